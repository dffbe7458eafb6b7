#pragma once
// Shared fixtures of the front fitting tests: a box model surface, arcs and lines of geometry
// front segments, and crack-growth records whose last step holds grown fronts.
#include <cmath>
#include <memory>
#include <numbers>

#include "flaws/shapes/front_geom_segment.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "records/history/crack_growth.hpp"

namespace FrontFitTesting {

using KTools::List;
using KTools::Vec3D;
using Points = List<Vec3D>;

/// The closed surface of the box [lo, hi] as six quadrilaterals.
inline std::unique_ptr<KTools::SearchTreePoly> MakeBox(const Vec3D& lo, const Vec3D& hi)
{
    auto tree = std::make_unique<KTools::SearchTreePoly>();
    for (int i = 0; i < 8; ++i)
        tree->vertices.Insert(i, Vec3D((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f)
        tree->AddPolygon(f, List<int>{faces[f][0], faces[f][1], faces[f][2], faces[f][3]});
    tree->Rebuild();
    return tree;
}

/// A geometry front: its points (segment ends), normals and segments.
struct GeomFront {
    Points points;
    Points normals;
    List<FrontGeomSegment> segments;
};

/// The arc of radius a about `centre` in the plane z = centre.z from angle t0 to t1 as `count`
/// cubic Bezier arcs; surface normal +z.
inline GeomFront ArcFront(const Vec3D& centre, double a, double t0, double t1, int count)
{
    GeomFront g;
    const double span = (t1 - t0) / count;
    const double k = 4.0 / 3.0 * std::tan(span / 4.0);
    for (int s = 0; s < count; ++s) {
        const double u0 = t0 + s * span;
        const double u1 = u0 + span;
        const Vec3D p0 = centre + a * Vec3D(std::cos(u0), std::sin(u0), 0.0);
        const Vec3D p3 = centre + a * Vec3D(std::cos(u1), std::sin(u1), 0.0);
        const Vec3D c[4] = {p0, p0 + k * a * Vec3D(-std::sin(u0), std::cos(u0), 0.0),
                            p3 - k * a * Vec3D(-std::sin(u1), std::cos(u1), 0.0), p3};
        const Vec3D d0(std::cos(u0), std::sin(u0), 0.0);
        const Vec3D d1(std::cos(u1), std::sin(u1), 0.0);
        const Vec3D dir[4] = {d0, d0, d1, d1};
        g.segments.Append(FrontGeomSegment(KTools::CubicBezCurve(c, 0), KTools::CubicBezCurve(dir, 0)));
        if (s == 0) g.points.Append(p0);
        g.points.Append(p3);
    }
    for (int i = 0; i < g.points.Count(); ++i) g.normals.Append(Vec3D(0.0, 0.0, 1.0));
    return g;
}

/// The half ellipse x = c cos(u), y = face - a sin(u) in the plane z = 0 (u from 0 to pi), as
/// `count` cubic Bezier arcs (the arcs of ArcFront scaled by c along x and a along y); surface
/// normal +z, direction the ellipse's outward normal in its plane.
inline GeomFront HalfEllipseFront(double a, double c, double face, int count)
{
    GeomFront g;
    const double span = std::numbers::pi / count;
    const double k = 4.0 / 3.0 * std::tan(span / 4.0);
    auto at = [&](double u) { return Vec3D(c * std::cos(u), face - a * std::sin(u), 0.0); };
    auto tangent = [&](double u) { return Vec3D(-c * std::sin(u), -a * std::cos(u), 0.0); };
    auto outward = [&](double u) { return Vec3D(std::cos(u) / c, -std::sin(u) / a, 0.0).Normalized(); };
    for (int s = 0; s < count; ++s) {
        const double u0 = s * span;
        const double u1 = u0 + span;
        const Vec3D p0 = at(u0);
        const Vec3D p3 = at(u1);
        const Vec3D cp[4] = {p0, p0 + k * tangent(u0), p3 - k * tangent(u1), p3};
        const Vec3D dir[4] = {outward(u0), outward(u0), outward(u1), outward(u1)};
        g.segments.Append(FrontGeomSegment(KTools::CubicBezCurve(cp, 0), KTools::CubicBezCurve(dir, 0)));
        if (s == 0) g.points.Append(p0);
        g.points.Append(p3);
    }
    for (int i = 0; i < g.points.Count(); ++i) g.normals.Append(Vec3D(0.0, 0.0, 1.0));
    return g;
}

/// The straight front from a to b as `count` segments, surface normal n.
inline GeomFront LineFront(const Vec3D& a, const Vec3D& b, const Vec3D& n, int count)
{
    GeomFront g;
    for (int s = 0; s < count; ++s) {
        const Vec3D p0 = a + (b - a) * (static_cast<double>(s) / count);
        const Vec3D p3 = a + (b - a) * (static_cast<double>(s + 1) / count);
        const Vec3D c[4] = {p0, p0 + (p3 - p0) * (1.0 / 3.0), p0 + (p3 - p0) * (2.0 / 3.0), p3};
        const Vec3D dir[4] = {n, n, n, n};
        g.segments.Append(FrontGeomSegment(KTools::CubicBezCurve(c, 0), KTools::CubicBezCurve(dir, 0)));
        if (s == 0) g.points.Append(p0);
        g.points.Append(p3);
    }
    for (int i = 0; i < g.points.Count(); ++i) g.normals.Append(n);
    return g;
}

/// One grown point of a crack step: coordinate, axes (e1 growth, e2 normal, e3 tangent),
/// kink angle 0 and extension `ext`.
inline FrontPoint GrownPoint(const Vec3D& at, const Vec3D& e1, const Vec3D& e2, double ext, double pos)
{
    FrontPoint p;
    p.mask = FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKAng | FrontPoint::kExt | FrontPoint::kNPos;
    p.Coord = at;
    p.Axes[0] = e1;
    p.Axes[1] = e2;
    p.Axes[2] = e1.Cross(e2);
    p.KAng = 0.0;
    p.Ext = ext;
    p.NPos = pos;
    return p;
}

/// A fitter over the given geometry fronts and a crack step whose fronts hold `points`.
inline FlawFront MakeFitter(const List<GeomFront>& geoms, const List<List<FrontPoint>>& fronts)
{
    List<Points> gp;
    List<Points> gn;
    List<List<FrontGeomSegment>> gs;
    for (const GeomFront& g : geoms) {
        gp.Append(g.points);
        gn.Append(g.normals);
        gs.Append(g.segments);
    }
    CrackGrowth growth;
    for (int f = 0; f < fronts.Count(); ++f) {
        growth.EnsureFront(0, f);
        growth.steps[0].fronts[f].points = fronts[f];
    }
    return FlawFront(gp, gn, gs, growth);
}

/// n points on the quarter circle of radius a about the origin (z = 0), grown radially by d.
inline List<FrontPoint> QuarterCirclePoints(double a, double d, int n)
{
    List<FrontPoint> points;
    for (int i = 0; i < n; ++i) {
        const double t = std::numbers::pi / 2.0 * i / (n - 1);
        const Vec3D radial(std::cos(t), std::sin(t), 0.0);
        points.Append(GrownPoint(a * radial, radial, Vec3D(0.0, 0.0, 1.0), d, static_cast<double>(i) / (n - 1)));
    }
    return points;
}

}  // namespace FrontFitTesting
