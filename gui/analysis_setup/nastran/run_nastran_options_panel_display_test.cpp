// The NASTRAN run options page on a display (label gui, under xvfb-run), hosted in a plain wizard
// that shares "base_name" and "current_step" as the analysis options wizard does, with the two
// successors "NastranConnect" and "" (finish). The command's words are read back with Python's
// shlex (an outside word splitter) and compared with the words the job's base name and step call
// for; the file choosers and dialogs run through a scripted prompter. A capture of the static
// page is kept as PNG in /tmp/nastran_screens.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/analysis_setup/nastran/nastran_local_panel.hpp"
#include "gui/analysis_setup/nastran/run_nastran_options_panel.hpp"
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

// Compared with the whole text of the box, so both line breaks count.
const char* const kFileErrorText =
    "Global file missing or not found!\nInclude full path in Preferences\nor copy file to working directory!";

using KelTest::ChooserPrompter;

// Holds the option model, job name and step that the wizard and the page refer to by address, so a
// test can change them after the page is built and see the page follow.
class RunNastranPageTest : public KelTest::KitWindowTest {
protected:
    void Build(bool staticAnalysis)
    {
        wizard = new KELWizard(window, "Analysis Options");
        wizard->InsertData("base_name", KELDataMixin::kString, &baseName);
        wizard->InsertData("current_step", KELDataMixin::kInt, &step);
        page = new RunNastranOptionsPanel(wizard->switcher, wizard, &model, nullptr, staticAnalysis);
        // The order of the successors gives the numbers the tests expect from NextPage(): 0 is
        // "NastranConnect", taken when connected, and 1 is the empty name that ends the wizard.
        wizard->AddPage(page, "Nastran", KELSuccessorList{"NastranConnect", ""});
        auto* connectPage = new KELWizardPanel(wizard->switcher);
        new FXLabel(connectPage, "The connection page");
        wizard->AddPage(connectPage, "NastranConnect", "");
    }
    // For tests that fill the model first: showing the page runs RefreshCommand, so the
    // connection, path and program must be set before this call.
    void BuildAndShow(bool staticAnalysis)
    {
        app->create();
        Build(staticAnalysis);
        Show(wizard);
    }
    std::string NextText() const { return wizard->nextButton->getText().text(); }
    Words CommandWords() const { return KelTest::CommandWords(model.command); }
    static void Press(FXButton* button) { KelTest::PressButton(button); }
    // Writes a minimal bulk data file into the test's home folder and returns its path. The tests
    // expect a check result of 0 for it under the extensions .NAS, .bdf and .dat.
    std::string GlobalFile(const std::string& name)
    {
        return HomeFile(name, "BEGIN BULK\nCTETRA         1       1       1       2       3       4\nENDDATA\n");
    }

    String baseName = "/runs/case.fdb";
    int step = 12;
    NastranOptsData model;
    KELWizard* wizard = nullptr;
    RunNastranOptionsPanel* page = nullptr;
};

TEST_F(RunNastranPageTest, UnconnectedTheStaticPageFinishesWithTheBdfOfTheJob)
{
    app->create();
    Build(true);
    // The wizard builds its pages before it loads the options: the controls follow the load.
    NastranOutOptions record;
    // The space in the folder name shows that the program is quoted in the command: it must come
    // back as one word.
    record.executable = "/opt/nx nastran/nastran";
    record.has_global_model = false;
    model.Load(record);
    Show(wizard);
    EXPECT_EQ(NextText(), "Finish");
    EXPECT_EQ(page->NextPage(), 1);
    EXPECT_TRUE(page->IsValid());
    // "/runs/case.fdb" at step 12 gives case_STEP_012.bdf: folder and extension are dropped and
    // the step is padded to three digits.
    EXPECT_EQ(CommandWords(), (Words{"/opt/nx nastran/nastran", "case_STEP_012.bdf"}));
    EXPECT_TRUE(page->viewCommandButton->isEnabled());
    ASSERT_NE(page->fileOnlyCheck, nullptr);
    EXPECT_TRUE(page->fileOnlyCheck->isEnabled());
    // Only the field and its browse button follow the connection; the label stays enabled.
    EXPECT_FALSE(page->globalField->isEnabled());
    EXPECT_FALSE(page->globalBrowseButton->isEnabled());
    EXPECT_TRUE(page->globalLabel->isEnabled());

    app->forceRefresh();
    // The capture takes its size from the wizard, so it has to wait until the wizard is shown and
    // no layout is pending.
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    std::filesystem::create_directories("/tmp/nastran_screens");
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, "/tmp/nastran_screens/run_nastran_options_page.png");

    // Connecting turns the text to Next and moves the command to the connection page.
    page->connectCheck->setCheck(TRUE, TRUE);
    // The text and the successor change together: with a connection the page is no longer the last
    // one, so the command button and the file-only box are disabled here.
    EXPECT_EQ(NextText(), "Next");
    EXPECT_EQ(page->NextPage(), 0);
    EXPECT_FALSE(page->viewCommandButton->isEnabled());
    EXPECT_FALSE(page->fileOnlyCheck->isEnabled());
    EXPECT_TRUE(page->globalField->isEnabled());
    // No file yet: Next stays refused; a name makes the page valid before any check of it.
    EXPECT_FALSE(page->IsValid());
    model.global_model.Set("nowhere.dat");
    // IsValid refuses an empty name or a stored result of -1. Setting the name runs no check, so
    // only the first of these has changed.
    EXPECT_TRUE(page->IsValid());
}

TEST_F(RunNastranPageTest, AConnectedGlobalModelAddsFullAndUnconnectingRebuildsTheCommand)
{
    const std::string global = GlobalFile("G.NAS");
    model.executable.Set("nastran");
    model.connect_to_global.Set(true);
    model.global_model.Set(global.c_str());
    // The path is already in the model, so this first showing both checks the file and builds the
    // command that the lines below read.
    BuildAndShow(false);
    EXPECT_EQ(page->fileOnlyCheck, nullptr);  // growth wizard: no file-only run
    EXPECT_EQ(NextText(), "Next");
    EXPECT_EQ(model.global_model_check.Get(), 0);
    EXPECT_TRUE(page->IsValid());
    // With a connection the same job file name gains "_full" before its extension.
    EXPECT_EQ(CommandWords(), (Words{"nastran", "case_STEP_012_full.bdf"}));

    // A hand-edited command lasts until the next rebuild.
    model.command = "\"nastran\" \"edited.bdf\" ";
    // The second argument makes the button notify its target as a click would, so the bound option
    // changes with it and the command is rebuilt.
    page->connectCheck->setCheck(FALSE, TRUE);
    EXPECT_EQ(NextText(), "Finish");
    EXPECT_EQ(CommandWords(), (Words{"nastran", "case_STEP_012.bdf"}));

    model.command = "\"nastran\" \"edited.bdf\" ";
    // Setting the program in the model is enough to rebuild the command and drop the edited text
    // again; no control is touched.
    model.executable.Set("/usr/bin/nastran");
    EXPECT_EQ(CommandWords(), (Words{"/usr/bin/nastran", "case_STEP_012.bdf"}));
}

// A missing file brings up one box and leaves -1, which refuses Next for as long as the page stays
// connected.
TEST_F(RunNastranPageTest, AMissingOrForeignGlobalFileKeepsNextRefused)
{
    model.executable.Set("nastran");
    model.connect_to_global.Set(true);
    model.global_model.Set((std::filesystem::path(home) / "missing.bdf").string().c_str());
    // The prompter and its answer must be in place before the page is shown, because the error box
    // opens during the showing.
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    BuildAndShow(true);
    // Exactly one box: a single showing must not report the same file twice.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, kFileErrorText);
    EXPECT_EQ(model.global_model_check.Get(), -1);
    EXPECT_FALSE(page->IsValid());

    // A readable file that is no NASTRAN bulk data: no box, still refused, and the warning.
    model.global_model.Set(HomeFile("g.inp", "*NODE\n").c_str());
    page->RebuildCommand();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(model.global_model_check.Get(), -1);
    EXPECT_FALSE(page->IsValid());

    // Switching the connection off makes the page valid again.
    model.connect_to_global.Set(false);
    // Without a connection IsValid returns true before it looks at the stored check result.
    EXPECT_TRUE(page->IsValid());
}

// The global names belong to one file, so they must survive choosing that file again and go when
// another file replaces it.
TEST_F(RunNastranPageTest, TheGlobalChooserEmptiesTheGlobalListOnlyForAnotherFile)
{
    const std::string first = GlobalFile("g1.bdf");
    const std::string second = GlobalFile("g2.dat");
    model.executable.Set("nastran");
    model.connect_to_global.Set(true);
    model.global_model.Set(first.c_str());
    // Append takes the flag by address, hence the named variable.
    bool off = false;
    // One name with its flag stands for a list made for the first file. The two lists run in
    // parallel, so the test expects them to be kept or emptied together.
    model.global_surf_labels.Append("GSET");
    model.global_surf_flags.Append(&off);
    BuildAndShow(true);
    // Not needed earlier: the first file exists and can be read, so showing the page opens no box.
    KelTest::ScriptedPrompter prompter;
    // The same path as in the model: GlobalModelChosen skips the check, and the name and its flag
    // stay.
    prompter.AnswerFile(first.c_str());
    Press(page->globalBrowseButton);
    EXPECT_EQ(model.global_surf_labels.Count(), 1);
    EXPECT_EQ(model.global_surf_flags.Count(), 1);
    // Now the path differs, so the file is checked and both lists are emptied.
    prompter.AnswerFile(second.c_str());
    Press(page->globalBrowseButton);
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), second);
    EXPECT_EQ(model.global_surf_labels.Count(), 0);
    EXPECT_EQ(model.global_surf_flags.Count(), 0);
    // The result comes from GlobalModelChosen itself, without the page being shown again.
    EXPECT_EQ(model.global_model_check.Get(), 0);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
    EXPECT_EQ(prompter.asked[0].title, "Locate the NASTRAN global model file");
    EXPECT_EQ(prompter.asked[0].text,
              "Nastran .dat Files (*.dat,*.DAT)\nNastran .bdf Files (*.bdf,*.BDF)\nNastran .nas Files (*.nas,*.NAS)\n"
              "All Files (*)");
    // The new choice also leaves a current command, still in its connected form.
    EXPECT_EQ(CommandWords(), (Words{"nastran", "case_STEP_012_full.bdf"}));
}

TEST_F(RunNastranPageTest, TheCrackFaceContactDialogAlwaysOffersSetSixHundredOne)
{
    model.crack_face_contact.Set(true);
    // Any number other than 601 would do; it lets the test tell the offered number from the stored
    // one.
    model.crack_contact.bctset_id.Set(650);
    model.crack_contact.friction.Set(0.2);
    BuildAndShow(true);
    EXPECT_TRUE(page->ButtonOf(SetupRows::Action::Contact)->isEnabled());
    KelTest::ScriptedPrompter prompter;
    int shownId = 0;
    double shownFriction = 0.0;
    // Reads the panel while the dialog exists and keeps the values in locals, since the checks run
    // after it has closed.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<NastranContactPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        shownId = panel->contact.bctset_id.Get();
        shownFriction = panel->contact.friction.Get();
        EXPECT_STREQ(panel->name.CStr(), "crack_face");
    };
    prompter.Answer(0);  // Cancel: nothing written
    Press(page->ButtonOf(SetupRows::Action::Contact));
    EXPECT_EQ(shownId, 601);
    EXPECT_DOUBLE_EQ(shownFriction, 0.2);
    // Still 650, because 601 was set only on the dialog's copy.
    EXPECT_EQ(model.crack_contact.bctset_id.Get(), 650);
    // The second run has nothing to inspect and is simply accepted.
    prompter.fill = nullptr;
    prompter.Answer(1);
    Press(page->ButtonOf(SetupRows::Action::Contact));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "NASTRAN Crack Face Contact");
    // Accept copies the whole contact back, so 601 replaces 650 although nothing was edited in the
    // dialog, and the friction comes through unchanged.
    EXPECT_EQ(model.crack_contact.bctset_id.Get(), 601);
    EXPECT_DOUBLE_EQ(model.crack_contact.friction.Get(), 0.2);

    model.crack_face_contact.Set(false);
    // The button follows the crack-face contact option in the model, again without a new showing.
    EXPECT_FALSE(page->ButtonOf(SetupRows::Action::Contact)->isEnabled());
}

TEST_F(RunNastranPageTest, EditDefaultsAndTheCommandDialog)
{
    model.executable.Set("nastran");
    BuildAndShow(true);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<NastranLocalPanel*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        // Changes only the panel's copy; the model gets the 1 through the Accept scripted below.
        panel->outputType.Set(1);
    };
    prompter.Answer(1);
    Press(page->ButtonOf(SetupRows::Action::EditDefaults));
    EXPECT_EQ(model.output_nset.Get(), 1);

    // The command dialog carries the page's caption as its first label.
    std::vector<std::string> labels;
    prompter.fill = [&](FXDialogBox& dialog) {
        // Visits every widget of the dialog with an explicit stack instead of recursion. Buttons
        // are labels in FOX, so their captions are collected too, and the order is not that of the
        // screen; the check below therefore searches the list.
        std::vector<FXWindow*> todo{&dialog};
        while (!todo.empty()) {
            FXWindow* w = todo.back();
            todo.pop_back();
            if (auto* label = dynamic_cast<FXLabel*>(w)) labels.push_back(label->getText().text());
            for (FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext()) todo.push_back(c);
        }
    };
    prompter.Answer(1);
    Press(page->viewCommandButton);
    // One dialog for each of the two presses, recorded in that order.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "NASTRAN Local Model Output");
    EXPECT_EQ(prompter.asked[1].title, "FE Analysis Command");
    EXPECT_NE(std::find(labels.begin(), labels.end(), "NASTRAN Command Line"), labels.end());
    // Accepting the command dialog without an edit leaves the command as it was built.
    EXPECT_EQ(CommandWords(), (Words{"nastran", "case_STEP_012.bdf"}));
}

TEST_F(RunNastranPageTest, TheProgramBrowsersPutTheRememberedFolderBackTheScriptBrowserDoesNot)
{
    model.executable.Set("nastran");
    BuildAndShow(true);
    // The folder has to exist before the three files are written into it.
    std::filesystem::create_directories(home + "/bin");
    const std::string program = HomeFile("bin/nastran", "#!/bin/sh\n");
    const std::string python = HomeFile("bin/python3", "#!/bin/sh\n");
    const std::string script = HomeFile("bin/prerun.py", "print(1)\n");
    // One browser and what it should do. The file and the value are held by reference, so a case
    // reads the model's value as it is after the choice; keepsFolder says whether the remembered
    // folder is put back.
    struct Case {
        FXButton* button;
        const std::string& file;
        ObsString& value;
        const char* title;
        const char* patterns;
        bool keepsFolder;
    };
    FXButton* browse[3] = {nullptr, nullptr, nullptr};
    int n = 0;
    // The page gives these buttons no names, so they are found by position: the first three
    // buttons beside the program field, in layout order program, Python, script. A change of that
    // order in the rows breaks the table below.
    for (FXWindow* w = page->FieldOf(model.executable)->getParent()->getFirst(); w != nullptr; w = w->getNext())
        if (auto* b = dynamic_cast<FXButton*>(w); b != nullptr && n < 3) browse[n++] = b;
    ASSERT_EQ(n, 3);
    const Case cases[] = {
        {browse[0], program, model.executable, "Locate the NASTRAN executable file",
         "nastran Files (*.exe,*.EXE)\nAll Files (*)", true},
        {browse[1], python, model.python_exe, "Locate Python executable file",
         "Python exe Files (*.exe,*.EXE)\nAll Files (*)", true},
        {browse[2], script, model.python_script, "Locate the Python script file",
         "Python script Files (*.py,*.PY)\nAll Files (*)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Written anew for each case, so that a folder left by one browser cannot decide the
        // result of the next.
        KTools::Settings::Instance().WriteString("SETTINGS", "directory", "/where/the/user/was");
        // A new prompter for each case, so that the count below covers this chooser alone.
        ChooserPrompter prompter;
        prompter.AnswerFile(c.file.c_str());
        Press(c.button);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, c.title);
        EXPECT_EQ(prompter.asked[0].text, c.patterns);
        EXPECT_EQ(std::string(c.value.Get().CStr()), c.file);
        // For the script the remembered folder becomes that of the chosen file, home + "/bin"; for
        // the two programs it must still be the one written above.
        EXPECT_EQ(std::string(KTools::Settings::Instance().ReadString("SETTINGS", "directory", "").CStr()),
                  c.keepsFolder ? "/where/the/user/was" : home + "/bin");
    }
    // The new program was taken into the command at once.
    EXPECT_EQ(CommandWords(), (Words{program, "case_STEP_012.bdf"}));
}

}  // namespace
