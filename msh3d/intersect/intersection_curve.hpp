#pragma once
// Msh3D::IntersectionCurve: a curve along which a face of one solid model cuts a face of the
// other, as the curve tracer of surface intersection builds it and the intersection edge
// topology classifies and joins it. Copied by value (a copy copies its three splines).
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"

namespace Msh3D {

struct IntersectionCurve {
    int kind = 1;   ///< 1 live, 0 discarded (every user skips it)
    int faceA = 0;  ///< face of the first model
    int faceB = 0;  ///< face of the second model
    KTools::BSpline3D xyz;  ///< the curve in space
    KTools::BSpline3D uvA;  ///< in faceA's parameter plane, points (u, v, 0)
    KTools::BSpline3D uvB;  ///< in faceB's parameter plane
    KTools::Vec3D endPoints[2];
    KTools::Vec3D endUvA[2];
    KTools::Vec3D endUvB[2];
    int endVertices[2] = {-1, -1};  ///< registered vertex ids of start and end; -1 while unset
    int endFlags[2][2] = {{0, 0}, {0, 0}};  ///< [end][side 0 faceA / 1 faceB]: position flags
    bool boundaryCurve = false;  ///< built by the tracer along a patch boundary

    IntersectionCurve() = default;
    /// A live curve with the faces, splines and six points in the order given; no end vertices,
    /// no flags.
    IntersectionCurve(int faceA, int faceB, const KTools::BSpline3D& xyz, const KTools::BSpline3D& uvA,
                      const KTools::BSpline3D& uvB, const KTools::Vec3D& start, const KTools::Vec3D& end,
                      const KTools::Vec3D& startOnA, const KTools::Vec3D& endOnA,
                      const KTools::Vec3D& startOnB, const KTools::Vec3D& endOnB)
        : faceA(faceA), faceB(faceB), xyz(xyz), uvA(uvA), uvB(uvB), endPoints{start, end},
          endUvA{startOnA, endOnA}, endUvB{startOnB, endOnB}
    {
    }

    bool IsActive() const { return kind != 0; }
};

}  // namespace Msh3D
