/*
 * Lays out the ABAQUS rows on the shared connection page and leaves the rules to the AbaqusConnect
 * functions, which work on the wizard's option model. A showing runs the refill first, then puts
 * its result on the controls, then lists the extra connections. The interaction names and
 * connection labels are state of the page: the refill receives both, the contact dialog offers the
 * names, and a deletion looks up its entry with the labels.
 */
#include "gui/analysis_setup/abaqus/abaqus_connect_panel.hpp"

#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/analysis_setup/abaqus/abaqus_extra_connection_wizard.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"

using namespace FX;
using KTools::List;
using KTools::String;

FXIMPLEMENT(AbaqusConnectPanel, ConnectionPanel, nullptr, 0)

AbaqusConnectPanel::AbaqusConnectPanel(FXComposite* parent, KELWizard* owner, AbaqusOptsData* options,
                                       const KTools::FemModel* femModel, bool staticAnalysis)
    : ConnectionPanel(parent, owner, femModel, SetupRows::AbaqusConnectPage(*options, staticAnalysis)), model(options)
{
    // The names are copied, so the page's list can differ from the local model's afterwards.
    if (fem_model != nullptr && fem_model->modelValues.Contains("surface interactions")) {
        const List<String>* names = KTools::FemModel::GetStringListValue(fem_model->modelValues, "surface interactions");
        if (names != nullptr) interaction_names = *names;
    }
}

void AbaqusConnectPanel::Activate()
{
    const AbaqusConnect::ConnectRefill refill = AbaqusConnect::RefillConnectPage(
        *model, fem_model, show_all_labels.Get(), label_cache, interaction_names, connection_labels);
    // When the result cannot be shown, the connection list and the delete button stay as they
    // were.
    if (!ShowRefill(refill)) return;
    if (AbaqusConnect::ExtraConnectionCount(*model) > 0) {
        RefreshConnectionList();
        delete_button->enable();
    }
}

bool AbaqusConnectPanel::IsValid() { return AbaqusConnect::ConnectPageValid(*model, global_file_read); }

void AbaqusConnectPanel::RunAction(SetupRows::Action action)
{
    // Both dialogs edit the record in place and leave it alone on Cancel, so their results need no
    // check.
    if (action == SetupRows::Action::Constraint) RunAbaqusConstraintDialog(this, model->locglob_constraint);
    if (action == SetupRows::Action::Contact) RunAbaqusContactDialog(this, false, interaction_names, model->locglob_contact);
}

void AbaqusConnectPanel::AddConnection()
{
    AbaqusExtraConnectWizard extra(this, fem_model);
    // The extra wizard gets the page's cache, so a deck already scanned can be reused.
    RunExtraConnectionWizard(extra, *model, &label_cache);
}

bool AbaqusConnectPanel::DeleteConnection(int index)
{
    return AbaqusConnect::DeleteExtraConnection(*model, connection_labels, index);
}
