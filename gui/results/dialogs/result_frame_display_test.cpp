// The result dialog frame on the real toolkit: a crack-step level dialog with a plot tab, a table
// tab and an export tab over a history of quarter-circle fronts, two front frames and a model of
// one triangle. Checked: the plot menus inside the frame and their close, the view fitted on the
// first paint only, the camera of a front, the display toggles, the plot and table tabs against
// the table they were given, and the unit conversion.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/dialogs/plot_dialog.hpp"
#include "gui/results/dialogs/plot_dialog_levels.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

const Units kSi(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
const Units kUs(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);
const char* const kSiSif = "\\left( {\\rm MPa \\sqrt{m}} \\right)";
const char* const kUsSif = "\\left( {\\rm ksi \\sqrt{in}} \\right)";

// K = 10 + 2x and x^2 at x = 0, 0.25, .., 1.
std::unique_ptr<FileOutputTable> Quantities()
{
    auto table = std::make_unique<FileOutputTable>();
    table->SetColumnLabel(0, "NCoord");
    table->SetColumnLabel(1, "K_I");
    table->SetColumnLabel(2, "Square");
    for (int r = 0; r < 5; ++r) {
        const double x = 0.25 * r;
        table->SetCell(r, 0, x);
        table->SetCell(r, 1, 10.0 + 2.0 * x);
        table->SetCell(r, 2, x * x);
    }
    return table;
}

class QuantityTable : public PlotDialogTableItem {
public:
    using PlotDialogTableItem::PlotDialogTableItem;
    std::unique_ptr<FileOutputTable> GetTable() override { return Quantities(); }
};

class NoChecks : public PlotDialogExportItem {
public:
    explicit NoChecks(PlotDialogBase* owner) : PlotDialogExportItem(owner, 62, 63, 1, 2, 4) {}
    ChkItems GetContentItems() override { return {}; }
    ChkItems GetOptionItems() override { return {}; }
};

class StepResults : public PlotLoadSubFrontStepDialog {
public:
    using PlotLoadSubFrontStepDialog::PlotLoadSubFrontStepDialog;

    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override
    {
        std::vector<std::unique_ptr<PlotDialogItem>> list;
        list.push_back(std::make_unique<PlotDialogPlotItem>(this, "$K_I$", "Mode I", "x", "$K_I", 0, 6, 5, &legend));
        list.push_back(std::make_unique<QuantityTable>(this));
        list.push_back(std::make_unique<NoChecks>(this));
        return list;
    }
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override
    {
        askedFlags = flags;
        return Quantities();
    }
    void WriteFile(const KTools::String&, int, FileOutputTable*, const KTools::String&) override {}

    KTools::List<KTools::String> legend{"first", "second"};
    int askedFlags = -1;
};

FlawGeometry::LocalSegmentOrientList TwoFrames()
{
    FlawGeometry::LocalSegmentOrientList frames;
    FlawGeometry::LocalSegmentOrient frame;
    frame.center = Vec3D(1.0, 1.0, 0.0);
    frame.size = Vec3D(2.0, 2.0, 0.1);
    frame.axis1 = Vec3D(1.0, 0.0, 0.0);
    frame.axis2 = Vec3D(0.0, 1.0, 0.0);
    frame.axis3 = Vec3D(0.0, 0.0, 1.0);
    frames.orients.Append(frame);
    frame.center = Vec3D(-3.0, 4.0, 5.0);
    frames.orients.Append(frame);
    frames.front_segment.Append(0);
    frames.front_segment.Append(1);
    return frames;
}

bool SameCentre(const KELView::Camera& camera, const Vec3D& point)
{
    return std::abs(camera.centre.x - point.x) < 1e-9 && std::abs(camera.centre.y - point.y) < 1e-9 &&
           std::abs(camera.centre.z - point.z) < 1e-9;
}

class ResultFrameDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        SifPathTesting::QuarterCircles q;
        q.steps = 3;
        q.pointCount = 4;
        history = SifPathTesting::QuarterCircleHistory(q);
        for (int s = 0; s < 3; ++s) {
            history.SetFrontStart(s, 0, Vec3D(1.0 + s, -0.5, 0.0));
            history.SetFrontStop(s, 0, Vec3D(-0.5, 1.0 + s, 0.0));
        }
        model.BeginGroup("solid");
        model.AddTriangle(Vec3D(0, 0, 0), Vec3D(4, 0, 0), Vec3D(0, 4, 0));
        model.EndGroup();
        for (const char* group : {"mesh", "fronts", "template"}) {  // all shown in the model
            model.BeginGroup(group);
            model.AddVector(Vec3D(0, 0, 0), Vec3D(4, 0, 0));
            model.EndGroup();
        }
        dialog = new StepResults(window, ViewCameraSet(), &history, kSi, kSi, frames, model);
        dialog->ConnectPlot(window, PlotDialogBase::kResultMenus, 0);
        dialog->Build();
        dialog->SetNumCrackSteps(history.steps.Count());
        window->resize(1100, 560);
        Show();
        // The canvas's first paint may come a little after the window shows.
        dialog->Canvas()->update();
        EXPECT_TRUE(WaitFor([this] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
        RunIdle();
        fs::create_directories("/tmp/resframe_screens");
    }

    const KELView::Camera& Camera() { return dialog->ViewPanel()->GetViewRecord()->current; }
    void ToTab(int index)
    {
        // As the book tells the dialog of a tab change (it tells nothing for the current tab).
        dialog->TabBook()->setCurrent(index, FALSE);
        dialog->handle(dialog->TabBook(), FXSEL(FX::SEL_COMMAND, PlotDialogBase::ID_TAB_BOOK),
                       reinterpret_cast<void*>(static_cast<FX::FXival>(index)));
        window->layout();
    }

    CrackGrowth history;
    FlawGeometry::LocalSegmentOrientList frames = TwoFrames();
    DisplayObject model;
    StepResults* dialog = nullptr;
};

TEST_F(ResultFrameDisplay, PlotMenusLiveInTheFrameAndGoWithIt)
{
    PlotManager& manager = dialog->GetPlotManager();
    ASSERT_NE(manager.MenuBar(), nullptr);
    EXPECT_EQ(manager.MenuBar()->getParent(), dialog);
    EXPECT_EQ(dialog->getFirst(), manager.MenuBar());  // the bar above the view
    EXPECT_GT(manager.Titles().Count(), 0);
    EXPECT_EQ(manager.owner, window);
    EXPECT_FALSE(manager.modal);
    EXPECT_EQ(manager.unitsDelegate, static_cast<PlotConvUnitsDelagate*>(dialog));
    // Built again for a modal owner: one bar, the modal flag set.
    PlotDialogBase::CreateMenus(dialog, window, PlotDialogBase::kPathResultMenus, true);
    EXPECT_TRUE(manager.modal);
    EXPECT_EQ(dialog->getFirst(), manager.MenuBar());
    int bars = 0;
    for (FX::FXWindow* child = dialog->getFirst(); child != nullptr; child = child->getNext())
        if (dynamic_cast<FX::FXMenuBar*>(child) != nullptr) ++bars;
    EXPECT_EQ(bars, 1);
    ASSERT_NE(dialog->Canvas(), nullptr);
    ASSERT_NE(dialog->ViewPanel(), nullptr);
    ToTab(0);
    RunIdle();
    Screenshot("/tmp/resframe_screens/result_frame_plot.png");
    // Closing the window deletes the dialog and its menus once each (a second deletion is an
    // address-sanitizer failure).
    delete window;
    window = nullptr;
    dialog = nullptr;
    RunIdle();
}

TEST_F(ResultFrameDisplay, TheViewIsFittedOnTheFirstPaintOnly)
{
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([this] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    ASSERT_TRUE(dialog->ViewFitted());
    // The first paint framed the model: the camera looks at the centre of its bounding sphere.
    KTools::Vec3D centre;
    double radius = 0.0;
    dialog->Display().GetBoundingSphere(centre, radius);
    EXPECT_TRUE(SameCentre(Camera(), centre));
    // A front's camera then stays through later paints.
    dialog->ShowFrontView(1);
    EXPECT_TRUE(SameCentre(Camera(), frames.orients[1].center));
    dialog->Canvas()->update();
    window->repaint();
    RunIdle();
    EXPECT_TRUE(SameCentre(Camera(), frames.orients[1].center));
    // A front without a frame leaves the camera as it is.
    dialog->ShowFrontView(2);
    EXPECT_TRUE(SameCentre(Camera(), frames.orients[1].center));
}

TEST_F(ResultFrameDisplay, AStepWithFewerFrontsFallsBackToFrontZeroAndDrawsIt)
{
    dialog->ShowFrontView(1);
    dialog->frontChoice.Set(1);  // no step of the history has a second front
    dialog->crackStepChoice.Set(0);  // the newest step, 2
    dialog->CrackStepChanged();
    EXPECT_TRUE(SameCentre(Camera(), frames.orients[0].center));
    const DisplayObject::Group* labels = dialog->Display().Groups().Find("labels");
    ASSERT_NE(labels, nullptr);
    ASSERT_NE(labels->texts, nullptr);
    ASSERT_EQ(labels->texts->Count(), 2);
    EXPECT_EQ((*labels->texts)[0].pos, Vec3D(3.0, -0.5, 0.0));  // "A" at the start of step 2's front
    EXPECT_EQ((*labels->texts)[1].pos, Vec3D(-0.5, 3.0, 0.0));  // "B" at its stop
    EXPECT_EQ(dialog->fronts.labels.Count(), 1);
    EXPECT_EQ(model.Groups().Find("labels"), nullptr);  // the model given stays untouched
    Screenshot("/tmp/resframe_screens/result_frame_front.png");
}

TEST_F(ResultFrameDisplay, DisplayTogglesActOnTheOwnDisplay)
{
    DisplayObject& own = dialog->Display();
    EXPECT_FALSE(own.IsGroupVisible("mesh"));  // as Build leaves it, though the model shows it
    EXPECT_TRUE(own.IsGroupVisible("solid"));
    dialog->SetMeshOn(true, false);
    EXPECT_TRUE(own.IsGroupVisible("mesh"));
    EXPECT_FALSE(own.IsGroupVisible("solid"));
    dialog->SetMeshOn(false, true);
    EXPECT_FALSE(own.IsGroupVisible("mesh"));
    EXPECT_TRUE(own.IsGroupVisible("solid"));
    dialog->SetFrontsOn(false, false);
    EXPECT_FALSE(own.IsGroupVisible("fronts"));
    dialog->SetFrontsOn(true, true);
    EXPECT_TRUE(own.IsGroupVisible("fronts"));
    dialog->SetTemplateOn(false, false);
    EXPECT_FALSE(own.IsGroupVisible("template"));
    dialog->SetTemplateOn(true, false);
    EXPECT_TRUE(own.IsGroupVisible("template"));
    EXPECT_TRUE(model.IsGroupVisible("mesh"));  // the model given keeps its own
}

TEST_F(ResultFrameDisplay, ThePlotTabDrawsEveryValueColumnWithUnitLabels)
{
    ToTab(0);
    EXPECT_EQ(dialog->askedFlags, 5);
    auto* item = static_cast<PlotDialogPlotItem*>(dialog->Items()[0].get());
    const PlotParams& plot = dialog->GetPlotManager().Plots()[item->plotIndex];
    ASSERT_EQ(plot.curves.Count(), 2);
    ASSERT_EQ(plot.curves[0].Count(), 5);
    EXPECT_DOUBLE_EQ(plot.curves[0][4].first, 1.0);
    EXPECT_DOUBLE_EQ(plot.curves[0][4].second, 12.0);
    EXPECT_DOUBLE_EQ(plot.curves[1][2].second, 0.25);
    ASSERT_EQ(plot.names.Count(), 2);
    EXPECT_STREQ(plot.names[1].c_str(), "second");
    const PlotSettings& settings = item->plot->Settings();
    EXPECT_STREQ(settings.xTitle.c_str(), "x");
    EXPECT_EQ(std::string(settings.yTitle.c_str()), std::string("$K_I\\ \\ ") + kSiSif);
    ASSERT_EQ(settings.extraXLabels.Count(), 2);
    EXPECT_STREQ(settings.extraXLabels[1].second.c_str(), "B");
    for (FX::FXMenuTitle* title : dialog->GetPlotManager().Titles()) EXPECT_TRUE(title->isEnabled());
}

TEST_F(ResultFrameDisplay, TheTableTabShowsTheCellsAndLeavesNoCurrentPlot)
{
    ToTab(1);
    auto* item = static_cast<PlotDialogTableItem*>(dialog->Items()[1].get());
    FX::FXTable* grid = item->table;
    ASSERT_EQ(grid->getNumRows(), 5);
    ASSERT_EQ(grid->getNumColumns(), 3);
    EXPECT_STREQ(grid->getColumnText(1).text(), "K_I");
    EXPECT_STREQ(grid->getRowText(4).text(), "5");
    for (int r = 0; r < 5; ++r) {
        const double x = 0.25 * r;
        EXPECT_DOUBLE_EQ(std::strtod(grid->getItemText(r, 0).text(), nullptr), x);
        EXPECT_DOUBLE_EQ(std::strtod(grid->getItemText(r, 1).text(), nullptr), 10.0 + 2.0 * x);
    }
    for (FX::FXMenuTitle* title : dialog->GetPlotManager().Titles()) EXPECT_FALSE(title->isEnabled());
    window->update();
    RunIdle();
    Screenshot("/tmp/resframe_screens/result_frame_table.png");
}

TEST_F(ResultFrameDisplay, UnitConversionRelabelsTheCurrentPlot)
{
    ToTab(0);
    auto* item = static_cast<PlotDialogPlotItem*>(dialog->Items()[0].get());
    KelTest::ScriptedPrompter prompter;
    // Cancelled: nothing changes.
    prompter.Answer(0);
    dialog->GetPlotManager().handle(nullptr, FXSEL(FX::SEL_COMMAND, PlotManager::ID_CONVERT_UNITS), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Unit Conversion");
    EXPECT_EQ(dialog->GetDisplayUnits().code, kSi.code);

    prompter.fill = [](FX::FXDialogBox& box) {
        auto* page = dynamic_cast<UnitsFixedConvPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(static_cast<std::uint32_t>(page->displayUnits.GetUnitFlags()), kSi.code);
        page->displayUnits.SetUnitFlags(static_cast<int>(kUs.code));
    };
    prompter.Answer(1);
    dialog->GetPlotManager().handle(nullptr, FXSEL(FX::SEL_COMMAND, PlotManager::ID_CONVERT_UNITS), nullptr);
    EXPECT_EQ(dialog->GetDisplayUnits().code, kUs.code);
    EXPECT_EQ(dialog->FeUnits().code, kSi.code);
    EXPECT_EQ(std::string(item->plot->Settings().yTitle.c_str()), std::string("$K_I\\ \\ ") + kUsSif);
}

}  // namespace
