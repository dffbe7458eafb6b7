// The NASTRAN, OxBOLT and SIERRA command lines as literal texts, each argument vector equal to
// the words its text splits into, and long paths kept whole. The NASTRAN builder reads the
// shared part of the NASTRAN run options only, so a plain options record stands in for them.
#include "translators/results/analysis_command_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktools/io/platform.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::String;

// Turns the arguments into standard strings, so that a whole vector can be compared in one
// expectation.
std::vector<std::string> Args(const AnalysisOptions& options)
{
    std::vector<std::string> out;
    for (const String& arg : options.command_args) out.push_back(arg.CStr());
    return out;
}

// The vector the wrapper starts is the text's own words.
void ExpectArgsAreWords(const AnalysisOptions& options)
{
    // Ties the two forms together: a builder changed in the text but not in the vector, or the
    // other way round, fails here.
    EXPECT_EQ(Args(options), KTools::SplitCommandLine(options.command.CStr())) << options.command.CStr();
}

// The rows cover a plain model, kept folders, an upper-case global extension, a refused global
// model, an executable already in quotes, an empty executable and an empty model.
TEST(AnalysisCommandLines, NastranCases)
{
    const struct {
        const char* executable;
        const char* global;
        const char* model;
        bool includePath;
        const char* command;
        int warnings;
    } cases[] = {
        {"nastran", "", "plate", false, "\"nastran\" \"plate.bdf\" ", 0},
        {"nastran", "", "/work/run 1/plate", true, "\"nastran\" \"/work/run 1/plate.bdf\" ", 0},
        {"nastran", "/g/global.NAS", "/work/plate", false, "\"nastran\" \"plate_full.bdf\" ", 0},
        {"nastran", "global.inp", "plate", false, "\"nastran\"", 1},
        {"\"/opt/nx nastran/nastran\"", "", "plate", false, "\"/opt/nx nastran/nastran\" \"plate.bdf\" ", 0},
        {"", "", "plate", false, "\"\" \"plate.bdf\" ", 0},
        {"nastran", "", "", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        KelTest::LogCapture log;
        AnalysisOptions options;
        options.executable = c.executable;
        options.include_path = c.includePath;
        // A leftover from an earlier run. The row without a model expects an empty text, which
        // shows that the builder clears the field before it returns early.
        options.command = "old";
        BuildNastranCommand(c.global, c.model, options);
        EXPECT_EQ(std::string(options.command.CStr()), c.command);
        // The name in the message is fixed because a single row has a refused global model; the
        // other rows expect a count of 0.
        EXPECT_EQ(log.Count("Global model file name: global.inp invalid file"), c.warnings);
        if (c.model[0] != '\0') {
            // For the empty executable this demands that the quote pair splits into an empty word
            // ahead of "plate.bdf".
            ExpectArgsAreWords(options);
        } else {
            EXPECT_EQ(options.command_args.Count(), 0);
        }
    }
}

TEST(AnalysisCommandLines, OxboltAndSierraCases)
{
    OxboltOutOptions oxbolt;
    oxbolt.executable = "oxbolt";
    // With the switch off, the global model given below must be ignored, so no "_full" appears.
    oxbolt.has_global_model = false;
    BuildOxboltCommand("global.bdf", "/work/my run/bolt.inp", oxbolt);
    // The input path is quoted: its folder has a blank.
    EXPECT_EQ(std::string(oxbolt.command.CStr()), "\"oxbolt\" -i \"/work/my run/bolt\"");
    EXPECT_EQ(Args(oxbolt), (std::vector<std::string>{"oxbolt", "-i", "/work/my run/bolt"}));
    ExpectArgsAreWords(oxbolt);
    oxbolt.has_global_model = true;
    // The same record is used again, so the new command must replace the old one and not add to
    // it.
    BuildOxboltCommand("global.bdf", "/work/bolt.inp", oxbolt);
    EXPECT_EQ(std::string(oxbolt.command.CStr()), "\"oxbolt\" -i \"/work/bolt_full\"");

    SierraOutOptions sierra;
    sierra.executable = "sierra";
    sierra.num_procs = 8;
    sierra.has_global_model = true;
    BuildSierraCommand("/g/global.i", "/work/wing.g", sierra);
    EXPECT_EQ(std::string(sierra.command.CStr()), "\"sierra\"  -j 8 adagio -i wing_full.i");
    ExpectArgsAreWords(sierra);
    // Starts after the first SIERRA call, so it counts messages of the later calls only.
    KelTest::LogCapture log;
    BuildSierraCommand("/g/global.inp", "/work/wing.g", sierra);
    // A refused global model costs only the "_full" here; under NASTRAN it removes the input
    // altogether.
    EXPECT_EQ(std::string(sierra.command.CStr()), "\"sierra\"  -j 8 adagio -i wing.i");
    EXPECT_EQ(log.Count("Global model file name: /g/global.inp not .i file"), 1);
    // The record still holds the previous command, so both forms must be emptied for an empty
    // model path.
    BuildSierraCommand("", "", sierra);
    EXPECT_TRUE(sierra.command.IsEmpty());
    EXPECT_EQ(sierra.command_args.Count(), 0);
}

// The folder text starts with 5 characters and grows by 19 a round, so it stops at exactly 2000
// after 105 rounds.
TEST(AnalysisCommandLines, LongPathsStayWhole)
{
    // 2000 characters: far beyond any fixed buffer, and with blanks in its folders.
    std::string dir = "/work";
    while (dir.size() < 2000) dir += "/folder with blanks";
    AnalysisOptions nastran;
    nastran.executable = "nastran";
    // Without this the builder would cut the path down to the file name and the length would go
    // untested.
    nastran.include_path = true;
    BuildNastranCommand("", (dir + "/plate").c_str(), nastran);
    EXPECT_EQ(std::string(nastran.command.CStr()), "\"nastran\" \"" + dir + "/plate.bdf\" ");
    EXPECT_EQ(Args(nastran), (std::vector<std::string>{"nastran", dir + "/plate.bdf"}));
    ExpectArgsAreWords(nastran);

    OxboltOutOptions oxbolt;
    oxbolt.executable = "oxbolt";
    BuildOxboltCommand("", (dir + "/bolt.inp").c_str(), oxbolt);
    EXPECT_EQ(Args(oxbolt), (std::vector<std::string>{"oxbolt", "-i", dir + "/bolt"}));
    ExpectArgsAreWords(oxbolt);

    SierraOutOptions sierra;
    // The SIERRA input is reduced to its base name, so the long path has to come in through the
    // executable.
    sierra.executable = (dir + "/sierra").c_str();
    BuildSierraCommand("", "/work/wing.g", sierra);
    // The "1" is the default process count, which this test leaves alone.
    EXPECT_EQ(Args(sierra), (std::vector<std::string>{dir + "/sierra", "-j", "1", "adagio", "-i", "wing.i"}));
    ExpectArgsAreWords(sierra);
}

}  // namespace
