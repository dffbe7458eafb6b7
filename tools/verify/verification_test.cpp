// The verification table's own checks: the cases without a solver against numbers worked by hand,
// the worst-point rule, the writer's verdicts, and a penny job that stops giving a "not run" row.
#include "tools/verify/verification.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "testsupport/mutate.hpp"

namespace {

using KelVerify::Row;

TEST(Verification, RainflowRowsAreTheStandardsCounts)
{
    const std::vector<Row> rows = KelVerify::RainflowExample();
    // ASTM E1049, the example of its rainflow counting: range -> cycles.
    const std::map<std::string, double> expected{{"cycles of range 3", 0.5}, {"cycles of range 4", 1.5},
                                                 {"cycles of range 6", 0.5}, {"cycles of range 8", 1.0},
                                                 {"cycles of range 9", 0.5}};
    ASSERT_EQ(rows.size(), expected.size());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.quantity);
        ASSERT_EQ(expected.count(r.quantity), 1u);
        EXPECT_EQ(r.reference, expected.at(r.quantity));
        EXPECT_EQ(r.computed, expected.at(r.quantity));
        EXPECT_TRUE(r.Passed());
        EXPECT_FALSE(r.relative);
    }
}

TEST(Verification, ParisLifeAgainstTheHandIntegral)
{
    const std::vector<Row> rows = KelVerify::ParisLife();
    ASSERT_EQ(rows.size(), 1u);
    const Row& r = rows[0];
    ASSERT_TRUE(r.Ran()) << r.notRun;
    // m = 3: N = 2 (a0^-1/2 - a1^-1/2) / (C (1.12 dS sqrt(pi))^3) = 552 793 cycles by hand.
    EXPECT_NEAR(r.reference, 552793.0, 1.0);
    EXPECT_NEAR(r.computed, 552793.0, 0.005 * 552793.0);
    EXPECT_TRUE(r.Passed());
}

TEST(Verification, WorstPointNamesTheRow)
{
    const KelVerify::MeshInfo mesh{"m", 10, 2, 0.5};
    struct Case {
        std::vector<double> computed, reference;
        double scale;
        double worstComputed, error;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{{1.0, 1.1, 0.95}, {1.0, 1.0, 1.0}, 0.0, 1.1, 0.1},
                          Case{{0.0, -0.2, 0.1}, {0.0, 0.0, 0.0}, 4.0, -0.2, 0.05},  // "of K_I"
                          Case{{1.0, nan, 1.5}, {1.0, 1.0, 1.0}, 0.0, nan, HUGE_VAL}}) {
        const Row r = KelVerify::WorstOf("case", "q", c.computed, c.reference, c.scale, 0.06, mesh);
        ASSERT_TRUE(r.Ran());
        if (std::isnan(c.worstComputed))
            EXPECT_TRUE(std::isnan(r.computed));
        else
            EXPECT_EQ(r.computed, c.worstComputed);
        if (std::isinf(c.error))
            EXPECT_TRUE(std::isinf(r.error));
        else
            EXPECT_NEAR(r.error, c.error, 1e-12);
        EXPECT_EQ(r.Passed(), c.error <= 0.06);
        EXPECT_EQ(r.nodes, 10);
        EXPECT_EQ(r.elements, 2);
    }
    // No values along the front: the row did not run.
    const Row none = KelVerify::WorstOf("case", "q", {}, {}, 0.0, 0.02, mesh);
    EXPECT_FALSE(none.Ran());
    EXPECT_FALSE(none.Passed());
}

TEST(Verification, JobThatStopsGivesANotRunRow)
{
    const std::string dir = KelTest::TempDir("verify_penny_missing");
    const std::vector<Row> rows = KelVerify::PennyChain(dir + "/none.inp", "ccx", dir + "/job");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].notRun, "not run: OpenMeshModel failed");
    EXPECT_FALSE(rows[0].Passed());
    EXPECT_NE(rows[0].note.find("none.inp"), std::string::npos);
    const std::string md = KelVerify::Markdown(rows);
    EXPECT_NE(md.find("| - | not run: OpenMeshModel failed [1] | the program's commands"), std::string::npos) << md;
    EXPECT_NE(md.find("0 passed, 0 failed, 1 not run."), std::string::npos) << md;
}

// The jobs on decks of their own stop before they start when the deck cannot be written (a work
// folder under a plain file); the half penny on a missing block deck stops at its read.
TEST(Verification, JobsOnDecksThatCannotBeHadGiveANotRunRow)
{
    const std::string dir = KelTest::TempDir("verify_jobs_no_deck");
    const std::string plainFile = dir + "/plain_file";
    KelTest::WriteFile(plainFile, "not a folder\n");
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::string notRun, noteNames;
    };
    const std::string noDeck = "not run: the plate deck could not be written";
    const Case cases[] = {
        {"surface crack", KelVerify::SurfaceCrackChain("ccx", plainFile + "/surface"), noDeck, plainFile},
        {"corner crack", KelVerify::CornerCrackChain("ccx", plainFile + "/corner"), noDeck, plainFile},
        {"through crack", KelVerify::ThroughCrackChain("ccx", plainFile + "/through"), noDeck, plainFile},
        {"tilted surface crack", KelVerify::TiltedSurfaceCrackChain("ccx", plainFile + "/tilted"), noDeck, plainFile},
        {"half penny", KelVerify::HalfPennyChain(dir + "/none.inp", "ccx", dir + "/half_penny"),
         "not run: OpenMeshModel failed", "none.inp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.rows.size(), 1u);
        EXPECT_EQ(c.rows[0].notRun, c.notRun);
        EXPECT_FALSE(c.rows[0].Passed());
        EXPECT_NE(c.rows[0].note.find(c.noteNames), std::string::npos) << c.rows[0].note;
        EXPECT_EQ(c.rows[0].nodes, -1);
        EXPECT_EQ(c.rows[0].solveSeconds, -1.0);
    }
}

// The grown cracks' program starts in its work folder. Paths given from the folder the
// verification started in (as `make verify` gives them) must still name the program, the
// analysis code and the settings folder there: a relative program path once made every growth
// row "not run" with status -1.
TEST(Verification, GrowthRunsTheProgramGivenByARelativePath)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::absolute(KelTest::TempDir("verify_growth_relative"));
    // A stand-in for the program: writes where it ran and the settings folder it was given, and
    // ends well without any table.
    const fs::path program = dir / "fake_kelvane";
    KelTest::WriteFile(program.string(),
                       "#!/usr/bin/python3\n"
                       "import os\n"
                       "open('ran.txt', 'w').write(os.getcwd() + '\\n' + os.environ['HOME'] + '\\n')\n");
    fs::permissions(program, fs::perms::owner_all);
    const fs::path work = dir / "work";
    fs::create_directories(work);
    const std::string relativeProgram = fs::relative(program).string();
    const std::string relativeWork = fs::relative(work).string();
    ASSERT_NE(relativeProgram.find('/'), std::string::npos);
    ASSERT_FALSE(fs::path(relativeWork).is_absolute());

    const KelVerify::GrowthRun run = KelVerify::GrowSurfaceCrack(relativeProgram, "standins/abaqus", relativeWork);
    EXPECT_EQ(run.error, "no SIF table of crack step 0");
    const std::string ran = KelTest::ReadFile((work / "ran.txt").string());
    const std::string where = fs::canonical(work).string();
    EXPECT_EQ(ran, where + "\n" + fs::absolute(relativeWork).lexically_normal().string() + "\n");
    const std::string settings = KelTest::ReadFile((work / "kelvane.ini").string());
    EXPECT_NE(settings.find("executable=" + fs::absolute("standins/abaqus").lexically_normal().string() + "\n"),
              std::string::npos)
        << settings;
}

TEST(Verification, TableShowsEachVerdict)
{
    Row pass;
    pass.caseName = "c";
    pass.quantity = "K_I, M-integral";
    pass.computed = 1.005;
    pass.reference = 1.0;
    pass.error = 0.005;
    pass.band = 0.02;
    pass.mesh = "hand-built template";
    pass.nodes = 100;
    pass.elements = 20;
    pass.solveSeconds = 1.234;
    Row fail = pass;
    fail.computed = 1.03;
    fail.error = 0.03;
    Row count = pass;
    count.quantity = "cycles of range 4";
    count.relative = false;
    count.computed = 1.0;
    count.reference = 1.5;
    count.error = 0.5;
    count.band = 0.0;
    count.nodes = -1;
    count.solveSeconds = -1.0;
    const std::string md = KelVerify::Markdown({pass, fail, count});
    EXPECT_NE(md.find("| c | K_I, M-integral | 1.005 | 1 | 0.50 % | 2 % | pass | hand-built template | 100 / 20 | 1.23 |"),
              std::string::npos)
        << md;
    EXPECT_NE(md.find("| 1.03 | 1 | 3.00 % | 2 % | **FAIL** |"), std::string::npos) << md;
    EXPECT_NE(md.find("| cycles of range 4 | 1 | 1.5 | 0.5 | exact | **FAIL** | hand-built template | - | - |"),
              std::string::npos)
        << md;
    EXPECT_NE(md.find("1 passed, 2 failed, 0 not run."), std::string::npos) << md;
}

}  // namespace
