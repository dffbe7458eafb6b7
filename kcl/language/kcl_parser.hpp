#pragma once
// The command language's lexer and parser: a record file (the session recorder's form, and the
// form of batch, playback and include files) read from a character stream into statements, one
// per ParseStatement call. A statement is a command call `Name(p=v, ...)`, a configuration
// assignment `Name = v`, a comment or the end of the input. The parser checks only the syntax;
// each value keeps its text and the way it was written (KclValueType), and the playback engine
// binds and converts them.
//
// The lexer works on the bytes as given (UTF-8 passes through inside strings) and never reads
// past the end of its input: a byte of 255 outside quotes ends the input as the end of the
// stream does, inside quotes it is a character, and input that ends inside quotes is an error
// token.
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
};

/// A syntax error: the message, the lines of the statement read so far and where the parser
/// stood.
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

    /// A parser on `in`, which it does not own and which must outlive it: line 1, column 0.
    explicit KclParser(std::istream* in);
    /// Without a stream every statement is the end of the input.
    KclParser() = default;

    /// Reads the next statement into `statement` (parameter names and values are emptied
    /// first; the names only change as the statement sets them) and answers its kind. A
    /// syntax error skips to a place where reading can go on and throws KclError.
    int ParseStatement();
    /// The next token; its text in `token`.
    int NextToken();
    /// The next character (0 to 255, or kEndOfStream), with a backslash and "+" read as a line
    /// continuation; keeps line, column, the current line and the statement lines.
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

    KclStatement statement;  ///< the last statement read; overwritten by each call
    KTools::String token;    ///< the text of the last token

private:
    int Scan();
    int NextByte();
    void PushBack(int c);
    void CompleteLine();
    int ScanName(int first);
    int ScanNumber(int first);
    int ScanDoubleQuoted();
    int ScanSingleQuoted();
    // Reads list elements after "[" (closing `close`) into the last value; `outerList` allows
    // inner lists.
    void ReadList(int close, bool outerList);
    [[noreturn]] void Fail(const char* message, bool withToken, bool inHead);

    std::istream* in_ = nullptr;
    int line_ = 1;
    int column_ = 0;
    bool pushedBack_ = false;
    bool newlinePending_ = false;
    int held_ = kEndOfStream - 1;  ///< a byte read ahead and not yet taken, if any
    int back_ = kEndOfStream - 1;  ///< the character the lexer gave back (with pushedBack_)
    bool stopped_ = false;         ///< a byte of 255 outside quotes has ended the input
    std::string currentLine_;
    std::string text_;  ///< the token text as it is scanned
    KTools::List<KTools::String> statementLines_;
    bool lastTokenWasCloseParen_ = false;
    int statementLine_ = 1;
};
