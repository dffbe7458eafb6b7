#pragma once
// FitFrontParams: the crack-front fitting settings. For now only what every crack front record
// carries: the per-front fitting data (FitData) and the codes of the smoothing methods. The front
// fitting adds its own parameters and operations to this class.
//
// FitData lives inside CrackFront, which the crack-data script module reads in place: its field
// order and widths are frozen (pinned in records/crack_growth.hpp). Change none of them.
//
// Beside it: the table of fit-type names and the completion of a per-front list from the
// script parameters and the configured defaults (records/fit_front_params.cpp).
#include <cstdint>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/word_table.hpp"

class FitFrontParams {
public:
    /// How a new front is fitted through the grown points; the codes are stored in files.
    enum SmoothingOpts : int {
        KINK_EXTEN_POLY = 0,
        FIXED_ORDER_POLY = 1,
        MULTIPLE_POLY = 2,
        MOVING_POLY = 3,
        CUBIC_SPLINE = 4,
        NOFIT_EXTRAP = 5,
        NOFIT_NOEXTRAP = 6,
        HERMITIAN = 7,
    };

    /// Fitting data of one crack front: a plain value copied field by field. Extrapolations
    /// are percent of the front length; discards count end points left out of the fit.
    struct FitData {
        std::int32_t fitType = FIXED_ORDER_POLY;  ///< a SmoothingOpts code
        std::int32_t polyOrder = 3;
        std::int32_t discardStart = 0;            ///< points left out at the first end
        std::int32_t discardEnd = 0;              ///< points left out at the last end
        double extrapolateStart = 2.0;            ///< extrapolation at the first end
        double extrapolateEnd = 2.0;              ///< extrapolation at the last end
        std::int32_t multPolyRatio = 5;           ///< multiple-polynomial ratio
        std::int32_t mvPolyRange = 5;             ///< moving-polynomial range
        bool retainAllNodes = false;
        bool autoAdjustFit = true;
        bool isPartialFit = false;
        double partialExtensionTol = 0.0;

        bool operator==(const FitData&) const = default;
    };

    /// The smoothing method words with their codes, in the stored table's order ("CUBIC_SPLINE"
    /// stands before "MOVING_POLY"): the words of the smoothing_method keyword.
    static const KTools::WordTable kSmoothingMethodWords;

    /// The code of a fit-type name (exact comparison, first match in table order). Throws
    /// KTools::ExceptBase with code 125 and the name as its text for a name not in the table.
    static int SmoothingCode(const KTools::String& name);
    /// The name of a fit-type code; null for a code not in the table.
    static const char* SmoothingCodeName(int code);

    /// The configured defaults that complete short script lists (the FitFrontParameters
    /// configuration variables).
    struct Defaults {
        int smoothType = FIXED_ORDER_POLY;
        int polyOrder = 3;
        int discard = 0;
        double extrapolate = 2.0;
        int multPolyRatio = 5;
        int mvPolyRange = 5;
        bool retain = false;
        bool autoAdjust = true;
    };

    /// The fitting parameters of a growth command as given, one value (or, for discard and
    /// extrapolate, one list of up to two values) per front; any list may be empty.
    struct ScriptValues {
        KTools::List<KTools::String> smoothingMethods;
        KTools::List<int> polynomialOrders;
        KTools::List<KTools::List<int>> discards;
        KTools::List<KTools::List<double>> extrapolates;
        KTools::List<int> multPolyRatios;
        KTools::List<int> mvPolyRanges;
        KTools::List<bool> retainAllNodes;
        KTools::List<bool> autoAdjustFit;  ///< one value for all fronts: the first is used
        KTools::List<bool> partialFits;
        KTools::List<double> partialExtensionTols;
    };

    /// One entry per front: the list is as long as the longest of the smoothing types,
    /// orders, discards, extrapolations, multiple-poly ratios and retain flags, at least 1;
    /// missing values come from `defaults` (a front giving one discard or extrapolation value
    /// takes its second from `defaults` too); partial-fit values not given are false and 0.
    /// Throws as SmoothingCode for an unknown fit-type name.
    static KTools::List<FitData> BuildFitDataList(const ScriptValues& values, const Defaults& defaults);
};

/// Sets both extrapolations of entry `index` of `fits`; a negative index counts from the end
/// (-1 the last). False, the list unchanged, for an index outside it either way.
bool SetFitExtrapolation(KTools::List<FitFrontParams::FitData>& fits, int index, double start, double end);

/// The fitting of one front after fitting and extension are reset (a front split or removed):
/// fixed-order cubic, one end point discarded and 3 percent extrapolated at each end, a wider
/// moving-polynomial range (15), automatic adjustment on, no partial fit. The automatic growth
/// and the interactive growth step both reset through it.
FitFrontParams::FitData ResetFitData();
