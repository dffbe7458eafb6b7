/*
 * Turns user input into flaws made of triangular cubic patches: a boundary polygon or a surface
 * mesh file becomes a crack, and the exterior faces of a solid mesh file become a void. Input is
 * stored first, by the setters for the cracks, and Build then resets the flaw and makes its
 * patches, so changed input, or a smoothed polygon, takes effect at the next Build. The two mesh
 * flaws share ReadMesh and end on the same check for finite points. For a mesh crack, the edge
 * pass fills a table of boundary edges with their facet direction, which the curved patch edges
 * and the front walks then rely on. Fronts are lists of vertex ids, and a closed front repeats its
 * first id at the end.
 */
#include "flaws/shapes/user_flaw.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "flaws/shapes/loop_triangulator.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/numeric/space_poly_fit.hpp"
#include "ktools/topology/exterior_faces.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::UPair;
using KTools::Vec3D;

// The translated text goes in as an argument to "%s", so a percent sign in a translation is
// printed as it stands and not read as a format.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

/// Whether every control point of every patch is a finite point. A facet without area (two
/// corners in one place) or coordinates near the end of the double range give patches of NaN
/// or infinite points, which no later step can use and the flaw section cannot hold.
bool FiniteSurface(const FlawGeometry& flaw)
{
    for (const FlawGeometry::Patch& patch : flaw.patches)
        for (int k = 0; k < 10; ++k) {
            // A cubic triangle has ten control points: three corners, two on each edge and one
            // inside.
            const Vec3D p = patch.surface.ControlPoint(k);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
    return true;
}

/// The end of a mesh flaw's Build: a surface with a point that is not finite is refused, with a
/// warning naming the file, and the flaw is left empty, as when nothing usable was read.
void RefuseNonFiniteSurface(ParametricFlaw& flaw, const String& meshFile)
{
    if (FiniteSurface(flaw)) return;
    KTools::Logger::Instance().Warning(
        KTools::Translate("Flaw mesh file %s gives a surface with points that are not finite (coordinates "
                          "out of range, or a facet without area); no flaw is built"),
        meshFile.CStr());
    flaw.Reset();
}

// Both facets at an edge must find the same key, whichever way they run along it: (7, 3) and (3,
// 7) both give {3, 7}. The direction is lost here, so the edge pass stores it beside the key.
UPair<int> EdgeKey(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

// The flat unit normal of a triangle; zero when degenerate.
Vec3D TriangleNormal(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    // The length of the cross product is twice the area, so a zero length means coincident or
    // collinear corners. The test also keeps the division from a zero divisor.
    const Vec3D n = (p1 - p0).Cross(p2 - p0);
    const double length = n.Length();
    return length > 0.0 ? (1.0 / length) * n : Vec3D();
}

}  // namespace

// --- The boundary-polygon crack -------------------------------------------------------------

UserBdryCrack::UserBdryCrack(const TemplateParams& templates) : ParametricFlaw(kCrack, kCrackType, templates) {}

// The flags run parallel to the points: 1 for the front, 0 off the front, 2 for an interior point.
// The flag list may be shorter than the point list; SmoothBoundary reads a missing flag as -1 and
// Build reads it as off the front.
void UserBdryCrack::SetBoundary(const List<Vec3D>& boundary, const List<int>& frontFlags)
{
    points = boundary;
    front_flags = frontFlags;
}

// The first template radius stands for the whole crack, since Build gives all fronts the same one.
// The result is -1 while there are no radii.
double UserBdryCrack::CharLength() const
{
    return template_params.radii.Count() > 0 ? template_params.radii[0] : -1.0;
}

// Replaces the front by points sampled from splines through it and keeps the run of off-front
// points that follows it. True means that points and flags were replaced; on false both are as
// they were, because they are assigned at the very end.
bool UserBdryCrack::SmoothBoundary(int numSmooth)
{
    const int count = points.Count();
    if (count == 0 || numSmooth <= 0) return false;
    int c0 = 0, c1 = 0, c2 = 0;
    for (const int f : front_flags) {
        c0 += f == 0 ? 1 : 0;
        c1 += f == 1 ? 1 : 0;
        c2 += f == 2 ? 1 : 0;
    }
    // The count of flag 0 decides between the two kinds of front below: without such a flag the
    // whole polygon is one closed front.
    if (front_flags.Count() == 0 || c1 == 0) {
        Warn("User-defined crack error: no front points defined");
        return false;
    }
    if (c2 > 0) {
        Warn("User-defined crack error: interior points not allowed yet");
        return false;
    }
    // The value -1 matches neither 0 nor 1, so a point without a flag ends a run of either kind.
    auto flag = [this](int i) { return i < front_flags.Count() ? front_flags[i] : -1; };

    // Front indices: everything for a closed front, else the first run of flag 1.
    List<int> front;
    if (c0 == 0) {
        for (int i = 0; i < count; ++i) front.Append(i);
    } else {
        for (int i = 0; i < count; ++i) {
            if (flag(i) == 1)
                front.Append(i);
            else if (front.Count() > 0)
                break;
        }
    }
    // Off-front indices: the run of flag 0 after the front, continued past the end of the list.
    List<int> offFront;
    // Index -1 is the last entry of a list. With flags 0 1 1 0 0 the front is 1, 2; the scan
    // starts at 3, takes 3 and 4, goes on at the start with 0 and stops at 1, giving 3, 4, 0,
    // which is the order round the polygon.
    if (c0 > 0) {
        const int last = front[-1];
        const int start = last == count - 1 ? 0 : last + 1;
        bool stopped = false;
        for (int i = start; i < count && !stopped; ++i) {
            if (flag(i) == 0)
                offFront.Append(i);
            else if (offFront.Count() > 0)
                stopped = true;
        }
        // A front that ends on the last point has start 0, so the loop above has already begun at
        // the head of the list and there is nothing to continue.
        if (!stopped && last != count - 1 && flag(0) == 0) {
            for (int i = 0; i < start && !stopped; ++i) {
                if (flag(i) == 0)
                    offFront.Append(i);
                else if (offFront.Count() > 0)
                    stopped = true;
            }
        }
    }

    List<Vec3D> p;
    for (const int i : front) p.Append(points[i]);
    // Two successive segments with a negative dot product turn by more than 90 degrees, which is
    // taken as points out of order. For x values 0, 2, 1 on a line the segments are 2 and -1,
    // their product is -2, and the smoothing is refused. The warning counts points from 1.
    for (int l = 1; l + 1 < p.Count(); ++l) {
        if ((p[l] - p[l - 1]).Dot(p[l + 1] - p[l]) < 0.0) {
            KTools::Logger::Instance().Warning(KTools::Translate("Error in front point ordering at %d and %d"),
                                               front[l] + 1, front[l] + 2);
            return false;
        }
    }

    // Resample.
    List<Vec3D> q;
    try {
        // A closed front is fitted as two separate halves. Nine points with numSmooth 10 split
        // into 4 and 5, and h is 5: the first half gives 6 samples and the second, which starts at
        // step 1, gives 5. The last parameter of each half is 0.999 instead of 1.
        if (c0 == 0) {
            const int m = p.Count() / 2;
            const int h = numSmooth / 2;
            // Too few points for two halves, or no sample step: left as it is.
            if (m < 2 || p.Count() - m < 2 || h < 1) return false;
            List<Vec3D> first, second;
            for (int i = 0; i < m; ++i) first.Append(p[i]);
            for (int i = m; i < p.Count(); ++i) second.Append(p[i]);
            const KTools::BSpline3D s1(first, false);
            const KTools::BSpline3D s2(second, false);
            auto t = [h](int i) { return std::min(static_cast<double>(i) / h, 0.999); };
            for (int i = 0; i <= h; ++i) q.Append(s1.Evaluate(i < h ? static_cast<double>(i) / h : 0.999));
            for (int i = 1; i <= h; ++i) q.Append(s2.Evaluate(t(i)));
        } else if (p.Count() > 3) {
            // An open front gets numSmooth + 1 samples, from parameter 0 to 1 inclusive. With
            // three points or fewer it is kept unsmoothed, though the lists are still rebuilt
            // below.
            const KTools::BSpline3D s(p, true);
            for (int i = 0; i <= numSmooth; ++i) q.Append(s.Evaluate(static_cast<double>(i) / numSmooth));
        } else {
            q = p;
        }
    } catch (const KTools::BSpline3D::InvalidPointsError&) {
        // Coincident neighbouring front points carry no curve: the boundary stays as given.
        return false;
    }

    // Compares the steps from the front to its off-front neighbours with the spacing along the
    // front. A length of 10 over 11 samples averages about 0.91, so a gap above about 2.73 gives
    // the warning. It is advice and does not stop the smoothing.
    if (offFront.Count() > 0) {
        double length = 0.0;
        for (int i = 1; i < q.Count(); ++i) length += (q[i] - q[i - 1]).Length();
        const double average = length / q.Count();
        const double gap = std::max((points[offFront[0]] - q[-1]).Length(), (points[offFront[-1]] - q[0]).Length());
        if (gap > 3.0 * average) Warn("Additional non-front points should improve crack geoemtry");
    }

    List<Vec3D> newPoints;
    List<int> newFlags;
    for (const Vec3D& x : q) {
        newPoints.Append(x);
        newFlags.Append(1);
    }
    // The front now comes first and the off-front points after it, so the list still goes round
    // the polygon in order, but indices held from before no longer fit. The old points are read
    // here, hence the assignment after the loop.
    for (const int i : offFront) {
        newPoints.Append(points[i]);
        newFlags.Append(0);
    }
    points = newPoints;
    front_flags = newFlags;
    return true;
}

// Vertex ids are the indices of the polygon points, so the patches and the fronts made from the
// flags refer to the same vertices without a lookup.
void UserBdryCrack::Build()
{
    Reset();
    const int count = points.Count();
    if (count == 0) return;

    LoopTriangulator triangulator;
    List<int> ids;
    for (int i = 0; i < count; ++i) ids.Append(i);
    // The triangulator is handed a copy, which leaves the stored boundary as it was given. All
    // corner positions below are read from that copy, and a triangle with an id outside it is
    // skipped before it can index the list.
    List<Vec3D> copy = points;
    triangulator.TriangulateLoop(ids, copy, 1.8, 0.9, true);
    for (const KTools::PlanarMesh::Triangle& t : triangulator.triangles) {
        bool known = true;
        for (const int id : t.ids) known = known && id >= 0 && id < copy.Count();
        if (!known) continue;
        const Vec3D corners[3] = {copy[t.ids[0]], copy[t.ids[1]], copy[t.ids[2]]};
        const Vec3D n = TriangleNormal(corners[0], corners[1], corners[2]);
        // The same normal at all three corners, at right angles to the triangle, keeps the cubic
        // patch flat.
        const Vec3D normals[3] = {n, n, n};
        AddPatch(t.ids[0], t.ids[1], t.ids[2], KTools::CubicBezSurf(corners, normals));
    }

    // Runs of flagged points; a run open at the end of the list continues at its start.
    auto flagged = [this](int i) { return i < front_flags.Count() && front_flags[i] != 0; };
    // Flags 1 1 0 0 1 1 give the runs 0, 1 and 4, 5. Points 5 and 0 are neighbours on the polygon,
    // so the two are joined below into 4, 5, 0, 1. An entry other than 0 counts as flagged here.
    List<List<int>> runs;
    bool open = false;
    for (int i = 0; i < count; ++i) {
        if (flagged(i)) {
            if (!open) runs.AppendDefault();
            runs[-1].Append(i);
            open = true;
        } else {
            open = false;
        }
    }
    // When all points are flagged, the single run gets its first id again at the end, as in 0 1 2
    // 3 0. The radius code below recognises a closed front by this.
    if (runs.Count() > 0 && runs[0].Count() == count) {
        runs[0].Append(runs[0][0]);
    } else if (runs.Count() > 1 && flagged(0) && flagged(count - 1)) {
        runs[-1].AppendList(runs[0]);
        runs.Remove(0);
    }

    // Template radius from the first front: a twentieth of its span. A closed front ends on its
    // start point, so its span is the largest distance from its first point to another.
    double radius = 0.0;
    // An open front with ends 2 apart gets radius 0.1. A closed unit square is measured to the
    // opposite corner, 1.414 away, and gets about 0.071. Equal first and last ids would otherwise
    // give a span of zero.
    if (runs.Count() > 0) {
        const List<int>& first = runs[0];
        const Vec3D& start = copy[first[0]];
        if (first[0] != first[-1]) {
            radius = 0.05 * (copy[first[-1]] - start).Length();
        } else {
            double span = 0.0;
            for (const int id : first) span = std::max(span, (copy[id] - start).Length());
            radius = 0.05 * span;
        }
    }
    // The fronts have to be in place before their geometry is built. The radii are then replaced
    // by one entry per front, all with the value taken from the first, so earlier template radii
    // do not survive a Build; without fronts the list ends up empty.
    for (const List<int>& run : runs) fronts.Append(run);
    BuildFrontGeometry();
    template_params.radii.Clear();
    for (int i = 0; i < runs.Count(); ++i) template_params.radii.Append(radius);
    RebuildVertices();
}

// --- Reading a mesh file --------------------------------------------------------------------

bool UserMeshFlawData::ReadMesh(FemModel& model, bool reverse) const
{
    // The file is read into a staged model that is handed over once all checks have passed, so a
    // false return leaves the caller's model untouched. An empty file name fails without a
    // message; the other false returns below are preceded by a warning.
    if (mesh_file.Length() == 0) return false;
    auto unsupported = [this]() {
        KTools::Logger::Instance().Warning(KTools::Translate("Unsupported or empty flaw mesh file %s"), mesh_file.CStr());
        return false;
    };
    const String extension = FlawMeshReaders::Extension(mesh_file);
    if (!FlawMeshReaders::IsKnownExtension(extension)) return unsupported();
    const FlawMeshReaders::Reader* reader = FlawMeshReaders::Find(extension);
    if (reader == nullptr) {
        KTools::Logger::Instance().Warning(KTools::Translate("Flaw mesh reader not available for %s"), mesh_file.CStr());
        return false;
    }
    {
        // Opening the file first lets a missing or unreadable one be reported by name before the
        // reader runs. The block closes the probe before the reader starts.
        std::ifstream probe(mesh_file.CStr(), std::ios::binary);
        if (!probe) return unsupported();
    }
    FemModel staged;
    (*reader)(staged, mesh_file);

    // Reversing the node order turns a facet over, so its normal points to the other side. This
    // happens on the staged model, before any edge direction or normal is derived from the order.
    if (reverse) {
        for (auto it = staged.elems.Begin(); it.Valid(); it.Next()) {
            List<int>& nodes = it.Value().nodes;
            const List<int> old = nodes;
            const int n = old.Count();
            if (n <= 4) {
                for (int i = 0; i < n; ++i) nodes[i] = old[n - 1 - i];
            } else if (n == 8) {
                // Corners come first and mid-side node 4 + i lies between corners i and i + 1.
                // After the reversal the first edge runs from old corner 3 to 2, whose mid-side
                // node is 6; then follow 5, 4 and, for the edge from 0 to 3, 7.
                const int order[8] = {3, 2, 1, 0, 6, 5, 4, 7};
                for (int i = 0; i < 8; ++i) nodes[i] = old[order[i]];
            } else if (n == 6) {
                // A 6-node triangle turned over: corners reversed, mid-side nodes on their edges.
                const int order[6] = {2, 1, 0, 4, 3, 5};
                for (int i = 0; i < 6; ++i) nodes[i] = old[order[i]];
            }
        }
        for (auto it = staged.otherElems.Begin(); it.Valid(); it.Next()) {
            List<int>& nodes = it.Value().nodes;
            const int n = nodes.Count();
            if (n > 4) {
                Warn("Reversing element node order not supported");
                break;
            }
            const List<int> old = nodes;
            for (int i = 0; i < n; ++i) nodes[i] = old[n - 1 - i];
        }
    }
    if ((staged.elems.Count() == 0 && staged.otherElems.Count() == 0) || staged.nodes.Count() == 0) return unsupported();
    // Node ids, those the elements name among them, become the flaw's vertex ids, which the flaw
    // section holds up to kMaxVertexId and from which new ids are counted on.
    auto outsideVertexIds = [this](int id) {
        if (id >= 0 && id <= FlawGeometry::kMaxVertexId) return false;
        KTools::Logger::Instance().Warning(
            KTools::Translate("Flaw mesh file %s: node %d is outside the vertex ids 0 to %d; no flaw is built"),
            mesh_file.CStr(), id, FlawGeometry::kMaxVertexId);
        return true;
    };
    for (auto it = staged.nodes.Begin(); it.Valid(); it.Next())
        if (outsideVertexIds(it.Key())) return false;
    // An element can name a node that the node table does not hold, so the table check above is
    // not enough for the ids that become patch vertices.
    for (const auto* elems : {&staged.elems, &staged.otherElems})
        for (auto it = elems->Begin(); it.Valid(); it.Next())
            for (const int id : it.Value().nodes)
                if (outsideVertexIds(id)) return false;
    // Positions are scaled here, before Build compares them with the points from
    // SetMeshFrontPoints; those points must therefore be given in scaled coordinates.
    if (scaling != 1.0)
        for (auto it = staged.nodes.Begin(); it.Valid(); it.Next()) it.Value().position *= scaling;
    model = std::move(staged);
    return true;
}

// --- The mesh crack -------------------------------------------------------------------------

UserMeshCrack::UserMeshCrack(const TemplateParams& templates) : ParametricFlaw(kCrack, kCrackType, templates) {}

// Selects the front by node set names. The point list has to be cleared because Build takes it
// before the names whenever it is not empty. With no names, Build looks for the default crack
// front set.
void UserMeshCrack::SetMeshFront(const String& meshFile, const List<String>& frontGroups, double scalingFactor,
                                 bool reverse)
{
    mesh_file = meshFile;
    front_groups = frontGroups;
    front_points.Clear();
    scaling = scalingFactor;
    do_reverse = reverse;
}

// Selects the front by positions, which Build matches to mesh nodes. An empty list has the same
// effect as SetMeshFront without names.
void UserMeshCrack::SetMeshFrontPoints(const String& meshFile, const List<Vec3D>& frontPoints, double scalingFactor,
                                       bool reverse)
{
    mesh_file = meshFile;
    front_points = frontPoints;
    front_groups.Clear();
    scaling = scalingFactor;
    do_reverse = reverse;
}

// Fills two points for each triangle edge that lies on the boundary and bends through its mid-side
// node. An edge without a mid-side entry is skipped with its flag untouched, so the caller must
// start with all flags false. Interior edges have no entry and stay straight, which lets
// neighbouring patches meet along them.
void UserMeshCrack::CurvedEdgePoints(const int* cornerIds, Vec3D (*edgePoints)[2], bool* edgeFlags, double tolerance,
                                     const FemModel& model) const
{
    for (int i = 0; i < 3; ++i) {
        const int a = cornerIds[i];
        const int b = cornerIds[(i + 1) % 3];
        const int* mid = bdry_edge_midside.Lookup(EdgeKey(a, b));
        if (mid == nullptr) continue;
        const FemModel::Node* na = model.FindNode(a);
        const FemModel::Node* nb = model.FindNode(b);
        const FemModel::Node* nm = model.FindNode(*mid);
        if (na == nullptr || nb == nullptr || nm == nullptr) continue;
        // The bend is the distance from the chord's midpoint to the mid-side node. For ends (0, 0)
        // and (2, 0) with the node at (1, 0.1) it is 0.1, which counts as curved under a tolerance
        // of 0.02.
        const double deviation = (0.5 * (na->position + nb->position) - nm->position).Length();
        if (deviation > tolerance) {
            const KTools::XYZPolyFit fit(2, List<Vec3D>{na->position, nm->position, nb->position}, 0, 0, false);
            edgePoints[i][0] = fit.Evaluate(0.33333333);
            edgePoints[i][1] = fit.Evaluate(0.66666667);
            edgeFlags[i] = true;
        } else {
            edgeFlags[i] = false;
        }
    }
}

namespace {

// One common form for entries of both element tables. Corners come first in the node list; for a
// quadratic facet with k corners, node k + i lies on edge i.
struct Facet {
    int type = 0;
    List<int> nodes;
};

// Corner count and whether the facet has mid-side nodes; corners 0 for a facet left out of
// the edge pass, -1 for a type that is no surface facet.
void FacetKind(const Facet& f, int& corners, bool& quadratic)
{
    // The two refusals act differently in Build: -1 stops the whole build, while 0 makes its edge
    // loop run zero times for that facet. A type 9 facet with five nodes needs six and so ends
    // with 0.
    quadratic = false;
    corners = -1;
    switch (f.type) {
    case 8: case 12: corners = 3; break;
    case 9: case 13: corners = 3; quadratic = true; break;
    case 10: case 14: corners = 4; break;
    case 11: case 15: corners = 4; quadratic = true; break;
    case 17:
        // This type does not fix a shape, so the node count decides: 3 or 6 for a triangle, 4 or 8
        // for a quadrilateral.
        switch (f.nodes.Count()) {
        case 3: corners = 3; break;
        case 6: corners = 3; quadratic = true; break;
        case 4: corners = 4; break;
        case 8: corners = 4; quadratic = true; break;
        default: corners = 0; break;
        }
        break;
    default: break;
    }
    // A listed kind whose node list is too short for it is left out of the edge pass.
    if (corners > 0 && f.nodes.Count() < (quadratic ? 2 * corners : corners)) corners = 0;
}

}  // namespace

// Flattens the table into parallel lists in its own iteration order and notes under both end nodes
// where each edge stands. Positions are appended as they grow, so each node's list is ascending,
// which the walk relies on. It is a snapshot, to be built after the edge table is final.
BoundaryEdgeIndex::BoundaryEdgeIndex(const Dict<UPair<int>, bool>& edges)
{
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const int position = keys.Count();
        keys.Append(it.Key());
        values.Append(it.Value());
        byNode[it.Key().first].push_back(position);
        byNode[it.Key().second].push_back(position);
    }
}

namespace {

List<int> Reversed(const List<int>& list)
{
    List<int> reversed;
    for (int i = list.Count() - 1; i >= 0; --i) reversed.Append(list[i]);
    return reversed;
}

// The group size bounds the walk: one pass more than it needs lets a closed group come back to
// its start.
int WalkTarget(const Dict<int, int>* group) { return group != nullptr ? group->Count() : std::numeric_limits<int>::max(); }

}  // namespace

// Follows boundary edges from the start node, within the group if there is one, until the chain
// closes or cannot go on. It takes the steps a repeated scan of the whole table would take, but
// looks only at edges of the current node. Nodes it passes are removed from the optional reached
// set.
List<int> WalkBoundaryFront(const BoundaryEdgeIndex& index, const Dict<int, int>* group, int start,
                            Dict<int, int>* reached)
{
    List<int> front;
    front.Append(start);
    if (reached != nullptr) reached->Remove(start);
    // Keeps the walk from turning straight back along the edge it came by. Set to the start node,
    // it rules out neither neighbour at the first step.
    int previous = start;
    bool reverseMark = false;
    const int target = WalkTarget(group);
    auto inGroup = [group](int id) { return group == nullptr || group->Lookup(id) != nullptr; };
    auto closed = [&front]() { return front.Count() > 1 && front[-1] == front[0]; };
    // The scan position within the current pass over the table, as a table scan would be.
    int position = 0;
    bool added = false;
    while (true) {
        const int current = front[-1];
        int chosen = -1;
        int next = -1;
        const auto found = index.byNode.find(current);
        if (found != index.byNode.end()) {
            for (const int e : found->second) {  // ascending table positions
                if (e < position) continue;
                const int lo = index.keys[e].first;
                const int hi = index.keys[e].second;
                // The stored value is true when the facet runs from the lower to the higher id. If
                // a facet runs 3 to 7 and the walk goes 7 to 3, the mark is set. Each step
                // overwrites it, so the last step decides whether the finished list is turned to
                // follow the facets.
                if (lo == current && hi != previous && inGroup(hi)) {
                    next = hi;
                    reverseMark = !index.values[e];
                } else if (hi == current && lo != previous && inGroup(lo)) {
                    next = lo;
                    reverseMark = index.values[e];
                } else {
                    continue;
                }
                chosen = e;
                break;
            }
        }
        if (chosen >= 0) {
            front.Append(next);
            if (reached != nullptr) reached->Remove(next);
            previous = current;
            // Within a pass only later table entries may follow, just as for a scan moving down
            // the table.
            position = chosen + 1;
            added = true;
            if (!closed()) continue;
        }
        // The pass is over: it ended early on a closed list, or ran to the table's end.
        if (closed() || !added || front.Count() > target) break;
        // The next edge may stand earlier in the table than the last one used. With edges {1,2},
        // {3,4}, {2,3}, {1,4} and start 1, the first pass reaches 2 and 3; the second finds {3,4}
        // and then {1,4}, giving 1 2 3 4 1. A pass that adds nothing ends the walk.
        position = 0;
        added = false;
    }
    return reverseMark ? Reversed(front) : front;
}

// The same walk without an index. The end of the front is read anew for every table entry, so one
// pass can add several nodes, but each pass goes through the table even if it adds just one.
List<int> WalkBoundaryFrontByScan(const Dict<UPair<int>, bool>& edges, const Dict<int, int>* group, int start,
                                  Dict<int, int>* reached)
{
    List<int> front;
    front.Append(start);
    if (reached != nullptr) reached->Remove(start);
    int previous = start;
    bool reverseMark = false;
    const int target = WalkTarget(group);
    auto inGroup = [group](int id) { return group == nullptr || group->Lookup(id) != nullptr; };
    auto closed = [&front]() { return front.Count() > 1 && front[-1] == front[0]; };
    // The size test is made between passes. A closed group of 4 nodes needs 5 entries, since the
    // start appears twice, so a front of 4 must still be allowed another pass.
    while (front.Count() <= target && !closed()) {
        bool added = false;
        for (auto it = edges.Begin(); it.Valid() && !closed(); it.Next()) {
            const int lo = it.Key().first;
            const int hi = it.Key().second;
            const int current = front[-1];
            int next = -1;
            if (lo == current && hi != previous && inGroup(hi)) {
                next = hi;
                reverseMark = !it.Value();
            } else if (hi == current && lo != previous && inGroup(lo)) {
                next = lo;
                reverseMark = it.Value();
            }
            if (next < 0) continue;
            front.Append(next);
            if (reached != nullptr) reached->Remove(next);
            previous = current;
            added = true;
        }
        // A chain that cannot be continued (a gap, or a node off the boundary) ends here.
        if (!added) break;
    }
    return reverseMark ? Reversed(front) : front;
}

// Patches are made from all facets with at least three nodes, while fronts come from boundary
// edges alone. A front is looked for by points, by named sets or in the default set; if no set is
// found, every boundary loop becomes a front.
void UserMeshCrack::Build()
{
    Reset();
    FemModel model;
    if (!ReadMesh(model, do_reverse)) return;

    Dict<int, Facet> facets;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        facets.Insert(it.Key(), Facet{static_cast<int>(it.Value().type), it.Value().nodes});
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next())
        facets.Insert(it.Key(), Facet{static_cast<int>(it.Value().type), it.Value().nodes});
    Dict<int, List<int>> nodeFacets;
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        const List<int>& nodes = it.Value().nodes;
        for (int i = 0; i < nodes.Count(); ++i) {
            List<int>* list = nodeFacets.Lookup(nodes[i]);
            if (list == nullptr) {
                nodeFacets.Insert(nodes[i], List<int>());
                list = nodeFacets.Lookup(nodes[i]);
            }
            // A facet may name one node more than once; it is still listed once for that node. The
            // comparison with the last entry saves the search in the common case.
            if (list->Count() == 0 || (*list)[-1] != it.Key()) list->AppendUnique(it.Key());
        }
    }

    // Edge pass: boundary edges are those met an odd number of times.
    Dict<UPair<int>, int> edgeFacetCount;
    Dict<int, int> midsideSet;
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        const Facet& f = it.Value();
        int k = 0;
        bool quadratic = false;
        FacetKind(f, k, quadratic);
        if (k < 0) {
            Warn("Only surface mesh facets allowed");
            Reset();
            return;
        }
        for (int i = 0; i < k; ++i) {
            const int a = f.nodes[i];
            const int b = f.nodes[(i + 1) % k];
            const UPair<int> key = EdgeKey(a, b);
            // The toggle below forgets an edge when it is met again, so the total number of facets
            // at an edge is counted separately for the normal check.
            int* count = edgeFacetCount.Lookup(key);
            if (count == nullptr)
                edgeFacetCount.Insert(key, 1);
            else
                ++*count;
            // Facets 1 2 3 and 1 3 4 share edge {1,3}: the first inserts it, the second removes
            // it, and the four outer edges remain. The mid-side entry must go along with the edge,
            // or an interior edge could later be curved.
            if (bdry_edges.Lookup(key) != nullptr) {
                bdry_edges.Remove(key);
                bdry_edge_midside.Remove(key);
            } else {
                // The value keeps the direction in which this facet runs along the edge; the front
                // walk needs it to orient its result.
                bdry_edges.Insert(key, a < b);
                if (quadratic) {
                    bdry_edge_midside.Insert(key, f.nodes[k + i]);
                    midsideSet.Insert(f.nodes[k + i]);
                }
            }
        }
    }

    auto position = [&model](int id) {
        const FemModel::Node* n = model.FindNode(id);
        return n != nullptr ? n->position : Vec3D();
    };

    // Normal check, only where every edge has at most two facets.
    bool manifold = true;
    for (auto it = edgeFacetCount.Begin(); it.Valid(); it.Next()) manifold = manifold && it.Value() <= 2;
    if (manifold) {
        for (auto it = nodeFacets.Begin(); it.Valid(); it.Next()) {
            const int node = it.Key();
            const List<int>& list = it.Value();
            if (list.Count() < 2) continue;
            bool haveReference = false;
            Vec3D reference;
            for (const int facetId : list) {
                const Facet& f = *facets.Lookup(facetId);
                if (f.nodes.Count() < 3) continue;
                // Turns the corner order so that the node comes first, which keeps the sense of
                // the normal. A fourth corner or mid-side node falls back to 0, so the normal is
                // still that of the first three corners.
                const int j = f.nodes[2] == node ? 2 : (f.nodes[1] == node ? 1 : 0);
                const Vec3D c0 = position(f.nodes[j]);
                const Vec3D n = TriangleNormal(c0, position(f.nodes[(j + 1) % 3]), position(f.nodes[(j + 2) % 3]));
                if (!haveReference) {
                    reference = n;
                    // Below -0.5 the normals are more than 120 degrees apart, a sign of facets
                    // with opposite node order. This only warns, once per node. A degenerate facet
                    // has a zero normal, gives a product of 0 and raises nothing.
                    haveReference = true;
                } else if (n.Dot(reference) < -0.5) {
                    const Vec3D p = position(node);
                    KTools::Logger::Instance().Warning(
                        KTools::Translate("Surface normals at point (%f,%f,%f) differ significantly"), p.x, p.y, p.z);
                    break;
                }
            }
        }
    }

    // A bend counts from a hundredth of the shortest boundary edge, so 2.0 gives a tolerance of
    // 0.02. Zero-length edges are passed over, as they would make the tolerance zero.
    double shortest = std::numeric_limits<double>::max();
    for (auto it = bdry_edges.Begin(); it.Valid(); it.Next()) {
        bdry_nodes.Insert(it.Key().first, 0);
        bdry_nodes.Insert(it.Key().second, 0);
        const double length = (position(it.Key().first) - position(it.Key().second)).Length();
        if (length > 0.0) shortest = std::min(shortest, length);
    }
    const double tolerance = shortest / 100.0;

    // Flat patches, curved only along boundary edges that bend through their mid-side node.
    auto addTriangle = [&](int a, int b, int c) {
        const int ids[3] = {a, b, c};
        const Vec3D corners[3] = {position(a), position(b), position(c)};
        const Vec3D n = TriangleNormal(corners[0], corners[1], corners[2]);
        const Vec3D normals[3] = {n, n, n};
        Vec3D edgePoints[3][2];
        // CurvedEdgePoints leaves the flag of an interior edge alone, so all three must start as
        // false.
        bool flags[3] = {false, false, false};
        CurvedEdgePoints(ids, edgePoints, flags, tolerance, model);
        const Vec3D edges[6] = {edgePoints[0][0], edgePoints[0][1], edgePoints[1][0],
                                edgePoints[1][1], edgePoints[2][0], edgePoints[2][1]};
        AddPatch(a, b, c, KTools::CubicBezSurf(corners, normals, edges, flags));
    };
    for (auto it = facets.Begin(); it.Valid(); it.Next()) {
        const List<int>& nodes = it.Value().nodes;
        if (nodes.Count() < 3) continue;
        addTriangle(nodes[0], nodes[1], nodes[2]);
        // A quadrilateral is split along the diagonal from its first to its third corner: 4 5 6 7
        // gives 4 5 6 and 4 6 7. If the last two corners are the same node it is really a
        // triangle, and the second half would have no area.
        if ((nodes.Count() == 4 || nodes.Count() == 8) && nodes[3] != nodes[2]) addTriangle(nodes[0], nodes[2], nodes[3]);
    }

    // Front groups.
    List<List<int>> groups;
    auto setIds = [&model](const String& name, List<int>& ids) {
        const FemModel::IdSet* set = model.FindNodeSet(name);
        if (set == nullptr) return false;
        set->GetNodeIds(ids, true);
        return true;
    };
    if (front_points.Count() == 0) {
        List<int> ids;
        // Names that are not found are passed over. If nothing is found at all, groups stays
        // empty, and that is what selects the whole boundary further down.
        if (front_groups.Count() == 0) {
            if (setIds("crack_front", ids) || setIds("CRACK_FRONT", ids)) groups.Append(ids);
        } else {
            for (const String& name : front_groups)
                if (setIds(name, ids)) groups.Append(ids);
        }
    } else {
        // A node matches within a hundredth of the smallest distance between successive points:
        // points 0.5 apart must be met to within 0.005. Points without a node are dropped. The
        // list is added as a group even when empty, so a failed match does not turn the whole
        // boundary into a front.
        double d = 1e32;
        for (int i = 1; i < front_points.Count(); ++i) d = std::min(d, (front_points[i] - front_points[i - 1]).Length());
        List<int> ids;
        for (const Vec3D& p : front_points) {
            for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
                if ((it.Value().position - p).Length() < d / 100.0) {
                    ids.Append(it.Key());
                    break;
                }
            }
        }
        groups.Append(ids);
    }
    // The walk goes from corner to corner, so mid-side nodes in a set could never be reached. They
    // would also raise the group size that bounds the walk.
    for (List<int>& group : groups) {
        List<int> kept;
        for (const int id : group)
            if (midsideSet.Lookup(id) == nullptr) kept.Append(id);
        group = kept;
    }

    const BoundaryEdgeIndex index(bdry_edges);
    List<List<int>> newFronts;
    if (groups.Count() > 0) {
        for (const List<int>& group : groups) {
            if (group.Count() == 0) continue;
            Dict<int, int> members;
            for (const int id : group) members.Insert(id, 0);
            // An edge with one end in the group marks an end of an open front. On a boundary 1 2 3
            // 4 5 with group 1 2 3, edge {3,4} gives start 3 and {1,5} gives start 1. Either will
            // do, since the walk orients its result afterwards.
            int start = -1;
            for (auto it = bdry_edges.Begin(); it.Valid() && start < 0; it.Next()) {
                const bool loIn = members.Lookup(it.Key().first) != nullptr;
                const bool hiIn = members.Lookup(it.Key().second) != nullptr;
                if (loIn != hiIn) start = loIn ? it.Key().first : it.Key().second;
            }
            // A closed front starts on a boundary edge of its own: with several closed groups,
            // the table's first boundary edge can belong to another one.
            for (auto it = bdry_edges.Begin(); it.Valid() && start < 0; it.Next())
                if (members.Lookup(it.Key().first) != nullptr && members.Lookup(it.Key().second) != nullptr)
                    start = it.Key().first;
            // No boundary edge belongs to the group, so there is nothing to walk and the group
            // gives no front.
            if (start < 0) continue;
            newFronts.Append(WalkBoundaryFront(index, &members, start, nullptr));
        }
    } else {
        Dict<int, int> remaining;
        List<int> order;  // the set's nodes in the order they entered it
        for (auto it = bdry_edges.Begin(); it.Valid(); it.Next()) {
            if (remaining.Insert(it.Key().first)) order.Append(it.Key().first);
            if (remaining.Insert(it.Key().second)) order.Append(it.Key().second);
        }
        // The walk only takes nodes out of the set, so the position in the order list can move
        // forward without going back. Each walk removes at least its start node, which makes the
        // loop end.
        int next = 0;
        while (remaining.Count() > 0) {
            while (remaining.Lookup(order[next]) == nullptr) ++next;
            const List<int> loop = WalkBoundaryFront(index, nullptr, order[next], &remaining);
            // A lone leftover node cannot form a loop. All fronts found so far are given up as
            // well, while the patches stay.
            if (remaining.Count() == 1) {
                Warn("Error: single node on crack boundary");
                newFronts.Clear();
                break;
            }
            newFronts.Append(loop);
        }
    }
    for (const List<int>& front : newFronts) fronts.Append(front);
    RebuildVertices();
    BuildFrontGeometry();
    // This must come last: a Reset before the fronts are added would leave fronts that refer to
    // vertices of no patch.
    RefuseNonFiniteSurface(*this, mesh_file);
}

// --- The mesh void --------------------------------------------------------------------------

UserMeshVoid::UserMeshVoid() : ParametricFlaw(kVoidType) {}

// Collects the faces of the solid elements and covers the exterior ones with flat patches. Element
// types outside the switch add no faces, and other elements in the file are not looked at. There
// are no fronts to find.
void UserMeshVoid::Build()
{
    Reset();
    FemModel model;
    if (!ReadMesh(model, false)) return;
    KTools::ExteriorFaceTable table;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        switch (e.type) {
        case FemModel::kTet4: case FemModel::kTet10: table.AddTetFaces(e.id, e.nodes); break;
        case FemModel::kPyramid5: case FemModel::kPyramid13: table.AddPyramidFaces(e.id, e.nodes); break;
        case FemModel::kWedge6: case FemModel::kWedge15: table.AddWedgeFaces(e.id, e.nodes); break;
        case FemModel::kBrick8: case FemModel::kBrick20: table.AddHexFaces(e.id, e.nodes); break;
        default: break;
        }
    }
    auto position = [&model](int id) {
        const FemModel::Node* n = model.FindNode(id);
        return n != nullptr ? n->position : Vec3D();
    };
    auto addTriangle = [&](int a, int b, int c) {
        const Vec3D corners[3] = {position(a), position(b), position(c)};
        const Vec3D n = TriangleNormal(corners[0], corners[1], corners[2]);
        const Vec3D normals[3] = {n, n, n};
        AddPatch(a, b, c, KTools::CubicBezSurf(corners, normals));
    };
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const KTools::ExteriorFaceTable::FaceCorners* face = table.CornerTable().Lookup(it.Value());
        if (face == nullptr) continue;
        const int n = face->Count();
        int c[4];
        // The corners are taken backwards, which flips the patch normals against the face order of
        // the table. Face 5 6 7 8 becomes 8 7 6 5 and is split into 8 7 6 and 8 6 5.
        for (int i = 0; i < n; ++i) c[i] = face->ids[n - 1 - i];
        addTriangle(c[0], c[1], c[2]);
        if (n == 4) addTriangle(c[0], c[2], c[3]);
    }
    RebuildVertices();
    RefuseNonFiniteSurface(*this, mesh_file);
}
