// The fit check of a growth step on a penny of radius a in the demo block: quasi-static growth
// at one K all round moves every point by the distance step da, and the fitted new front lies
// follows the circle a + da.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/app/kel_core.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/load_step_list.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KCore::KELCore;
using KTools::Vec3D;

constexpr double kA = 2.0;
constexpr double kDa = 0.2;

TEST(CheckFit, QuasiStaticGrowthAtOneKFitsTheGrownCircle)
{
    KelTest::InTempDir here("kel_growth");
    auto core = KelTest::DemoBlockCore();
    ASSERT_TRUE(core->InsertAndMeshFlaw(*KelTest::CentredPenny(kA), nullptr));
    ASSERT_TRUE(core->CrackHistory());
    CrackStep& last = KelTest::GrowthOf(*core).crackGrowth->steps[-1];
    ASSERT_EQ(last.fronts.Count(), 1);
    for (FrontPoint& p : last.fronts[0].points) {
        p.Ks.Clear();
        p.Ks.Append(Vec3D(100.0, 0.0, 0.0));
        p.mask |= FrontPoint::kKs;
    }
    GrowthParams params;
    KelTest::SetQuasiStaticMtsGrowth(params);
    GrowthVariables variables;
    variables.dist_step = kDa;
    KTools::FemResults results;
    SifCompParams sif;
    KelTest::LogCapture log;
    KTools::List<FitFrontParams::FitData> fits;
    ASSERT_TRUE(core->CheckFit(*KelTest::ModelsOf(*core).model, results, sif, params, variables, fits, 1, true)) << log.Text();
    const CrackFront& front = core->CrackHistory()->steps[-1].fronts[0];
    ASSERT_NE(front.mask & CrackFront::kFitFrt, 0);
    ASSERT_NE(front.mask & CrackFront::kFitExt, 0);
    ASSERT_GE(front.FitFrt.Count(), 8);
    // The points sit at the template layers' mid-section front nodes, on chords inside the
    // circle; the step grows from the flaw's front curve, the circle a, by da. The fit follows
    // a + da within 15 % of the step point by point, its mean within 2 % of it, and closes on its
    // first point.
    double sum = 0.0;
    for (const Vec3D& p : front.FitFrt) {
        EXPECT_NEAR(std::hypot(p.x, p.y), kA + kDa, 0.15 * kDa);
        EXPECT_NEAR(p.z, 0.0, 1e-6 * kA);
        sum += std::hypot(p.x, p.y);
    }
    EXPECT_NEAR(sum / front.FitFrt.Count(), kA + kDa, 0.02 * kDa);
    EXPECT_EQ((front.FitFrt[0] - front.FitFrt[-1]).Length(), 0.0);
    for (const double e : front.FitExt) EXPECT_NEAR(e, kDa, 0.1 * kDa);
}

TEST(CheckFit, WithoutAFlawRaises144)
{
    auto core = std::make_unique<KELCore>();
    KTools::FemModel model;
    KTools::FemResults results;
    SifCompParams sif;
    GrowthParams params;
    GrowthVariables variables;
    KTools::List<FitFrontParams::FitData> fits;
    try {
        core->CheckFit(model, results, sif, params, variables, fits, 1, true);
        ADD_FAILURE() << "fitted";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 144);
    }
}

}  // namespace

namespace {

// The SIF computation refuses what it cannot compute, with the core error that says why; a model
// without template fronts is only warned about, and missing template parameters are the defaults.
TEST(RunSifComputation, MissingDataRaisesItsCode)
{
    KelTest::InTempDir here("kel_growth");
    auto cracked = KelTest::DemoBlockCore();
    ASSERT_TRUE(cracked->InsertAndMeshFlaw(*KelTest::CentredPenny(kA), nullptr));
    struct Case {
        const char* name;
        bool crackedModel;
        bool templates;
        bool materials;
        int code;  // 0: returns normally
    };
    const Case cases[] = {
        {"a model without template fronts", false, true, true, 0},
        {"no template parameters", true, false, true, 152},
        {"results without displacements", true, true, true, 152},
        {"a model without materials", true, true, false, 156},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTools::FemModel plain;
        KTools::FemModel stripped;
        if (!c.materials) {
            stripped = *cracked->CurrentModel();
            stripped.materials.Clear();
        }
        KTools::FemModel& model = !c.crackedModel ? plain : c.materials ? *KelTest::ModelsOf(*cracked).model : stripped;
        std::unique_ptr<TemplateParams> kept;
        if (!c.templates) kept = std::move(KelTest::FlawsOf(*cracked).templateParams);
        KTools::FemResults results;
        SifCompParams sif;
        int code = 0;
        try {
            cracked->RunSifComputation(model, results, sif, false);
        } catch (const KCore::ExceptionBase& e) {
            code = e.code;
        }
        EXPECT_EQ(code, c.code);
        if (kept) KelTest::FlawsOf(*cracked).templateParams = std::move(kept);
    }
}

}  // namespace
