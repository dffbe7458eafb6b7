// The fitting-and-template page's values: the step quantities a load schedule allows (schedules
// built by hand: cyclic events only, a hold nested in a group, none), the factor table's shape,
// and the factors loaded from and handed back as front multipliers (cases worked by hand).
#include "gui/growth_plan/models/fit_temp_values.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "records/base/load_step_list.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "testsupport/log_capture.hpp"

namespace {

std::unique_ptr<LoadEvent> Cyclic()
{
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    return cycle;
}

GrowthParams Subcritical()
{
    GrowthParams p;
    p.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    return p;
}

TEST(FitTempValues, CyclicEventsOnlyAllowCyclesButNotTime)
{
    GrowthParams p = Subcritical();
    p.load_schedule_data->AddEvent(Cyclic());
    p.load_schedule_data->AddEvent(Cyclic());
    const FitTempValues::ExtensionChoices c = FitTempValues::ChoicesOf(p);
    EXPECT_TRUE(c.cycles);
    EXPECT_FALSE(c.time);
}

TEST(FitTempValues, AHoldInsideAGroupAllowsTime)
{
    GrowthParams p = Subcritical();
    auto group = std::make_unique<ScheduleEvent>();
    group->children.Append(std::make_unique<HoldEvent>());
    p.load_schedule_data->AddEvent(std::move(group));
    const FitTempValues::ExtensionChoices c = FitTempValues::ChoicesOf(p);
    EXPECT_FALSE(c.cycles);
    EXPECT_TRUE(c.time);

    // A cyclic event with its own time flag is both.
    GrowthParams q = Subcritical();
    std::unique_ptr<LoadEvent> timed = Cyclic();
    timed->hasHold = true;
    q.load_schedule_data->AddEvent(std::move(timed));
    const FitTempValues::ExtensionChoices d = FitTempValues::ChoicesOf(q);
    EXPECT_TRUE(d.cycles);
    EXPECT_TRUE(d.time);
}

TEST(FitTempValues, NoScheduleOrOtherGrowthAllowsNeither)
{
    struct Case {
        const char* what;
        int type;
        bool schedule;
    };
    const Case cases[] = {
        {"subcritical without a schedule", GrowthParams::GrowthType::SUBCRITICAL, false},
        {"quasi-static with cycles", GrowthParams::GrowthType::QUASI_STATIC, true},
        {"user points with cycles", GrowthParams::GrowthType::USER_POINTS, true},
    };
    for (const Case& c : cases) {
        GrowthParams p;
        p.growth_type = c.type;
        if (c.schedule) {
            p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
            p.load_schedule_data->AddEvent(Cyclic());
        }
        const FitTempValues::ExtensionChoices got = FitTempValues::ChoicesOf(p);
        EXPECT_FALSE(got.cycles) << c.what;
        EXPECT_FALSE(got.time) << c.what;
    }
    // An empty schedule has no event of either kind.
    const FitTempValues::ExtensionChoices empty = FitTempValues::ChoicesOf(Subcritical());
    EXPECT_FALSE(empty.cycles);
    EXPECT_FALSE(empty.time);
}

TEST(FitTempValues, ScaleNodeAndTableShape)
{
    EXPECT_TRUE(FitTempValues::ScaleNodeUsable(0));
    EXPECT_FALSE(FitTempValues::ScaleNodeUsable(1));
    EXPECT_FALSE(FitTempValues::ScaleNodeUsable(2));
    struct Case {
        int fronts;
        bool table;
        int rows;
        bool buttons;
    };
    const Case cases[] = {{1, false, 1, false}, {2, true, 2, false}, {3, true, 2, false},
                          {9, true, 2, false},  {10, true, 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(FitTempValues::HasFactorTable(c.fronts), c.table) << c.fronts;
        if (c.table) {
            EXPECT_EQ(FitTempValues::FactorRowsShown(c.fronts), c.rows) << c.fronts;
        }
        EXPECT_EQ(FitTempValues::SelectButtonsShown(c.fronts), c.buttons) << c.fronts;
    }
}

TEST(FitTempValues, FactorsFromAndToMultipliers)
{
    // Three fronts loaded with 1.0, 0.0 and 2.5: fronts 1 and 3 grow, front 2 does not.
    const GrowthFactorList loaded = FitTempValues::FactorsOf({1.0, 0.0, 2.5}, 3);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded[0], (GrowthFactor{true, 1.0}));
    EXPECT_EQ(loaded[1], (GrowthFactor{false, 0.0}));
    EXPECT_EQ(loaded[2], (GrowthFactor{true, 2.5}));

    // Fewer values than fronts: every front grows with 1.0.
    const GrowthFactorList short_ = FitTempValues::FactorsOf({0.5}, 2);
    ASSERT_EQ(short_.Count(), 2);
    EXPECT_EQ(short_[0], (GrowthFactor{true, 1.0}));
    EXPECT_EQ(short_[1], (GrowthFactor{true, 1.0}));

    // One front: one entry from the start.
    EXPECT_EQ(FitTempValues::InitialFactors(1).Count(), 1);
    EXPECT_EQ(FitTempValues::InitialFactors(0).Count(), 1);
    EXPECT_EQ(FitTempValues::InitialFactors(3).Count(), 3);

    // Handed back: the factor of a growing front, 0 otherwise; a growing 0 is logged.
    KelTest::LogCapture log;
    const KTools::List<double> out =
        FitTempValues::MultipliersOf({GrowthFactor{true, 1.0}, GrowthFactor{true, 0.5}, GrowthFactor{false, 3.0},
                                      GrowthFactor{true, 0.0}});
    ASSERT_EQ(out.Count(), 4);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 0.5);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(out[3], 0.0);
    EXPECT_EQ(log.Warnings("Crack growth flag is true, but factor = 0.0"), 1);
}

}  // namespace
