/*
 * Computes the outlines of planar crack shapes as 2-D polylines and turns them into preview
 * outlines at z = 0. Each Generate empties its output first and, when a count or a divisor is
 * unusable, leaves the polylines present but without points. The BdryOutline functions check their
 * dimensions, build a generator on the stack, run it with factor 1 and copy the result. Those that
 * take a level multiply it into n and copy n points, which leaves out the closing one; the others
 * copy the whole polyline, less its repeated last point where it has one.
 */
#include "gui/flaws/models/bdry_gen.hpp"

#include <algorithm>
#include <cmath>

using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The single polyline of `out`, emptied first.
List<Vec2D>& Fresh(BdryPolylines& out)
{
    // The reference returned points into `out`, so callers append points through it and add no
    // further polyline meanwhile.
    out.Clear();
    out.AppendDefault();
    return out[0];
}

// (p cos t, q sin t) for t = 2 pi i / count, i = 0 .. count.
void EllipseInto(List<Vec2D>& line, double p, double q, int count)
{
    // The inclusive bound gives count + 1 points. Each angle comes afresh from i, so rounding does
    // not build up: count = 24 and i = 6 give t = pi/2.
    for (int i = 0; i <= count; ++i) {
        const double t = 2.0 * kPi * i / count;
        line.Append(Vec2D(p * std::cos(t), q * std::sin(t)));
    }
}

}  // namespace

BdryPolylines& EllipseBdryGen::Generate(BdryPolylines& out, int refine)
{
    List<Vec2D>& line = Fresh(out);
    const int count = n * refine;
    if (count > 0) EllipseInto(line, a, b, count);
    return out;
}

BdryPolylines& CEllipseBdryGen::Generate(BdryPolylines& out, int refine)
{
    List<Vec2D>& line = Fresh(out);
    const int count = n * refine;
    if (count <= 0 || r == 0.0) return out;
    for (int i = 0; i <= count; ++i) {
        const double t = 2.0 * kPi * i / count;
        const double rho = r + b * std::cos(t);
        // Arc length divided by r gives the angle, so the half axis a is measured along the
        // circle, not along a chord. With a = 3, b = 1, r = 5 and t = pi/2, rho is 5 and phi 0.6,
        // which puts the point near (-2.82, -0.87).
        const double phi = a * std::sin(t) / r;
        line.Append(Vec2D(-rho * std::sin(phi), rho * std::cos(phi) - r));
    }
    return out;
}

BdryPolylines& ELongBdryGen::Generate(BdryPolylines& out, int refine)
{
    List<Vec2D>& line = Fresh(out);
    if (refine <= 0 || r == 0.0) return out;
    const double e = a / 2.0 - r;
    // c0 and c2 count the end arcs, c1 and c3 the straight sides. The later loops divide by c0 and
    // c1 only, so c2 must stay equal to c0 and c3 to c1 for the outline to close.
    int c0 = 10, c1 = 10, c2 = 10, c3 = 10;
    if (a / r >= 10.0) {
        c1 *= 2;
        c3 *= 2;
    }
    if (a / r >= 20.0) {
        c1 *= 2;
        c3 *= 2;
    }
    c0 *= refine;
    c1 *= refine;
    c2 *= refine;
    c3 *= refine;
    const double side = a - 2.0 * r;
    // Runs from (e, -r) round the right end and stops one step short of (e, r), which the top side
    // adds as its first point.
    for (int i = 0; i < c0; ++i) {
        const double phi = 1.5 * kPi + i * kPi / c0;
        line.Append(Vec2D(e + r * std::cos(phi), r * std::sin(phi)));
    }
    for (int i = 0; i <= c1; ++i) line.Append(Vec2D(e - i * side / c1, r));
    // Starts at 1 and stops before c2 because the two straight sides already supply both ends of
    // this arc.
    for (int i = 1; i < c2; ++i) {
        const double phi = 0.5 * kPi - i * kPi / c0;
        line.Append(Vec2D(-e - r * std::cos(phi), r * std::sin(phi)));
    }
    for (int i = 0; i <= c3; ++i) line.Append(Vec2D(-e + i * side / c1, -r));
    return out;
}

BdryPolylines& LongBdryGen::Generate(BdryPolylines& out, int refine)
{
    List<Vec2D>& line = Fresh(out);
    if (refine <= 0 || r == 0.0 || b == 0.0 || a == 0.0) return out;
    const double g = a / 2.0, h = b - r;
    int c0 = 2, c1 = 5, c2 = 10, c3 = 5, c4 = 2, c5 = 10;
    if (a / b >= 10.0 || a / r >= 10.0) {
        c2 *= 2;
        c5 *= 2;
    }
    if (a / b >= 20.0 || a / r >= 20.0) {
        c2 *= 2;
        c5 *= 2;
    }
    // Each condition that holds doubles the vertical sides once more, so the factors multiply.
    // With a = 10, b = 3 and r = 0.5 only b / r = 6 >= 5 holds, and c0 and c4 go from 2 to 4.
    for (const bool doubled : {b / r >= 5.0, b / r >= 10.0, b / a >= 1.0, b / a >= 2.0}) {
        if (doubled) {
            c0 *= 2;
            c4 *= 2;
        }
    }
    c0 *= refine;
    c1 *= refine;
    c2 *= refine;
    c3 *= refine;
    c4 *= refine;
    c5 *= refine;
    const double quarter = 0.5 * kPi;
    // The sides and the bottom own the points they share with their neighbours: the corner arcs
    // leave out both ends, and the left side stops before (-g, -h). The bottom then ends on this
    // loop's first point, (g, -h).
    for (int i = 0; i <= c0; ++i) line.Append(Vec2D(g, -h + i * h / c0));
    for (int i = 1; i < c1; ++i) {
        const double phi = i * quarter / c1;
        line.Append(Vec2D(g - r + r * std::cos(phi), r * std::sin(phi)));
    }
    for (int i = 0; i <= c2; ++i) line.Append(Vec2D(g - r - i * (a - 2.0 * r) / c2, r));
    for (int i = 1; i < c3; ++i) {
        const double phi = quarter + i * quarter / c1;
        line.Append(Vec2D(-(g - r) + r * std::cos(phi), r * std::sin(phi)));
    }
    for (int i = 0; i < c4; ++i) line.Append(Vec2D(-g, -i * h / c0));
    for (int i = 0; i <= c5; ++i) line.Append(Vec2D(-g + i * a / c5, -h));
    return out;
}

BdryPolylines& RingBdryGen::Generate(BdryPolylines& out, int refine)
{
    out.Clear();
    out.AppendDefault();
    out.AppendDefault();
    const int count = n * refine;
    if (count <= 0) return out;
    EllipseInto(out[0], a, b, count);
    EllipseInto(out[1], c, d, count);
    // The sine of the rounded 2 pi is not exactly zero, so the computed last point can differ from
    // the first in its final digits. The copy makes an exact comparison of the two hold.
    out[0][-1] = out[0][0];
    out[1][-1] = out[1][0];
    return out;
}

BdryPolylines& PCircleBdryGen::Generate(BdryPolylines& out, int refine)
{
    List<Vec2D>& line = Fresh(out);
    const int radial = k * refine, arc = m * refine;
    if (radial <= 0 || arc <= 0) return out;
    const double s = r / radial;
    const double alpha = angle * kPi / 180.0;
    // Stops before radius r, which the arc adds at theta = 0. The arc in turn stops before alpha,
    // which the way back adds at j = radial, and that ends one step from the centre. With k = 10,
    // m = 15 and refine = 1 this gives 10 + 15 + 10 = 35 points.
    for (int i = 0; i < radial; ++i) line.Append(Vec2D(i * s, 0.0));
    for (int i = 0; i < arc; ++i) {
        const double theta = alpha * i / arc;
        line.Append(Vec2D(r * std::cos(theta), r * std::sin(theta)));
    }
    for (int j = radial; j >= 1; --j) line.Append(Vec2D(j * s * std::cos(alpha), j * s * std::sin(alpha)));
    return out;
}

namespace BdryOutline {

int AspectStep(double p, double q)
{
    int step = 1;
    // The tests run from the mildest ratio to the strongest, so the last one that holds decides; p
    // = 1, q = 5 passes the first two and gives 3.
    if (p >= 2.0 * q || p <= q / 2.0) step = 2;
    if (p >= 5.0 * q || p <= q / 5.0) step = 3;
    if (p >= 10.0 * q || p <= q / 10.0) step = 4;
    return step;
}

int BaseCount(double p, double q, int base1) { return base1 * AspectStep(p, q); }

int RingBaseCount(double a, double b, double c, double d, int base1)
{
    return base1 * std::max(AspectStep(a, b), AspectStep(c, d));
}

void CopyPolyline(const List<Vec2D>& line, int dropLast, List<Vec3D>& outline)
{
    // Nothing is emptied here, so points are added after those already in `outline`. A negative
    // dropLast counts as 0, and one beyond the length copies nothing.
    const int count = line.Count() - std::max(dropLast, 0);
    for (int i = 0; i < count; ++i) outline.Append(Vec3D(line[i].x, line[i].y, 0.0));
}

namespace {

// The first `points` points of the single polyline (the closing point is never among them).
void CopyFirst(const List<Vec2D>& line, int points, List<Vec3D>& outline)
{
    const int count = std::min(points, line.Count());
    for (int i = 0; i < count; ++i) outline.Append(Vec3D(line[i].x, line[i].y, 0.0));
}

}  // namespace

void Ellipse(double a, double b, int level, int& count, List<Vec3D>& outline)
{
    outline.Clear();
    if (!(a > 0.0 && b > 0.0) || level <= 0) return;
    count = BaseCount(a, b, kEllipseBase);
    EllipseBdryGen gen;
    // `count` stays the base number without the level: a = 10, b = 1 and level 2 give count = 200
    // but 400 points.
    gen.n = count * level;
    gen.a = a;
    gen.b = b;
    BdryPolylines lines;
    gen.Generate(lines, 1);
    CopyFirst(lines[0], gen.n, outline);
}

void CurvedEllipse(double a, double b, double r, int level, int& count, List<Vec3D>& outline)
{
    outline.Clear();
    if (!(a > 0.0 && b > 0.0 && r > 0.0) || level <= 0) return;
    count = BaseCount(a, b, kCurvedEllipseBase);
    CEllipseBdryGen gen;
    gen.n = count * level;
    gen.a = a;
    gen.b = b;
    gen.r = r;
    BdryPolylines lines;
    gen.Generate(lines, 1);
    CopyFirst(lines[0], gen.n, outline);
}

void Long(double a, double b, double r, int& count, List<Vec3D>& outline)
{
    outline.Clear();
    // Written as a negated conjunction so that a NaN is refused too. The ratio limits keep the
    // straight parts from vanishing: the top a - 2r stays above 0.1 a, and the sides b - r above
    // 0.05 b.
    if (!(a > 0.0 && b > 0.0 && r > 0.0 && r / a < 0.45 && r / b < 0.95)) return;
    LongBdryGen gen;
    gen.a = a;
    gen.b = b;
    gen.r = r;
    BdryPolylines lines;
    gen.Generate(lines, 1);
    CopyPolyline(lines[0], 1, outline);
    count = outline.Count();
}

void ELong(double a, double r, int& count, List<Vec3D>& outline)
{
    outline.Clear();
    if (!(a > 0.0 && r > 0.0 && r / a < 0.45)) return;
    ELongBdryGen gen;
    gen.a = a;
    gen.r = r;
    BdryPolylines lines;
    gen.Generate(lines, 1);
    CopyPolyline(lines[0], 1, outline);
    count = outline.Count();
}

void Ring(double a, double b, double c, double d, int level, int& count, List<Vec3D>& outer, List<Vec3D>& inner)
{
    outer.Clear();
    inner.Clear();
    if (!(a > 0.0 && b > 0.0 && c > 0.0 && d > 0.0 && a > c && b > d) || level <= 0) return;
    count = RingBaseCount(a, b, c, d, kEllipseBase);
    RingBdryGen gen;
    gen.n = count * level;
    gen.a = a;
    gen.b = b;
    gen.c = c;
    gen.d = d;
    BdryPolylines lines;
    gen.Generate(lines, 1);
    CopyFirst(lines[0], gen.n, outer);
    CopyFirst(lines[1], gen.n, inner);
}

void PartialCircle(double angle, double r, int& count, List<Vec3D>& outline)
{
    outline.Clear();
    if (!(angle >= 30.0 && angle <= 120.0 && r > 0.0)) return;
    PCircleBdryGen gen;
    gen.k = 10;
    // Truncation makes the arc step 6 degrees or a little more: 90 degrees gives 15 steps of 6, 35
    // degrees gives 5 steps of 7.
    gen.m = static_cast<int>(angle / 6.0);
    gen.angle = angle;
    gen.r = r;
    BdryPolylines lines;
    gen.Generate(lines, 1);
    CopyPolyline(lines[0], 0, outline);
    count = outline.Count();
}

}  // namespace BdryOutline
