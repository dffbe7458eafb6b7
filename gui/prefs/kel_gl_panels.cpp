#include "gui/prefs/kel_gl_panels.hpp"

#include <algorithm>
#include <cmath>

#include "display/model_display.hpp"

using namespace FX;

namespace {

// The page's own message id: the page is its own target with it.
constexpr FXSelector kPageSelfId = 55;
// The high bits of a wizard page's options choose the side panel's groups.
constexpr FXuint kViewOptionBits = 0xfff00000u;

}  // namespace

KELView::Camera KelKit::FitCameraToSphere(const KELView::Camera& from, const KTools::Vec3D& centre, double radius,
                                          double aspect)
{
    if (!(radius > 0.0) || !std::isfinite(radius)) radius = 1.0;  // an empty display or a single point
    KELView::Camera camera = from;
    KTools::Vec3D direction = camera.eye - camera.centre;
    const double length = direction.Length();
    direction = length > 0.0 ? direction * (1.0 / length) : KTools::Vec3D(0.0, 0.0, 1.0);
    // The whole sphere inside the narrower half-angle of the view (the vertical one in a wide view).
    const double halfAngle = std::clamp(camera.fieldOfView, 1.0, 170.0) * M_PI / 360.0;
    if (!(aspect > 0.0) || !std::isfinite(aspect)) aspect = 1.0;
    const double narrowest = aspect < 1.0 ? std::atan(std::tan(halfAngle) * aspect) : halfAngle;
    const double distance = radius / std::sin(narrowest);
    camera.centre = centre;
    camera.eye = centre + direction * distance;
    camera.nearDist = std::max(distance - 1.1 * radius, 0.01 * distance);
    camera.farDist = distance + 1.1 * radius;
    return camera;
}

// ---------------------------------------------------------------------------------------------
// Building the view of both pages

namespace {

// The frame of the canvas and the canvas, in `row`; the view stands at the right of the page.
KELCanvas* MakeCanvas(FXComposite* row)
{
    auto* frame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                      4, 4, 4, 4, 4, 4);
    return new KELCanvas(frame, row->getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 400, 400);
}

constexpr FXuint kViewRowOptions = LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_RIGHT;

// A display that outlives the page (the caller's, or the wizard's shared one) must not keep
// drawing into the page's canvas once the page is gone.
void ReleaseCanvas(DisplayObject* display, KELCanvas* canvas)
{
    if (display != nullptr && canvas != nullptr && display->GetCanvasPtr() == canvas) display->SetCanvas(nullptr);
}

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
    // The side panel and the canvas go with the page base's children, after the display: the
    // side panel lets go of it first.
    if (viewOpt != nullptr) {
        ReleaseCanvas(viewOpt->GetDisplay(), canvas);
        viewOpt->AttachDisplay(nullptr, false);
    }
    ReleaseCanvas(display, canvas);
    ownDisplay.reset();
}

void KELGlDialogPanel::BuildView(const ViewCameraSet& viewRecord)
{
    setTarget(this);
    setSelector(kPageSelfId);
    setFocus();
    auto* row = new FXHorizontalFrame(this, kViewRowOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    canvas = MakeCanvas(row);
    // No node-coordinate and no template handler: the side panel's Template toggle only records
    // its state.
    viewOpt = new KELViewOptPanel(row, canvas, viewRecord, display, this, nullptr, this, nullptr,
                                  KELViewOptPanel::kAllParts | LAYOUT_FILL_Y);
    // The display's groups follow the record's toggles from the start, not only once one changes.
    if (display != nullptr) viewOpt->AttachDisplay(display, false);
}

void KELGlDialogPanel::AddViewToggle(const FXString& label, ObsBool& value) { viewOpt->AddToggle(label.text(), &value); }

void KELGlDialogPanel::SetCanvasSize(FXint width, FXint height)
{
    // The canvas asks for the size it had at its last layout: giving it that size and laying it
    // out makes it the size asked for until the page is laid out again. The toolkit lays out a
    // resized window by itself only once it exists, and most pages set the size before that.
    canvas->resize(width, height);
    canvas->layout();
    recalc();
}

long KELGlDialogPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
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

FXIMPLEMENT(KELGlWizardPanel, KELWizardPanel, KELGlWizardPanelMap, ARRAYNUMBER(KELGlWizardPanelMap))

KELGlWizardPanel::KELGlWizardPanel(FXComposite* parent, DisplayObject* display_, KELGlWizard* wizard_,
                                   NodeCoordHandler* nodeCoordHandler_, FXuint opts, FXint x, FXint y, FXint w,
                                   FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : KELWizardPanel(parent, (opts & ~kViewOptionBits) | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, w, h, pl, pr, pt, pb, hs,
                     vs),
      display(display_), wizard(wizard_), nodeCoordHandler(nodeCoordHandler_), viewOptions(opts & kViewOptionBits)
{
    if (viewOptions == 0) viewOptions = 0x7ff00000u;  // every group
    setTarget(this);
    setSelector(kPageSelfId);
    setFocus();
    viewFrame = new FXVerticalFrame(this, kViewRowOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* row = new FXHorizontalFrame(viewFrame, kViewRowOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    canvas = MakeCanvas(row);
    const ViewCameraSet start = wizard != nullptr ? wizard->view : ViewCameraSet();
    viewOpt = new KELViewOptPanel(row, canvas, start, display, this, nodeCoordHandler, this, this,
                                  (viewOptions & KELViewOptPanel::kAllParts) | LAYOUT_FILL_Y);
    if (display != nullptr) viewOpt->AttachDisplay(display, false);
}

KELGlWizardPanel::~KELGlWizardPanel()
{
    if (viewOpt != nullptr) {
        ReleaseCanvas(viewOpt->GetDisplay(), canvas);
        viewOpt->AttachDisplay(nullptr, false);
    }
}

void KELGlWizardPanel::Activate()
{
    // The pages share one display: the page shown is the one it draws into.
    viewOpt->AttachDisplay(display, false);
    if (wizard != nullptr) viewOpt->ApplyView(wizard->view);
}

void KELGlWizardPanel::StoreView()
{
    if (wizard != nullptr) wizard->view = *viewOpt->GetViewRecord();
}

void KELGlWizardPanel::Apply() { StoreView(); }
void KELGlWizardPanel::LeaveBackwards() { StoreView(); }

long KELGlWizardPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    return KELDialogPanel::onPaint(sender, sel, ptr);
}

void KELGlWizardPanel::SetMeshOn(bool on, bool redraw)
{
    if (display == nullptr) return;
    ShowMeshOrSolid(*display, on);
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
