/*
 * Works out what the crack-front result dialogs may offer and what they pass to the core.
 * Availability comes from the presence mask of one representative point per crack step, and the
 * table flags and export entries follow from it. A load-step change yields new chooser lists,
 * whose chosen positions are then translated into core arguments. The functions keep no state
 * between calls and only read the history.
 */
#include "gui/results/models/dialogs/front_result_choices.hpp"

#include <algorithm>

#include "core/app/state/core_flags.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using Flags = KCore::WriteSifFlags;

// Negative steps count from the end: with 3 steps, -1 becomes 2, while -4 becomes -1 and gives
// null. The result points into `history`, so it must not outlive that step's data.
const FrontPoint* FirstPoint(const CrackGrowth& history, int step)
{
    const int n = history.steps.Count();
    if (step < 0) step += n;
    if (step < 0 || step >= n) return nullptr;
    const CrackStep& s = history.steps[step];
    if (s.fronts.Count() == 0 || s.fronts[0].points.Count() == 0) return nullptr;
    return &s.fronts[0].points[0];
}

FrontResultAvailability FromMask(int mask)
{
    FrontResultAvailability a;
    a.sifs = (mask & FrontPoint::kKs) != 0;
    a.j = (mask & FrontPoint::kJs) != 0;
    a.tStress = (mask & FrontPoint::kTs) != 0;
    a.temperature = (mask & FrontPoint::kTemp) != 0;
    return a;
}

// Spelled out because a default record has SIFs and J set to true.
constexpr FrontResultAvailability kNone{false, false, false, false};

ExportCheck Check(const char* label, int flag, bool on)
{
    ExportCheck c;
    c.label = KTools::String(label);
    c.flag = flag;
    c.defaultOn = on;
    c.on = on;
    return c;
}

ChooserList SingleSubStep(const char* label)
{
    ChooserList list;
    list.labels.Append(KTools::String(KTools::Translate(label)));
    list.codes.Append(0);
    list.enabled = false;
    list.visible = 1;
    return list;
}

}  // namespace

// Colours need the final curve count, so they are set in a second pass. A curve's place can differ
// from its step: with SIFs on steps 0 and 2 only, curve 1 is named "Crack step 2".
KTools::List<StepCurve> AllStepsCurves(const CrackGrowth& history)
{
    KTools::List<StepCurve> curves;
    for (int s = 0; s < history.steps.Count(); ++s)
        if (StepAvailability(history, s, false).sifs) curves.Append(StepCurve{s, KTools::String::Format("Crack step %d", s), {}});
    // The plot colours its curves by their place among all of them.
    for (int i = 0; i < curves.Count(); ++i) curves[i].colour = PlotCurveColour(i, curves.Count());
    return curves;
}

FrontResultAvailability StepAvailability(const CrackGrowth& history, int step, bool sumChosen)
{
    const FrontPoint* p = FirstPoint(history, step);
    if (p == nullptr) return kNone;
    FrontResultAvailability a = FromMask(p->mask);
    if (sumChosen) a.temperature = false;
    return a;
}

FrontResultAvailability AllStepsAvailability(const CrackGrowth& history)
{
    if (history.steps.Count() == 0) return kNone;
    // All bits set is the neutral start for AND: masks 0x6 and 0x2 leave 0x2, so SIFs stay and J
    // drops out.
    int mask = ~0;
    for (int s = 0; s < history.steps.Count(); ++s) {
        const FrontPoint* p = FirstPoint(history, s);
        if (p == nullptr) return kNone;
        mask &= p->mask;
    }
    return FromMask(mask);
}

int StepFrontCount(const CrackGrowth& history, int step)
{
    const int n = history.steps.Count();
    if (step < 0) step += n;
    if (step < 0 || step >= n) return 0;
    return history.steps[step].fronts.Count();
}

int FrontTableFlags(const FrontResultAvailability& available)
{
    // These columns are requested whatever `available` says; only the three below depend on it.
    int flags = Flags::kSifKI | Flags::kSifKII | Flags::kSifKIII | Flags::kSifCrd;
    if (available.j) flags |= Flags::kSifJ;
    if (available.tStress) flags |= Flags::kSifT;
    if (available.temperature) flags |= Flags::kSifTemp;
    return flags;
}

// The order matters, because FrontExportEnabled picks out J, T stress and temperature by their
// positions 3, 4 and 5.
KTools::List<ExportCheck> FrontExportContent()
{
    KTools::List<ExportCheck> list;
    list.Append(Check("KI", Flags::kSifKI, true));
    list.Append(Check("KII", Flags::kSifKII, true));
    list.Append(Check("KIII", Flags::kSifKIII, true));
    list.Append(Check("J-Integral", Flags::kSifJ, false));
    list.Append(Check("T Stress", Flags::kSifT, false));
    list.Append(Check("Temperature", Flags::kSifTemp, false));
    list.Append(Check("front coordinates", Flags::kSifCrd, true));
    list.Append(Check("front coordinate axes", Flags::kSifAxes, false));
    return list;
}

KTools::List<ExportCheck> FrontExportOptions()
{
    KTools::List<ExportCheck> list;
    list.Append(Check("Reverse order", Flags::kSifReverse, false));
    list.Append(Check("Units", Flags::kSifUnits, false));
    return list;
}

bool FrontExportEnabled(const FrontResultAvailability& available, int index)
{
    switch (index) {
    case 3: return available.j;
    case 4: return available.tStress;
    case 5: return available.temperature;
    default: return true;
    }
}

LoadStepChoice FrontLoadStepChange(const LoadStepMap* map, int loadIndex, bool sumChosen)
{
    LoadStepChoice choice;
    const int n = map != nullptr ? map->NumLoadSteps() : 0;
    choice.loadSteps = LoadStepChooser(n);
    if (sumChosen) {
        choice.subSteps = SingleSubStep("FINAL");
        // With one load step this position is 0, which FrontTableArgs then treats as an ordinary
        // load step.
        choice.loadIndex = choice.loadSteps.sumPosition;
        return choice;
    }
    // Also catches a negative entry. With no load steps the index becomes 0, which is still not
    // below n, so the sub-step count stays 0 and the list shows "NA".
    if (loadIndex >= n || loadIndex < 0) loadIndex = 0;
    choice.loadIndex = loadIndex;
    // The map numbers load steps from 1, the chooser entries from 0.
    const int m = (map != nullptr && loadIndex < n) ? map->NumSubSteps(loadIndex + 1) : 0;
    choice.subSteps = m > 1 ? SubStepChooser(m) : SingleSubStep("NA");
    return choice;
}

CoreStepArgs FrontTableArgs(int flags, int loadIndex, int loadStepCount, const ChooserList& subSteps, int subIndex)
{
    CoreStepArgs args;
    args.loadStep = loadIndex + 1;
    args.subStep = ChooserCode(subSteps, subIndex, 0);
    args.flags = flags;
    // With 2 load steps, entry 1 is load step 2, while entry 2 is "sum" and goes out as load step
    // 3 with the sum flag.
    if (loadIndex < loadStepCount) {
        const int count = subSteps.codes.Count();
        // In a one-entry list the only entry is also the last, so the count test keeps "NA" from
        // asking for all sub-steps.
        if (count > 1 && subIndex == count - 1) args.flags |= Flags::kSifAllSubs;
    } else {
        args.flags |= Flags::kSifSumSteps;
    }
    return args;
}

AllStepsOpening OpenAllSteps(const CrackGrowth& history)
{
    AllStepsOpening open;
    const FrontPoint* first = FirstPoint(history, 0);
    open.available = first != nullptr ? FromMask(first->mask) : kNone;
    // Saved before `available.temperature` is narrowed below, so callers can still tell that the
    // history has temperature.
    open.historyTemperature = open.available.temperature;
    open.frontCount = StepFrontCount(history, 0);
    int m = 0;
    for (int s = 0; s < history.steps.Count(); ++s) {
        const int n = history.FindLoadStepMap(s).NumLoadSteps();
        // The first step seeds the minimum; starting from 0 would keep it at 0. Counts of 3, 2 and
        // 4 give 2, the load steps that all crack steps share.
        m = s == 0 ? n : std::min(m, n);
    }
    open.loadStepCount = m;
    // The "sum" entry follows the m load steps, so its index is m: for m = 2 the entries are "1",
    // "2", "sum" and index 2 is chosen.
    open.loadIndex = m < 2 ? 0 : m;
    // From two load steps on the dialog opens on "sum", where temperature is not offered.
    open.available.temperature = open.historyTemperature && m < 2;
    return open;
}
