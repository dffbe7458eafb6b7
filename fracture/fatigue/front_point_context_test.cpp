#include <gtest/gtest.h>

#include <vector>

#include "fracture/fatigue/front_point_context.hpp"
#include "records/crack_growth.hpp"
#include "records/growth_params.hpp"
#include "records/load_step_map.hpp"

namespace {

using KTools::Vec3D;

LoadStepList::LoadStepItem Case(int step) { return LoadStepList::LoadStepItem(step, LoadStepList::NONE, 1.0, 1.0, 0.0); }

std::unique_ptr<LoadEvent> Reversal(int step, double temperature)
{
    auto e = std::make_unique<LowCycleRevEvent>();
    e->kCase = Case(step);
    e->hasTemperature = true;
    e->tempSource = LoadEvent::CONSTANT;
    e->constTemp = temperature;
    return e;
}

/// One crack step with one front of one point whose KI per load step s is ks[s - 1].
struct History {
    CrackGrowth growth;
    GrowthParams gp;
    explicit History(std::vector<double> ks, std::vector<double> ts = {})
    {
        LoadStepMap map;
        FrontPoint p;
        for (std::size_t i = 0; i < ks.size(); ++i) {
            map.AddSubStep(static_cast<int>(i) + 1, 1);
            p.Ks.Append(Vec3D(ks[i], 0, 0));
            p.Temp.Append(i < ts.size() ? ts[i] : 20.0);
        }
        growth.steps.AppendDefault();
        growth.steps[0].fronts.AppendDefault();
        growth.steps[0].fronts[0].points.Append(p);
        growth.SetLoadStepMap(0, map);
    }
};

/// Root: a simple cyclic leaf, then a dynamic-pair group of reversals 10 (at 300) and 2 (at 100).
FatigueLoadSchedule PairedSchedule(int source, double interp)
{
    FatigueLoadSchedule s;
    auto leaf = std::make_unique<SimpleCyclic>();
    leaf->kmaxCases.items.Append(Case(1));
    leaf->hasTemperature = true;
    leaf->tempSource = LoadEvent::CONSTANT;
    leaf->constTemp = 50;
    s.AddEvent(std::move(leaf));
    auto group = std::make_unique<DynamicPairEvent>();
    group->hasTemperature = true;
    group->tempSource = source;
    group->interpParam = interp;
    group->constTemp = 77;
    LoadEvent* g = s.AddEvent(std::move(group));
    LoadEvent::InsertChild(*g, Reversal(1, 300), nullptr);
    LoadEvent::InsertChild(*g, Reversal(2, 100), nullptr);
    return s;
}

const DynamicPairEvent& Group(const FatigueLoadSchedule& s) { return static_cast<const DynamicPairEvent&>(*s.root->children[1]); }

TEST(FrontPointContext, InterpolatedTemperaturesOfPairedEvents)
{
    History h({10.0, 2.0}, {300.0, 100.0});  // a reversal's temperature is its step's
    FatigueLoadSchedule s = PairedSchedule(LoadEvent::INTERPOLATE, 0.25);
    FrontPointViewPair view;
    EventTemperatures temps;
    PairRows a, b;
    PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, b, 0);
    // Leaves in walk order: the simple cyclic event, then both reversals.
    ASSERT_EQ(temps.a.Count(), 4);
    EXPECT_EQ(temps.a[0], 50);
    EXPECT_EQ(temps.a[1], 300);
    EXPECT_EQ(temps.a[2], 100);
    const DynamicPairEvent& g = Group(s);
    ASSERT_EQ(g.pairedEvents.Count(), 1);
    EXPECT_EQ(g.pairedEvents[0]->leafIndex, 3);
    // 0.75 T(Kmin event, reversal 2) + 0.25 T(Kmax event, reversal 10)
    EXPECT_DOUBLE_EQ(temps.a[3], 0.75 * 100 + 0.25 * 300);
    EXPECT_FALSE(temps.interpolate);
}

TEST(FrontPointContext, BothStatesOfABlend)
{
    History h({10.0, 2.0});
    FatigueLoadSchedule s = PairedSchedule(LoadEvent::INTERPOLATE, 0.25);
    // State B: the reversals at other temperatures through their leaf index.
    KTools::List<const LoadEvent*> leaves;
    s.CollectLeafEvents(leaves);
    const DynamicPairEvent& g = Group(s);
    EventTemperatures temps;
    temps.interpolate = true;
    temps.a = {50, 300, 100};
    temps.b = {60, 500, 200};
    KTools::List<double> tempsA = temps.a, tempsB = temps.b;
    FrontPointViewPair view;
    view.first = h.growth.GetPointView(0, 0, 0);
    PairRows rows;
    BuildPairs(const_cast<DynamicPairEvent&>(g), 0, 0.0, view, temps, h.gp, tempsA, tempsB, 0, rows, rows, 0);
    ASSERT_EQ(tempsA.Count(), 4);
    ASSERT_EQ(tempsB.Count(), 4);
    EXPECT_DOUBLE_EQ(tempsA[3], 0.75 * 100 + 0.25 * 300);
    EXPECT_DOUBLE_EQ(tempsB[3], 0.75 * 200 + 0.25 * 500);
}

TEST(FrontPointContext, SourcesWithoutTemperatureFillTheirPlace)
{
    for (int source : {LoadEvent::NO_TEMP, LoadEvent::T_AT_HOLD, LoadEvent::FILE}) {
        History h({10.0, 2.0});
        FatigueLoadSchedule s = PairedSchedule(source, 0.0);
        FrontPointViewPair view;
        EventTemperatures temps;
        PairRows a, b;
        PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, b, 0);
        const DynamicPairEvent& g = Group(s);
        ASSERT_EQ(g.pairedEvents.Count(), 1);
        ASSERT_LT(g.pairedEvents[0]->leafIndex, temps.a.Count());
        EXPECT_EQ(temps.a[g.pairedEvents[0]->leafIndex], LoadStepList::kNoTemperature);
    }
}

TEST(FrontPointContext, SpectrumGroupAndScheduleWithoutGroups)
{
    History h({1.0});
    FatigueLoadSchedule s;
    auto group = std::make_unique<DynamicPairEvent>();
    LoadEvent* g = s.AddEvent(std::move(group));
    auto spectrum = std::make_unique<SpectrumEvent>();
    spectrum->spectrumCases[0].items.Append(Case(1));
    spectrum->spectra[0].hasRepeats = true;
    spectrum->spectra[0].numCycles = 2;
    spectrum->spectra[0].ranges.Append({10, 2, 2, -1, -1, -1, -1});
    LoadEvent::InsertChild(*g, std::move(spectrum), nullptr);
    FrontPointViewPair view;
    EventTemperatures temps;
    PairRows a, b;
    PrepareFrontPointEvaluation(s, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 1, a, b, 0);
    const auto& paired = static_cast<const DynamicPairEvent&>(*s.root->children[0]).pairedEvents;
    ASSERT_EQ(paired.Count(), 1);
    EXPECT_EQ(static_cast<const SpectrumEvent&>(*paired[0]).spectra[0].ranges.Count(), 2);
    EXPECT_EQ(a.Count(), 1);  // the recorded point values
    EXPECT_EQ(b.Count(), 1);  // and the ordered pairs

    FatigueLoadSchedule plain;
    auto leaf = std::make_unique<SimpleCyclic>();
    leaf->kmaxCases.items.Append(Case(1));
    plain.AddEvent(std::move(leaf));
    plain.AddEvent(std::make_unique<HoldEvent>());
    PrepareFrontPointEvaluation(plain, 0, 0, 0, h.growth, h.gp, nullptr, view, temps, 0, a, a, 0);
    EXPECT_EQ(temps.a.Count(), 2);  // one temperature per leaf
    EXPECT_EQ(view.first.sifs, &h.growth.Point(0, 0, 0).Ks);
}

}  // namespace
