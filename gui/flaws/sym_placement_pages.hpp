#pragma once
// The pages of a crack on a symmetry surface of the model: "SymSurf" chooses the surface,
// "SymOrient" places the crack on it. Until their controls come, least pages: they keep no
// values and are always valid.
#include <fx.h>

#include "gui/flaws/flaw_orient_panel.hpp"
#include "gui/kit/kel_gl_panels.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "records/views/view_camera_set.hpp"

class FlawWizard;
class FlawWizardData;
namespace KTools {
class FemModel;
}  // namespace KTools

class SymSurfPanel : public KELWizardPanel {
    FXDECLARE(SymSurfPanel)
protected:
    SymSurfPanel() = default;

public:
    /// `camera` is the wizard's camera set, copied for the surface selection.
    SymSurfPanel(FX::FXComposite* parent, FlawWizard* wizard, FlawWizardData* data, KTools::FemModel* model,
                 const ViewCameraSet& camera);

    FlawWizard* wizard = nullptr;
    FlawWizardData* data = nullptr;
    KTools::FemModel* model = nullptr;
    ViewCameraSet camera;  ///< handed to the surface selection
};

class SymFlawOrientPanel : public KELGlWizardPanel {
    FXDECLARE(SymFlawOrientPanel)
protected:
    SymFlawOrientPanel() = default;

public:
    SymFlawOrientPanel(FX::FXComposite* parent, FlawWizard* wizard, const ViewCameraSet& camera,
                       DisplayObject* display, GeomRecon* recon, KTools::GeoSearchTree* searchTree,
                       NodeCoordHandler* nodeCoords, FlawWizardData* data, KTools::FemModel* model);

    FlawWizardData* data = nullptr;
    GeomRecon* recon = nullptr;
    KTools::GeoSearchTree* searchTree = nullptr;
    KTools::FemModel* model = nullptr;
    FlawOrientHelper helper;
};
