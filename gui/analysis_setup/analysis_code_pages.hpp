#pragma once
// The first pages of the analysis options wizard: the growth wizard's page "Code" (analysis
// code, base file name, current growth step), the static wizard's page "Code" (analysis code
// only) and its page "StaticFile" (the analysis database file to write). They publish
// "analysis_code", "base_name" and "current_step" in the wizard's dictionary. The rules that
// decide when they let the user go on are KelSetup's (models/analysis_page_rules.hpp).
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/string.hpp"

class KELFilePanel;
class KELRadioButtonObs;

/// The model type codes in the order of their radio buttons, with the buttons' labels.
constexpr int kSetupCodes[5] = {2, 4, 8, 16, 32};

/// The growth wizard's page "Code".
class AnalysisCodePanel : public KELWizardPanel {
    FXDECLARE(AnalysisCodePanel)
protected:
    AnalysisCodePanel() {}

public:
    /// `codes` the bit set of offered model type codes.
    AnalysisCodePanel(FX::FXComposite* parent, KELWizard* wizard, int codes);

    /// Base name not empty, step 0 or more, file-name part free of blanks and of characters
    /// that are no letters, digits, ".", "_" or "-" (the message label says which are allowed).
    bool IsValid() override;
    int NextPage() override;
    /// Sets the code (observers told); when it is offered, disables the other offered buttons.
    void FixAnalysisCode(int code);

    KELWizard* wizard = nullptr;
    int offered_codes = 0;
    ObsInt analysis_code{0};
    KELRadioButtonObs* code_buttons[5] = {};  ///< null for codes not offered
    ObsString base_name;
    ObsInt current_step{1};
    FX::FXLabel* message_label = nullptr;  ///< why the base name is refused
};

/// The static wizard's page "Code".
class StaticAnalysisCodePanel : public KELWizardPanel {
    FXDECLARE(StaticAnalysisCodePanel)
protected:
    StaticAnalysisCodePanel() {}

public:
    /// `start` the first code; -1 is replaced by 2 once published.
    StaticAnalysisCodePanel(FX::FXComposite* parent, KELWizard* wizard, int codes, int start);

    bool IsValid() override;
    int NextPage() override;
    void FixAnalysisCode(int code);

    KELWizard* wizard = nullptr;
    int offered_codes = 0;
    ObsInt analysis_code{0};
    KELRadioButtonObs* code_buttons[5] = {};
};

/// The static wizard's page "StaticFile": the `.fdb` file the analysis writes.
class StaticAnalFilePanel : public KELWizardPanel {
    FXDECLARE(StaticAnalFilePanel)
protected:
    StaticAnalFilePanel() {}

public:
    StaticAnalFilePanel(FX::FXComposite* parent, KELWizard* wizard);
    ~StaticAnalFilePanel() override;

    /// Puts the proposed file back into the chooser, which goes to its remembered folder when
    /// it is made.
    void create() override;
    /// Follows the chooser into "base_name"; refuses the uncracked model's name, blanks and
    /// unsafe characters in the file name, and the open database and global model files.
    bool IsValid() override;
    void Apply() override;

    /// The uncracked model's path: its base name is refused, and the warning names it.
    void SetUncrackedName(const KTools::String& uncrackedPath);
    /// Makes the chooser select `path` (nothing for an empty path).
    void ProposeFile(const KTools::String& path);

    KELWizard* wizard = nullptr;
    KELFilePanel* chooser = nullptr;
    FX::FXLabel* warning_label = nullptr;
    KTools::String uncracked_name;
    KTools::String base_name;
    int current_step = -1;
    FX::FXLabel* message_label = nullptr;  ///< why the chosen file is refused, beyond the warning
    /// Files a run must not overwrite: the open database and the global model (either may be empty).
    KTools::String open_database;
    KTools::String global_model;
    KTools::String proposed_file;

private:
    FX::FXObject* next_forwarder = nullptr;  ///< owned: a double click presses Next while valid
};
