#include "fracture/growth/load_event_mnpl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <cstdio>
#include <string>

#include "ktools/io/file_iterator.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/growth/load_event_services.hpp"
#include "records/base/load_step_map.hpp"

namespace {

using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
// The angle search stops within a thousandth of its bracketing step (pi / 25).
constexpr double kAngleTol = kPi / 25.0 / 1000.0;

// One cyclic event, Kmax from load step 1 at R = 0.1, with the static load of load step 2 at half
// and load step 3 at twice their K, taken as the non-proportional equivalent.
const char* const kSchedule = R"(    FATIGUE_LOAD_SCHEDULE
    (
        VERSION: 2
        SCHEDULE (
            REPEAT_COUNT: 1
            NUM_CHILDREN: 1
            SIMPLE_CYCLIC (
                REPEAT_COUNT: 1000
                STATIC_CASES: 
                NUM_STEPS: 2
                2 FINAL 0.5 1 0
                3 FINAL 2 1 0
                DO_MNPL:
                R: 0.1
                KMAX: 
                    ONE_STEP: 1 FINAL 1 1 0
            )
        )
    )
)";

struct MnplParams {
    bool mserr;
    double kIcKIIc, kIcKIIIc, alpha, sRatio, f2, cof;
};

// ----- The hand computation, from the closed forms of the criterion -----
//
// A crack kinked by theta under the load pair (Kmax, Kmin): first-order kinked factors of the
// half range and the mean, the kinked ratio R*, Newman's opening level for constraint alpha and
// Smax/sigma0, the friction of the sliding faces, and the effective ranges.
struct Effective {
    double dKI, dKII, dKIII, rStar;
};

Effective EffectiveAt(double theta, const Vec3D& kmax, const Vec3D& kmin, const MnplParams& p)
{
    const double h2 = std::cos(theta / 2.0), s = std::sin(theta), c = std::cos(theta);
    const double dI = (kmax.x - kmin.x) / 2.0, dII = (kmax.y - kmin.y) / 2.0, dIII = (kmax.z - kmin.z) / 2.0;
    const double mI = (kmax.x + kmin.x) / 2.0, mII = (kmax.y + kmin.y) / 2.0;
    const double ampI = h2 * (dI * h2 * h2 - 1.5 * dII * s);
    const double meanI = h2 * (mI * h2 * h2 - 1.5 * mII * s);
    const double kStarMax = meanI + ampI, kStarMin = meanI - ampI;
    const double ampII = h2 / 2.0 * ((3.0 * c - 1.0) * dII + 0.5 * (std::max(kmax.x, 0.0) - std::max(kmin.x, 0.0)) * s);
    const double ampIII = h2 * dIII;
    const bool closed = kStarMax < 0.0 && kStarMin < 0.0;
    const double r = closed ? 1.0 : std::min(kStarMax, kStarMin) / std::max(kStarMax, kStarMin);

    const double a = p.alpha, sr = p.sRatio;
    const double A0 = (0.825 - 0.34 * a + 0.05 * a * a) * std::pow(std::cos(kPi * sr / 2.0), 1.0 / a);
    const double A1 = (0.415 - 0.071 * a) * sr;
    double fop;
    if (r < 0.0) {
        fop = A0 + A1 * p.f2 * r;
    } else {
        const double A3 = 2.0 * A0 + A1 - 1.0, A2 = 1.0 - A0 - A1 - A3;
        fop = std::max(r, A0 + A1 * r + A2 * r * r + A3 * r * r * r);
    }
    const double U = r < 1.0 ? (1.0 - fop) / (1.0 - r) : 0.0;  // closed: no opening range
    double C = 1.0;
    if (p.cof != 0.0) {
        const double D = std::sqrt(4.0 * ampII * ampII + 4.0 * ampIII * ampIII);
        const double kOp = (std::fabs(ampI) + meanI) * (1.0 - U * (1.0 - r));
        C = (D - (2.0 * kOp - kStarMin - kStarMax) * p.cof) / D;
    }
    const double Us = std::max(U, C);
    return {closed ? 0.0 : 2.0 * std::fabs(ampI) * U, 2.0 * ampII * Us, 2.0 * ampIII * Us, r};
}

// Mode 0 the tensile range, 1 the weighted shear ranges, 2 all three.
double MeasureOf(int mode, const Effective& e, const MnplParams& p)
{
    const double shear = p.kIcKIIc * p.kIcKIIc * e.dKII * e.dKII + p.kIcKIIIc * p.kIcKIIIc * e.dKIII * e.dKIII;
    if (mode == 0) return e.dKI;
    if (mode == 1) return std::sqrt(shear);
    return std::sqrt(e.dKI * e.dKI + shear);
}

// The angle of the largest measure over [-pi/2, pi/2]: a scan of 4001 angles refined by golden
// sections; a largest value at either end (or nowhere larger than at -pi/2) means straight ahead.
double LargestAt(int mode, const Vec3D& kmax, const Vec3D& kmin, const MnplParams& p)
{
    auto f = [&](double t) { return MeasureOf(mode, EffectiveAt(t, kmax, kmin, p), p); };
    const int n = 4000;
    const double h = kPi / n;
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (f(-kPi / 2.0 + i * h) > f(-kPi / 2.0 + best * h)) best = i;
    if (best == 0 || best == n) return 0.0;
    double lo = -kPi / 2.0 + (best - 1) * h, hi = -kPi / 2.0 + (best + 1) * h;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    while (hi - lo > 1e-12) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (f(x1) < f(x2)) lo = x1;
        else hi = x2;
    }
    return (lo + hi) / 2.0;
}

struct ByHand {
    double angle, kmax, kmin;
    double slope;  // d kmax / d angle at the angle: what the search tolerance may move kmax by
};

ByHand Equivalent(const Vec3D& kmax, const Vec3D& kmin, const MnplParams& p)
{
    double angle;
    if (p.mserr) {
        angle = LargestAt(2, kmax, kmin, p);
    } else {
        // Two measures: the tensile angle only when its range is strictly the larger.
        const double t0 = LargestAt(0, kmax, kmin, p), t1 = LargestAt(1, kmax, kmin, p);
        const bool tensile = MeasureOf(0, EffectiveAt(t0, kmax, kmin, p), p) > MeasureOf(1, EffectiveAt(t1, kmax, kmin, p), p);
        angle = tensile ? t0 : t1;
    }
    // The equivalent range: the tensile range with two measures, all three with MSERR.
    auto kmaxAt = [&](double t, double* kminOut) {
        const Effective e = EffectiveAt(t, kmax, kmin, p);
        const double d = MeasureOf(p.mserr ? 2 : 0, e, p);
        if (e.rStar >= 1.0) {
            if (kminOut) *kminOut = 0.0;
            return d;
        }
        if (kminOut) *kminOut = e.rStar * d / (1.0 - e.rStar);
        return d / (1.0 - e.rStar);
    };
    ByHand out{angle, 0.0, 0.0, 0.0};
    out.kmax = kmaxAt(angle, &out.kmin);
    out.slope = std::fabs(kmaxAt(angle + 1e-6, nullptr) - kmaxAt(angle - 1e-6, nullptr)) / 2e-6;
    return out;
}

// ----- The cases -----

struct Case {
    const char* name;
    Vec3D k1, k2, k3;  // K at the last substeps of load steps 1, 2, 3
    MnplParams params;
};

constexpr MnplParams kDefaults{false, 1.0, 1.0, 3.0, 0.3, 1.0, 0.0};
constexpr MnplParams kMserr{true, 2.0, 1.5, 2.5, 0.4, 0.8, 0.2};
constexpr MnplParams kMserrNoFriction{true, 2.0, 1.5, 2.5, 0.4, 0.8, 0.0};

const Case kCases[] = {
    // Loaded Kmax (25, 9, 3), Kmin (7, 7.2, 0.3): non-proportional, the tensile range leads.
    {"tensile leads", {20, 2, 3}, {6, -2, 1}, {1, 4, -0.25}, kDefaults},
    {"MSERR with friction and toughness ratios", {20, 2, 3}, {6, -2, 1}, {1, 4, -0.25}, kMserr},
    // Loaded Kmax (5, 8.4, 3), Kmin (-0.4, -6, 0.3): the shear range leads, R* below 0.
    {"shear leads", {6, 16, 3}, {-2, -3.2, 0.5}, {0, -3, -0.125}, kDefaults},
    {"shear, MSERR", {6, 16, 3}, {-2, -3.2, 0.5}, {0, -3, -0.125}, kMserr},
    // Static load (-40, 0, 0): the kinked crack never opens, R* = 1. Two measures leave no range;
    // with MSERR and frictionless faces the shear ranges stay whole.
    {"closed, two measures", {20, 2, 3}, {-40, 2, 1}, {-10, -0.5, -0.25}, kDefaults},
    {"closed, MSERR", {20, 2, 3}, {-40, 2, 1}, {-10, -0.5, -0.25}, kMserrNoFriction},
};

TEST(LoadEventMnpl, ScheduleEventWithTwoStaticCasesMatchesTheHandComputation)
{
    FractureParams::RegisterLoadEventMnpl();
    FatigueLoadSchedule schedule;
    std::istringstream text(kSchedule);
    KTools::FileIterator lines(text, 0);
    schedule.Read(lines);

    // Load steps 1, 2, 3 with one substep each: results steps 0, 1, 2.
    LoadStepMap map;
    for (int step = 1; step <= 3; ++step) map.AddSubStep(step, 1);

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        KTools::List<Vec3D> sifs;
        sifs.Append(c.k1);
        sifs.Append(c.k2);
        sifs.Append(c.k3);
        FrontPointViewPair view;
        view.first = FrontPointView(&sifs, &map);
        EventTemperatures temps;
        GrowthParams gp;
        gp.mnpl_mserr = c.params.mserr;
        gp.mnpl_kIc_kIIc = c.params.kIcKIIc;
        gp.mnpl_kIc_kIIIc = c.params.kIcKIIIc;
        gp.mnpl_alpha = c.params.alpha;
        gp.mnpl_sratio = c.params.sRatio;
        gp.mnpl_closure_f2 = c.params.f2;
        gp.mnpl_cof = c.params.cof;

        FatigueLoadSchedule::Iterator it(&view, &temps, nullptr, schedule.root.get(), false, &gp);
        it.Start();
        ASSERT_TRUE(it.Valid());
        LoadEvent::PointLoading out;
        it.Evaluate(out, 0.0);

        // Static load: half of step 2 plus twice step 3; the cycle 1.0 and 0.1 of step 1.
        const Vec3D ks(0.5 * c.k2.x + 2.0 * c.k3.x, 0.5 * c.k2.y + 2.0 * c.k3.y, 0.5 * c.k2.z + 2.0 * c.k3.z);
        const Vec3D kmax(c.k1.x + ks.x, c.k1.y + ks.y, c.k1.z + ks.z);
        const Vec3D kmin(0.1 * c.k1.x + ks.x, 0.1 * c.k1.y + ks.y, 0.1 * c.k1.z + ks.z);
        const ByHand hand = Equivalent(kmax, kmin, c.params);

        EXPECT_TRUE(out.hasStatic);
        EXPECT_TRUE(out.mnplApplied);
        EXPECT_NEAR(out.kstatic.x, ks.x, 1e-12);
        EXPECT_NEAR(out.kstatic.y, ks.y, 1e-12);
        EXPECT_NEAR(out.kstatic.z, ks.z, 1e-12);
        EXPECT_NEAR(out.mnplAngle, hand.angle, kAngleTol);
        const double tol = hand.slope * kAngleTol + 1e-9 * std::fabs(hand.kmax);
        EXPECT_NEAR(out.kmax.x, hand.kmax, tol);
        EXPECT_NEAR(out.kmin.x, hand.kmin, tol);
        EXPECT_TRUE(std::isfinite(out.kmax.x) && std::isfinite(out.kmin.x));
        EXPECT_EQ(out.kmax.y, 0.0);
        EXPECT_EQ(out.kmax.z, 0.0);
        EXPECT_EQ(out.kmin.y, 0.0);
        EXPECT_EQ(out.kmin.z, 0.0);
        std::printf("  %-42s angle %+.6f (hand %+.6f)  Kmax %.6f (hand %.6f)  Kmin %.6f (hand %.6f)\n", c.name,
                    out.mnplAngle, hand.angle, out.kmax.x, hand.kmax, out.kmin.x, hand.kmin);
    }
    LoadEventServices::RegisterFracture(nullptr);
}

// Zero to maximum in pure mode I (static zero): straight ahead, no kinked ratio, and the range
// opened above Newman's level A0 at R = 0: Kmax = K (1 - A0), Kmin = 0.
TEST(LoadEventMnpl, PureModeIFromZeroIsNewmansOpenRange)
{
    FractureParams::RegisterLoadEventMnpl();
    NonPropCyclic e;
    e.kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    e.kminCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 0.0, 1.0, 0.0));
    e.hasStaticCases = true;
    e.staticCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 0.0, 1.0, 0.0));
    e.doMnpl = true;
    LoadStepMap map;
    map.AddSubStep(1, 1);
    KTools::List<Vec3D> sifs;
    sifs.Append(Vec3D(30, 0, 0));
    FrontPointViewPair view;
    view.first = FrontPointView(&sifs, &map);
    EventTemperatures temps;
    GrowthParams gp;
    gp.mnpl_alpha = 2.0;
    gp.mnpl_sratio = 0.5;
    LoadEvent::PointLoading out;
    e.Evaluate(out, 0.0, view, temps, 0, gp);
    const double A0 = (0.825 - 0.68 + 0.2) * std::pow(std::cos(kPi / 4.0), 0.5);  // 0.345 * 2^-1/4
    EXPECT_TRUE(out.mnplApplied);
    EXPECT_NEAR(out.mnplAngle, 0.0, kAngleTol);
    EXPECT_NEAR(out.kmax.x, 30.0 * (1.0 - A0), 1e-6);
    EXPECT_NEAR(out.kmin.x, 0.0, 1e-9);
    LoadEventServices::RegisterFracture(nullptr);
}

}  // namespace
