// The mesh of an ANSYS deck: element types, the node and element blocks, the commands that
// rebuild contact and SURF154 surfaces, and the components of the node and element sets and of
// the crack-front templates. The deck reads back into the same mesh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <vector>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/common/record_buffer.hpp"

#include "ktools/base/c_numbers.hpp"
#include "translators/ansys/writer/ansys_value_lookup.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
namespace Names = AnsysValueNames;

/// The ids of the table in [first, highest], ascending. A deck may name ids near the top of the
/// int range: the range is indexed only where the ids fill a quarter of it, else they are sorted.
template <class V>
std::vector<int> IdsAscending(const KTools::Dict<int, V>& table, int first, int highest)
{
    // Collects the keys inside the range first and then orders them in one of two ways: by
    // sorting, or by marking each id in a bit table and reading the table from the bottom up.
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(table.Count()));
    for (auto it = table.Begin(); it.Valid(); it.Next())
        if (it.Key() >= first && it.Key() <= highest) ids.push_back(it.Key());
    // Computed in 64 bits, since first 0 with highest at the top of the int range would overflow
    // an int.
    const long long span = static_cast<long long>(highest) - first + 1;
    // With 1000 ids, a range of up to 4064 numbers is indexed and a wider one is sorted. Without
    // the limit, a single id near two thousand million would allocate a table for the whole range.
    if (span > 4LL * static_cast<long long>(ids.size()) + 64) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A highest id below first makes the span zero or negative; the table is then empty and so is
    // the result.
    std::vector<bool> present(static_cast<std::size_t>(std::max(span, 0LL)), false);
    for (const int id : ids) present[static_cast<std::size_t>(static_cast<long long>(id) - first)] = true;
    ids.clear();
    for (long long k = 0; k < span; ++k)
        if (present[static_cast<std::size_t>(k)]) ids.push_back(static_cast<int>(first + k));
    return ids;
}

/// The keys of a table of other elements or of sets, ascending. The table's own order is that of
/// its hashing, in which a chain lists the keys in the reverse of their insertion: a deck written
/// in that order and read back would list its other elements and components in another order on
/// every round. Sets are numbered as they are read, so ascending ids keep the deck's order.
template <class V>
std::vector<int> KeysAscending(const KTools::Dict<int, V>& table)
{
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(table.Count()));
    for (auto it = table.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Ids above this need 10 columns in the node and element blocks.
constexpr int kMaxEightColumnId = 9999999;
// Width of a CMBLOCK item.
constexpr int kItemWidth = 10;
// This and kItemWidth must agree with the "(8i10)" format line written after each CMBLOCK header.
constexpr int kItemsPerLine = 8;
constexpr int kLineBufferSize = 1024;

constexpr int kSolid185 = 185;
constexpr int kSolid186 = 186;
constexpr int kSolid187 = 187;
constexpr int kPlane42 = 42;
constexpr int kSolid95 = 95;
// Element type number of the surface elements of a volume-meshing deck.
constexpr int kVolumeMeshSurfaceEt = 4;

// Positions in the element's node list that fill the node fields of its record, by type code.
struct NodeOrder {
    // The number of node fields filled in the record, which can exceed the element's own node
    // count because positions may repeat.
    int count;
    int positions[20];
};
// A tetrahedron fills an eight-node record by repeating nodes: the list 10, 11, 12, 13 is written
// as 10 11 13 13 12 12 12 12.
const NodeOrder kTet4Order = {8, {0, 1, 3, 3, 2, 2, 2, 2}};
const NodeOrder kTet10Order = {10, {0, 1, 3, 2, 4, 8, 9, 6, 5, 7}};
const NodeOrder kPyramid5Order = {8, {3, 2, 1, 0, 4, 4, 4, 4}};
// The first eight positions equal those of the five-node pyramid, and the wedge and brick pairs
// below agree in the same way. Linear output can therefore take the short table and still finds
// the corner nodes at the same places.
const NodeOrder kPyramid13Order = {20, {3, 2, 1, 0, 4, 4, 4, 4, 7, 6, 5, 8, 4, 4, 4, 4, 12, 11, 10, 9}};
const NodeOrder kWedge6Order = {8, {0, 2, 1, 1, 3, 5, 4, 4}};
const NodeOrder kWedge15Order = {20, {0, 2, 1, 1, 3, 5, 4, 4, 8, 7, 1, 6, 11, 10, 4, 9, 12, 14, 13, 13}};
const NodeOrder kBrick8Order = {8, {1, 5, 4, 0, 3, 7, 6, 2}};
const NodeOrder kBrick20Order = {20, {1, 5, 4, 0, 3, 7, 6, 2, 17, 10, 16, 8, 19, 11, 18, 9, 13, 15, 14, 12}};
// The third node is written twice to fill a four-node record.
const NodeOrder kTri3Order = {4, {0, 1, 2, 2}};
const NodeOrder kQuad4Order = {4, {0, 1, 2, 3}};

// The record layout of a type code, or null when the code has none.
const NodeOrder* OrderOf(int type, bool linear)
{
    // The linear flag changes only the quadratic solids, replacing their table by that of the
    // matching corner-node shape. A code not listed here makes WriteElements leave the element out
    // with a warning.
    switch (type) {
    case FemModel::kTet4: return &kTet4Order;
    case FemModel::kTet10: return linear ? &kTet4Order : &kTet10Order;
    case FemModel::kPyramid5: return &kPyramid5Order;
    case FemModel::kPyramid13: return linear ? &kPyramid5Order : &kPyramid13Order;
    case FemModel::kWedge6: return &kWedge6Order;
    case FemModel::kWedge15: return linear ? &kWedge6Order : &kWedge15Order;
    case FemModel::kBrick8: return &kBrick8Order;
    case FemModel::kBrick20: return linear ? &kBrick8Order : &kBrick20Order;
    case FemModel::kTriangle3:
    case FemModel::kSurfTriangle3: return &kTri3Order;
    case FemModel::kQuad4:
    case FemModel::kSurfQuad4: return &kQuad4Order;
    default: return nullptr;
    }
}

// The ANSYS type written for a code when the element has no usable native type; 0 for none.
int DefaultAnsysType(int type)
{
    switch (type) {
    case FemModel::kTet4:
    case FemModel::kPyramid5:
    case FemModel::kWedge6:
    case FemModel::kBrick8: return kSolid185;
    case FemModel::kTet10: return kSolid187;
    case FemModel::kPyramid13:
    case FemModel::kWedge15:
    case FemModel::kBrick20: return kSolid186;
    case FemModel::kTriangle3:
    case FemModel::kQuad4:
    case FemModel::kSurfTriangle3:
    case FemModel::kSurfQuad4: return kPlane42;
    default: return 0;
    }
}

using namespace AnsysValueLookup;

const List<FemModel::IFPair>* KeyOptions(const FemModel::ValueDictPtr& values)
{
    // The type code is checked before the cast, because a value of another kind under the same
    // name would otherwise be read as a pair list. The returned pointer refers into the stored
    // value and is good only as long as that value lives.
    const FemModel::Value* value = FindValue(values, Names::kNativeKeyop);
    if (value == nullptr || value->TypeCode() != FemModel::kValueIFPairList) return nullptr;
    return &static_cast<const FemModel::ValueIFPairList*>(value)->value;
}

// The comparison respects case. Callers that want to ignore case pass the name converted to upper
// case.
bool HasPrefix(const String& text, const char* prefix)
{
    const int length = static_cast<int>(std::strlen(prefix));
    return text.Length() >= length && std::strncmp(text.CStr(), prefix, length) == 0;
}

using DeckRecords::RecordBuffer;

// x, y, z in 21 columns of scientific notation with 12 digits after the point, each followed by
// a blank.
void Reals(RecordBuffer& buffer, const KTools::Vec3D& v)
{
    for (const double value : {v.x, v.y, v.z}) {
        buffer.Real(value, 21, 12);
        buffer.Char(' ');
    }
}

// Right-aligned integer in `width` columns, straight to the stream.
void Field(std::ostream& out, int value, int width)
{
    // The buffer is flushed before it goes out of scope, so the number lands in the stream ahead
    // of whatever the caller writes directly to out next.
    RecordBuffer buffer(out);
    buffer.Int(value, width);
    buffer.Flush();
}

void SortIds(List<int>& ids)
{
    std::vector<int> sorted;
    sorted.reserve(ids.Count());
    for (int i = 0; i < ids.Count(); ++i) sorted.push_back(ids[i]);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < ids.Count(); ++i) ids[i] = sorted[i];
}

// One warning with the number of items of a kind that the deck leaves out.
void WarnDropped(int count, const char* format)
{
    // A count of zero stays silent, so callers can report without testing first.
    if (count > 0) KTools::Logger::Instance().Warning(KTools::Translate(format), count);
}

}  // namespace

// Declares types in three passes: those the sections name, then the solid types 185 to 187 still
// missing, then those of the other elements. It fills writtenEtTypes (number to type) and
// etNumberOfType (type to number). WriteElements looks numbers up in both, so this has to run
// before it.
void AnsysModelWriter::WriteElementTypes()
{
    // A volume-meshing deck declares the surface type alone; the solid types are neither declared
    // nor recorded.
    if (mode == kAnsysWriteVolumeMeshing) {
        out << "ET, " << kVolumeMeshSurfaceEt << ", " << kPlane42 << "\n";
        etNumberOfType.Insert(kPlane42, kVolumeMeshSurfaceEt);
        writtenEtTypes.Insert(kVolumeMeshSurfaceEt, kPlane42);
        return;
    }
    auto writeKeyOptions = [this](int e, const List<FemModel::IFPair>& pairs) {
        for (int i = 0; i < pairs.Count(); ++i)
            out << "KEYOP,  " << e << ", " << pairs[i].first << ", " << pairs[i].second << "\n";
    };
    highestEtNumber = 0;
    // Indexed by type minus 185, so it depends on the three solid type numbers being consecutive.
    bool present[3] = {false, false, false};
    for (auto s = model->sections.Begin(); s.Valid(); s.Next()) {
        const FemModel::Section& section = s.Value();
        // By ascending number, so that the deck does not depend on the table's hashing.
        List<int> numbers;
        for (auto it = section.idMap.Begin(); it.Valid(); it.Next()) numbers.Append(it.Key());
        SortIds(numbers);
        for (int i = 0; i < numbers.Count(); ++i) {
            const int e = numbers[i];
            const int t = *section.idMap.Lookup(e);
            // The first section that names a number decides its type and key options; a later
            // section with the same number adds nothing.
            if (writtenEtTypes.Contains(e)) continue;
            writtenEtTypes.Insert(e, t);
            highestEtNumber = std::max(highestEtNumber, e);
            if (t >= kSolid185 && t <= kSolid187) {
                etNumberOfType.Insert(t, e);
                present[t - kSolid185] = true;
            }
            out << "ET, " << e << ", " << t << "\n";
            if (const List<FemModel::IFPair>* pairs = section.pairLists.Lookup(e)) writeKeyOptions(e, *pairs);
        }
    }
    // Gives each solid type a number above those the sections use. If the highest is 4 and only
    // 185 is present, 186 becomes 5 and 187 becomes 6. WriteElements then finds a number for
    // solids without a usable native type.
    for (int t = kSolid185; t <= kSolid187; ++t) {
        if (present[t - kSolid185]) continue;
        ++highestEtNumber;
        out << "ET, " << highestEtNumber << ", " << t << "\n";
        etNumberOfType.Insert(t, highestEtNumber);
        writtenEtTypes.Insert(highestEtNumber, t);
    }
    for (const int id : KeysAscending(model->otherElems)) {
        const FemModel::Elem& elem = *model->otherElems.Lookup(id);
        int e = 0;
        int t = 0;
        // A number without its ANSYS type cannot be declared; its elements are left out.
        if (!IntValue(elem.values, Names::kNativeEset, e) || !IntValue(elem.values, Names::kNativeEt, t)) continue;
        // A number declared by a section, as a default solid or by an earlier element is not
        // declared again.
        if (writtenEtTypes.Contains(e)) continue;
        writtenEtTypes.Insert(e, t);
        out << "ET, " << e << ", " << t << "\n";
        if (const List<FemModel::IFPair>* pairs = KeyOptions(elem.values)) writeKeyOptions(e, *pairs);
    }
}

void AnsysModelWriter::WriteNodes()
{
    // The limit has seven digits, which leaves a blank between fields of eight columns. An id of
    // 10000000 would fill its field and run into the one before it, so the whole block switches to
    // ten columns.
    const int w = model->highestIds.node > kMaxEightColumnId ? 10 : 8;
    out << "NBLOCK,6,SOLID\n" << (w == 8 ? "(3i8,6e22.15)" : "(3i10,6e22.15)") << "\n";
    // These settings stay on the stream after the method returns, so they also shape doubles
    // streamed to out later on.
    out << std::scientific << std::setprecision(12);
    const bool linear = options->elem_order == 1;
    RecordBuffer buffer(out);
    auto record = [this, w, &buffer](const FemModel::Node& node) {
        buffer.Int(node.id, w);
        buffer.Int(1, w);
        buffer.Int(0, w);
        buffer.Char(' ');
        Reals(buffer, node.position);
        // Rotation angles are added only for a node with its own coordinate system that the model
        // knows; otherwise the record ends after the position.
        if (node.coordSys != 0) {
            if (const FemModel::CoordSys* system = model->coordSystems.Lookup(node.coordSys))
                Reals(buffer, system->GetAngles());
        }
        buffer.Char('\n');
    };
    const int highest = model->idRanges.highestNodeId;
    for (const int id : IdsAscending(model->nodes, 1, highest)) {
        const FemModel::Node* node = model->nodes.Lookup(id);
        // Linear output leaves the midside nodes out here, and WriteElements and WriteComponents
        // must then not refer to them either.
        if (node == nullptr || (linear && midsideNodes.Contains(id))) continue;
        record(*node);
    }
    // Reference nodes live in their own table and follow the mesh nodes with the same record
    // layout, without the midside filter.
    for (auto it = model->refNodes.Begin(); it.Valid(); it.Next()) record(it.Value());
    // The closing line goes straight to out, so the buffered records must be flushed first or they
    // could land behind it.
    buffer.Flush();
    out << "N,R5.3,LOC,     -1,\n";
}

void AnsysModelWriter::WriteElements()
{
    // One width serves every field of a record, and a record holds node ids as well as the element
    // id, so either kind can force ten columns.
    const int w = model->highestIds.node > kMaxEightColumnId || model->highestIds.elem > kMaxEightColumnId ? 10 : 8;
    out << "EBLOCK,19,SOLID\n" << (w == 8 ? "(19i8)" : "(19i10)") << "\n";
    const bool linear = options->elem_order == 1;
    int droppedSolids = 0;
    RecordBuffer buffer(out);
    const int highest = model->idRanges.highestElemId;
    for (const int id : IdsAscending(model->elems, 0, highest)) {
        const FemModel::Elem* elem = model->elems.Lookup(id);
        if (elem == nullptr) continue;
        // Used as they stand when the element's section is not in the model.
        int material = 1;
        int coordSys = 0;
        if (const FemModel::Section* section = model->sections.Lookup(elem->section)) {
            material = section->material;
            coordSys = section->coordSys;
        }
        const int realConst = IntValueOr(elem->values, Names::kNativeRc, 1);
        const int sectionNumber = IntValueOr(elem->values, Names::kNativeSecid, 0);
        int native = 0;
        const bool hasNative = IntValue(elem->values, Names::kNativeEset, native);

        // A quadratic element written in linear form takes the linear solid's type and counts.
        const NodeOrder* order = OrderOf(elem->type, linear);
        int ansysType = DefaultAnsysType(elem->type);
        // True for a quadratic solid reduced to its corner nodes. A 20-node brick in linear output
        // has an eight-field layout but the default type 186, so it is switched to 185; an
        // eight-node brick has 185 already and is left alone.
        const bool writtenLinear = order != nullptr && order->count == 8 && ansysType != kSolid185 && ansysType != kPlane42;
        if (writtenLinear) ansysType = kSolid185;
        int etNumber = 0;
        // A native number counts only if WriteElementTypes declared it; otherwise the record would
        // refer to a type the deck does not define.
        const int* nativeType = hasNative ? writtenEtTypes.Lookup(native) : nullptr;
        // A ten-node tetrahedron read under one of these native types moves to the number of type
        // 187, whose ten node fields match the record written for it.
        if (nativeType != nullptr && elem->type == FemModel::kTet10 && !writtenLinear &&
            (*nativeType == kSolid95 || *nativeType == kSolid185 || *nativeType == kSolid186)) {
            if (const int* number = etNumberOfType.Lookup(kSolid187)) etNumber = *number;
        } else if (nativeType != nullptr && !(writtenLinear && *nativeType != kSolid185)) {
            // The native number is kept, except where a reduced element would land on a type other
            // than 185; that case falls through to the default number.
            etNumber = native;
        } else if (const int* number = etNumberOfType.Lookup(ansysType)) {
            etNumber = *number;
        }
        // Any one of the three makes the record impossible to write. The element is reported by id
        // here and counted for the summary warning after the block.
        if (order == nullptr || ansysType == 0 || etNumber == 0) {
            KTools::Logger::Instance().Warning(KTools::Translate("Error writing element %d"), id);
            ++droppedSolids;
            continue;
        }
        // This is the count declared in the record, and it follows the ANSYS type, not the shape:
        // a four-node tetrahedron declares 8, a 13-node pyramid 20 and a triangle 4, in line with
        // the repeated positions in its table.
        const int nodeCount = writtenLinear ? 8 : (ansysType == kPlane42 ? 4 : (ansysType == kSolid187 ? 10 : (ansysType == kSolid186 ? 20 : 8)));
        // Eleven leading fields and the first eight nodes make the 19 fields of the format line,
        // so the order and number of entries must not change.
        const int head[11] = {material, etNumber, realConst, sectionNumber, coordSys, 0, 0, 0, nodeCount, 0, id};
        for (int value : head) buffer.Int(value, w);
        for (int k = 0; k < order->count; ++k) {
            // Further nodes go on a second line: a ten-node tetrahedron has eight nodes on the
            // first line and two on the second.
            if (k == 8) buffer.Char('\n');
            const int position = order->positions[k];
            // A position beyond the end of the element's node list is treated as a missing node,
            // so a short list is never read past its end.
            const int node = position < elem->nodes.Count() ? elem->nodes[position] : -1;
            // A missing node in these layouts becomes blanks of full width, so the nodes after it
            // keep their columns. For the pyramid this applies only from the ninth field on, after
            // the corners.
            const bool blank = node == -1 && ((elem->type == FemModel::kTet10 && order->count == 10) ||
                                              (elem->type == FemModel::kPyramid13 && order->count == 20 && k >= 8));
            if (blank) buffer.Blanks(w);
            else buffer.Int(node, w);
        }
        buffer.Char('\n');
    }

    int droppedOthers = 0;
    // One shared id is enough to move all other elements above the solids, so that no id appears
    // twice in the block. If the solids end at 500, another element 3 is written as 504; without a
    // clash the ids stay as they are.
    int offset = 0;
    for (auto it = model->otherElems.Begin(); it.Valid(); it.Next()) {
        if (model->elems.Contains(it.Key())) {
            offset = model->idRanges.highestElemId + 1;
            break;
        }
    }
    for (const int id : KeysAscending(model->otherElems)) {
        const FemModel::Elem& elem = *model->otherElems.Lookup(id);
        int native = 0;
        // Such an element has no default type to fall back on, unlike a solid, so it is left out
        // and counted.
        if (!elem.values || !IntValue(elem.values, Names::kNativeEset, native) || !writtenEtTypes.Contains(native)) {
            ++droppedOthers;
            continue;
        }
        // The section number serves as material when the section itself is unknown, and also as
        // section number when no native one is stored.
        int material = elem.section;
        int coordSys = 0;
        if (const FemModel::Section* section = model->sections.Lookup(elem.section)) {
            material = section->material;
            coordSys = section->coordSys;
        }
        const int head[11] = {material,
                              native,
                              IntValueOr(elem.values, Names::kNativeRc, 1),
                              IntValueOr(elem.values, Names::kNativeSecid, elem.section),
                              coordSys,
                              0,
                              0,
                              IntValueOr(elem.values, Names::kNativeEshp, 0),
                              elem.nodes.Count(),
                              0,
                              elem.id + offset};
        for (int value : head) buffer.Int(value, w);
        for (int k = 0; k < elem.nodes.Count(); ++k) buffer.Int(elem.nodes[k], w);
        buffer.Char('\n');
    }
    // The end mark below bypasses the buffer, so all records must be in the stream before it.
    buffer.Flush();
    out << "-1\n";
    WarnDropped(droppedSolids, "%d solid elements not written: no record layout or element type number");
    WarnDropped(droppedOthers, "%d other elements not written: no element type number declared");
    // The surface commands select elements attached to nodes, so they have to follow the element
    // block that defines those elements.
    WriteContactSurfaces();
    WriteSurf154Surfaces();
}

namespace {

// The commands that rebuild the surfaces on the node sets whose names begin with `prefix`;
// writing stops at the first set without a material or real constant.
void WriteSurfaces(std::ostream& out, const FemModel& model, const char* prefix, int firstMaterial)
{
    // These variables are not reset between sets, so whatever a set does not overwrite carries
    // over from the one before it.
    int material = firstMaterial;
    int coordSys = 0;
    int type = -1;
    int realConst = -1;
    int section = 0;
    int shape = 0;
    int stoppedAt = -1;
    int notRebuilt = 0;
    char buffer[kLineBufferSize];
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        if (!HasPrefix(set.name, prefix)) continue;
        if (stoppedAt >= 0) {
            // After a stop, the remaining sets with the prefix are only counted for the warning;
            // their components are not written here.
            ++notRebuilt;
            continue;
        }
        List<int> ids;
        set.GetNodeIds(ids, true);
        // The nodes are listed one by one without range coding, so the count in the header is the
        // number of ids.
        out << "CMBLOCK, " << set.name.CStr() << ", NODE, " << ids.Count() << "\n(8i10)\n";
        for (int i = 0; i < ids.Count(); ++i) {
            Field(out, ids[i], kItemWidth);
            if ((i + 1) % kItemsPerLine == 0 || i + 1 == ids.Count()) out << "\n";
        }
        IntValue(set.values, Names::kNativeMat, material);
        IntValue(set.values, Names::kNativeCs, coordSys);
        IntValue(set.values, Names::kNativeEset, type);
        IntValue(set.values, Names::kNativeRc, realConst);
        IntValue(set.values, Names::kNativeSecid, section);
        IntValue(set.values, Names::kNativeEshp, shape);
        // Tested after the component has been written, so the set that stops the rebuild still has
        // its nodes in the deck. Only the commands that would generate its elements are missing.
        if (material == 0 || realConst == -1) {
            stoppedAt = set.id;
            ++notRebuilt;
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "CMSEL,s,%s\n", set.name.CStr());
        out << buffer;
        std::snprintf(buffer, sizeof buffer, "MAT,%d\nREAL,%d\nESYS,%d\nSECNUM,%d\nTSHAP,%d\n", material, realConst,
                      coordSys, section, shape);
        out << buffer;
        std::snprintf(buffer, sizeof buffer, "TYPE,%d \n", type);
        // ESURF works on the current selection, here the set's nodes and the elements attached to
        // them. The allsel after it restores everything, so that the next set starts from the full
        // model.
        out << buffer << "ESLN,S,0 \n" << "ESURF \n" << "allsel,all,all\n";
    }
    WarnDropped(notRebuilt, "%d surfaces not rebuilt: a surface node set without material or real constant");
}

}  // namespace

// Starting with material 0 means that a contact set with no material before it stops the rebuild.
void AnsysModelWriter::WriteContactSurfaces() { WriteSurfaces(out, *model, Names::kContactSurfacePrefix, 0); }

// Starting with material 1 supplies a default, so a set that stores no material does not stop the
// rebuild; a missing real constant still does.
void AnsysModelWriter::WriteSurf154Surfaces() { WriteSurfaces(out, *model, Names::kSurf154Nodes, 1); }

// Replaces each run of consecutive ids by its first id and its negated last id: 1 2 3 5 7 8
// becomes 1 -3 5 7 -8. The list may come in any order and with duplicates, since it is sorted and
// thinned first.
void AnsysModelWriter::CompressIdList(List<int>& ids)
{
    SortIds(ids);
    List<int> unique;
    for (int i = 0; i < ids.Count(); ++i)
        if (i == 0 || ids[i] != ids[i - 1]) unique.Append(ids[i]);
    const int count = unique.Count();
    // An empty or single-entry list has no run to code, and the last step below reads the two
    // final entries.
    if (count < 2) {
        ids = unique;
        return;
    }
    List<int> result;
    result.Append(unique[0]);
    bool dropped = false;
    for (int j = 1; j + 1 < count; ++j) {
        // An id with both neighbours present lies inside a run and is dropped; the flag makes the
        // next id that is kept the negative end of that run. A pair in the middle of the list
        // drops nothing and stays as two plain ids, so 1 2 5 is unchanged.
        if (unique[j - 1] + 1 == unique[j] && unique[j + 1] == unique[j] + 1) {
            dropped = true;
            continue;
        }
        result.Append(dropped ? -unique[j] : unique[j]);
        dropped = false;
    }
    // The last id is always written. It is negative when it follows its predecessor directly,
    // whether it ends a longer run or just a pair: 4 5 becomes 4 -5.
    result.Append(unique[count - 1] == unique[count - 2] + 1 ? -unique[count - 1] : unique[count - 1]);
    ids = result;
}

void AnsysModelWriter::WriteIdList(const List<int>& ids)
{
    // Every entry is written: lists of nodes leave their mid-side nodes out before they are
    // encoded, so that counts and ranges match the written entries.
    for (int i = 0; i < ids.Count(); ++i) {
        Field(out, ids[i], kItemWidth);
        // A line ends after eight entries or after the last one, and the single condition avoids
        // an empty line when the count is a multiple of eight. An empty list writes nothing.
        if ((i + 1) % kItemsPerLine == 0 || i + 1 == ids.Count()) out << "\n";
    }
}

void AnsysModelWriter::WriteComponents()
{
    const bool linear = options->elem_order == 1;
    // Linear output has no mid-side nodes, so no component lists them.
    auto withoutMidside = [&](List<int>& ids) {
        if (!linear) return;
        List<int> kept;
        for (int i = 0; i < ids.Count(); ++i)
            if (!midsideNodes.Contains(ids[i])) kept.Append(ids[i]);
        ids = kept;
    };
    // The list is passed by value, so coding it leaves the caller's ids untouched. The header is
    // written after coding and counts entries, not ids: nodes 1 to 100 are announced as 2.
    auto component = [&](const String& name, const char* kind, List<int> ids, bool encode) {
        if (encode && ids.Count() >= 2) CompressIdList(ids);
        out << "CMBLOCK, " << name.CStr() << ", " << kind << ", " << ids.Count() << "\n(8i10)\n";
        WriteIdList(ids);
    };

    // Filled before the tests that skip sets and before midside nodes are removed, so it is
    // filtered once more ahead of its own component after the loop.
    List<int> templateUnion;
    for (const int setId : KeysAscending(model->nodeSets)) {
        const FemModel::IdSet& set = *model->nodeSets.Lookup(setId);
        List<int> ids;
        set.GetNodeIds(ids, true);
        const String upper = set.name.ToUpper();
        const String lower = set.name.ToLower();
        if (HasPrefix(upper, Names::kFrontTempNodesPrefix))
            for (int i = 0; i < ids.Count(); ++i) templateUnion.AppendUnique(ids[i]);
        if (ids.Count() == 0) continue;
        // WriteSurfaces writes the components of these sets, so they are left out here.
        if (HasPrefix(set.name, Names::kContactSurfacePrefix) || HasPrefix(set.name, Names::kSurf154Nodes)) continue;
        if (lower == Names::kAllTemplateNodes || lower == Names::kAllCrackNodePairs) continue;
        if (ids.Count() == 1 && ids[0] < 1) continue;
        withoutMidside(ids);
        // Checked a second time, because a set made up of midside nodes alone becomes empty in
        // linear output.
        if (ids.Count() == 0) continue;
        if (HasPrefix(upper, Names::kFrontNodesPrefix)) {
            // Crack-front nodes are sorted but not range-coded, so every node of the front is
            // listed by its own id.
            SortIds(ids);
            component(set.name, "NODE", ids, false);
            if (options->contour_integral) {
                // Skips the twelve characters of "front_nodes_" and reads the number:
                // front_nodes_3 gives Jint_3, the name that the contour integral commands refer
                // to.
                const String jint = String::Format("Jint_%d", KTools::AtoiC(set.name.CStr() + 12));
                component(jint, "NODE", ids, false);
            }
        } else if (HasPrefix(upper, Names::kFrontTempNodesPrefix)) {
            component(set.name, "NODE", ids, true);
        } else if (lower == Names::kAllMainSideNodes || lower == Names::kAllMateSideNodes || lower == Names::kAllFrontNodes) {
            component(lower, "NODE", ids, true);
        } else if (HasPrefix(upper, "DISP_") || HasPrefix(upper, "GLOBAL_DISP_") || HasPrefix(upper, "FORCE_") ||
                   HasPrefix(upper, "PRESS_") ||
                   HasPrefix(upper, "GLOBAL_FORCE_") || HasPrefix(upper, "CFT_") || HasPrefix(upper, "CP_LOW_") ||
                   HasPrefix(upper, "CP_HIGH_") || HasPrefix(upper, "CPDOF_")) {
            // Sets with these prefixes, in upper or lower case, get no component. The test has to
            // come before the general branch, which would write them.
            continue;
        } else {
            if (ids.Count() == 1) {
                const int id = ids[0];
                // The node lookups below are only as good as these maps, so they are rebuilt when
                // the model marks its derived tables as out of date.
                if (!model->derivedTablesCurrent) model->BuildNodeElemMap();
                const bool used = model->nodeElemMap.Contains(id) || model->nodeOtherElemMap.Contains(id) ||
                                  model->refNodes.Contains(id);
                // A set with a single node is written only if an element uses that node or it is a
                // reference node; larger sets are not checked.
                if (!used) continue;
            }
            component(set.name, "NODE", ids, true);
        }
    }

    for (const int setId : KeysAscending(model->elemSets)) {
        const FemModel::IdSet& set = *model->elemSets.Lookup(setId);
        List<int> ids;
        set.GetElemIds(ids, true);
        // An empty element set is written as an empty component: a deck read with one gives it
        // back (node sets without ids stay out: the model keeps empty node sets of its own, such
        // as "all_nodes", that no deck named).
        if (HasPrefix(set.name, "section_elset_")) continue;
        // A set with this prefix is left out only when it holds exactly one element; with none or
        // several it is written.
        if (HasPrefix(set.name, "fes_") && ids.Count() == 1) continue;
        component(set.name, "ELEMENT", ids, true);
    }

    withoutMidside(templateUnion);
    if (templateUnion.Count() > 0) component(String(Names::kDeckAllTemplateNodes), "node", templateUnion, true);

    if (ringElemSets.Count() > 0) {
        List<int> running;
        // Stops at the requested number of contours even when more rings are stored. An empty ring
        // is skipped without renumbering, so with ring 1 empty the names are template_ring_0 and
        // template_ring_2.
        for (int r = 0; r < options->num_contours && r < ringElemSets.Count(); ++r) {
            if (ringElemSets[r].Count() == 0) continue;
            List<int> ring;
            // The keys arrive in table order, which does not matter because the component is
            // range-coded and thereby sorted.
            for (auto e = ringElemSets[r].Begin(); e.Valid(); e.Next()) ring.Append(e.Key());
            running.AppendList(ring);
            component(String::Format("template_ring_%d", r), "ELEMENT", ring, true);
        }
        // Holds the rings written above and no others. An element listed in two rings appears
        // once, since coding removes duplicates.
        component(String(Names::kAllTemplateElems), "ELEMENT", running, true);
    }
}
