#include "gui/prefs/models/view_names.hpp"

#include <climits>
#include <cstring>

namespace KelViewNames {

KTools::String ProposeName(const KTools::List<KTools::String>& names, const KTools::String& prefix, int& counter)
{
    const std::size_t prefixLength = std::strlen(prefix.CStr());
    for (int i = 0; i < names.Count(); ++i) {
        const char* name = names[i].CStr();
        if (std::strncmp(name, prefix.CStr(), prefixLength) != 0) continue;
        // The leading decimal digits after the prefix; a number too long for an int stops at
        // the largest one, so the counter cannot wrap round to a name already taken.
        long long number = 0;
        for (const char* p = name + prefixLength; *p >= '0' && *p <= '9'; ++p) {
            number = number * 10 + (*p - '0');
            if (number >= INT_MAX) {
                number = INT_MAX - 1;
                break;
            }
        }
        if (number >= counter) counter = static_cast<int>(number) + 1;
    }
    return prefix + KTools::String(std::to_string(counter).c_str());
}

int FindName(const KTools::List<KTools::String>& names, const KTools::String& name)
{
    for (int i = 0; i < names.Count(); ++i)
        if (std::strcmp(names[i].CStr(), name.CStr()) == 0) return i;
    return -1;
}

}  // namespace KelViewNames
