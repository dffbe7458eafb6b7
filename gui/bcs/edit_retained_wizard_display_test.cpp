// The retained-node editor on a display (run under xvfb-run): the wizard over a box mesh made
// here, run modally and finished from a timer inside its modal loop. The expected retained
// nodes are the ones handed in (as a set) or none after "Unselect all". A capture of the step
// dialog is kept as edit_retained_wizard.png.
#include <functional>
#include <set>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/bcs/edit_retained_wizard.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Vec3D;

std::set<int> AsSet(const KTools::List<int>& ids)
{
    return std::set<int>(ids.begin(), ids.end());
}

class EditRetainedWizardTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(3, 3, 3), 3, 3, 3, KTools::FemModel::kBrick8);
        // A corner, an edge node and an interior node: the interior one has no marker but stays
        // retained.
        retained.Append(mesher.NodeAt(Vec3D(0, 0, 0)));
        retained.Append(mesher.NodeAt(Vec3D(3, 1, 0)));
        retained.Append(mesher.NodeAt(Vec3D(1, 1, 1)));
        for (int i = 0; i < retained.Count(); ++i) ASSERT_GT(retained[i], 0);
        Show();
    }

    // Runs the wizard; `act` runs inside its modal loop once the step is up, and ends it.
    bool Run(EditRetainedWizard& wizard, const std::function<void()>& act)
    {
        KelTest::TimedAction action([&] {
            EXPECT_TRUE(WaitFor([&] { return wizard.steps[0]->shown(); }, "the wizard's step shown"));
            EXPECT_TRUE(WaitFor([&] { return !app->hasChore(wizard.steps[0], FX::FXShell::ID_LAYOUT); }, "the step laid out"));
            app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
            act();
        });
        app->addTimeout(&action, KelTest::TimedAction::ID_RUN, 300);
        const bool finished = wizard.Execute();
        EXPECT_TRUE(action.ran);
        return finished;
    }

    // Paints `widget` and its children as they are now, so that a step just shown is captured
    // whole.
    static void RepaintAll(FX::FXWindow* widget)
    {
        widget->repaint();
        for (FX::FXWindow* child = widget->getFirst(); child != nullptr; child = child->getNext()) RepaintAll(child);
    }

    KTools::FemModel model;
    KTools::List<int> retained;
};

TEST_F(EditRetainedWizardTest, FinishingAtOnceGivesThePreviousRetainedNodes)
{
    EditRetainedWizard wizard(window, "Edit retained nodes", ViewCameraSet(), &model, retained);
    ASSERT_NE(wizard.panel, nullptr);
    ASSERT_NE(wizard.panel->widget, nullptr);
    EXPECT_EQ(wizard.panel->wizard, &wizard);
    EXPECT_TRUE(wizard.pages.Contains("EditRetained"));
    const bool finished = Run(wizard, [&] {
        // The two boundary nodes show as markers; the interior one has no boundary position.
        DisplayObject* display = wizard.panel->widget->GetDisplay();
        DisplayObject::Group* nodes = display->Groups().Find("node");
        ASSERT_NE(nodes, nullptr);
        ASSERT_TRUE(nodes->markers);
        EXPECT_EQ(nodes->markers->Count(), 2);
        FX::FXDialogBox* step = wizard.steps[0];
        step->layout();
        RepaintAll(step);
        app->flush(true);
        ASSERT_TRUE(WaitFor([&] { return step->shown() && !app->hasChore(step, FX::FXShell::ID_LAYOUT); }, "the step laid out"));
        wizard.panel->widget->Redraw();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, step->getWidth(), step->getHeight());
        Capture(image, step);
        Keep(image, "edit_retained_wizard.png");
        wizard.Next();
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(AsSet(wizard.SelectedNodes()), AsSet(retained));
}

TEST_F(EditRetainedWizardTest, UnselectAllThenFinishGivesNoNodes)
{
    EditRetainedWizard wizard(window, "Edit retained nodes", ViewCameraSet(), &model, retained);
    const bool finished = Run(wizard, [&] {
        SelectSurface* widget = wizard.panel->widget;
        widget->handle(widget, FXSEL(FX::SEL_COMMAND, SelectSurface::ID_UNSELECT_ALL), nullptr);
        wizard.Next();
    });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(wizard.SelectedNodes().Count() == 0);
}

TEST_F(EditRetainedWizardTest, CancelLeavesTheCallerToKeepItsNodes)
{
    EditRetainedWizard wizard(window, "Edit retained nodes", ViewCameraSet(), &model, retained);
    const bool finished = Run(wizard, [&] { wizard.Cancel(); });
    EXPECT_FALSE(finished);
}

}  // namespace
