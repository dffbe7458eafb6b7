#include "core/app/fracture/kept_sif_results.hpp"

#include "core/app/state_access.hpp"
#include "ktools/base/except.hpp"

namespace KCore {

namespace {

// Puts `kept` back into the core's `slot` in place, or empties the slot when nothing was kept.
template <class T>
void PutBack(std::unique_ptr<T>& slot, const std::optional<T>& kept)
{
    if (!kept) {
        slot.reset();
    } else if (slot) {
        *slot = *kept;
    } else {
        slot = std::make_unique<T>(*kept);
    }
}

}  // namespace

KeptSifResults::KeptSifResults(const KELCore& core)
{
    if (core.CrackHistory()) {
        const CrackGrowth& history = *core.CrackHistory();
        hadHistory_ = true;
        stepCount_ = history.steps.Count();
        if (stepCount_ > 0) lastStep_ = history.steps[-1];
        historyMask_ = history.mask;
        historyMaps_ = history.loadStepMaps;
    }
    if (core.StepMap()) loadStepMap_ = *core.StepMap();
    if (core.StoredSifParams()) sifCompParams_ = *core.StoredSifParams();
}

void KeptSifResults::Restore(KELCore& core) const
{
    if (!hadHistory_) {
        GrowthOf(core).crackGrowth.reset();
    } else if (core.CrackHistory()) {
        CrackGrowth& history = *GrowthOf(core).crackGrowth;
        const int count = history.steps.Count();
        // The computation writes into the last crack step only, making a first one in an empty
        // history; any other change would need more than the last step to undo.
        if (count != stepCount_ && !(stepCount_ == 0 && count == 1))
            throw KTools::TextError("A cancelled SIF computation left " + KTools::String(count) +
                                    " crack steps where there were " + KTools::String(stepCount_) +
                                    ": the growth history cannot be put back");
        if (stepCount_ == 0) {
            history.steps.Clear();
        } else {
            history.steps[-1] = *lastStep_;
        }
        history.mask = historyMask_;
        history.loadStepMaps = historyMaps_;
    } else {
        throw KTools::TextError("A cancelled SIF computation deleted the growth history: it cannot be put back");
    }
    PutBack(AnalysisOf(core).loadStepMap, loadStepMap_);
    PutBack(AnalysisOf(core).sifCompParams, sifCompParams_);
}

void UndoSifResultsOnCancel(KELCore& core, const std::function<void()>& work, SifCompParams* params)
{
    const KeptSifResults kept(core);
    std::optional<SifCompParams> paramsBefore;
    if (params != nullptr) paramsBefore = *params;
    try {
        work();
    } catch (const CancelException&) {
        kept.Restore(core);
        if (params != nullptr) *params = *paramsBefore;
        throw;
    }
}

}  // namespace KCore
