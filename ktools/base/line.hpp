#pragma once
// KTools::Line: a straight line stored as a direction vector followed by an origin point (six
// doubles); parameter 0 is the origin and 1 the origin plus the direction.
#include "ktools/base/vec.hpp"

namespace KTools {

struct Line {
    Vec3D direction;
    Vec3D origin;

    /// origin + t direction.
    Vec3D At(double t) const { return origin + t * direction; }
    /// The parameter of the foot of `point` on the line; 0 for a line of no direction.
    double Project(const Vec3D& point) const
    {
        const double dd = direction.Dot(direction);
        return dd > 0.0 ? (point - origin).Dot(direction) / dd : 0.0;
    }

    bool operator==(const Line&) const = default;
};

}  // namespace KTools
