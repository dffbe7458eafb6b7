#include "gui/growth_plan/models/new_front_fit.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fracture/growth_fit_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FrontFitTesting;
using namespace GrowthFitTesting;
using FitData = FitFrontParams::FitData;

TEST(FitNewFronts, MovingPolyFrontLiesOnTheGrownCircle)
{
    CircleStep s;
    KelTest::LogCapture log;
    const NewFrontFitOutcome out = FitNewFrontsCore(s.in, s.options, s.scaleNode, s.state, &s.guard);
    ASSERT_TRUE(out.ran);
    ASSERT_TRUE(out.stored) << log.Text();
    EXPECT_FALSE(out.invalidFit);
    EXPECT_FALSE(s.state.fitFailed) << log.Text();
    const CrackFront& front = s.history.steps[0].fronts[0];
    ASSERT_TRUE(front.mask & CrackFront::kFitFrt);
    ASSERT_TRUE(front.mask & CrackFront::kFitParams);
    ASSERT_GT(front.FitFrt.Count(), 40);
    int inside = 0;
    const double step = std::numbers::pi / 2.0 / 59.0;  // between growth points
    for (const Vec3D& p : front.FitFrt) {
        // The ends are carried past the faces x = 0 and y = 0; inside the model the front is
        // the circle R + Δa. The fitter evens the spacing of the five end points of each end
        // along a spline, which may leave them off the circle by a few 1e-3 Δa.
        if (p.x < 0.0 || p.y < 0.0) continue;
        const double angle = std::atan2(p.y, p.x);
        const bool endRun = angle < 5.5 * step || angle > std::numbers::pi / 2.0 - 5.5 * step;
        if (!endRun) ++inside;
        EXPECT_NEAR(std::hypot(p.x, p.y), kR + kDa, (endRun ? 2e-2 : 1e-3) * kDa) << p.x << " " << p.y;
        EXPECT_NEAR(p.z, 0.0, 1e-3 * kDa);
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(front.FitParams.fitType, FitFrontParams::MOVING_POLY);
    EXPECT_FALSE(s.guard);
    EXPECT_EQ(s.scaleNode, 1.0);  // no split fronts, no extreme extension
}

TEST(FitNewFronts, NaNGrowthPointIsInvalidAndLeavesTheHistory)
{
    CircleStep s(25);
    const CrackFront before = s.history.steps[0].fronts[0];
    const NewFrontFitOutcome out = FitNewFrontsCore(s.in, s.options, s.scaleNode, s.state, &s.guard);
    EXPECT_TRUE(out.ran);
    EXPECT_TRUE(out.invalidFit);
    EXPECT_FALSE(out.stored);
    EXPECT_FALSE(s.state.warningsArmed);
    const CrackFront& after = s.history.steps[0].fronts[0];
    EXPECT_EQ(after.mask, before.mask);
    ASSERT_EQ(after.FitFrt.Count(), before.FitFrt.Count());
    for (int i = 0; i < before.FitFrt.Count(); ++i)
        EXPECT_EQ(std::memcmp(&after.FitFrt[i], &before.FitFrt[i], sizeof(Vec3D)), 0);
    ASSERT_EQ(after.FitOld.Count(), 1);
    EXPECT_EQ(std::memcmp(&after.FitOld[0], &before.FitOld[0], sizeof(Vec3D)), 0);
    ASSERT_EQ(after.FitExt.Count(), 2);
    EXPECT_EQ(after.FitExt[0], 0.125);
    EXPECT_EQ(after.FitExt[1], 0.25);
    EXPECT_TRUE(after.FitParams == before.FitParams);
}

TEST(FitNewFronts, NothingWithoutValidExtensions)
{
    CircleStep s;
    s.in.extensionsValid = false;
    const CrackFront before = s.history.steps[0].fronts[0];
    const NewFrontFitOutcome out = FitNewFrontsCore(s.in, s.options, s.scaleNode, s.state, &s.guard);
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(s.history.steps[0].fronts[0].FitFrt.Count(), before.FitFrt.Count());
}

TEST(FitNewFronts, RepairsAndExtremeExtensionRule)
{
    struct Case {
        double requested;   // the distance asked for
        double scaleIn;
        double scaleOut;
        bool warned;
    };
    // The largest extension is Δa (1 + 1e-4) at most: 1000 times a request of Δa / 2000 is
    // Δa / 2, exceeded; a request of Δa is not.
    const Case cases[] = {
        {kDa / 2000.0, 0.7, 0.999, true},
        {kDa / 2000.0, 0.4, 0.4, true},
        {kDa / 2000.0, 1.0, 1.0, true},
        {kDa, 0.7, 0.7, false},
    };
    for (const Case& c : cases) {
        CircleStep s;
        s.in.requestedExtension = c.requested;
        s.scaleNode = c.scaleIn;
        s.options.frontIgnoreStart[0] = -3;
        s.options.frontExtrapEnd[0] = -2.0;
        KelTest::LogCapture log;
        FitNewFrontsCore(s.in, s.options, s.scaleNode, s.state, &s.guard);
        EXPECT_EQ(s.scaleNode, c.scaleOut) << c.scaleIn;
        EXPECT_EQ(log.Text().find("Maximum extension >> StepSize") != std::string::npos, c.warned) << log.Text();
        const FitData used = s.history.steps[0].fronts[0].FitParams;
        EXPECT_GE(used.discardStart, 0);
        EXPECT_GE(used.extrapolateEnd, 0.0);
    }
}

TEST(FitNewFronts, ResetsRatioAndRangeOfOtherFitTypes)
{
    CircleStep s;
    s.options.frontMultPolyRatio[0] = 9;
    s.options.frontMovingPolyRange[0] = 11;
    FitNewFrontsCore(s.in, s.options, s.scaleNode, s.state, &s.guard);
    // Moving polynomial keeps its range, the multiple-poly ratio goes back to 5.
    EXPECT_EQ(s.options.frontMultPolyRatio[0], 5);
    EXPECT_EQ(s.options.multPolyRatio.Get(), 5);
    if (s.options.frontFitType[0] == FitFrontParams::MOVING_POLY) {
        EXPECT_EQ(s.options.frontMovingPolyRange[0], 11);
        EXPECT_EQ(s.options.movingPolyRange.Get(), 11);
    }
}

TEST(FitNewFronts, SplitFrontAdjustmentRunsOncePerPage)
{
    struct Case {
        bool adjustFlag;
        bool flawKnown;
        bool runs;
    };
    // The flaw has no fronts of its own, fewer than the step's one: the fronts split.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        CircleStep s;
        FlawGeometry flaw;
        s.in.flaw = c.flawKnown ? &flaw : nullptr;
        s.options.autoAdjust.Set(c.adjustFlag);
        s.scaleNode = 1.2;
        NewFrontFitOutcome out = FitNewFrontsCore(s.in, s.options, s.scaleNode, s.state, &s.guard);
        EXPECT_EQ(out.adjusted, c.runs);
        EXPECT_EQ(s.state.adjustmentDone, c.runs);
        EXPECT_EQ(s.scaleNode, c.runs ? 0.95 : 1.2);
        // Every growth point lies inside the box or on its faces: nothing to leave out.
        if (c.runs) {
            EXPECT_EQ(s.history.steps[0].fronts[0].FitParams.discardStart, 0);
            EXPECT_EQ(s.history.steps[0].fronts[0].FitParams.discardEnd, 0);
        }
        s.scaleNode = 1.2;
        out = FitNewFrontsCore(s.in, s.options, s.scaleNode, s.state, &s.guard);
        EXPECT_FALSE(out.adjusted);
        EXPECT_EQ(s.scaleNode, 1.2);
    }
}

TEST(FrontGrows, FlagOrShortList)
{
    EXPECT_TRUE(FrontGrows({}, 0));
    EXPECT_TRUE(FrontGrows({true, false}, 0));
    EXPECT_FALSE(FrontGrows({true, false}, 1));
    EXPECT_TRUE(FrontGrows({true, false}, 2));
}

}  // namespace
