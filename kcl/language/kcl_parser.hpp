#pragma once
// The command language's lexer and parser: a record file (the session recorder's form, and the
// form of batch, playback and include files) read from a character stream into statements, one
// per ParseStatement call. A statement is a command call `Name(p=v, ...)`, a configuration
// assignment `Name = v`, a comment or the end of the input. The parser checks only the syntax;
// each value keeps its text and the way it was written (KclValueType), and the playback engine
// binds and converts them.
//
// The lexer reads text, never bare bytes: a record is UTF-8 (a byte order mark EF BB BF is
// skipped) or UTF-16 with its byte order mark (FF FE or FE FF), converted to UTF-8 as it is read.
// A byte that is not text in that encoding (0xFF in UTF-8, a broken sequence, a NUL, an unpaired
// surrogate) is an error at its place, never the end of the input. A line ends at LF, CR LF or a
// lone CR; the lexer sees every line end as LF. Columns count characters from 1. Every error
// names the file, line and column of the offending token and shows the statement's lines up to
// the line of the error with a caret under the column. The lexer never reads past the end of its
// input, and input that ends inside quotes is an error token. Each step is linear in the input.
#include <exception>
#include <istream>
#include <string>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// How a command-language value was written.
enum KclValueType : int {
    kKclString = 0,                  ///< a bare name
    kKclQuotedString = 1,            ///< a double-quoted string
    kKclSingleQuotedString = 2,      ///< a single-quoted string
    kKclNumber = 3,
    kKclBool = 4,
    kKclNone = 5,
    kKclList = 6,                    ///< an empty list, or an empty tuple of an assignment
    kKclStringList = 7,
    kKclQuotedStringList = 8,
    kKclSingleQuotedStringList = 9,
    kKclNumberList = 10,
    kKclBoolList = 11,
    kKclStringListList = 12,         ///< lists of lists of bare names
    kKclQuotedStringListList = 13,   ///< lists of lists of quoted strings, either quote
    kKclNumberListList = 14,
    kKclBoolListList = 15,
    kKclFemModel = 16,               ///< an FE model in memory (the scripting module only)
    kKclFemResults = 17,             ///< results in memory (the scripting module only)
};

/// "String", "Quoted String", ..., "Bool List" for the codes 0 to 11; "" for any other.
const char* KclValueTypeName(int type);

/// The last statement read. For a command call the three lists are parallel; for an assignment
/// the parameter names are empty and the value lists hold one entry. A list value's text is its
/// element texts joined by "," (no brackets, no blanks), a list of lists joins its inner lists
/// by ":"; a scalar keeps its token text, quotes included.
struct KclStatement {
    KTools::String name;         ///< command name, variable name, or a comment's whole text
    KTools::String commandName;  ///< the name of the last command call
    KTools::List<KTools::String> paramNames;
    KTools::List<KTools::String> valueTexts;
    KTools::List<KclValueType> valueKinds;
    /// Where each parameter name stands (line and column from 1), parallel to paramNames.
    KTools::List<int> paramLines;
    KTools::List<int> paramColumns;
};

/// A syntax error: the message, the context lines and the place of the offending token (line
/// and column from 1). The context is the place ("file, line L, column C"), the statement's lines
/// up to and including the line of the error, and a line with a caret under the column.
class KclError : public KTools::TextError {
public:
    KclError(const KTools::String& messageText, const KTools::List<KTools::String>& statementLines, int atLine,
             int atColumn)
        : TextError(messageText), lines(statementLines), line(atLine), column(atColumn)
    {
    }

    KTools::List<KTools::String> lines;
    int line = 0;
    int column = 0;
};

class KclParser {
public:
    /// Kinds of statement ParseStatement answers.
    enum StatementKind : int {
        kAssignment = 0,
        kCommand = 1,
        kEndOfInput = 2,
        kComment = 4,
    };
    /// Token kinds of NextToken.
    enum TokenKind : int {
        kName = 0,
        kSingleQuoted = 1,
        kDoubleQuoted = 2,
        kNumber = 3,
        kTrue = 4,
        kFalse = 5,
        kNoneWord = 6,
        kOpenParen = 7,
        kCloseParen = 8,
        kComma = 9,
        kEquals = 10,
        kEnd = 11,
        kOpenBracket = 12,
        kCloseBracket = 13,
        kError = 14,
        kCommentToken = 15,
    };
    /// What ReadChar answers at the end of the stream (every byte is 0 to 255).
    static constexpr int kEndOfStream = -1;
    /// What ReadChar answers for a byte that is not text in the record's encoding.
    static constexpr int kInvalidText = -3;

    /// A parser on `in`, which it does not own and which must outlive it: line 1, column 0.
    /// `fileName` names the input in the place of an error (none: the place starts at "line").
    explicit KclParser(std::istream* in, const KTools::String& fileName = KTools::String());
    /// Without a stream every statement is the end of the input.
    KclParser() = default;

    /// Reads the next statement into `statement` (parameter names and values are emptied
    /// first; the names only change as the statement sets them) and answers its kind. A
    /// syntax error skips to a place where reading can go on and throws KclError.
    int ParseStatement();
    /// The next token; its text in `token`.
    int NextToken();
    /// The next byte of the text as UTF-8 (0 to 255, kEndOfStream or kInvalidText), every line end
    /// as LF, with a backslash and "+" read as a line continuation; keeps line, column, the
    /// current line and the statement lines.
    int ReadChar();
    /// After an error in a statement's head: the rest of the line, unless a line end is pending.
    void SkipLine();
    /// After an error inside a parameter list: up to and including the next ")" (past the
    /// offending token when that was the ")" itself).
    void SkipToCloseParen();

    int Line() const { return line_; }
    /// The line on which the last statement began (its first token).
    int StatementLine() const { return statementLine_; }
    int Column() const { return column_; }
    const KTools::List<KTools::String>& StatementLines() const { return statementLines_; }
    /// The context of an error in parameter `index` of the last command read, in the form of a
    /// syntax error's (place, the statement's lines up to the parameter's, a caret under its
    /// name); empty for an index the statement does not have. Asked before the next statement
    /// is read.
    KTools::List<KTools::String> ParameterContext(int index) const;
    /// The same context at the last command's name; empty once the next statement is read.
    KTools::List<KTools::String> CommandContext() const;

    KclStatement statement;  ///< the last statement read; overwritten by each call
    KTools::String token;    ///< the text of the last token

private:
    enum class Encoding : unsigned char { kUnknown, kUtf8, kUtf16Le, kUtf16Be };

    int Scan();
    int RawByte();
    int DecodedByte();
    int DecodeUtf8(int lead);
    int DecodeUtf16();
    int Utf16Unit();
    int Invalid(const char* what, unsigned value = 0, int hexDigits = 0);
    int NextByte();
    void PushBack(int c);
    void CompleteLine();
    int ScanName(int first);
    int ScanNumber(int first);
    int ScanDoubleQuoted();
    int ScanSingleQuoted();
    // Reads list elements after "[" (closing `close`) into the last value; `outerList` allows
    // inner lists. The text is built in listText_ and stored once, at the end.
    void ReadList(int close, bool outerList);
    void ReadListText(int close, bool outerList, KclValueType& kind);
    [[noreturn]] void Fail(const char* message, bool withToken, bool inHead);
    // `lines` are the lines from line number `firstLine` on, those before `ownFrom` not the
    // statement's own; the error's line is one of them.
    KTools::List<KTools::String> Context(const KTools::List<KTools::String>& lines, int firstLine, int ownFrom,
                                         int errorLine, int errorColumn) const;
    // The first line of the statement lines that belongs to the statement being read.
    int OwnLinesFrom() const;
    // Clears the statement lines at the end of a statement; `kept`: a command's lines are kept
    // for the errors its parameters may still have.
    void EndStatementLines(bool kept);

    std::istream* in_ = nullptr;
    KTools::String fileName_;
    Encoding encoding_ = Encoding::kUnknown;
    unsigned char decoded_[4] = {};  ///< the bytes of a decoded character not yet taken
    int decodedAt_ = 0;
    int decodedEnd_ = 0;
    int rawHeld_ = kEndOfStream - 1;   ///< a raw byte read ahead by the decoder, if any
    int unitHeld_ = -1;                ///< a UTF-16 unit read ahead by the decoder, if any
    int lineEndHeld_ = kEndOfStream - 1;  ///< the character read after a CR, if any
    std::string invalidText_;          ///< what the last invalid character was
    int invalidLine_ = 0;              ///< where it was read
    int invalidColumn_ = 0;
    bool invalidInToken_ = false;      ///< the token being scanned met an invalid character
    int tokenLine_ = 1;                ///< where the last token began
    int tokenColumn_ = 1;
    int line_ = 1;
    int column_ = 0;
    bool pushedBack_ = false;
    bool newlinePending_ = false;
    int held_ = kEndOfStream - 1;  ///< a byte read ahead and not yet taken, if any
    int back_ = kEndOfStream - 1;  ///< the character the lexer gave back (with pushedBack_)
    std::string currentLine_;
    std::string text_;      ///< the token text as it is scanned
    std::string listText_;  ///< the text of the list being read
    KTools::List<KTools::String> statementLines_;
    bool lastTokenWasCloseParen_ = false;
    int statementLine_ = 1;
    int statementColumn_ = 1;
    int endedLine_ = 0;  ///< the line on which the last statement ended
    KTools::List<KTools::String> endedLines_;  ///< the completed lines of the last command
    int endedFirstLine_ = 1;                   ///< the line number of endedLines_[0]
    int endedOwnFrom_ = 1;                     ///< the first of them that is the command's own
};
