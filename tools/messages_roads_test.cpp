// The messages of the two script roads held side by side: the same statements played by the batch
// program from a record and run by the system python3 through PyKEL, each in a fresh folder that
// is its home (its own kelvane.ini, or none). A failure gives the same lines on both roads, with
// its place (the batch box's statement line and caret; the parameter the Python text names) and
// the same code (the batch program's exit status; the Python error's code). No solve.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// One statement in the record's form and in the Python script's.
struct Statement {
    std::string record;
    std::string python;
};

struct Case {
    const char* what;
    std::string settings;                                    // kelvane.ini; empty: none
    std::vector<std::pair<std::string, std::string>> files;  // fixture under testdata, name in the folder
    std::vector<Statement> statements;                       // the last one fails
    std::vector<std::string> lines;                          // the failure's lines, on both roads
    std::string place;    // where the batch box places it: file, line and column; empty: no place
    std::string keyword;  // the parameter both roads name; empty: none
    int status;                                              // the batch program's exit status
    int code;  // the Python error's code: the status for a parameter error, the core's code for a command's
};

fs::path FreshFolder(const Case& c, const std::string& name)
{
    const fs::path folder = fs::path(KEL_MESSAGES_ROADS_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [source, target] : c.files) fs::copy_file(fs::path(KEL_TESTDATA_DIR) / source, folder / target);
    if (!c.settings.empty()) KelTest::WriteFile((folder / "kelvane.ini").string(), c.settings);
    return folder;
}

std::vector<std::string> Environment(const fs::path& folder)
{
    std::vector<std::string> environment = KelTest::RoadEnvironment(folder, "/nonexistent/abaqus");
    environment.push_back("PYTHONPATH=" KEL_PYKEL_DIR);
    environment.push_back("PYTHONDONTWRITEBYTECODE=1");
    if (std::string(KEL_PYTHON_PRELOAD) != "") {
        environment.push_back("LD_PRELOAD=" KEL_PYTHON_PRELOAD);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    return environment;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

std::vector<Case> Cases()
{
    return {
        // A word the parameter's table lacks: the parameter, the word and the words it takes.
        {"word the parameter lacks",
         "",
         {},
         {{"AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='run.inp', step_type=SCONSTX)",
           "kel.AutoGrowth(model_type='ABAQUS', cur_step=1, file_name='run.inp', step_type='SCONSTX')"}},
         {"Parameter Error: ", "    step_type: SCONSTX", "    step_type takes one of: SCONST, LINEAR, SUSER, COMPUTED"},
         "case.kcl, line 1, column 64",
         "step_type",
         3,
         3},
        // Without command= the program is the one the code's settings section names, on every
        // road: here a path that does not exist, which the refusal names.
        {"default command from the settings' executable",
         "[kel_abaqus]\nexecutable=/nonexistent/codes/abaqus\nversion=1\n",
         {{"standins/cube_tension.inp", "cube.inp"}},
         {{"OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')",
           "kel.OpenMeshModel(model_type='ABAQUS', file_name='cube.inp')"},
          {"RunAnalysis(model_type=ABAQUS, file_name='cube_run.fdb')",
           "kel.RunAnalysis(model_type='ABAQUS', file_name='cube_run.fdb')"}},
         {"Error: ",
          "Cannot open file (/nonexistent/codes/abaqus): no such program at that path; name the program's full path "
          "(in the command, or as \"executable\" in the code's section of the settings file, such as [kel_abaqus])"},
         "",
         "",
         5,
         101},
    };
}

TEST(MessagesRoads, TheBatchProgramGivesTheLinesThePlaceAndTheStatus)
{
    int index = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const fs::path folder = FreshFolder(c, "batch_" + std::to_string(index++));
        std::string record;
        for (const Statement& s : c.statements) record += s.record + "\n";
        KelTest::WriteFile((folder / "case.kcl").string(), record);
        const int status = KelTest::RunProgram({KEL_BATCH_EXE, "case.kcl"}, folder.string(),
                                               (folder / "out.txt").string(), Environment(folder),
                                               (folder / "err.txt").string());
        const std::string errors = KelTest::ReadWholeFile(folder / "err.txt");
        EXPECT_EQ(status, c.status) << errors;
        // The box: the rule and the lines, then the rule, or the place under a line of dashes
        // with the statement and a caret at the parameter.
        const std::string rule(77, '=');
        const std::string box = rule + "\n" + Joined(c.lines) + "\n";
        const std::size_t at = errors.find(box);
        ASSERT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(errors.find(box, at + 1), std::string::npos) << "told twice\n" << errors;
        const std::string after = errors.substr(at + box.size());
        if (c.place.empty()) {
            EXPECT_EQ(after.rfind(rule + "\n", 0), 0u) << errors;
        } else {
            const std::string placed = "\n" + std::string(77, '-') + "\n" + c.place + "\n" + c.statements.back().record + "\n";
            EXPECT_EQ(after.rfind(placed, 0), 0u) << errors;
        }
    }
}

TEST(MessagesRoads, PythonRaisesTheSameLinesWithTheSameCode)
{
    int index = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const fs::path folder = FreshFolder(c, "python_" + std::to_string(index++));
        std::string script = "import sys\nimport PyKEL\nkel = PyKEL.KELApp()\ntry:\n";
        for (const Statement& s : c.statements) script += "    " + s.python + "\n";
        script +=
            "except PyKEL.Error as e:\n"
            "    sys.stdout.write('code=%s\\n%s' % (e.code, e))\n"
            "    sys.exit(3)\n"
            "sys.stdout.write('FINISHED')\n";
        KelTest::WriteFile((folder / "case.py").string(), script);
        const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                               (folder / "out.txt").string(), Environment(folder),
                                               (folder / "err.txt").string());
        const std::string out = KelTest::ReadWholeFile(folder / "out.txt");
        ASSERT_EQ(status, 3) << out << KelTest::ReadWholeFile(folder / "err.txt");
        // A parameter error's box lines as they stand; a command's failure is its message alone.
        std::vector<std::string> lines = c.lines;
        if (lines.front() == "Error: ") lines.erase(lines.begin());
        // A word refused before its command runs ends with the script's line, as the batch box
        // ends with the record's place.
        const std::string expected = "code=" + std::to_string(c.code) + "\n" + Joined(lines);
        EXPECT_EQ(out.substr(0, expected.size()), expected);
        const std::string rest = out.substr(std::min(out.size(), expected.size()));
        EXPECT_TRUE(rest.empty() || (rest.find("\n    ") == 0 && rest.find("case.py, line ") != std::string::npos)) << out;
        if (!c.keyword.empty()) {
            EXPECT_NE(out.find("\n    " + c.keyword + ": "), std::string::npos) << out;
        }
    }
}

// Every failure is told once, in what the user sees: on the batch road (the batch program and
// "kelvane -b" on a record) once on the terminal (standard output and error together) and once
// in playback.log; on the Python road once in what python3 prints for the script's uncaught
// error. The told lines name the parameter (or the command, or the hook's file and line), and
// the batch box places a parameter the statement gave. All stop before any solve.
struct ToldCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // fixture under testdata, name in the folder
    std::vector<std::pair<std::string, std::string>> written;  // files written into the folder: name, text
    std::vector<Statement> statements;                       // the last one fails
    std::vector<std::string> batchTold;   // lines told once on the batch road, each whole
    std::vector<std::string> pythonTold;  // the same on the Python road
    std::string place;                    // the batch box's place of the failing statement; empty: none
    int status;                           // the batch programs' exit status
};

const Statement kOpenBlock{"OpenMeshModel(model_type=ABAQUS, file_name='block_hex20.inp')",
                           "kel.OpenMeshModel(model_type='ABAQUS', file_name='block_hex20.inp')"};

// The demo block's semi-elliptical crack with `templates`, as the record and as the script writes them.
Statement CrackWith(const std::string& record, const std::string& python)
{
    return {"InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[2.5,1.5], " + record +
                "translation=[0,10,0])",
            "kel.InsertParamFlaw(flaw_type='CRACK', crack_type='ELLIPSE', flaw_params=[2.5,1.5], " + python +
                "translation=[0,10,0])"};
}

std::vector<ToldCase> ToldCases()
{
    const std::string radius = "temp_radius: -3 is out of range: a crack's template radius must be > 0";
    const std::string noRadius =
        "temp_radius: not given: a crack's template needs a radius > 0 (temp_radius or radius)";
    const std::string circ = "num_circ: 1 is out of range: a template needs at least 2 elements round the front";
    const std::vector<std::string> hook = {"User extension python error: Traceback (most recent call last):",
                                           "  File \"raising_hook.py\", line 2, in <module>",
                                           "    raise RuntimeError('the hook stops here')",
                                           "RuntimeError: the hook stops here"};
    return {
        {"temp_radius out of range",
         {{"demo/block_hex20.inp", "block_hex20.inp"}},
         {},
         {kOpenBlock, CrackWith("temp_radius=-3, num_circ=6, ", "temp_radius=-3, num_circ=6, ")},
         {"    " + radius},
         {"    " + radius},
         "case.kcl, line 2, column 77",
         3},
        {"temp_radius not given",
         {{"demo/block_hex20.inp", "block_hex20.inp"}},
         {},
         {kOpenBlock, CrackWith("num_circ=6, ", "num_circ=6, ")},
         {"    " + noRadius},
         {"    " + noRadius},
         "",
         3},
        // The same template refused by the command that inserts several flaws.
        {"temp_radius out of range, several flaws",
         {{"demo/block_hex20.inp", "block_hex20.inp"}},
         {},
         {kOpenBlock,
          {"InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[ELLIPSE], flaw_params=[[2.5,1.5]], temp_radius=-3, "
           "translation=[[0,10,0]])",
           "kel.InsertMultParamFlaw(flaw_type=['CRACK'], crack_type=['ELLIPSE'], flaw_params=[[2.5,1.5]], "
           "temp_radius=-3, translation=[[0,10,0]])"}},
         {"    " + radius},
         {"    " + radius},
         "case.kcl, line 2, column 87",
         3},
        {"num_circ out of range",
         {{"demo/block_hex20.inp", "block_hex20.inp"}},
         {},
         {kOpenBlock, CrackWith("temp_radius=0.3, num_circ=1, ", "temp_radius=0.3, num_circ=1, ")},
         {"    " + circ},
         {"    " + circ},
         "case.kcl, line 2, column 94",
         3},
        // Python's own refusal of a method the module lacks names the command.
        {"unknown command",
         {{"demo/block_hex20.inp", "block_hex20.inp"}},
         {},
         {kOpenBlock, {"Frobnicate(x=1)", "kel.Frobnicate(x=1)"}},
         {"Invalid Command Error: (Frobnicate)"},
         {"AttributeError: 'KELApp' object has no attribute 'Frobnicate'"},
         "case.kcl, line 2, column 1",
         4},
        // A hook file that raises as it loads: its traceback from the user's file on.
        {"hook that raises",
         {},
         {{"raising_hook.py", "# a hook file that cannot load\nraise RuntimeError('the hook stops here')\n"}},
         {{"SetUserExtensionsFile(file_name='raising_hook.py', flags=[USER_START_STEP])",
           "kel.SetUserExtensionsFile(file_name='raising_hook.py', flags=['USER_START_STEP'])"}},
         hook,
         hook,
         "",
         5},
        // A command's own parameter error: its box is the error the script's call raises.
        {"parameter error of the command",
         {{"demo/block_hex20.inp", "block_hex20.inp"}},
         {},
         {kOpenBlock,
          {"InsertParamFlaw(flaw_type=CRACK, flaw_params=[2.5,1.5], temp_radius=0.3, translation=[0,10,0])",
           "kel.InsertParamFlaw(flaw_type='CRACK', flaw_params=[2.5,1.5], temp_radius=0.3, translation=[0,10,0])"}},
         {"Parameter Error: \n    No crack_type specified"},
         {"Parameter Error: \n    No crack_type specified"},
         "",
         3},
    };
}

fs::path ToldFolder(const ToldCase& c, const std::string& name)
{
    const fs::path folder = fs::path(KEL_MESSAGES_ROADS_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [source, target] : c.files) fs::copy_file(fs::path(KEL_TESTDATA_DIR) / source, folder / target);
    for (const auto& [target, text] : c.written) KelTest::WriteFile((folder / target).string(), text);
    return folder;
}

// The batch programs of this build: the batch program and the main program's batch mode.
std::vector<std::vector<std::string>> BatchPrograms()
{
    std::vector<std::vector<std::string>> programs = {{KEL_BATCH_EXE}};
#ifdef KEL_KELVANE_EXE
    programs.push_back({KEL_KELVANE_EXE, "-b"});
#endif
    return programs;
}

TEST(MessagesRoads, EveryFailureIsToldOnceOnTheBatchRoad)
{
    int index = 0;
    for (const std::vector<std::string>& program : BatchPrograms()) {
        for (const ToldCase& c : ToldCases()) {
            SCOPED_TRACE(program.back() + ": " + c.what);
            const fs::path folder = ToldFolder(c, "told_batch_" + std::to_string(index++));
            std::string record;
            for (const Statement& s : c.statements) record += s.record + "\n";
            KelTest::WriteFile((folder / "case.kcl").string(), record);
            std::vector<std::string> arguments = program;
            arguments.push_back("case.kcl");
            const int status = KelTest::RunProgram(arguments, folder.string(), (folder / "out.txt").string(),
                                                   Environment(folder), (folder / "err.txt").string());
            const std::string terminal =
                KelTest::ReadWholeFile(folder / "out.txt") + KelTest::ReadWholeFile(folder / "err.txt");
            const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
            EXPECT_EQ(status, c.status) << terminal;
            for (const std::string& line : c.batchTold) {
                EXPECT_EQ(KelTest::Occurrences(terminal, line + "\n"), 1) << line << "\n" << terminal;
                EXPECT_EQ(KelTest::Occurrences(log, line + "\n"), 1) << line << "\n" << log;
            }
            // The box places the statement: the place under a line of dashes, then the
            // statement, in both.
            if (!c.place.empty()) {
                const std::string placed =
                    std::string(77, '-') + "\n" + c.place + "\n" + c.statements.back().record + "\n";
                EXPECT_EQ(KelTest::Occurrences(terminal, placed), 1) << terminal;
                EXPECT_EQ(KelTest::Occurrences(log, placed), 1) << log;
            }
        }
    }
}

TEST(MessagesRoads, EveryFailureIsToldOnceOnThePythonRoad)
{
    int index = 0;
    for (const ToldCase& c : ToldCases()) {
        SCOPED_TRACE(c.what);
        const fs::path folder = ToldFolder(c, "told_python_" + std::to_string(index++));
        // The script as a user writes it: the error not caught, python3 prints it.
        std::string script = "import PyKEL\nkel = PyKEL.KELApp()\n";
        for (const Statement& s : c.statements) script += s.python + "\n";
        KelTest::WriteFile((folder / "case.py").string(), script);
        const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                               (folder / "out.txt").string(), Environment(folder),
                                               (folder / "err.txt").string());
        const std::string terminal =
            KelTest::ReadWholeFile(folder / "out.txt") + KelTest::ReadWholeFile(folder / "err.txt");
        EXPECT_EQ(status, 1) << terminal;
        for (const std::string& line : c.pythonTold)
            EXPECT_EQ(KelTest::Occurrences(terminal, line), 1) << line << "\n" << terminal;
        // A parameter the call gave is placed at the script's line.
        if (!c.place.empty() && c.status == 3) {
            const std::string line = "case.py, line " + std::to_string(c.statements.size() + 2) + "\n";
            EXPECT_EQ(KelTest::Occurrences(terminal, line), 1) << terminal;
        }
    }
}

// A program that runs for a while and then fails, as the analysis code of a settings section:
// the folder's slow_abaqus. Without a version in the section the run warns first.
fs::path SlowCodeFolder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_MESSAGES_ROADS_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(KEL_TESTDATA_DIR) / "standins/cube_tension.inp", folder / "cube.inp");
    KelTest::WriteFile((folder / "slow_abaqus").string(), "#!/bin/sh\nsleep 12\nexit 1\n");
    fs::permissions(folder / "slow_abaqus", fs::perms::owner_all);
    KelTest::WriteFile((folder / "kelvane.ini").string(),
                       "[kel_abaqus]\nexecutable=" + (folder / "slow_abaqus").string() + "\n");
    return folder;
}

const char* const kStillRunning = "Program slow_abaqus is still running (10 s)";
const char* const kVersionUnset = "[kel_abaqus] version";

// The batch road says in its log, as the run goes, that the program is still running, after the
// warning that came before the run.
TEST(MessagesRoads, TheBatchLogSaysALongRunIsStillRunningAfterTheWarningBeforeIt)
{
    const fs::path folder = SlowCodeFolder("batch_slow");
    KelTest::WriteFile((folder / "case.kcl").string(),
                       "OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')\n"
                       "RunAnalysis(model_type=ABAQUS, file_name='cube_run.fdb')\n");
    const int status = KelTest::RunProgram({KEL_BATCH_EXE, "case.kcl"}, folder.string(), (folder / "out.txt").string(),
                                           Environment(folder), (folder / "err.txt").string());
    EXPECT_EQ(status, 5) << KelTest::ReadWholeFile(folder / "err.txt");
    const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
    const std::size_t note = log.find(kStillRunning);
    ASSERT_NE(note, std::string::npos) << log;
    EXPECT_EQ(log.find(kStillRunning, note + 1), std::string::npos) << log;
    const std::size_t warning = log.find(kVersionUnset);
    ASSERT_NE(warning, std::string::npos) << log;
    EXPECT_LT(warning, note) << log;
}

// An analysis code that says while it runs that it waits for memory (the ABAQUS stand-in does,
// when other runs hold the machine's pool of solves), then fails: the folder's talking_abaqus.
fs::path TalkingCodeFolder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_MESSAGES_ROADS_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(KEL_TESTDATA_DIR) / "standins/cube_tension.inp", folder / "cube.inp");
    KelTest::WriteFile((folder / "talking_abaqus").string(),
                       "#!/bin/sh\necho 'waiting for 256 MB of the memory pool of solves, 4 of its 4 shares held'\n"
                       "printf 'waited 2.5 s for memory\\r\\n'\nexit 1\n");
    fs::permissions(folder / "talking_abaqus", fs::perms::owner_all);
    KelTest::WriteFile((folder / "kelvane.ini").string(),
                       "[kel_abaqus]\nexecutable=" + (folder / "talking_abaqus").string() + "\nversion=1\n");
    return folder;
}

const char* const kWaitLines[] = {"waiting for 256 MB of the memory pool of solves, 4 of its 4 shares held",
                                  "waited 2.5 s for memory"};

// Each batch program's log gets the code's lines as the code writes them, in order, before the
// failure they came before, and its terminal still gets them as the code wrote them.
TEST(MessagesRoads, TheBatchLogAndTerminalGetTheLinesOfTheCodesRun)
{
    int index = 0;
    for (const std::vector<std::string>& program : BatchPrograms()) {
        SCOPED_TRACE(program.back());
        const fs::path folder = TalkingCodeFolder("batch_talking_" + std::to_string(index++));
        KelTest::WriteFile((folder / "case.kcl").string(),
                           "OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')\n"
                           "RunAnalysis(model_type=ABAQUS, file_name='cube_run.fdb')\n");
        std::vector<std::string> command = program;
        command.push_back("case.kcl");
        const int status = KelTest::RunProgram(command, folder.string(), (folder / "out.txt").string(),
                                               Environment(folder), (folder / "err.txt").string());
        EXPECT_EQ(status, 5) << KelTest::ReadWholeFile(folder / "err.txt");
        const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
        std::size_t at = 0;
        for (const char* line : kWaitLines) {
            const std::string note = std::string(" : Program talking_abaqus: ") + line + "\n";
            EXPECT_EQ(KelTest::Occurrences(log, note), 1) << note << log;
            const std::size_t found = log.find(note);
            EXPECT_GT(found, at) << log;
            at = found;
        }
        EXPECT_LT(at, log.find("talking_abaqus ended with exit status 1"))
            << "the lines come before the failure\n" << log;
        const std::string terminal = KelTest::ReadWholeFile(folder / "out.txt");
        EXPECT_EQ(KelTest::Occurrences(terminal, std::string(kWaitLines[0]) + "\n" + kWaitLines[1] + "\n"), 1)
            << terminal;
    }
}

// The Python road gives the same note on the script's logger, and the warning before the run
// reaches the script before the note, not at the command's end.
TEST(MessagesRoads, PythonGetsTheWarningBeforeTheStillRunningNote)
{
    const fs::path folder = SlowCodeFolder("python_slow");
    KelTest::WriteFile((folder / "case.py").string(),
                       "import logging, sys, warnings\n"
                       "import PyKEL\n"
                       "said = []\n"
                       "class Keep(logging.Handler):\n"
                       "    def emit(self, record): said.append('INFO ' + record.getMessage())\n"
                       "logger = logging.getLogger('PyKEL')\n"
                       "logger.setLevel(logging.INFO)\n"
                       "logger.addHandler(Keep())\n"
                       "warnings.simplefilter('always')\n"
                       "warnings.showwarning = lambda m, *rest, **kw: said.append('WARNING ' + str(m))\n"
                       "kel = PyKEL.KELApp()\n"
                       "kel.OpenMeshModel(model_type='ABAQUS', file_name='cube.inp')\n"
                       "try:\n"
                       "    kel.RunAnalysis(model_type='ABAQUS', file_name='cube_run.fdb')\n"
                       "except PyKEL.Error:\n"
                       "    pass\n"
                       "sys.stdout.write('\\n'.join(said))\n");
    const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                           (folder / "out.txt").string(), Environment(folder),
                                           (folder / "err.txt").string());
    const std::string out = KelTest::ReadWholeFile(folder / "out.txt");
    ASSERT_EQ(status, 0) << out << KelTest::ReadWholeFile(folder / "err.txt");
    const std::size_t note = out.find(std::string("INFO ") + kStillRunning);
    ASSERT_NE(note, std::string::npos) << out;
    const std::size_t warning = out.find(std::string("\nWARNING ") + kVersionUnset + " is not set");
    ASSERT_NE(warning, std::string::npos) << out;
    EXPECT_LT(warning, note) << out;
}

}  // namespace
