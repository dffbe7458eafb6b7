#pragma once
// BSpline3D: the smooth space curve of the mesher and the flaw code (crack fronts, intersection
// curves, model edges). A uniform cubic B-spline over t in [0, 1] whose control points are
// solved so that the curve runs through a list of data points, with natural (zero second
// derivative) end conditions; two data points give the straight segment between them.
// A plain copyable value that owns its control points. Model units.
//
// DDBSpline3D is its double-double copy, made only inside ClosestPointsToLine to finish a
// Newton iteration that does not converge in double precision.
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/dd_value.hpp"

namespace KTools {

class BSpline3D {
public:
    /// Evaluate, Tangent or SecondDerivative was asked for a parameter outside
    /// [-RangeTolerance(), 1 + RangeTolerance()] (NaN included). Thrown by value; no data.
    class OutOfRangeError : public TextError {};

    /// The data points cannot carry a curve: fewer than two, a non-finite coordinate, two
    /// neighbours that coincide, or a set for which the control points come out non-finite.
    class InvalidPointsError : public ExceptBase {
    public:
        InvalidPointsError(int pointCount, int pointIndex);
        /// How many data points were given.
        int PointCount() const { return pointCount_; }
        /// The first offending point (for coincident neighbours the first of the pair);
        /// -1 when no single point is to blame (too few points, or the solve broke down).
        int PointIndex() const { return pointIndex_; }

    private:
        int pointCount_;
        int pointIndex_;
    };

    /// Parameter slack accepted by Evaluate, Tangent and SecondDerivative.
    static constexpr double kRangeTolerance = 1e-7;
    /// Step limit of the projection.
    static constexpr int kIterationLimit = 30;
    /// Samples of the re-spacing done by the constructor when asked.
    static constexpr int kEqualiseSamples = 1000;

    /// The curve through `points` (at least two, neighbours distinct); with `equalise` set it is
    /// then re-spaced so that its parameter runs about evenly with arc length. Throws
    /// InvalidPointsError for points that cannot carry a curve.
    BSpline3D(const List<Vec3D>& points, bool equalise);
    /// The empty curve: a straight segment of zero length at the origin (a placeholder that
    /// containers hold until a real curve is assigned).
    BSpline3D() : controlPoints_{Vec3D(), Vec3D()} {}

    BSpline3D(const BSpline3D&) = default;
    BSpline3D& operator=(const BSpline3D&) = default;

    /// Point at t. The spline form throws OutOfRangeError outside the range tolerance and clamps
    /// t into [0, 1]; the straight form takes any t.
    Vec3D Evaluate(double t) const;
    /// dX/dt at t; range handling as Evaluate (the straight form gives Q1 - Q0 everywhere).
    Vec3D Tangent(double t) const;
    /// d2X/dt2 at t; range handling as Evaluate (zero for the straight form).
    Vec3D SecondDerivative(double t) const;
    /// dX/dt that stays defined beyond the ends: the end derivatives outside the range tolerance.
    Vec3D ExtendedTangent(double t) const;

    /// Length of the polyline through the curve points at t = i / (k - 1), i = 0 ... k - 1
    /// (0 for k < 2).
    double Length(int sampleCount) const;

    /// Parameter t of the curve point nearest `point`, by Newton iteration from the best of
    /// eleven samples. Beyond the ends the curve is continued by its end tangents; unless
    /// `noClamp` is set (or the curve is closed) t stays in [0, 1]. False when the iteration did
    /// not converge to `stepTolerance` or wandered far from its first guess; t then holds the
    /// last iterate. Never throws.
    bool ClosestPoint(const Vec3D& point, double& t, bool noClamp, double stepTolerance) const;

    /// Closest pair between the line A + s (B - A) (not clamped) and the curve (continued by its
    /// end tangents). `s` is the caller's start value on entry. Double precision first, then a
    /// double-double finish. False when it did not converge; the outputs hold the last
    /// evaluation. Never throws.
    bool ClosestPointsToLine(const Vec3D& a, const Vec3D& b, Vec3D& linePoint, Vec3D& curvePoint,
                             double& s, double& t) const;

    /// Keeps the part of the curve from the projection of `point` to the end, rebuilt through
    /// as many spans as before. A point beyond the end gives the straight segment from the last
    /// data point to it; a point before the start by no more than `tolerance` (in parameter)
    /// changes nothing, further before it throws OutOfRangeError for a spline. Unchanged on throw.
    void CutBefore(const Vec3D& point, double tolerance);
    /// The mirror of CutBefore: keeps the part from the start to the projection of `point`.
    void CutAfter(const Vec3D& point, double tolerance);

    /// Runs the same curve backwards.
    void Reverse();
    /// Exchanges x and y of every control point.
    void SwapXY();

    /// Rebuilds the curve through as many points as before, placed at nearly equal arc length
    /// along it, found by walking it in at least `sampleCount` steps. Nothing for the straight form.
    void EqualiseSpacing(int sampleCount);

    /// 1 for the straight segment, n - 1 for a spline through n data points.
    int SpanCount() const { return spanCount_; }
    int IterationLimit() const { return iterationLimit_; }
    /// Parameter length of one span, 1 / SpanCount().
    double SpanLength() const { return spanLength_; }
    double RangeTolerance() const { return rangeTolerance_; }
    bool IsStraight() const { return spanCount_ == 1; }
    /// The segment's two ends, or Q0 ... Q(n+1) of a spline through n points (Q1 and Qn the first
    /// and last data points, Q0 and Q(n+1) the phantom points of the end conditions).
    const List<Vec3D>& ControlPoints() const { return controlPoints_; }

private:
    struct Local {
        int span;     // index j of the span
        double c;     // offset of t into the span, t - j h
    };

    // Replaces span count, span length and control points by the curve through `points`;
    // leaves the curve unchanged when it throws.
    void Build(const List<Vec3D>& points);
    // The curve becomes the straight segment from `from` to `to`.
    void MakeStraight(const Vec3D& from, const Vec3D& to);
    // Range check (throws) and clamp of a spline parameter, then its span and offset.
    Local Locate(double t) const;
    // Samples X(t0 + (t1 - t0) i / m), i = 0 ... m, m the span count (straight form unclamped).
    List<Vec3D> Samples(double t0, double t1) const;
    // Number of control points in use: span count + 3, or 2 for the straight form.
    int ControlCount() const { return IsStraight() ? 2 : spanCount_ + 3; }

    int spanCount_ = 1;
    int iterationLimit_ = kIterationLimit;
    double spanLength_ = 1.0;
    double rangeTolerance_ = kRangeTolerance;
    List<Vec3D> controlPoints_;
};

/// The double-double copy of a BSpline3D (every double becomes a value with a zero low word).
/// Its evaluations take double-double parameters, with neither range check nor clamping: a
/// parameter beyond the ends extends the end span's polynomial.
class DDBSpline3D {
public:
    explicit DDBSpline3D(const BSpline3D& curve);

    DDVec3D Evaluate(const DDValue& t) const;
    DDVec3D Tangent(const DDValue& t) const;
    DDVec3D SecondDerivative(const DDValue& t) const;

    int SpanCount() const { return spanCount_; }
    const List<DDVec3D>& ControlPoints() const { return controlPoints_; }

private:
    struct Local {
        int span;
        DDValue c;
    };
    Local Locate(const DDValue& t) const;

    int spanCount_;
    int iterationLimit_;
    DDValue spanLength_;
    DDValue rangeTolerance_;
    List<DDVec3D> controlPoints_;
};

}  // namespace KTools
