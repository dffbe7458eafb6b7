/*
 * Checks the fatigue status table in two ways: hand-built points go straight to the line writer,
 * which pins the text cell by cell, while a prepared core runs the whole evaluation and leaves its
 * status and a file to compare. The core's fixture holds K constant, so the limits of its growth
 * law alone decide the outcome. The failure cases pin the order of work: SIFs first, then the
 * status, then the file. Where an old status could hide a missing or unwanted assignment, the test
 * first sets a different one.
 */
#include "core/app/growth/growth_status.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/front_history_testing.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KCore::KELCore;
using KTools::Vec3D;

// The values print short in the stream's default format, so cells can be compared as strings;
// 1.5e-7 comes out as "1.5e-07".
FatigueGrowthData::FatigueEventData Pair(int maxType, int minType, double da)
{
    FatigueGrowthData::FatigueEventData e;
    e.maxType = maxType;
    e.minType = minType;
    for (int i = 0; i < 6; ++i) e.ids[i] = 10 * (i + 1);  // min 10, 30, 50; max 20, 40, 60
    e.kmax = 20.5;
    e.kmin = 2.25;
    e.temperature = 300;
    e.dadN = 1.5e-7;
    e.da = da;
    e.repeats = 7;
    return e;
}

TEST(FatigueStatusTable, GroupsOfTenColumnsPerLoadPair)
{
    // The 3 adds no points: the appends below do, or the table would have more than its four
    // lines.
    KTools::List<FatigueGrowthData> points(3);
    for (int i = 0; i < 3; ++i) points.AppendDefault();
    points[0].npos = 0.0;
    points[1].npos = 0.5;
    // Binary fractions add up without rounding, so the totals print as 0.25 + 0.5 = 0.75 here and
    // 3 * 0.125 = 0.375 for the third point.
    points[1].events.Append(Pair(1, 2, 0.25));
    points[1].events.Append(Pair(3, 5, 0.5));
    points[2].npos = 1.0;
    for (int k = 0; k < 3; ++k) points[2].events.Append(Pair(1, 1, 0.125));
    std::ostringstream out;
    KCore::WriteFatigueStatusLines(out, points);
    const std::vector<std::string> lines = KelTest::Split(out.str(), '\n');
    ASSERT_EQ(lines.size(), 4u);

    const std::vector<std::string> header = KelTest::Split(lines[0], '\t');
    // The third point has the most pairs, three, and sets the header's width to 32 cells. Shorter
    // rows are not padded: the second point's has 22 and the first's 2.
    ASSERT_EQ(header.size(), 2u + 3 * 10);
    EXPECT_EQ(header[0], "NPos");
    EXPECT_EQ(header[1], "da_total");
    const char* names[] = {"MaxType", "MaxLS", "MinType", "MinLS", "Kmax", "Kmin", "Temperature", "da/dN", "da",
                           "Repeats"};
    // The inner parentheses make a std::string first, as two character pointers cannot be added.
    // Cell 2 + 10 * 1 + 0 = 12, for example, reads "MaxType(2)".
    for (int g = 0; g < 3; ++g)
        for (int c = 0; c < 10; ++c) EXPECT_EQ(header[2 + 10 * g + c], names[c] + ("(" + std::to_string(g + 1) + ")"));

    EXPECT_EQ(KelTest::Split(lines[1], '\t'), (std::vector<std::string>{"0", "0"}));
    const std::vector<std::string> two = KelTest::Split(lines[2], '\t');
    ASSERT_EQ(two.size(), 2u + 2 * 10);
    EXPECT_EQ(two[0], "0.5");
    EXPECT_EQ(two[1], "0.75");
    // Maximum LCF event by its load step, minimum HCF by its three integers; then RBI and an
    // event of another kind.
    EXPECT_EQ(std::vector<std::string>(two.begin() + 2, two.begin() + 12),
              (std::vector<std::string>{"LCF", "20", "HCF", "10/30(50)", "20.5", "2.25", "300", "1.5e-07", "0.25",
                                        "7"}));
    // The second pair starts at cell 2 + 10 = 12. Type 5 has no name in the table, so both its
    // type and its load step read XXX.
    EXPECT_EQ(std::vector<std::string>(two.begin() + 12, two.begin() + 16),
              (std::vector<std::string>{"RBI", "20/40(60)", "XXX", "XXX"}));
    const std::vector<std::string> three = KelTest::Split(lines[3], '\t');
    ASSERT_EQ(three.size(), 2u + 3 * 10);
    EXPECT_EQ(three[1], "0.375");
}

constexpr double kC = 1e-9, kM = 3.0, kDK = 20.0;

// Constant K 20 at the three points of two fronts, Paris law at R = 0; `threshold` and
// `critical` of the law as given.
struct Rig {
    KELCore core;
    // With the defaults a K of 20 lies between the limits 0 and 1e300, so the status is normal
    // unless a test moves one of them.
    explicit Rig(double threshold = 0.0, double critical = 1e300)
    {
        CoreTableTesting::StraightFronts f;
        f.centres = {Vec3D(0.0, 0.0, 0.0), Vec3D(0.01, 0.0, 0.0)};
        f.k = [](int, int, int) { return Vec3D(kDK, 0.0, 0.0); };
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>(CoreTableTesting::StraightFrontHistory(f));
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        GrowthParams& gp = *KelTest::GrowthOf(core).growthParams;
        gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        gp.load_schedule_data->AddEvent(fatigue_test::Cyclic(1, 1));
        auto rate = std::make_unique<CrackGrowthRate>();
        auto law = std::make_unique<fatigue_test::PowerLaw>(kC, kM);
        law->threshold = threshold;
        law->critical = critical;
        rate->cycleModel = std::move(law);
        // Taken before the move, which leaves `rate` null. The map owns the record and the current
        // model merely points at it, so the entry must stay in the map.
        CrackGrowthRate* placed = rate.get();
        gp.growth_models.Insert(GrowthModelKey{}, std::move(rate));
        gp.current_growth_model = placed;
    }
};

TEST(FatigueStatusTable, StatusFromTheEvaluationAndTheFile)
{
    const std::string dir = KelTest::TempDir("fatigue_status");
    // K is 20 throughout: a threshold of 25 lies above it and a critical value of 15 below it, so
    // each case crosses one limit at most.
    const struct {
        double threshold, critical;
        int status;
    } cases[] = {{0.0, 1e300, KELCore::kGrowthNormal}, {25.0, 1e300, KELCore::kGrowthThreshold},
                 {0.0, 15.0, KELCore::kGrowthCritical}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Rig rig(c.threshold, c.critical);
        KelTest::GrowthOf(rig.core).growthStatus = KELCore::kGrowthFrontFailed;
        const std::string file = dir + "/status_" + std::to_string(c.status) + ".txt";
        // Step -1 counts from the end, here the second of the two steps.
        rig.core.WriteFatigueStatusTable(file.c_str(), -1, 0);
        EXPECT_EQ(rig.core.GrowthStatus(), c.status);
        const std::vector<std::string> lines = KelTest::Split(KelTest::ReadFile(file), '\n');
        // The table is written in full for the threshold and critical cases too.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(KelTest::Split(lines[0], '\t').size(), 12u);
        if (c.status != KELCore::kGrowthNormal) continue;
        // One pair per point: Kmax 20, Kmin 0, da/dN = C 20^3.
        for (int i = 1; i <= 3; ++i) {
            const std::vector<std::string> f = KelTest::Split(lines[i], '\t');
            ASSERT_EQ(f.size(), 12u);
            EXPECT_DOUBLE_EQ(std::stod(f[0]), 0.5 * (i - 1));
            EXPECT_EQ(f[6], "20");
            EXPECT_EQ(f[7], "0");
            // Cell 9 is 2 + 7, the da/dN of the first pair: 1e-9 * 20^3 = 8e-6, compared with a
            // relative tolerance because it has been through text.
            EXPECT_NEAR(std::stod(f[9]), kC * std::pow(kDK, kM), 1e-6 * kC * std::pow(kDK, kM));
        }
    }
}

TEST(FatigueStatusTable, NoFileNameOrAFileThatCannotBeWritten)
{
    Rig rig(25.0);
    // An empty name means no file, yet the evaluation still runs and sets the status.
    rig.core.WriteFatigueStatusTable("", 0, 0);
    EXPECT_EQ(rig.core.GrowthStatus(), KELCore::kGrowthThreshold);

    Rig normal;
    KelTest::GrowthOf(normal.core).growthStatus = KELCore::kGrowthCritical;
    const std::string missing = KelTest::TempDir("fatigue_status_bad") + "/no/such/folder/status.txt";
    try {
        normal.core.WriteFatigueStatusTable(missing.c_str(), 0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(e.Code(), 101);
    }
    // The status was set before the file failed.
    EXPECT_EQ(normal.core.GrowthStatus(), KELCore::kGrowthNormal);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(FatigueStatusTable, AStepWithoutSifsIsNotEvaluatedWhenTheirComputationFails)
{
    // A step beyond the history and a step whose points carry no SIFs: the SIFs are computed
    // first, and a core without a model refuses that with its code; no status from no data.
    Rig rig;
    // Clearing the bit on one point of one front is enough to make step 1 count as lacking SIFs.
    KelTest::GrowthOf(rig.core).crackGrowth->steps[1].fronts[0].points[2].mask &= ~FrontPoint::kKs;
    // The history has two steps, so 2 and -3 fall off either end, while 1 exists but is
    // incomplete.
    for (int step : {1, 2, -3}) {
        SCOPED_TRACE(step);
        KelTest::GrowthOf(rig.core).growthStatus = KELCore::kGrowthCritical;
        try {
            rig.core.WriteFatigueStatusTable("", step, 0);
            ADD_FAILURE() << "no exception";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 151);
        }
        // The exception comes before the status is assigned, so the earlier value stands.
        EXPECT_EQ(rig.core.GrowthStatus(), KELCore::kGrowthCritical);
    }
    // A core without history or parameters must throw as well; the code it carries is left open
    // here.
    KELCore empty;
    EXPECT_THROW(empty.WriteFatigueStatusTable("", 0, 0), KCore::ExceptionBase);
}

}  // namespace
