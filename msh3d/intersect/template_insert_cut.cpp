// Inserting one template: snapping its outer-ring points onto the faces their ring arcs meet,
// the two passes over its outer-surface edges, and the rebuilding of the model faces that the
// traced edges cut.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ktools/io/platform.hpp"
#include "msh3d/intersect/surf_loops.hpp"
#include "msh3d/intersect/template_insert.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// A zero vector comes back as zero instead of dividing by its length. Dot products with the result
// are then zero, so a degenerate face normal in IntersectArcWithFace gives a signed distance of 0.
Vec3D UnitOrZero(const Vec3D& v)
{
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : Vec3D();
}

// -tol / |d|, or minus infinity for a zero derivative (no bound).
double Widening(double tol, const Vec3D& d)
{
    // Turns a distance in space into a parameter step: with tol 0.01 and a derivative of length 2,
    // the parameter may go down to -0.005.
    const double length = d.Length();
    return length > 0.0 ? -tol / length : -std::numeric_limits<double>::infinity();
}

// Inside the parameter triangle, widened by the tolerance in parameter space.
bool InsideWidened(const KTools::CubicBezSurf& face, double u, double v, double tol)
{
    // The three tests are one for each side of the triangle u >= 0, v >= 0, u + v <= 1. Each side
    // has its own margin, because the surface can stretch differently in each direction.
    const KTools::CubicBezSurf::Derivs d = face.Derivatives(u, v);
    return u >= Widening(tol, d.su) && v >= Widening(tol, d.sv) && 1.0 - u - v >= Widening(tol, d.sd);
}

Vec3D CurveTangent(const CartEdge& edge, double t)
{
    // LoopHasReverseTurn uses only the directions of these tangents and the signs of their
    // products, so they need not have unit length.
    if (edge.isBezier) return KTools::CubicBezCurve(edge.control, 0).Derivative(t);
    return edge.spline.Tangent(t);
}

// Registry position of a vertex, or the model's position when the registry does not hold it.
Vec3D PositionOf(const PointRegistry& registry, const SolidModel& solid, int id)
{
    const PointRegistry::Point p = registry.GetPoint(id);
    if (p.id >= 0) return p.position;
    return solid.vertices.Contains(id) ? solid.GetVertexPoint(id) : Vec3D();
}

// The parameter curve of a new side through its four points. Two path points at one place (a
// template layer of zero length) give a side without length: the curve then runs through the
// distinct points only, and a side whose points all coincide gets a straight stub of negligible
// length there, for a spline cannot pass twice through one point.
KTools::BSpline3D SideCurve(const List<Vec3D>& points)
{
    List<Vec3D> distinct;
    // Each point is compared with the last one kept, so only neighbours in the list are merged: A,
    // A, B, B becomes A, B, while A, B, A stays as it is. The list must not be empty, since the
    // stub below starts from distinct[0].
    for (const Vec3D& p : points)
        if (distinct.Count() == 0 || (p - distinct[-1]).Length() > 0.0) distinct.Append(p);
    if (distinct.Count() < 2) distinct.Append(distinct[0] + Vec3D(1e-12, 0.0, 0.0));
    return KTools::BSpline3D(distinct, false);
}

}  // namespace

// --- Arc and face -----------------------------------------------------------------------------

bool TemplateInsert::IntersectArcWithFace(const Vec3D& centre, const Vec3D& startDir, const Vec3D& axis,
                                          double radius, double startAngle, double endAngle,
                                          const KTools::CubicBezSurf& face, double tolerance, Vec3D& point,
                                          double& angle, double& u, double& v)
{
    // Builds the frame of the arc's plane. With axis z and startDir x, n is y and e is x, so the
    // arc starts along startDir and turns right-handed about the axis. Any part of startDir along
    // the axis drops out, and its length does not matter because radius is given separately.
    const Vec3D n = UnitOrZero(axis.Cross(startDir));
    const Vec3D e = UnitOrZero(n.Cross(axis));
    const auto arc = [&](double t) { return centre + e * (radius * std::cos(t)) + n * (radius * std::sin(t)); };
    // Refuses a hit where the face lies almost in the arc's plane, so that the arc runs along the
    // face rather than through it. The limit 0.999 is an angle of about 2.6 degrees between normal
    // and axis, and takes a unit axis for granted.
    const auto notParallel = [&](double pu, double pv) {
        return std::fabs(UnitOrZero(face.Normal(pu, pv)).Dot(axis)) < 0.999;
    };
    const double relTol = 20.0 * std::numeric_limits<double>::epsilon();

    struct Sample {
        bool converged = false;
        double u = 0.0, v = 0.0, t = 0.0, signedDistance = 0.0;
    };
    // Projects the arc point at t; true when it is accepted as it stands.
    const auto project = [&](double t, Sample& s) {
        const Vec3D p = arc(t);
        Vec3D foot;
        double distance = 0.0;
        s.t = t;
        s.converged = face.LocatePoint(p, foot, s.u, s.v, distance, true, relTol, -1.0);
        s.signedDistance = 0.0;
        if (!s.converged) return false;
        // A sample already close enough to the face ends the search without iteration. The result
        // is the midpoint of arc point and foot, so it is at most half the tolerance from either.
        if (tolerance > distance && InsideWidened(face, s.u, s.v, tolerance)) {
            point = (p + foot) * 0.5;
            angle = t;
            u = s.u;
            v = s.v;
            return true;
        }
        // Only the change of sign between neighbouring samples matters to the search: it shows
        // that the arc has passed from one side of the face to the other.
        s.signedDistance = (p - foot).Dot(UnitOrZero(face.Normal(s.u, s.v)));
        return false;
    };

    Sample previous;
    // The first hit decides the call. If its face is too parallel, the answer is false with no
    // further search, and the output arguments have already been written, so callers should read
    // them only on true.
    if (project(startAngle, previous)) return notParallel(u, v);
    // Fifty equal steps: a range of 0 to 1.5 is sampled every 0.03 radians. Two crossings inside
    // one step leave the sign unchanged and are not noticed.
    for (int k = 1; k <= 50; ++k) {
        Sample current;
        if (project(startAngle + k * (endAngle - startAngle) / 50.0, current)) return notParallel(u, v);
        if (current.converged && previous.converged && current.signedDistance * previous.signedDistance <= 0.0) {
            const double denominator = previous.signedDistance - current.signedDistance;
            // Linear interpolation to the zero of the signed distance gives the starting values.
            // With 0.3 before and -0.1 after, s is 0.3 / 0.4 = 0.75. If both distances are zero,
            // the iteration starts from the previous sample.
            const double s = denominator != 0.0 ? previous.signedDistance / denominator : 0.0;
            double pu = previous.u + s * (current.u - previous.u);
            double pv = previous.v + s * (current.v - previous.v);
            double t = previous.t + s * (current.t - previous.t);
            // Newton iteration on the three unknowns pu, pv and t, until surface point and arc
            // point agree within the tolerance and the parameters lie in the widened triangle. If
            // 30 rounds do not get there, the scan goes on with the next step.
            for (int iteration = 0; iteration < 30; ++iteration) {
                const Vec3D onFace = face.Evaluate(pu, pv);
                const Vec3D onArc = arc(t);
                const Vec3D r = onArc - onFace;
                if (r.Length() <= tolerance && InsideWidened(face, pu, pv, tolerance)) {
                    point = (onFace + onArc) * 0.5;
                    angle = t;
                    u = pu;
                    v = pv;
                    return notParallel(pu, pv);
                }
                // [dS/du dS/dv -dP/dt] (du, dv, dt) = P - S by Cramer's rule.
                const KTools::CubicBezSurf::Derivs d = face.Derivatives(pu, pv);
                // The arc's derivative with its sign reversed, the third column of the system. The
                // sign has to match r, which is arc minus face, or t would step away from the
                // root.
                const Vec3D c3 = (n * std::cos(t) - e * std::sin(t)) * (-radius);
                const double det = d.su.Dot(d.sv.Cross(c3));
                // A zero determinant means that the arc's tangent lies in the tangent plane, or
                // that a derivative vanishes. No step can be computed then, so this bracket is
                // given up and not the whole search.
                if (det == 0.0 || !std::isfinite(det)) break;
                pu += r.Dot(d.sv.Cross(c3)) / det;
                pv += d.su.Dot(r.Cross(c3)) / det;
                t += d.su.Dot(d.sv.Cross(r)) / det;
            }
        }
        // A sample that did not converge is stored as well, so the steps on both sides of it are
        // skipped: a bracket needs two converged neighbours.
        previous = current;
    }
    return false;
}

// --- Loop turn test -----------------------------------------------------------------------------

bool TemplateInsert::LoopHasReverseTurn(const List<CartEdge>& loop)
{
    const int n = loop.Count();
    if (n == 0) return false;
    // The turn at corner i is the cross product of the incoming edge's end tangent and the
    // outgoing edge's start tangent. The edges must therefore run head to tail; for i = 0 the
    // incoming edge is the last one, n - 1.
    const auto turn = [&](int i) {
        const Vec3D start = CurveTangent(loop[i], 0.0);
        const Vec3D end = CurveTangent(loop[(i + n - 1) % n], 1.0);
        return end.Cross(start);
    };
    const Vec3D first = turn(0);
    // Corners are compared with the first one, not with a face normal, so the result does not
    // depend on which way round the loop runs. A straight corner gives a zero product and does not
    // count as reverse.
    for (int i = 1; i < n; ++i)
        if (turn(i).Dot(first) < 0.0) return true;
    return false;
}

// --- Surface edge passes ------------------------------------------------------------------------

void TemplateInsert::TraceSurfaceEdges(Template3D& templ, KTools::RangeSearchTree& faceTree,
                                       KTools::Dict<int, int>& renamed)
{
    // The five lists are parallel: entry i of each describes the same edge. For each edge, both
    // ends are placed and moved, then the path between them is traced; the second pass also
    // records the path for RebuildCutFaces.
    List<KTools::UPair<int>> ids;
    List<int> codes;
    List<Vec3D> vectors;
    List<bool> flags;
    List<double> lengths;
    templ.GetSurfaceEdges(ids, codes, vectors, flags, lengths);
    const double tolerance = registry->defaultTolerance;

    // The placed position goes to the template point and to the points paired with it.
    const auto setTemplatePoint = [&](int p, const Vec3D& position) {
        const KTools::UPair<int>* link = templ.nodeOfGlobal.Lookup(p);
        if (link == nullptr) return;
        const auto set = [&](int node) {
            if (Template3D::NodeRecord* record = templ.nodes.Lookup(node)) record->point = position;
        };
        for (const int node : {link->first, link->second}) {
            if (node < 0) continue;
            set(node);
            // A node found in either pairing map takes its partner along, so that the two copies
            // of a point keep one position.
            if (const int* paired = templ.lastToFirstFace.Lookup(node)) set(*paired);
            if (const int* paired = templ.firstToLastFace.Lookup(node)) set(*paired);
        }
    };

    for (int i = 0; i < ids.Count(); ++i) {
        // Each edge is traced across the model's faces: the user's stop ends the pass at the next.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const int a = ids[i].first, b = ids[i].second;
        Vec3D pa, pb;
        if (!TemplatePointPosition(templ, a, pa)) pa = registry->GetPoint(a).position;
        if (!TemplatePointPosition(templ, b, pb)) pb = registry->GetPoint(b).position;
        // Taken before PlacePoint moves the ends, so this is the direction of the edge as the
        // template had it, not between the placed points. It is zero if both ends coincide.
        const Vec3D direction = UnitOrZero(pb - pa);

        PointInfo ends[2];
        for (int k = 0; k < 2; ++k) {
            PointInfo& end = ends[k];
            end.id = k == 0 ? a : b;
            bool computed = false;
            PlacePoint(end.id, codes[i], flags[i], lengths[i], vectors[i], templ, faceTree, end.entity, end.kind,
                       end.pos, end.onHoledFace, tolerance, computed, false);
            registry->MovePoint(end.id, end.pos, false);
            setTemplatePoint(end.id, end.pos);
            if (end.kind == AtVertex) {
                // A newly computed placement on a model vertex pulls that vertex to the placed
                // position in all its faces, so that they still meet there. Otherwise the vertex
                // may already bear the id of an earlier path's point, and the entity is brought up
                // to date. Renames are entered only in pass 2, so pass 1 finds none.
                if (computed) {
                    for (const int f : solid->GetVertexFaces(end.entity))
                        solid->MoveFaceVertex(std::abs(f), end.entity, end.pos);
                } else if (const int* now = renamed.Lookup(end.entity)) {
                    end.entity = *now;
                }
            }
        }
        PointInfo& target = ends[1];
        target.dir = direction;
        target.surfCode = codes[i];
        target.edgeVec = vectors[i];
        target.templ = &templ;
        target.faceTree = &faceTree;
        target.tolerance = tolerance;

        Path path;
        path.Append(ends[0]);
        // The kind of the start point decides which tracer takes the first step. The path already
        // holds the start, and the target carries the context that the tracers need to recognise
        // and describe the end.
        switch (ends[0].kind) {
        case OnFace: TraceFromFace(target, templ, codes[i], flags[i], lengths[i], vectors[i], path); break;
        case OnEdge: TraceFromEdge(-1, target, templ, codes[i], flags[i], lengths[i], vectors[i], path); break;
        case AtVertex: TraceFromVertex(-1, target, templ, codes[i], flags[i], lengths[i], vectors[i], path); break;
        default:
            TraceFromOffModel(-1, target, templ, codes[i], flags[i], lengths[i], vectors[i], faceTree, path);
            break;
        }
        // In pass 1 the work on an edge ends here: its points have been moved, but no path is
        // stored and no vertex renamed. The tables are filled from the second trace, which starts
        // from the positions the first one left.
        if (pass != 2) continue;

        List<int> pointIds, faceIds;
        List<Vec3D> coords;
        List<KTools::UPair<int>> modelEdges;
        for (PointInfo& r : path) {
            pointIds.Append(r.id);
            // The face stored with a point is later read as the face of the segment that leaves
            // it. A point with no known face gets -1, which RebuildCutFaces treats as no face.
            faceIds.Append(r.kind == OnFace ? r.entity : (r.faces.Count() > 0 ? r.faces[0] : -1));
            coords.Append(r.pos);
            KTools::UPair<int> pair{-1, -1};
            if (r.kind == OnEdge) {
                if (const SolidModel::Edge* edge = solid->edges.Lookup(std::abs(r.entity)))
                    pair = KTools::UPair<int>{edge->first, edge->second};
            }
            // Appended for every point, with -1, -1 for those not on a model edge, so that the
            // lists of one path stay the same length and share their index.
            modelEdges.Append(pair);
            pathPoints.Insert(r.id, 1);
            if (r.kind == AtVertex && r.entity != r.id) {
                solid->RenameVertex(r.entity, r.id);
                // The old id must be entered before r.entity is overwritten on the next line.
                // InsertTemplate uses this table to correct edge pairs stored under the old id.
                renamed.Insert(r.entity, r.id);
                r.entity = r.id;
            }
            if (r.kind == Squeezed && r.faces.Count() >= 2)
                squeezes.Append(SqueezeInfo{r.faces[1], r.faces[0], r.id, r.pos});
        }
        const int first = pointIds[0], last = pointIds[-1];
        // The smaller id comes first, so 7 to 3 and 3 to 7 give the same key. The lists themselves
        // keep the direction in which the path was traced.
        const EdgeKey key{std::min(first, last), std::max(first, last)};
        edgePointIds.Insert(key, pointIds);
        edgeNodeIds.Insert(key, pointIds);
        edgeFaceIds.Insert(key, faceIds);
        edgeCoords.Insert(key, coords);
        edgeModelEdges.Insert(key, modelEdges);
        if (codes[i] >= 1 && codes[i] <= 4) {
            for (const int id : pointIds)
                if (SolidModel::Vertex* vertex = solid->vertices.Lookup(id)) vertex->flags |= 512;
        }
    }
}

// --- Cut face rebuilding ------------------------------------------------------------------------

void TemplateInsert::RebuildCutFaces()
{
    for (const SqueezeInfo& s : squeezes) solid->SplitFaceCorner(s.vertex, s.face, s.point, s.pos);

    // Model edges met by path points, each point once per edge.
    KTools::Dict<int, List<KTools::Pair<int, Vec3D>>> splits;
    for (auto it = edgeNodeIds.Begin(); it.Valid(); it.Next()) {
        const List<int>& ids = it.Value();
        const List<KTools::UPair<int>>* pairs = edgeModelEdges.Lookup(it.Key());
        const List<Vec3D>* coords = edgeCoords.Lookup(it.Key());
        if (pairs == nullptr || coords == nullptr) continue;
        for (int j = 0; j < ids.Count() && j < pairs->Count() && j < coords->Count(); ++j) {
            if ((*pairs)[j].first < 0) continue;
            // The edge is looked up by its end vertices, which is why InsertTemplate first
            // translates renamed vertices in these pairs. With an outdated id the edge would not
            // be found and would stay unsplit.
            const int e = solid->FindEdge((*pairs)[j].first, (*pairs)[j].second);
            if (e < 0) continue;  // no such model edge any more: nothing to split
            List<KTools::Pair<int, Vec3D>>* list = splits.Lookup(e);
            if (list == nullptr) {
                splits.Insert(e, List<KTools::Pair<int, Vec3D>>());
                list = splits.Lookup(e);
            }
            bool known = false;
            for (const auto& entry : *list) known = known || entry.first == ids[j];
            // Several paths can meet a model edge at the same point; a second entry would split
            // the edge twice at one place.
            if (!known) list->Append(KTools::Pair<int, Vec3D>{ids[j], (*coords)[j]});
        }
    }
    for (auto it = splits.Begin(); it.Valid(); it.Next()) {
        const int e = it.Key();
        List<KTools::Pair<int, Vec3D>> points = it.Value();
        if (points.Count() == 1) {
            solid->SplitEdge(e, points[0].first, points[0].second, 512);
            continue;
        }
        const SolidModel::Edge* edge = solid->edges.Lookup(e);
        if (edge == nullptr) continue;
        // The far vertex is copied now because the loop below splits the edge and needs this id
        // after every split.
        const int second = edge->second;
        const Vec3D origin = PositionOf(*registry, *solid, edge->first);
        // From the first vertex towards the second.
        for (int k = 0; k < points.Count(); ++k)
            for (int j = k + 1; j < points.Count(); ++j)
                if ((points[j].second - origin).Length() < (points[k].second - origin).Length())
                    std::swap(points[j], points[k]);
        // After each split, the remaining piece up to the far vertex becomes the current edge. For
        // edge 10-20 with points 31 and 32 in that order, 10-20 is split at 31, then 31-20 at 32.
        // This works only because the points are sorted from the first vertex.
        int current = e;
        for (const auto& p : points) {
            if (current < 0) break;
            solid->SplitEdge(current, p.first, p.second, 512);
            current = solid->FindEdge(p.first, second);
        }
    }

    // The faces the paths run through, each with its loop builder.
    KTools::Dict<int, int> cut;
    for (auto it = edgeNodeIds.Begin(); it.Valid(); it.Next()) {
        if (const List<int>* faces = edgeFaceIds.Lookup(it.Key()))
            for (const int f : *faces)
                if (f >= 0) cut.Insert(f);
    }
    KTools::Dict<int, std::unique_ptr<SurfLoops>> builders;
    for (auto it = cut.Begin(); it.Valid(); it.Next()) {
        const int f = it.Key();
        const TrimmedFace* g = solid->FindFaceGeometry(f);
        if (g == nullptr) continue;
        auto loops = std::make_unique<SurfLoops>();
        List<int> reps;
        for (const int v : g->vertexIds) {
            const List<int> members = registry->GroupMembers(v);
            int rep = v;
            if (members.Count() > 1) {
                // Points in one registry group stand for one corner, so the loop needs a single id
                // for them. A member with flag 16 is preferred, otherwise the largest id is taken:
                // 4, 9 and 7 without the flag give 9.
                rep = registry->GroupMemberWithFlags(v, 16);
                if (rep == -1) rep = *std::max_element(members.begin(), members.end());
            } else if (members.Count() == 1) {
                rep = members[0];
            }
            reps.Append(rep);
        }
        for (int l = 0; l < reps.Count(); ++l) {
            const int r0 = reps[l], r1 = reps[(l + 1) % reps.Count()];
            loops->AddBoundaryEdge(r0, PositionOf(*registry, *solid, r0), r1, PositionOf(*registry, *solid, r1));
        }
        builders.Insert(f, std::move(loops));
    }
    // All boundaries are complete and closed before the first cut edge is added below.
    for (auto it = builders.Begin(); it.Valid(); it.Next()) it.Value()->CloseBoundary();

    const auto addCut = [&](int f, int a, const Vec3D& pa, int b, const Vec3D& pb) {
        if (std::unique_ptr<SurfLoops>* loops = builders.Lookup(f)) (*loops)->AddCutEdge(a, pa, b, pb);
    };
    for (auto it = edgeNodeIds.Begin(); it.Valid(); it.Next()) {
        const List<int>& ids = it.Value();
        const List<int>* faces = edgeFaceIds.Lookup(it.Key());
        const List<Vec3D>* coords = edgeCoords.Lookup(it.Key());
        if (faces == nullptr || coords == nullptr) continue;
        const int n = std::min({ids.Count(), faces->Count(), coords->Count()});
        if (n < 2) continue;  // a path of one point has no side
        if (n == 2 && (*faces)[0] == (*faces)[1] && (*faces)[0] >= 0) {
            addCut((*faces)[0], ids[0], (*coords)[0], ids[1], (*coords)[1]);
            continue;
        }
        // Each segment goes to the face of its starting point: faces 5, 5, 8 put both segments on
        // face 5. Segments that start at a point without a face are left out here.
        for (int m = 1; m < n; ++m)
            if ((*faces)[m - 1] >= 0) addCut((*faces)[m - 1], ids[m - 1], (*coords)[m - 1], ids[m], (*coords)[m]);
        // If the last segment starts without a face, the face of the end point takes it: with
        // faces 5, -1, 8 the first segment goes to 5 and the second to 8.
        if ((*faces)[n - 1] >= 0 && (*faces)[n - 2] == -1 && ids[n - 1] != ids[n - 2])
            addCut((*faces)[n - 1], ids[n - 2], (*coords)[n - 2], ids[n - 1], (*coords)[n - 1]);
    }

    for (auto it = builders.Begin(); it.Valid(); it.Next()) {
        // Each cut face is made again from its loops: the user's stop ends the pass at the next.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const int f = it.Key();
        // A full copy, because DeleteFace below removes the original while its surface, curves and
        // tags are still needed for every new piece. The lookup cannot fail, since builders were
        // made only for faces with geometry.
        TrimmedFace old = *solid->FindFaceGeometry(f);
        old.BuildEdgeCurves(-1.0);
        int flags = 0, regionA = old.frontRegion, regionB = old.backRegion;
        if (const SolidModel::Face* record = solid->faces.Lookup(f)) {
            flags = record->flags;
            regionA = record->regionA;
            regionB = record->regionB;
        }
        solid->DeleteFace(f);
        const List<int> corners{old.cornerIds[0], old.cornerIds[1], old.cornerIds[2]};
        for (const List<KTools::Pair<int, Vec3D>>& loop : it.Value()->GetLoops()) {
            const int n = loop.Count();
            List<int> vertexIds;
            List<Vec3D> positions;
            List<Vec2D> params;
            for (const auto& p : loop) {
                vertexIds.Append(p.first);
                positions.Append(p.second);
                Vec2D uv;
                Vec3D foot;
                // Only the parameters are used from this projection; the vertex keeps its own
                // position, so pieces of neighbouring faces still meet at the same point.
                old.surface.ClosestPoint(p.second, uv, foot, true);
                params.Append(uv);
            }
            List<KTools::BSpline3D> curves;
            List<CartEdge> edges;
            List<int> tags;
            // Makes a side from the straight chord: its points at one third and two thirds are
            // projected onto the surface, and curves are laid through the four points in parameter
            // space and in space. It appends to curves, edges and tags together, which keeps the
            // three lists in step.
            const auto newSide = [&](int r, int s) {
                const Vec3D thirds[2] = {positions[r] * (2.0 / 3.0) + positions[s] * (1.0 / 3.0),
                                         positions[r] * (1.0 / 3.0) + positions[s] * (2.0 / 3.0)};
                Vec2D uv[2];
                Vec3D foot[2];
                for (int k = 0; k < 2; ++k) old.surface.ClosestPoint(thirds[k], uv[k], foot[k], true);
                curves.Append(SideCurve(List<Vec3D>{Vec3D(params[r].x, params[r].y, 0.0), Vec3D(uv[0].x, uv[0].y, 0.0),
                                                    Vec3D(uv[1].x, uv[1].y, 0.0),
                                                    Vec3D(params[s].x, params[s].y, 0.0)}));
                const Vec3D through[4] = {positions[r], foot[0], foot[1], positions[s]};
                edges.Append(CartEdge(KTools::CubicBezCurve(through, 1).P));
                tags.Append(-1);
            };
            for (int r = 0; r < n; ++r) {
                const int s = (r + 1) % n;
                // A side that already belonged to the old face keeps its curve, edge and tag. Only
                // sides made by a cut, for which no position is found, are built anew.
                const int i = old.EdgePosition(vertexIds[r], vertexIds[s]);
                if (i >= 0 && i < old.paramCurves.Count() && i < old.edgeCurves.Count()) {
                    curves.Append(old.paramCurves[i]);
                    edges.Append(old.edgeCurves[i]);
                    tags.Append(i < old.edgeTags.Count() ? old.edgeTags[i] : -1);
                } else {
                    newSide(r, s);
                }
            }
            if (n == 3 && LoopHasReverseTurn(edges)) {
                // All three sides again as straight cuts: every list starts afresh, so that no
                // curve or edge id of the first build stays behind.
                curves.Clear();
                edges.Clear();
                tags.Clear();
                for (int r = 0; r < n; ++r) newSide(r, (r + 1) % n);
            }
            // Every piece lies on the whole old surface with its old corner ids and is bounded
            // only by its own loop. It inherits flags and regions and gets a fresh id, so the old
            // id is not used again here.
            TrimmedFace face(nextFaceId, old.surface, corners, vertexIds, curves, params, tags, regionA, regionB,
                             edges);
            solid->AddTrimmedFace(nextFaceId, flags, face);
            ++nextFaceId;
        }
    }
}

// --- One template -------------------------------------------------------------------------------

bool TemplateInsert::InsertTemplate(Template3D& templ)
{
    // Cubes about the faces' boxes, half a box diagonal wide, so that a point near a corner
    // finds its face also outside the face's axis-aligned box.
    List<KTools::RangeSearchTree::AABB> boxes;
    for (const int f : solid->GetFaceIds()) {
        const TrimmedFace* g = solid->FindFaceGeometry(f);
        if (g == nullptr) continue;
        const KTools::UPair<Vec3D> box = g->surface.BoundingBox();
        const Vec3D c = (box.first + box.second) * 0.5;
        // For a box from (0, 0, 0) to (2, 1, 2) the diagonal is 3 and h is 1.5, so the cube runs
        // from (-0.5, -1, -0.5) to (2.5, 2, 2.5).
        const double h = (box.second - box.first).Length() * 0.5;
        boxes.Append(KTools::RangeSearchTree::AABB{c.x - h, c.y - h, c.z - h, c.x + h, c.y + h, c.z + h, f});
    }
    KTools::RangeSearchTree faceTree;
    // The tree is built once per template and not updated while faces change. An empty list is
    // passed as a null pointer, because boxes[0] would not exist.
    faceTree.Build(boxes.Count(), boxes.Count() > 0 ? &boxes[0] : nullptr);

    List<Vec3D> tips;
    List<KTools::Pair<Vec3D, Vec3D>> outer;
    List<KTools::UPair<int>> codes;
    templ.GetRimPoints(tips, outer, codes);
    // Without rim points the call returns before any point, template or face has been changed.
    if (codes.Count() == 0) return false;

    // Outer-ring points between the crack faces onto the face their ring arc meets.
    List<Vec3D> centres, normals;
    List<KTools::Pair<int, Vec3D>> ringPoints;
    templ.GetSectorBoundaries(centres, ringPoints, normals);
    List<KTools::Pair<int, Vec3D>> moves;
    const double halfTolerance = 0.5 * registry->defaultTolerance;
    for (int j = 0; j < ringPoints.Count() && j < centres.Count() && j < normals.Count(); ++j) {
        const Vec3D& tip = centres[j];
        const Vec3D& q = ringPoints[j].second;
        // The radius is the point's own distance from the tip, so the arc begins at the point
        // itself when q - tip is perpendicular to the normal. It is followed for 1.5 radians, a
        // little less than a quarter turn.
        const double r = (q - tip).Length();
        for (const int f : faceTree.FindContaining(q)) {
            const TrimmedFace* g = solid->FindFaceGeometry(f);
            if (g == nullptr) continue;
            Vec3D found;
            double angle = 0.0, u = 0.0, v = 0.0;
            if (IntersectArcWithFace(tip, q - tip, normals[j], r, 0.0, 1.5, g->surface, halfTolerance, found, angle,
                                     u, v))
                moves.Append(KTools::Pair<int, Vec3D>{ringPoints[j].first, found});
        }
    }
    // Must come before the passes, which read the template points as the starting positions of
    // their edges.
    templ.MovePoints(moves, *registry);

    KTools::Dict<int, int> renamed;
    pass = 1;
    TraceSurfaceEdges(templ, faceTree, renamed);
    pass = 2;
    // Forgets the placements and paths of pass 1, so that pass 2 places every point afresh.
    // edgePointIds is not cleared here, unlike edgeNodeIds, which therefore holds only this
    // template's paths when the faces are rebuilt.
    placedEntity.Clear();
    placedKind.Clear();
    placedPos.Clear();
    edgeNodeIds.Clear();
    edgeFaceIds.Clear();
    edgeCoords.Clear();
    edgeModelEdges.Clear();
    squeezes.Clear();
    TraceSurfaceEdges(templ, faceTree, renamed);

    // A path may have stored an edge before a later path renamed one of its vertices. If vertex 20
    // has become 57, the pair 10, 20 turns into 10, 57, and FindEdge can find the edge again.
    for (auto it = edgeModelEdges.Begin(); it.Valid(); it.Next()) {
        for (KTools::UPair<int>& pair : it.Value()) {
            if (const int* now = renamed.Lookup(pair.first)) pair.first = *now;
            if (const int* now = renamed.Lookup(pair.second)) pair.second = *now;
        }
    }
    RebuildCutFaces();
    return true;
}

}  // namespace Msh3D
