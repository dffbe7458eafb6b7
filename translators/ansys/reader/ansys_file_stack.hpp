#pragma once
// AnsysFileStack: the open files of one pass over an ANSYS input deck. The top file is the one
// being read; an /INPUT line opens its include file on top, whose lines are read in place of
// the /INPUT line, and reading returns to the including file when the include is exhausted.
// Keyword handlers read every line and token of their command or block through it. The stack
// owns its streams and iterators (IncludeFiles::FileStack); it lives for one pass and runs on the
// caller's thread.
#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"
#include "translators/ansys/reader/ansys_file_iterator.hpp"
#include "translators/common/include_file_stack.hpp"

class AnsysFileStack : public IncludeFiles::FileStack<AnsysFileIterator> {
public:
    /// A file could not be opened, or an include would nest without end. Deliberately not an
    /// ExceptBase: readers of ANSYS decks let it reach the caller of the read, which catches it
    /// by this type. `fileName` is the name as it was requested (for an include, as the /INPUT
    /// line builds it); `reason` tells which check failed.
    class FileOpenError : public KTools::TextError {
    public:
        using Reason = IncludeFiles::Failure;
        using enum IncludeFiles::Failure;

        /// `failureSubject`: what the failure names when not the requested name (a cycle's files).
        explicit FileOpenError(const KTools::String& requestedName, Reason why = kCannotOpen,
                               const KTools::String& failureSubject = KTools::String());

        /// A plain-language description of the failure naming the file ("Cannot open file: x",
        /// "Include file includes itself: a.cdb -> b.inp -> a.cdb"); what() is the same text,
        /// after the /INPUT line's file and line for an include.
        KTools::String Text() const;

        KTools::String fileName;
        Reason reason;
        KTools::String subject;  ///< what the failure names: `fileName`, or a cycle's files
        KTools::String includingFile;  ///< for an include: the file of its /INPUT line; else empty
        int lineNumber = 0;            ///< for an include: the number of its /INPUT line; else 0
    };

    /// A deck line that breaks its block: a block cut off before its closing record, fewer
    /// records than its header declares, a field that is no number. Carries the file, the line
    /// and the reason; Text() joins them ("<file>, line <n>: <reason>"). Like FileOpenError it
    /// reaches the caller of the read. Code 140 ("Error reading file"), Text() as detail.
    using FormatError = IncludeFiles::FormatError<AnsysFileStack>;

    /// Most files open at once: the main deck and its nested includes. Decks nest a few levels;
    /// the limit stops names that grow with each level before the process runs out of files.
    static constexpr int kMaxDepth = IncludeFiles::kMaxDepth;

    AnsysFileStack() = default;

    /// Opens `path` and pushes it; its first line with a token becomes the current line. Tries
    /// `path` itself; then the directory of the file opened last joined with the file name of
    /// `path`; then `path` with each backslash turned into '/'; then, in the directory of
    /// `path` and in the directory opened last, a file whose name differs from the wanted one
    /// only in letter case (with a warning). A file that none of these finds logs "Error
    /// reading file: %s" and throws FileOpenError(kCannotOpen); a file already open on the
    /// stack (compared by canonical path) throws kIncludeCycle, one beyond kMaxDepth kTooDeep.
    /// The stack is unchanged when it throws. An /INPUT line on the first line of the file is
    /// followed like any other.
    void Open(const KTools::String& path);

    /// The next line of a block: the next line of the top file alone, neither leaving the file
    /// nor following /INPUT lines (a block does not run on into the including file). When the
    /// top file has no further line, logs and throws FormatError naming the file, its last line
    /// and "`blockName` from line `startLine` ends before its closing record"; the same when the
    /// line read is the file's last and has no line end (a record cut off, perhaps mid-number).
    void NextBlockLine(const char* blockName, int startLine);

    /// Logs "<file>, line <n>: <reason>" as a warning for the current line of the top file and
    /// throws FormatError with it.
    [[noreturn]] void Fail(const KTools::String& reason);

    /// The number of the top file's current line (FileName() names the file); 0 on an empty
    /// stack.
    int LineNumber() const;

    /// Makes the next line current: the next line of the top file, leaving exhausted files
    /// for the file that included them, and following /INPUT lines. Nothing on an empty stack.
    /// Throws FileOpenError when an include cannot be opened.
    void NextLine();

    /// Number of tokens of the current line; 0 on an empty stack.
    using FileStack::NumValues;

    /// The next NextLine() gives the current line again. Nothing on an empty stack.
    using FileStack::PushBackLine;

    /// The iterator of the top file, for its tokens and line text; advance only through
    /// NextLine(). On an empty stack an iterator at the end of an empty input (empty line, no
    /// tokens), so that a handler that reads past the end finds nothing rather than failing.
    AnsysFileIterator& Current();

    /// True when no file is open, or the top file's input has ended and its line is empty.
    bool AtEnd() const;

private:
    /// Whether the top file's input has ended with an empty current line.
    bool TopExhausted() const;
    /// Pushes the file `path` with its first line current, without following an /INPUT line.
    void OpenOne(const KTools::String& path);
    /// Leaves exhausted files above `floor` open files for their including file and follows
    /// /INPUT lines until the current line is one to hand out.
    void FollowIncludes(int floor);
    /// If the current line of the top file is an /INPUT line with a name, the include's name.
    bool IncludeName(KTools::String& name);
};
