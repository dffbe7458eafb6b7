#pragma once
// Paris fatigue growth of a core's crack for tests and benchmarks: da/dN = C dK^m at R = 0 of
// the constant-amplitude event of load step 1, repeated without end, grown by cycle steps of
// dN for a given number of growth steps; and a history of straight fronts at one K to integrate
// it over. Header-only and free of the test framework, so that the benchmarks take it too.
#include <memory>
#include <vector>

#include "core/app/kel_core.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"

namespace KelTest {

/// Sets the core's growth parameters to the Paris law da/dN = C dK^m, which `rates` takes and
/// must outlive the parameters, which point at it, under one constant-amplitude event of load
/// step 1 at R = 0 repeated without end.
inline void SetParisSchedule(KCore::KELCore& core, CrackGrowthRate& rates, double C, double m)
{
    rates.cycleModel = std::make_unique<fatigue_test::PowerLaw>(C, m);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->current_growth_model = &rates;
    KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    core.StoredGrowthParams()->load_schedule_data->AddEvent(fatigue_test::Cyclic(1, 1));
    core.StoredGrowthParams()->load_schedule_data->SetRepeatCount(-1);
}

/// Sets the core's growth parameters, variables and plan to subcritical Paris growth by cycles:
/// the schedule of SetParisSchedule with the law da/dN = C dK^2; a cycle step of `dN`; `steps`
/// growth steps, the step count a stopping test.
inline void SetParisGrowth(KCore::KELCore& core, CrackGrowthRate& rates, double C, double dN, int steps)
{
    SetParisSchedule(core, rates, C, 2.0);
    KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    KelTest::GrowthOf(core).growthParams->extension_type = GrowthParams::ExtensionType::CYCLES;
    KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::GrowthOf(core).growthVariables->cycles_step = dN;
    KelTest::GrowthOf(core).growthPlan = std::make_unique<GrowthPlan>();
    KelTest::GrowthOf(core).growthPlan->numSteps = steps;
    KelTest::GrowthOf(core).growthPlan->checkFlags |= GrowthPlan::kMaxSteps;
}

/// The same with the law held by the growth parameters' own model table, so that a copy of the
/// parameters (the growth commands store one) carries it.
inline void SetParisGrowth(KCore::KELCore& core, double C, double dN, int steps)
{
    auto rates = std::make_unique<CrackGrowthRate>();
    SetParisGrowth(core, *rates, C, dN, steps);
    KelTest::GrowthOf(core).growthParams->growth_models.Insert(GrowthModelKey(), std::move(rates));
}

/// The same with the system's own Paris model (da/dN = C dK^2, no threshold, Kc 1e6), which a
/// database file holds and reads back as a model: for runs resumed from their step databases.
inline void SetSavedParisGrowth(KCore::KELCore& core, double C, double dN, int steps)
{
    auto rates = std::make_unique<CrackGrowthRate>();
    SetParisGrowth(core, *rates, C, dN, steps);
    std::unique_ptr<GrowthModelData> paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    paris->SetParams(0, 0, KTools::List<double>{C, 2.0, 0.0, 1.0e6});
    rates->cycleModel = std::move(paris);
    KelTest::GrowthOf(core).growthParams->current_growth_model = rates.get();
    KelTest::GrowthOf(core).growthParams->growth_models.Insert(GrowthModelKey(), std::move(rates));
}

/// A growth history of one straight front along z at x = a[i] in each step i, `points` points
/// (NPos 0 to 1, z = 0, 1, ...), every point at K_I = `K`.
inline std::unique_ptr<CrackGrowth> StraightFrontHistory(const std::vector<double>& a, int points, double K)
{
    auto growth = std::make_unique<CrackGrowth>();
    for (int s = 0; s < static_cast<int>(a.size()); ++s) {
        growth->EnsureFront(s, 0);
        for (int p = 0; p < points; ++p) {
            FrontPoint fp;
            fp.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
            fp.NPos = static_cast<double>(p) / (points - 1);
            fp.Coord = KTools::Vec3D(a[static_cast<std::size_t>(s)], 0.0, p);
            fp.Ks.Append(KTools::Vec3D(K, 0.0, 0.0));
            growth->steps[s].fronts[0].points.Append(fp);
        }
    }
    return growth;
}

}  // namespace KelTest
