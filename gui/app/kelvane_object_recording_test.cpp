// The run's record files without a display: where the session record and the Python script
// are made, what they begin with, the recorder they are handed to, and the directory question
// when a file cannot be made.
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kelvane_object.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Both kinds of record must begin with exactly this text. The tests check it with
// rfind(kTitleLine, 0) == 0, which is true only for a match at position 0, and the newline in it
// makes sure the title ends there.
const char* const kTitleLine = "# KELVANE Version 9.0.0\n";

// Answers the directory dialogs as a user would: an accepted dialog carries the directory
// typed into its page; what the decline button reads is noted.
class DirectoryPrompter : public KelTest::ScriptedPrompter {
public:
    // Queues a directory together with the accepting answer 1. Calls to Choose and Decline must
    // come before the dialogs run, in the order the dialogs are expected.
    void Choose(const std::string& directory)
    {
        directories.push_back(directory);
        Answer(1);
    }
    void Decline() { Answer(0); }

    // The button label and the seeded directory are noted before the scripted answer is taken, so
    // `seeded` holds what the application put on the page. The typed directory is set before
    // returning, because the application reads "path_name" from the dialog once RunModal is over.
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        // A dialog of another class fails the test and answers 0, which the application takes as
        // declining, so its retry loop ends instead of asking on.
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "not a page dialog";
            return 0;
        }
        declineLabels.push_back(box->cancelButton->getText().text());
        seeded.push_back(box->GetText("path_name").CStr());
        const FX::FXuint answer = KelTest::ScriptedPrompter::RunModal(dialog);
        // Only an accepted dialog uses up a directory. After a decline the queue is unchanged and
        // its front still belongs to the next accepted dialog.
        if (answer != 0 && !directories.empty()) {
            box->SetText("path_name", directories.front().c_str());
            directories.pop_front();
        }
        return answer;
    }

    std::deque<std::string> directories;
    std::vector<std::string> declineLabels;
    std::vector<std::string> seeded;
};

// Reads in binary so that line ends are compared as written. A file that cannot be opened gives an
// empty string, which then fails the comparison with any expected header.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// application looks through the directory. The directory itself must already exist.
void Touch(const fs::path& path) { std::ofstream(path) << "x\n"; }

class RecordingTest : public ::testing::Test {
protected:
    // The process-wide settings are set aside and replaced by fresh ones, so that no stored
    // preference decides a test. Tests write their options to Settings::Instance() and not to the
    // `settings` member, because that is where StartPythonRecording reads them.
    void SetUp() override
    {
        saved = KTools::Settings::Instance();
        KTools::Settings::Instance() = KTools::Settings();
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(&core, app, settings);
        models = temp.dir / "models";
        fs::create_directories(models);
    }
    // Reverse order of SetUp: the application object goes before the FXApp it was built on, and
    // the shared settings are put back for whatever test runs next.
    void TearDown() override
    {
        delete appObject;
        delete app;
        KTools::Settings::Instance() = saved;
    }
    // Only a path is made, no model file. Recording needs just the directory and the name.
    KTools::String Model(const char* name) const { return (models / name).c_str(); }

    // Declared first and therefore destroyed last, after `core`, which was handed the record
    // streams opened below this directory.
    KelTest::InTempDir temp{"kel_recording"};
    KTools::Settings saved;
    KTools::Settings settings;
    KelTest::FakeCore core;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
    fs::path models;
};

TEST_F(RecordingTest, SessionRecordIsTheNextOfTheModelsDirectory)
{
    // The next number follows the highest one present, not the first gap: 1 and 7 give 8, although
    // 2 is free. A name without a number, such as sessionA, does not count.
    Touch(models / "session01.log");
    Touch(models / "session07.log");
    Touch(models / "sessionA.log");
    appObject->StartSessionLog(Model("part.inp"));

    const fs::path record = models / "session08.log";
    ASSERT_TRUE(fs::exists(record));
    EXPECT_TRUE(appObject->sessionLogOpen);
    EXPECT_TRUE(core.IsRecording());
    EXPECT_EQ(std::string(core.SessionLogName().CStr()), record.string());
    ASSERT_NE(core.CommandRecorder().commandStream, nullptr);
    // What the recorder writes lands in the file, after the title line.
    KelTest::SettingsOf(core).recorder.BeginCommand("OPEN_FDB");
    KelTest::SettingsOf(core).recorder.EndCommand();
    const std::string text = ReadAll(record);
    EXPECT_EQ(text.rfind(kTitleLine, 0), 0u) << text;
    EXPECT_NE(text.find("OPEN_FDB", std::string(kTitleLine).size()), std::string::npos) << text;
    // Default meshing preferences leave the core's alone.
    EXPECT_EQ(core.CountOf("SetMeshingParameters"), 0);

    // Once per run: a later open writes no second record.
    appObject->StartSessionLog(Model("other.inp"));
    // With session08.log now present, a second pass through the numbering would have made
    // session09.log. The sessionLogOpen flag returns before that.
    EXPECT_FALSE(fs::exists(models / "session09.log"));
    EXPECT_EQ(std::string(core.SessionLogName().CStr()), record.string());
}

TEST_F(RecordingTest, SessionRecordAfterNineIsTen)
{
    // The number counts as a number even without a leading zero: 9 + 1 gives 10.
    Touch(models / "session9.log");
    appObject->StartSessionLog(Model("part.inp"));
    EXPECT_TRUE(fs::exists(models / "session10.log"));
}

TEST_F(RecordingTest, SetWorkingDirectoryTakesTheRecord)
{
    const fs::path work = temp.dir / "work";
    fs::create_directories(work);
    // The flag and the core's directory are both needed: without the flag the record would go to
    // the directory of the model path. `work` holds no session file, so numbering starts at 01.
    appObject->workingDirSet = true;
    KelTest::SetWorkingDirectoryName(core, work.c_str());
    appObject->StartSessionLog(Model("part.inp"));
    EXPECT_TRUE(fs::exists(work / "session01.log"));
    EXPECT_FALSE(fs::exists(models / "session01.log"));
}

TEST_F(RecordingTest, MeshingPreferencesOfTheSettingsBecomeTheCores)
{
    // One value that differs from the default is enough to make the loaded parameters unequal to
    // default ones, and only then does StartSessionLog pass them to the core.
    KTools::Settings::Instance().WriteString("kel_meshing", "max_volume_elements", "2500");
    appObject->StartSessionLog(Model("part.inp"));
    ASSERT_EQ(core.CountOf("SetMeshingParameters"), 1);
}

TEST_F(RecordingTest, UnwritableDirectoryAsksForAnother)
{
    const fs::path other = temp.dir / "other";
    fs::create_directories(other);
    Touch(other / "session03.log");
    // Never created, and opening an output stream does not make directories, so the first attempt
    // is certain to fail.
    const fs::path missing = temp.dir / "gone";
    DirectoryPrompter prompter;
    prompter.Choose((temp.dir / "still_gone").string());  // a second failure asks again
    prompter.Choose(other.string());
    appObject->StartSessionLog((missing / "part.inp").c_str());

    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Session File");
    EXPECT_EQ(prompter.declineLabels[0], "No Recording");
    EXPECT_EQ(prompter.seeded[0], missing.string());
    // The second question starts from the directory that was just tried, not from the model's,
    // since each answer replaces the directory of the next attempt.
    EXPECT_EQ(prompter.seeded[1], (temp.dir / "still_gone").string());
    // The number is worked out again in the directory finally chosen: session03.log there leads to
    // 04.
    EXPECT_TRUE(fs::exists(other / "session04.log"));
    EXPECT_EQ(ReadAll(other / "session04.log").rfind(kTitleLine, 0), 0u);
    EXPECT_TRUE(appObject->sessionLogOpen);
}

TEST_F(RecordingTest, DecliningTheSessionRecordHoldsForTheRun)
{
    {
        // The block ends this prompter before `unasked` is built, so each one notes only its own
        // dialogs.
        DirectoryPrompter prompter;
        prompter.Decline();
        appObject->StartSessionLog((temp.dir / "gone" / "part.inp").c_str());
        EXPECT_EQ(prompter.asked.size(), 1u);
    }
    // This flag carries the refusal: StartSessionLog tests it on entry, before any directory is
    // looked at.
    EXPECT_FALSE(appObject->offerSessionLog);
    EXPECT_FALSE(appObject->sessionLogOpen);
    EXPECT_FALSE(core.IsRecording());
    EXPECT_EQ(core.CommandRecorder().commandStream, nullptr);

    // No question and no file later, from a directory that would take one.
    DirectoryPrompter unasked;
    appObject->StartSessionLog(Model("part.inp"));
    EXPECT_TRUE(unasked.asked.empty());
    EXPECT_FALSE(fs::exists(models / "session01.log"));
}

TEST_F(RecordingTest, PythonScriptOnlyWhenAsked)
{
    // The fresh settings hold no python_rerun entry, which reads as false, so the call returns
    // before it opens a file.
    appObject->StartPythonRecording(Model("part.inp"));
    EXPECT_FALSE(fs::exists(models / "part.py"));
    EXPECT_EQ(core.CommandRecorder().pythonStream, nullptr);
    appObject->StopPythonRecording();  // none open: nothing to do
}

TEST_F(RecordingTest, PythonScriptBesideTheModelEndsWithAnEmptyLine)
{
    KTools::Settings::Instance().WriteString("prog_defs", "python_rerun", "true");
    appObject->StartPythonRecording(Model("part.inp"));
    ASSERT_NE(core.CommandRecorder().pythonStream, nullptr);
    // The application writes only the title line; the import and the kel line come once the
    // recorder has the stream. The file is compared while the script is still open, so the header
    // has to reach the disk without waiting for a close.
    const std::string header = std::string(kTitleLine) + "\nimport PyKEL\n\nkel = PyKEL.KELApp()\n";
    EXPECT_EQ(ReadAll(models / "part.py"), header);

    // Opening another model replaces the script; the first stays as it was.
    appObject->StartPythonRecording(Model("wing.cdb"));
    EXPECT_EQ(ReadAll(models / "wing.py"), header);
    // Still the bare header: being replaced adds no closing line to the first script, whereas
    // StopPythonRecording below adds one newline to the second.
    EXPECT_EQ(ReadAll(models / "part.py"), header);

    appObject->StopPythonRecording();
    EXPECT_EQ(core.CommandRecorder().pythonStream, nullptr);
    EXPECT_EQ(ReadAll(models / "wing.py"), header + "\n");
}

TEST_F(RecordingTest, PythonScriptElsewhereIsNumberedAndDecliningAsksAgainNextTime)
{
    KTools::Settings::Instance().WriteString("prog_defs", "python_rerun", "true");
    const fs::path other = temp.dir / "other";
    fs::create_directories(other);
    const fs::path missing = temp.dir / "gone";
    {
        DirectoryPrompter prompter;
        prompter.Decline();
        appObject->StartPythonRecording((missing / "part.inp").c_str());
        // One question and then a plain return. No flag is set, unlike for the session record,
        // which is why the same path asks again below.
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Python File");
        EXPECT_EQ(prompter.declineLabels[0], "No recording");
        EXPECT_EQ(prompter.seeded[0], missing.string());
    }
    EXPECT_EQ(core.CommandRecorder().pythonStream, nullptr);

    DirectoryPrompter prompter;
    prompter.Choose(other.string());
    appObject->StartPythonRecording((missing / "part.inp").c_str());
    EXPECT_EQ(prompter.asked.size(), 1u);
    // Beside its model the script would be part.py. In a directory chosen by the user the name
    // takes a number, starting at 01 since `other` is empty.
    ASSERT_TRUE(fs::exists(other / "part01.py"));
    EXPECT_EQ(ReadAll(other / "part01.py").rfind(kTitleLine, 0), 0u);
    appObject->StopPythonRecording();
}

}  // namespace
