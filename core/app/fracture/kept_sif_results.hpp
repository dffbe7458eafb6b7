#pragma once
// A SIF computation asks the cancel poll once a front point (the fracture methods), so the
// user's Cancel may end it with some fronts of the last crack step filled and others not. What
// the computation may change is kept before it starts and put back when the cancel ends it:
// the core then holds exactly the results, stored parameters and load-step maps it held before,
// and the cancel passes on to the command's caller. Failures other than the cancel leave what
// the computation did, as they always have.
#include <cstdint>
#include <functional>
#include <optional>

#include "ktools/base/list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

class KELCore;

/// What a SIF computation may change in the core: whether the growth history exists, its number
/// of crack steps, its last crack step (fronts, points, option word), its mask and load-step maps,
/// the core's load-step map and the stored SIF parameters. The model state word is not kept: a
/// computation sets its SIFs bit only once every front is done, after the last poll.
class KeptSifResults {
public:
    explicit KeptSifResults(const KELCore& core);

    /// Puts what was kept back into `core`, in place (windows that point at the history, the
    /// map or the parameters go on pointing at them). A history whose steps before the last
    /// changed count cannot be put back from the last step alone: KTools::TextError naming it.
    void Restore(KELCore& core) const;

private:
    bool hadHistory_ = false;
    int stepCount_ = 0;
    std::optional<CrackStep> lastStep_;
    std::int32_t historyMask_ = 0;
    KTools::List<LoadStepMapPair> historyMaps_;
    std::optional<LoadStepMap> loadStepMap_;
    std::optional<SifCompParams> sifCompParams_;
};

/// Runs `work`; when the user's cancel (CancelException) ends it, `core` gets back what it held
/// before (KeptSifResults) and so does `params` when given (the options the computation adjusts
/// as it goes), and the cancel passes on.
void UndoSifResultsOnCancel(KELCore& core, const std::function<void()>& work, SifCompParams* params = nullptr);

}  // namespace KCore
