// The point groups and the result table of the location mapping, and the driver's entry.
#include "coupling/map_bc/map_bc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::FemModelTools;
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
    EXPECT_EQ(groups.Count(), 2);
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
    ASSERT_EQ(groups->Count(), 2);
    const int origin = groups->FindNearest({0.1, 0, 0}, 0.25);
    ASSERT_GE(origin, 0);
    EXPECT_EQ((*groups)[origin].Count(), 2);
    EXPECT_EQ(groups->FindNearest({0.25, 0.25, 0}, 0.25), -1);
    EXPECT_EQ(groups->FindNearest({0.75, 0, 0}, 0.25), -1);   // exactly at the radius
    EXPECT_NE(groups->FindNearest({0.7499, 0, 0}, 0.25), -1);

    MapBc::UseMap twice;
    twice.Insert(point(4, {1, 1, 1}), {});
    const auto one = MapBc::GroupPointUses(twice, 0.25);
    ASSERT_EQ(one->Count(), 1);
    EXPECT_EQ((*one)[0].Count(), 1);
}

// The grouping as it was before the group tree rebuilt in proportion to its size and the groups
// were held flat by address: a tree rebuilt every 2000 insertions and one list of copied uses
// per group, kept here as the oracle of the one the mapper uses now.
struct FrozenGroups {
    double radius;
    std::unique_ptr<KTools::PointSearchTree> tree;
    List<List<NodeUse>> groups;

    int FindNearest(const Vec3D& point, double r) const
    {
        if (!tree) return -1;
        const List<int> ids = tree->FindInBox(point - Vec3D(r, r, r), point + Vec3D(r, r, r));
        int best = -1;
        double bestDistance = 0.0;
        for (const int id : ids) {
            const double d = (groups[id][0].point - point).Length();
            if (best < 0 || d < bestDistance) {
                best = id;
                bestDistance = d;
            }
        }
        return best >= 0 && bestDistance < r ? best : -1;
    }
    void Group(const MapBc::UseMap& uses)
    {
        for (auto it = uses.Begin(); it.Valid(); it.Next()) {
            const NodeUse& use = it.Key();
            int g = FindNearest(use.point, radius);
            if (g < 0) {
                if (tree) {
                    tree->Insert(use.point, groups.Count());
                } else {
                    List<KTools::Pair<Vec3D, int>> first;
                    first.Append(KTools::Pair<Vec3D, int>{use.point, 0});
                    tree = std::make_unique<KTools::PointSearchTree>(first);
                }
                groups.AppendDefault();
                groups[-1].Append(use);
                continue;
            }
            bool held = false;
            for (const NodeUse& other : groups[g]) held = held || other == use;
            if (!held) groups[g].Append(use);
        }
    }
};

// Thousands of groups (several rebuilds of either tree), uses of several nodes and kinds at
// each of a jittered lattice's points: the same groups, members and nearest groups as the
// frozen grouping, at the grouping radius and at the wider radii of the exterior-node match.
TEST(PointGroups, SameGroupsAndNearestAsTheFrozenGrouping)
{
    unsigned state = 12345u;
    const auto jitter = [&state] {
        state = state * 1103515245u + 12345u;
        return double((state >> 8) % 1000) / 1000.0 * 0.02;
    };
    MapBc::UseMap uses;
    List<Vec3D> points;
    int node = 1;
    for (int k = 0; k < 18; ++k)
        for (int j = 0; j < 18; ++j)
            for (int i = 0; i < 18; ++i) {
                const Vec3D p(0.1 * i + jitter(), 0.1 * j + jitter(), 0.1 * k + jitter());
                points.Append(p);
                // Two nodes at the point (a duplicated node), one of them with two face uses and an
                // edge use, the other a point use; a third node just off the point.
                uses.Insert(NodeUse(node, p, {}, NodeUse::Unset(), NodeUse::kPoint, 0), {});
                uses.Insert(NodeUse(node + 1, p, {0, 0, 1}, NodeUse::Unset(), NodeUse::kFace, 0), {});
                uses.Insert(NodeUse(node + 1, p, {1, 0, 0}, NodeUse::Unset(), NodeUse::kFace, 0), {});
                uses.Insert(NodeUse(node + 1, p, {0, 1, 0}, {0, -1, 0}, NodeUse::kEdge, 0), {});
                uses.Insert(NodeUse(node + 2, p + Vec3D(0.004, 0, 0), {}, NodeUse::Unset(), NodeUse::kPoint, 0), {});
                node += 3;
            }
    const double radius = 0.01;
    FrozenGroups frozen{radius, nullptr, {}};
    frozen.Group(uses);
    const auto groups = MapBc::GroupPointUses(uses, radius);
    ASSERT_GT(frozen.groups.Count(), 4000);
    ASSERT_EQ(groups->Count(), frozen.groups.Count());
    for (int g = 0; g < frozen.groups.Count(); ++g) {
        ASSERT_EQ((*groups)[g].Count(), frozen.groups[g].Count()) << "group " << g;
        int u = 0;
        for (const NodeUse& use : (*groups)[g]) {
            EXPECT_EQ(use.node, frozen.groups[g][u].node);
            EXPECT_EQ(use.kind, frozen.groups[g][u].kind);
            EXPECT_EQ(use.dir1.x, frozen.groups[g][u].dir1.x);
            ++u;
        }
    }
    for (const double r : {radius, 0.03, 0.05, 0.12}) {
        for (int k = 0; k < points.Count(); k += 7) {
            const Vec3D q = points[k] + Vec3D(0.006, -0.011, 0.017);
            EXPECT_EQ(groups->FindNearest(q, r), frozen.FindNearest(q, r)) << "point " << k << " radius " << r;
        }
    }
}

// The face tree as it was built before it took only the faces' points: every face's full record
// cached first, the boxes from the cached points. Kept as the oracle of the tree built now.
std::unique_ptr<KTools::RangeSearchTree> FrozenFaceTree(FemModel& model, const MapBc::FaceUses& faceUses,
                                                        KTools::Dict<int, FemModelTools::FaceInfo>& cache)
{
    FemModelTools tools(&model);
    List<KTools::RangeSearchTree::AABB> boxes;
    for (auto it = faceUses.Begin(); it.Valid(); it.Next()) {
        if (!cache.Contains(it.Key())) cache.Insert(it.Key(), tools.GetFaceInfo(it.Key()));
        const FemModelTools::FaceInfo& info = *cache.Lookup(it.Key());
        if (info.coords.Count() == 0) continue;
        Vec3D lo = info.coords[0], hi = info.coords[0];
        for (const Vec3D& p : info.coords) {
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        const double m = 0.25 * (hi - lo).Length();
        boxes.Append({lo.x - m, lo.y - m, lo.z - m, hi.x + m, hi.y + m, hi.z + m, it.Key()});
    }
    auto tree = std::make_unique<KTools::RangeSearchTree>();
    tree->Build(boxes.Count(), boxes.begin());
    return tree;
}

// Every face of a brick block and a tetrahedron block (interior ones too, as a set of every node
// gives them): the same faces in the same order as the frozen tree for boxes all over the blocks,
// and no face record is computed until a search reaches the face.
TEST(FaceTree, SameFacesAsTheFrozenTreeAndRecordsOnlyAsSearched)
{
    for (const FemModel::ElemType type : {FemModel::kBrick20, FemModel::kTet10}) {
        FemModel model;
        KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {1, 1, 1}, 3, 3, 3, type);
        FemModel::IdSet* all = model.GetOrAddNodeSet("all");
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) all->AddId(it.Key());
        MapBc mapper(&model, &model);
        MapBc::FaceUses faceUses;
        const KTools::Dict<int, int> faces = model.FindFacesOfNodeSet(*all);
        for (auto it = faces.Begin(); it.Valid(); it.Next()) faceUses.Insert(it.Key(), MapBc::SetRefList());
        const auto tree = mapper.BuildFaceTree(faceUses);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(mapper.oldFaceCache.Count(), 0);
        KTools::Dict<int, FemModelTools::FaceInfo> frozenCache;
        const auto frozen = FrozenFaceTree(model, faceUses, frozenCache);
        int found = 0;
        for (int k = 0; k <= 12; ++k)
            for (int j = 0; j <= 12; ++j)
                for (int i = 0; i <= 12; ++i) {
                    const Vec3D x(i / 12.0, j / 12.0 + 0.01, k / 12.0 - 0.02);
                    const KTools::RangeSearchTree::AABB q{x.x - 0.04, x.y - 0.04, x.z - 0.04,
                                                         x.x + 0.04, x.y + 0.04, x.z + 0.04, 0};
                    const List<int> now = tree->FindOverlapping(q);
                    const List<int> then = frozen->FindOverlapping(q);
                    ASSERT_EQ(now.Count(), then.Count()) << i << " " << j << " " << k;
                    for (int n = 0; n < now.Count(); ++n) EXPECT_EQ(now[n], then[n]);
                    found += now.Count();
                }
        EXPECT_GT(found, 0);
        // A search caches the records of the faces its box reaches, and no others.
        const Vec3D x(0.5, 0.5, 1.0);
        const List<int> reached = tree->FindOverlapping({0.49, 0.49, 0.99, 0.51, 0.51, 1.01, 0});
        const List<MapBc::SurfRef> near = MapBc::FindNearFaces(x, *tree, 0.01, mapper.oldTools, mapper.oldFaceCache);
        EXPECT_GT(near.Count(), 0);
        EXPECT_EQ(mapper.oldFaceCache.Count(), reached.Count());
        for (const int f : reached) EXPECT_TRUE(mapper.oldFaceCache.Contains(f));
    }
}

// A face recorded through a node set and then through a surface set is measured once, at its
// first recording; the surface's uses still carry the normal of the face plane (the top z = 1).
TEST(FaceRecording, AFaceOfANodeSetAndASurfaceIsMeasuredOnceAndKeepsItsNormals)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick20);
    FemModel::IdSet* topNodes = model.GetOrAddNodeSet("top_nodes");
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z > 1.0 - 1e-12) topNodes->AddId(it.Key());
    const KTools::Dict<int, int> topFaces = model.FindFacesOfNodeSet(*topNodes);
    ASSERT_EQ(topFaces.Count(), 4);
    FemModel::IdSet* top = model.NewSurfSet("top");
    for (auto it = topFaces.Begin(); it.Valid(); it.Next()) top->AddId(it.Key());
    MapBc mapper(&model, &model);
    MapBc::FaceUses faceUses;
    double size1 = DBL_MAX, size2 = DBL_MAX;
    mapper.RecordFaceUses(faceUses, topFaces, 1, 0, nullptr, *topNodes, size2);
    EXPECT_DOUBLE_EQ(size2, 0.25);   // half a cell side: the mid-side nodes halve the edges
    size2 = DBL_MAX;
    mapper.RecordFaceUses(faceUses, topFaces, 2, 1, nullptr, *top, size2);
    EXPECT_EQ(size2, DBL_MAX);
    for (auto it = faceUses.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value().Count(), 2);
    MapBc::UseSet uses;
    List<KTools::Dict<int, double>> tables;
    KTools::Dict<int, List<int>> nodeFaces;
    mapper.SurfaceUses(*top, uses, tables, size1, nodeFaces);
    EXPECT_EQ(size1, DBL_MAX);
    EXPECT_EQ(uses.Count(), topNodes->Count());
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Key().kind, NodeUse::kFace);
        EXPECT_NEAR(std::abs(it.Key().dir1.z), 1.0, 1e-12);
    }
    for (auto it = topFaces.Begin(); it.Valid(); it.Next()) EXPECT_TRUE(mapper.faceNormalCache.Contains(it.Key()));
}

MapBc::SetRef Ref(int target, int kind, List<double> values, List<int> faces)
{
    return MapBc::SetRef::Make(target, kind, nullptr, std::vector<double>(values.begin(), values.end()),
                               std::vector<int>(faces.begin(), faces.end()));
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
    // values and the old node of the first record stay.
    const NodeUse point(8, {}, {}, NodeUse::Unset(), NodeUse::kPoint, 0);
    MapBc::RecordPointMatch(table, point, Ref(4, MapBc::kRefNodeSet, {1.5}, {601}), 80);
    MapBc::RecordPointMatch(table, point, Ref(4, MapBc::kRefNodeSet, {9.0}, {601, 602}), 81);
    const MapBc::MatchedUses* nodeUses = table.Lookup({4, MapBc::kRefNodeSet});
    ASSERT_NE(nodeUses, nullptr) << "a node set and a surface set of one id are apart";
    EXPECT_EQ(table.Count(), 2);
    auto it = nodeUses->Begin();
    ASSERT_TRUE(it.Valid());
    EXPECT_EQ(it.Key().values[0], 1.5);
    EXPECT_EQ(it.Key().oldNode, 80);
    EXPECT_EQ(it.Value().Count(), 3);
    EXPECT_EQ(uses->Begin().Key().oldNode, -1) << "a face match names no old node";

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

// A set of every node of a 4 x 4 x 4 block of unit twenty-node bricks, carried onto a copy of the
// block: the eight inner bricks lie a whole cell from the surface, beyond any reach of its
// nodes, and give no uses (the middle node none at all), while every face is still measured
// (the mid-side nodes halve the unit edges). The transfer itself matches no place of such a set:
// the carried set holds every node of the copy, the inner ones too.
TEST(NodeSetUses, ASetOfEveryNodeTakesUsesNearTheNewExteriorAlone)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {4, 4, 4}, 4, 4, 4, FemModel::kBrick20);
    FemModel copy(model);   // the new model, without the set
    FemModel::IdSet* all = model.GetOrAddNodeSet("all");
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) all->AddId(it.Key());
    const auto depth = [](const Vec3D& p) {
        return std::min({p.x, p.y, p.z, 4.0 - p.x, 4.0 - p.y, 4.0 - p.z});
    };
    {
        MapBc mapper(&model, &copy);
        MapBc::UseSet uses;
        KTools::Dict<int, int> faces;
        KTools::Set<FemModelTools::EdgeId> edges;
        double size1 = DBL_MAX, spacing = DBL_MAX;
        int farFaces = 0;
        mapper.NodeSetUses(uses, *all, faces, edges, size1, &spacing, &farFaces);
        EXPECT_DOUBLE_EQ(size1, 0.5);
        EXPECT_DOUBLE_EQ(spacing, 0.5);
        EXPECT_EQ(farFaces, 8 * 6);
        EXPECT_EQ(faces.Count(), (64 - 8) * 6);
        std::vector<int> surfaceUses;
        for (auto it = uses.Begin(); it.Valid(); it.Next()) {
            EXPECT_EQ(it.Key().kind, NodeUse::kFace);
            EXPECT_LT(depth(it.Key().point), 1.5) << it.Key().node;
            if (depth(it.Key().point) == 0.0) surfaceUses.push_back(it.Key().node);
        }
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            if (depth(it.Value().position) != 0.0) continue;
            EXPECT_NE(std::find(surfaceUses.begin(), surfaceUses.end(), it.Key()), surfaceUses.end()) << it.Key();
        }
    }
    MapBc mapper(&model, &copy);
    mapper.TransferDefinitions();
    mapper.MapBoundarySets(KTools::Dict<int, int>(), Vec3D());
    const FemModel::IdSet* carried = copy.FindNodeSet("all");
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(mapper.nodeSetRegistry.Contains("all"));
    int inner = 0;
    for (auto it = copy.nodes.Begin(); it.Valid(); it.Next()) {
        inner += depth(it.Value().position) > 0.0 ? 1 : 0;
        EXPECT_TRUE(carried->Contains(it.Key())) << it.Key();
    }
    EXPECT_GT(inner, 0);
    EXPECT_EQ(carried->Count(), copy.nodes.Count());
}

}  // namespace
