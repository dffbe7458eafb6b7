// The Python road of the end-to-end case: record2py turns the road record (roads.kcl) and the
// growth record (roads_growth.kcl) into scripts, and the system python3 runs them with the
// PyKEL built from the tree in the roads' python folder; the growth script's user extension
// (roads_hook.py) imports Quillon inside the growth loop and writes the front's K_I. The truths
// are the batch road's files in its folder beside this one: the databases equal in every
// section but the history summary's date, the SIF and cycles tables and the hook's K file equal
// to the byte; and the hook's K_I against the SIF table this road wrote for the step it saw.
// The viewer road opens the grown database this test leaves, so it sets up that fixture.
// The demo record goes the same way in a folder of its own, held to the demo test's batch run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/roads/road_case.hpp"
#include "testsupport/roads/road_hook.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// The environment python3 runs a road script in: the road's, the built modules first on the
// module path and, in a sanitizer build, the runtimes the interpreter must load before them.
std::vector<std::string> PythonEnvironment(const fs::path& folder)
{
    return KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                          KEL_PYTHON_PRELOAD);
}

// record2py writes `record`'s script beside it (the record's name with .py); python3 runs it.
// `batchOnly` names the commands of the record that the module does not have: record2py leaves
// each of them out with its box and exit status 2; nothing else may be left out.
void ConvertAndRun(const fs::path& folder, const std::string& record, const std::vector<std::string>& batchOnly = {})
{
    const std::string script = fs::path(record).replace_extension(".py").string();
    const fs::path errors = folder / (script + ".err");
    const int converted = KelTest::RunProgram({KEL_RECORD2PY_EXE, record}, folder.string(), (folder / script).string(),
                                              {}, errors.string());
    const std::string left = KelTest::ReadWholeFile(errors);
    ASSERT_EQ(converted, batchOnly.empty() ? 0 : 2) << left;
    // Nothing but the boxes of those commands, each written once on standard error.
    const auto count = [&left](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = left.find(text); at != std::string::npos; at = left.find(text, at + 1)) ++n;
        return n;
    };
    std::size_t named = 0;
    for (const std::string& command : batchOnly) {
        const std::size_t boxes = count("    The scripting module has no command (" + command + ")\n");
        EXPECT_GT(boxes, 0u) << command << "\n" << left;
        named += boxes;
    }
    ASSERT_EQ(count("Error: "), named) << left;
    if (batchOnly.empty()) {
        ASSERT_EQ(left, "");
    }
    // The script alone on standard output (its opening lines import the logging module and
    // the scripting module).
    ASSERT_EQ(KelTest::ReadWholeFile(folder / script).rfind("\nimport logging\nimport PyKEL\n", 0), 0u)
        << KelTest::ReadWholeFile(folder / script);
    const fs::path log = folder / (script + ".out");
    const int ran = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, script}, folder.string(), log.string(),
                                        PythonEnvironment(folder));
    ASSERT_EQ(ran, 0) << KelTest::ReadWholeFile(log) << KelTest::ReadWholeFile(folder / script);
}

TEST(PythonRoad, ScriptsOfBothRecordsWriteTheBatchRoadsFilesAndTheHookReadsTheFrontsK)
{
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    ASSERT_TRUE(fs::is_regular_file(batch / "roads_grown.fdb")) << "the batch road has not run";
    const fs::path folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, "python", KEL_DEMO_DIR,
                                                    {"roads.kcl", "roads_growth.kcl", "roads_hook.py"},
                                                    KEL_STANDIN_ABAQUS);
    ConvertAndRun(folder, "roads.kcl");
    if (HasFatalFailure()) return;
    ConvertAndRun(folder, "roads_growth.kcl");
    if (HasFatalFailure()) return;

    for (const std::string database : {"roads.fdb", "roads_grown.fdb"}) {
        ASSERT_TRUE(fs::is_regular_file(folder / database)) << database;
        EXPECT_EQ(KelTest::FdbDifferenceButDate(KelTest::ReadWholeFile(batch / database),
                                                KelTest::ReadWholeFile(folder / database)),
                  "")
            << database;
    }
    for (const std::string table :
         {"roads_sif.csv", "roads_sif_0.csv", "roads_sif_1.csv", "roads_cycles.csv", "roads_hook_k.txt"}) {
        const std::string fromBatch = KelTest::ReadWholeFile(batch / table);
        EXPECT_FALSE(fromBatch.empty()) << table;
        EXPECT_EQ(KelTest::ReadWholeFile(folder / table), fromBatch) << table;
    }

    // The hook in this interpreter: once in the one growth step, on crack step 0, reading the
    // K_I this road's own table of that step holds.
    std::string error;
    const std::vector<KelTest::HookK> hook = KelTest::ReadHookKFile(folder / "roads_hook_k.txt", error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(KelTest::HookStepsDifference(hook, 1), "");
    EXPECT_EQ(KelTest::HookKDifferenceFromSifTable(hook, 0, folder / "roads_sif_0.csv"), "");
}

// A growth step that fails ends both roads as failed, on the batch road's solved case (its
// roads.dtp read onto the re-inserted crack, as the growth record does): the growth record with
// a user hook that raises, that calls sys.exit(7), or with an analysis code that fails. python3
// running record2py's script ends with status 1 and PyKEL.Error's message (the batch road's),
// with the status the hook gave named; kelvane -b ends a record whose hook called sys.exit with
// status 5 at that statement, its log naming the hook's script and the status. The script is
// told once, by the error, and its object's growth status is then FRONT_FAILED. No case solves.
TEST(PythonRoad, AFailedGrowthStepEndsTheScriptAndAHooksExitEndsTheRecordAsFailed)
{
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    ASSERT_TRUE(fs::is_regular_file(batch / "roads.dtp")) << "the batch road has not run";
    const std::string record = KelTest::ReadWholeFile(fs::path(KEL_DEMO_DIR) / "roads_growth.kcl");
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string raising = "def on_start_step():\n    raise RuntimeError('the hook stops the growth')\n";
    const std::string exiting = "import sys\n\n\ndef on_start_step():\n    sys.exit(7)\n";
    const std::string failingCode =
        replaced(record, "command='\"abaqus\" job=roads_grown_STEP_000", "command='\"false\" job=roads_grown_STEP_000");
    struct Case {
        const char* name;
        bool python;
        std::string record;
        std::string hook;  // the hook file's text, "" for the road's own
        int status;
        std::vector<std::string> said;  // in the script's output or the batch log
    };
    const std::string raised = "PyKEL.Error: Growth step 1: ";
    const std::string exited =
        "Growth step 1: User extension python error: on_start_step in failing_hook.py: sys.exit called with status 7";
    const std::vector<Case> cases = {
        {"python_hook_raises", true, replaced(record, "'roads_hook.py'", "'failing_hook.py'"), raising, 1,
         {raised + "User extension python error: ", "RuntimeError: the hook stops the growth"}},
        {"python_hook_exits", true, replaced(record, "'roads_hook.py'", "'failing_hook.py'"), exiting, 1,
         {"PyKEL.Error: " + exited}},
        {"python_code_fails", true, failingCode, "", 1,
         {raised + "Error running ABAQUS: no data file roads_grown_STEP_001.dat was written; false ended with status 1"}},
        {"batch_hook_exits", false, replaced(record, "'roads_hook.py'", "'failing_hook.py'"), exiting, 5,
         {"AutoGrowth failed: " + exited, "    The run ends here with status 5\n"}},
        // Python's account of the hook's failure, told once on the terminal (the box; the log line
        // above it names the command) and once in the log.
        {"batch_hook_raises", false, replaced(record, "'roads_hook.py'", "'failing_hook.py'"), raising, 5,
         {"AutoGrowth failed: Growth step 1: User extension python error: Traceback (most recent call last):\n",
          "    raise RuntimeError('the hook stops the growth')\n", "RuntimeError: the hook stops the growth\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, std::string("failed_growth_") + c.name,
                                                        KEL_DEMO_DIR, {"roads_hook.py"}, KEL_STANDIN_ABAQUS);
        fs::copy_file(batch / "roads.dtp", folder / "roads.dtp");
        std::ofstream(folder / "growth.kcl") << c.record;
        if (!c.hook.empty()) std::ofstream(folder / "failing_hook.py") << c.hook;
        const fs::path log = folder / "run.out";
        int status = -1;
        if (c.python) {
            ASSERT_EQ(KelTest::RunProgram({KEL_RECORD2PY_EXE, "growth.kcl"}, folder.string(),
                                          (folder / "growth.py").string(), {}, (folder / "growth.py.err").string()),
                      0)
                << KelTest::ReadWholeFile(folder / "growth.py.err");
            // The growth status the script's object gives once the error has ended the script.
            const std::string script = replaced(KelTest::ReadWholeFile(folder / "growth.py"), "kel = PyKEL.KELApp()\n",
                                                "kel = PyKEL.KELApp()\nimport atexit\natexit.register(lambda: "
                                                "print('growth status ' + kel.GetGrowthStatus()))\n");
            std::ofstream(folder / "growth.py", std::ios::trunc) << script;
            status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "growth.py"}, folder.string(), log.string(),
                                         PythonEnvironment(folder));
            EXPECT_NE(KelTest::ReadWholeFile(log).find("growth status FRONT_FAILED\n"), std::string::npos)
                << KelTest::ReadWholeFile(log);
        } else {
            status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "growth.kcl"}, folder.string(), log.string(),
                                         KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
        }
        const std::string out = KelTest::ReadWholeFile(log) + (c.python ? "" : KelTest::ReadWholeFile(folder / "playback.log"));
        EXPECT_EQ(status, c.status) << out;
        for (const std::string& text : c.said) {
            EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
            // The script is told once, by the error raised: no warning and no printout before it;
            // the batch road once on the terminal and once in its log.
            if (c.python) {
                EXPECT_EQ(KelTest::Occurrences(out, text), 1) << text << "\n" << out;
            } else if (std::string(c.name) == "batch_hook_raises") {
                EXPECT_EQ(KelTest::Occurrences(KelTest::ReadWholeFile(log), text), 1) << text << "\n" << out;
                const std::string played = KelTest::ReadWholeFile(folder / "playback.log");
                EXPECT_EQ(KelTest::Occurrences(played, text), text.rfind("AutoGrowth failed", 0) == 0 ? 0 : 1)
                    << text << "\n" << played;
            }
        }
        if (c.python) {
            EXPECT_EQ(out.find("CoreWarning: AutoGrowth"), std::string::npos) << out;
        }
        // Nothing after the growth ran: its tables are not there. A record whose growth failed
        // without its hook asking to exit goes on to its end on the steps completed.
        if (std::string(c.name) != "batch_hook_raises") {
            EXPECT_FALSE(fs::exists(folder / "roads_sif_0.csv"));
        }
    }
}

// Where two texts first differ, "" when they are equal: the offset and a few characters of each
// from the start of that line (whole files would drown the report).
std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b) return {};
    const std::size_t at = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    const std::size_t lineEnd = at == 0 ? std::string::npos : a.rfind('\n', at - 1);
    const std::size_t from = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    return "byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " / " + std::to_string(b.size()) +
           ": \"" + a.substr(from, 100) + "\" / \"" + b.substr(from, 100) + "\"";
}

// The demo record on the Python road: record2py's script of testdata/demo/surface_growth_coarse.kcl
// (the demo's record on coarser templates) run by python3 with PyKEL in a folder of its own, held
// to what the demo test's batch run of the same record ("kelvane -b", the fixture
// demo_surface_growth_coarse) left in its folder: every file the batch run wrote there, to the
// byte (the databases but for their history dates), save the batch program's own and the
// solver's logs. The module has no status file command, so the script writes no status file.
TEST(PythonDemoRoad, ScriptOfTheCoarseDemoRecordWritesTheBatchRunsTablesDecksAndDatabases)
{
    const fs::path batch = KEL_DEMO_BATCH_DIR;
    // What the record writes by name: the database of the last step, K along every step's front
    // and the cycles of every step.
    const std::vector<std::string> written = {"surface.fdb",       "surface_sif_0.csv", "surface_sif_1.csv",
                                              "surface_sif_2.csv", "surface_sif_3.csv", "surface_cycles.csv"};
    for (const std::string& name : written)
        ASSERT_TRUE(fs::is_regular_file(batch / name)) << name << ": the batch run of the demo record has not run";
    const std::string record = "surface_growth_coarse.kcl";
    const fs::path folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, "python_demo", KEL_DEMO_DIR, {record},
                                                    KEL_STANDIN_ABAQUS);
    ConvertAndRun(folder, record, {"SetStatusFile"});
    if (HasFatalFailure()) return;

    // The batch road's alone: its output, its playback log, its timing report (the demo's
    // settings ask for it), its settings file and the status file SetStatusFile names. The
    // solver's: the stand-in's call list (it names the folder), ccx's result and log files (they
    // carry the clock).
    const std::vector<std::string> batchOnly = {"kelvane.out", "playback.log", "kel_timing_batch.txt", "kelvane.ini",
                                                "surface.status", "standin_calls.txt"};
    const auto skipped = [&batchOnly](const fs::path& file) {
        return std::find(batchOnly.begin(), batchOnly.end(), file.filename().string()) != batchOnly.end() ||
               file.extension() == ".frd" || file.extension() == ".log";
    };
    for (const fs::directory_entry& entry : fs::directory_iterator(batch)) {
        if (!entry.is_regular_file() || skipped(entry.path())) continue;
        const std::string name = entry.path().filename().string();
        if (!fs::is_regular_file(folder / name)) {
            ADD_FAILURE() << name << " is not on the Python road";
            continue;
        }
        const std::string fromBatch = KelTest::ReadWholeFile(entry.path());
        const std::string fromPython = KelTest::ReadWholeFile(folder / name);
        EXPECT_FALSE(fromBatch.empty()) << name;
        if (entry.path().extension() == ".fdb")
            EXPECT_EQ(KelTest::FdbDifferenceButDate(fromBatch, fromPython), "") << name;
        else
            EXPECT_EQ(FirstDifference(fromBatch, fromPython), "") << name;
    }
    // Nor does the Python road write what the batch run did not, its script and logs aside.
    const std::vector<std::string> scriptFiles = {"surface_growth_coarse.py", "surface_growth_coarse.py.err",
                                                  "surface_growth_coarse.py.out"};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(scriptFiles.begin(), scriptFiles.end(), name) != scriptFiles.end()) continue;
        EXPECT_TRUE(fs::exists(batch / name)) << name << " is on the Python road alone";
    }
}

// The readings the roads hold the hook's K file to, on small files with known answers.
TEST(PythonRoad, HookLinesAreHeldToTheTablesLastDigitOrderAndSteps)
{
    const fs::path dir = fs::path(KEL_ROADS_DIR) / "hook_readings";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto write = [&dir](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    const fs::path table = write("sif.csv", "NCoord,KI,KII,KIII,X,Y,Z\n0.1,162.972,0,0,0,0,0\n0.5,1.5e+02,0,0,0,0,0\n");
    EXPECT_DOUBLE_EQ(KelTest::HalfUnitOfLastDigit("162.972"), 0.0005);
    EXPECT_DOUBLE_EQ(KelTest::HalfUnitOfLastDigit("1.5e+02"), 5.0);
    EXPECT_DOUBLE_EQ(KelTest::HalfUnitOfLastDigit("40"), 0.5);

    struct Case {
        std::string lines;
        bool meetsTable;
        bool oncePerStep;
    };
    const std::vector<Case> cases = {
        {"0 0 0 162.9716116757867\n0 0 1 154.9\n", true, true},
        {"0 0 0 162.9724999\n0 0 1 145.0001\n", true, true},
        {"0 0 0 162.9726\n0 0 1 150\n", false, true},        // past half a unit of the last digit
        {"0 0 1 150\n0 0 0 162.972\n", false, true},         // not in the table's order
        {"0 0 0 162.972\n", false, true},                     // a point missing
        {"0 0 0 162.972\n0 0 1 150\n0 0 1 150\n", false, false},  // a point written twice
        {"0 0 0 162.972\n0 0 1 150\n1 0 0 170\n", true, false},   // a step the growth did not have
    };
    for (const Case& c : cases) {
        std::string error;
        const std::vector<KelTest::HookK> lines = KelTest::ReadHookKFile(write("hook.txt", c.lines), error);
        ASSERT_EQ(error, "") << c.lines;
        EXPECT_EQ(KelTest::HookKDifferenceFromSifTable(lines, 0, table).empty(), c.meetsTable) << c.lines;
        EXPECT_EQ(KelTest::HookStepsDifference(lines, 1).empty(), c.oncePerStep) << c.lines;
    }
    std::string error;
    KelTest::ReadHookKFile(write("bad.txt", "0 0 0 162.972\n0 0 x 1\n"), error);
    EXPECT_EQ(error, "line 2: \"0 0 x 1\"");
    KelTest::ReadHookKFile(write("extra.txt", "0 0 0 1 2\n"), error);
    EXPECT_EQ(error, "line 1: \"0 0 0 1 2\"");
}

}  // namespace
