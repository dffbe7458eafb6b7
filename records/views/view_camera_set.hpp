#pragma once
// ViewCameraSet: the whole state of one 3-D view as a plain value (its cameras, display toggles,
// three cutting planes and the rotation-centre marker), copied whole and never compared as a
// whole; and KELView::ViewController, the interface of the object that controls one 3-D view and
// hands that state out and takes it back, with the mouse and key handlers its events go to.
#include <cstdint>

#include "records/views/camera.hpp"

struct ViewCameraSet {
    KELView::Camera current;    ///< the camera the view draws with
    KELView::Camera reference;  ///< the camera last reported to the view manager for this view
    KELView::Camera saved;      ///< the camera from before the rotation centre was set
    /// The mouse gains rotate, pan, zoom and spin (-1 to 1; 0 the default speed), carried and
    /// copied with the record.
    double extra[4] = {0.0, 0.0, 0.0, 0.0};

    // The seven display toggles of the side panel, in its order.
    bool showMarkers = true;
    bool showVectors = true;
    bool showPolygons = true;
    bool showText = true;
    bool showMesh = false;      ///< mesh overlay
    bool showFronts = false;    ///< crack-front overlay
    bool showTemplate = false;  ///< crack-front template overlay

    bool displayFlag5 = true;   ///< the display's fifth show flag
    bool displayFlag6 = false;  ///< the display's sixth show flag

    // Cutting planes 0, 1, 2: the X, Y and Z planes. A side of 0 keeps the low side (the display
    // is told "keep low" = true), any other value the high side.
    bool clipEnabled[3] = {false, false, false};
    std::int32_t clipSide[3] = {0, 0, 0};
    double clipPosition[3] = {0.0, 0.0, 0.0};

    bool showCenter = false;  ///< the rotation-centre marker is drawn
    std::uint64_t tail[3] = {0, 0, 0};  ///< carried and copied with the record
};

class DisplayObject;

namespace KELView {

class Canvas;

/// Receives the mouse events of a view. A view controller keeps a list of them, its own camera
/// handler first, and hands each event to the most recently attached one only. Pixel positions
/// run x to the right and y downwards from the canvas's top left corner.
class MouseHandler {
public:
    virtual ~MouseHandler() = default;
    /// Buttons: 1 left, 2 middle, 3 right, 0 other.
    virtual void OnPress(int button, unsigned int state, int x, int y) = 0;
    /// Button bits 1 left, 2 middle, 4 right, 8 a wheel step; dx = x - previous x, dy counted upward.
    virtual void OnMotion(int buttons, unsigned int state, int x, int y, int dx, int dy) = 0;
    virtual void OnRelease(int button, unsigned int state, int x, int y) = 0;
};

/// Receives the key presses of a view, the most recently attached handler only.
class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual void OnKey(int code, unsigned int state) = 0;
    /// A key let go; no controller forwards it yet, handlers that track held keys may use it.
    virtual void OnKeyRelease(int code, unsigned int state) = 0;
};

/// The controller of one 3-D view: the side panel beside a canvas implements it, and so do the
/// dialogs that keep a view state of their own. The canvas forwards its events through it.
/// The operations keep this order; every one is pure.
class ViewController {
public:
    virtual ~ViewController() = default;

    /// Makes `display` (null: none) the one the view draws into; renders only when `redraw` is set.
    virtual void AttachDisplay(DisplayObject* display, bool redraw) = 0;
    /// Stores the camera as the current one, passes it to the display and redraws.
    virtual void SetCamera(const Camera& camera) = 0;
    /// A camera the user moved the view to: the controller keeps it as its reset camera (a
    /// controller may do nothing).
    virtual void CameraChanged(const Camera& camera) = 0;
    /// The controller's own record.
    virtual const ViewCameraSet* GetViewRecord() const = 0;
    /// Makes a copy of the record the controller's state (a controller may do nothing).
    virtual void ApplyView(const ViewCameraSet& state) = 0;
    /// The controller's own live record (the caller may change it, e.g. its current camera).
    virtual ViewCameraSet* GetViewRecord() = 0;
    /// Set or clear the current camera's perspective flag, pass the camera to the display and
    /// redraw; nothing when the flag already has that value.
    virtual void SetPerspective() = 0;
    virtual void SetParallel() = 0;
    virtual void SetStandardView(int direction) = 0;

    /// The drawing surface changed its size.
    virtual void Resize(int width, int height, Canvas* canvas) = 0;
    /// Renders the display into that surface.
    virtual void Redraw(Canvas* canvas) = 0;
    /// Buttons: 1 left, 2 middle, 3 right, 0 other; x, y in pixels, y downwards.
    virtual void MousePress(int button, unsigned int state, int x, int y, Canvas* canvas) = 0;
    /// Button bits 1 left, 2 middle, 4 right, 8 a wheel step; dy counted upward.
    virtual void MouseMotion(int buttons, unsigned int state, int x, int y, int dx, int dy, Canvas* canvas) = 0;
    virtual void MouseRelease(int button, unsigned int state, int x, int y, Canvas* canvas) = 0;
    virtual void KeyPress(int code, unsigned int state, Canvas* canvas) = 0;

    /// The current camera of the controller's record.
    Camera GetCamera() { return GetViewRecord()->current; }
};

}  // namespace KELView
