// The general load schedule editor on a display: a new schedule and its root, events added
// through the "Event type" page with completeness followed by the tree and Accept, the repeat
// and hold widgets, and Cancel after many edits leaving the host's records byte for byte as they
// were. Expected texts are the schedule writer's argument lines written out by hand.
#include "gui/load_schedule/load_schedule_panel.hpp"

#include <filesystem>
#include <sstream>
#include <string>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/bound_controls.hpp"
#include "testsupport/kit_widget_lookup.hpp"
#include "testsupport/kit_window_testing.hpp"
#include "testsupport/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::String;
using KelTest::ScriptedPrompter;

std::string Joined(const KTools::List<String>& lines)
{
    std::string out;
    for (const String& l : lines) out += std::string(l.CStr()) + "\n";
    return out;
}

std::string ParamsText(const GrowthParams& gp)
{
    std::ostringstream out;
    gp.Write(out, "");
    return out.str();
}

std::string MapText(const LoadStepMap& map)
{
    std::ostringstream out;
    map.Write(out, "");
    return out.str();
}

LoadStepList Step(int step)
{
    return LoadStepList(LoadStepList::LoadStepItem(step, LoadStepList::FINAL, 1.0, 1.0, 0.0));
}

class LoadSchedulePanelTest : public KelTest::KitWindowTest {
protected:
    void Make()
    {
        app->create();
        dialog = new KELDialogBox(window, "Load schedule");
        panel = new LoadSchedulePanel(false, 2 | 4, dialog->container, dialog);
    }
    void Press(int id) { panel->tree->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    // Adds an event of the chosen type under the current one through the scripted dialog.
    void AddThroughDialog(ScriptedPrompter& prompter, int value)
    {
        prompter.fill = [value](FXDialogBox& box) {
            auto* page = dynamic_cast<LoadEventSelectPanel*>(static_cast<KELDialogBox&>(box).Page());
            ASSERT_NE(page, nullptr);
            page->eventType.Set(value);
        };
        prompter.Answer(1);
        Press(LoadScheduleView::ID_ADD);
        prompter.fill = nullptr;
    }
    bool Checked(const std::string& text)
    {
        auto* b = KelTest::FindButtonNamed<FXRadioButton>(panel, text);
        EXPECT_NE(b, nullptr) << text;
        return b != nullptr && b->getCheck() == TRUE;
    }
    void Screen(const std::string& file)
    {
        app->forceRefresh();
        PumpFor(200);
        std::filesystem::create_directories("/tmp/loadtree_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/loadtree_screens/" + file);
    }

    KELDialogBox* dialog = nullptr;
    LoadSchedulePanel* panel = nullptr;
};

}  // namespace

TEST_F(LoadSchedulePanelTest, NewScheduleShowsTheRootAndAcceptGivesTheEmptyBlock)
{
    Make();
    panel->SetData(nullptr, LoadStepMap(), 2, GrowthParams());
    Show(dialog);
    FXTreeList* list = panel->tree->tree;
    ASSERT_NE(list->getFirstItem(), nullptr);
    EXPECT_EQ(list->getFirstItem()->getNext(), nullptr);
    EXPECT_EQ(list->getFirstItem()->getFirst(), nullptr);
    EXPECT_EQ(panel->eventPages->getCurrent(), LoadSchedulePanel::kNoEventPage);
    for (FXTabItem* tab : panel->tabs) EXPECT_FALSE(tab->isEnabled());

    panel->tree->SelectEvent(panel->tree->schedule->root.get());
    EXPECT_TRUE(panel->tree->addButton->isEnabled());
    for (FXButton* b : {panel->tree->deleteButton, panel->tree->duplicateButton, panel->tree->moveUpButton,
                        panel->tree->moveDownButton, panel->tree->moveOutButton, panel->tree->moveInButton})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(panel->tabBook->getCurrent(), LoadSchedulePanel::kRepeatTab);
    EXPECT_TRUE(panel->tabs[LoadSchedulePanel::kRepeatTab]->isEnabled());
    EXPECT_FALSE(panel->tabs[LoadSchedulePanel::kLoadStepsTab]->isEnabled());
    EXPECT_TRUE(panel->IsValid());
    Screen("new_schedule.png");

    std::unique_ptr<FatigueLoadSchedule> host;
    GrowthParams gp;
    LoadStepMap map;
    panel->GetData(host, gp, map);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Joined(host->WriteLines()), "VERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 0\n)\n");

    // "Repeat FOREVER" on the root.
    panel->pages->repeatMode.Set(1);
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
    LoadEvent* hold = tree->currentEvent;
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->typeBit, LoadEvent::kHold);
    EXPECT_FALSE(tree->ItemOf(hold)->complete);
    EXPECT_FALSE(panel->IsValid());
    EXPECT_EQ(panel->tabBook->getCurrent(), LoadSchedulePanel::kTimeTab);
    EXPECT_EQ(panel->eventPages->getCurrent(), 4);
    EXPECT_TRUE(panel->holdWarningLabel->shown()) << "a hold time of 0 shows the warning";
    Screen("hold_event.png");
    panel->pages->holdTime.Set(3600);
    EXPECT_FALSE(panel->holdWarningLabel->shown());
    EXPECT_FALSE(panel->IsValid());
    hold->holdCases = Step(1);
    EXPECT_TRUE(panel->IsValid());
    EXPECT_TRUE(tree->ItemOf(hold)->complete);

    // A simple cyclic event with R 0.1 and repeat count 5.
    tree->SelectEvent(tree->schedule->root.get());
    AddThroughDialog(prompter, 0);
    auto* sc = static_cast<SimpleCyclic*>(tree->currentEvent);
    sc->kmaxCases = Step(2);
    panel->pages->stressRatio.Set(0.1);
    panel->pages->repeatCount.Set(5);
    EXPECT_EQ(sc->r, 0.1);
    tree->SelectEvent(hold);
    tree->SelectEvent(sc);
    EXPECT_EQ(panel->eventPages->getCurrent(), 0);
    EXPECT_TRUE(Checked("Repeat count: "));
    FXTextField* count = nullptr;
    {
        auto* radio = KelTest::FindButtonNamed<FXRadioButton>(panel, "Repeat count: ");
        ASSERT_NE(radio, nullptr);
        count = dynamic_cast<FXTextField*>(radio->getNext());
        ASSERT_NE(count, nullptr);
    }
    EXPECT_EQ(std::string(count->getText().text()), "5");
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
    ASSERT_EQ(lcr->typeBit, LoadEvent::kLowCycleReversal);
    EXPECT_FALSE(tree->moveOutButton->isEnabled());
    EXPECT_FALSE(tree->moveInButton->isEnabled());
    lcr->kCase.load_step = 1;
    EXPECT_FALSE(panel->IsValid());
    EXPECT_FALSE(tree->ItemOf(pair)->complete);
    EXPECT_TRUE(tree->ItemOf(lcr)->complete);

    // A cancelled "Event type" adds nothing.
    prompter.Answer(0);
    tree->SelectEvent(tree->schedule->root.get());
    Press(LoadScheduleView::ID_ADD);
    EXPECT_EQ(tree->schedule->root->children.Count(), 3);
    Screen("editor_tree.png");

    // Deleting the selected event leaves nothing selected and every button disabled.
    tree->SelectEvent(pair);
    Press(LoadScheduleView::ID_DELETE);
    EXPECT_EQ(tree->currentEvent, nullptr);
    EXPECT_EQ(tree->ItemOf(lcr), nullptr);
    EXPECT_FALSE(tree->addButton->isEnabled());
    EXPECT_FALSE(tree->deleteButton->isEnabled());
    EXPECT_TRUE(panel->IsValid());
}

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
        host.AddEvent(std::make_unique<ScheduleEvent>());
    }
    GrowthParams hostParams;
    LoadStepMap hostMap;
    hostMap.AddSubStep(1, 1);
    hostMap.AddSubStep(2, 3);
    const std::string before = Joined(host.WriteLines());
    const std::string paramsBefore = ParamsText(hostParams);
    const std::string mapBefore = MapText(hostMap);

    Make();
    panel->SetData(&host, hostMap, 2, hostParams);
    Show(dialog);
    LoadScheduleCreator* tree = panel->tree;
    LoadEvent* root = tree->schedule->root.get();
    LoadEvent* hold = root->children[0].get();
    LoadEvent* cyclic = root->children[1].get();
    LoadEvent* group = root->children[2].get();

    // Twenty edits: tree commands and page values.
    tree->SelectEvent(hold);
    Press(LoadScheduleView::ID_MOVE_IN);                       // 1: into the schedule event
    EXPECT_EQ(hold->parent, group);
    EXPECT_EQ(tree->ItemOf(hold)->getParent(), tree->ItemOf(group));
    Press(LoadScheduleView::ID_MOVE_OUT);                      // 2: right after the group
    EXPECT_EQ(root->children[2].get(), hold);
    EXPECT_EQ(tree->ItemOf(group)->getNext(), tree->ItemOf(hold));
    Press(LoadScheduleView::ID_MOVE_UP);                       // 3
    Press(LoadScheduleView::ID_DUPLICATE);                     // 4
    EXPECT_EQ(root->children.Count(), 4);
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
    EXPECT_NE(Joined(tree->schedule->WriteLines()), before);

    // Cancel: the host does not call GetData; its records are as they were.
    delete dialog;
    dialog = nullptr;
    EXPECT_EQ(Joined(host.WriteLines()), before);
    EXPECT_EQ(ParamsText(hostParams), paramsBefore);
    EXPECT_EQ(MapText(hostMap), mapBefore);
}
