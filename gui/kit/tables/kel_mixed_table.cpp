/*
 * Shows an observed grid of mixed values as a FOX table and writes the user's edits back to it.
 * Each cell has a record pointing at the grid's entry; setTableSize rebuilds the records, and
 * CellChanged and Reset keep them in step with the grid. Text flows from entry to item through
 * WriteCellText, with one number form per column. Edits flow back by column kind, from a text
 * field on acceptance or on a pause in typing, or from a dialog page. The grid must outlive the
 * table, which registers as its observer and deregisters in its destructor.
 */
#include "gui/kit/tables/kel_mixed_table.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

// Only the timeout form of ID_ACCEPT_INPUT is taken here. The same id sent as a command still
// reaches FXTable's own handler.
FXDEFMAP(KELMixedTable) KELMixedTableMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, FX::FXTable::ID_ACCEPT_INPUT, KELMixedTable::onTypingPause),
};
// The class data made by these macros is used at run time: EnsureItem compares item classes with
// it, and DialogEditor tests the table's class before casting.
FXIMPLEMENT(KELMixedTable, FXTable, KELMixedTableMap, ARRAYNUMBER(KELMixedTableMap))

FXIMPLEMENT(KELMixedTableItem, FXTableItem, nullptr, 0)
FXIMPLEMENT(KELMixedIntTableItem, KELMixedTableItem, nullptr, 0)
FXIMPLEMENT(KELMixedBoolTableItem, KELMixedTableItem, nullptr, 0)
FXIMPLEMENT(KELMixedFloatTableItem, KELMixedTableItem, nullptr, 0)
FXIMPLEMENT(KELMixedStringTableItem, KELMixedTableItem, nullptr, 0)
FXIMPLEMENT(KELMixedFloatTableTableItem, KELMixedTableItem, nullptr, 0)
FXIMPLEMENT(KELMixedTablePointerItem, KELMixedTableItem, nullptr, 0)

FXDEFMAP(KELMixedTblTextField) KELMixedTblTextFieldMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTextField::ID_OVERST_STRING, KELMixedTblTextField::onCmdOverstString),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING, KELMixedTblTextField::onCmdInsertString),
    FXMAPFUNC(FX::SEL_TIMEOUT, KELMixedTblTextField::ID_TYPING, KELMixedTblTextField::onTypingPause),
};
FXIMPLEMENT(KELMixedTblTextField, FXTextField, KELMixedTblTextFieldMap, ARRAYNUMBER(KELMixedTblTextFieldMap))

namespace {

using Entry = ObsMixedTable::MixedTableEntry;

// Significant digits the number forms work with: beyond 15 a double holds no more, and the
// digit counts below must fit a 64-bit integer.
int ClampPrecision(int p) { return p < 1 ? 1 : (p > 15 ? 15 : p); }

// Based on floor, so the result lies in [0, 1) for finite input.
double FractionalPart(double b) { return b - std::floor(b); }

// Formats in two passes: the first measures, because %f of a huge double runs to hundreds of
// characters and no fixed buffer would suit. The extra character is room for the terminator and is
// cut off again. A format error gives an empty string.
std::string Printf(const char* format, double value)
{
    const int n = std::snprintf(nullptr, 0, format, value);
    if (n <= 0) return std::string();
    std::string text(std::size_t(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(std::size_t(n));
    return text;
}

// Must name the same class for each kind as createItem builds. If the two differed, EnsureItem
// would find a mismatch on each call and keep replacing the item.
const FX::FXMetaClass* ItemClassFor(int kind)
{
    switch (kind) {
    case KELMixedTable::kInt: return FXMETACLASS(KELMixedIntTableItem);
    case KELMixedTable::kBool: return FXMETACLASS(KELMixedBoolTableItem);
    case KELMixedTable::kReal: return FXMETACLASS(KELMixedFloatTableItem);
    case KELMixedTable::kText: return FXMETACLASS(KELMixedStringTableItem);
    case KELMixedTable::kTable: return FXMETACLASS(KELMixedFloatTableTableItem);
    case KELMixedTable::kPointer: return FXMETACLASS(KELMixedTablePointerItem);
    default: return FXMETACLASS(KELMixedTableItem);
    }
}

// Makes the inline field as a child of the table, with the table's own margins so the text stays
// in place when editing starts. The mode adds FOX's filter for integer or real input, or none for
// 0.
FX::FXWindow* TextEditor(FX::FXTableItem* item, FX::FXTable* table, FX::FXuint mode)
{
    KELMixedTblTextField* field =
        new KELMixedTblTextField(table, 1, nullptr, 0, FX::TEXTFIELD_ENTER_ONLY | mode, 0, 0, 0, 0,
                                 table->getMarginLeft(), table->getMarginRight(), table->getMarginTop(),
                                 table->getMarginBottom());
    DressCellEditor(field, table, item->getJustify(), item->getText());
    return field;
}

// Takes the record that EnsureItem stored as the item's data, and runs the whole edit before
// returning.
FX::FXWindow* DialogEditor(FX::FXTableItem* item, FX::FXTable* table)
{
    auto* record = static_cast<KELMixedTable::CellRecord*>(item->getData());
    if (record != nullptr && table->isMemberOf(FXMETACLASS(KELMixedTable)))
        static_cast<KELMixedTable*>(table)->EditInDialog(*record);
    return nullptr;  // no inline editor: the table's input does not start
}

}  // namespace

// --------------------------------------------------------------------------------------------
// Number forms

int KELMixedTable::DecimalsCode(double x, int precision)
{
    const int p = ClampPrecision(precision);
    if (x == 0.0) return 3;
    const double a = std::fabs(x);
    // Fixed notation covers magnitudes from 10^-p up to but not including 10^p. The comparison is
    // negated so that NaN, which fails it, takes the scientific way as well.
    if (!(a >= std::pow(10.0, -p)) || a >= std::pow(10.0, p)) return kScientific;  // NaN too
    const int w = int(std::trunc(std::log10(a)));
    if (a < 1.0) {
        // For numbers below 1 trunc rounds the logarithm up, so w is usually one more than the
        // true exponent: 0.25 has the logarithm -0.6 and gives w = 0. The extra -1 here and the
        // tighter limit below make up for it.
        double b = a + 0.5 * std::pow(10.0, w - p - 1);
        for (int i = 0; i <= p; ++i, b *= 10.0)
            if (FractionalPart(b) < std::pow(10.0, w - p + i)) return i + 3;
    } else {
        // Adds half a unit of the last digit kept, so a value just below a round one counts as
        // round. The limit grows tenfold with each decimal and reaches 1 at p - w - 1 decimals,
        // which ends the loop: 12.3456789 at precision 6 has w = 1, stops at four decimals and
        // shows as 12.3457.
        double b = a + 0.5 * std::pow(10.0, w - p);
        for (int i = 0; i <= p; ++i, b *= 10.0)
            if (FractionalPart(b) <= std::pow(10.0, w - p + i + 1)) return i + 3;
    }
    return kScientific;
}

// Writes a mantissa between 0.1 and 1 with p digits, unlike printf's %E, which puts one digit
// before the point. At precision 3, 0.00123 has e = -2 and digits = 123, giving "0.123E-02".
std::string KELMixedTable::ScientificText(double x, int precision)
{
    const int p = ClampPrecision(precision);
    if (x == 0.0) return "0." + std::string(std::size_t(p), '0') + "E+00";
    // Infinity and NaN have no usable exponent or digits, so printf names them.
    if (!std::isfinite(x)) return Printf("%E", x);
    const double a = std::fabs(x);
    int e = int(std::floor(std::log10(a))) + 1;
    // log10 may land one off near powers of ten: settle 10^(e-1) <= a < 10^e.
    if (a < std::pow(10.0, e - 1)) --e;
    else if (a >= std::pow(10.0, e)) ++e;
    long long top = 1;
    for (int i = 0; i < p; ++i) top *= 10;
    long long digits = (long long)(a * std::pow(10.0, p - e) + 0.5);
    // Rounding can carry into an extra digit. At precision 4, 999.96 has e = 3 and rounds to
    // 10000, which is cut to 1000 with e = 4: "0.1000E+04".
    if (digits >= top) {
        digits /= 10;
        ++e;
    }
    char format[32];
    // Builds the format first, with the width and both signs fixed in it; for p = 4 and a positive
    // exponent it is "0.%4dE+%02d". A negative number swaps its leading zero for the minus sign,
    // so both signs take the same width.
    std::snprintf(format, sizeof format, x < 0 ? "-.%%%ddE%c%%02d" : "0.%%%ddE%c%%02d", p, e >= 0 ? '+' : '-');
    char text[64];
    std::snprintf(text, sizeof text, format, int(digits), std::abs(e));
    return text;
}

// Turns a code from DecimalsCode back into text: code 5 means two decimals, so 2.5 shows as
// "2.50".
std::string KELMixedTable::RealText(double x, int code, int precision)
{
    if (code == kScientific) return ScientificText(x, precision);
    // Codes below 3 would ask printf for a negative precision: they show no decimals.
    const int decimals = code < 3 ? 0 : code - 3;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    return Printf(format, x);
}

// Just "true" in lower case and "1" count as true after blanks and tabs are trimmed from the ends.
// Other text, including "TRUE" and "2", is false, as are null and blank text.
bool KELMixedTable::BoolFromText(const char* text)
{
    if (text == nullptr) return false;
    std::string t(text);
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    return t == "true" || t == "1";
}

// --------------------------------------------------------------------------------------------
// Columns

KELMixedTable::Column::Column(const Column& other)
    : title(other.title),
      caption(other.caption),
      code(other.code),
      automatic(other.automatic),
      kind(other.kind),
      factory(other.factory ? other.factory->Copy() : nullptr)
{
}

// Copies first and moves the copy in afterwards, so an exception while the factory is being copied
// leaves this column unchanged. The columns never share a factory.
KELMixedTable::Column& KELMixedTable::Column::operator=(const Column& other)
{
    if (this != &other) {
        Column copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// --------------------------------------------------------------------------------------------
// The table

KELMixedTable::KELMixedTable(FX::FXComposite* parent, ObsMixedTable* table, FX::FXObject* target, FX::FXSelector sel,
                             FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl,
                             FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : FX::FXTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb), observed(table)
{
    // A table built without a grid is allowed, so the uses of observed are guarded against null.
    if (observed != nullptr) observed->AddObserver(this);
}

KELMixedTable::~KELMixedTable()
{
    // A grid left holding a destroyed observer would call into freed memory on its next change.
    if (observed != nullptr) observed->RemoveObserver(this);
}

// The grid's size is applied after the base call. The cell colours are saved here too, so that
// enable() has real colours to restore even if disable() was not called first.
void KELMixedTable::create()
{
    FX::FXTable::create();
    if (observed != nullptr) setTableSize(observed->NumRows(), observed->NumColumns(), FALSE);
    setStippleColor(FXRGB(255, 50, 0));
    for (int k = 0; k < 4; ++k) savedColors[k] = getCellColor(k / 2, k % 2);
}

void KELMixedTable::disable()
{
    // The colours must be read before the loop below overwrites them. Index k counts through the
    // four even and odd row and column combinations: k = 2 is (1, 0).
    for (int k = 0; k < 4; ++k) savedColors[k] = getCellColor(k / 2, k % 2);
    FX::FXTable::disable();
    for (int k = 0; k < 4; ++k) setCellColor(k / 2, k % 2, getApp()->getBaseColor());
}

void KELMixedTable::enable()
{
    FX::FXTable::enable();
    for (int k = 0; k < 4; ++k) setCellColor(k / 2, k % 2, savedColors[k]);
}

// FXTable calls this with a fixed set of arguments that has no place for a kind, so EnsureItem
// passes it in currentKind. With currentKind reset to 0, calls coming from FXTable itself follow
// that value and not the last column handled.
FX::FXTableItem* KELMixedTable::createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr)
{
    KELMixedTableItem* item = nullptr;
    switch (currentKind) {
    case kInt: item = new KELMixedIntTableItem(text, icon, ptr); break;
    case kBool: item = new KELMixedBoolTableItem(text, icon, ptr); break;
    case kReal: item = new KELMixedFloatTableItem(text, icon, ptr); break;
    case kText: item = new KELMixedStringTableItem(text, icon, ptr); break;
    case kTable: item = new KELMixedFloatTableTableItem(text, icon, ptr); break;
    case kPointer: item = new KELMixedTablePointerItem(text, icon, ptr); break;
    default: item = new KELMixedTableItem(text, icon, ptr); break;
    }
    item->setJustify(FX::FXTableItem::RIGHT);
    return item;
}

// Records lie row by row: with 3 columns, cell (2, 1) is at 2 * 3 + 1 = 7. The bounds are those of
// the records, which can differ from the table's size while it is being resized. Outside them the
// result is null.
KELMixedTable::CellRecord* KELMixedTable::Record(int row, int col) const
{
    if (row < 0 || col < 0 || row >= recordRows || col >= recordCols) return nullptr;
    return records[std::size_t(row) * std::size_t(recordCols) + std::size_t(col)].get();
}

// Returns the cell's item, first making sure that its class suits the column's kind, since the
// class decides which editor opens. A replaced item hands on its text and selection.
FX::FXTableItem* KELMixedTable::EnsureItem(int row, int col)
{
    const int kind = col < int(columns.size()) ? columns[std::size_t(col)].kind : kShown;
    FX::FXTableItem* item = getItem(row, col);
    // Columns get their kinds after the first sizing: an item of another kind is made anew.
    if (item == nullptr || item->getMetaClass() != ItemClassFor(kind)) {
        currentKind = kind;
        currentColumn = col;
        const bool selected = item != nullptr && item->isSelected();
        // Text and selection are taken from the old item before setItem puts the new one in its
        // place.
        item = createItem(item != nullptr ? item->getText() : FX::FXString(), nullptr, Record(row, col));
        item->setSelected(selected);
        setItem(row, col, item, FALSE);
        currentKind = 0;
    }
    // Done for kept items as well, because a resize can give the cell a different record, and
    // DialogEditor relies on this pointer.
    item->setData(Record(row, col));
    return item;
}

// Finds one number form for the whole column so the decimal points line up. The largest code wins:
// 1.5 needs code 4 and 0.25 needs 5, so they show as "1.50" and "0.25". One scientific cell makes
// the column scientific, and a column without real numbers gets 3. The column must lie within the
// records, as they are used here without a null check.
int KELMixedTable::ColumnCode(int col) const
{
    int code = 3;
    for (int i = 0; i < recordRows; ++i) {
        const Entry* entry = Record(i, col)->entry;
        if (entry == nullptr || entry->kind != kReal) continue;
        const int c = DecimalsCode(static_cast<const ObsMixedTable::FloatEntry*>(entry)->value, precision);
        if (c == kScientific) return kScientific;
        if (c > code) code = c;
    }
    return code;
}

// The text depends on the kind of the entry itself, not on the kind of the column, so a cell shows
// what the grid holds even where the two differ. Real numbers use the column's code, which must be
// up to date before this is called.
void KELMixedTable::WriteCellText(int row, int col)
{
    FX::FXTableItem* item = EnsureItem(row, col);
    const CellRecord* record = Record(row, col);
    const Entry* entry = record != nullptr ? record->entry : nullptr;
    const Column* column = col < int(columns.size()) ? &columns[std::size_t(col)] : nullptr;
    std::string text;
    bool centred = false;
    if (entry != nullptr) {
        switch (entry->kind) {
        case 1: text = std::to_string(static_cast<const ObsMixedTable::IntEntry*>(entry)->value); break;
        case 2: text = static_cast<const ObsMixedTable::BoolEntry*>(entry)->value ? "true" : "false"; break;
        case 3:
            text = RealText(static_cast<const ObsMixedTable::FloatEntry*>(entry)->value,
                            column != nullptr ? column->code : 0, precision);
            break;
        case 4: text = static_cast<const ObsMixedTable::StringEntry*>(entry)->value.CStr(); break;
        // These kinds have no short text of their own, so the cell shows the column's caption,
        // centred like a button.
        case 11:
        case 13:
        case 14:
            if (column != nullptr) text = column->caption.CStr();
            centred = true;
            break;
        default: break;
        }
    }
    item->setText(FX::FXString(text.c_str()));
    if (centred) item->setJustify(0);
    updateItem(row, col);
    // A missing entry and one of kind 0 both count as empty, and the stipple sets them apart from
    // a cell holding an empty string.
    const bool empty = entry == nullptr || entry->kind == 0;
    setItemStipple(row, col, empty ? FX::STIPPLE_WHITE : FX::STIPPLE_NONE);
}

void KELMixedTable::RefreshCells()
{
    // The codes come before the texts, because each real number is written with its column's code.
    // Columns that are not automatic keep the code they were given.
    for (int j = 0; j < int(columns.size()) && j < recordCols; ++j)
        if (columns[std::size_t(j)].automatic) columns[std::size_t(j)].code = ColumnCode(j);
    // The table and the records can differ in size, so just the cells present in both are written.
    const int nr = std::min(recordRows, getNumRows()), nc = std::min(recordCols, getNumColumns());
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) WriteCellText(i, j);
    currentKind = 0;
}

// Resizes the records, columns, FXTable and headers together. Records and column settings that
// still fit are kept, and new ones start with defaults. It also serves as a full reload, since
// each entry is fetched again even when the size is the same.
void KELMixedTable::setTableSize(FX::FXint nr, FX::FXint nc, FX::FXbool notify)
{
    // A negative count would turn into a huge one when converted to size_t below.
    if (nr < 0) nr = 0;
    if (nc < 0) nc = 0;
    std::vector<std::unique_ptr<CellRecord>> built(std::size_t(nr) * std::size_t(nc));
    for (int i = 0; i < nr; ++i) {
        for (int j = 0; j < nc; ++j) {
            // The new place is computed with the new column count and the old one with recordCols.
            // Using one count for both would mix up rows when the width changes.
            std::unique_ptr<CellRecord>& slot = built[std::size_t(i) * std::size_t(nc) + std::size_t(j)];
            if (i < recordRows && j < recordCols)
                slot = std::move(records[std::size_t(i) * std::size_t(recordCols) + std::size_t(j)]);
            else slot = std::make_unique<CellRecord>();
            slot->row = i;
            slot->col = j;
            slot->table = observed;
            // Read afresh for every record: the grid may have replaced the entries since (a
            // resize or a copy tells nobody of the cells it drops).
            slot->entry = observed != nullptr ? observed->GetEntry(i, j) : nullptr;
        }
    }
    if (nc != int(columns.size())) {
        std::vector<Column> grown(static_cast<std::size_t>(nc));
        for (int j = 0; j < nc && j < int(columns.size()); ++j) grown[std::size_t(j)] = columns[std::size_t(j)];
        columns.swap(grown);
    }
    // The base table is sized first, while the records and their two counts still describe the old
    // size together. The three then change as a group, so Record() does not index with counts that
    // belong to another array.
    FX::FXTable::setTableSize(nr, nc, notify);
    records.swap(built);
    recordRows = nr;
    recordCols = nc;
    RefreshCells();
    // Titles are set after the base call, since the header items have to exist for the new size.
    for (int j = 0; j < nc; ++j) {
        setColumnText(j, FX::FXString(columns[std::size_t(j)].title.CStr()));
        setColumnJustify(j, FX::FXHeaderItem::CENTER_X);
    }
    for (int i = 0; i < nr; ++i) setRowText(i, FX::FXString(std::to_string(i + 1).c_str()));
}

FX::FXWindow* KELMixedTable::getControlForItem(FX::FXint r, FX::FXint c)
{
    // Going through EnsureItem means the item already has the class of the column's present kind
    // when it chooses the editor.
    return EnsureItem(r, c)->getControlFor(this);
}

void KELMixedTable::Warn(const char* text) const
{
    // The text is passed as an argument and not as the format, so a percent sign in a translation
    // is harmless.
    KTools::Logger::Instance().Warning("%s", KTools::Translate(text));
}

// Ends the inline edit and stores the text in the grid, converted by the column's kind. The text
// goes from the editor into the item and is read back from there. Text that is no number becomes 0
// in an integer column, as atoi defines it.
void KELMixedTable::acceptInput(FX::FXbool)
{
    if (editor == nullptr) return;
    // Copied because cancelInput clears the member. That call also removes the editor, so the text
    // has to be taken before it, and the grid is written to with no input open.
    const FX::FXTableRange range = input;
    setItemFromControl(input.fm.row, input.fm.col, editor);
    cancelInput();
    if (observed == nullptr) return;
    for (int i = range.fm.row; i <= range.to.row; ++i) {
        for (int j = range.fm.col; j <= range.to.col; ++j) {
            // Checked again for each cell, since writing to the grid can lead back into this table
            // and change its size.
            if (i < 0 || j < 0 || i >= getNumRows() || j >= int(columns.size())) continue;
            const FX::FXString text = getItemText(i, j);
            switch (columns[std::size_t(j)].kind) {
            case kShown: observed->SetEmpty(i, j); break;
            case kInt: observed->SetInt(i, j, std::atoi(text.text())); break;
            case kBool: observed->SetBool(i, j, BoolFromText(text.text())); break;
            case kReal: observed->SetFloat(i, j, KTools::AtofC(std::string_view(text.text(), text.length()))); break;
            case kText: observed->SetString(i, j, KTools::String(text.text())); break;
            case kTable: Warn("Set table in accept input"); break;
            default: Warn("Unhandled in accept input"); break;
            }
        }
    }
}

// Passes on the text typed so far while the editor stays open, reading it from the field because
// the item does not have it yet. Integer, real and text columns are updated here; the others log a
// warning and wait for acceptInput.
long KELMixedTable::onTypingPause(FX::FXObject*, FX::FXSelector, void*)
{
    // The editor may already be closed when the pause message arrives, and the cast below needs a
    // text field.
    if (editor == nullptr || observed == nullptr || !editor->isMemberOf(FXMETACLASS(FX::FXTextField))) return 1;
    const FX::FXTableRange range = input;
    const FX::FXString text = static_cast<FX::FXTextField*>(editor)->getText();
    for (int i = range.fm.row; i <= range.to.row; ++i) {
        for (int j = range.fm.col; j <= range.to.col; ++j) {
            if (i < 0 || j < 0 || j >= int(columns.size())) continue;
            switch (columns[std::size_t(j)].kind) {
            case kInt: observed->SetInt(i, j, std::atoi(text.text())); break;
            case kReal: observed->SetFloat(i, j, KTools::AtofC(std::string_view(text.text(), text.length()))); break;
            case kText: observed->SetString(i, j, KTools::String(text.text())); break;
            default: Warn("Unhandled in TimerUpdate"); break;
            }
        }
    }
    return 1;
}

// The record gets the new entry first, because ColumnCode reads the column through the records. If
// the code changes, the other rows are rewritten as well: 0.25 entering a column that shows "1.5"
// raises the code from 4 to 5, and that cell becomes "1.50". A cell outside the table is ignored.
void KELMixedTable::CellChanged(ObsMixedTable*, int row, int col, Entry* entry)
{
    CellRecord* record = Record(row, col);
    if (record == nullptr || row >= getNumRows() || col >= getNumColumns()) return;
    record->entry = entry;
    if (col < int(columns.size()) && columns[std::size_t(col)].automatic) {
        const int code = ColumnCode(col);
        if (code != columns[std::size_t(col)].code) {
            columns[std::size_t(col)].code = code;
            for (int i = 0; i < recordRows && i < getNumRows(); ++i)
                if (i != row) WriteCellText(i, col);
        }
    }
    WriteCellText(row, col);
}

void KELMixedTable::Reset(ObsMixedTable*)
{
    // Done even when the size has not changed, because setTableSize also replaces the entry
    // pointers held from before.
    if (observed != nullptr) setTableSize(observed->NumRows(), observed->NumColumns(), FALSE);
}

void KELMixedTable::EndUpdate()
{
    suspended = false;
    // Works out the column forms and texts again from the entries already recorded; the size and
    // the records stay as they are.
    RefreshCells();
}

// Runs a modal dialog with a page made by the column's factory and writes the page's result to the
// grid. Without a factory or a grid nothing opens, and a cancelled dialog or a null result changes
// nothing.
void KELMixedTable::EditInDialog(const CellRecord& cell)
{
    const CellRecord record = cell;  // the dialog's run may rebuild the records
    if (record.col >= int(columns.size()) || record.table == nullptr) return;
    CellEditorFactory* factory = columns[std::size_t(record.col)].factory.get();
    if (factory == nullptr) return;
    // Read before the dialog runs, so the result is judged by the kind the column had when the
    // page was built.
    const int kind = columns[std::size_t(record.col)].kind;
    // Resized by the window manager: a nested table takes the room.
    KELDialogBox dialog(this, FX::FXString(KTools::Translate("Material Table")),
                        FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    const Entry none;
    // An empty cell gives the page a default entry instead of a null. The page is declared after
    // the dialog and the entry, so it is destroyed before both.
    std::unique_ptr<CellPage> page(factory->BuildPage(&dialog, dialog.container, record.entry ? *record.entry : none));
    if (page == nullptr || !dialog.execute(FX::PLACEMENT_CURSOR)) return;
    // The result belongs to this method and is freed on return, once the grid has been given its
    // value.
    std::unique_ptr<Entry> result(page->Result());
    if (result == nullptr) return;
    // The column's kind and the result's kind must agree before the cast, which is valid for that
    // kind alone. A result of another kind is dropped.
    if (kind == kTable && result->kind == 13)
        record.table->SetTable(record.row, record.col, *static_cast<ObsMixedTable::ObsMixedTableEntry*>(result.get())->value);
    else if (kind == kPointer && result->kind == 14)
        record.table->SetPointer(record.row, record.col, *static_cast<ObsMixedTable::PointerEntry*>(result.get())->value);
}

// --------------------------------------------------------------------------------------------
// Items and the editor

FX::FXWindow* KELMixedTableItem::getControlFor(FX::FXTable*) { return nullptr; }
FX::FXWindow* KELMixedIntTableItem::getControlFor(FX::FXTable* table) { return TextEditor(this, table, FX::TEXTFIELD_INTEGER); }
// The field filters for integers, so a typed "1" means true and "0" false when BoolFromText reads
// it. An unchanged "true" still reads as true.
FX::FXWindow* KELMixedBoolTableItem::getControlFor(FX::FXTable* table) { return TextEditor(this, table, FX::TEXTFIELD_INTEGER); }
FX::FXWindow* KELMixedFloatTableItem::getControlFor(FX::FXTable* table) { return TextEditor(this, table, FX::TEXTFIELD_REAL); }
// No filter: a text cell takes whatever is typed.
FX::FXWindow* KELMixedStringTableItem::getControlFor(FX::FXTable* table) { return TextEditor(this, table, 0); }
// The dialog has already run and stored its result when this returns null, so the cell gets no
// inline field.
FX::FXWindow* KELMixedFloatTableTableItem::getControlFor(FX::FXTable* table) { return DialogEditor(this, table); }
FX::FXWindow* KELMixedTablePointerItem::getControlFor(FX::FXTable* table) { return DialogEditor(this, table); }

KELMixedTblTextField::KELMixedTblTextField(FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target,
                                           FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w,
                                           FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : FX::FXTextField(parent, columns, target, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
}

// FOX timeouts keep a plain pointer to their target, so a pause still pending must be stopped
// before the field goes.
KELMixedTblTextField::~KELMixedTblTextField() { KelTableTyping::StopPause(this, ID_TYPING); }

// Wraps the base handler so that typing in overstrike mode is noticed for the pause. The next
// method does the same for insert mode, and both are needed because FOX sends a different id for
// each.
long KELMixedTblTextField::onCmdOverstString(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    return KelTableTyping::Typed(this, ID_TYPING, [&] { return FX::FXTextField::onCmdOverstString(sender, sel, ptr); });
}

long KELMixedTblTextField::onCmdInsertString(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    return KelTableTyping::Typed(this, ID_TYPING, [&] { return FX::FXTextField::onCmdInsertString(sender, sel, ptr); });
}

// Runs when the ID_TYPING timeout fires, and leaves the conversion to the table, since the field
// does not know its column's kind.
long KELMixedTblTextField::onTypingPause(FX::FXObject*, FX::FXSelector, void*) { return KelTableTyping::ReportPause(this); }
