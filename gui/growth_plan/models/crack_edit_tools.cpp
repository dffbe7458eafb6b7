/*
 * Implements the editor's tools as handlers with a start and an apply button. Pressing start
 * reaches Start through the observed state; Start announces the tool to the host, draws a preview
 * in the group "edit" and enables apply once there is something to apply. Tools that need a
 * selection build it up in Pick. Apply either edits the host's surface or hands over a modified
 * copy, then ends the tool. The tools share the surface through a pointer to the host's own
 * pointer, so a replaced surface is seen by the others.
 */
#include "gui/growth_plan/models/crack_edit_tools.hpp"

#include <cmath>
#include <limits>

#include "gui/growth_plan/models/crack_edit_files.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::List;
using KTools::String;
using KTools::UPair;
using KTools::Vec3D;
using KTools::Translate;

namespace {

constexpr int kMarker = 4;
constexpr double kWide = 3.0;
// The one display group for tool previews. ClearPreview empties it, so anything a tool draws
// elsewhere is not removed there.
const char* const kEdit = "edit";

// Accepts a signed edge number and answers -1 for an edge that is not in the table. The vertex has
// to be an end of the edge: any other vertex simply gets the edge's `from`.
int OtherEnd(const CrackSurfaceMesh& mesh, int edge, int vertex)
{
    const CrackSurfaceMesh::Edge* e = mesh.edges.Lookup(std::abs(edge));
    if (e == nullptr) return -1;
    return e->from == vertex ? e->to : e->from;
}

}  // namespace

// ---- Drawing ----

namespace CrackEditDrawing {

// Corner i, from 0 to 2, in the order that WriteStl uses for its facets.
Vec3D Corner(const KTools::CubicBezSurf& patch, int i)
{
    static const double uv[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
    return patch.Evaluate(uv[i][0], uv[i][1]);
}

// Three chords through the curve points at t = 0, 1/3, 2/3 and 1, so a bent edge is shown
// approximately.
void AddCurve(DisplayObject& display, const KTools::CubicBezCurve& curve)
{
    const double t[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    for (int i = 0; i < 3; ++i) display.AddVector(curve.Evaluate(t[i]), curve.Evaluate(t[i + 1]));
}

// The flat triangle through the corners. On a curved patch the outline from AddCurve may therefore
// leave it.
void AddFace(DisplayObject& display, const KTools::CubicBezSurf& patch)
{
    display.AddTriangle(Corner(patch, 0), Corner(patch, 1), Corner(patch, 2));
}

void AddAllEdges(DisplayObject& display, CrackSurfaceMesh& mesh)
{
    for (auto it = mesh.edges.Begin(); it.Valid(); it.Next()) AddCurve(display, mesh.EdgeCurveOf(it.Key()));
}

void AddAllFaces(DisplayObject& display, const CrackSurfaceMesh& mesh)
{
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) AddFace(display, it.Value().patch);
}

// Distance to the infinite line through a and b: the cross product's length over the line vector's
// length. For p = (0,3,0), a = (0,0,0), b = (2,0,0) that is 6 / 2 = 3. When a and b coincide it is
// the distance to that point.
double PointLineDistance(const Vec3D& p, const Vec3D& a, const Vec3D& b)
{
    const Vec3D d = b - a;
    const double dd = d.Dot(d);
    if (dd == 0.0) return (p - a).Length();
    return (p - a).Cross(d).Length() / std::sqrt(dd);
}

// Shortest distance between two infinite lines, not segments. For the x axis through (0,0,0) and
// (1,0,0) and a line through (3,0,2) and (3,1,2), s = 3 and t = 0 give the nearest points (3,0,0)
// and (3,0,2), distance 2.
double LineLineDistance(const Vec3D& a0, const Vec3D& a1, const Vec3D& b0, const Vec3D& b1)
{
    const Vec3D u = a1 - a0;
    const Vec3D v = b1 - b0;
    const Vec3D w = a0 - b0;
    const double a = u.Dot(u), b = u.Dot(v), c = v.Dot(v), d = u.Dot(w), e = v.Dot(w);
    const double den = a * c - b * b;
    double s = 0.0, t = 0.0;
    // den vanishes for parallel lines and for a line whose two points coincide. Both cases must
    // not reach the divisions.
    if (den > 1e-300 * (a * c + 1e-300)) {
        s = (b * e - c * d) / den;
        t = (a * e - b * d) / den;
    } else {
        // Parallel: the first line's parameter is 0, the second's the foot of a0 on it.
        t = c > 0.0 ? e / c : 0.0;
    }
    const Vec3D pa = a0 + u * s;
    const Vec3D pb = b0 + v * t;
    return (pa - pb).Length();
}

}  // namespace CrackEditDrawing

using namespace CrackEditDrawing;

// ---- CrackEditHandler ----

CrackEditHandler::CrackEditHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject,
                                   const char* labelText, const char* startLabel, const char* applyLabel,
                                   const char* tipText)
    : panel(host),
      mesh(surface),
      display(displayObject),
      label(Translate(labelText)),
      startText(Translate(startLabel)),
      applyText(Translate(applyLabel)),
      tip(*tipText != '\0' ? String(Translate(tipText)) : String())
{
    // Set directly and before the registrations below, so that building a tool does not run
    // Update.
    startState.value = false;
    applyState.value = false;
    // The tags 0 and 1 are how Update tells the start button from the apply button.
    registrations_.Add(startState, this, 0);
    registrations_.Add(applyState, this, 1);
}

CrackEditHandler::~CrackEditHandler() = default;

void CrackEditHandler::Update(bool value, int tag)
{
    if (tag == 0) {
        if (value) {
            Start();
        } else if (!clearing) {
            panel->EndTool();
        }
    } else if (tag == 1) {
        if (value) Apply();
    }
}

// Default for the tools that work on the whole surface and take no picks.
void CrackEditHandler::Pick(const Vec3D&, const Vec3D&) {}

void CrackEditHandler::ClearPreview()
{
    // The Set calls below notify Update, which would call EndTool from within the clean-up if this
    // flag were not up.
    clearing = true;
    if (startState.value) startState.Set(false);
    if (applyState.value) applyState.Set(false);
    // A missing display is tolerated here; the preview methods need one.
    if (display != nullptr) {
        display->ClearGroup(kEdit);
        display->Render();
    }
    clearing = false;
}

void CrackEditHandler::ResetButtons()
{
    // The idle state: the tool can be started and there is nothing to apply yet.
    startEnabled = true;
    applyEnabled = false;
    if (buttonsChanged) buttonsChanged();
}

void CrackEditHandler::DisableButtons()
{
    startEnabled = false;
    applyEnabled = false;
    if (buttonsChanged) buttonsChanged();
}

void CrackEditHandler::SetStartEnabled(bool on)
{
    startEnabled = on;
    if (buttonsChanged) buttonsChanged();
}

void CrackEditHandler::SetApplyEnabled(bool on)
{
    applyEnabled = on;
    if (buttonsChanged) buttonsChanged();
}

// Clears before it opens, so a new preview replaces the last one. Each call needs its
// ClosePreview, which ends the group and renders.
void CrackEditHandler::OpenPreview()
{
    display->ClearGroup(kEdit);
    display->BeginGroup(kEdit);
}

void CrackEditHandler::ClosePreview()
{
    display->EndGroup();
    display->Render();
}

// Replaces the host's surface by the preview. The old surface is deleted and the preview released
// into the same slot, so ownership passes over and the tool's pointer ends up null. References
// taken from the old surface are dead afterwards. Without a preview the surface stays and only the
// tool ends.
void CrackEditHandler::HandOver(std::unique_ptr<CrackSurfaceMesh>& preview)
{
    if (preview) {
        delete *mesh;
        *mesh = preview.release();
    }
    panel->EndTool();
}

void CrackEditHandler::Inform(const char* title, const char* text)
{
    panel->Inform(String(Translate(title)), String(Translate(text)));
}

// ---- The list tools ----

ListPickHandler::ListPickHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject,
                                 bool pickFaces, const char* labelText, const char* startLabel,
                                 const char* applyLabel, const char* tipText)
    : CrackEditHandler(host, surface, displayObject, labelText, startLabel, applyLabel, tipText), faces(pickFaces)
{
}

void ListPickHandler::Start()
{
    // The selection is dropped here, so numbers picked in an earlier run cannot leak into this
    // one.
    selection.Clear();
    // The second argument is true for the tools that override Pick and false for the others.
    panel->BeginTool(this, true);
}

void ListPickHandler::Pick(const Vec3D& rayNear, const Vec3D& rayFar)
{
    const int item = faces ? Surface().PickFace(rayNear, rayFar) : Surface().PickEdge(rayNear, rayFar);
    // A ray that hits nothing leaves the selection alone.
    if (item < 0) return;
    int at = -1;
    for (int i = 0; i < selection.Count(); ++i)
        if (selection[i] == item) at = i;
    // Picking an item again takes it out. This also keeps the list free of duplicates, which the
    // Apply methods rely on to treat an item once.
    if (at >= 0) {
        selection.Remove(at);
    } else {
        selection.Append(item);
    }
    if (selection.Count() > 0) SetApplyEnabled(true);
    DrawSelection();
}

void ListPickHandler::DrawSelection()
{
    OpenPreview();
    const KELView::Color first = panel->Highlight(0);
    CrackSurfaceMesh& surface = Surface();
    if (faces) {
        display->PushPolyColor(first);
        // A number that is no longer in the face table is passed over.
        for (int f : selection)
            if (const CrackSurfaceMesh::Face* face = surface.faces.Lookup(f)) AddFace(*display, face->patch);
        display->PopPolyColor();
    } else {
        display->PushVectorColor(first);
        display->PushLineWidth(kWide);
        display->PushMarkerColor(first);
        display->PushMarkerType(kMarker);
        for (int e : selection) {
            const KTools::CubicBezCurve curve = surface.EdgeCurveOf(e);
            AddCurve(*display, curve);
            // P[0] and P[3] are the ends of the cubic; the two control points between them are in
            // general not on the curve.
            display->AddMarker(curve.P[0]);
            display->AddMarker(curve.P[3]);
        }
        display->PopMarkerType();
        display->PopMarkerColor();
        display->PopLineWidth();
        display->PopVectorColor();
    }
    ClosePreview();
}

DelFacesHandler::DelFacesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : ListPickHandler(host, surface, displayObject, true, "Delete faces ", "Pick Face", "Delete",
                      "Delete face; pick a point on the face")
{
}

void DelFacesHandler::Apply()
{
    for (int f : selection) Surface().DeleteFace(f, true);
    panel->EndTool();
}

SplitFacesHandler::SplitFacesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : ListPickHandler(host, surface, displayObject, true, "Split faces ", "Pick Face", "Split",
                      "Split face into three faces; adds a center point")
{
}

void SplitFacesHandler::Apply()
{
    for (int f : selection) Surface().SplitFace(f);
    panel->EndTool();
}

SplitEdgesHandler::SplitEdgesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : ListPickHandler(host, surface, displayObject, false, "Split edges ", "Pick Edge", "Split",
                      "Split edge and adjacent face; pick the edge")
{
}

void SplitEdgesHandler::Apply()
{
    // An edge split before may have taken a later entry with it: absent edges are passed over.
    for (int e : selection)
        if (Surface().edges.Lookup(e) != nullptr) Surface().SplitEdge(e);
    panel->EndTool();
}

DelFrontHandler::DelFrontHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : ListPickHandler(host, surface, displayObject, false, "Delete front ", "Pick Edge", "Delete",
                      "Delete front by selecting edge")
{
}

void DelFrontHandler::Apply()
{
    for (int e : selection) Surface().ClearFrontEdge(e);
    panel->EndTool();
}

// ---- PullVtxHandler ----

PullVtxHandler::PullVtxHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Pull boundary ", "Pick Point", "Pull",
                       "Pull a section of the boundary outwards.")
{
}

void PullVtxHandler::Start()
{
    selected = -1;
    panel->BeginTool(this, true);
}

void PullVtxHandler::Pick(const Vec3D& rayNear, const Vec3D& rayFar)
{
    CrackSurfaceMesh& surface = Surface();
    const int v = surface.PickBoundaryVertex(rayNear, rayFar);
    const KTools::Dict<int, bool> boundary = surface.BoundaryVertices();
    // The table's value tells whether the vertex lies on a front. Front vertices are refused, and
    // so is a missed pick, as it is no key of the table.
    const bool* onFront = boundary.Lookup(v);
    if (onFront == nullptr || *onFront) return;
    // Picking the selected vertex again deselects it and takes the apply button back.
    if (v == selected) {
        selected = -1;
        SetApplyEnabled(false);
    } else {
        selected = v;
        SetApplyEnabled(true);
    }
    Draw();
}

void PullVtxHandler::Draw()
{
    OpenPreview();
    if (selected >= 0) {
        CrackSurfaceMesh& surface = Surface();
        const Vec3D p = surface.VertexPosition(selected);
        List<int> edgesAt;
        List<Vec3D> farPoints;
        // Besides the direction, the call fills in the edges at the vertex and the points at their
        // far ends; both lists are drawn below.
        const Vec3D d = surface.PullDirection(selected, edgesAt, farPoints);
        const KELView::Color first = panel->Highlight(0);
        const KELView::Color second = panel->Highlight(1);
        display->PushMarkerColor(first);
        display->PushMarkerType(kMarker);
        display->AddMarker(p);
        display->PopMarkerType();
        display->PopMarkerColor();
        display->PushVectorColor(first);
        display->PushLineWidth(kWide);
        for (const Vec3D& q : farPoints) display->AddVector(p, q);
        display->PopLineWidth();
        display->PopVectorColor();
        // Stored in the member that Apply uses, so the surface is pulled to the very point shown.
        // The move goes against d by a quarter of it: p = (1,0,0) and d = (-2,0,0) give (1.5,0,0).
        target = p - d * 0.25;
        display->PushMarkerColor(second);
        display->PushMarkerType(kMarker);
        display->AddMarker(target);
        display->PopMarkerType();
        display->PopMarkerColor();
        display->PushVectorColor(second);
        display->PushLineWidth(kWide);
        // Shows the edges as they will run from the new position, in the second colour, beside the
        // present ones in the first.
        for (int e : edgesAt) display->AddVector(target, surface.VertexPosition(OtherEnd(surface, e, selected)));
        display->PopLineWidth();
        display->PopVectorColor();
    }
    ClosePreview();
}

void PullVtxHandler::Apply()
{
    if (selected >= 0) Surface().PullVertex(selected, target);
    panel->EndTool();
}

// ---- AddFacesHandler ----

AddFacesHandler::AddFacesHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Add face ", "Pick Points", "Add",
                       "Add face by selecting two points")
{
}

void AddFacesHandler::Start()
{
    // step drives the tool: 0 waits for a boundary vertex, 1 lets the user choose between two
    // possible triangles, 2 has the triangle fixed and ready for Apply.
    step = 0;
    P = X = Y = -1;
    // For each of the two boundary edges at P: e is the edge, A its far end, B the next boundary
    // vertex beyond A and F the use of the edge by a face. -1 means not set.
    for (int s = 0; s < 2; ++s) A[s] = B[s] = e[s] = F[s] = -1;
    Draw();
    panel->BeginTool(this, true);
}

void AddFacesHandler::SideOrder(int s, int& second, int& third) const
{
    // The edge's direction and the face's sense along it decide the new face's orientation.
    if ((e[s] <= 0) != (F[s] <= 0)) {
        second = A[s];
        third = B[s];
    } else {
        second = B[s];
        third = A[s];
    }
}

// A side is usable when its triangle faces the same way as the face it would join. It needs A, B
// and a neighbouring face; e and F must be set before the call.
bool AddFacesHandler::SideValid(int s)
{
    CrackSurfaceMesh& surface = Surface();
    if (A[s] < 0 || B[s] < 0) return false;
    const CrackSurfaceMesh::Face* face = surface.faces.Lookup(std::abs(F[s]));
    if (face == nullptr) return false;
    int q = -1, r = -1;
    SideOrder(s, q, r);
    const Vec3D p0 = surface.VertexPosition(P);
    Vec3D n = (surface.VertexPosition(q) - p0).Cross(surface.VertexPosition(r) - p0);
    const double length = n.Length();
    // A triangle without area gets a zero normal, so the strict comparison below rejects it.
    n = length > 0.0 ? n * (1.0 / length) : Vec3D(0, 0, 0);
    const Vec3D faceNormal = face->patch.Normal(0.333333, 0.333333);
    return n.Dot(faceNormal) > 0.0;
}

// Fixes the triangle P, X, Y. Reached directly when one side is valid, or from the second pick
// when the user had to choose.
void AddFacesHandler::ChooseSide(int s)
{
    SideOrder(s, X, Y);
    step = 2;
    SetStartEnabled(false);
    SetApplyEnabled(true);
    Draw();
}

void AddFacesHandler::Pick(const Vec3D& rayNear, const Vec3D& rayFar)
{
    CrackSurfaceMesh& surface = Surface();
    if (step == 0) {
        const int v = surface.PickBoundaryVertex(rayNear, rayFar);
        if (v < 0) return;  // nothing to work with
        P = v;
        X = Y = -1;
        // A new vertex starts afresh: values left from a failed attempt would otherwise be judged
        // as belonging to this one.
        for (int s = 0; s < 2; ++s) A[s] = B[s] = e[s] = F[s] = -1;
        const UPair<int> pair = surface.BoundaryEdgePair(P);
        // The step stays 0 after the message, so the user can pick another vertex.
        if (pair.first == -1 && pair.second == -1) {
            Inform("No valid faces", "No valid faces can be formed with this point!");
            return;
        }
        e[0] = pair.first;
        e[1] = pair.second;
        for (int s = 0; s < 2; ++s) {
            A[s] = OtherEnd(surface, e[s], P);
            const UPair<int> at = surface.BoundaryEdgePair(A[s]);
            // Of the two boundary edges at A, the one that is not e leads on to B. With e = 5 and
            // the pair (-5, 8) that is 8. 0 means there is none; B then becomes -1 and SideValid
            // refuses the side.
            int other = 0;
            if (!(at.first == -1 && at.second == -1))
                other = std::abs(at.first) != std::abs(e[s]) ? at.first : at.second;
            B[s] = other != 0 ? OtherEnd(surface, other, A[s]) : -1;
            const List<int> uses = surface.FaceUses(std::abs(e[s]));
            F[s] = uses.Count() > 0 ? uses[0] : 0;  // 0: no face (never a face entry)
        }
        const bool valid0 = SideValid(0);
        const bool valid1 = SideValid(1);
        // Two valid triangles leave the choice to the next pick; a single one is taken at once.
        if (valid0 && valid1) {
            step = 1;
            Draw();
        } else if (valid0 || valid1) {
            ChooseSide(valid0 ? 0 : 1);
        } else {
            Inform("No valid faces", "No valid faces can be formed with this point!");
        }
    } else if (step == 1) {
        // The triangles differ in their outer vertex B, so the side whose B lies nearer to the
        // pick ray wins; a tie goes to side 1.
        const double d0 = PointLineDistance(surface.VertexPosition(B[0]), rayNear, rayFar);
        const double d1 = PointLineDistance(surface.VertexPosition(B[1]), rayNear, rayFar);
        ChooseSide(d0 < d1 ? 0 : 1);
    } else {
        // Once the triangle is fixed, further picks only redraw it.
        Draw();
    }
}

void AddFacesHandler::Draw()
{
    CrackSurfaceMesh& surface = Surface();
    OpenPreview();
    display->PushMarkerType(kMarker);
    // The markers show what can be picked next: any boundary vertex in step 0, the two outer
    // vertices in step 1. After that the chosen triangle is outlined.
    if (step == 0) {
        display->PushMarkerColor(panel->Highlight(2));
        const KTools::Dict<int, bool> boundary = surface.BoundaryVertices();
        for (auto it = boundary.Begin(); it.Valid(); it.Next()) display->AddMarker(surface.VertexPosition(it.Key()));
        display->PopMarkerColor();
    } else if (step == 1) {
        display->PushMarkerColor(panel->Highlight(0));
        display->AddMarker(surface.VertexPosition(P));
        display->PopMarkerColor();
        display->PushMarkerColor(panel->Highlight(2));
        for (int s = 0; s < 2; ++s)
            if (B[s] >= 0) display->AddMarker(surface.VertexPosition(B[s]));
        display->PopMarkerColor();
    } else {
        const KELView::Color first = panel->Highlight(0);
        display->PushMarkerColor(first);
        display->PushVectorColor(first);
        display->PushLineWidth(kWide);
        const Vec3D p = surface.VertexPosition(P), x = surface.VertexPosition(X), y = surface.VertexPosition(Y);
        display->AddMarker(p);
        display->AddMarker(x);
        display->AddMarker(y);
        display->AddVector(p, x);
        display->AddVector(x, y);
        display->AddVector(y, p);
        display->PopLineWidth();
        display->PopVectorColor();
        display->PopMarkerColor();
    }
    display->PopMarkerType();
    ClosePreview();
}

void AddFacesHandler::Apply()
{
    // Apply before a triangle is fixed adds nothing and just ends the tool.
    if (step == 2 && P >= 0 && X >= 0 && Y >= 0) added = Surface().AddTriangle(P, X, Y);
    panel->EndTool();
}

// ---- AddFrontHandler ----

AddFrontHandler::AddFrontHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Add front ", "Pick Edge", "Add", "Add front by selecting edge")
{
}

// The boundary edge that continues past the vertex, as a positive number, or 0 when there is none.
// For edge 7 and the pair (-7, 12) the answer is 12.
int AddFrontHandler::OtherBoundaryEdge(int vertex, int edge)
{
    const UPair<int> pair = Surface().BoundaryEdgePair(vertex);
    if (pair.first == -1 && pair.second == -1) return 0;
    const int other = std::abs(pair.first) != std::abs(edge) ? pair.first : pair.second;
    return std::abs(other) == std::abs(edge) ? 0 : std::abs(other);
}

// Offers an edge once, and not when it already belongs to a front. 0 from OtherBoundaryEdge is
// dropped here, so callers need not test for it. The far end is kept because the front would go on
// from there.
void AddFrontHandler::AddCandidate(int edge, int fromVertex, int front)
{
    if (edge <= 0) return;
    if (Surface().FrontEdges().Lookup(edge) != nullptr) return;
    for (const CEdge& c : candidates)
        if (c.edge == edge) return;
    candidates.Append(CEdge{edge, OtherEnd(Surface(), edge, fromVertex), front});
}

void AddFrontHandler::Start()
{
    candidates.Clear();
    chosen.Clear();
    CrackSurfaceMesh& surface = Surface();
    // Each front can grow at both ends. For a chain 4, 9, 2 the end edges are 4-9 and 9-2, and the
    // boundary edges beyond vertices 4 and 2 are offered.
    const auto chains = surface.FrontChains();
    for (const auto& chain : chains) {
        const List<int>& v = chain.second;
        if (v.Count() < 2) continue;
        const int n = v.Count() - 1;
        const int e0 = surface.EdgeIdFor(v[0], v[1]);
        // The candidate takes the front number of the end edge itself; the chain's number stands
        // in when the edge has no entry.
        const int* front0 = surface.FrontEdges().Lookup(e0);
        AddCandidate(OtherBoundaryEdge(v[0], e0), v[0], front0 != nullptr ? *front0 : chain.first);
        const int e1 = surface.EdgeIdFor(v[n - 1], v[n]);
        const int* front1 = surface.FrontEdges().Lookup(e1);
        AddCandidate(OtherBoundaryEdge(v[n], e1), v[n], front1 != nullptr ? *front1 : chain.first);
    }
    Draw();
    panel->BeginTool(this, true);
}

void AddFrontHandler::Pick(const Vec3D& rayNear, const Vec3D& rayFar)
{
    if (candidates.Count() == 0) return;
    CrackSurfaceMesh& surface = Surface();
    // The candidate whose line passes nearest to the ray wins. There is no distance limit, so a
    // pick far from the candidates still chooses one.
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < candidates.Count(); ++i) {
        const CrackSurfaceMesh::Edge* edge = surface.edges.Lookup(candidates[i].edge);
        if (edge == nullptr) continue;
        const double d = LineLineDistance(rayNear, rayFar, surface.VertexPosition(edge->from),
                                          surface.VertexPosition(edge->to));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // Copied, because the entry is removed from the list before its values are used again.
    const CEdge winner = candidates[best];
    chosen.Append(UPair<int>{winner.edge, winner.front});
    candidates.Remove(best);
    // The front walks one boundary edge further: the next one beyond is offered.
    bool alreadyChosen = false;
    const int next = OtherBoundaryEdge(winner.farVertex, winner.edge);
    for (const auto& c : chosen)
        if (c.first == next) alreadyChosen = true;
    if (!alreadyChosen) AddCandidate(next, winner.farVertex, winner.front);
    if (chosen.Count() > 0) SetApplyEnabled(true);
    Draw();
}

void AddFrontHandler::Draw()
{
    CrackSurfaceMesh& surface = Surface();
    OpenPreview();
    display->PushLineWidth(kWide);
    display->PushVectorColor(panel->Highlight(2));
    for (const CEdge& c : candidates) AddCurve(*display, surface.EdgeCurveOf(c.edge));
    display->PopVectorColor();
    display->PushVectorColor(panel->Highlight(0));
    for (const auto& c : chosen) AddCurve(*display, surface.EdgeCurveOf(c.first));
    display->PopVectorColor();
    display->PopLineWidth();
    ClosePreview();
}

void AddFrontHandler::Apply()
{
    // The surface is changed here for the first time; until now the choice lived in the tool's
    // lists.
    for (const auto& c : chosen) Surface().SetFrontEdge(c.first, c.second);
    panel->EndTool();
}

// ---- Whole-surface tools ----

namespace {

void DrawEdgesPreview(CrackEditHandler& tool, DisplayObject& display, CrackSurfaceMesh& preview, CrackEditHost& host)
{
    (void)tool;
    display.PushVectorColor(host.Highlight(0));
    AddAllEdges(display, preview);
    display.PopVectorColor();
}

}  // namespace

SmoothHandler::SmoothHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Smooth ", "Preview", "Do Smooth", "Do Lagrange smoothing of faces")
{
}

void SmoothHandler::Start()
{
    // Comes before the work, so that the early exit below ends a tool that has begun.
    panel->BeginTool(this, false);
    // The smoothing is tried on a copy. The host's surface stays as it is until Apply, and
    // cancelling costs nothing.
    preview = std::make_unique<CrackSurfaceMesh>(Surface());
    // False means nothing was moved: the copy is dropped and apply is not enabled.
    if (!preview->Smooth()) {
        preview.reset();
        Inform("Nothing to do!", "No smoothing to be done!");
        panel->EndTool();
        return;
    }
    OpenPreview();
    DrawEdgesPreview(*this, *display, *preview, *panel);
    ClosePreview();
    SetApplyEnabled(true);
}

void SmoothHandler::Apply() { HandOver(preview); }

CoarsenHandler::CoarsenHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Coarsen ", "Preview", "Do Coarsen",
                       "Coarsen geometry by replacing multiple faces with a single face")
{
}

void CoarsenHandler::Start()
{
    panel->BeginTool(this, false);
    preview = std::make_unique<CrackSurfaceMesh>(Surface());
    // As in the smoothing tool, the result tells whether the copy differs from the surface and is
    // worth showing.
    if (!preview->Coarsen(1)) {
        preview.reset();
        Inform("Nothing to do!", "No coarsening can be done!");
        panel->EndTool();
        return;
    }
    OpenPreview();
    DrawEdgesPreview(*this, *display, *preview, *panel);
    ClosePreview();
    SetApplyEnabled(true);
}

void CoarsenHandler::Apply() { HandOver(preview); }

MergePtsHandler::MergePtsHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Duplicates ", "Show", "Merge",
                       "Search for duplicate points; merge to make watertight geometry")
{
}

void MergePtsHandler::Start()
{
    panel->BeginTool(this, false);
    CrackSurfaceMesh& surface = Surface();
    // Kept in a member, since Apply merges exactly the pairs shown here. This tool needs no copy,
    // as the preview only marks what is there.
    pairs = surface.CoincidentVertexPairs();
    if (pairs.Count() == 0) {
        Inform("No Duplicates Points", "No duplicate points found!");
        panel->EndTool();
        return;
    }
    OpenPreview();
    display->PushMarkerColor(panel->Highlight(0));
    display->PushMarkerType(kMarker);
    for (const auto& pair : pairs) {
        // One marker does for both vertices, because they coincide. The faces round each of them
        // get different colours, which shows the two sheets to be joined.
        display->AddMarker(surface.VertexPosition(pair.first));
        display->PushPolyColor(panel->Highlight(1));
        for (int f : surface.FacesAt(pair.first)) AddFace(*display, surface.faces.Lookup(f)->patch);
        display->PopPolyColor();
        display->PushPolyColor(panel->Highlight(2));
        for (int f : surface.FacesAt(pair.second)) AddFace(*display, surface.faces.Lookup(f)->patch);
        display->PopPolyColor();
    }
    display->PopMarkerType();
    display->PopMarkerColor();
    ClosePreview();
    SetApplyEnabled(true);
}

void MergePtsHandler::Apply()
{
    // A vertex an earlier merge of this run has removed has nothing left to merge.
    for (const auto& pair : pairs)
        if (Surface().vertices.Lookup(pair.first) != nullptr) Surface().MergeCoincidentVertex(pair.first);
    panel->EndTool();
}

TrimFillBdryHandler::TrimFillBdryHandler(CrackEditHost* host, CrackSurfaceMesh** surface,
                                         DisplayObject* displayObject, KTools::GeoSearchTree* modelBoundary)
    : CrackEditHandler(host, surface, displayObject, "Trim and fill ", "Preview", "Do Trim",
                       "Trim and fill the boundary to remove overlaps and fill gaps"),
      boundary(modelBoundary)
{
}

void TrimFillBdryHandler::Start()
{
    panel->BeginTool(this, false);
    bool changed = false;
    // Without a model boundary there is nothing to trim against, and the tool ends with the same
    // message as for an unchanged surface.
    if (boundary != nullptr) {
        preview = std::make_unique<CrackSurfaceMesh>(Surface());
        const bool trimmed = preview->Trim(boundary, false);
        // Two statements on purpose: joining the calls with || would skip the filling whenever the
        // trimming had changed something.
        const bool filled = preview->FillBoundary(boundary, false);
        changed = trimmed || filled;
    }
    if (!changed) {
        preview.reset();
        Inform("Nothing to do!", "No trimming or filling to be done!");
        panel->EndTool();
        return;
    }
    // Takes the drawing of the present surface away, so that the preview edges are not hidden
    // among the old ones.
    for (const char* group : {"edges", "fronts", "bdry", "faces", "vids", "fids", "norms", "gaps", "kinks", "long_edges"})
        display->ClearGroup(group);
    OpenPreview();
    DrawEdgesPreview(*this, *display, *preview, *panel);
    ClosePreview();
    SetApplyEnabled(true);
}

void TrimFillBdryHandler::Apply() { HandOver(preview); }

FlattenHandler::FlattenHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Flatten ", "Preview", "Do Flatten",
                       "Flatten (and stretch) crack surface")
{
    stretch.value = 0.0;
    // The handler is an observer of both bools and doubles; the cast selects the one for the
    // stretch field.
    registrations_.Add(stretch, static_cast<DoubleObserver*>(this), -1);
}

void FlattenHandler::Rebuild()
{
    // Starts from the host's surface each time. Flattening the previous preview again would add up
    // the stretches as the user tries values.
    preview = std::make_unique<CrackSurfaceMesh>(Surface());
    preview->Flatten(stretch.value);
    OpenPreview();
    display->PushPolyColor(panel->Highlight(2));
    display->PushOpacity(0.5);
    AddAllFaces(*display, *preview);
    display->PopOpacity();
    display->PopPolyColor();
    display->PushVectorColor(panel->Highlight(0));
    AddAllEdges(*display, *preview);
    display->PopVectorColor();
    ClosePreview();
    SetApplyEnabled(true);
}

void FlattenHandler::Start()
{
    panel->BeginTool(this, false);
    // Uses whatever the stretch field holds now, including a value typed before the tool was
    // started.
    Rebuild();
}

void FlattenHandler::Update(double, int)
{
    // The field is live only while "Preview" is pressed; a value set otherwise waits for it.
    if (startState.value) Rebuild();
}

void FlattenHandler::Apply() { HandOver(preview); }

// ---- AdvanceHandler ----

AdvanceHandler::AdvanceHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Extend ", "Preview", "Do Extend",
                       "Extend crack; read new front points from a .frt file")
{
}

bool AdvanceHandler::ReadFrontPoints(std::istream& in, bool frontFileLayout)
{
    // Fills the member table that Start then hands to AdvanceFronts. On failure the user is told
    // here, so the caller just ends the tool.
    if (CrackEditFiles::ReadFrontPoints(in, frontFileLayout, fronts)) return true;
    Inform("No Front Advance", "Invalid front point file!");
    fronts.Clear();
    return false;
}

void AdvanceHandler::Start()
{
    panel->BeginTool(this, false);
    std::ifstream in;
    String path;
    // False, for instance from a cancelled dialog, ends the tool without touching the surface.
    if (!panel->AskFrontFile(in, path)) {
        panel->EndTool();
        return;
    }
    // The extension alone decides the layout: "frt" in any case is read as a front file, anything
    // else as plain x y z lines.
    const bool ok = ReadFrontPoints(in, CrackEditFiles::IsFrontFileName(path));
    in.close();
    if (!ok) {
        panel->EndTool();
        return;
    }
    preview = std::make_unique<CrackSurfaceMesh>(Surface());
    // The lists hold vertex numbers of the extended copy, so the positions below must come from
    // the preview; the new vertices do not exist in the host's surface.
    newFaces = preview->AdvanceFronts(fronts);
    OpenPreview();
    const KELView::Color first = panel->Highlight(0);
    display->PushMarkerColor(first);
    display->PushMarkerType(kMarker);
    for (auto it = fronts.Begin(); it.Valid(); it.Next())
        for (const Vec3D& p : it.Value()) display->AddMarker(p);
    display->PopMarkerType();
    display->PopMarkerColor();
    display->PushVectorColor(first);
    for (const List<int>& t : newFaces) {
        // An entry with fewer than three vertices is no triangle and is passed over.
        if (t.Count() < 3) continue;
        const Vec3D a = preview->VertexPosition(t[0]), b = preview->VertexPosition(t[1]),
                    c = preview->VertexPosition(t[2]);
        display->AddVector(a, b);
        display->AddVector(b, c);
        display->AddVector(c, a);
    }
    display->PopVectorColor();
    ClosePreview();
    SetApplyEnabled(true);
}

void AdvanceHandler::Apply() { HandOver(preview); }

// ---- MapCrackHandler ----

MapCrackHandler::MapCrackHandler(CrackEditHost* host, CrackSurfaceMesh** surface, DisplayObject* displayObject)
    : CrackEditHandler(host, surface, displayObject, "Map Crack ", "Preview", "Map",
                       "Map arbitrary crack into a circular crack")
{
}

void MapCrackHandler::Start()
{
    panel->BeginTool(this, false);
    CrackSurfaceMesh& surface = Surface();
    // The dialog starts from the first anchor point, or the origin when the surface has none, and
    // from the default radius.
    Vec3D centre = surface.anchorPoints.Count() > 0 ? surface.anchorPoints[0] : Vec3D(0, 0, 0);
    double radius = kDefaultRadius;
    if (!panel->AskCircle(radius, centre)) {
        panel->EndTool();
        return;
    }
    std::unique_ptr<CrackSurfaceMesh> mapped = CrackSurfaceMesh::MapToCircularCrack(surface, radius, centre);
    preview = mapped ? std::make_unique<CrackSurfaceMesh>(*mapped) : nullptr;
    mapped.reset();
    // A mapping that yields no surface ends the tool before anything on the display was changed.
    if (!preview) {
        panel->EndTool();
        return;
    }

    // The original is redrawn in "faces" as a translucent grey backdrop; "fronts" and "bdry" are
    // cleared because the mapped crack refills them below.
    for (const char* group : {"edges", "fronts", "bdry", "faces"}) display->ClearGroup(group);
    display->BeginGroup("faces");
    display->PushPolyColor(KELView::Color(0.75f, 0.75f, 0.75f, 1.0f));
    display->PushOpacity(0.5);
    AddAllFaces(*display, surface);
    display->PopOpacity();
    display->PopPolyColor();
    display->EndGroup();

    OpenPreview();
    List<int> frontEdges, boundaryEdges;
    const KTools::Dict<int, int>& previewBoundary = preview->BoundaryEdges();
    display->PushVectorColor(panel->Highlight(0));
    for (auto it = preview->edges.Begin(); it.Valid(); it.Next()) {
        // The same order of precedence as in the editor's own drawing: front, then boundary, then
        // plain edge.
        if (it.Value().front >= 0) {
            frontEdges.Append(it.Key());
        } else if (previewBoundary.Lookup(it.Key()) != nullptr) {
            boundaryEdges.Append(it.Key());
        } else {
            AddCurve(*display, preview->EdgeCurveOf(it.Key()));
        }
    }
    struct Set {
        const char* group;
        const List<int>* edges;
        KELView::Color color;
    };
    // The colours equal those CrackEditDisplay uses for fronts and boundary, so the mapped crack
    // reads like the normal view.
    const Set sets[] = {{"fronts", &frontEdges, KELView::Color(0.0f, 0.5f, 1.0f, 1.0f)},
                        {"bdry", &boundaryEdges, KELView::Color(0.65f, 0.0f, 0.8f, 1.0f)}};
    for (const Set& set : sets) {
        // An empty set leaves its group cleared instead of opening it.
        if (set.edges->Count() == 0) continue;
        display->BeginGroup(set.group);
        display->PushVectorColor(set.color);
        display->PushLineWidth(kWide);
        for (int e : *set.edges) AddCurve(*display, preview->EdgeCurveOf(e));
        display->PopLineWidth();
        display->PopVectorColor();
        display->EndGroup();
    }
    display->PopVectorColor();
    display->PushPolyColor(panel->Highlight(2));
    AddAllFaces(*display, *preview);
    display->PopPolyColor();
    ClosePreview();
    SetApplyEnabled(true);
}

void MapCrackHandler::Apply() { HandOver(preview); }

// ---- The set ----

std::vector<std::unique_ptr<CrackEditHandler>> MakeCrackEditTools(CrackEditHost* host, CrackSurfaceMesh** surface,
                                                                   DisplayObject* displayObject,
                                                                   KTools::GeoSearchTree* modelBoundary)
{
    // The vector owns the tools, while the host, the surface slot and the display are shared and
    // must outlive them. The model boundary goes to the trimming tool alone.
    std::vector<std::unique_ptr<CrackEditHandler>> tools;
    tools.emplace_back(new AddFacesHandler(host, surface, displayObject));
    tools.emplace_back(new DelFacesHandler(host, surface, displayObject));
    tools.emplace_back(new SplitEdgesHandler(host, surface, displayObject));
    tools.emplace_back(new SplitFacesHandler(host, surface, displayObject));
    tools.emplace_back(new AddFrontHandler(host, surface, displayObject));
    tools.emplace_back(new DelFrontHandler(host, surface, displayObject));
    tools.emplace_back(new PullVtxHandler(host, surface, displayObject));
    tools.emplace_back(new MergePtsHandler(host, surface, displayObject));
    tools.emplace_back(new AdvanceHandler(host, surface, displayObject));
    tools.emplace_back(new MapCrackHandler(host, surface, displayObject));
    tools.emplace_back(new SmoothHandler(host, surface, displayObject));
    tools.emplace_back(new CoarsenHandler(host, surface, displayObject));
    tools.emplace_back(new TrimFillBdryHandler(host, surface, displayObject, modelBoundary));
    tools.emplace_back(new FlattenHandler(host, surface, displayObject));
    return tools;
}
