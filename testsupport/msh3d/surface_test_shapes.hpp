#pragma once
// Test shapes of the surface mesher: facets of height fields z = c (x^2 + y^2) (exact as cubic
// Bezier triangles), boundary loops with their inward directions, and the topology checks of a
// finished triangle mesh. Test code only.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/surface/surface_mesher.hpp"

namespace Msh3D::SurfaceTest {

using KTools::Vec3D;

/// z = curvature * (x^2 + y^2) / 2: a paraboloid of radius 1 / curvature at the apex (0 = plane).
struct Paraboloid {
    double curvature = 0.0;
    double Z(double x, double y) const { return curvature * (x * x + y * y) / 2.0; }
    Vec3D On(double x, double y) const { return Vec3D(x, y, Z(x, y)); }
    Vec3D Normal(const Vec3D& p) const { return Vec3D(-curvature * p.x, -curvature * p.y, 1.0).Normalized(); }
};

/// The facet over the plane triangle (corner of control point 0, of 6, of 9) that carries the
/// height field exactly: x and y linear, z the cubic blossom of the quadratic.
inline KTools::CubicBezSurf Facet(const Paraboloid& shape, KTools::Vec2D c0, KTools::Vec2D c6, KTools::Vec2D c9)
{
    // Control point of v^i w^j u^k: the blossom at i copies of c0, j of c6, k of c9.
    const int counts[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                               {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};
    Vec3D points[10];
    for (int k = 0; k < 10; ++k) {
        KTools::Vec2D args[3];
        int n = 0;
        for (int i = 0; i < counts[k][0]; ++i) args[n++] = c0;
        for (int i = 0; i < counts[k][1]; ++i) args[n++] = c6;
        for (int i = 0; i < counts[k][2]; ++i) args[n++] = c9;
        auto pair = [&](const KTools::Vec2D& a, const KTools::Vec2D& b) { return shape.curvature * a.Dot(b) / 2.0; };
        const KTools::Vec2D xy = (args[0] + args[1] + args[2]) * (1.0 / 3.0);
        const double z = (pair(args[0], args[1]) + pair(args[1], args[2]) + pair(args[0], args[2])) / 3.0;
        points[k] = Vec3D(xy.x, xy.y, z);
    }
    return KTools::CubicBezSurf(1, points, 0);
}

/// A boundary loop: node ids and, per entry, the in-surface unit direction perpendicular to the
/// segment to the next entry, on the side of `inside` (the loop's left about the normal).
struct Loop {
    KTools::List<int> ids;
    KTools::List<Vec3D> directions;
};

/// Nodes along a closed polygon in the plane, lifted onto the shape; each side cut into pieces
/// by `spacing`(start, end) giving the parameters in (0, 1) of the inner points.
inline Loop PolygonLoop(const Paraboloid& shape, const KTools::List<KTools::Vec2D>& corners, int& nextId,
                        KTools::Dict<int, BaseSurfaceMesher::MeshNode>& nodes,
                        const std::function<KTools::List<double>(KTools::Vec2D, KTools::Vec2D)>& spacing)
{
    Loop loop;
    KTools::List<Vec3D> points;
    for (int c = 0; c < corners.Count(); ++c) {
        const KTools::Vec2D a = corners[c];
        const KTools::Vec2D b = corners[(c + 1) % corners.Count()];
        points.Append(shape.On(a.x, a.y));
        for (const double t : spacing(a, b)) {
            const KTools::Vec2D p = a + (b - a) * t;
            points.Append(shape.On(p.x, p.y));
        }
    }
    const int n = points.Count();
    for (int i = 0; i < n; ++i) {
        const int id = nextId++;
        nodes.Insert(id, BaseSurfaceMesher::MeshNode{points[i], true});
        loop.ids.Append(id);
        const Vec3D seg = points[(i + 1) % n] - points[i];
        const Vec3D mid = (points[i] + points[(i + 1) % n]) * 0.5;
        loop.directions.Append(shape.Normal(mid).Cross(seg).Normalized());
    }
    return loop;
}

/// Inner points of a side at even spacing h (the count rounded to the nearest whole number).
inline std::function<KTools::List<double>(KTools::Vec2D, KTools::Vec2D)> EvenSpacing(double h)
{
    return [h](KTools::Vec2D a, KTools::Vec2D b) {
        const int pieces = std::max(1, static_cast<int>(std::lround((b - a).Length() / h)));
        KTools::List<double> ts;
        for (int k = 1; k < pieces; ++k) ts.Append(static_cast<double>(k) / pieces);
        return ts;
    };
}

/// What a finished mesh looks like: counts and measures for the acceptance checks.
struct MeshReport {
    int vertices = 0;
    int edges = 0;
    int faces = 0;
    int boundaryEdgesUsedOnce = 0;
    int boundaryEdgesMisused = 0;   ///< boundary segments not used exactly once (or reversed)
    int interiorEdgesMisused = 0;   ///< other edges not used exactly twice, once each way
    double area = 0.0;
    double minNormalZ = 1.0;        ///< smallest z of a unit triangle normal
    double meanEdgeLength = 0.0;
    KTools::List<std::pair<Vec3D, Vec3D>> edgeEnds;  ///< every mesh edge once
};

inline MeshReport Inspect(const KTools::Dict<int, Vec3D>& nodes, const KTools::List<BaseSurfaceMesher::Element>& tris,
                          const KTools::List<Loop>& loops)
{
    MeshReport r;
    std::map<std::pair<int, int>, int> directed;
    std::map<int, int> used;
    for (const auto& t : tris) {
        const Vec3D& a = *nodes.Find(t.ids[0]);
        const Vec3D& b = *nodes.Find(t.ids[1]);
        const Vec3D& c = *nodes.Find(t.ids[2]);
        const Vec3D n = (b - a).Cross(c - a);
        r.area += n.Length() / 2.0;
        r.minNormalZ = std::min(r.minNormalZ, n.Normalized().z);
        for (int k = 0; k < 3; ++k) {
            directed[{t.ids[k], t.ids[(k + 1) % 3]}] += 1;
            used[t.ids[k]] = 1;
        }
    }
    std::map<std::pair<int, int>, int> boundary;
    for (const Loop& loop : loops)
        for (int i = 0; i < loop.ids.Count(); ++i) boundary[{loop.ids[i], loop.ids[(i + 1) % loop.ids.Count()]}] = 1;
    std::map<std::pair<int, int>, int> undirected;
    for (const auto& [key, count] : directed) {
        const std::pair<int, int> u = std::minmax(key.first, key.second);
        undirected[u] += count;
        if (boundary.count(key) != 0) {
            if (count == 1 && directed.count({key.second, key.first}) == 0) {
                ++r.boundaryEdgesUsedOnce;
            } else {
                ++r.boundaryEdgesMisused;
            }
        } else if (boundary.count({key.second, key.first}) != 0) {
            ++r.boundaryEdgesMisused;  // a boundary segment used against the loop direction
        } else if (count != 1 || directed.count({key.second, key.first}) == 0) {
            ++r.interiorEdgesMisused;
        }
    }
    r.vertices = static_cast<int>(used.size());
    r.edges = static_cast<int>(undirected.size());
    r.faces = tris.Count();
    double total = 0.0;
    for (const auto& [key, count] : undirected) {
        const Vec3D& a = *nodes.Find(key.first);
        const Vec3D& b = *nodes.Find(key.second);
        total += (b - a).Length();
        r.edgeEnds.Append({a, b});
    }
    r.meanEdgeLength = undirected.empty() ? 0.0 : total / static_cast<double>(undirected.size());
    return r;
}

/// Loads a mesher with the nodes, loops and facets.
inline void Load(SurfaceMesher& mesher, const KTools::Dict<int, BaseSurfaceMesher::MeshNode>& nodes,
                 const KTools::List<Loop>& loops)
{
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) mesher.AddNode(it.Key(), it.Value().position, 0, 0);
    KTools::List<KTools::List<int>> ids;
    KTools::List<KTools::List<Vec3D>> dirs;
    for (const Loop& loop : loops) {
        ids.Append(loop.ids);
        dirs.Append(loop.directions);
    }
    mesher.SetLoops(ids, dirs);
}

}  // namespace Msh3D::SurfaceTest
