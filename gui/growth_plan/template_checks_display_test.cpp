// The template page's checks on a display (label gui, under xvfb-run): straight fronts of a
// crack in the plane x = 0 inside the box [-4, 12] x [0, 3] x [-1, 1], every point grown by
// 0.05, templates of radius 0.05. A front whose ends stop inside the box (|z| <= 0.5) gets the
// "Extrapolation warning" once; a front that runs through both faces z = +-1 at y = 1.5 gets
// none; the same front 0.05 above the face y = 0 gets the "Growth warning" once. A front the
// growth page does not grow gets no template. The boxes' texts are the system's own.
#include <cmath>
#include <memory>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/grow_now_wizard.hpp"
#include "gui/growth_plan/template_display_panel.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

int Primitives(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* g = display.Groups().Find(name);
    if (g == nullptr) return 0;
    auto count = [](const auto& list) { return list ? list->Count() : 0; };
    return count(g->vectors) + count(g->triangles) + count(g->transTriangles);
}

class TemplateChecksTest : public KelTest::KitWindowTest {
protected:
    // One front along z from z0 to z1 (spacing 0.1) at height y, grown by 0.05 in +y.
    void Build(double y, double z0, double z1)
    {
        app->create();
        box = FrontFitTesting::MakeBox(Vec3D(-4, 0, -1), Vec3D(12, 3, 1));
        fitter.SetSurfaceTree(box.get());
        List<Vec3D> fresh, old;
        List<double> ext;
        List<KTools::Basis> axes;
        const int n = static_cast<int>(std::lround((z1 - z0) / 0.1)) + 1;
        for (int k = 0; k < n; ++k) {
            const double z = z0 + (z1 - z0) * k / (n - 1);
            fresh.Append(Vec3D(0, y, z));
            old.Append(Vec3D(0, y - 0.05, z));
            ext.Append(0.05);
            KTools::Basis b;
            b.e1 = Vec3D(0, 1, 0);
            b.e2 = Vec3D(1, 0, 0);
            b.e3 = Vec3D(0, 0, 1);
            axes.Append(b);
        }
        fitter.newPoints.Append(fresh);
        fitter.oldPoints.Append(old);
        fitter.extensions.Append(ext);
        fitter.oldAxes.Append(axes);
        history.EnsureFront(0, 0);
        flaw.fronts.Append(List<int>{0});

        // The page is made after the wizard, as a page the wizard does not activate itself.
        wizard = new GrowNowWizard(window, ViewCameraSet());
        wizard->InsertData("crack_growth_factors", KELDataMixin::kObsDoubleCheckList, &grows);
        grows.Append(1.0, true);
        wizard->create();
        page = new TemplateDisplayPanel(wizard->switcher, wizard, &display, nullptr, &history, &fitter);
        page->flaw = &flaw;
        page->closedFronts = List<bool>{false};
        page->create();
        page->radiusMode.Set(TemplateOptionsData::ABSOLUTE_MODE);
        page->radius.Set(0.05);
        page->templateOptions.params.radii = List<double>{0.05};
        page->previewBuilt = true;
    }
    void TearDown() override
    {
        delete wizard;
        wizard = nullptr;
        KitWindowTest::TearDown();
    }

    std::unique_ptr<KTools::SearchTreePoly> box;
    FlawFront fitter;
    CrackGrowth history;
    FlawGeometry flaw;
    DisplayObject display;
    ObsCheckList<double> grows;
    GrowNowWizard* wizard = nullptr;
    TemplateDisplayPanel* page = nullptr;
};

TEST_F(TemplateChecksTest, EndsInsideTheModelWarnOnce)
{
    Build(1.5, -0.5, 0.5);
    KelTest::BoxPrompter prompter;
    page->RefreshPreview();
    EXPECT_GT(Primitives(display, "template"), 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[0].title, "Extrapolation warning");
    EXPECT_EQ(prompter.asked[0].text, "Template mesh end points might fall inside.\nVerify before proceeding.");
    // Once per page.
    page->RefreshPreview();
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(TemplateChecksTest, AFrontThroughTheModelShowsNoBox)
{
    Build(1.5, -1.3, 1.3);
    KelTest::BoxPrompter prompter;
    page->RefreshPreview();
    EXPECT_GT(Primitives(display, "template"), 0);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(TemplateChecksTest, ATemplateCloseToTheSurfaceWarnsOnce)
{
    Build(0.05, -1.3, 1.3);
    KelTest::BoxPrompter prompter;
    page->RefreshPreview();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Information);
    EXPECT_EQ(prompter.asked[0].title, "Growth warning");
    EXPECT_EQ(prompter.asked[0].text, "Template is close to model surface,\ngrowth/meshing might fail.");
    page->RefreshPreview();
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(TemplateChecksTest, NoBoxWhileWarningsAreOffAndNoTemplateForAFrontNotGrown)
{
    Build(1.5, -0.5, 0.5);
    KelTest::BoxPrompter prompter;
    page->warningsEnabled = false;
    page->RefreshPreview();
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_GT(Primitives(display, "template"), 0);
    grows.SetChecked(0, false);
    page->RefreshPreview();
    EXPECT_EQ(Primitives(display, "template"), 0);
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
