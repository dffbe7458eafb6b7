// The intersection of a flat polygonal penny with a cube of flat triangles, checked against the
// test's own clipping of the penny's facets by the plane of the cube face it crosses, and the
// closed forms of the circular segment it tends to.
#include "msh3d/intersect/intersect_models.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace Msh3D {
namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

constexpr double kHalf = 1.5;  // the cube [-1.5, 1.5]^3

// Control points of the flat cubic triangle with corners a (u, v) = (0, 1), b (0, 0), c (1, 0).
void FlatNet(const Vec3D& a, const Vec3D& b, const Vec3D& c, Vec3D out[10])
{
    static const int kU[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    static const int kV[10] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        const double u = kU[i] / 3.0;
        const double v = kV[i] / 3.0;
        out[i] = a * v + b * (1.0 - u - v) + c * u;
    }
}

// The cube as a solid model: region 0 inside (side A, normals inward), -1 outside; vertex
// 1 + i + 2 j + 4 k at the corner (i, j, k) of the unit cube scaled onto [-1.5, 1.5]^3.
struct Cube {
    SolidModel model;
    IntersectModels::NodeDict nodes;
    int nextFace = 1;

    static Vec3D At(int id)
    {
        const int n = id - 1;
        return Vec3D((n & 1) ? kHalf : -kHalf, (n & 2) ? kHalf : -kHalf, (n & 4) ? kHalf : -kHalf);
    }

    void Triangle(int a, int b, int c)
    {
        int ids[3] = {a, b, c};
        Vec3D p[3] = {At(a), At(b), At(c)};
        const Vec3D centroid = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
        if ((p[1] - p[0]).Cross(p[2] - p[0]).Dot(Vec3D() - centroid) < 0.0) {
            std::swap(ids[1], ids[2]);
            std::swap(p[1], p[2]);
        }
        model.AddTriangle(nextFace++, 1, 0, -1, ids, p, false);
    }

    Cube()
    {
        for (int id = 1; id <= 8; ++id) nodes.Insert(id, IntersectModels::RegionNode{At(id), 0, 0});
        // Each face as two triangles over one diagonal.
        const int quads[6][4] = {{1, 3, 7, 5}, {2, 4, 8, 6}, {1, 2, 6, 5}, {3, 4, 8, 7}, {1, 2, 4, 3}, {5, 6, 8, 7}};
        for (const auto& q : quads) {
            Triangle(q[0], q[1], q[2]);
            Triangle(q[0], q[2], q[3]);
        }
    }
};

// A flat polygonal penny in z = 0: centre vertex 100, rim vertices 101 ... 100 + n, facets
// from id 200 on; the rim is the crack front.
Flaw Penny(const Vec3D& centre, double radius, int n)
{
    Flaw flaw;
    flaw.nextFacetId = 200;
    flaw.vertices.Insert(100, centre);
    List<int> front;
    for (int k = 0; k < n; ++k) {
        const double phi = 2.0 * M_PI * k / n;
        flaw.vertices.Insert(101 + k, centre + Vec3D(radius * std::cos(phi), radius * std::sin(phi), 0.0));
        front.Append(101 + k);
    }
    front.Append(101);
    for (int k = 0; k < n; ++k) {
        const int a = 101 + k;
        const int b = 101 + (k + 1) % n;
        Vec3D net[10];
        FlatNet(*flaw.vertices.Lookup(100), *flaw.vertices.Lookup(a), *flaw.vertices.Lookup(b), net);
        flaw.AddFacet(100, a, b, net);
        flaw.nextFacetId++;
    }
    flaw.fronts.Insert(1, front);
    return flaw;
}

// The test's own clipping: area of the penny's facets in x <= 1.5 and the length of the
// penny's cut by the plane x = 1.5.
double ClippedArea(const Flaw& flaw)
{
    double area = 0.0;
    for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) {
        std::vector<Vec3D> poly;
        for (int i = 0; i < 3; ++i) poly.push_back(*flaw.vertices.Lookup(it.Value().v[i]));
        std::vector<Vec3D> kept;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec3D& p = poly[i];
            const Vec3D& q = poly[(i + 1) % poly.size()];
            const bool pin = p.x <= kHalf;
            const bool qin = q.x <= kHalf;
            if (pin) kept.push_back(p);
            if (pin != qin) kept.push_back(p + (q - p) * ((kHalf - p.x) / (q.x - p.x)));
        }
        for (size_t i = 1; i + 1 < kept.size(); ++i) area += 0.5 * (kept[i] - kept[0]).Cross(kept[i + 1] - kept[0]).Length();
    }
    return area;
}

double ClippedChord(const Flaw& flaw, const List<int>& rim)
{
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k + 1 < rim.Count(); ++k) {
        const Vec3D p = *flaw.vertices.Lookup(rim[k]);
        const Vec3D q = *flaw.vertices.Lookup(rim[k + 1]);
        if ((p.x - kHalf) * (q.x - kHalf) >= 0.0) continue;
        const double y = p.y + (q.y - p.y) * ((kHalf - p.x) / (q.x - p.x));
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return hi - lo;
}

struct RunResult {
    IntersectModels run;
    std::unique_ptr<SolidModel> model;
    Dict<int, int> regionMap;
    FrontCutInfo cut;
};

void RunPenny(const Flaw& flaw, RunResult& out)
{
    Cube cube;
    PointRegistry registry;
    IntersectModels::SurfaceDict modelSurfaces;
    IntersectModels::SurfaceDict flawSurfaces;
    Dict<int, UPair<int>> interfaceFaces;
    KTools::Set<int> skip;
    const int pair[2] = {-1, -1};
    out.regionMap.Insert(0, 7);
    out.run.Run(out.model, &cube.model, 1000, 500, flaw, -1.0, skip, pair, out.cut, cube.nodes, registry,
                modelSurfaces, flawSurfaces, interfaceFaces, out.regionMap);
    // The cube's own model is gone with this scope: the result must not point into it.
    out.run.solid = nullptr;
}

// Per region, every edge of its boundary is used once in each direction.
void ExpectClosedRegions(const SolidModel& model)
{
    std::map<int, std::map<std::pair<int, int>, int>> uses;
    for (auto it = model.faces.Begin(); it.Valid(); it.Next()) {
        const List<int> loop = model.GetFaceVertices(it.Key());
        const SolidModel::Face& f = it.Value();
        for (int side = 0; side < 2; ++side) {
            const int region = side == 0 ? f.regionA : f.regionB;
            if (region < 0) continue;
            for (int i = 0; i < loop.Count(); ++i) {
                int a = loop[i];
                int b = loop[(i + 1) % loop.Count()];
                if (side == 1) std::swap(a, b);
                uses[region][{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
            }
        }
    }
    EXPECT_FALSE(uses.empty());
    for (const auto& region : uses)
        for (const auto& edge : region.second)
            EXPECT_EQ(edge.second, 0) << "region " << region.first << " edge " << edge.first.first << "-"
                                      << edge.first.second;
}

TEST(IntersectModels, PennyThroughACubeFaceIsCutAlongTheFace)
{
    const double radius = 1.2;
    const double d = 0.8;  // centre to the face x = 1.5
    for (const int sectors : {12, 48}) {
        SCOPED_TRACE(sectors);
        const Flaw flaw = Penny(Vec3D(kHalf - d, 0.0, 0.0), radius, sectors);
        RunResult r;
        ASSERT_NO_THROW(RunPenny(flaw, r));
        ASSERT_TRUE(r.model);

        // Curves lie on the line x = 1.5, z = 0 and cover the penny's chord there once.
        ASSERT_GT(r.run.curves.Count(), 0);
        double length = 0.0;
        for (auto it = r.run.curves.Begin(); it.Valid(); it.Next()) {
            const IntersectionCurve& c = it.Value();
            if (c.kind != 1) continue;
            for (int i = 0; i <= 8; ++i) {
                const Vec3D x = c.xyz.Evaluate(i / 8.0);
                EXPECT_NEAR(x.x, kHalf, 1e-7);
                EXPECT_NEAR(x.z, 0.0, 1e-7);
            }
            length += (c.endPoints[1] - c.endPoints[0]).Length();
        }
        const double chord = ClippedChord(flaw, *flaw.fronts.Lookup(1));
        EXPECT_NEAR(length, chord, 1e-6);
        EXPECT_NEAR(chord, 2.0 * std::sqrt(radius * radius - d * d), sectors == 12 ? 0.15 : 0.01);

        // The flaw pieces kept in the result cover the penny's part inside the cube.
        double area = 0.0;
        for (auto it = r.model->faces.Begin(); it.Valid(); it.Next()) {
            if (it.Value().flags != 6) continue;
            const List<int> loop = r.model->GetFaceVertices(it.Key());
            double xMid = 0.0;
            for (const int v : loop) xMid += r.model->GetVertexPoint(v).x / loop.Count();
            // A piece outside the cube lies in no region; one inside is in region 0 on both sides.
            const bool inside = xMid < kHalf;
            EXPECT_EQ(it.Value().regionA, inside ? 0 : -1) << it.Key() << " at x " << xMid;
            EXPECT_EQ(it.Value().regionB, inside ? 0 : -1) << it.Key() << " at x " << xMid;
            if (!inside) continue;
            for (const int v : loop) EXPECT_LE(r.model->GetVertexPoint(v).x, kHalf + 1e-7);
            double twice = 0.0;
            for (int i = 0; i < loop.Count(); ++i) {
                const Vec3D& p = r.model->GetVertexPoint(loop[i]);
                const Vec3D& q = r.model->GetVertexPoint(loop[(i + 1) % loop.Count()]);
                twice += p.x * q.y - q.x * p.y;
            }
            area += 0.5 * std::fabs(twice);
        }
        const double clipped = ClippedArea(flaw);
        EXPECT_NEAR(area, clipped, 1e-6);
        const double segment = M_PI * radius * radius - radius * radius * std::acos(d / radius) +
                               d * std::sqrt(radius * radius - d * d);
        EXPECT_NEAR(clipped, segment, sectors == 12 ? 0.2 : 0.02);

        ExpectClosedRegions(*r.model);
        // The rim is cut where it crosses the face: two of its segments gain the crossing point.
        ASSERT_EQ(r.cut.frontChains.Count(), 1);
        const List<List<int>>& chains = *r.cut.frontChains.Lookup(1);
        EXPECT_EQ(chains.Count(), sectors);
        int crossed = 0;
        for (const List<int>& chain : chains) {
            EXPECT_GE(chain.Count(), 2);
            if (chain.Count() == 3) {
                ++crossed;
                EXPECT_NEAR(r.model->GetVertexPoint(chain[1]).x, kHalf, 1e-7);
            }
        }
        EXPECT_EQ(crossed, 2);
    }
}

TEST(IntersectModels, PennyWhollyInsideOrOutside)
{
    {
        const Flaw flaw = Penny(Vec3D(0.0, 0.0, 0.0), 1.2, 12);
        RunResult r;
        ASSERT_NO_THROW(RunPenny(flaw, r));
        EXPECT_EQ(r.run.curves.Count(), 0);
        EXPECT_EQ(r.run.faceCurves.Count(), 0);
        int flawFaces = 0;
        for (auto it = r.model->faces.Begin(); it.Valid(); it.Next()) {
            if (it.Value().flags != 6) continue;
            ++flawFaces;
            EXPECT_EQ(it.Value().regionA, 0);
            EXPECT_EQ(it.Value().regionB, 0);
        }
        EXPECT_EQ(flawFaces, 12);
        EXPECT_EQ(r.model->faces.Count(), 24);
        ExpectClosedRegions(*r.model);
    }
    {
        const Flaw flaw = Penny(Vec3D(5.0, 0.0, 0.0), 1.2, 12);
        RunResult r;
        EXPECT_THROW(RunPenny(flaw, r), IntersectModels::FlawNotInside);
    }
}

}  // namespace
}  // namespace Msh3D
