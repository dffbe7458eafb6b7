/*
 * Turns the page's bundle into flags, verdicts and one-line texts. RefreshFlags reads the schedule
 * tree through StateOf and the rate model's two pointers, and leaves the results in the bundle.
 * PageValid and the two warnings read those stored flags and not the tree or the models, so
 * RefreshFlags has to run after a change to the schedule or the rate model and before they are
 * asked. The summaries read the schedule and the model pointers directly, except that the NEED
 * notes depend on the stored need flags.
 */
#include "gui/growth_params/models/life_tables/life_values.hpp"

#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"

namespace LifeValues {

namespace {

// The equation keyword and the ratio code of a model made by the growth model catalogue; a
// model of another kind has neither (empty keyword, ratio code -1).
void Describe(const GrowthRateModel* model, KTools::String& type, int& ratio)
{
    // Both results are reset first because RateModelSummary passes the same two variables for the
    // da/dN and the da/dt model; without this a model of another kind would show the previous
    // keyword.
    type = KTools::String();
    ratio = -1;
    const auto* data = dynamic_cast<const GrowthModelData*>(model);
    if (data == nullptr) return;
    if (data->baseModel) type = GrowthModelTypeName(data->baseModel->TypeId());
    ratio = data->ratioId;
}

}  // namespace

ScheduleState StateOf(const FatigueLoadSchedule* schedule)
{
    ScheduleState state;
    if (schedule == nullptr || !schedule->root) return state;
    const LoadEvent* root = schedule->root.get();
    state.present = true;
    // The child count is tested apart from IsComplete, so a root without events is present but not
    // complete.
    state.complete = root->children.Count() > 0 && FatigueLoadSchedule::IsComplete(root);
    state.cyclic = FatigueLoadSchedule::AnyCyclic(root);
    state.hold = FatigueLoadSchedule::AnyHold(root);
    return state;
}

KTools::String ScheduleSummary(const FatigueLoadSchedule* schedule)
{
    if (schedule == nullptr || !schedule->root) return KTools::String();
    const LoadEvent& root = *schedule->root;
    KTools::String text;
    for (int i = 0; i < root.children.Count(); ++i) {
        if (i > 0) text += "; ";
        text += root.children[i]->Describe();
    }
    // Stands in for the event list, so the separator below always has text before it: an empty
    // root repeated 3 times gives "(no events); Repeat count: 3".
    if (root.children.Count() == 0) text = KTools::Translate("(no events)");
    text += "; ";
    if (root.repeatCount == LoadEvent::kForever) text += KTools::Translate("Repeat FOREVER");
    else text += KTools::String(KTools::Translate("Repeat count: ")) + KTools::String::Format("%d", root.repeatCount);
    return text;
}

void RefreshFlags(ObsLifeParams& params)
{
    const ScheduleState state = StateOf(params.schedule.get());
    params.hasSchedule.Set(state.present);
    params.scheduleComplete.Set(state.complete);
    params.needCycleModel = state.cyclic;
    params.needTimeModel = state.hold;
    // A rate model may exist with neither part inside, so the flag looks at the inner pointer as
    // well as the outer one.
    params.hasCycleModel.Set(params.rateModel && params.rateModel->cycleModel != nullptr);
    params.hasTimeModel.Set(params.rateModel && params.rateModel->timeModel != nullptr);
}

bool UnitsKnown(int code) { return UnitsCodes::Complete(code); }

bool PageValid(const ObsLifeParams& params)
{
    // Both flags are needed here: an empty schedule is present yet incomplete and must not pass.
    if (!params.hasSchedule.Get() || !params.scheduleComplete.Get()) return false;
    if (params.needCycleModel && !params.hasCycleModel.Get()) return false;
    if (params.needTimeModel && !params.hasTimeModel.Get()) return false;
    if (params.useLoadInteraction.Get() && !params.loadInteractionSet.Get()) return false;
    return UnitsKnown(params.femUnits.Get());
}

bool ModelGroupWarning(const ObsLifeParams& params)
{
    const bool cycle = params.hasCycleModel.Get();
    const bool time = params.hasTimeModel.Get();
    // Having no model at all warns even when the schedule needs none.
    return (!cycle && !time) || (params.needCycleModel && !cycle) || (params.needTimeModel && !time);
}

bool NewModelWarning(const ObsLifeParams& params)
{
    const bool cycle = params.hasCycleModel.Get();
    const bool time = params.hasTimeModel.Get();
    // With no model at all this stays false while ModelGroupWarning is true; the two agree once
    // some model is present.
    return (cycle || time) && ((params.needCycleModel && !cycle) || (params.needTimeModel && !time));
}

KTools::String RatioCorrectionWord(int code)
{
    switch (code) {
    case 0: return "NONE";
    case 1: return "WALKER";
    case 2: return "CLOSURE";
    case 3: return "TABLE";
    default: return KTools::String();
    }
}

KTools::String RateModelSummary(const ObsLifeParams& params)
{
    KTools::String text;
    const CrackGrowthRate* rate = params.rateModel.get();
    const KTools::String& cycleFile = params.cycleModelFile;
    const KTools::String& timeFile = params.timeModelFile;
    // Two empty names also count as the same file, which is why the shared "file:" part below
    // tests for an empty name too.
    const bool sameFile = cycleFile == timeFile;
    const bool hasCycle = rate != nullptr && rate->cycleModel != nullptr;
    const bool hasTime = rate != nullptr && rate->timeModel != nullptr;
    KTools::String type;
    int ratio = -1;
    if (hasCycle) {
        // A model that did not come from the catalogue has an empty keyword and code -1, so its
        // part reads "da/dN:-;".
        Describe(rate->cycleModel.get(), type, ratio);
        text += "da/dN:";
        text += type;
        text += "-";
        text += RatioCorrectionWord(ratio);
        text += ";";
        if (!sameFile && !cycleFile.IsEmpty()) {
            text += "cfile:";
            text += cycleFile;
        }
        text += "  ";
    }
    if (hasTime) {
        Describe(rate->timeModel.get(), type, ratio);
        text += "da/dt:";
        text += type;
        text += ";";
        if (!sameFile && !timeFile.IsEmpty()) {
            text += "tfile:";
            text += timeFile;
        }
        text += "  ";
    }
    if (sameFile && !cycleFile.IsEmpty()) {
        text += "file:";
        text += cycleFile;
    }
    // The note brings its own leading blank on top of the two that close a model part, so three
    // blanks precede it after a da/dt part.
    if (!hasCycle && params.needCycleModel) text += " NEED da/dN MODEL!!";
    if (!hasTime && params.needTimeModel) text += " NEED da/dt MODEL!!";
    return text;
}

}  // namespace LifeValues
