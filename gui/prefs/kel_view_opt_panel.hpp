#pragma once
// KELViewOptPanel: the column of controls beside every 3-D view, and at the same time that
// view's controller. The canvas hands it every resize, paint, mouse and key event; it owns the
// view record (cameras, gains, show flags, clip planes, rotation centre), the seven display
// toggles and their observers, the mouse bindings and the interaction modes (zoom box,
// measuring). Its widgets depend on the construction option bits 20 to 30; the low 20 bits are
// the frame's own layout options.
//
// The display, the canvas and the four handlers are not owned and may be null (the canvas only
// for the toolkit's class maker). Picking, measuring, the zoom box, the rotation centre and the
// screen overlay figures live in kel_view_opt_panel_tools.cpp.
#include <fx.h>

#include "display/view_manager.hpp"
#include "gui/base/display_handlers.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/command_logic/mouse_bindings.hpp"
#include "gui/prefs/models/view_cut_record.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class KELCanvas;
class KELNamedViews;
class KELPopupNonModal;

class KELViewOptPanel : public FX::FXVerticalFrame,
                        public KELView::ViewController,
                        public BoolObserver,
                        public ViewResetObserver,
                        public KELView::MouseHandler,
                        public KELView::KeyHandler {
    FXDECLARE(KELViewOptPanel)

public:
    // Construction option bits (above the frame's 20 layout bits).
    static constexpr FX::FXuint kDisplayGroup = 1u << 20;   ///< "Display" group with the four basic toggles
    static constexpr FX::FXuint kMeshToggle = 1u << 21;     ///< inside the group only
    static constexpr FX::FXuint kFrontsToggle = 1u << 22;   ///< inside the group only
    static constexpr FX::FXuint kTemplateToggle = 1u << 23; ///< inside the group only
    static constexpr FX::FXuint kNamedViews = 1u << 24;
    static constexpr FX::FXuint kViewOptionsButton = 1u << 25;
    static constexpr FX::FXuint kRecenterButton = 1u << 26;
    static constexpr FX::FXuint kZoomButton = 1u << 27;
    static constexpr FX::FXuint kMeasureButton = 1u << 28;
    static constexpr FX::FXuint kClippingButton = 1u << 29;
    static constexpr FX::FXuint kCaptureButton = 1u << 30;
    static constexpr FX::FXuint kAllParts = 0x7ffu << 20;
    static constexpr FX::FXuint kLayoutMask = (1u << 20) - 1;

    /// Observer tags of the seven built-in toggles.
    enum ToggleTag : int {
        kTagMarkers = 55,
        kTagVectors = 56,
        kTagPolygons = 57,
        kTagText = 58,
        kTagMesh = 73,
        kTagFronts = 74,
        kTagTemplate = 75,
    };

    /// Interaction modes.
    enum Mode : int {
        kModeNormal = 0,
        kModeZoomArmed = 1,
        kModeZoomDrag = 2,
        kModeMeasureArmed = 3,
        kModeMeasureDrag = 4,
    };

    enum {
        ID_CLIPPING = 67,
        ID_RECENTER = 68,
        ID_VIEW_OPTIONS = 70,
        ID_ZOOM_MODE = 71,
        ID_MEASURE_MODE = 76,
        ID_CAPTURE_IMAGE = 78,
        ID_VIEW_OPTIONS_CLOSED = 79,
    };
    /// Selector type of the message sent to the target after a rotation-centre pick.
    static constexpr FX::FXuint kSelCentrePicked = 82;

    KELViewOptPanel(FX::FXComposite* parent, KELCanvas* canvas, const ViewCameraSet& initial, DisplayObject* display,
                    MeshOnOffHandler* meshHandler, NodeCoordHandler* nodeHandler,
                    CrackFrontOnOffHandler* frontsHandler, TemplateOnOffHandler* templateHandler,
                    FX::FXuint options = kAllParts, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                    FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                    FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING,
                    FX::FXint hs = FX::DEFAULT_SPACING, FX::FXint vs = FX::DEFAULT_SPACING);
    ~KELViewOptPanel() override;

    KELViewOptPanel(const KELViewOptPanel&) = delete;
    KELViewOptPanel& operator=(const KELViewOptPanel&) = delete;

    void create() override;

    /// Adds a check button bound to `value` at the end of the "Display" group (panels made with
    /// the group only); the panel does not observe the value.
    virtual void AddToggle(const char* label, ObsBool* value);

    /// Fits the camera to the display's bounding sphere, keeping the projection; with
    /// `makeReset` the fitted camera also becomes the reset camera. Nothing without a display.
    void ResetView(bool makeReset);
    /// Fits the camera to the sphere (`centre`, `radius`) seen along the present view direction
    /// with the present up; `makeReset` as for ResetView. Nothing without a display.
    void FitView(const KTools::Vec3D& centre, double radius, bool makeReset);

    // KELView::ViewController
    void AttachDisplay(DisplayObject* display, bool redraw) override;
    void SetCamera(const KELView::Camera& camera) override;
    void CameraChanged(const KELView::Camera& camera) override;
    const ViewCameraSet* GetViewRecord() const override { return &record_; }
    void ApplyView(const ViewCameraSet& record) override;
    ViewCameraSet* GetViewRecord() override { return &record_; }
    void SetPerspective() override;
    void SetParallel() override;
    void SetStandardView(int type) override;
    /// Also sets the pan and zoom step to 4 / height.
    void Resize(int width, int height, KELView::Canvas* canvas = nullptr) override;
    void Redraw(KELView::Canvas* canvas = nullptr) override;
    /// Mouse and key events go to the most recently attached handler.
    void MousePress(int button, unsigned int state, int x, int y, KELView::Canvas* canvas = nullptr) override;
    void MouseMotion(int button, unsigned int state, int x, int y, int dx, int dy,
                     KELView::Canvas* canvas = nullptr) override;
    void MouseRelease(int button, unsigned int state, int x, int y, KELView::Canvas* canvas = nullptr) override;
    void KeyPress(int code, unsigned int state, KELView::Canvas* canvas = nullptr) override;

    // BoolObserver: a built-in toggle changed.
    void Update(bool value, int tag) override;
    // ViewResetObserver
    void ViewReset(int tag) override;
    /// The rotation-centre marker goes when the view manager resets the view.
    void OnViewReset();

    // KELView::MouseHandler: the panel's own handler (bound operations and the modes).
    void OnPress(int button, unsigned int state, int x, int y) override;
    void OnMotion(int button, unsigned int state, int x, int y, int dx, int dy) override;
    void OnRelease(int button, unsigned int state, int x, int y) override;
    // KELView::KeyHandler: the panel's own key handler does nothing.
    void OnKey(int code, unsigned int state) override;
    void OnKeyRelease(int code, unsigned int state) override;

    // Picking, zoom box, rotation centre, overlay (kel_view_opt_panel_tools.cpp).
    void PickCentre(int x, int y);
    void ZoomToBox(int x0, int y0, int x1, int y1);
    void ShowCentre();
    void ClearCentre();
    void DrawScreenRectangle(int x0, int y0, int x1, int y1);
    void DrawScreenCircle(int cx, int cy, int r);
    void DrawScreenArrow(int x0, int y0, int x1, int y1);
    void ClearScreenOverlay();
    /// The press, motion and release of the zoom-box and measuring modes (modes 1 to 4); each
    /// returns false when the mode is normal and the bound operations should run instead.
    bool ModePress(int button, unsigned int state, int x, int y);
    bool ModeMotion(int button, unsigned int state, int x, int y);
    bool ModeRelease(int button, unsigned int state, int x, int y);

    /// Draws the red rotation-centre marker at `point` in the display group "center" (with a
    /// display). Shared by ApplyView, AttachDisplay and ShowCentre; defined with the panel.
    void DrawCentreMarker(const KTools::Vec3D& point);
    static constexpr const char* kCentreGroup = "center";
    /// The rotation-centre point of a view record.
    static KTools::Vec3D CentrePoint(const ViewCameraSet& record);
    static void SetCentrePoint(ViewCameraSet& record, const KTools::Vec3D& point);
    static constexpr double kCentreMarkerSize = 0.015;

    /// Enters an interaction mode with its button pressed and its cursor on the canvas.
    void EnterMode(FX::FXButton* button, FX::FXCursor* cursor, int mode);
    /// Ends any interaction mode, releasing its button and restoring the canvas's cursor.
    void LeaveMode();

    long onCmdClipping(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRecenter(FX::FXObject*, FX::FXSelector, void*);
    long onCmdViewOptions(FX::FXObject*, FX::FXSelector, void*);
    long onCmdZoomMode(FX::FXObject*, FX::FXSelector, void*);
    long onCmdMeasureMode(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCaptureImage(FX::FXObject*, FX::FXSelector, void*);
    long onViewOptionsClosed(FX::FXObject*, FX::FXSelector, void*);

    /// Forgets that the saved camera holds the camera of an active rotation centre (the owner
    /// does this when its model closes, after applying a default record).
    void ClearCameraSaved() { cameraSaved_ = false; }
    bool CameraSaved() const { return cameraSaved_; }

    // Read-outs for the owner and for tests.
    DisplayObject* GetDisplay() const { return display_; }
    KELCanvas* GetCanvas() const { return canvas_; }
    int GetMode() const { return mode_; }
    double PanZoomStep() const { return panZoomStep_; }
    KELNamedViews* NamedViews() const { return namedViews_; }
    KELPopupNonModal* ViewOptionsPopup() const { return viewOptionsPopup_; }
    FX::FXButton* ZoomButton() const { return zoomButton_; }
    FX::FXButton* MeasureButton() const { return measureButton_; }
    void AppendMouseHandler(KELView::MouseHandler* handler) { mouseHandlers_.Append(handler); }
    void RemoveMouseHandler(KELView::MouseHandler* handler);
    void AppendKeyHandler(KELView::KeyHandler* handler) { keyHandlers_.Append(handler); }
    void RemoveKeyHandler(KELView::KeyHandler* handler);

    // The seven built-in toggles.
    ObsBool showMarkers{true};
    ObsBool showVectors{true};
    ObsBool showPolygons{true};
    ObsBool showText{true};
    ObsBool showMesh{false};
    ObsBool showFronts{false};
    ObsBool showTemplate{false};

    // The state handed to the "View Options" popup by pointer.
    bool showAxes = true;
    bool twoSidedColours = false;
    ViewCutRecord cuttingPlanes;

protected:
    KELViewOptPanel();

private:
    void BuildWidgets(FX::FXuint options);
    static double FitRadius(double radius);
    /// The fitted camera shown, and with `makeReset` kept as the reset camera.
    void FitCamera(const KELView::Camera& fitted, bool makeReset);
    /// Show flags, clip planes and the centre marker of the record into the display.
    void PushRecordToDisplay();
    void SetOverlay(int tag, bool on, bool redraw);
    /// SetCamera and Render of the current camera when a display is attached.
    void ShowCamera();
    void NotifyCameraChanged();
    void ShowMeasurement(const FX::FXString& text);
    /// The point the ruler takes under a pick ray (DisplayObject::PickNode, else PickPoint).
    bool PickMeasured(const KELView::PickRay& ray, KTools::Vec3D& point, int& node);
    KTools::Vec3D CentrePoint() const { return CentrePoint(record_); }

    ViewCameraSet record_;
    DisplayObject* display_ = nullptr;
    int canvasWidth_ = 1;
    int canvasHeight_ = 1;
    double panZoomStep_ = KelCameraMotion::kPanelStepUnsized;
    bool cameraSaved_ = false;

    KELCanvas* canvas_ = nullptr;
    FX::FXCursor* canvasDefaultCursor_ = nullptr;
    KELNamedViews* namedViews_ = nullptr;
    KELPopupNonModal* viewOptionsPopup_ = nullptr;
    FX::FXGroupBox* displayGroup_ = nullptr;
    FX::FXButton* zoomButton_ = nullptr;
    FX::FXButton* measureButton_ = nullptr;
    FX::FXButton* modeButton_ = nullptr;  ///< the pressed mode button, if any
    int mode_ = kModeNormal;

    KelMouse::ViewNavigator navigator_;  ///< the bindings, read once, at construction
    KTools::List<KELView::MouseHandler*> mouseHandlers_;
    KTools::List<KELView::KeyHandler*> keyHandlers_;

    // Drag and measurement state of the modes.
    int dragStartX_ = 0;
    int dragStartY_ = 0;
    int lastDragX_ = -1;
    int lastDragY_ = 0;
    KTools::Vec3D firstPoint_;
    int firstNode_ = -1;

    FX::FXCursor* zoomCursor_ = nullptr;
    FX::FXCursor* measureCursor_ = nullptr;  ///< made on first use
    FX::FXIcon* zoomIcon_ = nullptr;
    FX::FXIcon* measureIcon_ = nullptr;
    FX::FXIcon* clippingIcon_ = nullptr;
    FX::FXIcon* messageIcon_ = nullptr;  ///< of the measurement boxes, made on first use

    MeshOnOffHandler* meshHandler_ = nullptr;
    NodeCoordHandler* nodeHandler_ = nullptr;
    CrackFrontOnOffHandler* frontsHandler_ = nullptr;
    TemplateOnOffHandler* templateHandler_ = nullptr;

    ObsRegistrations registrations_;  // last: leaves the toggles before they go
};
