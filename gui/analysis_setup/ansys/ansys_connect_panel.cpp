#include "gui/analysis_setup/ansys/ansys_connect_panel.hpp"

#include "gui/analysis_setup/ansys/ansys_contact_dialogs.hpp"
#include "gui/analysis_setup/ansys/ansys_extra_connection_wizard.hpp"
#include "gui/analysis_setup/models/ansys_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_toggle_lists.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;

FXDEFMAP(AnsysConnectPanel) AnsysConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AnsysConnectPanel::ID_CONSTRAINT, AnsysConnectPanel::onCmdConstraint),
    FXMAPFUNC(SEL_COMMAND, AnsysConnectPanel::ID_CONTACT, AnsysConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, AnsysConnectPanel::ID_ADD_CONNECTION, AnsysConnectPanel::onCmdAddConnection),
    FXMAPFUNC(SEL_COMMAND, AnsysConnectPanel::ID_DELETE_CONNECTION, AnsysConnectPanel::onCmdDeleteConnection),
    FXMAPFUNC(SEL_COMMAND, AnsysConnectPanel::ID_VIEW_COMMAND, AnsysConnectPanel::onCmdViewCommand),
};
FXIMPLEMENT(AnsysConnectPanel, KELWizardPanel, AnsysConnectPanelMap, ARRAYNUMBER(AnsysConnectPanelMap))

using SetupPage::kListGroupOpts;
using SetupPage::Row;
using SetupPage::Tr;

namespace {

constexpr FXint kTolColumns = 16;

}  // namespace

AnsysConnectPanel::AnsysConnectPanel(FXComposite* parent, KELWizard* owner, AnsysOptsData* options,
                                     const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      fem_model(femModel),
      model(options),
      static_analysis(staticAnalysis)
{
    data = owner;

    // 1. The frame of everything.
    auto* outer = new FXGroupBox(this, Tr("ANSYS local/global model connection:"),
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

    auto* tolRow = Row(mainFrame);
    new FXLabel(tolRow, Tr("Merge tolerance: "));
    auto* tolField = new KELFloatFieldObs(&model->merge_tol, tolRow, kTolColumns, nullptr, 0,
                                          FXuint(TEXTFIELD_NORMAL) | TEXTFIELD_REAL | JUSTIFY_LEFT);
    AddEnableGroup(model->connection_type, 0, 0)->AddWidget(static_cast<FXTextField*>(tolField));
    new FXLabel(tolRow, Tr("Local connection midsides:"));
    new KELRadioButtonObs(&model->connection_modify, 0, tolRow, Tr("retain"));
    new KELRadioButtonObs(&model->connection_modify, 1, tolRow, Tr("remove"));

    // The local component names, sorted when the list is short, none checked.
    ConnectLists::OfferLocalSetNames(fem_model, model->merge_surf_labels, model->merge_surf_flags,
                                     model->global_surf_labels, model->global_surf_flags);

    auto* localBox = new FXGroupBox(mainFrame, Tr("Local component(s) to merge/constrain:"), kListGroupOpts);
    local_list = new KELToggleList(&model->merge_surf_flags, model->merge_surf_labels, localBox, nullptr, 0,
                                   FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    auto* globalBox = new FXGroupBox(mainFrame, Tr("Global component(s) to merge/constrain:"), kListGroupOpts);
    show_all_check = new KELCheckButtonObs(&show_all_labels, globalBox, Tr("Show all labels"));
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
        SetupPage::AddConnectCommandRow(boxes, Tr("ANSYS command:"), this, ID_VIEW_COMMAND, static_analysis, model->file_only);
    command_button = command.view;
    file_only_check = command.fileOnly;

    registrations.Add(selected_connection, static_cast<IntObserver*>(this));
    RefreshConnectionList();
    show_all_labels.Set(false);
    registrations.Add(show_all_labels, static_cast<BoolObserver*>(this));
    global_file_read = false;

    // The enable groups follow the connection type from its first notification: give them one.
    model->connection_type.Set(model->connection_type.Get());
}

AnsysConnectPanel::~AnsysConnectPanel() = default;

void AnsysConnectPanel::Activate()
{
    const AnsysConnect::ConnectRefill refill =
        AnsysConnect::RefillConnectPage(*model, fem_model, show_all_labels.Get(), label_cache, connection_labels);

    local_list->SetItems(&model->merge_surf_flags, model->merge_surf_labels);
    for (int i = 0; i < refill.localChecks.Count(); ++i)
        if (refill.localChecks[i]) local_list->SetItemState(i, true);

    if (refill.globalFileMissing || !refill.globalFileError.IsEmpty()) {
        SetupPage::ShowConnectGlobalError(this, refill.globalFileMissing, refill.globalFileError);
        return;
    }
    if (refill.globalFileRead) global_file_read = true;
    if (refill.switchShowAllOn) {
        refill_guard = true;
        show_all_labels.Set(true);
        refill_guard = false;
    }

    global_names = model->global_surf_labels;
    global_list->SetItems(&model->global_surf_flags, model->global_surf_labels);
    for (int i = 0; i < refill.globalChecks.Count(); ++i)
        if (refill.globalChecks[i]) global_list->SetItemState(i, true);

    RefreshConnectionList();
}

bool AnsysConnectPanel::IsValid() { return AnsysConnect::ConnectPageValid(*model, global_file_read); }

void AnsysConnectPanel::RefreshConnectionList()
{
    SetupPage::FillConnectionList(connection_list, connection_labels);
    selected_connection.Set(-1);
}

void AnsysConnectPanel::Update(int value, int)
{
    // The row "<none defined>" is no connection.
    const bool on = value >= 0 && value < connection_labels.Count() && value < AnsysConnect::ExtraConnectionCount(*model);
    on ? delete_button->enable() : delete_button->disable();
}

void AnsysConnectPanel::Update(bool, int)
{
    if (refill_guard) return;
    Activate();
}

long AnsysConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    RunConstraintDialog(this, model->locglob_constraint);
    return 1;
}

long AnsysConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    RunLocalGlobalContactDialog(this, model->locglob_contact);
    return 1;
}

long AnsysConnectPanel::onCmdAddConnection(FXObject*, FXSelector, void*)
{
    AnsysExtraConnectWizard extra(this);
    extra.page->InitFromOptions(*model, &label_cache);
    if (UiPrompter::Current().RunModal(extra) != 0 && extra.page->AppendConnection(*model, connection_labels))
        RefreshConnectionList();
    return 1;
}

long AnsysConnectPanel::onCmdDeleteConnection(FXObject*, FXSelector, void*)
{
    if (AnsysConnect::DeleteExtraConnection(*model, connection_labels, selected_connection.Get()))
        RefreshConnectionList();
    return 1;
}

long AnsysConnectPanel::onCmdViewCommand(FXObject*, FXSelector, void*)
{
    SetupPage::EditConnectCommand(this, Tr("ANSYS Command Line"), wizard, model->command,
                                  [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
