// The template page on a display (label gui, under xvfb-run), reached through the wizard's real
// pages with an ellipse crack a = 2, b = 1 at the origin (no model): it proposes 0.1 x min(a, b)
// = 0.1, draws the flaw into "flaw" and the template into "ins_temp", frames the view on the
// ellipse (whose plane is z = 0) and gives the orientation page its camera back on Back. Its
// dialogs and warnings go through the scripted prompter. Keeps a capture of the page in
// /tmp/tmplpage_screens/.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/flaws/flaw_orient_panel.hpp"
#include "gui/flaws/flaw_template_panel.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/dialogs/mesh_params_panel.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/dialogs/template_configure.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

constexpr FXuint kNext = 62;
constexpr FXuint kBack = 63;
const char* const kScreens = "/tmp/tmplpage_screens";

// The number of primitives a display group holds now (0 for a group not there).
int Primitives(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* group = display.Groups().Lookup(KTools::String(name));
    if (group == nullptr) return 0;
    int count = 0;
    if (group->vectors) count += group->vectors->Count();
    if (group->triangles) count += group->triangles->Count();
    if (group->transTriangles) count += group->transTriangles->Count();
    return count;
}

template <class Page>
Page* FindPage(FXWindow* root)
{
    return dynamic_cast<Page*>(KelTest::FindWindow(root, [](FXWindow* w) { return dynamic_cast<Page*>(w) != nullptr; }));
}

class TemplatePageTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        app->create();
        wizard.reset(new FlawWizard(window, "Flaw insertion", ViewCameraSet(), nullptr, nullptr, nullptr, nullptr,
                                    nullptr, 1));
        Show(wizard.get());
        page = wizard->templatePage;
    }
    void TearDown() override
    {
        wizard.reset();
        KitWindowTest::TearDown();
    }

    void Press(FXuint id) { wizard->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    bool OnTemplates() const { return wizard->GetCurrentPage() == page->pageIndex; }

    // FlawType (crack), CrackType (ellipse), EParams (a, b), FlawOrient (unmoved), Templates.
    void WalkToTemplates(double a, double b)
    {
        FlawWizardData& d = *wizard->data;
        d.flaw_type.Set(0);
        Press(kNext);
        d.crack_type.Set(FlawShape::kEllipseCrack);
        Press(kNext);
        d.ellipse_crack.a.Set(a);
        d.ellipse_crack.b.Set(b);
        Press(kNext);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->orientPage->pageIndex);
        ASSERT_TRUE(WaitFor([&] { return wizard.get()->shown() && !app->hasChore(wizard.get(), FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        if (d.placed_flaw == nullptr) {
            const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            d.placed_flaw.reset(d.flaw->Transformed(identity, KTools::Vec3D(0, 0, 0)));
        }
        Press(kNext);
        ASSERT_TRUE(OnTemplates());
        ASSERT_TRUE(WaitFor([this] { return page->painted; }, "the template page painted"));
    }

    std::unique_ptr<FlawWizard> wizard;
    FlawTemplatePanel* page = nullptr;
};

TEST_F(TemplatePageTest, EntryProposesTheRadiusAndDrawsFlawAndTemplate)
{
    WalkToTemplates(2.0, 1.0);
    if (HasFatalFailure()) return;
    FlawWizardData& d = *wizard->data;
    EXPECT_NEAR(page->radius.value, 0.1, 1e-12);
    ASSERT_EQ(d.template_params.radii.Count(), 1);
    EXPECT_NEAR(d.template_params.radii[0], 0.1, 1e-12);
    EXPECT_TRUE(page->radiusField->isEnabled());
    EXPECT_EQ(std::stod(page->radiusField->getText().text()), 0.1);
    EXPECT_TRUE(page->IsValid());
    ASSERT_TRUE(page->painted);
    EXPECT_GT(Primitives(*page->display, "flaw"), 0);
    const int outline = Primitives(*page->display, "ins_temp");
    EXPECT_GT(outline, 0);
    EXPECT_GT(page->max_slices, 0);
    EXPECT_EQ(page->activation_radii.Count(), 1);

    // The field's value becomes the first radius; 0 keeps Finish disabled.
    KelTest::RetypeField(page->radiusField, "0");
    page->radiusField->FlushPending();
    EXPECT_EQ(d.template_params.radii[0], 0.0);
    EXPECT_FALSE(page->IsValid());
    EXPECT_EQ(Primitives(*page->display, "ins_temp"), 0) << "no template for a radius of 0";
    KelTest::RetypeField(page->radiusField, "0.15");
    page->radiusField->FlushPending();
    EXPECT_EQ(d.template_params.radii[0], 0.15);
    EXPECT_TRUE(page->IsValid());

    // A radius far below the front's size is not drawn (millions of sections), and the page
    // stays responsive; its slice count still says how fine the template is.
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(MBOX_CLICKED_OK);  // 1e-7 is far below 0.1 / 200
        KelTest::RetypeField(page->radiusField, "1e-7");
        page->radiusField->FlushPending();
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Template Radius");
    }
    EXPECT_EQ(d.template_params.radii[0], 1e-7);
    EXPECT_EQ(Primitives(*page->display, "ins_temp"), 0);
    EXPECT_GT(page->max_slices, 1000000);
    KelTest::RetypeField(page->radiusField, "0.15");
    page->radiusField->FlushPending();

    // "Display full template" redraws the template with every face.
    KelTest::ClickLeft(page->fullTemplateButton);
    EXPECT_TRUE(d.show_template.value);
    EXPECT_GT(Primitives(*page->display, "ins_temp"), 0);
    EXPECT_GT(Primitives(*page->display, "flaw"), 0);

    std::filesystem::create_directories(kScreens);
    wizard->layout();
    ASSERT_TRUE(WaitFor([&] { return wizard.get()->shown() && !app->hasChore(wizard.get(), FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
    Capture(image, wizard.get());
    Keep(image, std::string(kScreens) + "/template_page.png");
}

TEST_F(TemplatePageTest, ViewFramesTheFirstFrontBackGivesTheCameraBackAndReentryProposesAgain)
{
    WalkToTemplates(2.0, 1.0);
    if (HasFatalFailure()) return;
    const KELView::Camera framed = page->viewOpt->GetViewRecord()->current;
    // The ellipse lies about the origin in z = 0: the view looks down z at the centre of its
    // surface's box (the box of the meshed surface, within a few hundredths of the origin).
    EXPECT_LT(framed.centre.Length(), 0.05);
    EXPECT_NEAR(framed.centre.z, 0.0, 1e-9);
    const KTools::Vec3D sight = framed.eye - framed.centre;
    EXPECT_NEAR(std::fabs(sight.z), sight.Length(), 1e-9);
    EXPECT_EQ(framed.fieldOfView, 35.0);
    const KELView::Camera saved = page->saved_camera;
    EXPECT_FALSE(saved == framed);

    page->radius.Set(0.3);  // as typed; entering again proposes afresh
    Press(kBack);
    EXPECT_EQ(wizard->GetCurrentPage(), wizard->orientPage->pageIndex);
    EXPECT_TRUE(wizard->view.current == saved) << "the orientation page gets back the camera it left";

    // A placed flaw without a front segment leaves the camera as the page found it.
    auto bare = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, 0, TemplateParams());
    FlawWizardData& d = *wizard->data;
    Press(kNext);
    ASSERT_TRUE(OnTemplates());
    EXPECT_NEAR(page->radius.value, 0.1, 1e-12);
    EXPECT_NEAR(d.template_params.radii[0], 0.1, 1e-12);
    d.placed_flaw = std::move(bare);
    page->Activate();
    EXPECT_TRUE(page->viewOpt->GetViewRecord()->current == page->saved_camera);
    EXPECT_TRUE(page->viewOpt->GetViewRecord()->current == wizard->view.current);
}

TEST_F(TemplatePageTest, SmallRadiusWarnsAgainstTheRadiusOnEntry)
{
    WalkToTemplates(2.0, 1.0);
    if (HasFatalFailure()) return;
    KelTest::ScriptedPrompter prompter;
    // Radii at entry of 40: 0.2 is at most 40 / 200 and warns, 0.21 does not.
    page->activation_radii = KTools::List<double>{40.0};
    prompter.Answer(MBOX_CLICKED_OK);
    page->radius.Set(0.2);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(prompter.asked[0].title, "Template Radius");
    EXPECT_EQ(prompter.asked[0].text, "A very small template radius can lead to innaccurate SIFs");
    page->radius.Set(0.21);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(wizard->data->template_params.radii[0], 0.21) << "the warning changes no value";
}

TEST_F(TemplatePageTest, ConfiguredOddCircumferentialCountWarnsOnceAndCancelChangesNothing)
{
    WalkToTemplates(2.0, 1.0);
    if (HasFatalFailure()) return;
    FlawWizardData& d = *wizard->data;
    KelTest::ScriptedPrompter prompter;
    int circ = 7;
    prompter.fill = [&circ](FXDialogBox& dialog) {
        auto* config = FindPage<CrackTemplateConfigure>(&dialog);
        ASSERT_NE(config, nullptr);
        config->num_circ.Set(circ);
    };
    prompter.Answer(1);
    prompter.Answer(MBOX_CLICKED_OK);
    KelTest::ClickLeft(page->configureButton);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Configure template");
    EXPECT_TRUE(prompter.asked[0].modal);
    EXPECT_EQ(prompter.asked[1].title, "M-Integral Warning");
    EXPECT_EQ(prompter.asked[1].text, "M-Integral cannot be computed with odd number of circumferential elements.");
    EXPECT_EQ(d.template_params.num_circ, 7);
    EXPECT_TRUE(page->odd_circ_warned);

    circ = 9;
    prompter.Answer(1);
    KelTest::ClickLeft(page->configureButton);
    EXPECT_EQ(prompter.asked.size(), 3u) << "the M-integral warning is shown once";
    EXPECT_EQ(d.template_params.num_circ, 9);

    circ = 12;
    prompter.Answer(0);
    KelTest::ClickLeft(page->configureButton);
    EXPECT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(d.template_params.num_circ, 9) << "Cancel keeps the template";
}

TEST_F(TemplatePageTest, MeshingParametersAreStoredOnAcceptOnly)
{
    WalkToTemplates(2.0, 1.0);
    if (HasFatalFailure()) return;
    KelTest::ScriptedPrompter prompter;
    const bool before = page->mesh_params.do_coarsen_crack_mouth;
    prompter.fill = [before](FXDialogBox& dialog) {
        auto* panel = FindPage<MeshParamsPanel>(&dialog);
        ASSERT_NE(panel, nullptr);
        panel->coarsen_mouth.Set(!before);
    };
    prompter.Answer(0);
    KelTest::ClickLeft(page->meshingButton);
    EXPECT_EQ(page->mesh_params.do_coarsen_crack_mouth, before);
    prompter.Answer(1);
    KelTest::ClickLeft(page->meshingButton);
    EXPECT_EQ(page->mesh_params.do_coarsen_crack_mouth, !before);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "Meshing parameters");
}

TEST_F(TemplatePageTest, FinishWritesTheCrackTemplateAndRaisesTheRefinement)
{
    WalkToTemplates(2.0, 1.0);
    if (HasFatalFailure()) return;
    FlawWizardData& d = *wizard->data;
    d.template_params.notch_radius = 0.3;  // as a notch page left it earlier in the run
    d.template_params.temp_type = TemplateParams::NOTCH;
    page->max_slices = 40;                 // 40, 20, 10 slices: three levels more
    const int level = d.refinement_level;
    page->Apply();
    EXPECT_EQ(d.refinement_level, level + 3);
    EXPECT_EQ(d.template_params.temp_type, TemplateParams::CRACK);
    EXPECT_EQ(d.template_params.notch_radius, 0.0);
    ASSERT_NE(d.placed_flaw, nullptr);
    ASSERT_EQ(d.placed_flaw->template_params.radii.Count(), 1);
    EXPECT_NEAR(d.placed_flaw->template_params.radii[0], 0.1, 1e-12);
}

TEST_F(TemplatePageTest, NotchShowsItsTipRadiusInTheDisabledField)
{
    FlawWizardData& d = *wizard->data;
    d.flaw_type.Set(1);
    Press(kNext);
    d.notch_type.Set(FlawShape::kThroughNotch);
    Press(kNext);
    d.through_notch.a.Set(1.0);
    d.through_notch.b.Set(1.0);
    d.through_notch.c.Set(1.0);
    d.through_notch.d.Set(4.0);
    d.through_notch.tip_radius.Set(0.05);
    Press(kNext);
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->orientPage->pageIndex);
    Press(kNext);
    ASSERT_TRUE(OnTemplates());
    EXPECT_FALSE(page->radiusField->isEnabled());
    EXPECT_EQ(page->radius.value, 0.05);
    EXPECT_EQ(std::stod(page->radiusField->getText().text()), 0.05);
    EXPECT_TRUE(page->configureButton->isEnabled());
    EXPECT_TRUE(page->IsValid());
}

}  // namespace
