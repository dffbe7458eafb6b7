/*
 * Packs a set of units into 4-bit fields of one integer and turns that integer into text,
 * conversion factors and labels. One table of field descriptors drives the text forms: the writers
 * look up the word for a field value, and the readers look up the value for a word and build a new
 * code in a local variable. The conversions use the source and target field values as row and
 * column of constant tables. Stress intensity and energy release factors depend on length and
 * stress together, so both fields are first reduced to one system index. Enum values, word lists,
 * tables and labels share the same numbering and have to change together.
 */
#include "records/base/units.hpp"

#include <cmath>
#include <ostream>

#include "ktools/base/except.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::String;

// Keywords of each field by field value. "UNKNOWN" is read as 0 in every field, PASSES included.
const char* const kLengthWords[] = {"UNKNOWN", "INCH", "M", "MM", "OTHER"};
// The position of a word is its field value, so the order must match the Stress enum: "MPA" at
// position 3 is Stress::MPA. A word inserted in the middle would change the meaning of stored
// codes.
const char* const kStressWords[] = {"UNKNOWN", "PSI", "KSI", "MPA", "PA", "OTHER"};
const char* const kTemperatureWords[] = {"UNKNOWN", "F", "C", "K", "OTHER"};
const char* const kTimeWords[] = {"UNKNOWN", "SEC", "MIN", "HOUR", "DAY", "YEAR", "OTHER"};
const char* const kPassesWords[] = {"PASSES", "MISSIONS", "FLIGHTS", "DUTY_CYCLES"};
const char* const kZidodiWords[] = {"UNKNOWN", "US", "SI"};

// Describes one 4-bit field to the text readers and writers, which loop over these entries instead
// of handling the fields by name.
struct UnitField {
    const char* sectionKey;  ///< key in the UNITS sections
    const char* shortKey;    ///< key in the short form; null for a field the short form lacks
    int shift;
    const char* const* words;
    // Must equal the length of the words array; it bounds the lookup in both directions.
    int wordCount;
};

// The order carries meaning. The first five entries give the word positions of the keyword form,
// and ZIDODI has to come last because Write reaches it at index kKeywordFormFields and the short
// form stops before its null key.
const UnitField kFields[] = {
    {"LENGTH:", "LEN:", Units::kLengthShift, kLengthWords, 5},
    {"STRESS:", "STR:", Units::kStressShift, kStressWords, 6},
    {"TEMPERATURE:", "TEMP:", Units::kTemperatureShift, kTemperatureWords, 5},
    {"TIME:", "TIME:", Units::kTimeShift, kTimeWords, 7},
    {"PASSES:", "PASSES:", Units::kPassesShift, kPassesWords, 4},
    {"ZIDODI:", nullptr, Units::kZidodiShift, kZidodiWords, 3},
};
// Serves both as the loop limit over kFields and as the index of the ZIDODI entry behind those
// five.
constexpr int kKeywordFormFields = 5;  // the keyword and short forms leave the ZIDODI field out

// Moves the field down to bit 0 and masks off its neighbours. For code 0x1232 and the stress shift
// 4, 0x123 & 0xF gives 3, which is MPA.
std::uint32_t FieldOf(std::uint32_t code, const UnitField& field) { return (code >> field.shift) & 0xFu; }

// The keyword of a field value; "UNKNOWN" for a value without one.
const char* FieldWord(std::uint32_t code, const UnitField& field)
{
    // Four bits can hold 0 to 15, more than any word list has, so a code made from raw bits needs
    // the bound check. Such a value is written as UNKNOWN and therefore reads back as 0.
    const std::uint32_t value = FieldOf(code, field);
    return value < static_cast<std::uint32_t>(field.wordCount) ? field.words[value] : "UNKNOWN";
}

// The value of a keyword in its field, or -1 when the word is not one of the field's.
int FieldValue(const String& word, const UnitField& field)
{
    // Tested ahead of the list because kPassesWords has no "UNKNOWN" entry; without this line a
    // PASSES value of UNKNOWN would be rejected by the section and short-form readers.
    if (word == "UNKNOWN") return 0;
    for (int v = 0; v < field.wordCount; ++v)
        if (word == field.words[v]) return v;
    // Kept apart from 0 so that callers can choose: FromString treats an unlisted word as 0, while
    // Read and ReadShort throw.
    return -1;
}

// Factor tables, [source][target] by field value (or by unit-system index for SIFs and energy
// release rates). Rows and columns of values without a unit hold 1, so such values pass
// through unchanged; the diagonal is never used (equal fields return the value as it is).
// The tables are the program's constant data, as results written elsewhere were computed with
// them: they are kept digit for digit, not recomputed from handbook constants (a few entries,
// such as Pa to ksi, differ from the exact factor in the fourth digit).
constexpr double kLengthFactor[5][5] = {
    {1, 1, 1, 1, 1},
    {1, 1, 0.0254, 25.4, 1},
    {1, 39.37008, 1, 1000, 1},
    {1, 0.03937, 0.001, 1, 1},
    {1, 1, 1, 1, 1},
};

// Indexed by the length field, since a code holds no area unit of its own. The entries are rounded
// separately and are not squares of the length table: inch to millimetre is 645.16, millimetre to
// inch 0.00155.
constexpr double kAreaFactor[5][5] = {
    {1, 1, 1, 1, 1},
    {1, 1, 0.00064516, 645.16, 1},
    {1, 1550.003, 1, 1000000, 1},
    {1, 0.00155, 1e-06, 1, 1},
    {1, 1, 1, 1, 1},
};

// Row is the source and column the target: 10 ksi to MPa uses row 2, column 3, so 10 * 6.89476 =
// 68.9476.
constexpr double kStressFactor[6][6] = {
    {1, 1, 1, 1, 1, 1},
    {1, 1, 0.001, 0.00689476, 6894.757, 1},
    {1, 1000, 1, 6.89476, 6894757, 1},
    {1, 145.038, 0.145038, 1, 1000000, 1},
    {1, 0.000145038, 1.45e-07, 1e-06, 1, 1},
    {1, 1, 1, 1, 1, 1},
};

// result = value * scale + offset
constexpr double kTemperatureScale[5][5] = {
    {1, 1, 1, 1, 1},
    {1, 1, 0.555556, 0.555556, 1},
    {1, 1.8, 1, 1, 1},
    {1, 1.8, 1, 1, 1},
    {1, 1, 1, 1, 1},
};
// Added after scaling, so it is in target degrees: 212 F to C is 212 * 0.555556 - 17.77778 =
// 100.000092.
constexpr double kTemperatureOffset[5][5] = {
    {0, 0, 0, 0, 0},
    {0, 0, -17.77778, 255.372, 0},
    {0, 32, 0, 273.15, 0},
    {0, -459.67, -273.15, 0, 0},
    {0, 0, 0, 0, 0},
};

// How many target units make one source unit.
constexpr double kTimeFactor[7][7] = {
    {1, 1, 1, 1, 1, 1, 1},
    {1, 1, 0.0166667, 0.000277778, 1.1574e-05, 3.170979e-08, 1},
    {1, 60, 1, 0.016666667, 0.000694444, 1.902588e-06, 1},
    {1, 3600, 60, 1, 0.041666667, 0.0001141553, 1},
    {1, 86400, 1440, 24, 1, 0.00273973, 1},
    {1, 31536000, 525600, 8760, 365, 1, 1},
    {1, 1, 1, 1, 1, 1, 1},
};

// By unit-system index (0 ksi sqrt(in), 1 psi sqrt(in), 2 MPa sqrt(m), 3 Pa sqrt(m), 4 MPa sqrt(mm),
// 5 Pa sqrt(mm)); 1 ksi sqrt(in) = 1.098841 MPa sqrt(m).
constexpr double kSifFactor[7][7] = {
    {1, 1000, 1.098841, 1098841, 34.74841, 34748410, 1},
    {0.001, 1, 0.001098841, 1098.841, 0.03474841, 34748.41, 1},
    {0.9100498, 910.0498, 1, 1000000, 31.622777, 31622777, 1},
    {9.100498e-07, 0.0009100498, 1e-06, 1, 3.1622777e-05, 31.622777, 1},
    {0.0287783, 28.77829, 0.03162278, 31622.78, 1, 1000000, 1},
    {2.87783e-08, 2.877829e-05, 3.162278e-08, 0.03162278, 1e-06, 1, 1},
    {1, 1, 1, 1, 1, 1, 1},
};

// Energy release rate as stress x length: kip/in (ksi.in), lb/in (psi.in), MPa.m, Pa.m, MPa.mm,
// Pa.mm; 1 ksi in = 0.1751221 MPa m. The millimetre systems are reached from the metre ones by
// the exact 1000 (1 MPa m = 1000 MPa mm), so there and back multiplies to the same product as
// between the inch and metre systems.
constexpr double kEnergyReleaseFactor[7][7] = {
    {1, 1000, 0.1751221, 175122.1, 175.1221, 175122100, 1},
    {0.001, 1, 0.0001751221, 175.1221, 0.1751221, 175122.1, 1},
    {5.710302, 5710.302, 1, 1000000, 1000, 1000000000, 1},
    {5.710302e-06, 0.005710302, 1e-06, 1, 0.001, 1000, 1},
    {0.005710302, 5.710302, 0.001, 1000, 1, 1000000, 1},
    {5.710302e-09, 5.710302e-06, 1e-09, 0.001, 1e-06, 1, 1},
    {1, 1, 1, 1, 1, 1, 1},
};

// Row = length value, column = stress value.
constexpr int kSystemOf[5][6] = {
    {6, 6, 6, 6, 6, 6},
    {6, 1, 0, 6, 6, 6},
    {6, 6, 6, 2, 3, 6},
    {6, 6, 6, 4, 5, 6},
    {6, 6, 6, 6, 6, 6},
};

// A table entry for two field values; 1 (no conversion) for a value beyond the table, which
// only a code built from raw bits can hold.
template <std::size_t N>
double Factor(const double (&table)[N][N], std::uint32_t from, std::uint32_t to)
{
    // Both indices are unsigned, so the upper bound is the whole range check. N comes from the
    // table's type and follows its size.
    return (from < N && to < N) ? table[from][to] : 1.0;
}

// Returns an empty label for a value beyond the list, so a raw code shows no unit instead of
// reading past the array.
const char* LabelOf(std::uint32_t value, const char* const* labels, int count)
{
    return value < static_cast<std::uint32_t>(count) ? labels[value] : "";
}

// In the label lists indexed by field value, UNKNOWN and OTHER hold empty text. ConvertedLabel
// relies on this, as it takes an empty label to mean that there is no unit.
const char* const kLengthLabels[] = {"", "(in)", "(m)", "(mm)", ""};
const char* const kAreaLabels[] = {"", "(in^2)", "(m^2)", "(mm^2)", ""};
const char* const kStressLabels[] = {"", "(psi)", "(ksi)", "(MPa)", "(Pa)", ""};
const char* const kTemperatureLabels[] = {"", "(F)", "(C)", "(K)", ""};
const char* const kTimeLabels[] = {"", "(sec)", "(min)", "(hour)", "(day)", "(year)", ""};
// TeX counterparts use the same indices as the plain lists, so an entry added to one list is
// needed in the other too.
const char* const kLengthTexLabels[] = {"", "{\\rm (in)}", "{\\rm (m)}", "{\\rm (mm)}", ""};
const char* const kAreaTexLabels[] = {"", "{\\rm (in^2)}", "{\\rm (m^2)}", "{\\rm (mm^2)}", ""};
const char* const kStressTexLabels[] = {"", "{\\rm (psi)}", "{\\rm (ksi)}", "{\\rm (MPa)}", "{\\rm (Pa)}", ""};
const char* const kTemperatureTexLabels[] = {"", "{\\rm (F)}", "{\\rm (C)}", "{\\rm (K)}", ""};
const char* const kTimeTexLabels[] = {"",
                                      "{\\rm (sec)}",
                                      "{\\rm (min)}",
                                      "{\\rm (hour)}",
                                      "{\\rm (day)}",
                                      "{\\rm (year)}",
                                      ""};
// Indexed by SystemIndex(), not by a field value. The seventh, empty entry belongs to kNoSystem
// and lets the accessors index without a check.
const char* const kSifLabels[] = {"(ksi*sqrt(in))", "(psi*sqrt(in))", "(MPa*sqrt(m))", "(Pa*sqrt(m))",
                                  "(MPa*sqrt(mm))", "(Pa*sqrt(mm))",  ""};
const char* const kSifTexLabels[] = {"\\left( {\\rm ksi \\sqrt{in}} \\right)", "\\left( {\\rm psi \\sqrt{in}} \\right)",
                                     "\\left( {\\rm MPa \\sqrt{m}} \\right)",  "\\left( {\\rm Pa \\sqrt{m}} \\right)",
                                     "\\left( {\\rm MPa \\sqrt{mm}} \\right)", "\\left( {\\rm Pa \\sqrt{mm}} \\right)",
                                     ""};
const char* const kEnergyReleaseLabels[] = {"(kip*in/in^2)", "(in*lb/in^2)", "(MJ/m^2)", "(J/m^2)",
                                            "(MJ/mm^2)",     "(J/mm^2)",     ""};
const char* const kEnergyReleaseTexLabels[] = {"{\\rm (kip \\cdot in / in^2)}", "{\\rm (in \\cdot lb / in^2)}",
                                               "{\\rm (MJ / m^2)}",             "{\\rm (J / m^2)}",
                                               "{\\rm (MJ / mm^2)}",            "{\\rm (J / mm^2)}",
                                               ""};
// Has no empty entry, because value 0 already names a pass unit.
const char* const kPassesLabels[] = {"Passes", "Missions", "Flights", "Duty Cycles"};

// The label under which values converted from a code lacking or having a unit are shown.
String ConvertedLabel(const String& own, const String& target, bool keepOwnWhenTargetLacks)
{
    // A source without a unit is not converted, so showing the target's label would claim a unit
    // the number does not have.
    if (own.IsEmpty()) return String();
    if (!target.IsEmpty()) return target;
    // Reached when the target has no unit, in which case the value passed through unchanged. From
    // C to an unset target, true gives "(C)" and false gives an empty label.
    return keepOwnWhenTargetLacks ? own : String();
}

}  // namespace

// Shifts each enum value to its slot and ORs them together: M, MPA, C and SEC give 0x2 | 0x30 |
// 0x200 | 0x1000 = 0x1232. The values are not masked, so each must fit in four bits. The ZIDODI
// field starts at 0.
Units::Units(Length length, Stress stress, Temperature temperature, Time time, Passes passes)
    : code(static_cast<std::uint32_t>(length) << kLengthShift | static_cast<std::uint32_t>(stress) << kStressShift |
           static_cast<std::uint32_t>(temperature) << kTemperatureShift |
           static_cast<std::uint32_t>(time) << kTimeShift | static_cast<std::uint32_t>(passes) << kPassesShift)
{
}

void Units::SetZidodi(Zidodi system)
{
    // Clears the old field before setting the new one, as a plain OR would mix US (1) and SI (2)
    // into 3. The mask on the new value keeps bits 24-31 at 0.
    code = (code & ~(0xFu << kZidodiShift)) | (static_cast<std::uint32_t>(system) & 0xFu) << kZidodiShift;
}

// --- Text forms ------------------------------------------------------------------------------

String Units::ToString() const
{
    String text;
    for (int f = 0; f < kKeywordFormFields; ++f) {
        if (f > 0) text += '|';
        text += FieldWord(code, kFields[f]);
    }
    return text;
}

// The lenient reader: words are matched by position, and missing or unlisted ones leave 0.
// "MM|MPA" gives 0x3 | 0x30 = 0x33, with the remaining fields 0.
void Units::FromString(const String& text)
{
    if (text.IsEmpty()) return;
    const KTools::List<String> words = text.Split('|');
    std::uint32_t packed = 0;
    for (int f = 0; f < kKeywordFormFields && f < words.Count(); ++f) {
        const int value = FieldValue(words[f], kFields[f]);
        // Also keeps -1 out of the shift; converted to unsigned it would set every bit from this
        // field upwards.
        if (value > 0) packed |= static_cast<std::uint32_t>(value) << kFields[f].shift;
    }
    code = packed;
}

void Units::Write(std::ostream& out, const String& keyword) const
{
    const SectionText::StreamScope scope(out, out.precision());
    // The version has to come directly after the bracket, since Read expects it on the third line
    // before any field.
    out << keyword.CStr() << "\n(\nVERSION: 1\n";
    for (int f = 0; f < kKeywordFormFields; ++f)
        out << kFields[f].sectionKey << ' ' << FieldWord(code, kFields[f]) << '\n';
    const UnitField& zidodi = kFields[kKeywordFormFields];
    // Written only when set. Read starts from 0, so leaving the line out loses nothing.
    if (FieldOf(code, zidodi) != 0) out << zidodi.sectionKey << ' ' << FieldWord(code, zidodi) << '\n';
    out << ")\n";
}

void Units::Read(KTools::FileIterator& it)
try {
    // The keyword and bracket lines are skipped without a check of their text, so the caller must
    // leave the iterator just before the keyword line.
    it.NextLine();  // keyword line
    it.NextLine();  // bracket line
    it.NextLine();
    if (!(it[0] == "VERSION:")) throw FormatException();
    if (SectionText::ParseInt(it[1]) != 1) throw VersionException();

    // Collected in a local so that an exception on a later line leaves the object's code as it
    // was.
    std::uint32_t packed = 0;
    for (;;) {
        it.NextLine();
        const String key = it[0];
        // Has to precede the token count check, because the closing line holds a single token and
        // would otherwise be reported as malformed.
        if (key == ")") break;
        if (it.NumValues() < 2) throw FormatException();
        const UnitField* field = nullptr;
        // Searches all six fields, so ZIDODI is accepted here although the short form refuses it.
        // The keys differ from one another, so at most one entry matches.
        for (const UnitField& f : kFields)
            if (key == f.sectionKey) field = &f;
        if (field == nullptr) throw FormatException();
        const int value = FieldValue(it[1], *field);
        if (value < 0) throw FormatException();
        // Clearing first makes the last of repeated keys win: LENGTH: M (2) followed by LENGTH:
        // INCH (1) gives 1, where a plain OR would give 3, which is MM.
        packed = (packed & ~(0xFu << field->shift)) | static_cast<std::uint32_t>(value) << field->shift;
    }
    code = packed;
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    // A bare throw passes on the same exception object, so callers can still catch FormatException
    // or VersionException by type.
    throw;
}

void Units::WriteShort(std::ostream& out) const
{
    // The separator goes before every pair but the first, which leaves no trailing blank. The
    // limit also keeps the null ZIDODI key from being streamed.
    for (int f = 0; f < kKeywordFormFields; ++f)
        out << (f > 0 ? " " : "") << kFields[f].shortKey << ' ' << FieldWord(code, kFields[f]);
    out << '\n';
}

void Units::ReadShort(KTools::FileIterator& it, int first)
try {
    std::uint32_t packed = 0;
    const int count = it.NumValues();
    // Steps through key and value pairs. A negative start counts as 0; a start at or past the end
    // reads no pair, and the code then becomes 0.
    for (int i = first > 0 ? first : 0; i < count; i += 2) {
        if (i + 1 >= count) throw FormatException();
        const String key = it[i];
        const UnitField* field = nullptr;
        // Stops before ZIDODI, whose short key is null and must not be compared. A "ZIDODI:" token
        // thus finds no field and is rejected.
        for (int f = 0; f < kKeywordFormFields; ++f)
            if (key == kFields[f].shortKey) field = &kFields[f];
        if (field == nullptr) throw FormatException();
        const int value = FieldValue(it[i + 1], *field);
        if (value < 0) throw FormatException();
        packed = (packed & ~(0xFu << field->shift)) | static_cast<std::uint32_t>(value) << field->shift;
    }
    code = packed;
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

// --- Unit systems ----------------------------------------------------------------------------

int Units::SystemIndex() const
{
    const std::uint32_t length = Field(kLengthShift);
    const std::uint32_t stress = Field(kStressShift);
    // Raw fields can reach 15 while kSystemOf is 5 by 6. The kNoSystem result is itself a valid
    // last index of the 7 by 7 tables, so the conversions need no further check.
    if (length >= 5 || stress >= 6) return kNoSystem;
    return kSystemOf[length][stress];
}

void Units::SetSystem(int index)
{
    struct SystemFields {
        Length length;
        Stress stress;
        bool metric;
    };
    // The inverse of kSystemOf and bound to its numbering: entry 5 is MM with PA, and
    // kSystemOf[3][4] is 5.
    static constexpr SystemFields kSystems[] = {
        {Length::INCH, Stress::KSI, false}, {Length::INCH, Stress::PSI, false}, {Length::M, Stress::MPA, true},
        {Length::M, Stress::PA, true},      {Length::MM, Stress::MPA, true},    {Length::MM, Stress::PA, true},
    };
    auto setField = [this](int shift, std::uint32_t value) { code = (code & ~(0xFu << shift)) | value << shift; };
    // kNoSystem itself also lands here. Temperature, like time, passes and ZIDODI, keeps its value
    // on this path.
    if (index < 0 || index >= kNoSystem) {
        setField(kLengthShift, static_cast<std::uint32_t>(Length::OTHER));
        setField(kStressShift, static_cast<std::uint32_t>(Stress::OTHER));
        return;
    }
    const SystemFields& s = kSystems[index];
    setField(kLengthShift, static_cast<std::uint32_t>(s.length));
    setField(kStressShift, static_cast<std::uint32_t>(s.stress));
    if (!s.metric) {
        setField(kTemperatureShift, static_cast<std::uint32_t>(Temperature::F));
    } else if (TemperatureField() != Temperature::K) {
        // Reached for a metric system with any temperature other than K, so an unset temperature
        // becomes C as well.
        setField(kTemperatureShift, static_cast<std::uint32_t>(Temperature::C));
    }
}

// --- Conversions -----------------------------------------------------------------------------

double Units::ConvertLength(double value, const Units& to) const
{
    const std::uint32_t from = Field(kLengthShift), target = to.Field(kLengthShift);
    // Returns the value bit for bit and keeps the unused diagonal out of the arithmetic.
    if (from == target) return value;
    return value * Factor(kLengthFactor, from, target);
}

KTools::Vec3D Units::ConvertLength(const KTools::Vec3D& point, const Units& to) const
{
    return KTools::Vec3D(ConvertLength(point.x, to), ConvertLength(point.y, to), ConvertLength(point.z, to));
}

double Units::ConvertArea(double value, const Units& to) const
{
    const std::uint32_t from = Field(kLengthShift), target = to.Field(kLengthShift);
    if (from == target) return value;
    return value * Factor(kAreaFactor, from, target);
}

double Units::ConvertStress(double value, const Units& to) const
{
    const std::uint32_t from = Field(kStressShift), target = to.Field(kStressShift);
    if (from == target) return value;
    return value * Factor(kStressFactor, from, target);
}

double Units::ConvertTemperature(double value, const Units& to) const
{
    const std::uint32_t from = Field(kTemperatureShift), target = to.Field(kTemperatureShift);
    // Checks the bounds here rather than through Factor, because scale and offset must be applied
    // together or not at all. The offset makes this fit for temperature readings, not for
    // temperature differences.
    if (from == target || from >= 5 || target >= 5) return value;
    return value * kTemperatureScale[from][target] + kTemperatureOffset[from][target];
}

double Units::ConvertPerTime(double value, const Units& to) const
{
    const std::uint32_t from = Field(kTimeShift), target = to.Field(kTimeShift);
    if (from == target) return value;
    // Divides because the time unit is in the denominator: 6 per minute in per second is 6 / 60 =
    // 0.1.
    return value / Factor(kTimeFactor, from, target);
}

double Units::ConvertSif(double value, const Units& to) const
{
    // Compares the two fields instead of the system indices, so equal codes return early. Two
    // different combinations without a system both give kNoSystem, where the factor is 1.
    if (Field(kLengthShift) == to.Field(kLengthShift) && Field(kStressShift) == to.Field(kStressShift)) return value;
    return value * kSifFactor[SystemIndex()][to.SystemIndex()];
}

KTools::Vec3D Units::ConvertSif(const KTools::Vec3D& sifs, const Units& to) const
{
    return KTools::Vec3D(ConvertSif(sifs.x, to), ConvertSif(sifs.y, to), ConvertSif(sifs.z, to));
}

double Units::ConvertSifCoefficient(double value, const Units& to, double exponent) const
{
    if (Field(kLengthShift) == to.Field(kLengthShift) && Field(kStressShift) == to.Field(kStressShift)) return value;
    // Keeps C * dK^m equal when dK grows by the factor: for ksi sqrt(in) to MPa sqrt(m) and
    // exponent 3, C is divided by 1.098841^3, about 1.3268. Only the SIF part is converted; the
    // unit of the growth rate in C stays the same.
    return value / std::pow(kSifFactor[SystemIndex()][to.SystemIndex()], exponent);
}

double Units::ConvertEnergyRelease(double value, const Units& to) const
{
    if (Field(kLengthShift) == to.Field(kLengthShift) && Field(kStressShift) == to.Field(kStressShift)) return value;
    return value * kEnergyReleaseFactor[SystemIndex()][to.SystemIndex()];
}

// --- Labels ----------------------------------------------------------------------------------

String Units::LengthStr() const { return LabelOf(Field(kLengthShift), kLengthLabels, 5); }
// Derived from the length field, as is the area conversion, so the label and the converted number
// agree.
String Units::AreaStr() const { return LabelOf(Field(kLengthShift), kAreaLabels, 5); }
String Units::StressStr() const { return LabelOf(Field(kStressShift), kStressLabels, 6); }
String Units::TemperatureStr() const { return LabelOf(Field(kTemperatureShift), kTemperatureLabels, 5); }
String Units::TimeStr() const { return LabelOf(Field(kTimeShift), kTimeLabels, 7); }
String Units::SifStr() const { return kSifLabels[SystemIndex()]; }
String Units::EnergyReleaseStr() const { return kEnergyReleaseLabels[SystemIndex()]; }
String Units::LengthTexStr() const { return LabelOf(Field(kLengthShift), kLengthTexLabels, 5); }
String Units::AreaTexStr() const { return LabelOf(Field(kLengthShift), kAreaTexLabels, 5); }
String Units::StressTexStr() const { return LabelOf(Field(kStressShift), kStressTexLabels, 6); }
String Units::TemperatureTexStr() const { return LabelOf(Field(kTemperatureShift), kTemperatureTexLabels, 5); }
String Units::TimeTexStr() const { return LabelOf(Field(kTimeShift), kTimeTexLabels, 7); }
String Units::SifTexStr() const { return kSifTexLabels[SystemIndex()]; }
String Units::EnergyReleaseTexStr() const { return kEnergyReleaseTexLabels[SystemIndex()]; }
String Units::PassesStr() const { return LabelOf(Field(kPassesShift), kPassesLabels, 4); }

String Units::LengthLabel(const Units& to) const { return ConvertedLabel(LengthStr(), to.LengthStr(), false); }
String Units::AreaLabel(const Units& to) const { return ConvertedLabel(AreaStr(), to.AreaStr(), false); }
String Units::StressLabel(const Units& to) const { return ConvertedLabel(StressStr(), to.StressStr(), false); }
String Units::SifLabel(const Units& to) const { return ConvertedLabel(SifStr(), to.SifStr(), false); }
String Units::EnergyReleaseLabel(const Units& to) const
{
    // Keeps this code's label when the target has none, unlike SifLabel, although both rest on the
    // same system index.
    return ConvertedLabel(EnergyReleaseStr(), to.EnergyReleaseStr(), true);
}
String Units::TemperatureLabel(const Units& to) const
{
    return ConvertedLabel(TemperatureStr(), to.TemperatureStr(), true);
}
String Units::TimeLabel(const Units& to) const { return ConvertedLabel(TimeStr(), to.TimeStr(), true); }

namespace {

constexpr KTools::WordCode kLengthUnits[] = {{0, "UNKNOWN"}, {1, "INCH"}, {1, "IN"}, {2, "M"}, {3, "MM"}, {4, "OTHER"}};
// The codes are already shifted into the stress slot: MPA is 3 << 4 = 48. They can be ORed with a
// length code without overlap.
constexpr KTools::WordCode kStressUnits[] = {{0, "UNKNOWN"}, {16, "PSI"}, {32, "KSI"},
                                             {48, "MPA"},    {64, "PA"},  {80, "OTHER"}};
constexpr KTools::WordCode kTemperatureUnits[] = {{0, "UNKNOWN"}, {256, "F"}, {512, "C"}, {768, "K"}, {1024, "OTHER"}};
constexpr KTools::WordCode kZidodiUnits[] = {{0, "UNKNOWN"}, {1048576, "US"}, {2097152, "SI"}};

int UnitCode(const KTools::String& word, const KTools::WordTable& table, int errorCode)
{
    const KTools::WordCode* entry = table.Find(word);
    // The caller supplies the error number, so one lookup serves both unit kinds while the error
    // still tells them apart.
    if (entry == nullptr) throw KTools::ExceptBase(errorCode, word);
    return entry->code;
}

}  // namespace

// Defined outside the unnamed namespace because the header declares these tables extern for use
// elsewhere.
const KTools::WordTable kLengthUnitWords{kLengthUnits};
const KTools::WordTable kStressUnitWords{kStressUnits};
const KTools::WordTable kTemperatureUnitWords{kTemperatureUnits};
const KTools::WordTable kZidodiUnitWords{kZidodiUnits};

int LengthUnitCode(const KTools::String& word) { return UnitCode(word, kLengthUnitWords, 136); }

// The result is in packed position, not a Stress enum value: "KSI" returns 32, while Stress::KSI
// is 2.
int StressUnitCode(const KTools::String& word) { return UnitCode(word, kStressUnitWords, 137); }
