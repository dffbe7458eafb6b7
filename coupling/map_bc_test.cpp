// The point groups and the result table of the location mapping, and the driver's entry.
#include "coupling/map_bc.hpp"

#include <gtest/gtest.h>

#include "testsupport/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::MapBc;
using KTools::NodeUse;
using KTools::Vec3D;

TEST(PointGroups, GroupsAreNumberedInOrderAndFoundByPosition)
{
    MapBc::PointGroups groups(0.1);
    EXPECT_EQ(groups.AddGroup({0, 0, 0}), 0);
    ASSERT_NE(groups.tree, nullptr);
    EXPECT_EQ(groups.AddGroup({1, 0, 0}), 1);
    EXPECT_EQ(groups.groups.Count(), 2);
    const List<int> near = groups.tree->FindInBox({0.9, -0.1, -0.1}, {1.1, 0.1, 0.1});
    ASSERT_EQ(near.Count(), 1);
    EXPECT_EQ(near[0], 1);
}

// Uses of different nodes at one place share a group, equal uses are kept once, and a group
// exactly at the radius is not near enough.
TEST(PointGroups, GroupingAndTheStrictRadius)
{
    MapBc::UseMap uses;
    const auto point = [](int node, const Vec3D& p) { return NodeUse(node, p, {}, NodeUse::Unset(), NodeUse::kPoint, 0); };
    uses.Insert(point(1, {0, 0, 0}), {});
    uses.Insert(point(2, {0, 0, 0}), {});
    uses.Insert(point(3, {0.5, 0, 0}), {});
    const auto groups = MapBc::GroupPointUses(uses, 0.25);
    ASSERT_EQ(groups->groups.Count(), 2);
    const int origin = groups->FindNearest({0.1, 0, 0}, 0.25);
    ASSERT_GE(origin, 0);
    EXPECT_EQ(groups->groups[origin].Count(), 2);
    EXPECT_EQ(groups->FindNearest({0.25, 0.25, 0}, 0.25), -1);
    EXPECT_EQ(groups->FindNearest({0.75, 0, 0}, 0.25), -1);   // exactly at the radius
    EXPECT_NE(groups->FindNearest({0.7499, 0, 0}, 0.25), -1);

    MapBc::UseMap twice;
    twice.Insert(point(4, {1, 1, 1}), {});
    const auto one = MapBc::GroupPointUses(twice, 0.25);
    ASSERT_EQ(one->groups.Count(), 1);
    EXPECT_EQ(one->groups[0].Count(), 1);
}

MapBc::SetRef Ref(int target, int kind, List<double> values, List<int> faces)
{
    MapBc::SetRef ref;
    ref.target = target;
    ref.targetKind = kind;
    ref.values = values;
    ref.faces = faces;
    return ref;
}

TEST(ResultTable, RecordingMatches)
{
    MapBc::ResultTable table;
    const NodeUse face(7, {1, 2, 3}, {0, 0, 1}, NodeUse::Unset(), NodeUse::kFace, 0);
    // One face use of one target through two old faces: one entry holding both codes.
    MapBc::RecordFaceMatch(table, face, Ref(4, MapBc::kRefSurfSet, {}, {}), 501);
    MapBc::RecordFaceMatch(table, face, Ref(4, MapBc::kRefSurfSet, {}, {}), 502);
    const MapBc::MatchedUses* uses = table.Lookup({4, MapBc::kRefSurfSet});
    ASSERT_NE(uses, nullptr);
    ASSERT_EQ(uses->Count(), 1);
    const List<int>& codes = *uses->Lookup({face, {}});
    ASSERT_EQ(codes.Count(), 2);
    EXPECT_EQ(codes[0], 501);
    EXPECT_EQ(codes[1], 502);

    // A point match of an equal use appends the reference's codes, a code may come twice; the
    // values of the first record stay.
    const NodeUse point(8, {}, {}, NodeUse::Unset(), NodeUse::kPoint, 0);
    MapBc::RecordPointMatch(table, point, Ref(4, MapBc::kRefNodeSet, {1.5}, {601}));
    MapBc::RecordPointMatch(table, point, Ref(4, MapBc::kRefNodeSet, {9.0}, {601, 602}));
    const MapBc::MatchedUses* nodeUses = table.Lookup({4, MapBc::kRefNodeSet});
    ASSERT_NE(nodeUses, nullptr) << "a node set and a surface set of one id are apart";
    EXPECT_EQ(table.Count(), 2);
    auto it = nodeUses->Begin();
    ASSERT_TRUE(it.Valid());
    EXPECT_EQ(it.Key().values[0], 1.5);
    EXPECT_EQ(it.Value().Count(), 3);

    // Edge-phase uses carry no direction and never compare equal: every record adds one.
    const NodeUse edge(9, {}, Vec3D(), NodeUse::Unset(), NodeUse::kEdge, 0);
    MapBc::RecordEdgeMatch(table, edge, Ref(5, MapBc::kRefEdgeNodeSet, {}, {}));
    MapBc::RecordEdgeMatch(table, edge, Ref(5, MapBc::kRefEdgeNodeSet, {}, {}));
    EXPECT_EQ(table.Lookup({5, MapBc::kRefEdgeNodeSet})->Count(), 2);
}

// With nothing registered for location mapping the driver leaves the new model as the transfer
// made it.
TEST(MapBoundarySets, NothingRegisteredChangesNothing)
{
    FemModel oldModel;
    KelTest::BlockMesher(oldModel).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    FemModel newModel;
    KelTest::BlockMesher(newModel).AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick8);
    newModel.GetOrAddNodeSet("kept")->AddId(3);
    MapBc mapper(&oldModel, &newModel);
    mapper.TransferDefinitions();
    mapper.MapBoundarySets(KTools::Dict<int, int>(), Vec3D());
    EXPECT_EQ(newModel.FindNodeSet("kept")->Count(), 1);
    EXPECT_EQ(mapper.nodeSpacing.Count(), 0);
}

}  // namespace
