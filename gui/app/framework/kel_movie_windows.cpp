/*
 * Steps through the frames of a movie in one window and draws the picture in another; neither
 * window refers to the other. In the control window a button's handler works out the new index and
 * GoTo stores it in the shared ObsInt, then refreshes buttons and title from that value. In the
 * display window the canvas reports to CanvasEvents, which forwards sizes to the display object
 * and paint requests to onPaint. The display object gets its canvas, size and camera once, at the
 * latest on the first paint after it was set. Closing hides either window and deletes neither.
 */
#include "gui/app/framework/kel_movie_windows.hpp"

#include "display/display_object.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/views/view_camera_set.hpp"

using namespace FX;

// A class's own message map is searched before its base's, so an id shared with the toolkit window
// would take over that window's command. ID_PREV_FRAME is the lowest of the ids, so testing it
// covers the others.
static_assert(static_cast<int>(KELMovieCntrl::ID_PREV_FRAME) >= static_cast<int>(FXMainWindow::ID_LAST),
              "the window's own ids continue after its toolkit base's");

namespace {

// 16 x 16 GIF pictures, black on transparent: a triangle pointing right ("Next") and one
// pointing left ("Prev").
const unsigned char kNextGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x00, 0x10, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
    0x10, 0x00, 0x00, 0x02, 0x1e, 0x8c, 0x8f, 0xa9, 0xcb, 0xc0, 0x0b, 0xe2, 0x43, 0x51, 0xce, 0x50, 0xed,
    0xcb, 0x75, 0x73, 0x9d, 0x7c, 0x9d, 0x22, 0x3a, 0xd0, 0xe7, 0x8d, 0xa9, 0x39, 0xa9, 0xed, 0x05, 0x23,
    0x05, 0x00, 0x3b,
};
const unsigned char kPrevGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x00, 0x10, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
    0x10, 0x00, 0x00, 0x02, 0x1e, 0x8c, 0x8f, 0xa9, 0xcb, 0x0b, 0x8d, 0x80, 0x84, 0x46, 0x4e, 0x68, 0xaf,
    0xcb, 0x3a, 0x71, 0xbb, 0x7d, 0x4f, 0xc8, 0x35, 0x22, 0x55, 0xa2, 0x20, 0x15, 0xac, 0x6c, 0xfb, 0x2e,
    0x05, 0x00, 0x3b,
};

void EnableIf(FXWindow* widget, bool on)
{
    if (on) widget->enable();
    else widget->disable();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// KELMovieCntrl

FXDEFMAP(KELMovieCntrl) KELMovieCntrlMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELMovieCntrl::ID_PREV_FRAME, KELMovieCntrl::onCmdPrev),
    FXMAPFUNC(SEL_COMMAND, KELMovieCntrl::ID_FIRST_FRAME, KELMovieCntrl::onCmdFirst),
    FXMAPFUNC(SEL_COMMAND, KELMovieCntrl::ID_CLOSE_PLAYER, KELMovieCntrl::onCmdClosePlayer),
    FXMAPFUNC(SEL_COMMAND, KELMovieCntrl::ID_LAST_FRAME, KELMovieCntrl::onCmdLast),
    FXMAPFUNC(SEL_COMMAND, KELMovieCntrl::ID_NEXT_FRAME, KELMovieCntrl::onCmdNext),
    FXMAPFUNC(SEL_CLOSE, 0, KELMovieCntrl::onCmdClosePlayer),
};

FXIMPLEMENT(KELMovieCntrl, FXMainWindow, KELMovieCntrlMap, ARRAYNUMBER(KELMovieCntrlMap))

KELMovieCntrl::KELMovieCntrl(FXApp* app, const FXString& title, ObsInt* frameIndex, int frameCount, FXuint opts)
    : FXMainWindow(app, title, nullptr, nullptr, opts), frameIndex_(frameIndex), frameCount_(frameCount)
{
    using KTools::Translate;
    nextIcon_ = new KELGIFIcon(app, kNextGif);
    prevIcon_ = new KELGIFIcon(app, kPrevGif);
    buttonFrame_ = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Each button is put at the right of what is left: they read "Prev", "First", "Close",
    // "Last", "Next" from left to right.
    constexpr FXuint kStepStyle = FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT;
    nextButton_ = new FXButton(buttonFrame_, Translate("Next"), nextIcon_, this, ID_NEXT_FRAME,
                               kStepStyle | ICON_AFTER_TEXT, 0, 0, 0, 0, 12, 12, 2, 2);
    lastButton_ = new FXButton(buttonFrame_, Translate("Last"), nullptr, this, ID_LAST_FRAME, kStepStyle, 0, 0, 0, 0,
                               12, 12, 2, 2);
    closeButton_ = new FXButton(buttonFrame_, Translate("Close"), nullptr, this, ID_CLOSE_PLAYER, kStepStyle, 0, 0,
                                0, 0, 12, 12, 2, 2);
    firstButton_ = new FXButton(buttonFrame_, Translate("First"), nullptr, this, ID_FIRST_FRAME, kStepStyle, 0, 0,
                                0, 0, 12, 12, 2, 2);
    prevButton_ = new FXButton(buttonFrame_, Translate("Prev"), prevIcon_, this, ID_PREV_FRAME,
                               kStepStyle | ICON_BEFORE_TEXT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 22, 22, 2, 2);
    prevButton_->disable();
    firstButton_->disable();
    UpdateButtons();
    // This replaces the title passed by the caller. A start index above 0 is respected: index 3 of
    // 10 frames opens with "Frame 4 of 10" and all four stepping buttons enabled.
    UpdateTitle();
}

KELMovieCntrl::~KELMovieCntrl()
{
    // The buttons only refer to the icons; the toolkit destroys the buttons with the window.
    delete nextIcon_;
    delete prevIcon_;
}

// The index is stored first because both updates read it back instead of taking the argument.
// There is no range check here, so each handler must pass an index that lies inside the movie.
void KELMovieCntrl::GoTo(int index)
{
    if (frameIndex_ != nullptr) frameIndex_->Set(index);
    UpdateButtons();
    UpdateTitle();
}

// With 5 frames, index 0 disables "Prev" and "First" and index 4 disables "Last" and "Next"; with
// a single frame all four are disabled. A null index counts as frame 0. "Close" is left alone.
void KELMovieCntrl::UpdateButtons()
{
    const int index = frameIndex_ != nullptr ? frameIndex_->Get() : 0;
    EnableIf(prevButton_, index > 0);
    EnableIf(firstButton_, index > 0);
    EnableIf(lastButton_, index < frameCount_ - 1);
    EnableIf(nextButton_, index < frameCount_ - 1);
}

void KELMovieCntrl::UpdateTitle()
{
    const int index = frameIndex_ != nullptr ? frameIndex_->Get() : 0;
    // The format is translated before it is filled in, so a catalogue entry must keep both %d, the
    // frame number first and the count second.
    setTitle(KTools::String::Format(KTools::Translate("Frame %d of %d"), index + 1, frameCount_).CStr());
}

long KELMovieCntrl::onCmdPrev(FXObject*, FXSelector, void*)
{
    // The buttons are disabled at the ends; a message sent while one is shown still stays inside.
    const int index = frameIndex_ != nullptr ? frameIndex_->Get() : 0;
    if (index > 0) GoTo(index - 1);
    // 1 marks the message as handled, also when the index was already 0 and nothing moved.
    return 1;
}

long KELMovieCntrl::onCmdFirst(FXObject*, FXSelector, void*)
{
    GoTo(0);
    return 1;
}

long KELMovieCntrl::onCmdClosePlayer(FXObject*, FXSelector, void*)
{
    // The loop's caller receives true as 1. The frame index stays where the user left it.
    getApp()->stopModal(this, true);
    hide();
    return 1;
}

long KELMovieCntrl::onCmdLast(FXObject*, FXSelector, void*)
{
    // With 8 frames this goes to index 7; a count of 0 gives index 0 instead of -1.
    GoTo(frameCount_ > 0 ? frameCount_ - 1 : 0);
    return 1;
}

long KELMovieCntrl::onCmdNext(FXObject*, FXSelector, void*)
{
    const int index = frameIndex_ != nullptr ? frameIndex_->Get() : 0;
    // The mirror of the test in onCmdPrev: with 5 frames, index 3 moves to 4, and at 4 the test 4
    // < 4 fails and the index stays.
    if (index < frameCount_ - 1) GoTo(index + 1);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// KELMovieDisplay

// The canvas hands its size changes and paint requests to a view controller: this one passes the
// size to the display and the paint to the window, and ignores the mouse and the keys (the movie
// keeps its camera).
class KELMovieDisplay::CanvasEvents : public KELView::ViewController {
public:
    // Holds a reference to the window, which owns this object through events_ and so outlives it.
    explicit CanvasEvents(KELMovieDisplay& window) : window_(window) {}

    // The redraw flag can be ignored because SetDisplayObject asks for a repaint itself once the
    // canvas exists.
    void AttachDisplay(DisplayObject* display, bool) override { window_.SetDisplayObject(display); }
    void SetCamera(const KELView::Camera&) override {}
    void CameraChanged(const KELView::Camera&) override {}
    // This record only answers the interface. It is not tied to the window's camera_, so changing
    // it does not alter what is drawn.
    const ViewCameraSet* GetViewRecord() const override { return &record_; }
    void ApplyView(const ViewCameraSet&) override {}
    ViewCameraSet* GetViewRecord() override { return &record_; }
    void SetPerspective() override {}
    void SetParallel() override {}
    void SetStandardView(int) override {}
    void Resize(int width, int height, KELView::Canvas*) override
    {
        // Empty sizes are dropped. A size that arrives while no display object is set is not lost,
        // since PrepareDisplay asks the canvas again.
        if (window_.display_ != nullptr && width > 0 && height > 0) window_.display_->SetViewportSize(width, height);
    }
    // Goes through the window's message map with a null event, which works because onPaint uses
    // none of its arguments.
    void Redraw(KELView::Canvas*) override { window_.handle(window_.canvas_, FXSEL(SEL_PAINT, 0), nullptr); }
    void MousePress(int, unsigned, int, int, KELView::Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, KELView::Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, KELView::Canvas*) override {}
    void KeyPress(int, unsigned, KELView::Canvas*) override {}

private:
    KELMovieDisplay& window_;
    ViewCameraSet record_;
};

// This entry also replaces the toolkit's paint handler for the window itself, so an exposure of
// the window repaints the canvas too.
FXDEFMAP(KELMovieDisplay) KELMovieDisplayMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELMovieDisplay::onPaint),
};

FXIMPLEMENT(KELMovieDisplay, FXMainWindow, KELMovieDisplayMap, ARRAYNUMBER(KELMovieDisplayMap))

// A fresh camera is the default camera record: field of view 35, near 0.2, far 1.8, perspective.
KELMovieDisplay::KELMovieDisplay() = default;

KELMovieDisplay::KELMovieDisplay(FXApp* app, const FXString& title, DisplayObject* display,
                                 const KELView::Camera& camera, FXuint opts)
    : FXMainWindow(app, title, nullptr, nullptr, opts), camera_(camera), display_(display)
{
    auto* outer = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* sunken = new FXHorizontalFrame(outer, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                         0, 4, 4, 4, 4, 4, 4);
    // No target: its events reach this window through the controller below.
    canvas_ = new KELCanvas(sunken, app, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 1, 1);
    events_ = std::make_unique<CanvasEvents>(*this);
    // The display object is not touched yet: the canvas has no window on the X server at this
    // point, so the preparation waits for the first paint.
    canvas_->SetViewController(events_.get());
}

// events_ is destroyed with the members, before the toolkit base deletes the child canvas, so the
// canvas would otherwise keep a dangling controller pointer. A window from the default constructor
// has no canvas.
KELMovieDisplay::~KELMovieDisplay()
{
    // The canvas goes with the window's children; it must not call back into a half-gone window.
    if (canvas_ != nullptr) canvas_->SetViewController(nullptr);
}

void KELMovieDisplay::SetDisplayObject(DisplayObject* display)
{
    display_ = display;
    // Cleared for every new display object, since the canvas, size and camera were given to the
    // former one.
    prepared_ = false;
    // An id of 0 means the canvas is not created yet; the display object is then only remembered
    // and onPaint prepares it.
    if (canvas_ != nullptr && canvas_->id() != 0) {
        PrepareDisplay();
        // Only queues a repaint. With a null display object that repaint leaves the bare
        // background.
        canvas_->update();
    }
}

void KELMovieDisplay::PrepareDisplay()
{
    // Returns with prepared_ still false, so a later paint tries again.
    if (display_ == nullptr || canvas_ == nullptr) return;
    display_->SetCanvas(canvas_);
    // A canvas without a size yet is skipped; Resize passes the size on when it comes.
    if (canvas_->getWidth() > 0 && canvas_->getHeight() > 0)
        display_->SetViewportSize(canvas_->getWidth(), canvas_->getHeight());
    // Once per display object is enough, because camera_ does not change after construction.
    display_->SetCamera(camera_);
    prepared_ = true;
}

FXbool KELMovieDisplay::close(FXbool)
{
    hide();
    // false reports that the window was not closed. It still exists and can be shown again.
    return false;
}

long KELMovieDisplay::onPaint(FXObject*, FXSelector, void*)
{
    // Before creation there is nothing to draw on, so the message is simply counted as handled.
    if (canvas_ == nullptr || canvas_->id() == 0) return 1;
    {
        // The toolkit's own painting: the area in the window's background colour.
        FXDCWindow dc(canvas_);
        // The enclosing block ends this drawing context before Render uses the same canvas, so the
        // fill lies under the picture.
        dc.setForeground(getBackColor());
        dc.fillRectangle(0, 0, canvas_->getWidth(), canvas_->getHeight());
    }
    if (display_ != nullptr) {
        if (!prepared_) PrepareDisplay();
        display_->Render();
    }
    return 1;
}
