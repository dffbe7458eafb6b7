// The single-step SIF dialog on the real toolkit, over a history of two crack steps (the newer
// one with two fronts, T and J) and two load steps, against a core that answers each table
// request with K_I = (10 + 5x) times the load step (their sum for "sum") at x = 0, 0.5, 1.
#include "gui/results/dialogs/ks_dialog.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Flags = KCore::KELCore::WriteSifFlags;

class TableCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units fem, Units display) override
    {
        FakeCore::GetSifTable(crackStep, front, loadStep, substep, flags, fem, display);
        const double factor = (flags & Flags::kSifSumSteps) != 0 ? 3.0 : loadStep;
        auto table = std::make_unique<FileOutputTable>();
        table->SetColumnLabel(0, "NCoord");
        table->SetColumnLabel(1, "KI");
        for (int r = 0; r < 3; ++r) {
            const double x = 0.5 * r;
            table->SetCell(r, 0, x);
            table->SetCell(r, 1, factor * (10.0 + 5.0 * x));
        }
        return table;
    }
};

CrackStep Step(int fronts, int mask)
{
    CrackStep step;
    for (int f = 0; f < fronts; ++f) {
        CrackFront front;
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            point.mask = mask;
            point.NPos = 0.5 * p;
            point.Ks.Append(KTools::Vec3D(10.0 + 2.5 * p, 1.0, 0.0));
            point.Ks.Append(KTools::Vec3D(2.0 * (10.0 + 2.5 * p), 1.0, 0.0));
            front.points.Append(point);
        }
        step.fronts.Append(front);
    }
    return step;
}

class KsDialogDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        const int base = FrontPoint::kNPos | FrontPoint::kKs;
        history.steps.Append(Step(1, base));
        history.steps.Append(Step(2, base | FrontPoint::kJs | FrontPoint::kTs));
        LoadStepMap map;
        map.EnsureLoadSteps(2);
        history.SetLoadStepMap(0, map);
        dialog = new KsDialog(window, nullptr, KELView::Camera(), &history, &sif, &units, &units, nullptr, nullptr,
                              &core);
        window->resize(1000, 560);
        Show();
        // The 3-D view's first paint may come a little after the window shows.
        dialog->Canvas()->update();
        EXPECT_TRUE(WaitFor([this] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
        RunIdle();
        path = (fs::path(home) / "ks.txt").string();
    }

    const PlotParams& KIPlot() { return dialog->Plots().Plots()[0]; }

    TableCore core;
    CrackGrowth history;
    SifCompParams sif;
    Units units;
    KsDialog* dialog = nullptr;
    std::string path;
};

TEST_F(KsDialogDisplay, OpensOnTheNewestStepAndPlotsTheSumThenOneLoadStep)
{
    // Newest first; two load steps and "sum", which is chosen.
    ASSERT_EQ(dialog->CrackSteps().codes.Count(), 2);
    EXPECT_EQ(dialog->ChosenCrackStep(), 1);
    EXPECT_EQ(dialog->LoadSteps().labels.Count(), 3);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 2);
    EXPECT_FALSE(dialog->SubSteps().enabled);
    ASSERT_EQ(KIPlot().curves.Count(), 1);
    const PlotPoints& sum = KIPlot().curves[0];
    ASSERT_EQ(sum.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sum[i].first, 0.5 * i);
        EXPECT_EQ(sum[i].second, 3.0 * (10.0 + 2.5 * i));  // load steps 1 and 2 added
    }
    const auto& last = core.LastCall("GetSifTable").args;
    EXPECT_EQ(last.at(2), "3");
    EXPECT_EQ(std::stoi(last.at(4)) & Flags::kSifSumSteps, Flags::kSifSumSteps);
    fs::create_directories("/tmp/resfront_screens");
    Screenshot("/tmp/resfront_screens/ks_dialog.png");

    dialog->loadStepChoice.Set(0);
    ASSERT_EQ(KIPlot().curves.Count(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(KIPlot().curves[0][i].second, 10.0 + 2.5 * i);
    EXPECT_EQ(core.LastCall("GetSifTable").args.at(2), "1");
    EXPECT_EQ(std::stoi(core.LastCall("GetSifTable").args.at(4)), Flags::kSifKI);
    // T and J on step 1: their pages are on.
    EXPECT_TRUE(dialog->Items()[3]->Tab()->isEnabled());
    EXPECT_TRUE(dialog->Items()[4]->Tab()->isEnabled());
    EXPECT_FALSE(dialog->Items()[5]->Tab()->isEnabled());
}

// The K page's axis is labelled in the units its table is written in: the display units when
// set, else the model's own (a model in mm and MPa with no display units is not left unlabelled).
TEST_F(KsDialogDisplay, TheKAxisCarriesTheUnitsTheTableIsWrittenIn)
{
    auto* page = dynamic_cast<PlotDialogPlotItem*>(dialog->Items()[0].get());
    ASSERT_NE(page, nullptr);
    const Units mmMpa(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const Units inchKsi(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);
    struct Case {
        Units fem, display;
        std::string unit;  // the SIF unit the label must end with
    };
    const Case cases[] = {
        {mmMpa, Units(), mmMpa.SifTexStr().CStr()},
        {mmMpa, inchKsi, inchKsi.SifTexStr().CStr()},
        {inchKsi, Units(), inchKsi.SifTexStr().CStr()},
    };
    for (const Case& c : cases) {
        dialog->SetFeUnits(c.fem);
        dialog->SetDisplayUnits(c.display);
        ASSERT_FALSE(c.unit.empty());
        const std::string y = page->MakeAxisLabels().second.CStr();
        ASSERT_GE(y.size(), c.unit.size()) << y;
        EXPECT_EQ(y.substr(y.size() - c.unit.size()), c.unit) << y;
    }
    // The page drawn with the model's mm and MPa and no display units (ks_dialog_model_units.png
    // in the test's folder).
    dialog->SetFeUnits(mmMpa);
    dialog->SetDisplayUnits(Units());
    page->Update();
    RunIdle();
    Screenshot("ks_dialog_model_units.png");
    EXPECT_EQ(std::string(KIPlot().plot->Settings().yTitle.CStr()), page->MakeAxisLabels().second.CStr());
}

TEST_F(KsDialogDisplay, AStepWithFewerFrontsFallsBackToFrontZeroWithoutTOrJ)
{
    dialog->frontChoice.Set(1);
    EXPECT_EQ(dialog->frontChoice.Get(), 1);
    dialog->crackStepChoice.Set(1);  // step 0, one front
    EXPECT_EQ(dialog->ChosenCrackStep(), 0);
    EXPECT_EQ(dialog->frontChoice.Get(), 0);
    EXPECT_EQ(dialog->Fronts().labels.Count(), 1);
    EXPECT_FALSE(dialog->Items()[3]->Tab()->isEnabled());
    EXPECT_FALSE(dialog->Items()[4]->Tab()->isEnabled());
    auto* exportItem = static_cast<PlotDialogExportItem*>(dialog->Items().back().get());
    EXPECT_FALSE(exportItem->ContentItems()[3]->button->isEnabled());  // "J-Integral"
    EXPECT_FALSE(exportItem->ContentItems()[4]->button->isEnabled());  // "T Stress"
    EXPECT_TRUE(exportItem->ContentItems()[0]->button->isEnabled());
    // The table page asks for KI, KII, KIII and the coordinates only, with their unit labels.
    dialog->TabBook()->setCurrent(6, TRUE);
    RunIdle();
    EXPECT_EQ(std::stoi(core.LastCall("GetSifTable").args.at(4)) & ~Flags::kSifSumSteps,
              Flags::kSifKI | Flags::kSifKII | Flags::kSifKIII | Flags::kSifCrd | Flags::kSifUnits);
}

TEST_F(KsDialogDisplay, WriteFileRecordsTheChoicesAndAFailureLeavesNoFile)
{
    KelTest::ScriptedPrompter prompter;
    dialog->loadStepChoice.Set(1);
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    const auto& write = core.LastCall("WriteSif").args;
    EXPECT_EQ(write.at(0), path);
    EXPECT_TRUE(fs::exists(path));
    fs::remove(path);

    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    core.ThrowOn("WriteSif", KelTest::FakeCore::kSifError);
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].title, "KELVANE Error");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(dialog->shown());
}

TEST_F(KsDialogDisplay, PlotMenusAreOnAndTheWindowClosesCleanly)
{
    PlotManager& manager = dialog->Plots();
    ASSERT_NE(manager.MenuBar(), nullptr);
    EXPECT_EQ(manager.MenuBar()->getParent(), dialog);
    ASSERT_EQ(manager.Titles().Count(), 3);
    EXPECT_STREQ(manager.Titles()[0]->getText().text(), "File");
    EXPECT_EQ(manager.unitsDelegate, static_cast<PlotConvUnitsDelagate*>(dialog));
    // The current page is a plot: its menus are on.
    EXPECT_TRUE(manager.Titles()[0]->isEnabled());
    dialog->TabBook()->setCurrent(6, TRUE);  // the table: no current plot
    RunIdle();
    EXPECT_FALSE(manager.Titles()[0]->isEnabled());
    // The window deletes the dialog, whose plot manager deletes the bar before the dialog's
    // children go: each is deleted once (the address sanitizer reports a second deletion).
    delete window;
    window = nullptr;
    dialog = nullptr;
    RunIdle();
}

}  // namespace
