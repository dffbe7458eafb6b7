#include "coupling/cracked_model.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "coupling/fem_model_adapters.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "msh3d/region/front_desc.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"
#include "records/fronts/crack_front_ids.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using Info = Msh3D::CrackRegion3D::FrontTemplateInfo;

namespace {

// One template segment of `layers` layers: corner sections of `corner` nodes and mid-side
// sections of `mid` nodes alternate, node ids counting from `first`.
Info Segments(const List<int>& layers, int corner, int mid, int cornerOffset, int midOffset, int first = 1000)
{
    Info info;
    info.numRings = 2;
    info.numCirc = 9;
    info.numSectionNodes = corner;
    info.numLayerNodes = mid;
    info.sectionTipOffset = cornerOffset;
    info.layerTipOffset = midOffset;
    info.startElemId = 321;
    for (const int n : layers) {
        info.frontNodeCounts.Append(n);
        List<int> nodes;
        const int count = ((n + 1) / 2) * corner + (n / 2) * mid;
        for (int i = 0; i < count; ++i) nodes.Append(first++);
        info.sectionNodes.Append(nodes);
    }
    return info;
}

std::vector<int> Vec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

std::vector<int> Ids(const FemModel& model, const char* name)
{
    List<int> ids;
    if (const FemModel::IdSet* set = model.FindNodeSet(name)) set->GetIds(ids, true);
    return Vec(ids);
}

// Node sets other than the whole-model set 0.
size_t NamedNodeSets(const FemModel& model)
{
    size_t named = 0;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) named += it.Key() != 0;
    return named;
}

int IntValue(const FemModel& model, const char* set, const char* name)
{
    return FemModel::GetIntValue(*model.FindNodeSet(set)->values, name);
}

}  // namespace

// Corner stride 25, mid stride 9, offsets 0, five layers: the front nodes sit at template
// indexes 0, 25, 34, 59, 68 (counted by hand); three corner and two mid sections, 93 nodes.
TEST(CrackedModel, CrackTemplateSetsByHand)
{
    const Info info = Segments({5}, 25, 9, 0, 0);
    ASSERT_EQ(info.sectionNodes[0].Count(), 93);
    FemModel model;
    WriteCrackTemplateSets(7, info, 0, model);
    EXPECT_EQ(Ids(model, "front_nodes_7"), (std::vector<int>{1000, 1025, 1034, 1059, 1068}));
    EXPECT_EQ(IntValue(model, "front_nodes_7", "closed"), 0);
    EXPECT_EQ(model.FindNodeSet("front_nodes_7")->values->Count(), 1);
    EXPECT_EQ(Ids(model, "front_temp_nodes_7"), Vec(info.sectionNodes[0]));
    const struct {
        const char* name;
        int value;
    } expected[] = {{"num_layers", 5}, {"num_rings", 2},     {"num_circ", 9},       {"linear", 0},
                    {"closed", 0},     {"symmetric", 0},     {"stride", 1},         {"crack", 1},
                    {"corner_stride", 25}, {"mid_stride", 9}, {"start_elem_id", 321}, {"tets", 0}};
    for (const auto& e : expected) EXPECT_EQ(IntValue(model, "front_temp_nodes_7", e.name), e.value) << e.name;
    const FemModel::ValueDict& values = *model.FindNodeSet("front_temp_nodes_7")->values;
    EXPECT_EQ(values.Count(), 12);
    EXPECT_FALSE(values.Contains("notch") || values.Contains("ring_starts"));

    // Offsets 2 (corner) and 1 (mid), strides 5 and 3, a closed front of three layers: indexes
    // 2, 5 + 1, 8 + 2; the first node is not repeated at the end.
    Info closed = Segments({3}, 5, 3, 2, 1, 1);
    closed.closed = true;
    closed.symmetric = true;
    WriteCrackTemplateSets(8, closed, 0, model);
    EXPECT_EQ(Ids(model, "front_nodes_8"), (std::vector<int>{3, 7, 11}));
    EXPECT_EQ(IntValue(model, "front_nodes_8", "closed"), 1);
    EXPECT_EQ(IntValue(model, "front_temp_nodes_8", "num_layers"), 3);
    EXPECT_EQ(IntValue(model, "front_temp_nodes_8", "closed"), 1);
    EXPECT_EQ(IntValue(model, "front_temp_nodes_8", "symmetric"), 1);

    // Sets are appended to; their value tables are replaced.
    WriteCrackTemplateSets(8, closed, 0, model);
    EXPECT_EQ(Ids(model, "front_nodes_8"), (std::vector<int>{3, 7, 11, 3, 7, 11}));
    EXPECT_EQ(model.FindNodeSet("front_temp_nodes_8")->values->Count(), 12);

    // One ring: nothing. A front node outside the template's nodes is refused.
    Info oneRing = info;
    oneRing.numRings = 1;
    FemModel empty;
    WriteCrackTemplateSets(9, oneRing, 0, empty);
    EXPECT_EQ(NamedNodeSets(empty), 0u);
    Info shortList = info;
    while (shortList.sectionNodes[0].Count() > 68) shortList.sectionNodes[0].Remove(shortList.sectionNodes[0].Count() - 1);
    EXPECT_THROW(WriteCrackTemplateSets(9, shortList, 0, empty), std::out_of_range);
    EXPECT_THROW(WriteCrackTemplateSets(9, info, 1, empty), std::out_of_range);
}

TEST(CrackedModel, NotchTemplateSets)
{
    Info info = Segments({3, 3}, 4, 2, 1, 0);
    info.tets = true;
    info.ringStarts = {0, 4, 12};
    FemModel model;
    WriteNotchTemplateSets(3, info, model);
    EXPECT_EQ(Ids(model, "front_nodes_3"), (std::vector<int>{1001, 1004, 1007}));
    EXPECT_EQ(IntValue(model, "front_temp_nodes_3", "notch"), 1);
    EXPECT_EQ(IntValue(model, "front_temp_nodes_3", "tets"), 1);
    const FemModel::ValueDict& values = *model.FindNodeSet("front_temp_nodes_3")->values;
    EXPECT_FALSE(values.Contains("crack"));
    EXPECT_EQ(Vec(static_cast<const FemModel::ValueIntList*>(values.Lookup("ring_starts")->get())->value),
              (std::vector<int>{0, 4, 12}));
    EXPECT_EQ(Ids(model, "front_temp_nodes_3"), Vec(info.sectionNodes[0]));  // first segment only
}

namespace {

// A meshed region filled by hand: nodes 1..20, a brick20 of region 2, a tet10 of region 1 and
// a wedge15 of region 5 (no section for it).
void FillOutput(Msh3D::CrackRegion3D& region, int brickRegion = 2, int tetRegion = 1)
{
    for (int i = 1; i <= 20; ++i) region.output.nodes.Insert(i, Vec3D(i, 2.0 * i, -i));
    auto add = [&region](int id, int rgn, int count) {
        Msh3D::CrackRegion3D::ElemNodeList e;
        e.region = rgn;
        for (int i = 1; i <= count; ++i) e.nodes.Append(i);
        region.elemNodeLists.Insert(id, e);
    };
    add(1, brickRegion, 20);
    add(2, tetRegion, 10);
    add(3, 5, 15);
}

// Sections 10 (mat 1, cs 0), 11 (mat 1, cs 0), 12 (mat 2, cs 0), one tet4 in each (ids 10, 11,
// 12): numbered, 10 and 11 share a region.
FemModel Source()
{
    FemModel m;
    const int mats[3] = {1, 1, 2};
    for (int i = 1; i <= 4; ++i) m.AddNode(i, Vec3D(i == 2, i == 3, i == 4), 0);
    for (int i = 0; i < 3; ++i) {
        m.AddSection(10 + i)->material = mats[i];
        m.AddElem(10 + i, 10 + i, FemModel::kTet4, {1, 2, 3, 4});
    }
    return m;
}


}  // namespace

TEST(CrackedModel, MeshAndSections)
{
    // The regions the feed numbers from the source map back to sections of the same pair; the
    // shared pair to the one of 10 and 11 met first in the section table.
    const FemModel source = Source();
    Dict<int, int> fed;
    ElemRegions(source, true, fed);
    ASSERT_EQ(*fed.Lookup(10), *fed.Lookup(11));
    int firstShared = 0;
    for (auto it = source.sections.Begin(); it.Valid() && firstShared == 0; it.Next())
        if (it.Key() != 12) firstShared = it.Key();
    Msh3D::CrackRegion3D region;
    FillOutput(region, *fed.Lookup(12), *fed.Lookup(11));
    FemModel model;
    CrackFrontIds ids;
    FemModelFromCrackRegion(region, false, model, ids, source, true, -1, false);
    ASSERT_EQ(model.nodes.Count(), 20);
    EXPECT_EQ(model.FindNode(7)->position.y, 14.0);
    EXPECT_EQ(model.FindNode(7)->coordSys, 0);
    ASSERT_EQ(model.elems.Count(), 3);
    EXPECT_EQ(model.FindElem(1)->type, FemModel::kBrick20);
    EXPECT_EQ(model.FindElem(1)->section, 12);
    EXPECT_EQ(model.FindElem(2)->type, FemModel::kTet10);
    EXPECT_EQ(model.FindElem(2)->section, firstShared);
    EXPECT_EQ(model.FindElem(3)->type, FemModel::kWedge15);
    EXPECT_EQ(model.FindElem(3)->section, 1);   // region without a section
    EXPECT_EQ(model.FindElem(1)->nodes.Count(), 20);
    EXPECT_EQ(NamedNodeSets(model), 0u);

    Dict<int, int> plain;
    RegionSectionMap(source, false, plain);
    EXPECT_EQ(plain.Count(), 3);
    EXPECT_EQ(*plain.Lookup(11), 11);

    // An element of another node count has no type.
    Msh3D::CrackRegion3D linear;
    linear.output.nodes.Insert(1, Vec3D());
    Msh3D::CrackRegion3D::ElemNodeList e;
    e.nodes = {1, 1, 1, 1, 1, 1, 1, 1};
    linear.elemNodeLists.Insert(4, e);
    FemModel refused;
    EXPECT_THROW(FemModelFromCrackRegion(linear, false, refused, ids, source, false, -1, false),
                 std::invalid_argument);
}

// Fronts: old id 0 with one ring only, new id 1 without a template, new id 2 split in three.
TEST(CrackedModel, FrontIdsSplitsAndTerminations)
{
    Msh3D::CrackRegion3D region;
    FillOutput(region);
    const FemModel source = Source();
    CrackFrontIds ids;
    ids.oldIds = {0};
    ids.NewFrontId();
    ids.NewFrontId();
    ids.NewFrontId();
    ids.newIds = {1, 2};  // id 0 came from a file; the next free id is 3
    int lookups = 0;
    auto lookup = [&lookups](int front) {
        ++lookups;
        if (front == 0) {
            Info one = Segments({3}, 4, 2, 0, 0);
            one.numRings = 1;
            return one;
        }
        if (front == 2) return Segments({3, 5, 3}, 4, 2, 0, 0);
        return Info();
    };
    // Switch off: no lookup, no set, the record unchanged.
    FemModel off;
    FemModelFromCrackRegion(region, false, off, ids, source, false, -1, false, lookup);
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(ids.newIds.Count(), 2);

    FemModel model;
    FemModelFromCrackRegion(region, true, model, ids, source, false, -1, false, lookup);
    EXPECT_EQ(lookups, 3);
    EXPECT_EQ(Vec(ids.termIds), (std::vector<int>{1}));   // front 0 has a segment: not terminated
    EXPECT_EQ(Vec(ids.newIds), (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_NE(ids.splits.Lookup(2), nullptr);
    EXPECT_EQ(Vec(*ids.splits.Lookup(2)), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(NamedNodeSets(model), 6u);
    for (const char* parent : {"front_nodes_0", "front_nodes_1", "front_nodes_2", "front_temp_nodes_2"})
        EXPECT_FALSE(model.HasNodeSet(parent)) << parent;
    // Segment 1 (five layers) went to child 4: strides 4 and 2, offsets 0.
    const int first = 1000 + 2 * 4 + 1 * 2;
    EXPECT_EQ(Ids(model, "front_nodes_4"), (std::vector<int>{first, first + 4, first + 6, first + 10, first + 12}));
    EXPECT_EQ(IntValue(model, "front_temp_nodes_4", "num_layers"), 5);
    EXPECT_EQ(IntValue(model, "front_temp_nodes_3", "num_layers"), 3);
    EXPECT_EQ(IntValue(model, "front_temp_nodes_5", "num_layers"), 3);

    // A notch writes the first front id's sets only.
    CrackFrontIds notchIds;
    notchIds.oldIds = {2, 1};
    FemModel notched;
    FemModelFromCrackRegion(region, true, notched, notchIds, source, false, -1, true, lookup);
    EXPECT_EQ(NamedNodeSets(notched), 2u);
    EXPECT_EQ(IntValue(notched, "front_temp_nodes_2", "notch"), 1);
    EXPECT_TRUE(notchIds.termIds.Count() == 0);
}

namespace {

// Id -> paired value of a set, as a sorted map.
std::map<int, int> Pairs(const FemModel::IdSet* set)
{
    std::map<int, int> out;
    if (set == nullptr) return out;
    Dict<int, int> pairs;
    set->FillIdMap(pairs, true);
    for (auto it = pairs.Begin(); it.Valid(); it.Next()) out[it.Key()] = it.Value();
    return out;
}

const FemModel::IdSet* SurfSet(const FemModel& model, const char* name)
{
    const int* id = model.surfSetNames.Lookup(name);
    return id != nullptr ? model.surfSets.Lookup(*id) : nullptr;
}

std::set<int> Members(const FemModel::IdSet* set)
{
    std::set<int> out;
    if (set == nullptr) return out;
    List<int> ids;
    set->GetIds(ids, true);
    out.insert(ids.begin(), ids.end());
    return out;
}

}  // namespace

// The region's crack data, laid out by hand: main-side nodes 1-3 across from 11-13, a node 4
// where three crack faces meet (ring 4 -> 14 -> 15 -> 4), front node 5 its own twin, one crack
// face pair, an open front 4 and a closed front 6, and a notch surface of two nodes and a face.
TEST(CrackedModel, CrackDataSets)
{
    Msh3D::CrackRegion3D region;
    FillOutput(region);
    Msh3D::OutputMesh& out = region.output;
    for (const auto& [a, b] : {std::pair{1, 11}, {2, 12}, {3, 13}}) {
        out.twins.Insert(a, KTools::UPair<int>{b, -1});
        out.twins.Insert(b, KTools::UPair<int>{a, -1});
    }
    out.twins.Insert(4, KTools::UPair<int>{14, 15});
    out.twins.Insert(14, KTools::UPair<int>{4, 15});
    out.twins.Insert(15, KTools::UPair<int>{4, 14});
    out.twins.Insert(5, KTools::UPair<int>{5, -1});
    for (const int n : {1, 2, 3, 4}) out.upperFaceNodes.Insert(n, 0);
    for (const int n : {11, 12, 13, 14}) out.lowerFaceNodes.Insert(n, 0);
    region.crackFacePairs.Insert(10, 21);
    out.frontLines = {{5, 6, 7}, {8, 9, 10}};
    out.frontLineIds = {4, 6};
    out.frontLineClosed = {false, true};
    region.notchFaceNodes.Insert(16, 0);
    region.notchFaceNodes.Insert(17, 0);
    region.notchFaces.Insert(30, 0);

    // Front 4 also has a template of one segment; the crack data's front set replaces the
    // template's, the template node set stays.
    CrackFrontIds ids;
    ids.oldIds = {4};
    const Info tmpl = Segments({3}, 4, 2, 0, 0);
    FemModel model;
    FemModelFromCrackRegion(region, true, model, ids, Source(), false, -1, false,
                            [&tmpl](int front) { return front == 4 ? tmpl : Info(); });

    EXPECT_EQ(Pairs(model.FindNodeSet("all_crack_node_pairs")),
              (std::map<int, int>{{1, 11}, {2, 12}, {3, 13}, {4, 14}, {14, 15}, {15, 4}}));
    EXPECT_EQ(Members(model.FindNodeSet("all_main_side_nodes")), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(Members(model.FindNodeSet("all_mate_side_nodes")), (std::set<int>{11, 12, 13, 14}));
    EXPECT_EQ(Members(model.FindNodeSet("all_void_nodes")), (std::set<int>{16, 17}));
    EXPECT_EQ(Pairs(SurfSet(model, "all_crack_faces")), (std::map<int, int>{{10, 21}}));
    EXPECT_EQ(Members(SurfSet(model, "all_void_faces")), (std::set<int>{30}));
    EXPECT_EQ(Ids(model, "front_nodes_4"), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(IntValue(model, "front_nodes_4", "closed"), 0);
    EXPECT_EQ(model.FindNodeSet("front_nodes_4")->values->Count(), 1);
    EXPECT_EQ(Ids(model, "front_nodes_6"), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(IntValue(model, "front_nodes_6", "closed"), 1);
    EXPECT_EQ(Ids(model, "front_temp_nodes_4"), Vec(tmpl.sectionNodes[0]));
    EXPECT_EQ(Members(model.FindNodeSet("all_front_nodes")), (std::set<int>{5, 6, 7, 8, 9, 10}));

    // A region without crack data (an uncracked remesh) writes no set at all.
    Msh3D::CrackRegion3D plain;
    FillOutput(plain);
    FemModel bare;
    CrackFrontIds none;
    FemModelFromCrackRegion(plain, false, bare, none, Source(), false, -1, false);
    EXPECT_EQ(NamedNodeSets(bare), 0u);
    EXPECT_EQ(bare.surfSets.Count(), 0);
}

// Front ids that do not start at 0: old id 0 came from a file and the hand-over drew 7 for the
// flaw's only front (index 0). The region keys its template and front line by that index; the
// assembly must write them under id 7 and terminate the old id, not take front 0's template
// for id 0.
TEST(CrackedModel, FrontIdsMapToTheRegionsFrontIndexes)
{
    CrackFrontIds ids;
    ids.oldIds = {0};
    ids.nextId = 7;
    EXPECT_EQ(ids.NewFrontId(), 7);
    ids.NewFrontId();  // 8: a second front of the flaw, index 1
    const Dict<int, int> index = FrontIndexOfId(ids);
    EXPECT_EQ(index.Count(), 2);
    EXPECT_EQ(*index.Lookup(7), 0);
    EXPECT_EQ(*index.Lookup(8), 1);
    EXPECT_FALSE(index.Contains(0));

    TemplateParams p;
    p.radii.Clear();
    p.radii.Append(0.5);
    p.num_rings = 2;
    p.num_circ = 8;
    p.constrained_front = true;
    Msh3D::SolidModel solid;
    Msh3D::FrontDesc front(0.5, false);
    front.AddSegment(Msh3D::FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 2.0), Vec3D(1, 0, 0), 0));
    front.Finish();
    Msh3D::CrackRegion3D region;
    region.templates.push_back(std::make_unique<Msh3D::Template3D>(0, &front, p, false, false, &solid));
    region.templates.back()->Build(nullptr, nullptr);
    region.output.frontLines = {{5, 6, 7}, {8, 9}};
    region.output.frontLineIds = {0, 1};
    region.output.frontLineClosed = {false, false};

    FemModel model;
    FemModelFromCrackRegion(region, true, model, ids, Source(), false, -1, false);
    EXPECT_TRUE(model.HasNodeSet("front_temp_nodes_7"));
    EXPECT_EQ(IntValue(model, "front_temp_nodes_7", "num_rings"), 2);
    EXPECT_EQ(Ids(model, "front_nodes_7"), (std::vector<int>{5, 6, 7}));  // the crack data's line
    EXPECT_EQ(Ids(model, "front_nodes_8"), (std::vector<int>{8, 9}));
    for (const char* name : {"front_nodes_0", "front_temp_nodes_0", "front_nodes_1", "front_temp_nodes_8"})
        EXPECT_FALSE(model.HasNodeSet(name)) << name;
    EXPECT_EQ(Vec(ids.termIds), (std::vector<int>{0, 8}));  // the old id and the front without a template
}
