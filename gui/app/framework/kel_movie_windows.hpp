#pragma once
// The two windows of the crack-growth movie player: a small control window whose buttons step an
// observed frame index owned by the movie command (its title says which frame of how many is
// shown), and a resizable display window with one GL canvas that draws the display object it is
// given. The command runs the control window modally and deletes both windows afterwards.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "records/views/camera.hpp"

class DisplayObject;
class KELCanvas;

class KELMovieCntrl : public FX::FXMainWindow {
    FXDECLARE(KELMovieCntrl)

public:
    /// The buttons' messages to the window (SEL_COMMAND), after the toolkit window's own ids.
    enum {
        ID_PREV_FRAME = 60,
        ID_FIRST_FRAME = 61,
        ID_CLOSE_PLAYER = 62,
        ID_LAST_FRAME = 63,
        ID_NEXT_FRAME = 64,
    };

    /// `frameIndex` is not owned; `frameCount` is the number of frames (at least 1).
    KELMovieCntrl(FX::FXApp* app, const FX::FXString& title, ObsInt* frameIndex, int frameCount,
                  FX::FXuint opts = FX::DECOR_TITLE);
    ~KELMovieCntrl() override;
    KELMovieCntrl(const KELMovieCntrl&) = delete;
    KELMovieCntrl& operator=(const KELMovieCntrl&) = delete;

    long onCmdPrev(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFirst(FX::FXObject*, FX::FXSelector, void*);
    /// Ends the modal loop that runs the window with the answer true and hides the window. The
    /// window manager's close does the same: the window belongs to the movie command, which
    /// deletes it after the loop.
    long onCmdClosePlayer(FX::FXObject*, FX::FXSelector, void*);
    long onCmdLast(FX::FXObject*, FX::FXSelector, void*);
    long onCmdNext(FX::FXObject*, FX::FXSelector, void*);

    FX::FXButton* PrevButton() const { return prevButton_; }
    FX::FXButton* FirstButton() const { return firstButton_; }
    FX::FXButton* CloseButton() const { return closeButton_; }
    FX::FXButton* LastButton() const { return lastButton_; }
    FX::FXButton* NextButton() const { return nextButton_; }
    FX::FXHorizontalFrame* ButtonFrame() const { return buttonFrame_; }

protected:
    KELMovieCntrl() = default;

private:
    /// Sets the frame index (its observers are told), then the buttons and the title.
    void GoTo(int index);
    /// "Prev" and "First" while the index is above 0, "Last" and "Next" while it is below the
    /// last frame; the title "Frame <index + 1> of <count>".
    void UpdateButtons();
    void UpdateTitle();

    ObsInt* frameIndex_ = nullptr;  // not owned
    int frameCount_ = 0;
    FX::FXIcon* nextIcon_ = nullptr;  // owned
    FX::FXIcon* prevIcon_ = nullptr;  // owned
    FX::FXHorizontalFrame* buttonFrame_ = nullptr;
    FX::FXButton* nextButton_ = nullptr;
    FX::FXButton* lastButton_ = nullptr;
    FX::FXButton* closeButton_ = nullptr;
    FX::FXButton* firstButton_ = nullptr;
    FX::FXButton* prevButton_ = nullptr;
};

class KELMovieDisplay : public FX::FXMainWindow {
    FXDECLARE(KELMovieDisplay)

public:
    /// `display` is not owned and may be null; the camera is copied.
    KELMovieDisplay(FX::FXApp* app, const FX::FXString& title, DisplayObject* display, const KELView::Camera& camera,
                    FX::FXuint opts = FX::DECOR_ALL);
    ~KELMovieDisplay() override;
    KELMovieDisplay(const KELMovieDisplay&) = delete;
    KELMovieDisplay& operator=(const KELMovieDisplay&) = delete;

    /// Makes `display` (not owned; null: none) the one drawn: it draws through this window's
    /// canvas with the window's camera at the canvas's size; redrawn at once when shown.
    void SetDisplayObject(DisplayObject* display);
    DisplayObject* GetDisplayObject() const { return display_; }
    const KELView::Camera& GetCamera() const { return camera_; }
    KELCanvas* Canvas() const { return canvas_; }

    /// The window manager's close only hides the window: it belongs to the movie command, which
    /// deletes it when the player ends (a toolkit close would delete it under the command).
    FX::FXbool close(FX::FXbool notify = false) override;

    /// SEL_PAINT from the canvas: the background colour, then the display object's picture.
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

protected:
    /// The toolkit's maker: a fresh camera, no display object.
    KELMovieDisplay();

private:
    class CanvasEvents;
    /// The display draws through the canvas at its size with the camera.
    void PrepareDisplay();

    KELView::Camera camera_;
    DisplayObject* display_ = nullptr;  // not owned
    bool prepared_ = false;             // the display was given the canvas, its size and the camera
    KELCanvas* canvas_ = nullptr;
    std::unique_ptr<CanvasEvents> events_;
};
