#pragma once
// Pages with a 3-D view of their own beside their controls: KELGlDialogPanel for dialog pages,
// KELGlWizardPanel for the pages of a KELGlWizard (which share one display and hand one view
// record on from page to page). Each page has its own KELCanvas and, beside it, its own
// KELViewOptPanel: the same side panel as the main window's, and the controller of the page's
// canvas (camera, display toggles, mouse bindings, zoom box, measuring, clipping, rotation centre).
//
// A dialog page made without a display owns the empty one it makes; a wizard page never owns the
// wizard's display. The side panel is a child of the page and goes with the page's children.
#include <memory>

#include <fx.h>

#include "display/display_object.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"

class NodeCoordHandler;

namespace KelKit {
/// `camera` moved to look at the sphere (`centre`, `radius`) along its present view direction,
/// far enough for the whole sphere to stand inside the narrower half of its field of view in a
/// view of `aspect` (width / height), with near and far planes around it. A radius that is not
/// positive and finite is taken as 1 (an empty drawing or a single point).
KELView::Camera FitCameraToSphere(const KELView::Camera& camera, const KTools::Vec3D& centre, double radius,
                                  double aspect);
}  // namespace KelKit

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

    /// A check button bound to `value` at the end of the side panel's "Display" group.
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
    KELViewOptPanel* viewOpt = nullptr;  ///< a child of the page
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

    /// The page is shown: its side panel applies the wizard's view record to the shared display.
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
    KELViewOptPanel* viewOpt = nullptr;  ///< a child of the page
    DisplayObject* display = nullptr;  ///< the wizard's
    KELGlWizard* wizard = nullptr;
    NodeCoordHandler* nodeCoordHandler = nullptr;  ///< the side panel's point and distance read-out
    FX::FXuint viewOptions = 0;  ///< the high 12 bits of the options: the side panel's groups (0: all)

private:
    void StoreView();
};
