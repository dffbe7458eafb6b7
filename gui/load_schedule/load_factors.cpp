/*
 * Moves load factors between text files, an editable table and an event's display. The wizard owns
 * the shared values (file name, split rows, column steps, factors) and its pages work on them
 * through pointers: the delimiter page splits the file's lines and checks the header, and the view
 * page builds the factors and lets them be edited. The table keeps its own copy of the column
 * steps and exact factors, so a caller must read both back after acceptance. The display takes
 * over results only when the wizard or edit dialog is accepted, then switches page and raises the
 * changed flag.
 */
#include "gui/load_schedule/load_factors.hpp"

#include <fstream>
#include <memory>

#include "gui/base/enable_groups.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/load_schedule/models/cycle_file_parser.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KelLoad::LoadFactorHeader;
using KelLoad::SpectrumParser;
using KTools::String;
using KTools::Translate;

namespace {

constexpr int kMaxVisibleItems = 15;

void FitStepDialog(FXWindow* page)
{
    // A page that is not yet inside a shell has nothing to resize. Otherwise the whole dialog is
    // refitted, because filling a page on activation can change the room it needs.
    FXWindow* shell = page->getShell();
    if (shell == nullptr) return;
    shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

void FillList(FXListBox* list, const KTools::List<String>& entries)
{
    list->clearItems();
    for (const String& e : entries) list->appendItem(e.CStr());
    const int n = entries.Count();
    // The drop-down keeps at least one visible row, even when empty, and at most kMaxVisibleItems:
    // 0 entries give 1, 7 give 7, 40 give 15.
    list->setNumVisible(n < kMaxVisibleItems ? (n > 0 ? n : 1) : kMaxVisibleItems);
}

// The map of a table or picker that was given none: an empty one.
const LoadStepMap& MapOrEmpty(const LoadStepMap* map)
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const LoadStepMap kEmpty;
    return map != nullptr ? *map : kEmpty;
}

}  // namespace

// --- LoadStepSelectPanel ----------------------------------------------------------------------

FXIMPLEMENT(LoadStepSelectPanel, KELDialogPanel, nullptr, 0)

LoadStepSelectPanel::LoadStepSelectPanel(FXComposite* parent, KELDataMixin* data, const LoadStepMap* stepMap)
    : KELDialogPanel(parent, data), map(stepMap)
{
    auto* matrix = new FXMatrix(this, 2, MATRIX_BY_COLUMNS);
    new FXLabel(matrix, Translate("Load Step:"));
    stepList = new KELIntListBoxObs(&stepIndex, matrix);
    new FXLabel(matrix, Translate("Load sub-step:"));
    subStepList = new KELIntListBoxObs(&subStepIndex, matrix);
    // Only the step is observed. The sub-step index is read when needed, so changing it triggers
    // no refill.
    stepIndex.AddObserver(this, -1);
}

// Detaches while stepIndex still exists; members are destroyed after this body.
LoadStepSelectPanel::~LoadStepSelectPanel() { stepIndex.RemoveObserver(this); }

void LoadStepSelectPanel::SetSelection(int step, int subStep)
{
    const KelLoad::ColumnStepPicker picker(MapOrEmpty(map));
    // Blocks Update while the step list is rebuilt and its index set. Otherwise a notification
    // could refill the sub-steps from the old selection before the requested subStep is applied
    // below.
    filling_ = true;
    FillList(stepList, picker.StepEntries());
    stepIndex.Set(KelLoad::ColumnStepPicker::StepIndexOf({step, subStep}));
    filling_ = false;
    FillSubSteps(picker.StepAt(stepIndex.Get()), subStep);
}

void LoadStepSelectPanel::FillSubSteps(int step, int subStep)
{
    const KelLoad::ColumnStepPicker picker(MapOrEmpty(map));
    const KelLoad::ColumnStepPicker::SubSteps list = picker.SubStepsOf(step, subStep);
    FillList(subStepList, list.entries);
    // A disabled list falls back to index 0, and shownStep_ becomes 0 with it, so both describe
    // the same state when Update next reads them.
    subStepIndex.Set(list.enabled ? list.selected : 0);
    if (list.enabled) subStepList->enable();
    else subStepList->disable();
    shownStep_ = list.enabled ? step : 0;
}

void LoadStepSelectPanel::Update(int value, int)
{
    // Skips changes made by SetSelection itself and indices outside the step list, for which
    // StepAt would have no entry to look up.
    if (filling_ || value < 0 || value >= stepList->getNumItems()) return;
    const KelLoad::ColumnStepPicker picker(MapOrEmpty(map));
    // The sub-step index only has meaning within the step it was listed for, so it is turned back
    // into a sub-step using shownStep_. This must come before FillSubSteps, which overwrites both
    // values.
    const int kept = picker.KeptSubStep(shownStep_, subStepIndex.Get());
    FillSubSteps(picker.StepAt(value), kept);
}

KelLoad::StepPair LoadStepSelectPanel::Picked() const
{
    return KelLoad::ColumnStepPicker(MapOrEmpty(map)).Picked(stepIndex.Get(), subStepIndex.Get());
}

// --- LoadFactorTable --------------------------------------------------------------------------

FXDEFMAP(LoadFactorTable) LoadFactorTableMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadFactorTable::ID_HEADER, LoadFactorTable::onHeaderPress),
};
FXIMPLEMENT(LoadFactorTable, KELDialogPanel, LoadFactorTableMap, ARRAYNUMBER(LoadFactorTableMap))

LoadFactorTable::LoadFactorTable(FXComposite* parent, KELDataMixin* data, FXuint opts)
    : KELDialogPanel(parent, data, opts)
{
    auto* frame = new FXHorizontalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                        0, 0, 0, 0);
    table = new KELFloatTable(frame, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->setTableSize(0, 0);
}

void LoadFactorTable::Fill(const KelLoad::StepPairs& columns, const KelLoad::FactorRows& factors,
                           const LoadStepMap* stepMap)
{
    map = stepMap;
    rowCount = factors.Count();
    columnCount = columns.Count();
    table->setTableSize(rowCount, columnCount);
    FXuint scroll = 0;
    // A bar appears only past the visible limit: 6 columns or 30 rows show none, 7 columns or 31
    // rows show one.
    scroll |= columnCount > kMaxVisibleColumns ? HSCROLLER_ALWAYS : HSCROLLER_NEVER;
    scroll |= rowCount > kMaxVisibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER;
    table->setScrollStyle(scroll);
    FXFont* font = table->getFont();
    // Text can only be measured with a created font, and Fill may run before the dialog is
    // created, as it does in onCmdEdit.
    if (!font->id()) font->create();
    const int columnWidth = font->getTextWidth("0000000000");
    table->setRowHeaderWidth(font->getTextWidth("0000"));
    table->setVisibleRows(rowCount < kMaxVisibleRows ? rowCount : kMaxVisibleRows);
    table->setVisibleColumns(columnCount < kMaxVisibleColumns ? columnCount : kMaxVisibleColumns);
    // Header clicks now come to this panel, where onHeaderPress opens the picker.
    table->getColumnHeader()->setTarget(this);
    table->getColumnHeader()->setSelector(ID_HEADER);
    // The table holds its own copy of the pairs. The picker changes this copy, and the caller's
    // list stays as it was until the caller copies columnSteps back.
    columnSteps.Clear();
    for (int c = 0; c < columnCount; ++c) {
        table->setColumnWidth(c, columnWidth);
        table->setColumnText(c, LoadFactorHeader::ColumnTitle(columns[c]).CStr());
        columnSteps.Append(columns[c]);
    }
    for (int r = 0; r < rowCount; ++r) table->setRowText(r, String::Format("%d", r + 1).CStr());
    // The exact factors must be stored before the loop below, which takes the displayed text from
    // cells_. GetFactors later passes the edited text to the same cells_ at the same row and
    // column.
    cells_.Fill(factors);
    // A row with fewer factors than there are columns fills only the cells it has; factors beyond
    // the last column are not shown.
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount && c < factors[r].Count(); ++c) table->setItemText(r, c, cells_.Text(r, c).CStr());
}

KelLoad::FactorRows LoadFactorTable::GetFactors() const
{
    KelLoad::FactorRows out;
    // The result takes its size from the table, so each row comes back with one value per column,
    // even if the row given to Fill was shorter.
    for (int r = 0; r < table->getNumRows(); ++r) {
        KTools::List<double> row;
        for (int c = 0; c < table->getNumColumns(); ++c) row.Append(cells_.Read(r, c, table->getItemText(r, c).text()));
        out.Append(row);
    }
    return out;
}

void LoadFactorTable::PickColumnStep(int column)
{
    if (column < 0 || column >= columnSteps.Count()) return;
    FXHeader* header = table->getColumnHeader();
    // The header item stays pressed while the picker is open, marking the column being tied; it is
    // released below on both accept and cancel.
    header->setItemPressed(column, TRUE);
    KELDialogBox dialog(this, "Load Step");
    auto* panel = new LoadStepSelectPanel(dialog.container, &dialog, map);
    panel->SetSelection(columnSteps[column].first, columnSteps[column].second);
    // A nonzero result means accepted. The choice is read here because the panel lives inside the
    // dialog, which is destroyed when this method ends.
    if (UiPrompter::Current().RunModal(dialog) != 0) {
        columnSteps[column] = panel->Picked();
        table->setColumnText(column, LoadFactorHeader::ColumnTitle(columnSteps[column]).CStr());
    }
    header->setItemPressed(column, FALSE);
}

long LoadFactorTable::onHeaderPress(FXObject*, FXSelector, void* ptr)
{
    // FXHeader sends the index of the clicked item in the message's pointer argument, not the
    // address of an object.
    PickColumnStep(static_cast<int>(reinterpret_cast<FXival>(ptr)));
    return 1;
}

// --- The import wizard ------------------------------------------------------------------------

FXIMPLEMENT(SelectLoadFactorFilePanel, SelectSpectFilePanel, nullptr, 0)
FXIMPLEMENT(LoadFactorDelimiterPanel, KELWizardPanel, nullptr, 0)

LoadFactorDelimiterPanel::LoadFactorDelimiterPanel(FXComposite* parent, String* name, KelLoad::TextRows* cells,
                                                   ObsInt* delim, ObsInt* skip, KelLoad::StepPairs* steps,
                                                   const LoadStepMap* stepMap)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y),
      fileName(name),
      rows(cells),
      delimiter(delim),
      skipLines(skip),
      columnSteps(steps),
      map(stepMap)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* group = new FXGroupBox(column, Translate("Delimiters"), FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    new KELRadioButtonObs(delimiter, 0, group, Translate("Values separated by spaces or tabs"));
    new KELRadioButtonObs(delimiter, 1, group, Translate("Values separated by commas"));
    auto* data = new FXGroupBox(column, "Data preview", FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* skipRow = new FXHorizontalFrame(data, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(skipRow, Translate("Ignore the first "));
    new KELIntFieldObs(skipLines, skipRow, 4, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    new FXLabel(skipRow, Translate(" lines"));
    stepsCheck = new KELCheckButtonObs(&firstLineIsSteps, data, "First data line gives FEM load steps");
    // The check box can be used only while headerValid is true, that is, when the first unskipped
    // line passed the header check.
    auto* enable = new KELEnableGroupObs(headerValid);
    enable->AddWidget(stepsCheck);
    enableGroup_.reset(enable);
    auto* sunken = new FXVerticalFrame(data, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0,
                                       0, 0, 0);
    preview = new KELFileContent(sunken, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The panel is both an int and a bool observer, so the casts choose the interface to register.
    // This comes after the preview is created, because the bool Update uses it at once.
    delimiter->AddObserver(static_cast<IntObserver*>(this), 0);
    skipLines->AddObserver(static_cast<IntObserver*>(this), 1);
    firstLineIsSteps.AddObserver(static_cast<BoolObserver*>(this), -1);
    // Starting values for the shared settings. Any Reparse they trigger returns immediately, since
    // no lines have been read yet.
    delimiter->Set(0);
    skipLines->Set(0);
    headerValid.Set(false);
    firstLineIsSteps.Set(false);
}

LoadFactorDelimiterPanel::~LoadFactorDelimiterPanel()
{
    // The delimiter and skip count belong to the wizard, so they must still exist when a page is
    // destroyed; the wizard's destructor arranges that.
    delimiter->RemoveObserver(static_cast<IntObserver*>(this));
    skipLines->RemoveObserver(static_cast<IntObserver*>(this));
    firstLineIsSteps.RemoveObserver(static_cast<BoolObserver*>(this));
}

void LoadFactorDelimiterPanel::Activate()
{
    // Keeps the delimiter preset below from starting a parse of its own. Reparse is then called
    // once explicitly, so the rows are rebuilt even if the delimiter value did not change.
    busy = true;
    lines.Clear();
    try {
        lines = SpectrumParser::ReadFile(*fileName);
    } catch (const SpectrumParser::ReadError&) {
        lines.Clear();
    }
    delimiter->Set(SpectrumParser::PresetsCommas(*fileName) ? 1 : 0);
    Reparse();
    busy = false;
    FitStepDialog(this);
}

void LoadFactorDelimiterPanel::Apply()
{
    // The view page receives the rows and the steps but not the check box, so an empty step list
    // is how it learns that the user does not want the first line used as load steps.
    if (!firstLineIsSteps.Get()) columnSteps->Clear();
}

void LoadFactorDelimiterPanel::Update(int, int)
{
    // The tag is ignored: a new delimiter and a new skip count both require the same full split.
    if (!busy) Reparse();
}

void LoadFactorDelimiterPanel::Update(bool value, int)
{
    // Toggling the box changes only the highlight. The steps found by Reparse stay in place until
    // Apply, so checking the box again needs no new parse.
    preview->SetHighlightFirstRow(value);
}

void LoadFactorDelimiterPanel::Reparse()
{
    if (lines.Count() == 0) return;
    rows->Clear();
    // A negative count skips nothing. With 10 lines and a count of 2, rows gets the last 8 and the
    // third line is checked as the header; a count of 10 or more leaves no rows and no steps.
    const int skip = skipLines->Get() < 0 ? 0 : skipLines->Get();
    for (int i = skip; i < lines.Count(); ++i)
        rows->Append(delimiter->Get() == 1 ? SpectrumParser::SplitOnCommas(lines[i]) : SpectrumParser::SplitOnBlanks(lines[i]));
    *columnSteps = rows->Count() > 0 ? LoadFactorHeader::Check((*rows)[0], MapOrEmpty(map)) : KelLoad::StepPairs();
    const bool valid = columnSteps->Count() > 0;
    headerValid.Set(valid);
    // Each parse sets the check box again from the header check, replacing an earlier choice by
    // the user.
    firstLineIsSteps.Set(valid);
    preview->SetRows(*rows);
    // Applied after SetRows so that the highlight belongs to the new rows, whether or not the
    // check box value changed above.
    preview->SetHighlightFirstRow(valid);
}

FXIMPLEMENT(LoadFactorViewPanel, KELWizardPanel, nullptr, 0)

LoadFactorViewPanel::LoadFactorViewPanel(FXComposite* parent, KelLoad::TextRows* cells, KelLoad::StepPairs* steps,
                                         KelLoad::FactorRows* values, const LoadStepMap* stepMap)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), rows(cells), columnSteps(steps), factors(values), map(stepMap)
{
    table = new LoadFactorTable(this, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void LoadFactorViewPanel::Activate()
{
    // Factors are rebuilt from the text rows on each activation, so table edits from an earlier
    // visit are replaced. Fill must follow, as it shows the result.
    KelLoad::BuildImportedTable(*rows, *columnSteps, *factors);
    table->Fill(*columnSteps, *factors, map);
    FitStepDialog(this);
}

void LoadFactorViewPanel::Apply()
{
    *columnSteps = table->columnSteps;
    *factors = table->GetFactors();
}

ReadLoadFactorsWizard::ReadLoadFactorsWizard(FXWindow* owner, const LoadStepMap* stepMap)
    : KELVsWizard(owner), map(stepMap)
{
    // Pages get the addresses of the wizard's members, so what one page writes the next one reads
    // with no copying between them.
    selectPage = new SelectLoadFactorFilePanel(NewStepFrame(), &fileName);
    AddPage(selectPage, Translate("Select a load factor file"), "Select", "Delimiter");
    delimiterPage =
        new LoadFactorDelimiterPanel(NewStepFrame(), &fileName, &rows, &delimiter, &skipLines, &columnSteps, map);
    AddPage(delimiterPage, Translate("Load factor file delimiter"), "Delimiter", "View");
    viewPage = new LoadFactorViewPanel(NewStepFrame(), &rows, &columnSteps, &factors, map);
    AddPage(viewPage, Translate("Load factor table"), "View", String());
}

// --- LoadFactorTableDisplay -------------------------------------------------------------------

FXDEFMAP(LoadFactorTableDisplay) LoadFactorTableDisplayMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadFactorTableDisplay::ID_READ, LoadFactorTableDisplay::onCmdRead),
    FXMAPFUNC(SEL_COMMAND, LoadFactorTableDisplay::ID_EDIT, LoadFactorTableDisplay::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, LoadFactorTableDisplay::ID_SAVE, LoadFactorTableDisplay::onCmdSave),
};
FXIMPLEMENT(LoadFactorTableDisplay, FXSwitcher, LoadFactorTableDisplayMap, ARRAYNUMBER(LoadFactorTableDisplayMap))

LoadFactorTableDisplay::LoadFactorTableDisplay(ObsBool* changedFlag, FXComposite* parent, FXuint opts)
    : FXSwitcher(parent, opts | LAYOUT_FILL_X), changed(changedFlag)
{
    warningIcon = NewWarningIcon(getApp());
    // The order of the two frames matters: this one becomes switcher page 0 and the next one page
    // 1, the numbers Refresh uses.
    auto* empty = new FXHorizontalFrame(this, LAYOUT_FILL_X);
    new FXLabel(empty, Translate("No load factor table defined "), warningIcon, FXuint(LABEL_NORMAL) | ICON_BEFORE_TEXT);
    new FXButton(empty, Translate("Read a table"), nullptr, this, ID_READ);
    auto* full = new FXVerticalFrame(this, LAYOUT_FILL_X);
    new FXLabel(full, Translate("Load factor table:"));
    auto* buttons = new FXHorizontalFrame(full, LAYOUT_FILL_X);
    new FXButton(buttons, Translate("Read from file"), nullptr, this, ID_READ);
    new FXButton(buttons, Translate("View/Edit"), nullptr, this, ID_EDIT);
    new FXButton(buttons, Translate("Save to file"), nullptr, this, ID_SAVE);
    Refresh();
}

// FOX labels do not own their icons, so the display deletes the one it created.
LoadFactorTableDisplay::~LoadFactorTableDisplay() { delete warningIcon; }

void LoadFactorTableDisplay::Refresh() { setCurrent(columns.Count() > 0 ? 1 : 0); }

long LoadFactorTableDisplay::onCmdRead(FXObject*, FXSelector, void*)
{
    ReadLoadFactorsWizard wizard(this, stepMap);
    // Cancelling leaves the current table and the changed flag alone. On acceptance the results
    // are copied out before the wizard goes out of scope.
    if (!wizard.Execute()) return 1;
    columns = wizard.columnSteps;
    rows = wizard.factors;
    Refresh();
    // The flag is optional; a display built without one simply reports no change.
    if (changed != nullptr) changed->Set(true);
    return 1;
}

long LoadFactorTableDisplay::onCmdEdit(FXObject*, FXSelector, void*)
{
    // Resized by the window manager: the factor table takes the room.
    KELDialogBox dialog(this, Translate("Load Factors"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* panel = new LoadFactorTable(dialog.container, &dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The dialog edits the panel's copies, so cancelling needs no undo.
    panel->Fill(columns, rows, stepMap);
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    columns = panel->columnSteps;
    rows = panel->GetFactors();
    Refresh();
    if (changed != nullptr) changed->Set(true);
    return 1;
}

bool LoadFactorTableDisplay::Save(const String& path)
{
    // Binary mode keeps line ends exactly as the writer produces them, and an existing file is
    // emptied on opening.
    std::ofstream out(path.CStr(), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    KelLoad::WriteLoadFactorTable(out, columns, rows, KelLoad::SavesWithCommas(path));
    // Output is buffered, so a failure such as a full disk may show only when the stream is
    // flushed; the result is therefore taken at closing.
    return CloseWritten(out);
}

long LoadFactorTableDisplay::onCmdSave(FXObject*, FXSelector, void*)
{
    std::ofstream out;
    String path;
    if (!AskSaveFile(this, KelStrings{"txt", "csv"}, KelStrings{Translate("text file"), Translate("comma separated")},
                     out, path, "", Translate("Load Factor File")))
        return 1;
    // The separator follows the path finally chosen, by the same rule as Save. Saving does not
    // touch the changed flag.
    KelLoad::WriteLoadFactorTable(out, columns, rows, KelLoad::SavesWithCommas(path));
    FinishWrite(this, out, path);
    return 1;
}

KTools::List<LoadStepList> LoadFactorTableDisplay::GetLoadStepLists() const
{
    KTools::List<LoadStepList> lists;
    for (const KelLoad::StepPair& pair : columns) {
        // A fresh list for each column keeps the lists in column order with one item each: columns
        // (2, 5) and (3, 1) give two lists, the first holding step 2, sub-step 5. The table's
        // factors are not part of the result.
        LoadStepList list;
        LoadStepList::LoadStepItem item;
        item.load_step = pair.first;
        item.sub_step = pair.second;
        item.load_mult = 1.0;
        item.temp_mult = 0.0;
        item.temp_offset = 0.0;
        list.items.Append(item);
        lists.Append(list);
    }
    return lists;
}

ReadLoadFactorsWizard::~ReadLoadFactorsWizard()
{
    // The step dialogs and their pages go first: the pages observe the wizard's values, which
    // are destroyed after this body.
    for (KELWizardDBox* step : steps) delete step;
    // Emptied so that no pointers to the deleted dialogs remain when the base class destructor
    // runs.
    steps.Clear();
    history.Clear();
}
