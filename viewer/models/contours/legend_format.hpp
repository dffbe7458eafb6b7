#pragma once
// The number labels of the contour legend: one common precision for the whole list (the
// coarsest power of ten that keeps neighbouring distinct levels apart) and then every level as
// a grouped integer, a plain decimal or a mantissa with one common power of ten, each in math
// mode ("$...$") for the equation renderer.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace Viewer {

/// The precision P (an exponent of ten) of an ascending list of levels.
int LegendValuePrecision(const KTools::List<double>& values);
/// One label per level, in order, with at most `maxDigits` plain digits.
KTools::List<KTools::String> FormatLegendValues(const KTools::List<double>& values, int maxDigits, char decimalChar,
                                                char groupChar);
/// The digits with `groupChar` between groups of three counted from the right.
KTools::String GroupThousands(const KTools::String& digits, char groupChar);
/// "\times 10^{n}" (or "{-n}" for a negative n).
KTools::String PowerOfTenText(int n);

}  // namespace Viewer
