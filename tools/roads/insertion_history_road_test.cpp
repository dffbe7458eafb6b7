// A second insertion into a session that holds a crack, on both roads (`kelvane -b` of a record and
// python3 running record2py's script of it): the crack history holds what the mesh holds.
//
// A retried insertion (the roads' crack inserted first with other templates, then as roads.kcl
// inserts it) leaves the case a single insertion leaves: the roads' batch run's SIF table to the
// byte, one crack step in the database, a growth from it whose steps take cycles, and the same
// table from the case saved and opened again. The growth is given RunAnalysis's own command
// (job=roads): each step solves its own deck. Two pennies by two calls: the second replaces the
// first, the history holds the second alone, and the replacement is said naming the first and
// the command that inserts both.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

enum class Road { kBatch, kPython };

const char* RoadName(Road road) { return road == Road::kBatch ? "batch" : "python"; }

struct RoadRun {
    int status = -1;
    std::string out;
    std::string errors;
};

// Plays `record` (written as case.kcl in `folder`) on `road`: the batch program, or record2py's
// script of it run by python3 with the tree's PyKEL. Python's CoreWarning and the batch program's
// warnings both go to standard error.
RoadRun Play(Road road, const fs::path& folder, const std::string& record)
{
    std::ofstream(folder / "case.kcl") << record;
    RoadRun run;
    if (road == Road::kBatch) {
        run.status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "case.kcl"}, folder.string(),
                                         (folder / "out.txt").string(),
                                         KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS),
                                         (folder / "err.txt").string());
    } else {
        const int converted = KelTest::RunProgram({KEL_RECORD2PY_EXE, "case.kcl"}, folder.string(),
                                                  (folder / "case.py").string(), {},
                                                  (folder / "record2py.err").string());
        EXPECT_EQ(converted, 0) << KelTest::ReadWholeFile(folder / "record2py.err");
        run.status = KelTest::RunProgram(
            {KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(), (folder / "out.txt").string(),
            KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                           KEL_PYTHON_PRELOAD),
            (folder / "err.txt").string());
    }
    run.out = KelTest::ReadWholeFile(folder / "out.txt");
    run.errors = KelTest::ReadWholeFile(folder / "err.txt");
    return run;
}

// The lines of section `name` of a database text, without its name and parentheses.
std::vector<std::string> SectionLines(const std::string& fdb, const std::string& name)
{
    std::istringstream in(fdb);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside) {
            inside = line == name;
            continue;
        }
        if (line == "(") continue;
        if (line == ")") break;
        lines.push_back(line);
    }
    return lines;
}

// The value of the first "key: value" line of `lines`, "" when there is none.
std::string Value(const std::vector<std::string>& lines, const std::string& key)
{
    for (const std::string& line : lines)
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    return {};
}

// The front points' coordinates of a database's crack history (its "Coord:" lines).
std::vector<std::vector<double>> FrontCoordinates(const std::vector<std::string>& history)
{
    std::vector<std::vector<double>> points;
    for (const std::string& line : history) {
        if (line.rfind("Coord: ", 0) != 0) continue;
        std::istringstream values(line.substr(7));
        std::vector<double> p(3);
        values >> p[0] >> p[1] >> p[2];
        points.push_back(p);
    }
    return points;
}

// The rows (crack step, step cycles, total cycles) of a WriteFatigueData table of CYCLES and STEPS.
std::vector<std::vector<double>> CycleRows(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<double> row;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) row.push_back(std::stod(field));
        rows.push_back(row);
    }
    return rows;
}

// The roads' crack (roads.kcl) with other templates, as a notebook cell run before the one kept.
const char* const kFirstTry =
    "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[2.5,1.5], temp_radius=0.5, num_circ=6,\n"
    "                max_aspect_ratio=1, translation=[0,10,0])\n";

// The roads' record from its insertion on (OpenMeshModel and SetUnits before it), then two Paris
// steps of 0.6 mm grown from its case with RunAnalysis's own command, and the case it saved
// opened again and its SIFs written once more.
std::string RetriedInsertionRecord()
{
    const std::string roads = KelTest::ReadWholeFile(fs::path(KEL_DEMO_DIR) / "roads.kcl");
    const std::size_t insertion = roads.find("InsertParamFlaw(");
    EXPECT_NE(insertion, std::string::npos);
    return roads.substr(0, insertion) + kFirstTry + roads.substr(insertion) +
           "\n"
           "SetGrowthParams(load_model=CONST_GIVEN_R, constant_amp_R=0, fcg_model_flags=[PARIS],\n"
           "                fcg_model_props=[1e-12, 3, 0, 100000], median_step=0.6)\n"
           "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='grown.inp', num_steps=2, temp_radius=0.3,\n"
           "           temp_num_circ=6, temp_max_aspect=1.0,\n"
           "           command='\"abaqus\" job=roads cpus=2 -interactive -analysis')\n"
           "WriteFatigueData(file_name='cycles.csv', flags=[COMMA, CYCLES, STEPS])\n"
           "OpenFdbModel(file_name='roads.fdb', mesh_file='roads.inp')\n"
           "WriteSif(file_name='reopened_sif.csv', crack_step=0, load_step=1, flags=[COMMA,KI,KII,KIII,CRD])\n";
}

// The job words the ABAQUS stand-in was started with, in order (its record of calls,
// standin_calls.txt: one JSON line a call); the results scripts' calls left out.
std::vector<std::string> StandInJobs(const fs::path& folder)
{
    std::ifstream in(folder / "standin_calls.txt");
    std::vector<std::string> jobs;
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("\"job=");
        if (at == std::string::npos) continue;
        jobs.push_back(line.substr(at + 1, line.find('"', at + 1) - at - 1));
    }
    return jobs;
}

// The replacement as the core says it, from the kind and type of the crack replaced on.
std::string ReplacementText(const std::string& command, const std::string& earlier, const std::string& history)
{
    return command + " replaced the " + earlier + " that the model held" + history +
           ": the new flaw went into the uncracked model, and the crack history starts again with its fronts as "
           "crack step 0. To keep both, insert them together with InsertMultParamFlaw.";
}

class InsertionHistoryRoad : public ::testing::TestWithParam<Road> {};

TEST_P(InsertionHistoryRoad, ARetriedInsertionLeavesTheCaseOfASingleOneAndItsGrowthTakesRunAnalysissCommand)
{
    const Road road = GetParam();
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    const fs::path folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, std::string("retried_insertion_") + RoadName(road),
                                                    KEL_DEMO_DIR, {}, KEL_STANDIN_ABAQUS);
    const RoadRun run = Play(road, folder, RetriedInsertionRecord());
    ASSERT_EQ(run.status, 0) << run.out << run.errors << KelTest::ReadWholeFile(folder / "playback.log");

    // The retry said what it replaced, once: the first try's crack, which had its crack step
    // (the catalogue's ellipse about its placement, (0, 10, 0), cut by the face y = 10).
    EXPECT_EQ(KelTest::Occurrences(run.errors, ReplacementText("InsertParamFlaw", "ELLIPSE crack about (0, 10, 0)",
                                                               ", and the crack step of its history")),
              1)
        << run.errors;

    // K at every front point of crack step 0, as the roads' single insertion gives it, to the
    // byte; and the same from the case opened again.
    const std::string single = KelTest::ReadWholeFile(batch / "roads_sif.csv");
    ASSERT_FALSE(single.empty()) << "the roads' batch run left no SIF table";
    EXPECT_EQ(KelTest::ReadWholeFile(folder / "roads_sif.csv"), single);
    EXPECT_EQ(KelTest::ReadWholeFile(folder / "reopened_sif.csv"), single);

    // The saved case holds one crack step, as the single insertion's does.
    const std::string fdb = KelTest::ReadWholeFile(folder / "roads.fdb");
    const std::vector<std::string> history = SectionLines(fdb, "CRACK_GROWTH_DATA");
    EXPECT_EQ(Value(history, "StepData"), "1");
    EXPECT_EQ(history, SectionLines(KelTest::ReadWholeFile(batch / "roads.fdb"), "CRACK_GROWTH_DATA"));

    // The growth from it: crack steps 0, 1 and 2, each growth step taking cycles (a Paris step of
    // 0.6 mm at K of about 160 MPa sqrt(mm) and C = 1e-12 is some 10^5 cycles), and each step's
    // job its own: the deck the step wrote was the one solved.
    const std::vector<std::vector<double>> cycles = CycleRows(folder / "cycles.csv");
    ASSERT_EQ(cycles.size(), 3u) << KelTest::ReadWholeFile(folder / "cycles.csv");
    EXPECT_EQ(cycles[0], (std::vector<double>{0, 0, 0}));
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE("growth step " + std::to_string(step));
        ASSERT_EQ(cycles[step].size(), 3u);
        EXPECT_EQ(cycles[step][0], step);
        EXPECT_GT(cycles[step][1], 1e4);
        EXPECT_LT(cycles[step][1], 1e6);
        EXPECT_EQ(cycles[step][2], cycles[step - 1][2] + cycles[step][1]);
        const std::string job = "grown_STEP_00" + std::to_string(step);
        EXPECT_TRUE(fs::exists(folder / (job + ".dat"))) << job;
        EXPECT_TRUE(fs::exists(folder / (job + ".dtp"))) << job;
    }
    // The case's own solve and one of each growth step, each under its step's job.
    EXPECT_EQ(StandInJobs(folder),
              (std::vector<std::string>{"job=roads", "job=grown_STEP_001", "job=grown_STEP_002"}));
}

TEST_P(InsertionHistoryRoad, ASecondPennyByASecondCallReplacesTheFirstAndSaysSo)
{
    const Road road = GetParam();
    const fs::path folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, std::string("two_insertions_") + RoadName(road),
                                                    KEL_DEMO_DIR, {}, KEL_STANDIN_ABAQUS);
    const std::string penny =
        "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[2,2], temp_radius=0.3, num_circ=6,\n"
        "                max_aspect_ratio=1, translation=[0,0,";
    const RoadRun run = Play(road, folder,
                             "OpenMeshModel(model_type=ABAQUS, file_name='block_hex20.inp')\n" + penny + "-4])\n" +
                                 penny + "4])\n" +
                                 "SaveFdbModel(file_name='two.fdb', mesh_file_name='two.inp', rslt_file_name='two.dtp', analysis_code=ABAQUS)\n");
    ASSERT_EQ(run.status, 0) << run.out << run.errors << KelTest::ReadWholeFile(folder / "playback.log");
    EXPECT_EQ(KelTest::Occurrences(run.errors, ReplacementText("InsertParamFlaw", "ELLIPSE crack about (0, 0, -4)",
                                                               ", and the crack step of its history")),
              1)
        << run.errors;

    // One crack step, every front point on the second penny: in the plane z = 4, at the middle of
    // a side of the front's regular n-gon inscribed in the circle of radius 2 (its n points the
    // sides' middles), 2 cos(pi / n) from the axis.
    const std::vector<std::string> history =
        SectionLines(KelTest::ReadWholeFile(folder / "two.fdb"), "CRACK_GROWTH_DATA");
    EXPECT_EQ(Value(history, "StepData"), "1");
    const std::vector<std::vector<double>> points = FrontCoordinates(history);
    ASSERT_GT(points.size(), 20u);
    const double middleRadius = 2.0 * std::cos(3.14159265358979323846 / static_cast<double>(points.size()));
    for (const std::vector<double>& p : points) {
        // To the deck's printed digits and the template nodes' placement on the circle.
        EXPECT_NEAR(p[2], 4.0, 1e-9) << p[0] << " " << p[1];
        EXPECT_NEAR(std::hypot(p[0], p[1]), middleRadius, 1e-6) << p[0] << " " << p[1];
    }
}

INSTANTIATE_TEST_SUITE_P(BothRoads, InsertionHistoryRoad, ::testing::Values(Road::kBatch, Road::kPython),
                         [](const ::testing::TestParamInfo<Road>& info) { return RoadName(info.param); });

}  // namespace
