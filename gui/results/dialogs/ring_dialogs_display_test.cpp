// The J-by-ring dialogs on the real toolkit. JsDialog runs over one crack step of one front of
// three points at x = 0, 0.5, 1 carrying three rings and temperatures, with two load steps,
// against a core whose J tables hold J = 100 * ring number + 10 x (ring numbers from 2) along the
// front, or one row per ring by ring. CIdataDialog runs over three contour-integral points.
#include "gui/results/dialogs/ring_dialogs.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Flags = KCore::KELCore::WriteSifFlags;
// The ring count is shared by the stored history and the core's tables. As list rows 0 to 2 are
// the rings, kRings is also the index of the "all" entry behind them.
constexpr int kRings = 3;

// Both overrides call the base first, which records the arguments for LastCall; then they supply
// what the base does not: a filled table, and a copy of the write options.
class RingCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep, bool byRing,
                                                  int ring, int point, int flags, Units fem, Units display) override
    {
        FakeCore::GetJIntTable(crackStep, front, loadStep, substep, byRing, ring, point, flags, fem, display);
        auto table = std::make_unique<FileOutputTable>();
        // By ring, the ring number is the x value and the chosen point fixes J: point 1 gives 205,
        // 305 and 405 for rings 2, 3 and 4.
        if (byRing) {
            for (int r = 0; r < kRings; ++r) {
                table->SetCell(r, 0, r + 2);
                table->SetCell(r, 1, 100.0 * (r + 2) + 10.0 * 0.5 * point);
            }
            return table;
        }
        // All rings can be asked for in two ways, by the "all" index or by the flag. Either one
        // selects rows 0 to 2, whatever single ring was passed.
        const bool all = ring >= kRings || (flags & Flags::kSifAllRings) != 0;
        const int first = all ? 0 : ring;
        const int last = all ? kRings - 1 : ring;
        for (int p = 0; p < 3; ++p) {
            table->SetCell(p, 0, 0.5 * p);
            // Subtracting first keeps the J columns starting at 1: ring index 2 alone lands in
            // column 1, while with all rings it lands in column 3.
            for (int r = first; r <= last; ++r) table->SetCell(p, 1 + r - first, 100.0 * (r + 2) + 10.0 * 0.5 * p);
        }
        return table;
    }
    void WriteJInt(const KTools::String& fileName, const ResultFileOptions& options) override
    {
        written = options;
        FakeCore::WriteJInt(fileName, options);
    }
    ResultFileOptions written;
};

class JsDialogDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this test the
        // dialog would be built on a window that may not exist.
        if (HasFatalFailure()) return;
        CrackStep step;
        CrackFront front;
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            point.mask = FrontPoint::kNPos | FrontPoint::kJs | FrontPoint::kEPJs | FrontPoint::kTemp;
            point.NPos = 0.5 * p;
            // The outer index of EPJs is the load step and the inner one the ring. The two lists
            // match the two load steps put into the map below.
            for (int s = 0; s < 2; ++s) {
                KTools::List<double> rings;
                for (int r = 0; r < kRings; ++r) rings.Append(100.0 * (r + 2));
                point.EPJs.Append(rings);
            }
            front.points.Append(point);
        }
        step.fronts.Append(front);
        history.steps.Append(step);
        LoadStepMap map;
        map.EnsureLoadSteps(2);
        history.SetLoadStepMap(0, map);
        // The dialog gets the addresses of the history, units and core. They are fixture members
        // because locals of SetUp would be gone when the test body runs.
        dialog = new JsDialog(window, nullptr, KELView::Camera(), &history, &units, &units, nullptr, nullptr, &core);
        window->resize(760, 560);
        Show();
    }

    const PlotParams& JPlot() { return dialog->Plots().Plots()[0]; }

    RingCore core;
    CrackGrowth history;
    Units units;
    JsDialog* dialog = nullptr;
};

TEST_F(JsDialogDisplay, OpensOnSumAlongTheFrontWithTheRingListFromTwo)
{
    // Two load steps and the "sum" entry make three.
    ASSERT_EQ(dialog->LoadSteps().labels.Count(), 3);
    EXPECT_TRUE(dialog->SumChosen());
    EXPECT_EQ(dialog->SubSteps().labels[0], KTools::String("FINAL"));
    EXPECT_FALSE(dialog->SubSteps().enabled);
    // Rings 2, 3, 4 and "all"; along the front the position list is only "NA".
    const ChooserList& rings = dialog->Rings();
    ASSERT_EQ(rings.labels.Count(), kRings + 1);
    EXPECT_EQ(rings.labels[0], KTools::String("2"));
    EXPECT_EQ(rings.labels[kRings], KTools::String("all"));
    ASSERT_EQ(dialog->Positions().labels.Count(), 1);
    EXPECT_EQ(dialog->Positions().labels[0], KTools::String("NA"));
    // "sum" chosen: temperature off.
    EXPECT_FALSE(dialog->Items()[1]->Tab()->isEnabled());
    // Arguments are recorded as text in parameter order: 0 is the crack step, 2 the load step and
    // 7 the flags. "sum" goes out as load step 3, one past the two real ones.
    const auto& call = core.LastCall("GetJIntTable").args;
    EXPECT_EQ(call.at(0), "-1");
    EXPECT_EQ(call.at(2), "3");
    // The whole flag word is compared, so an extra bit, such as one for temperature or all rings,
    // would fail here.
    EXPECT_EQ(std::stoi(call.at(7)), Flags::kSifJ | Flags::kSifSumSteps);
    // Ring 2 alone: one unnamed curve with the ends marked.
    ASSERT_EQ(JPlot().curves.Count(), 1);
    EXPECT_EQ(JPlot().names.Count(), 0);
    // Ring 2 at x = 0, 0.5 and 1 gives 200, 205 and 210.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(JPlot().curves[0][i].second, 200.0 + 5.0 * i);
    EXPECT_EQ(dialog->JPlot()->Settings().extraXLabels.Count(), 2);
    // The folder has to exist before the screenshot is written; creating one that is already there
    // is no error.
    fs::create_directories("/tmp/frontdlg_screens");
    // The 3-D view's first paint may come a little after the window shows.
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([&] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    RunIdle();
    Screenshot("/tmp/frontdlg_screens/js_dialog.png");
}

TEST_F(JsDialogDisplay, AllRingsAreNamedFromRingTwoAndByRingHasNoEndTicks)
{
    // Setting the observable updates the dialog before Set returns, so the plots can be checked on
    // the next line without running events.
    dialog->ringIndex.Set(kRings);  // "all"
    ASSERT_EQ(JPlot().curves.Count(), kRings);
    ASSERT_EQ(JPlot().names.Count(), kRings);
    EXPECT_EQ(JPlot().names[0], KTools::String("Ring_2"));
    EXPECT_EQ(JPlot().names[1], KTools::String("Ring_3"));
    EXPECT_EQ(JPlot().names[2], KTools::String("Ring_4"));
    // Ring 4 at the last point: 100 * 4 + 10 * 0.5 * 2 = 410.
    EXPECT_EQ(JPlot().curves[2][2].second, 410.0);
    // The plot manager's parameters and the widget's curves are separate, so the names are checked
    // in both.
    ASSERT_EQ(dialog->JPlot()->curves.Count(), kRings);
    EXPECT_EQ(dialog->JPlot()->curves[1].name, KTools::String("Ring_3"));

    dialog->dataOption.Set(1);  // By Ring
    EXPECT_EQ(core.LastCall("GetJIntTable").args.at(4), "true");
    ASSERT_EQ(dialog->Positions().labels.Count(), 3);
    EXPECT_EQ(dialog->positionIndex.Get(), 1);  // the middle point
    // Argument 6 is the point. It must follow the position list, which went from the single "NA"
    // to three points with the middle one chosen.
    EXPECT_EQ(core.LastCall("GetJIntTable").args.at(6), "1");
    EXPECT_EQ(dialog->JPlot()->Settings().extraXLabels.Count(), 0);
    ASSERT_EQ(dialog->JPlot()->curves.Count(), 1);
    EXPECT_EQ(dialog->JPlot()->curves[0].name, KTools::String());  // no curve names
    const KTools::String xTitle = dialog->JPlot()->Settings().xTitle;
    EXPECT_EQ(xTitle, KTools::String("template ring"));
    ASSERT_EQ(JPlot().curves.Count(), 1);
    // The x values by ring are ring numbers, so the first is 2 and not the row index 0.
    EXPECT_EQ(JPlot().curves[0][0].first, 2.0);

    dialog->dataOption.Set(0);  // back: "A" and "B" once each
    EXPECT_EQ(dialog->JPlot()->Settings().extraXLabels.Count(), 2);
    EXPECT_EQ(dialog->JPlot()->Settings().xTitle, KTools::String("normalized distance along front"));
    EXPECT_EQ(dialog->Positions().labels[0], KTools::String("NA"));
}

TEST_F(JsDialogDisplay, OneLoadStepTurnsTemperatureOnAndTheFileHoldsEveryRing)
{
    // Row 0 of the load step list is load step 1, which is the number the written options must
    // carry further down.
    dialog->loadStepChoice.Set(0);
    EXPECT_FALSE(dialog->SumChosen());
    EXPECT_TRUE(dialog->Items()[1]->Tab()->isEnabled());
    EXPECT_EQ(std::stoi(core.LastCall("GetJIntTable").args.at(7)) & Flags::kSifSumSteps, 0);

    // The write command asks for a file name, so the scripted answer must be ready before the
    // command is sent.
    KelTest::ScriptedPrompter prompter;
    const std::string path = (fs::path(home) / "j.txt").string();
    prompter.AnswerFile(path.c_str());
    // The message goes straight to the dialog's handler and is done when handle returns, so the
    // core's record can be read at once.
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    EXPECT_EQ(core.LastCall("WriteJInt").args.at(0), path);
    EXPECT_EQ(core.written.crack_step, -1);
    EXPECT_EQ(core.written.load_step, 1);
    const int flags = static_cast<int>(core.written.flags);
    // Comparing the masked value with both bits demands both; a plain nonzero test would pass with
    // only one of them set.
    EXPECT_EQ(flags & (Flags::kSifAllRings | Flags::kSifJ), Flags::kSifAllRings | Flags::kSifJ);
    EXPECT_EQ(flags & Flags::kSifCrd, Flags::kSifCrd);  // "front coordinates" starts on
}

// --- CIdataDialog ----------------------------------------------------------------------------

class CIdataDialogDisplay : public KelTest::KitWindowTest {
protected:
    // The points lie at x = 0, 2 and 4, and ring r + 1 at point p holds 10 * (r + 1) + p, so a
    // value tells both its ring and its point: 32 is ring 3 at point 2.
    void Open(int rings)
    {
        KTools::List<KTools::Vec3D> points;
        KTools::List<KTools::List<double>> values;
        for (int p = 0; p < 3; ++p) {
            points.Append(KTools::Vec3D(2.0 * p, 0.0, 0.0));
            KTools::List<double> ring;
            for (int r = 0; r < rings; ++r) ring.Append(10.0 * (r + 1) + p);
            values.Append(ring);
        }
        dialog = new CIdataDialog(window, nullptr, KELView::Camera(), points, values, nullptr, &units, &units, nullptr,
                                  nullptr, nullptr);
        window->resize(700, 500);
        Show();
    }

    Units units;
    CIdataDialog* dialog = nullptr;
};

TEST_F(CIdataDialogDisplay, OpensAlongTheFrontOnTheMiddlePointAndAllGivesEveryRing)
{
    Open(3);
    EXPECT_EQ(dialog->dataOption.Get(), 0);
    EXPECT_EQ(dialog->positionIndex.Get(), 1);
    // Three rings and "all". These rings are numbered from 1, unlike those of JsDialog, which
    // start at 2.
    ASSERT_EQ(dialog->Rings().labels.Count(), 4);
    EXPECT_EQ(dialog->Rings().labels[0], KTools::String("1"));
    // Ring 1 along the front: positions 0, 0.5, 1 (equal legs) against 10 + point.
    const PlotParams& plot = dialog->Plots().Plots()[0];
    ASSERT_EQ(plot.curves.Count(), 1);
    for (int i = 0; i < 3; ++i) {
        // Two legs of length 2 give 0 / 4, 2 / 4 and 4 / 4. These values are exact in binary, so
        // they can be compared without a tolerance.
        EXPECT_EQ(plot.curves[0][i].first, 0.5 * i);
        EXPECT_EQ(plot.curves[0][i].second, 10.0 + i);
    }
    dialog->ringIndex.Set(3);  // "all"
    auto table = dialog->GetOutputTable(Flags::kSifUnits);
    // Column indices count from 0: the position is column 0 and the three rings are columns 1 to
    // 3.
    ASSERT_EQ(table->LastColumn(), 3);
    EXPECT_EQ(table->GetColumnLabel(0), KTools::String("NCoord"));
    EXPECT_EQ(table->GetColumnLabel(1), KTools::String("Ring_1"));
    EXPECT_EQ(table->GetColumnLabel(3), KTools::String("Ring_3"));
    EXPECT_EQ(table->GetColumnUnits(2), KTools::String("(FL/L^2)"));
    EXPECT_EQ(table->GetCellValue(2, 3), 32.0);
    fs::create_directories("/tmp/frontdlg_screens");
    // The 3-D view's first paint may come a little after the window shows.
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([&] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    RunIdle();
    Screenshot("/tmp/frontdlg_screens/cidata_dialog.png");

    dialog->dataOption.Set(1);  // By Ring at the middle point: rings 1..3
    table = dialog->GetOutputTable(0);
    ASSERT_EQ(table->LastRow(), 2);
    EXPECT_EQ(table->GetCellValue(0, 0), 1.0);
    EXPECT_EQ(table->GetCellValue(2, 0), 3.0);
    // Ring 3 at the middle point: 10 * 3 + 1 = 31.
    EXPECT_EQ(table->GetCellValue(2, 1), 31.0);
}

TEST_F(CIdataDialogDisplay, OneRingGivesADisabledListAndTheTableHasNoWriter)
{
    Open(1);
    // With a single ring there is no "all" entry, as it would mean the same as the ring itself.
    ASSERT_EQ(dialog->Rings().labels.Count(), 1);
    EXPECT_FALSE(dialog->Rings().enabled);
    ASSERT_EQ(dialog->Items().size(), 2u);  // plot and table, no export page
    dialog->TabBook()->setCurrent(1, TRUE);
    RunIdle();
    // The cast is unchecked and relies on the table page being item 1, right behind the plot.
    auto* grid = static_cast<FrontTableItem*>(dialog->Items()[1].get())->Grid();
    ASSERT_EQ(grid->getNumColumns(), 5);  // NCoord, Ring_1, X, Y, Z
    // Model units not stated: the generic unit labels of the written files.
    EXPECT_EQ(std::string(grid->getColumnText(1).text()), "Ring_1 (FL/L^2)");
    EXPECT_EQ(std::string(grid->getColumnText(4).text()), "Z (L)");
}

}  // namespace
