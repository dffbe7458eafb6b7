/*
 * Samples cubic Bezier patches and front curves at fixed parameters and hands the straight pieces
 * between the samples to the display. Every patch is read through Evaluate(u, v) with its corners
 * at (0, 1), (0, 0) and (1, 0), so the parameter tables here depend on that layout. No function
 * keeps state between calls. The two that name a group clear, open and close it themselves; the
 * others write into whatever group the caller has open.
 */
#include "gui/flaws/models/preview_drawing.hpp"

#include <cmath>
#include <map>
#include <utility>

using KELView::DisplayManager;
using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The (u, v) of the four points of each patch edge drawn as a free edge: edge 0 from vertex0
// (0, 1) to vertex1 (0, 0), edge 1 on to vertex2 (1, 0), edge 2 back to vertex0.
constexpr double kEdgeUV[3][4][2] = {
    {{0.0, 1.0}, {0.0, 0.6667}, {0.0, 0.3333}, {0.0, 0.0}},
    {{0.0, 0.0}, {0.3333, 0.0}, {0.6667, 0.0}, {1.0, 0.0}},
    {{1.0, 0.0}, {0.6667, 0.3333}, {0.3333, 0.6667}, {0.0, 1.0}},
};

// The unit tangent of the cubic Bezier through P0..P3 at t; zero where the derivative vanishes.
Vec3D UnitTangent(const Vec3D* p, double t)
{
    // The four weights sum to zero, so moving the whole curve leaves the tangent alone. At t = 0
    // this is 3 (p[1] - p[0]), at t = 1 it is 3 (p[3] - p[2]).
    const Vec3D derivative = -3.0 * (1.0 - t) * (1.0 - t) * p[0] + (3.0 - 12.0 * t + 9.0 * t * t) * p[1] +
                             (6.0 * t - 9.0 * t * t) * p[2] + 3.0 * t * t * p[3];
    const double length = derivative.Length();
    return length > 0.0 ? derivative * (1.0 / length) : Vec3D(0.0, 0.0, 0.0);
}

}  // namespace

void DrawClosedPolyline(const List<Vec3D>& outline, DisplayManager& display)
{
    const int count = outline.Count();
    // Without this the closing segment below would read index -1.
    if (count == 0) return;
    for (int i = 0; i + 1 < count; ++i) display.AddVector(outline[i], outline[i + 1]);
    display.AddVector(outline[count - 1], outline[0]);
}

void DrawCrackAxes(double size, DisplayManager& display)
{
    display.ClearGroup("crackaxis");
    display.BeginGroup("crackaxis");
    const double s = 1.25 * size;
    const Vec3D origin(0.0, 0.0, 0.0);
    const Vec3D ends[3] = {{s, 0.0, 0.0}, {0.0, s, 0.0}, {0.0, 0.0, s}};
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) display.AddVector(origin, ends[i]);
    for (int i = 0; i < 3; ++i) display.AddText(ends[i], names[i]);
    display.EndGroup();
}

void DrawBoundaryEdges(const FlawGeometry& flaw, DisplayManager& display)
{
    // Each edge met toggles its key: an edge shared by two patches leaves the table again. The
    // edges left are drawn in the order they were first met, so equal input draws alike.
    struct EdgeRef {
        int patch;
        int edge;
        bool present;
    };
    // Entries stay in this list when their edge turns out to be shared, because the table holds
    // indices into it.
    List<EdgeRef> met;
    std::map<std::pair<int, int>, int> table;
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        const FlawGeometry::Patch& patch = flaw.patches[p];
        for (int e = 0; e < 3; ++e) {
            const int v0 = patch.Corner(e), v1 = patch.Corner((e + 1) % 3);
            // Neighbouring patches may run along a common edge in opposite directions, so the ids
            // are ordered: corners (3, 1) of one patch and (1, 3) of the next both give the key
            // (1, 3).
            const std::pair<int, int> key(std::min(v0, v1), std::max(v0, v1));
            const auto it = table.find(key);
            if (it != table.end()) {
                met[it->second].present = false;
                // Erasing the key lets a third patch on the same edge start a new entry, which is
                // how an odd number of uses leaves the edge drawn.
                table.erase(it);
            } else {
                // Must come before the Append: the count is still the index the new entry is about
                // to get.
                table.emplace(key, met.Count());
                met.Append({p, e, true});
            }
        }
    }
    for (int i = 0; i < met.Count(); ++i) {
        if (!met[i].present) continue;
        const KTools::CubicBezSurf& surface = flaw.patches[met[i].patch].surface;
        const double (&uv)[4][2] = kEdgeUV[met[i].edge];
        Vec3D previous = surface.Evaluate(uv[0][0], uv[0][1]);
        for (int j = 1; j < 4; ++j) {
            const Vec3D next = surface.Evaluate(uv[j][0], uv[j][1]);
            display.AddVector(previous, next);
            previous = next;
        }
    }
}

void DrawPatchEdges(const FlawGeometry& flaw, DisplayManager& display)
{
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        const KTools::CubicBezSurf& surface = flaw.patches[p].surface;
        // One step along each of the edges v = 0, u + v = 1 and u = 0. For i = 1 these run from
        // (0, 0) to (0.2, 0), from (1, 0) to (0.8, 0.2) and from (0, 1) to (0, 0.8). An edge
        // shared by two patches is drawn once for each.
        for (int i = 1; i <= 5; ++i) {
            const double s0 = (i - 1) / 5.0, s1 = i / 5.0;
            display.AddVector(surface.Evaluate(s0, 0.0), surface.Evaluate(s1, 0.0));
            display.AddVector(surface.Evaluate(1.0 - s0, s0), surface.Evaluate(1.0 - s1, s1));
            display.AddVector(surface.Evaluate(0.0, 1.0 - s0), surface.Evaluate(0.0, 1.0 - s1));
        }
    }
}

void DrawNotch(const FlawGeometry& notch, double tipRadius, DisplayManager& display)
{
    const double rho = tipRadius;
    for (int f = 0; f < notch.front_geometry.Count(); ++f) {
        const List<FrontGeomSegment>& segments = notch.front_geometry[f];
        for (int s = 0; s < segments.Count(); ++s) {
            const FrontGeomSegment& segment = segments[s];
            const KTools::CubicBezCurve front = segment.frontCurve();
            const KTools::CubicBezCurve direction = segment.dirCurve();
            Vec3D lastP, lastPlus, lastMinus;
            for (int k = 0; k < 4; ++k) {
                const double t = k / 3.0;
                const Vec3D p = front.Evaluate(t);
                const Vec3D tangent = UnitTangent(segment.curve, t);
                const Vec3D normal = direction.Evaluate(t);
                const double delta = segment.DraftAngleAt(t);
                // The tip circle's centre lies rho behind the front point, which puts the front
                // point itself on the circle. This relies on the normal having unit length, as it
                // is not normalised here.
                const Vec3D centre = p - rho * normal;
                // The angle from the normal to the point where a flank leaves the circle. No draft
                // gives pi/2, flanks level with the centre; a draft of pi/2 gives pi/4. With rho =
                // 0.2, p at the origin, tangent x and normal y, the latter puts plus at about (0,
                // -0.059, 0.141).
                const double phi = 0.5 * (kPi - delta);
                // A vanishing tangent makes this zero, and both flank points then coincide.
                const Vec3D side = tangent.Cross(normal);
                const Vec3D plus = centre + rho * (std::cos(phi) * normal + std::sin(phi) * side);
                const Vec3D minus = centre + rho * (std::cos(phi) * normal - std::sin(phi) * side);
                // The first sample only fills the last points; segments start with the second.
                if (k > 0) {
                    display.AddVector(lastP, p);
                    display.AddVector(lastPlus, plus);
                    display.AddVector(lastMinus, minus);
                }
                lastP = p;
                lastPlus = plus;
                lastMinus = minus;
            }
        }
    }
    constexpr double kThird = 1.0 / 3.0, kTwoThirds = 2.0 / 3.0;
    // Ten points in rows of falling v: index 0 at v = 1, 1 and 2 at 2/3, 3 to 5 at 1/3, 6 to 9 at
    // 0. The triangle table below indexes this order.
    const double uv[10][2] = {{0.0, 1.0},   {0.0, kTwoThirds},       {kThird, kTwoThirds}, {0.0, kThird},
                              {kThird, kThird}, {kTwoThirds, kThird}, {0.0, 0.0},           {kThird, 0.0},
                              {kTwoThirds, 0.0}, {1.0, 0.0}};
    // All nine triangles run counterclockwise in the (u, v) plane, so they face the same way; keep
    // that sense when changing an entry.
    constexpr int kTriangles[9][3] = {{0, 1, 2}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}, {3, 6, 7},
                                      {3, 7, 4}, {4, 7, 8}, {4, 8, 5}, {5, 8, 9}};
    for (int p = 0; p < notch.patches.Count(); ++p) {
        const KTools::CubicBezSurf& surface = notch.patches[p].surface;
        Vec3D points[10];
        // Each point is evaluated once and shared, so neighbouring triangles meet without gaps.
        for (int i = 0; i < 10; ++i) points[i] = surface.Evaluate(uv[i][0], uv[i][1]);
        for (const auto& tri : kTriangles)
            display.AddPolygon(List<Vec3D>{points[tri[0]], points[tri[1]], points[tri[2]]});
    }
}

namespace RefineDrawing {

void DrawOutlines(const BdryPolylines& lines, DisplayManager& display)
{
    display.ClearGroup("bdry_refine");
    display.BeginGroup("bdry_refine");
    display.PushMarkerType(5);
    for (int l = 0; l < lines.Count(); ++l) {
        const List<Vec2D>& line = lines[l];
        const int count = line.Count();
        // An empty polyline has no last point to read; the others are still drawn.
        if (count == 0) continue;
        for (int j = 0; j + 1 < count; ++j) {
            const Vec3D here(line[j].x, line[j].y, 0.0);
            display.AddVector(here, Vec3D(line[j + 1].x, line[j + 1].y, 0.0));
            display.AddMarker(here);
        }
        // The loop stops before the last point, so its marker and the closing segment are added
        // here. A single point gets one marker and a segment of zero length.
        const Vec3D last(line[count - 1].x, line[count - 1].y, 0.0);
        display.AddMarker(last);
        display.AddVector(last, Vec3D(line[0].x, line[0].y, 0.0));
    }
    // Restores the marker type that was current before the call.
    display.PopMarkerType();
    display.EndGroup();
}

void DrawPatchEdgeLoops(const FlawGeometry& flaw, DisplayManager& display)
{
    // Once round the triangle with the corners at indices 0, 3 and 6. The start is not repeated;
    // the modulo below joins point 8 to point 0.
    constexpr double kLoop[9][2] = {{0.0, 1.0},    {0.0, 0.6667},    {0.0, 0.3333},    {0.0, 0.0},   {0.3333, 0.0},
                                    {0.6667, 0.0}, {1.0, 0.0},       {0.6667, 0.3333}, {0.3333, 0.6667}};
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        const KTools::CubicBezSurf& surface = flaw.patches[p].surface;
        Vec3D points[9];
        for (int i = 0; i < 9; ++i) points[i] = surface.Evaluate(kLoop[i][0], kLoop[i][1]);
        for (int i = 0; i < 9; ++i) display.AddVector(points[i], points[(i + 1) % 9]);
    }
}

}  // namespace RefineDrawing
