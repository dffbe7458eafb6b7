// The ANSYS run options page on a display (label gui, under xvfb-run), hosted in a plain wizard
// that shares "base_name" and "current_step" as the analysis options wizard does and registers
// the page with the two successors "AnsysConnect" and "" (finish). Driven by the toolkit's
// messages: the Next text and the successor with and without the global model, the command kept
// in step with the job (read back with Python's shlex, an outside word splitter, and compared
// with the words the job's base name and step call for), the command dialog's storing rule,
// the enable rules, the validity rule, the file choosers and the contact dialog through a
// scripted prompter. Captures of the static and the growth page are kept as PNG.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/ansys/ansys_contact_panel.hpp"
#include "gui/analysis_setup/ansys/run_ansys_options_panel.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/run_page_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::String;
using Words = std::vector<std::string>;

// The box's text is compared with this one character for character, so the two line breaks count
// as much as the words.
const char* const kFileErrorText =
    "Global file missing or not found!\nInclude full path in Preferences\nor copy file to working directory!";

// The words of `command` as Python's shlex.split (POSIX rules) reads them; `ok` false when the
// interpreter did not run or refused the text (an unbalanced quote).
Words ShlexWords(const std::string& command, const std::string& scratch, bool& ok)
{
    // With "-c" Python's sys.argv[0] is "-c" itself, so the command arrives as argv[1] and the
    // output path as argv[2]. The words are joined by the unit separator 0x1f instead of a blank,
    // because a word may hold blanks: "/a b/x" -b in the command is written as /a b/x, 0x1f, -b.
    // The doubled backslash leaves the escape for Python to resolve.
    static const char* const script =
        "import shlex, sys\n"
        "with open(sys.argv[2], 'w') as out:\n"
        "    out.write('\\x1f'.join(shlex.split(sys.argv[1])))\n";
    // Calls within one test use the same scratch path again, so the old result is removed first:
    // what is read below can only come from this run.
    std::filesystem::remove(scratch);
    // An unbalanced quote makes shlex.split raise ValueError; Python then ends with a non-zero
    // status and `ok` becomes false.
    ok = KelTest::RunProgram({"/usr/bin/python3", "-c", script, command, scratch}, "", scratch + ".log") == 0;
    Words words;
    if (!ok) return words;
    std::ifstream in(scratch);
    const std::string joined((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this return the loop below would turn an empty file into one empty word instead of
    // none.
    if (joined.empty()) return words;
    std::size_t start = 0;
    // Cuts at each separator; the last word has none after it and ends the loop. For a, 0x1f, b
    // the first round finds the separator at 1, stores "a" and starts again at 2; the second finds
    // none, stores "b" and stops. Two separators in a row give an empty word, so an empty argument
    // is not lost.
    for (;;) {
        const std::size_t end = joined.find('\x1f', start);
        words.push_back(joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return words;
}

using KelTest::ChooserPrompter;

// Each test gets its own fixture, so the model, the base name and the step start afresh. A test
// first sets the model values that the page should meet when it is shown, then calls Build or
// BuildAndShow, then works the controls by messages and reads the model and the wizard back.
class RunAnsysPageTest : public KelTest::KitWindowTest {
protected:
    // The host wizard with the page first (so that it is shown first) and the connection page.
    void Build(bool staticAnalysis)
    {
        wizard = new KELWizard(window, "Analysis Options");
        wizard->InsertData("base_name", KELDataMixin::kString, &baseName);
        wizard->InsertData("current_step", KELDataMixin::kInt, &step);
        page = new RunAnsysOptionsPanel(wizard->switcher, wizard, &model, staticAnalysis);
        // The order of the successors matters: NextPage gives an index into this list, so 0 leads
        // to the connection page and 1 is the empty name, at which the wizard finishes.
        wizard->AddPage(page, "Ansys", KELSuccessorList{"AnsysConnect", ""});
        connectPage = new KELWizardPanel(wizard->switcher);
        new FXLabel(connectPage, "The connection page");
        wizard->AddPage(connectPage, "AnsysConnect", "");
    }
    // Builds, creates and shows the wizard without a modal loop. The wizard activates its first
    // page each time it is created, so it is made after the application and created once.
    void BuildAndShow(bool staticAnalysis)
    {
        app->create();
        Build(staticAnalysis);
        Show(wizard);
    }
    std::string NextText() const { return wizard->nextButton->getText().text(); }
    // Splits the model's present command. A refused command adds a failure but does not stop the
    // test: the caller gets an empty list, so a caller that takes the first word has to check for
    // that itself.
    Words CommandWords()
    {
        bool ok = false;
        const Words words = ShlexWords(model.command.CStr(), home + "/words.txt", ok);
        EXPECT_TRUE(ok) << "shlex refused: " << model.command.CStr();
        return words;
    }
    static void Press(FXButton* button) { KelTest::PressButton(button); }
    // A global model file that can be read.
    std::string GlobalFile(const std::string& name) { return HomeFile(name, "/COM,global model\n"); }

    String baseName = "part";
    // The tests that expect plain names such as part.cdb leave this at -1 and build the static
    // page. The growth page is given a step before it is built, and the number shows in the file
    // names with at least three digits: 7 gives part_STEP_007 and 123 gives part_STEP_123.
    int step = -1;
    AnsysOptsData model;
    KELWizard* wizard = nullptr;
    RunAnsysOptionsPanel* page = nullptr;
    KELWizardPanel* connectPage = nullptr;
};

TEST_F(RunAnsysPageTest, NotConnectedTheNextButtonReadsFinishAndTheWizardEndsHere)
{
    Build(true);
    app->create();
    // Neither successor index is -2, so the check below also fails if the timed action did not get
    // as far as NextPage.
    int chosen = -2;
    std::string text;
    // The wizard runs its own modal loop here, so the readings are taken by a timed action inside
    // that loop and kept in locals, to be checked once the loop has ended.
    KelTest::TimedAction press([&] {
        text = NextText();
        chosen = page->NextPage();
        // Sends the wizard the message that its Next button sends; with the empty successor chosen
        // this ends the modal loop.
        wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
    });
    // Has to be set before execute, which does not return until the wizard is closed; nothing else
    // in the test would close it.
    app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 200);
    EXPECT_EQ(wizard->execute(PLACEMENT_SCREEN), 1u);
    EXPECT_TRUE(press.ran);
    EXPECT_EQ(text, "Finish");
    EXPECT_EQ(chosen, 1);  // the empty successor
    // The only history entry is this page: the wizard ended without entering the connection page.
    // The count is asserted, as the next line reads the entry.
    ASSERT_EQ(wizard->history.Count(), 1);
    EXPECT_EQ(wizard->history[0].panel, page);
    EXPECT_FALSE(page->shown);  // Apply cleared it
}

TEST_F(RunAnsysPageTest, ConnectedTheNextButtonReadsNextAndTheConnectionPageFollows)
{
    // The flag and a readable file are in place before the page is shown, because showing it
    // refreshes the command, and for a connected job with an unreadable file that refresh puts up
    // an error box.
    model.connect_to_global.Set(true);
    model.global_model.Set(GlobalFile("global.cdb").c_str());
    BuildAndShow(true);
    EXPECT_TRUE(page->shown);
    EXPECT_EQ(NextText(), "Next");
    EXPECT_EQ(page->NextPage(), 0);
    EXPECT_TRUE(page->IsValid());
    wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
    EXPECT_EQ(wizard->GetCurrentPage(), connectPage->pageIndex);
    // Next went through Apply, which clears `shown`, and then added the connection page to the
    // history behind the first page.
    ASSERT_EQ(wizard->history.Count(), 2);
    EXPECT_EQ(wizard->history[1].panel, connectPage);
    EXPECT_FALSE(page->shown);

    // Back to the page: it is shown again with "Next" (still connected).
    wizard->handle(wizard->backButton, FXSEL(SEL_COMMAND, KELWizard::ID_BACK), nullptr);
    EXPECT_EQ(wizard->GetCurrentPage(), page->pageIndex);
    EXPECT_TRUE(page->shown);
    EXPECT_EQ(NextText(), "Next");
}

TEST_F(RunAnsysPageTest, ToggleConnectWhileShownAndBeforeShown)
{
    // Set before Build so that the page is shown for step 7 and the file names below carry
    // _STEP_007.
    step = 7;
    model.connect_to_global.Set(true);
    model.global_model.Set(GlobalFile("global.cdb").c_str());
    // The quoted path holds a blank and the file names are out of date. The refresh must keep the
    // first as one word and replace only the second.
    model.command = "\"/opt/ansys inc/bin/ansys\" -b -i \"old.cdb\" -o \"old.out\"";
    app->create();
    Build(false);
    // Not shown yet: the flag's changes touch neither the button nor the command.
    const String before = model.command;
    // Off and on again: both changes are notified, yet the flag ends as it began, so the page is
    // later shown for a connected job.
    model.connect_to_global.Set(false);
    model.connect_to_global.Set(true);
    EXPECT_EQ(model.command, before);

    Show(wizard);  // Activate: the job is the connected one
    // The names are put together from the base name, the step and, for a connected job, "_full":
    // part, _STEP_007, _full and then .cdb or .out.
    EXPECT_EQ(CommandWords(), (Words{"/opt/ansys inc/bin/ansys", "-b", "-i", "part_STEP_007_full.cdb", "-o",
                                     "part_STEP_007_full.out"}));
    EXPECT_EQ(NextText(), "Next");

    // The second argument asks the check button to send its message as a click does. Without it
    // only the drawn mark would change, and neither the flag nor the page would hear of it.
    page->connectCheck->setCheck(FALSE, TRUE);  // a click while shown: refreshed at once, the wizard ends here
    EXPECT_FALSE(model.connect_to_global.Get());
    EXPECT_EQ(CommandWords(),
              (Words{"/opt/ansys inc/bin/ansys", "-b", "-i", "part_STEP_007.cdb", "-o", "part_STEP_007.out"}));
    EXPECT_EQ(NextText(), "Finish");

    const String off = model.command;
    // Switching the connection on leaves the unconnected names, part_STEP_007.cdb and .out, in the
    // command for now. The connected names come with a later refresh, such as choosing a global
    // file or showing the page.
    page->connectCheck->setCheck(TRUE, TRUE);  // only the button changes
    EXPECT_EQ(model.command, off);
    EXPECT_EQ(NextText(), "Next");

    // After Apply (Next pressed) the page is no longer shown: nothing changes any more.
    page->Apply();
    // Apply has cleared `shown`, so the flag's change is ignored: the button would read "Finish"
    // if the page still followed it.
    model.connect_to_global.Set(false);
    EXPECT_EQ(NextText(), "Next");
    EXPECT_EQ(model.command, off);
}

TEST_F(RunAnsysPageTest, ShowingThePageKeepsAHandEditedCommandButItsFiles)
{
    // The pair -custom 1 marks the command as edited by hand. A refresh must carry it over with
    // the executable's path and change only the words after -i and -o.
    model.command = "\"/opt/ansys/bin/ansys195\" -b -custom 1 -i \"old.cdb\" -o \"old.out\"";
    BuildAndShow(true);
    EXPECT_EQ(CommandWords(),
              (Words{"/opt/ansys/bin/ansys195", "-b", "-custom", "1", "-i", "part.cdb", "-o", "part.out"}));

    // Choosing a global model file refreshes the same way, with the connected job.
    model.connect_to_global.Set(true);
    const std::string global = GlobalFile("g1.cdb");
    ChooserPrompter prompter;
    // The prompter answers the file chooser in place of a user, so it has to hold the answer
    // before Browse is pressed.
    prompter.AnswerFile(global.c_str());
    Press(page->globalBrowseButton);
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), global);
    EXPECT_EQ(CommandWords(), (Words{"/opt/ansys/bin/ansys195", "-b", "-custom", "1", "-i", "part_full.cdb", "-o",
                                     "part_full.out"}));
}

TEST_F(RunAnsysPageTest, ANewExecutableOrProductCodeDiscardsAHandEditedCommand)
{
    BuildAndShow(true);
    // Put in after the page is shown, so that the refresh made by showing it has no part in what
    // follows; only the change of the executable can remove -custom.
    model.command = "\"/opt/ansys/bin/ansys195\" -b -custom 1 -i \"part.cdb\" -o \"part.out\"";

    // Typed into the field.
    page->FieldOf(model.executable)->setText("");
    const FXString typed("/usr/ansys v2/ansys");
    // The text goes in through the field's message handler and not by setText, since the model has
    // to learn of the change for the command to be built anew.
    page->FieldOf(model.executable)->handle(nullptr, FXSEL(SEL_COMMAND, FXTextField::ID_INSERT_STRING), (void*)typed.text());
    EXPECT_EQ(std::string(model.executable.Get().CStr()), "/usr/ansys v2/ansys");
    Words words = CommandWords();
    // The command was built again from the model instead of having words replaced, so the extra
    // pair is gone.
    EXPECT_EQ(std::find(words.begin(), words.end(), "-custom"), words.end()) << model.command.CStr();
    // The first word is read next, which is not allowed on an empty list.
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "/usr/ansys v2/ansys");

    // Chosen from the product list.
    model.command = "\"/usr/ansys v2/ansys\" -b -custom 2 -i \"part.cdb\" -o \"part.out\"";
    FXListBox* list = page->WordListOf(model.license)->ListBox();
    const int index = 4;  // "struct", fifth in the list
    // setCurrentItem called this way sends no message, so the next line passes on the one a choice
    // by mouse would cause, with the item's index as its data.
    list->setCurrentItem(index);
    page->WordListOf(model.license)->handle(list, FXSEL(SEL_COMMAND, list->getSelector()), (void*)(FXival)index);
    EXPECT_EQ(std::string(model.license.Get().CStr()), "struct");
    words = CommandWords();
    EXPECT_EQ(std::find(words.begin(), words.end(), "-custom"), words.end()) << model.command.CStr();
    const auto p = std::find(words.begin(), words.end(), "-p");
    ASSERT_NE(p, words.end()) << model.command.CStr();
    // A command ending in -p would leave nothing to read after it, so the position is checked
    // before it is dereferenced.
    ASSERT_NE(p + 1, words.end());
    EXPECT_EQ(*(p + 1), "struct");
}

// The order is part of the rule, as other code picks by index: the test above takes item 4 and
// expects "struct".
TEST_F(RunAnsysPageTest, TheProductListHoldsTheTwentyNineCodesInOrderWithoutFreeEntry)
{
    BuildAndShow(true);
    const Words expected{"ansys",  "mech_1", "mech_2",  "prepost", "struct",   "prf",      "prfnls", "aa_a",
                         "aa_r",   "aa_t_a", "aa_t_me", "ane3fl",  "ane3flds", "ansysds",  "ane3",   "anfl",
                         "anflds", "meba",   "prba",    "stba",    "ste3",     "stfl",     "ste3fl", "structds",
                         "ste3ds", "stflds", "ste3flds", "prfe3",  "prfe3fl"};
    FXListBox* list = page->WordListOf(model.license)->ListBox();
    // Asserted and not just expected, because the loop below indexes `expected` by the list's own
    // item count.
    ASSERT_EQ(list->getNumItems(), int(expected.size()));
    for (int i = 0; i < list->getNumItems(); ++i) EXPECT_EQ(std::string(list->getItemText(i).text()), expected[i]);
}

// The " View/Edit Command " rule of this page: the dialog's text is taken only when Edit was
// pressed and the text then changed.
TEST_F(RunAnsysPageTest, ViewEditCommandStoresOnlyAnEditedChangedText)
{
    // One way through the dialog: whether Edit is pressed, what text is put in and how the dialog
    // is answered. Only the row with all three, Edit, a changed text and Accept, may reach the
    // model.
    struct Case {
        const char* name;
        bool edit;
        const char* typed;  // null: the text is left as shown
        FXuint answer;      // 1 Accept, 0 Cancel
        bool stored;
    };
    const Case cases[] = {
        {"viewed only", false, nullptr, 1, false},
        {"edited, left as it was", true, nullptr, 1, false},
        {"edited and changed", true, "\"/x/ansys\" -b -i \"mine.cdb\" -o \"mine.out\"", 1, true},
        {"edited, changed, cancelled", true, "\"/x/ansys\" -b", 0, false},
        {"changed without Edit", false, "\"/x/ansys\" -b", 1, false},
    };
    step = 123;
    BuildAndShow(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each round empty, so that a text not stored is seen as a command that is still
        // empty, whatever the round before left behind.
        model.command = "";
        KelTest::ScriptedPrompter prompter;
        Words shown;
        std::string caption;
        // Runs on the dialog while it is being asked, before the scripted answer is given. The
        // shown text is read first, then Edit is pressed and the text changed as the row says.
        prompter.fill = [&](FXDialogBox& box) {
            auto* dialog = dynamic_cast<AnalCommandDialog*>(&box);
            ASSERT_NE(dialog, nullptr);
            caption = dynamic_cast<FXLabel*>(dialog->container->getFirst())->getText().text();
            bool ok = false;
            shown = ShlexWords(dialog->command.Get().CStr(), home + "/shown.txt", ok);
            EXPECT_TRUE(ok);
            if (c.edit) dialog->handle(nullptr, FXSEL(SEL_COMMAND, AnalCommandDialog::ID_EDIT), nullptr);
            // Set straight on the dialog's value and not through its text field, so the row
            // without Edit can change the text too.
            if (c.typed != nullptr) dialog->command.Set(c.typed);
        };
        prompter.Answer(c.answer);
        Press(page->viewCommandButton);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "FE Analysis Command");
        EXPECT_EQ(caption, "ANSYS Command Line");
        // The empty command was shown as built for the wizard's job.
        ASSERT_GE(shown.size(), 4u);
        // Only the last four words are compared, since the words in front depend on the model's
        // executable and options. For step 123 on the growth page they name part_STEP_123.cdb and
        // part_STEP_123.out.
        EXPECT_EQ(Words(shown.end() - 4, shown.end()),
                  (Words{"-i", "part_STEP_123.cdb", "-o", "part_STEP_123.out"}));
        if (c.stored)
            EXPECT_EQ(std::string(model.command.CStr()), c.typed);
        else
            EXPECT_TRUE(model.command.IsEmpty()) << model.command.CStr();
    }

    // A command already there is what the dialog shows.
    model.command = "\"/y/ansys\" -b -i \"kept.cdb\" -o \"kept.out\"";
    // Accepted without Edit, so the model's command must come out exactly as it went in.
    KelTest::ScriptedPrompter prompter;
    std::string shownText;
    prompter.fill = [&](FXDialogBox& box) { shownText = static_cast<AnalCommandDialog&>(box).command.Get().CStr(); };
    prompter.Answer(1);
    Press(page->viewCommandButton);
    EXPECT_EQ(shownText, "\"/y/ansys\" -b -i \"kept.cdb\" -o \"kept.out\"");
    EXPECT_EQ(std::string(model.command.CStr()), shownText);
}

TEST_F(RunAnsysPageTest, CommandButtonsFollowTheConnectionAndTheGrowthPageHasNoFileOnlyButton)
{
    BuildAndShow(true);
    ASSERT_NE(page->fileOnlyCheck, nullptr);
    EXPECT_EQ(std::string(page->fileOnlyCheck->getText().text()), "Write files but DO NOT run analysis");
    struct Row {
        bool connected;
        bool commandEnabled;
    };
    // The page starts unconnected, so each of the three rows is a real change of the flag.
    // Starting with false would test nothing in the first round, and the last row shows that the
    // buttons are switched off a second time as well.
    for (const Row& r : {Row{true, false}, Row{false, true}, Row{true, false}}) {
        page->connectCheck->setCheck(r.connected, TRUE);  // as a click does
        EXPECT_EQ(page->viewCommandButton->isEnabled() != 0, r.commandEnabled) << r.connected;
        EXPECT_EQ(page->fileOnlyCheck->isEnabled() != 0, r.commandEnabled) << r.connected;
        EXPECT_EQ(page->globalField->isEnabled() != 0, r.connected);
        EXPECT_EQ(page->globalBrowseButton->isEnabled() != 0, r.connected);
        EXPECT_EQ(page->globalLabel->isEnabled() != 0, r.connected);
    }
    // On and then off, so both directions are seen: each button follows its own flag and neither
    // depends on the connection.
    for (const bool on : {true, false}) {
        model.crack_face_contact.Set(on);
        EXPECT_EQ(page->ButtonOf(SetupRows::Action::Contact)->isEnabled() != 0, on);
        model.initial_strain.Set(on);
        EXPECT_EQ(page->ButtonOf(SetupRows::Action::DefineStrain)->isEnabled() != 0, on);
    }
    // The two buttons open the local model output and the initial strain dialogs; cancelled.
    EXPECT_EQ(std::string(page->ButtonOf(SetupRows::Action::EditDefaults)->getText().text()), " Edit Defaults ");
    EXPECT_EQ(std::string(page->ButtonOf(SetupRows::Action::DefineStrain)->getText().text()), " Define ");
    {
        KelTest::ScriptedPrompter dialogs;
        // One Cancel for each of the two dialogs, in the order in which their buttons are pressed
        // below.
        dialogs.Answer(0);
        dialogs.Answer(0);
        Press(page->ButtonOf(SetupRows::Action::EditDefaults));
        Press(page->ButtonOf(SetupRows::Action::DefineStrain));
        ASSERT_EQ(dialogs.asked.size(), 2u);
        EXPECT_EQ(dialogs.asked[0].title, "ANSYS Options");
        EXPECT_EQ(dialogs.asked[1].title, "ANSYS Initial Strain");
        EXPECT_TRUE(dialogs.asked[0].modal && dialogs.asked[1].modal);
    }

    model.connect_to_global.Set(false);
    app->forceRefresh();
    // The toolkit lays windows out in a chore that runs when it is idle. A picture taken while
    // that chore is pending could show sizes and places that are not final.
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    // IMAGE_KEEP holds the pixels in memory on the program's side after the image is created,
    // where they can be written to the PNG.
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);
    Keep(image, "run_ansys_options_static.png");
}

TEST_F(RunAnsysPageTest, TheGrowthPageHasNoFileOnlyButton)
{
    BuildAndShow(false);
    EXPECT_EQ(page->fileOnlyCheck, nullptr);
    // No check button anywhere on the page carries the file-only label.
    std::vector<FXWindow*> stack{page};
    int checks = 0;
    while (!stack.empty()) {
        FXWindow* w = stack.back();
        stack.pop_back();
        if (auto* check = dynamic_cast<FXCheckButton*>(w)) {
            ++checks;
            EXPECT_NE(std::string(check->getText().text()), "Write files but DO NOT run analysis");
        }
        for (FXWindow* child = w->getFirst(); child != nullptr; child = child->getNext()) stack.push_back(child);
    }
    // The exact count also guards the walk itself: had it reached no check buttons, the label test
    // inside would have passed without testing anything.
    EXPECT_EQ(checks, 4);  // connect, tractions, contact, initial strain
    model.connect_to_global.Set(true);
    EXPECT_FALSE(page->viewCommandButton->isEnabled());
    model.connect_to_global.Set(false);
    EXPECT_TRUE(page->viewCommandButton->isEnabled());
    app->forceRefresh();
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard);

    Keep(image, "run_ansys_options_growth.png");
}

TEST_F(RunAnsysPageTest, ValidityOfTheGlobalFileAndTheInitialStrainFiles)
{
    // The page is built but not shown, so setting the flags below refreshes no command and asks
    // nothing; IsValid is judged from the model's values alone.
    Build(true);
    struct Case {
        const char* name;
        bool connected;
        const char* global;
        bool strain;
        const char* xyz;
        const char* strainFile;
        const char* xyzFormat;
        const char* strainFormat;
        bool valid;
    };
    // A file counts as given when its name is not empty: no g.cdb is made here, yet that row is
    // valid. With the strain on both files are needed, while empty formats do no harm; with it off
    // a single file is ignored.
    const Case cases[] = {
        {"nothing asked for", false, "", false, "", "", "3E23.14", "6E23.14", true},
        {"connected without a file", true, "", false, "", "", "3E23.14", "6E23.14", false},
        {"connected with a file", true, "g.cdb", false, "", "", "3E23.14", "6E23.14", true},
        {"strain, coordinates only", false, "", true, "xyz.txt", "", "3E23.14", "6E23.14", false},
        {"strain, strains only", false, "", true, "", "eps.txt", "3E23.14", "6E23.14", false},
        {"strain, both files", false, "", true, "xyz.txt", "eps.txt", "3E23.14", "6E23.14", true},
        {"strain, both files, no formats", false, "", true, "xyz.txt", "eps.txt", "", "", true},
        {"strain off, one file", false, "", false, "xyz.txt", "", "", "", true},
        {"both rules broken at once", true, "", true, "xyz.txt", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets all seven values, so no row depends on the one before it.
        model.connect_to_global.Set(c.connected);
        model.global_model.Set(c.global);
        model.initial_strain.Set(c.strain);
        model.initial_strain_files.initial_strain_xyz.Set(c.xyz);
        model.initial_strain_files.initial_strain_strain.Set(c.strainFile);
        model.initial_strain_files.initial_strain_xyz_format.Set(c.xyzFormat);
        model.initial_strain_files.initial_strain_format.Set(c.strainFormat);
        EXPECT_EQ(page->IsValid(), c.valid);
    }
}

TEST_F(RunAnsysPageTest, AMissingGlobalFileShowsTheFileErrorBoxAndTheCommandIsStillRefreshed)
{
    // The folder does not exist, so the file cannot be opened.
    const std::string missing = home + "/no such folder/global.cdb";
    model.connect_to_global.Set(true);
    model.global_model.Set(missing.c_str());
    model.command = "\"ansys\" -b -i \"old.cdb\" -o \"old.out\"";
    KelTest::ScriptedPrompter prompter;
    // Queued before the page is shown, because the error box comes up inside BuildAndShow, when
    // the page is activated.
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    BuildAndShow(true);  // Activate
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "File Error");
    EXPECT_EQ(prompter.asked[0].text, kFileErrorText);
    EXPECT_EQ(prompter.asked[0].buttons, FXuint(MBOX_OK));
    // The box only informs: the command still gets the connected names, and the file name the user
    // gave is left as it is.
    EXPECT_EQ(CommandWords(), (Words{"ansys", "-b", "-i", "part_full.cdb", "-o", "part_full.out"}));
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), missing);

    // A folder opens as a stream here but is no global model either.
    model.global_model.Set(home.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->RefreshCommand();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "File Error");

    // A readable file asks nothing.
    model.global_model.Set(GlobalFile("global.cdb").c_str());
    page->RefreshCommand();
    // The count stays at two because the readable file brought up no third box.
    EXPECT_EQ(prompter.asked.size(), 2u);
}

TEST_F(RunAnsysPageTest, BrowsingForTheGlobalModelKeepsOrEmptiesTheGlobalLabels)
{
    model.connect_to_global.Set(true);
    BuildAndShow(true);
    const std::string first = GlobalFile("first.cdb");
    const std::string second = GlobalFile("second.cdb");
    model.global_model.Set(first.c_str());
    // Labels and flags go together by position: TOP is chosen and BOTTOM is not. They belong to
    // the first file, so they may outlive only a choice of that same file.
    model.global_surf_labels = KTools::List<String>{"TOP", "BOTTOM"};
    // Append takes the address of the element, which is why the two values need names.
    bool on = true, off = false;
    model.global_surf_flags.Append(&on);
    model.global_surf_flags.Append(&off);

    ChooserPrompter prompter;
    prompter.AnswerFile(first.c_str());  // the same file again: the choice stays
    Press(page->globalBrowseButton);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Open File");
    EXPECT_EQ(prompter.asked[0].text, "Ansys .cdb Files (*.cdb,*.CDB)\nAnsys .db Files (*.db,*.DB)\nAll Files (*)");
    EXPECT_EQ(model.global_surf_labels.Count(), 2);
    EXPECT_EQ(model.global_surf_flags.Count(), 2);

    prompter.AnswerFile(second.c_str());  // another file: its labels are unknown yet
    Press(page->globalBrowseButton);
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), second);
    EXPECT_EQ(model.global_surf_labels.Count(), 0);
    EXPECT_EQ(model.global_surf_flags.Count(), 0);

    // Cancelling differs from the two choices above in that no file name comes back at all.
    prompter.CancelFile();  // nothing chosen: the field keeps its value
    Press(page->globalBrowseButton);
    EXPECT_EQ(std::string(model.global_model.Get().CStr()), second);
}

TEST_F(RunAnsysPageTest, TheProgramBrowsersPutTheRememberedFolderBackTheScriptBrowserDoesNot)
{
    BuildAndShow(true);
    std::filesystem::create_directories(home + "/bin");
    // The files have to exist because the browsers open what was chosen and keep the old value
    // when that fails. Their contents are not run.
    const std::string program = HomeFile("bin/ansys195", "#!/bin/sh\n");
    const std::string python = HomeFile("bin/python3", "#!/bin/sh\n");
    const std::string script = HomeFile("bin/prerun.py", "print(1)\n");
    // `file` and `value` are references, so a row reads the model's value as it is after the
    // button is pressed, not as it was when the table was made.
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
    // The three browse buttons are found by their order among the siblings of the executable's
    // field: ANSYS program, Python program, Python script. A new button placed in front of them in
    // that frame would shift the rows below. The test of n keeps the array from overflowing.
    for (FXWindow* w = page->FieldOf(model.executable)->getParent()->getFirst(); w != nullptr; w = w->getNext())
        if (auto* b = dynamic_cast<FXButton*>(w); b != nullptr && n < 3) browse[n++] = b;
    ASSERT_EQ(n, 3);
    const Case cases[] = {
        {browse[0], program, model.executable, "Locate the ANSYS executable file",
         "ansys Files (*.exe,*.EXE)\nAll Files (*)", true},
        {browse[1], python, model.python_exe, "Locate Python executable file",
         "Python exe Files (*.exe,*.EXE)\nAll Files (*)", true},
        {browse[2], script, model.python_script, "Locate the Python script file",
         "Python script Files (*.py,*.PY)\nAll Files (*)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each round begins with the same remembered folder, so what one browser leaves there
        // cannot affect the next.
        KTools::Settings::Instance().WriteString("SETTINGS", "directory", "/where/the/user/was");
        ChooserPrompter prompter;
        prompter.AnswerFile(c.file.c_str());
        Press(c.button);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, c.title);
        EXPECT_EQ(prompter.asked[0].text, c.patterns);
        EXPECT_EQ(std::string(c.value.Get().CStr()), c.file);
        // The two program browsers put the old folder back; after the script browser the
        // remembered folder is the one holding the chosen file, home + "/bin".
        EXPECT_EQ(std::string(KTools::Settings::Instance().ReadString("SETTINGS", "directory", "").CStr()),
                  c.keepsFolder ? "/where/the/user/was" : home + "/bin");
    }
}

TEST_F(RunAnsysPageTest, AChosenFileThatCannotBeOpenedKeepsTheFieldAndTheGlobalBrowseStillRefreshes)
{
    model.executable.Set("/opt/ansys/bin/ansys195");
    model.command = "\"/opt/ansys/bin/ansys195\" -b -i \"old.cdb\" -o \"old.out\"";
    BuildAndShow(true);
    const std::string gone = home + "/gone/ansys";
    ChooserPrompter prompter;
    // One press asks twice: first the chooser, then the box saying that the file cannot be opened.
    // Both answers are queued in that order, and both count in `asked`.
    prompter.AnswerFile(gone.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);  // the open error
    FXButton* browse = nullptr;
    // Takes the first button after the field among its siblings, which is the executable's Browse.
    for (FXWindow* w = page->FieldOf(model.executable)->getNext(); w != nullptr && browse == nullptr; w = w->getNext())
        browse = dynamic_cast<FXButton*>(w);
    ASSERT_NE(browse, nullptr);
    Press(browse);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "File read Error");
    EXPECT_EQ(prompter.asked[1].text, "Error opening file (" + gone + ")");
    EXPECT_EQ(std::string(model.executable.Get().CStr()), "/opt/ansys/bin/ansys195");

    // The global model's Browse: the field keeps its value, the command is refreshed all the same.
    model.command = "\"/opt/ansys/bin/ansys195\" -b -i \"stale.cdb\" -o \"stale.out\"";
    const std::string gone2 = home + "/gone/global.cdb";
    prompter.AnswerFile(gone2.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    Press(page->globalBrowseButton);
    // Two questions from the first browse and two from this one. A fifth would mean that the
    // refresh had complained about the global file, which it does not do for an unconnected job.
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[3].title, "File read Error");
    EXPECT_TRUE(model.global_model.Get().IsEmpty());
    // "stale" is replaced although no file was taken, and the names have no "_full" because the
    // job is not connected.
    EXPECT_EQ(CommandWords(), (Words{"/opt/ansys/bin/ansys195", "-b", "-i", "part.cdb", "-o", "part.out"}));
}

TEST_F(RunAnsysPageTest, TheContactDialogShowsACopyWithoutSymmetricPairAndWritesOnlyOnAccept)
{
    BuildAndShow(true);
    // Set to true so that the cleared flag in the dialog can be told from the model's own, which
    // has to stay set until Accept.
    model.crack_contact.symmetric_pair.Set(true);
    model.crack_contact.mat_id.Set(901);
    model.crack_contact.mu.Set(0.15);
    // Cancel comes first because it must leave the model as it was; the Accept round then starts
    // from the same values, and the checks in `fill` hold for both.
    for (const FXuint answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FXDialogBox& box) {
            auto* dialog = dynamic_cast<KELDialogBox*>(&box);
            ASSERT_NE(dialog, nullptr);
            auto* panel = dynamic_cast<AnsysContactPanel*>(dialog->Page());
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(std::string(panel->mode.CStr()), "crack_face");
            EXPECT_FALSE(panel->contact.symmetric_pair.Get());
            EXPECT_EQ(panel->contact.mat_id.Get(), 901);
            EXPECT_DOUBLE_EQ(panel->contact.mu.Get(), 0.15);
            EXPECT_TRUE(model.crack_contact.symmetric_pair.Get());  // only the copy changed
            // Changes the panel's copy only; the answer decides whether 0.4 gets to the model.
            panel->contact.mu.Set(0.4);
        };
        prompter.Answer(answer);
        Press(page->ButtonOf(SetupRows::Action::Contact));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "ANSYS Crack Face Contact Parameters");
        if (answer == 0) {
            EXPECT_DOUBLE_EQ(model.crack_contact.mu.Get(), 0.15);
            EXPECT_TRUE(model.crack_contact.symmetric_pair.Get());
        } else {
            EXPECT_DOUBLE_EQ(model.crack_contact.mu.Get(), 0.4);
            // Accept writes the whole copy back, so the flag that the dialog cleared is cleared in
            // the model too, while the material number passes through unchanged.
            EXPECT_FALSE(model.crack_contact.symmetric_pair.Get());
            EXPECT_EQ(model.crack_contact.mat_id.Get(), 901);
        }
    }
}

TEST_F(RunAnsysPageTest, LeavingBackwardsSetsNextAgainAndKeepsThePageShown)
{
    BuildAndShow(true);
    EXPECT_EQ(NextText(), "Finish");
    // Apply clears `shown` first, so the check after LeaveBackwards proves that this call set it
    // again.
    page->Apply();
    EXPECT_FALSE(page->shown);
    page->LeaveBackwards();
    EXPECT_EQ(NextText(), "Next");
    EXPECT_TRUE(page->shown);

    // Connected, leaving backwards leaves the text alone.
    model.connect_to_global.Set(true);  // shown: "Next"
    // Put in by hand as a text that does not suit a connected page: if LeaveBackwards set the text
    // in this case too, it would read "Next" afterwards.
    wizard->SetNextText("Finish");
    page->LeaveBackwards();
    EXPECT_EQ(NextText(), "Finish");
}

}  // namespace
