// A growth resumed from a step database goes on as the uninterrupted run, on the batch road. The
// uninterrupted run is the demo test's batch run of testdata/demo/surface_growth_coarse.kcl (the
// fixture demo_surface_growth_coarse: the demo block's surface crack solved and grown three Paris
// steps by kelvane -b), read here, not grown again. In a folder that holds step 1's deck, results
// and database alone, a record opens that database with those results and plays the demo record's
// own AutoGrowth statement, only cur_step=1 and num_steps=2 changed: its command still names the
// job surface_STEP_000. Steps 2 and 3's deck, results, command file and code listing are the
// uninterrupted run's byte for byte, and step 1's files stay as that run wrote them.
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

constexpr const char* kRecord = "surface_growth_coarse.kcl";

// `text` with its one `from` replaced by `to`; a test failure when it is not there once.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The AutoGrowth statement of `record`, whole: from its name to the statement after it.
std::string AutoGrowthStatement(const std::string& record)
{
    const std::size_t at = record.find("AutoGrowth(");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return {};
    const std::size_t end = record.find("SaveFdbModel(", at);
    EXPECT_NE(end, std::string::npos);
    return record.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int PlayRecord(const fs::path& folder, const std::string& record)
{
    std::ofstream(folder / "growth.kcl") << record;
    return KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "growth.kcl"}, folder.string(), (folder / "run.out").string(),
                               KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
}

TEST(GrowthResumeRoad, StepsTwoAndThreeResumedFromStepOneAreTheUninterruptedRunsToTheByte)
{
    const fs::path whole = KEL_DEMO_BATCH_DIR;
    const std::vector<std::string> stepOne = {"surface_STEP_001.inp", "surface_STEP_001.dtp", "surface_STEP_001.dat",
                                              "surface_STEP_001.txt", "surface_STEP_001.inp.fdb"};
    for (const std::string& name : stepOne)
        ASSERT_TRUE(fs::is_regular_file(whole / name)) << name << ": the batch run of the demo record has not run";

    const fs::path resumed =
        KelTest::MakeRoadFolder(KEL_ROADS_DIR, "resume_from_1", KEL_DEMO_DIR, {}, KEL_STANDIN_ABAQUS);
    for (const std::string& name : stepOne) fs::copy_file(whole / name, resumed / name);
    const std::string statement =
        AutoGrowthStatement(KelTest::ReadWholeFile(fs::path(KEL_DEMO_DIR) / kRecord));
    ASSERT_NE(statement.find("job=surface_STEP_000"), std::string::npos) << statement;
    const std::string again = "OpenFdbModel(file_name='surface_STEP_001.inp.fdb', orig_mesh_file='block_hex20.inp',\n"
                              "             mesh_file='surface_STEP_001.inp', resp_file='surface_STEP_001.dtp')\n" +
                              Replaced(Replaced(statement, "cur_step=0,", "cur_step=1,"), "num_steps=3,", "num_steps=2,");
    ASSERT_EQ(PlayRecord(resumed, again), 0) << KelTest::ReadWholeFile(resumed / "playback.log");

    for (const char* step : {"001", "002", "003"}) {
        for (const char* extension : {".inp", ".dtp", ".txt", ".dat"}) {
            const std::string name = std::string("surface_STEP_") + step + extension;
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
    EXPECT_FALSE(fs::exists(resumed / "surface_STEP_004.inp"));
}

}  // namespace
