// The "NASTRAN Local Model Output" dialog on a display (run under xvfb-run), run through its
// opener and the scripted prompter: what it shows for the option model, that the contour
// integral cannot be changed, what Accept writes back and that Cancel writes nothing. A capture
// is kept as PNG in /tmp/nastran_screens.
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_local_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

using namespace FX;

namespace {

constexpr FXuint kAccept = 1;
constexpr FXuint kCancel = 0;

NastranLocalPanel* PanelOf(FXDialogBox& dialog)
{
    return dynamic_cast<NastranLocalPanel*>(static_cast<KELDialogBox&>(dialog).Page());
}

class NastranLocalPanelTest : public KelTest::KitWindowTest {};

TEST_F(NastranLocalPanelTest, ATickedContourIntegralIsShownDisabledAndTemplateNodesAreWrittenBack)
{
    Show();
    NastranOutOptions record;
    record.contour_integral = true;
    record.num_contours = 5;
    record.keep_midside = true;
    record.geomcheck_off = false;
    NastranOptsData model;
    model.Load(record);
    KelTest::ScriptedPrompter prompter;
    bool contourEnabled = true, contourTicked = false, rbe3Ticked = false, geomTicked = true, fullChosen = false;
    prompter.fill = [&](FXDialogBox& dialog) {
        Show(&dialog);
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        NastranLocalPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        contourEnabled = panel->contourButton->isEnabled();
        contourTicked = panel->contourButton->getCheck() == TRUE;
        rbe3Ticked = panel->rbe3Button->getCheck() == TRUE;
        geomTicked = panel->geomCheckButton->getCheck() == TRUE;
        fullChosen = panel->outputButtons[0]->getCheck() == TRUE;
        std::filesystem::create_directories("/tmp/nastran_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "/tmp/nastran_screens/nastran_local_output_dialog.png");
        dialog.hide();
        // The user picks "template nodes" and ticks the geometry check off.
        panel->outputButtons[2]->setCheck(TRUE, TRUE);
        panel->geomCheckOff.Set(true);
    };
    prompter.Answer(kAccept);
    EXPECT_TRUE(RunNastranLocalOutputDialog(window, model));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "NASTRAN Local Model Output");
    EXPECT_FALSE(contourEnabled);
    EXPECT_TRUE(contourTicked);
    EXPECT_TRUE(rbe3Ticked);
    EXPECT_FALSE(geomTicked);
    EXPECT_TRUE(fullChosen);
    EXPECT_EQ(model.output_nset.Get(), 2);
    EXPECT_TRUE(model.geomcheck_off.Get());
    EXPECT_TRUE(model.rbe3_midsides.Get());
    EXPECT_TRUE(model.contour_integral.Get());
    EXPECT_EQ(model.num_contours.Get(), 5);
    // The core's record takes the region where its writer reads it.
    NastranOutOptions stored;
    model.Store(stored);
    EXPECT_EQ(stored.output_type, NastranOutOptions::kTemplateOnly);
}

TEST_F(NastranLocalPanelTest, CancelAfterChangingTheRegionWritesNothing)
{
    Show();
    NastranOptsData model;
    model.output_nset.Set(1);
    model.rbe3_midsides.Set(true);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        NastranLocalPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        panel->outputType.Set(0);
        panel->rbe3.Set(false);
    };
    prompter.Answer(kCancel);
    EXPECT_FALSE(RunNastranLocalOutputDialog(window, model));
    EXPECT_EQ(model.output_nset.Get(), 1);
    EXPECT_TRUE(model.rbe3_midsides.Get());
}

}  // namespace
