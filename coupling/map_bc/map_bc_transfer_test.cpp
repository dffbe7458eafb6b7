// Carrying the definitions of an old model into a new one by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::MapBc;
using KTools::String;
using BC = FemModel::BoundCond;

FemModel::BoundCond* AddNamedBc(FemModel& model, const char* name, int type, int kind, int target)
{
    FemModel::BoundCond* bc = model.AddBoundCond(type, kind, target, 1);
    model.boundCondNames.Remove(bc->name);
    bc->name = name;
    model.boundCondNames.Insert(bc->name, bc->id);
    return bc;
}

FemModel::IdSet* NodeSet(FemModel& model, const char* name, List<int> ids)
{
    FemModel::IdSet* set = model.GetOrAddNodeSet(name);
    set->AddIds(ids, true);
    return set;
}

FemModel::IdSet* SurfSet(FemModel& model, const char* name, List<int> faceKeys)
{
    FemModel::IdSet* set = model.NewSurfSet(name);
    set->AddIds(faceKeys, false);
    return set;
}

// An old model holding one of every kind of definition the transfer carries.
struct OldModel {
    OldModel() : mesher(model)
    {
        mesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
        model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
        NodeSet(model, "nodelist_12", {1, 2});
        NodeSet(model, "nodelist_", {3});
        NodeSet(model, "CUTOUT", {4});
        NodeSet(model, "CUT_SURFACE", {5});
        NodeSet(model, "left", {1, 2, 3});
        NodeSet(model, "A", {1});
        NodeSet(model, "B", {2});
        NodeSet(model, "heated", {1, 2, 3, 4});
        model.AddRefNode(100, {5, 5, 5});
        NodeSet(model, "pilot", {100});
        SurfSet(model, "surface_7", {FemModel::FaceKey(1, 0)});
        const int s1 = SurfSet(model, "S1", {FemModel::FaceKey(1, 1)})->id;
        const int s2 = SurfSet(model, "S2", {FemModel::FaceKey(1, 2)})->id;
        const int s3 = SurfSet(model, "S3", {FemModel::FaceKey(2, 2)})->id;
        FemModel::Surface* byFaces = model.NewSurface("by_faces", FemModel::Surface::kElementBased);
        byFaces->AddSetIds({s1, s2, s3});
        FemModel::Surface* byNodes = model.NewSurface("by_nodes", FemModel::Surface::kNodeBased);
        byNodes->AddSetIds({model.FindNodeSet("A")->id, model.FindNodeSet("B")->id});
        FemModel::IdSet* eset = model.NewElemSet("eset");
        eset->AddId(1);

        fixLeft = AddNamedBc(model, "fix_left", 2, BC::kTargetNodeSet, model.FindNodeSet("left")->id)->id;
        cutout = AddNamedBc(model, "on_cutout", 2, BC::kTargetNodeSet, model.FindNodeSet("CUTOUT")->id)->id;
        elem4 = AddNamedBc(model, "e4", 10, BC::kTargetElemSet, eset->id)->id;
        elem7 = AddNamedBc(model, "e7", 11, BC::kTargetElemSet, eset->id)->id;
        node1 = AddNamedBc(model, "n1", 2, BC::kTargetNode, 5)->id;
        node2 = AddNamedBc(model, "n2", 3, BC::kTargetNode, 5)->id;
        keptElem = AddNamedBc(model, "on_elem_1", 10, BC::kTargetElem, 1)->id;
        droppedFace = AddNamedBc(model, "on_face_of_2", 10, BC::kTargetFace, FemModel::FaceKey(2, 3))->id;
        heat = AddNamedBc(model, "heat", BC::kTemp, BC::kTargetNodeSet, model.FindNodeSet("heated")->id)->id;
        onSurface = AddNamedBc(model, "press", 12, BC::kTargetSurface, byFaces->id)->id;

        FemModel::LoadStep& first = model.loadSteps[0];
        first.conditionIds = {fixLeft, node1};
        first.conditionScales = {1.0, 1.0};
        FemModel::LoadStep* second = model.AddLoadStep();
        second->conditionIds = {onSurface, droppedFace, elem7, fixLeft};
        second->conditionScales = {1.0, 2.0, 3.0, 4.0};

        model.SetContactPair("cp", "by_faces", "by_nodes");
        FemModel::Tie* tie = model.NewTie("tie1");
        tie->mainSurfaces.Append("by_faces");
        FemModel::RigidBody* body = model.AddRigidBody(3);
        body->refNode = "pilot";
        body->analyticalSurface = "rigid_surface";
        FemModel::Constraint* mpc = model.AddConstraint(1, FemModel::Constraint::kRbe2);
        FemModel::SetStringValue(mpc->values.Ensure(), "RefNode", "A");
        FemModel::Coupling* coupling = model.AddCoupling(4, "coup", FemModel::Coupling::kKinematic);
        coupling->surface = "by_nodes";
        coupling->refNode = "B";
        FemModel::PreTensionSection* bolt = model.AddPreTensionSection(2);
        bolt->surface = "by_faces";
    }

    FemModel model;
    KelTest::BlockMesher mesher;
    int fixLeft, cutout, elem4, elem7, node1, node2, keptElem, droppedFace, heat, onSurface;
};

// The new mesh: element 1 the same as before, element 2 another one.
struct NewModel {
    NewModel() : mesher(model)
    {
        mesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
        List<int> nodes = model.FindElem(2)->nodes;
        const int first = nodes[0];
        nodes[0] = nodes[1];
        nodes[1] = first;
        model.AddElem(2, 1, FemModel::kBrick8, nodes);
        model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    }
    FemModel model;
    KelTest::BlockMesher mesher;
};

int NewBcId(const FemModel& model, const char* name)
{
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next())
        if (it.Value().name == name) return it.Key();
    return -1;
}

TEST(TransferDefinitions, EveryNameIsCarried)
{
    OldModel old;
    NewModel fresh;
    MapBc mapper(&old.model, &fresh.model);
    KelTest::LogCapture log;
    EXPECT_TRUE(mapper.TransferDefinitions());
    FemModel& m = fresh.model;

    // Node sets: the numbered one keeps its number; all but the unused cut sets exist.
    ASSERT_NE(m.FindNodeSet("nodelist_12"), nullptr);
    EXPECT_EQ(m.FindNodeSet("nodelist_12")->id, 12);
    for (const char* name : {"nodelist_", "left", "A", "B", "heated", "pilot", "CUTOUT"})
        EXPECT_NE(m.FindNodeSet(name), nullptr) << name;
    EXPECT_EQ(m.FindNodeSet("CUT_SURFACE"), nullptr);
    EXPECT_GT(m.FindNodeSet("nodelist_")->id, 12);
    // Ordinary sets come empty, to be refilled by location; the reference-node set keeps its
    // node; the temperature set covering part of the model keeps its content.
    EXPECT_EQ(m.FindNodeSet("left")->Count(), 0);
    EXPECT_EQ(m.FindNodeSet("pilot")->Count(), 1);
    EXPECT_TRUE(mapper.refNodeSetRegistry.Contains("pilot"));
    EXPECT_EQ(m.FindNodeSet("heated")->Count(), 4);

    // Surface sets and surfaces.
    ASSERT_NE(m.FindSurfSet(7), nullptr);
    EXPECT_EQ(m.FindSurfSet(7)->name, "surface_7");
    EXPECT_TRUE(m.surfSetNames.Contains("S1"));
    EXPECT_FALSE(m.surfSetNames.Contains("S2")) << "carried as part of S1";
    const List<String>* aliases = mapper.surfaceAliases.Lookup("S1");
    ASSERT_NE(aliases, nullptr);
    ASSERT_EQ(aliases->Count(), 3);
    EXPECT_EQ((*aliases)[2], "S3");
    EXPECT_EQ(*mapper.carriedSurfSets.Lookup("S2"), "S1");
    const FemModel::Surface* byFaces = m.FindSurface(*m.surfaceNames.Lookup("by_faces"));
    ASSERT_EQ(byFaces->setIds.Count(), 1);
    EXPECT_EQ(byFaces->setIds[0], *m.surfSetNames.Lookup("S1"));
    const FemModel::Surface* byNodes = m.FindSurface(*m.surfaceNames.Lookup("by_nodes"));
    ASSERT_EQ(byNodes->setIds.Count(), 2);
    EXPECT_EQ(byNodes->setIds[0], m.FindNodeSet("A")->id);
    EXPECT_EQ(byNodes->setIds[1], m.FindNodeSet("B")->id);

    // Conditions: every one but the face condition on an element the new mesh changed.
    for (const char* name : {"fix_left", "on_cutout", "e4", "e7", "n1", "n2", "on_elem_1", "heat", "press"})
        EXPECT_GE(NewBcId(m, name), 1) << name;
    EXPECT_EQ(NewBcId(m, "on_face_of_2"), -1);
    EXPECT_EQ(log.Count("on_face_of_2"), 1);
    EXPECT_EQ(m.boundConds.Lookup(NewBcId(m, "fix_left"))->targetId, m.FindNodeSet("left")->id);
    EXPECT_EQ(m.boundConds.Lookup(NewBcId(m, "on_elem_1"))->targetId, 1);
    const MapBc::SetEntry* eset = mapper.elemSetRegistry.Lookup("eset");
    ASSERT_NE(eset, nullptr);
    ASSERT_EQ(eset->bcIds.Count(), 2);
    // In the order of the old condition table.
    EXPECT_TRUE((eset->bcIds[0] == old.elem4 && eset->bcIds[1] == old.elem7) ||
                (eset->bcIds[0] == old.elem7 && eset->bcIds[1] == old.elem4));
    const KTools::Set<int>* single = mapper.singleNodeRegistry.Lookup(5);
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->Contains(old.node1));
    EXPECT_TRUE(single->Contains(old.node2));

    // Load steps list the new ids of the same conditions, in order, with their scales.
    ASSERT_EQ(m.loadSteps.Count(), 2);
    ASSERT_EQ(m.loadSteps[0].conditionIds.Count(), 2);
    EXPECT_EQ(m.loadSteps[0].conditionIds[0], NewBcId(m, "fix_left"));
    EXPECT_EQ(m.loadSteps[0].conditionIds[1], NewBcId(m, "n1"));
    ASSERT_EQ(m.loadSteps[1].conditionIds.Count(), 3);
    EXPECT_EQ(m.loadSteps[1].conditionIds[0], NewBcId(m, "press"));
    EXPECT_EQ(m.loadSteps[1].conditionIds[1], NewBcId(m, "e7"));
    EXPECT_EQ(m.loadSteps[1].conditionIds[2], NewBcId(m, "fix_left"));
    EXPECT_EQ(m.loadSteps[1].conditionScales[1], 3.0);
    EXPECT_EQ(m.loadSteps[1].model, &m);

    // Connections and constraints.
    EXPECT_TRUE(m.contactPairs.Contains("cp"));
    EXPECT_TRUE(m.ties.Contains("tie1"));
    // Each under the id it had, which the written deck numbers it by.
    ASSERT_EQ(m.rigidBodies.Count(), 1);
    ASSERT_NE(m.rigidBodies.Lookup(3), nullptr);
    EXPECT_EQ(m.rigidBodies.Lookup(3)->refNode, "pilot");
    ASSERT_EQ(m.constraints.Count(), 1);
    EXPECT_TRUE(m.constraints.Contains(1));
    ASSERT_EQ(m.couplings.Count(), 1);
    ASSERT_NE(m.couplings.Lookup(4), nullptr);
    EXPECT_EQ(m.couplings.Lookup(4)->name, "coup");
    ASSERT_EQ(m.preTensionSections.Count(), 1);
    EXPECT_TRUE(m.preTensionSections.Contains(2));
    const MapBc::SetEntry* a = mapper.nodeSetRegistry.Lookup("A");
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->bcIds.Count(), 2);   // the surface, the constraint's reference node
}

// A temperature condition on a set that covers every old node covers every new node.
TEST(TransferDefinitions, TemperatureSetsOverTheWholeModelCoverTheNewModel)
{
    OldModel old;
    List<int> all;
    for (auto it = old.model.nodes.Begin(); it.Valid(); it.Next()) all.Append(it.Key());
    FemModel::IdSet* everywhere = NodeSet(old.model, "nodeset_30", all);
    FemModel::BoundCond* bc = AddNamedBc(old.model, "warm", BC::kTempTable, BC::kTargetNodeSet, everywhere->id);
    bc->hasTable = 1;
    FemModel newModel;
    KelTest::BlockMesher mesher(newModel);
    mesher.AddBlock({0, 0, 0}, {2, 1, 1}, 4, 2, 2, FemModel::kTet4);
    MapBc mapper(&old.model, &newModel);
    mapper.TransferDefinitions();
    const FemModel::IdSet* carried = newModel.FindNodeSet("nodeset_30");
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->id, 30);
    EXPECT_EQ(carried->Count(), newModel.nodes.Count());
    EXPECT_EQ(newModel.boundConds.Lookup(NewBcId(newModel, "warm"))->targetId, 30);
    bool listed = false;
    for (const String& name : mapper.valueTableSets) listed = listed || name == "nodeset_30";
    EXPECT_TRUE(listed);
}

// A temperature set as long as the model but with one node twice in place of another does not
// cover the model: it keeps its own members and does not become every new node.
TEST(TransferDefinitions, ATemperatureSetMissingANodeIsNoSetOfEveryNode)
{
    OldModel old;
    List<int> all;
    for (auto it = old.model.nodes.Begin(); it.Valid(); it.Next()) all.Append(it.Key());
    List<int> repeated = all;
    repeated[0] = repeated[1];
    FemModel::IdSet* most = NodeSet(old.model, "nodeset_31", repeated);
    ASSERT_EQ(most->Count(), old.model.nodes.Count());
    FemModel::BoundCond* bc = AddNamedBc(old.model, "warm", BC::kTempTable, BC::kTargetNodeSet, most->id);
    bc->hasTable = 1;
    FemModel newModel;
    KelTest::BlockMesher mesher(newModel);
    mesher.AddBlock({0, 0, 0}, {2, 1, 1}, 4, 2, 2, FemModel::kTet4);
    ASSERT_NE(newModel.nodes.Count(), old.model.nodes.Count());
    MapBc mapper(&old.model, &newModel);
    mapper.TransferDefinitions();
    const FemModel::IdSet* carried = newModel.FindNodeSet("nodeset_31");
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->Count(), most->Count());
    EXPECT_NE(carried->Count(), newModel.nodes.Count());
}

// A set of every old node, however it lists them, is every node of the new mesh, whose ids
// share nothing with the old ones; a set that misses a node (one id twice in place of it) or
// that a condition acts through stays for the matching by place, which starts it empty.
TEST(TransferDefinitions, ASetOfEveryNodeIsEveryNewNode)
{
    FemModel old;
    KelTest::BlockMesher oldMesher(old);
    oldMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 2, 2, FemModel::kBrick8);
    List<int> all;
    int low = 0, high = 0;
    for (auto it = old.nodes.Begin(); it.Valid(); it.Next()) {
        all.Append(it.Key());
        low = all.Count() == 1 ? it.Key() : std::min(low, it.Key());
        high = all.Count() == 1 ? it.Key() : std::max(high, it.Key());
    }
    ASSERT_EQ(high - low + 1, all.Count());   // the ranges below list every node
    List<int> reversed;
    for (int i = all.Count() - 1; i >= 0; --i) reversed.Append(all[i]);
    List<int> repeated = all;
    repeated[0] = repeated[1];

    struct Case {
        const char* name;
        bool everyNode;
    };
    const Case cases[] = {{"BY_ID", true},     {"IN_ORDER", true}, {"BY_RANGE", true}, {"WHOLE", true},
                          {"BUT_ONE", false},  {"REPEATED", false}, {"HELD", false}};
    old.GetOrAddNodeSet("BY_ID")->AddIds(all, false);
    old.GetOrAddNodeSet("IN_ORDER")->AddIds(reversed, true);
    old.GetOrAddNodeSet("BY_RANGE")->AddRange(low, high, 1);
    FemModel::IdSet* whole = old.GetOrAddNodeSet("WHOLE");
    whole->flags |= FemModel::IdSet::kWholeModel;
    List<int> butOne = all;
    butOne.Remove(butOne.Count() - 1);
    old.GetOrAddNodeSet("BUT_ONE")->AddIds(butOne, false);
    old.GetOrAddNodeSet("REPEATED")->AddIds(repeated, true);
    FemModel::IdSet* held = old.GetOrAddNodeSet("HELD");
    held->AddIds(all, false);
    AddNamedBc(old, "hold", BC::kDisp, BC::kTargetNodeSet, held->id);

    FemModel fresh;
    KelTest::BlockMesher freshMesher(fresh);
    freshMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 4, 2, 3, FemModel::kTet4);
    FemModel renumbered;
    for (auto it = fresh.nodes.Begin(); it.Valid(); it.Next())
        renumbered.AddNode(it.Key() + 1000, it.Value().position, it.Value().coordSys);
    for (auto it = fresh.elems.Begin(); it.Valid(); it.Next()) {
        List<int> nodes;
        for (const int n : it.Value().nodes) nodes.Append(n + 1000);
        renumbered.AddElem(it.Key(), it.Value().section, it.Value().type, nodes);
    }
    std::set<int> everyNew;
    for (auto it = renumbered.nodes.Begin(); it.Valid(); it.Next()) everyNew.insert(it.Key());

    MapBc mapper(&old, &renumbered);
    mapper.TransferDefinitions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FemModel::IdSet* carried = renumbered.FindNodeSet(c.name);
        ASSERT_NE(carried, nullptr);
        List<int> ids;
        carried->GetNodeIds(ids, true);
        const std::set<int> members(ids.begin(), ids.end());
        EXPECT_EQ(static_cast<int>(members.size()), ids.Count());
        EXPECT_EQ(mapper.nodeSetRegistry.Contains(c.name), !c.everyNode);
        if (c.everyNode) {
            EXPECT_EQ(members, everyNew);
            // Ids, not the old ranges nor the whole-model mark: the written deck lists them.
            EXPECT_EQ(carried->flags & (FemModel::IdSet::kRanges | FemModel::IdSet::kWholeModel), 0u);
        } else {
            EXPECT_TRUE(members.empty());
        }
    }
}

// Carrying registers a name once; later calls add their condition ids.
TEST(CarryNodeSet, RegistersOnceAndCollectsConditionIds)
{
    OldModel old;
    NewModel fresh;
    MapBc mapper(&old.model, &fresh.model);
    const int id = mapper.CarryNodeSet("left", -1, -1);
    EXPECT_EQ(mapper.CarryNodeSet("left", 9, -1), id);
    const MapBc::SetEntry* entry = mapper.nodeSetRegistry.Lookup("left");
    ASSERT_EQ(entry->bcIds.Count(), 2);
    EXPECT_EQ(entry->bcIds[0], -1);
    EXPECT_EQ(entry->bcIds[1], 9);
    // Reference-node sets add nothing.
    mapper.CarryNodeSet("pilot", -1, -1);
    mapper.CarryNodeSet("pilot", 4, -1);
    EXPECT_EQ(mapper.refNodeSetRegistry.Lookup("pilot")->bcIds.Count(), 0);
    // Element sets are numbered after the ones the new model holds.
    fresh.model.NewElemSet("existing");
    const int next = fresh.model.elemSets.Count();
    EXPECT_EQ(mapper.CarryElemSet("eset", 4), next);
    EXPECT_EQ(mapper.CarryElemSet("eset", 7), next);
}

// A rotation about a grid (NASTRAN's RFORCE) turns about the same place in the new model: the
// remesh numbers the nodes anew (here eight ids up), so the old grid's id names another place
// there; a grid the new model has no node at becomes a reference node of its own, above every
// id; the origin (0) stays 0.
TEST(TransferDefinitions, ARotationsGridNamesTheNewNodeAtItsPlace)
{
    const struct {
        const char* name;
        KTools::Vec3D place;   // the old grid's place; (0, 0, 0) with grid 0 for the origin
        bool origin;
        bool reference;        // the old grid is a reference node, which the new model lacks
    } kCases[] = {
        {"a node the remesh renumbered", {2, 1, 1}, false, false},
        {"a reference node the new model lacks", {5, 5, 5}, false, true},
        {"the origin", {0, 0, 0}, true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FemModel old;
        KelTest::BlockMesher oldMesher(old);
        oldMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
        int grid = 0;
        if (c.reference) {
            grid = 100;
            old.AddRefNode(grid, c.place);
        } else if (!c.origin) {
            grid = oldMesher.NodeAt(c.place);
        }
        FemModel::IdSet* all = old.AddElemSet(0, FemModel::kAllElemsSetName);
        for (auto it = old.elems.Begin(); it.Valid(); it.Next()) all->AddId(it.Key());
        BC* spin = AddNamedBc(old, "spin", BC::kOmega, BC::kTargetElemSet, 0);
        FemModel::SetIntValue(spin->values.Ensure(), "grid_id", grid);
        old.loadSteps[0].conditionIds = {spin->id};
        old.loadSteps[0].conditionScales = {1.0};

        FemModel fresh;
        KelTest::BlockMesher freshMesher(fresh);
        // A cube apart first: every node of the block eight ids up.
        freshMesher.AddBlock({9, 9, 9}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
        freshMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
        MapBc mapper(&old, &fresh);
        {
            KelTest::LogCapture log;
            mapper.TransferDefinitions();
        }
        const int* id = fresh.boundCondNames.Lookup("spin");
        ASSERT_NE(id, nullptr);
        const BC* carried = fresh.boundConds.Lookup(*id);
        const int newGrid = FemModel::GetIntValue(*carried->values, "grid_id");
        if (c.origin) {
            EXPECT_EQ(newGrid, 0);
            continue;
        }
        const FemModel::Node* node = fresh.FindNode(newGrid) != nullptr ? fresh.FindNode(newGrid) : fresh.FindRefNode(newGrid);
        ASSERT_NE(node, nullptr) << newGrid;
        EXPECT_EQ(node->position, c.place);
        if (c.reference) {
            EXPECT_NE(fresh.FindRefNode(newGrid), nullptr);
            for (auto it = fresh.nodes.Begin(); it.Valid(); it.Next()) EXPECT_GT(newGrid, it.Key());
        } else {
            EXPECT_EQ(newGrid, freshMesher.NodeAt(c.place));
            EXPECT_NE(newGrid, grid);
        }
    }
}

}  // namespace
