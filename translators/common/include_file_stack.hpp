#pragma once
// IncludeFiles::FileStack: the open files of one pass over an input whose lines may name further
// files to be read in their place, the file opened first at the bottom and each include above the
// file that names it. The base of the readers' include stacks: it pushes a file found by the
// include search, refuses one already open further down or one too many, keeps the name each file was opened under, and closes files, each iterator before
// the stream it reads. What makes a line an include, and which line comes next, is the format's:
// the derived stack's. Owns its streams and iterators; lives for one pass, single-threaded.
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/common/include_file_search.hpp"

namespace IncludeFiles {

/// Most files open at once (the main file and its nested includes): the bound stops names that
/// grow with each level before the process runs out of files.
constexpr int kMaxDepth = 64;

/// Most files one pass opens in all, each open of a file counted: a tree that includes a file
/// twice per level doubles with each level, and 16 levels are 65536 files.
constexpr int kMaxFiles = 10000;

/// Why a file could not join a stack of open files.
enum Failure : int {
    kCannotOpen = 0,    ///< no name tried could be opened as a regular file
    kIncludeCycle = 1,  ///< the file is already open further down the stack
    kTooDeep = 2,       ///< more than kMaxDepth files would be open at once
    kTooManyFiles = 3,  ///< the pass would open more than kMaxFiles files in all
};

/// A file could not be opened, or an include would nest without end. Code 140 ("Error reading
/// file"); the detail is the name, or for the other failures their text (FailureText: a cycle
/// names its files); `fileName` is the name as the caller or the include line asked for it.
/// `Stack` keeps the errors of the readers' stacks apart, so that each is caught by its own type.
template <class Stack>
class OpenError : public KTools::ExceptBase {
public:
    using Reason = Failure;
    using enum Failure;
    static constexpr int kCode = 140;

    explicit OpenError(const KTools::String& requestedName, Reason why = kCannotOpen,
                       const KTools::String& failureText = KTools::String())
        : KTools::ExceptBase(kCode, failureText.IsEmpty() ? requestedName : failureText),
          fileName(requestedName),
          reason(why)
    {
    }
    const KTools::String& FileName() const { return fileName; }
    Reason Why() const { return reason; }

    KTools::String fileName;
    Reason reason;
};

/// A deck line a reader refuses: a structure the deck breaks, a block cut off, a field that is
/// no number or no finite number. Carries the file, the line's number and the reason; Text()
/// joins them ("<file>, line <n>: <reason>"). Code 140 ("Error reading file"), Text() as detail.
/// `Stack` keeps the errors of the readers' stacks apart, as for OpenError.
template <class Stack>
class FormatError : public KTools::ExceptBase {
public:
    static constexpr int kCode = 140;

    FormatError(const KTools::String& file, int line, const KTools::String& why)
        : KTools::ExceptBase(kCode, KTools::String::Format("%s, line %d: %s", file.CStr(), line, why.CStr())),
          fileName(file),
          lineNumber(line),
          reason(why)
    {
    }
    KTools::String Text() const { return Message(); }

    KTools::String fileName;
    int lineNumber;
    KTools::String reason;
};

/// The warning of `failure` for the requested `name`: "Error reading file: %s", "Include file
/// includes itself: %s" (`name` the cycle, "a.inp -> b.inp -> a.inp"), "Include files nested
/// deeper than %d: %s" (with kMaxDepth) or "Include files past %d in one read: %s" (with
/// kMaxFiles), its format text passed through the translation catalogue when `translate` is set.
KTools::String FailureText(Failure failure, const KTools::String& name, bool translate);

/// Logs the warning of `failure` for `name` (FailureText, translated) as the logger formats it.
void WarnFailure(Failure failure, const KTools::String& name);

/// Whether the file opened under `openedName` (`found` false when the search opened none) may
/// join the open files `openIdentities`, after `filesOpened` files the pass opened before: the
/// failure, or none, with the file's identity in `identity` (its canonical path when it can be
/// made, else absolute, else the name). Logs nothing.
std::optional<Failure> Admit(bool found, const KTools::String& openedName,
                             const KTools::List<KTools::String>& openIdentities, int filesOpened,
                             KTools::String& identity);

/// Adds to `model`'s named value ModelValueNames::kIncludedFiles the files of `filesRead` (a
/// stack's FilesRead()) past the first, the deck itself: the files the deck includes, each once.
void NoteIncludedFiles(KTools::FemModel& model, const KTools::List<KTools::String>& filesRead);

template <class Iterator>
class FileStack {
public:
    FileStack(const FileStack&) = delete;
    FileStack& operator=(const FileStack&) = delete;

    /// Number of files open.
    int Depth() const { return iterators.Count(); }
    /// The name the top file was opened under; empty when no file is open.
    KTools::String FileName() const { return names.Count() > 0 ? names[-1] : KTools::String(); }
    /// The names of the open files as opened, the first file first.
    const KTools::List<KTools::String>& FileNames() const { return names; }
    /// Directory of the file opened last (empty for a bare file name); kept when it is closed.
    const KTools::String& Directory() const { return directory; }
    /// Files the pass opened so far, the closed ones too.
    int FilesOpened() const { return filesOpened; }
    /// Every file the stack has opened, each once (by its identity: the canonical path where it
    /// can be made), in the order first opened: the first file, then the files it includes. The
    /// readers hand the included ones on with the model (NoteIncludedFiles), so that no writer
    /// replaces a piece of the user's deck.
    const KTools::List<KTools::String>& FilesRead() const { return filesRead; }

protected:
    FileStack() = default;
    /// Closes the files still open, the newest first.
    ~FileStack()
    {
        while (Depth() > 0) Pop();
    }

    /// Pushes the file that the search opened into `stream` under `openedName`, with the iterator
    /// `makeIterator(std::istream&)` builds on it, when Admit lets it join; else answers the
    /// failure (for a cycle, FailedCycle names it), and the stack is unchanged.
    template <class MakeIterator>
    std::optional<Failure> Push(std::unique_ptr<std::ifstream> stream, const KTools::String& openedName,
                                MakeIterator&& makeIterator)
    {
        KTools::String identity;
        const std::optional<Failure> failure =
            Admit(stream != nullptr, openedName, identities, filesOpened, identity);
        if (failure == kIncludeCycle) {
            // The files from the first open of this one to the include that opens it again.
            failedCycle = KTools::String();
            bool inCycle = false;
            for (int i = 0; i < identities.Count(); ++i) {
                inCycle = inCycle || identities[i] == identity;
                if (inCycle) failedCycle += names[i] + " -> ";
            }
            failedCycle += openedName;
        }
        if (failure) return failure;
        ++filesOpened;
        std::unique_ptr<Iterator> iterator = makeIterator(static_cast<std::istream&>(*stream));
        directory = openedName.DirName();
        streams.Append(std::move(stream));
        iterators.Append(std::move(iterator));
        names.Append(openedName);
        filesRead.AppendUnique(identity);
        identities.Append(std::move(identity));
        return std::nullopt;
    }

    /// The files of the cycle the last Push refused, "a.inp -> b.inp -> a.inp".
    const KTools::String& FailedCycle() const { return failedCycle; }
    /// What a failure of Push names: the cycle, or else the requested name.
    KTools::String FailureSubject(Failure failure, const KTools::String& requestedName) const
    {
        return failure == kIncludeCycle ? failedCycle : requestedName;
    }

    /// Push, and on a failure logs its warning (WarnFailure) and throws `Error(requestedName,
    /// failure, its text)`.
    template <class Error, class MakeIterator>
    void PushOrThrow(const KTools::String& requestedName, std::unique_ptr<std::ifstream> stream,
                     const KTools::String& openedName, MakeIterator&& makeIterator)
    {
        const std::optional<Failure> failure = Push(std::move(stream), openedName, makeIterator);
        if (!failure) return;
        const KTools::String subject = FailureSubject(*failure, requestedName);
        WarnFailure(*failure, subject);
        throw Error(requestedName, *failure, *failure == kCannotOpen ? KTools::String() : FailureText(*failure, subject, false));
    }

    /// Closes the top file. List::Remove keeps the slot's object, so it is released here.
    void Pop()
    {
        const int last = iterators.Count() - 1;
        iterators[last].reset();
        iterators.Remove(last);
        streams[last].reset();
        streams.Remove(last);
        names.Remove(last);
        identities.Remove(last);
    }

    /// The iterator and the stream of the top file; a file must be open.
    Iterator& Top() { return *iterators[-1]; }
    const Iterator& Top() const { return *iterators[-1]; }
    std::ifstream& TopStream() const { return *streams[-1]; }

    /// The top file's iterator; on an empty stack an iterator at the end of an empty input,
    /// readied once by `begin(Iterator&)`, so that a handler reading past the end finds nothing
    /// rather than failing.
    template <class Begin>
    Iterator& TopOrEnd(Begin&& begin)
    {
        if (iterators.Count() > 0) return *iterators[-1];
        if (!endIterator) {
            endStream = std::make_unique<std::istringstream>(std::string());
            endIterator = std::make_unique<Iterator>(*endStream);
            begin(*endIterator);
        }
        return *endIterator;
    }

    /// Number of tokens of the top file's current line; 0 on an empty stack.
    int NumValues() { return iterators.Count() > 0 ? iterators[-1]->NumValues() : 0; }
    /// The next line read from the top file is its current line again. Nothing on an empty stack.
    void PushBackLine()
    {
        if (iterators.Count() > 0) iterators[-1]->PushBackLine();
    }

    KTools::List<std::unique_ptr<std::ifstream>> streams;  ///< one per open file, opening order
    KTools::List<std::unique_ptr<Iterator>> iterators;     ///< iterator i reads stream i

private:
    KTools::List<KTools::String> names;       ///< the names the files were opened under
    KTools::List<KTools::String> identities;  ///< canonical paths of the open files, for cycles
    KTools::List<KTools::String> filesRead;   ///< identities of every file opened, each once
    KTools::String directory;
    int filesOpened = 0;         ///< every file the pass opened, for the kMaxFiles bound
    KTools::String failedCycle;  ///< the cycle the last Push refused
    std::unique_ptr<std::istringstream> endStream;  ///< behind TopOrEnd() on an empty stack
    std::unique_ptr<Iterator> endIterator;
};

}  // namespace IncludeFiles
