#pragma once
// What the flaw insertion commands hand their dialogs besides the flaw wizard (gui/flaws): the
// context, the symmetry plane a flaw read from a file is placed on (its placement wizards are
// gui/flaws'), and the multiple crack dialog. Here that dialog is only what the command hands in
// and takes out, run through the kit's prompter (tests fill the outputs from their prompter); its
// pages come with the flaw insertion GUI. It is a modal dialog box over the main window, accepted
// (non-zero answer) or cancelled (zero).
#include <memory>
#include <vector>

#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "flaws/flaw_orient.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "msh3d/base/mesh_params.hpp"
#include "msh3d/base/template_params.hpp"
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
    GeomRecon* recon = nullptr;
    KTools::GeoSearchTree* searchTree = nullptr;
    NodeCoordHandler* nodes = nullptr;  ///< the node lookup (KELObjectGetNode)
    KTools::FemModel* model = nullptr;
};

/// Where a described flaw goes besides the model (the flaw wizard's `output_mode`, the multiple
/// crack dialog's file choice).
enum FlawToFile : int { kFlawNoFile = 0, kFlawSaveAndAdd = 1, kFlawSaveOnly = 2 };

/// The least body every insertion dialog shares: the title, an Accept and a Cancel button.
class FlawInsertDialogBase : public FX::FXDialogBox {
public:
    FlawInsertDialogBase(const FlawDialogContext& context, const KTools::String& title);
    FlawDialogContext context;
};

/// The symmetry plane a symmetric file flaw is placed on.
struct SymmetryPlaneChoice {
    KTools::List<int> nodeIds;
    KTools::String name;
    int kind = 0;  ///< 0 a node set, 2 a surface set
    KTools::Vec3D normal;
    double offset = 0.0;  ///< minus the normal's dot product with a node of the plane
};

/// "Multiple crack definition": several parametric cracks, each with its placement and level.
class MultipleCrackDialog : public FlawInsertDialogBase {
public:
    MultipleCrackDialog(const FlawDialogContext& context, const KTools::String& title);
    void Load(const Msh3D::MeshParams& meshing, const TemplateParams& templates);

    std::vector<std::unique_ptr<FlawGeometry>> flaws;  ///< each in its own frame
    KTools::List<FlawOrient> placements;
    KTools::List<int> refinementLevels;
    Msh3D::MeshParams meshParams;
    TemplateParams templateParams;
    int fileChoice = kFlawNoFile;  ///< 0 "Add w/o save", 1 "Add / save", 2 "Save only"
};
