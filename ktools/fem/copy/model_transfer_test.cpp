// Carrying a model's data over to its remeshed successor.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using IdSet = FemModel::IdSet;

using KelTest::LogCapture;

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::set<int> SetIds(const IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    return std::set<int>(ids.begin(), ids.end());
}

bool Retained(const FemModel& model, int nodeId)
{
    const FemModel::Node* node = model.FindNode(nodeId);
    if (node == nullptr || !node->values || !node->values->Contains("Retain")) return false;
    String value;
    return FemModel::GetStringValue(*node->values, value, "Retain") == String("yes");
}

// The previous model's tetrahedron: corners (0,0,0), (2,0,0), (0,2,0), (0,0,1); its shortest
// edge is the one of length 1 along z, so the retain tolerance is 1/1000.
void AddTet(FemModel& model, int firstNode, int elemId, int section, const Vec3D& origin)
{
    const Vec3D corners[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    List<int> ids;
    for (int i = 0; i < 4; ++i) {
        model.AddNode(firstNode + i, origin + corners[i], 0);
        ids.Append(firstNode + i);
    }
    model.AddElem(elemId, section, FemModel::kTet4, ids);
}

TEST(ModelTransfer, RetainMarksStayOnlyWithinAThousandthOfTheShortestEdge)
{
    FemModel previous;
    AddTet(previous, 1, 1, 1, Vec3D(0, 0, 0));
    AddTet(previous, 5, 2, 1, Vec3D(10, 0, 0));
    ASSERT_DOUBLE_EQ(previous.MinEdgeLength(), 1.0);
    const double tol = 1.0e-3;
    for (const int id : {2, 3, 6, 7, 8}) {
        previous.FindNode(id)->coordSys = 40 + id;
        FemModel::SetStringValue(previous.FindNode(id)->values.Ensure(), "Retain", id == 2 ? "no" : "maybe");
    }

    FemModel remeshed;
    AddTet(remeshed, 1, 1, 1, Vec3D(0, 0, 0));
    AddTet(remeshed, 5, 2, 1, Vec3D(10, 0, 0));
    remeshed.FindNode(2)->position.x += 0.99 * tol;   // kept
    remeshed.FindNode(3)->position.y += 1.01 * tol;   // moved too far
    remeshed.FindNode(6)->position.z -= 0.99 * tol;   // kept
    FemModel::SetStringValue(remeshed.FindNode(7)->values.Ensure(), "Retain", "old");   // replaced
    remeshed.RemoveElem(2);                                                            // 5 to 8 unused
    remeshed.AddElem(3, 1, FemModel::kTet4, List<int>{5, 6, 7, 1});

    previous.TransferModelData(remeshed);

    EXPECT_TRUE(Retained(remeshed, 2)) << "a value of \"no\" still counts";
    EXPECT_EQ(remeshed.FindNode(2)->coordSys, 42);
    EXPECT_FALSE(Retained(remeshed, 3));
    EXPECT_EQ(remeshed.FindNode(3)->coordSys, 0);
    EXPECT_TRUE(Retained(remeshed, 6));
    EXPECT_EQ(remeshed.FindNode(6)->coordSys, 46);
    EXPECT_TRUE(Retained(remeshed, 7));
    EXPECT_FALSE(remeshed.HasNode(8)) << "unused nodes of the new mesh are removed first";
    EXPECT_FALSE(Retained(remeshed, 1));
}

TEST(ModelTransfer, NothingIsRetainedWithoutAnEdge)
{
    FemModel previous;
    previous.AddNode(1, Vec3D(0, 0, 0), 3);
    FemModel::SetStringValue(previous.FindNode(1)->values.Ensure(), "Retain", "yes");
    FemModel remeshed;
    AddTet(remeshed, 1, 1, 1, Vec3D(0, 0, 0));
    previous.TransferModelData(remeshed);
    EXPECT_FALSE(Retained(remeshed, 1));
    EXPECT_EQ(remeshed.FindNode(1)->coordSys, 0);
}

TEST(ModelTransfer, CutSurfaceIsCarriedAndRenumberedIdsRepaired)
{
    FemModel previous;
    AddTet(previous, 1, 1, 1, Vec3D(0, 0, 0));
    AddTet(previous, 5, 2, 1, Vec3D(5, 5, 5));   // node 5 at (5,5,5)
    AddTet(previous, 9, 3, 1, Vec3D(7, 7, 7));   // node 9 at (7,7,7)
    IdSet* cut = previous.GetOrAddNodeSet("AUTO_CUT_SURF");
    cut->AddIds(List<int>{1, 2, 3, 5}, true);
    FemModel::SetIntValue(cut->values.Ensure(), "surface", 4);

    FemModel remeshed;
    AddTet(remeshed, 1, 1, 1, Vec3D(0, 0, 0));
    AddTet(remeshed, 21, 2, 1, Vec3D(5, 5, 5 + 0.5e-9));   // node 5 came back as 21
    AddTet(remeshed, 31, 3, 1, Vec3D(7, 7, 7 + 2.0e-9));   // node 9 moved: not found again
    // The mesher's own set lists the old ids 5 and 9 and an id the previous model never had.
    remeshed.GetOrAddNodeSet("AUTO_CUT_SURF")->AddIds(List<int>{5, 9, 77}, false);

    LogCapture log;
    previous.TransferModelData(remeshed);
    const std::string text = log.Text();

    const IdSet* repaired = remeshed.FindNodeSet("AUTO_CUT_SURF");
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(SetIds(*repaired), (std::set<int>{1, 2, 3, 21, 9, 77}));
    EXPECT_EQ(Count(text, "AUTO_CUT_SURF node is missing from original mesh"), 1);
    EXPECT_EQ(Count(text, "AUTO_CUT_SURF node is missing from new mesh"), 1);
    ASSERT_TRUE(repaired->values);
    EXPECT_EQ(FemModel::GetIntValue(*repaired->values, "surface"), 4);
    for (const int id : {1, 2, 3, 21}) EXPECT_TRUE(Retained(remeshed, id)) << id;
    EXPECT_FALSE(Retained(remeshed, 4));
    EXPECT_FALSE(Retained(remeshed, 31));
}

TEST(ModelTransfer, CutSurfaceIsMadeOnlyWhenOneOfItsNodesSurvives)
{
    FemModel previous;
    AddTet(previous, 1, 1, 1, Vec3D(0, 0, 0));
    previous.GetOrAddNodeSet("AUTO_CUT_SURF")->AddId(3);
    previous.GetOrAddNodeSet("auto_cut_surf")->AddId(2);   // the name must match exactly

    FemModel gone;
    AddTet(gone, 11, 1, 1, Vec3D(0, 0, 0));
    previous.TransferModelData(gone);
    EXPECT_EQ(gone.FindNodeSet("AUTO_CUT_SURF"), nullptr);

    FemModel kept;
    AddTet(kept, 1, 1, 1, Vec3D(0, 0, 0));
    previous.TransferModelData(kept);
    ASSERT_NE(kept.FindNodeSet("AUTO_CUT_SURF"), nullptr);
    EXPECT_EQ(SetIds(*kept.FindNodeSet("AUTO_CUT_SURF")), (std::set<int>{3}));
    EXPECT_FALSE(kept.FindNodeSet("AUTO_CUT_SURF")->values);
    EXPECT_EQ(kept.FindNodeSet("auto_cut_surf"), nullptr);
}

TEST(ModelTransfer, SectionsGetElementSetsOfTheNewElements)
{
    FemModel previous;
    AddTet(previous, 1, 1, 1, Vec3D(0, 0, 0));
    IdSet* steel = previous.NewElemSet("steel");
    previous.NewElemSet("spare");
    for (const int id : {1, 2}) {
        FemModel::Section* section = previous.AddSection(id);
        section->material = 1;
        section->elemSet = steel->id;   // two sections share one set
    }
    previous.AddSection(3)->elemSet = 0;   // "all_elements"

    FemModel remeshed;
    AddTet(remeshed, 1, 10, 1, Vec3D(0, 0, 0));
    AddTet(remeshed, 5, 11, 2, Vec3D(3, 0, 0));
    AddTet(remeshed, 9, 12, 1, Vec3D(6, 0, 0));
    AddTet(remeshed, 13, 13, 3, Vec3D(9, 0, 0));
    AddTet(remeshed, 17, 14, 8, Vec3D(12, 0, 0));   // a section the previous model lacks
    ASSERT_EQ(remeshed.highestIds.elemSet, -1);

    previous.TransferModelData(remeshed);

    const IdSet* all = remeshed.elemSets.Lookup(0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->name, String(FemModel::kAllElemsSetName));
    EXPECT_NE(all->flags & IdSet::kWholeModel, 0u);
    EXPECT_TRUE(all->idTable.Contains(13));
    EXPECT_EQ(remeshed.FindSectionById(3)->elemSet, 0);

    const IdSet* first = remeshed.elemSets.Lookup(remeshed.FindSectionById(1)->elemSet);
    const IdSet* second = remeshed.elemSets.Lookup(remeshed.FindSectionById(2)->elemSet);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name, String("steel"));
    EXPECT_EQ(second->name, String("steel"));
    EXPECT_EQ(SetIds(*first), (std::set<int>{10, 12}));
    EXPECT_EQ(SetIds(*second), (std::set<int>{11}));
    EXPECT_EQ(*remeshed.elemSetNames.Lookup("steel"), std::max(first->id, second->id));
    EXPECT_EQ(remeshed.FindElemSet("spare"), nullptr);
}

TEST(ModelTransfer, SectionWithoutAPreviousElementSetIsWarnedAboutNotFollowed)
{
    FemModel previous;
    AddTet(previous, 1, 1, 1, Vec3D(0, 0, 0));
    previous.AddSection(1);   // made without an element set (-1)
    FemModel remeshed;
    AddTet(remeshed, 1, 1, 1, Vec3D(0, 0, 0));
    remeshed.NewElemSet("unrelated");

    LogCapture log;
    previous.TransferModelData(remeshed);
    EXPECT_EQ(Count(log.Text(), "Section 1 has no element set"), 1);
    EXPECT_EQ(remeshed.FindSectionById(1)->elemSet, -1);
}

TEST(ModelTransfer, PropertyTablesAreReplacedAndTheMeshKept)
{
    FemModel previous;
    AddTet(previous, 1, 1, 1, Vec3D(0, 0, 0));
    previous.AddCoordSys(3, "cs3");
    previous.AddAmplitude(2, "amp2");
    previous.AddMatProps(7, "steel");
    previous.AddSurface(4, "surf4", FemModel::Surface::kNodeBased);
    previous.SetContactPair("cp", "surf4", "surf4");
    previous.NewTie("tie");
    FemModel::Equation equation;
    equation.id = 2;
    previous.equations.Insert(2, equation);
    previous.AddCoupling(6, "coupling6", FemModel::Coupling::kKinematic);
    previous.AddRigidBody(5);
    previous.AddConstraint(8, FemModel::Constraint::kRbe2);
    previous.AddRefNode(900, Vec3D(1, 1, 1));
    previous.AddOtherElem(901, -1, List<int>{900});
    previous.AddPreTensionSection(3);
    previous.AddCoupledNodeSet(7, "cp_nodes");
    FemModel::SetIntValue(previous.modelValues, "version", 2);
    previous.AddSection(5)->elemSet = previous.NewElemSet("solid")->id;

    FemModel remeshed;
    AddTet(remeshed, 1, 1, 1, Vec3D(0, 0, 0));
    remeshed.AddCoordSys(9, "cs9");
    remeshed.AddMatProps(8, "old");
    remeshed.AddSurface(1, "old_surf", FemModel::Surface::kNodeBased);
    remeshed.AddRefNode(50, Vec3D(0, 0, 0));
    FemModel::SetIntValue(remeshed.modelValues, "stale", 1);
    FemModel::BoundCond* bc = remeshed.AddBoundCond(2, FemModel::BoundCond::kTargetNode, 1);
    remeshed.GetOrAddNodeSet("mesher_set")->AddId(1);
    remeshed.coupledNodeSets.Insert(4, FemModel::CoupledNodeSet());

    previous.TransferModelData(remeshed);

    EXPECT_EQ(remeshed.coordSystems.Count(), 2);   // the base system and 3
    EXPECT_NE(remeshed.FindCoordSys(3), nullptr);
    EXPECT_EQ(remeshed.FindCoordSys(9), nullptr);
    EXPECT_FALSE(remeshed.coordSysNames.Contains("cs9"));
    EXPECT_TRUE(remeshed.amplitudeNames.Contains("amp2"));
    EXPECT_EQ(remeshed.materials.Count(), 1);
    EXPECT_TRUE(remeshed.matNames.Contains("steel"));
    EXPECT_FALSE(remeshed.matNames.Contains("old"));
    EXPECT_EQ(remeshed.surfaces.Count(), 1);
    ASSERT_TRUE(remeshed.surfaceNames.Contains("surf4"));
    EXPECT_EQ(*remeshed.surfaceNames.Lookup("surf4"), 4);
    EXPECT_FALSE(remeshed.surfaceNames.Contains("old_surf"));
    EXPECT_TRUE(remeshed.contactPairs.Contains("cp"));
    EXPECT_TRUE(remeshed.ties.Contains("tie"));
    EXPECT_TRUE(remeshed.equations.Contains(2));
    EXPECT_TRUE(remeshed.couplingNames.Contains("coupling6"));
    EXPECT_TRUE(remeshed.rigidBodies.Contains(5));
    EXPECT_TRUE(remeshed.constraints.Contains(8));
    EXPECT_EQ(remeshed.refNodes.Count(), 1);
    EXPECT_NE(remeshed.FindRefNode(900), nullptr);
    EXPECT_TRUE(remeshed.otherElems.Contains(901));
    EXPECT_TRUE(remeshed.preTensionSections.Contains(3));
    EXPECT_EQ(remeshed.modelValues.Count(), 1);
    EXPECT_EQ(FemModel::GetIntValue(remeshed.modelValues, "version"), 2);
    // The coupled sets are the deck's, as its equations are.
    EXPECT_TRUE(remeshed.coupledNodeSets.Contains(7));
    EXPECT_FALSE(remeshed.coupledNodeSets.Contains(4));
    // Untouched: the mesh, conditions and other node sets.
    EXPECT_EQ(remeshed.elems.Count(), 1);
    EXPECT_EQ(remeshed.boundConds.Count(), 1);
    EXPECT_EQ(bc->model, &remeshed);
    EXPECT_NE(remeshed.FindNodeSet("mesher_set"), nullptr);

    // New records never take the id of a copied one.
    EXPECT_GT(remeshed.NewMatProps("next")->id, 7);
    EXPECT_GT(remeshed.NewSection(7, 0)->id, 5);
    EXPECT_EQ(remeshed.materials.Count(), 2);
    EXPECT_GE(remeshed.highestIds.coordSys, 3);
    EXPECT_GE(remeshed.highestIds.amplitude, 2);
    EXPECT_GE(remeshed.highestIds.surface, 4);
    EXPECT_GE(remeshed.highestIds.coupling, 6);
    EXPECT_GE(remeshed.highestIds.rigidBody, 5);
    EXPECT_GE(remeshed.highestIds.node, 900);
    EXPECT_GE(remeshed.highestIds.elem, 901);
}

}  // namespace

// The marks alone, onto a model that keeps everything else of its own: its unused nodes and its
// tables stay, and the previous model is not changed.
TEST(RetainedMarks, CopiedOntoANewModelWithoutTouchingItsOtherData)
{
    FemModel previous;
    AddTet(previous, 1, 1, 1, Vec3D(0, 0, 0));   // shortest edge 1: tolerance 1/1000
    AddTet(previous, 5, 2, 1, Vec3D(5, 5, 5));   // node 5 at (5,5,5)
    previous.AddMatProps(7, "steel");
    for (const int id : {1, 2, 3}) {
        previous.FindNode(id)->coordSys = 60 + id;
        FemModel::SetStringValue(previous.FindNode(id)->values.Ensure(), "Retain", "yes");
    }
    previous.GetOrAddNodeSet("AUTO_CUT_SURF")->AddIds(List<int>{4, 5}, true);

    FemModel cracked;
    AddTet(cracked, 1, 1, 1, Vec3D(0, 0, 0));
    cracked.FindNode(2)->position.x += 0.99e-3;   // within the tolerance: kept
    cracked.FindNode(3)->position.x += 1.01e-3;   // beyond it: not kept
    cracked.AddNode(41, Vec3D(5, 5, 5 + 0.5e-9), 0);   // node 5 renumbered, used by no element
    cracked.AddNode(42, Vec3D(9, 9, 9), 0);            // used by no element either
    cracked.AddMatProps(3, "own");
    cracked.GetOrAddNodeSet("AUTO_CUT_SURF")->AddIds(List<int>{5, 88}, false);

    LogCapture log;
    FemModel::CopyRetainedMarks(cracked, previous);
    const std::string text = log.Text();

    struct Case {
        int node;
        bool retained;
        int coordSys;
    };
    const Case cases[] = {
        {1, true, 61}, {2, true, 62}, {3, false, 0},
        {4, true, 0},    // an "AUTO_CUT_SURF" node: marked, its coordinate system its own
        {41, true, 0},   // the renumbered one found again at the old place
        {42, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_TRUE(cracked.HasNode(c.node));
        EXPECT_EQ(Retained(cracked, c.node), c.retained);
        EXPECT_EQ(cracked.FindNode(c.node)->coordSys, c.coordSys);
    }
    ASSERT_NE(cracked.FindNodeSet("AUTO_CUT_SURF"), nullptr);
    EXPECT_EQ(SetIds(*cracked.FindNodeSet("AUTO_CUT_SURF")), (std::set<int>{4, 41, 88}));
    EXPECT_EQ(Count(text, "AUTO_CUT_SURF node is missing from original mesh"), 1);   // 88
    EXPECT_EQ(Count(text, "AUTO_CUT_SURF node is missing from new mesh"), 0);
    EXPECT_EQ(cracked.nodes.Count(), 6);
    EXPECT_EQ(cracked.materials.Count(), 1);
    EXPECT_TRUE(cracked.matNames.Contains("own"));
    EXPECT_FALSE(cracked.matNames.Contains("steel"));
    // The previous model keeps its marks and its set as they were.
    EXPECT_EQ(SetIds(*previous.FindNodeSet("AUTO_CUT_SURF")), (std::set<int>{4, 5}));
    EXPECT_FALSE(previous.FindNode(4)->values);
}

// The *NCOPY sets of a cracked model: an id naming a node (or a reference node) of the model
// stays; one naming none leaves its set, with one warning per set naming it and the count, and
// a set left with no node is said too. Sets without the mark keep every id, and a set's other
// values stay.
TEST(ModelTransfer, NcopySetsLoseOnlyTheIdsTheCrackedModelLacks)
{
    FemModel model;
    for (int id = 1; id <= 4; ++id) model.AddNode(id, Vec3D(id, 0.0, 0.0), 0);
    model.AddRefNode(50, Vec3D(0.0, 0.0, 9.0));
    struct Case {
        const char* name;
        bool marked;
        List<int> ids;
        std::set<int> after;
    };
    const Case cases[] = {
        {"copies_all_here", true, {1, 2, 3}, {1, 2, 3}},
        {"copies_two_gone", true, {2, 7, 4, 9}, {2, 4}},
        {"copies_with_a_ref", true, {50, 8}, {50}},
        {"copies_all_gone", true, {7, 8}, {}},
        {"plain_with_gone", false, {1, 7}, {1, 7}},
    };
    for (const Case& c : cases) {
        IdSet* set = model.GetOrAddNodeSet(c.name);
        set->AddIds(c.ids, false);
        if (c.marked) FemModel::SetStringValue(set->values.Ensure(), "from_ncopy", "BOTTOM");
    }
    LogCapture log;
    model.ProcessNCopyEntities();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IdSet* set = model.FindNodeSet(c.name);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(SetIds(*set), c.after);
        if (c.marked) {
            String source;
            EXPECT_EQ(FemModel::GetStringValue(*set->values, source, "from_ncopy"), String("BOTTOM"));
        }
    }
    EXPECT_EQ(log.Count("*NCOPY set copies_two_gone: 2 of its nodes are not in the cracked model"), 1);
    EXPECT_EQ(log.Count("*NCOPY set copies_with_a_ref: 1 of its nodes are not in the cracked model"), 1);
    EXPECT_EQ(log.Count("*NCOPY set copies_all_gone: 2 of its nodes are not in the cracked model"), 1);
    EXPECT_EQ(log.Count("*NCOPY set copies_all_gone holds no node of the cracked model"), 1);
    EXPECT_EQ(log.Count("*NCOPY set"), 4);
}
