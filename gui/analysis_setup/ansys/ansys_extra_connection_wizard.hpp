#pragma once
// The one-page wizard "ANSYS Extra Local/Global Connection" that the ANSYS connection page runs to
// define one more connection between the global and the local model: a single or paired contact
// or a paired constraint between checked global and local node components, with its contact or
// constraint parameters. Built by the connection page for one use; the option model changes only
// in AppendConnection (and its global file labels when InitFromOptions reads them).
#include <fx.h>

#include "gui/analysis_setup/models/ansys_connect_rules.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class AnsysOptsData;
class KELToggleList;

class AnsysExtraConnectPanel : public KELWizardPanel {
    FXDECLARE(AnsysExtraConnectPanel)
protected:
    AnsysExtraConnectPanel() {}

public:
    enum { ID_CONTACT = FX::FXHorizontalFrame::ID_LAST, ID_CONSTRAINT, ID_LAST };

    AnsysExtraConnectPanel(FX::FXComposite* parent, KELWizard* wizard);
    AnsysExtraConnectPanel(const AnsysExtraConnectPanel&) = delete;
    AnsysExtraConnectPanel& operator=(const AnsysExtraConnectPanel&) = delete;

    /// Starts the page from the option model (see ExtraConnectionDraft::InitFromOptions) and
    /// shows its lists; `cache` is the connection page's, when it has one.
    void InitFromOptions(AnsysOptsData& model, AnsysConnect::GlobalLabelCache* cache = nullptr);
    /// Rebinds the two toggle lists to the draft's names and flags.
    void Activate() override;
    bool IsValid() override;
    /// After Finish: appends the connection to `model` and its label to `connectionLabels`;
    /// false when the page does not define a complete connection.
    bool AppendConnection(AnsysOptsData& model, KTools::List<KTools::String>& connectionLabels) const;

    long onCmdContact(FX::FXObject*, FX::FXSelector, void*);
    long onCmdConstraint(FX::FXObject*, FX::FXSelector, void*);

    /// The type, the two name lists with their flags, the contact and constraint records.
    AnsysConnect::ExtraConnectionDraft draft;
    KELToggleList* first_list = nullptr;   ///< global components
    KELToggleList* second_list = nullptr;  ///< local components
    FX::FXButton* contact_button = nullptr;
    FX::FXButton* constraint_button = nullptr;

private:
    /// Binds each toggle list to the draft's names and flags (clearing the flags), always or only
    /// when it does not show them.
    void Rebind(bool always);
};

class AnsysExtraConnectWizard : public KELWizard {
    FXDECLARE(AnsysExtraConnectWizard)
protected:
    AnsysExtraConnectWizard() {}

public:
    explicit AnsysExtraConnectWizard(FX::FXWindow* owner);

    AnsysExtraConnectPanel* page = nullptr;  ///< a child of the switcher
};
