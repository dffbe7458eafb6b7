#include "core/params/front_fit_params.hpp"

namespace KParams {

namespace {
using A = FitFrontArgs;
}  // namespace

const FitFrontParam* FitFrontTable()
{
    // The smoothing method's default is a code of the fit; the auto-adjust flag is written only
    // when some front is not adjusted.
    static const FitFrontParam kRows[kFitFrontRowCount] = {
        {"smoothing_method", KEL_PARAM_FIELD(A, smoothingMethods), "    smoothing_method        : ",
         "FitFrontParameters.smooth_type", true},
        {"polynomial_order", KEL_PARAM_FIELD(A, polynomialOrders), "    polynomial_order        : ",
         "FitFrontParameters.poly_order", true},
        {"discard", KEL_PARAM_FIELD(A, discards), "    discard                 : ", "FitFrontParameters.discard", true},
        {"extrapolate", KEL_PARAM_FIELD(A, extrapolates), "    extrapolate             : ",
         "FitFrontParameters.extrapolate", true},
        {"mult_poly_ratio", KEL_PARAM_FIELD(A, multPolyRatios), "    mult_poly_ratio         : ",
         "FitFrontParameters.mult_poly_ratio", true},
        {"mv_poly_range", KEL_PARAM_FIELD(A, mvPolyRanges), "    mv_poly_range           : ",
         "FitFrontParameters.mv_poly_range", true},
        {"retain_all_nodes", KEL_PARAM_FIELD(A, retainAllNodes), "    retain_all_nodes        : ",
         "FitFrontParameters.retain", true},
        {"auto_adjust_fit", KEL_PARAM_FIELD(A, autoAdjustFit), "    auto_adjust_fit         : ", nullptr, true},
        {"is_partial_fit", KEL_PARAM_FIELD(A, partialFits), nullptr, nullptr, false},
        {"partial_extension_tol", KEL_PARAM_FIELD(A, partialExtensionTols), nullptr, nullptr, false},
    };
    return kRows;
}

}  // namespace KParams
