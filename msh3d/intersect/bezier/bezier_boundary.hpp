#pragma once
// Boundary frames of cubic Bezier triangles. BezierBoundary extends a triangle beyond its
// boundary: along each edge a ruled ribbon spanned by the edge curve and a side direction
// perpendicular to the edge in the tangent plane, at each corner the tangent plane. Model
// intersection asks it where a point computed on a neighbouring face lies relative to this
// face's boundary. EdgeFrame is the one-curve form built from four given surface normals.
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/intersect/bezier/bezier_curve.hpp"

namespace Msh3D {

/// A plane by unit normal and offset: signed distance normal . x + offset. A degenerate plane
/// has the zero normal.
struct FramePlane {
    KTools::Vec3D normal;
    double offset = 0.0;

    static FramePlane Through(const KTools::Vec3D& normal, const KTools::Vec3D& point);
    double Distance(const KTools::Vec3D& x) const { return normal.Dot(x) + offset; }
};

class BezierBoundary {
public:
    struct Closest {
        KTools::Vec3D point;
        KTools::Vec3D direction;
        double distance = 0.0;  ///< from the boundary; 0 on the triangle
    };
    struct RibbonPoint {
        KTools::Vec3D point;
        double t = 0.0;
        double s = 0.0;
    };

    /// The frames of s; s must outlive the boundary.
    explicit BezierBoundary(const KTools::CubicBezSurf& s);

    Closest ClosestBoundaryPoint(const KTools::Vec3D& p, double tol) const;
    /// Newton foot of p on the ribbon E(t) + s S(t).
    static RibbonPoint ProjectToRibbon(const KTools::Vec3D& p, const KTools::Vec3D edge[4],
                                       const KTools::Vec3D side[4], double tol);
    /// The largest |n . normal| over the three corner tangent planes.
    double MaxTangentAlignment(const KTools::Vec3D& n) const;

    const KTools::CubicBezSurf* surf = nullptr;
    KTools::Vec3D edgeCurve[3][4];
    KTools::Vec3D sideCurve[3][4];
    FramePlane tangentPlane[3];  ///< at corners 6, 9, 0
    FramePlane cornerPlane[6];   ///< 0, 1 at corner 6; 2, 3 at corner 9; 4, 5 at corner 0
};

class EdgeFrame {
public:
    /// N0 to N3: surface normals at the curve parameters 0, 1/3, 2/3, 1; c must outlive the frame.
    EdgeFrame(const BezierCurve& c, const KTools::Vec3D& N0, const KTools::Vec3D& N1, const KTools::Vec3D& N2,
              const KTools::Vec3D& N3);

    /// Where p lies against the band C(t) + s q(t): 2 on it (within tol/2), else 1 on the side
    /// that C' x q points to (outside, for a boundary edge with outward surface normals) and 0
    /// on the other; beyond an end cap the end plane decides.
    int Classify(const KTools::Vec3D& p, double tol) const;

    const BezierCurve* curve = nullptr;
    BezierCurve normalCurve;
    FramePlane side0, side1;
    FramePlane cap0, cap1;
};

}  // namespace Msh3D
