#pragma once
// Msh3D::BezierCurve: the cubic curve piece that the Bezier intersection drivers subdivide,
// clip and refine. Beside the four control points it keeps the power-basis coefficients, so
// that the Newton iterations get a point and two derivatives with a few multiply-adds.
// KTools::CubicBezCurve is the general curve of the system; ToCubicBezCurve and
// FromCubicBezCurve convert between the two.
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"

namespace Msh3D {

class BezierCurve {
public:
    struct Projection {
        KTools::Vec3D point;
        double t = 0.0;
    };
    struct Refined {
        double t = 0.0;
        double s = 0.0;
        bool converged = false;
    };

    /// Stack item of the coplanar-curve driver.
    struct StackItem;

    BezierCurve() = default;
    /// pts are the control points, or with interpolate the curve points at t = 0, 1/3, 2/3, 1.
    BezierCurve(const KTools::Vec3D pts[4], bool interpolate);

    KTools::Vec3D Evaluate(double t) const { return a0 + (a1 + (a2 + a3 * t) * t) * t; }
    KTools::Vec3D Derivative(double t) const { return a1 + (a2 * 2.0 + a3 * (3.0 * t)) * t; }
    KTools::Vec3D SecondDerivative(double t) const { return a2 * 2.0 + a3 * (6.0 * t); }

    /// Newton foot point of p from t0 (at most 30 iterations).
    Projection ProjectPoint(const KTools::Vec3D& p, double t0, double tol, double stepTol) const;
    /// Newton on |B(t) - C(s)|^2 (this curve B, other C); converged when the curves meet within tol.
    Refined RefineIntersection(const BezierCurve& other, double t, double s, double tol) const;
    /// For a straight piece and a segment p-q on its line: (curve parameter, segment parameter)
    /// pairs of the ends of their overlap.
    KTools::List<KTools::UPair<double>> OverlapWithSegment(const KTools::Vec3D& p, const KTools::Vec3D& q,
                                                           double tol) const;

    /// de Casteljau at t: out[0] is the piece [0, t], out[1] the piece [t, 1], each reparametrised
    /// to [0, 1]. t outside [0, 1] extrapolates.
    void Split(double t, BezierCurve out[2]) const;
    /// The curve over the local range [lo, hi], reparametrised to [0, 1]: split at hi, keep the
    /// left part, then split that at lo / hi and keep the right part (one split when lo = 0).
    BezierCurve Cut(double lo, double hi) const;

    /// Crossings with the plane n.p + d = 0 (n not normalised) as (point, parameter) pairs in
    /// the order found, neither sorted nor merged. Bezier clipping, then a Newton finish on the
    /// whole curve until |n.C(t) + d| < tol; control-point distances below |d eps| count as 0.
    KTools::List<KTools::Pair<KTools::Vec3D, double>> IntersectWithPlane(const KTools::Vec3D& n, double d,
                                                                        double tol, double eps) const;

    /// Meetings with another curve in the common plane of unit normal n (through this curve's
    /// first control point) as (parameter on this curve, parameter on other), in the order found,
    /// neither sorted nor merged. Alternating fat-line clipping, then a Newton finish on the
    /// projected whole curves; ends that touch with a common tangent report their end
    /// parameters. tol0 is not read.
    KTools::List<KTools::UPair<double>> IntersectWithCoplanarCurve(const BezierCurve& other, const KTools::Vec3D& n,
                                                                   double tol0, double tol, double eps) const;

    KTools::Vec3D ctrl[4];
    KTools::Vec3D a0, a1, a2, a3;  ///< B(t) = a0 + a1 t + a2 t^2 + a3 t^3

private:
    void ComputeCoefficients();
};

/// Stack item of the coplanar-curve driver.
struct BezierCurve::StackItem {
    StackItem() = default;
    StackItem(const BezierCurve& a, const BezierCurve& b, const double rA[2], const double rB[2], bool clip);
    BezierCurve curveA;
    BezierCurve curveB;
    double rangeA[2] = {0.0, 0.0};
    double rangeB[2] = {0.0, 0.0};
    double width = 0.0;  ///< rangeB high minus low
    bool clipA = false;  ///< true: curveA, the piece clipped next, is of the curve the driver runs on
};

KTools::CubicBezCurve ToCubicBezCurve(const BezierCurve& c);
BezierCurve FromCubicBezCurve(const KTools::CubicBezCurve& c);

// --- Bezier clipping --------------------------------------------------------------------------
// A distance polygon holds (parameter, signed distance, 0) points; a range (-1, -1) means no
// crossing.

/// Convex hull, counter-clockwise in the (parameter, distance) plane, of four points at the
/// parameters 0, 1/3, 2/3, 1.
KTools::List<KTools::Vec3D> DistanceHull(const KTools::Vec3D pts[4]);
/// Parameters where the polygon's boundary crosses distance 0, with the band [-tol, tol].
KTools::UPair<double> ZeroCrossingRange(const KTools::List<KTools::Vec3D>& poly, double tol);
/// Lowest parameter at which a triangle net (rows of 4, 3, 2, 1 distances) can reach a plane;
/// -1 when it misses the band.
double ClipDistanceRange(const double d[10], double tol);
/// Sub-range of a's parameters where it can meet b, both lying in the plane with normal n.
KTools::UPair<double> ClipAgainstFatLine(const BezierCurve& a, const BezierCurve& b, const KTools::Vec3D& n,
                                         double tol, bool fatLine);

}  // namespace Msh3D
