/*
 * Turns a flaw's placement settings into one rotation and one translation. RotationMatrix builds
 * the product by multiplying on the left: local rotations, then the local axes, then the global
 * rotations. TransformPoint and Translation compute it afresh on each call, so the fields may
 * change between calls.
 */
#include "flaws/shapes/flaw_orient.hpp"

#include <cmath>

using KTools::Vec3D;

FlawOrient::Matrix3 FlawOrient::Matrix3::operator*(const Matrix3& b) const
{
    Matrix3 c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.m[3 * i + j] = m[3 * i] * b.m[j] + m[3 * i + 1] * b.m[3 + j] + m[3 * i + 2] * b.m[6 + j];
    return c;
}

Vec3D FlawOrient::Matrix3::operator*(const Vec3D& p) const
{
    return Vec3D(m[0] * p.x + m[1] * p.y + m[2] * p.z, m[3] * p.x + m[4] * p.y + m[5] * p.z,
                 m[6] * p.x + m[7] * p.y + m[8] * p.z);
}

FlawOrient::Matrix3 FlawOrient::AxisRotation(int code, double degrees)
{
    const double a = degrees * kDegToRad;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Local codes reuse the global matrices: 5 % 3 = 2 is a turn about z. It becomes local only
    // through its place in the product.
    switch (code % 3) {
    case 0:
        return Matrix3{{1, 0, 0, 0, c, -s, 0, s, c}};
    case 1:
        return Matrix3{{c, 0, s, 0, 1, 0, -s, 0, c}};
    default:
        return Matrix3{{c, -s, 0, s, c, 0, 0, 0, 1}};
    }
}

FlawOrient::Matrix3 FlawOrient::LocalAxesMatrix() const
{
    const Vec3D& x = local_x_axis;
    const Vec3D& y = local_y_axis;
    const Vec3D z = x.Cross(y).Normalized();
    return Matrix3{{x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z}};
}

FlawOrient::Placement FlawOrient::RotationMatrix() const
{
    Matrix3 m;
    // Counting down puts entry 0 leftmost, giving L0 L1 L2.
    for (int i = 2; i >= 0; --i)
        if (angle[i] != 0.0 && axis[i] >= 3 && axis[i] <= 5) m = AxisRotation(axis[i], angle[i]) * m;
    m = LocalAxesMatrix() * m;
    // Counting up puts the last entry leftmost, so entry 0 turns the point first.
    for (int j = 0; j < 3; ++j)
        if (angle[j] != 0.0 && axis[j] >= 0 && axis[j] <= 2) m = AxisRotation(axis[j], angle[j]) * m;
    // Only the local translation is turned: with 90 degrees about z, (1, 0, 0) adds (0, 1, 0).
    return Placement{m, m * local_translation + translation + local_origin};
}

Vec3D FlawOrient::TransformPoint(const Vec3D& p) const
{
    const Placement placement = RotationMatrix();
    return placement.rotation * p + placement.translation;
}

Vec3D FlawOrient::Translation() const { return RotationMatrix().translation; }

Vec3D FlawOrient::GlobalFramePoint(const Vec3D& p) const
{
    Matrix3 m = LocalAxesMatrix();
    for (int j = 0; j < 3; ++j)
        if (angle[j] != 0.0 && axis[j] >= 0 && axis[j] <= 2) m = AxisRotation(axis[j], angle[j]) * m;
    return m * p + translation + local_origin;
}

KTools::List<int> FlawOrient::RotationAxes() const
{
    KTools::List<int> codes;
    // RotationMags uses the same test, so both lists match index by index.
    for (int i = 0; i < 3; ++i)
        if (angle[i] != 0.0) codes.Append(axis[i] + 1);
    return codes;
}

KTools::List<double> FlawOrient::RotationMags() const
{
    KTools::List<double> mags;
    for (int i = 0; i < 3; ++i)
        if (angle[i] != 0.0) mags.Append(angle[i]);
    return mags;
}
