#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "ktools/fem/fem_model.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"
#include "msh3d/volume/volume_mesh.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;
using Msh3D::RmshRegion3D;
using Msh3D::SolidModel;

// The unit cube as region `region` of the solid model: six mesh faces (ids 1..6), each one
// quadrilateral over corner nodes 1..8 with its normal out of the cube; the element faces only,
// as the surface meshing left them. An optional empty region comes first in the region table.
struct CubeRegion {
    SolidModel model;
    Dict<int, Msh3D::NewPoint> nodeTable;
    Msh3D::OutputMesh counters;
    Dict<int, int> materials;
    List<Msh3D::QuadPair> quadPairs;
    Dict<int, int> flagged;
    std::unique_ptr<RmshRegion3D> region;

    CubeRegion(bool quadFlag, int cubeRegion, int emptyRegion)
    {
        region = std::make_unique<RmshRegion3D>(&model, &nodeTable, &counters, &materials, &quadPairs, &flagged,
                                                nullptr, quadFlag);
        const Vec3D corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int i = 0; i < 8; ++i) region->meshNodes.Insert(i + 1, corners[i]);
        const int quads[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
        SolidModel::RegionTopoFaces cube;
        cube.region = cubeRegion;
        if (emptyRegion >= 0) {
            SolidModel::RegionTopoFaces empty;
            empty.region = emptyRegion;
            empty.topoFaces = List<int>{7};
            model.regionTopoFaces.Insert(emptyRegion, empty);
            SolidModel::TopoFace face;
            face.id = 7;
            face.regionA = emptyRegion;
            model.topoFaces.Insert(7, face);
        }
        for (int f = 0; f < 6; ++f) {
            SolidModel::TopoFace face;
            face.id = f + 1;
            face.regionA = cubeRegion;
            model.topoFaces.Insert(f + 1, face);
            cube.topoFaces.Append(f + 1);
            RmshRegion3D::Element e;
            for (int k = 0; k < 4; ++k) e.nodes[k] = quads[f][k];
            region->faceElements.Insert(f + 1, List<RmshRegion3D::Element>{e});
        }
        model.regionTopoFaces.Insert(cubeRegion, cube);
        counters.nextNodeId = 9;
    }
};

std::vector<int> Vec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

double TetVolume(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d)
{
    return (b - a).Cross(c - a).Dot(d - a) / 6.0;
}

// Signed volume of an output record by its corner count (pyramid: two tetrahedra on the
// diagonal 0-2 of its base).
double RecordVolume(const Msh3D::OutputElem& e, const Dict<int, Vec3D>& nodes)
{
    auto p = [&](int k) { return *nodes.Lookup(e.corners[k]); };
    if (e.cornerCount == 4) return TetVolume(p(0), p(1), p(2), p(3));
    if (e.cornerCount == 5) return TetVolume(p(0), p(1), p(2), p(4)) + TetVolume(p(0), p(2), p(3), p(4));
    ADD_FAILURE() << "unexpected element with " << e.cornerCount << " corners";
    return 0.0;
}

TEST(RmshRegionVolume, QuadsSplitOnTheirDiagonalOrKeptAndFlagsOred)
{
    for (const bool quadFlag : {false, true}) {
        CubeRegion cube(quadFlag, 0, -1);
        cube.region->faceFlags.Insert(2, 4);  // the top face
        std::vector<std::unique_ptr<FemModel>> models;
        List<int> ids;
        cube.region->BuildRegionModels(models, ids, false);
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(Vec(ids), std::vector<int>{0});
        const FemModel& m = *models[0];
        EXPECT_EQ(m.nodes.Count(), 8);
        EXPECT_EQ(m.elems.Count(), quadFlag ? 6 : 12);
        // The bottom quad (1 4 3 2) splits into (1 4 3) and (1 3 2); element ids run from 1.
        const FemModel::Elem* first = m.elems.Lookup(1);
        ASSERT_NE(first, nullptr);
        if (quadFlag) {
            EXPECT_EQ(first->type, FemModel::kQuad4);
        } else {
            EXPECT_EQ(first->type, FemModel::kTriangle3);
            EXPECT_EQ(Vec(first->nodes), (std::vector<int>{1, 4, 3}));
            EXPECT_EQ(Vec(m.elems.Lookup(2)->nodes), (std::vector<int>{1, 3, 2}));
        }
        for (int node = 5; node <= 8; ++node) EXPECT_EQ(*cube.counters.nodeFlags.Lookup(node), 4);
        EXPECT_FALSE(cube.counters.nodeFlags.Contains(1));
        EXPECT_EQ(cube.counters.nodes.Count(), 8);
        EXPECT_EQ(cube.region->nodeRegions, nullptr);  // one model, no pyramids
    }
}

// The second region's face is reversed there: its triangle turns over.
TEST(RmshRegionVolume, ReversedFaceInItsSecondRegion)
{
    CubeRegion cube(false, 0, -1);
    cube.model.topoFaces.Lookup(1)->regionA = 3;
    cube.model.topoFaces.Lookup(1)->regionB = 0;
    std::vector<std::unique_ptr<FemModel>> models;
    List<int> ids;
    cube.region->BuildRegionModels(models, ids, false);
    EXPECT_EQ(Vec(models[0]->elems.Lookup(1)->nodes), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Vec(models[0]->elems.Lookup(2)->nodes), (std::vector<int>{1, 2, 3}));
}

// The cube meshed: volumes sum to the cube's, every element turned the same way, ids unique,
// the corners keep their ids, the material is the region's (an empty region before it does not
// shift the pairing), and the next node id lies above every node.
TEST(RmshRegionVolume, MeshVolumesOfTheCube)
{
    for (const int empty : {-1, 0}) {
        SCOPED_TRACE(empty);
        const int cubeRegion = empty < 0 ? 0 : 1;
        CubeRegion cube(false, cubeRegion, empty);
        cube.materials.Insert(cubeRegion, 70);
        if (empty >= 0) cube.materials.Insert(empty, 50);
        cube.counters.nextElemId = 100;
        cube.region->MeshVolumes();
        const auto& elems = cube.counters.elems;
        ASSERT_GT(elems.Count(), 0);
        double total = 0.0;
        int positive = 0;
        for (auto it = elems.Begin(); it.Valid(); it.Next()) {
            EXPECT_GE(it.Key(), 100);
            EXPECT_EQ(it.Value().region, 70);
            const double v = RecordVolume(it.Value(), cube.counters.nodes);
            total += v;
            positive += v > 0.0;
        }
        EXPECT_TRUE(positive == 0 || positive == elems.Count()) << positive << " of " << elems.Count();
        EXPECT_NEAR(std::fabs(total), 1.0, 1e-9);
        for (int node = 1; node <= 8; ++node)
            EXPECT_EQ(*cube.counters.nodes.Lookup(node), *cube.region->meshNodes.Lookup(node));
        for (auto it = cube.counters.nodes.Begin(); it.Valid(); it.Next()) EXPECT_LT(it.Key(), cube.counters.nextNodeId);
        EXPECT_EQ(cube.counters.nextElemId, 100 + elems.Count());
    }
}

// The outside-mesher road with pyramids: the cube of quadrilaterals gets its pyramids (new apex
// ids from the floor on, the material keyed by region id), the remaining front is meshed as the
// outside mesher would, and both are stored: the volumes fill the cube, all turned one way.
TEST(RmshRegionVolume, PyramidStageThenStoredWithTheFrontVolume)
{
    CubeRegion cube(true, 0, -1);
    cube.materials.Insert(0, 70);
    std::vector<std::unique_ptr<FemModel>> models;
    List<int> ids;
    cube.region->BuildRegionModels(models, ids, true);
    ASSERT_EQ(models.size(), 1u);
    ASSERT_EQ(cube.region->regionModels.size(), 1u);
    EXPECT_EQ(Vec(cube.region->regionMaterialsOut), std::vector<int>{70});
    ASSERT_NE(cube.region->nodeRegions, nullptr);
    const FemModel& pyramids = *cube.region->regionModels[0];
    ASSERT_GT(pyramids.elems.Count(), 0);
    for (auto it = pyramids.nodes.Begin(); it.Valid(); it.Next()) {
        EXPECT_LT(it.Key(), cube.counters.nextNodeId);
        if (it.Key() > 8) {
            EXPECT_EQ(cube.counters.nodes.Lookup(it.Key())->x, it.Value().position.x);
        }
        const List<int>* in = cube.region->nodeRegions->Lookup(it.Key());
        if (models[0]->nodes.Contains(it.Key())) {
            ASSERT_NE(in, nullptr);
            EXPECT_EQ(Vec(*in), (std::vector<int>{0, 1}));
        }
    }
    // The front as plain triangles for the volume mesher.
    FemModel front;
    for (auto it = models[0]->nodes.Begin(); it.Valid(); it.Next()) front.AddNode(it.Key(), it.Value().position, 0);
    for (auto it = models[0]->elems.Begin(); it.Valid(); it.Next())
        front.AddElem(it.Key(), 0, FemModel::kTriangle3, it.Value().nodes);
    std::vector<std::unique_ptr<FemModel>> volumes;
    if (front.elems.Count() > 0) {
        Msh3D::VolumeMesh mesher;
        mesher.SetNextVertexId(cube.counters.nextNodeId);
        volumes.push_back(mesher.Generate(100000, 4, front));
    } else {
        volumes.push_back(std::make_unique<FemModel>());
    }
    cube.region->StoreVolumeElements(volumes, ids, true);
    double total = 0.0;
    int positive = 0, pyramidCount = 0;
    for (auto it = cube.counters.elems.Begin(); it.Valid(); it.Next()) {
        EXPECT_EQ(it.Value().region, 70);
        const double v = RecordVolume(it.Value(), cube.counters.nodes);
        total += v;
        positive += v > 0.0;
        pyramidCount += it.Value().cornerCount == 5;
    }
    EXPECT_EQ(pyramidCount, pyramids.elems.Count());
    EXPECT_TRUE(positive == 0 || positive == cube.counters.elems.Count()) << positive;
    EXPECT_NEAR(std::fabs(total), 1.0, 1e-9);
}

// Two regions sharing nothing but listed together: shared ids stay, mesher-made ids are fresh
// and above every earlier id (never reused across regions).
TEST(RmshRegionVolume, StoredNodesOfSeveralModelsGetFreshIds)
{
    CubeRegion cube(false, 0, -1);
    std::vector<std::unique_ptr<FemModel>> volumes;
    volumes.push_back(std::make_unique<FemModel>());
    volumes.push_back(std::make_unique<FemModel>());
    for (int k = 0; k < 2; ++k) {
        FemModel& m = *volumes[k];
        m.AddNode(1, Vec3D(0, 0, 0), 0);
        m.AddNode(2, Vec3D(1, 0, 0), 0);
        m.AddNode(3, Vec3D(0, 1, 0), 0);
        m.AddNode(9, Vec3D(0.2, 0.2, k == 0 ? 1.0 : -1.0), 0);  // made by the mesher in both
        m.AddElem(1, 0, FemModel::kTet4, List<int>{1, 2, 3, 9});
    }
    cube.region->nodeRegions = std::make_unique<Dict<int, List<int>>>();
    for (const int node : {1, 2, 3}) cube.region->nodeRegions->Insert(node, List<int>{0, 1});
    cube.counters.nextNodeId = 20;
    cube.region->StoreVolumeElements(volumes, List<int>{4, 5}, false);
    ASSERT_EQ(cube.counters.elems.Count(), 2);
    const Msh3D::OutputElem& a = *cube.counters.elems.Lookup(1);
    const Msh3D::OutputElem& b = *cube.counters.elems.Lookup(2);
    EXPECT_EQ(a.corners[3], 20);
    EXPECT_EQ(b.corners[3], 21);
    EXPECT_EQ(a.corners[0], 1);
    EXPECT_EQ(a.region, -1);  // no material for region 4
    EXPECT_EQ(cube.counters.nextNodeId, 22);
    EXPECT_EQ(cube.counters.nodes.Lookup(21)->z, -1.0);
}

// Crack faces: the side comes from the first face's side value (all positive in a retained
// insertion); pairs are filed under real node ids only.
TEST(RmshRegionExport, CrackFaceTrianglesSidesAndPairs)
{
    for (const bool project : {false, true}) {
        CubeRegion cube(false, 0, -1);
        RmshRegion3D& r = *cube.region;
        cube.model.topoFaces.Lookup(1)->faces = List<int>{11};
        cube.model.topoFaces.Lookup(2)->faces = List<int>{-12};
        r.crackFaces.project = project;
        r.crackFaces.twinFaces.Insert(11, 0);
        r.crackFaces.twinFaces.Insert(-12, -1);
        RmshRegion3D::Element lower, upper;
        lower.nodes[0] = 1, lower.nodes[1] = 2, lower.nodes[2] = 3;
        upper.nodes[0] = 5, upper.nodes[1] = 7, upper.nodes[2] = 6;
        r.faceElements.Insert(1, List<RmshRegion3D::Element>{lower});
        r.faceElements.Insert(2, List<RmshRegion3D::Element>{upper});
        r.twinNodes.Insert(2, 6);
        r.twinNodes.Insert(3, 3);
        Msh3D::CrackFaceMesh record;
        r.ExportCrackFaces(record);
        std::multiset<std::vector<int>> groups;
        for (int i = 0; i < record.faces.Count(); i += 4)
            groups.insert({record.faces[i], record.faces[i + 1], record.faces[i + 2], record.faces[i + 3]});
        const std::multiset<std::vector<int>> expected{{3, 1, 2, 3}, {project ? 3 : -3, 5, 7, 6}};
        EXPECT_EQ(groups, expected);
        EXPECT_EQ(record.points.Count(), 6);
        EXPECT_EQ(*record.points.Lookup(7), Vec3D(1, 1, 1));
        EXPECT_EQ(record.flaggedIds.Count(), 0);
        EXPECT_EQ(*record.pairs.Lookup(2), 6);
        EXPECT_EQ(*record.pairs.Lookup(6), 2);
        EXPECT_EQ(*record.pairs.Lookup(3), 3);
        EXPECT_FALSE(record.pairs.Contains(-1));
        EXPECT_FALSE(record.pairs.Contains(-2));
    }
}

// A template whose crack-face quadrilaterals are given.
class GivenQuads : public Msh3D::Template3D {
public:
    GivenQuads() : Template3D(0, nullptr, TemplateParams(), false, false, nullptr)
    {
        for (int id = 1; id <= 20; ++id) {
            NodeRecord node;
            node.templateId = id;
            node.point = Vec3D(id, 0, 0);
            nodes.Insert(id, node);
        }
    }
    void GetCrackFaceQuads(IntLists& a, IntLists& b, Dict<int, int>& front) const override
    {
        a = IntLists{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 99, 10, 11}, {12, 13, 14, 15}};
        b = IntLists{{16, 17, 3, 18}, {-2, 0, 0, 0}, {1, 2, 3, 4}, {16, 98, 17, 18}};
        front.Insert(1, 1);
        front.Insert(3, 1);
    }
};

// Template crack faces: both sides of a pair with their pairs, a node on both faces paired with
// -1, an unpaired face with -2 (one way only), and entries with an unmapped node left out.
TEST(RmshRegionExport, TemplateCrackFaces)
{
    CubeRegion cube(false, 0, -1);
    cube.model.topoFaces.Clear();
    cube.region->templates.Insert(0, std::make_unique<GivenQuads>());
    for (int id = 1; id <= 20; ++id) cube.counters.templateNodes.Insert(id, id + 100);
    Msh3D::CrackFaceMesh record;
    cube.region->ExportCrackFaces(record);
    const std::vector<int> expected{4, 101, 102, 103, 104, -4, 116, 117, 103, 118, 4, 105, 106, 107, 108,
                                    4, 112, 113, 114, 115};
    EXPECT_EQ(Vec(record.faces), expected);
    EXPECT_EQ(*record.points.Lookup(117), Vec3D(17, 0, 0));
    EXPECT_EQ(record.flaggedIds.Count(), 2);
    EXPECT_TRUE(record.flaggedIds.Contains(101) && record.flaggedIds.Contains(103));
    EXPECT_EQ(*record.pairs.Lookup(101), 116);
    EXPECT_EQ(*record.pairs.Lookup(116), 101);
    EXPECT_EQ(*record.pairs.Lookup(103), -1);
    for (int id = 105; id <= 108; ++id) EXPECT_EQ(*record.pairs.Lookup(id), -2);
    EXPECT_FALSE(record.pairs.Contains(-1));
    EXPECT_FALSE(record.pairs.Contains(-2));
    EXPECT_FALSE(record.pairs.Contains(112));
    EXPECT_EQ(record.pairs.Count(), 11);  // 101..104 and 116..118 (103 with -1), 105..108
}

// A retained face keeps its input element on the output ids; a face without one is meshed.
TEST(RmshRegionSurface, RetainedInputFaceKeepsItsElement)
{
    CubeRegion cube(false, 0, -1);
    RmshRegion3D::SetStepFailure([](int step) { return step == RmshRegion3D::EDGE_NODES; });
    // Only mesh face 1 stays; it comes from input element face 40 (input nodes 31 32 33 34).
    for (int f = 2; f <= 6; ++f) cube.model.topoFaces.Remove(f);
    const int ids[3] = {1, 2, 3};
    const Vec3D pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    cube.model.AddTriangle(11, 16, 0, -1, ids, pts, false);
    cube.model.topoFaces.Lookup(1)->faces = List<int>{11};
    cube.model.faceElementFaces.Insert(11, 40);
    cube.model.elementFaceNodes.Insert(40, List<int>{31, 32, 33, 34});
    for (int k = 0; k < 4; ++k) {
        cube.counters.templateNodes.Insert(31 + k, 51 + k);
        cube.nodeTable.Insert(31 + k, Msh3D::NewPoint{Vec3D(k, 0, 0), 1, 0});
    }
    cube.counters.nodeFlags.Insert(52, 1);
    cube.region->MeshSurfaces(true);
    RmshRegion3D::SetStepFailure({});
    const List<RmshRegion3D::Element>& elements = *cube.region->faceElements.Lookup(1);
    ASSERT_EQ(elements.Count(), 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(elements[0].nodes[k], 51 + k);
    EXPECT_EQ(*cube.region->faceFlags.Lookup(1), 16);
    EXPECT_EQ(*cube.counters.nodeFlags.Lookup(51), 16);
    EXPECT_EQ(*cube.counters.nodeFlags.Lookup(52), 17);
    EXPECT_EQ(*cube.region->meshNodes.Lookup(53), Vec3D(2, 0, 0));

    // One input node without an output id: the face is meshed instead, and it has no loops here.
    cube.counters.templateNodes.Remove(34);
    cube.model.topoFaces.Lookup(1)->loops.Append(List<int>{99});  // an edge without nodes
    RmshRegion3D::SetStepFailure([](int step) { return step == RmshRegion3D::EDGE_NODES; });
    EXPECT_THROW(cube.region->MeshSurfaces(true), RmshRegion3D::SurfMeshError);
    RmshRegion3D::SetStepFailure({});
}

// The kept element turns about its mesh face as the surface mesher's elements do: in the element
// face's own order when the first face runs the same way round it and is listed positive, turned
// over when one of the two differs.
TEST(RmshRegionSurface, RetainedInputFaceTurnsWithItsMeshFace)
{
    struct Case {
        const char* name;
        std::vector<int> elementFace;  // input node ids
        int faceVertices[3];           // the first face's, input node ids
        bool listedPositive;
        std::vector<int> expected;     // output ids
    } cases[] = {
        {"quadrilateral, first half, positive", {31, 32, 33, 34}, {31, 32, 33}, true, {51, 52, 53, 54}},
        {"quadrilateral, second half, positive", {31, 32, 33, 34}, {31, 33, 34}, true, {51, 52, 53, 54}},
        {"quadrilateral, listed negative", {31, 32, 33, 34}, {31, 32, 33}, false, {51, 54, 53, 52}},
        {"quadrilateral, face the other way", {31, 32, 33, 34}, {33, 32, 31}, true, {51, 54, 53, 52}},
        {"quadrilateral, both other", {31, 32, 33, 34}, {34, 33, 32}, false, {51, 52, 53, 54}},
        {"triangle, face the other way", {31, 32, 33}, {32, 31, 33}, true, {51, 53, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CubeRegion cube(false, 0, -1);
        for (int f = 2; f <= 6; ++f) cube.model.topoFaces.Remove(f);
        const Vec3D pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        cube.model.AddTriangle(11, 1, 0, -1, c.faceVertices, pts, false);
        cube.model.topoFaces.Lookup(1)->faces = List<int>{c.listedPositive ? 11 : -11};
        cube.model.faceElementFaces.Insert(11, 40);
        List<int> elementFace;
        for (const int node : c.elementFace) elementFace.Append(node);
        cube.model.elementFaceNodes.Insert(40, elementFace);
        for (int k = 0; k < 4; ++k) {
            cube.counters.templateNodes.Insert(31 + k, 51 + k);
            cube.nodeTable.Insert(31 + k, Msh3D::NewPoint{Vec3D(k, 0, 0), 1, 0});
        }
        RmshRegion3D::SetStepFailure([](int step) { return step == RmshRegion3D::EDGE_NODES; });
        cube.region->MeshSurfaces(true);
        RmshRegion3D::SetStepFailure({});
        const List<RmshRegion3D::Element>& elements = *cube.region->faceElements.Lookup(1);
        ASSERT_EQ(elements.Count(), 1);
        const int n = c.expected.size() == 3 ? 3 : 4;
        EXPECT_EQ(std::vector<int>(elements[0].nodes, elements[0].nodes + n), c.expected);
        if (n == 3) {
            EXPECT_EQ(elements[0].nodes[3], -1);
        }
    }
}

}  // namespace
