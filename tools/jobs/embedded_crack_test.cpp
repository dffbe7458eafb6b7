// The embedded elliptical crack through the whole job: a = 1.5, c = 3 at the centre of the 30 mm
// cube of twenty-node bricks under remote tension 100 MPa (E = 210000 MPa, nu = 0.3), inserted
// with front templates of radius a/10 and a/20, solved in ccx; K_I at every front point against
// Irwin's solution for the infinite body (testsupport/fracture/handbook_sif.hpp). The cube's
// finite size raises K_I by about 0.3 % (Newman and Raju's finite-width and thickness terms for
// the embedded crack), well inside the band. The jobs are those of the verification table's row (l).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kA = 1.5, kC = 3.0, kSigma = 100.0;

// The front against Irwin at every point; the points on the ellipse (the reference is read at
// each point's own parametric angle) and all round it.
void CheckFront(const std::vector<KelVerify::ProgramFrontValue>& front, double templateRadius)
{
    ASSERT_GT(front.size(), 40u);
    int quadrant[4] = {};
    double worst = 0.0, worstPhi = 0.0;
    for (const KelVerify::ProgramFrontValue& f : front) {
        const double phi = std::atan2(f.position.y / kA, f.position.x / kC);
        const double reference = KelTest::IrwinEmbeddedEllipseKI(kSigma, kA, kC, phi);
        if (std::fabs(f.kiM / reference - 1.0) > std::fabs(worst)) worst = f.kiM / reference - 1.0, worstPhi = phi;
        SCOPED_TRACE(::testing::Message() << "phi = " << phi * 180.0 / kPi << " deg at " << f.position.x << ", "
                                          << f.position.y << ", " << f.position.z);
        // A front point is a template's mid-section front node: on the ellipse, in the plane.
        const double r = std::hypot(f.position.x / kC, f.position.y / kA);
        EXPECT_NEAR(r, 1.0, 0.01 * templateRadius);
        EXPECT_NEAR(f.position.z, 0.0, 1e-9);
        EXPECT_NEAR(f.kiM, reference, 0.03 * reference);
        ++quadrant[(phi < 0.0 ? 2 : 0) + (std::fabs(phi) > kPi / 2 ? 1 : 0)];
    }
    for (const int n : quadrant) EXPECT_GT(n, 5);
    std::printf("template radius %g: %zu front points, K_I worst %+.2f %% of Irwin's at phi = %.1f deg\n",
                templateRadius, front.size(), 100.0 * worst, worstPhi * 180.0 / kPi);
}

class EmbeddedEllipse : public ::testing::TestWithParam<int> {};

TEST_P(EmbeddedEllipse, KIAtEveryFrontPointAgainstIrwin)
{
    KelTest::UseAbaqusStandin();
    const int fraction = GetParam();
    const std::string dir = KelTest::TempDir("embedded_ellipse_a_over_" + std::to_string(fraction));
    KelVerify::ProgramRun run;
    run.job = KelVerify::EmbeddedEllipseJob(dir, kA / fraction);
    // One thread: ccx's equation solver on more holds about twice the memory (10 GB at a/20 on
    // two), and the test suite runs solves side by side.
    run.job.processors = 1;
    KelVerify::RunOnProgram(run);
    CheckFront(run.front, kA / fraction);
    // The reference the job reports is Irwin's at the point.
    for (const KelVerify::ProgramFrontValue& f : run.front)
        EXPECT_DOUBLE_EQ(KelVerify::ReferenceKI(run.job, f.position),
                         KelTest::IrwinEmbeddedEllipseKI(kSigma, kA, kC, std::atan2(f.position.y / kA, f.position.x / kC)));
}

// Templates of a/20 make a model of 1.5 10^5 nodes whose solve takes minutes and some GB in ccx:
// that radius runs in the verification table (make verify), a/10 here.
INSTANTIATE_TEST_SUITE_P(TemplateRadius, EmbeddedEllipse, ::testing::Values(10),
                         [](const ::testing::TestParamInfo<int>& info) { return "AOver" + std::to_string(info.param); });

}  // namespace
