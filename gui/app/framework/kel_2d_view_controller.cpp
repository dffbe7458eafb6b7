/*
 * Connects a canvas, a display object and a camera record for a flat plot. Canvas mouse events go
 * to the top of a handler stack whose bottom entry is the controller itself; its own OnMotion lets
 * the navigator change the current camera, and Show then hands that camera to the display and
 * renders. Canvas and display may each be null, and neither is deleted here.
 */
#include "gui/app/framework/kel_2d_view_controller.hpp"

#include <fx.h>

#include "gui/kit/plots/kel_canvas.hpp"
#include "ktools/io/settings.hpp"

// The bindings' modifier bits are the toolkit's.
static_assert(KelMouse::kShiftMask == FX::SHIFTMASK);
static_assert(KelMouse::kControlMask == FX::CONTROLMASK);
static_assert(KelMouse::kAltMask == FX::ALTMASK);

KEL2DViewController::KEL2DViewController(KELCanvas* canvas, DisplayObject* display)
    : canvas_(canvas), display_(display),
      navigator_(KelMouse::ViewNavigator::ForFlat(KTools::Settings::Instance()))
{
    // Being the first entry, the controller is the fallback handler. The mouse methods index the
    // stack without a count check, so it must never become empty.
    mouseHandlers_.Append(this);
    if (display_ != nullptr) {
        display_->SetShowAxes(false);
        display_->SetCanvas(canvas_);
        if (canvas_ != nullptr) display_->SetViewportSize(canvas_->getWidth(), canvas_->getHeight());
    }
    if (canvas_ != nullptr) canvas_->SetViewController(this);
    record_.reference = record_.current;
}

KEL2DViewController::~KEL2DViewController()
{
    // Clears the link only if the canvas still points here, so a controller installed later keeps
    // its canvas.
    if (canvas_ != nullptr && canvas_->GetViewController() == this) canvas_->SetViewController(nullptr);
}

KelCameraMotion::Dolly KEL2DViewController::DollyStep(const KELView::Camera& camera, double amount)
{
    return KelCameraMotion::DollyStep(camera, amount, KelCameraMotion::kFlatStep);
}

void KEL2DViewController::FitToDisplay()
{
    if (display_ == nullptr) return;
    KTools::Vec3D low, high;
    display_->GetBounds(low, high);
    // Only the x and y bounds matter to a flat view. SetCamera also redraws.
    SetCamera(KelCameraMotion::FlatCamera(low.x, high.x, low.y, high.y));
}

void KEL2DViewController::PushMouseHandler(KELView::MouseHandler* handler)
{
    if (handler != nullptr) mouseHandlers_.Append(handler);
}

void KEL2DViewController::PopMouseHandler()
{
    // The last entry stays: with one pushed handler the count is 2 and index 1 goes; a further
    // call does nothing.
    if (mouseHandlers_.Count() > 1) mouseHandlers_.Remove(mouseHandlers_.Count() - 1);
}

void KEL2DViewController::Show()
{
    if (display_ == nullptr) return;
    display_->SetCamera(record_.current);
    display_->Render();
}

void KEL2DViewController::AttachDisplay(DisplayObject* display, bool redraw)
{
    display_ = display;
    if (display_ == nullptr) return;
    if (canvas_ != nullptr) display_->SetViewportSize(canvas_->getWidth(), canvas_->getHeight());
    // Without redraw the new display has not yet received the current camera; the next Show passes
    // it on.
    if (redraw) Show();
}

void KEL2DViewController::SetCamera(const KELView::Camera& camera)
{
    record_.current = camera;
    Show();
}

void KEL2DViewController::Resize(int width, int height, KELView::Canvas*)
{
    // Stores the size without rendering.
    if (display_ != nullptr) display_->SetViewportSize(width, height);
}

void KEL2DViewController::Redraw(KELView::Canvas* canvas)
{
    // Renders with the camera the display already holds.
    if (display_ != nullptr)
        display_->Render();
    else
        DisplayObject::ClearCanvas(canvas);
}

void KEL2DViewController::MousePress(int button, unsigned int state, int x, int y, KELView::Canvas*)
{
    mouseHandlers_[-1]->OnPress(button, state, x, y);
}

void KEL2DViewController::MouseMotion(int buttons, unsigned int state, int x, int y, int dx, int dy, KELView::Canvas*)
{
    mouseHandlers_[-1]->OnMotion(buttons, state, x, y, dx, dy);
}

void KEL2DViewController::MouseRelease(int button, unsigned int state, int x, int y, KELView::Canvas*)
{
    mouseHandlers_[-1]->OnRelease(button, state, x, y);
}

void KEL2DViewController::OnMotion(int buttons, unsigned int state, int, int, int dx, int dy)
{
    // Move edits record_.current in place, so a redraw is needed only when it reports Moved. The
    // pointer position is ignored; the deltas drive the motion.
    if (navigator_.Move(buttons, state, dx, dy, KelCameraMotion::GainsOf(record_), KelCameraMotion::kFlatStep,
                        record_.current) == KelMouse::ViewNavigator::Motion::Moved)
        Show();
}
