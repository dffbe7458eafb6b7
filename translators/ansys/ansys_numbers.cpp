#include "translators/ansys/ansys_numbers.hpp"

#include <clocale>
#include <cstdlib>
#include <locale.h>

double AnsysAtof(const char* text)
{
    if (text == nullptr) return 0.0;
    // Made once; null when the system cannot make it, and then strtod in the process's locale
    // is the fallback.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale != static_cast<locale_t>(nullptr) ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}
