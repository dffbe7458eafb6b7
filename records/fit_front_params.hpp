#pragma once
// FitFrontParams: the crack-front fitting settings. For now only what every crack front record
// carries: the per-front fitting data (FitData) and the codes of the smoothing methods. The front
// fitting adds its own parameters and operations to this class.
//
// FitData lives inside CrackFront, which the crack-data script module reads in place: its field
// order and widths are frozen (pinned in records/crack_growth.hpp). Change none of them.
#include <cstdint>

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
};
