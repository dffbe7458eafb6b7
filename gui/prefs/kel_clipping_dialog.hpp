#pragma once
// KELClippingDialog: the modal "Clipping view" dialog that sets the near and far distances of a
// 3-D view's camera. Left, a depth diagram (the viewing axis seen from the side, the frustum
// outline, the clipped parts shaded, the near and far planes as lines moved by two handles);
// right, a live preview of the view with a side panel of its own, so that the view can also be
// turned, panned and zoomed meanwhile. Accept hands the preview camera back (Result); the
// caller's display and camera change only then, by the caller.
#include <memory>

#include <fx.h>

#include "display/display_object.hpp"
#include "gui/kit/plots/kel_adj_canvas.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "records/views/view_camera_set.hpp"

class KELViewOptPanel;

class KELClippingDialog : public FX::FXDialogBox,
                          public KELAdjCanvasDragHandler,
                          public KELView::ViewController,
                          public KELView::MouseHandler {
    FXDECLARE(KELClippingDialog)

public:
    /// `aspect` = width / height of the caller's canvas; the display is cloned twice, not kept.
    KELClippingDialog(FX::FXWindow* owner, DisplayObject* display, const ViewCameraSet& view, double aspect);
    ~KELClippingDialog() override;

    KELClippingDialog(const KELClippingDialog&) = delete;
    KELClippingDialog& operator=(const KELClippingDialog&) = delete;

    void create() override;

    /// The preview camera, the result on Accept.
    KELView::Camera Result() const;
    /// Redraws the near and far marks for the preview camera and moves the handles.
    void UpdateDiagram();

    // KELAdjCanvasDragHandler: near = x D / W, far = x D / W.
    void LeftMoved(KELAdjCanvas*, int column) override;
    void RightMoved(KELAdjCanvas*, int column) override;

    // KELView::ViewController of the diagram canvas.
    void AttachDisplay(DisplayObject*, bool) override {}
    void SetCamera(const KELView::Camera&) override {}
    void CameraChanged(const KELView::Camera&) override {}
    const ViewCameraSet* GetViewRecord() const override { return &view_; }
    void ApplyView(const ViewCameraSet&) override {}
    ViewCameraSet* GetViewRecord() override { return &view_; }
    void SetPerspective() override {}
    void SetParallel() override {}
    void SetStandardView(int) override {}
    void Resize(int width, int height, KELView::Canvas* canvas) override;
    void Redraw(KELView::Canvas* canvas) override;
    void MousePress(int, unsigned int, int, int, KELView::Canvas*) override {}
    void MouseMotion(int, unsigned int, int, int, int, int, KELView::Canvas*) override {}
    void MouseRelease(int, unsigned int, int, int, KELView::Canvas*) override {}
    void KeyPress(int, unsigned int, KELView::Canvas*) override {}

    // KELView::MouseHandler of the preview: passed on to the preview's own handler.
    void OnPress(int button, unsigned int state, int x, int y) override;
    void OnMotion(int buttons, unsigned int state, int x, int y, int dx, int dy) override;
    void OnRelease(int button, unsigned int state, int x, int y) override;

    // Read-outs for tests.
    double DepthRange() const { return D_; }
    double DiagramWidth() const { return W_; }
    double DiagramHeight() const { return H_; }
    KELAdjCanvas* DiagramCanvas() const { return diagramCanvas_; }
    /// The side panel of the preview, its view controller.
    KELViewOptPanel* PreviewController() const { return preview_; }
    const KELView::Camera& SideCamera() const { return sideCamera_; }

protected:
    KELClippingDialog() = default;

private:
    ViewCameraSet view_;
    KELView::Camera sideCamera_;
    std::unique_ptr<DisplayObject> diagramDisplay_;
    std::unique_ptr<DisplayObject> previewDisplay_;
    KELAdjCanvas* diagramCanvas_ = nullptr;
    KELCanvas* previewCanvas_ = nullptr;
    KELViewOptPanel* preview_ = nullptr;  ///< a child of the dialog
    FX::FXButton* acceptButton_ = nullptr;
    double W_ = 1.0;
    double H_ = 1.0;
    double D_ = -1.0;
    double c_ = 0.0;
    double d_ = 0.0;
    KTools::Vec3D modelCentre_;
    double enclosingRadius_ = 0.0;
};
