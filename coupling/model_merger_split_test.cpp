// Split of a model into a submodel and its remainder, and the merge of the (uncracked)
// submodel back: the original model must come back, by coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "coupling/crop_model.hpp"
#include "coupling/model_merger.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::ModelMerger;
using KTools::String;
using KTools::Vec3D;

namespace {

using Key = std::tuple<long long, long long, long long>;
Key KeyOf(const Vec3D& p) { return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)}; }

double Field(const Vec3D& p) { return 1.5 + 2.0 * p.x - 3.0 * p.y + 0.25 * p.z; }

std::multiset<Key> NodeKeys(const FemModel& m, const FemModel::IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    std::multiset<Key> keys;
    for (const int id : ids) keys.insert(KeyOf(m.FindNode(id)->position));
    return keys;
}

Vec3D Centroid(const FemModel& m, int elemId)
{
    const FemModel::Elem* e = m.FindElem(elemId);
    Vec3D c(0, 0, 0);
    for (int k = 0; k < 8; ++k) c = c + m.FindNode(e->nodes[k])->position;
    return (1.0 / 8) * c;
}

std::multiset<Key> ElemKeys(const FemModel& m, const FemModel::IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    std::multiset<Key> keys;
    for (const int id : ids) keys.insert(KeyOf(Centroid(m, id)));
    return keys;
}

// A face by the sorted keys of its nodes.
std::multiset<std::vector<Key>> FaceKeys(const FemModel& m, const FemModel::IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    std::multiset<std::vector<Key>> faces;
    for (const int key : ids) {
        const auto nodes = m.GetFaceNodeIds(FemModel::FaceKeyElemId(key), FemModel::FaceKeyFaceIndex(key));
        std::vector<Key> face;
        for (auto it = nodes.Begin(); it.Valid(); it.Next()) face.push_back(KeyOf(m.FindNode(it.Key())->position));
        std::sort(face.begin(), face.end());
        faces.insert(face);
    }
    return faces;
}

std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.push_back(s.CStr());
    return out;
}

void AddToStep(FemModel& m, int step, FemModel::BoundCond* bc, double scale)
{
    m.loadSteps[step].conditionIds.Append(bc->id);
    m.loadSteps[step].conditionScales.Append(scale);
}

}  // namespace

TEST(SubmodelSplitMerge, SplitThenMergeGivesTheOriginalModelBack)
{
    FemModel source;
    KelTest::BlockMesher(source).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 10, 10), 10, 10, 10, FemModel::kBrick20);
    source.AddLoadStep();
    // a node set across the cut carrying the field T = a + b x + c y + d z
    FemModel::IdSet* temps = source.GetOrAddNodeSet("temps");
    KTools::Dict<int, double> table;
    for (auto it = source.nodes.Begin(); it.Valid(); it.Next()) {
        if (it.Value().position.x > 5.0) continue;
        temps->AddId(it.Key());
        table.Insert(it.Key(), Field(it.Value().position));
    }
    temps->valueTables.Append(table);
    FemModel::BoundCond* temp = source.AddBoundCond(FemModel::BoundCond::kTempTable, 1, temps->id);
    temp->hasTable = 1;
    temp->tableIndex = 0;
    AddToStep(source, 1, temp, 1.0);
    // an element set across the cut, and a surface set of the bottom faces
    FemModel::IdSet* band = source.NewElemSet("band");
    for (auto it = source.elems.Begin(); it.Valid(); it.Next())
        if (Centroid(source, it.Key()).y < 5.0) band->AddId(it.Key());
    FemModel::IdSet* bottomNodes = source.GetOrAddNodeSet("bottom_nodes");
    for (auto it = source.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == 0.0) bottomNodes->AddId(it.Key());
    FemModel::IdSet* bottom = source.NewSurfSet("bottom");
    const auto bottomFaces = source.FindFacesOfNodeSet(*bottomNodes);
    for (auto it = bottomFaces.Begin(); it.Valid(); it.Next()) bottom->AddId(it.Key());
    ASSERT_EQ(bottom->Count(), 100);
    AddToStep(source, 1, source.AddBoundCond(FemModel::BoundCond::kPress, 3, bottom->id), 2.0);
    // a force on one node inside the submodel and one on a node of the cut
    int innerNode = 0, cutNode = 0;
    for (auto it = source.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (p.x == 4 && p.y == 4 && p.z == 2) innerNode = it.Key();
        if (p.x == 6 && p.y == 4 && p.z == 2) cutNode = it.Key();
    }
    ASSERT_TRUE(innerNode && cutNode);
    AddToStep(source, 1, source.AddBoundCond(FemModel::BoundCond::kForce, 5, innerNode, 1), 3.0);
    AddToStep(source, 1, source.AddBoundCond(FemModel::BoundCond::kForce, 5, cutNode, 2), 4.0);

    // crop the box [2, 6] x [2, 6] x [0, 4]: 4 x 4 x 4 cells
    RangeCropper box;
    box.useX = box.useY = box.useZ = true;
    box.xRange[0] = box.yRange[0] = 2;
    box.xRange[1] = box.yRange[1] = 6;
    box.zRange[0] = 0;
    box.zRange[1] = 4;
    CropModel crop(&source);
    crop.Crop(box);
    List<int> kept;
    crop.GetKeptElems(kept);
    ASSERT_EQ(kept.Count(), 64);

    FemModel local, global;
    ModelMerger().SplitSubmodel(source, kept, local, global);
    EXPECT_EQ(local.elems.Count(), 64);
    EXPECT_EQ(global.elems.Count(), 1000 - 64);
    // local nodes: 5 x 5 x 5 corners and 3 x 4 x 5 x 5 mid-side nodes
    EXPECT_EQ(local.nodes.Count(), 125 + 300);
    // cut: four side walls 4 x 4 cells (65 nodes each as quad8 grids) and the top 4 x 4 grid,
    // less the shared lines: 5 x 65 - 8 lines of 9 nodes + 4 corner points counted thrice... by
    // a walk instead: every local node with x or y at 2 or 6 or z at 4 except those on z = 0
    // walls' bottom edge stay on the cut (z = 0 is the block's own face)
    int onCut = 0;
    for (auto it = local.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (p.x == 2 || p.x == 6 || p.y == 2 || p.y == 6 || p.z == 4) ++onCut;
    }
    EXPECT_EQ(local.FindNodeSet("AUTO_CUT_SURF")->Count(), onCut);
    // the single-node forces went to the side of their node: the inner one to the local model
    // only, the cut one to both
    EXPECT_EQ(local.loadSteps[1].conditionIds.Count(), 4);
    EXPECT_EQ(global.loadSteps[1].conditionIds.Count(), 3);

    FemModel merged;
    ModelMerger merger;
    merged.CopyFrom(global);
    merger.MergeCrackedLocal(local, merged, false);

    ASSERT_EQ(merged.nodes.Count(), source.nodes.Count());
    ASSERT_EQ(merged.elems.Count(), source.elems.Count());
    std::set<int> localIds(kept.begin(), kept.end());
    for (auto it = source.elems.Begin(); it.Valid(); it.Next()) {
        const int id = localIds.count(it.Key()) ? *merger.elementMap.Lookup(it.Key()) : it.Key();
        const FemModel::Elem* e = merged.FindElem(id);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->nodes.Count(), it.Value().nodes.Count());
        for (int k = 0; k < e->nodes.Count(); ++k) {
            const Vec3D& a = merged.FindNode(e->nodes[k])->position;
            const Vec3D& b = source.FindNode(it.Value().nodes[k])->position;
            ASSERT_NEAR(a.x, b.x, 1e-12);
            ASSERT_NEAR(a.y, b.y, 1e-12);
            ASSERT_NEAR(a.z, b.z, 1e-12);
        }
    }

    // sets by coordinates; the field holds at every merged member
    const FemModel::IdSet* mergedTemps = merged.FindNodeSet("temps");
    ASSERT_NE(mergedTemps, nullptr);
    EXPECT_EQ(NodeKeys(merged, *mergedTemps), NodeKeys(source, *temps));
    ASSERT_EQ(mergedTemps->valueTables.Count(), 1);
    EXPECT_EQ(mergedTemps->valueTables[0].Count(), temps->Count());
    List<int> ids;
    mergedTemps->GetIds(ids, true);
    for (const int id : ids) {
        const double* v = mergedTemps->valueTables[0].Lookup(id);
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(*v, Field(merged.FindNode(id)->position), 1e-12);
    }
    EXPECT_EQ(ElemKeys(merged, *merged.FindElemSet("band")), ElemKeys(source, *band));
    const FemModel::IdSet* mergedBottom = nullptr;
    for (auto it = merged.surfSets.Begin(); it.Valid(); it.Next())
        if (it.Value().name == "bottom") mergedBottom = &it.Value();
    ASSERT_NE(mergedBottom, nullptr);
    EXPECT_EQ(FaceKeys(merged, *mergedBottom), FaceKeys(source, *bottom));

    // step 1: each condition once, on the same members by coordinates, with its scale
    const FemModel::LoadStep& step = merged.loadSteps[1];
    ASSERT_EQ(step.conditionIds.Count(), 4);
    std::map<int, std::multiset<Key>> byScale;
    for (int k = 0; k < step.conditionIds.Count(); ++k) {
        const FemModel::BoundCond* bc = merged.boundConds.Lookup(step.conditionIds[k]);
        std::multiset<Key> members;
        switch (bc->targetKind) {
        case 1: members = NodeKeys(merged, *bc->GetNodeSet()); break;
        case 3:
            for (const auto& f : FaceKeys(merged, *bc->GetSurfSet())) members.insert(f.front());
            break;
        case 5: members.insert(KeyOf(merged.FindNode(bc->targetId)->position)); break;
        default: ADD_FAILURE() << "target kind " << bc->targetKind;
        }
        byScale[int(step.conditionScales[k])] = members;
        if (bc->type == FemModel::BoundCond::kTempTable) {
            EXPECT_EQ(bc->hasTable, 1);
            EXPECT_EQ(bc->tableIndex, 0);
        }
    }
    EXPECT_EQ(byScale[1], NodeKeys(source, *temps));
    std::multiset<Key> bottomFirst;
    for (const auto& f : FaceKeys(source, *bottom)) bottomFirst.insert(f.front());
    EXPECT_EQ(byScale[2], bottomFirst);
    EXPECT_EQ(byScale[3], (std::multiset<Key>{KeyOf(Vec3D(4, 4, 2))}));
    EXPECT_EQ(byScale[4], (std::multiset<Key>{KeyOf(Vec3D(6, 4, 2))}));
}

TEST(SubmodelSplit, ConnectionsGoToTheSideOfTheirSets)
{
    FemModel source;
    KelTest::BlockMesher(source).AddBlock(Vec3D(0, 0, 0), Vec3D(3, 3, 3), 3, 3, 3, FemModel::kBrick8);
    // local: the 2 x 2 x 2 corner cells; node sets wholly inside and wholly outside
    List<int> kept;
    for (auto it = source.elems.Begin(); it.Valid(); it.Next()) {
        const Vec3D c = Centroid(source, it.Key());
        if (c.x < 2 && c.y < 2 && c.z < 2) kept.Append(it.Key());
    }
    ASSERT_EQ(kept.Count(), 8);
    const auto nodeAt = [&source](double x, double y, double z) {
        for (auto it = source.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position.x == x && it.Value().position.y == y && it.Value().position.z == z) return it.Key();
        return 0;
    };
    source.GetOrAddNodeSet("in_a")->AddId(nodeAt(0, 0, 0));
    source.GetOrAddNodeSet("in_b")->AddId(nodeAt(1, 0, 0));
    source.GetOrAddNodeSet("out_a")->AddId(nodeAt(3, 3, 3));
    source.GetOrAddNodeSet("empty");
    source.SetTie(FemModel::Tie{"inside", {"in_a"}, {"in_b"}, {}});
    source.SetTie(FemModel::Tie{"across", {"in_a"}, {"out_a"}, {}});
    source.SetContactPair("straddle", String("in_b"), String("out_a"));
    // surface elements of real-constant set 7 on both sides, no shared element set number
    const auto surfaceElem = [&source](int id, List<int> nodes, int eset) {
        FemModel::Elem* e = source.AddOtherElem(id, 0, nodes);
        FemModel::SetIntValue(e->values.Ensure(), "native_element_rc", 7);
        FemModel::SetIntValue(e->values.Ensure(), "native_element_eset", eset);
    };
    surfaceElem(900, {nodeAt(0, 0, 0), nodeAt(1, 0, 0), nodeAt(1, 1, 0), nodeAt(0, 1, 0)}, 1);
    surfaceElem(901, {nodeAt(3, 3, 3), nodeAt(2, 3, 3), nodeAt(2, 2, 3)}, 2);
    // multi-point constraints: one inside, one touching a cut node; an amplitude without points
    source.AddConstraint(1, FemModel::Constraint::kRbe2)->nodes = {nodeAt(0, 0, 0), nodeAt(1, 1, 1)};
    source.AddConstraint(2, FemModel::Constraint::kRbe2)->nodes = {nodeAt(0, 0, 0), nodeAt(2, 0, 0)};
    source.AddAmplitude(1, "bare");
    source.AddAmplitude(2, "ramp")->points.Append({0.0, 1.0});

    FemModel local, global;
    KelTest::LogCapture log;
    ModelMerger().SplitSubmodel(source, kept, local, global);
    const std::string text = log.Text();

    EXPECT_TRUE(local.ties.Contains("inside"));
    EXPECT_FALSE(global.ties.Contains("inside"));
    EXPECT_FALSE(local.ties.Contains("across") || global.ties.Contains("across"));
    EXPECT_NE(text.find("*Tie across not copied to either local or global"), std::string::npos);
    EXPECT_NE(text.find("Define a (extra) connection for in_a and out_a"), std::string::npos);
    ASSERT_TRUE(global.contactPairs.Contains("straddle"));
    EXPECT_FALSE(local.contactPairs.Contains("straddle"));
    String joined;
    FemModel::GetStringValue(*global.contactPairs.Lookup("straddle")->values, joined, "split_contact_surface");
    EXPECT_EQ(joined, String("in_b_out_a"));

    EXPECT_FALSE(local.HasOtherElem(900));
    EXPECT_TRUE(global.HasOtherElem(901));
    ASSERT_TRUE(local.HasNodeSet("local_contact_rcset_7"));
    ASSERT_TRUE(global.HasNodeSet("global_contact_rcset_7"));
    EXPECT_EQ(local.FindNodeSet("local_contact_rcset_7")->Count(), 4);
    EXPECT_EQ(global.FindNodeSet("global_contact_rcset_7")->Count(), 3);

    EXPECT_TRUE(local.constraints.Contains(1));
    EXPECT_FALSE(global.constraints.Contains(1));
    EXPECT_TRUE(global.constraints.Contains(2));
    EXPECT_FALSE(local.constraints.Contains(2));
    EXPECT_TRUE(global.amplitudes.Contains(1) && global.amplitudes.Contains(2));
    EXPECT_FALSE(local.amplitudes.Contains(1));
    EXPECT_TRUE(local.amplitudes.Contains(2));

    // sets keep id and name on their side; an empty set goes to the global model
    EXPECT_TRUE(local.HasNodeSet("in_a") && !global.HasNodeSet("in_a"));
    EXPECT_TRUE(global.HasNodeSet("out_a") && !local.HasNodeSet("out_a"));
    EXPECT_TRUE(global.HasNodeSet("empty") && !local.HasNodeSet("empty"));
    EXPECT_EQ(local.FindNodeSet("in_a")->id, source.FindNodeSet("in_a")->id);
}

TEST(ModelMerge, RenumberingTranslationsAndLocalTables)
{
    // global: one brick, ids 1 to 8; PilotNode 500 above every node
    FemModel global, local;
    KelTest::BlockMesher(global).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    FemModel::SetIntListValue(global.modelValues, "PilotNode", List<int>{3, 500});
    for (int i = 1; i <= 3; ++i) global.AddConstraint(i, FemModel::Constraint::kRbe2);
    global.AddLoadStep();
    auto& gv = global.loadSteps[1].values.Ensure();
    FemModel::SetStringListValue(gv, "pass_through_blocks", List<String>{"ABAQUS_1", "ABAQUS_2", "OTHER"});
    FemModel::SetStringListValue(gv, "ABAQUS_1", List<String>{"*a", "1"});
    FemModel::SetStringListValue(gv, "ABAQUS_2", List<String>{"*b"});
    FemModel::SetStringListValue(gv, "OTHER", List<String>{"*c"});

    // local: the neighbouring brick (x from 1 to 2), its own ids; element 40
    KelTest::BlockMesher(local).AddBlock(Vec3D(1, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    FemModel::Elem e = *local.FindElem(1);
    local.elems.Clear();
    local.AddElemRecord(40, e);
    local.AddLoadStep();
    AddToStep(local, 1, local.AddBoundCond(FemModel::BoundCond::kPress, 7, 40 * 10 + 2), 1.0);
    AddToStep(local, 1, local.AddBoundCond(28, 7, 40 * 10 + 3), 1.0);   // crack-face pressure: not merged
    AddToStep(local, 1, local.AddBoundCond(FemModel::BoundCond::kForce, 5, 777, 1), 1.0);   // no such node
    auto& lv = local.loadSteps[1].values.Ensure();
    FemModel::SetStringListValue(lv, "pass_through_blocks", List<String>{"ABAQUS_1", "ABAQUS_7", "ABAQUS_3"});
    FemModel::SetStringListValue(lv, "ABAQUS_1", List<String>{"*b"});
    FemModel::SetStringListValue(lv, "ABAQUS_7", List<String>{"*a", "1"});
    FemModel::SetStringListValue(lv, "ABAQUS_3", List<String>{"*d"});
    FemModel::SetStringListValue(local.modelValues, "ct_nodes", List<String>{"tip_5", "7"});
    local.AddConstraint(1, FemModel::Constraint::kRbe2)->nodes = {5, 4242};
    local.AddConstraint(2, FemModel::Constraint::kRbe2);
    FemModel::Equation equation;
    equation.id = 3;
    equation.nodes = {5, 4242, 7};
    equation.dofs = {"UX", "UY", "UZ"};
    equation.coefficients = {1.0, 2.0, 3.0};
    local.AddEquation(equation);
    local.AddConstraint(7, FemModel::Constraint::kRbe2);
    FemModel::IdSet* stray = local.GetOrAddNodeSet("stray");
    stray->AddId(1);
    stray->AddId(9999);
    FemModel::IdSet* faces = local.NewSurfSet("faces");
    faces->AddId(40 * 10 + 3);

    for (const bool renumber : {true, false}) {
        FemModel merged;
        ModelMerger merger;
        KelTest::LogCapture log;
        merged.CopyFrom(global);
        merger.MergeCrackedLocal(local, merged, renumber);
        const std::string text = log.Text();
        // new ids above the highest node, reference node and "PilotNode" id
        int lowestNew = 1 << 30, shared = 0;
        for (auto it = merger.nodeMap.Begin(); it.Valid(); it.Next()) {
            if (it.Value() > 8) lowestNew = std::min(lowestNew, it.Value());
            else ++shared;
        }
        EXPECT_EQ(lowestNew, 501);
        EXPECT_EQ(shared, renumber ? 0 : 4) << "the four nodes of the face x = 1";
        EXPECT_EQ(merged.nodes.Count(), renumber ? 16 : 12);
        const int elem = *merger.elementMap.Lookup(40);
        EXPECT_EQ(elem, 2);

        // face condition translated, crack-face condition and the one on a missing node left out
        const FemModel::LoadStep& step = merged.loadSteps[1];
        ASSERT_EQ(step.conditionIds.Count(), 1);
        EXPECT_EQ(merged.boundConds.Lookup(step.conditionIds[0])->targetId, 22);
        EXPECT_NE(text.find("dropped: its target is not in the merged model"), std::string::npos);
        EXPECT_NE(text.find("Set stray: 1 members not in the merged model were left out"), std::string::npos);
        List<int> keys;
        for (auto it = merged.surfSets.Begin(); it.Valid(); it.Next())
            if (it.Value().name == "faces") it.Value().GetIds(keys, true);
        EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{23});

        // pass-through blocks: ABAQUS_1 (= merged ABAQUS_2) and ABAQUS_7 (= ABAQUS_1) are there;
        // ABAQUS_3 at index 2 with 3 merged names becomes ABAQUS_5
        const List<String>* names = FemModel::GetStringListValue(*step.values, "pass_through_blocks");
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(Texts(*names), (std::vector<std::string>{"ABAQUS_1", "ABAQUS_2", "OTHER", "ABAQUS_5"}));
        EXPECT_EQ(Texts(*FemModel::GetStringListValue(*step.values, "ABAQUS_5")), std::vector<std::string>{"*d"});

        // ct_nodes through the node map
        const List<String>* tips = FemModel::GetStringListValue(merged.modelValues, "ct_nodes");
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ((*tips)[0], String::Format("tip_%d", *merger.nodeMap.Lookup(5)));
        EXPECT_EQ((*tips)[1], String::Format("%d", *merger.nodeMap.Lookup(7)));

        // multi-point constraints: 1 and 2 become 4 and 5 past the three global ones; 7 stays
        for (const int id : {1, 2, 3, 4, 5, 7}) EXPECT_TRUE(merged.constraints.Contains(id)) << id;
        // the local nodes they name live under their merged ids; an unknown node stays as it was
        const List<int>& constrained = merged.constraints.Lookup(4)->nodes;
        EXPECT_EQ(constrained[0], *merger.nodeMap.Lookup(5));
        EXPECT_EQ(constrained[1], 4242);
        // an equation leaves out the node without a merged id, with its degree of freedom
        const FemModel::Equation& eq = *merged.equations.Lookup(3);
        EXPECT_EQ(std::vector<int>(eq.nodes.begin(), eq.nodes.end()),
                  (std::vector<int>{*merger.nodeMap.Lookup(5), *merger.nodeMap.Lookup(7)}));
        EXPECT_EQ(Texts(eq.dofs), (std::vector<std::string>{"UX", "UZ"}));
        EXPECT_EQ(eq.coefficients[1], 3.0);
        EXPECT_EQ(merged.constraints.Count(), 6);
        EXPECT_EQ(merged.FindNodeSet("local_cracked_nodes")->Count(), 8);
        EXPECT_EQ(merged.FindElemSet("local_cracked_elems")->Count(), 1);
    }
}

TEST(ModelMerge, LoadStepsSectionsAndCoordinateSystems)
{
    FemModel global, local;
    KelTest::BlockMesher(global).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    KelTest::BlockMesher(local).AddBlock(Vec3D(1, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    FemModel::Elem e = *local.FindElem(1);
    local.elems.Clear();
    local.AddElemRecord(40, e);
    local.NewElemSet(FemModel::kAllElemsSetName);

    // materials and sections: "steel" on both sides (equivalent sections), "alu" only as a
    // material of the global model, "ti" only local
    global.AddMatProps(1, "steel");
    global.AddMatProps(2, "alu");
    FemModel::IdSet* gMass = global.NewElemSet("mass");
    gMass->AddId(1);
    global.NewElemSet("skin")->AddId(1);
    FemModel::Section* gs = global.AddSection(1);
    gs->material = 1;
    gs->elemSet = gMass->id;
    gs->idMap.Insert(185, 7);
    local.AddMatProps(5, "steel");
    local.AddMatProps(6, "alu");
    local.AddMatProps(7, "ti");
    FemModel::IdSet* lMass = local.NewElemSet("mass");
    lMass->AddId(40);
    FemModel::IdSet* insert = local.NewElemSet("insert");
    insert->AddId(40);
    FemModel::Section* ls1 = local.AddSection(1);
    ls1->material = 5;
    ls1->elemSet = lMass->id;
    ls1->idMap.Insert(185, 8);
    ls1->idMap.Insert(186, 9);
    FemModel::Section* ls2 = local.AddSection(2);
    ls2->material = 6;
    ls2->elemSet = insert->id;
    ls2->sectionValue = 4.5;
    FemModel::Section* ls3 = local.AddSection(3);
    ls3->material = 7;
    ls3->elemSet = insert->id;

    // coordinate systems: a plain one, one kept out of merges (flag 8) that the global model
    // has by name, and one of flag 16
    global.AddCoordSys(2, "k8")->type = 8;
    local.AddCoordSys(3, "cyl");
    local.AddCoordSys(4, "k8")->type = 8;
    local.AddCoordSys(5, "own")->type = 16;
    int n = 0;
    for (auto it = local.nodes.Begin(); it.Valid(); it.Next(), ++n) it.Value().coordSys = n < 4 ? 4 : 5;

    // steps: a body load on "mass" on both sides, a pressure first defined on the global set
    // "skin", a crack-face pressure and a force
    global.AddLoadStep();
    local.AddLoadStep();
    AddToStep(global, 1, global.AddBoundCond(FemModel::BoundCond::kBody, 2, gMass->id), 1.0);
    AddToStep(local, 1, local.AddBoundCond(FemModel::BoundCond::kBody, 2, lMass->id, 0, "L"), 1.0);
    FemModel::BoundCond* skin = local.AddBoundCond(FemModel::BoundCond::kPress, 2, insert->id, 0, "L");
    FemModel::SetStringValue(skin->values.Ensure(), "orig_set_name", "skin");
    AddToStep(local, 1, skin, 1.0);
    AddToStep(local, 1, local.AddBoundCond(28, 2, insert->id), 1.0);
    AddToStep(local, 1, local.AddBoundCond(FemModel::BoundCond::kForce, 5, local.nodes.Begin().Key(), 1), 2.0);
    FemModel::SetStringValue(local.loadSteps[1].values.Ensure(), "CFT_added_to_load_step", "1");

    FemModel merged;
    ModelMerger merger;
    KelTest::LogCapture log;
    merged.CopyFrom(global);
    merger.MergeCrackedLocal(local, merged, true);
    EXPECT_EQ(log.Count("Element type conflict in cracked local and global"), 1);

    const int elem = *merger.elementMap.Lookup(40);
    // step 1: the global body load, and the force; the body load, the pressure on "skin" and
    // the crack-face pressure are not copied; the local element joined "skin"
    const FemModel::LoadStep& step = merged.loadSteps[1];
    ASSERT_EQ(step.conditionIds.Count(), 2);
    EXPECT_EQ(merged.boundConds.Lookup(step.conditionIds[0])->type, FemModel::BoundCond::kBody);
    EXPECT_EQ(merged.boundConds.Lookup(step.conditionIds[1])->type, FemModel::BoundCond::kForce);
    EXPECT_EQ(step.conditionScales[1], 2.0);
    EXPECT_TRUE(merged.FindElemSet("skin")->Contains(elem));
    ASSERT_TRUE(step.values && step.values->Contains("CFT_added_to_load_step"));

    // sections: the equivalent one gained 186 and kept 185 -> 7; "alu" became section 2 of the
    // local element; "ti" has no material in the merged model
    const FemModel::Section* s1 = merged.FindSectionById(1);
    EXPECT_EQ(*s1->idMap.Lookup(185), 7);
    EXPECT_EQ(*s1->idMap.Lookup(186), 9);
    const FemModel::Section* s2 = merged.FindSectionById(2);
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->material, 2);
    EXPECT_EQ(s2->sectionValue, 4.5);
    EXPECT_EQ(s2->elemSet, merged.FindElemSet("insert")->id);
    EXPECT_EQ(merged.FindElem(elem)->section, 2);
    EXPECT_FALSE(merged.HasSection(3));

    // coordinate systems: "cyl" added as 3, flag-16 "own" as 4; nodes of local "k8" point at
    // the global "k8" (2), nodes of "own" at 4
    ASSERT_NE(merged.FindCoordSys(3), nullptr);
    EXPECT_EQ(merged.FindCoordSys(3)->name, String("cyl"));
    ASSERT_NE(merged.FindCoordSys(4), nullptr);
    EXPECT_EQ(merged.FindCoordSys(4)->name, String("own"));
    int k8 = 0, own = 0;
    for (auto it = local.nodes.Begin(); it.Valid(); it.Next()) {
        const int sys = merged.FindNode(*merger.nodeMap.Lookup(it.Key()))->coordSys;
        if (it.Value().coordSys == 4) k8 += sys == 2;
        else own += sys == 4;
    }
    EXPECT_EQ(k8, 4);
    EXPECT_EQ(own, 4);

    // a merged model of one load step takes none of the local conditions
    FemModel single(global), merged1;
    single.loadSteps.Remove(1);
    ModelMerger again;
    merged1.CopyFrom(single);
    again.MergeCrackedLocal(local, merged1, true);
    EXPECT_EQ(merged1.loadSteps.Count(), 1);
    EXPECT_EQ(merged1.loadSteps[0].conditionIds.Count(), 0);
}

TEST(SubmodelSplit, ShellSurfacesBeamsModelChangesAndNativeConditions)
{
    FemModel source;
    KelTest::BlockMesher(source).AddBlock(Vec3D(0, 0, 0), Vec3D(3, 1, 1), 3, 1, 1, FemModel::kBrick8);
    const List<int> kept{1, 2};   // the cells at x in [0, 2]
    // a beam over two nodes of cell 1 only, one over a node of cell 3 only
    const FemModel::Elem& first = *source.FindElem(1);
    const FemModel::Elem& last = *source.FindElem(3);
    source.AddOtherElem(20, 0, List<int>{first.nodes[0], first.nodes[1]});
    int farNode = 0;
    for (const int n : last.nodes)
        if (source.FindNode(n)->position.x == 3.0) farNode = n;
    source.AddOtherElem(21, 0, List<int>{farNode, last.nodes[0]});
    FemModel::IdSet* beams = source.NewElemSet("beams");
    beams->AddId(20);
    beams->AddId(21);
    // a shell surface set on local faces only
    FemModel::IdSet* shell = source.NewSurfSet("shell");
    shell->AddId(FemModel::FaceKey(1, 0));
    FemModel::SetIntValue(shell->values.Ensure(), "shell_surf_set", 1);
    // model changes and a condition the analysis code keeps to itself, on a local element
    source.AddLoadStep();
    source.loadSteps[1].modelChanges.Append(FemModel::ModelChange{"REMOVE", "", {"e1"}, {""}});
    FemModel::BoundCond* native = source.AddBoundCond(FemModel::BoundCond::kPress, 6, 1);
    FemModel::SetIntValue(native->values.Ensure(), "NATIVE_ELEM", 1);
    AddToStep(source, 1, native, 1.0);

    FemModel local, global;
    ModelMerger().SplitSubmodel(source, kept, local, global);
    EXPECT_TRUE(local.HasOtherElem(20) && !global.HasOtherElem(20));
    EXPECT_TRUE(global.HasOtherElem(21) && !local.HasOtherElem(21));
    ASSERT_TRUE(local.HasElemSet("beams") && global.HasElemSet("beams"));
    EXPECT_TRUE(local.FindElemSet("beams")->Contains(20));
    EXPECT_FALSE(local.FindElemSet("beams")->Contains(21));
    EXPECT_TRUE(global.FindElemSet("beams")->Contains(21));
    EXPECT_NE(global.FindSurfSet(shell->id), nullptr);
    EXPECT_EQ(local.FindSurfSet(shell->id), nullptr);
    EXPECT_EQ(global.loadSteps[1].modelChanges.Count(), 1);
    EXPECT_EQ(local.loadSteps[1].modelChanges.Count(), 0);
    EXPECT_EQ(global.loadSteps[1].conditionIds.Count(), 1);
    EXPECT_EQ(local.loadSteps[1].conditionIds.Count(), 0);
}

// Conditions on one node, element or face go to the side of their node or element; one on an
// id the source does not hold goes to neither and is named in a warning.
TEST(SubmodelSplit, SingleTargetConditionsGoToTheSideOfTheirNodeOrElement)
{
    FemModel source;
    KelTest::BlockMesher(source).AddBlock(Vec3D(0, 0, 0), Vec3D(3, 1, 1), 3, 1, 1, FemModel::kBrick8);
    const List<int> kept{1};  // the cell at x in [0, 1]
    const auto nodeAt = [&source](double x) {
        for (auto it = source.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position.x == x && it.Value().position.y == 0 && it.Value().position.z == 0) return it.Key();
        return 0;
    };
    source.AddRefNode(500, Vec3D(9, 9, 9));
    source.AddLoadStep();
    using BC = FemModel::BoundCond;
    const struct {
        int type, kind, target;
        bool local, global;
    } cases[] = {
        {BC::kForce, BC::kTargetNode, nodeAt(0), true, false},   // a node of the local cell only
        {BC::kForce, BC::kTargetNode, nodeAt(1), true, true},    // a node of the cut
        {BC::kForce, BC::kTargetNode, nodeAt(3), false, true},   // a node of the remainder only
        {BC::kForce, BC::kTargetNode, 500, false, true},         // a reference node
        {BC::kPress, BC::kTargetElem, 1, true, false},
        {BC::kPress, BC::kTargetFace, FemModel::FaceKey(3, 2), false, true},
        {BC::kForce, BC::kTargetNode, 99999, false, false},      // no such node
    };
    List<String> names;
    for (const auto& c : cases) {
        BC* bc = source.AddBoundCond(c.type, c.kind, c.target, 1, String::Format("c%d_", names.Count()));
        names.Append(bc->name);
        AddToStep(source, 1, bc, 2.0);
    }
    FemModel local, global;
    KelTest::LogCapture log;
    ModelMerger().SplitSubmodel(source, kept, local, global);
    for (int i = 0; i < names.Count(); ++i) {
        SCOPED_TRACE(names[i].CStr());
        EXPECT_EQ(local.loadSteps[1].HasBoundCondNamed(names[i]), cases[i].local);
        EXPECT_EQ(global.loadSteps[1].HasBoundCondNamed(names[i]), cases[i].global);
    }
    EXPECT_NE(log.Text().find(std::string("Boundary condition ") + names[6].CStr() +
                              " not copied to either local or global"),
              std::string::npos);
    EXPECT_EQ(log.Text().find(names[3].CStr()), std::string::npos);
}
