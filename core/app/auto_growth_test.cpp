// The stopping test of automatic growth and the bookkeeping of a manual growth step, on a
// history of straight fronts at one constant range under Paris (da/dN = C dK^m), whose step life
// is the closed form advance / (C dK^m).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/app/kel_core.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "msh3d/base/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"

namespace {

using namespace fatigue_test;
using KCore::KELCore;
using KTools::Vec3D;

constexpr double kC = 1e-9;     // Paris coefficient
constexpr double kM = 3.0;      // Paris exponent
constexpr double kDK = 20.0;    // the same range everywhere, R = 0
constexpr double kStep = 0.01;  // crack advance between the two recorded steps
// Chosen unlike kStep, so a recorded Length of 0.3 can be told from the 0.01 between the fronts.
constexpr double kDist = 0.3;   // the growth variables' distance step

// With kDK = 20 the rate is 1e-9 * 20^3 = 8e-6 per cycle, so an advance of 0.01 takes 1250 cycles.
// The plain division holds because the range does not change along the advance.
double ParisCycles(double advance) { return advance / (kC * std::pow(kDK, kM)); }

// Two crack steps of one straight front, x = 0 and x = kStep; one constant-amplitude event
// repeated `passes` times (-1: without end).
std::unique_ptr<KELCore> TwoStepCore(int passes)
{
    auto core = std::make_unique<KELCore>();
    core->crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& cg = *core->crackGrowth;
    const double a[] = {0.0, kStep};
    for (int s = 0; s < 2; ++s) {
        cg.EnsureFront(s, 0);
        // Three points along the front, at normalized positions 0, 0.5 and 1 and z = 0, 1 and 2,
        // all sharing one x, which keeps the front straight and its advance the same at each
        // point.
        for (int p = 0; p < 3; ++p) {
            FrontPoint fp;
            // The mask tells which fields of the point count as given. The axes are marked too,
            // though they keep their default values here.
            fp.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
            fp.NPos = p / 2.0;
            fp.Coord = Vec3D(a[s], 0.0, p);
            fp.Ks.Append(Vec3D(kDK, 0.0, 0.0));
            cg.steps[s].fronts[0].points.Append(fp);
        }
    }
    // The growth parameters hold just a pointer to the rates, so these must outlive the returned
    // core; hence static. Cores made here share them, and each call puts in a new cycle model with
    // the same constants.
    static CrackGrowthRate rates;
    rates.cycleModel = std::make_unique<PowerLaw>(kC, kM);
    core->growthParams = std::make_unique<GrowthParams>();
    core->growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    core->growthParams->extension_type = GrowthParams::ExtensionType::CYCLES;
    core->growthParams->current_growth_model = &rates;
    core->growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    core->growthParams->load_schedule_data->AddEvent(Cyclic(1, 1));
    core->growthParams->load_schedule_data->SetRepeatCount(passes);
    core->growthVariables = std::make_unique<GrowthVariables>();
    core->growthVariables->dist_step = kDist;
    core->growthPlan = std::make_unique<GrowthPlan>();
    // Both limits start switched off, so a case is bound by no more than the ones its planBits
    // turn on.
    core->growthPlan->checkFlags &= ~(GrowthPlan::kMaxCycles | GrowthPlan::kMaxTime);
    return core;
}

TEST(IntegrateAndCheckStop, TheIntegrationCodeAndThePlansLimitsDecide)
{
    const double life = ParisCycles(kStep);  // 1250 cycles
    struct Case {
        const char* name;
        int growthType;
        int extensionType;
        int passes;
        int planBits;
        double maxCycles, maxTime;
        bool stop;
        // 77 is an arbitrary start value that must survive when growth goes on. On a stop the mask
        // is replaced, not added to: 77 | 128 would give 205, while 128 is expected.
        int mask;        // after the call; it starts at 77
        int stopReason;  // -1: none recorded
        int extType;     // -1: none recorded
        bool length;     // Length recorded (kDist)
    };
    // The limits are set around the life of 1250 cycles: half of it, 625, is exceeded and stops
    // growth, while twice, 2500, is not reached. A maximum time of -1 lies below any elapsed time
    // from zero up, so in that case both limits are exceeded and the time must be the one
    // reported. The last two cases have a cycle limit of -1 switched on as well, and still must
    // not stop, since no cycles are integrated for them.
    const Case cases[] = {
        {"the step grown, no limit", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, -1, 0,
         0.0, 0.0, false, 77, CrackStep::kStopStepLength, CrackStep::kExtCycles, false},
        {"cycles above the maximum", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, -1,
         GrowthPlan::kMaxCycles, 0.5 * life, 0.0, true, 128, CrackStep::kStopMaxCycles, CrackStep::kExtCycles, false},
        {"cycles below the maximum", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, -1,
         GrowthPlan::kMaxCycles, 2.0 * life, 0.0, false, 77, CrackStep::kStopStepLength, CrackStep::kExtCycles, false},
        {"the maximum cycles check off", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES,
         -1, 0, 0.5 * life, 0.0, false, 77, CrackStep::kStopStepLength, CrackStep::kExtCycles, false},
        {"time above its maximum wins over cycles", GrowthParams::GrowthType::SUBCRITICAL,
         GrowthParams::ExtensionType::CYCLES, -1, GrowthPlan::kMaxCycles | GrowthPlan::kMaxTime, 0.5 * life, -1.0,
         true, 256, CrackStep::kStopMaxTime, CrackStep::kExtCycles, false},
        // Two passes of one cycle grow 1.6e-5, far short of the step.
        {"the schedule runs out", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, 2, 0,
         0.0, 0.0, true, 1, CrackStep::kStopFullSched, CrackStep::kExtCycles, false},
        {"a distance step records its length", GrowthParams::GrowthType::SUBCRITICAL,
         GrowthParams::ExtensionType::DIST, -1, 0, 0.0, 0.0, false, 77, CrackStep::kStopStepLength,
         CrackStep::kExtDist, true},
        {"quasi-static growth: distance, no test", GrowthParams::GrowthType::QUASI_STATIC,
         GrowthParams::ExtensionType::CYCLES, -1, GrowthPlan::kMaxCycles, -1.0, 0.0, false, 77, -1,
         CrackStep::kExtDist, true},
        {"user points: nothing", GrowthParams::GrowthType::USER_POINTS, GrowthParams::ExtensionType::CYCLES, -1,
         GrowthPlan::kMaxCycles, -1.0, 0.0, false, 77, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = TwoStepCore(c.passes);
        core->growthParams->growth_type = c.growthType;
        core->growthParams->extension_type = c.extensionType;
        // Added to the flags already there, so the plan's other default checks stay as they were.
        core->growthPlan->checkFlags |= c.planBits;
        core->growthPlan->maximumCycles = c.maxCycles;
        core->growthPlan->maximumTime = c.maxTime;
        int mask = 77;
        EXPECT_EQ(core->IntegrateAndCheckStop(mask), c.stop);
        EXPECT_EQ(mask, c.mask);
        // Index -1 is the last step, the one the outcome is recorded on.
        const CrackStep& last = core->crackGrowth->steps[-1];
        if (c.stopReason < 0) {
            EXPECT_EQ(last.mask & CrackStep::kStopReason, 0);
        } else {
            // ASSERT, because the value means something only when its mask bit is set.
            ASSERT_NE(last.mask & CrackStep::kStopReason, 0);
            EXPECT_EQ(last.StopReason, c.stopReason);
        }
        if (c.extType < 0) {
            EXPECT_EQ(last.mask & CrackStep::kExtType, 0);
        } else {
            ASSERT_NE(last.mask & CrackStep::kExtType, 0);
            EXPECT_EQ(last.ExtType, c.extType);
        }
        EXPECT_EQ((last.mask & CrackStep::kLength) != 0, c.length);
        if (c.length) {
            EXPECT_EQ(last.Length, kDist);
        }
        // The cycles are compared only for the endless schedule; with two passes the schedule ends
        // long before the step is grown. The cases stopped by a limit are included, so the record
        // holds the full 1250 cycles even where the maximum was 625: the limit does not cut the
        // integration short.
        if (c.growthType == GrowthParams::GrowthType::SUBCRITICAL && c.passes < 0) {
            ASSERT_NE(last.mask & CrackStep::kCycles, 0);
            EXPECT_NEAR(static_cast<double>(last.Cycles), life, 1.0);
        } else if (c.growthType != GrowthParams::GrowthType::SUBCRITICAL) {
            EXPECT_EQ(last.mask & CrackStep::kCycles, 0) << "integrated without subcritical growth";
        }
    }
}

TEST(UpdateStepRecord, CutsMultipliersAndRadiiToTheFrontsLeft)
{
    struct Case {
        const char* name;
        int fronts;                  // of the last crack step
        std::vector<double> mult;    // front multipliers before
        std::vector<double> radii;   // template radii before
        std::vector<double> multAfter;
        std::vector<double> radiiAfter;
    };
    // With fewer fronts than multipliers, the list is rebuilt from the fronts' own ExtMult, here
    // 1.25 for the single front, and the radii are cut to the first one. With equal counts the old
    // values stay, although the fronts carry 1.25 and 2.5. With more fronts than multipliers
    // neither list is lengthened.
    const Case cases[] = {
        {"one front of three left", 1, {0.5, 0.7, 0.9}, {1.0, 2.0, 3.0}, {1.25}, {1.0}},
        {"as many fronts as multipliers", 2, {0.5, 0.7}, {1.0, 2.0}, {0.5, 0.7}, {1.0, 2.0}},
        {"more fronts than multipliers", 3, {0.5}, {1.0}, {0.5}, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = TwoStepCore(-1);
        // A distance step, so the extension type and the length kDist are expected on the record.
        core->growthParams->extension_type = GrowthParams::ExtensionType::DIST;
        CrackStep& last = core->crackGrowth->steps[-1];
        // Drops the front made by TwoStepCore, so the number of fronts is exactly the case's.
        last.fronts.Clear();
        for (int f = 0; f < c.fronts; ++f) {
            CrackFront front;
            // Gives 1.25, 2.5 and 3.75, none of which occurs among the multipliers before, so a
            // value taken from a front can be recognized.
            front.ExtMult = 1.25 * (f + 1);
            front.mask |= CrackFront::kExtMult;
            last.fronts.Append(front);
        }
        // Emptied first, so that the list holds the case's values alone whatever the default
        // contents are.
        core->growthVariables->front_mult.Clear();
        for (double v : c.mult) core->growthVariables->front_mult.Append(v);
        core->templateParams = std::make_unique<TemplateParams>();
        core->templateParams->radii.Clear();
        for (double v : c.radii) core->templateParams->radii.Append(v);
        core->UpdateStepRecord();
        const CrackStep& after = core->crackGrowth->steps[-1];
        EXPECT_EQ(after.ExtType, CrackStep::kExtDist);
        EXPECT_EQ(after.Length, kDist);
        EXPECT_EQ(after.mask & CrackStep::kStopReason, 0) << "no test is made";
        EXPECT_EQ(after.mask & CrackStep::kCycles, 0) << "nothing integrated";
        const KTools::List<double>& m = core->growthVariables->front_mult;
        EXPECT_EQ(std::vector<double>(m.begin(), m.end()), c.multAfter);
        const KTools::List<double>& r = core->templateParams->radii;
        EXPECT_EQ(std::vector<double>(r.begin(), r.end()), c.radiiAfter);
    }
}

TEST(UpdateStepRecord, WithoutGrowthParametersNothingChanges)
{
    auto core = TwoStepCore(-1);
    core->growthParams.reset();
    // Comparing the whole mask covers the extension type, length, stop reason and cycles at once,
    // since each has its bit there.
    const int mask = core->crackGrowth->steps[-1].mask;
    core->UpdateStepRecord();
    EXPECT_EQ(core->crackGrowth->steps[-1].mask, mask);
}

}  // namespace
