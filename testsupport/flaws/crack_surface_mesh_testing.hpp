#pragma once
// Fixtures and independent measures for the crack-surface mesh tests (test-only).
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "testsupport/flaws/flaw_testing.hpp"

namespace CrackMeshTesting {

using KTools::List;
using KTools::Vec3D;

/// A crack from plain triangles: positions by id and corner triples, flat patches; fronts as
/// plain id lists.
inline std::unique_ptr<FlawGeometry> FlatFlaw(const std::vector<std::pair<int, Vec3D>>& points,
                                              const std::vector<std::array<int, 3>>& triangles,
                                              const std::vector<std::vector<int>>& fronts = {})
{
    auto flaw = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, FlawGeometry::kGenericCrack, TemplateParams());
    for (const auto& [id, p] : points) flaw->vertices.Insert(id, p);
    for (const auto& t : triangles)
        flaw->AddPatch(t[0], t[1], t[2],
                       FlawTesting::FlatPatch(*flaw->vertices.Find(t[0]), *flaw->vertices.Find(t[1]),
                                              *flaw->vertices.Find(t[2])));
    for (const auto& f : fronts) {
        List<int> ids;
        for (int id : f) ids.Append(id);
        flaw->fronts.Append(ids);
    }
    return flaw;
}

/// The unit square 1-2-3-4 split along 1-3 into two faces running the diagonal in opposite senses.
inline std::unique_ptr<FlawGeometry> Square(const std::vector<std::vector<int>>& fronts = {})
{
    return FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {0, 1, 0}}}, {{1, 2, 3}, {1, 3, 4}}, fronts);
}

/// One flat face 1-2-3 on the unit right triangle.
inline std::unique_ptr<FlawGeometry> OneFaceFlaw()
{
    return FlatFlaw({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}}, {{1, 2, 3}});
}

/// V - E + F over the vertices that carry faces.
inline int EulerCharacteristic(const CrackSurfaceMesh& mesh)
{
    return mesh.vertexFaces.Count() - mesh.edges.Count() + mesh.faces.Count();
}

/// Area of one patch by Gauss-Legendre quadrature over the collapsed square (Duffy map),
/// exact for the polynomial |Su x Sv| of a flat patch.
inline double PatchArea(const KTools::CubicBezSurf& patch)
{
    static const double x[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                                0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
    static const double w[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                                0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    double sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        const double s = 0.5 * (x[i] + 1.0);
        for (int j = 0; j < 8; ++j) {
            const double t = 0.5 * (x[j] + 1.0);
            const double u = s * (1.0 - t);
            const double v = s * t;
            const auto d = patch.Derivatives(u, v);
            sum += 0.25 * w[i] * w[j] * s * d.su.Cross(d.sv).Length();
        }
    }
    return sum;
}

inline double SurfaceArea(const CrackSurfaceMesh& mesh)
{
    double sum = 0.0;
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) sum += PatchArea(it.Value().patch);
    return sum;
}

inline bool AllControlPointsInPlaneZ0(const CrackSurfaceMesh& mesh)
{
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next())
        for (int i = 0; i < 10; ++i)
            if (it.Value().patch.ControlPoint(i).z != 0.0) return false;
    return true;
}

}  // namespace CrackMeshTesting
