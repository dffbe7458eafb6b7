/*
 * Checks IntegrateCrackStep against the closed-form Paris life of a crack that grows by equal
 * steps at constant range. Core builds a small history of straight fronts with a
 * constant-amplitude schedule, and the tests then change single fields through KelTest::GrowthOf
 * before they integrate. They compare the returned stop code, the IntegrationData record and the
 * fields written into the step after the integrated one. The cases cover resumed totals, calls
 * with nothing to integrate, zero results, the depth limit and an absent schedule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/app/kel_core.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/core/paris_growth_setup.hpp"

namespace {

using namespace fatigue_test;
using KTools::Vec3D;

// With these values one step of 0.01 lasts 0.01 / (1e-9 * 20^3) = 1250 cycles. The tests allow a
// difference of about one cycle per step because cycles are stored as integers.
constexpr double kC = 1e-9;    // Paris coefficient
constexpr double kM = 3.0;     // Paris exponent
constexpr double kDK = 20.0;   // the same range everywhere, R = 0
constexpr double kStep = 0.01; // crack advance between recorded steps

// The life of one step under Paris at constant range: da / dN = C dK^m.
double ParisCycles(double advance) { return advance / (kC * std::pow(kDK, kM)); }

// A core whose history holds straight fronts along z at x = a[i], `points` points each, every
// point at K = kDK; one constant-amplitude event repeated without end.
std::unique_ptr<KCore::KELCore> Core(const std::vector<double>& a, int points = 3)
{
    auto core = std::make_unique<KCore::KELCore>();
    KelTest::GrowthOf(*core).crackGrowth = KelTest::StraightFrontHistory(a, points, kDK);
    // Static, so the model passed by reference to SetParisSchedule still exists after this
    // function returns. All cores built here share it.
    static CrackGrowthRate rates;
    KelTest::SetParisSchedule(*core, rates, kC, kM);
    return core;
}

// The fields the integration writes, to compare a step before and after.
struct StepFields {
    int mask;
    std::int64_t cycles, passes;
    double time, fraction;
    // Compares exactly, doubles included, which suits steps that must not have been written at
    // all.
    bool operator==(const StepFields&) const = default;
};
// Copies the values whatever the mask says, so a write that forgot its mask bit shows up too.
StepFields Fields(const CrackStep& s) { return {s.mask, s.Cycles, s.TotalPasses, s.Time, s.Fraction}; }

TEST(IntegrateCrackStep, TwoStepsOfEqualRangeTakeTheParisLife)
{
    // Three fronts give two steps to integrate: 0 to 1, then 1 to 2. The order matters, since the
    // second call starts from the cycles the first one stored in step 1.
    auto core = Core({0.0, kStep, 2 * kStep});
    IntegrationData first;
    EXPECT_EQ(core->IntegrateCrackStep(0, first), static_cast<unsigned>(StopCode::STEP_LENGTH));
    const CrackStep& s1 = core->CrackHistory()->steps[1];
    ASSERT_NE(s1.mask & CrackStep::kCycles, 0);
    EXPECT_NEAR(static_cast<double>(s1.Cycles), ParisCycles(kStep), 1.0);
    EXPECT_EQ(s1.Cycles, first.stepCycles);
    EXPECT_NE(s1.mask & CrackStep::kTotalPasses, 0);
    EXPECT_NE(s1.mask & CrackStep::kFraction, 0);
    EXPECT_NEAR(s1.Fraction, 1.0, 1e-9);

    IntegrationData second;
    // With three recorded steps -1 resolves to n = 1, so the result lands in step 2.
    EXPECT_EQ(core->IntegrateCrackStep(-1, second), static_cast<unsigned>(StopCode::STEP_LENGTH));
    const CrackStep& s2 = core->CrackHistory()->steps[2];
    EXPECT_NEAR(static_cast<double>(s2.Cycles), ParisCycles(kStep), 1.0);
    // the second step resumes from the first's cycles
    EXPECT_EQ(second.cumulativeCycles, s1.Cycles + second.stepCycles);
    // Two steps of 1250 cycles make 2500; the tolerance is doubled because each step can be off by
    // one.
    EXPECT_NEAR(static_cast<double>(second.cumulativeCycles), ParisCycles(2 * kStep), 2.0);
}

// Each case fails the range check on n. On an empty history -1 resolves to n = -2, on one step to
// -1; step 2 of three fails because it has no follower.
TEST(IntegrateCrackStep, NothingToIntegrateLeavesTheHistory)
{
    struct Case {
        const char* name;
        std::vector<double> a;
        int step;
    };
    const Case cases[] = {
        {"step -1 on one step", {0.0}, -1},
        {"step 0 on one step", {0.0}, 0},
        {"the last step", {0.0, kStep, 2 * kStep}, 2},
        {"beyond the last", {0.0, kStep}, 5},
        {"step -1 on an empty history", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = Core(c.a);
        std::vector<StepFields> before;
        for (int s = 0; s < core->CrackHistory()->steps.Count(); ++s) before.push_back(Fields(core->CrackHistory()->steps[s]));
        IntegrationData record;
        EXPECT_EQ(core->IntegrateCrackStep(c.step, record), 2u);
        // Must hold before the loop below, which indexes before by the history's step number.
        ASSERT_EQ(core->CrackHistory()->steps.Count(), static_cast<int>(before.size()));
        for (int s = 0; s < core->CrackHistory()->steps.Count(); ++s)
            EXPECT_TRUE(Fields(core->CrackHistory()->steps[s]) == before[static_cast<std::size_t>(s)]) << "step " << s;
        // The record keeps its initial zeros because the call returns before the integrator sees
        // it.
        EXPECT_EQ(record.stepCycles, 0);
        EXPECT_EQ(record.totalPasses, 0);
    }
}

// The totals handed to the integrator are not visible directly, so the test recovers them by
// subtracting the step's own share from the cumulative values.
TEST(IntegrateCrackStep, TotalsHandedInAreThoseOfTheStepsBefore)
{
    struct Case {
        const char* name;
        int step;
        std::int64_t cycles0, cycles1;  // recorded before, -1 for absent
        double time1;
        std::int64_t expectedC0;
        double expectedT0;
    };
    const Case cases[] = {
        {"step 0 ignores its own cycles", 0, 500, -1, 0.0, 0, 0.0},
        {"step -1 with two steps starts from 0", -1, 500, -1, 0.0, 0, 0.0},
        {"step 1 sums steps 0 and 1", 1, 500, 1200, 3.5, 1700, 3.5},
        {"a step without cycles adds nothing", 1, -1, 1200, 0.0, 1200, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Steps 0 and -1 get two fronts, so that -1 also resolves to n = 0; step 1 needs a third
        // front to grow to.
        auto core = Core(c.step == 0 || c.step == -1 ? std::vector<double>{0.0, kStep}
                                                     : std::vector<double>{0.0, kStep, 2 * kStep});
        CrackGrowth& cg = *KelTest::GrowthOf(*core).crackGrowth;
        if (c.cycles0 >= 0) {
            cg.steps[0].Cycles = c.cycles0;
            cg.steps[0].mask |= CrackStep::kCycles;
        }
        // Step 1 is filled only when a third step exists; with two steps it is the one that
        // receives the result.
        if (c.cycles1 >= 0 && cg.steps.Count() > 2) {
            cg.steps[1].Cycles = c.cycles1;
            cg.steps[1].mask |= CrackStep::kCycles;
            cg.steps[1].Time = c.time1;
            cg.steps[1].mask |= CrackStep::kTime;
        }
        IntegrationData record;
        EXPECT_EQ(core->IntegrateCrackStep(c.step, record), static_cast<unsigned>(StopCode::STEP_LENGTH));
        // For step 1 with 500 and 1200 recorded cycles this gives 1700. The step's own life stays
        // 1250 whatever it resumes from.
        EXPECT_EQ(record.cumulativeCycles - record.stepCycles, c.expectedC0);
        EXPECT_DOUBLE_EQ(record.cumulativeTime - record.stepTime, c.expectedT0);
        EXPECT_NEAR(static_cast<double>(record.stepCycles), ParisCycles(kStep), 1.0);
        EXPECT_EQ(cg.steps[-1].Cycles, record.stepCycles);
    }
}

// Clearing the K flag on one point of the next front makes the integrator itself return 2. Unlike
// the early returns, this path still reaches the writes, so the total passes are set to 0 and
// flagged, while the zero cycles leave the recorded 77 in place.
TEST(IntegrateCrackStep, NextStepWithoutFractureParametersGetsOnlyTotalPasses)
{
    auto core = Core({0.0, kStep});
    CrackStep& next = KelTest::GrowthOf(*core).crackGrowth->steps[1];
    next.fronts[0].points[0].mask &= ~FrontPoint::kKs;
    next.Cycles = 77;
    next.mask |= CrackStep::kCycles;
    IntegrationData record;
    EXPECT_EQ(core->IntegrateCrackStep(0, record), 2u);
    EXPECT_EQ(next.Cycles, 77);
    EXPECT_NE(next.mask & CrackStep::kTotalPasses, 0);
    EXPECT_EQ(next.TotalPasses, 0);
    EXPECT_EQ(next.mask & (CrackStep::kTime | CrackStep::kFraction), 0);
}

TEST(IntegrateCrackStep, ZeroCyclesKeepTheRecordedCycles)
{
    // Two points per front lie at the ends, outside the averaged inner part: no cycles.
    auto core = Core({0.0, kStep}, 2);
    CrackStep& next = KelTest::GrowthOf(*core).crackGrowth->steps[1];
    next.Cycles = 77;
    next.mask |= CrackStep::kCycles;
    // Set without its mask bit, to show that the total passes are overwritten and flagged even
    // though the step yields no cycles.
    next.TotalPasses = 5;
    IntegrationData record;
    // The points sit at the two ends of the front, outside the range 0.075 to 0.925, so no point
    // contributes a rate. The stop code is not checked here.
    core->IntegrateCrackStep(0, record);
    EXPECT_EQ(record.stepCycles, 0);
    EXPECT_EQ(next.Cycles, 77);
    EXPECT_NE(next.mask & CrackStep::kCycles, 0);
    EXPECT_EQ(next.TotalPasses, record.totalPasses);
    EXPECT_NE(next.mask & CrackStep::kTotalPasses, 0);
}

TEST(IntegrateCrackStep, DepthLimitOnlyFromTheGrowthPlan)
{
    struct Case {
        const char* name;
        bool plan;
        bool flag;
        bool stopped;  // the depth limit ends the step
    };
    const Case cases[] = {
        {"no plan: no limit", false, false, false},
        {"plan without the depth check", true, false, false},
        {"plan with the depth check", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = Core({0.0, kStep});
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < 3; ++p) {
                FrontPoint& fp = KelTest::GrowthOf(*core).crackGrowth->steps[s].fronts[0].points[p];
                // The depth is given on every point of both fronts, so the integrator can follow
                // it across the step.
                fp.mask |= FrontPoint::kDepth;
                fp.DEPTH = 0.001 + s * kStep;  // the depth grows with the crack
            }
        if (c.plan) {
            KelTest::GrowthOf(*core).growthPlan = std::make_unique<GrowthPlan>();
            KelTest::GrowthOf(*core).growthPlan->maximumDepth = 0.005;
            // The flag is set or cleared explicitly, so neither case depends on the default checks
            // of a new plan.
            if (c.flag) KelTest::GrowthOf(*core).growthPlan->checkFlags |= GrowthPlan::kMaxDepth;
            else KelTest::GrowthOf(*core).growthPlan->checkFlags &= ~GrowthPlan::kMaxDepth;
        }
        IntegrationData record;
        const unsigned status = core->IntegrateCrackStep(0, record);
        // Tests the single bit, so other stop bits in the status do not matter.
        EXPECT_EQ((status & StopCode::MAX_DEPTH) != 0, c.stopped) << status;
        // The limit is reached at (0.005 - 0.001) / 0.01 = 0.4 of the step, which is 500 of the
        // 1250 cycles.
        if (c.stopped) {
            // the depth grows from 0.001 to 0.011 over the step: the limit 0.005 is reached at 40 %
            EXPECT_NEAR(static_cast<double>(record.stepCycles), ParisCycles(0.4 * kStep), 1.0);
        } else {
            EXPECT_NEAR(static_cast<double>(record.stepCycles), ParisCycles(kStep), 1.0);
        }
    }
}

TEST(IntegrateCrackStep, WithoutALoadScheduleNothingIsIntegrated)
{
    auto core = Core({0.0, kStep});
    // Core always sets a schedule, so it is removed afterwards. The step range is valid here,
    // which leaves the absent schedule as the reason for the 2, and step 1 must stay as it was,
    // total passes included.
    KelTest::GrowthOf(*core).growthParams->load_schedule_data.reset();
    const StepFields before = Fields(core->CrackHistory()->steps[1]);
    IntegrationData record;
    EXPECT_EQ(core->IntegrateCrackStep(0, record), 2u);
    EXPECT_TRUE(Fields(core->CrackHistory()->steps[1]) == before);
}

}  // namespace
