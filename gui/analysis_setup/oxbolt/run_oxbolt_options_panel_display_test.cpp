// The OxBOLT run options page on a display (label gui, under xvfb-run), hosted in a plain wizard
// that shares "base_name" and "current_step" as the analysis options wizard does, with the two
// successors "OxboltConnect" and "" (finish). The command's words are read back with Python's
// shlex (an outside word splitter) and compared with the words the job's base name and step call
// for; the file choosers run through a scripted prompter. A capture of the static page is kept
// as PNG in /tmp/sierraox_screens.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/oxbolt/run_oxbolt_options_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/run_page_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

using namespace FX;
using KTools::String;
using Words = std::vector<std::string>;

using KelTest::ChooserPrompter;

class RunOxboltPageTest : public KelTest::KitWindowTest {
protected:
    void BuildAndShow(bool staticAnalysis)
    {
        app->create();
        wizard = new KELWizard(window, "Analysis Options");
        wizard->InsertData("base_name", KELDataMixin::kString, &baseName);
        wizard->InsertData("current_step", KELDataMixin::kInt, &step);
        page = new RunOxboltOptionsPanel(wizard->switcher, wizard, &model, nullptr, staticAnalysis);
        wizard->AddPage(page, "Oxbolt", KELSuccessorList{"OxboltConnect", ""});
        auto* connectPage = new KELWizardPanel(wizard->switcher);
        new FXLabel(connectPage, "The connection page");
        wizard->AddPage(connectPage, "OxboltConnect", "");
        Show(wizard);
    }
    std::string NextText() const { return wizard->nextButton->getText().text(); }
    bool NextEnabled()
    {
        app->forceRefresh();
        return wizard->nextButton->isEnabled() != 0;
    }
    Words CommandWords() const { return KelTest::CommandWords(model.command); }
    static void Press(FXButton* button) { KelTest::PressButton(button); }

    String baseName = "/runs/case.fdb";
    int step = 12;
    OxboltOptsData model;
    KELWizard* wizard = nullptr;
    RunOxboltOptionsPanel* page = nullptr;
};

TEST_F(RunOxboltPageTest, ConnectedWithoutAGlobalFileKeepsNextDisabled)
{
    model.executable.Set("oxbolt");
    model.connect_to_global.Set(true);
    BuildAndShow(true);
    EXPECT_EQ(NextText(), "Next");
    EXPECT_EQ(page->NextPage(), 0);
    EXPECT_FALSE(page->IsValid());
    EXPECT_FALSE(NextEnabled());
    // With the connection on, the command and the file-only switch are the connection page's.
    EXPECT_FALSE(page->viewCommandButton->isEnabled());
    ASSERT_NE(page->fileOnlyCheck, nullptr);
    EXPECT_FALSE(page->fileOnlyCheck->isEnabled());

    app->forceRefresh();
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    std::filesystem::create_directories("/tmp/sierraox_screens");
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, "/tmp/sierraox_screens/run_oxbolt_options_page.png");

    model.global_model.Set("/models/g.model");
    EXPECT_TRUE(page->IsValid());
    EXPECT_TRUE(NextEnabled());
    // The command follows the file when the page is shown again.
    page->Activate();
    EXPECT_EQ(CommandWords(), (Words{"oxbolt", "-i", "/runs/case_STEP_012_full"}));
}

TEST_F(RunOxboltPageTest, SwitchingTheConnectionOffRebuildsTheCommandAndFinishes)
{
    model.executable.Set("oxbolt");
    model.connect_to_global.Set(true);
    model.global_model.Set("g.model");
    BuildAndShow(false);
    EXPECT_EQ(page->fileOnlyCheck, nullptr);  // growth wizard: no file-only run
    EXPECT_EQ(CommandWords(), (Words{"oxbolt", "-i", "/runs/case_STEP_012_full"}));

    model.command = "\"oxbolt\" -i edited";
    page->connectCheck->setCheck(FALSE, TRUE);
    EXPECT_FALSE(model.connect_to_global.Get());
    EXPECT_EQ(NextText(), "Finish");
    EXPECT_EQ(page->NextPage(), 1);
    EXPECT_EQ(CommandWords(), (Words{"oxbolt", "-i", "/runs/case_STEP_012"}));
    EXPECT_TRUE(page->viewCommandButton->isEnabled());
    EXPECT_TRUE(NextEnabled());

    page->connectCheck->setCheck(TRUE, TRUE);
    EXPECT_EQ(NextText(), "Next");

    // Going Back with the connection off leaves the button reading Next.
    model.connect_to_global.Set(false);
    EXPECT_EQ(NextText(), "Finish");
    page->LeaveBackwards();
    EXPECT_EQ(NextText(), "Next");

    // While the page is not shown, switching changes nothing of the button.
    page->Apply();
    model.connect_to_global.Set(true);
    EXPECT_EQ(NextText(), "Next");
    model.connect_to_global.Set(false);
    EXPECT_EQ(NextText(), "Next");

    // Showing the page again replaces an accepted text by the built one.
    model.command = "\"oxbolt\" -i edited";
    page->Activate();
    EXPECT_EQ(NextText(), "Finish");
    EXPECT_EQ(CommandWords(), (Words{"oxbolt", "-i", "/runs/case_STEP_012"}));
}

TEST_F(RunOxboltPageTest, TheGlobalChooserOffersTheGlobalModelKindAndEmptiesTheNamesOnlyForAnotherFile)
{
    const std::string first = HomeFile("g1.model", "model\n");
    const std::string second = HomeFile("g2.model", "model\n");
    model.executable.Set("oxbolt");
    model.connect_to_global.Set(true);
    model.global_model.Set(first.c_str());
    bool off = false;
    model.global_names.Append("GSET");
    model.global_flags.Append(&off);
    BuildAndShow(true);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(first.c_str());
    Press(page->globalBrowseButton);
    EXPECT_EQ(model.global_names.Count(), 1);
    EXPECT_EQ(model.global_flags.Count(), 1);
    prompter.AnswerFile(second.c_str());
    Press(page->globalBrowseButton);
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), second);
    EXPECT_EQ(model.global_names.Count(), 0);
    EXPECT_EQ(model.global_flags.Count(), 0);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
    EXPECT_EQ(prompter.asked[0].title, "Locate the Oxbolt global model file");
    EXPECT_EQ(prompter.asked[0].text, "Oxbolt global model Files (*.model,*.MODEL)\nAll Files (*)");
    EXPECT_EQ(CommandWords(), (Words{"oxbolt", "-i", "/runs/case_STEP_012_full"}));
}

TEST_F(RunOxboltPageTest, TheExecutableBrowserPutsTheRememberedFolderBack)
{
    BuildAndShow(true);
    std::filesystem::create_directories(home + "/bin");
    const std::string program = HomeFile("bin/oxbolt", "#!/bin/sh\n");
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", "/where/the/user/was");
    ChooserPrompter prompter;
    prompter.AnswerFile(program.c_str());
    Press(page->BrowseOf(model.executable));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Locate the Oxbolt executable file");
    EXPECT_EQ(prompter.asked[0].text, "Oxbolt exe Files (*.exe,*.EXE)\nAll Files (*)");
    EXPECT_EQ(std::string(KTools::Settings::Instance().ReadString("SETTINGS", "directory", "").CStr()),
              "/where/the/user/was");
    EXPECT_EQ(CommandWords(), (Words{program, "-i", "/runs/case_STEP_012"}));
}

TEST_F(RunOxboltPageTest, TheButtonsSendTheirMessagesInTheOrderShown)
{
    BuildAndShow(true);
    EXPECT_EQ(page->BrowseOf(model.executable)->getSelector(), 54u);
    EXPECT_EQ(page->globalBrowseButton->getSelector(), 55u);
    EXPECT_EQ(page->viewCommandButton->getSelector(), 56u);
    for (FXButton* button : {page->BrowseOf(model.executable), page->globalBrowseButton, page->viewCommandButton})
        EXPECT_EQ(button->getTarget(), page);
}

}  // namespace
