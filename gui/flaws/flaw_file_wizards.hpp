#pragma once
// The two small wizards that place a flaw read from a flaw file: FlawOrientWizard for an ordinary
// flaw and SymFlawOrientWizard for a symmetry crack that must lie on a symmetry surface of the
// model. Each has the orientation page ("FlawOrient", the symmetric one for a symmetry crack) and
// the template page ("Templates"), working on the wizard's own record exactly as in the flaw
// wizard. The file flaw stays the caller's and is copied; the wizard never touches the core.
#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class FlawTemplatePanel;
class FlawWizardData;
class GeomRecon;
class NodeCoordHandler;
class SymFlawOrientPanel;
namespace KTools {
class FemModel;
class GeoSearchTree;
}  // namespace KTools

/// The members and operations both file wizards share.
class FlawFileWizardBase : public KELGlWizard {
    FXDECLARE(FlawFileWizardBase)
protected:
    FlawFileWizardBase() = default;
    FlawFileWizardBase(FX::FXWindow* parent, const FX::FXString& title, const ViewCameraSet& camera,
                       const FlawGeometry& fileFlaw, DisplayObject* modelDisplay, const GeomRecon* recon);
    /// The template page ("Templates", the last page) and the template parameters of the flaw.
    void AddTemplatePage(const ViewCameraSet& camera, DisplayObject* modelDisplay);

public:
    ~FlawFileWizardBase() override;

    /// The template page's meshing parameters take `meshing`; `template_params` those of the
    /// flaw; no placed flaws.
    void Initialize(const Msh3D::MeshParams& meshing);
    /// After Finish: the placement, the meshing parameters and the template parameters (model
    /// output type from `sierra_output`).
    void GetPlacement(FlawOrient& orient, Msh3D::MeshParams& meshing, TemplateParams& templates);

    DisplayObject* orientDisplay = nullptr;    ///< owned
    GeomRecon* orientRecon = nullptr;          ///< owned
    DisplayObject* templateDisplay = nullptr;  ///< owned
    FlawWizardData* data = nullptr;            ///< owned
    FlawTemplatePanel* templatePage = nullptr;
};

class FlawOrientWizard : public FlawFileWizardBase {
    FXDECLARE(FlawOrientWizard)
protected:
    FlawOrientWizard() = default;

public:
    FlawOrientWizard(FX::FXWindow* parent, const FX::FXString& title, const ViewCameraSet& camera,
                     DisplayObject* modelDisplay, const GeomRecon* recon, KTools::GeoSearchTree* searchTree,
                     const FlawGeometry& fileFlaw, NodeCoordHandler* nodeCoords);
};

class SymFlawOrientWizard : public FlawFileWizardBase {
    FXDECLARE(SymFlawOrientWizard)
protected:
    SymFlawOrientWizard() = default;

public:
    /// The plane is normal . p + offset = 0 through the given surface (code 0 a node set, 1 a
    /// surface of element faces).
    SymFlawOrientWizard(FX::FXWindow* parent, const FX::FXString& title, const ViewCameraSet& camera,
                        DisplayObject* modelDisplay, const GeomRecon* recon, KTools::GeoSearchTree* searchTree,
                        const FlawGeometry& fileFlaw, NodeCoordHandler* nodeCoords, const KTools::FemModel* model,
                        const KTools::List<int>& surfaceNodes, const KTools::String& surfaceName, int surfaceCode,
                        const KTools::Vec3D& normal, double offset);

    SymFlawOrientPanel* orientPage = nullptr;
};
