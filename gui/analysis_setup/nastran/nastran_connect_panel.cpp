#include "gui/analysis_setup/nastran/nastran_connect_panel.hpp"

#include "gui/analysis_setup/models/ansys_connect_rules.hpp"
#include "gui/analysis_setup/models/nastran_connect_rules.hpp"
#include "gui/analysis_setup/models/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/analysis_setup/nastran/nastran_extra_connection_wizard.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_toggle_lists.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;

FXDEFMAP(NastranConnectPanel) NastranConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, NastranConnectPanel::ID_CONSTRAINT, NastranConnectPanel::onCmdConstraint),
    FXMAPFUNC(SEL_COMMAND, NastranConnectPanel::ID_CONTACT, NastranConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, NastranConnectPanel::ID_ADD_CONNECTION, NastranConnectPanel::onCmdAddConnection),
    FXMAPFUNC(SEL_COMMAND, NastranConnectPanel::ID_DELETE_CONNECTION, NastranConnectPanel::onCmdDeleteConnection),
    FXMAPFUNC(SEL_COMMAND, NastranConnectPanel::ID_VIEW_COMMAND, NastranConnectPanel::onCmdViewCommand),
};
FXIMPLEMENT(NastranConnectPanel, KELWizardPanel, NastranConnectPanelMap, ARRAYNUMBER(NastranConnectPanelMap))

using SetupPage::kListGroupOpts;
using SetupPage::Row;
using SetupPage::Tr;


NastranConnectPanel::NastranConnectPanel(FXComposite* parent, KELWizard* owner, NastranOptsData* options,
                                         const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      fem_model(femModel),
      model(options),
      static_analysis(staticAnalysis)
{
    data = owner;

    // 1. The frame of everything.
    auto* outer = new FXGroupBox(this, Tr("NASTRAN local/global model connection:"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    // 2. The main connection.
    auto* main = new FXGroupBox(boxes, "", kListGroupOpts);
    auto* mainFrame = new FXVerticalFrame(main, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* typeRow = Row(mainFrame);
    new KELRadioButtonObs(&model->connection_type, 0, typeRow, Tr("Merge nodes"));
    new KELRadioButtonObs(&model->connection_type, 1, typeRow, Tr("Constraint equations"));
    new KELRadioButtonObs(&model->connection_type, 2, typeRow, Tr("Contact conditions"));
    constraint_button = new FXButton(typeRow, Tr(" Constraint "), nullptr, this, ID_CONSTRAINT);
    AddEnableGroup(model->connection_type, 1, 1)->AddWidget(constraint_button);
    contact_button = new FXButton(typeRow, Tr(" Contact "), nullptr, this, ID_CONTACT);
    AddEnableGroup(model->connection_type, 2, 2)->AddWidget(contact_button);

    // The local set names, sorted when the list is short, none checked. The flags are emptied
    // first so that they stay parallel to the names even on an option model used before.
    ConnectLists::OfferLocalSetNames(fem_model, model->merge_surf_labels, model->merge_surf_flags,
                                     model->global_surf_labels, model->global_surf_flags);

    auto* localBox = new FXGroupBox(mainFrame, Tr("Local node sets to merge/constrain:"), kListGroupOpts);
    local_list = new KELToggleList(&model->merge_surf_flags, model->merge_surf_labels, localBox, nullptr, 0,
                                   FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    auto* globalBox = new FXGroupBox(mainFrame, Tr("Global node sets to merge/constrain:"), kListGroupOpts);
    global_list = new KELToggleList(&model->global_surf_flags, model->global_surf_labels, globalBox, nullptr, 0,
                                    FXuint(LAYOUT_FILL) | FRAME_SUNKEN);

    // 3. The extra connections.
    const SetupPage::ExtraConnectionsBox extra =
        SetupPage::AddExtraConnectionsBox(boxes, selected_connection, this, ID_ADD_CONNECTION, ID_DELETE_CONNECTION);
    connection_list = extra.list;
    add_button = extra.add;
    delete_button = extra.remove;

    // 4. The command.
    const SetupPage::ConnectCommandRow command =
        SetupPage::AddConnectCommandRow(boxes, Tr("NASTRAN command:"), this, ID_VIEW_COMMAND, static_analysis, model->file_only);
    command_button = command.view;
    file_only_check = command.fileOnly;

    registrations.Add(selected_connection, static_cast<IntObserver*>(this));
    RefreshConnectionList();
    global_file_read = false;

    // The enable groups follow the connection type from its first notification: give them one.
    model->connection_type.Set(model->connection_type.Get());
}

NastranConnectPanel::~NastranConnectPanel() = default;

void NastranConnectPanel::Activate()
{
    const NastranConnect::ConnectRefill refill = NastranConnect::RefillConnectPage(*model, fem_model, connection_labels);

    local_list->SetItems(&model->merge_surf_flags, model->merge_surf_labels);
    for (int i = 0; i < refill.localChecks.Count(); ++i)
        if (refill.localChecks[i]) local_list->SetItemState(i, true);

    if (refill.globalFileMissing) {
        SetupPage::ShowConnectGlobalError(this, true);
        return;
    }
    if (refill.globalFileRead) global_file_read = true;

    global_names = model->global_surf_labels;
    global_list->SetItems(&model->global_surf_flags, model->global_surf_labels);
    for (int i = 0; i < refill.globalChecks.Count(); ++i)
        if (refill.globalChecks[i]) global_list->SetItemState(i, true);

    if (refill.labelsRebuilt) {
        RefreshConnectionList();
        delete_button->enable();
    }
}

bool NastranConnectPanel::IsValid() { return NastranConnect::ConnectPageValid(*model, global_file_read); }

void NastranConnectPanel::RefreshConnectionList()
{
    SetupPage::FillConnectionList(connection_list, connection_labels);
    selected_connection.Set(-1);
}

void NastranConnectPanel::Update(int value, int)
{
    (value >= 0 && connection_labels.Count() > 0) ? delete_button->enable() : delete_button->disable();
}

long NastranConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    RunNastranConstraintDialog(this, model->locglob_constraint);
    return 1;
}

long NastranConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    RunNastranContactDialog(this, "NASTRAN Contact Options", String("local_global"), model->locglob_contact);
    return 1;
}

long NastranConnectPanel::onCmdAddConnection(FXObject*, FXSelector, void*)
{
    NastranExtraConnectWizard extra(this);
    extra.page->InitFromOptions(*model);
    if (UiPrompter::Current().RunModal(extra) != 0 && extra.page->AppendConnection(*model, connection_labels))
        RefreshConnectionList();
    return 1;
}

long NastranConnectPanel::onCmdDeleteConnection(FXObject*, FXSelector, void*)
{
    if (NastranConnect::DeleteExtraConnection(*model, connection_labels, selected_connection.Get()))
        RefreshConnectionList();
    return 1;
}

long NastranConnectPanel::onCmdViewCommand(FXObject*, FXSelector, void*)
{
    SetupPage::EditConnectCommand(this, Tr("NASTRAN Command Line"), wizard, model->command,
                                  [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
