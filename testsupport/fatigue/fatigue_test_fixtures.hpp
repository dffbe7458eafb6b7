#pragma once
// Test fixtures of the fatigue integration: a power-law growth-rate model (Paris, with an
// optional Walker ratio correction, threshold and critical range) and a front point whose SIFs
// move linearly from the current front to the target; a one-section model of an isotropic
// material (E 200e3, nu 0.3 at 20 degrees) for the crystallographic resolution.
#include <cmath>
#include <memory>

#include "fracture/growth/point_integrator.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_rate_model.hpp"
#include "records/base/load_step_map.hpp"

namespace fatigue_test {

/// Section 1 of material 1: isotropic, E 200e3, nu 0.3, given at 20 degrees.
struct IsoModel {
    KTools::FemModel model;
    IsoModel()
    {
        auto* mat = model.AddMatProps(1);
        KTools::FemModel::Section* section = model.AddSection(1);
        section->material = 1;
        section->coordSys = -1;
        mat->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, 200e3, 20.0);
        mat->Set(KTools::FemModel::MatProps::kMajorPoisson, 0, 0.3, 20.0);
    }
};

/// rate = C (dK / (1 - R)^(1 - gamma))^m; below `threshold` status 2, at or above `critical`
/// status 1. A time model reads dK as the hold K.
class PowerLaw : public GrowthRateModel {
public:
    PowerLaw(double c, double m, bool time = false) : C(c), M(m), time_(time) {}
    std::unique_ptr<GrowthRateModel> CloneModel() const override { return std::make_unique<PowerLaw>(*this); }
    int IsTimeRate() const override { return time_ ? 1 : 0; }
    GrowthRateResult Rate(double dK, double R, int, const GrowthPointState*) const override
    {
        GrowthRateResult r;
        r.dKThreshold = threshold;
        const double eff = gamma != 1.0 && R < 1.0 ? dK / std::pow(1.0 - R, 1.0 - gamma) : dK;
        if (eff >= critical) {
            r.status = 1;
            r.rate = DBL_MAX;
            return r;
        }
        if (useThreshold && eff <= threshold) {
            r.status = 2;
            return r;
        }
        r.rate = C * std::pow(eff, M);
        return r;
    }
    GrowthRateResult RateSlip(double dK, double R, const SlipPlaneData*, int u, const GrowthPointState* s) const override
    {
        return Rate(dK, R, u, s);
    }
    double ThresholdDK(double, int, const GrowthPointState*) const override { return useThreshold ? threshold : 0.0; }
    double CriticalDK(double, int, const GrowthPointState*) const override { return critical; }
    bool UsesSlipPlanes() const override { return false; }
    bool DependsOnTemperature() const override { return false; }
    bool NeedsYieldStress() const override { return false; }
    KTools::List<KTools::UPair<double>> GetYieldStressTable() const override { return {}; }
    void SetUseThreshold(bool on) override { useThreshold = on; }
    void ReadHeader(KTools::FileIterator&) override {}
    void WriteHeader(std::ostream&, const KTools::String&) const override {}

    double C, M;
    double gamma = 1.0;
    double threshold = 0.0;
    double critical = DBL_MAX;
    bool useThreshold = true;

private:
    bool time_;
};

/// Load steps 1 to 3 (one substep each); KI of step s is kA[s-1] at the current front and
/// kB[s-1] at the target, the other components 0.
struct PointRig {
    LoadStepMap map;
    KTools::List<KTools::Vec3D> sifsA, sifsB;
    FrontPointViewPair view;
    EventTemperatures temps;
    GrowthParams gp;
    CrackGrowthRate rates;
    FatigueLoadSchedule schedule;
    EventTotalsTable totals;
    PathPointData path;
    PointIntegrationState state;

    PointRig()
    {
        for (int s = 1; s <= 3; ++s) map.AddSubStep(s, 1);
        for (int s = 0; s < 3; ++s) {
            sifsA.Append(KTools::Vec3D(0, 0, 0));
            sifsB.Append(KTools::Vec3D(0, 0, 0));
        }
        view.interpolate = true;
        view.first = FrontPointView(&sifsA, &map);
        view.second = FrontPointView(&sifsB, &map);
    }
    void SetK(int step, double k0, double k1)
    {
        sifsA[step - 1] = KTools::Vec3D(k0, 0, 0);
        sifsB[step - 1] = KTools::Vec3D(k1, 0, 0);
    }
    PowerLaw& Paris(double c, double m)
    {
        rates.cycleModel = std::make_unique<PowerLaw>(c, m);
        return static_cast<PowerLaw&>(*rates.cycleModel);
    }
    /// Integrates the point over a path of length L from the schedule's start (or the given
    /// stack); answers the stop code.
    int Run(double L, GrowthData& g, EventStartStack::Stack stack = {}, std::int64_t maxCycles = kNoCycleLimit,
            LoadSequenceModel* retardation = nullptr)
    {
        schedule.NumberEvents();
        totals.Clear();
        std::int64_t cycles = 0;
        double time = 0.0;
        EventStartStack::ComputeTotals(totals, schedule.root.get(), cycles, time);
        PointIntegrator pi(0.0, 0, &rates, &schedule, &gp, retardation);
        IntegrationLimits lim;
        lim.targetExtension = L;
        lim.maxCycles = maxCycles;
        if (retardation != nullptr) retardation->Reset();
        return pi.Integrate(0, stack, cycles, time, totals, lim, view, temps, path, state, g);
    }
};

inline LoadStepList::LoadStepItem Case(int step, double scale = 1.0)
{
    return LoadStepList::LoadStepItem(step, 1, scale, 1.0, 0.0);
}

inline std::unique_ptr<SimpleCyclic> Cyclic(int step, int repeats, double r = 0.0, double scale = 1.0)
{
    auto e = std::make_unique<SimpleCyclic>();
    e->kmaxCases.items.Append(Case(step, scale));
    e->r = r;
    e->repeatCount = repeats;
    return e;
}

/// Paris cycles of a straight step with K linear from k0 to k1 over L.
inline double ParisCycles(double C, double m, double k0, double k1, double L)
{
    if (k0 == k1) return L / (C * std::pow(k0, m));
    return L * (std::pow(k1, 1.0 - m) - std::pow(k0, 1.0 - m)) / (C * (k1 - k0) * (1.0 - m));
}

}  // namespace fatigue_test
