#pragma once
// The rules of the spectrum file import and of the spectrum editor's table, free of any toolkit:
// reading a text file into its lines (every line kept, empty ones too), splitting a line into
// cells at blanks or at commas, the header test of the first line, reading cells as numbers,
// and building a load spectrum from rows of cells with given max, min and count columns.
//
// Counts are summed in 64 bits: a spectrum whose cycles pass the int range of the spectrum
// record is refused with an error that names the file and the line, never wrapped.
#include <cstdint>
#include <istream>

#include "gui/load_schedule/models/text_column_splitter.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/growth/load_event.hpp"

namespace KelLoad {

/// The columns of the rows that hold each value of a range; -1 = none.
struct SpectrumColumns {
    int max = 0;
    int min = 1;
    int count = 2;
};

/// What building a spectrum from cells gave: the spectrum, or the row (from 0) and the reason
/// it was refused.
struct SpectrumBuild {
    LoadSpectrum spectrum;
    bool ok = true;
    int faultRow = -1;
    KTools::String reason;
};

class SpectrumParser {
public:
    /// The error of a file that cannot be read or a spectrum that is refused: "<file>, line
    /// <n>: <reason>" (code 140), the same as the text column import's.
    using ReadError = TextColumnSplitter::ReadError;

    /// Every line of `in` in order, empty lines included; a line ends at LF, CRLF or a lone CR;
    /// a last line without a line end is kept unless it is empty. `fileName` names the input
    /// in errors. Throws ReadError when the stream fails or a line passes the reader's limit.
    static TextLines ReadLines(std::istream& in, const KTools::String& fileName);
    /// ReadLines of the file `path`; ReadError when it is not a regular file or cannot be read.
    static TextLines ReadFile(const KTools::String& path);

    /// Whether the file's extension presets the comma split: "csv" in any letter case, the one
    /// rule of every reader and writer of these tables.
    static bool PresetsCommas(const KTools::String& path);

    /// Blanks and tabs separate cells; leading, repeated and trailing ones give no cells.
    static KTools::List<KTools::String> SplitOnBlanks(const KTools::String& line);
    /// Every comma ends a cell (blanks stay in the cell): "a,,b" gives an empty middle cell,
    /// "a," an empty last cell, ",a" an empty first cell; an empty line gives no cells.
    static KTools::List<KTools::String> SplitOnCommas(const KTools::String& line);
    /// Each line split with SplitOnCommas when `delimiter` is 1, else SplitOnBlanks.
    static TextRows Split(const TextLines& lines, int delimiter);

    /// Whether the line holds any character other than digits, "+", "-", ".", "e", "E", ",",
    /// blank and tab: a line of column titles. An empty line is no header.
    static bool LooksLikeHeader(const KTools::String& line);

    /// The decimal number at the start of the cell (blanks and tabs before it passed over),
    /// read in the "C" locale up to the first character that does not belong to it; 0 when the
    /// cell does not begin with a number.
    static double ReadNumber(const KTools::String& cell);
    /// The decimal integer at the start of the cell likewise (an optional sign and digits);
    /// beyond the 64-bit range the nearest 64-bit value.
    static std::int64_t ReadInteger(const KTools::String& cell);

    /// The spectrum of the rows from row 1 (`ignoreFirstRow`) or row 0: a row with fewer than
    /// three cells or without a cell for a chosen column is passed over; max and min from
    /// their columns, count from its column or 1 without one; a row whose max, min and count
    /// are all zero is dropped (a NaN is not zero). Refused when a count or the running sum of
    /// counts passes the int range.
    static SpectrumBuild Build(const TextRows& rows, bool ignoreFirstRow, const SpectrumColumns& columns);
    /// Build, with a refusal thrown as ReadError naming `fileName` and the row's line (rows
    /// are the file's lines, so row r is line r + 1).
    static LoadSpectrum BuildFromFile(const TextRows& rows, bool ignoreFirstRow, const SpectrumColumns& columns,
                                      const KTools::String& fileName);

    /// The editor's table read back: each row's cells 0, 1, 2 as max, min and count (a
    /// missing cell reads 0), all-zero rows dropped; the label of `base` kept, the cursor and
    /// cycle fields those of a new spectrum. Refused as Build is.
    static SpectrumBuild FromTable(const LoadSpectrum& base, const TextRows& cells);
};

}  // namespace KelLoad
