#include "gui/kit/plots/kel_canvas.hpp"

#include <fxkeys.h>

#include "display/display_object.hpp"
#include "ktools/base/except.hpp"

namespace {

// The one visual of every canvas; made with the first canvas, never freed.
FX::FXGLVisual* sharedVisual = nullptr;

FX::FXGLVisual* VisualFor(FX::FXApp* application)
{
    if (sharedVisual == nullptr) sharedVisual = new FX::FXGLVisual(application, FX::VISUAL_DOUBLEBUFFER);
    return sharedVisual;
}

// A press or a release names one button: 1 left, 2 middle, 3 right, 0 none.
int PressedButton(FX::FXuint state)
{
    if (state & FX::LEFTBUTTONMASK) return 1;
    if (state & FX::MIDDLEBUTTONMASK) return 2;
    if (state & FX::RIGHTBUTTONMASK) return 3;
    return 0;
}

// A motion reports the held button as a bit: 1 left, 2 middle, 4 right; only one is reported.
int HeldButtonBit(FX::FXuint state)
{
    if (state & FX::LEFTBUTTONMASK) return 1;
    if (state & FX::MIDDLEBUTTONMASK) return 2;
    if (state & FX::RIGHTBUTTONMASK) return 4;
    return 0;
}

// What a wheel step adds to the button bits, and how far it moves the view in both directions.
constexpr int kWheelBit = 8;
constexpr int kWheelStep = 9;

// A window of size 1 in either direction was given no size: it asks for this square.
constexpr FX::FXint kUnsizedDefault = 400;

}  // namespace

// clang-format off
FXDEFMAP(KELCanvas) KELCanvasMap[] = {
    FXMAPFUNC(FX::SEL_CONFIGURE, 0, KELCanvas::onConfigure),
    FXMAPFUNC(FX::SEL_PAINT, 0, KELCanvas::onPaint),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, KELCanvas::onKeyPress),
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, 0, KELCanvas::onButtonPress),
    FXMAPFUNC(FX::SEL_MIDDLEBUTTONPRESS, 0, KELCanvas::onButtonPress),
    FXMAPFUNC(FX::SEL_RIGHTBUTTONPRESS, 0, KELCanvas::onButtonPress),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, 0, KELCanvas::onButtonRelease),
    FXMAPFUNC(FX::SEL_MIDDLEBUTTONRELEASE, 0, KELCanvas::onButtonRelease),
    FXMAPFUNC(FX::SEL_RIGHTBUTTONRELEASE, 0, KELCanvas::onButtonRelease),
    FXMAPFUNC(FX::SEL_MOTION, 0, KELCanvas::onMotion),
    FXMAPFUNC(FX::SEL_MOUSEWHEEL, 0, KELCanvas::onMouseWheel),
};
// clang-format on
FXIMPLEMENT(KELCanvas, FX::FXGLCanvas, KELCanvasMap, ARRAYNUMBER(KELCanvasMap))

KELCanvas::KELCanvas() = default;

KELCanvas::KELCanvas(FX::FXComposite* parent, FX::FXApp* application, FX::FXObject* target,
                     FX::FXSelector selector, FX::FXuint options, FX::FXint width, FX::FXint height)
    : FX::FXGLCanvas(parent, VisualFor(application), target, selector, options, 0, 0, width, height),
      requestedWidth_(width),
      requestedHeight_(height)
{
    // The toolkit passes the canvas's focus, crossing and update messages on to its target under
    // the canvas's message. A window takes message 0 as its own event: a focus-in sent up to the
    // window holding the canvas comes back down its focus chain to the canvas, without end.
    KEL_ASSERT(target == nullptr || selector != 0 || !target->isMemberOf(FXMETACLASS(FX::FXWindow)));
    if (width == 1 || height == 1) {
        requestedWidth_ = kUnsizedDefault;
        requestedHeight_ = kUnsizedDefault;
    }
}

KELCanvas::~KELCanvas() = default;

FX::FXGLVisual* KELCanvas::SharedVisual()
{
    return sharedVisual;
}

bool KELCanvas::MakeCurrent()
{
    return makeCurrent() != 0;
}

void KELCanvas::SwapBuffers()
{
    swapBuffers();
}

void KELCanvas::MakeNonCurrent()
{
    makeNonCurrent();
}

void KELCanvas::create()
{
    FX::FXGLCanvas::create();
    if (makeCurrent()) {
        swapBuffers();
        makeNonCurrent();
    }
}

FX::FXint KELCanvas::getDefaultWidth()
{
    return requestedWidth_;
}

FX::FXint KELCanvas::getDefaultHeight()
{
    return requestedHeight_;
}

void KELCanvas::layout()
{
    FX::FXGLCanvas::layout();
    requestedWidth_ = width;
    requestedHeight_ = height;
    if (controller_ != nullptr) controller_->Resize(width, height, this);
}

long KELCanvas::onConfigure(FX::FXObject*, FX::FXSelector, void*)
{
    // Before create there is no context and nothing to draw into: the first layout follows.
    if (getContext() != nullptr) {
        requestedWidth_ = width;
        requestedHeight_ = height;
        if (controller_ != nullptr) controller_->Resize(width, height, this);
    }
    return 1;
}

long KELCanvas::onPaint(FX::FXObject*, FX::FXSelector, void*)
{
    // A canvas without a controller shows the background, not what lay over it before.
    if (controller_ != nullptr)
        controller_->Redraw(this);
    else
        DisplayObject::ClearCanvas(this);
    return 1;
}

long KELCanvas::onKeyPress(FX::FXObject*, FX::FXSelector, void* ptr)
{
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    // Escape belongs to the window the view sits in: it closes a dialog that holds a view.
    if (event->code == KEY_Escape) return 0;
    if (controller_ != nullptr) controller_->KeyPress(event->code, event->state, this);
    return 1;
}

long KELCanvas::onButtonPress(FX::FXObject*, FX::FXSelector, void* ptr)
{
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    if (controller_ != nullptr)
        controller_->MousePress(PressedButton(event->state), event->state, event->win_x, event->win_y, this);
    return 1;
}

long KELCanvas::onButtonRelease(FX::FXObject*, FX::FXSelector, void* ptr)
{
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    if (controller_ != nullptr)
        controller_->MouseRelease(PressedButton(event->state), event->state, event->win_x, event->win_y, this);
    return 1;
}

long KELCanvas::onMotion(FX::FXObject*, FX::FXSelector, void* ptr)
{
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    const int buttons = HeldButtonBit(event->state);
    if (controller_ != nullptr && buttons != 0)
        controller_->MouseMotion(buttons, event->state, event->win_x, event->win_y, event->win_x - event->last_x,
                                 event->last_y - event->win_y, this);
    return 1;
}

long KELCanvas::onMouseWheel(FX::FXObject*, FX::FXSelector, void* ptr)
{
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    // A wheel button's release that reaches the toolkit apart from its press (a busy server)
    // comes as a wheel message of no steps: it moves nothing, rather than a step backwards.
    if (event->code == 0) return 1;
    const int step = event->code < 0 ? -kWheelStep : kWheelStep;
    if (controller_ != nullptr)
        controller_->MouseMotion(kWheelBit + HeldButtonBit(event->state), event->state, event->win_x, event->win_y,
                                 step, step, this);
    return 1;
}
