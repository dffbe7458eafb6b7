// The load-step display on a display (label gui, under xvfb-run): its three pages and their texts
// in both modes, the greyed sub-step, enabling and disabling, and the flows behind its buttons
// (select, sum of several steps, edit of several steps) run through their real dialogs. Captures
// of the three pages are kept as PNG in the working folder.
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/load_schedule/external_cft_panel.hpp"
#include "gui/load_schedule/load_step_dialogs.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "testsupport/records/load_step_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"

namespace {

using namespace FX;
using Item = LoadStepList::LoadStepItem;
using KelTest::MakeItem;
using KelTest::ThreeStepMap;
using KelTest::ModalSteps;
using KelTest::Press;

// Copies the characters into a std::string, so the temporary that getText returns may go, and
// EXPECT_EQ then compares contents where two plain char pointers would compare addresses.
std::string Text(const FXLabel* label) { return label->getText().text(); }

// Fixture for one display inside the kit's main window. A test builds the display with Make, gives
// it a selection through SetLoadSteps or SetLoadStep, runs a button's dialogs with PressAndRun,
// and then reads the display's public `steps`, `map` and labels together with `changed`.
class LoadStepDisplayTest : public KelTest::KitWindowTest {
protected:
    // Lays the window out again and keeps its picture.
    void Keep(const std::string& file)
    {
        window->layout();
        app->forceRefresh();
        // A layout may still be queued as a chore after the calls above, so the picture waits
        // until none is pending. ASSERT_TRUE returns from Keep only: on a timeout the picture is
        // left out and the test is marked failed, but the caller's next lines still run.
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        Screenshot(file);
    }
    LoadStepDisplay* Make(FXuint opts)
    {
        // Neither widget is deleted here, because a FOX parent deletes its children. The display
        // is built before Show, so it is already in the widget tree when the window comes up.
        auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* display = new LoadStepDisplay(&changed, 2 | 4, frame, opts | LAYOUT_FILL_X);
        Show();
        return display;
    }
    // Presses a display button from a timer, so that its dialogs run inside the test.
    void PressAndRun(FXButton* button, ModalSteps& steps)
    {
        // The script has to be started first: the press comes back only after the modal dialogs
        // have closed, so nothing after it could answer them. That is also why callers can read
        // the results on the line after PressAndRun.
        steps.Start();
        Press(button);
        EXPECT_TRUE(steps.Done());
    }
    // Starts false, so a true value after a flow can only come from an accepted dialog: the
    // setters leave it alone, and the tests use it to tell accept from cancel.
    ObsBool changed{false};
};

// Takes one display through zero, one and three items. All selections are set by the owner's call
// and no button is pressed, which is why `changed` must still be false at the end.
TEST_F(LoadStepDisplayTest, PagesFollowTheItemCount)
{
    LoadStepDisplay* display = Make(0);
    const LoadStepMap map = ThreeStepMap();
    EXPECT_EQ(display->getCurrent(), 0);
    EXPECT_EQ(Text(display->emptyLabel), "No load step selected");
    // The cast turns the derived icon pointer into the type getIcon returns, so that the same
    // object is compared through the same pointer type.
    EXPECT_EQ(display->emptyLabel->getIcon(), static_cast<FXIcon*>(display->attentionIcon));
    EXPECT_EQ(std::string(display->selectButton->getText().text()), "Select a load step");
    EXPECT_EQ(display->selectButton->getSelector(), FXSelector(LoadStepDisplay::ID_SELECT));
    EXPECT_EQ(display->selectButton->getPadLeft(), 12);
    EXPECT_EQ(display->selectButton->getPadRight(), 12);
    EXPECT_EQ(display->selectButton->getPadTop(), 2);
    EXPECT_EQ(display->selectButton->getPadBottom(), 2);
    // Masking first leaves just the two frame bits, so both must be set while other frame bits are
    // ignored.
    EXPECT_EQ(display->selectButton->getFrameStyle() & (FRAME_RAISED | FRAME_THICK), FXuint(FRAME_RAISED | FRAME_THICK));
    window->resize(420, 120);
    Keep("load_step_display_empty.png");

    // One item whose sub-step offers no choice: "----" greyed and disabled.
    display->SetLoadSteps(LoadStepList(MakeItem(3, -1)), map, 4);
    EXPECT_EQ(display->getCurrent(), 1);
    EXPECT_EQ(Text(display->stepLabel), "3");
    EXPECT_EQ(Text(display->subStepLabel), "----");
    EXPECT_EQ(display->subStepLabel->getTextColor(), app->getShadowColor());
    EXPECT_FALSE(display->subStepLabel->isEnabled());
    // The number is padded on the left to ten characters: nine blanks and "1" here, seven blanks
    // and "2.5" further down. A changed number format breaks these comparisons even when the value
    // is right.
    EXPECT_EQ(Text(display->multLabel), "         1");
    EXPECT_EQ(display->analysisCode, 4);

    // Sub-step 3: shown in the normal colour, enabled.
    display->SetLoadSteps(LoadStepList(MakeItem(3, 3, 2.5)), map, 4);
    EXPECT_EQ(Text(display->subStepLabel), "3");
    EXPECT_EQ(display->subStepLabel->getTextColor(), app->getForeColor());
    EXPECT_TRUE(display->subStepLabel->isEnabled());
    EXPECT_EQ(Text(display->multLabel), "       2.5");
    // The value labels are as wide as their sample texts, and so are their headings.
    FXFont* font = display->stepLabel->getFont();
    // The second argument is the number of characters to measure, so it must match the sample: six
    // and nine zeros. The labels may be wider than the digits because of their padding, hence "at
    // least" and not "equal".
    EXPECT_GE(display->stepLabel->getWidth(), font->getTextWidth("000000", 6));
    EXPECT_GE(display->multLabel->getWidth(), font->getTextWidth("000000000", 9));
    EXPECT_LT(display->subStepLabel->getWidth(), display->multLabel->getWidth());
    Keep("load_step_display_one.png");
    // FXSwitcher shows the current child and hides the others in its layout, not when the page is
    // set, so these two checks rely on the layout that Keep has just run.
    EXPECT_TRUE(display->childAtIndex(1)->shown());
    EXPECT_FALSE(display->childAtIndex(0)->shown());

    LoadStepList three;
    three.items.Append(MakeItem(2, -2));
    three.items.Append(MakeItem(5, -1));
    three.items.Append(MakeItem(7, 4));
    display->SetLoadSteps(three, map, 4);
    EXPECT_EQ(display->getCurrent(), 2);
    // One entry per item, in list order: -2 is written as ":FINAL", -1 adds no suffix, and 4 is
    // written as ":4". Steps 5 and 7 lie beyond the three steps of the map and are listed all the
    // same.
    EXPECT_EQ(Text(display->listLabel), "2:FINAL, 5, 7:4");
    EXPECT_EQ(Text(display->listHeading), "Sum values from load steps:");
    // The value of the private kListWidth, written out here because the test cannot reach it;
    // change both together.
    EXPECT_EQ(display->listLabel->getWidth(), 300);
    Keep("load_step_display_several.png");
    EXPECT_FALSE(changed.Get());
}

// The same external step 6 is shown in both forms: alone it reads "(CFT) 6" on the one-step page,
// next to step 2 it is plain "6" in the list text.
TEST_F(LoadStepDisplayTest, ExternalStepShowsItsMarkerOnlyAlone)
{
    LoadStepDisplay* display = Make(0);
    LoadStepMap map;
    map.EnsureLoadSteps(5);
    // The new step's number is returned. Steps 1 to 5 are all in use, so it is appended as 6; with
    // a spare step in the map it would take that number instead, as the Add CFT test shows.
    ASSERT_EQ(map.AddExtraStep(4, "m.inp", "r.dtp", 1, 0, false, -1), 6);
    display->SetLoadSteps(LoadStepList(MakeItem(6, -1)), map, 4);
    EXPECT_EQ(Text(display->stepLabel), "(CFT) 6");
    LoadStepList two;
    two.items.Append(MakeItem(6, -1));
    two.items.Append(MakeItem(2, -1));
    display->SetLoadSteps(two, map, 4);
    EXPECT_EQ(Text(display->listLabel), "6, 2");
}

// LOADSTEP_MULTIPLE changes the wording and LOADSTEP_MAX the button's selector; both are settled
// at construction, so no selection needs to be set here.
TEST_F(LoadStepDisplayTest, MultiStepModeTextsAndTheMaxSelect)
{
    LoadStepDisplay* display =
        Make(LoadStepDisplay::LOADSTEP_MULTIPLE | LoadStepDisplay::LOADSTEP_MAX | LoadStepDisplay::LOADSTEP_ALLOW_CFT);
    // The two blanks at the end belong to the label's text and must stay in the expected string.
    EXPECT_EQ(Text(display->emptyLabel), "No load steps selected  ");
    EXPECT_EQ(std::string(display->selectButton->getText().text()), "Select load steps");
    EXPECT_EQ(display->selectButton->getSelector(), FXSelector(LoadStepDisplay::ID_SELECT_MAX));
    EXPECT_EQ(Text(display->listHeading), "Load steps:");
    EXPECT_TRUE(display->allowCft);
    EXPECT_TRUE(display->IsMultiple());
    // The display's own bits never reach the toolkit's options word.
    EXPECT_EQ(display->getLayoutHints() & LoadStepDisplay::kOwnOptions, 0u);
}

// Fills each external field with a value that differs from its default, so that a field carried
// over by mistake would show up below.
TEST_F(LoadStepDisplayTest, SetLoadStepCarriesTheValuesButNotTheFiles)
{
    LoadStepDisplay* display = Make(0);
    const LoadStepMap map = ThreeStepMap();
    Item item = MakeItem(1, 2, 3.0);
    item.temp_mult = 0.5;
    item.temp_offset = 20.0;
    item.use_max = 1;
    item.ext_code = 4;
    item.ext_mesh_file = "ext.inp";
    item.ext_temp_file = "ext.odb";
    item.ext_load_step = 3;
    item.ext_sub_step = 2;
    display->SetLoadStep(item, map, 2);
    ASSERT_EQ(display->steps.items.Count(), 1);
    const Item& kept = display->steps.items[0];
    EXPECT_EQ(kept.load_step, 1);
    EXPECT_EQ(kept.sub_step, 2);
    EXPECT_EQ(kept.load_mult, 3.0);
    EXPECT_EQ(kept.temp_mult, 0.5);
    EXPECT_EQ(kept.temp_offset, 20.0);
    EXPECT_EQ(kept.use_max, 1);
    EXPECT_EQ(kept.ext_code, 0);
    EXPECT_TRUE(kept.ext_mesh_file.IsEmpty());
    EXPECT_TRUE(kept.ext_temp_file.IsEmpty());
    EXPECT_EQ(kept.ext_load_step, 0);
    // The default for the external sub-step is -1 and not 0, since 0 is a valid sub-step index.
    EXPECT_EQ(kept.ext_sub_step, -1);

    // The display still holds step 1 from above, so step 0 also shows that a rejected item clears
    // the earlier selection; -3 then covers the negative side. The streamed number names the
    // failing case in the report.
    for (int step : {0, -3}) {
        display->SetLoadStep(MakeItem(step, 1), map, 2);
        EXPECT_EQ(display->steps.items.Count(), 0) << step;
        EXPECT_EQ(display->getCurrent(), 0) << step;
    }
}

// The checks cover all three pages although only page 1 is current, because a page hidden now may
// be shown later without another call to disable or enable.
TEST_F(LoadStepDisplayTest, DisablingGreysEveryLabelAndButtonOnEveryPage)
{
    LoadStepDisplay* display = Make(0);
    // Sub-step 2 is chosen on purpose: with -1 the sub-step label would be greyed by its own rule,
    // and the checks after enable() would fail.
    display->SetLoadSteps(LoadStepList(MakeItem(1, 2)), ThreeStepMap(), 2);
    FXButton* buttons[] = {display->selectButton, display->editStepButton, display->editStepsButton};
    FXLabel* values[] = {display->stepLabel, display->subStepLabel, display->multLabel, display->listLabel};
    display->disable();
    for (FXButton* b : buttons) EXPECT_FALSE(b->isEnabled());
    for (FXLabel* l : values) {
        EXPECT_FALSE(l->isEnabled());
        EXPECT_EQ(l->getTextColor(), app->getShadowColor());
    }
    display->enable();
    for (FXButton* b : buttons) EXPECT_TRUE(b->isEnabled());
    for (FXLabel* l : values) {
        EXPECT_TRUE(l->isEnabled());
        EXPECT_EQ(l->getTextColor(), app->getForeColor());
    }
}

TEST_F(LoadStepDisplayTest, SelectOneStepThroughTheDialog)
{
    LoadStepDisplay* display = Make(0);
    display->SetLoadSteps(LoadStepList(), ThreeStepMap(), 2);
    ModalSteps steps(app);
    steps.Then("choose step 3, sub-step 1, multiplier 2.5", [](KELDialogBox& dialog) {
        auto* panel = dynamic_cast<LoadStepSinglePanel*>(dialog.container->getFirst());
        ASSERT_NE(panel, nullptr);
        // In this two-button form the roles are easily mixed up: acceptButton leads on to the
        // several-steps dialog, while extraAcceptButton takes the single step. Where there is no
        // extra button, acceptButton takes the step itself.
        EXPECT_EQ(std::string(dialog.acceptButton->getText().text()), "Sum multiple steps");
        ASSERT_NE(dialog.extraAcceptButton, nullptr);
        // The indexes are list positions counted from 0, so 2 means step 3. The sub-step position
        // depends on where the step's numbering starts: position 1 is sub-step 1 here, but would
        // be sub-step 2 for step 1, whose list begins at 1.
        panel->stepIndex.Set(2);
        panel->subIndex.Set(1);  // step 3 counts from sub-step 0
        panel->loadMult.Set(2.5);
        Press(dialog.extraAcceptButton);  // "Accept"
    });
    PressAndRun(display->selectButton, steps);
    // A single title proves that accepting the step did not open the several-steps dialog.
    ASSERT_EQ(steps.titles.size(), 1u);
    EXPECT_EQ(steps.titles[0], "Select load step");
    ASSERT_EQ(display->steps.items.Count(), 1);
    EXPECT_EQ(display->steps.items[0].load_step, 3);
    EXPECT_EQ(display->steps.items[0].sub_step, 1);
    EXPECT_EQ(display->steps.items[0].load_mult, 2.5);
    EXPECT_EQ(display->getCurrent(), 1);
    EXPECT_EQ(Text(display->subStepLabel), "1");
    EXPECT_TRUE(changed.Get());
}

// Starts from one item so that page 1 and its Edit button are in use; sub-step 4 must survive the
// cancelled dialog and the flag must stay false.
TEST_F(LoadStepDisplayTest, CancelChangesNothing)
{
    LoadStepDisplay* display = Make(0);
    display->SetLoadSteps(LoadStepList(MakeItem(1, 4)), ThreeStepMap(), 2);
    ModalSteps steps(app);
    steps.Then("cancel", [](KELDialogBox& dialog) { Press(dialog.cancelButton); });
    PressAndRun(display->editStepButton, steps);
    ASSERT_EQ(steps.titles.size(), 1u);
    EXPECT_EQ(steps.titles[0], "Edit load step");
    ASSERT_EQ(display->steps.items.Count(), 1);
    EXPECT_EQ(display->steps.items[0].sub_step, 4);
    EXPECT_FALSE(changed.Get());
}

TEST_F(LoadStepDisplayTest, SumOfStepsStartsFromOneRowPerStep)
{
    // Single-step mode, nothing selected, three load steps of which step 2 has one sub-step.
    LoadStepDisplay* display = Make(0);
    display->SetLoadSteps(LoadStepList(), ThreeStepMap(), 2);
    ModalSteps steps(app);
    // The scripted actions are used up in order, one for each dialog that opens: the first press
    // closes the one-step dialog and brings up the sum dialog that the second action reads.
    steps.Then("press Sum multiple steps", [](KELDialogBox& dialog) { Press(dialog.acceptButton); })
        .Then("read the rows and cancel", [](KELDialogBox& dialog) {
            auto* panel = dynamic_cast<LoadStepSumPanel*>(dialog.container->getFirst());
            ASSERT_NE(panel, nullptr);
            ASSERT_EQ(panel->table->getNumRows(), 3);
            // With nothing selected the table offers each step of the map once. Steps 1 and 3 have
            // several sub-steps and start at FINAL; step 2 has no choice to make and shows "----".
            const char* expected[][2] = {{"1", "FINAL"}, {"2", "----"}, {"3", "FINAL"}};
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(std::string(panel->table->getItemText(r, 0).text()), expected[r][0]);
                EXPECT_EQ(std::string(panel->table->getItemText(r, 1).text()), expected[r][1]);
            }
            Press(dialog.cancelButton);
        });
    PressAndRun(display->selectButton, steps);
    ASSERT_EQ(steps.titles.size(), 2u);
    EXPECT_EQ(steps.titles[1], "Select load steps");
    // Cancelling the second dialog drops the whole flow: the rows it proposed never reach the
    // display, which stays on the empty page.
    EXPECT_EQ(display->steps.items.Count(), 0);
    EXPECT_EQ(display->getCurrent(), 0);
}

// LOADSTEP_SINGLE_ONLY limits the first selection and nothing else. The two halves build on each
// other: the step accepted in the first puts the display on page 1, whose Edit button the second
// half presses.
TEST_F(LoadStepDisplayTest, SingleOnlyOffersNoSecondButtonOnSelectButOnEdit)
{
    LoadStepDisplay* display = Make(LoadStepDisplay::LOADSTEP_SINGLE_ONLY);
    display->SetLoadSteps(LoadStepList(), ThreeStepMap(), 2);
    ModalSteps steps(app);
    steps.Then("accept step 1 FINAL", [](KELDialogBox& dialog) {
        EXPECT_EQ(dialog.extraAcceptButton, nullptr);
        Press(dialog.acceptButton);
    });
    PressAndRun(display->selectButton, steps);
    ASSERT_EQ(display->steps.items.Count(), 1);
    EXPECT_EQ(display->steps.items[0].load_step, 1);
    EXPECT_EQ(display->steps.items[0].sub_step, -2);  // FINAL preselected

    // A second script object is used because the first has already run to its end with its own
    // dialog.
    ModalSteps edit(app);
    edit.Then("the edit dialog has both buttons", [](KELDialogBox& dialog) {
        EXPECT_NE(dialog.extraAcceptButton, nullptr);
        Press(dialog.cancelButton);
    });
    PressAndRun(display->editStepButton, edit);
}

// Accepting the rows untouched still rewrites the items: use_max falls from 1 to 0 and the
// multiplier is rounded, while sub-step -4 stays and keeps the text "MAX". The flag is set too,
// although the user changed nothing.
TEST_F(LoadStepDisplayTest, EditOfSeveralStepsDropsTheMaxSettingAndRoundsTheMultiplier)
{
    LoadStepDisplay* display = Make(0);
    Item max = MakeItem(1, -4, 1.23456);
    max.use_max = 1;
    LoadStepList two;
    two.items.Append(max);
    two.items.Append(MakeItem(3, 2));
    display->SetLoadSteps(two, ThreeStepMap(), 2);
    ModalSteps steps(app);
    steps.Then("accept the rows as they are", [](KELDialogBox& dialog) { Press(dialog.acceptButton); });
    PressAndRun(display->editStepsButton, steps);
    ASSERT_EQ(steps.titles.size(), 1u);
    EXPECT_EQ(steps.titles[0], "Select load steps");
    ASSERT_EQ(display->steps.items.Count(), 2);
    EXPECT_EQ(display->steps.items[0].use_max, 0);
    EXPECT_EQ(display->steps.items[0].sub_step, -4);
    // 1.23456 rounded to three decimals. The comparison is exact, so the result has to be the very
    // double that the literal 1.235 gives.
    EXPECT_EQ(display->steps.items[0].load_mult, 1.235);
    EXPECT_EQ(Text(display->listLabel), "1:MAX, 3:2");
    EXPECT_TRUE(changed.Get());
}

TEST_F(LoadStepDisplayTest, EditOneStepIntoASumThroughARowEdit)
{
    // Page 1's Edit, then "Sum multiple steps": the one item and a blank row; the blank row is
    // filled through its own one-step dialog before the sum can be accepted.
    LoadStepDisplay* display = Make(0);
    Item max = MakeItem(1, -4, 2.0);
    max.use_max = 1;
    display->SetLoadSteps(LoadStepList(max), ThreeStepMap(), 2);
    ModalSteps steps(app);
    LoadStepSumPanel* sum = nullptr;
    steps.Then("press Sum multiple steps", [](KELDialogBox& dialog) { Press(dialog.acceptButton); })
        .Then("click the blank row", [&sum, this](KELDialogBox& dialog) {
            sum = dynamic_cast<LoadStepSumPanel*>(dialog.container->getFirst());
            ASSERT_NE(sum, nullptr);
            ASSERT_EQ(sum->table->getNumRows(), 2);
            // The blank row has no load step yet, which makes the whole sum invalid: the row
            // carries the attention icon and the accept button is disabled until the row is
            // filled.
            EXPECT_FALSE(sum->IsValid());
            EXPECT_EQ(sum->table->getItemIcon(1, 0), static_cast<FXIcon*>(sum->attentionIcon));
            app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
            EXPECT_FALSE(dialog.acceptButton->isEnabled());
            // Row 1, column 0, both counted from 0: the second row. FXTable passes the address of
            // such a position as the data of its SEL_COMMAND message, so the handler is called
            // here just as a real click would call it.
            FXTablePos pos{1, 0};
            // This call opens the row's own dialog and returns only after it has closed. The third
            // scripted action therefore runs inside this line, before the checks below it,
            // although it is written after this one.
            sum->handle(sum->table, FXSEL(SEL_COMMAND, LoadStepSumPanel::ID_TABLE), &pos);
            EXPECT_TRUE(sum->IsValid());
            EXPECT_EQ(sum->table->getItemIcon(1, 0), static_cast<FXIcon*>(nullptr));
            Press(dialog.acceptButton);
        })
        .Then("the row's dialog: step 2", [](KELDialogBox& dialog) {
            auto* panel = dynamic_cast<LoadStepSinglePanel*>(dialog.container->getFirst());
            ASSERT_NE(panel, nullptr);
            // List position 1 is step 2. That step has a single sub-step, so the item comes back
            // with sub-step -1 and is listed as "2" without a suffix.
            panel->stepIndex.Set(1);
            Press(dialog.acceptButton);
        });
    PressAndRun(display->editStepButton, steps);
    // Titles are kept in the order in which the dialogs opened, so the row's dialog comes last
    // although it closed before the sum dialog did.
    ASSERT_EQ(steps.titles.size(), 3u);
    EXPECT_EQ(steps.titles[0], "Edit load step");
    EXPECT_EQ(steps.titles[2], "Select load step");
    ASSERT_EQ(display->steps.items.Count(), 2);
    EXPECT_EQ(display->steps.items[0].load_step, 1);
    EXPECT_EQ(display->steps.items[0].sub_step, -4);
    EXPECT_EQ(display->steps.items[0].use_max, 0);
    EXPECT_EQ(display->steps.items[1].load_step, 2);
    EXPECT_EQ(display->steps.items[1].sub_step, -1);
    EXPECT_EQ(Text(display->listLabel), "1:MAX, 2");
    EXPECT_TRUE(changed.Get());
}

TEST_F(LoadStepDisplayTest, AddCftMakesANewExternalStepFromTheNamedResult)
{
    // One ABAQUS brick and a result in the neutral DTP form holding load steps 1 and 3, the
    // latter with sub-steps 1 to 4; written here by hand.
    KCore::InstallCodeWrappers();
    // A unit cube of eight nodes and one element, just enough mesh for the result file below to
    // refer to.
    const std::string mesh = HomeFile("brick.inp",
                                      "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
                                      "*ELEMENT, TYPE=C3D8, ELSET=E\n1,1,2,3,4,5,6,7,8\n");
    const std::string dtp = HomeFile("brick.dtp",
                                     "LOADSTEP 1\nSTRESS\n1 1 0 0 0 0 0\n2 1 0 0 0 0 0\n"
                                     "LOADSTEP 3\nSUBSTEP 1\nSTRESS\n1 2 0 0 0 0 0\nSUBSTEP 2\nSTRESS\n1 3 0 0 0 0 0\n"
                                     "SUBSTEP 3\nSTRESS\n1 4 0 0 0 0 0\nSUBSTEP 4\nSTRESS\n1 5 0 0 0 0 0\n");
    // Three load steps and a spare fourth, which the new external step takes over.
    LoadStepMap map = ThreeStepMap();
    // EnsureLoadSteps brings the map to four steps and MarkEmpty turns the last into the spare. It
    // has to be done before SetLoadSteps, because the display works on its own copy of the map.
    map.EnsureLoadSteps(4);
    map.MarkEmpty(4);
    LoadStepDisplay* display = Make(LoadStepDisplay::LOADSTEP_ALLOW_CFT);
    display->SetLoadSteps(LoadStepList(), map, 4);
    ModalSteps steps(app);
    steps.Then("choose Add CFT", [](KELDialogBox& dialog) {
             auto* panel = dynamic_cast<LoadStepSinglePanel*>(dialog.container->getFirst());
             ASSERT_NE(panel, nullptr);
             // Four entries although the map has four steps: the spare one is not offered, and the
             // last place is taken by the entry that adds a step.
             ASSERT_EQ(panel->stepList->getNumItems(), 4);  // 1, 2, 3, "Add CFT"
             EXPECT_EQ(std::string(panel->stepList->getItemText(3).text()), "Add CFT");
             panel->stepIndex.Set(3);
             // Set in the first dialog, before the external result is named; the value must be
             // kept across the second dialog and end up in the new item.
             panel->loadMult.Set(-1.5);
             Press(dialog.extraAcceptButton);
         })
        .Then("name the result, step 3 at its third sub-step", [&](KELDialogBox& dialog) {
            auto* cft = dynamic_cast<ExternalCFTPanel*>(dialog.container->getFirst());
            ASSERT_NE(cft, nullptr);
            // The last two arguments are load step 3 as numbered in the file and a sub-step
            // position counted from 0, so 2 means SUBSTEP 3. The same 2 is expected in
            // externalSubStep below.
            cft->SetValues(4, mesh.c_str(), dtp.c_str(), 3, 2);
            Press(dialog.acceptButton);
        });
    PressAndRun(display->selectButton, steps);
    ASSERT_EQ(steps.titles.size(), 2u);
    EXPECT_EQ(steps.titles[1], "Select external mesh information");
    // Still four steps: the spare was reused and nothing appended, so step 4 is now an external
    // step and no longer empty.
    ASSERT_EQ(display->map.NumLoadSteps(), 4);
    EXPECT_TRUE(display->map.IsTractionStep(4));
    EXPECT_FALSE(display->map.IsEmptyStep(4));
    const KTools::List<LoadStepCFTInfo> extra = display->map.GetExtraSteps();
    ASSERT_EQ(extra.Count(), 1);
    EXPECT_EQ(extra[0].loadStep, 4);
    EXPECT_EQ(extra[0].modelType, 4);
    EXPECT_EQ(std::string(extra[0].meshFile.CStr()), mesh);
    EXPECT_EQ(std::string(extra[0].stressFile.CStr()), dtp);
    EXPECT_EQ(extra[0].externalStep, 3);
    EXPECT_EQ(extra[0].externalSubStep, 2);
    EXPECT_FALSE(extra[0].modal);
    EXPECT_EQ(extra[0].secondSubStep, -1);
    ASSERT_EQ(display->steps.items.Count(), 1);
    EXPECT_EQ(display->steps.items[0].load_step, 4);
    // The external sub-step is kept in the map's record, not in the item. The item itself has no
    // sub-step to choose, hence -1 and the "----" shown for it.
    EXPECT_EQ(display->steps.items[0].sub_step, -1);
    EXPECT_EQ(display->steps.items[0].load_mult, -1.5);
    EXPECT_EQ(Text(display->stepLabel), "(CFT) 4");
    EXPECT_EQ(Text(display->subStepLabel), "----");
    EXPECT_TRUE(changed.Get());
}

TEST_F(LoadStepDisplayTest, MaxFormOfTheFirstSelectionOffersMax)
{
    LoadStepDisplay* display = Make(LoadStepDisplay::LOADSTEP_SINGLE_ONLY | LoadStepDisplay::LOADSTEP_MAX);
    display->SetLoadSteps(LoadStepList(), ThreeStepMap(), 2);
    ModalSteps steps(app);
    steps.Then("step 1 ends its sub-steps with MAX, preselected", [](KELDialogBox& dialog) {
        auto* panel = dynamic_cast<LoadStepSinglePanel*>(dialog.container->getFirst());
        ASSERT_NE(panel, nullptr);
        // LOADSTEP_MAX reaches the panel as useMax 1. It adds the seventh entry and moves the
        // preselection to it, at position 6; without the option the same step starts at FINAL.
        EXPECT_EQ(panel->useMax, 1);
        ASSERT_EQ(panel->subList->getNumItems(), 7);  // 1 to 5, FINAL, MAX
        EXPECT_EQ(std::string(panel->subList->getItemText(6).text()), "MAX");
        EXPECT_EQ(panel->subIndex.Get(), 6);
        Press(dialog.acceptButton);
    });
    PressAndRun(display->selectButton, steps);
    ASSERT_EQ(display->steps.items.Count(), 1);
    EXPECT_EQ(display->steps.items[0].load_step, 1);
    // Accepting MAX is stored twice, as sub-step -4 and as use_max 1, whereas FINAL is stored as
    // -2.
    EXPECT_EQ(display->steps.items[0].sub_step, -4);
    EXPECT_EQ(display->steps.items[0].use_max, 1);
    EXPECT_EQ(Text(display->subStepLabel), "MAX");
}

}  // namespace
