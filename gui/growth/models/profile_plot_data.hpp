#pragma once
// What the "Display" buttons of the fitting group plot: per front of the fitting record, the
// extension (or kink angle) at each growth point against the point's position along the front,
// and, for the kink-angle/extension polynomial fit, the polynomial through them, with the title
// that names the front, the order the fit kept and its correlation. Free of any toolkit.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class FlawFront;

struct ProfilePlotData {
    KTools::List<KTools::UPair<double>> raw;  ///< one (position, value) pair per growth point
    KTools::List<KTools::UPair<double>> fit;  ///< samples of the fitted polynomial (may be empty)
    KTools::String title;
};

/// The highest order "Display" fits: the shown order for the kink-angle/extension polynomial
/// fit type, else -1 (no fit).
int DisplayFitOrder(int fitType, int order);

/// One plot per front of `fitter` (`fronts` of them): kink angles (radians) when `kink`, else
/// extensions. A polynomial of at most `maxOrder` is fitted; -1 plots the raw data alone, titled
/// by the front alone. `ignoreFirst` and `ignoreLast` points are left out of the fit at the ends.
KTools::List<ProfilePlotData> ProfilePlots(FlawFront& fitter, int fronts, bool kink, int maxOrder, int ignoreFirst,
                                           int ignoreLast);

/// The EXTENSION (KINK_ANGLE when `kink`) file text of the plots: the fronts numbered from 0,
/// each with its raw pairs and fit samples, numbers in the "C" locale with 15 significant digits
/// and x right-aligned in 22 characters.
KTools::String ProfileFileText(const KTools::List<ProfilePlotData>& plots, bool kink);
