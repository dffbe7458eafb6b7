#pragma once
// Closed triangle surfaces for the volume mesher's tests and benchmarks, and the helper that
// enters one into a Msh3D::VolumeMesh the way the region input does (vertices, reversed region
// triangles, size field, target sizes, vertex tree, face boxes). Triangles are listed with
// outward normals (counter-clockwise seen from outside); vertex ids are index + first id.
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "msh3d/volume/volume_mesh.hpp"

namespace VolumeTest {

struct Surface {
    std::vector<KTools::Vec3D> points;
    std::vector<std::array<int, 3>> triangles;  // 0-based point indices, outward

    /// Volume enclosed, by the divergence theorem: sum over triangles of p0 . (p1 x p2) / 6.
    double EnclosedVolume() const
    {
        double v = 0.0;
        for (const auto& t : triangles)
            v += points[t[0]].Dot(points[t[1]].Cross(points[t[2]])) / 6.0;
        return v;
    }
};

/// The boundary of a set of unit voxels (integer lower corners), scaled; each square in two
/// triangles.
inline Surface VoxelSurface(const std::set<std::array<int, 3>>& voxels, double scale)
{
    Surface s;
    std::map<std::array<int, 3>, int> index;
    auto point = [&](std::array<int, 3> p) {
        const auto it = index.find(p);
        if (it != index.end()) return it->second;
        const int id = static_cast<int>(s.points.size());
        index.emplace(p, id);
        s.points.emplace_back(p[0] * scale, p[1] * scale, p[2] * scale);
        return id;
    };
    for (const auto& vox : voxels) {
        for (int a = 0; a < 3; ++a) {
            for (const int side : {0, 1}) {
                std::array<int, 3> nb = vox;
                nb[a] += side ? 1 : -1;
                if (voxels.count(nb) != 0) continue;
                const int u = (a + 1) % 3;
                const int v = (a + 2) % 3;
                std::array<int, 3> base = vox;
                base[a] += side;
                std::array<int, 3> c[4] = {base, base, base, base};
                c[1][u] += 1;
                c[2][u] += 1;
                c[2][v] += 1;
                c[3][v] += 1;
                int q[4];
                for (int k = 0; k < 4; ++k) q[k] = point(c[k]);
                if (side == 1) {
                    s.triangles.push_back({q[0], q[1], q[2]});
                    s.triangles.push_back({q[0], q[2], q[3]});
                } else {
                    s.triangles.push_back({q[0], q[2], q[1]});
                    s.triangles.push_back({q[0], q[3], q[2]});
                }
            }
        }
    }
    return s;
}

/// A cube of n x n x n voxels scaled to the unit cube (n = 1: 12 triangles).
inline Surface UnitCube(int n)
{
    std::set<std::array<int, 3>> voxels;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) voxels.insert({i, j, k});
    if (n == 1) return VoxelSurface(voxels, 1.0);
    // Only the outer squares matter: the inner voxels share all their faces.
    return VoxelSurface(voxels, 1.0 / n);
}

/// [0,2]x[0,1]x[0,1] united with [0,1]x[0,2]x[0,1].
inline Surface LBlock() { return VoxelSurface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1.0); }

/// A U: three unit cubes along x with two more on the outer ones.
inline Surface UBlock() { return VoxelSurface({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}}, 1.0); }

inline Surface Icosahedron()
{
    Surface s;
    const double p = (1.0 + std::sqrt(5.0)) / 2.0;
    const double raw[12][3] = {{-1, p, 0}, {1, p, 0}, {-1, -p, 0}, {1, -p, 0}, {0, -1, p}, {0, 1, p},
                               {0, -1, -p}, {0, 1, -p}, {p, 0, -1}, {p, 0, 1}, {-p, 0, -1}, {-p, 0, 1}};
    for (const auto& r : raw) s.points.emplace_back(r[0], r[1], r[2]);
    s.triangles = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                   {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                   {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    return s;
}

/// The twisted triangular prism: top turned by 30 degrees, each side split along its reflex
/// diagonal. No tetrahedralisation of its six vertices alone exists.
inline Surface TwistedPrism()
{
    Surface s;
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < 3; ++i) {
            const double a = M_PI / 2 + 2 * M_PI * i / 3 + (level == 1 ? M_PI / 6 : 0.0);
            s.points.emplace_back(std::cos(a), std::sin(a), static_cast<double>(level));
        }
    s.triangles.push_back({0, 2, 1});  // bottom, outward -z
    s.triangles.push_back({3, 4, 5});  // top, outward +z
    const KTools::Vec3D centre(0, 0, 0.5);
    for (int i = 0; i < 3; ++i) {
        const int b0 = i, b1 = (i + 1) % 3, t0 = 3 + i, t1 = 3 + (i + 1) % 3;
        // Two ways to split the side quad b0 b1 t1 t0; the reflex one has the free vertex of the
        // second triangle in front of the first triangle's (outward) plane.
        const std::array<int, 3> splitA[2] = {{b0, b1, t1}, {b0, t1, t0}};
        const std::array<int, 3> splitB[2] = {{b0, b1, t0}, {b1, t1, t0}};
        auto outward = [&](const std::array<int, 3>& t) {
            const KTools::Vec3D n = (s.points[t[1]] - s.points[t[0]]).Cross(s.points[t[2]] - s.points[t[0]]);
            return n.Dot(s.points[t[0]] - centre) > 0.0;
        };
        auto reflex = [&](const std::array<int, 3>* pair, int freeVertex) {
            const auto& t = pair[0];
            const KTools::Vec3D n = (s.points[t[1]] - s.points[t[0]]).Cross(s.points[t[2]] - s.points[t[0]]);
            return n.Dot(s.points[freeVertex] - s.points[t[0]]) > 0.0;
        };
        const bool useA = reflex(splitA, t0);
        const std::array<int, 3>* pair = useA ? splitA : splitB;
        (void)outward;
        s.triangles.push_back(pair[0]);
        s.triangles.push_back(pair[1]);
    }
    return s;
}

/// A sphere of radius 1: an icosahedron refined `levels` times, points pushed to the sphere.
inline Surface Sphere(int levels)
{
    Surface s = Icosahedron();
    for (auto& p : s.points) p = p * (1.0 / p.Length());
    for (int l = 0; l < levels; ++l) {
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            KTools::Vec3D m = (s.points[a] + s.points[b]) * 0.5;
            m = m * (1.0 / m.Length());
            s.points.push_back(m);
            const int id = static_cast<int>(s.points.size()) - 1;
            mid.emplace(key, id);
            return id;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& t : s.triangles) {
            const int ab = midpoint(t[0], t[1]), bc = midpoint(t[1], t[2]), ca = midpoint(t[2], t[0]);
            next.push_back({t[0], ab, ca});
            next.push_back({t[1], bc, ab});
            next.push_back({t[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        s.triangles = next;
    }
    return s;
}

/// Enters the surface as the region: vertices with ids from firstId, region triangles (in the
/// reverse of their outward order), then what the front preparation builds.
inline void LoadSurface(Msh3D::VolumeMesh& vm, const Surface& s, int firstId = 1)
{
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const int id = firstId + static_cast<int>(i);
        vm.vertices.Insert(id, Msh3D::VolumeMesh::Vertex{id, 0, s.points[i], KTools::Vec3D()});
    }
    for (const auto& t : s.triangles) vm.AddBoundaryTriangle(firstId + t[2], firstId + t[1], firstId + t[0]);
    vm.BuildSizeField();
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next())
        it.Value().targetSize = vm.octree->SizeAt(it.Value().centroid);
    KTools::List<KTools::Pair<KTools::Vec3D, int>> pts;
    for (auto it = vm.vertices.Begin(); it.Valid(); it.Next()) pts.Append({it.Value().position, it.Key()});
    vm.vertexTree = std::make_unique<KTools::PointSearchTree>(pts);
    vm.BuildFaceBoxTree();
    for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) {
        const auto& f = it.Value();
        for (int i = 0; i < f.EdgeCount(); ++i) {
            const int a = f.v[i]->id;
            const int b = f.v[(i + 1) % f.EdgeCount()]->id;
            vm.boundaryEdges.Insert(KTools::UPair<int>{std::min(a, b), std::max(a, b)});
        }
    }
}

/// A region model of the surface's triangles (type 8), node ids from firstId; the triangles'
/// outward normals point out of the cavity, as the region input expects.
inline KTools::FemModel SurfaceRegion(const Surface& s, int firstId = 1)
{
    KTools::FemModel m;
    for (std::size_t i = 0; i < s.points.size(); ++i) m.AddNode(firstId + static_cast<int>(i), s.points[i], 0);
    int id = 1;
    for (const auto& t : s.triangles)
        m.AddElem(id++, 0, KTools::FemModel::kTriangle3, {firstId + t[0], firstId + t[1], firstId + t[2]});
    return m;
}

/// Builds region models of quadrilateral boxes: nodes are shared by position.
class QuadRegionBuilder {
public:
    /// The n x n x n grid of squares of edge h on the boundary of the cube at lo; normals out of
    /// the box when outward, into it otherwise (an inner block: out of the cavity is into it).
    void AddBox(const KTools::Vec3D& lo, int n, double h, bool outward)
    {
        for (int a = 0; a < 3; ++a) {
            const int u = (a + 1) % 3;
            const int v = (a + 2) % 3;
            for (const int side : {0, 1}) {
                for (int i = 0; i < n; ++i) {
                    for (int j = 0; j < n; ++j) {
                        double base[3] = {lo.x, lo.y, lo.z};
                        base[a] += side * n * h;
                        base[u] += i * h;
                        base[v] += j * h;
                        int q[4];
                        for (int k = 0; k < 4; ++k) {
                            double c[3] = {base[0], base[1], base[2]};
                            if (k == 1 || k == 2) c[u] += h;
                            if (k == 2 || k == 3) c[v] += h;
                            q[k] = Node(KTools::Vec3D(c[0], c[1], c[2]));
                        }
                        const bool forward = (side == 1) == outward;
                        if (forward)
                            model.AddElem(nextElem++, 0, KTools::FemModel::kQuad4, {q[0], q[1], q[2], q[3]});
                        else
                            model.AddElem(nextElem++, 0, KTools::FemModel::kQuad4, {q[0], q[3], q[2], q[1]});
                    }
                }
            }
        }
    }

    int Node(const KTools::Vec3D& p)
    {
        const std::array<long long, 3> key = {std::llround(p.x * 1024), std::llround(p.y * 1024), std::llround(p.z * 1024)};
        const auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        const int id = nextNode++;
        ids.emplace(key, id);
        model.AddNode(id, p, 0);
        return id;
    }

    KTools::FemModel model;
    std::map<std::array<long long, 3>, int> ids;
    int nextNode = 1;
    int nextElem = 1;
};

/// The cavity between a box of n x n x n unit squares at the origin and an inner unit block
/// centred in it: volume n^3 - 1.
inline KTools::FemModel BoxWithBlockRegion(int n)
{
    QuadRegionBuilder b;
    b.AddBox(KTools::Vec3D(0, 0, 0), n, 1.0, true);
    const double c = 0.5 * n - 0.5;
    b.AddBox(KTools::Vec3D(c, c, c), 1, 1.0, false);
    return std::move(b.model);
}

}  // namespace VolumeTest
