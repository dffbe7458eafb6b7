// The mesh boundary and the element face tables on mixed brick/tet meshes, compared in full with
// fingerprints taken from the hash-table implementation that preceded the dense side tables: the
// exterior face indices, groups, and every table the boundary fills must come out identical,
// including the walking order of each table, since later ids follow from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>

#include "flaws/recon/mesh_boundary_3d.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KelTest::Shape;
using KelTest::TestElement;
using KelTest::TestMesh;

// FNV-1a over a stream of ints.
struct Fingerprint {
    std::uint64_t hash = 1469598103934665603ull;
    void Add(long long v)
    {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
};

template <class V, class F>
void AddDict(Fingerprint& fp, const KTools::Dict<int, V>& dict, F value)
{
    fp.Add(dict.Count());
    for (auto e = dict.Begin(); e.Valid(); e.Next()) {
        fp.Add(e.Key());
        value(e.Value());
    }
}

struct Case {
    const char* name;
    int n, m, k;
    std::set<int> tetLayers;  // grid layers (z) meshed with six tets per cell
    int regionSplit;          // cells with x >= regionSplit get region 2 (0: one region)
    int gapColumn;            // cells with x == gapColumn are left out (-1: none)
    unsigned shuffle;         // seed of the element order (0: grid order)
    std::uint64_t expected;
};

std::uint64_t Fingerprinted(const Case& c)
{
    GeomRecon::LookupTables tables;
    KTools::Dict<int, int> flags;
    MeshBoundary3D boundary(&tables, &flags);
    const TestMesh hexes = KelTest::HexGrid(c.n, c.m, c.k);
    const TestMesh tets = KelTest::TetGrid(c.n, c.m, c.k);
    std::vector<TestElement> elements;
    for (const TestElement& e : hexes.elements)
        if (!c.tetLayers.count(e.cell[2])) elements.push_back(e);
    for (TestElement e : tets.elements)
        if (c.tetLayers.count(e.cell[2])) {
            e.id += 100000;
            elements.push_back(e);
        }
    if (c.shuffle != 0) std::shuffle(elements.begin(), elements.end(), std::mt19937(c.shuffle));
    // Nodes on the plane x = 0 are retained.
    for (int j = 0; j <= c.m; ++j)
        for (int kk = 0; kk <= c.k; ++kk) flags.Insert(KelTest::GridNode(c.n, c.m, 0, j, kk), 1);
    for (const TestElement& e : elements) {
        if (e.cell[0] == c.gapColumn) continue;
        switch (e.shape) {
        case Shape::Tet: tables.AddTet(e.id, e.nodes.data()); break;
        case Shape::Pyramid: tables.AddPyramid(e.id, e.nodes.data()); break;
        case Shape::Wedge: tables.AddWedge(e.id, e.nodes.data()); break;
        case Shape::Hex: tables.AddBrick(e.id, e.nodes.data()); break;
        }
        boundary.AddElement(e.id, c.regionSplit > 0 && e.cell[0] >= c.regionSplit ? 2 : 1);
    }
    boundary.Build();

    Fingerprint fp;
    fp.Add(tables.FaceCount());
    for (int id = 1; id <= tables.FaceCount(); ++id) {
        const GeomRecon::LookupTables::Face& f = tables.FaceRecord(id);
        fp.Add(f.elem_a);
        fp.Add(f.elem_b);
        fp.Add(f.count);
        for (const int node : f.nodes) fp.Add(node);
    }
    for (const TestElement& e : elements) {
        if (e.cell[0] == c.gapColumn) continue;
        const auto faces = tables.ElemFaces(e.id);
        fp.Add(faces.size());
        for (const int f : faces) fp.Add(f);
        for (std::size_t a = 0; a < e.nodes.size(); ++a)
            for (std::size_t b = a + 1; b < e.nodes.size(); ++b)
                for (const int f : tables.EdgeFaces(e.nodes[a], e.nodes[b])) fp.Add(f);
    }
    fp.Add(boundary.groups.Count());
    for (const auto& g : boundary.groups) AddDict(fp, *g, [&](int v) { fp.Add(v); });
    AddDict(fp, boundary.region_group, [&](int v) { fp.Add(v); });
    AddDict(fp, boundary.group_region, [&](int v) { fp.Add(v); });
    AddDict(fp, boundary.elem_region, [&](int v) { fp.Add(v); });
    AddDict(fp, boundary.face_nodes, [&](const KTools::List<int>& v) {
        fp.Add(v.Count());
        for (const int node : v) fp.Add(node);
    });
    auto pair = [&](const KTools::UPair<int>& v) {
        fp.Add(v.first);
        fp.Add(v.second);
    };
    AddDict(fp, boundary.face_groups, pair);
    AddDict(fp, boundary.face_elems, pair);
    AddDict(fp, boundary.retained_faces, [&](int v) { fp.Add(v); });
    fp.Add(boundary.last_group);
    fp.Add(boundary.num_faces);
    return fp.hash;
}

TEST(MeshBoundary3DIdentity, MixedBrickTetMeshesGiveTheEarlierTablesExactly)
{
    const Case cases[] = {
        {"bricks", 4, 3, 2, {}, 0, -1, 0, 0xc6c72145f3bad786ull},
        {"tets", 3, 3, 3, {0, 1, 2}, 0, -1, 0, 0x1c7e0fbe1928d7fcull},
        {"middle tet layer", 3, 2, 3, {1}, 0, -1, 0, 0x75bad054130dc76bull},
        {"two tet layers, shuffled", 3, 3, 5, {1, 3}, 0, -1, 7, 0x46a0152a907a9d62ull},
        {"two regions", 4, 2, 3, {1}, 2, -1, 0, 0x5db0b4b98cf62aull},
        {"two regions, shuffled", 4, 3, 4, {0, 2}, 2, -1, 11, 0x915679aa43f1ab78ull},
        {"split clusters", 5, 2, 3, {1}, 0, 2, 3, 0x6246af5565789619ull},
        {"split clusters, two regions", 6, 2, 4, {1, 2}, 4, 1, 5, 0xb49d8e421485a36cull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::LogCapture log;
        const std::uint64_t got = Fingerprinted(c);
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
