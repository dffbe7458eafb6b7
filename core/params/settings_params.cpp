#include "core/params/settings_params.hpp"

namespace KParams {

namespace {

using A = TrimRegionsArgs;

// Read by reference: the value a row hands the recorder is the list itself.
const KTools::List<int>& Regions(const A& a) { return a.regions; }

}  // namespace

const TrimRegionsParam* TrimRegionsTable()
{
    static const TrimRegionsParam kRows[kTrimRegionsRowCount] = {
        {"regions", "the regions of the model that are trimmed away",
         KEL_PARAM_FIELD(A, regions), nullptr, "    regions : ", &Regions, Recording::Changed},
    };
    return kRows;
}

}  // namespace KParams
