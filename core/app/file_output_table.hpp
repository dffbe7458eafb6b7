#pragma once
// FileOutputTable: the in-memory table of result values that the core's result-table operations
// build and the writing commands and result dialogs turn into text. It holds typed cells
// addressed by (row, column), a name and a unit label per column and a number format per column.
// The table knows no fracture mechanics; its producers decide what the columns are.
//
// Numbers become text only when a column is formatted. A column's automatic format follows its
// typical magnitude (the value at about the tenth percentile of its numeric cells, so a few tiny
// entries such as a zero at a free surface do not decide it): with the default of six significant
// digits a column of values near 1e-6 prints as 1.23457e-06 and one near 1e3 as 1234.57. The
// magnitudes are measured once, on the first formatting, from the cells present then.
//
// Rows and columns are 32-bit indices from 0: every output walks rows 0..LastRow() and columns
// 0..LastColumn(), and positions no setter filled come out as absent cells. Names and unit labels
// do not raise the last column. A table is filled by one producer and then only read and
// reformatted; nothing here throws except for memory.
//
// A format string ("8|0F6.4|3S4": default digits, then per column F digits.decimals or S
// decimals) comes from the user's command files. Its numbers only ever reach printf as the
// precision argument of a fixed conversion, never as format text, and an item asking for more
// than 17 significant digits or decimals (more than a double carries), or fewer than 0, is
// ignored like any other malformed item.
#include <cstdint>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class FileOutputTable {
public:
    /// Cell type codes.
    enum CellType : int {
        kNoCell = 0,
        kIntCell = 1,     ///< 32-bit integer, printed with "%d"
        kDoubleCell = 2,  ///< double, printed with the column's format
        kBoolCell = 3,    ///< printed "true" or "false"
        kTextCell = 4,    ///< text, printed as it is
        kInt64Cell = 5,   ///< 64-bit integer, printed with "%lld"
    };

    /// One stored position: its type, its value read according to the type, and its text (a
    /// text cell's own, else the rendering of the last formatting; empty before it).
    struct Cell {
        union Value {
            std::int32_t asInt;
            double asDouble;
            bool asBool;
            std::int64_t asInt64;
        };
        int type = kNoCell;
        Value value{.asInt64 = 0};
        KTools::String text;
    };

    /// A column's number format. Automatic formats start at digits -1, decimals -1, neither
    /// scientific nor explicit; SetColumnFormat makes an explicit one, which formatting never
    /// changes.
    struct ColumnFormat {
        int digits = -1;
        int decimals = -1;
        bool scientific = false;
        bool isExplicit = false;
    };

    /// The default number of significant digits of a new table.
    static constexpr int kInitialDefaultDigits = 6;
    /// The most significant digits or decimals a format may ask for: a double carries 17.
    static constexpr int kMaxDigits = 17;

    /// Output types of Format.
    enum OutputType : int { kFixedWidth = 0, kTabs = 1, kCommas = 2 };

    /// An empty table: no cells, no labels, no formats, default digits 6.
    FileOutputTable() = default;
    FileOutputTable(const FileOutputTable&) = delete;
    FileOutputTable& operator=(const FileOutputTable&) = delete;

    // --- Filling -----------------------------------------------------------------------------

    /// Stores or replaces the cell (type, value and text together) and raises the last row and
    /// column. Indices must not be negative.
    void SetCell(int row, int column, int value);
    void SetCell(int row, int column, double value);
    void SetCell(int row, int column, std::int64_t value);
    /// A yes/no cell, printed "true" or "false" and read as 1 or 0.
    void SetCell(int row, int column, bool value);
    void SetCell(int row, int column, const KTools::String& text);
    void SetCell(int row, int column, const char* text) { SetCell(row, column, KTools::String(text)); }
    /// x, y, z as doubles in columns c, c+1, c+2 of the row.
    void SetVec3(int row, int column, const KTools::Vec3D& v);
    /// e1 x, y, z in columns c..c+2, e2 in c+3..c+5, e3 in c+6..c+8.
    void SetBasis(int row, int column, const KTools::Vec3D& e1, const KTools::Vec3D& e2, const KTools::Vec3D& e3);
    /// Stores or replaces the column's name (first header line).
    void SetColumnLabel(int column, const KTools::String& text);
    /// Stores or replaces the column's unit label (second header line).
    void SetColumnUnits(int column, const KTools::String& text);
    /// With `names`, the names of c, c+1, c+2 are `pattern` with its "%s" replaced by "X", "Y"
    /// and "Z" (a plain text substitution); with `units`, all three unit labels are `unitText`.
    void SetXYZLabels(int column, bool names, bool units, const KTools::String& pattern,
                      const KTools::String& unitText);
    /// With `names`, the names of c..c+8 are "e1-x" ... "e3-z"; with `units`, all nine unit
    /// labels are "(unit vector)": the components of unit vectors have no unit, whatever the
    /// length unit of the table.
    void SetBasisLabels(int column, bool names, bool units);

    // --- Reading -----------------------------------------------------------------------------

    int LastRow() const { return lastRow_; }
    int LastColumn() const { return lastColumn_; }
    /// The name, or the empty text.
    const KTools::String& GetColumnLabel(int column) const;
    /// The unit label, or the empty text.
    const KTools::String& GetColumnUnits(int column) const;
    /// The cell's text, or the empty text when the cell is absent.
    const KTools::String& GetCellText(int row, int column) const;
    /// The cell as a double: integers converted, a bool 1 or 0; 0 for text or an absent cell.
    double GetCellValue(int row, int column) const;
    /// Length of the longest of the column's cell texts, its name and its unit label.
    int ColumnWidth(int column) const;
    /// ColumnWidth of columns 0..LastColumn().
    KTools::List<int> ColumnWidths() const;

    // --- Formatting --------------------------------------------------------------------------

    /// Derives each column's exponent (once: only while none has been derived) and the
    /// automatic formats from the default digits.
    void ComputeFormats();
    /// Renders the text of every non-text cell of the column; computes the formats first when
    /// they have not been computed.
    void FormatColumn(int column);
    /// The stored format; without one: not scientific, the default digits, 0 decimals.
    void GetColumnFormat(int column, bool& scientific, int& digits, int& decimals) const;
    /// Stores the column's format as an explicit one; renders nothing. Digits or decimals
    /// outside 0..17 change nothing.
    void SetColumnFormat(int column, bool scientific, int digits, int decimals);
    /// Sets the default digits, derives the automatic formats again (the exponents stay) and
    /// renders every column. Digits outside 0..17 change nothing.
    void SetDefaultDigits(int digits);
    /// Applies a format string; an empty text changes nothing, malformed items are
    /// ignored.
    void ParseFormats(const KTools::String& formats);
    /// The format string of the current default digits and explicit formats of columns
    /// 0..LastColumn(); empty when neither differs from a new table.
    KTools::String GetFormatSpec() const;

    /// Renders every column, then the lines: kTabs and kCommas delimited, any other type fixed
    /// width. A name line when a column has a name, a unit line when one has a unit label, then
    /// one line per row.
    KTools::List<KTools::String> Format(int outputType);
    /// The lines with `separator` between fields; nothing padded, absent entries empty.
    KTools::List<KTools::String> FormatDelimited(char separator) const;
    /// The lines with aligned columns of the given widths and one blank between them: labels and
    /// numbers right-aligned, text cells left-aligned, an absent cell a right-aligned "-".
    KTools::List<KTools::String> FormatFixedWidth(const KTools::List<int>& widths) const;

    // --- Reshaping ---------------------------------------------------------------------------

    /// Every double cell v of the column becomes 1 - v.
    void ComplementColumn(int column);
    /// Row r becomes row LastRow() - r in every column.
    void ReverseRows();

private:
    /// The dictionary key of a position: both indices in full 32 bits (a key of two 16-bit
    /// halves wrapped past row 32767 and wrote row 65536 over row 0).
    struct CellKey {
        std::int32_t row = 0;
        std::int32_t column = 0;

        std::int32_t HashCode() const noexcept;
        bool operator==(const CellKey&) const = default;
    };

    Cell& Store(int row, int column);
    const Cell* Find(int row, int column) const;
    /// Whether any of columns 0..LastColumn() has an entry in `labels`.
    bool AnyLabel(const KTools::Dict<int, KTools::String>& labels) const;
    /// The column's decimal exponent of its typical magnitude; 0 where none was derived.
    int Exponent(int column) const;
    /// Steps 2 and 3 of ComputeFormats for one column.
    void UpdateAutoFormat(int column);
    /// The text of a double cell in the column's format.
    KTools::String RenderDouble(double value, const ColumnFormat& format, int exponent) const;

    int lastRow_ = -1;
    int lastColumn_ = -1;
    int defaultDigits_ = kInitialDefaultDigits;
    KTools::Dict<CellKey, Cell> cells_;
    KTools::Dict<int, KTools::String> names_;
    KTools::Dict<int, KTools::String> units_;
    KTools::Dict<int, ColumnFormat> formats_;
    KTools::List<int> exponents_;
    KTools::String emptyText_;
    bool formatsComputed_ = false;
};
