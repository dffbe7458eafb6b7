// The element writer and the element-set writer of the ABAQUS writer.
#include <cmath>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/reader/abaqus_element_types.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/common/record_buffer.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::UPair;

namespace {

namespace Types = AbaqusElementTypes;

bool StartsWithUpper(const String& text, const char* prefix)
{
    return text.ToUpper().Substring(0, String(prefix).Length()) == prefix;
}

String NativeType(const FemModel::Elem& elem, const char* name) { return StringValueOf(elem.values, name); }

}  // namespace

void AbaqusModelWriter::ElementLine(int id, const List<int>& nodes, const int* map, int count)
{
    DeckRecords::RecordBuffer buffer(out);
    ElementRecord(buffer, id, nodes, map, count);
    buffer.Flush();
}

void AbaqusModelWriter::ElementRecord(DeckRecords::RecordBuffer& buffer, int id, const List<int>& nodes, const int* map,
                                      int count)
{
    // "%8d" per number, a comma after each but the last.
    buffer.Int(id, 8);
    if (count == 0) {
        buffer.Char('\n');
        return;
    }
    buffer.Char(',');
    for (int k = 0; k < count; ++k) {
        const int index = map != nullptr ? map[k] : k;
        const int node = index < nodes.Count() ? nodes[index] : 0;
        const bool last = k == count - 1;
        buffer.Int(node, 8);
        buffer.Char(last ? '\n' : ',');
        // Twenty nodes take two lines: the id and 15 nodes, then the last five.
        if (count == 20 && k == 14) buffer.Char('\n');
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
    // type their section recorded. A linear name on an element made quadratic becomes the plain
    // quadratic name.
    Dict<int, String> typeName;
    // The elements of one block of the deck read share their type's text: a run of them with
    // the same type, node count and text would enter the same name again.
    struct Seen {
        int type = -1;
        int nodeCount = -1;
        const char* text = nullptr;
    } last;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const int type = static_cast<int>(elem.type);
        const char* text = nullptr;
        if (elem.values.FindString(kNativeElementTypeValue, text)) {
            if (type == last.type && elem.nodes.Count() == last.nodeCount && text == last.text) continue;
            last = {type, elem.nodes.Count(), text};
        } else {
            last = Seen{};
        }
        String native = NativeType(elem, kNativeElementTypeValue);
        if (!native.IsEmpty()) {
            if (Types::ShapeIndex(elem.type) >= 0) {
                const Types::Written& written = Types::kWritten[type];
                if (written.corners != type && StartsWithUpper(native, Types::kWritten[written.corners].name))
                    native = written.name;
            }
            // A quadratic wedge's name on a 20-node brick: the wedge written as a collapsed brick.
            if (type == FemModel::kBrick20 && StartsWithUpper(native, Types::kWritten[FemModel::kWedge15].name) &&
                elem.nodes.Count() == 20)
                native = Types::kWritten[FemModel::kBrick20].name;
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
    if (coupled)
        for (const int type : {FemModel::kBrick20, FemModel::kWedge15, FemModel::kPyramid13})
            typeName.Insert(type, Types::kCoupledBrick20);
    // The name a solid type is written under. Pyramids are written only as collapsed bricks,
    // under a brick type: the one they were read with when that is a brick, else the model's
    // brick type.
    auto nameOf = [&typeName](FemModel::ElemType type) {
        const Types::Written& written = Types::kWritten[type];
        const String* name = typeName.Lookup(type);
        if (written.namedAs != type && !(name != nullptr && StartsWithUpper(*name, written.name)))
            name = typeName.Lookup(written.namedAs);
        return name != nullptr ? *name : String(written.name);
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

    WritePointMassElements(offset);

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
    // A solid type under its own name, or under its corners' name with their nodes alone when
    // the model is written linear.
    auto solid = [&](FemModel::ElemType type, int templateChoice) {
        const FemModel::ElemType as = linear ? Types::kWritten[type].corners : type;
        return Block{nameOf(as), Types::kWritten[type].map.data(), Types::kWritten[as].nodeCount, type, templateChoice};
    };
    // Crack-front template elements are written under the plain quadratic name.
    auto templateBlock = [&](FemModel::ElemType type) {
        const Types::Written& written = Types::kWritten[type];
        const String name = coupled ? Types::kCoupledBrick20 : written.name;
        return Block{name, written.map.data(), written.nodeCount, type, 2};
    };
    // 20-node bricks apart from and in the crack-front templates.
    blocks.Append(solid(FemModel::kBrick20, 1));
    blocks.Append(linear ? solid(FemModel::kBrick20, 2) : templateBlock(FemModel::kBrick20));
    blocks.Append(solid(FemModel::kBrick8, 0));
    blocks.Append(solid(FemModel::kPyramid13, 0));
    blocks.Append(solid(FemModel::kPyramid5, 0));
    blocks.Append(solid(FemModel::kWedge15, 1));
    blocks.Append(templateBlock(FemModel::kWedge15));
    blocks.Append(solid(FemModel::kWedge6, 0));
    blocks.Append(solid(FemModel::kTet10, 0));
    blocks.Append(solid(FemModel::kTet4, 0));
    // Quadratic wedges under the coupled brick's name are written as collapsed bricks.
    for (Block& block : blocks) {
        if (block.type != FemModel::kWedge15 || block.count != 15 || !(block.name == Types::kCoupledBrick20)) continue;
        block.map = Types::kWedgeAsBrick20;
        block.count = 20;
    }
    if (outputMode == kAbaqusOutSurfaceMesh)
        blocks.Append({String("S3"), nullptr, 3, FemModel::kTriangle3, 0, FemModel::kSurfTriangle3});
    // Each block walks the elements in id order: they are looked up once for all the blocks.
    // Their types side by side, so that each block's walk reads no element.
    std::vector<const FemModel::Elem*> ordered;
    std::vector<int> types;
    ordered.reserve(static_cast<size_t>(ids.Count()));
    types.reserve(static_cast<size_t>(ids.Count()));
    for (int id : ids) {
        ordered.push_back(model.elems.Lookup(id));
        types.push_back(static_cast<int>(ordered.back()->type));
    }
    std::vector<int> inBlock;  // indices into ids
    for (const Block& block : blocks) {
        inBlock.clear();
        for (int i = 0; i < ids.Count(); ++i) {
            const int id = ids[i];
            const int type = types[static_cast<size_t>(i)];
            if (type != block.type && type != block.otherType) continue;
            if (block.templateChoice == 1 && isTemplate(id)) continue;
            if (block.templateChoice == 2 && !isTemplate(id)) continue;
            inBlock.push_back(i);
        }
        if (inBlock.empty()) continue;
        out << "*Element, type=" << block.name.CStr() << ", Elset=all_elements\n";
        DeckRecords::WriteRecordsInOrder(out, inBlock.size(), [&](std::size_t k, DeckRecords::RecordBuffer& buffer) {
            const int i = inBlock[k];
            ElementRecord(buffer, ids[i], ordered[static_cast<size_t>(i)]->nodes, block.map, block.count);
        });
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
    WriteIdList(out, ids);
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
        // The *Element lines already put every solid element in all_elements: written again,
        // the analysis code would hold them twice and apply a load on the set twice.
        const bool byElementLines = lower == "all_elements";
        for (walk.First(); walk.More(); walk.Next()) {
            int id = walk.Current();
            if (!seen.Insert(id, 0)) continue;
            if (byElementLines && model.elems.Lookup(id) != nullptr) continue;
            if (const int* mass = massIds.Lookup(id)) id = *mass;
            if (const int* other = otherIds.Lookup(id)) id = *other;
            ids.Append(id);
        }
        if (ids.Count() == 0) continue;
        WriteElset(set.name, ids);
    }
    WriteElsetMembers();
}
