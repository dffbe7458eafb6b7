#pragma once
// The crack-face traction wizards: the defining wizard with its type page and "Advanced options"
// dialog, and the edit wizards of each traction kind. They hold the pages and the dictionary of
// named entries only; the traction list reads the entries after a finished run and calls the
// core itself. The step dialogs (and with them the pages) belong to the KELVsWizard base.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/views/view_camera_set.hpp"

namespace KTools {
class FemModel;
}
class MeshTractPanel;
class Radial1DPressPanel;
class Radial2DPressPanel;
class SurfTreatSelectPanel;
class TempPanel;

/// "Type": the kind of traction, and through "Advanced" the load step and the amplitude.
class TractTypePanel : public KELWizardPanel {
    FXDECLARE(TractTypePanel)
protected:
    TractTypePanel() = default;

public:
    enum { ID_ADVANCED = 54 };

    /// `model` and `wizard` stay the caller's. `modelCode`: 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16
    /// SIERRA, 32 OxBOLT.
    TractTypePanel(FX::FXComposite* parent, KELVsWizard* wizard, const KTools::FemModel* model, int modelCode);

    /// The kind's page among the successors: tract_type - 1.
    int NextPage() override;

    /// Runs "Advanced options"; Accept sets load_step and amplitude, Cancel keeps them.
    long onCmdAdvanced(FX::FXObject*, FX::FXSelector, void*);

    ObsInt tract_type{1};
    int load_step = -1;          ///< -1 a new load step; 1.. an existing one
    KTools::String amplitude;    ///< empty: a constant traction
    const KTools::FemModel* model = nullptr;  ///< not owned
    int modelCode = 0;
    KELVsWizard* wizard = nullptr;  ///< not owned
};

/// The page of "Advanced options": new or existing load step, constant or amplitude-scaled.
class AdvancedPanel : public KELDialogPanel {
    FXDECLARE(AdvancedPanel)
protected:
    AdvancedPanel() = default;

public:
    AdvancedPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::FemModel* model, int modelCode);

    KTools::List<KTools::String> amplitudeNames;
    ObsInt load_step_mode{0};   ///< 0 "Create new load step", 1 "Add to existing load step"
    ObsInt load_step_index{0};
    ObsBool has_amplitudes{false};
    ObsInt variation{0};        ///< 0 "Constant traction", 1 "Vary with amplitude function"
    ObsInt amplitude_index{0};
    FX::FXListBox* loadStepList = nullptr;   ///< child of the panel
    FX::FXListBox* amplitudeList = nullptr;  ///< child of the panel; null unless ABAQUS
};

/// The wizard that defines a new traction, from "Type" through the kind's page(s) to "Temp".
class CrackTractionWizard : public KELVsWizard {
public:
    /// `model`: the uncracked model whose load steps, amplitudes, temperatures and surfaces the
    /// pages offer (not owned; the selection page only reads it). `codeMask`: the application's
    /// analysis codes; `modelCode`: the model's.
    CrackTractionWizard(FX::FXWindow* parent, const ViewCameraSet& cameras, const KTools::FemModel* model,
                        int codeMask, int modelCode);

    /// The table of the "Rad1D" page.
    void GetRadial1DTable(KTools::InterpFunc& table) const;
    /// The table of the "Rad2D" page.
    void GetRadial2DTable(KTools::InterpTable& table) const;
    /// The ids of the surfaces selected on "SurfS" (the list is emptied first).
    void GetTreatmentSurfaces(KTools::List<int>& ids) const;

    int has_temp = 0;
    TractTypePanel* typePage = nullptr;        ///< not owned
    Radial1DPressPanel* rad1DPage = nullptr;   ///< not owned
    Radial2DPressPanel* rad2DPage = nullptr;   ///< not owned
    SurfTreatSelectPanel* surfSPage = nullptr; ///< not owned
    TempPanel* tempPage = nullptr;             ///< not owned
};

/// What every edit wizard adds: its kind and the temperature flag as entries.
class CrackTractEditWizardBase : public KELVsWizard {
public:
    CrackTractEditWizardBase(FX::FXWindow* parent, int kind);

    int tract_type = 0;
    int has_temp = 1;  ///< the caller sets the entry to 0 for a traction without a temperature

protected:
    /// Registers the "Temp" page when `withTemperature`; then the two entries.
    void Finish(int modelCode, bool withTemperature);
    static KTools::String After(bool withTemperature) { return withTemperature ? "Temp" : ""; }
};

class CrackTractEditConstWizard : public CrackTractEditWizardBase {
public:
    CrackTractEditConstWizard(FX::FXWindow* parent, const KTools::String& title, int modelCode, bool withTemperature);
};

class CrackTractEditRad1DWizard : public CrackTractEditWizardBase {
public:
    CrackTractEditRad1DWizard(FX::FXWindow* parent, const KTools::String& title, int modelCode, bool withTemperature);
    void GetRadial1DTable(KTools::InterpFunc& table) const;
    Radial1DPressPanel* page = nullptr;  ///< not owned
};

class CrackTractEditRad2DWizard : public CrackTractEditWizardBase {
public:
    CrackTractEditRad2DWizard(FX::FXWindow* parent, const KTools::String& title, int modelCode, bool withTemperature);
    void GetRadial2DTable(KTools::InterpTable& table) const;
    Radial2DPressPanel* page = nullptr;  ///< not owned
};

class CrackTractEditPoly1DWizard : public CrackTractEditWizardBase {
public:
    CrackTractEditPoly1DWizard(FX::FXWindow* parent, const KTools::String& title, int modelCode, bool withTemperature);
};

class CrackTractEditSurfTWizard : public CrackTractEditWizardBase {
public:
    CrackTractEditSurfTWizard(FX::FXWindow* parent, const KTools::String& title, const ViewCameraSet& cameras,
                              const KTools::FemModel* model, int modelCode, bool withTemperature);
    void GetTreatmentSurfaces(KTools::List<int>& ids) const;
    SurfTreatSelectPanel* page = nullptr;  ///< not owned
};

/// The external stress (or strain) page alone, with "Temp" when asked; also run by the menu
/// commands that ask for an initial strain, initial stress or CFT stress file.
class CrackTractExternalWizard : public CrackTractEditWizardBase {
public:
    CrackTractExternalWizard(FX::FXWindow* parent, const KTools::String& title, int codeMask, int modelCode,
                             bool withTemperature, bool stress);
    MeshTractPanel* page = nullptr;  ///< not owned
};
