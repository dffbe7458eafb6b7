#pragma once
// KELAdjCanvas: a fixed-size OpenGL canvas framed with up to four small square handles the user
// drags with the left button: three in a row below the canvas (left, middle, right), giving
// columns across the view, and one in a column to its right (side), giving a height. Dialogs
// that clip the view or place its rotation centre read every move through a
// KELAdjCanvasDragHandler. The display object, view controller and handler are not owned.
//
// Handle positions are pixels of the frame: the bottom handles' left columns, the side
// handle's top row. Every layout puts the handles back to their default places (left edge,
// middle, right edge; half height); owners restore their values with the setters afterwards.
#include <fx.h>

#include "gui/kit/plots/kel_canvas.hpp"

class DisplayObject;
class KELAdjCanvas;

/// Receives the moves of the handles; every slot is empty here.
class KELAdjCanvasDragHandler {
public:
    /// The left handle's centre column.
    virtual void LeftMoved(KELAdjCanvas*, int /*column*/) {}
    /// The right handle's centre column.
    virtual void RightMoved(KELAdjCanvas*, int /*column*/) {}
    /// The middle handle's centre column.
    virtual void MiddleMoved(KELAdjCanvas*, int /*column*/) {}
    /// The side handle's centre height above the canvas's bottom edge.
    virtual void SideMoved(KELAdjCanvas*, int /*height*/) {}

protected:
    // Handlers are never deleted through this interface.
    ~KELAdjCanvasDragHandler() = default;
};

class KELAdjCanvas : public FX::FXPacker {
    FXDECLARE(KELAdjCanvas)
protected:
    /// The toolkit's class maker.
    KELAdjCanvas();

public:
    /// Which handles are present (bits of `handles`).
    static constexpr int kLeftHandle = 0x1;
    static constexpr int kMiddleHandle = 0x2;
    static constexpr int kRightHandle = 0x4;
    static constexpr int kSideHandle = 0x8;

    /// A frame around a KELCanvas of `width` x `height` handed `controller`; `handles` names
    /// the handles shown. The owner then sets `dragHandler` and attaches the inner canvas to
    /// `display`, which every paint renders.
    KELAdjCanvas(FX::FXComposite* parent, DisplayObject* display, KELView::ViewController* controller,
                 FX::FXObject* target, FX::FXSelector selector, int handles, int width, int height);
    ~KELAdjCanvas() override;

    KELAdjCanvas(const KELAdjCanvas&) = delete;
    KELAdjCanvas& operator=(const KELAdjCanvas&) = delete;

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    void layout() override;

    /// Centres the left handle on column `a` and the right one on column `b`.
    void SetEndHandles(int a, int b);
    /// Centres the middle handle on column `c` (when present).
    void SetMiddleHandle(int c);
    /// Centres the side handle `v` pixels above the canvas's bottom edge (when present).
    void SetSideHandle(int v);

    /// The inner canvas (a child window of this frame).
    KELCanvas* GetCanvas() const { return canvas_; }

    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);
    long onMotion(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnRelease(FX::FXObject*, FX::FXSelector, void*);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    /// Told of every move; null until the owner sets it (not owned).
    KELAdjCanvasDragHandler* dragHandler = nullptr;

private:
    bool Has(int handle) const { return (handles_ & handle) != 0; }
    bool AnyBottomHandle() const { return Has(kLeftHandle | kMiddleHandle | kRightHandle); }
    void DrawHandle(FX::FXDC& dc, int x, int y) const;

    DisplayObject* display_ = nullptr;
    KELView::ViewController* controller_ = nullptr;
    KELCanvas* canvas_ = nullptr;
    int handleSize_ = 9;
    int gap_ = 2;
    // The handles present and, in the same word, the drag state.
    int handles_ = 0;
    int leftX_ = 0;
    int middleX_ = 0;
    int rightX_ = 0;
    int sideY_ = 0;
    int rowY_ = 0;
    int grabOffset_ = 0;
    FX::FXColor fillColor_ = 0;
    FX::FXColor borderColor_ = 0;
    FX::FXColor hiliteColor_ = 0;
    FX::FXColor shadowColor_ = 0;
};
