#pragma once
// A through crack in a wide plate as a recorded growth history: straight fronts along z at
// x = a[s], each of `points` points, every point carrying K = dS sqrt(pi a) (mm, MPa sqrt(mm)),
// under a constant-amplitude schedule (R = 0) repeated forever and a Paris law. Its life in
// closed form is N(a) = 2 (a0^-1/2 - a^-1/2) / (C (dS sqrt(pi))^3).
#include <cmath>
#include <memory>
#include <vector>

#include "records/history/crack_growth.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"

namespace fatigue_test {

struct ThroughCrackHistory {
    CrackGrowth cg;
    GrowthParams gp;
    CrackGrowthRate& rates;  ///< the parameters' own rate model, so that copies of them carry it
    std::vector<double> a;
    double C = 1e-11, m = 3.0, dS = 100.0;

    /// Crack lengths from a0 to a1 in steps of `da` (mm).
    ThroughCrackHistory(double a0, double a1, double da, int points = 3) : rates(StoreRates(gp))
    {
        for (int i = 0; a0 + i * da <= a1 + 1e-9; ++i) a.push_back(a0 + i * da);
        for (int s = 0; s < static_cast<int>(a.size()); ++s) {
            cg.EnsureFront(s, 0);
            cg.steps[s].CrackArea = a[s];
            for (int p = 0; p < points; ++p) {
                FrontPoint fp;
                fp.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
                fp.NPos = static_cast<double>(p) / (points - 1);
                fp.Coord = KTools::Vec3D(a[s], 0.0, p);
                fp.Ks.Append(KTools::Vec3D(dS * std::sqrt(M_PI * a[s]), 0.0, 0.0));
                cg.steps[s].fronts[0].points.Append(fp);
            }
        }
        rates.cycleModel = std::make_unique<PowerLaw>(C, m);
        gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        gp.load_schedule_data->AddEvent(Cyclic(1, 1));
        gp.load_schedule_data->SetRepeatCount(-1);
    }

    static CrackGrowthRate& StoreRates(GrowthParams& params)
    {
        auto model = std::make_unique<CrackGrowthRate>();
        CrackGrowthRate& placed = *model;
        params.growth_models.Insert(GrowthModelKey{}, std::move(model));
        params.current_growth_model = &placed;
        return placed;
    }

    /// Closed-form cycles from a[0] to `length`.
    double Cycles(double length) const
    {
        const double k = dS * std::sqrt(M_PI);
        return 2.0 * (1.0 / std::sqrt(a[0]) - 1.0 / std::sqrt(length)) / (C * k * k * k);
    }
};

}  // namespace fatigue_test
