// The refinement dialogs as real windows (label gui, under xvfb-run): the outline and the patch
// edges they draw for a level, "Refine" and "Reset" pressed by hand, the draft angle page's
// controls and its nested boundary dialog. The expected counts are worked out by hand from the
// generators' point counts and from four patches per patch and refinement.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/flaws/dialogs/bdry_refine_dialogs.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::Vec3D;

// A missing group, a missing list and an empty list all count as 0, so a zero says only that
// nothing is drawn.
int Count(const DisplayObject& display, const char* group, bool markers)
{
    const DisplayObject::Group* g = display.Groups().Lookup(group);
    if (g == nullptr) return 0;
    if (markers) return g->markers ? g->markers->Count() : 0;
    return g->vectors ? g->vectors->Count() : 0;
}

// Every vector of every group.
int AllVectors(const DisplayObject& display)
{
    // The patch edges go into whichever group is current, so the sum runs over all groups instead
    // of naming one.
    int n = 0;
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().vectors) n += it.Value().vectors->Count();
    return n;
}

// Walks the tree depth first, each child before its own children, and leaves out `parent` itself.
// Siblings come in the order they were created, which the tests use to index the radio buttons.
// Subclasses of W match too, and `out` is added to, not cleared.
template <class W>
void Collect(FXWindow* parent, std::vector<W*>& out)
{
    for (FXWindow* child = parent->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* w = dynamic_cast<W*>(child)) out.push_back(w);
        Collect(child, out);
    }
}

// Wants the exact label and answers the first match, or null. The tip and help are no part of
// getText, since the toolkit has split them off.
FXButton* ButtonNamed(FXWindow* top, const char* text)
{
    std::vector<FXButton*> buttons;
    Collect(top, buttons);
    for (FXButton* b : buttons)
        if (b->getText() == text) return b;
    return nullptr;
}

// The dialogs live on the stack of each test body and are hidden and destroyed there, before
// TearDown runs.
class RefineDialogsTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }

    void KeepScreen(FXTopWindow* top, const std::string& file)
    {
        app->forceRefresh();
        // A pending layout chore means that the sizes are not final, and the image below takes its
        // size from the window. A failed wait leaves only this helper; the calling test goes on
        // without its picture.
        ASSERT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories("/tmp/shapeprev_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, "/tmp/shapeprev_screens/" + file);
    }

    // Sends the command straight to the target, without the button in between. The handler has run
    // by the time this returns, so the counts can be checked on the next line. The sender is null,
    // which the handlers here allow because they ignore it.
    static void Press(FXObject* target, FXSelector id) { target->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
};

TEST_F(RefineDialogsTest, BoundaryDialogDrawsTheOutlineOfItsLevel)
{
    // The dialog's server window is created with `window` as its owner, so the application's
    // windows have to exist first.
    app->create();
    // An ellipse of n = 4: n x level + 1 points, each drawn as a marker and a segment.
    EllipseBdryGen generator;
    generator.n = 4;
    generator.a = 2.0;
    generator.b = 1.0;
    BdryRefineDialog dialog(window, 1, &generator);
    EXPECT_STREQ(dialog.getTitle().text(), "Bdry Refine");
    // Masked to three bits because the constructor passes its decorations through WithCloseButton,
    // which may add others.
    EXPECT_EQ(dialog.getDecorations() & (DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE),
              FXuint(DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE));
    ASSERT_NE(dialog.refineButton, nullptr);
    EXPECT_STREQ(dialog.refineButton->getText().text(), "Refine");
    EXPECT_STREQ(dialog.refineButton->getTipText().text(), "Refine");
    EXPECT_STREQ(dialog.refineButton->getHelpText().text(), "Refine the boundary density");
    EXPECT_STREQ(dialog.resetButton->getHelpText().text(), "Revert to the original boundary density");
    EXPECT_NE(ButtonNamed(&dialog, "Cancel"), nullptr);
    EXPECT_NE(ButtonNamed(&dialog, "Accept"), nullptr);
    // Construction alone draws nothing; the first outline comes when the dialog is created and
    // shown.
    EXPECT_FALSE(dialog.drawn);
    Show(&dialog);
    EXPECT_TRUE(dialog.drawn);
    EXPECT_EQ(Count(*dialog.display, "bdry_refine", false), 5);
    EXPECT_EQ(Count(*dialog.display, "bdry_refine", true), 5);
    // Three steps from level 1 give level 4 and 4 x 4 + 1 = 17 points. If each outline were added
    // to the last, the count would be 5 + 9 + 13 + 17 = 44.
    for (int i = 0; i < 3; ++i) Press(&dialog, BdryRefineDialog::ID_REFINE);
    EXPECT_EQ(dialog.level, 4);
    EXPECT_EQ(Count(*dialog.display, "bdry_refine", false), 17);
    EXPECT_EQ(Count(*dialog.display, "bdry_refine", true), 17);
    KeepScreen(&dialog, "bdry_refine_level4.png");
    // One press goes back over all three steps, not just the last one.
    Press(&dialog, BdryRefineDialog::ID_RESET);
    EXPECT_EQ(dialog.level, 1);
    // Refining must leave this value alone, or Reset would return to the wrong density.
    EXPECT_EQ(dialog.opening_level, 1);
    EXPECT_EQ(Count(*dialog.display, "bdry_refine", false), 5);
    dialog.hide();
}

TEST_F(RefineDialogsTest, BoundaryDialogOfTheRingDrawsBothOutlines)
{
    app->create();
    RingBdryGen generator;
    generator.n = 50;
    generator.a = 4.0;
    generator.b = 3.0;
    generator.c = 2.0;
    generator.d = 1.0;
    // Opening at 2 shows that the first drawing uses the level handed in and not the member's
    // default of 1: 50 x 2 + 1 = 101 points for each outline.
    BdryRefineDialog dialog(window, 2, &generator);
    Show(&dialog);
    // Two outlines of 101 points each (the closing copy included): 202 segments and markers.
    EXPECT_EQ(Count(*dialog.display, "bdry_refine", false), 202);
    EXPECT_EQ(Count(*dialog.display, "bdry_refine", true), 202);
    KeepScreen(&dialog, "bdry_refine_ring.png");
    dialog.hide();
}

// Nothing to draw (no points asked for, a flaw without patches): the dialogs open and refine
// without a view fitted to no extent.
TEST_F(RefineDialogsTest, DialogsWithNothingToDrawKeepAFiniteView)
{
    app->create();
    EllipseBdryGen none;
    BdryRefineDialog boundary(window, 1, &none);
    Show(&boundary);
    Press(&boundary, BdryRefineDialog::ID_REFINE);
    // The level counts on even though there is nothing to show for it.
    EXPECT_EQ(boundary.level, 2);
    EXPECT_EQ(Count(*boundary.display, "bdry_refine", false), 0);
    const KELView::Camera camera = boundary.display->GetCamera();
    // Fitting a view to no extent could leave NaN or infinity in the camera; isfinite is false for
    // both.
    EXPECT_TRUE(std::isfinite(camera.eye.x) && std::isfinite(camera.eye.y) && std::isfinite(camera.eye.z));
    boundary.hide();
    // Declared before the dialog and so destroyed after it, because the dialog keeps a pointer to
    // the flaw for its Reset.
    FlawGeometry empty;
    FlawAdvGeomDialog patches(window, &empty, 1);
    Show(&patches);
    Press(&patches, FlawAdvGeomDialog::ID_REFINE);
    EXPECT_EQ(patches.level, 2);
    EXPECT_EQ(AllVectors(*patches.display), 0);
    const KELView::Camera second = patches.display->GetCamera();
    EXPECT_TRUE(std::isfinite(second.eye.x) && std::isfinite(second.centre.y));
    patches.hide();
}

TEST_F(RefineDialogsTest, PatchDialogRefinesItsOwnCopyAndResets)
{
    app->create();
    FlawGeometry flaw;
    // Two flat triangles form a 2 by 1 rectangle and share the diagonal from (0, 0) to (2, 1).
    // Each patch draws its own loop, so the diagonal appears twice: 6 edges of 3 segments make 18,
    // where the 5 distinct edges would make 15.
    flaw.AddPatch(1, 2, 3, FlawTesting::FlatPatch(Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 1, 0)));
    flaw.AddPatch(1, 3, 4, FlawTesting::FlatPatch(Vec3D(0, 0, 0), Vec3D(2, 1, 0), Vec3D(0, 1, 0)));
    FlawAdvGeomDialog dialog(window, &flaw, 1);
    EXPECT_STREQ(dialog.getTitle().text(), "Flaw AdvGeometry");
    EXPECT_STREQ(dialog.refineButton->getHelpText().text(), "Refine the patch density");
    EXPECT_STREQ(dialog.resetButton->getHelpText().text(), "Revert to the original patch density");
    Show(&dialog);
    EXPECT_TRUE(dialog.drawn);
    EXPECT_EQ(AllVectors(*dialog.display), 18);  // 2 patches, 3 edges of 3 segments
    Press(&dialog, FlawAdvGeomDialog::ID_REFINE);
    EXPECT_EQ(dialog.level, 2);
    // 2 x 4 patches, and with 9 segments each the 72 below.
    EXPECT_EQ(dialog.working_flaw->patches.Count(), 8);
    EXPECT_EQ(AllVectors(*dialog.display), 72);
    EXPECT_EQ(flaw.patches.Count(), 2) << "the flaw handed in is never changed";
    KeepScreen(&dialog, "flaw_advgeometry_level2.png");
    Press(&dialog, FlawAdvGeomDialog::ID_REFINE);
    EXPECT_EQ(dialog.level, 3);
    // The second step subdivides the 8 patches of the first: 32 patches of 9 segments.
    EXPECT_EQ(AllVectors(*dialog.display), 288);
    Press(&dialog, FlawAdvGeomDialog::ID_RESET);
    EXPECT_EQ(dialog.level, 1);
    // From 32 patches back to 2 in one press, which works only because the flaw handed in was left
    // whole to copy from.
    EXPECT_EQ(dialog.working_flaw->patches.Count(), 2);
    EXPECT_EQ(AllVectors(*dialog.display), 18);
    dialog.hide();
}

TEST_F(RefineDialogsTest, DraftAnglePageAndItsNestedBoundaryDialog)
{
    app->create();
    EllipseBdryGen generator;
    generator.n = 100;
    generator.a = 3.0;
    generator.b = 1.0;
    KELDialogBox box(window, "Draft Angle", DECOR_TITLE);
    // Not deleted here: the container is its parent window and deletes it.
    auto* panel = new DraftAnglePanel(box.container);
    EXPECT_EQ(panel->draft_side.Get(), 0);
    EXPECT_EQ(panel->draft_angle.Get(), 0.0);
    std::vector<KELRadioButtonObs*> radios;
    Collect(panel, radios);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_STREQ(radios[0]->getText().text(), "Short semi-axis");
    EXPECT_STREQ(radios[1]->getText().text(), "Long semi-axis");
    std::vector<KELFloatFieldObs*> fields;
    Collect(panel, fields);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->getNumColumns(), 10);
    // The previous sibling has to be the label, otherwise the field would not stand beside it in
    // the two-column grid.
    auto* label = dynamic_cast<FXLabel*>(fields[0]->getPrev());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText().text(), "Draft (included) Angle: ");
    ASSERT_NE(panel->refineButton, nullptr);
    EXPECT_STREQ(panel->refineButton->getText().text(), "Refine Boundry");
    EXPECT_STREQ(panel->refineButton->getHelpText().text(), "Refine the boundary density");
    // Sets the value, not a button: the buttons have to follow it, and checking one has to clear
    // the other.
    panel->draft_side.Set(1);
    EXPECT_TRUE(radios[1]->getCheck());
    EXPECT_FALSE(radios[0]->getCheck());
    // The level and generator are the opener's to set; the script below checks that both reach the
    // nested dialog.
    panel->level = 2;
    panel->generator = &generator;
    Show(&box);
    KeepScreen(&box, "draft_angle.png");

    // "Refine Boundry": the boundary dialog opens at the panel's level; accepted after two
    // refinements the panel holds 4, cancelled it keeps what it had.
    KelTest::ScriptedPrompter prompter;
    // Starts at -1 so that a script that never ran differs from an outline with no segments.
    int drawnAtOpen = -1;
    // Runs once for each dialog the panel opens, so twice in this test. A failed ASSERT inside
    // leaves only the lambda, not the test.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* refine = dynamic_cast<BdryRefineDialog*>(&dialog);
        ASSERT_NE(refine, nullptr);
        EXPECT_EQ(refine->level, panel->level);
        EXPECT_EQ(refine->generator, &generator);
        // The first outline is drawn in create, so it has to come before the count is taken.
        refine->create();
        drawnAtOpen = Count(*refine->display, "bdry_refine", false);
        Press(refine, BdryRefineDialog::ID_REFINE);
        Press(refine, BdryRefineDialog::ID_REFINE);
    };
    prompter.Answer(1);
    Press(panel, DraftAnglePanel::ID_REFINE_BOUNDARY);
    EXPECT_EQ(drawnAtOpen, 201);  // 100 x 2 + 1 points
    EXPECT_EQ(panel->level, 4);
    // This time the dialog opens at 4 and is refined to 6, and the answer 0 must drop that. The
    // script's own check that the levels agree also shows that the accepted 4 was passed on.
    prompter.Answer(0);
    Press(panel, DraftAnglePanel::ID_REFINE_BOUNDARY);
    EXPECT_EQ(panel->level, 4);
    // One dialog for each press, the cancelled one included.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Bdry Refine");
    box.hide();
}

}  // namespace
