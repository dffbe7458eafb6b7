// The view panel's point tools: the zoom box and measuring modes of its mouse handler, the
// rotation centre picked with Ctrl + left, and the rubber-band figures of the screen overlay.
// The maths lives in ViewPicking (toolkit-free); here it meets the display and the toolkit.
#include <optional>

#include "display/display_object.hpp"
#include "gui/command_logic/view_picking.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

// The measurement boxes' icon, 32 x 32 in run-length form: a yellow ruler with black ticks.
const unsigned char kMeasurementIcon[] = {
    0, 32, 32, 255, 0, 0, 0, 0, 98, 0, 0, 0, 0, 30, 0, 0, 0, 255, 2, 0, 0, 0, 0, 1, 0, 0, 0, 255, 1,
    255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1,
    0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255,
    220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 255, 220, 60, 255, 1, 0, 0,
    0, 255, 2, 0, 0, 0, 0, 1, 0, 0, 0, 255, 1, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255,
    1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3,
    255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1,
    0, 0, 0, 255, 2, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 0, 0, 0, 0, 1, 0, 0, 0, 255, 1, 255, 220,
    60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0,
    255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60,
    255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 255, 220, 60, 255, 1, 0, 0, 0, 255,
    2, 0, 0, 0, 0, 1, 0, 0, 0, 255, 1, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0,
    0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255,
    220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0, 0, 255, 3, 255, 220, 60, 255, 1, 0, 0,
    0, 255, 2, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 0, 0, 0, 0, 1, 0, 0, 0, 255, 1, 255, 220, 60, 255,
    1, 0, 0, 0, 255, 7, 255, 220, 60, 255, 1, 0, 0, 0, 255, 7, 255, 220, 60, 255, 1, 0, 0, 0, 255, 7,
    255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 0, 0, 0, 0, 1, 0, 0,
    0, 255, 1, 255, 220, 60, 255, 1, 0, 0, 0, 255, 7, 255, 220, 60, 255, 1, 0, 0, 0, 255, 7, 255, 220,
    60, 255, 1, 0, 0, 0, 255, 7, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 255, 220, 60, 255, 1, 0, 0, 0,
    255, 2, 0, 0, 0, 0, 1, 0, 0, 0, 255, 28, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 0, 0, 0, 0, 1, 0, 0,
    0, 255, 28, 255, 220, 60, 255, 1, 0, 0, 0, 255, 2, 0, 0, 0, 0, 30, 0, 0, 0, 255, 255, 0, 0, 0, 0,
    98, 0, 0, 0, 0,
};

// The bounds are half open: with a width of 800, x = 799 is inside and x = 800 is not. Coordinates
// can fall outside while a drag continues beyond the window edge, so the drag handlers test here
// before using them.
bool InsideCanvas(int x, int y, int width, int height) { return x >= 0 && x < width && y >= 0 && y < height; }

// Only adds to what the overlay already holds. The callers clear it first and render afterwards,
// so a whole figure appears in one redraw.
void AddLines(DisplayObject& display, const std::vector<ViewPicking::ScreenLine>& lines)
{
    for (const ViewPicking::ScreenLine& line : lines) display.AddScreenVector(line.from, line.to);
}

}  // namespace

// ---- screen overlay ----

void KELViewOptPanel::DrawScreenRectangle(int x0, int y0, int x1, int y1)
{
    if (!display_) return;
    // Each motion event draws the figure anew, so the previous one has to go first; otherwise a
    // drag would leave a trail of rectangles.
    display_->ClearScreenFixed();
    AddLines(*display_, ViewPicking::RectangleLines(x0, y0, x1, y1, canvasHeight_));
    display_->Render();
}

void KELViewOptPanel::DrawScreenCircle(int cx, int cy, int r)
{
    if (!display_) return;
    display_->ClearScreenFixed();
    AddLines(*display_, ViewPicking::CircleLines(cx, cy, r, canvasHeight_));
    display_->Render();
}

void KELViewOptPanel::DrawScreenArrow(int x0, int y0, int x1, int y1)
{
    if (!display_) return;
    display_->ClearScreenFixed();
    AddLines(*display_, ViewPicking::ArrowLines(x0, y0, x1, y1, canvasHeight_));
    display_->Render();
}

// Unlike a bare ClearScreenFixed, this also renders, so the figure leaves the screen at once.
void KELViewOptPanel::ClearScreenOverlay()
{
    if (!display_) return;
    display_->ClearScreenFixed();
    display_->Render();
}

// ---- zoom box ----

void KELViewOptPanel::ZoomToBox(int x0, int y0, int x1, int y1)
{
    if (!display_) return;
    // A box released on its press pixel has no size to fit: the view stays as it is.
    if (ViewPicking::ZoomBoxIsEmpty(x0, y0, x1, y1)) return;
    // The box becomes two pick rays, one through its centre pixel and one through the release
    // corner. ZoomBoxCamera gets the near and far points of both, along with whether the box is
    // wide, and derives the new camera from the current one.
    int cx = 0;
    int cy = 0;
    ViewPicking::ZoomBoxCentrePixel(x0, y0, x1, y1, cx, cy);
    const KELView::PickRay centreRay = display_->PixelRay(cx, cy, 1);
    const KELView::PickRay cornerRay = display_->PixelRay(x1, y1, 1);
    const std::optional<KELView::Camera> zoomed =
        ViewPicking::ZoomBoxCamera(record_.current, ViewPicking::ZoomBoxIsWide(x0, y0, x1, y1), centreRay.nearPoint,
                                   centreRay.farPoint, cornerRay.nearPoint, cornerRay.farPoint);
    // Without a usable camera nothing has been changed yet, so the record and the display still
    // agree.
    if (!zoomed) return;
    record_.current = *zoomed;
    display_->SetCamera(record_.current);
    display_->Render();
}

// ---- rotation centre ----
// The record's saved camera: the view from before the first centre pick.

void KELViewOptPanel::PickCentre(int x, int y)
{
    if (!display_) return;
    const KELView::PickRay ray = display_->PixelRay(x, y, 1);
    KTools::Vec3D point;
    int node = -1;
    // Stays empty when the ray hits nothing. Set and Move dereference it, so DecideCentrePick may
    // return those two only for a pick that hit.
    std::optional<KTools::Vec3D> picked;
    if (display_->PickPoint(ray, point, node)) picked = point;
    // A centre counts only while it is shown; the coordinates kept in the record are otherwise
    // ignored.
    std::optional<KTools::Vec3D> centre;
    if (record_.showCenter) centre = CentrePoint(record_);
    switch (ViewPicking::DecideCentrePick(picked, centre, ray.nearPoint, ray.farPoint, ray.nearRadius,
                                          ray.farRadius)) {
    case ViewPicking::CentreAction::Clear:
        record_.showCenter = false;
        ClearCentre();
        break;
    case ViewPicking::CentreAction::Set:
        record_.showCenter = true;
        // Must come before ShowCentre, which turns the current camera towards the centre. Move
        // leaves the saved camera alone, so after several moves ClearCentre still returns to the
        // view from before the first pick.
        record_.saved = record_.current;
        SetCentrePoint(record_, *picked);
        ShowCentre();
        display_->Render();
        break;
    case ViewPicking::CentreAction::Remove:
        record_.showCenter = false;
        ClearCentre();
        display_->Render();
        break;
    case ViewPicking::CentreAction::Move:
        SetCentrePoint(record_, *picked);
        ShowCentre();
        display_->Render();
        break;
    }
    // The view-centre page shows the new centre from the camera's target.
    if (FX::FXObject* receiver = getTarget())
        receiver->tryHandle(this, FXSEL(kSelCentrePicked, getSelector()), &record_.current.centre);
}

// Replaces the marker and aims the camera at the recorded centre, without rendering: the caller
// does that. The record must already hold the centre point.
void KELViewOptPanel::ShowCentre()
{
    // Saves the camera on the first showing only. A second call would otherwise save a camera
    // already aimed at a centre, and the original view would be lost.
    if (!cameraSaved_) record_.saved = record_.current;
    if (!display_) return;
    const KTools::Vec3D centre = CentrePoint(record_);
    display_->ClearGroup(kCentreGroup);
    DrawCentreMarker(centre);
    record_.current = ViewPicking::CameraTargeting(record_.current, centre);
    display_->SetCamera(record_.current);
    cameraSaved_ = true;
}

// Restores the saved camera as a whole, so any zoom or rotation made since it was saved is undone
// too.
void KELViewOptPanel::ClearCentre()
{
    record_.current = record_.saved;
    if (display_) {
        display_->ClearGroup(kCentreGroup);
        // The restored camera must reach the display, or the view would stay where it was.
        display_->SetCamera(record_.current);
        display_->Render();
    }
    // Lets the next ShowCentre save a fresh camera.
    cameraSaved_ = false;
}

// ---- zoom-box and measuring modes ----

bool KELViewOptPanel::PickMeasured(const KELView::PickRay& ray, KTools::Vec3D& point, int& node)
{
    // The ruler measures between nodes: the picked face's node nearest the pick, at its own place,
    // with the mesh shown or the smooth surface. A view without faces measures what it draws.
    if (display_->PickNode(ray, point, node)) return true;
    return display_->PickPoint(ray, point, node);
}

// Starts a drag if a tool is armed and returns true when the press was used by one. Without a
// display the armed mode stays as it is and the press is declined.
bool KELViewOptPanel::ModePress(int, unsigned int, int x, int y)
{
    if (mode_ == kModeZoomArmed && display_) {
        mode_ = kModeZoomDrag;
        dragStartX_ = x;
        dragStartY_ = y;
        // Marks that no motion has been seen yet. Motion stores only coordinates inside the
        // canvas, which are never negative, so testing x alone is enough and the old y may remain.
        lastDragX_ = -1;
        return true;
    }
    if (mode_ == kModeMeasureArmed && display_) {
        mode_ = kModeMeasureDrag;
        dragStartX_ = x;
        dragStartY_ = y;
        lastDragX_ = -1;
        const KELView::PickRay ray = display_->PixelRay(x, y, 5);
        KTools::Vec3D point;
        int node = -1;
        if (PickMeasured(ray, point, node)) {
            firstPoint_ = point;
            firstNode_ = node;
            // Moves the arrow's start from the pressed pixel to where the measured point appears
            // on screen, so the arrow begins at the point the measurement uses.
            display_->ProjectToScreen(point, dragStartX_, dragStartY_);
        } else {
            ShowMeasurement(KTools::Translate("Selected point is not on a surface."));
            LeaveMode();
        }
        return true;
    }
    return false;
}

// Consumes motion during a drag even outside the canvas, where the figure simply stays at its last
// inside position.
bool KELViewOptPanel::ModeMotion(int, unsigned int, int x, int y)
{
    if (mode_ == kModeZoomDrag) {
        if (InsideCanvas(x, y, canvasWidth_, canvasHeight_)) {
            lastDragX_ = x;
            lastDragY_ = y;
            DrawScreenRectangle(dragStartX_, dragStartY_, x, y);
        }
        return true;
    }
    if (mode_ == kModeMeasureDrag) {
        if (InsideCanvas(x, y, canvasWidth_, canvasHeight_)) {
            lastDragX_ = x;
            lastDragY_ = y;
            DrawScreenArrow(dragStartX_, dragStartY_, x, y);
        }
        return true;
    }
    return false;
}

bool KELViewOptPanel::ModeRelease(int, unsigned int, int x, int y)
{
    if (mode_ == kModeZoomDrag) {
        LeaveMode();
        if (lastDragX_ >= 0) ClearScreenOverlay();
        // Releasing outside the canvas cancels the zoom. A drag from (100, 100) released at (300,
        // 250) zooms to that box; released at (-5, 250) it only removes the rectangle.
        if (InsideCanvas(x, y, canvasWidth_, canvasHeight_)) ZoomToBox(dragStartX_, dragStartY_, x, y);
        if (display_) display_->ClearScreenFixed();
        return true;
    }
    if (mode_ == kModeMeasureDrag) {
        LeaveMode();
        if (InsideCanvas(x, y, canvasWidth_, canvasHeight_) && display_) {
            const KELView::PickRay ray = display_->PixelRay(x, y, 5);
            ViewPicking::PickedPoint second;
            if (!PickMeasured(ray, second.point, second.nodeId)) {
                ShowMeasurement(KTools::Translate("Ending point is not in the model."));
            } else if (lastDragX_ < 0) {
                ShowMeasurement(ViewPicking::SelectedPointText({firstPoint_, firstNode_}).CStr());
            } else {
                int sx = 0;
                int sy = 0;
                // Redraws the arrow to the picked point rather than the release pixel. It is drawn
                // before the message box and cleared after it, so it stays visible beside the
                // result.
                display_->ProjectToScreen(second.point, sx, sy);
                DrawScreenArrow(dragStartX_, dragStartY_, sx, sy);
                ShowMeasurement(ViewPicking::MeasurementText({firstPoint_, firstNode_}, second).CStr());
            }
        }
        if (display_) {
            if (lastDragX_ >= 0) ClearScreenOverlay();
            display_->ClearScreenFixed();
        }
        return true;
    }
    return false;
}

void KELViewOptPanel::ShowMeasurement(const FX::FXString& text)
{
    // The icon is built on first use and kept for later boxes. FOX needs create() before it can be
    // drawn, since the application is already running by then.
    if (!messageIcon_) {
        messageIcon_ = new KELRleIcon(getApp(), kMeasurementIcon);
        messageIcon_->create();
    }
    KELMessageBox box(this, KTools::Translate("Measurement"), text, messageIcon_, false, FX::MBOX_OK);
    UiPrompter::Current().RunModal(box);
}
