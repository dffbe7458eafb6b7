#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_support.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

KTools::List<KTools::String> Lines(const std::vector<std::string>& texts)
{
    KTools::List<KTools::String> list;
    for (const std::string& text : texts) list.Append(KTools::String(text.c_str()));
    return list;
}

const std::string kEq = std::string(77, '=') + "\n";
const std::string kDash = std::string(77, '-') + "\n";

// Runs `body` in a child process whose standard error goes to `errFile`; answers its exit code
// (-1 when it did not exit).
template <class Body>
int InChild(const std::string& errFile, Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        body();
        ::_exit(99);  // the body should not have come back
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(KclSupport, SifUnitKeywords)
{
    struct Case {
        const char* text;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"", 0x121},           {"METRIC", 0x233},       {"MPA_MM", 0x233},         {"MPa*sqrt(mm)", 0x233},
        {"US_PSI", 0x111},     {"PSI_IN", 0x111},       {"psi*sqrt(inch)", 0x111}, {"US_KSI", 0x121},
        {"KSI_IN", 0x121},     {"ksi*sqrt(inch)", 0x121}, {"MPA_M", 0x232},        {"MPa*sqrt(m)", 0x232},
        {"PA_M", 0x242},       {"Pa*sqrt(m)", 0x242},   {"PA_MM", 0x243},          {"Pa*sqrt(mm)", 0x243},
        {"mpa_mm", 0},         {"metric", 0},           {" METRIC", 0},            {"MPA_MM ", 0},
        {"MPa*sqrt(MM)", 0},   {"KSI", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSifUnits(c.text), c.code) << '"' << c.text << '"';
}

TEST(KclSupport, BoxesWithAndWithoutContext)
{
    std::ostringstream plain;
    KclWriteBox(plain, Lines({"Invalid Command Error: (Foo)"}));
    EXPECT_EQ(plain.str(), kEq + "Invalid Command Error: (Foo)\n" + kEq + "\n");
    std::ostringstream parse;
    const KTools::List<KTools::String> context = Lines({"Foo(a=1,", "    b=]"});
    KclWriteBox(parse, Lines({"Parse Error: ", "    bad token"}), &context);
    EXPECT_EQ(parse.str(), kEq + "Parse Error: \n    bad token\n\n" + kDash + "Foo(a=1,\n    b=]\n" + kEq + "\n");
    std::ostringstream none;
    KclWriteBox(none, Lines({}));
    EXPECT_EQ(none.str(), kEq + kEq + "\n");
}

// The default handler ends the process with the status, after the status file has been
// written; output written before it is all there.
TEST(KclSupport, ExitWithStatusEndsTheProcessWithItsStatus)
{
    KelTest::InTempDir dir("kel_kcl_exit");
    const int code = InChild("err.txt", [] {
        KCore::KELCore core;
        core.SetStatusFile("status.txt");
        std::ofstream log("command.log");
        log << "before\n";  // still buffered: the line ends of the box flush it before the exit
        const KTools::List<KTools::String> lines = Lines({"File Error: ", "    Cannot open file (a.crk)"});
        KclCommand::PrintErrorBox(lines, &log);
        ExitWithStatus(core, 2, lines);
    });
    EXPECT_EQ(code, 2);
    const std::string box = kEq + "File Error: \n    Cannot open file (a.crk)\n" + kEq + "\n";
    EXPECT_EQ(KelTest::ReadFile("status.txt"), "ERROR_FILE_NAME\nFile Error: \n    Cannot open file (a.crk)\n");
    EXPECT_EQ(KelTest::ReadFile("err.txt"), box);
    EXPECT_EQ(KelTest::ReadFile("command.log"), "before\n" + box);
}

// A status file that cannot be written does not keep the run from ending with its status.
// A closed log gets nothing and a command without a log writes to standard error only.
TEST(KclSupport, ErrorBoxesWithoutAnOpenLog)
{
    KelTest::InTempDir dir("kel_kcl_exit");
    const int code = InChild("err.txt", [] {
        std::ofstream closed;
        KclCommand::PrintErrorBox(Lines({"Parameter Error: "}), &closed);
        KclCommand::PrintErrorBox(Lines({"Parameter Error: ", "    x"}), nullptr);
        KclEndProcess(0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(KelTest::ReadFile("err.txt"), kEq + "Parameter Error: \n" + kEq + "\n" + kEq + "Parameter Error: \n    x\n" + kEq + "\n");
}

TEST(KclSupport, AStatusFileThatCannotBeWrittenStillEndsTheProcess)
{
    KelTest::InTempDir dir("kel_kcl_exit");
    const int code = InChild("err.txt", [] {
        KCore::KELCore core;
        core.SetStatusFile("no_such_folder/status.txt");
        ExitWithStatus(core, 3, Lines({"Parameter Error: "}));
    });
    EXPECT_EQ(code, 3);
}

// Inside the running program the handler stops the playback instead: the status is written
// and the process lives on; the previous handler comes back at the end of the scope.
TEST(KclSupport, AnInstalledHandlerStopsInsteadOfEnding)
{
    KelTest::InTempDir dir("kel_kcl_exit");
    KCore::KELCore core;
    core.SetStatusFile("status.txt");
    {
        KclFatalHandlerScope scope(&KclStopPlayback);
        try {
            ExitWithStatus(core, 3, Lines({"Parameter Error: ", "    x"}));
            ADD_FAILURE() << "ExitWithStatus returned";
        } catch (const KclPlaybackStopped& stopped) {
            EXPECT_EQ(stopped.status, 3);
        }
    }
    EXPECT_EQ(KelTest::ReadFile("status.txt"), "ERROR_PARAMETER\nParameter Error: \n    x\n");
    EXPECT_EQ(KclSetFatalHandler(nullptr), &KclEndProcess);
    const int code = InChild("err.txt", [] {
        KCore::KELCore child;
        ExitWithStatus(child, 5, Lines({}));
    });
    EXPECT_EQ(code, 5);
}

}  // namespace
