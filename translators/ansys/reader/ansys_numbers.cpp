/*
 * Reads real fields through the shared conversion rules and checks integer fields by hand. Both
 * integer functions follow one grammar, blanks, optional sign, digits, blanks, and must accept the
 * same texts; the parsing one also computes the value.
 */
#include "translators/ansys/reader/ansys_numbers.hpp"

#include <climits>

#include "ktools/base/c_numbers.hpp"
#include "translators/common/deck_numbers.hpp"

double AnsysAtof(const char* text)
{
    if (text == nullptr) return 0.0;
    return KTools::AtofC(text);
}

double AnsysFiniteAtof(const char* text)
{
    return text == nullptr ? 0.0 : DeckNumbers::Real(KTools::String(text));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Adds to `count` without resetting it, so the caller starts it at 0.
const char* SkipDigits(const char* p, int& count)
{
    while (IsDigit(*p)) {
        ++p;
        ++count;
    }
    return p;
}

}  // namespace

bool IsAnsysIntText(const char* text)
{
    if (text == nullptr) return true;
    const char* p = SkipBlanks(text);
    if (*p == '\0') return true;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    p = SkipDigits(p, digits);
    // Needing a digit rejects a lone sign; needing the end after trailing blanks rejects "12a" and
    // "1 2".
    return digits > 0 && *SkipBlanks(p) == '\0';
}

bool ParseAnsysIntText(const char* text, int& value)
{
    if (text == nullptr) {
        value = 0;
        return true;
    }
    const char* p = SkipBlanks(text);
    if (*p == '\0') {
        value = 0;
        return true;
    }
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // Digits beyond the int range clamp, as AnsysIntField reads them: accumulation stops once
    // past the largest magnitude, the digits are still checked.
    constexpr long long kBeyond = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    int digits = 0;
    // The guard tests before multiplying, so the magnitude peaks at 21474836489, well inside long
    // long, however many digits follow.
    for (; IsDigit(*p); ++p, ++digits)
        if (magnitude <= kBeyond) magnitude = magnitude * 10 + (*p - '0');
    // `value` is untouched up to here, which keeps it unchanged on failure.
    if (digits == 0 || *SkipBlanks(p) != '\0') return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    value = signedValue > INT_MAX ? INT_MAX : signedValue < INT_MIN ? INT_MIN : static_cast<int>(signedValue);
    return true;
}
