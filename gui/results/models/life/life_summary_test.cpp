/*
 * Checks the digit grouping, the summary wording and the mapping from integrator results to
 * outcomes. The LifeSummary tests feed hand-made input straight to the text functions. The LifeRun
 * tests go through RunLifeIntegration, either with callbacks that throw or with RunStepIntegration
 * on a ThroughCrackHistory, whose Cycles serves as the reference. In the latter the callback
 * captures the records by reference, so the list it fills is the one summarised.
 */
#include "gui/results/models/life/life_summary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "fracture/growth/point_integrator.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "testsupport/fatigue/through_crack_history.hpp"

namespace {

using fatigue_test::ThroughCrackHistory;

// Takes the three values SumLife adds up. meanFraction is set to a full step, though the summary
// text does not depend on it.
IntegrationData Record(std::int64_t cycles, double time = 0.0, std::int64_t passes = 0)
{
    IntegrationData r;
    r.stepCycles = cycles;
    r.stepTime = time;
    r.passes = passes;
    r.meanFraction = 1.0;
    return r;
}

// The label and unit name appear word for word in the expected texts. A run that gives a life
// overwrites the code, so the LifeRun tests can pass 0.
LifeSummaryInput Input(int code)
{
    LifeSummaryInput in;
    in.resultCode = code;
    in.timeLabel = "(sec)";
    in.passUnitName = "Passes";
    return in;
}

// The cases include 999 and 1000 on either side of the first separator, a six-digit number, where
// no separator may lead, and a negative one, whose sign must not count as a digit.
TEST(LifeSummary, DigitsAreGroupedInThreesFromTheRight)
{
    const struct {
        std::int64_t n;
        const char* text;
    } cases[] = {{0, "0"}, {100, "100"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"},
                 {1234567, "1,234,567"}, {-1234, "-1,234"}};
    for (const auto& c : cases) EXPECT_EQ(std::string(GroupDigits(c.n).CStr()), c.text) << c.n;
}

// The time is 0, which selects the layout with grouped digits. 199999999 and 200000000 lie on
// either side of the switch to reals.
TEST(LifeSummary, CycleTotalsGroupedBelowTwoHundredMillionAndRealBeyond)
{
    const struct {
        std::int64_t cycles;
        const char* line;
    } cases[] = {{1000, "Total Load Cycles : 1,000\n"},
                 {1234567, "Total Load Cycles : 1,234,567\n"},
                 {199999999, "Total Load Cycles : 199,999,999\n"},
                 {200000000, "Total Load Cycles : 2e+08\n"},
                 {300000000, "Total Load Cycles : 3e+08\n"}};
    for (const auto& c : cases) {
        KTools::List<IntegrationData> records;
        records.Append(Record(c.cycles, 0.0, 2));
        const std::string text = LifeSummaryText(records, Input(StopCode::FULL_SCHED)).CStr();
        // rfind with position 0 can only match at the start, so this checks a prefix.
        EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;
        EXPECT_NE(text.find("Total Passes : 2\n\nIntegration was Stopped Because:\n"
                            "    The full load schedule has been considered\n"),
                  std::string::npos)
            << text;
    }
}

// The first two records add up to 1500 + 500 = 2000 cycles, a time of 2.5 + 1.0 = 3.5 and 3 + 1 =
// 4 passes. With a time present the cycles stay ungrouped, and without cycles their part of the
// line is dropped.
TEST(LifeSummary, TimeTotalsUseIntegersBelowTwoHundredMillion)
{
    KTools::List<IntegrationData> records;
    records.Append(Record(1500, 2.5, 3));
    records.Append(Record(500, 1.0, 1));
    EXPECT_EQ(std::string(LifeSummaryText(records, Input(StopCode::K_CRITICAL)).CStr()),
              "Total load cycles : 2000   Total time : 3.5 (sec)\nTotal Passes : 4\n\n"
              "Integration was Stopped Because:\n    max K >= critical K\n");
    KTools::List<IntegrationData> big;
    big.Append(Record(250000000, 10.0, 0));
    EXPECT_EQ(std::string(LifeSummaryText(big, Input(StopCode::STEP_LENGTH)).CStr()),
              "Total load cycles : 2.5e+08   Total time : 10 (sec)\nTotal Passes : 0\n\n"
              "Integration was Stopped Because:\n    all available crack steps considered\n");
    KTools::List<IntegrationData> timeOnly;
    timeOnly.Append(Record(0, 4.0, 0));
    EXPECT_EQ(std::string(LifeSummaryText(timeOnly, Input(StopCode::MAX_DEPTH)).CStr()),
              "Total time : 4 (sec)\nTotal Passes : 0\n\n"
              "Integration was Stopped Because:\n    The maximum crack depth has been reached\n");
}

// An empty list gives zero totals, and their text shows no passes and no blank line before the
// reason. The threshold note needs both the THRESHOLD code and the accelerated option.
TEST(LifeSummary, NothingIntegratedAndTheThresholdNote)
{
    EXPECT_EQ(std::string(LifeSummaryText({}, Input(StopCode::STEP_LENGTH)).CStr()),
              "Zero cycles; Zero time\nIntegration was Stopped Because:\n    all available crack steps considered\n");
    LifeSummaryInput in = Input(StopCode::THRESHOLD);
    in.accelerated = true;
    const std::string text = LifeSummaryText({}, in).CStr();
    EXPECT_NE(text.find("    DK <= threshold DK\n    Note: computed actual threshold cycles\n"), std::string::npos);
}

// Each callback throws before any code is returned. The last case stands for other exceptions
// derived from std::exception and shares its title with MissingData.
TEST(LifeRun, FailuresOfTheIntegratorGiveOneBoxAndNoSummary)
{
    const KTools::List<IntegrationData> none;
    const struct {
        std::function<int()> run;
        const char* title;
    } cases[] = {{[]() -> int { throw GrowthModel::GrowthModelError(); }, "Growth Model Error"},
                 {[]() -> int { throw GrowthModel::UserModelError(); }, "User Growth Error"},
                 {[]() -> int { throw StepIntegrator::MissingData(); }, "Crack Growth Error"},
                 {[]() -> int { throw std::runtime_error("temperature analysis unreadable"); }, "Crack Growth Error"}};
    for (const auto& c : cases) {
        const LifeRunOutcome out = RunLifeIntegration(c.run, none, Input(0));
        ASSERT_EQ(out.boxes.Count(), 1) << c.title;
        EXPECT_EQ(std::string(out.boxes[0].title.CStr()), c.title);
        EXPECT_EQ(out.boxes[0].kind, LifeBox::Error);
        EXPECT_FALSE(out.writeSummary);
        EXPECT_FALSE(out.lifeComputed);
    }
}

// Counts the step reports; the third one cancels.
class CancelAtThird : public IntegrationStatus {
public:
    void Start(bool) override {}
    // The counter is raised before the comparison, so reports 1 and 2 answer true and report 3
    // answers false.
    bool StepProgress(int, int) override { return ++reports < 3; }
    bool PointProgress(int, int) override { return true; }
    bool CyclesProgress(int) override { return true; }
    void Finish() override {}
    int reports = 0;
};

// The crack starts at 1.0 and grows by 0.25 a step, so the two steps kept reach 1.5, the size
// whose reference count is compared within one percent.
TEST(LifeRun, CancelKeepsTheTotalsReachedAndSaysSo)
{
    ThroughCrackHistory h(1.0, 6.0, 0.25);
    KTools::List<IntegrationData> records;
    CancelAtThird status;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    const LifeRunOutcome out = RunLifeIntegration(
        [&] { return RunStepIntegration(input, 0, 0.075, 0.925, records, &status); }, records, Input(0));
    EXPECT_EQ(out.resultCode, kLifeUserCancelled);
    EXPECT_TRUE(out.lifeComputed);
    ASSERT_EQ(records.Count(), 2);  // the reports after step 0, 1 and 2: two steps integrated
    double cycles = 0.0;
    for (int i = 0; i < records.Count(); ++i) cycles += static_cast<double>(records[i].stepCycles);
    EXPECT_NEAR(cycles, h.Cycles(1.5), 0.01 * h.Cycles(1.5));
    const std::string text = out.summary.CStr();
    // The cast drops a fraction where the summary rounds up, so the two texts can agree only for a
    // whole total.
    const std::string total = "Total Load Cycles : " + std::string(GroupDigits(static_cast<std::int64_t>(cycles)).CStr());
    EXPECT_EQ(text.rfind(total, 0), 0u) << text;
    EXPECT_NE(text.find("Integration was Stopped Because:\n    The user canceled the integration process\n"),
              std::string::npos);
}

// The repeat count of 1 makes the integrator answer ONE_CYCLE. Unlike the thrown failures, this
// outcome asks for the summary to be written, and leaves it empty.
TEST(LifeRun, ScheduleOfOneCycleIsAnErrorWithAnEmptySummary)
{
    ThroughCrackHistory h(1.0, 2.0, 0.5);
    h.gp.load_schedule_data->SetRepeatCount(1);
    KTools::List<IntegrationData> records;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    const LifeRunOutcome out = RunLifeIntegration(
        [&] { return RunStepIntegration(input, 0, 0.075, 0.925, records, nullptr); }, records, Input(0));
    EXPECT_EQ(out.resultCode, StopCode::ONE_CYCLE);
    ASSERT_EQ(out.boxes.Count(), 1);
    EXPECT_EQ(std::string(out.boxes[0].title.CStr()), "Crack Growth Error");
    EXPECT_TRUE(out.writeSummary);
    EXPECT_TRUE(out.summary.IsEmpty());
    EXPECT_FALSE(out.lifeComputed);
}

TEST(LifeRun, ClosedFormLifeOfAThroughCrack)
{
    ThroughCrackHistory h(1.0, 6.0, 0.25);
    KTools::List<IntegrationData> records;
    StepIntegrationInput input{&h.cg, &h.gp, nullptr, 0.0};
    const LifeRunOutcome out = RunLifeIntegration(
        [&] { return RunStepIntegration(input, 0, 0.075, 0.925, records, nullptr); }, records, Input(0));
    EXPECT_TRUE(out.lifeComputed);
    EXPECT_EQ(out.plottedQuantity, 0);
    // The hand value is 1.1835 / 5.568e-5, about 21254. The tolerance of 2 checks the reference
    // itself, while the integrated total may differ from it by one percent.
    const double N = h.Cycles(6.0);
    EXPECT_NEAR(N, 21254.0, 2.0);  // the hand value of 2 (1 - 6^-1/2) / (1e-11 (100 sqrt(pi))^3)
    EXPECT_NEAR(SumLife(records).cycles, N, 0.01 * N);
}

}  // namespace

// The expected texts hold the English keys, so the cases rely on Translate handing a key back
// unchanged. The fourth case has a box and also lacks history and parameters, which shows that the
// box takes priority.
TEST(LifeSummary, NoLifeSaysWhyInsteadOfStandingEmpty)
{
    struct Case {
        const char* what;
        bool history, complete;
        const char* box;
        const char* text;
    };
    const Case cases[] = {
        {"no history", false, false, "", "Not able to compute life:\nRead SIF Data to compute a life.\n"},
        {"no parameters", true, false, "",
         "Not able to compute life:\nSet or read the parameters first.\n"},
        {"the box of one load cycle", true, true,
         "No fatigue life computed because there is only one\nload cycle specified in the load schedule.\nPossibly the "
         "event repeat count is set to 1!",
         "Not able to compute life:\nNo fatigue life computed because there is only one\nload cycle specified in the "
         "load schedule.\nPossibly the event repeat count is set to 1!\n"},
        {"a box wins over what is missing", false, false, "Format error in file (a.fcg)",
         "Not able to compute life:\nFormat error in file (a.fcg)\n"},
        {"nothing known", true, true, "", "Not able to compute life\n"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(NoLifeSummary(c.history, c.complete, c.box).CStr(), c.text) << c.what;
}
