// Cracks grown by the program itself, as a user grows them: `kelvane -b` plays a record that
// opens an uncracked deck, inserts a catalogue crack, solves it on ccx through the ABAQUS
// stand-in and grows it four Paris steps (da/dN = C dK^m at R = 0, C = 1e-12, m = 3, remote
// tension 100 MPa) with the default front fit; the jobs are those of the verification table's
// rows (n) and (o). The truths, each written out in testsupport/fracture/handbook_sif.hpp with
// its source:
//   - the semi-elliptical surface crack a = 2, c = 3 mm in the plate 40 x 10 x 40 mm against
//     the two-point Paris integration with Newman and Raju's K (1981) at the deepest and the
//     surface points: at every step a / c within 3 % and the cycles from the start within 10 %
//     of the integration at the step's measured depth;
//   - the embedded penny a0 = 2 mm at the centre of the 40 mm cube (20 a0 wide): at every step
//     the front round within 1 % and the cycles from the start within 3 % of the closed-form
//     life to the step's measured mean radius.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/standins/standins.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "tools/verify/verification.hpp"

namespace {

using KelVerify::GrownStep;
using KelVerify::GrowthRun;

constexpr double kSigma = 100.0;
constexpr int kSteps = 4;

// The run, or a failure that says why it stopped with the tail of its log.
void ExpectRan(const GrowthRun& run)
{
    ASSERT_EQ(run.error, "") << run.log;
    ASSERT_EQ(run.steps.size(), static_cast<size_t>(kSteps + 1));
    EXPECT_EQ(run.steps[0].cycles, 0.0);
}

TEST(GrownCracks, SurfaceCrackFollowsTheTwoPointParisIntegrationWithNewmanRaju)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const GrowthRun run =
        KelVerify::GrowSurfaceCrack(KEL_KELVANE_EXE, KelTest::StandinPath("abaqus"), KelTest::TempDir("grown_surface"));
    ExpectRan(run);
    if (HasFatalFailure()) return;
    // The inserted crack: depth 2 below the face y = 5, half-length 3 (the table's points sit
    // on the front within the layers' spacing).
    EXPECT_NEAR(KelVerify::FrontDepth(run.steps[0], 5.0), 2.0, 0.01);
    EXPECT_NEAR(KelVerify::FrontHalfLength(run.steps[0]), 3.0, 0.05);
    double lastDepth = 2.0;
    for (int s = 1; s <= kSteps; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        const GrownStep& step = run.steps[static_cast<size_t>(s)];
        const double a = KelVerify::FrontDepth(step, 5.0), c = KelVerify::FrontHalfLength(step);
        EXPECT_GT(a, lastDepth);
        lastDepth = a;
        const KelTest::TwoPointGrowth ref =
            KelTest::NewmanRajuTwoPointParis(kSigma, 2.0, 3.0, a, 10.0, 20.0, KelVerify::kGrowthC, KelVerify::kGrowthM);
        ASSERT_TRUE(ref.c > 0.0) << "depth " << a << " leaves the equation's range";
        EXPECT_NEAR((a / c) / (a / ref.c), 1.0, 0.03) << "a " << a << " c " << c << ", reference c " << ref.c;
        EXPECT_NEAR(step.cycles / ref.cycles, 1.0, 0.10) << "cycles " << step.cycles << ", reference " << ref.cycles;
    }
}

TEST(GrownCracks, EmbeddedPennyStaysRoundAndFollowsTheClosedFormLife)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const GrowthRun run =
        KelVerify::GrowPenny(KEL_KELVANE_EXE, KelTest::StandinPath("abaqus"), KelTest::TempDir("grown_penny"));
    ExpectRan(run);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(KelVerify::FrontMeanRadius(run.steps[0]), 2.0, 0.01);
    double lastRadius = 2.0;
    for (int s = 1; s <= kSteps; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        const GrownStep& step = run.steps[static_cast<size_t>(s)];
        const double a = KelVerify::FrontMeanRadius(step);
        EXPECT_GT(a, lastRadius);
        lastRadius = a;
        EXPECT_LT(KelVerify::FrontRadiusSpread(step), 0.01) << "mean radius " << a;
        const double life = KelTest::PennyParisCycles(kSigma, 2.0, a, KelVerify::kGrowthC, KelVerify::kGrowthM);
        EXPECT_NEAR(step.cycles / life, 1.0, 0.03) << "cycles " << step.cycles << ", closed form " << life
                                                    << " at the mean radius " << a;
    }
}

}  // namespace
