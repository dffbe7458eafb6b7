// The spectrum view, editor and display on a display: the plotted points read from the plot's
// curve record, the paging of 35 cycles, a range of cycles, the editor's scale and offset and
// the display's pages. Expected values are computed by hand from the ranges given.
#include "gui/load_schedule/cycle_panels.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "gui/load_schedule/simple_pages.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

const std::string kScreens = "/tmp/loadsched_screens";

// Each row is {smax, smin, count} and must have all three entries, since they are read by
// position. numCycles is the sum of the counts, not the number of rows: {{2, 1, 1}, {3, 0, 2}}
// gives 3 cycles in two ranges, with hasRepeats set by the second.
LoadSpectrum SpectrumOf(std::vector<std::vector<double>> ranges)
{
    LoadSpectrum s;
    int total = 0;
    for (const auto& r : ranges) {
        LoadSpectrum::SpectrumItem item;
        item.smax = r[0];
        item.smin = r[1];
        item.count = static_cast<int>(r[2]);
        total += item.count;
        if (item.count > 1) s.hasRepeats = true;
        s.ranges.Append(item);
    }
    s.numCycles = total;
    return s;
}

std::vector<std::pair<double, double>> CurvePoints(const KELMXYPlot* plot)
{
    std::vector<std::pair<double, double>> out;
    // A plot without exactly one curve gives an empty list, so a comparison with expected points
    // fails instead of indexing a curve that is not there.
    if (plot->curves.Count() != 1) return out;
    for (const auto& p : plot->curves[0].points) out.emplace_back(p.first, p.second);
    return out;
}

class SpectrumPanelsTest : public KelTest::KitWindowTest {
protected:
    void Picture(FXWindow* widget, const std::string& file)
    {
        // The image takes its size from the widget, so the window is resized and laid out first
        // and the pending layout chore must have run.
        window->resize(window->getDefaultWidth(), window->getDefaultHeight());
        widget->layout();
        app->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return !app->hasChore(widget->getShell(), FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, file);
        std::filesystem::create_directories(kScreens);
        // The copy reads the file from the working folder, so it has to follow Keep. Overwriting
        // lets a second run replace the picture of the first.
        std::filesystem::copy_file(file, kScreens + "/" + file, std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(SpectrumPanelsTest, TwoRangesPlotTheirCyclesPointByPoint)
{
    Show();
    auto* view = new LoadSpectrumView(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    view->create();
    window->layout();
    view->SetSpectrum(SpectrumOf({{2, 1, 1}, {3, 0, 2}}));
    // Cycle n gives two points, its smin at n - 0.5 and its smax at n. The range {3, 0} with count
    // 2 is therefore drawn twice, as cycles 2 and 3. Halves are exact in a double, so plain
    // equality works.
    const std::vector<std::pair<double, double>> expected = {{0.5, 1}, {1, 2}, {1.5, 0}, {2, 3}, {2.5, 0}, {3, 3}};
    EXPECT_EQ(CurvePoints(view->plot), expected);
    EXPECT_EQ(view->startCycle.Get(), 1);
    EXPECT_EQ(view->endCycle.Get(), 3);
    EXPECT_FALSE(view->zoomInEnabled.Get()) << "three cycles need no zoom";
    Picture(view, "spectrum_view.png");
}

TEST_F(SpectrumPanelsTest, ThirtyFiveCyclesPageByTensAndARangeIsDrawnOnItsOwnAxis)
{
    Show();
    auto* view = new LoadSpectrumView(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    view->create();
    window->layout();
    std::vector<std::vector<double>> ranges;
    for (int i = 0; i < 35; ++i) ranges.push_back({double(i % 7), -1.0, 1.0});
    view->SetSpectrum(SpectrumOf(ranges));
    EXPECT_EQ(view->paging.maxExponent, 2);
    EXPECT_TRUE(view->zoomInEnabled.Get());
    view->handle(nullptr, FXSEL(SEL_COMMAND, LoadSpectrumView::ID_ZOOM_IN), nullptr);
    // One zoom step shows 10 cycles of two points each, on an axis from 0 to 10.
    EXPECT_EQ(view->shownPoints.Count(), 20);
    EXPECT_EQ(view->plot->Settings().xMin, 0.0);
    EXPECT_EQ(view->plot->Settings().xMax, 10.0);
    int pages = 1;
    // The button state ends the loop: 35 cycles make three pages of ten and a last one of five,
    // whose first point lies at 31 - 0.5.
    while (view->nextEnabled.Get()) {
        view->handle(nullptr, FXSEL(SEL_COMMAND, LoadSpectrumView::ID_NEXT), nullptr);
        ++pages;
    }
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(view->shownPoints.Count(), 10) << "cycles 31 to 35";
    EXPECT_EQ(view->shownPoints[0].first, 30.5);
    view->rangeMode.Set(true);
    EXPECT_FALSE(view->prevEnabled.Get());
    // The ends are given in reverse on purpose. The view still draws cycles 4 to 12: 9 cycles, 18
    // points from 3.5 to 12, on an axis that starts at 4 - 1.
    view->startCycle.Set(12);
    view->endCycle.Set(4);
    EXPECT_EQ(view->shownPoints.Count(), 18);
    EXPECT_EQ(view->shownPoints[0].first, 3.5);
    EXPECT_EQ(view->shownPoints[17].first, 12.0);
    EXPECT_EQ(view->plot->Settings().xMin, 3.0);
    EXPECT_EQ(view->plot->Settings().xMax, 12.0);
    Picture(view, "spectrum_view_range.png");
}

TEST_F(SpectrumPanelsTest, ScaleAndOffsetChangeTheLoadsOfEveryRow)
{
    Show();
    auto* editor = new LoadSpectrumEdit(window, LAYOUT_FILL_X);
    EXPECT_EQ(editor->table->getNumRows(), 5);
    editor->SetSpectrum(SpectrumOf({{1.5, 0.5, 3}, {2, 1, 1}}));
    window->create();
    KelTest::ScriptedPrompter prompter;
    // The command opens a dialog, so the prompter is scripted before it is sent. The fill checks
    // the starting factor of 1, which would change nothing, and enters 2.
    prompter.fill = [](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<SpectrumGetFloat*>(dynamic_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->value.Get(), 1.0);
        panel->value.Set(2.0);
    };
    prompter.Answer(1);
    editor->handle(nullptr, FXSEL(SEL_COMMAND, LoadSpectrumEdit::ID_SCALE), nullptr);
    EXPECT_EQ(prompter.asked.at(0).title, "Scale value");
    // The load 1.5 times 2 is shown with leading blanks, while the count column has none and keeps
    // its 3.
    EXPECT_EQ(std::string(editor->table->getItemText(0, 0).text()), "         3");
    EXPECT_EQ(std::string(editor->table->getItemText(0, 2).text()), "3") << "counts stay";
    LoadSpectrum out;
    ASSERT_TRUE(editor->GetSpectrum(out));
    // Only the filled rows come back as ranges, and the cycles are summed from their counts, 3 +
    // 1.
    ASSERT_EQ(out.ranges.Count(), 2);
    EXPECT_EQ(out.ranges[0].smax, 3.0);
    EXPECT_EQ(out.ranges[0].smin, 1.0);
    EXPECT_EQ(out.ranges[1].smax, 4.0);
    EXPECT_EQ(out.numCycles, 4);
    Picture(window, "spectrum_editor.png");
}

TEST_F(SpectrumPanelsTest, TheDisplayShowsItsPageAndTheSpectrumPageTakesTheSpectrum)
{
    Show();
    ObsBool changed{false};
    auto* display = new LoadSpectrumDisplay(&changed, window);
    display->create();
    display->SetSpectrum(LoadSpectrum());
    EXPECT_EQ(display->getCurrent(), 0) << "no ranges: \"No spectrum \"";
    display->SetSpectrum(SpectrumOf({{2, 1, 1}}));
    EXPECT_EQ(display->getCurrent(), 1);
    // A cancelled edit changes nothing.
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(0);
    display->handle(nullptr, FXSEL(SEL_COMMAND, LoadSpectrumDisplay::ID_EDIT), nullptr);
    // The flag is still down after two SetSpectrum calls as well, so setting a spectrum from code
    // does not count as a change.
    EXPECT_FALSE(changed.Get());
    EXPECT_EQ(display->spectrum->ranges[0].smax, 2.0);

    KelLoad::SimpleScheduleData data(2);
    LoadStepMap map;
    map.AddSubStep(1, 1);
    auto* page = new SimpleSpectrumPanel(window, &data, &map, 2);
    page->create();
    // Steps and repeat mode are set first, so that the spectrum alone decides the two IsValid
    // checks below.
    data.primarySteps = LoadStepList(LoadStepList::LoadStepItem(1, -1, 1.0, 1.0, 0.0));
    data.repeatMode.Set(1);
    EXPECT_FALSE(page->IsValid()) << "no spectrum yet";
    page->display->SetSpectrum(SpectrumOf({{2, 1, 1}, {3, 0, 2}}));
    // The flag is raised by hand because SetSpectrum leaves it alone.
    page->spectrumChanged.Set(true);
    EXPECT_TRUE(page->IsValid());
    // Emptying the primary steps leaves the picker as the source of the one step that Apply must
    // put into the event.
    data.primarySteps = LoadStepList();
    page->pickers[0]->SetLoadSteps(LoadStepList(LoadStepList::LoadStepItem(1, -1, 1.0, 1.0, 0.0)), map, 2);
    page->Apply();
    auto* event = dynamic_cast<SpectrumEvent*>(data.schedule->root->children[0].get());
    ASSERT_NE(event, nullptr);
    // In this repeat mode the event carries -1 while the root keeps 1. A pass has 1 + 2 = 3
    // cycles.
    EXPECT_EQ(event->repeatCount, -1);
    EXPECT_EQ(data.schedule->root->repeatCount, 1);
    EXPECT_EQ(event->CyclesPerPass(), 3);
    EXPECT_EQ(event->spectrumCases[0].items.Count(), 1);
}

}  // namespace

// The fixture and the toolkit's names remain usable here, because an unnamed namespace and its
// using directive reach the rest of the file.
TEST_F(SpectrumPanelsTest, TheNumberOfSpectraIsAcceptedFromOneUp)
{
    Show();
    KELDialogBox dialog(window, "Number of spectra", DECOR_TITLE | DECOR_BORDER);
    auto* panel = new NumSpectraPanel(dialog.container, &dialog);
    dialog.create();
    // 0 and 1 sit on either side of the limit, and -3 shows that negative counts are refused too.
    const std::vector<std::pair<int, bool>> cases = {{-3, false}, {0, false}, {1, true}, {4, true}};
    for (const auto& [count, accepted] : cases) {
        panel->value.Set(count);
        EXPECT_EQ(panel->IsValid(), accepted) << count;
    }
}
