// The batch road of the end-to-end case: "kelvane -b" plays testdata/demo/roads.kcl (the demo
// block, 20 mm of twenty-node bricks under 100 MPa, with a semi-elliptical surface crack
// a = 1.5 mm deep and c = 2.5 mm long on each side in the face y = +10) in the roads' batch
// folder; the ABAQUS stand-in solves on ccx. The later roads (GUI, Python, viewer) compare their
// files with the database and the SIF table it leaves there, so this test sets up their fixture.
// Its own truth: K_I at the deepest point against Newman and Raju's surface-crack equation.
// Then it plays testdata/demo/roads_growth.kcl in the same folder: the case made again on the
// results roads.kcl's analysis left (roads.dtp) and grown one Paris step, a user extension (roads_hook.py, run by the program's own interpreter with
// Quillon) writing the front's K_I at the start of the step; the grown database and the tables
// of both crack steps are what the Python and viewer roads compare with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/roads/road_case.hpp"
#include "testsupport/roads/road_hook.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/fracture/handbook_sif.hpp"

namespace {

namespace fs = std::filesystem;

// The rows of a comma table with the header NCoord,KI,KII,KIII,X,Y,Z.
std::vector<std::vector<double>> ReadSifRows(const fs::path& path)
{
    std::string header;
    std::vector<std::vector<double>> rows = KelTest::ReadSifRows(path, header);
    EXPECT_EQ(header.rfind("NCoord,KI,KII,KIII,X,Y,Z", 0), 0u) << path;
    return rows;
}

// The growth record played after the road record in its folder; its step 0 is the road record's
// model and crack made again with that record's results read onto them, so its table of step 0 is
// roads.kcl's table to the byte, and the hook saw the K_I of that table.
void PlayGrowthRecord(const fs::path& folder)
{
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "roads_growth.kcl"}, folder.string(),
                                           (folder / "kelvane_growth.out").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "kelvane_growth.out")
                         << KelTest::ReadWholeFile(folder / "playback.log");
    ASSERT_TRUE(fs::is_regular_file(folder / "roads_grown.fdb"));
    EXPECT_EQ(KelTest::ReadWholeFile(folder / "roads_sif_0.csv"), KelTest::ReadWholeFile(folder / "roads_sif.csv"));

    std::string error;
    const std::vector<KelTest::HookK> hook = KelTest::ReadHookKFile(folder / "roads_hook_k.txt", error);
    ASSERT_EQ(error, "");
    // One growth step: the step hook ran once, on crack step 0, and read the table's K_I.
    EXPECT_EQ(KelTest::HookStepsDifference(hook, 1), "");
    EXPECT_EQ(KelTest::HookKDifferenceFromSifTable(hook, 0, folder / "roads_sif_0.csv"), "");

    // The grown front: as many points, every one of them deeper into the block than before.
    const std::vector<std::vector<double>> before = ReadSifRows(folder / "roads_sif_0.csv");
    const std::vector<std::vector<double>> after = ReadSifRows(folder / "roads_sif_1.csv");
    ASSERT_FALSE(after.empty());
    std::size_t deepestBefore = 0, deepestAfter = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i][5] < before[deepestBefore][5]) deepestBefore = i;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i][5] < after[deepestAfter][5]) deepestAfter = i;
    EXPECT_GT(before[deepestBefore][5] - after[deepestAfter][5], 0.0);
    // The cycles table: crack steps 0 and 1, the step's cycles more than none and its total.
    std::ifstream cycles(folder / "roads_cycles.csv");
    std::string header, first, second, more;
    std::getline(cycles, header);
    std::getline(cycles, first);
    std::getline(cycles, second);
    EXPECT_EQ(header, "Crack_Step,Step_Cycles,Total_Cycles");
    EXPECT_EQ(first, "0,0,0");
    EXPECT_EQ(second.rfind("1,", 0), 0u) << second;
    const std::string stepCycles = second.substr(2, second.find(',', 2) - 2);
    EXPECT_GT(std::atof(stepCycles.c_str()), 0.0) << second;
    EXPECT_EQ(second, "1," + stepCycles + "," + stepCycles);
    EXPECT_FALSE(std::getline(cycles, more) && !more.empty()) << more;
}

TEST(BatchRoad, PlaysTheRoadRecordAndKIAtTheDeepestPointMeetsNewmanRaju)
{
    const fs::path folder = KelTest::MakeRoadFolder(KEL_ROADS_DIR, "batch", KEL_DEMO_DIR,
                                                    {"roads.kcl", "roads_growth.kcl", "roads_hook.py"},
                                                    KEL_STANDIN_ABAQUS);
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "roads.kcl"}, folder.string(),
                                           (folder / "kelvane.out").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "kelvane.out")
                         << KelTest::ReadWholeFile(folder / "playback.log");
    ASSERT_TRUE(fs::is_regular_file(folder / "roads.fdb"));

    const std::vector<std::vector<double>> rows = ReadSifRows(folder / "roads_sif.csv");
    ASSERT_GE(rows.size(), 10u);
    // The deepest point: the largest depth below the face y = 10.
    std::size_t deepest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i][5] < rows[deepest][5]) deepest = i;
    const double depth = 10.0 - rows[deepest][5];
    EXPECT_NEAR(depth, 1.5, 0.02);
    EXPECT_NEAR(rows[deepest][4], 0.0, 0.1);
    const double phi = std::atan2(depth / 1.5, std::fabs(rows[deepest][4]) / 2.5);
    const double handbook = KelTest::NewmanRajuSurfaceKI(100.0, 1.5, 2.5, 20.0, 10.0, phi);
    // The coarse templates of the case (radius a / 5, six rings round the front) hold K_I within
    // a few per cent of the handbook; the equation itself is good to about 5 % of the finite
    // element values it was fitted to.
    EXPECT_NEAR(rows[deepest][1] / handbook, 1.0, 0.05) << "K_I " << rows[deepest][1] << " handbook " << handbook;

    PlayGrowthRecord(folder);
}

// The comparison the roads use: only the history summary's date (and the hash of the text that
// holds it) may differ.
TEST(BatchRoad, DatabaseComparisonLetsOnlyTheHistoryDateDiffer)
{
    const std::string base = "KEL_V9.0\nHISTORY_SUMMARY\n(\nDATE_TIME: Mon Jan  1 10:00:00 2026\n)\n"
                             "STATICMETA\n(\nMESH_FILE: a.inp\n)\n";
    struct Case {
        std::string other;
        bool same;
    };
    const std::vector<Case> cases = {
        {base, true},
        {"KEL_V9.0\nHISTORY_SUMMARY\n(\nDATE_TIME: Tue Jan  2 11:00:00 2026\n)\nSTATICMETA\n(\nMESH_FILE: a.inp\n)\n", true},
        {"KEL_V9.0\nHISTORY_SUMMARY\n(\nDATE_TIME: Mon Jan  1 10:00:00 2026\n)\nSTATICMETA\n(\nMESH_FILE: b.inp\n)\n", false},
        {"KEL_V9.0\nHISTORY_SUMMARY\n(\nDATE_TIME: Mon Jan  1 10:00:00 2026\n)\nSTATICMETA\n(\n", false},
        {"KEL_V9.0\nHISTORY_SUMMARY\n(\nDATE_TIME: Mon Jan  1 10:00:00 2026\n)\nSTATICMETA\n(\nMESH_FILE: a.inp\n)\nX\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(KelTest::FdbDifferenceButDate(base, c.other).empty(), c.same) << c.other;
    // The hash of the database's own text follows its date; the hash of its mesh does not.
    const auto sealed = [&](const char* section, const char* bytes, const char* hash) {
        return base + section + "\n(\nVERSION: 1\nBYTES: " + bytes + "\nFNV1A64: " + hash + "\n)\n";
    };
    EXPECT_TRUE(KelTest::FdbDifferenceButDate(sealed("DATABASE_FINGERPRINT", "90", "0a"),
                                              sealed("DATABASE_FINGERPRINT", "90", "0b")).empty());
    EXPECT_FALSE(KelTest::FdbDifferenceButDate(sealed("DATABASE_FINGERPRINT", "90", "0a"),
                                               sealed("DATABASE_FINGERPRINT", "91", "0a")).empty());
    EXPECT_FALSE(KelTest::FdbDifferenceButDate(sealed("MESH_FINGERPRINT", "90", "0a"),
                                               sealed("MESH_FINGERPRINT", "90", "0b")).empty());
    // A date line outside the history summary counts.
    const std::string dated = "STATICMETA\n(\nDATE_TIME: 1\n)\n";
    EXPECT_FALSE(KelTest::FdbDifferenceButDate(dated, "STATICMETA\n(\nDATE_TIME: 2\n)\n").empty());
}

}  // namespace
