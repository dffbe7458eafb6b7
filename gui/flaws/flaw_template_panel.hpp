#pragma once
// "Templates": the crack-front template and the meshing parameters of the new flaw, the
// wizard's last page. Until its controls come, a least page: it keeps the meshing parameters
// and the placed flaws that the wizard's initialisation gives it and is always valid.
#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "msh3d/base/mesh_params.hpp"
#include "records/views/view_camera_set.hpp"

class FlawWizard;
class FlawWizardData;
namespace KTools {
class FemModel;
class GeoSearchTree;
}  // namespace KTools

class FlawTemplatePanel : public KELGlWizardPanel {
    FXDECLARE(FlawTemplatePanel)
protected:
    FlawTemplatePanel() = default;

public:
    FlawTemplatePanel(FX::FXComposite* parent, FlawWizard* wizard, const ViewCameraSet& camera, DisplayObject* display,
                      FlawWizardData* data, KTools::FemModel* model, KTools::GeoSearchTree* searchTree);

    FlawWizardData* data = nullptr;
    KTools::FemModel* model = nullptr;
    KTools::GeoSearchTree* searchTree = nullptr;
    Msh3D::MeshParams mesh_params;                   ///< read back by the wizard's BuildFlaw
    KTools::List<const FlawGeometry*> placed_flaws;  ///< the caller's, borrowed
};
