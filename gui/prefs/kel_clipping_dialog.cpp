/*
 * Sets a camera's near and far distances by dragging two marks on a depth diagram, next to a live
 * preview. The preview panel's camera is the working state: a dragged handle is converted to a
 * depth and written there, and Result reads it back. UpdateDiagram then derives the depth range,
 * side camera, plane marks and handle positions from that camera, and motion in the preview ends
 * in the same redraw. It relies on the canvas size and outline measures that create takes first.
 */
#include "gui/prefs/kel_clipping_dialog.hpp"

#include "gui/kit/dialogs/window_closing.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/prefs/models/view_geometry.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;
using KTools::Vec2D;
using KTools::Vec3D;
namespace G = KelViewGeometry;

// The message map is empty: Accept and Cancel send the standard dialog ids, which FXDialogBox
// itself handles.
FXIMPLEMENT(KELClippingDialog, FXDialogBox, nullptr, 0)

namespace {

constexpr FXSelector kPreviewMessage = 62;
constexpr FXSelector kDiagramMessage = 63;
// Names the part of the diagram that changes with the planes, so that it can be cleared and
// redrawn without the fixed outline.
const char* const kPlanesGroup = "frtbck";

}  // namespace

KELClippingDialog::KELClippingDialog(FXWindow* owner, DisplayObject* display, const ViewCameraSet& view, double aspect)
    : FXDialogBox(owner, Translate("Clipping view"), KelKit::WithCloseButton(DECOR_TITLE | DECOR_BORDER), 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      view_(view)
{
    // Each clone draws into its own canvas with its own camera. The caller's display is used here
    // only for cloning and for its bounding sphere.
    diagramDisplay_ = display->Clone();
    previewDisplay_ = display->Clone();
    double radius = 0.0;
    display->GetBoundingSphere(modelCentre_, radius);
    enclosingRadius_ = G::EnclosingRadius(radius);
    const G::CanvasSize size = G::DiagramCanvasSize(aspect);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* diagramFrame = new FXVerticalFrame(row, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    diagramCanvas_ = new KELAdjCanvas(diagramFrame, diagramDisplay_.get(), this, this, kDiagramMessage,
                                      KELAdjCanvas::kLeftHandle | KELAdjCanvas::kRightHandle, size.width, size.height);
    // Handle drags arrive through this pointer, as LeftMoved and RightMoved.
    diagramCanvas_->dragHandler = this;
    diagramDisplay_->SetCanvas(diagramCanvas_->GetCanvas());
    auto* previewFrame = new FXVerticalFrame(row, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    previewCanvas_ = new KELCanvas(previewFrame, getApp(), this, kPreviewMessage, 0, size.width, size.height);
    previewDisplay_->SetCanvas(previewCanvas_);
    // The preview's own side panel, so that it turns, pans and zooms as the caller's view does.
    preview_ = new KELViewOptPanel(row, previewCanvas_, view_, previewDisplay_.get(), nullptr, nullptr, nullptr, nullptr,
                                   KELViewOptPanel::kDisplayGroup | KELViewOptPanel::kNamedViews | LAYOUT_FILL_Y);
    preview_->AppendMouseHandler(this);  // the dialog sees the preview's mouse first

    new FXHorizontalSeparator(this, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* buttons = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    acceptButton_ = new FXButton(buttons, Translate("&Accept"), nullptr, this, ID_ACCEPT,
                                 FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    new FXButton(buttons, Translate("&Cancel"), nullptr, this, ID_CANCEL,
                 FXuint(BUTTON_NORMAL) | BUTTON_DEFAULT | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    D_ = -1.0;
}

KELClippingDialog::~KELClippingDialog()
{
    // The panel is a child window, destroyed by the base class after this body, so it is still
    // alive here and must drop its pointer to the dialog now.
    preview_->RemoveMouseHandler(this);
    // The canvases are child windows that go after this body: the displays must not draw into
    // them any more. The preview display goes first.
    previewDisplay_->SetCanvas(nullptr);
    diagramDisplay_->SetCanvas(nullptr);
    previewDisplay_.reset();
    diagramDisplay_.reset();
}

void KELClippingDialog::create()
{
    FXDialogBox::create();
    KELCanvas* canvas = diagramCanvas_->GetCanvas();
    // A default size of 1 is what a plain FXWindow reports, so only a larger one is taken as a
    // real size; otherwise the current size is used.
    W_ = canvas->getDefaultWidth() > 1 ? canvas->getDefaultWidth() : canvas->getWidth();
    H_ = canvas->getDefaultHeight() > 1 ? canvas->getDefaultHeight() : canvas->getHeight();
    const KELView::Camera& copied = view_.current;
    const double half = H_ / 2.0;
    // c_ and d_ are the outline's half heights at the left and right edges of the diagram. In
    // perspective the outline opens from a point, hence c_ = 0.
    if (copied.perspective) {
        c_ = 0.0;
        d_ = G::FrustumOutline(copied, copied, W_, H_).d;
    } else {
        // In the parallel case the outline is measured through the side camera, which itself needs
        // the depth range, so the three steps must keep this order.
        D_ = G::DepthRange(copied, modelCentre_, enclosingRadius_);
        sideCamera_ = G::SideCamera(copied, D_, W_, H_);
        const G::Outline band = G::FrustumOutline(copied, sideCamera_, W_, H_);
        c_ = band.c;
        d_ = band.d;
    }
    diagramDisplay_->ClearScreenFixed();
    diagramDisplay_->PushPolyColor(KELView::Color(1.0f, 1.0f, 1.0f, 1.0f));
    diagramDisplay_->PushOpacity(0.7);
    // The edges mirror each other about the middle: with H_ = 400, c_ = 0 and d_ = 100, both start
    // at 200 and end at 300 and 100.
    diagramDisplay_->AddScreenLine(0, static_cast<int>(half + c_), static_cast<int>(W_), static_cast<int>(half + d_));
    diagramDisplay_->AddScreenLine(0, static_cast<int>(half - c_), static_cast<int>(W_), static_cast<int>(half - d_));
    // The two quads shade what lies outside the outline. They are drawn outside the planes group
    // and so stay when UpdateDiagram clears it.
    diagramDisplay_->AddScreenQuad(Vec2D(0, half + c_), Vec2D(W_, half + d_), Vec2D(W_, H_), Vec2D(0, H_));
    diagramDisplay_->AddScreenQuad(Vec2D(0, 0), Vec2D(W_, 0), Vec2D(W_, half - d_), Vec2D(0, half - c_));
    diagramDisplay_->PopOpacity();
    diagramDisplay_->PopPolyColor();
    // Comes after c_, d_, W_ and H_ are set, since the plane shapes are computed from all four.
    UpdateDiagram();
    diagramDisplay_->Render();
}

KELView::Camera KELClippingDialog::Result() const
{
    return preview_ != nullptr ? preview_->GetViewRecord()->current : view_.current;
}

void KELClippingDialog::UpdateDiagram()
{
    const KELView::Camera P = Result();
    // The range follows the far distance, so a dragged far handle does not stay where it was
    // dropped. With W_ = 400 and D_ = 12.24, column 396 gives far = 12.1176; the range becomes
    // 1.02 times that, and the handle is put back at column 392, leaving room to drag further.
    D_ = G::DepthRange(P, modelCentre_, enclosingRadius_);
    sideCamera_ = G::SideCamera(P, D_, W_, H_);
    diagramDisplay_->SetCamera(sideCamera_);
    // Turns depths into columns, the reverse of what the drag methods do: near = 1 with D_ = 12.24
    // and W_ = 400 gives 32.7, drawn at column 32.
    const double xn = P.nearDist / D_ * W_, xf = P.farDist / D_ * W_;
    const double half = H_ / 2.0;
    diagramDisplay_->ClearGroup(kPlanesGroup);
    diagramDisplay_->BeginGroup(kPlanesGroup);
    diagramDisplay_->AddScreenLine(static_cast<int>(xn), 0, static_cast<int>(xn), static_cast<int>(H_));
    diagramDisplay_->AddScreenLine(static_cast<int>(xf), 0, static_cast<int>(xf), static_cast<int>(H_));
    diagramDisplay_->PushPolyColor(KELView::Color(1.0f, 1.0f, 1.0f, 1.0f));
    diagramDisplay_->PushOpacity(0.7);
    KTools::List<Vec2D> front, back;
    // In perspective the half height grows linearly with the column: at xn = 100, with d_ = 120
    // and W_ = 400, it is 30. So the part before the near plane is a triangle and the part beyond
    // the far plane a trapezoid; in parallel both are rectangles of half height c_.
    if (view_.current.perspective) {
        front = {Vec2D(0, half), Vec2D(xn, half - xn * d_ / W_), Vec2D(xn, half + xn * d_ / W_)};
        back = {Vec2D(xf, half - xf * d_ / W_), Vec2D(W_, half - d_), Vec2D(W_, half + d_),
                Vec2D(xf, half + xf * d_ / W_)};
    } else {
        front = {Vec2D(0, half - c_), Vec2D(xn, half - c_), Vec2D(xn, half + c_), Vec2D(0, half + c_)};
        back = {Vec2D(xf, half - c_), Vec2D(W_, half - c_), Vec2D(W_, half + c_), Vec2D(xf, half + c_)};
    }
    diagramDisplay_->AddScreenPolygon(front);
    diagramDisplay_->AddScreenPolygon(back);
    diagramDisplay_->PopOpacity();
    diagramDisplay_->PopPolyColor();
    diagramDisplay_->EndGroup();
    diagramDisplay_->Render();
    diagramCanvas_->SetEndHandles(static_cast<int>(xn), static_cast<int>(xf));
}

// The column is converted with the range the diagram was drawn with, so this must happen before
// UpdateDiagram replaces D_. Column 4 of 400 with D_ = 12.24 gives near = 0.1224; the far distance
// is kept.
void KELClippingDialog::LeftMoved(KELAdjCanvas*, int column)
{
    KELView::Camera camera = Result();
    camera.nearDist = G::ColumnDepth(column, D_, W_);
    preview_->SetCamera(camera);
    UpdateDiagram();
}

void KELClippingDialog::RightMoved(KELAdjCanvas*, int column)
{
    KELView::Camera camera = Result();
    camera.farDist = G::ColumnDepth(column, D_, W_);
    // The camera goes to the preview first because UpdateDiagram reads it back from there through
    // Result.
    preview_->SetCamera(camera);
    UpdateDiagram();
}

void KELClippingDialog::Resize(int width, int height, KELView::Canvas*)
{
    diagramDisplay_->SetViewportSize(width, height);
    // A collapsed canvas leaves the last usable size in place; W_ is a divisor in UpdateDiagram
    // and must not become 0.
    if (width > 1 && height > 1) {
        W_ = width;
        H_ = height;
    }
}

void KELClippingDialog::Redraw(KELView::Canvas*) { diagramDisplay_->Render(); }

void KELClippingDialog::OnPress(int button, unsigned int state, int x, int y)
{
    preview_->OnPress(button, state, x, y);
}

void KELClippingDialog::OnMotion(int buttons, unsigned int state, int x, int y, int dx, int dy)
{
    // The preview handles the motion first, so the diagram is redrawn from the camera as already
    // turned, panned or zoomed. Press and release are only passed on, without a redraw.
    preview_->OnMotion(buttons, state, x, y, dx, dy);
    UpdateDiagram();
}

void KELClippingDialog::OnRelease(int button, unsigned int state, int x, int y)
{
    preview_->OnRelease(button, state, x, y);
}
