// The boundary-condition catalogue and the viewer's check state on small block models: texts,
// merges and skips of the catalogue, and the highlight counts and legend lines of checked
// entries. Node ids are found by position, so the expected id sets come from the geometry.
#include "gui/bcs/models/bc_catalogue.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using KTools::Vec3D;
using BoundCond = FemModel::BoundCond;
using IdSetT = std::set<int>;

std::set<int> Keys(const KTools::Dict<int, int>& map)
{
    std::set<int> keys;
    for (auto it = map.Begin(); it.Valid(); it.Next()) keys.insert(it.Key());
    return keys;
}

std::vector<std::string> Texts(const KTools::List<String>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i].CStr());
    return out;
}

// A box 2 x 1 x 1 of two cells along x, and the ids of its nodes that pass a test of position.
struct Block {
    FemModel model;
    KelTest::BlockMesher mesher{model};
    explicit Block(FemModel::ElemType type = FemModel::kBrick8, int nx = 2)
    {
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(nx, 1, 1), nx, 1, 1, type);
    }
    std::set<int> NodesWhere(const std::function<bool(const Vec3D&)>& test) const
    {
        std::set<int> ids;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if (test(it.Value().position)) ids.insert(it.Key());
        return ids;
    }
    FemModel::IdSet* NodeSet(const char* name, const std::set<int>& ids)
    {
        FemModel::IdSet* set = model.GetOrAddNodeSet(name);
        for (int id : ids) set->AddId(id);
        return set;
    }
    // The surface set of the element faces whose corners all lie in the node set.
    FemModel::IdSet* SurfSetOn(const char* name, FemModel::IdSet& nodes)
    {
        FemModel::IdSet* set = model.NewSurfSet(name);
        set->AddKeys(nodes.FindFacesWithCornersInSet());
        return set;
    }
    FemModel::LoadStep& Step(int k)
    {
        while (model.loadSteps.Count() <= k) model.AddLoadStep();
        return model.loadSteps[k];
    }
    BoundCond* Add(int k, int type, int targetKind, int targetId, double value = 0.0, unsigned components = 0)
    {
        BoundCond* bc = model.AddBoundCond(type, targetKind, targetId, components);
        bc->value[0] = value;
        Step(k).conditionIds.Append(bc->id);
        Step(k).conditionScales.Append(1.0);
        return bc;
    }
};

bool AtX(const Vec3D& p, double x) { return p.x == x; }

TEST(BcCatalogueTexts, ComponentTextsNameSingleComponentsOnly)
{
    const struct {
        int component;
        const char* text;
    } cases[] = {{1, "x "}, {2, "y "}, {4, "z "}, {8, "normal "}, {16, "rx "}, {32, "ry "}, {64, "rz "},
                 {0, ""},   {3, ""},  {128, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_STREQ(BcCatalogue::ComponentText(c.component).CStr(), c.text) << c.component;
}

// Every face of a brick names the nodes of one side of its box: 4 corners, or 4 corners and 4
// mid-side nodes; the six faces together name all its nodes.
TEST(BcCatalogueFaces, FaceCodesNameTheNodesOfOneSideOfTheElement)
{
    for (const FemModel::ElemType type : {FemModel::kBrick8, FemModel::kBrick20}) {
        Block block(type, 1);
        const FemModel::Elem* elem = block.model.FindElem(1);
        ASSERT_NE(elem, nullptr);
        std::set<int> all;
        for (int f = 0; f < 6; ++f) {
            KTools::Dict<int, int> codes;
            codes.Insert(10 + f, 0);
            KTools::Dict<int, int> nodes;
            BcCatalogue::FaceCodesToNodes(block.model, codes, nodes);
            EXPECT_EQ(nodes.Count(), type == FemModel::kBrick8 ? 4 : 8) << f;
            // One coordinate is the same for every node of the face, and it is 0 or 1.
            int sides = 0;
            for (int axis = 0; axis < 3; ++axis) {
                for (const double at : {0.0, 1.0}) {
                    bool on = true;
                    for (int id : Keys(nodes)) {
                        const Vec3D& p = block.model.FindNode(id)->position;
                        on = on && (axis == 0 ? p.x : axis == 1 ? p.y : p.z) == at;
                    }
                    sides += on ? 1 : 0;
                }
            }
            EXPECT_EQ(sides, 1) << f;
            for (int id : Keys(nodes)) all.insert(id);
        }
        EXPECT_EQ(static_cast<int>(all.size()), elem->nodes.Count());
    }
    // Codes of no element or of a face the shape lacks add nothing; the output is not cleared.
    Block block;
    KTools::Dict<int, int> codes;
    codes.Insert(990, 0);
    codes.Insert(17, 0);
    KTools::Dict<int, int> nodes;
    nodes.Insert(12345, 0);
    BcCatalogue::FaceCodesToNodes(block.model, codes, nodes);
    EXPECT_EQ(Keys(nodes), (std::set<int>{12345}));
}

TEST(BcCatalogueSteps, OnlyTheInitialStepGivesNothing)
{
    Block block;
    block.Add(0, BoundCond::kDisp, BoundCond::kTargetNodeSet, block.NodeSet("LEFT", block.NodesWhere([](const Vec3D& p) { return AtX(p, 0); }))->id);
    SurfFaces faces;
    faces.Build(block.model);
    BcCatalogue catalogue;
    catalogue.Collect(block.model, faces);
    EXPECT_EQ(catalogue.loadSteps.Count(), 0);
    for (const auto& entries : catalogue.categories) {
        EXPECT_EQ(entries.Count(), 0);
        EXPECT_EQ(entries.descriptions.Count(), 0);
        EXPECT_EQ(entries.idMaps.Count(), 0);
    }
    EXPECT_EQ(catalogue.refTemp, BcCatalogue::kNoRefTemp);
}

TEST(BcCatalogueSteps, RowsHoldTheSummaryTextsOfEachAnalysisStep)
{
    Block block;
    block.Step(4);
    FemModel::ValueDict& second = block.Step(2).values.Ensure();
    FemModel::SetIntValue(second, "lsnum", 7);
    FemModel::SetFloatValue(second, "time", 0.5);
    FemModel::ValueDict& third = block.Step(3).values.Ensure();
    FemModel::SetIntValue(third, "modal_step", 1);
    FemModel::SetStringValue(third, "CFT_added_to_load_step", "yes");
    FemModel::SetFloatValue(block.Step(4).values.Ensure(), "time", 2.5e6);
    SurfFaces faces;
    faces.Build(block.model);
    BcCatalogue catalogue;
    catalogue.Collect(block.model, faces);
    ASSERT_EQ(catalogue.loadSteps.Count(), 4);
    EXPECT_TRUE(Texts(catalogue.loadSteps[0]).empty());
    EXPECT_EQ(Texts(catalogue.loadSteps[1]), (std::vector<std::string>{" lsnum=7", " time=    0.500000", " static"}));
    EXPECT_EQ(Texts(catalogue.loadSteps[2]), (std::vector<std::string>{" modal", " has CFTs"}));
    EXPECT_EQ(Texts(catalogue.loadSteps[3]), (std::vector<std::string>{" time=2.500000e+06", " static"}));

    BcViewState state;
    state.SetModel(&block.model);
    EXPECT_EQ(Texts(state.Labels(BcViewState::kLoadSteps)),
              (std::vector<std::string>{"load step 1", "load step 2", "load step 3", "load step 4"}));
    EXPECT_STREQ(state.LegendLine(BcViewState::kLoadSteps, 1).CStr(), "load step 2:  lsnum=7;  time=    0.500000;  static");
    EXPECT_STREQ(state.LegendLine(BcViewState::kLoadSteps, 0).CStr(), "load step 1: ");
}

TEST(BcCatalogueEntries, DisplacementAndForceTexts)
{
    Block block;
    const std::set<int> left = block.NodesWhere([](const Vec3D& p) { return AtX(p, 0); });
    const int leftSet = block.NodeSet("LEFT", left)->id;
    FemModel::IdSet* right = block.NodeSet("RIGHT", block.NodesWhere([](const Vec3D& p) { return AtX(p, 2); }));
    for (auto it = right->idTable.Begin(); it.Valid(); it.Next()) block.model.FindNode(it.Key())->coordSys = 3;
    FemModel::IdSet* leftFaces = block.SurfSetOn("LEFT_FACES", *block.model.FindNodeSet("LEFT"));

    block.Add(1, BoundCond::kDisp, BoundCond::kTargetNodeSet, leftSet, 0.0, 1);
    block.Add(1, BoundCond::kForce, BoundCond::kTargetNodeSet, leftSet, 0.0, 2);
    block.Add(1, BoundCond::kDisp, BoundCond::kTargetNodeSet, right->id, 0.25, 4);
    block.Add(1, BoundCond::kDispFunc, BoundCond::kTargetNodeSet, leftSet, 0.0, 3)->tableName = "RAMP";
    BoundCond* spread = block.Add(2, BoundCond::kForceTable, BoundCond::kTargetNodeSet, leftSet, 0.0, 64);
    spread->hasTable = 2;
    block.Add(2, BoundCond::kDisp, BoundCond::kTargetSurfSet, leftFaces->id, 0.0, 1);  // not listed
    block.Add(2, BoundCond::kDisp, BoundCond::kTargetNode, *left.begin(), 0.0, 1);     // not listed
    block.Add(2, BoundCond::kMoment, BoundCond::kTargetNodeSet, leftSet, 1.5, 16);

    SurfFaces faces;
    faces.Build(block.model);
    BcCatalogue catalogue;
    catalogue.Collect(block.model, faces);
    const auto& disp = catalogue.categories[BcCatalogue::kDisplacement];
    EXPECT_EQ(Texts(disp.descriptions),
              (std::vector<std::string>{"ls=1; x constraint", "ls=1; z displacement 0.250000 in local csys",
                                        "ls=1; displacement table (RAMP)"}));
    ASSERT_EQ(disp.Count(), 3);
    EXPECT_EQ(Keys(disp.idMaps[0]), left);
    const auto& force = catalogue.categories[BcCatalogue::kForce];
    EXPECT_EQ(Texts(force.descriptions), (std::vector<std::string>{"ls=1; y force 0.000000", "ls=2; rz force distribution",
                                                                   "ls=2; rx force 1.500000"}));
    EXPECT_EQ(force.names[0], block.model.boundConds.Lookup(2)->name);
    // The covered faces are selectable, the others not: the two ends of the block.
    for (int i = 0; i < faces.faces.Count(); ++i) {
        bool end = true;
        const double x0 = block.model.FindNode(faces.faces[i].nodes[0])->position.x;
        for (int k = 0; k < faces.faces[i].nodes.Count(); ++k)
            end = end && block.model.FindNode(faces.faces[i].nodes[k])->position.x == x0 && (x0 == 0 || x0 == 2);
        EXPECT_EQ(faces.faces[i].selectable, end) << i;
    }
}

// Crack-face force distributions are listed only when some value is above 1e-15 in magnitude.
TEST(BcCatalogueEntries, CrackFaceForceDistributionsNeedAValue)
{
    for (const double value : {0.0, 1e-14, -1e-14, 1e-16}) {
        Block block;
        FemModel::IdSet* set = block.NodeSet("LEFT", block.NodesWhere([](const Vec3D& p) { return AtX(p, 0); }));
        KTools::Dict<int, double> table;
        for (auto it = set->idTable.Begin(); it.Valid(); it.Next()) table.Insert(it.Key(), 0.0);
        table.Insert(set->idTable.Begin().Key(), value);
        set->valueTables.Append(table);
        BoundCond* bc = block.Add(1, BoundCond::kForceTable, BoundCond::kTargetNodeSet, set->id, 0.0, 1);
        bc->name = "force_cft_3";
        bc->hasTable = 1;
        bc->tableIndex = 0;
        SurfFaces faces;
        faces.Build(block.model);
        BcCatalogue catalogue;
        catalogue.Collect(block.model, faces);
        EXPECT_EQ(catalogue.categories[BcCatalogue::kForce].Count(), std::fabs(value) > 1e-15 ? 1 : 0) << value;
    }
}

TEST(BcCatalogueEntries, SurfaceSetPressuresOfAStepMergeIntoOneEntry)
{
    Block block;
    const std::set<int> left = block.NodesWhere([](const Vec3D& p) { return AtX(p, 0); });
    const std::set<int> right = block.NodesWhere([](const Vec3D& p) { return AtX(p, 2); });
    const std::set<int> bottom = block.NodesWhere([](const Vec3D& p) { return p.z == 0; });
    FemModel::IdSet* leftFaces = block.SurfSetOn("L", *block.NodeSet("LN", left));
    FemModel::IdSet* rightFaces = block.SurfSetOn("R", *block.NodeSet("RN", right));
    FemModel::IdSet* bottomFaces = block.SurfSetOn("B", *block.NodeSet("BN", bottom));
    // An element-based surface over the bottom faces, and one without any surface set.
    FemModel::Surface* under = block.model.NewSurface("UNDER", FemModel::Surface::kElementBased);
    under->AddSetId(bottomFaces->id);
    FemModel::Surface* bare = block.model.NewSurface("BARE", FemModel::Surface::kElementBased);

    block.Add(1, BoundCond::kPressFunc, BoundCond::kTargetSurfSet, rightFaces->id)->tableName = "P_T";
    block.Add(2, BoundCond::kPress, BoundCond::kTargetSurfSet, leftFaces->id, 1.0);
    block.Add(2, BoundCond::kTract, BoundCond::kTargetSurfSet, rightFaces->id, 3.0);
    block.Add(3, BoundCond::kPress, BoundCond::kTargetSurface, bare->id, 1.0);
    block.Add(3, BoundCond::kPress, BoundCond::kTargetSurfSet, leftFaces->id, 2.0);
    block.Add(3, BoundCond::kPress, BoundCond::kTargetSurfSet, rightFaces->id, 4.0);
    block.Add(3, BoundCond::kPress, BoundCond::kTargetSurface, under->id, 5.0);

    SurfFaces faces;
    faces.Build(block.model);
    BcCatalogue catalogue;
    catalogue.Collect(block.model, faces);
    const auto& pressure = catalogue.categories[BcCatalogue::kPressure];
    ASSERT_EQ(pressure.Count(), 5);
    EXPECT_EQ(Texts(pressure.names)[0], "ls_1_traction");
    EXPECT_EQ(Texts(pressure.names)[1], "ls_2_traction");
    EXPECT_EQ(Texts(pressure.names)[2], std::string(block.model.boundConds.Lookup(4)->name.CStr()));
    EXPECT_EQ(Texts(pressure.names)[3], "ls_3_traction");
    EXPECT_EQ(Texts(pressure.descriptions),
              (std::vector<std::string>{"ls=1; traction table (P_T)", "ls=2; traction = 1.000000",
                                        "ls=3; traction = 1.000000", "ls=3; surface tractions",
                                        "ls=3; traction = 5.000000"}));
    std::set<int> both = left;
    both.insert(right.begin(), right.end());
    EXPECT_EQ(Keys(pressure.idMaps[0]), right);
    EXPECT_EQ(Keys(pressure.idMaps[1]), both);
    EXPECT_TRUE(Keys(pressure.idMaps[2]).empty());
    EXPECT_EQ(Keys(pressure.idMaps[3]), both);
    EXPECT_EQ(Keys(pressure.idMaps[4]), bottom);
}

TEST(BcCatalogueEntries, TemperaturesAgainstTheReferenceAndWholeModelSets)
{
    Block block;
    const std::set<int> left = block.NodesWhere([](const Vec3D& p) { return AtX(p, 0); });
    const int leftSet = block.NodeSet("LEFT", left)->id;
    const int allNodes = block.model.GetOrAddNodeSet("ALL_NODES")->id;
    FemModel::IdSet* firstElem = block.model.NewElemSet("FIRST");
    firstElem->AddId(1);
    FemModel::IdSet* allElems = block.model.GetOrAddElemSet("all_elements");
    FemModel::SetFloatValue(block.Step(0).values.Ensure(), "initial_conditions_temperature_value", 20.0);
    FemModel::SetFloatValue(block.Step(0).values.Ensure(), "ref_temp", 30.0);

    block.Add(1, BoundCond::kTemp, BoundCond::kTargetNodeSet, leftSet, 20.0);
    block.Add(1, BoundCond::kTemp, BoundCond::kTargetNodeSet, leftSet, 21.0);
    block.Add(2, BoundCond::kTemp, BoundCond::kTargetNodeSet, leftSet, 20.0);     // skipped
    block.Add(2, BoundCond::kSurfTemp, BoundCond::kTargetNodeSet, allNodes, 20.0);  // skipped
    block.Add(2, BoundCond::kTemp, BoundCond::kTargetNodeSet, allNodes, 25.0);
    block.Add(2, BoundCond::kTemp, BoundCond::kTargetElemSet, firstElem->id, 22.0);
    block.Add(2, BoundCond::kTempFunc, BoundCond::kTargetElemSet, allElems->id)->tableName = "HEAT";
    FemModel::IdSet* leftNodes = block.model.FindNodeSet("LEFT");
    KTools::Dict<int, double> values;
    double v = 5.0;
    for (int id : left) values.Insert(id, v--);
    leftNodes->valueTables.Append(values);
    BoundCond* spread = block.Add(3, BoundCond::kTempTable, BoundCond::kTargetNodeSet, leftSet);
    spread->hasTable = 1;
    spread->tableIndex = 0;

    SurfFaces faces;
    faces.Build(block.model);
    BcCatalogue catalogue;
    catalogue.Collect(block.model, faces);
    EXPECT_EQ(catalogue.refTemp, 20.0);
    const auto& temp = catalogue.categories[BcCatalogue::kTemperature];
    EXPECT_EQ(Texts(temp.descriptions),
              (std::vector<std::string>{"ls=1; reference temperature 20.000000", "ls=1; temperature 21.000000",
                                        "ls=2; temperature 25.000000 (all nodes)", "ls=2; temperature 22.000000",
                                        "ls=2; temperature table (HEAT) (all elements)",
                                        "ls=3; temperature distribution: 2.000000 to 5.000000"}));
    ASSERT_EQ(temp.Count(), 6);
    EXPECT_EQ(Keys(temp.idMaps[0]), left);
    EXPECT_TRUE(Keys(temp.idMaps[2]).empty());
    EXPECT_EQ(Keys(temp.idMaps[3]), (std::set<int>{1}));
    EXPECT_TRUE(temp.elementIds[3]);
    EXPECT_FALSE(temp.elementIds[0]);
    EXPECT_TRUE(Keys(temp.idMaps[4]).empty());
}

TEST(BcCatalogueEntries, BodyForceKindsAndTargets)
{
    Block block;
    FemModel::IdSet* second = block.model.NewElemSet("SECOND");
    second->AddId(2);
    const int leftSet = block.NodeSet("LEFT", block.NodesWhere([](const Vec3D& p) { return AtX(p, 0); }))->id;
    const FemModel::IdSet* leftFaces = block.SurfSetOn("LF", *block.model.FindNodeSet("LEFT"));
    block.Add(1, BoundCond::kBody, BoundCond::kTargetElemSet, second->id, 9.81);
    block.Add(1, BoundCond::kOmega, BoundCond::kTargetElemSet, second->id, 2.0);
    block.Add(1, BoundCond::kAccel, BoundCond::kTargetNodeSet, leftSet, -1.0);
    block.Add(1, BoundCond::kInertiaFunc, BoundCond::kTargetElemSet, second->id)->tableName = "SPIN";
    block.Add(1, 34, BoundCond::kTargetNodeSet, leftSet, 0.5)->hasTable = 1;
    block.Add(1, BoundCond::kBody, BoundCond::kTargetSurfSet, leftFaces->id, 1.0);  // not listed
    block.Add(1, BoundCond::kCftPress, BoundCond::kTargetNodeSet, leftSet, 1.0);    // no category
    block.Add(1, 32, BoundCond::kTargetNodeSet, leftSet, 1.0);                       // no category
    SurfFaces faces;
    faces.Build(block.model);
    BcCatalogue catalogue;
    catalogue.Collect(block.model, faces);
    EXPECT_EQ(Texts(catalogue.categories[BcCatalogue::kBodyForce].descriptions),
              (std::vector<std::string>{"ls=1; body force 9.810000", "ls=1; rotation 2.000000",
                                        "ls=1; acceleration -1.000000", "ls=1; rotation table (SPIN)",
                                        "ls=1; body force distribution"}));
    for (int c = 0; c < BcCatalogue::kCategoryCount; ++c)
        if (c != BcCatalogue::kBodyForce) {
            EXPECT_EQ(catalogue.categories[c].Count(), 0) << c;
        }
}

// ---- The viewer's check state ----

// The selection count of every boundary face, by the x of its centre.
std::vector<int> SelectionsOfFacesAt(const BcViewState& state, const FemModel& model, double x)
{
    std::vector<int> out;
    for (int i = 0; i < state.faces.faces.Count(); ++i) {
        const SurfFaces::Face& face = state.faces.faces[i];
        double sum = 0;
        for (int k = 0; k < face.nodes.Count(); ++k) sum += model.FindNode(face.nodes[k])->position.x;
        if (sum / face.nodes.Count() == x) out.push_back(face.selections);
    }
    return out;
}

TEST(BcViewState, SharedFacesStayLitUntilBothEntriesAreUnchecked)
{
    Block block;
    const std::set<int> left = block.NodesWhere([](const Vec3D& p) { return AtX(p, 0); });
    const int a = block.NodeSet("A", left)->id;
    const int b = block.NodeSet("B", left)->id;
    block.Add(1, BoundCond::kDisp, BoundCond::kTargetNodeSet, a, 0.0, 1);
    block.Add(1, BoundCond::kDisp, BoundCond::kTargetNodeSet, b, 0.0, 1);  // the same description
    BcViewState state;
    state.SetModel(&block.model);
    ASSERT_EQ(state.ItemCount(BcViewState::kDisplacementList), 2);
    const int groupsBefore = state.faces.GroupCount();

    state.SetChecked(BcViewState::kDisplacementList, 0, true);
    state.SetChecked(BcViewState::kDisplacementList, 1, true);
    EXPECT_EQ(SelectionsOfFacesAt(state, block.model, 0.0), (std::vector<int>{2}));
    EXPECT_EQ(Texts(state.legend), (std::vector<std::string>{"ls=1; x constraint", "ls=1; x constraint"}));
    for (int id : left) EXPECT_EQ(*state.faces.nodeSelections.Lookup(id), 2) << id;

    state.SetChecked(BcViewState::kDisplacementList, 0, false);
    EXPECT_EQ(SelectionsOfFacesAt(state, block.model, 0.0), (std::vector<int>{1}));
    EXPECT_EQ(Texts(state.legend), (std::vector<std::string>{"ls=1; x constraint"}));
    state.SetChecked(BcViewState::kDisplacementList, 1, false);
    EXPECT_EQ(SelectionsOfFacesAt(state, block.model, 0.0), (std::vector<int>{0}));
    EXPECT_TRUE(state.legend.Count() == 0);
    for (int id : left) EXPECT_EQ(*state.faces.nodeSelections.Lookup(id), 0) << id;

    // Checked again: the groups built on the first check are reused.
    state.SetChecked(BcViewState::kDisplacementList, 0, true);
    EXPECT_EQ(state.faces.GroupCount(), groupsBefore + 2);
    EXPECT_EQ(SelectionsOfFacesAt(state, block.model, 0.0), (std::vector<int>{1}));
}

TEST(BcViewState, ElementEntriesLightTheBoundaryFacesOfTheirElements)
{
    Block block;
    FemModel::IdSet* first = block.model.NewElemSet("FIRST");
    first->AddId(1);
    const int allNodes = block.model.GetOrAddNodeSet("all_nodes")->id;
    block.Add(1, BoundCond::kTemp, BoundCond::kTargetElemSet, first->id, 30.0);
    block.Add(1, BoundCond::kTemp, BoundCond::kTargetNodeSet, allNodes, 40.0);
    BcViewState state;
    state.SetModel(&block.model);
    ASSERT_EQ(state.ItemCount(BcViewState::kTemperatureList), 2);
    state.SetChecked(BcViewState::kTemperatureList, 0, true);
    // Cell 1 spans x in [0, 1]: five of its six faces are on the boundary, the sixth is shared.
    int lit = 0;
    for (int i = 0; i < state.faces.faces.Count(); ++i) {
        const SurfFaces::Face& face = state.faces.faces[i];
        bool inFirstCell = true;
        for (int k = 0; k < face.nodes.Count(); ++k) inFirstCell = inFirstCell && block.model.FindNode(face.nodes[k])->position.x <= 1.0;
        EXPECT_EQ(face.selections, inFirstCell ? 1 : 0) << i;
        lit += face.selections;
    }
    EXPECT_EQ(lit, 5);
    // The whole-model entry has no ids: nothing more is lit, but its legend line is there.
    state.SetChecked(BcViewState::kTemperatureList, 1, true);
    int after = 0;
    for (int i = 0; i < state.faces.faces.Count(); ++i) after += state.faces.faces[i].selections;
    EXPECT_EQ(after, 5);
    EXPECT_EQ(Texts(state.legend),
              (std::vector<std::string>{"ls=1; temperature 30.000000", "ls=1; temperature 40.000000 (all nodes)"}));
    state.SetChecked(BcViewState::kTemperatureList, 0, false);
    after = 0;
    for (int i = 0; i < state.faces.faces.Count(); ++i) after += state.faces.faces[i].selections;
    EXPECT_EQ(after, 0);
}

TEST(BcViewState, LegendLinesStack15PixelsApartFromTheTop)
{
    const struct {
        int line;
        int height;
        double y;
    } cases[] = {{0, 600, 575}, {1, 600, 560}, {3, 400, 330}};
    for (const auto& c : cases) {
        double x = 0;
        double y = 0;
        BcViewState::LegendPosition(c.line, c.height, x, y);
        EXPECT_EQ(x, 10.0);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace
