// The preview drawing helpers against the geometry they are given: outline edges found from the
// patch corners, polyline segments from the points, template faces from the template's lists,
// and the display's attribute stacks left as they were.
#include "gui/kit/plots/display_drawing.hpp"

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "flaws/shapes/display_template.hpp"
#include "testsupport/flaws/flaw_testing.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

// A group's list can be null, which counts as 0; this lets a group without vectors be compared
// with an expected count of 0.
int CountOf(const auto& list) { return list ? list->Count() : 0; }

// A missing group is recorded as a failure, but the caller still gets an empty group to read
// instead of a null pointer. It is static because it is returned by reference.
const DisplayObject::Group& GroupOf(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* group = display.Groups().Lookup(name);
    EXPECT_NE(group, nullptr) << name;
    static const DisplayObject::Group empty;
    return group ? *group : empty;
}

// Gathers both triangle lists, so counts and colours can be checked whichever of the two took a
// triangle. Entries of `triangles` come first.
List<DisplayObject::Triangle> AllTriangles(const DisplayObject::Group& g)
{
    List<DisplayObject::Triangle> all;
    if (g.triangles) for (const auto& t : *g.triangles) all.Append(t);
    if (g.transTriangles) for (const auto& t : *g.transTriangles) all.Append(t);
    return all;
}

// True when p lies on the segment a-b (within 1e-9 of the line, between the ends).
bool OnSegment(const Vec3D& p, const Vec3D& a, const Vec3D& b)
{
    const Vec3D d = b - a;
    // The position of p along the segment, 0 at a and 1 at b. For a = (0, 0, 0), b = (3, 0, 0) and
    // p = (1, 0, 0) it is 3 / 9, a third. The ends must differ, or this divides by zero.
    const double t = (p - a).Dot(d) / d.Dot(d);
    return t > -1e-9 && t < 1 + 1e-9 && (a + t * d - p).Length() < 1e-9;
}

// What a later primitive takes shows that the stacks came back to their defaults.
void ExpectStacksRestored(DisplayObject& display, const DisplayObject& fresh)
{
    (void)fresh;
    // Nothing was ever pushed on this display, so it shows the defaults. Both displays get the
    // same probe primitives; a difference in colour, width or marker type then means that an
    // attribute stayed on the stack. This holds only for a display that was itself at the defaults
    // before the drawing call.
    DisplayObject reference;
    for (DisplayObject* d : {&display, &reference}) {
        d->BeginGroup("probe");
        d->AddVector(Vec3D(0, 0, 0), Vec3D(1, 0, 0));
        d->AddMarker(Vec3D(0, 0, 0));
        d->AddTriangle(Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0));
        d->EndGroup();
    }
    const auto& got = GroupOf(display, "probe");
    const auto& want = GroupOf(reference, "probe");
    EXPECT_EQ((*got.vectors)[0].color, (*want.vectors)[0].color);
    EXPECT_EQ((*got.vectors)[0].width, (*want.vectors)[0].width);
    EXPECT_EQ((*got.markers)[0].color, (*want.markers)[0].color);
    EXPECT_EQ((*got.markers)[0].type, (*want.markers)[0].type);
    EXPECT_EQ(AllTriangles(got)[0].color, AllTriangles(want)[0].color);
}

}  // namespace

TEST(DrawFlawSurface, OutlineIsTheUnsharedPatchSides)
{
    const Vec3D a(0, 0, 0), b(3, 0, 0), c(0, 3, 0), d(3, 3, 0);
    const Vec3D t0(0, 0, 0), t1(3, 0, 0), t2(0, 3, 0), t3(0, 0, 3);
    struct Case {
        const char* name;
        List<std::array<int, 3>> ids;   // corner vertex ids of each patch
        List<std::array<Vec3D, 3>> at;  // their points
        List<std::pair<Vec3D, Vec3D>> outline;  // the sides that must be drawn
    };
    // Two patches have six sides, of which 2-3 is met twice, so four remain. The tetrahedron has
    // twelve sides that pair up into six edges, so no outline remains. The shared sides run in
    // opposite directions in the two patches, which exercises the ordering of the corner ids.
    const List<Case> cases{
        {"one patch", {{1, 2, 3}}, {{a, b, c}}, {{a, b}, {b, c}, {c, a}}},
        {"two sharing 2-3", {{1, 2, 3}, {3, 2, 4}}, {{a, b, c}, {c, b, d}}, {{a, b}, {c, a}, {c, d}, {d, b}}},
        {"closed tetrahedron",
         {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}},
         {{t0, t1, t2}, {t0, t3, t1}, {t1, t3, t2}, {t2, t3, t0}},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FlawGeometry flaw;
        for (int i = 0; i < k.ids.Count(); ++i)
            flaw.AddPatch(k.ids[i][0], k.ids[i][1], k.ids[i][2],
                          FlawTesting::FlatPatch(k.at[i][0], k.at[i][1], k.at[i][2]));
        DisplayObject display;
        KelKit::DrawFlawSurface(flaw, display, "flaw", true);
        const auto& g = GroupOf(display, "flaw");
        // For the two patches this is 3 * 4 = 12. For the tetrahedron it is 0 and the list may be
        // null; its empty outline then keeps the loop below from reading the list.
        ASSERT_EQ(CountOf(g.vectors), 3 * k.outline.Count());
        // Every outline side is covered by exactly three vectors lying on it, chained end to end
        // through its thirds.
        for (const auto& [p, q] : k.outline) {
            // Counts the vectors with both ends on this side. Together with the total above, three
            // per side leaves no vector over that could lie elsewhere.
            int on = 0;
            for (const auto& v : *g.vectors)
                if (OnSegment(v.tail, p, q) && OnSegment(v.head, p, q)) {
                    ++on;
                    // The side parameters are rounded to four decimals, so the pieces are not
                    // exact thirds. On an evenly divided side of length 3 they measure 0.9999,
                    // 1.0002 and 0.9999 against 1, within the tolerance of 6e-4.
                    EXPECT_NEAR((v.head - v.tail).Length(), (q - p).Length() / 3, 2e-4 * (q - p).Length());
                }
            EXPECT_EQ(on, 3);
        }
        const List<DisplayObject::Triangle> triangles = AllTriangles(g);
        // Sharing a side removes vectors but no triangles: 9, 18 and 36 for the three cases.
        ASSERT_EQ(triangles.Count(), 9 * k.ids.Count());
        for (const auto& t : triangles) EXPECT_EQ(t.color, KelKit::kFlawHighlightColor);
        ExpectStacksRestored(display, display);
    }
    // The cases above all draw highlighted; this patch takes the other branch of the colour
    // choice.
    FlawGeometry flaw;
    flaw.AddPatch(1, 2, 3, FlawTesting::FlatPatch(a, b, c));
    DisplayObject display;
    KelKit::DrawFlawSurface(flaw, display, "plain", false);
    for (const auto& t : AllTriangles(GroupOf(display, "plain"))) EXPECT_EQ(t.color, KelKit::kFlawNormalColor);
}

TEST(DrawPolyline, SegmentsBetweenConsecutivePointsInColourAndWidth)
{
    const KELView::Color red(1, 0, 0, 1);
    // No points, one point and four points, which must give 0, 0 and 3 vectors.
    const List<List<Vec3D>> inputs{{}, {Vec3D(1, 2, 3)}, {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 2, 0), Vec3D(1, 2, 5)}};
    for (const List<Vec3D>& points : inputs) {
        DisplayObject display;
        KelKit::DrawPolyline(points, display, red, 3.5f, "line");
        const auto& g = GroupOf(display, "line");  // opened even when nothing is added
        // Without the max, the empty input would expect -1 vectors.
        const int n = std::max(0, points.Count() - 1);
        ASSERT_EQ(CountOf(g.vectors), n);
        for (int i = 0; i < n; ++i) {
            const auto& v = (*g.vectors)[i];
            EXPECT_EQ(v.tail, points[i]);
            EXPECT_EQ(v.head, points[i + 1]);
            EXPECT_EQ(v.color, red);
            EXPECT_EQ(v.width, 3.5f);
        }
        ExpectStacksRestored(display, display);
    }
}

TEST(DrawPointMarkers, OneMarkerPerPointInOrder)
{
    const List<Vec3D> points{Vec3D(1, 0, 0), Vec3D(0, 2, 0), Vec3D(0, 0, 3)};
    const KELView::Color blue(0, 0, 1, 1);
    DisplayObject coloured;
    KelKit::DrawPointMarkers(points, coloured, blue, 11, "m");
    DisplayObject current;
    // The form without a type must pick up this 2 from the display, while the other form pushes
    // its own 11.
    current.PushMarkerType(2);
    KelKit::DrawPointMarkers(points, current, "m");
    for (DisplayObject* d : {&coloured, &current}) {
        const auto& g = GroupOf(*d, "m");
        ASSERT_EQ(CountOf(g.markers), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ((*g.markers)[i].pos, points[i]);
            EXPECT_EQ((*g.markers)[i].type, d == &coloured ? 11 : 2);
            if (d == &coloured) {
                EXPECT_EQ((*g.markers)[i].color, blue);
            }
        }
    }
    // Only `coloured` can be checked this way: `current` still carries the marker type this test
    // pushed and would differ from a fresh display.
    ExpectStacksRestored(coloured, coloured);
}

TEST(DrawDisplayTemplate, ArcAFacesThenArcBOrRadialFaces)
{
    TemplateParams t;
    t.temp_type = TemplateParams::CRACK;
    t.num_rings = 1;
    t.prog_ratio = 1.0;
    t.num_circ = 8;
    t.max_aspect = 1.0;
    DisplayTemplate preview(List<Vec3D>{Vec3D(0, 0, 0), Vec3D(3, 0, 0)}, List<Vec3D>{Vec3D(0, 0, 1), Vec3D(0, 0, 1)},
                            &t, false);
    preview.Compute(1.0);
    // Both choices draw the same computed preview, so only the second face list changes between
    // the passes.
    for (const bool second : {true, false}) {
        SCOPED_TRACE(second);
        // Copied, so that appending the second list builds the expected drawing order without
        // touching the preview.
        List<List<int>> faces = preview.ArcAQuads();
        for (const auto& f : second ? preview.ArcBQuads() : preview.RadialQuads()) faces.Append(f);
        // With empty lists the count checks below would pass although nothing was drawn.
        ASSERT_GT(preview.ArcAQuads().Count(), 0);
        ASSERT_GT(preview.ArcBQuads().Count(), 0);
        ASSERT_GT(preview.RadialQuads().Count(), 0);
        DisplayObject display;
        KelKit::DrawDisplayTemplate(preview, second, display, "template");
        const auto& g = GroupOf(display, "template");
        // Each quadrilateral: its four outline sides in order, and two triangles of its polygon.
        ASSERT_EQ(CountOf(g.vectors), 4 * faces.Count());
        // Ten faces, for example, would make 40 vectors and 20 triangles.
        ASSERT_EQ(AllTriangles(g).Count(), 2 * faces.Count());
        // Runs on across the faces, so vector 4 * f + i is side i of face f: vector 6 is side 2 of
        // face 1. The lookups below can be dereferenced because a face with an unknown node is not
        // drawn and would already have failed the vector count.
        int v = 0;
        for (const List<int>& face : faces)
            for (int i = 0; i < 4; ++i, ++v) {
                EXPECT_EQ((*g.vectors)[v].tail, *preview.nodes.Lookup(face[i]));
                EXPECT_EQ((*g.vectors)[v].head, *preview.nodes.Lookup(face[(i + 1) % 4]));
            }
    }
}
