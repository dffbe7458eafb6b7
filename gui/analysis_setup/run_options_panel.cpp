/*
 * Turns a table of rows into a wizard page and then drives the page from that same table. Build
 * stores each row's control and button under the row's index, so button messages and the lookup
 * functions can get from one to the other. Edits travel through observed values: a changed program
 * rebuilds the command, and a changed connection switches the wizard's button between Next and
 * Finish, but only while the shown flag is set. The command text itself lies behind the table's
 * pointer, written by both the builder and the dialog.
 */
#include "gui/analysis_setup/run_options_panel.hpp"

#include <stdexcept>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;
using SetupRows::RunKind;
using SetupRows::RunRow;

// One handler serves the whole range of ids. FXMAPFUNCS includes both ends, so the map covers 33
// buttons; a table with more would need a larger ID_ROW_LAST.
FXDEFMAP(RunOptionsPanel) RunOptionsPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, RunOptionsPanel::ID_ROW, RunOptionsPanel::ID_ROW_LAST, RunOptionsPanel::OnRowButton),
};
FXIMPLEMENT(RunOptionsPanel, KELWizardPanel, RunOptionsPanelMap, ARRAYNUMBER(RunOptionsPanelMap))

RunOptionsPanel::RunOptionsPanel(FXComposite* parent, KELWizard* owner, SetupRows::RunPage rows)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), table(std::move(rows))
{
    // Runs while the base class is being constructed, so a virtual call made from here reaches
    // this class's version and not the one of a derived page.
    Build();
}

FXString RunOptionsPanel::Text(const String& text, SetupRows::Text kind) const
{
    return kind == SetupRows::Text::Translated ? SetupPage::Tr(text.CStr()) : FXString(text.CStr());
}

void RunOptionsPanel::Build()
{
    const FXuint frameOpts = table.raisedFrame ? FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X
                                               : FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL;
    // FOX windows delete their children, so none of the controls made below is deleted by hand;
    // the pointers kept to them are borrowed.
    auto* outer = new FXGroupBox(this, Text(table.title, table.titleText), frameOpts);
    auto* boxes = new FXVerticalFrame(outer, table.raisedFrame ? LAYOUT_FILL_X : LAYOUT_FILL);
    const FXuint fieldOpts = FXuint(TEXTFIELD_NORMAL) | JUSTIFY_LEFT |
                             (table.fieldsFillColumn ? FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_COLUMN : 0u);

    FXGroupBox* group = nullptr;
    FXComposite* line = nullptr;  // the row or grid the next controls go into, made when first needed
    // A line once made is reused until a Group, Grid or Label row replaces it, so successive rows
    // of a plain group stand side by side. A Group or Grid row has to come before the first row
    // that calls this, since group is null until then. Cases that use line directly must call
    // place() first.
    auto place = [&]() -> FXComposite* {
        if (line == nullptr) line = SetupPage::Row(group);
        return line;
    };
    // Ids count buttons, not rows: if row 5 makes the third button, it gets ID_ROW + 2 and
    // buttonRows[2] is 5. OnRowButton reverses this.
    auto nextId = [this](int row) {
        buttonRows.push_back(row);
        return FXSelector(ID_ROW + buttonRows.size() - 1);
    };

    // Sized up front so that both lists stay parallel to table.rows; a row without a button keeps
    // its null entry.
    widgets.assign(table.rows.size(), nullptr);
    buttons.assign(table.rows.size(), nullptr);
    for (int i = 0; i < static_cast<int>(table.rows.size()); ++i) {
        const RunRow& row = table.rows[i];
        const FXString label = Text(row.label, row.text);
        switch (row.kind) {
        case RunKind::Group:
        case RunKind::Grid:
            group = SetupPage::Group(boxes, label);
            // The matrix has three columns and fills them in order of creation, which suits the
            // label, field and button of a Program row. A plain group leaves line null, so place()
            // makes its row on demand.
            line = row.kind == RunKind::Grid ? new FXMatrix(group, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X) : nullptr;
            break;
        case RunKind::Program:
            new FXLabel(place(), label);
            widgets[i] = new KELStringFieldObs(row.value, line, table.fieldColumns, nullptr, 0, fieldOpts);
            buttons[i] = new FXButton(line, Text(" Browse ", row.text), nullptr, this, nextId(i));
            break;
        case RunKind::WordList:
            new FXLabel(place(), label);
            widgets[i] = new KELStringListObs(row.value, line, row.words, false);
            // Fills the third cell where a Program row has its Browse button; without it the next
            // row's label would move up into this grid line.
            new FXLabel(line, "");
            break;
        case RunKind::Check:
            widgets[i] = new KELCheckButtonObs(row.flag, place(), label);
            if (!row.button.IsEmpty()) {
                buttons[i] = new FXButton(line, Text(row.button, row.text), nullptr, this, nextId(i));
                // The extra button is tied to the row's own check, not to the connection switch.
                AddEnableGroup(*row.flag)->AddWidget(buttons[i]);
            }
            break;
        case RunKind::Button:
            buttons[i] = new FXButton(place(), label, nullptr, this, nextId(i));
            widgets[i] = buttons[i];
            break;
        case RunKind::Label:
            // Starts a new line even when one is open, and later controls follow the label on it.
            // Inside a grid this also leaves the matrix.
            line = SetupPage::Row(group);
            widgets[i] = new FXLabel(line, label);
            break;
        case RunKind::IntField:
            new FXLabel(place(), label);
            widgets[i] = new KELIntFieldObs(row.number, line, 10, nullptr, 0,
                                            FXuint(TEXTFIELD_NORMAL) | TEXTFIELD_INTEGER | JUSTIFY_RIGHT);
            break;
        case RunKind::GlobalModel:
            BuildGlobalModel(boxes, row, nextId(i));
            widgets[i] = connectCheck;
            buttons[i] = globalBrowseButton;
            break;
        case RunKind::Command:
            BuildCommand(boxes, row, nextId(i));
            widgets[i] = buttons[i] = viewCommandButton;
            break;
        }
    }

    // The class observes both texts and booleans, so the cast names the observer base meant. A row
    // marked rebuildsCommand must have its value set, as it is dereferenced here.
    for (const RunRow& row : table.rows)
        if (row.rebuildsCommand) registrations.Add(*row.value, static_cast<StringObserver*>(this));
    if (table.connect != nullptr) registrations.Add(*table.connect, static_cast<BoolObserver*>(this), -1);
    // The enable groups follow the connection from its first notification: give them one (the
    // page is not shown yet, so the Next text is left alone).
    if (table.primeConnection) {
        for (const RunRow& row : table.rows)
            if (row.kind == RunKind::GlobalModel) row.flag->Set(row.flag->Get());
    }
}

// Both layouts fill the same members, so the rest of the class need not know which form the table
// chose. The field and its Browse button follow the connection switch in each of them.
void RunOptionsPanel::BuildGlobalModel(FXComposite* boxes, const RunRow& row, FXSelector id)
{
    using SetupRows::GlobalForm;
    KELEnableGroupObs* enabled = nullptr;
    if (row.form == GlobalForm::TwoRows) {
        // The texts of this form are shown as they are.
        FXGroupBox* group = SetupPage::Group(boxes, "Global model:");
        connectCheck = new KELCheckButtonObs(row.flag, SetupPage::Row(group), "Connect to global model:");
        FXHorizontalFrame* line = SetupPage::Row(group);
        globalLabel = new FXLabel(line, "Global model filename:");
        globalField = new KELStringFieldObs(row.value, line, 30, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | JUSTIFY_LEFT);
        globalBrowseButton = new FXButton(line, " Browse ", nullptr, this, id);
        enabled = AddEnableGroup(*row.flag);
    } else {
        FXHorizontalFrame* line = SetupPage::Row(SetupPage::Group(boxes, SetupPage::Tr("Global model:")));
        connectCheck = new KELCheckButtonObs(row.flag, line, SetupPage::Tr("Connect to global model"));
        globalLabel = new FXLabel(line, SetupPage::Tr(" filename:"));
        globalField = new KELStringFieldObs(row.value, line, table.fieldColumns, nullptr, 0,
                                            FXuint(TEXTFIELD_NORMAL) | JUSTIFY_LEFT | LAYOUT_FILL_X);
        globalBrowseButton = new FXButton(line, SetupPage::Tr(" Browse "), nullptr, this, id);
        enabled = AddEnableGroup(*row.flag);
        // In the other forms the label is left out of the group and does not change with the
        // switch.
        if (row.form == GlobalForm::OneRowLabelFollows) enabled->AddWidget(globalLabel);
    }
    enabled->AddWidget(static_cast<FXTextField*>(globalField));
    enabled->AddWidget(globalBrowseButton);
}

// The file-only check exists only when the row supplies a flag for it; otherwise fileOnlyCheck
// stays null and has to be tested before use.
void RunOptionsPanel::BuildCommand(FXComposite* boxes, const RunRow& row, FXSelector id)
{
    FXHorizontalFrame* line = SetupPage::Row(SetupPage::Group(boxes, Text(row.label, row.text)));
    viewCommandButton = new FXButton(line, Text(" View/Edit Command ", row.text), nullptr, this, id);
    if (row.gap) new FXFrame(line, FXuint(LAYOUT_FIX_WIDTH), 0, 0, 10, 0);
    if (row.fileOnly != nullptr) {
        new FXLabel(line, FXString(row.spacer.CStr()));
        fileOnlyCheck = new KELCheckButtonObs(row.fileOnly, line, Text("Write files but DO NOT run analysis", row.text));
    }
    // With the connection on, the command is viewed on the connection page instead.
    if (row.offWhileConnected) {
        KELEnableNotGroupObs* group = AddEnableNotGroup(*row.flag);
        group->AddWidget(viewCommandButton);
        if (fileOnlyCheck != nullptr) group->AddWidget(static_cast<FXCheckButton*>(fileOnlyCheck));
    }
}

// A table without a connection switch leaves the button text and the shown flag to the wizard's
// own page behaviour. Otherwise the refresh goes through the virtual RefreshCommand, so a derived
// page decides whether an accepted text survives being shown again.
void RunOptionsPanel::Activate()
{
    if (table.connect == nullptr) return KELWizardPanel::Activate();
    RefreshCommand();
    SetNextOrFinish(table.connect->Get());
    shown = true;
}

// From here on a connection changed elsewhere cannot relabel the button, which by then serves
// another page.
void RunOptionsPanel::Apply() { shown = false; }

int RunOptionsPanel::NextPage()
{
    if (table.connect == nullptr) return KELWizardPanel::NextPage();
    // The number is an index into the successors given to AddPage: with "OxboltConnect" and "", 0
    // opens the connection page and 1 finishes.
    return table.connect->Get() ? 0 : 1;
}

void RunOptionsPanel::LeaveBackwards()
{
    if (table.connect == nullptr) return KELWizardPanel::LeaveBackwards();
    // The wizard's pages share one button, so a "Finish" set here would otherwise remain on the
    // page gone back to.
    if (!table.connect->Get()) SetNextOrFinish(true);
    shown = true;
}

void RunOptionsPanel::RefreshCommand() { RebuildCommand(); }

// Needs both the command pointer and the builder of the table; calling an empty std::function
// throws.
void RunOptionsPanel::RebuildCommand() { *table.command = table.build(BaseName(), CurrentStep()); }

// Switching on leaves the command as it is; only switching off refreshes it here, since the
// command is then this page's to show.
void RunOptionsPanel::Update(bool value, int)
{
    if (!shown) return;
    if (!value) RefreshCommand();
    SetNextOrFinish(value);
}

// Calls RebuildCommand and not the virtual RefreshCommand, so a derived page that keeps accepted
// texts still drops them when the program changes. The shown flag plays no part.
void RunOptionsPanel::Update(const String&, int) { RebuildCommand(); }

KTools::String RunOptionsPanel::BaseName() const
{
    return wizard != nullptr ? wizard->GetText("base_name") : KTools::String();
}

// Without a wizard the step is 0, which the builder does not read as "no step"; that takes a value
// below 0.
int RunOptionsPanel::CurrentStep() const
{
    // GetInt answers 0 for an entry that holds no integer.
    return wizard != nullptr ? wizard->GetInt("current_step") : 0;
}

void RunOptionsPanel::SetNextOrFinish(bool next) const
{
    if (wizard != nullptr) wizard->SetNextText(FXString(KTools::Translate(next ? "Next" : "Finish")));
}

// The result is filled in even when the dialog is cancelled, so callers must look at accepted
// before using the text. Nothing is written to the table here; storing the text is up to the
// caller.
RunOptionsPanel::CommandDialogResult RunOptionsPanel::RunCommandDialog(const FXString& caption, const String& command,
                                                                       const CommandBuilder& build)
{
    AnalCommandDialog dialog(this, caption);
    dialog.command.Set(!command.IsEmpty() ? command : build(BaseName(), CurrentStep()));
    CommandDialogResult result;
    result.accepted = UiPrompter::Current().RunModal(dialog) != 0;
    result.edited = dialog.edited;
    result.text = dialog.command.Get();
    result.saved = dialog.savedText;
    return result;
}

long RunOptionsPanel::OnRowButton(FXObject*, FXSelector sel, void*)
{
    const int message = FXSELID(sel) - ID_ROW;
    // The message map accepts more ids than the page has buttons, so the index is checked before
    // use. Returning 0 tells FOX that the message was not handled.
    if (message < 0 || message >= static_cast<int>(buttonRows.size())) return 0;
    const RunRow& row = table.rows[buttonRows[message]];
    String path;
    if (row.kind == RunKind::Program) {
        // A cancelled chooser leaves the value alone. Setting it notifies the observers, which is
        // how a row marked rebuildsCommand gets its new command.
        if (AskFor(row.question, path)) row.value->Set(path);
    } else if (row.kind == RunKind::GlobalModel) {
        const bool chosen = AskFor(row.question, path);
        // Called after a cancel too, because the command is refreshed in either case.
        GlobalModelChosen(chosen, path);
    } else if (row.kind == RunKind::Command)
        ViewCommand();
    else
        RunAction(row.action);
    return 1;
}

bool RunOptionsPanel::AskFor(const SetupRows::FileQuestion& q, String& path)
{
    KelStrings descriptions;
    for (const String& d : q.descriptions)
        descriptions.Append(q.descriptionText == SetupRows::Text::Translated ? KTools::Translate(d.CStr()) : d);
    KelStrings single;
    // Used when the kinds are not grouped: each gives only its first extension. A kind without
    // extensions still adds an empty entry, so positions keep matching the descriptions.
    for (const KelStrings& e : q.extensions) single.Append(e.Count() > 0 ? e[0] : String());
    const String patterns = q.grouped ? BuildFilePatterns(q.extensions, descriptions)
                                      : BuildFilePatterns(single, descriptions);
    const String title = q.title.IsEmpty() || q.titleText == SetupRows::Text::AsWritten
                             ? q.title
                             : String(KTools::Translate(q.title.CStr()));
    return SetupPage::AskFile(this, patterns, title, q.keepDirectory, path);
}

void RunOptionsPanel::GlobalModelChosen(bool chosen, const String& path)
{
    ObsString& global = *GlobalModelRow().value;
    // Paths are compared as text. Choosing g1.model again keeps the names read from it, while
    // choosing g2.model empties both lists.
    if (chosen && path != global.Get()) {
        global.Set(path);
        // The names belonged to the previous global file.
        if (table.globalLabels != nullptr) table.globalLabels->Clear();
        if (table.globalFlags != nullptr) table.globalFlags->Clear();
    }
    RefreshCommand();
}

// The reference points into table and is valid as long as the table's rows are not changed. With
// several such rows the first one is returned.
const RunRow& RunOptionsPanel::GlobalModelRow() const
{
    for (const RunRow& row : table.rows)
        if (row.kind == RunKind::GlobalModel) return row;
    throw std::logic_error("a run options page without a global model row");
}

void RunOptionsPanel::ViewCommand()
{
    const FXString caption = Text(table.commandCaption, table.captionText);
    // An empty command is built for display only, and the stored one stays empty unless the rule
    // below keeps the text.
    const CommandDialogResult result = RunCommandDialog(caption, *table.command, table.build);
    if (!result.accepted) return;
    // Under KeepEdited a command only looked at is not kept, so an empty one is still derived
    // from the options; an empty accepted text lets the command be built again later.
    if (table.commandRule == SetupRows::CommandRule::KeepAccepted || (result.edited && result.text != result.saved))
        *table.command = result.text;
}

// The cast is unchecked, so match has to accept only rows whose control really is a Widget; this
// is why most callers test the row kind as well.
template <class Widget, class Match>
Widget* RunOptionsPanel::Found(const std::vector<FXWindow*>& built, Match match) const
{
    for (size_t i = 0; i < table.rows.size(); ++i)
        if (match(table.rows[i])) return static_cast<Widget*>(built[i]);
    return nullptr;
}

KELStringFieldObs* RunOptionsPanel::FieldOf(const ObsString& value) const
{
    // Compares addresses: the caller passes the very value the row binds, and another one holding
    // equal text does not match.
    return Found<KELStringFieldObs>(widgets, [&](const RunRow& r) { return r.kind == RunKind::Program && r.value == &value; });
}

FXButton* RunOptionsPanel::BrowseOf(const ObsString& value) const
{
    return Found<FXButton>(buttons, [&](const RunRow& r) { return r.kind == RunKind::Program && r.value == &value; });
}

KELStringListObs* RunOptionsPanel::WordListOf(const ObsString& value) const
{
    return Found<KELStringListObs>(widgets, [&](const RunRow& r) { return r.kind == RunKind::WordList && r.value == &value; });
}

KELCheckButtonObs* RunOptionsPanel::CheckOf(const ObsBool& flag) const
{
    // The connection check belongs to a GlobalModel row, so it is not found here; connectCheck
    // holds it.
    return Found<KELCheckButtonObs>(widgets, [&](const RunRow& r) { return r.kind == RunKind::Check && r.flag == &flag; });
}

FXButton* RunOptionsPanel::ButtonOf(SetupRows::Action action) const
{
    // No test of the kind is needed for the cast, as the buttons list holds nothing but FXButton
    // pointers and nulls.
    return Found<FXButton>(buttons, [&](const RunRow& r) { return r.action == action; });
}

KELIntFieldObs* RunOptionsPanel::IntFieldOf(const ObsInt& number) const
{
    return Found<KELIntFieldObs>(widgets, [&](const RunRow& r) { return r.kind == RunKind::IntField && r.number == &number; });
}

FXLabel* RunOptionsPanel::LabelOf(const char* text) const
{
    // Matches the label as written in the table, before translation, so the search works in any
    // language.
    return Found<FXLabel>(widgets, [&](const RunRow& r) { return r.kind == RunKind::Label && r.label == text; });
}
