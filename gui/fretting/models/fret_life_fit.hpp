#pragma once
// The life-data page's numbers, free of any toolkit: the four-term power law
// y = a x^b + c x^d fitted to (cycles, fretting parameter) points, and the equation texts the page
// shows for it and for every fit the scatter-data editor offers.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

namespace FretGui {

using LifePoint = KTools::UPair<double>;  ///< (cycles to initiation, fretting parameter)

/// The equation text shown before any fit.
inline constexpr const char* kLifeEquationStart = "y=a(x^b)+c(x^d)";

/// The outcome of the four-term fit.
struct LifeFit {
    bool ok = false;
    KTools::List<double> coefficients;  ///< a, b, c, d
};

/// Fits a x^b + c x^d to the points from a = the first point's y, b = 0.5, c = the last
/// point's y, d = 0.5. Fails with fewer than four points. The term of the larger exponent comes
/// first (b >= d).
LifeFit FitLifeCurve(const KTools::List<LifePoint>& points);

/// The equation text of fit type `type` (0 polynomial, 1 function) and id `id` with the
/// coefficients in the fit's own order; empty for an unknown pair or too few coefficients.
/// Coefficients print with "%g", exponents as the String number text ("%12.6f" or "%12.6e").
KTools::String LifeEquation(int type, int id, const KTools::List<double>& coefficients);

/// The number of coefficients the formula of type and id uses; 0 for an unknown pair.
int LifeEquationTerms(int type, int id);

}  // namespace FretGui
