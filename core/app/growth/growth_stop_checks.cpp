// The stopping test of a growth step and the bookkeeping of a manual growth step. The stop
// mask holds one cause, with the values of the growth plan's check bits; each event assigns it.
#include <cstdint>

#include "core/app/kel_core.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/growth/growth_checks.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

namespace {

// The extension type of the last crack step from the growth type and the extension type of
// the growth parameters; a distance step also records its length.
void RecordStepExtension(CrackStep& step, const GrowthParams& params, const GrowthVariables* variables)
{
    const double distance = variables ? variables->dist_step : 0.0;
    if (params.growth_type == GrowthParams::GrowthType::QUASI_STATIC) {
        step.ExtType = CrackStep::kExtDist;
        step.mask |= CrackStep::kExtType;
        step.Length = distance;
        step.mask |= CrackStep::kLength;
        return;
    }
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL) return;
    const int type = params.extension_type;
    if (type < GrowthParams::ExtensionType::DIST || type > GrowthParams::ExtensionType::USER) return;
    step.ExtType = type;  // DIST, CYCLES, TIME, PASSES, USER keep their numbers
    step.mask |= CrackStep::kExtType;
    if (type == GrowthParams::ExtensionType::DIST) {
        step.Length = distance;
        step.mask |= CrackStep::kLength;
    }
}

// The stop reason an integration code records; -1 for a code that records none.
int StopReasonOf(unsigned code)
{
    switch (code) {
    case 1: return CrackStep::kStopFullSched;
    case 2: return CrackStep::kStopStepLength;
    case 4:
    case 8: return CrackStep::kStopKCrit;
    case 16:
    case 32: return CrackStep::kStopThreshold;
    case 128: return CrackStep::kStopMaxCycles;
    case 256: return CrackStep::kStopMaxTime;
    case 512: return CrackStep::kStopMaxDepth;
    default: return -1;
    }
}

}  // namespace

bool KELCore::IntegrateAndCheckStop(int& mask)
{
    if (!growthParams || !crackGrowth || crackGrowth->steps.Count() == 0) return false;
    RecordStepExtension(crackGrowth->steps[-1], *growthParams, growthVariables.get());
    if (growthParams->growth_type != GrowthParams::GrowthType::SUBCRITICAL) return false;

    const SurfacePatches* surface = geomRecon ? &geomRecon->patches : nullptr;
    if (CheckGrowthData(*growthParams, surface, *crackGrowth) != kGrowthDataReady) return false;

    IntegrationData record;
    unsigned code = IntegrateCrackStep(-1, record);
    const int reason = StopReasonOf(code);
    if (reason >= 0) crackGrowth->SetStopReason(-1, reason);

    if (growthPlan && (growthPlan->checkFlags & GrowthPlan::kMaxCycles) != 0 &&
        static_cast<double>(record.cumulativeCycles) > growthPlan->maximumCycles) {
        code = 128;
        crackGrowth->SetStopReason(-1, CrackStep::kStopMaxCycles);
    }
    if (growthPlan && (growthPlan->checkFlags & GrowthPlan::kMaxTime) != 0 &&
        record.cumulativeTime > growthPlan->maximumTime) {
        code = 256;
        crackGrowth->SetStopReason(-1, CrackStep::kStopMaxTime);
    }
    // An early stop that is not said reads as a growth that ran its steps (its status stays
    // NORMAL: the growth did not fail).
    if (code == 128)
        KTools::Logger::Instance().Warning(
            "maximum_cycles: the growth stopped after %.17g cycles, beyond its maximum of %.17g",
            static_cast<double>(record.cumulativeCycles), growthPlan->maximumCycles);
    switch (code) {
    case 1:
    case 4:
    case 16:
    case 128:
    case 256:
    case 512: mask = static_cast<int>(code); return true;
    default: return false;
    }
}

void KELCore::UpdateStepRecord()
{
    if (!growthParams) return;
    if (!crackGrowth || crackGrowth->steps.Count() == 0) return;
    const CrackStep& last = crackGrowth->steps[-1];
    RecordStepExtension(crackGrowth->steps[-1], *growthParams, growthVariables.get());
    const int fronts = last.fronts.Count();
    if (growthVariables && fronts < growthVariables->front_mult.Count()) {
        KTools::List<double> multipliers;
        for (const CrackFront& f : last.fronts) multipliers.Append(f.ExtMult);
        growthVariables->front_mult = multipliers;
    }
    if (templateParams && fronts < templateParams->radii.Count()) {
        KTools::List<double> kept;
        for (int i = 0; i < fronts; ++i) kept.Append(templateParams->radii[i]);
        templateParams->radii = kept;
    }
}

}  // namespace KCore
