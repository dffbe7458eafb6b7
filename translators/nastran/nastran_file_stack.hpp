#pragma once
// NastranFileStack: the open files of one reading pass over a NASTRAN model, the file named by
// the caller at the bottom and each INCLUDE file above the file that includes it. It hands out
// cards through the card iterator of the top file, opens included files as their INCLUDE cards
// come up and drops a file when it is exhausted, so the reader sees one sequence of cards. Files
// opened in the executive and case-control section get a ControlDataIterator, files opened in
// bulk data a BulkDataIterator. Owns its streams and iterators; single-threaded.
#include <fstream>
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/nastran/nastran_file_iterator.hpp"

class NastranFileStack {
public:
    /// A file could not be opened, or an include would nest without end. Code 140 ("Error
    /// reading file"); `fileName` is the name as the caller or the INCLUDE card wrote it.
    class FileOpenError : public KTools::ExceptBase {
    public:
        enum Reason : int {
            kCannotOpen = 0,    ///< no form of the name could be opened as a regular file
            kIncludeCycle = 1,  ///< the file is already open further down the stack
            kTooDeep = 2,       ///< more files would be open at once than the stack allows
        };
        static constexpr int kCode = 140;

        FileOpenError(const KTools::String& requestedName, Reason why);
        const KTools::String& FileName() const { return fileName; }
        Reason Why() const { return reason; }

        KTools::String fileName;
        Reason reason;
    };

    NastranFileStack();
    NastranFileStack(const NastranFileStack&) = delete;
    NastranFileStack& operator=(const NastranFileStack&) = delete;
    /// Destroys the iterators, then the streams, the newest file first.
    ~NastranFileStack();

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
    NastranFileIterator& Top() { return *iterators[-1]; }
    bool HasFile() const { return iterators.Count() > 0; }
    bool BulkDataMode() const { return bulkData; }
    /// Name the top file was opened under and the number of its current line; for messages.
    KTools::String FileName() const;
    int LineNumber() const;
    int Depth() const { return iterators.Count(); }

private:
    bool TopExhausted() const;
    void Pop();
    /// From the current card on: drops exhausted files and follows INCLUDE cards.
    void FollowIncludes();
    /// Gives the top iterator the name its warnings carry.
    void NameTopIterator();

    KTools::List<std::unique_ptr<std::ifstream>> streams;             ///< bottom first
    KTools::List<std::unique_ptr<NastranFileIterator>> iterators;     ///< iterator i reads stream i
    KTools::List<KTools::String> names;
    KTools::List<KTools::String> identities;                          ///< canonical paths, for cycles
    KTools::String directory;                                         ///< of the file opened last
    bool bulkData = false;
    bool innerCommentWarnings = true;
};
