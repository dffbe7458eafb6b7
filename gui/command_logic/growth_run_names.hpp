#pragma once
// The toolkit-free rules of an automatic crack growth run started from the GUI: the step it
// starts from and the base name its step files carry, the constant step length of its plan,
// the front multipliers the fitting wizard hands back, the last step number its progress
// window counts to, the last step database a run left behind, and the texts of why growth
// stopped.
#include <cstdint>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class FlawGeometry;
class GrowthPlan;
class GrowthVariables;
class TemplateParams;

namespace KelCmd {

/// The core's facts the start step is chosen from.
struct GrowthStartFacts {
    std::int32_t modelState = 0;   ///< the core's state word (0x1 unsaved, 0x10 results present)
    int currentStepNumber = 0;     ///< the core's current growth step number
    int crackSteps = 0;            ///< crack steps in the crack-growth record
    bool namesResultsFile = false; ///< the analysis metadata names a results file
    KTools::String baseFileName;   ///< the core's base file name (directory and extension allowed)
    KTools::String uncrackedFile;  ///< the uncracked model's file name
};

/// Where a run starts: its first step number and the base name its step files are numbered
/// from (no directory, no extension, no step suffix).
struct GrowthStart {
    int step = 0;
    KTools::String name;
};

/// The start step and base name. The step is the current one, plus one when the current model
/// still has to be analysed or was grown past step 0 and it has a results file or is below
/// step 1. A base name ending in "_STEP_" and three digits (any letter case, with at least one
/// character before) gives that number as the step, plus one with unsaved changes, and loses
/// those nine characters. An empty name, or the uncracked model's own, gets "_crack".
GrowthStart GrowthStartOf(const GrowthStartFacts& facts);

/// The largest template radius of `flaw` times `factor`: 0 when the flaw has no crack front
/// (or there is no flaw), -1 when its radius list is empty or its largest radius not positive.
double ScaledLargestTemplateRadius(const FlawGeometry* flaw, double factor);

/// The plan's constant step for `extension` (a GrowthParams::ExtensionType code): the step of the variables, or when that is 0 a
/// default that is also stored in them: for distance twice the first template radius with
/// ABSOLUTE radii, 1.5 times the flaw's largest radius with RELATIVE ones (see above); 1000
/// cycles, time 1, 1 pass. With `quasiStatic` the step count is the plan's only stop check.
/// The step type becomes constant (SCONST).
void PrepareGrowthPlan(GrowthPlan& plan, int extension, bool quasiStatic, GrowthVariables& variables,
                       const TemplateParams& templates, const FlawGeometry* flaw);

/// The wizard's multipliers into `stored`, entry by entry: differing entries are replaced,
/// missing ones appended, entries beyond the wizard's count kept. True when anything changed.
bool MergeFrontMultipliers(KTools::List<double>& stored, const KTools::List<double>& chosen);

/// The last step number the growth progress window counts to: the plan's step count after
/// `startStep` when the plan checks its step count (bit 64), else -1 (an open count).
int PlannedLastStep(const GrowthPlan& plan, int startStep);

/// The name of step `step` of a run over `base`: NumberFileName(base, step, "STEP").
KTools::String GrowthStepName(const KTools::String& base, int step);

/// The highest k from `plannedSteps` down to 1 whose database `GrowthStepName(base, k +
/// startStep)` + ".fdb" opens for reading; 0 when none does.
int LastWrittenGrowthStep(const KTools::String& base, int startStep, int plannedSteps);

/// The untranslated text of stop reason `code` (1 to 8); null for 0 and unknown codes.
const char* GrowthStopReasonText(int code);

}  // namespace KelCmd
