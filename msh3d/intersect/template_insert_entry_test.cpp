// The first template step on a flat round flaw embedded in a block: one closed front along the
// flaw's rim, its template fitted, numbered, registered and cut into the crack faces, and its
// elements and front nodes written to a mesh output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "msh3d/intersect/template_insert.hpp"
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
