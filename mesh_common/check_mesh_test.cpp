#include "mesh_common/check_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

std::set<int> AsSet(const List<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// The gmsh unit cube as linear tetrahedra; ids shifted by `offset`.
bool AddGmshCube(FemModel& model, int offset)
{
    const std::string path = KelTest::MeshWithGmsh("gmsh/cube.geo", KelTest::TempDir("checkmesh"));
    if (path.empty()) return false;
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(path);
    for (const auto& [id, p] : mesh.nodes) model.AddNode(id + offset, p, 0);
    for (const auto& e : mesh.OfType(4)) {
        List<int> nodes;
        for (int id : e.nodes) nodes.Append(id + offset);
        model.AddElem(e.id + offset, 1, FemModel::kTet4, nodes);
    }
    return true;
}

// A regular tetrahedron of the given volume: edge a = (6 sqrt(2) V)^(1/3).
void AddRegularTet(FemModel& model, int elemId, int firstNode, const Vec3D& at, double volume)
{
    const double a = std::cbrt(6.0 * std::sqrt(2.0) * volume);
    const Vec3D p[4] = {at, at + Vec3D(a, 0, 0), at + Vec3D(0.5 * a, 0.5 * std::sqrt(3.0) * a, 0),
                        at + Vec3D(0.5 * a, std::sqrt(3.0) / 6.0 * a, std::sqrt(2.0 / 3.0) * a)};
    List<int> ids;
    for (int k = 0; k < 4; ++k) {
        model.AddNode(firstNode + k, p[k], 0);
        ids.Append(firstNode + k);
    }
    model.AddElem(elemId, 1, FemModel::kTet4, ids);
}

TEST(CheckMesh, GmshCubeCleanAndWrittenTwice)
{
    FemModel model;
    if (!AddGmshCube(model, 0)) FAIL() << "gmsh is not installed (make deps installs gmsh)";
    {
        CheckMesh check(model);
        List<int> elems{99}, nodes;
        EXPECT_EQ(check.Run(0x1F, elems, nodes), 0);
        EXPECT_EQ(elems.Count(), 0);
        EXPECT_EQ(nodes.Count(), 0);
    }
    ASSERT_TRUE(AddGmshCube(model, 100000));
    KelTest::LogCapture log;
    CheckMesh check(model);
    List<int> elems, nodes;
    EXPECT_EQ(check.Run(0x1F, elems, nodes), 1);
    EXPECT_EQ(log.Count("possible doubled mesh?"), 1);
    EXPECT_EQ(log.Count("Crack insertion will not work with a doubled mesh!"), 1);
    EXPECT_EQ(nodes.Count(), 0);
}

TEST(CheckMesh, NoSolidsGivesOneSilently)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 1, 0), 0);
    model.AddElem(1, 1, FemModel::kSurfTriangle3, List<int>{1, 2, 3});
    KelTest::LogCapture log;
    CheckMesh check(model);
    List<int> elems{5}, nodes;
    EXPECT_EQ(check.Run(0x1F, elems, nodes), 1);
    EXPECT_EQ(elems.Count(), 1);  // untouched
    EXPECT_EQ(log.Text().find("arning"), std::string::npos);
}

TEST(CheckMesh, DoubledHexahedraInAnotherOrder)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kBrick8);
    List<int> reversed = model.FindElem(1)->nodes;
    List<int> order;
    for (int i = reversed.Count() - 1; i >= 0; --i) order.Append(reversed[i]);
    model.AddElem(7, 1, FemModel::kBrick8, order);
    KelTest::LogCapture log;
    CheckMesh check(model);
    List<int> elems, nodes;
    EXPECT_EQ(check.Run(CheckMesh::kDoubledElems, elems, nodes), 1);
    // The element table's order decides which of the two is named first.
    EXPECT_EQ(log.Count("Elements 7 and 1 have same node IDs") + log.Count("Elements 1 and 7 have same node IDs"), 1)
        << log.Text();
    EXPECT_EQ(log.Count("doubled elements"), 0);
}

TEST(CheckMesh, FlatTetrahedronByVolume)
{
    // Regular tetrahedra: every face equilateral, so only the volume decides.
    struct Case {
        double volume;
        bool listed;
    };
    for (const Case c : {Case{4.9e-8, true}, Case{6e-8, false}}) {
        FemModel model;
        AddRegularTet(model, 1, 1, Vec3D(), 1.0 / (6.0 * std::sqrt(2.0)));  // edge 1
        AddRegularTet(model, 2, 11, Vec3D(5, 0, 0), c.volume);
        CheckMesh check(model);
        List<int> elems, nodes;
        KelTest::LogCapture log;
        EXPECT_EQ(check.Run(CheckMesh::kAspectRatio, elems, nodes), c.listed ? 2 : 0) << c.volume;
        EXPECT_EQ(AsSet(elems), c.listed ? std::set<int>{2} : std::set<int>{}) << c.volume;
        EXPECT_EQ(log.Count("Bad aspect ratio for element: 2"), c.listed ? 1 : 0);
    }
}

TEST(CheckMesh, FaceHeightToEdgeRatio)
{
    // A tetrahedron over the triangle (0,0,0), (1,0,0), (0.5,h,0): the smallest ratio of a
    // height to its edge is h / 1 on the base's long edge when h is small.
    for (const double h : {0.011, 0.009}) {
        FemModel model;
        model.AddNode(1, Vec3D(0, 0, 0), 0);
        model.AddNode(2, Vec3D(1, 0, 0), 0);
        model.AddNode(3, Vec3D(0.5, h, 0), 0);
        model.AddNode(4, Vec3D(0.5, 0.3, 1), 0);
        model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
        CheckMesh check(model);
        List<int> elems, nodes;
        EXPECT_EQ(check.CheckAspectRatio(elems), h < 0.01) << h;
    }
}

TEST(CheckMesh, HexahedronHangingByOneEdge)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(Vec3D(), Vec3D(3, 3, 3), 3, 3, 3, FemModel::kBrick8);
    // Shares only the edge x = 3, y = 3 (z from 0 to 1) with the block.
    mesher.AddBlock(Vec3D(3, 3, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    KelTest::LogCapture log;
    CheckMesh check(model);
    List<int> elems, nodes;
    EXPECT_EQ(check.Run(0x1F, elems, nodes), 2);
    EXPECT_EQ(AsSet(elems), std::set<int>{28});
    EXPECT_EQ(nodes.Count(), 0);
    EXPECT_EQ(log.Count("Dangling or single element: 28"), 1);
    EXPECT_EQ(log.Count("Elements with > 3 exterior faces: "), 1);
}

TEST(CheckMesh, SingleTetrahedronIsOnlyLogged)
{
    FemModel model;
    AddRegularTet(model, 1, 1, Vec3D(), 1.0);
    KelTest::LogCapture log;
    CheckMesh check(model);
    List<int> elems, nodes;
    EXPECT_EQ(check.Run(0x1F, elems, nodes), 0);
    EXPECT_EQ(elems.Count(), 0);
    EXPECT_EQ(log.Count("Dangling or single element: 1"), 1);
}

TEST(CheckMesh, SliverVoidListsOnlyItsCluster)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(Vec3D(), Vec3D(1, 1, 1), 2, 2, 2, FemModel::kBrick8);
    // A second block 1e-6 beyond the face x = 1, and a shell element that joins nothing.
    FemModel second;
    KelTest::BlockMesher(second).AddBlock(Vec3D(1 + 1e-6, 0, 0), Vec3D(1, 1, 1), 2, 2, 2, FemModel::kBrick8);
    for (auto it = second.nodes.Begin(); it.Valid(); it.Next())
        model.AddNode(1000 + it.Key(), it.Value().position, 0);
    for (auto it = second.elems.Begin(); it.Valid(); it.Next()) {
        List<int> ids;
        for (int id : it.Value().nodes) ids.Append(1000 + id);
        model.AddElem(1000 + it.Key(), 1, FemModel::kBrick8, ids);
    }
    KelTest::LogCapture log;
    CheckMesh check(model);
    List<int> elems, nodes;
    EXPECT_EQ(check.Run(0x1F, elems, nodes), 2);
    ASSERT_EQ(nodes.Count(), 2);
    const Vec3D a = model.FindNode(nodes[0])->position, b = model.FindNode(nodes[1])->position;
    EXPECT_NEAR((a - b).Length(), 1e-6, 1e-12);
    EXPECT_EQ(elems.Count(), 0);  // the aspect-ratio and dangling checks did not run
    EXPECT_EQ(log.Count("Nodes closer than tolerance: "), 1);
    EXPECT_EQ(log.Count("possible sliver void?"), 1);
    EXPECT_EQ(log.Count("Nodes close to faces: "), 0);
}

TEST(CheckMesh, NodesNearFacesOfAThinSlot)
{
    // Two blocks 0.2 apart with edge 0.5: their facing nodes are closer than half an edge to
    // the other block's triangles, yet far beyond the sliver box (0.5 / 100).
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(), Vec3D(1, 1, 1), 2, 2, 2, FemModel::kBrick8);
    FemModel second;
    KelTest::BlockMesher(second).AddBlock(Vec3D(1.2, 0, 0), Vec3D(1, 1, 1), 2, 2, 2, FemModel::kBrick8);
    for (auto it = second.nodes.Begin(); it.Valid(); it.Next())
        model.AddNode(1000 + it.Key(), it.Value().position, 0);
    for (auto it = second.elems.Begin(); it.Valid(); it.Next()) {
        List<int> ids;
        for (int id : it.Value().nodes) ids.Append(1000 + id);
        model.AddElem(1000 + it.Key(), 1, FemModel::kBrick8, ids);
    }
    CheckMesh check(model);
    List<int> elems, nodes;
    EXPECT_EQ(check.Run(0x1F, elems, nodes), 2);
    EXPECT_EQ(nodes.Count(), 18);  // the 9 nodes of each facing side
    // The search-tree form finds the same nodes in the same order.
    CheckMesh byTree(model);
    byTree.nearFacesByTree = true;
    List<int> treeElems, treeNodes;
    EXPECT_EQ(byTree.Run(0x1F, treeElems, treeNodes), 2);
    EXPECT_EQ(std::vector<int>(treeNodes.begin(), treeNodes.end()), std::vector<int>(nodes.begin(), nodes.end()));
    for (int id : nodes) {
        const double x = model.FindNode(id)->position.x;
        EXPECT_TRUE(std::abs(x - 1.0) < 1e-12 || std::abs(x - 1.2) < 1e-12) << x;
    }
    EXPECT_EQ(elems.Count(), 0);
}

}  // namespace
