#pragma once
// Pages with a 3-D view of their own beside their controls: KELGlDialogPanel for dialog pages,
// KELGlWizardPanel for the pages of a KELGlWizard (which share one display and hand one view
// record on from page to page). Each page has its own KELCanvas and, where the main window's view
// side panel stands, KELPageViewController: the view controller of a page's canvas (the view
// record with its seven toggles, the page's own toggles, canvas size and redraws, fitting the
// camera to the display). Its drags and wheel steps run the camera motions bound to them through
// the same navigator as the main view, with the user's mouse bindings and the record's gains; a page
// picks no rotation centre and its keys move nothing, as in the main view.
//
// A dialog page made without a display owns the empty one it makes; a wizard page never owns the
// wizard's display. The view controller is owned by its page and dies before the canvas.
#include <memory>

#include <fx.h>

#include "display/display_object.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "gui/base/view_state_controller.hpp"
#include "gui/commands/logic/mouse_bindings.hpp"
#include "gui/kit/kel_canvas.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_top_levels.hpp"
#include "gui/kit/kel_wizard.hpp"

class NodeCoordHandler;

namespace KelKit {
/// `camera` moved to look at the sphere (`centre`, `radius`) along its present view direction,
/// far enough for the whole sphere to stand inside the narrower half of its field of view in a
/// view of `aspect` (width / height), with near and far planes around it. A radius that is not
/// positive and finite is taken as 1 (an empty drawing or a single point).
KELView::Camera FitCameraToSphere(const KELView::Camera& camera, const KTools::Vec3D& centre, double radius,
                                  double aspect);
}  // namespace KelKit

/// A view state pushed into a DisplayObject through the display's own operations.
class DisplayViewState : public KELView::ViewStateDisplay {
public:
    explicit DisplayViewState(DisplayObject* display) : display_(display) {}

    void SetShowMarkers(bool on) override { display_->SetShowMarkers(on); }
    void SetShowVectors(bool on) override { display_->SetShowVectors(on); }
    void SetShowPolygons(bool on) override { display_->SetShowPolygons(on); }
    void SetShowText(bool on) override { display_->SetShowText(on); }
    void SetOption5(bool on) override { display_->SetShowAxes(on); }
    void SetOption6(bool on) override { display_->SetDiffFaceSides(on); }
    void SetClipPlane(int plane, bool side, double position) override { display_->SetClipPlane(plane, side, position); }
    void ClearClipPlane(int plane) override { display_->ClearClipPlane(plane); }
    void DeleteGroup(const KTools::String& name) override { display_->ClearGroup(name); }
    void BeginGroup(const KTools::String& name) override { display_->BeginGroup(name); }
    void PushMarkerColor(float red, float green, float blue, float alpha) override
    {
        display_->PushMarkerColor(KELView::Color(red, green, blue, alpha));
    }
    void AddFixed(const KTools::Vec3D& point, double size) override { display_->AddFixed(point, size); }
    void PopGroup() override { display_->EndGroup(); }
    void PopMarkerColor() override { display_->PopMarkerColor(); }
    void SetCamera(const KELView::Camera& camera) override { display_->SetCamera(camera); }
    void Render() override { display_->Render(); }

    DisplayObject* Display() const { return display_; }

private:
    DisplayObject* display_;  // not owned
};

/// The view controller of a page's canvas. It attaches the display to the canvas and itself to
/// the canvas's events, and applies the record it is given.
class KELPageViewController : public KELView::ViewStateController {
public:
    /// `toggleFrame` receives the check buttons of AddToggle; `display` may be null.
    KELPageViewController(KELCanvas* canvas, const ViewCameraSet& record, DisplayObject* display,
                          MeshOnOffHandler* meshHandler, CrackFrontOnOffHandler* frontsHandler,
                          TemplateOnOffHandler* templateHandler, FX::FXComposite* toggleFrame);
    ~KELPageViewController() override;

    /// Attaches `display` (null: none) to the canvas and pushes the record into it.
    void AttachPageDisplay(DisplayObject* display, bool redraw);
    DisplayObject* PageDisplay() const { return display_; }

    /// Adds a check button with `label`, bound to `value`, to the page's view toggles.
    void AddToggle(const FX::FXString& label, ObsBool& value);
    /// Fits the camera to what the display holds (its bounding sphere, seen from the current view
    /// direction with the current field of view and projection), keeps it as the reset view
    /// when `store` is set, and redraws. Nothing without a display.
    void ResetView(bool store);
    /// The view record the controller holds now.
    const ViewCameraSet& GetView() { return *GetViewRecord(); }

    // KELView::ViewController
    using KELView::ViewStateController::AttachDisplay;
    /// As AttachPageDisplay.
    void AttachDisplay(DisplayObject* display, bool redraw) override { AttachPageDisplay(display, redraw); }
    /// Directions 0 to 5 look along -x, +x, +y, -y, +z, -z at the look-at point from the eye's
    /// present distance; any other direction changes nothing.
    void SetStandardView(int direction) override;
    void Resize(int width, int height, KELView::Canvas* canvas) override;
    /// Without a display the canvas is cleared to the background.
    void Redraw(KELView::Canvas* canvas) override;
    void MousePress(int, unsigned int, int, int, KELView::Canvas*) override {}
    /// The bound camera motion, drawn when the camera moved.
    void MouseMotion(int buttons, unsigned int modifiers, int x, int y, int dx, int dy,
                     KELView::Canvas* canvas) override;
    void MouseRelease(int, unsigned int, int, int, KELView::Canvas*) override {}
    void KeyPress(int, unsigned int, KELView::Canvas*) override {}

    /// The size of the last Resize (0 before the first).
    int width = 0;
    int height = 0;

protected:
    void StoreControllerCamera(const KELView::Camera& reference) override;

private:
    KELCanvas* canvas_;  // not owned; outlives the controller
    KelMouse::ViewNavigator navigator_;  ///< the bindings, read once, when the page is made
    DisplayObject* display_ = nullptr;
    std::unique_ptr<DisplayViewState> adapter_;
    FX::FXComposite* toggleFrame_;
};

/// A dialog page with its own 3-D view at its right; the page's controls go at its left.
class KELGlDialogPanel : public KELDialogPanel,
                         public MeshOnOffHandler,
                         public CrackFrontOnOffHandler,
                         public TemplateOnOffHandler,
                         public KELBaseMixin {
    FXDECLARE(KELGlDialogPanel)
protected:
    KELGlDialogPanel() = default;

public:
    /// Makes its own empty display (owned) and shows it.
    KELGlDialogPanel(FX::FXComposite* parent, KELDataMixin* panelData, const ViewCameraSet& viewRecord,
                     FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                     FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                     FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING,
                     FX::FXint hs = FX::DEFAULT_SPACING, FX::FXint vs = FX::DEFAULT_SPACING);
    /// Shows the caller's `display`, which it does not own.
    KELGlDialogPanel(FX::FXComposite* parent, KELDataMixin* panelData, DisplayObject* display,
                     const ViewCameraSet& viewRecord, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING,
                     FX::FXint pr = FX::DEFAULT_SPACING, FX::FXint pt = FX::DEFAULT_SPACING,
                     FX::FXint pb = FX::DEFAULT_SPACING, FX::FXint hs = FX::DEFAULT_SPACING,
                     FX::FXint vs = FX::DEFAULT_SPACING);
    ~KELGlDialogPanel() override;

    /// Fills the display with the page's drawing; called at the first paint. Empty here.
    virtual void BuildDisplay() {}
    /// A hook no page fills.
    virtual void ViewHook() {}

    void AddViewToggle(const FX::FXString& label, ObsBool& value);
    /// The size the canvas asks for (400 x 400 when never set).
    void SetCanvasSize(FX::FXint width, FX::FXint height);

    /// The paint step a page's own paint handler calls first: the page base's paint, then at the
    /// first call BuildDisplay and a fitted, stored reset view; later calls render the display.
    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    /// On: group "mesh" shown, "solid" hidden; off: the reverse. The pick mode is left alone.
    void SetMeshOn(bool on, bool redraw) override;
    void SetFrontsOn(bool on, bool redraw) override;
    void SetTemplateOn(bool on, bool redraw) override;

    KELCanvas* canvas = nullptr;
    FX::FXVerticalFrame* viewSide = nullptr;  ///< where the page's view toggles stand
    std::unique_ptr<KELPageViewController> viewOpt;
    DisplayObject* display = nullptr;
    std::unique_ptr<DisplayObject> ownDisplay;  ///< null when the display is the caller's
    bool displayBuilt = false;

private:
    void BuildView(const ViewCameraSet& viewRecord);
};

/// A page of a KELGlWizard: its view shows the wizard's display from the wizard's view record.
class KELGlWizardPanel : public KELWizardPanel,
                         public MeshOnOffHandler,
                         public CrackFrontOnOffHandler,
                         public TemplateOnOffHandler,
                         public KELBaseMixin {
    FXDECLARE(KELGlWizardPanel)
protected:
    KELGlWizardPanel() = default;

public:
    /// `display` is the wizard's shared display (not owned), `nodeCoordHandler` may be null. The
    /// low 20 bits of `opts` are the page's layout options (fill in both directions always).
    KELGlWizardPanel(FX::FXComposite* parent, DisplayObject* display, KELGlWizard* wizard,
                     NodeCoordHandler* nodeCoordHandler, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 0, FX::FXint pr = 0, FX::FXint pt = 0,
                     FX::FXint pb = 0, FX::FXint hs = 4, FX::FXint vs = 4);
    ~KELGlWizardPanel() override;

    /// The page is shown: its canvas takes the shared display and the wizard's view record.
    void Activate() override;
    /// Next or Finish: the page's view record becomes the wizard's.
    void Apply() override;
    /// Back: as Apply.
    void LeaveBackwards() override;
    /// A hook no page fills.
    virtual void ViewHook() {}

    /// The page base's paint; pages call it first, then render when they are the current page.
    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    /// On: group "mesh" shown, "solid" hidden, pick mode 1; off: the reverse, pick mode 2.
    void SetMeshOn(bool on, bool redraw) override;
    void SetFrontsOn(bool on, bool redraw) override;
    void SetTemplateOn(bool on, bool redraw) override;

    FX::FXVerticalFrame* viewFrame = nullptr;
    KELCanvas* canvas = nullptr;
    FX::FXVerticalFrame* viewSide = nullptr;
    std::unique_ptr<KELPageViewController> viewOpt;
    DisplayObject* display = nullptr;  ///< the wizard's
    KELGlWizard* wizard = nullptr;
    NodeCoordHandler* nodeCoordHandler = nullptr;  ///< for the point read-out of the side panel to come
    FX::FXuint viewOptions = 0;  ///< the high 12 bits of the options: the side panel's groups (0: all)

private:
    void StoreView();
};
