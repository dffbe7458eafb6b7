/*
 * Drives the functions that build, split and update ANSYS command lines, write the database
 * conversion macro, and rewrite Workbench inputs and decks with load steps. A typical test fills
 * the options or writes small files into its own temporary directory, makes the call, then
 * compares the command text, the argument vector, the files on disk and the captured warnings with
 * values written out by hand. Outputs are often filled with "stale" text first, so that an empty
 * result proves the call cleared them. Refusals show in two ways: an emptied output with a
 * warning, or, when replacing a deck fails, an AnsysRunFileError. The working directory, the
 * file-size limit with its signal handler, and the write fault of AtomicFile outlive a single
 * call, so scope guards put them back.
 */
#include "translators/ansys/ansys_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

#ifndef PATH_MAX
// POSIX lets a system leave PATH_MAX undefined. The length tests compute both sides of the limit
// from it, so the value here has to agree with the limit the tested functions apply.
#define PATH_MAX 4096
#endif

namespace {

namespace fs = std::filesystem;
using KTools::String;
using KelTest::LogCapture;

using Args = std::vector<std::string>;

// Copies the list into standard strings so that EXPECT_EQ can compare whole vectors and print both
// on a mismatch. The copy goes through CStr(), so a text holding a NUL character would end there.
Args ToStd(const KTools::List<String>& list)
{
    Args out;
    for (const String& s : list) out.emplace_back(s.CStr());
    return out;
}

std::string Str(const String& s) { return std::string(s.CStr()); }

// Looks at the directory entry itself and does not follow links: a dangling symbolic link counts
// as existing, and so does a directory. The tests that expect no file need this, because a
// leftover link would otherwise go unnoticed.
bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// The options of the documented example: ansys232, licence ansys, 4 processes, SMP, job name from
// the deck, base name only.
AnsysOutOptions ExampleOptions()
{
    // Tests start from these values and change only what they examine. The expected lines repeat
    // them, so another default here changes nearly every expected text below.
    AnsysOutOptions options;
    options.executable = "ansys232";
    options.license = "ansys";
    options.num_procs = 4;
    options.use_mpi = false;
    options.set_jobname = 1;
    options.include_path = false;
    return options;
}

// Restores the working directory when the test leaves.
class WorkingDirectory {
public:
    // The old directory is stored in the initializer list, before the body changes it. The working
    // directory belongs to the whole process, so relative paths in other threads move with it
    // while the object lives.
    explicit WorkingDirectory(const std::string& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() { fs::current_path(previous_); }
    // A copy would change the directory back a second time, at the end of its own scope, so
    // copying is ruled out.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path previous_;
};

}  // namespace

// ----- BuildAnsysCommandLine -----

TEST(AnsysRunCommandLine, DocumentedExampleIsReproducedExactly)
{
    AnsysOutOptions options = ExampleOptions();
    BuildAnsysCommandLine("C:\\work\\plate_full.cdb", options);
    // The text quotes the executable and both file names but leaves the job name bare. With
    // include_path off, the directory C:\work is dropped everywhere, and the output name is the
    // deck's base name with .out.
    EXPECT_EQ(Str(options.command),
              R"("ansys232" -b -p ansys -np 4 -smp -j plate_full -i "plate_full.cdb" -o "plate_full.out")");
    EXPECT_EQ(ToStd(options.command_args), (Args{"ansys232", "-b", "-p", "ansys", "-np", "4", "-smp", "-j", "plate_full",
                                                 "-i", "plate_full.cdb", "-o", "plate_full.out"}));
    // Splitting the text gives back the vector here because no unquoted value contains a blank.
    // JobNameWithBlankIsOneArgument shows a case where the two differ.
    EXPECT_EQ(ToStd(SplitAnsysCommandLine(options.command)), ToStd(options.command_args));
}

// The rows together fix the order of the options: executable, -b, -p, -m, -db, -np, -smp or -dis,
// -mpi, the user command, -j, -i, -o. An option that does not apply vanishes together with its
// value and its blank.
TEST(AnsysRunCommandLine, TableOfEdgeCases)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // convert to it.
        void (*change)(AnsysOutOptions&);
        const char* deck;
        const char* expected;
    };
    // Each row changes the documented example in one way; the expected line is written out by hand.
    const Case cases[] = {
        {"quoted executable kept", [](AnsysOutOptions& o) { o.executable = "\"C:/Program Files/ansys232\""; },
         "plate.cdb", R"("C:/Program Files/ansys232" -b -p ansys -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"empty executable", [](AnsysOutOptions& o) { o.executable = ""; }, "plate.cdb",
         R"("" -b -p ansys -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"one process, no memory", [](AnsysOutOptions& o) { o.num_procs = 1; }, "plate.cdb",
         R"("ansys232" -b -p ansys -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"zero processes", [](AnsysOutOptions& o) { o.num_procs = 0; }, "plate.cdb",
         R"("ansys232" -b -p ansys -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"two processes", [](AnsysOutOptions& o) { o.num_procs = 2; }, "plate.cdb",
         R"("ansys232" -b -p ansys -np 2 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"memory and database",
         [](AnsysOutOptions& o) {
             o.total_mem = 2048;
             o.db_mem = 512;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -m 2048 -db 512 -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"memory 1, database 0",
         [](AnsysOutOptions& o) {
             // Memory options appear from 1 upwards: 1 gives "-m 1" while 0 leaves out -db. The
             // process count has another threshold, as 1 and 0 both drop -np and only 2 brings it
             // back.
             o.total_mem = 1;
             o.db_mem = 0;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -m 1 -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"negative memory",
         [](AnsysOutOptions& o) {
             o.total_mem = -5;
             o.db_mem = -1;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"mpi without library",
         [](AnsysOutOptions& o) {
             // Distributed mode without a library choice gives -dis alone. Only the choices 1, 2
             // and 3 add an -mpi name; 0 here and 4 below give the same line.
             o.use_mpi = true;
             o.mpi_lib = 0;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -dis -j plate -i "plate.cdb" -o "plate.out")"},
        {"mpi pcmpi",
         [](AnsysOutOptions& o) {
             o.use_mpi = true;
             o.mpi_lib = 1;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -dis -mpi pcmpi -j plate -i "plate.cdb" -o "plate.out")"},
        {"mpi intelmpi",
         [](AnsysOutOptions& o) {
             o.use_mpi = true;
             o.mpi_lib = 2;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -dis -mpi intelmpi -j plate -i "plate.cdb" -o "plate.out")"},
        {"mpi openmpi",
         [](AnsysOutOptions& o) {
             o.use_mpi = true;
             o.mpi_lib = 3;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -dis -mpi openmpi -j plate -i "plate.cdb" -o "plate.out")"},
        {"mpi library 4",
         [](AnsysOutOptions& o) {
             o.use_mpi = true;
             // A number outside the known libraries is not an error: -mpi is left out and the rest
             // of the line stays as it is.
             o.mpi_lib = 4;
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -dis -j plate -i "plate.cdb" -o "plate.out")"},
        {"licence of blanks", [](AnsysOutOptions& o) { o.license = "   "; }, "plate.cdb",
         R"("ansys232" -b -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"empty licence", [](AnsysOutOptions& o) { o.license = ""; }, "plate.cdb",
         R"("ansys232" -b -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"licence with two leading blanks", [](AnsysOutOptions& o) { o.license = "  ansys"; }, "plate.cdb",
         R"("ansys232" -b -p   ansys -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"no job name", [](AnsysOutOptions& o) { o.set_jobname = 0; }, "plate.cdb",
         R"("ansys232" -b -p ansys -np 4 -smp -i "plate.cdb" -o "plate.out")"},
        {"negative job-name choice", [](AnsysOutOptions& o) { o.set_jobname = -1; }, "plate.cdb",
         R"("ansys232" -b -p ansys -np 4 -smp -i "plate.cdb" -o "plate.out")"},
        {"job name text empty", [](AnsysOutOptions& o) { o.set_jobname = 2; }, "plate.cdb",
         R"("ansys232" -b -p ansys -np 4 -smp -j file -i "plate.cdb" -o "plate.out")"},
        {"job name text",
         [](AnsysOutOptions& o) {
             // Choice 2 takes the job name from the jobname text. The row before this one leaves
             // that text empty and gets the name "file", so -j is not left without a value.
             o.set_jobname = 2;
             o.jobname = "run7";
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -smp -j run7 -i "plate.cdb" -o "plate.out")"},
        {"job-name choice 5 is the text",
         [](AnsysOutOptions& o) {
             // Any choice above 1 tried here acts like 2, while 0 and -1 remove -j altogether.
             o.set_jobname = 5;
             o.jobname = "run7";
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -smp -j run7 -i "plate.cdb" -o "plate.out")"},
        {"user command off keeps text out", [](AnsysOutOptions& o) { o.usercmd = "-g"; }, "plate.cdb",
         R"("ansys232" -b -p ansys -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
        {"user command",
         [](AnsysOutOptions& o) {
             // The text goes in unquoted between the parallel options and -j, so it can carry
             // several options of its own. Without add_usercmd the text is ignored, as the row
             // above shows.
             o.add_usercmd = true;
             o.usercmd = "-acc nvidia";
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -smp -acc nvidia -j plate -i "plate.cdb" -o "plate.out")"},
        {"empty user command",
         [](AnsysOutOptions& o) {
             // An empty user command still brings its separating blank, which is why the expected
             // line has two blanks between -smp and -j.
             o.add_usercmd = true;
             o.usercmd = "";
         },
         "plate.cdb", R"("ansys232" -b -p ansys -np 4 -smp  -j plate -i "plate.cdb" -o "plate.out")"},
        {"full path kept", [](AnsysOutOptions& o) { o.include_path = true; }, "/home/u/my models/plate.cdb",
         R"("ansys232" -b -p ansys -np 4 -smp -j /home/u/my models/plate -i "/home/u/my models/plate.cdb" -o "/home/u/my models/plate.out")"},
        {"deck without extension", [](AnsysOutOptions&) {}, "C:\\work\\plate_full",
         R"("ansys232" -b -p ansys -np 4 -smp -j plate_full -i "plate_full.cdb" -o "plate_full.out")"},
        {"full path without extension", [](AnsysOutOptions& o) { o.include_path = true; }, "/w/plate_full",
         R"("ansys232" -b -p ansys -np 4 -smp -j /w/plate_full -i "/w/plate_full.cdb" -o "/w/plate_full.out")"},
        {"forward slashes", [](AnsysOutOptions&) {}, "/w/sub/plate.CDB",
         R"("ansys232" -b -p ansys -np 4 -smp -j plate -i "plate.cdb" -o "plate.out")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Options are built anew for each row, so a change made by one row cannot reach the next.
        AnsysOutOptions options = ExampleOptions();
        c.change(options);
        BuildAnsysCommandLine(c.deck, options);
        EXPECT_EQ(Str(options.command), c.expected);
    }
}

// Without a deck there is nothing to run. Both outputs have to be emptied, or a caller could start
// the command left over from an earlier deck.
TEST(AnsysRunCommandLine, EmptyDeckEmptiesWhateverCommandHeld)
{
    AnsysOutOptions options = ExampleOptions();
    options.command = "\"ansys232\" -b -i \"old.cdb\"";
    options.command_args.Append("ansys232");
    BuildAnsysCommandLine("", options);
    EXPECT_TRUE(options.command.IsEmpty());
    EXPECT_EQ(options.command_args.Count(), 0);
}

// Using the same options object twice must leave only the second deck in both outputs. A vector
// that was appended to would hold 26 entries instead of 13.
TEST(AnsysRunCommandLine, CommandIsReplacedNotAppended)
{
    AnsysOutOptions options = ExampleOptions();
    BuildAnsysCommandLine("a.cdb", options);
    BuildAnsysCommandLine("b.cdb", options);
    EXPECT_EQ(Str(options.command), R"("ansys232" -b -p ansys -np 4 -smp -j b -i "b.cdb" -o "b.out")");
    EXPECT_EQ(ToStd(options.command_args),
              (Args{"ansys232", "-b", "-p", "ansys", "-np", "4", "-smp", "-j", "b", "-i", "b.cdb", "-o", "b.out"}));
}

// The vector has to hold exactly what the program receives: paths with blanks stay one entry and
// the quotes of the display text are gone. The user command is split by the same quoting rules,
// and the double blank before -acc yields no empty argument.
TEST(AnsysRunCommandLine, ArgumentVectorKeepsDeckPathWithBlanksAndQuotedUserGroup)
{
    AnsysOutOptions options = ExampleOptions();
    options.executable = "/opt/ANSYS Inc/v232/ansys/bin/ansys232";
    options.include_path = true;
    // Choice 0 leaves -j out. The job name would stand unquoted in the text, and with the blanks
    // in this path the text would no longer split back into the vector.
    options.set_jobname = 0;
    options.total_mem = 4096;
    options.use_mpi = true;
    options.mpi_lib = 2;
    options.add_usercmd = true;
    options.usercmd = "-custom \"/opt/my dir/user.exe\"  -acc nvidia";
    BuildAnsysCommandLine("/home/u/my models/plate full.cdb", options);
    EXPECT_EQ(Str(options.command),
              R"("/opt/ANSYS Inc/v232/ansys/bin/ansys232" -b -p ansys -m 4096 -np 4 -dis -mpi intelmpi )"
              R"(-custom "/opt/my dir/user.exe"  -acc nvidia )"
              R"(-i "/home/u/my models/plate full.cdb" -o "/home/u/my models/plate full.out")");
    const Args expected{"/opt/ANSYS Inc/v232/ansys/bin/ansys232",
                        "-b",
                        "-p",
                        "ansys",
                        "-m",
                        "4096",
                        "-np",
                        "4",
                        "-dis",
                        "-mpi",
                        "intelmpi",
                        "-custom",
                        "/opt/my dir/user.exe",
                        "-acc",
                        "nvidia",
                        "-i",
                        "/home/u/my models/plate full.cdb",
                        "-o",
                        "/home/u/my models/plate full.out"};
    EXPECT_EQ(ToStd(options.command_args), expected);
    // The display text splits back into the same vector.
    EXPECT_EQ(ToStd(SplitAnsysCommandLine(options.command)), expected);
}

// Quotes already around the executable are not doubled in the text and are removed in the vector.
// Blanks around the licence are trimmed in the vector, although the text keeps leading ones, as
// the table above shows.
TEST(AnsysRunCommandLine, ArgumentVectorOfQuotedExecutableAndBlankLicence)
{
    AnsysOutOptions options = ExampleOptions();
    options.executable = "\"C:/Program Files/ansys232\"";
    options.license = "  ansys  ";
    BuildAnsysCommandLine("plate.cdb", options);
    EXPECT_EQ(ToStd(options.command_args), (Args{"C:/Program Files/ansys232", "-b", "-p", "ansys", "-np", "4", "-smp",
                                                 "-j", "plate", "-i", "plate.cdb", "-o", "plate.out"}));

    options.executable = "";
    BuildAnsysCommandLine("plate.cdb", options);
    // Stops the test before the element below is read from an empty list.
    ASSERT_GE(options.command_args.Count(), 1);
    // An empty executable still fills the first slot. If it were dropped, "-b" would move into the
    // place of the program name.
    EXPECT_EQ(Str(options.command_args[0]), "");
}

// The text shows the job name without quotes, so splitting it would give "my" and "job" as two
// arguments. The vector keeps "my job" whole, which shows that it is not simply the split text.
TEST(AnsysRunCommandLine, JobNameWithBlankIsOneArgument)
{
    AnsysOutOptions options = ExampleOptions();
    options.set_jobname = 2;
    options.jobname = "my job";
    BuildAnsysCommandLine("plate.cdb", options);
    EXPECT_EQ(Str(options.command), R"("ansys232" -b -p ansys -np 4 -smp -j my job -i "plate.cdb" -o "plate.out")");
    EXPECT_EQ(ToStd(options.command_args), (Args{"ansys232", "-b", "-p", "ansys", "-np", "4", "-smp", "-j", "my job",
                                                 "-i", "plate.cdb", "-o", "plate.out"}));
}

TEST(AnsysRunCommandLine, LongPathIsWholeUpToTheLimitAndRefusedBeyond)
{
    // A path far beyond 1024 characters (a common fixed buffer size) comes out whole.
    const std::string dir = "/" + std::string(2990, 'd');
    // The directory has 2991 characters and appears three times in the line, after -j, -i and -o,
    // so the command is longer than PATH_MAX would allow for a single path. The limit applies to
    // each path, not to the line.
    AnsysOutOptions options = ExampleOptions();
    options.include_path = true;
    BuildAnsysCommandLine((dir + "/plate.cdb").c_str(), options);
    EXPECT_EQ(Str(options.command), "\"ansys232\" -b -p ansys -np 4 -smp -j " + dir + "/plate -i \"" + dir +
                                        "/plate.cdb\" -o \"" + dir + "/plate.out\"");

    // Both sides of the limit: PATH_MAX counts the terminating NUL.
    const std::string fits = "/" + std::string(PATH_MAX - 1 - 5, 'p') + ".cdb";
    // One slash, PATH_MAX - 6 letters and the four characters of ".cdb" make PATH_MAX - 1. With a
    // limit of 4096 that is 1 + 4090 + 4 = 4095, the longest path that leaves room for the NUL.
    ASSERT_EQ(fits.size(), static_cast<size_t>(PATH_MAX - 1));
    BuildAnsysCommandLine(fits.c_str(), options);
    EXPECT_NE(Str(options.command).find(fits), std::string::npos);

    const std::string tooLong = "/" + std::string(PATH_MAX - 5, 'p') + ".cdb";
    // One letter more gives 1 + 4091 + 4 = 4096 characters, which leaves no room for the NUL.
    ASSERT_EQ(tooLong.size(), static_cast<size_t>(PATH_MAX));
    LogCapture log;
    BuildAnsysCommandLine(tooLong.c_str(), options);
    // The options still held the command of the previous call, so an empty text proves that a
    // refusal clears both outputs and does not merely skip the work.
    EXPECT_TRUE(options.command.IsEmpty());
    EXPECT_EQ(options.command_args.Count(), 0);
    EXPECT_EQ(log.WarningsContaining("refused (the system limit is"), 1);
}

// ----- SplitAnsysCommandLine -----

TEST(AnsysRunSplit, BlanksSeparateQuotedGroupsStayWhole)
{
    struct Case {
        const char* text;
        Args expected;
    };
    // Runs of blanks, tabs and line ends separate arguments. A double quote opens or closes a
    // group and is itself dropped, and a group joins the text it touches: a"b c"d gives "ab cd".
    // An empty pair is an argument of its own, and an unclosed group runs to the end of the line.
    // Single quotes and backslashes are ordinary characters, so Windows paths survive.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"ansys -b", {"ansys", "-b"}},
        {"  ansys\t -b  ", {"ansys", "-b"}},
        {R"("C:/Program Files/ansys" -b -i "my deck.cdb")", {"C:/Program Files/ansys", "-b", "-i", "my deck.cdb"}},
        {R"("" -b)", {"", "-b"}},
        {R"(a"b c"d e)", {"ab cd", "e"}},
        {R"(-i "unclosed group)", {"-i", "unclosed group"}},
        {R"(x "")", {"x", ""}},
        {"a\r\nb", {"a", "b"}},
        {R"(-o 'single quotes' kept)", {"-o", "'single", "quotes'", "kept"}},
        {R"(back\slash "C:\w\x.cdb")", {"back\\slash", "C:\\w\\x.cdb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToStd(SplitAnsysCommandLine(c.text)), c.expected);
    }
}

// Joins the two functions as a hand-edited line passes through them. The update quotes the new
// names, so the blank in "my models" does not split the path, and the trailing blank it leaves
// does not become an empty argument.
TEST(AnsysRunSplit, HandEditedLineAfterUpdate)
{
    String command = "\"/opt/ansys232\" -b -np 2 -i old.cdb -o old.out";
    UpdateAnsysCommandLine(command, true, "/home/u/my models/new.cdb");
    EXPECT_EQ(ToStd(SplitAnsysCommandLine(command)),
              (Args{"/opt/ansys232", "-b", "-np", "2", "-i", "/home/u/my models/new.cdb", "-o",
                    "/home/u/my models/new.out"}));
}

// ----- UpdateAnsysCommandLine -----

TEST(AnsysRunUpdate, HandEditedLines)
{
    struct Case {
        const char* name;
        const char* command;
        bool fullPath;
        const char* deck;
        const char* expected;
    };
    // The update searches for "-i " and "-o ", drops the old name and writes the new one in quotes
    // followed by a blank. If the old name ended in a quote, the blank after that quote is still
    // there, which gives two blanks. A missing -o is appended at the end, while a missing -i is
    // not added.
    const Case cases[] = {
        // The two documented cases, trailing blank included.
        {"both options", "ansys -b -i old.cdb -o old.out", false, "C:\\w\\new.cdb",
         R"(ansys -b -i "new.cdb" -o "new.out" )"},
        {"no option", "ansys -b", false, "C:\\w\\new.cdb", R"(ansys -b -o "new.out")"},
        // Quoted old names: the quote after the extension is consumed, the blank after it kept.
        {"quoted old names, full path", R"(ansys -b -i "old.cdb" -o "old.out")", true, "/w/dir/new.cdb",
         R"(ansys -b -i "/w/dir/new.cdb"  -o "/w/dir/new.out" )"},
        {"output only, options after it", "ansys -b -o x.out -smp", false, "/w/new.cdb",
         R"(ansys -b -o "new.out" -smp)"},
        {"input without .cdb consumes the rest", "ansys -i deck -o x.out", false, "new.cdb",
         R"(ansys -i "new.cdb"  -o "new.out")"},
        {"input only", "ansys -i old.cdb -smp", false, "new", R"(ansys -i "new.cdb" -smp -o "new.out")"},
        {"deck without extension, full path", "ansys -b", true, "/w/new", R"(ansys -b -o "/w/new.out")"},
        {"option at the very end is not an option", "ansys -i", false, "new.cdb", R"(ansys -i -o "new.out")"},
        // The old name runs to the first ".cdb" + Q or ".cdb " after the option, wherever it is.
        {"input consumed up to a later .cdb", "ansys -i a.dat -o b.out -x c.cdb -smp", false, "new.cdb",
         R"(ansys -i "new.cdb" -smp -o "new.out")"},
        {"quoted end before blank end", R"(ansys -i "a.cdb" x.cdb -smp)", false, "new.cdb",
         R"(ansys -i "new.cdb"  x.cdb -smp -o "new.out")"},
        {"output consumed up to a later .out", "ansys -o a.log b.out -smp", false, "new.cdb",
         R"(ansys -o "new.out" -smp)"},
        {"options are matched in lower case only", "ansys -I old.cdb -O old.out", false, "new.cdb",
         R"(ansys -I old.cdb -O old.out -o "new.out")"},
        {"option needs its blank", "ansys -iold.cdb", false, "new.cdb", R"(ansys -iold.cdb -o "new.out")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The update edits its argument in place, so each row needs a String of its own.
        String command = c.command;
        UpdateAnsysCommandLine(command, c.fullPath, c.deck);
        // Example for the row with a later .cdb: after "-i " everything up to "c.cdb " is taken as
        // the old name, including "-o b.out". No output option is left after that, so a new one is
        // appended behind -smp.
        EXPECT_EQ(Str(command), c.expected);
    }
}

// An empty line means that there is no command. Adding -o to it would produce text that looks like
// a command but has no program.
TEST(AnsysRunUpdate, EmptyLineStaysEmpty)
{
    String command;
    UpdateAnsysCommandLine(command, false, "new.cdb");
    EXPECT_TRUE(command.IsEmpty());
}

// Here a refusal keeps the line, unlike in BuildAnsysCommandLine, which empties it. The text may
// be the user's own editing and cannot be built again from the options.
TEST(AnsysRunUpdate, TooLongDeckLeavesLineUnchanged)
{
    String command = "ansys -b -i old.cdb";
    const std::string tooLong(PATH_MAX, 'x');
    LogCapture log;
    UpdateAnsysCommandLine(command, true, tooLong.c_str());
    EXPECT_EQ(Str(command), "ansys -b -i old.cdb");
    EXPECT_EQ(log.WarningsContaining("refused (the system limit is"), 1);
}

// ----- WriteDbConvertMacro -----

namespace {
// The macro for a database called plate: it resumes plate.db, writes plate.cdb with cdwrite and
// leaves without saving. The base name is pasted in three places, once between single quotes and
// twice as a comma-separated field, which is why the names are checked before anything is written.
const char* const kPlateMacro =
    "/BATCH,LIST\n/FILNAME,'plate',0\nresum,plate,db\n/PREP7\ncdwrite,db,plate,cdb\nFINI\n/EXIT,NOSAVE\n\n";
}

// The command names the macro and its output without a directory, so it has to be started in the
// directory of the database. The text ends in a blank that adds no entry to the vector.
TEST(AnsysRunDbConvert, MacroLinesLandBesideDatabaseAndCommandIsExact)
{
    const std::string dir = KelTest::TempDir("ansys_run_dbconv");
    // A macro from an earlier run has to be replaced completely. Text left behind it would be
    // executed as further commands.
    KelTest::WriteFile(dir + "/dbconv.mac", "old text that is replaced\n");
    String command = "stale";
    KTools::List<String> args;
    WriteDbConvertMacro((dir + "/plate.db").c_str(), "ansys232", "ansys", command, args);
    EXPECT_EQ(Str(command), R"("ansys232" -b -p ansys -i "dbconv.mac" -o "dbconv.out" )");
    EXPECT_EQ(ToStd(args), (Args{"ansys232", "-b", "-p", "ansys", "-i", "dbconv.mac", "-o", "dbconv.out"}));
    EXPECT_EQ(KelTest::ReadFile(dir + "/dbconv.mac"), kPlateMacro);
}

TEST(AnsysRunDbConvert, NoProductAndAlwaysQuotedExecutable)
{
    const std::string dir = KelTest::TempDir("ansys_run_dbconv_noproduct");
    String command;
    WriteDbConvertMacro((dir + "/plate.db").c_str(), "/opt/ANSYS Inc/ansys232", "", command);
    EXPECT_EQ(Str(command), R"("/opt/ANSYS Inc/ansys232" -b -i "dbconv.mac" -o "dbconv.out" )");
    // A null executable is treated like an empty one and still gives the quoted, empty first
    // argument. This form of the call, without the vector, must accept it too.
    WriteDbConvertMacro((dir + "/plate.db").c_str(), nullptr, "", command);
    EXPECT_EQ(Str(command), R"("" -b -i "dbconv.mac" -o "dbconv.out" )");
}

// The backslash counts as a separator although it is an ordinary file name character on POSIX
// systems. Otherwise the macro would land in the parent directory, and the name would contain the
// backslash.
TEST(AnsysRunDbConvert, BackslashDirectoryIsRead)
{
    const std::string dir = KelTest::TempDir("ansys_run_dbconv_backslash");
    String command;
    WriteDbConvertMacro((dir + "\\plate.db").c_str(), "ansys232", "ansys", command);
    EXPECT_EQ(KelTest::ReadFile(dir + "/dbconv.mac"), kPlateMacro);
    EXPECT_FALSE(command.IsEmpty());
}

TEST(AnsysRunDbConvert, NoDirectoryMeansWorkingDirectory)
{
    const std::string dir = KelTest::TempDir("ansys_run_dbconv_cwd");
    String command;
    {
        // The guard ends with the inner block, so the checks below run from the previous working
        // directory again.
        const WorkingDirectory inDir(dir);
        WriteDbConvertMacro("plate.db", "ansys232", "ansys", command);
    }
    EXPECT_EQ(KelTest::ReadFile(dir + "/dbconv.mac"), kPlateMacro);
    EXPECT_EQ(Str(command), R"("ansys232" -b -p ansys -i "dbconv.mac" -o "dbconv.out" )");
}

// File names can be case-sensitive, so resum has to name the database as it is spelled, extension
// included. The extension of the deck that is written stays lower case.
TEST(AnsysRunDbConvert, UpperCaseExtensionIsResumedAsSpelled)
{
    const std::string dir = KelTest::TempDir("ansys_run_dbconv_upper");
    String command;
    WriteDbConvertMacro((dir + "/PLATE.DB").c_str(), "ansys232", "ansys", command);
    EXPECT_EQ(KelTest::ReadFile(dir + "/dbconv.mac"),
              "/BATCH,LIST\n/FILNAME,'PLATE',0\nresum,PLATE,DB\n/PREP7\ncdwrite,db,PLATE,cdb\nFINI\n/EXIT,NOSAVE\n\n");
}

TEST(AnsysRunDbConvert, UnwritableMacroLeavesCommandEmpty)
{
    const std::string dir = KelTest::TempDir("ansys_run_dbconv_unwritable");
    fs::create_directories(dir + "/dbconv.mac");  // a directory where the macro goes
    String command = "stale";
    LogCapture log;
    WriteDbConvertMacro((dir + "/plate.db").c_str(), "ansys232", "ansys", command);
    // No macro on disk means no command: running the old or a half-finished line would convert
    // nothing or the wrong database.
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_EQ(log.WarningsContaining("Cannot write file: "), 1);
}

// ----- Names pasted into APDL lines -----

TEST(AnsysRunSafety, UnsafeDatabaseNamesAreRefused)
{
    const std::string dir = KelTest::TempDir("ansys_run_unsafe_db");
    // Each name holds a character that would change the meaning of a macro line or of a command. A
    // comma starts a new field, a line end starts a new command, an exclamation mark starts a
    // comment, and a single quote would close the quoted name after /FILNAME.
    const std::string names[] = {"pl\"ate", "pl;ate", "pl,ate", "pl\nate", "pl'ate", "pl ate", "$(touch x)", "`id`",
                                 "pl$ate", "pl!ate", "pl\rate"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        String command = "stale";
        KTools::List<String> args;
        args.Append("stale");
        LogCapture log;
        WriteDbConvertMacro((dir + "/" + name + ".db").c_str(), "ansys232", "ansys", command, args);
        EXPECT_TRUE(command.IsEmpty());
        EXPECT_EQ(args.Count(), 0);
        // The name has to be checked before the macro is opened, so that a refusal leaves no file
        // behind.
        EXPECT_FALSE(Exists(dir + "/dbconv.mac"));
        const std::vector<std::string> warnings = log.WarningMessages();
        // Stops here unless there is exactly one message, because the lines below read the first
        // entry.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Name refused for the ANSYS commands"), std::string::npos);
        EXPECT_EQ(warnings[0].find('\n'), std::string::npos);  // the log line stays one line
    }
}

// Takes a bare name, not a path, so both kinds of separator are refused, as is the empty name.
// Letters, digits, underscore, hyphen and dot pass. The last name holds bytes beyond ASCII, which
// are negative where char is signed, so a character test must not use them as an index.
TEST(AnsysRunSafety, SafeNameCharacters)
{
    EXPECT_TRUE(IsSafeAnsysName("Plate_full-2.v3"));
    EXPECT_FALSE(IsSafeAnsysName(""));
    EXPECT_FALSE(IsSafeAnsysName("a/b"));
    EXPECT_FALSE(IsSafeAnsysName("a\\b"));
    EXPECT_FALSE(IsSafeAnsysName("a\tb"));
    EXPECT_FALSE(IsSafeAnsysName("\xe9t\xe9"));
}

TEST(AnsysRunSafety, UnsafeWorkbenchJobNamesAreRefused)
{
    const std::string dir = KelTest::TempDir("ansys_run_unsafe_dat");
    const std::string names[] = {"we\"ird", "we;ird", "we,ird", "we\nird", "a b"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string dat = dir + "/" + name + ".dat";
        // The input exists and is readable, so the empty command below can only come from the
        // refusal of its name.
        KelTest::WriteFile(dat, "/prep7\nsolve\n");
        String command = "stale";
        LogCapture log;
        EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command);
        EXPECT_TRUE(command.IsEmpty());
        // The input is left as it was and neither side file appears, so the check comes before the
        // first write.
        EXPECT_EQ(KelTest::ReadFile(dat), "/prep7\nsolve\n");
        EXPECT_FALSE(Exists(dir + "/" + name + "_orig_.dat"));
        EXPECT_FALSE(Exists(dir + "/" + name + "_edit_.dat"));
        EXPECT_EQ(log.WarningsContaining("Name refused for the ANSYS commands"), 1);
    }
}

TEST(AnsysRunSafety, LoadStepPathThatCannotFollowInputIsRefused)
{
    // The deck name itself is harmless; the comma sits in the directory. The deck would receive
    // the whole path in a line "/input,<path>", where the comma would cut it into two fields.
    const std::string dir = KelTest::TempDir("ansys_run_unsafe_ls") + "/my,dir";
    fs::create_directories(dir);
    const std::string deck = dir + "/model.cdb";
    KelTest::WriteFile(deck, "/prep7\nfinish\n");
    KelTest::WriteFile(dir + "/model.s01", "ls 1\n");
    KTools::List<String> files;
    LogCapture log;
    AppendLoadStepFiles(deck.c_str(), files);
    // The list still reports the file that was found, although the deck was not changed. A filled
    // list alone is therefore no proof that the deck holds the load steps.
    EXPECT_EQ(ToStd(files), (Args{dir + "/model.s01"}));
    EXPECT_EQ(KelTest::ReadFile(deck), "/prep7\nfinish\n");
    EXPECT_FALSE(Exists(dir + "/model_orig_.cdb"));
    EXPECT_EQ(log.WarningsContaining("Load-step file name refused"), 1);
}

// ----- EditWorkbenchInput -----

namespace {

// Three solve lines in mixed case, two _lsnum lines, a /EOF line, CR LF line ends in part and
// lines without fields (passed over by the line reader).
const char* const kWorkbenchInput = "/batch\r\n"
                                    "/prep7\n"
                                    "! comment\n"
                                    "_lsnum=7\n"
                                    "SOLVE\r\n"
                                    "/com, between\n"
                                    "\n"
                                    "_LSNUM=99\n"
                                    "Solve\n"
                                    "   \t \n"
                                    "solve,extra\n"
                                    "/EOF\n"
                                    "after eof";

// The first solve line is replaced by allsel, a single cdwrite, lswrite,1 and the solve as a
// comment; later ones get only their lswrite and the comment sign. A _lsnum line becomes the
// number of the next load step, so 7 before any solve turns into 1 and 99 after one solve into 2.
// /EOF is commented out because it would end the reading of the input early. Line ends become a
// plain newline, and lines without fields disappear.
const char* const kWorkbenchEdited = "/batch\n"
                                     "/prep7\n"
                                     "! comment\n"
                                     "_lsnum=1\n"
                                     "allsel,all,all\n"
                                     "cdwrite,db,model,cdb\n"
                                     "lswrite,1\n"
                                     "!SOLVE\n"
                                     "/com, between\n"
                                     "_lsnum=2\n"
                                     "lswrite,2\n"
                                     "!Solve\n"
                                     "lswrite,3\n"
                                     "!solve,extra\n"
                                     "!/EOF\n"
                                     "after eof\n";

}  // namespace

TEST(AnsysRunWorkbench, ThreeSolvesGetLswriteAndOneCdwrite)
{
    const std::string dir = KelTest::TempDir("ansys_run_workbench");
    const std::string dat = dir + "/model.dat";
    KelTest::WriteFile(dat, kWorkbenchInput);
    String command = "stale";
    KTools::List<String> args;
    LogCapture log;
    EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command, args);

    EXPECT_EQ(KelTest::ReadFile(dat), kWorkbenchEdited);
    // The kept copy has to match byte for byte, CR LF ends, empty lines and the missing last
    // newline included, since the rewritten input has lost them all.
    EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.dat"), kWorkbenchInput);
    EXPECT_FALSE(Exists(dir + "/model_edit_.dat"));
    // Unlike the command of the database macro, this one carries full paths in -i and -o. Only the
    // job name has no directory.
    EXPECT_EQ(Str(command),
              "\"ansys232\" -b -p ansys -j model -i \"" + dir + "/model.dat\" -o \"" + dir + "/model.out\"");
    EXPECT_EQ(ToStd(args),
              (Args{"ansys232", "-b", "-p", "ansys", "-j", "model", "-i", dir + "/model.dat", "-o", dir + "/model.out"}));
    const std::vector<std::string> warnings = log.WarningMessages();
    // Both announcements come out as warnings even when the run succeeds, so tests that look for a
    // failure expect it as the third message.
    EXPECT_EQ(warnings, (std::vector<std::string>{"Editing .dat file to comment /eof,",
                                                  "turn off solve commands, and add lswrite"}));
}

// The backslash in the given path comes out as a forward slash in the command, and the side files
// land in the same directory as the input. Without a product, -p is left out entirely.
TEST(AnsysRunWorkbench, NoProductAndBackslashPath)
{
    const std::string dir = KelTest::TempDir("ansys_run_workbench_noproduct");
    KelTest::WriteFile(dir + "/model.dat", "solve\n");
    String command;
    EditWorkbenchInput((dir + "\\model.dat").c_str(), "ansys232", "", command);
    EXPECT_EQ(Str(command), "\"ansys232\" -b -j model -i \"" + dir + "/model.dat\" -o \"" + dir + "/model.out\"");
    EXPECT_TRUE(Exists(dir + "/model_orig_.dat"));
    EXPECT_EQ(KelTest::ReadFile(dir + "/model.dat"), "allsel,all,all\ncdwrite,db,model,cdb\nlswrite,1\n!solve\n");
}

// A name with an inner dot: the run must solve the deck the caller named, and the Workbench
// run must write the deck the caller then reads (<dir>/<base name>.cdb), so only the last
// extension is ever dropped, with or without the directory.
TEST(AnsysRunWorkbench, InnerDotsOfTheNameAreKept)
{
    AnsysOutOptions options = ExampleOptions();
    BuildAnsysCommandLine("/w/plate.v2.cdb", options);
    // Removing everything from the first dot would give "plate.cdb", which is another deck. Only
    // the last extension goes, so the names are plate.v2, plate.v2.cdb and plate.v2.out.
    EXPECT_EQ(Str(options.command), R"("ansys232" -b -p ansys -np 4 -smp -j plate.v2 -i "plate.v2.cdb" -o "plate.v2.out")");
    options.include_path = true;
    BuildAnsysCommandLine("/w/plate.v2.cdb", options);
    EXPECT_EQ(Str(options.command),
              R"("ansys232" -b -p ansys -np 4 -smp -j /w/plate.v2 -i "/w/plate.v2.cdb" -o "/w/plate.v2.out")");

    String line = "ansys -b -i old.cdb -o old.out";
    UpdateAnsysCommandLine(line, false, "/w/new.v3.cdb");
    EXPECT_EQ(Str(line), R"(ansys -b -i "new.v3.cdb" -o "new.v3.out" )");

    const std::string dir = KelTest::TempDir("ansys_run_workbench_dots");
    KelTest::WriteFile(dir + "/model.v2.dat", "solve\n");
    String command;
    EditWorkbenchInput((dir + "/model.v2.dat").c_str(), "ansys232", "", command);
    // The cdwrite line has to keep the inner dot as well: the fields model.v2 and cdb name the
    // file model.v2.cdb, which the caller looks for afterwards.
    EXPECT_EQ(KelTest::ReadFile(dir + "/model.v2.dat"), "allsel,all,all\ncdwrite,db,model.v2,cdb\nlswrite,1\n!solve\n");
    EXPECT_EQ(Str(command),
              "\"ansys232\" -b -j model.v2 -i \"" + dir + "/model.v2.dat\" -o \"" + dir + "/model.v2.out\"");
}

// An absent input must not create an empty input, a kept copy or an edited file, since a later run
// would take any of them for real data.
TEST(AnsysRunWorkbench, MissingFileLeavesCommandEmptyAndWritesNothing)
{
    const std::string dir = KelTest::TempDir("ansys_run_workbench_missing");
    String command = "stale";
    LogCapture log;
    EditWorkbenchInput((dir + "/model.dat").c_str(), "ansys232", "ansys", command);
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(log.WarningCount(), 2);  // only the two announcements
}

TEST(AnsysRunWorkbench, FailedCopyToOrigLogsAndLeavesInputUntouched)
{
    const std::string dir = KelTest::TempDir("ansys_run_workbench_copyfail");
    const std::string dat = dir + "/model.dat";
    KelTest::WriteFile(dat, kWorkbenchInput);
    fs::create_directories(dir + "/model_orig_.dat");  // the copy target is a directory
    String command = "stale";
    LogCapture log;
    EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command);
    EXPECT_TRUE(command.IsEmpty());
    // Without a kept copy the input must not be replaced, because the user's own text would then
    // be lost.
    EXPECT_EQ(KelTest::ReadFile(dat), kWorkbenchInput);
    EXPECT_FALSE(Exists(dir + "/model_edit_.dat"));
    const std::vector<std::string> warnings = log.WarningMessages();
    // The first two messages are the usual announcements and the third is the failure. The test
    // stops unless all three are there, as the lines below read the last one.
    ASSERT_EQ(warnings.size(), 3u);
    // The equivalent command a user can run by hand, then the system's reason.
    const std::string expectedStart = "Error executing: cp -- '" + dat + "' '" + dir + "/model_orig_.dat' (";
    EXPECT_EQ(warnings[2].substr(0, expectedStart.size()), expectedStart);
    // More than one character has to follow the opening parenthesis, so there is a reason before
    // the closing one. Its wording depends on the system and is not compared.
    EXPECT_GT(warnings[2].size(), expectedStart.size() + 1);
}

TEST(AnsysRunWorkbench, FailedCopyOfLongPathsIsLoggedWhole)
{
    // The warning carries the whole command so that it can be run by hand, however long.
    const std::string dir = KelTest::TempDir("ansys_run_workbench_copyfail_long") + "/" + std::string(150, 'd') + "/" +
                            std::string(150, 'e');
    // Two directory levels of 150 characters are used because common file systems limit a single
    // name to 255. The message contains both paths and so passes 600 characters.
    fs::create_directories(dir);
    const std::string dat = dir + "/model.dat";
    KelTest::WriteFile(dat, "solve\n");
    fs::create_directories(dir + "/model_orig_.dat");
    String command;
    LogCapture log;
    EditWorkbenchInput(dat.c_str(), "ansys232", "", command);
    EXPECT_TRUE(command.IsEmpty());
    const std::string expectedStart = "Error executing: cp -- '" + dat + "' '" + dir + "/model_orig_.dat' (";
    const std::vector<std::string> warnings = log.WarningMessages();
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[2].substr(0, expectedStart.size()), expectedStart);
    // The closing parenthesis is the last thing written, so finding it at the end shows that
    // nothing was cut off.
    EXPECT_EQ(warnings[2].back(), ')');
}

// The copy of the input cannot be made (a folder with a file in it stands where it goes, which
// no one, root included, can replace by a file): the run is refused with the copy's failure
// logged, and the input stays as it was.
TEST(AnsysRunWorkbench, FailedCopyOfTheInputIsLogged)
{
    const std::string dir = KelTest::TempDir("ansys_run_workbench_copy_fails");
    const std::string dat = dir + "/model.dat";
    KelTest::WriteFile(dat, kWorkbenchInput);
    fs::create_directories(dir + "/model_orig_.dat");
    // A directory that is not empty cannot be replaced by renaming a file onto it. The file inside
    // also shows, further down, that the failed copy did not clear the directory.
    KelTest::WriteFile(dir + "/model_orig_.dat/kept", "x");
    String command = "stale";
    LogCapture log;
    EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command);
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_EQ(KelTest::ReadFile(dat), kWorkbenchInput);
    EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.dat/kept"), "x");
    EXPECT_EQ(log.WarningsContaining("Error executing: cp -- '"), 1);
}

TEST(AnsysRunWorkbench, ShellCharactersInTheDirectoryStayInert)
{
    // A directory name that a command processor would run: it is only ever a file name here.
    const std::string dir = KelTest::TempDir("ansys_run_workbench_shell") + "/$(touch pwned);`touch pwned2`'";
    fs::create_directories(dir);
    const std::string dat = dir + "/model.dat";
    KelTest::WriteFile(dat, "solve\n");
    String command;
    KTools::List<String> args;
    EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command, args);
    // The directory is accepted despite its characters because the rewritten input holds only the
    // base name "model". This differs from the load steps, where the full path goes into the deck.
    EXPECT_FALSE(command.IsEmpty());
    EXPECT_TRUE(Exists(dir + "/model_orig_.dat"));
    // The names are relative: a shell started by this process would have created the files in the
    // current working directory.
    EXPECT_FALSE(Exists("pwned"));
    EXPECT_FALSE(Exists("pwned2"));
    // Entry 7 is the value of -i: the program, -b, -p, ansys, -j and model take the places 0 to 5,
    // and -i is entry 6.
    EXPECT_EQ(Str(args[7]), dat);
}

TEST(AnsysRunWorkbench, TooLongPathTouchesNothing)
{
    const std::string dir = KelTest::TempDir("ansys_run_workbench_long");
    // The input fits, its "_orig_" sibling would not.
    const std::string dat = dir + "/" + std::string(PATH_MAX - 1 - dir.size() - 1 - 4, 'm') + ".dat";
    // Directory, slash, letters and ".dat" together make PATH_MAX - 1, so the input path is just
    // allowed. The inserted "_orig_" adds six characters and brings the sibling to PATH_MAX + 5.
    ASSERT_EQ(dat.size(), static_cast<size_t>(PATH_MAX - 1));
    String command = "stale";
    LogCapture log;
    EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command);
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_TRUE(fs::is_empty(dir));
    // The refusal concerns the length of the side file's name and comes before any file is
    // touched. The input was not created, and the message still shows that length, not absence,
    // was the reason.
    EXPECT_EQ(log.WarningsContaining("refused (the system limit is"), 1);
}

// ----- AppendLoadStepFiles -----

TEST(AnsysRunLoadSteps, FirstAndThirdFilesAppendOnlyTheFirst)
{
    const std::string dir = KelTest::TempDir("ansys_run_loadsteps");
    const std::string deck = dir + "/model.cdb";
    const std::string original = "/prep7\n\nnblock,3\n   \n/solu\n";
    KelTest::WriteFile(deck, original);
    KelTest::WriteFile(dir + "/model.s01", "ls 1\n");
    KelTest::WriteFile(dir + "/model.s03", "ls 3\n");
    KTools::List<String> files;
    // The list is an output that is filled anew, so an entry from an earlier call must not survive
    // in front of the files found now.
    files.Append("stale");
    AppendLoadStepFiles(deck.c_str(), files);
    // The search counts upwards from s01 and stops at the first gap. With s02 missing, s03 is not
    // looked at.
    EXPECT_EQ(ToStd(files), (Args{dir + "/model.s01"}));
    // The last line, "/solu", is not a finish, so one is added before the solution block. The
    // block then holds /solu, an /input and a solve for each file, and one closing finish.
    EXPECT_EQ(KelTest::ReadFile(deck),
              "/prep7\nnblock,3\n/solu\nfinish\n/solu\n/input," + dir + "/model.s01\nsolve\nfinish\n");
    EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.cdb"), original);
    EXPECT_FALSE(Exists(dir + "/model_edit_.cdb"));
}

// A file s02 without s01 is the same gap, right at the start. No finish and no /solu are added
// then, but the deck still passes through the line reader and its previous text is kept beside it.
TEST(AnsysRunLoadSteps, NoLoadStepFileAppendsNothing)
{
    const std::string dir = KelTest::TempDir("ansys_run_loadsteps_none");
    const std::string deck = dir + "/model.cdb";
    KelTest::WriteFile(deck, "/prep7\r\n\nnblock,3\n");
    KelTest::WriteFile(dir + "/model.s02", "ls 2\n");
    KTools::List<String> files;
    AppendLoadStepFiles(deck.c_str(), files);
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(KelTest::ReadFile(deck), "/prep7\nnblock,3\n");  // rewritten without empty lines
    EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.cdb"), "/prep7\r\n\nnblock,3\n");
}

TEST(AnsysRunLoadSteps, FinishRuleOnLastLine)
{
    struct Case {
        const char* deck;
        const char* expectedHead;  // the deck as rewritten, before "/solu"
    };
    // A finish is added unless the last line with fields begins with "fini" in any case, right at
    // its first character. "FinI,extra" therefore counts, while "fin" is too short and a finish
    // earlier in the deck does not help. An empty deck has no last line and gets the finish.
    const Case cases[] = {
        {"/prep7\nFINISH\n", "/prep7\nFINISH\n"},
        {"/prep7\nfini\n", "/prep7\nfini\n"},
        {"/prep7\nFinI,extra\n", "/prep7\nFinI,extra\n"},
        {"finish\n/prep7\n", "finish\n/prep7\nfinish\n"},
        {"/prep7\nfin\n", "/prep7\nfin\nfinish\n"},
        {"/prep7\n  finish\n", "/prep7\n  finish\nfinish\n"},  // begins with blanks, not "fini"
        {"finish\n\n   \n", "finish\n"},                       // lines without fields are no last line
        {"", "finish\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        // The running number gives each row a directory of its own, so side files and load steps
        // of one row cannot be picked up by the next.
        const std::string dir = KelTest::TempDir("ansys_run_loadsteps_fini" + std::to_string(index++));
        const std::string deck = dir + "/job.cdb";
        KelTest::WriteFile(deck, c.deck);
        KelTest::WriteFile(dir + "/job.s01", "ls 1\n");
        KelTest::WriteFile(dir + "/job.s02", "ls 2\n");
        KTools::List<String> files;
        AppendLoadStepFiles(deck.c_str(), files);
        EXPECT_EQ(KelTest::ReadFile(deck), std::string(c.expectedHead) + "/solu\n/input," + dir +
                                               "/job.s01\nsolve\n/input," + dir + "/job.s02\nsolve\nfinish\n");
    }
}

TEST(AnsysRunLoadSteps, NumbersBeyondNineHaveNoLeadingZero)
{
    const std::string dir = KelTest::TempDir("ansys_run_loadsteps_many");
    const std::string deck = dir + "/job.cdb";
    KelTest::WriteFile(deck, "/prep7\n");
    // The number is padded to two digits: s09 is followed by s10, not s010. The list has to come
    // out in counting order, because the deck solves the steps in that order.
    const char* const suffixes[] = {"s01", "s02", "s03", "s04", "s05", "s06", "s07", "s08", "s09", "s10", "s11"};
    Args expected;
    for (const char* suffix : suffixes) {
        KelTest::WriteFile(dir + "/job." + suffix, "ls\n");
        expected.push_back(dir + "/job." + suffix);
    }
    // Looks like a load step to a search that matches the beginning of a name. It has to be
    // ignored, as each name is formed from the number and compared whole.
    KelTest::WriteFile(dir + "/job.s012", "not a load-step file name\n");
    KTools::List<String> files;
    AppendLoadStepFiles(deck.c_str(), files);
    EXPECT_EQ(ToStd(files), expected);
}

// An absent deck is not reported by an exception: the load-step files found are still listed, and
// neither the deck nor a copy of it is created.
TEST(AnsysRunLoadSteps, MissingDeckKeepsListAndWritesNothing)
{
    const std::string dir = KelTest::TempDir("ansys_run_loadsteps_nodeck");
    KelTest::WriteFile(dir + "/job.s01", "ls 1\n");
    KTools::List<String> files;
    AppendLoadStepFiles((dir + "/job.cdb").c_str(), files);
    EXPECT_EQ(ToStd(files), (Args{dir + "/job.s01"}));
    EXPECT_FALSE(Exists(dir + "/job.cdb"));
    EXPECT_FALSE(Exists(dir + "/job_orig_.cdb"));
}

TEST(AnsysRunLoadSteps, DirectoryNamedLikeLoadStepFileIsNoFile)
{
    const std::string dir = KelTest::TempDir("ansys_run_loadsteps_dir");
    KelTest::WriteFile(dir + "/job.cdb", "/prep7\n");
    // A directory can carry the name of a load step. An /input line cannot read it, so it counts
    // as absent and ends the search.
    fs::create_directories(dir + "/job.s01");
    KTools::List<String> files;
    AppendLoadStepFiles((dir + "/job.cdb").c_str(), files);
    EXPECT_EQ(files.Count(), 0);
}

TEST(AnsysRunLoadSteps, FailedCopyToOrigLogsAndLeavesDeckUntouched)
{
    const std::string dir = KelTest::TempDir("ansys_run_loadsteps_copyfail");
    const std::string deck = dir + "/job.cdb";
    KelTest::WriteFile(deck, "/prep7\n");
    KelTest::WriteFile(dir + "/job.s01", "ls 1\n");
    fs::create_directories(dir + "/job_orig_.cdb");
    KTools::List<String> files;
    LogCapture log;
    // This function has no command it could leave empty, so a failed copy is reported by an
    // exception naming the file and the system's error number. If it returns normally, the line
    // after the call marks the test as failed.
    try {
        AppendLoadStepFiles(deck.c_str(), files);
        ADD_FAILURE() << "the failed copy was not reported";
    } catch (const AnsysRunFileError& e) {
        EXPECT_EQ(Str(e.FileName()), dir + "/job_orig_.cdb");
        EXPECT_EQ(e.ErrorNumber(), EISDIR);
    }
    // The list was filled before the exception and keeps its entry, so a caller that catches the
    // error must not take the list as a sign of success.
    EXPECT_EQ(ToStd(files), (Args{dir + "/job.s01"}));
    EXPECT_EQ(KelTest::ReadFile(deck), "/prep7\n");
    EXPECT_FALSE(Exists(dir + "/job_edit_.cdb"));
    EXPECT_EQ(log.WarningsContaining("Error executing: cp -- '" + deck + "' '" + dir + "/job_orig_.cdb' ("), 1);
}

namespace {

// Makes every atomic write of the test fail at its write number `failingWrite` of `pieceBytes`
// each, as a disk that fills does, until the scope ends.
class DiskFullAtWrite {
public:
    // The fault is set through a static function and so holds for atomic writes in general, not
    // for one file. Guards of this kind cannot be nested, since the destructor of the inner one
    // would switch the fault off for the outer one too.
    DiskFullAtWrite(long failingWrite, std::size_t pieceBytes)
    {
        KTools::AtomicFile::SetWriteFaultForTest(failingWrite, pieceBytes);
    }
    // Two zeros switch the fault off. Without this, tests that run later would have their own
    // writes fail.
    ~DiskFullAtWrite() { KTools::AtomicFile::SetWriteFaultForTest(0, 0); }
    DiskFullAtWrite(const DiskFullAtWrite&) = delete;
    DiskFullAtWrite& operator=(const DiskFullAtWrite&) = delete;
};

}  // namespace

// A second pass over a deck that already holds its solution, with the disk filling in the middle
// of the edited deck's copy into the deck's place (the copy was once made in place and left the
// deck empty, with only a log line): the deck is whole as the first pass left it, the kept
// original and the edited deck are whole beside it, and the run is told which file failed.
TEST(AnsysRunLoadSteps, FailedReplacementLeavesTheDeckWholeAndIsReported)
{
    const std::string dir = KelTest::TempDir("ansys_run_loadsteps_replace_fails");
    const std::string deck = dir + "/job.cdb";
    // The deck already ends in "finish", so the first pass adds only the solution block and no
    // second finish. This makes the expected text exactly input followed by solution.
    const std::string input = "/prep7\net,1,187\nn,1,0.,0.,0.\nfinish\n";
    KelTest::WriteFile(deck, input);
    KelTest::WriteFile(dir + "/job.s01", "ls 1\n");
    const std::string solution = "/solu\n/input," + dir + "/job.s01\nsolve\nfinish\n";
    KTools::List<String> files;
    AppendLoadStepFiles(deck.c_str(), files);
    const std::string first = KelTest::ReadFile(deck);
    // The later checks are built on this text, so going on with a different first pass would only
    // produce misleading failures.
    ASSERT_EQ(first, input + solution);

    LogCapture log;
    {
        // The kept original (the first pass's deck) is one piece; the edited deck, longer, fails
        // at its second.
        const DiskFullAtWrite full(2, first.size());
        // The kept copy has first.size() bytes and needs one write. The edited deck has those
        // bytes plus a second solution block, so it needs another write, and that one fails as on
        // a full disk.
        try {
            AppendLoadStepFiles(deck.c_str(), files);
            ADD_FAILURE() << "the failed replacement was not reported";
        } catch (const AnsysRunFileError& e) {
            EXPECT_EQ(Str(e.FileName()), deck);
            EXPECT_EQ(e.ErrorNumber(), ENOSPC);
            EXPECT_EQ(e.Code(), AnsysRunFileError::kCode);
        }
    }
    EXPECT_EQ(KelTest::ReadFile(deck), first);
    EXPECT_EQ(KelTest::ReadFile(dir + "/job_orig_.cdb"), first);
    // The edited deck stays beside the deck, so its text is not lost and the logged command can
    // still put it in place by hand.
    EXPECT_EQ(KelTest::ReadFile(dir + "/job_edit_.cdb"), first + solution);
    EXPECT_EQ(log.WarningsContaining("Error executing: cp -- '" + dir + "/job_edit_.cdb' '" + deck + "' ("), 1);
    // A failed atomic write has to remove its temporary file. Otherwise each failure would leave a
    // partial copy of the deck in the user's directory.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(KTools::AtomicFile::kTemporaryTag), std::string::npos)
            << entry.path();
}

TEST(AnsysRunLoadSteps, TooLongDeckPathIsRefused)
{
    const std::string deck = "/" + std::string(PATH_MAX, 'j') + ".cdb";
    KTools::List<String> files;
    files.Append("stale");
    LogCapture log;
    AppendLoadStepFiles(deck.c_str(), files);
    // A deck path that is too long is refused before the search for load steps, so the list ends
    // up empty. A missing deck, in contrast, still gets its list.
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(log.WarningsContaining("refused (the system limit is"), 1);
}

TEST(AnsysRunDbConvert, TooLongPathsAreRefused)
{
    const std::string dir = KelTest::TempDir("ansys_run_dbconv_long");
    // Makes the empty temporary directory the current one, so that a macro written by its bare
    // name would show up in the check below.
    const WorkingDirectory inDir(dir);
    // The database path fits; the macro path beside it would not.
    const std::string longDir = "/" + std::string(PATH_MAX - 1 - 1 - 5, 'd');
    String command = "stale";
    LogCapture log;
    // The directory has PATH_MAX - 6 characters. "/p.db" adds 5 and gives PATH_MAX - 1, which is
    // allowed, while "/dbconv.mac" adds 11 and gives PATH_MAX + 5.
    WriteDbConvertMacro((longDir + "/p.db").c_str(), "ansys232", "ansys", command);
    EXPECT_TRUE(command.IsEmpty());
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(log.WarningsContaining("refused (the system limit is"), 1);
}

// ----- Robustness: the .dat and .cdb files are outside files -----

TEST(AnsysRunRobustness, MutatedWorkbenchInputAndDeckEndCleanly)
{
    const std::string dir = KelTest::TempDir("ansys_run_mutations");
    const std::string dat = dir + "/model.dat";
    const std::string cdb = dir + "/model.cdb";
    std::string fixture = kWorkbenchInput;
    fixture += "\n";
    // Repeated solve and _lsnum lines give the changed texts many places where a rule can apply,
    // far more than the short input alone.
    for (int i = 0; i < 40; ++i) fixture += "n," + std::to_string(i) + ",1.5,2.5,3.5\nSOLVE\n_lsnum=3\n";
    KelTest::WriteFile(dir + "/model.s01", "ls 1\n");
    const std::vector<KelTest::Mutation> mutations = KelTest::Mutations(fixture, 300, 20261217u);
    for (const KelTest::Mutation& m : mutations) {
        SCOPED_TRACE(m.what);
        // Files of the previous round are removed first, so the checks see only what this round
        // wrote.
        for (const char* leftover : {"/model_orig_.dat", "/model_edit_.dat", "/model_orig_.cdb", "/model_edit_.cdb"})
            fs::remove(dir + leftover);
        KelTest::WriteFile(dat, m.text);
        String command;
        EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command);
        // Whatever the text holds, a readable input with an acceptable name must lead to a
        // command. Damaged contents are no ground for refusal.
        EXPECT_FALSE(command.IsEmpty());
        EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.dat"), m.text);
        EXPECT_FALSE(Exists(dir + "/model_edit_.dat"));

        // The same damaged text now serves as a deck. The load-step file was written once before
        // the loop and is not changed by the runs.
        KelTest::WriteFile(cdb, m.text);
        KTools::List<String> files;
        AppendLoadStepFiles(cdb.c_str(), files);
        EXPECT_EQ(files.Count(), 1);
        EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.cdb"), m.text);
        const std::string rewritten = KelTest::ReadFile(cdb);
        const std::string tail = "/solu\n/input," + dir + "/model.s01\nsolve\nfinish\n";
        // Needed before the subtraction below: for a shorter deck the unsigned difference would
        // wrap to a huge position, and substr would throw.
        ASSERT_GE(rewritten.size(), tail.size());
        // Only the end of the deck is compared, because the lines before it depend on the change
        // made to the text.
        EXPECT_EQ(rewritten.substr(rewritten.size() - tail.size()), tail);
    }
}

TEST(AnsysRunRobustness, BinaryAndHugeLinesEndCleanly)
{
    const std::string dir = KelTest::TempDir("ansys_run_binary");
    const std::string dat = dir + "/model.dat";
    std::string text;
    // Covers every byte value once, the NUL, the carriage return and the newline among them, so
    // the reader meets control characters inside lines.
    for (int i = 0; i < 256; ++i) text.push_back(static_cast<char>(i));
    // The line of 200000 letters goes far beyond usual line buffers. The NULs are added as a
    // counted string, since a literal would end at the first of them.
    text += std::string(200000, 's') + "\nsolve\n" + std::string(3, '\0') + "solve\n\xff\xfe\n";
    KelTest::WriteFile(dat, text);
    String command;
    EditWorkbenchInput(dat.c_str(), "ansys232", "ansys", command);
    EXPECT_FALSE(command.IsEmpty());
    const std::string edited = KelTest::ReadFile(dat);
    // The plain solve after the huge line has to be recognised, and as the first one, with cdwrite
    // and the number 1. A reader that lost its place in the bytes before it would miss it.
    EXPECT_NE(edited.find("cdwrite,db,model,cdb\nlswrite,1\n!solve\n"), std::string::npos);
}

TEST(AnsysRunWorkbench, LineRulesTestOnlyTheFirstCharactersInAnyCase)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // A line counts by its first characters in any case: "solv", "/eof" and "_lsnum". So "solv"
    // and "SOLVING now" both match, "sol" is too short, and a leading blank prevents a match.
    // Whatever follows _lsnum is replaced, and the new number is one more than the solves so far:
    // after two solves the line becomes _lsnum=3.
    const Case cases[] = {
        {"solv\n", "allsel,all,all\ncdwrite,db,model,cdb\nlswrite,1\n!solv\n"},
        {"SOLVING now\n", "allsel,all,all\ncdwrite,db,model,cdb\nlswrite,1\n!SOLVING now\n"},
        {"sol\n", "sol\n"},
        {"  solve\n", "  solve\n"},
        {"/solu\n", "/solu\n"},
        {"/eo\n", "/eo\n"},
        {"/EofX\n", "!/EofX\n"},
        {" /eof\n", " /eof\n"},
        {"_lsnum\n", "_lsnum=1\n"},
        {"_LsNum = 12, 4\n", "_lsnum=1\n"},
        {"_lsnu=5\n", "_lsnu=5\n"},
        {"solve\n_lsnum=0\nsolve\n_lsnum=0\n",
         "allsel,all,all\ncdwrite,db,model,cdb\nlswrite,1\n!solve\n_lsnum=2\nlswrite,2\n!solve\n_lsnum=3\n"},
        {"/prep7", "/prep7\n"},
        {"\n\n  \t\n", ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string dir = KelTest::TempDir("ansys_run_workbench_rules" + std::to_string(index++));
        KelTest::WriteFile(dir + "/model.dat", c.input);
        String command;
        EditWorkbenchInput((dir + "/model.dat").c_str(), "ansys232", "", command);
        EXPECT_EQ(KelTest::ReadFile(dir + "/model.dat"), c.expected);
        // Also holds for the rows where no rule applies: the copy is made whether or not the
        // rewriting changes the text.
        EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.dat"), c.input);
        EXPECT_FALSE(command.IsEmpty());
    }
}

// ----- Side files: links and writes cut short -----

TEST(AnsysRunSafety, LinksWhereSideFilesGoAreReplacedNotWrittenThrough)
{
    // Selects the function a row calls, since each of the three writes side files with names of
    // its own.
    enum class Run { kWorkbench, kLoadSteps, kDbConvert };
    struct Case {
        const char* linkName;
        Run run;
        bool danglingLink;
    };
    const Case cases[] = {
        {"model_orig_.dat", Run::kWorkbench, false}, {"model_edit_.dat", Run::kWorkbench, false},
        {"model_orig_.cdb", Run::kLoadSteps, false}, {"model_edit_.cdb", Run::kLoadSteps, false},
        {"dbconv.mac", Run::kDbConvert, false},      {"model_orig_.dat", Run::kWorkbench, true},
        {"model_edit_.cdb", Run::kLoadSteps, true},  {"dbconv.mac", Run::kDbConvert, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.linkName) + (c.danglingLink ? " (dangling)" : ""));
        const std::string dir = KelTest::TempDir("ansys_run_links" + std::to_string(index));
        // The index is raised only here, after its use in the line above, so both directories of a
        // row carry the same number.
        const std::string elsewhere = KelTest::TempDir("ansys_run_links_victim" + std::to_string(index++));
        const std::string victim = elsewhere + "/victim.txt";
        // For a dangling link the target is left out. Writing through the link would then create
        // it, which the check after the switch would notice.
        if (!c.danglingLink) KelTest::WriteFile(victim, "keep\n");
        const std::string link = dir + "/" + c.linkName;
        fs::create_symlink(victim, link);

        String command;
        switch (c.run) {
        case Run::kWorkbench:
            KelTest::WriteFile(dir + "/model.dat", "solve\n");
            EditWorkbenchInput((dir + "/model.dat").c_str(), "ansys232", "", command);
            EXPECT_FALSE(command.IsEmpty());
            EXPECT_EQ(KelTest::ReadFile(dir + "/model.dat"), "allsel,all,all\ncdwrite,db,model,cdb\nlswrite,1\n!solve\n");
            // The kept copy holds the old text although a link stood in its place, so the link was
            // replaced by a real file.
            EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.dat"), "solve\n");
            break;
        case Run::kLoadSteps: {
            KelTest::WriteFile(dir + "/model.cdb", "/prep7\n");
            KelTest::WriteFile(dir + "/model.s01", "ls 1\n");
            KTools::List<String> files;
            AppendLoadStepFiles((dir + "/model.cdb").c_str(), files);
            EXPECT_EQ(KelTest::ReadFile(dir + "/model.cdb"),
                      "/prep7\nfinish\n/solu\n/input," + dir + "/model.s01\nsolve\nfinish\n");
            EXPECT_EQ(KelTest::ReadFile(dir + "/model_orig_.cdb"), "/prep7\n");
            break;
        }
        case Run::kDbConvert:
            WriteDbConvertMacro((dir + "/plate.db").c_str(), "ansys232", "", command);
            EXPECT_FALSE(command.IsEmpty());
            EXPECT_EQ(KelTest::ReadFile(dir + "/dbconv.mac"), kPlateMacro);
            break;
        }
        // The file the link pointed at is untouched (or still absent).
        if (c.danglingLink) EXPECT_FALSE(Exists(victim));
        else EXPECT_EQ(KelTest::ReadFile(victim), "keep\n");
        // Checks the entry itself without following it. Both outcomes pass: a regular file in
        // place of the link, or no entry, as for the edited file that is removed at the end.
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    }
}

namespace {

// Lets no file grow beyond `bytes` while it lives: writes beyond fail (EFBIG) instead of
// raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Comes before the limit is lowered, because by default SIGXFSZ ends the process. With the
        // signal ignored, a write beyond the limit returns the error EFBIG.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit changes. A process may raise it again up to the hard limit without
        // special rights, which the destructor relies on.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        // The handler comes back only after the limit has been lifted. In the other order, a write
        // in between could still raise the signal with its default action.
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace

TEST(AnsysRunSafety, WriteCutShortLeavesNoPartialFile)
{
    const std::string dir = KelTest::TempDir("ansys_run_cut_short");
    // Each input is shorter than the limit and its rewritten text longer.
    const rlim_t limit = 24;
    // The inputs have 6 and 7 bytes, so copying them stays below the limit of 24. The macro
    // already passes it in its second line, with 12 + 19 bytes, and the edited input and deck pass
    // it too.
    KelTest::WriteFile(dir + "/model.dat", "solve\n");
    KelTest::WriteFile(dir + "/model.cdb", "/prep7\n");
    KelTest::WriteFile(dir + "/model.s01", "ls 1\n");
    String macroCommand = "stale";
    String workbenchCommand = "stale";
    KTools::List<String> files;
    LogCapture log;
    {
        // The limit holds for the whole process, so it covers only the three calls and is lifted
        // before the checks.
        const FileSizeLimit small(limit);
        // Failures of the first two calls show in their emptied commands, whereas the load-step
        // call reports by an exception. All three must leave their previous files whole.
        WriteDbConvertMacro((dir + "/plate.db").c_str(), "ansys232", "", macroCommand);
        EditWorkbenchInput((dir + "/model.dat").c_str(), "ansys232", "", workbenchCommand);
        try {
            AppendLoadStepFiles((dir + "/model.cdb").c_str(), files);
            ADD_FAILURE() << "the edited deck cut short was not reported";
        } catch (const AnsysRunFileError& e) {
            EXPECT_EQ(Str(e.FileName()), dir + "/model_edit_.cdb");
            EXPECT_EQ(e.ErrorNumber(), EFBIG);
        }
    }
    EXPECT_TRUE(macroCommand.IsEmpty());
    EXPECT_FALSE(Exists(dir + "/dbconv.mac"));
    EXPECT_EQ(log.WarningsContaining("Cannot write file: "), 1);

    EXPECT_TRUE(workbenchCommand.IsEmpty());
    EXPECT_EQ(KelTest::ReadFile(dir + "/model.dat"), "solve\n");
    EXPECT_FALSE(Exists(dir + "/model_edit_.dat"));

    EXPECT_EQ(ToStd(files), (Args{dir + "/model.s01"}));
    EXPECT_EQ(KelTest::ReadFile(dir + "/model.cdb"), "/prep7\n");
    EXPECT_FALSE(Exists(dir + "/model_edit_.cdb"));
    // One message comes from the Workbench input and one from the deck. The macro reports its
    // failure with the other wording counted above.
    EXPECT_EQ(log.WarningsContaining("Error writing file: "), 2);
}

namespace {

// Runs `run` on a thread of its own and waits at most `seconds` for it. A run still waiting
// then is let go by opening every FIFO of `fifos` for reading, so that a writer blocked on one
// finishes; false tells the caller it had to.
bool FinishesWithin(double seconds, const std::function<void()>& run, const std::vector<std::string>& fifos)
{
    // The task stores an exception thrown by the run in the future instead of ending the process.
    // The future is only waited for and not read, so a run that fails with an exception counts as
    // finished in time.
    std::packaged_task<void()> task(run);
    // The future has to be taken before the task is moved into the thread, because the moved-from
    // task no longer holds its state.
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool inTime = done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
    if (!inTime) {
        std::vector<int> readers;
        // Opening for reading with O_NONBLOCK returns at once even without a writer, and it
        // releases a worker blocked in opening the FIFO for writing. A failed open is stored as a
        // negative number and skipped when closing.
        for (const std::string& fifo : fifos) readers.push_back(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
        for (const std::string& fifo : fifos) {
            // This open succeeds only because the loop above already holds a reader; without one
            // it would fail with ENXIO. Closing it again lets a worker that was waiting to read
            // see the end of the data.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // a reader blocked on it goes on
            if (writer >= 0) ::close(writer);
        }
        // The read ends stay open until the worker has finished, so its writes to the FIFO do not
        // raise SIGPIPE. The join is needed in both branches: the run uses variables of the caller
        // by reference, and destroying a thread that was not joined ends the program.
        worker.join();
        for (const int fd : readers)
            if (fd >= 0) ::close(fd);
    } else {
        worker.join();
    }
    return inTime;
}

// A FIFO without a writer or a reader where an input or a side file of a run goes: opening it
// waited for ever. Every run refuses it as it refuses a file it cannot use (the command stays
// empty, the deck unchanged), leaves the FIFO as it was and returns at once; a FIFO given as the
// input itself is named in a warning, so that the refusal is not silent.
TEST(AnsysRunSafety, FifoWhereAnInputOrSideFileGoesIsRefusedWithoutWaiting)
{
    enum class Run { kWorkbench, kLoadSteps, kDbConvert };
    struct Case {
        const char* fifoName;
        Run run;
        bool input;  // the FIFO is the file the run was given
    };
    const Case cases[] = {
        {"model.dat", Run::kWorkbench, true},        {"model_orig_.dat", Run::kWorkbench, false},
        {"model_edit_.dat", Run::kWorkbench, false}, {"model.cdb", Run::kLoadSteps, true},
        {"model_orig_.cdb", Run::kLoadSteps, false}, {"model_edit_.cdb", Run::kLoadSteps, false},
        {"model.s01", Run::kLoadSteps, false},       {"dbconv.mac", Run::kDbConvert, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifoName);
        const std::string dir = KelTest::TempDir("ansys_run_fifo" + std::to_string(index++));
        const std::string fifo = dir + "/" + c.fifoName;
        // Nothing ever opens the other end of this FIFO, so a plain blocking open would not
        // return. The test stops if it cannot be made, as the row would then prove nothing.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string dat = "/prep7\nsolve\n";
        const std::string cdb = "/prep7\n";
        // The ordinary files are written only where the FIFO does not already stand in their
        // place; writing to it from here would block the test itself.
        if (c.run == Run::kWorkbench && std::string(c.fifoName) != "model.dat") KelTest::WriteFile(dir + "/model.dat", dat);
        if (c.run == Run::kLoadSteps && std::string(c.fifoName) != "model.cdb") KelTest::WriteFile(dir + "/model.cdb", cdb);
        if (c.run == Run::kLoadSteps && std::string(c.fifoName) != "model.s01") KelTest::WriteFile(dir + "/model.s01", "ls 1\n");
        if (c.run == Run::kDbConvert) KelTest::WriteFile(dir + "/plate.db", "");

        String command;
        KTools::List<String> loadSteps;
        LogCapture log;
        // Five seconds is ample for such small files. A run that still waits on the FIFO is
        // released by FinishesWithin, so the failure is reported and the test program does not
        // hang.
        const bool inTime = FinishesWithin(5.0, [&] {
            switch (c.run) {
            case Run::kWorkbench: EditWorkbenchInput((dir + "/model.dat").c_str(), "ansys232", "", command); break;
            case Run::kLoadSteps: AppendLoadStepFiles((dir + "/model.cdb").c_str(), loadSteps); break;
            case Run::kDbConvert: WriteDbConvertMacro((dir + "/plate.db").c_str(), "ansys232", "", command); break;
            }
        }, {fifo});
        EXPECT_TRUE(inTime) << "the run waited on the FIFO";
        // The load-step rows do not pass the command on, so for them this holds trivially. Their
        // result is judged by the deck and the list below.
        EXPECT_TRUE(command.IsEmpty());
        // Links are replaced, as the test above shows, but a FIFO has to stay: it may belong to
        // another program.
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo))) << "the FIFO was replaced";
        switch (c.run) {
        case Run::kWorkbench:
            if (std::string(c.fifoName) != "model.dat") {
                EXPECT_EQ(KelTest::ReadFile(dir + "/model.dat"), dat);
            }
            // If the edited file cannot be written, no copy of the input may appear either, so a
            // failed run leaves no side file behind.
            if (std::string(c.fifoName) == "model_edit_.dat") {
                EXPECT_FALSE(fs::exists(dir + "/model_orig_.dat"));
            }
            break;
        case Run::kLoadSteps:
            if (std::string(c.fifoName) == "model.s01") {
                // No load-step file: the deck is rewritten as it was.
                EXPECT_EQ(loadSteps.Count(), 0);
                EXPECT_EQ(KelTest::ReadFile(dir + "/model.cdb"), cdb);
            } else if (std::string(c.fifoName) != "model.cdb") {
                // A blocked side file means that the deck keeps its old text, although a load-step
                // file was there to be added.
                EXPECT_EQ(KelTest::ReadFile(dir + "/model.cdb"), cdb);
                if (std::string(c.fifoName) == "model_edit_.cdb") {
                    EXPECT_FALSE(fs::exists(dir + "/model_orig_.cdb"));
                }
            }
            break;
        case Run::kDbConvert: break;
        }
        const std::vector<std::string> warnings = log.WarningMessages();
        // Counts messages that match in full, so the file name and the reason at the end are
        // checked as well.
        const auto count = [&](const std::string& message) {
            return std::count(warnings.begin(), warnings.end(), message);
        };
        // A FIFO given as the input is named exactly once. In the other rows the message must be
        // absent, including for model.s01, which simply counts as no load-step file.
        EXPECT_EQ(count("Cannot read file: " + fifo + " (not a regular file)"), c.input ? 1 : 0);
        if (c.run == Run::kDbConvert) {
            EXPECT_EQ(count("Cannot write file: " + fifo), 1);
        }
    }
}

}  // namespace
