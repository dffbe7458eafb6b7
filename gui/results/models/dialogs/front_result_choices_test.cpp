// The crack-front result dialogs' data rules checked against hand-built histories.
#include "gui/results/models/dialogs/front_result_choices.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using Flags = KCore::KELCore::WriteSifFlags;

// A crack step of `fronts` fronts of three points, every point carrying `mask`.
CrackStep Step(int fronts, int mask)
{
    CrackStep step;
    for (int f = 0; f < fronts; ++f) {
        CrackFront front;
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            point.mask = mask;
            point.NPos = 0.5 * p;
            front.points.Append(point);
        }
        step.fronts.Append(front);
    }
    return step;
}

LoadStepMap Map(int loadSteps)
{
    LoadStepMap map;
    map.EnsureLoadSteps(loadSteps);
    return map;
}

constexpr int kSif = FrontPoint::kKs | FrontPoint::kNPos;

TEST(FrontResultChoices, AvailabilityFollowsTheFirstPointOfTheStep)
{
    CrackGrowth history;
    history.steps.Append(Step(2, kSif));
    history.steps.Append(Step(1, kSif | FrontPoint::kTs | FrontPoint::kJs | FrontPoint::kTemp));

    const FrontResultAvailability step0 = StepAvailability(history, 0, false);
    EXPECT_EQ(step0, (FrontResultAvailability{true, false, false, false}));
    EXPECT_EQ(FrontTableFlags(step0), Flags::kSifKI | Flags::kSifKII | Flags::kSifKIII | Flags::kSifCrd);

    const FrontResultAvailability step1 = StepAvailability(history, -1, false);
    EXPECT_EQ(step1, (FrontResultAvailability{true, true, true, true}));
    EXPECT_EQ(FrontTableFlags(step1), 0x10 | 0x20 | 0x40 | 0x400 | 0x80 | 0x100 | 0x200);
    // The "sum" entry drops the temperature.
    EXPECT_FALSE(StepAvailability(history, 1, true).temperature);
    EXPECT_TRUE(StepAvailability(history, 1, true).tStress);

    // No such step, or a step without points: nothing.
    const FrontResultAvailability none{false, false, false, false};
    EXPECT_EQ(StepAvailability(history, 2, false), none);
    history.steps.Append(Step(0, 0));
    EXPECT_EQ(StepAvailability(history, 2, false), none);
    EXPECT_EQ(StepFrontCount(history, 0), 2);
    EXPECT_EQ(StepFrontCount(history, -1), 0);
    EXPECT_EQ(StepFrontCount(history, 7), 0);
}

TEST(FrontResultChoices, EveryStepMustCarryAQuantityForThePath)
{
    CrackGrowth history;
    EXPECT_EQ(AllStepsAvailability(history), (FrontResultAvailability{false, false, false, false}));
    history.steps.Append(Step(1, kSif | FrontPoint::kTs | FrontPoint::kJs));
    history.steps.Append(Step(1, kSif | FrontPoint::kJs));
    EXPECT_EQ(AllStepsAvailability(history), (FrontResultAvailability{true, false, true, false}));
    history.steps.Append(Step(0, 0));
    EXPECT_EQ(AllStepsAvailability(history), (FrontResultAvailability{false, false, false, false}));
}

TEST(FrontResultChoices, ExportEntriesAndTheirAvailability)
{
    const auto content = FrontExportContent();
    ASSERT_EQ(content.Count(), 8);
    const int flags[] = {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
    const bool on[] = {true, true, true, false, false, false, true, false};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(content[i].flag, flags[i]) << i;
        EXPECT_EQ(content[i].defaultOn, on[i]) << i;
    }
    EXPECT_EQ(content[4].label, KTools::String("T Stress"));
    const FrontResultAvailability step0{true, false, false, false};
    EXPECT_FALSE(FrontExportEnabled(step0, 3));
    EXPECT_FALSE(FrontExportEnabled(step0, 4));
    EXPECT_FALSE(FrontExportEnabled(step0, 5));
    EXPECT_TRUE(FrontExportEnabled(step0, 0));
    EXPECT_TRUE(FrontExportEnabled(step0, 7));
    EXPECT_TRUE(FrontExportEnabled({true, true, true, true}, 4));
    const auto options = FrontExportOptions();
    ASSERT_EQ(options.Count(), 2);
    EXPECT_EQ(options[0].flag, 0x1000);
    EXPECT_EQ(options[1].flag, 0x1000000);
}

TEST(FrontResultChoices, LoadStepChangeAndTheCoreArguments)
{
    // One load step: a disabled "1", no "sum", sub-step value 0 whether or not "sum" was taken.
    const LoadStepMap one = Map(1);
    for (bool sum : {true, false}) {
        const LoadStepChoice c = FrontLoadStepChange(&one, 0, sum);
        ASSERT_EQ(c.loadSteps.labels.Count(), 1);
        EXPECT_EQ(c.loadSteps.labels[0], KTools::String("1"));
        EXPECT_FALSE(c.loadSteps.enabled);
        EXPECT_EQ(c.loadIndex, 0);
        EXPECT_EQ(c.subSteps.codes.Count(), 1);
        EXPECT_FALSE(c.subSteps.enabled);
        const CoreStepArgs a = FrontTableArgs(0x10, c.loadIndex, 1, c.subSteps, 0);
        EXPECT_EQ(a.loadStep, 1);
        EXPECT_EQ(a.subStep, 0);
        EXPECT_EQ(a.flags, 0x10);  // no SUM_STEPS with one load step
    }
    EXPECT_EQ(FrontLoadStepChange(&one, 0, true).subSteps.labels[0], KTools::String("FINAL"));
    EXPECT_EQ(FrontLoadStepChange(&one, 0, false).subSteps.labels[0], KTools::String("NA"));

    // Two load steps, the second with sub-steps 1..3; "sum" chosen.
    LoadStepMap two = Map(2);
    two.AddSubStep(2, 1);
    two.AddSubStep(2, 3);
    const LoadStepChoice sum = FrontLoadStepChange(&two, 0, true);
    EXPECT_EQ(sum.loadIndex, 2);
    EXPECT_EQ(sum.loadSteps.labels.Count(), 3);
    const CoreStepArgs sa = FrontTableArgs(0x10, sum.loadIndex, 2, sum.subSteps, 0);
    EXPECT_EQ(sa.loadStep, 3);
    EXPECT_EQ(sa.flags, 0x10 | Flags::kSifSumSteps);

    // Load step 2 with its three sub-steps: FINAL (3), 2, 1, ALL (-1).
    const LoadStepChoice second = FrontLoadStepChange(&two, 1, false);
    ASSERT_EQ(second.subSteps.codes.Count(), 4);
    EXPECT_TRUE(second.subSteps.enabled);
    EXPECT_EQ(FrontTableArgs(0, 1, 2, second.subSteps, 0).subStep, 3);
    EXPECT_EQ(FrontTableArgs(0, 1, 2, second.subSteps, 0).flags, 0);
    const CoreStepArgs all = FrontTableArgs(0x10, 1, 2, second.subSteps, 3);
    EXPECT_EQ(all.subStep, -1);
    EXPECT_EQ(all.flags, 0x10 | Flags::kSifAllSubs);

    // An entry past the load steps of a step with fewer goes back to 0; no map gives no steps.
    EXPECT_EQ(FrontLoadStepChange(&one, 2, false).loadIndex, 0);
    EXPECT_EQ(FrontLoadStepChange(nullptr, 1, false).loadIndex, 0);
}

TEST(FrontResultChoices, AllStepsOpensOnTheSumOfTheFewestLoadSteps)
{
    CrackGrowth history;
    const int temp = kSif | FrontPoint::kTemp;
    for (int i = 0; i < 3; ++i) history.steps.Append(Step(2, temp));
    history.SetLoadStepMap(0, Map(3));
    history.SetLoadStepMap(1, Map(2));
    history.SetLoadStepMap(2, Map(4));
    const AllStepsOpening open = OpenAllSteps(history);
    EXPECT_EQ(open.loadStepCount, 2);
    EXPECT_EQ(open.loadIndex, 2);  // "1", "2", "sum"
    EXPECT_EQ(LoadStepChooser(open.loadStepCount).labels.Count(), 3);
    EXPECT_TRUE(open.historyTemperature);
    EXPECT_FALSE(open.available.temperature);
    EXPECT_EQ(open.frontCount, 2);

    CrackGrowth single;
    single.steps.Append(Step(1, temp));
    single.SetLoadStepMap(0, Map(1));
    const AllStepsOpening one = OpenAllSteps(single);
    EXPECT_EQ(one.loadIndex, 0);
    EXPECT_TRUE(one.available.temperature);
}

// A history without maps: the opening counts the load steps from the SIFs of the first point
// (three here) and gives the history no map of its own.
TEST(FrontResultChoices, AllStepsOpeningLeavesAHistoryWithoutMapsAsItWas)
{
    CrackGrowth history;
    for (int i = 0; i < 2; ++i) {
        CrackStep step = Step(1, kSif);
        for (FrontPoint& p : step.fronts[0].points)
            for (int k = 0; k < 3; ++k) p.Ks.Append(KTools::Vec3D(10.0 + k, 1.0, 0.0));
        history.steps.Append(step);
    }
    ASSERT_EQ(history.loadStepMaps.Count(), 0);
    const AllStepsOpening open = OpenAllSteps(history);
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
    EXPECT_EQ(open.loadStepCount, 3);
    EXPECT_EQ(open.loadIndex, 3);  // "1", "2", "3", "sum"
}

// The all-steps dialog's curves: one per crack step with SIFs, named by the history's own step
// number, coloured as the plot's table colours its first and second curves (blue, then
// orange-red); a step without SIFs, or without fronts, has none.
TEST(FrontResultChoices, AllStepsCurvesNameTheStepsWithSifsInThePlotsColours)
{
    struct Case {
        const char* what;
        std::vector<int> masks;  // one per step; -1 a step without fronts
        std::vector<int> steps;  // the steps that get a curve
    };
    const Case cases[] = {
        {"the middle step without SIFs", {kSif, FrontPoint::kNPos, kSif}, {0, 2}},
        {"a step without fronts first", {-1, kSif, kSif}, {1, 2}},
        {"no step with SIFs", {FrontPoint::kNPos}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrackGrowth history;
        for (int mask : c.masks) history.steps.Append(mask < 0 ? CrackStep() : Step(1, mask));
        const KTools::List<StepCurve> curves = AllStepsCurves(history);
        ASSERT_EQ(curves.Count(), static_cast<int>(c.steps.size()));
        for (int i = 0; i < curves.Count(); ++i) {
            EXPECT_EQ(curves[i].step, c.steps[static_cast<std::size_t>(i)]);
            EXPECT_EQ(std::string(curves[i].name.CStr()), "Crack step " + std::to_string(c.steps[static_cast<std::size_t>(i)]));
        }
        if (curves.Count() == 2) {
            EXPECT_FLOAT_EQ(curves[0].colour.r, 0.0f);
            EXPECT_FLOAT_EQ(curves[0].colour.g, 0.447f);
            EXPECT_FLOAT_EQ(curves[0].colour.b, 0.741f);
            EXPECT_FLOAT_EQ(curves[1].colour.r, 0.85f);
            EXPECT_FLOAT_EQ(curves[1].colour.g, 0.325f);
            EXPECT_FLOAT_EQ(curves[1].colour.b, 0.098f);
        }
    }
}

}  // namespace
