// The planar and the spatial triangulator: the geometric questions of the front for straight
// edges, with exhaustive crossing scans over every edge of the run.
#include <algorithm>
#include <cmath>

#include "msh3d/triangulate/triangulator.hpp"

namespace Msh3D {

using KTools::List;
using KTools::UTriple;
using KTools::Vec2D;
using KTools::Vec3D;

double BoxDiagonal(const List<Vec2D>& points)
{
    if (points.Count() == 0) return 0.0;
    Vec2D lo = points[0];
    Vec2D hi = points[0];
    for (const Vec2D& p : points) {
        lo = Vec2D(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vec2D(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    return (hi - lo).Length();
}

double BoxDiagonal(const List<Vec3D>& points)
{
    if (points.Count() == 0) return 0.0;
    Vec3D lo = points[0];
    Vec3D hi = points[0];
    for (const Vec3D& p : points) {
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return (hi - lo).Length();
}

// ---- planar ----

List<UTriple<int>> Triangulator2D::Triangulate(const List<Vec2D>& points)
{
    points_ = points;
    const double diagonal = BoxDiagonal(points_);
    lowerBound_ = 2e-14;
    upperBound_ = 0.99999999999998;
    return TriangulateLoop(points_.Count(), 2e-14 * diagonal);
}

double Triangulator2D::TwiceArea(int a, int b, int c)
{
    return (points_[a] - points_[c]).Cross(points_[b] - points_[c]);
}

double Triangulator2D::Angle(int a, int b, int c)
{
    const double h = 0.5 * TwiceArea(a, b, c);
    const double d = (points_[a] - points_[b]).Dot(points_[c] - points_[b]);
    return AngleFrom(h, d);
}

double Triangulator2D::Distance(int a, int b) { return (points_[a] - points_[b]).Length(); }

double Triangulator2D::Quality(const UTriple<int>& t)
{
    double s[3];
    if (!TriangleSines(t, s)) return -1.0;
    return s[0] + s[1] + s[2];
}

namespace {

// Whether the segment from-to crosses the segment po-pu strictly inside both, within the open
// parameter bounds; nearly parallel segments never cross. Written out on plain doubles: it is
// the innermost test of the triangulation.
bool PlanarCross(const Vec2D& from, const Vec2D& to, const Vec2D& po, const Vec2D& pu,
                 double lower, double upper)
{
    const double d1x = to.x - from.x;
    const double d1y = to.y - from.y;
    const double d2x = pu.x - po.x;
    const double d2y = pu.y - po.y;
    const double g = d1x * d2y - d1y * d2x;
    if (std::fabs(g) <= 1e-14 * (d1x * d1x + d1y * d1y)) return false;  // parallel
    const double rx = po.x - from.x;
    const double ry = po.y - from.y;
    const double s = (rx * d2y - ry * d2x) / g;
    if (!(lower < s && s < upper)) return false;
    const double t = (rx * d1y - ry * d1x) / g;
    return lower < t && t < upper;
}

}  // namespace

bool Triangulator2D::RejectTriangle(int a, int b, int c)
{
    const Vec2D& pa = points_[a];
    const Vec2D& pb = points_[b];
    const Vec2D& pc = points_[c];
    // Two segments that cross strictly inside both have overlapping boxes: a cheap first test
    // against the box of both new edges.
    const double loX = std::min({pa.x, pb.x, pc.x});
    const double hiX = std::max({pa.x, pb.x, pc.x});
    const double loY = std::min({pa.y, pb.y, pc.y});
    const double hiY = std::max({pa.y, pb.y, pc.y});
    for (const Edge& edge : edges_) {
        const int o = vertUses_[edge.startUse].vertex;
        const int u = vertUses_[edge.endUse].vertex;
        const Vec2D& po = points_[o];
        const Vec2D& pu = points_[u];
        if ((po.x < loX && pu.x < loX) || (po.x > hiX && pu.x > hiX) ||
            (po.y < loY && pu.y < loY) || (po.y > hiY && pu.y > hiY))
            continue;
        if (c == o || c == u || pc == pu) continue;
        if (a != o && a != u && PlanarCross(pa, pc, po, pu, lowerBound_, upperBound_)) return true;
        if (b != o && b != u && PlanarCross(pb, pc, po, pu, lowerBound_, upperBound_)) return true;
    }
    return false;
}

// ---- spatial ----

Vec3D Triangulator3D::PolygonNormal(const List<Vec3D>& points)
{
    Vec3D sum;
    const int n = points.Count();
    for (int i = 0; i < n; ++i) sum += points[i].Cross(points[(i + 1) % n]);
    return sum.Normalized();
}

void Triangulator3D::WritePoint(std::FILE* file, const Vec3D& p)
{
    std::fprintf(file, "%.10g %.10g %.10g", p.x, p.y, p.z);
}

List<UTriple<int>> Triangulator3D::Triangulate(const List<Vec3D>& points)
{
    points_ = points;
    const int n = points_.Count();
    if (std::FILE* file = DebugFile()) {
        for (int i = 0; i < n; ++i) {
            std::fputs("v ", file);
            WritePoint(file, points_[i]);
            std::fputs("\nt ", file);
            WritePoint(file, points_[i]);
            std::fprintf(file, " %d\ne ", i);
            WritePoint(file, points_[i == 0 ? n - 1 : i - 1]);
            std::fputc(' ', file);
            WritePoint(file, points_[i]);
            std::fputc('\n', file);
        }
        std::fputs("f\n", file);
    }
    normal_ = PolygonNormal(points_);
    return RunLoop(2e-14, 2e-14, 0.99999999999998);
}

Triangulator3D::SpanBox Triangulator3D::SpanOf(const Vec3D* points, int count) const
{
    SpanBox box;
    for (int i = 0; i < count; ++i) {
        const Vec3D& p = points[i];
        const double x = p.x * frameX_.x + p.y * frameX_.y + p.z * frameX_.z;
        const double y = p.x * frameY_.x + p.y * frameY_.y + p.z * frameY_.z;
        const double h = p.x * normal_.x + p.y * normal_.y + p.z * normal_.z;
        if (i == 0) {
            box = SpanBox{x, x, y, y, h, h};
            continue;
        }
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        box.h0 = std::min(box.h0, h), box.h1 = std::max(box.h1, h);
    }
    return box;
}

Triangulator3D::SpanBox Triangulator3D::SpanOfVertices(int a, int b) const
{
    const Vec3D& p = frameCoords_[a];
    const Vec3D& q = frameCoords_[b];
    SpanBox box;
    if (p.x < q.x) box.x0 = p.x, box.x1 = q.x;
    else box.x0 = q.x, box.x1 = p.x;
    if (p.y < q.y) box.y0 = p.y, box.y1 = q.y;
    else box.y0 = q.y, box.y1 = p.y;
    if (p.z < q.z) box.h0 = p.z, box.h1 = q.z;
    else box.h0 = q.z, box.h1 = p.z;
    return box;
}

bool Triangulator3D::MayCross(const SpanBox& a, const SpanBox& b) const
{
    // Plain comparisons: this runs once per edge of every crossing scan.
    double gap = 0.0;
    if (a.x0 - b.x1 > gap) gap = a.x0 - b.x1;
    if (b.x0 - a.x1 > gap) gap = b.x0 - a.x1;
    if (a.y0 - b.y1 > gap) gap = a.y0 - b.y1;
    if (b.y0 - a.y1 > gap) gap = b.y0 - a.y1;
    const double up = a.h1 - b.h0;
    const double down = b.h1 - a.h0;
    const double height = up > down ? up : down;
    return !(gap > 0.78 * height + 10.0 * tolerance_ + slack_);
}

List<UTriple<int>> Triangulator3D::RunLoop(double factor, double lower, double upper)
{
    const double diagonal = BoxDiagonal(points_);
    // The face frame of the crossing pre-test.
    const Vec3D trial = std::fabs(normal_.x) < 0.6 ? Vec3D(1, 0, 0) : Vec3D(0, 1, 0);
    frameX_ = normal_.Cross(trial).Normalized();
    frameY_ = normal_.Cross(frameX_);
    double extent = 0.0;
    for (const Vec3D& p : points_)
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    slack_ = 1e-12 * (extent + diagonal);
    frameCoords_.Clear();
    for (const Vec3D& p : points_) {
        const SpanBox at = SpanOf(&p, 1);
        frameCoords_.Append(Vec3D(at.x0, at.y0, at.h0));
    }
    lowerBound_ = lower;
    upperBound_ = upper;
    return TriangulateLoop(points_.Count(), factor * diagonal);
}

double Triangulator3D::TwiceArea(int a, int b, int c)
{
    const Vec3D& pa = points_[a];
    const Vec3D& pb = points_[b];
    const Vec3D& pc = points_[c];
    const double ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
    const double vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length == 0.0) return -length;
    return (nx * normal_.x + ny * normal_.y + nz * normal_.z) / length > 0.1 ? length : -length;
}

double Triangulator3D::Angle(int a, int b, int c)
{
    const double h = 0.5 * TwiceArea(a, b, c);
    const double d = (points_[a] - points_[b]).Dot(points_[c] - points_[b]);
    return AngleFrom(h, d);
}

double Triangulator3D::Distance(int a, int b) { return (points_[a] - points_[b]).Length(); }

double Triangulator3D::Quality(const UTriple<int>& t)
{
    double s[3];
    if (!TriangleSines(t, s)) return -1.0;
    return 4.0 * s[0] * s[1] * s[2] / (s[0] + s[1] + s[2]);
}

bool Triangulator3D::SegmentsCross(const Vec3D& p1, const Vec3D& p2, const Vec3D& p3,
                                   const Vec3D& p4, const Vec3D& normal, bool bounded) const
{
    // Written out on plain doubles: this is the innermost test of the spatial triangulators.
    const double lo = bounded ? lowerBound_ : 0.0;
    const double hi = bounded ? upperBound_ : 1.0;
    const double ax = p1.x - p2.x, ay = p1.y - p2.y, az = p1.z - p2.z;  // dA
    const double bx = p3.x - p4.x, by = p3.y - p4.y, bz = p3.z - p4.z;  // dB
    const double mx = ay * bz - az * by, my = az * bx - ax * bz, mz = ax * by - ay * bx;
    const double m2 = mx * mx + my * my + mz * mz;
    if (m2 == 0.0) return false;
    // ((r x d) . m) / |m|^2 for a point difference r and a direction d.
    const auto param = [&](double rx, double ry, double rz, double dx, double dy, double dz) {
        return ((ry * dz - rz * dy) * mx + (rz * dx - rx * dz) * my + (rx * dy - ry * dx) * mz) / m2;
    };

    const double s = param(p4.x - p2.x, p4.y - p2.y, p4.z - p2.z, bx, by, bz);
    if (!(s >= lo && s <= hi)) return false;
    double cax, cay, caz;  // closest point on p1-p2
    if (s > 0.5) {
        const double s1 = param(p1.x - p4.x, p1.y - p4.y, p1.z - p4.z, bx, by, bz);
        if (!(s1 >= lo && s1 <= hi)) return false;
        cax = p1.x - ax * s1, cay = p1.y - ay * s1, caz = p1.z - az * s1;
    } else {
        cax = p2.x + ax * s, cay = p2.y + ay * s, caz = p2.z + az * s;
    }
    const double t = param(p4.x - p2.x, p4.y - p2.y, p4.z - p2.z, ax, ay, az);
    if (!(t >= lo && t <= hi)) return false;
    double cbx, cby, cbz;  // closest point on p3-p4
    if (t > 0.5) {
        const double t1 = param(p2.x - p3.x, p2.y - p3.y, p2.z - p3.z, ax, ay, az);
        if (!(t1 >= lo && t1 <= hi)) return false;
        cbx = p3.x - bx * t1, cby = p3.y - by * t1, cbz = p3.z - bz * t1;
    } else {
        cbx = p4.x + bx * t, cby = p4.y + by * t, cbz = p4.z + bz * t;
    }
    const double wx = cbx - cax, wy = cby - cay, wz = cbz - caz;
    const double length = std::sqrt(wx * wx + wy * wy + wz * wz);
    if (length < 10.0 * tolerance_) return true;
    if (length == 0.0) return false;
    return std::fabs((wx * normal.x + wy * normal.y + wz * normal.z) / length) > 0.9;
}

bool Triangulator3D::RejectTriangle(int a, int b, int c)
{
    const Vec3D n = (points_[c] - points_[b]).Cross(points_[a] - points_[b]).Normalized();
    if (n.Dot(normal_) < 0.65) return true;
    const Vec3D& pa = points_[a];
    const Vec3D& pb = points_[b];
    const Vec3D& pc = points_[c];
    const SpanBox boxA = SpanOfVertices(a, c);
    const SpanBox boxB = SpanOfVertices(b, c);
    for (const Edge& edge : edges_) {
        const int e = vertUses_[edge.startUse].vertex;
        const int g = vertUses_[edge.endUse].vertex;
        if (e == a && g == b) continue;
        const SpanBox box = SpanOfVertices(e, g);
        if (a != e && a != g && MayCross(box, boxA) &&
            SegmentsCross(pa, pc, points_[e], points_[g], normal_, true))
            return true;
        if (b != e && b != g && MayCross(box, boxB) &&
            SegmentsCross(pb, pc, points_[e], points_[g], normal_, true))
            return true;
    }
    return false;
}

void Triangulator3D::DebugDump(const KTools::String& label)
{
    std::FILE* file = DebugFile();
    if (file == nullptr) return;
    for (const Edge& edge : edges_) {
        std::fputs("e ", file);
        WritePoint(file, points_[vertUses_[edge.startUse].vertex]);
        std::fputc(' ', file);
        WritePoint(file, points_[vertUses_[edge.endUse].vertex]);
        std::fputc('\n', file);
    }
    for (int i = 0; i < points_.Count(); ++i) {
        std::fputs("t ", file);
        WritePoint(file, points_[i]);
        std::fprintf(file, " %d\n", i);
    }
    for (int i = 0; i < triangles_.Count(); ++i) {
        const UTriple<int>& t = triangles_[i];
        const Vec3D centroid = (points_[t.first] + points_[t.second] + points_[t.third]) * (1.0 / 3.0);
        std::fputs("t ", file);
        WritePoint(file, centroid);
        std::fprintf(file, " %d\n", i);
    }
    if (label.Length() > 0) std::fprintf(file, "a %s\n", label.CStr());
    std::fputs("f\n", file);
}

}  // namespace Msh3D
