// The element writer and the element-set writer of the ABAQUS writer.
#include <cmath>
#include <cstdio>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/abaqus_model_reader.hpp"
#include "translators/abaqus/abaqus_model_writer.hpp"
#include "translators/common/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::UPair;

namespace {

// At ABAQUS node position 1, 2, ... the model node of this 0-based index: the inverses of the
// reader's node orders, and the collapsed bricks that stand for pyramids and wedges.
constexpr int kC3D4[] = {0, 1, 3, 2};
constexpr int kC3D10[] = {0, 1, 3, 2, 4, 8, 9, 6, 5, 7};
constexpr int kC3D6[] = {0, 2, 1, 3, 5, 4};
constexpr int kC3D15[] = {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13};
constexpr int kWedge20[] = {0, 3, 3, 0, 1, 4, 5, 2, 12, 3, 12, 0, 13, 10, 14, 7, 6, 9, 11, 8};
constexpr int kC3D8[] = {1, 5, 4, 0, 3, 7, 6, 2};
constexpr int kC3D20[] = {1, 5, 4, 0, 3, 7, 6, 2, 17, 10, 16, 8, 19, 11, 18, 9, 13, 15, 14, 12};
constexpr int kPyramid8[] = {3, 2, 1, 0, 4, 4, 4, 4};
constexpr int kPyramid20[] = {3, 2, 1, 0, 4, 4, 4, 4, 7, 6, 5, 8, 4, 4, 4, 4, 12, 11, 10, 9};
constexpr int kS3[] = {0, 1, 2};

bool StartsWithUpper(const String& text, const char* prefix)
{
    return text.ToUpper().Substring(0, String(prefix).Length()) == prefix;
}

String NativeType(const FemModel::Elem& elem, const char* name) { return StringValueOf(elem.values, name); }

}  // namespace

void AbaqusModelWriter::ElementLine(int id, const List<int>& nodes, const int* map, int count)
{
    char buffer[16];
    auto number = [&](int value, char after) {
        const int n = std::snprintf(buffer, sizeof buffer, "%8d%c", value, after);
        out.write(buffer, n);
    };
    if (count == 0) {
        number(id, '\n');
        return;
    }
    number(id, ',');
    for (int k = 0; k < count; ++k) {
        const int index = map != nullptr ? map[k] : k;
        const int node = index < nodes.Count() ? nodes[index] : 0;
        const bool last = k == count - 1;
        number(node, last ? '\n' : ',');
        // Twenty nodes take two lines: the id and 15 nodes, then the last five.
        if (count == 20 && k == 14) out << '\n';
    }
}

void AbaqusModelWriter::WriteElements()
{
    bool coupled = false;
    for (int i = 1; i < model.loadSteps.Count(); ++i) {
        const FemModel::ValueDict* values = model.loadSteps[i].values.get();
        if (values == nullptr || !values->Contains("CoupledSolve")) continue;
        String solve;
        if (FemModel::GetStringValue(*values, solve, "CoupledSolve") == "coupled_temperature_displacement") coupled = true;
    }

    // Type names by element type, from the types the elements were read with, else from the
    // type their section recorded.
    Dict<int, String> typeName;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const int type = static_cast<int>(elem.type);
        String native = NativeType(elem, kNativeElementTypeValue);
        if (!native.IsEmpty()) {
            if (type == 7 && StartsWithUpper(native, "C3D8")) native = "C3D20";
            if (type == 7 && StartsWithUpper(native, "C3D15") && elem.nodes.Count() == 20) native = "C3D20";
            if (type == 5 && StartsWithUpper(native, "C3D6")) native = "C3D15";
            if (type == 3 && StartsWithUpper(native, "C3D8")) native = "C3D20";
            if (type == 1 && StartsWithUpper(native, "C3D4")) native = "C3D10";
            typeName.Insert(type, native);
        }
    }
    // Elements the mesher made record no type; they take the type their section's read
    // elements had.
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const int type = static_cast<int>(elem.type);
        if (typeName.Contains(type)) continue;
        const FemModel::Section* section = model.FindSectionById(elem.section);
        if (section == nullptr || !section->values) continue;
        const String key = SectionTypeNameKey(type);
        if (!section->values->Contains(key)) continue;
        String native;
        FemModel::GetStringValue(*section->values, native, key);
        typeName.Insert(type, native);
    }
    if (coupled) {
        typeName.Insert(7, "C3D20T");
        typeName.Insert(5, "C3D20T");
        typeName.Insert(3, "C3D20T");
    }
    auto nameOr = [&typeName](int type, const char* fallback) {
        const String* name = typeName.Lookup(type);
        return name != nullptr ? *name : String(fallback);
    };
    // Pyramids are written only as collapsed bricks, under a brick type: the one they were read
    // with when that is a brick, else the model's brick type.
    auto brickName = [&](int pyramidType, int brickType, const char* prefix, const char* fallback) {
        const String* name = typeName.Lookup(pyramidType);
        if (name != nullptr && StartsWithUpper(*name, prefix)) return *name;
        return nameOr(brickType, fallback);
    };

    // Other elements, under ids beyond the solids' when their ids collide.
    int offset = 0;
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next())
        if (model.elems.Contains(it.Key())) offset = model.idRanges.highestElemId + 1;
    bool massWithoutSet = false;
    bool grouped = false;
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next()) {
        const String type = NativeType(it.Value(), Names::kNativeEtype);
        const String set = NativeType(it.Value(), "native_element_elset");
        if (type == "MASS" && set.IsEmpty()) massWithoutSet = true;
        if ((!type.IsEmpty() && !(type == "MASS")) || (type == "MASS" && !set.IsEmpty())) grouped = true;
    }
    auto otherLine = [&](int id, const FemModel::Elem& elem) { ElementLine(id + offset, elem.nodes, nullptr, elem.nodes.Count()); };
    const List<int> otherKeys = AscendingIds(model.otherElems);
    if (massWithoutSet) {
        out << "*Element, type=MASS\n";
        for (int id : otherKeys) {
            const FemModel::Elem& elem = *model.otherElems.Lookup(id);
            if (!(NativeType(elem, Names::kNativeEtype) == "MASS")) continue;
            otherLine(id, elem);
            massIds.Insert(id, id + offset);
        }
    }
    if (grouped) {
        Dict<String, List<int>> groups;
        List<String> order;  // first appearance, so that a file is written the same way each time
        for (int id : otherKeys) {
            if (massIds.Contains(id)) continue;
            const FemModel::Elem& elem = *model.otherElems.Lookup(id);
            const String type = NativeType(elem, Names::kNativeEtype);
            if (type.IsEmpty()) continue;
            String set = NativeType(elem, "native_element_elset");
            if (set.IsEmpty()) set = type + "_elems";
            const String key = type + "|" + set;
            if (!groups.Contains(key)) {
                groups.Insert(key, List<int>());
                order.Append(key);
            }
            groups.Lookup(key)->Append(id);
        }
        for (const String& key : order) {
            const int bar = key.Find('|');
            groupSets.Append(key.Substring(bar + 1, -1));
            out << "*Element, type=" << key.Substring(0, bar).CStr() << ", elset=" << key.Substring(bar + 1, -1).CStr() << '\n';
            for (int id : *groups.Lookup(key)) {
                otherLine(id, *model.otherElems.Lookup(id));
                otherIds.Insert(id, id + offset);
            }
        }
    }

    // Solid blocks, each in ascending id order.
    const List<int> ids = AscendingIds(model.elems);
    auto isTemplate = [this](int id) { return templateElems.Contains(id); };
    const bool linear = Linear();
    struct Block {
        String name;
        const int* map;
        int count;
        int type;
        int templateChoice;  // 0 all, 1 not template, 2 template only
        int otherType = -1;  // a second element type of the same block
    };
    List<Block> blocks;
    const String brick8 = nameOr(6, "C3D8");
    // 1, 2: 20-node bricks apart from and in the crack-front templates.
    if (!linear)
        blocks.Append({nameOr(7, "C3D20"), kC3D20, 20, 7, 1});
    else
        blocks.Append({brick8, kC3D20, 8, 7, 1});
    if (!linear)
        blocks.Append({coupled ? String("C3D20T") : String("C3D20"), kC3D20, 20, 7, 2});
    else
        blocks.Append({brick8, kC3D20, 8, 7, 2});  // eight corners under the 8-node brick type
    blocks.Append({brick8, kC3D8, 8, 6, 0});
    if (!linear)
        blocks.Append({brickName(3, 7, "C3D20", "C3D20"), kPyramid20, 20, 3, 0});
    else
        blocks.Append({brickName(2, 6, "C3D8", "C3D8"), kPyramid20, 8, 3, 0});
    blocks.Append({brickName(2, 6, "C3D8", "C3D8"), kPyramid8, 8, 2, 0});
    if (!linear) {
        const String name = nameOr(5, "C3D15");
        blocks.Append({name, name == "C3D20T" ? kWedge20 : kC3D15, name == "C3D20T" ? 20 : 15, 5, 1});
    } else {
        blocks.Append({nameOr(4, "C3D6"), kC3D15, 6, 5, 1});
    }
    blocks.Append({coupled ? String("C3D20T") : String("C3D15"), coupled ? kWedge20 : kC3D15, coupled ? 20 : 15, 5, 2});
    blocks.Append({nameOr(4, "C3D6"), kC3D6, 6, 4, 0});
    if (!linear)
        blocks.Append({nameOr(1, "C3D10"), kC3D10, 10, 1, 0});
    else
        blocks.Append({nameOr(0, "C3D4"), kC3D10, 4, 1, 0});
    blocks.Append({nameOr(0, "C3D4"), kC3D4, 4, 0, 0});
    if (outputMode == kAbaqusOutSurfaceMesh) blocks.Append({String("S3"), kS3, 3, 8, 0, 12});
    for (const Block& block : blocks) {
        bool headed = false;
        for (int id : ids) {
            const FemModel::Elem& elem = *model.elems.Lookup(id);
            const int type = static_cast<int>(elem.type);
            if (type != block.type && type != block.otherType) continue;
            if (block.templateChoice == 1 && isTemplate(id)) continue;
            if (block.templateChoice == 2 && !isTemplate(id)) continue;
            if (!headed) {
                out << "*Element, type=" << block.name.CStr() << ", Elset=all_elements\n";
                headed = true;
            }
            ElementLine(id, elem.nodes, block.map, block.count);
        }
    }
}

void AbaqusModelWriter::WriteElset(const String& name, List<int>& ids)
{
    const List<UPair<int>> runs = CompressIdRanges(ids);
    if (outputMode == kAbaqusOutAnalysis && model.idRanges.highestElemId > 0) {
        const int d = static_cast<int>(std::log10(static_cast<double>(model.idRanges.highestElemId)));
        if (2LL * (d + 2) * runs.Count() < static_cast<long long>(16 * d + 33) * (ids.Count() / 16)) {
            // The header of a set read with GENERATE, so that it is written back the same.
            out << "*Elset, elset=" << name.CStr();
            WriteRuns(runs);
            return;
        }
    }
    out << "*Elset,Elset=" << name.CStr() << '\n';
    int onLine = 0;
    for (int id : ids) {
        out << id << ',';
        if (++onLine == 16) {
            out << '\n';
            onLine = 0;
        }
    }
    if (onLine != 0) out << '\n';
}

void AbaqusModelWriter::WriteElsetMembers()
{
    for (int setId : SortedKeys(model.elemSets)) {
        const FemModel::IdSet& set = *model.elemSets.Lookup(setId);
        const List<String> members = set.GetMemberNames();
        if (members.Count() == 0) continue;
        out << "*Elset,Elset=" << set.name.CStr() << '\n';
        String line;
        for (int i = 0; i < members.Count(); ++i) {
            if (i > 0) line += ", ";
            line += members[i];
        }
        out << line.CStr() << '\n';
    }
}

void AbaqusModelWriter::WriteElementSets()
{
    List<String> ringNames;
    for (int ring = 0; ring < options.num_contours && ring < templateRings.Count(); ++ring) {
        if (templateRings[ring].Count() == 0) continue;
        const String name = String::Format("template_ring_%d", ring);
        List<int> ids;
        for (auto it = templateRings[ring].Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
        WriteElset(name, ids);
        ringNames.Append(name);
    }
    if (ringNames.Count() > 0) {
        out << "*Elset,Elset=template_elements\n";
        for (int i = 0; i < ringNames.Count(); ++i) out << ringNames[i].CStr() << (i + 1 < ringNames.Count() ? ",\n" : "\n");
    }
    // A file read back makes the sets of the other-element blocks first, then the others in
    // the order written: writing them in that order gives the same file again.
    List<int> setOrder;
    for (const String& name : groupSets)
        if (const FemModel::IdSet* set = model.FindElemSet(name)) setOrder.Append(set->id);
    for (int setId : SortedKeys(model.elemSets)) {
        bool listed = false;
        for (int id : setOrder) listed = listed || id == setId;
        if (!listed) setOrder.Append(setId);
    }
    for (int setId : setOrder) {
        const FemModel::IdSet& set = *model.elemSets.Lookup(setId);
        const String lower = set.name.ToLower();
        if (lower.Substring(0, 16) == "crack_main_side_" || lower.Substring(0, 16) == "crack_mate_side_" ||
            lower.Substring(0, 14) == Names::kTemplateRingPrefix) {
            if (writtenElemSets.Contains(lower)) continue;
            writtenElemSets.Insert(lower, 0);
        }
        if (lower.Substring(0, 4) == "fes_") continue;
        if (IsGeneratedElemSet(set)) continue;
        const bool whole = (set.flags & FemModel::IdSet::kWholeModel) != 0;
        if (whole && !(lower == "all_elements")) {
            out << "*Elset, elset=" << set.name.CStr() << "\nall_elements\n";
            continue;
        }
        if (set.Count() < 1) continue;
        if ((set.flags & FemModel::IdSet::kRanges) != 0 && (set.flags & FemModel::IdSet::kOrderedList) == 0) {
            out << "*Elset, elset=" << set.name.CStr() << ", GENERATE\n";
            for (int i = 0; i + 2 < set.idList.Count(); i += 3)
                out << set.idList[i] << ", " << set.idList[i + 1] << ", " << set.idList[i + 2] << '\n';
            continue;
        }
        List<int> ids;
        FemModel::IdSet::Iterator walk;
        set.NewElemIterator(walk);
        // A union walks its own ids and then each member's: an id held twice is written once.
        KTools::Dict<int, int> seen;
        for (walk.First(); walk.More(); walk.Next()) {
            int id = walk.Current();
            if (!seen.Insert(id, 0)) continue;
            if (const int* mass = massIds.Lookup(id)) id = *mass;
            if (const int* other = otherIds.Lookup(id)) id = *other;
            ids.Append(id);
        }
        WriteElset(set.name, ids);
    }
    WriteElsetMembers();
}
