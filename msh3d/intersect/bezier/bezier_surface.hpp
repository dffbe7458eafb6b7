#pragma once
// Pieces of cubic Bezier triangles for the surface intersection drivers: the stack item and its
// four-way split, the sub-triangle over a parameter triangle, the padded control-net box, a
// boundary edge lying along a query line, and the Newton iterations that finish a candidate
// (point onto triangle, curve against triangle, line against triangle). The triangle itself is
// KTools::CubicBezSurf: corners are control points 0 (v = 1), 6 (w = 1) and 9 (u = 1).
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/intersect/bezier/bez_hull.hpp"
#include "msh3d/intersect/bezier/bezier_curve.hpp"

namespace Msh3D {

/// Barycentric parameter (u, v, w) of a triangle point, w = 1 - u - v.
struct SurfParCrd {
    double u = 0.0;
    double v = 0.0;
    double w = 1.0;

    bool operator==(const SurfParCrd&) const = default;
};

/// Point, triangle parameter and curve (segment, line) parameter of a curve-triangle hit.
using SurfHit = KTools::Triple<KTools::Vec3D, SurfParCrd, double>;

/// The determinant of m; inv = adjugate / determinant (a zero determinant is not checked).
double Invert3x3(const double m[3][3], double inv[3][3]);

struct BezierSurface {
    struct StackItem {
        KTools::CubicBezSurf patch;      ///< the piece in its own parameters
        double driverData[6] = {0, 0, 0, 0, 0, 0};
        SurfParCrd corners[3];           ///< parameters in the undivided triangle of corners 0, 6, 9
        bool centralFlag = false;
        int id = 0;
    };

    struct CurveHit {
        double u = 0.0;
        double v = 0.0;
        double w = 1.0;
        double t = 0.0;
    };

    struct Projection {
        KTools::Vec3D point;
        SurfParCrd par;
    };

    /// The root item of a driver's stack for s.
    static StackItem Root(const KTools::CubicBezSurf& s);

    /// Box of the ten points enlarged on every side by 1 % of its diagonal.
    static KTools::UPair<KTools::Vec3D> BoundingBox(const KTools::Vec3D pts[10]);
    /// The cubic triangle equal to src over the parameter triangle c[0], c[1], c[2] (its
    /// corners 0, 6, 9).
    static KTools::CubicBezSurf SubTriangle(const KTools::CubicBezSurf& src, const SurfParCrd c[3]);
    /// Replaces the top item by its four children; the central child ends on top.
    static void SplitTop(KTools::List<StackItem>& stack, int& counter);
    /// Hits of a boundary edge of piece that lies along the line of seg (offsets: the 2-D
    /// offsets of the piece's control points from that line).
    static void EdgeMeetsSegment(const KTools::CubicBezSurf& piece, int edge, const double offsets[10][2],
                                 const KTools::Vec3D ctrl[10], const KTools::Vec3D seg[2],
                                 const KTools::CubicBezSurf& surf, double tol, double tol2,
                                 KTools::List<SurfHit>& out);
    /// Newton foot point of p on s from start.
    static Projection ProjectPoint(const KTools::CubicBezSurf& s, const KTools::Vec3D& p, SurfParCrd start,
                                   double tol, double stepTol);
    /// Closest approach of curve and triangle.
    static CurveHit RefineCurveHit(const BezierCurve& c, const KTools::CubicBezSurf& s, double t0, SurfParCrd start,
                                   double tol, double stepTol);
    /// Intersection point of curve and triangle.
    static CurveHit RefineCurveHitFixed(const BezierCurve& c, const KTools::CubicBezSurf& s, double t0,
                                        SurfParCrd start, double tol, double stepTol);
    /// The coordinate of p's orthogonal projection onto the plane of s's three corners (not
    /// finite for collinear corners).
    static SurfParCrd PlanarParams(const KTools::CubicBezSurf& s, const KTools::Vec3D& p);
    /// Whether p lies in s's domain or outside it by no more than tol of model length.
    static bool InsideDomain(const KTools::CubicBezSurf& s, const SurfParCrd& p, double tol);
    /// Where curve meets s: (point, parameter on s, parameter on curve) in the order found,
    /// neither sorted nor merged. Triangle and curve are subdivided together, each clipped
    /// against the other's hull, and a small pair is finished by Newton on the whole triangle
    /// and the whole curve. tol may be widened by the hull test for nearly coplanar flat
    /// nets; the widened value is used from then on.
    static KTools::List<SurfHit> IntersectWithCurve(const KTools::CubicBezSurf& s, const BezierCurve& curve,
                                                    double tol, double eps);
    /// Where the straight segment held by segmentHull (its first two points, t from 0 to 1)
    /// meets s, in the order found and not merged. tol may be widened by the hull test for a
    /// nearly coplanar segment; the widened value is used from then on.
    static KTools::List<SurfHit> IntersectWithSegment(const KTools::CubicBezSurf& s, const BezHull& segmentHull,
                                                      double tol, double eps);
    /// Line origin + t dir against the triangle.
    static SurfHit RefineLineHit(const KTools::Vec3D& origin, const KTools::Vec3D& dir, const KTools::CubicBezSurf& s,
                                 double t0, SurfParCrd start, double stepTol);
};

}  // namespace Msh3D
