/*
 * Moves growth parameters between a saved record and the values the wizard's pages show, and
 * decides from them where the type page leads. Loading maps the record's codes to choices that can
 * be offered now, given the user hooks and whether the crack is planar, so a record may be shown
 * with a different choice than it holds. Storing goes the other way and writes only the fields
 * that belong to the chosen growth type, plus the kink and toughness values common to them all. A
 * record read from a file bypasses that and is copied whole.
 */
#include "gui/growth_params/models/growth_param_values.hpp"

#include <cmath>
#include <memory>

#include "fracture/rates/user_api.hpp"
#include "gui/growth_params/models/kink_angle_values.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "records/history/crack_growth.hpp"

namespace GrowthParamValues {

namespace {

using GrowthType = GrowthParams::GrowthType;
using Kink = GrowthParams::KinkAngleStrategy;

}  // namespace

// The hooks come as a bit mask, tested one bit at a time. Without a loaded file the mask is not
// consulted and both flags stay false.
UserHooks CurrentUserHooks()
{
    const UserAPI& api = UserAPI::Instance();
    UserHooks hooks;
    if (!api.IsLoaded()) return hooks;
    hooks.newPoint = (api.HooksPresent() & UserAPI::kOnNewPoint) != 0;
    hooks.kinkAngle = (api.HooksPresent() & UserAPI::kOnKinkAngle) != 0;
    return hooks;
}

bool PlanarOnly(const CrackGrowth* history)
{
    // Must come first: index -1 means the last step, which does not exist in an empty list.
    if (history == nullptr || history->steps.Count() == 0) return true;
    for (const CrackFront& front : history->steps[-1].fronts) {
        // The mask tells whether the field was given, so Symmetry is looked at only when its bit
        // is set. One front failing either test settles the answer for the whole step.
        if ((front.mask & CrackFront::kSymmetry) == 0 || !front.Symmetry) return false;
    }
    return true;
}

// A record asking for user points falls back to quasi-static when the hook is absent, whereas an
// unset type falls back to subcritical. With the hook present, both show as user defined.
int GrowthTypeChoice(int recordType, bool userGrowth)
{
    switch (recordType) {
    case GrowthType::UNSET: return userGrowth ? kUserDefined : kSubcritical;
    case GrowthType::SUBCRITICAL: return kSubcritical;
    case GrowthType::USER_POINTS: return userGrowth ? kUserDefined : kQuasiStatic;
    default: return kQuasiStatic;
    }
}

void SetGrowthParams(ObsGrowthParams& values, const GrowthParams& params, bool planarOnly, const UserHooks& hooks,
                     const std::function<void(const GrowthParams&)>& loadSubcritical)
{
    values.userGrowthAvailable.Set(hooks.newPoint);
    values.growthType.Set(GrowthTypeChoice(params.growth_type, hooks.newPoint));
    if (loadSubcritical) loadSubcritical(params);

    values.userKinkAvailable.Set(hooks.kinkAngle);
    values.kinkCriterion.Set(KelGrowthModels::ShownKinkCriterion(params.kink_angle_strategy, planarOnly, hooks.kinkAngle));
    // Cleared only after the criterion is set, so during that Set the flag still tells whether the
    // hook exists.
    if (planarOnly) values.userKinkAvailable.Set(false);
    values.kinkParameter.Set(params.kink_angle_parameter);

    if (planarOnly) {
        // The angle itself is not touched here, so the bundle keeps its earlier limit.
        values.maxKinkOn.Set(false);
    } else {
        values.maxKinkOn.Set(params.max_kink_angle_set);
        values.maxKinkAngle.Set(KelGrowthModels::KinkLimitDegrees(params.max_kink_angle_set, params.max_kink_angle));
    }

    values.etaII.Set(params.eta_II);
    values.etaIII.Set(params.eta_III);

    // Parameters are loaded even when the record has them switched off, and before the switch is
    // set. If the record has neither, the bundle keeps its own.
    if (params.aniso_tough_set || params.aniso_tough_params.Count() > 0) values.anisoTough = params.aniso_tough_params;
    values.anisoToughOn.Set(params.aniso_tough_set);

    // A negative exponent counts as not given: -1 becomes 2.0, while 0.0 is kept.
    values.quasiStaticN.Set(params.quasi_static_n >= 0.0 ? params.quasi_static_n : 2.0);

    values.qsLoads = params.quasi_static_loads;  // the copy's step index starts empty
    values.qsLoadStepMap = params.load_step_map ? *params.load_step_map : LoadStepMap();

    values.qsEquivType.Set(params.equiv_type);
    values.qsEquivSign.Set(params.SERR_equiv_sign);
    values.qsGammaII.Set(params.gamma_II);
    values.qsGammaIII.Set(params.gamma_III);

    values.readFromFile = false;
}

void GetGrowthParams(const ObsGrowthParams& values, GrowthParams& out,
                     const std::function<void(GrowthParams&)>& storeSubcritical)
{
    if (values.readFromFile) {
        out = values.fileParams;
        return;
    }

    switch (values.growthType.Get()) {
    case kUserDefined:
        out.growth_type = GrowthType::USER_POINTS;
        break;
    case kQuasiStatic:
        out.growth_type = GrowthType::QUASI_STATIC;
        out.quasi_static_n = values.quasiStaticN.Get();
        out.quasi_static_loads = values.qsLoads;
        out.equiv_type = values.qsEquivType.Get();
        out.SERR_equiv_sign = values.qsEquivSign.Get();
        out.gamma_II = values.qsGammaII.Get();
        out.gamma_III = values.qsGammaIII.Get();
        // The record gets a map of its own, so later edits in the bundle do not reach it.
        out.load_step_map = std::make_unique<LoadStepMap>(values.qsLoadStepMap);
        break;
    default:
        if (storeSubcritical) storeSubcritical(out);
        out.growth_type = GrowthType::SUBCRITICAL;
        break;
    }

    out.kink_angle_strategy = values.kinkCriterion.Get();
    out.kink_angle_parameter = values.kinkParameter.Get();
    out.max_kink_angle_set = values.maxKinkOn.Get();
    out.max_kink_angle = KelGrowthModels::KinkLimitRadians(values.maxKinkOn.Get(), values.maxKinkAngle.Get());
    out.eta_II = values.etaII.Get();
    out.eta_III = values.etaIII.Get();
    out.aniso_tough_set = values.anisoToughOn.Get();
    // With the switch off, parameters already in the record survive, and SetGrowthParams can load
    // them again.
    if (values.anisoToughOn.Get()) out.aniso_tough_params = values.anisoTough;
}

bool FileParamsComplete(const GrowthParams& params)
{
    if (params.kink_angle_strategy == Kink::UNSET) return false;
    if (params.growth_type == GrowthType::SUBCRITICAL) {
        return UnitsCodes::Complete(params.fem_units) && params.load_schedule_data != nullptr &&
               params.current_growth_model != nullptr;
    }
    // Reached by user-defined growth as well, which therefore also needs an exponent of zero or
    // more.
    return params.quasi_static_n >= 0.0;
}

int TypePageNext(const ObsGrowthParams& values)
{
    // The conditional binds last: either condition alone gives 1.
    return values.readFromFile || values.growthType.Get() == kUserDefined ? 1 : 0;
}

}  // namespace GrowthParamValues
