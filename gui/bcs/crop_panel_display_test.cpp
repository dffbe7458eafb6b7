// The crop panel and its small widgets on a display (label gui, under xvfb-run): the panel shows
// a block, switches methods, crops at a principal plane to the count the block's construction
// gives, steps back and forth, asks its accept question and reports a bad node and a bad
// retained-elements file through a scripted prompter, picks an element at the pixel where a
// pinhole projection written here puts a face's centre; the reference-point page, the check-list
// page, the colour frame and the crop model dialog.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/bcs/crop_panel.hpp"
#include "gui/bcs/crop_panel_widgets.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using namespace FX;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Returns a set so that comparisons do not depend on the order in which the model reports its
// elements.
std::set<int> Kept(const CropModel& m)
{
    List<int> ids;
    m.GetKeptElems(ids);
    return std::set<int>(ids.begin(), ids.end());
}

// The elements of `model` whose corners all lie at z <= limit.
std::set<int> AllAtOrBelow(const FemModel& model, double limit)
{
    std::set<int> out;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        bool all = true;
        // The 1e-9 lets corners lying exactly on the limit count as below it. In the 4 x 4 x 4
        // block a limit of 2 selects the two lower layers, 2 x 16 = 32 elements. The result of
        // Find is dereferenced unchecked, so an element's nodes must exist in the model.
        for (int n : it.Value().nodes) all = all && model.nodes.Find(n)->position.z <= limit + 1e-9;
        if (all) out.insert(it.Key());
    }
    return out;
}

// Where `camera` puts `p` in a width x height view, x from the left and y from the top: the
// look-at frame and the central projection of the vertical field of view.
void Project(const KELView::Camera& camera, const Vec3D& p, int width, int height, double& x, double& y)
{
    // `side` and `up` come out as perpendicular unit vectors even where camera.up leans towards
    // the view direction; camera.up must not be parallel to it.
    const Vec3D forward = (camera.centre - camera.eye).Normalized();
    const Vec3D side = forward.Cross(camera.up).Normalized();
    const Vec3D up = side.Cross(forward);
    const Vec3D d = p - camera.eye;
    const double depth = d.Dot(forward);
    // Half the field of view in radians: dividing by 360 rather than 180 takes the half. An angle
    // of 60 degrees gives tan 30, about 0.577, the half height of the view at distance 1.
    const double f = std::tan(camera.fieldOfView * M_PI / 360.0);
    // Multiplying f by width first keeps the division in floating point. A point on the view axis
    // has ndc (0, 0) and lands in the middle of the view; y is flipped because pixels count
    // downwards. `p` must lie in front of the eye, as depth is a divisor.
    const double ndcX = d.Dot(side) / depth / (f * width / height);
    const double ndcY = d.Dot(up) / depth / f;
    x = (ndcX + 1.0) * 0.5 * width;
    y = (1.0 - ndcY) * 0.5 * height;
}

// Tests that need the panel call MakePanel, which also builds the model; the others leave
// cropModel null.
class CropPanelTest : public KelTest::KitWindowTest {
protected:
    // A 4 x 4 x 4 block of unit bricks; two materials (sections 7 and 8, the lower and the
    // upper half) with their element sets "lower" and "upper", and a hidden set.
    void MakeModel()
    {
        KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(4, 4, 4), 4, 4, 4, FemModel::kBrick8);
        KTools::FemModel::IdSet* lower = model.AddElemSet(50, "lower");
        KTools::FemModel::IdSet* upper = model.AddElemSet(51, "upper");
        model.AddElemSet(52, "fes_hidden")->AddId(1);
        const std::set<int> bottom = AllAtOrBelow(model, 2.0);
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const bool isLower = bottom.count(it.Key()) != 0;
            // The section ids double as material ids: the panel lists 7 and 8 as its materials.
            it.Value().section = isLower ? 7 : 8;
            (isLower ? lower : upper)->AddId(it.Key());
        }
        model.AddSection(7)->elemSet = 50;
        model.AddSection(8)->elemSet = 51;
    }

    // Reset comes after Show and is what activates the panel, fills the lists and sets the history
    // buttons; without it RefreshDisplay returns at once. The view set can be a local because the
    // panel's constructor takes a copy.
    CropPanel* MakePanel()
    {
        MakeModel();
        cropModel = std::make_unique<CropModelDisp>(&model);
        window->setWidth(1300);
        window->setHeight(720);
        ViewCameraSet views;
        auto* panel = new CropPanel(window, &views, nullptr, cropModel.get());
        panel->SetCanvasSize(640, 600);
        Show();
        panel->Reset(cropModel->hasShells);
        // FOX lays out windows in a deferred chore, so sizes and positions in pixels are only
        // final once that chore is gone.
        EXPECT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        return panel;
    }

    void TearDown() override
    {
        // The window and its panel go first; the crop model (the wizard's) after them. The GL
        // driver stays loaded for the leak check.
        KelTest::PinLoadedLibraries();
        delete app;
        // The pointers are cleared so that the base TearDown does not meet the destroyed objects.
        app = nullptr;
        window = nullptr;
        cropModel.reset();
        KitWindowTest::TearDown();
    }

    // Shows `dialog` without a modal loop, keeps its picture as `file`, hides it again.
    void KeepDialog(FXDialogBox& dialog, const std::string& file)
    {
        dialog.create();
        dialog.resize(dialog.getDefaultWidth(), dialog.getDefaultHeight());
        dialog.show(PLACEMENT_SCREEN);
        // A failed ASSERT_ returns from this helper only; the calling test goes on.
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && dialog.getWidth() > 1; }, "the dialog shown"));
        dialog.forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
        Capture(image, &dialog);
        Keep(image, file);
        // Hidden, not destroyed: the caller may go on using the dialog and its page.
        dialog.hide();
    }

    FemModel model;
    // Holds a pointer to `model`, so it is declared after it and is destroyed first.
    std::unique_ptr<CropModelDisp> cropModel;
};

TEST_F(CropPanelTest, ShowsTheBlockAndSwitchesMethods)
{
    CropPanel* panel = MakePanel();
    EXPECT_TRUE(panel->activated);
    EXPECT_EQ(panel->state.cropMethod.value, kCropPrincipalPlane);
    // Filled by the refresh inside Reset, not by the constructor.
    EXPECT_TRUE(panel->state.listsFilled);
    EXPECT_EQ(std::vector<int>(panel->state.materialIds.begin(), panel->state.materialIds.end()),
              (std::vector<int>{7, 8}));
    EXPECT_TRUE(panel->materialRadio->isEnabled());
    EXPECT_TRUE(panel->groupRadio->isEnabled());
    EXPECT_FALSE(panel->undoButton->isEnabled()) << "an empty history";
    EXPECT_FALSE(panel->redoButton->isEnabled());
    // Of the method buttons, those of the chosen method are enabled, here the principal plane's.
    EXPECT_TRUE(panel->planeSelect->isEnabled());
    EXPECT_FALSE(panel->normalSelect->isEnabled());
    window->forceRefresh();
    ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
    Screenshot("crop_panel.png");
    // The controls stand right of the view and of its option column.
    FXint canvasX = 0, sideX = 0, controlsX = 0, y = 0;
    panel->canvas->translateCoordinatesTo(canvasX, y, panel, 0, 0);
    panel->viewOpt->translateCoordinatesTo(sideX, y, panel, 0, 0);
    panel->undoButton->translateCoordinatesTo(controlsX, y, panel, 0, 0);
    // Allows the columns to touch: a canvas at 0 with width 640 ends at pixel 639, so 640 is the
    // first position that passes.
    EXPECT_GT(sideX, canvasX + panel->canvas->getWidth() - 1);
    EXPECT_GT(controlsX, sideX + panel->viewOpt->getWidth() - 1);
    EXPECT_GT(panel->canvas->getWidth(), 100);

    panel->state.cropMethod.Set(kCropNormalPlane);
    EXPECT_FALSE(panel->planeSelect->isEnabled());
    EXPECT_TRUE(panel->normalSelect->isEnabled());
    panel->state.cropMethod.Set(kCropRubberBand);
    EXPECT_TRUE(panel->defineButton->isEnabled());
    EXPECT_FALSE(panel->normalSelect->isEnabled());
    panel->state.cropMethod.Set(kCropElementByElement);
    EXPECT_TRUE(panel->elemSelect->isEnabled());
    EXPECT_TRUE(panel->elemUnselect->isEnabled());
    EXPECT_FALSE(panel->browseButton->isEnabled());
    panel->state.cropMethod.Set(kCropFromFile);
    EXPECT_TRUE(panel->browseButton->isEnabled());
    EXPECT_FALSE(panel->elemSelect->isEnabled());
}

TEST_F(CropPanelTest, CropAtAPrincipalPlaneKeepsTheCountOfTheConstructionAndStepsBack)
{
    CropPanel* panel = MakePanel();
    const std::set<int> lower = AllAtOrBelow(model, 2.0);
    // Two of the four layers, with 16 bricks each.
    ASSERT_EQ(lower.size(), 32u);
    // With All Nodes In and side 0, the constructor's default, the retained elements are those
    // whose corners all lie at z <= 2, which is what AllAtOrBelow computes. The Set calls preview
    // at once, so Crop is already enabled before the command is sent.
    panel->state.retainIf.Set(1);  // "All Nodes In"
    panel->state.planeAxis.Set(2);  // "XY"
    panel->state.planeOffset.Set(2.0);
    EXPECT_TRUE(panel->cropButton->isEnabled());
    // Sends the command straight to the panel's message map, so it would also run while the button
    // is grey.
    panel->handle(panel->cropButton, FXSEL(SEL_COMMAND, CropPanel::ID_CROP), nullptr);
    EXPECT_EQ(Kept(*cropModel), lower);
    EXPECT_TRUE(panel->undoButton->isEnabled());
    EXPECT_FALSE(panel->redoButton->isEnabled());
    panel->handle(panel->undoButton, FXSEL(SEL_COMMAND, CropPanel::ID_UNDO), nullptr);
    // The crop is one history step: after undoing it the undo list is empty and the redo list
    // holds it.
    EXPECT_EQ(Kept(*cropModel).size(), 64u);
    EXPECT_FALSE(panel->undoButton->isEnabled());
    EXPECT_TRUE(panel->redoButton->isEnabled());
    panel->handle(panel->redoButton, FXSEL(SEL_COMMAND, CropPanel::ID_REDO), nullptr);
    EXPECT_EQ(Kept(*cropModel), lower);

    // A plane beyond the block on the kept side retains nothing: "Crop" goes grey.
    panel->state.planeOffset.Set(-1.0);
    EXPECT_FALSE(panel->cropButton->isEnabled());
}

TEST_F(CropPanelTest, VerifyAsksOnlyWhileAnUncroppedSelectionIsShown)
{
    CropPanel* panel = MakePanel();
    KelTest::ScriptedPrompter prompter;
    // An unexpected question would show up in `asked`, which is checked after calls that must stay
    // silent.
    EXPECT_TRUE(panel->Verify()) << "the principal plane never asks";
    EXPECT_TRUE(prompter.asked.empty());

    panel->state.cropMethod.Set(kCropByMaterial);  // a preview of the (empty) material selection
    prompter.Answer(KELMessageBox::ID_CLICKED_NO);
    EXPECT_FALSE(panel->Verify());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Select Box Active");
    EXPECT_EQ(prompter.asked[0].text, "Selection box is defined but not finished/cropped. Continue ACCEPT?");
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Question);
    EXPECT_EQ(prompter.asked[0].buttons, static_cast<FXuint>(MBOX_YES_NO));
    prompter.Answer(KELMessageBox::ID_CLICKED_YES);
    EXPECT_TRUE(panel->Verify());

    // With no material checked the preview is empty and Crop is grey, but the message still
    // reaches onCmdCrop, after which no selection is pending.
    panel->handle(panel->cropButton, FXSEL(SEL_COMMAND, CropPanel::ID_CROP), nullptr);
    EXPECT_TRUE(panel->Verify()) << "after Crop nothing is pending";
    EXPECT_EQ(prompter.asked.size(), 2u);

    panel->state.cropMethod.Set(kCropRubberBand);  // previewed, but no band was completed
    EXPECT_TRUE(panel->Verify());
    // Still 2: the count shows that the last two Verify calls asked nothing.
    EXPECT_EQ(prompter.asked.size(), 2u);
}

TEST_F(CropPanelTest, ElementPickAtAFaceCentreSelectsThatElementAndTheHandlerIsPushedOnce)
{
    CropPanel* panel = MakePanel();
    panel->display->Render();
    const int w = panel->canvas->getWidth(), h = panel->canvas->getHeight();
    // The projection below uses the canvas size, so it only agrees with the picks when the display
    // draws at that size.
    ASSERT_EQ(panel->display->ViewportWidth(), w);
    const KELView::Camera camera = panel->viewOpt->GetViewRecord()->current;

    // The block seen from its fitted view: find a top face whose centre the camera sees in front.
    // The top faces are exterior; the one nearest the eye is not hidden by any other face.
    int expected = -1;
    Vec3D best;
    double bestDistance = 1e300;
    // The bounding box of the corners finds the elements that reach z = 4, and the middle of the
    // box's top is the centre of that face. `expected` stays -1 if the eye is not above z = 4, and
    // the assertion below then stops the test.
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        Vec3D lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
        for (int n : it.Value().nodes) {
            const Vec3D& p = model.nodes.Find(n)->position;
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        if (hi.z < 4.0 - 1e-9) continue;
        const Vec3D centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 4.0);
        const double distance = (centre - camera.eye).Length();
        if (distance < bestDistance && camera.eye.z > 4.0) bestDistance = distance, best = centre, expected = it.Key();
    }
    ASSERT_GT(expected, 0) << "the fitted view does not look at the top";
    double px = 0, py = 0;
    Project(camera, best, w, h, px, py);
    ASSERT_TRUE(px > 0 && px < w && py > 0 && py < h) << px << ", " << py;

    panel->state.cropMethod.Set(kCropElementByElement);
    panel->handle(panel->elemSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_ELEM), nullptr);
    EXPECT_EQ(panel->activePick, kPickSelectElem);
    EXPECT_TRUE(panel->handlerPushed);
    // Switching to "Unselect" and back keeps the one handler and the selection.
    panel->handle(panel->elemUnselect, FXSEL(SEL_COMMAND, CropPanel::ID_UNSELECT_ELEM), nullptr);
    panel->handle(panel->elemSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_ELEM), nullptr);
    ASSERT_TRUE(panel->ebeCropper);
    // An element pick needs only the release. Cutting the position to whole pixels shifts it by
    // less than one pixel, which keeps it on the face.
    panel->OnRelease(1, 0, static_cast<int>(px), static_cast<int>(py));
    panel->OnRelease(1, 0, static_cast<int>(px), static_cast<int>(py));  // twice: kept once
    EXPECT_EQ(panel->ebeCropper->elementIds.Count(), 1);
    EXPECT_TRUE(panel->ebeCropper->elementIds.Contains(expected));
    // A click beside the block adds nothing.
    panel->OnRelease(1, 0, 2, 2);
    // Pixel (2, 2) lies in the corner of the view, outside the fitted block.
    EXPECT_EQ(panel->ebeCropper->elementIds.Count(), 1);

    // The same button again ends the pick; the view's own handling comes back.
    panel->handle(panel->elemSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_ELEM), nullptr);
    EXPECT_EQ(panel->activePick, kPickNone);
    EXPECT_FALSE(panel->handlerPushed);
    // Ending the pick keeps ebeCropper, so the selection is still there for Crop.
    panel->handle(panel->cropButton, FXSEL(SEL_COMMAND, CropPanel::ID_CROP), nullptr);
    // This method removes the selected elements: 64 - 1 = 63 stay.
    EXPECT_EQ(Kept(*cropModel).size(), 63u);
    EXPECT_EQ(Kept(*cropModel).count(expected), 0u);
    EXPECT_FALSE(panel->ebeCropper) << "the next selection starts empty";
}

TEST_F(CropPanelTest, RubberBandDraggedInTheViewEnclosesWhatItCovers)
{
    CropPanel* panel = MakePanel();
    panel->display->Render();
    const int w = panel->canvas->getWidth(), h = panel->canvas->getHeight();
    const KELView::Camera camera = panel->viewOpt->GetViewRecord()->current;
    double cx = 0, cy = 0;
    Project(camera, Vec3D(2, 2, 4), w, h, cx, cy);
    // The band is 120 x 100 pixels around the projected middle of the top face and is dragged from
    // bottom right to top left, so the planes must face the right way whichever corner comes
    // first.
    const int x0 = static_cast<int>(cx) + 60, y0 = static_cast<int>(cy) + 50;  // pressed at the bottom right
    const int x1 = static_cast<int>(cx) - 60, y1 = static_cast<int>(cy) - 50;
    ASSERT_TRUE(x1 > 0 && y1 > 0 && x0 < w && y0 < h);

    panel->state.cropMethod.Set(kCropRubberBand);
    KelTest::ScriptedPrompter prompter;
    EXPECT_TRUE(panel->Verify()) << "no band completed yet";
    // Define only arms the pick; the press starts the drag, and the release computes the planes
    // and takes the handler off.
    panel->handle(panel->defineButton, FXSEL(SEL_COMMAND, CropPanel::ID_DEFINE_BOX), nullptr);
    EXPECT_EQ(panel->activePick, kPickBandArmed);
    EXPECT_TRUE(panel->handlerPushed);
    panel->OnPress(1, 0, x0, y0);
    EXPECT_EQ(panel->activePick, kPickBandDrag);
    panel->OnMotion(1, 0, x1, y1, 0, 0);
    panel->OnRelease(1, 0, x1, y1);
    EXPECT_EQ(panel->activePick, kPickNone);
    EXPECT_FALSE(panel->handlerPushed);
    ASSERT_TRUE(panel->state.boxDefined);
    // The planes belong to the camera in use when the band was drawn, and its eye point is stored
    // in the state as well.
    EXPECT_NEAR((panel->state.boxViewEye - camera.eye).Length(), 0.0, 1e-12);

    const CropBoxPlanes& planes = panel->state.boxPlanes;
    // The normals point out of the band: a point is inside when n . p + offset is negative for all
    // four planes, and a point exactly on a plane counts as outside.
    auto inside = [&](const Vec3D& p) {
        for (int k = 0; k < 4; ++k)
            if (planes.normals[k].Dot(p) + planes.offsets[k] >= 0.0) return false;
        return true;
    };
    int seenInside = 0, seenOutside = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        double px = 0, py = 0;
        Project(camera, p, w, h, px, py);
        // Two pixels of margin on either side absorb the rounding to whole pixels; nodes within it
        // are neither covered nor clear.
        const bool covered = px > x1 + 2 && px < x0 - 2 && py > y1 + 2 && py < y0 - 2;
        const bool clear = px < x1 - 2 || px > x0 + 2 || py < y1 - 2 || py > y0 + 2;
        if (!covered && !clear) continue;  // too near a side to call
        EXPECT_EQ(inside(p), covered) << p.x << " " << p.y << " " << p.z;
        (covered ? seenInside : seenOutside) += 1;
    }
    // Without these counts the loop would pass even if it had skipped every node or seen just one
    // kind.
    EXPECT_GT(seenInside, 0);
    EXPECT_GT(seenOutside, 0);

    // The band is shown, not cropped: moving on asks.
    prompter.Answer(KELMessageBox::ID_CLICKED_NO);
    EXPECT_FALSE(panel->Verify());

    // A band released outside the view keeps the last geometry.
    const double keptOffset = planes.offsets[0];
    panel->handle(panel->defineButton, FXSEL(SEL_COMMAND, CropPanel::ID_DEFINE_BOX), nullptr);
    panel->OnPress(1, 0, 10, 10);
    // The release is 50 pixels right of the view's edge. It still ends the pick and removes the
    // handler.
    panel->OnRelease(1, 0, w + 50, 10);
    // `planes` refers to the live state, so the old offset had to be copied into a number;
    // comparing through the reference would compare the value with itself.
    EXPECT_EQ(panel->state.boxPlanes.offsets[0], keptOffset);
    EXPECT_FALSE(panel->handlerPushed);
}

TEST_F(CropPanelTest, OffsetAndPointPicksTakeTheModelPointUnderThePointer)
{
    CropPanel* panel = MakePanel();
    panel->display->Render();
    const int w = panel->canvas->getWidth(), h = panel->canvas->getHeight();
    const KELView::Camera camera = panel->viewOpt->GetViewRecord()->current;
    ASSERT_GT(camera.eye.z, 4.0) << "the fitted view looks at the top";
    double px = 0, py = 0;
    Project(camera, Vec3D(1.5, 2.5, 4.0), w, h, px, py);
    const int x = static_cast<int>(px), y = static_cast<int>(py);

    panel->state.planeAxis.Set(2);  // "XY": the offset is the z of the point hit
    panel->handle(panel->planeSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_PLANE), nullptr);
    EXPECT_EQ(panel->activePick, kPickPlaneOffset);
    // A miss leaves the principal-plane pick running, whereas the normal pick further down ends on
    // one.
    panel->OnRelease(1, 0, 2, 2);  // beside the block: the pick stays
    EXPECT_EQ(panel->activePick, kPickPlaneOffset);
    panel->OnRelease(1, 0, x, y);
    EXPECT_NEAR(panel->state.planeOffset.value, 4.0, 1e-6);
    EXPECT_EQ(panel->activePick, kPickNone);
    EXPECT_FALSE(panel->handlerPushed);

    // The plane by normal (0, 0, 2) through the point hit: offset 4. A miss ends the pick.
    panel->state.cropMethod.Set(kCropNormalPlane);
    // The constructor left the normal at (1, 0, 0). Each Set previews, so between these two calls
    // the panel works with the normal (0, 0, 0).
    panel->state.normalX.Set(0.0);
    panel->state.normalZ.Set(2.0);
    panel->handle(panel->normalSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_NORMAL), nullptr);
    panel->OnRelease(1, 0, 2, 2);
    EXPECT_EQ(panel->activePick, kPickNone);
    EXPECT_EQ(panel->state.normalOffset.value, 0.0);
    panel->handle(panel->normalSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_NORMAL), nullptr);
    panel->OnRelease(1, 0, x, y);
    // The offset is measured along the normal brought to length 1: (0, 0, 1) . (1.5, 2.5, 4) = 4,
    // where the normal as entered, (0, 0, 2), would give 8.
    EXPECT_NEAR(panel->state.normalOffset.value, 4.0, 1e-6);

    // Point 2 started while point 1 is active ends point 1; the hit lights point 2's frame.
    panel->state.cropMethod.Set(kCropThreePoints);
    panel->handle(panel->pointButtons[0], FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_POINT1), nullptr);
    panel->handle(panel->pointButtons[1], FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_POINT2), nullptr);
    EXPECT_EQ(panel->activePick, kPickPoint2);
    EXPECT_TRUE(panel->handlerPushed);
    panel->OnRelease(1, 0, x, y);
    EXPECT_TRUE(panel->state.pointPicked[1].value);
    EXPECT_FALSE(panel->state.pointPicked[0].value);
    EXPECT_NEAR(panel->state.pickedPoints[1].z, 4.0, 1e-6);
    // Looser than for z: the position was cut to whole pixels, which moves the hit sideways on the
    // flat face but not off z = 4.
    EXPECT_NEAR(panel->state.pickedPoints[1].x, 1.5, 0.1);
    EXPECT_EQ(panel->pointFrames[1]->getBackColor(), CropPanel::kPointColours[1]);
    EXPECT_EQ(panel->pointFrames[0]->getBackColor(), FXRGBA(255, 255, 255, 255));
    EXPECT_EQ(panel->activePick, kPickNone);
    EXPECT_FALSE(panel->handlerPushed);
}

TEST_F(CropPanelTest, BadNodeIdIsReportedAndKeepsTheReferencePoint)
{
    CropPanel* panel = MakePanel();
    KelTest::ScriptedPrompter prompter;
    bool kept = false;
    // `fill` stands in for the user: it gets the open dialog and edits the page before the queued
    // answer takes effect.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        auto* page = dynamic_cast<RefPointPanel*>(box->Page());
        ASSERT_NE(page, nullptr);
        if (!kept) KeepDialog(dialog, "crop_ref_point_dialog.png"), kept = true;
        page->refMode.Set(1);
        page->refNodeId.Set(9999);
    };
    // Answers are used up in order: 1 accepts the dialog, OK closes the error box that follows.
    prompter.Answer(1);  // Accept
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    panel->handle(panel, FXSEL(SEL_COMMAND, CropPanel::ID_REF_POINT), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Reference Point");
    EXPECT_EQ(prompter.asked[1].title, "Bad Node Id");
    EXPECT_EQ(prompter.asked[1].text, "No node ID (9999) found in model");
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
    EXPECT_EQ(panel->state.refChoice.mode, 0);
    EXPECT_EQ(panel->state.refChoice.nodeId, 9999) << "shown again next time";

    // By node with a node of the block: the view is centred on it.
    int corner = 0;
    // Finds the far corner by position, so the test does not depend on how the block numbers its
    // nodes.
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if ((it.Value().position - Vec3D(4, 4, 4)).Length() < 1e-12) corner = it.Key();
    ASSERT_GT(corner, 0);
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* page = dynamic_cast<RefPointPanel*>(dynamic_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->refNodeId.value, 9999);
        page->refMode.Set(1);
        page->refNodeId.Set(corner);
    };
    prompter.Answer(1);
    panel->handle(panel, FXSEL(SEL_COMMAND, CropPanel::ID_REF_POINT), nullptr);
    EXPECT_EQ(panel->state.refChoice.mode, 1);
    EXPECT_EQ(panel->state.refChoice.point.x, 4.0);
    EXPECT_EQ(panel->state.refChoice.point.z, 4.0);
    const KELView::Camera camera = panel->viewOpt->GetViewRecord()->current;
    EXPECT_NEAR((camera.centre - Vec3D(4, 4, 4)).Length(), 0.0, 1e-12);
}

TEST_F(CropPanelTest, BadRetainedFileIsReportedWithItsLineAndChangesNothing)
{
    CropPanel* panel = MakePanel();
    panel->state.cropMethod.Set(kCropFromFile);
    KelTest::ScriptedPrompter prompter;
    // The range 1-3 stands for 1, 2 and 3, which with 5 makes four ids.
    prompter.AnswerFile(String(HomeFile("good.txt", "1-3\n5\n").c_str()));
    panel->handle(panel->browseButton, FXSEL(SEL_COMMAND, CropPanel::ID_BROWSE), nullptr);
    EXPECT_EQ(panel->state.fileElementIds.Count(), 4);
    EXPECT_EQ(prompter.asked[0].question.title, "Retained Elements File");

    // A reversed range, a negative id and a word, each after a valid first line. The id 7 from
    // that line must not get in either, which is why the count has to stay at 4.
    for (const char* text : {"7\n14-12\n", "7\n-3\n", "7\nabc\n"}) {
        prompter.asked.clear();
        prompter.AnswerFile(String(HomeFile("bad.txt", text).c_str()));
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        panel->handle(panel->browseButton, FXSEL(SEL_COMMAND, CropPanel::ID_BROWSE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 2u) << text;
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
        EXPECT_NE(prompter.asked[1].text.find("Line 2 "), std::string::npos) << prompter.asked[1].text;
        EXPECT_EQ(panel->state.fileElementIds.Count(), 4) << text;
        EXPECT_TRUE(panel->state.fileElementIds.Contains(5));
    }
    // A cancelled chooser changes nothing either.
    prompter.asked.clear();
    prompter.CancelFile();
    panel->handle(panel->browseButton, FXSEL(SEL_COMMAND, CropPanel::ID_BROWSE), nullptr);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(panel->state.fileElementIds.Count(), 4);

    panel->handle(panel->cropButton, FXSEL(SEL_COMMAND, CropPanel::ID_CROP), nullptr);
    // Here the listed elements are the ones that stay, the opposite of the element-by-element
    // pick.
    EXPECT_EQ(Kept(*cropModel), (std::set<int>{1, 2, 3, 5}));
}

TEST_F(CropPanelTest, CancelledMaterialDialogRestoresTheFlags)
{
    CropPanel* panel = MakePanel();
    panel->state.cropMethod.Set(kCropByMaterial);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* page = dynamic_cast<CheckListPanel*>(dynamic_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->list->getNumItems(), 2);
        EXPECT_STREQ(page->list->getItemText(0).text(), "Material 7");
        KeepDialog(dialog, "crop_check_list_dialog.png");
        // Row 1 is material 8, the upper half. SetAt notifies the panel, which previews although
        // the dialog is still open.
        bool on = true;
        panel->state.materialChecks.SetAt(1, &on);  // as a toggle in the dialog does
        // The preview counts the retained elements that own an exterior face: of the upper
        // half's 32, the 2 x 2 next to the lower half in the middle own none.
        EXPECT_EQ(cropModel->previewCount, 28) << "the upper half previews at once";
    };
    prompter.Answer(0);  // Cancel
    panel->handle(panel->materialSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_MATERIAL), nullptr);
    EXPECT_FALSE(panel->state.materialChecks[1]);
    // Cancel restores the flags and previews again; no checked material means that nothing is
    // retained.
    EXPECT_EQ(cropModel->previewCount, 0) << "the restored (empty) selection is shown";

    prompter.fill = [&](FXDialogBox&) {
        bool on = true;
        panel->state.materialChecks.SetAt(0, &on);
    };
    prompter.Answer(1);  // Accept
    panel->handle(panel->materialSelect, FXSEL(SEL_COMMAND, CropPanel::ID_SELECT_MATERIAL), nullptr);
    bool useMaterials = false, useGroups = false;
    List<int> materials;
    List<String> groups;
    panel->GetSelections(useMaterials, materials, useGroups, groups);
    EXPECT_TRUE(useMaterials);
    EXPECT_EQ(std::vector<int>(materials.begin(), materials.end()), (std::vector<int>{7}));
    // True together with an empty list, so the flag does not mean that a group is checked.
    EXPECT_TRUE(useGroups);
    EXPECT_EQ(groups.Count(), 0);
}

TEST_F(CropPanelTest, ResetRefillsTheListsAndReturnsToThePrincipalPlane)
{
    CropPanel* panel = MakePanel();
    panel->state.cropMethod.Set(kCropFromFile);
    panel->state.fileElementIds.Insert(3, 0);
    bool on = true;
    panel->state.groupChecks.SetAt(0, &on);
    panel->state.keepSide.Set(1);

    // MakePanel has already called Reset once, so this one takes the path of a panel in use, where
    // the lists are refilled through the change of method.
    panel->Reset(false);
    EXPECT_EQ(panel->state.cropMethod.value, kCropPrincipalPlane);
    EXPECT_EQ(panel->state.fileElementIds.Count(), 0);
    EXPECT_EQ(panel->state.keepSide.value, 1) << "the user's other choices stay";
    ASSERT_TRUE(panel->state.listsFilled);
    EXPECT_FALSE(panel->state.groupChecks[0]) << "filled afresh";
    // Counts the panel by its ListObserver base, the pointer type kept in the list. A count of 2
    // would mean that the old registration had survived Reset and that a toggle would preview
    // twice.
    auto registered = [&](const ObsList<bool>& list) {
        int n = 0;
        for (ListObserver<bool>* o : list.observers) n += o == static_cast<ListObserver<bool>*>(panel) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(registered(panel->state.materialChecks), 1);
    EXPECT_EQ(registered(panel->state.groupChecks), 1);
    EXPECT_FALSE(panel->shellsButton->isEnabled()) << "a model without beams or shells";
    EXPECT_FALSE(panel->state.shellsToggle.value);

    // The toggles reach the crop model through Update(bool, int), tags 0 and 1.
    panel->state.elemsToggle.Set(false);
    EXPECT_FALSE(cropModel->showElems);
    panel->state.outlineToggle.Set(true);
    EXPECT_TRUE(cropModel->showOutline);
}

// ----- The small widgets -----

TEST_F(CropPanelTest, RefPointPageSwapsItsGroups)
{
    // The page is a child of `window` and goes with it in TearDown.
    auto* page = new RefPointPanel(window, nullptr);
    Show();
    EXPECT_EQ(page->refMode.value, 0);
    EXPECT_TRUE(page->fields[0]->isEnabled());
    EXPECT_FALSE(page->nodeField->isEnabled());
    // Mode 0 uses the coordinate fields, mode 1 the node field; setting the mode enables one group
    // and disables the other.
    page->refMode.Set(1);
    EXPECT_FALSE(page->fields[2]->isEnabled());
    EXPECT_TRUE(page->nodeField->isEnabled());
}

TEST_F(CropPanelTest, CheckListPageShowsUpToSixteenRows)
{
    ObsList<bool> three, twenty;
    List<String> threeLabels{"a", "b", "c"}, twentyLabels;
    // The qualified call uses the plain list's Append, not one of the observed list's own.
    for (int i = 0; i < 3; ++i) three.KTools::List<bool>::Append(false);
    for (int i = 0; i < 20; ++i) {
        twenty.KTools::List<bool>::Append(false);
        twentyLabels.Append(String::Format("g%d", i));
    }
    // 16 is the largest number of visible rows: 3 entries need no scrolling, 20 show 16 and
    // scroll.
    auto* small = new CheckListPanel(window, nullptr, three, threeLabels, 16);
    auto* large = new CheckListPanel(window, nullptr, twenty, twentyLabels, 16);
    Show();
    EXPECT_EQ(small->list->VisibleCount(), 3);
    EXPECT_FALSE(small->list->Scrolling());
    EXPECT_EQ(large->list->VisibleCount(), 16);
    EXPECT_TRUE(large->list->Scrolling());
}

TEST_F(CropPanelTest, ColourFrameShowsItsValue)
{
    ObsBool value(false);
    auto* frame = new KELFrameColorObs(value, window, FXRGB(255, 127, 0));
    Show();
    EXPECT_EQ(frame->getBackColor(), FXRGBA(255, 255, 255, 255));
    value.Set(true);
    EXPECT_EQ(frame->getBackColor(), FXRGB(255, 127, 0));
    value.Set(false);
    EXPECT_EQ(frame->getBackColor(), FXRGBA(255, 255, 255, 255));
    EXPECT_EQ(frame->getWidth(), 15);
    EXPECT_EQ(frame->getHeight(), 15);
}

TEST_F(CropPanelTest, ColourFrameGoneBeforeItsValueLeavesNoObserverBehind)
{
    ObsBool value(false);
    auto* frame = new KELFrameColorObs(value, window, FXRGB(0, 127, 255));
    Show();
    // The frame's own registration is the only one.
    EXPECT_EQ(value.observers.Count(), 1);
    delete frame;
    EXPECT_EQ(value.observers.Count(), 0);
    value.Set(true);  // would reach a destroyed frame
}

TEST_F(CropPanelTest, CropModelDialogTakesTheDisplayWithIt)
{
    MakeModel();
    // A local crop model, whose display pointer is empty once the dialog is gone; the fixture's
    // cropModel stays null.
    CropModelDisp held(&model);
    ASSERT_TRUE(held.display);
    // The dialog's owner must exist on the display before KeepDialog creates the dialog, and Show
    // is not called here.
    app->create();
    auto* dialog = new CropModelDialog(window, "Crop Model", &held, ViewCameraSet());
    KeepDialog(*dialog, "crop_model_dialog.png");
    delete dialog;
    EXPECT_FALSE(held.display);
}

}  // namespace
