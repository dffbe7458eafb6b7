/*
 * Turns boundary surfaces and cracks into polygons and vectors inside named display groups. Faces
 * and edges hold node ids, which are looked up in the model's node table; an id that is not found
 * is skipped and does not stop the drawing. Colours and opacity are pushed before the geometry
 * they apply to and popped afterwards, so the display's own settings return. The boundary
 * functions clear their groups before filling them, while the crack functions only open the group
 * they are given and leave clearing to BeginGroup or the caller.
 */
#include "viewer/models/viewer_drawing.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace Viewer {

namespace {

KELView::Color ToColor(const Rgba& c) { return KELView::Color(c[0], c[1], c[2], c[3]); }

// Adds one polygon per face, shared by the crack surface and the assessment. It sets no colour and
// opens no group, so the caller must have done both.
void FacePolygons(const CrackPost& crack, KELView::DisplayManager& display)
{
    for (auto it = crack.faces.Begin(); it.Valid(); it.Next()) {
        const auto& f = it.Value();
        KTools::List<KTools::Vec3D> points;
        // A negative id ends the corner list, so a triangle stops after three. A four-cornered
        // face with one unknown node is still drawn as a triangle; with two unknown it falls below
        // three points and is left out.
        for (int c = 0; c < 4 && f[c] >= 0; ++c) {
            const KTools::Vec3D* p = crack.nodes.Lookup(f[c]);
            if (p != nullptr) points.Append(*p);
        }
        if (points.Count() >= 3) display.AddPolygon(points);
    }
}

// Each front of the step as its own line: two fronts of one step are not joined, and the
// bridging points between them (front -1) belong to no front.
void FrontSegments(const CrackPost& crack, int step, KELView::DisplayManager& display)
{
    // `step` is used unchecked, so callers must make sure that it exists.
    const auto& pts = crack.frontPts[step];
    for (int k = 0; k + 1 < pts.Count(); ++k)
        if (pts[k].front >= 0 && pts[k].front == pts[k + 1].front) display.AddVector(pts[k].pos, pts[k + 1].pos);
}

// The fronts of steps `firstStep` .. the last: the earlier ones lighter, the current one (the
// last step's) in the display's colour, so the whole growth shows and the front reached stands out.
void HistoryFronts(const CrackPost& crack, int firstStep, KELView::DisplayManager& display)
{
    // This is -1 when no steps are recorded; the loop and the final test then both draw nothing.
    // With four steps and firstStep 2, step 2 is drawn in the earlier colour and step 3 in the
    // display's. A firstStep beyond the last step draws nothing.
    const int last = crack.frontPts.Count() - 1;
    display.PushVectorColor(kEarlierFrontColour);
    for (int s = std::max(0, firstStep); s < last; ++s) FrontSegments(crack, s, display);
    // Popped before the last step is drawn, or the current front would take the earlier colour
    // too.
    display.PopVectorColor();
    if (last >= std::max(0, firstStep)) FrontSegments(crack, last, display);
}

}  // namespace

void DrawBoundaryFaces(const BoundarySurface& surface, const KTools::String& group, KELView::DisplayManager& display)
{
    display.ClearGroup(group);
    display.BeginGroup(group);
    for (auto it = surface.Faces().Begin(); it.Valid(); it.Next()) {
        const auto& f = it.Value();
        KTools::List<KTools::Vec3D> points;
        for (int c = 0; c < 4 && f[c] >= 0; ++c) {
            const KTools::Vec3D* p = surface.Nodes().Lookup(f[c]);
            if (p != nullptr) points.Append(*p);
        }
        if (points.Count() >= 3) display.AddPolygon(points);
    }
    display.EndGroup();
}

void DrawBoundaryWireframe(const BoundarySurface& surface, const KTools::String& group,
                           KELView::DisplayManager& display)
{
    display.ClearGroup(group);
    display.BeginGroup(group);
    for (const KTools::UPair<int>& e : surface.Edges()) {
        const KTools::Vec3D* a = surface.Nodes().Lookup(e.first);
        const KTools::Vec3D* b = surface.Nodes().Lookup(e.second);
        // Both ends must be known; an edge missing one is dropped, since there is nothing to draw
        // it to.
        if (a != nullptr && b != nullptr) display.AddVector(*a, *b);
    }
    display.EndGroup();
}

void DrawBoundary(const BoundarySurface& surface, const BoundaryDisplayOptions& options,
                  KELView::DisplayManager& display)
{
    // Emptied here whatever the options say, because the functions below clear a group only when
    // they run. Without this, a part just switched off would stay in the display.
    display.ClearGroup("bwframe");
    display.ClearGroup("bsolid");
    if (options.show_wireframe) DrawBoundaryWireframe(surface, "bwframe", display);
    if (options.show_surface) {
        display.PushPolyColor(ToColor(options.surf_color));
        if (options.translucent) display.PushOpacity(options.opacity);
        DrawBoundaryFaces(surface, "bsolid", display);
        // Pops mirror the pushes in reverse order and under the same condition, which keeps the
        // display's state balanced.
        if (options.translucent) display.PopOpacity();
        display.PopPolyColor();
    }
}

void DrawCrackSurface(const CrackPost& crack, const Rgba& colour, const KTools::String& group,
                      KELView::DisplayManager& display)
{
    display.BeginGroup(group);
    display.PushPolyColor(ToColor(colour));
    FacePolygons(crack, display);
    display.PopPolyColor();
    display.EndGroup();
}

void DrawCrackFronts(const CrackPost& crack, int firstStep, const KTools::String& group,
                     KELView::DisplayManager& display)
{
    display.BeginGroup(group);
    HistoryFronts(crack, firstStep, display);
    display.EndGroup();
}

void DrawInitialFront(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display)
{
    display.BeginGroup(group);
    display.PushVectorColor(KELView::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Without any recorded step there is no step 0 to read; the group is then opened and closed
    // with nothing added.
    if (crack.frontPts.Count() > 0) FrontSegments(crack, 0, display);
    display.PopVectorColor();
    display.EndGroup();
}

void DrawCrackMouths(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display)
{
    display.BeginGroup(group);
    for (const auto& edge : crack.mouthEdges) {
        const KTools::Vec3D* a = crack.nodes.Lookup(edge.first);
        const KTools::Vec3D* b = crack.nodes.Lookup(edge.second);
        if (a != nullptr && b != nullptr) display.AddVector(*a, *b);
    }
    display.EndGroup();
}

void DrawFrontNodeLines(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display)
{
    display.BeginGroup(group);
    // An unknown node leaves a gap and is not bridged: in 1-2-3 with node 2 unknown, neither
    // segment is drawn. A line of fewer than two nodes gives none.
    for (const KTools::List<int>& line : crack.frontNodeLists)
        for (int k = 0; k + 1 < line.Count(); ++k) {
            const KTools::Vec3D* a = crack.nodes.Lookup(line[k]);
            const KTools::Vec3D* b = crack.nodes.Lookup(line[k + 1]);
            if (a != nullptr && b != nullptr) display.AddVector(*a, *b);
        }
    display.EndGroup();
}

void DrawCrackMesh(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display)
{
    std::set<std::pair<int, int>> seen;
    display.BeginGroup(group);
    for (auto it = crack.faces.Begin(); it.Valid(); it.Next()) {
        const auto& f = it.Value();
        // A negative fourth id marks a triangle.
        const int corners = f[3] >= 0 ? 4 : 3;
        for (int c = 0; c < corners; ++c) {
            // The modulo closes the outline from the last corner back to the first. Ordering the
            // ids makes 2-1 in one face equal 1-2 in its neighbour: faces 1,2,3 and 2,1,4 have six
            // sides but give five lines.
            int a = f[c], b = f[(c + 1) % corners];
            if (a > b) std::swap(a, b);
            if (!seen.insert({a, b}).second) continue;
            const KTools::Vec3D* pa = crack.nodes.Lookup(a);
            const KTools::Vec3D* pb = crack.nodes.Lookup(b);
            if (pa != nullptr && pb != nullptr) display.AddVector(*pa, *pb);
        }
    }
    display.EndGroup();
}

void DrawAssessment(const CrackPost& crack, bool withFronts, const KTools::String& group,
                    KELView::DisplayManager& display)
{
    display.BeginGroup(group);
    FacePolygons(crack, display);
    // Starting from step 0 includes the whole growth. The fronts go into the same group as the
    // faces, so clearing that group removes both.
    if (withFronts) HistoryFronts(crack, 0, display);
    display.EndGroup();
}

}  // namespace Viewer
