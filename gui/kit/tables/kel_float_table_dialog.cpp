/*
 * Shows an observed float table in a grid with a File and an Edit menu, and moves its rows to and
 * from text files. Commands arrive through the FOX message map, and the open and save handlers
 * work on the observed table rather than on the text in the grid cells. A private observer notes
 * changes to that table. Opening a file brackets its own changes in BeginUpdate and EndUpdate so
 * that they do not count, and accepting the dialog asks about saving when the note is set. A
 * dialog made by the toolkit's registry has no grid, and its open, save and toggle commands return
 * at once.
 */
#include "gui/kit/tables/kel_float_table_dialog.hpp"

#include <locale>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/tables/float_rows.hpp"
#include "gui/kit/tables/kel_growing_tables.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::String;
using KTools::Translate;

// FOX handlers are not virtual: the accept command reaches onCmdClose, and with it the save
// question, only because this entry is found before the one of the base dialog.
FXDEFMAP(KELFloatTableDialog) KELFloatTableDialogMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT, KELFloatTableDialog::onCmdClose),
    FXMAPFUNC(FX::SEL_COMMAND, KELFloatTableDialog::ID_OPEN, KELFloatTableDialog::onCmdOpen),
    FXMAPFUNC(FX::SEL_COMMAND, KELFloatTableDialog::ID_SAVE, KELFloatTableDialog::onCmdSave),
    FXMAPFUNC(FX::SEL_COMMAND, KELFloatTableDialog::ID_SAVE_AS, KELFloatTableDialog::onCmdSaveAs),
    FXMAPFUNC(FX::SEL_COMMAND, KELFloatTableDialog::ID_TOGGLE_EDIT, KELFloatTableDialog::onCmdToggleEdit),
};
FXIMPLEMENT(KELFloatTableDialog, KELMenuedDialog, KELFloatTableDialogMap, ARRAYNUMBER(KELFloatTableDialogMap))

namespace {

using Item = KELMenuedMixin::MenuItem;
using Menu = KELMenuedMixin::MenuList;

// The entry of null pointers ends the list, so new items go before it.
const Item kFileItems[] = {
    {"&Open...", "Ctl-O", "Read the table from a text file.", KELFloatTableDialog::ID_OPEN, 0, 0},
    {"&Save", "Ctl-S", "Save the table.", KELFloatTableDialog::ID_SAVE, 0, 0},
    {"Save &As...", "", "Save the table to a text file.", KELFloatTableDialog::ID_SAVE_AS, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};
const Item kEditItems[] = {
    {"&Toggle Editing", "", "Allow or stop editing of the table.", KELFloatTableDialog::ID_TOGGLE_EDIT, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};
const Menu kMenus[] = {{"&File", kFileItems}, {"&Edit", kEditItems}, {nullptr, nullptr}};

// FOX keeps four cell background colours, chosen by even or odd row and even or odd column.
// Setting these four therefore colours the whole table: cell (5, 2), for instance, is drawn in the
// colour set for (1, 0).
void PaintCells(FX::FXTable* table, FX::FXColor color)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) table->setCellColor(r, c, color);
}

}  // namespace

/// Set by every change of the observed data outside a rebuild.
class KELFloatTableDialog::ModifiedMark : public FloatTableObserver {
public:
    // Registers itself by address, so the mark must stay where it was made and be destroyed before
    // the observed table is.
    explicit ModifiedMark(ObsFloatTable* table) : observed(table) { observed->AddObserver(this); }
    ~ModifiedMark() override { observed->RemoveObserver(this); }
    ModifiedMark(const ModifiedMark&) = delete;
    ModifiedMark& operator=(const ModifiedMark&) = delete;

    void CellChanged(ObsFloatTable*, int, int, double) override { Mark(); }
    void RowAppended(ObsFloatTable*) override { Mark(); }
    void Reset(ObsFloatTable*) override { Mark(); }
    // A flag and not a counter: the first EndUpdate makes changes count again, even if several
    // updates were begun.
    void BeginUpdate(ObsFloatTable*) override { rebuilding = true; }
    void EndUpdate(ObsFloatTable*) override { rebuilding = false; }

    bool set = false;

private:
    void Mark()
    {
        if (!rebuilding) set = true;
    }
    ObsFloatTable* observed;
    bool rebuilding = false;
};

KELFloatTableDialog::KELFloatTableDialog(FX::FXWindow* owner, ObsFloatTable* observedTable,
                                         const KTools::List<String>& titles, const FX::FXString& title,
                                         bool startEditable)
    : KELMenuedDialog(owner, kMenus, title, FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE),
      observed(observedTable),
      editable(true),
      numColumns(titles.Count())
{
    // The frame becomes the parent of the grid and deletes it with the other child windows; the
    // dialog keeps a plain pointer.
    table = new KELObsgFloatTable(innerFrame, observed, titles, nullptr, 0,
                                  FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y | FX::TABLE_COL_SIZABLE);
    table->setVisibleRows(10);
    // Made after the grid, so anything reported while the grid was being built does not count as a
    // change by the user.
    modified = std::make_unique<ModifiedMark>(observed);
    // The dialog starts out as editable, so one toggle turns editing off and greys the cells
    // together.
    if (!startEditable) onCmdToggleEdit(nullptr, 0, nullptr);
}

// Defined here and not in the header because unique_ptr needs the complete ModifiedMark to destroy
// it.
KELFloatTableDialog::KELFloatTableDialog() = default;
KELFloatTableDialog::~KELFloatTableDialog() = default;

bool KELFloatTableDialog::Modified() const { return modified != nullptr && modified->set; }

long KELFloatTableDialog::onCmdClose(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    // Ends a cell edit still in progress before the mark is looked at.
    if (table != nullptr) table->acceptInput(FALSE);
    if (Modified()) {
        const FX::FXuint answer = UiPrompter::Current().Message(
            MessageKind::Question, this, Translate("Save File"), FX::FXString(Translate("Save data to a file before closing?")),
            FX::MBOX_YES_NO);
        // Only a clicked No skips the save; whatever else the prompter returns leads to the file
        // dialog.
        if (answer != KELMessageBox::ID_CLICKED_NO) onCmdSaveAs(this, 0, nullptr);
    }
    FX::FXDialogBox::onCmdAccept(sender, sel, ptr);
    return 1;
}

long KELFloatTableDialog::onCmdOpen(FX::FXObject*, FX::FXSelector, void*)
{
    if (table == nullptr) return 1;  // made by the registry: no data to work on
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, String("txt"), String(Translate("Text")), in, path)) return 1;
    FloatRows rows;
    if (!ReadFloatRows(in, path, rows)) {
        // What was read may be cut short: the table keeps what it holds.
        ShowOpenError(this, path, MessageKind::Warning);
        return 1;
    }
    CompleteFloatRows(rows, table->Titles());
    // From here to EndUpdate the mark ignores notifications, so the clearing and refilling below
    // do not make the freshly read table look modified.
    observed->BeginUpdate();
    observed->Clear();
    modified->set = false;
    for (int i = 0; i < rows.Count(); ++i) {
        observed->AppendRow();
        for (int j = 0; j < rows[i].Count(); ++j) observed->SetValue(i, j, rows[i][j]);
    }
    // The grid has one row more than the data: 3 rows read give a grid of 4. FALSE keeps FOX from
    // sending a message to the grid's target.
    table->setTableSize(observed->NumRows() + 1, numColumns, FALSE);
    observed->EndUpdate();
    // The handler flips the state, so it may be called only while editing is on; otherwise it
    // would switch editing on.
    if (editable) onCmdToggleEdit(this, 0, nullptr);
    return 1;
}

bool KELFloatTableDialog::WriteRows(std::ofstream& out)
{
    // The classic locale writes a decimal point and no digit grouping, whatever the user's locale
    // is.
    out.imbue(std::locale::classic());
    for (int i = 0; i < observed->NumRows(); ++i) {
        // The length is asked for each row, so rows may differ in length. The blank goes before
        // every value but the first: 1, 2.5 and 3 become "1 2.5 3".
        for (int j = 0; j < observed->RowLength(i); ++j) {
            if (j > 0) out << ' ';
            out << observed->GetValue(i, j);
        }
        out << '\n';
    }
    const bool written = CloseWritten(out);
    // A failed write leaves the mark as it was, so unsaved changes are still asked about on
    // closing.
    if (written) modified->set = false;
    return written;
}

long KELFloatTableDialog::onCmdSave(FX::FXObject* sender, FX::FXSelector, void* ptr)
{
    if (table == nullptr) return 1;  // made by the registry: no data to work on
    if (fileName.IsEmpty()) return onCmdSaveAs(sender, FXSEL(FX::SEL_COMMAND, ID_SAVE_AS), ptr);
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc);
    if (!out.is_open() || !WriteRows(out)) ShowWriteError(this, fileName);
    return 1;
}

long KELFloatTableDialog::onCmdSaveAs(FX::FXObject*, FX::FXSelector, void*)
{
    if (table == nullptr) return 1;  // made by the registry: no data to work on
    std::ofstream out;
    String path;
    if (!AskSaveFile(this, String("txt"), String(Translate("Text")), out, path)) return 1;
    if (!WriteRows(out)) ShowWriteError(this, path);
    return 1;
}

long KELFloatTableDialog::onCmdToggleEdit(FX::FXObject*, FX::FXSelector, void*)
{
    if (table == nullptr) return 1;  // made by the registry: no data to work on
    if (editable) {
        table->disable();
        PaintCells(table, FXRGB(240, 240, 240));
        editable = false;
    } else {
        table->enable();
        PaintCells(table, FXRGB(255, 255, 255));
        editable = true;
    }
    return 1;
}
