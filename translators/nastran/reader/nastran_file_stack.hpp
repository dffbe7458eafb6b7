#pragma once
// NastranFileStack: the open files of one reading pass over a NASTRAN model, the file named by
// the caller at the bottom and each INCLUDE file above the file that includes it. It hands out
// cards through the card iterator of the top file, opens included files as their INCLUDE cards
// come up and drops a file when it is exhausted, so the reader sees one sequence of cards. Files
// opened in the executive and case-control section get a ControlDataIterator, files opened in
// bulk data a BulkDataIterator. Owns its streams and iterators (IncludeFiles::FileStack);
// single-threaded.
#include "ktools/base/string.hpp"
#include "translators/common/include_file_stack.hpp"
#include "translators/nastran/reader/nastran_file_iterator.hpp"

class NastranFileStack : public IncludeFiles::FileStack<NastranFileIterator> {
public:
    /// A file could not be opened, or an include would nest without end. Code 140 ("Error
    /// reading file"); `fileName` is the name as the caller or the INCLUDE card wrote it.
    using FileOpenError = IncludeFiles::OpenError<NastranFileStack>;
    /// A card the reader refuses (a real field that is no number, or no finite one): the file,
    /// the line of the card and the reason. Code 140 ("Error reading file").
    using FormatError = IncludeFiles::FormatError<NastranFileStack>;

    NastranFileStack() = default;

    /// Opens `name` (searched as IncludeFiles::FindAndOpen does: as written, beside the
    /// including file and the file opened last, '\' read as '/', a letter-case match with a
    /// warning) and pushes it with a new iterator of the current mode; an included file's first
    /// card is read at once. A name no search finds logs "Error reading file: %s" and throws
    /// kCannotOpen; a file already open on the stack throws kIncludeCycle, one file too many
    /// kTooDeep. The stack is unchanged when it throws.
    void Open(const KTools::String& name);

    /// Makes the next card of the whole stack current in the top iterator: exhausted files are
    /// dropped and INCLUDE cards with a file name are followed (whatever the name's extension),
    /// so the caller never receives one. Nothing when no file is open.
    void NextCard();

    /// Reads the first card of the file opened first, following it when it is an INCLUDE card
    /// (as NextCard does).
    void ReadFirstCard();

    /// Replaces the top iterator by a BulkDataIterator on the same stream (its pushed-back
    /// lines are dropped) and sets bulk-data mode, which stays.
    void SwitchToBulkData();
    /// The next NextCard reads the top iterator's current line again.
    void PushBackCurrentLine();
    /// No warning for comment lines inside cards from files opened or switched from now on: for
    /// a pass over a file that another pass reads and reports on.
    void QuietInnerComments() { innerCommentWarnings = false; }

    /// True when no file is open, or the top file has ended with an empty current line.
    bool Finished() const;
    /// The iterator of the top file. A file must be open.
    using FileStack::Top;
    bool HasFile() const { return Depth() > 0; }
    bool BulkDataMode() const { return bulkData; }
    /// The number of the top file's current card's first line (FileName() names the file); for
    /// messages.
    int LineNumber() const;
    /// Logs "<file>, line <n>: <reason>" as a warning for the current card of the top file and
    /// throws FormatError with it.
    [[noreturn]] void Fail(const KTools::String& reason);

private:
    bool TopExhausted() const;
    /// From the current card on: drops exhausted files and follows INCLUDE cards.
    void FollowIncludes();
    /// Gives the top iterator the name its warnings carry.
    void NameTopIterator();

    bool bulkData = false;
    bool innerCommentWarnings = true;
};
