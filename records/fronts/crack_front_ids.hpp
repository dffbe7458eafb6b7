#pragma once
// CrackFrontIds: the numbering of the crack fronts of the current cracked model and what became
// of them when the model was meshed: the ids handed out, the fronts that ended, and which front
// was split into which pieces. The core owns at most one record and stores it as the database
// section "CRACKFRONTIDS":
//
//     CRACKFRONTIDS
//     (
//     VERSION: 1
//     NEXT_ID: 3
//     NUM_OLD_IDS: 0
//     OLD_IDS:
//     NUM_NEW_IDS: 3
//     NEW_IDS: 0 1 2
//     NUM_TERM_IDS: 0
//     TERM_IDS:
//     NUM_SPLITS: 1
//     SPLIT: 0 2 1 2
//     NUM_MERGE: 0
//     )
#include <iosfwd>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class CrackFrontIds {
public:
    /// A malformed section (a SectionText::SectionReadError).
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

    /// Next id 0, every list and dictionary empty.
    CrackFrontIds() = default;

    /// Appends the next id to the new ids, advances the next id and returns the id handed out.
    int NewFrontId();
    /// Hands out an id as NewFrontId does, stores it in id and appends it to the pieces of
    /// parent (an entry made for a parent that has none yet).
    void NewSplitId(int parent, int& id);
    /// Appends id to the terminated ids, also when it is there already.
    void TerminateId(int id);
    /// The old ids followed by the new ids.
    KTools::List<int> AllIds() const;

    /// Reads one section into the record; the iterator's next line is the keyword line or the
    /// bracket line after it. Returns with the ")" line current. Throws FormatException (also
    /// for a next id that leaves no id to hand out), VersionException or
    /// KTools::FileIterator::NumValuesExc (an id line with fewer ids than its count). An
    /// exception leaves the record partly filled.
    void Read(KTools::FileIterator& it);
    /// Reads one section from the stream, whose next line is the one after the keyword line.
    void Read(std::istream& in);
    /// Writes the whole section. The stream's format state is left as it was.
    void Write(std::ostream& out) const;

    int nextId = 0;                                ///< the id the next hand-out returns
    KTools::List<int> oldIds;                      ///< ids taken over from a file; never added to here
    KTools::List<int> newIds;                      ///< every id handed out, in hand-out order
    KTools::List<int> termIds;                     ///< fronts left without a template piece
    KTools::Dict<int, KTools::List<int>> splits;   ///< parent id -> its pieces' ids, in creation order
    KTools::Dict<int, KTools::List<int>> merges;   ///< filled only by the reader; written back unchanged
};
