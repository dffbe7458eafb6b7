#include "tools/record2py/python_literal.hpp"

#include <cstdio>
#include <vector>

#include "kcl/language/kcl_playback.hpp"
#include "ktools/base/except.hpp"

namespace Record2Py {
namespace {

// The hard keywords of Python 3 and the one name no keyword argument may take: none of them
// can follow "kel." or stand before "=" in a call.
constexpr std::string_view kReserved[] = {
    "False", "None",   "True",    "and",      "as",       "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",      "elif",     "else",   "except", "finally",  "for",
    "from",  "global", "if",      "import",   "in",       "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",      "while",  "with",   "yield",    "__debug__"};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The element forms of the command language's lists.
enum class Element { kName, kDoubleQuoted, kSingleQuoted, kEitherQuoted, kNumber, kBool };

[[noreturn]] void Refuse(const std::string& what, std::string_view text)
{
    throw LiteralError(what + std::string(text));
}

// A bare word as the lexer reads one: a letter, "/", ":" or "_", then letters, digits and
// "-./:_|"; the words it reads as bools or None are no names.
bool IsBareWord(std::string_view t)
{
    if (t.empty()) return false;
    const auto start = [](char c) { return IsAsciiLetter(c) || c == '/' || c == ':' || c == '_'; };
    const auto inner = [](char c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '/' || c == ':' || c == '_' ||
               c == '|';
    };
    if (!start(t[0])) return false;
    for (const char c : t)
        if (!inner(c)) return false;
    for (const char* word : {"true", "True", "TRUE", "false", "False", "FALSE", "None"})
        if (t == word) return false;
    return true;
}

// The numeric grammar: an optional "-", digits with an optional fraction or a fraction alone,
// then an optional exponent with its own optional sign.
bool IsNumberText(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == t.size();
}

std::string PythonNumber(std::string_view t)
{
    if (!IsNumberText(t)) Refuse("Not a number: ", t);
    if (t.find_first_of(".eE") != std::string_view::npos) return std::string(t);
    // Python reads no integer with leading zeros ("007"); the value is the same without them.
    const std::size_t sign = t[0] == '-' ? 1 : 0;
    std::size_t first = sign;
    while (first + 1 < t.size() && t[first] == '0') ++first;
    return std::string(t.substr(0, sign)) + std::string(t.substr(first));
}

std::string PythonBool(std::string_view t)
{
    std::string upper;
    for (const char c : t) upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "TRUE") return "True";
    if (upper == "FALSE") return "False";
    Refuse("Not a bool: ", t);
}

// The text between the double quotes of a stored double-quoted token, or false when `t` is no
// such token: the parser keeps \" and \' and has already turned \n, \r and \t into their
// characters.
bool IsDoubleQuotedToken(std::string_view t)
{
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] == '"') return false;
        if (t[i] == '\\') {
            if (i + 2 >= t.size()) return false;  // the closing quote would be escaped
            ++i;
        }
    }
    return true;
}

bool IsSingleQuotedToken(std::string_view t)
{
    return t.size() >= 2 && t.front() == '\'' && t.back() == '\'' &&
           t.substr(1, t.size() - 2).find('\'') == std::string_view::npos;
}

std::string DecodedDoubleQuoted(std::string_view t)
{
    const KTools::String inner(t.data() + 1, t.size() - 2);
    const KTools::String decoded = KclPlayback::Unescape(inner);
    return std::string(decoded.CStr(), static_cast<std::size_t>(decoded.Length()));
}

std::string ElementLiteral(std::string_view t, Element form)
{
    switch (form) {
    case Element::kName:
        if (!IsBareWord(t)) Refuse("Arrays must have uniform types: ", t);
        return PythonString(t);
    case Element::kDoubleQuoted:
    case Element::kSingleQuoted:
    case Element::kEitherQuoted:
        if (form != Element::kSingleQuoted && IsDoubleQuotedToken(t)) return PythonString(DecodedDoubleQuoted(t));
        if (form != Element::kDoubleQuoted && IsSingleQuotedToken(t))
            return PythonString(t.substr(1, t.size() - 2), '\'');
        Refuse("Arrays must have uniform types: ", t);
    case Element::kNumber: return PythonNumber(t);
    case Element::kBool: return PythonBool(t);
    }
    Refuse("Not a value: ", t);
}

// The fields of `text` between `separator`s that stand outside quotes. A double-quoted field
// takes each backslash pair whole; a single-quoted one ends at the next single quote.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '"') {
            if (c == '\\') ++i;
            else if (c == '"') quote = 0;
        } else if (quote == '\'') {
            if (c == '\'') quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == separator) {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quote != 0) Refuse("Unterminated string in a list: ", text);
    fields.push_back(text.substr(start));
    return fields;
}

std::string ListLiteral(std::string_view text, Element form)
{
    std::string out = "[";
    bool first = true;
    for (const std::string_view element : SplitOutsideQuotes(text, ',')) {
        if (!first) out += ',';
        out += ElementLiteral(element, form);
        first = false;
    }
    return out + "]";
}

// Inner lists joined by ":" as the parser joins them; an empty inner text is an empty list.
std::string ListListLiteral(std::string_view text, Element form)
{
    std::string out = "[";
    bool first = true;
    for (const std::string_view inner : SplitOutsideQuotes(text, ':')) {
        if (!first) out += ',';
        out += inner.empty() ? std::string("[]") : ListLiteral(inner, form);
        first = false;
    }
    return out + "]";
}

void AppendHex(std::string& out, const char* format, unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

// The length of the UTF-8 sequence at `p` (1 to 4) and its code point, or 0 when the bytes
// there are no well-formed sequence.
int DecodeUtf8(std::string_view text, std::size_t at, unsigned& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned b0 = byte(at);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    int length = 0;
    unsigned minimum = 0;
    if (b0 >= 0xc2 && b0 <= 0xdf) length = 2, codePoint = b0 & 0x1f, minimum = 0x80;
    else if (b0 >= 0xe0 && b0 <= 0xef) length = 3, codePoint = b0 & 0x0f, minimum = 0x800;
    else if (b0 >= 0xf0 && b0 <= 0xf4) length = 4, codePoint = b0 & 0x07, minimum = 0x10000;
    else return 0;
    if (at + static_cast<std::size_t>(length) > text.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned b = byte(at + static_cast<std::size_t>(k));
        if ((b & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (b & 0x3f);
    }
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
    return length;
}

}  // namespace

bool IsPythonIdentifier(std::string_view name)
{
    if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_')) return false;
    for (const char c : name)
        if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_')) return false;
    for (const std::string_view word : kReserved)
        if (name == word) return false;
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    unsigned codePoint = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int length = DecodeUtf8(text, i, codePoint);
        if (length == 0) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string PythonString(std::string_view text, char quote)
{
    KEL_ASSERT(quote == '"' || quote == '\'');
    std::string out(1, quote);
    unsigned codePoint = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int length = DecodeUtf8(text, i, codePoint);
        if (length == 0) throw LiteralError("Text that is not valid UTF-8");
        switch (codePoint) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The C0 and C1 controls and the two Unicode line ends stay out of the source text.
            if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f)) AppendHex(out, "\\x%02x", codePoint);
            else if (codePoint == 0x2028 || codePoint == 0x2029) AppendHex(out, "\\u%04x", codePoint);
            else out.append(text.substr(i, static_cast<std::size_t>(length)));
        }
        i += static_cast<std::size_t>(length);
    }
    return out + quote;
}

std::string PythonValue(std::string_view text, int kind)
{
    switch (kind) {
    case kKclString:
        if (!IsBareWord(text)) Refuse("Not a bare word: ", text);
        return PythonString(text);
    case kKclQuotedString: return ElementLiteral(text, Element::kDoubleQuoted);
    case kKclSingleQuotedString: return ElementLiteral(text, Element::kSingleQuoted);
    case kKclNumber: return PythonNumber(text);
    case kKclBool: return PythonBool(text);
    case kKclNone:
        if (text != "None") Refuse("Not None: ", text);
        return "None";
    case kKclList: {
        // An empty list, or a list of empty lists ("[[],[]]" is stored as ":").
        if (text.empty()) return "[]";
        if (text.find_first_not_of(':') != std::string_view::npos) Refuse("Not an empty list: ", text);
        return ListListLiteral(text, Element::kNumber);
    }
    case kKclStringList: return ListLiteral(text, Element::kName);
    case kKclQuotedStringList: return ListLiteral(text, Element::kDoubleQuoted);
    case kKclSingleQuotedStringList: return ListLiteral(text, Element::kSingleQuoted);
    case kKclNumberList: return ListLiteral(text, Element::kNumber);
    case kKclBoolList: return ListLiteral(text, Element::kBool);
    case kKclStringListList: return ListListLiteral(text, Element::kName);
    case kKclQuotedStringListList: return ListListLiteral(text, Element::kEitherQuoted);
    case kKclNumberListList: return ListListLiteral(text, Element::kNumber);
    case kKclBoolListList: return ListListLiteral(text, Element::kBool);
    default: throw LiteralError("A value of type " + std::to_string(kind) + " has no form in a script");
    }
}

}  // namespace Record2Py
