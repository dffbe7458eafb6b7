// The ABAQUS run options page on a display (label gui, under xvfb-run), hosted in a plain wizard
// that shares "base_name" and "current_step" as the analysis options wizard does, with the two
// successors "AbaqusConnect" and "" (finish). The command's words are read back with Python's
// shlex (an outside word splitter) and compared with the words the job's base name and step call
// for; the file choosers and dialogs run through a scripted prompter. A capture of the static
// page is kept as PNG.
#include <algorithm>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/analysis_setup/abaqus/run_abaqus_options_panel.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/run_page_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

using namespace FX;
using KTools::String;
using Words = std::vector<std::string>;

const char* const kFileErrorText =
    "Global file missing or not found!\nInclude full path in Preferences\nor copy file to working directory!";

class RunAbaqusPageTest : public KelTest::KitWindowTest {
protected:
    void Build(bool staticAnalysis, const KTools::FemModel* fem = nullptr)
    {
        wizard = new KELWizard(window, "Analysis Options");
        wizard->InsertData("base_name", KELDataMixin::kString, &baseName);
        wizard->InsertData("current_step", KELDataMixin::kInt, &step);
        page = new RunAbaqusOptionsPanel(wizard->switcher, wizard, &model, fem, staticAnalysis);
        wizard->AddPage(page, "Abaqus", KELSuccessorList{"AbaqusConnect", ""});
        auto* connectPage = new KELWizardPanel(wizard->switcher);
        new FXLabel(connectPage, "The connection page");
        wizard->AddPage(connectPage, "AbaqusConnect", "");
    }
    void BuildAndShow(bool staticAnalysis, const KTools::FemModel* fem = nullptr)
    {
        app->create();
        Build(staticAnalysis, fem);
        Show(wizard);
    }
    std::string NextText() const { return wizard->nextButton->getText().text(); }
    Words CommandWords() const { return KelTest::CommandWords(model.command); }
    static void Press(FXButton* button) { KelTest::PressButton(button); }
    std::string GlobalFile(const std::string& name) { return HomeFile(name, "*HEADING\nglobal model\n"); }

    String baseName = "bracket";
    int step = 12;
    AbaqusOptsData model;
    KELWizard* wizard = nullptr;
    RunAbaqusOptionsPanel* page = nullptr;
};

TEST_F(RunAbaqusPageTest, UnconnectingWhileShownRefreshesTheJobAndReconnectingLeavesIt)
{
    // The wizard builds its pages before it loads the options: the controls follow the load.
    app->create();
    Build(true);
    model.executable.Set("/opt/abq/abaqus");
    model.connect_to_global.Set(true);
    model.include_path.Set(true);
    model.global_model.Set(GlobalFile("global.inp").c_str());
    model.num_procs = 4;
    model.ask_delete = false;
    model.command = "";
    Show(wizard);
    EXPECT_EQ(NextText(), "Next");
    EXPECT_EQ(page->NextPage(), 0);
    EXPECT_EQ(CommandWords(), (Words{"/opt/abq/abaqus", "job=bracket_STEP_012_full", "cpus=4", "ask_delete=NO",
                                     "-interactive", "-analysis"}));
    EXPECT_FALSE(page->viewCommandButton->isEnabled());

    page->connectCheck->setCheck(FALSE, TRUE);
    EXPECT_EQ(NextText(), "Finish");
    EXPECT_EQ(page->NextPage(), 1);
    EXPECT_EQ(CommandWords(), (Words{"/opt/abq/abaqus", "job=bracket_STEP_012", "cpus=4", "ask_delete=NO",
                                     "-interactive", "-analysis"}));
    EXPECT_TRUE(page->viewCommandButton->isEnabled());
    EXPECT_TRUE(page->fileOnlyCheck->isEnabled());

    const String off = model.command;
    page->connectCheck->setCheck(TRUE, TRUE);
    EXPECT_EQ(NextText(), "Next");
    EXPECT_EQ(model.command, off);  // the suffix comes back at the next showing

    app->forceRefresh();
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, "run_abaqus_options_page.png");
}

TEST_F(RunAbaqusPageTest, AHandEditedCommandKeepsAllButItsJobNames)
{
    model.executable.Set("abaqus");
    model.ask_delete = true;
    model.command = "\"abaqus\" job=old user=sub.f job=older -interactive -analysis ";
    BuildAndShow(true);
    EXPECT_EQ(CommandWords(),
              (Words{"abaqus", "job=bracket_STEP_012", "user=sub.f", "job=bracket_STEP_012", "-interactive", "-analysis"}));

    // Another option keeps the command; a new executable builds it again.
    model.crack_face_tractions.Set(true);
    EXPECT_EQ(CommandWords()[2], "user=sub.f");
    model.executable.Set("/usr/abq 2024/abaqus");
    EXPECT_EQ(CommandWords(), (Words{"/usr/abq 2024/abaqus", "job=bracket_STEP_012", "-interactive", "-analysis"}));
}

TEST_F(RunAbaqusPageTest, TheGlobalFileItsFolderItsChooserAndAMissingFile)
{
    const std::string global = GlobalFile("g1.inp");
    model.connect_to_global.Set(true);
    model.include_path.Set(false);
    model.global_model.Set(global.c_str());
    model.global_surf_labels.Append("GSET");
    bool off = false;
    model.global_surf_flags.Append(&off);
    KelTest::ScriptedPrompter prompter;
    // Without include_path the full path is cut to the file name, which the working folder lacks.
    prompter.Answer(MBOX_CLICKED_OK);
    BuildAndShow(true);
    EXPECT_STREQ(model.global_model.Get().CStr(), "g1.inp");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, kFileErrorText);

    // The chooser: a file chosen keeps its folder from now on; the same file keeps the lists.
    prompter.AnswerFile(global.c_str());
    Press(page->globalBrowseButton);
    EXPECT_TRUE(model.include_path.Get());
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), global);
    EXPECT_EQ(model.global_surf_labels.Count(), 0);
    EXPECT_EQ(model.global_surf_flags.Count(), 0);
    model.global_surf_labels.Append("GSET");
    model.global_surf_flags.Append(&off);
    prompter.AnswerFile(global.c_str());
    Press(page->globalBrowseButton);
    EXPECT_EQ(model.global_surf_labels.Count(), 1);
    EXPECT_EQ(model.global_surf_flags.Count(), 1);
    ASSERT_EQ(prompter.asked.size(), 3u);  // no File Error for the readable file
    EXPECT_EQ(prompter.asked[1].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
}

TEST_F(RunAbaqusPageTest, ValidityRules)
{
    BuildAndShow(false);
    EXPECT_EQ(page->fileOnlyCheck, nullptr);  // growth wizard: no file-only run
    EXPECT_TRUE(page->IsValid());
    model.crack_face_contact.Set(true);
    EXPECT_TRUE(page->ButtonOf(SetupRows::Action::Contact)->isEnabled());
    model.crack_contact.surf_interact.Set("");
    EXPECT_FALSE(page->IsValid());
    model.crack_contact.surf_interact.Set("hard");
    EXPECT_TRUE(page->IsValid());
    // Ticking the connection only switches the Next text; the file is looked for at the next
    // showing of the page.
    model.connect_to_global.Set(true);
    EXPECT_FALSE(page->IsValid());
    EXPECT_TRUE(page->globalField->isEnabled());
    model.global_model.Set("g.inp");
    EXPECT_TRUE(page->IsValid());
    model.connect_to_global.Set(false);
    EXPECT_FALSE(page->globalField->isEnabled());
}

TEST_F(RunAbaqusPageTest, TheCrackFaceContactDialogOffersTheModelsInteractions)
{
    KTools::FemModel fem;
    KTools::FemModel::SetStringListValue(fem.modelValues, "surface interactions",
                                         KTools::List<String>{"steel_hard", "rubber"});
    model.crack_face_contact.Set(true);
    BuildAndShow(true, &fem);
    KelTest::ScriptedPrompter prompter;
    std::vector<std::string> offered;
    size_t types = 0;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<AbaqusContactPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        for (const String& n : panel->interaction_names) offered.push_back(n.CStr());
        types = panel->typeButtons.size();
        panel->mode.Set(0);
    };
    prompter.Answer(1);
    Press(page->ButtonOf(SetupRows::Action::Contact));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "ABAQUS Crack Face Contact Parameters");
    EXPECT_EQ(offered, (std::vector<std::string>{"steel_hard", "rubber"}));
    EXPECT_EQ(types, 4u);
    EXPECT_STREQ(model.crack_contact.surf_interact.Get().CStr(), "steel_hard");
}

}  // namespace
