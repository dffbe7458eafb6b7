/*
 * Checks the K file and flaw file writers of the core, from the exact text they produce to what is
 * left on disk when a write fails. The plain tests build a history in memory, put it into a core
 * through the KelTest helpers and compare stream output or integrated cycles. The fixture tests go
 * through WriteLifeCodeFiles with real files in a scratch folder. The synthetic K values differ by
 * point and load step, so a mixed-up index shows in the expected text.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "ktools/io/atomic_file.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::Vec3D;

// A history of `steps` crack steps of one front of two points at (s, 0, 0) and (s, 1, 0); point
// p of step s has, at results step r, K = (10 (p + 1) + r, 2, 1) (r from 0) and, for point 0 only,
// the temperature 70 + r.
std::unique_ptr<CrackGrowth> History(int steps, int loadSteps)
{
    auto growth = std::make_unique<CrackGrowth>();
    for (int s = 0; s < steps; ++s) {
        // The step and its front must exist before points are appended to them below.
        growth->EnsureFront(s, 0);
        for (int p = 0; p < 2; ++p) {
            FrontPoint fp;
            // Leaving the temperature off point 1 makes each K file built from this history cover
            // both a number and NULL.
            fp.mask = FrontPoint::kKs | FrontPoint::kCoord | (p == 0 ? FrontPoint::kTemp : 0);
            fp.Coord = Vec3D(s, p, 0.0);
            for (int r = 0; r < loadSteps; ++r) {
                // For example, point 1 at results step 2 gets 10 * 2 + 2 = 22.
                fp.Ks.Append(Vec3D(10.0 * (p + 1) + r, 2.0, 1.0));
                if (p == 0) fp.Temp.Append(70.0 + r);
            }
            growth->steps[s].fronts[0].points.Append(fp);
        }
    }
    return growth;
}

// Sets the flag along with the value, because the writer ignores Cycles without it. The count is
// the step's own, not the running sum.
void MarkIntegrated(CrackStep& step, std::int64_t cycles)
{
    step.mask |= CrackStep::kCycles;
    step.Cycles = cycles;
}

// Calls the stream writer directly, so no integration runs first and unmarked steps stay NULL.
std::string KFileText(KELCore& core)
{
    std::ostringstream out;
    core.WriteLifeCodeKFile(out);
    return out.str();
}

TEST(LifeCodeFiles, KFileScalesPsiAndWritesRunningSumsAndNullForUnintegratedSteps)
{
    KELCore core;
    KelTest::GrowthOf(core).crackGrowth = History(3, 1);
    MarkIntegrated(KelTest::GrowthOf(core).crackGrowth->steps[0], 0);
    MarkIntegrated(KelTest::GrowthOf(core).crackGrowth->steps[1], 1000);
    // Under psi the writer multiplies K by 0.001, so 10, 2, 1 must appear as 0.01, 0.002, 0.001.
    KelTest::SetFemUnits(core, Units(Units::Length::INCH, Units::Stress::PSI, Units::Temperature::F, Units::Time::SEC));
    EXPECT_EQ(KFileText(core),
              "1 0 2 1\nLOADSTEPS\n1\n0 0 0 0.01 0.002 0.001 70\n0 1 0 0.02 0.002 0.001 NULL\n"
              "2 1000 2 1\nLOADSTEPS\n1\n1 0 0 0.01 0.002 0.001 70\n1 1 0 0.02 0.002 0.001 NULL\n"
              "3 NULL 2 1\nLOADSTEPS\n1\n2 0 0 0.01 0.002 0.001 70\n2 1 0 0.02 0.002 0.001 NULL\n");
    // The same history written again in MPa must show K unscaled.
    KelTest::SetFemUnits(core, Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC));
    const std::string metric = KFileText(core);
    EXPECT_NE(metric.find("\n0 0 0 10 2 1 70\n"), std::string::npos) << metric;
}

TEST(LifeCodeFiles, MissionStepsGoToTheirBlocksWithTheirOwnKValues)
{
    KELCore core;
    KelTest::GrowthOf(core).crackGrowth = History(1, 4);
    // Load steps 1 and 2 by number; one residual and one HCF step by their positions from 0 after
    // the two load steps: the analysis load steps 3 and 4.
    KelTest::GrowthOf(core).loadSchedule = std::make_unique<LoadSchedule>();
    for (int n : {1, 2}) {
        LoadSchedule::StepData d;
        d.number = n;
        KelTest::GrowthOf(core).loadSchedule->loadSteps.Append(d);
    }
    LoadSchedule::StepData residual;
    residual.number = 2;
    KelTest::GrowthOf(core).loadSchedule->residualSteps.Append(residual);
    LoadSchedule::StepData hcf;
    hcf.number = 3;
    KelTest::GrowthOf(core).loadSchedule->hcfSteps.Append(hcf);
    // The header ends in 2 because residual and HCF steps are not counted there. K of 12 and 13 in
    // the last two blocks shows that each reads its own results step, not the first one of its
    // block.
    EXPECT_EQ(KFileText(core),
              "1 NULL 2 2\n"
              "LOADSTEPS\n1\n0 0 0 10 2 1 70\n0 1 0 20 2 1 NULL\n2\n0 0 0 11 2 1 71\n0 1 0 21 2 1 NULL\n"
              "RESIDUAL\n3\n0 0 0 12 2 1 72\n0 1 0 22 2 1 NULL\n"
              "HCF\n4\n0 0 0 13 2 1 73\n0 1 0 23 2 1 NULL\n");
}

TEST(LifeCodeFiles, UnintegratedStepsAreIntegratedOnceUnderParis)
{
    // Straight fronts at a = 1, 1.5, 2.25 with the same K = 20 everywhere: each step takes
    // da / (C K^m) cycles under da/dN = C K^m.
    const double C = 1e-6, m = 2.0, K = 20.0;
    KELCore core;
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    const double a[3] = {1.0, 1.5, 2.25};
    for (int s = 0; s < 3; ++s) {
        KelTest::GrowthOf(core).crackGrowth->EnsureFront(s, 0);
        for (int p = 0; p < 3; ++p) {
            FrontPoint fp;
            fp.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
            // Spreads the three points evenly over the front, at 0, 0.5 and 1.
            fp.NPos = p / 2.0;
            fp.Coord = Vec3D(a[s], 0.0, p);
            fp.Ks.Append(Vec3D(K, 0.0, 0.0));
            KelTest::GrowthOf(core).crackGrowth->steps[s].fronts[0].points.Append(fp);
        }
    }
    CrackGrowthRate rates;
    std::unique_ptr<GrowthModelData> paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    paris->SetParams(0, 0, {C, m, 0.0, 1e9});
    rates.cycleModel = std::move(paris);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    // The parameters hold a plain pointer to this local, which stays the owner.
    KelTest::GrowthOf(core).growthParams->current_growth_model = &rates;
    KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, 1, 1.0, 1.0, 0.0));
    cycle->r = 0.0;
    cycle->repeatCount = 1;
    core.StoredGrowthParams()->load_schedule_data->AddEvent(std::move(cycle));
    core.StoredGrowthParams()->load_schedule_data->SetRepeatCount(-1);

    core.IntegrateForLifeCode();
    const auto& steps = core.CrackHistory()->steps;
    ASSERT_NE(steps[0].mask & CrackStep::kCycles, 0);
    EXPECT_EQ(steps[0].Cycles, 0);
    for (int s = 1; s < 3; ++s) {
        ASSERT_NE(steps[s].mask & CrackStep::kCycles, 0) << s;
        // C K^m is 1e-6 * 400 = 4e-4 per cycle, so growth of 0.5 takes 1250 cycles and growth of
        // 0.75 takes 1875. The tolerance of one cycle leaves room for whole-number counts.
        EXPECT_NEAR(double(steps[s].Cycles), (a[s] - a[s - 1]) / (C * std::pow(K, m)), 1.0) << s;
    }
    // `rates` was declared after `core` and is destroyed first, so the pointer is cleared before
    // it can dangle.
    KelTest::GrowthOf(core).growthParams->current_growth_model = nullptr;
}

// Gives each test a core whose working directory is a scratch folder, with a history of two steps
// and one load step and a small database file for each step. The process id and test name in the
// folder name keep parallel runs apart.
class LifeCodeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("kel_life_code_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
        KelTest::SetWorkingDirectoryName(core, dir.string().c_str());
        KelTest::GrowthOf(core).crackGrowth = History(2, 1);
        for (const char* name : {"job_STEP_001.fdb", "job_STEP_002.fdb"}) {
            // The flaw writer only has to open the file and look for a line starting with
            // FLAWSURF, so this stub is enough. The temporary stream closes at the end of the
            // statement, which puts the text on disk.
            std::ofstream(dir / name) << "KEL_V9.0\nFLAWSURF\n(\n)\n";
            // Recorded where the database files were first saved: only the name is used.
            KelTest::GrowthOf(core).historySummary.AddStep(KelTest::GrowthOf(core).historySummary.Count(), KTools::String::Format("C:\\runs\\%s", name), 3, 0.0);
        }
    }
    void TearDown() override
    {
        // The write fault is set through a static call and would outlive a test that stops early,
        // so it is cleared here for the next one.
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        fs::remove_all(dir);
    }
    // A file that cannot be opened reads as an empty string; tests that care about existence ask
    // for it separately.
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    KELCore core;
};

TEST_F(LifeCodeFileTest, EachNameWritesOnlyItsFile)
{
    const std::string flaw = (dir / "run.flaw").string();
    const std::string k = (dir / "run.k").string();
    core.WriteLifeCodeFiles("", flaw.c_str());
    EXPECT_EQ(Read(flaw), "2\n1\n2\n");
    EXPECT_FALSE(fs::exists(k));
    // Removed so that the last check can tell whether the K-only call creates it again.
    fs::remove(flaw);
    core.WriteLifeCodeFiles(k.c_str(), "");
    // The first eight characters reach from the step number to the point count; NULL shows that
    // nothing was integrated here.
    EXPECT_EQ(Read(k).substr(0, 8), "1 NULL 2");
    EXPECT_FALSE(fs::exists(flaw));
}

TEST_F(LifeCodeFileTest, AMissingStepDatabaseFailsTheFlawFileAndKeepsTheOldOne)
{
    const std::string flaw = (dir / "run.flaw").string();
    std::ofstream(flaw) << "old\n";
    // Only the second database goes missing, so the writer has already put out the count and the
    // first step when it fails.
    fs::remove(dir / "job_STEP_002.fdb");
    try {
        core.WriteLifeCodeFiles("", flaw.c_str());
        FAIL() << "no error";
    } catch (const KCore::BadFilename& e) {
        // The error must name the missing database, not the flaw file being written.
        EXPECT_NE(std::string(e.message.CStr()).find("job_STEP_002.fdb"), std::string::npos) << e.message.CStr();
    }
    EXPECT_EQ(Read(flaw), "old\n");
}

TEST_F(LifeCodeFileTest, AWriteCutAnywhereLeavesTheOldFileWhole)
{
    const std::string k = (dir / "run.k").string();
    std::ostringstream whole;
    // The reference text comes from the stream writer, which the fault does not touch.
    core.WriteLifeCodeKFile(whole);
    // Rounds up to count a last partial piece: 100 bytes in pieces of 8 give 13. The loop then
    // fails the write at each piece in turn.
    const std::size_t pieces = (whole.str().size() + 7) / 8;
    for (std::size_t cut = 1; cut <= pieces; ++cut) {
        // Written afresh each round, so every cut is checked against a known old file.
        std::ofstream(k) << "old\n";
        KTools::AtomicFile::SetWriteFaultForTest(static_cast<long>(cut), 8);
        EXPECT_THROW(core.WriteLifeCodeFiles(k.c_str(), ""), KCore::BadFilename) << cut;
        EXPECT_EQ(Read(k), "old\n") << cut;
    }
    KTools::AtomicFile::SetWriteFaultForTest(0, 0);
    core.WriteLifeCodeFiles(k.c_str(), "");
    EXPECT_EQ(Read(k), whole.str());
    // Neither the failed writes nor the final good one may leave a temporary file in the folder.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(KTools::AtomicFile::kTemporaryTag), std::string::npos);
}

TEST_F(LifeCodeFileTest, AFolderThatDoesNotExistIsABadFilename)
{
    EXPECT_THROW(core.WriteLifeCodeFiles((dir / "no" / "run.k").string().c_str(), ""), KCore::BadFilename);
    // The failed write must not create the missing folder either.
    EXPECT_FALSE(fs::exists(dir / "no"));
}

}  // namespace
