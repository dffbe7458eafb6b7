#include "translators/common/deck_numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <system_error>

#include "ktools/base/c_numbers.hpp"

namespace DeckNumbers {

namespace {

// Blank, tab, line feed, vertical tab, form feed, carriage return: the last five are one run.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameLetters(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != lower[i]) return false;
    return true;
}

// The digits from `at` on; `at` moves past them.
std::string_view Digits(std::string_view text, std::size_t& at)
{
    const std::size_t begin = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return text.substr(begin, at - begin);
}

}  // namespace

namespace {

// Parse for a trimmed field that is not blank, by the rule step by step. Kept out of Parse: the
// common field never comes here, and Parse then does not set up what this walk needs.
[[gnu::noinline]] FieldForm ParseByRule(std::string_view text, Exponents exponents, double& value)
{
    std::size_t at = 0;
    const bool negative = text[0] == '-';
    if (IsSign(text[0])) ++at;
    const std::string_view word = text.substr(at);
    if (SameLetters(word, "nan") || SameLetters(word, "inf") || SameLetters(word, "infinity"))
        return FieldForm::kNonFinite;

    // The number is read from the field where it stands when its exponent is written with E or
    // e; a D, d or bare-sign exponent is put together again as "<mantissa>e<exponent>". Either
    // way the system's decimal conversion reads it correctly rounded (a product mantissa *
    // 10^exponent would round twice).
    const std::size_t begin = at;
    const std::size_t whole = Digits(text, at).size();
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fraction = Digits(text, at).size();
    }
    if (whole + fraction == 0) return FieldForm::kNotANumber;
    const std::string_view mantissa = text.substr(begin, at - begin);
    bool rewritten = false;
    std::size_t exponentBegin = text.size();
    if (at < text.size()) {
        const char c = text[at];
        const bool lettered = c == 'E' || c == 'e' || c == 'D' || c == 'd';
        if (!lettered && !(IsSign(c) && exponents == Exponents::kLetteredOrBareSign)) return FieldForm::kNotANumber;
        rewritten = c != 'E' && c != 'e';
        if (lettered) ++at;
        exponentBegin = at;
        if (at < text.size() && IsSign(text[at])) ++at;
        if (Digits(text, at).empty()) return FieldForm::kNotANumber;
    }
    if (at != text.size()) return FieldForm::kNotANumber;
    double magnitude = 0.0;
    if (rewritten) {
        std::string number(mantissa);
        number += 'e';
        number += text.substr(exponentBegin);
        magnitude = KTools::AtofC(number);
    } else {
        magnitude = KTools::AtofC(text.substr(begin));
    }
    // A nonzero number below the smallest double (half of 4.9e-324) reads 0, not the number
    // written. One in the subnormal range reads as the double nearest it, as every field does.
    if (magnitude == 0.0 && mantissa.find_first_of("123456789") != std::string_view::npos)
        return FieldForm::kUnderflow;
    value = negative ? -magnitude : magnitude;
    return FieldForm::kNumber;
}

}  // namespace

FieldForm Parse(std::string_view text, Exponents exponents, double& value)
{
    text = TrimmedView(text);
    if (text.empty()) {
        value = 0.0;
        return FieldForm::kNumber;
    }
    // The common field, a decimal number with an E or e exponent if any, is read in one go: what
    // the system's conversion takes whole, to a finite nonzero value (a subnormal one too), the
    // rule reads to the same value. Anything else (a D or bare-sign exponent, a plus sign, zero,
    // a value past either end of the range, no number) goes through the rule.
    double read = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(read) && read != 0.0) {
        value = read;
        return FieldForm::kNumber;
    }
    return ParseByRule(text, exponents, value);
}

KTools::String NonFiniteField::Reason() const
{
    return KTools::String::Format("field \"%s\" is not a finite number (nan, inf or beyond the range of a double)",
                                  text.CStr());
}

KTools::String NotANumberField::Reason() const
{
    const std::string_view field(text.CStr());
    const std::size_t digit = field.find_first_not_of("+-");
    if (digit != std::string_view::npos && field.size() > digit + 1 && field[digit] == '0' &&
        (field[digit + 1] == 'x' || field[digit + 1] == 'X'))
        return KTools::String::Format("field \"%s\" is not a number (hexadecimal numbers are not read)", text.CStr());
    return KTools::String::Format("field \"%s\" is not a number", text.CStr());
}

KTools::String UnderflowField::Reason() const
{
    return KTools::String::Format(
        "field \"%s\" is too small for a double (below 4.9e-324, it would read 0)", text.CStr());
}

double Real(const KTools::String& text, Exponents exponents)
{
    double value = 0.0;
    switch (Parse(std::string_view(text.CStr(), static_cast<std::size_t>(text.Length())), exponents, value)) {
    case FieldForm::kNumber: return Finite(value, text);
    case FieldForm::kNonFinite: throw NonFiniteField{KTools::TrimBlanks(text)};
    case FieldForm::kUnderflow: throw UnderflowField{KTools::TrimBlanks(text)};
    case FieldForm::kNotANumber: break;
    }
    throw NotANumberField{KTools::TrimBlanks(text)};
}

double Finite(double value, const KTools::String& text)
{
    if (std::isfinite(value)) return value;
    throw NonFiniteField{KTools::TrimBlanks(text)};
}

double FiniteReal(const KTools::String& text) { return Real(text, Exponents::kLettered); }

double FiniteRealOf(std::string_view text)
{
    double value = 0.0;
    // Only a refused field is copied, for its message.
    if (Parse(text, Exponents::kLettered, value) == FieldForm::kNumber && std::isfinite(value)) return value;
    return FiniteReal(KTools::String(text.data(), static_cast<int>(text.size())));
}

KTools::String NotAnIntegerField::Reason() const
{
    return KTools::String::Format("field \"%s\" is not an integer (an optional sign and digits within the int range)",
                                  text.CStr());
}

int Integer(const KTools::String& text)
{
    return IntegerOf(std::string_view(text.CStr(), static_cast<std::size_t>(text.Length())));
}

int IntegerOfField(std::string_view text)
{
    // One walk over the field: blanks, an optional sign, the digits, blanks. The value is summed
    // in 64 bits and stops growing once past the int range; the field is refused then, as it is
    // for anything else after the digits.
    constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<int>::max()} + 2;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && IsBlank(*p)) ++p;
    if (p == end) return 0;
    const bool negative = *p == '-';
    if (IsSign(*p)) ++p;
    const char* const digits = p;
    std::int64_t value = 0;
    for (; p < end && IsDigit(*p); ++p)
        if (value < kBeyond) value = value * 10 + (*p - '0');
    const bool hasDigits = p != digits;
    while (p < end && IsBlank(*p)) ++p;
    if (negative) value = -value;
    if (!hasDigits || p != end || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw NotAnIntegerField{KTools::TrimBlanks(KTools::String(text.data(), static_cast<int>(text.size())))};
    return static_cast<int>(value);
}

char* WriteNumber(char* first, char* last, double value, std::chars_format format, int precision)
{
    return std::to_chars(first, last, WrittenValue(value), format, precision).ptr;
}

std::string NumberText(double value, std::chars_format format, int precision)
{
    char buffer[64];
    return std::string(buffer, WriteNumber(buffer, buffer + sizeof buffer, value, format, precision));
}

namespace {

// The stream's own conversion, of the value a deck writes.
class WrittenValuePut : public std::num_put<char> {
protected:
    iter_type do_put(iter_type out, std::ios_base& stream, char fill, double value) const override
    {
        return std::num_put<char>::do_put(out, stream, fill, WrittenValue(value));
    }
    iter_type do_put(iter_type out, std::ios_base& stream, char fill, long double value) const override
    {
        // What would read as a subnormal double is written 0 too.
        const bool belowDoubles = value != 0.0L && std::fabs(value) < std::numeric_limits<double>::min();
        return std::num_put<char>::do_put(out, stream, fill, belowDoubles ? 0.0L : value);
    }
};

}  // namespace

const std::locale& WritingLocale()
{
    // The locale owns the facet (its reference count starts at 0).
    static const std::locale locale(std::locale::classic(), new WrittenValuePut);
    return locale;
}

}  // namespace DeckNumbers
