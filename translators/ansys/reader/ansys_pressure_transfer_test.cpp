#include "translators/ansys/reader/ansys_pressure_transfer.hpp"

#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::List;
using KTools::String;

constexpr int kNx = 2;
constexpr int kNy = 3;
constexpr double kDx = 1.5;
constexpr double kDy = 0.5;
constexpr double kDz = 2.0;

int NodeId(int i, int j, int k) { return 1 + i + (kNx + 1) * (j + (kNy + 1) * k); }

// A box of kNx x kNy x 1 eight-node bricks, element ids 1.., with their ANSYS node lists
// (ANSYS type 185, corners I J K L on z = 0, M N O P on z = kDz).
struct BoxDeck : Deck {
    BoxDeck() : Deck("/COM\n")
    {
        for (int k = 0; k <= 1; ++k)
            for (int j = 0; j <= kNy; ++j)
                for (int i = 0; i <= kNx; ++i) model.AddNode(NodeId(i, j, k), KTools::Vec3D(i * kDx, j * kDy, k * kDz), 0);
        int id = 0;
        for (int j = 0; j < kNy; ++j)
            for (int i = 0; i < kNx; ++i) {
                List<int> nodes;
                for (int k = 0; k <= 1; ++k) {
                    nodes.Append(NodeId(i, j, k));
                    nodes.Append(NodeId(i + 1, j, k));
                    nodes.Append(NodeId(i + 1, j + 1, k));
                    nodes.Append(NodeId(i, j + 1, k));
                }
                // The model's brick order: ANSYS positions L I P M K J O N.
                const int order[8] = {3, 0, 7, 4, 2, 1, 6, 5};
                List<int> modelNodes;
                for (int p : order) modelNodes.Append(nodes[p]);
                model.AddElem(++id, 1, FemModel::kBrick8, modelNodes);
                model.nativeNodeLists.Insert(id, nodes);
                model.nativeElemTypes.Insert(id, 185);
            }
    }
    // One record on ANSYS face 1 (the z = 0 side) of every element.
    PressureRun BottomRun(double value)
    {
        PressureRun run;
        for (int id = 1; id <= kNx * kNy; ++id) {
            FemModel::NativePress record;
            record.element = id;
            record.face = 1;
            record.uniform = true;
            record.loadValues = List<double>{value, value, value, value};
            run.Append(record);
        }
        return run;
    }
    const FemModel::LoadStep& Step() { return *model.GetLoadStep(reader->currentLoadStep); }
};

PressureRun First(const PressureRun& run, int count)
{
    PressureRun first;
    for (int i = 0; i < count; ++i) first.Append(run[i]);
    return first;
}

// Area of the planar quadrilateral face given by its face key: half the cross product of the diagonals.
double FaceArea(const FemModel& model, int key, double& zMax)
{
    const FemModel::Elem& elem = *model.FindElem(key / 10);
    const int* row = FemModel::GetFaceNodesOfType(elem.type, key % 10);
    KTools::Vec3D p[4];
    zMax = 0.0;
    for (int i = 0; i < 4; ++i) {
        p[i] = model.FindNode(elem.nodes[row[i]])->position;
        zMax = std::fmax(zMax, std::fabs(p[i].z));
    }
    const KTools::Vec3D d1 = p[2] - p[0];
    const KTools::Vec3D d2 = p[3] - p[1];
    const double cx = d1.y * d2.z - d1.z * d2.y;
    const double cy = d1.z * d2.x - d1.x * d2.z;
    const double cz = d1.x * d2.y - d1.y * d2.x;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

TEST(AnsysPressureTransfer, AnsysFacesMapToModelFaces)
{
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kTet10, 5), 2);
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kTet4, 4), 2);
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kTet4, 6), -1);
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kBrick20, 1), 2);
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kWedge6, 4), -1);
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kQuad8, 4), 3);
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kPyramid13, 5), 4);
    // The five-node class lists the side L I M (positions 0 3 4 of the model's list) third.
    EXPECT_EQ(ClassFaceOfAnsysFace(FemModel::kPyramid5, 5), 2);
}

TEST(AnsysPressureTransfer, UniformPressureLoadsTheWholeBoxFace)
{
    BoxDeck deck;
    const double p = 3.25;
    TransferPressureRun(*deck.reader, deck.BottomRun(p));
    ASSERT_EQ(deck.Step().conditionIds.Count(), 1);
    const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(0);
    EXPECT_EQ(bc.type, 11);
    EXPECT_EQ(bc.targetKind, FemModel::BoundCond::kTargetSurfSet);
    EXPECT_EQ(bc.value[0], p);
    EXPECT_EQ(deck.Step().conditionScales[0], 1.0);
    const FemModel::IdSet& set = *deck.model.FindSurfSet(bc.targetId);
    EXPECT_EQ(deck.model.surfSetNames.Lookup(String(("press_" + std::to_string(bc.targetId)).c_str()))[0], bc.targetId);
    ASSERT_EQ(set.Count(), kNx * kNy);
    double load = 0.0;
    for (int id = 1; id <= kNx * kNy; ++id) {
        ASSERT_TRUE(set.Contains(id * 10 + 2));
        double zMax = 1.0;
        load += bc.value[0] * FaceArea(deck.model, id * 10 + 2, zMax);
        EXPECT_EQ(zMax, 0.0);   // the loaded face lies on the box side z = 0
    }
    EXPECT_NEAR(load, p * (kNx * kDx) * (kNy * kDy), 1e-12);
}

TEST(AnsysPressureTransfer, ZeroPressureDeletesInsteadOfLoading)
{
    BoxDeck deck;
    TransferPressureRun(*deck.reader, deck.BottomRun(0.0));
    EXPECT_EQ(deck.Step().conditionIds.Count(), 0);
    String text;
    FemModel::GetStringValue(*deck.Step().values, text, "delete_sfe");
    EXPECT_EQ(text, String("all,all,all"));
    const FemModel::BoundCond& bc = *deck.model.boundConds.Lookup(deck.model.highestIds.boundCond);
    EXPECT_EQ(bc.type, 11);
    EXPECT_EQ(deck.model.FindSurfSet(bc.targetId)->Count(), kNx * kNy);
}

TEST(AnsysPressureTransfer, OneTableRecordGivesTableCondition)
{
    BoxDeck deck;
    PressureRun run = deck.BottomRun(0.0);
    run = First(run, 1);
    run[0].flag = true;
    run[0].label = "%PTAB%";
    TransferPressureRun(*deck.reader, run);
    ASSERT_EQ(deck.Step().conditionIds.Count(), 1);
    const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(0);
    EXPECT_EQ(bc.type, 12);
    EXPECT_EQ(bc.tableName, String("%PTAB%"));
    EXPECT_TRUE(deck.model.FindSurfSet(bc.targetId)->Contains(12));
}

TEST(AnsysPressureTransfer, LocalModelTableWithoutDefinitionWarns)
{
    BoxDeck deck;
    deck.reader->mode = kAnsysReadLocal;
    PressureRun run = deck.BottomRun(0.0);
    for (FemModel::NativePress& record : run) {
        record.flag = true;
        record.label = "%PTAB%";
    }
    LogCapture log;
    TransferPressureRun(*deck.reader, run);
    EXPECT_EQ(log.Warnings("SFE refers to table name in GLOBAL;"), 1);
    EXPECT_EQ(log.Warnings("SFE might not be mapped if the surface is not retained"), 1);
}

// p = a + b x + c y at the corners of every bottom face: each node gets p at its position.
TEST(AnsysPressureTransfer, VaryingPressureGivesNodeValues)
{
    BoxDeck deck;
    auto pressure = [](const KTools::Vec3D& at) { return 2.0 + 0.75 * at.x - 1.25 * at.y; };
    PressureRun run = deck.BottomRun(0.0);
    for (FemModel::NativePress& record : run) {
        List<int> corners;
        ASSERT_TRUE(NativeFaceCorners(*deck.reader, record.element, 1, corners));
        ASSERT_EQ(corners.Count(), 4);
        record.uniform = false;
        record.loadValues.Clear();
        for (int node : corners) record.loadValues.Append(pressure(deck.model.FindNode(node)->position));
    }
    TransferPressureRun(*deck.reader, run);
    ASSERT_EQ(deck.Step().conditionIds.Count(), 1);
    const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(0);
    EXPECT_EQ(bc.type, 10);
    EXPECT_EQ(bc.targetKind, FemModel::BoundCond::kTargetNodeSet);
    EXPECT_EQ(bc.hasTable, 1);
    const FemModel::IdSet& set = *deck.model.FindNodeSetById(bc.targetId);
    ASSERT_EQ(bc.tableIndex, set.valueTables.Count() - 1);
    const auto& values = set.valueTables[bc.tableIndex];
    EXPECT_EQ(set.Count(), (kNx + 1) * (kNy + 1));
    for (int j = 0; j <= kNy; ++j)
        for (int i = 0; i <= kNx; ++i) {
            const int node = NodeId(i, j, 0);
            ASSERT_TRUE(set.Contains(node));
            EXPECT_NEAR(*values.Lookup(node), pressure(deck.model.FindNode(node)->position), 1e-12);
        }
}

// A varying record on an element whose deck node list is unknown finds no face: the other
// record is transferred and the one dropped is told, not lost without a word.
TEST(AnsysPressureTransfer, VaryingRecordWithoutItsFaceIsToldDropped)
{
    BoxDeck deck;
    deck.model.nativeNodeLists.Remove(2);
    PressureRun run = First(deck.BottomRun(0.0), 2);
    run[0].loadValues = List<double>{1.0, 2.0, 3.0, 4.0};
    run[1].loadValues = List<double>{5.0, 6.0, 7.0, 8.0};
    LogCapture log;
    TransferPressureRun(*deck.reader, run);
    const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(0);
    ASSERT_EQ(bc.type, 10);
    EXPECT_EQ(deck.model.FindNodeSetById(bc.targetId)->Count(), 4);
    ASSERT_EQ(bc.realLists.Count(), 1);
    EXPECT_EQ(FemModel::FaceKeyElemId(bc.realLists.Begin().Key()), 1);
    EXPECT_EQ(log.Count("1 SFE pressures on faces not found in the model dropped"), 1);
}

// Each nodal transfer makes a node set of its own, named "press_" and the id it receives.
TEST(AnsysPressureTransfer, NodeSetIsNamedByItsId)
{
    struct Case {
        int existingSets;  // node sets made before the transfer: -1 none, 0 "all_nodes" only, n up to id n
        int expectedId;
    };
    const Case cases[] = {{-1, 1}, {0, 1}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existingSets);
        BoxDeck deck;
        if (c.existingSets >= 0) deck.model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
        for (int id = 1; id <= c.existingSets; ++id) deck.model.AddNodeSet(id, String(("other_" + std::to_string(id)).c_str()));
        PressureRun run = First(deck.BottomRun(0.0), 2);
        run[0].loadValues = List<double>{1.0, 2.0, 3.0, 4.0};
        run[1].loadValues = List<double>{5.0, 6.0, 7.0, 8.0};
        for (int pass = 0; pass < 2; ++pass) {  // a second transfer makes the next set
            TransferPressureRun(*deck.reader, run);
            const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(pass);
            ASSERT_EQ(bc.type, 10);
            EXPECT_EQ(bc.targetId, c.expectedId + pass);
            const FemModel::IdSet* set = deck.model.FindNodeSetById(bc.targetId);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->name, String(("press_" + std::to_string(c.expectedId + pass)).c_str()));
        }
    }
}

// SFE,e,f,PRES,,p gives one value: the pressure of the whole face. Faces of different values in
// one run are separate groups: each value its own set, nothing averaged at the edge they share.
TEST(AnsysPressureTransfer, FacesOfDifferentSingleValuesStaySeparateSets)
{
    BoxDeck deck;
    PressureRun run = First(deck.BottomRun(0.0), 3);  // elements 1 and 2 share the edge at i = 1
    run[0].loadValues = List<double>{3.0};
    run[1].loadValues = List<double>{5.0};
    run[2].loadValues = List<double>{3.0};
    TransferPressureRun(*deck.reader, run);
    ASSERT_EQ(deck.Step().conditionIds.Count(), 2);
    struct Expected {
        double value;
        std::set<int> faces;   // element id * 10 + face index, as the surface sets key them
    };
    const Expected expected[] = {{3.0, {12, 32}}, {5.0, {22}}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(k);
        EXPECT_EQ(bc.type, 11);
        EXPECT_EQ(bc.targetKind, FemModel::BoundCond::kTargetSurfSet);
        EXPECT_EQ(bc.value[0], expected[k].value);
        const FemModel::IdSet& set = *deck.model.FindSurfSet(bc.targetId);
        List<int> ids;
        set.GetIds(ids, true);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), expected[k].faces);
    }
}

TEST(AnsysPressureTransfer, MixedRunSplitsTableAndNumbers)
{
    BoxDeck deck;
    PressureRun run = deck.BottomRun(1.0);
    run = First(run, 3);
    run[0].flag = true;
    run[0].label = "%PTAB%";
    run[2].loadValues = List<double>{4.0, 4.0, 4.0, 4.0};
    TransferPressureRun(*deck.reader, run);
    ASSERT_EQ(deck.Step().conditionIds.Count(), 2);
    EXPECT_EQ(deck.Step().GetBoundCond(0)->type, 12);
    EXPECT_EQ(deck.Step().GetBoundCond(1)->type, 10);
}

// Planar elements stand in the model's solid table too: their ANSYS faces are their sides.
TEST(AnsysPressureTransfer, PlanarElementFacesAreTheirSides)
{
    Deck deck("/COM\n");
    FemModel& model = deck.model;
    model.AddNode(1, KTools::Vec3D(0.0, 0.0, 0.0), 0);
    model.AddNode(2, KTools::Vec3D(1.0, 0.0, 0.0), 0);
    model.AddNode(3, KTools::Vec3D(1.0, 1.0, 0.0), 0);
    model.AddNode(4, KTools::Vec3D(0.0, 1.0, 0.0), 0);
    model.AddNode(5, KTools::Vec3D(2.0, 0.0, 0.0), 0);
    model.AddElem(7, 1, FemModel::kQuad4, List<int>{1, 2, 3, 4});
    model.AddElem(8, 1, FemModel::kTriangle3, List<int>{2, 5, 3});
    struct Case {
        int elem;
        int ansysFace;
        int key;  // element id x 10 + side index (ANSYS face n is side n - 1)
    };
    const Case cases[] = {{7, 3, 72}, {7, 1, 70}, {8, 2, 81}};
    PressureRun run;
    for (const Case& c : cases) {
        FemModel::NativePress record;
        record.element = c.elem;
        record.face = c.ansysFace;
        record.uniform = true;
        record.loadValues = List<double>{2.0, 2.0, 2.0, 2.0};
        run.Append(record);
    }
    TransferPressureRun(*deck.reader, run);
    const FemModel::BoundCond& bc = *model.GetLoadStep(deck.reader->currentLoadStep)->GetBoundCond(0);
    EXPECT_EQ(bc.type, 11);
    const FemModel::IdSet& set = *model.FindSurfSet(bc.targetId);
    EXPECT_EQ(set.Count(), 3);
    for (const Case& c : cases) EXPECT_TRUE(set.Contains(c.key)) << c.key;
}

TEST(AnsysPressureTransfer, SurfaceElementMatchesExteriorFaceOnly)
{
    BoxDeck deck;
    // Over the exterior bottom face of element 1, and over the interior face between 1 and 2.
    deck.model.AddOtherElem(101, 2, List<int>{NodeId(0, 0, 0), NodeId(0, 1, 0), NodeId(1, 1, 0), NodeId(1, 0, 0)});
    deck.model.AddOtherElem(102, 2, List<int>{NodeId(1, 0, 0), NodeId(1, 1, 0), NodeId(1, 1, 1), NodeId(1, 0, 1)});
    PressureRun run = deck.BottomRun(5.0);
    run = First(run, 2);
    run[0].element = 101;
    run[1].element = 102;
    LogCapture log;
    TransferPressureRun(*deck.reader, run);
    const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(0);
    const FemModel::IdSet& set = *deck.model.FindSurfSet(bc.targetId);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_TRUE(set.Contains(12));
    // The pressure over the interior face loads nothing, and says so.
    EXPECT_EQ(log.Count("1 SFE pressures on faces not found in the model dropped"), 1);
}

TEST(AnsysPressureTransfer, CollapsedQuadrilateralMatchesTriangularFace)
{
    Deck deck("/COM\n");
    FemModel& model = deck.model;
    model.AddNode(1, KTools::Vec3D(0.0, 0.0, 0.0), 0);
    model.AddNode(2, KTools::Vec3D(1.0, 0.0, 0.0), 0);
    model.AddNode(3, KTools::Vec3D(0.0, 1.0, 0.0), 0);
    model.AddNode(4, KTools::Vec3D(0.0, 0.0, 1.0), 0);
    model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
    model.AddOtherElem(50, 2, List<int>{2, 3, 4, 4});
    FemModel::NativePress record;
    record.element = 50;
    record.face = 1;
    record.uniform = true;
    record.loadValues = List<double>{2.0, 2.0, 2.0, 2.0};
    TransferPressureRun(*deck.reader, PressureRun{record});
    // The tetrahedron face whose corners are nodes 2, 3 and 4.
    int expected = -1;
    for (int f = 0; f < 4; ++f) {
        const int* row = FemModel::GetFaceNodesOfType(FemModel::kTet4, f);
        int sum = 0;
        for (int i = 0; i < 3; ++i) sum += model.FindElem(1)->nodes[row[i]];
        if (sum == 9) expected = 10 + f;
    }
    const FemModel::BoundCond& bc = *model.GetLoadStep(deck.reader->currentLoadStep)->GetBoundCond(0);
    const FemModel::IdSet& set = *model.FindSurfSet(bc.targetId);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_TRUE(set.Contains(expected));
}

TEST(AnsysPressureTransfer, SurfaceElementValuesWarnOnceAndFillMidsides)
{
    BoxDeck deck;
    // An eight-node surface element over nodes 1 to 4 with midside nodes 5 to 8 (ids only).
    deck.model.AddOtherElem(200, 2, List<int>{1, 2, 5, 4, 21, 22, 23, 24});
    deck.model.AddOtherElem(201, 2, List<int>{1, 2, 5, 4, 21, 22, 23, 24});
    PressureRun run = First(deck.BottomRun(0.0), 2);
    run[0].element = 200;
    run[1].element = 201;
    run[0].uniform = false;
    run[0].loadValues = List<double>{1.0, 3.0, 5.0, 7.0};
    run[1].uniform = false;
    run[1].loadValues = List<double>{3.0, 5.0, 7.0, 9.0};
    LogCapture log;
    TransferPressureRun(*deck.reader, run);
    EXPECT_EQ(log.Warnings("Attempt to transfer surface element pressure to solid element face"), 1);
    const FemModel::BoundCond& bc = *deck.Step().GetBoundCond(0);
    const FemModel::IdSet& set = *deck.model.FindNodeSetById(bc.targetId);
    const auto& values = set.valueTables[bc.tableIndex];
    EXPECT_EQ(set.Count(), 8);
    EXPECT_EQ(*values.Lookup(1), 2.0);    // mean of 1 and 3
    EXPECT_EQ(*values.Lookup(4), 8.0);
    EXPECT_EQ(*values.Lookup(21), 3.0);   // mean over both faces of (1 + 3) / 2 and (3 + 5) / 2
    EXPECT_EQ(*values.Lookup(24), 5.0);   // ends 4 and 1: (7 + 1) / 2 and (9 + 3) / 2
    // Surface elements name no solid face of their own: the condition keeps no faces, and the
    // writer uses the node set's.
    EXPECT_EQ(bc.realLists.Count(), 0);
}

// Two 20-node bricks side by side (x from 0 to 2 and 2 to 4), their z = 0 faces loaded with
// four different corner values each.
TEST(AnsysPressureTransfer, QuadraticNeighbourFacesAverageCornersAndMidsides)
{
    Deck deck("/COM\n");
    FemModel& model = deck.model;
    auto id = [](int ix, int iy, int iz) { return 1 + ix + 5 * (iy + 3 * iz); };
    for (int iz = 0; iz <= 2; ++iz)
        for (int iy = 0; iy <= 2; ++iy)
            for (int ix = 0; ix <= 4; ++ix) model.AddNode(id(ix, iy, iz), KTools::Vec3D(ix, iy, iz), 0);
    // ANSYS positions of the nodes: corners I..P, then midsides Q..X, then Y Z A B.
    const int at[20][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2},
                           {0, 2, 2}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2},
                           {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    // The model's 20-node brick order as 1-based ANSYS positions.
    const int order[20] = {4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13};
    for (int e = 0; e < 2; ++e) {
        List<int> native;
        for (const auto& p : at) native.Append(id(p[0] + 2 * e, p[1], p[2]));
        List<int> nodes;
        for (int position : order) nodes.Append(native[position - 1]);
        model.AddElem(e + 1, 1, FemModel::kBrick20, nodes);
        model.nativeNodeLists.Insert(e + 1, native);
        model.nativeElemTypes.Insert(e + 1, 186);
    }
    // Face 1 lists its corners as J I L K.
    PressureRun run;
    FemModel::NativePress record;
    record.face = 1;
    record.element = 1;
    record.loadValues = List<double>{1.0, 2.0, 3.0, 4.0};
    run.Append(record);
    record.element = 2;
    record.loadValues = List<double>{10.0, 20.0, 30.0, 40.0};
    run.Append(record);
    TransferPressureRun(*deck.reader, run);
    const FemModel::BoundCond& bc = *model.GetLoadStep(deck.reader->currentLoadStep)->GetBoundCond(0);
    ASSERT_EQ(bc.type, 10);
    const FemModel::IdSet& set = *model.FindNodeSetById(bc.targetId);
    const auto& values = set.valueTables[bc.tableIndex];
    EXPECT_EQ(set.Count(), 13);   // six corners and seven midside nodes of z = 0
    EXPECT_EQ(*values.Lookup(id(0, 0, 0)), 2.0);
    EXPECT_EQ(*values.Lookup(id(2, 0, 0)), 10.5);   // (1 + 20) / 2
    EXPECT_EQ(*values.Lookup(id(2, 2, 0)), 17.0);   // (4 + 30) / 2
    EXPECT_EQ(*values.Lookup(id(1, 0, 0)), 1.5);    // (2 + 1) / 2
    EXPECT_EQ(*values.Lookup(id(2, 1, 0)), 13.75);  // ((1 + 4) / 2 + (20 + 30) / 2) / 2
    EXPECT_EQ(*values.Lookup(id(3, 2, 0)), 35.0);   // (40 + 30) / 2
    EXPECT_EQ(values.Lookup(id(0, 0, 1)), nullptr);
}

}  // namespace
