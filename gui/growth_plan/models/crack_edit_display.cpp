/*
 * Turns the edited crack surface, and the model it lies in, into named display groups. Draw clears
 * a feature's group whether or not its switch is on, so that switching a feature off removes its
 * old drawing, then refills it from the mesh between BeginGroup and EndGroup. Attributes are
 * pushed and popped as a stack, so pops come in the reverse order of the pushes. Checks that find
 * nothing are reported as bits in the return value. DrawModelBoundary empties the whole display,
 * so it has to run before Draw, not after it.
 */
#include "gui/growth_plan/models/crack_edit_display.hpp"

#include <cmath>

#include "display/display_settings.hpp"
#include "gui/growth_plan/models/crack_edit_tools.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/topology/exterior_faces.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

CrackHighlights CrackHighlights::FromSettings(const KTools::Settings& settings)
{
    CrackHighlights out;
    const String section("kel_3d_color");
    // Draw takes colour[0] for gaps and kinks, colour[1] for the normals and colour[2] for the
    // faces; the order here is what ties a setting to a feature.
    out.colour[0] = KELView::ParseColorSetting(settings.ReadString(section, "1st Highlight", "#cc0000"));
    out.colour[1] = KELView::ParseColorSetting(settings.ReadString(section, "2nd Highlight", "#00cccc"));
    out.colour[2] = KELView::ParseColorSetting(settings.ReadString(section, "3rd Highlight", "#cccc00"));
    return out;
}

namespace CrackEditDisplay {

namespace {

constexpr int kMarker = 4;
const KELView::Color kFrontColour(0.0f, 0.5f, 1.0f, 1.0f);
const KELView::Color kBoundaryColour(0.65f, 0.0f, 0.8f, 1.0f);

// Draws one set of edges as a group of its own with wide lines. An empty list opens no group,
// which leaves the name as Draw cleared it.
void EdgeGroup(DisplayObject& display, CrackSurfaceMesh& mesh, const char* name, const List<int>& edges,
               const KELView::Color& colour)
{
    if (edges.Count() == 0) return;
    display.BeginGroup(name);
    display.PushVectorColor(colour);
    display.PushLineWidth(3.0);
    for (int e : edges) CrackEditDrawing::AddCurve(display, mesh.EdgeCurveOf(e));
    display.PopLineWidth();
    display.PopVectorColor();
    display.EndGroup();
}

// The point at parameters (1/3, 1/3), the middle of the parameter triangle. On a curved patch it
// lies on the surface, unlike the mean of the corners. Draw takes the normal at the same
// parameters, so an arrow starts where its direction was measured.
Vec3D FaceCentre(const KTools::CubicBezSurf& patch) { return patch.Evaluate(0.333333, 0.333333); }

}  // namespace

int Draw(DisplayObject& display, CrackSurfaceMesh& mesh, const CrackFeatureFlags& flags,
         const CrackHighlights& highlights)
{
    int notices = 0;
    // The three groups are filled by one loop and therefore cleared together. With the edge switch
    // off, fronts and boundary vanish too, whatever their own switches say.
    for (const char* group : {"edges", "fronts", "bdry"}) display.ClearGroup(group);
    if (flags.edges) {
        List<int> fronts, boundary;
        const KTools::Dict<int, int>& boundaryEdges = mesh.BoundaryEdges();
        display.BeginGroup("edges");
        for (auto it = mesh.edges.Begin(); it.Valid(); it.Next()) {
            // An edge lands in exactly one group: front before boundary before plain. With the
            // front switch off, a front edge is tested as a boundary edge next and otherwise drawn
            // as a plain one, so no edge disappears.
            if (flags.fronts && it.Value().front >= 0) {
                fronts.Append(it.Key());
            } else if (flags.boundary && boundaryEdges.Lookup(it.Key()) != nullptr) {
                boundary.Append(it.Key());
            } else {
                CrackEditDrawing::AddCurve(display, mesh.EdgeCurveOf(it.Key()));
            }
        }
        display.EndGroup();
        // The ids were only collected in the loop; they are drawn after "edges" is closed, so that
        // each kind gets its own group and can be coloured apart.
        EdgeGroup(display, mesh, "fronts", fronts, kFrontColour);
        EdgeGroup(display, mesh, "bdry", boundary, kBoundaryColour);
    }

    display.ClearGroup("faces");
    if (flags.faces) {
        display.BeginGroup("faces");
        display.PushPolyColor(highlights.colour[2]);
        display.PushOpacity(0.5);
        CrackEditDrawing::AddAllFaces(display, mesh);
        display.PopOpacity();
        display.PopPolyColor();
        display.EndGroup();
    }

    display.ClearGroup("vids");
    if (flags.vertexIds) {
        display.BeginGroup("vids");
        for (auto it = mesh.vertices.Begin(); it.Valid(); it.Next())
            display.AddText(it.Value(), String::Format("%d", it.Key()));
        display.EndGroup();
    }
    display.ClearGroup("fids");
    if (flags.faceIds) {
        display.BeginGroup("fids");
        for (auto it = mesh.faces.Begin(); it.Valid(); it.Next())
            display.AddText(FaceCentre(it.Value().patch), String::Format("%d", it.Key()));
        display.EndGroup();
    }

    display.ClearGroup("norms");
    if (flags.normals) {
        display.BeginGroup("norms");
        display.PushVectorColor(highlights.colour[1]);
        for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) {
            const KTools::CubicBezSurf& patch = it.Value().patch;
            const Vec3D c = FaceCentre(patch);
            const Vec3D N = patch.Normal(0.333333, 0.333333);
            const double L = N.Length();
            // A degenerate face has a zero normal; the zero vector avoids the division and the
            // arrow shrinks to a point.
            const Vec3D n = L > 0.0 ? N * (1.0 / L) : Vec3D(0, 0, 0);
            // The arrow grows with the square root of the normal's length L: L = 4 gives an arrow
            // of length 1, L = 1 one of 0.5.
            display.AddVector(c, c + n * (0.5 * std::sqrt(L)));
        }
        display.PopVectorColor();
        display.EndGroup();
    }

    display.ClearGroup("gaps");
    if (flags.gaps) {
        const KTools::Dict<int, Vec3D> gaps = mesh.GapVertices();
        if (gaps.Count() == 0) {
            // Nothing found leaves the group cleared and sets a bit. Gaps and kinks both absent
            // give 1 | 2 = 3.
            notices |= kNoGaps;
        } else {
            display.BeginGroup("gaps");
            display.PushMarkerColor(highlights.colour[0]);
            display.PushVectorColor(highlights.colour[0]);
            display.PushMarkerType(kMarker);
            display.PushLineWidth(3.0);
            for (auto it = gaps.Begin(); it.Valid(); it.Next()) {
                display.AddMarker(it.Value());
                const KTools::UPair<int> pair = mesh.BoundaryEdgePair(it.Key());
                // A pair of two -1 means no boundary edges are known for the vertex; it keeps its
                // marker and gets no curves.
                if (pair.first == -1 && pair.second == -1) continue;
                // The pair's edge numbers may be negative, while the curve is asked for by the
                // plain edge number.
                CrackEditDrawing::AddCurve(display, mesh.EdgeCurveOf(std::abs(pair.first)));
                CrackEditDrawing::AddCurve(display, mesh.EdgeCurveOf(std::abs(pair.second)));
            }
            display.PopLineWidth();
            display.PopMarkerType();
            display.PopVectorColor();
            display.PopMarkerColor();
            display.EndGroup();
        }
    }

    display.ClearGroup("kinks");
    // An angle of zero or less skips the check altogether, so the "no kinks" notice is not raised
    // either.
    if (flags.kinks && flags.kinkAngle > 0.0) {
        const List<int> kinks = mesh.KinkEdges(flags.kinkAngle);
        if (kinks.Count() == 0) {
            notices |= kNoKinks;
        } else {
            display.BeginGroup("kinks");
            display.PushVectorColor(highlights.colour[0]);
            display.PushLineWidth(3.0);
            for (int e : kinks) CrackEditDrawing::AddCurve(display, mesh.EdgeCurveOf(e));
            display.PopLineWidth();
            display.PopVectorColor();
            display.EndGroup();
        }
    }
    // One render after the groups are rebuilt, so no half-updated state is shown.
    display.Render();
    return notices;
}

namespace {

// Adds the faces of one solid element to the table. Linear and quadratic variants of a shape share
// a case because the table's method is the same for both; other element types add no faces.
void AddSolidFaces(KTools::ExteriorFaceTable& table, const FemModel::Elem& elem)
{
    // Caught per element, so that one bad element costs only its own faces and the loop over the
    // model goes on.
    try {
        switch (elem.type) {
        case FemModel::kTet4:
        case FemModel::kTet10: table.AddTetFaces(elem.id, elem.nodes); break;
        case FemModel::kPyramid5:
        case FemModel::kPyramid13: table.AddPyramidFaces(elem.id, elem.nodes); break;
        case FemModel::kWedge6:
        case FemModel::kWedge15: table.AddWedgeFaces(elem.id, elem.nodes); break;
        case FemModel::kBrick8:
        case FemModel::kBrick20: table.AddHexFaces(elem.id, elem.nodes); break;
        default: break;
        }
    } catch (const KTools::ExteriorFaceTable::ElementInputError&) {
        // an element that cannot give faces adds none
    }
}

}  // namespace

void DrawModelBoundary(DisplayObject& display, const FemModel& model)
{
    KTools::ExteriorFaceTable table;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) AddSolidFaces(table, it.Value());
    KTools::Dict<int, Vec3D> positions;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) positions.Insert(it.Key(), it.Value().position);

    // This removes the groups of Draw as well, not just "mesh_bdry".
    display.ClearAll();
    display.BeginGroup("mesh_bdry");
    display.PushOpacity(0.5);
    for (auto it = table.CornerTable().Begin(); it.Valid(); it.Next()) {
        const KTools::ExteriorFaceTable::FaceCorners& corners = it.Value();
        List<Vec3D> points;
        bool complete = true;
        for (int k = 0; k < corners.Count(); ++k) {
            // A corner whose node is not in the model marks the face incomplete; the face is then
            // dropped as a whole.
            const Vec3D* p = positions.Lookup(corners.ids[k]);
            if (p == nullptr) complete = false;
            else points.Append(*p);
        }
        if (!complete) continue;  // no partial polygon
        // The modulo closes the outline: with four corners, k = 3 joins corner 3 to corner 0.
        for (int k = 0; k < points.Count(); ++k) display.AddVector(points[k], points[(k + 1) % points.Count()]);
        display.AddPolygon(points);
    }
    display.PopOpacity();
    display.EndGroup();
}

}  // namespace CrackEditDisplay
