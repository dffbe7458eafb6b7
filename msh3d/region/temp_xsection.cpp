#include "msh3d/region/temp_xsection.hpp"

#include <cmath>

namespace Msh3D {

using KTools::Vec3D;

TempXSection::TempXSection(double p, const Vec3D& o, const Vec3D& direction, const Vec3D& tangent, double r,
                           double a, double b)
    : param(p), origin(o), radius(r), initialRadius(r)
{
    e1 = direction.Normalized();
    const Vec3D u = tangent.Cross(e1).Normalized();
    e3 = e1.Cross(u).Normalized();
    const Vec3D e2 = e3.Cross(e1);
    const Vec3D cols[3] = {e1, e2, e3};
    for (int c = 0; c < 3; ++c) {
        frame[0][c] = cols[c].x;
        frame[1][c] = cols[c].y;
        frame[2][c] = cols[c].z;
    }
    SetTilt(a, b);
}

TempXSection::TempXSection(double p, const Vec3D& o, double a, double b) : param(p), origin(o)
{
    alpha = a;
    beta = b;
    localNormal[0] = localNormal[1] = localNormal[2] = 0.0;
}

std::unique_ptr<TempXSection> TempXSection::Clone() const { return std::make_unique<TempXSection>(*this); }

Vec3D TempXSection::ToModel(double a, double b, double c) const
{
    const Vec3D local(a, b, c);
    return Centre() + Vec3D(frame[0][0] * a + frame[0][1] * b + frame[0][2] * c,
                            frame[1][0] * a + frame[1][1] * b + frame[1][2] * c,
                            frame[2][0] * a + frame[2][1] * b + frame[2][2] * c);
}

Vec3D TempXSection::PointAt(double theta) const
{
    const double a = radius * std::cos(theta), b = radius * std::sin(theta);
    const double c = localNormal[2] == 0.0 ? 0.0 : -(localNormal[0] * a + localNormal[1] * b) / localNormal[2];
    return ToModel(a, b, c);
}

void TempXSection::SetTilt(double a, double b)
{
    alpha = a;
    beta = b;
    localNormal[0] = std::sin(a);
    localNormal[1] = -std::cos(a) * std::sin(b);
    localNormal[2] = std::cos(a) * std::cos(b);
    const double* l = localNormal;
    const Vec3D n = Vec3D(frame[0][0] * l[0] + frame[0][1] * l[1] + frame[0][2] * l[2],
                          frame[1][0] * l[0] + frame[1][1] * l[1] + frame[1][2] * l[2],
                          frame[2][0] * l[0] + frame[2][1] * l[1] + frame[2][2] * l[2])
                        .Normalized();
    const double pi = 3.14159265358979323846;
    const XCPlane own{n, Centre(), -n.Dot(Centre()), -pi, pi};
    if (planes.Count() == 0 || !singlePlane) planes.Append(own);
    else planes[0] = own;
}

double TempXSection::AngleOf(const Vec3D& p) const
{
    const Vec3D d = p - Centre();
    const Vec3D e2(frame[0][1], frame[1][1], frame[2][1]);
    return std::atan2(e2.Dot(d), e1.Dot(d));
}

void TempXSection::Write(std::ostream& out) const
{
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 16; ++i) {
        const Vec3D a = PointAt(2.0 * pi * i / 16.0), b = PointAt(2.0 * pi * (i + 1) / 16.0);
        out << "e " << a.x << ' ' << a.y << ' ' << a.z << ' ' << b.x << ' ' << b.y << ' ' << b.z << " 0 0 0 2\n";
    }
}

double TempXSection::MinTheta::Evaluate(double theta)
{
    return plane->normal.Dot(section->PointAt(theta)) + plane->offset;
}

bool TempXSection::IsClear(double clearance, const TempXSection& neighbour, bool keep) const
{
    for (XCPlane plane : neighbour.planes) {
        if (!keep) {
            plane.normal = (plane.normal * -1.0).Normalized();
            plane.offset = -plane.normal.Dot(plane.point);
        }
        MinTheta f(this, &plane);
        const double theta =
            f.Minimize(plane.thetaLow, (plane.thetaLow + plane.thetaHigh) / 2.0, plane.thetaHigh, 0.001);
        if (plane.normal.Dot(PointAt(theta)) + plane.offset < clearance) return false;
    }
    return true;
}

bool TempXSection::FitBetween(double da, double db, double clearance, const TempXSection& neighbour, bool keep)
{
    std::unique_ptr<TempXSection> trial = Clone();
    const double a0 = alpha, b0 = beta;
    for (int trials = 1;; ++trials) {
        double ta = a0 - da, tb = b0 - db;
        if (std::fabs(da) > std::fabs(a0) && std::fabs(db) > std::fabs(b0)) ta = tb = 0.0;
        trial->SetTilt(ta, tb);
        if (trial->IsClear(clearance, neighbour, keep)) {
            SetTilt(ta, tb);
            return true;
        }
        da *= 0.5;
        db *= 0.5;
        if ((std::fabs(da) < 0.017 && std::fabs(db) < 0.017) || trials >= 20) break;
    }
    return ShrinkToFit(clearance, neighbour, keep);
}

bool TempXSection::FitToNeighbour(const double target[2], double step, const TempXSection& neighbour, bool forward)
{
    // A section's planes face along the front: the section after a neighbour lies on their
    // front side, the section before it behind them.
    const bool keep = forward;
    if (IsClear(step, neighbour, keep)) return true;
    return FitBetween(alpha - target[0], beta - target[1], step, neighbour, keep);
}

bool TempXSection::AlignToNeighbour(double step, const TempXSection& neighbour, bool forward)
{
    const bool keep = forward;
    if (IsClear(step, neighbour, keep)) return true;
    return ShrinkToFit(step, neighbour, keep);
}

void TempXSection::SetReductions(int count)
{
    shrinkCount = count;
    radius = initialRadius * (1.0 - 0.05 * count);
}

bool TempXSection::ShrinkToFit(double clearance, const TempXSection& neighbour, bool keep)
{
    const double step = 0.05 * initialRadius;
    double r = radius;
    std::unique_ptr<TempXSection> trial = Clone();
    bool result = false;
    for (int i = 0; i < 10; ++i) {
        trial->radius = r;
        if (trial->IsClear(clearance, neighbour, keep)) {
            result = true;
            break;
        }
        ++shrinkCount;
        r -= step;
    }
    radius = r;
    return result;
}

}  // namespace Msh3D
