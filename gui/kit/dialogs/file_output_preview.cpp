// The file output preview page and its column-selecting grid.
#include "gui/kit/dialogs/file_output_preview.hpp"

#include <algorithm>
#include <utility>

#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Tags of the page's own observed values.
enum : int {
    kTagTable = 0,
    kTagPrecisionMode = 1,
    kTagSignificantFigures = 2,
    kTagSignificantDigits = 3,
    kTagColumnFormat = 4,
    kTagDecimalDigits = 5,
};

// Seventeen significant digits write every double so that reading it back gives the same bits.
constexpr int kFullPrecision = FileOutputTable::kMaxDigits;
constexpr int kFixedFormat = 2;
constexpr int kScientific = 3;
// The table refuses more digits than a double carries; the spinners offer no more than it takes.
// In scientific notation the significant digits are the decimals plus one.
constexpr int kMaxDigits = FileOutputTable::kMaxDigits;

// Digits of the largest row number: the row header holds that many characters plus one.
int DecimalDigitsOf(int n)
{
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// Whether the table writes a unit line: a unit label on one of its columns.
bool HasUnitLabels(const FileOutputTable& table)
{
    for (int c = 0; c <= table.LastColumn(); ++c)
        if (table.GetColumnUnits(c).Length() > 0) return true;
    return false;
}

}  // namespace

// --- FilePreviewTable ------------------------------------------------------------------------

FXDEFMAP(FilePreviewTable) FilePreviewTableMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FilePreviewTable::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, FXTable::ID_SELECT_COLUMN, FilePreviewTable::onHeaderRelease),
};
FXIMPLEMENT(FilePreviewTable, FXTable, FilePreviewTableMap, ARRAYNUMBER(FilePreviewTableMap))

FilePreviewTable::FilePreviewTable(FXComposite* parent, FXObject* target, FXSelector message, FXuint opts, FXint x,
                                   FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXTable(parent, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
}

FXbool FilePreviewTable::selectColumn(FXint col, FXbool /*notify*/)
{
    if (col < 0 || col >= getNumColumns()) return FALSE;
    if (!extendSelection || firstColumn < 0) {
        firstColumn = lastColumn = col;
    } else if (col < firstColumn) {
        firstColumn = col;
    } else if (col > lastColumn) {
        lastColumn = col;
    }
    extendSelection = false;
    killSelection(FALSE);
    if (getNumRows() > 0) selectRange(0, getNumRows() - 1, firstColumn, lastColumn, FALSE);
    TellTarget();
    return TRUE;
}

void FilePreviewTable::ClearColumnSelection()
{
    killSelection(FALSE);
    firstColumn = lastColumn = -1;
    extendSelection = false;
    TellTarget();
}

void FilePreviewTable::TellTarget()
{
    if (target != nullptr) target->tryHandle(this, FXSEL(SEL_CHANGED, message), nullptr);
}

long FilePreviewTable::onLeftBtnPress(FXObject*, FXSelector, void*)
{
    // The press is consumed: cells are neither selected nor edited from the grid's body.
    ClearColumnSelection();
    return 1;
}

long FilePreviewTable::onHeaderRelease(FXObject*, FXSelector, void* ptr)
{
    const auto* event = static_cast<const FXEvent*>(ptr);
    if (event != nullptr && (event->state & SHIFTMASK) != 0) extendSelection = true;
    return 0;  // the header goes on and selects the column
}

// --- FileOutputPreview -----------------------------------------------------------------------

FXDEFMAP(FileOutputPreview) FileOutputPreviewMap[] = {
    FXMAPFUNC(SEL_CHANGED, FileOutputPreview::ID_PREVIEW_TABLE, FileOutputPreview::onTableSelection),
};
FXIMPLEMENT(FileOutputPreview, KELDialogPanel, FileOutputPreviewMap, ARRAYNUMBER(FileOutputPreviewMap))

FileOutputPreview::FileOutputPreview(FXComposite* parent, KTools::List<std::unique_ptr<FileOutputTable>>& given,
                                     const KTools::String& selectorLabel,
                                     const KTools::List<KTools::String>& tableNames)
    : KELDialogPanel(parent, nullptr, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4)
{
    for (std::unique_ptr<FileOutputTable>& table : given) {
        if (table == nullptr) continue;  // an empty slot offers nothing to show
        tables.Append(table.get());
        ownedTables.Append(std::move(table));
    }
    given.Clear();
    Build(selectorLabel, tableNames);
}

FileOutputPreview::FileOutputPreview(FXComposite* parent, FileOutputTable* table)
    : KELDialogPanel(parent, nullptr, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4)
{
    if (table != nullptr) tables.Append(table);
    Build(KTools::String(), KTools::List<KTools::String>());
}

FileOutputPreview::~FileOutputPreview() = default;

void FileOutputPreview::Build(const KTools::String& selectorLabel, const KTools::List<KTools::String>& tableNames)
{
    const int n = tables.Count();
    auto* mainFrame = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    if (n > 1) {
        auto* row = new FXHorizontalFrame(mainFrame, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        new FXLabel(row, selectorLabel.CStr(), nullptr, LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
        auto* list = new KELIntListBoxObs(&tableIndex, row, nullptr, 0,
                                          FXuint(FRAME_SUNKEN) | FRAME_THICK | ICON_BEFORE_TEXT | LAYOUT_CENTER_Y);
        list->setPadLeft(2);
        list->setPadRight(2);
        list->setPadTop(2);
        list->setPadBottom(2);
        for (int i = 0; i < n; ++i) {
            const KTools::String item = tableNames.Count() > 0 && i < tableNames.Count()
                                            ? tableNames[i]
                                            : KTools::String::Format("%d", i);
            list->appendItem(item.CStr());
        }
        list->setNumVisible(std::min(n, 15));
    }
    auto* tableFrame = new FXVerticalFrame(mainFrame,
                                           FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_CENTER_X,
                                           0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    previewTable = new FilePreviewTable(tableFrame, this, ID_PREVIEW_TABLE, FXuint(TABLE_NO_ROWSELECT) | LAYOUT_FILL, 0, 0,
                                        0, 0, 2, 2, 2, 2);
    auto* formatRow = new FXHorizontalFrame(mainFrame, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    // The groups are wired before any watched value is set: their widgets take their states
    // from the settings below.
    defaultPrecisionGroup = std::make_unique<KELEnableNotGroupObs>(columnSelected);
    limitedPrecisionGroup = std::make_unique<KELEnableAndGroupObs>();
    limitedPrecisionGroup->AddIntCondition(precisionMode, 1);
    defaultPrecisionGroup->AddChildGroup(limitedPrecisionGroup.get());

    auto* precisionBox = new FXGroupBox(formatRow, Tr("Default precision"), FRAME_GROOVE, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    defaultPrecisionGroup->AddWidget(precisionBox);
    auto* full = new KELRadioButtonObs(&precisionMode, 0, precisionBox, Tr("Full precision"), nullptr, 0,
                                       FXuint(RADIOBUTTON_NORMAL) | ICON_BEFORE_TEXT, 0, 0, 0, 0, 2, 2, 2, 2);
    defaultPrecisionGroup->AddWidget(full);
    auto* limitedRow = new FXHorizontalFrame(precisionBox, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* limited = new KELRadioButtonObs(&precisionMode, 1, limitedRow, Tr("Limited "), nullptr, 0,
                                          FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    defaultPrecisionGroup->AddWidget(limited);
    auto* figures = new KELIntSpinnerObs(&significantFigures, limitedRow, 3);
    figures->setRange(0, kMaxDigits);
    limitedPrecisionGroup->AddWidget(figures);
    limitedPrecisionGroup->AddWidget(new FXLabel(limitedRow, Tr(" significant figures"), nullptr, LAYOUT_CENTER_Y));

    columnFormatGroup = std::make_unique<KELEnableGroupObs>(columnSelected);
    fixedDigitsGroup = std::make_unique<KELEnableAndGroupObs>();
    fixedDigitsGroup->AddBoolCondition(columnSelected);
    fixedDigitsGroup->AddIntCondition(columnFormat, kFixedFormat);

    auto* formatBox =
        new FXGroupBox(formatRow, Tr("Format for selected column(s)"), FRAME_GROOVE, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    columnFormatGroup->AddWidget(formatBox);
    auto* kindRow = new FXHorizontalFrame(formatBox, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    columnFormatGroup->AddWidget(new KELRadioButtonObs(&columnFormat, kFixedFormat, kindRow, Tr("Fixed format"),
                                                       nullptr, 0, FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y, 0, 0, 0, 0,
                                                       2, 2, 2, 2));
    columnFormatGroup->AddWidget(new KELRadioButtonObs(&columnFormat, kScientific, kindRow,
                                                       Tr("Scientific notation"), nullptr, 0,
                                                       FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2));
    auto* digitsRow = new FXHorizontalFrame(formatBox, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    fixedDigitsGroup->AddWidget(new FXLabel(digitsRow, Tr("Significant digits: "), nullptr, LAYOUT_CENTER_Y));
    auto* digits = new KELIntSpinnerObs(&significantDigits, digitsRow, 3);
    digits->setRange(3, 16);
    fixedDigitsGroup->AddWidget(digits);
    significantDigitsSpinner = digits;
    auto* decimalsRow = new FXHorizontalFrame(formatBox, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    columnFormatGroup->AddWidget(new FXLabel(decimalsRow, Tr("Decimal digits: "), nullptr, LAYOUT_CENTER_Y));
    auto* decimals = new KELIntSpinnerObs(&decimalDigits, decimalsRow, 3);
    decimals->setRange(0, kMaxDigits - 1);
    columnFormatGroup->AddWidget(decimals);

    auto* delimiterBox = new FXGroupBox(formatRow, Tr("Delimiters"), FRAME_GROOVE, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* delimiterRow = new FXHorizontalFrame(delimiterBox, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    const char* delimiterNames[] = {"Spaces", "Tabs", "Commas"};
    for (int i = 0; i < 3; ++i)
        new KELRadioButtonObs(&delimiter, i, delimiterRow, Tr(delimiterNames[i]), nullptr, 0,
                              FXuint(RADIOBUTTON_NORMAL) | ICON_BEFORE_TEXT, 0, 0, 0, 0, 2, 2, 2, 2);

    registrations.Add(tableIndex, this, kTagTable);
    registrations.Add(precisionMode, this, kTagPrecisionMode);
    registrations.Add(significantFigures, this, kTagSignificantFigures);
    registrations.Add(columnFormat, this, kTagColumnFormat);
    registrations.Add(significantDigits, this, kTagSignificantDigits);
    registrations.Add(decimalDigits, this, kTagDecimalDigits);

    current = n > 0 ? tables[0] : nullptr;
    refreshEnabled = false;
    precisionMode.Set(1);
    significantFigures.Set(6);
    columnFormat.Set(kFixedFormat);
    significantDigits.Set(6);
    decimalDigits.Set(6);
    columnSelected.Set(false);
    refreshEnabled = true;

    SizeTable();
    MeasureCharWidth();
    previewTable->getCornerButton()->setText("1");
    tableIndex.Set(0);
}

void FileOutputPreview::MeasureCharWidth()
{
    charWidth = previewTable->getFont()->getTextWidth("0", 1);
    previewTable->setVisibleColumns(charWidth * 83 / 101 + 1);
    previewTable->setRowHeaderWidth((DecimalDigitsOf(previewTable->getNumRows()) + 1) * charWidth);
}

void FileOutputPreview::create()
{
    KELDialogPanel::create();
    // A font measures nothing before it exists: a page built before its window measures again
    // now, or every column would be a few pixels wide.
    const int before = charWidth;
    MeasureCharWidth();
    if (charWidth != before && current != nullptr) RefreshColumns(0, current->LastColumn());
}

void FileOutputPreview::SizeTable()
{
    int rows = 0;
    int columns = 0;
    if (current != nullptr) {
        const bool units = HasUnitLabels(*current);
        rows = (units ? 1 : 0) + current->LastRow() + 1;
        columns = current->LastColumn() + 1;
    }
    previewTable->killSelection(FALSE);
    previewTable->setTableSize(rows, columns);
    previewTable->setVisibleRows(std::min(rows, maxVisibleRows));
}

void FileOutputPreview::RefreshColumns(int first, int last)
{
    if (current == nullptr) return;
    const int rows = previewTable->getNumRows();
    for (int i = 0; i < rows; ++i) {
        previewTable->setRowText(i, FXStringVal(i + 2));
        previewTable->getRowHeader()->setItemJustify(i, FXHeaderItem::CENTER_X);
    }
    const bool units = HasUnitLabels(*current);
    const int offset = units ? 1 : 0;
    last = std::min(last, previewTable->getNumColumns() - 1);
    for (int c = std::max(first, 0); c <= last; ++c) {
        current->FormatColumn(c);
        const KTools::String& name = current->GetColumnLabel(c);
        int longest = name.Length();
        if (units) {
            const KTools::String& unit = current->GetColumnUnits(c);
            previewTable->setItemText(0, c, unit.CStr());
            longest = std::max(longest, unit.Length());
        }
        for (int r = 0; r <= current->LastRow(); ++r) {
            const KTools::String& text = current->GetCellText(r, c);
            previewTable->setItemText(r + offset, c, text.CStr());
            longest = std::max(longest, text.Length());
        }
        previewTable->setColumnText(c, name.CStr());
        previewTable->getColumnHeader()->setItemJustify(c, FXHeaderItem::CENTER_X);
        previewTable->setColumnWidth(c, (longest + 1) * charWidth);
    }
}

void FileOutputPreview::SetQuietly(ObsInt& value, int v)
{
    const bool was = refreshEnabled;
    refreshEnabled = false;
    value.Set(v);
    refreshEnabled = was;
}

void FileOutputPreview::Update(int value, int tag)
{
    if (!refreshEnabled) return;
    switch (tag) {
    case kTagTable: {
        const int n = tables.Count();
        const int index = value < 0 ? value + n : value;
        if (index < 0 || index >= n) return;  // no such table: the shown one stays
        current = tables[index];
        // A selection made in the previous table names columns the new one may not have.
        if (previewTable->FirstColumn() >= 0) previewTable->ClearColumnSelection();
        SizeTable();
        RefreshColumns(0, current->LastColumn());
        break;
    }
    case kTagPrecisionMode:
    case kTagSignificantFigures: {
        const int digits = tag == kTagSignificantFigures || value == 1 ? significantFigures.Get() : kFullPrecision;
        for (FileOutputTable* table : tables) table->SetDefaultDigits(digits);
        if (current != nullptr) RefreshColumns(0, current->LastColumn());
        break;
    }
    case kTagSignificantDigits:
    case kTagColumnFormat:
    case kTagDecimalDigits: ApplyColumnFormat(value, tag); break;
    default: break;
    }
}

void FileOutputPreview::ApplyColumnFormat(int value, int tag)
{
    const int first = previewTable->FirstColumn();
    const int last = previewTable->LastColumn();
    if (current == nullptr || first < 0) return;  // the controls act on selected columns only
    bool scientific = false;
    int digits = 0;
    int decimals = 0;
    current->GetColumnFormat(first, scientific, digits, decimals);
    switch (tag) {
    case kTagSignificantDigits: digits = significantDigits.Get(); break;
    case kTagColumnFormat:
        scientific = value == kScientific;
        if (scientific) {
            digits = decimalDigits.Get() + 1;
            SetQuietly(significantDigits, digits);
        }
        break;
    default:
        decimals = decimalDigits.Get();
        if (scientific) {
            digits = decimals + 1;
            SetQuietly(significantDigits, digits);
        }
        break;
    }
    for (FileOutputTable* table : tables)
        for (int c = first; c <= last; ++c) table->SetColumnFormat(c, scientific, digits, decimals);
    RefreshColumns(first, last);
}

long FileOutputPreview::onTableSelection(FXObject*, FXSelector, void*)
{
    const int first = previewTable->FirstColumn();
    columnSelected.Set(first >= 0);
    if (first >= 0 && current != nullptr) {
        bool scientific = false;
        int digits = 0;
        int decimals = 0;
        current->GetColumnFormat(first, scientific, digits, decimals);
        const bool was = refreshEnabled;
        refreshEnabled = false;
        columnFormat.Set(scientific ? kScientific : kFixedFormat);
        significantDigits.Set(digits);
        decimalDigits.Set(decimals);
        refreshEnabled = was;
    }
    return 1;
}
