#pragma once
// "FlawOrient": where the new flaw sits in the model. Until its controls come, a least page: it
// shows the model copy it is given, puts the placement's first values into the record when it is
// first shown (so the flaw is placed by a sound frame), is always valid and finishes the wizard
// for a void. The flaws already placed are kept for its preview in its helper.
#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class FlawWizard;
class FlawWizardData;
class GeomRecon;
class NodeCoordHandler;
namespace KTools {
class GeoSearchTree;
}  // namespace KTools

/// What the orientation previews draw beside the new flaw.
struct FlawOrientHelper {
    KTools::List<const FlawGeometry*> placed_flaws;  ///< the caller's, borrowed
};

class FlawOrientPanel : public KELGlWizardPanel {
    FXDECLARE(FlawOrientPanel)
protected:
    FlawOrientPanel() = default;

public:
    /// `display` and `recon` are the wizard's copies (not owned); the others are borrowed.
    FlawOrientPanel(FX::FXComposite* parent, FlawWizard* wizard, const ViewCameraSet& camera, DisplayObject* display,
                    GeomRecon* recon, KTools::GeoSearchTree* searchTree, NodeCoordHandler* nodeCoords,
                    FlawWizardData* data);

    /// Shows the model copy; the first time, puts the placement's first values into the record.
    void Activate() override;
    /// 1 (finish) for a void, else 0 ("Templates").
    int NextPage() override;

    FlawWizardData* data = nullptr;
    GeomRecon* recon = nullptr;
    KTools::GeoSearchTree* searchTree = nullptr;
    FlawOrientHelper helper;
};
