#pragma once
// The toolkit-free decisions of an interactive crack growth step: whether stored growth
// parameters are complete enough to skip their wizard, the template radii and step length the
// grow wizard starts from, and when the front fitting starts over because fronts split or went.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/history/fit_front_params.hpp"

class GrowthParams;
class GrowthVariables;
class TemplateParams;

namespace KelCmd {

/// SUBCRITICAL: length, stress, temperature and time units all set, a load schedule, a load-step
/// map and a growth-rate model present, a kink-angle criterion chosen. Any other type: a
/// quasi-static exponent not below zero and a kink-angle criterion chosen.
bool GrowthParamsComplete(const GrowthParams& params);

/// A subcritical growth whose load schedule, applied whole, is one load cycle without hold time
/// (every repeat count on the way to it 1): the life integration stops there at once, so every
/// step of such a growth is analysed and grown and no fatigue life comes of it. False for other
/// growth types and without a schedule.
bool ScheduleGivesNoLife(const GrowthParams& params);

/// The warning asked before a growth on such a schedule (translated), ending in the question
/// whether to grow anyway.
KTools::String NoLifeScheduleWarning();

/// Bits 20-23 of `coreUnits` put into `units`, its other bits kept.
int WithCoreUpperUnits(int units, int coreUnits);

/// Radii beyond one per flaw front dropped from the end.
void TrimTemplateRadii(TemplateParams& templates, int flawFronts);

/// The step length the wizard starts from: `distStep` unless it is exactly 0; then 1.5 times the
/// first radius of the flaw's own templates when `templates` use ABSOLUTE templates (and the
/// flaw has a radius), else 0.01.
double StartingDistStep(double distStep, const TemplateParams& templates, const TemplateParams& flawTemplates);

/// Why the fitting starts over for this step.
enum class FitReset { kNone, kSplitFront, kFrontRemoved };

/// A split front: the flaw has one front while the newest step has more, and the fitting is
/// empty or adjusts itself. A removed front: otherwise, two crack steps or more and fewer
/// fronts in the newest than in the one before.
FitReset FittingReset(int flawFronts, int newestFronts, int previousFronts, int stepCount,
                      const KTools::List<FitFrontParams::FitData>& fits);

/// Applies `reset`: logs its warning; a split front with ABSOLUTE radii scales every radius by
/// 0.75 (answers true then: the caller doubles them after a successful step); the fitting
/// becomes `newestFronts` reset entries and every front multiplier 1. kNone changes nothing.
bool ApplyFittingReset(FitReset reset, int newestFronts, KTools::List<FitFrontParams::FitData>& fits,
                       GrowthVariables& variables, TemplateParams& templates);

}  // namespace KelCmd
