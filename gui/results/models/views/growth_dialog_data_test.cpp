// The growth dialogs' step count and event evaluation on small hand-made histories.
#include "gui/results/models/views/growth_dialog_data.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "gui/results/models/views/growth_result_rules.hpp"
#include "gui/results/models/dialogs/result_choosers.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KTools::Vec3D;

// `steps` crack steps of one front of three points; each point has the bits of `mask` and
// K = (10, 0, 0) for load step 1.
CrackGrowth History(int steps, int mask)
{
    CrackGrowth h;
    LoadStepMap map;
    map.AddSubStep(1, 1);
    for (int s = 0; s < steps; ++s) {
        h.EnsureFront(s, 0);
        for (int i = 0; i < 3; ++i) {
            FrontPoint p;
            // The kNPos flag is set whatever the caller passes, so `mask` only decides whether the
            // points count as having SIFs or energy release rates.
            p.mask = mask | FrontPoint::kNPos;
            // The three points sit at 0, 0.5 and 1.
            p.NPos = 0.5 * i;
            // The K value is stored even when `mask` lacks kKs; the step count looks at the flag,
            // not at this list.
            p.Ks.Append(Vec3D(10.0, 0.0, 0.0));
            h.steps[s].fronts[0].points.Append(p);
        }
        h.SetLoadStepMap(s, map);
    }
    return h;
}

TEST(GrowthDialogData, StepCountFromSifsThenFromEnergyReleaseRates)
{
    const CrackGrowth four = History(4, FrontPoint::kKs);
    EXPECT_EQ(GrowthStepCount(four), 4);
    const ChooserList list = CrackStepChooser(GrowthStepCount(four));
    ASSERT_EQ(list.labels.Count(), 4);
    // The chooser lists the last step first, so a count of 4 gives the labels 3 down to 0.
    const char* expected[] = {"3", "2", "1", "0"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(list.labels[i].CStr()), expected[i]);

    // Without the kKs flag the first count is 0, and the 2 comes from the second count over kGs.
    const CrackGrowth energy = History(2, FrontPoint::kGs);
    EXPECT_EQ(GrowthStepCount(energy), 2);
    // Points are present here but carry neither flag, so both counts end at step 0.
    EXPECT_EQ(GrowthStepCount(History(3, 0)), 0);
    EXPECT_EQ(GrowthStepCount(CrackGrowth()), 0);
}

// Two cyclic events that differ only in their hold are evaluated at the same front point, so a
// difference in the hold flag can come only from the event chosen.
TEST(GrowthDialogData, AHoldIsSeenOnlyOnTheEventThatHasOne)
{
    GrowthParams gp;
    gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto plain = std::make_unique<SimpleCyclic>();
    plain->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    plain->r = 0.1;
    auto held = std::make_unique<SimpleCyclic>();
    held->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    held->r = 0.1;
    held->hasHold = true;
    held->holdTime = 10.0;
    held->holdCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    gp.load_schedule_data->AddEvent(std::move(plain));
    gp.load_schedule_data->AddEvent(std::move(held));
    // The leaves point into the schedule owned by `gp`, so `gp` has to outlive their use; leaf 0
    // is the plain event and leaf 1 the held one.
    const auto leaves = gp.load_schedule_data->GetLeafEvents();
    ASSERT_EQ(leaves.Count(), 2);

    const CrackGrowth history = History(1, FrontPoint::kKs);
    const CrackGrowth before(history);
    const LoadEvent::PointLoading first = EvaluateGrowthEvent(leaves[0].second, &gp, &history, nullptr);
    EXPECT_FALSE(first.hasHold);
    EXPECT_NEAR(first.kmax.x, 10.0, 1e-12);
    // With r = 0.1 the minimum is 0.1 times the maximum of 10, which is 1.
    EXPECT_NEAR(first.kmin.x, 1.0, 1e-12);
    EXPECT_FALSE(GrowthResultRules::AvailabilityOf(first).holdPage);
    const LoadEvent::PointLoading second = EvaluateGrowthEvent(leaves[1].second, &gp, &history, nullptr);
    EXPECT_TRUE(second.hasHold);
    EXPECT_TRUE(GrowthResultRules::AvailabilityOf(second).holdPage);
    EXPECT_EQ(history.steps.Count(), before.steps.Count());

    // Nothing to evaluate at: every flag off, no failure.
    const CrackGrowth empty;
    // An empty history has no step 0, so the default record comes back before the copies are made.
    const LoadEvent::PointLoading none = EvaluateGrowthEvent(leaves[1].second, &gp, &empty, nullptr);
    EXPECT_FALSE(none.hasHold);
    EXPECT_FALSE(EvaluateGrowthEvent(nullptr, &gp, &history, nullptr).hasHold);
    GrowthParams noSchedule;
    EXPECT_FALSE(EvaluateGrowthEvent(leaves[1].second, &noSchedule, &history, nullptr).hasHold);
    // The event is looked up in the parameters it comes with: one of another schedule is not
    // evaluated with this one's preparation.
    const GrowthParams other(gp);
    // This leaf has the same place and content as `leaves[1]` but another address, so it is found
    // in `other` and not in `gp`.
    const LoadEvent* otherHold = other.load_schedule_data->GetLeafEvents()[1].second;
    EXPECT_TRUE(EvaluateGrowthEvent(otherHold, &other, &history, nullptr).hasHold);
    EXPECT_FALSE(EvaluateGrowthEvent(otherHold, &gp, &history, nullptr).hasHold);
}

}  // namespace
