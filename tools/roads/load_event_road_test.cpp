// A load event with a static load and the MNPL equivalent, evaluated by both roads a user runs: the
// batch program playing a record and the system python3 running record2py's script of it through
// PyKEL, in fresh folders. No solve: the crack and its K come from a grown penny's database. The
// record writes the front's K_I of crack step 0 and the event's growth table of that step; the
// table must hold what a hand calculation of the equivalent gives at every front point.
//
// Hand calculation. The event is a constant-amplitude cycle of load step 1 at R = 0.5 with a
// static load of half that step, so a point whose step-1 factor is K_I sees
//     Kmax = (1 + 0.5) K_I = 1.5 K_I,    Kmin = (0.5 + 0.5) K_I = 1.0 K_I,    R* = 2/3.
// The MNPL equivalent closes the cycle by Newman's opening level with the built-in alpha = 3 and
// Smax/sigma0 = 0.3:
//     A0 = (0.825 - 0.34 alpha + 0.05 alpha^2) cos(pi/2 * 0.3)^(1/alpha) = 0.255 * 0.96226 = 0.24538
//     A1 = (0.415 - 0.071 alpha) * 0.3 = 0.0606
//     A3 = 2 A0 + A1 - 1 = -0.44864,   A2 = 1 - A0 - A1 - A3 = 1.14266
//     f(R*) = A0 + A1 R* + A2 R*^2 + A3 R*^3 = 0.24538 + 0.04040 + 0.50785 - 0.13293 = 0.66070
// which lies below R* = 0.66667: the whole range stays open and the equivalent keeps Kmax = 1.5 K_I
// and Kmin = K_I. The front's mode II and III factors are below 1e-3 K_I, so the kink angle they
// bring moves the equivalent by less than 1e-5 of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kSchedule =
    "[\"VERSION: 2\", \"SCHEDULE (\", \"REPEAT_COUNT: 1\", \"NUM_CHILDREN: 1\", \"SIMPLE_CYCLIC (\","
    " \"REPEAT_COUNT: 1\", \"STATIC_CASES:\", \"ONE_STEP: 1 FINAL 0.5 1 0\", \"DO_MNPL:\", \"R: 0.5\","
    " \"KMAX:\", \"ONE_STEP: 1 FINAL 1 1 0\", \")\", \")\"]";

std::string Record()
{
    return std::string("OpenFdbModel(file_name='job_STEP_001.inp.fdb', mesh_file='job_STEP_001.inp')\n"
                       "WriteSif(file_name='k.csv', crack_step=0, load_step=1, flags=[COMMA, KI])\n"
                       "WriteGrowthData(file_name='mnpl.csv', event=1, crack_step=0, flags=[COMMA, KMAX, KMIN],\n"
                       "                growth_type=SUBCRITICAL, load_schedule_data=") +
           kSchedule + ")\n";
}

fs::path FreshFolder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "load_event" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : {"job_STEP_001.inp", "job_STEP_001.inp.fdb"})
        fs::copy_file(fs::path(KEL_TESTDATA_DIR) / "fdb/grown_penny" / file, folder / file);
    KelTest::WriteFile((folder / "case.kcl").string(), Record());
    return folder;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) {
        const std::size_t from = cell.find_first_not_of(" \t\r");
        const std::size_t to = cell.find_last_not_of(" \t\r");
        cells.push_back(from == std::string::npos ? "" : cell.substr(from, to - from + 1));
    }
    return cells;
}

// The column `name` of a comma table: the values of the rows after the line that names it.
std::vector<double> Column(const fs::path& file, const std::string& name)
{
    std::vector<double> values;
    std::stringstream in(KelTest::ReadWholeFile(file));
    int column = -1;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> cells = Split(line);
        if (column < 0) {
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (cells[i] == name) column = static_cast<int>(i);
            continue;
        }
        if (static_cast<int>(cells.size()) <= column) continue;
        char* end = nullptr;
        const double value = std::strtod(cells[column].c_str(), &end);
        if (end == cells[column].c_str() || *end != '\0') continue;  // a units line
        values.push_back(value);
    }
    return values;
}

// Both tables of a road's folder against the hand calculation.
void ExpectHandCalculation(const fs::path& folder)
{
    const std::vector<double> k = Column(folder / "k.csv", "KI");
    const std::vector<double> kmax = Column(folder / "mnpl.csv", "Kmax_I");
    const std::vector<double> kmin = Column(folder / "mnpl.csv", "Kmin_I");
    ASSERT_GE(k.size(), 10u) << KelTest::ReadWholeFile(folder / "k.csv");
    ASSERT_EQ(kmax.size(), k.size()) << KelTest::ReadWholeFile(folder / "mnpl.csv");
    ASSERT_EQ(kmin.size(), k.size()) << KelTest::ReadWholeFile(folder / "mnpl.csv");
    for (std::size_t i = 0; i < k.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(k[i], 100.0);  // the penny's front is open
        EXPECT_NEAR(kmax[i], 1.5 * k[i], 1e-4 * k[i]);
        EXPECT_NEAR(kmin[i], 1.0 * k[i], 1e-4 * k[i]);
    }
}

std::vector<std::string> Environment(const fs::path& folder)
{
    return KelTest::PythonRoadEnvironment(folder, KEL_STANDIN_ABAQUS, KEL_PYKEL_DIR ":" KEL_QUILLON_DIR,
                                          KEL_PYTHON_PRELOAD);
}

TEST(LoadEventRoad, TheBatchProgramEvaluatesTheMnplEquivalentOfAStaticLoad)
{
    const fs::path folder = FreshFolder("batch");
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "case.kcl"}, folder.string(),
                                           (folder / "out.txt").string(), Environment(folder),
                                           (folder / "err.txt").string());
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "err.txt") << KelTest::ReadWholeFile(folder / "out.txt");
    ExpectHandCalculation(folder);
}

TEST(LoadEventRoad, TheRecordsPythonScriptEvaluatesTheMnplEquivalentOfAStaticLoad)
{
    const fs::path folder = FreshFolder("python");
    const int converted = KelTest::RunProgram({KEL_RECORD2PY_EXE, "case.kcl"}, folder.string(),
                                              (folder / "case.py").string(), {}, (folder / "case.py.err").string());
    ASSERT_EQ(converted, 0) << KelTest::ReadWholeFile(folder / "case.py.err");
    const int ran = KelTest::RunProgram({KEL_SYSTEM_PYTHON3, "case.py"}, folder.string(),
                                        (folder / "out.txt").string(), Environment(folder),
                                        (folder / "err.txt").string());
    ASSERT_EQ(ran, 0) << KelTest::ReadWholeFile(folder / "out.txt") << KelTest::ReadWholeFile(folder / "err.txt")
                      << KelTest::ReadWholeFile(folder / "case.py");
    ExpectHandCalculation(folder);
}

}  // namespace
