// The fracture computation commands as the GUI runs them on a solved model: the demo block
// (20 mm cube, E = 210000 MPa, nu = 0.3, sigma = 100 MPa on its top face) opened, a centred
// penny crack of radius a = 2 mm with templates of radius a/4 inserted, the cracked block solved
// by ccx behind the ABAQUS stand-in, then ComputeSif. Against the embedded penny in an infinite
// body under remote tension: KI = 2 sigma sqrt(a / pi) = 159.58 MPa sqrt(mm) all along the front,
// KII = KIII = 0, T = -(1 + 2 nu) sigma / 2 and, in plane strain at the front,
// J = KI^2 (1 - nu^2) / E. The block is ten radii across: its finite size raises KI by well under
// one per cent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KCore::KELCore;
using KTools::String;

constexpr double kPi = std::numbers::pi;
constexpr double kSigma = 100.0;  // MPa
constexpr double kA = 2.0;        // mm
constexpr double kE = 210000.0;   // MPa
constexpr double kNu = 0.3;
const double kKI = 2.0 * kSigma * std::sqrt(kA / kPi);
constexpr double kT = -(1.0 + 2.0 * kNu) * kSigma / 2.0;

int CodeOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const KCore::ExceptionBase& e) {
        return e.code;
    }
    return 0;
}

// The demo block opened and cracked by the penny as the GUI does it; the analysis options of
// the ABAQUS stand-in on ccx.
struct PennyRun {
    AbaqusOutOptions options;
    KELCore core;

    PennyRun()
    {
        KCore::InstallCodeWrappers();
        options = KelTest::AbaqusStandinOptions();
        core.OpenMeshModel(KCore::kModelAbaqus, KelTest::TestData("demo/block_hex20.inp").c_str(), "", {}, {}, "",
                           false, nullptr, nullptr, true, true, false);
        TemplateParams params;
        params.radii = {kA / 4.0};
        std::unique_ptr<ParametricFlaw> penny = ParametricFlaw::CreateCrack(3, {kA, kA}, params);
        EXPECT_TRUE(penny);
        penny->template_params.radii = params.radii;
        core.InsertParamFlaw(*penny, FlawOrient(), 1, nullptr);
    }
};

TEST(FractureCommandsCcx, ThePennyGivesItsClosedFormByEachMethod)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    KelTest::InTempDir here("kel_sif_ccx");
    PennyRun run;
    KELCore& core = run.core;
    ASSERT_NE(core.ModelState() & KELCore::kStateFlawPatches, 0);

    // Before the analysis there is nothing to compute from: the GUI's call raises 152, a
    // script's logs the refusal at ERROR and the run ends in ERROR_STATUS.
    EXPECT_EQ(CodeOf([&] { core.ComputeSif(SifCompParams(), true); }), 152);
    EXPECT_EQ(core.FailedComputations().Count(), 0);
    {
        KelTest::LogCapture log;
        EXPECT_EQ(CodeOf([&] { core.ComputeSif(SifCompParams(), false); }), 152);
        EXPECT_NE(log.Text().find("ERROR"), std::string::npos);
    }
    EXPECT_EQ(core.FailedComputations().Count(), 1);

    try {
        core.RunAnalysis(KCore::kModelAbaqus, "penny.inp", &run.options);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "error " << e.code << ": " << e.message.CStr();
    }
    ASSERT_TRUE(core.CurrentResults());

    SifCompParams m;
    m.sif_method = SifCompParams::M_INTEGRAL;
    core.ComputeSif(m, true);
    ASSERT_TRUE(core.CrackHistory());
    const CrackFront& front = core.CrackHistory()->steps[-1].fronts[0];
    ASSERT_GT(front.points.Count(), 8);
    const double J = kKI * kKI * (1.0 - kNu * kNu) / kE;
    double worstKI = 0.0, worstT = 0.0, worstDC = 0.0;
    for (const FrontPoint& p : front.points) {
        SCOPED_TRACE(p.NPos);
        ASSERT_GT(p.Ks.Count(), 0);
        EXPECT_NEAR(p.Ks[0].x, kKI, 0.03 * kKI);
        worstKI = std::max(worstKI, std::fabs(p.Ks[0].x / kKI - 1.0));
        EXPECT_LT(std::fabs(p.Ks[0].y), 0.02 * kKI);
        EXPECT_LT(std::fabs(p.Ks[0].z), 0.02 * kKI);
        ASSERT_GT(p.Ts.Count(), 0);
        EXPECT_NEAR(p.Ts[0], kT, 0.10 * std::fabs(kT));
        worstT = std::max(worstT, std::fabs(p.Ts[0] / kT - 1.0));
        ASSERT_GT(p.Js.Count(), 0);
        EXPECT_NEAR(p.Js[0], J, 0.06 * J);
    }
    EXPECT_EQ(core.CrackHistory()->steps[-1].SifCompFlags, CrackStep::kSifMIntegral);

    SifCompParams dc;
    dc.sif_method = SifCompParams::DISP_CORR;
    core.ComputeSif(dc, true);
    for (const FrontPoint& p : core.CrackHistory()->steps[-1].fronts[0].points) {
        SCOPED_TRACE(p.NPos);
        ASSERT_GT(p.Ks.Count(), 0);
        EXPECT_NEAR(p.Ks[0].x, kKI, 0.05 * kKI);
        worstDC = std::max(worstDC, std::fabs(p.Ks[0].x / kKI - 1.0));
    }
    // The worst departures, in per cent, for the test report.
    RecordProperty("worst_KI_m_integral_pct", std::to_string(100.0 * worstKI));
    RecordProperty("worst_T_pct", std::to_string(100.0 * worstT));
    RecordProperty("worst_KI_disp_corr_pct", std::to_string(100.0 * worstDC));

    // J by element rings: every ring's J is the front's.
    core.ComputeJRings(SifCompParams(), true);
    int rings = 0;
    for (const FrontPoint& p : core.CrackHistory()->steps[-1].fronts[0].points) {
        ASSERT_GT(p.EPJs.Count(), 0);
        for (const auto& byStep : p.EPJs)
            for (const double j : byStep) {
                EXPECT_NEAR(j, J, 0.06 * J);
                ++rings;
            }
    }
    EXPECT_GT(rings, 0);

    // The script's refusal before the analysis still fails the run.
    KelTest::SettingsOf(core).statusFileName = "run.status";
    core.Exit();
    EXPECT_EQ(KelTest::ReadFile("run.status").rfind("ERROR_STATUS\n", 0), 0u);
}

}  // namespace
