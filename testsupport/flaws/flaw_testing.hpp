#pragma once
// Small flaw fixtures shared by the flaw tests (test-only, not part of kel_flaws).
#include <memory>
#include <sstream>
#include <string>

#include "flaws/flaw_geometry.hpp"
#include "flaws/mesh_based_param_flaw.hpp"

namespace FlawTesting {

/// A flat patch through three corners (edges straight, parameters linear).
inline KTools::CubicBezSurf FlatPatch(const KTools::Vec3D& c0, const KTools::Vec3D& c1, const KTools::Vec3D& c2)
{
    KTools::Vec3D points[10];
    int k = 0;
    for (int r = 0; r <= 3; ++r)
        for (int j = 0; j <= r; ++j, ++k) points[k] = c0 + ((r - j) / 3.0) * (c1 - c0) + (j / 3.0) * (c2 - c0);
    return KTools::CubicBezSurf(1, points, 0);  // the thirds grid of a flat triangle is its control net
}

/// The built elliptical crack with semi-axes a and b.
inline std::unique_ptr<EllipseCrack> Ellipse(double a, double b, int divisionFactor = 1)
{
    auto crack = std::make_unique<EllipseCrack>(KTools::List<double>{a, b}, TemplateParams());
    crack->division_factor = divisionFactor;
    crack->Build();
    return crack;
}

inline std::string WriteText(const FlawGeometry& flaw)
{
    std::ostringstream out;
    flaw.Write(out);
    return out.str();
}

inline std::unique_ptr<FlawGeometry> ReadText(const std::string& text)
{
    std::istringstream in(text);
    return std::unique_ptr<FlawGeometry>(FlawGeometry::ReadFlawSurf(in));
}

}  // namespace FlawTesting
