// The "ABAQUS Local Model Output" dialog on a display (run under xvfb-run), run through its opener
// and the scripted prompter: what it shows for the option model, its enable rules and Accept
// rule, what Accept writes back and that Cancel writes nothing.
#include <filesystem>
#include <fstream>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/abaqus/abaqus_local_panel.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

using namespace FX;

namespace {

// What the scripted prompter answers for the user; the opener takes 0 as Cancel and any other
// value as Accept.
constexpr FXuint kAccept = 1;
constexpr FXuint kCancel = 0;

// Null when the dialog's page is not this panel, which is why the callers assert on the result
// first.
AbaqusLocalPanel* PanelOf(FXDialogBox& dialog)
{
    return dynamic_cast<AbaqusLocalPanel*>(static_cast<KELDialogBox&>(dialog).Page());
}

class AbaqusLocalPanelTest : public KelTest::KitWindowTest {};

// A model that already asks for contour integrals on fronts that do not allow them: the button is
// disabled, yet the tick, the types and the stored number must come through Accept unchanged.
TEST_F(AbaqusLocalPanelTest, WedgeFrontsKeepATickedContourIntegralAndAcceptWritesItBack)
{
    Show();
    AbaqusOptsData model;
    model.front_elem_type.Set(0);  // wedges
    // Not quarter-point, so the element type alone is what disables the button.
    model.quarter_point.Set(false);
    model.contour_integral.Set(true);
    model.contour_integral_types = 10;  // J and K
    model.output_frequency.Set(1);
    model.output_nset.Set(2);
    model.num_contours.Set(5);
    model.write_template.Set(true);
    model.template_material.Set("steel.inp");
    KelTest::ScriptedPrompter prompter;
    // `buttonEnabled` and `ticked` start as the opposite of what is expected, so a fill that stops
    // early makes the checks fail.
    bool buttonEnabled = true, ticked = false, typesEnabled = false, valid = false;
    bool flags[4] = {};
    prompter.fill = [&](FXDialogBox& dialog) {
        Show(&dialog);
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        AbaqusLocalPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        buttonEnabled = panel->contourButton->isEnabled();
        ticked = panel->contourButton->getCheck() == TRUE;
        typesEnabled = true;
        // Walks over the widgets after the button in its row, the type label and the four letter
        // boxes; a single disabled one turns the result false for good.
        for (FXWindow* w = panel->contourButton->getNext(); w != nullptr; w = w->getNext())
            typesEnabled = typesEnabled && w->isEnabled();
        // Copied out because the panel is destroyed when the opener returns, before the checks
        // below.
        for (int i = 0; i < 4; ++i) flags[i] = panel->typeFlags[i].Get();
        // True because J and K are set while the integral is on.
        valid = panel->IsValid();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, "abaqus_local_output_dialog.png");
        dialog.hide();
    };
    prompter.Answer(kAccept);
    EXPECT_TRUE(RunAbaqusLocalOutputDialog(window, model));
    // An assertion, since asked[0] is read next.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "ABAQUS Local Model Output");
    EXPECT_FALSE(buttonEnabled);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(typesEnabled);
    EXPECT_TRUE(flags[0] && !flags[1] && flags[2] && !flags[3]);
    EXPECT_TRUE(valid);
    EXPECT_TRUE(model.contour_integral.Get());
    // The number has been through both conversions: 10 became J and K, and those two flags became
    // 10 again.
    EXPECT_EQ(model.contour_integral_types, 10);
    EXPECT_EQ(model.output_frequency.Get(), 1);
    EXPECT_EQ(model.output_nset.Get(), 2);
    EXPECT_EQ(model.num_contours.Get(), 5);
    EXPECT_STREQ(model.template_material.Get().CStr(), "steel.inp");
}

// The fill works on the panel without showing the dialog: the rules depend on the values and the
// enable groups, which react as soon as a value is set.
TEST_F(AbaqusLocalPanelTest, TheAcceptRuleTheTemplateGroupAndTheTypeBits)
{
    Show();
    AbaqusOptsData model;
    model.front_elem_type.Set(1);  // collapsed bricks, mid-side nodes
    model.quarter_point.Set(false);
    // Starts with J and K so that the 4 expected at the end can only come from the flags changed
    // in the fill.
    model.contour_integral_types = 10;
    model.write_template.Set(true);
    model.template_material.Set("mat.inp");
    model.num_contours.Set(3);
    KelTest::ScriptedPrompter prompter;
    bool buttonEnabled = false, validWithoutType = true, validWithC = false;
    bool sectionOff = false;
    prompter.fill = [&](FXDialogBox& dialog) {
        AbaqusLocalPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        buttonEnabled = panel->contourButton->isEnabled();
        // Clears the loaded J and K; with the integral on and no type left the panel must refuse
        // Accept.
        for (ObsBool& flag : panel->typeFlags) flag.Set(false);
        panel->contourIntegral.Set(true);
        validWithoutType = panel->IsValid();
        panel->typeFlags[1].Set(true);  // C
        validWithC = panel->IsValid();
        // Switches the section off after the values were loaded, which disables the material field
        // and its button at once.
        panel->writeTemplate.Set(false);
        sectionOff = !panel->materialField->isEnabled() && !panel->browseButton->isEnabled();
    };
    prompter.Answer(kAccept);
    EXPECT_TRUE(RunAbaqusLocalOutputDialog(window, model));
    EXPECT_TRUE(buttonEnabled);
    EXPECT_FALSE(validWithoutType);
    EXPECT_TRUE(validWithC);
    EXPECT_TRUE(sectionOff);
    // C alone is 4; nothing of the former 10 remains, because the number is rebuilt from the flags
    // and not merged with the old one.
    EXPECT_EQ(model.contour_integral_types, 4);
    EXPECT_TRUE(model.contour_integral.Get());
    // The switched-off section keeps its values, and Accept writes them back.
    EXPECT_FALSE(model.write_template.Get());
    EXPECT_STREQ(model.template_material.Get().CStr(), "mat.inp");
    EXPECT_EQ(model.num_contours.Get(), 3);
}

// Browse changes the panel's copy of the path while the dialog is open; Cancel must still leave
// the model with its old file.
TEST_F(AbaqusLocalPanelTest, CancelWritesNothingNotEvenABrowsedMaterial)
{
    Show();
    // Makes a temporary folder the current one, so the relative file name used next lands there.
    KelTest::InTempDir dir("abaqus_local_cancel");
    { std::ofstream("tmat.inp") << "*MATERIAL, NAME=T\n"; }
    // The stream that wrote the file was a temporary and is already closed, so the content is
    // complete when Browse opens it. The full path is built here because that is what the panel is
    // expected to show.
    const std::string chosen = (std::filesystem::current_path() / "tmat.inp").string();
    AbaqusOptsData model;
    model.front_elem_type.Set(1);
    model.quarter_point.Set(true);  // quarter-point nodes: no contour integral
    model.template_material.Set("old.inp");
    KelTest::ScriptedPrompter prompter;
    std::string shown;
    bool buttonEnabled = true;
    prompter.fill = [&](FXDialogBox& dialog) {
        AbaqusLocalPanel* panel = PanelOf(dialog);
        ASSERT_NE(panel, nullptr);
        buttonEnabled = panel->contourButton->isEnabled();
        // Sends the message a click would send, so the message map is tested along with the
        // method.
        panel->handle(panel->browseButton, FXSEL(SEL_COMMAND, AbaqusLocalPanel::ID_BROWSE), nullptr);
        shown = panel->materialFile.Get().CStr();
        panel->outputFrames.Set(1);
    };
    // Both answers must be ready before the run: Browse uses the file name inside the fill, and
    // the Cancel ends the dialog afterwards.
    prompter.AnswerFile(chosen.c_str());
    prompter.Answer(kCancel);
    EXPECT_FALSE(RunAbaqusLocalOutputDialog(window, model));
    EXPECT_FALSE(buttonEnabled);
    // The chosen path did reach the panel, so the old name found in the model next shows that it
    // was discarded and not that Browse failed.
    EXPECT_EQ(shown, chosen);
    EXPECT_STREQ(model.template_material.Get().CStr(), "old.inp");
    // The fill had set 1 in the panel; 0 is the value the model started with.
    EXPECT_EQ(model.output_frequency.Get(), 0);
}

}  // namespace
