/*
 * Describes, in one constant table, the parameters with which a growth command controls the fit of
 * new crack fronts. A row leads from the keyword to the argument field that takes the value, and
 * from there to the echo label, the configuration variable of the default and the choice to record
 * it. FitFrontRowAt indexes the rows by enumerator, so kDiscard has to find the discard row at
 * index 2.
 */
#include "core/params/front_fit_params.hpp"

#include "records/history/fit_front_params.hpp"

namespace KParams {

namespace {
using U = UnitKind;
using A = FitFrontArgs;
}  // namespace

// A null column switches off one use of a row: the two partial-fit rows are still bound to fields
// but have no echo line, no configuration default and no place in the session record. The
// auto-adjust flag is a single bool for all fronts, unlike the lists around it. Extrapolate
// carries no length unit because it is a percentage. Echo labels pad the keyword to 24 characters
// so that the colons line up; a new label needs the same width.
const FitFrontParam* FitFrontTable()
{
    // The smoothing method's default is a code of the fit; the auto-adjust flag is written only
    // when some front is not adjusted.
    static const FitFrontParam kRows[kFitFrontRowCount] = {
        {"smoothing_method", "how the new crack front is fitted through the grown points", U::None,
         KEL_PARAM_FIELD(A, smoothingMethods), &FitFrontParams::kSmoothingMethodWords,
         "    smoothing_method        : ",
         "FitFrontParameters.smooth_type", true},
        {"polynomial_order", "the order of the fitted polynomial", U::None,
         KEL_PARAM_FIELD(A, polynomialOrders), nullptr, "    polynomial_order        : ",
         "FitFrontParameters.poly_order", true},
        {"discard", "the number of points at each end left out of the fit", U::None,
         KEL_PARAM_FIELD(A, discards), nullptr, "    discard                 : ", "FitFrontParameters.discard", true},
        {"extrapolate", "how far the fitted front is extended at each end, in percent of its length", U::None,
         KEL_PARAM_FIELD(A, extrapolates), nullptr, "    extrapolate             : ",
         "FitFrontParameters.extrapolate", true},
        {"mult_poly_ratio", "the length ratio of the pieces of a piecewise fit", U::None,
         KEL_PARAM_FIELD(A, multPolyRatios), nullptr, "    mult_poly_ratio         : ",
         "FitFrontParameters.mult_poly_ratio", true},
        {"mv_poly_range", "the range of the moving polynomial fit", U::None,
         KEL_PARAM_FIELD(A, mvPolyRanges), nullptr, "    mv_poly_range           : ",
         "FitFrontParameters.mv_poly_range", true},
        {"retain_all_nodes", "keep every front point in the fit", U::None,
         KEL_PARAM_FIELD(A, retainAllNodes), nullptr, "    retain_all_nodes        : ",
         "FitFrontParameters.retain", true},
        {"auto_adjust_fit", "adjust the fit by itself where it fails", U::None,
         KEL_PARAM_FIELD(A, autoAdjustFit), nullptr, "    auto_adjust_fit         : ", nullptr, true},
        {"is_partial_fit", "fit only part of the front", U::None,
         KEL_PARAM_FIELD(A, partialFits), nullptr, nullptr, nullptr, false},
        {"partial_extension_tol", "the extension below which a point is left out of a partial fit", U::Length,
         KEL_PARAM_FIELD(A, partialExtensionTols), nullptr, nullptr, nullptr, false},
    };
    return kRows;
}

}  // namespace KParams
