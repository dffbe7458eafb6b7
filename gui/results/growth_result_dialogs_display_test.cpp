// The growth result dialogs on the real toolkit, over a history of four crack steps (the newest
// with three fronts, the others with one) whose points all have K_I = 10 for load step 1, and a
// schedule of two constant-amplitude events with R = 0.1, the second with a hold. The tables come
// from the core's own growth tables, so the values are checked against the hand computation:
// Kmax = 10, Kmin = R Kmax = 1, Delta K = 9, R = 0.1.
#include "gui/results/growth_result_dialogs.hpp"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Rules = GrowthResultRules;
using KTools::Vec3D;

// The real growth tables behind the recording core; the writes are recorded with their options.
class GrowthCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetGrowthDataTable(int step, int front, int event, unsigned flags,
                                                        const GrowthParams& growth, const CrackGrowth& history,
                                                        Units model, Units output) override
    {
        FakeCore::GetGrowthDataTable(step, front, event, flags, growth, history, model, output);
        askedOutput = output;
        return KCore::KELCore::GetGrowthDataTable(step, front, event, flags, growth, history, model, output);
    }
    std::unique_ptr<FileOutputTable> GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth,
                                                        const SifPathParams& path, const CrackGrowth& history,
                                                        Units model, Units output) override
    {
        FakeCore::GetGrowthPathTable(event, flags, growth, path, history, model, output);
        return KCore::KELCore::GetGrowthPathTable(event, flags, growth, path, history, model, output);
    }
    void WriteGrowthData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                         const GrowthParams* growth, const CrackGrowth* history) override
    {
        written = options;
        writtenEvent = event;
        FakeCore::WriteGrowthData(fileName, event, options, growth, history);
    }
    void WriteGrowthPathData(const KTools::String& fileName, int event, const ResultFileOptions& options,
                             const GrowthParams* growth, const SifPathParams* path, const CrackGrowth* history) override
    {
        written = options;
        writtenEvent = event;
        FakeCore::WriteGrowthPathData(fileName, event, options, growth, path, history);
    }

    ResultFileOptions written;
    int writtenEvent = -99;
    Units askedOutput;  ///< the display units of the last front table
};

// Front f of step s lies along x at y = s + 10 f, so successive steps advance by 1 in y.
CrackStep Step(int s, int fronts)
{
    CrackStep step;
    for (int f = 0; f < fronts; ++f) {
        CrackFront front;
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            point.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKs;
            point.NPos = 0.5 * p;
            point.Coord = Vec3D(p, s + 10.0 * f, 0.0);
            point.Axes[0] = Vec3D(0, 1, 0);
            point.Axes[1] = Vec3D(0, 0, 1);
            point.Axes[2] = Vec3D(1, 0, 0);
            point.Ks.Append(Vec3D(10.0, 0.0, 0.0));
            front.points.Append(point);
        }
        step.fronts.Append(front);
    }
    return step;
}

std::unique_ptr<LoadEvent> Cycle(bool hold)
{
    auto e = std::make_unique<SimpleCyclic>();
    e->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    e->r = 0.1;
    if (hold) {
        e->hasHold = true;
        e->holdTime = 10.0;
        e->holdCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    }
    return e;
}

class GrowthDialogsDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        LoadStepMap map;
        map.AddSubStep(1, 1);
        for (int s = 0; s < 4; ++s) {
            history.steps.Append(Step(s, s == 3 ? 3 : 1));
            history.SetLoadStepMap(s, map);
        }
        params.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        params.load_schedule_data->AddEvent(Cycle(false));
        params.load_schedule_data->AddEvent(Cycle(true));
        events = params.load_schedule_data->GetLeafEvents();
        path = (fs::path(home) / "growth.txt").string();
        fs::create_directories("/tmp/ksgrowth_screens");
    }

    KsGrowthDialog* FrontDialog()
    {
        auto* dialog = new KsGrowthDialog(window, window, ViewCameraSet(), &history, events, &params, &units, &units,
                                          nullptr, nullptr, nullptr, &core);
        window->resize(900, 620);
        Show();
        return dialog;
    }
    KsPathGrowthDialog* PathDialog()
    {
        auto* dialog = new KsPathGrowthDialog(window, window, ViewCameraSet(), &history, events, &params, &units,
                                              &units, nullptr, nullptr, nullptr, &core);
        window->resize(900, 620);
        Show();
        return dialog;
    }
    static PlotDialogExportItem* ExportOf(PlotDialogBase* dialog)
    {
        return static_cast<PlotDialogExportItem*>(dialog->Items().back().get());
    }
    static FX::FXWindow* CheckOf(PlotDialogBase* dialog, const char* label)
    {
        for (const auto& item : ExportOf(dialog)->ContentItems())
            if (item->label == KTools::String(label)) return item->button;
        ADD_FAILURE() << "no check " << label;
        return nullptr;
    }

    GrowthCore core;
    CrackGrowth history;
    GrowthParams params;
    GrowthEventList events;
    Units units;
    std::string path;
};

int Column(const FileOutputTable& table, const char* label)
{
    for (int c = 0; c <= table.LastColumn(); ++c)
        if (table.GetColumnLabel(c) == KTools::String(label)) return c;
    return -1;
}

TEST_F(GrowthDialogsDisplay, FrontValuesByHandOnTheNewestStep)
{
    KsGrowthDialog* dialog = FrontDialog();
    ASSERT_EQ(dialog->Items().size(), 11u);
    // Four steps with SIFs: "3", "2", "1", "0", and step 3 is chosen.
    ASSERT_EQ(dialog->crackSteps.labels.Count(), 4);
    const char* steps[] = {"3", "2", "1", "0"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog->crackSteps.labels[i], KTools::String(steps[i]));
    EXPECT_EQ(dialog->ChosenCrackStep(), 3);
    EXPECT_EQ(dialog->fronts.labels.Count(), 3);

    // The "Kmax" page: one curve per mode, the first (x_i, 10) at x = 0, 0.5, 1.
    const PlotParams& kmax = dialog->Plots().Plots()[0];
    ASSERT_EQ(kmax.curves.Count(), 3);
    ASSERT_EQ(kmax.curves[0].Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(kmax.curves[0][i].first, 0.5 * i);
        EXPECT_NEAR(kmax.curves[0][i].second, 10.0, 1e-12);
        EXPECT_NEAR(kmax.curves[1][i].second, 0.0, 1e-12);
    }
    EXPECT_EQ(std::stoi(core.LastCall("GetGrowthDataTable").args.at(0)), 3);
    EXPECT_EQ(std::stoi(core.LastCall("GetGrowthDataTable").args.at(2)), events[0].first);

    // The table page: Kmax 10, Kmin 1, Delta K 9 and R 0.1 on every point; no hold columns.
    auto* tableItem = static_cast<KsGrowthCommonTableItem*>(dialog->Items()[9].get());
    std::unique_ptr<FileOutputTable> table = tableItem->GetTable();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->LastRow(), 2);
    const int kmaxI = Column(*table, "Kmax_I"), kminI = Column(*table, "Kmin_I"), dkI = Column(*table, "DK_I");
    const int r = Column(*table, "R");
    ASSERT_GE(kmaxI, 0);
    ASSERT_GE(kminI, 0);
    ASSERT_GE(dkI, 0);
    ASSERT_GE(r, 0);
    EXPECT_LT(Column(*table, "Khold_I"), 0);
    for (int row = 0; row <= 2; ++row) {
        EXPECT_NEAR(table->GetCellValue(row, kmaxI), 10.0, 1e-12);
        EXPECT_NEAR(table->GetCellValue(row, kminI), 1.0, 1e-12);
        EXPECT_NEAR(table->GetCellValue(row, dkI), 9.0, 1e-12);
        EXPECT_NEAR(table->GetCellValue(row, r), 0.1, 1e-15);
    }
    Screenshot("/tmp/ksgrowth_screens/ks_growth_dialog.png");
}

// The table page shows the numbers themselves, not empty cells.
TEST_F(GrowthDialogsDisplay, TheTablePageShowsTheValues)
{
    KsGrowthDialog* dialog = FrontDialog();
    dialog->TabBook()->setCurrent(9, TRUE);
    RunIdle();
    FX::FXTable* grid = static_cast<KsGrowthCommonTableItem*>(dialog->Items()[9].get())->table;
    int kmax = -1;
    for (int c = 0; c < grid->getNumColumns(); ++c)
        if (std::string(grid->getColumnText(c).text()) == "Kmax_I") kmax = c;
    ASSERT_GE(kmax, 0);
    ASSERT_EQ(grid->getNumRows(), 3);
    for (int row = 0; row < 3; ++row) {
        const std::string text = grid->getItemText(row, kmax).text();
        ASSERT_FALSE(text.empty());
        EXPECT_NEAR(std::stod(text), 10.0, 1e-9);
    }
}

TEST_F(GrowthDialogsDisplay, AnEventWithoutHoldDisablesTheHoldPageAndCheckInBothDialogs)
{
    for (bool alongPath : {false, true}) {
        SCOPED_TRACE(alongPath ? "path" : "front");
        PlotDialogBase* dialog = nullptr;
        KsGrowthCommon* common = nullptr;
        if (alongPath) {
            auto* d = PathDialog();
            dialog = d;
            common = d;
        } else {
            auto* d = FrontDialog();
            dialog = d;
            common = d;
        }
        EXPECT_EQ(common->event.Get(), 0);
        EXPECT_FALSE(dialog->Items()[5]->Tab()->isEnabled());  // "$\Khold$"
        EXPECT_FALSE(CheckOf(dialog, "Khold")->isEnabled());
        EXPECT_TRUE(CheckOf(dialog, "Kmax")->isEnabled());
        common->event.Set(1);
        EXPECT_TRUE(dialog->Items()[5]->Tab()->isEnabled());
        EXPECT_TRUE(CheckOf(dialog, "Khold")->isEnabled());
        common->event.Set(0);
        EXPECT_FALSE(dialog->Items()[5]->Tab()->isEnabled());
        // Two events: the box is enabled and shows both.
        ASSERT_NE(common->EventListBox(), nullptr);
        EXPECT_TRUE(common->EventListBox()->isEnabled());
        EXPECT_EQ(common->EventListBox()->getNumItems(), 2);
        delete dialog;
    }
}

TEST_F(GrowthDialogsDisplay, AStepWithOneFrontBringsTheFrontBackToTheFirst)
{
    KsGrowthDialog* dialog = FrontDialog();
    dialog->frontChoice.Set(2);
    EXPECT_EQ(dialog->frontChoice.Get(), 2);
    EXPECT_EQ(std::stoi(core.LastCall("GetGrowthDataTable").args.at(1)), 2);
    dialog->crackStepChoice.Set(1);  // step 2, one front
    EXPECT_EQ(dialog->ChosenCrackStep(), 2);
    EXPECT_EQ(dialog->frontChoice.Get(), 0);
    ASSERT_EQ(dialog->fronts.labels.Count(), 1);
    EXPECT_EQ(dialog->fronts.labels[0], KTools::String("1"));
    const auto& last = core.LastCall("GetGrowthDataTable").args;
    EXPECT_EQ(std::stoi(last.at(0)), 2);
    EXPECT_EQ(std::stoi(last.at(1)), 0);
}

TEST_F(GrowthDialogsDisplay, UntouchedExportWritesFlags0x39AndAFailureLeavesNoFile)
{
    KsGrowthDialog* dialog = FrontDialog();
    PlotDialogExportItem* exportItem = ExportOf(dialog);
    // "SPACE", "KMAX", "KMIN", "DK" = 0x1 + 0x8 + 0x10 + 0x20.
    EXPECT_EQ(exportItem->GetFlags(), 0x39);
    ASSERT_EQ(exportItem->OptionItems().size(), 2u);
    EXPECT_EQ(exportItem->OptionItems()[0]->label, KTools::String("Reverse order"));

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    EXPECT_EQ(core.written.flags, 0x39u);
    EXPECT_EQ(core.written.crack_step, 3);
    EXPECT_EQ(core.written.front_id, 0);
    EXPECT_EQ(core.written.load_step, -1);
    EXPECT_EQ(core.writtenEvent, events[0].first);
    EXPECT_TRUE(fs::exists(path));
    fs::remove(path);

    // Front coordinates and axes add "CRD" and "AXES".
    for (const auto& item : exportItem->ContentItems())
        if (item->flag == static_cast<int>(Rules::kCrd) || item->flag == static_cast<int>(Rules::kAxes))
            item->value.Set(true);
    EXPECT_EQ(exportItem->GetFlags(), 0x39 | 0x1000 | 0x2000);

    // A failed write along the front: the file goes, "KELVANE Error" is shown, the dialog stays.
    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    core.ThrowOn("WriteGrowthData", KelTest::FakeCore::kSifError);
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].title, "KELVANE Error");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(dialog->shown());
}

TEST_F(GrowthDialogsDisplay, PathDialogPagesOptionsAndAFailedWriteAlongThePath)
{
    KsPathGrowthDialog* dialog = PathDialog();
    ASSERT_EQ(dialog->Items().size(), 12u);
    EXPECT_EQ(dialog->Items()[9]->Kind(), PlotDialogItem::kPath);
    EXPECT_NE(dialog->PathPanel(), nullptr);
    PlotDialogExportItem* exportItem = ExportOf(dialog);
    ASSERT_EQ(exportItem->OptionItems().size(), 1u);  // no "Reverse order"
    EXPECT_EQ(exportItem->OptionItems()[0]->label, KTools::String("Units"));
    EXPECT_EQ(exportItem->GetFlags(), 0x39);

    Screenshot("/tmp/ksgrowth_screens/ks_path_growth_dialog.png");

    // The panel's path through the four steps: one entry per step, 1 apart, K_I = 10 on each.
    std::unique_ptr<FileOutputTable> table = dialog->GetOutputTable(static_cast<int>(Rules::kKmax));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->LastRow(), 3);
    for (int row = 0; row <= 3; ++row) {
        EXPECT_NEAR(table->GetCellValue(row, 0), row, 1e-9);
        EXPECT_NEAR(table->GetCellValue(row, 1), 10.0, 1e-12);
    }

    // One crack step gives a path of one entry, which the core refuses: the pages show nothing
    // and the refusal never escapes into the toolkit's event loop.
    CrackGrowth oneStep;
    oneStep.steps.Append(Step(0, 1));
    oneStep.SetLoadStepMap(0, history.GetLoadStepMap(0));
    auto* shortPath = new KsPathGrowthDialog(window, window, ViewCameraSet(), &oneStep, events, &params, &units,
                                             &units, nullptr, nullptr, nullptr, &core);
    EXPECT_NO_THROW(shortPath->create());
    EXPECT_NO_THROW(EXPECT_FALSE(shortPath->GetOutputTable(static_cast<int>(Rules::kKmax))));
    delete shortPath;

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    core.ThrowOn("WriteGrowthPathData", KelTest::FakeCore::kSifError);
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
    EXPECT_EQ(core.written.crack_step, -1);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(dialog->shown());
}

TEST_F(GrowthDialogsDisplay, OneEventDisablesTheBoxAndTwentyShowFifteenRows)
{
    GrowthEventList one;
    one.Append(events[0]);
    auto* single = new KsGrowthDialog(window, window, ViewCameraSet(), &history, one, &params, &units, &units,
                                      nullptr, nullptr, nullptr, &core);
    Show();
    EXPECT_FALSE(single->EventListBox()->isEnabled());
    EXPECT_EQ(single->EventListBox()->getNumItems(), 1);
    EXPECT_EQ(single->EventListBox()->getItemText(0), FX::FXString(events[0].second->Describe().CStr()));
    delete single;

    GrowthEventList twenty;
    for (int i = 0; i < 20; ++i) twenty.Append(events[i % 2]);
    auto* many = new KsGrowthDialog(window, window, ViewCameraSet(), &history, twenty, &params, &units, &units,
                                    nullptr, nullptr, nullptr, &core);
    many->create();
    EXPECT_TRUE(many->EventListBox()->isEnabled());
    EXPECT_EQ(many->EventListBox()->getNumVisible(), 15);
}

// --- The dialogs on the result frame: menus, 3-D view, units ------------------------------

const Units kSi(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
const Units kUs(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);

// One frame per front of the newest step, front f centred at (1, 3 + 10 f, 0).
FlawGeometry::LocalSegmentOrientList NewestStepFrames()
{
    FlawGeometry::LocalSegmentOrientList frames;
    for (int f = 0; f < 3; ++f) {
        FlawGeometry::LocalSegmentOrient frame;
        frame.center = Vec3D(1.0, 3.0 + 10.0 * f, 0.0);
        frame.size = Vec3D(2.0, 2.0, 0.1);
        frame.axis1 = Vec3D(1.0, 0.0, 0.0);
        frame.axis2 = Vec3D(0.0, 1.0, 0.0);
        frame.axis3 = Vec3D(0.0, 0.0, 1.0);
        frames.orients.Append(frame);
        frames.front_segment.Append(f);
    }
    return frames;
}

// The item texts of a menu pane, in order.
std::vector<std::string> PaneItems(FX::FXMenuTitle* title)
{
    std::vector<std::string> texts;
    for (FX::FXWindow* child = title->getMenu()->getFirst(); child != nullptr; child = child->getNext())
        if (auto* command = dynamic_cast<FX::FXMenuCommand*>(child)) texts.emplace_back(command->getText().text());
    return texts;
}

const DisplayObject::Group* GroupIn(DisplayObject& display, const char* name) { return display.Groups().Find(name); }

class GrowthDialogsOnTheFrame : public GrowthDialogsDisplay {
protected:
    void SetUp() override
    {
        GrowthDialogsDisplay::SetUp();
        if (HasFatalFailure()) return;
        // The newest step's fronts with their end points: front f from (-0.5, y) to (2.5, y).
        for (int f = 0; f < 3; ++f) {
            history.SetFrontStart(3, f, Vec3D(-0.5, 3.0 + 10.0 * f, 0.0));
            history.SetFrontStop(3, f, Vec3D(2.5, 3.0 + 10.0 * f, 0.0));
        }
        model.BeginGroup("solid");
        model.AddTriangle(Vec3D(0, 0, 0), Vec3D(3, 0, 0), Vec3D(0, 30, 0));
        model.EndGroup();
        fs::create_directories("/tmp/growplot_screens");
    }

    // The dialog as the growth-value commands open it: inside a modal top level, which it closes.
    template <class Dialog>
    Dialog* InTopLevel()
    {
        top = new KELModalTopLevel(window, "Crack front growth values", FX::DECOR_TITLE | FX::DECOR_BORDER);
        auto* dialog = new Dialog(top->clientFrame, top, ViewCameraSet(), &history, events, &params, &si, &si,
                                  &frames, nullptr, &model, &core);
        app->create();
        top->resize(1100, 640);
        Show(top);
        dialog->Canvas()->update();
        EXPECT_TRUE(WaitFor([dialog] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
        RunIdle();
        return dialog;
    }
    static void ToTab(PlotDialogBase* dialog, int index)
    {
        // As the tab book tells the dialog of a tab change.
        dialog->TabBook()->setCurrent(index, FALSE);
        dialog->handle(dialog->TabBook(), FXSEL(FX::SEL_COMMAND, PlotDialogBase::ID_TAB_BOOK),
                       reinterpret_cast<void*>(static_cast<FX::FXival>(index)));
    }
    // A picture of the top level the dialog stands in.
    void TopShot(const std::string& file)
    {
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, file);
    }
    static const KELView::Camera& Camera(PlotDialogBase* dialog) { return dialog->ViewPanel()->GetViewRecord()->current; }

    Units si = kSi;
    FlawGeometry::LocalSegmentOrientList frames = NewestStepFrames();
    DisplayObject model;
    KELModalTopLevel* top = nullptr;
};

TEST_F(GrowthDialogsOnTheFrame, BothDialogsHaveTheirPlotMenusAndCloseCleanly)
{
    struct Case {
        bool alongPath;
        int tablePage;
        bool swap;  // "Swap A-B" reverses the front's A-B direction: a path has none
    };
    for (const Case c : {Case{false, 9, true}, Case{true, 10, false}}) {
        SCOPED_TRACE(c.alongPath ? "path" : "front");
        PlotDialogBase* dialog = nullptr;
        if (c.alongPath)
            dialog = InTopLevel<KsPathGrowthDialog>();
        else
            dialog = InTopLevel<KsGrowthDialog>();
        PlotManager& manager = dialog->GetPlotManager();
        ASSERT_NE(manager.MenuBar(), nullptr);
        EXPECT_EQ(manager.MenuBar()->getParent(), dialog);
        EXPECT_EQ(dialog->getFirst(), manager.MenuBar());
        EXPECT_EQ(manager.owner, top);
        EXPECT_FALSE(manager.modal);
        EXPECT_EQ(manager.unitsDelegate, static_cast<PlotConvUnitsDelagate*>(dialog));
        ASSERT_EQ(manager.Titles().Count(), 3);
        EXPECT_STREQ(manager.Titles()[1]->getText().text(), "Data");
        std::vector<std::string> data{"Convert Units..."};
        if (c.swap) data.insert(data.begin(), "Swap A-B");
        EXPECT_EQ(PaneItems(manager.Titles()[1]), data);
        EXPECT_EQ(PaneItems(manager.Titles()[2]),
                  (std::vector<std::string>{"Format X Axis...", "Format Y Axis...", "Labels..."}));
        // Nine plot pages on the frame's manager; the first is current, its menus on.
        EXPECT_EQ(manager.Plots().Count(), 9);
        EXPECT_EQ(manager.Current(), 0);
        for (FX::FXMenuTitle* title : manager.Titles()) EXPECT_TRUE(title->isEnabled());
        ToTab(dialog, c.tablePage);  // the table: no current plot, the menus off
        for (FX::FXMenuTitle* title : manager.Titles()) EXPECT_FALSE(title->isEnabled());
        ToTab(dialog, 7);  // the "$R$" page: on again, and current
        EXPECT_EQ(manager.Current(), 7);
        for (FX::FXMenuTitle* title : manager.Titles()) EXPECT_TRUE(title->isEnabled());
        // "A" and "B" mark the ends of a front at 0 and 1; a distance along a path has no ends there.
        auto* kmaxPage = static_cast<PlotDialogPlotItem*>(dialog->Items()[0].get());
        EXPECT_EQ(kmaxPage->plot->Settings().extraXLabels.Count(), c.swap ? 2 : 0);
        ToTab(dialog, 0);
        RunIdle();
        TopShot(c.alongPath ? "/tmp/growplot_screens/path_growth_on_frame.png"
                            : "/tmp/growplot_screens/front_growth_on_frame.png");
        // The top level deletes the dialog, whose plot manager deletes the bar before the dialog's
        // children go: each once (a second deletion is an address-sanitizer failure).
        delete top;
        top = nullptr;
        RunIdle();
    }
}

TEST_F(GrowthDialogsOnTheFrame, TheFrontDialogDrawsAndAimsAtTheChosenFrontInItsOwnView)
{
    auto* dialog = InTopLevel<KsGrowthDialog>();
    ASSERT_EQ(dialog->ChosenCrackStep(), 3);
    for (int f : {0, 2}) {
        SCOPED_TRACE(f);
        dialog->frontChoice.Set(f);
        const double y = 3.0 + 10.0 * f;
        // The camera looks at the front's frame.
        EXPECT_NEAR(Camera(dialog).centre.x, 1.0, 1e-12);
        EXPECT_NEAR(Camera(dialog).centre.y, y, 1e-12);
        // "A" at the front's start, "B" at its stop, the line through its three points between.
        const DisplayObject::Group* labels = GroupIn(dialog->Display(), "labels");
        ASSERT_NE(labels, nullptr);
        ASSERT_NE(labels->texts, nullptr);
        ASSERT_EQ(labels->texts->Count(), 2);
        EXPECT_EQ((*labels->texts)[0].pos, Vec3D(-0.5, y, 0.0));
        EXPECT_EQ((*labels->texts)[0].text, KTools::String("A"));
        EXPECT_EQ((*labels->texts)[1].pos, Vec3D(2.5, y, 0.0));
        ASSERT_NE(labels->vectors, nullptr);
        ASSERT_EQ(labels->vectors->Count(), 4);
        EXPECT_EQ((*labels->vectors)[1].tail, Vec3D(0.0, y, 0.0));
        EXPECT_EQ((*labels->vectors)[1].head, Vec3D(1.0, y, 0.0));
    }
    EXPECT_TRUE(dialog->Display().IsGroupVisible("fronts") || GroupIn(dialog->Display(), "fronts") == nullptr);
    EXPECT_EQ(GroupIn(model, "labels"), nullptr);  // the caller's display stays as it was
    TopShot("/tmp/growplot_screens/front_growth_front_drawn.png");
}

TEST_F(GrowthDialogsOnTheFrame, ThePathDialogDrawsItsPathAndAnUnfollowablePathPlotsNothing)
{
    auto* dialog = InTopLevel<KsPathGrowthDialog>();
    // One path entry per step, on the fronts at y = 0, 1, 2, 3.
    const DisplayObject::Group* path = GroupIn(dialog->Display(), "path");
    ASSERT_NE(path, nullptr);
    ASSERT_NE(path->markers, nullptr);
    ASSERT_EQ(path->markers->Count(), 4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_NEAR((*path->markers)[s].pos.y, s, 1e-9);
        EXPECT_NEAR((*path->markers)[s].pos.z, 0.0, 1e-12);
    }
    // Every front of the history: start, two segments, stop for each of the six.
    const DisplayObject::Group* fronts = GroupIn(dialog->Display(), "path_fronts");
    ASSERT_NE(fronts, nullptr);
    ASSERT_NE(fronts->vectors, nullptr);
    EXPECT_EQ(fronts->vectors->Count(), 6 * 4);
    EXPECT_EQ(GroupIn(model, "path"), nullptr);

    // The Kmax page: K_I = 10 at the distances 0, 1, 2, 3 along the path.
    const PlotParams& kmax = dialog->Plots().Plots()[0];
    ASSERT_EQ(kmax.curves.Count(), 3);
    ASSERT_EQ(kmax.curves[0].Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(kmax.curves[0][i].first, i, 1e-9);
        EXPECT_NEAR(kmax.curves[0][i].second, 10.0, 1e-12);
    }
    TopShot("/tmp/growplot_screens/path_growth_path_drawn.png");

    // A plane path before its plane is defined: the view shows no path, and the page no values
    // (the core, asked, would follow a default plane the user never chose).
    dialog->PathPanel()->pathType.Set(SifPathParams::PLANE);
    path = GroupIn(dialog->Display(), "path");
    EXPECT_TRUE(path == nullptr || path->markers == nullptr || path->markers->Count() == 0);
    ToTab(dialog, 1);
    ToTab(dialog, 0);
    EXPECT_EQ(dialog->Plots().Plots()[0].curves.Count(), 0);
    EXPECT_FALSE(dialog->GetOutputTable(static_cast<int>(Rules::kKmax)));
    // Nor is such a path written: the file goes, the error is shown, the core writes nothing.
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(this->path.c_str());
        prompter.Answer(FX::MBOX_CLICKED_OK);
        dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
        EXPECT_FALSE(fs::exists(this->path));
        EXPECT_EQ(core.CountOf("WriteGrowthPathData"), 0);
    }
    // Back to the path along the fronts: its values again.
    dialog->PathPanel()->pathType.Set(SifPathParams::CONST_N);
    ToTab(dialog, 1);
    ToTab(dialog, 0);
    ASSERT_EQ(dialog->Plots().Plots()[0].curves.Count(), 3);
    EXPECT_EQ(dialog->Plots().Plots()[0].curves[0].Count(), 4);

    // A path the core refuses (as it refuses one of fewer than two entries): the page shows no
    // curves rather than those of the path before, and the refusal stays inside the dialog.
    ToTab(dialog, 1);
    core.ThrowOn("GetGrowthPathTable", KelTest::FakeCore::kSifError);  // the next call only
    EXPECT_NO_THROW(ToTab(dialog, 0));
    EXPECT_EQ(dialog->Plots().Plots()[0].curves.Count(), 0);
}

TEST_F(GrowthDialogsOnTheFrame, ConvertUnitsAsksTheCoreForTheNewUnitsAndRelabelsTheAxes)
{
    auto* dialog = InTopLevel<KsGrowthDialog>();
    auto* kmaxPage = static_cast<PlotDialogPlotItem*>(dialog->Items()[0].get());
    EXPECT_EQ(core.askedOutput.code, kSi.code);
    EXPECT_NEAR(dialog->Plots().Plots()[0].curves[0][1].second, 10.0, 1e-12);
    EXPECT_NE(std::string(kmaxPage->plot->Settings().yTitle.c_str()).find("MPa"), std::string::npos);

    KelTest::ScriptedPrompter prompter;
    prompter.fill = [](FX::FXDialogBox& box) {
        auto* page = dynamic_cast<UnitsFixedConvPanel*>(static_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        page->displayUnits.SetUnitFlags(static_cast<int>(kUs.code));
    };
    prompter.Answer(1);
    dialog->Plots().handle(nullptr, FXSEL(FX::SEL_COMMAND, PlotManager::ID_CONVERT_UNITS), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(dialog->GetDisplayUnits().code, kUs.code);
    EXPECT_EQ(si.code, kSi.code);  // the caller's units stay
    EXPECT_EQ(core.askedOutput.code, kUs.code);
    // 1 ksi sqrt(in) = 6.894757293 MPa x sqrt(0.0254 m) = 1.0988426 MPa sqrt(m); the table's
    // cells hold seven significant digits.
    const double ksiRootInch = 6.894757293168361 * std::sqrt(0.0254);
    EXPECT_NEAR(dialog->Plots().Plots()[0].curves[0][1].second, 10.0 / ksiRootInch, 1e-4);
    EXPECT_NE(std::string(kmaxPage->plot->Settings().yTitle.c_str()).find("ksi"), std::string::npos);

    // The "$R$" page: 0.1 on every point against the front's x label, no unit on the y axis.
    ToTab(dialog, 7);
    auto* rPage = static_cast<PlotDialogPlotItem*>(dialog->Items()[7].get());
    const PlotParams& r = dialog->Plots().Plots()[rPage->plotIndex];
    ASSERT_EQ(r.curves.Count(), 1);
    for (const auto& point : r.curves[0]) EXPECT_NEAR(point.second, 0.1, 1e-15);
    EXPECT_STREQ(rPage->plot->Settings().yTitle.c_str(), "$R");
    EXPECT_STREQ(rPage->plot->Settings().xTitle.c_str(), "normalized distance along front");
}

}  // namespace
