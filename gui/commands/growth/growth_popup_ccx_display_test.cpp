// A real automatic growth step under the growth command's progress windows: the core's own
// growth loop on the penny in the demo block (Paris growth by cycles, one step), each analysis
// solved in ccx behind the ABAQUS stand-in, the remeshing reported to the remeshing status and
// the waits kept alive through the run's window, as the growth command sets them up. Looked at
// twice a second, the screen holds one status pop-up at a time, whose progress line names the
// stage and counts its seconds. A capture of the pop-up during the step's analysis is kept.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/progress_status.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSigma = 100.0;  // MPa, the block's top load
constexpr double kDN = 1000.0;    // cycles per growth step
constexpr double kC = 0.03 * kPi / (4.0 * kSigma * kSigma * kDN);

// What the screen showed at one look: the status pop-ups up, and the progress line of each.
struct Look {
    int popups = 0;
    std::vector<std::string> progress;
};

Look LookAtScreen(FX::FXApp* app)
{
    Look look;
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
        auto* status = dynamic_cast<KELStatusMessage*>(w);
        if (status == nullptr || !status->shown()) continue;
        ++look.popups;
        look.progress.push_back(status->ProgressText().text());
    }
    return look;
}

class GrowthPopupCcxTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startDir = fs::current_path();
        fs::current_path(home);  // the run's files go to the test's own home
        KCore::InstallCodeWrappers();
        appObject = new KelvaneObject(&core, app, KTools::Settings::Instance());
        app->create();
        Show(appObject->mainWindow);
    }
    void TearDown() override
    {
        delete appObject;
        appObject = nullptr;
        std::error_code ignored;
        fs::current_path(startDir, ignored);
        KelTest::KitWindowTest::TearDown();
    }
    KELCore core;
    KelvaneObject* appObject = nullptr;
    fs::path startDir;
};

TEST_F(GrowthPopupCcxTest, OneGrowthStepShowsOnePopupAtATimeWithItsStageAndSeconds)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    AbaqusOutOptions options = KelTest::AbaqusStandinOptions();
    KelTest::LoadDemoBlock(core);
    auto penny = KelTest::CentredPenny(2.0);
    penny->template_params.num_circ = 6;  // a coarser front: a shorter solve
    ASSERT_TRUE(core.InsertAndMeshFlaw(*penny, nullptr));
    KelTest::SetParisGrowth(core, kC, kDN, 1);
    GrowthPlan plan = *core.StoredGrowthPlan();
    const TemplateParams templates = *core.StoredTemplates();

    std::vector<Look> looks;
    std::unique_ptr<FX::FXPNGImage> shot;
    KELMainWindow* main = appObject->mainWindow;
    KELStatusMessage* growthWindow = nullptr;
    KelTest::TimedAction look;
    look.action = [&] {
        looks.push_back(LookAtScreen(app));
        const Look& now = looks.back();
        // The capture: the growth step's own analysis (after the start step's), a second in.
        if (!shot && growthWindow != nullptr && now.popups == 1 &&
            std::string(growthWindow->lines[0]->getText().text()).find("step 1 of 1") != std::string::npos &&
            now.progress[0].rfind("Running analysis (ABAQUS): 1 s", 0) == 0) {
            app->repaint();  // the line's new text, whose paint may still wait in the queue
            app->flush(true);
            shot = CaptureScreenAround(growthWindow, main);
        }
        app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 500);
    };
    {
        // As the growth command sets them up.
        AutoGrowthStatus growthStatus(main, 1, "ABAQUS");
        AutoGrowInsStatus insertStatus(main);
        growthWindow = growthStatus.window;
        app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 500);
        try {
            const LongWorkWatch watch(*growthStatus.window);
            core.AutoGrowth(KCore::kModelAbaqus, 0, "job.inp", SifCompParams(), plan, templates, {}, options,
                            &insertStatus, &growthStatus, true);
        } catch (const KTools::ExceptBase& e) {
            ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
        }
        app->removeTimeout(&look, KelTest::TimedAction::ID_RUN);
        EXPECT_EQ(insertStatus.window, nullptr) << "the remeshing made a window of its own";
        growthWindow = nullptr;
    }
    ASSERT_EQ(core.CrackHistory()->steps.Count(), 2) << "the step did not grow";

    // Looked at while the two solves ran (each some seconds): never more than one pop-up, and
    // the one up names its stage with its seconds.
    ASSERT_GE(looks.size(), 4u);
    const std::regex line(R"((Preparing the analysis|Running analysis \(ABAQUS\)|Computing SIFs|Growing the crack|)"
                          R"(Inserting grown flaw \([a-z ]+\)): [0-9]+ s( \([0-9]+ s in all\))?)");
    int analysisLooks = 0;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        EXPECT_LE(looks[i].popups, 1) << "look " << i;
        for (const std::string& text : looks[i].progress) {
            EXPECT_TRUE(std::regex_match(text, line)) << "look " << i << ": " << text;
            if (text.rfind("Running analysis (ABAQUS)", 0) == 0) ++analysisLooks;
        }
    }
    EXPECT_GE(analysisLooks, 2);
    ASSERT_NE(shot, nullptr) << "no look a second into the growth step's analysis";
    Keep(*shot, (startDir / "growth_ccx_step_status.png").string());
}

}  // namespace
