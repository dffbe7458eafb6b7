/*
 * Turns a list of contour levels into label texts that share one precision. LegendValuePrecision
 * looks for the coarsest power of ten that still separates neighbouring levels, and
 * FormatLegendValues scales the absolute values by it into integer digit strings. The shortest
 * digit string of a nonzero level then helps to choose one label shape for the whole list, so the
 * labels stay comparable. Signs are added at the end, because the digit strings carry none.
 */
#include "viewer/models/contours/legend_format.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Viewer {

namespace {

// Scaled values beyond the 32-bit range are pinned to its ends rather than overflowing.
int Clamp32(double x)
{
    // NaN is the one value unequal to itself. It passes neither range test below, and casting it
    // to int would be undefined.
    if (!(x == x)) return 0;
    if (x >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (x <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(x);  // truncation toward zero
}

// For non-negative x a half goes up: 2.5 becomes 3.
int Round32(double x) { return Clamp32(std::trunc(x + 0.5)); }

// True when the scaled levels keep every pair of distinct neighbours apart.
template <typename Scale>
bool KeepsApart(const KTools::List<double>& v, Scale scale)
{
    // Reads the first level unasked, so the list must not be empty; LegendValuePrecision returns
    // early for an empty one.
    int g = Round32(scale(v[0]));
    for (int i = 1; i < v.Count(); ++i) {
        // Equal levels can never be separated, and without this skip they would make each
        // precision fail.
        if (v[i] == v[i - 1]) continue;
        const int h = Round32(scale(v[i]));
        if (h == g) return false;
        g = h;
    }
    return true;
}

}  // namespace

int LegendValuePrecision(const KTools::List<double>& v)
{
    if (v.Count() == 0) return 0;
    // Index -1 is the last element. In an ascending list the largest magnitude sits at one of the
    // two ends.
    const double big = std::max(std::fabs(v[0]), std::fabs(v[-1]));
    if (big == 0.0 || !std::isfinite(big)) return 0;
    const int q = static_cast<int>(std::ceil(std::log10(big)));
    // Tries the coarsest power first. For 1000, 1500, 2000 q is 4: p = 3 gives 1, 2, 2 and fails,
    // p = 2 gives 10, 15, 20 and is returned. The loop stops above 0, so separable levels never
    // get precision 0, and 1, 2, 3 go on to -1.
    for (int p = q - 1; p > std::max(q - 16, 0); --p) {
        const double power = std::pow(10.0, p);
        if (KeepsApart(v, [power](double x) { return x / power; })) return p;
    }
    // A single level has no neighbour to be told from, so one of magnitude 10 or less gets one
    // decimal.
    if (v.Count() < 2) return -1;
    for (int n = -1; n >= -16; --n) {
        const double f = std::pow(10.0, -n);
        if (KeepsApart(v, [f](double x) { return f * x; })) return n;
    }
    return -17;
}

KTools::String GroupThousands(const KTools::String& digits, char groupChar)
{
    std::string rest = digits.CStr();
    std::string out;
    // Strictly more than 3, so that "123" gets no leading separator. The input must be bare
    // digits, since a sign would be counted as one.
    while (rest.size() > 3) {
        out = std::string(1, groupChar) + rest.substr(rest.size() - 3) + out;
        rest.erase(rest.size() - 3);
    }
    return KTools::String((rest + out).c_str());
}

KTools::String PowerOfTenText(int n)
{
    if (n >= 0) return KTools::String("\\times 10^") + KTools::String::Format("{%d}", n);
    return KTools::String("\\times 10^") + KTools::String::Format("{-%d}", -n);
}

KTools::List<KTools::String> FormatLegendValues(const KTools::List<double>& values, int maxDigits, char decimalChar,
                                                char groupChar)
{
    KTools::List<KTools::String> labels;
    const int k = values.Count();
    if (k == 0) return labels;
    const int P = LegendValuePrecision(values);
    const int M = maxDigits;
    KTools::List<std::string> digits;
    for (int i = 0; i < k; ++i) {
        const double a = std::fabs(values[i]);
        int d;
        // Within 0 to M the value is cut, not rounded: 12.5 gives 12. Both scaled cases round.
        if (P < 0)
            d = Round32(a * std::pow(10.0, -P));
        else if (P >= M + 1)
            d = Round32(a / std::pow(10.0, P));
        else
            d = Clamp32(a);
        digits.Append(std::to_string(d < 0 ? 0 : d));
    }
    // The fewest digits of a nonzero level. It stays -1 when all levels are zero, but then P is 0
    // and the plain integer shape below does not use it.
    int L = -1;
    for (int i = 0; i < k; ++i)
        if (values[i] != 0.0 && (L < 0 || static_cast<int>(digits[i].size()) < L)) L = static_cast<int>(digits[i].size());
    const std::string dec(1, decimalChar);
    for (int i = 0; i < k; ++i) {
        const double v = values[i];
        std::string d = digits[i];
        const int len = static_cast<int>(d.size());
        const std::string prefix = v < 0.0 ? "$-" : "$";
        std::string label;
        // Each nonzero level has more digits than decimals. For 12345.6 with P = -1 the digits
        // 123456 split after len + P = 5 into "12,345" and "6".
        if (P < 0 && -P - L < 0) {
            if (v == 0.0) {
                label = "$0" + dec + "0$";
            } else {
                const int intLen = std::max(0, len + P);
                const std::string integer = GroupThousands(d.substr(0, intLen).c_str(), groupChar).CStr();
                label = prefix + integer + dec + d.substr(intLen) + "$";
            }
        } else if (P < 0 && -P - L >= 0 && -P - L <= M) {
            if (v == 0.0) {
                label = "$0" + dec + "0$";
            } else {
                // Zeros needed after the decimal point. With P = -4 the digits "1" need 3 and give
                // 0.0001. A negative z means that digits reach left of the point: "10" with P = -1
                // gives 1.0.
                const int z = -P - len;
                std::string integer, fraction;
                if (z >= 0) {
                    integer = "0";
                    fraction = std::string(z, '0') + d;
                } else {
                    integer = d.substr(0, -z);
                    fraction = d.substr(-z);
                }
                label = prefix + integer + dec + fraction + "$";
            }
        } else if (P < 0 || P > M) {
            // The exponent is set so that the shortest level has one digit before the point;
            // longer ones get more, as all share this power.
            const std::string x = PowerOfTenText(L + P - 1).CStr();
            if (v == 0.0) {
                label = "$0" + dec + "0" + x + "$";
            } else {
                const int g = std::max(1, len - L + 1);
                if (g == len) d += "0";
                // A small level can round to zero beside large ones, as -1 does next to 10000 and
                // 20000, and must then not read as minus zero.
                const bool allZero = d.find_first_not_of('0') == std::string::npos;
                const std::string sign = v < 0.0 && !allZero ? "$-" : "$";
                label = sign + d.substr(0, g) + dec + d.substr(g) + x + "$";
            }
        } else {
            label = v == 0.0 ? "$0$" : prefix + GroupThousands(d.c_str(), groupChar).CStr() + "$";
        }
        labels.Append(KTools::String(label.c_str()));
    }
    return labels;
}

}  // namespace Viewer
