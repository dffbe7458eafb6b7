// The load-step selection dialogs on a display (label gui, under xvfb-run): the one-step panel's
// step and sub-step lists and what it reads back, the external-step dialog it opens for "Add
// CFT" (cancelled), and the several-steps panel's table, its resize, its attention icons and its
// Accept rule. Captures of both dialogs are kept as PNG in the working folder.
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/load_schedule/load_step_dialogs.hpp"
#include "testsupport/records/load_step_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"
// Last: Xlib names events by macros.
#include "testsupport/windows/kit_x_events.hpp"

namespace {

using namespace FX;
using Item = LoadStepList::LoadStepItem;
using KelTest::MakeItem;
using KelTest::ThreeStepMap;
using KelTest::ModalSteps;
using KelTest::Press;

std::vector<std::string> Entries(const FXListBox* box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->getNumItems(); ++i) out.push_back(box->getItemText(i).text());
    return out;
}

// The list must have a current item: an empty list box has current index -1, which getItemText
// does not accept. The test with an empty step list therefore checks getNumItems instead.
std::string Current(const FXListBox* box) { return box->getItemText(box->getCurrentItem()).text(); }

// Adds two dialog helpers to the kit's window fixture. The tests below build their dialog on the
// stack and their panel with new: the panel is a child of the dialog's container, so the toolkit
// deletes it with the dialog and no test does so itself.
class LoadStepDialogsTest : public KelTest::KitWindowTest {
protected:
    // Whether the dialog's Accept is enabled once the button asked its dialog, as the toolkit's
    // idle update does.
    static bool AcceptEnabled(KELDialogBox& dialog)
    {
        // The update message goes straight to the button's target with the button as sender, so
        // the enabled state is current on return without running the event loop.
        FXButton* accept = dialog.acceptButton;
        accept->getTarget()->handle(accept, FXSEL(SEL_UPDATE, accept->getSelector()), nullptr);
        return accept->isEnabled();
    }
    void Keep(KELDialogBox& dialog, const std::string& file)
    {
        // Both conditions are needed. A dialog can be shown while its layout chore is still
        // queued, and the width and height read below would then be those from before the layout.
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        // The qualified name is required, because the Keep declared here hides the one of the base
        // class.
        KitWindowTest::Keep(image, file);
    }
};

TEST_F(LoadStepDialogsTest, StepListSkipsTheSpareStepAndOffersAddCft)
{
    app->create();
    LoadStepMap map;
    map.EnsureLoadSteps(2);
    // The external step takes the next free number: two steps exist, so it becomes 3.
    ASSERT_EQ(map.AddExtraStep(4, "m.inp", "r.dtp", 1, 0, false, -1), 3);
    map.EnsureLoadSteps(4);
    // Step 4 exists in the map but is marked empty. It must not get an entry, so the expected list
    // goes from "(CFT) 3" straight to "Add CFT".
    map.MarkEmpty(4);
    KELDialogBox dialog(window, "Select load step");
    auto* panel = new LoadStepSinglePanel(dialog.container, 2 | 4, false);
    panel->Init(LoadStepList(), map, 4, true, 0);
    Show(&dialog);
    EXPECT_EQ(Entries(panel->stepList), (std::vector<std::string>{"1", "2", "(CFT) 3", "Add CFT"}));
    EXPECT_EQ(panel->stepList->getNumVisible(), 4);
    // Nothing selected: the first entry, whose single sub-step offers no choice.
    EXPECT_EQ(panel->stepIndex.Get(), 0);
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    EXPECT_FALSE(panel->subList->isEnabled());
    EXPECT_EQ(panel->loadMult.Get(), 1.0);
    // The external step has no sub-steps either.
    panel->stepIndex.Set(2);
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"--"}));
    Item item;
    LoadStepMap back;
    ASSERT_TRUE(panel->GetSelection(item, back));
    // Index 2 reads back as load step 3, and the lone "--" entry as sub-step -1.
    EXPECT_EQ(item.load_step, 3);
    EXPECT_EQ(item.sub_step, -1);
    dialog.hide();
}

TEST_F(LoadStepDialogsTest, SubStepListsByModeAndPreselection)
{
    app->create();
    const LoadStepMap map = ThreeStepMap();
    const std::vector<std::string> one{"1", "2", "3", "4", "5", "FINAL"};
    // Works on a copy of the six common entries, so `one` stays unchanged for the cases that
    // expect no extra entry.
    auto with = [&](const char* last) {
        std::vector<std::string> all = one;
        all.push_back(last);
        return all;
    };
    // Each case gives the mode, the item's max setting and its wanted sub-step, then the list and
    // the selected entry. A wanted -1 selects FINAL in single-step mode but ALL in multi-step
    // mode. ALL also wins there for -2, the value FINAL reads back as elsewhere in these tests.
    // MAX is listed only in the case with the max setting on, where -4 selects it.
    const struct {
        bool multi;
        int useMax, sub;
        std::vector<std::string> entries;
        const char* current;
    } cases[] = {
        {false, 0, -1, one, "FINAL"},       {true, 0, -1, with("ALL"), "ALL"}, {false, 1, -4, with("MAX"), "MAX"},
        {false, 0, 3, one, "3"},            {true, 0, -2, with("ALL"), "ALL"},
    };
    for (const auto& c : cases) {
        KELDialogBox dialog(window, "Select load step");
        auto* panel = new LoadStepSinglePanel(dialog.container, 2, c.multi);
        Item item = MakeItem(1, c.sub);
        // The setting must travel in the item. Init takes its last argument, 0 here, only when the
        // list is empty.
        item.use_max = c.useMax;
        panel->Init(LoadStepList(item), map, 2, false, 0);
        dialog.create();
        EXPECT_EQ(Entries(panel->subList), c.entries) << c.multi << c.sub;
        EXPECT_EQ(Current(panel->subList), c.current) << c.multi << c.sub;
        EXPECT_TRUE(panel->subList->isEnabled());
        // The drop-down opens tall enough for its whole list: six rows for the plain cases, seven
        // with ALL or MAX.
        EXPECT_EQ(panel->subList->getNumVisible(), static_cast<int>(c.entries.size()));
    }
}

// The two temperature fields are set away from their defaults on purpose, so the test can tell a
// fresh item from a copy of the held one. They must read back as 1.0 and 0.0, while the multiplier
// 4.0 and the max setting carry over.
TEST_F(LoadStepDialogsTest, TheChosenItemKeepsOnlyStepSubStepMultiplierAndMaxSetting)
{
    app->create();
    KELDialogBox dialog(window, "Select load step");
    auto* panel = new LoadStepSinglePanel(dialog.container, 2, false);
    Item held = MakeItem(1, 3, 4.0);
    held.temp_mult = 0.5;
    held.temp_offset = 30.0;
    held.use_max = 1;
    panel->Init(LoadStepList(held), ThreeStepMap(), 2, false, 0);
    Show(&dialog);
    EXPECT_EQ(Current(panel->subList), "3");
    EXPECT_EQ(panel->loadMult.Get(), 4.0);
    Keep(dialog, "load_step_single_dialog.png");

    // Another step: its own sub-steps; the number chosen before (3) is kept where it exists.
    panel->stepIndex.Set(2);
    EXPECT_EQ(Entries(panel->subList), (std::vector<std::string>{"0", "1", "2", "FINAL", "MAX"}));
    EXPECT_EQ(Current(panel->subList), "MAX");
    panel->stepIndex.Set(0);
    EXPECT_EQ(Current(panel->subList), "MAX");
    // Index 1 in the list of step 1 is sub-step 2. After the change to step 3 the selection is
    // again "2", now at index 2, so the match is made by sub-step number and not by list position.
    panel->subIndex.Set(1);
    panel->stepIndex.Set(2);
    EXPECT_EQ(Current(panel->subList), "2");

    panel->subIndex.Set(3);  // FINAL
    Item item;
    LoadStepMap back;
    ASSERT_TRUE(panel->GetSelection(item, back));
    EXPECT_EQ(item.load_step, 3);
    EXPECT_EQ(item.sub_step, -2);
    EXPECT_EQ(item.load_mult, 4.0);
    // The max setting stays on although FINAL was chosen: it belongs to the item and is not
    // derived from the selected sub-step.
    EXPECT_EQ(item.use_max, 1);
    EXPECT_EQ(item.temp_mult, 1.0);
    EXPECT_EQ(item.temp_offset, 0.0);
    panel->subIndex.Set(4);  // MAX
    ASSERT_TRUE(panel->GetSelection(item, back));
    EXPECT_EQ(item.sub_step, -4);
    dialog.hide();
}

TEST_F(LoadStepDialogsTest, AStepTheListLacksSelectsTheFirstStep)
{
    // Step 0, or a step beyond the map's three, must not read back as step 0 or as "Add CFT".
    app->create();
    // The three values cover a step below the range, the first one past it and one far past it.
    // Step 4 is the edge case, because 4 - 1 = 3 is the index just after the last step's entry.
    for (int step : {0, 4, 99}) {
        KELDialogBox dialog(window, "Select load step");
        auto* panel = new LoadStepSinglePanel(dialog.container, 2, false);
        panel->Init(LoadStepList(MakeItem(step, 2, 3.0)), ThreeStepMap(), 2, true, 0);
        dialog.create();
        EXPECT_EQ(panel->stepIndex.Get(), 0) << step;
        EXPECT_EQ(Current(panel->stepList), "1") << step;
        // Only the step falls back. The wanted sub-step 2 is still looked up under step 1, which
        // has it.
        EXPECT_EQ(Current(panel->subList), "2") << step;
        Item item;
        LoadStepMap back;
        ASSERT_TRUE(panel->GetSelection(item, back)) << step;
        EXPECT_EQ(item.load_step, 1) << step;
        EXPECT_EQ(item.sub_step, 2) << step;
        // A count of three shows that no external step was added on the way.
        EXPECT_EQ(back.NumLoadSteps(), 3) << step;
    }
}

TEST_F(LoadStepDialogsTest, NoStepListedOpensTheExternalDialogAndItsCancelGivesNothing)
{
    app->create();
    KELDialogBox dialog(window, "Select load step");
    auto* panel = new LoadStepSinglePanel(dialog.container, 2 | 4, false);
    // An empty map with external steps not allowed leaves the list without a single entry, so
    // there is no step for GetSelection to read.
    panel->Init(LoadStepList(), LoadStepMap(), 4, false, 0);
    dialog.create();
    EXPECT_EQ(panel->stepList->getNumItems(), 0);
    ModalSteps steps(app);
    steps.Then("cancel the external-step dialog", [](KELDialogBox& external) { Press(external.cancelButton); });
    // The scripted step has to be started before GetSelection, which does not return until the
    // external-step dialog it opens is closed.
    steps.Start();
    // The item and the map start with marker values, 9 and 7 steps. Finding them unchanged after
    // the cancel proves that neither output was written.
    Item item = MakeItem(9, 9);
    LoadStepMap back;
    back.EnsureLoadSteps(7);
    EXPECT_FALSE(panel->GetSelection(item, back));
    EXPECT_TRUE(steps.Done());
    // An ASSERT, because the next check reads titles[0] and needs that element to exist.
    ASSERT_EQ(steps.titles.size(), 1u);
    EXPECT_EQ(steps.titles[0], "Select external mesh information");
    EXPECT_EQ(item.load_step, 9);
    EXPECT_EQ(back.NumLoadSteps(), 7);
    EXPECT_EQ(panel->map.NumLoadSteps(), 0);
}

TEST_F(LoadStepDialogsTest, SumTableLayoutAndStartingRows)
{
    app->create();
    LoadStepMap map = ThreeStepMap();
    // The map already holds three steps, so the external one becomes 4, the number in the label
    // "(CFT) 4" checked below.
    const int external = map.AddExtraStep(4, "m.inp", "r.dtp", 1, 0, false, -1);
    KELDialogBox dialog(window, "Select load steps");
    auto* panel = new LoadStepSumPanel(dialog.container, &dialog, 2, false);
    LoadStepList two;
    two.items.Append(MakeItem(1, -2, 1.23456));
    two.items.Append(MakeItem(external, -1, 0.5));
    panel->Init(two, map, 2, false);
    Show(&dialog);
    FXTable* table = panel->table;
    EXPECT_EQ(table->getNumRows(), 2);
    EXPECT_EQ(table->getNumColumns(), 5);
    EXPECT_EQ(std::string(table->getColumnText(0).text()), "Step");
    EXPECT_EQ(std::string(table->getColumnText(1).text()), "Sub");
    EXPECT_EQ(std::string(table->getColumnText(2).text()), "LMult");
    EXPECT_EQ(std::string(table->getColumnText(3).text()), "");
    EXPECT_EQ(std::string(table->getRowText(1).text()), "2");
    // The table has five columns but shows three at a time, which are the step, sub-step and
    // multiplier columns.
    EXPECT_EQ(table->getVisibleColumns(), 3);
    EXPECT_EQ(table->getVisibleRows(), 2);
    EXPECT_EQ(table->getDefColumnWidth(), table->getFont()->getTextWidth("0000000000", 10));
    // With two rows everything fits, so both scroll bars are switched off. The mask picks out
    // these two flags and ignores the other scroll style bits.
    EXPECT_EQ(table->getScrollStyle() & (HSCROLLER_NEVER | VSCROLLER_NEVER), FXuint(HSCROLLER_NEVER | VSCROLLER_NEVER));
    // 1.23456 is rounded to 1.235 and padded on the left to ten characters, the same count as the
    // ten zeros that set the column width.
    EXPECT_EQ(std::string(table->getItemText(0, 2).text()), "     1.235");
    EXPECT_EQ(std::string(table->getItemText(1, 0).text()), "(CFT) 4");
    EXPECT_TRUE(panel->IsValid());
    Keep(dialog, "load_step_sum_dialog.png");

    // Eleven rows: the vertical scroll bar is always shown and ten rows are visible.
    panel->numSteps.Set(11);
    EXPECT_EQ(table->getVisibleRows(), 10);
    EXPECT_NE(table->getScrollStyle() & VSCROLLER_ALWAYS, 0u);
    dialog.hide();
}

TEST_F(LoadStepDialogsTest, FewerRowsKeepTheirValuesAndNewRowsBlockAccept)
{
    app->create();
    KELDialogBox dialog(window, "Select load steps");
    auto* panel = new LoadStepSumPanel(dialog.container, &dialog, 2, true);
    LoadStepList five;
    // Each row gets its own sub-step (1 to 5) and multiplier (1.5 to 5.5), so a row that is lost,
    // moved or mixed up shows in the checks below.
    for (int i = 0; i < 5; ++i) five.items.Append(MakeItem(1, i + 1, 1.5 + i));
    panel->Init(five, ThreeStepMap(), 2, false);
    Show(&dialog);
    EXPECT_TRUE(AcceptEnabled(dialog));

    panel->numSteps.Set(3);
    ASSERT_EQ(panel->table->getNumRows(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(std::string(panel->table->getItemText(r, 1).text()), std::to_string(r + 1));
        EXPECT_DOUBLE_EQ(panel->ReadRow(r).load_mult, 1.5 + r);
    }
    EXPECT_TRUE(panel->IsValid());

    // Growing back to five does not bring the dropped rows back: rows 3 and 4 come up blank with
    // the attention icon, and row 2 keeps its values and has no icon.
    panel->numSteps.Set(5);
    ASSERT_EQ(panel->table->getNumRows(), 5);
    for (int r = 3; r < 5; ++r) {
        EXPECT_EQ(std::string(panel->table->getItemText(r, 0).text()), "");
        EXPECT_EQ(panel->table->getItemIcon(r, 0), static_cast<FXIcon*>(panel->attentionIcon));
    }
    EXPECT_EQ(panel->table->getItemIcon(2, 0), static_cast<FXIcon*>(nullptr));
    EXPECT_FALSE(panel->IsValid());
    // The panel was built with the dialog as its data object, so the button's update asks the
    // panel's IsValid and goes grey while a row is blank.
    EXPECT_FALSE(AcceptEnabled(dialog));

    // A cancelled row edit leaves the blank row blank.
    ModalSteps steps(app);
    steps.Then("cancel the row's dialog", [](KELDialogBox& row) { Press(row.cancelButton); });
    steps.Start();
    // EditRow runs a modal dialog and returns only after the step started above has pressed Cancel
    // in it.
    EXPECT_FALSE(panel->EditRow(3));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(panel->table->getItemIcon(3, 0), static_cast<FXIcon*>(panel->attentionIcon));
    EXPECT_FALSE(panel->IsValid());
    dialog.hide();
}

TEST_F(LoadStepDialogsTest, AClickOnARowEditsThatRow)
{
    app->create();
    KELDialogBox dialog(window, "Select load steps");
    auto* panel = new LoadStepSumPanel(dialog.container, &dialog, 2, false);
    LoadStepList two;
    two.items.Append(MakeItem(1, 2));
    two.items.Append(MakeItem(1, 3));
    panel->Init(two, ThreeStepMap(), 2, false);
    Show(&dialog);
    FXTable* table = panel->table;
    ModalSteps steps(app);
    steps.Then("the row's dialog starts from the row and takes step 3", [](KELDialogBox& row) {
        // The one-step panel is the first child of the row dialog's container. The cast gives null
        // for any other widget, and the ASSERT then leaves the step before the pointer is used.
        auto* single = dynamic_cast<LoadStepSinglePanel*>(row.container->getFirst());
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(single->stepIndex.Get(), 0);
        // Row 1 holds sub-step 3 and row 0 holds 2, so this entry shows that the dialog was
        // started from the clicked row.
        EXPECT_EQ(Current(single->subList), "3");
        // The step has to be set before the sub-step, since a change of step refills the sub-step
        // list. Index 0 then means sub-step 0 of step 3.
        single->stepIndex.Set(2);
        single->subIndex.Set(0);
        Press(row.acceptButton);
    });
    steps.Start();
    // The middle of the second row's sub-step cell (the table gives cell places in its own
    // window's coordinates), pressed and released as the server sends them.
    const int x = table->getColumnX(1) + table->getColumnWidth(1) / 2;
    const int y = table->getRowY(1) + table->getRowHeight(1) / 2;
    ASSERT_TRUE(KelTest::SendXButton(table, true, Button1, x, y, 0));
    // In an X event the state gives the buttons held just before it. That is why the press carries
    // 0 and the release carries the mask of button 1.
    ASSERT_TRUE(KelTest::SendXButton(table, false, Button1, x, y, Button1Mask));
    // Waiting for "no modal window" alone would succeed at once, before the click is handled. The
    // recorded title shows that the dialog did open, and only then does its absence mean it has
    // closed.
    EXPECT_TRUE(PumpUntil([&] { return steps.titles.size() == 1 && app->getModalWindow() == nullptr; }));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(std::string(table->getItemText(1, 0).text()), "3");
    EXPECT_EQ(std::string(table->getItemText(1, 1).text()), "0");
    EXPECT_EQ(std::string(table->getItemText(0, 1).text()), "2");
    dialog.hide();
}

}  // namespace
