// The application object's SIF computation on a display, with the real core on the penny in the
// demo block (results of the exact mode I near-tip field): the computation runs under the status
// pop-up, whose Cancel, pressed while the fracture methods run, ends it with the core's SIFs,
// parameters and state bits exactly as before; a computation left to run gives the numbers of
// the core alone. A capture of the pop-up over the main window is kept.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "gui/analysis_setup/sifs_panels.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fracture/near_tip_results.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KCore::KELCore;

constexpr const char* kStatusTitle = "SIF Computation";

// The real core; notes while its SIF command runs, and at the command's start arms `atStart`
// to run from the first events the computation takes (those of its first cancel poll).
class SifCore : public KELCore {
public:
    void ComputeSif(const SifCompParams& params, bool raiseErrors) override
    {
        given = params;
        if (atStart != nullptr) app->addTimeout(atStart, KelTest::TimedAction::ID_RUN, 0);
        computing = true;
        try {
            KELCore::ComputeSif(params, raiseErrors);
        } catch (...) {
            computing = false;
            throw;
        }
        computing = false;
    }
    FX::FXApp* app = nullptr;
    KelTest::TimedAction* atStart = nullptr;
    bool computing = false;
    SifCompParams given;  ///< the options of the last SIF command
};

// The cracked block, with the near-tip results of KI = 100 and the bits of a loaded mesh and
// of displacements, in `core`.
void LoadPenny(KELCore& core)
{
    auto mesher = KelTest::DemoBlockCore();
    ASSERT_TRUE(mesher->InsertAndMeshFlaw(*KelTest::CentredPenny(2.0), nullptr));
    KelTest::ModelsOf(core).model = std::move(KelTest::ModelsOf(*mesher).model);
    KelTest::FlawsOf(core).templateParams = std::move(KelTest::FlawsOf(*mesher).templateParams);
    KelTest::ModelsOf(core).results = KelTest::ModeINearTipResults(*KelTest::ModelsOf(core).model, 100.0, 1);
    KelTest::SetModelState(core, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
}

// Everything of the history a SIF computation writes, each number by its bits.
std::string HistoryText(const KELCore& core)
{
    if (!core.CrackHistory()) return "no history";
    std::ostringstream out;
    core.CrackHistory()->Write(out);
    out << std::hex;
    for (const CrackStep& step : core.CrackHistory()->steps) {
        out << "step " << step.mask << " " << step.SifCompFlags << "\n";
        for (const CrackFront& front : step.fronts)
            for (const FrontPoint& p : front.points) {
                out << p.mask;
                for (const KTools::Vec3D& k : p.Ks)
                    out << " " << std::bit_cast<std::uint64_t>(k.x) << " " << std::bit_cast<std::uint64_t>(k.y) << " "
                        << std::bit_cast<std::uint64_t>(k.z);
                for (const double j : p.Js) out << " " << std::bit_cast<std::uint64_t>(j);
                out << "\n";
            }
    }
    return out.str();
}

// The shown status pop-up titled `title`, or null.
KELStatusMessage* ShownStatusWindow(FX::FXApp* app, const char* title)
{
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
        auto* status = dynamic_cast<KELStatusMessage*>(w);
        if (status != nullptr && status->shown() && status->getTitle() == title) return status;
    }
    return nullptr;
}

FX::FXButton* FindButton(FX::FXWindow* parent, const char* label)
{
    for (FX::FXWindow* w = parent->getFirst(); w != nullptr; w = w->getNext()) {
        if (w->isMemberOf(FXMETACLASS(FX::FXButton)) && static_cast<FX::FXButton*>(w)->getText() == label)
            return static_cast<FX::FXButton*>(w);
        if (FX::FXButton* found = FindButton(w, label)) return found;
    }
    return nullptr;
}

class SifComputationDisplayTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        LoadPenny(core);
        if (HasFatalFailure()) return;
        core.app = app;
        appObject = new KelvaneObject(&core, app, KTools::Settings::Instance());
        app->create();
        appObject->mainWindow->ShowStatusText("Ready.");
        Show(appObject->mainWindow);
    }
    void TearDown() override
    {
        delete appObject;
        appObject = nullptr;
        KelTest::KitWindowTest::TearDown();
    }

    // The "Compute SIFs" dialog answered with Accept after choosing `method`.
    void AcceptWith(KelTest::ScriptedPrompter& prompter, int method)
    {
        prompter.fill = [method](FX::FXDialogBox& dialog) {
            auto* box = dynamic_cast<KELDialogBox*>(&dialog);
            auto* page = box != nullptr ? dynamic_cast<SifsPanel*>(box->Page()) : nullptr;
            ASSERT_NE(page, nullptr);
            page->method.Set(method);
        };
        prompter.Answer(1);
    }

    SifCore core;
    KelvaneObject* appObject = nullptr;
};

TEST_F(SifComputationDisplayTest, CancelDuringTheComputationLeavesTheSifsAsBefore)
{
    // The SIFs of an earlier computation by displacement correlation, the core's alone.
    core.ComputeSif([] {
        SifCompParams p;
        p.sif_method = SifCompParams::DISP_CORR;
        return p;
    }(), true);
    const std::string historyBefore = HistoryText(core);
    ASSERT_NE(historyBefore.find("step"), std::string::npos);
    const SifCompParams paramsBefore = *core.StoredSifParams();
    const std::int32_t stateBefore = core.ModelState();
    const CrackGrowth* historyAt = core.CrackHistory();

    // The M-integral asked for; Cancel pressed from the computation's first events, once the
    // pop-up is seen and captured over the main window.
    bool shown = false, pressedWhileComputing = false;
    KELMainWindow* main = appObject->mainWindow;
    KelTest::TimedAction press([&] {
        KELStatusMessage* status = ShownStatusWindow(app, kStatusTitle);
        shown = status != nullptr;
        if (status == nullptr) return;
        Keep(*CaptureScreenAround(main, status), "sif_status_over_main_window.png");
        ASSERT_EQ(status->lines.Count(), 1);
        EXPECT_STREQ(status->lines[0]->getText().text(), "Computing SIFs ...");
        FX::FXButton* cancel = FindButton(status, "Cancel");
        ASSERT_NE(cancel, nullptr);
        pressedWhileComputing = core.computing;
        cancel->getTarget()->handle(cancel, FXSEL(FX::SEL_COMMAND, cancel->getSelector()), nullptr);
    });
    core.atStart = &press;
    {
        KelTest::ScriptedPrompter prompter;
        AcceptWith(prompter, SifCompParams::M_INTEGRAL);
        EXPECT_FALSE(appObject->ComputeSifs());
        ASSERT_EQ(prompter.asked.size(), 1u) << "a cancel shows no box";
        EXPECT_EQ(prompter.asked[0].title, "Compute SIFs");
    }
    core.atStart = nullptr;
    ASSERT_TRUE(press.ran) << "the computation took no events";
    EXPECT_TRUE(shown) << "no status pop-up during the computation";
    EXPECT_TRUE(pressedWhileComputing);

    // The pop-up is gone and the core holds what it held.
    EXPECT_TRUE(WaitFor([&] { return ShownStatusWindow(app, kStatusTitle) == nullptr; }, "the status pop-up gone"));
    EXPECT_EQ(core.CrackHistory(), historyAt);
    EXPECT_EQ(HistoryText(core), historyBefore);
    ASSERT_TRUE(core.StoredSifParams());
    EXPECT_FALSE(*core.StoredSifParams() != paramsBefore);
    EXPECT_EQ(core.ModelState(), stateBefore);
    EXPECT_STREQ(main->StatusBar()->getStatusLine()->getNormalText().text(), "Ready.");

    // Left to run, the computation under the pop-up gives the numbers of the core alone.
    {
        KelTest::ScriptedPrompter prompter;
        AcceptWith(prompter, SifCompParams::M_INTEGRAL);
        EXPECT_TRUE(appObject->ComputeSifs());
    }
    EXPECT_EQ(ShownStatusWindow(app, kStatusTitle), nullptr);
    EXPECT_STREQ(main->StatusBar()->getStatusLine()->getNormalText().text(), "SIFs computed.");
    SifCore alone;
    LoadPenny(alone);
    EXPECT_EQ(core.given.sif_method, SifCompParams::M_INTEGRAL);
    alone.ComputeSif(core.given, true);
    EXPECT_EQ(HistoryText(core), HistoryText(alone));
    EXPECT_NE(HistoryText(core), historyBefore);
}

}  // namespace
