/*
 * Plays small records through the engine inside the test process and checks what they leave
 * behind: standard output and error, the log, the status file, the core's stop reasons and the
 * fields of the test commands. Session ties a core, a log and a command table to an engine in the
 * process-wide holder; Play writes a record to disk, runs it and turns a stop into a status
 * number. File names are relative, so a test enters its temporary directory before it builds a
 * Session. Box gives the expected error text, which some tests cut open to insert the failing
 * statement.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

// With its newline the rule is 78 characters long; the tests below use kEq.size() to cut a box at
// its closing rule.
const std::string kEq = std::string(77, '=') + "\n";
const std::string kDash = std::string(77, '-') + "\n";

// A box is a rule, the lines, a rule and one empty line. Its last kEq.size() + 1 = 79 characters
// are therefore the closing rule and the empty line, which callers strip to add the statement
// part.
std::string Box(const std::vector<std::string>& lines)
{
    std::string text = kEq;
    for (const std::string& line : lines) text += line + "\n";
    return text + kEq + "\n";
}

// Standard output and error of this process, kept in memory for the scope.
class Captured {
public:
    // rdbuf(new) returns the buffer it replaces, which is kept for the destructor. The string
    // streams must stay declared before out_ and err_: members are initialised in declaration
    // order, and these initialisers already use the streams' buffers.
    Captured() : out_(std::cout.rdbuf(outText.rdbuf())), err_(std::cerr.rdbuf(errText.rdbuf())) {}
    ~Captured()
    {
        // The old buffers go back before the string streams are destroyed; otherwise std::cout and
        // std::cerr would be left pointing at freed buffers.
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    std::ostringstream outText;
    std::ostringstream errText;

private:
    std::streambuf* out_;
    std::streambuf* err_;
};

// One playback inside the running program: the test table on a fresh core, the log
// "playback.log" open unless told otherwise, the engine registered for Include.
struct Session {
    explicit Session(bool withLog = true)
    {
        // Opened in the current directory, so the temporary directory has to be entered first.
        // Without a log the stream stays closed, and the engine still gets its address: closed
        // counts as no log.
        if (withLog) log.open("playback.log");
        commands = KelTest::TestCommandTable(core, withLog ? &log : nullptr);
        // The engine only borrows the three members, and storing it destroys an engine left in the
        // holder.
        GetPlaybackHolder() = std::make_unique<KclPlayback>(&commands, &log, &core);
        core.SetStatusFile("status.txt");
    }
    // The holder outlives the session, so it is emptied here, while the members the engine points
    // to still exist.
    ~Session() { GetPlaybackHolder().reset(); }
    KclPlayback& Engine() { return *GetPlaybackHolder(); }
    // The cast is unchecked: it relies on the table holding a TestTypedCommand under this name.
    KelTest::TestTypedCommand& Typed() { return static_cast<KelTest::TestTypedCommand&>(**commands.Find("TestTyped")); }

    // Plays `text` as the file `name`; the status it stopped with, 0 when it ran to its end.
    int Play(const std::string& text, const std::string& name = "rec.kcl")
    {
        KelTest::WriteFile(name, text);
        std::ifstream in(name);
        // While this scope lives, Abort ends in a KclPlaybackStopped exception; the fatal handler
        // of a batch run would end the test process instead.
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            // -1 keeps a Run that returned false apart from a clean end (0) and from the positive
            // statuses of a stop.
            return Engine().Run(in, name.c_str()) ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            return stopped.status;
        }
    }
    std::string LogText()
    {
        // The log is still open and buffered, so without the flush the file could lack the latest
        // lines.
        log.flush();
        return KelTest::ReadFile("playback.log");
    }

    // Declaration order matters: the command table was built with the core and the log, and as the
    // last member it is destroyed before them.
    KCore::KELCore core;
    std::ofstream log;
    KelTest::CommandTable commands;
};

TEST(KclPlayback, EmptyFilesAndCommentsRunToTheirEndSilently)
{
    // The last text has indented comments, a blank line and no newline at its end.
    for (const char* text : {"", "# one comment\n", "# a\n\n   # b\n# c"}) {
        KelTest::InTempDir dir("kel_playback");
        Captured io;
        {
            Session session;
            // The session ends before the streams are compared, so anything its teardown printed
            // would be noticed too.
            EXPECT_EQ(session.Play(text), 0) << text;
            EXPECT_EQ(session.Engine().parsers.Count(), 0);
            EXPECT_EQ(session.LogText(), "");
        }
        EXPECT_EQ(io.outText.str(), "");
        EXPECT_EQ(io.errText.str(), "");
        EXPECT_FALSE(std::filesystem::exists("status.txt"));
    }
}

TEST(KclPlayback, AssignmentsAreReportedNeverApplied)
{
    KelTest::InTempDir dir("kel_playback");
    Captured io;
    Session session;
    const int before = session.core.ConfigInt("InsertParamFlaw.num_rings");
    EXPECT_EQ(session.Play("InsertParamFlaw.num_rings = 4\nNoSuchVariable = \"a b\"\nX = 'q'\n"), 0);
    // Values are printed as written, with the quotes they had in the record.
    EXPECT_EQ(io.outText.str(), "ASSIGN : InsertParamFlaw.num_rings 4\nASSIGN : NoSuchVariable \"a b\"\nASSIGN : X 'q'\n");
    EXPECT_EQ(session.core.ConfigInt("InsertParamFlaw.num_rings"), before);
    EXPECT_EQ(session.LogText(), "");
}

TEST(KclPlayback, EachCommandIsEchoedRunAndFollowedByAnEmptyLogLine)
{
    KelTest::InTempDir dir("kel_playback");
    Captured io;
    Session session;
    // The doubled backslash puts the two characters \n into the record, so decoding the escape is
    // left to the playback.
    EXPECT_EQ(session.Play("TestOk(stop_reasons=3)\n# between\nTestTyped(count=2, scale=0.5, flag=true,\n"
                           "  label=\"a\\nb\", point=[1,2,-3], values=[4,5,6])\n"),
              0);
    // The echo joins the two-line statement into one line and shows the label decoded, with a real
    // line break in it. The comment between the commands leaves no trace.
    EXPECT_EQ(session.LogText(), "TestOk(stop_reasons=3)\nTestOk ran\n\n"
                                 "TestTyped(count=2, scale=0.5, flag=true, label=\"a\nb\", point=[1,2,-3], values=[4,5,6])\n\n");
    EXPECT_EQ(session.core.GrowthStopReasons(), 3);
    // The values are read from `seen`, recorded while the command ran, because the fields
    // themselves are reset afterwards.
    const KelTest::TestTypedCommand& typed = session.Typed();
    EXPECT_EQ(typed.seen.runs, 1);
    EXPECT_EQ(typed.seen.count, 2);
    EXPECT_EQ(typed.seen.scale, 0.5);
    EXPECT_TRUE(typed.seen.flag);
    EXPECT_EQ(std::string(typed.seen.label.CStr()), "a\nb");
    EXPECT_EQ(typed.seen.point.x, 1.0);
    EXPECT_EQ(typed.seen.point.y, 2.0);
    EXPECT_EQ(typed.seen.point.z, -3.0);
    ASSERT_EQ(typed.seen.values.Count(), 3);
    EXPECT_EQ(typed.seen.values[2], 6.0);
    EXPECT_EQ(typed.count, 0);  // reset after the call
    EXPECT_EQ(typed.values.Count(), 0);
    EXPECT_EQ(io.errText.str(), "");
}

// A failing statement inside the running program: its box on standard error and in the log,
// the ERROR line saying where, the status with the box lines, the statements before it run
// and none after it, the stack empty and the command's fields reset; the process lives on.
TEST(KclPlayback, AFailingStatementStopsAtItsBox)
{
    struct Case {
        const char* statement;
        int status;
        std::vector<std::string> lines;
        int column = 0;  // of the parameter or unknown command in error, shown under the box; 0: none
    };
    // Status 4 is an unknown command and 3 a binding failure; the later rows fail inside the
    // command, with a status depending on the error raised. Columns count from 1: in
    // "TestTyped(count=1, nope=2)" the name and parenthesis take 1 to 10, count=1 takes 11 to 17,
    // the comma and space 18 and 19, so nope starts at 20. Missing parameters have no place in the
    // statement and so no column.
    const Case cases[] = {
        {"Bogus(a=1)", 4, {"Invalid Command Error: (Bogus)"}, 1},
        {"testok(stop_reasons=1)", 4, {"Invalid Command Error: (testok)"}, 1},
        {"TestTyped(count=1, nope=2)", 3, {"Invalid Parameter Error: (nope)"}, 20},
        {"TestTyped(count=\"x\", scale=3)", 3,
         {"Invalid Parameter Type for: (count)", "    Expected: Number", "    Got     : Quoted String"}, 11},
        {"TestTyped(count=1, values=3)", 3,
         {"Invalid Parameter Type for: (values)", "    Expected: Number List", "    Got     : Number"}, 20},
        {"TestTyped(count=1, values=[[1,2],[3]])", 3,
         {"Invalid Parameter Type for: (values)", "    Expected: Number List", "    Got     : "}, 20},
        {"TestTyped(scale=2, flag=true)", 3, {"The following required parameters are missing: ", "    count"}},
        {"TestTyped(count=99999999999)", 3, {"Invalid Parameter Error: (count)"}, 11},
        {"TestFail(file_name='gone.inp')", 5, {"Error: ", "Cannot open file (gone.inp)"}},
        {"TestTyped(count=-1, scale=2, label=\"x.inp\", values=[7])", 5, {"Error: ", "Cannot open file (x.inp)"}},
        {"TestForeign()", 5, {"Error: ", "a failure of no Kelvane kind"}},
        {"TestFormat()", 3, {"Parameter Error: ", "    malformed section"}},
        {"TestExit(status=2)", 2, {"Parameter Error: ", "    exit test"}},
        {"TestExit(status=1)", 1, {"Parameter Error: ", "    exit test"}},
    };
    // Indexed by the status number, so the order is fixed: status 3 gives ERROR_PARAMETER, 4 gives
    // ERROR_PARSE.
    const char* const kWords[] = {"SUCCESS", "ERROR_FILE_FORMAT", "ERROR_FILE_NAME", "ERROR_PARAMETER", "ERROR_PARSE",
                                  "ERROR_STATUS"};
    for (const Case& c : cases) {
        KelTest::InTempDir dir("kel_playback");
        Captured io;
        Session session;
        KelTest::LogCapture logged;
        const std::string record = std::string("TestOk(stop_reasons=64)\n\n") + c.statement + "\nTestOk(stop_reasons=4)\n";
        EXPECT_EQ(session.Play(record), c.status) << c.statement;
        std::string box = Box(c.lines);
        if (c.column > 0) {
            // The place of the parameter (or the command's name), the statement's line and a caret under it.
            box = box.substr(0, box.size() - kEq.size() - 1) + "\n" + kDash + "rec.kcl, line 3, column " +
                  std::to_string(c.column) + "\n" + c.statement + "\n" +
                  std::string(static_cast<std::size_t>(c.column - 1), ' ') + "^\n" + kEq + "\n";
        }
        EXPECT_EQ(io.errText.str(), box) << c.statement;
        const std::string logText = session.LogText();
        EXPECT_GE(logText.size(), box.size());
        // The std::min keeps the subtraction from wrapping when the log is shorter than the box:
        // EXPECT_GE does not end the test, and substr would throw.
        EXPECT_EQ(logText.substr(logText.size() - std::min(logText.size(), box.size())), box) << c.statement;
        // The status file holds the word and the box's lines, without the place, the statement or
        // the caret.
        std::string status = std::string(kWords[c.status]) + "\n";
        for (const std::string& line : c.lines) status += line + "\n";
        EXPECT_EQ(KelTest::ReadFile("status.txt"), status) << c.statement;
        EXPECT_EQ(session.core.GrowthStopReasons(), 64) << c.statement;  // the statement after it never ran
        EXPECT_EQ(session.Engine().parsers.Count(), 0);
        const KelTest::TestTypedCommand& typed = session.Typed();
        EXPECT_EQ(typed.count, 0) << c.statement;
        EXPECT_EQ(typed.scale, 1.0) << c.statement;
        EXPECT_EQ(typed.values.Count(), 0) << c.statement;
        const std::string where = logged.Text();
        EXPECT_NE(where.find(" : Playback error in rec.kcl, line 3\n"), std::string::npos) << c.statement << "\n" << where;
    }
}

TEST(KclPlayback, TheFieldsOfAFailedCallAreResetAndTheNextPlaybackStartsClean)
{
    KelTest::InTempDir dir("kel_playback");
    Captured io;
    Session session;
    EXPECT_EQ(session.Play("TestTyped(count=-1, scale=2, label=\"x.inp\", values=[7])\n"), 5);
    const KelTest::TestTypedCommand& typed = session.Typed();
    EXPECT_EQ(typed.seen.scale, 2.0);  // it ran with the values given
    EXPECT_EQ(typed.scale, 1.0);
    EXPECT_EQ(std::string(typed.label.CStr()), "");
    // Only count is given, so a scale of 2 or the value 7 left from the failed call would show up
    // in `seen`.
    EXPECT_EQ(session.Play("TestTyped(count=4)\n"), 0);
    EXPECT_EQ(typed.seen.scale, 1.0);
    EXPECT_EQ(typed.seen.values.Count(), 0);
}

TEST(KclPlayback, AParseErrorBoxCarriesTheStatementUnderARule)
{
    KelTest::InTempDir dir("kel_playback");
    Captured io;
    Session session;
    KelTest::LogCapture logged;
    EXPECT_EQ(session.Play("TestOk(stop_reasons=64)\nTestTyped(count=1,\n  scale=)\nTestOk(stop_reasons=4)\n"), 4);
    const std::string err = io.errText.str();
    // rfind with position 0 tests for a prefix, so the parser's own wording after the indent is
    // left open.
    EXPECT_EQ(err.rfind(kEq + "Parse Error: \n    ", 0), 0u) << err;
    EXPECT_NE(err.find("\n\n" + kDash), std::string::npos) << err;
    EXPECT_NE(err.find("TestTyped(count=1,\n"), std::string::npos) << err;  // the statement read so far
    // The last rule is followed by a single newline, so the box ends the output.
    EXPECT_EQ(err.size() - err.rfind(kEq), kEq.size() + 1);
    EXPECT_EQ(session.LogText().substr(session.LogText().size() - err.size()), err);
    EXPECT_EQ(KelTest::ReadFile("status.txt").rfind("ERROR_PARSE\nParse Error: \n    ", 0), 0u);
    EXPECT_EQ(session.core.GrowthStopReasons(), 64);
    // The line of the error, not the statement's first.
    EXPECT_NE(logged.Text().find(" : Playback error in rec.kcl, line 3\n"), std::string::npos);
}

TEST(KclPlayback, WithTheLogClosedNothingGoesToItAndBoxesOnlyToStandardError)
{
    KelTest::InTempDir dir("kel_playback");
    Captured io;
    Session session(false);
    // The indent counts: Bogus stands in column 3, and the statement is shown with its two spaces
    // so that the caret lines up.
    EXPECT_EQ(session.Play("TestOk(stop_reasons=16)\n  Bogus()\n"), 4);
    const std::string box = Box({"Invalid Command Error: (Bogus)"});
    EXPECT_EQ(io.errText.str(), box.substr(0, box.size() - kEq.size() - 1) + "\n" + kDash +
                                    "rec.kcl, line 2, column 3\n  Bogus()\n  ^\n" + kEq + "\n");
    EXPECT_FALSE(std::filesystem::exists("playback.log"));
    EXPECT_EQ(session.core.GrowthStopReasons(), 16);
}

// Includes play on the same engine; a parse error in the included file's third statement
// ends the whole playback after the commands before it in both files.
TEST(KclPlayback, IncludedFilesPlayInsideTheOuterOne)
{
    KelTest::InTempDir dir("kel_playback");
    Captured io;
    Session session;
    KelTest::WriteFile("inner.kcl", "TestOk(stop_reasons=16)\nTestTyped(count=5)\n\nTestOk(stop_reasons=)\nTestOk()\n");
    KelTest::LogCapture logged;
    EXPECT_EQ(session.Play("TestOk(stop_reasons=64)\nInclude(file_name='inner.kcl')\nTestOk(stop_reasons=4)\n"), 4);
    // 16 comes from the inner file: it replaced the outer 64, and the outer 4 was not reached.
    EXPECT_EQ(session.core.GrowthStopReasons(), 16);
    EXPECT_EQ(session.Typed().seen.count, 5);
    EXPECT_EQ(session.Engine().parsers.Count(), 0);
    // The place names the innermost file, not rec.kcl, which included it.
    EXPECT_NE(logged.Text().find(" : Playback error in inner.kcl, line 4\n"), std::string::npos) << logged.Text();

    // The same include that parses: the outer file goes on after it.
    KelTest::WriteFile("inner.kcl", "TestOk(stop_reasons=16)\n");
    EXPECT_EQ(session.Play("Include(file_name='inner.kcl')\nTestTyped(count=8)\nInclude(file_name='inner.kcl')\n"), 0);
    EXPECT_EQ(session.Typed().seen.count, 8);
    EXPECT_EQ(session.core.GrowthStopReasons(), 16);
}

TEST(KclPlayback, AFileIncludingItselfStopsAtTheDepthBound)
{
    KelTest::InTempDir dir("kel_playback");
    Captured io;
    Session session;
    KelTest::LogCapture logged;
    // The record is saved under the very name it includes, so each level opens the same file
    // again.
    EXPECT_EQ(session.Play("TestOk(stop_reasons=1)\nInclude(file_name='self.kcl')\n", "self.kcl"), 4);
    const std::string err = io.errText.str();
    EXPECT_EQ(err, kEq + "Parse Error: \n    Include files nest deeper than 64 levels\n\n" + kDash +
                       "self.kcl, line 2\n" + kEq + "\n");
    const std::string logText = session.LogText();
    int runs = 0;
    for (std::size_t at = logText.find("TestOk ran\n"); at != std::string::npos; at = logText.find("TestOk ran\n", at + 1))
        ++runs;
    // TestOk runs once per level before the Include. The outer file counts as the first level, so
    // 64 runs succeed and the Include on the 64th is refused.
    EXPECT_EQ(runs, KclPlayback::kMaxDepth);
    EXPECT_EQ(session.Engine().parsers.Count(), 0);
    EXPECT_EQ(KelTest::ReadFile("status.txt"), "ERROR_PARSE\nParse Error: \n    Include files nest deeper than 64 levels\n");
    EXPECT_NE(logged.Text().find(" : Playback error in self.kcl, line 2\n"), std::string::npos);
}

}  // namespace
