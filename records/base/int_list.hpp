#pragma once
// IntList: the text block that stores a plain list of integers under a keyword of the caller's
// choice; its one use is the list of retained nodes (the database section "RETAINED_NODES" and
// the "_RETAINED.txt" file beside a model). The list itself is a KTools::List<int>; IntList
// holds only the block's reader and writer.
//
//     RETAINED_NODES
//     (
//     VERSION: 1
//     LEN: 12
//      1 2 3 4 5 6 7 8 9 10
//      11 12
//     )
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class IntList {
public:
    /// A malformed block (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A block of a version newer than 1 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    static constexpr int kVersion = 1;
    /// Values per line.
    static constexpr int kPerLine = 10;

    /// Writes the block under the keyword, the values in list order (callers sort first). The
    /// stream's format state is left as it was.
    static void Write(const KTools::List<int>& list, const KTools::String& keyword, std::ostream& out);

    /// Empties the list and reads one block into it; the iterator's next line is the keyword
    /// line. Returns with the ")" line current. Throws FormatException, VersionException or
    /// KTools::FileIterator::NumValuesExc (a value line with too few values).
    static void Read(KTools::List<int>& list, KTools::FileIterator& it);
};
