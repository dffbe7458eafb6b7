#pragma once
// The EXTENSION and KINK_ANGLE files and the plot titles of the per-front profiles the front
// fitting uses: per front the raw (position, value) pairs and the samples of the polynomial
// fitted through them. Free of any toolkit; the page asks for the file and shows the plots.
#include <iosfwd>
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"

class FlawFront;

using ProfilePoints = KTools::List<KTools::UPair<double>>;

/// One front's profile: its raw pairs and its fit samples.
struct FrontProfile {
    ProfilePoints raw;
    ProfilePoints fit;
};

namespace FrontProfileFiles {

/// One data line without its newline: x right-aligned in 22 characters, a blank, y; both with
/// 15 significant digits in the stream's general format, in the "C" locale.
std::string DataLine(double x, double y);

/// The whole file: `keyword` ("EXTENSION" or "KINK_ANGLE"), the version, the number of fronts,
/// then per front (numbered from 0) its raw and fit blocks. Every line ends with a newline.
void Write(std::ostream& out, const char* keyword, const KTools::List<FrontProfile>& fronts);

/// The profiles of the first `fronts` fronts the fitter holds: extensions, or kink angles with
/// `kink`; a fit of at most `order` (-1: none) without the points ignored at either end.
/// `keptOrders` and `correlations` (when given) receive each fit's order and coefficient.
KTools::List<FrontProfile> Collect(FlawFront& fitter, int fronts, bool kink, int order, int ignoreFirst,
                                   int ignoreLast, KTools::List<int>* keptOrders = nullptr,
                                   KTools::List<double>* correlations = nullptr);

/// The plot title of front `front` (numbered from 0): without a fit (order -1) "Crack front:
/// N", else with the order kept and the correlation coefficient.
std::string PlotTitle(int front, int fitOrder, int keptOrder, double correlation);

}  // namespace FrontProfileFiles

namespace GrowthFactorHandOver {

/// The front multipliers from the per-front grow flags and factors: the factor of a front set
/// to grow, 0 for one that is not. A front set to grow with a factor of exactly 0 logs the
/// warning "Crack growth flag is true, but factor = 0.0" and keeps the 0.
KTools::List<double> Multipliers(const KTools::List<bool>& grow, const KTools::List<double>& factors);

}  // namespace GrowthFactorHandOver
