// The Python road of the end-to-end case: record2py turns the road record (roads.kcl) and the
// growth record (roads_growth.kcl) into scripts, and the system python3 runs them with the
// PyKEL built from the tree in the roads' python folder; the growth script's user extension
// (roads_hook.py) imports Quillon inside the growth loop and writes the front's K_I. The truths
// are the batch road's files in its folder beside this one: the databases equal in every
// section but the history summary's date, the SIF and cycles tables and the hook's K file equal
// to the byte; and the hook's K_I against the SIF table this road wrote for the step it saw.
// The viewer road opens the grown database this test leaves, so it sets up that fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/road_case.hpp"
#include "testsupport/road_hook.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// The environment python3 runs a road script in: the road's, the built modules first on the
// module path and, in a sanitizer build, the runtimes the interpreter must load before them.
std::vector<std::string> PythonEnvironment(const fs::path& folder)
{
    std::vector<std::string> environment = KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS);
    environment.push_back("PYTHONPATH=" KEL_PYKEL_DIR ":" KEL_QUILLON_DIR);
    environment.push_back("PYTHONDONTWRITEBYTECODE=1");
    if (std::string(KEL_PYTHON_PRELOAD) != "") {
        environment.push_back("LD_PRELOAD=" KEL_PYTHON_PRELOAD);
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    return environment;
}

// record2py writes `record`'s script beside it (the record's name with .py); python3 runs it.
void ConvertAndRun(const fs::path& folder, const std::string& record)
{
    const std::string script = fs::path(record).replace_extension(".py").string();
    const int converted = KelTest::RunProgram({KEL_RECORD2PY_EXE, record}, folder.string(), (folder / script).string());
    ASSERT_EQ(converted, 0) << KelTest::ReadWholeFile(folder / script);
    // A whole conversion: nothing but the script (its opening lines import the module).
    ASSERT_EQ(KelTest::ReadWholeFile(folder / script).rfind("\nimport PyKEL\n", 0), 0u)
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
