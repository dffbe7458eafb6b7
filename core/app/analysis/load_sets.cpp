// Load set numbers of the current model's load steps, and the bookkeeping of the load steps that
// crack-face tractions write into: the analysis-code writers name loads by set numbers per step,
// so a traction needs a set applied with factor 1.0 and fresh numbers no step uses yet.
#include "core/app/kel_core.hpp"

#include <algorithm>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/tractions/crack_traction.hpp"

namespace KCore {

// Returns one more than the largest number found in the steps' load sets, both combination lists
// and initial temperature sets, which all share one numbering. With 2, 5 and 3 in use the result
// is 6; gaps are not filled. Without a model, or with no positive number, it is 1. Nothing is
// reserved: a caller must store the number in a step before asking for another.
int KELCore::NextFreeLoadSet() const
{
    int largest = 0;
    if (model) {
        // Step 0 holds the model's own definitions, never a numbered load set of a step.
        for (int i = 1; i < model->loadSteps.Count(); ++i) {
            const KTools::FemModel::LoadStep& step = model->loadSteps[i];
            largest = std::max(largest, step.loadSetId);
            for (const auto& entry : step.loadCombination) largest = std::max(largest, entry.first);
            for (const auto& entry : step.dloadCombination) largest = std::max(largest, entry.first);
            largest = std::max(largest, step.initTempSetId);
        }
    }
    return largest + 1;
}

// Returns a set the step applies with factor 1.0, adding one only when none exists. Needs a model
// and a valid step, as neither is tested.
int KELCore::GetUnitLoadSet(int loadStep)
{
    KTools::FemModel::LoadStep* step = model->GetLoadStep(loadStep);
    if (step->loadSetId == -1) {
        step->loadSetId = NextFreeLoadSet();
        step->caseControl = true;
        return step->loadSetId;
    }
    // The step's own set counts only when it is unscaled and no combination is present. With
    // loadScale 2.0, no combination and 3 as the largest number in use, set 4 is added with factor
    // 1.0 and returned.
    if (step->loadCombination.Count() == 0 && step->loadScale == 1.0) return step->loadSetId;
    for (const auto& entry : step->loadCombination)
        if (entry.second == 1.0) return entry.first;
    const int fresh = NextFreeLoadSet();
    step->AddLoadCombination({fresh, 1.0});
    return fresh;
}

void KELCore::MarkNewCftLoadStep(int loadStep, const KTools::String& kind, const CftTemperature& temperature,
                                 int& loadSet)
{
    using KTools::FemModel;
    FemModel::LoadStep* step = model->GetLoadStep(loadStep);
    FemModel::ValueDict& values = step->values.Ensure();
    FemModel::SetStringValue(values, "CFT_new_load_step", kind);
    FemModel::SetStringValue(values, "delete_sfe", "all,all,all");
    FemModel::SetStringValue(values, "delete_force", "all,all,all");
    // A step already under case control keeps its number, so loads that refer to it stay valid.
    if (!step->caseControl) {
        step->loadSetId = NextFreeLoadSet();
        step->caseControl = true;
    }
    // Set ahead of the early return, so the caller gets the load set even when there is no
    // temperature.
    loadSet = step->loadSetId;
    if (temperature.temperature_source == CftTemperature::kNoTemperature) return;

    // Entries from an earlier call are cleared first, because a mesh file source without a file
    // name writes no new source below.
    values.Remove(KTools::String("CFT_temp_source"));
    values.Remove(KTools::String("CFT_allow_therm_expan"));
    // The load set number is already stored in the step, so the scan counts it and the temperature
    // set gets a different one: 5 for the load, then 6.
    if (step->initTempSetId <= 0) step->initTempSetId = NextFreeLoadSet();
    switch (temperature.temperature_source) {
    case CftTemperature::kConstantTemperature:
        FemModel::SetStringValue(values, "CFT_temp_source", "CONSTANT");
        FemModel::SetFloatValue(values, "CFT_constant_temp", temperature.constant_temperature);
        break;
    case CftTemperature::kPriorLoadStep:
        FemModel::SetStringValue(values, "CFT_temp_source", "PRIOR_LS");
        break;
    case CftTemperature::kDtpLoadStep:
        FemModel::SetStringValue(values, "CFT_temp_source", "DTP_LS");
        break;
    case CftTemperature::kMeshFile:
        if (temperature.temperature_file.Length() == 0) break;
        FemModel::SetStringValue(values, "CFT_temp_source", "MESH_FILE");
        FemModel::SetStringValue(values, "CFT_file_temp", temperature.temperature_file);
        // A load step number of zero or less is left out, not written as a value.
        if (temperature.external_temp_loadstep > 0)
            FemModel::SetIntValue(values, "CFT_file_loadstep", temperature.external_temp_loadstep);
        break;
    default:
        break;
    }
    FemModel::SetIntValue(values, "CFT_allow_therm_expan", temperature.do_thermal_expansion ? 1 : 0);
}

// Conditions whose values contain "CFT_type" are removed from the model; the other ids are
// collected and put back in their old order. An id the model cannot look up is kept as well.
void KELCore::RemoveCftBoundConds(int loadStep)
{
    KTools::FemModel::LoadStep* step = model->GetLoadStep(loadStep);
    KTools::List<int> keep;
    for (const int id : step->conditionIds) {
        const KTools::FemModel::BoundCond* bc = model->boundConds.Lookup(id);
        if (bc != nullptr && bc->values.Contains("CFT_type"))
            model->RemoveBoundCond(id);
        else
            keep.Append(id);
    }
    // The step's lists are emptied before refilling, so ids and scales are appended in pairs and
    // stay equally long.
    step->ClearBoundConds();
    for (const int id : keep) {
        step->conditionIds.Append(id);
        step->conditionScales.Append(1.0);
    }
}

}  // namespace KCore
