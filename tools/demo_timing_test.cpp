// The demo report's account of the run's time: the waits for memory the job logs record, summed,
// and the share of the program's own work in the wall time less those waits.
#include "tools/demo_timing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// testdata/demo/memory_waits: three job logs (12.5 s, none, 3.0 s with a CRLF end), and the
// same line in playback.log (99 s) and in kelvane.out (40 s), which are not job logs.
TEST(DemoTiming, TheWaitsOfTheJobLogsAreSummedAndNoOtherFile)
{
    const KelDemo::MemoryWaits waits = KelDemo::ReadMemoryWaits(fs::path(KEL_TESTDATA_DIR) / "demo/memory_waits");
    EXPECT_EQ(waits.error, "");
    EXPECT_DOUBLE_EQ(waits.seconds, 15.5);
    EXPECT_EQ(waits.solves, 2);
}

TEST(DemoTiming, AWaitLineWithoutItsSecondsNamesTheFileAndLine)
{
    const fs::path folder = fs::path(KEL_TESTDATA_DIR) / "demo/memory_waits_bad";
    const KelDemo::MemoryWaits waits = KelDemo::ReadMemoryWaits(folder);
    EXPECT_EQ(waits.error,
              (folder / "job.log").string() + ":3: a wait for memory without its seconds: waited 1,5 s for memory");
}

TEST(DemoTiming, AFolderThatCannotBeListedIsAnError)
{
    const fs::path folder = fs::path(KEL_TESTDATA_DIR) / "demo/no_such_folder";
    EXPECT_EQ(KelDemo::ReadMemoryWaits(folder).error.find(folder.string() + ": cannot list the folder"), 0u);
}

TEST(DemoTiming, TheShareOfTheOwnWorkLeavesTheWaitsOut)
{
    struct Case {
        double wall, analysis, wait;  // seconds; the analysis runs include the waits
        std::optional<double> share;  // percent, by hand
    };
    const Case cases[] = {
        {200.0, 183.0, 0.0, 8.5},              // no wait: 17 of 200 s
        {250.0, 241.5, 150.0, 8.5},            // 8.5 of the 100 s not waited (of all 250 s it would be 3.4 %)
        {100.0, 90.0, 15.5, 1000.0 / 84.5},    // 10 of 84.5 s
        {50.0, 50.0, 50.0, std::nullopt},      // nothing but the wait
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wall << " " << c.analysis << " " << c.wait);
        const std::optional<double> share = KelDemo::OwnWorkShare(c.wall, c.analysis, c.wait);
        ASSERT_EQ(share.has_value(), c.share.has_value());
        if (share) {
            EXPECT_NEAR(*share, *c.share, 1e-12);
        }
    }
}

}  // namespace
