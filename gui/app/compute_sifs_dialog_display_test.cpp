// The "Compute SIFs" dialog as the user sees it: created and shown on the virtual screen from
// inside the prompter's modal step, captured, then cancelled.

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/sifs_panels.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

class ComputeSifsDialogTest : public KelTest::KitWindowTest {};

TEST_F(ComputeSifsDialogTest, ShowsTheMethodsAndCancelLeavesTheOptions)
{
    Show();
    KelTest::ScriptedPrompter prompter;
    int ink[3] = {0, 0, 0};
    bool vcctOffered = true;
    int width = 0;
    prompter.fill = [&](FX::FXDialogBox& dialog) {
        Show(&dialog);
        auto* page = dynamic_cast<SifsPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(page, nullptr);
        width = dialog.getWidth();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "compute_sifs_dialog.png");
        for (int i = 0; i < 3; ++i) ink[i] = DarkPixels(image, page->methodButton[i], &dialog);
        vcctOffered = page->methodButton[SifCompParams::VCCT]->isEnabled() != 0;
        dialog.hide();
    };
    prompter.Answer(0);
    SifCompParams options;
    options.sif_method = SifCompParams::DISP_CORR;
    options.have_press_data = true;
    TemplateParams templates;
    templates.front_elem_type = TemplateParams::COLLAPSED_BRICK;
    EXPECT_FALSE(RunComputeSifsDialog(window, options, &templates));
    EXPECT_EQ(options.sif_method, SifCompParams::DISP_CORR);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Compute SIFs");
    EXPECT_GT(ink[0], 100) << "the M-integral shows no label";
    EXPECT_GT(ink[1], 100) << "displacement correlation shows no label";
    // VCCT is greyed out for collapsed-brick fronts: its label is drawn light, hardly any ink.
    EXPECT_FALSE(vcctOffered);
    EXPECT_LT(ink[2], ink[1] / 4);
    EXPECT_GT(width, 200);
}

}  // namespace
