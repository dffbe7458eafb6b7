#pragma once
// Small flaw fixtures shared by the flaw tests (test-only, not part of kel_flaws).
#include <array>
#include <memory>
#include <sstream>
#include <string>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/spatial/search_tree_spline.hpp"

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

/// The cube [-h, h]^3 as a model-surface tree of 12 flat triangles, outward normals.
struct CubeModel {
    KTools::SearchTreeSpline tree;

    explicit CubeModel(double h)
    {
        KTools::Vec3D c[8];
        for (int i = 0; i < 8; ++i) c[i] = KTools::Vec3D(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
        const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        int id = 0;
        for (const auto& q : quads)
            for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
                ++id;
                tree.ids.Append(id);
                tree.patches.Insert(id, FlatPatch(c[t[0]], c[t[1]], c[t[2]]));
            }
        tree.Rebuild();
    }
};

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
