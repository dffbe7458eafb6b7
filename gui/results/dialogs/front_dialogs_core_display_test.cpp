// The crack-front dialogs over the real core's tables on in-memory histories, their plots
// checked against the values put in: the all-steps SIF dialog, the COD and electrostatic
// dialogs, the J-by-ring dialog and the path SIF dialog. Two load steps of one results step
// each; values exactly representable, so the sums are exact too.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "gui/results/dialogs/front_field_dialogs.hpp"
#include "gui/results/dialogs/ks_all_dialog.hpp"
#include "gui/results/dialogs/ks_path_dialog.hpp"
#include "gui/results/dialogs/ring_dialogs.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/core/front_history_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using Flags = KCore::KELCore::WriteSifFlags;
// Five points a quarter apart put the front's positions at 0, 0.25, 0.5, 0.75 and 1, so index 2 is
// the middle point that the by-ring check reads.
constexpr int kPoints = 5;
constexpr int kRings = 3;

// Quarters have an exact binary form, which lets the checks below compare plotted values with
// EXPECT_EQ instead of a tolerance.
double X(int i) { return 0.25 * i; }

// The real core's front and path tables.
class RealTableCore : public KelTest::FakeCore {
public:
    // The qualified call goes straight to KELCore's own table code and passes over FakeCore, the
    // direct base. An unqualified call would come back to this override and recurse without end.
    std::unique_ptr<FileOutputTable> GetSifTable(int c, int f, int l, int s, int flags, Units fem,
                                                 Units display) override
    {
        return KCore::KELCore::GetSifTable(c, f, l, s, flags, fem, display);
    }
    std::unique_ptr<FileOutputTable> GetCODTable(int c, int f, int l, int s, int flags, Units fem,
                                                 Units display) override
    {
        return KCore::KELCore::GetCODTable(c, f, l, s, flags, fem, display);
    }
    std::unique_ptr<FileOutputTable> GetElectrostaticERRTable(int c, int f, int l, int s, int flags, Units fem,
                                                              Units display) override
    {
        return KCore::KELCore::GetElectrostaticERRTable(c, f, l, s, flags, fem, display);
    }
    std::unique_ptr<FileOutputTable> GetJIntTable(int c, int f, int l, int s, bool byRing, int ring, int point,
                                                  int flags, Units fem, Units display) override
    {
        return KCore::KELCore::GetJIntTable(c, f, l, s, byRing, ring, point, flags, fem, display);
    }
    std::unique_ptr<FileOutputTable> GetSifPathTable(int l, int s, const SifPathParams& path, int flags, Units fem,
                                                     Units display) override
    {
        return KCore::KELCore::GetSifPathTable(l, s, path, flags, fem, display);
    }
};

// Crack step s: K_I = 10 + 5x + s (load step 1) and 1 + x (load step 2); COD 0.5 (1 + x) and
// 0.25; J 4 and 5; ring r (from 0) J = 100 (r + 2) + x in load step 1, 1 in load step 2.
CrackStep Step(int s)
{
    // Both crack steps share positions and differ only through s in K_I of load step 1, so a curve
    // taken from the wrong crack step is off by exactly 1.
    CrackStep step;
    CrackFront front;
    for (int i = 0; i < kPoints; ++i) {
        FrontPoint p;
        // The mask names the fields filled in below; a field added to the point needs its flag
        // here too.
        p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kJs | FrontPoint::kCODs |
                 FrontPoint::kEPJs;
        p.NPos = X(i);
        // The front is a straight line of length 1 along x, so the coordinate and the normalized
        // position are the same number.
        p.Coord = KTools::Vec3D(X(i), 0.0, 0.0);
        // The first entry appended is load step 1, the second load step 2. At x = 0.5 in crack
        // step 1 they are 13.5 and 1.5, which add up to the 15 that the all-steps test expects.
        p.Ks.Append(KTools::Vec3D(10.0 + 5.0 * X(i) + s, 1.0, 0.0));
        p.Ks.Append(KTools::Vec3D(1.0 + X(i), 2.0, 0.0));
        p.CODs.Append(KTools::Vec3D(0.5 * (1.0 + X(i)), 0.0, 0.0));
        p.CODs.Append(KTools::Vec3D(0.25, 0.0, 0.0));
        p.Js.Append(4.0);
        p.Js.Append(5.0);
        // The outer list runs over load steps and the inner one over rings. Ring index 1 at x =
        // 0.5 holds 300.5 in load step 1 and a flat 1 in load step 2, so the two load steps can't
        // be mistaken for each other.
        for (int l = 0; l < 2; ++l) {
            KTools::List<double> rings;
            for (int r = 0; r < kRings; ++r) rings.Append(l == 0 ? 100.0 * (r + 2) + X(i) : 1.0);
            p.EPJs.Append(rings);
        }
        front.points.Append(p);
    }
    step.fronts.Append(front);
    return step;
}

class FrontDialogsRealCore : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the window is used.
        if (HasFatalFailure()) return;
        // The core owns the history and the dialogs are handed the bare pointer, so the object
        // must stay in place while a dialog is open.
        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        KelTest::GrowthOf(core).crackGrowth->steps.Append(Step(0));
        KelTest::GrowthOf(core).crackGrowth->steps.Append(Step(1));
        // Load steps 1 and 2 get one substep each, coded 0, matching the two values every point
        // carries per quantity.
        LoadStepMap map;
        map.AddSubStep(1, 0);
        map.AddSubStep(2, 0);
        KelTest::GrowthOf(core).crackGrowth->SetLoadStepMap(0, map);
        window->resize(700, 480);
    }

    // The tests fetch the plot again after changing a choice instead of relying on a reference
    // taken before it.
    const PlotParams& Plot(PlotDialogBase* dialog, int index)
    {
        return dialog->GetPlotManager().Plots()[index];
    }

    RealTableCore core;
    SifCompParams sif;
    Units units;
};

TEST_F(FrontDialogsRealCore, AllStepsPlotsEachStepsSumOfLoadSteps)
{
    // No front frames and no model are passed: these tests look at the plots alone. The dialog is
    // a child of the window, which deletes it, so the tests don't.
    auto* dialog = new KsAllDialog(window, nullptr, KELView::Camera(), KelTest::GrowthOf(core).crackGrowth.get(), &sif, &units, &units,
                                   nullptr, nullptr, &core);
    Show();
    // The expected values hold only for the summed load steps, so the test stops here if the
    // dialog opened on a single one.
    ASSERT_TRUE(dialog->SumChosen());
    const PlotParams& ki = Plot(dialog, 0);
    // One curve for each crack step, in the order of the history.
    ASSERT_EQ(ki.curves.Count(), 2);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(ki.curves[s].Count(), kPoints);
        for (int i = 0; i < kPoints; ++i) {
            EXPECT_EQ(ki.curves[s][i].first, X(i));
            // The sum of (10 + 5x + s) and (1 + x): at x = 1 in crack step 1 that is 16 + 2 = 18.
            EXPECT_EQ(ki.curves[s][i].second, 11.0 + 6.0 * X(i) + s);
        }
    }
}

TEST_F(FrontDialogsRealCore, CodAndElectrostaticPlotTheValuesOfTheLastStep)
{
    auto* cod = new CODDialog(window, nullptr, KELView::Camera(), KelTest::GrowthOf(core).crackGrowth.get(), &units, &units, nullptr,
                              nullptr, &core);
    Show();
    const PlotParams& opening = Plot(cod, 0);
    // A single curve, since this dialog shows the last crack step alone. The two load steps add to
    // 0.5 (1 + x) + 0.25, which is 1.25 at x = 1.
    ASSERT_EQ(opening.curves.Count(), 1);
    for (int i = 0; i < kPoints; ++i) EXPECT_EQ(opening.curves[0][i].second, 0.75 + 0.5 * X(i));  // "sum"
    // The choice counts from 0, so this is load step 1. The 0.25 of load step 2 drops out and x =
    // 1 now gives 1.
    cod->loadStepChoice.Set(0);
    for (int i = 0; i < kPoints; ++i) EXPECT_EQ(Plot(cod, 0).curves[0][i].second, 0.5 * (1.0 + X(i)));

    auto* err = new ESERRDialog(window, nullptr, KELView::Camera(), KelTest::GrowthOf(core).crackGrowth.get(), &units, &units, nullptr,
                                nullptr, &core);
    // Show() has already run for the first dialog, so this one is created by hand. Its create() is
    // what picks the load step and fills the plots; without it there would be nothing to check.
    err->create();
    ASSERT_TRUE(err->SumChosen());
    const PlotParams& rate = Plot(err, 0);
    ASSERT_EQ(rate.curves.Count(), 1);
    ASSERT_EQ(rate.curves[0].Count(), kPoints);
    for (int i = 0; i < kPoints; ++i) EXPECT_EQ(rate.curves[0][i].second, 9.0);  // 4 + 5
}

TEST_F(FrontDialogsRealCore, RingsAlongTheFrontAndByRing)
{
    auto* js = new JsDialog(window, nullptr, KELView::Camera(), KelTest::GrowthOf(core).crackGrowth.get(), &units, &units, nullptr,
                            nullptr, &core);
    Show();
    // One entry for each ring and a last one for all of them together.
    ASSERT_EQ(js->Rings().labels.Count(), kRings + 1);
    // Load step 1 alone: in the sum each ring would be higher by the 1 of load step 2.
    js->loadStepChoice.Set(0);
    js->ringIndex.Set(kRings);  // "all"
    const PlotParams& j = Plot(js, 0);
    ASSERT_EQ(j.curves.Count(), kRings);
    for (int r = 0; r < kRings; ++r)
        for (int i = 0; i < kPoints; ++i) EXPECT_EQ(j.curves[r][i].second, 100.0 * (r + 2) + X(i));
    js->dataOption.Set(1);  // By Ring at the middle point, x = 0.5
    // The axes have changed roles: one curve with a point for each ring, where before there was a
    // curve for each ring.
    ASSERT_EQ(Plot(js, 0).curves.Count(), 1);
    ASSERT_EQ(Plot(js, 0).curves[0].Count(), kRings);
    for (int r = 0; r < kRings; ++r) {
        // Ring numbers on the axis start at 2, so index 0 is plotted at 2 with the value 200.5.
        EXPECT_EQ(Plot(js, 0).curves[0][r].first, r + 2.0);
        EXPECT_EQ(Plot(js, 0).curves[0][r].second, 100.0 * (r + 2) + 0.5);
    }
}

TEST_F(FrontDialogsRealCore, PathPlotsTheFactorsAtThePathsPoints)
{
    // Straight fronts through (0, 0, 0), (1, 0, 0), (1, 2, 0): the path through their middles is
    // 0, 1 and 3 long there; K_I = 10 + step in load step 1, 20 in load step 2.
    CoreTableTesting::StraightFronts f;
    // One front for each point of the path, so the crack step index s is also the index of the
    // plotted point.
    f.centres = CoreTableTesting::BentPath();
    f.loadSteps = 2;
    f.k = [](int s, int, int l) { return KTools::Vec3D(l == 1 ? 10.0 + s : 20.0, 0.0, 0.0); };
    *KelTest::GrowthOf(core).crackGrowth = CoreTableTesting::StraightFrontHistory(f);
    // The whole history, load-step map included, was overwritten in place before this, so the
    // pointer handed over here already leads to the straight fronts.
    auto* path = new KsPathDialog(window, nullptr, KELView::Camera(), KelTest::GrowthOf(core).crackGrowth.get(), &sif, &units, &units,
                                  nullptr, nullptr, &core);
    Show();
    ASSERT_TRUE(path->SumChosen());
    // Running lengths: the first leg is 1 long and the second 2, which puts the last point at 3.
    const double lengths[] = {0.0, 1.0, 3.0};
    const PlotParams& ki = Plot(path, 0);
    ASSERT_EQ(ki.curves.Count(), 1);
    ASSERT_EQ(ki.curves[0].Count(), 3);
    for (int s = 0; s < 3; ++s) {
        // Lengths are computed from coordinates and may be rounded, hence the tolerant comparison;
        // the factors are compared exactly.
        EXPECT_DOUBLE_EQ(ki.curves[0][s].first, lengths[s]);
        // 10 + s from load step 1 plus 20 from load step 2, so 32 at the last point.
        EXPECT_EQ(ki.curves[0][s].second, 30.0 + s);
    }
    path->loadStepChoice.Set(0);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Plot(path, 0).curves[0][s].second, 10.0 + s);
}

}  // namespace
