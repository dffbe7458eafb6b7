// Concentrated loads onto a new mesh of the same part: the unit cube of 2 x 2 x 2 twenty-node
// bricks mapped onto its 3 x 3 x 3 twin with other node ids (no new node at the old mid-side
// nodes, none at the old cube's centre). Each case puts one load on the old cube; the new
// model's loads have the old ones' resultant force and moment about the origin, both summed by
// the test from the models' nodes and values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "coupling/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "testsupport/nodal_load_resultant.hpp"
#include "testsupport/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::MapBc;
using KTools::Vec3D;
using BC = FemModel::BoundCond;

using Resultant = KelTest::NodalLoadResultant;

Resultant ResultantOf(const FemModel& model)
{
    Resultant r = KelTest::NodalLoadResultantOf(model);
    EXPECT_EQ(r.missing, "") << "a load on a node the model lacks";
    return r;
}

BC* AddLoad(FemModel& model, const char* name, int type, int kind, int target, unsigned components)
{
    BC* bc = model.AddBoundCond(type, kind, target, components);
    model.boundCondNames.Remove(bc->name);
    bc->name = name;
    model.boundCondNames.Insert(bc->name, bc->id);
    model.loadSteps[0].conditionIds.Append(bc->id);
    model.loadSteps[0].conditionScales.Append(1.0);
    return bc;
}

// A set of the nodes where `where` holds, with one value table from `value`, and a force of the
// table on it.
BC* TableLoad(FemModel& model, const char* name, int type, unsigned components,
              const std::function<bool(const Vec3D&)>& where, const std::function<double(const Vec3D&)>& value)
{
    FemModel::IdSet* set = model.GetOrAddNodeSet(name);
    set->valueTables.AppendDefault();
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        if (!where(it.Value().position)) continue;
        set->AddId(it.Key());
        set->valueTables[0].Insert(it.Key(), value(it.Value().position));
    }
    BC* bc = AddLoad(model, name, type, BC::kTargetNodeSet, set->id, components);
    bc->hasTable = 1;
    bc->tableIndex = 0;
    return bc;
}

bool Near(double a, double b) { return std::abs(a - b) < 1e-9; }

std::function<bool(const Vec3D&)> At(double x, double y, double z)
{
    return [=](const Vec3D& p) { return Near(p.x, x) && Near(p.y, y) && Near(p.z, z); };
}

struct Case {
    const char* name;
    std::function<void(FemModel&, KelTest::BlockMesher&)> load;
};

// Node positions of the model after the bend z -> z + bend x^2 (none for 0): both cubes bent
// alike make their top faces one curved surface that the two meshes approximate differently.
void Bend(FemModel& model, double bend)
{
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        Vec3D& p = it.Value().position;
        p.z += bend * p.x * p.x;
    }
}

void CheckCases(double bend)
{
    const auto one = [](const Vec3D&) { return 1.0; };
    const std::vector<Case> cases = {
        {"force on a mid-side node of a face",
         [&](FemModel& m, KelTest::BlockMesher&) {
             TableLoad(m, "MID", BC::kForceTable, BC::kZ, At(0.5, 0.25, 1), [](const Vec3D&) { return -3.0; });
         }},
        {"force on a mid-side node of an edge",
         [&](FemModel& m, KelTest::BlockMesher&) {
             TableLoad(m, "EDGEMID", BC::kForceTable, BC::kY, At(1, 1, 0.25), one);
         }},
        {"force at the cube's centre, inside the body",
         [&](FemModel& m, KelTest::BlockMesher&) {
             TableLoad(m, "INSIDE", BC::kForceTable, BC::kX, At(0.5, 0.5, 0.5), one);
         }},
        {"moment on a mid-side node",
         [&](FemModel& m, KelTest::BlockMesher&) {
             TableLoad(m, "TWIST", BC::kMomentTable, BC::kRZ, At(0.25, 0, 1), one);
         }},
        {"one value on every node along an edge",
         [&](FemModel& m, KelTest::BlockMesher&) {
             FemModel::IdSet* set = m.GetOrAddNodeSet("EDGE");
             for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
                 if (Near(it.Value().position.x, 1) && Near(it.Value().position.y, 1)) set->AddId(it.Key());
             AddLoad(m, "EDGE", BC::kForce, BC::kTargetNodeSet, set->id, BC::kX)->value[0] = 2.0;
         }},
        {"one value on every node of a face",
         [&](FemModel& m, KelTest::BlockMesher&) {
             FemModel::IdSet* set = m.GetOrAddNodeSet("TOP");
             for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
                 if (Near(it.Value().position.z, 1)) set->AddId(it.Key());
             AddLoad(m, "TOP", BC::kForce, BC::kTargetNodeSet, set->id, BC::kZ)->value[0] = -1.0;
         }},
        {"values growing across a face",
         [&](FemModel& m, KelTest::BlockMesher&) {
             TableLoad(m, "RAMP", BC::kForceTable, BC::kZ, [](const Vec3D& p) { return Near(p.z, 1); },
                       [](const Vec3D& p) { return 1.0 + 2.0 * p.x + 0.5 * p.y; });
         }},
        {"a force on one node by its id",
         [&](FemModel& m, KelTest::BlockMesher& mesher) {
             AddLoad(m, "POINT", BC::kForce, BC::kTargetNode, mesher.NodeAt({0.75, 1, 1}), BC::kX)->value[0] = 5.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel oldModel;
        KelTest::BlockMesher oldMesher(oldModel);
        oldMesher.AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick20);
        c.load(oldModel, oldMesher);
        Bend(oldModel, bend);
        FemModel scratch;
        KelTest::BlockMesher(scratch).AddBlock({0, 0, 0}, {1, 1, 1}, 3, 3, 3, FemModel::kBrick20);
        Bend(scratch, bend);
        FemModel newModel;
        for (auto it = scratch.nodes.Begin(); it.Valid(); it.Next())
            newModel.AddNode(it.Key() + 5000, it.Value().position, it.Value().coordSys);
        for (auto it = scratch.elems.Begin(); it.Valid(); it.Next()) {
            List<int> nodes;
            for (const int n : it.Value().nodes) nodes.Append(n + 5000);
            newModel.AddElem(it.Key() + 5000, it.Value().section, it.Value().type, nodes);
        }
        MapBc mapper(&oldModel, &newModel);
        mapper.TransferDefinitions();
        mapper.MapBoundarySets(KTools::Dict<int, int>(), Vec3D());
        mapper.MapNodalTables();

        const Resultant a = ResultantOf(oldModel);
        const Resultant b = ResultantOf(newModel);
        const double largest = std::max(a.force.Length(), a.moment.Length());
        ASSERT_GT(largest, 0.0);
        EXPECT_LT((b.force - a.force).Length(), 1e-9 * largest)
            << "force (" << a.force.x << ", " << a.force.y << ", " << a.force.z << ") -> (" << b.force.x << ", "
            << b.force.y << ", " << b.force.z << ")";
        EXPECT_LT((b.moment - a.moment).Length(), 1e-9 * largest)
            << "moment (" << a.moment.x << ", " << a.moment.y << ", " << a.moment.z << ") -> (" << b.moment.x << ", "
            << b.moment.y << ", " << b.moment.z << ")";
    }
}

TEST(CarryConcentratedLoads, EveryKindKeepsItsResultantForceAndMoment) { CheckCases(0.0); }

// On a curved face a point off the new nodes lies off the plane of the new face's corners.
TEST(CarryConcentratedLoads, OnCurvedFacesTooEveryKindKeepsItsResultant) { CheckCases(0.3); }

// A set that a support and a load act through: the load gets a set of its own, the support
// keeps the nodes the location mapping gave its set.
TEST(CarryConcentratedLoads, ASetSharedWithASupportKeepsItsMembers)
{
    FemModel oldModel;
    KelTest::BlockMesher oldMesher(oldModel);
    oldMesher.AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick20);
    FemModel::IdSet* set = oldModel.GetOrAddNodeSet("CORNER");
    set->AddId(oldMesher.NodeAt({1, 1, 1}));
    set->AddId(oldMesher.NodeAt({0.5, 1, 1}));
    AddLoad(oldModel, "HOLD", BC::kDisp, BC::kTargetNodeSet, set->id, BC::kX);
    AddLoad(oldModel, "PUSH", BC::kForce, BC::kTargetNodeSet, set->id, BC::kZ)->value[0] = -4.0;

    FemModel newModel;
    KelTest::BlockMesher newMesher(newModel);
    newMesher.AddBlock({0, 0, 0}, {1, 1, 1}, 4, 4, 4, FemModel::kBrick20);
    MapBc mapper(&oldModel, &newModel);
    mapper.TransferDefinitions();
    mapper.MapBoundarySets(KTools::Dict<int, int>(), Vec3D());

    const BC& hold = *newModel.boundConds.Lookup(*newModel.boundCondNames.Lookup("HOLD"));
    const BC& push = *newModel.boundConds.Lookup(*newModel.boundCondNames.Lookup("PUSH"));
    EXPECT_NE(hold.targetId, push.targetId);
    List<int> held;
    newModel.FindNodeSetById(hold.targetId)->GetIds(held, true);
    ASSERT_EQ(held.Count(), 2);
    for (const int n : held) EXPECT_TRUE(n == newMesher.NodeAt({1, 1, 1}) || n == newMesher.NodeAt({0.5, 1, 1})) << n;
    const Resultant a = ResultantOf(oldModel);
    const Resultant b = ResultantOf(newModel);
    EXPECT_LT((b.force - a.force).Length(), 1e-12);
    EXPECT_LT((b.moment - a.moment).Length(), 1e-12);
}

}  // namespace
