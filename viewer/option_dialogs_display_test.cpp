// The option dialogs on a display (label gui, under xvfb-run): accepted, the record takes the
// page's values; cancelled, it keeps its own.
#include <functional>
#include <memory>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "viewer/option_dialogs.hpp"
#include "viewer/option_panels.hpp"

namespace {

using namespace FX;
using KelTest::TimedAction;

// Drives a real modal dialog from inside its own event loop: the call under test blocks, so timers
// set beforehand do the editing and the closing.
class OptionDialogsTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before app is used.
        if (HasFatalFailure()) return;
        // Creates the windows on the display, which gives the owner an id and makes the dialogs be
        // created as well.
        app->create();
    }
    // The open dialog: the modal window the application runs.
    KELDialogBox* OpenDialog() { return dynamic_cast<KELDialogBox*>(app->getModalWindow()); }
    // Runs `run` while a timer edits the open page and ends the dialog (Accept or Cancel).
    template <class Panel>
    bool RunWith(const std::function<bool()>& run, const std::function<void(Panel&)>& edit, bool accept,
                 std::string* title = nullptr)
    {
        // A failed ASSERT leaves only this lambda, with the dialog still open; the guard below
        // then ends the run.
        TimedAction act([&] {
            KELDialogBox* dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr);
            if (title != nullptr) *title = dialog->getTitle().text();
            auto* page = dynamic_cast<Panel*>(dialog->Page());
            ASSERT_NE(page, nullptr);
            edit(*page);
            // Sends the dialog the command of the chosen button directly, with that button as
            // sender, so no mouse event is needed.
            if (accept)
                dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
            else
                dialog->handle(dialog->cancelButton, FXSEL(SEL_COMMAND, KELDialogBox::ID_CANCEL_PAGE), nullptr);
        });
        app->addTimeout(&act, TimedAction::ID_RUN, 100);
        // Fires much later than the edit and stops a dialog that is still modal with code 0, which
        // counts as cancelled, so a failure cannot hang the test.
        TimedAction guard([this] {
            if (app->getModalWindow() != nullptr) app->stopModal(app->getModalWindow(), 0);
        });
        app->addTimeout(&guard, TimedAction::ID_RUN, 8000);
        const bool result = run();
        // Both timers point at objects on this stack frame, so they must be gone before it
        // returns. The guard is normally still pending here.
        app->removeTimeout(&act, TimedAction::ID_RUN);
        app->removeTimeout(&guard, TimedAction::ID_RUN);
        // Tells a real cancel from a run in which the edit never took place, since both return
        // false.
        EXPECT_TRUE(act.ran);
        return result;
    }
};

}  // namespace

TEST_F(OptionDialogsTest, ThresholdsAcceptedAndCancelled)
{
    Viewer::ContourThresholds record;
    std::string title;
    // Used for both runs. The first check holds again in the second run only if the cancelled edit
    // left the record alone.
    const auto edit = [](Viewer::ThresholdsPanel& p) {
        EXPECT_FALSE(p.useLower.Get());  // loaded from the record
        p.useLower.Set(true);
        p.lower.Set(2000.0);
    };
    EXPECT_FALSE(RunWith<Viewer::ThresholdsPanel>([&] { return Viewer::RunThresholdsDialog(window, record); }, edit,
                                                  false));
    EXPECT_FALSE(record.useLower);
    EXPECT_TRUE(RunWith<Viewer::ThresholdsPanel>([&] { return Viewer::RunThresholdsDialog(window, record); }, edit,
                                                 true, &title));
    EXPECT_TRUE(record.useLower);
    EXPECT_EQ(record.lower, 2000.0);
    EXPECT_EQ(title, "Contour Threhodld Options");
}

TEST_F(OptionDialogsTest, BoundaryPlotAndAssessmentTakeTheirPages)
{
    Viewer::BoundaryDisplayOptions boundary;
    std::string title;
    EXPECT_TRUE(RunWith<Viewer::BoundaryOptionsPanel>(
        [&] { return Viewer::RunBoundaryOptionsDialog(window, boundary); },
        [](Viewer::BoundaryOptionsPanel& p) {
            // The swatch holds a packed colour, so the record's default is packed for the
            // comparison.
            EXPECT_EQ(p.swatch->Color(), Viewer::PackedColour(Viewer::BoundaryDisplayOptions().surf_color));
            p.opacity.Set(0.5);
        },
        true, &title));
    EXPECT_EQ(boundary.opacity, 0.5);
    EXPECT_EQ(title, "Boundary Display Options");

    Viewer::PlotDisplayOptions plot;
    // The page has no field for crack_mesh; set to true here, it must survive the copy back.
    plot.crack_mesh = true;
    EXPECT_TRUE(RunWith<Viewer::PlotOptionsPanel>(
        [&] { return Viewer::RunPlotOptionsDialog(window, plot, Viewer::ColorScales()); },
        [](Viewer::PlotOptionsPanel& p) { p.colourScale.Set(2); }, true, &title));
    EXPECT_EQ(plot.color_scale, 2);
    EXPECT_TRUE(plot.crack_mesh);
    EXPECT_EQ(title, "Plot Display Options");

    Viewer::AssessmentOptions assess;
    // The edit changes the page to 500, but cancelling must leave the record at its default of
    // 12500.
    EXPECT_FALSE(RunWith<Viewer::AssessmentPanel>([&] { return Viewer::RunAssessmentDialog(window, assess); },
                                                  [](Viewer::AssessmentPanel& p) { p.lcfMidHigh.Set(500.0); }, false,
                                                  &title));
    EXPECT_EQ(assess.lcf_mid_high, 12500.0);
    EXPECT_EQ(title, "Assesment Options");
}
