// Tracing one template surface edge over the solid model: from the current path point (inside a
// face, on a model edge, at a model vertex or off the model) to the next vertex it passes or
// edge it crosses, until the target is reached. Each step names the tracer that goes on; a loop
// runs them in turn, so a long edge over many small faces does not deepen the call stack.
#include <cmath>
#include <limits>

#include "msh3d/intersect/template_insert.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// For these codes StepFromEdge passes over a face unless its normal points against edgeVector; for
// other codes that check is left out.
bool FacesByNormal(int surfCode) { return surfCode == 3 || surfCode == 4; }

// A vector of zero length comes back as zero instead of being divided by its length. Its dot
// product with a direction is 0, so a degenerate surface normal passes the steepness tests in the
// steps below.
Vec3D UnitOrZero(const Vec3D& v)
{
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : Vec3D();
}

bool Contains(const List<int>& list, int value)
{
    for (const int x : list)
        if (x == value) return true;
    return false;
}

// The remaining segment from L to the target: parameters and foot points along it.
struct Segment {
    Vec3D from;
    Vec3D span;
    double spanSquared = 0.0;

    Segment(const Vec3D& l, const Vec3D& target) : from(l), span(target - l), spanSquared(span.Dot(span)) {}
    // NaN for a segment of zero length, so that no range test passes.
    double Param(const Vec3D& a) const
    {
        if (!(spanSquared > 0.0)) return std::numeric_limits<double>::quiet_NaN();
        // The value is not clamped: below 0 lies behind the current point, above 1 beyond the
        // target. From (0,0,0) to (10,0,0), the point (4,3,0) gives 40 / 100 = 0.4 and Foot(0.4)
        // is (4,0,0). StepFromEdge relies on negative values to tell a squeeze point from a
        // crossing.
        return (a - from).Dot(span) / spanSquared;
    }
    Vec3D Foot(double s) const { return from + span * s; }
    Vec3D Direction() const { return UnitOrZero(span); }
};

// Whether the edge of the face between two consecutive loop vertices is `edge`.
bool LoopHasEdge(const SolidModel& solid, const List<int>& loop, int edge)
{
    const int n = loop.Count();
    // The modulo closes the loop: with four vertices, i = 3 tests the edge from loop[3] back to
    // loop[0].
    for (int i = 0; i < n; ++i)
        if (solid.FindEdge(loop[i], loop[(i + 1) % n]) == edge) return true;
    return false;
}

// Whether a face holds the target: its vertex (AtVertex) or one of its edges (OnEdge).
bool FaceHoldsTarget(const SolidModel& solid, int face, const TemplateInsert::PointInfo& target)
{
    if (target.kind == TemplateInsert::AtVertex) return Contains(solid.GetFaceVertices(face), target.entity);
    if (target.kind == TemplateInsert::OnEdge) return LoopHasEdge(solid, solid.GetFaceVertices(face), target.entity);
    // Targets inside a face or off the model end up here; the steps test those kinds themselves.
    return false;
}

// |a x b| / (a . b) <= 0.2: b lies ahead of the current point within the trace's direction.
bool WithinTraceCone(const Vec3D& a, const Vec3D& b)
{
    // The ratio is the tangent of the angle between a and b, so the limit is about 11 degrees. For
    // a = (10,0,0), b = (10,1,0) gives 10 / 100 = 0.1 and passes, while b = (10,3,0) gives 0.3 and
    // fails. The dot product is tested first because the ratio would also be small for a vector
    // pointing straight backwards, or undefined for a zero one.
    const double dot = a.Dot(b);
    if (!(dot > 0.0)) return false;
    return a.Cross(b).Length() / dot <= 0.2;
}

// Steps of one trace before it is given up: far more than any path over a real model has, and
// a guard against two faces handing a squeezed corner back and forth without end.
constexpr long kTraceStepLimit = 1000000;

}  // namespace

// Runs the steps until one reports done or failure. `from` is the face the trace has just come
// through; the next step leaves it out of its search so that the path goes forward, and -1
// excludes no face. The steps hand on only FromEdge or FromVertex, so faceTree is needed only when
// the trace starts off the model.
bool TemplateInsert::RunTrace(int op, int from, PointInfo& target, const Template3D& templ, int surfCode,
                              bool edgeFlag, double edgeLength, const Vec3D& edgeVector,
                              const KTools::RangeSearchTree* faceTree, Path& path)
{
    bool result = false;
    for (long step = 0; step < kTraceStepLimit; ++step) {
        TraceStep next;
        switch (op) {
        case FromFace: next = StepFromFace(target, edgeFlag, edgeLength, path); break;
        case FromEdge: next = StepFromEdge(from, target, surfCode, edgeFlag, edgeLength, edgeVector, path); break;
        case FromVertex: next = StepFromVertex(from, target, edgeFlag, edgeLength, path); break;
        case FromOffModel:
            next = faceTree != nullptr ? StepFromOffModel(target, templ, edgeFlag, edgeLength, *faceTree, path)
                                       : TraceStep{};
            break;
        default: return result;
        }
        // The first step alone settles the result. A trace that advances once and fails later
        // still returns true, with the points gathered so far left in path, so true does not mean
        // that the target was reached.
        if (step == 0) result = next.op != TraceFail;
        if (next.op == TraceFail || next.op == TraceDone) return result;
        op = next.op;
        from = next.from;
    }
    return result;
}

bool TemplateInsert::TraceFromFace(PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag,
                                   double edgeLength, const Vec3D& edgeVector, Path& path)
{
    return RunTrace(FromFace, -1, target, templ, surfCode, edgeFlag, edgeLength, edgeVector, nullptr, path);
}

bool TemplateInsert::TraceFromEdge(int from, PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag,
                                   double edgeLength, const Vec3D& edgeVector, Path& path)
{
    return RunTrace(FromEdge, from, target, templ, surfCode, edgeFlag, edgeLength, edgeVector, nullptr, path);
}

bool TemplateInsert::TraceFromVertex(int from, PointInfo& target, const Template3D& templ, int surfCode,
                                     bool edgeFlag, double edgeLength, const Vec3D& edgeVector, Path& path)
{
    return RunTrace(FromVertex, from, target, templ, surfCode, edgeFlag, edgeLength, edgeVector, nullptr, path);
}

bool TemplateInsert::TraceFromOffModel(int, PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag,
                                       double edgeLength, const Vec3D& edgeVector,
                                       const KTools::RangeSearchTree& faceTree, Path& path)
{
    return RunTrace(FromOffModel, -1, target, templ, surfCode, edgeFlag, edgeLength, edgeVector, &faceTree, path);
}

// --- From inside a face -------------------------------------------------------------------------

TemplateInsert::TraceStep TemplateInsert::StepFromFace(PointInfo& target, bool edgeFlag, double edgeLength,
                                                       Path& path)
{
    // The order of the tests matters: the target on this face, then a vertex on the segment, then
    // a boundary edge. A segment through a corner is thus recorded as the vertex and not as a
    // crossing of one of the two edges that meet there.
    const int c = path[-1].entity;
    TrimmedFace* g = solid->FindFaceGeometry(c);
    const List<int> w = FaceLoop(c);
    const int n = w.Count();

    // The target on this face.
    if (target.kind == AtVertex && Contains(w, target.entity)) {
        path.Append(target);
        return {TraceDone, -1};
    }
    if (target.kind == OnEdge && LoopHasEdge(*solid, w, target.entity)) {
        path.Append(target);
        return {TraceDone, -1};
    }
    // On a face with holes the straight segment may leave the face before it reaches the target,
    // so that case waits until the vertex and edge searches below have found nothing.
    if (target.kind == OnFace && !target.onHoledFace && target.entity == c) {
        path.Append(target);
        return {TraceDone, -1};
    }

    const Vec3D l = path[-1].pos;
    const Segment seg(l, target.pos);

    // A model vertex on the segment.
    for (const int u : w) {
        const Vec3D a = VertexPos(u);
        const double tau = VertexTol(u);
        const double s = seg.Param(a);
        // Written as a negated range test so that the NaN of a zero-length segment is rejected
        // too.
        if (!(s >= 0.0 && s <= 1.0)) continue;
        const Vec3D f = seg.Foot(s);
        const PointRegistry::Point r = registry->Find(f);
        if (r.id < 0) continue;
        if (r.tolerance > (f - target.pos).Length()) continue;  // it would swallow the target
        // The foot point has to lead to a registered point, and that point has to lie within this
        // vertex's own tolerance. The first vertex in loop order that meets both is taken, not the
        // nearest one.
        if (tau >= (a - r.position).Length()) {
            AddVertexCrossing(r, f, target, edgeFlag, edgeLength, path);
            return {FromVertex, c};
        }
    }

    // The face boundary edge that the segment crosses.
    int chosen = -1;
    Vec3D chosenX;
    double chosenD = 0.0;
    if (g != nullptr) {
        for (int i = 0; i < n; ++i) {
            // A near miss counts as a crossing if its gap is within the smaller tolerance of the
            // edge's two ends. With tolerances 0.02 and 0.01, a gap of 0.008 is accepted and one
            // of 0.015 is not. A gap still at -1 is rejected.
            const double m = std::min(VertexTol(w[i]), VertexTol(w[(i + 1) % n]));
            Vec3D x;
            Vec2D uv;
            double gap = -1.0;
            const bool crosses = g->IntersectEdgeSegment(i, l, target.pos, x, uv, gap);
            if (!crosses && !(gap >= 0.0 && gap <= m)) continue;
            Vec2D foot;
            Vec3D onSurface;
            // Candidates are ranked by how far the crossing lies from the surface point closest to
            // its foot on the segment, not by their distance from the current point.
            g->surface.ClosestPoint(seg.Foot(seg.Param(x)), foot, onSurface, true);
            const double d = (onSurface - x).Length();
            if (chosen < 0 || d < chosenD) {
                chosen = i;
                chosenX = x;
                chosenD = d;
            }
        }
    }
    if (chosen >= 0) {
        AddEdgeCrossing(w[chosen], w[(chosen + 1) % n], chosenX, -1, path, target);
        // The crossing may have landed on the target's own point, in which case the path is
        // complete and another step would run past it.
        if (target.id == path[-1].id) return {TraceDone, -1};
        return {FromEdge, c};
    }

    // Nothing on the boundary or around a hole stood in the way, so the target on this holed face
    // can be joined directly.
    if (target.kind == OnFace && target.onHoledFace && path[-1].entity == target.entity) {
        path.Append(target);
        return {TraceDone, -1};
    }
    return {TraceFail, -1};
}

// --- From a model edge ------------------------------------------------------------------------

TemplateInsert::TraceStep TemplateInsert::StepFromEdge(int from, PointInfo& target, int surfCode, bool edgeFlag,
                                                       double edgeLength, const Vec3D& edgeVector, Path& path)
{
    const int edgeE = path[-1].entity;
    List<int> faces;
    // Signs are dropped so that the ids compare directly with `from` and with the target's face.
    for (const int f : solid->GetEdgeFaces(edgeE)) faces.Append(std::abs(f));

    // The target next to this edge.
    if (target.kind == OnFace) {
        for (const int k : faces) {
            // Returning to the face just crossed is normally refused, but a holed face is allowed:
            // the segment may have left it through a hole's edge and the target may lie on the far
            // side.
            if (k == target.entity && (target.onHoledFace || k != from)) {
                path.Append(target);
                return {TraceDone, -1};
            }
        }
    } else if (target.kind == AtVertex || target.kind == OnEdge) {
        for (const int k : faces) {
            if (k != from && FaceHoldsTarget(*solid, k, target)) {
                // The face joining the two points is noted on the current point first; after the
                // Append, path[-1] would be the target.
                path[-1].faces.Append(k);
                path.Append(target);
                return {TraceDone, -1};
            }
        }
    }

    const Vec3D l = path[-1].pos;
    const Segment seg(l, target.pos);
    int targetEdgeA = -1, targetEdgeB = -1;
    if (target.kind == OnEdge) {
        if (const SolidModel::Edge* te = solid->edges.Lookup(std::abs(target.entity))) {
            targetEdgeA = te->first;
            targetEdgeB = te->second;
        }
    }
    int ownA = -1, ownB = -1;
    if (const SolidModel::Edge* own = solid->edges.Lookup(std::abs(edgeE))) {
        ownA = own->first;
        ownB = own->second;
    }

    // A model vertex ahead on one of the faces: the last qualifying one of the face's loop, a
    // vertex barred by the target-edge rule clearing any earlier choice.
    for (const int k : faces) {
        if (k == from) continue;
        const TrimmedFace* g = solid->FindFaceGeometry(k);
        if (g == nullptr) continue;
        Vec2D uv;
        Vec3D onSurface;
        g->surface.ClosestPoint(l, uv, onSurface, true);
        // A face whose normal is perpendicular to edgeVector is dropped as well: a dot product of
        // -0.5 keeps the face, 0 does not.
        if (FacesByNormal(surfCode) && g->surface.Normal(uv.x, uv.y).Dot(edgeVector) >= 0.0) continue;
        bool taken = false;
        PointRegistry::Point takenR;
        Vec3D takenF;
        for (const int z : FaceLoop(k)) {
            const Vec3D a = VertexPos(z);
            const double tau = VertexTol(z);
            const double s = seg.Param(a);
            if (!(s >= 0.0 && s <= 1.0)) continue;
            const Vec3D f = seg.Foot(s);
            const PointRegistry::Point r = registry->Find(f);
            if (r.id < 0) continue;
            // A registered point whose tolerance covers the current point would stop the trace
            // where it stands, and one that covers the target would take the target's place.
            if (!(r.tolerance <= (f - l).Length() && r.tolerance <= (f - target.pos).Length())) continue;
            if (!((a - r.position).Length() <= tau)) continue;
            const Vec3D b = a - l;
            if (!WithinTraceCone(f - l, b)) {
                // A vertex off to the side has its tolerance cut to half its distance from the
                // current point, so that it catches fewer segments passing by. At distance 0.1, a
                // tolerance of 0.08 becomes 0.05 and one of 0.03 stays.
                if (tau > 0.5 * b.Length()) registry->SetTolerance(z, 0.5 * b.Length(), false);
                continue;
            }
            const bool endOfTargetEdge = z == targetEdgeA || z == targetEdgeB;
            // Snapping to an end of the target's edge would replace a target inside that edge by
            // its corner. The end is refused, unless the current edge shares it, and its tolerance
            // is cut to a quarter of the gap between foot and registered point: a gap of 0.04
            // allows at most 0.01.
            if (target.kind == OnEdge && endOfTargetEdge && z != ownA && z != ownB) {
                const double q = 0.25 * (f - r.position).Length();
                if (tau > q) registry->SetTolerance(z, q, false);
                taken = false;
                continue;
            }
            taken = true;
            takenR = r;
            takenF = f;
        }
        // The first face that yields a vertex ends the search; boundary edges are looked at only
        // when no face yields one.
        if (taken) {
            path[-1].faces.Append(k);
            AddVertexCrossing(takenR, takenF, target, edgeFlag, edgeLength, path);
            return {FromVertex, k};
        }
    }

    // The boundary edge of one of the faces that the segment crosses with the smallest gap.
    int chosenFace = -1, chosenIndex = -1;
    Vec3D chosenX;
    double chosenGap = 0.0;
    for (const int k : faces) {
        if (k == from) continue;
        TrimmedFace* g = solid->FindFaceGeometry(k);
        if (g == nullptr) continue;
        Vec3D p;
        double u = 0.0, v = 0.0, dist = 0.0;
        g->surface.LocatePoint(l, p, u, v, dist, false, -1.0, -1.0);
        if (FacesByNormal(surfCode) && g->surface.Normal(u, v).Dot(edgeVector) >= 0.0) continue;
        const List<int> loop = g->vertexIds;
        const int n = loop.Count();
        for (int i = 0; i < n; ++i) {
            // The current point lies on this edge, so the segment would meet it at once and the
            // trace would not advance.
            if (solid->FindEdge(loop[i], loop[(i + 1) % n]) == edgeE) continue;
            Vec3D x;
            Vec2D uv;
            double gap = -1.0;
            const bool crosses = g->IntersectEdgeSegment(i, l, target.pos, x, uv, gap);
            // Unlike in StepFromFace, a near miss has no upper limit here: any measured gap makes
            // the edge a candidate and the smallest gap wins.
            if (!crosses && gap < 0.0) continue;
            const Vec3D normal = UnitOrZero(g->surface.Normal(uv.x, uv.y));
            // A cosine above 0.75 means that the segment runs within about 41 degrees of the
            // normal, through the face rather than along it.
            if (std::fabs(seg.Direction().Dot(normal)) > 0.75) continue;  // too steep to the face
            if (chosenFace < 0 || gap < chosenGap) {
                chosenFace = k;
                chosenIndex = i;
                chosenX = x;
                chosenGap = gap;
            }
        }
    }
    if (chosenFace < 0) {
        // With no further edge ahead, a target off the model is joined straight from here; for
        // other kinds of target the trace has lost its way.
        if (target.kind == OffModel) {
            path.Append(target);
            return {TraceDone, -1};
        }
        return {TraceFail, -1};
    }
    // chosenIndex was found in the geometry's vertexIds and is used here on FaceLoop, so both must
    // list the same vertices in the same order from the same start.
    const List<int> v = FaceLoop(chosenFace);
    const int a = v[chosenIndex], b = v[(chosenIndex + 1) % v.Count()];
    // A negative parameter puts the crossing behind the current point: on a segment of length 10,
    // a crossing 1 before the start has parameter -0.1. It goes in as a squeeze point instead of
    // an ordinary crossing.
    if (seg.Param(chosenX) < 0.0)
        AddSqueezePoint(a, b, chosenX, chosenFace, path);
    else
        AddEdgeCrossing(a, b, chosenX, chosenFace, path, target);
    if (target.id == path[-1].id) return {TraceDone, -1};
    // Handing on the face just crossed makes the next step leave through another face of the new
    // edge.
    return {FromEdge, chosenFace};
}

// --- From a model vertex ------------------------------------------------------------------------

TemplateInsert::TraceStep TemplateInsert::StepFromVertex(int from, PointInfo& target, bool edgeFlag,
                                                         double edgeLength, Path& path)
{
    const int vertexN = path[-1].entity;
    const int currentId = path[-1].id;
    List<int> faces;
    {
        List<int> around = solid->GetVertexFaces(vertexN);
        // The entity and the id of a path point can differ, so the id is tried when no faces are
        // listed under the entity.
        if (around.Count() == 0) around = solid->GetVertexFaces(currentId);
        for (const int f : around) faces.Append(std::abs(f));
    }

    // The target next to this vertex.
    if (target.kind == AtVertex || target.kind == OnEdge) {
        for (const int t : faces) {
            if (t != from && FaceHoldsTarget(*solid, t, target)) {
                path[-1].faces.Append(t);
                path.Append(target);
                return {TraceDone, -1};
            }
        }
    } else if (target.kind == OnFace) {
        // Here the face just crossed is refused even if it has holes, which StepFromEdge allows.
        if (target.entity != from && Contains(faces, target.entity)) {
            path.Append(target);
            return {TraceDone, -1};
        }
    }

    const Vec3D l = path[-1].pos;
    const Segment seg(l, target.pos);
    // The cone test below measures from the model vertex itself, while parameters and feet along
    // the segment are taken from the path point, which may be slightly off it.
    const Vec3D bN = VertexPos(vertexN);

    // A model vertex of a face around this one, ahead on the segment.
    for (const int q : faces) {
        if (q == from) continue;
        for (const int z : FaceLoop(q)) {
            if (z == currentId) continue;
            const Vec3D a = VertexPos(z);
            const double tau = VertexTol(z);
            const double s = seg.Param(a);
            if (!(s >= 0.0 && s <= 1.0)) continue;
            const Vec3D f = seg.Foot(s);
            const PointRegistry::Point r = registry->Find(f);
            if (r.id < 0 || (a - r.position).Length() > tau) continue;
            const Vec3D b = a - bN;
            // The first vertex inside the cone is taken at once, whereas StepFromEdge goes on to
            // the last one of the loop.
            if (WithinTraceCone(f - bN, b)) {
                path[-1].faces.Append(q);
                AddVertexCrossing(r, f, target, edgeFlag, edgeLength, path);
                return {FromVertex, q};
            }
            // Two vertices this close compete for the same points, so each tolerance is limited to
            // half the distance between them and the two ranges at most touch. For vertices 0.1
            // apart the limit is 0.05 each.
            const double h = 0.5 * b.Length();
            if (tau > h) registry->SetTolerance(z, h, false);
            if (VertexTol(vertexN) > h) registry->SetTolerance(vertexN, h, false);
        }
    }

    // A boundary edge of a face around this vertex that the segment crosses.
    int chosenFace = -1, chosenIndex = -1;
    Vec3D chosenX;
    double chosenGap = 0.0;
    for (const int v : faces) {
        if (v == from) continue;
        TrimmedFace* g = solid->FindFaceGeometry(v);
        if (g == nullptr) continue;
        const List<int> loop = g->vertexIds;
        const int n = loop.Count();
        for (int i = 0; i < n; ++i) {
            const int ea = loop[i], eb = loop[(i + 1) % n];
            // Edges that end at the current vertex touch the segment at its start and would hold
            // the trace in place.
            if (ea == currentId || eb == currentId) continue;
            // Twice the allowance of StepFromFace: end tolerances of 0.02 and 0.01 accept a gap up
            // to 0.02.
            const double m = 2.0 * std::min(VertexTol(ea), VertexTol(eb));
            Vec3D x;
            Vec2D uv;
            double gap = -1.0;
            const bool crosses = g->IntersectEdgeSegment(i, l, target.pos, x, uv, gap);
            if (!crosses && !(gap >= 0.0 && gap <= m)) continue;
            const Vec3D normal = UnitOrZero(g->surface.Normal(uv.x, uv.y));
            if (std::fabs(seg.Direction().Dot(normal)) > 0.75) continue;
            if (seg.Param(x) == 0.0) continue;  // a crossing at the current point
            if (chosenFace < 0 || gap < chosenGap) {
                chosenFace = v;
                chosenIndex = i;
                chosenX = x;
                chosenGap = gap;
            }
        }
    }
    if (chosenFace >= 0) {
        const List<int> v = FaceLoop(chosenFace);
        AddEdgeCrossing(v[chosenIndex], v[(chosenIndex + 1) % v.Count()], chosenX, chosenFace, path, target);
        if (target.id == path[-1].id) return {TraceDone, -1};
        return {FromEdge, chosenFace};
    }
    if (target.kind == OffModel) {
        path.Append(target);
        return {TraceDone, -1};
    }
    return {TraceFail, -1};
}

// --- From off the model -------------------------------------------------------------------------

TemplateInsert::TraceStep TemplateInsert::StepFromOffModel(PointInfo& target, const Template3D& templ, bool edgeFlag,
                                                           double edgeLength, const KTools::RangeSearchTree& faceTree,
                                                           Path& path)
{
    if (target.kind == OffModel) {  // the edge runs through the region's inside
        path.Append(target);
        return {TraceDone, -1};
    }
    Vec3D q;
    // q serves only to look up faces in the tree; the segment still starts at the path point.
    if (!TemplatePointPosition(templ, path[-1].id, q)) q = path[-1].pos;
    const List<int> faces = faceTree.FindContaining(q);
    const Vec3D l = path[-1].pos;
    const Segment seg(l, target.pos);

    for (const int r : faces) {
        for (const int z : FaceLoop(r)) {
            const Vec3D a = VertexPos(z);
            const double s = seg.Param(a);
            if (!(s >= 0.0 && s <= 1.0)) continue;
            const Vec3D f = seg.Foot(s);
            const PointRegistry::Point found = registry->Find(f);
            if (found.id < 0 || !((a - found.position).Length() <= VertexTol(z))) continue;
            path[-1].faces.Append(r);
            AddVertexCrossing(found, f, target, edgeFlag, edgeLength, path);
            if (target.kind == AtVertex && target.id == path[-1].id) {
                // The crossing has the target's id, so its entry is overwritten by the target's
                // own record instead of leaving the same point in the path twice.
                path[-1] = target;
                return {TraceDone, -1};
            }
            return {FromVertex, r};
        }
    }

    int chosenFace = -1, chosenIndex = -1;
    Vec3D chosenX;
    double chosenDistance = 0.0;
    for (const int k : faces) {
        TrimmedFace* g = solid->FindFaceGeometry(k);
        if (g == nullptr) continue;
        const List<int> loop = g->vertexIds;
        const int n = loop.Count();
        for (int i = 0; i < n; ++i) {
            const double m = std::min(VertexTol(loop[i]), VertexTol(loop[(i + 1) % n]));
            Vec3D x;
            Vec2D uv;
            double gap = -1.0;
            const bool crosses = g->IntersectEdgeSegment(i, l, target.pos, x, uv, gap);
            if (!crosses && !(gap >= 0.0 && gap <= m)) continue;
            const Vec3D normal = UnitOrZero(g->surface.Normal(uv.x, uv.y));
            if (std::fabs(seg.Direction().Dot(normal)) > 0.75) continue;
            // Coming from outside, the crossing nearest to the start wins, since that is where the
            // segment first meets the model; the other steps rank by gap or by distance to the
            // surface.
            const double d = (x - l).Length();
            if (chosenFace < 0 || d < chosenDistance) {
                chosenFace = k;
                chosenIndex = i;
                chosenX = x;
                chosenDistance = d;
            }
        }
    }
    if (chosenFace < 0) return {TraceFail, -1};
    const List<int> v = FaceLoop(chosenFace);
    AddEdgeCrossing(v[chosenIndex], v[(chosenIndex + 1) % v.Count()], chosenX, -1, path, target);
    if (target.kind == OnEdge && target.id == path[-1].id) {
        path[-1] = target;
        return {TraceDone, -1};
    }
    // No face has been crossed yet, so -1 leaves all faces of the edge open to the next step.
    return {FromEdge, -1};
}

}  // namespace Msh3D
