/*
 * Fits the four-coefficient life curve and writes fitted curves as text. FitLifeCurve puts the
 * coefficients in a fixed order of terms, which is the order LifeEquation prints for type 1, id 2.
 * LifeEquationTerms decides which type and id pairs exist and how many coefficients each needs,
 * and LifeEquation relies on it before indexing.
 */
#include "gui/fretting/models/fret_life_fit.hpp"

#include "ktools/numeric/func_fit.hpp"

namespace FretGui {

using KTools::List;
using KTools::String;

LifeFit FitLifeCurve(const List<LifePoint>& points)
{
    LifeFit outcome;
    // Every early return hands back ok = false with no coefficients.
    if (points.Count() < 4) return outcome;
    List<double> xs, ys;
    for (int i = 0; i < points.Count(); ++i) {
        xs.Append(points[i].first);
        ys.Append(points[i].second);
    }
    KTools::XYFuncFit fit(xs, ys);
    fit.SetModel(KTools::TwoTermPowerLaw, 4);
    // The guesses use the first and last points as listed, so the order of the input affects where
    // the fit starts.
    fit.SetStartValues(List<double>{ys[0], 0.5, ys[ys.Count() - 1], 0.5});
    if (!fit.Fit()) return outcome;
    List<double> p = fit.Parameters();
    if (p.Count() != 4) return outcome;
    // a x^b + c x^d is the same curve with its terms swapped, and the fit may land on either
    // order: the term of the larger exponent goes first, so one curve always reads the same.
    if (p[3] > p[1]) p = List<double>{p[2], p[3], p[0], p[1]};
    outcome.coefficients = p;
    outcome.ok = true;
    return outcome;
}

int LifeEquationTerms(int type, int id)
{
    if (type == 0 && id >= 0 && id <= 2) return id + 2;
    if (type == 1) {
        static const int counts[4] = {2, 3, 4, 3};
        if (id >= 0 && id <= 3) return counts[id];
    }
    return 0;
}

namespace {

String G(double value) { return String::Format("%g", value); }
String S(double value) { return String(value); }

}  // namespace

String LifeEquation(int type, int id, const List<double>& c)
{
    const int terms = LifeEquationTerms(type, id);
    // Extra coefficients are ignored.
    if (terms == 0 || c.Count() < terms) return String();
    if (type == 0) {
        // The plus sign is fixed text, so a negative coefficient reads as "+-4".
        if (id == 0) return "y=" + G(c[0]) + " +" + G(c[1]) + " * x";
        if (id == 1) return "y=" + G(c[0]) + " +" + G(c[1]) + " * x" + " + " + G(c[2]) + " * x^2";
        return "y=" + G(c[0]) + " +" + G(c[1]) + " * x" + " +" + G(c[2]) + " * x^2" + " +" + G(c[3]) + " * x^3";
    }
    if (id == 0) return "y=" + G(c[0]) + " (x^" + S(c[1]) + ")";
    if (id == 1) return "y=" + G(c[0]) + " (x^" + S(c[1]) + ") +" + G(c[2]);
    if (id == 2) return "y=" + G(c[0]) + " (x^" + S(c[1]) + ") +" + G(c[2]) + " (x^" + S(c[3]) + ")";
    return "y=" + G(c[0]) + " (e^" + S(c[1]) + " * x) +" + G(c[2]);
}

}  // namespace FretGui
