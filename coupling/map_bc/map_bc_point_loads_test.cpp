// Concentrated loads onto a new mesh of the same part: the unit cube of 2 x 2 x 2 twenty-node
// bricks mapped onto its 3 x 3 x 3 twin with other node ids (no new node at the old mid-side
// nodes, none at the old cube's centre). Each case puts one load on the old cube; the new
// model's loads have the old ones' resultant force and moment about the origin, both summed by
// the test from the models' nodes and values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/nodal_load_resultant.hpp"
#include "testsupport/fem/structured_block.hpp"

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

// ----- Across a crack -----

// The unit cube of 2 x 2 x 2 twenty-node bricks (the old model) against its twin cut through
// along the plane y = 0.5: the halves y <= 0.5 (node ids from 5001) and y >= 0.5 (from 10001),
// each of 3 x 2 x 3 bricks, hold nodes of their own on the plane, the crack faces. New nodes lie
// at x, z in steps of 1/6 (no cell's face centre) and y in steps of 1/8.
constexpr int kLowerSide = 5000, kUpperSide = 10000;

struct SplitCube {
    FemModel oldModel;
    FemModel newModel;
    KTools::Dict<int, int> crackFaceNodes;   // the new nodes on y = 0.5
    /// The old node at p, 0 when there is none.
    int OldNodeAt(const Vec3D& p) const
    {
        for (auto it = oldModel.nodes.Begin(); it.Valid(); it.Next())
            if ((it.Value().position - p).Length() < 1e-9) return it.Key();
        return 0;
    }
};

void MakeSplitCube(SplitCube& cube)
{
    KelTest::BlockMesher(cube.oldModel).AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick20);
    for (const auto& [origin, offset] : {std::pair<Vec3D, int>{{0, 0, 0}, kLowerSide}, {{0, 0.5, 0}, kUpperSide}}) {
        FemModel half;
        KelTest::BlockMesher(half).AddBlock(origin, {1, 0.5, 1}, 3, 2, 3, FemModel::kBrick20);
        for (auto it = half.nodes.Begin(); it.Valid(); it.Next()) {
            cube.newModel.AddNode(it.Key() + offset, it.Value().position, it.Value().coordSys);
            if (Near(it.Value().position.y, 0.5)) cube.crackFaceNodes.Insert(it.Key() + offset, 0);
        }
        for (auto it = half.elems.Begin(); it.Valid(); it.Next()) {
            List<int> nodes;
            for (const int n : it.Value().nodes) nodes.Append(n + offset);
            cube.newModel.AddElem(it.Key() + offset, it.Value().section, it.Value().type, nodes);
        }
    }
}

// The z forces of a model node by node: its force conditions along z on node sets (by their
// value tables or their one value) and on single nodes.
std::map<int, double> ForcesZ(FemModel& model)
{
    std::map<int, double> out;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BC& bc = it.Value();
        if ((bc.type != BC::kForce && bc.type != BC::kForceTable) || bc.components != BC::kZ) continue;
        if (bc.targetKind == BC::kTargetNode) {
            out[bc.targetId] += bc.value[0];
            continue;
        }
        const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
        if (set == nullptr) continue;
        List<int> ids;
        set->GetNodeIds(ids, true);
        for (const int n : ids) {
            double value = bc.value[0];
            if (bc.hasTable != 0) {
                const double* v = set->valueTables[bc.tableIndex].Lookup(n);
                value = v != nullptr ? *v : 0.0;
            }
            out[n] += value;
        }
    }
    return out;
}

// A point load of 4 N along z on the old node at each place: where the cut runs through the
// place, on the two crack faces' nodes there or on faces of both halves, each half takes 2 N at
// the load's place (no moment about it); elsewhere the load stays whole on its half. The log
// names the divided loads.
TEST(CarryConcentratedLoads, ALoadWhereTheCrackSplitsTheBodyIsDividedBetweenTheSides)
{
    struct Place {
        const char* what;
        Vec3D at;
        double lower, upper;   // the force each half takes
    };
    const Place places[] = {
        {"on the mouth, at a node of each lip", {0.5, 0.5, 1}, 2.0, 2.0},
        {"on the mouth, between the lips' nodes", {0.25, 0.5, 1}, 2.0, 2.0},
        {"inside the body on the crack faces, between their nodes", {0.25, 0.5, 0.5}, 2.0, 2.0},
        {"on an edge of the cube off the crack", {0.25, 0, 1}, 4.0, 0.0},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        SplitCube cube;
        MakeSplitCube(cube);
        const int node = cube.OldNodeAt(place.at);
        ASSERT_GT(node, 0);
        AddLoad(cube.oldModel, "PUSH", BC::kForce, BC::kTargetNode, node, BC::kZ)->value[0] = 4.0;
        KelTest::LogCapture log;
        MapBc mapper(&cube.oldModel, &cube.newModel);
        mapper.TransferDefinitions();
        mapper.MapBoundarySets(cube.crackFaceNodes, Vec3D(0, 1, 0));
        mapper.MapNodalTables();
        EXPECT_EQ(mapper.pointRefusals.Count(), 0);

        double lower = 0.0, upper = 0.0;
        Vec3D momentLower, momentUpper;
        for (const auto& [id, f] : ForcesZ(cube.newModel)) {
            const Vec3D& p = cube.newModel.nodes.Lookup(id)->position;
            const Vec3D arm = p - place.at;
            const Vec3D m(arm.y * f, -arm.x * f, 0.0);   // arm x (0, 0, f)
            if (id > kUpperSide) {
                upper += f;
                momentUpper += m;
            } else {
                lower += f;
                momentLower += m;
            }
        }
        EXPECT_NEAR(lower, place.lower, 1e-12);
        EXPECT_NEAR(upper, place.upper, 1e-12);
        EXPECT_LT(momentLower.Length(), 1e-12);
        EXPECT_LT(momentUpper.Length(), 1e-12);
        const bool divided = place.upper > 0.0;
        EXPECT_EQ(log.Count("MapBc load PUSH: node " + std::to_string(node) + " at "), divided ? 1 : 0) << log.Text();
    }
}

// Inside the flaw's box a point load or support must find new nodes at its place: one shared
// among the nodes round it, or held by a node moved off it, is refused, naming the condition,
// its set, the node and the distance to the nearest new node; at a new node's place it passes.
// Outside the box (none set) the same conditions pass as carried, but for a support of a single
// node that no new node took: it would hold an old id, and is refused as well.
TEST(CarryConcentratedLoads, InsideTheFlawBoxAPointConditionOffTheNewNodesIsRefused)
{
    struct Condition {
        const char* what;
        int type;
        Vec3D at;
        bool onSet;              // through a node set "PLACE", else on the node itself
        double nearest;          // the distance to the nearest new node, -1: one at its place
        bool lostWithoutBox = false;
    };
    // From (0.5, 0.25, 0.5) the nearest new nodes lie 1/6 off in x or in z (none lies at x =
    // z = 0.5, a face centre); from (0.25, 0, 0) on an edge of the cube, 1/12 off in x.
    const Condition conditions[] = {
        {"a force inside the body, through a set", BC::kForce, {0.5, 0.25, 0.5}, true, 1.0 / 6.0},
        {"a force on a single node inside the body", BC::kForce, {0.5, 0.25, 0.5}, false, 1.0 / 6.0},
        {"a support of a single node on an edge", BC::kDisp, {0.25, 0, 0}, false, 1.0 / 12.0, true},
        {"a support of a node of a set on an edge", BC::kDisp, {0.25, 0, 0}, true, 1.0 / 12.0},
        {"a support at a new node's place", BC::kDisp, {0.5, 0.25, 0}, true, -1.0},
        {"a force at a new node's place", BC::kForce, {0.5, 0.25, 0}, false, -1.0},
    };
    for (const Condition& c : conditions) {
        for (const bool box : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (box ? ", in the flaw's box" : ", no flaw box"));
            SplitCube cube;
            MakeSplitCube(cube);
            const int node = cube.OldNodeAt(c.at);
            ASSERT_GT(node, 0);
            int target = node;
            if (c.onSet) {
                FemModel::IdSet* set = cube.oldModel.GetOrAddNodeSet("PLACE");
                set->AddId(node);
                target = set->id;
            }
            BC* bc = AddLoad(cube.oldModel, "COND", c.type, c.onSet ? BC::kTargetNodeSet : BC::kTargetNode, target,
                             BC::kZ);
            bc->value[0] = c.type == BC::kForce ? 4.0 : 0.0;
            MapBc mapper(&cube.oldModel, &cube.newModel);
            if (box) mapper.SetFlawBox(Vec3D(-0.1, -0.1, -0.1), Vec3D(1.1, 1.1, 1.1));
            mapper.TransferDefinitions();
            mapper.MapBoundarySets(cube.crackFaceNodes, Vec3D(0, 1, 0));
            mapper.MapNodalTables();
            if (c.nearest < 0.0 || (!box && !c.lostWithoutBox)) {
                EXPECT_EQ(mapper.pointRefusals.Count(), 0);
                continue;
            }
            ASSERT_EQ(mapper.pointRefusals.Count(), 1);
            const MapBc::PointRefusal& r = mapper.pointRefusals[0];
            EXPECT_EQ(r.condition, KTools::String("COND"));
            EXPECT_EQ(r.set, KTools::String(c.onSet ? "PLACE" : ""));
            EXPECT_EQ(r.support, c.type == BC::kDisp);
            EXPECT_EQ(r.node, node);
            EXPECT_NEAR(r.nearest, c.nearest, 1e-12);
            EXPECT_EQ(r.inFlawBox, box);
            const std::string text = r.Describe(false).CStr();
            EXPECT_NE(text.find(", or set load_balance_warn_only=1 in section kel_meshing to go on with it moved"),
                      std::string::npos)
                << text;
            // Told to go on, the line says so instead of offering the setting again.
            const std::string goingOn = r.Describe(true).CStr();
            EXPECT_NE(goingOn.find("; going on with it moved, as load_balance_warn_only=1 in section kel_meshing asks"),
                      std::string::npos)
                << goingOn;
            EXPECT_EQ(goingOn.find("or set"), std::string::npos) << goingOn;
            EXPECT_EQ(text.rfind(c.type == BC::kDisp ? "point support COND" : "point load COND", 0), 0u) << text;
            EXPECT_EQ(text.find(" on set PLACE: ") != std::string::npos, c.onSet) << text;
            EXPECT_NE(text.find("node " + std::to_string(node) + " at (" + KTools::String::Format("%g, %g, %g", c.at.x, c.at.y, c.at.z).CStr() + ")"),
                      std::string::npos)
                << text;
        }
    }
}

}  // namespace
