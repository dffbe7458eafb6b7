// The template insertion driver end to end on a slab with a straight through-thickness crack
// front normal to its two large faces: the regions must close (every edge used once each way)
// and their volumes plus the template elements' volumes must give the slab's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "msh3d/intersect/add_template.hpp"
#include "msh3d/intersect/front_cut_info.hpp"
#include "msh3d/region/region_mesh_output.hpp"

namespace Msh3D {
namespace {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

// The slab [-A, A] x [-B, B] x [0, C], region 1, with the crack y = 0, x <= 0 through its whole
// thickness (flag 4, region 1 on both sides); the front runs from (0, 0, 0) to (0, 0, C). As the
// intersection leaves a flaw that cuts through the model, the flaw and its front go on a length H
// past both faces, outside the model: the template then meets the faces with its end rings.
constexpr double A = 3.0, B = 3.0, C = 5.0, H = 1.0;

struct Slab {
    SolidModel model;
    int face = 1;
    void Vertex(int id, double x, double y, double z) { model.vertices.Insert(id, SolidModel::Vertex{Vec3D(x, y, z), 0}); }
    // A triangle wound counter-clockwise seen from `outsideRegion`'s side.
    void Triangle(int a, int b, int c, int flags, int outsideRegion, int insideRegion)
    {
        const int ids[3] = {a, b, c};
        const Vec3D corners[3] = {model.GetVertexPoint(a), model.GetVertexPoint(b), model.GetVertexPoint(c)};
        model.AddTriangle(face++, flags, outsideRegion, insideRegion, ids, corners, false);
    }
};

void MakeSlab(Slab& s)
{
    // Corners 1..8: bottom (z = 0) 1..4 counter-clockwise from (-A, -B), top 5..8 above them.
    const double xs[4] = {-A, A, A, -A}, ys[4] = {-B, -B, B, B};
    for (int k = 0; k < 4; ++k) {
        s.Vertex(1 + k, xs[k], ys[k], 0);
        s.Vertex(5 + k, xs[k], ys[k], C);
    }
    s.Vertex(11, -A, 0, 0);  // crack mouth, bottom
    s.Vertex(12, 0, 0, 0);   // front, bottom
    s.Vertex(13, 0, 0, C);   // front, top
    s.Vertex(14, -A, 0, C);  // crack mouth, top
    // Bottom (outward -z: clockwise seen from above), fan about the front point.
    s.Triangle(12, 2, 1, 1, -1, 1);
    s.Triangle(12, 3, 2, 1, -1, 1);
    s.Triangle(12, 4, 3, 1, -1, 1);
    s.Triangle(12, 11, 4, 1, -1, 1);
    s.Triangle(12, 1, 11, 1, -1, 1);
    // Top (outward +z).
    s.Triangle(13, 5, 6, 1, -1, 1);
    s.Triangle(13, 6, 7, 1, -1, 1);
    s.Triangle(13, 7, 8, 1, -1, 1);
    s.Triangle(13, 8, 14, 1, -1, 1);
    s.Triangle(13, 14, 5, 1, -1, 1);
    // Sides y = -B (outward -y), x = A, y = B.
    s.Triangle(1, 2, 6, 1, -1, 1);
    s.Triangle(1, 6, 5, 1, -1, 1);
    s.Triangle(2, 3, 7, 1, -1, 1);
    s.Triangle(2, 7, 6, 1, -1, 1);
    s.Triangle(3, 4, 8, 1, -1, 1);
    s.Triangle(3, 8, 7, 1, -1, 1);
    // x = -A (outward -x), split at the crack mouth.
    s.Triangle(4, 11, 14, 1, -1, 1);
    s.Triangle(4, 14, 8, 1, -1, 1);
    s.Triangle(11, 1, 5, 1, -1, 1);
    s.Triangle(11, 5, 14, 1, -1, 1);
    // The crack.
    s.Triangle(11, 12, 13, 4, 1, 1);
    s.Triangle(11, 13, 14, 4, 1, 1);
    // The flaw goes on past both faces, as the intersection leaves it: outside on both sides.
    s.Vertex(21, -A, 0, -H);
    s.Vertex(22, 0, 0, -H);
    s.Vertex(23, 0, 0, C + H);
    s.Vertex(24, -A, 0, C + H);
    s.Triangle(21, 22, 12, 4, -1, -1);
    s.Triangle(21, 12, 11, 4, -1, -1);
    s.Triangle(14, 13, 23, 4, -1, -1);
    s.Triangle(14, 23, 24, 4, -1, -1);
}

double TetVolume(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d)
{
    return std::abs((b - a).Dot((c - a).Cross(d - a))) / 6.0;
}

TEST(AddTemplates, SlabRegionsCloseAndVolumesAddUp)
{
    Slab slab;
    MakeSlab(slab);
    PointRegistry registry;
    registry.defaultTolerance = 1e-4;
    for (auto it = slab.model.vertices.Begin(); it.Valid(); it.Next())
        registry.AddPoint(it.Key(), it.Value().point, 1, 0);
    registry.nextId = 100;

    TemplateParams params;
    params.radii.Clear();
    params.radii.Append(0.5);
    params.num_rings = 2;
    params.num_circ = 8;
    params.prog_ratio = 1.0;
    params.max_aspect = 2.0;
    params.front_elem_type = TemplateParams::WEDGE;
    params.tet_elems = false;
    params.constrained_front = true;

    FrontCutInfo cut;
    cut.newRegionValue = 99;
    cut.frontChains.Insert(0, List<List<int>>{List<int>{22, 12, 13, 23}});
    Dict<int, int> regionMap;
    regionMap.Insert(1, 10);
    Dict<int, KTools::CubicBezSurf> surfaces;
    List<std::unique_ptr<Template3D>> templates;
    RegionMeshOutput out;
    out.nextNodeId = 1;
    TemplateInsert::EdgeTables tables;
    Dict<int, std::unique_ptr<Template3D>> table;
    int next = 0;
    const std::unique_ptr<SolidModel> result = AddTemplate().AddTemplates(
        slab.model, next, regionMap, params, surfaces, registry, templates, cut, out, tables, table);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(templates.Count(), 1);
    ASSERT_EQ(table.Count(), 1);
    EXPECT_NE(table.Lookup(0)->get(), templates[0].get());

    // Per region: the outward-oriented face loops.
    std::map<int, double> volume;                       // region -> volume from its face loops
    double capArea[2] = {0.0, 0.0};                     // the slab's own faces at z = 0 and z = C
    std::map<int, std::map<std::pair<int, int>, int>> uses;  // region -> (a < b) -> net uses
    for (const int f : result->GetFaceIds()) {
        const SolidModel::Face& face = *result->faces.Lookup(f);
        const List<int> loop = result->GetFaceVertices(f);
        if (face.flags == 1) {
            Vec3D area;
            for (int i = 1; i + 1 < loop.Count(); ++i)
                area += (result->GetVertexPoint(loop[i]) - result->GetVertexPoint(loop[0]))
                            .Cross(result->GetVertexPoint(loop[i + 1]) - result->GetVertexPoint(loop[0]));
            for (const int k : {0, 1}) {
                bool flat = true;
                for (const int v : loop) flat = flat && std::abs(result->GetVertexPoint(v).z - k * C) < 1e-12;
                if (flat) capArea[k] += area.Length() / 2;
            }
        }
        for (const int side : {0, 1}) {
            // regionB lies behind the loop: for it the loop runs outward as stored.
            const int region = side == 0 ? face.regionB : face.regionA;
            if (region < 0) continue;
            const double sign = side == 0 ? 1.0 : -1.0;
            const int n = loop.Count();
            const Vec3D p0 = result->GetVertexPoint(loop[0]);
            for (int i = 1; i + 1 < n; ++i) {
                const Vec3D p1 = result->GetVertexPoint(loop[i]);
                const Vec3D p2 = result->GetVertexPoint(loop[i + 1]);
                volume[region] += sign * p0.Dot(p1.Cross(p2)) / 6.0;
            }
            for (int i = 0; i < n; ++i) {
                int a = loop[i], b = loop[(i + 1) % n];
                int d = sign > 0 ? 1 : -1;
                if (a > b) {
                    std::swap(a, b);
                    d = -d;
                }
                uses[region][{a, b}] += d;
            }
        }
    }
    ASSERT_FALSE(volume.empty());
    // Both end rings are cut into the slab's faces: each keeps its rectangle less the template's
    // end, the octagon of circumradius 0.5.
    const double octagon = 4 * 0.5 * 0.5 * std::sin(M_PI / 4);
    for (const double a : capArea) EXPECT_NEAR(a, 2 * A * 2 * B - octagon, 1e-9 * 2 * A * 2 * B);
    for (const auto& [region, edges] : uses)
        for (const auto& [edge, net] : edges)
            EXPECT_EQ(net, 0) << "region " << region << " edge " << edge.first << "-" << edge.second;

    double templateVolume = 0.0;
    for (auto it = out.elements.Begin(); it.Valid(); it.Next()) {
        const RegionMeshOutput::Element& e = it.Value();
        auto P = [&](int k) { return *out.nodePositions.Lookup(e.nodes[k]); };
        if (e.nodeCount == 6) {
            templateVolume += TetVolume(P(0), P(1), P(2), P(3)) + TetVolume(P(1), P(2), P(3), P(4)) +
                              TetVolume(P(2), P(3), P(4), P(5));
        } else {
            // Bricks number their corners by bits (bit k: the position along local axis k); the
            // five tetrahedra are those of the corners taken round each face: 0 1 3 2 below,
            // 4 5 7 6 above. Every face here is plane, so the split is exact.
            ASSERT_EQ(e.nodeCount, 8);
            static constexpr int kRound[8] = {0, 1, 3, 2, 4, 5, 7, 6};
            static constexpr int kTets[5][4] = {{0, 1, 3, 4}, {1, 2, 3, 6}, {1, 3, 4, 6}, {3, 4, 6, 7}, {1, 4, 5, 6}};
            const auto Q = [&](int k) { return P(kRound[k]); };
            for (const auto& t : kTets) templateVolume += TetVolume(Q(t[0]), Q(t[1]), Q(t[2]), Q(t[3]));
        }
    }
    double total = templateVolume;
    for (const auto& [region, v] : volume) total += v;
    EXPECT_NEAR(total, 2 * A * 2 * B * C, 1e-9 * 2 * A * 2 * B * C);
}

}  // namespace
}  // namespace Msh3D
