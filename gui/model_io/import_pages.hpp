#pragma once
// The small pages of the model import wizard: how the model comes in ("start"), extra ANSYS
// load-step files ("extra"), the boundary-condition surfaces to retain ("surf"), the local
// submodel ("subdiv") and the units of the FE model ("units"). Each page keeps plain pointers to
// its wizard and to the import data and owns nothing of either.
#include <fx.h>

#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/model_io/models/mesh_import_data.hpp"
#include "records/views/view_camera_set.hpp"

class CropPanel;
class KELFilePanel;
class MeshInWizard;
class SelectSurface;
class UnitsPanel;

/// "start": the import type, three radio choices; the constructor sets it to 1.
class MeshStartPanel : public KELWizardPanel {
    FXDECLARE(MeshStartPanel)
protected:
    MeshStartPanel() = default;

public:
    MeshStartPanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* data);

    int NextPage() override;

    MeshInWizard* wizard = nullptr;
    MeshImportData* importData = nullptr;
    ObsInt* importType = nullptr;
};

/// "extra": the several-files chooser for ANSYS load-step files; Verify takes the chosen files and
/// reads the model (and, for an already divided import, the global model: a failure keeps the page).
class ExtraFilePanel : public KELWizardPanel {
    FXDECLARE(ExtraFilePanel)
protected:
    ExtraFilePanel() = default;

public:
    ExtraFilePanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* data);

    void Activate() override;
    bool Verify() override;
    void LeaveBackwards() override;
    int NextPage() override;

    MeshInWizard* wizard = nullptr;
    MeshImportData* importData = nullptr;
    KELFilePanel* chooser = nullptr;  ///< child window
};

/// "surf": the surface selector over the import data's model; Apply hands the selected surfaces'
/// node ids and the retain cut surface flag to the import data.
class SurfacePanel : public KELWizardPanel {
    FXDECLARE(SurfacePanel)
protected:
    SurfacePanel() = default;

public:
    SurfacePanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* data, const ViewCameraSet& view);

    void Activate() override;
    void Apply() override;
    void LeaveBackwards() override;
    /// Selects the nodes of the candidate BC sets of the import data (node sets and surface
    /// sets of those ids).
    void StartFromCandidateSets();

    MeshInWizard* wizard = nullptr;
    MeshImportData* importData = nullptr;
    FX::FXLabel* explanation = nullptr;  ///< what retaining does and when it is wanted; child window
    SelectSurface* selector = nullptr;   ///< child window
};

/// "subdiv": the crop panel over the import data's crop display; keeps the untouched model as the
/// saved model so that each visit crops the model as read.
class SubdividePanel : public KELWizardPanel {
    FXDECLARE(SubdividePanel)
protected:
    SubdividePanel() = default;

public:
    /// Makes the import data's crop display (an earlier one is deleted) and the crop panel on it.
    SubdividePanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* data, const ViewCameraSet& view);

    void Activate() override;
    bool Verify() override;
    void LeaveBackwards() override;

    MeshInWizard* wizard = nullptr;
    MeshImportData* importData = nullptr;
    ViewCameraSet view;            ///< the crop panel's copy of the main window's view
    CropPanel* cropPanel = nullptr;  ///< child window
};

/// "units": the FE model's units choices under "FEM model units"; the last page.
class FemUnitsPanel : public KELWizardPanel {
    FXDECLARE(FemUnitsPanel)
protected:
    FemUnitsPanel() = default;

public:
    FemUnitsPanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* data);

    void Activate() override;
    void Apply() override;

    MeshInWizard* wizard = nullptr;
    MeshImportData* importData = nullptr;
    UnitsPanel* units = nullptr;  ///< child window
};
