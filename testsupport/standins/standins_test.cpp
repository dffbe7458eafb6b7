// The stand-in analysis codes against independent truths: the oracle codes' fields are u = A x
// with the matrix fixed below, the ABAQUS stand-in's solves against the closed forms of a unit
// cube in uniaxial tension and in pure shear, and every code's refusals and requested failures.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"
#include "testsupport/standins/standins.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using KelTest::Near;
using KelTest::ReadFile;
using KelTest::WriteFile;

// The oracle field of the stand-ins, written out again here as the independent truth.
constexpr double kA[3][3] = {{1.0e-3, 2.0e-3, -5.0e-4}, {3.0e-4, -1.5e-3, 4.0e-3}, {-2.0e-3, 7.0e-4, 2.5e-3}};

// Multiplies the matrix kA by the point, row by row. The point (1, 0.25, -3) gives a first
// component of 0.001 + 0.0005 + 0.0015 = 0.003. The field has no constant term, so a node at the
// origin has zero displacement.
std::array<double, 3> OracleU(double x, double y, double z)
{
    std::array<double, 3> u{};
    for (int i = 0; i < 3; ++i) u[i] = kA[i][0] * x + kA[i][1] * y + kA[i][2] * z;
    return u;
}

// What one run left behind. `status` is the exit code of a normal end, 128 plus the signal number
// for a killed process, and stays -1 when the process could not be started, so a failed start
// cannot be mistaken for an exit code.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts a stand-in from an argument vector (no shell) in `dir`, stdin from /dev/null; the
// environment is the test's without the stand-in switches, plus `env`.
RunResult RunStandin(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {})
{
    std::vector<std::string> words{KelTest::StandinPath(program)};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    // Drops inherited KEL_STANDIN_ variables, so a switch set in the shell that runs the tests
    // cannot alter a case. Searching from position 0 matches the prefix at the start of the entry,
    // not somewhere inside a value. The case's own switches are appended afterwards and so survive
    // the filter.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KEL_STANDIN_", 0) != 0) envText.emplace_back(*e);
    envText.insert(envText.end(), env.begin(), env.end());
    // The pointers are collected after `envText` is complete, because a later insertion could move
    // the strings and leave earlier pointers dangling. The closing null ends the list for
    // posix_spawn, as it does for `argv`.
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Both streams go to files in the run folder rather than pipes, so a child with much output
    // cannot block on a full pipe while the parent waits. A later run in the same folder truncates
    // them.
    const std::string outPath = dir + "/.run_stdout", errPath = dir + "/.run_stderr";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions are carried out in the child in the order they were added. The redirections are
    // opened before the change of folder, so a relative `dir` in their paths is still resolved
    // against the test's own working folder.
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    pid_t pid = 0;
    RunResult r;
    // posix_spawn returns the error number directly instead of setting errno, so `rc` is what has
    // to be tested. No process exists to wait for when it is not zero.
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        r.err = "posix_spawn failed";
        return r;
    }
    int st = 0;
    // A signal handled by the test process can interrupt the wait with EINTR while the child still
    // runs, so the wait is repeated. Without the loop, `st` could be decoded before the child had
    // ended.
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    // Uses the shell's convention for a killed process: signal 9 gives 137. The signal test
    // compares against exactly this sum, so both places have to change together.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    // The files are read after the child has been waited for, so whatever it wrote before ending
    // is in them.
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

// Splits on newlines and drops one trailing carriage return per line. Empty lines inside the text
// are kept, so an index is a true line position, but a final newline adds no extra entry:
// "a\n\nb\n" gives three lines. Empty text gives an empty vector, which matters to callers that
// take the first or last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// Splits at runs of white space, so column padding and trailing blanks are lost; tests of an exact
// row layout look at the raw line instead. A blank line gives an empty vector, hence the check
// before `w[0]` in the readers.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Blocks of a DTP text: per (load step) the rows of each block header, as numbers.
struct DtpStep {
    // The key is the complete header line, not its first word, so trailing blanks would make a
    // different key. Rows keep the file's order, and a header repeated within one load step adds
    // to the same list of rows.
    std::map<std::string, std::vector<std::vector<double>>> blocks;
};

// Walks the text once, remembering the current load step and block header, and files each numeric
// row under both. Rows ahead of the first LOADSTEP line would land in step 0. `numSteps` is
// written just when a NUM line with a third word turns up and the pointer is not null, so callers
// initialise it themselves.
std::map<int, DtpStep> ReadDtp(const std::string& text, int* numSteps = nullptr)
{
    std::map<int, DtpStep> steps;
    int step = 0;
    std::string block;
    for (const auto& line : Lines(text)) {
        auto w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "NUM" && numSteps && w.size() >= 3) *numSteps = std::atoi(w[2].c_str());
        if (w[0] == "LOADSTEP") step = std::atoi(w[1].c_str());
        // A row is recognised by a leading digit, as in a node number, or by the word ALL. ALL
        // becomes -1, so "ALL 21.5" is stored as {-1, 21.5} and its value sits at index 1 like
        // that of a node row. The cast to unsigned char keeps isdigit defined for bytes above 127.
        if (std::isdigit(static_cast<unsigned char>(w[0][0])) || w[0] == "ALL") {
            std::vector<double> row;
            for (const auto& t : w) row.push_back(t == "ALL" ? -1.0 : std::strtod(t.c_str(), nullptr));
            steps[step].blocks[block].push_back(row);
        } else if (w[0] != "LOADSTEP" && w[0] != "NUM") {
            // Any other line that is not LOADSTEP or NUM becomes the current header. A "SUBSTEP 0"
            // line is therefore a header too, but it collects no rows when "STRESS" follows it at
            // once.
            block = line;
        }
    }
    return steps;
}

std::string LastCall(const std::string& dir)
{
    auto lines = Lines(ReadFile(dir + "/standin_calls.txt"));
    return lines.empty() ? std::string() : lines.back();
}

// Gives each test a folder of its own, in which the decks, the call record and the results are
// kept. Helpers take `dir` itself, while tests build file names with Path.
class StandinTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        // The folder name uses the test's name without its suite. AbaqusStandinTest inherits this,
        // so a test name should not be repeated between the two fixtures, or both would ask for
        // the same folder.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = KelTest::TempDir(std::string("standin_") + info->name());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
};

// ---------------------------------------------------------------- ANSYS oracle

// Node block in the deck writer's layout: 3 integer fields of 9, reals of 21; node 3 carries x only.
const char* kCdb =
    "/PREP7\n"
    "NBLOCK,6,SOLID,       4,       4\n"
    "(3i9,6e21.13e3)\n"
    "        1        0        0 1.0000000000000E+000 2.5000000000000E-001-3.0000000000000E+000\n"
    "        2        0        0-7.5000000000000E-001 0.0000000000000E+000 1.2500000000000E+001\n"
    "        3        0        0 4.1000000000000E+000\n"
    "       40        0        0 1.0000000000000E-003 2.0000000000000E+003 3.3000000000000E+000\n"
    "N,R5.3,LOC,       -1,\n"
    "TREF,21.5\n"
    "/SOLU\n"
    "SOLVE\n"
    "SOLVE\n";

// The job name contains a blank on purpose: the deck, the listing and the results file are all
// found under "job a", which shows that the name was never split into two words on its way
// through.
TEST_F(StandinTest, AnsysWritesTheExactFieldAsTheResultsMacroWould)
{
    WriteFile(Path("job a.cdb"), kCdb);
    const std::vector<std::string> args{"-b", "-p", "ansys", "-np", "2", "-smp", "-i", "job a.cdb", "-o", "job a.out"};
    auto r = RunStandin(dir, "ansys", args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LastCall(dir), "{\"program\": \"ansys\", \"argv\": [\"-b\", \"-p\", \"ansys\", \"-np\", \"2\", \"-smp\", "
                             "\"-i\", \"job a.cdb\", \"-o\", \"job a.out\"], \"folder\": \"" + dir + "\"}");
    auto listing = Lines(ReadFile(Path("job a.out")));
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing.back(), " NUMBER OF ERROR MESSAGES ENCOUNTERED= 0");

    const std::string dtp = ReadFile(Path("job a.dtp"));
    // The deck has two SOLVE commands, hence two load steps. The header lines are compared with
    // their two trailing blanks, because the layout is part of what is checked here and ReadDtp
    // would not notice a change in it.
    EXPECT_EQ(Lines(dtp)[0], "NUM STEP 2  ");
    EXPECT_EQ(Lines(dtp)[1], "LOADSTEP 1  ");
    int numSteps = 0;
    auto steps = ReadDtp(dtp, &numSteps);
    EXPECT_EQ(numSteps, 2);
    // The coordinates of kCdb typed in again by hand. Node 3 has just an x field in the deck, so
    // its y and z are expected to be zero, and the jump to node 40 shows that labels are kept
    // rather than renumbered.
    const std::map<int, std::array<double, 3>> x{
        {1, {1.0, 0.25, -3.0}}, {2, {-0.75, 0.0, 12.5}}, {3, {4.1, 0.0, 0.0}}, {40, {1.0e-3, 2.0e3, 3.3}}};
    // Both load steps are held to the same displacements, since the oracle field depends on the
    // coordinates alone. The row count is asserted first, so that a missing node cannot slip past
    // the loop over the rows present.
    for (int ls : {1, 2}) {
        const auto& rows = steps[ls].blocks["DISPLACEMENT"];
        ASSERT_EQ(rows.size(), x.size()) << "load step " << ls;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 4u);
            const auto& p = x.at(static_cast<int>(row[0]));
            const auto u = OracleU(p[0], p[1], p[2]);
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(row[1 + i], u[i], 1e-15, 1e-300)) << "node " << row[0];
        }
        const auto& temp = steps[ls].blocks["TEMPERATURE"];
        ASSERT_EQ(temp.size(), 1u);
        EXPECT_EQ(temp[0][1], 21.5);
    }
    // the row layout of the macro: node in 11 columns, two blanks, then " " + 26 columns per value
    const auto row1 = Lines(dtp)[3];
    // Index 3 is the first displacement row, after the step count, the load step and the block
    // header. Node 1 takes ten blanks and a digit, then two blanks, which makes 13 characters;
    // three values of 27 bring the row to 94.
    EXPECT_EQ(row1.substr(0, 13), "          1  ");
    EXPECT_EQ(row1.size(), 13u + 3u * 27u);
}

// Separates a failed run from a run that merely leaves no results: the first has status 8 and an
// error count of 1, the second status 0 and a count of 0. No case here may leave a .dtp file.
TEST_F(StandinTest, AnsysFailuresAreCountedInTheListing)
{
    struct Case {
        const char* what;
        std::string deck;
        std::vector<std::string> env;
        int status;
        int errors;
        bool dtp;
    };
    std::string shortBlock = kCdb;
    // Raises the second number on the NBLOCK line from 4 to 5 while the block still holds four
    // nodes. The 17 replaced characters are the two fields of eight columns with the comma between
    // them, so the line keeps its width.
    shortBlock.replace(shortBlock.find("       4,       4"), 17, "       4,       5");
    const std::vector<Case> cases{
        {"failure asked for", kCdb, {"KEL_STANDIN_FAIL=1"}, 8, 1, false},
        {"results left out", kCdb, {"KEL_STANDIN_NO_RESULTS=1"}, 0, 0, false},
        {"declared count not met", shortBlock, {}, 8, 1, false},
        {"no node block", "/PREP7\nSOLVE\n", {}, 8, 1, false},
    };
    for (const auto& c : cases) {
        // The cases share one set of file names, so a results file from an earlier case has to go
        // before its absence can mean anything.
        fs::remove(Path("f.dtp"));
        WriteFile(Path("f.cdb"), c.deck);
        auto r = RunStandin(dir, "ansys", {"-b", "-i", "f.cdb", "-o", "f.out"}, c.env);
        EXPECT_EQ(r.status, c.status) << c.what;
        const auto out = ReadFile(Path("f.out"));
        EXPECT_TRUE(Contains(out, "NUMBER OF ERROR MESSAGES ENCOUNTERED= " + std::to_string(c.errors))) << c.what;
        EXPECT_EQ(Contains(out, "*** ERROR ***"), c.errors > 0) << c.what;
        EXPECT_EQ(fs::exists(Path("f.dtp")), c.dtp) << c.what;
    }
}

// ---------------------------------------------------------------- NASTRAN oracle

TEST_F(StandinTest, NastranPunchesTheExactFieldPerSubcase)
{
    // free field, small field with an implicit exponent, large field with its continuation
    WriteFile(Path("plate.bdf"),
              "SOL 101\nCEND\nSUBCASE 1\n  LOAD = 1\nSUBCASE 7\n  LOAD = 2\nBEGIN BULK\n"
              "$ grids\n"
              "GRID,1,,0.5,1.25,-2.0\n"
              "GRID           2       0     1.5    -.25   3.0-1\n"
              "GRID*                  3               0            -4.0            0.75\n"
              "*                     10.\n"
              "ENDDATA\n");
    auto r = RunStandin(dir, "nastran", {"plate.bdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(ReadFile(Path("plate.log")), "TOTAL FATAL ERRORS = 0"));

    // The expected points show how each format must be read. Grid 2's "3.0-1" is a real with an
    // implicit exponent, 3.0e-1 = 0.3, and grid 3 takes its third coordinate, 10, from the
    // continuation line.
    const std::map<int, std::array<double, 3>> x{{1, {0.5, 1.25, -2.0}}, {2, {1.5, -0.25, 0.3}}, {3, {-4.0, 0.75, 10.0}}};
    int subcase = 0;
    std::map<int, int> rowsPerSubcase;
    auto lines = Lines(ReadFile(Path("plate.pch")));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line must be a full 80-column card image, with columns 73 to 80 holding a running
        // number that starts at 1. The data words are therefore cut from the first 72 columns, or
        // the running number would count as one more word.
        EXPECT_EQ(lines[i].size(), 80u) << "card image " << i + 1;
        EXPECT_EQ(std::atoi(lines[i].substr(72).c_str()), static_cast<int>(i + 1));
        auto w = Words(lines[i].substr(0, 72));
        if (w.size() >= 4 && w[0] == "$SUBCASE") subcase = std::atoi(w[3].c_str());
        // Five words with "G" second are a node's id, its type and three displacement components.
        // The subcase is the one named by the last $SUBCASE line above, so the order of the lines
        // carries meaning.
        if (w.size() == 5 && w[1] == "G") {
            const auto& p = x.at(std::atoi(w[0].c_str()));
            const auto u = OracleU(p[0], p[1], p[2]);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(Near(std::strtod(w[2 + k].c_str(), nullptr), u[k], 5e-7)) << lines[i];
            ++rowsPerSubcase[subcase];
            // Asserted before the next line is read, since a displacement row at the very end of
            // the file would send the index past the vector.
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(Words(lines[i + 1])[0], "-CONT-");
        }
    }
    // The keys are the deck's own subcase numbers 1 and 7, not a count 1 and 2, and each holds the
    // three grids. Rows ahead of any $SUBCASE line would show up under key 0 and fail the
    // comparison.
    EXPECT_EQ(rowsPerSubcase, (std::map<int, int>{{1, 3}, {7, 3}}));
}

// Each deck here contains exactly one mistake, so the log must count exactly one fatal error and
// no punch file may appear. The grid with 5 in its third field refers to another coordinate system
// and is refused rather than read as if its coordinates were basic.
TEST_F(StandinTest, NastranFatalErrorsAreCountedInTheLog)
{
    struct Case {
        const char* what;
        std::string deck;
        std::vector<std::string> env;
    };
    const std::vector<Case> cases{
        {"failure asked for", "BEGIN BULK\nGRID,1,,0.,0.,0.\nENDDATA\n", {"KEL_STANDIN_FAIL=1"}},
        {"grid in a local system", "BEGIN BULK\nGRID,1,5,0.,0.,0.\nENDDATA\n", {}},
        {"bad real", "BEGIN BULK\nGRID,1,,abc,0.,0.\nENDDATA\n", {}},
        {"no grids", "BEGIN BULK\nENDDATA\n", {}},
    };
    for (const auto& c : cases) {
        fs::remove(Path("p.pch"));
        WriteFile(Path("p.bdf"), c.deck);
        auto r = RunStandin(dir, "nastran", {"p.bdf"}, c.env);
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_TRUE(Contains(ReadFile(Path("p.log")), "TOTAL FATAL ERRORS = 1")) << c.what;
        EXPECT_FALSE(fs::exists(Path("p.pch"))) << c.what;
    }
}

TEST_F(StandinTest, MutatedOracleDecksEndInCountedErrorsNeverInACrash)
{
    const std::string bdf = "SOL 101\nCEND\nSUBCASE 1\nBEGIN BULK\nGRID,1,,0.5,1.25,-2.0\n"
                            "GRID           2       0     1.5    -.25   3.0-1\n"
                            "GRID*                  3               0            -4.0            0.75\n"
                            "*                     10.\nENDDATA\n";
    // What the mutation loop needs to treat both programs alike: the deck's text and file name,
    // the arguments, and where the listing and results appear. `noErrors` ends in a newline so
    // that it matches the whole count and not just its first digit.
    struct Code {
        const char* program;
        std::string text;
        const char* deck;
        std::vector<std::string> args;
        const char* listing;
        const char* results;
        const char* noErrors;
    };
    const std::vector<Code> codes{
        {"ansys", kCdb, "m.cdb", {"-b", "-i", "m.cdb", "-o", "m.out"}, "m.out", "m.dtp", "ERROR MESSAGES ENCOUNTERED= 0\n"},
        {"nastran", bdf, "m.bdf", {"m.bdf"}, "m.log", "m.pch", "TOTAL FATAL ERRORS = 0\n"},
    };
    // A mutated deck may still be valid, so neither success nor failure is demanded. What must
    // hold is that three signs agree: a nonzero status, a listing without the zero-error line, and
    // no results file. A Python traceback on standard error means an unhandled exception and fails
    // the test.
    for (const auto& c : codes) {
        for (const auto& m : KelTest::Mutations(c.text, 25, 51)) {
            fs::remove(Path(c.results));
            WriteFile(Path(c.deck), m.text);
            auto r = RunStandin(dir, c.program, c.args);
            EXPECT_FALSE(Contains(r.err, "Traceback")) << c.program << ": " << m.what << "\n" << r.err;
            const auto listing = ReadFile(Path(c.listing));
            const bool failed = !Contains(listing, c.noErrors);
            EXPECT_EQ(r.status != 0, failed) << c.program << ": " << m.what;
            EXPECT_EQ(fs::exists(Path(c.results)), !failed) << c.program << ": " << m.what;
        }
    }
}

// ---------------------------------------------------------------- markers, usage, recording

TEST_F(StandinTest, SierraAndOxboltLeaveTheirResultsMarkers)
{
    // The subfolder is made first because the oxbolt job name carries a path: "sub dir/bolt" has
    // to leave its marker as "sub dir/bolt.out.h5m" inside it.
    fs::create_directories(Path("sub dir"));
    ASSERT_EQ(RunStandin(dir, "sierra", {"-j", "2", "adagio", "-i", "wing_full.i"}).status, 0);
    EXPECT_TRUE(fs::exists(Path("wing_full.e")));
    ASSERT_EQ(RunStandin(dir, "oxbolt", {"-i", "sub dir/bolt"}).status, 0);
    EXPECT_TRUE(fs::exists(Path("sub dir/bolt.out.h5m")));
    EXPECT_EQ(LastCall(dir), "{\"program\": \"oxbolt\", \"argv\": [\"-i\", \"sub dir/bolt\"], \"folder\": \"" + dir + "\"}");

    // The two switches differ in status: a requested failure ends with 1, while left-out results
    // still end with 0. The marker is missing in both cases, so a caller cannot tell them apart by
    // the file alone.
    EXPECT_EQ(RunStandin(dir, "sierra", {"-j", "1", "adagio", "-i", "x.i"}, {"KEL_STANDIN_FAIL=1"}).status, 1);
    EXPECT_FALSE(fs::exists(Path("x.e")));
    EXPECT_EQ(RunStandin(dir, "oxbolt", {"-i", "y"}, {"KEL_STANDIN_NO_RESULTS=1"}).status, 0);
    EXPECT_FALSE(fs::exists(Path("y.out.h5m")));
}

// KEL_STANDIN_SIGNAL=n: each stand-in records its call and ends by signal n, leaving no other
// file (a killed code); its usage check comes first.
TEST_F(StandinTest, SignalSwitchEndsEveryStandinBySignalAfterItsCallRecord)
{
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* signal;
    };
    const std::vector<Case> cases{
        {"abaqus", {"job=a", "-interactive", "-analysis"}, "9"},
        {"abaqus", {"python", "x.py"}, "11"},
        {"ansys", {"-b", "-i", "a.cdb", "-o", "a.out"}, "15"},
        {"nastran", {"a.bdf"}, "6"},
        {"nastran", {"a.bdf"}, "2"},
        {"sierra", {"-j", "1", "adagio", "-i", "a.i"}, "9"},
        {"oxbolt", {"-i", "a"}, "9"},
    };
    for (const auto& c : cases) {
        // The folder is emptied for each case since its complete content is compared below; one
        // file from the previous program would fail the next.
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto r = RunStandin(dir, c.program, c.args, {std::string("KEL_STANDIN_SIGNAL=") + c.signal});
        EXPECT_EQ(r.status, 128 + std::stoi(c.signal)) << c.program << " " << r.err;
        EXPECT_NE(LastCall(dir).find(std::string("\"program\": \"") + c.program + "\""), std::string::npos);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{".run_stderr", ".run_stdout", "standin_calls.txt"})) << c.program;
    }
}

// KEL_STANDIN_SLEEP=s: each stand-in writes its process id and sleeps s seconds (a long solve)
// before it goes on as usual (here to its usage refusal of no words); anything but a positive number of
// seconds is no sleep.
TEST_F(StandinTest, SleepSwitchKeepsEveryStandinWaitingWithItsProcessIdWritten)
{
    struct Case {
        const char* program;
        const char* seconds;
        bool sleeps;
    };
    const std::vector<Case> cases{
        {"abaqus", "0.6", true}, {"ansys", "0.6", true},   {"nastran", "0.6", true}, {"sierra", "0.6", true},
        {"oxbolt", "0.6", true}, {"aprepro", "0.6", true}, {"ansys", "0", false},    {"ansys", "soon", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.seconds);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A steady clock is used so that an adjustment of the system time cannot shorten or
        // lengthen the measured span. The span includes starting the process, which is why it is
        // held to a lower bound of 600 ms and to no upper one.
        const auto start = std::chrono::steady_clock::now();
        auto r = RunStandin(dir, c.program, {}, {std::string("KEL_STANDIN_SLEEP=") + c.seconds});
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // An empty argument list is refused with status 2, so the case ends right after the sleep
        // and needs no deck. The same status without a sleep shows that "0" and "soon" are passed
        // over rather than rejected.
        EXPECT_EQ(r.status, 2) << r.err;
        const fs::path pidFile = fs::path(dir) / "standin_sleeping.pid";
        EXPECT_EQ(fs::exists(pidFile), c.sleeps);
        if (!c.sleeps) continue;
        EXPECT_GE(took.count(), 600);
        std::ifstream in(pidFile);
        long pid = 0;
        EXPECT_TRUE(in >> pid);
        EXPECT_GT(pid, 1);
    }
}

TEST_F(StandinTest, UnknownArgumentVectorsGetUsageAndStatusTwo)
{
    struct Case {
        const char* program;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases{
        {"abaqus", {}},
        {"abaqus", {"job=a", "-interactive"}},
        {"abaqus", {"job=a", "-interactive", "-analysis", "-datacheck"}},
        {"abaqus", {"job=a", "cpus=0", "-interactive", "-analysis"}},
        {"abaqus", {"job=../a", "-interactive", "-analysis"}},
        {"abaqus", {"python"}},
        {"abaqus", {"cae", "script=x.py"}},
        {"ansys", {"-i", "a.cdb", "-o", "a.out"}},
        {"ansys", {"-b", "-i", "a.cdb", "-o", "a.out", "-x"}},
        {"ansys", {"-b", "-np", "two", "-i", "a.cdb", "-o", "a.out"}},
        {"nastran", {}},
        {"nastran", {"a.bdf", "b.bdf"}},
        {"sierra", {"-j", "0", "adagio", "-i", "a.i"}},
        {"sierra", {"-j", "1", "presto", "-i", "a.i"}},
        {"oxbolt", {"a"}},
    };
    // Each vector must give status 2 and an error text that begins with "usage: " and the
    // program's name. Searching from position 0 makes this a test of the beginning, so a traceback
    // or warning printed ahead of the usage line would fail it.
    for (const auto& c : cases) {
        auto r = RunStandin(dir, c.program, c.args);
        EXPECT_EQ(r.status, 2) << c.program << " " << c.args.size();
        EXPECT_EQ(r.err.rfind(std::string("usage: ") + c.program + " ", 0), 0u) << r.err;
    }
    // the words reach the stand-in as given, one argument each, and are recorded so
    RunStandin(dir, "nastran", {"a b", "it's", "$(id)", "\"q\""});
    // The blank, the apostrophe and the "$(id)" arrive unchanged since no shell takes part, and
    // the double quotes appear escaped as JSON requires. The record is checked here without regard
    // to the run's status.
    EXPECT_EQ(LastCall(dir), "{\"program\": \"nastran\", \"argv\": [\"a b\", \"it's\", \"$(id)\", \"\\\"q\\\"\"], "
                             "\"folder\": \"" + dir + "\"}");
}

// ---------------------------------------------------------------- ABAQUS on ccx

#if KEL_STANDIN_HAVE_CCX

// Writes every value the tests need through the stand-in output database.
const char* kDumpScript = R"(from odbAccess import *
odb = openOdb('cube.odb')
inst = odb.rootAssembly.instances['PART-1-1']
fw = open('dump.txt', 'w')
for n in inst.nodes:
    print('X', n.label, *[repr(float(c)) for c in n.coordinates], file=fw)
for name in list(odb.steps.keys()):
    step = odb.steps[name]
    print('STEP', name, step.number, len(step.frames), file=fw)
    frame = step.frames[-1]
    print('FRAME', frame.description, file=fw)
    fo = frame.fieldOutputs
    for v in fo['U'].values:
        print('U', v.nodeLabel, *[repr(float(c)) for c in v.data], file=fw)
    for key in ('S', 'E'):
        for v in fo[key].getSubset(position=NODAL).values:
            print(key + 'N', v.nodeLabel, *[repr(float(c)) for c in v.data], file=fw)
        for v in fo[key].getSubset(position=ELEMENT_NODAL).values:
            print(key + 'EN', v.elementLabel, v.nodeLabel, *[repr(float(c)) for c in v.data], file=fw)
    for v in fo['S'].getSubset(position=INTEGRATION_POINT).values:
        print('SI', v.elementLabel, v.integrationPoint, *[repr(float(c)) for c in v.data], file=fw)
fw.close()
)";

// The content of dump.txt after parsing. Node coordinates are kept apart, keyed by label, so that
// the expected displacement of a row can be worked out from the node it names.
struct Dump {
    std::map<int, std::array<double, 3>> x;
    std::map<std::string, std::vector<std::vector<double>>> rows;  // by tag, numbers after the tag
    std::vector<std::string> other;
};

// STEP and FRAME lines stay as text because they hold names. In the other rows the tag is removed:
// U, SN and EN rows start with the node label, so values begin at index 1, while SI and SEN rows
// start with the element and a point or node, so values begin at index 2.
Dump ReadDump(const std::string& path)
{
    Dump d;
    for (const auto& line : Lines(ReadFile(path))) {
        auto w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "STEP" || w[0] == "FRAME") {
            d.other.push_back(line);
            continue;
        }
        std::vector<double> v;
        for (size_t i = 1; i < w.size(); ++i) v.push_back(std::strtod(w[i].c_str(), nullptr));
        if (w[0] == "X") d.x[static_cast<int>(v[0])] = {v[1], v[2], v[3]};
        else d.rows[w[0]].push_back(v);
    }
    return d;
}

class AbaqusStandinTest : public StandinTest {
protected:
    // Copies the fixture to cube.inp whatever its own name, so the job is always "cube" and the
    // dump script can open cube.odb by a fixed name. The exit status is left to the caller, as one
    // test runs this with a switch set.
    RunResult Solve(const std::string& fixture, const std::vector<std::string>& env = {})
    {
        fs::copy_file(KelTest::TestData("standins/" + fixture), Path("cube.inp"), fs::copy_options::overwrite_existing);
        return RunStandin(dir, "abaqus", {"job=cube", "cpus=1", "ask_delete=NO", "-interactive", "-analysis"}, env);
    }
    Dump SolveAndDump(const std::string& fixture)
    {
        auto r = Solve(fixture);
        EXPECT_EQ(r.status, 0) << r.err << ReadFile(Path("cube.dat"));
        EXPECT_EQ(Lines(ReadFile(Path("cube.dat"))).back(), "ANALYSIS COMPLETE");
        WriteFile(Path("dump.py"), kDumpScript);
        auto p = RunStandin(dir, "abaqus", {"python", "dump.py"});
        EXPECT_EQ(p.status, 0) << p.out << p.err;
        return ReadDump(Path("dump.txt"));
    }
};

// Pulls the cube along z with p = 100, so p / E is about 4.76e-4: the top moves up by that much
// and the sides move in by 0.3 of it, about 1.43e-4. Displacements, stresses and strains are each
// compared with this one state.
TEST_F(AbaqusStandinTest, UniaxialTensionOfTheUnitCubeMatchesTheClosedForm)
{
    const double E = 210000.0, nu = 0.3, p = 100.0, L = 1.0;
    auto d = SolveAndDump("cube_tension.inp");
    // The 81 nodes are 27 corners plus 54 midside nodes, one on each edge of the 2 x 2 x 2 grid. A
    // C3D20 element has no nodes at face centres or inside.
    ASSERT_EQ(d.x.size(), 81u);  // a 2 x 2 x 2 C3D20 cube
    ASSERT_EQ(d.other.size(), 2u);
    EXPECT_EQ(Words(d.other[0]), (std::vector<std::string>{"STEP", "LOAD", "1", "1"}));
    EXPECT_EQ(Words(d.other[1]), (std::vector<std::string>{"FRAME", "Increment", "1:", "Step", "Time", "=", "1"}));

    ASSERT_EQ(d.rows["U"].size(), 81u);
    for (const auto& u : d.rows["U"]) {
        const auto& x = d.x.at(static_cast<int>(u[0]));
        const double expect[3] = {-nu * p * x[0] / E, -nu * p * x[1] / E, p * x[2] / E};
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(u[1 + i], expect[i], 0.0, 1e-5 * p * L / E)) << "node " << u[0];
    }
    const double sigma[6] = {0, 0, p, 0, 0, 0};
    // Nodal stresses may be off by 1e-4 p = 0.01, while the integration point values below are
    // held to 1e-9 p. The nodal values are extrapolated from those points, so the looser bound
    // belongs to them alone.
    ASSERT_EQ(d.rows["SN"].size(), 81u);
    for (const auto& s : d.rows["SN"])
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(Near(s[1 + i], sigma[i], 0.0, 1e-4 * p)) << "node " << s[0];
    // Eight elements with 27 integration points each make 216 rows. The components start at index
    // 2 because the element and the point number come first.
    ASSERT_EQ(d.rows["SI"].size(), 8u * 27u);
    for (const auto& s : d.rows["SI"])
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(Near(s[2 + i], sigma[i], 0.0, 1e-9 * p)) << "element " << s[0];
    // element-nodal values: 20 per element, the element's own nodes
    EXPECT_EQ(d.rows["SEN"].size(), 8u * 20u);
    // strains: eps_zz = p / E, lateral -nu p / E, no shear (nodal values extrapolated as S's)
    for (const auto& e : d.rows["EN"]) {
        EXPECT_TRUE(Near(e[3], p / E, 1e-4));
        EXPECT_TRUE(Near(e[1], -nu * p / E, 1e-4));
        for (int i = 4; i <= 6; ++i) EXPECT_TRUE(Near(e[i], 0.0, 0.0, 1e-12));
    }
}

TEST_F(AbaqusStandinTest, PureShearGivesS23AndEngineeringE23Alone)
{
    // G is 210000 / 2.6, about 80769. The tensor shear strain is g = 0.001, so the engineering
    // strain is 0.002 and the expected S23 is 2 G g, about 161.5.
    const double E = 210000.0, nu = 0.3, g = 0.001, G = E / (2.0 * (1.0 + nu));
    auto d = SolveAndDump("cube_shear.inp");
    ASSERT_FALSE(d.rows["SN"].empty());
    // ABAQUS order 11, 22, 33, 12, 13, 23
    for (const auto& s : d.rows["SN"]) {
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(s[1 + i], 0.0, 0.0, 1e-6 * G * g)) << "S component " << i;
        EXPECT_TRUE(Near(s[6], 2.0 * G * g, 1e-4));  // ccx's nodal extrapolation, as in tension
    }
    // Index 7 is the component 23 here: two identifying numbers come first, against one in the
    // nodal rows, where the same component is at index 6.
    for (const auto& s : d.rows["SI"]) EXPECT_TRUE(Near(s[7], 2.0 * G * g, 1e-6));
    ASSERT_FALSE(d.rows["EN"].empty());
    for (const auto& e : d.rows["EN"]) {
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(e[1 + i], 0.0, 0.0, 1e-9)) << "E component " << i;
        EXPECT_TRUE(Near(e[6], 2.0 * g, 1e-4));
    }

    // the test tool writes the same strains in the DTP order xx, yy, zz, xy, yz, xz
    ASSERT_EQ(RunStandin(dir, "frd2dtp.py", {"cube.frd", "cube.dtp"}).status, 0);
    // The shear sits at index 5 in this file and at index 6 in the dump, because the DTP order
    // puts yz ahead of xz. A mix-up of the two orders would move the value to index 6, which is
    // checked to be zero.
    auto steps = ReadDtp(ReadFile(Path("cube.dtp")));
    const auto& strain = steps[1].blocks["STRAIN"];
    ASSERT_FALSE(strain.empty());
    for (const auto& e : strain) {
        EXPECT_TRUE(Near(e[5], 2.0 * g, 1e-4));
        EXPECT_TRUE(Near(e[6], 0.0, 0.0, 1e-9));
    }
    for (const auto& s : steps[1].blocks["STRESS"]) EXPECT_TRUE(Near(s[5], 2.0 * G * g, 1e-4));
}

// One C3D8 (or another type) cube with the given connectivity and extra cards.
std::string SingleElementDeck(const std::string& type, const std::string& conn, const std::string& extra)
{
    // Nodes 1 to 4 are held just enough to stop rigid motion, with z fixed below and the sides
    // free to contract. Unit forces on nodes 5 to 8 load the top with 4 in total. `extra` is
    // placed before the material, so it can hold model cards but no step cards, and it has to
    // define the set ALLN. The text NOPE anywhere in it makes the deck print a set of that name
    // instead.
    return "*Heading\none element\n*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
           "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
           "*Element, type=" + type + ", elset=E\n1, " + conn + "\n" + extra +
           "*Material, name=M\n*Elastic\n210000., 0.3\n*Solid Section, elset=E, material=M\n,\n"
           "*Step\n*Static\n*Boundary\n1, 1, 3\n2, 2, 3\n3, 3, 3\n4, 1, 1\n4, 3, 3\n"
           "*Cload\n5, 3, 1.\n6, 3, 1.\n7, 3, 1.\n8, 3, 1.\n*Node Print, nset=" +
           (Contains(extra, "NOPE") ? std::string("NOPE") : std::string("ALLN")) + "\nU\n*End Step\n";
}

// The displacement block of an ASCII .frd as written (for bitwise comparisons) and by node.
struct FrdDisplacements {
    // `text` keeps the rows exactly as printed, so two runs can be compared character for
    // character. `u` holds the same rows as numbers for comparisons with a tolerance.
    std::string text;
    std::map<int, std::array<double, 3>> u;
};

// Reads the rows between the " -4  DISP" header and the next " -3" line. Fields are cut by column,
// the node from 10 columns after the marker and three values of 12 columns each, because
// neighbouring negative numbers may touch with no blank between them. With several displacement
// blocks, `text` would hold them one after another and `u` the last value of each node.
FrdDisplacements ReadFrdDisplacements(const std::string& path)
{
    FrdDisplacements d;
    bool inBlock = false;
    for (const auto& line : Lines(ReadFile(path))) {
        if (line.rfind(" -4  DISP", 0) == 0) inBlock = true;
        else if (inBlock && line.rfind(" -3", 0) == 0) inBlock = false;
        else if (inBlock && line.rfind(" -1", 0) == 0 && line.size() >= 13 + 36) {
            d.text += line + "\n";
            auto& u = d.u[std::atoi(line.substr(3, 10).c_str())];
            for (int i = 0; i < 3; ++i) u[i] = std::strtod(line.substr(13 + 12 * i, 12).c_str(), nullptr);
        }
    }
    return d;
}

double MaxAbs(const FrdDisplacements& d)
{
    double m = 0.0;
    for (const auto& [node, u] : d.u)
        for (double c : u) m = std::max(m, std::abs(c));
    return m;
}

// Largest |u_a - u_b| over the nodes of `a`; infinity when a node of `a` is missing in `b`.
double MaxDifference(const FrdDisplacements& a, const FrdDisplacements& b)
{
    double m = 0.0;
    for (const auto& [node, u] : a.u) {
        // An infinite result exceeds any finite tolerance, so a missing node fails the caller's
        // comparison instead of being passed over.
        const auto it = b.u.find(node);
        if (it == b.u.end()) return INFINITY;
        for (int i = 0; i < 3; ++i) m = std::max(m, std::abs(u[i] - it->second[i]));
    }
    return m;
}

// Text without a newline comes back whole, since the search then gives npos and substr takes that
// as up to the end.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Half of a 40 x 40 x 20 block with an edge crack 16 deep, in 6 x 6 x 3 C3D20 graded towards the
// crack plane y = 0 (symmetry: uy = 0 on the ligament x >= 16, the crack face x < 16 free), pulled
// on y = 40 by a pressure or by a displacement; uz = 0 on z = 0, ux = 0 at one node.
std::string EdgeCrackDeck(bool pulledByDisplacement, const std::string& staticLine = "*Static")
{
    const int nx = 6, ny = 6, nz = 3;
    const double width = 40.0, height = 40.0, thickness = 20.0, depth = 16.0;
    // Numbers the points of a 13 x 13 x 7 grid with half an element between neighbours, i running
    // fastest. id(12, 0, 0) is 13 and id(0, 1, 0) is 14. Points without a node keep their number
    // unused, so the labels have gaps.
    auto id = [&](int i, int j, int k) { return 1 + i + (2 * nx + 1) * (j + (2 * ny + 1) * k); };
    // A point carries a node when at most one index is odd: none for a corner, one for a midside
    // node. Two or three odd indices are face or body centres, which C3D20 lacks. That leaves 196
    // corners and 483 midside nodes, the 679 expected by the test that reads the displacements.
    auto used = [](int i, int j, int k) { return (i % 2) + (j % 2) + (k % 2) < 2; };
    auto x = [&](int i) { return width * i / (2.0 * nx); };
    std::ostringstream deck;
    deck.precision(12);
    deck << "*Heading\nedge crack\n*Node\n";
    // The exponent 1.5 crowds the layers towards y = 0: the first element row ends at 40 x
    // (2/12)^1.5, about 2.72, while the last one spans from about 30.4 to 40.
    for (int k = 0; k <= 2 * nz; ++k)
        for (int j = 0; j <= 2 * ny; ++j)
            for (int i = 0; i <= 2 * nx; ++i)
                if (used(i, j, k))
                    deck << id(i, j, k) << ", " << x(i) << ", " << height * std::pow(j / (2.0 * ny), 1.5) << ", "
                         << thickness * k / (2.0 * nz) << "\n";
    deck << "*Element, type=C3D20, elset=ALL\n";
    // C3D20 order: corners of z-, corners of z+, edges of z-, edges of z+, vertical edges
    const int corner[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const int edge[4][2] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
    int element = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Collects the 20 nodes in the order the element type demands; another order would
                // describe a twisted element. An element spans two grid steps in each direction,
                // hence the factor 2 on i, j and k, the offset 2 for the upper face and 1 for the
                // vertical edges.
                std::vector<int> n;
                for (int dz : {0, 2})
                    for (const auto& c : corner) n.push_back(id(2 * i + c[0], 2 * j + c[1], 2 * k + dz));
                for (int dz : {0, 2})
                    for (const auto& e : edge) n.push_back(id(2 * i + e[0], 2 * j + e[1], 2 * k + dz));
                for (const auto& c : corner) n.push_back(id(2 * i + c[0], 2 * j + c[1], 2 * k + 1));
                deck << ++element;
                // The element number and the first 15 nodes fill a data line of 16 entries. The
                // separator before n[15] then ends the line with a comma, which continues the
                // element on the next one.
                for (size_t m = 0; m < n.size(); ++m) deck << (m == 15 ? ",\n" : ", ") << n[m];
                deck << "\n";
            }
    // Writes a node set from a test on the grid indices. Points without a node are skipped, so a
    // set never names a label that the *Node card did not define, and a new line is begun after 16
    // labels.
    auto nset = [&](const char* name, auto&& member) {
        deck << "*Nset, nset=" << name << "\n";
        int count = 0;
        for (int k = 0; k <= 2 * nz; ++k)
            for (int j = 0; j <= 2 * ny; ++j)
                for (int i = 0; i <= 2 * nx; ++i)
                    if (used(i, j, k) && member(i, j, k)) deck << id(i, j, k) << (++count % 16 == 0 ? "\n" : ", ");
        deck << "\n";
    };
    // The small allowance keeps a node that lies at the crack tip depth in the set despite
    // rounding. On this grid the first held node is i = 5 at x = 16.67, since i = 4 lies at 13.33
    // on the crack face.
    nset("LIGAMENT", [&](int i, int j, int) { return j == 0 && x(i) >= depth - 1e-9; });
    nset("TOP", [&](int, int j, int) { return j == 2 * ny; });
    nset("BACK", [&](int, int, int k) { return k == 0; });
    deck << "*Elset, elset=TOPEL, generate\n" << nx * (ny - 1) + 1 << ", " << nx * ny * nz << ", 1\n"
         << "*Surface, type=element, name=TOPFACE\nTOPEL, S5\n"
         << "*Material, name=STEEL\n*Elastic\n210000., 0.3\n*Solid Section, elset=ALL, material=STEEL\n,\n"
         << "*Boundary\nLIGAMENT, 2, 2\nBACK, 3, 3\n" << id(2 * nx, 0, 0) << ", 1, 1\n"
         << "*Step\n" << staticLine << "\n"
         << (pulledByDisplacement ? "*Boundary\nTOP, 2, 2, 0.02\n" : "*Dsload\nTOPFACE, P, -100.\n")
         << "*Node File\nU\n*End Step\n";
    return deck.str();
}

// ccx's own loops take the cpus the command line asks, its equation solver one thread on the
// direct and on the iterative path alike, whatever the caller's environment says; the log's first
// line says so.
TEST_F(AbaqusStandinTest, CcxLoopsTakeTheCpusAndItsSolverOneThread)
{
    // One solve and what its log must say. `cpus` is the number given on the command line, while
    // `solverLine` is the same for one and two cpus on the direct path, which is the point of the
    // first two cases.
    struct Case {
        const char* what;
        std::string staticLine;
        int cpus;
        std::string solverLine;
    };
    const std::vector<Case> cases{
        {"direct, one cpu", "*Static", 1, "Using up to 1 cpu(s) for spooles."},
        {"direct, two cpus", "*Static", 2, "Using up to 1 cpu(s) for spooles."},
        {"iterative named by the deck, two cpus", "*Static, solver=ITERATIVE SCALING", 2,
         "Solving the system of equations using the iterative solver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("crack.inp"), EdgeCrackDeck(false, c.staticLine));
        // The three variables are set to values that disagree with the command line, 4, 1 and 4,
        // so that a thread count taken from the caller's environment would show up in the log
        // lines checked below.
        auto r = RunStandin(dir, "abaqus", {"job=crack", "cpus=" + std::to_string(c.cpus), "-interactive", "-analysis"},
                            {"OMP_NUM_THREADS=4", "NUMBER_OF_CPUS=1", "CCX_NPROC_EQUATION_SOLVER=4"});
        ASSERT_EQ(r.status, 0) << r.err << ReadFile(Path("crack.dat"));
        const std::string log = ReadFile(Path("crack.log"));
        const std::string n = std::to_string(c.cpus);
        for (const std::string part : {"the symmetric stiffness/mass contributions.", "the stress calculation."})
            EXPECT_TRUE(Contains(log, "Using up to " + n + " cpu(s) for " + part)) << part << "\n" << log;
        EXPECT_TRUE(Contains(log, "Using up to 1 cpu(s) for setting up the structure of the matrix.")) << log;
        EXPECT_TRUE(Contains(log, c.solverLine)) << log;
        EXPECT_EQ(FirstLine(log), "abaqus stand-in: *Static with the deck's SOLVER= or else SPOOLES, other procedures "
                                  "with SPOOLES; ccx's stiffness and stresses on up to " + n +
                                      " thread(s), its equation solver on 1");
    }
}

// The independent truth is the solve of the same deck on one thread (cpus=1). With ccx's loops on
// 4 threads the displacements of a cracked block, pulled by a pressure or by a displacement, are
// the same but for rounding, and bitwise alike in repeated runs.
TEST_F(AbaqusStandinTest, CrackedBlockSolvesOnFourCpusAreTheOneThreadSolve)
{
    // Each call overwrites crack.inp and the results of the call before it, so the displacements
    // are parsed and returned by value before the next solve starts.
    auto solve = [&](const std::string& deck, int cpus) {
        WriteFile(Path("crack.inp"), deck);
        auto r = RunStandin(dir, "abaqus", {"job=crack", "cpus=" + std::to_string(cpus), "-interactive", "-analysis"});
        EXPECT_EQ(r.status, 0) << r.err << ReadFile(Path("crack.dat"));
        return ReadFrdDisplacements(Path("crack.frd"));
    };
    for (const bool pulledByDisplacement : {false, true}) {
        SCOPED_TRACE(pulledByDisplacement ? "displacement" : "pressure");
        const auto truth = solve(EdgeCrackDeck(pulledByDisplacement), 1);
        ASSERT_EQ(truth.u.size(), 679u);
        const auto first = solve(EdgeCrackDeck(pulledByDisplacement), 4);
        const auto second = solve(EdgeCrackDeck(pulledByDisplacement), 4);
        const double scale = MaxAbs(truth);
        ASSERT_GT(scale, 0.0);
        // The bound is relative to the largest displacement of the one-thread solve, not to each
        // value, since a component close to zero could differ by a large share of itself through
        // rounding alone.
        EXPECT_LE(MaxDifference(truth, first), 1e-9 * scale);
        // Compares the two four-thread runs with each other as printed text. The one-thread solve
        // is left out here, as its rounding may differ.
        EXPECT_EQ(first.text, second.text);
    }
}

// A spring of negative stiffness makes the matrix indefinite: ccx's iterative solver then returns
// NaN and still reports "Job finished", its direct solver the solution. A result that is not a
// number fails the run.
TEST_F(AbaqusStandinTest, ResultsThatAreNotNumbersFailTheRun)
{
    // Adds a spring of stiffness -5e5 at node 7 in direction 3. The cube itself resists a uniform
    // pull with E A / L = 210000, so for that motion the sum is 210000 - 500000, which is
    // negative, and the matrix is no longer positive definite.
    const std::string spring = "*Nset, nset=ALLN, generate\n1, 8, 1\n*Element, type=SPRING1, elset=SOFT\n2, 7\n"
                               "*Spring, elset=SOFT\n3\n-5.e5\n";
    struct Case {
        const char* what;
        std::string staticLine;
        std::string resultsFile;  // the deck's request for the file ccx writes the displacements to
        const char* error;        // in the data file; empty: solved
    };
    const std::vector<Case> cases{
        {"direct", "*Static", "", ""},
        {"iterative, printed", "*Static, solver=ITERATIVE SCALING", "",
         "***ERROR: ccx printed a value that is not a number (2 NaN"},
        {"iterative, results file", "*Static, solver=ITERATIVE SCALING", "*Node File\nU\n",
         "***ERROR: ccx returned a displacement that is not a number (node 2, step 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* ext : {".dat", ".frd", ".log"}) fs::remove(Path(std::string("spring") + ext));
        std::string deck = SingleElementDeck("C3D8", "1, 2, 3, 4, 5, 6, 7, 8", spring);
        // Replaces the eight characters of "*Static" with its newline. The results request is then
        // put ahead of *End Step, because it has to stand inside the step.
        deck.replace(deck.find("*Static\n"), 8, c.staticLine + "\n");
        deck.replace(deck.find("*End Step"), 9, c.resultsFile + "*End Step");
        WriteFile(Path("spring.inp"), deck);
        auto r = RunStandin(dir, "abaqus", {"job=spring", "cpus=2", "-interactive", "-analysis"});
        const std::string dat = ReadFile(Path("spring.dat"));
        EXPECT_TRUE(Contains(ReadFile(Path("spring.log")), "Job finished"));
        if (std::string(c.error).empty()) {
            EXPECT_EQ(r.status, 0) << dat;
            EXPECT_TRUE(Contains(dat, "displacements")) << dat;
            EXPECT_TRUE(Contains(dat, "ANALYSIS COMPLETE"));
        } else {
            EXPECT_NE(r.status, 0);
            EXPECT_TRUE(Contains(dat, c.error)) << dat;
            EXPECT_FALSE(Contains(dat, "ANALYSIS COMPLETE"));
        }
    }
}

TEST_F(AbaqusStandinTest, DecksCcxWouldSolveDifferentlyAreRefused)
{
    struct Case {
        const char* what;
        std::string deck;
        std::vector<std::string> args;
        std::vector<std::string> env;
        bool ccxRuns;
        std::vector<std::string> named{};  // words the data file's error names
    };
    const std::string good = "1, 2, 3, 4, 5, 6, 7, 8";
    const std::string nset = "*Nset, nset=ALLN, generate\n1, 8, 1\n";
    const std::vector<std::string> run{"job=one", "-interactive", "-analysis"};
    // the cube's top face (nodes 5-8, loaded without an amplitude) coupled to node 9 above it
    std::string coupled = SingleElementDeck(
        "C3D8", good, nset + "*Node\n9, 0.5, 0.5, 2.\n*Surface, type=ELEMENT, name=TOP\nE, S2\n"
                             "*Coupling, constraint name=CP1, ref node=9, surface=TOP\n*Distributing\n1, 6\n"
                             "*Amplitude, name=A1\n0., 0., 1., 1.\n");
    // Puts a second *Cload into the step, ahead of *Node Print, that loads the reference node 9 on
    // amplitude A1. The coupled face already carries loads without an amplitude, so the coupling
    // ends up loaded in two different ways, which is what the case needs.
    coupled.replace(coupled.find("*Node Print"), 11, "*Cload, amplitude=A1\n9, 1, 10.\n*Node Print");
    const std::vector<Case> cases{
        {"inverted C3D8", SingleElementDeck("C3D8", "5, 6, 7, 8, 1, 2, 3, 4", nset), run, {}, true},
        {"C3D5", SingleElementDeck("C3D5", "1, 2, 3, 4, 5", nset), run, {}, false},
        {"instance", "*Part, name=P\n*End Part\n*Assembly, name=A\n*Instance, name=I, part=P\n*End Instance\n"
                     "*End Assembly\n" + SingleElementDeck("C3D8", good, nset), run, {}, false},
        {"general contact", SingleElementDeck("C3D8", good, nset) + "*Contact\n*Contact Inclusions, ALL EXTERIOR\n",
         run, {}, false},
        {"print of an undefined set", SingleElementDeck("C3D8", good, "*Nset, nset=ALLN\n1\n** NOPE\n"), run, {}, true},
        {"data check", SingleElementDeck("C3D8", good, nset), {"job=one", "-interactive", "-datacheck"}, {}, false},
        {"failure asked for", SingleElementDeck("C3D8", good, nset), run, {"KEL_STANDIN_FAIL=1"}, false},
        {"connector element", SingleElementDeck("C3D8", good, nset + "*Element, type=CONN3D2, elset=Wire-1\n9, 5, 7\n"
                                                                  "*Connector Section, elset=Wire-1\nBeam,\n"),
         run, {}, false, {"CONN3D2", "Wire-1", "connector"}},
        {"distributing coupling loaded on two amplitudes", coupled, run, {}, false,
         {"distributing coupling CP1", "9, 1, 10. (amplitude A1)", "5, 3, 1. (no amplitude)"}},
    };
    for (const auto& c : cases) {
        // Old files must go before each case: the presence of one.log decides whether ccx ran, and
        // a leftover from the first case, where it did, would spoil the later ones.
        for (const char* ext : {".dat", ".frd", ".log"}) fs::remove(Path(std::string("one") + ext));
        WriteFile(Path("one.inp"), c.deck);
        auto r = RunStandin(dir, "abaqus", c.args, c.env);
        EXPECT_NE(r.status, 0) << c.what;
        const auto dat = ReadFile(Path("one.dat"));
        EXPECT_TRUE(Contains(dat, "***ERROR: ")) << c.what << "\n" << dat;
        for (const auto& word : c.named) EXPECT_TRUE(Contains(dat, word)) << c.what << ": " << word << "\n" << dat;
        EXPECT_FALSE(Contains(dat, "ANALYSIS COMPLETE")) << c.what;
        EXPECT_EQ(fs::exists(Path("one.log")), c.ccxRuns) << c.what;
    }
    // the inverted element: ccx's own words reach the data file
    WriteFile(Path("one.inp"), SingleElementDeck("C3D8", "5, 6, 7, 8, 1, 2, 3, 4", nset));
    // The deck is run again because the loop has since overwritten one.dat with the output of its
    // later cases.
    RunStandin(dir, "abaqus", run);
    EXPECT_TRUE(Contains(ReadFile(Path("one.dat")), "nonpositive jacobian")) << ReadFile(Path("one.dat"));

    // a sound deck runs, and without its results file when asked
    auto r = Solve("cube_tension.inp", {"KEL_STANDIN_NO_RESULTS=1"});
    // Here the missing results file is no failure: the status is 0, the data file ends as complete
    // and the .sta file is there, with just the .frd left out.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Contains(ReadFile(Path("cube.dat")), "ANALYSIS COMPLETE"));
    EXPECT_FALSE(fs::exists(Path("cube.frd")));
    EXPECT_TRUE(fs::exists(Path("cube.sta")));
}

// Cards ABAQUS accepts and ccx has no use for (it reads them as cards it cannot interpret) leave
// the solve as it is: the cube of SingleElementDeck carries 4 on its unit top face, so its top
// moves up by 4 / E and node 2 sideways by -nu 4 / E.
TEST_F(AbaqusStandinTest, CardsCcxHasNoUseForLeaveTheSolveAlone)
{
    const double E = 210000.0, nu = 0.3;
    struct Case {
        const char* what;
        // The first occurrence of `from` in the deck is replaced by `to`, so `from` has to appear
        // in what SingleElementDeck writes.
        std::string from, to;  // the text of the deck replaced
    };
    const std::vector<Case> cases{
        {"an interaction's thickness line", "*Material", "*Surface Interaction, name=IntProp-1\n1.,\n*Friction\n0.2\n"
                                                         "*Material"},
        {"a step's description", "*Step\n", "*Step, name=Step-1, nlgeom=NO\nPull the top face\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* ext : {".dat", ".frd", ".log"}) fs::remove(Path(std::string("card") + ext));
        std::string deck = SingleElementDeck("C3D8", "1, 2, 3, 4, 5, 6, 7, 8", "*Nset, nset=ALLN, generate\n1, 8, 1\n");
        deck.replace(deck.find(c.from), c.from.size(), c.to);
        // The basic deck asks for printed displacements alone. This request makes ccx write the
        // .frd file that the comparison below reads.
        deck.replace(deck.find("*End Step"), 9, "*Node File\nU\n*End Step");
        WriteFile(Path("card.inp"), deck);
        auto r = RunStandin(dir, "abaqus", {"job=card", "-interactive", "-analysis"});
        const std::string dat = ReadFile(Path("card.dat"));
        ASSERT_EQ(r.status, 0) << dat;
        EXPECT_TRUE(Contains(dat, "ANALYSIS COMPLETE")) << dat;
        const auto frd = ReadFrdDisplacements(Path("card.frd"));
        ASSERT_EQ(frd.u.size(), 8u);
        // The stress is 4 on a unit area, so the top rises by 4 / 210000, about 1.905e-5. Node 2
        // is at x = 1 and free in x, so it shows the full sideways contraction of 0.3 times that,
        // about -5.71e-6.
        for (int node : {5, 6, 7, 8}) EXPECT_TRUE(Near(frd.u.at(node)[2], 4.0 / E, 1e-5)) << "node " << node;
        EXPECT_TRUE(Near(frd.u.at(2)[0], -nu * 4.0 / E, 1e-5));
    }
}

TEST_F(AbaqusStandinTest, ScriptsOfTheSystemRunAgainstTheOutputDatabase)
{
    ASSERT_EQ(Solve("cube_tension.inp").status, 0);
    // the stress-extraction script the ABAQUS wrapper writes (Python 3 form, stress and strain kinds)
    WriteFile(Path("stressDtpFile.py"),
              "from odbAccess import *\nfrom abaqusConstants import *\nimport os\nos.chdir('.')\n\n"
              "odb = openOdb('cube.odb', readOnly=True)\nfw = open('cube.dtp','w')\n"
              "print(\"NUM STEP\", len(list(odb.steps.keys())), file=fw)\n\n"
              "for step_name in list(odb.steps.keys()):\n"
              "    step = odb.steps[step_name]\n    step_num = step.number\n"
              "    print(\"LOADSTEP\", step_num, file=fw)\n"
              "    num_frames = len(odb.steps[step_name].frames)\n"
              "    for i in range(num_frames): \n"
              "        print(\"SUBSTEP\", i, file=fw)\n"
              "        frame = odb.steps[step_name].frames[i]\n"
              "        for fk in list(frame.fieldOutputs.keys()):\n"
              "            if len(fk) >= 1 and fk[0:1] == 'S' :\n"
              "                stress = frame.fieldOutputs[fk]\n"
              "                field = stress.getSubset(position=NODAL)\n"
              "                fieldValues = field.values\n"
              "                if len(fieldValues) == 0:\n"
              "                    print(\"STRESS ELEMENT NODAL\", file=fw)\n"
              "                else:\n"
              "                    print(\"STRESS\", file=fw)\n"
              "                    for foS in fieldValues:\n"
              "                        strs = foS.data\n"
              "                        print(foS.nodeLabel,\"  \",float(strs[0]),\"  \",float(strs[1]),\"  \","
              "float(strs[2]),\"  \",float(strs[3]),\"  \",float(strs[4]),\"  \",float(strs[5]), file=fw)\n"
              "fw.close()\n");
    auto r = RunStandin(dir, "abaqus", {"python", "stressDtpFile.py"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    int numSteps = 0;
    // The script also prints SUBSTEP lines, which ReadDtp takes for headers that the STRESS line
    // replaces. The rows of further frames, or of another field whose name starts with S, would
    // gather under the same STRESS key.
    auto steps = ReadDtp(ReadFile(Path("cube.dtp")), &numSteps);
    EXPECT_EQ(numSteps, 1);
    const auto& rows = steps[1].blocks["STRESS"];
    // Exactly 81 rows therefore also shows that one frame and one such field were written. Index 3
    // is S33, after the node label, and equals the applied pressure of 100.
    ASSERT_EQ(rows.size(), 81u);
    for (const auto& s : rows) EXPECT_TRUE(Near(s[3], 100.0, 1e-4));

    // a failing script and a missing one
    EXPECT_NE(RunStandin(dir, "abaqus", {"python", "stressDtpFile.py"}, {"KEL_STANDIN_FAIL=1"}).status, 0);
    EXPECT_NE(RunStandin(dir, "abaqus", {"python", "missing.py"}).status, 0);
    WriteFile(Path("bad.py"), "from odbAccess import *\nprint('opening')\nopenOdb('none.odb')\n");
    // The script's traceback comes on standard error, its prints on standard output.
    auto bad = RunStandin(dir, "abaqus", {"python", "bad.py"});
    EXPECT_NE(bad.status, 0);
    // The comparison is exact: the line printed before the failure must arrive, and no part of the
    // traceback may be mixed into standard output.
    EXPECT_EQ(bad.out, "opening\n");
    EXPECT_NE(bad.err.find("Traceback"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("none.odb"), std::string::npos) << bad.err;
}

#endif  // KEL_STANDIN_HAVE_CCX

#if KEL_STANDIN_HAVE_TETGEN

TEST_F(StandinTest, VolumeMeshingKeepsTheSurfaceNodesAndWritesTetrahedra)
{
    fs::create_directories(Path("mesh"));
    // a unit cube's closed surface, outward triangles, node ids 11 to 18
    WriteFile(Path("mesh/surface_mesh.inp"),
              "*Heading\nsurface\n*Node\n11, 0, 0, 0\n12, 1, 0, 0\n13, 1, 1, 0\n14, 0, 1, 0\n"
              "15, 0, 0, 1\n16, 1, 0, 1\n17, 1, 1, 1\n18, 0, 1, 1\n*Element, type=S3, elset=SURF\n"
              "1, 11, 13, 12\n2, 11, 14, 13\n3, 15, 16, 17\n4, 15, 17, 18\n5, 11, 12, 16\n6, 11, 16, 15\n"
              "7, 12, 13, 17\n8, 12, 17, 16\n9, 13, 14, 18\n10, 13, 18, 17\n11, 14, 11, 15\n12, 14, 15, 18\n");
    const std::string d = Path("mesh");
    WriteFile(Path("mesh/surf_to_vol.py"),
              "from abaqus import *\nfrom abaqusConstants import *\nimport regionToolset\nimport part\n"
              "import assembly\nimport mesh\nimport job\nimport os\nos.chdir('" + d + "')\n"
              "mdb.ModelFromInputFile(name='surface_mesh',inputFileName='" + d + "/surface_mesh.inp')\n"
              "a = mdb.models['surface_mesh'].rootAssembly\n"
              "mdb.Job(name='volume_mesh_from_surface_mesh', model='surface_mesh', type=ANALYSIS)\n\n"
              "mdb.jobs['volume_mesh_from_surface_mesh'].writeInput(consistencyChecking=OFF)\n\n");
    auto r = RunStandin(d, "abaqus", {"cae", "noGUI=surf_to_vol.py"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto text = ReadFile(Path("mesh/volume_mesh_from_surface_mesh.inp"));
    ASSERT_TRUE(Contains(text, "*Element, type=C3D4")) << text;
    std::map<int, std::array<double, 3>> nodes;
    std::vector<std::array<int, 4>> tets;
    // Tracks which card the data lines belong to: 1 for nodes, 2 for elements, 0 for cards whose
    // data is skipped. The heading's text line is passed over in this way, as it would not parse
    // as numbers.
    int mode = 0;
    for (const auto& line : Lines(text)) {
        if (line.rfind("*Node", 0) == 0) mode = 1;
        else if (line.rfind("*Element", 0) == 0) mode = 2;
        else if (line.rfind("*", 0) == 0) mode = 0;
        else if (mode) {
            std::vector<double> v;
            std::istringstream in(line);
            for (std::string t; std::getline(in, t, ',');) v.push_back(std::strtod(t.c_str(), nullptr));
            if (mode == 1) nodes[static_cast<int>(v[0])] = {v[1], v[2], v[3]};
            else tets.push_back({static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]), static_cast<int>(v[4])});
        }
    }
    const std::map<int, std::array<double, 3>> corners{{11, {0, 0, 0}}, {12, {1, 0, 0}}, {13, {1, 1, 0}}, {14, {0, 1, 0}},
                                                       {15, {0, 0, 1}}, {16, {1, 0, 1}}, {17, {1, 1, 1}}, {18, {0, 1, 1}}};
    // The coordinates are compared exactly, without a tolerance, since the surface nodes have to
    // come through meshing under their own ids and unmoved. A lost id makes at() throw, which
    // fails the test.
    for (const auto& [id, x] : corners) EXPECT_EQ(nodes.at(id), x) << "node " << id;
    // Adds up the tetrahedra as |u . (v x w)| / 6, with the three edges taken from the first node.
    // Three unit edges at right angles give 1/6. Tetrahedra that fill the cube without gap or
    // overlap add up to 1. The absolute value makes the sum independent of node order, so the
    // orientation of the elements is not tested here.
    double volume = 0.0;
    for (const auto& t : tets) {
        const auto &a = nodes.at(t[0]), &b = nodes.at(t[1]), &c = nodes.at(t[2]), &e = nodes.at(t[3]);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
                     w[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
        volume += std::abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                           u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0;
    }
    EXPECT_TRUE(Near(volume, 1.0, 1e-12));
}

#endif  // KEL_STANDIN_HAVE_TETGEN

}  // namespace
