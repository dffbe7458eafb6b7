// The crack-front result dialogs' own 3-D views on the real toolkit: each draws the chosen front
// ("A" at its start, "B" at its stop, the line through its points) and aims its camera at the
// front's local frame when the front changes, and opening one leaves a history without load-step
// maps without any. The history: crack step 0 with one front (three for the all-steps dialog,
// which lists the fronts of the first step), crack step 1 with three; front f
// of step s runs at y = 3 + 10 f, z = s, from x = -0.5 through points at x = 0, 1, 2 to x = 2.5,
// and its points carry K for two load steps (so two load steps without a map). The frames of the
// newest step centre front f at (1, 3 + 10 f, 1). The core's tables hold 10 + 5x + front at
// x = 0, 0.5, 1, so a page tells which front it was asked for.
#include <filesystem>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "display/display_object.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/dialogs/front_field_dialogs.hpp"
#include "gui/results/dialogs/ks_all_dialog.hpp"
#include "gui/results/dialogs/ks_dialog.hpp"
#include "gui/results/dialogs/ks_path_dialog.hpp"
#include "gui/results/dialogs/ring_dialogs.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

double FrontY(int front) { return 3.0 + 10.0 * front; }

CrackStep Step(int fronts, int z)
{
    CrackStep step;
    for (int f = 0; f < fronts; ++f) {
        CrackFront front;
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            point.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kKs | FrontPoint::kCODs;
            point.NPos = 0.5 * p;
            point.Coord = Vec3D(p, FrontY(f), z);
            for (int k = 0; k < 2; ++k) point.Ks.Append(Vec3D(10.0 + 5.0 * point.NPos + k, 1.0, 0.0));
            front.points.Append(point);
        }
        step.fronts.Append(front);
    }
    return step;
}

FlawGeometry::LocalSegmentOrientList NewestStepFrames()
{
    FlawGeometry::LocalSegmentOrientList frames;
    for (int f = 0; f < 3; ++f) {
        FlawGeometry::LocalSegmentOrient frame;
        frame.center = Vec3D(1.0, FrontY(f), 1.0);
        frame.size = Vec3D(6.0, 6.0, 0.1);
        frame.axis1 = Vec3D(1.0, 0.0, 0.0);
        frame.axis2 = Vec3D(0.0, 1.0, 0.0);
        frame.axis3 = Vec3D(0.0, 0.0, 1.0);
        frames.orients.Append(frame);
        frames.front_segment.Append(f);
    }
    return frames;
}

std::unique_ptr<FileOutputTable> FrontTable(int front)
{
    auto table = std::make_unique<FileOutputTable>();
    table->SetColumnLabel(0, "NCoord");
    table->SetColumnLabel(1, "KI");
    for (int r = 0; r < 3; ++r) {
        table->SetCell(r, 0, 0.5 * r);
        table->SetCell(r, 1, 10.0 + 2.5 * r + front);
    }
    return table;
}

class FrontTableCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units fem, Units display) override
    {
        FakeCore::GetSifTable(crackStep, front, loadStep, substep, flags, fem, display);
        return FrontTable(front);
    }
    std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units fem, Units display) override
    {
        FakeCore::GetCODTable(crackStep, front, loadStep, substep, flags, fem, display);
        return FrontTable(front);
    }
    std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int crackStep, int front, int loadStep, int substep,
                                                              int flags, Units fem, Units display) override
    {
        FakeCore::GetElectrostaticERRTable(crackStep, front, loadStep, substep, flags, fem, display);
        return FrontTable(front);
    }
    std::unique_ptr<FileOutputTable> GetJIntTable(int crackStep, int front, int loadStep, int substep, bool byRing,
                                                  int ring, int point, int flags, Units fem, Units display) override
    {
        FakeCore::GetJIntTable(crackStep, front, loadStep, substep, byRing, ring, point, flags, fem, display);
        return FrontTable(front);
    }
    std::unique_ptr<FileOutputTable> GetSifPathTable(int loadStep, int substep, const SifPathParams& path, int flags,
                                                     Units fem, Units display) override
    {
        FakeCore::GetSifPathTable(loadStep, substep, path, flags, fem, display);
        return FrontTable(0);
    }
};

class FrontDialogViews : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        MakeHistory(1);
        model.BeginGroup("solid");
        model.AddTriangle(Vec3D(0, 0, 1), Vec3D(3, 0, 1), Vec3D(0, 30, 1));
        model.EndGroup();
        fs::create_directories("/tmp/frontdlg_screens");
    }

    // Crack step 0 with `firstFronts` fronts, crack step 1 with three.
    void MakeHistory(int firstFronts)
    {
        history = CrackGrowth();
        history.steps.Append(Step(firstFronts, 0));
        history.steps.Append(Step(3, 1));
        for (int s = 0; s < 2; ++s)
            for (int f = 0; f < history.steps[s].fronts.Count(); ++f) {
                history.SetFrontStart(s, f, Vec3D(-0.5, FrontY(f), s));
                history.SetFrontStop(s, f, Vec3D(2.5, FrontY(f), s));
            }
    }

    // The dialog as its command opens it, once its view has had its first paint.
    template <class Dialog>
    Dialog* Open()
    {
        Dialog* dialog = nullptr;
        if constexpr (std::is_constructible_v<Dialog, FX::FXComposite*, FX::FXTopWindow*, const KELView::Camera&,
                                              CrackGrowth*, SifCompParams*, const Units*, const Units*,
                                              FlawGeometry::LocalSegmentOrientList*, DisplayObject*,
                                              KCore::KELCore*>)
            dialog = new Dialog(window, nullptr, KELView::Camera(), &history, &sif, &units, &units, &frames, &model,
                                &core);
        else
            dialog = new Dialog(window, nullptr, KELView::Camera(), &history, &units, &units, &frames, &model, &core);
        window->resize(1100, 640);
        Show();
        dialog->Canvas()->update();
        EXPECT_TRUE(WaitFor([dialog] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
        RunIdle();
        return dialog;
    }

    static const KELView::Camera& Camera(PlotDialogBase* dialog)
    {
        return static_cast<const KELViewOptPanel*>(dialog->ViewPanel())->GetViewRecord()->current;
    }

    // The "labels" group of the dialog's view holds front `front` of crack step `step`.
    static void ExpectFrontDrawn(PlotDialogBase* dialog, int step, int front)
    {
        SCOPED_TRACE("step " + std::to_string(step) + ", front " + std::to_string(front));
        const DisplayObject::Group* labels = dialog->Display().Groups().Find("labels");
        ASSERT_NE(labels, nullptr);
        ASSERT_NE(labels->texts, nullptr);
        ASSERT_EQ(labels->texts->Count(), 2);
        EXPECT_EQ((*labels->texts)[0].text, KTools::String("A"));
        EXPECT_EQ((*labels->texts)[0].pos, Vec3D(-0.5, FrontY(front), step));
        EXPECT_EQ((*labels->texts)[1].text, KTools::String("B"));
        EXPECT_EQ((*labels->texts)[1].pos, Vec3D(2.5, FrontY(front), step));
        ASSERT_NE(labels->vectors, nullptr);
        ASSERT_EQ(labels->vectors->Count(), 4);  // start to point 0, two segments, point 2 to stop
        EXPECT_EQ((*labels->vectors)[1].tail, Vec3D(0.0, FrontY(front), step));
        EXPECT_EQ((*labels->vectors)[2].head, Vec3D(2.0, FrontY(front), step));
    }

    static void ExpectAimedAt(PlotDialogBase* dialog, int front)
    {
        EXPECT_NEAR(Camera(dialog).centre.x, 1.0, 1e-12);
        EXPECT_NEAR(Camera(dialog).centre.y, FrontY(front), 1e-12);
    }

    // Opens the dialog: front 0 of the last step drawn; choosing front 2 draws that front and
    // aims the view at its frame; the history keeps no load-step map throughout.
    template <class Dialog>
    void ChecksTheLastStepsFronts(const std::string& shot)
    {
        auto* dialog = Open<Dialog>();
        EXPECT_EQ(history.loadStepMaps.Count(), 0);
        ASSERT_EQ(dialog->Fronts().labels.Count(), 3);
        ExpectFrontDrawn(dialog, 1, 0);
        dialog->frontChoice.Set(2);
        ExpectFrontDrawn(dialog, 1, 2);
        ExpectAimedAt(dialog, 2);
        ExpectFirstPagePlotsFront(dialog, 2);
        Screenshot(shot);
        dialog->frontChoice.Set(1);
        ExpectFrontDrawn(dialog, 1, 1);
        ExpectAimedAt(dialog, 1);
        EXPECT_EQ(history.loadStepMaps.Count(), 0);
        ExpectFirstPagePlotsFront(dialog, 1);
        EXPECT_EQ(model.Groups().Find("labels"), nullptr);  // the caller's display stays as it was
    }

    // The first page's first curve: the core's values for front `front`, 10 + 5x + front.
    template <class Dialog>
    static void ExpectFirstPagePlotsFront(Dialog* dialog, int front)
    {
        const PlotParams& page = dialog->Plots().Plots()[0];
        ASSERT_GE(page.curves.Count(), 1);
        ASSERT_EQ(page.curves[0].Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(page.curves[0][i].first, 0.5 * i);
            EXPECT_EQ(page.curves[0][i].second, 10.0 + 2.5 * i + front);
        }
    }

    FrontTableCore core;
    CrackGrowth history;
    SifCompParams sif;
    Units units;
    FlawGeometry::LocalSegmentOrientList frames = NewestStepFrames();
    DisplayObject model;
};

TEST_F(FrontDialogViews, TheSingleStepDialogDrawsTheChosenFrontOfTheChosenStep)
{
    auto* dialog = Open<KsDialog>();
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
    ASSERT_EQ(dialog->ChosenCrackStep(), 1);
    // Two load steps from the points' K values, looked up without a map: "1", "2", "sum".
    EXPECT_EQ(dialog->LoadSteps().labels.Count(), 3);
    ExpectFrontDrawn(dialog, 1, 0);
    dialog->frontChoice.Set(2);
    ExpectFrontDrawn(dialog, 1, 2);
    ExpectAimedAt(dialog, 2);
    ExpectFirstPagePlotsFront(dialog, 2);
    Screenshot("/tmp/frontdlg_screens/ks_dialog_front_drawn.png");
    // Crack step 0 has one front: the choice falls back to front 0, drawn on step 0.
    dialog->crackStepChoice.Set(1);
    ASSERT_EQ(dialog->ChosenCrackStep(), 0);
    EXPECT_EQ(dialog->frontChoice.Get(), 0);
    ExpectFrontDrawn(dialog, 0, 0);
    ExpectAimedAt(dialog, 0);
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
    EXPECT_EQ(model.Groups().Find("labels"), nullptr);
}

TEST_F(FrontDialogViews, OneLoadStepWithoutAMapGivesADisabledOneAndNoSum)
{
    // One K value per point: one load step, counted without giving the history a map.
    for (CrackStep& step : history.steps)
        for (CrackFront& front : step.fronts)
            for (FrontPoint& point : front.points) point.Ks.Remove(1);
    auto* dialog = Open<KsDialog>();
    ASSERT_EQ(dialog->LoadSteps().labels.Count(), 1);
    EXPECT_EQ(dialog->LoadSteps().labels[0], KTools::String("1"));
    EXPECT_FALSE(dialog->LoadSteps().enabled);
    EXPECT_EQ(dialog->LoadSteps().sumPosition, 0);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);
    EXPECT_EQ(dialog->subStepChoice.Get(), 0);
    ASSERT_EQ(dialog->SubSteps().codes.Count(), 1);
    EXPECT_EQ(dialog->SubSteps().codes[0], 0);
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
}

TEST_F(FrontDialogViews, TheAllStepsDialogDrawsTheChosenFrontOfTheLastStep)
{
    // The dialog lists the fronts of the first crack step: give it three there too.
    MakeHistory(3);
    ChecksTheLastStepsFronts<KsAllDialog>("/tmp/frontdlg_screens/ks_all_dialog_front_drawn.png");
}

TEST_F(FrontDialogViews, TheRingDialogDrawsTheChosenFrontOfTheLastStep)
{
    ChecksTheLastStepsFronts<JsDialog>("/tmp/frontdlg_screens/js_dialog_front_drawn.png");
}

TEST_F(FrontDialogViews, TheCodDialogDrawsTheChosenFrontOfTheLastStep)
{
    ChecksTheLastStepsFronts<CODDialog>("/tmp/frontdlg_screens/cod_dialog_front_drawn.png");
}

TEST_F(FrontDialogViews, TheElectrostaticDialogDrawsTheChosenFrontOfTheLastStep)
{
    ChecksTheLastStepsFronts<ESERRDialog>("/tmp/frontdlg_screens/eserr_dialog_front_drawn.png");
}

TEST_F(FrontDialogViews, ThePathDialogDrawsItsPathInItsOwnView)
{
    auto* dialog = Open<KsPathDialog>();
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
    const DisplayObject::Group* path = dialog->Display().Groups().Find("path");
    ASSERT_NE(path, nullptr);
    ExpectFirstPagePlotsFront(dialog, 0);
    EXPECT_EQ(model.Groups().Find("path"), nullptr);
    Screenshot("/tmp/frontdlg_screens/ks_path_dialog_path_drawn.png");
}

TEST_F(FrontDialogViews, TheContourIntegralDialogShowsTheModelInItsOwnView)
{
    KTools::List<Vec3D> points;
    KTools::List<KTools::List<double>> values;
    for (int p = 0; p < 3; ++p) {
        points.Append(Vec3D(p, FrontY(0), 1.0));
        KTools::List<double> rings;
        rings.Append(100.0 + p);
        rings.Append(110.0 + p);
        values.Append(rings);
    }
    auto* dialog = new CIdataDialog(window, nullptr, KELView::Camera(), points, values, &history, &units, &units,
                                    &frames, &model, &core);
    window->resize(1100, 640);
    Show();
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([dialog] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    EXPECT_TRUE(dialog->ViewFitted());
    // The dialog's display is a copy of the model's: its "solid" group, drawn in its own view.
    EXPECT_NE(dialog->Display().Groups().Find("solid"), nullptr);
    EXPECT_NE(&dialog->Display(), &model);
    Screenshot("/tmp/frontdlg_screens/ci_data_dialog_view.png");
}

}  // namespace
