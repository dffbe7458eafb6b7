// The open command's database open without a display: the names handed to the core for a
// header whose files moved next to it (worked out by hand below), and its failure boxes.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the open command against small .fdb headers written into a test directory, with a fake core
// that records its calls and a prompter that answers the dialogs from a script. A test puts the
// header and companion files in place, queues the answers in the order the dialogs will appear,
// and calls OpenFdbFile, or Execute for the path that begins at the file chooser. It then compares
// the questions asked and the arguments recorded for OpenFdbModel. Core, application object and
// directory are shared within a test, so loops that rerun the command clear the calls or set the
// state again before counting.
class OpenCommandTest : public KelTest::CommandSetTest<KelTest::FakeCore> {
protected:
    OpenCommandTest() : CommandSetTest("open") {}
    // A fatal assertion in the base SetUp only returns from that function, so HasFatalFailure is
    // checked before appObject is used. A failed ASSERT_NE here likewise keeps the test body from
    // running with a null command.
    void SetUp() override
    {
        CommandSetTest::SetUp();
        if (HasFatalFailure()) return;
        command = dynamic_cast<CmdOpenFile*>(appObject->commands.Find("CmdOpenFile"));
        ASSERT_NE(command, nullptr);
    }
    // Returns the path in the same dir + "/" + name form that the expectations are built from, so
    // it can be compared as text. The default content only makes the file exist. Tests that write
    // a name again, such as old.fdb in a loop, rely on the former content being replaced.
    std::string Put(const std::string& name, const std::string& text = "x\n")
    {
        KelTest::WriteFile(dir + "/" + name, text);
        return dir + "/" + name;
    }

    // Borrowed from appObject's command table; the fixture does not delete it.
    CmdOpenFile* command = nullptr;
};

TEST_F(OpenCommandTest, MovedCompanionsAreFoundBesideTheDatabase)
{
    // Every file was written under /gone and now lies beside the database; the mesh name has
    // the full-model suffix in capitals and two names hold two blanks.
    const std::string fdb = Put("model.fdb",
                                "KEL_V6.1\n"
                                "ORIG_MODEL_NAME: /gone/orig  model.cdb\n"
                                "STATICMETA (\n"
                                "  MESH_FILE: /gone/plate_FULL.CDB\n"
                                "  RSLT_FILE: /gone/plate.rst\n"
                                "  GLOBAL_FILE: /gone/global.cdb\n"
                                ")\n"
                                "EXTRA_MODEL_FILES: 1\n"
                                "/gone/old.cdb\n"
                                "EXTRA_MODEL_FILES: 2\n"
                                "/gone/ls  2.cdb\n"
                                "/gone/ls3.cdb\n");
    // Only plate.CDB is created, not plate_FULL.CDB, so the mesh is found only if the suffix is
    // dropped. old.cdb does exist, so its absence from the extra files below cannot be put down to
    // a missing file.
    for (const char* name : {"orig  model.cdb", "plate.CDB", "plate.rst", "global.cdb", "ls  2.cdb", "ls3.cdb", "old.cdb"})
        Put(name);
    // Two bits are set so that the end of the test can tell clearing the growth bit from resetting
    // the whole state.
    core.SetState(KCore::KELCore::kStateGrowthAnalysis | KCore::KELCore::kStateMeshLoaded);

    KelTest::ScriptedPrompter prompter;
    KelTest::LogCapture log;
    EXPECT_TRUE(command->OpenFdbFile(fdb.c_str()));
    EXPECT_TRUE(prompter.asked.empty());  // nothing asked: every file was beside the database
    // The header spells the suffix _FULL.CDB, so this notice also shows that the suffix is matched
    // without regard to case.
    EXPECT_EQ(log.Count("MESH_FILE in fdb refers to _full.cdb;"), 1);
    EXPECT_EQ(log.Count("Checking for correct file"), 1);

    ASSERT_EQ(core.CountOf("OpenFdbModel"), 1);
    const auto& call = core.LastCall("OpenFdbModel");
    // Fatal, because the indexing below would be undefined on a shorter list.
    ASSERT_EQ(call.args.size(), 6u);
    EXPECT_EQ(call.args[0], fdb);
    // Both blanks survive: the name is the rest of the header line, not its first word.
    EXPECT_EQ(call.args[1], dir + "/orig  model.cdb");
    EXPECT_EQ(call.args[3], dir + "/plate.CDB");  // "_FULL" dropped, the rest's case kept
    EXPECT_EQ(call.args[4], dir + "/plate.rst");
    EXPECT_EQ(call.args[5], dir + "/global.cdb");
    // The second EXTRA_MODEL_FILES block replaces the first instead of adding to it: old.cdb from
    // the block of one is gone, and the two names of the later block stay in file order.
    EXPECT_EQ(core.openFdbExtraFiles, (std::vector<std::string>{dir + "/ls  2.cdb", dir + "/ls3.cdb"}));
    // Opening drops the growth analysis bit and leaves the mesh bit as it was.
    EXPECT_EQ(core.ModelState() & KCore::KELCore::kStateGrowthAnalysis, 0);
    EXPECT_NE(core.ModelState() & KCore::KELCore::kStateMeshLoaded, 0);
}

TEST_F(OpenCommandTest, OldDatabaseWithoutGlobalFileAsksAboutIt)
{
    Put("m.cdb");
    // m.cdb is both the original model, named without a folder, and the mesh, named in full. Both
    // exist, so the global model question is the only one left to ask and one queued answer is
    // enough.
    const std::string fdb = Put("old.fdb", "KEL_V6.1\nORIG_MODEL_NAME: m.cdb\nSTATICMETA\nMESH_FILE: " + dir + "/m.cdb\n)\n");
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_NO);
    EXPECT_TRUE(command->OpenFdbFile(fdb.c_str()));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Global Model?");
    EXPECT_EQ(prompter.asked[0].text, "Is this a submodel with an associated global model?");
    // After a No, the global file reaches the core as an empty name.
    EXPECT_EQ(core.LastCall("OpenFdbModel").args[5], "");

    // From version 7 on an empty global file is no question.
    const std::string newer = Put("new.fdb", "KEL_V9.0\nORIG_MODEL_NAME: \nSTATICMETA\nMESH_FILE: " + dir + "/m.cdb\n)\n");
    // Nothing is queued here, and its list of questions starts empty, so the question from the
    // first open is not counted again.
    KelTest::ScriptedPrompter quiet;
    EXPECT_TRUE(command->OpenFdbFile(newer.c_str()));
    EXPECT_TRUE(quiet.asked.empty());
}

TEST_F(OpenCommandTest, MissingMeshNotLocatedEndsTheOpen)
{
    const std::string fdb = Put("lost.fdb", "KEL_V9.0\nORIG_MODEL_NAME: \nSTATICMETA\nMESH_FILE: /gone/lost.cdb\n)\n");
    KelTest::ScriptedPrompter prompter;
    // The order matters: the first dialog is the search for the mesh, which is cancelled, and the
    // second is the box reporting that it is missing.
    prompter.CancelFile();
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    EXPECT_FALSE(command->OpenFdbFile(fdb.c_str()));
    ASSERT_EQ(prompter.asked.size(), 2u);
    // The title carries the file name alone, without the /gone folder from the header.
    EXPECT_EQ(prompter.asked[0].question.title, "Locate the file lost.cdb");
    EXPECT_EQ(prompter.asked[0].question.extraButton, "No Cracked Mesh Available");
    // A find result of 0 means that the file-type list begins with this text; whatever follows it
    // is not compared.
    EXPECT_EQ(prompter.asked[0].text.find("Mesh Files (*.cdb,*.CDB)"), 0u);
    EXPECT_EQ(prompter.asked[1].title, "Missing cracked mesh");
    EXPECT_EQ(prompter.asked[1].text, "Without cracked mesh file, this model cannot be opened");
    EXPECT_EQ(core.CountOf("OpenFdbModel"), 0);

    // No model and no mesh named: nothing to look for and no question; the core reads the file
    // itself, so that its reader's error reaches the user (the display test shows the box).
    const std::string bare = Put("bare.fdb", "KEL_V9.0\nORIG_MODEL_NAME: \nSTATICMETA\n)\n");
    KelTest::ScriptedPrompter quiet;
    command->OpenFdbFile(bare.c_str());
    EXPECT_TRUE(quiet.asked.empty());
    // The first open never reached the core, so this single call belongs to the bare header.
    ASSERT_EQ(core.CountOf("OpenFdbModel"), 1);
    EXPECT_EQ(core.LastCall("OpenFdbModel").args[0], bare);
}

TEST_F(OpenCommandTest, EmptyDatabaseAndCoreFailures)
{
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    // A file of blanks and line ends counts as empty. The command reports it itself and returns
    // false before the core is called.
    EXPECT_FALSE(command->OpenFdbFile(Put("empty.fdb", "\n  \n").c_str()));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
    EXPECT_EQ(prompter.asked[0].text, "Error: \nUnknown exception code (0) with detail (Empty fdb file)");
    EXPECT_EQ(core.CountOf("OpenFdbModel"), 0);

    Put("m.cdb");
    const std::string fdb = Put("ok.fdb", "KEL_V9.0\nORIG_MODEL_NAME: \nSTATICMETA\nMESH_FILE: " + dir + "/m.cdb\n)\n");
    // The code the core throws, whether OpenFdbFile still returns true, and the title of the one
    // box shown.
    struct Case {
        int code;
        bool opened;
        const char* title;
    };
    // A missing node map is only reported and the model counts as opened, whereas the other code
    // makes the open fail.
    for (const Case& c : {Case{KelTest::FakeCore::kNoSubmodelNodeMap, true, "No Node Map"},
                          Case{KelTest::FakeCore::kFlawInsertOrGrowError, false, "KELVANE Error"}}) {
        KelTest::ScriptedPrompter boxes;
        boxes.Answer(KELMessageBox::ID_CLICKED_OK);
        // Set again on each pass because the open clears it. Without this, the second pass would
        // find the bit already off and its check would prove nothing.
        core.SetState(KCore::KELCore::kStateGrowthAnalysis);
        core.ThrowOn("OpenFdbModel", c.code, "detail");
        EXPECT_EQ(command->OpenFdbFile(fdb.c_str()), c.opened) << c.code;
        ASSERT_EQ(boxes.asked.size(), 1u) << c.code;
        EXPECT_EQ(boxes.asked[0].title, c.title);
        // The growth bit is cleared even when the core throws, whether or not the open then counts
        // as successful.
        EXPECT_EQ(core.ModelState() & KCore::KELCore::kStateGrowthAnalysis, 0) << c.code;
    }
}

TEST_F(OpenCommandTest, ExecuteAsksBeforeMovingTheWorkingDirectory)
{
    Put("m.cdb");
    const std::string fdb = Put("run.fdb", "KEL_V9.0\nORIG_MODEL_NAME: \nSTATICMETA\nMESH_FILE: " + dir + "/m.cdb\n)\n");
    // The answer to the folder question and the number of SetWorkingDirectory calls it must lead
    // to.
    struct Case {
        FX::FXuint answer;
        int directoryCalls;
    };
    for (const Case& c : {Case{KELMessageBox::ID_CLICKED_NO, 0}, Case{KELMessageBox::ID_CLICKED_YES, 1}}) {
        // Earlier calls are dropped so that the counts below belong to this pass alone.
        core.calls.clear();
        // The folder question needs a working directory that is already set and differs from the
        // file's folder, so both parts are arranged anew for each pass.
        appObject->workingDirSet = true;
        KelTest::SetWorkingDirectoryName(core, "/elsewhere");
        core.ThrowOn("OpenFdbModel", KelTest::FakeCore::kFlawInsertOrGrowError);  // no display is built
        KelTest::ScriptedPrompter prompter;
        // Answers are queued in dialog order: the file chooser, the folder question, then the box
        // for the error the core throws.
        prompter.AnswerFile(fdb.c_str());
        prompter.Answer(c.answer);
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);  // the core's error
        command->Execute();
        ASSERT_EQ(prompter.asked.size(), 3u);
        EXPECT_EQ(prompter.asked[0].question.title, "Restart file");
        EXPECT_EQ(prompter.asked[0].text.find("KELVANE Files (*.fdb,*.FDB)"), 0u);
        EXPECT_EQ(prompter.asked[1].title, "Working Directory");
        EXPECT_EQ(prompter.asked[1].text, "The current working directory is:\n\n/elsewhere\n\nWould you like to change "
                                          "it to:\n\n" + dir);
        EXPECT_EQ(core.CountOf("SetWorkingDirectory"), c.directoryCalls);
        if (c.directoryCalls == 1) {
            EXPECT_EQ(core.LastCall("SetWorkingDirectory").args[0], dir);
        }
        // The answer decides only about the folder; the model is opened once after a No as well as
        // after a Yes.
        EXPECT_EQ(core.CountOf("OpenFdbModel"), 1);
    }

    // The working directory already is the file's: nothing asked about it, nothing moved.
    core.calls.clear();
    KelTest::SetWorkingDirectoryName(core, dir.c_str());
    core.ThrowOn("OpenFdbModel", KelTest::FakeCore::kFlawInsertOrGrowError);
    {
        // The inner scope ends this prompter before the one for the cancelled chooser is created.
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(fdb.c_str());
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        command->Execute();
        // Two questions instead of three: the chooser is followed directly by the core's error
        // box.
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
        EXPECT_EQ(core.CountOf("SetWorkingDirectory"), 0);
    }

    // A cancelled file question ends the command with nothing done.
    core.calls.clear();
    KelTest::ScriptedPrompter prompter;
    prompter.CancelFile();
    command->Execute();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(core.calls.empty());
}

// Answers every question with No and every file dialog with Cancel, keeping the titles.
class DecliningPrompter : public UiPrompter {
public:
    // Installs itself on construction and keeps the prompter that was current, which the
    // destructor puts back. Instances must therefore end in the reverse order of their creation.
    DecliningPrompter() : before_(UiPrompter::Install(this)) {}
    ~DecliningPrompter() override { UiPrompter::Install(before_); }
    // A copy would put the former prompter back a second time, possibly while another one is in
    // use.
    DecliningPrompter(const DecliningPrompter&) = delete;
    DecliningPrompter& operator=(const DecliningPrompter&) = delete;

    FX::FXuint Message(MessageKind, FX::FXWindow*, const KTools::String& title, const FX::FXString& text,
                       FX::FXuint = 0) override
    {
        titles.push_back(title.CStr());
        texts.push_back(text.text());
        return KELMessageBox::ID_CLICKED_NO;
    }
    // This placeholder title is not among those the header test accepts, so a modal dialog opened
    // during that test makes it fail.
    FX::FXuint RunModal(FX::FXDialogBox&) override
    {
        titles.push_back("(modal dialog)");
        return 0;
    }
    // Returning false stands for Cancel; the caller's path is left untouched.
    bool OpenFile(FX::FXWindow*, const FileQuestion& question, KTools::String&) override
    {
        titles.push_back(question.title.CStr());
        return false;
    }
    bool OpenFiles(FX::FXWindow*, const FileQuestion& question, KTools::List<KTools::String>&) override
    {
        titles.push_back(question.title.CStr());
        return false;
    }
    bool SaveFile(FX::FXWindow*, const FileQuestion& question, KTools::String&) override
    {
        titles.push_back(question.title.CStr());
        return false;
    }

    std::vector<std::string> titles;
    std::vector<std::string> texts;

private:
    // The prompter that was current before this one, held only so that it can be put back.
    UiPrompter* before_;
};

TEST_F(OpenCommandTest, CutAndGarbledHeadersShowOnlyTheOpensOwnBoxes)
{
    // The intact header mixes the cases: the mesh can be found once _FULL is dropped, the model
    // and results files are missing from /gone, and the global file and one extra file are named
    // without a folder. Damage to it can thus lead into many different questions.
    const std::string header = "KEL_V6.1\nORIG_MODEL_NAME: /gone/orig.cdb\nSTATICMETA\n(\n  MESH_FILE: " + dir +
                               "/plate_FULL.CDB\n  RSLT_FILE: /gone/plate.rst\n  GLOBAL_FILE: g.cdb\n)\n"
                               "EXTRA_MODEL_FILES: 2\n/gone/a.cdb\nb.cdb\n";
    Put("plate.CDB");
    // Fixed titles only. The "Locate the file" titles end in a file name taken from the damaged
    // header, so the loop accepts them by their beginning instead.
    const std::set<std::string> boxes = {"KELVANE Error",        "Global Model?",         "Missing uncracked mesh",
                                         "Missing cracked mesh", "Missing response file", "Missing global mesh",
                                         "Missing extra load step file", "Select the global model file"};
    std::vector<KelTest::Mutation> variants = KelTest::Mutations(header, 150);
    // Shortened headers join the altered ones, so both kinds go through the same checks.
    for (KelTest::Mutation& cut : KelTest::Cuts(header)) variants.push_back(cut);
    for (const KelTest::Mutation& variant : variants) {
        // A new prompter for each variant, so that the titles examined belong to that variant
        // alone.
        DecliningPrompter prompter;
        const std::string fdb = Put("bad.fdb", variant.text);
        // The result is not checked, since a damaged header may or may not still open; what is
        // required is that no exception escapes.
        EXPECT_NO_THROW(command->OpenFdbFile(fdb.c_str())) << variant.what;
        for (size_t i = 0; i < prompter.titles.size(); ++i) {
            const std::string& title = prompter.titles[i];
            EXPECT_TRUE(boxes.count(title) == 1 || title.rfind("Locate the file ", 0) == 0)
                << variant.what << ": " << title;
            // The fake core is not told to throw in this test, so the only error box accepted is
            // the command's own report of an empty file, which a header cut down to nothing can
            // cause.
            if (title == "KELVANE Error") {
                EXPECT_EQ(prompter.texts[i], "Error: \nUnknown exception code (0) with detail (Empty fdb file)")
                    << variant.what;
            }
        }
    }
}

// The uncracked model located by the user in a third folder: the mesh and results files are
// then looked for there (and found without a question), while the global and extra files are
// still looked for beside the database, although copies of them lie in the third folder too.
TEST_F(OpenCommandTest, AFileLocatedElsewhereLeadsOnlyItsOwnGroupThere)
{
    // These files are written with WriteFile directly, because Put writes only beside the
    // database.
    const std::string third = KelTest::TempDir("open_command_third");
    for (const char* name : {"orig.cdb", "mesh.cdb", "res.rst", "glob.cdb", "ls.cdb"})
        KelTest::WriteFile(third + "/" + name, "x\n");
    // glob.cdb and ls.cdb now exist in both folders, so the paths handed to the core show which
    // folder was searched for them.
    Put("glob.cdb");
    Put("ls.cdb");
    const std::string fdb = Put("moved.fdb",
                                "KEL_V9.0\n"
                                "ORIG_MODEL_NAME: /gone/orig.cdb\n"
                                "STATICMETA\n"
                                "MESH_FILE: /gone/mesh.cdb\n"
                                "RSLT_FILE: /gone/res.rst\n"
                                "GLOBAL_FILE: /gone/glob.cdb\n"
                                ")\n"
                                "EXTRA_MODEL_FILES: 1\n"
                                "/gone/ls.cdb\n");
    KelTest::ScriptedPrompter prompter;
    // One answer is enough. Once orig.cdb is located in the third folder, /gone/mesh.cdb becomes
    // mesh.cdb in that folder and /gone/res.rst becomes res.rst there, with no further dialog.
    prompter.AnswerFile((third + "/orig.cdb").c_str());
    EXPECT_TRUE(command->OpenFdbFile(fdb.c_str()));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].question.title, "Locate the file orig.cdb");
    EXPECT_EQ(prompter.asked[0].question.extraButton, "No Uncracked Mesh Available");
    const auto& call = core.LastCall("OpenFdbModel");
    ASSERT_EQ(call.args.size(), 6u);
    EXPECT_EQ(call.args[1], third + "/orig.cdb");
    EXPECT_EQ(call.args[3], third + "/mesh.cdb");
    EXPECT_EQ(call.args[4], third + "/res.rst");
    EXPECT_EQ(call.args[5], dir + "/glob.cdb");
    EXPECT_EQ(core.openFdbExtraFiles, (std::vector<std::string>{dir + "/ls.cdb"}));
}

// An old database without a global file whose user says Yes: the global model is chosen
// with one file type, the uncracked model's extension as written, named by its code.
TEST_F(OpenCommandTest, AGlobalModelChosenAfterYesIsHandedToTheCore)
{
    struct Case {
        const char* model;
        const char* types;  // the start of the chooser's file-type list
    };
    // m.INP checks that a capital extension is still recognised, and m.xyz that an unknown one
    // still gets a chooser, under the name "Unknown Files".
    for (const Case& c : {Case{"m.cdb", "ANSYS Files (*.cdb,*.CDB)"}, Case{"m.INP", "ABAQUS Files ("},
                          Case{"m.bdf", "NASTRAN Files (*.bdf,*.BDF)"}, Case{"m.xyz", "Unknown Files ("}}) {
        // Adds the model's name to failure messages, since the assertions are the same for all
        // four cases.
        SCOPED_TRACE(c.model);
        core.calls.clear();
        const std::string model = Put(c.model);
        // The .dat extension fits none of the offered types, which shows that the chosen path is
        // passed on as it is and not filtered by type.
        const std::string global = Put("global_model.dat");
        // Model and mesh are the same existing file given by its full path, so neither has to be
        // located, and version 6.1 brings up the global model question.
        const std::string fdb = Put("old.fdb", "KEL_V6.1\nORIG_MODEL_NAME: " + model + "\nSTATICMETA\nMESH_FILE: " +
                                                   model + "\n)\n");
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_YES);
        prompter.AnswerFile(global.c_str());
        EXPECT_TRUE(command->OpenFdbFile(fdb.c_str()));
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].title, "Global Model?");
        EXPECT_EQ(prompter.asked[1].question.title, "Select the global model file");
        // rfind with position 0 tries only the start of the text, so this compares the beginning
        // of the type list.
        EXPECT_EQ(prompter.asked[1].text.rfind(c.types, 0), 0u) << prompter.asked[1].text;
        EXPECT_TRUE(prompter.asked[1].question.extraButton.IsEmpty());
        EXPECT_EQ(core.LastCall("OpenFdbModel").args[5], global);
    }
}

// A missing extra file the user does not locate is reported and the open goes on with the
// other files.
TEST_F(OpenCommandTest, AnExtraFileNotLocatedDoesNotStopTheOpen)
{
    Put("m.cdb");
    // ls2.cdb lies beside the database and ls1.cdb does not, so only the first extra file leads to
    // a dialog.
    Put("ls2.cdb");
    const std::string fdb = Put("extra.fdb", "KEL_V9.0\nORIG_MODEL_NAME: \nSTATICMETA\nMESH_FILE: " + dir +
                                                 "/m.cdb\n)\nEXTRA_MODEL_FILES: 2\n/gone/ls1.cdb\n/gone/ls2.cdb\n");
    KelTest::ScriptedPrompter prompter;
    // The cancelled search for ls1.cdb comes first, then the box that reports it missing.
    prompter.CancelFile();
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    EXPECT_TRUE(command->OpenFdbFile(fdb.c_str()));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].question.title, "Locate the file ls1.cdb");
    EXPECT_EQ(prompter.asked[0].text.rfind("Loadstep Files (*.cdb,*.CDB)", 0), 0u) << prompter.asked[0].text;
    EXPECT_TRUE(prompter.asked[0].question.extraButton.IsEmpty());
    EXPECT_EQ(prompter.asked[1].title, "Missing extra load step file");
    EXPECT_EQ(prompter.asked[1].text, "");
    ASSERT_EQ(core.CountOf("OpenFdbModel"), 1);
    const std::vector<std::string>& extras = core.openFdbExtraFiles;
    // Checks only that ls2.cdb is in the list, without fixing the list's length or order.
    EXPECT_NE(std::find(extras.begin(), extras.end(), dir + "/ls2.cdb"), extras.end());
}

// No to the working-directory question: the folder stays the user's, and the session record
// still starts, in that working directory, as the first record there ("session01.log").
TEST_F(OpenCommandTest, ANoToTheFolderQuestionKeepsItAndStillStartsTheSessionRecord)
{
    Put("m.cdb");
    const std::string fdb = Put("run.fdb", "KEL_V9.0\nORIG_MODEL_NAME: \nSTATICMETA\nMESH_FILE: " + dir + "/m.cdb\n)\n");
    // The working directory is kept apart from the database's folder, so the place where
    // session01.log appears shows which of the two was used.
    const std::string working = KelTest::TempDir("open_command_working");
    appObject->workingDirSet = true;
    appObject->offerSessionLog = true;
    KelTest::SetWorkingDirectoryName(core, working.c_str());
    // The core refuses the model, so no display is built here; the record starts before the
    // core is called.
    core.ThrowOn("OpenFdbModel", KelTest::FakeCore::kFlawInsertOrGrowError);
    KelTest::ScriptedPrompter prompter;
    // The chooser, then the No to the folder question, then the box for the core's refusal.
    prompter.AnswerFile(fdb.c_str());
    prompter.Answer(KELMessageBox::ID_CLICKED_NO);
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    // The returned state token is deleted here; a null result is harmless to delete.
    delete command->Execute();
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[1].title, "Working Directory");
    EXPECT_EQ(core.CountOf("SetWorkingDirectory"), 0);
    // Besides the absence of a SetWorkingDirectory call, the directory the core reports must still
    // be the old one.
    EXPECT_EQ(std::string(core.WorkingDirectory().CStr()), working);
    EXPECT_TRUE(fs::exists(working + "/session01.log"));
    // A second start in the same folder would have taken the next number.
    EXPECT_FALSE(fs::exists(working + "/session02.log"));  // started once only
    EXPECT_FALSE(fs::exists(dir + "/session01.log"));
    // The core must hold the record's full path, not just its file name.
    EXPECT_EQ(std::string(core.SessionLogName().CStr()), working + "/session01.log");
}

}  // namespace

