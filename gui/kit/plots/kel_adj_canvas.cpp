#include "gui/kit/plots/kel_adj_canvas.hpp"

#include "display/display_object.hpp"

namespace {

// The drag state, kept in the same word as the handles present.
constexpr int kDragging = 0x10;
constexpr int kDragLeft = 0x20;
constexpr int kDragRight = 0x40;
constexpr int kDragMiddle = 0x80;
constexpr int kDragSide = 0x100;
constexpr int kDragBits = kDragging | kDragLeft | kDragRight | kDragMiddle | kDragSide;

constexpr FX::FXColor kFillColor = FXRGB(200, 0, 0);
constexpr FX::FXColor kBorderColor = FXRGB(0, 0, 0);

constexpr int kFramePadding = 4;
constexpr int kFrameSpacing = 4;

}  // namespace

// clang-format off
FXDEFMAP(KELAdjCanvas) KELAdjCanvasMap[] = {
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, 0, KELAdjCanvas::onLeftBtnPress),
    FXMAPFUNC(FX::SEL_MOTION, 0, KELAdjCanvas::onMotion),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, 0, KELAdjCanvas::onLeftBtnRelease),
    FXMAPFUNC(FX::SEL_PAINT, 0, KELAdjCanvas::onPaint),
};
// clang-format on
FXIMPLEMENT(KELAdjCanvas, FX::FXPacker, KELAdjCanvasMap, ARRAYNUMBER(KELAdjCanvasMap))

KELAdjCanvas::KELAdjCanvas() = default;

KELAdjCanvas::KELAdjCanvas(FX::FXComposite* parent, DisplayObject* display, KELView::ViewController* controller,
                           FX::FXObject* target, FX::FXSelector selector, int handles, int width, int height)
    : FX::FXPacker(parent, 0, 0, 0, 0, 0, kFramePadding, kFramePadding, kFramePadding, kFramePadding, kFrameSpacing,
                   kFrameSpacing),
      display_(display),
      controller_(controller),
      handles_(handles),
      fillColor_(kFillColor),
      borderColor_(kBorderColor),
      hiliteColor_(FX::makeHiliteColor(kFillColor)),
      shadowColor_(FX::makeShadowColor(kFillColor))
{
    setTarget(target);
    setSelector(selector);
    canvas_ = new KELCanvas(this, getApp(), target, selector, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, width,
                            height);
    canvas_->SetViewController(controller_);
    enable();
}

KELAdjCanvas::~KELAdjCanvas() = default;

FX::FXint KELAdjCanvas::getDefaultWidth()
{
    return canvas_->getDefaultWidth() + (Has(kSideHandle) ? handleSize_ + gap_ : 0);
}

FX::FXint KELAdjCanvas::getDefaultHeight()
{
    return canvas_->getDefaultHeight() + (AnyBottomHandle() ? handleSize_ + gap_ : 0);
}

void KELAdjCanvas::layout()
{
    canvas_->layout();
    const int w = canvas_->getWidth();
    const int h = canvas_->getHeight();
    const int half = handleSize_ / 2;
    leftX_ = 0;
    middleX_ = w / 2 - half;
    rightX_ = w - handleSize_;
    sideY_ = h / 2 - half;
    canvas_->position(0, 0, w, h);
    rowY_ = h + gap_;
    flags &= ~FLAG_DIRTY;
}

void KELAdjCanvas::SetEndHandles(int a, int b)
{
    const int half = handleSize_ / 2;
    leftX_ = a - half;
    rightX_ = b - half;
    update();
}

void KELAdjCanvas::SetMiddleHandle(int c)
{
    if (!Has(kMiddleHandle)) return;
    middleX_ = c - handleSize_ / 2;
    update();
}

void KELAdjCanvas::SetSideHandle(int v)
{
    if (!Has(kSideHandle)) return;
    sideY_ = canvas_->getHeight() - handleSize_ / 2 - v;
    update();
}

long KELAdjCanvas::onLeftBtnPress(FX::FXObject*, FX::FXSelector, void* ptr)
{
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    const int x = event->win_x;
    const int y = event->win_y;
    const auto within = [this](int p, int start) { return p >= start && p < start + handleSize_; };

    // The bottom handles are hit by the column alone, in this order.
    const struct {
        int handle, dragBit, position;
    } bottom[] = {{kLeftHandle, kDragLeft, leftX_}, {kRightHandle, kDragRight, rightX_}, {kMiddleHandle, kDragMiddle, middleX_}};
    for (const auto& b : bottom) {
        if (Has(b.handle) && within(x, b.position)) {
            grabOffset_ = x - b.position;
            handles_ |= kDragging | b.dragBit;
            grab();
            return 1;
        }
    }
    if (Has(kSideHandle) && within(y, sideY_)) {
        grabOffset_ = y - sideY_;
        handles_ |= kDragging | kDragSide;
        grab();
    }
    return 1;
}

long KELAdjCanvas::onMotion(FX::FXObject*, FX::FXSelector, void* ptr)
{
    if ((handles_ & kDragging) == 0) return 0;
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    const int s = handleSize_;
    const int canvasWidth = canvas_->getWidth();
    const int canvasHeight = canvas_->getHeight();

    if (handles_ & kDragSide) {
        const int a = event->win_y - grabOffset_;
        if (a < 0 || a + s > canvasHeight || a == sideY_) return 1;
        sideY_ = a;
        if (dragHandler != nullptr) dragHandler->SideMoved(this, canvasHeight - s / 2 - a);
        update();
        return 1;
    }

    const int a = event->win_x - grabOffset_;
    int* moved = nullptr;
    void (KELAdjCanvasDragHandler::*tell)(KELAdjCanvas*, int) = nullptr;
    if (handles_ & kDragLeft) {
        // The left handle stays wholly left of its neighbour.
        const int upper = Has(kMiddleHandle) ? middleX_ : Has(kRightHandle) ? rightX_ : canvasWidth;
        if (a < 0 || a + s >= upper) return 1;
        moved = &leftX_;
        tell = &KELAdjCanvasDragHandler::LeftMoved;
    } else if (handles_ & kDragRight) {
        const int lower = Has(kMiddleHandle) ? middleX_ + s : Has(kLeftHandle) ? leftX_ + s : 0;
        if (a < lower || a + s > canvasWidth) return 1;
        moved = &rightX_;
        tell = &KELAdjCanvasDragHandler::RightMoved;
    } else if (handles_ & kDragMiddle) {
        const int lower = Has(kLeftHandle) ? leftX_ + s : 0;
        const int upper = Has(kRightHandle) ? rightX_ : canvasWidth;
        if (a < lower || a + s > upper) return 1;
        moved = &middleX_;
        tell = &KELAdjCanvasDragHandler::MiddleMoved;
    } else {
        return 1;
    }
    if (*moved == a) return 1;
    *moved = a;
    if (dragHandler != nullptr) (dragHandler->*tell)(this, a + s / 2);
    update();
    return 1;
}

long KELAdjCanvas::onLeftBtnRelease(FX::FXObject*, FX::FXSelector, void*)
{
    if (grabbed()) ungrab();
    handles_ &= ~kDragBits;
    return 1;
}

long KELAdjCanvas::onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    FX::FXPacker::onPaint(sender, sel, ptr);
    if (display_ != nullptr) display_->Render();
    FX::FXDCWindow dc(this);
    if (Has(kLeftHandle)) DrawHandle(dc, leftX_, rowY_);
    if (Has(kMiddleHandle)) DrawHandle(dc, middleX_, rowY_);
    if (Has(kRightHandle)) DrawHandle(dc, rightX_, rowY_);
    if (Has(kSideHandle)) DrawHandle(dc, canvas_->getWidth() + gap_, sideY_);
    return 1;
}

void KELAdjCanvas::DrawHandle(FX::FXDC& dc, int x, int y) const
{
    const int s = handleSize_;
    dc.setForeground(borderColor_);
    dc.fillRectangle(x, y, 1, s - 1);
    dc.fillRectangle(x, y, s - 1, 1);
    dc.fillRectangle(x, y + s - 1, s, 1);
    dc.fillRectangle(x + s - 1, y, 1, s);
    dc.setForeground(fillColor_);
    dc.fillRectangle(x + 2, y + 2, s - 4, s - 4);
    dc.setForeground(hiliteColor_);
    dc.fillRectangle(x + 1, y + 1, s - 3, 1);
    dc.fillRectangle(x + 1, y + 1, 1, s - 3);
    dc.setForeground(shadowColor_);
    dc.fillRectangle(x + 1, y + s - 2, s - 2, 1);
    dc.fillRectangle(x + s - 2, y + 1, 1, s - 2);
}
