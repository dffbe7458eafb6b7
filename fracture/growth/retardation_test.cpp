/*
 * Checks the load-interaction models of fatigue growth. A crack grown by the integrator after an
 * overload is compared with a plain loop that applies the same formulas cycle by cycle.
 * WillenborgRig supplies rates, schedule and yield table and counts the cycles to a given length
 * with or without a model, while ReferenceLife gives the independent count. The last two tests
 * call the modified model's Adjust and the averaging of carried states directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "fracture/growth/load_sequence.hpp"

namespace {

using namespace fatigue_test;

constexpr double kC = 1e-9, kM = 3.0, kGamma = 0.5, kYield = 50.0, kK = 20.0, kR = 0.1;

// Growth of one cycle, with the range scaled by 1 / sqrt(1 - R). For 2 and 20 it is 1e-9 * (18 /
// sqrt(0.9))^3, about 6.8e-6. A negative kmin stays in the range and makes 1 - R larger than 1.
double Walker(double kmin, double kmax)
{
    const double R = kmin / kmax;
    return kC * std::pow((kmax - kmin) / std::sqrt(1.0 - R), kM);
}

// The generalized Willenborg model written out cycle by cycle: cycles to grow L after an
// optional overload of twice the constant amplitude.
std::int64_t ReferenceLife(bool overload, double shutOff, double L)
{
    double a = 0.0, kol = 0.0, zone = 0.0, remaining = 0.0, last = 0.0;
    bool active = false;
    std::int64_t n = 0;
    auto cycle = [&](double kmax) {
        const double kmin = kR * kmax;
        double kr = 0.0;
        bool start = true;
        if (active) {
            remaining -= a - last;
            last = a;
            if (zone > 0.0 && remaining > 0.0) {
                // Just after an overload of 40, a peak of 20 with shut-off 3 gives about (40 - 20)
                // / 2 = 10. The reduction reaches 0 when a quarter of the zone remains, since 40 *
                // sqrt(1/4) = 20; the next cycle then starts a zone of its own.
                kr = (kol * std::sqrt(remaining / zone) - kmax) / (shutOff - 1.0);
                start = kr < 0.0;
            }
        }
        if (start) {
            kr = 0.0;
            kol = kmax;
            zone = 0.392699081699 * std::pow(kmax / (2.55 * kYield), 2);
            remaining = zone;
            last = a;
            active = true;
        }
        a += Walker(kmin - kr, kmax - kr);
        ++n;
    };
    if (overload) cycle(2.0 * kK);
    while (a < L) cycle(kK);
    return n;
}

struct WillenborgRig : PointRig {
    explicit WillenborgRig(bool overload)
    {
        Paris(kC, kM).gamma = kGamma;
        SetK(1, kK, kK);
        if (overload) schedule.AddEvent(Cyclic(1, 1, kR, 2.0));
        schedule.AddEvent(Cyclic(1, -1, kR));
        gp.accelerate = false;
        // The yield stress is the same at both ends of the table, so temperature cannot change the
        // zone size.
        KTools::List<double> xs{0.0, 1000.0}, ys{kYield, kYield};
        gp.ys_vs_temp = std::make_unique<KTools::InterpFunc>(xs, ys, KTools::InterpFunc::kClampMode);
    }
    std::int64_t Life(double shutOff, bool withModel, double L)
    {
        // Model and growth data are new in each call, so one life cannot inherit an overload from
        // another.
        GenWillenborg model(&rates, 0, shutOff, *gp.ys_vs_temp);
        GrowthData g;
        EXPECT_EQ(Run(L, g, {}, kNoCycleLimit, withModel ? &model : nullptr), StopCode::STEP_LENGTH);
        return g.cycles;
    }
};

TEST(Retardation, WillenborgOverloadDelayMatchesTheCycleByCycleFormulas)
{
    const double L = 0.06;  // beyond the overload zone (about 0.039)
    WillenborgRig rig(true);
    const std::int64_t base = rig.Life(3.0, false, L);
    const std::int64_t retarded = rig.Life(3.0, true, L);
    // With a shut-off of 1e300 the reduction vanishes against the applied K, so the same loop
    // gives the life without retardation.
    const std::int64_t refBase = ReferenceLife(true, 1e300, L);
    const std::int64_t refRetarded = ReferenceLife(true, 3.0, L);
    EXPECT_EQ(base, refBase);
    const double delay = static_cast<double>(retarded - base), refDelay = static_cast<double>(refRetarded - refBase);
    ASSERT_GT(refDelay, 1000.0);
    EXPECT_NEAR(delay, refDelay, 0.01 * refDelay);
}

TEST(Retardation, NoOverloadOrHugeShutOffGivesTheBaseLife)
{
    const double L = 0.06;
    WillenborgRig plain(false);
    EXPECT_EQ(plain.Life(3.0, true, L), plain.Life(3.0, false, L));
    WillenborgRig rig(true);
    EXPECT_EQ(rig.Life(1e12, true, L), rig.Life(1e12, false, L));
}

TEST(Retardation, ModifiedModelUnderloadRatioAndSigns)
{
    KTools::List<double> xs{0.0}, ys{kYield};
    const KTools::InterpFunc table(xs, ys, KTools::InterpFunc::kClampMode);
    ModGenWillenborg model(1.0, table);
    PointIntegrationState st;
    // The first cycle starts an overload and is not reduced.
    KTools::UPair<double> k = model.Adjust(4.0, 40.0, 0.0, 0.0, st);
    EXPECT_EQ(k.first, 4.0);
    EXPECT_EQ(k.second, 40.0);
    EXPECT_TRUE(st.active);
    // Underload ratio 0.1 (< 0.25): phi = 2.523 / (1 + 3.5 * 0.15^0.6).
    k = model.Adjust(2.0, 20.0, 0.0, 0.0, st);
    // The ratio used is 2 / 40 = 0.05, this cycle's minimum over the overload peak. Phi is then
    // about 1.08 and K_R about 21.6, so the expected maximum is negative, near -1.6: the cut at 0
    // applies to the minimum alone.
    const double phi = 2.523 / (1.0 + 3.5 * std::pow(0.25 - 0.05, 0.6));
    const double kr = phi * (40.0 - 20.0);
    EXPECT_NEAR(k.second, 20.0 - kr, 1e-12);
    EXPECT_EQ(k.first, 0.0);  // Kmin - K_R < 0 is cut at 0
    // A negative Kmin is never raised.
    k = model.Adjust(-3.0, 20.0, 0.0, 0.0, st);
    EXPECT_EQ(k.first, -3.0);
}

TEST(Retardation, StatesCarriedToTheNextFront)
{
    PointIntegrationState s;
    s.active = true;
    s.overloadK = 40.0;
    s.underloadK = 4.0;
    s.zoneSize = kZoneFactor * std::pow(40.0 / (2.55 * kYield), 2);
    s.remainingZone = 0.5 * s.zoneSize;
    PointIntegrationMap map;
    map.Add(s, 0.25);
    map.Add(s, 0.75);
    map.Add(PointIntegrationState(), 1.0);  // inactive: ignored
    // Two equal states weighted 0.25 and 0.75 must come back unchanged. The inactive one has as
    // much weight as both together, so counting it would show at once.
    const PointIntegrationState a = map.Average();
    EXPECT_TRUE(a.active);
    EXPECT_NEAR(a.overloadK, 40.0, 1e-12);
    EXPECT_NEAR(a.zoneSize, s.zoneSize, 1e-12);
    EXPECT_NEAR(a.remainingZone, s.remainingZone, 1e-12);
    EXPECT_FALSE(PointIntegrationMap().Average().active);
}

}  // namespace
