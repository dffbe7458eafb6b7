#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "fracture/growth/point_integrator.hpp"

namespace {

using namespace fatigue_test;

// Paris law with K linear along a straight step: the cycles to the target in closed form.
struct ParisCase {
    double k0, k1, L;
    bool accelerate;
    double tolerance;  // relative
};

class ParisStep : public ::testing::TestWithParam<ParisCase> {};

TEST_P(ParisStep, CyclesMatchTheClosedForm)
{
    const ParisCase p = GetParam();
    PointRig rig;
    rig.Paris(1e-10, 3.0);
    rig.SetK(1, p.k0, p.k1);
    rig.schedule.AddEvent(Cyclic(1, 1));
    rig.schedule.SetRepeatCount(-1);
    rig.gp.accelerate = p.accelerate;
    GrowthData g;
    EXPECT_EQ(rig.Run(p.L, g), StopCode::STEP_LENGTH);
    const double exact = ParisCycles(1e-10, 3.0, p.k0, p.k1, p.L);
    EXPECT_NEAR(static_cast<double>(g.cycles), exact, p.tolerance * exact);
    EXPECT_NEAR(g.extension, p.L, 1e-4 * p.L);  // cycle by cycle the last cycle passes it
    EXPECT_EQ(g.time, 0.0);
}

INSTANTIATE_TEST_SUITE_P(PointIntegration, ParisStep,
                         ::testing::Values(ParisCase{10.0, 20.0, 0.01, false, 1e-4},  // 37 500 cycles
                                           ParisCase{20.0, 10.0, 0.004, false, 1e-4},
                                           ParisCase{15.0, 15.0, 0.01, false, 1e-4},
                                           ParisCase{15.0, 15.0, 0.01, true, 1e-4},
                                           ParisCase{10.0, 20.0, 0.01, true, 5e-3},
                                           ParisCase{20.0, 10.0, 0.004, true, 5e-3}));

// An edge crack K = 1.12 dS sqrt(pi a) grown in 30 geometric steps from 1 to 10 mm, each step
// with K linear along it: the life of a^(-3/2) integrated in closed form.
TEST(PointIntegration, EdgeCrackLifeOverThirtySteps)
{
    const double C = 1e-11, m = 3.0, dS = 100.0;
    auto K = [&](double a) { return 1.12 * dS * std::sqrt(M_PI * a); };
    double total = 0.0;
    for (int i = 0; i < 30; ++i) {
        const double a0 = 0.001 * std::pow(10.0, i / 30.0), a1 = 0.001 * std::pow(10.0, (i + 1) / 30.0);
        PointRig rig;
        rig.Paris(C, m);
        rig.SetK(1, K(a0), K(a1));
        rig.schedule.AddEvent(Cyclic(1, 1));
        rig.schedule.SetRepeatCount(-1);
        GrowthData g;
        ASSERT_EQ(rig.Run(a1 - a0, g), StopCode::STEP_LENGTH);
        total += static_cast<double>(g.cycles);
    }
    const double c = 1.12 * dS * std::sqrt(M_PI);
    const double exact = 2.0 * (1.0 / std::sqrt(0.001) - 1.0 / std::sqrt(0.01)) / (C * c * c * c);
    EXPECT_NEAR(exact, 552793.0, 1.0);
    EXPECT_NEAR(total, exact, 1e-3 * exact);
}

// Root [A x nA, B x nB, spectrum S] repeated forever at constant K: the growth of one pass is
// the sum of the cycles' Paris growth, and the step cycles follow from it.
struct BlockRig : PointRig {
    double C = 1e-9, m = 3.0;
    double kA = 20.0, kB = 30.0, kS = 25.0;
    int nA = 150, nB = 40;
    // spectrum ranges (smax, smin, count)
    double ranges[3][3] = {{1.0, 0.0, 3}, {0.8, 0.2, 5}, {1.2, 0.6, 2}};

    BlockRig()
    {
        Paris(C, m);
        SetK(1, kA, kA);
        SetK(2, kB, kB);
        SetK(3, kS, kS);
        schedule.AddEvent(Cyclic(1, nA));
        schedule.AddEvent(Cyclic(2, nB, 0.1));
        auto s = std::make_unique<SpectrumEvent>();
        s->spectrumCases[0].items.Append(Case(3));
        s->spectra[0].hasRepeats = true;
        int count = 0;
        for (auto& r : ranges) {
            LoadSpectrum::SpectrumItem item;
            item.smax = r[0];
            item.smin = r[1];
            item.count = static_cast<int>(r[2]);
            count += item.count;
            s->spectra[0].ranges.Append(item);
        }
        s->spectra[0].numCycles = count;
        s->numCycles = count;
        schedule.AddEvent(std::move(s));
        schedule.SetRepeatCount(-1);
    }
    double PassGrowth() const
    {
        double g = nA * C * std::pow(kA, m) + nB * C * std::pow(0.9 * kB, m);
        for (auto& r : ranges) g += r[2] * C * std::pow((r[0] - r[1]) * kS, m);
        return g;
    }
    double PassCycles() const { return nA + nB + 10.0; }
};

TEST(PointIntegration, BlockScheduleAtConstantK)
{
    for (bool accelerate : {false, true}) {
        BlockRig rig;
        rig.gp.accelerate = accelerate;
        const double L = 0.05;
        GrowthData g;
        EXPECT_EQ(rig.Run(L, g), StopCode::STEP_LENGTH) << accelerate;
        const double expected = rig.PassCycles() * L / rig.PassGrowth();
        EXPECT_NEAR(static_cast<double>(g.cycles), expected, rig.PassCycles()) << accelerate;

        // One pass with a target beyond it: its growth is the sum of its cycles' growth.
        BlockRig once;
        once.gp.accelerate = accelerate;
        once.schedule.SetRepeatCount(1);
        GrowthData p;
        EXPECT_EQ(once.Run(1.0, p), StopCode::FULL_SCHED);
        EXPECT_NEAR(p.extension, once.PassGrowth(), 1e-9 * once.PassGrowth());
        EXPECT_EQ(p.cycles, 200);
        EXPECT_EQ(p.passes, 1);
    }
}

TEST(PointIntegration, TwoStepsResumeWhereTheFirstStopped)
{
    for (bool accelerate : {false, true}) {
        const double L1 = 0.0123, L2 = 0.0271;
        BlockRig whole;
        whole.gp.accelerate = accelerate;
        GrowthData all;
        ASSERT_EQ(whole.Run(L1 + L2, all), StopCode::STEP_LENGTH);

        BlockRig first;
        first.gp.accelerate = accelerate;
        GrowthData g1;
        ASSERT_EQ(first.Run(L1, g1), StopCode::STEP_LENGTH);
        EXPECT_NE(g1.cycles % 200, 0) << "the first step should stop inside a pass";

        BlockRig second;
        second.gp.accelerate = accelerate;
        EventStartStack::Stack stack;
        EventStartStack::Position(stack, second.schedule.root.get(), g1.cycles, g1.time, [&] {
            second.schedule.NumberEvents();
            EventTotalsTable t;
            std::int64_t c = 0;
            double x = 0.0;
            EventStartStack::ComputeTotals(t, second.schedule.root.get(), c, x);
            return t;
        }(), false);
        ASSERT_GT(stack.Count(), 1);
        GrowthData g2;
        ASSERT_EQ(second.Run(L2, g2, stack), StopCode::STEP_LENGTH);
        EXPECT_NEAR(static_cast<double>(g1.cycles + g2.cycles), static_cast<double>(all.cycles), 1.0) << accelerate;
    }
}

TEST(PointIntegration, BelowThresholdAndCriticalStops)
{
    // Every cycle below threshold: no growth, and a schedule repeated forever ends at once.
    for (bool accelerate : {false, true}) {
        PointRig rig;
        rig.Paris(1e-10, 3.0).threshold = 50.0;
        rig.SetK(1, 10.0, 12.0);
        rig.schedule.AddEvent(Cyclic(1, 1000));
        rig.schedule.SetRepeatCount(-1);
        rig.gp.accelerate = accelerate;
        GrowthData g;
        EXPECT_EQ(rig.Run(0.01, g), StopCode::THRESHOLD) << accelerate;
        EXPECT_EQ(g.extension, 0.0);
    }
    // A critical range on the way: K_CRITICAL.
    PointRig rig;
    rig.Paris(1e-10, 3.0).critical = 15.0;
    rig.SetK(1, 10.0, 20.0);
    rig.schedule.AddEvent(Cyclic(1, 1));
    rig.schedule.SetRepeatCount(-1);
    rig.gp.accelerate = false;
    GrowthData g;
    EXPECT_EQ(rig.Run(0.01, g), StopCode::K_CRITICAL);
    EXPECT_NEAR(g.extension, 0.005, 1e-4);
}

TEST(PointIntegration, FiniteRepeatsBelowThresholdStillCountTheirCycles)
{
    // [A x 50 below threshold, B x 1] once: all 51 cycles are applied, only B grows.
    PointRig rig;
    rig.Paris(1e-10, 3.0).threshold = 15.0;
    rig.SetK(1, 10.0, 10.0);
    rig.SetK(2, 20.0, 20.0);
    rig.schedule.AddEvent(Cyclic(1, 50));
    rig.schedule.AddEvent(Cyclic(2, 1));
    rig.gp.accelerate = true;
    GrowthData g;
    EXPECT_EQ(rig.Run(1.0, g), StopCode::FULL_SCHED);
    EXPECT_EQ(g.cycles, 51);
    EXPECT_NEAR(g.extension, 1e-10 * 8000.0, 1e-18);
}

TEST(PointIntegration, HoldWithoutEndGrowsToTheTarget)
{
    // A FOREVER hold at constant da/dt = A K^p: time to the target in closed form, with K
    // varying along the path integrated by the hold integrator.
    for (bool constantK : {true, false}) {
        PointRig rig;
        rig.rates.timeModel = std::make_unique<PowerLaw>(1e-6, 2.0, true);
        rig.SetK(1, 10.0, constantK ? 10.0 : 20.0);
        auto hold = std::make_unique<HoldEvent>();
        hold->holdCases.items.Append(Case(1));
        hold->hasHold = true;
        hold->holdTime = -1.0;
        rig.schedule.AddEvent(std::move(hold));
        rig.gp.constant_time_k = constantK;
        GrowthData g;
        EXPECT_EQ(rig.Run(0.01, g), StopCode::STEP_LENGTH) << constantK;
        // t = int da / (A K^2) with K linear from k0 to k1: L / (A k0 k1).
        const double exact = 0.01 / (1e-6 * 10.0 * (constantK ? 10.0 : 20.0));
        EXPECT_NEAR(g.time, exact, 5e-3 * exact) << constantK;
        EXPECT_NEAR(g.extension, 0.01, 1e-9);
    }
    // Below threshold it ends there, adding no (negative) time.
    PointRig rig;
    auto model = std::make_unique<PowerLaw>(1e-6, 2.0, true);
    model->threshold = 100.0;
    rig.rates.timeModel = std::move(model);
    rig.SetK(1, 10.0, 10.0);
    auto hold = std::make_unique<HoldEvent>();
    hold->holdCases.items.Append(Case(1));
    hold->hasHold = true;
    hold->holdTime = -1.0;
    rig.schedule.AddEvent(std::move(hold));
    GrowthData g;
    EXPECT_EQ(rig.Run(0.01, g), StopCode::THRESHOLD);
    EXPECT_EQ(g.time, 0.0);
}

}  // namespace

namespace {

using namespace fatigue_test;

// A time law that remembers whether it was told a temperature.
class TemperatureProbe : public PowerLaw {
public:
    TemperatureProbe() : PowerLaw(1e-6, 2.0, true) {}
    std::unique_ptr<GrowthRateModel> CloneModel() const override { return std::make_unique<TemperatureProbe>(*this); }
    GrowthRateResult Rate(double dK, double R, int u, const GrowthPointState* s) const override
    {
        if (s != nullptr && (s->flags & GrowthPointState::kTemperatureKnown) != 0) ++toldTemperature;
        return PowerLaw::Rate(dK, R, u, s);
    }
    mutable int toldTemperature = 0;
};

TEST(PointIntegration, HoldsWithoutTemperatureAreToldNone)
{
    // A hold of an event without temperature source, integrated over time with K varying: the
    // rate is never evaluated with a made-up temperature.
    PointRig rig;
    rig.rates.timeModel = std::make_unique<TemperatureProbe>();
    rig.SetK(1, 10.0, 20.0);
    auto hold = std::make_unique<HoldEvent>();
    hold->holdCases.items.Append(Case(1));
    hold->hasHold = true;
    hold->holdTime = -1.0;
    rig.schedule.AddEvent(std::move(hold));
    GrowthData g;
    EXPECT_EQ(rig.Run(0.01, g), StopCode::STEP_LENGTH);
    EXPECT_EQ(static_cast<TemperatureProbe&>(*rig.rates.timeModel).toldTemperature, 0);
}

TEST(PointIntegration, DynamicPairGroupRepeatedForeverIsWalkedWithoutAcceleration)
{
    // A dynamic-pair group of reversals 20 and 2, repeated forever: without acceleration it is
    // walked pass after pass up to the target, like a schedule; one 2 -> 20 cycle per pass.
    PointRig rig;
    rig.Paris(1e-10, 3.0);
    rig.SetK(1, 20.0, 20.0);
    rig.SetK(2, 2.0, 2.0);
    auto group = std::make_unique<DynamicPairEvent>();
    group->repeatCount = -1;
    for (int step : {1, 2}) {
        auto reversal = std::make_unique<LowCycleRevEvent>();
        reversal->kCase = Case(step);
        group->children.Append(std::move(reversal));
    }
    for (auto& c : group->children) c->parent = group.get();
    rig.schedule.AddEvent(std::move(group));
    for (bool accelerate : {false, true}) {
        rig.gp.accelerate = accelerate;
        GrowthData g;
        EXPECT_EQ(rig.Run(0.001, g), StopCode::STEP_LENGTH) << accelerate;
        EXPECT_NEAR(g.extension, 0.001, 1e-5) << accelerate;
        const double exact = 0.001 / (1e-10 * std::pow(18.0, 3.0));
        EXPECT_NEAR(static_cast<double>(g.cycles), exact, 1e-3 * exact) << accelerate;
    }
}

}  // namespace
