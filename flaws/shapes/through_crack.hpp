#pragma once
// The through-thickness cracks: the thickness t runs along local x from 0 to t and the crack
// length along y. Each front is the quadratic L(s), s = x / t, through the lengths at s = 0, 0.5
// and 1. The surfaces are small structured sets of flat patches whose front edges follow the
// quadratic. No template radius; `division_factor` is not used. Model units.
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

/// The front length through L0 (s = 0), L1 (s = 0.5) and L2 (s = 1), and its derivative.
struct QuadraticFront {
    double l0 = 0.0, l1 = 0.0, l2 = 0.0;
    double Length(double s) const;
    double Slope(double s) const;
};

/// The through crack from the cut face y = 0: one front.
class ThroughCrack : public ParametricFlaw {
public:
    /// dimensions = (a, b, c, d): the lengths at s = 0, 0.5, 1 and the thickness. Negative
    /// lengths, a non-positive thickness or a non-positive mean length build an empty flaw.
    ThroughCrack(const KTools::List<double>& dimensions, const TemplateParams& params);

    void Build() override;
    /// 0.1 x the smallest non-zero of a, b, c.
    double CharLength() const override;
    /// One front of N segments from s = 1 to s = 0, directions the unit normals (-L', t, 0).
    KTools::List<KTools::List<FrontGeomSegment>> FrontSegments() const;

    int thickness_divisions = 0;  ///< N
    int length_divisions = 0;     ///< M

private:
    QuadraticFront Front() const;
    double Thickness() const { return params.Count() > 3 ? params[3] : 0.0; }
};

/// The centre crack on both sides of y = 0: an upper and a lower front.
class CenterCrack : public ParametricFlaw {
public:
    /// dimensions = (a, b, c, d, e, f, g): the upper lengths at s = 0, 0.5, 1, the lower ones
    /// (measured downward) and the thickness. Negative lengths or a non-positive thickness
    /// build an empty flaw.
    CenterCrack(const KTools::List<double>& dimensions, const TemplateParams& params);

    void Build() override;
    /// 0.1 x the smaller of the smallest non-zero upper and lower lengths.
    double CharLength() const override;
    /// The upper front (s from 1 to 0) and the lower one (s from 0 to 1), two segments each.
    KTools::List<KTools::List<FrontGeomSegment>> FrontSegments() const;

private:
    QuadraticFront Upper() const;
    QuadraticFront Lower() const;
    double Thickness() const { return params.Count() > 6 ? params[6] : 0.0; }
};
