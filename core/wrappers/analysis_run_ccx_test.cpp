// The analysis run as the GUI starts it, through the installed ABAQUS wrapper with ccx behind its
// stand-in: the uncracked demo block (20 mm cube, E = 210000 MPa, nu = 0.3, 100 MPa on its top
// face, rollers on its bottom) stretches uniformly, so the quadratic bricks carry the exact
// field: uz grows by sigma L / E from bottom to top and ux shrinks by nu sigma L / E across. The
// saving of the block's database and deck through the same wrapper, and a save that fails.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemResults;
using KTools::String;

constexpr double kSigma = 100.0;   // MPa on z = +10
constexpr double kE = 210000.0;    // MPa
constexpr double kNu = 0.3;
constexpr double kSide = 20.0;     // mm

TEST(RunAnalysisCcx, TheDemoBlockStretchesAsUniaxialTensionSays)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_run_ccx");
    AbaqusOutOptions options = KelTest::AbaqusStandinOptions();

    KELCore core;
    core.OpenMeshModel(KCore::kModelAbaqus, KelTest::TestData("demo/block_hex20.inp").c_str(), "", {}, {}, "",
                       false, nullptr, nullptr, true, true, false);
    try {
        core.RunAnalysis(KCore::kModelAbaqus, "block_run.inp", &options);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "error " << e.code << ": " << e.message.CStr();
    }
    ASSERT_TRUE(core.CurrentResults());
    EXPECT_NE(core.ModelState() & KELCore::kStateDisplacements, 0);
    EXPECT_EQ(std::string(core.ModelName().CStr()), "block_run.inp");
    EXPECT_TRUE(fs::exists("block_run.inp"));

    // Every node against the field of the pinned corner at (-10, -10, -10).
    const KTools::ResultsId step{core.CurrentResults()->LastLoadStep(), -1};
    const double strain = kSigma / kE;
    int checked = 0;
    for (auto it = core.CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        ASSERT_TRUE(core.CurrentResults()->HasResult(it.Key(), FemResults::kNodalGroup, FemResults::kDisplacement, step))
            << it.Key();
        const KTools::Vec3D u =
            core.CurrentResults()->GetVector(it.Key(), FemResults::kNodalGroup, FemResults::kDisplacement, step);
        // Solver output to six significant digits of the largest displacement.
        const double tol = 1e-5 * strain * kSide;
        EXPECT_NEAR(u.z, strain * (p.z + 10.0), tol) << it.Key();
        EXPECT_NEAR(u.x, -kNu * strain * (p.x + 10.0), tol) << it.Key();
        EXPECT_NEAR(u.y, -kNu * strain * (p.y + 10.0), tol) << it.Key();
        ++checked;
    }
    EXPECT_EQ(checked, 425);
}

TEST(SaveFdbModelAbaqus, TheSavedDeckReadsBackAndAFailedSaveKeepsTheOldFiles)
{
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_save_abaqus");
    KELCore core;
    core.OpenMeshModel(KCore::kModelAbaqus, KelTest::TestData("demo/block_hex20.inp").c_str(), "", {}, {}, "",
                       false, nullptr, nullptr, true, true, false);
    KelTest::SetModelState(core, core.ModelState() | KELCore::kStateChanged);
    for (int save = 0; save < 2; ++save)
        core.SaveFdbModel("block.fdb", "block_save.inp", "", "", KCore::kModelAbaqus, {});
    EXPECT_EQ(core.ModelState() & KELCore::kStateChanged, 0);
    KTools::FemModel back;
    ASSERT_TRUE(ReadAbaqusModel(back, "block_save.inp", 0, 0, false));
    EXPECT_EQ(back.nodes.Count(), 425);
    EXPECT_EQ(back.elems.Count(), 64);

    const std::string fdb = KelTest::ReadFile("block.fdb");
    const std::string deck = KelTest::ReadFile("block_save.inp");
    int code = 0;
    String detail;
    try {
        core.SaveFdbModel("block.fdb", "no such folder/block_save.inp", "", "", KCore::kModelAbaqus, {});
    } catch (const KCore::ExceptionBase& e) {
        code = e.Code();
        detail = e.Message();
    }
    EXPECT_EQ(code, 101);
    EXPECT_EQ(std::string(detail.CStr()), "no such folder/block_save.inp");
    EXPECT_EQ(KelTest::ReadFile("block.fdb"), fdb);
    EXPECT_EQ(KelTest::ReadFile("block_save.inp"), deck);
    // The database and its deck, and the locks of the saved case the session holds.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(".")) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 4);
    EXPECT_TRUE(fs::exists("block.kel-lock"));
    EXPECT_TRUE(fs::exists("block.fdb.kel-lock"));
}

// A run in another folder whose deck and database are symbolic links to a case's files: while a
// session holds the case the run is refused naming the link and the case's database it reaches;
// once the case is free it is still refused, naming the link and its target, since the run
// would write its deck into the case. Either way the case's files stay as saved and it opens.
TEST(RunAnalysisAbaqus, AJobLinkedIntoAnotherCaseIsRefusedNamingTheLinkAndTheCase)
{
    KCore::InstallCodeWrappers();
    KelTest::InTempDir here("kel_run_links");
    fs::create_directories("case");
    fs::create_directories("elsewhere");
    const std::string caseDir = fs::canonical("case").string();
    KELCore holder;
    holder.OpenMeshModel(KCore::kModelAbaqus, KelTest::TestData("demo/block_hex20.inp").c_str(), "", {}, {}, "",
                         false, nullptr, nullptr, true, true, false);
    holder.SaveFdbModel("case/block.fdb", "case/block.inp", "", "", KCore::kModelAbaqus, {});
    const std::string fdb = KelTest::ReadFile("case/block.fdb");
    const std::string deck = KelTest::ReadFile("case/block.inp");
    fs::create_symlink(caseDir + "/block.fdb", "elsewhere/block.fdb");
    fs::create_symlink(caseDir + "/block.inp", "elsewhere/block.inp");

    const auto runElsewhere = [](String& detail) {
        KELCore runner;
        runner.OpenMeshModel(KCore::kModelAbaqus, KelTest::TestData("demo/block_hex20.inp").c_str(), "", {}, {}, "",
                             false, nullptr, nullptr, true, true, false);
        AbaqusOutOptions options = KelTest::AbaqusStandinOptions();
        try {
            runner.RunAnalysis(KCore::kModelAbaqus, "elsewhere/block.inp", &options);
        } catch (const KCore::ExceptionBase& e) {
            detail = e.Message();
            return e.Code();
        }
        return 0;
    };
    struct Step {
        const char* name;
        bool caseHeld;
        std::string detail;  // the start of the refusal's text
    };
    const Step steps[] = {
        {"the case held by a session", true,
         "elsewhere/block.fdb (through symbolic links, " + caseDir + "/block.fdb) is held by another run: another "
         "session of this program, process "},
        {"the case free", false,
         "elsewhere/block.fdb is a symbolic link to " + caseDir + "/block.fdb: the run would write into that file"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (!step.caseHeld) holder.CloseModel();
        String detail;
        EXPECT_EQ(runElsewhere(detail), 101) << detail.CStr();
        EXPECT_EQ(std::string(detail.CStr()).rfind(step.detail, 0), 0u) << detail.CStr();
        EXPECT_EQ(KelTest::ReadFile("case/block.fdb"), fdb);
        EXPECT_EQ(KelTest::ReadFile("case/block.inp"), deck);
        EXPECT_TRUE(fs::is_symlink("elsewhere/block.inp"));
    }
    KELCore reader;
    reader.OpenFdbModel("case/block.fdb", "", {}, "case/block.inp", "", "");
    EXPECT_TRUE(reader.CurrentModel());
}

}  // namespace
