#pragma once
// Msh3D::TrimEdge: one side of a trimmed face's boundary or one cut across it, as model
// intersection builds the trimmed faces from them: its two vertices, its curve in the face's
// parameter plane and its 3-D geometry (a cubic Bezier or a spline).
#include <cstdint>

#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"

namespace Msh3D {

struct TrimEdge {
    static constexpr std::uint8_t kSpline = 0;
    static constexpr std::uint8_t kBezier = 1;

    int startVertex = -1;
    int endVertex = -1;
    double t0 = 0.0;
    double t1 = 1.0;
    KTools::BSpline3D uvCurve;  ///< points (u, v, 0)
    KTools::Vec3D uvStart;
    KTools::Vec3D uvEnd;
    std::uint8_t geomKind = kBezier;
    KTools::CubicBezCurve bezier;
    KTools::BSpline3D spline;

    KTools::Vec3D GeometryAt(double t) const { return geomKind == kBezier ? bezier.Evaluate(t) : spline.Evaluate(t); }
};

}  // namespace Msh3D
