/*
 * Checks how a core numbers load sets and how it marks or clears load steps for crack tractions.
 * The numbering and marking tests describe steps as StepSets, let CoreWithSteps turn them into a
 * model, call one core method and read the changed step back through CurrentModel. The removal
 * test builds its model by hand, because it needs boundary conditions with their scales. Load sets
 * and temperature sets draw on one range of numbers, so the expected results depend on what the
 * other steps of the model already use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "records/tractions/crack_traction.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

using KTools::FemModel;
using Combination = std::vector<std::pair<int, double>>;

// What one load step uses: its own set, both combination lists, its temperature set.
struct StepSets {
    // A value of -1 stands for a step without a set. GetUnitLoadSet then gives the step the next
    // free number instead of a set it already has.
    int loadSet = -1;
    // Copied to caseControl. The cases of UnitLoadSetOfAStep leave it false even for steps with a
    // set, so there the set number alone decides whether the step counts as assigned.
    bool assigned = false;
    // Only at scale 1.0 can the step's own set serve as its unit set; with 0.5 the core has to
    // append a separate one.
    double scale = 1.0;
    Combination load{};
    Combination dload{};
    // Counts toward the same range as the load sets: a temperature set 9 beside load set 2 makes
    // 10 the next free number.
    int tempSet = -1;
};

// A core whose model holds step 0 and one step per entry of `steps`, numbered from 1.
std::unique_ptr<KCore::KELCore> CoreWithSteps(const StepSets& step0, const std::vector<StepSets>& steps)
{
    auto core = std::make_unique<KCore::KELCore>();
    // A new core has no model, and the tests have no public call that plants one this plainly, so
    // the model is put straight into the core's state.
    KelTest::ModelsOf(*core).model = std::make_unique<FemModel>();
    auto fill = [](FemModel::LoadStep& step, const StepSets& sets) {
        step.loadSetId = sets.loadSet;
        step.caseControl = sets.assigned;
        step.loadScale = sets.scale;
        for (const auto& [id, scale] : sets.load) step.AddLoadCombination({id, scale});
        for (const auto& [id, scale] : sets.dload) step.AddDloadCombination({id, scale});
        step.initTempSetId = sets.tempSet;
    };
    // Step 0 exists in a new FemModel, so it is fetched rather than added. The first AddLoadStep
    // below therefore yields step 1, which is why steps[0] in a case table is load step 1.
    fill(*KelTest::ModelsOf(*core).model->GetLoadStep(0), step0);
    for (const StepSets& sets : steps) fill(*KelTest::ModelsOf(*core).model->AddLoadStep(), sets);
    return core;
}

// Copies the step's first combination list into plain pairs so that EXPECT_EQ can compare order,
// ids and scales at once. The second list, filled by AddDloadCombination, is not looked at.
Combination CombinationOf(const FemModel::LoadStep& step)
{
    Combination out;
    for (const auto& entry : step.loadCombination) out.emplace_back(entry.first, entry.second);
    return out;
}

// The number is the maximum over own sets, both combination lists and temperature sets of the
// steps from 1 on, plus one. With sets 3 and 7 it is 8; with own set 2 and combination entries 12
// and 4 it is 13. Step 0 is left out, so its 50, 60 and 70 still give 1.
TEST(LoadSetNumbering, NextFreeIsOneAboveTheLargestNumberOfStepsFromOne)
{
    struct Case {
        const char* what;
        StepSets step0;
        std::vector<StepSets> steps;
        int expected;
    };
    const std::vector<Case> cases = {
        {"steps 1 and 2 use 3 and 7", {}, {{.loadSet = 3}, {.loadSet = 7}}, 8},
        {"no step uses a number", {}, {{}, {}}, 1},
        {"only step 0 uses numbers", {.loadSet = 50, .load = {{60, 1.0}}, .tempSet = 70}, {{}}, 1},
        {"model without steps beyond 0", {.loadSet = 5}, {}, 1},
        {"the first combination holds the largest", {}, {{.loadSet = 2, .load = {{12, 0.5}, {4, 1.0}}}}, 13},
        {"the second combination holds the largest", {}, {{.loadSet = 2}, {.dload = {{21, 1.0}}}}, 22},
        {"the temperature set holds the largest", {}, {{.loadSet = 2, .tempSet = 9}}, 10},
        {"the last step holds the largest", {}, {{.loadSet = 2}, {}, {.loadSet = 40}}, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto core = CoreWithSteps(c.step0, c.steps);
        EXPECT_EQ(core->NextFreeLoadSet(), c.expected);
    }
    // Without a model there is nothing to count, and numbering starts at 1 as for a model whose
    // steps use no number.
    KCore::KELCore noModel;
    EXPECT_EQ(noModel.NextFreeLoadSet(), 1);
}

// A unit set is one that the step applies at scale 1.0. It is looked for in order: a combination
// entry of scale 1.0, then the step's own set if it has scale 1.0 and no combination. Failing
// both, the next free number is appended as an entry of scale 1.0. An unassigned step takes the
// free number as its own set instead.
TEST(LoadSetNumbering, UnitLoadSetOfAStep)
{
    struct Case {
        const char* what;
        std::vector<StepSets> steps;
        int index;
        int expected;
        int ownSet;             // the step's own set afterwards
        Combination combination;  // the step's first combination afterwards
    };
    // In the fifth case entry 6 has scale 0.5, so it cannot serve. The temperature set 9 of step 2
    // is the largest number in use, hence 10 is appended after the entry that was there.
    const std::vector<Case> cases = {
        {"unassigned: the next free number", {{.loadSet = 3}, {}}, 2, 4, 4, {}},
        {"set 4, scale 0.5, no combination: a fresh set appended", {{.loadSet = 4, .scale = 0.5}}, 1, 5, 4, {{5, 1.0}}},
        {"set 4, scale 1.0, no combination: its own", {{.loadSet = 4}}, 1, 4, 4, {}},
        {"the first entry of scale 1.0", {{.loadSet = 4, .load = {{6, 0.5}, {7, 1.0}, {8, 1.0}}}}, 1, 7, 4,
         {{6, 0.5}, {7, 1.0}, {8, 1.0}}},
        {"scale 1.0 but no entry of scale 1.0", {{.loadSet = 4, .load = {{6, 0.5}}}, {.tempSet = 9}}, 1, 10, 4,
         {{6, 0.5}, {10, 1.0}}},
        {"a negative index counts from the end", {{.loadSet = 2}, {.loadSet = 5, .scale = 2.0}}, -1, 6, 5, {{6, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto core = CoreWithSteps({}, c.steps);
        EXPECT_EQ(core->GetUnitLoadSet(c.index), c.expected);
        // A second call finds the set the first made or chose.
        EXPECT_EQ(core->GetUnitLoadSet(c.index), c.expected);
        // The index goes to GetLoadStep unchanged, so -1 must mean the last step here as well as
        // in GetUnitLoadSet.
        const FemModel::LoadStep& step = *core->CurrentModel()->GetLoadStep(c.index);
        EXPECT_EQ(step.loadSetId, c.ownSet);
        EXPECT_EQ(CombinationOf(step), c.combination);
    }
}

// Handing out a number also has to set the step's flag. Otherwise the step would carry set 4 and
// still look unassigned to code that reads caseControl.
TEST(LoadSetNumbering, AnUnassignedStepIsMarkedAssigned)
{
    const auto core = CoreWithSteps({}, {{.loadSet = 3}, {}});
    EXPECT_EQ(core->GetUnitLoadSet(2), 4);
    EXPECT_TRUE(core->CurrentModel()->GetLoadStep(2)->caseControl);
    // Taken now, so the next free number moves on.
    EXPECT_EQ(core->NextFreeLoadSet(), 5);
}

// The named values of a step as one text per key, for comparing whole stores.
std::string Describe(const FemModel::LoadStep& step, const char* key)
{
    // The store itself may be absent, so that is tested before the key is looked up. A missing
    // store and a missing key both read as "-".
    if (!step.values || !step.values.Contains(key)) return "-";
    const FemModel::ValueDict& values = *step.values;
    const char* text = nullptr;
    // The typed lookups are tried in turn and the type becomes part of the text, so a whole number
    // stored as a float does not pass for an int. A float prints with six decimals: 250.0 becomes
    // "float 250.000000".
    if (step.values.FindString(key, text)) return text;
    int number = 0;
    if (step.values.FindInt(key, number)) return "int " + std::to_string(number);
    return "float " + std::to_string(FemModel::GetFloatValue(values, key));
}

// The order here is the order of the texts in Case::expected, as both are walked with the same
// index.
const char* const kTempKeys[] = {"CFT_temp_source", "CFT_constant_temp", "CFT_file_temp", "CFT_file_loadstep",
                                 "CFT_allow_therm_expan"};

// The source decides which keys are written. A constant stores its value, a mesh file its name
// and, only if above 0, its step: 3 is recorded, 0 and -1 are not. Source 0 writes none of the
// five keys, not even the expansion flag, and takes no temperature set. A mesh file without a name
// writes no source but still the flag and the set.
TEST(CftLoadSteps, MarkingRecordsTheKindTheSetAndTheTemperatureSource)
{
    struct Case {
        const char* what;
        CftTemperature temp;
        std::vector<std::string> expected;  // per key of kTempKeys
        int tempSet;                         // the step's temperature set afterwards
    };
    // Fills the fields for every source, including those that the source does not use, so a case
    // can show that they are ignored: "no source" carries a file name and a step that must not
    // turn up in the store.
    auto temp = [](int source, double value, int loadStep, const char* file, bool expand) {
        CftTemperature t;
        t.temperature_source = source;
        t.constant_temperature = value;
        t.external_temp_loadstep = loadStep;
        t.temperature_file = file;
        t.do_thermal_expansion = expand;
        return t;
    };
    // Step 1 uses set 3, so the marked step 2 takes set 4 and, given a source, temperature set 5.
    const std::vector<Case> cases = {
        {"no source", temp(0, 20.0, 2, "t.dtp", true), {"-", "-", "-", "-", "-"}, -1},
        {"constant", temp(1, 250.0, -1, "", true), {"CONSTANT", "float 250.000000", "-", "-", "int 1"}, 5},
        {"prior load step, no expansion", temp(2, 0.0, 1, "", false), {"PRIOR_LS", "-", "-", "-", "int 0"}, 5},
        {"DTP load step", temp(3, 0.0, 2, "", true), {"DTP_LS", "-", "-", "-", "int 1"}, 5},
        {"mesh file at step 3", temp(4, 0.0, 3, "dir\\t.dtp", true), {"MESH_FILE", "-", "dir\\t.dtp", "int 3", "int 1"}, 5},
        {"mesh file at step 0", temp(4, 0.0, 0, "t.dtp", false), {"MESH_FILE", "-", "t.dtp", "-", "int 0"}, 5},
        {"mesh file without step", temp(4, 0.0, -1, "t.dtp", true), {"MESH_FILE", "-", "t.dtp", "-", "int 1"}, 5},
        {"mesh file without a name", temp(4, 0.0, 3, "", true), {"-", "-", "-", "-", "int 1"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new core for each case, since marking uses up numbers: on a core marked before, the
        // step would keep its sets 4 and 5 and the case would prove nothing.
        const auto core = CoreWithSteps({}, {{.loadSet = 3}, {}});
        int loadSet = 0;
        // With two steps after step 0, index -1 is step 2. The load set number comes back through
        // the last argument.
        core->MarkNewCftLoadStep(-1, "surface", c.temp, loadSet);
        const FemModel::LoadStep& step = *core->CurrentModel()->GetLoadStep(2);
        EXPECT_EQ(loadSet, 4);
        EXPECT_EQ(step.loadSetId, 4);
        EXPECT_TRUE(step.caseControl);
        EXPECT_EQ(Describe(step, "CFT_new_load_step"), "surface");
        EXPECT_EQ(Describe(step, "delete_sfe"), "all,all,all");
        EXPECT_EQ(Describe(step, "delete_force"), "all,all,all");
        for (std::size_t k = 0; k < std::size(kTempKeys); ++k)
            EXPECT_EQ(Describe(step, kTempKeys[k]), c.expected[k]) << kTempKeys[k];
        EXPECT_EQ(step.initTempSetId, c.tempSet);
    }
}

// The step already has load set 12 and temperature set 7, so marking must not draw 13 or higher.
// The temperature keys, in contrast, describe the latest call only.
TEST(CftLoadSteps, MarkingAgainKeepsTheAssignedSetsAndReplacesTheSource)
{
    const auto core = CoreWithSteps({}, {{.loadSet = 12, .assigned = true, .tempSet = 7}});
    CftTemperature constant;
    constant.temperature_source = CftTemperature::kConstantTemperature;
    constant.constant_temperature = 80.0;
    constant.do_thermal_expansion = false;
    int loadSet = 0;
    core->MarkNewCftLoadStep(1, "constant", constant, loadSet);
    EXPECT_EQ(loadSet, 12);

    // A mesh file without a name gives no source: the earlier one must not stay behind.
    CftTemperature noName;
    noName.temperature_source = CftTemperature::kMeshFile;
    core->MarkNewCftLoadStep(1, "external_dist", noName, loadSet);
    const FemModel::LoadStep& step = *core->CurrentModel()->GetLoadStep(1);
    EXPECT_EQ(loadSet, 12);
    EXPECT_EQ(step.loadSetId, 12);
    EXPECT_EQ(step.initTempSetId, 7);
    EXPECT_EQ(Describe(step, "CFT_new_load_step"), "external_dist");
    EXPECT_EQ(Describe(step, "CFT_temp_source"), "-");
    // The first call stored 0 here. The second leaves the field of CftTemperature at its default,
    // which is on, so the stored value must change to 1.
    EXPECT_EQ(Describe(step, "CFT_allow_therm_expan"), "int 1");
}

// A condition is removed if the given step lists it and it carries a traction type. Three kinds
// must survive: a plain condition of that step, a traction of another step, and that other step's
// list.
TEST(CftLoadSteps, RemovingDeletesOnlyTractionConditionsAndResetsScales)
{
    KCore::KELCore core;
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    FemModel& model = *KelTest::ModelsOf(core).model;
    model.GetOrAddNodeSet("all_nodes");
    const int target = model.GetOrAddNodeSet("CFT_nodes")->id;
    // All conditions share one node set, and the prefix only shapes the name. The "CFT_type" value
    // alone tells tractions apart. The id and a copy of the name are returned, since the condition
    // itself may be gone when they are checked.
    auto add = [&](const char* prefix, bool traction) {
        FemModel::BoundCond* bc = model.AddBoundCond(3, FemModel::BoundCond::kTargetNodeSet, target,
                                                     FemModel::BoundCond::kX, prefix);
        if (traction) FemModel::SetStringValue(bc->values.Ensure(), "CFT_type", "CFT_PRESS");
        return std::pair<int, std::string>(bc->id, bc->name.c_str());
    };
    const auto first = add("t1_", true);
    const auto other = add("keep_", false);
    const auto second = add("t2_", true);
    const auto elsewhere = add("t3_", true);  // a traction of another step stays
    const auto last = add("keep2_", false);

    FemModel::LoadStep* step = KelTest::ModelsOf(core).model->AddLoadStep();
    const int ids[] = {first.first, other.first, second.first, last.first};
    const double scales[] = {1.0, 0.5, 1.0, 2.0};
    // Ids and scales are parallel lists: entry k of one belongs to entry k of the other, so a
    // removal has to shorten both.
    for (int k = 0; k < 4; ++k) {
        step->conditionIds.Append(ids[k]);
        step->conditionScales.Append(scales[k]);
    }
    KelTest::ModelsOf(core).model->AddLoadStep()->conditionIds.Append(elsewhere.first);
    KelTest::ModelsOf(core).model->GetLoadStep(2)->conditionScales.Append(1.0);

    // Counted from the end of steps 0, 1 and 2, index -2 is step 1.
    core.RemoveCftBoundConds(-2);
    step = KelTest::ModelsOf(core).model->GetLoadStep(1);
    ASSERT_EQ(step->conditionIds.Count(), 2);
    EXPECT_EQ(step->conditionIds[0], other.first);
    EXPECT_EQ(step->conditionIds[1], last.first);
    ASSERT_EQ(step->conditionScales.Count(), 2);
    // The survivors had scales 0.5 and 2.0. Both read 1.0 now: the scales are reset, not merely
    // shortened along with the ids.
    EXPECT_EQ(step->conditionScales[0], 1.0);
    EXPECT_EQ(step->conditionScales[1], 1.0);
    for (const auto& gone : {first, second}) {
        // The model finds conditions by id and by name through two tables. An entry left in either
        // would lead to a deleted condition, so both are checked.
        EXPECT_EQ(core.CurrentModel()->boundConds.Lookup(gone.first), nullptr) << gone.second;
        EXPECT_EQ(core.CurrentModel()->boundCondNames.Lookup(KTools::String(gone.second.c_str())), nullptr) << gone.second;
    }
    for (const auto& kept : {other, last, elsewhere}) {
        EXPECT_NE(core.CurrentModel()->boundConds.Lookup(kept.first), nullptr) << kept.second;
        EXPECT_NE(core.CurrentModel()->boundCondNames.Lookup(KTools::String(kept.second.c_str())), nullptr) << kept.second;
    }
    EXPECT_EQ(core.CurrentModel()->GetLoadStep(2)->conditionIds.Count(), 1);
}

}  // namespace
