// The file questions without a display: the file-type lists, and what reaches the caller's
// files, paths and streams for every answer the dialogs and message boxes can give.
#include "gui/kit/dialogs/ask_file.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::String;
using Dialog = KelTest::ScriptedPrompter::Dialog;

// Binary, so that line ends and null bytes compare exactly. A file that cannot be opened reads as
// an empty string.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces an existing file. The stream closes on return, so the bytes are there for whatever the
// test calls next.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class AskFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the running test, so each test works in a tree of its own.
        dir = KelTest::TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The settings file saved after each accepted choice lands in the test's own tree.
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("USERPROFILE", dir.c_str(), 1);
        KTools::Settings::Instance().SetAppName("kel_ask_file_test");
    }
    std::string dir;
    // Answers are queued before the call that will ask, and `asked` lists the questions in the
    // order they came. The fixture makes a new one for each test.
    KelTest::ScriptedPrompter script;
};

TEST(FilePatterns, OneExtensionPerTypeAndSeveral)
{
    EXPECT_EQ(BuildFilePatterns(KelStrings{"fdb", "crk"}, KelStrings{"Model", "Flaw"}),
              String("Model Files (*.fdb,*.FDB)\nFlaw Files (*.crk,*.CRK)\nAll Files (*)"));
    // An extension already upper case is listed once for each form.
    EXPECT_EQ(BuildFilePatterns(KelStrings{"CAM"}, KelStrings{"Camera"}), String("Camera Files (*.CAM,*.CAM)\nAll Files (*)"));
    // Without types the list still offers all files.
    EXPECT_EQ(BuildFilePatterns(KelStrings{}, KelStrings{}), String("All Files (*)"));
    // The several-extensions form has no word "Files".
    EXPECT_EQ(BuildFilePatterns(KTools::List<KelStrings>{KelStrings{"inp", "dat"}, KelStrings{"cdb"}},
                                KelStrings{"Input", "Deck"}),
              String("Input (*.inp,*.INP,*.dat,*.DAT)\nDeck (*.cdb,*.CDB)\nAll Files (*)"));
    // Both forms refuse unequal lists, here once with too few descriptions and once with none.
    EXPECT_THROW(BuildFilePatterns(KelStrings{"fdb", "crk"}, KelStrings{"Model"}), std::invalid_argument);
    EXPECT_THROW(BuildFilePatterns(KTools::List<KelStrings>{KelStrings{"inp"}}, KelStrings{}), std::invalid_argument);
}

TEST_F(AskFile, SaveOntoAnExistingFileDeclinedLeavesItByteIdentical)
{
    const std::string target = dir + "/model.fdb";
    // The length is given because the text contains a null byte, at which a plain C string would
    // end: four letters, two line-end characters, two letters, the null and one more byte make 10.
    const std::string content = std::string("keep\r\nme\0\x01", 10);
    Write(target, content);
    script.AnswerFile(target.c_str());
    script.Answer(KELMessageBox::ID_CLICKED_CANCEL);
    std::ofstream out;
    // This path shares nothing with the chosen target, so the test sees that it is used for the
    // chooser's directory and survives the refusal.
    String path = "/somewhere/else/old.fdb";
    EXPECT_FALSE(AskSaveFile(nullptr, "fdb", "Model", out, path, "model.fdb"));
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(path, String("/somewhere/else/old.fdb"));
    EXPECT_EQ(Read(target), content);
    // Two questions in this order: the chooser, then the overwrite box. A third would mean an
    // error box was shown as well.
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].dialog, Dialog::SaveFile);
    EXPECT_EQ(script.asked[0].title, "Save File As");
    EXPECT_EQ(script.asked[0].text, "Model Files (*.fdb,*.FDB)\nAll Files (*)");
    // The directory part of the caller's path, with the closing slash.
    EXPECT_EQ(script.asked[0].question.directory, String("/somewhere/else/"));
    EXPECT_EQ(script.asked[0].question.proposedName, String("model.fdb"));
    EXPECT_EQ(script.asked[1].kind, MessageKind::Question);
    EXPECT_EQ(script.asked[1].title, "File Exists");
    EXPECT_EQ(script.asked[1].text, "File (" + target + ") exists. Overwrite?");
    EXPECT_EQ(script.asked[1].buttons, FX::FXuint(FX::MBOX_OK_CANCEL));
}

TEST_F(AskFile, SaveOntoAnExistingFileAgreedReplacesItAndSavesTheSettings)
{
    const std::string target = dir + "/run.crk";
    Write(target, "old content");
    // Stands in for the chooser, which is scripted here: it puts a value into the settings in
    // memory that only a save can bring to the file.
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", dir.c_str());
    script.AnswerFile(target.c_str());
    script.Answer(KELMessageBox::ID_CLICKED_OK);
    std::ofstream out;
    String path;
    ASSERT_TRUE(AskSaveFile(nullptr, "crk", "Flaw", out, path, "", "Write flaw"));
    out << "new";
    // Closed before reading back, since the new text may still lie in the stream's buffer.
    out.close();
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(path, String(target.c_str()));
    EXPECT_EQ(script.asked[0].title, "Write flaw");
    EXPECT_TRUE(script.asked[0].question.directory.IsEmpty());  // the chooser's remembered directory
    // The directory the chooser stored reaches the settings file.
    EXPECT_FALSE(KTools::Settings::Instance().Modified());
    // A second settings object reads the file from disk, so the check does not merely find the
    // value still held in memory.
    KTools::Settings saved;
    ASSERT_TRUE(saved.ReadFile(KTools::Settings::Instance().FilePath()));
    EXPECT_EQ(saved.ReadString("SETTINGS", "directory", ""), String(dir.c_str()));
}

TEST_F(AskFile, SaveNameAgreedLeavesTheExistingFileAsItWas)
{
    // The caller replaces the file through its own safe writer: the question only names it.
    const std::string target = dir + "/run.fdb";
    Write(target, "old content");
    script.AnswerFile(target.c_str());
    script.Answer(KELMessageBox::ID_CLICKED_OK);
    String path;
    ASSERT_TRUE(AskSaveFileName(nullptr, "fdb", "Restart", path));
    EXPECT_EQ(path, String(target.c_str()));
    // The chooser and the overwrite box, as for AskSaveFile; the difference is that no stream is
    // opened, so the old content is still there below.
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].title, "Save File As");
    EXPECT_EQ(script.asked[1].text, "File (" + target + ") exists. Overwrite?");
    EXPECT_EQ(Read(target), "old content");

    // Declined: false, the path untouched; a new name makes no file.
    script.AnswerFile(target.c_str());
    script.Answer(KELMessageBox::ID_CLICKED_CANCEL);
    String kept("before");
    EXPECT_FALSE(AskSaveFileName(nullptr, "fdb", "Restart", kept));
    EXPECT_EQ(kept, String("before"));
    const std::string fresh = dir + "/fresh.fdb";
    // Only the chooser's answer is queued: a name without a file behind it brings no overwrite
    // question.
    script.AnswerFile(fresh.c_str());
    ASSERT_TRUE(AskSaveFileName(nullptr, "fdb", "Restart", kept));
    EXPECT_EQ(kept, String(fresh.c_str()));
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST_F(AskFile, SaveFailuresAndBareNames)
{
    struct Case {
        std::string chosen;   // relative to the test's tree
        std::string path;     // the caller's path before
        std::string opensIn;  // the chooser's directory asked for
    } cases[] = {
        {"no/such/dir/out.txt", "out.txt", ""},  // a bare name leaves the chooser where it was
        {"sub", "/out.txt", "/"},                // a directory cannot be written
    };
    std::filesystem::create_directory(dir + "/sub");
    for (const Case& c : cases) {
        // Each case gets its own prompter, so the first and last entries of `asked` belong to that
        // case alone.
        KelTest::ScriptedPrompter inner;
        const std::string chosen = dir + "/" + c.chosen;
        inner.AnswerFile(chosen.c_str());
        // One message answer is enough for either case. The missing folder and the directory both
        // fail the readable probe, so the overwrite question is skipped and the write warning is
        // the only box.
        inner.Answer(KELMessageBox::ID_CLICKED_OK);  // the warning; a directory is no file to replace
        std::ofstream out;
        String path = c.path.c_str();
        EXPECT_FALSE(AskSaveFile(nullptr, "txt", "Text", out, path)) << c.chosen;
        // The chosen name had been accepted by the time the open failed, and still the caller
        // keeps the old path.
        EXPECT_EQ(path, String(c.path.c_str()));
        EXPECT_EQ(inner.asked[0].question.directory, String(c.opensIn.c_str()));
        EXPECT_EQ(inner.asked.back().title, "File Save Error");
        EXPECT_EQ(inner.asked.back().text, "Error writing file (" + chosen + ")");
        EXPECT_EQ(inner.asked.back().buttons, FX::FXuint(FX::MBOX_OK));
    }
}

TEST_F(AskFile, OpeningADirectoryOrAMissingFileWarnsAndKeepsThePath)
{
    // The two choices fail at different points: the directory is turned away before any open, the
    // missing file by the open itself.
    std::filesystem::create_directory(dir + "/models");
    for (const std::string& chosen : {dir + "/models", dir + "/missing.cam"}) {
        KelTest::ScriptedPrompter inner;
        inner.AnswerFile(chosen.c_str());
        inner.Answer(KELMessageBox::ID_CLICKED_OK);
        std::ifstream in;
        String path = "previous.cam";
        EXPECT_FALSE(AskOpenFile(nullptr, "cam", "Camera", in, path)) << chosen;
        EXPECT_FALSE(in.is_open());
        EXPECT_EQ(path, String("previous.cam"));
        // The chooser and then the warning; the question is not asked again after a failed open.
        ASSERT_EQ(inner.asked.size(), 2u);
        EXPECT_EQ(inner.asked[1].kind, MessageKind::Warning);
        EXPECT_EQ(inner.asked[1].title, "File read Error");
        EXPECT_EQ(inner.asked[1].text, "Error opening file (" + chosen + ")");
        EXPECT_EQ(inner.asked[1].buttons, FX::FXuint(FX::MBOX_OK));
    }
}

TEST_F(AskFile, OpenedFileIsReadThroughTheCallersStream)
{
    const std::string camera = dir + "/front.cam";
    Write(camera, "eye 0 0 10\n");
    // Two answers for two questions. The same file is chosen twice, so the second reading shows
    // whether the stream starts again from the top.
    script.AnswerFile(camera.c_str());
    script.AnswerFile(camera.c_str());
    std::ifstream in;
    String path;
    ASSERT_TRUE(AskOpenFile(nullptr, "cam", "Camera", in, path));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "eye 0 0 10");
    EXPECT_EQ(path, String(camera.c_str()));
    // The same stream opens again on the next question.
    ASSERT_TRUE(AskOpenFile(nullptr, "cam", "Camera", in, path, "Read camera", "Skip"));
    // The stream was still open from the first question. It is closed, cleared and opened anew, so
    // the first line comes back instead of the end of the file.
    std::getline(in, line);
    EXPECT_EQ(line, "eye 0 0 10");
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].title, "Open File");
    EXPECT_TRUE(script.asked[0].question.extraButton.IsEmpty());
    EXPECT_EQ(script.asked[1].title, "Read camera");
    EXPECT_EQ(script.asked[1].question.extraButton, String("Skip"));
    // An extra button does not turn the question into one for a directory.
    EXPECT_FALSE(script.asked[1].question.directoryOnly);
}

TEST_F(AskFile, CancelChangesNoOutput)
{
    // One cancel for each of the four questions below, used up in that order; `asked` is indexed
    // by the same order.
    for (int i = 0; i < 4; ++i) script.CancelFile();
    std::ifstream in;
    std::ofstream out;
    String path = "kept";
    String directory = "/kept";
    // With a null parent the cancel branch looks for an application by itself and has to cope with
    // finding none that is initialized.
    EXPECT_FALSE(AskOpenFile(nullptr, "cam", "Camera", in, path));
    EXPECT_FALSE(AskSaveFile(nullptr, "cam", "Camera", out, path));
    EXPECT_FALSE(AskDirectory(nullptr, directory));
    KelStrings paths{"stale"};
    EXPECT_FALSE(AskOpenFiles(nullptr, "cam", "Camera", paths));
    EXPECT_EQ(path, String("kept"));
    EXPECT_EQ(directory, String("/kept"));
    EXPECT_EQ(paths.Count(), 0);  // emptied before asking
    ASSERT_EQ(script.asked.size(), 4u);
    EXPECT_EQ(script.asked[2].title, "Select a directory");
    EXPECT_TRUE(script.asked[2].question.directoryOnly);
    EXPECT_EQ(script.asked[3].dialog, Dialog::OpenFiles);
    EXPECT_EQ(script.asked[3].title, "Open File(s)");
}

TEST_F(AskFile, SeveralFilesAndADirectoryComeBackAsChosen)
{
    // These paths need not exist: the questions for several files and for a directory hand names
    // back without opening them.
    script.AnswerFiles(KelStrings{"/data/a.fdb", "/data/b.fdb"});
    // An accepted dialog with an empty list, which is a different answer from Cancel but gives
    // false as well.
    script.AnswerFiles(KelStrings{});
    script.AnswerFile("/data/runs");
    KelStrings paths{"stale"};
    ASSERT_TRUE(AskOpenFiles(nullptr, KelStrings{"fdb"}, KelStrings{"Model"}, paths, "Models"));
    ASSERT_EQ(paths.Count(), 2);
    EXPECT_EQ(paths[0], String("/data/a.fdb"));
    EXPECT_EQ(paths[1], String("/data/b.fdb"));
    EXPECT_FALSE(AskOpenFiles(nullptr, "fdb", "Model", paths));  // accepted with nothing chosen
    EXPECT_EQ(paths.Count(), 0);
    // A directory choice comes back through the single-file answer, as AskDirectory asks with the
    // same prompter call as AskOpenFile.
    String directory;
    ASSERT_TRUE(AskDirectory(nullptr, directory, "Run directory"));
    EXPECT_EQ(directory, String("/data/runs"));
    EXPECT_EQ(script.asked[0].title, "Models");
    EXPECT_EQ(script.asked[2].title, "Run directory");
}

TEST_F(AskFile, OutputFileWithAPathNeverAsksAndReplaces)
{
    const std::string target = dir + "/table.txt";
    Write(target, "old old old");
    std::ofstream out;
    String path = target.c_str();
    ASSERT_TRUE(OpenOutputFile(nullptr, "txt", "Text", out, path));
    out << "new";
    out.close();
    EXPECT_EQ(Read(target), "new");
    // Neither a chooser nor an overwrite box: a path given beforehand counts as agreement to
    // replace the file.
    EXPECT_TRUE(script.asked.empty());
    // A path that cannot be written: the warning, and the path unchanged.
    script.Answer(KELMessageBox::ID_CLICKED_OK);
    // The folder "none" does not exist, so the open fails. The one answer queued above is for the
    // warning.
    path = (dir + "/none/table.txt").c_str();
    EXPECT_FALSE(OpenOutputFile(nullptr, "txt", "Text", out, path));
    EXPECT_EQ(path, String((dir + "/none/table.txt").c_str()));
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].title, "File Save Error");
    // No path: the save question with its default title.
    script.CancelFile();
    path = "";
    // `out` is still the stream of the failed open. The cancel returns before it is touched, and
    // false is passed on from the save question.
    EXPECT_FALSE(OpenOutputFile(nullptr, "txt", "Text", out, path, "table.txt"));
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[1].dialog, Dialog::SaveFile);
    EXPECT_EQ(script.asked[1].title, "Save File As");
    EXPECT_EQ(script.asked[1].question.proposedName, String("table.txt"));
}

}  // namespace

// Run without the fixture, as the function asks nothing and touches no file. The third case puts
// "%s" into the path as well: the first place becomes "/p%s" and the second stays as written.
TEST(WithPath, OnlyTheFirstConversionTakesThePath)
{
    struct Case {
        const char* message;
        const char* path;
        const char* shown;
    } cases[] = {
        {"Error writing file (%s)", "/tmp/a b.txt", "Error writing file (/tmp/a b.txt)"},
        {"%d rows of (%s)", "/x", "%d rows of (/x)"},  // another conversion is left as text
        {"(%s) and (%s)", "/p%s", "(/p%s) and (%s)"},  // a "%s" in the path is never filled again
        {"No path here", "/x", "No path here"},
    };
    for (const Case& c : cases) EXPECT_STREQ(WithPath(c.message, c.path).text(), c.shown) << c.message;
}

TEST_F(AskFile, FinishWriteTellsAFullDiskAndOnlyThat)
{
    // /dev/full is the Linux device that opens for writing like a file but refuses each write with
    // "no space left". It appears with both kinds of message to show that the caller's kind
    // reaches the box.
    struct Case {
        std::string path;
        MessageKind kind;
        bool written;
    } cases[] = {
        {dir + "/rows.txt", MessageKind::Error, true},
        {"/dev/full", MessageKind::Error, false},
        {"/dev/full", MessageKind::Warning, false},
    };
    for (const Case& c : cases) {
        KelTest::ScriptedPrompter inner;
        // An answer is queued only where a box is expected; the successful case has to get by
        // without one.
        if (!c.written) inner.Answer(KELMessageBox::ID_CLICKED_OK);
        std::ofstream out(c.path, std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(out.is_open()) << c.path;
        // Nothing has failed up to here, so the error can come to light only through the flush
        // inside FinishWrite.
        out << "1 2\n3 4\n";  // small enough to stay in the buffer until the flush
        EXPECT_EQ(FinishWrite(nullptr, out, c.path.c_str(), c.kind), c.written) << c.path;
        // Closed after success and after failure alike, so the caller has no stream left to tidy
        // up.
        EXPECT_FALSE(out.is_open());
        if (c.written) {
            EXPECT_TRUE(inner.asked.empty());
            // Read back while `out` is still in scope, which works because FinishWrite has already
            // closed it.
            EXPECT_EQ(Read(c.path), "1 2\n3 4\n");
        } else {
            ASSERT_EQ(inner.asked.size(), 1u);
            EXPECT_EQ(inner.asked[0].kind, c.kind);
            EXPECT_EQ(inner.asked[0].title, "File Save Error");
            EXPECT_EQ(inner.asked[0].text, "Error writing file (/dev/full)");
        }
    }
}
