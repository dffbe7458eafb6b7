#include "gui/command_logic/open_url.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (hadOld_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

// The lines of `file` once the browser stand-in has put it in place (it writes a side file and
// renames it, so the file appears whole); a failure naming the file when it never does.
std::vector<std::string> WaitForLines(const fs::path& file)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << "waited 30 s for the browser stand-in to write " << file;
            break;
        }
        // fixed wait: the pause between two looks for the file
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PercentEncodePath, EncodesEveryReservedCharacterButTheSegmentSeparator)
{
    struct Case {
        const char* path;
        const char* encoded;
    };
    const Case cases[] = {
        {"/a/b.htm", "/a/b.htm"},
        {"/Program Files/a b.pdf", "/Program%20Files/a%20b.pdf"},
        {"/x;y", "/x%3By"},
        {"/$(id)", "/%24%28id%29"},
        {"/`ls`", "/%60ls%60"},
        {":?#[]@", "%3A%3F%23%5B%5D%40"},
        {"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
        {"100%", "100%25"},
        {"a\\b", "a%5Cb"},
        {"-._~AZaz09", "-._~AZaz09"},
        {"\xc3\xa9", "%C3%A9"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(KelLogic::PercentEncodePath(c.path), c.encoded) << c.path;
}

TEST(FileUrl, MakesRelativePathsAbsoluteAgainstTheWorkingDirectory)
{
    KelTest::InTempDir here("kel_url");
    const std::string expected = "file://" + KelLogic::PercentEncodePath((fs::current_path() / "doc s" / "i.htm").string());
    EXPECT_EQ(KelLogic::FileUrl("doc s/i.htm"), expected);
    EXPECT_EQ(KelLogic::FileUrl("/h/x y.htm"), "file:///h/x%20y.htm");
}

TEST(DocumentUrl, KeepsUrlsWithASchemeAndTurnsPathsIntoFileUrls)
{
    EXPECT_EQ(KelLogic::DocumentUrl("https://example.org/a?b=c"), "https://example.org/a?b=c");
    EXPECT_EQ(KelLogic::DocumentUrl("FILE:///a%20b"), "FILE:///a%20b");
    EXPECT_EQ(KelLogic::DocumentUrl("/h/a;b.htm"), "file:///h/a%3Bb.htm");
}

TEST(BrowserProgram, IsBrowserWhenSetElseXdgOpen)
{
    {
        ScopedEnv browser("BROWSER", "/usr/bin/firefox");
        EXPECT_EQ(KelLogic::BrowserProgram(), "/usr/bin/firefox");
    }
    ScopedEnv browser("BROWSER", "");
    EXPECT_EQ(KelLogic::BrowserProgram(), "xdg-open");
}

// A help folder whose name holds a blank, ';', "$(id)" and a backquoted command: the browser
// gets one argument, the URL, which the standard library decodes back to the real path, and
// no shell ever sees the text.
TEST(OpenUrl, HandsAHostilePathToTheBrowserAsOneArgument)
{
    KelTest::InTempDir here("kel_browser");
    const fs::path folder = fs::current_path() / "help docs;$(id)`touch injected`";
    fs::create_directories(folder);
    const fs::path page = folder / "index.htm";
    std::ofstream(page) << "<html></html>\n";
    const fs::path record = fs::current_path() / "record.txt";

    ScopedEnv browser("BROWSER", std::string(KEL_TESTDATA_DIR) + "/gui_app/record_browser_args.py");
    ScopedEnv target("KEL_BROWSER_RECORD", record.string());
    const KelLogic::OpenUrlOutcome outcome = KelLogic::OpenUrl(KelLogic::FileUrl(page.string()));
    ASSERT_TRUE(outcome.started) << outcome.error;
    EXPECT_GT(outcome.pid, 0);

    const std::vector<std::string> lines = WaitForLines(record);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1].rfind("file:///", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].find_first_of(" ;$()`"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], page.string());
    EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));
    EXPECT_FALSE(fs::exists(folder / "injected"));
}

TEST(OpenUrl, AProgramThatIsNotThereIsReportedNotStarted)
{
    ScopedEnv browser("BROWSER", "/nonexistent/kel_no_browser");
    const KelLogic::OpenUrlOutcome outcome = KelLogic::OpenUrl("file:///x");
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(outcome.program, "/nonexistent/kel_no_browser");
}

}  // namespace
