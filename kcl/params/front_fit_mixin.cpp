/*
 * Runs the front-fitting parameters off one table, whose rows declare, bind, clear and echo the
 * fields of the argument record. Binding fills that record, Apply joins it with the configured
 * defaults into fit data, and Clear empties its lists so that the next statement does not inherit
 * them.
 */
#include "kcl/params/front_fit_mixin.hpp"

#include "core/app/state/settings_front.hpp"

namespace P = KParams;

namespace {

KTools::String ConfigKey(P::FitFrontRow row) { return P::FitFrontRowAt(row).configKey; }

}  // namespace

void FitFrontParamMixin::AddParams(KclDirective& c)
{
    KclAddTableParams(c, P::FitFrontTable(), P::kFitFrontRowCount, static_cast<P::FitFrontArgs&>(*this));
}

void FitFrontParamMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::FitFrontTable(), P::kFitFrontRowCount, static_cast<P::FitFrontArgs&>(*this));
}

void FitFrontParamMixin::Apply(const KCore::KELCore& core, KTools::List<FitFrontParams::FitData>& fits) const
{
    FitFrontParams::Defaults defaults;
    // The defaults are read anew on each call, so a configuration change between two statements
    // reaches the second.
    defaults.smoothType = KCore::SettingsFrontOf(core).ConfigInt(ConfigKey(P::kSmoothingMethod));
    defaults.polyOrder = KCore::SettingsFrontOf(core).ConfigInt(ConfigKey(P::kPolynomialOrder));
    defaults.discard = KCore::SettingsFrontOf(core).ConfigInt(ConfigKey(P::kDiscard));
    defaults.extrapolate = KCore::SettingsFrontOf(core).ConfigDouble(ConfigKey(P::kExtrapolate));
    defaults.multPolyRatio = KCore::SettingsFrontOf(core).ConfigInt(ConfigKey(P::kMultPolyRatio));
    defaults.mvPolyRange = KCore::SettingsFrontOf(core).ConfigInt(ConfigKey(P::kMvPolyRange));
    defaults.retain = KCore::SettingsFrontOf(core).ConfigBool(ConfigKey(P::kRetainAllNodes));
    // The partial-fit lists stay out: each entry's partial fit is false and its tolerance 0.
    FitFrontParams::ScriptValues values;
    values.smoothingMethods = smoothingMethods;
    values.polynomialOrders = polynomialOrders;
    // With a configured discard of 0, [[2], [1, 3]] makes two fronts with end values 2 and 0, then
    // 1 and 3.
    values.discards = discards;
    values.extrapolates = extrapolates;
    values.multPolyRatios = multPolyRatios;
    // Ranges add no fronts: [4, 6, 8] with the other lists empty yields one entry, of range 4.
    values.mvPolyRanges = mvPolyRanges;
    values.retainAllNodes = retainAllNodes;
    // The one flag, passed as a one-entry list, holds for all fronts.
    values.autoAdjustFit.Append(autoAdjustFit);
    // Built whole before anything is appended, so an unknown smoothing word leaves `fits` alone.
    const KTools::List<FitFrontParams::FitData> built = FitFrontParams::BuildFitDataList(values, defaults);
    for (const FitFrontParams::FitData& fit : built) fits.Append(fit);
}

void FitFrontParamMixin::Clear()
{
    KclClearTableLists(P::FitFrontTable(), P::kFitFrontRowCount, static_cast<P::FitFrontArgs&>(*this));
}

void FitFrontParamMixin::Echo(std::ostream& out) const
{
    const P::FitFrontArgs& args = *this;
    for (int i = 0; i < P::kFitFrontRowCount; ++i) {
        const P::FitFrontParam& row = P::FitFrontTable()[i];
        // A null label keeps a row out of the echo, as with the partial-fit values.
        if (row.echoLabel != nullptr) KclEchoTableField(out, row.echoLabel, row.field, args);
    }
}
