/*
 * Gives dialog and wizard pages a 3-D view by tying a canvas, a display and a view record together
 * through one controller per page. A page builds its frames and canvas first and then the
 * controller, which applies the record and attaches the display. Canvas events come back through
 * the controller and end in a new camera or a render, while the mesh, fronts and template switches
 * reach the page, which shows or hides display groups. A dialog page fills its display at the
 * first paint; wizard pages share one display and pass the view on through the wizard. The
 * controller must go before the canvas and before a display the page owns.
 */
#include "gui/kit/kel_gl_panels.hpp"

#include <algorithm>
#include <cmath>

#include "gui/kit/bound_controls.hpp"
#include "ktools/io/settings.hpp"
#include "records/views/view_mngr_base.hpp"

using namespace FX;

namespace {

// The page's own message id: the page is its own target with it.
constexpr FXSelector kPageSelfId = 55;
// The high bits of a wizard page's options choose the side panel's groups.
constexpr FXuint kViewOptionBits = 0xfff00000u;

}  // namespace

// Keeps the view direction, field of view and up vector and moves only the eye, the centre and the
// two planes. With a 60 degree field of view, radius 1 and aspect 2, the half-angle is 30 degrees,
// so the distance is 1 / sin 30 = 2, the near plane 0.9 and the far plane 3.1. At aspect 0.5 the
// horizontal half-angle of about 16.1 degrees decides, and the distance grows to about 3.61.
KELView::Camera KelKit::FitCameraToSphere(const KELView::Camera& from, const KTools::Vec3D& centre, double radius,
                                          double aspect)
{
    // Written as a negated comparison so that NaN is caught too: NaN > 0 is false.
    if (!(radius > 0.0) || !std::isfinite(radius)) radius = 1.0;  // an empty display or a single point
    KELView::Camera camera = from;
    KTools::Vec3D direction = camera.eye - camera.centre;
    const double length = direction.Length();
    // With the eye on the centre there is no direction to keep, and dividing by the length would
    // give no usable vector; the view is then taken from +z.
    direction = length > 0.0 ? direction * (1.0 / length) : KTools::Vec3D(0.0, 0.0, 1.0);
    // The whole sphere inside the narrower half-angle of the view (the vertical one in a wide view).
    const double halfAngle = std::clamp(camera.fieldOfView, 1.0, 170.0) * M_PI / 360.0;
    if (!(aspect > 0.0) || !std::isfinite(aspect)) aspect = 1.0;
    // An aspect below 1 makes the horizontal angle the narrower one. The aspect scales the tangent
    // of the half-angle, not the angle itself.
    const double narrowest = aspect < 1.0 ? std::atan(std::tan(halfAngle) * aspect) : halfAngle;
    // Sine and not tangent: the edge of the view touches the sphere where it meets the radius at a
    // right angle, so the distance is the hypotenuse. The clamp of the field of view above keeps
    // the sine away from zero.
    const double distance = radius / std::sin(narrowest);
    camera.centre = centre;
    camera.eye = centre + direction * distance;
    // The floor keeps the near plane in front of the eye in very wide views: at 170 degrees and
    // radius 1 the distance is about 1.004, and distance - 1.1 would be negative.
    camera.nearDist = std::max(distance - 1.1 * radius, 0.01 * distance);
    camera.farDist = distance + 1.1 * radius;
    return camera;
}

// ---------------------------------------------------------------------------------------------
// KELPageViewController

KELPageViewController::KELPageViewController(KELCanvas* canvas, const ViewCameraSet& record, DisplayObject* display,
                                             MeshOnOffHandler* meshHandler, CrackFrontOnOffHandler* frontsHandler,
                                             TemplateOnOffHandler* templateHandler, FXComposite* toggleFrame)
    : ViewStateController(meshHandler, frontsHandler, templateHandler),
      canvas_(canvas),
      navigator_(KelMouse::ViewNavigator::ForPanel(KTools::Settings::Instance())),
      toggleFrame_(toggleFrame)
{
    // The canvas refers to this controller from here until the destructor takes it back.
    canvas_->SetViewController(this);
    // The record first, so that attaching pushes it (and not the defaults) into the display.
    ApplyView(record);
    AttachPageDisplay(display, false);
}

// The canvas is released first, so that no event reaches a controller being torn down. The display
// loses its canvas only if it still draws into this one, since another page may have taken it. The
// base lets go of the adapter last, while the adapter still exists; the cast picks the base's
// overload, as a bare nullptr would fit both.
KELPageViewController::~KELPageViewController()
{
    canvas_->SetViewController(nullptr);
    // A caller's display outlives the page: it must not keep drawing into the page's canvas.
    if (display_ != nullptr && display_->GetCanvasPtr() == canvas_) display_->SetCanvas(nullptr);
    AttachDisplay(static_cast<KELView::ViewStateDisplay*>(nullptr), false);
}

void KELPageViewController::AttachPageDisplay(DisplayObject* display, bool redraw)
{
    // A display that has meanwhile moved to another canvas is left alone.
    if (display_ != nullptr && display_ != display && display_->GetCanvasPtr() == canvas_) display_->SetCanvas(nullptr);
    display_ = display;
    // This destroys the former adapter, and the base receives the new one only in the last
    // statement, so no view state may be pushed through the base in between.
    adapter_ = display != nullptr ? std::make_unique<DisplayViewState>(display) : nullptr;
    if (display_ != nullptr) {
        display_->SetCanvas(canvas_);
        // The size is 0 until the first Resize, which then passes it on itself.
        if (width > 0 && height > 0) display_->SetViewportSize(width, height);
    }
    AttachDisplay(adapter_.get(), redraw);
}

void KELPageViewController::AddToggle(const FXString& label, ObsBool& value)
{
    auto* button = new KELCheckButtonObs(&value, toggleFrame_, label, nullptr, 0, ICON_BEFORE_TEXT, 0, 0, 0, 0, 2, 2, 2, 2);
    // A toolkit window creates the children it has when it is created itself; a button added to a
    // frame that already exists has to be created here.
    if (toggleFrame_->id() != 0) button->create();
}

void KELPageViewController::ResetView(bool store)
{
    if (display_ == nullptr) return;
    KTools::Vec3D centre;
    double radius = 0.0;
    display_->GetBoundingSphere(centre, radius);
    // The cast avoids integer division: 500 by 400 gives 1.25, not 1. Before the first Resize the
    // view counts as square.
    const double aspect = (width > 0 && height > 0) ? static_cast<double>(width) / height : 1.0;
    const KELView::Camera camera = KelKit::FitCameraToSphere(state.current, centre, radius, aspect);
    // Storing makes the fitted camera the reference view, in the record and with the view manager;
    // otherwise the earlier reference stays.
    if (store) {
        state.reference = camera;
        StoreControllerCamera(state.reference);
    }
    SetCamera(camera);
}

void KELPageViewController::SetStandardView(int direction)
{
    if (direction < 0 || direction > 5) return;
    KELView::Camera camera = state.current;
    const double r = (camera.eye - camera.centre).Length();
    // Each entry is the side on which the eye stands. With the centre at (1, 0, 0) and a distance
    // of 5, direction 0 puts the eye at (-4, 0, 0).
    static const KTools::Vec3D axes[6] = {
        KTools::Vec3D(-1.0, 0.0, 0.0), KTools::Vec3D(1.0, 0.0, 0.0),  KTools::Vec3D(0.0, 1.0, 0.0),
        KTools::Vec3D(0.0, -1.0, 0.0), KTools::Vec3D(0.0, 0.0, 1.0), KTools::Vec3D(0.0, 0.0, -1.0),
    };
    camera.eye = camera.centre + axes[direction] * r;
    // Directions 2 and 3 look along the y axis, where an up vector of +y would be parallel to the
    // view and fix no rotation.
    camera.up = (direction == 2 || direction == 3) ? KTools::Vec3D(0.0, 0.0, -1.0) : KTools::Vec3D(0.0, 1.0, 0.0);
    SetCamera(camera);
}

// The size is kept even without a display, because AttachPageDisplay and ResetView read it later.
void KELPageViewController::Resize(int newWidth, int newHeight, KELView::Canvas*)
{
    width = newWidth;
    height = newHeight;
    if (display_ != nullptr && width > 0 && height > 0) display_->SetViewportSize(width, height);
}

void KELPageViewController::Redraw(KELView::Canvas* canvas)
{
    if (display_ != nullptr)
        display_->Render();
    else
        DisplayObject::ClearCanvas(canvas != nullptr ? canvas : canvas_);
}

void KELPageViewController::MouseMotion(int buttons, unsigned int modifiers, int, int, int dx, int dy,
                                        KELView::Canvas*)
{
    // The navigator works on a copy; the controller's state changes only through SetCamera, and
    // only when the navigator reports a move.
    KELView::Camera camera = state.current;
    if (navigator_.Move(buttons, modifiers, dx, dy, KelCameraMotion::GainsOf(state), KelCameraMotion::PanelStep(height),
                        camera) == KelMouse::ViewNavigator::Motion::Moved)
        SetCamera(camera);
}

void KELPageViewController::StoreControllerCamera(const KELView::Camera& reference)
{
    ViewMngrBase::Instance().SetControllerCamera(this, reference);
}

// ---------------------------------------------------------------------------------------------
// Building the view of both pages

namespace {

// The frame of the canvas and the canvas, in `row`; the view stands at the right of the page.
KELCanvas* MakeCanvas(FXComposite* row)
{
    // Toolkit parents delete their child windows, so the frames and the canvas are held as plain
    // pointers.
    auto* frame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                      4, 4, 4, 4, 4, 4);
    return new KELCanvas(frame, row->getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 400, 400);
}

// Where the side panel's toggles stand, beside the canvas frame.
FXVerticalFrame* MakeViewSide(FXComposite* row)
{
    return new FXVerticalFrame(row, LAYOUT_FILL_Y | LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2);
}

constexpr FXuint kViewRowOptions = LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_RIGHT;

}  // namespace

// ---------------------------------------------------------------------------------------------
// KELGlDialogPanel

FXIMPLEMENT(KELGlDialogPanel, KELDialogPanel, nullptr, 0)

KELGlDialogPanel::KELGlDialogPanel(FXComposite* parent, KELDataMixin* panelData, const ViewCameraSet& viewRecord,
                                   FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                                   FXint pb, FXint hs, FXint vs)
    : KELDialogPanel(parent, panelData, opts | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, w, h, pl, pr, pt, pb, hs, vs),
      ownDisplay(std::make_unique<DisplayObject>())
{
    display = ownDisplay.get();
    BuildView(viewRecord);
}

KELGlDialogPanel::KELGlDialogPanel(FXComposite* parent, KELDataMixin* panelData, DisplayObject* display_,
                                   const ViewCameraSet& viewRecord, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                                   FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : KELDialogPanel(parent, panelData, opts | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, w, h, pl, pr, pt, pb, hs, vs),
      display(display_)
{
    BuildView(viewRecord);
}

KELGlDialogPanel::~KELGlDialogPanel()
{
    // The controller lets go of the display and the canvas before the display goes; the canvas
    // goes with the page base's children.
    viewOpt.reset();
    ownDisplay.reset();
}

// Both constructors set display before calling this, as the controller is given it here and the
// page's handler methods use it.
void KELGlDialogPanel::BuildView(const ViewCameraSet& viewRecord)
{
    setTarget(this);
    setSelector(kPageSelfId);
    setFocus();
    auto* row = new FXHorizontalFrame(this, kViewRowOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    canvas = MakeCanvas(row);
    viewSide = MakeViewSide(row);
    // No template handler: the page's Template toggle only records its state.
    viewOpt = std::make_unique<KELPageViewController>(canvas, viewRecord, display, this, this, nullptr, viewSide);
}

void KELGlDialogPanel::AddViewToggle(const FXString& label, ObsBool& value) { viewOpt->AddToggle(label, value); }

void KELGlDialogPanel::SetCanvasSize(FXint width, FXint height)
{
    // The canvas asks for the size it had at its last layout: giving it that size makes it the
    // size asked for until the page is laid out again.
    canvas->resize(width, height);
    recalc();
}

long KELGlDialogPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    // BuildDisplay waits for the first paint because a virtual call from the constructor would not
    // reach a derived page's override. It is called even when display is null. The flag is set
    // last, so BuildDisplay must not itself lead to another call of onPaint.
    const long handled = KELDialogPanel::onPaint(sender, sel, ptr);
    if (!displayBuilt) {
        BuildDisplay();
        viewOpt->ResetView(true);
        displayBuilt = true;
    } else if (display != nullptr) {
        display->Render();
    }
    return handled;
}

// The two groups change before the one render, so no frame shows both or neither. With redraw
// false a caller can set several switches and draw once.
void KELGlDialogPanel::SetMeshOn(bool on, bool redraw)
{
    if (display == nullptr) return;
    display->SetGroupVisible("mesh", on);
    display->SetGroupVisible("solid", !on);
    if (redraw) display->Render();
}

void KELGlDialogPanel::SetFrontsOn(bool on, bool redraw)
{
    if (display == nullptr) return;
    display->SetGroupVisible("fronts", on);
    if (redraw) display->Render();
}

// The view's own Template toggle does not lead here, but a direct call does switch the group.
void KELGlDialogPanel::SetTemplateOn(bool on, bool redraw)
{
    if (display == nullptr) return;
    display->SetGroupVisible("template", on);
    if (redraw) display->Render();
}

// ---------------------------------------------------------------------------------------------
// KELGlWizardPanel

FXDEFMAP(KELGlWizardPanel) KELGlWizardPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELGlWizardPanel::onPaint),
};

// Paint messages are routed by this class's own map, whereas the dialog page above registers an
// empty one.
FXIMPLEMENT(KELGlWizardPanel, KELWizardPanel, KELGlWizardPanelMap, ARRAYNUMBER(KELGlWizardPanelMap))

KELGlWizardPanel::KELGlWizardPanel(FXComposite* parent, DisplayObject* display_, KELGlWizard* wizard_,
                                   NodeCoordHandler* nodeCoordHandler_, FXuint opts, FXint x, FXint y, FXint w,
                                   FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : KELWizardPanel(parent, (opts & ~kViewOptionBits) | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, w, h, pl, pr, pt, pb, hs,
                     vs),
      display(display_), wizard(wizard_), nodeCoordHandler(nodeCoordHandler_), viewOptions(opts & kViewOptionBits)
{
    // The initialisers have split opts: 0x00100003 gives the page base 0x3 plus the fill flags,
    // and viewOptions 0x00100000. Zero here means the caller named no group.
    if (viewOptions == 0) viewOptions = 0x7ff00000u;  // every group
    setTarget(this);
    setSelector(kPageSelfId);
    setFocus();
    viewFrame = new FXVerticalFrame(this, kViewRowOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* row = new FXHorizontalFrame(viewFrame, kViewRowOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    canvas = MakeCanvas(row);
    viewSide = MakeViewSide(row);
    const ViewCameraSet start = wizard != nullptr ? wizard->view : ViewCameraSet();
    // The page is the template handler too, unlike a dialog page. Making the controller attaches
    // the shared display to this canvas, so each new page takes it from the page made before,
    // until Activate moves it again.
    viewOpt = std::make_unique<KELPageViewController>(canvas, start, display, this, this, this, viewSide);
}

KELGlWizardPanel::~KELGlWizardPanel() { viewOpt.reset(); }

void KELGlWizardPanel::Activate()
{
    // The pages share one display: the page shown is the one it draws into.
    viewOpt->AttachPageDisplay(display, false);
    // Comes after the attach, which pushes this page's own older record, so that the wizard's
    // record is the one that stays in force.
    if (wizard != nullptr) viewOpt->ApplyView(wizard->view);
}

void KELGlWizardPanel::StoreView()
{
    if (wizard != nullptr) wizard->view = viewOpt->GetView();
}

// Next and Back both save the view, so a camera turned on one page is the one the next page's
// Activate finds in the wizard.
void KELGlWizardPanel::Apply() { StoreView(); }
void KELGlWizardPanel::LeaveBackwards() { StoreView(); }

long KELGlWizardPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    return KELDialogPanel::onPaint(sender, sel, ptr);
}

// The pick mode follows the visible surface even when redraw is false, so picks and groups agree
// before the next render.
void KELGlWizardPanel::SetMeshOn(bool on, bool redraw)
{
    if (display == nullptr) return;
    display->SetGroupVisible("mesh", on);
    display->SetGroupVisible("solid", !on);
    // Picks go through the mesh's or the solid's search structure, whichever is shown.
    display->SetPickMode(on ? 1 : 2);
    if (redraw) display->Render();
}

void KELGlWizardPanel::SetFrontsOn(bool on, bool redraw)
{
    if (display == nullptr) return;
    display->SetGroupVisible("fronts", on);
    if (redraw) display->Render();
}

void KELGlWizardPanel::SetTemplateOn(bool on, bool redraw)
{
    if (display == nullptr) return;
    display->SetGroupVisible("template", on);
    if (redraw) display->Render();
}
