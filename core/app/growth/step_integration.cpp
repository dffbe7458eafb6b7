// The integration of one growth step: the cycles, time and schedule fraction that the crack took
// to grow from one recorded crack step to the next, resumed from the totals of the steps before;
// and the life integration of a copy of the whole history, which the fatigue table and the
// scripts read.
#include <cstdint>
#include <memory>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/flaw_commands_params.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

// Works on the pair n and n + 1: the totals come from steps 0 to n and the result is stored in
// step n + 1. Returns the integrator's stop code, or 2 when there is nothing to integrate. That
// early return leaves both the history and record untouched, whereas a 2 coming from the
// integrator itself still gets its total passes written.
unsigned KELCore::IntegrateCrackStep(int step, IntegrationData& record)
{
    constexpr unsigned kNoStep = 2;
    if (!crackGrowth || !growthParams) return kNoStep;
    CrackGrowth& history = *crackGrowth;
    // A negative step picks the last pair. With 3 steps n becomes 1 and step 2 receives the
    // result; with a single step n is -1 and the next check returns.
    const int n = step < 0 ? history.steps.Count() - 2 : step;
    if (n < 0 || n + 1 >= history.steps.Count()) return kNoStep;
    if (!growthParams->load_schedule_data) {
        // the integrator walks the schedule from its first call on
        KTools::Logger::Instance().Warning("%s", KTools::Translate("No fatigue load schedule; crack step not integrated"));
        return kNoStep;
    }

    std::unique_ptr<KTools::MaterialTable> materials;
    if (model) materials = std::make_unique<KTools::MaterialTable>(*model);
    StepIntegrator integrator(history, *growthParams, materials.get());
    // The limit applies only if a growth plan exists and its depth check is switched on; -1.0
    // means no limit.
    integrator.maxDepth = growthPlan && (growthPlan->checkFlags & GrowthPlan::kMaxDepth) != 0
                              ? growthPlan->maximumDepth
                              : -1.0;
    integrator.lower = 0.075;
    integrator.upper = 0.925;
    integrator.points.Clear();

    std::int64_t cycles = 0;
    double time = 0.0;
    std::int64_t passes = 0;
    // Cycles and time are stored per step, so they are summed over steps 0 to n, skipping those
    // whose mask bit is unset. TotalPasses is already a running total, so step n's value is taken
    // alone. With 500 and 1200 cycles in steps 0 and 1, n = 1 resumes from 1700. For n = 0 all
    // three start at zero, even if step 0 carries cycles.
    if (n > 0) {
        for (int i = 0; i <= n; ++i) {
            const CrackStep& s = history.steps[i];
            if ((s.mask & CrackStep::kCycles) != 0) cycles += s.Cycles;
            if ((s.mask & CrackStep::kTime) != 0) time += s.Time;
        }
        const CrackStep& last = history.steps[n];
        if ((last.mask & CrackStep::kTotalPasses) != 0) passes = last.TotalPasses;
    }

    unsigned status = 0;
    try {
        status = static_cast<unsigned>(integrator.IntegrateStep(n, cycles, time, passes, record));
    } catch (const GrowthModel::UserModelError& e) {
        throw UserExtensionFailed(e.hook, UserAPI::Instance().ErrorText(), UserAPI::Instance().ExitStatus());  // a rate hook failed
    }

    // A failed rate hook has thrown by now, so these writes are skipped for it. A zero result for
    // cycles, time or fraction keeps the recorded value and its mask bit; the total passes are
    // written even when zero.
    CrackStep& next = history.steps[n + 1];
    if (record.stepCycles != 0) {
        next.Cycles = record.stepCycles;
        next.mask |= CrackStep::kCycles;
    }
    if (record.stepTime != 0.0) {
        next.Time = record.stepTime;
        next.mask |= CrackStep::kTime;
    }
    if (record.meanFraction != 0.0) {
        next.Fraction = record.meanFraction;
        next.mask |= CrackStep::kFraction;
    }
    next.TotalPasses = record.totalPasses;
    next.mask |= CrackStep::kTotalPasses;
    return status;
}


void KELCore::IntegrateStep(int step)
{
    KTools::Logger::Instance().Info("IntegrateStep");
    // Recorded before the history is checked, so a call that throws below is in the recording as
    // well. A negative step is left out of the arguments.
    if (recordingOn) {
        recorder.BeginCommand("IntegrateStep");
        if (step >= 0) recorder.AddArg(KParams::IntegrateStepKeyword(KParams::kIsStep), step);
        recorder.EndCommand();
    }
    // Without a growth history there is no step to integrate from.
    if (!crackGrowth) throw ExceptionBase(208, KTools::String());
    IntegrationData data;
    const unsigned reason = IntegrateCrackStep(step, data);
    IntegrationResults results;
    // The results are stored for every stop reason, including 2, where nothing may have been
    // integrated.
    results.stopReason = static_cast<int>(reason);
    results.stepCycles = data.stepCycles;
    results.totalCycles = data.cumulativeCycles;
    results.stepTime = data.stepTime;
    results.totalTime = data.cumulativeTime;
    results.stepFraction = data.meanFraction;
    results.stepPasses = data.passes;
    results.totalPasses = data.totalPasses;
    StoreIntegrationResults(results);
}

KTools::List<IntegrationData> KELCore::IntegrateWorkingCopy(CrackGrowth& work, GrowthParams& growth) const
{
    const KTools::FemModel empty;
    // Without a model the table is built over an empty one, while IntegrateCrackStep passes a null
    // table. Declaring empty first makes it outlive the table.
    KTools::MaterialTable materials(model != nullptr ? *model : empty);
    KTools::List<IntegrationData> records;
    StepIntegrationInput input{&work, &growth, &materials, -1.0};
    RunStepIntegration(input, 0, 0.075, 0.925, records, nullptr);
    return records;
}

KTools::List<IntegrationData> KELCore::IntegrateHistoryCopy()
{
    KeepCrackGrowth();
    // Only the history is copied. growth refers to the object that GrowthParamsToChange returns,
    // so a load step map made here stays in it after the call; an existing map is kept.
    CrackGrowth work(GetCrackGrowth());
    GrowthParams& growth = GrowthParamsToChange();
    if (growth.load_step_map == nullptr) growth.load_step_map = std::make_unique<LoadStepMap>(work.GetLoadStepMap(0));
    return IntegrateWorkingCopy(work, growth);
}

}  // namespace KCore
