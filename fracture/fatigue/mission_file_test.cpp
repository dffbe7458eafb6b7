#include "fracture/fatigue/mission_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "records/base/load_step_map.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

const char* kMission =
    "! a mission\n"
    "*MISSION\n"
    "STRESS_FILE_TYPE ansys\n"
    "*LOADSTEPS\n"
    "p1 1.0 1.0 3\n"
    "p1 0.5 1.0 1\n"
    "p2 2.0 0.9 5\n"
    "p2 0.0 1.0 2\n"
    "*END LOADSTEPS\n"
    "*RESIDUAL\n"
    "*STEPS\n"
    "r1 1.0 1.0 4 \"residual stress.rst\"\n"
    "r2 1.0 1.0 7 'other.rst'\n"
    "*END STEPS\n"
    "*END RESIDUAL\n"
    "*HCF\n"
    "HCF_UIF_FILE hcf.uif\n"
    "*STEPS\n"
    "h1 0.3 1.0 2 vib.rst\n"
    "*END STEPS\n"
    "*END HCF\n"
    "*END MISSION\n"
    "anything after the end is not read\n";

TEST(MissionFile, LoadPairsNumberedByHand)
{
    LoadSchedule s;
    std::istringstream in(kMission);
    ReadMissionLoadPairs(s, in);
    ASSERT_EQ(s.pairs.Count(), 2);
    EXPECT_EQ(s.pairs[0].maxStep, 2);
    EXPECT_EQ(s.pairs[0].minStep, 0);
    EXPECT_EQ(s.pairs[1].maxStep, 4);
    EXPECT_EQ(s.pairs[1].maxScale, 2.0);
    EXPECT_EQ(s.pairs[1].maxTempMult, 0.9);
    KTools::List<int> n;
    s.GetLoadStepNumbers(n);
    ASSERT_EQ(n.Count(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(n[k], k + 1);
    s.GetResidualStepNumbers(n);
    ASSERT_EQ(n.Count(), 2);
    EXPECT_EQ(n[0], 5);
    EXPECT_EQ(n[1], 6);
    s.GetHCFStepNumbers(n);
    ASSERT_EQ(n.Count(), 1);
    EXPECT_EQ(n[0], 7);
    // Quoted names lose their quotes and keep their blanks.
    EXPECT_STREQ(s.residualSteps[0].fileName.CStr(), "residual stress.rst");
    EXPECT_STREQ(s.residualSteps[1].fileName.CStr(), "other.rst");
    EXPECT_STREQ(s.hcfSteps[0].fileName2.CStr(), "vib.rst");
    EXPECT_EQ(s.residualSteps[1].fileStep, 7);
}

TEST(MissionFile, ScheduleWithExtraLoadSteps)
{
    // Three pairs (the last without a minimum) and a residual block of two lines: six extra
    // load steps, each event keeping the step made for it from the second line.
    const char* text =
        "*MISSION\n*LOADSTEPS\na 1 1 1\na 0 1 2\nb 1 1 3\nb 0 1 4\nc 1 1 5\n*END LOADSTEPS\n"
        "*RESIDUAL\n*STEPS\nr 1 1 1 res.rst\nr 0.5 1 2 res.rst\n*END STEPS\n*END RESIDUAL\n*END MISSION\n";
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    LoadStepMap map;
    for (int s = 1; s <= 5; ++s) map.AddSubStep(s, 1);
    const int before = map.NumSteps();
    std::unique_ptr<FatigueLoadSchedule> schedule = ReadMissionFile(it, map);
    ASSERT_TRUE(schedule);
    EXPECT_EQ(map.NumSteps() - before, 6);
    ASSERT_EQ(schedule->root->children.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        auto& e = static_cast<NonPropCyclic&>(*schedule->root->children[i]);
        EXPECT_EQ(e.parent, schedule->root.get());
        ASSERT_EQ(e.staticCases.items.Count(), 1);
        EXPECT_EQ(e.staticCases.items[0].load_mult, 0.5);
        EXPECT_EQ(e.kmaxCases.items[0].load_step, 2 * i + 1);
    }
    EXPECT_EQ(static_cast<NonPropCyclic&>(*schedule->root->children[2]).kminCases.items.Count(), 0);
}

TEST(MissionFile, MalformedFilesAreFormatErrors)
{
    const char* bad[] = {
        "",                                                               // empty
        "*mission\n*END MISSION\n",                                       // keywords have case
        "*MISSION\n*LOADSTEPS\na 1 1 1\n",                                // ends inside a section
        "*MISSION\n*LOADSTEPS\na 1 1\n*END LOADSTEPS\n*END MISSION\n",    // too few fields
        "*MISSION\n*RESIDUAL\n*STEPS\nr 1 1 1 \"open.rst\n*END STEPS\n*END RESIDUAL\n*END MISSION\n",
        "*MISSION\n*RESIDUAL\nHCF_UIF_FILE x\n*END RESIDUAL\n*END MISSION\n",
        "*MISSION\nUNKNOWN\n*END MISSION\n",
        "*MISSION\n*END\n",
    };
    for (const char* text : bad) {
        LoadSchedule s;
        std::istringstream in(text);
        EXPECT_THROW(ReadMissionLoadPairs(s, in), LoadSchedule::FormatException) << text;
        std::istringstream in2(text);
        KTools::FileIterator it(in2, 0);
        LoadStepMap map;
        EXPECT_THROW(ReadMissionFile(it, map), FatigueLoadSchedule::FormatError) << text;
    }
    // An HCF_UIF_FILE line without its name.
    LoadSchedule s;
    std::istringstream in("*MISSION\n*HCF\nHCF_UIF_FILE\n*END HCF\n*END MISSION\n");
    EXPECT_THROW(ReadMissionLoadPairs(s, in), KTools::FileIterator::NumValuesExc);
}

TEST(MissionFile, MutatedFilesEndInDocumentedErrors)
{
    for (const KelTest::Mutation& m : KelTest::Mutations(kMission, 200)) {
        LoadSchedule s;
        std::istringstream in(m.text);
        try {
            ReadMissionLoadPairs(s, in);
            // A file read through to its closing line numbers its steps.
            KTools::List<int> n;
            s.GetLoadStepNumbers(n);
            for (int k = 0; k < n.Count(); ++k) EXPECT_EQ(n[k], k + 1) << m.what;
        } catch (const LoadSchedule::FormatException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
        std::istringstream in2(m.text);
        KTools::FileIterator it(in2, 0);
        LoadStepMap map;
        try {
            EXPECT_TRUE(ReadMissionFile(it, map)) << m.what;
        } catch (const FatigueLoadSchedule::FormatError&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
}

// One load step of 20,000,000 made 20,000,000 load-step records (3.2 GB): a number beyond what
// any analysis holds is the format error, with its line in the log, and costs nothing.
TEST(MissionFile, LoadStepNumberBeyondAnyAnalysisIsRefused)
{
    const std::string path = KelTest::TestData("fatigue/mission_huge_step_number.txt");
    KelTest::LogCapture log;
    const KelTest::ReadCost cost = KelTest::Measure([&] {
        std::ifstream in(path, std::ios::binary);
        LoadSchedule s;
        EXPECT_THROW(ReadMissionLoadPairs(s, in), LoadSchedule::FormatException);
        EXPECT_EQ(s.loadSteps.Count(), 0);
    });
    EXPECT_LT(cost.peakGrowthMb, 50.0);
    EXPECT_NE(log.Text().find("line 3: load step number beyond 100000"), std::string::npos) << log.Text();
    std::ifstream in(path, std::ios::binary);
    KTools::FileIterator it(in, 0);
    it.SetFileName(path.c_str());
    LoadStepMap map;
    KelTest::LogCapture named;
    EXPECT_THROW(ReadMissionFile(it, map), FatigueLoadSchedule::FormatError);
    EXPECT_NE(named.Text().find(path + ", line 3"), std::string::npos) << named.Text();

    // Both sides of the bound.
    for (const int step : {100000, 100001}) {
        SCOPED_TRACE(step);
        std::istringstream text("*MISSION\n*LOADSTEPS\na 1 1 " + std::to_string(step) + "\n*END LOADSTEPS\n*END MISSION\n");
        LoadSchedule s;
        if (step <= 100000) {
            ReadMissionLoadPairs(s, text);
            EXPECT_EQ(s.loadSteps.Count(), step);
        } else {
            EXPECT_THROW(ReadMissionLoadPairs(s, text), LoadSchedule::FormatException);
        }
    }
}

// The stream readers on every battery input a stream can be opened on (the FIFO is the opener's
// to refuse): the full mission or a format error, quickly and in little memory.
TEST(MissionFile, BatteryEndsInTheMissionOrAFormatError)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("fatigue/mission.txt"));
    KelTest::LogCapture log;
    for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("mission_battery"), "mission.txt", text)) {
        if (input.what == "a FIFO without a writer") continue;
        SCOPED_TRACE(input.what);
        const KelTest::ReadCost cost = KelTest::Measure([&] {
            std::ifstream in(input.path, std::ios::binary);
            LoadSchedule s;
            try {
                ReadMissionLoadPairs(s, in);
                ADD_FAILURE() << "a mission without its closing line was read";
            } catch (const LoadSchedule::FormatException&) {
            } catch (const KTools::FileIterator::NumValuesExc&) {
            }
            std::ifstream in2(input.path, std::ios::binary);
            KTools::FileIterator it(in2, 0);
            LoadStepMap map;
            try {
                ReadMissionFile(it, map);
                ADD_FAILURE() << "a mission without its closing line was read";
            } catch (const FatigueLoadSchedule::FormatError&) {
            } catch (const KTools::FileIterator::NumValuesExc&) {
            }
        });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
    }
}

}  // namespace
