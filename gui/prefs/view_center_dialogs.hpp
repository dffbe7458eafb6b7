#pragma once
// The rotation-centre dialogs of a 3-D view. "Set rotation center" (ViewCenterDialog with its
// page ViewCenterPanel) picks a new centre interactively, by the ID of a model node or by typed
// coordinates; Recenter moves the page view's camera to look at it and Accept hands that camera
// to the view. The interactive way opens "Setcenter view" (KELSetcenterDialog): a cross-hair in a
// front view and a depth marker in a side view of the viewing axis (the depth diagram of the
// clipping dialog) place the point.
//
// The node look-up belongs to the program's main window layer: the caller passes it as a
// function (empty: no "By node:" choice).
#include <functional>
#include <memory>

#include <fx.h>

#include "display/display_object.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/plots/kel_adj_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/vec.hpp"
#include "records/views/view_camera_set.hpp"

/// True and the node's coordinates when the current model holds the node.
using NodeLookup = std::function<bool(int nodeId, KTools::Vec3D& point)>;

class KELSetcenterDialog : public FX::FXDialogBox, public KELAdjCanvasDragHandler, public KELView::ViewController {
    FXDECLARE(KELSetcenterDialog)

public:
    KELSetcenterDialog(FX::FXWindow* owner, DisplayObject* display, const ViewCameraSet& view, double aspect);
    ~KELSetcenterDialog() override;

    KELSetcenterDialog(const KELSetcenterDialog&) = delete;
    KELSetcenterDialog& operator=(const KELSetcenterDialog&) = delete;

    void create() override;

    void DrawDepthMarker();
    void DrawCrossHair();
    /// The point at the marker's depth on the line from the eye through the cross-hair. When the
    /// front camera's near distance is 0 that line has no scale: the current centre stays.
    void ComputeCenter();
    const KTools::Vec3D& ResultCenter() const { return resultCentre_; }

    // KELAdjCanvasDragHandler: the side canvas's middle handle sets m, the front canvas's
    // middle handle u and its side handle v.
    void MiddleMoved(KELAdjCanvas* canvas, int column) override;
    void SideMoved(KELAdjCanvas* canvas, int height) override;

    // KELView::ViewController of both canvases.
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

    // Read-outs for tests.
    int CrossU() const { return u_; }
    int CrossV() const { return v_; }
    int Marker() const { return m_; }
    double DepthRange() const { return D_; }
    double Width() const { return W_; }
    KELAdjCanvas* SideCanvas() const { return sideCanvas_; }
    KELAdjCanvas* FrontCanvas() const { return frontCanvas_; }

protected:
    KELSetcenterDialog() = default;

private:
    DisplayObject* DisplayOf(KELView::Canvas* canvas) const;

    KELView::Camera sideCamera_;
    std::unique_ptr<DisplayObject> frontDisplay_;
    std::unique_ptr<DisplayObject> sideDisplay_;
    ViewCameraSet view_;
    KELAdjCanvas* sideCanvas_ = nullptr;
    KELAdjCanvas* frontCanvas_ = nullptr;
    double W_ = 1.0;
    double H_ = 1.0;
    double D_ = -1.0;
    double c_ = 0.0;
    double d_ = 0.0;
    int u_ = 0;
    int v_ = 0;
    int m_ = 0;
    KTools::Vec3D modelCentre_;
    double enclosingRadius_ = 0.0;
    KTools::Vec3D resultCentre_;
};

class ViewCenterPanel : public KELGlDialogPanel {
    FXDECLARE(ViewCenterPanel)

public:
    enum { ID_RECENTER = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    /// The selector type of the side panel's pick-centre report, carrying the point.
    static constexpr FX::FXuint kSelCentrePicked = 82;

    ViewCenterPanel(FX::FXComposite* parent, KELDialogBox* dialog, DisplayObject* display, const ViewCameraSet& view,
                    const NodeLookup& lookup);

    long onCmdRecenter(FX::FXObject*, FX::FXSelector, void*);
    long onPickCenter(FX::FXObject*, FX::FXSelector, void*);

    /// 2 Interactive, 1 By node, 0 By coordinates.
    ObsInt mode{2};
    ObsInt nodeId{0};
    ObsDouble x, y, z;

protected:
    ViewCenterPanel() = default;

private:
    NodeLookup lookup_;
};

class ViewCenterDialog : public KELDialogBox {
    FXDECLARE(ViewCenterDialog)

public:
    ViewCenterDialog(FX::FXWindow* owner, const ViewCameraSet& view, DisplayObject* display, const NodeLookup& lookup);
    ~ViewCenterDialog() override;

    ViewCenterDialog(const ViewCenterDialog&) = delete;
    ViewCenterDialog& operator=(const ViewCenterDialog&) = delete;

    ViewCenterPanel* CenterPage() const { return page_; }
    /// The page view's camera: the result on Accept.
    KELView::Camera Result() const;

protected:
    ViewCenterDialog() = default;

private:
    std::unique_ptr<DisplayObject> display_;
    ViewCenterPanel* page_ = nullptr;
};
