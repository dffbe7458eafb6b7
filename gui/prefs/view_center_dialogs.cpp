/*
 * Lets the user move a view's rotation centre through two nested dialogs. ViewCenterPanel collects
 * a point in x, y and z, whatever its source, and Recenter turns the page's camera to it;
 * ViewCenterDialog::Result then reads that camera. KELSetcenterDialog works on two clones of the
 * display and keeps its state in the pixel positions u_, v_ and m_: handle drags change them and
 * redraw, and ComputeCenter turns them into a point. Its create must run before any drawing or
 * computing, because the canvas size, depth range and side camera are set there.
 */
#include "gui/prefs/view_center_dialogs.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "gui/prefs/models/view_geometry.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;
using KTools::Vec2D;
using KTools::Vec3D;
namespace G = KelViewGeometry;

// ---- "Setcenter view" ----------------------------------------------------------------------------

FXIMPLEMENT(KELSetcenterDialog, FXDialogBox, nullptr, 0)

namespace {

constexpr FXSelector kFrontMessage = 62;
constexpr FXSelector kSideMessage = 63;
const KELView::Color kMarkColour(0.0f, 0.0f, 0.75f, 1.0f);

}  // namespace

// Builds the widgets and the state that needs no canvas size; create adds the geometry. The view
// is copied, so the dialog does not depend on the caller's record afterwards.
KELSetcenterDialog::KELSetcenterDialog(FXWindow* owner, DisplayObject* display, const ViewCameraSet& view, double aspect)
    : FXDialogBox(owner, Translate("Setcenter view"), KelKit::WithCloseButton(DECOR_TITLE | DECOR_BORDER), 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      view_(view)
{
    // Each canvas needs its own clone, since the side view gets a different camera and both
    // receive marks that must not appear in the caller's display.
    frontDisplay_ = display->Clone();
    sideDisplay_ = display->Clone();
    double radius = 0.0;
    display->GetBoundingSphere(modelCentre_, radius);
    enclosingRadius_ = G::EnclosingRadius(radius);
    // Until ComputeCenter runs, the result is the present centre, so reading it early changes
    // nothing.
    resultCentre_ = view_.current.centre;
    const G::CanvasSize size = G::DiagramCanvasSize(aspect);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* sideFrame = new FXVerticalFrame(row, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    sideCanvas_ = new KELAdjCanvas(sideFrame, sideDisplay_.get(), this, this, kSideMessage, KELAdjCanvas::kMiddleHandle,
                                   size.width, size.height);
    auto* frontFrame = new FXVerticalFrame(row, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    frontCanvas_ = new KELAdjCanvas(frontFrame, frontDisplay_.get(), this, this, kFrontMessage,
                                    KELAdjCanvas::kMiddleHandle | KELAdjCanvas::kSideHandle, size.width, size.height);
    sideCanvas_->dragHandler = this;
    frontCanvas_->dragHandler = this;
    sideDisplay_->SetCanvas(sideCanvas_->GetCanvas());
    frontDisplay_->SetCanvas(frontCanvas_->GetCanvas());
    // The cross-hair starts in the middle of the canvas, on the viewing axis: a 400 x 300 canvas
    // gives (200, 150).
    u_ = size.width / 2;
    v_ = size.height / 2;

    new FXHorizontalSeparator(this, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* buttons = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    // With LAYOUT_RIGHT the button packed first takes the right edge, so Accept stands to the
    // right of Cancel.
    new FXButton(buttons, Translate("&Accept"), nullptr, this, ID_ACCEPT, FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT, 0, 0, 0,
                 0, 12, 12, 2, 2);
    new FXButton(buttons, Translate("&Cancel"), nullptr, this, ID_CANCEL,
                 FXuint(BUTTON_NORMAL) | BUTTON_DEFAULT | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
}

// The canvases are child windows that the base destructor deletes after this body, so the displays
// are detached and released while their canvases still exist.
KELSetcenterDialog::~KELSetcenterDialog()
{
    frontDisplay_->SetCanvas(nullptr);
    sideDisplay_->SetCanvas(nullptr);
    frontDisplay_.reset();
    sideDisplay_.reset();
}

// Fixes the scale of the side diagram, draws its unchanging part and then places the movable
// marks. The eye is at column 0, and a depth z lies at column z / D_ * W_.
void KELSetcenterDialog::create()
{
    FXDialogBox::create();
    // Both canvases were built with the same size, so the width of one and the height of the other
    // serve for both. Default sizes are used because they do not depend on a finished layout.
    W_ = sideCanvas_->GetCanvas()->getDefaultWidth();
    H_ = frontCanvas_->GetCanvas()->getDefaultHeight();
    frontDisplay_->SetViewportSize(static_cast<int>(W_), static_cast<int>(H_));
    sideDisplay_->SetViewportSize(static_cast<int>(W_), static_cast<int>(H_));
    const KELView::Camera& C = view_.current;
    D_ = G::DepthRange(C, modelCentre_, enclosingRadius_);
    sideCamera_ = G::SideCamera(C, D_, W_, H_);
    sideDisplay_->SetCamera(sideCamera_);
    // Puts the marker at the present centre: an eye distance of 50 in a depth range of 200 on a
    // canvas 400 wide gives column 100.
    m_ = static_cast<int>((C.centre - C.eye).Length() / D_ * W_);
    const G::Outline outline = G::FrustumOutline(C, sideCamera_, W_, H_);
    // c_ and d_ are the distances of the outline from the axis, in pixels, at the left and the
    // right end of the diagram.
    c_ = outline.c;
    d_ = outline.d;

    const double V = H_ / 2.0;
    auto line = [this](double x0, double y0, double x1, double y1) {
        sideDisplay_->AddScreenLine(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
    };
    // The shapes drawn from here on belong to no named group, so the ClearGroup calls made on each
    // drag leave them standing.
    sideDisplay_->ClearScreenFixed();
    sideDisplay_->PushPolyColor(KELView::Color(1.0f, 1.0f, 1.0f, 0.7f));
    line(0, V + c_, W_, V + d_);
    line(0, V - c_, W_, V - d_);
    // The two quads cover what lies beyond the outline on either side of the axis, fading the
    // parts of the model outside the view.
    sideDisplay_->AddScreenQuad(Vec2D(0, V + c_), Vec2D(W_, V + d_), Vec2D(W_, H_), Vec2D(0, H_));
    sideDisplay_->AddScreenQuad(Vec2D(0, 0), Vec2D(W_, 0), Vec2D(W_, V - d_), Vec2D(0, V - c_));
    // The near and far columns are cut to whole pixels but kept as doubles, so the divisions below
    // do not truncate.
    const double xn = static_cast<int>(C.nearDist / D_ * W_), xf = static_cast<int>(C.farDist / D_ * W_);
    // In perspective the half height grows in proportion to the column. With d_ = 100 and W_ =
    // 400, a near plane at column 20 reaches 20 * 100 / 400 = 5 pixels from the axis.
    if (C.perspective) {
        line(0, V, xn, V - xn * d_ / W_);
        line(0, V, xn, V + xn * d_ / W_);
        line(xf, V - xf * d_ / W_, W_, V - d_);
        line(W_, V + d_, xf, V + xf * d_ / W_);
        line(xn, V - xn * d_ / W_, xn, V + xn * d_ / W_);
        line(xf, V - xf * d_ / W_, xf, V + xf * d_ / W_);
    } else {
        // A parallel view has the same half height c_ at every depth.
        line(0, V - c_, xn, V - c_);
        line(xn, V + c_, 0, V + c_);
        line(xf, V - c_, W_, V - c_);
        line(W_, V + c_, xf, V + c_);
        line(xn, V - c_, xn, V + c_);
        line(xf, V - c_, xf, V + c_);
    }
    sideDisplay_->PopPolyColor();
    sideDisplay_->Render();
    // The marks come last: the cross-hair's sight line is projected through the side camera and
    // viewport set above.
    DrawDepthMarker();
    DrawCrossHair();
}

// Replaces the marker line by clearing its own group first, so that repeated drags do not pile up
// lines, and moves the canvas handle along with it.
void KELSetcenterDialog::DrawDepthMarker()
{
    sideDisplay_->ClearGroup("center");
    sideDisplay_->BeginGroup("center");
    sideDisplay_->PushVectorColor(kMarkColour);
    sideDisplay_->AddScreenLine(m_, 0, m_, static_cast<int>(H_));
    sideDisplay_->PopVectorColor();
    sideDisplay_->EndGroup();
    sideDisplay_->Render();
    sideCanvas_->SetMiddleHandle(m_);
}

// Redraws the cross-hair in the front view and the matching sight line in the side view, so a drag
// in one shows its effect in both.
void KELSetcenterDialog::DrawCrossHair()
{
    frontDisplay_->ClearGroup("updwn");
    frontDisplay_->BeginGroup("updwn");
    frontDisplay_->PushVectorColor(kMarkColour);
    frontDisplay_->AddScreenLine(u_, 0, u_, static_cast<int>(H_));
    frontDisplay_->AddScreenLine(0, v_, static_cast<int>(W_), v_);
    frontDisplay_->PopVectorColor();
    frontDisplay_->EndGroup();
    frontDisplay_->Render();

    // The pick ray through the cross-hair, seen from the side, from the eye at the left end.
    const KELView::PickRay ray = frontDisplay_->PixelRay(u_, static_cast<int>(H_) - v_, 1);
    int px = 0, py = 0;
    sideDisplay_->ProjectToScreen(ray.farPoint, px, py);
    // The projected row is flipped back into the direction in which screen lines are drawn.
    const double q = H_ - py;
    // The sight line has a group of its own, so it can be replaced without touching the depth
    // marker.
    sideDisplay_->ClearGroup("vline");
    sideDisplay_->BeginGroup("vline");
    sideDisplay_->PushVectorColor(kMarkColour);
    // A point projected onto column 0 gives no slope and would divide by zero; the sight line is
    // then left out.
    if (px != 0)
        sideDisplay_->AddScreenLine(0, static_cast<int>(H_ / 2), static_cast<int>(W_),
                                    static_cast<int>(H_ / 2 + (q - H_ / 2) * W_ / px));
    sideDisplay_->PopVectorColor();
    sideDisplay_->EndGroup();
    sideDisplay_->Render();
    frontCanvas_->SetMiddleHandle(u_);
    frontCanvas_->SetSideHandle(v_);
}

// Combines both views: the cross-hair gives the ray and the marker the depth along the viewing
// direction. The marker column means a depth only together with D_ and W_, so all three are passed
// on: column 100 of 400 in a range of 200 stands for 50.
void KELSetcenterDialog::ComputeCenter()
{
    const KELView::Camera front = frontDisplay_->GetCamera();
    const Vec3D dir = (front.centre - front.eye).Normalized();
    const KELView::PickRay ray = frontDisplay_->PixelRay(u_, static_cast<int>(H_) - v_, 1);
    resultCentre_ = G::CentreAtDepth(front.eye, dir, ray.nearPoint, m_, D_, W_, view_.current.centre);
}

// Drags only move the marks. The result stays as it was until ComputeCenter is called.
void KELSetcenterDialog::MiddleMoved(KELAdjCanvas* canvas, int column)
{
    if (canvas == sideCanvas_) {
        m_ = column;
        DrawDepthMarker();
    } else {
        u_ = column;
        DrawCrossHair();
    }
}

// The canvas is not checked because only the front one was built with a side handle.
void KELSetcenterDialog::SideMoved(KELAdjCanvas*, int height)
{
    v_ = height;
    DrawCrossHair();
}

// Any canvas other than the side one is taken to be the front one.
DisplayObject* KELSetcenterDialog::DisplayOf(KELView::Canvas* canvas) const
{
    if (canvas == sideCanvas_->GetCanvas()) return sideDisplay_.get();
    return frontDisplay_.get();
}

// Only the viewport follows. W_, H_ and the marks keep the scale set in create.
void KELSetcenterDialog::Resize(int width, int height, KELView::Canvas* canvas)
{
    DisplayOf(canvas)->SetViewportSize(width, height);
}

void KELSetcenterDialog::Redraw(KELView::Canvas* canvas) { DisplayOf(canvas)->Render(); }

// ---- "Set rotation center" -----------------------------------------------------------------------

FXDEFMAP(ViewCenterPanel) ViewCenterPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ViewCenterPanel::ID_RECENTER, ViewCenterPanel::onCmdRecenter),
    FXMAPFUNC(ViewCenterPanel::kSelCentrePicked, 0, ViewCenterPanel::onPickCenter),
};
// The pick report is a selector type of its own with id 0, and only that pair reaches
// onPickCenter.
FXIMPLEMENT(ViewCenterPanel, KELGlDialogPanel, ViewCenterPanelMap, ARRAYNUMBER(ViewCenterPanelMap))

ViewCenterPanel::ViewCenterPanel(FXComposite* parent, KELDialogBox* dialog, DisplayObject* display,
                                 const ViewCameraSet& view, const NodeLookup& lookup)
    : KELGlDialogPanel(parent, dialog, display, view), lookup_(lookup)
{
    auto* controls = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new KELRadioButtonObs(&mode, 2, controls, Translate("Interactive"));
    // Without a look-up there is no radio button for mode 1, so the user cannot choose it.
    if (lookup_) {
        new KELRadioButtonObs(&mode, 1, controls, Translate("By node:"));
        auto* nodeRow = new FXHorizontalFrame(controls, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0);
        KELEnableGroupObs* nodeGroup = AddEnableGroup(mode, 1, 1);
        nodeGroup->AddWidget(new FXLabel(nodeRow, Translate("Node ID:")));
        nodeGroup->AddWidget(new KELIntFieldObs(&nodeId, nodeRow, 8));
    }
    new KELRadioButtonObs(&mode, 0, controls, Translate("By coordinates:"));
    auto* coordRow = new FXHorizontalFrame(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // An empty frame 20 pixels wide indents the fields below their radio button.
    new FXFrame(coordRow, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    auto* grid = new FXMatrix(coordRow, 2, FXuint(MATRIX_BY_COLUMNS), 0, 0, 0, 0, 0, 0, 0, 0, 4, 2);
    KELEnableGroupObs* coordGroup = AddEnableGroup(mode, 0, 0);
    // The fields and the labels are paired by index, so both arrays must keep the same order.
    ObsDouble* values[3] = {&x, &y, &z};
    const char* const names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        coordGroup->AddWidget(new FXLabel(grid, names[i]));
        coordGroup->AddWidget(new KELFloatFieldObs(values[i], grid, 8));
    }
    new FXHorizontalSeparator(controls, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* buttons = new FXHorizontalFrame(controls, FXuint(LAYOUT_CENTER_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0,
                                          10, 0);
    new FXButton(buttons, Translate("Recenter"), nullptr, this, ID_RECENTER, FXuint(BUTTON_NORMAL) | BUTTON_INITIAL, 0,
                 0, 0, 0, 12, 12, 2, 2);

    // The coordinates start at the camera's present centre, so a Recenter without any new input
    // goes on looking at the same point.
    mode.Set(2);
    const Vec3D centre = viewOpt->GetCamera().centre;
    x.Set(centre.x);
    y.Set(centre.y);
    z.Set(centre.z);
}

// Takes over a picked point into the fields; the camera does not move until Recenter. The data is
// cast unchecked, so the sender must pass a Vec3D, and a null pointer is ignored.
long ViewCenterPanel::onPickCenter(FXObject*, FXSelector, void* ptr)
{
    if (ptr == nullptr) return 1;
    const Vec3D& point = *static_cast<const Vec3D*>(ptr);
    x.Set(point.x);
    y.Set(point.y);
    z.Set(point.z);
    return 1;
}

// The chosen mode decides only how x, y and z are filled. Mode 0 needs no branch, because the
// typed values are already there.
long ViewCenterPanel::onCmdRecenter(FXObject*, FXSelector, void*)
{
    if (mode.Get() == 2) {
        const ViewCameraSet view = *viewOpt->GetViewRecord();
        // A canvas without a size counts as 1, which avoids a division by zero. Doubles keep the
        // ratio exact: 640 x 600 gives about 1.07, not 1.
        const double w = canvas->getWidth() > 0 ? canvas->getWidth() : 1, h = canvas->getHeight() > 0 ? canvas->getHeight() : 1;
        KELSetcenterDialog setcenter(this, display, view, w / h);
        if (UiPrompter::Current().RunModal(setcenter) != 0) {
            // Must come before ResultCenter, which otherwise still returns the old centre. The
            // reference points into the dialog, so the values are copied out inside this block.
            setcenter.ComputeCenter();
            const Vec3D& centre = setcenter.ResultCenter();
            x.Set(centre.x);
            y.Set(centre.y);
            z.Set(centre.z);
        }
    } else if (mode.Get() == 1 && lookup_) {
        Vec3D point;
        // The point is used only when the look-up succeeds; otherwise the fields keep their values
        // and a warning names the ID.
        if (lookup_(nodeId.Get(), point)) {
            x.Set(point.x);
            y.Set(point.y);
            z.Set(point.z);
        } else {
            FXString text;
            text.format(Translate("No node ID (%d) in the current model"), nodeId.Get());
            UiPrompter::Current().Message(MessageKind::Warning, this, Translate("No node"), text, MBOX_OK);
        }
    }
    // In every mode, also after a failed look-up or a cancelled set-centre dialog.
    viewOpt->SetCamera(G::LookingAt(viewOpt->GetCamera(), Vec3D(x.Get(), y.Get(), z.Get())));
    return 1;
}

FXIMPLEMENT(ViewCenterDialog, KELDialogBox, nullptr, 0)

ViewCenterDialog::ViewCenterDialog(FXWindow* owner, const ViewCameraSet& view, DisplayObject* display,
                                   const NodeLookup& lookup)
    : KELDialogBox(owner, Translate("Set rotation center"),
                   DECOR_TITLE | DECOR_BORDER | DECOR_STRETCHABLE | DECOR_SHRINKABLE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                   10)
{
    // The page receives a plain pointer to this clone, so the clone must outlive the page.
    display_ = display->Clone();
    page_ = new ViewCenterPanel(container, this, display_.get(), view, lookup);
    page_->SetCanvasSize(640, 600);
}

ViewCenterDialog::~ViewCenterDialog()
{
    // The page and its view go with the window tree after this body; they let go of the
    // display first, so that it may go here.
    delete page_;
    // Deleting a window unlinks it from its parent, so the base destructor does not delete the
    // page a second time.
    page_ = nullptr;
    display_.reset();
}

// Returns a copy, which stays valid after the dialog is gone, but the call itself needs the page
// to exist.
KELView::Camera ViewCenterDialog::Result() const { return page_->viewOpt->GetCamera(); }
