#pragma once
// The growth model wizard: step dialogs that make a new cyclic (da/dN) model, a new time
// dependent (da/dt) model, or both. Pages: "select" (which models), "cycles" (the cyclic family,
// or a NASGRO v4 material of a user library), "ctemp" / "ttemp" (temperature dependence),
// "cpanel" / "tpanel" (the model's data), "time" (the time-dependent family). The caller runs
// Execute and, after a finished run, takes data.cyclicModel and data.timeModel (each may be null).
//
// The wizard owns its record and its pages; the record owns the models until they are taken.
// The page graph and the rules of each page live in GrowthWizardRules (toolkit-free).
#include <memory>

#include <fx.h>

#include "gui/growth_params/growth_mod_gui_panel.hpp"
#include "gui/growth_params/models/growth_model_wizard_data.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"

class GrowthModelWizard;
class KELEnableGroupObs;

/// The page "select": a cyclic model, a time-dependent model or both.
class GrowthModelTypesPanel : public KELWizardPanel {
    FXDECLARE(GrowthModelTypesPanel)
protected:
    GrowthModelTypesPanel() {}

public:
    GrowthModelTypesPanel(FX::FXComposite* parent, GrowthModelWizardData* data);

    bool IsValid() override;
    int NextPage() override;

    GrowthModelWizardData* data = nullptr;  ///< the wizard's
};

/// The page "cycles": the cyclic model family, and the user library of NASGRO v4 materials.
class GrowthModelSelectPanel : public KELWizardPanel, public IntObserver {
    FXDECLARE(GrowthModelSelectPanel)
protected:
    GrowthModelSelectPanel() {}

public:
    enum { ID_BROWSE = 54, ID_SELECT = 55 };

    GrowthModelSelectPanel(FX::FXComposite* parent, GrowthModelWizard* wizard, GrowthModelWizardData* data);
    ~GrowthModelSelectPanel() override;

    bool IsValid() override;
    void Apply() override;
    int NextPage() override;
    /// The watch on the cyclic kind.
    void Update(int value, int tag) override;

    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSelect(FX::FXObject*, FX::FXSelector, void*);

    GrowthModelWizard* wizard = nullptr;    ///< not owned
    GrowthModelWizardData* data = nullptr;  ///< the wizard's
    GrowthMaterialLibrary library;          ///< reader, materials, path, source choice
    ObsBool userModelAvailable{false};      ///< the hook file defines on_cycles_growth_rate
    FX::FXButton* selectButton = nullptr;
    FX::FXButton* browseButton = nullptr;
    FX::FXTextField* pathField = nullptr;

private:
    /// The error box of a library that could not be read.
    void ShowReadError(const KTools::String& lineText);
};

/// The pages "ctemp" (mode 0) and "ttemp" (mode 1): temperature dependence.
class GrowthModelTempPanel : public KELWizardPanel {
    FXDECLARE(GrowthModelTempPanel)
protected:
    GrowthModelTempPanel() {}

public:
    GrowthModelTempPanel(FX::FXComposite* parent, GrowthModelWizardData* data, int mode);

    void Activate() override;
    void Apply() override;

    GrowthModelWizardData* data = nullptr;
    int mode = 0;
};

/// The page "time": the time-dependent model family.
class GrowthModelTimePanel : public KELWizardPanel {
    FXDECLARE(GrowthModelTimePanel)
protected:
    GrowthModelTimePanel() {}

public:
    GrowthModelTimePanel(FX::FXComposite* parent, GrowthModelWizardData* data);

    void Apply() override;
    int NextPage() override;

    GrowthModelWizardData* data = nullptr;
    ObsBool userModelAvailable{false};  ///< the hook file defines on_time_growth_rate
};

/// The pages "cpanel" (mode 0, the cyclic model) and "tpanel" (mode 1, the time model): the
/// growth model page on the record's model of its mode; Apply hands its edited model back.
class GrowthModelWizPanel : public GrowthModGuiPanel {
    FXDECLARE(GrowthModelWizPanel)
protected:
    GrowthModelWizPanel() {}

public:
    GrowthModelWizPanel(FX::FXComposite* parent, GrowthModelWizardData* data, int mode);

    void Activate() override;
    void Apply() override;
    int NextPage() override;
    void LeaveBackwards() override;

    GrowthModelWizardData* data = nullptr;
    int mode = 0;
};

class GrowthModelWizard : public KELVsWizard {
public:
    GrowthModelWizard(FX::FXWindow* owner, const KTools::String& title);
    ~GrowthModelWizard() override;

    /// The FE model's units code, which the model pages start a new model on (0: unknown).
    void SetStartUnits(int units);

    KTools::String title;
    GrowthModelWizardData data;
    GrowthModelTypesPanel* typesPage = nullptr;   ///< "select"; owned by its step dialog
    GrowthModelSelectPanel* cyclesPage = nullptr; ///< "cycles"
    GrowthModelTempPanel* cTempPage = nullptr;    ///< "ctemp"
    GrowthModelWizPanel* cPanelPage = nullptr;    ///< "cpanel"
    GrowthModelTimePanel* timePage = nullptr;     ///< "time"
    GrowthModelTempPanel* tTempPage = nullptr;    ///< "ttemp"
    GrowthModelWizPanel* tPanelPage = nullptr;    ///< "tpanel"
};
