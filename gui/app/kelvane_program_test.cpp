// The main program as a person runs it: started from its argument vector in a fresh folder that
// is also its profile directory (HOME and USERPROFILE), with no display. Batch mode's exit codes,
// playback.log with its error boxes and the status file; the command-line refusals that make
// nothing; the settings file migrated from the older file once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kRule = std::string(77, '=') + "\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Folder {
    KelTest::InTempDir dir{"kelvane_program"};

    Folder() { ::unsetenv("DISPLAY"); }

    std::string Path(const std::string& name = "") const { return name.empty() ? dir.dir.string() : (dir.dir / name).string(); }

    // kelvane with `args` in this folder; standard output and error go to out.txt (outside the
    // folder's listing checks: they look at everything else).
    // `environment` ("NAME=value") is put in besides.
    int Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) const
    {
        std::vector<std::string> argv{KELVANE_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> variables{"HOME=" + Path(), "USERPROFILE=" + Path()};
        variables.insert(variables.end(), environment.begin(), environment.end());
        return KelTest::RunProgram(argv, Path(), Path("out.txt"), variables);
    }
    std::string Out() const { return KelTest::ReadFile(Path("out.txt")); }

    // The names in the folder besides out.txt and the given ones.
    std::vector<std::string> Others(const std::vector<std::string>& known = {}) const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.dir)) {
            const std::string name = e.path().filename().string();
            bool listed = name == "out.txt";
            for (const std::string& k : known) listed = listed || k == name;
            if (!listed) names.push_back(name);
        }
        return names;
    }
};

TEST(KelvaneProgram, BatchRecordsAndTheirExitCodes)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* record;  // written as run.kcl (and x.log) when not null
        int code;
        const char* box;     // a line of the error box in playback.log, when one is expected
        const char* status;  // the status file's first line, "" when none is written
        bool fifo = false;   // the record named is made a FIFO with no writer
    };
    const Case cases[] = {
        {"a good record", {"-b", "run.kcl"}, "SetStatusFile(file_name='run.status')\n", 0, nullptr, "SUCCESS"},
        {"-batch spelled out", {"-batch", "run.kcl"}, "SetStatusFile(file_name='run.status')\n", 0, nullptr, "SUCCESS"},
        {"-bogus x.log", {"-bogus", "x.log"}, "SetStatusFile(file_name='run.status')\n", 0, nullptr, "SUCCESS"},
        {"an OpenGL option in batch", {"-glv1", "-b", "run.kcl", "-glv4"}, "SetStatusFile(file_name='run.status')\n", 0,
         nullptr, "SUCCESS"},
        {"a command not in the table", {"-b", "run.kcl"}, "SetStatusFile(file_name='run.status')\nBogus(a=1)\n", 4,
         "Invalid Command Error: (Bogus)", "ERROR_PARSE"},
        {"a statement that does not parse", {"-b", "run.kcl"},
         "SetStatusFile(file_name='run.status')\nSetStatusFile(file_name='x'\n", 4, nullptr, "ERROR_PARSE"},
        {"a failing command", {"-b", "run.kcl"},
         "SetStatusFile(file_name='run.status')\nOpenMeshModel(model_type=ABAQUS, file_name='gone.inp')\n", 5, "gone.inp",
         "ERROR_STATUS"},
        // A step type the growth plan does not take is the statement's parameter error; an
        // empty one keeps the plan's own, so the command runs and the core refuses it.
        {"a lower-case step type", {"-b", "run.kcl"},
         "SetStatusFile(file_name='run.status')\nAutoGrowth(model_type=ABAQUS, cur_step=1, file_name='x.inp', "
         "step_type=linear)\n",
         3, "Parameter Error: \n    step_type: linear\n    step_type takes one of: SCONST, LINEAR, SUSER, COMPUTED\n",
         "ERROR_PARAMETER"},
        {"a step type with a letter more", {"-b", "run.kcl"},
         "SetStatusFile(file_name='run.status')\nAutoGrowth(model_type=ABAQUS, cur_step=1, file_name='x.inp', "
         "step_type=SCONSTX)\n",
         3, "    step_type: SCONSTX\n", "ERROR_PARAMETER"},
        {"an empty step type", {"-b", "run.kcl"},
         "SetStatusFile(file_name='run.status')\nAutoGrowth(model_type=ABAQUS, cur_step=1, file_name='x.inp', "
         "step_type='')\n",
         5, "Cannot compute SIF's because there is no mesh data", "ERROR_STATUS"},
        {"a missing record", {"-b", "missing.kcl"}, nullptr, 1, nullptr, ""},
        {"a folder as record", {"-b", "."}, nullptr, 1, nullptr, ""},
        // Opening it waited for a writer for ever.
        {"a FIFO as record", {"-b", "rec.kcl"}, nullptr, 1, nullptr, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder here;
        if (c.record != nullptr) {
            KelTest::WriteFile(here.Path("run.kcl"), c.record);
            KelTest::WriteFile(here.Path("x.log"), c.record);
        }
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(here.Path(c.args[1]).c_str(), 0600), 0);
        }
        // A program that waits on the FIFO is let go after the deadline by a writer that opens
        // and closes it (again for every later open), so that the fault fails the row instead
        // of hanging the test.
        constexpr auto kDeadline = std::chrono::seconds(20);
        std::promise<void> ran;
        std::thread rescuer;
        if (c.fifo) {
            rescuer = std::thread([&, done = ran.get_future()] {
                if (done.wait_for(kDeadline) == std::future_status::ready) return;
                do {
                    const int writer = ::open(here.Path(c.args[1]).c_str(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0) ::close(writer);
                } while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
            });
        }
        const auto start = std::chrono::steady_clock::now();
        const int code = here.Run(c.args);
        const auto took = std::chrono::steady_clock::now() - start;
        ran.set_value();
        if (rescuer.joinable()) rescuer.join();
        EXPECT_EQ(code, c.code) << here.Out();
        if (c.fifo) {
            EXPECT_LT(took, kDeadline) << "the program waited on the FIFO";
        }
        ASSERT_TRUE(fs::exists(here.Path("playback.log"))) << here.Out();
        const std::string log = KelTest::ReadFile(here.Path("playback.log"));
        if (c.code == 0) {
            EXPECT_TRUE(Has(log, "executing a SetStatusFile command\n")) << log;
            EXPECT_FALSE(Has(log, kRule)) << log;
        }
        if (c.code >= 3) {
            // The box is in the file although the process ended inside the playback.
            EXPECT_TRUE(Has(log, kRule)) << log;
            if (c.box != nullptr) {
                EXPECT_TRUE(Has(log, c.box)) << log;
            }
        }
        if (c.code == 1) {
            EXPECT_EQ(log, "");
            EXPECT_TRUE(Has(here.Out(), "File Error: cannot open " + c.args[1])) << here.Out();
        }
        if (*c.status == '\0') {
            EXPECT_FALSE(fs::exists(here.Path("run.status")));
        } else {
            const std::string status = KelTest::ReadFile(here.Path("run.status"));
            EXPECT_EQ(status.substr(0, status.find('\n')), c.status) << status;
        }
    }
}

// An analysis whose code fails is a failed statement whatever the code: OxBOLT, whose program is
// judged by its exit status alone, ending with 1 ends the batch run with 5 (ERROR_STATUS) and a
// box naming the program and how it ended; ending with 0, the same record ends with 0.
TEST(KelvaneProgram, AnAnalysisWhoseCodeFailsEndsTheBatchRunInError)
{
    const std::string oxbolt = KEL_STANDIN_OXBOLT;
    const std::string record =
        "SetStatusFile(file_name='run.status')\n"
        "OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')\n"
        "RunAnalysis(model_type=OXBOLT, file_name='bolt.fdb', command='\"" + oxbolt + "\" -i bolt')\n";
    // One brick with its material: the least mesh the analysis takes.
    const std::string cube =
        "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
        "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
        "*ELEMENT, TYPE=C3D8, ELSET=CUBE\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
        "*SOLID SECTION, ELSET=CUBE, MATERIAL=STEEL\n*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n";
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        int code;
        const char* status;
        std::string box;  // a line of the error box, "" for none
    };
    const Case cases[] = {
        {"the program ends with 1", {"KEL_STANDIN_FAIL=1"}, 5, "ERROR_STATUS",
         "Cannot execute program file (" + oxbolt + "): the run failed: the program ended with exit status 1\n"},
        {"the program ends with 0", {}, 0, "SUCCESS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder here;
        KelTest::WriteFile(here.Path("run.kcl"), record);
        KelTest::WriteFile(here.Path("cube.inp"), cube);
        EXPECT_EQ(here.Run({"-b", "run.kcl"}, c.environment), c.code) << here.Out();
        const std::string log = KelTest::ReadFile(here.Path("playback.log"));
        EXPECT_EQ(Has(log, kRule), !c.box.empty()) << log;
        if (!c.box.empty()) {
            EXPECT_TRUE(Has(log, c.box)) << log;
        }
        const std::string status = KelTest::ReadFile(here.Path("run.status"));
        EXPECT_EQ(status.substr(0, status.find('\n')), c.status) << status;
        // The program ran either way: it names its run's base in the call it records.
        EXPECT_TRUE(Has(KelTest::ReadFile(here.Path("standin_calls.txt")), "\"-i\", \"bolt\"")) << here.Out();
    }
}

TEST(KelvaneProgram, RefusedCommandLinesMakeNothing)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"-b"}, "No batch file name given"},
        {{"-l", "chinese", "-batch"}, "No batch file name given"},
        {{"-language"}, "No language specified"},
        {{"run.kcl"}, "Unknown command line argument: run.kcl"},
        {{"roads.fdb"}, "Unknown command line argument: roads.fdb"},  // a database opens from the menu
        {{"block_hex20.inp"}, "Unknown command line argument: block_hex20.inp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Folder here;
        KelTest::WriteFile(here.Path("run.kcl"), "SetStatusFile(file_name='run.status')\n");
        EXPECT_EQ(here.Run(c.args), 1);
        EXPECT_TRUE(Has(here.Out(), c.message)) << here.Out();
        // The refusal is followed by what the program does take and where a file is opened.
        EXPECT_TRUE(Has(here.Out(), "Usage: kelvane [-batch | -b RECORD]")) << here.Out();
        EXPECT_TRUE(Has(here.Out(), "File > Open")) << here.Out();
        // No settings file, no playback.log, no status: nothing was made.
        EXPECT_EQ(here.Others({"run.kcl"}), std::vector<std::string>{});
    }
}

// Each help word prints the usage and every option on standard output and ends with status 0,
// a record before it unplayed, and makes nothing: no settings file, no log, no status.
TEST(KelvaneProgram, HelpPrintsTheUsageAndExitsZero)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-help"}, {"-b", "run.kcl", "--help"}}) {
        SCOPED_TRACE(args.back());
        Folder here;
        KelTest::WriteFile(here.Path("run.kcl"), "SetStatusFile(file_name='run.status')\n");
        EXPECT_EQ(here.Run(args), 0) << here.Out();
        for (const char* text : {"Usage: kelvane [-batch | -b RECORD]", "-language", "-glv1", "--help", "File > Open"})
            EXPECT_TRUE(Has(here.Out(), text)) << text << " in " << here.Out();
        EXPECT_FALSE(Has(here.Out(), "Unknown command line argument")) << here.Out();
        EXPECT_EQ(here.Others({"run.kcl"}), std::vector<std::string>{});
    }
}

TEST(KelvaneProgram, PlaybackLogThatCannotBeOpened)
{
    Folder here;
    KelTest::WriteFile(here.Path("run.kcl"), "SetStatusFile(file_name='run.status')\n");
    fs::create_directory(here.Path("playback.log"));
    EXPECT_EQ(here.Run({"-b", "run.kcl"}), 1);
    // The system's reason comes with it: a folder stands under the log's name.
    EXPECT_TRUE(Has(here.Out(), std::string("File Error: cannot open playback.log (") + std::strerror(EISDIR) + ")"))
        << here.Out();
    EXPECT_FALSE(fs::exists(here.Path("run.status")));
}

TEST(KelvaneProgram, SettingsMigratedFromTheOlderFileOnce)
{
    Folder here;
    const std::string olderText = "[prog_defs]\nlanguage=english\n\n[kel_abaqus]\nversion=1\n";
    fs::create_directories(here.Path("foxrc/BRN"));
    const std::string older = here.Path("foxrc/BRN/Kelvane.ini");
    const std::string newer = here.Path("kelvane.ini");
    KelTest::WriteFile(older, olderText);
    KelTest::WriteFile(here.Path("run.kcl"), "SetStatusFile(file_name='run.status')\n");

    EXPECT_EQ(here.Run({"-b", "run.kcl"}), 0) << here.Out();
    EXPECT_TRUE(Has(here.Out(), "Preference file moved from " + older + " to " + newer)) << here.Out();
    ASSERT_TRUE(fs::exists(newer));
    EXPECT_EQ(KelTest::ReadFile(older), olderText);
    const std::string bytes = KelTest::ReadFile(newer);
    EXPECT_TRUE(Has(bytes, "version=1")) << bytes;
    const fs::file_time_type written = fs::last_write_time(newer);

    EXPECT_EQ(here.Run({"-b", "run.kcl"}), 0) << here.Out();
    EXPECT_FALSE(Has(here.Out(), "Preference file moved")) << here.Out();
    EXPECT_EQ(KelTest::ReadFile(newer), bytes);
    EXPECT_EQ(fs::last_write_time(newer), written);
}

TEST(KelvaneProgram, NoSettingsFileIsMadeWithoutAnOlderOne)
{
    Folder here;
    KelTest::WriteFile(here.Path("run.kcl"), "SetStatusFile(file_name='run.status')\n");
    EXPECT_EQ(here.Run({"-l", "chinese", "-b", "run.kcl"}), 0) << here.Out();
    EXPECT_FALSE(fs::exists(here.Path("kelvane.ini")));
}

}  // namespace
