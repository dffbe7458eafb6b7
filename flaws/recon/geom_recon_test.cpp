#include "flaws/recon/geom_recon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "flaws/recon/collapse_list.hpp"
#include "flaws/recon/topo_recon_3d.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KTools::List;

void AddMesh(GeomRecon& recon, const KelTest::TestMesh& mesh, int region = 1)
{
    for (std::size_t id = 1; id < mesh.coords.size(); ++id) {
        const KTools::Vec3D& p = mesh.coords[id];
        recon.AddNode(static_cast<int>(id), p.x, p.y, p.z, false);
    }
    for (const KelTest::TestElement& e : mesh.elements) {
        const int kind = e.shape == KelTest::Shape::Tet ? GeomRecon::kTetrahedron
                         : e.shape == KelTest::Shape::Hex ? GeomRecon::kBrick
                         : e.shape == KelTest::Shape::Wedge ? GeomRecon::kWedge
                                                            : GeomRecon::kPyramid;
        List<int> nodes;
        for (const int n : e.nodes) nodes.Append(n);
        recon.AddElement(e.id, region, kind, 0, nodes);
    }
}

TEST(GeomRecon, SingleTetrahedronFacetMeasures)
{
    GeomRecon recon;
    recon.AddNode(1, 0, 0, 0, false);
    recon.AddNode(2, 1, 0, 0, false);
    recon.AddNode(3, 0, 1, 0, false);
    recon.AddNode(4, 0, 0, 1, false);
    recon.AddElement(1, 1, GeomRecon::kTetrahedron, 0, List<int>{1, 2, 3, 4});
    recon.Reconstruct(false);
    EXPECT_EQ(recon.topo->facet_vertices.Count(), 4);
    // Twice the areas: 1, 1, 1 and sqrt(3), over the next free facet number 5.
    EXPECT_NEAR(recon.mean_facet_area, (3.0 + std::sqrt(3.0)) / 5.0, 1e-15);
    EXPECT_EQ(recon.surface_nodes.Count(), 4);
}

TEST(GeomRecon, HexBoxReconstructsInClosedForm)
{
    for (const int n : {1, 3}) {
        SCOPED_TRACE(n);
        const int m = 2, k = 2;
        GeomRecon recon;
        AddMesh(recon, KelTest::HexGrid(n, m, k));
        recon.Reconstruct(true);
        const int quads = 2 * (n * m + m * k + n * k);
        EXPECT_EQ(recon.topo->facet_vertices.Count(), 2 * quads);
        EXPECT_EQ(recon.topo->face_groups.Count(), 6);
        EXPECT_EQ(recon.topo->edge_groups.Count(), 12);
        EXPECT_EQ(recon.topo->vertex_groups.Count(), 8);

        // A copy reconstructs on its own data to the same groups.
        GeomRecon copy(recon);
        copy.Reconstruct(false);
        EXPECT_EQ(copy.topo->face_groups.Count(), 6);
        EXPECT_EQ(copy.topo->edge_groups.Count(), 12);
        EXPECT_EQ(copy.callback_context.nodes, &copy.nodes);
    }
}

TEST(GeomRecon, TwoRegionsAddTheirInterface)
{
    const int n = 2, m = 2, k = 2;
    const KelTest::TestMesh mesh = KelTest::HexGrid(n, m, k);
    GeomRecon recon;
    for (std::size_t id = 1; id < mesh.coords.size(); ++id)
        recon.AddNode(static_cast<int>(id), mesh.coords[id].x, mesh.coords[id].y, mesh.coords[id].z, false);
    for (const KelTest::TestElement& e : mesh.elements) {
        List<int> nodes;
        for (const int id : e.nodes) nodes.Append(id);
        recon.AddElement(e.id, e.cell[2] == 0 ? 1 : 2, GeomRecon::kBrick, 0, nodes);
    }
    recon.Reconstruct(false);
    // The n x m interface quadrilaterals are exterior faces with both sides set.
    int both = 0;
    for (auto it = recon.topo->facet_sides.Begin(); it.Valid(); it.Next())
        if (it.Value().first >= 0 && it.Value().second >= 0) ++both;
    EXPECT_EQ(both, 2 * n * m);
    EXPECT_EQ(recon.topo->facet_vertices.Count(), 2 * (2 * (n * m + m * k + n * k) + n * m));
}

// Every exterior facet of a reconstruction: its corners, its two sides and whether it is
// retained (part of a retained quadrilateral).
std::map<int, std::pair<std::vector<int>, std::array<int, 3>>> FacetTable(const GeomRecon& recon)
{
    std::map<int, std::pair<std::vector<int>, std::array<int, 3>>> table;
    for (auto it = recon.topo->facet_vertices.Begin(); it.Valid(); it.Next()) {
        const KTools::UPair<int>& sides = *recon.topo->facet_sides.Lookup(it.Key());
        const int retained = recon.topo->facet_retained_face.Contains(it.Key()) ? 1 : 0;
        table[it.Key()] = {std::vector<int>(it.Value().begin(), it.Value().end()),
                           {sides.first, sides.second, retained}};
    }
    return table;
}

// The boundary is built once, from the element tables, which then go: a second reconstruction
// and the reconstruction of a copy work from the built boundary alone and find the same facets,
// with their sides and retained marks, as the first.
TEST(GeomRecon, ReconstructsAgainFromTheBuiltBoundary)
{
    const int n = 2, m = 2, k = 2;
    const KelTest::TestMesh mesh = KelTest::HexGrid(n, m, k);
    GeomRecon recon;
    // Two regions stacked in z; every node on x = 0 retained, so that face is kept whole.
    for (std::size_t id = 1; id < mesh.coords.size(); ++id) {
        const KTools::Vec3D& p = mesh.coords[id];
        recon.AddNode(static_cast<int>(id), p.x, p.y, p.z, p.x == 0.0);
    }
    for (const KelTest::TestElement& e : mesh.elements) {
        List<int> nodes;
        for (const int id : e.nodes) nodes.Append(id);
        recon.AddElement(e.id, e.cell[2] == 0 ? 1 : 2, GeomRecon::kBrick, 0, nodes);
    }
    recon.Reconstruct(false);
    const auto first = FacetTable(recon);
    // Two triangles per exterior quadrilateral and per interface quadrilateral.
    const int quads = 2 * (n * m + m * k + n * k) + n * m;
    ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * quads));
    int retained = 0, interface = 0;
    for (const auto& [id, facet] : first) {
        retained += facet.second[2];
        if (facet.second[0] >= 0 && facet.second[1] >= 0) ++interface;
    }
    EXPECT_EQ(retained, 2 * m * k);
    EXPECT_EQ(interface, 2 * n * m);
    const int originals = recon.GetOriginalFaces().Count();
    EXPECT_EQ(originals, quads);

    recon.Reconstruct(false);
    EXPECT_EQ(FacetTable(recon), first);
    GeomRecon copy(recon);
    copy.Reconstruct(false);
    EXPECT_EQ(FacetTable(copy), first);
    EXPECT_EQ(copy.GetOriginalFaces().Count(), originals);
    EXPECT_EQ(copy.GetRegionIds().Count(), 3);  // -1 outside, and the two regions
}

TEST(GeomRecon, CollapsedFacesBecomeTrianglesOrAreDropped)
{
    // A unit brick whose nodes 2 and 4 (positions 1 and 3) coincide: faces 0 and 5 have one
    // collapsed edge each and become triangles through the collapse list.
    const KelTest::TestMesh cube = KelTest::HexGrid(1, 1, 1);
    {
        GeomRecon recon;
        KelTest::TestMesh mesh = cube;
        mesh.coords[mesh.elements[0].nodes[3]] = mesh.coords[mesh.elements[0].nodes[1]];
        AddMesh(recon, mesh);
        recon.Reconstruct(false);
        EXPECT_EQ(recon.topo->facet_vertices.Count(), 4 * 2 + 2);
    }
    {
        // Positions 1, 3 and 0, 2 coincide: face 0 collapses to a line and is dropped.
        GeomRecon recon;
        KelTest::TestMesh mesh = cube;
        const std::vector<int>& v = mesh.elements[0].nodes;
        mesh.coords[v[3]] = mesh.coords[v[1]];
        mesh.coords[v[2]] = mesh.coords[v[0]];
        AddMesh(recon, mesh);
        recon.Reconstruct(false);
        // Faces 1, 2 and 3 keep four distinct positions; faces 4 and 5 have one collapsed edge each.
        EXPECT_EQ(recon.topo->facet_vertices.Count(), 3 * 2 + 2);
    }
}

TEST(CollapseList, PyramidApexIsTheSurvivingRepresentative)
{
    CollapseList list;
    list.Add(4, 5, 1, 2, 0, -1, false);
    list.Add(7, 6, 3, 4, 0, -1, false);
    list.Add(6, 4, 2, 3, 0, -1, false);
    list.Add(5, 7, 1, 3, 0, -1, false);
    const List<CollapseList::Face> faces = list.Faces();
    ASSERT_EQ(faces.Count(), 4);
    for (const CollapseList::Face& f : faces) EXPECT_EQ(f.nodes[0], 7);
    ASSERT_EQ(list.groups.Count(), 1);

    CollapseList two;
    two.Add(1, 1, 2, 3, 0, -1, false);
    two.Add(5, 6, 7, 8, 0, -1, true);
    ASSERT_EQ(two.groups.Count(), 2);
    EXPECT_EQ(two.groups[0].nodes.Count(), 2);  // node 1 twice
    EXPECT_TRUE(two.Faces()[1].retained);
}

TEST(GeomRecon, InputErrors)
{
    GeomRecon recon;
    recon.AddNode(7, 0, 0, 0, true);
    EXPECT_THROW(recon.AddNode(7, 1, 2, 3, false), GeomRecon::DuplicateNodeId);
    EXPECT_EQ(*recon.nodes.Lookup(7), KTools::Vec3D(1, 2, 3));
    EXPECT_EQ(*recon.node_flags.Lookup(7), GeomRecon::kRetainedNode);

    recon.AddNode(1, 1, 0, 0, false);
    recon.AddNode(2, 0, 1, 0, false);
    recon.AddElement(1, 1, GeomRecon::kTetrahedron, 0, List<int>{7, 1, 2, 99});
    EXPECT_THROW(recon.AddElement(1, 1, GeomRecon::kTetrahedron, 0, List<int>{7, 1, 2, 98}),
                 GeomRecon::DuplicateElemId);
    // Node 99 has no coordinates: an error naming it, never another node's data.
    try {
        recon.Reconstruct(false);
        FAIL() << "a node without coordinates was accepted";
    } catch (const GeomRecon::UnknownNodeId& e) {
        EXPECT_EQ(e.NodeId(), 99);
    }
}

// Nodes given all at once leave the node table, its walk and the flags as the calls one by one
// do: into an empty reconstruction (one pass through several growths of the table) and into one
// that holds nodes already, where an id given again is refused as AddNode refuses it.
TEST(GeomRecon, AddNodesAsOneByOne)
{
    std::vector<int> ids(5000);
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(7 * i + 3);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(11));
    std::vector<KTools::Vec3D> points;
    std::vector<unsigned char> retained;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        points.emplace_back(0.5 * ids[i], -1.0 * static_cast<double>(i), 3.0);
        retained.push_back(i % 97 == 0 ? 1 : 0);
    }
    auto walk = [](const GeomRecon& r) {
        std::vector<std::pair<int, KTools::Vec3D>> entries;
        for (auto it = r.nodes.Begin(); it.Valid(); it.Next()) entries.emplace_back(it.Key(), it.Value());
        std::vector<std::pair<int, int>> flags;
        for (auto it = r.node_flags.Begin(); it.Valid(); it.Next()) flags.emplace_back(it.Key(), it.Value());
        return std::make_pair(entries, flags);
    };
    struct Case {
        const char* name;
        std::vector<int> before;  // nodes added one by one first
        bool duplicate;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"holding other nodes", {1, 2, 4}, false},
        {"holding one of the ids", {2, ids[2500]}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeomRecon bulk, single;
        for (const int id : c.before) {
            bulk.AddNode(id, 9, 9, 9, true);
            single.AddNode(id, 9, 9, 9, true);
        }
        bool singleThrew = false;
        try {
            for (std::size_t i = 0; i < ids.size(); ++i)
                single.AddNode(ids[i], points[i].x, points[i].y, points[i].z, retained[i] != 0);
        } catch (const GeomRecon::DuplicateNodeId&) {
            singleThrew = true;
        }
        EXPECT_EQ(singleThrew, c.duplicate);
        if (c.duplicate) EXPECT_THROW(bulk.AddNodes(ids, points, retained), GeomRecon::DuplicateNodeId);
        else bulk.AddNodes(ids, points, retained);
        EXPECT_EQ(walk(bulk), walk(single));
    }
}

TEST(GeomRecon, SurfaceInputAndCopies)
{
    GeomRecon recon;
    // Two squares of a folded plate: z = 0 and x = 0, sharing the edge 1-2.
    recon.AddNode(1, 0, 0, 0, false);
    recon.AddNode(2, 0, 1, 0, false);
    recon.AddNode(3, 1, 1, 0, false);
    recon.AddNode(4, 1, 0, 0, false);
    recon.AddNode(5, 0, 1, 1, false);
    recon.AddNode(6, 0, 0, 1, false);
    const int square[4] = {1, 4, 3, 2};
    const int wall[4] = {1, 2, 5, 6};
    EXPECT_TRUE(recon.AddSurfaceFacet(10, 4, square, 0, -1, false));
    EXPECT_TRUE(recon.AddSurfaceFacet(20, 4, wall, 0, -1, true));
    EXPECT_FALSE(recon.AddSurfaceFacet(20, 4, wall, 0, -1, true));
    recon.AddRegionMaterial(0, 3);
    EXPECT_FALSE(recon.from_volume_mesh);
    recon.Reconstruct(false);
    EXPECT_EQ(recon.topo->facet_vertices.Count(), 4);
    EXPECT_EQ(recon.topo->face_groups.Count(), 2);  // folded at 90 degrees
    EXPECT_EQ(recon.midside_nodes, nullptr);

    GeomRecon copy(recon);
    EXPECT_EQ(copy.midside_nodes, nullptr);
    copy.Reconstruct(false);
    EXPECT_EQ(copy.topo->face_groups.Count(), 2);
    EXPECT_EQ(copy.topo->retained_face_counter, 1);
}

TEST(GeomRecon, ReportsFacetsOfVeryDifferentSizes)
{
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report);
        GeomRecon recon;
        recon.AddNode(1, 0, 0, 0, false);
        recon.AddNode(2, 1, 0, 0, false);
        recon.AddNode(3, 0, 1, 0, false);
        recon.AddNode(4, 0, 0, 1e-7, false);  // a sliver: edges 1e-7 against 1
        recon.AddElement(1, 1, GeomRecon::kTetrahedron, 0, List<int>{1, 2, 3, 4});
        KelTest::LogCapture log;
        recon.Reconstruct(report);
        EXPECT_EQ(log.WarningsContaining("Minimum facet area"), report ? 1 : 0);
        EXPECT_EQ(log.WarningsContaining("Minimum facet edge length"), report ? 1 : 0);
    }
}

}  // namespace

namespace {

// A recon holding only nodes and a hand-made face grouping with one edge group.
GeomRecon EdgeFixture(const std::vector<KTools::Vec3D>& points, const std::vector<std::pair<int, int>>& meshEdges)
{
    GeomRecon recon;
    for (std::size_t i = 0; i < points.size(); ++i)
        recon.AddNode(static_cast<int>(i) + 1, points[i].x, points[i].y, points[i].z, false);
    recon.topo = std::make_unique<TopoRecon3D>(150.0, 0);
    recon.topo->edge_groups.Append(std::make_unique<TopoRecon3D::Group>());
    for (const auto& e : meshEdges) recon.topo->edge_groups[0]->Insert(recon.topo->EdgeId(e.first, e.second), 1);
    return recon;
}

TEST(GeomReconEdges, ChainOfCollinearEdgesAndItsParameters)
{
    // Nodes at x = 0, 1, 2, 4: mesh edges of lengths 1, 1 and 2, listed from the middle.
    GeomRecon recon = EdgeFixture({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {{2, 3}, {3, 4}, {1, 2}});
    recon.BuildEdges();
    ASSERT_EQ(recon.edges.Count(), 1);
    const GeomRecon::EdgeData& edge = *recon.edges.Lookup(1);
    ASSERT_EQ(edge.segs.Count(), 3);
    for (int i = 0; i + 1 < 3; ++i) EXPECT_EQ(edge.segs[i].node1, edge.segs[i + 1].node0);
    EXPECT_NE(edge.start_node, edge.end_node);
    ASSERT_TRUE(edge.curve);
    // The straight chain's curve passes through the nodes at their parameters, 0 and 1 at the ends.
    for (const GeomRecon::EdgeSegData& s : edge.segs) {
        EXPECT_NEAR((edge.curve->Evaluate(s.t0) - *recon.nodes.Lookup(s.node0)).Length(), 0.0, 1e-6);
        EXPECT_NEAR((edge.curve->Evaluate(s.t1) - *recon.nodes.Lookup(s.node1)).Length(), 0.0, 1e-6);
    }
    EXPECT_NEAR(std::min(edge.segs[0].t0, edge.segs[-1].t1), 0.0, 1e-9);
    EXPECT_NEAR(std::max(edge.segs[0].t0, edge.segs[-1].t1), 1.0, 1e-9);
    EXPECT_EQ(recon.seg_edges.Count(), 3);
}

TEST(GeomReconEdges, ClosedLoopStartsAndEndsAtOneNode)
{
    const int n = 16;
    std::vector<KTools::Vec3D> points;
    std::vector<std::pair<int, int>> loop;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * 3.141592653589793 * i / n;
        points.emplace_back(2.0 * std::cos(t), 2.0 * std::sin(t), 0.0);
        loop.emplace_back(1 + i, 1 + (i + 1) % n);
    }
    GeomRecon recon = EdgeFixture(points, loop);
    recon.BuildEdges();
    const GeomRecon::EdgeData& edge = *recon.edges.Lookup(1);
    EXPECT_EQ(edge.start_node, edge.end_node);
    EXPECT_EQ(edge.segs[0].t0, 0.0);
    EXPECT_EQ(edge.segs[-1].t1, 1.0);
    ASSERT_TRUE(edge.curve);
    // The spline, re-spaced along its arc length, passes by the 16 nodes at their parameters.
    for (const GeomRecon::EdgeSegData& s : edge.segs)
        EXPECT_NEAR((edge.curve->Evaluate(s.t0) - *recon.nodes.Lookup(s.node0)).Length(), 0.0, 1e-3 * 2.0);
}

// A thick-walled tube of hexahedra: radii 1 and 2, 48 cells round, 3 along z.
KelTest::TestMesh Tube(int round, int along)
{
    KelTest::TestMesh mesh;
    mesh.coords.emplace_back();
    auto id = [round](int r, int a, int z) { return 1 + a + round * (r + 2 * z); };
    for (int z = 0; z <= along; ++z)
        for (int r = 0; r < 2; ++r)
            for (int a = 0; a < round; ++a) {
                const double t = 2.0 * 3.141592653589793 * a / round;
                const double radius = 1.0 + r;
                mesh.AddNode(KTools::Vec3D(radius * std::cos(t), radius * std::sin(t), z));
            }
    int e = 1;
    for (int z = 0; z < along; ++z)
        for (int a = 0; a < round; ++a) {
            const int b = (a + 1) % round;
            // Brick corners in the lexicographic order: (r, a) bits 0 and 1, z bit 2.
            KelTest::TestElement el{e++, KelTest::Shape::Hex, {}, {a, 0, z}};
            el.nodes = {id(0, a, z), id(1, a, z), id(0, b, z), id(1, b, z),
                        id(0, a, z + 1), id(1, a, z + 1), id(0, b, z + 1), id(1, b, z + 1)};
            mesh.elements.push_back(el);
        }
    return mesh;
}

TEST(GeomReconEdges, TubeCirclesAndRadialNormals)
{
    GeomRecon recon;
    AddMesh(recon, Tube(48, 3));
    recon.Reconstruct(false);
    EXPECT_EQ(recon.topo->face_groups.Count(), 4);  // outer and inner mantle, two ends
    ASSERT_EQ(recon.edges.Count(), 4);              // four circles
    for (auto e = recon.edges.Begin(); e.Valid(); e.Next()) {
        const GeomRecon::EdgeData& edge = e.Value();
        EXPECT_EQ(edge.start_node, edge.end_node);
        ASSERT_TRUE(edge.curve);
        const KTools::Vec3D start = *recon.nodes.Lookup(edge.start_node);
        const double radius = std::hypot(start.x, start.y) > 1.5 ? 2.0 : 1.0;
        for (double t = 0.0; t <= 1.0; t += 0.005) {
            const KTools::Vec3D p = edge.curve->Evaluate(t);
            EXPECT_NEAR(std::hypot(p.x, p.y), radius, 1e-3 * radius);
        }
    }
    // On the outer mantle, away from the rims, the patch normals at the corners are radial.
    int checked = 0;
    for (auto it = recon.patches.Begin(); it.Valid(); it.Next()) {
        const KTools::CubicBezSurf& s = *it.Value();
        const int cornerParams[3][2] = {{0, 1}, {0, 0}, {1, 0}};
        for (const auto& uv : cornerParams) {
            const KTools::Vec3D p = s.Evaluate(uv[0], uv[1]);
            if (std::hypot(p.x, p.y) < 1.9 || p.z < 0.9 || p.z > 2.1) continue;
            KTools::Vec3D n = s.Normal(uv[0], uv[1]).Normalized();
            const KTools::Vec3D radial = KTools::Vec3D(p.x, p.y, 0).Normalized();
            EXPECT_GT(std::abs(n.Dot(radial)), std::cos(1.0 * 3.141592653589793 / 180.0));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

GeomRecon Box(int n, int m, int k)
{
    GeomRecon recon;
    AddMesh(recon, KelTest::HexGrid(n, m, k));
    recon.Reconstruct(false);
    return recon;
}

TEST(GeomReconQueries, SurfaceNodeNormals)
{
    GeomRecon recon = Box(2, 2, 2);
    KTools::Vec3D position, normal;
    // The middle of the top face: the plane's unit normal, outward.
    ASSERT_TRUE(recon.GetSurfaceNodeNormal(KelTest::GridNode(2, 2, 1, 1, 2), position, normal));
    EXPECT_EQ(position, KTools::Vec3D(1, 1, 2));
    EXPECT_NEAR(normal.z, 1.0, 1e-15);
    EXPECT_NEAR(normal.Length(), 1.0, 1e-15);
    // The middle of a box edge: two faces at a right angle, equal weights.
    ASSERT_TRUE(recon.GetSurfaceNodeNormal(KelTest::GridNode(2, 2, 1, 0, 0), position, normal));
    EXPECT_NEAR(normal.Length(), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(normal.y, -0.5, 1e-15);
    EXPECT_NEAR(normal.z, -0.5, 1e-15);
    // The centre node lies on no exterior face: false and no warning.
    KelTest::LogCapture log;
    position = KTools::Vec3D(7, 7, 7);
    EXPECT_FALSE(recon.GetSurfaceNodeNormal(KelTest::GridNode(2, 2, 1, 1, 1), position, normal));
    EXPECT_EQ(position, KTools::Vec3D(7, 7, 7));
    EXPECT_EQ(log.WarningCount(), 0);
}

TEST(GeomReconQueries, RegionIdsAndRegionPatches)
{
    GeomRecon recon = Box(2, 1, 1);
    const KTools::Set<int> ids = recon.GetRegionIds();
    EXPECT_EQ(ids.Count(), 2);
    EXPECT_TRUE(ids.Contains(-1));
    EXPECT_TRUE(ids.Contains(0));
    const GeomRecon::RegionPatches outside = recon.GetRegionPatches(-1);
    EXPECT_EQ(outside.Count(), recon.patches.Count());
    // Each copy is stored as it is when -1 is the facet's second side, else reversed.
    for (auto e = outside.patches.Begin(); e.Valid(); e.Next()) {
        int first, second;
        recon.topo->FacetRegions(e.Key(), first, second);
        const KTools::Vec3D stored = recon.patches.Lookup(e.Key())->get()->Normal(0.25, 0.25);
        const KTools::Vec3D copy = e.Value().Normal(0.25, 0.25);
        EXPECT_NEAR(stored.Dot(copy), (second == -1 ? 1.0 : -1.0) * stored.Dot(stored), 1e-12);
    }
    EXPECT_EQ(recon.GetRegionPatches(5).Count(), 0);
    EXPECT_EQ(recon.GetOriginalFaces().Count(), 10);
}

TEST(GeomReconQueries, SolidAngleOfAnOctant)
{
    // The triangle on the unit axes covers one octant of the sphere round the origin: pi / 2.
    const double s = GeomRecon::SolidAngle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_NEAR(std::abs(s), 3.141592653589793 / 2, 1e-14);
    EXPECT_NEAR(GeomRecon::SolidAngle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -s, 1e-14);
}

// A sphere of radius r as a surface mesh: an icosahedron subdivided `levels` times.
GeomRecon Sphere(double r, int levels)
{
    std::vector<KTools::Vec3D> points;
    std::vector<std::array<int, 3>> triangles;
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    for (const KTools::Vec3D& p : {KTools::Vec3D(-1, g, 0), KTools::Vec3D(1, g, 0), KTools::Vec3D(-1, -g, 0),
                                   KTools::Vec3D(1, -g, 0), KTools::Vec3D(0, -1, g), KTools::Vec3D(0, 1, g),
                                   KTools::Vec3D(0, -1, -g), KTools::Vec3D(0, 1, -g), KTools::Vec3D(g, 0, -1),
                                   KTools::Vec3D(g, 0, 1), KTools::Vec3D(-g, 0, -1), KTools::Vec3D(-g, 0, 1)})
        points.push_back(p.Normalized() * r);
    triangles = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                 {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                 {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            const auto found = mids.find(key);
            if (found != mids.end()) return found->second;
            points.push_back((points[a] + points[b]).Normalized() * r);
            return mids[key] = static_cast<int>(points.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& t : triangles) {
            const int ab = mid(t[0], t[1]), bc = mid(t[1], t[2]), ca = mid(t[2], t[0]);
            finer.push_back({t[0], ab, ca});
            finer.push_back({t[1], bc, ab});
            finer.push_back({t[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        triangles = finer;
    }
    GeomRecon recon;
    for (std::size_t i = 0; i < points.size(); ++i)
        recon.AddNode(static_cast<int>(i) + 1, points[i].x, points[i].y, points[i].z, false);
    int id = 1;
    for (const auto& t : triangles) {
        const int nodes[3] = {t[0] + 1, t[1] + 1, t[2] + 1};
        recon.AddSurfaceFacet(id++, 3, nodes, 0, -1, false);
    }
    recon.Reconstruct(false);
    return recon;
}

TEST(GeomReconQueries, PointsInsideASphere)
{
    const double r = 2.0;
    const GeomRecon sphere = Sphere(r, 2);
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coordinate(-2.0 * r, 2.0 * r);
    List<KTools::Vec3D> points;
    List<bool> expected;
    while (points.Count() < 1000) {
        const KTools::Vec3D p(coordinate(rng), coordinate(rng), coordinate(rng));
        const double d = p.Length();
        if (d > 0.9 * r && d < 1.1 * r) continue;
        points.Append(p);
        expected.Append(d < r);
    }
    List<bool> inside;
    sphere.PointsInside(points, inside, true);
    ASSERT_EQ(inside.Count(), points.Count());
    int wrong = 0;
    for (int i = 0; i < points.Count(); ++i) wrong += inside[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(wrong, 0);

    // Without refinement a point next to the surface counts as inside; a far one outside.
    List<bool> near;
    sphere.PointsInside(List<KTools::Vec3D>{KTools::Vec3D(0, 0, 1.01 * r), KTools::Vec3D(0, 0, 10 * r)}, near, false);
    ASSERT_EQ(near.Count(), 2);
    EXPECT_TRUE(near[0]);
    EXPECT_FALSE(near[1]);
}

// The inside test as the plain sum over every patch triangle in the patches' order, refining a
// patch (or deciding inside without refinement) where a triangle subtends 0.25 sr or more; the
// tree-accelerated test must answer exactly as this sum does.
std::vector<bool> InsideBySum(const GeomRecon& recon, const List<KTools::Vec3D>& points, bool refine)
{
    struct Sub {
        double uv[3][2];
        KTools::Vec3D p[3];
    };
    struct Patch {
        const KTools::CubicBezSurf* surf;
        bool refined = false;
        std::vector<Sub> subs;
    };
    auto sub = [](const KTools::CubicBezSurf& s, std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c) {
        Sub t{{{a[0], a[1]}, {b[0], b[1]}, {c[0], c[1]}}, {}};
        for (int i = 0; i < 3; ++i) t.p[i] = s.Evaluate(t.uv[i][0], t.uv[i][1]);
        return t;
    };
    auto mid = [](const double* a, const double* b) { return std::array<double, 2>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}; };
    std::vector<Patch> patches;
    for (auto e = recon.patches.Begin(); e.Valid(); e.Next()) {
        int first = -1, second = -1;
        recon.topo->FacetRegions(e.Key(), first, second);
        if (first < 0 || second < 0) patches.push_back(Patch{e.Value().get(), false, {}});
    }
    std::vector<bool> answers;
    for (const KTools::Vec3D& p : points) {
        int done = 0;
        double f = 0.0;
        bool inside = false, restart = true;
        while (restart) {
            restart = false;
            f = 0.0;
            for (std::size_t c = 0; c < patches.size() && !restart && !inside; ++c) {
                Patch& patch = patches[c];
                const KTools::CubicBezSurf& s = *patch.surf;
                if (!patch.refined) {
                    const double a = GeomRecon::SolidAngle(p, s.ControlPoint(0), s.ControlPoint(6), s.ControlPoint(9));
                    if (std::abs(a) < 0.25) {
                        f += a;
                    } else if (!refine) {
                        inside = true;
                    } else {
                        ++done;
                        patch.refined = true;
                        patch.subs = {sub(s, {0, 1}, {0, 0.5}, {0.5, 0.5}), sub(s, {0, 0.5}, {0.5, 0}, {0.5, 0.5}),
                                      sub(s, {0, 0.5}, {0, 0}, {0.5, 0}), sub(s, {0.5, 0}, {1, 0}, {0.5, 0.5})};
                        restart = true;
                    }
                } else {
                    for (std::size_t t = 0; t < patch.subs.size() && !restart; ++t) {
                        const Sub& u = patch.subs[t];
                        const double a = GeomRecon::SolidAngle(p, u.p[0], u.p[1], u.p[2]);
                        if (std::abs(a) < 0.25) {
                            f += a;
                        } else if (!refine) {
                            inside = true;
                            break;
                        } else {
                            ++done;
                            const Sub old = u;
                            const auto ab = mid(old.uv[0], old.uv[1]), bc = mid(old.uv[1], old.uv[2]), ac = mid(old.uv[0], old.uv[2]);
                            const std::array<double, 2> a0{old.uv[0][0], old.uv[0][1]}, b0{old.uv[1][0], old.uv[1][1]},
                                c0{old.uv[2][0], old.uv[2][1]};
                            patch.subs.push_back(sub(s, a0, ab, ac));
                            patch.subs.push_back(sub(s, ab, bc, ac));
                            patch.subs.push_back(sub(s, ab, b0, bc));
                            patch.subs.push_back(sub(s, ac, bc, c0));
                            patch.subs.erase(patch.subs.begin() + static_cast<std::ptrdiff_t>(t));
                            restart = true;
                        }
                    }
                }
                if (done > 10) {
                    inside = true;
                    restart = false;
                }
            }
        }
        answers.push_back(inside || std::abs(f) > 11.5);
    }
    return answers;
}

// Points everywhere, many within a facet's size of the surface (where patches refine, and where
// the far-field sums are closest to the threshold), on the mesh nodes' lines and planes, and in
// every point order: the tree's answers are those of the plain sum.
TEST(GeomReconQueries, PointsInsideAnswersAsThePlainSum)
{
    const double r = 2.0;
    const GeomRecon sphere = Sphere(r, 2);
    GeomRecon box;
    AddMesh(box, KelTest::HexGrid(3, 2, 2));
    box.Reconstruct(false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    List<KTools::Vec3D> spherePoints, boxPoints;
    while (spherePoints.Count() < 200) {
        const KTools::Vec3D d = KTools::Vec3D(unit(rng), unit(rng), unit(rng)).Normalized();
        const double radius = spherePoints.Count() % 2 == 0 ? r * (1.0 + 0.02 * unit(rng)) : 2.5 * r * std::abs(unit(rng));
        spherePoints.Append(d * radius);
    }
    // Grid points in and round the box (node lines, face planes, edge extensions) and points
    // near its faces.
    for (int i = -1; i <= 4; ++i)
        for (int j = -1; j <= 3; ++j)
            for (int k = -1; k <= 3; ++k) boxPoints.Append(KTools::Vec3D(i, j, k) * 0.5 + KTools::Vec3D(0.25, 0, 0) * (i % 2));
    for (int n = 0; n < 50; ++n) boxPoints.Append(KTools::Vec3D(1.5 + 2 * unit(rng), 1 + 1.2 * unit(rng), 2.0 + 0.01 * unit(rng)));
    for (const bool refine : {true, false}) {
        SCOPED_TRACE(refine);
        for (const auto& [recon, points] : {std::pair<const GeomRecon*, const List<KTools::Vec3D>*>{&sphere, &spherePoints},
                                           std::pair<const GeomRecon*, const List<KTools::Vec3D>*>{&box, &boxPoints}}) {
            List<bool> inside;
            recon->PointsInside(*points, inside, refine);
            const std::vector<bool> expected = InsideBySum(*recon, *points, refine);
            ASSERT_EQ(inside.Count(), static_cast<int>(expected.size()));
            int differ = 0;
            for (int i = 0; i < inside.Count(); ++i) differ += inside[i] != expected[static_cast<std::size_t>(i)] ? 1 : 0;
            EXPECT_EQ(differ, 0);
        }
    }
}

}  // namespace

namespace {

// A facet whose three nodes lie on one line has no normal: its patch and the callbacks give
// zero vectors, never NaN.
TEST(GeomRecon, DegenerateFacetsGiveZeroNormalsNotNaN)
{
    GeomRecon recon;
    recon.AddNode(1, 0, 0, 0, false);
    recon.AddNode(2, 1, 0, 0, false);
    recon.AddNode(3, 2, 0, 0, false);  // on the line through 1 and 2
    recon.AddNode(4, 0, 1, 0, false);
    const int sliver[3] = {1, 2, 3};
    const int good[3] = {1, 4, 2};
    recon.AddSurfaceFacet(1, 3, sliver, 0, -1, false);
    recon.AddSurfaceFacet(2, 3, good, 0, -1, false);
    recon.Reconstruct(false);
    KTools::Vec3D along, inward;
    GeomRecon::EdgeInFacetCallback(1, 2, 1, &recon.callback_context, along, inward);
    EXPECT_EQ(inward, KTools::Vec3D());
    for (auto e = recon.patches.Begin(); e.Valid(); e.Next()) {
        for (int k = 0; k < 10; ++k) {
            const KTools::Vec3D p = e.Value()->ControlPoint(k);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << e.Key() << " " << k;
        }
    }
    KTools::Vec3D position, normal;
    ASSERT_TRUE(recon.GetSurfaceNodeNormal(3, position, normal));
    EXPECT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z));
}

}  // namespace
