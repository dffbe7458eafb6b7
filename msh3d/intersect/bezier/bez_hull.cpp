#include "msh3d/intersect/bezier/bez_hull.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ktools/base/dict.hpp"

namespace Msh3D {

using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Whether x lies no more than tol outside every side plane (no side planes: inside).
bool InsideSides(const List<BezHull::Plane>& sides, const Vec3D& x, double tol)
{
    for (const BezHull::Plane& s : sides)
        if (s.Distance(x) > tol) return false;
    return true;
}

double Snap(double d, double tol) { return std::fabs(d) < tol ? 0.0 : d; }

}  // namespace

BezHull::BezHull(const BezHullGen& gen, int hullId) : id(hullId), tol(gen.tol)
{
    if (gen.kind == 0) {
        kind = 0;
        points.Append(gen.vertices[0].pos);
        points.Append(gen.vertices[3].pos);
        edges.Append(UPair<int>{0, 1});
        return;
    }
    // Vertex indices by generator vertex id; faces visited in the dictionary's order both times
    // so that facePlanes and sidePlanes share their indices.
    KTools::Dict<int, int> index;
    Vec3D sum;
    for (auto it = gen.faces.Begin(); it.Valid(); it.Next()) {
        const BezHullGen::Face* f = it.Value();
        const BezHullGen::HalfEdge* h = f->halfEdge;
        do {
            if (!index.Contains(h->vertex->id)) {
                index.Insert(h->vertex->id, points.Count());
                points.Append(h->vertex->pos);
                sum += h->vertex->pos;
            }
            h = h->next;
        } while (h != f->halfEdge);
        facePlanes.Append(Plane{f->normal, f->centroid, f->offset});
    }
    if (points.Count() > 0) centroid = sum * (1.0 / points.Count());
    KTools::Dict<int, int> seen;
    int g = 0;
    for (auto it = gen.faces.Begin(); it.Valid(); it.Next(), ++g) {
        const BezHullGen::Face* f = it.Value();
        sidePlanes.AppendDefault();
        const BezHullGen::HalfEdge* h = f->halfEdge;
        do {
            const BezHullGen::Vertex* tail = h->Tail();
            const BezHullGen::Vertex* head = h->vertex;
            const int key = std::min(tail->id, head->id) * 65536 + std::max(tail->id, head->id);
            if (!seen.Contains(key)) {
                seen.Insert(key, 1);
                edges.Append(UPair<int>{*index.Find(tail->id), *index.Find(head->id)});
            }
            const Vec3D n = (head->pos - tail->pos).Cross(facePlanes[g].normal).Normalized();
            sidePlanes[g].Append(Plane{n, Vec3D(), -n.Dot(tail->pos)});
            h = h->next;
        } while (h != f->halfEdge);
    }
    kind = gen.kind == 1 ? 1 : 2;
}

BezHull::BezHull(BezHull&& other) noexcept
    : kind(other.kind),
      id(other.id),
      centroid(other.centroid),
      tol(other.tol),
      points(std::move(other.points)),
      edges(std::move(other.edges)),
      facePlanes(std::move(other.facePlanes)),
      sidePlanes(std::move(other.sidePlanes))
{
    other.points.Clear();
    other.edges.Clear();
    other.facePlanes.Clear();
    other.sidePlanes.Clear();
}

bool BezHull::PointsInside(const List<Vec3D>& pts, double tolerance) const
{
    if (pts.Count() == 0) return false;
    if (facePlanes.Count() == 0) return true;
    for (const Vec3D& p : pts) {
        bool inside = true;
        for (const Plane& f : facePlanes)
            if (f.Distance(p) > tolerance) {
                inside = false;
                break;
            }
        if (inside) return true;
    }
    return false;
}

bool BezHull::InsidePlanes(const Vec3D& p, const List<Plane>& planes, double tolerance)
{
    return InsideSides(planes, p, tolerance);
}

bool BezHull::InsideFace(const Vec3D& p, int i, double tolerance) const
{
    const int face = i < 0 ? sidePlanes.Count() + i : i;
    return InsidePlanes(p, sidePlanes[face], tolerance);
}

bool BezHull::Contains(const Vec3D& p, double tolerance) const { return InsidePlanes(p, facePlanes, tolerance); }

bool BezHull::Straddles(const Plane& pl, const List<Vec3D>& pts, double tolerance)
{
    bool above = false;
    bool below = false;
    for (const Vec3D& p : pts) {
        const double d = pl.Distance(p);
        if (d > -tolerance) above = true;
        if (d < tolerance) below = true;
        if (above && below) return true;
    }
    return false;
}

bool BezHull::ParallelSegmentMeetsEdge(const Plane& pl, const List<Plane>& edgePlanes, const Vec3D& p,
                                       const Vec3D& q, double tolerance) const
{
    constexpr double kParallel = 0.001745;  // about 0.1 degree
    const Vec3D e = (q - p).Normalized();
    if (std::fabs(e.Dot(pl.normal)) >= kParallel) return false;
    const int k = edgePlanes.Count();
    for (int i = 0; i < k; ++i) {
        const Plane& side = edgePlanes[i];
        const double s = e.Dot(side.normal);
        if (std::fabs(s) < kParallel) continue;
        const Vec3D x = p - e * (side.Distance(p) / s);
        auto vertex = [&](int index) { return points[index < 0 ? points.Count() + index : index]; };
        const Vec3D vi = vertex(edges[i].first);
        const Vec3D vj = vertex(edges[(i + 1) % k].first);
        const Vec3D edge = vj - vi;
        const double len = edge.Length();
        if (len == 0.0) continue;
        const double lambda = (x - vi).Dot(edge) / (len * len);
        if (lambda < -tolerance / len || lambda > 1.0 + tolerance / len) continue;
        if ((x - (vi + edge * lambda)).Length() < tolerance) return true;
    }
    return false;
}

bool BezHull::MayIntersect(const BezHull& other, double& tolerance, bool& coplanar) const
{
    coplanar = false;
    const BezHull& a = *this;
    const BezHull& b = other;
    // Whether an edge of `from` crosses some face of `to`.
    auto edgesCrossFaces = [&](const BezHull& from, const BezHull& to) {
        for (int i = 0; i < to.facePlanes.Count(); ++i)
            if (EdgesCrossFace(to.facePlanes[i], to.sidePlanes[i], from.edges, from.points, tolerance)) return true;
        return false;
    };
    if (a.kind == 2) {
        if (b.kind == 2)
            return a.PointsInside(b.points, tolerance) || b.PointsInside(a.points, tolerance) ||
                   edgesCrossFaces(b, a) || edgesCrossFaces(a, b);
        if (b.kind == 1)
            return a.PointsInside(b.points, tolerance) || edgesCrossFaces(a, b) || edgesCrossFaces(b, a);
        if (b.kind == 0) return a.PointsInside(b.points, tolerance) || edgesCrossFaces(b, a);
        return false;
    }
    if (a.kind != 1 || a.facePlanes.Count() == 0) return false;
    const Plane& pa = a.facePlanes[0];
    if (b.kind == 2)
        return b.PointsInside(a.points, tolerance) || edgesCrossFaces(b, a) || edgesCrossFaces(a, b);
    if (b.kind == 1) {
        if (b.facePlanes.Count() == 0) return false;
        const Plane& pb = b.facePlanes[0];
        const double gap = std::fabs(pa.offset) - std::fabs(pb.offset);
        if (std::fabs(pa.normal.Dot(pb.normal)) > 0.9998 && 100.0 * tolerance > std::fabs(gap)) {
            const double c = tolerance < gap ? 1.1 * gap : tolerance;
            for (const Plane& side : a.sidePlanes[0]) {
                bool some = false;
                for (const Vec3D& p : b.points)
                    if (side.Distance(p) < c) {
                        some = true;
                        break;
                    }
                if (!some) return false;
            }
            tolerance = c;
            coplanar = true;
            return true;
        }
        return Straddles(pb, a.points, tolerance) && Straddles(pa, b.points, tolerance);
    }
    if (b.kind == 0) {
        if (b.points.Count() < 2) return false;
        const Vec3D& q0 = b.points[0];
        const Vec3D& q1 = b.points[1];
        if (std::fabs(pa.Distance(q0)) < tolerance && std::fabs(pa.Distance(q1)) < tolerance)
            return SegmentTouchesPolygon(a.points, a.edges, a.sidePlanes[0], q0, q1, tolerance);
        if (edgesCrossFaces(b, a)) return true;
        return ParallelSegmentMeetsEdge(pa, a.sidePlanes[0], q0, q1, tolerance);
    }
    return false;
}

BezHull::ClippedSegment BezHull::ClipSegment(const Vec3D seg[2], double tolerance) const
{
    const Vec3D& s = seg[0];
    const Vec3D& e = seg[1];
    if (PointsInside(List<Vec3D>{s}, tolerance) && PointsInside(List<Vec3D>{e}, tolerance)) return {true, s, e};
    double lo = 0.0;
    double hi = 1.0;
    const Vec3D d = e - s;
    for (int i = 0; i < facePlanes.Count(); ++i) {
        const Plane& f = facePlanes[i];
        const double ds = Snap(f.Distance(s), tolerance);
        const double de = Snap(f.Distance(e), tolerance);
        if (ds * de > 0.0) continue;
        const double m = f.normal.Dot(d);
        const double t = -f.Distance(s) / m;
        const Vec3D x = s + d * t;
        if (i < sidePlanes.Count() && sidePlanes[i].Count() > 0 && !InsideSides(sidePlanes[i], x, tolerance))
            continue;
        if (m > 0.0)
            hi = std::min(hi, t);
        else
            lo = std::max(lo, t);
    }
    return {true, s + d * lo, s + d * hi};
}

bool BezHull::SegmentTouchesPolygon(const List<Vec3D>& pts, const List<UPair<int>>& edgeList,
                                    const List<Plane>& sides, const Vec3D& p, const Vec3D& q,
                                    double tolerance) const
{
    if (edgeList.Count() == 0) return true;
    const Vec3D pq = q - p;
    for (int k = 0; k < sides.Count() && k < edgeList.Count(); ++k) {
        const Plane& side = sides[k];
        const double rawP = side.Distance(p);
        const double dp = Snap(rawP, tolerance);
        const double dq = Snap(side.Distance(q), tolerance);
        const double m = side.normal.Dot(pq);
        if (dp * dq <= 0.0 && std::fabs(m) > tol) {
            const Vec3D x = p + pq * (-rawP / m);
            const Vec3D& a = pts[edgeList[k].first];
            const Vec3D& b = pts[edgeList[k].second];
            const Vec3D ab = b - a;
            const double len2 = ab.Dot(ab);
            const double u = (x - a).Dot(ab) / len2;
            const double r = tolerance / std::sqrt(len2);
            if (u >= -r && u <= 1.0 + r) return true;
        }
    }
    return InsideSides(sides, p, tolerance);
}

bool BezHull::EdgesCrossFace(const Plane& face, const List<Plane>& sides, const List<UPair<int>>& edgeList,
                             const List<Vec3D>& pts, double tolerance)
{
    for (const UPair<int>& e : edgeList) {
        const Vec3D& a = pts[e.first];
        const Vec3D& b = pts[e.second];
        const double da = face.Distance(a);
        const double db = face.Distance(b);
        if (std::fabs(da) < tolerance && InsideSides(sides, a, tolerance)) return true;
        if (std::fabs(db) < tolerance && InsideSides(sides, b, tolerance)) return true;
        if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)) {
            if (sides.Count() == 0) return true;
            const Vec3D x = a + (b - a) * (da / (da - db));
            if (InsideSides(sides, x, tolerance)) return true;
        }
    }
    return false;
}

}  // namespace Msh3D
