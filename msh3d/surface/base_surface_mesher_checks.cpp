// BaseSurfaceMesher: the geometric tests a candidate triangle must pass before it is made. None
// of them changes the mesher.
#include <cmath>

#include "msh3d/surface/base_surface_mesher.hpp"

namespace Msh3D {

namespace {

using KTools::Vec3D;
// Judges a candidate triangle, given as a front edge plus an apex position, by its angles, reach,
// distance from the surface and collisions. IsValidTriangle does the collision work: it asks the
// edge tree and the element tree for what lies near the triangle, then checks those neighbours
// against the two new sides and the interior. BaseAnglesOk rests on FrontAngle and SeesPoint on
// HalfAngleMeasure, while FrontAngle and TriangleQuality also serve the code that rewires the
// front. The tests read the front, node uses and elements as they stand, so the links between them
// must be complete before a test runs.
constexpr double kTwoPi = 6.283185307179586;

// Monotone stand-in for the anticlockwise angle of (x, y) from the first axis: cos(angle / 2).
double HalfAngleMeasure(double x, double y, double length)
{
    // A zero vector has no direction and is treated as angle zero, the largest measure.
    if (length == 0.0) return 1.0;
    const double c = x / length;
    // Half a turn. Rounding can push c just below -1, which would put a negative number under the
    // root.
    if (c <= -1.0) return 0.0;
    const double s = std::sqrt((1.0 + std::min(c, 1.0)) / 2.0);
    // The sign of y separates the two half turns: (0, 1) gives 0.7071 and (0, -1) gives -0.7071,
    // so the measure falls from 1 towards -1 over a full turn.
    return y >= 0.0 ? s : -s;
}

}  // namespace

// Angle in radians from next round to prev, anticlockwise about normal. The cosine cannot tell a
// corner from its reflex counterpart, so the cross product decides: next (1,0,0), prev (0,-1,0)
// and normal (0,0,1) give a negative sign, hence 2 pi - pi / 2, about 4.712. An arm of zero length
// gives 0.
double BaseSurfaceMesher::FrontAngle(const Vec3D& x, const Vec3D& normal, const Vec3D& next, const Vec3D& prev)
{
    const Vec3D p = next - x;
    const Vec3D q = prev - x;
    const double lp = p.Length();
    const double lq = q.Length();
    if (lp == 0.0 || lq == 0.0) return 0.0;
    // Rounding can carry the cosine of parallel arms past 1, where acos returns NaN.
    const double c = std::clamp(p.Dot(q) / (lp * lq), -1.0, 1.0);
    const double angle = std::acos(c);
    return p.Cross(q).Dot(normal) < 0.0 ? kTwoPi - angle : angle;
}

// Twice the area over the summed squared sides, scaled so that size drops out: an equilateral
// triangle of side 1 gives 0.866 * 3.4641 / 3 = 1, and collinear corners give 0.
double BaseSurfaceMesher::TriangleQuality(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D ab = b - a;
    const Vec3D ac = c - a;
    const Vec3D bc = c - b;
    const double squares = ab.Dot(ab) + ac.Dot(ac) + bc.Dot(bc);
    if (squares == 0.0) return 0.0;
    return ab.Cross(ac).Length() * 3.464101615 / squares;
}

bool BaseSurfaceMesher::NearSegmentMiddle(const Vec3D& p, const Vec3D& s, const Vec3D& t, double radius)
{
    const Vec3D st = t - s;
    const double along = (p - s).Dot(st) / st.Dot(st);
    // Written as a negation so that a segment of zero length, where along is NaN, also returns
    // false.
    if (!(along >= 0.25 && along <= 0.75)) return false;
    const Vec3D d = p - (s + along * st);
    return d.Dot(d) < radius * radius;
}

bool BaseSurfaceMesher::SegmentsCross(const Vec3D& x0, const Vec3D& y, const Vec3D& u, const Vec3D& v,
                                      const Vec3D& w1, const Vec3D& w2)
{
    auto flat = [&](const Vec3D& p) { return KTools::Vec2D{(p - x0).Dot(w1), (p - x0).Dot(w2)}; };
    const KTools::Vec2D X{0.0, 0.0};
    const KTools::Vec2D Y = flat(y);
    const KTools::Vec2D U = flat(u);
    const KTools::Vec2D V = flat(v);
    const double h = 1e-10 * Y.Length();
    // Segments that share an end, as neighbours on the front do, meet there without crossing. The
    // threshold scales with the first segment.
    if ((U - X).Length() < h || (V - X).Length() < h || (U - Y).Length() < h || (V - Y).Length() < h) return false;
    const KTools::Vec2D xy = Y - X;
    const double su = xy.Cross(U - X);
    const double sv = xy.Cross(V - X);
    // The ends u and v must lie strictly on opposite sides of the first line; a touching or
    // collinear end gives a product of zero and is no crossing. The same test is then made with
    // the roles swapped.
    if (!(su * sv < 0.0)) return false;
    const KTools::Vec2D uv = V - U;
    const double sx = uv.Cross(X - U);
    const double sy = uv.Cross(Y - U);
    return sx * sy < 0.0;
}

bool BaseSurfaceMesher::AnyPointInTriangle(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2,
                                           const KTools::List<Vec3D>& points, const Vec3D& normal,
                                           bool edgeTest) const
{
    // The points are flattened into a frame with p0 as origin and p1 on the first axis. Height
    // above the plane is dropped, so callers must discard points that are too far off it
    // themselves.
    const Vec3D t = (p1 - p0).Normalized();
    const Vec3D w = normal.Cross(t).Normalized();
    const KTools::Vec2D q[3] = {{0.0, 0.0}, {(p1 - p0).Dot(t), 0.0}, {(p2 - p0).Dot(t), (p2 - p0).Dot(w)}};
    const double tol = tolerance_;
    for (const Vec3D& p : points) {
        const KTools::Vec2D f{(p - p0).Dot(t), (p - p0).Dot(w)};
        // A point on a corner is the corner itself.
        if (std::abs(f.x) < tol && std::abs(f.y) < tol) continue;
        if (std::abs(q[1].x - f.x) < tol && std::abs(f.y) < tol) continue;
        if (std::abs(q[2].x - f.x) < tol && std::abs(q[2].y - f.y) < tol) continue;
        if (edgeTest) {
            for (int k = 0; k < 3; ++k) {
                const KTools::Vec2D side = q[(k + 1) % 3] - q[k];
                const double ls = side.Length();
                if (ls == 0.0) continue;
                const KTools::Vec2D ds = side * (1.0 / ls);
                const double s = (f - q[k]).Dot(ds);
                // With edgeTest set, a point beside a side counts as a hit even from outside, if
                // it is closer than 1% of that side's length.
                if (s > 0.0 && s < ls && (f - (q[k] + ds * s)).Length() / ls < 0.01) return true;
            }
        }
        double c[3];
        for (int k = 0; k < 3; ++k) {
            const KTools::Vec2D& a = q[k];
            const KTools::Vec2D& b = q[(k + 1) % 3];
            c[k] = (f.y - a.y) * (b.x - a.x) - (b.y - a.y) * (f.x - a.x);
        }
        // The three values are non-negative together only if the corners run anticlockwise about
        // normal, so their order matters. A point on a side counts as inside; three zeros mean a
        // collapsed triangle and are ignored.
        if (c[0] >= 0.0 && c[1] >= 0.0 && c[2] >= 0.0 && !(c[0] == 0.0 && c[1] == 0.0 && c[2] == 0.0)) return true;
    }
    return false;
}

bool BaseSurfaceMesher::WithinReach(int edgeId, int use, const Vec3D& position) const
{
    const FrontEdge& e = Edge(edgeId);
    const NodeUse& u = nodeUses_[use];
    const FrontEdge* before = edges_.Find(u.prevEdge);
    const FrontEdge* after = edges_.Find(u.nextEdge);
    const double l1 = before != nullptr ? before->length : 0.0;
    const double l2 = after != nullptr ? after->length : 0.0;
    // The limit is 20 times the mean length of the front edges at the node: edges of 1 and 3 allow
    // a distance of 40. An edge that is not found counts as length 0 and so shortens the reach.
    return !((e.midpoint - position).Length() / ((l1 + l2) / 2.0) > 20.0);
}

bool BaseSurfaceMesher::BaseAnglesOk(int edgeId, const Vec3D& apex) const
{
    const FrontEdge& e = Edge(edgeId);
    // The advance direction is square to the edge, so this product gives back the normal that
    // AddFrontEdge built it from, less any part along the edge.
    const Vec3D n = (e.posB - e.posA).Normalized().Cross(e.advance);
    const double a = FrontAngle(e.posA, n, e.posB, apex);
    const double b = FrontAngle(e.posB, n, apex, e.posA);
    // About 0.6 to 109 degrees. An apex behind the edge gives reflex angles, above pi, and fails
    // here too.
    return a >= 0.01 && a <= 1.9 && b >= 0.01 && b <= 1.9;
}

bool BaseSurfaceMesher::SeesPoint(int use, const Vec3D& position, const Vec3D& point) const
{
    const NodeUse& u = nodeUses_[use];
    const Vec3D& n = u.normal;
    const Vec3D d = (point - position).Normalized();
    // For a unit normal this refuses directions within about 35 degrees of the normal line, on
    // either side of the surface.
    if (std::abs(d.Dot(n)) > 0.82) return false;
    const Vec3D nn = n.Normalized();
    const Vec3D toNext = UsePosition(u.nextUse) - position;
    const Vec3D toPrev = UsePosition(u.prevUse) - position;
    const Vec3D a = (toNext + toNext.Dot(nn) * nn).Normalized();
    const Vec3D r = toPrev + toPrev.Dot(nn) * nn;
    const Vec3D side = nn.Cross(a);
    const Vec3D mp = point - position;
    const double measureR = HalfAngleMeasure(r.Dot(a), r.Dot(side), r.Length());
    const double measureM = HalfAngleMeasure(mp.Dot(a), mp.Dot(side), mp.Length());
    // The measure falls as the angle grows, so a larger measureM means the point is met before the
    // previous neighbour when turning from the next one. When both neighbours lie in nearly the
    // same direction, the sector cannot be judged and the point is accepted.
    return std::abs(measureR) > 0.99999 || measureM > measureR;
}

bool BaseSurfaceMesher::FollowsSurface(int edgeId, const Vec3D& apex, bool current, bool neighbour)
{
    const FrontEdge& e = EdgeRef(edgeId);
    const Vec3D q = (apex + e.midpoint) * 0.5;
    const double h = (apex - e.midpoint).Length();
    Vec3D foot;
    Vec3D normal;
    unsigned char nearEdge = 0;
    if (ProjectToSurface(q, foot, normal, nearEdge, -1.0) < 0) return false;
    const double m = (foot - q).Length();
    // The gap to the surface is judged relative to the triangle's height. The looser limit of 0.11
    // holds only for very flat triangles or when neighbour is set; otherwise a ratio of 0.08 needs
    // one of the exceptions below.
    if (m / h <= 0.11 && (h < 0.1 * e.length || neighbour)) return true;
    // A gap under half the edge's own bulge is accepted, since the edge already departs from the
    // surface by more.
    if (m < 0.5 * (e.midpoint - (e.posA + e.posB) * 0.5).Length()) return true;
    if (current && e.generation == 0) return true;
    return m / h <= 0.055;
}

bool BaseSurfaceMesher::IsValidTriangle(int edgeId, const Vec3D& x)
{
    const FrontEdge& e = EdgeRef(edgeId);
    const Vec3D& a = e.posA;
    const Vec3D& b = e.posB;
    const double length = e.length;
    const Vec3D n = (x - b).Cross(a - b).Normalized();
    const Vec3D w1 = (x - b).Normalized();
    const Vec3D w2 = n.Cross(x - b).Normalized();

    Vec3D lo(std::min({a.x, b.x, x.x}), std::min({a.y, b.y, x.y}), std::min({a.z, b.z, x.z}));
    Vec3D hi(std::max({a.x, b.x, x.x}), std::max({a.y, b.y, x.y}), std::max({a.z, b.z, x.z}));
    // Half the extent is added at both ends, so a side of 2 becomes 4 and edges just outside the
    // triangle are found as well.
    const Vec3D half = (hi - lo) * 0.5;
    lo -= half;
    hi += half;
    const KTools::RangeSearchTree::AABB box{lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, 0};

    const int nodeA = nodeUses_[e.useA].nodeId;
    const int nodeB = nodeUses_[e.useB].nodeId;
    const Vec3D meanNormal = nodeUses_[e.useA].normal + nodeUses_[e.useB].normal;
    // Front edges are compared only if the triangle faces the same way as the surface at A and B.
    if (edgeTree_ != nullptr && meanNormal.Dot(n) > 0.0) {
        for (const int gId : edgeTree_->FindOverlapping(box)) {
            const FrontEdge& g = EdgeRef(gId);
            const int g0Node = nodeUses_[g.useA].nodeId;
            const int g1Node = nodeUses_[g.useB].nodeId;
            const Vec3D& g0 = g.posA;
            const Vec3D& g1 = g.posB;
            auto nearPlane = [&](const Vec3D& p) {
                return std::abs((p - a).Dot(n)) < 0.1 * length || std::abs((p - b).Dot(n)) < 0.1 * length;
            };
            // An edge that touches A meets the side x-a there by design and is left out, and
            // likewise for B and the side b-x. This also makes the base edge skip itself.
            const bool checkA = g0Node != nodeA && g1Node != nodeA && nearPlane(g0);
            const bool checkB = g0Node != nodeB && g1Node != nodeB && nearPlane(g1);
            if (!checkA && !checkB) continue;
            const double r = 0.03 * g.length;
            if (checkB && (SegmentsCross(b, x, g0, g1, w1, w2) || NearSegmentMiddle(g0, b, x, r) ||
                           NearSegmentMiddle(g1, b, x, r)))
                return false;
            if (checkA && (SegmentsCross(x, a, g0, g1, w1, w2) || NearSegmentMiddle(g0, x, a, r) ||
                           NearSegmentMiddle(g1, x, a, r)))
                return false;
            const Vec3D gd = g1 - g0;
            const double s = (x - g0).Dot(gd) / gd.Dot(gd);
            // The apex may not sit almost on another front edge: within 5% of its length, between
            // its ends.
            if (s > 0.0 && s < 1.0 && (x - (g0 + s * gd)).Length() < 0.05 * gd.Length()) return false;
            KTools::List<Vec3D> points;
            // An end that is the apex itself is no intruder.
            if (checkA && !(g0 == x)) points.Append(g0);
            if (checkB && !(g1 == x)) points.Append(g1);
            if (points.Count() > 0 && AnyPointInTriangle(b, x, a, points, n, false)) return false;
        }
    }

    if (elementTree_ != nullptr) {
        KTools::List<Vec3D> apex;
        apex.Append(x);
        for (const int k : elementTree_->FindOverlapping(box)) {
            const Element& el = elements_[k];
            const Vec3D& nk = elementNormals_[k];
            // Triangles facing the other way, such as those on the far side of a thin wall, do not
            // block.
            if (nk.Dot(n) <= 0.0) continue;
            const Vec3D& p0 = NodePosition(el.ids[0]);
            const Vec3D& p1 = NodePosition(el.ids[1]);
            const Vec3D& p2 = NodePosition(el.ids[2]);
            if (!AnyPointInTriangle(p0, p1, p2, apex, nk, false)) continue;
            const Vec3D m01 = (p0 + p1) * 0.5;
            const Vec3D m12 = (p1 + p2) * 0.5;
            const Vec3D m20 = (p2 + p0) * 0.5;
            // The apex lies over an existing triangle. It is refused if, seen from the middle of a
            // side, it is within 45 degrees of the direction to the opposite corner.
            if ((p2 - m01).Normalized().Dot((x - m01).Normalized()) > 0.7071 ||
                (p0 - m12).Normalized().Dot((x - m12).Normalized()) > 0.7071 ||
                (p1 - m20).Normalized().Dot((x - m20).Normalized()) > 0.7071)
                return false;
        }
    }
    return true;
}

}  // namespace Msh3D
