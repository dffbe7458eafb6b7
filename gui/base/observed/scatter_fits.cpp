/*
 * Keeps the constant table of curve fits and runs one of them on a set of points. A caller looks
 * up an entry by family and kind or by menu command and passes it to Run, which checks the point
 * counts, chooses the fitter by family and returns a self-contained Outcome. Nothing is remembered
 * between calls, and the entry pointers handed out stay valid because the table is static.
 */
#include "gui/base/observed/scatter_fits.hpp"

#include "ktools/numeric/poly_fit.hpp"

namespace ScatterFit {

namespace {

// Both lookups return the first match, so each family and kind pair and each command id must stay
// unique. The parameter count also sets a polynomial's degree: the second row has 3 parameters and
// so degree 2.
const Kind kKinds[kKindCount] = {
    {kPolynomial, 0, 68, "Linear: y=a+bx", "Linear fit.", "y = a + bx", 2, nullptr},
    {kPolynomial, 1, 69, "Polynomial_2: y=a+bx+cx^2", "2nd order polynomial fit.", "y = a + bx + cx^2", 3, nullptr},
    {kPolynomial, 2, 70, "Polynomial_3: y=a+bx+cx^2+dx^3", "3rd order polynomial fit.", "y = a + bx + cx^2 + dx^3", 4,
     nullptr},
    {kNonlinear, 0, 72, "PowerLaw: y=a(x^b)", "Power-law Levenberg-Marquardt fit.", "y = ax^b", 2, KTools::PowerLaw},
    {kNonlinear, 1, 73, "PowerLaw+c: y=a(x^b)+c", "Power-law + constant Levenberg-Marquardt fit.", "y = ax^b + c", 3,
     KTools::PowerLawOffset},
    {kNonlinear, 2, 74, "PowerLaw2: y=a(x^b)+c(x^d)", "Two term Power-law Levenberg-Marquardt fit.", "y = ax^b + cx^d", 4,
     KTools::TwoTermPowerLaw},
    {kNonlinear, 3, 75, "Exponential: y=a(e^(bx))+c", "Exponential Levenberg-Marquardt fit.", "y = ae^{bx} + c", 3,
     KTools::ExponentialOffset},
};

// Leaves `ok`, the correlation and both lists at their defaults, so that no part of a failed fit
// reaches the caller.
Outcome Failed(const Kind& fit)
{
    Outcome outcome;
    outcome.titleLine = TitleLine(fit, false, 0.0);
    return outcome;
}

}  // namespace

const Kind* Kinds() { return kKinds; }

const Kind* Find(int family, int kind)
{
    for (const Kind& k : kKinds)
        if (k.family == family && k.kind == kind) return &k;
    return nullptr;
}

const Kind* FindByCommand(int commandId)
{
    for (const Kind& k : kKinds)
        if (k.commandId == commandId) return &k;
    return nullptr;
}

KTools::List<double> StartValues(const Kind& fit, const KTools::List<double>& ys)
{
    KTools::List<double> values;
    // The test for no data must come before the first and last y are read below.
    if (fit.family != kNonlinear || ys.Count() == 0) return values;
    // a, b, c, d: the first y, one half, the last y, one half.
    const double pattern[4] = {ys[0], 0.5, ys[-1], 0.5};
    // With ys 7.5, 1, 2, -3.25 a three-parameter model gets 7.5, 0.5, -3.25.
    for (int k = 0; k < fit.parameterCount && k < 4; ++k) values.Append(pattern[k]);
    return values;
}

Outcome Run(const Kind& fit, const KTools::List<double>& xs, const KTools::List<double>& ys)
{
    // Fewer points than parameters leave the model undetermined: nothing is run or drawn.
    if (xs.Count() != ys.Count() || xs.Count() < fit.parameterCount) return Failed(fit);

    Outcome outcome;
    if (fit.family == kPolynomial) {
        const KTools::XYPolyFit poly(xs, ys, fit.Degree(), 0, 0);
        // Checked before any result is read; enough points can still be unfit, such as three with
        // the same x.
        if (!poly.IsValid() || !poly.HasCoefficients()) return Failed(fit);
        outcome.correlation = poly.Correlation();
        outcome.parameters = poly.Coefficients();
        poly.Sample(outcome.samples);
    } else {
        KTools::XYFuncFit nonlinear(xs, ys);
        nonlinear.SetModel(fit.model, fit.parameterCount);
        // Model and start values must be in place before Fit, and both take their length from the
        // same parameter count.
        nonlinear.SetStartValues(StartValues(fit, ys));
        if (!nonlinear.Fit()) return Failed(fit);
        outcome.correlation = nonlinear.Correlation();
        outcome.parameters = nonlinear.Parameters();
        nonlinear.Sample(outcome.samples);
    }
    outcome.ok = true;
    outcome.titleLine = TitleLine(fit, true, outcome.correlation);
    return outcome;
}

KTools::String TitleLine(const Kind& fit, bool ok, double correlation)
{
    // The correlation is ignored here, so failing callers may pass any number.
    if (!ok) return KTools::String::Format("$%s \\colon \\ {\\rm error}$", fit.modelName);
    return KTools::String::Format("$%s \\colon \\ {\\rm coeff} = %.3f$", fit.modelName, correlation);
}

}  // namespace ScatterFit
