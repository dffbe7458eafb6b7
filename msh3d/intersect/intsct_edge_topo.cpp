/*
 * Turns the raw curves in which the faces of two solid models cut each other into shared vertices,
 * split edges and trimmed face sides. Curve ends carry flag bits per side: bit k means on triangle
 * edge k, bit k + 4 means near it, and an end on two edges sits at the corner between them.
 * Classification walks the other model's faces and leaves vertex ids, exclusions and the vertex
 * map, which the later steps over the own model's faces read, so it has to run first. Curves along
 * an edge are then copied or refitted for the faces sharing it, and the points where curves meet
 * an edge are clustered and sorted. Those per-edge lists finally drive the splitting of face
 * boundaries and front segments.
 */
#include "msh3d/intersect/intsct_edge_topo.hpp"

#include "mesh_common/message_streams.hpp"
#include "msh3d/intersect/bezier/end_flags.hpp"
#include "msh3d/region/faces/trimmed_face.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace Msh3D {

using KTools::List;

// The tables are kept as pointers, so curves, ids and exclusions written here show up at once for
// whoever else holds them. The registry is dereferenced in the initializer list and must not be
// null.
IntsctEdgeTopo::IntsctEdgeTopo(SolidModel* ownModel, SolidModel* other, CurveDict* curveTable,
                               IdListDict* faceCurveTable, PointRegistry* registry, IdListDict* vertexCurveTable,
                               ExclusionDict* exclusions)
    : pointTol(registry->defaultTolerance), model(ownModel), otherModel(other), curves(curveTable),
      faceCurves(faceCurveTable), points(registry), vertexCurves(vertexCurveTable),
      vertexEdgeExclusions(exclusions)
{
}

// The own model is asked first and the other one after it, so a face id has to mean one face
// across both models. The result points into the model's own face geometry and is null when
// neither model knows the id, which callers test before use.
const KTools::CubicBezSurf* IntsctEdgeTopo::FaceSurface(int face) const
{
    if (const TrimmedFace* own = model->FindFaceGeometry(face)) return &own->surface;
    if (otherModel != nullptr)
        if (const TrimmedFace* theirs = otherModel->FindFaceGeometry(face)) return &theirs->surface;
    return nullptr;
}

// Forbids treating the vertex as lying on the model edge a-b. The pair is stored low id first, so
// a face that runs the edge as 9-4 and its neighbour that runs it as 4-9 both reach the entry {4,
// 9}.
void IntsctEdgeTopo::ExcludeVertexFromEdge(int vertex, int a, int b)
{
    const KTools::UPair<int> pair{std::min(a, b), std::max(a, b)};
    if (List<KTools::UPair<int>>* list = vertexEdgeExclusions->Lookup(vertex)) {
        // A pair may be listed twice; the lookup stops at the first match, so a repeat changes
        // nothing.
        list->Append(pair);
    } else {
        vertexEdgeExclusions->Insert(vertex, List<KTools::UPair<int>>{pair});
    }
}

// Orders the pair the same way as ExcludeVertexFromEdge does; without that, the answer would
// depend on the direction in which a triangle runs the edge.
bool IntsctEdgeTopo::IsVertexExcluded(int vertex, int a, int b) const
{
    const List<KTools::UPair<int>>* list = vertexEdgeExclusions->Lookup(vertex);
    if (list == nullptr) return false;
    const KTools::UPair<int> pair{std::min(a, b), std::max(a, b)};
    for (const KTools::UPair<int>& entry : *list)
        if (entry.first == pair.first && entry.second == pair.second) return true;
    return false;
}

// Stores a new live curve and lists it under both faces. flagsA and flagsB are indexed by end,
// while the curve keeps them as [end][side], hence the transposing loop. Ids, points and uv values
// are taken as given, so the caller must pass them in matching order, start before end.
int IntsctEdgeTopo::AddCurve(int faceA, int faceB, int vertex0, int vertex1, const KTools::BSpline3D& xyz,
                             const KTools::BSpline3D& uvA, const KTools::BSpline3D& uvB,
                             const KTools::Vec3D& point0, const KTools::Vec3D& point1,
                             const KTools::Vec3D& uvA0, const KTools::Vec3D& uvA1, const KTools::Vec3D& uvB0,
                             const KTools::Vec3D& uvB1, const int flagsA[2], const int flagsB[2])
{
    IntersectionCurve curve(faceA, faceB, xyz, uvA, uvB, point0, point1, uvA0, uvA1, uvB0, uvB1);
    curve.endVertices[0] = vertex0;
    curve.endVertices[1] = vertex1;
    for (int end = 0; end < 2; ++end) {
        curve.endFlags[end][0] = flagsA[end];
        curve.endFlags[end][1] = flagsB[end];
    }
    // The new id is the current count, which stays unique as long as curves are retired through
    // kind = 0 or taken off face lists and not erased from the table. With 7 curves stored, ids 0
    // to 6 are in use and the new one gets 7.
    const int id = curves->Count();
    curves->Insert(id, curve);
    for (const int face : {faceA, faceB}) {
        if (List<int>* list = faceCurves->Lookup(face)) list->Append(id);
        else faceCurves->Insert(face, List<int>{id});
    }
    return id;
}

namespace {

// Result of projecting a point on one boundary curve. The parameter t may fall outside 0..1, which
// ClassifyPoint uses to notice a foot beyond an end of the edge.
struct EdgeFoot {
    double t = 0.0;
    KTools::Vec3D point;
    double distance = 0.0;
};

// Unclamped foot of p on edge k of the face.
EdgeFoot FootOnEdge(const KTools::Vec3D& p, const KTools::CubicBezSurf& face, int k)
{
    const KTools::CubicBezCurve curve = face.EdgeCurve(k);
    EdgeFoot foot;
    curve.ClosestPoint(p, foot.t, foot.point);
    foot.distance = (foot.point - p).Length();
    return foot;
}

}  // namespace

// Rebuilds the flags of p against the three edges of a face. A distance within tol sets both the
// on bit and the near bit (0x11 << k); a distance within a wider band sets just the near bit.
// Whatever the flags held before is lost, so a caller that wants to keep earlier bits classifies
// into a local and combines the two itself.
int& IntsctEdgeTopo::ClassifyPoint(int& flags, const KTools::Vec3D& p, const KTools::CubicBezSurf& face, double tol,
                                   double factor)
{
    flags = 0;
    double d[3];
    for (int k = 0; k < 3; ++k) {
        const EdgeFoot foot = FootOnEdge(p, face, k);
        d[k] = foot.distance;
        if (d[k] <= tol) {
            flags |= 0x11 << k;
            continue;
        }
        const KTools::CubicBezCurve curve = face.EdgeCurve(k);
        // The near band grows with the edge's chord but is at least twice the tolerance. A chord
        // of 10 with factor 0.0046 and tol 0.001 gives 0.046; with factor 0 the band is 0.002.
        const double wide = std::max(factor * (curve.P[3] - curve.P[0]).Length(), 2.0 * tol);
        if (d[k] > wide) continue;
        // A foot beyond the start or end of the edge still counts as near while it stays within
        // the band of that corner; further out the point is merely close to the curve's extension.
        if (foot.t < 0.0 && (foot.point - curve.P[0]).Length() > wide) continue;
        if (foot.t > 1.0 && (foot.point - curve.P[3]).Length() > wide) continue;
        flags |= 0x10 << k;
    }
    // Near several edges but on none: just the closest near bit is kept, so that an end floating
    // beside a corner is not tied to two edges. Distances 0.03 and 0.01 to edges 0 and 1 turn 0x30
    // into 0x20.
    if ((flags & 7) == 0 && ((flags & 0x10 ? 1 : 0) + (flags & 0x20 ? 1 : 0) + (flags & 0x40 ? 1 : 0)) > 1) {
        int best = -1;
        for (int k = 0; k < 3; ++k)
            if ((flags & (0x10 << k)) && (best < 0 || d[k] < d[best])) best = k;
        flags = (flags & ~0x70) | (0x10 << best);
    }
    // Three near bits can get here only together with an on bit, since the step above has cut the
    // other cases to one bit. A point belongs to at most two edges, the pair meeting at a corner.
    if ((flags & 0x70) == 0x70) flags = ReduceNearFlags(p, face, flags);
    return flags;
}

int IntsctEdgeTopo::ReduceNearFlags(const KTools::Vec3D& p, const KTools::CubicBezSurf& face, int flags)
{
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = FootOnEdge(p, face, k).distance;
    // Keep edges i and j: an on-bit carries its near-bit with it, near-bits stay.
    auto keep = [flags](int i, int j) {
        int out = 0;
        for (int k : {i, j}) {
            if (flags & (1 << k)) out |= 0x11 << k;
            out |= flags & (0x10 << k);
        }
        return out;
    };
    if (d[0] >= d[1] && d[0] >= d[2]) return keep(1, 2);
    if (d[1] >= d[2] && d[0] <= d[1]) return keep(2, 0);
    return keep(0, 1);
}

// Separates two ends that were both flagged as the same corner. The two edges meeting there are
// worked out from the combined on bits, and each end is then given the one edge it lies closer to.
// For corner 0 the edges are 2 and 0, so an end receives either 0x44 or 0x11; equal distances go
// to the second edge.
KTools::UPair<int> IntsctEdgeTopo::SplitCornerFlags(int flagsA, int flagsB, const KTools::Vec3D& start,
                                                    const KTools::Vec3D& end, const KTools::CubicBezSurf& face)
{
    const int combined = flagsA | flagsB;
    int first = -1;
    int second = -1;
    if ((combined & 4) && (combined & 1)) {
        first = 2;
        second = 0;
    } else if ((combined & 1) && (combined & 2)) {
        first = 0;
        second = 1;
    } else if ((combined & 2) && (combined & 4)) {
        first = 1;
        second = 2;
    } else {
        return {flagsA, flagsB};  // not at a corner: nothing to split
    }
    const int F = 0x11 << first;
    const int S = 0x11 << second;
    auto pick = [&](const KTools::Vec3D& x) {
        return FootOnEdge(x, face, second).distance > FootOnEdge(x, face, first).distance ? F : S;
    };
    return {pick(start), pick(end)};
}

// Decides whether a curve end flagged as a corner really is that corner. If the registry yields
// the same point for both, the end takes the corner's vertex id, or its mapped id. If not, the
// end's point gets a smaller tolerance and is classified afresh, which may register a new point;
// the caller has to use the returned record. Flags and the curve's end vertex are changed in
// place.
PointRegistry::Point IntsctEdgeTopo::SnapEndToCorner(int end, const PointRegistry::Point& rec, int side,
                                                     const KTools::CubicBezSurf& surface,
                                                     const KTools::List<int>& triangle, const KTools::Vec3D& endPoint,
                                                     IntersectionCurve& curve, int& flags)
{
    const int k = CornerOfFlags(flags);
    if (k < 0 || triangle.Count() < 3) return rec;
    const int c = triangle[k];
    const PointRegistry::Point corner = points->GetPoint(c);  // a missing id gives the origin
    // The corner goes through the registry as well, so the comparison is between registered ids
    // and not between raw coordinates.
    const PointRegistry::Point found = points->FindOrAdd(corner.position, -1.0);
    if (found.id == rec.id) {
        SetCornerFlags(flags, k);
        const int* mapped = vertexMap.Lookup(c);
        // When the end already carries the corner's id and that id has been merged into another
        // vertex, the merged id is used. With c = 8 and a map entry 8 to 21, the end gets 21;
        // otherwise the corner is mapped to the end's point.
        if (rec.id == c && mapped != nullptr) {
            curve.endVertices[end] = *mapped;
        } else {
            curve.endVertices[end] = rec.id;
            vertexMap.Insert(c, rec.id);
        }
        return rec;
    }
    // A different point within the corner's edge tolerances: shrink its reach and reclassify.
    const double x = rec.tolerance * (curve.kind == 1 ? 0.1 : 1.0);
    // Factor 0 narrows the near band to twice the new tolerance, so the corner bits last only if
    // the end is truly that close to both edges.
    ClassifyPoint(flags, endPoint, surface, x, 0.0);
    points->SetTolerance(rec.id, x, false);
    // Other curves were attached to this point while its reach was larger. Their ends are looked
    // up again before the current end is, as some may no longer belong to it.
    ReRegisterVertexEnds(rec.id, x, side, surface);
    const PointRegistry::Point r = points->FindOrAdd(endPoint, x);
    return r.id != rec.id ? r : rec;
}

// After a vertex's tolerance has shrunk, finds the curve ends attached to it that the registry no
// longer places at a known point, registers each as a point with the given tolerance and moves the
// curve to that vertex's list. An end whose position still finds a point keeps its vertex.
void IntsctEdgeTopo::ReRegisterVertexEnds(int vertex, double tol, int side, const KTools::CubicBezSurf& surface)
{
    const List<int>* listed = vertexCurves->Lookup(vertex);
    if (listed == nullptr) return;
    const List<int> ids = *listed;  // the list changes below
    for (int i = ids.Count() - 1; i >= 0; --i) {
        IntersectionCurve* curve = curves->Lookup(ids[i]);
        if (curve == nullptr) continue;
        bool moved = false;
        for (int end = 0; end < 2; ++end) {
            if (curve->endVertices[end] != vertex) continue;
            // An id other than -1 means that the stored position is still covered by a registered
            // point, so there is nothing to repair.
            if (points->Find(curve->endPoints[end]).id != -1) continue;
            const PointRegistry::Point r = points->FindOrAdd(curve->endPoints[end], tol);
            if (r.id == curve->endVertices[end]) continue;
            List<int>* target = vertexCurves->Lookup(r.id);
            if (target == nullptr) {
                vertexCurves->Insert(r.id, List<int>());
                // The list is fetched again after the insert because the inserted value was a
                // temporary, and the append has to reach the table's own entry.
                target = vertexCurves->Lookup(r.id);
            }
            target->Append(ids[i]);
            curve->endVertices[end] = r.id;
            ClassifyPoint(curve->endFlags[end][side], r.position, surface, tol, 0.0046);
            moved = true;
        }
        // The curve leaves the old vertex's list only when neither end uses that vertex; with one
        // end still there, the entry is needed by later calls.
        if (moved && curve->endVertices[0] != vertex && curve->endVertices[1] != vertex) {
            List<int>* own = vertexCurves->Lookup(vertex);
            for (int j = 0; own != nullptr && j < own->Count(); ++j)
                if ((*own)[j] == ids[i]) {
                    own->Remove(j);
                    break;
                }
        }
    }
}

namespace {

int NearBitCount(int flags) { return ((flags & 0x10) ? 1 : 0) + ((flags & 0x20) ? 1 : 0) + ((flags & 0x40) ? 1 : 0); }

// The lowest-numbered edge wins when several near bits are set, and -1 means none: 0x60 gives 1.
int FirstNearEdge(int flags) { return (flags & 0x10) ? 0 : (flags & 0x20) ? 1 : (flags & 0x40) ? 2 : -1; }

// A curve is classified once for each listed face that carries it, so the same id can come up
// again for a vertex; adding it once keeps the vertex lists free of repeats.
void AppendUniqueTo(IntsctEdgeTopo::IdListDict& dict, int key, int value)
{
    if (List<int>* list = dict.Lookup(key)) {
        list->AppendUnique(value);
        return;
    }
    dict.Insert(key, List<int>{value});
}

}  // namespace

// Needs a non-null other model, whose faces decide which curves are classified. Each face's id
// list is copied, so the pass works on the list as it stood when the face was reached.
void IntsctEdgeTopo::ClassifyCurveEnds()
{
    const List<int> faces = otherModel->GetFaceIds();
    for (int face : faces)
        if (const List<int>* ids = faceCurves->Lookup(face)) {
            const List<int> copy = *ids;
            ClassifyFaceCurveEnds(face, copy);
        }
}

// Gives the ends of one face's curves their vertices, flags and corner uv values, discards curves
// that collapse to a point and records which vertices must not count as lying on an edge. Curves
// are taken shortest first, and each is listed under its vertices at the end of its turn, so that
// a later curve that shrinks a vertex's reach can find and repair the earlier ones.
void IntsctEdgeTopo::ClassifyFaceCurveEnds(int face, const List<int>& curveIds)
{
    // Corner k of the triangle in the parameter plane: edge 0 runs down u = 0 from (0, 1) to the
    // origin, edge 1 along v = 0 to (1, 0), and edge 2 back along u + v = 1. AddCommonPoint uses
    // the same layout.
    static const KTools::Vec3D kCornerUv[3] = {KTools::Vec3D(0, 1, 0), KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0)};
    const List<int> triangle = otherModel->GetFaceVertices(face);
    const KTools::CubicBezSurf* surface = FaceSurface(face);
    if (surface == nullptr || triangle.Count() < 3) return;
    std::vector<KTools::Pair<int, double>> order;
    for (int id : curveIds) {
        const IntersectionCurve* c = curves->Lookup(id);
        if (c == nullptr || c->kind != 1) continue;
        order.push_back({id, (c->endPoints[1] - c->endPoints[0]).Length()});
    }
    // Equal chords are ordered by id, which makes the order total and the result repeatable. It
    // matters because registering points and shrinking tolerances depend on what came before.
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
        return x.second < y.second || (x.second == y.second && x.first < y.first);
    });
    List<KTools::Pair<int, double>> collected;
    for (const auto& item : order) collected.Append(item);
    bool anyBoundary = false;
    for (const auto& [id, chord] : order) {
        IntersectionCurve& curve = *curves->Lookup(id);
        const int side = curve.faceA == face ? 0 : 1;
        for (int end = 0; end < 2; ++end) {
            const PointRegistry::Point rec = points->FindOrAdd(curve.endPoints[end], -1.0);
            int f = 0;
            // The registered position is classified and not the curve's own end point, so ends
            // that share a point are judged from the same place.
            ClassifyPoint(f, rec.position, *surface, rec.tolerance, 0.0046);
            // Bits the curve already had are kept, and classification can just add to them here.
            // This is why the local f is filled first: ClassifyPoint clears its target.
            curve.endFlags[end][side] |= f;
            if (curve.endVertices[end] < 0) curve.endVertices[end] = rec.id;
            if (CornerOfFlags(curve.endFlags[end][side]) >= 0) {
                const PointRegistry::Point r = SnapEndToCorner(end, rec, side, *surface, triangle, curve.endPoints[end],
                                                               curve, curve.endFlags[end][side]);
                if (r.id != rec.id) curve.endVertices[end] = r.id;
                // The corner is read again because the snap may have reclassified the end. The uv
                // is set to the exact corner only if the corner flags survived.
                const int k = CornerOfFlags(curve.endFlags[end][side]);
                if (k >= 0) (side == 0 ? curve.endUvA : curve.endUvB)[end] = kCornerUv[k];
            }
        }
        int& s = curve.endFlags[0][side];
        int& e = curve.endFlags[1][side];
        // Both ends at one vertex would make a curve of no length. It is worth keeping only when
        // the ends lie on two different edges away from the corners, a short cut across the face;
        // otherwise it is marked discarded.
        if (curve.endVertices[0] == curve.endVertices[1]) {
            if (CornerOfFlags(s) < 0 && CornerOfFlags(e) < 0 && IsOnAnyEdge(s) && IsOnAnyEdge(e) &&
                FirstOnEdgeOf(s) != FirstOnEdgeOf(e)) {
                // A reach of 0.49 times the chord is too small for either end to cover the other,
                // so the two lookups can give separate vertices. For a chord of 0.01 the tolerance
                // becomes 0.0049.
                const double d = 0.49 * chord;
                points->SetTolerance(curve.endVertices[0], d, false);
                curve.endVertices[0] = points->FindOrAdd(curve.endPoints[0], d).id;
                curve.endVertices[1] = points->FindOrAdd(curve.endPoints[1], d).id;
            } else {
                curve.kind = 0;
            }
            continue;
        }
        const int sc = CornerOfFlags(s);
        // Two distinct vertices cannot both be the same corner, so each end is reduced to the edge
        // it is closer to.
        if (sc >= 0 && CornerOfFlags(e) >= 0 && s == e) {
            const KTools::UPair<int> split = SplitCornerFlags(s, e, curve.endPoints[0], curve.endPoints[1], *surface);
            s = split.first;
            e = split.second;
        }
        // Each end is near just one edge and the edges differ, so the curve crosses the face and
        // does not follow its border. Dropping the near bits says so while on bits stay: 0x11 and
        // 0x22 become 0x01 and 0x02.
        if (NearBitCount(s) == 1 && NearBitCount(e) == 1 && (s & 0x70) != (e & 0x70)) {
            s &= ~0x70;
            e &= ~0x70;
        }
        // Both ends near one edge suggests a curve running along it, so the direction is checked.
        // A curve built along a patch boundary is trusted to follow its edge unless it is so
        // short, under 1.5 times pointTol, that its ends tell little.
        if ((s & 0x70) && (e & 0x70) && (s & e & 0x70) && (!curve.boundaryCurve || chord < 1.5 * pointTol))
            CheckCurveAcrossEdge(curve, side, *surface, FirstNearEdge(s & e & 0x70), triangle);
        if (curve.boundaryCurve) {
            anyBoundary = true;
            const bool sOn = IsOnAnyEdge(s);
            const bool eOn = IsOnAnyEdge(e);
            if (sOn && eOn) {
                // The names s and e refer to the curve's stored flags, so this test already sees
                // what the direction check above may have cleared.
                if (s & e & 7) {
                    if (chord < 1.5 * pointTol && (s & e & 0x70))
                        CheckCurveAcrossEdge(curve, side, *surface, FirstNearEdge(s & e & 0x70), triangle);
                } else {
                    s &= ~0x70;
                    e &= ~0x70;
                }
            } else if (sOn || eOn) {
                // One end of a boundary curve is on an edge and the other is not, so the curve
                // leaves that edge. The off end is excluded from the edge and loses its near bit
                // there, or later steps would split the edge at a point that does not belong to
                // it.
                const int onEnd = sOn ? 0 : 1;
                const int k = FirstOnEdgeOf(curve.endFlags[onEnd][side]);
                ExcludeVertexFromEdge(curve.endVertices[1 - onEnd], triangle[k], triangle[(k + 1) % 3]);
                curve.endFlags[1 - onEnd][side] &= ~(0x10 << k);
            }
        }
        // An end that is a corner on both faces joins a vertex of one model with a vertex of the
        // other. The higher id stands for both and the lower one is mapped to it: ids 5 and 12
        // give end vertex 12 and the entry 5 to 12.
        for (int end = 0; end < 2; ++end) {
            const int p = CornerOfFlags(curve.endFlags[end][0]);
            const int q = CornerOfFlags(curve.endFlags[end][1]);
            if (p < 0 || q < 0) continue;
            const List<int> ta = curve.faceA == face ? triangle : FaceVertices(curve.faceA);
            const List<int> tb = curve.faceB == face ? triangle : FaceVertices(curve.faceB);
            if (ta.Count() < 3 || tb.Count() < 3) continue;
            const int m = ta[p];
            const int l = tb[q];
            if (l < m) {
                curve.endVertices[end] = m;
                vertexMap.Insert(l, m);
            } else {
                curve.endVertices[end] = l;
                vertexMap.Insert(m, l);
            }
        }
        // Has to come after the merging above, so that the curve is listed under its final vertex
        // ids. Curves that collapsed to one vertex have left the loop before this point.
        for (int end = 0; end < 2; ++end) AppendUniqueTo(*vertexCurves, curve.endVertices[end], id);
    }
    // Runs after the whole loop because an exclusion found on a long curve may also concern a
    // shorter one that was handled earlier.
    if (anyBoundary) PropagateExclusions(collected, face, triangle);
}

// An empty list from the own model is taken to mean that the face belongs to the other model.
// Callers check for fewer than three vertices before indexing.
List<int> IntsctEdgeTopo::FaceVertices(int face) const
{
    List<int> t = model != nullptr ? model->GetFaceVertices(face) : List<int>();
    if (t.Count() == 0 && otherModel != nullptr) t = otherModel->GetFaceVertices(face);
    return t;
}

// Tests whether a curve whose ends are both near edge k really follows it. The chord is compared
// with the direction between the ends' feet on the edge; beyond 0.087266 radians, about 5 degrees,
// the end further from the edge loses its near bit and is excluded from the edge. An end at a
// corner is left alone, since it belongs to the edge whatever the direction.
void IntsctEdgeTopo::CheckCurveAcrossEdge(IntersectionCurve& curve, int side, const KTools::CubicBezSurf& surface,
                                          int k, const List<int>& triangle)
{
    KTools::Vec3D f0;
    KTools::Vec3D f1;
    double t0 = 0.0;
    double t1 = 0.0;
    double d0 = 0.0;
    double d1 = 0.0;
    surface.EdgeClosestPoint(curve.endPoints[0], k, f0, t0, d0, true);
    surface.EdgeClosestPoint(curve.endPoints[1], k, f1, t1, d1, true);
    KTools::Vec3D chord = curve.endPoints[1] - curve.endPoints[0];
    KTools::Vec3D v = f1 - f0;
    // When the feet nearly coincide, their difference gives no usable direction, so the edge's
    // tangent at the second foot takes its place.
    if (v.Length() < 0.01 * chord.Length()) v = surface.EdgeCurve(k).Derivative(t1);
    v = v.Normalized();
    chord = chord.Normalized();
    // The clamp keeps rounding from pushing the dot product of two unit vectors past 1, where acos
    // would give NaN.
    if (std::acos(std::clamp(v.Dot(chord), -1.0, 1.0)) <= 0.087266) return;
    const int far = d0 <= d1 ? 1 : 0;
    int& flags = curve.endFlags[far][side];
    if (CornerOfFlags(flags) >= 0) return;
    flags &= ~(0x10 << k);
    ExcludeVertexFromEdge(curve.endVertices[far], triangle[k], triangle[(k + 1) % 3]);
}

// Carries exclusions along curves: if one end's vertex is barred from an edge of this triangle,
// and the other end is near that edge without being on it, the other end is barred too. Otherwise
// a curve that has left the edge could still be tied to it by its far end.
void IntsctEdgeTopo::PropagateExclusions(const List<KTools::Pair<int, double>>& collected, int face,
                                         const List<int>& triangle)
{
    for (const auto& item : collected) {
        IntersectionCurve* curve = curves->Lookup(item.first);
        if (curve == nullptr) continue;
        const int side = curve->faceA == face ? 0 : 1;
        for (int end = 0; end < 2; ++end) {
            const List<KTools::UPair<int>>* excluded = vertexEdgeExclusions->Lookup(curve->endVertices[end]);
            if (excluded == nullptr) continue;
            const List<KTools::UPair<int>> copy = *excluded;  // the other end's list may be this one
            for (const KTools::UPair<int>& edge : copy) {
                const int j = EdgeIndexInTriangle(triangle, edge.first, edge.second);
                // Exclusions are kept per vertex for edges of many faces; those that are not edges
                // of this triangle are passed over.
                if (j < 0) continue;
                const int other = curve->endFlags[1 - end][side];
                if ((other & (0x10 << j)) && !(other & (1 << j)))
                    ExcludeVertexFromEdge(curve->endVertices[1 - end], edge.first, edge.second);
            }
        }
    }
}

// Joins corner vertices for curves traced along patch boundaries, then copies the partner map into
// the own vertex map. Entries that were in the partner map before the call are copied as well.
// With an empty curve table the method returns before that copy.
void IntsctEdgeTopo::MergeCornerVertices(KTools::Dict<int, int>& partnerVertexMap)
{
    auto first = curves->Begin();
    if (!first.Valid()) return;
    // The first curve speaks for the whole table: its flag decides whether corners are merged, and
    // the model that owns its faceA decides which model is asked for faceA and which for faceB of
    // each curve.
    if (first.Value().boundaryCurve) {
        const bool aIsOwn = model->HasFace(first.Value().faceA);
        for (auto it = curves->Begin(); it.Valid(); it.Next()) {
            IntersectionCurve& curve = it.Value();
            for (int end = 0; end < 2; ++end) {
                const int p = CornerOfFlags(curve.endFlags[end][0]);
                const int q = CornerOfFlags(curve.endFlags[end][1]);
                if (p < 0 || q < 0) continue;
                const List<int> ta = (aIsOwn ? model : otherModel)->GetFaceVertices(curve.faceA);
                const List<int> tb = (aIsOwn ? otherModel : model)->GetFaceVertices(curve.faceB);
                if (ta.Count() < 3 || tb.Count() < 3) continue;
                const int v = ta[p];
                const int t = tb[q];
                // The map runs from the lower to the higher id, the same direction as in
                // ClassifyFaceCurveEnds, so entries from both places can share one map.
                partnerVertexMap.Insert(std::min(v, t), std::max(v, t));
                curve.endVertices[end] = t;
            }
        }
    }
    for (auto it = partnerVertexMap.Begin(); it.Valid(); it.Next()) vertexMap.Insert(it.Key(), it.Value());
}

// Handles an own edge ea-eb that coincides with edges of the other model. Curves on the other
// faces around such an edge are added to the near list if their ends lie on the chain. If one of
// them has conflicting ends, the curves are rebuilt stretch by stretch for each pair of own and
// other face, and an empty list tells ResolveCurveOnEdge that nothing is left to do.
List<IntsctEdgeTopo::IntCurveNearEdge> IntsctEdgeTopo::RebuildCoincidentEdgeCurves(
    int ea, int eb, const List<IntCurveNearEdge>& near, const List<VertexOnEdge>& chain,
    const KTools::BSpline3D& edgeSpline)
{
    // A single vertex has no stretch and no neighbours to check against.
    if (chain.Count() < 2) return near;
    // Maps each chain vertex to the ones before and after it, with -1 past the ends. The rebuild
    // uses this to recognise a curve that jumps over a vertex.
    KTools::Dict<int, KTools::UPair<int>> neighbours;
    for (int i = 0; i < chain.Count(); ++i)
        neighbours.Insert(chain[i].vertex, KTools::UPair<int>{i > 0 ? chain[i - 1].vertex : -1,
                                                              i + 1 < chain.Count() ? chain[i + 1].vertex : -1});
    int c = 0;
    // Works out which side of the curves holds the own model's face; c is that side and e the
    // other. The first entry with a curve settles it for the whole list.
    for (const IntCurveNearEdge& n : near)
        if (n.curve != nullptr) {
            c = n.face == n.curve->faceA ? 0 : 1;
            break;
        }
    const int e = 1 - c;
    List<IntCurveNearEdge> result = near;
    KTools::Dict<int, int> otherFaceEdge;
    bool conflict = false;
    for (const IntCurveNearEdge& n : near) {
        if (n.curve == nullptr) continue;
        const IntersectionCurve& g = *n.curve;
        // An edge flagged at both ends on the other side means that the curve also runs along an
        // edge of the other model, so the faces round that edge are involved as well.
        const int j = FirstEdgeOf(g.endFlags[0][e] & g.endFlags[1][e]);
        if (j < 0) continue;
        const int K = g.faceA == n.face ? g.faceB : g.faceA;
        const List<int> tk = otherModel->GetFaceVertices(K);
        if (tk.Count() < 3) continue;
        const int m = tk[j];
        const int o = tk[(j + 1) % 3];
        for (int u : otherModel->GetEdgeFaces(m, o)) {
            // Two near curves may lead to the same face; its curves are examined once.
            if (otherFaceEdge.Contains(u)) continue;
            otherFaceEdge.Insert(u, EdgeIndexInTriangle(otherModel->GetFaceVertices(u), m, o));
            const List<int>* ids = faceCurves->Lookup(u);
            for (int i = 0; ids != nullptr && i < ids->Count(); ++i) {
                IntersectionCurve* s = curves->Lookup((*ids)[i]);
                if (s == nullptr || !neighbours.Contains(s->endVertices[0]) || !neighbours.Contains(s->endVertices[1]))
                    continue;
                if (EndsConflict(s->endFlags[0][e], s->endFlags[1][e]))
                    conflict = true;
                else
                    result.Append(IntCurveNearEdge{u, i, (*ids)[i], true, s});
            }
        }
    }
    if (!conflict) return result;

    KTools::Dict<int, int> ownFaceEdge;
    for (const IntCurveNearEdge& n : near)
        if (!ownFaceEdge.Contains(n.face))
            ownFaceEdge.Insert(n.face, EdgeIndexInTriangle(model->GetFaceVertices(n.face), ea, eb));
    const int last = chain.Count() - 1;
    const double span = chain[last].param - chain[0].param;
    List<double> p;
    // Rescales the chain's edge parameters to 0..1 over the chain: 0.2, 0.5 and 0.8 become 0, 0.5
    // and 1. The ends are set outright, so rounding cannot move them off the spline's ends.
    for (int i = 0; i <= last; ++i)
        p.Append(i == 0 ? 0.0 : i == last ? 1.0 : (chain[i].param - chain[0].param) / span);
    auto removeFirst = [](List<int>* list, int id) {
        for (int k = 0; list != nullptr && k < list->Count(); ++k)
            if ((*list)[k] == id) {
                list->Remove(k);
                return;
            }
    };
    for (int i = 0; i < last; ++i) {
        const int a = chain[i].vertex;
        const int b = chain[i + 1].vertex;
        for (auto kt = ownFaceEdge.Begin(); kt.Valid(); kt.Next()) {
            const int K = kt.Key();
            const List<int>* kCurves = faceCurves->Lookup(K);
            for (auto ut = otherFaceEdge.Begin(); ut.Valid(); ut.Next()) {
                const int U = ut.Key();
                if (kCurves == nullptr) {
                    AddCoincidentEdgeCurve(a, b, c, K, U, ownFaceEdge, otherFaceEdge, p[i], p[i + 1], edgeSpline);
                    continue;
                }
                bool match = false;
                List<int> marked;
                for (int id : *kCurves) {
                    const IntersectionCurve* s = curves->Lookup(id);
                    if (s == nullptr) continue;
                    const int onC = c == 0 ? s->faceA : s->faceB;
                    const int onE = c == 0 ? s->faceB : s->faceA;
                    if (onC != K || onE != U) continue;
                    const int v0 = s->endVertices[0];
                    const int v1 = s->endVertices[1];
                    // A curve of this face pair that already joins a and b, in either direction,
                    // covers the stretch and no new one is added.
                    if ((v0 == a && v1 == b) || (v0 == b && v1 == a)) {
                        match = true;
                        break;
                    }
                    for (int end = 0; end < 2; ++end) {
                        const int at = end == 0 ? v0 : v1;
                        const int other = end == 0 ? v1 : v0;
                        if (at != a && at != b) continue;
                        const KTools::UPair<int>* nb = neighbours.Lookup(at);
                        // Both ends are on the chain but are not neighbours, so the curve spans
                        // several stretches: on a chain 1, 2, 3 a curve from 1 to 3 skips vertex
                        // 2. It would duplicate the pieces built per stretch.
                        if (neighbours.Contains(other) && nb != nullptr && other != nb->first && other != nb->second) {
                            marked.AppendUnique(id);
                        }
                    }
                }
                // Removal waits until the scan of the list is over, since it changes the very list
                // being walked. The curve is taken off both faces' lists, while its table entry
                // and id remain.
                for (int id : marked) {
                    removeFirst(faceCurves->Lookup(K), id);
                    removeFirst(faceCurves->Lookup(U), id);
                }
                kCurves = faceCurves->Lookup(K);
                if (!match)
                    AddCoincidentEdgeCurve(a, b, c, K, U, ownFaceEdge, otherFaceEdge, p[i], p[i + 1], edgeSpline);
                // Adding a curve can change or create the face's list, so the pointer is fetched
                // again before the next other face uses it.
                kCurves = faceCurves->Lookup(K);
            }
        }
    }
    return List<IntCurveNearEdge>();
}

// Adds one curve between chain vertices a and b for own face K and other face U, taken from the
// piece t0..t1 of the edge spline. The side argument says whether the own face is stored as faceA.
// If a check fails, it returns without adding anything.
void IntsctEdgeTopo::AddCoincidentEdgeCurve(int a, int b, int side, int K, int U,
                                            const KTools::Dict<int, int>& ownFaceEdge,
                                            const KTools::Dict<int, int>& otherFaceEdge, double t0, double t1,
                                            const KTools::BSpline3D& edgeSpline)
{
    const PointRegistry::Point ra = points->GetPoint(a);
    const PointRegistry::Point rb = points->GetPoint(b);
    // Both points must be near the recorded edge on each face of both tables, not just on K and U.
    // A single face that disagrees means the edges do not truly coincide over this stretch.
    for (const KTools::Dict<int, int>* table : {&ownFaceEdge, &otherFaceEdge}) {
        for (auto it = table->Begin(); it.Valid(); it.Next()) {
            const int k = it.Value();
            const KTools::CubicBezSurf* g = FaceSurface(it.Key());
            if (g == nullptr || k < 0 || k > 2) return;
            int fa = 0;
            int fb = 0;
            ClassifyPoint(fa, ra.position, *g, ra.tolerance, 0.0046);
            ClassifyPoint(fb, rb.position, *g, rb.tolerance, 0.0046);
            if (!(fa & (0x10 << k)) || !(fb & (0x10 << k)) || EndsConflict(fa, fb)) return;
        }
    }
    const KTools::CubicBezSurf* sk = FaceSurface(K);
    const KTools::CubicBezSurf* su = FaceSurface(U);
    if (sk == nullptr || su == nullptr) return;
    int flagsK[2] = {0, 0};
    int flagsU[2] = {0, 0};
    ClassifyPoint(flagsK[0], ra.position, *sk, ra.tolerance, 0.0046);
    ClassifyPoint(flagsK[1], rb.position, *sk, rb.tolerance, 0.0046);
    ClassifyPoint(flagsU[0], ra.position, *su, ra.tolerance, 0.0046);
    ClassifyPoint(flagsU[1], rb.position, *su, rb.tolerance, 0.0046);
    const int n = std::max(1, edgeSpline.SpanCount());
    List<KTools::Vec3D> samples;
    // One sample per span plus the end: with 2 spans, t0 = 0.4 and t1 = 0.8, the samples lie at
    // 0.4, 0.6 and 0.8. The last is taken at t1 itself and so carries no rounding from the
    // formula.
    for (int i = 0; i < n; ++i) samples.Append(edgeSpline.Evaluate(t0 + (t1 - t0) * i / n));
    samples.Append(edgeSpline.Evaluate(t1));
    List<KTools::Vec3D> uvK;
    List<KTools::Vec3D> uvU;
    // Both parameter curves come from the same samples as the space curve, so the three splines
    // run in the same direction and correspond point by point.
    for (const KTools::Vec3D& x : samples) {
        KTools::Vec2D uv;
        KTools::Vec3D foot;
        sk->ClosestPoint(x, uv, foot, true);
        uvK.Append(KTools::Vec3D(uv.x, uv.y, 0.0));
        su->ClosestPoint(x, uv, foot, true);
        uvU.Append(KTools::Vec3D(uv.x, uv.y, 0.0));
    }
    const KTools::BSpline3D xyz(samples, false);
    const KTools::BSpline3D splineK(uvK, false);
    const KTools::BSpline3D splineU(uvU, false);
    if (side == 0)
        AddCurve(K, U, a, b, xyz, splineK, splineU, ra.position, rb.position, uvK[0], uvK[-1], uvU[0], uvU[-1], flagsK,
                 flagsU);
    else
        AddCurve(U, K, a, b, xyz, splineU, splineK, ra.position, rb.position, uvU[0], uvU[-1], uvK[0], uvK[-1], flagsU,
                 flagsK);
}

namespace {

double EdgeParam(const KTools::CubicBezCurve& edge, const KTools::Vec3D& x)
{
    double t = 0.5;
    KTools::Vec3D foot;
    edge.ClosestPoint(x, t, foot);
    return t;
}

// Sorted by parameter (equal parameters keep their order); of a run of equal vertices the last stays.
void SortChain(List<IntsctEdgeTopo::VertexOnEdge>& chain)
{
    // Curves that meet contribute their common vertex twice. Ends 4, 7 and 7, 9 sort to 4, 7, 7, 9
    // and are cut to 4, 7, 9.
    std::stable_sort(chain.begin(), chain.end(),
                     [](const IntsctEdgeTopo::VertexOnEdge& a, const IntsctEdgeTopo::VertexOnEdge& b) {
                         return a.param < b.param;
                     });
    // Walks backwards, so that removing an entry does not shift those still to be compared.
    for (int i = chain.Count() - 2; i >= 0; --i)
        if (chain[i].vertex == chain[i + 1].vertex) chain.Remove(i);
}

// Adds both ends of the entry's curve to the chain with their parameters on the edge and their
// flags on the other face's side, and records whether the curve runs with the edge. Equal
// parameters count as not forward. The entry must have a curve.
void AppendEnds(const KTools::CubicBezCurve& edge, int otherSide, IntsctEdgeTopo::IntCurveNearEdge& entry,
                List<IntsctEdgeTopo::VertexOnEdge>& chain)
{
    const IntersectionCurve& c = *entry.curve;
    const double t0 = EdgeParam(edge, c.endPoints[0]);
    const double t1 = EdgeParam(edge, c.endPoints[1]);
    chain.Append(IntsctEdgeTopo::VertexOnEdge{c.endVertices[0], t0, c.endPoints[0], c.endFlags[0][otherSide]});
    chain.Append(IntsctEdgeTopo::VertexOnEdge{c.endVertices[1], t1, c.endPoints[1], c.endFlags[1][otherSide]});
    entry.forward = t1 > t0;
}

}  // namespace

// Projects the ends of the near curves on the edge and returns their vertices in edge order. As a
// side effect it sets the forward mark of the entries, which FitCurvesToEdge needs. Entries
// without a curve add no vertices and are marked forward.
List<IntsctEdgeTopo::VertexOnEdge> IntsctEdgeTopo::VerticesOnEdge(const KTools::CubicBezCurve& edge, int otherSide,
                                                                 List<IntCurveNearEdge>& near)
{
    List<VertexOnEdge> chain;
    for (IntCurveNearEdge& n : near) {
        if (n.curve == nullptr) {
            n.forward = true;
            continue;
        }
        AppendEnds(edge, otherSide, n, chain);
    }
    SortChain(chain);
    return chain;
}

// Extends the chain with further curves on the edge's faces that touch its inner vertices. It
// returns false when the chain cannot be treated as one run along the edge, and the caller then
// gives up on the edge. Near may already have grown by that time, so it should not be used after a
// false result.
bool IntsctEdgeTopo::CollectEdgeChain(const KTools::CubicBezCurve& edge, int otherSide, const List<int>& edgeFaces,
                                      List<IntCurveNearEdge>& near, List<VertexOnEdge>& chain)
{
    if (chain.Count() == 0) return true;
    const int first = chain[0].vertex;
    const int last = chain[-1].vertex;
    KTools::Dict<int, int> interior;
    for (const IntCurveNearEdge& n : near) {
        if (n.curve == nullptr) continue;
        const int lead = n.forward ? 0 : 1;
        for (int end : {lead, 1 - lead}) {
            const int v = n.curve->endVertices[end];
            // The chain's two end vertices are left out; what remains are the inner vertices, held
            // with their flags on the other face.
            if (v != first && v != last) interior.Insert(v, n.curve->endFlags[end][otherSide]);
        }
    }
    if (interior.Count() == 0) return true;
    // Flags shared by the two chain ends describe the other face's edge that the chain follows. An
    // inner vertex away from that edge means the chain does not stay on it.
    const int common = chain[-1].flags & chain[0].flags;
    const int j = FirstOnEdgeOf(common);
    for (auto it = interior.Begin(); it.Valid(); it.Next()) {
        const int f = it.Value();
        if (f == 0 && (common & 0x70)) return false;
        if (f != 0 && j >= 0 && !(f & (0x11 << j))) return false;
    }
    const int before = near.Count();
    for (int face : edgeFaces) {
        const List<int>* ids = faceCurves->Lookup(face);
        for (int pos = 0; ids != nullptr && pos < ids->Count(); ++pos) {
            IntersectionCurve* c = curves->Lookup((*ids)[pos]);
            if (c == nullptr) continue;
            for (int end = 0; end < 2; ++end) {
                if (!interior.Contains(c->endVertices[end])) continue;
                const int other = c->endVertices[1 - end];
                // A curve that leads from an inner vertex to one outside the chain branches off,
                // so the run along the edge is not closed.
                if (other != first && other != last && !interior.Contains(other)) return false;
            }
            if (!interior.Contains(c->endVertices[0]) && !interior.Contains(c->endVertices[1])) continue;
            bool present = false;
            // Curves that were already near entries have put their ends in the chain; adding them
            // again would give the same curve two entries.
            for (const IntCurveNearEdge& n : near)
                if (n.curveId == (*ids)[pos]) present = true;
            if (!present) near.Append(IntCurveNearEdge{face, pos, (*ids)[pos], true, c});
        }
    }
    // Just the newly added entries are projected, and the chain is sorted again since their
    // vertices can fall between the existing ones.
    for (int i = before; i < near.Count(); ++i) AppendEnds(edge, otherSide, near[i], chain);
    SortChain(chain);
    return true;
}

// Makes the near curves span the whole chain: one that does not already run from its first to its
// last vertex is replaced by the edge spline, with new uv curves on both faces and with vertices
// and flags derived afresh. The curve keeps its own direction, taken from the forward mark, so
// that code relying on its start and end still works.
void IntsctEdgeTopo::FitCurvesToEdge(List<IntCurveNearEdge>& near, const List<VertexOnEdge>& chain,
                                     const KTools::BSpline3D& edgeSpline)
{
    if (chain.Count() == 0) return;
    const int first = chain[0].vertex;
    const int last = chain[-1].vertex;
    for (IntCurveNearEdge& n : near) {
        if (n.curve == nullptr) continue;
        IntersectionCurve& c = *n.curve;
        const int s0 = n.forward ? first : last;
        const int s1 = n.forward ? last : first;
        if (c.endVertices[0] == s0 && c.endVertices[1] == s1) continue;
        const int otherFace = c.faceA == n.face ? c.faceB : c.faceA;
        const KTools::CubicBezSurf* own = FaceSurface(n.face);
        const KTools::CubicBezSurf* oth = FaceSurface(otherFace);
        if (own == nullptr || oth == nullptr) continue;
        const int segs = std::max(1, edgeSpline.SpanCount());
        List<KTools::Vec3D> uvOwn;
        List<KTools::Vec3D> uvOther;
        // Takes segs + 2 samples from 0 to 1, one more interval than the spline has spans: 3 spans
        // give parameters 0, 0.25, 0.5, 0.75 and 1.
        for (int i = 0; i <= segs + 1; ++i) {
            const KTools::Vec3D x = edgeSpline.Evaluate(double(i) / (segs + 1));
            KTools::Vec3D foot;
            double u = 0.0;
            double v = 0.0;
            double d = 0.0;
            own->IntersectLine(x, foot, u, v, d, false, -1.0, -1.0);
            uvOwn.Append(KTools::Vec3D(u, v, 0.0));
            oth->IntersectLine(x, foot, u, v, d, false, -1.0, -1.0);
            uvOther.Append(KTools::Vec3D(u, v, 0.0));
        }
        KTools::BSpline3D xyz = edgeSpline;
        // The samples were taken in edge direction. For a curve that runs against it, both uv
        // lists and the space spline are reversed together, or start and end would swap between
        // them.
        if (!n.forward) {
            std::reverse(uvOwn.begin(), uvOwn.end());
            std::reverse(uvOther.begin(), uvOther.end());
            xyz.Reverse();
        }
        c.xyz = xyz;
        c.endPoints[0] = xyz.Evaluate(0.0);
        c.endPoints[1] = xyz.Evaluate(1.0);
        const KTools::BSpline3D splineOwn(uvOwn, false);
        const KTools::BSpline3D splineOther(uvOther, false);
        const bool ownIsA = c.faceA == n.face;
        c.uvA = ownIsA ? splineOwn : splineOther;
        c.uvB = ownIsA ? splineOther : splineOwn;
        for (int end = 0; end < 2; ++end) {
            c.endUvA[end] = c.uvA.Evaluate(double(end));
            c.endUvB[end] = c.uvB.Evaluate(double(end));
        }
        c.endVertices[0] = s0;
        c.endVertices[1] = s1;
        // The old flags described the replaced geometry, so they are built again on both sides and
        // overwrite the stored ones. The triangle comes from whichever model has the face.
        for (int side = 0; side < 2; ++side) {
            const int face = side == 0 ? c.faceA : c.faceB;
            const KTools::CubicBezSurf* surface = FaceSurface(face);
            if (surface == nullptr) continue;
            const List<int> triangle =
                model->HasFace(face) ? model->GetFaceVertices(face) : otherModel->GetFaceVertices(face);
            for (int end = 0; end < 2; ++end) {
                const PointRegistry::Point rec = points->FindOrAdd(c.endPoints[end], -1.0);
                int flags = 0;
                ClassifyPoint(flags, rec.position, *surface, rec.tolerance, 0.0046);
                // An end that lands on a corner goes through the same snapping as in the first
                // classification, which can change the curve's end vertex as well as the flags.
                if (CornerOfFlags(flags) >= 0)
                    SnapEndToCorner(end, rec, side, *surface, triangle, c.endPoints[end], c, flags);
                c.endFlags[end][side] = flags;
            }
        }
    }
}

// Finds the curves that run along an edge of an own face and passes them on. A curve qualifies
// when its two ends share a flag and neither vertex is excluded from that edge, which is why the
// exclusions must have been collected before.
void IntsctEdgeTopo::ResolveEdgeCurves()
{
    for (int face : model->GetFaceIds()) {
        const List<int>* listed = faceCurves->Lookup(face);
        if (listed == nullptr) continue;
        // Resolving a curve can add curves to this face's list or remove them, so the ids are
        // copied before the loop. The curve pointer is looked up anew for each id for the same
        // reason.
        const List<int> ids = *listed;
        const List<int> triangle = model->GetFaceVertices(face);
        if (triangle.Count() < 3) continue;
        for (int id : ids) {
            IntersectionCurve* curve = curves->Lookup(id);
            if (curve == nullptr || curve->kind != 1) continue;
            const int side = curve->faceA == face ? 0 : 1;
            // Keeps just the edges both ends have in common: flags 0x33 and 0x22 give 0x22, a
            // curve along edge 1.
            int f = curve->endFlags[0][side] & curve->endFlags[1][side];
            if (f == 0) continue;
            const int k = FirstEdgeOf(f);
            const int d = triangle[k];
            const int e = triangle[(k + 1) % 3];
            if (IsVertexExcluded(curve->endVertices[0], d, e) || IsVertexExcluded(curve->endVertices[1], d, e))
                continue;
            ResolveCurveOnEdge(face, *curve, f);
        }
    }
}

// Makes the faces that share an edge agree about a curve running along it. Faces without such a
// curve get a copy; faces whose curves end at different vertices have them fitted to one common
// chain. Fewer than two entries means there is no neighbour to agree with.
void IntsctEdgeTopo::ResolveCurveOnEdge(int face, IntersectionCurve& curve, int& f)
{
    const int c = curve.faceA == face ? curve.faceB : curve.faceA;
    const int otherSide = curve.faceA == face ? 1 : 0;
    const int k = FirstEdgeOf(f);
    const List<int> triangle = model->GetFaceVertices(face);
    if (k < 0 || triangle.Count() < 3) return;
    const int ea = triangle[k];
    const int eb = triangle[(k + 1) % 3];
    const List<int> edgeFaces = model->GetEdgeFaces(ea, eb);
    bool boundaryFound = false;
    List<IntCurveNearEdge> near = CurvesNearEdge(ea, eb, c, edgeFaces, boundaryFound);
    if (near.Count() < 2) return;
    // The common case of two faces is settled without a chain: one curve missing leads to a single
    // copy, and two curves with the same end vertices, in either order, already agree.
    if (near.Count() == 2) {
        const IntCurveNearEdge first = near[0];
        const IntCurveNearEdge second = near[1];
        if (first.face == second.face) return;
        if (first.curve == nullptr) {
            if (second.curve != nullptr) AddEdgeCurve(second.face, first.face, c, f, curve);
            return;
        }
        if (second.curve == nullptr) {
            AddEdgeCurve(first.face, second.face, c, f, curve);
            return;
        }
        const int* v = first.curve->endVertices;
        const int* w = second.curve->endVertices;
        if ((v[0] == w[0] && v[1] == w[1]) || (v[0] == w[1] && v[1] == w[0])) return;
    }
    const KTools::CubicBezSurf* surface = FaceSurface(face);
    if (surface == nullptr) return;
    const KTools::CubicBezCurve edge = surface->EdgeCurve(k);
    List<VertexOnEdge> chain = VerticesOnEdge(edge, otherSide, near);
    if (boundaryFound && !CollectEdgeChain(edge, otherSide, edgeFaces, near, chain)) return;
    if (chain.Count() < 2) return;
    List<KTools::Vec3D> chainPoints;
    for (const VertexOnEdge& v : chain) chainPoints.Append(v.point);
    // One spline through the sorted chain points becomes the geometry that the refitted curves and
    // the rebuilt stretches take their pieces from.
    const KTools::BSpline3D edgeSpline(chainPoints, false);
    near = RebuildCoincidentEdgeCurves(ea, eb, near, chain, edgeSpline);
    // An empty list means that the rebuild has already added what was needed for this edge, so
    // fitting and copying are skipped.
    if (near.Count() == 0) return;
    FitCurvesToEdge(near, chain, edgeSpline);
    const IntCurveNearEdge* withCurve = nullptr;
    for (const IntCurveNearEdge& n : near)
        if (n.curve != nullptr) {
            withCurve = &n;
            break;
        }
    if (withCurve == nullptr) return;
    const IntCurveNearEdge source = *withCurve;
    // The faces still without a curve get a copy of the fitted one. This has to follow
    // FitCurvesToEdge, or the copies would carry the old geometry and vertices.
    for (int i = 0; i < near.Count(); ++i) {
        if (near[i].curve != nullptr) continue;
        const int l = EdgeIndexInTriangle(model->GetFaceVertices(source.face), ea, eb);
        // Only the near bit is passed, so the copy is marked as running beside the edge and gets
        // no on or corner bits from AddEdgeCurve.
        const int flags = l >= 0 ? 0x10 << l : 0;
        AddEdgeCurve(source.face, near[i].face, c, flags, *source.curve);
    }
}

// Lists, for the faces around edge ea-eb, their curves with face c that run along the edge. An
// entry with a null curve marks a face that has none and may receive a copy.
List<IntsctEdgeTopo::IntCurveNearEdge> IntsctEdgeTopo::CurvesNearEdge(int ea, int eb, int c, const List<int>& edgeFaces,
                                                                     bool& boundaryFound)
{
    List<IntCurveNearEdge> near;
    for (int signedFace : edgeFaces) {
        // The edge's face ids can carry a sign, and the tables are keyed by the plain id.
        const int g = std::abs(signedFace);
        const List<int>* ids = faceCurves->Lookup(g);
        if (ids == nullptr) {
            near.Append(IntCurveNearEdge{g, -1, -1, true, nullptr});
            continue;
        }
        const int d = EdgeIndexInTriangle(model->GetFaceVertices(g), ea, eb);
        bool appended = false;
        bool conflicting = false;
        for (int i = 0; i < ids->Count(); ++i) {
            IntersectionCurve* curve = curves->Lookup((*ids)[i]);
            if (curve == nullptr) continue;
            const int other = curve->faceA == g ? curve->faceB : curve->faceA;
            if (other != c) continue;
            const int s = curve->faceA == g ? 0 : 1;
            // An end that is on some edge must be on this one; an end on no edge passes with the
            // near bit alone. For d = 1 the flags 0x22 and 0x20 pass, while 0x31, on edge 0 and
            // just near edge 1, does not.
            auto along = [d](int flags) {
                return IsOnAnyEdge(flags) ? IsOnEdge(flags, d) : (d >= 0 && (flags & (0x10 << d)) != 0);
            };
            const int f0 = curve->endFlags[0][s];
            const int f1 = curve->endFlags[1][s];
            if (along(f0) && along(f1)) {
                near.Append(IntCurveNearEdge{g, i, (*ids)[i], true, curve});
                boundaryFound = curve->boundaryCurve;
                // An end lying on a different edge shows that the curve leaves this one. Such a
                // face is left out entirely, as offering it for a copy would add a second curve
                // beside the one it has.
                appended = true;
            } else if ((IsOnAnyEdge(f0) && !IsOnEdge(f0, d)) || (IsOnAnyEdge(f1) && !IsOnEdge(f1, d))) {
                conflicting = true;
            }
        }
        if (!appended && !conflicting) near.Append(IntCurveNearEdge{g, -1, -1, true, nullptr});
    }
    return near;
}

// Gives face b a copy of a curve that face a has along their shared edge. The space curve, its
// points and vertices and the other face's uv curve are reused; only the uv curve and flags on b
// are new. Face b takes the side that a had, so faceA and faceB keep their roles.
void IntsctEdgeTopo::AddEdgeCurve(int a, int b, int c, const int& flags, const IntersectionCurve& curve)
{
    const KTools::CubicBezSurf* sb = FaceSurface(b);
    const List<int> ta = model->GetFaceVertices(a);
    const List<int> tb = model->GetFaceVertices(b);
    if (sb == nullptr || ta.Count() < 3 || tb.Count() < 3) return;
    const IntersectionCurve source = curve;  // AddCurve may move the curve table's entries
    const int n = std::max(1, source.xyz.SpanCount());
    List<KTools::Vec3D> uv;
    for (int i = 0; i <= n; ++i) {
        KTools::Vec3D foot;
        double u = 0.0;
        double v = 0.0;
        double d = 0.0;
        sb->IntersectLine(source.xyz.Evaluate(double(i) / n), foot, u, v, d, false, -1.0, -1.0);
        uv.Append(KTools::Vec3D(u, v, 0.0));
    }
    const int k = FirstEdgeOf(flags);
    int l = -1;
    // The edge has a different index in each triangle. If edge 0 of a is 4-9 and b lists its
    // vertices as 7, 9, 4, the edge is number 1 there.
    if (k >= 0) l = EdgeIndexInTriangle(tb, ta[k], ta[(k + 1) % 3]);
    // A missing edge is reported but does not stop the copy; the curve is still added, with no
    // flags on b's side.
    if (l < 0) ErrorStream() << "Error finding edge in IntsctEdgeTopo::AddEdgeCurve" << std::endl;
    int newFlags[2] = {0, 0};
    if (l >= 0) {
        const bool on = IsOnAnyEdge(flags);
        const int edgeFlags = on ? 0x11 << l : 0x10 << l;
        for (int end = 0; end < 2; ++end) {
            newFlags[end] = edgeFlags;
            if (!on) continue;
            int v = source.endVertices[end];
            if (const int* mapped = vertexMap.Lookup(v)) v = *mapped;
            // Full flags for corners 0, 1 and 2, each the on and near bits of the two edges
            // meeting there. On edge 0, an end at vertex tb[1] turns 0x11 into 0x33. The vertex is
            // first sent through the vertex map, as it may have been merged.
            static constexpr int kCornerFlags[3] = {0x55, 0x33, 0x66};
            for (int corner : {l, (l + 1) % 3})
                if (v == tb[corner]) newFlags[end] |= kCornerFlags[corner];
        }
    }
    const KTools::BSpline3D uvNew(uv, false);
    const KTools::Vec3D uv0 = uvNew.Evaluate(0.0);
    const KTools::Vec3D uv1 = uvNew.Evaluate(1.0);
    if (source.faceA == a) {
        const int flagsB[2] = {source.endFlags[0][1], source.endFlags[1][1]};
        AddCurve(b, c, source.endVertices[0], source.endVertices[1], source.xyz, uvNew, source.uvB,
                 source.endPoints[0], source.endPoints[1], uv0, uv1, source.endUvB[0], source.endUvB[1], newFlags,
                 flagsB);
    } else {
        const int flagsA[2] = {source.endFlags[0][0], source.endFlags[1][0]};
        AddCurve(c, b, source.endVertices[0], source.endVertices[1], source.xyz, source.uvA, uvNew,
                 source.endPoints[0], source.endPoints[1], source.endUvA[0], source.endUvA[1], uv0, uv1, flagsA,
                 newFlags);
    }
}

// Collects the places where curves meet the own model's edges, clusters them per edge and marks
// the faces that need new boundaries. Collection must finish for the faces before clustering
// starts, because an edge gets points from the faces on both sides of it.
void IntsctEdgeTopo::BuildEdgePoints()
{
    for (int face : model->GetFaceIds()) {
        const List<int>* ids = faceCurves->Lookup(face);
        if (ids == nullptr) continue;
        touchedFaces.Insert(face, 0);
        const List<int> copy = *ids;
        CollectEdgePoints(face, copy);
    }
    for (auto it = edgePoints.Begin(); it.Valid(); it.Next()) ClusterEdgePoints(it.Key(), it.Value());
    // Splitting an edge affects each face around it, including those that no curve touches, so
    // these are marked as well.
    for (auto it = edgeCommon.Begin(); it.Valid(); it.Next())
        for (int f : model->GetEdgeFaces(it.Key().low, it.Key().high)) touchedFaces.Insert(std::abs(f), 0);
    // Vertices may have moved to registered positions. A curve whose stored ends differ from them
    // is refitted: its inner samples are kept and the ends replaced, so that curves sharing a
    // vertex meet at exactly one point. With a single span just the two end points remain.
    for (auto it = curves->Begin(); it.Valid(); it.Next()) {
        IntersectionCurve& c = it.Value();
        if (c.kind != 1) continue;
        const KTools::Vec3D p0 = points->GetPoint(c.endVertices[0]).position;
        const KTools::Vec3D p1 = points->GetPoint(c.endVertices[1]).position;
        if (p0 == c.endPoints[0] && p1 == c.endPoints[1]) continue;
        List<KTools::Vec3D> through{p0};
        const int n = c.xyz.SpanCount();
        for (int j = 1; j < n; ++j) through.Append(c.xyz.Evaluate(double(j) / n));
        through.Append(p1);
        c.endPoints[0] = p0;
        c.endPoints[1] = p1;
        c.xyz = KTools::BSpline3D(through, false);
    }
}

// Records, for one own face, the curve ends that lie on its edges, filed under the edge with
// parameters running from its lower to its higher vertex id. That common direction lets points
// from two faces that run the edge in opposite ways be compared.
void IntsctEdgeTopo::CollectEdgePoints(int face, const List<int>& curveIds)
{
    const List<int> triangle = model->GetFaceVertices(face);
    const KTools::CubicBezSurf* surface = FaceSurface(face);
    if (triangle.Count() < 3 || surface == nullptr) return;
    for (int id : curveIds) {
        IntersectionCurve* curve = curves->Lookup(id);
        if (curve == nullptr || curve->kind != 1) continue;
        const int s = curve->faceA == face ? 0 : 1;
        const int o = 1 - s;
        const int alongEdge = FirstEdgeOf(curve->endFlags[0][s] & curve->endFlags[1][s]);
        int vertex[2];
        int flags[2];
        double t[2][3] = {{0, 0, 0}, {0, 0, 0}};
        for (int h = 0; h < 2; ++h) {
            vertex[h] = curve->endVertices[h];
            // An end at a corner of the other face may have been merged with another vertex, so
            // its mapped id is the one compared with the edge's vertices below.
            if (CornerOfFlags(curve->endFlags[h][o]) >= 0)
                if (const int* mapped = vertexMap.Lookup(vertex[h])) vertex[h] = *mapped;
            flags[h] = curve->endFlags[h][s];
            for (int k = 0; k < 3; ++k)
                if (flags[h] & (0x11 << k)) {
                    KTools::Vec3D foot;
                    t[h][k] = 0.5;
                    surface->EdgeCurve(k).ClosestPoint(curve->endPoints[h], t[h][k], foot);
                }
        }
        // Applies the exclusions when both ends are near the same edge. An excluded end loses its
        // near bits, and so does the other end if it is on a different edge, since the curve then
        // no longer runs along this one. Local copies are changed; the curve's flags stay as they
        // are.
        if (flags[0] & flags[1] & 0x70) {
            const int u = FirstNearEdge(flags[0] & flags[1] & 0x70);
            const int K = triangle[u];
            const int L = triangle[(u + 1) % 3];
            if (IsVertexExcluded(vertex[0], K, L)) {
                flags[0] &= ~0x70;
                if (IsOnAnyEdge(flags[1]) && FirstOnEdgeOf(flags[1]) != u) flags[1] &= ~0x70;
            }
            if (IsVertexExcluded(vertex[1], K, L)) {
                flags[1] &= ~0x70;
                if (IsOnAnyEdge(flags[0]) && FirstOnEdgeOf(flags[0]) != u) flags[0] &= ~0x70;
            }
        }
        for (int h = 0; h < 2; ++h) {
            const bool hasOn = IsOnAnyEdge(flags[h]);
            for (int k = 0; k < 3; ++k) {
                // On bits take precedence: near bits count only for an end that is on no edge. An
                // end with 0x31 is thus filed under edge 0 and not also under edge 1.
                if (!(flags[h] & (hasOn ? (1 << k) : (0x10 << k)))) continue;
                const int R = triangle[k];
                const int V = triangle[(k + 1) % 3];
                // The edge's own vertices do not split it, and excluded vertices must not.
                if (vertex[h] == R || vertex[h] == V || IsVertexExcluded(vertex[h], R, V)) continue;
                PointInfo info;
                info.sameDir = R < V;
                info.flags = flags[h];
                info.otherFlags = curve->endFlags[h][o];
                info.face = face;
                info.otherFace = s == 0 ? curve->faceB : curve->faceA;
                info.curve = id;
                info.edgeIndex = k;
                info.end = h;
                info.vertex = vertex[h];
                // With triangle vertices 9 and 4 and t = 0.3, the edge is run from 4 to 9 and the
                // stored parameter is 0.7.
                info.param = R < V ? t[h][k] : 1.0 - t[h][k];
                info.uv = s == 0 ? curve->endUvA[h] : curve->endUvB[h];
                info.point = curve->endPoints[h];
                // Names the vertex at the curve's other end when the curve runs along this very
                // edge; -1 means that it just meets the edge here.
                info.alongVertex = k == alongEdge ? vertex[1 - h] : -1;
                if (info.param > 1.0000000001 || info.param < -1e-10) continue;
                // Clamping the tiny overshoot admitted above gives exactly 0 or 1, and
                // ClusterEdgePoints tests for these exact values.
                info.param = std::clamp(info.param, 0.0, 1.0);
                const EdgeKey key(R, V);
                List<PointInfo>* list = edgePoints.Lookup(key);
                if (list == nullptr) {
                    edgePoints.Insert(key, List<PointInfo>());
                    list = edgePoints.Lookup(key);
                    // The first face to report the edge supplies its geometry, turned so that it
                    // too runs from the lower to the higher id.
                    KTools::CubicBezCurve bez = surface->EdgeCurve(k);
                    if (V < R) bez.Reverse();
                    edgeBezier.Insert(key, bez);
                }
                list->Append(info);
            }
        }
    }
}

// Reduces the points collected on one edge to a list of distinct vertices, sorted from the low to
// the high end. Points are grouped by what they meet on the other model: a corner, an edge or the
// inside of a face. A point is marked invalid once it has been used, so it enters one group at
// most.
void IntsctEdgeTopo::ClusterEdgePoints(EdgeKey edge, List<PointInfo>& pts)
{
    const int* mLow = vertexMap.Lookup(edge.low);
    const int* mHigh = vertexMap.Lookup(edge.high);
    // Holds the ids the edge's ends were merged into, with -1 for none. A vertex equal to an end
    // or its mapped id does not split the edge.
    const int mapped[2] = {mLow != nullptr ? *mLow : -1, mHigh != nullptr ? *mHigh : -1};
    auto isEnd = [&](int v) { return v == edge.low || v == edge.high || v == mapped[0] || v == mapped[1]; };
    auto mergeAlong = [](CommonInfo& m, int along) {
        if (along < 0) return;
        if (m.alongVertex0 < 0)
            m.alongVertex0 = along;
        else if (along != m.alongVertex0)
            m.alongVertex1 = along;
    };
    List<CommonInfo> common;
    for (int i = 0; i < pts.Count(); ++i) {
        if (!pts[i].valid) continue;
        PointInfo& R = pts[i];
        const int corner = CornerOfFlags(R.otherFlags);
        // The end sits at vertex X of the other model. The faces around X can each report it, so
        // points on those faces within X's tolerance are gathered into one entry.
        if (corner >= 0) {
            const List<int> ot = otherModel->GetFaceVertices(R.otherFace);
            if (ot.Count() < 3) {
                R.valid = false;
                continue;
            }
            const int X = ot[corner];
            if (isEnd(X)) {
                touchedFaces.Insert(R.face, 0);
                R.valid = false;
                continue;
            }
            // X has been merged into another vertex. If that vertex is already on the list, this
            // point adds nothing; the face is still marked for a new boundary.
            if (const int* mappedX = vertexMap.Lookup(X)) {
                touchedFaces.Insert(R.face, 0);
                bool present = false;
                for (const CommonInfo& m : common)
                    if (m.vertex == *mappedX) present = true;
                if (present) {
                    R.valid = false;
                    continue;
                }
            }
            const PointRegistry::Point rx = points->GetPoint(X);
            CommonInfo m;
            m.param = R.param;
            m.vertex = rx.id >= 0 ? rx.id : X;
            m.point = rx.position;
            m.alongVertex0 = R.alongVertex;
            m.points.Append(R);
            R.valid = false;
            const List<int> around = otherModel->GetVertexFaces(X);
            for (int j = i + 1; j < pts.Count(); ++j) {
                PointInfo& P = pts[j];
                if (!P.valid || (P.point - m.point).Length() > rx.tolerance) continue;
                bool aroundX = false;
                for (int f : around)
                    if (std::abs(f) == P.otherFace) aroundX = true;
                if (!aroundX) continue;
                m.points.Append(P);
                mergeAlong(m, P.alongVertex);
                P.valid = false;
            }
            // The end is on an edge of the other face. The faces around that edge can report the
            // same crossing, so points with the same vertex on any of them are joined.
            common.Append(m);
        } else if (IsOnAnyEdge(R.otherFlags)) {
            R.valid = false;
            List<PointInfo> group{R};
            const List<int> ot = otherModel->GetFaceVertices(R.otherFace);
            for (int k = 0; k < 3 && ot.Count() >= 3; ++k) {
                if (!IsOnEdge(R.otherFlags, k)) continue;
                const List<int> around = otherModel->GetEdgeFaces(ot[k], ot[(k + 1) % 3]);
                for (int j = i + 1; j < pts.Count(); ++j) {
                    PointInfo& P = pts[j];
                    if (!P.valid || P.vertex != R.vertex) continue;
                    bool aroundEdge = false;
                    for (int f : around)
                        if (std::abs(f) == P.otherFace) aroundEdge = true;
                    if (!aroundEdge) continue;
                    group.Append(P);
                    P.valid = false;
                }
            }
            AddCommonPoint(edge, mapped, group, common);
        } else {
            R.valid = false;
            List<PointInfo> group{R};
            for (int j = i + 1; j < pts.Count(); ++j) {
                PointInfo& P = pts[j];
                // Inside the other face, points match by distance and not by id: the same face and
                // at most pointTol apart.
                if (!P.valid || P.otherFace != R.otherFace || (P.point - R.point).Length() > pointTol) continue;
                group.Append(P);
                P.valid = false;
            }
            AddCommonPoint(edge, mapped, group, common);
        }
    }
    // Sorting comes before merging, because the merge below compares neighbours only.
    for (int i = 0; i < common.Count(); ++i)
        for (int j = i + 1; j < common.Count(); ++j)
            if (common[j].param < common[i].param) std::swap(common[i], common[j]);
    for (int i = 0; i + 1 < common.Count();) {
        if (common[i].vertex != common[i + 1].vertex) {
            ++i;
            continue;
        }
        // The index stays put after a merge, so a longer run folds into its first entry. Each step
        // averages with the running value: 0.4, 0.42 and 0.5 give 0.41 and then 0.455.
        common[i].param = 0.5 * (common[i].param + common[i + 1].param);
        common[i].point = (common[i].point + common[i + 1].point) * 0.5;
        common[i].points.AppendList(common[i + 1].points);
        common.Remove(i + 1);
    }
    auto touchEdgeFaces = [&]() {
        for (int f : model->GetEdgeFaces(edge.low, edge.high)) touchedFaces.Insert(std::abs(f), 0);
    };
    // A point exactly at the low end under another id is the same place as the edge's vertex. The
    // two ids are mapped, lower to higher, and the point leaves the list, as it would otherwise
    // cut off a piece of no length. Low 3 and point 17 give the entry 3 to 17. The high end is
    // treated likewise at parameter 1.
    if (common.Count() > 0 && common[0].param == 0.0 && common[0].vertex != edge.low) {
        const int v = common[0].vertex;
        vertexMap.Insert(std::min(edge.low, v), std::max(edge.low, v));
        common.Remove(0);
        touchEdgeFaces();
        // With its last point gone the edge is not split, so it gets no entry in the table; its
        // faces have been marked already.
        if (common.Count() == 0) return;
    }
    if (common.Count() > 0 && common[-1].param == 1.0 && common[-1].vertex != edge.high) {
        const int v = common[-1].vertex;
        vertexMap.Insert(std::min(edge.high, v), std::max(edge.high, v));
        common.Remove(common.Count() - 1);
        touchEdgeFaces();
    }
    edgeCommon.Insert(edge, common);
}

// Turns one group into a list entry at the mean parameter and writes the shared position back to
// the curves, so that their ends coincide on both faces. The group's first point supplies the
// vertex id. A group at the edge's own end, or at the id it was merged into, is dropped without
// touching the curves.
void IntsctEdgeTopo::AddCommonPoint(EdgeKey edge, const int mappedEnds[2], List<PointInfo>& group,
                                    List<CommonInfo>& common)
{
    if (group.Count() == 0) return;
    double avg = 0.0;
    for (const PointInfo& p : group) avg += p.param;
    avg /= group.Count();
    const int b = group[0].vertex;
    const PointRegistry::Point rb = points->GetPoint(b);
    // The edge's own vertices need no merged point.
    if (b == edge.low || b == edge.high || b == mappedEnds[0] || b == mappedEnds[1]) return;
    CommonInfo m;
    m.param = avg;
    m.vertex = b;
    m.point = rb.position;
    m.alongVertex0 = group[0].alongVertex;
    for (const PointInfo& p : group) {
        IntersectionCurve* curve = curves->Lookup(p.curve);
        if (curve != nullptr) {
            // The mean runs from low to high id and is turned back to the face's own edge
            // direction before the uv is formed. A mean of 0.7 on edge 1 of a face that runs it
            // backwards gives e = 0.3 and uv (0.3, 0).
            const double e = p.sameDir ? avg : 1.0 - avg;
            KTools::Vec3D uv;
            if (p.edgeIndex == 0)
                uv = KTools::Vec3D(0, 1 - e, 0);
            else if (p.edgeIndex == 1)
                uv = KTools::Vec3D(e, 0, 0);
            else
                uv = KTools::Vec3D(1 - e, e, 0);
            (p.face == curve->faceA ? curve->endUvA : curve->endUvB)[p.end] = uv;
            curve->endPoints[p.end] = rb.position;
            if (curve->endVertices[p.end] < 0) curve->endVertices[p.end] = b;
        }
        m.points.Append(p);
        // Curves along the edge name their far vertices; the first id goes to alongVertex0 and a
        // different one to alongVertex1.
        if (p.alongVertex >= 0) {
            if (m.alongVertex0 < 0)
                m.alongVertex0 = p.alongVertex;
            else if (p.alongVertex != m.alongVertex0)
                m.alongVertex1 = p.alongVertex;
        }
    }
    common.Append(m);
}

// Builds the sides of a face's outer boundary in triangle order and enters their vertices with uv
// and position in the vertex table. An edge without common points gives one side made from the
// whole edge; otherwise there is a side between successive points. It relies on BuildEdgePoints
// having filled the edge table and the vertex map.
void IntsctEdgeTopo::SplitFaceBoundary(int face, const KTools::CubicBezSurf& surface, SolidModel* faceModel,
                                       VertexTable& vertexTable, List<TrimEdge>& sides, int cornerIds[3])
{
    static const KTools::Vec3D kCornerUv[3] = {KTools::Vec3D(0, 1, 0), KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0)};
    // Indices of the control points at corners 0, 1 and 2, in the same order as the corner uv
    // values.
    static constexpr int kCornerCtrl[3] = {0, 6, 9};
    const List<int> triangle = faceModel->GetFaceVertices(face);
    if (triangle.Count() < 3) return;
    int vertex[3];
    for (int c = 0; c < 3; ++c) {
        const int* mapped = vertexMap.Lookup(triangle[c]);
        vertex[c] = mapped != nullptr ? *mapped : triangle[c];
    }
    auto enter = [&](int v, const KTools::Vec3D& uv, const KTools::Vec3D& p) {
        vertexTable.Insert(v, KTools::Pair<KTools::Vec3D, KTools::Vec3D>{uv, p});
    };
    auto uvOf = [&](const KTools::Vec3D& p) {
        KTools::Vec2D uv;
        KTools::Vec3D foot;
        surface.ClosestPoint(p, uv, foot, true);
        return KTools::Vec3D(uv.x, uv.y, 0.0);
    };
    for (int c = 0; c < 3; ++c) {
        const int d = (c + 1) % 3;
        const KTools::Vec3D pc = surface.ControlPoint(kCornerCtrl[c]);
        const KTools::Vec3D pd = surface.ControlPoint(kCornerCtrl[d]);
        enter(vertex[c], kCornerUv[c], pc);
        cornerIds[c] = vertex[c];
        // The key is made from the original vertex ids, since the edge table is filed under those,
        // whereas the sides carry the mapped ids.
        const EdgeKey key(triangle[c], triangle[d]);
        const List<CommonInfo>* common = edgeCommon.Lookup(key);
        if (common == nullptr || common->Count() == 0) {
            TrimEdge side;
            side.startVertex = vertex[c];
            side.endVertex = vertex[d];
            side.uvCurve = KTools::BSpline3D(List<KTools::Vec3D>{kCornerUv[c], kCornerUv[d]}, false);
            side.uvStart = kCornerUv[c];
            side.uvEnd = kCornerUv[d];
            side.geomKind = TrimEdge::kBezier;
            side.bezier = surface.EdgeCurve(c);
            sides.Append(side);
            continue;
        }
        CommonInfo S;
        S.vertex = vertex[c];
        S.point = pc;
        CommonInfo E;
        E.vertex = vertex[d];
        E.point = pd;
        const int n = common->Count();
        // The common points are stored from low to high id and are read backwards when the
        // triangle runs the edge the other way.
        List<const CommonInfo*> order;
        if (triangle[c] < triangle[d])
            for (int i = 0; i < n; ++i) order.Append(&(*common)[i]);
        else
            for (int i = n - 1; i >= 0; --i) order.Append(&(*common)[i]);
        // A point merged into the vertex before it (a flaw vertex on the edge, or on the corner)
        // makes no side: a side from a vertex to itself has no length to carry a curve.
        const CommonInfo* prev = &S;
        for (int i = 0; i < n; ++i) {
            if (order[i]->vertex != prev->vertex)
                sides.Append(MakeBoundarySide(*prev, *order[i], face, surface, faceModel, key.low, key.high));
            // The vertex is entered even if no side was made for it. Its uv is projected on this
            // face, because the stored point may come from a curve on a neighbour.
            enter(order[i]->vertex, uvOf(order[i]->point), order[i]->point);
            prev = order[i];
        }
        if (E.vertex != prev->vertex) sides.Append(MakeBoundarySide(*prev, E, face, surface, faceModel, key.low, key.high));
    }
}

// Makes the side from P to Q. If an intersection curve joins the two points on this face, its
// piece is used, so that the boundary matches the cut exactly. Otherwise a cubic is laid over the
// straight uv line between them, or a spline if that cubic crosses a curve leaving P or Q.
TrimEdge IntsctEdgeTopo::MakeBoundarySide(const CommonInfo& P, const CommonInfo& Q, int face,
                                          const KTools::CubicBezSurf& surface, SolidModel* faceModel, int low, int high)
{
    // A curve joining the two points: the side is that curve's piece, oriented from P to Q.
    for (int pass = 0; pass < 2; ++pass) {
        const CommonInfo& at = pass == 0 ? P : Q;
        const CommonInfo& to = pass == 0 ? Q : P;
        for (const PointInfo& pi : at.points) {
            if (pi.face != face && pi.otherFace != face) continue;
            const IntersectionCurve* c = curves->Lookup(pi.curve);
            if (c == nullptr || c->endVertices[1 - pi.end] != to.vertex) continue;
            const bool onA = c->faceA == face;
            TrimEdge side;
            side.startVertex = P.vertex;
            side.endVertex = Q.vertex;
            side.uvCurve = onA ? c->uvA : c->uvB;
            const KTools::Vec3D* ends = onA ? c->endUvA : c->endUvB;
            side.uvStart = ends[0];
            side.uvEnd = ends[1];
            side.geomKind = TrimEdge::kSpline;
            side.spline = c->xyz;
            // The curve runs from P to Q when P holds its start.
            const bool fromP = (pass == 0) == (pi.end == 0);
            // A curve found from Q with pi.end 1 finishes at Q and so already runs from P to Q.
            // With pi.end 0 it starts there, and the uv curve, the spline and the uv ends are
            // turned together to stay in step.
            if (!fromP) {
                side.uvCurve.Reverse();
                side.spline.Reverse();
                std::swap(side.uvStart, side.uvEnd);
            }
            return side;
        }
    }
    auto uvOf = [&](const KTools::Vec3D& p) {
        KTools::Vec2D uv;
        KTools::Vec3D foot;
        surface.ClosestPoint(p, uv, foot, true);
        return uv;
    };
    const KTools::Vec2D uvP = uvOf(P.point);
    const KTools::Vec2D uvQ = uvOf(Q.point);
    // Two vertices at one place on the face (a flaw vertex exactly on a model face that the
    // vertex reconstruction did not join to the point the intersection made there): no curve
    // runs between them, and the face's boundary cannot close round both.
    if (uvP.x == uvQ.x && uvP.y == uvQ.y) {
        TrimmedFace::WatertightMeshError error;
        error.faceId = face;
        throw error;
    }
    TrimEdge side;
    side.startVertex = P.vertex;
    side.endVertex = Q.vertex;
    side.uvStart = KTools::Vec3D(uvP.x, uvP.y, 0);
    side.uvEnd = KTools::Vec3D(uvQ.x, uvQ.y, 0);
    side.uvCurve = KTools::BSpline3D(List<KTools::Vec3D>{side.uvStart, side.uvEnd}, false);
    // Looks for the first other face around the edge, which supplies inner points where the uv
    // line leaves this face's triangle.
    const KTools::CubicBezSurf* beyond = nullptr;
    for (int f : model->GetEdgeFaces(low, high))
        if (std::abs(f) != face) {
            beyond = FaceSurface(std::abs(f));
            break;
        }
    auto innerPoint = [&](const KTools::Vec2D& q) {
        // Outside the triangle u >= 0, v >= 0, u + v <= 1 the patch would be extrapolated, so the
        // point is projected on the neighbouring face instead. Without a neighbour the
        // extrapolated point is used.
        if (q.x < -1e-12 || q.y < -1e-12 || 1.0 - q.x - q.y < -1e-12) {
            if (beyond != nullptr) {
                KTools::Vec2D uv;
                KTools::Vec3D foot;
                beyond->ClosestPoint(surface.Evaluate(q.x, q.y), uv, foot, true);
                return foot;
            }
        }
        return surface.Evaluate(q.x, q.y);
    };
    const KTools::Vec2D d = uvQ - uvP;
    KTools::Vec3D pts[4] = {P.point, innerPoint(uvP + d * 0.333333333), innerPoint(uvP + d * 0.666666667), Q.point};
    side.geomKind = TrimEdge::kBezier;
    side.bezier = KTools::CubicBezCurve(pts, 1);
    // The plain cubic may cut a curve that starts at either end close to the border. The side is
    // then led along the border itself, while its uv curve stays the straight line set above.
    if (SideCrossesCurves(P, surface, uvP, side, face) || SideCrossesCurves(Q, surface, uvQ, side, face)) {
        // Moves a uv point to a border of the parameter triangle. (0.6, 0.1) has v below 0.5 - 0.3
        // = 0.2 and drops to (0.6, 0); (0.5, 0.4) is shifted by half the remainder 0.1 in both
        // directions to (0.55, 0.45) on u + v = 1.
        auto toBorder = [](KTools::Vec2D q) {
            if (q.x > q.y) {
                if (q.y < 0.5 - q.x / 2)
                    q.y = 0.0;
                else {
                    const double g = (1.0 - q.x - q.y) / 2;
                    q.x += g;
                    q.y += g;
                }
            } else {
                if (q.x < 0.5 - q.y / 2)
                    q.x = 0.0;
                else {
                    const double g = (1.0 - q.x - q.y) / 2;
                    q.x += g;
                    q.y += g;
                }
            }
            return q;
        };
        const KTools::Vec2D a = toBorder(uvP);
        const KTools::Vec2D b = toBorder(uvQ);
        const KTools::Vec2D e = b - a;
        const KTools::Vec3D i1 = surface.Evaluate(a.x + e.x / 3, a.y + e.y / 3);
        const KTools::Vec3D i2 = surface.Evaluate(a.x + 2 * e.x / 3, a.y + 2 * e.y / 3);
        side.geomKind = TrimEdge::kSpline;
        side.spline = KTools::BSpline3D(List<KTools::Vec3D>{P.point, i1, i2, Q.point}, false);
    }
    (void)faceModel;
    return side;
}

// Checks whether a side would cut through a curve that ends at M near the border of this face
// without being on it. Side and curve are compared as polylines of six pieces, looking along the
// surface normal at M.
bool IntsctEdgeTopo::SideCrossesCurves(const CommonInfo& M, const KTools::CubicBezSurf& surface, KTools::Vec2D uvM,
                                       const TrimEdge& side, int face)
{
    for (const PointInfo& pi : M.points) {
        if (pi.face != face || !(pi.flags & 0x70) || IsOnAnyEdge(pi.flags)) continue;
        const IntersectionCurve* c = curves->Lookup(pi.curve);
        if (c == nullptr) continue;
        const KTools::Vec3D n = surface.Normal(uvM.x, uvM.y).Normalized();
        KTools::Vec3D sp[7];
        KTools::Vec3D cp[7];
        for (int i = 0; i <= 6; ++i) {
            sp[i] = side.GeometryAt(i / 6.0);
            cp[i] = c->xyz.Evaluate(i / 6.0);
        }
        // Pieces 1 to 4 are compared and the first and last are skipped, because the side and the
        // curve meet at M and that contact is not a crossing.
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (SegmentsCross(sp[i], sp[i + 1], cp[j], cp[j + 1], n)) return true;
    }
    return false;
}

// Tells whether two segments cross as seen along n. It finds the closest points of the two
// carrying lines, requires both to lie strictly inside their segments, and accepts them if they
// nearly touch or if the gap between them points along n.
bool IntsctEdgeTopo::SegmentsCross(KTools::Vec3D p1, KTools::Vec3D p2, KTools::Vec3D q1, KTools::Vec3D q2,
                                   KTools::Vec3D n)
{
    const KTools::Vec3D d1 = p1 - p2;
    const KTools::Vec3D d2 = q1 - q2;
    const KTools::Vec3D c = d2.Cross(d1);
    // Parallel segments are reported as not crossing. This also keeps the denominator below from
    // being zero, as it equals the squared length of this cross product.
    if (c.Length() == 0.0) return false;
    // Closest points of p2 + s d1 and q2 + t d2.
    const KTools::Vec3D r = p2 - q2;
    const double a = d1.Dot(d1);
    const double b = d1.Dot(d2);
    const double e = d2.Dot(d2);
    const double f = d1.Dot(r);
    const double g = d2.Dot(r);
    const double den = a * e - b * b;
    double s = (b * g - e * f) / den;
    double t = (a * g - b * f) / den;
    auto inside = [](double x) { return x > 1e-12 && x < 0.999999999999; };
    if (!inside(s) || !inside(t)) return false;
    if (s > 0.5 && !inside(1.0 - s)) return false;
    if (t > 0.5 && !inside(1.0 - t)) return false;
    const KTools::Vec3D X = p2 + d1 * s;
    const KTools::Vec3D Y = q2 + d2 * t;
    const KTools::Vec3D gap = X - Y;
    if (gap.Length() < 10 * 1e-12 * d1.Length()) return true;
    const double len = gap.Length() * n.Length();
    // The cosine of the angle between gap and normal must exceed 0.7, about 45 degrees. A gap
    // mainly along the normal means that one segment passes over the other; a sideways gap means
    // they just miss.
    return len > 0.0 && std::fabs(gap.Dot(n)) / len > 0.7;
}

// Lists the vertices along edge a-b from a to b. The stored order is low to high and is read
// backwards when a is the higher id. The ends are returned as passed in, without going through the
// vertex map; an edge with no entry yields just a and b.
List<int> IntsctEdgeTopo::EdgeVertexChain(int a, int b) const
{
    List<int> chain{a};
    if (const List<CommonInfo>* common = edgeCommon.Lookup(EdgeKey(a, b))) {
        const int n = common->Count();
        for (int i = 0; i < n; ++i) chain.Append((*common)[a < b ? i : n - 1 - i].vertex);
    }
    chain.Append(b);
    return chain;
}

// Splits a front segment at the points found on edge a-b. The chain holds the n + 2 vertices and
// pieces the n + 1 parts between them, so piece i joins chain[i] and chain[i + 1]. An edge without
// an entry leaves the chain empty and pieces as it was; a null segment asks for the chain alone.
void IntsctEdgeTopo::SplitFrontSegment(int a, int b, List<int>& chain, const FrontGeomSegment* segment,
                                       List<FrontGeomSegment>& pieces, bool mapEnds) const
{
    chain.Clear();
    const List<CommonInfo>* common = edgeCommon.Lookup(EdgeKey(a, b));
    if (common == nullptr) return;
    auto mapped = [&](int v) {
        const int* m = mapEnds ? vertexMap.Lookup(v) : nullptr;
        return m != nullptr ? *m : v;
    };
    const int n = common->Count();
    List<double> params;
    chain.Append(mapped(a));
    for (int i = 0; i < n; ++i) {
        const CommonInfo& m = (*common)[a < b ? i : n - 1 - i];
        chain.Append(m.vertex);
        // Parameters are stored from low to high id and are mirrored when running from the higher
        // one, which keeps them rising from a to b.
        params.Append(a < b ? m.param : 1.0 - m.param);
    }
    chain.Append(mapped(b));
    if (segment == nullptr) return;
    pieces.Clear();
    const KTools::CubicBezCurve front = segment->frontCurve();
    const KTools::CubicBezCurve dir = segment->dirCurve();
    for (int i = 0; i <= n; ++i) {
        const double t0 = i == 0 ? 0.0 : params[i - 1];
        const double t1 = i == n ? 1.0 : params[i];
        // Four evenly spaced parameters define a piece. A split at 0.4 gives a second piece
        // sampled at 0.4, 0.6, 0.8 and 1; neighbouring pieces use the same split parameter, so
        // they meet in point, direction and draft.
        const double at[4] = {t0, (2 * t0 + t1) / 3, (t0 + 2 * t1) / 3, t1};
        KTools::Vec3D pts[4];
        KTools::Vec3D dirs[4];
        double drafts[4];
        for (int k = 0; k < 4; ++k) {
            pts[k] = front.Evaluate(at[k]);
            dirs[k] = dir.Evaluate(at[k]);
            drafts[k] = segment->DraftAt(at[k]);
        }
        pieces.Append(FrontGeomSegment(pts, dirs, drafts, true));
    }
}

}  // namespace Msh3D
