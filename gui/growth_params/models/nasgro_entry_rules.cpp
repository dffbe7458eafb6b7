/*
 * Supplies the tables and conversions behind the NASGRO entries. Each field table ties a label to
 * a member of an observable set and to a range mark, so an entry can find a field by its member
 * and test the value it shows. The closure switch works on the same version 4 set and is the one
 * part that keeps state between calls. The unit functions work on single fields of the packed
 * units code, and the file functions go through a plain record, so the observable set changes only
 * after a complete read.
 */
#include "gui/growth_params/models/nasgro_entry_rules.hpp"

#include <istream>
#include <ostream>

#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "ktools/io/file_iterator.hpp"

namespace {

// The two marks differ only at 0 itself: it fails this one and passes AtLeast0. Neither mode reads
// the high bound.
NasgroMark Above0() { return {NasgroMark::kAbove, 0.0, 0.0}; }
NasgroMark AtLeast0() { return {NasgroMark::kAtLeast, 0.0, 0.0}; }
NasgroMark Between(double low, double high) { return {NasgroMark::kBetween, low, high}; }

// Field values of the units code.
constexpr int kInch = 1, kMillimetre = 3, kKsi = 2, kMPa = 3, kFahrenheit = 1, kCelsius = 2, kSec = 1;

}  // namespace

// The list is built on the first call and lives until the program ends, so references to it and
// the field pointers found in it stay valid. Unlike version 4, p and q must be above 0 here.
const KTools::List<NasgroField<ObsNasgro3Params>>& Nasgro3Fields()
{
    using S = ObsNasgro3Params;
    static const KTools::List<NasgroField<S>> fields{
        {"UTS:", &S::UTS, Above0()},          {"Yield:", &S::YS, Above0()},       {"K1e:", &S::K1e, Above0()},
        {"K1c:", &S::K1c, Above0()},          {"Ak:", &S::Ak, AtLeast0()},        {"Bk:", &S::Bk, AtLeast0()},
        {"a0:", &S::a0, AtLeast0()},          {"C:", &S::C, Above0()},            {"n:", &S::n, Above0()},
        {"p:", &S::p, Above0()},              {"q:", &S::q, Above0()},            {"DK0:", &S::DK0, AtLeast0()},
        {"Cth:", &S::Cth, AtLeast0()},        {"alpha:", &S::alpha, Between(1, 3)},
        {"Smax/Flow:", &S::ratio, Between(0, 1)}, {"Thickness:", &S::thickness, Above0()}};
    return fields;
}

// "Alpha" and "Smax/FLow" each label two fields, the second pair being the threshold ones, so a
// field must be looked up by its member and not by its label.
const KTools::List<NasgroField<ObsNasgro4Params>>& Nasgro4Fields()
{
    using S = ObsNasgro4Params;
    static const KTools::List<NasgroField<S>> fields{
        {"UTS", &S::UTS, Above0()},        {"Yield", &S::YS, Above0()},         {"K1e", &S::K1e, Above0()},
        {"K1c", &S::K1c, Above0()},        {"Ak", &S::Ak, AtLeast0()},          {"Bk", &S::Bk, AtLeast0()},
        {"a0", &S::a0, AtLeast0()},        {"Kth(s)/Kth(l)", &S::KthRatio, AtLeast0()},
        {"C", &S::C, Above0()},            {"n", &S::n, Above0()},              {"p", &S::p, AtLeast0()},
        {"q", &S::q, AtLeast0()},          {"Alpha", &S::alpha, Between(1, 6)}, {"Smax/FLow", &S::ratio, Between(0, 1)},
        {"Alpha", &S::alphath, Between(1, 6)}, {"Smax/FLow", &S::ratioth, Between(0, 1)},
        {"Thickness:", &S::thickness, Above0()}};
    return fields;
}

// For an unknown option the labels still hold their defaults while the members are null, so
// callers must check valid before they use a member.
NasgroThresholdColumns NasgroThresholds(int fanOption)
{
    using S = ObsNasgro4Params;
    NasgroThresholdColumns c;
    if (fanOption == 0) {
        c.valid = true;
        c.labels[0] = "Cth", c.labels[1] = "Cth-", c.labels[2] = "DK1";
        c.members[0] = &S::Cth, c.members[1] = &S::Cthm, c.members[2] = &S::DK1;
    } else if (fanOption == 1) {
        c.valid = true;
        c.labels[0] = "Fth+", c.labels[1] = "Fth-", c.labels[2] = "DK1f";
        c.members[0] = &S::Fthp, c.members[1] = &S::Fthm, c.members[2] = &S::DK1f;
    }
    return c;
}

NasgroMark NasgroThresholdRule() { return AtLeast0(); }

void NasgroClosureSwitch::FlagSet(ObsNasgro4Params& set, bool on, bool byUser)
{
    if (on) {
        // The values must be kept before the Sets below overwrite them: an alpha of 2.5 is stored,
        // shows as 5.845 while closure is suppressed, and returns as 2.5.
        alpha_ = set.alpha.Get();
        alphaTh_ = set.alphath.Get();
        ratio_ = set.ratio.Get();
        ratioTh_ = set.ratioth.Get();
        saved_ = true;
        set.alpha.Set(kAlpha);
        set.ratio.Set(kRatio);
        set.alphath.Set(kAlpha);
        set.ratioth.Set(kRatio);
        return;
    }
    // Only the user's own switching off gives the values back; whatever else writes the flag
    // (a file, a model, a row) brings values of its own that must stand.
    if (!byUser || !saved_) return;
    // Cleared before the Sets, so a nested switching off would stop at the test above and restore
    // nothing twice.
    saved_ = false;
    set.alpha.Set(alpha_);
    set.ratio.Set(ratio_);
    set.alphath.Set(alphaTh_);
    set.ratioth.Set(ratioTh_);
}

// Only length and stress decide. Code 0x21 has length 1 and stress 2, inch and ksi, and gives 1;
// 0x31, inch with MPa, gives -1.
int NasgroUnitChoice(const int* unitsCode)
{
    if (unitsCode == nullptr) return -1;
    const int length = *unitsCode & UnitsCodes::kLengthMask;
    const int stress = (*unitsCode & UnitsCodes::kStressMask) >> 4;
    if (length == kInch && stress == kKsi) return 1;
    if (length == kMillimetre && stress == kMPa) return 0;
    return -1;
}

int NasgroUnitsAfterWizard(int code, int unitChoice)
{
    if (unitChoice != 0 && unitChoice != 1) return code;
    const bool us = unitChoice == 1;
    // Both fields are cleared first, as OR alone would mix old and new bits. Choice 0 turns 0x5312
    // into 0x5333, and an empty code into 0x1233.
    code = (code & ~(UnitsCodes::kLengthMask | UnitsCodes::kStressMask)) | (us ? kInch : kMillimetre) |
           ((us ? kKsi : kMPa) << 4);
    // OR is enough here because the field is known to be zero; a unit already set is left alone.
    if ((code & UnitsCodes::kTemperatureMask) == 0) code |= (us ? kFahrenheit : kCelsius) << 8;
    if ((code & UnitsCodes::kTimeMask) == 0) code |= kSec << 12;
    return code;
}

bool NasgroDataRead(std::istream& in, ObsNasgro4Params& set)
{
    // A record whose fields start as a fresh set's defaults: a key the file lacks then reads as a
    // defined value that the entry's marks flag.
    ObsNasgro4Params defaults;
    Nasgro4 record = defaults.Get();
    // Reading goes into the local record, so a failure halfway leaves the set untouched.
    // Exceptions other than these three reach the caller.
    try {
        record.Read(in);
    } catch (const Nasgro4::FormatException&) {
        return false;
    } catch (const Nasgro4::VersionException&) {
        return false;
    } catch (const KTools::FileIterator::NumValuesExc&) {
        return false;
    }
    set.Set(record);
    return true;
}

void NasgroDataWrite(std::ostream& out, const ObsNasgro4Params& set) { set.Get().Write(out); }
