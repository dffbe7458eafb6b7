#pragma once
// The seven curve fits the scatter-data editor offers: polynomials of degree 1 to 3 by linear
// least squares, and four models by Levenberg-Marquardt from fixed starting values taken from
// the data. Free of any toolkit, so that the numbers can be checked without a display; the
// editor only copies the outcome into its plot.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/func_fit.hpp"

namespace ScatterFit {

/// Fit families; the kind numbers a model within its family.
inline constexpr int kNoFamily = -1;
inline constexpr int kPolynomial = 0;
inline constexpr int kNonlinear = 1;
inline constexpr int kNoKind = -1;

/// One offered fit: its place in the menu, its model and how many parameters it has.
struct Kind {
    int family;
    int kind;
    int commandId;           ///< message id of its menu entry
    const char* menuLabel;   ///< translation key of the menu entry
    const char* help;        ///< translation key of the entry's help text
    const char* modelName;   ///< math text shown in the plot's fit line
    int parameterCount;      ///< polynomial: degree + 1
    KTools::ModelFunction model;  ///< none for the polynomials
    int Degree() const { return family == kPolynomial ? parameterCount - 1 : 0; }
};

inline constexpr int kKindCount = 7;
/// The seven fits in menu order.
const Kind* Kinds();
/// The fit of a family and kind; nullptr for any other pair.
const Kind* Find(int family, int kind);
/// The fit whose menu entry sends `commandId`; nullptr for another id.
const Kind* FindByCommand(int commandId);

/// Starting values of a Levenberg-Marquardt fit: a = the first y, b = 0.5, c = the last y,
/// d = 0.5, as many as the model has parameters. Empty for a polynomial or without data.
KTools::List<double> StartValues(const Kind& fit, const KTools::List<double>& ys);

/// What a fit produced.
struct Outcome {
    bool ok = false;
    double correlation = 0.0;                    ///< between the data y and the fitted values
    KTools::List<double> parameters;             ///< polynomial: constant term first
    KTools::List<KTools::UPair<double>> samples; ///< the curve from the smallest to the largest x
    KTools::String titleLine;                    ///< the plot's fit line, success or error
};

/// Fits `fit` to the points (xs[i], ys[i]). Fails without running the fitter when there are
/// fewer points than the model has parameters or the lists differ in length; a polynomial
/// also fails when the data cannot be fitted (all x equal, for instance), rather than
/// showing a curve of zeros.
Outcome Run(const Kind& fit, const KTools::List<double>& xs, const KTools::List<double>& ys);

/// The plot's fit line: "$name \colon \ {\rm coeff} = r$" (three decimals) or, after a
/// failure, "$name \colon \ {\rm error}$".
KTools::String TitleLine(const Kind& fit, bool ok, double correlation);

}  // namespace ScatterFit
