// A run stopped by a signal, two runs of one job at once, and a batch run on a case a Python
// session holds, on the batch program and on a Python script using PyKEL, as a scheduler or a
// second terminal does it. The last good case is
// the batch road's (roads.kcl's database, deck, results and SIF table, the fixture
// demo_road_batch), copied into a fresh folder per trial; each trial solves it again with the
// ABAQUS stand-in on ccx and sends SIGTERM to the program at a random moment of the solve. Then
// no process of the code's group is left 2 s later, and the last good case opens and gives its
// SIF table byte for byte. KEL_SIGNAL_TRIALS (default 3) and KEL_SIGNAL_SPAN (seconds after
// the stand-in started within which the signal comes, default 2.5; the stand-in first sleeps a
// second) let a longer run by hand cover the whole solve. Last, SIGTERM to the batch program early,
// midway and late in the face intersection of a crack's insertion ends it at once: the moment is
// placed by the processor time the program has spent in the stage (which a busy machine does not
// shorten, unlike the wall time), and "at once" is the processor time it spends after the signal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/cpu_time.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kGoodFiles[] = {"roads.fdb", "roads.inp", "roads.dtp", "roads_sif.csv"};

// The rerun of the last good case: the job solved again, its K computed, saved and written.
const char* const kRerunRecord =
    "OpenFdbModel(file_name='roads.fdb', mesh_file='roads.inp')\n"
    "RunAnalysis(model_type=ABAQUS, file_name='roads.fdb', command='\"abaqus\" job=roads -interactive -analysis')\n"
    "ComputeSif()\n"
    "SaveFdbModel(file_name='roads.fdb', mesh_file_name='roads.inp', rslt_file_name='roads.dtp', "
    "analysis_code=ABAQUS)\n"
    "WriteSif(file_name='rerun_sif.csv', crack_step=0, load_step=1, flags=[COMMA,KI,KII,KIII,CRD])\n";

const char* const kRerunScript =
    "import PyKEL\n"
    "kel = PyKEL.KELApp()\n"
    "kel.OpenFdbModel(file_name='roads.fdb', mesh_file='roads.inp')\n"
    "kel.RunAnalysis(model_type='ABAQUS', file_name='roads.fdb', command='\"abaqus\" job=roads -interactive -analysis')\n"
    "kel.ComputeSif()\n"
    "kel.SaveFdbModel(file_name='roads.fdb', mesh_file_name='roads.inp', rslt_file_name='roads.dtp', "
    "analysis_code='ABAQUS')\n"
    "kel.WriteSif(file_name='rerun_sif.csv', crack_step=0, load_step=1, flags=['COMMA', 'KI', 'KII', 'KIII', 'CRD'])\n";

// The last good case opened and its table written, no solve.
const char* const kCheckRecord =
    "OpenFdbModel(file_name='roads.fdb', mesh_file='roads.inp')\n"
    "ReadResponse(file_name='roads.dtp')\n"
    "ComputeSif()\n"
    "WriteSif(file_name='check_sif.csv', crack_step=0, load_step=1, flags=[COMMA,KI,KII,KIII,CRD])\n";

int EnvNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

double EnvSeconds(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtod(text, nullptr) : fallback;
}

// A fresh folder `signals/name` holding the last good case of the batch road and the settings.
fs::path GoodCaseFolder(const std::string& name)
{
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "signals" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : kGoodFiles) fs::copy_file(batch / file, folder / file);
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    std::ofstream(folder / "rerun.kcl") << kRerunRecord;
    std::ofstream(folder / "rerun.py") << kRerunScript;
    std::ofstream(folder / "check.kcl") << kCheckRecord;
    return folder;
}

std::vector<std::string> Environment(const fs::path& folder)
{
    return KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                          KEL_PYTHON_PRELOAD);
}

// The process ids whose process group is `group`.
std::vector<int> GroupMembers(int group)
{
    std::vector<int> members;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // state, parent, process group
        const std::vector<std::string> fields = KelTest::ProcStatFields(std::stoi(name));
        if (fields.size() > 2 && std::stoi(fields[2]) == group && fields[0] != "Z") members.push_back(std::stoi(name));
    }
    return members;
}

int ReadPid(const fs::path& file)
{
    std::ifstream in(file);
    int pid = 0;
    in >> pid;
    return pid;
}

// The last good case of `folder` as the check record gives it: its table, "" when it failed.
std::string CheckedTable(const fs::path& folder)
{
    fs::remove(folder / "check_sif.csv");
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "check.kcl"}, folder.string(),
                                           (folder / "check.out").string(), Environment(folder));
    EXPECT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "check.out");
    return KelTest::ReadWholeFile(folder / "check_sif.csv");
}

// One road's trials: the program started on the rerun, SIGTERM at a random moment of the solve.
void SignalTrials(const std::string& road, const std::vector<std::string>& command)
{
    const int trials = EnvNumber("KEL_SIGNAL_TRIALS", 3);
    const double span = EnvSeconds("KEL_SIGNAL_SPAN", 2.5);
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> moment(0.0, span);
    for (int trial = 0; trial < trials; ++trial) {
        const double after = moment(random);
        SCOPED_TRACE(road + " trial " + std::to_string(trial) + ", SIGTERM " + std::to_string(after) +
                     " s after the code started");
        const fs::path folder = GoodCaseFolder(road + "_" + std::to_string(trial));
        const std::string table = KelTest::ReadWholeFile(folder / "roads_sif.csv");
        ASSERT_FALSE(table.empty());
        std::vector<std::string> environment = Environment(folder);
        environment.push_back("KEL_STANDIN_SLEEP=1");
        const pid_t program =
            KelTest::StartProgram(command, folder.string(), (folder / "rerun.out").string(), environment);
        ASSERT_GT(program, 0);
        int code = 0;
        for (int i = 0; i < 1200 && code == 0; ++i) {
            // fixed wait: the pause between two looks (for at most 30 s)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            code = ReadPid(folder / "standin_sleeping.pid");
        }
        ASSERT_GT(code, 0) << "the code never started\n" << KelTest::ReadWholeFile(folder / "rerun.out");
        // fixed wait: the moment of the signal is what each trial varies; the checks hold at any moment
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        ::kill(program, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        const std::string out = KelTest::ReadWholeFile(folder / "rerun.out");
        // Ended by the signal, or (signalled once the run was over) with its status.
        const bool ended = (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                           (WIFEXITED(status) && (WEXITSTATUS(status) == 128 + SIGTERM || WEXITSTATUS(status) == 0));
        EXPECT_TRUE(ended) << status << "\n" << out;
        // A code ended by the signal: the files put back are named, each of them there again.
        if (out.find("Program abaqus was ended: this process received signal 15 (SIGTERM)") != std::string::npos) {
            EXPECT_NE(out.find("The run did not finish; the last good run's files are back (roads.fdb, roads.inp, "
                               "roads.dtp)"),
                      std::string::npos)
                << out;
        }
        // The stop is no error of the command's own.
        EXPECT_EQ(out.find("unknown exception"), std::string::npos) << out;
        // The check runs no code; the code's processes end soon after the program (waited for).
        const auto over = std::chrono::steady_clock::now();
        EXPECT_EQ(CheckedTable(folder), table) << out;
        for (const auto deadline = over + std::chrono::seconds(30);
             !GroupMembers(code).empty() && std::chrono::steady_clock::now() < deadline;)
            // fixed wait: the pause between two looks
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(GroupMembers(code), std::vector<int>()) << "the code's processes outlived the program by 30 s\n" << out;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".kel-prev"), std::string::npos) << name;
            EXPECT_EQ(name.find(".kel-lock"), std::string::npos) << name;
        }
    }
}

TEST(SignalRoad, SigtermToTheBatchProgramMidSolveEndsTheCodeAndLeavesTheLastGoodCase)
{
    SignalTrials("batch", {KEL_KELVANE_EXE, "-b", "rerun.kcl"});
}

TEST(SignalRoad, SigtermToAPythonScriptMidSolveEndsTheCodeAndLeavesTheLastGoodCase)
{
    SignalTrials("python", {KEL_SYSTEM_PYTHON3, "rerun.py"});
}

// A Python session that has the last good case open, as the GUI would, holds it: a batch run of
// the case meanwhile is refused at its open naming the session's process, and once the session
// closes the case the same run opens it.
TEST(SignalRoad, ABatchRunOnACaseAPythonSessionHoldsIsRefusedNamingItUntilTheSessionCloses)
{
    const fs::path folder = GoodCaseFolder("session_holds");
    std::ofstream(folder / "session.py")
        << "import os, time\n"
           "import PyKEL\n"
           "kel = PyKEL.KELApp()\n"
           "kel.OpenFdbModel(file_name='roads.fdb', mesh_file='roads.inp')\n"
           "open('session.pid', 'w').write(str(os.getpid()))\n"
           "deadline = time.time() + 120\n"
           // fixed wait: the poll of a loop that waits for the test's file, up to its deadline
           "while not os.path.exists('close.now') and time.time() < deadline:\n"
           "    time.sleep(0.05)\n"
           "kel.CloseModel()\n"
           "open('closed', 'w').write('closed')\n"
           // fixed wait: the poll of a loop that waits for the test's file, up to its deadline
           "while not os.path.exists('end.now') and time.time() < deadline:\n"
           "    time.sleep(0.05)\n";
    const pid_t session = KelTest::StartProgram({KEL_SYSTEM_PYTHON3, "session.py"}, folder.string(),
                                                (folder / "session.out").string(), Environment(folder));
    ASSERT_GT(session, 0);
    const auto waitFor = [&](const char* file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!fs::exists(folder / file) && std::chrono::steady_clock::now() < deadline)
            // fixed wait: the poll of a wait for the session's file, up to its deadline
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(folder / file);
    };
    ASSERT_TRUE(waitFor("session.pid")) << KelTest::ReadWholeFile(folder / "session.out");
    ASSERT_EQ(ReadPid(folder / "session.pid"), session);

    const int refused = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "check.kcl"}, folder.string(),
                                            (folder / "refused.out").string(), Environment(folder));
    const std::string said = KelTest::ReadWholeFile(folder / "refused.out");
    EXPECT_EQ(refused, 5) << said;
    EXPECT_NE(said.find("roads is held by another run: process " + std::to_string(session) + " on host "),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(folder / "check_sif.csv"));

    std::ofstream(folder / "close.now") << "close";
    EXPECT_TRUE(waitFor("closed")) << KelTest::ReadWholeFile(folder / "session.out");
    const int opened = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "check.kcl"}, folder.string(),
                                           (folder / "opened.out").string(), Environment(folder));
    EXPECT_EQ(opened, 0) << KelTest::ReadWholeFile(folder / "opened.out");
    std::ofstream(folder / "end.now") << "end";
    int status = 0;
    ASSERT_EQ(::waitpid(session, &status, 0), session);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << KelTest::ReadWholeFile(folder / "session.out");
}

// Two batch programs started together on one job: one solves, the other stops at once naming
// it (its pid in the message, before its code ever started), and the first's table is its own.
TEST(SignalRoad, TwoBatchRunsOfOneJobStartedTogetherTheSecondStopsNamingTheFirst)
{
    const fs::path folder = GoodCaseFolder("two_runs");
    const std::string table = KelTest::ReadWholeFile(folder / "roads_sif.csv");
    std::vector<pid_t> programs;
    for (const char* out : {"first.out", "second.out"})
        programs.push_back(KelTest::StartProgram({KEL_KELVANE_EXE, "-b", "rerun.kcl"}, folder.string(),
                                                 (folder / out).string(), Environment(folder)));
    std::vector<int> statuses;
    for (const pid_t program : programs) {
        ASSERT_GT(program, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    const int winner = statuses[0] == 0 ? 0 : 1;
    const int loser = 1 - winner;
    const std::string lost = KelTest::ReadWholeFile(folder / (loser == 0 ? "first.out" : "second.out"));
    EXPECT_EQ(statuses[winner], 0);
    EXPECT_EQ(statuses[loser], 5) << lost;
    EXPECT_NE(lost.find("roads is held by another run: process " + std::to_string(programs[winner]) + " on host "),
              std::string::npos)
        << lost;
    // The code solved once (its results script aside): the second run stopped before it started.
    const std::string calls = KelTest::ReadWholeFile(folder / "standin_calls.txt");
    int solves = 0;
    for (std::size_t at = calls.find("\"job=roads\""); at != std::string::npos; at = calls.find("\"job=roads\"", at + 1))
        ++solves;
    EXPECT_EQ(solves, 1) << calls;
    EXPECT_EQ(KelTest::ReadWholeFile(folder / "rerun_sif.csv"), table);
    EXPECT_EQ(CheckedTable(folder), table);
}

// ----- Two jobs of other names in one folder -----

// A job `name` of the 2 x 2 x 2 brick cube (milliseconds in ccx), in the folder the cube's deck is in.
std::string CubeJobRecord(const std::string& name)
{
    return "OpenMeshModel(model_type=ABAQUS, file_name='cube.inp')\n"
           "RunAnalysis(model_type=ABAQUS, file_name='" +
           name + ".fdb', command='\"abaqus\" job=" + name + " -interactive -analysis')\n";
}

fs::path TwoJobsFolder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "signals" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(KEL_TESTDATA_DIR) / "standins/cube_tension.inp", folder / "cube.inp");
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    for (const char* job : {"jx", "jy"})
        std::ofstream(folder / ("run_" + std::string(job) + ".kcl")) << CubeJobRecord(job);
    return folder;
}

// The files of `folder` whose names begin with `job` and a dot or an underscore, with their texts.
std::map<std::string, std::string> JobFiles(const fs::path& folder, const std::string& job)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(job + ".", 0) == 0 || name.rfind(job + "_", 0) == 0)
            files[name] = KelTest::ReadWholeFile(entry.path());
    }
    return files;
}

// Two batch runs of the jobs jx and jy in one folder, jy's whole run within jx's (jx's stand-in
// waits before its solve until jy has ended): each job writes its own results script and reads
// its own results; or jx is stopped by SIGTERM once jy has ended, and its stop removes nothing of
// jy's, nor a file of jx's name that another program wrote during jx's run.
TEST(SignalRoad, TwoJobsOfOtherNamesInOneFolderKeepToTheirOwnFiles)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "jx stopped" : "both to their ends");
        const fs::path folder = TwoJobsFolder(stop ? "two_jobs_stopped" : "two_jobs");
        std::vector<std::string> waiting = Environment(folder);
        waiting.push_back("KEL_STANDIN_WAIT_FOR=overtaken");
        const pid_t jx = KelTest::StartProgram({KEL_KELVANE_EXE, "-b", "run_jx.kcl"}, folder.string(),
                                               (folder / "run_jx.out").string(), waiting);
        ASSERT_GT(jx, 0);
        bool started = false;
        for (int i = 0; i < 1200 && !started; ++i) {
            // fixed wait: the pause between two looks (for at most 30 s)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            started = KelTest::ReadWholeFile(folder / "standin_calls.txt").find("\"job=jx\"") != std::string::npos;
        }
        ASSERT_TRUE(started) << "jx's code never started\n" << KelTest::ReadWholeFile(folder / "run_jx.out");
        std::ofstream(folder / "jx.png") << "a plot another program wrote during jx's run\n";
        const int jy = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "run_jy.kcl"}, folder.string(),
                                           (folder / "run_jy.out").string(), Environment(folder));
        EXPECT_EQ(jy, 0) << KelTest::ReadWholeFile(folder / "run_jy.out");
        const std::map<std::string, std::string> ofJy = JobFiles(folder, "jy");
        EXPECT_EQ(ofJy.count("jy_writeDtpFile.py"), 1u);
        EXPECT_EQ(ofJy.count("jy.dtp"), 1u);
        if (stop)
            ::kill(jx, SIGTERM);
        else
            std::ofstream(folder / "overtaken") << "jy has ended\n";
        int status = 0;
        ASSERT_EQ(::waitpid(jx, &status, 0), jx);
        const std::string out = KelTest::ReadWholeFile(folder / "run_jx.out");
        const std::map<std::string, std::string> ofJx = JobFiles(folder, "jx");
        if (stop) {
            EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM)) << out;
            // The stopped first run of jx leaves no file it made; the plot stays as it was written.
            std::vector<std::string> names;
            for (const auto& [name, text] : ofJx) names.push_back(name);
            EXPECT_EQ(names, std::vector<std::string>({"jx.png"})) << out;
            EXPECT_EQ(KelTest::ReadWholeFile(folder / "jx.png"), "a plot another program wrote during jx's run\n");
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
            EXPECT_EQ(ofJx.count("jx_writeDtpFile.py"), 1u);
            ASSERT_EQ(ofJx.count("jx.dtp"), 1u) << out;
            // Both jobs solved the same cube: their results are alike, each read from its own files.
            EXPECT_EQ(ofJx.at("jx.dtp"), ofJy.at("jy.dtp"));
        }
        // Nothing of jy's went or changed.
        const std::map<std::string, std::string> ofJyAfter = JobFiles(folder, "jy");
        for (const auto& [name, text] : ofJy)
            EXPECT_TRUE(ofJyAfter.count(name) != 0 && ofJyAfter.at(name) == text) << name << " went or changed";
        EXPECT_EQ(ofJyAfter.size(), ofJy.size());
    }
}

// ----- A stop in the face intersection of an insertion -----

// The roads' crack in the demo block: the face intersection (faces cut, templates put in) is a
// stage of seconds in a test build.
const char* const kInsertRecord =
    "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n"
    "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[2.5, 1.5], temp_radius=0.3, num_circ=6, "
    "max_aspect_ratio=1, translation=[0, 10, 0])\n";
// A penny of radius 8 in the middle of the block, its templates of radius 0.1: a face
// intersection four times as long, most of it the topology of the cut model rebuilt.
const char* const kLongInsertRecord =
    "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n"
    "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[8, 8], temp_radius=0.1, num_circ=6, "
    "max_aspect_ratio=1, translation=[0, 0, 0])\n";
const char* const kIntersecting = "Intersecting Faces...";
const char* const kNextStage = "Generating Surface Meshes...";

fs::path InsertFolder(const std::string& name, const char* record)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "signals" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(KEL_DEMO_DIR) / "block_hex20.inp", folder / "block.inp");
    std::ofstream(folder / "kelvane.ini") << KelTest::RoadSettingsText(KEL_STANDIN_ABAQUS);
    std::ofstream(folder / "insert.kcl") << record;
    return folder;
}

// Waits (for at most five minutes, looking every 5 ms) until the run's progress log holds
// `line`; the moment it was seen, or none when the program ended first.
bool WaitForLogLine(const fs::path& folder, pid_t program, const std::string& line,
                    std::chrono::steady_clock::time_point& seen)
{
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
         std::chrono::steady_clock::now() < deadline;) {
        if (KelTest::ReadWholeFile(folder / "playback.log").find(line) != std::string::npos) {
            seen = std::chrono::steady_clock::now();
            return true;
        }
        if (::waitpid(program, nullptr, WNOHANG) == program) return false;
        // fixed wait: the pause between two looks
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The processes whose working folder is `folder`.
std::vector<int> ProcessesIn(const fs::path& folder)
{
    std::vector<int> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ec);
        if (!ec && cwd == fs::canonical(folder)) found.push_back(std::stoi(name));
    }
    return found;
}

// Waits (looking every 2 ms, at most ten minutes) until `program` has spent `cpu` seconds of
// processor time; false when the log shows `stopLine` first or the program ended.
bool WaitForCpu(const fs::path& folder, pid_t program, double cpu, const std::string& stopLine)
{
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
         std::chrono::steady_clock::now() < deadline;) {
        const double used = KelTest::ProcessCpuSeconds(program);
        if (used < 0.0) return false;
        if (used >= cpu) return KelTest::ReadWholeFile(folder / "playback.log").find(stopLine) == std::string::npos;
        if (KelTest::ReadWholeFile(folder / "playback.log").find(stopLine) != std::string::npos) return false;
        // fixed wait: the pause between two looks
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Plays `record` (an insertion) with SIGTERM at each of `fractions` of its face intersection's
// processor time: each run ends with its status for the signal within a tenth of the stage's
// processor time, the next stage never begun. The folders are named with `tag`.
void SigtermInTheFaceIntersectionEndsTheRun(const char* record, const std::string& tag,
                                           const std::vector<double>& fractions)
{
    // The stage's processor time here, from a run without a signal; the least of two runs, so
    // that a run slowed by a busy machine (shared caches, shared cores) does not place a late
    // signal past the stage's end.
    double span = 0.0;
    for (int run = 0; run < 2; ++run) {
        const fs::path folder = InsertFolder(tag + "_span_" + std::to_string(run), record);
        const pid_t program = KelTest::StartProgram({KEL_KELVANE_EXE, "-b", "insert.kcl"}, folder.string(),
                                                    (folder / "insert.out").string(), Environment(folder));
        ASSERT_GT(program, 0);
        std::chrono::steady_clock::time_point seen;
        const bool started = WaitForLogLine(folder, program, kIntersecting, seen);
        const double begin = KelTest::ProcessCpuSeconds(program);
        const bool ended = started && WaitForLogLine(folder, program, kNextStage, seen);
        const double end = KelTest::ProcessCpuSeconds(program);
        // The stage is measured: the rest of the insertion is not needed.
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        ASSERT_TRUE(ended) << KelTest::ReadWholeFile(folder / "playback.log");
        ASSERT_GE(begin, 0.0);
        ASSERT_GE(end, begin);
        span = run == 0 ? end - begin : std::min(span, end - begin);
    }
    // Too short a stage would let the signal fall after it and test nothing.
    ASSERT_GT(span, 0.3) << "the face intersection took " << span << " s of processor time: too short to place a "
                         << "signal in";
    for (const double fraction : fractions) {
        SCOPED_TRACE("SIGTERM after " + std::to_string(fraction) + " of a stage of " + std::to_string(span) +
                     " s of processor time");
        const fs::path folder = InsertFolder(tag + "_" + std::to_string(static_cast<int>(fraction * 100)), record);
        const pid_t program = KelTest::StartProgram({KEL_KELVANE_EXE, "-b", "insert.kcl"}, folder.string(),
                                                    (folder / "insert.out").string(), Environment(folder));
        ASSERT_GT(program, 0);
        std::chrono::steady_clock::time_point seen;
        if (!WaitForLogLine(folder, program, kIntersecting, seen)) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
            FAIL() << "the stage never started\n" << KelTest::ReadWholeFile(folder / "playback.log");
        }
        const double begin = KelTest::ProcessCpuSeconds(program);
        if (begin < 0.0 || !WaitForCpu(folder, program, begin + fraction * span, kNextStage)) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
            FAIL() << "the stage ended before the moment of the signal\n"
                   << KelTest::ReadWholeFile(folder / "playback.log");
        }
        const double atSignal = KelTest::ProcessCpuSeconds(program);
        const auto sent = std::chrono::steady_clock::now();
        ::kill(program, SIGTERM);
        int status = 0;
        struct rusage usage {};
        ASSERT_EQ(::wait4(program, &status, 0, &usage), program);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        const double total = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                             1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
        // The batch road ends with its status for the signal; the next stage never began.
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) ||
                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
            << status << "\n" << KelTest::ReadWholeFile(folder / "insert.out");
        EXPECT_EQ(log.find(kNextStage), std::string::npos) << log;
        // The work after the signal (the next look at the stop, the model let go) is a tenth of
        // the stage's processor time at most: a run that let the stage finish spends a fifth of
        // it or more. A ratio of two processor times, so a busy machine changes neither much.
        EXPECT_LT(total - atSignal, 0.1 * span) << "the run spent " << (total - atSignal)
                                                << " s of processor time after the signal\n" << log;
        EXPECT_LT(wall, 10.0) << "the run ended " << wall << " s after the signal\n" << log;
        EXPECT_EQ(ProcessesIn(folder), std::vector<int>()) << "processes of the run outlived it";
    }
}

TEST(SignalRoad, SigtermInTheFaceIntersectionOfAnInsertionEndsTheBatchRunAtOnce)
{
    SigtermInTheFaceIntersectionEndsTheRun(kInsertRecord, "intersection", {0.2, 0.5, 0.75});
}

// The long stage's moments early on (templates numbered and put in, the template model merged
// into the cut model) as well as in the topology rebuilt after them.
TEST(SignalRoad, SigtermInTheFaceIntersectionOfALongInsertionEndsTheBatchRunAtOnce)
{
    SigtermInTheFaceIntersectionEndsTheRun(kLongInsertRecord, "long_intersection",
                                           {0.1, 0.22, 0.25, 0.28, 0.5, 0.8});
}

}  // namespace
