#pragma once
// A straight line in space for closest-approach questions between two lines (the display's pick
// ray against a segment's line). Same layout as KTools::Line: direction, then origin.
#include "ktools/base/line.hpp"

namespace KTools {

struct Line3D : Line {
    Line3D() = default;
    Line3D(const Vec3D& directionValue, const Vec3D& originValue) : Line{directionValue, originValue} {}

    /// The point of this line closest to `other`, with its parameter s (point = origin +
    /// s direction), from the 3 x 3 system of the two directions and their cross product. Lines
    /// whose system has determinant exactly 0 (parallel, or a line without direction) give s = 0
    /// and the origin.
    Vec3D ClosestPointTo(const Line3D& other, double& s) const;
};

}  // namespace KTools
