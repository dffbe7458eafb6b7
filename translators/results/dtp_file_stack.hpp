#pragma once
// DtpFileStack: the open files of one read of a DTP results file. The top file is the one being
// read; a line whose first token starts with INCLUDE (any letter case) and names a file opens
// that file on top, and reading returns to the line after it when the include is exhausted, so
// the files read as one stream of lines (a block may run on into an include and back). The
// stack owns its streams and iterators (IncludeFiles::FileStack), lives for one read and runs on
// the caller's thread.
#include <istream>
#include <string_view>

#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "translators/common/include_file_stack.hpp"

/// A line iterator that numbers the lines it reads from its stream: the iterator of one file of a
/// DtpFileStack.
class DtpLineIterator : public KTools::FileIterator {
public:
    explicit DtpLineIterator(std::istream& input) : KTools::FileIterator(input, 0) {}
    /// As NextLine, counting every raw line read (blank lines too). The line is not split: its
    /// tokens are made on the first NumValues or operator[].
    void NextCountedLine();
    const char* Text() const { return line_; }
    int lineNumber = 0;
};

class DtpFileStack : public IncludeFiles::FileStack<DtpLineIterator> {
public:
    /// A file could not be opened, or an include would nest without end. Code 140 ("Error
    /// reading file"); `fileName` is the name as it was asked for.
    using FileOpenError = IncludeFiles::OpenError<DtpFileStack>;

    DtpFileStack() = default;

    /// Opens `name` (searched as IncludeFiles::FindAndOpen does, beside the including file and
    /// the file opened last too) and pushes it; its first line with a token becomes current and is followed when it
    /// is itself an include line. A name no search finds logs "Error reading file: %s" and
    /// throws kCannotOpen; a file already open on the stack throws kIncludeCycle, one file too
    /// many kTooDeep. The stack is unchanged when it throws.
    void Open(const KTools::String& name);

    /// Makes the next line current: a pushed-back line first, else the next line of the top
    /// file; exhausted files are closed and reading goes on in the file below; include lines
    /// are followed. Nothing when no file is open.
    void NextLine();

    /// True when no file is open, or the top file's input has ended with an empty line.
    bool AtEnd() const;

    /// Tokens of the current line (blank- and tab-separated); 0 when no file is open.
    using FileStack::NumValues;
    /// Token i of the current line, as KTools::FileIterator::operator[] answers it (throws
    /// KTools::FileIterator::NumValuesExc beyond the last token). A file must be open.
    const KTools::String& Token(int i);
    /// The next NextLine() makes the current line current again. Nothing when no file is open.
    using FileStack::PushBackLine;

    /// The number of the current line in the top file (1-based, blank lines counted; FileName()
    /// names the file); for messages. 0 when no file is open.
    int LineNumber() const;
    /// The text of the current line; empty when no file is open.
    KTools::String LineText() const;
    /// Views of the blank- and tab-separated tokens of the current line, without splitting it
    /// into the token list: at most `max` are stored in `out`; answers the number of tokens, or
    /// max + 1 when there are more. The views are valid until the current line changes.
    int TokenViews(std::string_view* out, int max) const;

private:
    bool TopExhausted() const;
    /// Pushes the file `name` with its first line with a token current, without following it.
    void OpenOne(const KTools::String& name);
    /// Follows include lines from the current line on, until a line that is none.
    void FollowIncludes();
};
