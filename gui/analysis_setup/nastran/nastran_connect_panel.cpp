/*
 * Supplies the NASTRAN steps of the shared connection page as thin overrides, which pass the
 * wizard's option model to the NastranConnect rules or to a dialog. Activate has the rules refill
 * the model and connection_labels and then shows the result; IsValid goes by that model and by
 * global_file_read. Extra connections are added through a wizard of their own and deleted by
 * index.
 */
#include "gui/analysis_setup/nastran/nastran_connect_panel.hpp"

#include "gui/analysis_setup/models/nastran_connect_rules.hpp"
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/analysis_setup/nastran/nastran_extra_connection_wizard.hpp"

using namespace FX;
using KTools::String;

FXIMPLEMENT(NastranConnectPanel, ConnectionPanel, nullptr, 0)

NastranConnectPanel::NastranConnectPanel(FXComposite* parent, KELWizard* owner, NastranOptsData* options,
                                         const KTools::FemModel* femModel, bool staticAnalysis)
    : ConnectionPanel(parent, owner, femModel, SetupRows::NastranConnectPage(*options, staticAnalysis)), model(options)
{
}

void NastranConnectPanel::Activate()
{
    const NastranConnect::ConnectRefill refill = NastranConnect::RefillConnectPage(*model, fem_model, connection_labels);
    // A refill that ShowRefill turns down ends here, with the connection list and the Delete
    // button as they were.
    if (!ShowRefill(refill)) return;
    if (refill.labelsRebuilt) {
        RefreshConnectionList();
        // Delete comes on although no row need be selected, so a press without a selection has to
        // leave the model unchanged.
        delete_button->enable();
    }
}

bool NastranConnectPanel::IsValid() { return NastranConnect::ConnectPageValid(*model, global_file_read); }

void NastranConnectPanel::RunAction(SetupRows::Action action)
{
    if (action == SetupRows::Action::Constraint) RunNastranConstraintDialog(this, model->locglob_constraint);
    if (action == SetupRows::Action::Contact)
        RunNastranContactDialog(this, "NASTRAN Contact Options", String("local_global"), model->locglob_contact);
}

void NastranConnectPanel::AddConnection()
{
    NastranExtraConnectWizard extra(this);
    RunExtraConnectionWizard(extra, *model);
}

bool NastranConnectPanel::DeleteConnection(int index)
{
    return NastranConnect::DeleteExtraConnection(*model, connection_labels, index);
}
