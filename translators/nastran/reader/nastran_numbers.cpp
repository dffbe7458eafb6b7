// Number fields of NASTRAN cards: reading reals with or without the letter of their exponent.
#include <string>
#include <string_view>

#include "ktools/base/c_numbers.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

// The longest prefix of `text` from `at` that is a decimal number without exponent: optional
// sign, digits, optional point and digits.
std::string DecimalPrefix(const std::string& text, std::size_t at)
{
    std::size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    return text.substr(at, i - at);
}

}  // namespace

double ParseNastranReal(const KTools::String& field)
{
    std::string_view text(field.CStr());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // A Fortran D exponent is an E one: "2.5D3" is not 2.5.
    std::string lettered;
    const std::size_t mantissaEnd = DecimalPrefix(std::string(text), 0).size();
    if (mantissaEnd < text.size() && (text[mantissaEnd] == 'D' || text[mantissaEnd] == 'd')) {
        lettered = std::string(text);
        lettered[mantissaEnd] = 'e';
        text = lettered;
    }
    // The exponent's sign: a '+', else a '-', from the second character on.
    std::size_t sign = text.find('+', 1);
    if (sign == std::string_view::npos) sign = text.find('-', 1);
    double value = 0.0;
    if (text.empty() || sign == std::string_view::npos) {
        value = KTools::AtofC(text);
    } else {
        // Mantissa and exponent joined into one E-form text, so the value is the correctly
        // rounded decimal (a product mantissa * 10^exponent would round twice).
        const std::string mantissa = DecimalPrefix(std::string(text.substr(0, sign)), 0);
        const std::string_view exponent = text.substr(sign);
        const int power = KTools::AtoiC(exponent);
        if (mantissa.empty() || mantissa == "+" || mantissa == "." || mantissa == "+.")
            value = 0.0;
        else
            value = KTools::AtofC(mantissa + "e" + std::to_string(power));
    }
    return negative ? -value : value;
}

double ParseNastranFiniteReal(const KTools::String& field)
{
    return DeckNumbers::Real(field, DeckNumbers::Exponents::kLetteredOrBareSign);
}

int ParseNastranInt(const KTools::String& text) { return KTools::AtoiC(text.CStr()); }

int NastranIdField(const KTools::String& text) { return DeckNumbers::Integer(text); }
