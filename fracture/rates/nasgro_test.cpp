// NASGRO equations against the published equation evaluated by hand for chosen parameters.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/nasgro.hpp"
#include "records/base/units.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/near.hpp"

namespace {

using KelTest::Near;

// v3 set: C 1e-8, n 3, p 0.5, q 1, DK0 2, Cth 1.5, α 2, Smax/σ0 0.3, Kc = K1e = 40, a0 0.0015.
GrowthRow V3Row()
{
    return {80.0, 70.0, 40.0, 30.0, 1.0, 1.0, 0.0015, 1e-8, 3.0, 0.5, 1.0, 2.0, 1.5, 2.0, 0.3, 0.0, 0.0};
}

// v4 row in row order (29 values) from named values.
GrowthRow V4Row(double C, double n, double p, double q, double DK1, double alpha, double S, double K1e,
                double a0 = 0.0015)
{
    GrowthRow row;
    for (int i = 0; i < Nasgro4::kRowLength; ++i) row.Append(0.0);
    row[0] = 80.0;
    row[1] = 60.0;
    row[2] = K1e;
    row[3] = K1e;
    row[6] = a0;
    row[8] = C;
    row[9] = n;
    row[10] = p;
    row[11] = q;
    row[12] = DK1;
    row[15] = alpha;
    row[16] = S;
    row[17] = alpha;
    row[18] = S;
    row[27] = 1.0;
    row[28] = -1.0;
    return row;
}

TEST(Nasgro3, ThresholdAndRatesByHand)
{
    // By hand: A0 = 0.32565634, f(0.1) = 0.34217186, U = 0.73092015;
    // ΔKth = DK0·d / ((1−f)/((1−A0)(1−R)))^(1+Cth·R).
    const Nasgro3 set(V3Row());
    EXPECT_TRUE(Near(set.Threshold(0.1, -1.0), 1.8230267, 1e-7));
    EXPECT_TRUE(Near(set.Threshold(0.1, 0.05), 1.7962816, 1e-7));  // d = √(0.05/0.0515)
    struct Case {
        double dK, R, rate;
    };
    const Case cases[] = {
        {2.5, 0.1, 3.4119549e-08}, {5.0, 0.1, 4.5183764e-07}, {10.0, 0.1, 4.8891713e-06},
        {20.0, 0.1, 6.7008223e-05}, {5.0, -0.5, 1.1103039e-07}, {1.0, 0.1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dK);
        EXPECT_TRUE(Near(set.dadN(c.dK, c.R, -1.0), c.rate, 1e-7));
    }
    EXPECT_THROW(set.dadN(5.0, 1.0, -1.0), Nasgro3::InvalidInput);
    EXPECT_NO_THROW(set.dadN(0.5, 0.999, -1.0));
    // Kmax exactly at Kc is unstable, not an infinite rate.
    EXPECT_THROW(set.dadN(36.0, 0.1, -1.0), Nasgro3::UnstableGrowth);
}

TEST(Nasgro4, PublishedEquationWithoutClosureOrCurvature)
{
    // α = 1 and S = 1 make A0 = 0 (cos π/2): at R = 0 f = 0, U = 1; with p = q = 0 the
    // equation is C·ΔK^n above ΔKth = DK1.
    Nasgro4 set(V4Row(2.5e-8, 2.5, 0.0, 0.0, 0.8, 1.0, 1.0, 32.0));
    EXPECT_TRUE(Near(set.Threshold(0.0, -1.0), 0.8, 1e-12));
    for (double dK : {1.0, 5.0, 20.0})
        EXPECT_TRUE(Near(set.dadN(dK, 0.0, -1.0), 2.5e-8 * std::pow(dK, 2.5), 1e-12));
    EXPECT_EQ(set.dadN(0.7, 0.0, -1.0), 0.0);
}

TEST(Nasgro4, SiModelConvertedByHandEqualsTheInchModel)
{
    // The inch model (C 2.5e-8 in/cycle, n 2.5, DK1 0.8, K1e 32 ksi√in, a0 0.0015 in) in SI by
    // hand with the units table's ksi√in → MPa√m factor 1.098841 and 0.0254 m/in:
    // C = 2.5e-8·0.0254/1.098841^2.5, DK1 = 0.8·1.098841, K1e = 32·1.098841, a0 = 3.81e-5 m.
    const double k = 1.098841;
    const int inch = static_cast<int>(Units(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC).code);
    const int si = static_cast<int>(Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
    auto make = [](int units, const GrowthRow& row) {
        auto m = MakeGrowthModel(0, 6, 0, 0, false, false);
        m->SetUnits(units);
        m->SetParams(0, 0, row);
        return m;
    };
    const auto inchModel = make(inch, V4Row(2.5e-8, 2.5, 0.0, 0.0, 0.8, 1.0, 1.0, 32.0));
    const auto siModel =
        make(si, V4Row(2.5e-8 * 0.0254 / std::pow(k, 2.5), 2.5, 0.0, 0.0, 0.8 * k, 1.0, 1.0, 32.0 * k, 3.81e-5));
    for (double dK : {1.0, 4.0, 15.0}) {
        SCOPED_TRACE(dK);
        const GrowthRateResult a = inchModel->Rate(dK, 0.0, inch, nullptr);
        const GrowthRateResult b = siModel->Rate(dK, 0.0, inch, nullptr);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        // 0.0254 · 39.37008 = 1 + 3e-8: the length table's own rounding.
        EXPECT_TRUE(Near(b.rate, a.rate, 1e-7));
        EXPECT_TRUE(Near(b.dKThreshold, a.dKThreshold, 1e-6));
    }
    // ConvertUnits gives the same SI set.
    Nasgro4 converted(V4Row(2.5e-8, 2.5, 0.0, 0.0, 0.8, 1.0, 1.0, 32.0));
    converted.ConvertUnits(inch, si);
    EXPECT_TRUE(Near(converted.C, 2.5e-8 / std::pow(k, 2.5), 1e-12));
    EXPECT_TRUE(Near(converted.DK1, 0.8 * k, 1e-12));
}

TEST(Nasgro4, EdgeCases)
{
    Nasgro4 set(V4Row(1e-8, 3.0, 0.5, 1.0, 2.0, 2.0, 0.3, 40.0));
    EXPECT_NO_THROW(set.dadN(0.3, 0.99, -1.0));
    EXPECT_THROW(set.dadN(5.0, 0.995, -1.0), Nasgro4::InvalidInput);
    set.n = -1.0;
    EXPECT_THROW(set.dadN(5.0, 0.1, -1.0), Nasgro4::InvalidParameters);

    // Kc option 2: thickness 0 uses K1c; t = 0.1 with YS 60, K1c 30, Ak 1, Bk 0.5:
    // t0 = 2.5·(30/60)² = 0.625, Kc = 30·(1 + 0.5·exp(−(0.1/0.625)²)) = 44.620874.
    GrowthRow row = V4Row(1e-8, 3.0, 0.5, 1.0, 2.0, 2.0, 0.3, 40.0);
    row[3] = 30.0;
    row[4] = 1.0;
    row[5] = 0.5;
    row[22] = 2.0;
    EXPECT_EQ(Nasgro4(row).FractureToughness(), 30.0);
    row[26] = 0.1;
    EXPECT_TRUE(Near(Nasgro4(row).FractureToughness(), 44.620874, 1e-7));

    // Kcut 10 below Kc 12: Kmax 11 is unstable although the denominator uses 12; Kmax exactly
    // at the effective Kc is unstable too.
    GrowthRow cut = V4Row(1e-8, 3.0, 0.5, 1.0, 2.0, 2.0, 0.3, 12.0);
    cut[28] = 10.0;
    Nasgro4 capped(cut);
    EXPECT_EQ(capped.EffectiveKc(), 10.0);
    EXPECT_THROW(capped.dadN(11.0, 0.0, -1.0), Nasgro4::UnstableGrowth);
    EXPECT_THROW(capped.dadN(10.0, 0.0, -1.0), Nasgro4::UnstableGrowth);
    EXPECT_NO_THROW(capped.dadN(9.0, 0.0, -1.0));

    // Suppressed closure: α 5.845, S 1 give A0 = 0.00091894, so U = 1 at R = 0.5 and
    // 1 − A0 = 0.99908106 at R = 0.
    GrowthRow sc = V4Row(1e-8, 3.0, 0.5, 1.0, 2.0, 2.0, 0.3, 40.0);
    sc[25] = 1.0;
    const Nasgro4 suppressed(sc);
    double f = 0, A0 = 0;
    EXPECT_EQ(suppressed.ClosureTerm(0.5, 2.0, 0.3, f, A0), 1.0);
    EXPECT_TRUE(Near(suppressed.ClosureTerm(0.0, 2.0, 0.3, f, A0), 0.99908106, 1e-8));

    // Thresholds at R = 0 (f = A0 of α 2, S 0.3 = 0.32565634): fan option 1 with DK1f 0.9 and
    // Fthp 0.2 gives 0.9·(1/(1−A0))^1.2; fan option 0 with Cth option 1 gives DK1/(1−A0).
    GrowthRow fan = V4Row(1e-8, 3.0, 0.5, 1.0, 0.8, 2.0, 0.3, 40.0);
    fan[24] = 1.0;
    fan[21] = 0.9;
    fan[19] = 0.2;
    EXPECT_TRUE(Near(Nasgro4(fan).Threshold(0.0, -1.0), 1.4440591, 1e-7));
    fan[24] = 0.0;
    fan[23] = 1.0;
    fan[13] = 2.0;
    EXPECT_TRUE(Near(Nasgro4(fan).Threshold(0.0, -1.0), 1.1863387, 1e-7));

    Nasgro4 withC2(V4Row(1e-8, 3.0, 0.5, 1.0, 2.0, 2.0, 0.3, 40.0));
    withC2.C2 = 2.0;
    const GrowthRow back = withC2.ToParamRow();
    ASSERT_EQ(back.Count(), 29);
    EXPECT_EQ(back[27], 1.0);
    EXPECT_EQ(back[28], -1.0);
}

TEST(NasgroEquations, UnstableAtTheFractureToughnessIsCritical)
{
    // Through the data object: a ΔK whose Kmax equals Kc lies at the critical limit, where the
    // rate is not a number to integrate: status 1 and the largest double.
    auto model = MakeGrowthModel(0, 5, 0, 0, false, false);
    model->SetParams(0, 0, V3Row());
    const GrowthRateResult atKc = model->Rate(36.0, 0.1, 0, nullptr);
    EXPECT_EQ(atKc.status, 1);
    EXPECT_EQ(atKc.rate, DBL_MAX);
    const GrowthRateResult inside = model->Rate(10.0, 0.1, 0, nullptr);
    EXPECT_EQ(inside.status, 0);
    EXPECT_TRUE(Near(inside.rate, 4.8891713e-06, 1e-7));
    EXPECT_TRUE(Near(inside.dKThreshold, 1.8230267, 1e-7));
    EXPECT_TRUE(Near(inside.dKCritical, 36.0, 1e-15));
    // Below the threshold: status 2, rate 0.
    EXPECT_EQ(model->Rate(1.0, 0.1, 0, nullptr).status, 2);
}

TEST(NasgroEquations, RateBetweenTemperaturesMeetsTheEndSets)
{
    // With fraction 0 the interpolated law is the low set's own: C_eff·(1−ΔKth/x)^p·x^n/(1−x/ΔKc)^q
    // equals dadN of the low set.
    NasgroV3BaseModel m;
    GrowthRow hot = V3Row();
    hot[7] = 3e-8;
    const GrowthRateResult r = m.RateBetweenTemps(10.0, 0.1, 0, 0.0, V3Row(), hot);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Near(r.rate, 4.8891713e-06, 1e-7));
    const GrowthRateResult mid = m.RateBetweenTemps(10.0, 0.1, 0, 0.5, V3Row(), hot);
    EXPECT_TRUE(Near(mid.rate, 4.8891713e-06 * std::sqrt(3.0), 1e-7));
    EXPECT_EQ(m.RateBetweenTemps(1.0, 0.1, 0, 0.5, V3Row(), hot).status, 2);
    EXPECT_EQ(m.RateBetweenTemps(40.0, 0.1, 0, 0.5, V3Row(), hot).status, 1);
}

}  // namespace

namespace {

TEST(NasgroEquations, KeptLimitsAnswerExactlyAsFreshOnes)
{
    NasgroV3BaseModel kept;
    GrowthRow row = V3Row();
    double th1 = 0, r1 = 0, th2 = 0, r2 = 0, c1 = 0, rc1 = 0;
    kept.Threshold(0.1, row, nullptr, th1, r1);
    kept.Critical(0.1, row, nullptr, c1, rc1);
    kept.Threshold(0.3, row, nullptr, th2, r2);
    row[7] = 2e-8;  // another row at the same R is not answered from the kept one
    double th3 = 0, r3 = 0;
    kept.Threshold(0.3, row, nullptr, th3, r3);
    EXPECT_EQ(th3, th2);
    EXPECT_EQ(r3, 2.0 * r2);
    NasgroV3BaseModel fresh;
    double th = 0, r = 0, c = 0, rc = 0;
    fresh.Threshold(0.1, V3Row(), nullptr, th, r);
    fresh.Critical(0.1, V3Row(), nullptr, c, rc);
    kept.Threshold(0.1, V3Row(), nullptr, th1, r1);
    EXPECT_EQ(th1, th);
    EXPECT_EQ(r1, r);
    EXPECT_EQ(c1, c);
    EXPECT_EQ(rc1, rc);
}

}  // namespace

namespace {

// No crack length reaches the equations, so a0 changes no rate; a model given one says so,
// once however often it is asked, and a model without one says nothing.
TEST(NasgroEquations, AGivenA0IsSaidOnceToTakeNoPart)
{
    GrowthRow withA0 = V3Row();
    GrowthRow withoutA0 = V3Row();
    withoutA0[6] = 0.0;
    const struct {
        GrowthRow row;
        int notes;
    } cases[] = {{withA0, 1}, {withoutA0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        NasgroV3BaseModel m;
        KelTest::LogCapture log;
        double th = 0, r = 0;
        m.Threshold(0.1, c.row, nullptr, th, r);
        const double rate = m.Rate(10.0, 0.1, c.row, 0, nullptr);
        m.Rate(12.0, 0.1, c.row, 0, nullptr);
        EXPECT_EQ(log.WarningsContaining("NASGRO: a0 = 0.0015 is given"), c.notes);
        EXPECT_EQ(log.WarningsContaining("a0"), c.notes);
        NasgroV3BaseModel other;
        EXPECT_EQ(rate, other.Rate(10.0, 0.1, withoutA0, 0, nullptr));
    }
}

}  // namespace
