/*
 * Answers questions about a crack growth step's parameters and adjusts its template radii, fitting
 * and multipliers in place. The functions keep no state; what they change belongs to the caller.
 * FittingReset finds the reason for starting the fitting over, and its answer is meant for
 * ApplyFittingReset, which carries it out.
 */
#include "gui/command_logic/grow_step_setup.hpp"

#include <cstdint>
#include <memory>

#include "fracture/fatigue/schedule_totals.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"

namespace KelCmd {

bool GrowthParamsComplete(const GrowthParams& params)
{
    const bool kinkChosen = params.kink_angle_strategy != GrowthParams::KinkAngleStrategy::UNSET;
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL) return params.quasi_static_n >= 0.0 && kinkChosen;
    const int units = params.fem_units;
    // Each of the four lowest hex digits must be non-zero: 0x1111 passes, 0x1011 does not.
    const bool unitsSet = (units & 0xF) != 0 && (units & 0xF0) != 0 && (units & 0xF00) != 0 && (units & 0xF000) != 0;
    return unitsSet && params.load_schedule_data != nullptr && params.load_step_map != nullptr &&
           params.current_growth_model != nullptr && kinkChosen;
}

bool ScheduleGivesNoLife(const GrowthParams& params)
{
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL || params.load_schedule_data == nullptr)
        return false;
    // Totals are taken on a copy: working them out numbers the events and fills their totals,
    // which the caller's schedule must not see changed.
    std::unique_ptr<FatigueLoadSchedule> schedule = params.load_schedule_data->Clone();
    schedule->NumberEvents();
    EventTotalsTable totals;
    std::int64_t cycles = 0;
    double time = 0.0;
    EventStartStack::ComputeTotals(totals, schedule->root.get(), cycles, time);
    // The same test the life integration stops on.
    return cycles == 1 && time == 0.0;
}

KTools::String NoLifeScheduleWarning()
{
    return KTools::Translate(
        "The load schedule holds only one load cycle: its repeat count is 1.\n"
        "No fatigue life can be computed from a growth on it.\n"
        "Set the repeat count above 1 for a fatigue life.\n\n"
        "Grow anyway?");
}

int WithCoreUpperUnits(int units, int coreUnits)
{
    constexpr int kUpper = 0xF00000;
    // With units 0x301111 and coreUnits 0x502222 the result is 0x501111.
    return (units & ~kUpper) | (coreUnits & kUpper);
}

void TrimTemplateRadii(TemplateParams& templates, int flawFronts)
{
    // The second condition ends the loop on an empty list even if `flawFronts` is negative.
    // Missing radii are not filled in.
    while (templates.radii.Count() > flawFronts && templates.radii.Count() > 0)
        templates.radii.Remove(templates.radii.Count() - 1);
}

double StartingDistStep(double distStep, const TemplateParams& templates, const TemplateParams& flawTemplates)
{
    if (distStep != 0.0) return distStep;
    // `templates` decides whether a radius is used, but the radius comes from `flawTemplates`: 0.2
    // there gives a step of 0.3.
    if (templates.use_templates && templates.radius_type == TemplateParams::ABSOLUTE && flawTemplates.radii.Count() > 0)
        return 1.5 * flawTemplates.radii[0];
    return 0.01;
}

FitReset FittingReset(int flawFronts, int newestFronts, int previousFronts, int stepCount,
                      const KTools::List<FitFrontParams::FitData>& fits)
{
    // Tested first, so a split wins when both reasons hold: counts of 1, 2 and 3 for flaw, newest
    // and previous step give kSplitFront if the fitting adjusts itself. The count is checked
    // before fits[0] is read.
    if (flawFronts < newestFronts && flawFronts == 1 && (fits.Count() == 0 || fits[0].autoAdjustFit))
        return FitReset::kSplitFront;
    // The previous count is used only when there are two steps to compare.
    if (stepCount >= 2 && newestFronts < previousFronts) return FitReset::kFrontRemoved;
    return FitReset::kNone;
}

bool ApplyFittingReset(FitReset reset, int newestFronts, KTools::List<FitFrontParams::FitData>& fits,
                       GrowthVariables& variables, TemplateParams& templates)
{
    if (reset == FitReset::kNone) return false;
    bool reduced = false;
    if (reset == FitReset::kSplitFront) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Reset fitting and extension for split front"));
        if (templates.radius_type == TemplateParams::ABSOLUTE) {
            // A radius of 0.4 becomes 0.3. The answer is true even when the list is empty.
            for (int i = 0; i < templates.radii.Count(); ++i) templates.radii[i] *= 0.75;
            reduced = true;
        }
    } else {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Reset fitting and extension after front removed"));
    }
    // The old fits are dropped whole, so the list ends with one entry per front of the newest
    // step.
    fits.Clear();
    for (int i = 0; i < newestFronts; ++i) fits.Append(ResetFitData());
    // The multipliers keep their number; only their values are reset.
    for (int i = 0; i < variables.front_mult.Count(); ++i) variables.front_mult[i] = 1.0;
    return reduced;
}

}  // namespace KelCmd
