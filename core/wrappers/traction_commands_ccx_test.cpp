// A constant crack-face pressure through the solver: the demo block with a centred penny crack
// of radius a = 2 mm (templates a / 4), the pressure p put on the crack faces by CrackTractConst
// in a load step of its own, which carries no remote load. Superposition: a pressure p on the
// faces of a penny in an infinite body opens it as a remote tension p does, so along the front
// KI = 2 p sqrt(a / pi) (the handbook's penny), and the step of the block's 100 MPa top load
// gives the same KI for p = 100 MPa. The fracture parameters come from the core's SIF run on the
// analysed model, by displacement correlation, by the M-integral with its crack-face terms and
// by the virtual crack closure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/tractions/crack_traction.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KCore::KELCore;
using KTools::String;

constexpr double kPi = std::numbers::pi;
constexpr double kA = 2.0;           // mm, the penny's radius
constexpr double kPressure = 100.0;  // MPa on the crack faces, the block's top load too

TEST(CrackTractConstCcx, APressureOnThePennyFacesGivesTheRemoteTensionsKI)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_traction_ccx");
    AbaqusOutOptions options = KelTest::AbaqusStandinOptions();
    options.crack_face_tractions = true;

    std::unique_ptr<KELCore> core = KelTest::DemoBlockCore();
    auto penny = KelTest::CentredPenny(kA);
    penny->template_params.num_circ = 6;
    ASSERT_TRUE(core->InsertAndMeshFlaw(*penny, nullptr));
    if (!KelTest::AnalysisOf(*core).analysisMeta) KelTest::AnalysisOf(*core).analysisMeta = std::make_unique<AnalysisMeta>();
    KelTest::AnalysisOf(*core).analysisMeta->analType = KCore::kModelAbaqus;
    const int remoteStep = core->CurrentModel()->loadSteps.Count() - 1;
    ASSERT_EQ(remoteStep, 1);

    CrackStep dispCorr, mInt;
    try {
        core->CrackTractConst(0, kPressure, 2, CftTemperature(), "");
        core->RunAnalysis(KCore::kModelAbaqus, "job.inp", &options);
        ASSERT_TRUE(core->CurrentResults());
        // The displacement correlation reads K from the opening behind the front alone, so the
        // face load needs no term of its own.
        SifCompParams sif = core->GetSifCompParams();
        sif.sif_method = SifCompParams::DISP_CORR;
        core->RunSifComputation(*KelTest::ModelsOf(*core).model, *KelTest::ModelsOf(*core).results, sif, false);
        ASSERT_TRUE(core->CrackHistory());
        ASSERT_GT(core->CrackHistory()->steps.Count(), 0);
        dispCorr = core->CrackHistory()->steps[-1];
        // The interaction integral needs the face term: the pressure works through the
        // auxiliary opening of the faces inside the domain.
        sif.do_press_terms = true;
        sif.sif_method = SifCompParams::M_INTEGRAL;
        core->RunSifComputation(*KelTest::ModelsOf(*core).model, *KelTest::ModelsOf(*core).results, sif, false);
        mInt = core->CrackHistory()->steps[-1];
        // The crack closure takes the face load as work over the opening behind the front.
        sif.sif_method = SifCompParams::VCCT;
        core->RunSifComputation(*KelTest::ModelsOf(*core).model, *KelTest::ModelsOf(*core).results, sif, false);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "error " << e.code << ": " << e.message.CStr();
    }
    ASSERT_TRUE(core->CrackHistory());
    ASSERT_GT(core->CrackHistory()->steps.Count(), 0);
    const CrackStep& step = dispCorr;
    const CrackStep& mStep = mInt;
    const CrackStep& vStep = core->CrackHistory()->steps[-1];
    ASSERT_GT(step.fronts.Count(), 0);
    ASSERT_EQ(mStep.fronts.Count(), step.fronts.Count());
    ASSERT_EQ(vStep.fronts.Count(), step.fronts.Count());

    const double closedForm = 2.0 * kPressure * std::sqrt(kA / kPi);
    int checked = 0;
    for (int f = 0; f < step.fronts.Count(); ++f) {
        const CrackFront& front = step.fronts[f];
        const CrackFront& mFront = mStep.fronts[f];
        const CrackFront& vFront = vStep.fronts[f];
        const int n = front.points.Count();
        ASSERT_EQ(mFront.points.Count(), n);
        ASSERT_EQ(vFront.points.Count(), n);
        for (int i = 1; i + 1 < n; ++i) {
            const FrontPoint& point = front.points[i];
            ASSERT_EQ(point.Ks.Count(), 2) << "one K per load step";
            const double remote = point.Ks[0].x;
            const double faces = point.Ks[1].x;
            EXPECT_NEAR(faces, closedForm, 0.03 * closedForm) << "point " << i;
            EXPECT_NEAR(faces, remote, 0.01 * remote) << "point " << i;
            const FrontPoint& mPoint = mFront.points[i];
            ASSERT_EQ(mPoint.Ks.Count(), 2) << "one K per load step";
            EXPECT_NEAR(mPoint.Ks[1].x, closedForm, 0.03 * closedForm) << "M-integral, point " << i;
            EXPECT_NEAR(mPoint.Ks[1].x, mPoint.Ks[0].x, 0.01 * mPoint.Ks[0].x) << "M-integral, point " << i;
            const FrontPoint& vPoint = vFront.points[i];
            ASSERT_EQ(vPoint.Ks.Count(), 2) << "one K per load step";
            EXPECT_NEAR(vPoint.Ks[1].x, closedForm, 0.03 * closedForm) << "VCCT, point " << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
