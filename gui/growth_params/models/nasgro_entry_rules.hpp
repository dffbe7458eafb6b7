#pragma once
// The rules of the NASGRO equation entries, free of any toolkit: the numeric fields of each
// version with their labels and range marks, the three threshold columns of the version 4 entry
// by fanning option, the "Suppress closure" switch, the unit choice the material wizard gets
// from a units code and the code after it, and the "NASGRO Data" file.
#include <iosfwd>

#include "gui/base/obs_nasgro_params.hpp"
#include "ktools/base/string.hpp"

/// The range outside which a field is marked: above low, at least low, or from low to high.
struct NasgroMark {
    enum Mode { kAbove, kAtLeast, kBetween };
    Mode mode = kAbove;
    double low = 0.0;
    double high = 0.0;
    /// NaN meets no range.
    bool Valid(double v) const
    {
        switch (mode) {
        case kAbove: return v > low;
        case kAtLeast: return v >= low;
        default: return low <= v && v <= high;
        }
    }
};

/// One numeric field: its label, the member it shows and its range mark.
template <class Params>
struct NasgroField {
    const char* label;
    ObsDouble Params::*member;
    NasgroMark rule;
};

/// The version 3 fields in set order (UTS to Smax/Flow, then "Thickness:"), labels as the entry
/// shows them.
const KTools::List<NasgroField<ObsNasgro3Params>>& Nasgro3Fields();
/// The version 4 fields that carry a mark, by member (the threshold columns are marked by
/// NasgroThresholdRule); C2 has none.
const KTools::List<NasgroField<ObsNasgro4Params>>& Nasgro4Fields();
/// The field of `member` in `fields`, or null.
template <class Params>
const NasgroField<Params>* NasgroFieldOf(const KTools::List<NasgroField<Params>>& fields, ObsDouble Params::*member)
{
    for (int i = 0; i < fields.Count(); ++i)
        if (fields[i].member == member) return &fields[i];
    return nullptr;
}

/// The threshold columns under a fanning option: 0 "Cth", "Cth-", "DK1" show Cth, Cth_m, DK1;
/// 1 "Fth+", "Fth-", "DK1f" show Fth_p, Fth_m, DK1f. Another option has no columns (valid false).
struct NasgroThresholdColumns {
    bool valid = false;
    const char* labels[3] = {"Cth", "Cth-", "DK1"};
    ObsDouble ObsNasgro4Params::*members[3] = {nullptr, nullptr, nullptr};
};
NasgroThresholdColumns NasgroThresholds(int fanOption);
/// The mark of every threshold column: at least 0.
NasgroMark NasgroThresholdRule();

/// The "Suppress closure" switch of a version 4 set. Switching on (from any source) keeps alpha,
/// alpha_th, Smax/Flow and Smax/Flow_th and sets 5.845, 1, 5.845 and 1; only the user's own
/// switching off restores the kept values, once, and forgets them. A set copied in from a file,
/// a model or a temperature row never restores: its own values stand.
class NasgroClosureSwitch {
public:
    static constexpr double kAlpha = 5.845;
    static constexpr double kRatio = 1.0;

    /// The flag of `set` was set to `on`; `byUser` when the user's click set it.
    void FlagSet(ObsNasgro4Params& set, bool on, bool byUser);
    bool HasSaved() const { return saved_; }

private:
    bool saved_ = false;
    double alpha_ = 0, alphaTh_ = 0, ratio_ = 0, ratioTh_ = 0;
};

/// The wizard's unit choice from a units code (null: none): inch with ksi 1 (US customary), mm
/// with MPa 0 (metric), else -1 (the wizard asks).
int NasgroUnitChoice(const int* unitsCode);
/// The units code after the wizard ended in `unitChoice`: US customary inch and ksi, F and sec
/// where unset; metric mm and MPa, C and sec where unset; other bits kept. Other choices keep it.
int NasgroUnitsAfterWizard(int code, int unitChoice);

/// Reads one NASGRO4_PARAMS block into a record that starts from the defaults of a fresh set, so
/// keys the file lacks read as those defaults; on success the set takes the record. On a format
/// or version error the set keeps its values and false is answered.
bool NasgroDataRead(std::istream& in, ObsNasgro4Params& set);
/// Writes the set as one NASGRO4_PARAMS block.
void NasgroDataWrite(std::ostream& out, const ObsNasgro4Params& set);
