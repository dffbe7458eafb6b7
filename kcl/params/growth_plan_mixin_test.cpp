// The growth plan and growth step variable groups played through the parser and the binding:
// the plan's check flags and limits, the step type words and the refused ones, the older
// median-step spellings, the two constant steps that the growth parameters give way on, and
// records off their defaults that go through the core's session record and back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "kcl/params/growth_params_mixin.hpp"
#include "kcl/params/growth_plan_mixin.hpp"
#include "testsupport/kcl/group_playback.hpp"

namespace {

using KelTest::GroupCommand;

// The statement the core's session record writes for `args` under `name`, by a fresh core.
template <class... A>
std::string RecordedStatement(const char* name, const A&... args)
{
    KCore::KELCore core;
    return KelTest::RecordedStatement(core, name, args...);
}
using KTools::List;
using PlanCommand = GroupCommand<GrowthPlanMixin>;
using VariablesCommand = GroupCommand<GrowthVariablesMixin>;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Makes a command whose body is Apply alone, so a test can play a statement and then read the
// completed plan from command->group.
std::unique_ptr<PlanCommand> PlanApplying()
{
    return std::make_unique<PlanCommand>("AutoCmd",
                                         [](GrowthPlanMixin& g, KCore::KELCore&, KclCommand&) { g.Apply(); });
}

std::unique_ptr<VariablesCommand> VariablesApplying()
{
    return std::make_unique<VariablesCommand>("StepCmd",
                                              [](GrowthVariablesMixin& g, KCore::KELCore&, KclCommand&) { g.Apply(); });
}

// The command is taken by reference and stays with the caller, because the tests read its group
// after playback. ASSERT_EQ returns from this helper only: after a failed playback the calling
// test goes on to its own expectations.
template <class C>
void PlayOk(std::unique_ptr<C>& command, const std::string& text)
{
    std::string box;
    ASSERT_EQ(KelTest::PlayGroupCommand(command, text, &box), 0) << text << "\n" << box;
}

TEST(GrowthPlanMixin, ChecksAndLimitsSetTheirFlags)
{
    struct Case {
        const char* statement;
        int flags;
        int maximumSteps;
    };
    // The first row shows that a plan has one step by default, which sets 0x40 and fills
    // maximum_steps with 1. Rows with num_steps=0 remove that bit so the flag under test stands
    // alone. Growth failure sets two bits, 0x1020, so the last row adds up as 0x40 + 0x1020 + 0x4
    // + 0x10 = 0x1074. A depth of -1 sets nothing, while an HCF threshold of 0 does count.
    const Case cases[] = {
        {"AutoCmd()", 0x40, 1},
        {"AutoCmd(num_steps=10)", 0x40, 10},
        {"AutoCmd(num_steps=10, maximum_steps=4)", 0x40, 4},
        {"AutoCmd(num_steps=0)", 0, 0},
        {"AutoCmd(num_steps=0, check_growth_fail=true)", 0x1020, 0},
        {"AutoCmd(num_steps=0, check_Kc=true)", 0x4, 0},
        {"AutoCmd(num_steps=0, check_DKth=true)", 0x10, 0},
        {"AutoCmd(num_steps=0, maximum_cycles=1e6)", 0x80, 0},
        {"AutoCmd(num_steps=0, maximum_time=3.5)", 0x100, 0},
        {"AutoCmd(num_steps=0, maximum_depth=0.25)", 0x200, 0},
        {"AutoCmd(num_steps=0, maximum_depth=-1)", 0, 0},
        {"AutoCmd(num_steps=0, check_HCF_threshold=0)", 0x400, 0},
        {"AutoCmd(num_steps=3, check_growth_fail=true, check_Kc=true, check_DKth=true)", 0x1074, 3},
    };
    for (const Case& k : cases) {
        // A new command for each row, so no limit or step count carries over from the statement
        // before.
        std::unique_ptr<PlanCommand> command = PlanApplying();
        PlayOk(command, std::string(k.statement) + "\n");
        EXPECT_EQ(command->group.record.checkFlags, k.flags) << k.statement;
        EXPECT_EQ(command->group.record.maximumSteps, k.maximumSteps) << k.statement;
    }
}

TEST(GrowthPlanMixin, HcfThresholdsGrowWithEveryStatementThatChecksThem)
{
    std::unique_ptr<PlanCommand> command = PlanApplying();
    // Three statements run on one command and share its record. The middle one gives no threshold
    // and must add nothing, so the list ends as 0, 7 and not as 0, 0, 7.
    PlayOk(command, "AutoCmd(check_HCF_threshold=0)\nAutoCmd()\nAutoCmd(check_HCF_threshold=7)\n");
    const List<int>& thresholds = command->group.record.hcfThresholds;
    ASSERT_EQ(thresholds.Count(), 2);
    EXPECT_EQ(thresholds[0], 0);
    EXPECT_EQ(thresholds[1], 7);
}

TEST(GrowthPlanMixin, StepTypeWordsAndAnEmptyTextKeepingThePreviousCode)
{
    struct Case {
        const char* word;
        int code;
    };
    const Case cases[] = {{"SCONST", 0}, {"LINEAR", 1}, {"SUSER", 2}, {"COMPUTED", 3}};
    for (const Case& k : cases) {
        std::unique_ptr<PlanCommand> command = PlanApplying();
        // The second statement leaves step_type out, so Apply sees an empty text and skips the
        // word lookup. The code checked below is therefore the one stored by the first statement.
        PlayOk(command, std::string("AutoCmd(step_type=") + k.word + ")\nAutoCmd(num_steps=2)\n");
        EXPECT_EQ(command->group.record.stepType, k.code) << k.word;
    }
}

TEST(GrowthPlanMixin, UnknownStepTypeIsAParameterErrorNamingItsText)
{
    // The lookup is sensitive to case: "linear" and "Computed" differ from accepted words in
    // nothing else, and "CONST" lacks the leading S.
    for (const char* word : {"linear", "CONST", "Computed"}) {
        std::unique_ptr<PlanCommand> command = PlanApplying();
        std::string box;
        EXPECT_EQ(KelTest::PlayGroupCommand(command, std::string("AutoCmd(step_type=") + word + ")\n", &box), 3) << word;
        EXPECT_NE(box.find(std::string("Parameter Error: \n    step_type: ") + word + "\n"), std::string::npos) << box;
        // Apply throws before it assigns the code, so the record still holds the default of a new
        // plan.
        EXPECT_EQ(command->group.record.stepType, GrowthPlan::COMPUTED);
    }
    // The error is the plan's own format exception as well.
    GrowthPlanMixin plan;
    // Here Apply is called directly, without parser or playback, so the exception arrives as
    // thrown and its Name() can be read.
    plan.stepType = "linear";
    try {
        plan.Apply();
        ADD_FAILURE() << "no exception";
    } catch (const GrowthPlan::FormatException& error) {
        EXPECT_STREQ(error.Name().CStr(), "linear");
    }
}

// What a word the plan refuses leaves by: every handler that may stand between the plan and the
// user (the plan's own, the playback's read error, the core's root, the generic one) takes it,
// with the parameter and its text; a bare format error still says nothing of a parameter.
TEST(GrowthPlanMixin, EveryHandlerCatchesARefusedStepTypeWithItsText)
{
    const auto refuse = [] {
        GrowthPlanMixin plan;
        plan.stepType = "SCONSTX";
        plan.Apply();
    };
    // The tag carries the type to catch as an ordinary argument, so no exception object has to be
    // built to name it. The handler catches by reference, which keeps the thrown object's own
    // what(). "missed" means that something was thrown but the wanted type did not match.
    const auto said = [](const auto& thrower, auto tag) -> std::string {
        using Caught = typename decltype(tag)::type;
        try {
            thrower();
        } catch (const Caught& error) {
            return error.what();
        } catch (...) {
            return "missed";
        }
        return "no exception";
    };
    EXPECT_EQ(said(refuse, std::type_identity<GrowthPlan::FormatException>{}), "step_type: SCONSTX");
    EXPECT_EQ(said(refuse, std::type_identity<SectionText::SectionReadError>{}), "step_type: SCONSTX");
    EXPECT_EQ(said(refuse, std::type_identity<KTools::ExceptBase>{}), "step_type: SCONSTX");
    // This would give "missed" if the error held two separate std::exception bases, since a
    // handler does not match an ambiguous base.
    EXPECT_EQ(said(refuse, std::type_identity<std::exception>{}), "step_type: SCONSTX");
    // The parameter side of the error is checked through its own members: the keyword and the list
    // of accepted words, joined in table order.
    try {
        refuse();
    } catch (const KclUnknownWord& word) {
        EXPECT_EQ(std::string(word.keyword.CStr()), "step_type");
        EXPECT_EQ(std::string(word.AllowedWords().CStr()), "SCONST, LINEAR, SUSER, COMPUTED");
    }
    const auto bare = [] { GrowthPlan::StepTypeFromName("SCONSTX"); };
    EXPECT_EQ(said(bare, std::type_identity<std::exception>{}), "Unknown exception");
}

TEST(GrowthPlanMixin, EchoShowsEveryLineAsSupplied)
{
    // The command's body only echoes, so the expectation inside the lambda is checked while the
    // statement plays. Without Apply, maximum_steps prints 0 although num_steps is 4; Apply would
    // have made it 4. The threshold prints -1, the value that leaves the check off.
    std::unique_ptr<PlanCommand> command = std::make_unique<PlanCommand>(
        "AutoCmd", [](GrowthPlanMixin& g, KCore::KELCore&, KclCommand&) {
            std::ostringstream echo;
            g.Echo(echo);
            EXPECT_EQ(echo.str(),
                      "    num_steps           : 4\n"
                      "    step_type           : SUSER\n"
                      "    const_step_size     : 0.01\n"
                      "    lin_step_start      : 1\n"
                      "    lin_step_inc        : 1\n"
                      "    user_step           : [0.1,0.2]\n"
                      "    check_growth_fail   : 0\n"
                      "    check_Kc            : 1\n"
                      "    check_DKth          : 0\n"
                      "    maximum_steps       : 0\n"
                      "    maximum_cycles      : 0\n"
                      "    maximum_time        : 0\n"
                      "    maximum_depth       : 0\n"
                      "    check_HCF_threshold : -1\n");
        });
    PlayOk(command, "AutoCmd(num_steps=4, step_type=SUSER, user_step=[0.1, 0.2], check_Kc=true)\n");
}

TEST(GrowthVariablesMixin, OlderSpellingsOfTheStepSize)
{
    struct Case {
        const char* statement;
        double dist, scale, cycles;
    };
    // The second row shows the median step forcing scale_node to 0.5 over the supplied 0.3. In the
    // third, dist_step=0.1 makes the median step ignored, so 0.3 stays. The constant steps only
    // replace values that are not positive: dist_step=-1 gives way to 0.05, while 0.1 and
    // cycles_step=20 stand.
    const Case cases[] = {
        {"StepCmd(median_step=0.2)", 0.2, 0.5, 0.0},
        {"StepCmd(median_step=0.2, scale_node=0.3)", 0.2, 0.5, 0.0},
        {"StepCmd(dist_step=0.1, median_step=0.2, scale_node=0.3)", 0.1, 0.3, 0.0},
        {"StepCmd(const_median_step=0.05)", 0.05, 0.5, 0.0},
        {"StepCmd(dist_step=-1, const_median_step=0.05)", 0.05, 0.5, 0.0},
        {"StepCmd(dist_step=0.1, const_median_step=0.05)", 0.1, 0.5, 0.0},
        {"StepCmd(const_cycles_step=1000)", 0.0, 0.5, 1000.0},
        {"StepCmd(cycles_step=20, const_cycles_step=1000)", 0.0, 0.5, 20.0},
    };
    for (const Case& k : cases) {
        std::unique_ptr<VariablesCommand> command = VariablesApplying();
        PlayOk(command, std::string(k.statement) + "\n");
        const GrowthVariables& v = command->group.record;
        EXPECT_EQ(v.dist_step, k.dist) << k.statement;
        EXPECT_EQ(v.scale_node, k.scale) << k.statement;
        EXPECT_EQ(v.cycles_step, k.cycles) << k.statement;
    }
}

TEST(GrowthVariablesMixin, EchoShowsTheMedianStepAsTheDistanceBeforeApply)
{
    // Apply is not run, so record.dist_step is still 0 and the 0.2 printed comes from Echo's own
    // substitution. The step table has 11 rows but 8 lines appear: the three older spellings of
    // the steps have no label and are skipped.
    std::unique_ptr<VariablesCommand> command = std::make_unique<VariablesCommand>(
        "StepCmd", [](GrowthVariablesMixin& g, KCore::KELCore&, KclCommand&) {
            std::ostringstream echo;
            g.Echo(echo);
            EXPECT_EQ(echo.str(),
                      "    dist_step       : 0.2\n"
                      "    scale_node      : 0.5\n"
                      "    cycles_step     : 0\n"
                      "    time_step       : 0\n"
                      "    passes_step     : 3\n"
                      "    start_cycle     : 0\n"
                      "    start_time      : 0\n"
                      "    front_mult      : [1,0.5]\n");
        });
    PlayOk(command, "StepCmd(median_step=0.2, passes_step=3, front_mult=[1, 0.5])\n");
}

// The growth parameters and the variables in one command, the variables binding the two
// constant steps again, as the growth commands hold them.
struct BothGroups {
    GrowthParamMixin params;
    GrowthVariablesMixin variables;
};

TEST(GrowthVariablesMixin, ConstantStepsReachTheVariablesBeforeTheGrowthParameters)
{
    using Both = GroupCommand<BothGroups>;
    // Both groups take const_median_step and const_cycles_step, and the variables are added and
    // bound after the parameters. The expectations below depend on this arrangement: the supplied
    // median step must arrive in the variables and leave the parameters' field alone.
    const auto setUp = [](BothGroups& g, KclCommand& c) {
        g.params.AddParams(c);
        g.variables.AddParams(c);
        g.params.BindParams(c);
        g.variables.BindParams(c);
    };
    const auto run = [](BothGroups& g, KCore::KELCore& core, KclCommand& c) {
        g.params.Apply(core, c.log, c);
        g.variables.Apply();
    };
    std::unique_ptr<Both> command = std::make_unique<Both>("GrowCmd", run, setUp);
    PlayOk(command, "GrowCmd(const_median_step=0.3, const_cycles_step=500)\n");
    // The record's steps start at 0.0, which is not positive, so Apply takes the constants 0.3 and
    // 500.
    EXPECT_EQ(command->group.variables.record.dist_step, 0.3);
    EXPECT_EQ(command->group.variables.record.cycles_step, 500.0);
    EXPECT_EQ(command->group.params.constMedianStep, -1.0);  // never written

    // Omitted, the variables' default 0.0 stands.
    std::unique_ptr<Both> omitted = std::make_unique<Both>("GrowCmd", run, setUp);
    PlayOk(omitted, "GrowCmd()\n");
    // A default of 0.0 fails the "greater than zero" tests in Apply, so omitted constants leave
    // the record's steps as they are.
    EXPECT_EQ(omitted->group.variables.constMedianStep, 0.0);
    EXPECT_EQ(omitted->group.variables.constCyclesStep, 0.0);
}

TEST(GrowthPlanMixin, PlanGoesThroughTheSessionRecordUnchanged)
{
    struct Plan {
        const char* what;
        GrowthPlan plan;
    };
    // Playback ends with Apply, which rebuilds the check flags and may fill maximumSteps. Each
    // plan is therefore written as Apply would leave it, or the comparison would fail for a reason
    // other than the recording.
    Plan plans[4];
    plans[0].what = "linear";
    {
        GrowthPlan& p = plans[0].plan;
        p.numSteps = 5;
        p.stepType = GrowthPlan::LINEAR;
        p.linStepStart = 0.5;
        p.linStepInc = 0.125;
        // Differs from the 5 steps on purpose of the check: had the limit been lost in the record,
        // Apply would fill in 5 and the comparison with 8 would fail.
        p.maximumSteps = 8;
        p.maximumCycles = 2.5e6;
        p.checkFlags = GrowthPlan::kMaxSteps | GrowthPlan::kCheckGrowthFail | GrowthPlan::kCheckKc | GrowthPlan::kMaxCycles;
    }
    plans[1].what = "constant";
    {
        GrowthPlan& p = plans[1].plan;
        p.numSteps = 12;
        p.stepType = GrowthPlan::SCONST;
        p.constStepSize = 0.0375;
        p.maximumSteps = 12;
        p.maximumTime = 3600.0;
        p.maximumDepth = 0.75;
        // kMaxTime and kMaxDepth must be listed because the limits 3600 and 0.75 are positive, and
        // kMaxSteps because numSteps is 12. kCheckDKth comes from a switch of its own and not from
        // a limit.
        p.checkFlags = GrowthPlan::kMaxSteps | GrowthPlan::kCheckDKth | GrowthPlan::kMaxTime | GrowthPlan::kMaxDepth;
    }
    plans[2].what = "user list";
    {
        GrowthPlan& p = plans[2].plan;
        p.numSteps = 3;
        p.stepType = GrowthPlan::SUSER;
        // The last value is the double just above 0.3, the result of 0.1 + 0.2. It needs 17
        // significant digits, so a statement written with fewer would read back as a different
        // number.
        p.userSteps = {0.1, 0.2, 0.30000000000000004};
        p.maximumSteps = 3;
        p.checkFlags = GrowthPlan::kMaxSteps;
    }
    plans[3].what = "no steps";
    {
        GrowthPlan& p = plans[3].plan;
        // Zero must be recorded explicitly in effect: a statement without num_steps plays as one
        // step, which would set kMaxSteps and a maximum of 1.
        p.numSteps = 0;
        p.checkFlags = GrowthPlan::kCheckKc;
    }
    for (const Plan& k : plans) {
        const std::string statement = RecordedStatement("AutoCmd", k.plan);
        SCOPED_TRACE(std::string(k.what) + ": " + statement);
        std::unique_ptr<PlanCommand> command = PlanApplying();
        PlayOk(command, statement);
        const GrowthPlan& a = command->group.record;
        const GrowthPlan& b = k.plan;
        EXPECT_EQ(a.numSteps, b.numSteps);
        EXPECT_EQ(a.stepType, b.stepType);
        EXPECT_TRUE(SameBits(a.constStepSize, b.constStepSize));
        EXPECT_TRUE(SameBits(a.linStepStart, b.linStepStart));
        EXPECT_TRUE(SameBits(a.linStepInc, b.linStepInc));
        // Stops the test on a length mismatch, before the loop indexes both lists by the count of
        // the first.
        ASSERT_EQ(a.userSteps.Count(), b.userSteps.Count());
        for (int i = 0; i < a.userSteps.Count(); ++i) EXPECT_TRUE(SameBits(a.userSteps[i], b.userSteps[i]));
        EXPECT_EQ(a.checkFlags, b.checkFlags);
        EXPECT_EQ(a.maximumSteps, b.maximumSteps);
        EXPECT_TRUE(SameBits(a.maximumCycles, b.maximumCycles));
        EXPECT_TRUE(SameBits(a.maximumTime, b.maximumTime));
        EXPECT_TRUE(SameBits(a.maximumDepth, b.maximumDepth));
        // None of the plans holds a threshold, so playback must not append one.
        EXPECT_EQ(a.hcfThresholds.Count(), 0);
    }
}

TEST(GrowthVariablesMixin, VariablesGoThroughTheSessionRecordUnchanged)
{
    // Every value the recorder's table writes is off its default (the passes step it does not
    // write stays at its default).
    GrowthVariables v;
    // A positive distance step and cycles step keep Apply from replacing them, so what is compared
    // is what the statement carried.
    v.dist_step = 0.0125;
    v.scale_node = 0.75;
    v.cycles_step = 25000.0;
    v.time_step = 1.5;
    v.start_cycle = 1e5;
    v.start_time = 7.25;
    v.front_mult = {1.0, 0.5, 0.30000000000000004};
    const std::string statement = RecordedStatement("StepCmd", v);
    SCOPED_TRACE(statement);
    std::unique_ptr<VariablesCommand> command = VariablesApplying();
    PlayOk(command, statement);
    const GrowthVariables& a = command->group.record;
    EXPECT_TRUE(SameBits(a.dist_step, v.dist_step));
    EXPECT_TRUE(SameBits(a.scale_node, v.scale_node));
    EXPECT_TRUE(SameBits(a.cycles_step, v.cycles_step));
    EXPECT_TRUE(SameBits(a.time_step, v.time_step));
    // Both sides hold the default here, so this checks that playback leaves an omitted passes step
    // untouched.
    EXPECT_TRUE(SameBits(a.passes_step, v.passes_step));
    EXPECT_TRUE(SameBits(a.start_cycle, v.start_cycle));
    EXPECT_TRUE(SameBits(a.start_time, v.start_time));
    ASSERT_EQ(a.front_mult.Count(), v.front_mult.Count());
    for (int i = 0; i < a.front_mult.Count(); ++i) EXPECT_TRUE(SameBits(a.front_mult[i], v.front_mult[i]));
}

}  // namespace
