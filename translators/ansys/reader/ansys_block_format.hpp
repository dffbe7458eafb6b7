#pragma once
// The record formats of ANSYS blocks (NBLOCK, EBLOCK, CMBLOCK, DBLOCK and the like): the line
// after a block command gives a Fortran format such as (3i9,6e21.13e3), and the records that
// follow hold their fields in fixed columns. BlockFormat is the parsed format, a list of
// contiguous column ranges; ReadFields cuts a record line into field texts by it.
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// The field texts of one record as BlockFormat::CutFields cuts them: each NUL-terminated in
/// one buffer that the next record reuses, so that reading a block allocates nothing per record.
/// The texts stay valid until the next cut.
class BlockFields {
public:
    int Count() const { return offsets_.Count(); }
    const char* operator[](int i) const { return buffer_.data() + offsets_[i]; }

private:
    friend class BlockFormat;
    std::string buffer_;
    KTools::List<int> offsets_;
};

class BlockFormat {
public:
    /// Longest number (repeat count or width) a format may hold, in digits.
    static constexpr int kMaxNumberDigits = 29;
    /// Largest repeat count or width, number of fields and record length a format may give.
    /// Real block formats stay far below; beyond them the format is taken as unusable (empty)
    /// rather than building huge field lists or column sums that do not fit an int.
    static constexpr int kMaxNumberValue = 100000;
    static constexpr int kMaxFields = 10000;
    static constexpr int kMaxRecordLength = 1000000;

    /// Parses a format text. The item letters are lower-case a, e, f, g and i; other characters
    /// the rules do not name are ignored. A text without a usable closing parenthesis, with a
    /// number longer than kMaxNumberDigits digits or beyond the limits above gives the empty
    /// format (no fields). A trailing a item without width digits, (a)) or (2a)), is 4
    /// characters per repetition. Never fails.
    static BlockFormat Parse(const char* text);

    /// Empties `fields` and appends one text per field of the format, in order: the columns of
    /// the field when the line reaches its end; the part that exists when the line ends two or
    /// more characters into it; "0" when the line ends before it or one character into it.
    /// Field 1 (when the format has two or more fields) has its blanks removed. Returns the
    /// number of fields that had text on the line ("0" fields do not count).
    int ReadFields(const char* line, KTools::List<KTools::String>& fields) const;
    /// The same field texts as ReadFields, into `fields` without a string per field; the same
    /// count returned.
    int CutFields(const char* line, BlockFields& fields) const;

    /// Number of fields of a record.
    int FieldCount() const { return starts.Count(); }

    KTools::List<int> starts;  ///< 0-based column where each field begins
    KTools::List<int> ends;    ///< column just after each field
};

/// Removes every blank (space character) from `text` (shared with the other translators).
using KTools::RemoveBlanks;
