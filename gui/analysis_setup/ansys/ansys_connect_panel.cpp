/*
 * Fits the shared connection page to ANSYS by passing the borrowed option model, with the page's
 * own label cache and label list, to the AnsysConnect rules or to a dialog. Activate rebuilds that
 * state, so the validity and delete checks, which read it, follow the latest refill.
 */
#include "gui/analysis_setup/ansys/ansys_connect_panel.hpp"

#include "gui/analysis_setup/ansys/ansys_contact_dialogs.hpp"
#include "gui/analysis_setup/ansys/ansys_extra_connection_wizard.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"

using namespace FX;

FXIMPLEMENT(AnsysConnectPanel, ConnectionPanel, nullptr, 0)

AnsysConnectPanel::AnsysConnectPanel(FXComposite* parent, KELWizard* owner, AnsysOptsData* options,
                                     const KTools::FemModel* femModel, bool staticAnalysis)
    : ConnectionPanel(parent, owner, femModel, SetupRows::AnsysConnectPage(*options, staticAnalysis)), model(options)
{
}

void AnsysConnectPanel::Activate()
{
    const AnsysConnect::ConnectRefill refill =
        AnsysConnect::RefillConnectPage(*model, fem_model, show_all_labels.Get(), label_cache, connection_labels);
    if (ShowRefill(refill)) RefreshConnectionList();
}

bool AnsysConnectPanel::IsValid() { return AnsysConnect::ConnectPageValid(*model, global_file_read); }

bool AnsysConnectPanel::CanDelete(int index) const
{
    // The placeholder row sits at index 0 while the model holds no extra connection, so 0 < 0
    // fails and it cannot be deleted; a negative index is refused first.
    return index >= 0 && index < connection_labels.Count() && index < AnsysConnect::ExtraConnectionCount(*model);
}

void AnsysConnectPanel::RunAction(SetupRows::Action action)
{
    if (action == SetupRows::Action::Constraint) RunConstraintDialog(this, model->locglob_constraint);
    if (action == SetupRows::Action::Contact) RunLocalGlobalContactDialog(this, model->locglob_contact);
}

void AnsysConnectPanel::AddConnection()
{
    AnsysExtraConnectWizard extra(this);
    RunExtraConnectionWizard(extra, *model, &label_cache);
}

bool AnsysConnectPanel::DeleteConnection(int index)
{
    return AnsysConnect::DeleteExtraConnection(*model, connection_labels, index);
}
