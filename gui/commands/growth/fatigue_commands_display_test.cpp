// The fatigue commands' windows on a display: each command runs its window modally over the
// main window, titled as the command says and holding its dialog, and returns once the user
// closes it. Each window is kept as a picture to look at.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/fatigue_dialogs.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/controls/kel_report_text.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/results/fatigue_lifing.hpp"
#include "gui/results/models/life/life_plot_series.hpp"
#include "gui/results/models/life/life_summary.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/app_window_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

// After the toolkit's headers: Xlib's macros would rename their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using KCore::KELCore;

class FatigueWindowsTest : public KelTest::AppWindowTest<KelTest::FakeCore> {
protected:
    FatigueWindowsTest() : AppWindowTest(true) {}

    // A model with results and a history of `steps` crack steps, each one front point with SIFs
    // and the load-step map of step 0.
    void History(int steps)
    {
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateDisplacements);
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        for (int s = 0; s < steps; ++s) {
            KelTest::GrowthOf(core).crackGrowth->EnsureFront(s, 0);
            FrontPoint point;
            point.mask = FrontPoint::kKs;
            point.Ks.Append(KTools::Vec3D(10.0, 0.0, 0.0));
            KelTest::GrowthOf(core).crackGrowth->steps[s].fronts[0].points.Append(point);
            LoadStepMap map;
            map.AddSubStep(1, 1);
            KelTest::GrowthOf(core).crackGrowth->SetLoadStepMap(s, map);
        }
    }

    // A schedule of one constant-amplitude event on load step 1: the growth-value windows show
    // one event and refuse a schedule without any.
    void OneEventSchedule()
    {
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        auto cycle = std::make_unique<SimpleCyclic>();
        cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
        cycle->r = 0.1;
        core.StoredGrowthParams()->load_schedule_data->AddEvent(std::move(cycle));
    }

    // Runs `command`; its window is closed as the user would (Cancel).
    SeenDialog RunAndClose(const char* command, const std::string& picture)
    {
        return RunCommandAndAct(command, picture, [this](FX::FXDialogBox* box) { app->stopModal(box, 0); });
    }
};

TEST_F(FatigueWindowsTest, EachCommandRunsItsWindowOverTheMainWindow)
{
    struct Case {
        const char* command;
        int steps;
        const char* title;
        const char* picture;
    };
    const Case cases[] = {
        {"CmdGrowthData", 1, "Crack front growth values", "fatigue_growth_values.png"},
        {"CmdGrowthDataPath", 1, "Crack front growth values", "fatigue_path_values.png"},
        {"CmdGrowthHist", 1, "Create Growth History", "fatigue_growth_history.png"},
        {"CmdGrowthRateFile", 3, "Crack Growth Step", "fatigue_rate_step.png"},
        {"CmdLifePrediction", 1, "Fatigue life", "fatigue_life.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        History(c.steps);
        if (std::string(c.title) == "Crack front growth values") OneEventSchedule();
        const SeenDialog seen = RunAndClose(c.command, c.picture);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.owner, window) << "owned by the main window";
        EXPECT_GT(seen.ink, 0) << "the window shows nothing";
    }
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);  // every history had its SIFs
    EXPECT_EQ(core.CountOf("WriteGrowthRateFile"), 0);  // the step was cancelled
}

// The two growth-value windows are resized by the window manager: the size hints they give it
// set no maximum at their opening size, and a larger window gives its plot the room (a history
// without growth values: the plot shows its no-data text in the middle of it).
TEST_F(FatigueWindowsTest, TheGrowthValueWindowsGrowAndTheirPlotFollows)
{
    for (const char* command : {"CmdGrowthData", "CmdGrowthDataPath"}) {
        SCOPED_TRACE(command);
        History(1);
        OneEventSchedule();
        const std::string name = command;
        const SeenDialog seen = RunCommandAndAct(command, name + "_opening.png", [&](FX::FXDialogBox* box) {
            XSizeHints hints{};
            long supplied = 0;
            Display* x = static_cast<Display*>(app->getDisplay());
            ASSERT_NE(XGetWMNormalHints(x, static_cast<Window>(box->id()), &hints, &supplied), 0);
            const bool capped = (hints.flags & PMaxSize) != 0;
            EXPECT_FALSE(capped && hints.max_width <= box->getWidth()) << "no growth in width";
            EXPECT_FALSE(capped && hints.max_height <= box->getHeight()) << "no growth in height";
            auto* plot = static_cast<KELMXYPlot*>(
                KelTest::FindWindow(box, [](FX::FXWindow* w) { return dynamic_cast<KELMXYPlot*>(w) != nullptr; }));
            ASSERT_NE(plot, nullptr);
            const int plotW = plot->getWidth(), plotH = plot->getHeight();
            const int w = box->getWidth() + 200, h = box->getHeight() + 120;
            box->resize(w, h);
            ASSERT_TRUE(WaitFor([&] { return box->getWidth() == w && !app->hasChore(box, FX::FXShell::ID_LAYOUT); },
                                "the larger window laid out"));
            RunIdle();
            EXPECT_GE(plot->getWidth(), plotW + 100) << "the plot takes its share of the room";
            EXPECT_GE(plot->getHeight(), plotH + 100);
            FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, box->getWidth(), box->getHeight());
            Capture(image, box);
            Keep(image, name + "_larger.png");
            app->stopModal(box, 0);
        });
        ASSERT_TRUE(seen.shown);
    }
}

// The grown penny's database opened by the real core: its Fatigue Life window counts the passes
// the database stores for each crack step (read here from the file's own text), in the summary
// and in the plot of the passes, where it counted none.
class GrownCaseLifeWindow : public KelTest::AppWindowTest<KCore::KELCore> {
protected:
    GrownCaseLifeWindow() : AppWindowTest(true) {}
};

TEST_F(GrownCaseLifeWindow, TheLifeWindowShowsThePassesTheDatabaseStores)
{
    namespace fs = std::filesystem;
    const fs::path dir = KelTest::TempDir("life_window_grown");
    const fs::path source = KelTest::TestData("fdb/grown_penny");
    for (const char* file : {"job_STEP_001.inp", "job_STEP_001.inp.fdb"}) fs::copy_file(source / file, dir / file);
    // The case grown in mm and MPa, as the growth law's own units are: the window integrates only
    // parameters whose units are all set.
    const fs::path fdbPath = dir / "job_STEP_001.inp.fdb";
    std::string text = KelTest::ReadFile(fdbPath.string());
    const std::string unknown = "FEM_UNITS: LEN: UNKNOWN STR: UNKNOWN TEMP: UNKNOWN TIME: UNKNOWN";
    const std::size_t at = text.find(unknown);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, unknown.size(), "FEM_UNITS: LEN: MM STR: MPA TEMP: C TIME: SEC");
    KelTest::WriteFile(fdbPath.string(), text);
    std::vector<long long> stored;
    {
        std::istringstream fdb(text);
        const std::string key = "TotalPasses: ";
        for (std::string line; std::getline(fdb, line);)
            if (line.rfind(key, 0) == 0) stored.push_back(std::stoll(line.substr(key.size())));
    }
    ASSERT_FALSE(stored.empty());
    ASSERT_GT(stored.back(), 0);
    KCore::InstallCodeWrappers();
    core.OpenFdbModel((dir / "job_STEP_001.inp.fdb").c_str(), "", {}, (dir / "job_STEP_001.inp").c_str(), "", "");
    bool looked = false;
    const SeenDialog seen = RunCommandAndAct("CmdLifePrediction", "fatigue_life_grown_cycles.png", [&](FX::FXDialogBox* box) {
        auto* life = static_cast<FatigueLifing*>(
            KelTest::FindWindow(box, [](FX::FXWindow* w) { return dynamic_cast<FatigueLifing*>(w) != nullptr; }));
        ASSERT_NE(life, nullptr);
        looked = true;
        const std::string summary = life->summary->text->getText().text();
        const std::string total = "Total Passes : " + std::string(GroupDigits(stored.back()).CStr()) + "\n";
        EXPECT_NE(summary.find(total), std::string::npos) << summary;
        life->plottedQuantity.Set(kLifePasses);
        RunIdle();
        ASSERT_EQ(life->plot->curves.Count(), 1);
        const auto& points = life->plot->curves[0].points;
        ASSERT_EQ(points.Count(), static_cast<int>(stored.size()) + 1);  // from step 0 on
        for (int k = 0; k < static_cast<int>(stored.size()); ++k)
            EXPECT_EQ(points[k + 1].second, static_cast<double>(stored[k])) << "crack step " << k + 1;
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, box->getWidth(), box->getHeight());
        Capture(image, box);
        Keep(image, "fatigue_life_grown_passes.png");
        // The schedule gives no times: the time plot says so instead of a flat line at zero.
        life->plottedQuantity.Set(kLifeTime);
        RunIdle();
        EXPECT_EQ(life->plot->curves.Count(), 0);
        EXPECT_STREQ(life->plot->noDataText.CStr(), "No Time to plot: every step counts 0");
        FX::FXPNGImage noTime(app, nullptr, FX::IMAGE_KEEP, box->getWidth(), box->getHeight());
        Capture(noTime, box);
        Keep(noTime, "fatigue_life_grown_no_time.png");
        app->stopModal(box, 0);
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(looked);
}

}  // namespace
