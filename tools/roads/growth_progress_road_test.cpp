// What the terminal shows while a growth runs, on both roads: "kelvane -b" of a small growth
// record (the roads' block and crack, solved and grown two Paris steps on ccx through the ABAQUS
// stand-in) and python3 running record2py's script of the same record, each with its standard
// error read as it comes. Neither is ever silent for 30 s, each growth step is said as it
// begins, and the script's lines on the logging module are the batch program's. Then a growth
// whose parameters were given a misspelt word, on both roads: warned at the parameter with the
// words it takes, and stopped before its first step (the stand-in never started) with the
// keyword and the word, not far away with a message that names neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/roads/road_case.hpp"
#include "testsupport/roads/timed_lines.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// The longest a run may leave its terminal without a line.
constexpr double kQuietestSeconds = 30.0;
// Deadline of one run: a few solves of the block take a minute or two.
constexpr double kRunDeadlineSeconds = 600.0;

// The case of the roads made and grown: two Paris steps of 0.6 mm, the start step solved by
// the growth itself.
std::string GrowthRecord(const std::string& growthParams)
{
    return "OpenMeshModel(model_type=ABAQUS, file_name='block_hex20.inp')\n"
           "SetUnits(model_length=MM, model_stress=MPA, temperature=OTHER)\n"
           "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[2.5,1.5], temp_radius=0.3, num_circ=6,\n"
           "                max_aspect_ratio=1, translation=[0,10,0])\n"
           "SetGrowthParams(" +
           growthParams +
           ")\n"
           "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='steps.inp', num_steps=2, temp_radius=0.3,\n"
           "           temp_num_circ=6, temp_max_aspect=1.0,\n"
           "           command='\"abaqus\" job=steps_STEP_000 cpus=8 -interactive -analysis')\n";
}

constexpr const char* kGoodGrowthParams =
    "load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARIS], fcg_model_props=[1e-12, 3, 0, 100000], "
    "median_step=0.6";

std::vector<std::string> PythonEnvironment(const fs::path& folder)
{
    return KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                          KEL_PYTHON_PRELOAD);
}

// A fresh road folder `name` holding the block, the settings that name the stand-in and
// steps.kcl with `record`.
fs::path CaseFolder(const std::string& name, const std::string& record)
{
    const fs::path folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, name, KEL_DEMO_DIR, {}, KEL_STANDIN_ABAQUS);
    std::ofstream(folder / "steps.kcl") << record;
    return folder;
}

KelTest::TimedRun RunBatch(const fs::path& folder)
{
    return KelTest::RunWithTimedErrors({KEL_KELVANE_EXE, "-b", "steps.kcl"}, folder.string(),
                                       (folder / "kelvane.out").string(),
                                       KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS), kRunDeadlineSeconds);
}

// record2py's script of steps.kcl written as steps.py, then run by python3.
KelTest::TimedRun RunScript(const fs::path& folder)
{
    const int converted = KelTest::RunProgram({KEL_RECORD2PY_EXE, "steps.kcl"}, folder.string(),
                                              (folder / "steps.py").string(), {},
                                              (folder / "record2py.err").string());
    EXPECT_EQ(converted, 0) << KelTest::ReadWholeFile(folder / "record2py.err");
    if (converted != 0) return {};
    return KelTest::RunWithTimedErrors({KEL_SYSTEM_PYTHON3, "steps.py"}, folder.string(),
                                       (folder / "steps.py.out").string(), PythonEnvironment(folder),
                                       kRunDeadlineSeconds);
}

std::string Text(const KelTest::TimedRun& run)
{
    std::string text;
    for (const KelTest::TimedLine& line : run.lines)
        text += "[" + std::to_string(line.seconds) + " s] " + line.text + "\n";
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The longest time the run's terminal had no new line: from the start to the first line,
// between lines, and from the last to the end.
double QuietestStretch(const KelTest::TimedRun& run)
{
    double longest = 0.0, last = 0.0;
    for (const KelTest::TimedLine& line : run.lines) {
        longest = std::max(longest, line.seconds - last);
        last = line.seconds;
    }
    return std::max(longest, run.endSeconds - last);
}

// A log line's message: the text after "LEVEL : H:MM:SS : ", or the line itself.
std::string Message(const std::string& line)
{
    for (const char* level : {"INFO : ", "WARNING : "}) {
        if (line.rfind(level, 0) != 0) continue;
        const std::size_t afterTime = line.find(" : ", std::string(level).size());
        return afterTime == std::string::npos ? line : line.substr(afterTime + 3);
    }
    return line;
}

// A line whose words depend on when it came: the note that a program still runs, and a line
// the followed program wrote.
bool TimedNote(const std::string& message) { return message.rfind("Program ", 0) == 0; }

TEST(GrowthProgressRoad, BothRoadsTellTheTerminalEachStageAndGrowthStepAndAreNeverSilentFor30s)
{
    const std::string record = GrowthRecord(kGoodGrowthParams);

    // -- the batch road --
    const fs::path batch = CaseFolder("progress_batch", record);
    const KelTest::TimedRun played = RunBatch(batch);
    const std::string log = KelTest::ReadWholeFile(batch / "playback.log");
    ASSERT_EQ(played.status, 0) << Text(played) << KelTest::ReadWholeFile(batch / "kelvane.out") << log;
    EXPECT_LE(QuietestStretch(played), kQuietestSeconds) << Text(played);

    // The terminal shows lines of the log, and the log is what it was: the stages of the
    // insertion and the notes about the running code in it as before, now on the terminal too.
    const std::vector<std::string> logLines = Lines(log);
    const std::set<std::string> inLog(logLines.begin(), logLines.end());
    std::set<std::string> onTerminal;
    for (const KelTest::TimedLine& line : played.lines) {
        EXPECT_EQ(inLog.count(line.text), 1u) << "on the terminal, not in playback.log: " << line.text;
        onTerminal.insert(line.text);
    }
    for (const std::string& line : logLines) {
        if (line.rfind("INFO : ", 0) == 0) {
            EXPECT_EQ(onTerminal.count(line), 1u) << "not on the terminal: " << line;
        }
    }
    for (const char* stage : {"Geometry Reconstruction...", "Intersecting Faces...", "Generating Surface Meshes..."})
        EXPECT_EQ(onTerminal.count(stage), 1u) << stage << "\n" << Text(played);
    EXPECT_EQ(KelTest::Occurrences(log, "executing an AutoGrowth command"), 1);

    // Each of the two steps said as it begins, the first before the second, each with what it is
    // doing; the analysis of each under way before its SIFs.
    std::vector<std::string> stepLines;
    for (const KelTest::TimedLine& line : played.lines)
        if (Message(line.text).rfind("Growth step ", 0) == 0) stepLines.push_back(Message(line.text));
    const std::vector<std::string> expectedSteps = {
        "Growth step 1 of 2: fitting the crack fronts",
        "Growth step 1 of 2: growing the crack and remeshing",
        "Growth step 1 of 2: analysis",
        "Growth step 1 of 2: computing the stress intensity factors",
        "Growth step 2 of 2: fitting the crack fronts",
        "Growth step 2 of 2: growing the crack and remeshing",
        "Growth step 2 of 2: analysis",
        "Growth step 2 of 2: computing the stress intensity factors",
    };
    EXPECT_EQ(stepLines, expectedSteps) << Text(played);
    // Two steps grown: the step databases of both are there, and a third was not begun.
    EXPECT_TRUE(fs::is_regular_file(batch / "steps_STEP_002.fdb"));
    EXPECT_FALSE(fs::exists(batch / "steps_STEP_003.inp"));

    // -- the Python road: the same record through record2py's script --
    const fs::path python = CaseFolder("progress_python", record);
    const KelTest::TimedRun ran = RunScript(python);
    ASSERT_EQ(ran.status, 0) << Text(ran) << KelTest::ReadWholeFile(python / "steps.py.out");
    EXPECT_LE(QuietestStretch(ran), kQuietestSeconds) << Text(ran);
    // The batch road's stage and step lines, in their order, among the script's logging lines
    // (which say more: every progress line the core logs). The notes whose words tell the time
    // a program has run differ from run to run, and warnings come to a script as its warnings.
    std::vector<std::string> scriptLines;
    for (const KelTest::TimedLine& line : ran.lines) scriptLines.push_back(line.text);
    std::size_t at = 0;
    int compared = 0;
    for (const KelTest::TimedLine& line : played.lines) {
        if (line.text.rfind("WARNING : ", 0) == 0) continue;
        const std::string message = Message(line.text);
        if (TimedNote(message)) continue;
        while (at < scriptLines.size() && scriptLines[at] != message) ++at;
        ASSERT_LT(at, scriptLines.size()) << "the script's terminal lacks, in its place: " << message << "\n"
                                          << Text(ran);
        ++at;
        ++compared;
    }
    EXPECT_GE(compared, static_cast<int>(expectedSteps.size()) + 3);
    // The script's own notes about the running code, as the batch program's.
    bool stillRunning = false;
    for (const std::string& line : scriptLines)
        stillRunning = stillRunning || (line.rfind("Program abaqus is still running (", 0) == 0);
    EXPECT_TRUE(stillRunning) << Text(ran);
}

// The growth words of the table of cases (a load model, a growth-rate equation, a unit word),
// each misspelt in a growth record: both roads warn at the parameter, naming its words, and end
// the growth before the stand-in is started, naming the keyword and the word.
TEST(GrowthProgressRoad, AMisspeltGrowthWordStopsTheGrowthBeforeItsFirstSolveOnBothRoads)
{
    struct Case {
        const char* name;
        std::string growthParams;
        std::string keyword;
        std::string word;
        std::string allowed;  // the words the keyword takes, as the warning lists them (their beginning)
    };
    const std::string paris = "fcg_model_props=[1e-12, 3, 0, 100000], median_step=0.6";
    const std::vector<Case> cases = {
        {"load_model", "load_model=CONST_GIVN_R, constant_amp_R=0, fcg_model_flags=[PARIS], " + paris, "load_model",
         "CONST_GIVN_R", "(QS_EXPONENTIAL, CONST_GIVEN_R)"},
        {"fcg_model_flags", "load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARRIS], " + paris,
         "fcg_model_flags", "PARRIS", "(PARIS, "},
        // A misspelt equation beside a correct stress-ratio word still leaves no equation.
        {"fcg_model_flags_with_walker",
         "load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARRIS, WALKER], "
         "fcg_model_props=[1e-12, 3, 0, 100000, 0.5, 0.5], median_step=0.6",
         "fcg_model_flags", "PARRIS", "(PARIS, "},
        // Constants in m units on the mm model, their unit word misspelt: taken in mm they
        // would grow some thirty times too fast.
        {"fcg_model_units",
         "load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARIS], fcg_model_units=MPA_MET, "
         "fcg_model_props=[1e-11, 3, 0, 100000], median_step=0.6",
         "fcg_model_units", "MPA_MET", "(METRIC, US_PSI, "},
        {"units", "load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARIS], units=MPA_MMM, " + paris,
         "units", "MPA_MMM", "(METRIC, US_PSI, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = GrowthRecord(c.growthParams);
        const std::string warned = c.keyword + ": " + c.word + " is not one of its words " + c.allowed;
        const std::string stopped = c.keyword + " " + c.word + " is not one of its words " + c.allowed;
        const std::string stoppedEnd = "the growth stops before its first step";

        const fs::path batch = CaseFolder("misspelt_batch_" + std::string(c.name), record);
        const KelTest::TimedRun played = RunBatch(batch);
        const std::string log = KelTest::ReadWholeFile(batch / "playback.log");
        const std::string terminal = Text(played) + KelTest::ReadWholeFile(batch / "kelvane.out");
        EXPECT_EQ(played.status, 5) << terminal << log;
        EXPECT_NE(log.find(warned), std::string::npos) << log;
        EXPECT_NE(terminal.find(warned), std::string::npos) << terminal;
        const std::size_t at = log.find(stopped, log.find("executing an AutoGrowth command"));
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_NE(log.find(stoppedEnd, at), std::string::npos) << log;
        EXPECT_NE(terminal.find(stopped), std::string::npos) << terminal;
        for (const char* far : {"Error fitting curve", "growth model without data", "Growth step 1"}) {
            EXPECT_EQ(log.find(far), std::string::npos) << far << "\n" << log;
            EXPECT_EQ(terminal.find(far), std::string::npos) << far << "\n" << terminal;
        }
        EXPECT_FALSE(fs::exists(batch / "standin_calls.txt")) << KelTest::ReadWholeFile(batch / "standin_calls.txt");

        const fs::path python = CaseFolder("misspelt_python_" + std::string(c.name), record);
        const KelTest::TimedRun ran = RunScript(python);
        const std::string said = Text(ran) + KelTest::ReadWholeFile(python / "steps.py.out");
        // The growth's PyKEL.Error, not caught by the script, ends python3 with status 1.
        EXPECT_EQ(ran.status, 1) << said;
        EXPECT_NE(said.find("CoreWarning: " + warned), std::string::npos) << said;
        const std::size_t raised = said.find("PyKEL.Error");
        ASSERT_NE(raised, std::string::npos) << said;
        EXPECT_NE(said.find(stopped, raised), std::string::npos) << said;
        EXPECT_NE(said.find(stoppedEnd, raised), std::string::npos) << said;
        for (const char* far : {"Error fitting curve", "growth model without data", "Growth step 1"})
            EXPECT_EQ(said.find(far), std::string::npos) << far << "\n" << said;
        EXPECT_FALSE(fs::exists(python / "standin_calls.txt")) << KelTest::ReadWholeFile(python / "standin_calls.txt");
    }
}

}  // namespace
