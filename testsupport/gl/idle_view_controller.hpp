#pragma once
// A view controller for display tests that does nothing: camera calls keep one view state and
// every canvas event is ignored. Tests derive from it and override the events they look at.
// Include it before any X header: Xlib defines KeyPress and the like as macros.
#include "records/views/view_camera_set.hpp"

namespace KelTest {

class IdleViewController : public KELView::ViewController {
public:
    void AttachDisplay(DisplayObject*, bool) override {}
    void SetCamera(const KELView::Camera&) override {}
    void CameraChanged(const KELView::Camera&) override {}
    const ViewCameraSet* GetViewRecord() const override { return &state_; }
    void ApplyView(const ViewCameraSet&) override {}
    ViewCameraSet* GetViewRecord() override { return &state_; }
    void SetPerspective() override {}
    void SetParallel() override {}
    void SetStandardView(int) override {}
    void Resize(int, int, KELView::Canvas*) override {}
    void Redraw(KELView::Canvas*) override {}
    void MousePress(int, unsigned, int, int, KELView::Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, KELView::Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, KELView::Canvas*) override {}
    void KeyPress(int, unsigned, KELView::Canvas*) override {}

private:
    ViewCameraSet state_;
};

}  // namespace KelTest
