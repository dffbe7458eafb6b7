// The template shape a user leaves as it is (three rings of eight sectors, element aspect 2,
// quarter points), radius a tenth of the crack's, through the whole job on two cracks with
// exact solutions: the penny a = 1 at the centre of the 20 mm cube (20 a wide: the infinite
// body's 2 sigma sqrt(a / pi) holds within 0.1 %) and the through centre crack 2a = 6 in the
// plate 60 x 3 x 180 held at u_y = 0 on both faces (plane strain across its thickness) against
// Tada's finite-width plane solution. K_I by the M-integral within 0.5 % at every front point; by
// displacement correlation, which reads the opening a third of the radius from the front, within
// 1.9 % and never above the exact value (the opening's own second term puts it r / (4 a) low
// there, 0.8 %; the rest is the remesh's). The jobs are those of the verification table's row (p).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "core/app/kel_core.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"

namespace {

struct Case {
    const char* name;
    std::function<KelVerify::JobCase(const std::string&)> job;
    // Whether a front point lies on the crack's front: on the penny's circle, on the through
    // crack's tip lines x = +-3 across the thickness.
    std::function<bool(const KTools::Vec3D&)> onFront;
};

const Case kCases[] = {
    {"Penny", KelVerify::DefaultShapePennyJob,
     [](const KTools::Vec3D& p) { return std::fabs(std::hypot(p.x, p.y) - 1.0) < 1e-3 && std::fabs(p.z) < 1e-9; }},
    {"PlaneStrainThroughCrack", KelVerify::PlaneStrainThroughCrackJob,
     [](const KTools::Vec3D& p) {
         return std::fabs(std::fabs(p.x) - 3.0) < 1e-9 && std::fabs(p.y) <= 1.5 + 1e-9 && std::fabs(p.z) < 1e-9;
     }},
};

class DefaultTemplateShape : public ::testing::TestWithParam<Case> {};

TEST_P(DefaultTemplateShape, KIAtEveryFrontPointAgainstTheExactSolution)
{
    KelTest::UseAbaqusStandin();
    const Case& c = GetParam();
    KelVerify::ProgramRun run;
    run.job = c.job(KelTest::TempDir(std::string("default_template_") + c.name));
    run.job.processors = 2;
    KelVerify::RunOnProgram(run);
    // The shape the program built the templates with is the default one.
    const TemplateParams shape;
    const TemplateParams& used = run.core->GetTemplateParams();
    EXPECT_EQ(used.num_rings, shape.num_rings);
    EXPECT_EQ(used.num_circ, shape.num_circ);
    EXPECT_EQ(used.max_aspect, shape.max_aspect);
    EXPECT_TRUE(used.use_qrtr_points);
    ASSERT_GT(run.front.size(), 20u);
    double worstM = 0.0, worstDc = 0.0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        SCOPED_TRACE(::testing::Message() << "at " << f.position.x << ", " << f.position.y << ", " << f.position.z);
        EXPECT_TRUE(c.onFront(f.position));
        const double exact = KelVerify::ReferenceKI(run.job, f.position);
        const double m = f.kiM / exact - 1.0, dc = f.kiDc / exact - 1.0;
        EXPECT_LT(std::fabs(m), 0.005);
        EXPECT_LT(dc, 0.0);
        EXPECT_GT(dc, -0.019);
        if (std::fabs(m) > std::fabs(worstM)) worstM = m;
        if (std::fabs(dc) > std::fabs(worstDc)) worstDc = dc;
    }
    std::printf("%s: %zu front points, K_I worst %+.2f %% (M-integral), %+.2f %% (displacement correlation)\n", c.name,
                run.front.size(), 100.0 * worstM, 100.0 * worstDc);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultTemplateShape, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
