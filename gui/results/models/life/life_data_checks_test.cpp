/*
 * Exercises the life data checks on small through-crack histories whose growth model is swapped
 * for one with chosen needs. Each case sets up events, front temperatures or a yield stress table,
 * runs CheckLifeData, and then looks at the answer together with the box title or the values left
 * in the front points. Fixtures are rebuilt per case because a successful check writes into the
 * history.
 */
#include "gui/results/models/life/life_data_checks.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/fatigue/through_crack_history.hpp"

namespace {

using fatigue_test::PowerLaw;
using fatigue_test::ThroughCrackHistory;

// A Paris law that reads temperatures, or yield stresses from a table by depth.
class NeedyLaw : public PowerLaw {
public:
    // The three arguments are independent, so a case can ask for yield stresses while handing over
    // an empty table.
    NeedyLaw(bool temperature, KTools::List<KTools::UPair<double>> table, bool yield)
        : PowerLaw(1e-11, 3.0), temperature_(temperature), yield_(yield), table_(table)
    {
    }
    // Copies the whole object, so a clone reports the same needs and the same table as its source.
    std::unique_ptr<GrowthRateModel> CloneModel() const override { return std::make_unique<NeedyLaw>(*this); }
    bool DependsOnTemperature() const override { return temperature_; }
    bool NeedsYieldStress() const override { return yield_; }
    KTools::List<KTools::UPair<double>> GetYieldStressTable() const override { return table_; }

private:
    bool temperature_, yield_;
    KTools::List<KTools::UPair<double>> table_;
};

// Two leaf events under the root, with the given temperature sources (-1: no definition).
void TwoEvents(ThroughCrackHistory& h, int first, int second)
{
    // Replaces the fixture's schedule, leaving just these two events for the walk to judge.
    h.gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    for (int source : {first, second}) {
        LoadEvent* e = h.gp.load_schedule_data->AddEvent(fatigue_test::Cyclic(1, 10));
        e->hasTemperature = source >= 0;
        // A source of -1 clears hasTemperature, whereas NO_TEMP passed as a source keeps it set;
        // the check treats the two differently.
        e->tempSource = source >= 0 ? source : LoadEvent::NO_TEMP;
    }
}

void GiveFrontTemperatures(ThroughCrackHistory& h)
{
    for (int s = 0; s < h.cg.steps.Count(); ++s)
        for (int p = 0; p < h.cg.steps[s].fronts[0].points.Count(); ++p) {
            FrontPoint& fp = h.cg.steps[s].fronts[0].points[p];
            // The bit is what the check reads; the 20.0 keeps the point's data consistent with it
            // but does not influence the result.
            fp.mask |= FrontPoint::kTemp;
            fp.Temp.Append(20.0);
        }
}

TEST(LifeDataChecks, TemperatureSourcesOfTheLeafEvents)
{
    const struct {
        int first, second;
        bool frontTemps, ok;
    } cases[] = {
        {LoadEvent::CONSTANT, LoadEvent::FILE, false, true},       // given by the events alone
        {LoadEvent::CONSTANT, -1, true, false},                    // one event without any definition
        {LoadEvent::CONSTANT, LoadEvent::T_AT_KMAX, false, false}, // needs front temperatures
        {LoadEvent::CONSTANT, LoadEvent::T_AT_KMAX, true, true},
        {LoadEvent::NO_TEMP, LoadEvent::INTERPOLATE, true, true},
    };
    for (const auto& c : cases) {
        ThroughCrackHistory h(1.0, 2.0, 0.5);
        TwoEvents(h, c.first, c.second);
        if (c.frontTemps) GiveFrontTemperatures(h);
        // Yield stress is switched off here, so a refusal can only come from the temperature
        // stage, and the null depth is never needed.
        h.rates.cycleModel = std::make_unique<NeedyLaw>(true, KTools::List<KTools::UPair<double>>{}, false);
        LifeBox box;
        EXPECT_EQ(CheckLifeData(h.cg, h.rates, h.gp.load_schedule_data.get(), nullptr, box), c.ok)
            << c.first << " " << c.second << " " << c.frontTemps;
        if (!c.ok) {
            EXPECT_EQ(std::string(box.title.CStr()), "No Temperature Data");
        }
    }
}

TEST(LifeDataChecks, ModelWithoutTemperatureNeedsNone)
{
    ThroughCrackHistory h(1.0, 2.0, 0.5);
    // Neither event defines a temperature, which would fail a model that reads them; the fixture's
    // own model is kept and must pass.
    TwoEvents(h, -1, -1);
    LifeBox box;
    EXPECT_TRUE(CheckLifeData(h.cg, h.rates, h.gp.load_schedule_data.get(), nullptr, box));
}

TEST(LifeDataChecks, OnePairFillsEveryPointLackingAYieldStress)
{
    ThroughCrackHistory h(1.0, 3.0, 1.0);
    // Step 1 has its own yield stress and keeps it.
    for (int p = 0; p < 3; ++p) {
        // The value 500 differs from the table's 350, so an overwrite would show. The kYS bit on
        // the first point is what makes the fill skip the step.
        h.cg.steps[1].fronts[0].points[p].YS = 500.0;
        h.cg.steps[1].fronts[0].points[p].mask |= FrontPoint::kYS;
    }
    h.rates.cycleModel = std::make_unique<NeedyLaw>(false, KTools::List<KTools::UPair<double>>{{2.0, 350.0}}, true);
    LifeBox box;
    int depthCalls = 0;
    // The comma expression counts the call and then returns an empty SurfaceDepth, so an unneeded
    // request shows up in the counter.
    ASSERT_TRUE(CheckLifeData(h.cg, h.rates, h.gp.load_schedule_data.get(),
                              [&] { return ++depthCalls, SurfaceDepth(); }, box));
    EXPECT_EQ(depthCalls, 0);  // one pair needs no geometry
    for (int s = 0; s < h.cg.steps.Count(); ++s)
        for (int p = 0; p < 3; ++p) {
            const FrontPoint& fp = h.cg.steps[s].fronts[0].points[p];
            EXPECT_NE(fp.mask & FrontPoint::kYS, 0);
            EXPECT_DOUBLE_EQ(fp.YS, s == 1 ? 500.0 : 350.0) << s << " " << p;
        }
}

TEST(LifeDataChecks, YieldStressByDepthIsInterpolatedAndNeedsGeometry)
{
    const KTools::List<KTools::UPair<double>> table{{0.0, 400.0}, {2.0, 300.0}};
    {
        ThroughCrackHistory h(1.0, 2.0, 1.0);
        h.rates.cycleModel = std::make_unique<NeedyLaw>(false, table, true);
        LifeBox box;
        // The factory exists but returns an empty function, which counts as no geometry. The null
        // schedule is harmless because this model needs no temperatures.
        EXPECT_FALSE(CheckLifeData(h.cg, h.rates, nullptr, [] { return SurfaceDepth(); }, box));
        EXPECT_EQ(std::string(box.title.CStr()), "No Geometry Data");
    }
    {
        ThroughCrackHistory h(1.0, 2.0, 1.0);
        h.rates.cycleModel = std::make_unique<NeedyLaw>(false, table, true);
        LifeBox box;
        // The depth below the surface is the point's z: 0, 1, 2 for the three points.
        ASSERT_TRUE(CheckLifeData(h.cg, h.rates, nullptr,
                                  [] { return SurfaceDepth([](const KTools::Vec3D& p) { return p.z; }); }, box));
        // Linear between the pairs: depth 1 lies halfway from 0 to 2, giving 400 - 100 * 1/2 =
        // 350, while the outer points hit the table's ends.
        const double expected[] = {400.0, 350.0, 300.0};
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < 3; ++p) EXPECT_DOUBLE_EQ(h.cg.steps[s].fronts[0].points[p].YS, expected[p]);
    }
    {
        ThroughCrackHistory h(1.0, 2.0, 1.0);
        h.rates.cycleModel = std::make_unique<NeedyLaw>(false, KTools::List<KTools::UPair<double>>{}, true);
        LifeBox box;
        // The empty table is reported before any depth is requested, so the null factory leads to
        // the yield stress box and not the geometry one.
        EXPECT_FALSE(CheckLifeData(h.cg, h.rates, nullptr, nullptr, box));
        EXPECT_EQ(std::string(box.title.CStr()), "No Yield Stress Data");
    }
}

}  // namespace
