// The start step, base name, plan step, multipliers and last written step of an automatic
// growth run, each checked against cases worked by hand from the core's state.
#include "gui/command_logic/growth_run_names.hpp"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KelCmd::GrowthStartFacts;

// The same two state bits GrowthStartOf tests. Rows combine them with |, and a state of 0 means
// saved but without results.
constexpr std::int32_t kUnsaved = KELCore::kStateChanged;
constexpr std::int32_t kResults = KELCore::kStateDisplacements;

// Rows are filled by position, so the order of the fields matters: the facts come first, then the
// step and name expected from them.
struct StartCase {
    const char* what;
    std::int32_t state;
    int currentStep;
    int crackSteps;
    bool namesResults;
    const char* base;
    const char* uncracked;
    int step;
    const char* name;
};

TEST(GrowthRunNames, StartStepAndBaseName)
{
    // The saved suffix row shows which rule wins: step 4 with a results file would count up to 5,
    // but the 4 in the name replaces it. "_STEP_004" alone is exactly nine characters long and so
    // is not cut. In the last row 2 + 1 gives 3, the cut leaves "block", and being the uncracked
    // name it gets "_crack".
    const StartCase cases[] = {
        // Unsaved, step 4 in the name: 4 + 1 = 5, the nine characters cut.
        {"suffix, unsaved", kUnsaved | kResults, 4, 5, true, "/w/case_STEP_004.fdb", "/w/block.cdb", 5, "case"},
        {"suffix lower case", kUnsaved | kResults, 4, 5, true, "case_step_004", "block.cdb", 5, "case"},
        {"suffix, saved", kResults, 4, 5, true, "case_STEP_004.fdb", "block.cdb", 4, "case"},
        // Only "_STEP_" right before the digits counts, with a character before it.
        {"digits without tag", kResults, 0, 1, false, "case_004", "block.cdb", 0, "case_004"},
        {"bare suffix", kResults, 0, 1, false, "_STEP_004", "block.cdb", 0, "_STEP_004"},
        {"letters after tag", kResults, 0, 1, false, "case_STEP_0a4", "block.cdb", 0, "case_STEP_0a4"},
        // Analysed, saved, step 0, one crack step: the current model is step 0 as it is.
        {"analysed step 0", kResults, 0, 1, false, "job.fdb", "block.cdb", 0, "job"},
        // Not analysed yet: the first growth step is 1.
        {"no results", 0, 0, 1, false, "job.fdb", "block.cdb", 1, "job"},
        // Unsaved at step 0 (below 1): one more.
        {"unsaved step 0", kUnsaved | kResults, 0, 1, false, "job.fdb", "block.cdb", 1, "job"},
        // Step 3 with results but no results file named: stays 3.
        {"step 3 no results file", kResults, 3, 4, false, "job.fdb", "block.cdb", 3, "job"},
        {"step 3 results file", kResults, 3, 4, true, "job.fdb", "block.cdb", 4, "job"},
        {"two crack steps at 0", kResults, 0, 2, false, "job.fdb", "block.cdb", 1, "job"},
        // The uncracked model's own name, or none, gets "_crack".
        {"uncracked name", kResults, 0, 1, false, "/a/block.fdb", "/b/block.cdb", 0, "block_crack"},
        {"empty name", kResults, 0, 1, false, "", "block.cdb", 0, "_crack"},
        {"uncracked with suffix", kResults | kUnsaved, 2, 3, true, "block_STEP_002", "block.cdb", 3, "block_crack"},
    };
    for (const StartCase& c : cases) {
        // Fresh facts for each row, so that nothing set for one case reaches the next.
        GrowthStartFacts facts;
        facts.modelState = c.state;
        facts.currentStepNumber = c.currentStep;
        facts.crackSteps = c.crackSteps;
        facts.namesResultsFile = c.namesResults;
        facts.baseFileName = c.base;
        facts.uncrackedFile = c.uncracked;
        const KelCmd::GrowthStart start = KelCmd::GrowthStartOf(facts);
        EXPECT_EQ(start.step, c.step) << c.what;
        EXPECT_STREQ(start.name.CStr(), c.name) << c.what;
    }
}

// The number is padded to three digits and the directory is kept. This is the form whose suffix
// GrowthStartOf recognises, so a run can be continued from one of its own step files.
TEST(GrowthRunNames, StepFilesOfTheStartStep)
{
    EXPECT_STREQ(KelCmd::GrowthStepName("case", 5).CStr(), "case_STEP_005");
    EXPECT_STREQ(KelCmd::GrowthStepName("/w/case", 12).CStr(), "/w/case_STEP_012");
}

// Makes a flaw with the given number of fronts, {1, 2}, {2, 3} and so on. The radius lookup only
// asks how many fronts there are, so their contents are arbitrary.
FlawGeometry FlawWithRadii(int fronts, KTools::List<double> radii)
{
    FlawGeometry flaw;
    for (int f = 0; f < fronts; ++f) flaw.fronts.Append(KTools::List<int>{f + 1, f + 2});
    flaw.template_params.radii = radii;
    return flaw;
}

// The largest radius sits in the middle of the list, 0.4 x 1.5 = 0.6, so neither the first nor the
// last entry would do. The flaw without fronts does have a radius and still gives 0, because
// fronts are checked before radii. For {-1.0, 0.0} the largest is 0.0, which is not positive,
// hence -1.
TEST(GrowthRunNames, ScaledLargestTemplateRadius)
{
    const FlawGeometry two = FlawWithRadii(2, {0.1, 0.4, 0.2});
    EXPECT_DOUBLE_EQ(KelCmd::ScaledLargestTemplateRadius(&two, 1.5), 0.6);
    const FlawGeometry noFront = FlawWithRadii(0, {0.1});
    EXPECT_EQ(KelCmd::ScaledLargestTemplateRadius(&noFront, 1.5), 0.0);
    EXPECT_EQ(KelCmd::ScaledLargestTemplateRadius(nullptr, 1.5), 0.0);
    const FlawGeometry noRadii = FlawWithRadii(1, {});
    EXPECT_EQ(KelCmd::ScaledLargestTemplateRadius(&noRadii, 1.5), -1.0);
    const FlawGeometry negative = FlawWithRadii(1, {-1.0, 0.0});
    EXPECT_EQ(KelCmd::ScaledLargestTemplateRadius(&negative, 1.5), -1.0);
}

struct PlanCase {
    const char* what;
    int extension;
    TemplateParams::RadiusType radiusType;
    GrowthVariables variables;
    double step;  // the plan's and the stored step afterwards
};

// A zero argument means that the step was not given, which is what makes PrepareGrowthPlan fill in
// its default.
GrowthVariables Variables(double dist, double cycles, double time, double passes)
{
    GrowthVariables v;
    v.dist_step = dist;
    v.cycles_step = cycles;
    v.time_step = time;
    v.passes_step = passes;
    return v;
}

TEST(GrowthRunNames, PlanStepByExtensionType)
{
    // These radii differ from the 0.1 and 0.9 given to the templates below, so the result shows
    // which list was read. Absolute gives 2 x 0.1 = 0.2, where the flaw's first radius would give
    // 0.1; relative gives 1.5 x 0.3 = 0.45, where the templates' largest would give 1.35.
    const FlawGeometry flaw = FlawWithRadii(1, {0.05, 0.3});
    const PlanCase cases[] = {
        {"dist given", GrowthParams::ExtensionType::DIST, TemplateParams::ABSOLUTE, Variables(0.02, 0, 0, 0), 0.02},
        {"dist absolute", GrowthParams::ExtensionType::DIST, TemplateParams::ABSOLUTE, Variables(0, 0, 0, 0), 0.2},  // 2 x 0.1
        {"dist relative", GrowthParams::ExtensionType::DIST, TemplateParams::RELATIVE, Variables(0, 0, 0, 0), 0.45},  // 1.5 x 0.3
        {"cycles default", GrowthParams::ExtensionType::CYCLES, TemplateParams::ABSOLUTE, Variables(0, 0, 0, 0), 1000.0},
        {"cycles given", GrowthParams::ExtensionType::CYCLES, TemplateParams::ABSOLUTE, Variables(0, 250, 0, 0), 250.0},
        {"time default", GrowthParams::ExtensionType::TIME, TemplateParams::ABSOLUTE, Variables(0, 0, 0, 0), 1.0},
        {"time given", GrowthParams::ExtensionType::TIME, TemplateParams::ABSOLUTE, Variables(0, 0, 3.5, 0), 3.5},
        {"passes default", GrowthParams::ExtensionType::PASSES, TemplateParams::ABSOLUTE, Variables(0, 0, 0, 0), 1.0},
        {"passes given", GrowthParams::ExtensionType::PASSES, TemplateParams::ABSOLUTE, Variables(0, 0, 0, 7), 7.0},
    };
    for (const PlanCase& c : cases) {
        TemplateParams templates;
        templates.radius_type = c.radiusType;
        templates.radii = {0.1, 0.9};
        // A copy, because the row is const and the call writes the default it chose back into the
        // variables.
        GrowthVariables variables = c.variables;
        GrowthPlan plan;
        KelCmd::PrepareGrowthPlan(plan, c.extension, false, variables, templates, &flaw);
        EXPECT_DOUBLE_EQ(plan.constStepSize, c.step) << c.what;
        const double stored[] = {variables.dist_step, variables.cycles_step, variables.time_step, variables.passes_step};
        // Indexing by the extension code relies on the codes running from 0 to 3 in the order
        // distance, cycles, time, passes, the order of the array above.
        EXPECT_DOUBLE_EQ(stored[c.extension], c.step) << c.what;
        EXPECT_EQ(plan.stepType, GrowthPlan::SCONST) << c.what;
        // Without the quasi-static flag the plan's own stop checks are left as they were.
        EXPECT_EQ(plan.checkFlags, GrowthPlan::kDefaultChecks) << c.what;
    }
}

TEST(GrowthRunNames, QuasiStaticPlanStopsOnlyOnItsStepCount)
{
    GrowthPlan plan;
    plan.numSteps = 3;
    GrowthVariables variables = Variables(0.01, 0, 0, 0);
    // A null flaw and default templates are enough here: the distance step of 0.01 is already
    // given, so no radius is looked up.
    KelCmd::PrepareGrowthPlan(plan, GrowthParams::ExtensionType::DIST, true, variables, TemplateParams(), nullptr);
    // The literal fixes the value of the kMaxSteps bit, the one PlannedLastStep looks for. With it
    // set, 3 steps after step 5 end at 8.
    EXPECT_EQ(plan.checkFlags, 64);
    EXPECT_EQ(KelCmd::PlannedLastStep(plan, 5), 8);
    plan.checkFlags = GrowthPlan::kDefaultChecks;  // no step-count check: an open count
    EXPECT_EQ(KelCmd::PlannedLastStep(plan, 5), -1);
}

TEST(GrowthRunNames, FrontMultipliersEntryByEntry)
{
    struct Case {
        KTools::List<double> stored, chosen, after;
        bool changed;
    };
    // Both lists are walked by index: {1.0} with {1.0, 0.5} keeps its first entry, gains the
    // second and reports a change. A shorter choice with equal entries reports none, though the
    // lists differ in length.
    const Case cases[] = {
        {{1.0, 2.0}, {1.0, 2.0}, {1.0, 2.0}, false},
        {{1.0, 2.0}, {1.0, 3.0}, {1.0, 3.0}, true},
        {{1.0}, {1.0, 0.5}, {1.0, 0.5}, true},
        {{1.0, 2.0, 4.0}, {1.0}, {1.0, 2.0, 4.0}, false},  // entries beyond the wizard's kept
        {{}, {}, {}, false},
    };
    for (const Case& c : cases) {
        KTools::List<double> stored = c.stored;
        EXPECT_EQ(KelCmd::MergeFrontMultipliers(stored, c.chosen), c.changed);
        // Stops the test on a wrong length before the loop reads both lists by the same index.
        ASSERT_EQ(stored.Count(), c.after.Count());
        for (int i = 0; i < stored.Count(); ++i) EXPECT_EQ(stored[i], c.after[i]);
    }
}

TEST(GrowthRunNames, LastWrittenStepIsTheHighestExistingDatabase)
{
    // Has to exist before the first file is written and until the last lookup, because the names
    // used here are relative to the current directory.
    KelTest::InTempDir dir("growth_names");
    EXPECT_EQ(KelCmd::LastWrittenGrowthStep("case", 4, 3), 0);
    std::ofstream("case_STEP_005.fdb") << "x";
    std::ofstream("case_STEP_006.fdb") << "x";
    std::ofstream("case_STEP_008.fdb") << "x";  // beyond the plan (4 + 3 = 7): not looked at
    std::ofstream("case_STEP_006.cdb") << "x";
    // With start 4 and 3 planned steps, 007 is tried first and is missing, then 006 opens, which
    // is k = 2. The lookup stops there and never reaches 005; the .cdb file plays no part because
    // ".fdb" is appended to each name.
    EXPECT_EQ(KelCmd::LastWrittenGrowthStep("case", 4, 3), 2);
    // No planned steps means no lookup, so the answer is 0 although step files are present.
    EXPECT_EQ(KelCmd::LastWrittenGrowthStep("case", 4, 0), 0);
}

TEST(GrowthRunNames, StopReasonTexts)
{
    EXPECT_EQ(KelCmd::GrowthStopReasonText(0), nullptr);
    EXPECT_EQ(KelCmd::GrowthStopReasonText(9), nullptr);
    EXPECT_EQ(KelCmd::GrowthStopReasonText(-1), nullptr);
    for (int code = 1; code <= 8; ++code) {
        const char* text = KelCmd::GrowthStopReasonText(code);
        ASSERT_NE(text, nullptr) << code;
        // rfind with position 0 can match only at the very start, so this tests for a common
        // prefix, line break included.
        EXPECT_EQ(std::string(text).rfind("Automatic crack growth was terminated because\nthe ", 0), 0u) << code;
    }
    // Ties one code to its own text, which the shared prefix above cannot do.
    EXPECT_NE(std::string(KelCmd::GrowthStopReasonText(6)).find("crack depth"), std::string::npos);
}

}  // namespace
