/*
 * Turns flaw surfaces, point lists and template previews into the vectors, polygons and markers of
 * a display group. DrawFlawSurface works in two passes: it first sorts the patch sides into shared
 * and outline ones, then draws the patches and the sides left over. DrawDisplayTemplate hands its
 * face lists to DrawFaces, which resolves node ids to points. The attribute pushes and pops of
 * each function must stay paired, since the display is shared with whatever is drawn next.
 */
#include "gui/kit/plots/display_drawing.hpp"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "display/model_display.hpp"
#include "flaws/shapes/display_template.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/dict.hpp"

using KTools::List;
using KTools::Vec3D;

namespace KelKit {
namespace {

// The four points of each patch side in (u, v), at side parameters 0, 1/3, 2/3 and 1 (held at
// four decimals like the triangle grid). Side 0 runs corner 0 -> 1, side 1 corner 1 -> 2, side 2
// corner 2 -> 0; the corners lie at (0, 1), (0, 0) and (1, 0).
constexpr double kSideUV[3][4][2] = {
    {{0.0, 1.0}, {0.0, 0.6667}, {0.0, 0.3333}, {0.0, 0.0}},
    {{0.0, 0.0}, {0.3333, 0.0}, {0.6667, 0.0}, {1.0, 0.0}},
    {{1.0, 0.0}, {0.6667, 0.3333}, {0.3333, 0.6667}, {0.0, 1.0}},
};

// A patch side as it was first met: `patch` indexes the flaw's patches and `side` a row of
// kSideUV. `shared` turns true when another side joins the same two corners.
struct OutlineEdge {
    int patch;
    int side;
    bool shared;
};

void DrawFaces(const List<List<int>>& faces, KTools::Dict<int, Vec3D>& nodes, KELView::DisplayManager& display)
{
    for (const List<int>& face : faces) {
        const int k = face.Count();
        List<Vec3D> points;
        for (int i = 0; i < k; ++i)
            if (const Vec3D* point = nodes.Lookup(face[i])) points.Append(*point);
        // A face naming a node the preview lacks is left out rather than drawn through a guess.
        if (points.Count() != k) continue;
        // The modulus closes the outline: in a face of four points, i = 3 joins point 3 back to
        // point 0.
        for (int i = 0; i < k; ++i) display.AddVector(points[i], points[(i + 1) % k]);
        display.AddPolygon(points);
    }
}

}  // namespace

void DrawFlawSurface(const FlawGeometry& flaw, KELView::DisplayManager& display, const KTools::String& group,
                     bool highlighted)
{
    display.BeginGroup(group);
    display.PushPolyColor(highlighted ? kFlawHighlightColor : kFlawNormalColor);

    // A side met twice is an inner edge shared by two patches; a side met once is outline.
    std::map<std::pair<int, int>, int> edgeIndex;
    // Holds the sides in the order they are first met; the map stores positions in this vector, so
    // the drawing order does not depend on the corner ids.
    std::vector<OutlineEdge> edges;
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        const FlawGeometry::Patch& patch = flaw.patches[p];
        for (int side = 0; side < 3; ++side) {
            const int a = patch.Corner(side);
            const int b = patch.Corner((side + 1) % 3);
            // The smaller id goes first, so a side gets the same key whichever way a patch runs
            // along it. For corners (1, 2, 3) and (3, 2, 4), the sides 2 to 3 and 3 to 2 both give
            // (2, 3).
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            // emplace leaves an existing entry alone, so on a repeat `it` still leads to the side
            // recorded first.
            const auto [it, fresh] = edgeIndex.emplace(key, int(edges.size()));
            if (fresh)
                edges.push_back({p, side, false});
            else
                edges[it->second].shared = true;
        }
    }

    for (const FlawGeometry::Patch& patch : flaw.patches) AddBezierTriangle(display, patch.surface);

    for (const OutlineEdge& edge : edges) {
        if (edge.shared) continue;
        const KTools::CubicBezSurf& surface = flaw.patches[edge.patch].surface;
        Vec3D p[4];
        // The points are taken on the surface itself, so a curved side becomes three chords. Side
        // 1 is evaluated at u = 0, 0.3333, 0.6667 and 1 with v = 0.
        for (int i = 0; i < 4; ++i) p[i] = surface.Evaluate(kSideUV[edge.side][i][0], kSideUV[edge.side][i][1]);
        for (int i = 0; i < 3; ++i) display.AddVector(p[i], p[i + 1]);
    }

    display.EndGroup();
    display.PopPolyColor();
}

void DrawPolyline(const List<Vec3D>& points, KELView::DisplayManager& display, const KELView::Color& color,
                  float lineWidth, const KTools::String& group)
{
    display.BeginGroup(group);
    display.PushVectorColor(color);
    display.PushLineWidth(lineWidth);
    // Comparing i + 1 keeps short lists out without a special case: no points test 1 < 0, one
    // point 1 < 1, and four points give three vectors.
    for (int i = 0; i + 1 < points.Count(); ++i) display.AddVector(points[i], points[i + 1]);
    display.EndGroup();
    display.PopVectorColor();
    display.PopLineWidth();
}

void DrawPointMarkers(const List<Vec3D>& points, KELView::DisplayManager& display, const KELView::Color& color,
                      KELView::DisplayManager::MarkerType type, const KTools::String& group)
{
    display.BeginGroup(group);
    display.PushMarkerColor(color);
    display.PushMarkerType(type);
    for (const Vec3D& point : points) display.AddMarker(point);
    display.EndGroup();
    display.PopMarkerColor();
    display.PopMarkerType();
}

void DrawPointMarkers(const List<Vec3D>& points, KELView::DisplayManager& display, const KTools::String& group)
{
    display.BeginGroup(group);
    for (const Vec3D& point : points) display.AddMarker(point);
    display.EndGroup();
}

void DrawDisplayTemplate(const DisplayTemplate& preview, bool secondSet, KELView::DisplayManager& display,
                         const KTools::String& group)
{
    display.BeginGroup(group);
    // DrawFaces takes the dictionary by non-const reference while `preview` is const, so it works
    // on a copy.
    KTools::Dict<int, Vec3D> nodes = preview.nodes;
    DrawFaces(preview.ArcAQuads(), nodes, display);
    DrawFaces(secondSet ? preview.ArcBQuads() : preview.RadialQuads(), nodes, display);
    display.EndGroup();
}

}  // namespace KelKit
