#pragma once
// The boundary generators of the planar crack shapes: each computes the outline of its shape in
// the crack plane as one or more polylines of 2-D points, with every point count multiplied by a
// refinement factor. The shape pages draw their previews from them and the boundary refinement
// dialog shows the refined outline. Plain values without any toolkit: the caller builds one on its
// stack, sets its members and calls Generate. Also the outline point counts of the previews.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

/// A list of polylines in the crack plane.
using BdryPolylines = KTools::List<KTools::List<KTools::Vec2D>>;

/// The common base. Destroyed only as the subclass it is (no virtual destructor by design: the
/// generators are built as local values and never deleted through the base).
class BdryGen {
public:
    int n = 0;  ///< boundary points asked for; only the ellipse-type generators use it

    /// Empties `out`, fills it with the outline's polylines for the factor `refine` and answers it.
    virtual BdryPolylines& Generate(BdryPolylines& out, int refine) = 0;

protected:
    BdryGen() = default;
    BdryGen(const BdryGen&) = default;
    BdryGen& operator=(const BdryGen&) = default;
    ~BdryGen() = default;
};

/// The ellipse (a cos t, b sin t), N = n refine + 1 points, the last computed at 2 pi.
class EllipseBdryGen : public BdryGen {
public:
    double a = 0.0, b = 0.0;
    BdryPolylines& Generate(BdryPolylines& out, int refine) override;
};

/// The ellipse whose axis a runs along the arc of the circle of radius r centred at (0, -r) and
/// whose axis b runs radially; first point (0, b), n refine + 1 points.
class CEllipseBdryGen : public BdryGen {
public:
    double a = 0.0, b = 0.0, r = 0.0;
    BdryPolylines& Generate(BdryPolylines& out, int refine) override;
};

/// The stadium of overall length a and end radius r, closed by a repeated first point.
class ELongBdryGen : public BdryGen {
public:
    double a = 0.0, r = 0.0;
    BdryPolylines& Generate(BdryPolylines& out, int refine) override;
};

/// The rectangle of width a and height b (from y = -(b - r) to y = r) whose two upper corners are
/// rounded with radius r, closed by a repeated first point.
class LongBdryGen : public BdryGen {
public:
    double a = 0.0, b = 0.0, r = 0.0;
    BdryPolylines& Generate(BdryPolylines& out, int refine) override;
};

/// Two ellipses, outer (a, b) and inner (c, d), each of n refine + 1 points whose last is an exact
/// copy of its first.
class RingBdryGen : public BdryGen {
public:
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    BdryPolylines& Generate(BdryPolylines& out, int refine) override;
};

/// The circular sector of radius r and opening `angle` degrees: k refine points out along x from
/// the centre, m refine on the arc, k refine back along the second radius; not closed.
class PCircleBdryGen : public BdryGen {
public:
    int k = 0;  ///< points per straight side and level
    int m = 0;  ///< points on the arc per level
    double angle = 0.0;
    double r = 0.0;
    BdryPolylines& Generate(BdryPolylines& out, int refine) override;
};

/// The point counts of the outline previews.
namespace BdryOutline {
/// The aspect-ratio step of two positive in-plane dimensions: 1, 2 (ratio >= 2), 3 (>= 5) or
/// 4 (>= 10), either way round.
int AspectStep(double p, double q);
/// The base count `base1` times AspectStep(p, q).
int BaseCount(double p, double q, int base1);
/// The base count of the ring: `base1` times the larger step of (a, b) and (c, d).
int RingBaseCount(double a, double b, double c, double d, int base1);

inline constexpr int kCurvedEllipseBase = 48;  ///< the curved ellipse crack and notch
inline constexpr int kEllipseBase = 50;        ///< the ellipse crack, the thick ellipse notch, the ring

// Each fills `outline` (emptied first) at z = 0 and sets `count`, the page's point count; values
// that fail the stated checks leave the outline empty and `count` untouched.

/// The ellipse outline: `count` := BaseCount(a, b, 50), then count x `level` points (the closing
/// one left out). Empty unless a and b are positive.
void Ellipse(double a, double b, int level, int& count, KTools::List<KTools::Vec3D>& outline);
/// The curved ellipse outline, same rules with base 48; empty unless a, b and r are positive.
void CurvedEllipse(double a, double b, double r, int level, int& count, KTools::List<KTools::Vec3D>& outline);
/// The long shallow outline: every generated point but the closing one; `count` := that number.
/// Empty unless a, b, r > 0, r/a < 0.45 and r/b < 0.95.
void Long(double a, double b, double r, int& count, KTools::List<KTools::Vec3D>& outline);
/// The pseudo-ellipse outline: every generated point but the closing one; `count` := that
/// number. Empty unless a, r > 0 and r/a < 0.45.
void ELong(double a, double r, int& count, KTools::List<KTools::Vec3D>& outline);
/// The two ring outlines of count x `level` points each, `count` := RingBaseCount(..., 50).
/// Both empty unless a, b, c, d > 0, a > c and b > d.
void Ring(double a, double b, double c, double d, int level, int& count, KTools::List<KTools::Vec3D>& outer,
          KTools::List<KTools::Vec3D>& inner);
/// The partial circle outline (all points, k = 10, m = int(angle / 6)); `count` := their number.
/// Empty unless 30 <= angle <= 120 and r > 0.
void PartialCircle(double angle, double r, int& count, KTools::List<KTools::Vec3D>& outline);
/// Copies the polyline into `outline` at z = 0, leaving out its last `dropLast` points.
void CopyPolyline(const KTools::List<KTools::Vec2D>& line, int dropLast, KTools::List<KTools::Vec3D>& outline);
}  // namespace BdryOutline
