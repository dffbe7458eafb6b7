/*
 * Builds a wizard page for connecting two models from a table of rows, so the table and not the
 * code decides which controls the page has. The constructor offers the local set names, builds the
 * controls and only then registers for changes, so that no notification meets a half-built page.
 * Buttons get message ids in the order they are made, and OnButton looks up in `messages` what
 * each one asks for. The selected connection steers the Delete button, and the "Show all labels"
 * check activates the page again.
 */
#include "gui/analysis_setup/connection_panel.hpp"

#include "gui/analysis_setup/models/connect_list_rules.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;
using SetupRows::ConnectKind;
using SetupRows::ConnectRow;
using SetupPage::kGroupOpts;
using SetupPage::kListGroupOpts;
using SetupPage::Row;

// Ids outside this range do not reach OnButton, so the range has to cover one id for each button
// that Build makes.
FXDEFMAP(ConnectionPanel) ConnectionPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, ConnectionPanel::ID_CONSTRAINT, ConnectionPanel::ID_VIEW_COMMAND, ConnectionPanel::OnButton),
};
FXIMPLEMENT(ConnectionPanel, KELWizardPanel, ConnectionPanelMap, ARRAYNUMBER(ConnectionPanelMap))

ConnectionPanel::ConnectionPanel(FXComposite* parent, KELWizard* owner, const KTools::FemModel* femModel,
                                 SetupRows::ConnectPage rows)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), fem_model(femModel), table(std::move(rows))
{
    data = owner;
    // Done before Build, whose toggle lists are made from these same names and flags.
    if (table.offerLocalSets)
        ConnectLists::OfferLocalSetNames(fem_model, *table.localNames, *table.localFlags, *table.globalNames,
                                         *table.globalFlags);
    Build();
    if (connection_list != nullptr) {
        registrations.Add(selected_connection, static_cast<IntObserver*>(this));
        RefreshConnectionList();
    }
    if (show_all_check != nullptr) {
        // Set before registering, so that this first value does not call Update(bool) and activate
        // the page from the constructor.
        show_all_labels.Set(false);
        registrations.Add(show_all_labels, static_cast<BoolObserver*>(this));
    }
    global_file_read = false;
    // The enable groups follow the connection type from its first notification: give them one.
    table.type->Set(table.type->Get());
}

FXString ConnectionPanel::Text(const String& text) const
{
    return table.text == SetupRows::Text::Translated ? SetupPage::Tr(text.CStr()) : FXString(text.CStr());
}

void ConnectionPanel::Build()
{
    const FXuint frameOpts = table.raisedFrame ? FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X
                                               : FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL;
    auto* outer = new FXGroupBox(this, Text(table.title), frameOpts);
    auto* boxes = new FXVerticalFrame(outer, table.raisedFrame ? LAYOUT_FILL_X : LAYOUT_FILL);
    // The main connection. A vertical frame shares its height among the rows that fill; the
    // group box alone would give it all to the first.
    auto* main = new FXGroupBox(boxes, "", kListGroupOpts);
    auto* mainFrame = new FXVerticalFrame(main, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);

    FXComposite* line = nullptr;  // the row the next controls go into, made when first needed
    // A row is made only when a control needs it, so two NewRow entries in succession leave no
    // empty row.
    auto place = [&]() -> FXComposite* {
        if (line == nullptr) line = Row(mainFrame);
        return line;
    };
    // The id depends on the position and not on the purpose: if the first button asks for
    // ID_CONTACT, it still gets ID_CONSTRAINT + 0, and messages[0] holds ID_CONTACT.
    auto nextId = [this](int asks) {
        messages.push_back(asks);
        return FXSelector(ID_CONSTRAINT + messages.size() - 1);
    };
    auto enable = [this](const ConnectRow& row, FXWindow* widget) {
        // A row whose low is above its high belongs to no enable group; otherwise the widget is
        // enabled by the value of *row.number and the range low to high.
        if (row.low <= row.high) AddEnableGroup(*row.number, row.low, row.high)->AddWidget(widget);
    };

    for (const ConnectRow& row : table.rows) {
        const FXString label = Text(row.label);
        switch (row.kind) {
        case ConnectKind::Radio:
            new KELRadioButtonObs(row.number, row.value, place(), label);
            break;
        case ConnectKind::Button: {
            const bool constraint = row.action == SetupRows::Action::Constraint;
            auto* button = new FXButton(place(), label, nullptr, this, nextId(constraint ? ID_CONSTRAINT : ID_CONTACT));
            (constraint ? constraint_button : contact_button) = button;
            enable(row, button);
            break;
        }
        case ConnectKind::Check:
            master_check = new KELCheckButtonObs(row.flag, place(), label);
            enable(row, static_cast<FXWindow*>(master_check));
            break;
        case ConnectKind::NewRow:
            line = nullptr;
            break;
        case ConnectKind::Label:
            new FXLabel(place(), label);
            break;
        case ConnectKind::RealField: {
            auto* field = new KELFloatFieldObs(row.real, place(), 16, nullptr, 0,
                                               FXuint(TEXTFIELD_NORMAL) | TEXTFIELD_REAL | JUSTIFY_LEFT);
            enable(row, static_cast<FXTextField*>(field));
            break;
        }
        case ConnectKind::LocalList:
        case ConnectKind::GlobalList: {
            const bool local = row.kind == ConnectKind::LocalList;
            // A framed list gets a filling row of its own; the others go straight into the main
            // frame and share its height.
            FXComposite* within = row.framed ? static_cast<FXComposite*>(Row(mainFrame, LAYOUT_FILL)) : mainFrame;
            FXComposite* box = new FXGroupBox(within, label, kListGroupOpts);
            if (row.showAll) show_all_check = new KELCheckButtonObs(&show_all_labels, box, Text("Show all labels"));
            if (row.framed) box = new FXVerticalFrame(box, LAYOUT_FILL);
            auto* list = new KELToggleList(local ? table.localFlags : table.globalFlags,
                                           local ? *table.localNames : *table.globalNames, box, nullptr, 0,
                                           FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
            (local ? local_list : global_list) = list;
            enable(row, list);
            // The list ends the current row, so the controls after it start a new one below.
            line = nullptr;
            break;
        }
        case ConnectKind::Extra: {
            // Taken in a statement of its own: two nextId calls in one argument list would have no
            // fixed order.
            const FXSelector add = nextId(ID_ADD_CONNECTION);
            const SetupPage::ExtraConnectionsBox extra =
                SetupPage::AddExtraConnectionsBox(boxes, selected_connection, this, add, nextId(ID_DELETE_CONNECTION));
            connection_list = extra.list;
            add_button = extra.add;
            delete_button = extra.remove;
            break;
        }
        case ConnectKind::Command: {
            // The command box goes either beside `boxes` in the outer frame or inside it as the
            // last of its boxes so far.
            FXComposite* within = table.commandOnFrame ? static_cast<FXComposite*>(outer) : boxes;
            FXHorizontalFrame* commandRow = Row(new FXGroupBox(within, label, kGroupOpts));
            command_button = new FXButton(commandRow, Text(" View/Edit Command "), nullptr, this, nextId(ID_VIEW_COMMAND));
            if (row.gap) new FXFrame(commandRow, FXuint(LAYOUT_FIX_WIDTH), 0, 0, 10, 0);
            if (row.flag != nullptr) {
                new FXLabel(commandRow, "          ");
                file_only_check = new KELCheckButtonObs(row.flag, commandRow, Text("Write files but DO NOT run analysis"));
            }
            break;
        }
        }
    }
}

void ConnectionPanel::RefreshConnectionList()
{
    SetupPage::FillConnectionList(connection_list, connection_labels);
    // The list has been filled anew, so an index from before may name another connection or none;
    // -1 selects nothing.
    selected_connection.Set(-1);
}

// delete_button is set by the same Extra row as connection_list, and the page registers for the
// selection only if that list exists, so the pointer is set here.
void ConnectionPanel::Update(int value, int) { CanDelete(value) ? delete_button->enable() : delete_button->disable(); }

void ConnectionPanel::Update(bool, int)
{
    // While the guard is set, a change of the check does not activate the page.
    if (refill_guard) return;
    Activate();
}

long ConnectionPanel::OnButton(FXObject*, FXSelector sel, void*)
{
    const int message = FXSELID(sel) - ID_CONSTRAINT;
    // Keeps the index within `messages`; returning 0 tells the toolkit that the message was not
    // handled.
    if (message < 0 || message >= static_cast<int>(messages.size())) return 0;
    switch (messages[message]) {
    case ID_CONSTRAINT:
        RunAction(SetupRows::Action::Constraint);
        break;
    case ID_CONTACT:
        RunAction(SetupRows::Action::Contact);
        break;
    case ID_ADD_CONNECTION:
        AddConnection();
        break;
    case ID_DELETE_CONNECTION:
        // The list is filled again only if a connection was really removed, so a refused deletion
        // keeps the selection.
        if (DeleteConnection(selected_connection.Get())) RefreshConnectionList();
        break;
    // The one purpose left that Build stores is ID_VIEW_COMMAND.
    default:
        SetupPage::EditConnectCommand(this, Text(table.commandCaption), wizard, *table.command, table.build);
        break;
    }
    return 1;
}
