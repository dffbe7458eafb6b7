#include "records/base/section_text.hpp"

#include "ktools/base/c_numbers.hpp"

#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

namespace SectionText {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the line iterator stops splitting a line: its tokens end at the first of these.
bool EndsLine(char c) { return c == '\0' || c == '\n' || c == '\r' || c == '\xff'; }

std::string_view View(const KTools::String& s) { return std::string_view(s.CStr()); }

// Takes an optional sign off the front; true when it was a minus.
bool TakeSign(std::string_view& text)
{
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

struct Token {
    KTools::String text;
    bool quoted = false;
};

// One token starting at line[i] (not a blank); i moves past it. A quoted token runs to the
// first quote after its opening one that `closes` accepts as followed by a separator.
template <class SeparatorTest>
Token TakeToken(std::string_view line, std::size_t& i, SeparatorTest isSeparator)
{
    const std::size_t start = i;
    if (line[start] == '"') {
        for (std::size_t j = start + 1; j < line.size(); ++j) {
            if (line[j] != '"') continue;
            if (j + 1 == line.size() || isSeparator(line[j + 1])) {
                i = j + 1;
                return Token{KTools::String(line.data() + start + 1, j - start - 1), true};
            }
        }
    }
    while (i < line.size() && !isSeparator(line[i])) ++i;
    return Token{KTools::String(line.data() + start, i - start), false};
}

KTools::List<Token> QuotedTokens(const KTools::String& line)
{
    std::string_view text = View(line);
    std::size_t end = 0;
    while (end < text.size() && !EndsLine(text[end])) ++end;
    text = text.substr(0, end);

    KTools::List<Token> tokens;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size()) break;
        tokens.Append(TakeToken(text, i, IsBlank));
    }
    return tokens;
}

}  // namespace

void SectionReadError::Locate(const KTools::FileIterator& it)
{
    if (located) return;
    located = true;
    fileName = it.FileName();
    lineNumber = it.LineNumber();
    message = it.Where() + ": " + reason;
}

int ParseInt(const KTools::String& text) { return KTools::AtoiC(View(text)); }

double ParseReal(const KTools::String& text) { return KTools::AtofC(View(text)); }

bool IsIntText(const KTools::String& text)
{
    std::string_view rest = View(text);
    TakeSign(rest);
    if (rest.empty()) return false;
    for (char c : rest)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsRealText(const KTools::String& text)
{
    std::string_view rest = View(text);
    TakeSign(rest);
    if (rest.empty() || rest[0] == '+' || rest[0] == '-') return false;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    const bool parsed = ec == std::errc() || ec == std::errc::result_out_of_range;
    return parsed && end == rest.data() + rest.size();
}

std::string RealText(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return std::string("0");  // cannot happen: 64 bytes hold any double
    return std::string(buffer, end);
}

KTools::String QuoteName(const KTools::String& name, bool quoteEmpty)
{
    const std::string_view text = View(name);
    bool quote = text.empty() ? quoteEmpty : text[0] == '"';
    for (char c : text)
        if (IsBlank(c)) quote = true;
    if (!quote) return name;
    KTools::String quoted("\"");
    quoted += name;
    quoted += '"';
    return quoted;
}

KTools::List<KTools::String> SplitQuoted(const KTools::String& line)
{
    KTools::List<KTools::String> out;
    for (const Token& token : QuotedTokens(line)) out.Append(token.text);
    return out;
}

KTools::List<KTools::String> SplitQuotedFields(const KTools::String& line)
{
    KTools::List<KTools::String> fields;
    const std::string_view text = View(line);
    if (text.empty()) return fields;  // as Split: an empty text has no fields
    const auto isSeparator = [](char c) { return c == ' '; };
    std::size_t i = 0;
    for (;;) {
        if (i < text.size() && text[i] != ' ') fields.Append(TakeToken(text, i, isSeparator).text);
        else fields.Append(KTools::String());
        // i stands on a separator or at the end.
        if (i >= text.size()) break;
        ++i;
        if (i == text.size()) {
            fields.Append(KTools::String());  // a trailing separator gives a trailing empty field
            break;
        }
    }
    return fields;
}

KTools::String RestOfLine(const KTools::String& line)
{
    const KTools::List<Token> quoted = QuotedTokens(line);
    if (quoted.Count() == 2 && quoted[1].quoted) return quoted[1].text;
    // A value QuoteName wrote in quotes may hold a quote followed by a blank ("a" b): the value
    // is then everything between the quote that opens it and the quote that ends the line, so
    // that it reads back as written rather than gaining a pair of quotes on every save.
    if (quoted.Count() > 2 && quoted[1].quoted) {
        std::string_view text = View(line);
        std::size_t end = 0;
        while (end < text.size() && !EndsLine(text[end])) ++end;
        while (end > 0 && IsBlank(text[end - 1])) --end;
        std::size_t open = 0;
        while (open < end && IsBlank(text[open])) ++open;
        while (open < end && !IsBlank(text[open])) ++open;  // the key
        while (open < end && IsBlank(text[open])) ++open;
        if (open + 1 < end && text[open] == '"' && text[end - 1] == '"')
            return KTools::String(text.data() + open + 1, static_cast<int>(end - open - 2));
    }
    // Not one quoted value: the plain tokens, as the line iterator splits them, joined.
    KTools::String value;
    std::string_view text = View(line);
    std::size_t end = 0;
    while (end < text.size() && !EndsLine(text[end])) ++end;
    text = text.substr(0, end);
    std::size_t i = 0;
    int index = 0;
    for (;;) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (index >= 1) {
            if (index >= 2) value += ' ';
            value += KTools::String(text.data() + start, i - start);
        }
        ++index;
    }
    return value;
}

}  // namespace SectionText
