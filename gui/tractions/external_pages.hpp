#pragma once
// The external stress page and the temperature page of the crack-face traction wizards, built in
// a step dialog of a KELVsWizard (not owned) like the distribution pages: observed values owned
// by the page, entered in the wizard's dictionary under the keys of traction_keys.hpp when built.
// File questions and their errors go through the UI prompter.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/tractions/models/traction_page_rules.hpp"
#include "ktools/base/string.hpp"

/// "Mesh": a stress (or strain) field that an outside analysis computed on its own mesh.
class MeshTractPanel : public KELWizardPanel {
    FXDECLARE(MeshTractPanel)
protected:
    MeshTractPanel() = default;

public:
    enum { ID_BROWSE_MESH = 54, ID_BROWSE_STRESS = 55 };

    /// `codeMask`: the analysis codes offered (bits 2, 4, 8, 16, 32); `modelCode`: the current
    /// model's, also the form's (SIERRA or the others); `stress`: the stress (true) or strain
    /// (false) variant.
    MeshTractPanel(FX::FXComposite* parent, KELVsWizard* wizard, int codeMask, int modelCode, bool stress);

    bool IsValid() override;
    int NextPage() override;

    long onCmdBrowseMesh(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseStress(FX::FXObject*, FX::FXSelector, void*);

    ObsInt& AnalysisCode() { return analysisCode; }
    ObsString& MeshFile() { return meshFile; }
    ObsString& StressFile() { return stressFile; }
    ObsInt& Step() { return step; }
    ObsInt& Substep() { return substep; }
    ObsDouble& Scale() { return scale; }
    bool IsStress() const { return stress; }

private:
    /// Asks for a file with `patterns` under `title`; the accepted path becomes `target` when the
    /// file opens, the empty text when it does not (after the error box). Cancel changes nothing.
    void Browse(const TractionPages::FilePatterns& patterns, const KTools::String& title, ObsString& target);

    KELVsWizard* wizard = nullptr;
    ObsInt analysisCode{0};
    ObsString meshFile;
    ObsString stressFile;
    ObsInt step{1};
    ObsInt substep{-1};
    ObsDouble scale{1.0};
    bool stress = true;
};

/// "Temp": the temperature of the new load step a traction creates; the last page.
class TempPanel : public KELWizardPanel {
    FXDECLARE(TempPanel)
protected:
    TempPanel() = default;

public:
    enum { ID_BROWSE = 54 };

    TempPanel(FX::FXComposite* parent, KELVsWizard* wizard, int modelCode);

    void Activate() override;
    void Apply() override;

    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);

    ObsInt& Source() { return source; }
    ObsDouble& ConstantTemp() { return constantTemp; }
    ObsString& FileTemp() { return fileTemp; }
    ObsInt& LoadstepTemp() { return loadstepTemp; }
    ObsBool& ThermalExpansion() { return thermalExpansion; }
    /// The radio "Same (dtp) file as external stresses: ".
    FX::FXWindow* SameResultsRadio() const { return sameResultsRadio; }

private:
    KELVsWizard* wizard = nullptr;
    ObsInt source{1};
    ObsDouble constantTemp{0.0};
    ObsString fileTemp;
    ObsInt loadstepTemp{-1};
    ObsBool thermalExpansion{true};
    ObsInt modelCode{0};  ///< the model's analysis code: the Browse patterns
    FX::FXWindow* sameResultsRadio = nullptr;
};
