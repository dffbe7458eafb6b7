// The boundary-condition viewer on a display (run under xvfb-run): its wizard over a block whose
// one analysis step fixes the left end twice and heats the model, run modally and acted on from a
// timer inside its modal loop. The lists are checked through their check lists, as the toggle
// lists do on a click. A capture of the step dialog is kept in /tmp/bcview_screens.
#include <filesystem>
#include <functional>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/bcs/view_bcs.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;
using BoundCond = FemModel::BoundCond;

// Each test gets its own one-row block. The wizard takes the model by address, so a test fills the
// model before it builds the wizard over it.
class ViewBCsTest : public KelTest::KitWindowTest {
protected:
    // The font path is set before the base set-up and only when none is set yet, so a path chosen
    // earlier in the process stays.
    void SetUp() override
    {
        // The display font, as the program names it at start-up, so that the legend is drawn.
        if (KELView::GLTextFontPath().Length() == 0) KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
        KelTest::KitWindowTest::SetUp();
        KelTest::BlockMesher mesher(model);
        // With one element across y and z, the end at x = 0 is a single element face, which is why
        // the tests expect 0 or 1 lit faces there.
        mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(3, 1, 1), 3, 1, 1, FemModel::kBrick8);
        Show();
    }

    // Builds one load step holding two displacement conditions and one temperature condition, all
    // on the node set of the left end.
    void AddConditions()
    {
        FemModel::IdSet* left = model.GetOrAddNodeSet("LEFT");
        // The exact comparison with 0 works because the block starts at x = 0, so its end nodes
        // carry that very coordinate.
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position.x == 0) left->AddId(it.Key());
        FemModel::LoadStep* step = model.AddLoadStep();
        FemModel::SetIntValue(step->values.Ensure(), "lsnum", 1);
        // Component 1 is given twice on purpose: two list entries then share one face, and a test
        // can take one mark off while the other still holds the face lit.
        for (const unsigned component : {1u, 1u}) {
            BoundCond* bc = model.AddBoundCond(BoundCond::kDisp, BoundCond::kTargetNodeSet, left->id, component);
            // Ids and scales are parallel lists, so each id appended needs its scale appended with
            // it to keep the indices matched.
            step->conditionIds.Append(bc->id);
            step->conditionScales.Append(1.0);
        }
        BoundCond* heat = model.AddBoundCond(BoundCond::kTemp, BoundCond::kTargetNodeSet, left->id);
        heat->value[0] = 75.0;
        step->conditionIds.Append(heat->id);
        step->conditionScales.Append(1.0);
    }

    // Execute blocks in the modal loop, so `act` runs from a timer inside it and has to end the
    // wizard itself. The answer is that of Execute: true after Next on the last step, false after
    // Cancel.
    bool Run(ViewBCsWizard& wizard, const std::function<void()>& act)
    {
        KelTest::TimedAction action([&] {
            EXPECT_TRUE(WaitFor([&] { return wizard.steps[0]->shown(); }, "the wizard's step shown"));
            // A pending layout chore means that sizes and visibility are not settled yet, so `act`
            // waits for it to be done.
            EXPECT_TRUE(WaitFor([&] { return !app->hasChore(wizard.steps[0], FX::FXShell::ID_LAYOUT); }, "the step laid out"));
            app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
            act();
        });
        // The timer is armed before Execute, since nothing after that call runs until the wizard
        // has closed.
        app->addTimeout(&action, KelTest::TimedAction::ID_RUN, 300);
        const bool finished = wizard.Execute();
        // Catches a wizard that returned without the timer having fired, where the checks inside
        // `act` would have been skipped silently.
        EXPECT_TRUE(action.ran);
        return finished;
    }

    // Counts faces, not marks: a face with `selections` of 2 adds 1, the same as a face with 1.
    static int LitFaces(const ViewBCs& widget)
    {
        int lit = 0;
        for (int i = 0; i < widget.state.faces.faces.Count(); ++i) lit += widget.state.faces.faces[i].selections > 0;
        return lit;
    }

    // Sums the texts over the display's groups; a group without screen texts holds a null pointer
    // and is passed over.
    static int ScreenTexts(DisplayObject* display)
    {
        int count = 0;
        for (auto it = display->Groups().Begin(); it.Valid(); it.Next())
            if (it.Value().screenTexts) count += it.Value().screenTexts->Count();
        return count;
    }

    FemModel model;
};

TEST_F(ViewBCsTest, CheckedEntriesLightTheirFacesAndWriteTheLegend)
{
    AddConditions();
    ViewBCsWizard wizard(window, "View boundary conditions", ViewCameraSet(), &model);
    // Fatal checks stand before the pointers are followed, so a missing panel ends the test rather
    // than crashing it.
    ASSERT_NE(wizard.panel, nullptr);
    EXPECT_TRUE(wizard.pages.Contains("ViewBCs"));
    ViewBCs* widget = wizard.panel->widget;
    ASSERT_NE(widget, nullptr);
    // The enabled buttons follow the model: it has displacement and temperature conditions, but no
    // force, pressure or body force.
    EXPECT_TRUE(widget->GetButton(ViewBCs::ID_DISPLACEMENT)->isEnabled());
    EXPECT_TRUE(widget->GetButton(ViewBCs::ID_TEMPERATURE)->isEnabled());
    EXPECT_FALSE(widget->GetButton(ViewBCs::ID_FORCE)->isEnabled());
    EXPECT_FALSE(widget->GetButton(ViewBCs::ID_PRESSURE)->isEnabled());
    EXPECT_FALSE(widget->GetButton(ViewBCs::ID_BODY_FORCE)->isEnabled());

    const bool finished = Run(wizard, [&] {
        EXPECT_STREQ(wizard.steps[0]->nextButton->getText().text(), "Finish");
        // The command is sent straight to the widget, which handles it before the call returns, so
        // the list can be checked on the next line.
        widget->handle(widget, FXSEL(FX::SEL_COMMAND, ViewBCs::ID_DISPLACEMENT), nullptr);
        ASSERT_NE(widget->CheckList(BcViewState::kDisplacementList), nullptr);
        EXPECT_EQ(widget->PressedButton(), widget->GetButton(ViewBCs::ID_DISPLACEMENT));
        EXPECT_TRUE(widget->ListPanel(BcViewState::kDisplacementList)->shown());
        // This pointer is used again after other lists were opened and after "Clear all", so the
        // list has to live on while it is hidden.
        ObsList<bool>* disp = widget->CheckList(BcViewState::kDisplacementList);
        ASSERT_EQ(disp->Count(), 2);
        bool on = true;
        bool off = false;
        disp->SetAt(0, &on);
        disp->SetAt(1, &on);
        // Two marks on the same face give one lit face but two legend lines: faces are shared,
        // legend lines are not.
        EXPECT_EQ(LitFaces(*widget), 1);  // the left end, one face
        EXPECT_EQ(widget->state.legend.Count(), 2);
        EXPECT_EQ(ScreenTexts(widget->GetDisplay()), 2);
        disp->SetAt(0, &off);
        // Entry 1 still holds the face, so it stays lit with one selection fewer, while the legend
        // drops from two texts to one.
        EXPECT_EQ(LitFaces(*widget), 1);
        EXPECT_EQ(ScreenTexts(widget->GetDisplay()), 1);

        // Opening another list hides the displacement panel but keeps its marks; entry 1 stays on
        // until "Clear all".
        widget->handle(widget, FXSEL(FX::SEL_COMMAND, ViewBCs::ID_LOAD_STEPS), nullptr);
        EXPECT_FALSE(widget->ListPanel(BcViewState::kDisplacementList)->shown());
        EXPECT_TRUE(widget->ListPanel(BcViewState::kLoadSteps)->shown());
        widget->CheckList(BcViewState::kLoadSteps)->SetAt(0, &on);
        // Index -1 reads the last legend entry, the one just added by the mark on the load step.
        EXPECT_STREQ(widget->state.legend[-1].CStr(), "load step 1:  lsnum=1;  static");
        widget->handle(widget, FXSEL(FX::SEL_COMMAND, ViewBCs::ID_TEMPERATURE), nullptr);
        widget->CheckList(BcViewState::kTemperatureList)->SetAt(0, &on);
        // The 75.0 put into `value[0]` is printed with six decimals, behind the number of the load
        // step that holds the condition.
        EXPECT_STREQ(widget->state.legend[-1].CStr(), "ls=1; temperature 75.000000");
        // Waits for the layout again before the capture, because the image below takes its size
        // from the step as it is now.
        ASSERT_TRUE(WaitFor([&] { return wizard.steps[0]->shown() && !app->hasChore(wizard.steps[0], FX::FXShell::ID_LAYOUT); }, "the step laid out"));
        std::filesystem::create_directories("/tmp/bcview_screens");
        FX::FXDialogBox* step = wizard.steps[0];
        // Pending repaints and display requests go out first and the model view is drawn last, so
        // the capture shows the marks set above.
        app->forceRefresh();
        app->flush(true);
        widget->Redraw();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, step->getWidth(), step->getHeight());
        Capture(image, step);
        Keep(image, "/tmp/bcview_screens/view_bcs.png");

        // "Clear all": every mark off, no highlight and no legend line left.
        widget->handle(widget, FXSEL(FX::SEL_COMMAND, ViewBCs::ID_CLEAR_ALL), nullptr);
        EXPECT_EQ(widget->PressedButton(), nullptr);
        // Entry 1 was still on before the command, so this shows that lists which are not in view
        // are cleared too.
        EXPECT_FALSE((*disp)[1]);
        EXPECT_FALSE((*widget->CheckList(BcViewState::kLoadSteps))[0]);
        EXPECT_EQ(LitFaces(*widget), 0);
        EXPECT_EQ(widget->state.legend.Count(), 0);
        EXPECT_EQ(ScreenTexts(widget->GetDisplay()), 0);
        // The wizard's only step is also its last, so Next finishes it and lets Execute return
        // true.
        wizard.Next();
    });
    EXPECT_TRUE(finished);
}

// A load step without conditions leaves the five condition buttons disabled, as none of them would
// have an entry to list.
TEST_F(ViewBCsTest, WithoutConditionsOnlyClearAllAndLoadStepsStayEnabled)
{
    model.AddLoadStep();
    ViewBCsWizard wizard(window, "View boundary conditions", ViewCameraSet(), &model);
    ViewBCs* widget = wizard.panel->widget;
    // The loop relies on the button ids from displacement to body force being consecutive; the id
    // is printed when a check fails.
    for (int id = ViewBCs::ID_DISPLACEMENT; id <= ViewBCs::ID_BODY_FORCE; ++id)
        EXPECT_FALSE(widget->GetButton(id)->isEnabled()) << id;
    EXPECT_TRUE(widget->GetButton(ViewBCs::ID_CLEAR_ALL)->isEnabled());
    EXPECT_TRUE(widget->GetButton(ViewBCs::ID_LOAD_STEPS)->isEnabled());
    const bool finished = Run(wizard, [&] {
        // Before any list was opened "Clear all" changes no mark and leaves nothing lit.
        widget->handle(widget, FXSEL(FX::SEL_COMMAND, ViewBCs::ID_CLEAR_ALL), nullptr);
        // A check list is null until its list is first opened, and "Clear all" has to cope with
        // that without creating one.
        EXPECT_EQ(widget->CheckList(BcViewState::kLoadSteps), nullptr);
        EXPECT_EQ(LitFaces(*widget), 0);
        wizard.Cancel();
    });
    EXPECT_FALSE(finished);
}

}  // namespace
