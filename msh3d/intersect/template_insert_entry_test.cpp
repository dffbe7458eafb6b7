// The first template step on a flat round flaw embedded in a block: one closed front along the
// flaw's rim, its template fitted, numbered, registered and cut into the crack faces, and its
// elements and front nodes written to a mesh output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "msh3d/intersect/template_insert.hpp"
#include "msh3d/intersect/front_cut_info.hpp"
#include "msh3d/intersect/add_template.hpp"
#include "msh3d/region/region_mesh_output.hpp"

namespace Msh3D {
namespace {

using KTools::Dict;
using KTools::List;
using KTools::Vec3D;

void Triangle(SolidModel& model, int id, int flags, int a, int b, int c, int regionA, int regionB)
{
    const int ids[3] = {a, b, c};
    const Vec3D corners[3] = {model.GetVertexPoint(a), model.GetVertexPoint(b), model.GetVertexPoint(c)};
    model.AddTriangle(id, flags, regionA, regionB, ids, corners, false);
}

// A 16-sided flat flaw of circumradius 2 in z = 0 (centre 1, rim 2..17), flag 4 and region 1
// on both sides, in the box [-5, 5]^2 x [-3, 3] of region 1 (vertices 101..108).
void MakeRoundFlaw(SolidModel& m, PointRegistry& registry)
{
    const double pi = std::acos(-1.0);
    m.vertices.Insert(1, SolidModel::Vertex{Vec3D(0, 0, 0), 0});
    for (int k = 0; k < 16; ++k) {
        const double a = 2 * pi * k / 16;
        m.vertices.Insert(2 + k, SolidModel::Vertex{Vec3D(2 * std::cos(a), 2 * std::sin(a), 0), 0});
    }
    for (int k = 0; k < 16; ++k) Triangle(m, 1 + k, 4, 1, 2 + k, 2 + (k + 1) % 16, 1, 1);
    const Vec3D lo(-5, -5, -3), hi(5, 5, 3);
    const Vec3D box[8] = {Vec3D(lo.x, lo.y, lo.z), Vec3D(hi.x, lo.y, lo.z), Vec3D(hi.x, hi.y, lo.z),
                          Vec3D(lo.x, hi.y, lo.z), Vec3D(lo.x, lo.y, hi.z), Vec3D(hi.x, lo.y, hi.z),
                          Vec3D(hi.x, hi.y, hi.z), Vec3D(lo.x, hi.y, hi.z)};
    for (int v = 0; v < 8; ++v) m.vertices.Insert(101 + v, SolidModel::Vertex{box[v], 0});
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    int face = 101;
    for (const auto& q : quads) {
        Triangle(m, face++, 1, 101 + q[0], 101 + q[1], 101 + q[2], -1, 1);
        Triangle(m, face++, 1, 101 + q[0], 101 + q[2], 101 + q[3], -1, 1);
    }
    registry.defaultTolerance = 1e-4;
    for (auto it = m.vertices.Begin(); it.Valid(); it.Next()) registry.AddPoint(it.Key(), it.Value().point, 1, 0);
    registry.nextId = 200;
}

TEST(InsertTemplates, RoundFlawGetsOneClosedTemplateCutIntoItsFaces)
{
    SolidModel m;
    PointRegistry registry;
    MakeRoundFlaw(m, registry);
    List<std::unique_ptr<Template3D>> templates;
    TemplateInsert insert(&m, &registry, false, &templates);
    TemplateParams params;
    params.radii.Clear();
    params.radii.Append(0.3);
    params.num_rings = 2;
    params.num_circ = 8;
    params.front_elem_type = TemplateParams::WEDGE;
    Dict<int, List<List<int>>> chains;
    List<int> rim;
    for (int k = 0; k <= 16; ++k) rim.Append(2 + k % 16);
    chains.Insert(0, List<List<int>>{rim});
    Dict<int, List<List<FrontGeomSegment>>> geometry;
    std::unique_ptr<KTools::SearchTreeSpline> faceTree = m.MakeFaceSearchTree();
    std::unique_ptr<KTools::SearchTreeBezCurve> curveTree = m.MakeEdgeSearchTree();
    const int next = insert.InsertTemplates(chains, geometry, params, faceTree.get(), curveTree.get(), nullptr, 200);
    ASSERT_EQ(templates.Count(), 1);
    const Template3D& t = *templates[0];
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.frontIndex, 0);

    // Distance from the flaw's rim polygon.
    auto rimDistance = [](const Vec3D& p) {
        const double pi = std::acos(-1.0);
        double best = 1e300;
        for (int k = 0; k < 16; ++k) {
            const Vec3D a(2 * std::cos(2 * pi * k / 16), 2 * std::sin(2 * pi * k / 16), 0);
            const Vec3D b(2 * std::cos(2 * pi * (k + 1) / 16), 2 * std::sin(2 * pi * (k + 1) / 16), 0);
            const double u = std::clamp((p - a).Dot(b - a) / (b - a).Dot(b - a), 0.0, 1.0);
            best = std::min(best, (p - (a + (b - a) * u)).Length());
        }
        return best;
    };
    // Registered points: kind 16 for point code 1, 64 for the others; all within the template
    // radius of the front (kinked sections reach a little further).
    int registered = 0;
    for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) {
        const Template3D::NodeRecord& n = it.Value();
        if (n.globalId < 0 || n.surfCode == 2) continue;
        ++registered;
        const PointRegistry::Point p = registry.GetPoint(n.globalId);
        // A point numbered onto a registered model vertex keeps that point's kind.
        EXPECT_EQ(p.kind, n.globalId < 200 ? 1 : n.surfCode == 1 ? 16 : 64) << n.globalId;
        EXPECT_LT(rimDistance(p.position), 0.35) << n.globalId;
    }
    EXPECT_GT(registered, 0);

    // Every flaw face was cut by the template's paths into new faces numbered from 200 on; the
    // box faces were not touched; the flaw's area is kept: 16 triangles of circumradius 2.
    int newFaces = 0;
    double area = 0.0;
    for (const int f : m.GetFaceIds()) {
        if (f >= 200) ++newFaces;
        if ((m.faces.Lookup(f)->flags & 4) == 0) continue;
        EXPECT_GE(f, 200);
        const List<int> loop = m.GetFaceVertices(f);
        Vec3D twice;
        for (int i = 0; i < loop.Count(); ++i)
            twice = twice + m.GetVertexPoint(loop[i]).Cross(m.GetVertexPoint(loop[(i + 1) % loop.Count()]));
        area += 0.5 * twice.Length();
    }
    EXPECT_EQ(next, 200 + newFaces);
    for (int f = 101; f <= 112; ++f) EXPECT_TRUE(m.faces.Contains(f)) << f;
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(area, 32.0 * std::sin(pi / 8.0), 1e-9 * area);
    // The cuts run in the flaw plane about one template radius from the front.
    int cutVertices = 0;
    for (auto it = m.vertices.Begin(); it.Valid(); it.Next()) {
        if (it.Key() < 200) continue;
        ++cutVertices;
        EXPECT_NEAR(it.Value().point.z, 0.0, 1e-12);
        EXPECT_NEAR(rimDistance(it.Value().point), 0.3, 0.05) << it.Key();
    }
    EXPECT_GE(cutVertices, 16);

    // Its elements go to a mesh output: every node of every element is a numbered mesh node
    // near the front, and the front node list runs round the rim closed.
    RegionMeshOutput out;
    Dict<int, int> regionMap;
    regionMap.Insert(1, 3);
    AddTemplate().AddTemplateElements(insert, params, out, regionMap);
    EXPECT_EQ(out.endTemplateElementId - out.firstTemplateElementId, out.elements.Count());
    EXPECT_GT(out.elements.Count(), 0);
    for (auto it = out.elements.Begin(); it.Valid(); it.Next()) {
        const RegionMeshOutput::Element& e = it.Value();
        EXPECT_TRUE(e.nodeCount == 6 || e.nodeCount == 8) << it.Key();
        EXPECT_EQ(e.property, 3);
        std::set<int> distinct;
        for (int k = 0; k < e.nodeCount; ++k) {
            distinct.insert(e.nodes[k]);
            ASSERT_NE(out.nodePositions.Lookup(e.nodes[k]), nullptr);
            EXPECT_LT(rimDistance(*out.nodePositions.Lookup(e.nodes[k])), 0.35);
        }
        EXPECT_EQ(static_cast<int>(distinct.size()), e.nodeCount) << it.Key();
    }
    ASSERT_EQ(out.frontNodeLists.Count(), 1);
    const RegionMeshOutput::FrontNodeList& front = out.frontNodeLists[0];
    EXPECT_TRUE(front.closed);
    ASSERT_GT(front.nodes.Count(), 16);
    EXPECT_EQ(front.nodes[0], front.nodes[-1]);
    std::set<int> tips;
    for (const int n : front.nodes) {
        tips.insert(n);
        EXPECT_NEAR(rimDistance(*out.nodePositions.Lookup(n)), 0.0, 1e-9);  // on the front
    }
    EXPECT_EQ(static_cast<int>(tips.size()), front.nodes.Count() - 1);
    std::set<int> tipNodes;
    for (auto it = out.crackTipNodes.Begin(); it.Valid(); it.Next()) tipNodes.insert(it.Key());
    EXPECT_EQ(tipNodes, tips);
}

}  // namespace
}  // namespace Msh3D

namespace Msh3D {
namespace {

// The whole driver on the round flaw, with the crack opened and with the flaw projected.
TEST(AddTemplates, RoundFlawRegionClosesAroundTheTemplate)
{
    for (const bool project : {false, true}) {
        SolidModel m;
        PointRegistry registry;
        MakeRoundFlaw(m, registry);
        TemplateParams params;
        params.radii.Clear();
        params.radii.Append(0.3);
        params.num_rings = 2;
        params.num_circ = 8;
        params.front_elem_type = TemplateParams::WEDGE;
        FrontCutInfo cut;
        cut.project = project;
        cut.newRegionValue = 99;
        List<int> rim;
        for (int k = 0; k <= 16; ++k) rim.Append(2 + k % 16);
        cut.frontChains.Insert(0, List<List<int>>{rim});
        Dict<int, int> regionMap;
        regionMap.Insert(1, 10);
        Dict<int, KTools::CubicBezSurf> surfaces;
        List<std::unique_ptr<Template3D>> templates;
        RegionMeshOutput out;
        TemplateInsert::EdgeTables tables;
        Dict<int, std::unique_ptr<Template3D>> table;
        table.Insert(0, std::make_unique<Template3D>(0, nullptr, params, false, false, nullptr));  // replaced
        int next = 0;
        std::unique_ptr<SolidModel> result =
            AddTemplate().AddTemplates(m, next, regionMap, params, surfaces, registry, templates, cut, out, tables, table);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(templates.Count(), 1);
        ASSERT_EQ(table.Count(), 1);
        EXPECT_NE(table.Lookup(0)->get(), templates[0].get());
        EXPECT_TRUE((*table.Lookup(0))->closed);
        EXPECT_GT(next, LargestFaceId(*result));
        EXPECT_EQ(m.faces.Count(), 0);  // the caller's model is spent, the result replaces it

        // Per region, the outward face loops: every edge used once each way, and the volumes.
        std::map<int, double> volume;
        double boxFaces = 0.0;
        std::map<int, std::map<std::pair<int, int>, int>> uses;
        int crackFaces = 0;
        for (const int f : result->GetFaceIds()) {
            const SolidModel::Face& face = *result->faces.Lookup(f);
            const List<int> loop = result->GetFaceVertices(f);
            if ((face.flags & 4) != 0) {
                ++crackFaces;
                const int* twin = cut.twinFaces.Lookup(f);
                ASSERT_NE(twin, nullptr) << f;
                if (project) {
                    EXPECT_EQ(*twin, -1);
                } else {
                    ASSERT_GT(*twin, 0);
                    EXPECT_EQ(*cut.twinFaces.Lookup(*twin), -f);
                }
            }
            for (const int side : {0, 1}) {
                const int region = side == 0 ? face.regionB : face.regionA;  // B lies behind the loop
                if (region < 0) continue;
                const double sign = side == 0 ? 1.0 : -1.0;
                const int n = loop.Count();
                const Vec3D p0 = result->GetVertexPoint(loop[0]);
                for (int i = 1; i + 1 < n; ++i) {
                    const double v =
                        sign * p0.Dot(result->GetVertexPoint(loop[i]).Cross(result->GetVertexPoint(loop[i + 1]))) / 6.0;
                    volume[region] += v;
                    if (face.flags == 1) boxFaces += v;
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
        EXPECT_GT(crackFaces, 0);
        if (project) {
            EXPECT_EQ(cut.vertexCopies.Count(), 0);
            EXPECT_EQ(cut.twinFaces.Count(), crackFaces);
        } else {
            EXPECT_GT(cut.vertexCopies.Count(), 0);
            EXPECT_EQ(cut.twinFaces.Count(), 2 * crackFaces);  // crack faces (flag 4) and twins (flag 10)
        }
        for (const auto& [region, edges] : uses)
            for (const auto& [edge, net] : edges)
                EXPECT_EQ(net, 0) << "region " << region << " edge " << edge.first << "-" << edge.second;
        ASSERT_EQ(volume.size(), 1u);
        EXPECT_EQ(*regionMap.Lookup(volume.begin()->first), 10);
        EXPECT_NEAR(boxFaces, 600.0, 1e-9 * 600.0);  // the 10 x 10 x 6 box

        // With the flaw projected the templates are half templates, which this whole flaw does
        // not fit: only the bookkeeping above is checked then.
        if (project) continue;
        // The template elements fill the hole the template leaves in the region. Wedges:
        // corners 0-1-2 and 3-4-5; bricks: lexicographic corners (bottom 0, 1, 3, 2 around).
        auto tet = [](const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d) {
            return std::abs((b - a).Dot((c - a).Cross(d - a))) / 6.0;
        };
        double elements = 0.0;
        for (auto it = out.elements.Begin(); it.Valid(); it.Next()) {
            const RegionMeshOutput::Element& e = it.Value();
            auto P = [&](int k) { return *out.nodePositions.Lookup(e.nodes[k]); };
            if (e.nodeCount == 6) {
                elements += tet(P(0), P(1), P(2), P(3)) + tet(P(1), P(2), P(3), P(4)) + tet(P(2), P(3), P(4), P(5));
                continue;
            }
            ASSERT_EQ(e.nodeCount, 8);
            static constexpr int kLex[8] = {0, 1, 3, 2, 4, 5, 7, 6};
            static constexpr int kTets[5][4] = {{0, 1, 3, 4}, {1, 2, 3, 6}, {1, 3, 4, 6}, {3, 4, 6, 7}, {1, 4, 5, 6}};
            for (const auto& t : kTets)
                elements += tet(P(kLex[t[0]]), P(kLex[t[1]]), P(kLex[t[2]]), P(kLex[t[3]]));
        }
        // Closes to about 5e-7 relative only. Round the kinks of the 16-sided front the bricks'
        // outer faces are twisted (their four corners are not in one plane), and a twisted face
        // encloses another volume as a bilinear element face than as flat triangles. The twisted
        // faces split on a fixed diagonal cancel pairwise here; the 26 beside the crack faces are
        // triangulated through their traced path points and leave the template's boundary faces
        // about 2.7e-4 short of the elements (3.134862 against 3.135130). The slab, whose faces
        // are all plane, closes to 1e-9.
        EXPECT_NEAR(volume.begin()->second + elements, 600.0, 1e-6 * 600.0);
    }
}

}  // namespace
}  // namespace Msh3D
