// The unit widgets on a display (label gui, under xvfb-run): clicks on a chooser's radio buttons
// give the codes worked out by hand from the bit layout (length bits 0-3, stress 4-7,
// temperature 8-11, time 12-15, passes 16-19), codes set into a chooser check the expected
// buttons and switch the system groups, the display's line and warning follow its code, and
// its "Units" dialog runs through the real modal loop. Captures of every window are kept as PNG
// in the working folder.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"

namespace {

using namespace FX;
using KelTest::ModalSteps;
using KelTest::Press;

// Every radio button below `root` whose text is `text`, depth first in creation order.
void Collect(FXWindow* root, const std::string& text, std::vector<KELRadioButtonObs*>& found)
{
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        auto* radio = dynamic_cast<KELRadioButtonObs*>(child);
        if (radio != nullptr && text == radio->getText().text()) found.push_back(radio);
        Collect(child, text, found);
    }
}

// The `nth` of them, or null.
KELRadioButtonObs* FindRadio(FXWindow* root, const std::string& text, int nth = 0)
{
    std::vector<KELRadioButtonObs*> found;
    Collect(root, text, found);
    return nth < static_cast<int>(found.size()) ? found[nth] : nullptr;
}

// Clicks a radio button as the toolkit does: its command goes to its target.
void Click(KELRadioButtonObs* radio)
{
    ASSERT_NE(radio, nullptr);
    radio->getTarget()->handle(radio, FXSEL(SEL_COMMAND, radio->getSelector()), reinterpret_cast<void*>(1));
}

bool Checked(FXWindow* root, const std::string& text, int nth = 0)
{
    KELRadioButtonObs* radio = FindRadio(root, text, nth);
    EXPECT_NE(radio, nullptr) << text;
    return radio != nullptr && radio->getCheck() == TRUE;
}

bool Enabled(FXWindow* root, const std::string& text, int nth = 0)
{
    KELRadioButtonObs* radio = FindRadio(root, text, nth);
    EXPECT_NE(radio, nullptr) << text;
    return radio != nullptr && radio->isEnabled();
}

// The "other" buttons of a chooser in creation order: SI length, stress, temperature, US length,
// stress, temperature, time.
enum OtherIndex { kSiLengthOther, kSiStressOther, kSiTemperatureOther, kUsLengthOther, kUsStressOther,
                  kUsTemperatureOther, kTimeOther };

class Recorder : public UnitsObserver {
public:
    void Update(int newCode, int tag, int oldCode) override { calls.push_back({newCode, tag, oldCode}); }
    std::vector<std::vector<int>> calls;
};

class UnitsPanelsTest : public KelTest::KitWindowTest {
protected:
    void KeepWindow(const std::string& file)
    {
        window->layout();
        app->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        Screenshot(file);
    }
    void KeepDialog(KELDialogBox& dialog, const std::string& file)
    {
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, file);
    }
    static std::string Text(const UnitsDisplay* display) { return display->text->getText().text(); }
};

TEST_F(UnitsPanelsTest, ChooserClicksGiveTheHandWrittenCodes)
{
    window->resize(520, 420);
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    UnitsChooser chooser(true);
    chooser.Build(frame, "Units");
    Show();
    EXPECT_EQ(std::string(chooser.groupBox->getText().text()), "Units");

    // US customary, inch, ksi, F, hour: 0x1 | 0x20 | 0x100 | 0x3000.
    Click(FindRadio(frame, "US customary units"));
    Click(FindRadio(frame, "inch"));
    Click(FindRadio(frame, "ksi"));
    Click(FindRadio(frame, "F"));
    Click(FindRadio(frame, "hour"));
    EXPECT_EQ(chooser.GetUnitFlags(), 0x3121);
    // Only the chosen system's grid is open; time always is.
    EXPECT_TRUE(Enabled(frame, "inch"));
    EXPECT_FALSE(Enabled(frame, "mm"));
    EXPECT_FALSE(Enabled(frame, "other", kSiStressOther));
    EXPECT_TRUE(Enabled(frame, "other", kUsStressOther));
    EXPECT_TRUE(Enabled(frame, "hour"));
    EXPECT_TRUE(Enabled(frame, "SI units"));
    KeepWindow("units_chooser_us.png");

    // SI, other length, Pa, K, year: 0x4 | 0x40 | 0x300 | 0x5000.
    Click(FindRadio(frame, "SI units"));
    Click(FindRadio(frame, "other", kSiLengthOther));
    Click(FindRadio(frame, "Pa"));
    Click(FindRadio(frame, "K"));
    Click(FindRadio(frame, "year"));
    EXPECT_EQ(chooser.GetUnitFlags(), 0x5344);
    EXPECT_TRUE(Enabled(frame, "mm"));
    EXPECT_FALSE(Enabled(frame, "inch"));
    EXPECT_FALSE(Enabled(frame, "psi"));

    // "other" time leaves the time field unset.
    Click(FindRadio(frame, "other", kTimeOther));
    EXPECT_EQ(chooser.GetUnitFlags(), 0x0344);

    // Missions go into bits 16-19 and come back from a code.
    Click(FindRadio(frame, "missions"));
    EXPECT_EQ(chooser.GetUnitFlags() & 0xf0000, 0x10000);
    chooser.SetUnitFlags(0x21232);
    EXPECT_TRUE(Checked(frame, "flights"));
    chooser.SetUnitFlags(0x10000);
    EXPECT_TRUE(Checked(frame, "missions"));
    EXPECT_FALSE(Checked(frame, "flights"));
    EXPECT_EQ(chooser.GetUnitFlags() & 0xf0000, 0x10000);
    KeepWindow("units_chooser_si.png");
}

TEST_F(UnitsPanelsTest, CodesSetIntoAChooserCheckTheirButtons)
{
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    UnitsChooser chooser(false);
    chooser.Build(frame, "Units");
    Show();
    EXPECT_EQ(FindRadio(frame, "missions"), nullptr);  // no passes label

    // Other length with Pa: SI with every unit other, Pa not preselected.
    chooser.SetUnitFlags(0x1344);
    EXPECT_TRUE(Checked(frame, "SI units"));
    EXPECT_TRUE(Checked(frame, "other", kSiLengthOther));
    EXPECT_TRUE(Checked(frame, "other", kSiStressOther));
    EXPECT_TRUE(Checked(frame, "other", kSiTemperatureOther));
    EXPECT_FALSE(Checked(frame, "Pa"));
    EXPECT_TRUE(Checked(frame, "sec"));

    // Inch, psi, F, day: US customary, its grid open and SI's closed.
    chooser.SetUnitFlags(0x4111);
    EXPECT_TRUE(Checked(frame, "US customary units"));
    EXPECT_TRUE(Checked(frame, "inch"));
    EXPECT_TRUE(Checked(frame, "psi"));
    EXPECT_TRUE(Checked(frame, "F"));
    EXPECT_TRUE(Checked(frame, "day"));
    EXPECT_FALSE(Enabled(frame, "mm"));
    EXPECT_TRUE(Enabled(frame, "ksi"));

    // A time of other selects sec.
    chooser.SetUnitFlags(0x6232);
    EXPECT_TRUE(Checked(frame, "sec"));
    EXPECT_TRUE(Checked(frame, "m"));
    EXPECT_TRUE(Checked(frame, "MPa"));
    EXPECT_TRUE(Checked(frame, "C"));
    EXPECT_EQ(chooser.GetUnitFlags(), 0x1232);
}

TEST_F(UnitsPanelsTest, DisplayShowsTheCodeAndWarnsWhileIncomplete)
{
    window->resize(640, 120);
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    ObsUnits units(0x1232);
    auto* display = new UnitsDisplay(&units, "Units:", frame);
    auto* quiet = new UnitsDisplay(&units, "", frame, UNITSDISPLAY_NO_WARNING);
    // A triangle standing on its base: the apex and the whole base drawn, the top corners clear.
    FXIcon* icon = display->warningIcon;
    ASSERT_NE(icon->getData(), nullptr);
    EXPECT_EQ(FXALPHAVAL(icon->getPixel(0, 0)), 0);
    EXPECT_EQ(FXALPHAVAL(icon->getPixel(16, 0)), 0);
    EXPECT_EQ(FXALPHAVAL(icon->getPixel(8, 0)), 255);
    for (int x = 0; x < 17; ++x) EXPECT_EQ(FXALPHAVAL(icon->getPixel(x, 15)), 255) << x;
    Show();

    EXPECT_EQ(Text(display), std::string("stress: ") + "MPa " + "  length: " + "m " + "  temp: " + "C " + "  time: " + "sec");
    EXPECT_TRUE(display->UnitsComplete());
    ASSERT_NE(display->warningLabel, nullptr);
    EXPECT_FALSE(display->warningLabel->shown());
    EXPECT_EQ(display->warningIcon->getWidth(), 17);
    EXPECT_EQ(display->warningIcon->getHeight(), 16);
    EXPECT_EQ(display->warningLabel->getIcon(), static_cast<FXIcon*>(display->warningIcon));
    EXPECT_EQ(quiet->warningLabel, nullptr);
    EXPECT_FALSE(display->text->isEnabled());
    EXPECT_TRUE(display->text->isEditable() == FALSE);
    EXPECT_EQ(display->changeButton->getPadLeft(), 12);
    EXPECT_EQ(display->changeButton->getPadRight(), 12);
    EXPECT_EQ(display->changeButton->getPadTop(), 2);
    EXPECT_EQ(display->changeButton->getPadBottom(), 2);
    EXPECT_EQ(display->changeButton->getSelector(), FXSelector(UnitsDisplay::ID_CHANGE));
    EXPECT_NE(display->getLayoutHints() & LAYOUT_FILL_X, 0u);
    KeepWindow("units_display_complete.png");

    // Code 0: every field unset, the warning shown.
    units.Set(0);
    EXPECT_EQ(Text(display), "stress: unset   length: unset   temp: unset   time: unset ");
    EXPECT_EQ(Text(quiet), Text(display));
    EXPECT_FALSE(display->UnitsComplete());
    EXPECT_TRUE(display->warningLabel->shown());
    KeepWindow("units_display_warning.png");

    // "other" time chosen: time unset, the warning stays.
    units.Set(0x0232);
    EXPECT_EQ(Text(display), "stress: MPa   length: m   temp: C   time: unset ");
    EXPECT_FALSE(display->UnitsComplete());
    EXPECT_TRUE(display->warningLabel->shown());
    units.Set(0x3121);
    EXPECT_EQ(Text(display), "stress: ksi   length: in   temp: F   time: hour");
    EXPECT_FALSE(display->warningLabel->shown());
}

TEST_F(UnitsPanelsTest, DisplaysLeaveTheirCodeAndOutliveIt)
{
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    ObsUnits units(0x1232);
    auto* display = new UnitsDisplay(&units, "", frame);
    ASSERT_EQ(units.observers.Count(), 1);
    EXPECT_EQ(units.tags[0], -1);
    delete display;
    EXPECT_EQ(units.observers.Count(), 0);

    // A code that goes first is not reached by the display that watched it.
    auto gone = std::make_unique<ObsUnits>(0x1232);
    auto* orphan = new UnitsDisplay(gone.get(), "", frame);
    gone.reset();
    delete orphan;
}

TEST_F(UnitsPanelsTest, ChangeOnAnUnsetCodeStartsFromMetreAndAccepts)
{
    window->resize(640, 120);
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    ObsUnits units(0);
    Recorder recorder;
    units.AddObserver(&recorder, 4);
    auto* display = new UnitsDisplay(&units, "Units:", frame);
    Show();

    ModalSteps steps(app);
    steps.Then("the Units dialog preselects SI, m, MPa, C, sec", [&](KELDialogBox& dialog) {
        ASSERT_NE(display->dialogPage, nullptr);
        FXWindow* page = display->dialogPage;
        EXPECT_EQ(std::string(display->dialogPage->units.groupBox->getText().text()), "Set Units:");
        EXPECT_EQ(dialog.Page(), display->dialogPage);
        EXPECT_TRUE(Checked(page, "SI units"));
        EXPECT_TRUE(Checked(page, "m"));
        EXPECT_TRUE(Checked(page, "MPa"));
        EXPECT_TRUE(Checked(page, "C"));
        EXPECT_TRUE(Checked(page, "sec"));
        EXPECT_EQ(FindRadio(page, "missions"), nullptr);
        KeepDialog(dialog, "units_change_dialog.png");
        Press(dialog.acceptButton);
    });
    steps.Start();
    Press(display->changeButton);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(steps.titles, std::deque<std::string>{"Units"});
    EXPECT_EQ(units.Get(), 0x1232);
    EXPECT_EQ(recorder.calls, (std::vector<std::vector<int>>{{0x1232, 4, 0}}));
    EXPECT_EQ(Text(display), "stress: MPa   length: m   temp: C   time: sec");
    EXPECT_FALSE(display->warningLabel->shown());
}

TEST_F(UnitsPanelsTest, ChangeDropsThePassesLabelAndCancelKeepsTheCode)
{
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    ObsUnits units(0x21232);  // flights
    auto* display = new UnitsDisplay(&units, "", frame);
    Show();

    // Accepted unchanged: the chooser has no passes label, so the field becomes 0.
    ModalSteps accept(app);
    accept.Then("accept", [&](KELDialogBox& dialog) { Press(dialog.acceptButton); });
    accept.Start();
    Press(display->changeButton);
    EXPECT_TRUE(accept.Done());
    EXPECT_EQ(units.Get(), 0x1232);

    // Cancelled after choosing US customary: nothing changes.
    ModalSteps cancel(app);
    cancel.Then("choose US customary, then cancel", [&](KELDialogBox& dialog) {
        Click(FindRadio(display->dialogPage, "US customary units"));
        Press(dialog.cancelButton);
    });
    cancel.Start();
    Press(display->changeButton);
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(units.Get(), 0x1232);

    // "other" time accepted: time unset, the warning back.
    ModalSteps other(app);
    other.Then("choose other time, accept", [&](KELDialogBox& dialog) {
        Click(FindRadio(display->dialogPage, "other", kTimeOther));
        Press(dialog.acceptButton);
    });
    other.Start();
    Press(display->changeButton);
    EXPECT_TRUE(other.Done());
    EXPECT_EQ(units.Get(), 0x0232);
    EXPECT_FALSE(display->UnitsComplete());
    EXPECT_TRUE(display->warningLabel->shown());
    EXPECT_EQ(Text(display), "stress: MPa   length: m   temp: C   time: unset ");
}

TEST_F(UnitsPanelsTest, ConversionPageHandsBackBothCodes)
{
    app->create();
    KELDialogBox dialog(window, "Model units");
    auto* page = new UnitsConvPanel(dialog.container, &dialog, "not shown");
    page->SetUnitFlags(0x3121, 0x1233);
    Show(&dialog);
    int fe = 0, shown = 0;
    page->GetUnitFlags(fe, shown);
    EXPECT_EQ(fe, 0x3121);
    EXPECT_EQ(shown, 0x1233);
    EXPECT_EQ(std::string(page->feUnits.groupBox->getText().text()), "Units used in FEM model");
    EXPECT_EQ(std::string(page->displayUnits.groupBox->getText().text()), "Units used for display");
    // Side by side in the page, FE model units first.
    EXPECT_EQ(page->feUnits.groupBox->getParent(), static_cast<FXWindow*>(page));
    EXPECT_LT(page->feUnits.groupBox->getX(), page->displayUnits.groupBox->getX());
    EXPECT_TRUE(page->IsValid());
    EXPECT_TRUE(page->Verify());
    EXPECT_TRUE(page->ConfirmCancel());
    KeepDialog(dialog, "units_conv_panel.png");
    // A click in the display chooser changes only the display code.
    Click(FindRadio(page->displayUnits.groupBox, "Pa"));
    page->GetUnitFlags(fe, shown);
    EXPECT_EQ(fe, 0x3121);
    EXPECT_EQ(shown, 0x1243);
}

TEST_F(UnitsPanelsTest, FixedPageShowsTheModelUnitsAboveTheDisplayChooser)
{
    app->create();
    KELDialogBox dialog(window, "Plot units");
    auto* page = new UnitsFixedConvPanel(dialog.container, &dialog, 0x3121, 0x5343);
    Show(&dialog);
    const char* words[] = {"in ", "ksi ", "F ", "hour"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(page->fixedWords[i]->getText().text()), words[i]) << i;
    EXPECT_EQ(page->displayUnits.GetUnitFlags(), 0x5343);
    EXPECT_EQ(dialog.Page(), static_cast<KELDialogPanel*>(page));
    // Below the page, in its parent.
    EXPECT_EQ(page->displayUnits.groupBox->getParent(), static_cast<FXWindow*>(dialog.container));
    KeepDialog(dialog, "units_fixed_conv_panel.png");

    KELDialogBox unset(window, "Plot units");
    auto* blank = new UnitsFixedConvPanel(unset.container, &unset, 0x6050, 0x1232);
    const char* blankWords[] = {"unset ", "other ", "unset ", "other "};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(blank->fixedWords[i]->getText().text()), blankWords[i]) << i;
}

// Windows made by the registry without an application cannot be deleted (their destructor asks
// the application to drop its timers): kept reachable until the process ends.
std::vector<FXObject*>* const registryMade = new std::vector<FXObject*>;

TEST_F(UnitsPanelsTest, WindowClassesAreRegisteredWithTheToolkit)
{
    for (const char* name : {"UnitsPanel", "UnitsConvPanel", "UnitsFixedConvPanel", "UnitsDisplay"}) {
        const FXMetaClass* meta = FXMetaClass::getMetaClassFromName(name);
        ASSERT_NE(meta, nullptr) << name;
        FXObject* made = meta->makeInstance();
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->getClassName(), name);
        registryMade->push_back(made);
    }
    // Default-made choosers carry no passes label; a default display watches nothing.
    EXPECT_FALSE(dynamic_cast<UnitsPanel*>((*registryMade)[0])->units.showPasses);
    auto* display = dynamic_cast<UnitsDisplay*>((*registryMade)[3]);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->units, nullptr);
    EXPECT_FALSE(display->UnitsComplete());
}

}  // namespace
