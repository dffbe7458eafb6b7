/*
 * Packs the radio choices of a units chooser into one bit-field code, unpacks and words such a
 * code, and tells observers when an observed code is set. Compose and Decompose share the field
 * numbers but are not exact inverses, since Decompose must settle on one unit system and turns
 * units foreign to it into "other". Complete and the word functions read the code through the same
 * field extractors, and DisplayText joins the words. ObsUnits does not interpret its code; it
 * keeps observers and tags in two lists that must change together.
 */
#include "gui/growth_params/models/life_tables/units_codes.hpp"

#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/units.hpp"

using KTools::Translate;

namespace UnitsCodes {

namespace {

// Field values of the code, as Units numbers them.
enum : int { kInch = 1, kMetre = 2, kMillimetre = 3 };
enum : int { kPsi = 1, kKsi = 2, kMPa = 3, kPa = 4 };
enum : int { kFahrenheit = 1, kCelsius = 2, kKelvin = 3 };
// "Other" is numbered one past the last known unit of its field, and both unit systems share it.
// The word tables below depend on these positions.
constexpr int kOtherLength = 4;
constexpr int kOtherStress = 5;
constexpr int kOtherTemperature = 4;
constexpr int kSec = 1;
constexpr int kYear = 5;

// Each extractor masks before it shifts, so bits of higher fields, and the sign bit, never reach
// the result.
int LengthField(int code) { return code & kLengthMask; }
int StressField(int code) { return (code & kStressMask) >> 4; }
int TemperatureField(int code) { return (code & kTemperatureMask) >> 8; }
int TimeField(int code) { return (code & kTimeMask) >> 12; }
int PassesField(int code) { return (code & kPassesMask) >> 16; }

// The word of `index` in `words`; "unset " and "other " go through the translator, the unit
// words do not. Outside the table: the empty word.
template <int N>
KTools::String Word(int index, const char* const (&words)[N], int otherIndex)
{
    // N comes from the array itself, so the bound follows the table. A four-bit field can hold up
    // to 15, more than these tables cover.
    if (index < 0 || index >= N) return KTools::String();
    if (index == 0 || index == otherIndex) return KTools::String(Translate(words[index]));
    return KTools::String(words[index]);
}

}  // namespace

// Any system value but 1 is taken as SI, and the choices of the system not chosen are ignored.
// Inch, ksi, F and hour give 1 | 2 << 4 | 1 << 8 | 3 << 12, which is 0x3121.
int Compose(const Choices& c, bool showPasses)
{
    int length = 0;
    int stress = 0;
    int temperature = 0;
    if (c.system == 1) {
        length = c.usLength == 1 ? kInch : kOtherLength;
        stress = c.usStress == 1 ? kPsi : c.usStress == 2 ? kKsi : kOtherStress;
        temperature = c.usTemperature == 1 ? kFahrenheit : kOtherTemperature;
    } else {
        length = c.siLength == 1 ? kMillimetre : c.siLength == 2 ? kMetre : kOtherLength;
        stress = c.siStress == 1 ? kMPa : c.siStress == 2 ? kPa : kOtherStress;
        temperature = c.siTemperature == 1 ? kCelsius : c.siTemperature == 2 ? kKelvin : kOtherTemperature;
    }
    // "other" time is left unset: no time unit is known for it.
    const int time = c.time >= kSec && c.time <= kYear ? c.time : 0;
    // An out-of-range passes choice becomes 0 instead of spilling into the bits above its field.
    const int passes = showPasses && c.passes >= 1 && c.passes <= 3 ? c.passes : 0;
    return length | (stress << 4) | (temperature << 8) | (time << 12) | (passes << 16);
}

Choices Decompose(int code, bool showPasses)
{
    Choices c;
    const int length = LengthField(code);
    const int stress = StressField(code);
    const int temperature = TemperatureField(code);
    // Length or MPa decides for SI before US customary is considered, so m with psi is SI with
    // stress "other". Pa and the temperature unit do not decide: 0x1344 (other length, Pa, K)
    // falls to the next branch and loses both units.
    if (length == kMetre || length == kMillimetre || stress == kMPa) {
        c.system = 0;
        c.siLength = length == kMetre ? 2 : length == kMillimetre ? 1 : 0;
        c.siStress = stress == kMPa ? 1 : stress == kPa ? 2 : 0;
        c.siTemperature = temperature == kCelsius ? 1 : temperature == kKelvin ? 2 : 0;
    } else if (length != kInch && stress != kPsi && stress != kKsi) {
        // Neither system recognised: SI with every unit "other".
        c.system = 0;
    } else {
        c.system = 1;
        c.usLength = length == kInch ? 1 : 0;
        c.usStress = stress == kPsi ? 1 : stress == kKsi ? 2 : 0;
        c.usTemperature = temperature == kFahrenheit ? 1 : 0;
    }
    const int time = TimeField(code);
    // An unset time shows as sec, so composing the choices again gives 1 in a time field that was
    // 0.
    c.time = time >= kSec && time <= kYear ? time : kSec;
    const int passes = PassesField(code);
    c.passes = showPasses && passes >= 1 && passes <= 3 ? passes : 0;
    return c;
}

bool Complete(int code)
{
    return LengthField(code) != 0 && StressField(code) != 0 && TemperatureField(code) != 0 && TimeField(code) != 0;
}

int StoredCode(const KTools::Settings& settings, const char* key)
{
    Units units;
    units.FromString(settings.ReadString("prog_defs", key, ""));
    return static_cast<int>(units.code);
}

// One set field is enough to keep the code as it is: 0x1000 stays 0x1000, while 0x20000, with only
// the passes label, becomes 0x21232.
int DialogStartCode(int code)
{
    constexpr int kUnitFields = kLengthMask | kStressMask | kTemperatureMask | kTimeMask;
    if ((code & kUnitFields) != 0) return code;
    return code | kMetre | (kMPa << 4) | (kCelsius << 8) | (kSec << 12);
}

KTools::String LengthWord(int code)
{
    static const char* const words[] = {"unset ", "in ", "m ", "mm ", "other "};
    return Word(LengthField(code), words, 4);
}

KTools::String StressWord(int code)
{
    static const char* const words[] = {"unset ", "psi ", "ksi ", "MPa ", "Pa ", "other "};
    return Word(StressField(code), words, 5);
}

KTools::String TemperatureWord(int code)
{
    static const char* const words[] = {"unset ", "F ", "C ", "K ", "other "};
    return Word(TemperatureField(code), words, 4);
}

KTools::String TimeWord(int code)
{
    // The time units carry no trailing space, unlike the other tables, because time comes last in
    // the display text.
    static const char* const words[] = {"unset ", "sec", "min", "hour", "day", "year", "other "};
    return Word(TimeField(code), words, 6);
}

KTools::String DisplayText(int code)
{
    KTools::String text(Translate("stress: "));
    text += StressWord(code);
    text += Translate("  length: ");
    text += LengthWord(code);
    text += Translate("  temp: ");
    text += TemperatureWord(code);
    text += Translate("  time: ");
    text += TimeWord(code);
    return text;
}

}  // namespace UnitsCodes

void ObsUnits::Set(int newCode)
{
    // Kept before the overwrite, since every observer is also told the code that this call
    // replaced.
    const int oldCode = code;
    code = newCode;
    // Count and code read afresh at every call: an observer may register another or remove itself.
    for (int i = 0; i < observers.Count(); ++i) observers[i]->Update(code, tags[i], oldCode);
}

// No check for duplicates: an observer added twice is told twice, once with each tag.
void ObsUnits::AddObserver(UnitsObserver* observer, int tag)
{
    observers.Append(observer);
    tags.Append(tag);
}

void ObsUnits::RemoveObserver(const UnitsObserver* observer)
{
    for (int i = 0; i < observers.Count(); ++i) {
        if (observers[i] == observer) {
            // Both lists lose the same index, otherwise later observers would be told a
            // neighbour's tag. The return leaves a second registration of the same observer in
            // place.
            observers.Remove(i);
            tags.Remove(i);
            return;
        }
    }
}
