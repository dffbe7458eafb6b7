#pragma once
// KTools::FileIterator: the line reader under every text-format reader. It reads one line at a
// time from a caller-owned input stream (LF, CR LF and a lone CR each end a line; lines of any
// length are read whole), splits the line into blank- and tab-separated tokens on demand, skips
// lines without tokens, and lets a reader push lines back to be read again.
//
// The iterator never reads past the end of the current line, so a caller may go on reading the
// stream itself after the iterator is done with it. At the end of the input the current line is
// the empty text with no tokens and the stream reports eof(). Derived iterators change how a
// line is split (SplitLine) and may use the stream and the line buffer directly.
//
// The iterator counts physical lines (blank ones included), so that a reader's error can name
// the line: LineNumber() is the number of the current line, counted from 1, and stays that of
// the last line read once the input has ended. A line longer than MaxLineLength() characters
// stops the read with LineTooLongExc rather than filling memory (a device or a file without
// line ends could be read forever).
#include <exception>
#include <istream>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {

class FileIterator {
public:
    /// A token was asked for that the current line does not have. Carries the line's text, the
    /// file name given by SetFileName (empty when none was) and the line's number;
    /// what() (and the message) answer "Unknown exception" by design.
    class NumValuesExc : public TextError {
    public:
        explicit NumValuesExc(const String& lineText);
        /// The current line of `it`, with its file name and number.
        explicit NumValuesExc(const FileIterator& it);
        const String& Line() const { return line; }
        const String& FileName() const { return fileName; }
        int LineNumber() const { return lineNumber; }

        String line;        ///< the text of the line that lacked the token
        String fileName;    ///< the file read, as SetFileName gave it
        int lineNumber = 0; ///< number of that line, from 1; 0 when not known
    };

    /// A line longer than MaxLineLength(): carries the file name, the line's number and the
    /// limit. what() names them.
    class LineTooLongExc : public TextError {
    public:
        LineTooLongExc(const String& fileName, int lineNumber, long long limit);
        const String& FileName() const { return fileName; }
        int LineNumber() const { return lineNumber; }

        String fileName;
        int lineNumber = 0;
        long long limit = 0;  ///< the message: "<file>, line <n>: line longer than <limit> characters"
    };

    /// Longest line read unless SetMaxLineLength says otherwise: far beyond any text line of
    /// the formats read, far below what would exhaust memory.
    static constexpr long long kDefaultMaxLineLength = 64LL * 1024 * 1024;

    /// Reads `stream`, which must outlive the iterator. With `rawLines` set, ReadLine() returns
    /// every line as read, blank ones included.
    FileIterator(std::istream& stream, int rawLines);
    FileIterator(const FileIterator&) = delete;
    FileIterator& operator=(const FileIterator&) = delete;

    /// Replaces the token list by the tokens of the current line: maximal runs of characters
    /// other than blank and tab, up to the first NUL, LF, CR or byte 255 of the line.
    virtual void SplitLine();

    virtual ~FileIterator();

    /// Makes the next line of the stream current, passing over lines without tokens unless raw
    /// lines are set. At the end of the input the current line is the empty text.
    void ReadLine();
    /// Makes the most recently pushed-back line current (taking it off the stack), else ReadLine().
    void NextLine();
    /// Pushes a copy of the current line's text; the next NextLine() gives it back.
    void PushBackLine();
    /// Seeks the stream back to its start and drops every pushed-back line; the current line is
    /// the empty text and the line count starts again at 0. A stream that cannot seek (a pipe)
    /// is left where it is and its fail state set, so the next read ends at once.
    void Rewind();
    /// Whether the input is used up: the stream has ended and no pushed-back line is waiting.
    /// The current line may still hold the last line of an input without a final line end.
    bool AtEndOfInput() const { return pushedBack_.Count() == 0 && stream_.eof(); }
    /// Whether the current line is the last of an input that ended without its line end (a
    /// file cut short, or one written without a final line end); false for a pushed-back line.
    bool LineEndMissing() const { return lineEndMissing_; }
    /// Number of tokens of the current line.
    int NumValues()
    {
        if (!tokensCurrent_) MakeTokensCurrent();
        return tokens_.Count();
    }
    /// Token i of the current line; a negative i counts from the end (-1 is the last). A line
    /// without tokens answers one empty token. Throws NumValuesExc when the line has no token i.
    /// The reference is valid until the current line changes; copy the token to keep it longer.
    const String& operator[](int i)
    {
        if (tokensCurrent_ && i >= 0 && i < tokens_.Count()) return tokens_[i];
        return TokenOrThrow(i);
    }
    /// Drops the first token that begins with the comment character and every token after it.
    void StripCommentTokens();
    /// The current line's text, without its line end.
    String Line() const;

    /// Number of the current line in the input, counted from 1 over every physical line; 0
    /// before the first line is read. At the end of the input, the number of the last line.
    int LineNumber() const { return lineNumber_; }
    /// The name of the file being read, for messages; the iterator opens nothing by it.
    void SetFileName(const String& name) { fileName_ = name; }
    const String& FileName() const { return fileName_; }
    /// "<file>, line <n>" (or "line <n>" without a file name), the place of the current line.
    String Where() const;
    /// Caps the length of a line; a longer line throws LineTooLongExc.
    void SetMaxLineLength(long long length) { maxLineLength_ = length; }
    long long MaxLineLength() const { return maxLineLength_; }

protected:
    /// Reads one line of the stream into the line buffer without splitting it; the line end is
    /// not stored. At the end of the input the line is the empty text; a last line cut off by
    /// the end keeps what was read. Afterwards stream_.eof() tells whether the input ended. A
    /// stream that fails to read (a directory, a device error) ends the input as its end does,
    /// with the empty line and bad() set besides; it throws nothing.
    void ReadRawLine();
    /// ReadRawLine without the guard against a failing stream.
    void ReadRawLineFromBuffer();
    /// Makes `text` (`length` bytes) the current line text, growing the buffer as needed; the
    /// tokens are marked not current.
    void SetLineText(const char* text, int length);
    /// Grows the line buffer (size 255, 511, 1023, ...) until it holds `length` characters,
    /// keeping the first `keep` characters of the current text. Asked for every line read: a
    /// line that fits is answered inline.
    void ReserveLine(long long length, int keep)
    {
        if (length > lineSize_) GrowLine(length, keep);
    }
    /// ReserveLine for a line longer than the buffer.
    void GrowLine(long long length, int keep);
    /// Whether the current line (no comment character set) has a token; ReadLine skips lines
    /// without. Splits the line, making its tokens current; an iterator whose split can be
    /// answered by a scan answers without splitting, leaving the split to the first token read.
    virtual bool LineHasTokens();
    /// Splits the line when its tokens are not current, dropping comment tokens.
    void MakeTokensCurrent();
    /// operator[] beyond its common case: splitting first, the empty token of a line without
    /// tokens, negative indices and the missing token.
    const String& TokenOrThrow(int i);
    /// Makes token `index` (at most the token count) the text [from, to) of the line buffer, in
    /// the storage the previous line's token left in that slot where there is one: a split line
    /// then costs no allocation for a token no longer than the one it replaces.
    void SetToken(int index, const char* from, const char* to);
    /// Drops the tokens from `count` on (those a longer previous line left).
    void KeepTokens(int count);
    /// The current line has changed: its tokens, and any split a derived iterator keeps of it,
    /// are no longer current.
    void LineChanged()
    {
        tokensCurrent_ = false;
        splitCurrent_ = false;
    }

    std::istream& stream_;         ///< the text being read; owned by the caller
    char* line_ = nullptr;         ///< the current line, NUL-terminated; owned
    int lineSize_ = 255;           ///< characters the buffer holds before its terminator
    List<String> pushedBack_;      ///< lines given back by the reader; the last pushed is on top
    List<int> pushedBackLines_;    ///< their line numbers, parallel to pushedBack_
    List<String> tokens_;          ///< tokens of the current line
    bool tokensCurrent_ = false;   ///< whether tokens_ holds the split of the current line
    bool splitCurrent_ = false;    ///< whether a derived iterator's own split is of the current line
    int rawLines_ = 0;             ///< when set, ReadLine() skips no line
    char commentChar_ = 0;         ///< 0 for none; else tokens from one starting with it are dropped
    int lineNumber_ = 0;           ///< number of the current line
    String fileName_;              ///< name for messages
    long long maxLineLength_ = kDefaultMaxLineLength;
    bool lineEndMissing_ = false;  ///< the current line was ended by the end of the input
};

}  // namespace KTools
