#include "translators/ansys/ansys_numbers.hpp"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// The "C" locale, made once; null when the system cannot make it (then the plain functions,
// which read in the process's locale, are the fallback).
locale_t CLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

}  // namespace

int AnsysAtoi(const char* text)
{
    if (text == nullptr) return 0;
    const locale_t c = CLocale();
    const long value = c != static_cast<locale_t>(nullptr) ? strtol_l(text, nullptr, 10, c) : std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double AnsysAtof(const char* text)
{
    if (text == nullptr) return 0.0;
    const locale_t c = CLocale();
    return c != static_cast<locale_t>(nullptr) ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}
