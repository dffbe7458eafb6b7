// The fits the driver runs itself: the Hermite fit of a closed front, the kink-extension road,
// the single fixed-order polynomial, the no-fit road, their quality tests, and storing results.
#include <algorithm>
#include <cmath>
#include <new>

#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/numeric/hermite_fit.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/numeric/space_poly_fit.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

// Four groups of consecutive points sharing their boundary points.
List<List<Vec3D>> HermiteGroups(const List<Vec3D>& points)
{
    // Integer division sets the bounds: 10 points give the groups 0-2, 2-5, 5-7 and 7-9. The min
    // holds the last group at the final point, where n * 4 / 4 would be one past it.
    const int n = points.Count();
    List<List<Vec3D>> groups;
    for (int i = 0; i < 4; ++i) {
        List<Vec3D> group;
        const int last = std::min(n * (i + 1) / 4, n - 1);
        for (int k = n * i / 4; k <= last; ++k) group.Append(points[k]);
        groups.Append(group);
    }
    return groups;
}

// Returns false for fewer than four points, a failed fit or an empty result, so callers can keep
// their own points in those cases.
bool ClosedHermite(const List<Vec3D>& points, List<Vec3D>& fitted)
{
    if (points.Count() < 4) return false;
    KTools::XYZHermiteFit fit(HermiteGroups(points), 4, true);
    if (!fit.Fit()) return false;
    fitted = fit.FittedPoints();
    return fitted.Count() > 0;
}

// Both bounds are clamped, and bounds that cross give an empty list. Cutting 2 from the start and
// 3 from the end of 10 values keeps indices 2 to 6.
template <typename T>
List<T> Range(const List<T>& values, int first, int endExclusive)
{
    List<T> out;
    for (int i = std::max(first, 0); i < std::min(endExclusive, values.Count()); ++i) out.Append(values[i]);
    return out;
}

}  // namespace

void FlawFront::StoreFitResult(int m, const Points& R, const Points& Q, const List<double>& S)
{
    EnsureFitFront(m);
    fitNewPoints[m] = R;
    fitOldPoints[m] = Q;
    fitExtensions[m] = S;
    // The three lists belong together point by point. A mismatch is reported, but the lists have
    // been stored all the same.
    if (R.Count() != Q.Count() || R.Count() != S.Count()) FrontFitWarning("Error during fitting");
}

// Smooths the new points with the closed Hermite fit and keeps the extensions already stored. If
// the fit fails, the unsmoothed points are stored, and the result is true either way.
bool FlawFront::FitClosedFront(int m, Points& R, Points& Q, List<double>& S)
{
    EnsureFitFront(m);
    R = newPoints[m];
    Q = oldPoints[m];
    S = fitExtensions[m];
    Points fitted;
    if (ClosedHermite(R, fitted)) R = fitted;
    StoreFitResult(m, R, Q, S);
    R = fitNewPoints[m];
    Q = fitOldPoints[m];
    S = fitExtensions[m];
    return true;
}

// Scores the closed fit without storing its points: -1 when it cannot be made, 0 when its point
// count differs, a negative product at the first point that moved backwards, otherwise 1.
double FlawFront::CheckClosedFit(int m)
{
    Points P = newPoints[m];
    Points O = oldPoints[m];
    if (P.Count() != O.Count()) {
        ProjectToOldFront(m, P, O, 0.0);
        P = newPoints[m];
        O = oldPoints[m];
    }
    Points H;
    if (!ClosedHermite(P, H)) return -1.0;
    if (H.Count() != P.Count()) return 0.0;
    for (int j = 1; j <= H.Count() - 2 && j < O.Count(); ++j) {
        // Negative when the fitted point lies more than 90 degrees away from the measured advance,
        // seen from the old point. The value is not normalized, so its sign matters rather than
        // its size.
        const double x = (H[j] - O[j]).Dot(P[j] - O[j]);
        if (x < 0.0) return x;
    }
    return 1.0;
}

// Fits no polynomial: it cuts the discarded ends, extends and evens both ends, then projects the
// result onto the old front. True means that no end crossing was found.
bool FlawFront::FitKinkExtensionPoly(int m, FitList& fitParams, Points& R, Points& Q, List<double>& S)
{
    EnsureFitFront(m);
    FitFrontParams::FitData& entry = fitParams[m];
    R = newPoints[m];
    Q = oldPoints[m];
    S = fitExtensions[m];
    if (R.Count() != S.Count()) {
        // ProjectToOldFront recomputes the stored extensions, so S has to be read again after it.
        ProjectToOldFront(m, R, Q, 0.0);
        S = fitExtensions[m];
    }
    const int ds = entry.discardStart;
    const int de = entry.discardEnd;
    if (ds > 0 || de > 0) {
        // Q is not cut along with R, because the projection below rebuilds it from the final R.
        R = Range(R, ds, R.Count() - de);
        S = Range(S, ds, S.Count() - de);
    }
    // Too few points are left to extend, so the caller gets the uncut lists back together with
    // false.
    if (R.Count() <= 4) {
        R = newPoints[m];
        Q = oldPoints[m];
        S = fitExtensions[m];
        return false;
    }
    double reachedStart = 0.0;
    double reachedEnd = 0.0;
    ExtrapolateFrontStart(R, entry, reachedStart);
    EvenEndSpacing(R, false);
    ExtrapolateFrontEnd(R, entry, reachedEnd);
    EvenEndSpacing(R, true);
    // Written back only after both ends are done, so each extrapolation sees the values the caller
    // asked for; afterwards the entry holds what was reached.
    entry.extrapolateStart = reachedStart;
    entry.extrapolateEnd = reachedEnd;
    ProjectToOldFront(m, R, Q, 0.0);
    const int e = FindEndCrossing(m, R, Q, 0.0);
    if (e < 0) {
        // The projection stored the matching points and extensions, and reading all three back
        // keeps the lists the same length.
        R = fitNewPoints[m];
        Q = fitOldPoints[m];
        S = fitExtensions[m];
        return true;
    }
    KTools::Logger::Instance().Warning(KTools::Translate("Intersection of new and old segments of front %d at end %d"),
                                       m + 1, e);
    return false;
}

// Fits one polynomial of the given order and widens its sampled range until both ends classify as
// out of the model. If that does not succeed, it samples the plain range and extrapolates the
// ends. Even when it returns false after the projection, the stored fit of front m has been
// replaced.
bool FlawFront::FitFixedOrderPoly(int m, FitList& fitParams, Points& R, Points& Q, List<double>& S)
{
    EnsureFitFront(m);
    FitFrontParams::FitData& entry = fitParams[m];
    R = newPoints[m];
    Q = oldPoints[m];
    S = fitExtensions[m];
    // Percentages become curve parameters: 5 at both ends samples from -0.05 to 1.05.
    double c = -entry.extrapolateStart / 100.0;
    double g = 1.0 + entry.extrapolateEnd / 100.0;
    const KTools::XYZPolyFit fit(entry.polyOrder, R, entry.discardStart, entry.discardEnd, false);
    Points L = fit.Coefficients().Count() > 0 ? fit.ResampleEvenly(c, g, 1.0) : Points();
    // A resampling may lose up to two points: 10 points need at least 8 samples.
    if (L.Count() < R.Count() - 2 || L.Count() == 0) {
        FrontFitWarning("Error fitting front points");
        return false;
    }
    bool sOpen = true;
    bool eOpen = true;
    const double sp = pointSpacing;
    bool success = false;
    int i = 0;
    for (;;) {
        bool skipToCrossing = false;
        if (sOpen) {
            if (Classify(L[0], sp) == 3) {
                sOpen = false;
            } else if (i >= 2) {
                // From the third pass on, an end that misses the full margin may pass with half
                // the point spacing, and with a quarter once the other end is settled.
                if (Classify(L[0], 0.5 * sp) == 3) sOpen = false;
                else if (!eOpen) {
                    sOpen = Classify(L[0], 0.25 * sp) != 3;
                    skipToCrossing = true;
                }
            }
        }
        if (eOpen && !skipToCrossing) {
            if (Classify(L[-1], sp) == 3) {
                eOpen = false;
            } else if (i >= 2) {
                if (Classify(L[-1], 0.5 * sp) == 3) eOpen = false;
                else if (!sOpen) eOpen = Classify(L[-1], 0.25 * sp) != 3;
            }
        }
        if (autoAdjust && FindEndCrossing(m, R, Q, 0.0) < 0) {
            // Each pass moves an open end by 0.01, one percent of the fitted range; a settled end
            // stays where it is.
            if (sOpen) c -= 0.01;
            if (!sOpen && !eOpen) {
                success = true;
                break;
            }
            if (eOpen) g += 0.01;
            L = fit.ResampleEvenly(c, g, 1.0);
            ++i;
            // After 26 widenings the loop gives up and falls through to the extrapolation below.
            // Without autoAdjust the range is never widened, so the first pass decides.
            if (i <= 25) continue;
        }
        if (!sOpen && !eOpen) {
            success = true;
            break;
        }
        // The widened range is dropped and the ends are extended from the plain 0 to 1 samples
        // instead. Since success stays false, the reached values set here are not overwritten
        // below.
        L = fit.ResampleEvenly(0.0, 1.0, 1.0);
        double reachedStart = 0.0;
        double reachedEnd = 0.0;
        ExtrapolateFrontStart(L, entry, reachedStart);
        EvenEndSpacing(L, false);
        ExtrapolateFrontEnd(L, entry, reachedEnd);
        EvenEndSpacing(L, true);
        entry.extrapolateStart = reachedStart;
        entry.extrapolateEnd = reachedEnd;
        break;
    }
    if (success) {
        // Undoes the conversion made at the top, so c = -0.07 is reported as 7 percent.
        entry.extrapolateStart = -100.0 * c;
        entry.extrapolateEnd = 100.0 * (g - 1.0);
    }
    R = L;
    ProjectToOldFront(m, R, Q, 0.0);
    const int e = FindEndCrossing(m, R, Q, 0.0);
    if (e >= 0) {
        KTools::Logger::Instance().Warning(KTools::Translate("Intersection of new and old segments of front %d at end %d"),
                                           m + 1, e);
        return false;
    }
    // The ends are tested again because the projection may have removed an end point. Without
    // autoAdjust, or with fewer than three points, their position is not a condition.
    if (!autoAdjust || R.Count() < 3 ||
        (Classify(R[0], 0.25 * pointSpacing) == 3 && Classify(R[-1], 0.25 * pointSpacing) == 3)) {
        R = fitNewPoints[m];
        Q = fitOldPoints[m];
        S = fitExtensions[m];
        return true;
    }
    return false;
}

// Returns 1 when the polynomial stays close to the points compared with how far the front grew,
// and -1 as soon as one test fails.
double FlawFront::CheckFixedOrderFit(int m, int order, int ds, int de)
{
    Points P = newPoints[m];
    Points O = oldPoints[m];
    if (ds + de > 0) {
        P = Range(P, ds, P.Count() - de);
        O = Range(O, ds, O.Count() - de);
    }
    int n = P.Count();
    if (n == 0) return -1.0;
    if (O.Count() != n) {
        ProjectToOldFront(m, P, O, 0.0);
        P = newPoints[m];
        O = oldPoints[m];
        n = P.Count();
        if (O.Count() != n) return -1.0;
    }
    double ext = 0.0;
    for (int i = 0; i < n; ++i) ext += (P[i] - O[i]).Length();
    ext /= n;
    const KTools::XYZPolyFit fit(order, P, 0, 0, false);
    if (fit.Coefficients().Count() == 0) return -1.0;
    const Points F = fit.Sample(n);
    if (F.Count() != n) return -1.0;
    List<double> d;
    double dm = 0.0;
    for (int i = 0; i < n; ++i) {
        d.Append((P[i] - F[i]).Length());
        dm += d[-1];
    }
    dm /= n;
    // The mean misfit must not exceed the mean extension: a misfit of 0.12 on a growth of 0.1 is
    // rejected.
    if (ext < dm) return -1.0;
    int far = 0;
    for (double v : d)
        if (v > 5.0 * dm) ++far;
    // Up to a tenth of the points may be off by more than five times the mean: with 20 points, two
    // pass and three fail.
    if (far > 0.1 * n) return -1.0;
    // A cosine of 0.05 is about 87 degrees, so each fitted point must lie on the side of the old
    // front towards which the measured point moved.
    for (int i = 0; i < n; ++i)
        if ((P[i] - O[i]).Normalized().Dot((F[i] - O[i]).Normalized()) < 0.05) return -1.0;
    return 1.0;
}

// Keeps the points as they are and only extends the ends, given more than three points. There is
// no end-crossing test, and the result is always true.
bool FlawFront::FitNoSmoothing(int m, FitList& fitParams, Points& R, Points& Q, List<double>& S)
{
    EnsureFitFront(m);
    FitFrontParams::FitData& entry = fitParams[m];
    R = newPoints[m];
    Q = oldPoints[m];
    S = fitExtensions[m];
    if (R.Count() > 3) {
        double reachedStart = 0.0;
        double reachedEnd = 0.0;
        ExtrapolateFrontStart(R, entry, reachedStart);
        ExtrapolateFrontEnd(R, entry, reachedEnd);
        entry.extrapolateStart = reachedStart;
        entry.extrapolateEnd = reachedEnd;
    }
    ProjectToOldFront(m, R, Q, 0.0);
    R = fitNewPoints[m];
    Q = fitOldPoints[m];
    S = fitExtensions[m];
    return true;
}

// Rebuilds oldPts as the closest old-front points and stores both lists with new extensions as the
// fit of front m. newPts may come back one point shorter at either end.
void FlawFront::ProjectToOldFront(int m, Points& newPts, Points& oldPts, double tol)
{
    oldPts.Clear();
    int g = m < geomFrontPoints.Count() && m < geomFrontIndex.Count() ? geomFrontIndex[m] : -1;
    int segment = -1;
    double best = refLength * 1e12;
    for (const Vec3D& p : newPts) {
        Vec3D closest = p;
        ClosestGeomPoint(p, g, segment, best, closest);
        oldPts.Append(closest);
    }
    // Two new points beyond the old front's end match its end point; the outer one goes when
    // the inner one, the new end, is itself clearly out of the model: by the margin the fits
    // accept an end with. An inner point only just through the surface would leave an end on
    // the surface, and whether the fit then passed would hang on where its samples fell.
    const double endMargin = 0.25 * pointSpacing;
    if (oldPts.Count() > 3 && oldPts[0] == oldPts[1] && Classify(newPts[1], endMargin) == 3) {
        oldPts.Remove(0);
        newPts.Remove(0);
    }
    // The count is tested again after the first removal: with four points and both ends doubled,
    // the start goes and the end stays, leaving three.
    if (oldPts.Count() > 3 && oldPts[-1] == oldPts[-2] && Classify(newPts[-2], endMargin) == 3) {
        oldPts.Remove(oldPts.Count() - 1);
        newPts.Remove(newPts.Count() - 1);
    }
    EnsureFitFront(m);
    fitNewPoints[m] = newPts;
    fitOldPoints[m] = oldPts;
    // This call gets the front's index and not the lists, so both must be stored before it.
    ComputeFitExtensions(m, tol);
}

// Puts one midpoint into each gap wider than 1.95 times the median, with the mean of the
// neighbouring extensions. Gaps 1, 1, 2, 1 have the median 1, so the third is split; a gap of 4
// would also get a single point.
void FlawFront::FillFitGaps(Points& points, List<double>& extensions)
{
    if (points.Count() < 2) return;
    List<double> gaps;
    for (int i = 1; i < points.Count(); ++i) gaps.Append((points[i] - points[i - 1]).Length());
    List<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double b = sorted[sorted.Count() / 2];
    if (b <= 0.0) return;
    Points newPoints;
    List<double> newExt;
    for (int i = 0; i < points.Count(); ++i) {
        if (i > 0 && gaps[i - 1] > 1.95 * b) {
            newPoints.Append((points[i - 1] + points[i]) * 0.5);
            if (i < extensions.Count()) newExt.Append((extensions[i - 1] + extensions[i]) / 2.0);
        }
        newPoints.Append(points[i]);
        if (i < extensions.Count()) newExt.Append(extensions[i]);
    }
    points = newPoints;
    extensions = newExt;
}

// Replaces the five points at one end by samples at equal parameter steps on a spline through
// them. Fronts of five points or fewer stay unchanged.
void FlawFront::EvenEndSpacing(Points& points, bool atEnd)
{
    const int n = points.Count();
    if (n <= 5) return;
    const int first = atEnd ? n - 5 : 0;
    Points five;
    for (int i = 0; i < 5; ++i) five.Append(points[first + i]);
    try {
        const KTools::BSpline3D spline(five, true);
        Points out;
        for (int i = 0; i < 5; ++i) out.Append(spline.Evaluate(0.25 * i));
        // Written back only after all five samples exist, so an exception leaves the points
        // untouched.
        for (int i = 0; i < 5; ++i) points[first + i] = out[i];
    } catch (const KTools::BSpline3D::InvalidPointsError&) {
        // Points the spline cannot carry (coincident neighbours) keep their spacing.
    }
}
