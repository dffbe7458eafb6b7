// The interpolation table viewer: a disabled table of numbers and a plot of one curve per row,
// filled from an InterpTable or a text file and saved back to one.
#include "gui/kit/tables/kel_interp_table.hpp"

#include <cmath>
#include <filesystem>
#include <limits>
#include <locale>
#include <memory>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/file_iterator_csv.hpp"
#include "ktools/io/message_catalog.hpp"

using FX::FXuint;
using KTools::List;
using KTools::String;

// These entries let a menu item or button run the three file actions by sending SEL_COMMAND with
// the id. Messages not listed here fall through to the base frame's map.
FXDEFMAP(KELInterpTable) KELInterpTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpTable::ID_READ_FILE, KELInterpTable::ReadFile),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpTable::ID_SAVE_FILE, KELInterpTable::SaveFile),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpTable::ID_SAVE_FILE_AS, KELInterpTable::SaveFileAs),
};

FXIMPLEMENT(KELInterpTable, FX::FXHorizontalFrame, KELInterpTableMap, ARRAYNUMBER(KELInterpTableMap))

namespace {

constexpr FX::FXColor kCellColor = FXRGB(240, 240, 240);

// %g gives six significant digits and drops trailing zeros: 1.0123456789 becomes "1.01235" and
// 20.5 stays "20.5". NaN prints as text that GetTable can parse back to NaN.
String Number(double value) { return String::Format("%g", value); }

// The file's extension without its dot ("" when it has none).
String ExtensionOf(const String& path)
{
    // extension() keeps the dot, so "a/b.csv" gives ".csv" and skipping one character leaves
    // "csv". The empty case is split off because there is no dot to skip. Upper and lower case are
    // kept as typed.
    const std::string ext = std::filesystem::path(path.CStr()).extension().string();
    return String(ext.empty() ? "" : ext.c_str() + 1);
}

}  // namespace

KELInterpTable::KELInterpTable(FX::FXComposite* parent, const String& columnAxisName, const String& rowAxisName,
                               const String& valueName, const String& cornerTitle, const String& legend, FXuint opts,
                               FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint padLeft,
                               FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom, FX::FXint hSpacing,
                               FX::FXint vSpacing)
    // The two log bits are the plot's, not a side of the packer to lay this frame against.
    : FX::FXHorizontalFrame(parent, (opts & ~(kLogXOption | kLogYOption)) | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                            x, y, w, h, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      columnAxisName_(columnAxisName),
      rowAxisName_(rowAxisName),
      valueName_(valueName),
      cornerTitle_(cornerTitle)
{
    auto* group = new FX::FXGroupBox(this, KTools::Translate("Table points"),
                                     FXuint(FX::GROUPBOX_NORMAL) | FX::FRAME_RAISED | FX::FRAME_THICK | FX::LAYOUT_FILL_Y, 0,
                                     0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* box = new FX::FXVerticalFrame(group, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_CENTER_X | FX::LAYOUT_FILL_Y,
                                        0, 0, 0, 0, 0, 0, 0, 0);
    table_ = new KELFloatTable(box, this, ID_TABLE,
                               FXuint(FX::LAYOUT_FILL_Y) | FX::HSCROLLER_NEVER | FX::TABLE_NO_COLSELECT | FX::TABLE_NO_ROWSELECT,
                               0, 0, 0, 0, 2, 2, 2, 2);
    // This is the empty grid shown before any data arrives; FillTable sets size, visible cells and
    // scroll style again for each table it shows.
    table_->setTableSize(kMaxVisibleRows, kMaxVisibleColumns);
    table_->setVisibleRows(kMaxVisibleRows);
    table_->setVisibleColumns(kMaxVisibleColumns);
    // Mode 0 lets a header size itself to its contents instead of keeping a fixed size, so long
    // axis numbers get the room they need.
    table_->setColumnHeaderMode(0);
    table_->setRowHeaderMode(0);
    // Disabling stops the user from editing cells, which matters because GetTable takes its values
    // from the cell text.
    table_->disable();
    // FXTable keeps four cell colours, for even and odd rows and columns. Setting all four alike
    // removes the alternating pattern.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) table_->setCellColor(r, c, kCellColor);
    table_->setScrollStyle(FX::HSCROLLER_NEVER | FX::VSCROLLER_NEVER);

    auto* plotFrame = new FX::FXHorizontalFrame(
        this, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    PlotSettings settings;
    settings.xTitle = columnAxisName;
    settings.yTitle = valueName;
    settings.titleLines.Append(legend);
    // The log bits are read from the caller's full opts here, since they were masked out of what
    // the base frame received.
    if (opts & kLogXOption) settings.flags |= PlotFlag::kLogX;
    if (opts & kLogYOption) settings.flags |= PlotFlag::kLogY;
    plot_ = new KELMXYPlot(plotFrame, settings, nullptr, 0,
                           FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
}

// Copies the axes and cells out of the table, so the viewer does not depend on it afterwards. The
// cells are stored by key, so a missing pair (i, j) is possible and becomes NaN, which keeps each
// row as long as the column axis.
void KELInterpTable::SetTable(const KTools::InterpTable& table)
{
    rowCount_ = table.xs.Count();
    columnCount_ = table.ys.Count();
    rowValues_ = table.xs;
    columnValues_ = table.ys;
    rows_.Clear();
    for (int i = 0; i < rowCount_; ++i) {
        List<double> row;
        for (int j = 0; j < columnCount_; ++j) {
            const double* value = table.values.Lookup(KTools::InterpTable::CellKey{i, j});
            row.Append(value != nullptr ? *value : std::numeric_limits<double>::quiet_NaN());
        }
        rows_.Append(row);
    }
    FillTable();
    UpdatePlot();
}

// The axes go back with their full values, but the cells are parsed from their six-digit text. The
// call also stores those rounded values in rows_, so a later GetRows or save sees them too, while
// the curves keep the points they were last given.
KTools::InterpTable KELInterpTable::GetTable()
{
    KTools::InterpTable result;
    result.sorted = false;
    result.mode = 0;
    result.xs = rowValues_;
    result.ys = columnValues_;
    for (int i = 0; i < rowCount_; ++i) {
        for (int j = 0; j < columnCount_; ++j) {
            const double value = KTools::AtofC(table_->getItemText(i, j).text());
            rows_[i][j] = value;
            result.values.Insert(KTools::InterpTable::CellKey{i, j}, value);
        }
    }
    return result;
}

void KELInterpTable::GetRows(List<List<double>>& rows) const { rows = rows_; }

void KELInterpTable::FillTable()
{
    table_->setTableSize(rowCount_, columnCount_);
    // A scroller is forced on just when the data exceeds the visible limit. With the limits 17 and
    // 5, a table of 20 rows and 3 columns gets a vertical scroller and no horizontal one, and
    // shows 17 rows and 3 columns.
    FXuint scroll = columnCount_ > maxVisibleColumns_ ? FX::HSCROLLER_ALWAYS : FX::HSCROLLER_NEVER;
    scroll |= rowCount_ > maxVisibleRows_ ? FX::VSCROLLER_ALWAYS : FX::VSCROLLER_NEVER;
    table_->setScrollStyle(scroll);
    table_->setVisibleRows(std::min(maxVisibleRows_, rowCount_));
    table_->setVisibleColumns(std::min(maxVisibleColumns_, columnCount_));
    for (int i = 0; i < rowCount_; ++i) {
        table_->setRowText(i, Number(rowValues_[i]).CStr());
        table_->setRowJustify(i, FX::FXHeaderItem::CENTER_X);
    }
    for (int j = 0; j < columnCount_; ++j) {
        table_->setColumnText(j, Number(columnValues_[j]).CStr());
        table_->setColumnJustify(j, FX::FXHeaderItem::CENTER_X);
    }
    for (int i = 0; i < rowCount_; ++i)
        for (int j = 0; j < columnCount_; ++j) table_->setItemText(i, j, Number(rows_[i][j]).CStr());
}

// Makes one curve per row with the column values as x. The curve list is grown or cut at its end
// to match the row count, so curves that stay keep their other settings and a shorter table leaves
// no old curves behind.
void KELInterpTable::UpdatePlot()
{
    curvePoints_.Clear();
    for (int i = 0; i < rowCount_; ++i) {
        List<KTools::UPair<double>> points;
        for (int j = 0; j < columnCount_; ++j) points.Append({columnValues_[j], rows_[i][j]});
        curvePoints_.Append(points);
    }
    while (plot_->curves.Count() < rowCount_) plot_->curves.AppendDefault();
    while (plot_->curves.Count() > rowCount_) plot_->curves.Remove(plot_->curves.Count() - 1);
    for (int i = 0; i < rowCount_; ++i) plot_->curves[i].points = curvePoints_[i];
    plot_->ComputeLayout();
    plot_->UpdateTransform();
    plot_->update();
}

// The plot places its drawing only when told: without this a resized plot keeps the area of
// its first size and cuts its curves off or leaves space unused.
void KELInterpTable::layout()
{
    // The base call must come first, because it gives the plot the size that is compared below.
    FX::FXHorizontalFrame::layout();
    if (plot_ == nullptr) return;
    // An unchanged size needs no new transform. The stored size starts at -1, so the first layout
    // passes this test.
    if (plot_->getWidth() == plotWidth_ && plot_->getHeight() == plotHeight_) return;
    plotWidth_ = plot_->getWidth();
    plotHeight_ = plot_->getHeight();
    plot_->UpdateTransform();
    plot_->update();
}

// Reads from the start of the stream, whatever its position, so the stream must be seekable. What
// was shown before is replaced, and the table and plot are refreshed at the end.
void KELInterpTable::ReadTable(std::istream& in)
{
    bool csv = false;
    {
        KTools::FileIterator probe(in, 0);
        probe.ReadLine();
        // Split at blanks, a comma file's first line such as ",1,2.5,3" is one token holding
        // commas, while "\t1 2.5\t3" starts with the token "1". The count is tested first because
        // an empty line has no token 0.
        csv = probe.NumValues() > 0 && probe[0].Find(String(",")) >= 0;
        probe.Rewind();
    }
    // Probing a short file can leave the end or fail state set, and a seek on a failed stream does
    // nothing, so the state is cleared before going back.
    in.clear();
    in.seekg(0);
    std::unique_ptr<KTools::FileIterator> reader;
    if (csv)
        reader = std::make_unique<KTools::FileIteratorCsv>(in, 0);
    else
        reader = std::make_unique<KTools::FileIterator>(in, 0);
    KTools::FileIterator& lines = *reader;

    columnValues_.Clear();
    rowValues_.Clear();
    rows_.Clear();
    // Values of the current line in order; empty comma fields give none.
    auto values = [&lines]() {
        List<double> found;
        for (int k = 0; k < lines.NumValues(); ++k) {
            const String& token = lines[k];
            if (!token.IsEmpty()) found.Append(KTools::AtofC(token.CStr()));
        }
        return found;
    };
    lines.ReadLine();
    // The empty corner adds no value, so ",1,2.5,3" gives the columns 1, 2.5 and 3. Text in the
    // corner would count as a first column.
    columnValues_ = values();
    for (;;) {
        lines.ReadLine();
        // An empty line text ends the reading, whereas a line that has text but no values is
        // skipped below.
        if (lines.Line().IsEmpty()) break;
        const List<double> found = values();
        if (found.Count() == 0) continue;
        rowValues_.Append(found[0]);
        List<double> row;
        // Cell j sits at found[j + 1], after the row value. With two columns, "8\t9" gives found =
        // {8, 9}: cell 0 is 9, and cell 1 has no value and becomes NaN.
        for (int j = 0; j < columnValues_.Count(); ++j)
            row.Append(j + 1 < found.Count() ? found[j + 1] : std::numeric_limits<double>::quiet_NaN());
        rows_.Append(row);
    }
    columnCount_ = columnValues_.Count();
    rowCount_ = rows_.Count();
    FillTable();
    UpdatePlot();
}

long KELInterpTable::ReadFile(FX::FXObject*, FX::FXSelector, void*)
{
    std::ifstream in;
    String path;
    const KelStrings extensions{"txt", "csv"};
    const KelStrings descriptions{KTools::Translate("Space or tab separated"), KTools::Translate("Comma separated values")};
    // A cancelled dialog leaves the table as it was. The handlers return 1 to tell FOX the message
    // was handled.
    if (!AskOpenFile(this, extensions, descriptions, in, path)) return 1;
    ReadTable(in);
    in.close();
    return 1;
}

// The separator comes before each column value, which leaves the empty corner ReadTable expects.
// Digits follow the stream's precision, whose default of six matches the display.
void KELInterpTable::WriteTable(std::ostream& out, char separator) const
{
    for (int j = 0; j < columnValues_.Count(); ++j) out << separator << columnValues_[j];
    for (int i = 0; i < rows_.Count(); ++i) {
        out << '\n' << rowValues_[i];
        for (int j = 0; j < rows_[i].Count(); ++j) out << separator << rows_[i][j];
    }
    out << '\n';
}

bool KELInterpTable::WriteFile(std::ofstream& out, const String& path, char separator)
{
    // The global locale could write a decimal comma or group digits, which would clash with the
    // comma separator and with reading the file back.
    out.imbue(std::locale::classic());
    WriteTable(out, separator);
    return FinishWrite(this, out, path);
}

long KELInterpTable::SaveFileAs(FX::FXObject*, FX::FXSelector, void*)
{
    std::ofstream out;
    String path;
    const KelStrings extensions{"txt", "csv"};
    const KelStrings descriptions{KTools::Translate("Tab separated values"), KTools::Translate("Comma separated values")};
    if (!AskSaveFile(this, extensions, descriptions, out, path)) return 1;
    // The separator follows the extension of the chosen path: "csv" gives commas and other
    // extensions give tabs.
    WriteFile(out, path, ExtensionOf(path) == String("csv") ? ',' : '\t');
    return 1;
}

long KELInterpTable::SaveFile(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    if (fileName_.IsEmpty()) return SaveFileAs(sender, sel, ptr);
    std::ofstream out(fileName_.CStr(), std::ios::out | std::ios::trunc);
    if (!out) {
        ShowWriteError(this, fileName_);
        return 1;
    }
    const bool csv = fileExtension_ == String("csv") || fileExtension_ == String("CSV");
    WriteFile(out, fileName_, csv ? ',' : '\t');
    return 1;
}
