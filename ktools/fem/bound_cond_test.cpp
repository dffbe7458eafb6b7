/*
 * Tests how a FemModel names, stores and copies boundary conditions, and how its load steps edit,
 * query and extend their lists of them. Tests that need a model build a small one, add conditions
 * through AddBoundCond, which names, numbers and stores them, and link them to a step with
 * AddToStep, because a step refers to conditions by id. The copy tests pair FilledCondition with
 * ExpectSameData, so the two must be changed together. The last group flags steps with
 * "CFT_new_load_step", runs AddCftFixedBcs and checks which steps received conditions and which
 * were left as they were.
 */
#include "ktools/fem/bound_cond.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::InterpFunc;
using KTools::List;
using KTools::Pair;
using KTools::String;
using BoundCond = KTools::FemModel::BoundCond;
using LoadStep = KTools::FemModel::LoadStep;

// LogCapture counts warnings by these texts, so they have to stay in step with the messages
// GenBcName logs.
const char* const kUnknownType = "FemModel::GenBcName Unknown BC type";
const char* const kMissingComponents = "FemModel::GenBcName missing components";

using KelTest::LogCapture;

// Comparing std::string compares the characters and lets a failed expectation print both texts,
// where comparing CStr() pointers would compare addresses.
std::string Str(const String& s) { return std::string(s.CStr()); }

// A model with node set "fixed" (returned id) besides "all_nodes".
int AddFixedSet(FemModel& model)
{
    // The order matters: "all_nodes" is made first and gets id 0, which other tests pass as a
    // literal target id, and "fixed" gets a later id.
    model.GetOrAddNodeSet("all_nodes");
    return model.GetOrAddNodeSet("fixed")->id;
}

// Adds to both of the step's lists at once, since they are parallel: the scale at index i belongs
// to the condition id at index i. Appending to one alone would shift the pairs that follow.
void AddToStep(LoadStep& step, const BoundCond& bc)
{
    step.conditionIds.Append(bc.id);
    step.conditionScales.Append(1.0);
}

// ----- Names -----

TEST(BoundCondNames, RepeatedNamesGetNumberSuffixes)
{
    FemModel model;
    const int fixed = AddFixedSet(model);
    // The first use of a name has no number and the second gets "_2", so there is no "_1". The
    // suffix comes from the names already in the model, as the three calls below are identical.
    const char* const expected[] = {"DISP_fixed_X", "DISP_fixed_X_2", "DISP_fixed_X_3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        BoundCond* bc = model.AddBoundCond(2, BoundCond::kTargetNodeSet, fixed, BoundCond::kX);
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ(Str(bc->name), expected[i]);
        EXPECT_EQ(bc->id, i + 1);
        EXPECT_EQ(bc->type, 2);
        EXPECT_EQ(bc->model, &model);
        EXPECT_EQ(bc->targetKind, BoundCond::kTargetNodeSet);
        EXPECT_EQ(bc->targetId, fixed);
        EXPECT_EQ(bc->components, 1u);
        // The returned pointer is the stored record itself and not a copy, which is why tests can
        // go on to set value, hasTable and other fields through it.
        EXPECT_EQ(model.boundConds.Lookup(i + 1), bc);
        ASSERT_NE(model.boundCondNames.Lookup(expected[i]), nullptr);
        EXPECT_EQ(*model.boundCondNames.Lookup(expected[i]), i + 1);
    }
    // Ids are handed out from 1 upward, and the highest one used is kept beside the table, so
    // after three additions both the highest id and the count are 3.
    EXPECT_EQ(model.highestIds.boundCond, 3);
    EXPECT_EQ(model.boundConds.Count(), 3);
}

TEST(BoundCondNames, GeneratedNamesAndWarnings)
{
    // The two warning counts are exact: a case fails when an expected warning is absent, when it
    // is logged twice, or when the other warning appears.
    struct Case {
        int type;
        const char* target;
        unsigned components;
        const char* name;
        int unknownWarnings;
        int missingWarnings;
    };
    // A name is the type's prefix, "_", the target and then one "_" part per component bit, lowest
    // bit first: 8 | 32 gives "_N_RY" and 127 gives all seven. Codes outside 1 to 35 fall back to
    // "UNKN_BC", warn once and drop the components, as with 36 and bit 1. Only the displacement,
    // force and moment codes, 1 to 9, warn about a zero mask; temperature 17 does not. An empty
    // target still keeps its separator, hence the double underscore in "FORCE__Y".
    const Case cases[] = {
        {2, "fixed", 3, "DISP_fixed_X_Y", 0, 0},
        {17, "all_nodes", 0, "TEMP_all_nodes", 0, 0},
        {0, "all_nodes", 0, "UNKN_BC_all_nodes", 1, 0},
        {36, "s", 1, "UNKN_BC_s", 1, 0},
        {-4, "s", 0, "UNKN_BC_s", 1, 0},
        {1, "fixed", 0, "DISP_fixed", 0, 1},
        {9, "m", 0, "MOMENT_m", 0, 1},
        {5, "NODE12", 4, "FORCE_NODE12_Z", 0, 0},
        {7, "s", 127, "MOMENT_s_X_Y_Z_N_RX_RY_RZ", 0, 0},
        {3, "s", 8 | 32, "DISP_s_N_RY", 0, 0},
        {10, "top", 7, "PRESS_top", 0, 0},   // pressures name no components
        {35, "v", 0, "VELOCITY_v", 0, 0},
        {4, "", 2, "FORCE__Y", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " components " << c.components);
        // Made anew inside the loop so that the counts below cover this case's call alone.
        LogCapture log;
        EXPECT_EQ(Str(FemModel::GenBcName(c.type, c.target, c.components)), c.name);
        EXPECT_EQ(log.Warnings(kUnknownType), c.unknownWarnings);
        EXPECT_EQ(log.Warnings(kMissingComponents), c.missingWarnings);
    }
}

TEST(BoundCondNames, EveryTypeCodeHasItsPrefix)
{
    // The prefix of each code 1 to 35, written out from the code table.
    const char* const prefixes[] = {
        "DISP",      "DISP",        "DISP",         "FORCE",    "FORCE",    "FORCE",   "MOMENT",
        "MOMENT",    "MOMENT",      "PRESS",        "PRESS",    "PRESS",    "TRACT",   "TRACT",
        "TRACT",     "TEMP",        "TEMP",         "TEMP",     "SURF_TEMP", "SURF_TEMP",
        "SUBMOD_DISP", "SUBMOD_PRESS", "BODY",      "OMEGA",    "CORIOLIS", "ACCEL",   "OMEGA",
        "CFT_PRESS", "CFT_TRACT",   "ELEC_POT",     "ELEC_POT", "CUR_DENS", "CUR_DENS", "VELOCITY",
        "VELOCITY",
    };
    // Ties the table to the loop bound below. A prefix added or dropped stops the build instead of
    // making the loop read past the array or skip a code.
    static_assert(sizeof(prefixes) / sizeof(prefixes[0]) == 35);
    for (int type = 1; type <= 35; ++type) {
        SCOPED_TRACE(type);
        // Codes start at 1 and the array at 0, hence type - 1. Only codes up to 9 show the
        // component: 9 gives "MOMENT_t_X", while 10 gives "PRESS_t" although the same bit is
        // passed.
        const std::string expected = std::string(prefixes[type - 1]) + "_t" + (type <= 9 ? "_X" : "");
        EXPECT_EQ(Str(FemModel::GenBcName(type, "t", 1)), expected);
    }
}

TEST(BoundCondNames, TargetNamesByKind)
{
    FemModel model;
    const int fixed = AddFixedSet(model);
    FemModel::IdSet* elemSet = model.NewElemSet("body");
    FemModel::IdSet* surfSet = model.NewSurfSet("top_faces");
    FemModel::Surface surface;
    // The surface goes straight into the table, so the key used for Insert and the surface's own
    // id have to be kept equal by hand.
    surface.id = 4;
    surface.name = "outer";
    model.surfaces.Insert(4, surface);

    struct Case {
        int type;
        int kind;
        int targetId;
        unsigned components;
        const char* prefix;
        const char* name;
    };
    // Sets and surfaces are named by looking up the id, while nodes, elements and faces are named
    // from the number alone: node 12 is not in this model and still gives "NODE12". Kind none
    // ignores its id, so 99 leaves only "BODY_". A prefix goes in front of the whole generated
    // name. All cases share one model, so the expected names must differ from one another, or the
    // later one would gain a number suffix.
    const Case cases[] = {
        {17, BoundCond::kTargetNodeSet, 0, 0, "", "TEMP_all_nodes"},
        {2, BoundCond::kTargetNodeSet, fixed, 4, "", "DISP_fixed_Z"},
        {23, BoundCond::kTargetElemSet, elemSet->id, 0, "", "BODY_body"},
        {10, BoundCond::kTargetSurfSet, surfSet->id, 0, "", "PRESS_top_faces"},
        {13, BoundCond::kTargetSurface, 4, 0, "", "TRACT_outer"},
        {5, BoundCond::kTargetNode, 12, 4, "", "FORCE_NODE12_Z"},
        {26, BoundCond::kTargetElem, 7, 0, "", "ACCEL_ELEM7"},
        {11, BoundCond::kTargetFace, 1234, 0, "", "PRESS_FACE1234"},
        {23, BoundCond::kTargetNone, 99, 0, "", "BODY_"},
        {2, BoundCond::kTargetNodeSet, fixed, 1, "cft_fixed_", "cft_fixed_DISP_fixed_X"},
        // A target the model does not hold names nothing rather than failing.
        {2, BoundCond::kTargetNodeSet, 77, 2, "", "DISP__Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundCond* bc = model.AddBoundCond(c.type, c.kind, c.targetId, c.components, c.prefix);
        EXPECT_EQ(Str(bc->name), c.name);
    }

    // The short form: components 0, no prefix.
    LogCapture log;
    // Leaving out the mask counts as a zero mask, so a displacement added this way logs the
    // missing-components warning. The capture starts after the loop and therefore counts this call
    // only.
    const BoundCond* shortForm = model.AddBoundCond(1, BoundCond::kTargetNodeSet, fixed);
    EXPECT_EQ(Str(shortForm->name), "DISP_fixed");
    EXPECT_EQ(shortForm->components, 0u);
    EXPECT_EQ(log.Warnings(kMissingComponents), 1);
}

// ----- The record -----

TEST(BoundCondRecord, ConstructorAndSetTypeGiveTheDefaults)
{
    // The constructor passes the type through SetType, so a new condition starts with no target
    // (kind 0, id -1), no value table and no model.
    BoundCond bc(7, "load", 13);
    EXPECT_EQ(bc.id, 7);
    EXPECT_EQ(Str(bc.name), "load");
    EXPECT_EQ(bc.type, 13);
    EXPECT_EQ(bc.targetKind, 0);
    EXPECT_EQ(bc.targetId, -1);
    EXPECT_EQ(bc.tableIndex, -1);
    EXPECT_EQ(bc.hasTable, 0);
    EXPECT_EQ(bc.model, nullptr);

    // Fields that SetType resets are first given values other than their defaults; without that
    // the checks after the second SetType would pass even if it reset nothing.
    FemModel model;
    bc.value[0] = 1.0;
    bc.value[3] = -2.0;
    bc.tableName = "tab";
    bc.components = 5;
    bc.vectorLists.Insert(1, List<KTools::Vec3D>{{1.0, 2.0, 3.0}});
    bc.realLists.Insert(2, List<double>{4.0});
    bc.targetKind = 3;
    bc.targetId = 9;
    bc.hasTable = 1;
    bc.tableIndex = 0;
    bc.model = &model;
    // A condition starts without named values, and Ensure creates the table on first use. This
    // entry has to survive SetType.
    FemModel::SetIntValue(bc.values.Ensure(), "nas_sid", 4);

    // SetType also clears the model pointer and the target, so code that changes the type of a
    // stored condition this way has to set both again. Assigning the type field directly, as a
    // test further down does, leaves everything else in place.
    bc.SetType(16);
    EXPECT_EQ(bc.type, 16);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bc.value[i], 0.0);
    EXPECT_TRUE(bc.tableName.IsEmpty());
    EXPECT_EQ(bc.components, 0u);
    EXPECT_EQ(bc.vectorLists.Count(), 0);
    EXPECT_EQ(bc.realLists.Count(), 0);
    EXPECT_EQ(bc.targetKind, 0);
    EXPECT_EQ(bc.targetId, -1);
    EXPECT_EQ(bc.hasTable, 0);
    EXPECT_EQ(bc.tableIndex, -1);
    EXPECT_EQ(bc.model, nullptr);
    // Id, name and named values come before the type and stay.
    EXPECT_EQ(bc.id, 7);
    EXPECT_EQ(Str(bc.name), "load");
    ASSERT_TRUE(bc.values);
    EXPECT_EQ(FemModel::GetIntValue(*bc.values, "nas_sid"), 4);
}

// Builds a source for the copy tests with a recognizable value in the fields that a copy must
// carry. The constructor runs SetType, so the fields can only be filled after it. The list keys 5
// and 6 and the "SUBMODEL" entry are looked up by ExpectSameData, and a new field should be added
// in both places.
BoundCond FilledCondition(FemModel* model)
{
    BoundCond bc(3, "src", 13);
    // The four values together are a magnitude of 2.5 and the direction (0, 1, 0).
    bc.value[0] = 2.5;
    bc.value[1] = 0.0;
    bc.value[2] = 1.0;
    bc.value[3] = 0.0;
    bc.tableName = "amp";
    bc.components = 6;
    // Surface set 2 exists in none of the models these tests build. A copy must carry the
    // reference over unchecked, and a name generated from it has an empty target part.
    bc.targetKind = BoundCond::kTargetSurfSet;
    bc.targetId = 2;
    bc.hasTable = 1;
    bc.tableIndex = 1;
    bc.vectorLists.Insert(5, List<KTools::Vec3D>{{0.0, 0.0, 1.0}});
    bc.realLists.Insert(6, List<double>{1.5, 2.5});
    bc.function = std::make_unique<InterpFunc>(List<double>{0.0, 1.0}, List<double>{10.0, 20.0}, 0);
    FemModel::SetStringValue(bc.values.Ensure(), "SUBMODEL", "yes");
    bc.model = model;
    return bc;
}

// Leaves out id and model on purpose, because the three ways of copying treat them differently and
// each caller checks them itself. A failed ASSERT returns from this helper only, so the calling
// test carries on with its own checks.
void ExpectSameData(const BoundCond& copy, const BoundCond& source)
{
    EXPECT_EQ(Str(copy.name), Str(source.name));
    EXPECT_EQ(copy.type, source.type);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.value[i], source.value[i]);
    EXPECT_EQ(Str(copy.tableName), Str(source.tableName));
    EXPECT_EQ(copy.components, source.components);
    EXPECT_EQ(copy.targetKind, source.targetKind);
    EXPECT_EQ(copy.targetId, source.targetId);
    EXPECT_EQ(copy.hasTable, source.hasTable);
    EXPECT_EQ(copy.tableIndex, source.tableIndex);
    ASSERT_NE(copy.vectorLists.Lookup(5), nullptr);
    EXPECT_EQ((*copy.vectorLists.Lookup(5))[0], KTools::Vec3D(0.0, 0.0, 1.0));
    ASSERT_NE(copy.realLists.Lookup(6), nullptr);
    EXPECT_EQ((*copy.realLists.Lookup(6))[1], 2.5);
    ASSERT_TRUE(copy.function);
    // Different addresses with equal contents show a deep copy. A shared function would let an
    // edit of the copy change the source. The named values are checked in the same way below.
    EXPECT_NE(copy.function.get(), source.function.get());
    EXPECT_FALSE(copy.function->Differs(*source.function));
    ASSERT_TRUE(copy.values);
    EXPECT_NE(copy.values.get(), source.values.get());
    String text;
    EXPECT_EQ(Str(FemModel::GetStringValue(*copy.values, text, "SUBMODEL")), "yes");
}

TEST(BoundCondRecord, CopyIsDeepAndAssignmentKeepsTheModel)
{
    FemModel source;
    FemModel target;
    const BoundCond original = FilledCondition(&source);

    // Copy construction is the one case here that takes over the source's model pointer.
    const BoundCond constructed(original);
    ExpectSameData(constructed, original);
    EXPECT_EQ(constructed.id, 3);
    EXPECT_EQ(constructed.model, &source);

    BoundCond assigned(1, "old", 2);
    // The target starts with its own model and its own function, so the test shows that assignment
    // keeps the first and replaces the second with a clone of the source's function.
    assigned.model = &target;
    assigned.function = std::make_unique<InterpFunc>();
    assigned = original;
    ExpectSameData(assigned, original);
    EXPECT_EQ(assigned.id, 3);
    EXPECT_EQ(assigned.model, &target);

    // A source without a function takes the target's away.
    BoundCond plain(4, "plain", 2);
    // Assignment replaces rather than merges: a source with neither function nor named values
    // leaves the target with neither.
    assigned = plain;
    EXPECT_FALSE(assigned.function);
    EXPECT_FALSE(assigned.values);
}

TEST(BoundCondRecord, CopyingAddTakesEveryFieldButTheId)
{
    FemModel source;
    FemModel model;
    model.GetOrAddNodeSet("all_nodes");
    model.AddBoundCond(17, BoundCond::kTargetNodeSet, 0);   // id 1
    const BoundCond original = FilledCondition(&source);

    // The source belongs to another model, yet the stored copy points at this one and takes this
    // model's next id, 2, in place of the source's 3.
    BoundCond* copy = model.AddBoundCond(original);
    EXPECT_EQ(copy->id, 2);
    EXPECT_EQ(copy->model, &model);
    ExpectSameData(*copy, original);
    EXPECT_EQ(model.highestIds.boundCond, 2);
    // Both the generated name (surface set 2 is not in this model) and the copied one name it.
    ASSERT_NE(model.boundCondNames.Lookup("src"), nullptr);
    EXPECT_EQ(*model.boundCondNames.Lookup("src"), 2);
    // The type is 13 and the missing target adds nothing, which gives "TRACT_". Components 6 do
    // not show, since tractions name none.
    ASSERT_NE(model.boundCondNames.Lookup("TRACT_"), nullptr);
    EXPECT_EQ(*model.boundCondNames.Lookup("TRACT_"), 2);

    // A copy of a condition of the same model.
    BoundCond* again = model.AddBoundCond(*model.boundConds.Lookup(1));
    // The new record gets the next id, but its name is copied unchanged, so conditions 1 and 3 now
    // carry the same name.
    EXPECT_EQ(again->id, 3);
    EXPECT_EQ(Str(again->name), "TEMP_all_nodes");
    EXPECT_EQ(Str(model.boundConds.Lookup(1)->name), "TEMP_all_nodes");
    // The name table holds one id per name, and the copied name now leads to the newest record, 3,
    // as does the generated "TEMP_all_nodes_2". Condition 1 still has its name but is reached by
    // id, so a name lookup after a copy within one model does not give the original.
    EXPECT_EQ(*model.boundCondNames.Lookup("TEMP_all_nodes"), 3);
    EXPECT_EQ(*model.boundCondNames.Lookup("TEMP_all_nodes_2"), 3);
}

TEST(BoundCondRecord, TargetLookups)
{
    FemModel model;
    const int fixed = AddFixedSet(model);
    FemModel::IdSet* elemSet = model.NewElemSet("body");
    FemModel::IdSet* surfSet = model.NewSurfSet("top");
    FemModel::Surface surface;
    surface.id = 3;
    surface.name = "outer";
    model.surfaces.Insert(3, surface);

    // The kind is passed as a plain number here: 1 node set, 2 element set, 3 surface set, 4
    // surface. Each getter searches its own table with the target id.
    EXPECT_EQ(model.AddBoundCond(2, 1, fixed, 1)->GetNodeSet(), model.FindNodeSetById(fixed));
    EXPECT_EQ(model.AddBoundCond(23, 2, elemSet->id)->GetElemSet(), elemSet);
    EXPECT_EQ(model.AddBoundCond(10, 3, surfSet->id)->GetSurfSet(), surfSet);
    EXPECT_EQ(model.AddBoundCond(13, 4, 3)->GetSurface(), model.FindSurface(3));
    // Adding a condition does not require its target to exist; the missing set shows up only as
    // null when it is looked up, so callers of the getters have to check.
    EXPECT_EQ(model.AddBoundCond(10, 3, 55)->GetSurfSet(), nullptr);

    // The target id is a valid one, but a condition built outside a model has nowhere to look it
    // up, so the result is null.
    BoundCond loose(1, "loose", 2);
    loose.targetId = fixed;
    EXPECT_EQ(loose.GetNodeSet(), nullptr);
}

// ----- Load steps -----

TEST(LoadStepEdits, ConditionsByIndexAndName)
{
    FemModel model;
    const int fixed = AddFixedSet(model);
    // A new model already has one load step, so index 0 is valid without calling AddLoadStep.
    LoadStep& step = *model.GetLoadStep(0);
    const BoundCond* first = model.AddBoundCond(2, 1, fixed, 1);
    const BoundCond* second = model.AddBoundCond(17, 1, 0);
    AddToStep(step, *first);
    AddToStep(step, *second);

    EXPECT_EQ(step.GetBoundCond(0), first);
    EXPECT_EQ(step.GetBoundCond(1), second);
    // Negative indices count back from the end: with two conditions, -1 means index 1 and -2 means
    // index 0.
    EXPECT_EQ(step.GetBoundCond(-1), second);
    EXPECT_EQ(step.GetBoundCond(-2), first);
    EXPECT_TRUE(step.HasBoundCondNamed("DISP_fixed_X"));
    EXPECT_TRUE(step.HasBoundCondNamed("TEMP_all_nodes"));
    // Names must match in full: neither the beginning of a held name nor a held name with a suffix
    // counts.
    EXPECT_FALSE(step.HasBoundCondNamed("DISP_fixed"));
    EXPECT_FALSE(step.HasBoundCondNamed("DISP_fixed_X_2"));

    // Clearing must empty the id list and the scale list together and keep the storage of the ids
    // for refilling. The conditions themselves stay in the model, which owns them; the step drops
    // only its references.
    const int capacity = step.conditionIds.Capacity();
    step.ClearBoundConds();
    EXPECT_EQ(step.conditionIds.Count(), 0);
    EXPECT_EQ(step.conditionScales.Count(), 0);
    EXPECT_EQ(step.conditionIds.Capacity(), capacity);
    EXPECT_EQ(model.boundConds.Count(), 2);
    EXPECT_FALSE(step.HasBoundCondNamed("DISP_fixed_X"));
}

TEST(LoadStepEdits, DefaultsAndCombinations)
{
    FemModel model;
    // This is the second step, as the model starts with one. The set ids of a new step are -1 for
    // no selection, and both overall scales are 1.
    LoadStep& step = *model.AddLoadStep();
    EXPECT_FALSE(step.caseControl);
    for (const int id : {step.spcSetId, step.loadSetId, step.dloadSetId, step.initTempSetId})
        EXPECT_EQ(id, -1);
    EXPECT_EQ(step.loadScale, 1.0);
    EXPECT_EQ(step.dloadScale, 1.0);
    EXPECT_EQ(step.spcSetIds.Count(), 0);
    EXPECT_EQ(step.modelChanges.Count(), 0);

    step.AddLoadCombination({4, 2.0});
    step.AddLoadCombination({4, 3.0});   // the same set again is kept
    step.AddDloadCombination({9, 0.5});
    ASSERT_EQ(step.loadCombination.Count(), 2);
    EXPECT_EQ(step.loadCombination[1], (Pair<int, double>{4, 3.0}));
    ASSERT_EQ(step.dloadCombination.Count(), 1);

    // Longer than both lists it replaces, which hold two entries and one, so a merge or an append
    // would show in the count of three.
    const List<Pair<int, double>> replacement{{1, 1.0}, {2, -1.0}, {3, 0.25}};
    step.SetLoadCombination(replacement);
    step.SetDloadCombination(replacement);
    for (const List<Pair<int, double>>* list : {&step.loadCombination, &step.dloadCombination}) {
        ASSERT_EQ(list->Count(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ((*list)[i], replacement[i]);
    }
}

// Merging depends on whether the step already holds keys. Starting empty, {10: 5, 11: 6} is copied
// as it stands; merging {11: 9, 12: 7} afterwards gives {10: 5, 11: 6, 12: 0}. The incoming values
// 9 and 7 are both dropped.
TEST(LoadStepEdits, MergeSpcIds)
{
    LoadStep step;
    Dict<int, int> first;
    first.Insert(10, 5);
    first.Insert(11, 6);
    step.MergeSpcIds(first);   // empty: a copy, values included
    ASSERT_EQ(step.spcSetIds.Count(), 2);
    EXPECT_EQ(*step.spcSetIds.Lookup(10), 5);
    EXPECT_EQ(*step.spcSetIds.Lookup(11), 6);

    Dict<int, int> second;
    second.Insert(11, 9);
    second.Insert(12, 7);
    step.MergeSpcIds(second);   // held keys keep their value, new ones get 0
    ASSERT_EQ(step.spcSetIds.Count(), 3);
    EXPECT_EQ(*step.spcSetIds.Lookup(11), 6);
    EXPECT_EQ(*step.spcSetIds.Lookup(12), 0);
}

TEST(LoadStepEdits, ModelChangesAndManyStepsSurviveGrowth)
{
    FemModel model;
    FemModel::ModelChange change;
    change.action = "REMOVE";
    change.type = "TYPE=ELEMENT";
    change.firstNames.Append("set_a");
    change.secondNames.Append("");
    // Stored before the twelve additions below, so the checks after them show that the nested
    // lists come through the growth of the step list. The step is fetched again for each check
    // instead of being held by reference, since growth may move it.
    model.GetLoadStep(0)->modelChanges.Append(change);
    for (int i = 0; i < 12; ++i) model.AddLoadStep()->name = String::Format("step%d", i);
    ASSERT_EQ(model.loadSteps.Count(), 13);
    // The back pointer has to be right in every step, because a step holds only ids and needs its
    // model to resolve them into conditions.
    for (const LoadStep& step : model.loadSteps) EXPECT_EQ(step.model, &model);
    ASSERT_EQ(model.GetLoadStep(0)->modelChanges.Count(), 1);
    EXPECT_EQ(Str(model.GetLoadStep(0)->modelChanges[0].action), "REMOVE");
    EXPECT_EQ(Str(model.GetLoadStep(0)->modelChanges[0].firstNames[0]), "set_a");
    EXPECT_EQ(Str(model.GetLoadStep(-1)->name), "step11");
}

// ----- Load-step queries -----

TEST(LoadStepQueries, FixedDisplacementOnlySteps)
{
    // The cases start from one step that qualifies and make a single change, so a false result
    // points to that change alone.
    enum Change { kNothing, kFlag, kTypeTwo, kNonzero, kDispTable, kPilotNode };
    struct Case {
        const char* what;
        Change change;
        const char* flag;
        bool expected;
    };
    // A step qualifies when its conditions are plain zero displacements of type 1 and it carries
    // none of the five flags listed. An unrelated key such as "ref_temp" does not disqualify it,
    // but type 2 does, even with the value 0, and so do the "DispTable" and "PilotNode" entries on
    // the condition.
    const Case cases[] = {
        {"zero type-1 displacement", kNothing, nullptr, true},
        {"global_has_bcs", kFlag, "global_has_bcs", false},
        {"has_nonzero_disp", kFlag, "has_nonzero_disp", false},
        {"has_nonzero_temp", kFlag, "has_nonzero_temp", false},
        {"CFT_new_load_step", kFlag, "CFT_new_load_step", false},
        {"CFT_added_to_load_step", kFlag, "CFT_added_to_load_step", false},
        {"other flag", kFlag, "ref_temp", true},
        {"type 2", kTypeTwo, nullptr, false},
        {"value 0.5", kNonzero, nullptr, false},
        {"DispTable", kDispTable, nullptr, false},
        {"PilotNode", kPilotNode, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        const int fixed = AddFixedSet(model);
        BoundCond* bc = model.AddBoundCond(1, 1, fixed, 7);
        AddToStep(*model.GetLoadStep(0), *bc);
        switch (c.change) {
        case kNothing: break;
        case kFlag: FemModel::SetIntValue(model.GetLoadStep(0)->values.Ensure(), c.flag, 1); break;
        case kTypeTwo: bc->type = 2; break;
        case kNonzero: bc->value[0] = 0.5; break;
        case kDispTable: FemModel::SetStringValue(bc->values.Ensure(), "DispTable", "t"); break;
        case kPilotNode: FemModel::SetIntValue(bc->values.Ensure(), "PilotNode", 3); break;
        }
        // The model has one step, so 0 and -1 name the same one and must agree.
        EXPECT_EQ(model.IsFixedDispOnlyStep(0), c.expected);
        EXPECT_EQ(model.IsFixedDispOnlyStep(-1), c.expected);
    }

    FemModel empty;
    EXPECT_TRUE(empty.IsFixedDispOnlyStep(0));   // no conditions at all
}

TEST(LoadStepQueries, ReferenceTemperature)
{
    FemModel model;
    model.GetOrAddNodeSet("all_nodes");
    // Starts at a value no case expects, so the check shows that a failed lookup sets the result
    // to 0 instead of leaving it alone. It is set back to -1 before other failing calls for the
    // same reason.
    double out = -1.0;
    EXPECT_FALSE(model.GetRefTemp(out));
    EXPECT_EQ(out, 0.0);

    LoadStep& first = *model.GetLoadStep(0);
    BoundCond* tabled = model.AddBoundCond(16, 1, 0);
    tabled->hasTable = 1;
    tabled->tableIndex = 0;
    // With hasTable set, the single value must be ignored; 99 would show up in the result if it
    // were used.
    tabled->value[0] = 99.0;
    AddToStep(first, *tabled);
    out = -1.0;
    EXPECT_FALSE(model.GetRefTemp(out));   // a value table is no reference temperature
    EXPECT_EQ(out, 0.0);

    BoundCond* uniform = model.AddBoundCond(17, 1, 0);
    uniform->value[0] = 20.0;
    AddToStep(first, *uniform);
    BoundCond* later = model.AddBoundCond(16, 1, 0);
    later->value[0] = 30.0;
    AddToStep(first, *later);
    // The conditions are taken in step order. The one with a table is passed over, then 20 is
    // found and ends the search before 30. Type 16 without a table also counts as a single value,
    // but here it comes too late.
    EXPECT_TRUE(model.GetRefTemp(out));
    EXPECT_EQ(out, 20.0);

    // A "ref_temp" entry on the step wins over its conditions: the result changes from 20 to 293
    // although the conditions are unchanged.
    FemModel::SetFloatValue(first.values.Ensure(), "ref_temp", 293.0);
    EXPECT_TRUE(model.GetRefTemp(out));
    EXPECT_EQ(out, 293.0);

    // Only the first load step counts.
    FemModel second;
    second.GetOrAddNodeSet("all_nodes");
    BoundCond* inLater = second.AddBoundCond(17, 1, 0);
    inLater->value[0] = 50.0;
    AddToStep(*second.AddLoadStep(), *inLater);
    EXPECT_FALSE(second.GetRefTemp(out));

    // The conditions are still in the model, but with no first step to apply them there is no
    // reference temperature, and the call must cope with the empty list.
    model.loadSteps.Clear();
    out = -1.0;
    EXPECT_FALSE(model.GetRefTemp(out));
    EXPECT_EQ(out, 0.0);
}

// The initial temperatures of a remeshed deck come node by node: one value on every node is
// the reference, a field (two values, or a node left out) is none.
TEST(LoadStepQueries, ReferenceTemperatureFromATableOfEveryNode)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> table;
        bool expected;
    };
    // The last case has three entries for three nodes, so comparing counts is not enough: node 3
    // has no value while node 4 is unknown to the model. Each node of the model has to be found in
    // the table.
    const Case cases[] = {
        {"one value on every node", {{1, 20.0}, {2, 20.0}, {3, 20.0}}, true},
        {"two values", {{1, 20.0}, {2, 20.0}, {3, 100.0}}, false},
        {"a node left out", {{1, 20.0}, {3, 20.0}}, false},
        {"a node the model lacks instead", {{1, 20.0}, {2, 20.0}, {4, 20.0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        for (int id = 1; id <= 3; ++id) model.AddNode(id, KTools::Vec3D(id, 0.0, 0.0), 0);
        FemModel::IdSet* all = model.GetOrAddNodeSet("all_nodes");
        Dict<int, double> values;
        for (const auto& [node, t] : c.table) values.Insert(node, t);
        // The first table appended has index 0, which is what tableIndex refers to below. The
        // condition's own value stays 0, so a result of 20 can only have come from the table.
        all->valueTables.Append(values);
        BoundCond* bc = model.AddBoundCond(BoundCond::kTempTable, BoundCond::kTargetNodeSet, all->id);
        bc->hasTable = 1;
        bc->tableIndex = 0;
        AddToStep(*model.GetLoadStep(0), *bc);
        double out = -1.0;
        EXPECT_EQ(model.GetRefTemp(out), c.expected);
        EXPECT_EQ(out, c.expected ? 20.0 : 0.0);
    }
}

TEST(LoadStepQueries, TemperatureLoads)
{
    struct Case {
        int type;
        bool expected;
    };
    // 15 and 21 sit just outside the range of temperature loads, 16 to 20, and 16 and 20 are its
    // two ends.
    const Case cases[] = {{15, false}, {16, true}, {18, true}, {20, true}, {21, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FemModel model;
        model.GetOrAddNodeSet("all_nodes");
        model.AddLoadStep();
        // The condition goes into the second step, so this also shows that the search covers later
        // steps, unlike GetRefTemp, which reads the first step only.
        AddToStep(*model.GetLoadStep(1), *model.AddBoundCond(c.type, 1, 0, 1));
        EXPECT_EQ(model.HasTempLoads(), c.expected);
    }

    FemModel flagged;
    EXPECT_FALSE(flagged.HasTempLoads());
    // The flag on a step is enough by itself; this model has no conditions.
    FemModel::SetIntValue(flagged.AddLoadStep()->values.Ensure(), "has_nonzero_temp", 1);
    EXPECT_TRUE(flagged.HasTempLoads());

    // A temperature condition that no step applies is no load.
    FemModel unused;
    unused.GetOrAddNodeSet("all_nodes");
    unused.AddBoundCond(17, 1, 0);
    EXPECT_FALSE(unused.HasTempLoads());
}

// ----- Fixed displacements for crack-face traction steps -----

struct CftModel {
    // BuildCftModel fills the model in place through a reference, because its conditions and steps
    // keep pointers back to it. The condition ids are kept beside it for lookups after
    // AddCftFixedBcs has run.
    FemModel model;
    int fixed = 0;
    int zeroId = 0;
    int movedId = 0;
};

// Step 0 holds a zero displacement and a displacement of 0.5; `tractionSteps` steps follow,
// each marked as a new crack-face traction step.
void BuildCftModel(CftModel& m, int tractionSteps)
{
    m.fixed = AddFixedSet(m.model);
    BoundCond* zero = m.model.AddBoundCond(2, 1, m.fixed, 1);
    // The two conditions act on the same set but on different components, X and Y, so their names,
    // and those of copies made from them, can be told apart.
    BoundCond* moved = m.model.AddBoundCond(2, 1, m.fixed, 2);
    moved->value[0] = 0.5;
    m.zeroId = zero->id;
    m.movedId = moved->id;
    AddToStep(*m.model.GetLoadStep(0), *zero);
    AddToStep(*m.model.GetLoadStep(0), *moved);
    for (int i = 0; i < tractionSteps; ++i)
        FemModel::SetIntValue(m.model.AddLoadStep()->values.Ensure(), "CFT_new_load_step", 1);
}

TEST(CftFixedBcs, TractionStepReceivesZeroAndFixedCopies)
{
    CftModel m;
    BuildCftModel(m, 1);
    m.model.AddCftFixedBcs();

    const LoadStep& traction = *m.model.GetLoadStep(1);
    // The zero displacement is shared by appending its id, while the displacement of 0.5 is
    // represented by a new condition with the same target and component but the value 0. The
    // traction step thus holds the same places fixed without repeating the movement.
    ASSERT_EQ(traction.conditionIds.Count(), 2);
    EXPECT_EQ(traction.conditionIds[0], m.zeroId);
    const BoundCond* fixedCopy = traction.GetBoundCond(1);
    ASSERT_NE(fixedCopy, nullptr);
    EXPECT_EQ(Str(fixedCopy->name), "cft_fixed_DISP_fixed_Y");
    EXPECT_EQ(fixedCopy->type, 2);
    EXPECT_EQ(fixedCopy->value[0], 0.0);
    EXPECT_EQ(fixedCopy->targetKind, 1);
    EXPECT_EQ(fixedCopy->targetId, m.fixed);
    EXPECT_EQ(fixedCopy->components, 2u);
    EXPECT_EQ(traction.conditionScales[0], 1.0);
    EXPECT_EQ(traction.conditionScales[1], 1.0);
    // The source step and its conditions are untouched.
    EXPECT_EQ(m.model.GetLoadStep(0)->conditionIds.Count(), 2);
    EXPECT_EQ(m.model.boundConds.Lookup(m.movedId)->value[0], 0.5);

    // Again: the traction step is now the last with displacements and the first collected.
    m.model.AddCftFixedBcs();
    // A second run must change nothing: the step keeps its two entries, and the model keeps three
    // conditions, namely the zero one, the moved one and the single copy.
    EXPECT_EQ(m.model.GetLoadStep(1)->conditionIds.Count(), 2);
    EXPECT_EQ(m.model.boundConds.Count(), 3);
}

TEST(CftFixedBcs, ReplacedConditionsAndOneCopyPerStep)
{
    CftModel m;
    BuildCftModel(m, 2);
    // A zero displacement from a submodel or with a value table is replaced too.
    BoundCond* submodel = m.model.AddBoundCond(1, 1, m.fixed, 4);
    FemModel::SetIntValue(submodel->values.Ensure(), "SUBMODEL", 1);
    BoundCond* tabled = m.model.AddBoundCond(1, 1, m.fixed, 4);
    // Its value[0] is 0, but with a value table that number does not decide the displacement, so
    // the condition cannot be shared as a zero one.
    tabled->hasTable = 1;
    BoundCond* force = m.model.AddBoundCond(5, 1, m.fixed, 4);
    for (const BoundCond* bc : {submodel, tabled, force}) AddToStep(*m.model.GetLoadStep(0), *bc);
    m.model.AddCftFixedBcs();

    int created = 0;
    for (int stepIndex : {1, 2}) {
        SCOPED_TRACE(stepIndex);
        const LoadStep& step = *m.model.GetLoadStep(stepIndex);
        // Step 0 holds five conditions. The zero one is shared, the moved, submodel and tabled
        // ones are replaced by copies, and the force is left out, which gives four.
        ASSERT_EQ(step.conditionIds.Count(), 4);   // zero shared, three fixed copies, no force
        EXPECT_EQ(step.conditionIds[0], m.zeroId);
        for (int i = 1; i < 4; ++i) {
            const BoundCond* bc = step.GetBoundCond(i);
            // "cft_fixed_" has ten characters. Only the prefix is compared because copies of the
            // same target and component repeat across steps, and repeated names gain number
            // suffixes.
            EXPECT_EQ(Str(bc->name.Substring(0, 10)), "cft_fixed_");
            EXPECT_EQ(bc->type, 2);
            EXPECT_FALSE(bc->values);
            EXPECT_EQ(bc->hasTable, 0);
            ++created;
        }
    }
    EXPECT_EQ(created, 6);
    // The zero condition is shared between the steps, but the fixed copies are not: each traction
    // step has its own, so editing one does not affect the other. Hence 3 copies times 2 steps, 6
    // new conditions beside the 5 original ones.
    EXPECT_NE(m.model.GetLoadStep(1)->conditionIds[1], m.model.GetLoadStep(2)->conditionIds[1]);
    EXPECT_EQ(m.model.boundConds.Count(), 5 + 6);
}

TEST(CftFixedBcs, StepsThatGetNothing)
{
    {
        SCOPED_TRACE("no traction steps");
        CftModel m;
        BuildCftModel(m, 0);
        // This step carries no flag, so it receives nothing although step 0 has displacements to
        // pass on.
        m.model.AddLoadStep();
        m.model.AddCftFixedBcs();
        EXPECT_EQ(m.model.GetLoadStep(1)->conditionIds.Count(), 0);
        EXPECT_EQ(m.model.boundConds.Count(), 2);
    }
    {
        SCOPED_TRACE("the first step is never a traction step");
        CftModel m;
        BuildCftModel(m, 0);
        // The flag on step 0 has no effect, and the step after it is unflagged, so nothing is
        // added to either.
        FemModel::SetIntValue(m.model.GetLoadStep(0)->values.Ensure(), "CFT_new_load_step", 1);
        m.model.AddLoadStep();
        m.model.AddCftFixedBcs();
        EXPECT_EQ(m.model.GetLoadStep(0)->conditionIds.Count(), 2);
        EXPECT_EQ(m.model.boundConds.Count(), 2);
    }
    {
        SCOPED_TRACE("no displacements anywhere");
        FemModel model;
        const int fixed = AddFixedSet(model);
        // A force is no displacement, so no step can serve as the source and the flagged step
        // stays empty.
        AddToStep(*model.GetLoadStep(0), *model.AddBoundCond(5, 1, fixed, 1));
        FemModel::SetIntValue(model.AddLoadStep()->values.Ensure(), "CFT_new_load_step", 1);
        model.AddCftFixedBcs();
        EXPECT_EQ(model.GetLoadStep(1)->conditionIds.Count(), 0);
    }
    {
        SCOPED_TRACE("a traction step that already holds the zero condition");
        CftModel m;
        BuildCftModel(m, 1);
        AddToStep(*m.model.GetLoadStep(1), *m.model.boundConds.Lookup(m.zeroId));
        FemModel::SetIntValue(m.model.AddLoadStep()->values.Ensure(), "CFT_new_load_step", 1);
        // Step 1, the first traction step, is now the last step with a displacement: it is the
        // source, and nothing is copied.
        m.model.AddCftFixedBcs();
        // The source gets no second reference to the condition it already holds, and the later
        // traction step stays empty as well.
        EXPECT_EQ(m.model.GetLoadStep(1)->conditionIds.Count(), 1);
        EXPECT_EQ(m.model.GetLoadStep(2)->conditionIds.Count(), 0);
    }
}

// The source is the last step that holds a displacement, even when that is itself a traction step.
// Here it is step 2, so step 1 receives a zero copy and step 2 must be passed over. This differs
// from a source that is the first traction step, where nothing is copied at all.
TEST(CftFixedBcs, LaterTractionStepAsSourceIsNotGivenItsOwnConditions)
{
    // Steps: 0 plain, 1 and 2 traction steps; step 2 prescribes a displacement of 0.5.
    FemModel model;
    const int fixed = AddFixedSet(model);
    for (int i = 0; i < 2; ++i)
        FemModel::SetIntValue(model.AddLoadStep()->values.Ensure(), "CFT_new_load_step", 1);
    BoundCond* moved = model.AddBoundCond(2, 1, fixed, 1);
    moved->value[0] = 0.5;
    AddToStep(*model.GetLoadStep(2), *moved);
    model.AddCftFixedBcs();

    ASSERT_EQ(model.GetLoadStep(1)->conditionIds.Count(), 1);
    EXPECT_EQ(Str(model.GetLoadStep(1)->GetBoundCond(0)->name), "cft_fixed_DISP_fixed_X");
    // A zero copy beside its own 0.5 on the same target would contradict it.
    ASSERT_EQ(model.GetLoadStep(2)->conditionIds.Count(), 1);
    EXPECT_EQ(model.GetLoadStep(2)->conditionIds[0], moved->id);
}

TEST(CftFixedBcs, CaseControlSetsComeAlong)
{
    CftModel m;
    BuildCftModel(m, 1);
    LoadStep& source = *m.model.GetLoadStep(0);
    // With case control on, the source's constraint selection, both the single id and the id
    // table, goes to the traction step along with the conditions. Its load set does not, because
    // the traction step applies loads of its own.
    source.caseControl = true;
    source.spcSetId = 100;
    source.loadSetId = 200;
    source.spcSetIds.Insert(101);
    source.spcSetIds.Insert(102);
    LoadStep& traction = *m.model.GetLoadStep(1);
    // All three ids differ from the defaults, and 300 also differs from the source's 200, so
    // overwriting any of them would show.
    traction.loadSetId = 300;
    traction.dloadSetId = 301;
    traction.initTempSetId = 302;
    m.model.AddCftFixedBcs();

    EXPECT_TRUE(traction.caseControl);
    EXPECT_EQ(traction.spcSetId, 100);
    EXPECT_EQ(traction.spcSetIds.Count(), 2);
    EXPECT_TRUE(traction.spcSetIds.Contains(101));
    EXPECT_TRUE(traction.spcSetIds.Contains(102));
    EXPECT_EQ(traction.loadSetId, 300);
    EXPECT_EQ(traction.dloadSetId, 301);
    EXPECT_EQ(traction.initTempSetId, 302);

    // Without case control on the source the step's own selection stays.
    CftModel plain;
    BuildCftModel(plain, 1);
    // The source selects no constraint set, so copying its -1 would wipe out the 7 set here. The
    // selection may be copied only when the source has case control on.
    plain.model.GetLoadStep(1)->spcSetId = 7;
    plain.model.AddCftFixedBcs();
    EXPECT_FALSE(plain.model.GetLoadStep(1)->caseControl);
    EXPECT_EQ(plain.model.GetLoadStep(1)->spcSetId, 7);
}

}  // namespace
