// The growth display page on a display (label gui, under xvfb-run), in a grow-one-step wizard,
// with a stand-in for the growth computation: a stand-in that throws on its second run leaves
// the page invalid with its previous extensions and the process alive, the box showing the
// core's text of error 183; the scale node, the increment modes and the growth factors drive
// the recomputation as the page defines. A stand-in that takes long moves each change to one idle
// chore; the first paint fits the view to the drawn growth points; the plot and save buttons,
// "Edit growth params" and the host's "Show SIF's" act as the page defines. Captures of the page
// are kept as PNG.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "core/app/exception_messages.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "gui/growth_plan/growth_display_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/tables/kel_chk_float_list.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fracture/growth_fit_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// A history of one step with `fronts` fronts of four points.
CrackGrowth History(int fronts)
{
    CrackGrowth cg;
    for (int f = 0; f < fronts; ++f) {
        cg.EnsureFront(0, f);
        for (int i = 0; i < 4; ++i) {
            FrontPoint p;
            p.Coord = KTools::Vec3D(f, 0.0, i);
            cg.steps[0].fronts[f].points.Append(p);
        }
    }
    return cg;
}

GrowthParams Cyclic()
{
    GrowthParams p;
    p.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    p.extension_type = GrowthParams::ExtensionType::DIST;
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    p.load_schedule_data->AddEvent(std::make_unique<SimpleCyclic>());
    return p;
}

class GrowthDisplayPanelTest : public KelTest::KitWindowTest {
protected:
    void Build(int fronts)
    {
        history = History(fronts);
        app->create();
        wizard = new GrowNowWizard(window, ViewCameraSet());
        page = new GrowthDisplayPanel(wizard->switcher, wizard, &display, nullptr, &history, nullptr, nullptr, fronts);
        wizard->AddPage(page, "Disp", "");
        page->extensions.SetDataCheck([](GrowthParams&, CrackGrowth&) { return 0; });
        page->extensions.SetRunner([this](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
            ++runs;
            if (throwOn == runs) throw ComputeGrowth::ComputeGrowthUnstable();
            for (CrackFront& front : g.steps[-1].fronts)
                for (FrontPoint& p : front.points) p.Ext = 0.01 * runs;
            v.end_cycle = v.start_cycle + 100.0 * runs;
            return 0;
        });
    }
    void KeepShot(const std::string& file)
    {
        Show(wizard);
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        Keep(image, file);
        std::filesystem::create_directories("/tmp/growdisp_screens");
        std::filesystem::copy_file(file, "/tmp/growdisp_screens/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    CrackGrowth history;
    DisplayObject display;
    // The circle steps and their displays outlive the windows, which the fixture's tear-down ends.
    DisplayObject circleDisplays[2];
    std::unique_ptr<GrowthFitTesting::CircleStep> circleSteps[2];
    GrowNowWizard* wizard = nullptr;
    GrowthDisplayPanel* page = nullptr;
    int runs = 0;
    int throwOn = 0;
};

TEST_F(GrowthDisplayPanelTest, AStandInThrowingOnItsSecondRunLeavesThePageInvalidAndAlive)
{
    FillCoreExceptionMessages();
    KelTest::ScriptedPrompter prompter;
    Build(1);
    throwOn = 2;
    GrowthVariables v;
    v.dist_step = 0.05;
    ASSERT_TRUE(page->LoadGrowthParams(Cyclic(), v, 0, true, 0.0));
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    ASSERT_TRUE(page->created);
    EXPECT_TRUE(page->IsValid());
    EXPECT_EQ(page->factorTable, nullptr);  // one front: no factor table
    // The wizard reads the fitting flags by name: adjustment on, no files.
    EXPECT_EQ(wizard->DataOfKind("auto_adjust", KELDataMixin::kObsBool), &page->autoAdjust);
    EXPECT_TRUE(wizard->GetBool("auto_adjust", false));
    EXPECT_FALSE(wizard->GetBool("do_file", true));

    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    page->extension.Set(0.2);  // the user's edit reaches the observer: the second run throws
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Crack extension cannot be computed because K >= Kc");
    EXPECT_FALSE(page->IsValid());
    for (const FrontPoint& p : history.steps[-1].fronts[0].points) EXPECT_EQ(p.Ext, 0.01);
    EXPECT_EQ(page->extension.Get(), 0.2);  // the typed value stays

    // The next edit computes again and the page is valid again.
    page->extension.Set(0.3);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(page->IsValid());
    EXPECT_EQ(page->estimatedCycles.Get(), 300.0);
}

TEST_F(GrowthDisplayPanelTest, ModesScaleNodeAndFactorsDriveTheRecomputation)
{
    KelTest::ScriptedPrompter prompter;
    Build(3);
    GrowthVariables v;
    v.dist_step = 0.05;
    v.cycles_step = 500.0;
    ASSERT_TRUE(page->LoadGrowthParams(Cyclic(), v, 0, true, 0.0));
    EXPECT_EQ(runs, 1);
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    ASSERT_NE(page->factorTable, nullptr);
    EXPECT_EQ(page->modeButtons[0]->getText(), FXString("extension:"));

    // A scale node of 0 or less neither recomputes nor refreshes; a positive one does.
    page->scaleNode.Set(0.0);
    page->scaleNode.Set(-0.2);
    EXPECT_EQ(runs, 1);
    page->scaleNode.Set(0.7);
    EXPECT_EQ(runs, 2);

    // "ellapsed time:" keeps Next disabled whatever time is entered; cycles are valid.
    page->incrementMode.Set(2);
    page->elapsedTime.Set(50.0);
    EXPECT_FALSE(page->IsValid());
    page->incrementMode.Set(1);
    EXPECT_TRUE(page->IsValid());
    const int before = runs;

    // FRONT_MULT 1, 0, 2.5 for three fronts: (set, 1), (not set, 0), (set, 2.5), one recompute.
    page->LoadGrowthFactors(KTools::List<double>{1.0, 0.0, 2.5});
    EXPECT_EQ(runs, before + 1);
    ASSERT_EQ(page->growthFactors.Count(), 3);
    EXPECT_TRUE(page->growthFactors.Checked(0));
    EXPECT_EQ(page->growthFactors.Value(0), 1.0);
    EXPECT_FALSE(page->growthFactors.Checked(1));
    EXPECT_EQ(page->growthFactors.Value(1), 0.0);
    EXPECT_TRUE(page->growthFactors.Checked(2));
    EXPECT_EQ(page->growthFactors.Value(2), 2.5);
    EXPECT_FALSE(page->factorTable->Core()->CheckItem(1)->IsChecked());  // the table follows the list
    EXPECT_TRUE(page->factorTable->Core()->CheckItem(2)->IsChecked());
    EXPECT_EQ(page->extensions.variables.front_mult[1], 0.0);
    EXPECT_EQ(page->extensions.variables.front_mult[2], 2.5);

    // Unticking a front recomputes with that front at 0.
    page->growthFactors.SetChecked(0, false);
    EXPECT_EQ(runs, before + 2);
    EXPECT_EQ(page->extensions.variables.front_mult[0], 0.0);
    // Marker sizes big, med, small give marker types 4, 5, 6 and recompute nothing.
    const int beforeMarkers = runs;
    for (int size : {1, 3, 2}) {
        page->markerSize.Set(size);
        EXPECT_EQ(page->markerType, size + 3);
    }
    page->showCrackGeometry.Set(true);  // no flaw known: nothing to outline, nothing recomputed
    EXPECT_EQ(runs, beforeMarkers);
    EXPECT_TRUE(prompter.asked.empty());
    KeepShot("growth_display_panel.png");
}

TEST_F(GrowthDisplayPanelTest, NonSubcriticalGrowthDisablesBothChoices)
{
    KelTest::ScriptedPrompter prompter;
    Build(1);
    GrowthParams quasi;
    quasi.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    GrowthVariables v;
    v.dist_step = 0.05;
    ASSERT_TRUE(page->LoadGrowthParams(quasi, v, 0, true, 0.0));
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    EXPECT_FALSE(page->modeButtons[1]->isEnabled());
    EXPECT_FALSE(page->modeButtons[2]->isEnabled());
    EXPECT_EQ(page->cyclesField->getText(), FXString("------"));
    EXPECT_EQ(page->estimateFields[3]->getText(), FXString("------"));
}

TEST_F(GrowthDisplayPanelTest, AUserHookErrorDuringTheSetUpShowsItsWindowThenLeavesAs184)
{
    KelTest::ScriptedPrompter prompter;
    Build(1);
    page->extensions.SetRunner([](GrowthParams&, GrowthVariables&, CrackGrowth&) -> int {
        throw GrowthModel::UserModelError("on_kink_angle");
    });
    prompter.Answer(0);
    GrowthVariables v;
    v.dist_step = 0.05;
    int code = -1;
    try {
        page->LoadGrowthParams(Cyclic(), v, 0, true, 0.0);
    } catch (const KTools::ExceptBase& e) {
        code = e.Code();
    }
    EXPECT_EQ(code, 184);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].modal);
    EXPECT_EQ(prompter.asked[0].title, "Python file error");
    EXPECT_FALSE(page->IsValid());
}

// The page on a grown quarter circle with a real fitting record: a good step is fitted and its
// growth points drawn without a box; one NaN extension gives one "Invalid crack front fit" box
// and keeps Next disabled.
TEST_F(GrowthDisplayPanelTest, ThePreviewFitsTheGrownCircleOrReportsAnInvalidFit)
{
    app->create();
    for (int nanPoint : {-1, 30}) {
        auto& step = circleSteps[nanPoint < 0 ? 0 : 1];
        step = std::make_unique<GrowthFitTesting::CircleStep>(nanPoint);
        KelTest::ScriptedPrompter prompter;
        if (nanPoint >= 0) prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        DisplayObject& shown = circleDisplays[nanPoint < 0 ? 0 : 1];
        auto* top = new GrowNowWizard(window, ViewCameraSet());
        auto* circle = new GrowthDisplayPanel(top->switcher, top, &shown, nullptr, &step->history, &step->fitter,
                                              nullptr, 1);
        top->AddPage(circle, "Disp", "");
        wizard = top;
        circle->extensions.SetDataCheck([](GrowthParams&, CrackGrowth&) { return 0; });
        circle->extensions.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth&) {
            v.end_cycle = 1.0;  // the extensions stay those of the grown circle
            return 0;
        });
        KTools::List<FitFrontParams::FitData> fits{step->options.FrontFitData(0)};
        circle->LoadFitData(fits);
        circle->closedFronts = {false};
        GrowthVariables v;
        v.dist_step = GrowthFitTesting::kDa;
        GrowthParams quasi;
        quasi.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
        quasi.kink_angle_strategy = GrowthParams::KinkAngleStrategy::MTS;
        ASSERT_TRUE(circle->LoadGrowthParams(quasi, v, 0, true, 0.0));
        Show(top);  // the wizard activates its page: one refresh of the preview
        ASSERT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
        const DisplayObject::Group* points = shown.Groups().Lookup("point");
        if (nanPoint < 0) {
            EXPECT_FALSE(circle->fitFailed);
            EXPECT_TRUE(circle->IsValid());
            ASSERT_NE(points, nullptr);
            EXPECT_EQ(points->markers ? points->markers->Count() : 0, 60);
            EXPECT_TRUE(prompter.asked.empty());
            KeepShot("growth_display_circle.png");  // the view as fitted at the first paint
            EXPECT_TRUE(circle->painted);
        } else {
            EXPECT_TRUE(circle->fitFailed);
            EXPECT_FALSE(circle->IsValid());
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].title, "Invalid crack front fit");
        }
        top->hide();
    }
}

// A stand-in that takes long (a clock advanced 0.3 s by each run): after the set-up run, a
// change computes nothing inside the observer call and keeps Next disabled; the idle chore then
// computes exactly once, however many changes came before it, and never again without a change.
TEST_F(GrowthDisplayPanelTest, ALongComputationRunsOnceFromTheIdleChorePerChange)
{
    KelTest::ScriptedPrompter prompter;
    Build(1);
    double clock = 0.0;
    page->extensions.SetClock([&clock] { return clock; });
    page->extensions.SetRunner([&](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
        ++runs;
        clock += 0.3;
        for (FrontPoint& p : g.steps[-1].fronts[0].points) p.Ext = 0.01;
        v.end_cycle = v.start_cycle + 100.0;
        return 0;
    });
    GrowthVariables v;
    v.dist_step = 0.05;
    ASSERT_TRUE(page->LoadGrowthParams(Cyclic(), v, 0, true, 0.0));
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    ASSERT_EQ(runs, 1);
    ASSERT_TRUE(page->IsValid());

    page->extension.Set(0.2);
    EXPECT_EQ(runs, 1);  // not inside the observer call
    EXPECT_FALSE(page->IsValid());
    EXPECT_TRUE(WaitFor([this] { return runs >= 2; }, "the computation from the chore"));
    EXPECT_EQ(runs, 2);  // from the chore
    EXPECT_TRUE(page->IsValid());
    EXPECT_EQ(page->extensions.variables.dist_step, 0.2);
    // fixed wait: nothing is to happen: one change computes once, and no event
    // marks that nothing more will
    PumpFor(200);
    EXPECT_EQ(runs, 2);  // never twice for one change

    // Two changes before the chore runs: one computation with both.
    page->extension.Set(0.3);
    page->startCycle.Set(50.0);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(WaitFor([this] { return runs >= 3; }, "the computation from the chore"));
    // fixed wait: nothing is to happen: two changes compute once, and no event
    // marks that nothing more will
    PumpFor(100);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(page->extensions.variables.dist_step, 0.3);
    EXPECT_EQ(page->estimatedCycles.Get(), 100.0);
    EXPECT_EQ(page->endCycle.Get(), 150.0);
    EXPECT_TRUE(prompter.asked.empty());
}

// The command message of one of the fitting group's plot buttons.
FXSelector PlotCommand(FittingOptionsMixin::PlotCommand which)
{
    return FXSEL(SEL_COMMAND, int(GrowthDisplayPanel::ID_PLOT_FIRST) + int(which));
}

// The host of the application's windows: counts the SIF windows it was asked for.
struct CountingHost : GrowthPageHost {
    const LoadStepMap* LoadSteps() override
    {
        ++loadStepAsks;
        return nullptr;
    }
    int AnalysisCodes() override { return 2; }
    int ModelCode() override { return 2; }
    void ShowSifs(GrowthDisplayPanel& page) override { shownFor.push_back(&page); }
    int loadStepAsks = 0;
    std::vector<GrowthDisplayPanel*> shownFor;
};

// Each tick: the modal step of a step-dialog wizard gets `action` (Next or Cancel), at most
// `limit` times, so that a test never hangs.
struct WizardPresser : public FXObject {
    FXApp* app = nullptr;
    FXSelector action = 0;
    int pressed = 0;
    int limit = 8;
    long handle(FXObject*, FXSelector, void*) override
    {
        // Armed again first: Next runs the following step's loop inside this call.
        app->addTimeout(this, 1, 80);
        auto* step = dynamic_cast<KELWizardDBox*>(app->getModalWindow());
        if (step == nullptr || !step->shown()) return 1;
        if (pressed >= limit) {
            app->stopModal(step, FALSE);  // never hang: the test then fails on the count
            return 1;
        }
        ++pressed;
        step->handle(this, FXSEL(SEL_COMMAND, action), nullptr);
        return 1;
    }
};

TEST_F(GrowthDisplayPanelTest, ShowSifsNeedsAHostAndEditParamsRunsTheWizard)
{
    KelTest::ScriptedPrompter prompter;
    Build(1);
    GrowthVariables v;
    v.dist_step = 0.05;
    ASSERT_TRUE(page->LoadGrowthParams(Cyclic(), v, 0, true, 0.0));
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    EXPECT_EQ(page->sifButton->getText(), FXString("Show SIF's"));
    EXPECT_FALSE(page->sifButton->isEnabled());
    CountingHost host;
    page->SetHost(&host);
    EXPECT_TRUE(page->sifButton->isEnabled());
    page->handle(page->sifButton, FXSEL(SEL_COMMAND, GrowthDisplayPanel::ID_SHOW_SIFS), nullptr);
    ASSERT_EQ(host.shownFor.size(), 1u);
    EXPECT_EQ(host.shownFor[0], page);
    page->SetHost(nullptr);
    EXPECT_FALSE(page->sifButton->isEnabled());
    page->SetHost(&host);

    // "Edit growth params" cancelled: the load-step map was asked for, nothing recomputed.
    ASSERT_EQ(runs, 1);
    WizardPresser cancel;
    cancel.app = app;
    cancel.action = FXSEL(0, FXDialogBox::ID_CANCEL);
    cancel.limit = 1;
    app->addTimeout(&cancel, 1, 150);
    page->handle(page->editParamsButton, FXSEL(SEL_COMMAND, GrowthDisplayPanel::ID_EDIT_PARAMS), nullptr);
    app->removeTimeout(&cancel, 1);
    EXPECT_EQ(cancel.pressed, 1);
    EXPECT_EQ(host.loadStepAsks, 1);
    EXPECT_EQ(runs, 1);

    // Gone through to its end: the parameters come back and the extensions are recomputed once.
    WizardPresser next;
    next.app = app;
    next.action = FXSEL(0, KELWizardDBox::ID_NEXT);
    app->addTimeout(&next, 1, 150);
    page->handle(page->editParamsButton, FXSEL(SEL_COMMAND, GrowthDisplayPanel::ID_EDIT_PARAMS), nullptr);
    app->removeTimeout(&next, 1);
    EXPECT_GE(next.pressed, 1);
    EXPECT_LT(next.pressed, next.limit);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(page->extensions.params.growth_type, GrowthParams::GrowthType::SUBCRITICAL);
    EXPECT_TRUE(page->hasCycleRate.Get());  // the schedule came back with its cyclic event
}

// The page on the grown quarter circle: the first paint fits the view to the growth points
// (the camera looks at a point inside their box, no longer at the origin), "crack_growth_factors"
// names the page's list, "Display" hands one plot per front to the plot window with the raw
// extensions, and "Save" writes the EXTENSION file through the chooser (Cancel writes nothing).
TEST_F(GrowthDisplayPanelTest, FirstPaintFitsTheViewAndThePlotButtonsShowAndSaveTheProfiles)
{
    app->create();
    auto& step = circleSteps[0];
    step = std::make_unique<GrowthFitTesting::CircleStep>();
    KelTest::ScriptedPrompter prompter;
    DisplayObject& shown = circleDisplays[0];
    auto* top = new GrowNowWizard(window, ViewCameraSet());
    auto* circle = new GrowthDisplayPanel(top->switcher, top, &shown, nullptr, &step->history, &step->fitter,
                                          nullptr, 1);
    top->AddPage(circle, "Disp", "");
    wizard = top;
    EXPECT_EQ(top->DataOfKind("crack_growth_factors", KELDataMixin::kObsDoubleCheckList), &circle->growthFactors);
    circle->extensions.SetDataCheck([](GrowthParams&, CrackGrowth&) { return 0; });
    circle->extensions.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth&) {
        v.end_cycle = 1.0;
        return 0;
    });
    KTools::List<FitFrontParams::FitData> fits{step->options.FrontFitData(0)};
    circle->LoadFitData(fits);
    circle->closedFronts = {false};
    GrowthVariables v;
    v.dist_step = GrowthFitTesting::kDa;
    GrowthParams quasi;
    quasi.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    quasi.kink_angle_strategy = GrowthParams::KinkAngleStrategy::MTS;
    ASSERT_TRUE(circle->LoadGrowthParams(quasi, v, 0, true, 0.0));
    EXPECT_FALSE(circle->painted);
    Show(top);
    // The first paint comes with the server's exposure, late on a loaded machine.
    ASSERT_TRUE(PumpUntil([circle] { return circle->painted; }));
    const DisplayObject::Group* points = shown.Groups().Lookup("point");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->markers ? points->markers->Count() : 0, 60);
    const KELView::Camera camera = circle->viewOpt->GetViewRecord()->current;
    // The growth points lie on the quarter circle of radius R + da in the first quadrant.
    const double reach = GrowthFitTesting::kR + 2.0 * GrowthFitTesting::kDa;
    EXPECT_GT(camera.centre.x, 0.0);
    EXPECT_GT(camera.centre.y, 0.0);
    EXPECT_LT(camera.centre.x, reach);
    EXPECT_LT(camera.centre.y, reach);
    EXPECT_TRUE(prompter.asked.empty());

    struct Shown {
        std::string yLabel, title;
        int raw = 0, fit = 0;
        double firstExtension = 0.0;
    };
    std::vector<Shown> plots;
    circle->plotShow = [&plots](FXApp*, const KTools::List<KTools::UPair<double>>& raw,
                                const KTools::List<KTools::UPair<double>>& fit, const KTools::String& x,
                                const KTools::String& y, const KTools::String& title) {
        EXPECT_EQ(x, KTools::String("x"));
        plots.push_back({y.CStr(), title.CStr(), raw.Count(), fit.Count(), raw.Count() ? raw[0].second : 0.0});
    };
    // Moving polynomial fit: the raw data alone.
    circle->handle(circle, PlotCommand(FittingOptionsMixin::kExtensionDisplay), nullptr);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].yLabel, "extension");
    EXPECT_EQ(plots[0].title, "Crack front: 1");
    EXPECT_EQ(plots[0].raw, 60);
    EXPECT_EQ(plots[0].fit, 0);
    EXPECT_DOUBLE_EQ(plots[0].firstExtension, step->history.steps[-1].fronts[0].points[0].Ext);
    circle->handle(circle, PlotCommand(FittingOptionsMixin::kKinkDisplay), nullptr);
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots[1].yLabel, "kink angle (radians)");

    const std::string file = HomeFile("circle_extension.txt", "");
    std::filesystem::remove(file);
    prompter.CancelFile();
    circle->handle(circle, PlotCommand(FittingOptionsMixin::kExtensionSave), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));
    prompter.AnswerFile(file.c_str());
    circle->handle(circle, PlotCommand(FittingOptionsMixin::kExtensionSave), nullptr);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "EXTENSION");
    EXPECT_EQ(lines[3], "NUM_CRACK_FRONTS: 1");
    EXPECT_EQ(lines[4], "CRACK_FRONT: 0 60");
    // The first raw pair: position 0 and the first point's extension.
    std::istringstream first(lines[7]);
    double x = -1.0, y = -1.0;
    first >> x >> y;
    EXPECT_EQ(x, 0.0);
    EXPECT_NEAR(y, step->history.steps[-1].fronts[0].points[0].Ext, 1e-15);
    EXPECT_EQ(lines.back(), "}");
    top->hide();
}

}  // namespace
