/*
 * Works out the first step and base name of an automatic growth run, fills in the constant step of
 * its plan, and looks up on disk how far a run got. Nothing is remembered between calls: results
 * are returned or written into the plan, variables and list passed in. A quasi-static plan gets
 * the flag that PlannedLastStep tests, and the step files are probed under the names
 * GrowthStepName builds from a base name without a step suffix.
 */
#include "gui/command_logic/growth_run_names.hpp"

#include <cctype>
#include <fstream>

#include "core/app/code_wrapper.hpp"
#include "core/app/state/core_flags.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"

namespace KelCmd {

namespace {

constexpr const char* kStepTag = "_STEP_";
// Has to match the tag: six characters plus three digits. The length 6 in the comparison in
// GrowthStartOf depends on the same tag.
constexpr int kStepSuffix = 9;  // "_STEP_" and three digits

// The cast is needed because std::isdigit is undefined for a negative char, which a non-ASCII file
// name can contain.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

GrowthStart GrowthStartOf(const GrowthStartFacts& facts)
{
    using KCore::KELCore;
    GrowthStart start;
    const bool unsaved = (facts.modelState & KCore::kStateChanged) != 0;
    const bool noResults = (facts.modelState & KCore::kStateDisplacements) == 0;
    int step = facts.currentStepNumber;
    // Both halves must hold. An analysed and saved step 3 becomes 4 if a results file is named and
    // stays 3 if not; an analysed, saved step 0 with one crack step stays 0.
    if ((noResults || unsaved || step != 0 || facts.crackSteps > 1) && (facts.namesResultsFile || step < 1)) ++step;

    // A name carrying its step suffix: the step is read from it and the suffix cut, so that
    // the run's files are numbered once, not "_STEP_004_STEP_005".
    KTools::String name = facts.baseFileName.BaseName();
    const std::string text = name.CStr();
    const int length = static_cast<int>(text.size());
    // Strictly longer, so at least one character is left after the cut and the reads from the end
    // stay in range.
    if (length > kStepSuffix) {
        const int tagAt = length - kStepSuffix;
        const std::string upper = name.ToUpper().CStr();
        const bool tagged = upper.compare(tagAt, 6, kStepTag) == 0;
        const bool digits = IsDigit(text[length - 3]) && IsDigit(text[length - 2]) && IsDigit(text[length - 1]);
        if (tagged && digits) {
            // Replaces the step worked out above, including any increment, so an unsaved
            // "case_STEP_004" gives 5 and not 6. The three characters are known to be digits, so
            // stoi cannot throw.
            step = std::stoi(text.substr(length - 3));
            if (unsaved) ++step;
            name = KTools::String(text.substr(0, tagAt).c_str());
        }
    }
    // Comes after the cut, so that "block_STEP_002" is also recognised as the name of the
    // uncracked "block".
    if (name.IsEmpty() || name == facts.uncrackedFile.BaseName()) name = name + "_crack";
    start.step = step;
    start.name = name;
    return start;
}

double ScaledLargestTemplateRadius(const FlawGeometry* flaw, double factor)
{
    if (flaw == nullptr || flaw->fronts.Count() == 0) return 0.0;
    const KTools::List<double>& radii = flaw->template_params.radii;
    if (radii.Count() == 0) return -1.0;
    double largest = radii[0];
    for (int i = 1; i < radii.Count(); ++i)
        if (radii[i] > largest) largest = radii[i];
    // Written as a negation so that a NaN left in largest is turned away together with zero and
    // negative radii.
    if (!(largest > 0.0)) return -1.0;
    return largest * factor;
}

void PrepareGrowthPlan(GrowthPlan& plan, int extension, bool quasiStatic, GrowthVariables& variables,
                       const TemplateParams& templates, const FlawGeometry* flaw)
{
    switch (extension) {
    case GrowthParams::ExtensionType::DIST:
        // The two defaults read different lists: absolute takes the first radius in templates,
        // relative the largest one stored with the flaw. A nonzero step, negative ones included,
        // is used as it is.
        if (variables.dist_step == 0.0) {
            if (templates.radius_type == TemplateParams::ABSOLUTE && templates.radii.Count() > 0)
                variables.dist_step = 2.0 * templates.radii[0];
            else if (templates.radius_type == TemplateParams::RELATIVE)
                variables.dist_step = ScaledLargestTemplateRadius(flaw, 1.5);
        }
        plan.constStepSize = variables.dist_step;
        break;
    case GrowthParams::ExtensionType::CYCLES:
        if (variables.cycles_step == 0.0) variables.cycles_step = 1000.0;
        plan.constStepSize = variables.cycles_step;
        break;
    case GrowthParams::ExtensionType::TIME:
        if (variables.time_step == 0.0) variables.time_step = 1.0;
        plan.constStepSize = variables.time_step;
        break;
    case GrowthParams::ExtensionType::PASSES:
        if (variables.passes_step == 0.0) variables.passes_step = 1.0;
        plan.constStepSize = variables.passes_step;
        break;
    default:
        break;
    }
    // Assigned rather than combined, so every other stop check in the plan is switched off.
    if (quasiStatic) plan.checkFlags = GrowthPlan::kMaxSteps;
    plan.stepType = GrowthPlan::SCONST;
}

bool MergeFrontMultipliers(KTools::List<double>& stored, const KTools::List<double>& chosen)
{
    bool changed = false;
    for (int i = 0; i < chosen.Count(); ++i) {
        if (i < stored.Count()) {
            if (stored[i] != chosen[i]) {
                stored[i] = chosen[i];
                changed = true;
            }
        } else {
            // Reached only when i equals the current count, so appended entries land at the same
            // index they have in chosen.
            stored.Append(chosen[i]);
            changed = true;
        }
    }
    return changed;
}

int PlannedLastStep(const GrowthPlan& plan, int startStep)
{
    return (plan.checkFlags & GrowthPlan::kMaxSteps) != 0 ? plan.numSteps + startStep : -1;
}

KTools::String GrowthStepName(const KTools::String& base, int step) { return KCore::NumberFileName(base, step, "STEP"); }

int LastWrittenGrowthStep(const KTools::String& base, int startStep, int plannedSteps)
{
    // Counts down, so the first file that opens is the highest and gaps below it do not matter.
    // The result is an offset from startStep: with a start of 4, finding step 6 returns 2. A plan
    // of 0 steps opens nothing.
    for (int k = plannedSteps; k >= 1; --k) {
        const KTools::String name = GrowthStepName(base, k + startStep) + ".fdb";
        std::ifstream in(name.CStr());
        if (in.is_open()) return k;
    }
    return 0;
}

const char* GrowthStopReasonText(int code)
{
    // The texts are string literals, so the returned pointer stays valid and must not be freed.
    switch (code) {
    case 1: return "Automatic crack growth was terminated because\nthe full load schedule was considered.";
    case 2: return "Automatic crack growth was terminated because\nthe maximum specified load cycle was reached.";
    case 3: return "Automatic crack growth was terminated because\nthe maximum specified elapsed was reached.";
    case 4: return "Automatic crack growth was terminated because\nthe stress intensity factors were above critical.";
    case 5: return "Automatic crack growth was terminated because\nthe stress intensity factors were below threshold.";
    case 6: return "Automatic crack growth was terminated because\nthe maximum specified crack depth was reached.";
    case 7: return "Automatic crack growth was terminated because\nthe high cycle fatigue threshold was reached.";
    case 8: return "Automatic crack growth was terminated because\nthe maximum specified crack step was reached.";
    default: return nullptr;
    }
}

}  // namespace KelCmd
