/*
 * Exercises how a core loads a mission file into its load schedule, on good, missing, truncated
 * and otherwise unusable inputs. Each test hands SetLoadSchedule a path and then looks at
 * StoredLoadSchedule, which is null until a first load succeeds. A successful load replaces what
 * was stored, while a failed one must throw BadFilename or FileReadError and leave the stored
 * pointer as it was. The failure tests therefore load a good file first, so that there is a
 * schedule to keep.
 */
#include "core/app/kel_core.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fracture/fatigue/mission_file.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/mutate.hpp"

namespace {

// Binary mode keeps the newlines exactly as given on every platform. The stream is a temporary, so
// it is flushed and closed at the end of its statement, before the caller gets the path to read.
// Reusing a name truncates the earlier file.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = KelTest::TempDir("kel_core_schedule") + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Two load pairs over analysis steps 1 to 5 and one residual step.
const char* kMission =
    "*MISSION\n"
    "*LOADSTEPS\n"
    "p1 1.0 1.0 3\n"
    "p1 0.5 1.0 1\n"
    "p2 2.0 0.9 5\n"
    "p2 0.0 1.0 2\n"
    "*END LOADSTEPS\n"
    "*RESIDUAL\n"
    "*STEPS\n"
    "r1 1.0 1.0 4 res.rst\n"
    "*END STEPS\n"
    "*END RESIDUAL\n"
    "*END MISSION\n";

TEST(KelCoreLoadSchedule, ReadsTheMissionAndReplacesThePreviousSchedule)
{
    KCore::KELCore core;
    EXPECT_EQ(core.StoredLoadSchedule(), nullptr);
    core.SetLoadSchedule(WriteFile("mission.txt", kMission).c_str());
    ASSERT_NE(core.StoredLoadSchedule(), nullptr);
    // The four load lines share two names, p1 and p2, so they make two pairs.
    EXPECT_EQ(core.StoredLoadSchedule()->pairs.Count(), 2);
    EXPECT_EQ(core.StoredLoadSchedule()->loadSteps.Count(), 5);  // one per step up to the highest named
    EXPECT_EQ(core.StoredLoadSchedule()->residualSteps.Count(), 1);

    // This mission has no residual section, so a residual count of 0 after the load shows that the
    // earlier r1 entry was dropped, not merged.
    const std::string single = "*MISSION\n*LOADSTEPS\na 1 1 1\na 0 1 2\n*END LOADSTEPS\n*END MISSION\n";
    core.SetLoadSchedule(WriteFile("single.txt", single).c_str());
    ASSERT_NE(core.StoredLoadSchedule(), nullptr);
    EXPECT_EQ(core.StoredLoadSchedule()->pairs.Count(), 1);
    EXPECT_EQ(core.StoredLoadSchedule()->residualSteps.Count(), 0);
}

TEST(KelCoreLoadSchedule, BadFilesRaiseTheCoreErrorsAndKeepThePreviousSchedule)
{
    KCore::KELCore core;
    core.SetLoadSchedule(WriteFile("good.txt", kMission).c_str());
    ASSERT_NE(core.StoredLoadSchedule(), nullptr);
    // Later checks compare this address, not the contents, so even an equal schedule rebuilt
    // elsewhere would fail them.
    const LoadSchedule* before = core.StoredLoadSchedule();

    const std::string missing = KelTest::TempDir("kel_core_schedule") + "/no such mission.txt";
    try {
        core.SetLoadSchedule(missing.c_str());
        // FAIL returns from the test without throwing, so the handler below sees only what the
        // core throws.
        FAIL() << "no error for a missing file";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(e.Code(), KCore::BadFilename::kCode);
    }
    EXPECT_EQ(core.StoredLoadSchedule(), before);

    const char* bad[] = {
        "*MISSION\n*LOADSTEPS\na 1 1 1\n",                     // ends inside a section
        "*MISSION\n*HCF\nHCF_UIF_FILE\n*END HCF\n*END MISSION\n",  // a keyword without its value
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(core.SetLoadSchedule(WriteFile("bad.txt", text).c_str()), KCore::FileReadError);
        EXPECT_EQ(core.StoredLoadSchedule(), before);
    }
}

// The mission file by its name, on the whole battery: a pipe blocked the open for ever and a
// directory let the stream's exception escape; every input is the schedule or the core's error,
// and a failure keeps the schedule before it.
TEST(KelCoreLoadSchedule, BatteryEndsInTheScheduleOrTheCoreErrors)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("fatigue/mission.txt"));
    KCore::KELCore core;
    core.SetLoadSchedule(KelTest::TestData("fatigue/mission.txt").c_str());
    ASSERT_NE(core.StoredLoadSchedule(), nullptr);
    const LoadSchedule* before = core.StoredLoadSchedule();
    for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("kel_core_battery"), "m.txt", text)) {
        SCOPED_TRACE(input.what);
        const KelTest::ReadCost cost = KelTest::Measure([&] {
            try {
                core.SetLoadSchedule(input.path.c_str());
                // This failure is not fatal, so the remaining inputs still run.
                ADD_FAILURE() << "a mission without its closing line was read";
            } catch (const KCore::BadFilename&) {
                // BadFilename is accepted only for inputs that are not regular files; a regular
                // file has to fail with FileReadError instead.
                EXPECT_FALSE(input.regularFile);
            } catch (const KCore::FileReadError&) {
            }
        });
        EXPECT_EQ(core.StoredLoadSchedule(), before);
        // The time and memory limits apply to each input separately, not to the battery's total.
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
    }
}

}  // namespace
