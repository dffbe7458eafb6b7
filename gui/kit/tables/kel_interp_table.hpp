#pragma once
// KELInterpTable: a two-dimensional interpolation table v(row value, column value) shown as a
// read-only table of numbers beside a plot of one curve per table row over the column values.
// It is filled from an InterpTable or from a text file (blank/tab or comma separated: the first
// line holds the column values after an empty corner, every further line a row value and its
// cells), saved to such a file, and handed back as an InterpTable. Numbers show and are written
// with six significant digits. GUI thread only.
#include <fstream>
#include <istream>
#include <ostream>

#include <fx.h>

#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/interp_table.hpp"

class KELInterpTable : public FX::FXHorizontalFrame {
    FXDECLARE(KELInterpTable)
public:
    enum {
        ID_READ_FILE = 65,
        ID_SAVE_FILE = 66,
        ID_SAVE_FILE_AS = 67,
        ID_TABLE = 71,  ///< the id the table sends with; no handler
    };
    /// Bits of `opts` that set the plot's logarithmic axes; they are not passed on as layout.
    static constexpr FX::FXuint kLogXOption = 0x1;
    static constexpr FX::FXuint kLogYOption = 0x2;

    static constexpr int kMaxVisibleRows = 17;
    static constexpr int kMaxVisibleColumns = 5;

    /// The column-axis name labels the plot's x axis and the value name its y axis; the legend is
    /// appended to the plot's title lines. LAYOUT_FILL_X and LAYOUT_FILL_Y are always added.
    KELInterpTable(FX::FXComposite* parent, const KTools::String& columnAxisName, const KTools::String& rowAxisName,
                   const KTools::String& valueName, const KTools::String& cornerTitle, const KTools::String& legend,
                   FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                   FX::FXint padLeft = DEFAULT_SPACING, FX::FXint padRight = DEFAULT_SPACING,
                   FX::FXint padTop = DEFAULT_SPACING, FX::FXint padBottom = DEFAULT_SPACING,
                   FX::FXint hSpacing = DEFAULT_SPACING, FX::FXint vSpacing = DEFAULT_SPACING);

    /// Rows = the table's first axis (xs), columns = its second axis (ys); a cell the table
    /// lacks shows as "nan", the table's own reading of a gap.
    void SetTable(const KTools::InterpTable& table);
    /// A new unsorted table, mode 0, axes as shown; every cell read back from its shown text.
    KTools::InterpTable GetTable();
    /// A copy of the rows' cell values.
    void GetRows(KTools::List<KTools::List<double>>& rows) const;

    long ReadFile(FX::FXObject* sender = nullptr, FX::FXSelector sel = 0, void* ptr = nullptr);
    long SaveFile(FX::FXObject* sender = nullptr, FX::FXSelector sel = 0, void* ptr = nullptr);
    long SaveFileAs(FX::FXObject* sender = nullptr, FX::FXSelector sel = 0, void* ptr = nullptr);

    /// The file format: the separator and each column value on the first line, then per row a
    /// line end, the row value and the separator and each cell; a final line end.
    void WriteTable(std::ostream& out, char separator) const;

    /// Reads the file format from `in` (comma separated when the first value of the first line
    /// holds a comma). A row with fewer cells than columns is filled with NaN (a gap), values
    /// beyond the columns are ignored.
    void ReadTable(std::istream& in);

    /// Lays out the children and places the plot's drawing in the plot's new size.
    void layout() override;

    KELFloatTable* Table() const { return table_; }
    KELMXYPlot* Plot() const { return plot_; }
    const KTools::List<double>& RowValues() const { return rowValues_; }
    const KTools::List<double>& ColumnValues() const { return columnValues_; }

protected:
    KELInterpTable() {}

private:
    void FillTable();
    void UpdatePlot();
    // Writes the table to `path` with the separator; reports a failed write or close.
    bool WriteFile(std::ofstream& out, const KTools::String& path, char separator);

    KTools::List<KTools::List<double>> rows_;
    KTools::String fileName_;
    KTools::String fileExtension_;
    KTools::String columnAxisName_, rowAxisName_, valueName_, cornerTitle_;
    KELFloatTable* table_ = nullptr;
    KELMXYPlot* plot_ = nullptr;
    int maxVisibleRows_ = kMaxVisibleRows;
    int maxVisibleColumns_ = kMaxVisibleColumns;
    int rowCount_ = 0;
    int columnCount_ = 0;
    KTools::List<double> rowValues_;
    KTools::List<double> columnValues_;
    KTools::List<KTools::List<KTools::UPair<double>>> curvePoints_;
    FX::FXint plotWidth_ = -1, plotHeight_ = -1;  // the plot's size its transform was made for
};
