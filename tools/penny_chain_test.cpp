// The penny-crack job on the coarse block: every stage that runs in this build is checked; a
// stage the build cannot run yet skips the test naming the stage, any other failure fails it.
#include "tools/penny_chain.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ktools/io/settings.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/standins.hpp"

namespace {

namespace fs = std::filesystem;
using KelDemo::PennyRun;

TEST(PennyChain, ClosedFormIsTwoSigmaRootAOverPi)
{
    // 2 * 100 * sqrt(2 / pi) by hand: sqrt(0.636620) = 0.797885.
    EXPECT_NEAR(KelDemo::PennyClosedForm(100.0, 2.0), 159.5769, 1e-3);
}

TEST(PennyChain, MissingDeckStopsAtTheReadStage)
{
    PennyRun run;
    run.job.deck = KelTest::TempDir("penny_missing") + "/none.inp";
    run.job.outputDir = KelTest::TempDir("penny_missing_out");
    try {
        KelDemo::RunPennyChain(run);
        FAIL() << "a missing deck ran through";
    } catch (const KelDemo::StageError& e) {
        EXPECT_EQ(e.stage, "read");
    }
    EXPECT_TRUE(run.written.empty());
}

TEST(PennyChain, BlockWithPennyAgainstTheClosedForm)
{
    PennyRun run;
    run.job.deck = KelTest::TestData("demo/block_hex20.inp");
    run.job.outputDir = KelTest::TempDir("penny_chain");
    auto& settings = KTools::Settings::Instance();
    settings.WriteString("kel_abaqus", "executable", KelTest::StandinPath("abaqus").c_str());
    settings.WriteString("kel_abaqus", "version", "1");

    // The block as read: 4 x 4 x 4 twenty-node bricks; by hand, corner nodes 5^3 = 125 and
    // edge mid-nodes 3 directions * 4 edges * 5^2 lines = 300.
    KelDemo::ReadBlock(run);
    EXPECT_EQ(run.uncracked.elems.Count(), 64);
    EXPECT_EQ(run.uncracked.nodes.Count(), 425);

    try {
        KelDemo::InsertPenny(run);
        ASSERT_GT(run.cracked.elems.Count(), 0);
        KelDemo::WriteCrackedDeck(run);
        ASSERT_TRUE(fs::is_regular_file(run.crackedDeck));
        if (!KelTest::StandinHasCcx()) GTEST_SKIP() << "ccx not installed";
        KelDemo::SolveAndReadResults(run);
        KelDemo::FrontParameters(run);
        KelDemo::WriteFrontCsv(run);
    } catch (const KelDemo::StageNotReady& e) {
        GTEST_SKIP() << "stage \"" << e.stage << "\" cannot run yet: " << e.what();
    }

    // The gate: K_I by M-integral within 2 %, K_II and K_III below 1 % of K_I, displacement
    // correlation within 3 %, at every front point.
    const double exact = KelDemo::PennyClosedForm(run.job.stress, run.job.radius);
    ASSERT_FALSE(run.front.empty());
    for (const KelDemo::FrontValue& f : run.front) {
        SCOPED_TRACE(::testing::Message() << f.position.x << ", " << f.position.y << ", " << f.position.z);
        EXPECT_NEAR(std::hypot(f.position.x, f.position.y), run.job.radius, 0.02 * run.job.radius);
        EXPECT_NEAR(f.kiM, exact, 0.02 * exact);
        EXPECT_LT(std::fabs(f.kiiM), 0.01 * std::fabs(f.kiM));
        EXPECT_LT(std::fabs(f.kiiiM), 0.01 * std::fabs(f.kiM));
        EXPECT_NEAR(f.kiDc, exact, 0.03 * exact);
    }
    ASSERT_EQ(run.written.size(), 2u);
}

}  // namespace
