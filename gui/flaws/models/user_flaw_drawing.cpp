/*
 * Draws user cracks and voids into named display groups. The two crack drawings share the
 * patch-edge and front helpers, which add to whatever group is open, so a group must be begun
 * before DrawFronts is called. Colours, widths, markers and opacity are pushed and then popped in
 * reverse order, so nothing leaks into later drawing. The void drawing also gathers a bounding box
 * as it goes through the patches.
 */
#include "gui/flaws/models/user_flaw_drawing.hpp"

#include <algorithm>

#include "gui/flaws/models/preview_drawing.hpp"

using KTools::Vec3D;

namespace UserFlawDrawing {

namespace {

constexpr int kPointMarker = 14;

}  // namespace

void DrawFronts(const FlawGeometry& flaw, KELView::DisplayManager& display)
{
    display.PushVectorColor(KELView::Color(0.0f, 1.0f, 0.0f, 1.0f));
    display.PushLineWidth(2.0);
    for (const KTools::List<FrontGeomSegment>& front : flaw.front_geometry)
        for (const FrontGeomSegment& segment : front) {
            const KTools::CubicBezCurve curve = segment.frontCurve();
            // The end of each chord becomes the start of the next, so the five chords join without
            // gaps.
            Vec3D last = curve.Evaluate(0.0);
            for (int k = 1; k <= 5; ++k) {
                const Vec3D next = curve.Evaluate(k / 5.0);
                display.AddVector(last, next);
                last = next;
            }
        }
    display.PopLineWidth();
    display.PopVectorColor();
}

void DrawPointsCrack(const FlawGeometry& crack, const KTools::List<Vec3D>& points, KELView::DisplayManager& display)
{
    display.BeginGroup("crack");
    DrawPatchEdges(crack, display);
    display.PushMarkerType(kPointMarker);
    for (int i = 0; i < points.Count(); ++i) {
        display.AddMarker(points[i]);
        display.AddText(points[i], KTools::String::Format("%d", i + 1));
    }
    display.PopMarkerType();
    display.EndGroup();
    display.BeginGroup("front");
    DrawFronts(crack, display);
    display.EndGroup();
}

void DrawMeshCrack(const FlawGeometry& crack, bool withFronts, KELView::DisplayManager& display)
{
    display.BeginGroup("crack");
    DrawPatchEdges(crack, display);
    // The fronts go into the same group as the edges, unlike the points crack, which gives them a
    // group of their own.
    if (withFronts) DrawFronts(crack, display);
    display.EndGroup();
}

Extent DrawMeshVoid(const FlawGeometry& cavity, KELView::DisplayManager& display)
{
    display.BeginGroup("crack");
    display.PushPolyColor(KELView::Color(0.353f, 0.627f, 0.275f, 1.0f));
    display.PushOpacity(0.75);
    Extent extent;
    // Leaving early has to undo both pushes and close the group, as the normal end does. The check
    // also keeps `patches[0]` below from being read in an empty list.
    if (cavity.patches.Count() == 0) {
        display.PopOpacity();
        display.PopPolyColor();
        display.EndGroup();
        return extent;
    }
    // The box starts from a real point, not from zero, which would stretch it to the origin for a
    // void lying elsewhere.
    Vec3D low = cavity.patches[0].surface.ControlPoint(0);
    Vec3D high = low;
    auto take = [&](const Vec3D& p) {
        low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    };
    for (const FlawGeometry::Patch& patch : cavity.patches) {
        const Vec3D a = patch.surface.ControlPoint(0), b = patch.surface.ControlPoint(6),
                    c = patch.surface.ControlPoint(9);
        display.AddVector(a, b);
        display.AddVector(b, c);
        display.AddVector(c, a);
        display.AddTriangle(a, b, c);
        take(patch.surface.ControlPoint(1));
        take(patch.surface.ControlPoint(2));
    }
    display.PopOpacity();
    display.PopPolyColor();
    display.EndGroup();
    const Vec3D side = high - low;
    // For corners (0, 0, 0) and (4, 2, 1) the centre is (2, 1, 0.5), the smallest side 1 and the
    // largest 4.
    extent.centre = 0.5 * (low + high);
    extent.smallest = std::min({side.x, side.y, side.z});
    extent.largest = std::max({side.x, side.y, side.z});
    return extent;
}

}  // namespace UserFlawDrawing
