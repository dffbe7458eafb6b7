// Kink-angle criteria against closed forms and brute-force scans of their measures.
#include "fracture/growth/kink_angle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/user_api.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace FractureParams {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

KTools::MatCompliance IsoCompliance(double E, double nu) {
    KTools::MatCompliance S;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) S(i, j) = i == j ? 1.0 / E : -nu / E;
        S(3 + i, 3 + i) = 2.0 * (1.0 + nu) / E;
    }
    return S;
}

// Orthotropic, Ex : Ey : Ez = 3 : 1 : 2, so that the crack-tip fields are not isotropic.
KTools::MatCompliance OrthoCompliance() {
    const double Ex = 300.0, Ey = 100.0, Ez = 200.0, nxy = 0.25, nyz = 0.3, nxz = 0.2;
    KTools::MatCompliance S;
    S(0, 0) = 1.0 / Ex;
    S(1, 1) = 1.0 / Ey;
    S(2, 2) = 1.0 / Ez;
    S(0, 1) = S(1, 0) = -nxy / Ex;
    S(1, 2) = S(2, 1) = -nyz / Ey;
    S(0, 2) = S(2, 0) = -nxz / Ex;
    S(3, 3) = 1.0 / 60.0;
    S(4, 4) = 1.0 / 40.0;
    S(5, 5) = 1.0 / 80.0;
    return S;
}

std::unique_ptr<KinkAngleComputer> Make(int type, const KTools::MatCompliance& S, bool noTough = true,
                                        const KTools::List<double>& tough = {}, double etaII = 1.0,
                                        double etaIII = 1.0) {
    return MakeKinkAngleComputer(type, etaII, etaIII, S, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, noTough, tough);
}

Vec3K Ks(double a, double b, double c = 0.0) {
    Vec3K K;
    K[0] = a;
    K[1] = b;
    K[2] = c;
    return K;
}

// The textbook maximum-tangential-stress angle (KII != 0).
double MtsTextbook(double KI, double KII) {
    return 2.0 * std::atan((KI - std::sqrt(KI * KI + 8.0 * KII * KII)) / (4.0 * KII));
}

// The angle of the largest measure on a fine scan of [-pi/2, pi/2]; 0 when it lies at an end.
template <class Measure>
double ScanMaximum(Measure m) {
    const int n = 31416;
    double best = -1e300, bestTheta = 0.0;
    int bestI = 0;
    for (int i = 0; i <= n; ++i) {
        const double theta = -0.5 * kPi + kPi * i / n;
        const double v = m(theta);
        if (v > best) {
            best = v;
            bestTheta = theta;
            bestI = i;
        }
    }
    return (bestI == 0 || bestI == n) ? 0.0 : bestTheta;
}

std::vector<std::pair<double, double>> MixedPairs() {
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> kI(0.05, 50.0), kII(-40.0, 40.0);
    std::vector<std::pair<double, double>> out;
    while (out.size() < 50) {
        const double b = kII(rng);
        if (std::fabs(b) > 1e-3) out.emplace_back(kI(rng), b);
    }
    return out;
}

TEST(KinkAngleTest, MaximumTangentialStressAgainstTheTextbookForm) {
    const auto mts = Make(kKinkMts, IsoCompliance(200e3, 0.3));
    ASSERT_TRUE(mts->isotropic);
    // Equal directional toughness in every direction (p = q = 1) forces the bracketed search
    // without changing the optimum.
    const KTools::List<double> equal{3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 1.0, 1.0};
    const auto searched = Make(kKinkMts, IsoCompliance(200e3, 0.3), false, equal);
    for (const auto& [a, b] : MixedPairs()) {
        const double expected = MtsTextbook(a, b);
        EXPECT_NEAR(mts->ComputeKinkAngle(Ks(a, b)), expected, 1e-6) << a << " " << b;
        EXPECT_NEAR(searched->ComputeKinkAngle(Ks(a, b)), expected, 1e-3) << a << " " << b;
    }
    EXPECT_NEAR(mts->ComputeKinkAngle(Ks(0.0, 1.0)), -70.5288 * kDeg, 1e-6);
    EXPECT_NEAR(mts->ComputeKinkAngle(Ks(0.0, -1.0)), 70.5288 * kDeg, 1e-6);
    EXPECT_NEAR(mts->ComputeKinkAngle(Ks(1.0, 1.0)), -53.1301 * kDeg, 1e-6);
    EXPECT_NEAR(searched->ComputeKinkAngle(Ks(0.0, 1.0)), -70.5288 * kDeg, 1e-3);
    EXPECT_EQ(mts->ComputeKinkAngle(Ks(5.0, 0.0, 3.0)), 0.0);
    // No in-plane factor at all: straight ahead, not the 0/0 of the closed form.
    EXPECT_EQ(mts->ComputeKinkAngle(Ks(0.0, 0.0, 2.0)), 0.0);
    EXPECT_EQ(MtsKinkAngleComputer::ClosedForm(0.0, 0.0), 0.0);
}

TEST(KinkAngleTest, ShearAndEnergyReleaseCriteriaFindTheScanMaximum) {
    struct Case {
        int type;
        bool ortho;
        double KI, KII, KIII, etaII, etaIII;
    };
    const Case cases[] = {
        {kKinkMss, false, 1.0, 0.5, 0.0, 1.0, 1.0},  {kKinkMss, false, 2.0, -1.0, 0.7, 1.0, 1.0},
        {kKinkMss, false, 0.0, 1.0, 0.0, 1.0, 1.0},
        {kKinkMss, true, 1.0, 0.4, 0.2, 1.3, 0.8},   {kKinkSerr, false, 1.0, 0.5, 0.0, 1.0, 1.0},
        {kKinkSerr, false, 1.0, -2.0, 1.0, 1.2, 1.0}, {kKinkSerr, false, 0.0, 1.0, 0.0, 1.0, 1.0},
        {kKinkSerr, true, 1.0, 0.7, 0.3, 1.0, 1.0},  {kKinkMts, true, 1.0, 0.6, 0.0, 1.0, 1.0},
        {kKinkMts, true, 0.3, -1.0, 0.5, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const KTools::MatCompliance S = c.ortho ? OrthoCompliance() : IsoCompliance(70e3, 0.33);
        const auto crit = Make(c.type, S, true, {}, c.etaII, c.etaIII);
        EXPECT_EQ(crit->isotropic, !c.ortho);
        const Vec3K K = Ks(c.KI, c.KII, c.KIII);
        const CrackTipFields& f = *crit->fields;
        const double e2 = c.etaII * c.etaII, e3 = c.etaIII * c.etaIII;
        const double expected = ScanMaximum([&](double t) {
            const Vec3K r = f.ResolvedKAt(t, K);
            if (c.type == kKinkMts) return r[0];
            if (c.type == kKinkMss) return std::sqrt(e2 * r[1] * r[1] + e3 * r[2] * r[2]);
            return std::sqrt(r[0] * r[0] + e2 * r[1] * r[1] + e3 * r[2] * r[2]);
        });
        EXPECT_NEAR(crit->ComputeKinkAngle(K), expected, 1e-3)
            << c.type << " " << c.ortho << " " << c.KI << " " << c.KII << " " << c.KIII;
    }
}

TEST(KinkAngleTest, PlanarGeneralizedAndFrames) {
    const KTools::MatCompliance iso = IsoCompliance(200e3, 0.3);
    EXPECT_EQ(Make(kKinkPlanar, iso)->ComputeKinkAngle(Ks(1.0, 5.0, 2.0)), 0.0);
    // Pure mode I: every criterion goes straight ahead.
    EXPECT_NEAR(Make(kKinkSerr, iso)->ComputeKinkAngle(Ks(3.0, 0.0)), 0.0, 1e-4);
    EXPECT_NEAR(Make(kKinkGen, iso)->ComputeKinkAngle(Ks(3.0, 0.0)), 0.0, 1e-4);
    // The shear measure of pure mode I peaks symmetrically at about +-70.5 degrees: either side.
    EXPECT_NEAR(std::fabs(Make(kKinkMss, iso)->ComputeKinkAngle(Ks(3.0, 0.0))), 1.2310, 1e-3);
    // Generalized: tensile optimum when its measure wins, the shear optimum otherwise.
    const auto gen = Make(kKinkGen, iso);
    const auto mss = Make(kKinkMss, iso);
    for (const Vec3K& K : {Ks(1.0, 0.3), Ks(0.0, 1.0, 0.0), Ks(0.2, 0.0, 3.0)}) {
        const double t = gen->ComputeKinkAngle(K);
        const double tt = Make(kKinkMts, iso, false, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0})->ComputeKinkAngle(K);
        const double ts = mss->ComputeKinkAngle(K);
        const double mt = gen->fields->ResolvedKAt(tt, K)[0];
        const Vec3K rs = gen->fields->ResolvedKAt(ts, K);
        const double ms = std::sqrt(rs[1] * rs[1] + rs[2] * rs[2]);
        EXPECT_NEAR(t, mt > ms ? tt : ts, 1e-6);
    }
    // An orthotropic material turned by 90 degrees about the front tangent behaves like the
    // unturned material seen in the turned frame: SetFrame rebuilds the fields.
    const auto ortho = Make(kKinkSerr, OrthoCompliance());
    EXPECT_FALSE(ortho->isotropic);
    const double before = ortho->ComputeKinkAngle(Ks(1.0, 0.7, 0.3));
    ortho->SetFrame({0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0});
    const double after = ortho->ComputeKinkAngle(Ks(1.0, 0.7, 0.3));
    EXPECT_GT(std::fabs(after - before), 1e-3);
    ortho->SetFrame({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
    EXPECT_NEAR(ortho->ComputeKinkAngle(Ks(1.0, 0.7, 0.3)), before, 1e-12);
}

TEST(KinkAngleTest, DirectionalToughnessSteersTheAngle) {
    // Equal parameters with p = q = 1 give the same toughness in every direction.
    const double equal[8] = {2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 1.0, 1.0};
    for (double theta : {-1.2, -0.3, 0.0, 0.8}) {
        const KTools::Vec3D d(std::cos(theta), std::sin(theta), 0.0), n(-std::sin(theta), std::cos(theta), 0.0);
        EXPECT_NEAR(FindMaxAngleBase::DirectionalToughness(d, n, equal), 2.0, 1e-12);
    }
    // Straight ahead on the plane normal to y only T2 (growth along x) counts.
    const double params[8] = {1.0, 1.0, 5.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    EXPECT_NEAR(FindMaxAngleBase::DirectionalToughness({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, params), 5.0, 1e-12);
    // A plane normal to y much tougher than the planes normal to x: pure mode I turns away.
    const KTools::List<double> tough{1.0, 1.0, 10.0, 10.0, 1.0, 1.0, 1.0, 1.0};
    const double theta = Make(kKinkMts, IsoCompliance(200e3, 0.3), false, tough)->ComputeKinkAngle(Ks(1.0, 0.0));
    EXPECT_GT(std::fabs(theta), 0.1);
}

TEST(KinkAngleTest, NonProportionalCriterion) {
    auto made = Make(kKinkMnpl, IsoCompliance(200e3, 0.3));
    auto& mnpl = dynamic_cast<MNPLKinkAngleComputer&>(*made);
    // Zero-to-maximum mode I: straight ahead, Delta K_I,eff = KI (1 - f_op) with Newman's
    // opening level at R = 0, f_op = A0.
    mnpl.kMax = Ks(10.0, 0.0);
    mnpl.kMin = Ks(0.0, 0.0);
    EXPECT_NEAR(mnpl.ComputeKinkAngle(Ks(0, 0)), 0.0, 1e-4);
    const double alpha = 3.0, s = 0.3;
    const double A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(kPi * s / 2.0), 1.0 / alpha);
    double measure = 0.0, rStar = -1.0;
    mnpl.MnplMeasureAt(0.0, measure, rStar);
    EXPECT_NEAR(rStar, 0.0, 1e-15);
    EXPECT_NEAR(measure, 10.0 * (1.0 - A0), 1e-12);
    // A constant load has no range and gives finite zeros, not 0/0.
    mnpl.kMin = mnpl.kMax;
    mnpl.MnplMeasureAt(0.3, measure, rStar);
    EXPECT_EQ(measure, 0.0);
    EXPECT_EQ(rStar, 1.0);
    // Pure mode II range, two measures: the shear range straight ahead (10) beats the largest
    // effective tensile range of a kinked crack, 15 (1 - A0) max |sin t| cos(t/2) < 8.8.
    mnpl.twoMeasure = true;
    mnpl.kMax = Ks(0.0, 10.0);
    mnpl.kMin = Ks(0.0, 0.0);
    EXPECT_NEAR(mnpl.ComputeKinkAngle(Ks(0, 0)), 0.0, 1e-4);
    // No load at all: equal (zero) measures give the shear angle, which is 0 without a bracket.
    mnpl.kMax = Ks(0.0, 0.0);
    EXPECT_EQ(mnpl.ComputeKinkAngle(Ks(0, 0)), 0.0);
}

TEST(KinkAngleTest, UserCriterionCallsTheHook) {
    const auto made = Make(kKinkUser, IsoCompliance(200e3, 0.3));
    UserAPI& api = UserAPI::Instance();
    const std::string dir = KelTest::TempDir("kink_angle");
    KelTest::WriteFile(dir + "/kink_hooks.py",
                       "def on_kink_angle():\n"
                       "    return 0.125\n");
    KelTest::WriteFile(dir + "/kink_none.py", "def on_start_step():\n    return 1\n");
    KelTest::WriteFile(dir + "/kink_critical.py", "def on_kink_angle():\n    raise KCritical()\n");
    ASSERT_TRUE(api.LoadFile((dir + "/kink_hooks.py").c_str()));
    made->SetUserContext(nullptr, 0, 0, 0);
    EXPECT_EQ(made->ComputeKinkAngle(Ks(1, 1)), 0.125);
    ASSERT_TRUE(api.LoadFile((dir + "/kink_critical.py").c_str()));
    {
        KelTest::LogCapture log;
        EXPECT_EQ(made->ComputeKinkAngle(Ks(1, 1)), 0.0);
        EXPECT_EQ(log.Count("Critical K exception, setting angle to 0.0"), 1);
    }
    ASSERT_TRUE(api.LoadFile((dir + "/kink_none.py").c_str()));
    EXPECT_THROW(made->ComputeKinkAngle(Ks(1, 1)), GrowthModel::UserModelError);
}

}  // namespace
}  // namespace FractureParams
