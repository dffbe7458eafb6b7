// Growth-rate equations and stress-ratio corrections against closed forms and hand calculations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_ratio_model.hpp"
#include "ktools/io/settings.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/base/units.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;

int Code(Units::Length l, Units::Stress s, Units::Temperature t = Units::Temperature::C,
         Units::Time time = Units::Time::SEC)
{
    return static_cast<int>(Units(l, s, t, time).code);
}

GrowthRow Derived(const GrowthBaseModel& m, GrowthRow row, double R = 0.0)
{
    m.AddDerivedParams(0.0, R, row);
    return row;
}

TEST(GrowthEquations, ParisLifeBySimpsonMatchesTheClosedForm)
{
    // C = 1e-11 m/cycle with ΔK in MPa√m, n = 3; asked in mm with MPa√mm. A centre crack with
    // ΔK = 1.12·Δσ·√(πa), Δσ = 100 MPa, grows from 1 to 10 mm in
    // N = 2(a1^-1/2 − a2^-1/2)/(C (1.12·100)^3 π^1.5) = 552,793 cycles (a in m).
    auto model = MakeGrowthModel(0, 0, 0, 0, false, false);
    model->SetUnits(Code(Units::Length::M, Units::Stress::MPA));
    model->SetParams(0, 0, {1e-11, 3.0, 0.0, 1e9});
    CrackGrowthRate entry;
    entry.cycleModel = std::move(model);
    const int mm = Code(Units::Length::MM, Units::Stress::MPA);

    auto inverseRate = [&](double a) {
        const GrowthRateResult r = entry.CycleRate(1.12 * 100.0 * std::sqrt(std::numbers::pi * a), 0.0, mm, nullptr);
        EXPECT_EQ(r.status, 0);
        return 1.0 / r.rate;
    };
    const int n = 100;
    const double a1 = 1.0, a2 = 10.0, h = (a2 - a1) / n;
    double sum = inverseRate(a1) + inverseRate(a2);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * inverseRate(a1 + i * h);
    const double cycles = sum * h / 3.0;
    const double closed = 2.0 * (1.0 / std::sqrt(1e-3) - 1.0 / std::sqrt(1e-2)) /
                          (1e-11 * std::pow(112.0, 3.0) * std::pow(std::numbers::pi, 1.5));
    EXPECT_TRUE(Near(closed, 552793.0, 1e-5));
    EXPECT_TRUE(Near(cycles, closed, 1e-3));
}

TEST(GrowthEquations, ParisLimitsAndDerivedValues)
{
    ParisBaseModel m;
    const GrowthRow row = Derived(m, {1e-10, 3.0, 4.0, 60.0}, 0.5);
    ASSERT_EQ(row.Count(), 6);
    EXPECT_TRUE(Near(row[4], 1e-10 * 64.0, 1e-14));
    EXPECT_TRUE(Near(row[5], 1e-10 * 27000.0, 1e-14));
    double dK = 0, rate = 0;
    m.Threshold(0.5, row, nullptr, dK, rate);
    EXPECT_EQ(dK, 4.0);
    m.Critical(0.5, row, nullptr, dK, rate);
    EXPECT_EQ(dK, 30.0);
    m.useThreshold = false;
    m.Threshold(0.5, row, nullptr, dK, rate);
    EXPECT_EQ(dK, 0.0);
    EXPECT_EQ(rate, 0.0);
    // Shift by a Walker factor s: C·s^n on the nominal ΔK equals C on ΔKeff = s·ΔK.
    const GrowthRow shifted = m.ShiftParams(0.8, 0.5, row);
    EXPECT_TRUE(Near(m.Rate(10.0, 0.0, shifted, 0, nullptr), m.Rate(8.0, 0.0, row, 0, nullptr), 1e-14));
    EXPECT_TRUE(Near(shifted[2], 5.0, 1e-15));
}

TEST(GrowthEquations, ParisInterpolationBetweenTemperatures)
{
    ParisBaseModel m;
    const GrowthRow lo = Derived(m, {1e-10, 3.0, 4.0, 60.0});
    const GrowthRow hi = Derived(m, {4e-10, 2.5, 3.0, 40.0});
    // Linear: each parameter halfway, derived values recomputed.
    const GrowthRow lin = m.InterpolateParams(0.0, 0.5, true, lo, hi);
    EXPECT_TRUE(Near(lin[0], 2.5e-10, 1e-14));
    EXPECT_TRUE(Near(lin[3], 50.0, 1e-14));
    EXPECT_TRUE(Near(lin[5], 2.5e-10 * std::pow(50.0, 2.75), 1e-12));
    // Logarithmic: the end points of the line (threshold and critical) are interpolated
    // geometrically and the line through them gives n and C.
    const GrowthRow geo = m.InterpolateParams(0.0, 0.5, false, lo, hi);
    const double Kc = std::sqrt(60.0 * 40.0), th = std::sqrt(12.0);
    const double rc = std::sqrt(1e-10 * 216000.0 * 4e-10 * std::pow(40.0, 2.5));
    const double rth = std::sqrt(1e-10 * 64.0 * 4e-10 * std::pow(3.0, 2.5));
    const double n = std::log(rc / rth) / std::log(Kc / th);
    EXPECT_TRUE(Near(geo[1], n, 1e-12));
    EXPECT_TRUE(Near(geo[0] * std::pow(th, geo[1]), rth, 1e-12));
    EXPECT_TRUE(Near(geo[0] * std::pow(Kc, geo[1]), rc, 1e-12));
}

TEST(GrowthEquations, BilinearParis)
{
    BiParisBaseModel m;
    // Lines 1e-10·ΔK^4 and 1e-8·ΔK^2 cross at ΔK = 10.
    const GrowthRow row = Derived(m, {1e-10, 4.0, 1e-8, 2.0, 2.0, 80.0});
    EXPECT_TRUE(Near(row[6], 10.0, 1e-12));
    EXPECT_TRUE(Near(m.Rate(5.0, 0.0, row, 0, nullptr), 1e-10 * 625.0, 1e-14));
    EXPECT_TRUE(Near(m.Rate(20.0, 0.0, row, 0, nullptr), 1e-8 * 400.0, 1e-14));
    // Equal exponents: the threshold is the transition.
    const GrowthRow same = Derived(m, {1e-10, 3.0, 2e-10, 3.0, 5.0, 80.0});
    EXPECT_EQ(same[6], 5.0);
    EXPECT_TRUE(Near(m.Rate(5.0, 0.0, same, 0, nullptr), 1e-10 * 125.0, 1e-14));
    EXPECT_TRUE(Near(m.Rate(6.0, 0.0, same, 0, nullptr), 2e-10 * 216.0, 1e-14));
}

TEST(GrowthEquations, SigmoidalSinhWtkrAndHartmanSchijve)
{
    SigmoidalBaseModel sig;
    const GrowthRow s{-20.0, 2.0, 0.5, 0.3, 5.0, 50.0};
    // At ΔKth the first ratio is clamped to 1.001; at (1−R)·Kc the second.
    const double at = std::exp(-20.0) * std::pow(1.001, 2.0) * std::pow(std::log(1.001), 0.5) * std::pow(std::log(10.0), 0.3);
    EXPECT_TRUE(Near(sig.Rate(5.0, 0.0, s, 0, nullptr), at, 1e-12));
    const double top = std::exp(-20.0) * 100.0 * std::pow(std::log(10.0), 0.5) * std::pow(std::log(1.001), 0.3);
    EXPECT_TRUE(Near(sig.Rate(50.0, 0.0, s, 0, nullptr), top, 1e-12));

    SinhBaseModel sinh;
    const GrowthRow h{0.5, 2.0, -1.0, -7.0, 2.0, 60.0};
    EXPECT_TRUE(Near(sinh.Rate(10.0, 0.0, h, 0, nullptr), 1e-7, 1e-12));  // log 10 − 1 = 0
    const GrowthRow hs = sinh.ShiftParams(2.0, 0.0, h);
    EXPECT_TRUE(Near(sinh.Rate(5.0, 0.0, hs, 0, nullptr), 1e-7, 1e-12));

    WTKRBaseModel w;
    const GrowthRow wr{1e-10, 3.0, 1e-10, 3.0, 0.0, 0.0, 0.0, 2.0, 80.0};
    EXPECT_TRUE(Near(w.Rate(10.0, 0.5, wr, 0, nullptr), 1.13875e-7, 1e-12));
    EXPECT_TRUE(Near(w.Rate(10.0, -0.5, wr, 0, nullptr), 1e-7, 1e-12));

    ModHartmanSchijveBaseModel mhs;
    const GrowthRow mr{1e-9, 2.0, 2.0, 42.0};
    double dK = 0, rate = 0;
    mhs.Threshold(0.0, mr, nullptr, dK, rate);
    EXPECT_EQ(dK, 2.0);
    const double x = 2.0 + 1e-4 * 40.0;
    EXPECT_TRUE(Near(rate, 1e-9 * std::pow((x - 2.0) / std::sqrt(1.0 - x / 42.0), 2.0), 1e-12));
    mhs.Critical(0.0, mr, nullptr, dK, rate);
    EXPECT_EQ(dK, 42.0);
    EXPECT_TRUE(std::isfinite(rate));
}

TEST(GrowthEquations, TimeModels)
{
    PowerLawBaseModel pl;
    const GrowthRow lo = Derived(pl, {1e-9, 2.0, 5.0, 50.0});
    const GrowthRow hi = Derived(pl, {4e-9, 2.0, 5.0, 50.0});
    // Between the temperatures the rates interpolate geometrically, beyond them linearly.
    EXPECT_TRUE(Near(pl.Rate(20.0, 0.0, pl.InterpolateParams(0.0, 0.5, false, lo, hi), 0, nullptr), 2e-9 * 400.0, 1e-12));
    EXPECT_TRUE(Near(pl.Rate(50.0, 0.0, pl.InterpolateParams(0.0, 1.5, false, lo, hi), 0, nullptr), 5.5e-9 * 2500.0, 1e-12));
    EXPECT_EQ(pl.Rate(10.0, 0.0, {0.0, 2.0, 5.0, 50.0}, 0, nullptr), 0.0);

    // Terachi: A·σys^m·K^n·exp(−Q/(R·T)) with T in kelvin; the state is in °C and ksi, the
    // model in MPa.
    TerachiBaseModel t;
    t.units = Code(Units::Length::M, Units::Stress::MPA, Units::Temperature::K);
    GrowthPointState state;
    state.flags = GrowthPointState::kTemperatureKnown;
    state.temperature = 326.85;  // 600 K
    state.yieldStress = 40.0;    // ksi = 275.79 MPa
    const GrowthRow tr{1e-12, 1.5, 2.0, 3000.0, 1.0, 80.0, 300.0};
    const int caller = Code(Units::Length::M, Units::Stress::KSI, Units::Temperature::C);
    const double ys = 40.0 * 6.894757;
    const double expected = 1e-12 * std::pow(ys, 1.5) * 100.0 * std::exp(-3000.0 / (1.9872036 * 600.0));
    EXPECT_TRUE(Near(t.Rate(10.0, 0.0, tr, caller, &state), expected, 1e-4));

    // COMET: value and slope of the blend meet the Arrhenius branch at Tth + Tblend.
    CometBaseModel c;
    c.units = Code(Units::Length::M, Units::Stress::MPA, Units::Temperature::K);
    const GrowthRow cr = Derived(c, {2.0, 1e-3, 5000.0, 500.0, 50.0, 60.0});
    const double E = cr[6], F = cr[7], Tb = 550.0;
    EXPECT_TRUE(Near(E * std::pow(50.0, F), 1e-3 * std::exp(-5000.0 / Tb), 1e-12));
    EXPECT_TRUE(Near(E * F * std::pow(50.0, F - 1.0), 1e-3 * 5000.0 * std::exp(-5000.0 / Tb) / (Tb * Tb), 1e-12));
    state.temperature = 499.0;
    EXPECT_EQ(c.Rate(10.0, 0.0, cr, c.units, &state), 0.0);
    state.temperature = 500.0;
    EXPECT_EQ(c.Rate(10.0, 0.0, cr, c.units, &state), 0.0);
    state.temperature = 600.0;
    EXPECT_TRUE(Near(c.Rate(10.0, 0.0, cr, c.units, &state), 100.0 * 1e-3 * std::exp(-5000.0 / 600.0), 1e-12));
}

TEST(GrowthEquations, CrystallographicParisOnSlipPlanes)
{
    SxAccParisBaseModel m;
    const GrowthRow row = Derived(m, {1e-10, 3.0, 1e-9, 2.5, 2.0, 60.0});
    SlipPlaneData none;
    EXPECT_TRUE(Near(m.RateSlip(10.0, 0.0, &none, row, 0, nullptr), 1e-7, 1e-14));
    SlipPlaneData planes;
    planes.ka[2] = 30.0;
    planes.kb[2] = 10.0;
    planes.theta[2] = std::numbers::pi / 3.0;
    // R = 0: Kmin = 0, so ΔK_RSS = max − min = 20; s = 1e-9·20^2.5·cos 60°.
    EXPECT_TRUE(Near(m.RateSlip(10.0, 0.0, &planes, row, 0, nullptr), 1e-9 * std::pow(20.0, 2.5) * 0.5, 1e-12));
    EXPECT_TRUE(m.UsesSlipPlanes());
}

TEST(StressRatioModels, WalkerAndClosure)
{
    WalkerRatioModel w;
    EXPECT_TRUE(Near(w.Factor(0.5, {1.0, 0.3}), 1.0, 1e-15));
    EXPECT_TRUE(Near(w.Factor(0.5, {0.5, 0.3}), std::sqrt(2.0), 1e-14));
    EXPECT_TRUE(Near(w.Factor(-1.0, {0.5, 0.3}), std::pow(2.0, -0.7), 1e-14));
    EXPECT_TRUE(Near(w.EffectiveDK(10.0, 0.5, {0.5, 0.3}), 10.0 * std::sqrt(2.0), 1e-14));

    // Newman's opening function for α = 2, S = 0.3 by hand: A0 = 0.32565634, A1 = 0.0819.
    ClosureRatioModel c;
    EXPECT_TRUE(Near(c.Factor(0.5, {2.0, 0.3}), 0.90386866, 1e-7));
    EXPECT_TRUE(Near(c.Factor(-0.5, {2.0, 0.3}), 0.47686244, 1e-7));  // only A0 + A1·R
    const NewmanClosure flat(2.0, 0.0);
    EXPECT_EQ(flat.A1, 0.0);
    EXPECT_TRUE(Near(flat.A0, 0.825 - 0.68 + 0.2, 1e-15));
}

TEST(GrowthEquations, BaseOperationsAClassLacksReturnEmptyResults)
{
    TableBaseModel t;
    EXPECT_EQ(t.InterpolateParams(0.0, 0.5, false, {1.0}, {2.0}).Count(), 0);
    EXPECT_EQ(t.ShiftParams(0.5, 0.0, {1.0}).Count(), 0);
    const GrowthRateResult r = ParisBaseModel().RateBetweenTemps(1.0, 0.0, 0, 0.5, {}, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.dKCritical, DBL_MAX);
    const GrowthTable shifted = t.ShiftTable(2.0, 0.0, 0, {{4.0, 1e-8}, {8.0, 1e-7}});
    ASSERT_EQ(shifted.Count(), 2);
    EXPECT_EQ(shifted[1].first, 4.0);
    EXPECT_EQ(shifted[1].second, 1e-7);
}

}  // namespace

namespace {

TEST(GrowthEquations, BilinearWalkerModeCorrectsEachLineOnce)
{
    // Lines 1e-10·ΔK^4 and 1e-8·ΔK^2 with Walker exponents 0.5 (lower) and 0.7 (upper) at
    // R = 0.5: fA = 0.5^−0.5, fB = 0.5^−0.3; the corrected lines cross where
    // 1e-10·(fA h)^4 = 1e-8·(fB h)^2, so h = 10·fB/fA².
    KTools::Settings& s = KTools::Settings::Instance();
    const char* keys[][2] = {{"MP1", "0.5"}, {"MP2", "0.7"}, {"MN1", "0.5"}, {"MN2", "0.7"}};
    for (const auto& kv : keys) s.WriteString("bi_lin_walker", kv[0], kv[1]);
    auto model = MakeGrowthModel(0, 1, 1, 0, false, false);
    model->SetParams(0, 0, {1e-10, 4.0, 1e-8, 2.0, 1.0, 200.0});
    model->tempParams[0].ratioParams = {0.5, 0.5};
    const double fA = std::pow(0.5, -0.5), fB = std::pow(0.5, -0.3);
    const double h = std::sqrt(100.0 * fB * fB / std::pow(fA, 4.0));
    const double low = 0.5 * h, high = 2.0 * h;
    EXPECT_TRUE(Near(model->Rate(low, 0.5, 0, nullptr).rate, 1e-10 * std::pow(fA * low, 4.0), 1e-12));
    EXPECT_TRUE(Near(model->Rate(high, 0.5, 0, nullptr).rate, 1e-8 * std::pow(fB * high, 2.0), 1e-12));
    for (const auto& kv : keys) s.RemoveEntry("bi_lin_walker", kv[0]);
    // Outside the mode the Walker shift applies (m_pos 0.5 for both lines).
    EXPECT_TRUE(Near(model->Rate(low, 0.5, 0, nullptr).rate, 1e-10 * std::pow(fA * low, 4.0), 1e-12));
    EXPECT_TRUE(Near(model->Rate(high, 0.5, 0, nullptr).rate, 1e-8 * std::pow(fA * high, 2.0), 1e-12));
}

}  // namespace
