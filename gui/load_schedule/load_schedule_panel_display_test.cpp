// The general load schedule editor on a display: a new schedule and its root, events added
// through the "Event type" page with completeness followed by the tree and Accept, the repeat
// and hold widgets, and Cancel after many edits leaving the host's records byte for byte as they
// were. Expected texts are the schedule writer's argument lines written out by hand.
#include "gui/load_schedule/load_schedule_panel.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_buttons.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "gui/load_schedule/cycle_panels.hpp"
#include "gui/load_schedule/external_cft_panel.hpp"
#include "gui/load_schedule/load_factors.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::String;
using KelTest::ScriptedPrompter;

// Each line gets its own newline, the last one too, so an expected literal has to end in "\n". An
// empty list gives an empty string.
std::string Joined(const KTools::List<String>& lines)
{
    std::string out;
    for (const String& l : lines) out += std::string(l.CStr()) + "\n";
    return out;
}

// Growth parameters are compared through the text their own writer produces, so the before and
// after checks cover what Write puts out.
std::string ParamsText(const GrowthParams& gp)
{
    std::ostringstream out;
    gp.Write(out, "");
    return out.str();
}

// The map is turned into text in the same way as the growth parameters, so an unchanged map shows
// as two equal strings.
std::string MapText(const LoadStepMap& map)
{
    std::ostringstream out;
    map.Write(out, "");
    return out.str();
}

// A list of one item for the given step at its final sub-step. The tests give different lists
// different step numbers, so that FirstStep can tell afterwards which list a picker or an event
// holds.
LoadStepList Step(int step)
{
    return LoadStepList(LoadStepList::LoadStepItem(step, LoadStepList::FINAL, 1.0, 1.0, 0.0));
}

// The tests call Make, then SetData on the panel, then Show, and after that drive the editor from
// three sides: tree commands through Press, the panel's own commands through PressPanel, and page
// values by setting the observables in panel->pages. Results are read both from the widgets and
// from the events in the tree's clone.
class LoadSchedulePanelTest : public KelTest::KitWindowTest {
protected:
    // Builds the panel inside the dialog's container, with allowCft off and codes 2 and 4 in the
    // mask. No schedule is loaded yet, so SetData has to follow before a test reaches for
    // tree->schedule.
    void Make()
    {
        app->create();
        dialog = new KELDialogBox(window, "Load schedule");
        panel = new LoadSchedulePanel(false, 2 | 4, dialog->container, dialog);
    }
    // The command goes straight to the tree view and not through its button, so a disabled button
    // does not hold it back. Whether a command is offered has to be checked on the button itself.
    void Press(int id) { panel->tree->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    // Adds an event of the chosen type under the current one through the scripted dialog.
    void AddThroughDialog(ScriptedPrompter& prompter, int value)
    {
        // Runs while the "Event type" dialog is up and sets the radio's value, which is the choice
        // number and not a type bit: 0 gives a simple cyclic event, 3 a spectrum event, 4 a hold
        // event, 6 a dynamic pair. A failed ASSERT in here leaves just the lambda, not the test.
        prompter.fill = [value](FXDialogBox& box) {
            auto* page = dynamic_cast<LoadEventSelectPanel*>(static_cast<KELDialogBox&>(box).Page());
            ASSERT_NE(page, nullptr);
            page->eventType.Set(value);
        };
        // The answer must be queued before the command is sent, because the dialog opens and
        // closes within Press. 1 accepts and 0 cancels.
        prompter.Answer(1);
        Press(LoadScheduleView::ID_ADD);
        // Without this reset the next dialog of the test would run the same script and look for an
        // event page in it.
        prompter.fill = nullptr;
    }
    bool Checked(const std::string& text)
    {
        // The radio is found by its caption, trailing blanks included. A missing one is reported
        // as a failure and then counts as unchecked, so the null pointer is not followed.
        auto* b = KelTest::FindButtonNamed<FXRadioButton>(panel, text);
        EXPECT_NE(b, nullptr) << text;
        return b != nullptr && b->getCheck() == TRUE;
    }
    void Screen(const std::string& file)
    {
        app->forceRefresh();
        // A picture taken while the layout chore is pending would show the widgets at their old
        // places and sizes, so the wait covers both the shown window and the finished layout.
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories("/tmp/loadtree_screens");
        // The image takes the dialog's size at this moment, which is why it is made after the
        // wait. IMAGE_KEEP holds the pixels on the client side.
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/loadtree_screens/" + file);
    }

    // Under the helper's own folder, for the pages this file's later tests look at.
    void ScreenAs(const std::string& file)
    {
        // The pending layout runs from the idle work, which the event pump does not reach.
        dialog->layout();
        // Marks the whole dialog as needing paint, so that the repaint below also redraws the
        // parts the new layout did not move.
        dialog->update();
        app->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        app->repaint();
        std::filesystem::create_directories("/tmp/loadev_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/loadev_screens/" + file);
    }
    // As with Press, the message skips the button, here for the commands the panel handles itself:
    // the number of spectra and the temperature update.
    void PressPanel(int id) { panel->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    // A picker's accepted choice, as the picker's dialogs end it: its list (and map) then its flag.
    void Pick(LoadSchedulePanel::Picker which, const LoadStepList& list)
    {
        // The list has to be in the picker before the flag is set, since setting the flag is what
        // makes the panel take the picker's list over into the current event. With the order
        // reversed the event would receive the previous list.
        panel->pickers[which]->steps = list;
        panel->pickers[which]->Refresh();
        panel->pickerChanged[which].Set(true);
    }
    // Reads the captions the user sees in the list box, in their order, so a wrong count,
    // numbering or order all show up in one comparison.
    std::vector<std::string> SpectrumEntries()
    {
        std::vector<std::string> out;
        for (int i = 0; i < panel->spectrumList->getNumItems(); ++i)
            out.push_back(panel->spectrumList->getItemText(i).text());
        return out;
    }

    // The panel sits inside the dialog's container and is destroyed together with the dialog, so
    // neither pointer may be used once the dialog is deleted.
    KELDialogBox* dialog = nullptr;
    LoadSchedulePanel* panel = nullptr;
};

// An empty list gives 0, which cannot be mistaken for a step here because the tests number theirs
// from 1.
int FirstStep(const LoadStepList& list) { return list.items.Count() > 0 ? list.items[0].load_step : 0; }

}  // namespace

// A null schedule must still give a usable editor: one root item, no page and no enabled tab until
// something is selected, and a valid empty schedule to hand back.
TEST_F(LoadSchedulePanelTest, NewScheduleShowsTheRootAndAcceptGivesTheEmptyBlock)
{
    Make();
    panel->SetData(nullptr, LoadStepMap(), 2, GrowthParams());
    Show(dialog);
    FXTreeList* list = panel->tree->tree;
    ASSERT_NE(list->getFirstItem(), nullptr);
    // No sibling and no child, so the root is the tree's single item.
    EXPECT_EQ(list->getFirstItem()->getNext(), nullptr);
    EXPECT_EQ(list->getFirstItem()->getFirst(), nullptr);
    EXPECT_EQ(panel->eventPages->getCurrent(), LoadSchedulePanel::kNoEventPage);
    for (FXTabItem* tab : panel->tabs) EXPECT_FALSE(tab->isEnabled());

    // Selecting the root is what brings the tabs to life. It can take children, but it cannot be
    // deleted, duplicated or moved, so Add is the one tree button left enabled.
    panel->tree->SelectEvent(panel->tree->schedule->root.get());
    EXPECT_TRUE(panel->tree->addButton->isEnabled());
    for (FXButton* b : {panel->tree->deleteButton, panel->tree->duplicateButton, panel->tree->moveUpButton,
                        panel->tree->moveDownButton, panel->tree->moveOutButton, panel->tree->moveInButton})
        EXPECT_FALSE(b->isEnabled());
    // The root has no load steps of its own to edit: that tab stays disabled and the book opens on
    // the repeat page instead.
    EXPECT_EQ(panel->tabBook->getCurrent(), LoadSchedulePanel::kRepeatTab);
    EXPECT_TRUE(panel->tabs[LoadSchedulePanel::kRepeatTab]->isEnabled());
    EXPECT_FALSE(panel->tabs[LoadSchedulePanel::kLoadStepsTab]->isEnabled());
    EXPECT_TRUE(panel->IsValid());
    Screen("new_schedule.png");

    // Starts out null to show that GetData creates the host's schedule when there is none to
    // replace.
    std::unique_ptr<FatigueLoadSchedule> host;
    GrowthParams gp;
    LoadStepMap map;
    panel->GetData(host, gp, map);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Joined(host->WriteLines()), "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 0\n)\n");

    // "Repeat FOREVER" on the root.
    panel->pages->repeatMode.Set(1);
    // Repeating forever is stored as a count of -1, not in a separate flag.
    EXPECT_EQ(panel->tree->schedule->root->repeatCount, -1);
}

TEST_F(LoadSchedulePanelTest, AddedEventsFollowCompletenessAndThePagesShowThem)
{
    ScriptedPrompter prompter;
    Make();
    panel->SetData(nullptr, LoadStepMap(), 2, GrowthParams());
    Show(dialog);
    LoadScheduleCreator* tree = panel->tree;
    tree->SelectEvent(tree->schedule->root.get());

    // A hold event: incomplete until a positive time and its hold steps are set.
    AddThroughDialog(prompter, 4);
    // Add leaves the new event selected, so currentEvent is how the test gets hold of it.
    LoadEvent* hold = tree->currentEvent;
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->typeBit, LoadEvent::kHold);
    EXPECT_FALSE(tree->ItemOf(hold)->complete);
    EXPECT_FALSE(panel->IsValid());
    EXPECT_EQ(panel->tabBook->getCurrent(), LoadSchedulePanel::kTimeTab);
    // The page number is the exponent of the event's type bit, so the hold event lands on page 4.
    EXPECT_EQ(panel->eventPages->getCurrent(), 4);
    EXPECT_TRUE(panel->holdWarningLabel->shown()) << "a hold time of 0 shows the warning";
    EXPECT_FALSE(panel->timeBox->Title()->isEnabled()) << "a hold event is always time dependent";
    Screen("hold_event.png");
    // A positive time removes the warning but is half of what the event needs: with no hold steps
    // the panel still refuses Accept.
    panel->pages->holdTime.Set(3600);
    EXPECT_FALSE(panel->holdWarningLabel->shown());
    EXPECT_FALSE(panel->IsValid());
    // Written on the event directly, past the picker and the bindings, so no changed flag is
    // raised. IsValid has to find the new state from the event itself, and the tree item's flag is
    // checked after it.
    hold->holdCases = Step(1);
    EXPECT_TRUE(panel->IsValid());
    EXPECT_TRUE(tree->ItemOf(hold)->complete);

    // A simple cyclic event with R 0.1 and repeat count 5.
    tree->SelectEvent(tree->schedule->root.get());
    // The new event goes under the current one, hence the return to the root first.
    AddThroughDialog(prompter, 0);
    auto* sc = static_cast<SimpleCyclic*>(tree->currentEvent);
    sc->kmaxCases = Step(2);
    panel->pages->stressRatio.Set(0.1);
    panel->pages->repeatCount.Set(5);
    EXPECT_EQ(sc->r, 0.1);
    // Going to another event and back makes the pages fill again from the event. Without it the
    // checks below could pass on values the widgets still held from the edits.
    tree->SelectEvent(hold);
    tree->SelectEvent(sc);
    EXPECT_EQ(panel->eventPages->getCurrent(), 0);
    EXPECT_TRUE(Checked("Repeat count: "));
    EXPECT_TRUE(panel->timeBox->Title()->isEnabled());
    FXTextField* count = nullptr;
    {
        auto* radio = KelTest::FindButtonNamed<FXRadioButton>(panel, "Repeat count: ");
        ASSERT_NE(radio, nullptr);
        // The count field has no caption to search for, so it is reached as the widget created
        // right after its radio. Another widget placed between the two would break this lookup.
        count = dynamic_cast<FXTextField*>(radio->getNext());
        ASSERT_NE(count, nullptr);
    }
    EXPECT_EQ(std::string(count->getText().text()), "5");
    // Forever overwrites the event's count with -1, yet switching back gives 5 again, so the
    // entered count has to be remembered outside the event in the meantime.
    panel->pages->repeatMode.Set(1);
    EXPECT_EQ(sc->repeatCount, -1);
    EXPECT_FALSE(count->isEnabled());
    EXPECT_TRUE(Checked("Repeat FOREVER"));
    panel->pages->repeatMode.Set(0);
    EXPECT_EQ(sc->repeatCount, 5);
    EXPECT_TRUE(count->isEnabled());

    // A dynamic pair offers only the high-cycle choices; one reversal child leaves it incomplete.
    tree->SelectEvent(tree->schedule->root.get());
    AddThroughDialog(prompter, 6);
    LoadEvent* pair = tree->currentEvent;
    // This script leaves the choice alone: under a dynamic pair four radios are offered and 7 is
    // already chosen, so accepting gives the low-cycle reversal event.
    prompter.fill = [](FXDialogBox& box) {
        auto* page = dynamic_cast<LoadEventSelectPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->choiceButtons.Count(), 4);
        EXPECT_EQ(page->eventType.Get(), 7);
    };
    prompter.Answer(1);
    Press(LoadScheduleView::ID_ADD);
    prompter.fill = nullptr;
    auto* lcr = static_cast<LowCycleRevEvent*>(tree->currentEvent);
    // Checked before kCase is touched, because the cast above does not test the type and holds
    // just for this kind of event.
    ASSERT_EQ(lcr->typeBit, LoadEvent::kLowCycleReversal);
    // A child of a dynamic pair is bound to its place, so both moves that would change its parent
    // are disabled.
    EXPECT_FALSE(tree->moveOutButton->isEnabled());
    EXPECT_FALSE(tree->moveInButton->isEnabled());
    // Setting the load step completes the child, while the pair with its single child stays
    // incomplete. That one item is enough to make the whole panel invalid.
    lcr->kCase.load_step = 1;
    EXPECT_FALSE(panel->IsValid());
    EXPECT_FALSE(tree->ItemOf(pair)->complete);
    EXPECT_TRUE(tree->ItemOf(lcr)->complete);

    // A cancelled "Event type" adds nothing.
    prompter.Answer(0);
    tree->SelectEvent(tree->schedule->root.get());
    Press(LoadScheduleView::ID_ADD);
    // The three are the hold event, the cyclic event and the pair. The reversal event belongs to
    // the pair's children and is not counted here.
    EXPECT_EQ(tree->schedule->root->children.Count(), 3);
    Screen("editor_tree.png");

    // Deleting the selected event leaves nothing selected and every button disabled.
    tree->SelectEvent(pair);
    // The child goes with its parent, so the tree has no item for it any more. What remains, the
    // hold and the cyclic event, is complete, and the panel becomes valid again.
    Press(LoadScheduleView::ID_DELETE);
    EXPECT_EQ(tree->currentEvent, nullptr);
    EXPECT_EQ(tree->ItemOf(lcr), nullptr);
    EXPECT_FALSE(tree->addButton->isEnabled());
    EXPECT_FALSE(tree->deleteButton->isEnabled());
    EXPECT_TRUE(panel->IsValid());
}

// Every record the host passes in is written out as text before the edits and again after the
// dialog is gone. Equal texts show that the editor worked on its copies alone.
TEST_F(LoadSchedulePanelTest, CancelAfterTwentyEditsLeavesTheHostsRecords)
{
    ScriptedPrompter prompter;
    FatigueLoadSchedule host;
    {
        auto h = std::make_unique<HoldEvent>();
        h->hasHold = true;
        h->holdTime = 5;
        h->holdCases = Step(1);
        host.AddEvent(std::move(h));
        auto c = std::make_unique<SimpleCyclic>();
        c->kmaxCases = Step(2);
        host.AddEvent(std::move(c));
        // An empty schedule event, there to be the group that the move-in command can put the hold
        // event into.
        host.AddEvent(std::make_unique<ScheduleEvent>());
    }
    GrowthParams hostParams;
    LoadStepMap hostMap;
    hostMap.AddSubStep(1, 1);
    hostMap.AddSubStep(2, 3);
    // Taken before SetData, so a change made while the records are being copied would be caught as
    // well.
    const std::string before = Joined(host.WriteLines());
    const std::string paramsBefore = ParamsText(hostParams);
    const std::string mapBefore = MapText(hostMap);

    Make();
    panel->SetData(&host, hostMap, 2, hostParams);
    Show(dialog);
    LoadScheduleCreator* tree = panel->tree;
    LoadEvent* root = tree->schedule->root.get();
    // These point into the tree's clone, not into the host's schedule. Moving an event keeps the
    // same object, as the checks on hold below confirm, so the pointers stay good across the
    // moves.
    LoadEvent* hold = root->children[0].get();
    LoadEvent* cyclic = root->children[1].get();
    LoadEvent* group = root->children[2].get();

    // Twenty edits: tree commands and page values.
    tree->SelectEvent(hold);
    // From hold, cyclic, group the hold event passes over the cyclic one, which is no schedule
    // event, into the group. Moving out puts it right behind the group, giving cyclic, group,
    // hold, so it is found at index 2. Moving up then gives cyclic, hold, group.
    Press(LoadScheduleView::ID_MOVE_IN);                       // 1: into the schedule event
    EXPECT_EQ(hold->parent, group);
    EXPECT_EQ(tree->ItemOf(hold)->getParent(), tree->ItemOf(group));
    Press(LoadScheduleView::ID_MOVE_OUT);                      // 2: right after the group
    EXPECT_EQ(root->children[2].get(), hold);
    EXPECT_EQ(tree->ItemOf(group)->getNext(), tree->ItemOf(hold));
    Press(LoadScheduleView::ID_MOVE_UP);                       // 3
    Press(LoadScheduleView::ID_DUPLICATE);                     // 4
    EXPECT_EQ(root->children.Count(), 4);
    // The values from here on need not form a complete event, since the panel is not accepted in
    // this test.
    panel->pages->holdTime.Set(-1.0);                          // 5
    panel->pages->holdMode.Set(1);                             // 6
    panel->pages->tempDependent.Set(true);                     // 7
    panel->pages->constTemp.Set(450);                          // 8
    panel->pages->mnplMethod.Set(1);                           // 9
    panel->pages->mnplAlpha.Set(7.5);                          // 10
    tree->SelectEvent(cyclic);
    EXPECT_FALSE(tree->moveUpButton->isEnabled()) << "the cyclic event is first now";
    EXPECT_TRUE(tree->moveDownButton->isEnabled());
    EXPECT_TRUE(tree->moveInButton->isEnabled());
    Screen("moves_enabled.png");
    panel->pages->stressRatio.Set(0.5);                        // 11
    panel->pages->repeatMode.Set(1);                           // 12
    panel->pages->reverseChoice.Set(1);                        // 13
    panel->pages->staticCasesOn.Set(true);                     // 14
    panel->pages->mixedNonProp.Set(true);                      // 15
    Press(LoadScheduleView::ID_MOVE_DOWN);                     // 16
    tree->SelectEvent(root);
    AddThroughDialog(prompter, 3);                             // 17: a spectrum event
    static_cast<SpectrumEvent*>(tree->currentEvent)->SetNumSpectra(3);  // 18
    tree->SelectEvent(group);
    Press(LoadScheduleView::ID_DELETE);                        // 19
    tree->SelectEvent(root);
    panel->pages->repeatCount.Set(9);                          // 20
    // Guards the final comparison: if the edits had not reached the clone, the host's unchanged
    // text would prove nothing.
    EXPECT_NE(Joined(tree->schedule->WriteLines()), before);

    // Cancel: the host does not call GetData; its records are as they were.
    delete dialog;
    // Deleting the dialog took the panel with it, so the pointer is cleared.
    dialog = nullptr;
    EXPECT_EQ(Joined(host.WriteLines()), before);
    EXPECT_EQ(ParamsText(hostParams), paramsBefore);
    EXPECT_EQ(MapText(hostMap), mapBefore);
}

// Follows one spectrum event through choosing, editing and resizing its spectra, then switches to
// an event that has none. Throughout, the header row, the list box, the steps picker and the
// spectrum display must agree with the event.
TEST_F(LoadSchedulePanelTest, SpectrumPageListsChoosesAndCountsSpectra)
{
    ScriptedPrompter prompter;
    using B = KelLoad::LoadEventBindings;
    FatigueLoadSchedule host;
    {
        auto sp = std::make_unique<SpectrumEvent>();
        // Sizes the cases and the spectra together, which the indexed writes in the loop depend
        // on.
        sp->SetNumSpectra(3);
        // Steps 1, 2, 3 go with 1, 2, 3 ranges, so either number tells which spectrum the page is
        // showing.
        for (int i = 0; i < 3; ++i) {
            sp->spectrumCases[i] = Step(i + 1);
            // Spectrum i + 1 holds i + 1 ranges of one cycle each.
            for (int r = 0; r <= i; ++r) {
                LoadSpectrum::SpectrumItem item;
                item.smax = 1.0;
                item.count = 1;
                sp->spectra[i].ranges.Append(item);
            }
        }
        host.AddEvent(std::move(sp));
        // One read without any spectrum.
        auto bare = std::make_unique<SpectrumEvent>();
        // Both lists are emptied together so that they stay the same length, here 0.
        bare->spectra.Clear();
        bare->spectrumCases.Clear();
        host.AddEvent(std::move(bare));
    }
    LoadStepMap hostMap;
    for (int step = 1; step <= 3; ++step) hostMap.AddSubStep(step, 1);
    const std::string before = Joined(host.WriteLines());

    Make();
    panel->SetData(&host, hostMap, 2, GrowthParams());
    Show(dialog);
    LoadScheduleCreator* tree = panel->tree;
    auto* sp = static_cast<SpectrumEvent*>(tree->schedule->root->children[0].get());
    tree->SelectEvent(sp);
    EXPECT_EQ(panel->eventPages->getCurrent(), 3);
    EXPECT_EQ(panel->spectrumHeader->getCurrent(), LoadSchedulePanel::kSeveralSpectraRow);
    EXPECT_EQ(SpectrumEntries(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(FirstStep(panel->pickers[B::kSpectrumCases]->steps), 1);
    ScreenAs("spectrum_three.png");

    // Spectrum 2 shown and its steps picked; an added external step comes back in the map.
    panel->pages->spectrumChoice.Set(1);
    EXPECT_EQ(FirstStep(panel->pickers[B::kSpectrumCases]->steps), 2);
    ASSERT_NE(panel->spectrumDisplay->spectrum, nullptr);
    EXPECT_EQ(panel->spectrumDisplay->spectrum->ranges.Count(), 2);
    // The picker edits a map of its own. Accepting its choice carries that map into the panel's as
    // well, which grows from the host's three steps to four.
    panel->pickers[B::kSpectrumCases]->map.AddSubStep(4, 1);
    Pick(B::kSpectrumCases, Step(7));
    EXPECT_EQ(FirstStep(sp->spectrumCases[1]), 7);
    EXPECT_EQ(panel->stepMap.NumLoadSteps(), 4);
    // Leaving spectrum 2 and returning shows that step 7 was stored with that spectrum in the
    // event and not merely left standing in the picker.
    panel->pages->spectrumChoice.Set(0);
    EXPECT_EQ(FirstStep(panel->pickers[B::kSpectrumCases]->steps), 1);
    panel->pages->spectrumChoice.Set(1);
    EXPECT_EQ(FirstStep(panel->pickers[B::kSpectrumCases]->steps), 7);

    // A spectrum accepted on the display replaces spectrum 2; the cycles per pass follow
    // spectrum 1, one range of one cycle.
    LoadSpectrum edited;
    for (int r = 0; r < 5; ++r) {
        LoadSpectrum::SpectrumItem item;
        item.smax = 2.0;
        item.count = 1;
        edited.ranges.Append(item);
    }
    // The display is given the new spectrum first and the flag is set afterwards, as with the
    // pickers. The panel writes it to the chosen index 1, so spectrum 1 keeps its one range and
    // the cycles per pass remain 1 in spite of the five ranges now in spectrum 2.
    panel->spectrumDisplay->spectrum = std::make_unique<LoadSpectrum>(edited);
    panel->spectrumChanged.Set(true);
    EXPECT_EQ(sp->spectra[1].ranges.Count(), 5);
    EXPECT_EQ(sp->spectra[0].ranges.Count(), 1);
    EXPECT_EQ(sp->numCycles, 1);

    // "Num spectra": the count dialog shows 3; 2 keeps spectra 1 and 2 with their steps.
    prompter.fill = [](FXDialogBox& box) {
        auto* page = dynamic_cast<NumSpectraPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->value.Get(), 3);
        page->value.Set(2);
    };
    prompter.Answer(1);
    // Shrinking drops spectra from the end and keeps the first ones with their picked steps. The
    // choice goes back to 0 even though spectrum 2 would still exist, so the picker shows step 1
    // again.
    PressPanel(LoadSchedulePanel::ID_NUM_SPECTRA);
    ASSERT_EQ(sp->spectrumCases.Count(), 2);
    EXPECT_EQ(sp->spectra.Count(), 2);
    EXPECT_EQ(FirstStep(sp->spectrumCases[0]), 1);
    EXPECT_EQ(FirstStep(sp->spectrumCases[1]), 7);
    EXPECT_EQ(SpectrumEntries(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(panel->pages->spectrumChoice.Get(), 0);
    EXPECT_EQ(FirstStep(panel->pickers[B::kSpectrumCases]->steps), 1);

    // A count of 0 keeps Accept disabled, and so the event keeps its spectra.
    prompter.fill = [](FXDialogBox& box) {
        auto* page = dynamic_cast<NumSpectraPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        page->value.Set(0);
        EXPECT_FALSE(page->IsValid());
    };
    prompter.Answer(0);
    PressPanel(LoadSchedulePanel::ID_NUM_SPECTRA);
    EXPECT_EQ(sp->spectra.Count(), 2);

    // Down to one spectrum: the header's first row with "  Use multiple spectra  ".
    prompter.fill = [](FXDialogBox& box) {
        static_cast<NumSpectraPanel*>(static_cast<KELDialogBox&>(box).Page())->value.Set(1);
    };
    prompter.Answer(1);
    PressPanel(LoadSchedulePanel::ID_NUM_SPECTRA);
    prompter.fill = nullptr;
    EXPECT_EQ(sp->spectra.Count(), 1);
    EXPECT_EQ(panel->spectrumHeader->getCurrent(), LoadSchedulePanel::kOneSpectrumRow);
    ScreenAs("spectrum_one.png");

    // The event without spectra keeps nothing of the one shown before.
    tree->SelectEvent(tree->schedule->root->children[1].get());
    EXPECT_EQ(panel->pickers[B::kSpectrumCases]->steps.items.Count(), 0);
    ASSERT_NE(panel->spectrumDisplay->spectrum, nullptr);
    EXPECT_EQ(panel->spectrumDisplay->spectrum->ranges.Count(), 0);
    EXPECT_EQ(SpectrumEntries(), std::vector<std::string>{});

        // The host's schedule is untouched until GetData.
    EXPECT_EQ(Joined(host.WriteLines()), before);
}

// Each picker has to show the list or item of the selected event and write back to that same
// place. Three kinds of event are used: one with load-step lists, one with single load-step items
// and one with a factor table.
TEST_F(LoadSchedulePanelTest, PickersShowTheEventAndWriteIt)
{
    using B = KelLoad::LoadEventBindings;
    FatigueLoadSchedule host;
    {
        auto sc = std::make_unique<SimpleCyclic>();
        sc->kmaxCases = Step(2);
        // Hold data is part of the cyclic event itself, so the hold picker has to be filled and
        // enabled here. Static cases are left off for contrast, and their picker starts disabled.
        sc->hasHold = true;
        sc->holdTime = 10;
        sc->holdCases = Step(3);
        host.AddEvent(std::move(sc));
        // Left at its defaults, so its load steps are still unset and the pickers have to appear
        // empty.
        auto ca = std::make_unique<CAHighCycleEvent>();
        host.AddEvent(std::move(ca));
        auto ms = std::make_unique<MultiSpectraEvent>();
        ms->StepCases().Append(Step(1));
        ms->StepCases().Append(Step(2));
        // Every row has one factor per load-step list: two lists, hence two factors in each of the
        // two rows.
        ms->factorRows.Append(KTools::List<double>{1.0, 0.5});
        ms->factorRows.Append(KTools::List<double>{0.0, -0.5});
        host.AddEvent(std::move(ms));
    }
    LoadStepMap hostMap;
    for (int step = 1; step <= 3; ++step) hostMap.AddSubStep(step, 1);
    Make();
    panel->SetData(&host, hostMap, 2, GrowthParams());
    Show(dialog);
    LoadScheduleCreator* tree = panel->tree;
    auto* sc = static_cast<SimpleCyclic*>(tree->schedule->root->children[0].get());
    auto* ca = static_cast<CAHighCycleEvent*>(tree->schedule->root->children[1].get());
    auto* ms = static_cast<MultiSpectraEvent*>(tree->schedule->root->children[2].get());

    tree->SelectEvent(sc);
    EXPECT_EQ(FirstStep(panel->pickers[B::kSimpleKmax]->steps), 2);
    EXPECT_EQ(FirstStep(panel->pickers[B::kHoldCases]->steps), 3);
    EXPECT_TRUE(panel->pickers[B::kHoldCases]->isEnabled());
    EXPECT_FALSE(panel->pickers[B::kStaticCases]->isEnabled()) << "no static load step";
    Pick(B::kSimpleKmax, Step(1));
    EXPECT_EQ(FirstStep(sc->kmaxCases), 1);
    // Turning the static cases on enables the picker at once, without selecting the event again.
    panel->pages->staticCasesOn.Set(true);
    EXPECT_TRUE(panel->pickers[B::kStaticCases]->isEnabled());
    Pick(B::kStaticCases, Step(3));
    EXPECT_TRUE(sc->hasStaticCases);
    EXPECT_EQ(FirstStep(sc->staticCases), 3);
    ScreenAs("simple_cyclic.png");

    // A constant-amplitude event: Kstat 2 alone leaves it incomplete, Kvib completes it.
    tree->SelectEvent(ca);
    EXPECT_EQ(panel->eventPages->getCurrent(), 8);
    EXPECT_EQ(panel->pickers[B::kConstAmpKstat]->steps.items.Count(), 0) << "load step -1 shows nothing";
    // One of the two required steps is not enough. Only when the second is picked do both the
    // panel and the tree item report the event as complete.
    Pick(B::kConstAmpKstat, Step(2));
    EXPECT_FALSE(panel->IsValid());
    EXPECT_FALSE(tree->ItemOf(ca)->complete);
    Pick(B::kConstAmpKvib, Step(1));
    EXPECT_EQ(ca->kvibCase.load_step, 1);
    EXPECT_TRUE(panel->IsValid());
    EXPECT_TRUE(tree->ItemOf(ca)->complete);

    // The multiple-spectra event's table: one column per load-step list.
    tree->SelectEvent(ms);
    EXPECT_EQ(panel->eventPages->getCurrent(), 10);
    ASSERT_EQ(panel->factorDisplay->columns.Count(), 2);
    // The second column is headed by the load step of the second list, which is 2.
    EXPECT_EQ(panel->factorDisplay->columns[1].first, 2);
    EXPECT_EQ(panel->factorDisplay->rows.Count(), 2);
    EXPECT_EQ(panel->factorDisplay->getCurrent(), 1);
    ScreenAs("multiple_spectra.png");

    // Nothing selected: an accepted choice goes nowhere.
    tree->tree->killSelection(TRUE);
    ASSERT_EQ(tree->currentEvent, nullptr);
    Pick(B::kSimpleKmax, Step(3));
    // Still 1 from the earlier pick: with no current event, step 3 has nowhere to be written.
    EXPECT_EQ(FirstStep(sc->kmaxCases), 1);
}

// Covers when the "Update" button becomes available, what an accepted dialog writes to the event,
// and that the file field is built from the event both after a cancel and after a new selection.
TEST_F(LoadSchedulePanelTest, ExternalTemperatureUpdate)
{
    ScriptedPrompter prompter;
    FatigueLoadSchedule host;
    host.AddEvent(std::make_unique<SimpleCyclic>());
    Make();
    // The analysis code 4 given here is the one the temperature dialog is expected to start with.
    panel->SetData(&host, LoadStepMap(), 4, GrowthParams());
    Show(dialog);
    LoadScheduleCreator* tree = panel->tree;
    LoadEvent* sc = tree->schedule->root->children[0].get();
    tree->SelectEvent(sc);
    panel->tabBook->setCurrent(LoadSchedulePanel::kTemperatureTab);
    EXPECT_FALSE(panel->tempUpdateButton->isEnabled());
    panel->pages->tempDependent.Set(true);
    // Choice 5 of the temperature sources is the file. Both this choice and the temperature
    // dependence are set before the button is expected to be enabled.
    panel->pages->tempSource.Set(5);
    EXPECT_EQ(sc->tempSource, LoadEvent::FILE);
    EXPECT_TRUE(panel->tempUpdateButton->isEnabled());
    EXPECT_EQ(std::string(panel->tempFileField->getText().text()), "");

    // Accepted: the dialog starts from the editor's code, the event takes the five values.
    prompter.fill = [](FXDialogBox& box) {
        EXPECT_EQ(std::string(box.getTitle().text()), "Select external temp information");
        auto* page = dynamic_cast<ExternalCFTPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->fileCode, 4);
        page->meshFile.Set("/models/plate.inp");
        page->resultFile.Set("/models/plate_temp.odb");
        // The third load step and the second sub-step chosen in the page's lists.
        page->extStepIndex.value = 2;
        page->extSubIndex.value = 1;
    };
    prompter.Answer(1);
    PressPanel(LoadSchedulePanel::ID_TEMP_UPDATE);
    EXPECT_EQ(sc->tempModelFile, KTools::String("/models/plate.inp"));
    EXPECT_EQ(sc->tempResultsFile, KTools::String("/models/plate_temp.odb"));
    EXPECT_EQ(sc->tempModelType, 4);
    // The two lists are stored differently: index 2 in the step list becomes load step 3, while
    // index 1 in the sub-step list is kept as 1.
    EXPECT_EQ(sc->tempLoadStep, 3);
    EXPECT_EQ(sc->tempSubstep, 1);
    // The field shows the results file before the model file, each without its folder.
    EXPECT_EQ(std::string(panel->tempFileField->getText().text()), "plate_temp.odb/plate.inp");
    ScreenAs("temperature_file.png");

    // Cancelled: the field still shows the files, the event keeps them.
    prompter.fill = nullptr;
    prompter.Answer(0);
    PressPanel(LoadSchedulePanel::ID_TEMP_UPDATE);
    EXPECT_EQ(std::string(panel->tempFileField->getText().text()), "plate_temp.odb/plate.inp");
    EXPECT_EQ(sc->tempModelFile, KTools::String("/models/plate.inp"));

    // Shown again after another event, the field comes from the event's files.
    tree->SelectEvent(tree->schedule->root.get());
    // Selecting the root in between forces the field to be filled again, so its text cannot simply
    // be left over from the dialog.
    tree->SelectEvent(sc);
    EXPECT_EQ(std::string(panel->tempFileField->getText().text()), "plate_temp.odb/plate.inp");
}
