// The batch road started as an outside program (kel_test_batch, the batch program on the test
// command table), from its argument vector, in a fresh folder: exit codes, boxes on standard
// error and in playback.log, status files and the ERROR line saying where a failing statement
// stands.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

const std::string kEq = std::string(77, '=') + "\n";

std::string Box(const std::vector<std::string>& lines)
{
    std::string text = kEq;
    for (const std::string& line : lines) text += line + "\n";
    return text + kEq + "\n";
}

// Runs the batch program on `record` (written as rec.kcl) in the current folder; standard output and
// error go to out.txt.
int Batch(const std::string& record, const std::string& name = "rec.kcl")
{
    KelTest::WriteFile(name, record);
    return KelTest::RunProgram({KEL_BATCH_EXE, name}, std::filesystem::current_path().string(), "out.txt");
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(KelBatch, ExitCodesBoxesStatusAndWhere)
{
    struct Case {
        const char* statement;
        int code;
        std::vector<std::string> lines;
        const char* echo;  // the command's echo: written when it was found and bound
        const char* context = "";  // shown under the box: where the parameter or command in error stands
    };
    const Case cases[] = {
        {"Bogus(a=1)", 4, {"Invalid Command Error: (Bogus)"}, "", "rec.kcl, line 4, column 1\n# c\nBogus(a=1)\n^\n"},
        {"TestTyped(count=\"x\")", 3,
         {"Invalid Parameter Type for: (count)", "    Expected: Number", "    Got     : Quoted String"}, "",
         "rec.kcl, line 4, column 11\n# c\nTestTyped(count=\"x\")\n          ^\n"},
        {"TestTyped(scale=2)", 3, {"The following required parameters are missing: ", "    count"}, ""},
        {"TestFail(file_name='gone.inp')", 5, {"Error: ", "Cannot open file (gone.inp)"},
         "TestFail(file_name='gone.inp')\n"},
        {"TestForeign()", 5, {"Error: ", "a failure of no Kelvane kind"}, "TestForeign(unused=0)\n"},
        {"TestFormat()", 3, {"Parameter Error: ", "    malformed section"}, "TestFormat(unused=0)\n"},
        {"TestExit(status=2)", 2, {"Parameter Error: ", "    exit test"}, "TestExit(status=2)\n"},
    };
    const char* const kWords[] = {"SUCCESS", "ERROR_FILE_FORMAT", "ERROR_FILE_NAME", "ERROR_PARAMETER", "ERROR_PARSE",
                                  "ERROR_STATUS"};
    for (const Case& c : cases) {
        KelTest::InTempDir dir("kel_batch");
        const std::string record = std::string("SetStatusFile(file_name='run.status')\nTestOk(stop_reasons=64)\n# c\n") +
                                   c.statement + "\nTestOk(stop_reasons=4)\n";
        EXPECT_EQ(Batch(record), c.code) << c.statement;
        std::string box = Box(c.lines);
        if (*c.context != '\0')
            box = box.substr(0, box.size() - kEq.size() - 1) + "\n" + std::string(77, '-') + "\n" + c.context + kEq + "\n";
        const std::string out = KelTest::ReadFile("out.txt");
        EXPECT_TRUE(Has(out, box)) << c.statement << "\n" << out;
        EXPECT_TRUE(Has(out, "ERROR : ")) << out;
        EXPECT_TRUE(Has(out, " : Playback error in rec.kcl, line 4\n")) << c.statement << "\n" << out;
        EXPECT_LT(out.find(" : Playback error in rec.kcl, line 4\n"), out.find(box)) << out;
        const std::string log = KelTest::ReadFile("playback.log");
        EXPECT_EQ(log, "SetStatusFile(file_name='run.status')\n\nTestOk(stop_reasons=64)\nTestOk ran\n\n" +
                           std::string(c.echo) + box)
            << c.statement;
        std::string status = std::string(kWords[c.code]) + "\n";
        for (const std::string& line : c.lines) status += line + "\n";
        EXPECT_EQ(KelTest::ReadFile("run.status"), status) << c.statement;
    }
}

// A SIF computation that failed without raising lets the script go on to its end, which then is
// no success: ERROR_STATUS with the failure's message, and exit code 5.
TEST(KelBatch, AComputationThatFailedWithoutRaisingFailsTheRun)
{
    KelTest::InTempDir dir("kel_batch");
    EXPECT_EQ(Batch("SetStatusFile(file_name='run.status')\nTestSifFailed(code=152)\nTestOk(stop_reasons=64)\n"), 5);
    EXPECT_EQ(KelTest::ReadFile("run.status"),
              "ERROR_STATUS\nComputeSif: Cannot compute SIF's because there are no displacements\n");
    EXPECT_TRUE(Has(KelTest::ReadFile("playback.log"), "TestOk ran"));
}

TEST(KelBatch, ARecordPlayedToItsEndWritesTheStopReasons)
{
    KelTest::InTempDir dir("kel_batch");
    EXPECT_EQ(Batch("SetStatusFile(file_name='run.status')\nTestOk(stop_reasons=2048)\n"), 0);
    EXPECT_EQ(KelTest::ReadFile("run.status"), "SUCCESS\nINSERT_FAILED\n");
    EXPECT_EQ(Batch("SetStatusFile(file_name='run.status')\nTestOk(stop_reasons=0)\nX = 1\n"), 0);
    EXPECT_EQ(KelTest::ReadFile("run.status"), "SUCCESS\n");
    EXPECT_EQ(KelTest::ReadFile("out.txt").find(kEq), std::string::npos);
    // A success status that cannot be written is no success.
    EXPECT_EQ(Batch("SetStatusFile(file_name='no_folder/run.status')\nTestOk(stop_reasons=64)\n"), 5);
    EXPECT_TRUE(Has(KelTest::ReadFile("out.txt"), Box({"Error: ", "Cannot open file (no_folder/run.status)"})));
    // Without a status file nothing is written, and the run still succeeds.
    std::filesystem::remove("run.status");
    EXPECT_EQ(Batch("TestOk(stop_reasons=64)\n"), 0);
    EXPECT_FALSE(std::filesystem::exists("run.status"));
}

// A warning of the run reaches playback.log, not only the terminal: the log is what is read
// after a batch run.
TEST(KelBatch, TheRunsWarningsAreInThePlaybackLog)
{
    KelTest::InTempDir dir("kel_batch");
    EXPECT_EQ(Batch("TestTyped(count=2.5)\nTestTyped(count=3)\n"), 0);
    const std::string log = KelTest::ReadFile("playback.log");
    const std::size_t warning = log.find("WARNING : ");
    ASSERT_NE(warning, std::string::npos) << log;
    EXPECT_TRUE(Has(log.substr(warning), "count: 2.5 is not a whole number; 2 is taken")) << log;
    EXPECT_EQ(log.find("WARNING : ", warning + 1), std::string::npos) << "one warning, once: " << log;
}

TEST(KelBatch, AFileIncludingItselfEndsInAParseError)
{
    KelTest::InTempDir dir("kel_batch");
    EXPECT_EQ(Batch("SetStatusFile(file_name='run.status')\nInclude(file_name='self.kcl')\n", "self.kcl"), 4);
    EXPECT_EQ(KelTest::ReadFile("run.status"), "ERROR_PARSE\nParse Error: \n    Include files nest deeper than 64 levels\n");
    EXPECT_TRUE(Has(KelTest::ReadFile("out.txt"), " : Playback error in self.kcl, line 2\n"));
}

TEST(KelBatch, ARecordThatCannotBeOpenedAndAnIncludeThatCannotBeOpened)
{
    KelTest::InTempDir dir("kel_batch");
    EXPECT_EQ(KelTest::RunProgram({KEL_BATCH_EXE, "missing.kcl"}, dir.dir.string(), "out.txt"), 2);
    EXPECT_TRUE(Has(KelTest::ReadFile("out.txt"), Box({"File Error: ", "    Cannot open file (missing.kcl)"})));
    EXPECT_EQ(Batch("SetStatusFile(file_name='run.status')\nInclude(file_name='none.kcl')\n"), 1);
    EXPECT_EQ(KelTest::ReadFile("run.status"), "ERROR_FILE_NAME\nIncludeFile Error: \n   Cannot open file (none.kcl)\n");
    // A record's file name is a path and nothing else: no shell ever sees it.
    EXPECT_EQ(KelTest::RunProgram({KEL_BATCH_EXE, "x; touch hacked"}, dir.dir.string(), "out.txt"), 2);
    EXPECT_FALSE(std::filesystem::exists("hacked"));
}

// A playback log that cannot be opened (a folder stands under its name) ends the run before its
// first statement with the system's reason.
TEST(KelBatch, APlaybackLogThatCannotBeOpenedEndsTheRunWithItsReason)
{
    KelTest::InTempDir dir("kel_batch_log");
    std::filesystem::create_directory("playback.log");
    EXPECT_EQ(Batch("SetStatusFile(file_name='run.status')\n"), 2);
    EXPECT_TRUE(Has(KelTest::ReadFile("out.txt"),
                    Box({"File Error: ", std::string("    Cannot open file (playback.log): ") + std::strerror(EISDIR)})))
        << KelTest::ReadFile("out.txt");
}

// A 40-statement record of the test table, cut by byte deletions, duplications and
// substitutions and by the seeded fixture mutations: every run ends with a status of the
// table, never a crash or a hang.
TEST(KelBatch, MutatedRecordsEndWithAStatusOfTheTable)
{
    std::string record;
    for (int i = 0; i < 40; ++i) {
        switch (i % 5) {
        case 0: record += "TestOk(stop_reasons=" + std::to_string(i) + ")\n"; break;
        case 1: record += "TestTyped(count=" + std::to_string(i) + ", scale=2.5, flag=false,\n  label=\"a,b\", values=[1,2,3])\n"; break;
        case 2: record += "# comment " + std::to_string(i) + "\n"; break;
        case 3: record += "FitFrontParameters.poly_order = " + std::to_string(i) + "\n"; break;
        default: record += "TestTyped(count=1, point=[1,2,3], label='q')\n"; break;
        }
    }
    KelTest::InTempDir dir("kel_batch");
    ASSERT_EQ(Batch(record), 0);
    std::vector<std::string> variants;
    std::mt19937 random(20261220u);
    std::uniform_int_distribution<std::size_t> at(0, record.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 40; ++i) {
        const std::size_t p = at(random);
        variants.push_back(record.substr(0, p) + record.substr(p + 1));                  // deletion
        variants.push_back(record.substr(0, p + 1) + record.substr(p));                  // duplication
        variants.push_back(record.substr(0, p) + char(byte(random)) + record.substr(p + 1));  // substitution
    }
    for (const KelTest::Mutation& mutation : KelTest::Mutations(record, 40, 98u)) variants.push_back(mutation.text);
    const std::set<int> allowed = {0, 3, 4, 5};
    // The processor time of the ended runs of this process's children: a run that runs away
    // shows in it, and a loaded machine does not stretch it; a run that hangs idle shows only
    // on the clock, held to a minute.
    const auto childSeconds = [] {
        rusage used{};
        ::getrusage(RUSAGE_CHILDREN, &used);
        return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
               1e-6 * static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec);
    };
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = childSeconds();
        const int code = Batch(variants[i]);
        const double processor = childSeconds() - processorStart;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(allowed.count(code) == 1) << "variant " << i << " exit " << code << "\n" << variants[i];
        EXPECT_LT(processor, KelTest::kBatterySeconds) << "variant " << i;
        EXPECT_LT(seconds, 60.0) << "variant " << i;
    }
}

}  // namespace
