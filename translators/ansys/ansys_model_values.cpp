#include "translators/ansys/ansys_model_values.hpp"

#include <climits>
#include <cstdint>

KTools::String AnsysBlockKey(const KTools::String& section, int blockNumber)
{
    return KTools::String::Format("ansys_%s_%d", section.CStr(), blockNumber);
}

KTools::String AnsysTableKey(const KTools::String& tableReference)
{
    return KTools::String(AnsysValueNames::kTablePrefix) + tableReference;
}

int AnsysIntField(const char* text)
{
    if (text == nullptr) return 0;
    const char* p = text;
    // The blanks atoi skips: the C library's isspace set.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Deck fields with more digits than an int holds (a garbled or mistyped number) clamp to
    // the int range, where atoi itself would be undefined.
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::int64_t(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}
