#pragma once
// The viewer's "Preferences" dialog: the main program's pages "Window" and the mouse mapping of
// "3D View" in two tabs, a notice that most settings take effect at the next start, and "Cancel"
// and "Accept". The pages hold the edits; nothing reaches a registry until the caller, after
// "Accept", applies them (ApplyAll) and saves the settings file. Built afresh at every opening,
// so both pages start from the stored values.
#include <fx.h>

#include "gui/base/obs_values.hpp"

class KELSetGuiColorPanel;
class KELSetViewPanel;

class LMPreferenceDialog : public FX::FXDialogBox, public BoolObserver {
    FXDECLARE(LMPreferenceDialog)

protected:
    LMPreferenceDialog() = default;

public:
    /// `ownerWidth` and `ownerHeight`: the owner's size now, for the Window page's "Current".
    LMPreferenceDialog(FX::FXWindow* owner, int ownerWidth, int ownerHeight);
    ~LMPreferenceDialog() override;

    LMPreferenceDialog(const LMPreferenceDialog&) = delete;
    LMPreferenceDialog& operator=(const LMPreferenceDialog&) = delete;

    /// The Window page's Apply, then the mouse page's: into the settings registry (and the
    /// toolkit registry); the file is not saved here.
    void ApplyAll();

    void Update(bool, int) override {}

    long onCmdAccept(FX::FXObject*, FX::FXSelector, void*);

    KELSetGuiColorPanel* windowPage = nullptr;
    KELSetViewPanel* viewPage = nullptr;
    FX::FXButton* acceptButton = nullptr;
};

namespace Viewer {

/// The preferences command's dialog run over `owner` (the main window, with its current size):
/// modal, through the UI prompter. On "Accept" the toolkit registry's "SETTINGS" is copied into
/// the settings registry's, the pages are applied, and true is answered: the caller then saves
/// the settings file. "Cancel" changes nothing and answers false.
bool RunPreferencesDialog(FX::FXWindow* owner, int ownerWidth, int ownerHeight);

}  // namespace Viewer
