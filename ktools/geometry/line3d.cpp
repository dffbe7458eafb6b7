#include "ktools/geometry/line3d.hpp"

namespace KTools {
namespace {

double Det(const Vec3D& a, const Vec3D& b, const Vec3D& c) { return a.Dot(b.Cross(c)); }

}  // namespace

Vec3D Line3D::ClosestPointTo(const Line3D& other, double& s) const
{
    // origin + s direction + w n = other.origin + t other.direction, with n perpendicular to both
    // directions: the connecting segment of the closest points runs along n.
    const Vec3D n = direction.Cross(other.direction);
    const Vec3D minusOther = -other.direction;
    const double det = Det(direction, minusOther, n);
    if (det == 0.0) {
        s = 0.0;
        return origin;
    }
    s = Det(other.origin - origin, minusOther, n) / det;
    return origin + s * direction;
}

}  // namespace KTools
