#pragma once
// The two 3-D pages of the fretting nucleation wizard. NucleationScalePanel shows the edge of
// contact, the averaging region as spheres and the slip directions turned and scaled; its
// averaging length and rotation are the models' "scale" and "rotate". FrettingContourPanel, the
// last page, computes the nucleation preview when it is shown and draws the contact surfaces,
// local bases, slip directions, contact nodes, node ids, the value labels and the contour
// bands with their legend. Both draw into display groups named "fretting_*".
#include <functional>
#include <memory>
#include <string>

#include <fx.h>

#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/fretting/models/fret_nucleation_run.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "records/views/view_camera_set.hpp"

namespace KTools {
class FemModel;
class FemResults;
class MeshTools;
}  // namespace KTools
class DisplayObject;
class GeomRecon;
class FrettingNucleationWizard;

/// Every edge curve of `surface` as 2n straight pieces in group `group` (deleted first).
void DrawFrettingModelOutline(DisplayObject& display, const GeomRecon* surface, const KTools::String& group);

/// What the two 3-D pages share: the wizard's model and records, and their first drawing. It
/// starts on the first paint while the page is the wizard's current page, or from a short timer
/// once the page is shown: the page's own frame may be all covered by its children, so that
/// showing it brings no paint of its own.
class FrettingViewPage : public KELGlWizardPanel {
    FXDECLARE(FrettingViewPage)
protected:
    FrettingViewPage() {}

public:
    enum { ID_FIRST_DRAW = 56 };

    FrettingViewPage(FX::FXComposite* parent, FrettingNucleationWizard* wizard, const ViewCameraSet& view,
                     DisplayObject* display, GeomRecon* surface, KTools::FemModel* model, KTools::FemResults* results,
                     KTools::MeshTools* locator, Fretting::FretModelData* record);
    ~FrettingViewPage() override;

    void show() override;
    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onFirstDraw(FX::FXObject*, FX::FXSelector, void*);
    /// While the page is the wizard's current page: on the first call the first drawing (the
    /// computation, the camera fitted to the model); true then and on later calls.
    bool FirstDraw();
    /// Everything drawn again; each page draws its own groups.
    virtual void Refresh() {}

    FrettingNucleationWizard* nucWizard = nullptr;  ///< not owned
    ViewCameraSet view;
    GeomRecon* surface = nullptr;
    KTools::FemModel* model = nullptr;
    KTools::FemResults* results = nullptr;
    KTools::MeshTools* locator = nullptr;
    Fretting::FretModelData* record = nullptr;
    bool busy = false;
    bool painted = false;
};

class NucleationScalePanel : public FrettingViewPage, public DoubleObserver, public BoolObserver {
    FXDECLARE(NucleationScalePanel)
protected:
    NucleationScalePanel() {}

public:
    NucleationScalePanel(FX::FXComposite* parent, FrettingNucleationWizard* wizard, const ViewCameraSet& view,
                         DisplayObject* display, GeomRecon* surface, KTools::FemModel* model,
                         KTools::FemResults* results, KTools::MeshTools* locator, Fretting::FretModelData* record);

    void Activate() override;
    int NextPage() override { return 0; }
    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;


    /// Everything drawn again (an option changed); nothing before the first paint.
    void Refresh() override;
    /// Redraws the groups "fretting_avg_eoc", "fretting_avg_scale" and "fretting_avg_slipdir".
    void DrawAveragingDisplay();


    ObsBool showEdge;
    ObsDouble length;
    ObsBool showRegion;
    ObsBool showSlip;
    ObsDouble rotation;
    ObsDouble slipScale;
    FX::FXLabel* lengthLabel = nullptr;
    FX::FXWindow* lengthField = nullptr;
    FX::FXWindow* regionCheck = nullptr;
};

class FrettingContourPanel : public FrettingViewPage,
                             public DoubleObserver,
                             public BoolObserver,
                             public IntObserver {
    FXDECLARE(FrettingContourPanel)
protected:
    FrettingContourPanel() {}

public:
    enum { ID_SAVE_TO_FILE = 54 };

    FrettingContourPanel(FX::FXComposite* parent, FrettingNucleationWizard* wizard, const ViewCameraSet& view,
                         DisplayObject* display, GeomRecon* surface, KTools::FemModel* model,
                         KTools::FemResults* results, KTools::MeshTools* locator, Fretting::FretModelData* record);

    void Activate() override;
    /// Finish waits for a computation that came through and, after a load-step search, for a
    /// damaging pair.
    bool IsValid() override;
    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;
    void Update(int value, int tag) override;

    long onCmdSaveToFile(FX::FXObject*, FX::FXSelector, void*);

    /// The preview computed (when an input changed) and everything drawn again; nothing before
    /// the first paint.
    void Refresh() override;
    /// The preview from the wizard's inputs; an error of the model or of the contact data is
    /// shown in a box and the page stays as it is. False on such an error.
    bool ComputeNucleation();
    void DrawContactDisplay();
    void DrawNucleationResults();

    KTools::String masterName;
    KTools::String slaveName;

    ObsBool nodesInContact;
    ObsBool nodeIds;
    ObsBool masterSurface;
    ObsBool slaveSurface;
    ObsBool localBasis;
    ObsDouble basisScale;
    ObsBool slipDirection;
    ObsDouble slipScale;
    ObsBool nucleationText;
    ObsBool nucleationContours;
    ObsInt surfaceChoice;
    ObsInt quantity;

    /// Builds the record's contact data (may throw); the contact data's own Build by default.
    FretGui::FretNucleationPreview::ContactBuilder contactBuilder;
    /// Makes the life model of a model code; MakeNucleationModel by default.
    FretGui::FretNucleationPreview::ModelFactory modelFactory;
    std::unique_ptr<FretGui::FretNucleationPreview> preview;
    /// The text of the last load-step search, shown in the wizard's message line.
    std::string searchText;
    bool failed = false;
};
