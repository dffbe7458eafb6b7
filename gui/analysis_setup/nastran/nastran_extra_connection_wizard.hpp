#pragma once
// The one-page wizard "NASTRAN Extra Local/Global Connection" that the NASTRAN connection page
// runs to define one more connection between the global and the local model: a paired contact or
// constrained surfaces between checked global and local node sets, with its contact or
// constraint parameters. Built by the connection page for one use; the option model changes only
// in AppendConnection (and its global file labels when InitFromOptions reads them).
#include <fx.h>

#include "gui/analysis_setup/models/nastran_connect_rules.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class NastranOptsData;
class KELToggleList;

class NastranExtraConnectPanel : public KELWizardPanel {
    FXDECLARE(NastranExtraConnectPanel)
protected:
    NastranExtraConnectPanel() {}

public:
    enum { ID_CONTACT = FX::FXHorizontalFrame::ID_LAST, ID_CONSTRAINT, ID_LAST };

    NastranExtraConnectPanel(FX::FXComposite* parent, KELWizard* wizard);
    NastranExtraConnectPanel(const NastranExtraConnectPanel&) = delete;
    NastranExtraConnectPanel& operator=(const NastranExtraConnectPanel&) = delete;

    /// Starts the page from the option model (see ExtraConnectionDraft::InitFromOptions) and
    /// shows its lists; a global file that cannot be opened is reported and leaves the lists
    /// empty, so the wizard cannot be finished.
    void InitFromOptions(NastranOptsData& model);
    /// Rebinds the two toggle lists to the draft's names and flags.
    void Activate() override;
    bool IsValid() override;
    /// After Finish: appends the connection to `model` and its label to `connectionLabels`;
    /// false when the page does not define a complete connection.
    bool AppendConnection(NastranOptsData& model, KTools::List<KTools::String>& connectionLabels) const;

    long onCmdContact(FX::FXObject*, FX::FXSelector, void*);
    long onCmdConstraint(FX::FXObject*, FX::FXSelector, void*);

    /// The kind, the two name lists with their flags, the contact and constraint records.
    NastranConnect::ExtraConnectionDraft draft;
    KELToggleList* global_list = nullptr;
    KELToggleList* local_list = nullptr;
    FX::FXButton* contact_button = nullptr;
    FX::FXButton* constraint_button = nullptr;

private:
    /// Binds each toggle list to the draft's names and flags (clearing the flags), always or only
    /// when it does not show them.
    void Rebind(bool always);
};

class NastranExtraConnectWizard : public KELWizard {
    FXDECLARE(NastranExtraConnectWizard)
protected:
    NastranExtraConnectWizard() {}

public:
    explicit NastranExtraConnectWizard(FX::FXWindow* owner);

    NastranExtraConnectPanel* page = nullptr;  ///< a child of the switcher
};
