#pragma once
// Cubic triangles with known geometry for the surface-intersection tests: affine triangles and
// graphs z = f(x, y) of polynomials of degree up to three over a triangle of the xy plane (exact,
// since the ten-node interpolation reproduces such graphs).
#include <functional>

#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

namespace Msh3D::TestShapes {

// Node k of the ten-node form at (u, v) = (kNodeThirds[k][0] / 3, kNodeThirds[k][1] / 3).
inline constexpr int kNodeThirds[10][2] = {{0, 3}, {0, 2}, {1, 2}, {0, 1}, {1, 1},
                                           {2, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};

/// The affine triangle with corners c0 (v = 1), c1 (w = 1), c2 (u = 1): S(u, v) = c1 + u (c2 - c1)
/// + v (c0 - c1).
inline KTools::CubicBezSurf FlatTriangle(const KTools::Vec3D& c0, const KTools::Vec3D& c1, const KTools::Vec3D& c2)
{
    KTools::Vec3D pts[10];
    for (int i = 0; i < 10; ++i)
        pts[i] = c1 + (c2 - c1) * (kNodeThirds[i][0] / 3.0) + (c0 - c1) * (kNodeThirds[i][1] / 3.0);
    return KTools::CubicBezSurf(1, pts, 0);
}

/// The graph of f over the xy triangle with corners c0, c1, c2 (z ignored), corners in the order
/// of FlatTriangle.
inline KTools::CubicBezSurf GraphTriangle(const KTools::Vec3D& c0, const KTools::Vec3D& c1, const KTools::Vec3D& c2,
                                          const std::function<double(double, double)>& f)
{
    KTools::Vec3D nodes[10];
    for (int i = 0; i < 10; ++i) {
        const KTools::Vec3D p = c1 + (c2 - c1) * (kNodeThirds[i][0] / 3.0) + (c0 - c1) * (kNodeThirds[i][1] / 3.0);
        nodes[i] = KTools::Vec3D(p.x, p.y, f(p.x, p.y));
    }
    return KTools::CubicBezSurf(1, nodes, 1);
}

}  // namespace Msh3D::TestShapes
