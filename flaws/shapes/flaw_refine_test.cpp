#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/flaws/flaw_testing.hpp"

namespace {

using FlawTesting::FlatPatch;
using KTools::List;
using KTools::Vec3D;

double FlatArea(const FlawGeometry& flaw)
{
    double sum = 0.0;
    for (const FlawGeometry::Patch& p : flaw.patches) sum += FlawGeometry::PatchCornerArea(p.surface);
    return sum;
}

bool SameCurve(const KTools::CubicBezCurve& a, const KTools::CubicBezCurve& b, double tol)
{
    for (int k = 0; k < 4; ++k)
        if ((a.P[k] - b.P[k]).Length() > tol) return false;
    return true;
}

TEST(RefinePatches, FlatTriangleSplitsAtItsEdgeMidpoints)
{
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    flaw.AddPatch(4, 7, 5, FlatPatch({0, 0, 0}, {2, 0, 0}, {0, 2, 0}));
    flaw.RebuildVertices();
    flaw.RefinePatches(false, Vec3D());
    ASSERT_EQ(flaw.patches.Count(), 4);
    EXPECT_EQ(flaw.vertices.Count(), 6);
    EXPECT_DOUBLE_EQ(FlatArea(flaw), 2.0);
    // The new ids are 8, 9, 10, one per edge, at the edge midpoints.
    KTools::Dict<int, int> seen;
    for (const int id : {8, 9, 10}) {
        const Vec3D* p = flaw.vertices.Lookup(id);
        ASSERT_NE(p, nullptr);
        const bool midpoint = (*p - Vec3D(1, 0, 0)).Length() < 1e-15 || (*p - Vec3D(1, 1, 0)).Length() < 1e-15 ||
                              (*p - Vec3D(0, 1, 0)).Length() < 1e-15;
        EXPECT_TRUE(midpoint) << id;
    }
    // Every new patch is flat and lies in the old triangle.
    for (const FlawGeometry::Patch& p : flaw.patches) {
        for (const double u : {0.0, 0.2, 0.5}) {
            const Vec3D x = p.surface.Evaluate(u, 0.3);
            EXPECT_NEAR(x.z, 0.0, 1e-15);
            EXPECT_LE(x.x + x.y, 2.0 + 1e-14);
        }
    }

    // A second level: 16 patches.
    flaw.RefinePatches(false, Vec3D());
    EXPECT_EQ(flaw.patches.Count(), 16);
    EXPECT_NEAR(FlatArea(flaw), 2.0, 1e-14);
}

TEST(RefinePatches, CurvedPatchIsReproducedExactly)
{
    // A cubic patch off its corner plane: all ten points of each sub-patch come from the old
    // surface, so the four new patches are exact pieces of it.
    KTools::Vec3D control[10];
    int k = 0;
    for (int r = 0; r <= 3; ++r)
        for (int j = 0; j <= r; ++j, ++k) control[k] = Vec3D((r - j) / 3.0, j / 3.0, 0.0);
    control[4].z = 0.6;
    control[2].z = -0.2;
    control[7].z = 0.3;
    const KTools::CubicBezSurf old(1, control, 0);
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    flaw.AddPatch(0, 1, 2, old);
    flaw.RebuildVertices();
    flaw.RefinePatches(false, Vec3D());
    ASSERT_EQ(flaw.patches.Count(), 4);
    // Sub-patch 0 has the corners (vertex0, m01, m20) at the old parameters (0, 1), (0, 1/2), (1/2, 1/2).
    const KTools::CubicBezSurf& sub = flaw.patches[0].surface;
    for (const double u : {0.1, 0.3, 0.5}) {
        for (const double v : {0.1, 0.4}) {
            const double w = 1.0 - u - v;
            // Barycentric (corner0 weight v, corner1 weight w, corner2 weight u) of the sub-triangle.
            const double ou = 0.0 * v + 0.0 * w + 0.5 * u;
            const double ov = 1.0 * v + 0.5 * w + 0.5 * u;
            EXPECT_NEAR((sub.Evaluate(u, v) - old.Evaluate(ou, ov)).Length(), 0.0, 1e-14);
        }
    }

    // The same net flattened to its corner plane: the inner edges become straight lines.
    for (Vec3D& c : control) c.z = 0.0;
    control[4] = Vec3D(0.5, 0.2, 0.0);  // flat, but the interior parametrisation is not linear
    FlawGeometry flat(FlawGeometry::kCrack, 0, TemplateParams());
    flat.AddPatch(0, 1, 2, KTools::CubicBezSurf(1, control, 0));
    flat.RebuildVertices();
    flat.RefinePatches(false, Vec3D());
    const KTools::CubicBezSurf& middle = flat.patches[3].surface;  // (m01, m12, m20)
    const KTools::CubicBezCurve edge = middle.EdgeCurve(0);         // m01 to m12
    const Vec3D a = edge.Evaluate(0.0);
    const Vec3D b = edge.Evaluate(1.0);
    EXPECT_NEAR((edge.Evaluate(1.0 / 3.0) - (a + (1.0 / 3.0) * (b - a))).Length(), 0.0, 1e-15);
    EXPECT_NEAR((edge.Evaluate(2.0 / 3.0) - (a + (2.0 / 3.0) * (b - a))).Length(), 0.0, 1e-15);
}

TEST(RefinePatches, SharedEdgesStayIdentical)
{
    // Two curved patches sharing the edge 2-3, run in opposite directions.
    KTools::Vec3D control[10];
    int k = 0;
    for (int r = 0; r <= 3; ++r)
        for (int j = 0; j <= r; ++j, ++k) control[k] = Vec3D((r - j) / 3.0, j / 3.0, 0.0);
    control[7].z = 0.25;  // bends edge 1 (vertex1 to vertex2), the shared edge
    control[8].z = -0.1;
    const KTools::CubicBezSurf first(1, control, 0);
    KTools::Vec3D other[10];
    // The neighbour: corners (vertex2 of the first, vertex1 of the first, apex), the shared edge
    // as its edge 0 reversed: P0 P1 P3 P6 = first's P9 P8 P7 P6.
    other[0] = control[9];
    other[1] = control[8];
    other[3] = control[7];
    other[6] = control[6];
    const Vec3D apex(1.2, 1.2, 0.0);
    other[9] = apex;
    other[2] = control[9] + (1.0 / 3.0) * (apex - control[9]);
    other[5] = control[9] + (2.0 / 3.0) * (apex - control[9]);
    other[7] = control[6] + (1.0 / 3.0) * (apex - control[6]);
    other[8] = control[6] + (2.0 / 3.0) * (apex - control[6]);
    other[4] = (control[9] + control[6] + apex) * (1.0 / 3.0);
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    flaw.AddPatch(1, 2, 3, first);
    flaw.AddPatch(3, 2, 4, KTools::CubicBezSurf(1, other, 0));
    flaw.RebuildVertices();
    flaw.RefinePatches(false, Vec3D());
    ASSERT_EQ(flaw.patches.Count(), 8);
    EXPECT_EQ(flaw.vertices.Count(), 4 + 5);

    // Find the sub-patch edges on the shared edge: each half appears twice, reversed.
    int matched = 0;
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < 3; ++j) {
            const int a = flaw.patches[p].Corner(j);
            const int b = flaw.patches[p].Corner((j + 1) % 3);
            for (int q = 4; q < 8; ++q) {
                for (int i = 0; i < 3; ++i) {
                    if (flaw.patches[q].Corner(i) != b || flaw.patches[q].Corner((i + 1) % 3) != a) continue;
                    KTools::CubicBezCurve reversed = flaw.patches[q].surface.EdgeCurve(i);
                    reversed.Reverse();
                    EXPECT_TRUE(SameCurve(flaw.patches[p].surface.EdgeCurve(j), reversed, 1e-15));
                    ++matched;
                }
            }
        }
    }
    EXPECT_EQ(matched, 2);
}

TEST(RefinePatches, SkinnyPatchesKeepTheirShortestEdgeWhole)
{
    struct Case {
        double tipHeight;  // the apex above the short base of length 0.01
        int patchCount;
    };
    // Longest / shortest just above 100 keeps the base whole (3 + 3 patches); just below, all split.
    const Case cases[] = {{1.01, 6}, {0.99, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipHeight);
        FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
        const Vec3D a(0, 0, 0), b(0.01, 0, 0), top(0.005, c.tipHeight, 0), bottom(0.005, -c.tipHeight, 0);
        flaw.AddPatch(1, 2, 3, FlatPatch(a, b, top));
        flaw.AddPatch(2, 1, 4, FlatPatch(b, a, bottom));
        flaw.RebuildVertices();
        const double area = FlatArea(flaw);
        flaw.RefinePatches(false, Vec3D());
        EXPECT_EQ(flaw.patches.Count(), c.patchCount);
        EXPECT_NEAR(FlatArea(flaw), area, 1e-15);
        for (const FlawGeometry::Patch& p : flaw.patches) {
            EXPECT_GE(p.vertex0, 1);
            EXPECT_GE(p.vertex1, 1);
            EXPECT_GE(p.vertex2, 1);
            EXPECT_GT(FlawGeometry::PatchCornerArea(p.surface), 0.0);
        }
    }
}

// A patch between two skinny neighbours whose short edges are two of its own edges would be
// left with two whole edges, which no three-patch pattern covers (a corner of -1 followed).
TEST(RefinePatches, APatchKeepsAtMostOneWholeEdge)
{
    const Vec3D a(0, 0, 0), b(0.01, 0, 0), c(0, 0.02, 0), d(0.005, -5, 0), e(-5, 0.01, 0);
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    flaw.AddPatch(1, 2, 3, FlatPatch(a, b, c));  // the middle patch, not skinny itself
    flaw.AddPatch(2, 1, 4, FlatPatch(b, a, d));  // skinny: keeps a-b whole
    flaw.AddPatch(1, 3, 5, FlatPatch(a, c, e));  // skinny: would keep a-c whole too
    flaw.RebuildVertices();
    flaw.fronts.Append(List<int>{1, 2});         // a front along the whole edge
    flaw.fronts.Append(List<int>{3, 1});         // and one along the split edge
    flaw.BuildFrontGeometry();
    const double area = FlatArea(flaw);
    flaw.RefinePatches(false, Vec3D());
    EXPECT_EQ(flaw.patches.Count(), 3 + 3 + 4);
    for (const FlawGeometry::Patch& p : flaw.patches) {
        EXPECT_GE(p.vertex0, 1);
        EXPECT_GE(p.vertex1, 1);
        EXPECT_GE(p.vertex2, 1);
    }
    EXPECT_NEAR(FlatArea(flaw), area, 1e-15);
    // The whole front edge keeps its two ids and one segment; the split one gets three and two.
    ASSERT_EQ(flaw.fronts[0].Count(), 2);
    EXPECT_EQ(flaw.front_geometry[0].Count(), 1);
    ASSERT_EQ(flaw.fronts[1].Count(), 3);
    EXPECT_EQ(flaw.front_geometry[1].Count(), 2);
}

TEST(RefinePatches, SnapMovesAMidpointOntoThePlacementPoint)
{
    // Patch 0's edge 0 has length 1: the snap radius is 0.01. The bottom midpoint is (0.5, 0, 0).
    struct Case {
        double offset;
        bool snapped;
    };
    const Case cases[] = {{0.0099, true}, {0.0101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
        flaw.AddPatch(1, 2, 3, FlatPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
        flaw.RebuildVertices();
        const Vec3D target(0.5, c.offset, 0.0);
        flaw.RefinePatches(true, target);
        bool found = false;
        for (auto e = flaw.vertices.Begin(); e.Valid(); e.Next()) found = found || e.Value() == target;
        EXPECT_EQ(found, c.snapped);
    }
}

TEST(RefinePatches, FrontsAndDraftsFollowTheSplit)
{
    auto crack = FlawTesting::Ellipse(1.0, 1.0);
    const int n = crack->fronts[0].Count();
    // Give one segment a draft that varies along it.
    FrontGeomSegment& s = crack->front_geometry[0][3];
    const double drafts[4] = {0.1, 0.4, -0.2, 0.3};
    std::copy(drafts, drafts + 4, s.draft);
    s.has_draft = true;
    const FrontGeomSegment old = s;
    crack->RefinePatches(false, Vec3D());
    EXPECT_EQ(crack->fronts[0].Count(), 2 * n - 1);
    ASSERT_EQ(crack->front_geometry[0].Count(), 2 * (n - 1));
    const FrontGeomSegment& first = crack->front_geometry[0][6];
    const FrontGeomSegment& second = crack->front_geometry[0][7];
    EXPECT_TRUE(first.has_draft);
    EXPECT_TRUE(second.has_draft);
    EXPECT_FALSE(crack->front_geometry[0][5].has_draft);
    for (const double t : {0.0, 0.3, 0.7, 1.0}) {
        EXPECT_NEAR(first.DraftAt(t), old.DraftAt(t / 2), 1e-15);
        EXPECT_NEAR(second.DraftAt(t), old.DraftAt(0.5 + t / 2), 1e-15);
        EXPECT_NEAR((first.frontCurve().Evaluate(t) - old.frontCurve().Evaluate(t / 2)).Length(), 0.0, 1e-15);
    }
    // Every new front id between two old ones is the new vertex of their edge.
    for (int i = 1; i < crack->fronts[0].Count(); i += 2) EXPECT_GE(crack->fronts[0][i], n - 1);
}

}  // namespace
