/*
 * Turns a record's bytes into statements through a chain of layers: RawByte takes bytes from the
 * stream buffer, DecodedByte makes them UTF-8, NextByte folds line ends, ReadChar joins continued
 * lines and keeps the position, Scan forms tokens and ParseStatement fills `statement`. A layer
 * that looks ahead keeps what it read too far in a slot of its own and empties that slot before it
 * asks the layer below. Invalid text travels up as the code kInvalidText, and Fail turns it into a
 * KclError. Fail also moves the input on to where the next ParseStatement call can start.
 * ParameterContext and CommandContext reuse the line still being read, so they answer only until
 * reading passes the line the command ended on.
 */
#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using KTools::String;

// A pushed-back slot that holds nothing.
constexpr int kNoChar = KclParser::kEndOfStream - 1;
// How an invalid character shows in the lines of an error: U+FFFD.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// A line feed is a blank between tokens, so a statement may run over several lines without a
// continuation mark.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool EndsInput(int c) { return c == KclParser::kEndOfStream; }
// A byte that continues a UTF-8 character: it adds no column.
bool IsContinuation(int c) { return c >= 0 && (c & 0xC0) == 0x80; }
// Digits, "-", "." and "|" may follow in a name but not begin one: Scan sends a leading digit, "-"
// or "." to ScanNumber.
bool IsNameStart(int c) { return IsLetter(c) || c == '/' || c == ':' || c == '_'; }
bool IsNameChar(int c)
{
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '/' || c == ':' || c == '_' || c == '|';
}

void Append(std::string& text, int c)
{
    // The negative codes kEndOfStream and kInvalidText must be handled before this call; the cast
    // would turn -1 into the byte 0xFF.
    KEL_ASSERT(c >= 0 && c <= 0xFF);
    text += static_cast<char>(c);
}

KTools::String ToString(const std::string& text) { return KTools::String(text.data(), text.size()); }

// The token families of list elements; -1 for a token that is no list element.
enum Family : int { kNoFamily = -1, kNames, kSingle, kDouble, kNumbers, kBools };

// The answer indexes kListKinds and kListListKinds, so a caller must rule out kNoFamily first.
// None has no family and is therefore refused inside a list, though ScalarKind takes it as a
// single value.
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

// Indexed by Family, so the entries must stay in the order of that enum.
constexpr KclValueType kListKinds[] = {kKclStringList, kKclSingleQuotedStringList, kKclQuotedStringList,
                                       kKclNumberList, kKclBoolList};
// Both quote families map to one kind here, which is why ReadListText lets an inner list mix the
// two quotes.
constexpr KclValueType kListListKinds[] = {kKclStringListList, kKclQuotedStringListList, kKclQuotedStringListList,
                                           kKclNumberListList, kKclBoolListList};

// The text ends in a blank because Invalid appends the hexadecimal value, as in "byte 0xFF".
constexpr const char* kNotUtf8 = "Not valid UTF-8 text: byte ";
constexpr const char* kNotUtf16 = "Not valid UTF-16 text: code unit ";
constexpr const char* kOddUtf16 = "Not valid UTF-16 text: an odd number of bytes";
constexpr const char* kNul = "Not valid text: a NUL character";
constexpr const char* kUniform = "Arrays must have uniform types: ";
constexpr const char* kValueExpected = "Expecting a parameter value: ";
constexpr const char* kSeparatorExpected = "Expecting \",\" or \")\" : ";

}  // namespace

const char* KclValueTypeName(int type)
{
    // Indexed by KclValueType: a kind inserted among the first twelve needs its name at the same
    // position, and the bound below follows the last named kind.
    static const char* const kNames[] = {"String",      "Quoted String",      "Single Quoted String",
                                         "Number",      "Bool",               "None",
                                         "List",        "String List",        "Quoted String List",
                                         "Single Quoted String List", "Number List", "Bool List"};
    return type >= 0 && type <= kKclBoolList ? kNames[type] : "";
}

KclParser::KclParser(std::istream* in, const KTools::String& fileName) : in_(in), fileName_(fileName) {}

int KclParser::RawByte()
{
    // A byte the decoder gave back comes before anything new from the stream. One slot is enough,
    // since each place that fills it has just taken a byte through here.
    if (rawHeld_ != kNoChar) {
        const int c = rawHeld_;
        rawHeld_ = kNoChar;
        return c;
    }
    std::streambuf* buffer = in_ ? in_->rdbuf() : nullptr;
    if (!buffer) return kEndOfStream;
    // Straight from the buffer: one byte at a time without a stream sentry per character.
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        // Reading the buffer directly leaves the stream's state alone, so the end is recorded by
        // hand; Scan clears it again before the next token.
        in_->setstate(std::ios::eofbit);
        return kEndOfStream;
    }
    return c & 0xff;
}

// Keeps the message for Fail and answers kInvalidText, so that a decoder can report and return in
// one step. With two digits the value 0xEF shows as "0xEF"; with none only the message is kept.
int KclParser::Invalid(const char* what, unsigned value, int hexDigits)
{
    invalidText_ = what;
    if (hexDigits > 0) invalidText_ += String::Format("0x%0*X", hexDigits, value).CStr();
    return kInvalidText;
}

int KclParser::DecodedByte()
{
    // The rest of a decoded character goes out before a new one is started; the decoders rely on
    // this when they reset the queue.
    if (decodedAt_ < decodedEnd_) return decoded_[decodedAt_++];
    if (encoding_ == Encoding::kUnknown) {
        // The byte order mark, if any, says the encoding; without one the text is UTF-8.
        encoding_ = Encoding::kUtf8;
        const int first = RawByte();
        if (first == 0xEF || first == 0xFF || first == 0xFE) {
            const int second = RawByte();
            if (first == 0xFF && second == 0xFE) encoding_ = Encoding::kUtf16Le;
            else if (first == 0xFE && second == 0xFF) encoding_ = Encoding::kUtf16Be;
            else if (first == 0xEF && second == 0xBB) {
                const int third = RawByte();
                if (third != 0xBF) {
                    // No mark, but a character of the text, or no character.
                    if (third >= 0x80 && third <= 0xBF) {
                        // Two bytes were read to test for the mark and rawHeld_ has room for one,
                        // so the character is completed here: EF BB 80 answers EF now and queues
                        // BB and 80.
                        decoded_[0] = 0xBB;
                        decoded_[1] = static_cast<unsigned char>(third);
                        decodedAt_ = 0;
                        decodedEnd_ = 2;
                        return first;
                    }
                    rawHeld_ = third == kEndOfStream ? kNoChar : third;
                    return Invalid(kNotUtf8, 0xEF, 2);
                }
            } else {
                // The second byte goes back first because DecodeUtf8 fetches its continuation
                // bytes through RawByte. A text that starts with EF 80 80 is thus decoded like any
                // other character.
                rawHeld_ = second == kEndOfStream ? kNoChar : second;
                return DecodeUtf8(first);
            }
        } else if (first != kEndOfStream) {
            return DecodeUtf8(first);
        } else {
            return kEndOfStream;
        }
    }
    if (encoding_ == Encoding::kUtf8) {
        const int lead = RawByte();
        return lead == kEndOfStream ? kEndOfStream : DecodeUtf8(lead);
    }
    return DecodeUtf16();
}

// Answers the lead byte and queues its continuation bytes, but only after the whole sequence has
// been checked, so no part of a broken character reaches the lexer.
int KclParser::DecodeUtf8(int lead)
{
    if (lead == 0) return Invalid(kNul);
    if (lead < 0x80) return lead;
    int low = 0, high = 0;
    const int count = KTools::Utf8Continuations(lead, low, high);
    if (count < 0) return Invalid(kNotUtf8, static_cast<unsigned>(lead), 2);
    decodedAt_ = decodedEnd_ = 0;
    for (int i = 0; i < count; ++i) {
        const int next = RawByte();
        // The end of the stream is negative and falls below `low`, so a character cut off by the
        // end is invalid too. For C3 29, the C3 is reported and the 29, a ")", is still read as
        // such.
        if (next < low || next > high) {
            // The byte that broke the sequence is read again on its own.
            rawHeld_ = next == kEndOfStream ? kNoChar : next;
            decodedAt_ = decodedEnd_ = 0;
            return Invalid(kNotUtf8, static_cast<unsigned>(lead), 2);
        }
        decoded_[decodedEnd_++] = static_cast<unsigned char>(next);
        // The bounds from Utf8Continuations hold for the first continuation byte; the later ones
        // may be anything from 0x80 to 0xBF.
        low = 0x80;
        high = 0xBF;
    }
    return lead;
}

// Answers a unit from 0 to 0xFFFF, kEndOfStream at a clean end, or kInvalidText when one byte is
// left over. The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
int KclParser::Utf16Unit()
{
    if (unitHeld_ >= 0) {
        const int unit = unitHeld_;
        unitHeld_ = -1;
        return unit;
    }
    const int first = RawByte();
    if (first == kEndOfStream) return kEndOfStream;
    const int second = RawByte();
    if (second == kEndOfStream) return kInvalidText;
    return encoding_ == Encoding::kUtf16Le ? first | second << 8 : first << 8 | second;
}

int KclParser::DecodeUtf16()
{
    const int unit = Utf16Unit();
    if (unit == kEndOfStream) return kEndOfStream;
    if (unit == kInvalidText) return Invalid(kOddUtf16);
    if (unit == 0) return Invalid(kNul);
    unsigned code = static_cast<unsigned>(unit);
    // A low surrogate means something only after a high one, and the branch below consumes those
    // pairs, so one met here stands alone.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return Invalid(kNotUtf16, code, 4);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        const int low = Utf16Unit();
        if (low < 0xDC00 || low > 0xDFFF) {
            // The unit after a lone high surrogate is read again on its own.
            if (low >= 0) unitHeld_ = low;
            return Invalid(kNotUtf16, code, 4);
        }
        // Each surrogate carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200
        // = 0x1F600, which leaves as F0 9F 98 80.
        code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
    }
    // The character as UTF-8: its first byte now, the others queued.
    decodedAt_ = decodedEnd_ = 0;
    if (code < 0x80) return static_cast<int>(code);
    const auto push = [this](unsigned byte) { decoded_[decodedEnd_++] = static_cast<unsigned char>(byte); };
    // Two bytes hold 11 bits: U+00E9 answers C3 and queues A9.
    if (code < 0x800) {
        push(0x80 | (code & 0x3F));
        return static_cast<int>(0xC0 | code >> 6);
    }
    // Three bytes hold 16 bits: U+20AC answers E2 and queues 82 and AC.
    if (code < 0x10000) {
        push(0x80 | (code >> 6 & 0x3F));
        push(0x80 | (code & 0x3F));
        return static_cast<int>(0xE0 | code >> 12);
    }
    push(0x80 | (code >> 12 & 0x3F));
    push(0x80 | (code >> 6 & 0x3F));
    push(0x80 | (code & 0x3F));
    return static_cast<int>(0xF0 | code >> 18);
}

int KclParser::NextByte()
{
    // held_ must come before lineEndHeld_. After a backslash, CR and X, held_ has the line feed
    // made from the CR while lineEndHeld_ has the X that follows it.
    if (held_ != kNoChar) {
        const int c = held_;
        held_ = kNoChar;
        return c;
    }
    // The byte after a CR is itself read as a line end may be: CR CR is two line ends.
    int c = kNoChar;
    if (lineEndHeld_ != kNoChar) {
        c = lineEndHeld_;
        lineEndHeld_ = kNoChar;
    } else {
        c = DecodedByte();
    }
    if (c != '\r') return c;
    // CR LF and a lone CR end a line as LF does.
    const int next = DecodedByte();
    // The held character has not been through the CR test yet, unlike one in held_, so it needs a
    // slot of its own.
    if (next != '\n' && next != kEndOfStream) lineEndHeld_ = next;
    return '\n';
}

// Runs when the character after the line end is asked for, not at the line end itself. Until then
// line_ and currentLine_ still describe the line just read, which Fail and the context methods
// depend on. The completed lines always end at line_ - 1.
void KclParser::CompleteLine()
{
    ++line_;
    statementLines_.Append(String(currentLine_.c_str()));
    column_ = 0;
    currentLine_.clear();
}

int KclParser::ReadChar()
{
    // This must come before the pushed-back character is handled, since that character may belong
    // to the new line.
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
        else if (c != kEndOfStream && !IsContinuation(c)) ++column_;
        // Scan clears the flag at the start of each token, so an invalid character that ended the
        // last token must set it again for the token it now begins.
        if (c == kInvalidText) invalidInToken_ = true;
        return c;
    }
    int c = NextByte();
    // A loop, because the line after a continuation may begin with another one. The test sits
    // below the lexer, so a backslash and "+" join lines inside quotes and comments as well.
    while (c == '\\') {
        const int next = NextByte();
        if (next != '+') {
            held_ = next == kEndOfStream ? kNoChar : next;
            break;
        }
        // A line continuation: the rest of the line goes, the statement goes on with the next.
        for (int skipped = NextByte(); skipped != '\n' && skipped != kEndOfStream; skipped = NextByte()) {
        }
        // The backslash and "+" were not added to currentLine_, so error contexts show the line
        // without them.
        CompleteLine();
        c = NextByte();
    }
    if (c == kEndOfStream) return c;
    if (c == '\n') {
        newlinePending_ = true;
        return c;
    }
    if (!IsContinuation(c)) ++column_;
    if (c == kInvalidText) {
        currentLine_ += kReplacement;
        invalidLine_ = line_;
        invalidColumn_ = column_;
        invalidInToken_ = true;
        return c;
    }
    Append(currentLine_, c);
    return c;
}

// There is one slot: a second call before the next ReadChar would lose the first character.
// currentLine_ keeps the character, and ReadChar does not add it again. The end of the stream may
// be given back too.
void KclParser::PushBack(int c)
{
    // A line feed given back takes its pending line end with it, so that reading it again
    // counts the line once.
    if (c == '\n') newlinePending_ = false;
    else if (c != kEndOfStream && !IsContinuation(c)) --column_;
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
    // Only these three spellings are Booleans, and only "None" is the none word; "tRUE" or "none"
    // stays a name. The token keeps the spelling as written.
    if (t == "true" || t == "True" || t == "TRUE") return kTrue;
    if (t == "false" || t == "False" || t == "FALSE") return kFalse;
    if (t == "None") return kNoneWord;
    return kName;
}

// A state machine over integer, fraction and exponent. For "1.5e-3)" the states go integer,
// fraction at ".", exponent sign at "e", exponent digits at "3"; the ")" is given back and the
// token is "1.5e-3".
int KclParser::ScanNumber(int first)
{
    text_.clear();
    Append(text_, first);
    enum { kInteger, kFraction, kExponentSign, kExponentDigits } state = first == '.' ? kFraction : kInteger;
    // A minus needs a digit or "." right after it. The end of the stream and invalid text are
    // given back first, as Append accepts bytes only.
    if (first == '-') {
        const int c = ReadChar();
        if (EndsInput(c) || c == kInvalidText) {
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
                // The character that breaks the number is added so that the message shows it:
                // "1.2.3" is reported as "1.2.".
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
        if (c == kEndOfStream || c == kInvalidText) return kError;
        // A line end inside quotes is dropped, so a string broken over two lines is joined without
        // a gap.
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
            // An escaped quote keeps its backslash so that it stays distinct from the closing
            // quote in the token text, whereas \n, \r and \t become the characters themselves. Any
            // other escape makes the token an error.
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
        if (c == kEndOfStream || c == kInvalidText) return kError;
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
    invalidInToken_ = false;
    if (in_) in_->clear();
    int c = ReadChar();
    while (IsBlank(c)) c = ReadChar();
    tokenLine_ = line_;
    // The end of the stream advances no column, so its place is set one past the last character.
    tokenColumn_ = c == kEndOfStream ? column_ + 1 : column_;
    if (c == '#') {
        text_ = "#";
        for (;;) {
            const int d = ReadChar();
            if (EndsInput(d)) return kEnd;
            if (d == kInvalidText) return kError;
            Append(text_, d);
            // The text includes the line feed. The line itself is completed at the next read.
            if (d == '\n') return kCommentToken;
        }
    }
    if (IsNameStart(c)) return ScanName(c);
    if (c == '"') return ScanDoubleQuoted();
    if (c == '\'') return ScanSingleQuoted();
    if (IsDigit(c) || c == '.' || c == '-') return ScanNumber(c);
    if (EndsInput(c)) return kEnd;
    static const struct {
        char ch;
        TokenKind kind;
    } kSingles[] = {{'(', kOpenParen}, {')', kCloseParen}, {'[', kOpenBracket}, {']', kCloseBracket},
                    {',', kComma},     {'=', kEquals}};
    for (const auto& s : kSingles) {
        if (c != s.ch) continue;
        text_.clear();
        Append(text_, c);
        // Tells Fail that the statement's ")" is already consumed; skipping to another would
        // swallow the next statement.
        lastTokenWasCloseParen_ = s.kind == kCloseParen;
        return s.kind;
    }
    return kError;
}

void KclParser::SkipLine()
{
    // A pending line end means this line has been read to its end, and reading on would discard
    // the next one.
    if (newlinePending_) return;
    int c = ReadChar();
    while (!EndsInput(c) && c != '\n') c = ReadChar();
}

void KclParser::SkipToCloseParen()
{
    int c = ReadChar();
    while (!EndsInput(c) && c != ')') c = ReadChar();
}

// Text and place are copied before the skip, because ReadChar may meet another invalid character
// and overwrite them. The context is built after it, so that the line of the error shows as far as
// the skip read.
void KclParser::Fail(const char* message, bool withToken, bool inHead)
{
    // A character that is not text is the error, wherever the token it broke was going.
    String text;
    int line = tokenLine_, column = tokenColumn_;
    if (invalidInToken_) {
        text = ToString(invalidText_);
        line = invalidLine_;
        column = invalidColumn_;
    } else {
        text = message;
        if (withToken) text += token;
    }
    // Resume where the next statement can be read: after the line of a broken head, after the
    // statement's own ")" otherwise (already read when it was the offending token).
    if (inHead) SkipLine();
    else if (!lastTokenWasCloseParen_) SkipToCloseParen();
    KTools::List<String> lines = statementLines_;
    lines.Append(ToString(currentLine_));
    KclError error(text, Context(lines, line_ - statementLines_.Count(), OwnLinesFrom(), line, column), line, column);
    EndStatementLines(false);
    throw error;
}

void KclParser::EndStatementLines(bool kept)
{
    // Both endedFirstLine_ and endedOwnFrom_ need the values as they were during the statement, so
    // they are taken before the lines are cleared and before endedLine_ moves.
    endedLines_.Clear();
    if (kept) {
        // The current line is still the one the command ended on when its parameters are
        // looked at, before the next statement is read: it is taken then.
        endedFirstLine_ = line_ - statementLines_.Count();
        endedOwnFrom_ = OwnLinesFrom();
        endedLines_ = std::move(statementLines_);
    }
    statementLines_.Clear();
    endedLine_ = line_;
}

KTools::List<String> KclParser::ParameterContext(int index) const
{
    // The sum equals line_ only while no further line has been completed. After that currentLine_
    // is no longer the command's last line, and the answer is empty.
    if (index < 0 || index >= statement.paramLines.Count() || endedFirstLine_ + endedLines_.Count() != line_) return {};
    KTools::List<String> lines = endedLines_;
    lines.Append(ToString(currentLine_));
    return Context(lines, endedFirstLine_, endedOwnFrom_, statement.paramLines[index], statement.paramColumns[index]);
}

KTools::List<String> KclParser::CommandContext() const
{
    if (endedFirstLine_ + endedLines_.Count() != line_) return {};
    KTools::List<String> lines = endedLines_;
    lines.Append(ToString(currentLine_));
    return Context(lines, endedFirstLine_, endedOwnFrom_, statementLine_, statementColumn_);
}

int KclParser::OwnLinesFrom() const
{
    // The line on which the statement before ended is its line, not this one's, unless this
    // statement starts on it too.
    return endedLine_ < statementLine_ ? endedLine_ + 1 : endedLine_;
}

KTools::List<String> KclParser::Context(const KTools::List<String>& lines, int firstLine, int ownFrom,
                                        int errorLine, int errorColumn) const
{
    KTools::List<String> out;
    out.Append(fileName_.IsEmpty() ? String::Format("line %d, column %d", errorLine, errorColumn)
                                   : String::Format("%s, line %d, column %d", fileName_.CStr(), errorLine,
                                                    errorColumn));
    // The lines read past the line of the error are not shown, nor blank lines before the
    // statement.
    bool started = false;
    for (int k = 0; k < lines.Count() && firstLine + k <= errorLine; ++k) {
        if (firstLine + k < ownFrom) continue;
        // Blank lines are dropped only ahead of the first shown one; later ones stay, and the
        // error's own line is shown even when blank.
        started = started || firstLine + k == errorLine || lines[k].SplitWhitespace().Count() > 0;
        if (started) out.Append(lines[k]);
    }
    const int at = errorLine - firstLine;
    const String errorText = at >= 0 && at < lines.Count() ? lines[at] : String();
    // The caret under the character: tabs kept, so that it lines up however tabs are shown.
    std::string caret;
    int taken = 0;
    // Counts characters, not bytes, to match column_: for column 4 it writes three blanks or tabs
    // and then the caret, even if a character before it takes three bytes.
    for (const char* p = errorText.CStr(); *p != '\0' && taken < errorColumn - 1; ++p) {
        const int c = static_cast<unsigned char>(*p);
        if (IsContinuation(c)) continue;
        caret += c == '\t' ? '\t' : ' ';
        ++taken;
    }
    // Pads when the line is shorter than the column asks for, so the caret still stands at its
    // column.
    caret.append(static_cast<std::size_t>(std::max(0, errorColumn - 1 - taken)), ' ');
    caret += '^';
    out.Append(ToString(caret));
    return out;
}

void KclParser::ReadList(int close, bool outerList)
{
    // A String grows by exactly what is appended: the text is built here and stored once.
    listText_.clear();
    // The caller has already appended an empty text and kKclList, which is what an empty list
    // keeps. The kind is passed by reference into valueKinds, so nothing may be appended to that
    // list during the call.
    ReadListText(close, outerList, statement.valueKinds[statement.valueKinds.Count() - 1]);
    statement.valueTexts[statement.valueTexts.Count() - 1] = ToString(listText_);
}

// `[[1,2],[3]]` becomes "1,2:3" with kKclNumberListList, and `[a,b]` becomes "a,b" with
// kKclStringList. Brackets and blanks go; quotes stay part of each element.
void KclParser::ReadListText(int close, bool outerList, KclValueType& kind)
{
    std::string& text = listText_;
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
                text += text_;
                for (t = NextToken(); t == kComma; t = NextToken()) {
                    // A comma must be followed by an element, so a trailing comma in a list is an
                    // error.
                    t = NextToken();
                    const Family next = FamilyOf(t);
                    if (next == kNoFamily) Fail(kValueExpected, true, false);
                    if (!same(family, next)) Fail(kUniform, false, false);
                    text += ",";
                    text += text_;
                }
                if (t != kCloseBracket) Fail(kSeparatorExpected, true, false);
            }
            t = NextToken();
            // The outer list is closed by "]" here whatever `close` says; ReadList is called with
            // `outerList` only for that bracket.
            if (t == kCloseBracket) return;
            if (t != kComma) Fail(kSeparatorExpected, true, false);
            text += ":";
            if (NextToken() != kOpenBracket) Fail(kValueExpected, true, false);
        }
    }
    const Family family = FamilyOf(t);
    if (family == kNoFamily) Fail(kValueExpected, true, false);
    kind = kListKinds[family];
    text += text_;
    for (;;) {
        t = NextToken();
        if (t == close) return;
        if (t != kComma) Fail(kSeparatorExpected, true, false);
        t = NextToken();
        const Family next = FamilyOf(t);
        if (next == kNoFamily) Fail(kValueExpected, true, false);
        // Stricter than inner lists: a flat list may not mix single and double quotes, because the
        // two have different kinds. True and false share a family and may be mixed.
        if (next != family) Fail(kUniform, false, false);
        text += ",";
        text += text_;
    }
}

int KclParser::ParseStatement()
{
    // commandName is not reset, so after an assignment or a comment it still names the last
    // command. A KclError may leave the lists at different lengths: a name is stored before its
    // "=" and value are read.
    statement.paramNames.Clear();
    statement.valueTexts.Clear();
    statement.valueKinds.Clear();
    statement.paramLines.Clear();
    statement.paramColumns.Clear();

    int t = NextToken();
    statementLine_ = tokenLine_;
    statementColumn_ = tokenColumn_;
    if (t == kCommentToken) {
        statement.name = token;
        // The statement lines are not ended here, so a comment appears above the next statement in
        // that statement's error context.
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
            // Errors within the tuple resume after its ")", unlike the other errors of an
            // assignment, which resume on the next line.
            ReadList(kCloseParen, false);
        } else {
            Fail("Expecting a configuration value: ", true, true);
        }
        EndStatementLines(false);
        return kAssignment;
    }
    if (t != kOpenParen) Fail("Expecting \"=\" or \"(\": ", true, true);
    statement.commandName = statement.name;

    for (;;) {
        t = NextToken();
        // Reached for `Name()` and also after a comma, so a command accepts a trailing comma
        // although a list does not.
        if (t == kCloseParen) break;
        if (t != kName) Fail("Expecting a parmeter name: ", true, false);
        statement.paramNames.Append(token);
        statement.paramLines.Append(tokenLine_);
        statement.paramColumns.Append(tokenColumn_);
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
    // Keeps the lines so that ParameterContext and CommandContext can show them if a value turns
    // out wrong when it is bound.
    EndStatementLines(true);
    return kCommand;
}

std::unique_ptr<KclPlayback>& GetPlaybackHolder()
{
    // Built on the first call and empty until a caller fills it. The reference lets callers
    // replace or reset the one shared object, which is otherwise destroyed at program exit.
    static std::unique_ptr<KclPlayback> holder;
    return holder;
}
