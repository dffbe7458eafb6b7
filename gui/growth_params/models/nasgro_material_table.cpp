/*
 * Keeps the material table as one flat list of text lines and answers every query by scanning it:
 * the markers around a line give its section, and the leading characters of its code give its
 * parent. A table starts with the built-in lines and can take in further ones from a stream. The
 * walk begins with the first level, passes each chosen line's index and code on to fetch its
 * children, and ends with the fourth-level code, whose record fills a parameter set. No index is
 * kept, and an insertion shifts the lines behind it, so line numbers taken before an extension may
 * not fit afterwards.
 */
#include "gui/growth_params/models/nasgro_material_table.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"

namespace {

// The lines the program carries: every class and group, and the branch of the ductile iron
// A536 80-55-06 as cast down to its property record, with a few further alloys and conditions.
const char* const kBuiltInLines[] = {
    "*1,",
    "A IRON, ALLOY OR CAST",
    "B ASTM STD. GRADE STEEL",
    "C AISI STEEL",
    "D MISC. U.S. STD. GRADE STEEL",
    "E TRADE/COMMON NAME STEEL",
    "F AISI TYPE STAINLESS STEEL",
    "G MISC CRES/HEAT RESISTANT STEEL",
    "H HIGH TEMPERATURE STEEL",
    "J TOOL STEEL",
    "M 1000-9000 SERIES ALUMINUM",
    "O CAST AND MISC. ALUMINUM",
    "P TITANIUM ALLOYS",
    "Q NI ALLOYS/SUPERALLOYS",
    "R MISC. SUPERALLOYS",
    "S COPPER/BRONZE ALLOYS",
    "T MAGNESIUM ALLOYS",
    "U MISC. NON-FERROUS",
    "*2",
    "A1 ASTM standard",
    "B0 A10 series",
    "B2 A200 series",
    "B3 A300 series",
    "B4 A400 series",
    "B5 A500 series",
    "B6 A600 series",
    "C1 10xx-12xx steels",
    "C4 43xx-48xx steels",
    "D5 SAE std.",
    "E1 Ultra high strength",
    "E2 Pressure vessel/piping",
    "E3 Construction grade",
    "F3 AISI 300 series",
    "G1 PHxx-x alloys",
    "G2 xx-xPH alloys",
    "G4 AMxxx alloys",
    "G5 Custom xxx alloys",
    "G7 Nitronic xx alloys",
    "H1 Nickel chromium",
    "J1 AISI type",
    "M2 2000 series",
    "M5 5000 series",
    "M6 6000 series",
    "M7 7000 series",
    "O3 300 series cast",
    "P1 Unalloyed",
    "P2 Binary alloys",
    "P3 Ternary alloys",
    "P4 Quaternary alloys",
    "P5 Five-seven component alloys",
    "Q1 Hastelloy alloys",
    "Q3 Inconel alloys",
    "Q7 Rene & Udimet alloys",
    "R3 Multiphase alloys",
    "S0 Misc. alloys",
    "S1 C10000 series",
    "S6 C60000 series",
    "T1 ASTM wrought alloys",
    "T2 ASTM cast alloys",
    "U1 Beryllium",
    "U2 Columbium alloys",
    "U4 Zinc alloys",
    "*3",
    "A1AC A536 Grd 80-55-06   ",
    "E1EB HP-9-4-20 Plt & Forg   ",
    "U4BA Zn-4Al-.04Mg die cast alloy No. 3   ",
    "*4",
    "A1AC50AB1  as cast",
    "B2CE12LA7  Plt; -73C",
    "Q3EA10AA16 Sht & plt; 427C",
    "*end",
    "A1AC50AB1,80.0,58.0,45.0,32.0,0.75,0.5,.700E-9,2.900,0.5,0.5,8.0,2.0,2.5,0.3,25.e3,0.32,5.9e-6,-0.3,0.8",
};

const char* const kExtensionFile = "nasgro_materials.txt";

// The markers in table order; a line's section is its marker's position here.
const char* const kMarkers[] = {"*1,", "*2", "*3", "*4", "*end"};
// Has to equal the lengths of kMarkers and kParentPrefix, because loops up to this count index
// both. The last section, kSections - 1, holds the records and is the one cut at commas instead of
// blanks.
constexpr int kSections = 5;
// The code characters a child shares with its parent, by section (the classes have no parent).
const int kParentPrefix[] = {0, 1, 2, 4, 0};

// Without a separator the whole line comes back, which lets Extend detect a code with no text by
// comparing lengths.
KTools::String CodeOf(const KTools::String& line, int section)
{
    const char separator = section == kSections - 1 ? ',' : ' ';
    const int end = line.Find(separator);
    return end < 0 ? line : line.Substring(0, end);
}

// Compares only the first word, so anything after a blank on a marker line is ignored, but that
// word has to match in full: "*1," is a marker while "*1" gives -1.
int MarkerSection(const KTools::String& line)
{
    const KTools::String word = CodeOf(line, 0);
    for (int i = 0; i < kSections; ++i)
        if (word == kMarkers[i]) return i;
    return -1;
}

bool SamePrefix(const KTools::String& a, const KTools::String& b, int prefix)
{
    for (int i = 0; i < prefix; ++i)
        if (a.CharAt(i) != b.CharAt(i)) return false;
    return true;
}

// The text of `line` from character `start` on (empty when shorter).
KTools::String From(const KTools::String& line, int start)
{
    return start >= line.Length() ? KTools::String() : line.Substring(start, line.Length());
}

}  // namespace

NasgroMaterialTable::NasgroMaterialTable()
{
    for (const char* line : kBuiltInLines) lines.Append(line);
}

KTools::String NasgroMaterialTable::InstallDirectory()
{
    const char* dir = std::getenv("KELVANE_PATH");
    // getenv returns null for an unset variable, so the pointer is tested before a string is built
    // from it.
    return dir != nullptr ? KTools::String(dir) : KTools::String();
}

NasgroMaterialTable NasgroMaterialTable::Installed(const KTools::String& directory)
{
    NasgroMaterialTable table;
    if (directory.IsEmpty()) return table;
    const std::filesystem::path path = std::filesystem::path(directory.CStr()) / kExtensionFile;
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // file, and the built-in table is returned without a warning.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return table;
    std::ifstream in(path);
    KTools::String error;
    // Extend fails only right after a line was read successfully, so the stream still tests true
    // then. A false stream in the message below therefore means that opening failed.
    if (!in || !table.Extend(in, error)) {
        KTools::Logger::Instance().Warning("NASGRO material file %s not used: %s", path.string().c_str(),
                                           in ? error.CStr() : "cannot be opened");
    }
    return table;
}

bool NasgroMaterialTable::IsMarker(int index) const
{
    return index >= 0 && index < lines.Count() && lines[index].CharAt(0) == '*';
}

int NasgroMaterialTable::FindRecord(const KTools::String& code) const
{
    // Skips to the "*end" marker first, so that the fourth-level line with the same code is not
    // taken for the record. If the marker is absent, the second loop has nothing to visit and the
    // result is -1.
    int at = 0;
    while (at < lines.Count() && MarkerSection(lines[at]) != kSections - 1) ++at;
    for (int i = at + 1; i < lines.Count(); ++i)
        if (CodeOf(lines[i], kSections - 1) == code) return i;
    return -1;
}

bool NasgroMaterialTable::Extend(std::istream& in, KTools::String& error)
{
    // Read every line first, so that a faulty file adds nothing.
    KTools::List<KTools::List<KTools::String>> added;
    for (int i = 0; i < kSections; ++i) added.AppendDefault();
    int section = -1;
    int lineNumber = 0;
    std::string text;
    while (std::getline(in, text)) {
        ++lineNumber;
        // getline removes only the newline. In a file with CR LF line ends the marker would
        // otherwise read "*2\r" and be refused as unknown.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const KTools::String line(text.c_str());
        if (KTools::TrimBlanks(line).IsEmpty()) continue;
        if (line.CharAt(0) == '*') {
            section = MarkerSection(line);
            if (section < 0) {
                error = KTools::String::Format("line %d: unknown marker \"%s\"", lineNumber, line.CStr());
                return false;
            }
            continue;
        }
        if (section < 0) {
            error = KTools::String::Format("line %d: no section marker before it", lineNumber);
            return false;
        }
        const KTools::String code = CodeOf(line, section);
        // Refuses a line that starts with the separator and one that has none. Trailing blanks are
        // enough to pass: "A1AD   " has the code "A1AD".
        if (code.IsEmpty() || code.Length() == line.Length()) {
            error = KTools::String::Format("line %d: no code and text", lineNumber);
            return false;
        }
        added[section].Append(line);
    }

    for (int s = 0; s < kSections; ++s) {
        // The section's bounds are searched again for each line, because every insertion moves the
        // markers behind it.
        for (int a = 0; a < added[s].Count(); ++a) {
            const KTools::String& line = added[s][a];
            const KTools::String code = CodeOf(line, s);
            // The section's extent now, and where the line belongs in it.
            int first = 0;
            while (first < lines.Count() && MarkerSection(lines[first]) != s) ++first;
            if (first == lines.Count()) break;  // cannot happen: the built-in table has every marker
            int end = first + 1;
            while (end < lines.Count() && !IsMarker(end)) ++end;
            bool known = false;
            int insertAt = end;
            int lastSibling = -1;
            for (int i = first + 1; i < end; ++i) {
                const KTools::String other = CodeOf(lines[i], s);
                // Lines inserted earlier in this loop are compared too, so a code given twice in
                // one file is added once, with its first text.
                if (other == code) known = true;
                if (kParentPrefix[s] > 0 && SamePrefix(other, code, kParentPrefix[s])) lastSibling = i;
            }
            if (known) continue;
            // Going behind the last sibling keeps the children of one parent together, as
            // NasgroChildren needs. "B2CE12LA8" shares "B2CE" with "B2CE12LA7" and lands right
            // after it; with no sibling, or in a section with prefix 0, the line goes just before
            // the next marker or at the end of the table.
            if (lastSibling >= 0) insertAt = lastSibling + 1;
            lines.Insert(insertAt, line);
        }
    }
    return true;
}

NasgroLevelItems NasgroFirstLevel(const NasgroMaterialTable& table)
{
    NasgroLevelItems level;
    level.lineIndex = 0;
    for (int i = 1; i < table.Count() && !table.IsMarker(i); ++i) level.items.Append(From(table.Line(i), 2));
    return level;
}

NasgroLevelItems NasgroChildren(const NasgroMaterialTable& table, int parentLine, const KTools::String& parentCode,
                                int prefix, int itemStart)
{
    NasgroLevelItems level;
    // Looks for the marker that ends the parent's own section; the children are in the section it
    // opens. From a line in the last section no marker follows, so the result stays empty.
    int at = parentLine + 1;
    while (at < table.Count() && !table.IsMarker(at)) ++at;
    bool matched = false;
    for (int i = at + 1; i < table.Count() && !table.IsMarker(i); ++i) {
        const KTools::String code = NasgroCutLine(table.Line(i)).code;
        if (SamePrefix(code, parentCode, prefix)) {
            // Set at the first match only. As the children are contiguous, item k is on line
            // lineIndex + 1 + k, which is how a choice leads back to its line.
            if (!matched) level.lineIndex = i - 1;
            matched = true;
            level.items.Append(From(table.Line(i), itemStart));
        } else if (matched) {
            break;  // the children lie together
        }
    }
    return level;
}

NasgroChoice NasgroCutLine(const KTools::String& line)
{
    const int blank = line.Find(' ');
    if (blank < 0) return {line, KTools::String()};
    return {line.Substring(0, blank), From(line, blank)};
}

bool NasgroFillFromRecord(const NasgroMaterialTable& table, const KTools::String& code, int unitChoice,
                          ObsNasgro3Params& set)
{
    const int at = table.FindRecord(code);
    if (at < 0) return false;
    const KTools::List<KTools::String> words = table.Line(at).Split(',');
    // Both refusals come before the first Set, so a failed call leaves the caller's values alone.
    // Words 0 to 14 are read; those behind them are not needed here.
    if (words.Count() < 15) return false;
    auto number = [&](int i) { return KTools::AtofC(words[i].CStr()); };

    set.label.Set(words[0]);
    set.Ak.Set(number(5));
    set.Bk.Set(number(6));
    set.n.Set(number(8));
    set.p.Set(number(9));
    set.q.Set(number(10));
    set.Cth.Set(number(12));
    set.alpha.Set(number(13));
    set.ratio.Set(number(14));
    set.kcOption.Set(0);
    const NasgroUnitConstants& u = kNasgroUnits;
    if (unitChoice == 1) {
        set.UTS.Set(number(1));
        set.YS.Set(number(2));
        set.K1e.Set(number(3));
        set.K1c.Set(number(4));
        set.a0.Set(u.a0Inch);
        set.C.Set(number(7));
        set.DK0.Set(number(11));
    } else if (unitChoice == 0) {
        set.UTS.Set(number(1) * u.stress);
        set.YS.Set(number(2) * u.stress);
        set.K1e.Set(number(3) * u.toughness);
        set.K1c.Set(number(4) * u.toughness);
        set.a0.Set(u.a0Inch * u.length);
        // Uses the exponent stored in the set, so n has to be set before this line. For n = 2.9
        // and a record value of 0.7e-9 it gives 0.028778^2.9 * 0.7e-9 * 25.4, about 6.04e-13.
        set.C.Set(std::pow(u.growthBase, set.n.Get()) * number(7) * u.length);
        set.DK0.Set(number(11) * u.toughness);
    }
    return true;
}

KTools::String NasgroDescription(const KTools::List<KTools::String>& names)
{
    KTools::String text;
    // The newline goes before each name but the first, so the text does not end in one; a blank
    // name still keeps its own empty line.
    for (int i = 0; i < names.Count(); ++i) {
        if (i > 0) text += '\n';
        text += KTools::TrimBlanks(names[i]);
    }
    return text;
}
