#pragma once
// FrontGeomSegment: the smooth geometry of a crack front between two consecutive front vertices:
// the cubic Bezier front curve, the cubic Bezier of the local x direction (in the flaw surface,
// perpendicular to the front, pointing away from the flaw) and the Bernstein coefficients of the
// draft angle. A plain value; model units, draft angles in radians.
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/base/vec.hpp"

class FrontGeomSegment {
public:
    /// All zero, no draft.
    FrontGeomSegment() = default;
    /// From four front points, four local x vectors and four draft values. With `onCurve` set
    /// each group holds the values at t = 0, 1/3, 2/3, 1 and is turned into Bezier
    /// coefficients; `has_draft` is then true unless all four drafts are exactly 0 (which keeps
    /// the draft zero). With `onCurve` clear the values are the coefficients and `has_draft` is
    /// false.
    FrontGeomSegment(const KTools::Vec3D* points, const KTools::Vec3D* localX, const double* drafts, bool onCurve);
    /// From the position curve of a front edge and the curve of the in-surface direction normal
    /// to the front (both as control points); no draft.
    FrontGeomSegment(const KTools::CubicBezCurve& positionCurve, const KTools::CubicBezCurve& directionCurve);

    /// The draft angle at t: 0 without a draft, else the Bernstein sum of `draft`.
    double DraftAt(double t) const;
    /// The same draft angle (radians) under the name the notch drawing and the surface
    /// intersection use.
    double DraftAngleAt(double t) const { return DraftAt(t); }

    /// The front curve, from the first vertex of the pair to the second.
    KTools::CubicBezCurve frontCurve() const;
    /// The local x direction as a curve of vectors.
    KTools::CubicBezCurve dirCurve() const;
    /// The draft coefficients, a scalar profile along the segment.
    const double (&profile() const)[4] { return draft; }
    bool hasProfile() const { return has_draft; }

    bool operator==(const FrontGeomSegment&) const = default;

    KTools::Vec3D curve[4];
    KTools::Vec3D local_x[4];
    double draft[4] = {0.0, 0.0, 0.0, 0.0};
    bool has_draft = false;
};
