// The growth history dialog on the real toolkit: its menu entries reach the history pane, the
// tree shows the history, Save writes the file the scripted chooser names (byte for byte what
// the history's writers give), and a cut-short file leaves the shown history as it was.
#include "gui/results/growth_hist_dialog.hpp"

#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

// Reads in binary mode, so line ends arrive unchanged and the result can be compared byte for byte
// with the text of WriteBody. A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the fixture file anew on each call, so a caller may change its history without touching
// another's. The read is not checked here; the tests assert a step count before they index the
// steps.
CrackGrowth FixtureHistory()
{
    std::ifstream in(KelTest::TestData("records/crack_growth.fcg"), std::ios::binary);
    KTools::FileIterator it(in, 0);
    CrackGrowth history;
    history.Read(it);
    return history;
}

// The helpers drive the dialog through its menu commands and tree items, so the wiring of targets
// and selectors is exercised along with the edits. They find entries and items by their exact
// label.
class GrowthHistDialogDisplay : public KelTest::KitWindowTest {
protected:
    // Sends the menu entry `label` the way the menu does.
    void Choose(GrowthHistDialog* dialog, const char* label)
    {
        for (int i = 0; i < dialog->commands.Count(); ++i) {
            FX::FXMenuCommand* command = dialog->commands[i];
            if (command->getText() != label) continue;
            ASSERT_EQ(command->getTarget(), dialog->Main());
            // A direct call: the whole command, with its choosers and error boxes, has run when
            // Choose returns. Answers must therefore be queued in the prompter before the call.
            command->getTarget()->handle(command, FXSEL(FX::SEL_COMMAND, command->getSelector()), nullptr);
            return;
        }
        FAIL() << "no menu entry " << label;
    }

    // Opens `item` as a click on its box does: the list tells the tree window.
    static void Expand(GrowthHistTreeWindow* tree, FX::FXTreeItem* item)
    {
        // Stops a null from a failed Child lookup before it reaches expandTree, so the calls can
        // be nested as in OpenSteps.
        ASSERT_NE(item, nullptr);
        // TRUE asks the list to notify its target. The children are made in answer to that
        // message, so a silent expand would leave the level without them.
        tree->List()->expandTree(item, TRUE);
    }
    // The child of `parent` (the list's top level when null) labelled `label`.
    static FX::FXTreeItem* Child(GrowthHistTreeWindow* tree, FX::FXTreeItem* parent, const std::string& label)
    {
        for (FX::FXTreeItem* item = parent != nullptr ? parent->getFirst() : tree->List()->getFirstItem();
             item != nullptr; item = item->getNext())
            if (label == item->getText().text()) return item;
        return nullptr;
    }
    // Opens the top item and the steps list.
    static void OpenSteps(GrowthHistTreeWindow* tree)
    {
        // From the top down: the "Steps" item is made when the top item is opened, so it can be
        // looked up after that and not before.
        FX::FXTreeItem* top = Child(tree, nullptr, "CrackGrowthData");
        Expand(tree, top);
        Expand(tree, Child(tree, top, "Steps"));
    }
    // One line per sibling from `first` on, without their children, where TreeTexts goes down into
    // them. A null `first` gives an empty string.
    static std::string Texts(FX::FXTreeItem* first)
    {
        std::string texts;
        for (FX::FXTreeItem* item = first; item != nullptr; item = item->getNext())
            texts += std::string(item->getText().text()) + "\n";
        return texts;
    }

    // Walks the items parent first, without recursion. A top item A with children B and C, where B
    // has child D, gives A, B, D, C. Children of a collapsed item count as well once they are
    // made, and the text carries no depth.
    std::string TreeTexts(GrowthHistTreeWindow* tree)
    {
        std::string texts;
        for (FX::FXTreeItem* item = tree->List()->getFirstItem(); item != nullptr;) {
            texts += std::string(item->getText().text()) + "\n";
            if (item->getFirst() != nullptr) item = item->getFirst();
            else {
                while (item != nullptr && item->getNext() == nullptr) item = item->getParent();
                // After a last child the climb stops at the nearest ancestor with a next sibling;
                // climbing past the top item leaves null, which ends the loop.
                if (item != nullptr) item = item->getNext();
            }
        }
        return texts;
    }
};

TEST_F(GrowthHistDialogDisplay, SaveWritesTheHistoryAndACutShortReadChangesNothing)
{
    const std::string dir = KelTest::TempDir("growth_hist_dialog");
    CrackGrowth history = FixtureHistory();
    ASSERT_GT(history.steps.Count(), 0);
    Show();
    auto* dialog = new GrowthHistDialog(window, ViewCameraSet(), &history, nullptr, nullptr, "Growth history",
                                        FX::DECOR_TITLE | FX::DECOR_BORDER, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    std::filesystem::create_directories("/tmp/reshist_screens");
    {
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/reshist_screens/growth_history.png");
    }
    OpenSteps(dialog->Main()->Tree());
    const std::string shown = TreeTexts(dialog->Main()->Tree());
    EXPECT_NE(shown.find("CrackGrowthData\nStartPoint: < 0, 0, 0.5 >\nStartLength: < 0.05 >\nSteps\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("CrackStep_1: < initial crack >"), std::string::npos) << shown;
    EXPECT_NE(dialog->GetHistory(), &history);

    // The expected bytes come from the caller's history, so the comparison with the saved file
    // also shows that the dialog's copy holds the same body.
    std::ostringstream body;
    history.WriteBody(body);
    const std::string saved = dir + "/saved.fcg";
    {
        // One prompter for each command, in its own block, so `asked` starts empty and the prompts
        // can be counted from zero.
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(saved.c_str());
        Choose(dialog, "Save History...");
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_NE(prompter.asked[0].text.find("Crack growth history"), std::string::npos);
    }
    EXPECT_EQ(Slurp(saved), body.str());

    const std::string cut = dir + "/cut.fcg";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // dialog opens the file. For a body of 1001 bytes the first 500 are kept.
    std::ofstream(cut, std::ios::binary) << body.str().substr(0, body.str().size() / 2);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(cut.c_str());
        prompter.Answer(FX::MBOX_CLICKED_OK);
        Choose(dialog, "Read History...");
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "File read Error");
        EXPECT_EQ(prompter.asked[1].text, "Format error while reading file (" + cut + ")");
    }
    std::ostringstream after;
    dialog->GetHistory()->WriteBody(after);
    EXPECT_EQ(after.str(), body.str());
    // The shown lines are compared as well as the data: a refresh from half-read data would show
    // in the tree even if the history itself were put back.
    EXPECT_EQ(TreeTexts(dialog->Main()->Tree()), shown);
    delete dialog;
}

TEST_F(GrowthHistDialogDisplay, EmptyHistorySaveIsRefusedAndStepMovesReachTheTree)
{
    const std::string dir = KelTest::TempDir("growth_hist_dialog_empty");
    Show();
    CrackGrowth empty;
    auto* dialog = new GrowthHistDialog(window, ViewCameraSet(), &empty, nullptr, nullptr, "Growth history",
                                        FX::DECOR_TITLE | FX::DECOR_BORDER, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    {
        KelTest::ScriptedPrompter prompter;
        // No file answer is queued: the refusal must come before a chooser opens, and the single
        // recorded prompt confirms it.
        prompter.Answer(FX::MBOX_CLICKED_OK);
        Choose(dialog, "Save History...");
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "History Save error");
        EXPECT_EQ(prompter.asked[0].text, "No current history to save!");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    delete dialog;

    CrackGrowth history = FixtureHistory();
    ASSERT_GE(history.steps.Count(), 2);
    dialog = new GrowthHistDialog(window, ViewCameraSet(), &history, nullptr, nullptr, "Growth history",
                                  FX::DECOR_TITLE | FX::DECOR_BORDER, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    GrowthHistMain* main = dialog->Main();
    OpenSteps(main->Tree());
    main->Tree()->SelectItem(0);
    ASSERT_EQ(main->Tree()->GetCurrentStep(), 0);
    // The sender is null: the pane knows the command by the id in the selector and takes the step
    // from the tree's current item.
    main->handle(nullptr, FXSEL(FX::SEL_COMMAND, GrowthHistMain::ID_STEP_DOWN), nullptr);
    // The selection goes along with the moved step, from 0 to 1, so the delete below is sent with
    // that step current.
    EXPECT_EQ(main->Tree()->GetCurrentStep(), 1);
    // `history` is the caller's object and still has the old order, so it serves as the reference
    // for the crossed names.
    EXPECT_EQ(dialog->GetHistory()->steps[1].Name, history.steps[0].Name);
    EXPECT_EQ(dialog->GetHistory()->steps[0].Name, history.steps[1].Name);
    main->handle(nullptr, FXSEL(FX::SEL_COMMAND, GrowthHistMain::ID_DELETE_STEP), nullptr);
    EXPECT_EQ(dialog->GetHistory()->steps.Count(), history.steps.Count() - 1);
    delete dialog;
}

// Levels are made when first opened; after two steps are swapped, their open items show exactly
// the lines a tree opened afresh on the swapped history shows, and the fronts follow.
TEST_F(GrowthHistDialogDisplay, OpenLevelsFollowTheEditsAndNewLevelsAreMadeOnlyWhenOpened)
{
    CrackGrowth history = FixtureHistory();
    ASSERT_GE(history.steps.Count(), 2);
    Show();
    auto* dialog = new GrowthHistDialog(window, ViewCameraSet(), &history, nullptr, nullptr, "Growth history",
                                        FX::DECOR_TITLE | FX::DECOR_BORDER, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    GrowthHistTreeWindow* tree = dialog->Main()->Tree();
    FX::FXTreeItem* top = tree->List()->getFirstItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(TreeTexts(tree), "CrackGrowthData\n");
    // The item claims to have children though none is made yet; without that the list would draw
    // no box to open it by.
    EXPECT_TRUE(top->hasItems());
    OpenSteps(tree);
    FX::FXTreeItem* steps = Child(tree, top, "Steps");
    ASSERT_NE(steps, nullptr);
    Expand(tree, steps->getFirst());
    Expand(tree, steps->getFirst()->getNext());
    // Both sides are reduced to 0 or 1: a third step item must exist exactly when the history has
    // more than two steps. Two steps give 0 and 0, five give 1 and 1.
    EXPECT_EQ(steps->getFirst()->getNext()->getNext() == nullptr ? 0 : 1, history.steps.Count() > 2 ? 1 : 0);

    tree->SelectItem(0);
    dialog->Main()->handle(nullptr, FXSEL(FX::SEL_COMMAND, GrowthHistMain::ID_STEP_DOWN), nullptr);
    const std::string afterSwap = TreeTexts(tree);

    // The same swap done on the model alone, without windows: step 0 moved by +1 trades places
    // with step 1.
    GrowthHistModel moved(FixtureHistory(), nullptr);
    ASSERT_TRUE(moved.MoveStep(0, +1));
    CrackGrowth swapped = moved.History();
    auto* fresh = new GrowthHistDialog(window, ViewCameraSet(), &swapped, nullptr, nullptr, "Growth history",
                                       FX::DECOR_TITLE | FX::DECOR_BORDER, 4, 4, 4, 4, 4, 4);
    Show(fresh);
    GrowthHistTreeWindow* freshTree = fresh->Main()->Tree();
    OpenSteps(freshTree);
    FX::FXTreeItem* freshSteps = Child(freshTree, freshTree->List()->getFirstItem(), "Steps");
    Expand(freshTree, freshSteps->getFirst());
    Expand(freshTree, freshSteps->getFirst()->getNext());
    EXPECT_EQ(afterSwap, TreeTexts(freshTree));
    // `steps` was looked up before the swap and is used again here, which relies on Refresh
    // keeping an item that still matches.
    EXPECT_EQ(Texts(steps->getFirst()->getFirst()), Texts(freshSteps->getFirst()->getFirst()));
    delete fresh;
    delete dialog;
}

// Which popup a right press shows for the current item, and the Move entries by the item's place.
TEST_F(GrowthHistDialogDisplay, RightPressOffersTheEditsOfTheCurrentItemOnly)
{
    CrackGrowth history = FixtureHistory();
    ASSERT_GE(history.steps.Count(), 2);
    Show();
    auto* dialog = new GrowthHistDialog(window, ViewCameraSet(), &history, nullptr, nullptr, "Growth history",
                                        FX::DECOR_TITLE | FX::DECOR_BORDER, 4, 4, 4, 4, 4, 4);
    Show(dialog);
    GrowthHistTreeWindow* tree = dialog->Main()->Tree();
    OpenSteps(tree);
    FX::FXTreeItem* top = tree->List()->getFirstItem();
    FX::FXTreeItem* steps = Child(tree, top, "Steps");
    FX::FXTreeItem* first = steps->getFirst();
    FX::FXTreeItem* last = steps->getLast();
    Expand(tree, first);
    FX::FXTreeItem* firstLine = first->getFirst();  // a text line or a front: no popup for a line
    // Makes `current` the current item, sends a press and a release, and returns the pane shown
    // between them, or null. The event pointer is null, so the choice of pane rests on the current
    // item alone.
    const auto press = [&](FX::FXTreeItem* current) {
        tree->List()->setCurrentItem(current);
        tree->handle(tree->List(), FXSEL(FX::SEL_RIGHTBUTTONPRESS, GrowthHistTreeWindow::ID_TREE), nullptr);
        FX::FXMenuPane* shown = tree->ShownPane();
        tree->handle(tree->List(), FXSEL(FX::SEL_RIGHTBUTTONRELEASE, GrowthHistTreeWindow::ID_TREE), nullptr);
        EXPECT_EQ(tree->ShownPane(), nullptr);
        return shown;
    };
    // The step items share one pane whose entries are set on each press, so the answer is that of
    // the last press and must be asked for before the next. A missing entry is reported and counts
    // as disabled.
    const auto entryEnabled = [](FX::FXMenuPane* pane, const char* label) {
        for (FX::FXWindow* w = pane->getFirst(); w != nullptr; w = w->getNext())
            if (auto* command = dynamic_cast<FX::FXMenuCommand*>(w); command != nullptr && command->getText() == label)
                return command->isEnabled() != 0;
        ADD_FAILURE() << "no entry " << label;
        return false;
    };
    EXPECT_EQ(press(top), tree->topPane);
    EXPECT_EQ(press(steps), tree->stepsPane);
    EXPECT_EQ(press(first), tree->stepPane);
    EXPECT_FALSE(entryEnabled(tree->stepPane, "Move Up"));
    EXPECT_TRUE(entryEnabled(tree->stepPane, "Move Down"));
    EXPECT_EQ(press(last), tree->stepPane);
    EXPECT_TRUE(entryEnabled(tree->stepPane, "Move Up"));
    EXPECT_FALSE(entryEnabled(tree->stepPane, "Move Down"));
    if (firstLine != nullptr && dynamic_cast<GrowthTreeItem*>(firstLine)->kind == GrowthTree::kText) {
        EXPECT_EQ(press(firstLine), nullptr);
    }

    // A right press while the popup is up takes it down.
    tree->List()->setCurrentItem(top);
    tree->handle(tree->List(), FXSEL(FX::SEL_RIGHTBUTTONPRESS, GrowthHistTreeWindow::ID_TREE), nullptr);
    EXPECT_EQ(tree->ShownPane(), tree->topPane);
    tree->handle(tree->List(), FXSEL(FX::SEL_RIGHTBUTTONPRESS, GrowthHistTreeWindow::ID_TREE), nullptr);
    EXPECT_EQ(tree->ShownPane(), nullptr);

    // The step pane's Move Down moves the step it was shown for.
    const KTools::String firstName = history.steps[0].Name;
    // No popup is opened here: the entries exist without it, and the move works on the tree's
    // current item.
    tree->List()->setCurrentItem(first);
    for (FX::FXWindow* w = tree->stepPane->getFirst(); w != nullptr; w = w->getNext())
        if (auto* command = dynamic_cast<FX::FXMenuCommand*>(w); command != nullptr && command->getText() == "Move Down")
            command->getTarget()->handle(command, FXSEL(FX::SEL_COMMAND, command->getSelector()), nullptr);
    EXPECT_EQ(dialog->GetHistory()->steps[1].Name, firstName);

    // Add Front on a file named .SIF reads nothing and says nothing.
    const std::string dir = KelTest::TempDir("growth_hist_add_front");
    const std::string upper = dir + "/front.SIF";
    std::ofstream(upper) << "x y z\n";
    tree->SelectItem(0);
    const int fronts = dialog->GetHistory()->steps[0].fronts.Count();
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(upper.c_str());
        dialog->Main()->handle(nullptr, FXSEL(FX::SEL_COMMAND, GrowthHistMain::ID_ADD_FRONT), nullptr);
        EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Locate sif file(s)"}));
    }
    EXPECT_EQ(dialog->GetHistory()->steps[0].fronts.Count(), fronts);
    delete dialog;
}

// Every kind of the tree has its item class, registered with the toolkit: the item made for a
// node is of its kind's class and shows the node, and the class's registered factory makes a
// default item of the same kind (what the toolkit uses when it restores an item by class name).
TEST(GrowthTreeItems, EachKindHasItsRegisteredClass)
{
    const struct {
        GrowthTree::Kind kind;
        const char* className;
    } cases[] = {
        {GrowthTree::kTop, "TopLevelTreeItem"},        {GrowthTree::kSteps, "StepsListTreeItem"},
        {GrowthTree::kStep, "StepTreeItem"},           {GrowthTree::kFront, "FrontTreeItem"},
        {GrowthTree::kPointList, "PointListTreeItem"}, {GrowthTree::kPoint, "PointTreeItem"},
        {GrowthTree::kAxes, "AxesTreeItem"},           {GrowthTree::kVecList, "Vec3DListTreeItem"},
        {GrowthTree::kDblList, "DblListTreeItem"},     {GrowthTree::kLoadFactors, "LcListTreeItem"},
        {GrowthTree::kFitParams, "FitParamsTreeItem"}, {GrowthTree::kText, "GrowthTreeItem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const GrowthTree::Node node{c.kind, "label", GrowthTree::Place{2, 1, 0}};
        std::unique_ptr<GrowthTreeItem> item(MakeGrowthTreeItem(node));
        EXPECT_STREQ(item->getClassName(), c.className);
        EXPECT_EQ(item->kind, c.kind);
        EXPECT_EQ(item->place.step, 2);
        EXPECT_EQ(item->place.front, 1);
        EXPECT_EQ(std::string(item->getText().text()), "label");
        // Containers show their expand box before their children are made; text lines none.
        EXPECT_EQ(item->hasItems(), c.kind != GrowthTree::kText);
        // Looks the class up in the toolkit's registry by its name string, so the table's names
        // must match the registered ones exactly.
        const FX::FXMetaClass* meta = FX::FXMetaClass::getMetaClassFromName(c.className);
        ASSERT_NE(meta, nullptr);
        // makeInstance uses the default constructor, which knows the kind but no node, so place
        // and label are not compared.
        std::unique_ptr<FX::FXObject> made(meta->makeInstance());
        auto* fresh = dynamic_cast<GrowthTreeItem*>(made.get());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->kind, c.kind);
    }
}

}  // namespace
