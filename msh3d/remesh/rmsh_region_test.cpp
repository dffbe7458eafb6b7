#include "msh3d/remesh/rmsh_region.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "testsupport/msh3d/rmsh_region_test_fixture.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;
using Msh3D::RmshRegion3D;
using Msh3D::SolidModel;

using Msh3D::Testing::Tables;

// An edge-node record holding just the ordered nodes the surface steps read.
Msh3D::MeshEdgeNodes::EdgeData EdgeWithNodes(const List<Msh3D::MeshEdgeNodes::EdgeNode>& nodes)
{
    Msh3D::MeshEdgeNodes::EdgeData data;
    data.nodes = nodes;
    return data;
}

// Lets the edge-node passes (not built yet) pass as done for the test's lifetime.
struct PlacerPasses {
    PlacerPasses()
    {
        RmshRegion3D::SetStepFailure([](int step) { return step == RmshRegion3D::EDGE_NODES; });
    }
    ~PlacerPasses() { RmshRegion3D::SetStepFailure({}); }
};

void AddTopoEdge(SolidModel& model, int id, int first, int second, const Vec3D& a, const Vec3D& b)
{
    SolidModel::TopoEdge edge;
    edge.id = id;
    edge.first = first;
    edge.second = second;
    SolidModel::EdgeSegData seg;
    seg.first = first;
    seg.second = second;
    seg.t0 = 0.0;
    seg.t1 = 1.0;
    seg.edge = model.FindEdge(first, second);
    edge.segments.Append(seg);
    edge.spline = std::make_unique<KTools::BSpline3D>(List<Vec3D>{a, b}, false);
    model.topoEdges.Insert(id, std::move(edge));
}

void AddTwin(SolidModel& model, int edge, int twin)
{
    SolidModel::TopoEdgeTwin t;
    t.edge = twin;
    model.topoEdges.Lookup(edge)->twins.Append(t);
}

void AddMeshFace(SolidModel& model, int id, const List<int>& faces, const List<int>& loop, int partner, int regionA,
                 int regionB)
{
    SolidModel::TopoFace face;
    face.id = id;
    face.faces = faces;
    face.loops.Append(loop);
    face.partner = partner;
    face.regionA = regionA;
    face.regionB = regionB;
    model.topoFaces.Insert(id, face);
}

// The unit square crack at z = 0 seen from both sides. Mesh face 1 (faces 1, 2, vertices 1 2 3 4
// counter-clockwise from +z) and its twin 2 (faces 3, 4, clockwise over vertices 1 2 13 14):
// the bottom edge 1 (1 -> 2) is the front, shared; edges 2, 3, 4 (right, top, left) have the
// twins 6, 7, 8 at the same points. Every edge carries n nodes, spacing 1 / (n - 1).
struct SquareCrack {
    static constexpr int n = 5;
    Tables t;
    std::unique_ptr<RmshRegion3D> region;

    SquareCrack()
    {
        const Vec3D p1(0, 0, 0), p2(1, 0, 0), p3(1, 1, 0), p4(0, 1, 0);
        SolidModel& m = t.model;
        const int f1[3] = {1, 2, 3}, f2[3] = {1, 3, 4}, f3[3] = {1, 13, 2}, f4[3] = {1, 14, 13};
        const Vec3D c1[3] = {p1, p2, p3}, c2[3] = {p1, p3, p4}, c3[3] = {p1, p3, p2}, c4[3] = {p1, p4, p3};
        m.AddTriangle(1, 0, 0, -1, f1, c1, false);
        m.AddTriangle(2, 0, 0, -1, f2, c2, false);
        m.AddTriangle(3, 0, 0, -1, f3, c3, false);
        m.AddTriangle(4, 0, 0, -1, f4, c4, false);
        AddTopoEdge(m, 1, 1, 2, p1, p2);
        AddTopoEdge(m, 2, 2, 3, p2, p3);
        AddTopoEdge(m, 3, 3, 4, p3, p4);
        AddTopoEdge(m, 4, 4, 1, p4, p1);
        AddTopoEdge(m, 6, 2, 13, p2, p3);
        AddTopoEdge(m, 7, 13, 14, p3, p4);
        AddTopoEdge(m, 8, 14, 1, p4, p1);
        AddTwin(m, 2, 6);
        AddTwin(m, 3, 7);
        AddTwin(m, 4, 8);
        AddMeshFace(m, 1, {1, 2}, {1, 2, 3, 4}, 2, 0, -1);
        AddMeshFace(m, 2, {3, 4}, {-8, -7, -6, -1}, 1, 0, -1);
        region = t.MakeRegion();
        // Edge nodes: the ends are the vertices; inner nodes 100 * edge + i.
        const int ends[9][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {0, 0}, {2, 13}, {13, 14}, {14, 1}};
        const Vec3D at[15] = {{}, p1, p2, p3, p4, {}, {}, {}, {}, {}, {}, {}, {}, p3, p4};
        for (const int e : {1, 2, 3, 4, 6, 7, 8}) {
            List<Msh3D::MeshEdgeNodes::EdgeNode> nodes;
            const Vec3D a = at[ends[e][0]], b = at[ends[e][1]];
            for (int i = 0; i < n; ++i) {
                const int id = i == 0 ? ends[e][0] : i == n - 1 ? ends[e][1] : 100 * e + i;
                const Vec3D p = a + (b - a) * (static_cast<double>(i) / (n - 1));
                nodes.Append({id, static_cast<double>(i) / (n - 1), p});
                region->meshNodes.Insert(id, p);
            }
            region->edgeNodes.edgeData.Insert(e, EdgeWithNodes(nodes));
        }
        for (const int v : {1, 2, 3, 4, 13, 14}) region->edgeNodes.nodeCels.Insert(v, 1.0 / (n - 1));
        t.counters.nextNodeId = 1000;
    }

    Vec3D Point(int id) const { return *region->meshNodes.Lookup(id); }
    Vec3D Normal(const RmshRegion3D::Element& e) const
    {
        return (Point(e.nodes[1]) - Point(e.nodes[0])).Cross(Point(e.nodes[2]) - Point(e.nodes[0]));
    }
};

TEST(RmshRegionFaceLoops, SquareLoopNodesDirectionsAndSmallestSize)
{
    SquareCrack sq;
    sq.region->edgeNodes.nodeCels.Insert(3, 0.2);
    List<List<int>> loops;
    List<List<Vec3D>> directions;
    double smallest = 0.0;
    sq.region->BuildFaceLoops(1, loops, directions, smallest);
    ASSERT_EQ(loops.Count(), 1);
    ASSERT_EQ(loops[0].Count(), 4 * (SquareCrack::n - 1));
    ASSERT_EQ(directions[0].Count(), loops[0].Count());
    EXPECT_DOUBLE_EQ(smallest, 0.2);
    // Inward unit normals of the sides: bottom +y, right -x, top -y, left +x.
    const Vec3D inward[4] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    for (int k = 0; k < loops[0].Count(); ++k) {
        const int side = k / (SquareCrack::n - 1);
        EXPECT_NEAR((directions[0][k] - inward[side]).Length(), 0.0, 1e-9) << k;
    }
    EXPECT_EQ(loops[0][0], 1);
    EXPECT_EQ(loops[0][SquareCrack::n - 1], 2);

    // The twin runs its edges backwards: its loop starts at vertex 1 down the left twin.
    List<List<int>> twinLoops;
    List<List<Vec3D>> twinDirections;
    sq.region->BuildFaceLoops(2, twinLoops, twinDirections, smallest);
    ASSERT_EQ(twinLoops[0].Count(), 4 * (SquareCrack::n - 1));
    EXPECT_EQ(twinLoops[0][0], 1);
    EXPECT_EQ(twinLoops[0][1], 800 + SquareCrack::n - 2);
    EXPECT_NEAR((twinDirections[0][0] - Vec3D(1, 0, 0)).Length(), 0.0, 1e-9);
}

// An edge of two segment entries, each under its own face: the bottom edge (0,0,0)-(1,0,0) is cut
// at vertex 5 = (0.5,0,0); the face on [0, 0.5] lies in z = 0 (inward +y), the one on [0.5, 1] in
// y = 0 (inward +z). Three mesh segments: the middle one's midpoint sits on the entries' boundary
// and goes to the first entry met, the first when running forward, the second when backwards.
TEST(RmshRegionFaceLoops, SegmentsAssignedToTheirEntries)
{
    const Vec3D p1(0, 0, 0), p2(1, 0, 0), p5(0.5, 0, 0), p6(0, 1, 0), p7(1, 0, 1);
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        Tables t;
        SolidModel& m = t.model;
        const int a[3] = {1, 5, 6}, b[3] = {5, 2, 7}, ra[3] = {5, 1, 6}, rb[3] = {2, 5, 7};
        const Vec3D pa[3] = {p1, p5, p6}, pb[3] = {p5, p2, p7}, pra[3] = {p5, p1, p6}, prb[3] = {p2, p5, p7};
        if (forward) {
            m.AddTriangle(10, 0, 0, -1, a, pa, false);
            m.AddTriangle(11, 0, 0, -1, b, pb, false);
        } else {
            m.AddTriangle(10, 0, 0, -1, ra, pra, false);
            m.AddTriangle(11, 0, 0, -1, rb, prb, false);
        }
        SolidModel::TopoEdge edge;
        edge.id = 1;
        edge.first = 1;
        edge.second = 2;
        SolidModel::EdgeSegData s0, s1;
        s0.first = 1, s0.second = 5, s0.t0 = 0.0, s0.t1 = 0.5, s0.edge = m.FindEdge(1, 5);
        s1.first = 5, s1.second = 2, s1.t0 = 0.5, s1.t1 = 1.0, s1.edge = m.FindEdge(5, 2);
        edge.segments.Append(s0);
        edge.segments.Append(s1);
        edge.spline = std::make_unique<KTools::BSpline3D>(List<Vec3D>{p1, p2}, false);
        m.topoEdges.Insert(1, std::move(edge));
        AddMeshFace(m, 1, {10, 11}, {forward ? 1 : -1}, -1, 0, -1);
        auto region = t.MakeRegion();
        List<Msh3D::MeshEdgeNodes::EdgeNode> nodes;
        nodes.Append({1, 0.0, p1});
        nodes.Append({21, 1.0 / 3.0, Vec3D(1.0 / 3.0, 0, 0)});
        nodes.Append({22, 2.0 / 3.0, Vec3D(2.0 / 3.0, 0, 0)});
        nodes.Append({2, 1.0, p2});
        region->edgeNodes.edgeData.Insert(1, EdgeWithNodes(nodes));
        region->edgeNodes.nodeCels.Insert(1, 0.3);
        region->edgeNodes.nodeCels.Insert(5, 0.2);
        region->edgeNodes.nodeCels.Insert(2, 0.4);
        region->edgeNodes.nodeCels.Insert(6, 0.01);  // not on the edge: never read
        List<List<int>> loops;
        List<List<Vec3D>> directions;
        double smallest = 0.0;
        region->BuildFaceLoops(1, loops, directions, smallest);
        EXPECT_DOUBLE_EQ(smallest, 0.2);
        const std::vector<int> order = forward ? std::vector<int>{1, 21, 22} : std::vector<int>{2, 22, 21};
        const Vec3D y(0, 1, 0), z(0, 0, 1);
        const std::vector<Vec3D> expected = forward ? std::vector<Vec3D>{y, y, z} : std::vector<Vec3D>{z, z, y};
        ASSERT_EQ(loops[0].Count(), 3);
        ASSERT_EQ(directions[0].Count(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(loops[0][k], order[k]);
            EXPECT_NEAR((directions[0][k] - expected[k]).Length(), 0.0, 1e-9) << k;
        }
    }
}

// A segment under no face of the mesh face would leave the loop without its direction.
TEST(RmshRegionFaceLoops, SegmentUnderNoFaceIsRefused)
{
    SquareCrack sq;
    sq.t.model.topoFaces.Lookup(1)->faces = List<int>{1};  // face 2 (top and left sides) dropped
    List<List<int>> loops;
    List<List<Vec3D>> directions;
    double smallest = 0.0;
    EXPECT_THROW(sq.region->BuildFaceLoops(1, loops, directions, smallest), RmshRegion3D::SurfMeshError);
    EXPECT_THROW(sq.region->BuildFaceLoops(99, loops, directions, smallest), RmshRegion3D::SurfMeshError);
    sq.region->edgeNodes.edgeData.Remove(3);
    sq.t.model.topoFaces.Lookup(1)->faces = List<int>{1, 2};
    EXPECT_THROW(sq.region->BuildFaceLoops(1, loops, directions, smallest), RmshRegion3D::SurfMeshError);
}

// The twin copy of a meshed square crack face: same element count, every twin normal negated,
// interior twin nodes at the same points with new ids, front nodes mapped to themselves.
TEST(RmshRegionTwinCopy, MeshedSquareCrackFace)
{
    SquareCrack sq;
    RmshRegion3D& r = *sq.region;
    r.MeshFace(1, r.meshNodes, sq.t.counters.twins);
    const List<RmshRegion3D::Element>& own = *r.faceElements.Lookup(1);
    const List<RmshRegion3D::Element>* twin = r.faceElements.Lookup(2);
    ASSERT_NE(twin, nullptr);
    ASSERT_GT(own.Count(), 0);
    ASSERT_EQ(twin->Count(), own.Count());

    double area = 0.0;
    std::set<int> ownNodes, twinNodes;
    for (int k = 0; k < own.Count(); ++k) {
        const Vec3D a = sq.Normal(own[k]), b = sq.Normal((*twin)[k]);
        EXPECT_GT(a.z, 0.0);
        EXPECT_NEAR((a + b).Length(), 0.0, 1e-12);
        area += 0.5 * a.z;
        EXPECT_EQ((*twin)[k].nodes[3], -1);
        for (int i = 0; i < 3; ++i) {
            ownNodes.insert(own[k].nodes[i]);
            twinNodes.insert((*twin)[k].nodes[i]);
        }
    }
    EXPECT_NEAR(area, 1.0, 1e-12);

    auto onFront = [&](const Vec3D& p) { return std::fabs(p.y) < 1e-12; };
    for (const int u : ownNodes) {
        const int* x = r.twinNodes.Lookup(u);
        ASSERT_NE(x, nullptr) << u;
        EXPECT_EQ(sq.Point(*x), sq.Point(u)) << u;
        if (onFront(sq.Point(u))) {
            EXPECT_EQ(*x, u);
            EXPECT_EQ(*sq.t.counters.twins.Lookup(u), (UPair<int>{u, -1}));
        } else {
            EXPECT_NE(*x, u);
            EXPECT_EQ(ownNodes.count(*x), 0u);
            EXPECT_TRUE(twinNodes.count(*x));
            EXPECT_EQ(sq.t.counters.twins.Lookup(u)->first, *x);
            EXPECT_EQ(sq.t.counters.twins.Lookup(*x)->first, u);
        }
    }
    // Boundary nodes off the front take the twin edges' nodes; interior ones are new.
    EXPECT_EQ(*r.twinNodes.Lookup(201), 601);
    EXPECT_EQ(*r.twinNodes.Lookup(3), 13);
    for (const int u : ownNodes)
        if (u >= 1000) {
            EXPECT_GE(*r.twinNodes.Lookup(u), 1000);
        }
    EXPECT_GE(sq.t.counters.nextNodeId, 1000);
    for (const int x : twinNodes) EXPECT_LT(x, sq.t.counters.nextNodeId);
}

// The driver meshes the face once and copies it to its twin, which it then skips; every mesh
// face ends with one element list and one flag entry.
TEST(RmshRegionSurface, DriverMeshesOneSideAndCopiesTheOther)
{
    SquareCrack sq;
    sq.t.model.faces.Lookup(1)->flags = 4;
    sq.t.model.faces.Lookup(3)->flags = 4;
    {
        PlacerPasses passes;
        sq.region->MeshSurfaces(false);
    }
    // The first mesh face in table order is meshed, the other is its copy.
    const int meshed = sq.t.model.GetTopoFaceIds()[0];
    const int copied = 3 - meshed;
    const List<RmshRegion3D::Element>* own = sq.region->faceElements.Lookup(meshed);
    const List<RmshRegion3D::Element>* twin = sq.region->faceElements.Lookup(copied);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(own->Count(), twin->Count());
    for (int k = 0; k < own->Count(); ++k) {
        const int* first = sq.region->twinNodes.Lookup((*own)[k].nodes[0]);
        const int* third = sq.region->twinNodes.Lookup((*own)[k].nodes[2]);
        ASSERT_TRUE(first != nullptr && third != nullptr);
        EXPECT_EQ((*twin)[k].nodes[0], *first);
        EXPECT_EQ((*twin)[k].nodes[1], *third);
    }
    EXPECT_EQ(*sq.region->faceFlags.Lookup(meshed), 4);
    EXPECT_EQ(*sq.region->faceFlags.Lookup(copied), 8);
    // Every node the mesher made is numbered from the next node id on and counted.
    for (auto it = sq.region->meshNodes.Begin(); it.Valid(); it.Next())
        EXPECT_LT(it.Key(), sq.t.counters.nextNodeId);
}

TEST(RmshRegionTwinCopy, FlagsSwapAndPartnerRing)
{
    const int cases[][2] = {{4, 8}, {8, 4}, {12, 8}, {1, 1}, {5, 9}, {0, 0}};
    for (const auto& c : cases) {
        SquareCrack sq;
        RmshRegion3D::Element e;
        e.nodes[0] = 1;
        e.nodes[1] = 2;
        e.nodes[2] = 3;
        sq.region->faceElements.Insert(1, List<RmshRegion3D::Element>{e});
        // Node 3 already partners node 50: it gets a three-node ring with its twin 13.
        sq.t.counters.twins.Insert(3, UPair<int>{50, -1});
        sq.region->CopyTwinFaceMesh(1, 2, c[0], sq.t.model.topoFaces.Lookup(1)->loops, sq.region->meshNodes,
                                    sq.t.counters.twins);
        EXPECT_EQ(*sq.region->faceFlags.Lookup(2), c[1]) << c[0];
        const RmshRegion3D::Element& copy = (*sq.region->faceElements.Lookup(2))[0];
        EXPECT_EQ(copy.nodes[0], 1);
        EXPECT_EQ(copy.nodes[1], 13);
        EXPECT_EQ(copy.nodes[2], 2);
        EXPECT_EQ(*sq.t.counters.twins.Lookup(3), (UPair<int>{13, 50}));
        EXPECT_EQ(*sq.t.counters.twins.Lookup(13), (UPair<int>{50, 3}));
        EXPECT_EQ(*sq.t.counters.twins.Lookup(50), (UPair<int>{3, 13}));
    }
}

// Two candidates: the one on the element's side of the first twin edge is taken; a centroid on
// the edge's line takes the second.
TEST(RmshRegionTwinCopy, ChooseTwinNodeBySide)
{
    SquareCrack sq;
    RmshRegion3D& r = *sq.region;
    r.meshNodes.Insert(500, Vec3D(0.5, 0.5, 0));
    r.meshNodes.Insert(501, Vec3D(0.5, -0.5, 0));
    const int above[3] = {101, 102, 500};  // counter-clockwise from +z
    const int below[3] = {102, 101, 501};
    const int onLine[3] = {101, 102, 103};
    EXPECT_EQ(r.ChooseTwinNode({102, 77}, {1, 6}, above, r.meshNodes), 102);
    EXPECT_EQ(r.ChooseTwinNode({102, 77}, {1, 6}, below, r.meshNodes), 77);
    EXPECT_EQ(r.ChooseTwinNode({102, 77}, {-1, 6}, above, r.meshNodes), 77);
    EXPECT_EQ(r.ChooseTwinNode({102, 77}, {1, 6}, onLine, r.meshNodes), 77);
}

TEST(RmshRegionCorners, FaceCornerNodesFromTheFirstLoop)
{
    SquareCrack sq;
    int out[3] = {0, 0, 0};
    sq.region->GetFaceCornerNodes(1, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 3);
    sq.region->GetFaceCornerNodes(2, out);
    EXPECT_EQ(out[0], 1);   // -8: last node of edge 8
    EXPECT_EQ(out[1], 14);  // -7
    EXPECT_EQ(out[2], 13);  // -6
    EXPECT_THROW(sq.region->GetFaceCornerNodes(5, out), std::invalid_argument);
}

TEST(RmshRegionSolidModel, MeshFaceQueries)
{
    SquareCrack sq;
    SolidModel& m = sq.t.model;
    EXPECT_EQ(m.GetFaceCorners(-3).Count(), 3);
    EXPECT_EQ(m.GetFaceCorners(3)[1], 13);
    EXPECT_EQ(m.GetFaceCorners(42).Count(), 0);
    AddTwin(m, 2, -7);  // not on face 2's loops twice: listed once each
    const List<int> twins = m.GetTwinEdgesOnFace(2, 2);
    ASSERT_EQ(twins.Count(), 2);
    EXPECT_EQ(twins[0], 6);
    EXPECT_EQ(twins[1], -7);
    EXPECT_EQ(m.GetTwinEdgesOnFace(2, 1).Count(), 0);
    EXPECT_EQ(m.GetFaceVerticesForRegion(0, 1).Count(), 3);
    EXPECT_EQ(m.GetFaceVerticesForRegion(5, 1).Count(), 0);
    m.faces.Lookup(3)->regionA = 5;
    Dict<int, int> faces, none;
    m.GetRegionFaces(0, faces);
    EXPECT_EQ(faces.Count(), 3);
    EXPECT_FALSE(faces.Contains(3));
    m.GetRegionFaces(9, none);
    EXPECT_EQ(none.Count(), 0);
    KTools::CubicBezSurf moved;
    m.GetFaceSurface(1, moved);
    moved.SetControlPoint(0, Vec3D(9, 9, 9));
    m.SetFaceSurface(-1, moved);
    m.SetFaceSurface(77, moved);  // ignored
    EXPECT_EQ(m.FindFaceGeometry(1)->surface.ControlPoint(0), Vec3D(9, 9, 9));
}

TEST(UncrackedFaceIndex, NearestPlaneShortestEdge)
{
    Msh3D::UncrackedFaceIndex index;
    index.AddTriangle(1, Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(0, 4, 0));   // 3-4-5: shortest 3
    index.AddTriangle(2, Vec3D(0, 0, 0.6), Vec3D(2, 0, 0.6), Vec3D(0, 2, 0.6));  // shortest 2
    index.AddTriangle(3, Vec3D(10, 0, 0), Vec3D(11, 0, 0), Vec3D(12, 0, 0)); // collinear
    index.Build();
    EXPECT_EQ(index.planes.Lookup(3)->normal, Vec3D(0, 0, 0));
    EXPECT_NEAR(index.planes.Lookup(1)->normal.z, 1.0, 1e-15);  // (P2 - P1) x (P0 - P1)
    struct Case {
        Vec3D x;
        bool found;
        double size;
    };
    const Case cases[] = {
        {{0.5, 0.5, 0.2}, true, 3.0},   // only in the first face's grown box
        {{0.5, 0.5, 0.45}, true, 2.0},  // in both boxes, nearer the plane z = 0.6
        {{-0.4, 1.0, 0.0}, true, 3.0},  // outside the box, within a tenth of its diagonal (0.5)
        {{11.0, 0.15, 0.0}, true, 1.0}, // degenerate face: measure 0 inside its grown box
        {{-0.6, 1.0, 0.0}, false, -7.0},
        {{50, 50, 50}, false, -7.0},
    };
    for (const Case& c : cases) {
        double size = -7.0;
        EXPECT_EQ(index.Query(c.x, size), c.found) << c.x.x << " " << c.x.y << " " << c.x.z;
        EXPECT_DOUBLE_EQ(size, c.size);
    }
}

TEST(RmshRegionSteps, ConstructionFlawNodesAndIndex)
{
    Tables t;
    t.nodeTable.Insert(5, Msh3D::NewPoint{Vec3D(1, 1, 1), 1, 7});
    auto region = t.MakeRegion();
    EXPECT_EQ(region->nextPointId, 1);
    EXPECT_EQ(region->uncrackedFaceIndex, nullptr);
    EXPECT_EQ(region->crackFaces.newRegionValue, -1);
    EXPECT_FALSE(region->crackFaces.project);
    EXPECT_EQ(region->edgeNodes.solid, &t.model);
    Msh3D::MeshParams params;
    params.max_vol_restarts = 11;
    region->SetMeshParams(params);
    EXPECT_EQ(region->meshParams.max_vol_restarts, 11);

    Msh3D::Flaw flaw;
    flaw.vertices.Insert(5, Vec3D(2, 2, 2));
    flaw.vertices.Insert(6, Vec3D(3, 3, 3));
    {
        PlacerPasses passes;
        region->PrepareFlawNodes(flaw);
    }
    EXPECT_EQ(t.nodeTable.Lookup(5)->point, Vec3D(2, 2, 2));
    EXPECT_EQ(t.nodeTable.Lookup(5)->code, 2);
    EXPECT_EQ(t.nodeTable.Lookup(6)->code, 2);
    // Without a running id the insertion step refuses to start.
    List<std::unique_ptr<Msh3D::Template3D>> none;
    EXPECT_THROW(region->InsertAndIntersect(flaw, TemplateParams(), none, nullptr), std::invalid_argument);

    // The index takes the points of the node table, the model's own where the table has none.
    const int ids[3] = {5, 6, 9};
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 2, 0)};
    t.model.AddTriangle(1, 0, 0, -1, ids, corners, false);
    region->BuildUncrackedFaceIndex();
    ASSERT_NE(region->uncrackedFaceIndex, nullptr);
    double size = 0.0;
    EXPECT_TRUE(region->uncrackedFaceIndex->Query(Vec3D(2, 2, 2), size));
    EXPECT_NEAR(size, std::sqrt(3.0), 1e-12);  // |(2,2,2) - (3,3,3)|
}

// The unit square seen from (0.5, 0.5, d) subtends 4 asin(1 / (1 + 4 d^2)), its sign by side.
TEST(RmshRegionInside, SolidAngleOfTheUnitSquare)
{
    const List<Vec3D> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const double d : {0.05, 0.3, 1.0, 2.5, 40.0}) {
        const double exact = 4.0 * std::asin(1.0 / (1.0 + 4.0 * d * d));
        const double above = RmshRegion3D::SolidAngle(Vec3D(0.5, 0.5, d), square);
        const double below = RmshRegion3D::SolidAngle(Vec3D(0.5, 0.5, -d), square);
        EXPECT_NEAR(std::fabs(above), exact, 1e-9) << d;
        EXPECT_NEAR(above, -below, 1e-9) << d;
        EXPECT_GT(above, 0.0);  // seen against its normal (+z) it counts positive
    }
    // No area, or a point on the line of an edge: 0.
    EXPECT_EQ(RmshRegion3D::SolidAngle(Vec3D(0.3, 0.2, 1), List<Vec3D>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0.0);
    EXPECT_EQ(RmshRegion3D::SolidAngle(Vec3D(0.3, 0.2, 1), List<Vec3D>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), 0.0);
    EXPECT_EQ(RmshRegion3D::SolidAngle(Vec3D(3, 0, 0), square), 0.0);
    EXPECT_EQ(RmshRegion3D::SolidAngle(Vec3D(0.5, 0.5, 1), List<Vec3D>{{0, 0, 0}, {1, 0, 0}}), 0.0);
}

// A cube of 12 triangles (region 0 inside): the containment test agrees with the box test.
TEST(RmshRegionInside, PointInsideRegionsAgreesWithTheBox)
{
    Tables t;
    Msh3D::Testing::AddUnitCube(t.model);
    t.nodeTable.Insert(7, Msh3D::NewPoint{Vec3D(1, 1, 1), 1, 0});
    auto region = t.MakeRegion();
    List<int> ids;
    List<Dict<int, int>> tables;
    region->CollectRegionFaces(ids, tables);
    ASSERT_EQ(ids.Count(), 1);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(tables[0].Count(), 12);
    std::mt19937 random(46);
    std::uniform_real_distribution<double> coordinate(-0.5, 1.5);
    int inside = 0;
    for (int k = 0; k < 1000; ++k) {
        const Vec3D x(coordinate(random), coordinate(random), coordinate(random));
        const bool box = x.x > 0 && x.x < 1 && x.y > 0 && x.y < 1 && x.z > 0 && x.z < 1;
        inside += box;
        EXPECT_EQ(region->PointInsideRegions(x, ids, tables), box) << x.x << " " << x.y << " " << x.z;
    }
    EXPECT_GT(inside, 50);
    EXPECT_FALSE(region->PointInsideRegions(Vec3D(0.5, 0.5, 0.5), List<int>(), List<Dict<int, int>>()));
}

}  // namespace
