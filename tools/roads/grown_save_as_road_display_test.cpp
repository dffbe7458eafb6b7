// A grown crack saved under a new name and opened again by a new program, on a display (run
// under xvfb-run): the real program window over the real core, in a folder of its own holding the
// batch road's grown database (testdata/demo/roads_growth.kcl played after roads.kcl: one Paris
// step, SIFs on both crack steps) with its meshes and results. The database is opened through
// File > Open, the crack grown one step by the grow wizard, the model saved through File >
// Save As under a new name; then a second process of this test starts the program afresh on
// the same display and opens the saved database. It must open without a question, and K along
// every front and the growth history (each step's cycles, length and area, each point's place,
// extension and factors) must be those of the grown model before the save, to the last digit.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/app/framework/entry_settings.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/io/settings.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;

// The grown model as the core holds it, every number with the digits that read back to the same
// double: the crack steps' growth quantities and, per front point, its place, extension, kink
// angle and factors of every results step.
std::string GrownModelText(const KCore::KELCore& core)
{
    std::ostringstream s;
    s.precision(17);
    if (core.CurrentModel() == nullptr || core.CrackHistory() == nullptr) return "no model or no growth history";
    s << "nodes " << core.CurrentModel()->nodes.Count() << " elements " << core.CurrentModel()->elems.Count() << "\n";
    int stepIndex = 0;
    for (const CrackStep& step : core.CrackHistory()->steps) {
        s << "step " << stepIndex++ << " mask " << step.mask << " cycles " << step.Cycles << " time " << step.Time
          << " length " << step.Length << " area " << step.CrackArea << " passes " << step.TotalPasses
          << " fraction " << step.Fraction << " ext " << step.ExtType << " sif " << step.SifCompFlags << "\n";
        for (const CrackFront& front : step.fronts) {
            s << " front " << front.ID << " points " << front.points.Count() << "\n";
            for (const FrontPoint& p : front.points) {
                s << "  " << p.mask << " at " << p.Coord.x << " " << p.Coord.y << " " << p.Coord.z << " npos " << p.NPos
                  << " ext " << p.Ext << " kink " << p.KAng << " K";
                for (int i = 0; i < p.Ks.Count(); ++i) s << " " << p.Ks[i].x << " " << p.Ks[i].y << " " << p.Ks[i].z;
                s << " J";
                for (int i = 0; i < p.Js.Count(); ++i) s << " " << p.Js[i];
                s << " T";
                for (int i = 0; i < p.Ts.Count(); ++i) s << " " << p.Ts[i];
                s << "\n";
            }
        }
    }
    return s.str();
}

// The titles of what the prompter asked, one a line.
std::string AskedTitles(const KelTest::ScriptedPrompter& prompter)
{
    std::string titles;
    for (const std::string& title : KelTest::Titles(prompter)) titles += title + "\n";
    return titles;
}

class GrownSaveAsRoad : public KelTest::ProgramWindowTest {
protected:
    void SetUp() override
    {
        KelTest::ProgramWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startDir = fs::current_path();
        folder = fs::path(KEL_ROADS_DIR) / "grown_save_as";
    }
    void TearDown() override
    {
        KelTest::ProgramWindowTest::TearDown();
        std::error_code ignored;
        fs::current_path(startDir, ignored);
    }
    // The program started as a user starts it in the folder: the folder as home (its kelvane.ini
    // names the ABAQUS stand-in), the stand-in first on the search path.
    void StartInFolder()
    {
        for (const std::string& entry : KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS)) {
            const std::size_t eq = entry.find('=');
            ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
        fs::current_path(folder);
        KTools::Settings::Instance() = KTools::Settings();
        StartSettings(KTools::Settings::Instance(), "", KTools::Logger::Instance());
        KCore::InstallCodeWrappers();
        StartProgram(new KCore::KELCore());
    }
    // File > Open of `fdb`, the file chosen in its dialog and nothing else asked.
    void Open(const fs::path& fdb)
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(fdb.string().c_str());
        delete appObject->commands.Find("CmdOpenFile")->Execute();
        EXPECT_EQ(AskedTitles(prompter), "Restart file\n") << "the open asked more than the file";
    }

    fs::path startDir;
    fs::path folder;
};

// The second program: opens the database the first saved and writes what it holds.
TEST_F(GrownSaveAsRoad, DISABLED_ReopensTheSavedDatabase)
{
    const char* out = std::getenv("KEL_REOPENED_MODEL_FILE");
    ASSERT_NE(out, nullptr);
    StartInFolder();
    if (HasFatalFailure()) return;
    Open(folder / "regrown.fdb");
    std::ofstream(out, std::ios::binary) << GrownModelText(*programCore);
}

TEST_F(GrownSaveAsRoad, AStepGrownAndSavedAsANewNameOpensInANewProgramAsSaved)
{
    const fs::path batch = fs::path(KEL_ROADS_DIR) / "batch";
    ASSERT_TRUE(fs::is_regular_file(batch / "roads_grown.fdb")) << "the batch road has not run (fixture demo_road_batch)";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"block_hex20.inp", "roads_grown.fdb", "roads_grown_STEP_001.inp", "roads_grown_STEP_001.dtp",
                             "kelvane.ini"})
        fs::copy_file(batch / name, folder / name);

    StartInFolder();
    if (HasFatalFailure()) return;
    KCore::KELCore& core = *programCore;
    Open(folder / "roads_grown.fdb");
    ASSERT_NE(core.CrackHistory(), nullptr) << "the grown database did not open";
    ASSERT_EQ(core.CrackHistory()->steps.Count(), 2) << "the batch road's database holds the start and one grown step";
    // The database's K of its last step, as the batch road's table of that step printed it.
    ASSERT_TRUE(core.CrackHistory()->LastStepHasSifs()) << "the open dropped the K of the last step";
    {
        std::string header;
        const std::vector<std::vector<double>> rows = KelTest::ReadSifRows(batch / "roads_sif_1.csv", header);
        const KTools::List<FrontPoint>& points = core.CrackHistory()->steps[-1].fronts[0].points;
        ASSERT_EQ(static_cast<int>(rows.size()), points.Count());
        for (int i = 0; i < points.Count(); ++i) {
            const double tolerance = 1e-5 * std::abs(rows[i][1]);  // the table's six digits
            EXPECT_NEAR(points[i].Ks[0].x, rows[i][1], tolerance) << "point " << i;
            EXPECT_NEAR(points[i].Ks[0].y, rows[i][2], tolerance) << "point " << i;
            EXPECT_NEAR(points[i].Ks[0].z, rows[i][3], tolerance) << "point " << i;
        }
    }

    // One step by the grow wizard as it comes (the database holds the growth parameters).
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(1);                             // the grow wizard's Finish
        prompter.Answer(KELMessageBox::ID_CLICKED_NO);  // "Save growth parameters to a file?"
        prompter.Answer(1);                             // the step's progress window
        delete appObject->commands.Find("CmdGrowCrackWizard")->Execute();
        ASSERT_EQ(core.CrackHistory()->steps.Count(), 3) << "no step was grown; asked:\n" << AskedTitles(prompter);
    }
    const std::string grown = GrownModelText(core);

    // File > Save As under a new name: the file name is all it asks.
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile((folder / "regrown.fdb").string().c_str());
        delete appObject->commands.Find("CmdSaveAsFile")->Execute();
        EXPECT_EQ(prompter.asked.size(), 1u) << AskedTitles(prompter);
    }
    ASSERT_TRUE(fs::is_regular_file(folder / "regrown.fdb"));
    EXPECT_EQ(GrownModelText(core), grown) << "the save changed the model";
    // File > Quit: nothing is left unsaved to ask about.
    {
        KelTest::ScriptedPrompter prompter;
        delete appObject->commands.Find("CmdQuit")->Execute();
        EXPECT_EQ(AskedTitles(prompter), "");
    }
    // The program's end gives up the locks of the case it holds since its save; this test's
    // process lives on, so it ends them as that end would.
    KTools::ReleaseRunLocks();

    // The program started again in a process of its own on this display.
    const fs::path reopened = folder / "reopened_model.txt";
    const fs::path log = folder / "reopen.log";
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    const int status = KelTest::RunProgram(
        {self, "--gtest_also_run_disabled_tests", "--gtest_filter=GrownSaveAsRoad.DISABLED_ReopensTheSavedDatabase"},
        startDir.string(), log.string(), {"KEL_REOPENED_MODEL_FILE=" + reopened.string()});
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(log);
    EXPECT_EQ(KelTest::ReadWholeFile(reopened), grown);
}

}  // namespace
