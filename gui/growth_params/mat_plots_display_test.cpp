// The material growth-rate plot on a display (label gui, under xvfb-run): a Paris model's one
// curve on log-log axes with its axis texts; a Terachi model's rows, its limits and field
// ranges after a switch to US units; a family whose curve count goes out of bounds keeps its
// picture; a model without choices shows only the plot and the units. Expected values are the
// closed form C dK^n, the default ranges per unit system and the rows the flags call for.
// Captures are kept in /tmp/growwiz_screens.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "gui/growth_params/mat_plots.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "records/base/units.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

const int kSi = 0x1232;
const int kUsPsi =
    static_cast<int>(Units(Units::Length::INCH, Units::Stress::PSI, Units::Temperature::F, Units::Time::SEC).code);

template <class T>
std::vector<T*> All(FXWindow* root)
{
    std::vector<T*> found;
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        const std::vector<T*> below = All<T>(w);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

std::vector<std::string> RadioTexts(FXWindow* root)
{
    std::vector<std::string> texts;
    for (KELRadioButtonObs* r : All<KELRadioButtonObs>(root)) texts.push_back(r->getText().text());
    return texts;
}

std::unique_ptr<GrowthModelData> Paris(int ratio)
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 0, ratio, 0, false, false);
    GrowthRow row;
    row.Append(1e-10);
    row.Append(3.0);
    row.Append(2.0);
    row.Append(60.0);
    model->SetParams(0, 0, row);
    if (ratio != 0) {
        model->tempParams[0].ratioParams = GrowthRow();
        model->tempParams[0].ratioParams.Append(0.5);
        model->tempParams[0].ratioParams.Append(0.5);
    }
    model->SetUnits(kSi);
    return model;
}

class MatPlotsTest : public KelTest::KitWindowTest {
protected:
    void Keep(const std::string& file)
    {
        if (window->id() == 0) app->create();
        window->resize(window->getDefaultWidth(), window->getDefaultHeight());
        Show(window);
        window->layout();
        EXPECT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        Screenshot(file);
        std::error_code ignored;
        std::filesystem::create_directories("/tmp/growwiz_screens", ignored);
        std::filesystem::copy_file(file, "/tmp/growwiz_screens/" + file,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
};

TEST_F(MatPlotsTest, ParisModelShowsOneCurveOfTheClosedForm)
{
    const auto model = Paris(0);
    MatPlotParams params;
    params.flags = MatPlotParams::FlagsFor(*model);
    auto* plots = new MatPlotsN(window, model.get(), &params);
    // No choice of temperature, R or yield stress: no radio buttons, the plot over the units.
    EXPECT_TRUE(RadioTexts(plots->paramPanel).empty());
    KELMXYPlot* plot = plots->plotPanel->plot;
    ASSERT_EQ(plot->curves.Count(), 1);
    const auto& points = plot->curves[0].points;
    ASSERT_EQ(points.Count(), 103);
    for (int i = 2; i <= 100; ++i)
        EXPECT_NEAR(points[i].second, 1e-10 * std::pow(points[i].first, 3.0), 1e-12 * points[i].second) << i;
    EXPECT_EQ(plot->getWidth() > 0 || plot->getDefaultWidth() > 0, true);
    EXPECT_EQ(plots->plotPanel->series.info.Count(), 1);  // the type name only

    // A value change redraws with the log axes and the axis texts of the units.
    params.plotMode.Set(0);
    EXPECT_NE(plot->Settings().flags & PlotFlag::kLogX, 0u);
    EXPECT_NE(plot->Settings().flags & PlotFlag::kLogY, 0u);
    EXPECT_STREQ(plot->Settings().xTitle.c_str(), "$\\DK \\ \\ {\\rm (MPa \\sqrt{m})}$");
    EXPECT_STREQ(plot->Settings().yTitle.c_str(), "$da/dN \\ \\ {\\rm (m/cycle)}$");
    Keep("mat_plot_paris.png");
    delete plots;  // the panels go before the record they watch
}

TEST_F(MatPlotsTest, TerachiRowsAndLimitsFollowTheUnits)
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(1, 8, 0, 0, false, false);
    model->SetUnits(kSi);
    GrowthRow row;  // A m n Q Kth Kc YS
    for (double v : {1e-12, 1.0, 2.0, 1000.0, 1.0, 50.0, 300.0}) row.Append(v);
    model->SetParams(0, 0, row);
    MatPlotParams params;
    params.flags = MatPlotParams::FlagsFor(*model);
    auto* plots = new MatPlotsN(window, model.get(), &params);
    const std::vector<std::string> radios = {"Single yield stress and temperature", "Multiple yield stresses",
                                             "Multiple temperatures"};
    EXPECT_EQ(RadioTexts(plots->paramPanel), radios);
    // Default temperatures: no "Plot for defined model temperatures".
    EXPECT_EQ(plots->paramPanel->definedCheck, nullptr);
    EXPECT_EQ(params.upperTemperatureLimit.Get(), 1400.0);
    EXPECT_TRUE(plots->paramPanel->multiTempRadio->isEnabled());
    // Mode 0: the yield-stress family's rows are off, the single rows on.
    EXPECT_TRUE(plots->paramPanel->singleTempField->isEnabled());
    EXPECT_FALSE(plots->paramPanel->minYsField->isEnabled());
    params.plotMode.Set(2);
    EXPECT_TRUE(plots->paramPanel->minYsField->isEnabled());
    EXPECT_FALSE(plots->paramPanel->singleTempField->isEnabled());

    params.plotUnits.Set(kUsPsi);
    EXPECT_EQ(params.lowerTemperatureLimit.Get(), 0.0);
    EXPECT_EQ(params.upperTemperatureLimit.Get(), 2500.0);
    EXPECT_EQ(params.upperYieldStressLimit.Get(), 150000.0);
    // The fields follow the new limits: 2400 F is a temperature now, 2600 F is not.
    params.singleTemperature.Set(2400.0);
    EXPECT_TRUE(plots->paramPanel->ysTempField->IsValid());
    params.singleTemperature.Set(2600.0);
    EXPECT_FALSE(plots->paramPanel->ysTempField->IsValid());
    params.singleTemperature.Set(70.0);
    params.plotMode.Set(0);
    Keep("mat_plot_terachi.png");
    delete plots;  // the panels go before the record they watch
}

TEST_F(MatPlotsTest, CountOutOfBoundsKeepsThePicture)
{
    const auto model = Paris(1);
    MatPlotParams params;
    params.flags = MatPlotParams::FlagsFor(*model);
    auto* plots = new MatPlotsN(window, model.get(), &params);
    EXPECT_EQ(RadioTexts(plots->paramPanel), (std::vector<std::string>{"Single R-ratio", "Multiple R-ratios"}));
    params.plotMode.Set(2);
    KELMXYPlot* plot = plots->plotPanel->plot;
    ASSERT_EQ(plot->curves.Count(), 4);
    EXPECT_STREQ(plot->curves[3].name.c_str(), "R = 0.5");
    EXPECT_NE(plot->Settings().flags & PlotFlag::kLegend, 0u);
    params.rCurves.Set(5);
    EXPECT_EQ(plot->curves.Count(), 4);  // the last picture stays
    params.rCurves.Set(3);
    EXPECT_EQ(plot->curves.Count(), 3);
    EXPECT_STREQ(plot->curves[1].name.c_str(), "R = 0.25");
    Keep("mat_plot_r_family.png");
    delete plots;  // the panels go before the record they watch
}

}  // namespace
