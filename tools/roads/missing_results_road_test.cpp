// A statement whose result the next one needs and that produced none stops both roads, as a new
// user meets it: a fresh folder with no kelvane.ini (the settings' defaults), the ABAQUS stand-in
// first on the search path, the batch program playing a record and the system python3 running
// the same statements through PyKEL. Each case gives the failing statement's message, which
// both roads must show: the batch program in its error box with exit status 5 (ERROR_STATUS)
// and without playing the statements after it, Python as a RuntimeError. The one solve is of a
// 2 x 2 x 2 brick cube (milliseconds in ccx).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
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
    std::vector<std::pair<std::string, std::string>> files;  // fixture under testdata, name in the folder
    std::vector<Statement> statements;                       // the last one must fail
    std::string message;                                     // its message, whole or its beginning
    bool whole;                                              // the message is the whole text
    std::vector<std::string> within;                         // texts the message must also hold
};

// A statement after the failing one: it must never run.
const Statement kAfter{"SetUnits(model_length=MM, model_stress=MPA, temperature=OTHER)",
                       "kel.SetUnits(model_length='MM', model_stress='MPA', temperature='OTHER')"};

std::string Record(const Case& c)
{
    std::string text;
    for (const Statement& s : c.statements) text += s.record + "\n";
    return text + kAfter.record + "\n";
}

// The script prints whether what the failing call raised is a RuntimeError (a subclass of it
// counts: scripts that catch RuntimeError keep working) and its message, and ends with 3; a
// script that gets through prints FINISHED.
std::string Script(const Case& c)
{
    std::string text = "import sys\nimport PyKEL\nkel = PyKEL.KELApp()\ntry:\n";
    for (const Statement& s : c.statements) text += "    " + s.python + "\n";
    text += "    " + kAfter.python + "\n";
    text +=
        "except Exception as e:\n"
        "    sys.stdout.write('RuntimeError %s\\n%s' % (isinstance(e, RuntimeError), e))\n"
        "    sys.exit(3)\n"
        "sys.stdout.write('FINISHED')\n";
    return text;
}

// A fresh folder `name` under the build's roads folder with the case's files and no settings.
fs::path FreshFolder(const Case& c, const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "missing_results" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [source, target] : c.files)
        fs::copy_file(fs::path(KEL_TESTDATA_DIR) / source, folder / target);
    return folder;
}

std::vector<std::string> Environment(const fs::path& folder)
{
    return KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                          KEL_PYTHON_PRELOAD);
}

void ExpectMessage(const Case& c, const std::string& message, const std::string& where)
{
    if (c.whole)
        EXPECT_EQ(message, c.message) << where;
    else
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << where << "\n" << message;
    for (const std::string& text : c.within) EXPECT_NE(message.find(text), std::string::npos) << where << "\n" << message;
}

std::vector<Case> Cases()
{
    const Statement openCube{"OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')",
                             "kel.OpenMeshModel(model_type='ABAQUS', file_name='cube.inp')"};
    return {
        // Without settings the results script has its Python 2 form (version 0), which the
        // stand-in's Python 3 cannot run: it fails after creating the results file, which stays
        // empty. The run fails with the script's own error and the setting that chose the form.
        {"analysis without kelvane.ini",
         {{"standins/cube_tension.inp", "cube.inp"}},
         {openCube,
          {"RunAnalysis(model_type=ABAQUS, file_name='cube_run.fdb', command='\"abaqus\" job=cube_run -interactive "
           "-analysis')",
           "kel.RunAnalysis(model_type='ABAQUS', file_name='cube_run.fdb', command='\"abaqus\" job=cube_run "
           "-interactive -analysis')"}},
         "Error running ABAQUS: the results script cube_run_writeDtpFile.py ended with exit status 1:\nTraceback",
         false,
         {"\nTypeError: unsupported operand type(s) for >>",
          "\n(cube_run_writeDtpFile.py was written in its Python 2 form: [kel_abaqus] version is 0, the default; an ABAQUS "
          "whose Python is Python 3 needs version=1)"}},
        // Results read, but none at the crack front's nodes: no stress intensity factor.
        {"ComputeSif without displacements",
         {{"fdb/grown_penny/job_STEP_001.inp", "job_STEP_001.inp"},
          {"fdb/grown_penny/job_STEP_001.inp.fdb", "job_STEP_001.inp.fdb"},
          {"abaqus_results/one_node.dtp", "one_node.dtp"}},
         {{"OpenFdbModel(file_name='job_STEP_001.inp.fdb', mesh_file='job_STEP_001.inp')",
           "kel.OpenFdbModel(file_name='job_STEP_001.inp.fdb', mesh_file='job_STEP_001.inp')"},
          {"ReadResponse(file_name='one_node.dtp')", "kel.ReadResponse(file_name='one_node.dtp')"},
          {"ComputeSif()", "kel.ComputeSif()"}},
         "Cannot compute SIF's because there are no displacements",
         true,
         {}},
        // A results file that holds nothing is no results.
        {"results file without values",
         {{"standins/cube_tension.inp", "cube.inp"}, {"abaqus_results/empty.dtp", "empty.dtp"}},
         {openCube, {"ReadResponse(file_name='empty.dtp')", "kel.ReadResponse(file_name='empty.dtp')"}},
         "Error reading file (empty.dtp): the file holds no results",
         true,
         {}},
    };
}

TEST(MissingResultsRoad, TheBatchProgramStopsAtTheStatementWithItsMessageAndStatus5)
{
    int index = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const fs::path folder = FreshFolder(c, "batch_" + std::to_string(index++));
        KelTest::WriteFile((folder / "case.kcl").string(), Record(c));
        const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "case.kcl"}, folder.string(),
                                               (folder / "out.txt").string(), Environment(folder),
                                               (folder / "err.txt").string());
        const std::string errors = KelTest::ReadWholeFile(folder / "err.txt");
        EXPECT_EQ(status, 5) << errors;
        // The box: the rule, "Error: ", the message, the rule.
        const std::string rule(77, '=');
        const std::size_t at = errors.find(rule + "\nError: \n");
        ASSERT_NE(at, std::string::npos) << errors;
        const std::size_t from = at + rule.size() + 9;
        const std::size_t to = errors.find("\n" + rule, from);
        ASSERT_NE(to, std::string::npos) << errors;
        ExpectMessage(c, errors.substr(from, to - from), "batch");
        const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
        EXPECT_EQ(log.find("SetUnits"), std::string::npos) << "a statement after the failure ran\n" << log;
    }
}

TEST(MissingResultsRoad, PythonRaisesRuntimeErrorWithTheSameMessage)
{
    int index = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const fs::path folder = FreshFolder(c, "python_" + std::to_string(index++));
        KelTest::WriteFile((folder / "case.py").string(), Script(c));
        const int status = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                               (folder / "out.txt").string(), Environment(folder),
                                               (folder / "err.txt").string());
        const std::string out = KelTest::ReadWholeFile(folder / "out.txt");
        ASSERT_EQ(status, 3) << out << KelTest::ReadWholeFile(folder / "err.txt");
        const std::string head = "RuntimeError True\n";
        ASSERT_EQ(out.substr(0, head.size()), head) << out;
        ExpectMessage(c, out.substr(head.size()), "python");
    }
}

// A solve that waits for the memory the stand-in takes from the machine's pool of solves says so
// as the analysis code's own lines; a script's standard output is the user's (python3 script.py
// > results.txt): those lines go to standard error, the script's prints alone to its output. The
// pool is one of the test's own, whose queue the test holds until the wait has been told.
TEST(MissingResultsRoad, AScriptsStandardOutputHoldsOnlyItsPrintsWhileItsSolveWaitsForMemory)
{
    const Case c{"solve waiting for memory", {{"standins/cube_tension.inp", "cube.inp"}}, {}, "", true, {}};
    const fs::path folder = FreshFolder(c, "python_wait");
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    KelTest::WriteFile((folder / "case.py").string(),
                       "import PyKEL\n"
                       "kel = PyKEL.KELApp()\n"
                       "print('opening')\n"
                       "kel.OpenMeshModel(model_type='ABAQUS', file_name='cube.inp')\n"
                       "kel.RunAnalysis(model_type='ABAQUS', file_name='cube_run.fdb', command='\"abaqus\" "
                       "job=cube_run -interactive -analysis')\n"
                       "print('solved')\n");
    const fs::path pool = folder / "pool";
    fs::create_directory(pool);
    fs::permissions(pool, fs::perms::owner_all, fs::perm_options::replace);
    // close-on-exec: a lock the script inherited would never be let go
    const int queue = ::open((pool / "queue.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(queue, 0);
    ASSERT_EQ(::flock(queue, LOCK_EX), 0);
    std::vector<std::string> environment = Environment(folder);
    environment.push_back("KEL_CCX_MEMORY_POOL=" + pool.string());
    const pid_t program = KelTest::StartProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                                (folder / "out.txt").string(), environment,
                                                (folder / "err.txt").string());
    ASSERT_GT(program, 0);
    // The queue is let go once the solve has said it waits (or the script ended without).
    bool told = false;
    int status = 0;
    bool ended = false;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
         !told && !ended && std::chrono::steady_clock::now() < deadline;) {
        // told on either stream: which one is what the test holds
        told = (KelTest::ReadWholeFile(folder / "err.txt") + KelTest::ReadWholeFile(folder / "out.txt"))
                   .find("waiting for ") != std::string::npos;
        ended = ::waitpid(program, &status, WNOHANG) == program;
        // fixed wait: the pause between two looks
        if (!told && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(queue);
    if (!ended) {
        ASSERT_EQ(::waitpid(program, &status, 0), program);
    }
    const std::string out = KelTest::ReadWholeFile(folder / "out.txt");
    const std::string errors = KelTest::ReadWholeFile(folder / "err.txt");
    EXPECT_TRUE(told) << "the solve never said it waited for memory\n" << errors;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out << errors;
    EXPECT_EQ(out, "opening\nsolved\n") << errors;
    EXPECT_NE(errors.find("waited "), std::string::npos) << errors;
}

}  // namespace
