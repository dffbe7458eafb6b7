#pragma once
// "FlawOrient": places the flaw in the model: a global and a local translation, up to three
// rotations about global or local axes and a local coordinate system, with the placed flaw drawn
// over the page's copy of the model while the user edits. On Next it warns when the ends of open
// crack fronts lie inside or near the model surface. The placement maths are the plain functions
// of FlawPlacement; the drawing is FlawOrientHelper's. Owns only its toggle `show_local_axes` and
// its widgets: the record, the display and the surface reconstruction are the wizard's.
#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/flaws/flaw_preview.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;
class FlawWizard;
class FlawWizardData;
class GeomRecon;
class NodeCoordHandler;
class KELFloatFieldObs;
class KELRadioButtonObs;
namespace KTools {
class GeoSearchTree;
}  // namespace KTools

class FlawOrientPanel : public KELGlWizardPanel, public DoubleObserver, public IntObserver, public BoolObserver {
    FXDECLARE(FlawOrientPanel)
protected:
    FlawOrientPanel() = default;

public:
    enum { ID_REDEFINE_LOCAL_AXES = 56, ID_RESET = 57 };

    /// `display` and `recon` are the wizard's copies (not owned); the others are borrowed.
    /// `fromFile`: the page places a flaw read from a file and shows only the global translation.
    FlawOrientPanel(FX::FXComposite* parent, KELGlWizard* wizard, const ViewCameraSet& camera, DisplayObject* display,
                    GeomRecon* recon, KTools::GeoSearchTree* searchTree, NodeCoordHandler* nodeCoords,
                    FlawWizardData* data, bool fromFile = false);
    ~FlawOrientPanel() override;

    /// Restores the view; the first time puts the placement's first values and, unless the flaw
    /// already sits in the model, the translation above the model; `default_translation` follows.
    void Activate() override;
    /// Saves the view; warns once when an open crack front ends inside or near the model.
    void Apply() override;
    /// 1 (finish) for a void, else 0 ("Templates").
    int NextPage() override;

    /// Empties "flaw" and "front", draws the placed flaw with the local-axes toggle and renders.
    void RefreshPreview();
    /// "Reset": the placement of a new page (FlawPlacement::ResetPlacement), then a redraw.
    void ResetPlacement();

    void Update(double value, int tag) override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onRedefineLocalAxes(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onReset(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    FlawWizardData* data = nullptr;
    GeomRecon* recon = nullptr;
    KTools::GeoSearchTree* searchTree = nullptr;
    NodeCoordHandler* nodeCoords = nullptr;
    ViewCameraSet camera;  ///< the page's own copy of the wizard's camera set
    FlawOrientHelper helper;
    ObsBool show_local_axes;  ///< "Local Axes"
    bool painted = false;     ///< set by the first paint as the current page
    bool updating = false;    ///< set while a handler changes several values at once
    bool from_file = false;

    /// The bound fields (toolkit-owned): global translation, local translation, angles.
    KTools::List<KELFloatFieldObs*> translationFields;
    KTools::List<KELFloatFieldObs*> localTranslationFields;
    KTools::List<KELFloatFieldObs*> angleFields;
    /// Per rotation: the "X", "Y", "Z" buttons, then "Global" and "Local".
    KTools::List<KELRadioButtonObs*> rotationButtons[3];
    FX::FXButton* redefineButton = nullptr;
    FX::FXButton* resetButton = nullptr;

private:
    bool Live() const { return painted && !updating; }
    ObsRegistrations registrations_;
};
