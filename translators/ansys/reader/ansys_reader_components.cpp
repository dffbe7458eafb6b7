// Components (CMBLOCK, CM, CMSEL): named node and element groups of the deck become the model's
// node and element sets (CM takes the nodes or elements selected at its line); CMSEL changes the
// selection by them; the contact-surface blocks the system's own writer puts around its contact
// surfaces are read back into a contact pair and the surface's element attributes.
#include <cctype>
#include <cstdint>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

using KTools::List;
using KTools::String;

namespace {

// A single range of a component wider than this is taken as damaged data: expanding it would
// allocate gigabytes for one line of the deck.
constexpr std::int64_t kMaxRangeIds = 10000000;

bool StartsWith(const String& text, const char* prefix)
{
    for (int i = 0; prefix[i] != '\0'; ++i)
        if (text.CharAt(i) != prefix[i]) return false;
    return true;
}

// Whether a line can be a record of a component block: blanks, then a digit or a sign.
bool LooksLikeRecord(const char* line)
{
    while (*line == ' ' || *line == '\t') ++line;
    return std::isdigit(static_cast<unsigned char>(*line)) != 0 || *line == '-' || *line == '+';
}

// The name `names` holds that is `name` but for letter case (ANSYS matches component names
// free of case): `name` itself when it is held or none is. A component keeps the name it was
// first written with, so that it is written back that way.
String NameInAnyCase(const KTools::Dict<String, int>& names, const String& name)
{
    if (names.Contains(name)) return name;
    const String upper = name.ToUpper();
    for (auto it = names.Begin(); it.Valid(); it.Next())
        if (it.Key().Length() == name.Length() && it.Key().ToUpper() == upper) return it.Key();
    return name;
}

}  // namespace

void AnsysModelReader::OnCmblock()
{
    section = AnsysValueNames::kPreSolu;
    AnsysFileIterator& head = input->Current();
    String name = head[1];
    const String kindText = head[2].ToUpper();
    enum { kNoKind, kNodeKind, kElemKind } kind = kNoKind;
    if (kindText == "NODE")
        kind = kNodeKind;
    else if (StartsWith(kindText, "ELEM"))
        kind = kElemKind;
    const int count = AnsysIntField(head[3].CStr());
    if (count < 0) return;
    if (count == 0) {
        // An empty component is still a named group of the deck: it is kept as an empty set
        // (the writer gives an empty element set back), and its format line, when it has one,
        // is read with it instead of reaching the dispatcher as a command.
        if (!input->AtEnd()) {
            input->NextLine();
            const char* text = input->Current().LineText();
            while (*text == ' ' || *text == '\t') ++text;
            if (input->Depth() == 0 || *text != '(') input->PushBackLine();
        }
        if (kind == kElemKind && !StartsWith(name.ToLower(), AnsysValueNames::kTemplateRingPrefix)) {
            model->NewElemSet(NameInAnyCase(model->elemSetNames, name));
            NoteComponent(name);
        } else if (kind == kNodeKind) {
            model->GetOrAddNodeSet(NameInAnyCase(model->nodeSetNames, name));
            NoteComponent(name);
        }
        return;
    }

    const String upperName = name.ToUpper();
    if (mode == kAnsysReadGlobal && kind == kNodeKind &&
        (upperName == AnsysValueNames::kAutoCutSurf || upperName == AnsysValueNames::kGlobalConnectSurf)) {
        KTools::Logger::Instance().Warning(KTools::Translate("Imported model already contains nset %s"), name.CStr());
        KTools::Logger::Instance().Warning("%s", KTools::Translate("This will conflict with local/global files created here"));
    }
    if (mode == kAnsysReadLocal && upperName == AnsysValueNames::kCutSurface) name = AnsysValueNames::kLocalCutSurf;

    const int startLine = input->LineNumber();
    input->NextBlockLine("CMBLOCK", startLine);
    const BlockFormat format = BlockFormat::Parse(input->Current().LineText());
    // A format without fields places no value, so the count would never be reached and the
    // rest of the deck would be eaten as records: its records are passed over instead.
    if (format.FieldCount() == 0) {
        KTools::Logger::Instance().Warning(KTools::Translate("CMBLOCK format \"%s\" not usable: component %s skipped"),
                                           input->Current().LineText(), name.CStr());
        while (!input->AtEnd()) {
            input->NextLine();
            if (input->Depth() == 0 || input->NumValues() == 0) return;
            if (!LooksLikeRecord(input->Current().LineText())) {
                input->PushBackLine();
                return;
            }
        }
        return;
    }

    List<int> values;
    List<String> fields;
    // The block holds exactly its declared count of values: one that ends before (the file
    // cut off, the next command met) is a broken deck and not a smaller component.
    while (values.Count() < count) {
        input->NextBlockLine("CMBLOCK", startLine);
        if (!LooksLikeRecord(input->Current().LineText()))
            input->Fail(String::Format("CMBLOCK %s from line %d declares %d values and holds %d", name.CStr(), startLine,
                                       count, values.Count()));
        const int present = format.ReadFields(input->Current().LineText(), fields);
        for (int i = 0; i < present && i < fields.Count(); ++i) {
            String text = fields[i];
            RemoveBlanks(text);
            if (!text.IsEmpty()) values.Append(BlockIntField(text));
        }
    }

    const String lowerName = name.ToLower();
    if (kind == kElemKind && StartsWith(lowerName, AnsysValueNames::kTemplateRingPrefix)) return;

    List<int> ids;
    bool haveStart = false;
    int start = 0;  // the last id added: where a following range begins
    for (int i = 0; i < values.Count(); ++i) {
        const int v = values[i];
        if (v >= 0) {
            ids.Append(v);
            start = v;
            haveStart = true;
            continue;
        }
        const std::int64_t end = -static_cast<std::int64_t>(v);
        // A range end with no id before it is not valid data: there is no start to expand.
        if (!haveStart || end - start > kMaxRangeIds) {
            KTools::Logger::Instance().Warning(KTools::Translate("Component %s: range ending at %lld not usable, skipped"),
                                               name.CStr(), static_cast<long long>(end));
            continue;
        }
        for (std::int64_t id = static_cast<std::int64_t>(start) + 1; id <= end; ++id) ids.Append(static_cast<int>(id));
        if (end > start) start = static_cast<int>(end);
    }

    bool ordered = false;
    if (StartsWith(upperName, AnsysValueNames::kAllMainSidePrefix) || StartsWith(upperName, AnsysValueNames::kAllMateSidePrefix) ||
        StartsWith(upperName, "ALL_FRONT_NODES")) {
        name = lowerName;
        ordered = true;
    }
    if (StartsWith(upperName, AnsysValueNames::kFrontNodesPrefix) || StartsWith(upperName, AnsysValueNames::kFrontTempNodesPrefix) ||
        upperName == AnsysValueNames::kDeckAllTemplateNodes) {
        model->GetOrAddNodeSet(lowerName)->AddIds(ids, true);
        NoteComponent(name);
    } else if (kind == kElemKind) {
        model->NewElemSet(NameInAnyCase(model->elemSetNames, name))->AddIds(ids, false);
        NoteComponent(name);
    } else if (kind == kNodeKind) {
        model->GetOrAddNodeSet(NameInAnyCase(model->nodeSetNames, name))->AddIds(ids, ordered);
        NoteComponent(name);
    }
}

KTools::FemModel::IdSet* AnsysModelReader::FindComponent(const String& name, bool& isElem)
{
    isElem = false;
    if (name.IsEmpty() || !componentNames.Contains(name.ToUpper())) return nullptr;
    if (KTools::FemModel::IdSet* set = model->FindNodeSet(NameInAnyCase(model->nodeSetNames, name))) return set;
    isElem = true;
    return model->FindElemSet(NameInAnyCase(model->elemSetNames, name));
}

void AnsysModelReader::OnCm()
{
    section = String();
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const String name = line.NumValues() > 1 ? KTools::TrimBlanks(line[1]) : String();
    const String entity = line.NumValues() > 2 ? KTools::TrimBlanks(line[2]).ToUpper() : String();
    const bool nodes = entity == "NODE";
    const bool elems = StartsWith(entity, "ELEM");
    if (!nodes && !elems) {
        // A component of the solid model (keypoints, lines, areas, volumes): the model holds
        // none of them, and the line travels as text.
        KTools::Logger::Instance().Warning(KTools::Translate("%s - passed through"), line.LineText());
        passThroughRequested = true;
        return;
    }
    if (name.IsEmpty()) input->Fail("CM names no component");
    if (!TracksSelection())
        input->Fail(String::Format("CM %s: the selection it takes is not followed in this read", name.CStr()));
    // The component is what is selected at this line; a CM of a name in use replaces it.
    List<int> ids;
    if (nodes) {
        TargetNodes(String("ALL"), "CM", ids);
        KTools::FemModel::IdSet* set = model->GetOrAddNodeSet(NameInAnyCase(model->nodeSetNames, name));
        set->Clear();
        set->AddIds(ids, false);
    } else {
        TargetElems(String("ALL"), "CM", ids);
        KTools::FemModel::IdSet* set = model->FindElemSet(NameInAnyCase(model->elemSetNames, name));
        if (set == nullptr) set = model->NewElemSet(name);
        set->Clear();
        set->AddIds(ids, false);
    }
    NoteComponent(name);
}

void AnsysModelReader::SelectComponents()
{
    AnsysFileIterator& line = input->Current();
    const int n = line.NumValues();
    String type = n > 1 ? KTools::TrimBlanks(line[1]).ToUpper() : String();
    if (type.IsEmpty()) type = "S";
    section = String();
    passThroughRequested = false;
    if (!TracksSelection()) {
        // A read with a reduced table keeps selections as text.
        passThroughRequested = true;
        return;
    }
    if (type == "ALL" || type == "NONE") {
        // Every component of the deck joins the selection, or leaves it.
        for (auto it = componentNames.Begin(); it.Valid(); it.Next()) {
            bool isElem = false;
            const KTools::FemModel::IdSet* set = FindComponent(it.Key(), isElem);
            if (set == nullptr) continue;
            List<int> ids;
            if (isElem) set->GetElemIds(ids, true);
            else set->GetNodeIds(ids, true);
            KTools::Set<int>& unselected = isElem ? unselectedElems : unselectedNodes;
            for (const int id : ids) {
                if (type == "ALL") unselected.Remove(id);
                else unselected.Insert(id);
            }
        }
        return;
    }
    if (type != "S" && type != "R" && type != "A" && type != "U")
        input->Fail(String::Format("CMSEL of type %s: the selection it makes is not evaluated", type.CStr()));
    const String name = n > 2 ? KTools::TrimBlanks(line[2]) : String();
    bool isElem = false;
    const KTools::FemModel::IdSet* set = FindComponent(name, isElem);
    if (set == nullptr) {
        // As in the analysis code, a name that is no component leaves the selection as it was.
        KTools::Logger::Instance().Warning(KTools::Translate("CMSEL of %s, which the deck does not define: ignored"),
                                           name.CStr());
        return;
    }
    // Loads that follow in the solution go before the solution's first load step as the deck had them.
    section = AnsysValueNames::kPreBcData;
    KTools::Set<int> members;
    {
        List<int> ids;
        if (isElem) set->GetElemIds(ids, true);
        else set->GetNodeIds(ids, true);
        for (const int id : ids) members.Insert(id);
    }
    KTools::Set<int>& unselected = isElem ? unselectedElems : unselectedNodes;
    auto apply = [&](int id) {
        const bool picked = members.Contains(id);
        if (type == "S") {
            if (picked) unselected.Remove(id);
            else unselected.Insert(id);
        } else if (type == "R") {
            if (!picked) unselected.Insert(id);
        } else if (type == "A") {
            if (picked) unselected.Remove(id);
        } else if (picked) {
            unselected.Insert(id);
        }
    };
    if (isElem) {
        for (auto it = elemAttributes.Begin(); it.Valid(); it.Next()) apply(it.Key());
    } else {
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) apply(it.Key());
        for (auto it = model->refNodes.Begin(); it.Valid(); it.Next()) apply(it.Key());
    }
}

void AnsysModelReader::OnCmsel()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const bool hasName = line.NumValues() > 2 && !line[2].IsEmpty();
    const String name = hasName ? NameInAnyCase(model->nodeSetNames, line[2]) : String();
    const String lowerName = name.ToLower();
    if (hasName && (StartsWith(lowerName, AnsysValueNames::kContactSurfacePrefix) || StartsWith(lowerName, AnsysValueNames::kSurf154Nodes))) {
        int material = -1, realConst = -1, coordSys = -1, elemType = -1, secNum = -1, shape = -1;
        int contactType = -1, targetType = -1;
        KTools::Dict<int, List<KTools::FemModel::IFPair>> keyopts;
        for (;;) {
            input->NextLine();
            AnsysFileIterator& cur = input->Current();
            cur.SplitLineCsv();
            const int n = cur.NumValues();
            const String w = n > 0 ? cur[0].ToUpper() : String();
            if (StartsWith(w, "ET") && n > 2) {
                const int ansysType = AnsysIntField(cur[2].CStr());
                if (ansysType == 170)
                    targetType = AnsysIntField(cur[1].CStr());
                else if (ansysType == 174)
                    contactType = AnsysIntField(cur[1].CStr());
                else
                    KTools::Logger::Instance().Warning(KTools::Translate("%d contact element type not supported"), ansysType);
            } else if (StartsWith(w, "KEYOP") && n > 3) {
                const int type = AnsysIntField(cur[1].CStr());
                List<KTools::FemModel::IFPair>* list = keyopts.Lookup(type);
                if (list == nullptr) {
                    keyopts.Insert(type, List<KTools::FemModel::IFPair>());
                    list = keyopts.Lookup(type);
                }
                list->Append(KTools::FemModel::IFPair{AnsysIntField(cur[2].CStr()), AnsysFiniteAtof(cur[3])});
            } else if (n > 1) {
                const int value = AnsysIntField(cur[1].CStr());
                if (StartsWith(w, "MAT"))
                    material = value;
                else if (StartsWith(w, "REAL"))
                    realConst = value;
                else if (StartsWith(w, "ESYS"))
                    coordSys = value;
                else if (StartsWith(w, "SECNUM"))
                    secNum = value;
                else if (StartsWith(w, "TSHAP"))
                    shape = value;
                else if (StartsWith(w, "TYPE"))
                    elemType = value;
            }
            if (StartsWith(String(cur.LineText()).ToLower(), "allsel,all,all")) break;
            if (input->Depth() == 0 || input->AtEnd()) break;
        }
        input->PushBackLine();

        if (targetType >= 1 && contactType >= 1) {
            const String pairName = String::Format("contact_pair_%d_%d_%d", targetType, contactType, realConst);
            KTools::FemModel::ContactPair* pair = model->SetContactPair(pairName, String(), String());
            KTools::FemModel::ValueDict& values = pair->values.Ensure();
            KTools::FemModel::SetIntValue(values, AnsysValueNames::kContactMatId, material);
            KTools::FemModel::SetIntValue(values, AnsysValueNames::kContactRealId, realConst);
            KTools::FemModel::SetIntValue(values, AnsysValueNames::kTargetEt, targetType);
            KTools::FemModel::SetIntValue(values, AnsysValueNames::kContactEt, contactType);
            if (const auto* list = keyopts.Lookup(contactType))
                KTools::FemModel::SetIFPairListValue(values, AnsysValueNames::kContactKeyops, *list);
            if (const auto* list = keyopts.Lookup(targetType))
                KTools::FemModel::SetIFPairListValue(values, AnsysValueNames::kTargetKeyops, *list);
        }
        if (KTools::FemModel::IdSet* set = model->FindNodeSet(name)) {
            KTools::FemModel::ValueDict& values = set->values.Ensure();
            const struct {
                const char* key;
                int value;
            } attributes[] = {{AnsysValueNames::kNativeMat, material}, {AnsysValueNames::kNativeRc, realConst},
                              {AnsysValueNames::kNativeCs, coordSys},  {AnsysValueNames::kNativeEset, elemType},
                              {AnsysValueNames::kNativeSecid, secNum}, {AnsysValueNames::kNativeEshp, shape}};
            for (const auto& attribute : attributes)
                if (attribute.value > 0) KTools::FemModel::SetIntValue(values, attribute.key, attribute.value);
        }
        lastComment = String();
        return;
    }

    SelectComponents();
}
