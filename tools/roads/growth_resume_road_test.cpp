// A growth resumed from a step database goes on as the uninterrupted run, on the batch road: the
// road's case (the batch road's solved roads.dtp read onto the re-inserted crack, as
// roads_growth.kcl does) grown four Paris steps by kelvane -b; then, in a folder that holds step
// 2's deck, results and database alone, a record opens that database with those results and
// plays the uninterrupted record's own AutoGrowth statement, only cur_step=2 and num_steps=2
// changed: its command still names the job roads_grown_STEP_000. Steps 3 and 4's deck, results,
// command file and code listing are the uninterrupted run's byte for byte, and step 2's files
// stay as that run wrote them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// `text` with its one `from` replaced by `to`; a test failure when it is not there once.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The statements of the growth record up to its AutoGrowth statement, with `steps` growth steps
// and no user extension (the roads' hook is the Python road's).
std::string GrowthRecord(int steps)
{
    const std::string record = KelTest::ReadWholeFile(fs::path(KEL_DEMO_DIR) / "roads_growth.kcl");
    const std::size_t end = record.find("SaveFdbModel(");
    EXPECT_NE(end, std::string::npos);
    std::string grown = Replaced(record.substr(0, end), "num_steps=1,", "num_steps=" + std::to_string(steps) + ",");
    return Replaced(grown, "SetUserExtensionsFile(file_name='roads_hook.py', flags=[USER_START_STEP])\n", "");
}

// The AutoGrowth statement of `record`, whole.
std::string AutoGrowthStatement(const std::string& record)
{
    const std::size_t at = record.find("AutoGrowth(");
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? std::string() : record.substr(at);
}

int PlayRecord(const fs::path& folder, const std::string& record)
{
    std::ofstream(folder / "growth.kcl") << record;
    return KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "growth.kcl"}, folder.string(), (folder / "run.out").string(),
                               KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
}

TEST(GrowthResumeRoad, StepsThreeAndFourResumedFromStepTwoAreTheUninterruptedRunsToTheByte)
{
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    ASSERT_TRUE(fs::is_regular_file(batch / "roads.dtp")) << "the batch road has not run";

    const fs::path whole = KelTest::MakeRoadFolder(KEL_ROADS_DIR, "resume_whole", KEL_DEMO_DIR, {}, KEL_STANDIN_ABAQUS);
    fs::copy_file(batch / "roads.dtp", whole / "roads.dtp");
    const std::string record = GrowthRecord(4);
    ASSERT_EQ(PlayRecord(whole, record), 0) << KelTest::ReadWholeFile(whole / "playback.log");

    const fs::path resumed =
        KelTest::MakeRoadFolder(KEL_ROADS_DIR, "resume_from_2", KEL_DEMO_DIR, {}, KEL_STANDIN_ABAQUS);
    for (const char* name : {"roads_grown_STEP_002.inp", "roads_grown_STEP_002.dtp", "roads_grown_STEP_002.dat",
                             "roads_grown_STEP_002.txt", "roads_grown_STEP_002.inp.fdb"})
        fs::copy_file(whole / name, resumed / name);
    const std::string statement = AutoGrowthStatement(record);
    ASSERT_NE(statement.find("job=roads_grown_STEP_000"), std::string::npos) << statement;
    const std::string again = "OpenFdbModel(file_name='roads_grown_STEP_002.inp.fdb', orig_mesh_file='block_hex20.inp',\n"
                              "             mesh_file='roads_grown_STEP_002.inp', resp_file='roads_grown_STEP_002.dtp')\n" +
                              Replaced(Replaced(statement, "cur_step=0,", "cur_step=2,"), "num_steps=4,", "num_steps=2,");
    ASSERT_EQ(PlayRecord(resumed, again), 0) << KelTest::ReadWholeFile(resumed / "playback.log");

    for (const char* step : {"002", "003", "004"}) {
        for (const char* extension : {".inp", ".dtp", ".txt", ".dat"}) {
            const std::string name = std::string("roads_grown_STEP_") + step + extension;
            SCOPED_TRACE(name);
            ASSERT_TRUE(fs::is_regular_file(whole / name));
            ASSERT_TRUE(fs::is_regular_file(resumed / name));
            const std::string a = KelTest::ReadWholeFile(whole / name);
            const std::string b = KelTest::ReadWholeFile(resumed / name);
            const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
            EXPECT_TRUE(a == b) << "differs from byte " << (differ.first - a.begin()) << ": \""
                                << a.substr(static_cast<std::size_t>(differ.first - a.begin()), 60) << "\" against \""
                                << b.substr(static_cast<std::size_t>(differ.second - b.begin()), 60) << "\"";
        }
    }
    // Nothing beyond the steps asked for.
    EXPECT_FALSE(fs::exists(resumed / "roads_grown_STEP_005.inp"));
}

}  // namespace
