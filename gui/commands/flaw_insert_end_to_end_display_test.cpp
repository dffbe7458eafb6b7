// The flaw wizard command end to end on a display: the real core over the demo block (20 mm
// across, centred on the origin), the wizard's record filled with the catalogue's ellipse of
// equal axes a = b = 2 mm (a tenth of the block) at the centre. Every front node of the
// cracked model then lies in the plane z = 0, its corners on the circle of radius a about the
// centre.
#include <cmath>
#include <memory>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "gui/commands/flaw_insert_dialogs.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/growth_step_testing.hpp"
#include "testsupport/program_window_testing.hpp"
#include "testsupport/scripted_prompter.hpp"

namespace {

// The current folder a temporary one for the whole test, tear-down included: what the
// program writes where it runs lands there.
class FlawWizardEndToEnd : public KelTest::ProgramWindowTest {
protected:
    KelTest::InTempDir here{"kel_flaw_wizard_e2e"};
};

TEST_F(FlawWizardEndToEnd, EveryFrontNodeLiesOnTheEllipseOfEqualAxes)
{
    KCore::KELCore* core = KelTest::DemoBlockCore().release();
    core->modelState = KCore::KELCore::kStateMeshLoaded;
    StartProgram(core);
    if (HasFatalFailure()) return;
    appObject->RebuildDisplayAndResetView();  // the surface search trees the front check uses

    constexpr double a = 2.0;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [a](FX::FXDialogBox& dialog) {
            if (auto* wizard = dynamic_cast<FlawWizard*>(&dialog)) {
                wizard->flaw = KelTest::CentredPenny(a);
                wizard->flawToFile = kFlawNoFile;
                wizard->refinementLevel = 1;
            }
        };
        prompter.Answer(1);
        delete appObject->commands.Find("CmdFlawWizard")->Execute();
    }
    EXPECT_NE(core->modelState & KCore::KELCore::kStateFlawPatches, 0);
    KTools::List<KTools::List<int>> fronts;
    core->model->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    ASSERT_GE(fronts[0].Count(), 9);
    // The quadratic front: corner nodes (even places) on the circle, each mid-side node on the
    // chord between its two corners (the mesher keeps front edges straight).
    const auto at = [&](int k) { return core->model->nodes.Lookup(fronts[0][k])->position; };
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

}  // namespace
