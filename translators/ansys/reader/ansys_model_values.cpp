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

KTools::List<AnsysCoupledSet> AnsysCoupledSets(const KTools::List<KTools::String>& lines)
{
    KTools::List<AnsysCoupledSet> sets;
    int wanted = 0;
    for (const KTools::String& line : lines) {
        const KTools::List<KTools::String> fields = line.Split(',');
        if (fields.Count() < 1) continue;
        if (KTools::TrimBlanks(fields[0]).ToUpper() == "CP" && fields.Count() > 3) {
            AnsysCoupledSet set;
            set.number = AnsysIntField(fields[1].CStr());
            wanted = AnsysIntField(fields[2].CStr());
            set.label = KTools::TrimBlanks(fields[3]).ToUpper();
            sets.Append(set);
        }
        if (sets.Count() == 0) continue;
        AnsysCoupledSet& open = sets[sets.Count() - 1];
        for (int i = 5; i < fields.Count() && open.nodes.Count() < wanted; ++i)
            if (!KTools::TrimBlanks(fields[i]).IsEmpty()) open.nodes.Append(AnsysIntField(fields[i].CStr()));
    }
    return sets;
}
