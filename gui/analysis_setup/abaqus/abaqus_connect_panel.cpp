#include "gui/analysis_setup/abaqus/abaqus_connect_panel.hpp"

#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/analysis_setup/abaqus/abaqus_extra_connection_wizard.hpp"
#include "gui/analysis_setup/models/abaqus_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_toggle_lists.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;

FXDEFMAP(AbaqusConnectPanel) AbaqusConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AbaqusConnectPanel::ID_CONSTRAINT, AbaqusConnectPanel::onCmdConstraint),
    FXMAPFUNC(SEL_COMMAND, AbaqusConnectPanel::ID_CONTACT, AbaqusConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, AbaqusConnectPanel::ID_ADD_CONNECTION, AbaqusConnectPanel::onCmdAddConnection),
    FXMAPFUNC(SEL_COMMAND, AbaqusConnectPanel::ID_DELETE_CONNECTION, AbaqusConnectPanel::onCmdDeleteConnection),
    FXMAPFUNC(SEL_COMMAND, AbaqusConnectPanel::ID_VIEW_COMMAND, AbaqusConnectPanel::onCmdViewCommand),
};
FXIMPLEMENT(AbaqusConnectPanel, KELWizardPanel, AbaqusConnectPanelMap, ARRAYNUMBER(AbaqusConnectPanelMap))

using SetupPage::kListGroupOpts;
using SetupPage::Row;
using SetupPage::Tr;


AbaqusConnectPanel::AbaqusConnectPanel(FXComposite* parent, KELWizard* owner, AbaqusOptsData* options,
                                       const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;

    // 1. The frame of everything.
    auto* outer = new FXGroupBox(this, Tr("ABAQUS local/global model connection:"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    // 2. The main connection.
    auto* main = new FXGroupBox(boxes, "", kListGroupOpts);
    auto* mainFrame = new FXVerticalFrame(main, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* typeRow = Row(mainFrame);
    new KELRadioButtonObs(&model->connection_type, 0, typeRow, Tr("Merge nodes"));
    new KELRadioButtonObs(&model->connection_type, 1, typeRow, Tr("Tie constraint"));
    new KELRadioButtonObs(&model->connection_type, 2, typeRow, Tr("Contact conditions"));
    constraint_button = new FXButton(typeRow, Tr("Constraint"), nullptr, this, ID_CONSTRAINT);
    AddEnableGroup(model->connection_type, 1, 1)->AddWidget(constraint_button);
    contact_button = new FXButton(typeRow, Tr("Contact"), nullptr, this, ID_CONTACT);
    AddEnableGroup(model->connection_type, 2, 2)->AddWidget(contact_button);
    master_check = new KELCheckButtonObs(&model->global_is_master, typeRow, Tr("Global = Master"));
    AddEnableGroup(model->connection_type, 1, 2)->AddWidget(static_cast<FXWindow*>(master_check));

    // The local set and surface names, sorted when the list is short, none checked. A model
    // that already held flags would otherwise keep them out of step with the names.
    ConnectLists::OfferLocalSetNames(fem_model, model->merge_surf_labels, model->merge_surf_flags,
                                     model->global_surf_labels, model->global_surf_flags);
    if (fem_model != nullptr && fem_model->modelValues.Contains("surface interactions")) {
        const List<String>* names = KTools::FemModel::GetStringListValue(fem_model->modelValues, "surface interactions");
        if (names != nullptr) interaction_names = *names;
    }

    auto* localBox = new FXGroupBox(mainFrame, Tr("Local node set/surface(s) to merge/constrain:"), kListGroupOpts);
    local_list = new KELToggleList(&model->merge_surf_flags, model->merge_surf_labels, localBox, nullptr, 0,
                                   FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    auto* globalBox = new FXGroupBox(mainFrame, Tr("Global node set/surface(s) to merge/constrain:"), kListGroupOpts);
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
        SetupPage::AddConnectCommandRow(boxes, Tr("ABAQUS command:"), this, ID_VIEW_COMMAND, static_analysis, model->file_only);
    command_button = command.view;
    file_only_check = command.fileOnly;

    registrations.Add(selected_connection, static_cast<IntObserver*>(this), 0);
    RefreshConnectionList();
    show_all_labels.Set(false);
    registrations.Add(show_all_labels, static_cast<BoolObserver*>(this), -1);
    global_file_read = false;

    // The enable groups follow the connection type from its first notification: give them one.
    model->connection_type.Set(model->connection_type.Get());
}

AbaqusConnectPanel::~AbaqusConnectPanel() = default;

void AbaqusConnectPanel::Activate()
{
    const AbaqusConnect::ConnectRefill refill = AbaqusConnect::RefillConnectPage(
        *model, fem_model, show_all_labels.Get(), label_cache, interaction_names, connection_labels);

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

    if (AbaqusConnect::ExtraConnectionCount(*model) > 0) {
        RefreshConnectionList();
        delete_button->enable();
    }
}

bool AbaqusConnectPanel::IsValid() { return AbaqusConnect::ConnectPageValid(*model, global_file_read); }

void AbaqusConnectPanel::RefreshConnectionList()
{
    SetupPage::FillConnectionList(connection_list, connection_labels);
    selected_connection.Set(-1);
}

void AbaqusConnectPanel::Update(int value, int)
{
    (value >= 0 && connection_labels.Count() > 0) ? delete_button->enable() : delete_button->disable();
}

void AbaqusConnectPanel::Update(bool, int)
{
    if (refill_guard) return;
    Activate();
}

long AbaqusConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    RunAbaqusConstraintDialog(this, model->locglob_constraint);
    return 1;
}

long AbaqusConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    RunAbaqusContactDialog(this, false, interaction_names, model->locglob_contact);
    return 1;
}

long AbaqusConnectPanel::onCmdAddConnection(FXObject*, FXSelector, void*)
{
    AbaqusExtraConnectWizard extra(this, fem_model);
    extra.page->InitFromOptions(*model, &label_cache);
    if (UiPrompter::Current().RunModal(extra) != 0 && extra.page->AppendConnection(*model, connection_labels))
        RefreshConnectionList();
    return 1;
}

long AbaqusConnectPanel::onCmdDeleteConnection(FXObject*, FXSelector, void*)
{
    if (AbaqusConnect::DeleteExtraConnection(*model, connection_labels, selected_connection.Get()))
        RefreshConnectionList();
    return 1;
}

long AbaqusConnectPanel::onCmdViewCommand(FXObject*, FXSelector, void*)
{
    SetupPage::EditConnectCommand(this, Tr("ABAQUS Command Line"), wizard, model->command,
                                  [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
