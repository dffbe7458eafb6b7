// The flaw wizard command end to end on a display: the real core over the demo block (20 mm
// across, centred on the origin) and the real flaw wizard.
//
// First the wizard's record filled with the catalogue's ellipse of equal axes a = b = 2 mm (a
// tenth of the block) at the centre: every front node of the cracked model then lies in the
// plane z = 0, its corners on the circle of radius a about the centre.
//
// Then the hand-over as a user makes it: an ellipse crack a = 3, b = 1 turned 90 degrees about
// the global X axis and moved to (5, 2, 6), with front templates of radius 0.2, walked through
// the wizard's pages with Next to Finish. The command's record line is the line written here by
// hand from the recorded form of InsertParamFlaw; that hand-written line played back into a
// second core gives the same flaw surface byte for byte; and over a FakeCore the same walk hands
// the core the placement and refinement level the pages describe.
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "gui/flaws/flaw_template_panel.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

// The current folder a temporary one for the whole test, tear-down included: what the
// program writes where it runs lands there.
class FlawWizardEndToEnd : public KelTest::ProgramWindowTest {
protected:
    // Where the test started (the build tree): the pictures are kept there, not in the
    // temporary folder.
    std::filesystem::path startDir = std::filesystem::current_path();
    KelTest::InTempDir here{"kel_flaw_wizard_e2e"};

    // Presses Next on the wizard, which must be showing `page`.
    void NextOn(FlawWizard& wizard, const char* page)
    {
        const KELWizard::DAGItem* item = wizard.pages.Lookup(KTools::String(page));
        ASSERT_NE(item, nullptr) << page;
        ASSERT_EQ(wizard.GetCurrentPage(), item->index) << "not on \"" << page << "\"";
        wizard.handle(nullptr, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    }

    // The hand-over walk: "FlawType" (a crack), "CrackType" (the ellipse), "EParams" (a = 3,
    // b = 1), "FlawOrient" (translation (5, 2, 6); first rotation "Global" X by 90 degrees),
    // "Templates" (radius 0.2), Finish. The placement and template pages take their values in
    // the record, where their widgets would put them.
    void WalkTheEllipse(FlawWizard& wizard, const std::string& picture = std::string())
    {
        FlawWizardData& d = *wizard.data;
        wizard.create();
        wizard.show(FX::PLACEMENT_SCREEN);
        ASSERT_TRUE(WaitFor([&] { return wizard.shown() && !app->hasChore(&wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        d.flaw_type.Set(0);
        NextOn(wizard, "FlawType");
        if (HasFatalFailure()) return;
        // The flaw type page's Next turns the front templates on for a crack.
        EXPECT_TRUE(d.template_params.use_templates);
        EXPECT_EQ(d.template_params.temp_type, 0);
        d.crack_type.Set(0);
        NextOn(wizard, "CrackType");
        if (HasFatalFailure()) return;
        d.ellipse_crack.a.Set(3.0);
        d.ellipse_crack.b.Set(1.0);
        if (!picture.empty()) {
            wizard.raise();
            ASSERT_TRUE(WaitFor([&] { return wizard.shown() && !app->hasChore(&wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
            Snap(&wizard, picture);
        }
        NextOn(wizard, "EParams");
        if (HasFatalFailure()) return;
        for (int i = 0; i < 3; ++i) {
            d.rotation_frame[i].Set(0);
            d.rotation_axis[i].Set(i);
            d.rotation_angle[i].Set(0.0);
        }
        d.rotation_angle[0].Set(90.0);
        d.translation[0].Set(5.0);
        d.translation[1].Set(2.0);
        d.translation[2].Set(6.0);
        // The local axes are the orientation page's own first values.
        NextOn(wizard, "FlawOrient");
        if (HasFatalFailure()) return;
        // The template page proposes a tenth of the smaller semi-axis: the whole front lies
        // inside the block, over a hundred radii long, so the proposal is not halved.
        EXPECT_NEAR(wizard.templatePage->radius.value, 0.1, 1e-12);
        d.template_params.radii = {0.2};
        const KELWizard::DAGItem* last = wizard.pages.Lookup(KTools::String("Templates"));
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(wizard.GetCurrentPage(), last->index) << "not on \"Templates\"";
        wizard.handle(nullptr, FXSEL(SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT), nullptr);
    }

    // Runs the flaw wizard command with the walk as the wizard's fill and Finish as its answer.
    void RunTheWalk(const std::string& picture = std::string())
    {
        KelTest::ScriptedPrompter prompter;
        bool walked = false;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            auto* wizard = dynamic_cast<FlawWizard*>(&dialog);
            ASSERT_NE(wizard, nullptr);
            WalkTheEllipse(*wizard, picture);
            walked = !HasFatalFailure();
        };
        prompter.Answer(1);
        delete appObject->commands.Find("CmdFlawWizard")->Execute();
        EXPECT_TRUE(walked);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked[0].title, "Flaw insertion");
        for (const auto& box : prompter.asked) EXPECT_TRUE(box.modal) << box.title << ": " << box.text;
    }

    void Snap(FX::FXWindow* window, const std::string& file)
    {
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        Keep(image, (startDir / file).string());
    }
};

// The recorded form written out by hand: the kind and the catalogue's shape word, the shape's
// parameters a and b, the template radius alone (every other template value is the default),
// the one rotation as its axis code plus 1 (global X: 0 + 1) with its magnitude, and the
// translation; no local axes (they stay (1,0,0) and (0,1,0)), no refinement level (it is 1).
const char* const kHandWrittenLine =
    "\nInsertParamFlaw(\n"
    "    flaw_type=CRACK,\n"
    "    crack_type=ELLIPSE,\n"
    "    flaw_params=[3,1],\n"
    "    temp_radius=0.2,\n"
    "    rotation_axes=[1],\n"
    "    rotation_mag=[90],\n"
    "    translation=[5,2,6])\n";

// The InsertParamFlaw command of a record, from the blank line before it to its closing
// parenthesis; empty when there is none.
std::string InsertParamFlawCommand(const std::string& record)
{
    const std::size_t start = record.find("\nInsertParamFlaw(");
    if (start == std::string::npos) return std::string();
    const std::size_t end = record.find(")\n", start);
    if (end == std::string::npos) return std::string();
    return record.substr(start, end + 2 - start);
}

std::string FlawSurfText(const FlawGeometry& flaw)
{
    std::ostringstream out;
    flaw.Write(out);
    return out.str();
}

TEST_F(FlawWizardEndToEnd, EveryFrontNodeLiesOnTheEllipseOfEqualAxes)
{
    KCore::KELCore* core = KelTest::DemoBlockCore().release();
    KelTest::SetModelState(*core, KCore::KELCore::kStateMeshLoaded);
    StartProgram(core);
    if (HasFatalFailure()) return;
    appObject->RebuildDisplayAndResetView();  // the surface search trees the front check uses

    constexpr double a = 2.0;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [a](FX::FXDialogBox& dialog) {
            if (auto* wizard = dynamic_cast<FlawWizard*>(&dialog)) {
                FlawWizardData& d = *wizard->data;
                d.flaw_type.Set(0);
                d.crack_type.Set(0);
                d.ellipse_crack.a.Set(a);
                d.ellipse_crack.b.Set(a);
                d.template_params.use_templates = true;
                d.template_params.temp_type = TemplateParams::CRACK;
                d.template_params.radii = {a / 4.0};
                d.output_mode.Set(0);
                d.refinement_level = 1;
                // The orientation page's first values: the global frame.
                d.local_x_axis = KTools::Vec3D(1.0, 0.0, 0.0);
                d.local_y_axis = KTools::Vec3D(0.0, 1.0, 0.0);
            }
        };
        prompter.Answer(1);
        delete appObject->commands.Find("CmdFlawWizard")->Execute();
    }
    EXPECT_NE(core->ModelState() & KCore::KELCore::kStateFlawPatches, 0);
    KTools::List<KTools::List<int>> fronts;
    core->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    ASSERT_GE(fronts[0].Count(), 9);
    // The quadratic front: corner nodes (even places) on the circle, each mid-side node on the
    // chord between its two corners (the mesher keeps front edges straight).
    const auto at = [&](int k) { return core->CurrentModel()->nodes.Lookup(fronts[0][k])->position; };
    for (int k = 0; k < fronts[0].Count(); ++k) {
        const KTools::Vec3D p = at(k);
        EXPECT_NEAR(p.z, 0.0, 1e-6 * a) << "front node " << k;
        if (k % 2 == 0) {
            EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), a, 1e-6 * a) << "front corner " << k;
        } else if (k + 1 < fronts[0].Count()) {
            const KTools::Vec3D mid = (at(k - 1) + at(k + 1)) * 0.5;
            EXPECT_NEAR((p - mid).Length(), 0.0, 1e-6 * a) << "front mid-side node " << k;
        }
    }
}

TEST_F(FlawWizardEndToEnd, TheWalkedEllipseIsRecordedAsWrittenByHandAndPlaysBackToTheSameFlaw)
{
    KCore::KELCore* core = KelTest::DemoBlockCore().release();
    KelTest::SetModelState(*core, KCore::KELCore::kStateMeshLoaded);
    StartProgram(core);
    if (HasFatalFailure()) return;
    appObject->RebuildDisplayAndResetView();
    std::ostringstream* record = KelTest::RecordCommands(*core);

    RunTheWalk("flaw_wizard_ellipse_page.png");
    if (HasFatalFailure()) return;
    ASSERT_NE(core->ModelState() & KCore::KELCore::kStateFlawPatches, 0) << record->str();
    ASSERT_NE(core->CurrentFlaw(), nullptr);
    EXPECT_EQ(InsertParamFlawCommand(record->str()), kHandWrittenLine) << record->str();

    // The front of the placed ellipse: x' along global x, y' turned onto global z; centred at
    // (5, 2, 6): (x - 5)^2 / 9 + (z - 6)^2 = 1 in the plane y = 2.
    KTools::List<KTools::List<int>> fronts;
    core->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    for (int k = 0; k < fronts[0].Count(); k += 2) {
        const KTools::Vec3D p = core->CurrentModel()->nodes.Lookup(fronts[0][k])->position;
        EXPECT_NEAR(p.y, 2.0, 1e-6) << "front corner " << k;
        EXPECT_NEAR((p.x - 5.0) * (p.x - 5.0) / 9.0 + (p.z - 6.0) * (p.z - 6.0), 1.0, 1e-6) << "front corner " << k;
    }

    // The hand-written line played back into a second core over the same block.
    KCore::KELCore batch;
    KelTest::LoadDemoBlock(batch);
    KelTest::SetModelState(batch, KCore::KELCore::kStateMeshLoaded);
    ASSERT_EQ(KelTest::PlayOnTestTable(batch, kHandWrittenLine), 0);
    ASSERT_NE(batch.CurrentFlaw(), nullptr);
    const std::string gui = FlawSurfText(*core->CurrentFlaw());
    ASSERT_NE(gui.find("FLAWSURF"), std::string::npos) << gui;
    EXPECT_EQ(FlawSurfText(*batch.CurrentFlaw()), gui);
}

// A FakeCore that keeps the placement and level each InsertParamFlaw call is handed.
class PlacementKeepingCore : public KelTest::FakeCore {
public:
    void InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel,
                         KCore::KELCoreStatusHandler* status) override
    {
        orients.push_back(orient);
        levels.push_back(refinementLevel);
        FakeCore::InsertParamFlaw(flaw, orient, refinementLevel, status);
    }
    std::vector<FlawOrient> orients;
    std::vector<int> levels;
};

TEST_F(FlawWizardEndToEnd, TheWalkedEllipseReachesTheCoreWithItsPlacementAndLevel)
{
    auto* core = new PlacementKeepingCore();
    KelTest::LoadDemoBlock(*core);
    core->SetState(KCore::KELCore::kStateMeshLoaded);
    StartProgram(core);
    if (HasFatalFailure()) return;

    RunTheWalk();
    if (HasFatalFailure()) return;
    ASSERT_EQ(core->CountOf("InsertParamFlaw"), 1);
    ASSERT_EQ(core->orients.size(), 1u);
    const FlawOrient& o = core->orients[0];
    EXPECT_EQ(o.axis[0], 0);  // "Global" X
    EXPECT_EQ(o.angle[0], 90.0);
    EXPECT_EQ(o.angle[1], 0.0);
    EXPECT_EQ(o.angle[2], 0.0);
    EXPECT_EQ(o.translation.x, 5.0);
    EXPECT_EQ(o.translation.y, 2.0);
    EXPECT_EQ(o.translation.z, 6.0);
    EXPECT_EQ(core->levels[0], 1);
}

}  // namespace
