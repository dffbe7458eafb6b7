// The topology reconstruction against hand counts: Euler-Poincare on boxes, a cylinder, a
// sphere and a torus, crease angles built into hinged triangles and strips, and the small steps.
#include "msh3d/region/faces/topo_recon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <vector>

#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using Msh3D::TopoRecon;

constexpr double kPi = 3.14159265358979323846;

// Answers the geometric queries from flat triangles (loops counter-clockwise about the normal).
class FlatRecon : public TopoRecon {
public:
    explicit FlatRecon(int firstEdgeId = 1) : TopoRecon(150.0, firstEdgeId) {}

    std::map<int, Vec3D> points;

    int Point(const Vec3D& p)
    {
        const int id = static_cast<int>(points.size()) + 1;
        points[id] = p;
        return id;
    }
    void Face(int id, std::vector<int> loop, int r0 = 0, int r1 = -1)
    {
        List<int> l;
        for (const int v : loop) l.Append(v);
        AddFace(id, l, r0, r1);
    }

    Vec3D Normal(int face)
    {
        const List<int>& loop = *FindFaceLoop(face);
        const Vec3D a = points[loop[0]];
        return (points[loop[1]] - a).Cross(points[loop[2]] - a).Normalized();
    }
    SideFrameResult SideFrame(int from, int to, int face) override
    {
        const Vec3D t = (points[to] - points[from]).Normalized();
        return {t, Normal(face).Cross(t).Normalized()};
    }
    SideTangentResult SideTangent(int first, int second, bool atFirst, int) override
    {
        const Vec3D d = atFirst ? points[second] - points[first] : points[first] - points[second];
        return {d.Normalized(), 1};
    }
    Vec3D VertexPosition(int vertex) override { return points.count(vertex) ? points[vertex] : Vec3D(); }
    Vec3D FaceNormal(int, int, int face) override { return Normal(face); }
};

std::vector<int> Vec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

int CountSets(const TopoRecon::IdSetList& list)
{
    int n = 0;
    for (const TopoRecon::IdSet* s = list.Head(); s != nullptr; s = list.Next(*s))
        if (s->HasMembers()) ++n;
    return n;
}

int DistinctEnds(const TopoRecon& r)
{
    std::set<int> ends;
    for (const TopoRecon::IdSet* s = r.edgeEnds.Head(); s != nullptr; s = r.edgeEnds.Next(*s))
        for (auto it = s->members.Begin(); it.Valid(); it.Next()) ends.insert(it.Key());
    return static_cast<int>(ends.size());
}

// Boundary loops of a face group counted by hand: the group's boundary edges (one face of the
// group) form closed cycles; count the connected components of that edge graph.
int GroupLoops(TopoRecon& r, const TopoRecon::IdSet& g)
{
    std::map<std::pair<int, int>, int> uses;
    for (auto it = g.members.Begin(); it.Valid(); it.Next()) {
        const List<int>& loop = *r.FindFaceLoop(it.Key());
        for (int i = 0; i < loop.Count(); ++i) {
            const int a = loop[i], b = loop[(i + 1) % loop.Count()];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::map<int, int> parent;
    const auto find = [&parent](int v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    for (const auto& [edge, n] : uses) {
        if (n != 1) continue;
        for (const int v : {edge.first, edge.second})
            if (!parent.count(v)) parent[v] = v;
        parent[find(edge.first)] = find(edge.second);
    }
    std::set<int> roots;
    for (const auto& [v, p] : parent) roots.insert(find(v));
    return static_cast<int>(roots.size());
}

struct Counts {
    int faces, edges, vertices, loops;
};

Counts Reconstructed(FlatRecon& r)
{
    r.Reconstruct(true);
    Counts c{CountSets(r.faceGroups), CountSets(r.edgeChains), DistinctEnds(r), 0};
    for (const TopoRecon::IdSet* g = r.faceGroups.Head(); g != nullptr; g = r.faceGroups.Next(*g))
        if (g->HasMembers()) c.loops += GroupLoops(r, *g);
    return c;
}

// Adds the quad a b c d (counter-clockwise seen from outside) as two triangles.
void Quad(FlatRecon& r, int& id, int a, int b, int c, int d, int r0 = 0, int r1 = -1)
{
    r.Face(id++, {a, b, c}, r0, r1);
    r.Face(id++, {a, c, d}, r0, r1);
}

TEST(TopoReconEuler, TwelveTriangleBox)
{
    FlatRecon r;
    int p[8];
    for (int i = 0; i < 8; ++i) p[i] = r.Point(Vec3D(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    int id = 1;
    Quad(r, id, p[0], p[2], p[3], p[1]);  // z = 0, outward -z
    Quad(r, id, p[4], p[5], p[7], p[6]);  // z = 1
    Quad(r, id, p[0], p[1], p[5], p[4]);  // y = 0
    Quad(r, id, p[2], p[6], p[7], p[3]);  // y = 1
    Quad(r, id, p[0], p[4], p[6], p[2]);  // x = 0
    Quad(r, id, p[1], p[3], p[7], p[5]);  // x = 1
    const Counts c = Reconstructed(r);
    EXPECT_EQ(c.faces, 6);
    EXPECT_EQ(c.edges, 12);
    EXPECT_EQ(c.vertices, 8);
    EXPECT_EQ(c.vertices - c.edges + c.faces - (c.loops - c.faces), 2);
    EXPECT_EQ(r.forcedEdges.Count(), 12);  // the twelve right-angled box edges
}

TEST(TopoReconEuler, BoxSplitByARegionPlane)
{
    // [0,2] x [0,1]^2: region 0 for x < 1, region 1 for x > 1, the plane x = 1 between them.
    FlatRecon r;
    int p[3][2][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) p[i][j][k] = r.Point(Vec3D(i, j, k));
    int id = 1;
    for (int i = 0; i < 2; ++i) {
        const int reg = i;
        Quad(r, id, p[i][0][0], p[i][1][0], p[i + 1][1][0], p[i + 1][0][0], reg);  // z = 0
        Quad(r, id, p[i][0][1], p[i + 1][0][1], p[i + 1][1][1], p[i][1][1], reg);  // z = 1
        Quad(r, id, p[i][0][0], p[i + 1][0][0], p[i + 1][0][1], p[i][0][1], reg);  // y = 0
        Quad(r, id, p[i][1][0], p[i][1][1], p[i + 1][1][1], p[i + 1][1][0], reg);  // y = 1
    }
    Quad(r, id, p[0][0][0], p[0][0][1], p[0][1][1], p[0][1][0], 0);  // x = 0
    Quad(r, id, p[2][0][0], p[2][1][0], p[2][1][1], p[2][0][1], 1);  // x = 2
    Quad(r, id, p[1][0][0], p[1][1][0], p[1][1][1], p[1][0][1], 0, 1);  // x = 1, normal +x
    const Counts c = Reconstructed(r);
    EXPECT_EQ(c.faces, 11);
    EXPECT_EQ(c.edges, 20);
    EXPECT_EQ(c.vertices, 12);
    EXPECT_EQ(c.vertices - c.edges + c.faces, 3);
    // Regions 0 and 1 each see their five outer groups plus the shared plane.
    ASSERT_EQ(r.regionGroups.Count(), 2);
    EXPECT_EQ(r.regionGroups[0].Count(), 6);
    EXPECT_EQ(r.regionGroups[1].Count(), 6);
}

TEST(TopoReconEuler, CylinderOfThirtyTwoPointCircles)
{
    FlatRecon r;
    const int n = 32;
    int bottom[n], top[n];
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        bottom[i] = r.Point(Vec3D(std::cos(a), std::sin(a), 0.0));
        top[i] = r.Point(Vec3D(std::cos(a), std::sin(a), 2.0));
    }
    const int cb = r.Point(Vec3D(0, 0, 0));
    const int ct = r.Point(Vec3D(0, 0, 2));
    int id = 1;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        Quad(r, id, bottom[i], bottom[j], top[j], top[i]);
        r.Face(id++, {cb, bottom[j], bottom[i]});
        r.Face(id++, {ct, top[i], top[j]});
    }
    const Counts c = Reconstructed(r);
    EXPECT_EQ(c.faces, 3);
    EXPECT_EQ(c.edges, 2);  // two closed circles
    EXPECT_EQ(c.vertices, 2);
    EXPECT_EQ(c.loops, 4);
    EXPECT_EQ(c.vertices - c.edges + c.faces - (c.loops - c.faces), 2);
}

// A UV sphere of nu x nv with poles; answers its triangle count, 2 nu (nv - 1).
int UvSphere(FlatRecon& r, int nu, int nv)
{
    std::vector<std::vector<int>> ring(nv - 1, std::vector<int>(nu));
    const int south = r.Point(Vec3D(0, 0, -1));
    const int north = r.Point(Vec3D(0, 0, 1));
    for (int j = 1; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const double th = kPi * j / nv - kPi / 2, ph = 2 * kPi * i / nu;
            ring[j - 1][i] = r.Point(Vec3D(std::cos(th) * std::cos(ph), std::cos(th) * std::sin(ph), std::sin(th)));
        }
    int id = 1, triangles = 0;
    for (int i = 0; i < nu; ++i) {
        const int k = (i + 1) % nu;
        r.Face(id++, {south, ring[0][k], ring[0][i]});
        r.Face(id++, {north, ring[nv - 2][i], ring[nv - 2][k]});
        triangles += 2;
        for (int j = 0; j + 1 < nv - 1; ++j) {
            Quad(r, id, ring[j][i], ring[j][k], ring[j + 1][k], ring[j + 1][i]);
            triangles += 2;
        }
    }
    return triangles;
}

// Closed smooth surfaces end as one group per triangle, one chain per mesh edge, every vertex
// an end: V - E + F is the Euler characteristic of the surface.
TEST(TopoReconEuler, ClosedSphereAndTorusBreakIntoSingleFaces)
{
    {
        FlatRecon r;  // a UV sphere of 16 x 8 with poles
        const int nu = 16, nv = 8;
        const int triangles = UvSphere(r, nu, nv);
        const Counts c = Reconstructed(r);
        const int vertices = 2 + nu * (nv - 1);
        EXPECT_EQ(c.faces, triangles);
        EXPECT_EQ(c.edges, triangles * 3 / 2);
        EXPECT_EQ(c.vertices, vertices);
        EXPECT_EQ(c.vertices - c.edges + c.faces, 2);
    }
    {
        FlatRecon r;  // a torus of 24 x 16 quads
        const int nu = 24, nv = 16;
        std::vector<std::vector<int>> p(nu, std::vector<int>(nv));
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const double u = 2 * kPi * i / nu, v = 2 * kPi * j / nv;
                p[i][j] = r.Point(Vec3D((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v)));
            }
        int id = 1;
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j)
                Quad(r, id, p[i][j], p[(i + 1) % nu][j], p[(i + 1) % nu][(j + 1) % nv], p[i][(j + 1) % nv]);
        const Counts c = Reconstructed(r);
        EXPECT_EQ(c.faces, 2 * nu * nv);
        EXPECT_EQ(c.edges, 3 * nu * nv);
        EXPECT_EQ(c.vertices, nu * nv);
        EXPECT_EQ(c.vertices - c.edges + c.faces, 0);
    }
}

// Surfaces meshed by gmsh (triangles only), each triangle turned to face away from `inside`
// (the nearest point of the solid's core: its axis or centre circle), regions (0, -1).
bool FeedGmsh(FlatRecon& r, const std::string& geo, Vec3D (*inside)(const Vec3D&))
{
    const std::string path = KelTest::MeshWithGmsh(geo, KelTest::TempDir("topo_recon_gmsh"), 2);
    if (path.empty()) return false;
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(path);
    for (const auto& [id, p] : mesh.nodes) r.points[id] = p;
    for (const KelTest::GmshElement& e : mesh.OfType(2)) {
        std::vector<int> loop = {e.nodes[0], e.nodes[1], e.nodes[2]};
        const Vec3D a = r.points[loop[0]], b = r.points[loop[1]], c = r.points[loop[2]];
        const Vec3D centre = (a + b + c) * (1.0 / 3.0);
        if ((b - a).Cross(c - a).Dot(centre - inside(centre)) < 0.0) std::swap(loop[1], loop[2]);
        r.Face(e.id, loop);
    }
    return true;
}

TEST(TopoReconEuler, GmshCylinderSphereAndTorus)
{
    {
        FlatRecon r;
        if (!FeedGmsh(r, "gmsh/cylinder_surface32.geo", [](const Vec3D& p) {
                // Cap triangles face away from the mid-plane, mantle triangles from the axis.
                return std::abs(p.z - 1.0) > 1.0 - 1e-9 ? Vec3D(p.x, p.y, 1.0) : Vec3D(0, 0, p.z);
            }))
            FAIL() << "gmsh is not installed (make deps installs gmsh)";
        const Counts c = Reconstructed(r);
        EXPECT_EQ(c.faces, 3);
        EXPECT_EQ(c.edges, 2);
        EXPECT_EQ(c.vertices, 2);
        EXPECT_EQ(c.loops, 4);
        EXPECT_EQ(c.vertices - c.edges + c.faces - (c.loops - c.faces), 2);
    }
    {
        FlatRecon r;
        ASSERT_TRUE(FeedGmsh(r, "gmsh/sphere_surface.geo", [](const Vec3D&) { return Vec3D(); }));
        const Counts c = Reconstructed(r);
        EXPECT_EQ(c.faces, static_cast<int>(r.faceLoops.Count()));
        EXPECT_EQ(c.vertices, static_cast<int>(r.points.size()));
        EXPECT_EQ(c.edges, 3 * c.faces / 2);
        EXPECT_EQ(c.vertices - c.edges + c.faces, 2);
    }
    {
        FlatRecon r;
        ASSERT_TRUE(FeedGmsh(r, "gmsh/torus_surface.geo", [](const Vec3D& p) {
            const double rho = std::hypot(p.x, p.y);
            return Vec3D(3.0 * p.x / rho, 3.0 * p.y / rho, 0.0);
        }));
        const Counts c = Reconstructed(r);
        EXPECT_EQ(c.faces, static_cast<int>(r.faceLoops.Count()));
        EXPECT_EQ(c.vertices, static_cast<int>(r.points.size()));
        EXPECT_EQ(c.edges, 3 * c.faces / 2);
        EXPECT_EQ(c.vertices - c.edges + c.faces, 0);
    }
}

// Two triangles hinged along the x-axis at a dihedral angle.
void Hinge(FlatRecon& r, double degrees, bool flagged)
{
    const double a = degrees * kPi / 180.0;
    const int o = r.Point(Vec3D(0, 0, 0));
    const int x = r.Point(Vec3D(1, 0, 0));
    const int y = r.Point(Vec3D(0.5, 1, 0));
    const int w = r.Point(Vec3D(0.5, std::cos(a), std::sin(a)));
    r.Face(1, {o, x, y});
    r.Face(2, {x, o, w});
    if (flagged) {
        r.flaggedFaces.Insert(1, 1);
        r.flaggedFaces.Insert(2, 1);
    }
}

TEST(TopoReconCreases, HingedTrianglesJoinAboveTheFeatureAngle)
{
    for (int tenth = 905; tenth <= 1795; tenth += 10) {
        const double angle = tenth / 10.0;
        for (const bool flagged : {false, true}) {
            FlatRecon r;
            Hinge(r, angle, flagged);
            r.Reconstruct(true);
            const bool joined = CountSets(r.faceGroups) == 1;
            EXPECT_EQ(joined, angle > (flagged ? 120.0 : 140.0)) << angle << (flagged ? " flagged" : "");
        }
    }
}

// Two flat strips of n triangles each meeting along the x-axis at a dihedral angle.
void Strips(FlatRecon& r, int n, double degrees)
{
    const double a = degrees * kPi / 180.0;
    const int pairs = (n + 1) / 2;
    std::vector<int> axis, flat, bent;
    for (int i = 0; i <= pairs; ++i) {
        axis.push_back(r.Point(Vec3D(i, 0, 0)));
        flat.push_back(r.Point(Vec3D(i, 1, 0)));
        bent.push_back(r.Point(Vec3D(i, std::cos(a), std::sin(a))));
    }
    // A zigzag: (a_i, a_i+1, f_i), (a_i+1, f_i+1, f_i), ...; each triangle shares a side with
    // the next. The bent strip runs its loops the other way round so the axis edges match.
    int id = 1;
    for (int side = 0; side < 2; ++side) {
        const std::vector<int>& far = side == 0 ? flat : bent;
        for (int t = 0; t < n; ++t) {
            const int i = t / 2;
            std::vector<int> loop = t % 2 == 0 ? std::vector<int>{axis[i], axis[i + 1], far[i]}
                                               : std::vector<int>{axis[i + 1], far[i + 1], far[i]};
            if (side == 1) std::swap(loop[0], loop[1]);
            r.Face(id++, loop);
        }
    }
}

int StripGroups(int n, double degrees)
{
    FlatRecon r;
    Strips(r, n, degrees);
    r.Reconstruct(true);
    return CountSets(r.faceGroups);
}

TEST(TopoReconCreases, NearSmoothEdgeCrossedOnlyWhenItAddsTenFacesOrFewer)
{
    EXPECT_EQ(StripGroups(11, 145.0), 2);
    EXPECT_EQ(StripGroups(10, 145.0), 1);
    EXPECT_EQ(StripGroups(11, 155.0), 1);  // smooth: no limit
    EXPECT_EQ(StripGroups(10, 135.0), 2);  // sharp
}

TEST(TopoReconInput, AnEmptyRunLeavesEverythingEmpty)
{
    FlatRecon r;
    r.Reconstruct(true);
    EXPECT_EQ(r.faceGroups.Count(), 0);
    EXPECT_EQ(r.edgeChains.Count(), 0);
    EXPECT_EQ(r.edgeEnds.Count(), 0);
    EXPECT_EQ(r.unmatchedSides.Count(), 0);
}

TEST(TopoReconInput, GroupsRegionsEdgeIdsAndMarks)
{
    FlatRecon r;
    r.Face(1, {1, 2, 3}, 0, -1);
    EXPECT_EQ(r.regionTable.Count(), 0);
    r.Face(2, {1, 3, 4}, 2, 5);
    EXPECT_EQ(r.regionTable.Count(), 6);
    r.Face(2, {1, 4, 3}, 2, 5);
    EXPECT_EQ(r.faceGroups.Count(), 1);
    EXPECT_EQ(r.faceGroups.Head()->members.Count(), 2);
    EXPECT_EQ((*r.FindFaceLoop(2))[1], 4);
    EXPECT_EQ(r.vertexFaces.Lookup(1)->Count(), 3);
    const int e = r.GetEdgeId(7, 3);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(r.GetEdgeId(3, 7), e);
    EXPECT_EQ(r.nextEdgeId, 2);
    r.MarkVertex(9, false);
    r.MarkVertex(9, true);
    r.MarkVertexSpecial(9);
    EXPECT_EQ(*r.vertexMarks.Lookup(9), 7);
}

TEST(TopoReconSteps, RegionSplitOrientationAndPresetGroups)
{
    FlatRecon r;
    for (int i = 1; i <= 4; ++i) r.Point(Vec3D(i & 1, i >> 1, 0));
    r.Face(1, {1, 2, 3}, 1, 2);
    r.Face(2, {1, 3, 4}, 2, 1);
    r.Face(3, {2, 4, 3}, 1, 3);
    r.SplitFaceGroupsByRegions();
    ASSERT_EQ(CountSets(r.faceGroups), 2);
    const TopoRecon::IdSet* holder = r.faceGroups.Head();
    while (!holder->Has(1)) holder = r.faceGroups.Next(*holder);
    const TopoRecon::IdSet& g0 = *holder;
    ASSERT_TRUE(g0.Has(2));
    EXPECT_FALSE(g0.Has(3));
    EXPECT_EQ(*g0.members.Lookup(g0.First() == 1 ? 2 : 1), 1);
    r.OrientGroupFaces();
    ASSERT_EQ(r.flippedFaces.Count(), 1);
    const int flipped = r.flippedFaces[0];
    EXPECT_EQ(*g0.members.Lookup(flipped), 0);  // toggled back
    EXPECT_EQ(r.faceRegions.Lookup(flipped)->first, r.faceRegions.Lookup(g0.First())->first);

    // A quadrilateral preset group: its two triangles move into one flagged group and the four
    // corners get mark bit 1 (a corner marked 2 before ends with 3).
    FlatRecon q;
    q.Face(1, {1, 2, 3});
    q.Face(2, {1, 3, 4});
    q.Face(3, {3, 2, 5});
    q.presetGroups.Insert(0, TopoRecon::PresetGroup{List<int>{1, 2}, List<int>{1, 2, 3, 4}});
    q.presetGroupOfFace.Insert(1, 0);
    q.presetGroupOfFace.Insert(2, 0);
    q.MarkVertex(4, true);
    q.IsolatePresetGroups();
    ASSERT_EQ(CountSets(q.faceGroups), 2);
    const TopoRecon::IdSet& flaggedGroup = *q.faceGroups.Tail();
    EXPECT_TRUE(flaggedGroup.flag);
    EXPECT_EQ(flaggedGroup.members.Count(), 2);
    EXPECT_EQ(*q.vertexMarks.Lookup(4), 3);
    EXPECT_EQ(*q.vertexMarks.Lookup(1), 1);
}

TEST(TopoReconSteps, DuplicateRemovalTestsOnlyTheFirstMember)
{
    FlatRecon r;
    for (int i = 0; i < 3; ++i) r.faceGroups.Append().members.Insert(7, 0);
    r.RemoveDuplicateGroups();
    EXPECT_EQ(r.faceGroups.Count(), 2);
    for (int i = 0; i < 3; ++i) r.edgeChains.Append().members.Insert(7, 1);
    r.RemoveDuplicateChains();
    EXPECT_EQ(r.edgeChains.Count(), 1);
}

TEST(TopoReconSteps, ChainCornersAndTwins)
{
    // A polyline first..4 of straight edges (1-2-3-4 or 2-3-4), bent at 3 by the given angle.
    const auto chains = [](double bend, bool markEnds, int first = 1) {
        FlatRecon r;
        const double a = bend * kPi / 180.0;
        const Vec3D p[4] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(2 + std::cos(a), std::sin(a), 0)};
        for (const Vec3D& q : p) r.Point(q);
        TopoRecon::IdSet& chain = r.edgeChains.Append();
        for (int i = first; i < 4; ++i) {
            const int e = r.GetEdgeId(i, i + 1);
            chain.members.Insert(e, 1);
            r.faceLoops.Insert(100 + i, List<int>{i, i + 1, 50});
            r.edgeFaces.Insert(e, List<int>{100 + i});
        }
        if (markEnds) {
            r.MarkVertex(2, false);
            r.MarkVertex(4, false);
        }
        r.SplitEdgeChainsAtCorners();
        return CountSets(r.edgeChains);
    };
    EXPECT_EQ(chains(0.0, false), 1);
    EXPECT_EQ(chains(45.0, false), 2);
    EXPECT_EQ(chains(35.0, false), 2);
    EXPECT_EQ(chains(35.0, true, 2), 1);  // both far ends marked: the looser limit
    EXPECT_EQ(chains(35.0, false, 2), 2);
    EXPECT_EQ(chains(0.0, true), 2);      // the marked vertex 2 cuts a straight chain
    EXPECT_EQ(chains(25.0, false), 1);

    FlatRecon t;
    t.edgeEnds.Append().members.Insert(5, 1);
    t.vertexClasses.AddClass(5, List<int>{6});
    EXPECT_TRUE(t.PropagateEndsToTwins());
    EXPECT_EQ(*t.vertexMarks.Lookup(6), 2);
    t.edgeEnds.Append().members.Insert(6, 1);
    t.vertexMarks.Clear();
    EXPECT_FALSE(t.PropagateEndsToTwins());
    EXPECT_EQ(t.vertexMarks.Count(), 0);
}

TEST(TopoReconSteps, ConnectivityBoundariesAndJunctions)
{
    // Two triangles sharing only vertex 3 end in two groups.
    FlatRecon v;
    v.Face(1, {1, 2, 3});
    v.Face(2, {3, 4, 5});
    v.BuildEdgeFaces();
    v.SplitGroupsByConnectivity();
    EXPECT_EQ(CountSets(v.faceGroups), 2);
    EXPECT_EQ(v.faceGroups.Count(), 2);  // no empty group left behind

    // Two quads sharing the edge 2-5, each its own group: the shared edge is one chain, each
    // quad keeps a three-edge run.
    FlatRecon q;
    q.Face(1, {1, 2, 5});
    q.Face(2, {1, 5, 4});
    q.Face(3, {2, 3, 6});
    q.Face(4, {2, 6, 5});
    q.BuildEdgeFaces();
    TopoRecon::IdSet& first = *q.faceGroups.Head();
    KTools::Dict<int, bool> marks;
    marks.Insert(3, true);
    marks.Insert(4, true);
    q.SplitOffMarked(q.faceGroups, first, marks);
    q.BuildGroupBoundaries();
    ASSERT_EQ(CountSets(q.edgeChains), 2);
    const int shared = q.GetEdgeId(2, 5);
    for (const TopoRecon::IdSet* c = q.edgeChains.Head(); c != nullptr; c = q.edgeChains.Next(*c)) {
        EXPECT_TRUE(c->Has(shared));
        EXPECT_EQ(c->members.Count(), 4);
        EXPECT_FALSE(c->Has(q.GetEdgeId(1, 5)));  // interior diagonal
    }
    q.SplitChainsAtJunctions();
    q.RemoveDuplicateChains();
    EXPECT_EQ(CountSets(q.edgeChains), 3);
    q.BuildEdgeEnds();
    for (const TopoRecon::IdSet* e = q.edgeEnds.Head(); e != nullptr; e = q.edgeEnds.Next(*e))
        EXPECT_EQ(e->members.Count(), 2);

    // An interior edge joins a chain when both its vertices carry bit 2.
    FlatRecon m;
    m.Face(1, {1, 2, 5});
    m.Face(2, {1, 5, 4});
    m.MarkVertex(1, true);
    m.MarkVertex(5, true);
    m.BuildGroupBoundaries();
    EXPECT_TRUE(m.edgeChains.Head()->Has(m.GetEdgeId(1, 5)));
}

TEST(TopoReconSteps, OwnersSplitChainsBetweenDifferentGroupPairs)
{
    FlatRecon r;
    // Chain 1 holds edges 10, 11, 12; chain 2 holds 10, 11; chain 3 holds 12.
    for (const std::vector<int>& members : {std::vector<int>{10, 11, 12}, {10, 11}, {12}}) {
        TopoRecon::IdSet& c = r.edgeChains.Append();
        for (const int e : members) c.members.Insert(e, 1);
    }
    r.SplitEdgeChainsByOwners();
    EXPECT_EQ(CountSets(r.edgeChains), 4);  // chain 1 cut into {10, 11} and {12}
    r.RemoveDuplicateChains();
    EXPECT_EQ(CountSets(r.edgeChains), 2);
}

TEST(TopoReconSteps, EndPairsUnmatchedSidesAndPartners)
{
    // A preset quad 1-2-3-4 of three faces with vertex 5 inside its side 1-2; two faces outside
    // at 5. Vertex 5 is pass-through (inside the FE face), so the side is one chain from 1 to 2
    // and every side is matched; a kept edge 5-8 makes 5 a junction and leaves side 0 unmatched.
    for (const bool kept : {false, true}) {
        FlatRecon r;
        for (const Vec3D& p : {Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 2, 0), Vec3D(0, 2, 0), Vec3D(1, 0, 0),
                               Vec3D(9, 9, 9), Vec3D(9, 9, 8), Vec3D(1, -1, 0)})
            r.Point(p);
        r.Face(1, {1, 5, 4});
        r.Face(2, {5, 2, 3});
        r.Face(3, {5, 3, 4});
        r.Face(6, {5, 1, 8});
        r.Face(7, {2, 5, 8});
        r.presetGroups.Insert(0, TopoRecon::PresetGroup{List<int>{1, 2, 3}, List<int>{1, 2, 3, 4}});
        for (const int f : {1, 2, 3}) r.presetGroupOfFace.Insert(f, 0);
        if (kept) r.keptEdges.Insert(r.GetEdgeId(5, 8), 0);
        r.Reconstruct(true);
        if (!kept) {
            EXPECT_EQ(r.unmatchedSides.Count(), 0);
            EXPECT_TRUE(r.edgeEndPairs.Contains(KTools::UPair<int>{1, 2}));
        } else {
            ASSERT_EQ(r.unmatchedSides.Count(), 1);
            EXPECT_EQ(r.unmatchedSides[0], (KTools::UPair<int>{0, 0}));
        }
        EXPECT_EQ(r.groupPartner.Count(), 0);
    }

    // Partnered faces form their own groups and the groups are partners both ways.
    FlatRecon p;
    p.Face(1, {1, 2, 3}, 0, 1);
    p.Face(2, {1, 3, 4}, 0, 1);
    p.Face(3, {1, 3, 2}, 1, 0);
    for (int i = 1; i <= 4; ++i) p.Point(Vec3D(i & 1, i >> 1, 0));
    p.facePartner.Insert(1, 3);
    p.facePartner.Insert(3, 1);
    p.BuildEdgeFaces();
    p.SplitGroupsByPartnering();
    EXPECT_EQ(CountSets(p.faceGroups), 2);
    p.BuildGroupPartners();
    ASSERT_EQ(p.groupPartner.Count(), 0);  // 1 and 3 share a group: no other group holds the partner
}

TEST(TopoReconHelpers, FloodAcrossTwoThreeAndFourFaceEdges)
{
    FlatRecon r;
    r.faceLoops.Insert(1, List<int>{1, 2, 3});
    r.faceLoops.Insert(2, List<int>{2, 1, 4});  // runs 1-2 the other way
    r.faceLoops.Insert(3, List<int>{1, 2, 5});  // same way as face 1
    r.faceLoops.Insert(4, List<int>{2, 1, 6});  // the other way, face 1's partner
    r.faceLoops.Insert(5, List<int>{1, 2, 7});  // same way as face 1
    r.facePartner.Insert(1, 4);
    const int e = r.GetEdgeId(1, 2);
    KTools::Dict<int, int> crossable;
    crossable.Insert(e, 0);
    KTools::Dict<int, bool> reached;
    const auto flood = [&](std::initializer_list<int> faces) {
        KTools::Dict<int, List<int>> lists;
        lists.Insert(e, List<int>(faces));
        r.FloodFaces(1, lists, crossable, reached);
        std::set<int> got;
        for (auto it = reached.Begin(); it.Valid(); it.Next()) got.insert(it.Key());
        return got;
    };
    EXPECT_EQ(flood({1, 2}), (std::set<int>{1, 2}));
    EXPECT_EQ(flood({1, 2, 3}), (std::set<int>{1}));
    EXPECT_EQ(flood({1, 3, 4, 5}), (std::set<int>{1}));  // neither the partner nor same-way faces
    EXPECT_EQ(flood({1, 2, 3, 4}), (std::set<int>{1, 2, 3, 4}));  // 3 and 4 reached through 2
    crossable.Clear();
    EXPECT_EQ(flood({1, 2}), (std::set<int>{1}));
}

TEST(TopoReconHelpers, TangentsPresetTestsNeighboursAndEndRenames)
{
    // Tangent of edge 1-2 at vertex 2 points from 2 toward 1.
    FlatRecon r;
    r.Point(Vec3D(0, 0, 0));
    r.Point(Vec3D(2, 0, 0));
    r.Point(Vec3D(1, 1, 0));
    r.Face(1, {1, 2, 3});
    r.BuildEdgeFaces();
    const Vec3D t = r.EdgeTangentAt(r.GetEdgeId(1, 2), 2);
    EXPECT_NEAR((t - Vec3D(-1, 0, 0)).Length(), 0.0, 1e-15);
    EXPECT_EQ(r.EdgeTangentAt(999, 1), Vec3D());

    // A preset quad split into three faces with an inner vertex 5 on its side 1-2; faces 6 and
    // 7 outside touch vertex 5.
    FlatRecon q;
    q.Face(1, {1, 5, 4});
    q.Face(2, {5, 2, 3});
    q.Face(3, {5, 3, 4});
    q.Face(6, {5, 1, 8});
    q.Face(7, {2, 5, 8});
    // The side walk is one pass over the boundary table in its order: listing the faces so
    // that 1 -> 5 comes before 5 -> 2 in that order lets it run from corner 1 to corner 2.
    q.presetGroups.Insert(0, TopoRecon::PresetGroup{List<int>{2, 3, 1}, List<int>{1, 2, 3, 4}});
    for (const int f : {1, 2, 3}) q.presetGroupOfFace.Insert(f, 0);
    EXPECT_TRUE(q.IsInsidePresetGroup(5));
    EXPECT_FALSE(q.IsInsidePresetGroup(1));
    EXPECT_FALSE(q.IsInsidePresetGroup(8));
    EXPECT_TRUE(q.TouchesPresetGroup(1));
    EXPECT_FALSE(q.TouchesPresetGroup(8));
    q.CollectFaceNeighbours();
    ASSERT_NE(q.faceNeighbours.Lookup(6), nullptr);
    EXPECT_EQ(Vec(*q.faceNeighbours.Lookup(6)), std::vector<int>{7});
    EXPECT_EQ(Vec(*q.faceNeighbours.Lookup(7)), std::vector<int>{6});

    FlatRecon e;
    e.edgeEnds.Append().members.Insert(4, 1);
    e.edgeEnds.Append().members.Insert(4, 1);
    e.ReplaceEdgeEnd(4, 9);
    EXPECT_FALSE(e.IsEdgeEnd(4));
    EXPECT_TRUE(e.edgeEnds.Head()->Has(9) && e.edgeEnds.Tail()->Has(9));
}

// Two triangles sharing the side 1-2, the second one's normal turned by the given angle.
int PlanarGroups(double turnDegrees, int minFaces, bool partner)
{
    FlatRecon r;
    const double a = turnDegrees * kPi / 180.0;
    r.Point(Vec3D(0, 0, 0));
    r.Point(Vec3D(1, 0, 0));
    r.Point(Vec3D(0.5, 1, 0));
    r.Point(Vec3D(0.5, -std::cos(a), std::sin(a)));
    r.Face(1, {1, 2, 3});
    r.Face(2, {2, 1, 4});
    r.Face(3, {5, 6, 7});  // an unlinked face keeps the group
    r.options.SetPlanarAngle(170.0);
    r.options.minPlanarFaces = minFaces;
    if (partner) r.facePartner.Insert(2, 99);
    r.SplitPlanarClusters();
    return CountSets(r.faceGroups);
}

TEST(TopoReconPlanar, ClustersByNormalSizeAndPartners)
{
    EXPECT_EQ(PlanarGroups(9.0, 0, false), 2);   // linked: the cluster becomes a group
    EXPECT_EQ(PlanarGroups(11.0, 0, false), 1);  // normals too far apart
    EXPECT_EQ(PlanarGroups(9.0, 3, false), 1);   // a cluster of 2 below the minimum dissolves
    EXPECT_EQ(PlanarGroups(9.0, 0, true), 1);    // a partnered face dissolves its cluster
}

// --- Identity of the whole result ---------------------------------------------------------------
// A digest of every output set in its exact order (set ids, list links, member order and tags,
// table walks), so that a change to the passes' bookkeeping shows even where the counts agree.
// The expected digests are those of the straightforward passes, kept to prove later speed-ups
// leave the result untouched; the counts beside them are hand-checked.

class Digest {
public:
    void Add(long long v)
    {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
            hash_ *= 1099511628211ull;
        }
    }
    void Sets(const TopoRecon::IdSetList& list)
    {
        Add(list.head), Add(list.tail), Add(list.nextId), Add(list.Count());
        for (const TopoRecon::IdSet* s = list.Head(); s != nullptr; s = list.Next(*s)) {
            Add(s->id), Add(s->flag), Add(s->prev), Add(s->next), Add(s->members.Count());
            for (auto it = s->members.Begin(); it.Valid(); it.Next()) Add(it.Key()), Add(it.Value());
        }
    }
    template <class V>
    void Table(const KTools::Dict<int, V>& table)
    {
        Add(table.Count());
        for (auto it = table.Begin(); it.Valid(); it.Next()) {
            Add(it.Key());
            if constexpr (std::is_same_v<V, int>) Add(it.Value());
            else if constexpr (std::is_same_v<V, List<int>>) {
                Add(it.Value().Count());
                for (const int x : it.Value()) Add(x);
            } else Add(it.Value().first), Add(it.Value().second);
        }
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

std::uint64_t ResultDigest(const TopoRecon& r)
{
    Digest d;
    d.Sets(r.faceGroups);
    d.Sets(r.edgeChains);
    d.Sets(r.edgeEnds);
    d.Add(r.regionGroups.Count());
    for (const auto& sides : r.regionGroups) d.Table(sides);
    d.Table(r.forcedEdges);
    d.Table(r.vertexMarks);
    d.Table(r.groupPartner);
    d.Table(r.faceLoops);
    d.Table(r.faceRegions);
    d.Table(r.edgeVertices);
    d.Add(r.nextEdgeId);
    d.Add(r.edgeEndPairs.Count());
    for (auto it = r.edgeEndPairs.Begin(); it.Valid(); it.Next()) d.Add(it.Key().first), d.Add(it.Key().second);
    for (const int f : r.flippedFaces) d.Add(f);
    for (const KTools::UPair<int>& s : r.unmatchedSides) d.Add(s.first), d.Add(s.second);
    return d.Value();
}

// Vertex and face ids scattered over a wide range, so that table walks do not follow id order.
int Scatter(int i) { return static_cast<int>((static_cast<long long>(i) * 7919 + 13) % 104729) + 1; }

// A box [o, o + size]^3 with cells x cells quads a side, outward loops, regions (region, -1);
// ids scattered, or numbered from 1 when compact.
void GridBox(FlatRecon& r, int& faceCount, const Vec3D& o, double size, int cells, int region, bool compact = false)
{
    std::map<std::tuple<int, int, int>, int> ids;
    const auto point = [&](int i, int j, int k) {
        auto [it, fresh] = ids.emplace(std::make_tuple(i, j, k), 0);
        if (fresh) {
            const int n = static_cast<int>(r.points.size()) + 1;
            it->second = compact ? n : Scatter(n);
            r.points[it->second] = o + Vec3D(i, j, k) * (size / cells);
        }
        return it->second;
    };
    const int n = cells;
    const int sides[6][9] = {{0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, n, 1, 0, 0, 0, 1, 0},
                             {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, n, 0, 0, 0, 1, 1, 0, 0},
                             {0, 0, 0, 0, 0, 1, 0, 1, 0}, {n, 0, 0, 0, 1, 0, 0, 0, 1}};
    for (const auto& s : sides)
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const auto at = [&](int da, int db) {
                    return point(s[0] + (a + da) * s[3] + (b + db) * s[6], s[1] + (a + da) * s[4] + (b + db) * s[7],
                                 s[2] + (a + da) * s[5] + (b + db) * s[8]);
                };
                const int p00 = at(0, 0), p10 = at(1, 0), p11 = at(1, 1), p01 = at(0, 1);
                const auto faceId = [&] { return compact ? ++faceCount : Scatter(50000 + faceCount++); };
                r.Face(faceId(), {p00, p10, p11}, region);
                r.Face(faceId(), {p00, p11, p01}, region);
            }
}

// Disjoint boxes of 4, 5 and 6 cells a side, the middle one in region 1: each box ends as six
// groups, twelve chains and eight ends.
void Boxes(FlatRecon& r, int count, bool compact = false)
{
    int faces = 0;
    for (int k = 0; k < count; ++k) GridBox(r, faces, Vec3D(3.0 * k, 0, 0), 1.0 + k, 4 + k, k % 2, compact);
}

// A flat 4 x 4 sheet whose vertices of each row form one vertex class: sides between two rows
// (and along one) meet their class pair five times or more and are never crossed.
void RowClassSheet(FlatRecon& r)
{
    const int n = 4;
    const auto id = [n](int i, int j) { return 1 + i * (n + 1) + j; };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) r.points[id(i, j)] = Vec3D(i, j, 0);
    for (int i = 0; i <= n; ++i) r.vertexClasses.AddClass(id(i, 0), List<int>{id(i, 1), id(i, 2), id(i, 3), id(i, 4)});
    int face = 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) Quad(r, face, id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1));
}

// A flat sheet of 3 x 3 quads and a second copy laid on it the other way round, on the same
// vertices: the inner sides carry four faces, the partners face by face (every fifth face of the
// first copy left without one when not all are partnered).
void TwinSheet(FlatRecon& r, bool allPartnered)
{
    const int n = 3;
    const auto id = [n](int i, int j) { return 1 + i * (n + 1) + j; };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) r.points[id(i, j)] = Vec3D(i, j, 0);
    int face = 1;
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
                if (copy == 1) {
                    r.Face(face++, {a, c, b}, 1, 0);
                    r.Face(face++, {a, d, c}, 1, 0);
                } else {
                    r.Face(face++, {a, b, c}, 0, 1);
                    r.Face(face++, {a, c, d}, 0, 1);
                }
            }
    for (int f = 1; f <= 2 * n * n; ++f) {
        if (!allPartnered && f % 5 == 0) continue;
        r.facePartner.Insert(f, f + 2 * n * n);
        r.facePartner.Insert(f + 2 * n * n, f);
    }
}

// Two panels of 3 x 3 quads folded at a right angle along the y-axis, and a second copy laid on
// them the other way round on the same vertices, every face partnered with its copy: the copies
// part along the four-face edges, and the second copy then meets its fold as a two-face crease.
void TwinFold(FlatRecon& r)
{
    const int n = 3;
    const auto id = [n](int i, int j) { return 1 + i * (n + 1) + j; };  // i in [0, 2n]: x then z
    for (int i = 0; i <= 2 * n; ++i)
        for (int j = 0; j <= n; ++j)
            r.points[id(i, j)] = i <= n ? Vec3D(n - i, j, 0) : Vec3D(0, j, i - n);
    int face = 1;
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 2 * n; ++i)
            for (int j = 0; j < n; ++j) {
                const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
                if (copy == 1) {
                    r.Face(face++, {a, c, b}, 1, 0);
                    r.Face(face++, {a, d, c}, 1, 0);
                } else {
                    r.Face(face++, {a, b, c}, 0, 1);
                    r.Face(face++, {a, c, d}, 0, 1);
                }
            }
    const int perCopy = 4 * n * n;
    for (int f = 1; f <= perCopy; ++f) {
        r.facePartner.Insert(f, f + perCopy);
        r.facePartner.Insert(f + perCopy, f);
    }
}

// A box with marked vertices (both ends of a face diagonal with bit 2, another with bit 4),
// flagged faces on one side and a preset quad of four faces with an inner vertex on another.
void MarkedBox(FlatRecon& r)
{
    int faces = 0;
    GridBox(r, faces, Vec3D(0, 0, 0), 2.0, 3, 0);
    std::vector<int> faceIds;
    for (auto it = r.faceLoops.Begin(); it.Valid(); it.Next()) faceIds.push_back(it.Key());
    std::sort(faceIds.begin(), faceIds.end());
    const List<int>& l0 = *r.FindFaceLoop(faceIds[3]);
    r.MarkVertex(l0[0], true);
    r.MarkVertex(l0[2], true);
    const List<int>& l1 = *r.FindFaceLoop(faceIds[20]);
    r.MarkVertexSpecial(l1[0]);
    r.MarkVertexSpecial(l1[1]);
    for (int k = 30; k < 40; ++k) r.flaggedFaces.Insert(faceIds[static_cast<std::size_t>(k)], 1);
    const List<int> pre{faceIds[40], faceIds[41], faceIds[42], faceIds[43]};
    List<int> corners;
    for (const int v : *r.FindFaceLoop(faceIds[40])) corners.Append(v);
    r.presetGroups.Insert(0, TopoRecon::PresetGroup{pre, corners});
    for (const int f : pre) r.presetGroupOfFace.Insert(f, 0);
}

struct DigestCase {
    const char* name;
    void (*build)(FlatRecon&);
    bool planar;
    int groups;  // face groups with members, counted by hand (-1: not checked here)
    int firstEdgeId;
    std::uint64_t digest;
};

// Builds the case, runs the reconstruction and checks the hand-counted groups.
void RunDigestCase(FlatRecon& r, const DigestCase& c)
{
    c.build(r);
    r.options.planarGrouping = c.planar;
    r.Reconstruct(true);
    if (c.groups >= 0) {
        EXPECT_EQ(CountSets(r.faceGroups), c.groups) << c.name;
    }
}

TEST(TopoReconIdentity, EveryOutputSetKeepsItsOrder)
{
    const DigestCase cases[] = {
        {"one box", [](FlatRecon& r) { Boxes(r, 1); }, false, 6, 1, 0x65cd12e03300e0a5ull},
        {"two boxes", [](FlatRecon& r) { Boxes(r, 2); }, false, 12, 1, 0x37ca4c9f44d262dcull},
        {"three boxes", [](FlatRecon& r) { Boxes(r, 3); }, false, 18, 1, 0xaf97374b8a8e7d72ull},
        {"three boxes, planar pass", [](FlatRecon& r) { Boxes(r, 3); }, true, 18, 1, 0x5c190df759c32266ull},
        {"strips of 11 at 145 degrees", [](FlatRecon& r) { Strips(r, 11, 145.0); }, false, 2, 1, 0xa4fc2af0237338f3ull},
        {"strips of 10 at 145 degrees", [](FlatRecon& r) { Strips(r, 10, 145.0); }, false, 1, 1, 0x9cfd17daf6f605ecull},
        {"flagged hinge at 130 degrees", [](FlatRecon& r) { Hinge(r, 130.0, true); }, false, 1, 1, 0xdf4523125e579ec4ull},
        {"sphere", [](FlatRecon& r) { UvSphere(r, 16, 8); }, false, 2 * 16 * 7, 1, 0xee4a007378a83a46ull},
        {"sheet with row classes", RowClassSheet, false, -1, 1, 0xdaffe98c7e2cf1fdull},
        {"twin sheet", [](FlatRecon& r) { TwinSheet(r, true); }, false, -1, 1, 0xfb047a91a4b370d4ull},
        {"twin sheet, some partners missing", [](FlatRecon& r) { TwinSheet(r, false); }, false, -1, 1, 0xce07966513a53b7full},
        {"twin fold", TwinFold, false, -1, 1, 0x922263a5842ff6b7ull},
        {"marked box", MarkedBox, false, -1, 1, 0x31988b96908fb12aull},
        {"one box, compact ids", [](FlatRecon& r) { Boxes(r, 1, true); }, false, 6, 1, 0xeda3d3917dae2c42ull},
        {"three boxes, compact ids", [](FlatRecon& r) { Boxes(r, 3, true); }, false, 18, 1, 0x2741a0c23ee1e4e2ull},
        {"three boxes, compact ids, planar pass", [](FlatRecon& r) { Boxes(r, 3, true); }, true, 18, 1, 0x98f06fafdfd5e96eull},
        {"two boxes, edge ids from -500", [](FlatRecon& r) { Boxes(r, 2); }, false, 12, -500, 0x3291d728824b1d92ull},
    };
    for (const DigestCase& c : cases) {
        FlatRecon r(c.firstEdgeId);
        RunDigestCase(r, c);
        EXPECT_EQ(ResultDigest(r), c.digest) << c.name << ": 0x" << std::hex << ResultDigest(r);
    }
}

// The working tables the result digest leaves out (edge ids by vertex pair, faces per edge and
// per vertex, kept edges), walked in order, and the edge ids a face's sides get afterwards.
std::uint64_t TableDigest(TopoRecon& r)
{
    Digest d;
    d.Add(r.edgeIds.Count());
    for (auto it = r.edgeIds.Begin(); it.Valid(); it.Next()) d.Add(it.Key().first), d.Add(it.Key().second), d.Add(it.Value());
    d.Table(r.edgeFaces);
    d.Table(r.vertexFaces);
    d.Table(r.keptEdges);
    d.Table(r.faceNeighbours);
    for (auto it = r.faceLoops.Begin(); it.Valid(); it.Next()) {
        const List<int>& loop = it.Value();
        for (int i = 0; i < loop.Count(); ++i) d.Add(r.GetEdgeId(loop[i], loop[(i + 1) % loop.Count()]));
    }
    d.Add(r.nextEdgeId);
    return d.Value();
}

// Edge ids made before the run, as the solid model makes them for its kept edges: the run's own
// numbering starts after them and meets them again out of order.
void BoxesWithKeptEdges(FlatRecon& r)
{
    Boxes(r, 2);
    int n = 0;
    for (auto it = r.faceLoops.Begin(); it.Valid() && n < 40; it.Next(), ++n)
        if (n % 3 == 0) r.keptEdges.Insert(r.GetEdgeId(it.Value()[2], it.Value()[0]), 0);
}

TEST(TopoReconIdentity, WorkingTablesKeepTheirOrder)
{
    const DigestCase cases[] = {
        {"one box", [](FlatRecon& r) { Boxes(r, 1); }, false, 6, 1, 0x74e2db70ab8ff726ull},
        {"three boxes, planar pass", [](FlatRecon& r) { Boxes(r, 3); }, true, 18, 1, 0xcb5fc64d9bf97407ull},
        {"three boxes, compact ids", [](FlatRecon& r) { Boxes(r, 3, true); }, false, 18, 1, 0x918efe3e35a49a1bull},
        {"two boxes, edge ids from -500", [](FlatRecon& r) { Boxes(r, 2); }, false, 12, -500, 0xa59c7caa29974debull},
        {"two boxes with kept edges", BoxesWithKeptEdges, false, -1, 1, 0xf516a538aa01a0d0ull},
        {"two boxes with kept edges, planar pass", BoxesWithKeptEdges, true, -1, 7, 0x2a1ea4181ad8d3e9ull},
        {"sphere", [](FlatRecon& r) { UvSphere(r, 16, 8); }, false, 2 * 16 * 7, 1, 0x274002f9413d7d6cull},
        {"twin fold", TwinFold, false, -1, 1, 0x9ba398c747f413cbull},
        {"marked box", MarkedBox, false, -1, 1, 0xfd0123f5c6835ee0ull},
        {"sheet with row classes", RowClassSheet, false, -1, 1, 0x24b5f577505a5b0dull},
        {"box of 40 cells a side", [](FlatRecon& r) { int faces = 0; GridBox(r, faces, Vec3D(0, 0, 0), 1.0, 40, 0); },
         false, 6, 1, 0x1345c5c4a6ad4172ull},
    };
    for (const DigestCase& c : cases) {
        FlatRecon r(c.firstEdgeId);
        RunDigestCase(r, c);
        const std::uint64_t result = ResultDigest(r);
        const std::uint64_t tables = TableDigest(r);
        EXPECT_EQ(result ^ tables, c.digest) << c.name << ": 0x" << std::hex << (result ^ tables);
    }
}

}  // namespace

namespace {

// The walk order computed from the fill order against a table actually filled: keys scattered
// or in runs, tables from one entry to past six growths, every key or a few of them asked for.
TEST(TopoReconIdentity, WalkRanksFollowTheFilledTable)
{
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>(state >> 33);
    };
    for (const int n : {1, 11, 12, 13, 47, 48, 49, 200, 767, 768, 769, 3100, 12289, 60000}) {
        for (const bool runs : {false, true}) {
            std::vector<int> keys;
            std::set<int> seen;
            for (int i = 0; static_cast<int>(keys.size()) < n; ++i) {
                const int k = runs ? 1 + i : next() % 1000000 - 500000;
                if (seen.insert(k).second) keys.push_back(k);
            }
            KTools::Dict<int, int> table;
            for (const int k : keys) table.Insert(k, 0);
            std::vector<int> walked;
            for (auto it = table.Begin(); it.Valid(); it.Next()) walked.push_back(it.Key());
            std::vector<std::pair<int, int>> placed;
            for (int i = 0; i < n; ++i)
                if (n < 1000 || i % 37 == 0) placed.push_back({i, keys[static_cast<std::size_t>(i)]});
            const std::vector<long long> rank = Msh3D::DictWalkRanks(keys, placed);
            std::vector<std::size_t> order(placed.size());
            for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
            std::sort(order.begin(), order.end(), [&rank](std::size_t x, std::size_t y) { return rank[x] < rank[y]; });
            std::vector<int> expected;
            std::set<int> asked;
            for (const auto& p : placed) asked.insert(p.second);
            for (const int k : walked)
                if (asked.count(k)) expected.push_back(k);
            std::vector<int> got;
            for (const std::size_t k : order) got.push_back(placed[k].second);
            EXPECT_EQ(got, expected) << n << (runs ? " keys in a run" : " scattered keys");
        }
    }
}

}  // namespace

namespace {

// Mesh edge ids are made as the faces are first walked (groups in list order, members in table
// order, sides in loop order): checked on a soup of separate triangles with scattered ids, where
// every side is an edge of its own, and on a strip with ids from 1 whose inner sides are shared.
TEST(TopoReconIdentity, EdgeIdsFollowTheFirstWalkOfTheFaces)
{
    for (const bool shared : {false, true}) {
        FlatRecon r(1);
        const int n = 3000;
        for (int k = 0; k < n; ++k) {
            if (shared) {
                // A zigzag strip: triangle k on vertices k, k + 1, k + 2.
                for (int v = k; v < k + 3; ++v) r.points[v + 1] = Vec3D(v / 2, v % 2, 0.0);
                if (k % 2 == 0) r.Face(k + 1, {k + 1, k + 2, k + 3});
                else r.Face(k + 1, {k + 2, k + 1, k + 3});
            } else {
                for (int v = 0; v < 3; ++v) r.points[3 * k + v + 1] = Vec3D(2.0 * k + (v == 1), v == 2, 0.0);
                r.Face(Scatter(k), {3 * k + 1, 3 * k + 2, 3 * k + 3});
            }
        }
        std::map<std::pair<int, int>, int> expected;
        for (auto it = r.faceGroups.Head()->members.Begin(); it.Valid(); it.Next()) {
            const List<int>& loop = *r.FindFaceLoop(it.Key());
            for (int i = 0; i < 3; ++i) {
                const int a = loop[i], b = loop[(i + 1) % 3];
                expected.emplace(std::make_pair(std::min(a, b), std::max(a, b)), static_cast<int>(expected.size()) + 1);
            }
        }
        r.Reconstruct(true);
        EXPECT_EQ(r.edgeIds.Count(), static_cast<int>(expected.size()));
        EXPECT_EQ(r.nextEdgeId, static_cast<int>(expected.size()) + 1);
        for (const auto& [pair, id] : expected) {
            const int* got = r.edgeIds.Lookup(KTools::UPair<int>{pair.first, pair.second});
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, id);
            const List<int>* faces = r.edgeFaces.Lookup(id);
            ASSERT_NE(faces, nullptr);
            EXPECT_EQ(faces->Count(), shared && pair.second - pair.first == 1 && pair.first > 1 && pair.second < n + 2 ? 2 : 1)
                << pair.first << "-" << pair.second;
        }
    }
}

}  // namespace
