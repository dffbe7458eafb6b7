// The SIF method panels on the virtual screen, driven by the toolkit's own messages: a left press
// and release on a radio or push button, as the server delivers them, so a disabled button does
// nothing. The "Advanced Parameters" dialog runs through the scripted prompter, which looks at
// it (shown on the screen) before giving the scripted answer.
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/sifs_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

constexpr FXuint kAccept = 1;
constexpr FXuint kCancel = 0;

FXEvent MouseEvent(FXuint type)
{
    FXEvent event{};
    event.type = type;
    event.code = LEFTBUTTON;
    event.win_x = event.win_y = 3;
    return event;
}

// A press and a release on one button: an enabled button then sends its command.
void Click(FXWindow* button)
{
    FXEvent down = MouseEvent(SEL_LEFTBUTTONPRESS);
    button->handle(button, FXSEL(SEL_LEFTBUTTONPRESS, 0), &down);
    FXEvent up = MouseEvent(SEL_LEFTBUTTONRELEASE);
    button->handle(button, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &up);
}

TemplateParams Front(TemplateParams::FrontElemType type)
{
    TemplateParams templates;
    templates.front_elem_type = type;
    return templates;
}

// What the "Advanced Parameters" dialog showed when it ran.
struct AdvancedSeen {
    int runs = 0;
    std::string title;
    bool thermalRow = false;
    bool thermal = false;
    double refTemp = 0.0;
    bool rotations = false;
    std::string refTempText;
    bool refTempEnabled = true;
    bool refTempLabelEnabled = true;
};

class SifsPanelsTest : public KelTest::KitWindowTest {
protected:
    SifsPanel* MakeSifsPanel()
    {
        FXVerticalFrame* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        return new SifsPanel(frame);
    }
    // The main window at the size its contents ask for, then captured.
    void ScreenshotAtDefaultSize(const std::string& file)
    {
        window->resize(window->getDefaultWidth(), window->getDefaultHeight());
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        Screenshot(file);
    }
    static bool Checked(const KELRadioButtonObs* button) { return button->getCheck() == TRUE; }
    static bool Enabled(const FXWindow* widget) { return widget->isEnabled() != 0; }
    // The scripted prompter's look into the Advanced dialog: its panel's values and controls,
    // then (when `edit` is set) the engineer's changes through the bound values.
    static void LookAt(FXDialogBox& dialog, AdvancedSeen& seen)
    {
        ++seen.runs;
        seen.title = dialog.getTitle().text();
        auto* panel = dynamic_cast<SifsAdvancedPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr) << "the dialog holds no advanced panel";
        seen.thermalRow = panel->thermalButton != nullptr;
        seen.thermal = panel->thermalTerms.Get();
        seen.refTemp = panel->refTemp.Get();
        seen.rotations = panel->largeRotations.Get();
        ASSERT_NE(panel->rotationsButton, nullptr);
        EXPECT_EQ(std::string(panel->rotationsButton->getText().text()), "Large Rotations (small strains)");
        if (panel->refTempField != nullptr) {
            seen.refTempText = panel->refTempField->getText().text();
            seen.refTempEnabled = Enabled(panel->refTempField);
            seen.refTempLabelEnabled = Enabled(panel->refTempLabel);
        }
    }
};

// The acceptance case: tetrahedral front elements force displacement correlation, whatever the
// options said, and leave both "Advanced" buttons disabled; M-integral and VCCT cannot be picked.
TEST_F(SifsPanelsTest, TetFrontElementsForceDisplacementCorrelation)
{
    for (int loaded : {SifCompParams::M_INTEGRAL, SifCompParams::DISP_CORR, SifCompParams::VCCT}) {
        SCOPED_TRACE(loaded);
        SifsPanel* panel = MakeSifsPanel();
        Show();
        SifCompParams params;
        params.sif_method = loaded;
        panel->SetOptions(params, Front(TemplateParams::TET));
        EXPECT_EQ(panel->method.Get(), SifCompParams::DISP_CORR);
        EXPECT_FALSE(Checked(panel->methodButton[SifCompParams::M_INTEGRAL]));
        EXPECT_TRUE(Checked(panel->methodButton[SifCompParams::DISP_CORR]));
        EXPECT_FALSE(Checked(panel->methodButton[SifCompParams::VCCT]));
        EXPECT_FALSE(Enabled(panel->methodButton[SifCompParams::M_INTEGRAL]));
        EXPECT_TRUE(Enabled(panel->methodButton[SifCompParams::DISP_CORR]));
        EXPECT_FALSE(Enabled(panel->methodButton[SifCompParams::VCCT]));
        EXPECT_FALSE(Enabled(panel->mIntegralAdvanced));
        EXPECT_FALSE(Enabled(panel->vcctAdvanced));
        Click(panel->methodButton[SifCompParams::M_INTEGRAL]);
        Click(panel->methodButton[SifCompParams::VCCT]);
        SifCompParams out;
        out.sif_method = -7;
        panel->GetOptions(out);
        EXPECT_EQ(out.sif_method, SifCompParams::DISP_CORR);
        if (loaded == SifCompParams::VCCT) ScreenshotAtDefaultSize("sifs_panel_tet.png");
        delete panel->getParent();
    }
}

// Wedge fronts offer all three methods; picking one by its button moves the choice, and each
// "Advanced" button follows its own method.
TEST_F(SifsPanelsTest, PickingAMethodEnablesOnlyItsAdvancedButton)
{
    SifsPanel* panel = MakeSifsPanel();
    Show();
    panel->SetOptions(SifCompParams(), Front(TemplateParams::WEDGE));
    struct Case {
        int pick;
        bool mAdvanced, vcctAdvanced;
    };
    const Case cases[] = {
        {SifCompParams::VCCT, false, true},
        {SifCompParams::DISP_CORR, false, false},
        {SifCompParams::M_INTEGRAL, true, false},
    };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Enabled(panel->methodButton[i])) << i;
    EXPECT_TRUE(Enabled(panel->mIntegralAdvanced));
    EXPECT_FALSE(Enabled(panel->vcctAdvanced));
    for (const Case& c : cases) {
        Click(panel->methodButton[c.pick]);
        EXPECT_EQ(panel->method.Get(), c.pick);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Checked(panel->methodButton[i]), i == c.pick) << c.pick << " " << i;
        EXPECT_EQ(Enabled(panel->mIntegralAdvanced), c.mAdvanced) << c.pick;
        EXPECT_EQ(Enabled(panel->vcctAdvanced), c.vcctAdvanced) << c.pick;
    }
    EXPECT_EQ(std::string(panel->methodButton[SifCompParams::M_INTEGRAL]->getText().text()),
              "Interaction Integral / M-Integral (most accurate)");
    EXPECT_EQ(std::string(panel->methodButton[SifCompParams::DISP_CORR]->getText().text()),
              "Displacement Correlation (least accurate)");
    EXPECT_EQ(std::string(panel->methodButton[SifCompParams::VCCT]->getText().text()),
              "Virtual Crack Closure Techique (VCCT)");
    EXPECT_EQ(std::string(panel->mIntegralAdvanced->getText().text()), "Advanced");
    EXPECT_EQ(std::string(panel->vcctAdvanced->getText().text()), "Advanced");
    ScreenshotAtDefaultSize("sifs_panel.png");
}

// Methods 3 (VCE) and 4 (EDI-J) select no button and come back as they were when nothing is
// picked; every other field of the options passes through unchanged.
TEST_F(SifsPanelsTest, MethodsThePanelDoesNotOfferComeBackUnchanged)
{
    for (int loaded : {SifCompParams::VCE, SifCompParams::EDI_J}) {
        SCOPED_TRACE(loaded);
        SifsPanel* panel = MakeSifsPanel();
        Show();
        SifCompParams params;
        params.sif_method = loaded;
        params.do_press_terms = true;
        params.do_crack_face_contact = true;
        params.init_stress = true;
        params.initial_stress_file = "pre stress.rst";
        params.strain_scale = 0.25;
        params.do_epj = true;
        panel->SetOptions(params, Front(TemplateParams::WEDGE));
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Checked(panel->methodButton[i])) << i;
        EXPECT_FALSE(Enabled(panel->mIntegralAdvanced));
        EXPECT_FALSE(Enabled(panel->vcctAdvanced));
        SifCompParams out;
        panel->GetOptions(out);
        EXPECT_EQ(out.sif_method, loaded);
        EXPECT_FALSE(out != params);
        EXPECT_TRUE(out.do_epj);
        EXPECT_STREQ(out.initial_stress_file.CStr(), "pre stress.rst");
        delete panel->getParent();
    }
}

// Collapsed-brick fronts with VCCT loaded: VCCT stays selected though disabled and its
// "Advanced" stays enabled; once another method is picked VCCT cannot be picked again.
TEST_F(SifsPanelsTest, CollapsedBrickKeepsALoadedVcctUntilAnotherMethodIsPicked)
{
    SifsPanel* panel = MakeSifsPanel();
    Show();
    SifCompParams params;
    params.sif_method = SifCompParams::VCCT;
    panel->SetOptions(params, Front(TemplateParams::COLLAPSED_BRICK));
    EXPECT_TRUE(Checked(panel->methodButton[SifCompParams::VCCT]));
    EXPECT_FALSE(Enabled(panel->methodButton[SifCompParams::VCCT]));
    EXPECT_TRUE(Enabled(panel->methodButton[SifCompParams::M_INTEGRAL]));
    EXPECT_TRUE(Enabled(panel->methodButton[SifCompParams::DISP_CORR]));
    EXPECT_TRUE(Enabled(panel->vcctAdvanced));
    EXPECT_FALSE(Enabled(panel->mIntegralAdvanced));
    SifCompParams out;
    panel->GetOptions(out);
    EXPECT_EQ(out.sif_method, SifCompParams::VCCT);

    Click(panel->methodButton[SifCompParams::DISP_CORR]);
    EXPECT_EQ(panel->method.Get(), SifCompParams::DISP_CORR);
    EXPECT_FALSE(Enabled(panel->vcctAdvanced));
    Click(panel->methodButton[SifCompParams::VCCT]);
    EXPECT_EQ(panel->method.Get(), SifCompParams::DISP_CORR);
    EXPECT_FALSE(Checked(panel->methodButton[SifCompParams::VCCT]));
    EXPECT_FALSE(Enabled(panel->vcctAdvanced));
    panel->GetOptions(out);
    EXPECT_EQ(out.sif_method, SifCompParams::DISP_CORR);
}

// "Advanced" beside the M-integral shows the thermal row: the loaded values appear, the
// reference temperature field follows "Include Thermal Terms", and Accept takes the changes
// into what GetOptions gives.
TEST_F(SifsPanelsTest, MIntegralAdvancedEditsThermalTermsAndRotations)
{
    SifsPanel* panel = MakeSifsPanel();
    Show();
    SifCompParams params;  // thermal terms off, reference temperature at its -10000 default
    panel->SetOptions(params, Front(TemplateParams::WEDGE));
    KelTest::ScriptedPrompter prompter;
    AdvancedSeen seen;
    bool thermalOnEnables = false;
    prompter.fill = [&](FXDialogBox& dialog) {
        Show(&dialog);
        LookAt(dialog, seen);
        auto* advanced = dynamic_cast<SifsAdvancedPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(advanced, nullptr);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "sifs_advanced_thermal.png");
        Click(advanced->thermalButton);
        thermalOnEnables = Enabled(advanced->refTempField) && Enabled(advanced->refTempLabel);
        advanced->refTemp.Set(21.5);
        Click(advanced->rotationsButton);
        dialog.hide();
    };
    prompter.Answer(kAccept);
    Click(panel->mIntegralAdvanced);
    ASSERT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.title, "Advanced Parameters");
    EXPECT_TRUE(seen.thermalRow);
    EXPECT_FALSE(seen.thermal);
    EXPECT_EQ(seen.refTemp, -10000.0);
    EXPECT_EQ(seen.refTempText, "-10000");
    EXPECT_FALSE(seen.refTempEnabled);
    EXPECT_FALSE(seen.refTempLabelEnabled);
    EXPECT_FALSE(seen.rotations);
    EXPECT_TRUE(thermalOnEnables);
    SifCompParams out;
    panel->GetOptions(out);
    EXPECT_TRUE(out.do_therm_terms);
    EXPECT_EQ(out.ref_temp, 21.5);
    EXPECT_TRUE(out.large_rotations);
    EXPECT_EQ(out.sif_method, SifCompParams::M_INTEGRAL);
}

// Cancel in the Advanced dialog changes nothing, even after the controls were changed.
TEST_F(SifsPanelsTest, CancelledAdvancedChangesNothing)
{
    SifsPanel* panel = MakeSifsPanel();
    Show();
    SifCompParams params;
    params.do_therm_terms = true;
    params.ref_temp = 300.0;
    params.large_rotations = true;
    panel->SetOptions(params, Front(TemplateParams::WEDGE));
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FXDialogBox& dialog) {
        auto* advanced = dynamic_cast<SifsAdvancedPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(advanced, nullptr);
        advanced->thermalTerms.Set(false);
        advanced->refTemp.Set(-4.0);
        advanced->largeRotations.Set(false);
    };
    prompter.Answer(kCancel);
    Click(panel->mIntegralAdvanced);
    ASSERT_EQ(prompter.asked.size(), 1u);
    SifCompParams out;
    panel->GetOptions(out);
    EXPECT_FALSE(out != params);
    EXPECT_TRUE(out.do_therm_terms);
    EXPECT_EQ(out.ref_temp, 300.0);
    EXPECT_TRUE(out.large_rotations);
}

// "Advanced" with VCCT shows only large rotations; the thermal settings loaded before come
// back unchanged after Accept, while the rotation change is taken.
TEST_F(SifsPanelsTest, VcctAdvancedShowsOnlyRotationsAndKeepsTheThermalSettings)
{
    SifsPanel* panel = MakeSifsPanel();
    Show();
    SifCompParams params;
    params.sif_method = SifCompParams::VCCT;
    params.do_therm_terms = true;
    params.ref_temp = 293.15;
    panel->SetOptions(params, Front(TemplateParams::WEDGE));
    KelTest::ScriptedPrompter prompter;
    AdvancedSeen seen;
    prompter.fill = [&](FXDialogBox& dialog) {
        Show(&dialog);
        LookAt(dialog, seen);
        auto* advanced = dynamic_cast<SifsAdvancedPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(advanced, nullptr);
        EXPECT_EQ(advanced->refTempField, nullptr);
        EXPECT_EQ(advanced->refTempLabel, nullptr);
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "sifs_advanced_vcct.png");
        Click(advanced->rotationsButton);
        dialog.hide();
    };
    prompter.Answer(kAccept);
    Click(panel->vcctAdvanced);
    ASSERT_EQ(seen.runs, 1);
    EXPECT_FALSE(seen.thermalRow);
    SifCompParams out;
    panel->GetOptions(out);
    EXPECT_EQ(out.sif_method, SifCompParams::VCCT);
    EXPECT_TRUE(out.do_therm_terms);
    EXPECT_EQ(out.ref_temp, 293.15);
    EXPECT_TRUE(out.large_rotations);
}

// The advanced panel on its own, both forms: the thermal row's enable group follows the check
// button both ways.
TEST_F(SifsPanelsTest, ReferenceTemperatureFollowsTheThermalCheck)
{
    FXVerticalFrame* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* withThermal = new SifsAdvancedPanel(frame, true);
    auto* without = new SifsAdvancedPanel(frame, false);
    Show();
    EXPECT_EQ(without->thermalButton, nullptr);
    EXPECT_EQ(without->refTempField, nullptr);
    ASSERT_NE(without->rotationsButton, nullptr);
    ASSERT_NE(withThermal->thermalButton, nullptr);
    EXPECT_EQ(std::string(withThermal->thermalButton->getText().text()), "Include Thermal Terms");
    EXPECT_EQ(std::string(withThermal->refTempLabel->getText().text()), "Reference Temperature = ");
    EXPECT_EQ(withThermal->refTempField->getNumColumns(), 10);
    // Nothing set yet: everything off and 0.
    EXPECT_FALSE(withThermal->thermalTerms.Get());
    EXPECT_EQ(withThermal->refTemp.Get(), 0.0);
    EXPECT_FALSE(Enabled(withThermal->refTempField));
    for (bool on : {true, false, true}) {
        Click(withThermal->thermalButton);
        EXPECT_EQ(withThermal->thermalTerms.Get(), on);
        EXPECT_EQ(Enabled(withThermal->refTempField), on);
        EXPECT_EQ(Enabled(withThermal->refTempLabel), on);
    }
    withThermal->refTemp.Set(1.5e-7);
    EXPECT_EQ(std::string(withThermal->refTempField->getText().text()), "1.5e-07");
}

// JStressesPanel: "Finite strains" is enabled only on the nonlinear choice, and the value it
// holds under the linear choice is still what the caller reads.
TEST_F(SifsPanelsTest, JStressesFiniteStrainsFollowTheNonlinearChoice)
{
    FXVerticalFrame* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* panel = new JStressesPanel(frame);
    Show();
    EXPECT_EQ(panel->stressChoice.Get(), JStressesPanel::kLinearElastic);
    EXPECT_TRUE(Checked(panel->linearButton));
    EXPECT_FALSE(Enabled(panel->finiteStrainsButton));
    EXPECT_EQ(std::string(panel->linearButton->getText().text()),
              "Linear elastic stresses computed from displacements");
    EXPECT_EQ(std::string(panel->nonlinearButton->getText().text()), "Nonlinear stresses read from results file");
    EXPECT_EQ(std::string(panel->finiteStrainsButton->getText().text()), "Finite strains");

    Click(panel->nonlinearButton);
    EXPECT_EQ(panel->stressChoice.Get(), JStressesPanel::kNonlinear);
    EXPECT_TRUE(Enabled(panel->finiteStrainsButton));
    Click(panel->finiteStrainsButton);
    EXPECT_TRUE(panel->finiteStrains.Get());
    ScreenshotAtDefaultSize("j_stresses_panel.png");

    Click(panel->linearButton);
    EXPECT_EQ(panel->stressChoice.Get(), JStressesPanel::kLinearElastic);
    EXPECT_FALSE(Enabled(panel->finiteStrainsButton));
    Click(panel->finiteStrainsButton);  // disabled: no change
    EXPECT_TRUE(panel->finiteStrains.Get());

    // The caller's start values, the nonlinear choice disabled as the J-ring command does.
    panel->stressChoice.Set(JStressesPanel::kLinearElastic);
    panel->finiteStrains.Set(false);
    panel->nonlinearButton->disable();
    Click(panel->nonlinearButton);
    EXPECT_EQ(panel->stressChoice.Get(), JStressesPanel::kLinearElastic);
    EXPECT_FALSE(panel->finiteStrains.Get());
}

}  // namespace
