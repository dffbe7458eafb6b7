// The all-steps SIF dialog on the real toolkit, over three crack steps with 3, 2 and 4 load
// steps (the middle one without SIFs), against a core whose tables hold K_I = 10 + 5x + step at
// x = 0, 0.5, 1, so every curve tells which crack step it came from.
#include "gui/results/dialogs/ks_all_dialog.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Flags = KCore::KELCore::WriteSifFlags;

class StepTableCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units fem, Units display) override
    {
        FakeCore::GetSifTable(crackStep, front, loadStep, substep, flags, fem, display);
        auto table = std::make_unique<FileOutputTable>();
        table->SetColumnLabel(0, "NCoord");
        table->SetColumnLabel(1, "KI");
        for (int r = 0; r < 3; ++r) {
            const double x = 0.5 * r;
            table->SetCell(r, 0, x);
            table->SetCell(r, 1, 10.0 + 5.0 * x + crackStep);
        }
        return table;
    }
    void WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif) override
    {
        written = options;
        FakeCore::WriteSif(fileName, options, sif);
    }
    ResultFileOptions written;
};

CrackStep Step(int mask)
{
    CrackStep step;
    CrackFront front;
    for (int p = 0; p < 3; ++p) {
        FrontPoint point;
        point.mask = mask;
        point.NPos = 0.5 * p;
        front.points.Append(point);
    }
    step.fronts.Append(front);
    return step;
}

LoadStepMap Map(int loadSteps)
{
    LoadStepMap map;
    map.EnsureLoadSteps(loadSteps);
    return map;
}

class KsAllDialogDisplay : public KelTest::KitWindowTest {
protected:
    void Open(const int* loadSteps, int steps)
    {
        const int sifs = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTemp;
        for (int s = 0; s < steps; ++s) {
            history.steps.Append(Step(s == 1 ? FrontPoint::kNPos : sifs));
            history.SetLoadStepMap(s, Map(loadSteps[s]));
        }
        dialog = new KsAllDialog(window, nullptr, KELView::Camera(), &history, &sif, &units, &units, nullptr, nullptr,
                                 &core);
        window->resize(760, 520);
        Show();
    }

    StepTableCore core;
    CrackGrowth history;
    SifCompParams sif;
    Units units;
    KsAllDialog* dialog = nullptr;
};

TEST_F(KsAllDialogDisplay, OpensOnSumOfTheSmallestLoadStepCountWithTemperatureOff)
{
    const int loads[] = {3, 2, 4};
    Open(loads, 3);
    const ChooserList& list = dialog->LoadSteps();
    ASSERT_EQ(list.labels.Count(), 3);
    EXPECT_EQ(list.labels[0], KTools::String("1"));
    EXPECT_EQ(list.labels[1], KTools::String("2"));
    EXPECT_EQ(list.labels[2], KTools::String("sum"));
    EXPECT_EQ(dialog->loadStepChoice.Get(), 2);
    EXPECT_TRUE(dialog->SumChosen());
    // The points carry temperatures, but "sum" is chosen: the temperature page is off; J is on.
    EXPECT_FALSE(dialog->Available().temperature);
    EXPECT_FALSE(dialog->Items()[5]->Tab()->isEnabled());
    EXPECT_TRUE(dialog->Items()[3]->Tab()->isEnabled());
    EXPECT_FALSE(dialog->Items()[4]->Tab()->isEnabled());  // no T-stress

    // One curve per crack step with SIFs (steps 0 and 2), each that step's values, summed.
    const PlotParams& ki = dialog->Plots().Plots()[0];
    ASSERT_EQ(ki.curves.Count(), 2);
    for (int c = 0; c < 2; ++c) {
        const int step = c == 0 ? 0 : 2;
        ASSERT_EQ(ki.curves[c].Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ki.curves[c][i].first, 0.5 * i);
            EXPECT_EQ(ki.curves[c][i].second, 10.0 + 2.5 * i + step);
        }
    }
    const auto& last = core.LastCall("GetSifTable").args;
    EXPECT_EQ(last.at(0), "2");
    EXPECT_EQ(last.at(2), "3");
    EXPECT_EQ(last.at(3), "-1");
    EXPECT_EQ(std::stoi(last.at(4)), Flags::kSifKI | Flags::kSifSumSteps);
    fs::create_directories("/tmp/frontdlg_screens");
    // The 3-D view's first paint may come a little after the window shows.
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([&] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    RunIdle();
    Screenshot("/tmp/frontdlg_screens/ks_all_dialog.png");

    // Load step 1: temperature comes back, SUM_STEPS goes.
    dialog->loadStepChoice.Set(0);
    EXPECT_TRUE(dialog->Available().temperature);
    EXPECT_TRUE(dialog->Items()[5]->Tab()->isEnabled());
    EXPECT_EQ(std::stoi(core.LastCall("GetSifTable").args.at(4)), Flags::kSifKI);
    EXPECT_EQ(core.LastCall("GetSifTable").args.at(2), "1");
}

TEST_F(KsAllDialogDisplay, OneLoadStepGivesADisabledOneAndNoSum)
{
    const int loads[] = {1, 1};
    Open(loads, 2);
    ASSERT_EQ(dialog->LoadSteps().labels.Count(), 1);
    EXPECT_FALSE(dialog->LoadSteps().enabled);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);
    EXPECT_FALSE(dialog->SumChosen());
    EXPECT_TRUE(dialog->Available().temperature);
    EXPECT_EQ(std::stoi(core.LastCall("GetSifTable").args.at(4)) & Flags::kSifSumSteps, 0);
}

TEST_F(KsAllDialogDisplay, PreviewHoldsEveryCrackStepAndWriteFileTheLastOne)
{
    const int loads[] = {3, 2, 4};
    Open(loads, 3);
    core.calls.clear();
    FileOutputPreview* preview = dialog->MakePreview(Flags::kSifKI, window);
    ASSERT_NE(preview, nullptr);
    // All three steps, the one without SIFs too.
    ASSERT_EQ(core.CountOf("GetSifTable"), 3);
    ASSERT_NE(preview->Current(), nullptr);
    EXPECT_EQ(preview->Current()->GetCellValue(0, 1), 10.0);  // step 0 first

    KelTest::ScriptedPrompter prompter;
    const std::string path = (fs::path(home) / "all.txt").string();
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    EXPECT_EQ(core.LastCall("WriteSif").args.at(0), path);
    EXPECT_EQ(core.written.crack_step, -1);
    EXPECT_EQ(core.written.load_step, 3);
    EXPECT_EQ(core.written.load_substep, -1);
    EXPECT_FALSE(core.written.omit_step);
    // The flags as the export page made them: no SUM_STEPS added for the file.
    EXPECT_EQ(static_cast<int>(core.written.flags) & Flags::kSifSumSteps, 0);
    EXPECT_EQ(static_cast<int>(core.written.flags) & Flags::kSifKI, Flags::kSifKI);
}

}  // namespace
