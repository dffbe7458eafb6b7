// Front lines of an insertion without templates: the chains the insertion hands over, the
// lines built from the placed edge nodes, and a penny through the whole insertion whose front
// line names nodes of its elements.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/region/region_mesh_output.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "testsupport/msh3d/rmsh_region_test_fixture.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;
using Msh3D::CrackRegion3D;
using Msh3D::RmshRegion3D;
using Msh3D::SolidModel;

std::vector<int> Ids(const List<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }

// The listed nodes (ids from 100 on) leave every table and their ids are given back; a node the
// output knew before keeps its id. A chain takes the index of the flaw front holding its first
// vertex; one on no flaw front keeps the lists' number.
TEST(FrontChains, TakenAsModelVerticesAndListedNodesDropped)
{
    Msh3D::Testing::Tables tables;
    const auto region = tables.MakeRegion();
    Msh3D::RegionMeshOutput output;
    output.nextNodeId = 102;
    for (const auto& [node, vertex] : {std::pair{7, 50}, {8, 80}, {100, 60}, {101, 70}}) {
        output.nodeOfRegistryId.Insert(vertex, node);
        output.registryIdOfNode.Insert(node, vertex);
        output.nodePositions.Insert(node, Vec3D(node, 0, 0));
    }
    Msh3D::RegionMeshOutput::FrontNodeList line;
    line.nodes = {7, 100, 101, 7};
    line.frontId = 3;
    line.closed = true;
    output.frontNodeLists.Append(line);
    line.nodes = {8};
    line.frontId = 4;
    line.closed = false;
    output.frontNodeLists.Append(line);
    Msh3D::Flaw flaw;
    flaw.fronts.Insert(0, List<int>{1, 2});
    flaw.fronts.Insert(1, List<int>{70, 50, 60});

    region->TakeFrontChains(output, 100, flaw);
    ASSERT_EQ(region->frontChains.Count(), 2);
    EXPECT_EQ(region->frontChains[0].frontId, 1);
    EXPECT_EQ(region->frontChains[1].frontId, 4);
    EXPECT_TRUE(region->frontChains[0].closed);
    EXPECT_EQ(Ids(region->frontChains[0].vertices), (std::vector<int>{50, 60, 70, 50}));
    EXPECT_EQ(output.frontNodeLists.Count(), 0);
    EXPECT_EQ(output.nextNodeId, 100);
    EXPECT_EQ(output.nodePositions.Count(), 2);
    EXPECT_TRUE(output.nodePositions.Contains(7) && output.nodePositions.Contains(8));
    EXPECT_EQ(*output.nodeOfRegistryId.Lookup(50), 7);
    EXPECT_FALSE(output.nodeOfRegistryId.Contains(60) || output.registryIdOfNode.Contains(101));
}

// Vertices 1 2 3 4 round a square. Edge 10 runs 2 -> 3 -> 4, edge 11 runs 2 -> 1 -> 4 (against
// the closed front 1 2 3 4 1, which starts inside it); each carries its placed nodes (end nodes
// 101 .. 104 at the vertices, inner nodes 501 ..).
void AddSquareEdges(SolidModel& model, RmshRegion3D& region)
{
    auto add = [&](int id, const List<std::pair<int, int>>& segments, const List<int>& nodes) {
        SolidModel::TopoEdge edge;
        edge.id = id;
        edge.first = segments[0].first;
        edge.second = segments[-1].second;
        for (const auto& [a, b] : segments) {
            SolidModel::EdgeSegData seg;
            seg.first = a;
            seg.second = b;
            edge.segments.Append(seg);
        }
        model.topoEdges.Insert(id, std::move(edge));
        Msh3D::MeshEdgeNodes::EdgeData data;
        for (int k = 0; k < nodes.Count(); ++k)
            data.nodes.Append({nodes[k], k / (nodes.Count() - 1.0), Vec3D()});
        region.edgeNodes.edgeData.Insert(id, data);
    };
    add(10, {{2, 3}, {3, 4}}, {102, 501, 103, 502, 104});
    add(11, {{2, 1}, {1, 4}}, {102, 503, 101, 504, 104});
}

TEST(FrontChains, LinesFollowThePlacedEdgeNodes)
{
    struct Case {
        const char* name;
        List<int> vertices;
        bool closed;
        List<int> expected;
    };
    const List<Case> cases = {
        {"closed, started inside an edge", {1, 2, 3, 4, 1}, true, {102, 501, 103, 502, 104, 504, 101, 503, 102}},
        {"open, walked against edge 11", {4, 1, 2}, false, {104, 504, 101, 503, 102}},
        {"open, two edges", {1, 2, 3, 4}, false, {}},  // starts inside edge 11: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Msh3D::Testing::Tables tables;
        const auto region = tables.MakeRegion();
        AddSquareEdges(tables.model, *region);
        region->frontChains.Append(RmshRegion3D::FrontChain{5, c.closed, c.vertices});
        if (c.expected.Count() == 0) {
            EXPECT_THROW(region->FrontLinesFromEdgeNodes(), RmshRegion3D::SurfMeshError);
            continue;
        }
        region->FrontLinesFromEdgeNodes();
        ASSERT_EQ(tables.counters.frontLines.Count(), 1);
        EXPECT_EQ(Ids(tables.counters.frontLines[0]), Ids(c.expected));
        EXPECT_EQ(Ids(tables.counters.frontLineIds), std::vector<int>{5});
        EXPECT_EQ(tables.counters.frontLineClosed[0], c.closed);
        EXPECT_EQ(region->frontChains.Count(), 0);
    }
    // A chain pair on no model edge, and an edge that leaves the chain half way.
    for (const List<int>& vertices : {List<int>{1, 3}, List<int>{2, 3, 9}}) {
        Msh3D::Testing::Tables tables;
        const auto region = tables.MakeRegion();
        AddSquareEdges(tables.model, *region);
        region->frontChains.Append(RmshRegion3D::FrontChain{0, false, vertices});
        EXPECT_THROW(region->FrontLinesFromEdgeNodes(), RmshRegion3D::SurfMeshError);
    }
}

// A penny of radius 2 in a 4 x 4 x 4 brick block from -10 to 10, fed node by node and closed
// without templates: its one front line is closed, every node of it belongs to an element, its
// corner nodes lie on the circle and its mid-side nodes on the chords, no front node counts as a
// crack-face node, and every crack-face node has its partner at its own point.
TEST(FrontChains, PennyFrontLineNamesNodesOfTheElements)
{
    const int n = 4;
    const double a = 2.0;
    CrackRegion3D region;
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                region.AddNode(id(i, j, k), Vec3D(20.0 * i / n - 10.0, 20.0 * j / n - 10.0, 20.0 * k / n - 10.0), false);
    int elem = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                CrackRegion3D::ElemRecord e;
                e.id = elem++;
                e.region = 1;
                e.shape = CrackRegion3D::BRICK;
                for (int c = 0; c < 8; ++c) e.nodes[c] = id(i + ((c >> 2) & 1), j + ((c >> 1) & 1), k + (c & 1));
                region.AddElem(e);
            }
    TemplateParams params;
    const auto penny = ParametricFlaw::CreateCrack(3, {a, a}, params);
    ASSERT_TRUE(penny);
    Msh3D::Flaw flaw;
    Msh3D::FillMeshFlaw(*penny, flaw);
    flaw.useTemplates = false;
    region.InsertCrack(flaw);

    const CrackRegion3D::OutputMesh& out = region.output;
    ASSERT_EQ(out.frontLines.Count(), 1);
    EXPECT_TRUE(out.frontLineClosed[0]);
    const List<int>& line = out.frontLines[0];
    // Corner, mid-side, ..., corner, mid-side: the last mid-side node closes the ring.
    ASSERT_GE(line.Count(), 12);
    EXPECT_EQ(line.Count() % 2, 0);
    KTools::Dict<int, int> used;
    for (auto it = region.elemNodeLists.Begin(); it.Valid(); it.Next())
        for (const int node : it.Value().nodes) used.Insert(node, 0);
    const int corners = line.Count() / 2;
    const double chord = std::cos(std::acos(-1.0) / corners);
    for (int i = 0; i < line.Count(); ++i) {
        EXPECT_TRUE(used.Contains(line[i])) << line[i];
        const double r = out.nodes.Lookup(line[i])->Length();
        if (i % 2 == 0) EXPECT_NEAR(r, a, 1e-3 * a) << line[i];
        else EXPECT_NEAR(r, a * chord, 2e-3 * a) << line[i];
        EXPECT_FALSE(out.upperFaceNodes.Contains(line[i]) || out.lowerFaceNodes.Contains(line[i])) << line[i];
    }
    ASSERT_GT(out.upperFaceNodes.Count(), 0);
    for (auto it = out.upperFaceNodes.Begin(); it.Valid(); it.Next()) {
        const KTools::UPair<int>* twin = out.twins.Lookup(it.Key());
        ASSERT_NE(twin, nullptr) << it.Key();
        ASSERT_NE(twin->first, it.Key()) << it.Key();
        EXPECT_TRUE(out.lowerFaceNodes.Contains(twin->first)) << it.Key();
        EXPECT_LT((*out.nodes.Lookup(it.Key()) - *out.nodes.Lookup(twin->first)).Length(), 1e-12) << it.Key();
    }
    // No node of the output is left without an element.
    for (auto it = out.nodes.Begin(); it.Valid(); it.Next()) EXPECT_TRUE(used.Contains(it.Key())) << it.Key();
}

}  // namespace
