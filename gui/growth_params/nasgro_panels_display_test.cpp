// The NASGRO sub-panels on a display (label gui, under xvfb-run), against a page of the test's
// own: NasgroPanel shows the version 4 entry for 4 and 7 and the version 3 entry for 3, and
// moves a set to and from its vector (29 values written, the last -1; 28 read to the same set).
// NasgroTempPanel: the count 2 -> 4 -> 2 -> 4 brings back the hidden temperatures and vectors,
// new rows are marked incomplete, an edit while row 3 is current changes row 3's vector alone,
// moving the current cell shows that row's set without writing anything back, and the
// interpolation modes. A capture is kept in the working folder and in /tmp/nasgro_screens/.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_params/models/nasgro_param_vectors.hpp"
#include "gui/growth_params/nasgro_entries.hpp"
#include "gui/growth_params/nasgro_panels.hpp"
#include "gui/growth_params/properties_table.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

struct TestPage : NasgroPanelHost {
    void ShowSubPanel(int index) override { shown.push_back(index); }
    void ResizeToContents(bool force) override { resizes += force ? 1 : 0; }
    ObsUnits* Units() override { return &units; }
    std::vector<int> shown;
    int resizes = 0;
    ObsUnits units;
};

std::vector<int> Vec(const KTools::List<int>& list)
{
    std::vector<int> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(list[i]);
    return v;
}

void MakeValid(ObsNasgro4Params& set, double uts)
{
    for (ObsDouble* v : {&set.YS, &set.K1e, &set.K1c, &set.C, &set.n}) v->Set(10.0);
    set.UTS.Set(uts);
    for (ObsDouble* v : {&set.Ak, &set.Bk, &set.a0, &set.KthRatio, &set.p, &set.q, &set.DK1, &set.Cth, &set.Cthm,
                         &set.Fthp, &set.Fthm, &set.DK1f})
        v->Set(0.5);
    set.alpha.Set(2.0);
    set.alphath.Set(2.0);
    set.ratio.Set(0.3);
    set.ratioth.Set(0.3);
}

class NasgroPanelsTest : public KelTest::KitWindowTest {
protected:
    void KeepScreen(const std::string& file)
    {
        window->hide();
        window->resize(window->getDefaultWidth(), window->getDefaultHeight());
        Show(window);
        window->layout();
        app->forceRefresh();
        EXPECT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        window->update();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        Keep(image, file);
        std::error_code ignored;
        std::filesystem::create_directories("/tmp/nasgro_screens", ignored);
        std::filesystem::copy_file(file, "/tmp/nasgro_screens/" + file, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
    }

    TestPage page;
};

TEST_F(NasgroPanelsTest, NasgroPanelVersionsAndVectors)
{
    auto* switcher = new FXSwitcher(window);
    auto* panel = new NasgroPanel(switcher, &page);
    Show();
    panel->ShowVersion(3);
    EXPECT_EQ(panel->entrySwitcher->getCurrent(), 0);
    panel->ShowVersion(4);
    EXPECT_EQ(panel->entrySwitcher->getCurrent(), 1);
    panel->ShowVersion(7);
    EXPECT_EQ(panel->entrySwitcher->getCurrent(), 1);
    EXPECT_EQ(page.shown, (std::vector<int>{3, 3, 3}));

    MakeValid(panel->params4, 70.0);
    panel->params4.fanOption.Set(1);
    panel->params4.suppressClosure.Set(false);
    const KTools::List<double> written = panel->ParamVector(4);
    ASSERT_EQ(written.Count(), 29);
    EXPECT_DOUBLE_EQ(written[28], -1.0);
    EXPECT_DOUBLE_EQ(written[0], 70.0);
    EXPECT_DOUBLE_EQ(written[24], 1.0);
    EXPECT_TRUE(panel->CheckParams(4));

    KTools::List<double> first28;
    for (int i = 0; i < 28; ++i) first28.Append(written[i]);
    auto* other = new NasgroPanel(switcher, &page);
    other->create();
    other->SetParamVector(4, first28);
    const KTools::List<double> again = other->ParamVector(4);
    ASSERT_EQ(again.Count(), 29);
    for (int i = 0; i < 29; ++i) EXPECT_DOUBLE_EQ(again[i], written[i]) << i;
    // The entry follows: the threshold columns show Fth+ under fanning 1.
    EXPECT_EQ(std::string(other->entry4->columnLabels[0]->getText().text()), "Fth+");
    EXPECT_DOUBLE_EQ(other->entry4->columns[0].Get(), 0.5);
}

TEST_F(NasgroPanelsTest, TemperatureRowsKeepTheirVectors)
{
    auto* switcher = new FXSwitcher(window);
    auto* panel = new NasgroTempPanel(switcher, &page);
    NasgroTempData data;
    data.table.Reset(2, 1);
    data.table.cells[0][0] = "20";
    data.table.cells[1][0] = "150";
    ObsNasgro4Params valid;
    for (double uts : {60.0, 61.0}) {
        MakeValid(valid, uts);
        KTools::List<double> v;
        Nasgro4ParamsToVector(valid, v);
        data.paramSets.Append(v);
    }
    Show();
    panel->ShowTable(&data, 4, true);
    EXPECT_EQ(page.shown.back(), 4);
    EXPECT_EQ(panel->entrySwitcher->getCurrent(), 1);
    EXPECT_EQ(panel->tempCount.Get(), 2);
    EXPECT_DOUBLE_EQ(panel->params4.UTS.Get(), 60.0);
    EXPECT_TRUE(panel->incompleteRows.Count() == 0);

    // 2 -> 4: two default vectors, the new rows incomplete.
    panel->tempCount.Set(4);
    ASSERT_EQ(data.paramSets.Count(), 4);
    EXPECT_EQ(data.table.numRows, 4);
    EXPECT_DOUBLE_EQ(data.paramSets[3][0], 0.0);
    EXPECT_EQ(Vec(panel->incompleteRows), (std::vector<int>{2, 3}));
    EXPECT_GT(page.resizes, 0);

    // Row 3 current: an edit changes row 3's vector alone.
    panel->table->setCurrentItem(2, 0, TRUE);
    EXPECT_EQ(panel->currentRow, 2);
    EXPECT_DOUBLE_EQ(panel->params4.UTS.Get(), 0.0);  // row 3's defaults shown
    EXPECT_DOUBLE_EQ(data.paramSets[0][0], 60.0);      // nothing written back on the move
    panel->params4.UTS.Set(55.0);
    EXPECT_DOUBLE_EQ(data.paramSets[2][0], 55.0);
    EXPECT_DOUBLE_EQ(data.paramSets[0][0], 60.0);
    EXPECT_DOUBLE_EQ(data.paramSets[1][0], 61.0);
    EXPECT_DOUBLE_EQ(data.paramSets[3][0], 0.0);
    data.table.cells[3][0] = "300";

    // Another row: its set is shown, nothing written back.
    panel->table->setCurrentItem(1, 0, TRUE);
    EXPECT_DOUBLE_EQ(panel->params4.UTS.Get(), 61.0);
    EXPECT_DOUBLE_EQ(data.paramSets[2][0], 55.0);

    // 4 -> 2 -> 4: the hidden temperature and vectors come back.
    panel->tempCount.Set(2);
    EXPECT_EQ(data.table.numRows, 2);
    EXPECT_EQ(panel->table->getNumRows(), 2);
    panel->tempCount.Set(4);
    EXPECT_EQ(data.table.numRows, 4);
    EXPECT_EQ(std::string(data.table.cells[3][0].CStr()), "300");
    EXPECT_EQ(std::string(panel->table->getItemText(3, 0).text()), "300");
    EXPECT_DOUBLE_EQ(data.paramSets[2][0], 55.0);
    EXPECT_EQ(data.paramSets.Count(), 4);

    KeepScreen("nasgro_temp_panel.png");
    panel->ForgetData();
    panel->params4.UTS.Set(1.0);  // with the block gone nothing is written
    EXPECT_DOUBLE_EQ(data.paramSets[1][0], 61.0);
}

TEST_F(NasgroPanelsTest, InterpolationModes)
{
    auto* switcher = new FXSwitcher(window);
    auto* panel = new NasgroTempPanel(switcher, &page);
    Show();
    panel->SetInterpolation(2, true);
    EXPECT_EQ(panel->inRange.Get(), 1);
    EXPECT_EQ(panel->InRangeMode(), 2);
    EXPECT_TRUE(panel->OutOfRangeCapped());
    EXPECT_EQ(std::string(panel->inRangeTitle.CStr()), "Temperature value in-range");
    panel->SetInterpolation(0, false);  // mode 0 keeps the choice
    EXPECT_EQ(panel->InRangeMode(), 2);
    EXPECT_FALSE(panel->OutOfRangeCapped());
    panel->SetInterpolation(3, false);
    EXPECT_EQ(panel->InRangeMode(), 3);
    panel->inRange.Set(7);
    EXPECT_EQ(panel->InRangeMode(), 3);
    panel->SetInterpolation(1, false);
    EXPECT_EQ(panel->InRangeMode(), 1);
    EXPECT_EQ(panel->DefaultParamVector(3).Count(), 17);
    EXPECT_EQ(panel->DefaultParamVector(4).Count(), 29);
    EXPECT_EQ(panel->IncompleteRows().Count(), 0);  // no block
}

}  // namespace
