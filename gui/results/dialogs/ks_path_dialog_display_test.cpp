// The path SIF dialog on the real toolkit, over three straight fronts whose crack steps have 3, 2
// and 4 load steps, the middle one without T-stress, against a core whose path table holds
// K_I = 10 + 5 L at the path lengths L = 0, 1, 3.
#include "gui/results/dialogs/ks_path_dialog.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/core/front_history_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Flags = KCore::KELCore::WriteSifFlags;

class PathCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetSifPathTable(int loadStep, int substep, const SifPathParams& path, int flags,
                                                     Units fem, Units display) override
    {
        // Run first, so that the call is recorded, and an error set with ThrowOn is raised, before
        // a table is made.
        FakeCore::GetSifPathTable(loadStep, substep, path, flags, fem, display);
        auto table = std::make_unique<FileOutputTable>();
        const double lengths[] = {0.0, 1.0, 3.0};
        for (int r = 0; r < 3; ++r) {
            table->SetCell(r, 0, lengths[r]);
            // Gives 10, 15 and 25 at the lengths 0, 1 and 3.
            table->SetCell(r, 1, 10.0 + 5.0 * lengths[r]);
        }
        return table;
    }
    void WriteSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                      const SifPathParams& path) override
    {
        // The whole record is kept so that a test can check its fields one by one.
        written = options;
        FakeCore::WriteSifPath(fileName, options, path);
    }
    ResultFileOptions written;
};

// The dialog is handed the addresses of the history, options, units and core held here, so they
// have to live as long as it does. The dialog itself belongs to the window.
class KsPathDialogDisplay : public KelTest::KitWindowTest {
protected:
    // Called by each test instead of SetUp, because the load-step counts differ between tests. The
    // array must hold three counts, one for each crack step.
    void Open(const int* loadSteps)
    {
        CoreTableTesting::StraightFronts f;
        f.centres = CoreTableTesting::BentPath();
        f.loadSteps = 4;
        // Constant values will do: the tests look at which quantities are present, not at their
        // size.
        f.j = [](int, int) { return 1.0; };
        f.t = [](int, int) { return 2.0; };
        f.temperature = [](int, int) { return 300.0; };
        history = CoreTableTesting::StraightFrontHistory(f);
        // Only the mask bit is cleared; the T values stay in the points. One crack step without
        // the bit is enough to turn the page off for the whole path.
        for (FrontPoint& p : history.steps[1].fronts[0].points) p.mask &= ~FrontPoint::kTs;
        for (int s = 0; s < 3; ++s) {
            LoadStepMap map;
            // One entry with substep 0 for each load step, so the map counts exactly loadSteps[s]
            // load steps.
            for (int l = 1; l <= loadSteps[s]; ++l) map.AddSubStep(l, 0);
            history.SetLoadStepMap(s, map);
        }
        dialog = new KsPathDialog(window, nullptr, KELView::Camera(), &history, &sif, &units, &units, nullptr, nullptr,
                                  &core);
        window->resize(820, 600);
        Show();
    }

    PathCore core;
    CrackGrowth history;
    SifCompParams sif;
    Units units;
    KsPathDialog* dialog = nullptr;
};

TEST_F(KsPathDialogDisplay, OpensOnSumWithTStressOffForTheWholeHistory)
{
    const int loads[] = {3, 2, 4};
    // The smallest count is 2, so the list holds 1, 2 and "sum", and opens on index 2.
    Open(loads);
    ASSERT_EQ(dialog->LoadSteps().labels.Count(), 3);
    EXPECT_EQ(dialog->LoadSteps().labels[2], KTools::String("sum"));
    EXPECT_TRUE(dialog->SumChosen());
    EXPECT_TRUE(dialog->Items()[3]->Tab()->isEnabled());   // J everywhere
    EXPECT_FALSE(dialog->Items()[4]->Tab()->isEnabled());  // step 1 lacks T
    EXPECT_FALSE(dialog->Items()[5]->Tab()->isEnabled());  // temperature, but "sum"
    auto* exportItem = static_cast<PlotDialogExportItem*>(dialog->Items().back().get());
    EXPECT_FALSE(exportItem->ContentItems()[4]->button->isEnabled());  // "T Stress"
    // No "Swap A-B" (0x100) among the menus of this dialog.
    EXPECT_EQ(KsPathDialog::kMenuMask & 0x100u, 0u);
    EXPECT_EQ(dialog->Items()[6]->Kind(), PlotDialogItem::kPath);
    ASSERT_NE(dialog->PathPanel(), nullptr);

    const auto& call = core.LastCall("GetSifPathTable").args;
    // Index 2 plus one; the sum is told by the flag checked below, not by this number.
    EXPECT_EQ(call.at(0), "3");
    EXPECT_EQ(call.at(1), "-1");
    EXPECT_EQ(std::stoi(call.at(3)), Flags::kSifKI | Flags::kSifSumSteps);
    const PlotParams& ki = dialog->Plots().Plots()[0];
    ASSERT_EQ(ki.curves.Count(), 1);
    EXPECT_EQ(ki.curves[0][2].first, 3.0);
    // The third row: 10 + 5 * 3 = 25 at length 3.
    EXPECT_EQ(ki.curves[0][2].second, 25.0);
    fs::create_directories("/tmp/frontdlg_screens");
    // The 3-D view's first paint may come a little after the window shows.
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([&] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    RunIdle();
    Screenshot("/tmp/frontdlg_screens/ks_path_dialog.png");

    // Index 1 is load step 2 alone, for which a temperature has a single value, so its page comes
    // back.
    dialog->loadStepChoice.Set(1);
    EXPECT_TRUE(dialog->Items()[5]->Tab()->isEnabled());
    EXPECT_EQ(core.LastCall("GetSifPathTable").args.at(0), "2");
}

TEST_F(KsPathDialogDisplay, TheFileRecordsNoStepAndAPathTheCoreRefusesShowsNothing)
{
    // With one load step everywhere there is nothing to add up: the list has no "sum" and is
    // disabled.
    const int loads[] = {1, 1, 1};
    Open(loads);
    ASSERT_EQ(dialog->LoadSteps().labels.Count(), 1);
    EXPECT_FALSE(dialog->LoadSteps().enabled);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);

    KelTest::ScriptedPrompter prompter;
    const std::string path = (fs::path(home) / "path.txt").string();
    prompter.AnswerFile(path.c_str());
    // The same message the "Write file" button sends. One file name is enough, as a write that
    // succeeds shows no message box.
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    EXPECT_EQ(core.LastCall("WriteSifPath").args.at(0), path);
    EXPECT_TRUE(core.written.omit_step);
    EXPECT_EQ(core.written.crack_step, -1);
    EXPECT_EQ(core.written.front_id, 0);
    EXPECT_EQ(core.written.load_step, 1);
    EXPECT_EQ(core.written.load_substep, -1);

    // A path of fewer than two entries: the core raises 192; the page stays empty, no failure.
    dialog->TabBook()->setCurrent(1, TRUE);
    RunIdle();
    // Shows that a page does draw its curve while the core answers, so that the empty page below
    // is due to the refusal.
    ASSERT_EQ(dialog->Plots().Plots()[1].curves.Count(), 1);
    // Counted beforehand, to prove that the tab change really asked the core once more and did not
    // just leave the page alone.
    const int asked = core.CountOf("GetSifPathTable");
    core.ThrowOn("GetSifPathTable", 192);
    dialog->TabBook()->setCurrent(0, TRUE);
    RunIdle();
    EXPECT_EQ(core.CountOf("GetSifPathTable"), asked + 1);
    // This page had a curve when the dialog opened; the refused request must take it away.
    EXPECT_EQ(dialog->Plots().Plots()[0].curves.Count(), 0);
    EXPECT_TRUE(dialog->shown());
}

}  // namespace
