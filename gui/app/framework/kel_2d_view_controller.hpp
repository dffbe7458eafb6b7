#pragma once
// KEL2DViewController: the view controller of the flat views of the flaw-outline dialogs. It
// keeps a view record of its own, turns the canvas's drags into pans, zooms and clip moves by the
// user's mouse bindings (read once, when it is made: pan, zoom and the two clips only; presses,
// releases and keys do nothing), and draws the display it is given, which it does not own. It
// tells nobody about camera changes.
#include "display/display_object.hpp"
#include "gui/command_logic/camera_motions.hpp"
#include "gui/command_logic/mouse_bindings.hpp"
#include "ktools/base/list.hpp"
#include "records/views/view_camera_set.hpp"

class KELCanvas;

class KEL2DViewController : public KELView::ViewController, public KELView::MouseHandler {
public:
    /// Registers itself as the canvas's controller. With a display: axes off, the display draws
    /// into the canvas at the canvas's size. The current camera becomes the reset camera.
    KEL2DViewController(KELCanvas* canvas, DisplayObject* display);
    ~KEL2DViewController() override;
    KEL2DViewController(const KEL2DViewController&) = delete;
    KEL2DViewController& operator=(const KEL2DViewController&) = delete;

    /// Looks down on the x-y extent of what the display holds, in parallel projection, and
    /// redraws. Nothing without a display.
    void FitToDisplay();
    /// One dolly event of the flat views: the fixed step 0.005 in place of the panel's
    /// 4 / canvas height.
    static KelCameraMotion::Dolly DollyStep(const KELView::Camera& camera, double amount);

    /// The handler that receives the mouse events until it is popped; the controller's own
    /// handler stays at the bottom and is never popped.
    void PushMouseHandler(KELView::MouseHandler* handler);
    void PopMouseHandler();

    // KELView::ViewController
    void AttachDisplay(DisplayObject* display, bool redraw) override;
    void SetCamera(const KELView::Camera& camera) override;
    void CameraChanged(const KELView::Camera&) override {}
    const ViewCameraSet* GetViewRecord() const override { return &record_; }
    void ApplyView(const ViewCameraSet&) override {}
    ViewCameraSet* GetViewRecord() override { return &record_; }
    void SetPerspective() override {}
    void SetParallel() override {}
    void SetStandardView(int) override {}
    void Resize(int width, int height, KELView::Canvas* canvas) override;
    void Redraw(KELView::Canvas* canvas) override;
    void MousePress(int button, unsigned int state, int x, int y, KELView::Canvas* canvas) override;
    void MouseMotion(int buttons, unsigned int state, int x, int y, int dx, int dy, KELView::Canvas* canvas) override;
    void MouseRelease(int button, unsigned int state, int x, int y, KELView::Canvas* canvas) override;
    void KeyPress(int, unsigned int, KELView::Canvas*) override {}

    // KELView::MouseHandler: the controller's own camera handling.
    void OnPress(int, unsigned int, int, int) override {}
    void OnMotion(int buttons, unsigned int state, int x, int y, int dx, int dy) override;
    void OnRelease(int, unsigned int, int, int) override {}

private:
    void Show();

    KELCanvas* canvas_;        // not owned
    DisplayObject* display_;   // not owned
    ViewCameraSet record_;
    KelMouse::ViewNavigator navigator_;  ///< pan, zoom and the clips only
    KTools::List<KELView::MouseHandler*> mouseHandlers_;  // not owned; the first is this
};
