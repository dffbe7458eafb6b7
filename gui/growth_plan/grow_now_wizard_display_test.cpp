// The grow-one-step wizard on a display (label gui, under xvfb-run), with a stand-in for the
// growth computation: Finish hands back the growth factors as front multipliers and the
// template page's radius; Cancel on either page leaves every record the caller passed as it
// was; Finish stays disabled while the template radius is not positive. Captures of both pages
// are kept as PNG.
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/growth_plan/grow_now_wizard.hpp"
#include "gui/growth_plan/growth_display_panel.hpp"
#include "gui/growth_plan/template_display_panel.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/fracture/growth_fit_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// Builds a single step 0 of straight fronts along z, four points each: front f lies at x = f, so
// front 2 runs from (2, 0, 0) to (2, 0, 3). EnsureFront has to come before the indexing, which
// relies on the step and the front being there.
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

// The extension is given as a distance, so dist_step is the value that sets the step. The schedule
// holds one cyclic event, and the record owns both schedule and event.
GrowthParams Cyclic()
{
    GrowthParams p;
    p.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    p.extension_type = GrowthParams::ExtensionType::DIST;
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    p.load_schedule_data->AddEvent(std::make_unique<SimpleCyclic>());
    return p;
}

// What the caller hands the wizard, written out so that a change anywhere shows.
std::string Fingerprint(const CrackGrowth& cg, const GrowthVariables& v, const TemplateParams& t,
                        const KTools::List<FitFrontParams::FitData>& fits)
{
    // std::to_string prints six decimals, so an edit made by a test must be larger than that to
    // show here; the edits used are 0.02 and more.
    std::string s;
    for (const CrackStep& step : cg.steps)
        for (const CrackFront& front : step.fronts)
            for (const FrontPoint& p : front.points) s += std::to_string(p.Ext) + "," + std::to_string(p.Coord.z) + ";";
    s += "|" + std::to_string(v.dist_step) + "," + std::to_string(v.cycles_step) + "," + std::to_string(v.scale_node);
    for (int i = 0; i < v.front_mult.Count(); ++i) s += "," + std::to_string(v.front_mult[i]);
    s += "|" + std::to_string(int(t.radius_type));
    for (int i = 0; i < t.radii.Count(); ++i) s += "," + std::to_string(t.radii[i]);
    // The fitting entries enter by their number only, not by their contents.
    s += "|" + std::to_string(fits.Count());
    return s;
}

// The number of lines and faces drawn into a group (0 without the group).
int Primitives(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* g = display.Groups().Find(name);
    if (g == nullptr) return 0;
    // A generic lambda, because the lists differ in type; a list that was not allocated counts as
    // 0.
    auto count = [](const auto& list) { return list ? list->Count() : 0; };
    return count(g->vectors) + count(g->triangles) + count(g->transTriangles);
}

class GrowNowWizardTest : public KelTest::KitWindowTest {
protected:
    void Build()
    {
        app->create();
        history = History(3);
        // The last argument is null, so the tests built on this check values and buttons without a
        // front fitter.
        wizard = new GrowNowWizard(window, "Crack growth", display, ViewCameraSet(), nullptr, nullptr, history, nullptr);
        wizard->dispPage->extensions.SetDataCheck([](GrowthParams&, CrackGrowth&) { return 0; });
        // Every point of the latest step gets the extension 0.02, the same as dist_step below, and
        // the step ends 100 cycles after its start: from cycle 0 it would end at 100.
        wizard->dispPage->extensions.SetRunner([](GrowthParams&, GrowthVariables& v, CrackGrowth& g) {
            for (CrackFront& front : g.steps[-1].fronts)
                for (FrontPoint& p : front.points) p.Ext = 0.02;
            v.end_cycle = v.start_cycle + 100.0;
            return 0;
        });
        variables.dist_step = 0.02;
        // Three different multipliers, so that fronts returned in the wrong order would show; the
        // 0 checks that an ungrown front keeps its place in the list.
        for (double m : {1.0, 0.5, 0.0}) variables.front_mult.Append(m);
        templates.radius_type = TemplateParams::RELATIVE;
        templates.radii.Clear();
        templates.radii.Append(40.0);
        // The application was created before this window was built, so the window has to be
        // created separately before it can be shown.
        wizard->create();
        ASSERT_TRUE(wizard->Initialise(fits, Cyclic(), variables, Msh3D::MeshParams(), templates, 0,
                                       KTools::List<bool>{false, false, false}));
    }
    void Keep(const std::string& file)
    {
        // The image takes its size from the window, so the capture waits until the wizard is shown
        // and no layout is pending; before that the width and height may still change.
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        std::filesystem::create_directories("/tmp/growwiz_screens");
        KitWindowTest::Keep(image, "/tmp/growwiz_screens/" + file);
    }

    DisplayObject display;
    CrackGrowth history;
    GrowthVariables variables;
    TemplateParams templates;
    KTools::List<FitFrontParams::FitData> fits;
    GrowNowWizard* wizard = nullptr;
};

// The wizard is driven as the user does, through its buttons, shown without a modal loop.
TEST_F(GrowNowWizardTest, FinishHandsBackTheFactorsAsFrontMultipliers)
{
    Build();
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    // Brings the widget states up to date and paints at once, so that the capture does not depend
    // on events still waiting.
    wizard->forceRefresh();
    wizard->repaint();
    Keep("grow_now_disp.png");
    EXPECT_TRUE(wizard->dispPage->IsValid());
    KelTest::Press(wizard->nextButton);
    Keep("grow_now_templ.png");
    // Radius 40 % as loaded; Finish needs a positive radius.
    EXPECT_DOUBLE_EQ(wizard->templPage->radius.Get(), 40.0);
    // Goes through 0 to see the page turn invalid, then to 30, which differs from the loaded 40;
    // the result checked below can therefore only come from this edit.
    wizard->templPage->radius.Set(0.0);
    EXPECT_FALSE(wizard->templPage->IsValid());
    wizard->templPage->radius.Set(30.0);
    EXPECT_TRUE(wizard->templPage->IsValid());
    KelTest::Press(wizard->finishButton);
    EXPECT_TRUE(WaitFor([&] { return !wizard->shown(); }, "the wizard closed"));
    EXPECT_FALSE(wizard->shown());

    KTools::List<FitFrontParams::FitData> outFits;
    GrowthParams outParams;
    GrowthVariables outVariables;
    Msh3D::MeshParams outMesh;
    TemplateParams outTemplates;
    // Starts at -1 so that the expected 0 proves the value was written.
    int units = -1;
    // Finish only hides the wizard; its pages still exist and are read here, after closing. The
    // outputs start as fresh records, so what is checked below comes from the pages.
    wizard->CollectResults(outFits, outParams, outVariables, outMesh, outTemplates, units);
    ASSERT_EQ(outVariables.front_mult.Count(), 3);
    EXPECT_EQ(outVariables.front_mult[0], 1.0);
    EXPECT_EQ(outVariables.front_mult[1], 0.5);
    EXPECT_EQ(outVariables.front_mult[2], 0.0);
    EXPECT_EQ(outVariables.dist_step, 0.02);
    EXPECT_EQ(outTemplates.radius_type, TemplateParams::RELATIVE);
    ASSERT_EQ(outTemplates.radii.Count(), 3);  // one radius per front of the step
    EXPECT_DOUBLE_EQ(outTemplates.radii[0], 30.0);
    EXPECT_EQ(units, 0);
    // The fixture passed an empty list of fits; the page hands back one entry for each of the
    // three fronts.
    EXPECT_EQ(outFits.Count(), 3);
}

// Cancel on the given page (0 "Disp", 1 "Templ") after the extension and the radius were edited.
class GrowNowWizardCancelTest : public GrowNowWizardTest, public ::testing::WithParamInterface<int> {};

TEST_P(GrowNowWizardCancelTest, CancelLeavesTheCallersRecords)
{
    const int page = GetParam();
    Build();
    // Taken after Build, so the comparison covers showing, editing and cancelling, not the
    // loading.
    const std::string before = Fingerprint(history, variables, templates, fits);
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    if (page == 1) KelTest::Press(wizard->nextButton);
    // Both pages exist from construction on, so both can be edited whichever one is showing: the
    // radius goes from 40 to 5 and the extension from 0.02 to 0.04.
    wizard->templPage->radius.Set(5.0);
    wizard->dispPage->extension.Set(0.04);
    KelTest::Press(wizard->cancelButton);
    EXPECT_TRUE(WaitFor([&] { return !wizard->shown(); }, "the wizard closed"));
    EXPECT_FALSE(wizard->shown());
    EXPECT_EQ(Fingerprint(history, variables, templates, fits), before);
}

INSTANTIATE_TEST_SUITE_P(Pages, GrowNowWizardCancelTest, ::testing::Values(0, 1));

// With a fitter the template page draws the templates along the new fronts; a radius of 0.5 %
// draws none.
TEST_F(GrowNowWizardTest, TemplatePageDrawsTheTemplatesOfTheNewFronts)
{
    // Build is not used here because it passes no fitter, and the preview needs one.
    app->create();
    GrowthFitTesting::CircleStep circle;
    // The wizard takes its own copies of the circle's history and fitter.
    wizard = new GrowNowWizard(window, "Crack growth", display, ViewCameraSet(), nullptr, nullptr, circle.history,
                               &circle.fitter);
    wizard->dispPage->extensions.SetDataCheck([](GrowthParams&, CrackGrowth&) { return 0; });
    // This runner changes nothing, so the page works with the points as they were copied from the
    // circle's history.
    wizard->dispPage->extensions.SetRunner([](GrowthParams&, GrowthVariables&, CrackGrowth&) { return 0; });
    templates.radius_type = TemplateParams::ABSOLUTE;
    templates.radii.Clear();
    templates.radii.Append(0.02);
    GrowthVariables v;
    v.dist_step = GrowthFitTesting::kDa;
    wizard->create();
    ASSERT_TRUE(wizard->Initialise(fits, Cyclic(), v, Msh3D::MeshParams(), templates, 0, KTools::List<bool>{false}));
    KelTest::BoxPrompter prompter;  // the fronts end on the model surface: the end check may warn
    Show(wizard);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    KelTest::Press(wizard->nextButton);
    // The preview is not there at once after Next, so the test waits for it; the display pointer
    // is checked first because Primitives takes a reference.
    EXPECT_TRUE(WaitFor([&] { return wizard->templPage->display != nullptr && Primitives(*wizard->templPage->display, "template") > 0; }, "the template preview drawn"));
    const DisplayObject* templ = wizard->templPage->display;
    ASSERT_NE(templ, nullptr);
    EXPECT_GT(Primitives(*templ, "template"), 0);
    Keep("grow_now_templ_preview.png");

    // The mode is switched first so that 0.5 is read as a percentage; as an absolute length it
    // would be 25 times the 0.02 loaded above.
    wizard->templPage->radiusMode.Set(1);
    wizard->templPage->radius.Set(0.5);
    // No wait here: setting the radius redraws the preview before it returns, into the same
    // display object. Primitives gives 0 both for an emptied group and for a removed one.
    EXPECT_EQ(Primitives(*templ, "template"), 0);
}

// Both pages start from the user's saved view "(crack)" when there is one; without it from the
// camera the command passes.
TEST_F(GrowNowWizardTest, ThePagesStartFromTheSavedCrackViewElseFromTheGivenCamera)
{
    app->create();
    history = History(3);
    ViewCameraSet given;
    given.current.centre = KTools::Vec3D(1, 2, 3);
    given.current.eye = KTools::Vec3D(1, 2, 13);
    KELView::Camera saved;
    // The saved camera looks along y from 20 away, the given one along z from 10 away, so taking
    // the wrong one, or a mixture, fails the checks.
    saved.centre = KTools::Vec3D(4, 5, 6);
    saved.eye = KTools::Vec3D(4, 25, 6);
    saved.up = KTools::Vec3D(0, 0, 1);
    saved.fieldOfView = 20.0;
    struct Case {
        bool savedView;
        KELView::Camera want;
    };
    for (const Case& c : {Case{false, given.current}, Case{true, saved}}) {
        SCOPED_TRACE(c.savedView ? "saved (crack) view" : "no saved view");
        // The view has to be saved before the wizard is built, since the constructor is where it
        // is looked up.
        if (c.savedView) ViewMngrBase::Instance().AddView("(crack)", saved);
        // The camera is settled in the constructor, so neither create nor Initialise is needed for
        // this check.
        auto* grow = new GrowNowWizard(window, "Crack growth", display, given, nullptr, nullptr, history, nullptr);
        // The view manager is shared by the whole process; the entry just added is taken out again
        // so that later tests do not start from it. The wizard has copied the camera by then, so
        // the checks below still hold.
        if (c.savedView) ViewMngrBase::Instance().RemoveView(-1);
        EXPECT_NEAR((grow->view.current.centre - c.want.centre).Length(), 0.0, 1e-15);
        EXPECT_NEAR((grow->view.current.eye - c.want.eye).Length(), 0.0, 1e-15);
        EXPECT_NEAR((grow->view.current.up - c.want.up).Length(), 0.0, 1e-15);
        EXPECT_EQ(grow->view.current.fieldOfView, c.want.fieldOfView);
        // Each round deletes its own wizard, which also runs the destructor on pages that were
        // never created or loaded.
        delete grow;
    }
}

}  // namespace
