#pragma once
// HistorySummary: when, and to which analysis database file, each crack step of an analysis was
// saved. The core keeps one; every save records the current crack step and writes the summary
// as the section "HISTORY_SUMMARY" right after the file header:
//
//     HISTORY_SUMMARY
//     (
//     VERSION: 1
//     NUM_STEPS: 2
//     STEP_NUM: 0
//     FILE_NAME: /models/block.fdb
//     DATE_TIME: Wed Dec  2 13:52:48 2026
//     EXTENSION: No_Extension 
//     STEP_NUM: 1
//     ...
//     )
//
// A file name or date written as "" is empty (also a key line without a value, as files of
// older versions hold it). Names and dates read back with their runs of blanks made single.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

/// One saved crack step.
class HistoryItem {
public:
    /// A line with another key than the one expected (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };

    /// How the step's crack was extended.
    enum ExtensionType : int {
        Median_Extension = 0,
        Cycles_Extension = 1,
        User_Extension = 2,
        No_Extension = 3,
    };

    /// Step 0, empty texts, No_Extension with the value 0.
    HistoryItem() = default;
    /// An item dated with the local time now.
    HistoryItem(int step, const KTools::String& fileName, int extensionType, double extensionValue);

    /// Reads the item from the next four lines of the iterator. Throws FormatException or
    /// KTools::FileIterator::NumValuesExc; the fields read before a failure keep their values.
    void Read(KTools::FileIterator& it);
    /// Writes the item's four lines at the stream's precision and format.
    void Write(std::ostream& out) const;

    /// The local time `when` (seconds since 1970) as the summary writes it, for example
    /// "Wed Dec  2 13:52:48 2026": English names whatever the user's locale.
    static KTools::String FormatDateTime(long long when);
    /// Test hook: from now on, in this process, items are dated `when` (seconds since 1970);
    /// a negative value brings the real clock back.
    static void SetClockForTest(long long when);
    /// The time new items are dated with: the clock, or the test hook's time.
    static long long Now();

    int step_num = 0;                    ///< crack step index in the growth history
    KTools::String file_name;            ///< the database file the step was saved to
    KTools::String date_time;            ///< local date and time of the save
    int extension_type = No_Extension;   ///< an ExtensionType
    double extension_value = 0.0;        ///< the value of Median_Extension and Cycles_Extension
};

/// The saved crack steps in the order they were recorded.
class HistorySummary : public KTools::List<HistoryItem> {
public:
    /// A malformed section: a key out of order or no ")" (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of another version than 1 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    static constexpr int kVersion = 1;

    /// Records a save of crack step `step` now: replaces the last item when it is of the same
    /// step, else appends one.
    void AddStep(int step, const KTools::String& fileName, int extensionType, double extensionValue);

    /// Writes the section; nothing at all when the summary is empty. The stream's format state
    /// is left as it was; the extension values follow its precision.
    void Write(std::ostream& out) const;
    /// Empties the summary and reads the section from the line after its keyword line (or from
    /// the keyword line) through its ")" line, leaving the stream after it. Throws
    /// FormatException, VersionException, HistoryItem::FormatException or
    /// KTools::FileIterator::NumValuesExc; the items read before a failure stay.
    void Read(std::istream& in);
};
