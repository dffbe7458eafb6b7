#pragma once
// The named views of the program: the store ViewMngrBase (declared with the saved-views block it
// reads and writes, records/views/view_mngr_base.hpp; its operations live here, in kel_display),
// the view controller it shows cameras through, and its two observer interfaces. The store owns
// none of the controllers and observers: they register when their windows are built and remove
// themselves when destroyed. The slot order of each interface is the order of declaration.
#include "display/display_manager.hpp"
#include "records/views/view_mngr_base.hpp"

class ViewCameraSet;

namespace KELView {

/// The controller of one 3-D view (the main window's side panel, the 2-D view controller). The
/// view manager uses only SetCamera and GetCamera; the rest is the view windows' own protocol.
class ViewController {
public:
    virtual void AttachDisplay(DisplayManager* display) = 0;           // slot 0
    /// Shows this camera: hands it to the display and redraws.
    virtual void SetCamera(const Camera& camera) = 0;                  // 1
    virtual void CameraChanged() = 0;                                  // 2
    /// The controller's current camera.
    virtual Camera GetCamera() const = 0;                              // 3
    virtual void ApplyView(const ViewCameraSet& view) = 0;             // 4
    /// The current camera again (the same record as GetCamera), for saving.
    virtual Camera GetCameraForSave() const = 0;                       // 5
    virtual void BeginInteraction() = 0;                               // 6
    virtual void EndInteraction() = 0;                                 // 7
    virtual void SetStandardView(int view) = 0;                        // 8
    virtual void Resize(int width, int height, Canvas* canvas) = 0;    // 9
    virtual void Redraw(Canvas* canvas) = 0;                           // 10
    virtual void MousePress(int button, int state, int x, int y, Canvas* canvas) = 0;  // 11
    virtual void MouseMotion(int buttons, int state, int x, int y, int dx, int dy, Canvas* canvas) = 0;  // 12
    virtual void MouseRelease(int button, int state, int x, int y, Canvas* canvas) = 0;  // 13
    virtual void KeyPress(int code, int state, Canvas* canvas) = 0;    // 14

protected:
    ~ViewController() = default;  // never deleted through this interface
};

}  // namespace KELView

/// Told when the view list or a view name changed.
class ViewObserver {
public:
    virtual ~ViewObserver() = default;                                        // slot 0
    virtual void ViewsChanged(ViewMngrBase* manager, int tag) = 0;           // 1
};

/// Told when a controller is being reset to its reset view.
class ViewResetObserver {
public:
    virtual ~ViewResetObserver() = default;  // slot 0
    virtual void ViewReset(int tag) = 0;     // 1
};
