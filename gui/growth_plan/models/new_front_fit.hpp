#pragma once
// The fit of the new crack fronts of one interactive growth step, free of any toolkit: the
// repairs and automatic adjustments of the fitting settings, the front fitting itself, and the
// storing of the fitted fronts into the last crack step of the wizard's crack-history copy. It
// works on the wizard's private copies (history clone, fitter copy) only. The page shows the
// boxes the outcome asks for and draws the result.
#include "gui/growth_plan/models/fitting_options_data.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class CrackGrowth;
class FlawFront;
class FlawGeometry;

/// The preview's warning state, kept by the page between fits.
struct NewFrontFitState {
    bool warningsArmed = false;
    bool fitFailed = false;
    bool fitTypeSwitched = false;
    int switchedFront = -1;    ///< zero-based
    bool adjustmentDone = false;  ///< the automatic end-point adjustment runs once per page
};

/// What the fit works on: the page's copies and values. Pointers are not owned.
struct NewFrontFitInputs {
    CrackGrowth* history = nullptr;       ///< the wizard's crack-history clone
    FlawFront* fitter = nullptr;          ///< the wizard's fitting record
    const FlawGeometry* flaw = nullptr;   ///< null when no flaw is known
    KTools::List<bool> closedFronts;
    int kinkCriterion = 0;                ///< GrowthParams::KinkAngleStrategy code; 5 is planar
    int incrementMode = 0;                ///< 0 distance, 1 cycles, 2 time
    double requestedExtension = 0.0;      ///< the distance asked for in mode 0
    bool extensionsValid = false;
};

/// What one fit did.
struct NewFrontFitOutcome {
    bool ran = false;          ///< false: nothing was done (no valid extensions or no fronts)
    bool stored = false;       ///< the fitted fronts were written into the history
    bool invalidFit = false;   ///< show the "Invalid crack front fit" box once; draw nothing
    bool adjusted = false;     ///< the automatic end-point adjustment ran in this call
    bool scaleNodeChanged = false;
};

/// The page's title and text of the box of an invalid fit (translation keys).
inline constexpr const char* kInvalidFitTitle = "Invalid crack front fit";
inline constexpr const char* kInvalidFitText = "Invalid crack front fit! Check crack growth model and computed SIFs.";
inline constexpr const char* kFitSwitchTitle = "Fit type switch";
inline constexpr const char* kFitSwitchText = "Fit type was switched for front %d.\nVerify fit for all fronts before proceeding.";
inline constexpr const char* kFitOverlapTitle = "Growth/Extrapolation warning";
inline constexpr const char* kFitOverlapText = "Ends of new crack front overlap with old.\nVerify before proceeding.";

/// Fits and stores the new fronts. Repairs and adjusts the per-front lists of `options`, may
/// change `scaleNode` (the automatic adjustment and the extreme-extension rule), and writes the
/// returned fitting data back into `options` under `*updatingGuard` (may be null). Invalid
/// fits leave the history's stored fronts as they were.
NewFrontFitOutcome FitNewFrontsCore(const NewFrontFitInputs& in, FittingOptionsData& options, double& scaleNode,
                                    NewFrontFitState& state, bool* updatingGuard);

/// A front grows when its grow flag is set or the flag list is shorter than the fronts.
bool FrontGrows(const KTools::List<bool>& growFlags, int front);
