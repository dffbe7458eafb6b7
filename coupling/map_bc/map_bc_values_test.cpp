// Nodal value tables interpolated through the old element that contains each new node.
#include <cmath>
#include <gtest/gtest.h>

#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::MapBc;
using KTools::Vec3D;

// A field a hex20 mesh holds exactly: complete quadratic in z, linear in x and y.
double Field(const Vec3D& p) { return 1.5 + 2.0 * p.x - 0.75 * p.y + 0.5 * p.z + 3.0 * p.z * p.z; }

void FillAllNodesTable(FemModel& model, double (*field)(const Vec3D&))
{
    FemModel::IdSet* all = model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    all->valueTables.Clear();
    all->valueTables.AppendDefault();
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) all->valueTables[0].Insert(it.Key(), field(it.Value().position));
}

TEST(MapNodalTables, ATemperatureFieldOfTheOldMeshIsReproducedAtEveryNewNode)
{
    FemModel oldModel;
    KelTest::BlockMesher oldMesher(oldModel);
    oldMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 2, 2, FemModel::kBrick20);
    FillAllNodesTable(oldModel, Field);
    // A temperature condition on "all_nodes" in the second load step.
    FemModel::BoundCond* temp = oldModel.AddBoundCond(FemModel::BoundCond::kTempTable,
                                                      FemModel::BoundCond::kTargetNodeSet, 0);
    temp->hasTable = 1;
    temp->tableIndex = 0;
    const KTools::String tempName = temp->name;
    FemModel::LoadStep* step = oldModel.AddLoadStep();
    step->conditionIds.Append(temp->id);
    step->conditionScales.Append(1.0);

    FemModel newModel;
    KelTest::BlockMesher newMesher(newModel);
    newMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 3, 2, 3, FemModel::kTet10);
    newModel.GetOrAddNodeSet(FemModel::kAllNodesSetName);

    {
        MapBc mapper(&oldModel, &newModel);
        mapper.TransferDefinitions();
        ASSERT_EQ(mapper.valueTableSets.Count(), 1);
        EXPECT_EQ(mapper.valueTableSets[0], FemModel::kAllNodesSetName);
        mapper.MapNodalTables();
    }
    ASSERT_EQ(newModel.loadSteps.Count(), 2);
    ASSERT_EQ(newModel.loadSteps[1].conditionIds.Count(), 1);
    const FemModel::BoundCond* carried = newModel.boundConds.Lookup(newModel.loadSteps[1].conditionIds[0]);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->name, tempName);
    EXPECT_EQ(carried->targetId, 0);
    const FemModel::IdSet* all = newModel.FindNodeSetById(0);
    ASSERT_EQ(all->valueTables.Count(), 1);
    EXPECT_EQ(all->valueTables[0].Count(), newModel.nodes.Count());
    for (auto it = newModel.nodes.Begin(); it.Valid(); it.Next()) {
        const double* value = all->valueTables[0].Lookup(it.Key());
        ASSERT_NE(value, nullptr);
        EXPECT_NEAR(*value, Field(it.Value().position), 1e-10) << it.Key();
    }

    // The single-table entry on a fresh mapper gives the same values.
    MapBc fresh(&oldModel, &newModel);
    Dict<int, double> out;
    out.Insert(-5, 1.0);   // emptied first
    fresh.MapNodalValues(out, *newModel.FindNodeSetById(0), oldModel.FindNodeSetById(0)->valueTables[0]);
    EXPECT_EQ(out.Count(), newModel.nodes.Count());
    for (auto it = out.Begin(); it.Valid(); it.Next())
        EXPECT_NEAR(it.Value(), *all->valueTables[0].Lookup(it.Key()), 1e-12);
}

double Linear(const Vec3D& p) { return 2.0 + p.x + 10.0 * p.y - 4.0 * p.z; }

// Outside the old mesh: a node just beyond its surface takes the value at the nearest point of
// the nearest element (clamped natural point); a node far away, where no element box lies
// within reach, takes the value of the nearest old node, with the warning.
TEST(MapNodalValues, NodesOutsideTheOldMesh)
{
    FemModel oldModel;
    KelTest::BlockMesher oldMesher(oldModel);
    oldMesher.AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick8);
    FillAllNodesTable(oldModel, Linear);

    FemModel newModel;
    newModel.AddNode(1, {1.02, 0.3, 0.6}, 0);      // bulging 0.02 out of x = 1
    newModel.AddNode(2, {0.25, 0.5, 0.75}, 0);     // inside
    newModel.AddNode(3, {600.0, 500.0, 400.0}, 0);   // beyond 512 x the search size; nearest (1, 1, 1)
    FemModel::IdSet* set = newModel.GetOrAddNodeSet("probe");
    set->AddIds({1, 2, 3}, true);

    MapBc mapper(&oldModel, &newModel);
    KelTest::LogCapture log;
    Dict<int, double> out;
    mapper.MapNodalValues(out, *set, oldModel.FindNodeSetById(0)->valueTables[0]);
    ASSERT_EQ(out.Count(), 3);
    EXPECT_NEAR(*out.Lookup(1), Linear({1.0, 0.3, 0.6}), 1e-12);
    EXPECT_NEAR(*out.Lookup(2), Linear({0.25, 0.5, 0.75}), 1e-12);
    EXPECT_NEAR(*out.Lookup(3), Linear({1.0, 1.0, 1.0}), 1e-12);
    EXPECT_EQ(log.Count("MapBc::ContainingElem can't find any nearby elements"), 1);
    EXPECT_EQ(log.Count("Boundary condition is missing nodal values"), 0);
}

// A value table of every node (a displacement given node by node) on a block with a pilot off
// the solid, carried to a finer mesh: the nodes of the solid take the field at their places, the
// pilot its own value, not the one of the solid nearest it.
TEST(MapNodalTables, APilotOffTheSolidKeepsItsOwnValue)
{
    constexpr int kOwnPilot = 9000;
    const Vec3D pilotPlace(0.5, 0.5, 3.0);
    auto block = [&](FemModel& model, int n) {
        KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {1, 1, 1}, n, n, n, FemModel::kBrick8);
        model.AddNode(kOwnPilot, pilotPlace, 0);
        model.AddOtherElem(kOwnPilot + 1, 1, KTools::List<int>{kOwnPilot});
        model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    };
    FemModel oldModel, newModel;
    block(oldModel, 1);
    block(newModel, 2);
    FillAllNodesTable(oldModel, Linear);
    *oldModel.FindNodeSetById(0)->valueTables[0].Lookup(kOwnPilot) = 7.0;
    FemModel::BoundCond* disp =
        oldModel.AddBoundCond(FemModel::BoundCond::kDispTable, FemModel::BoundCond::kTargetNodeSet, 0);
    disp->hasTable = 1;
    disp->tableIndex = 0;
    disp->components = FemModel::BoundCond::kX;
    {
        MapBc mapper(&oldModel, &newModel);
        mapper.TransferDefinitions();
        mapper.MapNodalTables();
    }
    const FemModel::IdSet* all = newModel.FindNodeSetById(0);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->valueTables.Count(), 1);
    for (auto it = newModel.nodes.Begin(); it.Valid(); it.Next()) {
        const double* value = all->valueTables[0].Lookup(it.Key());
        ASSERT_NE(value, nullptr) << it.Key();
        EXPECT_NEAR(*value, it.Key() == kOwnPilot ? 7.0 : Linear(it.Value().position), 1e-12) << it.Key();
    }
}

// Old values missing for some element nodes contribute nothing; one warning per set.
TEST(MapNodalTables, MissingOldValuesWarnOncePerSet)
{
    FemModel oldModel;
    KelTest::BlockMesher oldMesher(oldModel);
    oldMesher.AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    FillAllNodesTable(oldModel, Linear);
    oldModel.FindNodeSetById(0)->valueTables[0].Remove(oldMesher.NodeAt({1, 1, 1}));
    FemModel::BoundCond* temp = oldModel.AddBoundCond(FemModel::BoundCond::kTempTable,
                                                      FemModel::BoundCond::kTargetNodeSet, 0);
    temp->hasTable = 1;

    FemModel newModel;
    KelTest::BlockMesher newMesher(newModel);
    newMesher.AddBlock({0, 0, 0}, {1, 1, 1}, 2, 1, 1, FemModel::kBrick8);
    newModel.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    MapBc mapper(&oldModel, &newModel);
    mapper.TransferDefinitions();
    KelTest::LogCapture log;
    mapper.MapNodalTables();
    EXPECT_EQ(log.Count("Boundary condition is missing nodal values"), 1);
    // The corner opposite the missing one keeps its exact value.
    const FemModel::IdSet* all = newModel.FindNodeSetById(0);
    EXPECT_NEAR(*all->valueTables[0].Lookup(newMesher.NodeAt({0, 0, 0})), Linear({0, 0, 0}), 1e-12);
}

}  // namespace

namespace {

// An element as read with an absent mid-side node (id 0) takes no part in the interpolation,
// the spacing or the force conversion; nothing fails.
TEST(MapNodalValues, ElementsWithAbsentNodesAreLeftOut)
{
    FemModel oldModel;
    KelTest::BlockMesher oldMesher(oldModel);
    oldMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick20);
    FemModel::Elem* second = oldModel.FindElem(2);
    const int dropped = second->nodes[19];
    second->nodes[19] = 0;
    FillAllNodesTable(oldModel, Linear);
    oldModel.FindNodeSetById(0)->valueTables[0].Remove(dropped);
    oldModel.nodes.Remove(dropped);

    FemModel newModel;
    newModel.AddNode(1, {0.5, 0.5, 0.5}, 0);
    newModel.AddNode(2, {1.5, 0.5, 0.5}, 0);
    FemModel::IdSet* set = newModel.GetOrAddNodeSet("probe");
    set->AddIds({1, 2}, true);
    MapBc mapper(&oldModel, &newModel);
    KTools::Dict<int, double> out;
    mapper.MapNodalValues(out, *set, oldModel.FindNodeSetById(0)->valueTables[0]);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_NEAR(*out.Lookup(1), Linear({0.5, 0.5, 0.5}), 1e-12);
    EXPECT_TRUE(std::isfinite(*out.Lookup(2)));   // from the first element, clamped

    KTools::Dict<int, double> nodes, faces;
    KTools::Dict<KTools::FemModelTools::EdgeId, double> edges;
    mapper.oldTools.GetBoundarySpacing(nodes, faces, edges);
    EXPECT_FALSE(nodes.Contains(0));
    for (auto it = faces.Begin(); it.Valid(); it.Next()) EXPECT_LT(it.Value(), 1.0);

    FemModel::IdSet* top = oldModel.GetOrAddNodeSet("top");
    top->valueTables.AppendDefault();
    for (auto it = oldModel.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == 1.0) {
            top->AddId(it.Key());
            top->valueTables[0].Insert(it.Key(), 1.0);
        }
    mapper.ForcesToPressures(*top, 1, 0);
    for (auto it = mapper.convertedTables.Lookup({1, 0})->Begin(); it.Valid(); it.Next())
        EXPECT_TRUE(std::isfinite(it.Value()));
}

}  // namespace

namespace {

// The field of PartialFieldBlock at a place: 100 + 3 z on the cells x <= 1, whose nodes the deck
// names; in the cell 1 <= x <= 2 the serendipity brick's quadratic in xi = (x - 1.5) / 0.5 through
// that value at x = 1 and the default 0 at x = 1.5 and 2; 0 beyond.
double PartialTruth(const Vec3D& p)
{
    if (p.x <= 1.0) return 100.0 + 3.0 * p.z;
    if (p.x >= 2.0) return 0.0;
    const double xi = (p.x - 1.5) / 0.5;
    return (100.0 + 3.0 * p.z) * xi * (xi - 1.0) / 2.0;
}

constexpr int kPilot = 9000;
const Vec3D kPilotPlace(1.0, 0.5, 3.0);   // 2 above the top face, over the edge of the named part

// The box [0, 4] x [0, 1] x [0, 1] in `nx` x `n` x `n` twenty-node bricks, and a pilot off the
// solid: a node holding an element of its own, or a reference node (`reference`); with `field`,
// load step 1 names the nodes x <= 1 alone, 100 + 3 z, and the pilot `pilotValue` where that is
// not negative (as a NASTRAN TEMP with no TEMPD, an ABAQUS *TEMPERATURE with no initial
// condition).
void PartialFieldBlock(FemModel& model, int nx, int n, bool reference, bool field, double pilotValue)
{
    KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {4, 1, 1}, nx, n, n, FemModel::kBrick20);
    if (reference) {
        model.AddRefNode(kPilot, kPilotPlace);
    } else {
        model.AddNode(kPilot, kPilotPlace, 0);
        model.AddOtherElem(kPilot + 1, 1, KTools::List<int>{kPilot});
    }
    FemModel::IdSet* all = model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    if (!field) return;
    Dict<int, double> table;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Key() != kPilot && it.Value().position.x <= 1.0 + 1e-12)
            table.Insert(it.Key(), PartialTruth(it.Value().position));
    if (pilotValue >= 0.0) table.Insert(kPilot, pilotValue);
    all->valueTables.Append(table);
    FemModel::BoundCond* bc =
        model.AddBoundCond(FemModel::BoundCond::kTempTable, FemModel::BoundCond::kTargetNodeSet, all->id);
    bc->hasTable = 1;
    bc->tableIndex = 0;
    FemModel::LoadStep* step = model.AddLoadStep();
    step->conditionIds.Append(bc->id);
    step->conditionScales.Append(1.0);
}

// A field on part of the nodes with no default, carried to the same mesh (every node kept at
// its place, as the insertion keeps the nodes away from its flaw) and to a finer one: every node
// of the new solid takes the field at its place, 0 where the deck named none, and the pilot (a
// mass's node or a reference node) keeps the value the deck gave it, 0 when none (not the 103 of
// the solid beneath it); the check of the cracked model's temperatures against the uncracked
// ones finds nothing.
TEST(MapTemperatureFields, APartialFieldWithoutADefaultReachesEveryNodeAndAPilotKeepsItsOwn)
{
    struct Case {
        const char* name;
        int nx, n;              // the new mesh
        bool reference;         // the pilot is a reference node
        double pilotValue;      // the deck's value of the pilot; negative: none
        double pilotExpected;
    };
    const Case cases[] = {
        {"the same mesh, the pilot named", 4, 1, false, 55.0, 55.0},
        {"the same mesh, the pilot at the default", 4, 1, false, -1.0, 0.0},
        {"a finer mesh, the pilot named", 8, 2, false, 55.0, 55.0},
        {"a finer mesh, the pilot at the default", 8, 2, false, -1.0, 0.0},
        {"a finer mesh, a reference node named", 8, 2, true, 55.0, 55.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel oldModel, newModel;
        PartialFieldBlock(oldModel, 4, 1, c.reference, true, c.pilotValue);
        PartialFieldBlock(newModel, c.nx, c.n, c.reference, false, -1.0);
        {
            MapBc mapper(&oldModel, &newModel);
            mapper.TransferDefinitions();
            mapper.MapNodalTables();
            mapper.MapTemperatureFields();
        }
        ASSERT_EQ(newModel.loadSteps.Count(), 2);
        ASSERT_EQ(newModel.loadSteps[1].conditionIds.Count(), 1);
        const FemModel::BoundCond* field = newModel.boundConds.Lookup(newModel.loadSteps[1].conditionIds[0]);
        ASSERT_NE(field, nullptr);
        const FemModel::IdSet* set = newModel.FindNodeSetById(field->targetId);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(field->hasTable, 1);
        ASSERT_LT(field->tableIndex, set->valueTables.Count());
        const Dict<int, double>& table = set->valueTables[field->tableIndex];
        int wrong = 0;
        auto expect = [&](int id, double expected) {
            const double* value = table.Lookup(id);
            if (value == nullptr) {
                if (++wrong <= 3) ADD_FAILURE() << "node " << id << ": none";
            } else if (std::abs(*value - expected) > 1e-9) {
                if (++wrong <= 3) ADD_FAILURE() << "node " << id << ": " << *value << " instead of " << expected;
            }
        };
        for (auto it = newModel.nodes.Begin(); it.Valid(); it.Next())
            if (it.Key() != kPilot) expect(it.Key(), PartialTruth(it.Value().position));
        expect(kPilot, c.pilotExpected);
        EXPECT_EQ(wrong, 0);
        const KTools::List<KTools::LoadBalance::Finding> findings =
            KTools::LoadBalance::CompareTemperatures(oldModel, newModel);
        EXPECT_EQ(findings.Count(), 0) << findings[0].Message().CStr();
    }
}

}  // namespace
