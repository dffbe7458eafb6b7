#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"

#include <string>

namespace {

using KTools::String;

// A pushed-back slot that holds nothing.
constexpr int kNoChar = KclParser::kEndOfStream - 1;
// Outside quotes a byte of 255 ends the input as the end of the stream does.
constexpr int kStopByte = 255;

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool EndsInput(int c) { return c == KclParser::kEndOfStream || c == kStopByte; }
bool IsNameStart(int c) { return IsLetter(c) || c == '/' || c == ':' || c == '_'; }
bool IsNameChar(int c)
{
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '/' || c == ':' || c == '_' || c == '|';
}

void Append(std::string& text, int c) { text += static_cast<char>(c); }

// The token families of list elements; -1 for a token that is no list element.
enum Family : int { kNoFamily = -1, kNames, kSingle, kDouble, kNumbers, kBools };

Family FamilyOf(int token)
{
    switch (token) {
    case KclParser::kName: return kNames;
    case KclParser::kSingleQuoted: return kSingle;
    case KclParser::kDoubleQuoted: return kDouble;
    case KclParser::kNumber: return kNumbers;
    case KclParser::kTrue:
    case KclParser::kFalse: return kBools;
    default: return kNoFamily;
    }
}

// The kind of a scalar value token (assignment or parameter value); -1 for none.
int ScalarKind(int token)
{
    switch (token) {
    case KclParser::kName: return kKclString;
    case KclParser::kSingleQuoted: return kKclSingleQuotedString;
    case KclParser::kDoubleQuoted: return kKclQuotedString;
    case KclParser::kNumber: return kKclNumber;
    case KclParser::kTrue:
    case KclParser::kFalse: return kKclBool;
    case KclParser::kNoneWord: return kKclNone;
    default: return -1;
    }
}

constexpr KclValueType kListKinds[] = {kKclStringList, kKclSingleQuotedStringList, kKclQuotedStringList,
                                       kKclNumberList, kKclBoolList};
constexpr KclValueType kListListKinds[] = {kKclStringListList, kKclQuotedStringListList, kKclQuotedStringListList,
                                           kKclNumberListList, kKclBoolListList};

constexpr const char* kUniform = "Arrays must have uniform types: ";
constexpr const char* kValueExpected = "Expecting a parameter value: ";
constexpr const char* kSeparatorExpected = "Expecting \",\" or \")\" : ";

}  // namespace

const char* KclValueTypeName(int type)
{
    static const char* const kNames[] = {"String",      "Quoted String",      "Single Quoted String",
                                         "Number",      "Bool",               "None",
                                         "List",        "String List",        "Quoted String List",
                                         "Single Quoted String List", "Number List", "Bool List"};
    return type >= 0 && type <= kKclBoolList ? kNames[type] : "";
}

KclParser::KclParser(std::istream* in) : in_(in) {}

int KclParser::NextByte()
{
    if (held_ != kNoChar) {
        const int c = held_;
        held_ = kNoChar;
        return c;
    }
    std::streambuf* buffer = in_ ? in_->rdbuf() : nullptr;
    if (!buffer) return kEndOfStream;
    // Straight from the buffer: one byte at a time without a stream sentry per character.
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        in_->setstate(std::ios::eofbit);
        return kEndOfStream;
    }
    return c & 0xff;
}

void KclParser::CompleteLine()
{
    ++line_;
    statementLines_.Append(String(currentLine_.c_str()));
    column_ = 0;
    currentLine_.clear();
}

int KclParser::ReadChar()
{
    if (newlinePending_) {
        CompleteLine();
        newlinePending_ = false;
    }
    if (pushedBack_) {
        // The character the lexer returned: already taken apart and recorded once.
        pushedBack_ = false;
        const int c = back_;
        back_ = kNoChar;
        if (c == '\n') newlinePending_ = true;
        else if (c != kEndOfStream) ++column_;
        return c;
    }
    int c = NextByte();
    while (c == '\\') {
        const int next = NextByte();
        if (next != '+') {
            held_ = next == kEndOfStream ? kNoChar : next;
            break;
        }
        // A line continuation: the rest of the line goes, the statement goes on with the next.
        for (int skipped = NextByte(); skipped != '\n' && skipped != kEndOfStream; skipped = NextByte()) {
        }
        CompleteLine();
        c = NextByte();
    }
    if (c == kEndOfStream) return c;
    if (c == '\n') {
        newlinePending_ = true;
        return c;
    }
    Append(currentLine_, c);
    ++column_;
    return c;
}

void KclParser::PushBack(int c)
{
    // A line feed given back takes its pending line end with it, so that reading it again
    // counts the line once.
    if (c == '\n') newlinePending_ = false;
    else if (c != kEndOfStream) --column_;
    back_ = c;
    pushedBack_ = true;
}

int KclParser::ScanName(int first)
{
    text_.clear();
    Append(text_, first);
    int c = ReadChar();
    while (IsNameChar(c)) {
        Append(text_, c);
        c = ReadChar();
    }
    PushBack(c);
    const std::string& t = text_;
    if (t == "true" || t == "True" || t == "TRUE") return kTrue;
    if (t == "false" || t == "False" || t == "FALSE") return kFalse;
    if (t == "None") return kNoneWord;
    return kName;
}

int KclParser::ScanNumber(int first)
{
    text_.clear();
    Append(text_, first);
    enum { kInteger, kFraction, kExponentSign, kExponentDigits } state = first == '.' ? kFraction : kInteger;
    if (first == '-') {
        const int c = ReadChar();
        if (EndsInput(c)) {
            PushBack(c);
            return kError;
        }
        Append(text_, c);
        if (c == '.') state = kFraction;
        else if (!IsDigit(c)) return kError;
    }
    for (;;) {
        const int c = ReadChar();
        switch (state) {
        case kInteger:
            if (IsDigit(c)) break;
            if (c == '.') {
                state = kFraction;
                break;
            }
            if (c == 'E' || c == 'e') {
                state = kExponentSign;
                break;
            }
            PushBack(c);
            return kNumber;
        case kFraction:
            if (IsDigit(c)) break;
            if (c == 'E' || c == 'e') {
                state = kExponentSign;
                break;
            }
            if (c == '-' || c == '.') {
                Append(text_, c);
                return kError;
            }
            PushBack(c);
            return kNumber;
        case kExponentSign:
            if (c == '+' || c == '-') break;
            if (IsDigit(c)) {
                state = kExponentDigits;
                break;
            }
            // The character stays for the skip that follows: it may be the statement's ")".
            PushBack(c);
            return kError;
        case kExponentDigits:
            if (IsDigit(c)) break;
            if (c == '-' || c == '.' || c == 'E' || c == 'e') {
                Append(text_, c);
                return kError;
            }
            PushBack(c);
            return kNumber;
        }
        Append(text_, c);
    }
}

int KclParser::ScanDoubleQuoted()
{
    text_ = "\"";
    for (;;) {
        const int c = ReadChar();
        if (c == kEndOfStream) return kError;
        if (c == '\n' || c == '\r') continue;
        if (c == '"') {
            Append(text_, c);
            return kDoubleQuoted;
        }
        if (c != '\\') {
            Append(text_, c);
            continue;
        }
        const int e = ReadChar();
        if (e == '"' || e == '\'') {
            Append(text_, '\\');
            Append(text_, e);
        } else if (e == 'n') {
            Append(text_, '\n');
        } else if (e == 'r') {
            Append(text_, '\r');
        } else if (e == 't') {
            Append(text_, '\t');
        } else {
            return kError;
        }
    }
}

int KclParser::ScanSingleQuoted()
{
    text_ = "'";
    for (;;) {
        const int c = ReadChar();
        if (c == kEndOfStream) return kError;
        if (c == '\n' || c == '\r') continue;
        // Paths keep the native separator: a record written on either system plays here.
        Append(text_, c == '\\' ? '/' : c);
        if (c == '\'') return kSingleQuoted;
    }
}

int KclParser::NextToken()
{
    const int kind = Scan();
    token = String(text_.c_str());
    return kind;
}

int KclParser::Scan()
{
    lastTokenWasCloseParen_ = false;
    if (stopped_) return kEnd;
    if (in_) in_->clear();
    int c = ReadChar();
    while (IsBlank(c)) c = ReadChar();
    if (c == '#') {
        text_ = "#";
        for (;;) {
            const int d = ReadChar();
            if (EndsInput(d)) {
                stopped_ = d == kStopByte;
                return kEnd;
            }
            Append(text_, d);
            if (d == '\n' || d == '\r') return kCommentToken;
        }
    }
    if (IsNameStart(c)) return ScanName(c);
    if (c == '"') return ScanDoubleQuoted();
    if (c == '\'') return ScanSingleQuoted();
    if (IsDigit(c) || c == '.' || c == '-') return ScanNumber(c);
    if (EndsInput(c)) {
        stopped_ = c == kStopByte;
        return kEnd;
    }
    static const struct {
        char ch;
        TokenKind kind;
    } kSingles[] = {{'(', kOpenParen}, {')', kCloseParen}, {'[', kOpenBracket}, {']', kCloseBracket},
                    {',', kComma},     {'=', kEquals}};
    for (const auto& s : kSingles) {
        if (c != s.ch) continue;
        text_.clear();
        Append(text_, c);
        lastTokenWasCloseParen_ = s.kind == kCloseParen;
        return s.kind;
    }
    return kError;
}

void KclParser::SkipLine()
{
    if (newlinePending_ || stopped_) return;
    int c = ReadChar();
    while (!EndsInput(c) && c != '\n') c = ReadChar();
    stopped_ = c == kStopByte;
}

void KclParser::SkipToCloseParen()
{
    if (stopped_) return;
    int c = ReadChar();
    while (!EndsInput(c) && c != ')') c = ReadChar();
    stopped_ = c == kStopByte;
}

void KclParser::Fail(const char* message, bool withToken, bool inHead)
{
    // Resume where the next statement can be read: after the line of a broken head, after the
    // statement's own ")" otherwise (already read when it was the offending token).
    if (inHead) SkipLine();
    else if (!lastTokenWasCloseParen_) SkipToCloseParen();
    String text(message);
    if (withToken) text += token;
    KclError error(text, statementLines_, line_, column_);
    statementLines_.Clear();
    throw error;
}

void KclParser::ReadList(int close, bool outerList)
{
    String& text = statement.valueTexts[statement.valueTexts.Count() - 1];
    KclValueType& kind = statement.valueKinds[statement.valueKinds.Count() - 1];
    int t = NextToken();
    if (t == close) return;
    if (outerList && t == kOpenBracket) {
        // A list of lists: each inner list's first element sets the kind again.
        for (;;) {
            t = NextToken();
            if (t != kCloseBracket) {
                Family family = FamilyOf(t);
                if (family == kNoFamily) Fail(kValueExpected, true, false);
                const auto same = [](Family a, Family b) {
                    const auto quoted = [](Family f) { return f == kSingle || f == kDouble; };
                    return a == b || (quoted(a) && quoted(b));
                };
                kind = kListListKinds[family];
                text += token;
                for (t = NextToken(); t == kComma; t = NextToken()) {
                    t = NextToken();
                    const Family next = FamilyOf(t);
                    if (next == kNoFamily) Fail(kValueExpected, true, false);
                    if (!same(family, next)) Fail(kUniform, false, false);
                    text += ",";
                    text += token;
                }
                if (t != kCloseBracket) Fail(kSeparatorExpected, true, false);
            }
            t = NextToken();
            if (t == kCloseBracket) return;
            if (t != kComma) Fail(kSeparatorExpected, true, false);
            text += ":";
            if (NextToken() != kOpenBracket) Fail(kValueExpected, true, false);
        }
    }
    const Family family = FamilyOf(t);
    if (family == kNoFamily) Fail(kValueExpected, true, false);
    kind = kListKinds[family];
    text += token;
    for (;;) {
        t = NextToken();
        if (t == close) return;
        if (t != kComma) Fail(kSeparatorExpected, true, false);
        t = NextToken();
        const Family next = FamilyOf(t);
        if (next == kNoFamily) Fail(kValueExpected, true, false);
        if (next != family) Fail(kUniform, false, false);
        text += ",";
        text += token;
    }
}

int KclParser::ParseStatement()
{
    statement.paramNames.Clear();
    statement.valueTexts.Clear();
    statement.valueKinds.Clear();

    int t = NextToken();
    statementLine_ = line_;
    if (t == kCommentToken) {
        statement.name = token;
        return kComment;
    }
    if (t == kEnd) return kEndOfInput;
    if (t != kName) Fail("Expecting a command or a configuration variable name: ", true, true);
    statement.name = token;

    t = NextToken();
    if (t == kEquals) {
        t = NextToken();
        const int kind = ScalarKind(t);
        if (kind >= 0) {
            statement.valueTexts.Append(token);
            statement.valueKinds.Append(static_cast<KclValueType>(kind));
        } else if (t == kOpenParen) {
            statement.valueTexts.Append(String());
            statement.valueKinds.Append(kKclList);
            ReadList(kCloseParen, false);
        } else {
            Fail("Expecting a configuration value: ", true, true);
        }
        statementLines_.Clear();
        return kAssignment;
    }
    if (t != kOpenParen) Fail("Expecting \"=\" or \"(\": ", true, true);
    statement.commandName = statement.name;

    for (;;) {
        t = NextToken();
        if (t == kCloseParen) break;
        if (t != kName) Fail("Expecting a parmeter name: ", true, false);
        statement.paramNames.Append(token);
        if (NextToken() != kEquals) Fail("Expecting an \"=\" sign: ", true, false);

        t = NextToken();
        const int kind = ScalarKind(t);
        if (kind >= 0) {
            statement.valueTexts.Append(token);
            statement.valueKinds.Append(static_cast<KclValueType>(kind));
        } else if (t == kOpenBracket) {
            statement.valueTexts.Append(String());
            statement.valueKinds.Append(kKclList);
            ReadList(kCloseBracket, true);
        } else {
            Fail(kValueExpected, true, false);
        }

        t = NextToken();
        if (t == kCloseParen) break;
        if (t != kComma) Fail(kSeparatorExpected, true, false);
    }
    statementLines_.Clear();
    return kCommand;
}

std::unique_ptr<KclPlayback>& GetPlaybackHolder()
{
    static std::unique_ptr<KclPlayback> holder;
    return holder;
}
