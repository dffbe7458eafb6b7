// The list of outside starts a record asks for, read from record texts written here: which
// statements and parameters count, how values are unquoted, where the scan stops, and how
// included files are followed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/language/outside_runs.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

// "Command.parameter=value@line" for each entry.
std::vector<std::string> Listed(const KTools::List<KclOutsideRun>& runs)
{
    std::vector<std::string> out;
    for (const KclOutsideRun& run : runs)
        out.push_back(std::string(run.command.CStr()) + "." + run.parameter.CStr() + "=" + run.value.CStr() + "@" +
                      std::to_string(run.line));
    return out;
}

std::vector<std::string> ListedText(const std::string& text)
{
    std::istringstream in(text);
    return Listed(KclListOutsideRuns(in, "rec.log"));
}

TEST(KclOutsideRuns, ListsTheProgramsScriptsAndHookFilesOfARecord)
{
    const struct {
        const char* text;
        std::vector<std::string> listed;
    } cases[] = {
        {"", {}},
        {"OpenFdbModel(file_name='a.fdb')\nComputeSif()\n", {}},
        {"RunAnalysis(model_type=ANSYS, command=\"/opt/x/ansys -b\")\n", {"RunAnalysis.command=/opt/x/ansys -b@1"}},
        {"# c\nAutoGrowth(executable='/bin/abq', python_exe=\"py3\",\n  python_script=\"pre.py\")\n",
         {"AutoGrowth.executable=/bin/abq@2", "AutoGrowth.python_exe=py3@2", "AutoGrowth.python_script=pre.py@2"}},
        // Escapes are decoded as the binding decodes them.
        {"RunAnalysis(command=\"a\\\"b\")\n", {"RunAnalysis.command=a\"b@1"}},
        // An empty value leaves the configured program in force: nothing new is started.
        {"RunAnalysis(command=\"\", python_script=\"  \")\n", {}},
        {"SetUserExtensionsFile(file_name='hooks.py', flags=[USER_KINK_ANG])\n",
         {"SetUserExtensionsFile.file_name=hooks.py@1"}},
        // Other commands' parameters of the same names start nothing.
        {"WriteSifs(command=\"x\")\n", {}},
        // The playback stops at the syntax error: the statement after it never runs.
        {"RunAnalysis(command=\"one\")\nRunAnalysis(command=\nRunAnalysis(command=\"two\")\n",
         {"RunAnalysis.command=one@1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ListedText(c.text), c.listed) << c.text;
}

TEST(KclOutsideRuns, FollowsIncludedFilesAndListsThoseItCannotOpen)
{
    KelTest::InTempDir dir("kel_outside_runs");
    KelTest::WriteFile("inner.kel", "RunAnalysis(command=\"inner_prog\")\nInclude(file_name='missing.kel')\n");
    KelTest::WriteFile("rec.log", "RunAnalysis(command=\"outer_prog\")\nInclude(file_name='inner.kel')\n"
                                  "AutoGrowth(python_script=\"after.py\")\n");
    EXPECT_EQ(Listed(KclListOutsideRuns(KTools::String("rec.log"))),
              (std::vector<std::string>{"RunAnalysis.command=outer_prog@1", "Include.file_name=inner.kel@2",
                                        "RunAnalysis.command=inner_prog@1", "Include.file_name=missing.kel@2",
                                        "AutoGrowth.python_script=after.py@3"}));
    KclOutsideRun inner = KclListOutsideRuns(KTools::String("rec.log"))[2];
    EXPECT_EQ(std::string(inner.file.CStr()), "inner.kel");

    // A file that includes itself ends at the depth limit, as its playback does.
    KelTest::WriteFile("self.kel", "Include(file_name='self.kel')\n");
    EXPECT_EQ(KclListOutsideRuns(KTools::String("self.kel")).Count(), KclPlayback::kMaxDepth);
    EXPECT_EQ(KclListOutsideRuns(KTools::String("no_such_file.kel")).Count(), 0);
}

// The running program is handed the failing statement's report with the stop.
TEST(KclOutsideRuns, AStoppedPlaybackCarriesTheReportOfTheFailingStatement)
{
    KelTest::InTempDir dir("kel_outside_runs");
    KCore::KELCore core;
    KelTest::CommandTable commands = KelTest::TestCommandTable(core, nullptr);
    KclPlayback engine(&commands, nullptr, &core);
    std::istringstream in("TestOk()\nNoSuchCommand()\n");
    const KclFatalHandlerScope stopHere(&KclStopPlayback);
    try {
        engine.Run(in, "rec.log");
        FAIL() << "the playback ran past an unknown command";
    } catch (const KclPlaybackStopped& stopped) {
        EXPECT_EQ(stopped.status, 4);
        ASSERT_EQ(stopped.lines.Count(), 1);
        EXPECT_EQ(std::string(stopped.lines[0].CStr()), "Invalid Command Error: (NoSuchCommand)");
    }
}

}  // namespace
