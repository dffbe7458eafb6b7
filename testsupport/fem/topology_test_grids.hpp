#pragma once
// Test meshes for the face-table, topology and region tests: structured n x m x k grids of unit
// cells as hexahedra, as six tetrahedra per cell (also with mid-side nodes, numbered three ways)
// or as two wedges per cell, numbered so that every local face points out of its element. Used
// by tests and benchmarks only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/topology/exterior_faces.hpp"
#include "ktools/topology/mesh_topology.hpp"

namespace KelTest {

enum class Shape { Tet, Pyramid, Wedge, Hex };

struct TestElement {
    int id = 0;
    Shape shape = Shape::Hex;
    std::vector<int> nodes;
    std::array<int, 3> cell = {0, 0, 0};  // grid cell the element lies in
};

struct TestMesh {
    std::vector<KTools::Vec3D> coords;  // indexed by node id (id 0 unused)
    std::vector<TestElement> elements;

    int AddNode(const KTools::Vec3D& p)
    {
        coords.push_back(p);
        return static_cast<int>(coords.size()) - 1;
    }

    static KTools::Vec3D Coordinates(int nodeId, void* mesh)
    {
        return static_cast<const TestMesh*>(mesh)->coords.at(static_cast<std::size_t>(nodeId));
    }
};


/// Hexahedron corner L of a unit cell at (i, j, k): y offset bit 0, x offset bit 1, z offset bit 2.
/// With this numbering each local face of the hexahedron table has its normal pointing out.
inline std::array<int, 3> HexCornerOffset(int corner)
{
    return {(corner >> 1) & 1, corner & 1, (corner >> 2) & 1};
}

/// A grid of n x m x k unit cells with grid nodes 1 + i + (n + 1) (j + (m + 1) k) at (i, j, k).
inline TestMesh GridNodes(int n, int m, int k)
{
    TestMesh mesh;
    mesh.coords.emplace_back();
    for (int c = 0; c <= k; ++c)
        for (int b = 0; b <= m; ++b)
            for (int a = 0; a <= n; ++a) mesh.AddNode(KTools::Vec3D(a, b, c));
    return mesh;
}

inline int GridNode(int n, int m, int i, int j, int k)
{
    return 1 + i + (n + 1) * (j + (m + 1) * k);
}

inline TestMesh HexGrid(int n, int m, int k)
{
    TestMesh mesh = GridNodes(n, m, k);
    int id = 1;
    for (int c = 0; c < k; ++c)
        for (int b = 0; b < m; ++b)
            for (int a = 0; a < n; ++a) {
                TestElement e{id++, Shape::Hex, {}, {a, b, c}};
                for (int corner = 0; corner < 8; ++corner) {
                    const auto o = HexCornerOffset(corner);
                    e.nodes.push_back(GridNode(n, m, a + o[0], b + o[1], c + o[2]));
                }
                mesh.elements.push_back(e);
            }
    return mesh;
}

/// Six tetrahedra per cell around the cell's main diagonal (the same split in every cell, so
/// neighbouring cells split their common face alike). Corner order: the first three corners
/// turn clockwise seen from the fourth, which makes every local face point out.
inline TestMesh TetGrid(int n, int m, int k)
{
    static const int kAxisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    TestMesh mesh = GridNodes(n, m, k);
    int id = 1;
    for (int c = 0; c < k; ++c)
        for (int b = 0; b < m; ++b)
            for (int a = 0; a < n; ++a)
                for (const auto& order : kAxisOrders) {
                    int p[3] = {a, b, c};
                    TestElement e{id++, Shape::Tet, {}, {a, b, c}};
                    e.nodes.push_back(GridNode(n, m, p[0], p[1], p[2]));
                    for (int step = 0; step < 3; ++step) {
                        ++p[order[step]];
                        e.nodes.push_back(GridNode(n, m, p[0], p[1], p[2]));
                    }
                    const auto& x = mesh.coords;
                    const double volume = Cross(x[e.nodes[1]] - x[e.nodes[0]], x[e.nodes[2]] - x[e.nodes[0]])
                                              .Dot(x[e.nodes[3]] - x[e.nodes[0]]);
                    if (volume > 0.0) std::swap(e.nodes[1], e.nodes[2]);
                    mesh.elements.push_back(e);
                }
    return mesh;
}

/// How the nodes of a ten-node tetrahedron grid are numbered: corners 1 .. C and mid-side nodes
/// after them (as gmsh numbers them), mid-side nodes first, or all ids drawn at random.
enum class Tet10Numbering { CornersFirst, MidsFirst, Shuffled };

/// TetGrid's tetrahedra with a mid-side node at the middle of every edge, in the element node
/// order 0-1: 4, 1-2: 5, 2-0: 6, 2-3: 7, 1-3: 8, 0-3: 9. The mid-side nodes are numbered in the
/// order their edges are first met; `numbering` then places corners and mid-side nodes in the
/// id range 1 .. N (Shuffled: a permutation drawn from mt19937(`seed`), the same on every
/// platform). Nodes: (2n + 1)(2m + 1)(2k + 1).
inline TestMesh Tet10Grid(int n, int m, int k, Tet10Numbering numbering, std::uint32_t seed = 1)
{
    static const int kMidEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}};
    TestMesh mesh = TetGrid(n, m, k);
    const int corners = static_cast<int>(mesh.coords.size()) - 1;
    // Every edge use as (corner pair, first use); sorted, each edge keeps its first use, and the
    // edges in first-use order get the mid-side ids corners + 1, corners + 2, ...
    struct Use {
        std::uint64_t edge;
        std::uint32_t at;
    };
    std::vector<Use> uses;
    uses.reserve(mesh.elements.size() * 6);
    for (const TestElement& e : mesh.elements)
        for (const auto& pair : kMidEdges) {
            const auto a = static_cast<std::uint32_t>(std::min(e.nodes[pair[0]], e.nodes[pair[1]]));
            const auto b = static_cast<std::uint32_t>(std::max(e.nodes[pair[0]], e.nodes[pair[1]]));
            uses.push_back(Use{(std::uint64_t{a} << 32) | b, static_cast<std::uint32_t>(uses.size())});
        }
    std::vector<Use> edges = uses;
    std::sort(edges.begin(), edges.end(),
              [](const Use& x, const Use& y) { return x.edge != y.edge ? x.edge < y.edge : x.at < y.at; });
    edges.erase(std::unique(edges.begin(), edges.end(), [](const Use& x, const Use& y) { return x.edge == y.edge; }),
                edges.end());
    std::vector<std::uint32_t> firstUses(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) firstUses[i] = edges[i].at;
    std::sort(firstUses.begin(), firstUses.end());
    for (std::size_t i = 0; i < edges.size(); ++i) {  // edges[i].at becomes the edge's mid-side id
        const auto rank = std::lower_bound(firstUses.begin(), firstUses.end(), edges[i].at) - firstUses.begin();
        edges[i].at = static_cast<std::uint32_t>(corners + 1 + rank);
    }
    mesh.coords.resize(1 + static_cast<std::size_t>(corners) + edges.size());
    for (const Use& edge : edges)
        mesh.coords[edge.at] = (mesh.coords[edge.edge >> 32] + mesh.coords[edge.edge & 0xffffffffu]) * 0.5;
    for (std::size_t u = 0; u < uses.size(); ++u) {
        const auto found = std::lower_bound(edges.begin(), edges.end(), uses[u].edge,
                                            [](const Use& x, std::uint64_t edge) { return x.edge < edge; });
        mesh.elements[u / 6].nodes.push_back(static_cast<int>(found->at));
    }

    const int total = static_cast<int>(mesh.coords.size()) - 1;
    std::vector<int> newId(static_cast<std::size_t>(total) + 1, 0);
    for (int id = 1; id <= total; ++id) newId[id] = id;
    if (numbering == Tet10Numbering::MidsFirst) {
        const int mids = total - corners;
        for (int id = 1; id <= total; ++id) newId[id] = id <= corners ? id + mids : id - corners;
    } else if (numbering == Tet10Numbering::Shuffled) {
        std::mt19937 draw(seed);
        for (int i = total; i > 1; --i) std::swap(newId[i], newId[1 + draw() % static_cast<std::uint32_t>(i)]);
    }
    std::vector<KTools::Vec3D> coords(mesh.coords.size());
    for (int id = 1; id <= total; ++id) coords[newId[id]] = mesh.coords[id];
    mesh.coords = std::move(coords);
    for (TestElement& e : mesh.elements)
        for (int& node : e.nodes) node = newId[node];
    return mesh;
}

/// Two wedges per cell, the cell's bottom square split along its diagonal and extruded in z.
/// The bottom triangle turns clockwise seen from above, which makes every local face point out.
inline TestMesh WedgeGrid(int n, int m, int k)
{
    static const int kTriangles[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
    TestMesh mesh = GridNodes(n, m, k);
    int id = 1;
    for (int c = 0; c < k; ++c)
        for (int b = 0; b < m; ++b)
            for (int a = 0; a < n; ++a)
                for (const auto& tri : kTriangles) {
                    TestElement e{id++, Shape::Wedge, {}, {a, b, c}};
                    int bottom[3];
                    for (int v = 0; v < 3; ++v) bottom[v] = GridNode(n, m, a + tri[v][0], b + tri[v][1], c);
                    const auto& x = mesh.coords;
                    if (Cross(x[bottom[1]] - x[bottom[0]], x[bottom[2]] - x[bottom[0]]).z > 0.0)
                        std::swap(bottom[1], bottom[2]);
                    for (int v = 0; v < 3; ++v) e.nodes.push_back(bottom[v]);
                    for (int v = 0; v < 3; ++v) e.nodes.push_back(bottom[v] + (n + 1) * (m + 1));
                    mesh.elements.push_back(e);
                }
    return mesh;
}

inline void AddTo(KTools::ExteriorFaceTable& table, const TestElement& e)
{
    KTools::List<int> nodes;
    for (const int id : e.nodes) nodes.Append(id);
    switch (e.shape) {
    case Shape::Tet: table.AddTetFaces(e.id, nodes); break;
    case Shape::Pyramid: table.AddPyramidFaces(e.id, nodes); break;
    case Shape::Wedge: table.AddWedgeFaces(e.id, nodes); break;
    case Shape::Hex: table.AddHexFaces(e.id, nodes); break;
    }
}

inline void AddTo(KTools::MeshTopo3D& topo, const TestElement& e)
{
    switch (e.shape) {
    case Shape::Tet: topo.AddTet(e.id, e.nodes.data()); break;
    case Shape::Pyramid: topo.AddPyramid(e.id, e.nodes.data()); break;
    case Shape::Wedge: topo.AddWedge(e.id, e.nodes.data()); break;
    case Shape::Hex: topo.AddHex(e.id, e.nodes.data()); break;
    }
}

inline const KTools::ElementTopology& TopologyOf(Shape shape)
{
    switch (shape) {
    case Shape::Tet: return KTools::kTetTopology;
    case Shape::Pyramid: return KTools::kPyramidTopology;
    case Shape::Wedge: return KTools::kWedgeTopology;
    case Shape::Hex: break;
    }
    return KTools::kHexTopology;
}

}  // namespace KelTest
