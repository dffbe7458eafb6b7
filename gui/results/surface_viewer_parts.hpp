#pragma once
// What the two surface viewers (the crack-face traction viewer and the response viewer) share:
// the 3-D area (a sunken canvas beside the view option panel), the "Mesh overlay" group with its
// enable groups, and "Center on node": the view moves, unturned, onto the first shown label of
// the node id. Labels exist only while node ids are drawn; without one the user is told so in a
// "Node Error" box and the view stays as it was.
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/results/models/views/mesh_displayer.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class KELCanvas;
class KELViewOptPanel;

namespace SurfaceViewer {

/// A row of `parent` whose content starts 25 pixels in.
FX::FXHorizontalFrame* IndentedRow(FX::FXComposite* parent);

/// The canvas, `size` pixels square, sending its messages to `target` as `canvasId`, beside the
/// view option panel over `display`, in a row filling `parent`.
void BuildViewArea(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector canvasId, int size,
                   const ViewCameraSet& view, DisplayObject* display, KELCanvas*& canvas, KELViewOptPanel*& panel);

struct MeshOverlay {
    FX::FXGroupBox* box = nullptr;
    std::unique_ptr<KELEnableGroupObs> meshGroup;   ///< on with the overlay
    std::unique_ptr<KELEnableGroupObs> labelGroup;  ///< on with the node ids
};

/// The "Mesh overlay" group in `options`: the overlay check and, indented, the node ids, the
/// mesh colour and "Center on node" (sent to `target` as `centreId`) with its node id field.
MeshOverlay BuildMeshOverlay(FX::FXComposite* options, FX::FXObject* target, FX::FXSelector centreId,
                             ObsBool& overlay, ObsBool& labels, ObsInt& colour, ObsInt& nodeId);

}  // namespace SurfaceViewer

/// Answers true when the camera moved; false after the error box (or without a controller).
bool CentreViewOnNode(const MeshDisplayer& shown, KELView::ViewController* controller, int nodeId,
                      FX::FXWindow* owner);
