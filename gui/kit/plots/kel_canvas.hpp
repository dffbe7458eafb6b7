#pragma once
// KELCanvas: the OpenGL window every 3-D view draws in. It draws nothing itself: the display
// draws through it as a KELView::Canvas (context current, buffers swapped, context released),
// and every size change, paint request, key press and mouse event goes on to the view
// controller attached to it, which turns them into camera changes, picks and redraws. Until a
// controller is attached nothing is forwarded.
//
// All canvases of the process share one double-buffered GL visual, made for the application
// given to the first canvas and kept to the end of the process, so that every view gets the
// same pixel format.
#include <fx.h>
#include <fx3d.h>

#include "display/display_manager.hpp"
#include "records/views/view_camera_set.hpp"

class KELCanvas : public FX::FXGLCanvas, public KELView::Canvas {
    FXDECLARE(KELCanvas)
protected:
    /// The toolkit's class maker: no parent, requested size (-1, -1).
    KELCanvas();

public:
    /// Builds the canvas at (0, 0) with the given size; a width or a height of 1 asks for
    /// 400 x 400. The shared visual is made from `application` when it does not exist yet. A
    /// window as `target` needs a `selector` of its own (not 0): the canvas's messages under 0
    /// would reach it as the window's own events (an assertion).
    KELCanvas(FX::FXComposite* parent, FX::FXApp* application, FX::FXObject* target = nullptr,
              FX::FXSelector selector = 0, FX::FXuint options = 0, FX::FXint width = 1, FX::FXint height = 1);
    ~KELCanvas() override;

    KELCanvas(const KELCanvas&) = delete;
    KELCanvas& operator=(const KELCanvas&) = delete;

    /// The controller that receives the events (not owned; null detaches).
    void SetViewController(KELView::ViewController* controller) { controller_ = controller; }
    KELView::ViewController* GetViewController() const { return controller_; }

    // KELView::Canvas
    bool MakeCurrent() override;
    void SwapBuffers() override;
    void MakeNonCurrent() override;

    /// The toolkit's create, then one empty buffer swap so that the window shows a defined
    /// picture before the first paint.
    void create() override;
    /// The requested size: the size asked for at construction, then the size at the last
    /// layout or configure.
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    /// The toolkit's layout, then the new size to the controller.
    void layout() override;

    /// The visual all canvases share; null before the first canvas was made.
    static FX::FXGLVisual* SharedVisual();

    long onConfigure(FX::FXObject*, FX::FXSelector, void*);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onKeyPress(FX::FXObject*, FX::FXSelector, void*);
    long onButtonPress(FX::FXObject*, FX::FXSelector, void*);
    long onButtonRelease(FX::FXObject*, FX::FXSelector, void*);
    long onMotion(FX::FXObject*, FX::FXSelector, void*);
    long onMouseWheel(FX::FXObject*, FX::FXSelector, void*);

private:
    KELView::ViewController* controller_ = nullptr;
    FX::FXint requestedWidth_ = -1;
    FX::FXint requestedHeight_ = -1;
};
