#pragma once
// The rules of the text data column import, free of any toolkit: reading a text file into its
// non-blank lines, splitting the lines between the start and end markers into fields at blanks
// or at commas, marking missing values, and handing each data row's fields to the quantities the
// user assigned to file columns. The import wizard's pages keep the settings in observed values
// and call these functions on every change.
#include <istream>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

namespace KelLoad {

using TextLines = KTools::List<KTools::String>;
using TextRows = KTools::List<KTools::List<KTools::String>>;
/// (name, required) per quantity; entry 0 is the choice that assigns no quantity.
using TextQuantities = KTools::List<KTools::Pair<KTools::String, bool>>;

/// How the lines split into fields and where the data lie.
struct TextSplitSettings {
    int delimiter = 0;             ///< 0 blanks and tabs, 1 commas
    KTools::String startMarker;    ///< text the line before the data begins with; empty = none
    KTools::String endMarker;      ///< text the line after the data begins with; empty = none
    KTools::String missingFlag;    ///< field text that marks a missing value; empty = none
};

/// The field text that stands for a missing value once the fields are split.
inline constexpr const char* kMissingField = "-";

class TextColumnSplitter {
public:
    /// A file that could not be opened or read: names the file and, when known, the line. Code
    /// 140 (file read error); Message() is "<file>, line <n>: <reason>", or "<file>: <reason>"
    /// when no line is known.
    class ReadError : public KTools::ExceptBase {
    public:
        ReadError(const KTools::String& fileName, int lineNumber, const KTools::String& reason);
        const KTools::String& FileName() const { return fileName; }
        int LineNumber() const { return lineNumber; }
        const KTools::String& Reason() const { return reason; }

    private:
        KTools::String fileName;
        int lineNumber = 0;
        KTools::String reason;
    };

    /// Every line of `in` that holds a blank- or tab-separated token, unsplit and in order; a
    /// line ends at LF, CRLF or a lone CR. `fileName` only names the input in errors. Throws
    /// ReadError when the stream fails to read or a line exceeds the line reader's limit.
    static TextLines ReadLines(std::istream& in, const KTools::String& fileName);
    /// ReadLines of the file `path`; ReadError when it is not a regular file or cannot be
    /// opened or read.
    static TextLines ReadFile(const KTools::String& path);

    /// Whether the file's extension presets the comma split: "csv" in any case.
    static bool PresetsCommas(const KTools::String& path);

    /// Whether `line` begins with `marker` (a line at least as long as the marker whose first
    /// characters equal it).
    static bool BeginsWith(const KTools::String& line, const KTools::String& marker);

    /// The maximal runs of characters other than blank and tab.
    static KTools::List<KTools::String> BlankSplit(const KTools::String& line);
    /// The texts between commas (n commas give n + 1 fields), each without leading and trailing
    /// blanks and tabs.
    static KTools::List<KTools::String> CommaSplit(const KTools::String& line);

    /// The rows of the data lines under `settings`, missing values marked "-".
    static TextRows Parse(const TextLines& lines, const TextSplitSettings& settings);

    /// Parse of a newly read file: when it gives no row, both markers are cleared in `settings`
    /// and the lines parsed again. Answers true when the markers were cleared.
    static bool ParseWithMarkerReset(const TextLines& lines, TextSplitSettings& settings, TextRows& rows);

    /// Per data row, one cell per quantity 1 to q-1: `roleColumns[k]` is the file column of
    /// quantity k + 1, or -1. A cell is empty for -1, for a column the row lacks and for the
    /// missing mark "-"; otherwise the field's text.
    static TextRows Columns(const TextRows& rows, const KTools::List<int>& roleColumns);

    /// Whether every required quantity (1 to q-1) is assigned to exactly one column, given the
    /// columns assigned to each quantity (index 0 the unassigned choice, may be absent).
    static bool AssignmentComplete(const TextQuantities& quantities,
                                   const KTools::List<KTools::List<int>>& quantityColumns);
};

}  // namespace KelLoad
