#include "fracture/growth/growth_predictor.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace fatigue_test;
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

// One SimpleCyclic (repeat 1000) growing 1e-5 per cycle: Paris C = 1e-5, m = 1 at K = 1.
struct PredictRig : PointRig {
    PredictRig()
    {
        Paris(1e-5, 1.0);
        SetK(1, 1.0, 1.0);
        view.interpolate = false;
        schedule.AddEvent(Cyclic(1, 1000));
        gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>(schedule);
    }
    int Predict(GrowthData& g, std::int64_t start, std::int64_t cycleLimit, double extLimit, double timeLimit = kNoLimit,
                double startTime = 0.0)
    {
        GrowthPredictor p(&rates, 0, &gp);
        int status = 0;
        p.PredictPoint(status, start, startTime, g, cycleLimit, extLimit, timeLimit, kNone, view, temps, path, nullptr);
        return status;
    }
};

TEST(GrowthPrediction, OneEventByHand)
{
    struct Case {
        std::int64_t start, cycleLimit;
        double extLimit;
        int status;
        std::int64_t cycles;
    } cases[] = {
        {0, kNone, 0.001, StopCode::STEP_LENGTH, 100},
        {0, kNone, 1.0, StopCode::ONE_PASS, 1000},
        {500, 800, kNoLimit, StopCode::MAX_CYCLES, 300},
        {0, kNone, 5e-6, StopCode::ONE_CYCLE, 0},  // one cycle grows more than the step allows
    };
    for (const Case& c : cases) {
        PredictRig rig;
        GrowthData g;
        EXPECT_EQ(rig.Predict(g, c.start, c.cycleLimit, c.extLimit), c.status) << c.cycleLimit << " " << c.extLimit;
        EXPECT_EQ(g.cycles, c.cycles) << c.cycleLimit << " " << c.extLimit;
        EXPECT_NEAR(g.extension, 1e-5 * static_cast<double>(c.cycles), 1e-15);
        EXPECT_NEAR(g.cyclicExtension, g.extension, 1e-15);
    }
}

TEST(GrowthPrediction, BlocksComposeUpTheTree)
{
    // Root forever [A x 150, group x 3 [B x 10, C x 20]]: per pass 150 a + 3 (10 b + 20 c).
    PredictRig rig;
    rig.SetK(2, 2.0, 2.0);
    rig.SetK(3, 3.0, 3.0);
    FatigueLoadSchedule s;
    s.AddEvent(Cyclic(1, 150));
    auto group = std::make_unique<ScheduleEvent>();
    group->repeatCount = 3;
    group->children.Append(Cyclic(2, 10));
    group->children.Append(Cyclic(3, 20));
    for (auto& c : group->children) c->parent = group.get();
    s.AddEvent(std::move(group));
    s.SetRepeatCount(-1);
    rig.gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>(s);
    const double pass = 1e-5 * (150 * 1.0 + 3 * (10 * 2.0 + 20 * 3.0));  // 0.0039
    GrowthData g;
    // Two whole passes and then 100 cycles of A.
    const double limit = 2 * pass + 100e-5;
    EXPECT_EQ(rig.Predict(g, 0, kNone, limit), StopCode::STEP_LENGTH);
    EXPECT_EQ(g.cycles, 2 * 240 + 100);
    EXPECT_NEAR(g.extension, limit, 1e-12);
    // From a start inside the second pass, a cycle limit: the growth between the two.
    EXPECT_EQ(rig.Predict(g, 300, 500, kNoLimit), StopCode::MAX_CYCLES);
    EXPECT_EQ(g.cycles, 200);
    // 300 lies in pass 2 at cycle 60 (A), 500 in pass 3 at cycle 20 (A): 90 A, 30 B, 60 C, 20 A.
    EXPECT_NEAR(g.extension, 1e-5 * (90 + 30 * 2.0 + 60 * 3.0 + 20), 1e-12);
}

TEST(GrowthPrediction, ThresholdHoldsAndEndlessSchedules)
{
    {
        PredictRig rig;
        static_cast<PowerLaw&>(*rig.rates.cycleModel).threshold = 5.0;
        GrowthData g;
        EXPECT_EQ(rig.Predict(g, 0, kNone, 0.01), StopCode::THRESHOLD);
        EXPECT_EQ(g.extension, 0.0);
    }
    {
        // A hold without end and a time limit: da/dt = 2e-4 at K = 1 grows to the limit.
        PredictRig rig;
        rig.rates.timeModel = std::make_unique<PowerLaw>(2e-4, 1.0, true);
        FatigueLoadSchedule s;
        auto hold = std::make_unique<HoldEvent>();
        hold->holdCases.items.Append(Case(1));
        hold->hasHold = true;
        hold->holdTime = -1.0;
        s.AddEvent(std::move(hold));
        rig.gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>(s);
        GrowthData g;
        EXPECT_EQ(rig.Predict(g, 0, kNone, kNoLimit, 50.0), StopCode::MAX_TIME);
        EXPECT_NEAR(g.time, 50.0, 1e-12);
        EXPECT_NEAR(g.extension, 0.01, 1e-12);
        EXPECT_NEAR(g.timeExtension, 0.01, 1e-12);
    }
    {
        // A schedule that never ends and a step without limit: a warning and no growth.
        PredictRig rig;
        rig.gp.load_schedule_data->SetRepeatCount(-1);
        KelTest::LogCapture log;
        GrowthData g;
        EXPECT_EQ(rig.Predict(g, 0, kNone, kNoLimit), StopCode::NUMERICAL_FAILURE);
        EXPECT_EQ(g.extension, 0.0);
        EXPECT_EQ(g.cycles, 0);
        EXPECT_EQ(log.Count("The load schedule never ends and the growth step sets no limit"), 1);
    }
}

}  // namespace
