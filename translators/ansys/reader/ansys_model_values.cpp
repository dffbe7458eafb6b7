/*
 * Builds the keys for kept deck text and turns kept command lines back into structures. Both
 * parsers split each line at commas, walk the lines once in order and carry state between them:
 * the last coupled set with its wanted node count, or the highest equation number so far. Integer
 * fields go through AnsysIntField, so a blank or non-numeric one reads as 0 instead of stopping
 * the parse.
 */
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
        // Lines ahead of the first set have nothing to extend. Any later line, the CP line itself
        // included, falls through and adds nodes to the last set.
        if (sets.Count() == 0) continue;
        AnsysCoupledSet& open = sets[sets.Count() - 1];
        // Nodes start at index 5 on first and continuation lines alike, and blank fields do not
        // count towards the total. With "CP,4,3,UX,0,11,12" followed by ",,,,,13,14" the set takes
        // 11, 12 and 13, then stops at its count of 3.
        for (int i = 5; i < fields.Count() && open.nodes.Count() < wanted; ++i)
            if (!KTools::TrimBlanks(fields[i]).IsEmpty()) open.nodes.Append(AnsysIntField(fields[i].CStr()));
    }
    return sets;
}

AnsysKeptConstraints AnsysKeptConstraintsOf(const KTools::List<KTools::String>& preSolutionLines)
{
    AnsysKeptConstraints kept;
    int highest = 0;
    for (const KTools::String& line : preSolutionLines) {
        KTools::List<KTools::String> fields = line.Split(',');
        for (KTools::String& field : fields) field = KTools::TrimBlanks(field);
        if (fields.Count() == 0) continue;
        const KTools::String command = fields[0].ToUpper();
        if (command == "CECMOD") {
            kept.otherLines.Append(line);
            continue;
        }
        if (command == "CERIG") {
            AnsysKeptConstraints::RigidRegion region;
            if (fields.Count() > 1) region.master = fields[1];
            if (fields.Count() > 2) region.slave = fields[2];
            for (int i = 3; i < fields.Count(); ++i)
                if (!fields[i].IsEmpty()) region.labels.Append(fields[i].ToUpper());
            kept.rigidRegions.Append(region);
            continue;
        }
        if (!(command == "CE")) continue;
        // The length test leaves a bare "R" to the numbered path below, where it reads as 0.
        if (fields.Count() > 1 && fields[1].Length() > 1 && (fields[1].CharAt(0) == 'R' || fields[1].CharAt(0) == 'r')) {
            kept.databaseForms.Append(line);
            continue;
        }
        const KTools::String reference = fields.Count() > 1 ? fields[1].ToUpper() : KTools::String();
        // The upper-cased reference lets "next" match too. After equation 5, NEXT opens 6 and a
        // following HIGH extends 6; with no equation yet, HIGH gives 0.
        int number = reference == "HIGH" ? highest : reference == "NEXT" ? highest + 1 : AnsysIntField(reference.CStr());
        if (number > highest) highest = number;
        // Points into the list, so it is looked up again for each line and not held across a later
        // Append.
        AnsysKeptConstraints::Equation* equation = nullptr;
        for (AnsysKeptConstraints::Equation& known : kept.equations)
            if (known.number == number) equation = &known;
        if (equation == nullptr) {
            AnsysKeptConstraints::Equation fresh;
            fresh.number = number;
            kept.equations.Append(fresh);
            equation = &kept.equations[kept.equations.Count() - 1];
        }
        // A later line of the same equation replaces the constant only when its own field is
        // filled.
        if (fields.Count() > 2 && !fields[2].IsEmpty()) equation->constantText = fields[2];
        // Steps through node, label, coefficient triples: "CE,1,0,11,UX,1,12,UX,-1" yields two
        // terms, at indices 3 and 6. A node without a label field is dropped, while a missing
        // coefficient is stored as empty text, so the three lists stay equally long.
        for (int i = 3; i + 1 < fields.Count(); i += 3) {
            if (fields[i].IsEmpty()) break;
            equation->nodes.Append(AnsysIntField(fields[i].CStr()));
            equation->labels.Append(fields[i + 1].ToUpper());
            equation->coefficientTexts.Append(i + 2 < fields.Count() ? fields[i + 2] : KTools::String());
        }
    }
    return kept;
}
