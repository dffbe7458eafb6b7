// Load steps as the fracture results count them: the default load-step map of a model (its load
// steps with the substeps its results hold) and the analysis metadata's list of load steps,
// merged from a submodel and the global model it was cut from.
#include <utility>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/load_step_map.hpp"

namespace KCore {

std::unique_ptr<LoadStepMap> KELCore::BuildLoadStepMap(const KTools::FemModel& femModel,
                                                      const KTools::FemResults* results)
{
    auto map = std::make_unique<LoadStepMap>();
    // Load step 0 is the model's base state, not an analysis step.
    for (int step = 1; step < femModel.loadSteps.Count(); ++step) {
        map->EnsureLoadSteps(step);
        map->SetStepName(step, KTools::String::Format("Load Step %d", step));
        if (results == nullptr) continue;
        const int* first = results->firstSubsteps.Lookup(step);
        const int* last = results->lastSubsteps.Lookup(step);
        if (first == nullptr || last == nullptr || *last < 0) continue;
        for (int sub = *first; sub <= *last; ++sub) map->AddSubStep(step, sub);
    }
    return map;
}

void KELCore::BuildLoadStepList(const KTools::FemModel& current, const KTools::FemModel* global)
{
    struct Entry {
        int number;
        KTools::String name;
        int source;
    };
    KTools::List<Entry> entries;
    const auto collect = [&entries](const KTools::FemModel& femModel, int source) {
        for (int i = 1; i < femModel.loadSteps.Count(); ++i) {
            const KTools::String& name = femModel.loadSteps[i].name;
            entries.Append({i, name.Length() > 0 ? name : KTools::String::Format("step_%d", i), source});
        }
    };
    if (global != nullptr) collect(*global, AnalysisMeta::kSourceGlobal);
    collect(current, AnalysisMeta::kSourceSubmodel);

    // Each number of the global model is the global model's step; the rest are the submodel's.
    for (int i = 0; i + 1 < entries.Count(); ++i)
        for (int k = i + 1; k < entries.Count(); ++k)
            if (entries[k].number < entries[i].number) std::swap(entries[i], entries[k]);
    for (int j = entries.Count() - 1; j >= 1; --j) {
        if (entries[j - 1].number != entries[j].number) continue;
        if (entries[j].source == AnalysisMeta::kSourceGlobal) {
            entries[j - 1].name = entries[j].name;
            entries[j - 1].source = entries[j].source;
        }
        entries.Remove(j);
    }

    if (!analysisMeta) analysisMeta = std::make_unique<AnalysisMeta>();
    for (const Entry& entry : entries) analysisMeta->loadSteps.Append({entry.name, entry.source});
}

}  // namespace KCore
