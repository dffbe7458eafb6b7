#pragma once
// The one-page wizard "ABAQUS Extra Local/Global Connection" that the ABAQUS connection page runs
// to define one more connection between the global and the local model: a self contact, a
// contact pair or a tie between checked global and local surfaces, with its contact parameters
// or constraint options. Built by the connection page for one use; the option model changes only
// in AppendConnection (and its global file labels when InitFromOptions reads them).
#include <fx.h>

#include "gui/analysis_setup/models/abaqus_connect_rules.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class AbaqusOptsData;
class KELToggleList;
class KELCheckButtonObs;

class AbaqusExtraConnectPanel : public KELWizardPanel {
    FXDECLARE(AbaqusExtraConnectPanel)
protected:
    AbaqusExtraConnectPanel() {}

public:
    enum { ID_CONTACT = FX::FXHorizontalFrame::ID_LAST, ID_CONSTRAINT, ID_LAST };

    /// `femModel` (may be null) gives the surface interactions already defined locally.
    AbaqusExtraConnectPanel(FX::FXComposite* parent, KELWizard* wizard, const KTools::FemModel* femModel);
    AbaqusExtraConnectPanel(const AbaqusExtraConnectPanel&) = delete;
    AbaqusExtraConnectPanel& operator=(const AbaqusExtraConnectPanel&) = delete;

    /// Starts the page from the option model (see ExtraConnectionDraft::InitFromOptions) and
    /// shows its lists; `cache` is the connection page's, when it has one.
    void InitFromOptions(AbaqusOptsData& model, AbaqusConnect::GlobalDeckCache* cache = nullptr);
    /// Binds the two check lists to the draft's names (unchecked) when they do not show them.
    void Activate() override;
    bool IsValid() override;
    /// After Finish: appends the connection to `model` and its label to `connectionLabels`;
    /// false when the page does not define a complete connection.
    bool AppendConnection(AbaqusOptsData& model, KTools::List<KTools::String>& connectionLabels) const;

    long onCmdContact(FX::FXObject*, FX::FXSelector, void*);
    long onCmdConstraint(FX::FXObject*, FX::FXSelector, void*);

    /// The kind, the two name lists with their flags, the contact and constraint records.
    AbaqusConnect::ExtraConnectionDraft draft;
    KELToggleList* global_list = nullptr;
    KELToggleList* local_list = nullptr;
    FX::FXButton* contact_button = nullptr;
    FX::FXButton* constraint_button = nullptr;
    KELCheckButtonObs* master_check = nullptr;

private:
    void Rebind(bool always);
};

class AbaqusExtraConnectWizard : public KELWizard {
    FXDECLARE(AbaqusExtraConnectWizard)
protected:
    AbaqusExtraConnectWizard() {}

public:
    AbaqusExtraConnectWizard(FX::FXWindow* owner, const KTools::FemModel* femModel);

    AbaqusExtraConnectPanel* page = nullptr;  ///< a child of the switcher
};
