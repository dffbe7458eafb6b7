#pragma once
// Msh3D::TempXSection: one cross section of a crack-front template: a local frame at a front
// point (e1 ahead of the front, e3 along it, e2 = e3 x e1), the radius of the template's outer
// circle there, and a tilt (alpha, beta) that turns the section's plane away from the plane
// normal to the front. The section's bounding planes (Msh3D::XCPlane) are its own tilted plane
// and, at a segment end on a model surface, the facets between the section and that surface.
// FitBetween and ShrinkToFit tilt back or shrink a section until its outer circle stays clear
// of a neighbour's planes.
#include <memory>
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/minimize.hpp"

namespace Msh3D {

/// A plane bounding a section for the section angles [thetaLow, thetaHigh].
struct XCPlane {
    KTools::Vec3D normal;
    KTools::Vec3D point;
    double offset = 0.0;
    double thetaLow = 0.0;
    double thetaHigh = 0.0;
};

class TempXSection {
public:
    /// The section at a front point: e1 = direction, e3 = the tangent made perpendicular to e1;
    /// radius and tilt as given.
    TempXSection(double param, const KTools::Vec3D& origin, const KTools::Vec3D& direction,
                 const KTools::Vec3D& tangent, double radius, double alpha, double beta);
    /// A section that records only a front point and a tilt (zero frame and radius).
    TempXSection(double param, const KTools::Vec3D& origin, double alpha, double beta);
    TempXSection(const TempXSection&) = default;
    virtual ~TempXSection() = default;

    virtual std::unique_ptr<TempXSection> Clone() const;
    /// The point of the outer circle at angle theta, on the tilted plane.
    virtual KTools::Vec3D PointAt(double theta) const;
    /// Sets the tilt and the section's own plane (the first of its planes).
    virtual void SetTilt(double alpha, double beta);
    /// The section angle of a model point, in (-pi, pi].
    virtual double AngleOf(const KTools::Vec3D& p) const;
    /// The outline as debug geometry lines.
    virtual void Write(std::ostream& out) const;

    /// Tilts this section by (-da, -db), halving the change until it clears `neighbour` by
    /// `clearance`; shrinks it when no tilt change does.
    bool FitBetween(double da, double db, double clearance, const TempXSection& neighbour, bool keepOrientation);
    /// Shrinks the radius in steps of 5 % of the initial radius, at most 10 times.
    bool ShrinkToFit(double clearance, const TempXSection& neighbour, bool keepOrientation);
    /// Whether the outer circle keeps at least `clearance` from every plane of `neighbour`.
    bool IsClear(double clearance, const TempXSection& neighbour, bool keepOrientation) const;
    /// Tilts the section from its tilt towards `target` until it keeps `step` from the
    /// neighbour (the one before it when `forward`, else the one after), shrinking it when no
    /// tilt does; false when even the shrunk section does not clear the neighbour.
    bool FitToNeighbour(const double target[2], double step, const TempXSection& neighbour, bool forward);
    /// An untilted section kept clear of its neighbour by shrinking it; false when it does not clear.
    bool AlignToNeighbour(double step, const TempXSection& neighbour, bool forward);
    /// The radius after `count` reductions of 5 % of the nominal radius.
    void SetReductions(int count);

    /// The signed distance of PointAt(theta) from a plane, for the minimiser.
    class MinTheta : public KTools::FindMinimum {
    public:
        MinTheta(const TempXSection* s, const XCPlane* p) : section(s), plane(p) {}
        double Evaluate(double theta) override;
        const TempXSection* section;
        const XCPlane* plane;
    };

    /// The model point of local coordinates (a, b, c).
    KTools::Vec3D ToModel(double a, double b, double c) const;

    double param = 0.0;
    KTools::Vec3D origin;
    KTools::Vec3D e1;
    KTools::Vec3D e3;
    KTools::List<XCPlane> planes;
    double alpha = 0.0;
    double beta = 0.0;
    double localNormal[3] = {0.0, 0.0, 1.0};
    double radius = 0.0;
    double initialRadius = 0.0;
    int shrinkCount = 0;
    double frame[3][3] = {};  ///< rows; columns e1, e2, e3
    /// A new tilt replaces the section's own plane; when clear, it adds a further plane.
    bool singlePlane = true;

protected:
    /// The centre of the circle, plane and angles (the origin here).
    virtual KTools::Vec3D Centre() const { return origin; }
};

}  // namespace Msh3D
