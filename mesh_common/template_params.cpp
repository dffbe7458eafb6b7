/*
 * Turns template parameters into a keyword section and back, supplies their defaults, and scales
 * the first ring radius temporarily. Reading starts from the defaults and lets the lines of the
 * section override them, so the writer can leave out a line whose default comes back by itself or
 * whose value does not apply to the chosen kind. Four of the defaults come from a process-wide
 * cache of the settings, filled on first use. Enumerators are translated by their position in the
 * name tables. Scaling and its undo share a flag and a saved radius that are not written out.
 */
#include "mesh_common/template_params.hpp"

#include <cmath>
#include <ostream>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/base/string.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;

// The settings-backed defaults, read once per process.
struct SettingsDefaults {
    bool loaded = false;
    int numRings = 3;
    int numCirc = 8;
    double progRatio = 1.0;
    double aspectRatio = 2.0;
};

// A function-local static is built on first use, so a TemplateParams constructed during the static
// initialisation of another source file still finds the cache ready.
SettingsDefaults& CachedDefaults()
{
    static SettingsDefaults defaults;
    return defaults;
}

const SettingsDefaults& LoadDefaults()
{
    SettingsDefaults& d = CachedDefaults();
    if (!d.loaded) {
        const KTools::Settings& s = KTools::Settings::Instance();
        d.numRings = s.ReadInt("kel_template", "num_rings");
        d.numCirc = s.ReadInt("kel_template", "num_circ_elems");
        d.progRatio = s.ReadReal("kel_template", "prog_ratio");
        d.aspectRatio = s.ReadReal("kel_template", "aspect_ratio");
        // Set last, so that an exception from one of the reads leaves the cache unloaded and the
        // next call starts over.
        d.loaded = true;
    }
    return d;
}

// Token 1 of a key line that needs a value.
const String& Value(FileIterator& it)
{
    // NumValues counts the key itself, so 2 means the key and one value. Further values on the
    // line are ignored by the single-value keys.
    if (it.NumValues() < 2) throw TemplateParams::FormatException();
    return it[1];
}

// TRUE is accepted in any letter case; every other word, "1" and "yes" included, reads as false
// without an error.
bool ReadBool(FileIterator& it) { return Value(it).ToUpper() == "TRUE"; }

// Files are exchanged between users: a count must be usable as a template count.
int ReadCount(FileIterator& it)
{
    const int value = KTools::AtoiC(Value(it).CStr());
    // Both ends are inclusive: 1 and 10000 pass, 0 and 10001 throw.
    if (value < 1 || value > TemplateParams::kMaxCount) throw TemplateParams::FormatException();
    return value;
}

double CheckedReal(const String& text)
{
    const double value = KTools::AtofC(text.CStr());
    // Catches infinities as well as NaN, so an overflowing "1e999" is refused just like a literal
    // "nan".
    if (!std::isfinite(value)) throw TemplateParams::FormatException();
    return value;
}

double ReadReal(FileIterator& it) { return CheckedReal(Value(it)); }

// Index of `word` in `names`, or FormatException.
int ReadWord(FileIterator& it, const char* const* names, int count)
{
    // The comparison is exact, without the upper-casing ReadBool does: "CRACK" matches and "crack"
    // throws.
    const String& word = Value(it);
    for (int i = 0; i < count; ++i)
        if (word == names[i]) return i;
    throw TemplateParams::FormatException();
}

// The position of a word is the numeric value of its enumerator: Read casts the index found here
// and Write indexes by the enumerator. Reordering a table, or adding an enumerator without its
// word and the matching count at the calls, changes what stored sections mean.
const char* const kTemplateTypeNames[] = {"CRACK", "NOTCH"};
const char* const kRadiusTypeNames[] = {"ABSOLUTE", "RELATIVE", "VARIABLE"};
const char* const kFrontElemNames[] = {"WEDGE", "COLLAPSED_BRICK", "TET"};
const char* const kNotchParamNames[] = {"RADIUS_AND_NARC", "NRING_AND_NARC", "NRING_AND_RADIUS"};
const char* const kOutputTypeNames[] = {"WITH_TEMPLATE", "WITHOUT_TEMPLATE", "TEMPLATE_ONLY"};

// The word of an enumerated value; empty for a value outside the enumeration.
const char* Word(const char* const* names, int count, int value)
{
    // The range check matters because the fields are public and may hold a cast value; such a
    // field is written as a key with nothing after it instead of reading past the table.
    return value >= 0 && value < count ? names[value] : "";
}

const char* BoolWord(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace

TemplateParams::TemplateParams() { SetDefaults(); }

// Replacing the whole struct also puts loaded back to false, which makes the next SetDefaults read
// the settings again. Objects that already exist keep their values.
void TemplateParams::ResetSettingsCache() { CachedDefaults() = SettingsDefaults(); }

void TemplateParams::SetDefaults()
{
    const SettingsDefaults& d = LoadDefaults();
    use_templates = true;
    temp_type = CRACK;
    radius_type = ABSOLUTE;
    radii.Clear();
    // A negative first radius is the mesh-relative default. The list is cleared first, so a
    // repeated call still ends with exactly one entry.
    radii.Append(-1.0);
    prog_ratio = d.progRatio;
    num_rings = d.numRings;
    num_circ = d.numCirc;
    max_aspect = d.aspectRatio;
    simp_int = false;
    front_elem_type = WEDGE;
    use_qrtr_points = true;
    constrained_front = true;
    tet_elems = false;
    notch_radius = 0.0;
    notch_param_type = NRING_AND_NARC;
    notch_total_radius = 0.0;
    notch_num_on_arc = 16;
    notch_num_rings = 3;
    notch_elem_aspect = 1.0;
    notch_draft_angle = 0.0;
    notch_draft_location = 0.0;
    model_output_type = WITH_TEMPLATE;
    // The flag has to drop together with the old list: if it stayed set, a later ResetRadii would
    // overwrite the fresh -1.0 with the radius of the replaced list.
    radii_scaled = false;  // saved_radius is left as it was
}

void TemplateParams::ScaleRadii(const double factor)
{
    if (radii.Count() == 0) return;  // only an empty "TEMP_RADII:" line leaves no first radius
    // A pending scaling already holds the radius to come back to; saving the scaled value over
    // it would leave the user's radius scaled after the reset.
    if (!radii_scaled) saved_radius = radii[0];
    radii_scaled = true;
    // With a first radius of 2.0, factors 0.75 and then 0.5 give 1.5 and 0.75, while saved_radius
    // stays 2.0 throughout.
    radii[0] *= factor;
    KTools::Logger::Instance().Warning(KTools::Translate("Scale template radii %f"), factor);
}

void TemplateParams::ResetRadii()
{
    // Any scaled radius comes back, a given (positive) one as much as a mesh-relative default.
    if (radii.Count() == 0 || !radii_scaled) return;
    // Restores the stored number instead of dividing by the factor, so the radius returns without
    // rounding error, even after a factor of 0.
    radii[0] = saved_radius;
    radii_scaled = false;
    saved_radius = -1.0;
    KTools::Logger::Instance().Warning(KTools::Translate("Reset template radii %f"), radii[0]);
}

void TemplateParams::Read(FileIterator& it)
{
    it.NextLine();
    // With the keyword present the iterator goes keyword, bracket, version line; a caller that has
    // already consumed the keyword starts on the bracket. Both paths meet at the next NextLine.
    if (it[0] == "TEMPLATE_PARAMS") it.NextLine();  // the bracket line is not examined

    it.NextLine();
    if (!(it[0] == "VERSION:")) throw FormatException();
    if (KTools::AtoiC(it[1].CStr()) != kVersion) throw VersionException();

    // Comes after the version check, so a section refused for its version leaves the record
    // untouched, and before the loop, so that absent keys end up at their defaults and not at
    // earlier values.
    SetDefaults();
    // Left only through the closing bracket or an exception. Keys may come in any order and a
    // repeated key overrides the earlier one; only the front element and tetrahedral keys
    // influence each other.
    for (;;) {
        it.NextLine();
        // Blank lines are skipped, so a line without tokens is the end of the input.
        if (it.NumValues() == 0) throw FormatException();
        const String key = it[0];
        if (key == ")") return;
        if (key == "USE_TEMPLATES:") {
            use_templates = ReadBool(it);
        } else if (key == "TEMP_TYPE:") {
            temp_type = static_cast<TemplateType>(ReadWord(it, kTemplateTypeNames, 2));
        } else if (key == "TEMP_RADIUS_TYPE:") {
            radius_type = static_cast<RadiusType>(ReadWord(it, kRadiusTypeNames, 3));
        } else if (key == "TEMP_RADII:" || key == "TEMP_RADIUS:") {
            radii.Clear();
            // The line replaces the whole list, and a line without values leaves it empty. A bad
            // value throws after the earlier ones were stored: "0.1 nan" leaves {0.1}.
            for (int i = 1; i < it.NumValues(); ++i) radii.Append(CheckedReal(it[i]));
        } else if (key == "TEMP_PROG_RATIO:") {
            prog_ratio = ReadReal(it);
        } else if (key == "TEMP_NUM_RINGS:") {
            num_rings = ReadCount(it);
        } else if (key == "TEMP_NUM_CIRC:") {
            num_circ = ReadCount(it);
        } else if (key == "TEMP_MAX_ASPECT:") {
            max_aspect = ReadReal(it);
        } else if (key == "TEMP_SIMP_INT:") {
            simp_int = ReadBool(it);
        } else if (key == "TEMP_FRONT_ELEM_TYPE:") {
            // The bare key is valid here, unlike for the other word keys, and stands for TET.
            front_elem_type = it.NumValues() < 2 ? TET : static_cast<FrontElemType>(ReadWord(it, kFrontElemNames, 3));
            // Switches the flag on but never off: a WEDGE line leaves it alone, and a TET_ELEMS
            // line further down still has the last word.
            if (front_elem_type == TET) tet_elems = true;
        } else if (key == "TEMP_USE_QRTR_POINTS:") {
            use_qrtr_points = ReadBool(it);
        } else if (key == "TEMP_CONSTRAINED_FRONT:") {
            constrained_front = ReadBool(it);
        } else if (key == "TEMP_NOTCH_RADIUS:" || key == "NOTCH_RADIUS:") {
            notch_radius = ReadReal(it);
        } else if (key == "TET_ELEMS:" || key == "NOTCH_TET_ELEMS:") {
            tet_elems = ReadBool(it);
        } else if (key == "NOTCH_PARAM_TYPE:") {
            notch_param_type = static_cast<NotchParamType>(ReadWord(it, kNotchParamNames, 3));
        } else if (key == "NOTCH_TOTAL_RADIUS:") {
            notch_total_radius = ReadReal(it);
        } else if (key == "NOTCH_NUM_ON_ARC:") {
            notch_num_on_arc = ReadCount(it);
        } else if (key == "NOTCH_NUM_RINGS:") {
            notch_num_rings = ReadCount(it);
        } else if (key == "NOTCH_ELEM_ASPECT:") {
            notch_elem_aspect = ReadReal(it);
        } else if (key == "NOTCH_DRAFT_ANGLE:") {
            notch_draft_angle = ReadReal(it);
        } else if (key == "NOTCH_DRAFT_LOCATION:") {
            notch_draft_location = ReadReal(it);
        } else if (key == "MODEL_OUTPUT_TYPE:") {
            const String& word = it[1];  // a missing value is the iterator's own error
            // Set before the search, so an unknown word falls back to WITH_TEMPLATE instead of
            // throwing as the ReadWord keys do.
            model_output_type = WITH_TEMPLATE;
            for (int i = 0; i < 3; ++i)
                if (word == kOutputTypeNames[i]) model_output_type = static_cast<ModelOutputType>(i);
        }
        // Any other key is skipped with its line.
    }
}

void TemplateParams::Write(std::ostream& out) const
{
    out << "TEMPLATE_PARAMS\n(\nVERSION: " << kVersion << '\n';
    out << "USE_TEMPLATES: " << BoolWord(use_templates) << '\n';
    // With templates off nothing more is stored, so the other fields come back as defaults after a
    // read.
    if (use_templates) {
        out << "TEMP_TYPE: " << (temp_type == NOTCH ? "NOTCH" : "CRACK") << '\n';
        if (temp_type != CRACK) {
            out << "NOTCH_RADIUS: " << notch_radius << '\n';
            out << "TET_ELEMS: " << BoolWord(tet_elems) << '\n';
            out << "NOTCH_PARAM_TYPE: " << Word(kNotchParamNames, 3, notch_param_type) << '\n';
            // Two of the three cross-section values determine the notch, and only those two are
            // written; the third reads back as its default, for example 3 rings for
            // RADIUS_AND_NARC.
            switch (notch_param_type) {
            case RADIUS_AND_NARC:
                out << "NOTCH_TOTAL_RADIUS: " << notch_total_radius << '\n';
                out << "NOTCH_NUM_ON_ARC: " << notch_num_on_arc << '\n';
                break;
            case NRING_AND_NARC:
                out << "NOTCH_NUM_RINGS: " << notch_num_rings << '\n';
                out << "NOTCH_NUM_ON_ARC: " << notch_num_on_arc << '\n';
                break;
            case NRING_AND_RADIUS:
                out << "NOTCH_NUM_RINGS: " << notch_num_rings << '\n';
                out << "NOTCH_TOTAL_RADIUS: " << notch_total_radius << '\n';
                break;
            }
            if (notch_elem_aspect != 1.0) out << "NOTCH_ELEM_ASPECT: " << notch_elem_aspect << '\n';
            // The location is written only along with a nonzero angle, so a location set without
            // an angle is lost in a round trip.
            if (notch_draft_angle != 0.0) {
                out << "NOTCH_DRAFT_ANGLE: " << notch_draft_angle << '\n';
                if (notch_draft_location != 0.0) out << "NOTCH_DRAFT_LOCATION: " << notch_draft_location << '\n';
            }
            out << "TEMP_MAX_ASPECT: " << max_aspect << '\n';
        } else {
            out << "TEMP_RADIUS_TYPE: " << Word(kRadiusTypeNames, 3, radius_type) << '\n';
            out << "TEMP_RADII:";
            // The blank goes before each value, so an empty list gives a bare "TEMP_RADII:", which
            // Read turns back into an empty list.
            for (const double r : radii) out << ' ' << r;
            out << '\n';
            out << "TEMP_PROG_RATIO: " << prog_ratio << '\n';
            out << "TEMP_NUM_RINGS: " << num_rings << '\n';
            out << "TEMP_NUM_CIRC: " << num_circ << '\n';
            out << "TEMP_MAX_ASPECT: " << max_aspect << '\n';
            out << "TEMP_SIMP_INT: " << BoolWord(simp_int) << '\n';
            // Reading "TEMP_FRONT_ELEM_TYPE: TET" turns tetrahedral elements on: a TET front
            // without them names its front type first, so that the flag read after it stays off.
            const bool frontFirst = front_elem_type == TET && !tet_elems;
            if (frontFirst) out << "TEMP_FRONT_ELEM_TYPE: " << Word(kFrontElemNames, 3, front_elem_type) << '\n';
            out << "TET_ELEMS: " << BoolWord(tet_elems) << '\n';
            if (!frontFirst) out << "TEMP_FRONT_ELEM_TYPE: " << Word(kFrontElemNames, 3, front_elem_type) << '\n';
            out << "TEMP_USE_QRTR_POINTS: " << BoolWord(use_qrtr_points) << '\n';
            // For the other front kinds the flag is dropped and reads back as true.
            if (front_elem_type == COLLAPSED_BRICK)
                out << "TEMP_CONSTRAINED_FRONT: " << BoolWord(constrained_front) << '\n';
        }
        if (model_output_type != WITH_TEMPLATE)
            out << "MODEL_OUTPUT_TYPE: " << Word(kOutputTypeNames, 3, model_output_type) << '\n';
    }
    out << ")\n";
}
