#pragma once
// The NASGRO v3 material table of the material wizard, free of any toolkit: one ordered list of
// text lines in sections, each opened by a marker line starting with '*': "*1," the material
// classes (a one-character code, a blank, the name), "*2" the groups (two-character codes),
// "*3" the alloys (four characters), "*4" the product forms and conditions (nine or ten
// characters, the description from character 11 on) and "*end" the property records
// (comma-separated: the fourth-level code, then 19 numbers in ksi, ksi·√in and in/cycle). The
// children of one entry lie together in the next section.
//
// The program carries the classes, the groups and one branch down to its property record; a
// text file in the same line form, "nasgro_materials.txt" in the installation directory, adds
// further lines to the sections where they belong. The wizard's walk over the levels and the
// record's conversion to a parameter set in the user's units are here too.
#include <istream>

#include "gui/base/obs_nasgro_params.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class NasgroMaterialTable {
public:
    /// The built-in lines only.
    NasgroMaterialTable();

    /// The built-in lines, extended by `directory`/nasgro_materials.txt when that file exists; a
    /// file that cannot be used is reported in the log and leaves the built-in lines alone.
    static NasgroMaterialTable Installed(const KTools::String& directory);
    /// The installation directory of this process (KELVANE_PATH), empty when unknown.
    static KTools::String InstallDirectory();

    /// Adds the lines of `in` (sections as above, in any order, each marker as in the table; blank
    /// lines ignored) behind the lines of the same parent in their section, or at the section's
    /// end; a code its section already holds is skipped. On a line outside any section, an
    /// unknown marker or a line without a code, nothing is added and `error` tells why.
    bool Extend(std::istream& in, KTools::String& error);

    int Count() const { return lines.Count(); }
    const KTools::String& Line(int index) const { return lines[index]; }
    bool IsMarker(int index) const;
    /// The line of the first record whose first word equals `code` exactly, or -1.
    int FindRecord(const KTools::String& code) const;

    KTools::List<KTools::String> lines;
};

/// The unit constants of the metric conversion of a property record, in one table.
struct NasgroUnitConstants {
    double stress = 6.895;        ///< ksi to MPa
    double toughness = 34.75;     ///< ksi·√in to MPa·√mm
    double length = 25.4;         ///< in to mm
    double growthBase = 0.028778; ///< C (in/cycle per (ksi·√in)^n) to metric: growthBase^n · C · length
    double a0Inch = 0.0015;       ///< the intrinsic crack size the wizard gives, in inches
};
inline constexpr NasgroUnitConstants kNasgroUnits{};

/// One level's list of choices: the item texts and the line just before the first listed line
/// (-1 while nothing is listed).
struct NasgroLevelItems {
    KTools::List<KTools::String> items;
    int lineIndex = -1;
};

/// The first-level names: the lines after the first marker up to the next, each from its third
/// character on; lineIndex 0.
NasgroLevelItems NasgroFirstLevel(const NasgroMaterialTable& table);
/// The children of the entry on `parentLine` whose code is `parentCode`: the lines of the section
/// after the parent's whose first `prefix` characters equal the parent code's, each from
/// character `itemStart` on.
NasgroLevelItems NasgroChildren(const NasgroMaterialTable& table, int parentLine, const KTools::String& parentCode,
                                int prefix, int itemStart);

/// A chosen line cut into the code (the text before the first blank) and the name (the text from
/// that blank on).
struct NasgroChoice {
    KTools::String code;
    KTools::String name;
};
NasgroChoice NasgroCutLine(const KTools::String& line);

/// Fills `set` from the property record of `code` for the unit choice (0 metric, 1 US
/// customary): the label, Ak, Bk, n, p, q, Cth, alpha, Smax/Flow, the K critical choice "KIe",
/// then UTS, Yield, K1e, K1c, a0, C and DK0 in the chosen units; the thickness keeps its value.
/// False, with nothing changed, when the table holds no record of the code or the record has
/// fewer than 15 words.
bool NasgroFillFromRecord(const NasgroMaterialTable& table, const KTools::String& code, int unitChoice,
                          ObsNasgro3Params& set);

/// The four level names, each without its leading and trailing blanks, joined by single
/// newlines.
KTools::String NasgroDescription(const KTools::List<KTools::String>& names);
