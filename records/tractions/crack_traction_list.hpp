#pragma once
// CrackTractionList: the crack-face tractions of the analysis in the order they were made, with
// the identifier the next one gets; stored in the analysis database as the section
// "CRACK_TRACT_LIST". The core owns one for its whole run: its traction commands append and
// delete, and it applies every traction whenever it writes the cracked model.
#include <iosfwd>
#include <memory>

#include "ktools/base/list.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/base/section_text.hpp"

class CrackTractionList {
public:
    /// A malformed line of the list itself (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A "VERSION:" other than 1 to 4 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    /// The version written; the reader takes 1 to 4.
    static constexpr int kVersion = 4;

    CrackTractionList() = default;
    CrackTractionList(const CrackTractionList&) = delete;
    CrackTractionList& operator=(const CrackTractionList&) = delete;
    CrackTractionList(CrackTractionList&&) = default;
    CrackTractionList& operator=(CrackTractionList&&) = default;
    ~CrackTractionList() = default;

    /// Empties the list and sets next_id back to 1, as closing the model does.
    void Clear();

    /// Writes the whole section, with one block per traction in list order. The stream's format
    /// state is left as it was.
    void Write(std::ostream& out) const;

    /// Replaces the contents by one section read from the stream, which stands at the keyword
    /// line or at the bracket line after it; returns with the stream past the closing line.
    /// Throws FormatException, VersionException, CrackTraction::FormatException or
    /// KTools::FileIterator::NumValuesExc; the tractions read before the failure stay, the one
    /// being read is dropped.
    void Read(std::istream& in);

    int next_id = 1;  ///< identifier of the next traction a core command makes
    KTools::List<std::unique_ptr<CrackTraction>> tractions;  ///< owned, in order of creation
};
