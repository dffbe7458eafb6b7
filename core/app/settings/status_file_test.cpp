#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/io/atomic_file.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;

KTools::List<KTools::String> Messages(const std::vector<std::string>& texts)
{
    KTools::List<KTools::String> list;
    for (const std::string& text : texts) list.Append(KTools::String(text.c_str()));
    return list;
}

void Write(const std::string& path, const std::string& status, const std::vector<std::string>& messages)
{
    KCore::KELCore core;
    KelTest::SettingsOf(core).statusFileName = path.c_str();
    core.WriteStatusFile(status.c_str(), Messages(messages));
}

// Entries of the folder whose names hold the atomic writer's temporary tag, or the fixed
// temporary name runs once shared.
int Temporaries(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.find(KTools::AtomicFile::kTemporaryTag) != std::string::npos || name == "KELVANE_TEMP_STATUS";
    }
    return count;
}

// A process of its own: the child runs `body` and ends with its answer as exit status.
template <class Body>
pid_t Spawn(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    return child;
}

int ExitStatus(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A text of `lines` numbered lines after the status word, all ending in `tag`.
std::string LongText(int lines, const std::string& tag, std::vector<std::string>& messages)
{
    messages.clear();
    std::string text = "SUCCESS\n";
    for (int i = 0; i < lines; ++i) {
        messages.push_back("line " + std::to_string(i) + " of text " + tag);
        text += messages.back() + "\n";
    }
    return text;
}

TEST(StatusFile, StatusWordThenOneLinePerMessage)
{
    const std::string folder = KelTest::TempDir("status_lines");
    struct Case {
        const char* status;
        std::vector<std::string> messages;
        const char* text;
    };
    const Case cases[] = {
        {"SUCCESS", {"MAX_STEPS"}, "SUCCESS\nMAX_STEPS\n"},
        {"SUCCESS", {}, "SUCCESS\n"},
        {"ERROR_PARSE", {"Unknown command Foo", "at line 3"}, "ERROR_PARSE\nUnknown command Foo\nat line 3\n"},
        {"SUCCESS", {"MAX_STEPS", "KCRIT", "HCF_THRESH"}, "SUCCESS\nMAX_STEPS\nKCRIT\nHCF_THRESH\n"},
        {"ERROR_FILE_NAME", {""}, "ERROR_FILE_NAME\n\n"},
    };
    const std::string path = folder + "/status.txt";
    // A longer old file first: the new text replaces it whole, no tail of the old one stays.
    KelTest::WriteFile(path, std::string(5000, 'x') + "\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(path, c.status, c.messages);
        EXPECT_EQ(KelTest::ReadFile(path), c.text);
        EXPECT_EQ(Temporaries(folder), 0);
    }
}

TEST(StatusFile, WithoutANameNothingIsWrittenAnywhere)
{
    const std::string folder = KelTest::TempDir("status_none");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    KCore::KELCore core;
    EXPECT_NO_THROW(core.WriteStatusFile("SUCCESS", Messages({"MAX_STEPS"})));
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(StatusFile, AFolderThatDoesNotExistRaisesBadFilenameAndWritesNothing)
{
    const std::string folder = KelTest::TempDir("status_no_folder");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const std::string path = folder + "/missing/status.txt";
    KelTest::LogCapture log;
    try {
        Write(path, "SUCCESS", {});
        ADD_FAILURE() << "no exception";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_EQ(std::string(e.Message().CStr()), path);
    }
    fs::current_path(before);
    EXPECT_EQ(log.LinesEndingIn("ERROR", path), 1);
    EXPECT_TRUE(fs::is_empty(folder));   // neither the file nor a temporary in the current folder
}

TEST(StatusFile, ATemporaryThatCannotBeMadeRemovesTheOldStatusAndRaises)
{
    const std::string folder = KelTest::TempDir("status_no_temporary");
    const std::string path = folder + "/status.txt";
    Write(path, "SUCCESS", {});
    ASSERT_EQ(KelTest::ReadFile(path), "SUCCESS\n");
    KelTest::LogCapture log;
    KCore::KELCore::SetStatusTemporaryFaultForTest(true);
    int code = 0;
    try {
        Write(path, "ERROR_STATUS", {"Cannot open file"});
    } catch (const KCore::BadFilename& e) {
        code = e.Code();
    }
    KCore::KELCore::SetStatusTemporaryFaultForTest(false);
    EXPECT_EQ(code, 101);
    EXPECT_EQ(log.LinesEndingIn("ERROR", path), 1);
    EXPECT_FALSE(fs::exists(path));   // no old "SUCCESS" for the driving program
    EXPECT_EQ(Temporaries(folder), 0);
}

TEST(StatusFile, ATextThatDoesNotReachTheDiskRemovesTheOldStatusAndRaises)
{
    const std::string folder = KelTest::TempDir("status_full_disk");
    const std::string path = folder + "/status.txt";
    Write(path, "SUCCESS", {});
    std::vector<std::string> messages;
    LongText(2000, "big", messages);
    const pid_t child = Spawn([&] {
        std::signal(SIGXFSZ, SIG_IGN);   // the write fails with EFBIG instead of ending the process
        const rlimit fileSize{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        try {
            Write(path, "SUCCESS", messages);
        } catch (const KCore::BadFilename& e) {
            return e.Code() == 101 ? 0 : 2;
        }
        return 1;
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(ExitStatus(child), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Temporaries(folder), 0);
}

TEST(StatusFile, ALinkAtTheStatusNameIsReplacedNotFollowed)
{
    const std::string folder = KelTest::TempDir("status_link");
    const std::string victim = folder + "/precious.txt";
    const std::string path = folder + "/status.txt";
    KelTest::WriteFile(victim, "keep me\n");
    fs::create_symlink(victim, path);
    Write(path, "SUCCESS", {"MAX_STEPS"});
    EXPECT_EQ(KelTest::ReadFile(victim), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(KelTest::ReadFile(path), "SUCCESS\nMAX_STEPS\n");
}

TEST(StatusFile, AReaderPollingThroughRewritesSeesOnlyWholeTexts)
{
    const std::string folder = KelTest::TempDir("status_reader");
    const std::string path = folder + "/status.txt";
    const std::string done = folder + "/done";
    std::vector<std::string> first, second;
    const std::string firstText = LongText(3000, "one", first);    // larger than one write buffer
    const std::string secondText = LongText(40, "two", second);
    Write(path, "SUCCESS", first);
    // The reader answers 0 after it has read at least once and every read gave a whole text.
    const pid_t reader = Spawn([&] {
        int reads = 0;
        while (!fs::exists(done)) {
            std::string text;
            try {
                text = KelTest::ReadFile(path);
            } catch (...) {
                return 3;   // the status file was missing for a moment
            }
            if (text != firstText && text != secondText) return 2;
            ++reads;
        }
        return reads > 0 ? 0 : 1;
    });
    ASSERT_GT(reader, 0);
    for (int i = 0; i < 1000; ++i) Write(path, "SUCCESS", i % 2 == 0 ? second : first);
    KelTest::WriteFile(done, "");
    EXPECT_EQ(ExitStatus(reader), 0);
    EXPECT_EQ(KelTest::ReadFile(path), firstText);
}

TEST(StatusFile, TwoProcessesWritingInOneFolderShareNoTemporary)
{
    const std::string folder = KelTest::TempDir("status_two_runs");
    const fs::path before = fs::current_path();
    fs::current_path(folder);   // where the fixed temporary name used to go
    // Each run rewrites its own status file and checks after every write that it holds its own
    // text; a temporary shared with the other run would sometimes hand it the other's text.
    const auto run = [&](const std::string& name) {
        return Spawn([&folder, name] {
            const std::string path = folder + "/" + name;
            for (int i = 0; i < 300; ++i) {
                const std::vector<std::string> messages = {name + " " + std::to_string(i)};
                Write(path, "SUCCESS", messages);
                if (KelTest::ReadFile(path) != "SUCCESS\n" + messages[0] + "\n") return 2;
            }
            return 0;
        });
    };
    const pid_t a = run("a.status");
    const pid_t b = run("b.status");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(ExitStatus(a), 0);
    EXPECT_EQ(ExitStatus(b), 0);
    fs::current_path(before);
    EXPECT_EQ(Temporaries(folder), 0);
    EXPECT_EQ(KelTest::ReadFile(folder + "/a.status"), "SUCCESS\na.status 299\n");
    EXPECT_EQ(KelTest::ReadFile(folder + "/b.status"), "SUCCESS\nb.status 299\n");
}

}  // namespace
