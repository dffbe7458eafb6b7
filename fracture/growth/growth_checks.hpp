#pragma once
// What a growth step checks and sets before the per-point growth runs: that the temperatures and
// yield stresses the growth-rate model needs exist (giving every front point of the last crack
// step its yield stress on the way), a default for the step size of the current step type, and
// the step size of a numbered step from the core's step-size schedule.
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

class CrackGrowth;
class GrowthParams;
class GrowthVariables;

/// The core's schedule of step sizes: kind 0 and 3 a constant value, 1 start + (n - 1)
/// increment, 2 a table of sizes by step (the last one repeated).
struct StepSizeSchedule {
    int kind = 0;
    double value = 0.0;
    double start = 0.0;
    double increment = 0.0;
    KTools::List<double> table;
};

/// The surface patches of the model (the core's reconstruction of the model surface), by facet id.
using SurfacePatches = KTools::Dict<int, std::unique_ptr<KTools::CubicBezSurf>>;

/// Status codes of CheckGrowthData.
enum GrowthDataStatus : int {
    kGrowthDataReady = 0,
    kNoFrontTemperatures = 1,       ///< the model needs temperatures, the front has none
    kEventNotTemperatureDependent = 2,
    kNoYieldStress = 3,
};

/// Checks the data a subcritical growth-rate model needs (other growth types: 0). Assigns the
/// yield stress of every point of the last crack step from the model's (depth, yield stress)
/// table, by the distance to the model surface when the table has several pairs (`surface` null:
/// status 3).
int CheckGrowthData(GrowthParams& params, const SurfacePatches* surface, CrackGrowth& growth);

/// Makes sure the step size of the step type is set: true when it was, or d (non-zero) was
/// stored; false leaves V unchanged. Step types other than DIST, CYCLES, TIME, PASS: true.
bool EnsureStepSize(const GrowthParams& params, GrowthVariables& variables, double d);

/// The step field of the parameters' step type (DIST, CYCLES, TIME, PASS) in `variables`; null for
/// the other step types, which have none.
double* StepSizeField(const GrowthParams& params, GrowthVariables& variables);

/// Stores the schedule's size of step n (from 1) into the step field of the step type. A table
/// schedule without sizes leaves V unchanged.
void ApplyStepSchedule(int n, const GrowthParams& params, const StepSizeSchedule& schedule,
                       GrowthVariables& variables);
