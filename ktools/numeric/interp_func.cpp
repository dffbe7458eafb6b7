#include "ktools/numeric/interp_func.hpp"

#include <cmath>

#include "ktools/base/except.hpp"

namespace KTools {

namespace {

constexpr WordCode kInterpScales[] = {{0, "LINEAR"}, {1, "LOGARITHMIC"}};

}  // namespace

const WordTable kInterpScaleWords{kInterpScales};

namespace {

// Linear interpolation between two points, in log10 of x and/or of y where the flags say so:
//   t = (x - x0) / (x1 - x0)            or  (log x - log x0) / (log x1 - log x0)
//   y = y0 + t (y1 - y0)                or  10^(log y0 + t (log y1 - log y0))
// so a power law y = c x^k is reproduced exactly (to rounding) on log-log axes.
double Interpolate(const UPair<double>& p0, const UPair<double>& p1, double x, int logX, int logY)
{
    double t;
    if (logX != 0) {
        const double lx0 = std::log10(p0.first);
        t = (std::log10(x) - lx0) / (std::log10(p1.first) - lx0);
    } else {
        t = (x - p0.first) / (p1.first - p0.first);
    }
    if (logY == 0) return p0.second + t * (p1.second - p0.second);
    const double ly0 = std::log10(p0.second);
    return std::pow(10.0, ly0 + t * (std::log10(p1.second) - ly0));
}

// Bisection over the ascending x of points[lo..hi]: narrows (lo, hi) to neighbours around x, or
// stops at the first probe whose x neither lies below nor above x (an exact hit, or a NaN
// argument) and answers that index. Answers -1 when no probe stopped it. At least one probe
// is made, also for two points.
int Bisect(const List<UPair<double>>& points, double x, int& lo, int& hi)
{
    do {
        const int mid = (lo + hi) / 2;
        if (x > points[mid].first)
            lo = mid;
        else if (x < points[mid].first)
            hi = mid;
        else
            return mid;
    } while (hi != lo + 1 && hi != lo);
    return -1;
}

}  // namespace

InterpFunc::InterpFunc(const List<double>& xs, const List<double>& ys, int modeValue)
    : mode(modeValue)
{
    KEL_ASSERT(ys.Count() >= xs.Count());
    for (int i = 0; i < xs.Count(); ++i) points.Append(UPair<double>{xs[i], ys[i]});
}

double InterpFunc::Evaluate(double x) const
{
    const int n = points.Count();
    if (mode == kRangeMode) {
        // Written so that a NaN argument, which compares false with everything, is outside.
        if (n == 0 || !(x >= points[0].first && x <= points[n - 1].first)) throw RangeException();
    } else {
        if (n == 0) return 0.0;  // nothing tabulated: the neutral value rather than a stray read
        if (x <= points[0].first || n == 1) return points[0].second;
        if (x >= points[n - 1].first) return points[n - 1].second;
    }
    if (n == 1) return points[0].second;  // range mode, x equal to the only point

    int lo = 0;
    int hi = n - 1;
    const int hit = Bisect(points, x, lo, hi);
    if (hit >= 0) return points[hit].second;  // a node's own value, never re-interpolated
    return Interpolate(points[lo], points[hi], x, logX, logY);
}

double InterpFunc::Evaluate(double x, int hint)
{
    const int n = points.Count();
    if (n == 0) {
        cursor = -1;
        return 0.0;
    }
    if (x <= points[0].first || n == 1) {
        cursor = 0;
        return points[0].second;
    }
    if (x >= points[n - 1].first) {
        cursor = n - 1;
        return points[n - 1].second;
    }

    int lo;
    int hi;
    if (hint >= 0 && hint < n - 1 && points[hint].first <= x && x <= points[hint + 1].first) {
        lo = hint;
        hi = hint + 1;
    } else {
        lo = 0;
        hi = n - 1;
        const int hit = Bisect(points, x, lo, hi);
        if (hit >= 0) {
            cursor = hit;
            return points[hit].second;
        }
    }
    cursor = lo;
    return Interpolate(points[lo], points[hi], x, logX, logY);
}

int InterpFunc::FindIndex(double x) const
{
    const int n = points.Count();
    if (n == 0) return -1;
    if (n == 1) return x == points[0].first ? 0 : -1;

    int lo = 0;
    int hi = n - 1;
    const int hit = Bisect(points, x, lo, hi);
    // A NaN stops the bisection too; it equals no point.
    if (hit >= 0 && x == points[hit].first) return hit;
    // The bisection never probes the last point, and may end before probing the first.
    if (x == points[0].first) return 0;
    if (x == points[n - 1].first) return n - 1;
    return -1;
}

void InterpFunc::SetValue(double x, double y)
{
    // A NaN compares equal to no x and would land on an arbitrary point or break the x order.
    if (std::isnan(x)) throw RangeException();

    const int n = points.Count();
    if (n == 0 || x > points[n - 1].first) {
        points.Append(UPair<double>{x, y});
        return;
    }
    if (x == points[0].first) {
        points[0].second = y;
        return;
    }
    if (x == points[n - 1].first) {
        points[n - 1].second = y;
        return;
    }
    if (n == 1 || x < points[0].first) {
        points.Insert(0, UPair<double>{x, y});
        return;
    }
    int lo = 0;
    int hi = n - 1;
    const int hit = Bisect(points, x, lo, hi);
    if (hit >= 0)
        points[hit].second = y;
    else
        points.Insert(hi, UPair<double>{x, y});
}

bool InterpFunc::Differs(const InterpFunc& other) const
{
    if (points.Count() != other.points.Count() || logX != other.logX || logY != other.logY) return true;
    for (int i = 0; i < points.Count(); ++i) {
        // != is true for NaN, so a table holding NaN differs even from itself.
        if (points[i].first != other.points[i].first || points[i].second != other.points[i].second)
            return true;
    }
    return false;
}

InterpFunc InterpFunc2D::NewCurve() const
{
    InterpFunc curve;
    curve.logX = logX;
    curve.logY = logY;
    curve.mode = InterpFunc::kClampMode;
    return curve;
}

int InterpFunc2D::Locate(double param, bool& exists) const
{
    const int m = params.Count();
    exists = false;
    if (m == 0 || param > params[m - 1]) return m;
    exists = true;
    if (param == params[0]) return 0;
    if (param == params[m - 1]) return m - 1;
    exists = false;
    if (param < params[0]) return 0;  // also the one-curve case

    int lo = 0;
    int hi = m - 1;
    do {
        const int mid = (lo + hi) / 2;
        if (param > params[mid]) {
            lo = mid;
        } else if (param < params[mid]) {
            hi = mid;
        } else {
            exists = true;
            return mid;
        }
    } while (hi != lo + 1 && hi != lo);
    return hi;
}

void InterpFunc2D::SetValue(double x, double param, double y)
{
    if (std::isnan(param) || std::isnan(x)) throw InterpFunc::RangeException();
    bool exists = false;
    const int index = Locate(param, exists);
    if (exists)
        curves[index].SetValue(x, y);
    else
        InsertCurveWithPoint(index, x, param, y);
}

void InterpFunc2D::AddParameter(double param)
{
    if (std::isnan(param)) throw InterpFunc::RangeException();
    bool exists = false;
    const int index = Locate(param, exists);
    if (!exists) InsertCurve(index, param);
}

void InterpFunc2D::InsertCurve(int index, double param)
{
    curves.Insert(index, NewCurve());
    params.Insert(index, param);
}

void InterpFunc2D::InsertCurveWithPoint(int index, double x, double param, double y)
{
    InterpFunc curve = NewCurve();
    curve.points.Append(UPair<double>{x, y});
    curves.Insert(index, curve);
    params.Insert(index, param);
}

}  // namespace KTools
