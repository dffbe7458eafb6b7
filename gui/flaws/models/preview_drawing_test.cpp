// The preview drawings recorded by a display without a window, against hand-made flat patches.
#include "gui/flaws/models/preview_drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "display/display_object.hpp"
#include "testsupport/flaws/flaw_testing.hpp"

namespace {

using FlawTesting::FlatPatch;
using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;
using Group = DisplayObject::Group;

const Group* Find(const DisplayObject& d, const char* name) { return d.Groups().Lookup(name); }
int Vectors(const Group* g) { return g != nullptr && g->vectors ? g->vectors->Count() : 0; }
int Markers(const Group* g) { return g != nullptr && g->markers ? g->markers->Count() : 0; }

bool Near(const Vec3D& a, const Vec3D& b, double tol = 1e-12) { return (a - b).Length() <= tol; }

// The unit square z = 0 as two flat triangles sharing the diagonal, vertex ids 1 to 4.
FlawGeometry TwoTriangles()
{
    FlawGeometry flaw;
    const Vec3D p1(0, 0, 0), p2(1, 0, 0), p3(1, 1, 0), p4(0, 1, 0);
    flaw.AddPatch(1, 2, 3, FlatPatch(p1, p2, p3));
    flaw.AddPatch(1, 3, 4, FlatPatch(p1, p3, p4));
    return flaw;
}

TEST(PreviewDrawing, FreeEdgesOfTwoTrianglesSharingAnEdge)
{
    DisplayObject display;
    display.BeginGroup("crack");
    DrawBoundaryEdges(TwoTriangles(), display);
    display.EndGroup();
    const Group* g = Find(display, "crack");
    ASSERT_EQ(Vectors(g), 12);  // four free edges, three segments each
    // The shared diagonal is not drawn: no segment has its midpoint on the line y = x, and
    // every segment lies on the square's boundary with a length of a third of a side (+- 1e-4
    // of the four-digit parameters).
    for (int i = 0; i < g->vectors->Count(); ++i) {
        const auto& v = (*g->vectors)[i];
        const Vec3D mid = 0.5 * (v.tail + v.head);
        EXPECT_GT(std::fabs(mid.x - mid.y), 0.1) << i;
        const bool onBoundary = std::fabs(mid.x) < 1e-12 || std::fabs(mid.x - 1) < 1e-12 ||
                                std::fabs(mid.y) < 1e-12 || std::fabs(mid.y - 1) < 1e-12;
        EXPECT_TRUE(onBoundary) << i;
        EXPECT_NEAR((v.head - v.tail).Length(), 1.0 / 3.0, 1e-3) << i;
    }
}

TEST(PreviewDrawing, PatchEdgesFiveSegmentsPerEdge)
{
    DisplayObject display;
    display.BeginGroup("g");
    DrawPatchEdges(TwoTriangles(), display);
    display.EndGroup();
    const Group* g = Find(display, "g");
    ASSERT_EQ(Vectors(g), 30);
    // The first patch's edge from (0, 0) to (1, 0) in (u, v): from vertex 2 to vertex 3 in fifths.
    EXPECT_TRUE(Near((*g->vectors)[0].tail, Vec3D(1, 0, 0)));
    EXPECT_TRUE(Near((*g->vectors)[0].head, Vec3D(1, 0.2, 0)));
}

TEST(PreviewDrawing, ClosedPolylineAndAxes)
{
    DisplayObject display;
    display.BeginGroup("crack");
    DrawClosedPolyline({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)}, display);
    DrawClosedPolyline({}, display);
    display.EndGroup();
    const Group* g = Find(display, "crack");
    ASSERT_EQ(Vectors(g), 3);
    EXPECT_TRUE(Near((*g->vectors)[2].tail, Vec3D(0, 1, 0)));
    EXPECT_TRUE(Near((*g->vectors)[2].head, Vec3D(0, 0, 0)));

    DrawCrackAxes(4.0, display);
    DrawCrackAxes(2.0, display);  // afresh, not added to
    const Group* axes = Find(display, "crackaxis");
    ASSERT_EQ(Vectors(axes), 3);
    ASSERT_TRUE(axes->texts);
    ASSERT_EQ(axes->texts->Count(), 3);
    EXPECT_TRUE(Near((*axes->vectors)[1].head, Vec3D(0, 2.5, 0)));
    EXPECT_EQ(std::string((*axes->texts)[2].text.CStr()), "Z");
    EXPECT_TRUE(Near((*axes->texts)[2].pos, Vec3D(0, 0, 2.5)));
    EXPECT_EQ(Vectors(Find(display, "crack")), 3);
}

TEST(PreviewDrawing, RefineOutlineMarkersAndSegments)
{
    DisplayObject display;
    BdryPolylines lines;
    lines.Append(List<Vec2D>{Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1)});
    RefineDrawing::DrawOutlines(lines, display);
    RefineDrawing::DrawOutlines(lines, display);  // the group is made afresh
    const Group* g = Find(display, "bdry_refine");
    ASSERT_EQ(Vectors(g), 3);
    ASSERT_EQ(Markers(g), 3);
    EXPECT_TRUE(Near((*g->vectors)[2].tail, Vec3D(0, 1, 0)));
    EXPECT_TRUE(Near((*g->vectors)[2].head, Vec3D(0, 0, 0)));
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*g->markers)[i].type, 5);
    EXPECT_TRUE(Near((*g->markers)[2].pos, Vec3D(0, 1, 0)));
}

TEST(PreviewDrawing, PatchEdgeLoopsOfRefinedPatches)
{
    FlawGeometry flaw = TwoTriangles();
    DisplayObject display;
    display.BeginGroup("g");
    RefineDrawing::DrawPatchEdgeLoops(flaw, display);
    display.EndGroup();
    EXPECT_EQ(Vectors(Find(display, "g")), 18);
    flaw.RefinePatches(false, Vec3D());
    ASSERT_EQ(flaw.patches.Count(), 8);
    display.ClearAll();
    display.BeginGroup("g");
    RefineDrawing::DrawPatchEdgeLoops(flaw, display);
    display.EndGroup();
    EXPECT_EQ(Vectors(Find(display, "g")), 72);
    FlawGeometry none;
    display.ClearAll();
    display.BeginGroup("g");
    RefineDrawing::DrawPatchEdgeLoops(none, display);
    display.EndGroup();
    EXPECT_EQ(Vectors(Find(display, "g")), 0);
}

TEST(PreviewDrawing, NotchFlanksWithoutDraftAreParallelAtTheTipRadius)
{
    // One straight front segment along x at y = 0, pointing away from the flaw along +y.
    FlawGeometry notch = TwoTriangles();
    const Vec3D points[4] = {Vec3D(0, 0, 0), Vec3D(1.0 / 3, 0, 0), Vec3D(2.0 / 3, 0, 0), Vec3D(1, 0, 0)};
    const Vec3D dirs[4] = {Vec3D(0, 1, 0), Vec3D(0, 1, 0), Vec3D(0, 1, 0), Vec3D(0, 1, 0)};
    const double drafts[4] = {0, 0, 0, 0};
    notch.AddFront({1, 2}, {FrontGeomSegment(points, dirs, drafts, true)});
    const double rho = 0.2;
    DisplayObject display;
    display.BeginGroup("crack");
    DrawNotch(notch, rho, display);
    display.EndGroup();
    const Group* g = Find(display, "crack");
    ASSERT_EQ(Vectors(g), 9);  // three sample steps, three curves each
    // T = x, N = y, T x N = z: the flanks run at (x, -rho, +-rho).
    for (int i = 0; i < 9; i += 3) {
        const auto& front = (*g->vectors)[i];
        const auto& plus = (*g->vectors)[i + 1];
        const auto& minus = (*g->vectors)[i + 2];
        EXPECT_NEAR(front.tail.y, 0.0, 1e-12);
        EXPECT_TRUE(Near(plus.tail, front.tail + Vec3D(0, -rho, rho))) << i;
        EXPECT_TRUE(Near(minus.head, front.head + Vec3D(0, -rho, -rho))) << i;
    }
    EXPECT_TRUE(Near((*g->vectors)[6].head, Vec3D(1, 0, 0)));
    ASSERT_TRUE(g->triangles);
    EXPECT_EQ(g->triangles->Count(), 18);  // nine flat triangles per patch

    // A draft of pi/2 all along: phi = pi/4, the flanks open by 45 degrees to either side.
    const double quarter[4] = {M_PI / 2, M_PI / 2, M_PI / 2, M_PI / 2};
    FlawGeometry drafted;
    drafted.AddFront({1, 2}, {FrontGeomSegment(points, dirs, quarter, true)});
    display.ClearAll();
    display.BeginGroup("crack");
    DrawNotch(drafted, rho, display);
    display.EndGroup();
    const auto& flank = (*Find(display, "crack")->vectors)[1];
    const double c = rho * std::cos(M_PI / 4);
    EXPECT_TRUE(Near(flank.tail, Vec3D(0, -rho + c, c), 1e-12));
}

}  // namespace
