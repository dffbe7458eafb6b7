#pragma once
// The check options dialog of the mesh file page: one check button per mesh check of the FE
// readers, each bound to an observed flag of the panel, and the panel's own copy of the check
// word that follows the flags. The page's word changes only when the dialog is accepted.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class CheckMeshPanel : public KELDialogPanel, public BoolObserver {
    FXDECLARE(CheckMeshPanel)

public:
    /// Builds the rows, observes the five flags (tags 0 to 4) and starts with the word 0.
    CheckMeshPanel(FX::FXComposite* parent, KELDialogBox* dialog);
    /// For the toolkit's maker: the flags only.
    CheckMeshPanel();
    ~CheckMeshPanel() override;

    /// Sets the word and the five flags from `word` without the flags changing the word back.
    void SetWord(int word);
    /// Flag number `tag` changed: its bit of the word follows, unless the panel is updating.
    void Update(bool value, int tag) override;

    bool updating = false;
    int checkWord = 0;
    ObsBool checks[5];

private:
    ObsRegistrations registrations_;
};

/// The " Choose Checks " action: builds the "Check Mesh Options" dialog over `owner`, loads
/// `checkWord` into its panel and runs it through the current prompter. Accept copies the
/// panel's word into `checkWord` and answers true; Cancel leaves it and answers false.
bool ChooseMeshChecks(FX::FXWindow* owner, int& checkWord);
