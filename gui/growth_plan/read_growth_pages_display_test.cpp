// The read crack growth pages on a display (label gui, under xvfb-run), over a crack of two
// straight fronts in a box: the "Read" page keeps the files located per front and labels the
// fronts "cf_1" and "cf_2"; a file that does not read is reported through the prompter and
// leaves the page as it was; Next takes the wizard to "Display", whose preview holds the
// fitted fronts (on their straight lines) and, with a template, the template group. The wizard
// looks at the crack (or starts from the saved view "(crack)"); a slow refit moves the next
// changes to one idle chore. Pictures go to /tmp/readgrow2_screens.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/read_growth_pages.hpp"
#include "gui/growth_plan/read_growth_wizard.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "mesh_common/template_params.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/fracture/front_fit_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/modal_steps.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FrontFitTesting;
using KTools::String;
using KTools::Vec3D;

std::string FrontFile(double x, int points)
{
    std::string text;
    char line[96];
    for (int i = 0; i < points; ++i) {
        std::snprintf(line, sizeof line, "%.17g %.17g 0\n", x, 1.0 * i / (points - 1));
        text += line;
    }
    return text;
}

// Both fronts in one front file: the old points on x = 0 and x = 2, the new ones of front 1 on
// x = 0.1, of front 2 on x = 1.9, 11 points each along y from 0 to 1.
std::string TwoFrontsFrt()
{
    std::string text = "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 2\n";
    const double oldX[2] = {0.0, 2.0};
    const double newX[2] = {0.1, 1.9};
    for (int f = 0; f < 2; ++f) {
        text += "OLD_FRT_PTS: " + std::to_string(f) + " 11\n" + FrontFile(oldX[f], 11);
        text += "NEW_FRT_PTS: " + std::to_string(f) + " 11\n" + FrontFile(newX[f], 11);
        text += "FIT_FRT_PTS: " + std::to_string(f) + " 0\n";
    }
    return text + "}\n";
}

class ReadGrowthPagesTest : public KelTest::KitWindowTest {
protected:
    ReadGrowthPagesTest() : KitWindowTest(true) {}

    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        KTools::List<FrontPoint> f1, f2;
        for (int i = 0; i <= 10; ++i) {
            f1.Append(GrownPoint(Vec3D(0.0, 0.1 * i, 0.0), Vec3D(1, 0, 0), Vec3D(0, 0, 1), 0.1, 0.1 * i));
            f2.Append(GrownPoint(Vec3D(2.0, 0.1 * i, 0.0), Vec3D(-1, 0, 0), Vec3D(0, 0, 1), 0.1, 0.1 * i));
        }
        fitter = MakeFitter({LineFront(Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1), 4),
                             LineFront(Vec3D(2, 0, 0), Vec3D(2, 1, 0), Vec3D(0, 0, 1), 4)},
                            {f1, f2});
        box = MakeBox(Vec3D(-1, 0, -1), Vec3D(3, 1, 1));
        fitter.SetSurfaceTree(box.get());
        fitter.refLength = 1e-3;
        std::filesystem::create_directories(dir);

        wizard = new ReadCrackGrowthWizard(window, "Read Crack Growth", ViewCameraSet(), nullptr, nullptr,
                                           std::make_unique<FlawFront>(fitter));
        read = wizard->readPage;
        shown = wizard->displayPage;
        Show();
        Show(wizard);
    }
    void TearDown() override
    {
        delete wizard;
        wizard = nullptr;
        KitWindowTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Picture(const std::string& name)
    {
        wizard->forceRefresh();
        wizard->layout();
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        // The shown page's view drawn last, so that the picture holds it.
        (wizard->GetCurrentPage() == 0 ? ReadView() : PreviewView()).Render();
        app->flush(true);
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        std::filesystem::create_directories("/tmp/readgrow2_screens");
        Keep(image, "/tmp/readgrow2_screens/" + name);
        EXPECT_GT(DarkPixels(image, wizard, wizard), 0);
    }
    static std::vector<std::string> Texts(const DisplayObject& display, const char* group)
    {
        std::vector<std::string> out;
        const DisplayObject::Group* g = display.Groups().Find(group);
        if (g != nullptr && g->texts)
            for (const auto& t : *g->texts) out.emplace_back(t.text.CStr());
        std::sort(out.begin(), out.end());
        return out;
    }
    DisplayObject& ReadView() { return *wizard->readDisplay; }
    DisplayObject& PreviewView() { return *wizard->previewDisplay; }
    ReadGrowth::FileDict& Files() { return wizard->frontFiles; }
    void Next()
    {
        wizard->handle(wizard->nextButton, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    }
    static int Markers(const DisplayObject& display, const char* group)
    {
        const DisplayObject::Group* g = display.Groups().Find(group);
        return g != nullptr && g->markers ? g->markers->Count() : 0;
    }

    const std::string dir = KelTest::TempDir("read_growth_pages");
    FlawFront fitter;
    std::unique_ptr<KTools::SearchTreePoly> box;
    ReadCrackGrowthWizard* wizard = nullptr;
    ReadCrackGrowthPanel* read = nullptr;
    ReadGrowthDisplayPanel* shown = nullptr;
};

// Separate files for front 2 then front 1: both recorded in the wizard's dictionary, both
// fronts' points shown and labelled; a cut file is reported and changes nothing; switching to
// "all fronts" forgets them and empties the view.
TEST_F(ReadGrowthPagesTest, ReadPageKeepsFilesPerFrontAndReportsABadOne)
{
    EXPECT_FALSE(read->IsValid());
    read->readMode.Set(1);
    read->chosenFront.Set(1);
    ASSERT_TRUE(read->LocateFile(Write("front2.txt", FrontFile(1.9, 11)).c_str()));
    read->chosenFront.Set(0);
    ASSERT_TRUE(read->LocateFile(Write("front1.txt", FrontFile(0.1, 11)).c_str()));
    EXPECT_EQ(Files().Count(), 2);
    EXPECT_NE(Files().Find(1), nullptr);
    EXPECT_NE(Files().Find(2), nullptr);
    EXPECT_TRUE(read->IsValid());
    EXPECT_EQ(Markers(ReadView(), ReadCrackGrowthPanel::kPointGroup), 22);
    EXPECT_EQ(Texts(ReadView(), ReadCrackGrowthPanel::kReadGroup), (std::vector<std::string>{"cf_1", "cf_2"}));
    Picture("read_growth_read_page.png");

    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    // Five points declared, two given: the file ends inside the front.
    const std::string cut = Write("cut.txt", "CRACK_FRONT: 1 5\n0.1 0.0 0\n0.1 0.5 0\n");
    EXPECT_FALSE(read->LocateFile(cut.c_str()));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Format error in file (" + cut + ")");
    EXPECT_EQ(std::string(Files().Find(1)->CStr()), dir + "/front1.txt") << "the located file stays";
    EXPECT_EQ(Markers(ReadView(), ReadCrackGrowthPanel::kPointGroup), 22);

    read->readMode.Set(0);
    EXPECT_EQ(Files().Count(), 0);
    EXPECT_EQ(Markers(ReadView(), ReadCrackGrowthPanel::kPointGroup), 0);
    EXPECT_FALSE(read->IsValid());
}

// Next on "Read" activates "Display": the preview fits both fronts on their lines; a template
// radius of 0 becomes 0.55 x the mean extension (0.1); relative 40 is returned as 0.04
// absolute; the template group fills when a template is used.
TEST_F(ReadGrowthPagesTest, DisplayPageFitsTheLocatedFrontsAndDrawsTemplates)
{
    read->readMode.Set(1);
    read->chosenFront.Set(0);
    ASSERT_TRUE(read->LocateFile(Write("front1.txt", FrontFile(0.1, 11)).c_str()));
    read->chosenFront.Set(1);
    ASSERT_TRUE(read->LocateFile(Write("front2.txt", FrontFile(1.9, 11)).c_str()));
    ASSERT_TRUE(read->IsValid());
    wizard->handle(wizard->nextButton, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
    ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    ASSERT_EQ(wizard->GetCurrentPage(), 1) << "on the Display page";

    EXPECT_NEAR(shown->meanExtension, 0.1, 1e-12);
    EXPECT_NEAR(shown->templateRadius.Get(), 0.055, 1e-12);
    ASSERT_TRUE(shown->lastFit.ran);
    ASSERT_EQ(shown->lastFit.newFronts.Count(), 2);
    std::vector<double> lines;
    for (int f = 0; f < 2; ++f) {
        ASSERT_GT(shown->lastFit.newFronts[f].Count(), 2);
        const double x = shown->lastFit.newFronts[f][0].x;
        for (const Vec3D& p : shown->lastFit.newFronts[f]) EXPECT_NEAR(p.x, x, 1e-9) << "front " << f;
        lines.push_back(x);
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_NEAR(lines[0], 0.1, 1e-9);
    EXPECT_NEAR(lines[1], 1.9, 1e-9);
    EXPECT_GT(Markers(PreviewView(), ReadCrackGrowthPanel::kPointGroup), 0);
    EXPECT_EQ(PreviewView().Groups().Find(ReadGrowthDisplayPanel::kTemplateGroup) == nullptr ||
                  !PreviewView().Groups().Find(ReadGrowthDisplayPanel::kTemplateGroup)->triangles,
              true)
        << "no template yet";

    shown->useTemplate.Set(true);
    // After a slow refit (a loaded machine) the change waits for the idle chore.
    EXPECT_TRUE(PumpUntil([&] { return !shown->PreviewPending(); }));
    const DisplayObject::Group* templates = PreviewView().Groups().Find(ReadGrowthDisplayPanel::kTemplateGroup);
    ASSERT_NE(templates, nullptr);
    EXPECT_TRUE(templates->vectors && templates->vectors->Count() > 0) << "the templates are drawn";
    Picture("read_growth_display_page.png");

    shown->radiusType.Set(TemplateParams::RELATIVE);
    shown->templateRadius.Set(40.0);
    const TemplateParams& params = shown->GetTemplateParams();
    ASSERT_EQ(params.radii.Count(), 1);
    EXPECT_NEAR(params.radii[0], 0.04, 1e-12);
    EXPECT_EQ(params.radius_type, TemplateParams::ABSOLUTE);
    EXPECT_TRUE(params.use_templates);
    EXPECT_EQ(shown->GetFitParams().Count(), 2);
    EXPECT_TRUE(wizard->GetBool("auto_adjust", false));
}

// The two parameter buttons go through the dialogs the opener supplies: without them both are
// disabled; "Advanced options" only while a template is used; Cancel leaves the page's
// parameters as they were although the dialog changed its copy, Accept keeps the edit.
class FakeParamDialogs : public ReadGrowthParamDialogs {
public:
    bool EditMeshParams(FX::FXWindow*, Msh3D::MeshParams& params) override
    {
        ++meshCalls;
        params.max_generated_elems = 777;
        return accept;
    }
    bool EditTemplateParams(FX::FXWindow*, TemplateParams& params) override
    {
        ++templateCalls;
        params.num_rings = 9;
        return accept;
    }
    bool accept = false;
    int meshCalls = 0, templateCalls = 0;
};

TEST_F(ReadGrowthPagesTest, ParameterButtonsEditCopiesThroughTheSuppliedDialogs)
{
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    EXPECT_FALSE(shown->meshButton->isEnabled()) << "no dialogs supplied";
    EXPECT_FALSE(shown->advancedButton->isEnabled());
    FakeParamDialogs dialogs;
    shown->SetParamDialogs(&dialogs);
    EXPECT_TRUE(shown->meshButton->isEnabled());
    EXPECT_FALSE(shown->advancedButton->isEnabled()) << "no template chosen";
    shown->useTemplate.Set(true);
    EXPECT_TRUE(shown->advancedButton->isEnabled());

    const int rings = shown->templateParams.num_rings;
    const int elems = shown->meshParams.max_generated_elems;
    KelTest::Press(shown->meshButton);
    KelTest::Press(shown->advancedButton);
    EXPECT_EQ(dialogs.meshCalls, 1);
    EXPECT_EQ(dialogs.templateCalls, 1);
    EXPECT_EQ(shown->meshParams.max_generated_elems, elems) << "cancelled";
    EXPECT_EQ(shown->templateParams.num_rings, rings) << "cancelled";

    dialogs.accept = true;
    KelTest::Press(shown->meshButton);
    KelTest::Press(shown->advancedButton);
    EXPECT_EQ(shown->meshParams.max_generated_elems, 777);
    EXPECT_EQ(shown->templateParams.num_rings, 9);
    EXPECT_EQ(shown->GetTemplateParams().num_rings, 9);
}

// The wizard looks at the crack: without a saved "(crack)" view its camera keeps the main view's
// direction and is moved to the sphere around both fronts (x 0 to 2, y 0 to 1, z = 0: centre
// (1, 0.5, 0), radius sqrt(5)/2), at the distance where that sphere fills the field of view; both
// pages start from it. With a saved "(crack)" view, that camera is the wizard's.
TEST_F(ReadGrowthPagesTest, TheCameraLooksAtTheCrackOrTakesTheSavedCrackView)
{
    const KELView::Camera start = ViewCameraSet().current;
    const KELView::Camera& fitted = wizard->view.current;
    EXPECT_FALSE(wizard->crackView);
    EXPECT_NEAR(fitted.centre.x, 1.0, 1e-12);
    EXPECT_NEAR(fitted.centre.y, 0.5, 1e-12);
    EXPECT_NEAR(fitted.centre.z, 0.0, 1e-12);
    const double radius = 0.5 * std::sqrt(5.0);
    const double distance = radius / std::sin(start.fieldOfView * M_PI / 360.0);
    EXPECT_NEAR((fitted.eye - fitted.centre).Length(), distance, 1e-9);
    const Vec3D was = (start.eye - start.centre) * (1.0 / (start.eye - start.centre).Length());
    const Vec3D now = (fitted.eye - fitted.centre) * (1.0 / distance);
    EXPECT_NEAR((was - now).Length(), 0.0, 1e-12) << "the direction of the view stays";
    EXPECT_NEAR((read->viewOpt->GetViewRecord()->current.centre - fitted.centre).Length(), 0.0, 1e-12);
    EXPECT_NEAR((shown->viewOpt->GetViewRecord()->current.centre - fitted.centre).Length(), 0.0, 1e-12);
    read->readMode.Set(1);
    read->chosenFront.Set(0);
    ASSERT_TRUE(read->LocateFile(Write("front1.txt", FrontFile(0.1, 11)).c_str()));
    read->chosenFront.Set(1);
    ASSERT_TRUE(read->LocateFile(Write("front2.txt", FrontFile(1.9, 11)).c_str()));
    Picture("read_growth_read_page_fitted.png");
    Next();
    ASSERT_EQ(wizard->GetCurrentPage(), 1);
    Picture("read_growth_display_page_fitted.png");

    KELView::Camera saved;
    saved.centre = Vec3D(4, 5, 6);
    saved.eye = Vec3D(4, 5, 16);
    saved.fieldOfView = 20.0;
    ViewMngrBase::Instance().AddView("(crack)", saved);
    auto* other = new ReadCrackGrowthWizard(window, "Read Crack Growth", ViewCameraSet(), nullptr, nullptr,
                                            std::make_unique<FlawFront>(fitter));
    ViewMngrBase::Instance().RemoveView(-1);
    EXPECT_TRUE(other->crackView);
    EXPECT_NEAR((other->view.current.centre - saved.centre).Length(), 0.0, 1e-15);
    EXPECT_NEAR((other->view.current.eye - saved.eye).Length(), 0.0, 1e-15);
    EXPECT_EQ(other->view.current.fieldOfView, 20.0);
    EXPECT_NEAR((other->readPage->viewOpt->GetViewRecord()->current.eye - saved.eye).Length(), 0.0, 1e-15);
    delete other;
}

// The "Display" page paints its own view only while it is the page shown: a paint that reaches
// it behind "Read" is left unhandled.
TEST_F(ReadGrowthPagesTest, TheDisplayPagePaintsOnlyWhenShown)
{
    FX::FXEvent event{};
    event.rect = FX::FXRectangle(0, 0, 10, 10);
    ASSERT_EQ(wizard->GetCurrentPage(), 0);
    EXPECT_EQ(shown->handle(shown, FXSEL(FX::SEL_PAINT, 0), &event), 0);
    ASSERT_TRUE(read->LocateFile(Write("both.frt", TwoFrontsFrt()).c_str()));
    Next();
    ASSERT_EQ(wizard->GetCurrentPage(), 1);
    EXPECT_EQ(shown->handle(shown, FXSEL(FX::SEL_PAINT, 0), &event), 1);
}

// A located file that no longer reads when Next is pressed (cut after it was located): the
// message names it, the wizard stays on "Read" and the points shown stay.
TEST_F(ReadGrowthPagesTest, NextStaysOnReadWhenALocatedFileNoLongerReads)
{
    const std::string path = Write("both.frt", TwoFrontsFrt());
    ASSERT_TRUE(read->LocateFile(path.c_str()));
    const int markers = Markers(ReadView(), ReadCrackGrowthPanel::kPointGroup);
    EXPECT_EQ(markers, 22);
    const std::string text = TwoFrontsFrt();
    Write("both.frt", text.substr(0, text.find("NEW_FRT_PTS: 1") + 40));  // cut inside front 2
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Next();
    EXPECT_EQ(wizard->GetCurrentPage(), 0) << "stays on Read";
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Format error in file (" + path + ")");
    EXPECT_EQ(Markers(ReadView(), ReadCrackGrowthPanel::kPointGroup), markers);
    EXPECT_FALSE(shown->lastFit.ran) << "nothing was fitted";
}

// One all-fronts file, "individual": "Moving Polynomial" of range 7 on front 2 only. After the
// refits, front 1's record is what it was and front 2's has MOVING_POLY and 7. While refits are
// slow (over 100 ms on the page's clock) a change waits for one idle chore, which refits once.
TEST_F(ReadGrowthPagesTest, PerFrontFitRecordsAndTheIdleRefit)
{
    ASSERT_TRUE(read->LocateFile(Write("both.frt", TwoFrontsFrt()).c_str()));
    Next();
    ASSERT_EQ(wizard->GetCurrentPage(), 1);
    ASSERT_TRUE(shown->lastFit.ran);
    for (int f = 0; f < 2; ++f) {
        const double x = shown->lastFit.newFronts[f][0].x;
        for (const Vec3D& p : shown->lastFit.newFronts[f]) EXPECT_NEAR(p.x, x, 1e-9) << "front " << f;
    }
    shown->applyTo.Set(FittingOptionsData::kApplyIndividual);
    const KTools::List<FitFrontParams::FitData> before = shown->GetFitParams();
    ASSERT_EQ(before.Count(), 2);

    // The page's clock: each refit takes `step` seconds on it.
    double now = 0.0, step = 0.0625;
    int clockCalls = 0;
    shown->refitTimer.SetClock([&] {
        ++clockCalls;
        return now += step;
    });
    shown->UpdatePreview();
    EXPECT_FALSE(shown->refitTimer.RunsLong());
    step = 0.125;
    clockCalls = 0;
    shown->frontShown.Set(1);  // refitted at once: the last refit was fast
    EXPECT_FALSE(shown->PreviewPending());
    EXPECT_EQ(clockCalls, 2);
    EXPECT_TRUE(shown->refitTimer.RunsLong());
    shown->fitType.Set(FitFrontParams::MOVING_POLY);
    shown->movingPolyRange.Set(7);
    EXPECT_TRUE(shown->PreviewPending()) << "the slow refit sends the changes to the chore";
    EXPECT_EQ(clockCalls, 2) << "no refit inside the observer calls";
    EXPECT_TRUE(PumpUntil([&] { return !shown->PreviewPending(); })) << "the chore runs";
    // fixed wait: nothing is to happen: both changes refit once, and no event
    // marks that nothing more will
    PumpFor(50);
    EXPECT_EQ(clockCalls, 4) << "one refit for both changes";

    const KTools::List<FitFrontParams::FitData> after = shown->GetFitParams();
    ASSERT_EQ(after.Count(), 2);
    EXPECT_TRUE(after[0] == before[0]) << "front 1's record unchanged";
    EXPECT_EQ(after[1].fitType, FitFrontParams::MOVING_POLY);
    EXPECT_EQ(after[1].mvPolyRange, 7);

    // A change still waiting at Finish: the records are refitted before they are returned.
    shown->polyOrder.Set(2);
    EXPECT_TRUE(shown->PreviewPending());
    shown->GetFitParams();
    EXPECT_FALSE(shown->PreviewPending());
    EXPECT_EQ(clockCalls, 6);
}

// Relative template radii on the preview (mean extension 0.1): 4 percent shows no template; 5
// percent shows templates whose outer circles have the radius 0.05 x 0.1 = 0.005 round the new
// fronts (x = 0.1 and x = 1.9, z = 0): no drawn point is farther from its front, some are at it.
TEST_F(ReadGrowthPagesTest, RelativeRadiiBelowFivePercentShowNoTemplate)
{
    ASSERT_TRUE(read->LocateFile(Write("both.frt", TwoFrontsFrt()).c_str()));
    Next();
    ASSERT_EQ(wizard->GetCurrentPage(), 1);
    ASSERT_NEAR(shown->meanExtension, 0.1, 1e-12);
    shown->radiusType.Set(TemplateParams::RELATIVE);
    shown->templateRadius.Set(4.0);
    shown->useTemplate.Set(true);
    shown->FlushPreview();
    const auto drawn = [&] {
        const DisplayObject::Group* g = PreviewView().Groups().Find(ReadGrowthDisplayPanel::kTemplateGroup);
        return g != nullptr && g->vectors ? g->vectors->Count() : 0;
    };
    EXPECT_EQ(drawn(), 0) << "4 percent: no template";

    shown->templateRadius.Set(5.0);
    shown->FlushPreview();
    ASSERT_GT(drawn(), 0);
    const DisplayObject::Group* g = PreviewView().Groups().Find(ReadGrowthDisplayPanel::kTemplateGroup);
    double farthest = 0.0;
    for (const DisplayObject::Vector& v : *g->vectors)
        for (const Vec3D& p : {v.tail, v.head}) {
            const double dx = std::min(std::fabs(p.x - 0.1), std::fabs(p.x - 1.9));
            farthest = std::max(farthest, std::sqrt(dx * dx + p.z * p.z));
        }
    EXPECT_NEAR(farthest, 0.005, 0.005e-3);
}

// "Advanced options" accepted reads the located files again: one cut since Next is reported by
// its name, and the points and the preview stay those of the last reading.
TEST_F(ReadGrowthPagesTest, AdvancedOptionsKeepThePointsWhenAFileNoLongerReads)
{
    const std::string path = Write("both.frt", TwoFrontsFrt());
    ASSERT_TRUE(read->LocateFile(path.c_str()));
    Next();
    ASSERT_EQ(wizard->GetCurrentPage(), 1);
    ASSERT_EQ(shown->newPoints.Count(), 2);
    const int markers = Markers(PreviewView(), ReadCrackGrowthPanel::kPointGroup);
    ASSERT_GT(markers, 0);

    const std::string text = TwoFrontsFrt();
    Write("both.frt", text.substr(0, text.find("NEW_FRT_PTS: 1") + 40));
    FakeParamDialogs dialogs;
    dialogs.accept = true;
    shown->SetParamDialogs(&dialogs);
    shown->useTemplate.Set(true);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    KelTest::Press(shown->advancedButton);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Format error in file (" + path + ")");
    EXPECT_EQ(shown->templateParams.num_rings, 9) << "the accepted options are kept";
    ASSERT_EQ(shown->newPoints.Count(), 2) << "the points of the last reading stay";
    EXPECT_EQ(shown->newPoints.Find(2)->Count(), 11);
    EXPECT_EQ(Markers(PreviewView(), ReadCrackGrowthPanel::kPointGroup), markers);
    EXPECT_EQ(wizard->GetCurrentPage(), 1);
}

}  // namespace
