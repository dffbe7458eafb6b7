// The local axes of a coordinate system at a point, and local coordinates turned global.
#include <cmath>

#include "ktools/fem/coord_sys.hpp"

namespace KTools {

namespace {

// The degree-to-radian factor the coordinate conversion is defined with.
constexpr double kPi = 3.141592653589793;

// A radial part at most this fraction of the point's distance from the axis's first point is
// rounding noise: the point lies on the axis.
constexpr double kOnAxisTolerance = 1e-12;

void SetColumn(double axes[9], int column, const Vec3D& v)
{
    axes[column] = v.x;
    axes[3 + column] = v.y;
    axes[6 + column] = v.z;
}

// The part of p - origin across the unit axis direction a.
Vec3D RadialPart(const Vec3D& p, const Vec3D& origin, const Vec3D& a)
{
    const Vec3D d = p - origin;
    return p - (origin + a * d.Dot(a));
}

// The global axis to step along from a point on the axis a: the one across which a is
// smallest, compared by magnitude. (Comparing the signed components would step along the axis
// itself for a direction such as (0, 0, -1), and leave the point on it.)
Vec3D StepOffAxis(const Vec3D& a)
{
    const double ax = std::abs(a.x);
    const double ay = std::abs(a.y);
    const double az = std::abs(a.z);
    if (ax < ay) return az > ax ? Vec3D(1, 0, 0) : Vec3D(0, 0, 1);
    if (az > ay) return Vec3D(0, 1, 0);
    return Vec3D(0, 0, 1);
}

}  // namespace

double* FemModel::CoordSys::AxesAt(const Vec3D& point, double axes[9]) const
{
    if ((type & kCylindrical) != 0) {
        const Vec3D a = (secondVector - firstVector).Normalized();
        Vec3D r = RadialPart(point, firstVector, a);
        // On the axis the radial part is zero up to rounding: an axis off the global directions
        // leaves a few ulps of it, pointing anywhere, so a relative bound decides.
        if (r.Length() <= kOnAxisTolerance * (point - firstVector).Length())
            r = RadialPart(point + StepOffAxis(a), firstVector, a);
        const Vec3D radial = r.Normalized();
        SetColumn(axes, 0, radial);
        SetColumn(axes, 1, a.Cross(radial));
        SetColumn(axes, 2, a);
    } else if ((type & kSpherical) != 0) {
        const Vec3D polar = (secondVector - firstVector).Normalized();
        const Vec3D radial = (point - firstVector).Normalized();
        const Vec3D second = polar.Cross(radial).Normalized();
        SetColumn(axes, 0, radial);
        SetColumn(axes, 1, second);
        SetColumn(axes, 2, radial.Cross(second));
    } else {
        // The stored directions are taken as orthogonal; T is not corrected against S.
        const Vec3D x = firstVector.Normalized();
        const Vec3D y = secondVector.Normalized();
        SetColumn(axes, 0, x);
        SetColumn(axes, 1, y);
        SetColumn(axes, 2, x.Cross(y));
    }
    return axes;
}

bool FemModel::CoordSys::HasAngles() const
{
    return values && values->Contains("angles");
}

Vec3D FemModel::CoordSys::LocalToGlobal(const Vec3D& local) const
{
    double m[9];
    AxesAt(local, m);
    Vec3D p = local;
    if ((type & kPolarLocalCoords) != 0) {
        const double theta = local.y * kPi / 180.0;
        p = Vec3D(local.x * std::cos(theta), local.x * std::sin(theta), local.z);
    }
    return Vec3D(m[0] * p.x + m[1] * p.y + m[2] * p.z + origin.x,
                 m[3] * p.x + m[4] * p.y + m[5] * p.z + origin.y,
                 m[6] * p.x + m[7] * p.y + m[8] * p.z + origin.z);
}

}  // namespace KTools
