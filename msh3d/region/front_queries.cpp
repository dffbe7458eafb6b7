// Front queries that place template rings: the frame of a segment and at a junction, ring points,
// where a ring line crosses a plane, where the model edge between two segments' faces runs, the
// front parameter of a point and lengths of runs of segments.
#include <algorithm>
#include <cmath>

#include "msh3d/region/front_desc.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::CubicBezCurve;
using KTools::List;
using KTools::Vec3D;

namespace {

int ClampSeg(int seg, int n) { return seg < 0 ? (seg + n < 0 ? 0 : seg + n) : (seg >= n ? n - 1 : seg); }

}  // namespace

bool FrontDesc::IsPlainSurfaceAt(double t)
{
    if (segments.Count() == 0) return false;
    const SegData& s = segments[ClampSeg(FindSegment(t), segments.Count())];
    return s.surfs.Count() > 0 && s.surfs[0].kind == 0;
}

double FrontDesc::SegmentsLength(int first, int last) const
{
    double sum = 0.0;
    for (int k = first; k <= last; ++k) sum += SegmentLength(k);
    return sum;
}

double FrontDesc::ParamOfPoint(const Vec3D& p) const
{
    double best = -1.0;
    double bestDistance = 0.0;
    for (const SegData& s : segments) {
        const Vec3D* c = s.geom.curve;
        Vec3D lo = c[0];
        Vec3D hi = c[0];
        for (int i = 1; i < 4; ++i) {
            lo = Vec3D(std::min(lo.x, c[i].x), std::min(lo.y, c[i].y), std::min(lo.z, c[i].z));
            hi = Vec3D(std::max(hi.x, c[i].x), std::max(hi.y, c[i].y), std::max(hi.z, c[i].z));
        }
        const double grow = 0.1 * (hi - lo).Length();
        const bool inside = p.x > lo.x - grow && p.x < hi.x + grow && p.y > lo.y - grow && p.y < hi.y + grow &&
                            p.z > lo.z - grow && p.z < hi.z + grow;
        if (!inside) continue;
        const CubicBezCurve curve = s.geom.frontCurve();
        double u = 0.5;
        Vec3D point;
        curve.ClosestPoint(p, u, point);
        // The projection may run off the segment's ends; the front goes no further than they do.
        if (!(u >= 0.0)) u = 0.0;
        if (u > 1.0) u = 1.0;
        const double distance = (curve.Evaluate(u) - p).Length();
        if (best < 0.0 || distance < bestDistance) {
            best = s.start + (s.end - s.start) * u;
            bestDistance = distance;
        }
    }
    return best;
}

void FrontDesc::JunctionFrame(int seg, Vec3D& d, Vec3D& n, Vec3D& tangent) const
{
    const int count = segments.Count();
    const int s1 = ClampSeg(seg, count);
    int s2 = seg + 1;
    if (s2 < 0) s2 += count;
    if (s2 >= count) s2 = closed ? 0 : count - 1;
    Vec3D d1, t1, d2, t2;
    SegmentDT(s1, 1.0, d1, t1);
    SegmentDT(s2, 0.0, d2, t2);
    const Vec3D n1 = t1.Cross(d1);
    const Vec3D n2 = t2.Cross(d2);
    n = ((n1 + n2) * 0.5).Normalized();
    if (n1.Dot(n2) > 0.999) tangent = ((t1 + t2) * 0.5).Normalized();
    else tangent = n1.Cross(n2).Cross(n).Normalized();
    d = n.Cross(tangent).Normalized();
}

Vec3D FrontDesc::KinkPointAt(double t)
{
    const int count = segments.Count();
    const Vec3D p = PointAt(t, 1);
    if (count < 2) return p;
    int before = FindSegment(t, 1);
    if (before < 0) before = closed ? count - 1 : 0;
    const int after = before + 1 < count ? before + 1 : (closed ? 0 : count - 1);
    Vec3D d1, t1, d2, t2;
    SegmentDT(before, 1.0, d1, t1);
    SegmentDT(after, 0.0, d2, t2);
    // The crack planes on the two sides both hold the line through p along n1 x n2: the crease.
    // Taken back into the crack, it is the one direction in both crack faces, so the section
    // plane through it and the mean normal bisects the two planes and meets both faces along it.
    const Vec3D crease = t1.Cross(d1).Cross(t2.Cross(d2));
    const Vec3D ahead = d1 + d2;
    Vec3D back = crease.Length() > 1e-9 ? crease.Normalized() : ahead.Normalized() * -1.0;
    if (back.Dot(ahead) > 0.0) back = back * -1.0;
    return p + back * RadiusAt(t);
}

void FrontDesc::SegmentFrame(int seg, double u, int mode, Vec3D& d, Vec3D& n, Vec3D& tangent) const
{
    const int count = segments.Count();
    if (mode == 3) {
        JunctionFrame(seg, d, n, tangent);
        return;
    }
    const int s = ClampSeg(seg, count);
    const SegData& here = segments[s];
    SegmentDT(s, u, d, tangent);
    if (mode == 0 && u < 0.01 && (s > 0 || closed)) {
        const int p = s > 0 ? s - 1 : count - 1;
        const SegData& prev = segments[p];
        if (prev.surfs.Count() > 0 && here.surfs.Count() > 0 && prev.surfs[0].kind == here.surfs[0].kind) {
            d = ((BezierPoint(here.geom.local_x, 0.0) + BezierPoint(prev.geom.local_x, 1.0)) * 0.5).Normalized();
            tangent = ((here.geom.frontCurve().Derivative(0.0) + prev.geom.frontCurve().Derivative(1.0)) * 0.5)
                          .Normalized();
        }
    } else if (mode == 0 && u > 0.99 && (s < count - 1 || closed)) {
        const int q = s + 1 < count ? s + 1 : 0;
        const SegData& next = segments[q];
        if (next.surfs.Count() > 0 && here.surfs.Count() > 0 && next.surfs[0].kind == here.surfs[0].kind) {
            Vec3D d1, t1, d2, t2;
            SegmentDT(s, 1.0, d1, t1);
            SegmentDT(q, 0.0, d2, t2);
            d = ((d1 + d2) * 0.5).Normalized();
            tangent = ((t1 + t2) * 0.5).Normalized();
        }
    }
    n = tangent.Cross(d);
}

Vec3D FrontDesc::RingPoint(int seg, double u, double angle) const
{
    const int s = ClampSeg(seg, segments.Count());
    const SegData& g = segments[s];
    const double r = (1.0 - u) * g.radiusStart + u * g.radiusEnd;
    Vec3D d, tangent;
    SegmentDT(s, u, d, tangent);
    return BezierPoint(g.geom.curve, u) + (d * std::cos(angle) + tangent.Cross(d) * std::sin(angle)) * r;
}

namespace {

// The signed distances of a segment's ring ends from the plane n . x + h = 0.
struct RingEnds {
    double d0 = 0.0;
    double d1 = 0.0;
};

}  // namespace

int FrontDesc::FindCrossingSegment(int k, double angle, const Vec3D& normal, double h) const
{
    const int n = segments.Count();
    if (n == 0) return -1;
    auto ends = [&](int s) {
        return RingEnds{normal.Dot(RingPoint(s, 0.0, angle)) + h, normal.Dot(RingPoint(s, 1.0, angle)) + h};
    };
    const double tolerance = std::abs(h) * 1e-13;
    int previous = -1;
    k = ClampSeg(k, n);
    for (int step = 0; step < 200; ++step) {
        const RingEnds e = ends(k);
        if (tolerance >= e.d0 * e.d1) return k;
        const int next = std::abs(e.d1) > std::abs(e.d0) ? k - 1 : k + 1;
        if (next < 0) return 0;
        if (next > n - 1) return -1;
        if (next == previous) {
            // The walk swings between two neighbours with the plane between them and neither
            // bracketing it: take the one whose ring ends come nearer the plane, unless it is
            // a sliver beside the other.
            const double lengthHere = segments[k].geom.frontCurve().Length(4);
            const double lengthThere = segments[next].geom.frontCurve().Length(4);
            if (lengthHere < 0.1 * lengthThere) return next;
            if (lengthThere < 0.1 * lengthHere) return k;
            const RingEnds o = ends(next);
            const double nearHere = std::min(std::abs(e.d0), std::abs(e.d1));
            const double nearThere = std::min(std::abs(o.d0), std::abs(o.d1));
            return nearThere < nearHere ? next : k;
        }
        previous = k;
        k = next;
    }
    return -1;
}

bool FrontDesc::PlaneCrossing(double t, int mode, const Vec3D& normal, double angle, Vec3D& point)
{
    const int n = segments.Count();
    if (n == 0) return false;
    const int c = ClampSeg(FindSegment(t, mode), n);
    const Vec3D p = BezierPoint(segments[c].geom.curve, LocalParam(c, t));
    const double h = -normal.Dot(p);
    const double tolerance = std::abs(normal.Dot(p)) * 1e-13;
    auto brackets = [&](int k, double& d0, double& d1) {
        d0 = normal.Dot(RingPoint(k, 0.0, angle)) + h;
        d1 = normal.Dot(RingPoint(k, 1.0, angle)) + h;
        return tolerance >= d0 * d1;
    };
    auto walk = [&](int from) {
        int k = from;
        int previous = -1;
        for (int step = 0; step < 200; ++step) {
            double d0 = 0.0;
            double d1 = 0.0;
            if (brackets(k, d0, d1)) return k;
            const int next = std::abs(d1) > std::abs(d0) ? k - 1 : k + 1;
            if (next < 0 || next > n - 1 || next == previous) return -1;
            previous = k;
            k = next;
        }
        return -1;
    };
    int s = walk(c);
    if (s < 0 && c > 0) s = walk(c - 1);
    if (s < 0 && c < n - 1) s = walk(c + 1);
    if (s < 0) s = FindCrossingSegment(c, angle, normal, h);
    if (s < 0) return false;

    // The ring line over the segment as the Bezier whose control points are its ring points at
    // thirds; Newton on the signed distance from the plane.
    Vec3D q[4];
    for (int i = 0; i < 4; ++i) q[i] = RingPoint(s, i / 3.0, angle);
    const CubicBezCurve ring(q, 0);
    double v = 0.5;
    double step = 1.0;
    for (int i = 0; i < 30 && std::abs(step) >= 1e-12; ++i) {
        step = (normal.Dot(ring.Evaluate(v)) + h) / normal.Dot(ring.Derivative(v));
        if (!std::isfinite(step)) return false;
        step = std::clamp(step, -0.5, 0.5);
        v -= step;
    }
    // Thirty steps that still move the parameter noticeably have not found the crossing.
    if (std::abs(step) > 1e-9) return false;
    point = ring.Evaluate(v);
    return true;
}

bool FrontDesc::NormalPlaneCrossing(double t, int mode, double angle, Vec3D& point)
{
    const int n = segments.Count();
    if (n == 0) return false;
    const int s = ClampSeg(FindSegment(t, mode), n);
    const Vec3D normal = segments[s].geom.frontCurve().Derivative(LocalParam(s, t)).Normalized();
    return PlaneCrossing(t, mode, normal, angle, point);
}

namespace {

// The unit normal of a face from its first three loop vertices (zero when it has fewer).
Vec3D LoopNormal(const SolidModel& model, int face)
{
    const List<int> loop = model.GetFaceVertices(face);
    if (loop.Count() < 3) return Vec3D();
    const Vec3D& a = model.GetVertexPoint(loop[0]);
    const Vec3D& b = model.GetVertexPoint(loop[1]);
    const Vec3D& c = model.GetVertexPoint(loop[2]);
    return (b - a).Cross(c - b).Normalized();
}

// The common edge of two faces: the first (or the last) edge of a's list that b also uses; 0
// when none.
int CommonEdge(const SolidModel& model, int a, int b, bool last)
{
    const SolidModel::Face* fa = model.faces.Lookup(std::abs(a));
    const SolidModel::Face* fb = model.faces.Lookup(std::abs(b));
    if (fa == nullptr || fb == nullptr) return 0;
    int found = 0;
    for (const int ea : fa->edges) {
        bool shared = false;
        for (const int eb : fb->edges) shared = shared || std::abs(ea) == std::abs(eb);
        if (!shared) continue;
        found = std::abs(ea);
        if (!last) break;
    }
    return found;
}

}  // namespace

bool FrontDesc::ModelEdgePointAt(double t, const SolidModel& model, Vec3D& point)
{
    const int count = segments.Count();
    if (count == 0) return false;
    int v = FindSegment(t, 1);
    // The next segment wraps only from below: at the very start the last segment meets the
    // first.
    int w = v + 1;
    if (v < 0) v += count;
    if (w >= count) {
        if (!closed) return false;
        w = 0;
    }
    if (segments[v].surfs.Count() == 0 || segments[w].surfs.Count() == 0) return false;
    const int faceA = std::abs(segments[v].surfs[0].face);
    const int faceB = std::abs(segments[w].surfs[0].face);
    if (!model.HasFace(faceA) || !model.HasFace(faceB)) return false;
    const Vec3D p = PointAt(t);

    int edge = CommonEdge(model, faceA, faceB, false);
    if (edge == 0) {
        // The two faces meet only at a corner: look round the corner of A nearest the front for
        // a pair of faces, one in A's plane and one out of it, that share an edge.
        const List<int> loop = model.GetFaceVertices(faceA);
        int corner = 0;
        double nearest = 0.0;
        for (const int vertex : loop) {
            const double distance = (model.GetVertexPoint(vertex) - p).Length();
            if (corner == 0 || distance < nearest) {
                corner = vertex;
                nearest = distance;
            }
        }
        const Vec3D normalA = LoopNormal(model, faceA);
        List<int> inPlane{faceA};
        List<int> others{faceB};
        for (const int f : model.GetVertexFaces(corner)) {
            const int id = std::abs(f);
            if (id == faceA || id == faceB) continue;
            if (LoopNormal(model, id).Dot(normalA) > 0.99) inPlane.Append(id);
            else others.Append(id);
        }
        for (int i = 0; i < inPlane.Count() && edge == 0; ++i)
            for (int j = 0; j < others.Count() && edge == 0; ++j) {
                if (i == 0 && j == 0) continue;
                edge = CommonEdge(model, inPlane[i], others[j], true);
            }
    }
    if (edge == 0) return false;

    const SolidModel::Edge* e = model.edges.Lookup(edge);
    if (e == nullptr) return false;
    const Vec3D& v1 = model.GetVertexPoint(e->first);
    const Vec3D& v2 = model.GetVertexPoint(e->second);
    const Vec3D direction = (p - v2).Length() > (p - v1).Length() ? v2 - v1 : v1 - v2;
    point = p + direction.Normalized() * segments[v].radiusEnd;
    return true;
}

}  // namespace Msh3D
