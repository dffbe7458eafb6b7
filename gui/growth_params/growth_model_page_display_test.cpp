// The growth-model page with its NASGRO sub-panels on a display (label gui, under xvfb-run): a
// NASGRO v4 model and a NASGRO model by temperature opened from the life panel's "View/Edit
// da/dN" in the real modal dialog and accepted unedited keep every number bit for bit (checked
// against the numbers the test put in); the wizard's NASGRO route from a user library ends in a
// model whose rates are the NASGRO equation worked out here; "Plot" opens the material plot with
// curves that follow the same equation. Captures are kept in /tmp/gmwire_screens.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "gui/growth_params/growth_mod_gui_panel.hpp"
#include "gui/growth_params/growth_model_wizard.hpp"
#include "gui/growth_params/life_panel.hpp"
#include "gui/growth_params/mat_plots.hpp"
#include "gui/growth_params/nasgro_entries.hpp"
#include "gui/growth_params/nasgro_panels.hpp"
#include "gui/growth_params/properties_table.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/io/settings.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::List;

const char* const kScreens = "/tmp/gmwire_screens";
constexpr int kSiUnits = 0x1232;  // m, MPa, C, sec

template <class T>
void CollectAll(FXWindow* root, std::vector<T*>& found)
{
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* hit = dynamic_cast<T*>(child)) found.push_back(hit);
        CollectAll(child, found);
    }
}

// Bit for bit, so that -0.0 against 0.0 or a last-digit change both show.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The 29 NASGRO v4 values in the model's order: UTS, YS, K1e, K1c, Ak, Bk, a0, KthRatio, C, n,
// p, q, DK1, Cth, Cthm, alpha, Smax/Flow, alpha_th, Smax/Flow_th, Fthp, Fthm, DK1f, Kc option,
// Cth option, fan option, suppress closure, thickness, C2, Kcut (the page writes -1).
GrowthRow V4Row(double scale)
{
    return GrowthRow{551.6123 * scale, 399.91237 * scale, 61.234567, 52.345678, 1.0, 0.5, 3.8123457e-5,
                     0.12345678, 6.0424123e-12 * scale, 2.9123456, 0.25, 0.75, 2.7812345, 1.5, 0.1,
                     2.5, 0.3, 2.5, 0.3, 0.2, 0.3, 1.1, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, -1.0};
}

// The NASGRO equation with Newman's closure function, for R >= 0, no crack length, the Kc
// option 0 (K1e), Cth option 0 without tearing and the first threshold form:
//   da/dN = C [((1 - f)/(1 - R)) dK]^n (1 - dKth/dK)^p / (1 - Kmax/Kc)^q.
struct NasgroByHand {
    double C, n, p, q, DK1, alpha, S, Kc;

    double Opening(double R, double& A0) const
    {
        const double pi = std::acos(-1.0);
        A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(pi * S / 2.0), 1.0 / alpha);
        const double A1 = (0.415 - 0.071 * alpha) * S;
        const double A3 = 2.0 * A0 + A1 - 1.0;
        const double A2 = 1.0 - A0 - A1 - A3;
        return std::max(R, A0 + A1 * R + A2 * R * R + A3 * R * R * R);
    }
    double Threshold(double R) const
    {
        double A0 = 0.0;
        const double f = Opening(R, A0);
        return DK1 * (1.0 - R) / (1.0 - f);
    }
    double Rate(double dK, double R) const
    {
        double A0 = 0.0;
        const double f = Opening(R, A0);
        const double dKth = Threshold(R);
        if (dK < dKth) return 0.0;
        const double Kmax = dK / (1.0 - R);
        return C * std::pow((1.0 - f) / (1.0 - R) * dK, n) * std::pow(1.0 - dKth / dK, p) /
               std::pow(1.0 - Kmax / Kc, q);
    }
};

// A complete subcritical record whose da/dN model is `model`.
GrowthParams RecordWith(std::unique_ptr<GrowthModelData> model)
{
    GrowthParams gp;
    gp.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    gp.fem_units = 0x1233;
    gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto cyclic = std::make_unique<SimpleCyclic>();
    cyclic->kmaxCases.AddStep(1, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
    gp.load_schedule_data->AddEvent(std::move(cyclic));
    auto rate = std::make_unique<CrackGrowthRate>();
    rate->cycleModel = std::move(model);
    gp.current_growth_model = rate.get();
    gp.growth_models.Insert(GrowthModelKey{0, 0, 0}, std::move(rate));
    return gp;
}

class GrowthModelPageTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        RegisterGrowthModels();
    }

    // The dialog on show in a modal loop, or null.
    KELDialogBox* ShownDialog() const
    {
        for (FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
            auto* box = dynamic_cast<KELDialogBox*>(w);
            if (box != nullptr && box->shown()) return box;
        }
        return nullptr;
    }

    // The pixels of a top window, kept as `name` in the screens folder; returns the capture.
    std::unique_ptr<FXPNGImage> Keep(FXTopWindow* top, const std::string& name)
    {
        top->layout();
        top->forceRefresh();
        EXPECT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        auto image = std::make_unique<FXPNGImage>(app, nullptr, IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(*image, top);
        std::filesystem::create_directories(kScreens);
        KitWindowTest::Keep(*image, std::string(kScreens) + "/" + name);
        return image;
    }

    // "View/Edit da/dN" of a life panel holding `model`: `look` sees the page inside the modal
    // dialog, then Accept is pressed there as the user does. Answers the model the panel keeps.
    const GrowthModelData* ViewEditAndAccept(std::unique_ptr<GrowthModelData> model,
                                             const std::function<void(KELDialogBox&, GrowthModGuiPanel&)>& look)
    {
        window->resize(900, 640);
        auto* life = new LifePanel(window, 2 | 4, 4, nullptr, nullptr, 1, true);
        Show();
        life->SetGrowthParams(RecordWith(std::move(model)));
        bool looked = false;
        KelTest::TimedAction step;
        step.action = [&] {
            KELDialogBox* box = ShownDialog();
            if (box == nullptr || box->getWidth() <= 1) {
                app->addTimeout(&step, KelTest::TimedAction::ID_RUN, 40);
                return;
            }
            auto* page = dynamic_cast<GrowthModGuiPanel*>(box->Page());
            if (page == nullptr) {
                ADD_FAILURE() << "the dialog holds no growth model page";
                box->handle(box->cancelButton, FXSEL(SEL_COMMAND, KELDialogBox::ID_CANCEL_PAGE), nullptr);
                return;
            }
            looked = true;
            look(*box, *page);
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
        };
        app->addTimeout(&step, KelTest::TimedAction::ID_RUN, 40);
        life->handle(life->viewCycleModelButton, FXSEL(SEL_COMMAND, LifePanel::ID_VIEW_CYCLE_MODEL), nullptr);
        app->removeTimeout(&step, KelTest::TimedAction::ID_RUN);
        EXPECT_TRUE(looked);
        if (!life->params.rateModel) return nullptr;
        return dynamic_cast<const GrowthModelData*>(life->params.rateModel->cycleModel.get());
    }
};

TEST_F(GrowthModelPageTest, NasgroV4ModelAcceptedUneditedKeepsEveryBit)
{
    std::unique_ptr<GrowthModelData> source = MakeGrowthModel(0, 6, 0, 0, false, false);
    source->SetUnits(kSiUnits);
    source->SetParams(0, 0, V4Row(1.0));
    source->title = "Plate 7";
    const GrowthRow input = V4Row(1.0);

    const GrowthModelData* kept = ViewEditAndAccept(std::move(source), [&](KELDialogBox& box, GrowthModGuiPanel& page) {
        EXPECT_EQ(std::string(box.getTitle().text()), "Growth rate model");
        EXPECT_EQ(page.currentSubPanel, 3);
        EXPECT_EQ(page.switcher->getCurrent(), 3);
        // The NASGRO panel is the page's own sub-panel, showing the v4 entry on the model's set.
        EXPECT_EQ(&page.Nasgro(), static_cast<NasgroView*>(page.nasgroPanel));
        EXPECT_EQ(page.nasgroPanel->entrySwitcher->getCurrent(), 1);
        EXPECT_EQ(page.nasgroPanel->params4.C.Get(), input[8]);
        EXPECT_EQ(page.nasgroPanel->params4.K1e.Get(), input[2]);
        EXPECT_TRUE(page.IsValid());
        EXPECT_TRUE(page.plotButton->isEnabled());
        Keep(&box, "growth_model_page_nasgro_v4.png");
    });
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->tempParams.Count(), 1);
    const GrowthRow& params = kept->tempParams[0].ratios[0].params;
    ASSERT_EQ(params.Count(), input.Count());
    for (int i = 0; i < input.Count(); ++i) EXPECT_TRUE(SameBits(params[i], input[i])) << i << ": " << params[i];
    EXPECT_EQ(kept->title, "Plate 7");
    EXPECT_EQ(kept->units, kSiUnits);
}

TEST_F(GrowthModelPageTest, NasgroByTemperatureAcceptedUneditedKeepsEveryBit)
{
    // Closest temperature, capped: three sets at temperatures of several digits.
    std::unique_ptr<GrowthModelData> source = MakeGrowthModel(0, 6, 0, 2, false, true);
    source->SetUnits(kSiUnits);
    const List<double> temps{20.5, 150.25, 301.125};
    source->SetTemperatures(temps);
    for (int t = 0; t < 3; ++t) source->SetParams(t, 0, V4Row(1.0 + 0.1234567 * t));
    const int interp = source->tempInterp;
    const int capped = source->tempCapped;

    const GrowthModelData* kept = ViewEditAndAccept(std::move(source), [&](KELDialogBox& box, GrowthModGuiPanel& page) {
        EXPECT_EQ(page.currentSubPanel, 4);
        EXPECT_EQ(page.switcher->getCurrent(), 4);
        NasgroTempPanel* panel = page.nasgroTempPanel;
        EXPECT_EQ(&page.NasgroTemp(), static_cast<NasgroTempView*>(panel));
        EXPECT_EQ(panel->entrySwitcher->getCurrent(), 1);
        EXPECT_EQ(panel->tempCount.Get(), 3);
        ASSERT_EQ(panel->table->getNumRows(), 3);
        EXPECT_EQ(std::string(panel->table->getItemText(2, 0).text()), "301.125");
        // The set of the first row is on show.
        EXPECT_EQ(panel->params4.C.Get(), V4Row(1.0)[8]);
        // The temperature option groups are stacked under the table with their titles.
        ASSERT_NE(panel->options, nullptr);
        EXPECT_TRUE(panel->options->inRangeGroup->shown());
        EXPECT_TRUE(panel->options->outOfRangeGroup->shown());
        EXPECT_EQ(std::string(panel->options->inRangeGroup->getText().text()), "Temperature value in-range");
        EXPECT_EQ(std::string(panel->options->outOfRangeGroup->getText().text()), "Temperature value out-of-range");
        EXPECT_EQ(panel->InRangeMode(), interp);
        EXPECT_EQ(panel->OutOfRangeCapped(), capped != 0);
        EXPECT_TRUE(page.IsValid());
        const std::unique_ptr<FXPNGImage> image = Keep(&box, "growth_model_page_nasgro_by_temperature.png");
        // The temperature cells are white with dark digits, not a black block.
        const int area = panel->table->getWidth() * panel->table->getHeight();
        EXPECT_GT(area, 0);
        EXPECT_LT(DarkPixels(*image, panel->table, &box), area / 4);
    });
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->tempParams.Count(), 3);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(SameBits(kept->tempParams[t].temperature, temps[t]));
        const GrowthRow input = V4Row(1.0 + 0.1234567 * t);
        const GrowthRow& params = kept->tempParams[t].ratios[0].params;
        ASSERT_EQ(params.Count(), input.Count());
        for (int i = 0; i < input.Count(); ++i) EXPECT_TRUE(SameBits(params[i], input[i])) << i << ": " << params[i];
    }
    EXPECT_EQ(kept->tempInterp, interp);
    EXPECT_EQ(kept->tempCapped, capped);
}

TEST_F(GrowthModelPageTest, PlotOpensTheMaterialPlotWithTheModelsCurves)
{
    auto* frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* page = new GrowthModGuiPanel(frame);
    // C 1e-11, n 3, p 0.5, q 1, DK1 3, alpha 2.5, Smax/Flow 0.3, K1e 60 (MPa, m).
    GrowthRow row = V4Row(1.0);
    row[2] = 60.0;
    row[3] = 50.0;
    row[8] = 1e-11;
    row[9] = 3.0;
    row[10] = 0.5;
    row[11] = 1.0;
    row[12] = 3.0;
    row[13] = 0.0;
    row[14] = 0.0;
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 6, 0, 0, false, false);
    model->SetUnits(kSiUnits);
    model->SetParams(0, 0, row);
    page->SetModel(*model);
    Show();
    ASSERT_TRUE(page->IsValid());
    ASSERT_TRUE(page->plotButton->isEnabled());

    const NasgroByHand byHand{1e-11, 3.0, 0.5, 1.0, 3.0, 2.5, 0.3, 60.0};
    KelTest::ScriptedPrompter prompter;
    int curves = 0;
    int checked = 0;
    prompter.fill = [&](FXDialogBox& box) {
        std::vector<MatPlotsN*> plots;
        CollectAll(&box, plots);
        ASSERT_EQ(plots.size(), 1u);
        const MatPlotsN* plot = plots[0];
        EXPECT_EQ(plot->model, page->model.get());
        // NASGRO depends on R: the choice of curves is offered.
        EXPECT_NE(plot->params->flags & MatPlotParams::kRatio, 0);
        EXPECT_NE(plot->params->flags & MatPlotParams::kCyclic, 0);
        const MatPlotSeries& series = plot->plotPanel->series;
        curves = series.curves.Count();
        ASSERT_GE(curves, 1);
        // The single curve (R = 0) in the plot units, which are the model's own.
        const double R = plot->params->singleR.Get();
        EXPECT_EQ(R, 0.0);
        // Inside the range: the curve's ends meet the plot's extent.
        for (const auto& point : series.curves[0]) {
            if (point.second <= 0.0 || point.first <= byHand.Threshold(R) * 1.001 || point.first >= 0.95 * 60.0)
                continue;
            const double expected = byHand.Rate(point.first, R);
            EXPECT_NEAR(point.second, expected, 1e-9 * expected) << point.first;
            ++checked;
        }
        Show(&box);
        Keep(&box, "growth_model_page_material_plot.png");
        box.hide();
    };
    prompter.Answer(0);
    page->handle(page->plotButton, FXSEL(SEL_COMMAND, GrowthModGuiPanel::ID_PLOT), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Material model");
    EXPECT_GE(curves, 1);
    EXPECT_GT(checked, 10);
}

// A user library of one material with one full NASGRO v4 set in MPa and m.
std::string OneSetLibrary()
{
    return "<?xml version=\"1.0\"?>\n<matfile>\n<record>\n<MatIDbase>Q</MatIDbase>\n"
           "<Description0>Alloy</Description0>\n<Description1>Plate</Description1>\n"
           "<Units>MPa, m, MPa*sqrt(m), degC</Units>\n<Temp_set>\n<Temp>20</Temp>\n<MatIDfull>Q 20</MatIDfull>\n"
           "<DetailedDescription>room</DetailedDescription>\n"
           "<UTS>480</UTS>\n<Yield>420</Yield>\n<K1e>55</K1e>\n<K1c>45</K1c>\n<Ak>1</Ak>\n<Bk>1</Bk>\n"
           "<a0>3.8e-5</a0>\n<KthRatio>0.4</KthRatio>\n<C>2.5e-11</C>\n<n>2.8</n>\n<p>0.5</p>\n<q>0.8</q>\n"
           "<DK1>2.2</DK1>\n<Cthp>0</Cthp>\n<Alpha>2</Alpha>\n<SmaxRatio>0.3</SmaxRatio>\n<Cthm>0</Cthm>\n"
           "<Alpha_th>2</Alpha_th>\n<SmaxRatio_th>0.3</SmaxRatio_th>\n<Fthp>0</Fthp>\n<Fthm>0</Fthm>\n"
           "<DK1f>0</DK1f>\n</Temp_set>\n</record>\n</matfile>\n";
}

TEST_F(GrowthModelPageTest, WizardNasgroRouteGivesTheNasgroEquation)
{
    const std::string path = HomeFile("alloys.xml", OneSetLibrary());
    KTools::Settings::Instance().WriteString("prog_defs", "user_NASGRO_lib", path.c_str());
    GrowthModelWizard wizard(window, "Crack growth rate model");
    wizard.data.createCyclic.Set(true);
    GrowthModelSelectPanel* select = wizard.cyclesPage;
    wizard.data.cyclicKind.Set(1);
    select->library.libSource.Set(1);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [](FXDialogBox& dialog) {
            std::vector<FXList*> lists;
            CollectAll(&dialog, lists);
            ASSERT_EQ(lists.size(), 1u);
            lists[0]->setCurrentItem(0);
            lists[0]->selectItem(0);
        };
        prompter.Answer(1);
        select->handle(nullptr, FXSEL(SEL_COMMAND, GrowthModelSelectPanel::ID_SELECT), nullptr);
    }
    ASSERT_TRUE(select->IsValid());
    select->Apply();
    wizard.cTempPage->Activate();
    wizard.cTempPage->Apply();
    ASSERT_TRUE(wizard.data.cyclicModel);

    // The data page shows the set on the NASGRO panel; accepted as shown.
    GrowthModelWizPanel* data = wizard.cPanelPage;
    data->Activate();
    EXPECT_EQ(data->currentSubPanel, 3);
    EXPECT_EQ(data->nasgroPanel->entrySwitcher->getCurrent(), 1);
    EXPECT_EQ(data->nasgroPanel->params4.C.Get(), 2.5e-11);
    EXPECT_EQ(data->units.Get(), kSiUnits);
    ASSERT_TRUE(data->IsValid());
    ASSERT_TRUE(data->Verify());
    data->Apply();

    const std::unique_ptr<GrowthModelData>& made = wizard.data.cyclicModel;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ModelTypeId(), 6);
    // A library set is on the K1c toughness option: Kc = K1c = 45.
    const GrowthRow& set = made->tempParams[0].ratios[0].params;
    ASSERT_EQ(set.Count(), 29);
    EXPECT_EQ(set[22], 1.0);
    const NasgroByHand byHand{2.5e-11, 2.8, 0.5, 0.8, 2.2, 2.0, 0.3, 45.0};
    for (double R : {0.0, 0.1, 0.5}) {
        for (double dK : {4.0, 8.0, 15.0, 25.0}) {
            SCOPED_TRACE(testing::Message() << "R " << R << " dK " << dK);
            if (dK / (1.0 - R) >= 45.0) continue;
            const GrowthRateResult result = made->Rate(dK, R, kSiUnits, nullptr);
            const double expected = byHand.Rate(dK, R);
            ASSERT_GT(expected, 0.0);
            EXPECT_EQ(result.status, 0);
            EXPECT_NEAR(result.rate, expected, 1e-10 * expected);
        }
    }
}

}  // namespace
