#include "ktools/topology/mesh_regions.hpp"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/fem/topology_test_grids.hpp"

namespace {

using KTools::Dict;
using KTools::MeshBoundary;
using KTools::MeshTopo3D;
using KTools::UPair;
using KelTest::TestMesh;

class RecordingSink : public MeshBoundary::UpdateHandler {
public:
    explicit RecordingSink(int steps) { n = steps; }
    void Update(int percent) override { reports.push_back(percent); }
    std::vector<int> reports;
};

// A mesh, its topology and the region builder over it.
struct Model {
    TestMesh mesh;
    MeshTopo3D topo;
    Dict<int, int> nodeSet;
    MeshBoundary boundary;

    explicit Model(TestMesh m) : mesh(std::move(m)), boundary(topo, nodeSet)
    {
        topo.SetCoordinateSource(&TestMesh::Coordinates, &mesh);
        for (const auto& e : mesh.elements) KelTest::AddTo(topo, e);
    }
};

int FacesWithBothRegions(const MeshBoundary& boundary)
{
    int both = 0;
    for (auto it = boundary.FaceRegions().Begin(); it.Valid(); it.Next())
        both += it.Value().first >= 0 && it.Value().second >= 0;
    return both;
}

std::set<int> RegionElements(const MeshBoundary& boundary, int region)
{
    std::set<int> ids;
    for (auto it = boundary.Region(region).Begin(); it.Valid(); it.Next()) ids.insert(it.Key());
    return ids;
}

}  // namespace

TEST(MeshBoundary, OneElementIsOneRegionWithAllItsFaces)
{
    struct Case {
        const char* name;
        TestMesh mesh;
        int faces;
    };
    Case cases[] = {{"hex", KelTest::HexGrid(1, 1, 1), 6}, {"wedge", KelTest::WedgeGrid(1, 1, 1), 5}};
    cases[1].mesh.elements.pop_back();  // keep one wedge
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(c.mesh);
        model.boundary.AddElement(1, 7);
        model.boundary.Build();
        ASSERT_EQ(model.boundary.RegionCount(), 1);
        EXPECT_EQ(*model.boundary.AttributeOfRegion().Lookup(0), 7);
        ASSERT_EQ(model.boundary.BoundaryFaceCount(), c.faces);
        for (int index = 0; index < c.faces; ++index) {
            SCOPED_TRACE(index);
            // The element created every face, so it is in front, and nothing is behind.
            EXPECT_EQ(*model.boundary.FaceRegions().Lookup(index), (UPair<int>{-1, 0}));
            EXPECT_EQ(*model.boundary.FaceElements().Lookup(index), (UPair<int>{-1, 1}));
            const int corners = model.boundary.FaceCorners().Lookup(index)->Count();
            EXPECT_TRUE(corners == 3 || corners == 4);
        }
    }
}

TEST(MeshBoundary, TwoElementsOfOneAttributeShareNoListedFace)
{
    Model model(KelTest::HexGrid(2, 1, 1));
    model.boundary.AddElement(1, 3);
    model.boundary.AddElement(2, 3);
    model.boundary.Build();
    EXPECT_EQ(model.boundary.RegionCount(), 1);
    EXPECT_EQ(model.boundary.BoundaryFaceCount(), 10);
    EXPECT_EQ(FacesWithBothRegions(model.boundary), 0);
}

TEST(MeshBoundary, TwoAttributesListTheirInterfaceOnce)
{
    Model model(KelTest::HexGrid(2, 1, 1));
    model.boundary.AddElement(1, 3);
    model.boundary.AddElement(2, 4);
    model.boundary.Build();
    ASSERT_EQ(model.boundary.RegionCount(), 2);
    EXPECT_EQ(model.boundary.BoundaryFaceCount(), 11);
    int interfaces = 0;
    for (auto it = model.boundary.FaceRegions().Begin(); it.Valid(); it.Next()) {
        if (it.Value().first < 0 || it.Value().second < 0) continue;
        ++interfaces;
        // Element 1 created the shared face (in front); element 2 is behind it.
        EXPECT_EQ(it.Value(), (UPair<int>{1, 0}));
        EXPECT_EQ(*model.boundary.FaceElements().Lookup(it.Key()), (UPair<int>{2, 1}));
        EXPECT_EQ(model.boundary.FaceCorners().Lookup(it.Key())->Count(), 4);
    }
    EXPECT_EQ(interfaces, 1);
}

TEST(MeshBoundary, DisconnectedElementsOfOneAttributeSplit)
{
    // Elements 1 and 3 of a row of three share no face; element 2 has another attribute.
    Model model(KelTest::HexGrid(3, 1, 1));
    model.boundary.AddElement(1, 5);
    model.boundary.AddElement(2, 6);
    model.boundary.AddElement(3, 5);
    model.boundary.Build();
    ASSERT_EQ(model.boundary.RegionCount(), 3);
    EXPECT_EQ(*model.boundary.AttributeOfRegion().Lookup(2), 5);
    EXPECT_EQ(*model.boundary.RegionOfAttribute().Lookup(5), 0);
    std::set<std::set<int>> regions;
    for (int r = 0; r < 3; ++r) regions.insert(RegionElements(model.boundary, r));
    EXPECT_EQ(regions, (std::set<std::set<int>>{{1}, {2}, {3}}));
    // 14 outer faces and the 2 interfaces, each listed once with both regions.
    EXPECT_EQ(model.boundary.BoundaryFaceCount(), 16);
    EXPECT_EQ(FacesWithBothRegions(model.boundary), 2);
}

// A box of n x m x k cells cut at x = c into two attributes: the outer surface, 2 (nm + mk + nk)
// faces, plus the m k faces of the cut, which alone have regions on both sides.
TEST(MeshBoundary, CutGridListsTheCutOnce)
{
    struct Case {
        int n, m, k, cut;
        KelTest::Shape shape;
        int facesPerCell;  // boundary faces per cell face: 1 for hexahedra, 2 for tetrahedra
    };
    const Case cases[] = {
        {2, 1, 1, 1, KelTest::Shape::Hex, 1},
        {4, 3, 2, 1, KelTest::Shape::Hex, 1},
        {4, 3, 2, 3, KelTest::Shape::Hex, 1},
        {3, 2, 2, 2, KelTest::Shape::Tet, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << "x" << c.m << "x" << c.k << " cut " << c.cut);
        TestMesh mesh = c.shape == KelTest::Shape::Hex ? KelTest::HexGrid(c.n, c.m, c.k)
                                                       : KelTest::TetGrid(c.n, c.m, c.k);
        Model model(mesh);
        // The cut plane's nodes form the node set: only the cut faces lie wholly in it.
        for (int j = 0; j <= c.m; ++j)
            for (int k = 0; k <= c.k; ++k) model.nodeSet.Insert(KelTest::GridNode(c.n, c.m, c.cut, j, k), 1);
        for (const auto& e : model.mesh.elements) model.boundary.AddElement(e.id, e.cell[0] < c.cut ? 1 : 2);
        model.boundary.Build();
        EXPECT_EQ(model.boundary.RegionCount(), 2);
        const int outer = 2 * (c.n * c.m + c.m * c.k + c.n * c.k) * c.facesPerCell;
        const int cut = c.m * c.k * c.facesPerCell;
        EXPECT_EQ(model.boundary.BoundaryFaceCount(), outer + cut);
        EXPECT_EQ(model.boundary.FaceCorners().Count(), outer + cut);
        EXPECT_EQ(FacesWithBothRegions(model.boundary), cut);
        EXPECT_EQ(model.boundary.FacesInNodeSet().Count(), cut);
        for (auto it = model.boundary.FacesInNodeSet().Begin(); it.Valid(); it.Next()) {
            const UPair<int> regions = *model.boundary.FaceRegions().Lookup(it.Key());
            EXPECT_TRUE(regions.first >= 0 && regions.second >= 0);
        }
    }
}

TEST(MeshBoundary, ProgressReportsHalfPerPhase)
{
    // 8 elements, n = 4: a report every 2 elements, (100 j / 8) / 2 in the first phase and
    // 50 + (100 j / 8) / 2 in the second, then 100.
    Model model(KelTest::HexGrid(2, 2, 2));
    for (int id = 1; id <= 8; ++id) model.boundary.AddElement(id, 1);
    RecordingSink sink(4);
    model.boundary.SetProgress(&sink);
    model.boundary.Build();
    EXPECT_EQ(sink.reports, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100, 100}));
}

TEST(MeshBoundary, ProgressWithFewElementsOrNoStepsReportsOnlyTheEnd)
{
    struct Case {
        const char* name;
        int elements;
        int steps;
    };
    const Case cases[] = {{"empty model", 0, 20}, {"fewer elements than steps", 3, 20}, {"no steps", 3, 0}, {"negative steps", 3, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(KelTest::HexGrid(3, 1, 1));
        for (int id = 1; id <= c.elements; ++id) model.boundary.AddElement(id, 1);
        RecordingSink sink(c.steps);
        model.boundary.SetProgress(&sink);
        model.boundary.Build();
        EXPECT_EQ(sink.reports, (std::vector<int>{100}));
        EXPECT_EQ(model.boundary.RegionCount(), c.elements == 0 ? 0 : 1);
        EXPECT_EQ(model.boundary.BoundaryFaceCount(), c.elements == 0 ? 0 : 14);
    }
}

TEST(MeshBoundary, ElementUnknownToTheTopologyIsReported)
{
    Model model(KelTest::HexGrid(1, 1, 1));
    model.boundary.AddElement(1, 1);
    model.boundary.AddElement(99, 1);
    try {
        model.boundary.Build();
        FAIL() << "built";
    } catch (const MeshTopo3D::MeshTopologyError& e) {
        EXPECT_EQ(e.GetReason(), MeshTopo3D::MeshTopologyError::Reason::UnknownElement);
        EXPECT_EQ(e.ElementId(), 99);
    }
}

// Elements of the topology that were not given here bound what was given, like the outside.
TEST(MeshBoundary, NeighboursNotGivenCountAsAnotherAttribute)
{
    Model model(KelTest::HexGrid(2, 1, 1));
    model.boundary.AddElement(2, 1);
    model.boundary.Build();
    EXPECT_EQ(model.boundary.BoundaryFaceCount(), 6);
    int withNeighbour = 0;
    for (auto it = model.boundary.FaceElements().Begin(); it.Valid(); it.Next())
        withNeighbour += it.Value() == UPair<int>{2, 1};
    EXPECT_EQ(withNeighbour, 1);
}
