#pragma once
// What the flaw insertion commands hand the dialogs of gui/flaws (the flaw wizard, the placement
// wizards of a flaw read from a file and the multiple flaws dialog): the context they are built
// over, the output choice and the symmetry plane a flaw read from a file is placed on.
#include <memory>
#include <vector>

#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/views/camera.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class GeomRecon;
class NodeCoordHandler;
namespace KTools {
class FemModel;
class GeoSearchTree;
}  // namespace KTools

/// What every insertion dialog is built over: the main window, the view's camera, the model
/// display, the model-surface reconstruction, the surface search tree, the node lookup and the
/// current model (all borrowed; any may be null when the program has no such thing yet).
struct FlawDialogContext {
    FX::FXWindow* owner = nullptr;
    ViewCameraSet cameraSet;  ///< the main view's camera set
    KELView::Camera camera;   ///< its current camera
    DisplayObject* display = nullptr;
    const GeomRecon* recon = nullptr;
    KTools::GeoSearchTree* searchTree = nullptr;
    NodeCoordHandler* nodes = nullptr;  ///< the node lookup (KELObjectGetNode)
    const KTools::FemModel* model = nullptr;
};

/// Where a described flaw goes besides the model (the flaw wizard's `output_mode`, the multiple
/// crack dialog's file choice).
enum FlawToFile : int { kFlawNoFile = 0, kFlawSaveAndAdd = 1, kFlawSaveOnly = 2 };

/// The symmetry plane a symmetric file flaw is placed on.
struct SymmetryPlaneChoice {
    KTools::List<int> nodeIds;
    KTools::String name;
    int kind = 0;  ///< 0 a node set, 2 a surface set
    KTools::Vec3D normal;
    double offset = 0.0;  ///< minus the normal's dot product with a node of the plane
};
