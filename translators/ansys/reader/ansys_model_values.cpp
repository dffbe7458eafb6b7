#include "translators/ansys/reader/ansys_model_values.hpp"

#include "ktools/base/c_numbers.hpp"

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
    // Deck fields with more digits than an int holds (a garbled or mistyped number) clamp to
    // the int range, where atoi itself would be undefined.
    return text == nullptr ? 0 : KTools::AtoiC(text);
}
