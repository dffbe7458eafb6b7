#pragma once
// The data rules of the crack-front result dialogs, free of any toolkit: which quantities a
// crack step holds (read from the first point of its first front), the table flags that follow,
// the load-step and sub-step lists after a load-step change, and the arguments the core's table
// and writing commands receive for the chosen entries.
#include "gui/base/plot_ticks.hpp"
#include "gui/results/models/dialogs/export_flags.hpp"
#include "gui/results/models/dialogs/result_choosers.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class CrackGrowth;
class LoadStepMap;

/// Which optional quantities a crack step holds. A new record: SIFs and J, no T-stress and no
/// temperature.
struct FrontResultAvailability {
    bool sifs = true;
    bool tStress = false;
    bool j = true;
    bool temperature = false;

    bool operator==(const FrontResultAvailability&) const = default;
};

/// From the presence bits of the first point of the first front of crack step `step` (negative
/// counts from the end): 0x2 SIFs, 0x4 J, 0x8 T-stress, 0x10 temperature. All false when the step
/// does not exist or has no front or no point. Temperature is false as well when `sumChosen`.
FrontResultAvailability StepAvailability(const CrackGrowth& history, int step, bool sumChosen);

/// One curve of the dialog over all crack steps: a crack step that carries SIFs, its legend name
/// ("Crack step N", the history's numbering from 0) and the colour the plot draws it in.
struct StepCurve {
    int step = 0;
    KTools::String name;
    PlotCurveRgb colour;
};
/// The curves in step order, one for each crack step that StepAvailability finds SIFs on.
KTools::List<StepCurve> AllStepsCurves(const CrackGrowth& history);

/// Each quantity true only when the first point of every crack step carries it; a step without
/// fronts or points (or a history without steps) makes all four false.
FrontResultAvailability AllStepsAvailability(const CrackGrowth& history);

/// Number of fronts of crack step `step` (negative counts from the end); 0 when there is none.
int StepFrontCount(const CrackGrowth& history, int step);

/// The table page's flags: KI, KII, KIII and CRD, with J, T and TEMP as present.
int FrontTableFlags(const FrontResultAvailability& available);

/// The export page's content entries: KI, KII, KIII on; "J-Integral", "T Stress", "Temperature"
/// off; "front coordinates" on; "front coordinate axes" off.
KTools::List<ExportCheck> FrontExportContent();
/// Their options: "Reverse order" and "Units", both off.
KTools::List<ExportCheck> FrontExportOptions();
/// Whether content entry `index` of FrontExportContent is enabled: J, T and temperature after
/// their presence, the others always.
bool FrontExportEnabled(const FrontResultAvailability& available, int index);

/// The lists after a load-step change.
struct LoadStepChoice {
    ChooserList loadSteps;  ///< as LoadStepChooser of the map's load-step count
    ChooserList subSteps;   ///< SubStepChooser, or the single disabled "FINAL" / "NA" with value 0
    int loadIndex = 0;      ///< the chosen load-step entry afterwards
};

/// The load-step change of the single-step dialog: n load steps of `map` (0 without one). With
/// `sumChosen` the sub-step list is the single disabled "FINAL" with value 0 and the load-step
/// entry becomes the "sum" position (0 for one load step). Otherwise an entry at or beyond n goes
/// back to 0, and the sub-steps are those of that load step, or the single disabled "NA" with
/// value 0 when it has one.
LoadStepChoice FrontLoadStepChange(const LoadStepMap* map, int loadIndex, bool sumChosen);

/// What the core's table command receives for the chosen entries.
struct CoreStepArgs {
    int loadStep = 1;  ///< load-step entry + 1; past the last load step means "sum"
    int subStep = 0;   ///< the chosen sub-step value (-1: all / the last)
    int flags = 0;     ///< the caller's flags with ALL_SUBS or SUM_STEPS added
};

/// Below `loadStepCount` the entry is a load step, and ALL_SUBS is added when the sub-step list
/// holds more than one value and its last ("ALL") is chosen; else ("sum") SUM_STEPS is added.
CoreStepArgs FrontTableArgs(int flags, int loadIndex, int loadStepCount, const ChooserList& subSteps,
                            int subIndex);

/// The opening choices of the dialog over all crack steps.
struct AllStepsOpening {
    FrontResultAvailability available;  ///< of the first crack step; temperature only without "sum"
    bool historyTemperature = false;    ///< the first point of the first step carries temperature
    int frontCount = 0;                 ///< fronts of the first crack step
    int loadStepCount = 0;              ///< the smallest load-step count over the crack steps
    int loadIndex = 0;                  ///< 0 below two load steps, else the "sum" entry
};
/// Looks up the load-step map of every step; the history stays as it was.
AllStepsOpening OpenAllSteps(const CrackGrowth& history);
