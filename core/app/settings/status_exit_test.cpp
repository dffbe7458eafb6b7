#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "core/app/state/settings_front.hpp"

namespace {

KTools::List<KTools::String> Lines(const std::vector<std::string>& texts)
{
    KTools::List<KTools::String> list;
    for (const std::string& text : texts) list.Append(KTools::String(text.c_str()));
    return list;
}

// The reasons a stop mask reports, in the listed order whatever the bit values.
TEST(StatusExit, ExitListsTheStopReasonsInTheirOrder)
{
    struct Case {
        int mask;
        const char* file;
    };
    const Case cases[] = {
        {0, "SUCCESS\n"},
        {0x800, "SUCCESS\nINSERT_FAILED\n"},
        {0x40, "SUCCESS\nMAX_STEPS\n"},
        {0x01, "SUCCESS\n"},  // the full load schedule applied is no reason of its own
        {0x04 | 0x40, "SUCCESS\nMAX_STEPS\nKCRIT\n"},
        {0x10, "SUCCESS\nTHRESH\n"},
        {0x80 | 0x100, "SUCCESS\nMAX_CYCLES\nMAX_TIME\n"},
        {0x200, "SUCCESS\nMAX_DEPTH\n"},
        {0x400, "SUCCESS\nHCF_THRESH\n"},
        {0xfff, "SUCCESS\nMAX_STEPS\nKCRIT\nTHRESH\nMAX_CYCLES\nMAX_TIME\nMAX_DEPTH\nHCF_THRESH\nINSERT_FAILED\n"},
    };
    KelTest::InTempDir dir("kel_status_exit");
    for (const Case& c : cases) {
        KCore::KELCore core;
        core.SetStatusFile("status.txt");
        KelTest::GrowthOf(core).growthStopReasons = c.mask;
        core.Exit();
        EXPECT_EQ(KelTest::ReadFile("status.txt"), c.file) << "mask " << c.mask;
    }
}

TEST(StatusExit, ErrorStatusWordsAndTheirErrorLine)
{
    // (code, its word in the status file, whether an error line is logged, what it names: the
    // word, or for a code without one (a stop by a signal) the run's last message line)
    struct Case {
        int code;
        const char* word;
        bool logged;
        const char* shown;
    };
    const Case cases[] = {
        {0, "SUCCESS", false, "SUCCESS"},
        {1, "ERROR_FILE_FORMAT", true, "ERROR_FILE_FORMAT"},
        {2, "ERROR_FILE_NAME", true, "ERROR_FILE_NAME"},
        {3, "ERROR_PARAMETER", true, "ERROR_PARAMETER"},
        {4, "ERROR_PARSE", true, "ERROR_PARSE"},
        {5, "ERROR_STATUS", true, "ERROR_STATUS"},
        {9, "", true, "bad value"},
        {-1, "", true, "bad value"},
        {130, "", true, "bad value"},
    };
    KelTest::InTempDir dir("kel_status_exit");
    for (const Case& c : cases) {
        KCore::KELCore core;
        core.SetStatusFile("status.txt");
        KelTest::LogCapture log;
        core.WriteErrorStatus(c.code, Lines({"Parameter Error: ", "    bad value"}));
        EXPECT_EQ(KelTest::ReadFile("status.txt"), std::string(c.word) + "\nParameter Error: \n    bad value\n")
            << "code " << c.code;
        const std::string text = log.Text();
        const std::string line = std::string(" : Error: ") + c.shown + "\n";  // after the time stamp
        EXPECT_EQ(text.find(line) != std::string::npos, c.logged) << "code " << c.code << ": " << text;
        EXPECT_EQ(text.find("ERROR : ") != std::string::npos, c.logged) << "code " << c.code;
    }
}

TEST(StatusExit, NothingIsWrittenWithoutAName)
{
    KelTest::InTempDir dir("kel_status_exit");
    KCore::KELCore core;
    KelTest::LogCapture log;
    KelTest::GrowthOf(core).growthStopReasons = 0x40;
    core.Exit();
    core.WriteErrorStatus(3, Lines({"x"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.dir));
    const std::string text = log.Text();
    EXPECT_NE(text.find(" : Exit\n"), std::string::npos) << text;
}

TEST(StatusExit, ALaterStatusReplacesTheWholeFileAndAnEmptyNameSwitchesItOff)
{
    KelTest::InTempDir dir("kel_status_exit");
    KCore::KELCore core;
    {
        KelTest::LogCapture log;
        core.SetStatusFile("run.status");
        EXPECT_NE(log.Text().find(" : SetStatusFile (run.status)\n"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists("run.status"));  // naming it creates nothing
    core.WriteErrorStatus(5, Lines({"Error: ", "a long message line that the next status must not leave behind"}));
    KelTest::GrowthOf(core).growthStopReasons = 0;
    core.Exit();
    EXPECT_EQ(KelTest::ReadFile("run.status"), "SUCCESS\n");
    core.SetStatusFile("");
    core.WriteErrorStatus(4, Lines({"Parse Error: "}));
    EXPECT_EQ(KelTest::ReadFile("run.status"), "SUCCESS\n");
}

// Naming the status file is recorded while recording is on, the name without its folder when
// that is the working directory; the other two operations are never recorded.
TEST(StatusExit, SetStatusFileIsRecordedAndNothingElse)
{
    KelTest::InTempDir dir("kel_status_exit");
    KCore::KELCore core;
    core.SetStatusFile("before.status");  // not recording: nothing to write to
    auto* record = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.commandStream = record;  // the recorder owns it
    KelTest::SettingsOf(core).recorder.SetDirectory(dir.dir.string().c_str());
    core.SetStatusFile("/elsewhere/x.status");
    core.SetStatusFile((dir.dir / "run.status").string().c_str());
    core.WriteErrorStatus(3, Lines({"Parameter Error: "}));
    core.Exit();
    // The layout of a command in the record is the recorder's; what it holds is checked here.
    const std::string text = record->str();
    const std::size_t outside = text.find("file_name='/elsewhere/x.status')");
    const std::size_t inside = text.find("file_name='run.status')");
    EXPECT_NE(outside, std::string::npos) << text;
    EXPECT_NE(inside, std::string::npos) << text;
    EXPECT_LT(outside, inside);
    int commands = 0;
    for (std::size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) ++commands;
    EXPECT_EQ(commands, 2) << text;  // the two SetStatusFile calls and nothing else
    EXPECT_EQ(text.find("Exit"), std::string::npos);
    EXPECT_EQ(text.find("WriteErrorStatus"), std::string::npos);
}

// The watcher of a core hears every error status as it is written, the core's own (a failed
// computation at the exit) as well, and also when the status file cannot be written; the exit
// with success is no error status.
TEST(StatusExit, TheWatcherHearsEveryErrorStatusBeforeItIsWritten)
{
    struct Heard {
        int code;
        std::vector<std::string> lines;
        bool operator==(const Heard&) const = default;
    };
    KelTest::InTempDir dir("kel_status_exit");
    KCore::KELCore core;
    std::vector<Heard> heard;
    KCore::SettingsFrontOf(core).WatchErrorStatus([&](int code, const KTools::List<KTools::String>& lines) {
        Heard h{code, {}};
        for (const KTools::String& line : lines) h.lines.emplace_back(line.CStr());
        // The status file is not written yet when the watcher hears the status.
        EXPECT_FALSE(std::filesystem::exists("run.status"));
        heard.push_back(h);
    });
    core.SetStatusFile("run.status");
    KelTest::LogCapture log;
    core.WriteErrorStatus(3, Lines({"Parameter Error: ", "    bad value"}));
    std::filesystem::remove("run.status");
    KelTest::AnalysisOf(core).failedComputations.Append("SIF computation failed");
    core.Exit();
    std::filesystem::remove("run.status");
    KelTest::AnalysisOf(core).failedComputations.Clear();
    core.Exit();  // success: written, not heard
    EXPECT_EQ(KelTest::ReadFile("run.status"), "SUCCESS\n");
    std::filesystem::remove("run.status");
    core.SetStatusFile("no_such_folder/run.status");
    EXPECT_ANY_THROW(core.WriteErrorStatus(2, Lines({"File Name Error: "})));
    const std::vector<Heard> expected = {
        {3, {"Parameter Error: ", "    bad value"}},
        {5, {"SIF computation failed"}},
        {2, {"File Name Error: "}},
    };
    EXPECT_EQ(heard, expected);
    // An empty watcher hears nothing.
    KCore::SettingsFrontOf(core).WatchErrorStatus({});
    core.SetStatusFile("");
    core.WriteErrorStatus(4, Lines({"Parse Error: "}));
    EXPECT_EQ(heard.size(), expected.size());
}

}  // namespace
