#include "flaws/recon/topo_recon_3d.hpp"

#include "flaws/recon/mesh_boundary_3d.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using KTools::List;

std::set<int> Members(const TopoRecon3D::Group& g)
{
    std::set<int> ids;
    for (auto it = g.Begin(); it.Valid(); it.Next()) ids.insert(it.Key());
    return ids;
}

// Every facet's near side within its group, by group.
std::vector<std::set<int>> NearSides(TopoRecon3D& topo)
{
    std::vector<std::set<int>> result;
    for (const auto& g : topo.face_groups) {
        std::set<int> near;
        for (auto it = g->Begin(); it.Valid(); it.Next()) {
            int s0, s1;
            topo.FacetRegions(it.Key(), s0, s1);
            near.insert(it.Value() == 0 ? s0 : s1);
        }
        result.push_back(near);
    }
    return result;
}

TEST(TopoRecon3D, AddFaceFillsOneGroupAndTheRegionCount)
{
    TopoRecon3D topo(150.0, 0);
    EXPECT_NEAR(topo.cos_kink, std::cos(3.14159265359 - 150.0 * 3.14159265359 / 180.0), 0.0);
    topo.AddFace(1, List<int>{1, 2, 3}, 0, -1, false);
    topo.AddFace(2, List<int>{2, 4, 3}, -1, 0, false);
    EXPECT_EQ(topo.face_groups.Count(), 1);
    EXPECT_EQ(topo.region_groups.Count(), 0);  // side numbers 0 and -1 only
    topo.AddFace(3, List<int>{4, 5, 3}, 3, -1, true);
    EXPECT_EQ(topo.region_groups.Count(), 4);
    EXPECT_EQ(topo.face_groups[0]->Count(), 3);
    EXPECT_EQ(topo.retained_face_counter, 1);
    EXPECT_EQ(*topo.facet_retained_face.Lookup(3), 0);
    int s0, s1;
    topo.FacetRegions(2, s0, s1);
    EXPECT_EQ(s0, -1);
    EXPECT_EQ(s1, 0);
    ASSERT_NE(topo.FacetVertices(2), nullptr);
    EXPECT_EQ(topo.FacetVertices(9), nullptr);
}

TEST(TopoRecon3D, SideNumberPairsMakeTheGroups)
{
    // (1, -1) and (-1, 1): one group, the second flipped to the first's near side.
    TopoRecon3D same(150.0, 0);
    same.AddFace(1, List<int>{1, 2, 3}, 1, -1, false);
    same.AddFace(2, List<int>{2, 4, 3}, -1, 1, false);
    same.FindSameAdjacentFaceGroups();
    ASSERT_EQ(same.face_groups.Count(), 1);
    const int firstValue = *same.face_groups[0]->Lookup(same.face_groups[0]->Begin().Key());
    EXPECT_EQ(firstValue, 0);
    EXPECT_EQ(NearSides(same)[0], (std::set<int>{same.face_groups[0]->Begin().Key() == 1 ? 1 : -1}));

    // (1, -1), (2, -1), (1, 2): three groups.
    TopoRecon3D three(150.0, 0);
    three.AddFace(1, List<int>{1, 2, 3}, 1, -1, false);
    three.AddFace(2, List<int>{2, 4, 3}, 2, -1, false);
    three.AddFace(3, List<int>{4, 5, 3}, 1, 2, false);
    three.AddFace(4, List<int>{5, 6, 3}, 2, 1, false);
    three.FindSameAdjacentFaceGroups();
    ASSERT_EQ(three.face_groups.Count(), 3);
    std::set<std::set<int>> groups;
    for (const auto& g : three.face_groups) groups.insert(Members(*g));
    EXPECT_EQ(groups, (std::set<std::set<int>>{{1}, {2}, {3, 4}}));
    for (const std::set<int>& near : NearSides(three)) EXPECT_EQ(near.size(), 1u);
}

TEST(TopoRecon3D, RetainedFacesGetGroupsOfTheirOwn)
{
    // Two facets of one retained quadrilateral alone in their group: a repeat group.
    TopoRecon3D quad(150.0, 0);
    quad.AddFace(1, List<int>{1, 2, 3}, 0, -1, false);
    quad.AddFace(2, List<int>{1, 3, 4}, 0, -1, false);
    quad.AddRetainedQuad(List<int>{1, 2}, List<int>{1, 2, 3, 4});
    quad.FindSameAdjacentFaceGroups();
    quad.FindRetainedFaceGroups();
    ASSERT_EQ(quad.face_groups.Count(), 2);
    EXPECT_EQ(Members(*quad.face_groups[0]), (std::set<int>{1, 2}));
    EXPECT_EQ(Members(*quad.face_groups[1]), (std::set<int>{1, 2}));
    for (const int v : {1, 2, 3, 4}) EXPECT_EQ(*quad.vertex_flags.Lookup(v), TopoRecon3D::kRetainedVertex);

    // A retained triangle alone: no new group, no flags.
    TopoRecon3D alone(150.0, 0);
    alone.AddFace(1, List<int>{1, 2, 3}, 0, -1, true);
    alone.FindRetainedFaceGroups();
    EXPECT_EQ(alone.face_groups.Count(), 1);
    EXPECT_EQ(alone.vertex_flags.Count(), 0);

    // Two retained quadrilaterals and nothing else: the last one met stays in the group.
    TopoRecon3D two(150.0, 0);
    for (int f = 1; f <= 4; ++f) two.AddFace(f, List<int>{f, f + 10, f + 20}, 0, -1, false);
    two.AddRetainedQuad(List<int>{1, 2}, List<int>{1, 11, 21, 2});
    two.AddRetainedQuad(List<int>{3, 4}, List<int>{3, 13, 23, 4});
    two.vertex_flags.Insert(1, TopoRecon3D::kUserEdgeVertex);
    two.FindRetainedFaceGroups();
    ASSERT_EQ(two.face_groups.Count(), 3);
    EXPECT_EQ(two.face_groups[0]->Count(), 2);
    EXPECT_EQ(Members(*two.face_groups[0]), Members(*two.face_groups[2]));
    EXPECT_EQ(*two.vertex_flags.Lookup(1), TopoRecon3D::kUserEdgeVertex | TopoRecon3D::kRetainedVertex);
}

TEST(TopoRecon3D, EdgeTableAndContiguousPieces)
{
    // Facets 1, 2 share an edge; 3 touches 2 at a vertex only; 4, 5 are a separate pair.
    TopoRecon3D topo(150.0, 7);
    topo.AddFace(1, List<int>{1, 2, 3}, 0, -1, false);
    topo.AddFace(2, List<int>{2, 4, 3}, 0, -1, false);
    topo.AddFace(3, List<int>{4, 5, 6}, 0, -1, false);
    topo.AddFace(4, List<int>{10, 11, 12}, 0, -1, false);
    topo.AddFace(5, List<int>{11, 13, 12}, 0, -1, false);
    topo.BuildAdjacentFaceTable();
    EXPECT_EQ(topo.edge_ids.Count(), 5 + 3 + 5);
    EXPECT_EQ(topo.edge_counter, 7 + 13);
    const int shared = *topo.edge_ids.Lookup(KTools::UPair<int>{2, 3});
    EXPECT_EQ(topo.edge_faces.Lookup(shared)->Count(), 2);
    EXPECT_EQ(topo.edge_faces.Lookup(*topo.edge_ids.Lookup(KTools::UPair<int>{1, 2}))->Count(), 1);

    topo.FindContiguousFaceGroups();
    ASSERT_EQ(topo.face_groups.Count(), 3);
    std::set<std::set<int>> groups;
    for (const auto& g : topo.face_groups) groups.insert(Members(*g));
    EXPECT_EQ(groups, (std::set<std::set<int>>{{1, 2}, {3}, {4, 5}}));
    // The piece of the first facet keeps index 0; a second run changes nothing.
    EXPECT_TRUE(Members(*topo.face_groups[0]).count(topo.face_groups[0]->Begin().Key()));
    topo.FindContiguousFaceGroups();
    EXPECT_EQ(topo.face_groups.Count(), 3);

    // Three facets on one edge are all listed there.
    TopoRecon3D fan(150.0, 0);
    fan.AddFace(1, List<int>{1, 2, 3}, 1, -1, false);
    fan.AddFace(2, List<int>{2, 1, 4}, 2, -1, false);
    fan.AddFace(3, List<int>{1, 2, 5}, 1, 2, false);
    fan.BuildAdjacentFaceTable();
    EXPECT_EQ(fan.edge_faces.Lookup(*fan.edge_ids.Lookup(KTools::UPair<int>{1, 2}))->Count(), 3);
}

TEST(TopoRecon3D, OrientationFollowsTheFirstFacet)
{
    TopoRecon3D topo(150.0, 0);
    topo.AddFace(1, List<int>{1, 2, 3}, 3, 4, false);
    topo.AddFace(2, List<int>{7, 8, 9}, 4, 3, false);
    topo.MakeOrientationConsistent();
    const int first = topo.face_groups[0]->Begin().Key();
    const int other = first == 1 ? 2 : 1;
    int s0, s1;
    topo.FacetRegions(other, s0, s1);
    int r0, r1;
    topo.FacetRegions(first, r0, r1);
    EXPECT_EQ(s0, r0);
    EXPECT_EQ(s1, r1);
    EXPECT_EQ(*topo.face_groups[0]->Lookup(other), 1);
    const List<int>& v = *topo.FacetVertices(other);
    EXPECT_EQ(v[0], other == 2 ? 9 : 3);
    EXPECT_EQ(v[2], other == 2 ? 7 : 1);

    // The copy is deep.
    TopoRecon3D copy(topo);
    copy.face_groups[0]->Remove(first);
    EXPECT_EQ(topo.face_groups[0]->Count(), 2);
}

// A unit cube's surface as 12 triangles, two per side, side k with the side numbers (k, -1).
// Corner ids 1..8 by (x, y, z) bits + 1.
void AddCube(TopoRecon3D& topo)
{
    const int quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    int facet = 1;
    for (int k = 0; k < 6; ++k) {
        const int* q = quads[k];
        topo.AddFace(facet++, List<int>{q[0], q[1], q[2]}, k, -1, false);
        topo.AddFace(facet++, List<int>{q[0], q[2], q[3]}, k, -1, false);
    }
}

void BuildGroups(TopoRecon3D& topo)
{
    topo.FindSameAdjacentFaceGroups();
    topo.FindRetainedFaceGroups();
    topo.BuildAdjacentFaceTable();
    topo.FindContiguousFaceGroups();
    topo.RemoveDuplicateFaceGroups();
    topo.MakeOrientationConsistent();
    topo.CreateRegionFaces();
    topo.FindFaceGroupBoundaryEdges();
    topo.SplitEdgeGroupsByFaceGroups();
    topo.FindContiguousEdgeGroups();
    topo.RemoveDuplicateEdgeGroups();
    topo.FindEdgeGroupEndVerts();
    topo.SplitVertGroupsByEdgeGroups();
    topo.RemoveDuplicateVertGroups();
}

TEST(TopoRecon3D, CubeGivesSixFacesTwelveEdgesEightVertices)
{
    TopoRecon3D topo(150.0, 0);
    AddCube(topo);
    BuildGroups(topo);
    ASSERT_EQ(topo.face_groups.Count(), 6);
    ASSERT_EQ(topo.edge_groups.Count(), 12);
    ASSERT_EQ(topo.vertex_groups.Count(), 8);
    std::set<int> vertices;
    for (const auto& g : topo.vertex_groups) {
        EXPECT_EQ(g->Count(), 1);
        vertices.insert(g->Begin().Key());
    }
    EXPECT_EQ(vertices.size(), 8u);
    for (const auto& g : topo.edge_groups) {
        ASSERT_EQ(g->Count(), 1);
        // A cube edge joins two corners that differ in one coordinate bit.
        const KTools::UPair<int> ends = *topo.edge_vertices.Lookup(g->Begin().Key());
        const int bits = (ends.first - 1) ^ (ends.second - 1);
        EXPECT_TRUE(bits == 1 || bits == 2 || bits == 4) << ends.first << "-" << ends.second;
    }
    // Region faces: side k is faced by exactly one face group, in slot 0.
    ASSERT_EQ(topo.region_faces.Count(), 6);
    for (int k = 0; k < 6; ++k) {
        ASSERT_EQ(topo.region_faces[k]->Count(), 1);
        EXPECT_EQ(topo.region_faces[k]->Begin().Value(), 0);
    }
}

TEST(TopoRecon3D, TubeRimIsTwoLoops)
{
    // A square tube without caps: corners 1-4 at z = 0, 5-8 at z = 1.
    TopoRecon3D topo(150.0, 0);
    int facet = 1;
    for (int i = 0; i < 4; ++i) {
        const int a = 1 + i, b = 1 + (i + 1) % 4;
        topo.AddFace(facet++, List<int>{a, b, b + 4}, 1, -1, false);
        topo.AddFace(facet++, List<int>{a, b + 4, a + 4}, 1, -1, false);
    }
    BuildGroups(topo);
    EXPECT_EQ(topo.face_groups.Count(), 1);
    ASSERT_EQ(topo.edge_groups.Count(), 2);
    EXPECT_EQ(topo.edge_groups[0]->Count(), 4);
    EXPECT_EQ(topo.edge_groups[1]->Count(), 4);
    ASSERT_EQ(topo.vertex_groups.Count(), 2);  // one vertex per closed loop
    EXPECT_EQ(topo.vertex_groups[0]->Count(), 1);
    // The region faces grow to side number 1 although no region group was asked for below it.
    ASSERT_EQ(topo.region_faces.Count(), 2);
    EXPECT_EQ(topo.region_faces[0]->Count(), 0);
    EXPECT_EQ(topo.region_faces[1]->Count(), 1);
}

TEST(TopoRecon3D, UserEdgeVerticesPutInnerEdgesIntoTheEdgeGroup)
{
    TopoRecon3D topo(150.0, 0);
    topo.AddFace(1, List<int>{1, 2, 3}, 0, -1, false);
    topo.AddFace(2, List<int>{1, 3, 4}, 0, -1, false);
    topo.BuildAdjacentFaceTable();
    topo.FindFaceGroupBoundaryEdges();
    EXPECT_EQ(topo.edge_groups[0]->Count(), 4);  // the rim; the diagonal 1-3 is inner
    topo.vertex_flags.Insert(1, TopoRecon3D::kUserEdgeVertex);
    topo.vertex_flags.Insert(3, TopoRecon3D::kUserEdgeVertex | TopoRecon3D::kRetainedVertex);
    topo.FindFaceGroupBoundaryEdges();
    EXPECT_EQ(topo.edge_groups[0]->Count(), 5);
    EXPECT_TRUE(topo.edge_groups[0]->Contains(topo.EdgeId(3, 1)));
}

TEST(TopoRecon3D, DuplicateGroupsAreRemoved)
{
    auto make = [](TopoRecon3D::GroupList& list, std::initializer_list<std::initializer_list<int>> groups) {
        list.Clear();
        for (const auto& members : groups) {
            list.Append(std::make_unique<TopoRecon3D::Group>());
            for (const int m : members) list[-1]->Insert(m, 1);
        }
    };
    TopoRecon3D topo(150.0, 0);
    make(topo.face_groups, {{5, 6}, {7}, {8}, {5, 6}});
    topo.RemoveDuplicateFaceGroups();
    ASSERT_EQ(topo.face_groups.Count(), 3);
    EXPECT_TRUE(topo.face_groups[1]->Contains(7));
    EXPECT_TRUE(topo.face_groups[2]->Contains(8));

    // The first member held by two later groups: faces lose one, edges and vertices both.
    make(topo.face_groups, {{5}, {5, 1}, {5, 2}});
    topo.RemoveDuplicateFaceGroups();
    EXPECT_EQ(topo.face_groups.Count(), 2);
    make(topo.edge_groups, {{5}, {5, 1}, {5, 2}, {9}});
    topo.RemoveDuplicateEdgeGroups();
    EXPECT_EQ(topo.edge_groups.Count(), 2);
    make(topo.vertex_groups, {{5}, {5, 1}, {5, 2}});
    topo.RemoveDuplicateVertGroups();
    EXPECT_EQ(topo.vertex_groups.Count(), 1);

    // A group removed before its turn removes nothing: {7} stays whatever {5, 7} iterates first.
    make(topo.edge_groups, {{5}, {5, 7}, {7}, {7, 8}});
    topo.RemoveDuplicateEdgeGroups();
    ASSERT_EQ(topo.edge_groups.Count(), 2);
    EXPECT_TRUE(topo.edge_groups[1]->Contains(7));
    EXPECT_FALSE(topo.edge_groups[1]->Contains(8));

    // Sharing a member other than the first keeps the later group; empty lists stay empty.
    make(topo.edge_groups, {{5, 6}, {6}});
    topo.RemoveDuplicateEdgeGroups();
    EXPECT_EQ(topo.edge_groups.Count(), topo.edge_groups[0]->Begin().Key() == 6 ? 1 : 2);
    make(topo.vertex_groups, {});
    topo.RemoveDuplicateVertGroups();
    EXPECT_EQ(topo.vertex_groups.Count(), 0);
}

// Installs callbacks that know the facets' vertices through the object itself.
struct Geometry {
    struct {
        std::vector<KTools::Vec3D> points;
    } coords;
    TopoRecon3D* topo = nullptr;

    static void EdgeInFacetFn(int a, int b, int facet, void* context, KTools::Vec3D& along, KTools::Vec3D& inward)
    {
        Geometry& g = *static_cast<Geometry*>(context);
        const KTools::Vec3D pa = g.coords.points[a];
        along = (g.coords.points[b] - pa).Normalized();
        KTools::Vec3D centroid;
        const List<int>& vertices = *g.topo->FacetVertices(facet);
        for (const int v : vertices) centroid += g.coords.points[v];
        centroid *= 1.0 / vertices.Count();
        const KTools::Vec3D d = centroid - pa;
        inward = (d - d.Dot(along) * along).Normalized();
    }
    static KTools::Vec3D NodeDirFn(int a, int b, int, int, void* context)
    {
        const Geometry& g = *static_cast<const Geometry*>(context);
        return (g.coords.points[b] - g.coords.points[a]).Normalized();
    }
    void Install(TopoRecon3D& t)
    {
        topo = &t;
        t.edge_in_facet = &EdgeInFacetFn;
        t.edge_in_facet_context = this;
        t.node_direction = &NodeDirFn;
        t.node_direction_context = this;
    }
};

TEST(TopoRecon3D, SmoothAngles)
{
    EXPECT_EQ(TopoRecon3D::SmoothAngle(150.0), 160.0);
    EXPECT_EQ(TopoRecon3D::SmoothAngle(165.0), 170.0);
    EXPECT_EQ(TopoRecon3D::SmoothAngle(175.0), 175.0);
}

// The exterior of a hex box from the mesh boundary, quadrilaterals split into two facets, with
// the boundary's group pairs as side numbers: 6 faces, 12 edges, 8 vertices (V - E + F = 2).
TEST(TopoRecon3D, HexBoxReconstructsSixFacesTwelveEdgesEightVertices)
{
    const int n = 3, m = 2, k = 2;
    const KelTest::TestMesh mesh = KelTest::HexGrid(n, m, k);
    GeomRecon::LookupTables tables;
    KTools::Dict<int, int> flags;
    MeshBoundary3D boundary(&tables, &flags);
    for (const KelTest::TestElement& e : mesh.elements) {
        tables.AddBrick(e.id, e.nodes.data());
        boundary.AddElement(e.id, 1);
    }
    boundary.Build();
    EXPECT_EQ(boundary.face_nodes.Count(), 2 * (n * m + m * k + n * k));

    TopoRecon3D topo(150.0, 0);
    Geometry geometry;
    geometry.coords.points = mesh.coords;
    geometry.Install(topo);
    int facet = 1;
    for (MeshBoundary3D::FaceIterator it(boundary); !it.AtEnd(); it.Next()) {
        const List<int>& q = it.Nodes();
        topo.AddFace(facet++, List<int>{q[0], q[1], q[2]}, it.Groups()->first, it.Groups()->second, false);
        topo.AddFace(facet++, List<int>{q[0], q[2], q[3]}, it.Groups()->first, it.Groups()->second, false);
    }
    topo.DoBuildLists();
    EXPECT_EQ(topo.face_groups.Count(), 6);
    EXPECT_EQ(topo.edge_groups.Count(), 12);
    EXPECT_EQ(topo.vertex_groups.Count(), 8);
    // Each face group is one side of the box: its facets' corners share one coordinate.
    std::multiset<int> sizes;
    for (const auto& g : topo.face_groups) sizes.insert(g->Count());
    EXPECT_EQ(sizes, (std::multiset<int>{2 * n * m, 2 * n * m, 2 * m * k, 2 * m * k, 2 * n * k, 2 * n * k}));
    // The edge groups are the box edges: n, m or k mesh edges each, four of each.
    std::multiset<int> lengths;
    for (const auto& g : topo.edge_groups) lengths.insert(g->Count());
    EXPECT_EQ(lengths, (std::multiset<int>{n, n, n, n, m, m, m, m, k, k, k, k}));
}

TEST(TopoRecon3D, PlateOutlineSplitsAtItsCorners)
{
    // A flat 4 x 4 plate of 32 triangles in one face group: its rim of 16 edges is cut into the
    // four sides at the corners; a flagged vertex on a side cuts that side too.
    for (const bool flagMiddle : {false, true}) {
        SCOPED_TRACE(flagMiddle);
        TopoRecon3D topo(150.0, 0);
        Geometry geometry;
        geometry.coords.points.resize(26);
        auto id = [](int i, int j) { return 1 + i + 5 * j; };
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i) geometry.coords.points[id(i, j)] = KTools::Vec3D(i, j, 0);
        geometry.Install(topo);
        int facet = 1;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                topo.AddFace(facet++, List<int>{id(i, j), id(i + 1, j), id(i + 1, j + 1)}, 0, -1, false);
                topo.AddFace(facet++, List<int>{id(i, j), id(i + 1, j + 1), id(i, j + 1)}, 0, -1, false);
            }
        if (flagMiddle) topo.vertex_flags.Insert(id(2, 0), TopoRecon3D::kRetainedVertex);
        topo.DoBuildLists();
        EXPECT_EQ(topo.face_groups.Count(), 1);
        EXPECT_EQ(topo.edge_groups.Count(), flagMiddle ? 5 : 4);
        EXPECT_EQ(topo.vertex_groups.Count(), flagMiddle ? 5 : 4);
    }
}

TEST(TopoRecon3D, EmptyRunLeavesEverythingEmpty)
{
    TopoRecon3D topo(150.0, 0);
    topo.DoBuildLists();
    EXPECT_EQ(topo.face_groups.Count(), 0);
    EXPECT_EQ(topo.edge_groups.Count(), 0);
    EXPECT_EQ(topo.vertex_groups.Count(), 0);
    EXPECT_EQ(topo.region_faces.Count(), 0);
    EXPECT_EQ(topo.region_groups.Count(), 0);
}

// A flat plate of 3 x 2 cells (12 triangles) in z = 0, continued at x = 3 by a strip of three
// cells that bends up by 10 degrees per cell (6 triangles); all in one face group.
void PlateAndStrip(TopoRecon3D& topo, Geometry& geometry)
{
    geometry.coords.points.assign(1, KTools::Vec3D());
    auto add = [&](const KTools::Vec3D& p) {
        geometry.coords.points.push_back(p);
        return static_cast<int>(geometry.coords.points.size()) - 1;
    };
    int column[7][3];
    double x = 0.0, z = 0.0;
    for (int c = 0; c <= 6; ++c) {
        if (c > 3) {
            const double a = 10.0 * (c - 3) * 3.141592653589793 / 180.0;
            x += std::cos(a);
            z += std::sin(a);
        } else {
            x = c;
        }
        for (int r = 0; r <= 2; ++r) column[c][r] = add(KTools::Vec3D(x, r, z));
    }
    geometry.Install(topo);
    int facet = 1;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 2; ++r) {
            const int a = column[c][r], b = column[c + 1][r], d = column[c + 1][r + 1], e = column[c][r + 1];
            topo.AddFace(facet++, List<int>{a, b, d}, 0, -1, false);
            topo.AddFace(facet++, List<int>{a, d, e}, 0, -1, false);
        }
}

TEST(TopoRecon3D, PlanarSeedingMakesLargeFlatClustersGroups)
{
    TopoRecon3D off(150.0, 0);
    off.SetPlanarSeed(true, 178.0, 5);
    EXPECT_NEAR(off.cos_planar, std::cos(2.0 * 3.141592653589793 / 180.0), 1e-11);
    off.SetPlanarSeed(false, 120.0, 9);
    EXPECT_EQ(off.planar_angle, 178.0);  // kept while switched off
    EXPECT_EQ(off.min_planar_facets, 5);

    for (const int minimum : {5, 13}) {
        SCOPED_TRACE(minimum);
        TopoRecon3D topo(150.0, 0);
        Geometry geometry;
        PlateAndStrip(topo, geometry);
        topo.SetPlanarSeed(true, 178.0, minimum);
        topo.DoPlanarSeed();
        if (minimum == 5) {
            ASSERT_EQ(topo.face_groups.Count(), 2);
            EXPECT_EQ(topo.face_groups[0]->Count(), 12);  // the strip stays at the group's index
            EXPECT_EQ(Members(*topo.face_groups[0]), (std::set<int>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
            EXPECT_EQ(topo.face_groups[1]->Count(), 12);
        } else {
            EXPECT_EQ(topo.face_groups.Count(), 1);
            EXPECT_EQ(topo.face_groups[0]->Count(), 24);
        }
    }

    // A flat plate alone is one cluster covering the group: nothing changes.
    TopoRecon3D flat(150.0, 0);
    Geometry geometry;
    PlateAndStrip(flat, geometry);
    for (int f = 13; f <= 24; ++f) flat.face_groups[0]->Remove(f);
    flat.SetPlanarSeed(true, 178.0, 5);
    flat.DoPlanarSeed();
    EXPECT_EQ(flat.face_groups.Count(), 1);
    EXPECT_EQ(flat.face_groups[0]->Count(), 12);
    // The fold split leaves an open flat group as it is.
    flat.SplitFaceGroupsAtFolds();
    EXPECT_EQ(flat.face_groups.Count(), 1);
}

// The group dump writes each list's header, then per group its member count and its ids, each
// after one space; the file is replaced by each dump.
TEST(TopoRecon3D, DumpGroupsWritesTheFourListsAndReplacesTheFile)
{
    const std::string here = KTools::CurrentDirectory();
    ASSERT_TRUE(KTools::ChangeCurrentDirectory(KelTest::TempDir("grpdump")));
    auto members = [](const TopoRecon3D::Group& g) {
        std::string line;
        for (auto it = g.Begin(); it.Valid(); it.Next()) line += " " + std::to_string(it.Key());
        return line;
    };

    TopoRecon3D topo(150.0, 0);
    topo.DumpGroups();
    EXPECT_EQ(KelTest::ReadFile("test_grp.grp"), "REGIONS: 0\nFACES: 0\nEDGES: 0\nVERTS: 0\n");

    topo.region_groups.Append(std::make_unique<TopoRecon3D::Group>());
    auto faces = std::make_unique<TopoRecon3D::Group>();
    faces->Insert(1, 0);
    faces->Insert(2, 1);
    auto edges = std::make_unique<TopoRecon3D::Group>();
    edges->Insert(5, 0);
    edges->Insert(6, 0);
    const std::string expected = "REGIONS: 1\n0\n\nFACES: 1\n2\n" + members(*faces) + "\nEDGES: 1\n2\n" +
                                 members(*edges) + "\nVERTS: 0\n";
    topo.face_groups.Append(std::move(faces));
    topo.edge_groups.Append(std::move(edges));
    topo.DumpGroups();
    EXPECT_EQ(KelTest::ReadFile("test_grp.grp"), expected);

    // A reconstructed cube: 6, 12 and 8 groups of one facet pair, edge and vertex each; the
    // groups are left as they were.
    TopoRecon3D cube(150.0, 0);
    AddCube(cube);
    BuildGroups(cube);
    const int faceCount = cube.face_groups.Count();
    cube.DumpGroups();
    const std::string text = KelTest::ReadFile("test_grp.grp");
    EXPECT_NE(text.find("FACES: 6\n"), std::string::npos);
    EXPECT_NE(text.find("EDGES: 12\n"), std::string::npos);
    EXPECT_NE(text.find("VERTS: 8\n"), std::string::npos);
    EXPECT_EQ(text.find("REGIONS: 1\n0\n"), std::string::npos);  // the first dump is gone
    EXPECT_EQ(cube.face_groups.Count(), faceCount);
    EXPECT_TRUE(KTools::ChangeCurrentDirectory(here));
}

}  // namespace
