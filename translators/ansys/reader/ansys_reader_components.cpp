// Components (CMBLOCK, CM, CMSEL): named node and element groups of the deck become the model's
// node and element sets (CM takes the nodes or elements selected at its line); CMSEL changes the
// selection by them; the contact-surface blocks the system's own writer puts around its contact
// surfaces are read back into a contact pair and the surface's element attributes.
//
// The deck's selection of nodes and elements (NSEL, ESEL, NSLE, ESLN, ALLSEL, SELTOL) and the
// active coordinate system the selections by location are taken in (CSYS, LOCAL): what CM makes
// a component of, and what the loads given on ALL reach. The forms evaluated are those decks
// name their supports and loads by; any other form fails the read at its line, since a load on
// a selection guessed would be a load in the wrong place.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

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

// ----- The selection -----

namespace {

// The widest id range a selection by number walks: a wider one is damaged data.
constexpr long long kMaxSelectRange = 100000000;

// The comma field `index` of the current line, blanks trimmed; empty past the last field.
String Field(AnsysFileIterator& line, int index)
{
    return index < line.NumValues() ? KTools::TrimBlanks(line[index]) : String();
}

String UpperField(AnsysFileIterator& line, int index) { return Field(line, index).ToUpper(); }

// A whole real number: a parameter name or a text with trailing characters is no number here.
bool ParseReal(const String& text, double& value)
{
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.CStr(), &end);
    return end != text.CStr() && *end == '\0' && errno == 0 && std::isfinite(value);
}

// The kinds of selection: a new set, a reselection from the set, an addition, an unselection.
enum class Kind { kSelect, kReselect, kAdd, kUnselect };

bool KindOf(const String& type, Kind& kind)
{
    if (type.IsEmpty() || type == "S") kind = Kind::kSelect;
    else if (type == "R") kind = Kind::kReselect;
    else if (type == "A") kind = Kind::kAdd;
    else if (type == "U") kind = Kind::kUnselect;
    else return false;
    return true;
}

// One id's part in a selection of `kind` by a test it passes (`picked`) or fails.
void Apply(KTools::Set<int>& unselected, Kind kind, int id, bool picked)
{
    switch (kind) {
    case Kind::kSelect:
        if (picked) unselected.Remove(id);
        else unselected.Insert(id);
        break;
    case Kind::kReselect:
        if (!picked) unselected.Insert(id);
        break;
    case Kind::kAdd:
        if (picked) unselected.Remove(id);
        break;
    case Kind::kUnselect:
        if (picked) unselected.Insert(id);
        break;
    }
}

// The node ids an element holds (its positions left empty not counted).
void ElementNodes(const KTools::FemModel& model, int elemId, List<int>& nodes)
{
    nodes.Clear();
    const KTools::FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) elem = model.otherElems.Lookup(elemId);
    if (elem == nullptr) return;
    for (const int node : elem->nodes)
        if (node > 0) nodes.Append(node);
}

}  // namespace

// ----- State -----

void AnsysModelReader::NoteElementRecord(int id, int type, int material, int realConst)
{
    elemAttributes.Remove(id);
    elemAttributes.Insert(id, ElemAttributes{type, material, realConst});
}

bool AnsysModelReader::TracksSelection() const { return mainTable.Contains(String("NSEL")); }

bool AnsysModelReader::NodeSelected(int id) const
{
    return (model->nodes.Contains(id) || model->refNodes.Contains(id)) && !unselectedNodes.Contains(id);
}

bool AnsysModelReader::ElemSelected(int id) const { return elemAttributes.Contains(id) && !unselectedElems.Contains(id); }

namespace {

bool IsNumberField(const String& field)
{
    const char first = field.IsEmpty() ? '\0' : field.CharAt(0);
    return field.IsEmpty() || (first >= '0' && first <= '9') || first == '-' || first == '+';
}

}  // namespace

bool AnsysModelReader::TargetNodes(const String& text, const char* command, List<int>& nodes)
{
    nodes.Clear();
    const String field = KTools::TrimBlanks(text);
    if (IsNumberField(field)) return false;
    if (field.ToUpper() == "ALL") {
        if (!TracksSelection())
            input->Fail(String::Format("%s on ALL: the selection is not followed in this read", command));
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
            if (!unselectedNodes.Contains(it.Key())) nodes.Append(it.Key());
        for (auto it = model->refNodes.Begin(); it.Valid(); it.Next())
            if (!unselectedNodes.Contains(it.Key())) nodes.Append(it.Key());
    } else {
        bool isElem = false;
        const KTools::FemModel::IdSet* set = FindComponent(field, isElem);
        if (set == nullptr || isElem)
            input->Fail(String::Format("%s on %s: the deck defines no node component of that name before this line",
                                       command, field.CStr()));
        set->GetNodeIds(nodes, true);
    }
    std::sort(nodes.begin(), nodes.end());
    return true;
}

bool AnsysModelReader::TargetElems(const String& text, const char* command, List<int>& elems)
{
    elems.Clear();
    const String field = KTools::TrimBlanks(text);
    if (IsNumberField(field)) return false;
    if (field.ToUpper() == "ALL") {
        if (!TracksSelection())
            input->Fail(String::Format("%s on ALL: the selection is not followed in this read", command));
        for (auto it = elemAttributes.Begin(); it.Valid(); it.Next())
            if (!unselectedElems.Contains(it.Key())) elems.Append(it.Key());
    } else {
        bool isElem = false;
        const KTools::FemModel::IdSet* set = FindComponent(field, isElem);
        if (set == nullptr || !isElem)
            input->Fail(String::Format("%s on %s: the deck defines no element component of that name before this line",
                                       command, field.CStr()));
        set->GetElemIds(elems, true);
    }
    std::sort(elems.begin(), elems.end());
    return true;
}

// ----- Handlers -----

namespace {

// The range fields VMIN, VMAX, VINC of a selection by number or attribute.
struct IntRange {
    long long low = 0;
    long long high = 0;
    long long step = 1;
    bool Holds(long long v) const { return v >= low && v <= high && (v - low) % step == 0; }
};

// VMIN (required), VMAX (VMIN when blank) and VINC (1 when blank) in fields 4 to 6.
IntRange ReadIntRange(AnsysFileStack& input, const char* command, AnsysFileIterator& line)
{
    IntRange range;
    auto number = [&](int index, long long fallback) {
        const String text = Field(line, index);
        if (text.IsEmpty()) return fallback;
        int value = 0;
        if (!ParseAnsysIntText(text.CStr(), value))
            input.Fail(String::Format("%s from \"%s\": no whole number", command, text.CStr()));
        return static_cast<long long>(value);
    };
    if (Field(line, 4).IsEmpty()) input.Fail(String::Format("%s names no value to select", command));
    range.low = number(4, 0);
    range.high = number(5, range.low);
    range.step = number(6, 1);
    if (range.step < 1 || range.high < range.low || range.high - range.low > kMaxSelectRange)
        input.Fail(String::Format("%s of %lld to %lld in steps of %lld is not evaluated", command, range.low,
                                  range.high, range.step));
    return range;
}

}  // namespace

void AnsysModelReader::OnNsel()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const String type = UpperField(line, 1);
    auto forEachNode = [this](auto&& visit) {
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) visit(it.Key());
        for (auto it = model->refNodes.Begin(); it.Valid(); it.Next()) visit(it.Key());
    };
    if (type == "ALL") {
        unselectedNodes.Clear();
        return;
    }
    if (type == "NONE") {
        forEachNode([this](int id) { unselectedNodes.Insert(id); });
        return;
    }
    if (type == "INVE") {
        forEachNode([this](int id) {
            if (!unselectedNodes.Remove(id)) unselectedNodes.Insert(id);
        });
        return;
    }
    if (type == "STAT") return;
    Kind kind;
    if (!KindOf(type, kind)) input->Fail(String::Format("NSEL of type %s is not evaluated", type.CStr()));
    String item = UpperField(line, 2);
    if (item.IsEmpty()) item = "NODE";
    if (item == "NODE") {
        const IntRange range = ReadIntRange(*input, "NSEL", line);
        forEachNode([&](int id) { Apply(unselectedNodes, kind, id, range.Holds(id)); });
        return;
    }
    if (item != "LOC") input->Fail(String::Format("NSEL by %s is not evaluated", item.CStr()));
    String comp = UpperField(line, 3);
    if (comp.IsEmpty()) comp = "X";
    const int axis = comp == "X" ? 0 : comp == "Y" ? 1 : comp == "Z" ? 2 : -1;
    if (axis < 0) input->Fail(String::Format("NSEL by LOC along %s is not evaluated", comp.CStr()));
    if (activeCoordSys != 0)
        input->Fail(String::Format("NSEL by LOC in coordinate system %d is not evaluated: only the global Cartesian "
                                   "system is",
                                   activeCoordSys));
    double low = 0.0;
    if (!ParseReal(Field(line, 4), low))
        input->Fail(String::Format("NSEL by LOC from \"%s\": no number", Field(line, 4).CStr()));
    double high = low;
    if (!Field(line, 5).IsEmpty() && !ParseReal(Field(line, 5), high))
        input->Fail(String::Format("NSEL by LOC to \"%s\": no number", Field(line, 5).CStr()));
    if (high < low) std::swap(low, high);
    const String absField = Field(line, 7);
    const bool absolute = !absField.IsEmpty() && absField != "0";
    if (absolute && absField != "1") input->Fail(String::Format("NSEL with KABS %s is not evaluated", absField.CStr()));
    // The analysis code's rule: a single value is matched within half a percent of itself (a
    // millionth at zero), a range within 1e-8 of its width; SELTOL replaces both.
    double tolerance = selectTolerance;
    if (tolerance < 0.0) {
        if (high == low) tolerance = low == 0.0 ? 1.0e-6 : 0.005 * std::fabs(low);
        else tolerance = 1.0e-8 * (high - low);
    }
    forEachNode([&](int id) {
        const KTools::FemModel::Node* node = model->FindNode(id);
        if (node == nullptr) node = model->FindRefNode(id);
        const KTools::Vec3D& p = node->position;
        double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        if (absolute) v = std::fabs(v);
        Apply(unselectedNodes, kind, id, v >= low - tolerance && v <= high + tolerance);
    });
}

void AnsysModelReader::OnEsel()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const String type = UpperField(line, 1);
    auto forEachElem = [this](auto&& visit) {
        for (auto it = elemAttributes.Begin(); it.Valid(); it.Next()) visit(it.Key(), it.Value());
    };
    if (type == "ALL") {
        unselectedElems.Clear();
        return;
    }
    if (type == "NONE") {
        forEachElem([this](int id, const ElemAttributes&) { unselectedElems.Insert(id); });
        return;
    }
    if (type == "INVE") {
        forEachElem([this](int id, const ElemAttributes&) {
            if (!unselectedElems.Remove(id)) unselectedElems.Insert(id);
        });
        return;
    }
    if (type == "STAT") return;
    Kind kind;
    if (!KindOf(type, kind)) input->Fail(String::Format("ESEL of type %s is not evaluated", type.CStr()));
    String item = UpperField(line, 2);
    if (item.IsEmpty()) item = "ELEM";
    enum { kById, kByType, kByMaterial, kByReal } by = kById;
    if (item == "ELEM") by = kById;
    else if (item == "TYPE") by = kByType;
    else if (item == "MAT") by = kByMaterial;
    else if (item == "REAL") by = kByReal;
    else input->Fail(String::Format("ESEL by %s is not evaluated", item.CStr()));
    const IntRange range = ReadIntRange(*input, "ESEL", line);
    forEachElem([&](int id, const ElemAttributes& attributes) {
        const int value = by == kById ? id : by == kByType ? attributes.type
                                         : by == kByMaterial ? attributes.material : attributes.realConst;
        Apply(unselectedElems, kind, id, range.Holds(value));
    });
}

void AnsysModelReader::OnNsle()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    Kind kind;
    const String type = UpperField(line, 1);
    if (!KindOf(type, kind)) input->Fail(String::Format("NSLE of type %s is not evaluated", type.CStr()));
    const String nodeType = UpperField(line, 2);
    if (!nodeType.IsEmpty() && nodeType != "ALL")
        input->Fail(String::Format("NSLE of the %s nodes is not evaluated", nodeType.CStr()));
    KTools::Set<int> attached;
    List<int> nodes;
    for (auto it = elemAttributes.Begin(); it.Valid(); it.Next()) {
        if (unselectedElems.Contains(it.Key())) continue;
        ElementNodes(*model, it.Key(), nodes);
        for (const int node : nodes) attached.Insert(node);
    }
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
        Apply(unselectedNodes, kind, it.Key(), attached.Contains(it.Key()));
    for (auto it = model->refNodes.Begin(); it.Valid(); it.Next())
        Apply(unselectedNodes, kind, it.Key(), attached.Contains(it.Key()));
}

void AnsysModelReader::OnEsln()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    Kind kind;
    const String type = UpperField(line, 1);
    if (!KindOf(type, kind)) input->Fail(String::Format("ESLN of type %s is not evaluated", type.CStr()));
    const String key = Field(line, 2);
    if (!key.IsEmpty() && key != "0" && key != "1") input->Fail(String::Format("ESLN with EKEY %s is not evaluated", key.CStr()));
    const bool everyNode = key == "1";
    const String nodeType = UpperField(line, 3);
    if (!nodeType.IsEmpty() && nodeType != "ALL")
        input->Fail(String::Format("ESLN of the %s nodes is not evaluated", nodeType.CStr()));
    List<int> nodes;
    for (auto it = elemAttributes.Begin(); it.Valid(); it.Next()) {
        ElementNodes(*model, it.Key(), nodes);
        int selected = 0;
        for (const int node : nodes)
            if (NodeSelected(node)) ++selected;
        const bool picked = nodes.Count() > 0 && (everyNode ? selected == nodes.Count() : selected > 0);
        Apply(unselectedElems, kind, it.Key(), picked);
    }
}

void AnsysModelReader::OnAllsel()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    // Every form selects all nodes; all but the one limited to nodes selects all elements too.
    unselectedNodes.Clear();
    if (UpperField(line, 2) != "NODE") unselectedElems.Clear();
    // The line travels as text as before: the commands kept as text around it may count on it.
    passThroughRequested = true;
}

void AnsysModelReader::OnSeltol()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const String text = Field(line, 1);
    if (text.IsEmpty()) {
        selectTolerance = -1.0;
        return;
    }
    double value = 0.0;
    if (!ParseReal(text, value) || value < 0.0)
        input->Fail(String::Format("SELTOL of \"%s\": no tolerance", text.CStr()));
    selectTolerance = value;
}

void AnsysModelReader::OnCsys()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    // CSYS, and the commands that define a system and make it active (CLOCAL, CS, CSKP,
    // CSWPLA), name it in their first field; a name that is no number leaves the active system
    // unknown, which a selection by location then refuses.
    const String text = Field(line, 1);
    int id = 0;
    if (!text.IsEmpty() && !ParseAnsysIntText(text.CStr(), id)) id = -1;
    activeCoordSys = id;
    passThroughRequested = true;
}
