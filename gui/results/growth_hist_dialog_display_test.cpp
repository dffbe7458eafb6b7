// The growth history dialog on the real toolkit: its menu entries reach the history pane, the
// tree shows the history, Save writes the file the scripted chooser names (byte for byte what
// the history's writers give), and a cut-short file leaves the shown history as it was.
#include "gui/results/growth_hist_dialog.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator.hpp"
#include "testsupport/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/scripted_prompter.hpp"

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CrackGrowth FixtureHistory()
{
    std::ifstream in(KelTest::TestData("records/crack_growth.fcg"), std::ios::binary);
    KTools::FileIterator it(in, 0);
    CrackGrowth history;
    history.Read(it);
    return history;
}

class GrowthHistDialogDisplay : public KelTest::KitWindowTest {
protected:
    // Sends the menu entry `label` the way the menu does.
    void Choose(GrowthHistDialog* dialog, const char* label)
    {
        for (int i = 0; i < dialog->commands.Count(); ++i) {
            FX::FXMenuCommand* command = dialog->commands[i];
            if (command->getText() != label) continue;
            ASSERT_EQ(command->getTarget(), dialog->Main());
            command->getTarget()->handle(command, FXSEL(FX::SEL_COMMAND, command->getSelector()), nullptr);
            return;
        }
        FAIL() << "no menu entry " << label;
    }

    std::string TreeTexts(GrowthHistTreeWindow* tree)
    {
        std::string texts;
        for (FX::FXTreeItem* item = tree->getFirstItem(); item != nullptr;) {
            texts += std::string(item->getText().text()) + "\n";
            if (item->getFirst() != nullptr) item = item->getFirst();
            else {
                while (item != nullptr && item->getNext() == nullptr) item = item->getParent();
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
        PumpFor(50);
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/reshist_screens/growth_history.png");
    }
    const std::string shown = TreeTexts(dialog->Main()->Tree());
    EXPECT_NE(shown.find("CrackGrowthData\nStartPoint: < 0, 0, 0.5 >\nStartLength: < 0.05 >\nSteps\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("CrackStep_1: < initial crack >"), std::string::npos) << shown;
    EXPECT_NE(dialog->GetHistory(), &history);

    std::ostringstream body;
    history.WriteBody(body);
    const std::string saved = dir + "/saved.fcg";
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(saved.c_str());
        Choose(dialog, "Save History...");
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_NE(prompter.asked[0].text.find("Crack growth history"), std::string::npos);
    }
    EXPECT_EQ(Slurp(saved), body.str());

    const std::string cut = dir + "/cut.fcg";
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
    main->Tree()->SelectItem(0);
    ASSERT_EQ(main->Tree()->GetCurrentStep(), 0);
    main->handle(nullptr, FXSEL(FX::SEL_COMMAND, GrowthHistMain::ID_STEP_DOWN), nullptr);
    EXPECT_EQ(main->Tree()->GetCurrentStep(), 1);
    EXPECT_EQ(dialog->GetHistory()->steps[1].Name, history.steps[0].Name);
    EXPECT_EQ(dialog->GetHistory()->steps[0].Name, history.steps[1].Name);
    main->handle(nullptr, FXSEL(FX::SEL_COMMAND, GrowthHistMain::ID_DELETE_STEP), nullptr);
    EXPECT_EQ(dialog->GetHistory()->steps.Count(), history.steps.Count() - 1);
    delete dialog;
}

}  // namespace
