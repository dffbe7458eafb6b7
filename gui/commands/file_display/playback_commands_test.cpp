// The playback and user-extension commands without a display: the record files played (and
// refused), the question before a record starts an outside program, a failing statement shown
// in the error box with the model kept, and the hooks chosen from a real Python file recorded in
// the core.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "fracture/rates/user_api.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/growth_plan/options/user_extension_opts.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/standins/standins.hpp"

namespace {

namespace fs = std::filesystem;
using State = KCore::KELCore::ModelStateBit;

constexpr FX::FXuint kAccept = 1;
constexpr FX::FXuint kCancelled = 0;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;
constexpr FX::FXuint kYes = KELMessageBox::ID_CLICKED_YES;
constexpr FX::FXuint kNo = KELMessageBox::ID_CLICKED_NO;

class PlaybackTest : public KelTest::CommandSetTest<KelTest::FakeCore> {
protected:
    PlaybackTest() : CommandSetTest("playback") {}
    void Run(const char* name) { appObject->commands.Find(name)->Execute(); }
    // Writes `text` as `name` in the test's folder; answers the path.
    std::string Record(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        KelTest::WriteFile(path, text);
        return path;
    }
    // Lines the stand-ins appended to their call file in `folder`: one a run.
    static int StandinRuns(const std::string& folder)
    {
        std::ifstream in(folder + "/standin_calls.txt");
        int runs = 0;
        for (std::string line; std::getline(in, line);) runs += line.empty() ? 0 : 1;
        return runs;
    }
    // The core operations called, in order.
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (const auto& call : core.calls) ops.push_back(call.op);
        return ops;
    }
};

TEST_F(PlaybackTest, ARecordNamingAProgramIsPlayedOnlyAfterTheUserAgrees)
{
    const std::string program = KelTest::StandinPath("ansys");
    const std::string path =
        Record("run.log", "RunAnalysis(model_type=ANSYS, file_name='m.cdb', command='" + program + " -b')\n");
    for (const bool agree : {false, true}) {
        core.calls.clear();
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        prompter.Answer(agree ? kYes : kNo);
        Run("CmdPlayback");
        ASSERT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"playback session file", "Playback"}));
        EXPECT_EQ(prompter.asked[0].text.find("Session Files (*.log,*.LOG)\nKEL Command Files (*.kel,*.KEL)\n"), 0u)
            << prompter.asked[0].text;
        const auto& question = prompter.asked[1];
        EXPECT_EQ(question.kind, MessageKind::Question);
        EXPECT_EQ(question.buttons, FX::MBOX_YES_NO);
        EXPECT_NE(question.text.find("RunAnalysis command: " + program + " -b"), std::string::npos) << question.text;
        EXPECT_NE(question.text.find("run.log, line 1"), std::string::npos) << question.text;
        // The folder of the record became the working directory either way, without a question.
        ASSERT_GE(core.CountOf("SetWorkingDirectory"), 1);
        EXPECT_EQ(core.LastCall("SetWorkingDirectory").args[0], dir);
        EXPECT_EQ(core.CountOf("RunAnalysis"), agree ? 1 : 0);
        // The fake core runs nothing itself: a start could only have come from the command.
        EXPECT_EQ(StandinRuns(dir), 0);
        EXPECT_EQ(GetPlaybackHolder(), nullptr);
    }
}

TEST_F(PlaybackTest, AFailingStatementIsShownInTheErrorBoxAndTheModelIsKept)
{
    const std::int32_t state = State::kStateMeshLoaded | State::kStateChanged;
    core.SetState(state);
    const std::string path = Record("typo.kel", "# a record with a typo\nOpenFdbModle(file_name='m.fdb')\n"
                                                "CloseModel()\n");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kOk);
    Run("CmdPlayback");
    ASSERT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"playback session file", "KELVANE Error"}));
    EXPECT_NE(prompter.asked[1].text.find("Invalid Command Error: (OpenFdbModle)"), std::string::npos)
        << prompter.asked[1].text;
    // Nothing after the failing statement ran, and the model and its state are as they were.
    EXPECT_EQ(core.CountOf("CloseModel"), 0);
    EXPECT_EQ(core.ModelState(), state);
    EXPECT_EQ(core.CurrentModel(), nullptr);
    EXPECT_EQ(GetPlaybackHolder(), nullptr);

    // The program goes on: a good record plays afterwards.
    const std::string good = Record("good.kel", "CloseModel()\n");
    KelTest::ScriptedPrompter again;
    again.AnswerFile(good.c_str());
    Run("CmdPlayback");
    EXPECT_EQ(core.CountOf("CloseModel"), 1);
    EXPECT_EQ(appObject->modelDisplay, nullptr);  // no model open: no display is built
}

// A step type the growth plan does not take stops the record at that statement: the error box
// names the parameter, its text and the words it takes, and the core's growth never starts. An
// empty step type keeps the plan's own and the growth runs.
TEST_F(PlaybackTest, ARefusedStepTypeIsShownInTheErrorBoxAndNoGrowthRuns)
{
    const struct {
        const char* word;
        const char* box;  // empty: no error box
    } cases[] = {
        {"linear", "Parameter Error: \n    step_type: linear\n    step_type takes one of: SCONST, LINEAR, SUSER, "
                   "COMPUTED"},
        {"SCONSTX", "Parameter Error: \n    step_type: SCONSTX\n"},
        {"''", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        core.calls.clear();
        const std::string path =
            Record("grow.kel", std::string("AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='x.inp', step_type=") +
                                   c.word + ")\nCloseModel()\n");
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        if (*c.box != '\0') prompter.Answer(kOk);
        Run("CmdPlayback");
        if (*c.box == '\0') {
            EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"playback session file"}));
            EXPECT_EQ(core.CountOf("AutoGrowth"), 1);
            EXPECT_EQ(core.CountOf("CloseModel"), 1);
            continue;
        }
        ASSERT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"playback session file", "KELVANE Error"}));
        EXPECT_NE(prompter.asked[1].text.find(c.box), std::string::npos) << prompter.asked[1].text;
        EXPECT_EQ(core.CountOf("AutoGrowth"), 0);
        EXPECT_EQ(core.CountOf("CloseModel"), 0);
        EXPECT_EQ(GetPlaybackHolder(), nullptr);
    }
}

// Played from inside a running playback (a record playing a record), the file joins the running
// engine, which stays installed for the rest of the outer record.
TEST_F(PlaybackTest, InsideARunningPlaybackTheFileJoinsTheRunningEngine)
{
    KclCommandTable table;
    std::ofstream log;
    BuildCommandTable(&core, &log, table, 0, nullptr);
    GetPlaybackHolder() = std::make_unique<KclPlayback>(&table, &log, &core);
    const KclPlayback* running = GetPlaybackHolder().get();
    const std::string path = Record("inner.kel", "CloseModel()\nNoSuchCommand()\n");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kOk);
    Run("CmdPlayback");
    EXPECT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"playback session file", "KELVANE Error"}));
    EXPECT_EQ(core.CountOf("CloseModel"), 1);
    EXPECT_EQ(GetPlaybackHolder().get(), running);
    EXPECT_EQ(running->parsers.Count(), 0);  // the file's parser is off the stack again
    GetPlaybackHolder().reset();
}

TEST_F(PlaybackTest, TheSessionRecordBeingWrittenIsNotPlayedBack)
{
    const std::string path = Record("session01.log", "CloseModel()\n");
    core.StartSessionRecord(std::make_unique<std::ostringstream>(), path.c_str());
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kOk);
    Run("CmdPlayback");
    ASSERT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"playback session file", "Error with session playback"}));
    EXPECT_EQ(prompter.asked[1].text, "Cannot playback current open session file!");
    EXPECT_EQ(prompter.asked[1].buttons, FX::MBOX_OK);
    EXPECT_EQ(core.CountOf("CloseModel"), 0);

    // A cancelled chooser ends the command before anything.
    core.calls.clear();
    KelTest::ScriptedPrompter cancel;
    cancel.CancelFile();
    Run("CmdPlayback");
    EXPECT_TRUE(core.calls.empty());
}

TEST_F(PlaybackTest, TheChosenHooksOfAUserFileAreRecordedWithTheCoreFlags)
{
    const std::string path = Record("hooks.py", "def on_kink_angle(*args):\n    return 0.0\n\n"
                                                "def on_end_step(*args):\n    return None\n");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kAccept);
    std::vector<bool> offered;
    prompter.fill = [&offered](FX::FXDialogBox& dialog) {
        auto* panel = dynamic_cast<UserExtensionOpts*>(dynamic_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(std::string(panel->fileField->getText().text()), std::string(UserAPI::Instance().FileName().CStr()));
        for (int i = 0; i < UserExtensionOpts::kOptionCount; ++i) {
            offered.push_back(panel->hookButtons[i]->isEnabled());
            panel->Option(i).Set(true);  // a hook the file lacks cannot be chosen however set
        }
    };
    Run("CmdUserExtension");
    ASSERT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Open File", "Python File Options"}));
    EXPECT_EQ(prompter.asked[0].text.find("Python Files (*.py,*.PY)\n"), 0u) << prompter.asked[0].text;
    EXPECT_EQ(offered, (std::vector<bool>{false, false, true, false, false, false, true}));
    ASSERT_EQ(core.CountOf("SetUserExtensionsFile"), 1);
    const auto& call = core.LastCall("SetUserExtensionsFile");
    EXPECT_EQ(call.args[0], path);
    EXPECT_EQ(call.args[2], "false");  // the file is loaded already
    EXPECT_EQ(core.userExtFlags, (std::vector<int>{KCore::KELCore::USER_KINK_ANG, KCore::KELCore::USER_END_STEP}));
    EXPECT_EQ(UserAPI::Instance().HooksEnabled(), UserAPI::kOnKinkAngle | UserAPI::kOnEndStep);

    // Only one of the two checked: one flag; Cancel records nothing.
    for (const bool accept : {true, false}) {
        core.calls.clear();
        KelTest::ScriptedPrompter again;
        again.AnswerFile(path.c_str());
        again.Answer(accept ? kAccept : kCancelled);
        again.fill = [](FX::FXDialogBox& dialog) {
            auto* panel = dynamic_cast<UserExtensionOpts*>(dynamic_cast<KELDialogBox&>(dialog).Page());
            ASSERT_NE(panel, nullptr);
            panel->useKinkAngle.Set(false);
        };
        Run("CmdUserExtension");
        EXPECT_EQ(core.CountOf("SetUserExtensionsFile"), accept ? 1 : 0);
        if (accept) {
            EXPECT_EQ(core.userExtFlags, (std::vector<int>{KCore::KELCore::USER_END_STEP}));
        }
    }
}

TEST_F(PlaybackTest, AUserFileThatDoesNotImportIsShownAndNotRecorded)
{
    const std::string path = Record("broken.py", "def on_kink_angle(:\n");
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kCancelled);
    std::string label;
    std::string shown;
    prompter.fill = [&label, &shown](FX::FXDialogBox& dialog) {
        for (FX::FXWindow* w = dialog.getFirst(); w != nullptr; w = w->getNext())
            for (FX::FXWindow* c = w->getFirst(); c != nullptr; c = c->getNext())
                if (auto* panel = dynamic_cast<UserExtensionError*>(c)) {
                    label = panel->label->getText().text();
                    shown = panel->text->getText().text();
                }
    };
    Run("CmdUserExtension");
    ASSERT_EQ(KelTest::Titles(prompter), (std::vector<std::string>{"Open File", "Python File Error"}));
    EXPECT_EQ(label, "Python import error");
    EXPECT_NE(shown.find("SyntaxError"), std::string::npos) << shown;
    EXPECT_EQ(core.CountOf("SetUserExtensionsFile"), 0);
}

}  // namespace
