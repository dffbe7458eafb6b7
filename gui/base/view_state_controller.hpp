#pragma once
// The toolkit-free half of a view's side panel: the live ViewCameraSet of the view, its seven
// observed display toggles, the overlay handlers they drive and the display the state is pushed
// into. The panel adds its widgets, its canvas events and the program-wide view manager.
//
// Applying a record copies it whole, pushes show flags, cutting planes, centre marker and camera
// into the display (when one is attached), stores the reference camera, calls only the overlay
// handlers whose value changes, and sets the seven toggles, which tells their check buttons. The
// controller observes its own toggles so that a toggle the user changes reaches the record, the
// display or overlay handler, and a render; while a record is being applied that path is quiet,
// the record having reached the display already.
#include "gui/base/obs_values.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "records/views/view_camera_set.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KELView {

/// What pushing a view state does to a model display, in the display's own operations. The
/// display of the views implements it (or an adapter over it); tests record the calls.
class ViewStateDisplay {
public:
    virtual ~ViewStateDisplay() = default;

    virtual void SetShowMarkers(bool on) = 0;
    virtual void SetShowVectors(bool on) = 0;
    virtual void SetShowPolygons(bool on) = 0;
    virtual void SetShowText(bool on) = 0;
    virtual void SetOption5(bool on) = 0;
    virtual void SetOption6(bool on) = 0;
    /// Activates cutting plane `plane` (0 x, 1 y, 2 z); with `side` true the points whose
    /// coordinate is at most the position stay visible, else those at least at it.
    virtual void SetClipPlane(int plane, bool side, double position) = 0;
    virtual void ClearClipPlane(int plane) = 0;
    virtual void DeleteGroup(const KTools::String& name) = 0;
    virtual void BeginGroup(const KTools::String& name) = 0;
    /// Red, green, blue, alpha in 0..1.
    virtual void PushMarkerColor(float red, float green, float blue, float alpha) = 0;
    /// A fixed-size item at a model point, in the current group and marker colour.
    virtual void AddFixed(const KTools::Vec3D& point, double size) = 0;
    virtual void PopGroup() = 0;
    virtual void PopMarkerColor() = 0;
    virtual void SetCamera(const Camera& camera) = 0;
    virtual void Render() = 0;
};

class ViewStateController : public ViewController, public BoolObserver {
public:
    /// The display group of the rotation-centre marker, and the marker's size.
    static constexpr const char* kCenterGroup = "center";
    static constexpr double kCenterMarkerSize = 0.015;

    /// Null handlers are skipped. The record and the toggles start at the record's defaults; no
    /// display is attached.
    ViewStateController(MeshOnOffHandler* meshHandler, CrackFrontOnOffHandler* frontsHandler,
                        TemplateOnOffHandler* templateHandler);
    ViewStateController(const ViewStateController&) = delete;
    ViewStateController& operator=(const ViewStateController&) = delete;
    ~ViewStateController() override;

    void SetCamera(const Camera& camera) override;
    const ViewCameraSet* GetViewRecord() const override { return &state; }
    void ApplyView(const ViewCameraSet& record) override;
    ViewCameraSet* GetViewRecord() override { return &state; }
    void SetPerspective() override;
    void SetParallel() override;

    /// Makes `display` (null: none) the one the state goes to. A display is given the show
    /// flags, cutting planes and centre marker of the record, the three overlay handlers are
    /// called with the record's values whatever they were, then the current camera is passed;
    /// the display renders only when `redraw` is set.
    void AttachDisplay(ViewStateDisplay* display, bool redraw);
    ViewStateDisplay* Display() const { return display_; }

    /// A camera the user moved the view to: it becomes the reference camera and is stored for
    /// this controller.
    void CameraChanged(const Camera& camera) override;

    /// A change of toggle `tag` (0 to 6, the record's toggle order).
    void Update(bool value, int tag) override;

    ViewCameraSet state;
    // The seven toggles, in the record's order; their check buttons bind to them.
    ObsBool showMarkers{true};
    ObsBool showVectors{true};
    ObsBool showPolygons{true};
    ObsBool showText{true};
    ObsBool showMesh{false};
    ObsBool showFronts{false};
    ObsBool showTemplate{false};
    KTools::Vec3D rotationCentre;  ///< where the centre marker is drawn

protected:
    /// Keeps the reference camera as this controller's camera in the program's view manager.
    virtual void StoreControllerCamera(const Camera& reference) = 0;
    /// Tells the projection selector, when there is one, the current camera's projection.
    virtual void ShowProjection(bool perspective);

private:
    ObsBool* Toggle(int index);
    /// Show flags, cutting planes and the centre marker of the record into the display.
    void PushFlagsPlanesCentre();
    void SetOverlay(int index, bool on, bool redraw);
    void SetProjection(bool perspective);

    MeshOnOffHandler* meshHandler_;
    CrackFrontOnOffHandler* frontsHandler_;
    TemplateOnOffHandler* templateHandler_;
    ViewStateDisplay* display_ = nullptr;
    bool applying_ = false;
    ObsRegistrations registrations_;  // last: leaves the toggles before they are destroyed
};

}  // namespace KELView
