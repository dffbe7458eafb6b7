// The SIERRA run options page on a display (label gui, under xvfb-run), hosted in a plain wizard
// that shares "base_name" and "current_step" as the analysis options wizard does, as its last
// page. The command's words are read back with Python's shlex (an outside word splitter) and
// compared with the words the job's base name and step call for; the file choosers and the
// command dialog run through a scripted prompter. A capture of the static page is kept as PNG in
// /tmp/sierraox_screens.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"
#include "gui/analysis_setup/sierra/run_sierra_options_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/windows/run_page_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

using namespace FX;
using KTools::String;
using Words = std::vector<std::string>;

using KelTest::ChooserPrompter;

// Hosts the page in a wizard for one test. The job values and the model are passed on by address,
// so they are members and last as long as the test body; `wizard` and `page` stay null until
// BuildAndShow has run, which each test therefore calls first.
class RunSierraPageTest : public KelTest::KitWindowTest {
protected:
    // `staticAnalysis` decides whether the page has its file-only check box. The job values go
    // into the wizard before the page is built and shown, so the page never sees a wizard without
    // them.
    void BuildAndShow(bool staticAnalysis)
    {
        app->create();
        wizard = new KELWizard(window, "Analysis Options");
        wizard->InsertData("base_name", KELDataMixin::kString, &baseName);
        wizard->InsertData("current_step", KELDataMixin::kInt, &step);
        page = new RunSierraOptionsPanel(wizard->switcher, wizard, &model, nullptr, staticAnalysis);
        wizard->AddPage(page, "Sierra", "");
        Show(wizard);
    }
    // Compares words instead of raw text, so the expectations do not depend on how the command
    // quotes them.
    Words CommandWords() const { return KelTest::CommandWords(model.command); }
    static void Press(FXButton* button) { KelTest::PressButton(button); }

    // With step 12 these give the input file "crack_STEP_012.i": the step is padded to three
    // digits.
    String baseName = "crack";
    int step = 12;
    SierraOptsData model;
    KELWizard* wizard = nullptr;
    RunSierraOptionsPanel* page = nullptr;
};

// Follows a loaded record into the widgets, then connects a global model without naming a file, to
// show that validity does not depend on it.
TEST_F(RunSierraPageTest, TheStaticPageIsAlwaysValidAndTheLastOne)
{
    BuildAndShow(true);
    SierraOutOptions record;
    record.executable = "/opt/sierra/sierra";
    record.num_procs = 4;
    record.has_global_model = false;
    model.Load(record);
    EXPECT_TRUE(page->IsValid());
    // 0 stands for no following page, which goes with Finish being offered.
    EXPECT_EQ(page->NextPage(), 0);
    // The button is waited for because its state may only be brought up to date once the event
    // loop has run.
    EXPECT_TRUE(WaitFor([&] { return wizard->finishButton->isEnabled(); }, "the Finish button enabled"));
    EXPECT_TRUE(wizard->finishButton->isEnabled());
    // An assertion that ends the test; the growth test below expects a null pointer here instead.
    ASSERT_NE(page->fileOnlyCheck, nullptr);
    EXPECT_STREQ(page->LabelOf("Crack front elements:")->getText().text(), "Crack front elements:");
    EXPECT_TRUE(page->CheckOf(model.composite_tets)->getCheck());  // the record's default flag word has bit 1
    EXPECT_TRUE(page->CheckOf(model.extrapolate_stress)->getCheck());  // and bit 256
    EXPECT_FALSE(page->CheckOf(model.cohesive_elems)->getCheck());
    EXPECT_STREQ(page->IntFieldOf(model.num_procs)->getText().text(), "4");
    // The record has no global model, so the field and its browse button start disabled; the check
    // box further down enables the field.
    EXPECT_FALSE(page->globalField->isEnabled());
    EXPECT_FALSE(page->globalBrowseButton->isEnabled());

    app->forceRefresh();
    // A capture taken while a layout is still pending would show unplaced widgets, and the image
    // below takes its size from the wizard.
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    std::filesystem::create_directories("/tmp/sierraox_screens");
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, "/tmp/sierraox_screens/run_sierra_options_page.png");

    // The second TRUE makes FOX notify the target as a click would; without it only the drawn
    // check mark would change and the model would not hear of it.
    page->connectCheck->setCheck(TRUE, TRUE);
    EXPECT_TRUE(model.connect_to_global.Get());
    EXPECT_TRUE(page->globalField->isEnabled());
    EXPECT_TRUE(page->IsValid());  // even connected without a file
}

// Tracks the command through changes of the model: first without a global model, then with one of
// a foreign type, then with a usable one.
TEST_F(RunSierraPageTest, TheGrowthJobIsNumberedAndAForeignGlobalModelIsWarnedOf)
{
    BuildAndShow(false);
    EXPECT_EQ(page->fileOnlyCheck, nullptr);  // growth wizard: no file-only run
    model.num_procs.Set(1);
    model.executable.Set("sierra");
    // No explicit build is asked for: setting the values is enough to bring the command up to
    // date.
    EXPECT_EQ(CommandWords(), (Words{"sierra", "-j", "1", "adagio", "-i", "crack_STEP_012.i"}));

    model.connect_to_global.Set(true);
    const std::string foreign = HomeFile("glob.inp", "*NODE\n");
    const std::string deck = HomeFile("glob.fi", "begin sierra\n");
    KelTest::ScriptedPrompter prompter;
    {
        // The capture lives only in this block, so the count of 1 covers the first choice and not
        // the second.
        KelTest::LogCapture log;
        prompter.AnswerFile(foreign.c_str());
        Press(page->globalBrowseButton);
        EXPECT_EQ(log.Warnings("Global model file name: " + foreign + " not .i file"), 1);
    }
    // The foreign file is kept as the value in spite of the warning, but it does not count for the
    // command, which still names the plain "crack_STEP_012.i".
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), foreign);
    EXPECT_EQ(CommandWords(), (Words{"sierra", "-j", "1", "adagio", "-i", "crack_STEP_012.i"}));
    prompter.AnswerFile(deck.c_str());
    Press(page->globalBrowseButton);
    // With the .fi file the input becomes the "_full" one; the program and the processor count are
    // unchanged.
    EXPECT_EQ(CommandWords(), (Words{"sierra", "-j", "1", "adagio", "-i", "crack_STEP_012_full.i"}));
    // One question for each press; asserted before the entries are indexed.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
    EXPECT_EQ(prompter.asked[0].title, "Locate the Sierra global model file");
    EXPECT_EQ(prompter.asked[0].text, "Sierra (*.fi,*.FI,*.i,*.I)\nAll Files (*)");

    // A text accepted earlier is replaced by the built one when the program changes.
    model.command = "edited";
    model.num_procs.Set(8);
    model.translate_program.Set("/opt/sierra/translate");
    // The text "edited" is gone and the count has moved from 1 to 8, while the translate program
    // adds no word of its own.
    EXPECT_EQ(CommandWords(), (Words{"sierra", "-j", "8", "adagio", "-i", "crack_STEP_012_full.i"}));
}

// The same record is loaded twice and differs only in its translate program, so that alone
// explains why the second load drops the command text the first one kept.
TEST_F(RunSierraPageTest, LoadingARecordWithATranslateProgramLeavesNoCommandText)
{
    BuildAndShow(false);
    SierraOutOptions record;
    record.executable = "sierra";
    record.command = "from an earlier run";
    model.Load(record);
    EXPECT_STREQ(model.command.CStr(), "from an earlier run");
    record.translate_program = "/opt/sierra/translate";
    model.Load(record);
    EXPECT_TRUE(model.command.IsEmpty());
    EXPECT_STREQ(page->FieldOf(model.translate_program)->getText().text(), "/opt/sierra/translate");
}

// Runs each browse button through the same checks, then the command dialog on the values those
// runs left in the model.
TEST_F(RunSierraPageTest, TheBrowsersAndTheCommandDialog)
{
    BuildAndShow(true);
    model.executable.Set("sierra");
    // The folder has to exist before the files below can be written into it.
    std::filesystem::create_directories(home + "/bin");
    const std::string program = HomeFile("bin/sierra", "#!/bin/sh\n");
    const std::string translator = HomeFile("bin/translate", "#!/bin/sh\n");
    const std::string script = HomeFile("bin/prerun.py", "print(1)\n");
    // `file` and `value` are references to the strings above and to the model, both of which
    // outlive the loop. `keepsFolder` tells whether the folder setting survives the choice,
    // `rebuilds` whether the command text is replaced.
    struct Case {
        FXButton* button;
        const std::string& file;
        ObsString& value;
        const char* title;
        const char* patterns;
        bool keepsFolder;
        bool rebuilds;
    };
    // Only locating the solver keeps the folder, and only the Python script leaves an edited
    // command alone.
    const Case cases[] = {
        {page->BrowseOf(model.executable), program, model.executable, "Locate the Sierra executable file",
         "Sierra exe Files (*.exe,*.EXE)\nAll Files (*)", true, true},
        {page->BrowseOf(model.translate_program), translator, model.translate_program, "Locate the Sierra executable file",
         "All Files (*)", false, true},
        {page->BrowseOf(model.python_script), script, model.python_script, "Locate the Python script file",
         "Python script Files (*.py,*.PY)\nAll Files (*)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Folder and command are reset for each case, so no result can be left over from the case
        // before.
        KTools::Settings::Instance().WriteString("SETTINGS", "directory", "/where/the/user/was");
        model.command = "edited";
        ChooserPrompter prompter;
        prompter.AnswerFile(c.file.c_str());
        Press(c.button);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, c.title);
        EXPECT_EQ(prompter.asked[0].text, c.patterns);
        EXPECT_EQ(std::string(c.value.Get().CStr()), c.file);
        // Where the folder is not kept, it becomes the one holding the chosen file.
        EXPECT_EQ(std::string(KTools::Settings::Instance().ReadString("SETTINGS", "directory", "").CStr()),
                  c.keepsFolder ? "/where/the/user/was" : home + "/bin");
        // Compares two truth values: "edited" must survive exactly where the case does not
        // rebuild.
        EXPECT_EQ(model.command == "edited", !c.rebuilds);
    }

    // The command dialog carries the page's caption as a label and shows the built command when
    // the text is empty; an accepted text becomes the command text.
    model.command = "";
    // Declared before the prompter because its callback writes to them by reference.
    std::vector<std::string> labels;
    std::string shown;
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        // Walks the whole window tree with a stack of its own, since the caption label may sit at
        // any depth below the dialog.
        std::vector<FXWindow*> todo{&dialog};
        while (!todo.empty()) {
            FXWindow* w = todo.back();
            todo.pop_back();
            if (auto* label = dynamic_cast<FXLabel*>(w)) labels.push_back(label->getText().text());
            for (FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext()) todo.push_back(c);
        }
        auto* commandDialog = dynamic_cast<AnalCommandDialog*>(&dialog);
        // A failure here leaves only the callback, not the test; `shown` then stays empty and the
        // word check below fails too.
        ASSERT_NE(commandDialog, nullptr);
        shown = commandDialog->command.Get().CStr();
        commandDialog->command.Set("\"sierra\" -j 2 adagio -i mine.i");
    };
    // The answer is queued before the press, because the press runs the dialog to its end.
    prompter.Answer(1);
    Press(page->viewCommandButton);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Sierra Command Line"), labels.end());
    bool ok = false;
    // The program is the full path the first case chose, and the count is 0 because this test
    // never sets the number of processors.
    EXPECT_EQ(KelTest::ShlexWords(shown, ok), (Words{program, "-j", "0", "adagio", "-i", "crack_STEP_012.i"}));
    // The typed text has replaced the built one; the splitter takes the quotes off "sierra".
    EXPECT_EQ(CommandWords(), (Words{"sierra", "-j", "2", "adagio", "-i", "mine.i"}));
}

}  // namespace
