#pragma once
// The fretting results wizard: one page naming the results of the two load cases "P + Qmax" and
// "P + Qmin" (a file and a load step each) or one .dtp file of many load steps, and the
// load-step picker a scanned file of several load steps opens. The rules live in
// FretGui::FretResultsInput; the page binds them to its controls and asks the user through the
// UI prompter.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/fretting/models/fret_results_input.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class KELScrollToggleList;

/// "Choose one:" of a list of load steps; valid with exactly one ticked.
class PickLCPanel : public KELDialogPanel {
    FXDECLARE(PickLCPanel)
protected:
    PickLCPanel() {}

public:
    PickLCPanel(FX::FXComposite* parent, KELDataMixin* dialog, const KTools::List<KTools::ResultsId>& steps);
    bool IsValid() override;
    /// The index of the ticked load step when exactly one is ticked, else -1.
    int Ticked() const;

    KTools::List<KTools::ResultsId> steps;
    KTools::List<KTools::String> names;
    ObsList<bool> flags;
    KELScrollToggleList* list = nullptr;
};

class FrettingResultsPanel : public KELWizardPanel {
    FXDECLARE(FrettingResultsPanel)
protected:
    FrettingResultsPanel() {}

public:
    enum { ID_BROWSE_QMAX = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_QMIN, ID_BROWSE_DTP, ID_LAST };

    FrettingResultsPanel(FX::FXComposite* parent, KELWizard* wizard, const KTools::String& modelExtension);

    bool IsValid() override { return input.IsValid(); }
    int NextPage() override { return 0; }

    long onCmdBrowseQmax(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseQmin(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseDtp(FX::FXObject*, FX::FXSelector, void*);

    /// Asks for case k's results file, scans it and lets the user pick its load step.
    void ScanResultsFile(int k);

    FretGui::FretResultsInput input;
    FX::FXButton* browse[3] = {nullptr, nullptr, nullptr};  ///< P + Qmax, P + Qmin, .dtp
};

class FrettingResultsReadWizard : public KELWizard {
    FXDECLARE(FrettingResultsReadWizard)
protected:
    FrettingResultsReadWizard() {}

public:
    /// `modelExtension`: the contact model file's extension in lower case.
    FrettingResultsReadWizard(FX::FXWindow* owner, const FX::FXString& title, const KTools::String& modelExtension);

    FrettingResultsPanel* panel = nullptr;  ///< a child of the switcher
};
