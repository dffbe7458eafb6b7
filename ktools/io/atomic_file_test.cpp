/*
 * Runs AtomicFile and its CopyFile in a real folder and checks what is left on disk: the target's
 * exact bytes, stray entries beside it and the reported error. AtomicFileTest gives each test a
 * fresh folder and clears the process-wide write fault afterwards. That fault stands in for a full
 * disk and has to be set before the writer is constructed, because the buffer size is taken there.
 * Several checks follow an inner block so that the writer's destructor has already run.
 */
#include "ktools/io/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A path that cannot be opened reads as an empty string, just like an empty file, so a test that
// expects no file has to ask for its existence separately.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every entry of the folder other than the ones named.
int LeftoverCount(const fs::path& folder, const std::string& keep)
{
    // Counts every other entry, not just tagged temporaries, so a test that expects 0 must put
    // nothing but the kept file in the folder.
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != keep) ++count;
    return count;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps the folders of different tests apart. The seed can be the same in
        // the next run, so whatever an aborted run left behind is removed before the folder is
        // made.
        folder_ = fs::temp_directory_path() / ("kel_atomic_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // The fault is global to the process and a failed ASSERT can leave a test early, so it is
        // cleared here too, before the next test starts.
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(AtomicFileTest, NewAndReplacedFilesHoldExactlyTheNewText)
{
    struct Case {
        const char* name;
        bool oldFileThere;
    };
    const Case cases[] = {{"a new file", false}, {"a file replaced", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder_ / "model.fdb";
        fs::remove(target);
        // The old text is the longer one, so that overwriting it in place without truncation would
        // leave its tail visible.
        if (c.oldFileThere) WriteWhole(target, "old text that is longer than the new one\n");
        {
            KTools::AtomicFile file(target.string());
            ASSERT_TRUE(file.Good());
            file.Stream() << "KEL_V9.0\n(\n)\n";
            EXPECT_TRUE(file.Commit());
            EXPECT_EQ(file.Error(), 0);
        }
        EXPECT_EQ(ReadWhole(target), "KEL_V9.0\n(\n)\n");
        EXPECT_EQ(LeftoverCount(folder_, "model.fdb"), 0);
    }
}

// Without Commit the destructor only closes the descriptor and unlinks a temporary that has a
// name; it never renames. The short text is still in the stream's buffer at that point and is
// dropped with it.
TEST_F(AtomicFileTest, AFileNeverCommittedLeavesTheOldOneAndNoTemporary)
{
    const fs::path target = folder_ / "kept.txt";
    WriteWhole(target, "old\n");
    {
        KTools::AtomicFile file(target.string());
        file.Stream() << "new text dropped with the writer\n";
    }
    EXPECT_EQ(ReadWhole(target), "old\n");
    EXPECT_EQ(LeftoverCount(folder_, "kept.txt"), 0);
}

TEST_F(AtomicFileTest, AMissingFolderIsAFailureNotASilentSuccess)
{
    KTools::AtomicFile file((folder_ / "no_such_folder" / "x.fdb").string());
    EXPECT_FALSE(file.Good());
    // The constructor could not open a temporary and set the stream bad, so this text is dropped.
    // Commit then fails in Prepare for want of a descriptor and leaves the error number of the
    // failed open in place.
    file.Stream() << "text";
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), ENOENT);
    EXPECT_FALSE(fs::exists(folder_ / "no_such_folder"));
}

TEST_F(AtomicFileTest, ADirectoryInTheTargetsPlaceFailsAndStays)
{
    const fs::path target = folder_ / "a_folder";
    fs::create_directories(target);
    // The temporary goes into the parent folder, so opening and writing succeed and only the
    // rename fails, because a file cannot be renamed over a directory. By then the temporary has a
    // name, which Commit must unlink; the leftover count checks that.
    KTools::AtomicFile file(target.string());
    file.Stream() << "text\n";
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), EISDIR);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(LeftoverCount(folder_, "a_folder"), 0);
}

// A disk that fills at write k, for every k of the file: the old file stays byte for byte and the
// temporary goes; with no failing write the whole new text arrives.
TEST_F(AtomicFileTest, ADiskFullAtAnyWriteKeepsTheOldFile)
{
    const fs::path target = folder_ / "model.fdb";
    const std::string oldText = "the good file\n";
    std::string newText;
    for (int line = 0; line < 40; ++line) newText += "line " + std::to_string(line) + " of the new file\n";
    constexpr std::size_t kPiece = 64;
    // Rounds up to whole pieces: the 950 bytes make 14 pieces of 64 and one of 54, so 15 writes.
    // The loop runs to k = 16, a write that never comes, and that round must succeed.
    const long pieces = long((newText.size() + kPiece - 1) / kPiece);
    for (long k = 1; k <= pieces + 1; ++k) {
        SCOPED_TRACE(::testing::Message() << "failing write " << k << " of " << pieces);
        WriteWhole(target, oldText);
        KTools::AtomicFile::SetWriteFaultForTest(k, kPiece);
        bool committed = false;
        int error = -1;
        {
            KTools::AtomicFile file(target.string());
            file.Stream() << newText;
            committed = file.Commit();
            error = file.Error();
        }
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        EXPECT_EQ(committed, k > pieces);
        EXPECT_EQ(error, committed ? 0 : ENOSPC);
        EXPECT_EQ(ReadWhole(target), k > pieces ? newText : oldText);
        EXPECT_EQ(LeftoverCount(folder_, "model.fdb"), 0);
    }
}

// A copy kept aside cut off at any write, as a full disk cuts it (or a kill, which leaves the
// temporary only): the copy's name holds its old text or the whole copy, never a part, and the
// failure says why.
TEST_F(AtomicFileTest, ACopyCutOffAtAnyWriteNeverLeavesAPartUnderItsName)
{
    const fs::path source = folder_ / "deck.inp";
    const fs::path copy = folder_ / "deck.inp.kel-prev";
    std::string text;
    for (int line = 0; line < 40; ++line) text += "line " + std::to_string(line) + " of the deck\n";
    WriteWhole(source, text);
    constexpr std::size_t kPiece = 64;
    // Here 790 bytes make 13 writes, the last of 22 bytes. CopyFile reads the source in far larger
    // blocks; it is the writer's buffer that cuts the text into pieces.
    const long pieces = long((text.size() + kPiece - 1) / kPiece);
    for (const bool earlierCopy : {false, true}) {
        for (long k = 1; k <= pieces + 1; ++k) {
            SCOPED_TRACE(::testing::Message() << (earlierCopy ? "over an earlier copy, " : "") << "failing write "
                                              << k << " of " << pieces);
            fs::remove(copy);
            if (earlierCopy) WriteWhole(copy, "an earlier copy\n");
            KTools::AtomicFile::SetWriteFaultForTest(k, kPiece);
            errno = 0;
            const bool copied = KTools::AtomicFile::CopyFile(source.string(), copy.string());
            // Saved at once, since the calls that follow may change errno.
            const int error = errno;
            KTools::AtomicFile::SetWriteFaultForTest(0, 0);
            EXPECT_EQ(copied, k > pieces);
            if (!copied) {
                EXPECT_EQ(error, ENOSPC);
            }
            if (copied) {
                EXPECT_EQ(ReadWhole(copy), text);
            } else if (earlierCopy) {
                EXPECT_EQ(ReadWhole(copy), "an earlier copy\n");
            } else {
                EXPECT_FALSE(fs::exists(copy));
            }
            EXPECT_EQ(ReadWhole(source), text);
            // The copy is itself an entry other than deck.inp, so it is taken off the count when
            // it exists; anything beyond it would be a temporary.
            EXPECT_EQ(LeftoverCount(folder_, "deck.inp") - (fs::exists(copy) ? 1 : 0), 0);
        }
    }
    // A source that is not there copies nothing.
    errno = 0;
    EXPECT_FALSE(KTools::AtomicFile::CopyFile((folder_ / "none.inp").string(), (folder_ / "none.copy").string()));
    EXPECT_NE(errno, 0);
    EXPECT_FALSE(fs::exists(folder_ / "none.copy"));
}

// A save killed between naming its temporary and the rename leaves it; the next save of the
// target removes the leftovers of processes that have ended, and only those.
TEST_F(AtomicFileTest, TheNextSaveRemovesTheLeftoversOfEndedProcessesOnly)
{
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // _exit skips the exit handlers and the buffered output the child inherited from the test
    // program.
    if (ended == 0) ::_exit(0);
    // The child has to be reaped: until then kill(pid, 0) still finds it, and its leftover would
    // count as that of a running process.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const fs::path target = folder_ / "model.fdb";
    const std::string tag = KTools::AtomicFile::kTemporaryTag;
    // The suffix has to follow the writer's own naming, process id, dash, counter, or the sweep
    // would pass over the file.
    const fs::path deadOne = folder_ / ("model.fdb" + tag + std::to_string(ended) + "-1");
    // The parent of the test process is still running, so kill(pid, 0) does not fail with ESRCH
    // and the file is kept.
    const fs::path liveOne = folder_ / ("model.fdb" + tag + std::to_string(::getppid()) + "-1");
    // Carries the ended process's id as well, but its name does not start with model.fdb and the
    // tag, so a save of model.fdb must not touch it.
    const fs::path otherTarget = folder_ / ("other.fdb" + tag + std::to_string(ended) + "-1");
    for (const fs::path& p : {deadOne, liveOne, otherTarget}) WriteWhole(p, "half a file");
    {
        // The sweep happens in the constructor, before the new temporary is opened.
        KTools::AtomicFile file(target.string());
        file.Stream() << "whole\n";
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_FALSE(fs::exists(deadOne));
    EXPECT_TRUE(fs::exists(liveOne));
    EXPECT_TRUE(fs::exists(otherTarget));
    EXPECT_EQ(ReadWhole(target), "whole\n");
}

// A copy through the atomic write: the target ends as the whole copy or as it was, whatever
// stood there. A disk that fills in the middle of the copy leaves the old file byte for byte
// (a copy written in place would have left it cut).
TEST_F(AtomicFileTest, CopyFileReplacesWholeOrLeavesTheTargetAsItWas)
{
    // What stands at the target's path before the copy; the switches below set it up and later
    // check it.
    enum class Before { kNothing, kLongerFile, kLinkToFile, kFolder, kFifo };
    struct Case {
        const char* name;
        Before before;
        std::string source;
        long failingWrite;  // 0: none
        bool copied;
        int error;
    };
    std::string big;
    for (int line = 0; line < 40; ++line) big += "line " + std::to_string(line) + " of the edited deck\n";
    // The error column is compared only where the copy is expected to fail. The folder and the
    // FIFO are refused on the target's type, before the source is opened or a temporary made.
    const Case cases[] = {
        {"a new file", Before::kNothing, "/prep7\nsolve\n", 0, true, 0},
        {"an empty copy", Before::kLongerFile, "", 0, true, 0},
        {"a file replaced", Before::kLongerFile, big, 0, true, 0},
        {"the file a link names", Before::kLinkToFile, "/prep7\n", 0, true, 0},
        {"a folder in the place", Before::kFolder, "/prep7\n", 0, false, EISDIR},
        {"a FIFO in the place", Before::kFifo, "/prep7\n", 0, false, EINVAL},
        {"a disk full at the second piece", Before::kLongerFile, big, 2, false, ENOSPC},
    };
    const std::string oldText = "the deck as the user wrote it, longer than some copies\n";
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so that a link, folder or FIFO from one case cannot stand
        // in the way of the next.
        const fs::path dir = folder_ / std::to_string(index++);
        fs::create_directories(dir);
        const fs::path source = dir / "edited.cdb";
        const fs::path target = dir / "model.cdb";
        const fs::path named = dir / "named.cdb";
        WriteWhole(source, c.source);
        switch (c.before) {
        case Before::kNothing: break;
        case Before::kLongerFile: WriteWhole(target, oldText); break;
        case Before::kLinkToFile:
            WriteWhole(named, oldText);
            fs::create_symlink(named, target);
            break;
        case Before::kFolder: fs::create_directories(target); break;
        case Before::kFifo: ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); break;
        }
        // The pieces are 64 bytes in every case, but a failing write of 0 matches none. The long
        // text is 1070 bytes, so when write 2 fails, 64 bytes have already gone to the temporary
        // and none to the target.
        KTools::AtomicFile::SetWriteFaultForTest(c.failingWrite, 64);
        errno = 0;
        const bool copied = KTools::AtomicFile::CopyFile(source.string(), target.string());
        const int error = errno;
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        EXPECT_EQ(copied, c.copied);
        if (!copied) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(ReadWhole(source), c.source);
        switch (c.before) {
        case Before::kNothing: EXPECT_EQ(ReadWhole(target), c.source); break;
        case Before::kLongerFile: EXPECT_EQ(ReadWhole(target), copied ? c.source : oldText); break;
        case Before::kLinkToFile:
            // CopyFile resolves the link and renames over named.cdb, so the link itself stays.
            // symlink_status looks at the link, where status would follow it.
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
            EXPECT_EQ(ReadWhole(named), c.source);
            break;
        case Before::kFolder: EXPECT_TRUE(fs::is_directory(target)); break;
        // Only the type is checked: opening a FIFO to read it would block until a writer came.
        case Before::kFifo: EXPECT_TRUE(fs::is_fifo(fs::symlink_status(target))); break;
        }
        // No temporary is left beside the target.
        int temporaries = 0;
        // LeftoverCount does not fit here, since the folder rightly holds the source and perhaps
        // the linked file, so temporaries are found by their tag.
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(KTools::AtomicFile::kTemporaryTag) != std::string::npos)
                ++temporaries;
        EXPECT_EQ(temporaries, 0);
    }
}

TEST_F(AtomicFileTest, CopyFileKeepsTheReplacedFilesModeAndGivesANewOneTheSources)
{
    const fs::path source = folder_ / "source.txt";
    const fs::path replaced = folder_ / "replaced.txt";
    const fs::path fresh = folder_ / "fresh.txt";
    WriteWhole(source, "text\n");
    WriteWhole(replaced, "old\n");
    // The temporary is created with 0666 less the umask, so CopyFile has to set the mode after the
    // commit. The two modes, 0700 here and 0640 below, differ so that taking the wrong file's mode
    // would show.
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    fs::permissions(replaced, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(KTools::AtomicFile::CopyFile(source.string(), replaced.string()));
    ASSERT_TRUE(KTools::AtomicFile::CopyFile(source.string(), fresh.string()));
    EXPECT_EQ(fs::status(replaced).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    EXPECT_EQ(ReadWhole(replaced), "text\n");
    // A source that is not there leaves the target as it was.
    EXPECT_FALSE(KTools::AtomicFile::CopyFile((folder_ / "missing.txt").string(), replaced.string()));
    // This is the error of opening the source, which fails before any temporary is made.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(ReadWhole(replaced), "text\n");
}

}  // namespace
