// The intersection of a flat polygonal penny with a cube of flat triangles, checked against the
// test's own clipping of the penny's facets by the plane of the cube face it crosses, and the
// closed forms of the circular segment it tends to.
#include "msh3d/intersect/intersect_models.hpp"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ktools/io/platform.hpp"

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

// retained: cube vertices marked retained (mark 1); onLine: on a line the remesh keeps (mark 2).
void RunPenny(const Flaw& flaw, RunResult& out, const std::vector<int>& retained = {},
              const std::vector<int>& onLine = {})
{
    Cube cube;
    for (const int v : retained) cube.model.MarkVertex(v, false);
    for (const int v : onLine) cube.model.MarkVertex(v, true);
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
        // A cut face's first piece keeps its id; further pieces take consecutive new ids from
        // the first free one.
        std::vector<int> fresh;
        for (auto it = r.model->faces.Begin(); it.Valid(); it.Next())
            if (it.Key() >= 1000) fresh.push_back(it.Key());
        std::sort(fresh.begin(), fresh.end());
        ASSERT_FALSE(fresh.empty());
        for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i], 1000 + static_cast<int>(i));
        EXPECT_EQ(r.run.nextFaceId, 1000 + static_cast<int>(fresh.size()));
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


// The tolerance is the smaller of 0.0025 x the smallest mean facet edge and 0.0075 x the smallest
// mean model face edge; front-kind vertices get the special mark unless they sit on a model face
// with a template.
TEST(IntersectModels, FlawModelToleranceAndFrontMarks)
{
    Cube cube;
    IntersectModels::SurfaceDict surfaces;
    for (const int face : cube.model.GetFaceIds()) surfaces.Insert(face, cube.model.FindFaceGeometry(face)->surface);
    const double cubeFace = (3.0 + 3.0 + 3.0 * std::sqrt(2.0)) / 3.0;  // mean edge of a cube triangle
    struct Case {
        const char* what;
        double radius;       // penny radius; 0: a flaw without facets
        double expected;
    };
    const double r = 0.3;
    const int n = 12;
    const double rim = 2.0 * r * std::sin(M_PI / n);
    const Case cases[] = {
        {"no facets", 0.0, 0.0},
        {"small penny", r, 0.0025 * (r + r + rim) / 3.0},
        {"large penny: the cube face decides", 300.0, 0.0075 * cubeFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flaw flaw = c.radius > 0.0 ? Penny(Vec3D(0.0, 0.0, 0.0), c.radius, n) : Flaw();
        IntersectModels run;
        run.solid = &cube.model;
        EXPECT_NEAR(run.BuildFlawModel(flaw, cube.nodes, surfaces, -1.0), c.expected, 1e-12);
        ASSERT_TRUE(run.flawModel);
        EXPECT_EQ(run.flawModel->faces.Count(), flaw.facets.Count());
    }

    // Front-kind vertices: one on the cube face x = 1.5, one well inside.
    Flaw flaw = Penny(Vec3D(kHalf - 0.3, 0.0, 0.0), 0.3, 4);  // rim vertex 101 at (1.5, 0, 0)
    flaw.vertexCodes.Insert(101, 2);
    flaw.vertexCodes.Insert(103, 2);  // at (0.9, 0, 0)
    flaw.vertexCodes.Insert(102, 1);  // another kind: never marked
    flaw.secondFlag = true;           // front vertices get mark 1
    for (const double radius : {-1.0, 0.5}) {
        SCOPED_TRACE(radius);
        IntersectModels run;
        run.solid = &cube.model;
        run.BuildFlawModel(flaw, cube.nodes, surfaces, radius);
        auto marks = [&](int v) {
            const int* m = run.flawModel->vertexMarks.Lookup(v);
            return m != nullptr ? *m : 0;
        };
        EXPECT_EQ(marks(101) & 4, radius < 0.0 ? 4 : 0);
        EXPECT_EQ(marks(103) & 4, 4);
        EXPECT_EQ(marks(102) & 4, 0);
        EXPECT_EQ(marks(102) & 1, 1);
        EXPECT_EQ(marks(100) & 1, 0);  // the centre is on no front
    }
}

TEST(IntersectModels, StartPointMerging)
{
    auto point = [](double x, double size, int flagsA, int flagsB) {
        SurfacePatch::StartPoint p;
        p.Point = Vec3D(x, 0.0, 0.0);
        p.Tolerance = size;
        p.FlagsA = flagsA;
        p.FlagsB = flagsB;
        return p;
    };
    struct Case {
        const char* what;
        std::vector<SurfacePatch::StartPoint> in;
        int count;
        int flagsA;  // of the first point after merging
        int flagsB;
    };
    SurfacePatch::StartPoint coplanar = point(0.5, 0.01, 4, 0);
    coplanar.Coplanar = true;
    const Case cases[] = {
        {"apart", {point(0, 0.1, 1, 0), point(1, 0.1, 2, 0)}, 2, 1, 0},
        {"close, alike: union", {point(0, 0.1, 1, 8), point(0.05, 0.1, 2, 0)}, 1, 3, 8},
        {"the later much finer: its sets", {point(0, 1.0, 1, 8), point(0.00005, 1e-4, 2, 0)}, 1, 2, 0},
        {"the first much finer: its own", {point(0, 1e-4, 1, 8), point(0.00001, 1.0, 2, 0)}, 1, 1, 8},
        {"nearly coincident: 100 times wider", {point(0, 0.01, 1, 0), coplanar}, 1, 5, 0},
        {"three in a row", {point(0, 0.1, 1, 0), point(0.05, 0.1, 2, 0), point(0.09, 0.1, 4, 0)}, 1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurfacePatch::StartPoints points;
        for (const auto& p : c.in) points.Append(p);
        IntersectModels::MergeStartPoints(points);
        ASSERT_EQ(points.Count(), c.count);
        EXPECT_EQ(points[0].FlagsA, c.flagsA);
        EXPECT_EQ(points[0].FlagsB, c.flagsB);
        EXPECT_EQ(points[0].Point.x, 0.0);  // the survivor keeps its own position
    }
}

TEST(IntersectModels, ReplaceFaceTakesEitherDirection)
{
    const Vec3D p[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    Vec3D net[10];
    FlatNet(p[0], p[1], p[2], net);
    const KTools::CubicBezSurf surface(1, net, 0);
    for (const bool reversed : {false, true}) {
        SolidModel model;
        const int ids[3] = {1, 2, 3};
        model.AddTriangle(10, 1, 0, -1, ids, p, false);
        const List<int> loop = reversed ? List<int>{3, 2, 1} : List<int>{2, 3, 1};
        IntersectModels::ReplaceFace(20, 6, IntersectModels::MakeTriangleFace(20, loop, surface, -2, -2), model);
        EXPECT_FALSE(model.HasFace(10));
        ASSERT_TRUE(model.HasFace(20));
        EXPECT_EQ(model.faces.Lookup(20)->flags, 6);
        EXPECT_EQ(model.faces.Count(), 1);
    }
    // Another cycle leaves the face alone.
    SolidModel model;
    const int ids[3] = {1, 2, 3};
    model.AddTriangle(10, 1, 0, -1, ids, p, false);
    IntersectModels::ReplaceFace(20, 6, IntersectModels::MakeTriangleFace(20, List<int>{1, 2, 4}, surface, -2, -2),
                                 model);
    EXPECT_TRUE(model.HasFace(10));
    EXPECT_TRUE(model.HasFace(20));

    const TrimmedFace face = IntersectModels::MakeTriangleFace(5, List<int>{7, 8, 9}, surface, 1, 2);
    EXPECT_EQ(face.cornerIds[0], 7);
    EXPECT_EQ(face.cornerIds[2], 9);
    EXPECT_EQ(face.frontRegion, 1);
    EXPECT_EQ(face.backRegion, 2);
    ASSERT_EQ(face.paramCurves.Count(), 3);
    EXPECT_EQ(face.paramCurves[0].Evaluate(0.0).y, 1.0);
    EXPECT_EQ(face.paramCurves[1].Evaluate(1.0).x, 1.0);
}

// Faces between two regions are interface faces (all of them, or those of a given pair); region
// ids made by the rebuild take the caller's value of their source.
TEST(IntersectModels, InterfaceFacesAndRegionHandOver)
{
    for (const int given : {-1, 3}) {
        SCOPED_TRACE(given);
        Cube cube;
        // Faces 1 and 2 between regions 0 and 3, face 3 between 0 and 4.
        cube.model.SetFaceRegions(1, 0, 3);
        cube.model.SetFaceRegions(2, 3, 0);
        cube.model.SetFaceRegions(3, 0, 4);
        const Flaw flaw = Penny(Vec3D(0.0, 0.0, 0.0), 0.5, 6);
        IntersectModels run;
        std::unique_ptr<SolidModel> result;
        PointRegistry registry;
        registry.nextId = 900;
        IntersectModels::SurfaceDict modelSurfaces, flawSurfaces;
        Dict<int, UPair<int>> interfaceFaces;
        Dict<int, int> regionMap;
        FrontCutInfo cut;
        const int pair[2] = {given, given < 0 ? -1 : 0};
        run.Run(result, &cube.model, 1000, 500, flaw, -1.0, KTools::Set<int>(), pair, cut, cube.nodes, registry,
                modelSurfaces, flawSurfaces, interfaceFaces, regionMap);
        EXPECT_EQ(interfaceFaces.Count(), given < 0 ? 3 : 2);
        EXPECT_TRUE(interfaceFaces.Contains(1));
        EXPECT_TRUE(interfaceFaces.Contains(2));
        EXPECT_EQ(interfaceFaces.Contains(3), given < 0);
        EXPECT_EQ(modelSurfaces.Count(), 12);
        EXPECT_EQ(flawSurfaces.Count(), 6);
        EXPECT_EQ(registry.nextId, 900);  // a lower next point id leaves the registry's
        EXPECT_EQ(registry.PointCount(), 8);  // seeded from the region's nodes; no curve ends
        run.solid = nullptr;
    }
}

// A penny whose rim crosses a cube face inside one triangle: the face keeps its loop and gains
// the curve as a slit; the flaw's facets are cut as before.
TEST(IntersectModels, CurveInsideAModelFaceBecomesASlit)
{
    const Flaw flaw = Penny(Vec3D(kHalf - 0.05, 0.0, 0.7), 0.3, 16);
    RunResult r;
    ASSERT_NO_THROW(RunPenny(flaw, r));
    ASSERT_GT(r.run.curves.Count(), 0);
    bool slit = false;
    for (auto it = r.model->faceGeometry.Begin(); it.Valid(); it.Next())
        if (it.Key() <= 12 && it.Value().slit) slit = true;
    EXPECT_TRUE(slit);
    double area = 0.0;
    for (auto it = r.model->faces.Begin(); it.Valid(); it.Next()) {
        if (it.Value().flags != 6 || it.Value().regionA < 0) continue;
        const List<int> loop = r.model->GetFaceVertices(it.Key());
        Vec3D twice;
        for (int i = 0; i < loop.Count(); ++i)
            twice = twice + r.model->GetVertexPoint(loop[i]).Cross(r.model->GetVertexPoint(loop[(i + 1) % loop.Count()]));
        area += 0.5 * twice.Length();
    }
    EXPECT_NEAR(area, ClippedArea(flaw), 1e-6);
    ExpectClosedRegions(*r.model);
}

TEST(IntersectModels, FrontVerticesOnCutFacetsWithoutTemplate)
{
    Flaw flaw = Penny(Vec3D(kHalf - 0.8, 0.0, 0.0), 1.2, 12);
    flaw.useTemplates = false;
    RunResult r;
    ASSERT_NO_THROW(RunPenny(flaw, r));
    ASSERT_TRUE(r.run.frontVertices);
    // Every cut facet holds two rim vertices; at least one of them lies outside the cube.
    const List<int>& list = *r.run.frontVertices;
    ASSERT_GT(list.Count(), 0);
    EXPECT_EQ(list.Count() % 2, 0);
    for (int i = 0; i < list.Count(); i += 2) {
        const double x0 = flaw.vertices.Lookup(list[i])->x;
        const double x1 = flaw.vertices.Lookup(list[i + 1])->x;
        EXPECT_GT(std::max(x0, x1), kHalf);
    }
}


TEST(IntersectModels, RetainedFacesAreNotCut)
{
    const Flaw flaw = Penny(Vec3D(kHalf - 0.8, 0.0, 0.0), 1.2, 12);
    struct Case {
        const char* what;
        std::vector<int> retained;
        bool throws;
    };
    const Case cases[] = {
        {"the crossed triangle (2, 4, 8) retained", {2, 4, 8}, true},
        {"the whole crossed face retained", {2, 4, 6, 8}, true},
        {"no crossed triangle wholly retained", {4, 6, 8}, false},
        {"a face the penny does not reach", {1, 3, 5, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r;
        if (c.throws) {
            EXPECT_THROW(RunPenny(flaw, r, c.retained), IntersectModels::InsertInRetained);
        } else {
            EXPECT_NO_THROW(RunPenny(flaw, r, c.retained));
        }
    }
    // Corners on a kept line keep no face whole: the flaw crosses the line.
    RunResult r;
    EXPECT_NO_THROW(RunPenny(flaw, r, {}, {2, 4, 6, 8}));
}

// The penny crosses the face x = 1.5 over its diagonal 2-8 at (1.5, 0, 0). The point cut into
// that edge lies on a kept line (mark 2) when both of the edge's ends do, and on none when one
// end is off the line: the reconstruction after the cut ends faces along the marked points.
TEST(IntersectModels, APointCutIntoAnEdgeOfAKeptLineLiesOnTheLine)
{
    const Flaw flaw = Penny(Vec3D(kHalf - 0.8, 0.0, 0.0), 1.2, 12);
    struct Case {
        const char* what;
        std::vector<int> onLine;
        bool marked;
    };
    const Case cases[] = {
        {"both ends of the cut edge on the line", {2, 8}, true},
        {"one end on the line", {2}, false},
        {"the face's other corners on the line", {2, 4, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r;
        ASSERT_NO_THROW(RunPenny(flaw, r, {}, c.onLine));
        int cut = -1;
        for (auto it = r.model->faces.Begin(); it.Valid(); it.Next())
            for (const int v : r.model->GetFaceVertices(it.Key()))
                if ((r.model->GetVertexPoint(v) - Vec3D(kHalf, 0.0, 0.0)).Length() < 1e-7) cut = v;
        ASSERT_GE(cut, 0) << "no point cut into the edge 2-8";
        const int* marks = r.model->vertexMarks.Lookup(cut);
        EXPECT_EQ(marks != nullptr && (*marks & 2) != 0, c.marked);
    }
}

// Curve ends near a face corner: the first corner in slot order within 2x (6x for an anchor).
TEST(IntersectModels, CurveCornersTakeTheFirstCornerWithinReach)
{
    const Vec3D corners[3] = {Vec3D(0, 1, 0), Vec3D(0, 0, 0), Vec3D(1, 0, 0)};
    const List<int> loop{11, 12, 13};
    const double x = 0.01;
    auto line = [](const Vec3D& a, const Vec3D& b) {
        IntersectionCurve c;
        c.xyz = KTools::BSpline3D(List<Vec3D>{a, b}, false);
        return c;
    };
    struct Case {
        const char* what;
        Vec3D a, b;
        bool anchor0;
        int corner;  // -1: none
    };
    const Case cases[] = {
        {"end at corner 1", Vec3D(0.015, 0.0, 0), Vec3D(0.5, 0.5, 0), false, 12},
        {"both ends near corners: slot 0 first", Vec3D(1.0, 0.015, 0), Vec3D(0.0, 0.985, 0), false, 11},
        {"too far for 2x", Vec3D(0.0, 0.95, 0), Vec3D(0.5, 0.3, 0), false, -1},
        {"an anchor reaches 6x", Vec3D(0.0, 0.95, 0), Vec3D(0.5, 0.3, 0), true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IntersectModels run;
        run.curves.Insert(0, line(c.a, c.b));
        const bool anchors[3] = {c.anchor0, false, false};
        Dict<int, bool> found;
        run.CollectCurveCorners(5, List<int>{0}, corners, anchors, loop, x, found);
        EXPECT_EQ(found.Count(), c.corner < 0 ? 0 : 1);
        if (c.corner >= 0) {
            ASSERT_TRUE(found.Contains(c.corner));
            EXPECT_EQ(*found.Lookup(c.corner), c.anchor0 && c.corner == 11);
        }
    }
}


// Nothing to assemble: the result has no face, which is reported as a leak.
TEST(IntersectModels, EmptyResultIsAWatertightLeak)
{
    SolidModel empty;
    const Flaw flaw;
    IntersectModels run;
    std::unique_ptr<SolidModel> result;
    PointRegistry registry;
    IntersectModels::NodeDict nodes;
    IntersectModels::SurfaceDict modelSurfaces, flawSurfaces;
    Dict<int, UPair<int>> interfaceFaces;
    Dict<int, int> regionMap;
    FrontCutInfo cut;
    const int pair[2] = {-1, -1};
    testing::internal::CaptureStderr();
    EXPECT_THROW(run.Run(result, &empty, 1, 1, flaw, -1.0, KTools::Set<int>(), pair, cut, nodes, registry,
                         modelSurfaces, flawSurfaces, interfaceFaces, regionMap),
                 IntersectModels::WatertightLeak);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Internal solid modeling error, watertight leak\n"), std::string::npos) << err;
    EXPECT_TRUE(result);  // the slot owns what was built
    EXPECT_EQ(registry.defaultTolerance, 0.0);  // no facets: tolerance 0
}


// --- Projection of flaw facets onto model faces -----------------------------------------------

// The cubic triangle through ten points of f over the flat triangle a (0, 1), b (0, 0), c (1, 0).
template <class F>
KTools::CubicBezSurf Through(const Vec3D& a, const Vec3D& b, const Vec3D& c, F f)
{
    Vec3D flat[10];
    FlatNet(a, b, c, flat);
    // The flat net's control points are its own regular points; lift them onto f.
    static const int kU[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    static const int kV[10] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0};
    Vec3D on[10];
    for (int i = 0; i < 10; ++i) {
        const double u = kU[i] / 3.0, v = kV[i] / 3.0;
        const Vec3D p = a * v + b * (1.0 - u - v) + c * u;
        on[i] = Vec3D(p.x, p.y, f(p.x, p.y));
    }
    return KTools::CubicBezSurf(1, on, 1);
}

// Two flat facets (1, 2, 3) and (3, 2, 4) sharing the edge (2, 3), at height h over the square
// [0, 1]^2, the second running the shared edge the other way.
Flaw TwoFacets(double h)
{
    Flaw flaw;
    flaw.nextFacetId = 50;
    const Vec3D p[4] = {Vec3D(0, 1, h), Vec3D(0, 0, h), Vec3D(1, 0, h), Vec3D(1, 1, h)};
    for (int i = 0; i < 4; ++i) flaw.vertices.Insert(i + 1, p[i]);
    Vec3D net[10];
    FlatNet(p[0], p[1], p[2], net);
    flaw.AddFacet(1, 2, 3, net);  // facet 50
    FlatNet(p[2], p[1], p[3], net);
    flaw.AddFacet(3, 2, 4, net);  // facet 51
    return flaw;
}

TEST(IntersectModels, ProjectedFacetsFollowTheModelFaceAndStayJoined)
{
    auto bowl = [](double x, double y) { return 0.1 * (x * x + y * y); };
    // One model face under the whole square (a large triangle around it) on the bowl.
    IntersectModels::SurfaceDict model;
    model.Insert(7, Through(Vec3D(-0.5, 2.5, 0), Vec3D(-0.5, -0.5, 0), Vec3D(2.5, -0.5, 0), bowl));
    const Flaw flaw = TwoFacets(0.05);
    IntersectModels::SurfaceDict facets;
    for (auto it = flaw.facetGeometry.Begin(); it.Valid(); it.Next()) facets.Insert(it.Key(), it.Value());
    IntersectModels run;
    PointRegistry registry;
    run.ProjectFlawFacets(flaw, model, facets, registry);

    const KTools::CubicBezSurf& first = *facets.Lookup(50);
    const KTools::CubicBezSurf& second = *facets.Lookup(51);
    // The regular points of each rebuilt facet lie on the model face.
    const KTools::CubicBezSurf& face = *model.Lookup(7);
    for (const KTools::CubicBezSurf* s : {&first, &second})
        for (const auto& uv : {std::pair{0.0, 1.0}, std::pair{1.0 / 3, 1.0 / 3}, std::pair{2.0 / 3, 0.0}}) {
            const Vec3D x = s->Evaluate(uv.first, uv.second);
            Vec3D foot;
            KTools::Vec2D at;
            double distance = 1.0;
            face.InvertPoint(x, foot, at, distance, 0, 1e-12, -1.0);
            EXPECT_LT(distance, 1e-8);
        }
    // The shared vertices are projected once, and the shared edge is one curve: the first facet
    // runs 2 -> 3 on its edge 1, the second 3 -> 2 on its edge 0.
    EXPECT_EQ(first.ControlPoint(6), second.ControlPoint(6));  // vertex 2
    EXPECT_EQ(first.ControlPoint(9), second.ControlPoint(0));  // vertex 3
    for (int i = 0; i <= 6; ++i) {
        const double t = i / 6.0;
        const Vec3D a = first.Evaluate(t, 0.0);        // edge 1 of the first, from vertex 2
        const Vec3D b = second.Evaluate(0.0, t);  // edge 0 of the second, backwards
        EXPECT_NEAR((a - b).Length(), 0.0, 1e-12) << t;
    }
}

TEST(IntersectModels, ProjectionLeavesFacetsAwayFromOrAcrossModelFaces)
{
    const Flaw flaw = TwoFacets(0.0);
    struct Case {
        const char* what;
        KTools::CubicBezSurf face;
    };
    const Case cases[] = {
        // Far away: no candidate.
        {"no face near", Through(Vec3D(10, 12, 0), Vec3D(10, 10, 0), Vec3D(12, 10, 0),
                                  [](double, double) { return 0.0; })},
        // Steep: the face's normal is 45 degrees from the facets' (cosine 0.707 < 0.8).
        {"a face turned 45 degrees", Through(Vec3D(-0.5, 2.5, 0), Vec3D(-0.5, -0.5, 0), Vec3D(2.5, -0.5, 0),
                                             [](double x, double) { return x - 0.5; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IntersectModels::SurfaceDict model;
        model.Insert(7, c.face);
        IntersectModels::SurfaceDict facets;
        for (auto it = flaw.facetGeometry.Begin(); it.Valid(); it.Next()) facets.Insert(it.Key(), it.Value());
        IntersectModels run;
        PointRegistry registry;
        run.ProjectFlawFacets(flaw, model, facets, registry);
        for (auto it = flaw.facetGeometry.Begin(); it.Valid(); it.Next())
            for (int i = 0; i <= 4; ++i)
                for (int j = 0; i + j <= 4; ++j) {
                    const Vec3D a = it.Value().Evaluate(i / 4.0, j / 4.0);
                    const Vec3D b = facets.Lookup(it.Key())->Evaluate(i / 4.0, j / 4.0);
                    EXPECT_NEAR((a - b).Length(), 0.0, 1e-12);
                }
    }
}


// In projection mode a flaw lying exactly on a model face takes that face's place, whichever way
// its facets run; the flaw's vertices are region nodes of their own kind, captured by the
// model's vertices at the same positions.
TEST(IntersectModels, FacetsOnAModelFaceReplaceIt)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Cube cube;
        // The cube's face z = -1.5 is the quad {1, 2, 4, 3}: faces 9 and 10.
        Flaw flaw;
        flaw.nextFacetId = 200;
        const int ids[4] = {1, 2, 4, 3};
        for (int i = 0; i < 4; ++i) {
            flaw.vertices.Insert(101 + i, Cube::At(ids[i]));
            cube.nodes.Insert(101 + i, IntersectModels::RegionNode{Cube::At(ids[i]), 1, 0});
        }
        const int tri[2][3] = {{101, 102, 103}, {101, 103, 104}};
        for (const auto& t : tri) {
            const int a = t[0], b = reversed ? t[2] : t[1], c = reversed ? t[1] : t[2];
            Vec3D net[10];
            FlatNet(*flaw.vertices.Lookup(a), *flaw.vertices.Lookup(b), *flaw.vertices.Lookup(c), net);
            flaw.AddFacet(a, b, c, net);
        }
        flaw.bimaterial = true;  // the flaw lies on model faces: projection mode
        flaw.fronts.Insert(1, List<int>{101, 102, 103});
        IntersectModels run;
        std::unique_ptr<SolidModel> result;
        PointRegistry registry;
        IntersectModels::SurfaceDict modelSurfaces, flawSurfaces;
        Dict<int, UPair<int>> interfaceFaces;
        Dict<int, int> regionMap;
        FrontCutInfo cut;
        cut.project = true;
        const int pair[2] = {-1, -1};
        ASSERT_NO_THROW(run.Run(result, &cube.model, 1000, 500, flaw, -1.0, KTools::Set<int>(), pair, cut, cube.nodes,
                                registry, modelSurfaces, flawSurfaces, interfaceFaces, regionMap));
        EXPECT_FALSE(result->HasFace(9));
        EXPECT_FALSE(result->HasFace(10));
        for (const int f : {200, 201}) {
            ASSERT_TRUE(result->HasFace(f));
            EXPECT_EQ(result->faces.Lookup(f)->flags, 6);
            // Between the cube's inside and outside like the face it replaced.
            const SolidModel::Face& face = *result->faces.Lookup(f);
            EXPECT_EQ(std::min(face.regionA, face.regionB), -1);
            EXPECT_EQ(std::max(face.regionA, face.regionB), 0);
        }
        EXPECT_EQ(result->faces.Count(), 12);
        ExpectClosedRegions(*result);
        // With projection every front vertex is marked special in the result.
        for (const int v : {101, 102, 103}) {
            const int* marks = result->vertexMarks.Lookup(v);
            ASSERT_NE(marks, nullptr) << v;
            EXPECT_EQ(*marks & 4, 4) << v;
        }
        run.solid = nullptr;
    }
}


// A small box-shaped void straddling the cube face x = 1.5 inside one of its triangles: the face
// keeps its loop and gains the square where the void cuts it as a hole.
TEST(IntersectModels, VoidThroughAModelFaceCutsAHole)
{
    const Vec3D centre(kHalf + 0.05, 0.0, 0.7);
    const double h = 0.2;
    Flaw flaw;
    flaw.nextFacetId = 300;
    flaw.notch = 1;
    for (int n = 0; n < 8; ++n)
        flaw.vertices.Insert(101 + n, centre + Vec3D((n & 1) ? h : -h, (n & 2) ? h : -h, (n & 4) ? h : -h));
    const int quads[6][4] = {{1, 3, 7, 5}, {2, 4, 8, 6}, {1, 2, 6, 5}, {3, 4, 8, 7}, {1, 2, 4, 3}, {5, 6, 8, 7}};
    for (const auto& q : quads) {
        for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
            int v[3] = {100 + t[0], 100 + t[1], 100 + t[2]};
            Vec3D p[3] = {*flaw.vertices.Lookup(v[0]), *flaw.vertices.Lookup(v[1]), *flaw.vertices.Lookup(v[2])};
            const Vec3D mid = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
            if ((p[1] - p[0]).Cross(p[2] - p[0]).Dot(mid - centre) > 0.0) {  // normals into the void
                std::swap(v[1], v[2]);
                std::swap(p[1], p[2]);
            }
            Vec3D net[10];
            FlatNet(p[0], p[1], p[2], net);
            const int id = flaw.AddFacet(v[0], v[1], v[2], net);
            flaw.facets.Lookup(id)->code = 1;
        }
    }
    RunResult r;
    ASSERT_NO_THROW(RunPenny(flaw, r));
    ASSERT_EQ(r.run.curves.Count(), 8);  // two per side of the square, one per void facet crossed
    // The cube's triangle that holds the square keeps its corners and walks the hole against its
    // outer loop: its area is the triangle's less the square's.
    int holed = 0;
    for (auto it = r.model->faceGeometry.Begin(); it.Valid(); it.Next()) {
        if (it.Key() > 12 || !it.Value().slit) continue;
        ++holed;
        const List<int> loop = r.model->GetFaceVertices(it.Key());
        Vec3D twice;
        for (int i = 0; i < loop.Count(); ++i)
            twice = twice + r.model->GetVertexPoint(loop[i]).Cross(r.model->GetVertexPoint(loop[(i + 1) % loop.Count()]));
        EXPECT_NEAR(0.5 * twice.Length(), 0.5 * 9.0 - (2 * h) * (2 * h), 1e-9);
    }
    EXPECT_EQ(holed, 1);
    // Void pieces inside the cube have the void on one side and the material on the other; the
    // pieces outside lie in no region.
    for (auto it = r.model->faces.Begin(); it.Valid(); it.Next()) {
        if (it.Value().flags != 34) continue;
        double xMid = 0.0;
        const List<int> loop = r.model->GetFaceVertices(it.Key());
        for (const int v : loop) xMid += r.model->GetVertexPoint(v).x / loop.Count();
        EXPECT_EQ(it.Value().regionA, -1);
        EXPECT_EQ(it.Value().regionB, xMid < kHalf ? 0 : -1) << it.Key();
    }
    ExpectClosedRegions(*r.model);
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// A flaw vertex exactly on a model face: the penny's rim vertex k, or its centre, placed on the
// face x = 1.5 (the centre then also lies on the face's diagonal edge). The intersection point
// there and the flaw vertex are at one place; the boundary side between them has no length and
// once threw the spline's own invalid-points error out of the intersection. Each case now goes
// in with closed regions, or is refused as a face whose boundary cannot close (the crack
// region's watertight-mesh error), never with another exception.
TEST(IntersectModels, AFlawVertexOnAModelFaceGoesInOrIsAWatertightMeshError)
{
    struct Case {
        int sectors;
        int k;  // the rim vertex on the face; -1: the centre
        double radius;
    };
    std::vector<Case> cases;
    for (const int n : {12, 16})
        for (int k = 1; k < n / 4; ++k)
            for (const double radius : {1.2, 0.7}) cases.push_back({n, k, radius});
    cases.push_back({12, -1, 1.2});
    int wentIn = 0;
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sectors " << c.sectors << " vertex " << c.k << " radius " << c.radius);
        const double x = c.k < 0 ? kHalf : kHalf - c.radius * std::cos(2.0 * M_PI * c.k / c.sectors);
        const Flaw flaw = Penny(Vec3D(x, 0.0, 0.0), c.radius, c.sectors);
        RunResult r;
        try {
            RunPenny(flaw, r);
        } catch (const TrimmedFace::WatertightMeshError&) {
            ++refused;
            continue;
        }
        ASSERT_TRUE(r.model);
        ExpectClosedRegions(*r.model);
        ++wentIn;
    }
    EXPECT_GE(wentIn, 1);
    EXPECT_EQ(wentIn + refused, static_cast<int>(cases.size()));
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// The user's stop reaches the cut of the model's faces by the flaw's: the intersection asks
// before each patch pair, so a stop asked for while it runs ends it at the next pair instead of
// after the whole intersection.
int gPollsAsked = 0;
bool StopFromTheSecondQuestion() { return ++gPollsAsked > 1; }

TEST(IntersectModels, AStopDuringTheFaceIntersectionEndsIt)
{
    const Flaw flaw = Penny(Vec3D(kHalf - 0.8, 0.0, 0.0), 1.2, 48);
    gPollsAsked = 0;
    RunResult r;
    {
        const KTools::CancelPollScope poll(&StopFromTheSecondQuestion);
        EXPECT_THROW(RunPenny(flaw, r), KTools::WorkCancelled);
    }
    EXPECT_EQ(gPollsAsked, 2) << "asked once a patch pair, and no more after the stop";
    // Without a stop the same cut runs to its end and keeps more curves than the stopped one.
    RunResult whole;
    ASSERT_NO_THROW(RunPenny(flaw, whole));
    EXPECT_GT(whole.run.curves.Count(), r.run.curves.Count());
}

}  // namespace
}  // namespace Msh3D
