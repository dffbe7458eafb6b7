// Element types and elements of an ANSYS deck: ET, KEYOP, ETBLOCK and TYPE fill the reader's
// element-type and key-option tables; EBLOCK, EN and SE records become elements of the model,
// solids in the model's own node order (ansys_reader_shapes.cpp decides the shape) and every
// other element with its ANSYS identity kept as named values so that it can be written back.
#include <algorithm>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

// Record layouts of EBLOCK named by its first field: 19 is the solid block (element id in field
// 10, section number in field 3), 18 the older block (element id in field 3, no section).
constexpr int kSolidLayout = 19;
constexpr int kOlderLayout = 18;

// Fields of an EBLOCK record.
constexpr int kMaterialField = 0;
constexpr int kTypeField = 1;
constexpr int kRealConstField = 2;
constexpr int kSectionField = 3;
constexpr int kCoordSysField = 4;
constexpr int kShapeField = 7;
constexpr int kNodeCountField = 8;
constexpr int kSolidLayoutIdField = 10;
constexpr int kOlderLayoutIdField = 3;
constexpr int kFirstNodeField = 11;
// Token of the EBLOCK command line that declares the number of records.
constexpr int kEblockCountToken = 4;

// The named values of a solid element, in the order they are set: its element type number and
// real constant set, then its ANSYS node list.
constexpr const char* kSolidIntNames[] = {AnsysValueNames::kNativeEset, AnsysValueNames::kNativeRc};
constexpr FemModel::ValueDictPtr::PackedLayout kSolidValues{kSolidIntNames, 2, AnsysValueNames::kNativeNodeList};

// Nodes on the first line of an element record; more follow on further lines.
constexpr int kNodesPerLine = 8;

// ANSYS MESH200 elements (meshing aids without analysis meaning) may be re-typed by KEYOP 1.
constexpr int kMesh200 = 200;

int FieldInt(const List<String>& fields, int index) { return index < fields.Count() ? AnsysIntField(fields[index].CStr()) : 0; }

// The KEYOP rule of a MESH200 type: key option 1 with value 4 to 7 keeps it a meshing aid,
// 10 and 11 make it the 8- and 20-node solid it stands for, anything else makes it no type.
int RetypedMesh200(int keyOption, int value)
{
    if (keyOption != 1) return 0;
    if (value >= 4 && value <= 7) return kMesh200;
    if (value == 10) return 45;
    if (value == 11) return 95;
    return 0;
}

// One element record as read by EBLOCK or EN.
struct ElementRecord {
    int id = 0;
    int material = 0;
    int typeNumber = 0;
    int realConst = 0;
    int coordSys = 0;       ///< element coordinate system
    int sectionNumber = 1;  ///< the record's own section number
    int shape = 0;          ///< the record's shape key
    List<int> nodes;        ///< ANSYS node ids as read
};

// Lists reused from record to record, so that a block of records does not allocate them anew.
struct RecordScratch {
    List<int> ansysNodes;
    List<int> feNodes;
};

// A copy of `nodes` with room for exactly its ids: the copies a model keeps per element.
List<int> ExactCopy(const List<int>& nodes)
{
    List<int> copy(nodes.Count());
    copy.AppendList(nodes);
    return copy;
}

// Classifies the record and stores what it becomes: nothing, a solid in the section of its
// material and coordinate system (and that section's element set), or an other element.
void StoreElementRecord(AnsysModelReader& reader, const ElementRecord& record, RecordScratch& scratch)
{
    reader.NoteElementRecord(record.id, record.typeNumber, record.material, record.realConst);
    int feType = 0;
    List<int>& feNodes = scratch.feNodes;
    List<int>& ansysNodes = scratch.ansysNodes;  // the orientation fix may mirror it
    feNodes.Clear();
    ansysNodes.Clear();
    ansysNodes.AppendList(record.nodes);
    const int elementClass = reader.ClassifyElement(record.id, record.typeNumber, ansysNodes, feType, feNodes);
    int sectionId = 0;
    int elemSetId = 0;
    switch (elementClass) {
    case AnsysModelReader::kElementDropped:
        break;
    case AnsysModelReader::kElementContact:
        reader.StoreOtherElement(record.id, record.material, record.nodes, record.typeNumber, record.realConst,
                                 record.sectionNumber, record.shape);
        break;
    case AnsysModelReader::kElementSurfaceEffect:
        // In the section of its material, but not in the section's element set.
        reader.SectionFor(record.material, record.coordSys, sectionId, elemSetId);
        reader.StoreOtherElement(record.id, sectionId, record.nodes, record.typeNumber, record.realConst,
                                 record.sectionNumber, record.shape);
        break;
    default:
        reader.SectionFor(record.material, record.coordSys, sectionId, elemSetId);
        if (FemModel::IdSet* set = reader.model->elemSets.Lookup(elemSetId)) set->AddId(record.id);
        if (elementClass == AnsysModelReader::kElementSolid)
            reader.StoreSolidElement(record.id, sectionId, record.typeNumber, record.realConst, feType, feNodes,
                                     ansysNodes);
        else
            reader.StoreOtherElement(record.id, sectionId, record.nodes, record.typeNumber, record.realConst,
                                     record.sectionNumber, record.shape);
        break;
    }
}

// Keeps the node list of an EBLOCK record as read. A solid that was not mirrored already holds
// that very list as its native node list value: it is marked rather than copied a second time.
// Any other record (and a record repeating an id already kept) gets its entry in the table.
void KeepNativeNodeList(FemModel& model, const ElementRecord& record)
{
    const int* data = nullptr;
    int count = 0;
    const FemModel::Elem* elem = model.FindElem(record.id);
    const bool heldByElement = elem != nullptr && !model.nativeNodeLists.Contains(record.id) &&
                               !model.NativeNodeListInValues(record.id) &&
                               elem->values.FindIntList(FemModel::kNativeNodeListValue, data, count) &&
                               count == record.nodes.Count() && std::equal(data, data + count, record.nodes.begin());
    if (heldByElement) model.MarkNativeNodeListInValues(record.id);
    else model.nativeNodeLists.Insert(record.id, ExactCopy(record.nodes));
}

}  // namespace

// ----- Element types -----

void AnsysModelReader::OnEt()
{
    AnsysFileIterator& line = input->Current();
    if (line.NumValues() < 3) return;
    etTable.Insert(AnsysIntField(line[1].CStr()), AnsysIntField(line[2].CStr()));  // a name such as SOLID186 reads 0
    section = AnsysValueNames::kPreNode;
}

void AnsysModelReader::OnKeyop()
{
    AnsysFileIterator& line = input->Current();
    const int typeNumber = AnsysIntField(line[1].CStr());
    const int* known = etTable.Lookup(typeNumber);
    if (known == nullptr) return;
    const int keyOption = AnsysIntField(line[2].CStr());
    const int value = AnsysIntField(line[3].CStr());  // key options are integers

    int ansysType = *known;
    if (ansysType == kMesh200) ansysType = RetypedMesh200(keyOption, value);
    etTable.Remove(typeNumber);
    if (typeNumber != 0 && ansysType != 0) etTable.Insert(typeNumber, ansysType);

    List<FemModel::IFPair>* pairs = keyoptTable.Lookup(typeNumber);
    if (pairs == nullptr) {
        keyoptTable.Insert(typeNumber, List<FemModel::IFPair>());
        pairs = keyoptTable.Lookup(typeNumber);
    }
    pairs->Append(FemModel::IFPair{keyOption, static_cast<double>(value)});
    section = AnsysValueNames::kPreNode;
}

void AnsysModelReader::OnEtblock()
{
    input->NextLine();
    const BlockFormat format = BlockFormat::Parse(input->Current().LineText());
    List<String> fields;
    for (;;) {
        input->NextLine();
        if (input->AtEnd() || input->NumValues() == 0) break;
        AnsysFileIterator& line = input->Current();
        if (line[0] == "-1") break;
        format.ReadFields(line.LineText(), fields);
        const int typeNumber = FieldInt(fields, 0);
        etTable.Insert(typeNumber, FieldInt(fields, 1));
        // Field 2 holds every key option, separated by blanks; option i + 1 is at position i.
        if (fields.Count() < 3) continue;
        const List<String> values = fields[2].SplitWhite();
        List<FemModel::IFPair> pairs;
        for (int i = 0; i < values.Count(); ++i) {
            if (AnsysIntField(values[i].CStr()) != 0) pairs.Append(FemModel::IFPair{i + 1, AnsysFiniteAtof(values[i])});
        }
        if (pairs.Count() > 0) keyoptTable.Insert(typeNumber, pairs);
    }
    section = AnsysValueNames::kPreNode;
}

void AnsysModelReader::OnType()
{
    AnsysFileIterator& line = input->Current();
    if (line.NumValues() < 2) return;
    passThroughRequested = etTable.Contains(AnsysIntField(line[1].CStr()));
    section = AnsysValueNames::kPreNode;
}

// ----- Elements -----

void AnsysModelReader::OnEblock()
{
    section = AnsysValueNames::kPreSolu;
    const int layout = AnsysIntField(input->Current()[1].CStr());
    if (layout != kSolidLayout && layout != kOlderLayout) return;  // its lines reach the dispatcher

    // EBLOCK,layout,SOLID,highest id,count: a block short of its count or cut off before its
    // closing -1 is a broken deck and not half a model.
    const int startLine = input->LineNumber();
    const int declared = DeclaredRecordCount(kEblockCountToken);
    input->NextBlockLine("EBLOCK", startLine);
    const BlockFormat format = BlockFormat::Parse(input->Current().LineText());
    BlockFields fields;
    auto field = [&](int index) { return index < fields.Count() ? BlockIntField(fields[index]) : 0; };
    int records = 0;
    ElementRecord record;
    RecordScratch scratch;
    for (;;) {
        input->NextBlockLine("EBLOCK", startLine);
        AnsysFileIterator& line = input->Current();
        const char* first = nullptr;
        int firstLength = 0;
        // The first token looked at once: "EN" and "-1" end the block.
        if (line.PeekToken(0, first, firstLength) &&
            (AnsysWordIs(first, firstLength, "EN") || AnsysWordIs(first, firstLength, "-1")))
            break;
        ++records;

        const int present = format.CutFields(line.LineText(), fields);
        record.nodes.Clear();
        record.material = field(kMaterialField);
        record.typeNumber = field(kTypeField);
        record.realConst = field(kRealConstField);
        record.coordSys = field(kCoordSysField);
        record.shape = field(kShapeField);
        const int nodeCount = field(kNodeCountField);
        record.id = field(layout == kSolidLayout ? kSolidLayoutIdField : kOlderLayoutIdField);
        record.sectionNumber = layout == kSolidLayout ? field(kSectionField) : 1;

        auto appendNode = [&](const char* text) { record.nodes.Append(BlockIntField(text)); };
        for (int i = kFirstNodeField; i < present; ++i) appendNode(fields[i]);
        if (nodeCount > kNodesPerLine) {
            input->NextBlockLine("EBLOCK", startLine);
            const int more = format.CutFields(input->Current().LineText(), fields);
            for (int i = 0; i < more; ++i) appendNode(fields[i]);
        }
        StoreElementRecord(*this, record, scratch);
        KeepNativeNodeList(*model, record);
    }
    CheckRecordCount("EBLOCK", startLine, declared, records);
}

void AnsysModelReader::OnEn()
{
    section = AnsysValueNames::kPreSolu;
    AnsysFileIterator& attributes = input->Current();
    const int nodeCount = AnsysIntField(attributes[3].CStr());
    if (nodeCount == -1) return;
    ElementRecord record;
    record.material = AnsysIntField(attributes[4].CStr());
    record.typeNumber = AnsysIntField(attributes[5].CStr());
    record.realConst = AnsysIntField(attributes[6].CStr());

    // The release in token 1 fixes the token of the element id.
    const String& release = attributes[1];
    int idToken = 0;
    if (AnsysWordIs(release, "R5.3")) idToken = 7;
    else if (AnsysWordIs(release, "R5.4")) idToken = 8;
    else if (AnsysWordIs(release, "R5.5") || AnsysWordIs(release, "UNBL")) idToken = 9;
    else return;
    record.id = IdField(attributes[idToken]);
    if (record.id == -1) return;

    // NODE lines: eight ids from token 3 on the first, up to eight more on each of two more.
    input->NextLine();
    for (int t = 3; t < 3 + kNodesPerLine; ++t) record.nodes.Append(IdField(input->Current()[t]));
    if (nodeCount > kNodesPerLine) {
        input->NextLine();
        const int more = std::min(nodeCount - kNodesPerLine, kNodesPerLine);
        for (int k = 0; k < more; ++k) record.nodes.Append(IdField(input->Current()[3 + k]));
    }
    if (nodeCount > 2 * kNodesPerLine) {
        input->NextLine();
        const int more = nodeCount > 23 ? kNodesPerLine : nodeCount - 2 * kNodesPerLine;
        for (int k = 0; k < more; ++k) record.nodes.Append(IdField(input->Current()[3 + k]));
    }
    // The older form has no element coordinate system, section number or shape key.
    record.coordSys = 0;
    record.sectionNumber = 1;
    record.shape = 0;
    RecordScratch scratch;
    StoreElementRecord(*this, record, scratch);
}

void AnsysModelReader::OnSe()
{
    section = AnsysValueNames::kPreSolu;
    passThroughRequested = true;
    AnsysFileIterator& line = input->Current();
    if (line.NumValues() <= 6) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s not processed"), line.LineText());
        return;
    }
    const int typeNumber = AnsysIntField(line[6].CStr());
    FemModel::Elem* elem = model->AddOtherElem(0, 0, List<int>());
    FemModel::ValueDict& values = elem->values.Ensure();
    FemModel::SetIntValue(values, AnsysValueNames::kNativeEset, typeNumber);
    if (const int* ansysType = etTable.Lookup(typeNumber)) {
        FemModel::SetIntValue(values, AnsysValueNames::kNativeEt, *ansysType);
        if (const List<FemModel::IFPair>* pairs = keyoptTable.Lookup(typeNumber))
            FemModel::SetIFPairListValue(values, AnsysValueNames::kNativeKeyop, *pairs);
        FemModel::SetStringValue(values, AnsysValueNames::kNativeEtype, String::Format("ANS_%d_0", *ansysType));
    }
}

void AnsysModelReader::OnSection()
{
    section = currentLoadStep != 0 ? AnsysValueNames::kBcData : AnsysValueNames::kPreSolu;
    passThroughRequested = true;
}

// ----- Element storage -----

void AnsysModelReader::SectionFor(int material, int coordSys, int& sectionId, int& elemSetId)
{
    const KTools::UPair<int> key{material, coordSys};
    if (const KTools::UPair<int>* known = sectionsByMaterialAndCoordSys.Lookup(key)) {
        sectionId = known->first;
        elemSetId = known->second;
        return;
    }
    sectionId = model->NewSection(material, coordSys)->id;
    // Element set 0 is "all_elements", which the model makes with its first element set: the
    // section's own set comes after it even in a model that has no element set yet.
    elemSetId = std::max(model->highestIds.elemSet, 0) + 1;
    model->AddElemSet(elemSetId, String::Format(AnsysValueNames::kSectionElsetPattern, elemSetId));
    model->FindSectionById(sectionId)->elemSet = elemSetId;
    sectionsByMaterialAndCoordSys.Insert(key, KTools::UPair<int>{sectionId, elemSetId});
}

void AnsysModelReader::StoreSolidElement(int id, int sectionId, int elemTypeNumber, int realConst, int feType,
                                         const List<int>& feNodes, const List<int>& ansysNodes)
{
    FemModel::Elem* elem = model->AddElem(id, sectionId, static_cast<FemModel::ElemType>(feType), List<int>());
    elem->nodes = ExactCopy(feNodes);
    // Every solid gets these three values and AddElem gives a record without values: packed,
    // they take one small block instead of a dictionary of their own (the values read back are
    // the same).
    const int ints[2] = {elemTypeNumber, realConst};
    elem->values.SetPacked(kSolidValues, ints, ansysNodes.begin(), ansysNodes.Count());
}

void AnsysModelReader::StoreOtherElement(int id, int materialOrSection, List<int> ansysNodes, int elemTypeNumber,
                                         int realConst, int sectionNumber, int shape)
{
    FemModel::Elem* elem = model->AddOtherElem(id, materialOrSection, ansysNodes);
    FemModel::ValueDict& values = elem->values.Ensure();
    FemModel::SetIntValue(values, AnsysValueNames::kNativeEset, elemTypeNumber);
    FemModel::SetIntValue(values, AnsysValueNames::kNativeRc, realConst);
    FemModel::SetIntValue(values, AnsysValueNames::kNativeSecid, sectionNumber);
    FemModel::SetIntValue(values, AnsysValueNames::kNativeEshp, shape);
    if (const int* ansysType = etTable.Lookup(elemTypeNumber)) {
        FemModel::SetIntValue(values, AnsysValueNames::kNativeEt, *ansysType);
        if (const List<FemModel::IFPair>* pairs = keyoptTable.Lookup(elemTypeNumber))
            FemModel::SetIFPairListValue(values, AnsysValueNames::kNativeKeyop, *pairs);
        FemModel::SetStringValue(values, AnsysValueNames::kNativeEtype,
                                 String::Format("ANS_%d_%d", *ansysType, ansysNodes.Count()));
    }
}

// ----- Node helpers of the status check -----

void DistinctElemNodes(const FemModel::Elem& elem, List<int>& nodes)
{
    const List<int>& n = elem.nodes;
    switch (n.Count()) {
    case 3:
        for (int i = 0; i < 3; ++i) nodes.Append(n[i]);
        break;
    case 4:
        // A triangle written as a quadrilateral repeats its third node.
        for (int i = 0; i < 3; ++i) nodes.Append(n[i]);
        if (n[3] != n[2]) nodes.Append(n[3]);
        break;
    case 6:
        for (int i = 0; i < 6; ++i) nodes.Append(n[i]);
        break;
    case 8:
        if (n[3] == n[2]) {
            // A 6-node triangle written as an 8-node quadrilateral: corner 3 repeats corner 2,
            // and the mid-side nodes of the collapsed side repeat a corner or each other.
            for (int i = 0; i < 3; ++i) nodes.Append(n[i]);
            if (n[4] != n[2] && n[4] != n[3]) nodes.Append(n[4]);
            if (n[5] != n[2] && n[5] != n[4]) nodes.Append(n[5]);
            if (n[6] != n[2] && n[6] != n[5]) nodes.Append(n[6]);
            if (n[7] != n[2] && n[7] != n[6]) nodes.Append(n[7]);
        } else {
            for (int i = 0; i < 8; ++i) nodes.Append(n[i]);
        }
        break;
    default:
        break;
    }
}

bool AnsysModelReader::AddExistingNodes(const List<int>& nodes, KTools::Dict<int, int>& table)
{
    for (int i = 0; i < nodes.Count(); ++i) {
        if (!model->HasNode(nodes[i])) return true;
        table.Insert(nodes[i], 0);
    }
    return false;
}
