#include "kcl/params/front_fit_mixin.hpp"

#include "core/app/kel_core.hpp"

namespace {

using K = KclStorageKind;

}  // namespace

void FitFrontParamMixin::AddParams(KclDirective& c)
{
    c.AddParameter({"smoothing_method", kKclStringList, false, K::EscapedStringList, &smoothingMethods});
    c.AddParameter({"polynomial_order", kKclNumberList, false, K::IntList, &polynomialOrders});
    c.AddParameter({"discard", kKclNumberListList, false, K::IntListList, &discards});
    c.AddParameter({"extrapolate", kKclNumberListList, false, K::DoubleListList, &extrapolates});
    c.AddParameter({"mult_poly_ratio", kKclNumberList, false, K::IntList, &multPolyRatios});
    c.AddParameter({"mv_poly_range", kKclNumberList, false, K::IntList, &mvPolyRanges});
    c.AddParameter({"retain_all_nodes", kKclBoolList, false, K::BoolList, &retainAllNodes});
    c.AddParameter({"auto_adjust_fit", kKclBool, false, K::Bool, true});
    c.AddParameter({"is_partial_fit", kKclBoolList, false, K::BoolList, &partialFits});
    c.AddParameter({"partial_extension_tol", kKclNumberList, false, K::DoubleList, &partialExtensionTols});
}

void FitFrontParamMixin::BindParams(KclCommand& c)
{
    c.Bind("smoothing_method", smoothingMethods);
    c.Bind("polynomial_order", polynomialOrders);
    c.Bind("discard", discards);
    c.Bind("extrapolate", extrapolates);
    c.Bind("mult_poly_ratio", multPolyRatios);
    c.Bind("mv_poly_range", mvPolyRanges);
    c.Bind("retain_all_nodes", retainAllNodes);
    c.Bind("auto_adjust_fit", autoAdjustFit);
    c.Bind("is_partial_fit", partialFits);
    c.Bind("partial_extension_tol", partialExtensionTols);
}

void FitFrontParamMixin::Apply(const KCore::KELCore& core, KTools::List<FitFrontParams::FitData>& fits) const
{
    FitFrontParams::Defaults defaults;
    defaults.smoothType = core.ConfigInt("FitFrontParameters.smooth_type");
    defaults.polyOrder = core.ConfigInt("FitFrontParameters.poly_order");
    defaults.discard = core.ConfigInt("FitFrontParameters.discard");
    defaults.extrapolate = core.ConfigDouble("FitFrontParameters.extrapolate");
    defaults.multPolyRatio = core.ConfigInt("FitFrontParameters.mult_poly_ratio");
    defaults.mvPolyRange = core.ConfigInt("FitFrontParameters.mv_poly_range");
    defaults.retain = core.ConfigBool("FitFrontParameters.retain");

    // The partial-fit lists stay out: each entry's partial fit is false and its tolerance 0.
    FitFrontParams::ScriptValues values;
    values.smoothingMethods = smoothingMethods;
    values.polynomialOrders = polynomialOrders;
    values.discards = discards;
    values.extrapolates = extrapolates;
    values.multPolyRatios = multPolyRatios;
    values.mvPolyRanges = mvPolyRanges;
    values.retainAllNodes = retainAllNodes;
    values.autoAdjustFit.Append(autoAdjustFit);
    // Built whole before anything is appended, so an unknown smoothing word leaves `fits` alone.
    const KTools::List<FitFrontParams::FitData> built = FitFrontParams::BuildFitDataList(values, defaults);
    for (const FitFrontParams::FitData& fit : built) fits.Append(fit);
}

void FitFrontParamMixin::Clear()
{
    smoothingMethods.Clear();
    polynomialOrders.Clear();
    discards.Clear();
    extrapolates.Clear();
    retainAllNodes.Clear();
    multPolyRatios.Clear();
    mvPolyRanges.Clear();
    partialFits.Clear();
    partialExtensionTols.Clear();
}

void FitFrontParamMixin::Echo(std::ostream& out) const
{
    WriteListValue(out << "    smoothing_method        : ", smoothingMethods) << std::endl;
    WriteListValue(out << "    polynomial_order        : ", polynomialOrders) << std::endl;
    WriteListValue(out << "    discard                 : ", discards) << std::endl;
    WriteListValue(out << "    extrapolate             : ", extrapolates) << std::endl;
    WriteListValue(out << "    mult_poly_ratio         : ", multPolyRatios) << std::endl;
    WriteListValue(out << "    mv_poly_range           : ", mvPolyRanges) << std::endl;
    WriteListValue(out << "    retain_all_nodes        : ", retainAllNodes) << std::endl;
    out << "    auto_adjust_fit         : " << (autoAdjustFit ? 1 : 0) << std::endl;
}
