// The grow-and-merge wizard on a display (label gui, under xvfb-run), with a stand-in for the
// growth computation (every point grows by the median extension, as at equal K): two coplanar
// half-penny cracks of radius 1 whose grown circles meet where the closed form puts it; Finish
// hands back the factors of checked fronts and 0 for unchecked ones with one fitting entry;
// Cancel on either page leaves the caller's records; the template page starts from a fifth of
// the mean extension in the absolute mode and draws the templates of the merged front. Captures
// of both pages are kept as PNG.
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/grow_merge_display_panel.hpp"
#include "gui/growth_plan/grow_merge_wizard.hpp"
#include "gui/growth_plan/merge_template_display_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/windows/modal_steps.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::List;
using KTools::Vec3D;

// Two half-penny cracks of radius 1 on the face y = 0 of a box, centres 2 c apart; with a third
// front far off when asked (it never meets the others). With a floor below 0 the box reaches
// below the cracks, so that their ends lie inside it.
struct Pennies {
    Pennies(double c, bool third, double floor = 0.0)
    {
        using namespace FrontFitTesting;
        box = MakeBox(Vec3D(-4, floor, -1), Vec3D(12, 3, 1));
        List<GeomFront> geoms;
        List<double> centres{-c, c};
        if (third) centres.Append(8.0);
        for (double cx : centres) {
            List<FrontPoint> points;
            for (int i = 0; i < 60; ++i) {
                const double t = std::numbers::pi * (1.0 - i / 59.0);
                const Vec3D radial(std::cos(t), std::sin(t), 0.0);
                points.Append(GrownPoint(Vec3D(cx, 0, 0) + radial, radial, Vec3D(0, 0, 1), 0.0, i / 59.0));
            }
            fronts.Append(points);
            geoms.Append(ArcFront(Vec3D(cx, 0, 0), 1.0, std::numbers::pi, 0.0, 16));
        }
        fitter = MakeFitter(geoms, fronts);
        fitter.SetSurfaceTree(box.get());
        for (int f = 0; f < fronts.Count(); ++f) {
            history.EnsureFront(0, f);
            history.steps[0].fronts[f].points = fronts[f];
        }
    }
    std::unique_ptr<KTools::SearchTreePoly> box;
    List<List<FrontPoint>> fronts;
    FlawFront fitter;
    CrackGrowth history;
};

// What the caller hands the wizard, written out so that a change anywhere shows.
std::string Fingerprint(const CrackGrowth& cg, const GrowthVariables& v, const TemplateParams& t)
{
    std::string s;
    for (const CrackStep& step : cg.steps)
        for (const CrackFront& front : step.fronts)
            for (const FrontPoint& p : front.points) s += std::to_string(p.Ext) + "," + std::to_string(p.Coord.x) + ";";
    s += "|" + std::to_string(v.dist_step) + "," + std::to_string(v.cycles_step);
    for (int i = 0; i < v.front_mult.Count(); ++i) s += "," + std::to_string(v.front_mult[i]);
    s += "|" + std::to_string(int(t.radius_type));
    for (int i = 0; i < t.radii.Count(); ++i) s += "," + std::to_string(t.radii[i]);
    return s;
}

class GrowMergeWizardTest : public KelTest::KitWindowTest {
protected:
    void Build(double c, bool third, KTools::List<double> multipliers, double floor = 0.0)
    {
        app->create();
        pennies = std::make_unique<Pennies>(c, third, floor);
        wizard = new GrowMergeWizard(window, "Crack growth & merge", display, ViewCameraSet(), nullptr, nullptr,
                                     pennies->history, &pennies->fitter, &merge);
        wizard->dispPage->step.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
            for (CrackFront& front : g.steps[-1].fronts)
                for (FrontPoint& p : front.points) p.Ext = v.dist_step;
            return 0;
        });
        wizard->dispPage->order.Set(3);
        variables.dist_step = 0.2;
        variables.front_mult = multipliers;
        templates.radius_type = TemplateParams::ABSOLUTE;
        templates.radii = {0.1};
        wizard->create();
        wizard->SetInputs(GrowthParams(), variables, Msh3D::MeshParams(), templates);
    }
    void Keep(const std::string& file)
    {
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        std::filesystem::create_directories("/tmp/growwiz2_screens");
        KitWindowTest::Keep(image, "/tmp/growwiz2_screens/" + file);
    }
    void TearDown() override
    {
        delete wizard;
        wizard = nullptr;
        KitWindowTest::TearDown();
    }

    DisplayObject display;
    std::unique_ptr<Pennies> pennies;
    GrowMergeData merge;
    GrowthVariables variables;
    TemplateParams templates;
    GrowMergeWizard* wizard = nullptr;
};

// Centres 2.2 apart, grown by 0.2: the circles of radius 1.2 meet at x = 0,
// y = sqrt(1.2^2 - 1.1^2) = 0.4796; 2.6 apart they do not, and Next stays disabled.
TEST_F(GrowMergeWizardTest, TheGrownFrontsMeetAtTheCirclesIntersection)
{
    Build(1.1, false, {1.0, 1.0});
    ASSERT_EQ(merge.crossingPoints.Count(), 1);
    EXPECT_NEAR(merge.crossingPoints[0].x, 0.0, 1e-3);
    EXPECT_NEAR(merge.crossingPoints[0].y, std::sqrt(1.2 * 1.2 - 1.1 * 1.1), 1e-3);
    EXPECT_TRUE(wizard->dispPage->IsValid());
    Show(wizard);
    Keep("grow_merge_disp.png");
    KelTest::Press(wizard->nextButton);
    EXPECT_TRUE(WaitFor([&] { return wizard->templPage->templatesDrawn > 0; }, "the templates drawn"));
    // The first activation: a fifth of the mean extension 0.2 in the absolute mode.
    EXPECT_NEAR(wizard->templPage->radius.Get(), 0.04, 1e-12);
    EXPECT_GT(wizard->templPage->templatesDrawn, 0);
    Keep("grow_merge_templ.png");
    delete wizard;
    wizard = nullptr;

    merge = GrowMergeData();
    Build(1.3, false, {1.0, 1.0});
    EXPECT_EQ(merge.crossingPoints.Count(), 0);
    EXPECT_FALSE(wizard->dispPage->IsValid());
}

// Centres 2.6 apart, grown by 0.25: circles of radius 1.25 do not meet. Each change of the
// increment shows "Grow Merge Error" once; a change of the fit type alone shows nothing again.
TEST_F(GrowMergeWizardTest, FrontsThatDoNotMeetShowTheMergeErrorAfterAnEdit)
{
    Build(1.3, false, {1.0, 1.0});
    KelTest::BoxPrompter prompter;
    Show(wizard);
    // fixed wait: nothing is to happen: loading the wizard asks nothing, and no event
    // marks that nothing more will
    PumpFor(50);
    EXPECT_TRUE(prompter.asked.empty());  // loading arms nothing
    wizard->dispPage->median.Set(0.25);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(prompter.asked[0].title, "Grow Merge Error");
    EXPECT_EQ(prompter.asked[0].text, "Grow Merge Error: Crack fronts do not intersect/overlap.");
    EXPECT_FALSE(wizard->dispPage->IsValid());
    wizard->dispPage->fitType.Set(4);
    EXPECT_EQ(prompter.asked.size(), 1u);
    wizard->dispPage->median.Set(0.2);
    EXPECT_EQ(prompter.asked.size(), 2u);
}

// With the box reaching below the cracks their grown ends lie inside it: an edit shows the
// "Extrapolation warning" and Next stays disabled although the fronts meet.
TEST_F(GrowMergeWizardTest, EndsInsideTheModelShowTheExtrapolationWarning)
{
    Build(1.1, false, {1.0, 1.0}, -0.5);
    KelTest::BoxPrompter prompter;
    Show(wizard);
    // fixed wait: nothing is to happen: loading the wizard asks nothing, and no event
    // marks that nothing more will
    PumpFor(50);
    EXPECT_TRUE(prompter.asked.empty());
    wizard->dispPage->median.Set(0.21);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[0].title, "Extrapolation warning");
    EXPECT_EQ(prompter.asked[0].text, "Crack front end points might fall inside.\nVerify before proceeding.");
    EXPECT_GT(merge.crossingPoints.Count(), 0);
    EXPECT_TRUE(wizard->dispPage->step.endPointsInside);
    EXPECT_FALSE(wizard->dispPage->IsValid());
}

// Three fronts, multipliers 1, 0.5 and 0: the third unchecked. GetResults hands back 1, 0.5, 0
// and one fitting entry; a checked front with factor 0 logs one warning and passes 0.
TEST_F(GrowMergeWizardTest, FinishHandsBackCheckedFactorsAndOneFittingEntry)
{
    Build(1.1, true, {1.0, 0.5, 0.0});
    ASSERT_NE(wizard->dispPage->factorTable, nullptr);
    int kind = -1;
    double median = 0.0, cycles = 0.0;
    List<FitFrontParams::FitData> fits;
    Msh3D::MeshParams mesh;
    TemplateParams outTemplates;
    List<double> factors;
    wizard->GetResults(kind, median, cycles, fits, mesh, outTemplates, factors);
    ASSERT_EQ(factors.Count(), 3);
    EXPECT_EQ(factors[0], 1.0);
    EXPECT_EQ(factors[1], 0.5);
    EXPECT_EQ(factors[2], 0.0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(median, 0.2);
    EXPECT_EQ(cycles, 1000.0);
    ASSERT_EQ(fits.Count(), 1);
    EXPECT_EQ(fits[0].fitType, 3);
    EXPECT_EQ(fits[0].polyOrder, 3);
    EXPECT_EQ(fits[0].multPolyRatio, 5);
    EXPECT_EQ(fits[0].mvPolyRange, 5);
    EXPECT_FALSE(fits[0].autoAdjustFit);

    wizard->dispPage->step.factors[1] = GrowthFactor{true, 0.0};
    KelTest::LogCapture log;
    wizard->GetResults(kind, median, cycles, fits, mesh, outTemplates, factors);
    EXPECT_EQ(factors[1], 0.0);
    EXPECT_EQ(log.WarningsContaining("Crack growth flag is true, but factor = 0.0"), 1);
}

// Cancel on the given page (0 "Disp", 1 "Templ") after the median extension and the radius
// were edited: the caller's history, step values and template record are as they were.
class GrowMergeWizardCancelTest : public GrowMergeWizardTest, public ::testing::WithParamInterface<int> {};

TEST_P(GrowMergeWizardCancelTest, CancelLeavesTheCallersRecords)
{
    Build(1.1, false, {1.0, 1.0});
    const std::string before = Fingerprint(pennies->history, variables, templates);
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    if (GetParam() == 1) KelTest::Press(wizard->nextButton);
    wizard->dispPage->median.Set(0.25);
    wizard->templPage->radius.Set(0.07);
    KelTest::Press(wizard->cancelButton);
    EXPECT_TRUE(WaitFor([&] { return !wizard->shown(); }, "the wizard closed"));
    EXPECT_FALSE(wizard->shown());
    EXPECT_EQ(Fingerprint(pennies->history, variables, templates), before);
}

INSTANTIATE_TEST_SUITE_P(Pages, GrowMergeWizardCancelTest, ::testing::Values(0, 1));

// In the percent mode a radius of 0 leaves Finish disabled; in the absolute mode the preview
// turns a 0 into a fifth of the mean extension and shows it.
TEST_F(GrowMergeWizardTest, TemplateRadiusZeroRules)
{
    Build(1.1, false, {1.0, 1.0});
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    KelTest::Press(wizard->nextButton);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    MergeTemplateDisplayPanel* page = wizard->templPage;
    page->radiusMode.Set(1);
    page->radius.Set(0.0);
    EXPECT_FALSE(page->IsValid());
    page->radiusMode.Set(0);
    page->radius.Set(0.0);
    EXPECT_NEAR(page->radius.Get(), 0.04, 1e-12);
    EXPECT_TRUE(page->IsValid());
}

}  // namespace
