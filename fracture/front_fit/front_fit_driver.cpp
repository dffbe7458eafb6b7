// The front fitting driver: per front, the step threshold, partial-extension detection, the
// automatic adjustment of the fit settings, dispatch to the fit of the front's type and the
// fallbacks to a moving polynomial.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/front_fit/front_poly_fits.hpp"
#include "ktools/io/logger.hpp"

using KTools::List;
using KTools::Vec3D;
using Opts = FitFrontParams::SmoothingOpts;

// Fits each front under one step threshold shared by them all, and rewrites the caller's settings
// on the way, so that afterwards fitParams shows what was used. FitFrontPoints first gathers
// statistics over all the fronts, then settles discards and partial fitting per front, and only
// then reads the fit type that selects the routine. The small editors each change one entry and
// rely on state set before them: SwitchToMovingPoly reads autoAdjust, and the partial-fit editors
// read fitExtensions.
void FlawFront::ResetFixedOrderFit(FitList& fitParams, int m)
{
    FitFrontParams::FitData& e = fitParams[m];
    e.polyOrder = 3;
    e.discardStart = 1;
    e.discardEnd = 1;
    e.extrapolateStart = 2.0;
    e.extrapolateEnd = 2.0;
}

void FlawFront::SetDiscard(FitList& fitParams, int m, int end, int count)
{
    if (end == 0) fitParams[m].discardStart = count;
    else fitParams[m].discardEnd = count;
}

// Order 2 and range 5 act as requests for the base value, while other values are taken literally.
// The base is the entry's own setting, or fixed defaults under autoAdjust. An entry of order 4
// therefore keeps 4 when 2 is passed without autoAdjust, and drops to 2 with it.
void FlawFront::SwitchToMovingPoly(FitList& fitParams, int m, int extraDiscard, int order, int range)
{
    FitFrontParams::FitData& e = fitParams[m];
    int baseOrder = e.polyOrder;
    int baseRange = e.mvPolyRange;
    int baseDs = e.discardStart;
    int baseDe = e.discardEnd;
    double baseXs = e.extrapolateStart;
    double baseXe = e.extrapolateEnd;
    if (autoAdjust) {
        baseOrder = 2;
        baseRange = 5;
        baseDs = 0;
        baseDe = 0;
        baseXs = 2.5;
        baseXe = 2.5;
    }
    e.fitType = Opts::MOVING_POLY;
    e.polyOrder = order == 2 ? baseOrder : order;
    e.mvPolyRange = range == 5 ? baseRange : range;
    // Extra discards add to the base. Under autoAdjust the base is 0, so repeated switches do not
    // accumulate; otherwise each one adds to the entry's previous count.
    e.discardStart = extraDiscard > 0 ? baseDs + extraDiscard : baseDs;
    e.discardEnd = extraDiscard > 0 ? baseDe + extraDiscard : baseDe;
    e.extrapolateStart = baseXs;
    e.extrapolateEnd = baseXe;
}

// Returns pairs of kind and length, with kind 1 for values at or below tol and 0 for values above
// it. Neighbouring runs always differ in kind.
List<KTools::Pair<int, int>> FlawFront::SplitExtensionRuns(const List<double>& extensions, double tol)
{
    List<KTools::Pair<int, int>> runs;
    const int n = extensions.Count();
    for (int i = 0; i + 1 < n; ++i) {
        const int kind = extensions[i] <= tol ? 1 : 0;
        if (runs.Count() > 0 && runs[-1].first == kind) ++runs[-1].second;
        else runs.Append(KTools::Pair<int, int>{kind, 1});
    }
    // The last value may lengthen the final run but never opens one: 0, 1, 1 with tol 0.5 gives
    // (1,1) and (0,2), and a single value gives no run at all.
    if (n > 0 && runs.Count() > 0) {
        const int kind = extensions[n - 1] <= tol ? 1 : 0;
        if (runs[-1].first == kind) ++runs[-1].second;
    }
    return runs;
}

// Marks the entry as a partial moving polynomial fit and picks its range from the pattern of
// stalled and advancing runs. It reads fitExtensions[m], not extensions[m], so the caller has to
// fill that first.
void FlawFront::AdaptPartialFit(FitList& fitParams, int m, double tol)
{
    FitFrontParams::FitData& e = fitParams[m];
    const int d = e.mvPolyRange;
    int r = -1;
    if (m < fitExtensions.Count()) {
        const List<double>& F = fitExtensions[m];
        const int c = F.Count();
        // A single discard is dropped when exactly the first two values are stalled: with tol
        // 0.01, the values 0, 0, 0.05 set it to 0, while a third stalled value keeps it at 1. The
        // next line mirrors this at the other end.
        if (e.discardStart == 1 && c > 3 && tol >= F[0] && tol >= F[1]) e.discardStart = tol < F[2] ? 0 : 1;
        if (e.discardEnd == 1 && c > 3 && tol >= F[c - 1] && tol >= F[c - 2]) e.discardEnd = tol < F[c - 3] ? 0 : 1;
        const List<KTools::Pair<int, int>> runs = SplitExtensionRuns(F, tol);
        const int k = runs.Count();
        // Runs of more than 45 values leave room for a wider range, so a range of 5 or less is
        // raised to 15.
        if (k == 2 && runs[0].second > 45 && runs[1].second > 45 && d <= 5) {
            r = 15;
        } else if (k == 3 && runs[0].second <= 5 && runs[2].second <= 5 && runs[1].second > 45 && d <= 5) {
            r = 15;
        } else if (k >= 4) {
            // Returns a new range or -1 for no change. With d = 15, an inner run of 8 gives 8; an
            // inner run of 20 beside an outer run of 3 gives 5.
            const auto test = [&](const KTools::Pair<int, int>& inner, const KTools::Pair<int, int>& outer) {
                if (inner.second >= 5 && inner.second < d) return inner.second;
                if (outer.second > 1 && outer.second < d && d > 10) return 5;
                return -1;
            };
            // Only a stalled run at an end is examined, together with the advancing run next to
            // it. The far end is tried only if the start gave no range.
            if (runs[0].first == 1) r = test(runs[1], runs[0]);
            if (r < 0 && runs[k - 1].first == 1) r = test(runs[k - 2], runs[k - 1]);
        }
    }
    // An entry that already uses the moving polynomial keeps its order.
    if (e.fitType != Opts::MOVING_POLY) {
        e.fitType = Opts::MOVING_POLY;
        e.polyOrder = 2;
    }
    e.mvPolyRange = r > 0 ? r : d;
    e.isPartialFit = true;
    e.partialExtensionTol = tol;
}

// The milder counterpart of AdaptPartialFit: an entry already on the moving polynomial keeps its
// order, range and discards, and only gains the partial flag and threshold.
void FlawFront::ForcePartialFit(FitList& fitParams, int m, double tol)
{
    FitFrontParams::FitData& e = fitParams[m];
    e.isPartialFit = true;
    e.partialExtensionTol = tol;
    if (e.fitType != Opts::MOVING_POLY) {
        e.fitType = Opts::MOVING_POLY;
        e.polyOrder = 2;
        e.mvPolyRange = 5;
        if (m < fitExtensions.Count()) {
            const List<KTools::Pair<int, int>> runs = SplitExtensionRuns(fitExtensions[m], tol);
            // Range 15 needs two runs of at least 46 values each, such as 50 stalled followed by
            // 50 advancing.
            if (runs.Count() == 2 && runs[0].second > 45) e.mvPolyRange = runs[1].second < 46 ? 5 : 15;
        }
    }
}

void FlawFront::ClearPartialFit(FitList& fitParams, int m)
{
    fitParams[m].isPartialFit = false;
}

// Returns true on failure. The early exits leave the outputs empty; after them every front appends
// exactly one entry to each output, even when its fit fails, so output positions match front
// numbers.
bool FlawFront::FitFrontPoints(FitList& fitParams, const List<bool>& closedFronts, List<Points>& outNewPoints,
                               List<Points>& outOldPoints, List<List<double>>& outExtensions, bool autoAdjustArg)
{
    // Stored in the member because SwitchToMovingPoly takes its base values from it.
    autoAdjust = autoAdjustArg;
    outNewPoints.Clear();
    outOldPoints.Clear();
    outExtensions.Clear();
    const int fronts = extensions.Count();
    // Entry 0 serves as the template for every front that has no settings of its own.
    if (fitParams.Count() == 0) fitParams.AppendDefault();
    while (fitParams.Count() < fronts) fitParams.Append(FitFrontParams::FitData(fitParams[0]));
    if (surfaceTree == nullptr) {
        FrontFitWarning("No model surface to fit the crack fronts against");
        return true;
    }
    EnsureFitFront(fronts - 1);

    // The step threshold: extensions at or below it count as not advancing.
    double t = std::numeric_limits<double>::max();
    List<double> secondSmallest;
    List<double> medians;
    for (int m = 0; m < fronts; ++m) {
        const List<double>& E = extensions[m];
        const int n = E.Count();
        // One front this short ends the whole call before any fitting. With three or more values k
        // below is at least 2, so sorted[1] exists.
        if (n <= 2) {
            FrontFitWarning("Front fitting failed");
            return true;
        }
        // Counts the leading extensions that enter the statistics, leaving out the outside tail.
        // If points 98 and 99 of 100 are outside and 97 is not, k is 98 and values 0 to 97 are
        // used. The last value is always left out.
        int k = n - 1;
        for (int i = n - 1; i > n / 2; --i) {
            if (i < newPoints[m].Count() && Classify(newPoints[m][i], pointSpacing) != 3) {
                k = std::min(n - 1, i + 1);
                break;
            }
        }
        List<double> sorted;
        for (int i = 0; i < k; ++i) sorted.Append(E[i]);
        std::sort(sorted.begin(), sorted.end());
        // Taking the second smallest, and below it the second largest, keeps a single outlier from
        // setting the threshold.
        const double v = sorted[1];
        const double med = sorted[k / 2];
        const double big = sorted[std::max(k - 2, 0)];
        secondSmallest.Append(v);
        medians.Append(med);
        double o = refLength;
        // Without a given reference length, it is derived from the shortest spacing and the median
        // extension, then kept in the member for later fronts and calls. A spacing of 0.02 and a
        // median of 0.04 give sqrt(0.0004) = 0.02.
        if (o <= 0.0) {
            double w = 0.0;
            bool found = false;
            if (m < geomSegmentLengths.Count() && geomSegmentLengths[m].Count() > 0) {
                w = *std::min_element(geomSegmentLengths[m].begin(), geomSegmentLengths[m].end());
                found = true;
            } else {
                for (int i = 1; i < oldPoints[m].Count(); ++i) {
                    const double d = (oldPoints[m][i] - oldPoints[m][i - 1]).Length();
                    if (!found || d < w) w = d;
                    found = true;
                }
            }
            o = std::sqrt(0.5 * w * med);
            refLength = o;
        }
        // A reference length below the large extensions is replaced by a tenth of a typical one.
        // With o = 0.001, v = 0.02 and big = 0.1, the ratio is 5 and o becomes 0.002. Testing o <
        // v first also avoids dividing by a zero v, since o is not negative.
        if (o < big) {
            if (o < v && big / v < 10.0) o = 0.1 * v;
            else if (o < med && big / med < 10.0) o = 0.1 * med;
            else o = 0.1 * big;
        }
        // The smallest candidate wins, so one slowly growing front lowers the threshold for all.
        t = std::min(t, o);
    }

    bool failed = false;
    for (int m = 0; m < fronts; ++m) {
        Points R;
        Points Q;
        List<double> S;
        const List<double>& E = extensions[m];
        const int n = E.Count();
        double sum = 0.0;
        for (double e : E) sum += e;
        // Flagged fronts and fronts without growth pass through raw. Writing the test as a negated
        // comparison also sends a NaN sum this way.
        if ((unchangedFronts.Count() > 0 && m < unchangedFronts.Count() && unchangedFronts[m]) || n == 0 || !(sum > 0.0)) {
            fitExtensions[m] = extensions[m];
            outNewPoints.Append(newPoints[m]);
            outOldPoints.Append(oldPoints[m]);
            outExtensions.Append(fitExtensions[m]);
            continue;
        }
        if (m < geomFrontIndex.Count() && geomFrontIndex[m] < 0) {
            // No geometry front to match the old points on (a front of the step without old points).
            FrontFitWarning("Front fitting failed");
            failed = true;
            outNewPoints.Append(newPoints[m]);
            outOldPoints.Append(oldPoints[m]);
            outExtensions.Append(extensions[m]);
            continue;
        }
        // This is a reference into fitParams, so the edits made by the helpers below show through
        // it.
        FitFrontParams::FitData& entry = fitParams[m];
        int small = 0;
        for (double e : E)
            if (e < t) ++small;
        const double v = secondSmallest[m];
        const double med = medians[m];

        // Drops end points that lie outside the model and extend more than 100 times the median;
        // with a median of 0.05 the limit is 5. Discards are only raised here, never lowered.
        if (autoAdjust) {
            int j = 0;
            for (int i = 0; i < n && j < n / 2; ++i) {
                if (E[i] > 100.0 * med && Classify(newPoints[m][i], 5.0 * pointSpacing) == 3) ++j;
                else break;
            }
            if (entry.discardStart < j) SetDiscard(fitParams, m, 0, j);
            int k = 0;
            for (int i = n - 1; i > n / 2; --i) {
                if (E[i] > 100.0 * med && Classify(newPoints[m][i], 5.0 * pointSpacing) == 3) ++k;
                else break;
            }
            if (entry.discardEnd < k) SetDiscard(fitParams, m, 1, k);
        }

        // Three or more extensions below t make the front partial outright; fewer need the closer
        // look at the ends.
        bool partial = small > 2;
        if (!partial) {
            // Looks at the first point kept at each end. With t = 0.002, med = 0.05 and v = 0.02,
            // lim is 0.025: a stalled end point beside 0.06 is simply discarded if nothing was
            // yet, while one beside 0.02 makes the front partial.
            const double lim = 0.1 * med + v;
            const int ds = entry.discardStart;
            const int de = entry.discardEnd;
            if (ds >= 0 && ds + 1 < n && E[ds] < t) {
                if (E[ds + 1] > med && ds == 0) SetDiscard(fitParams, m, 0, 1);
                else partial = E[ds + 1] <= lim;
            }
            if (de >= 0 && n - de - 2 >= 0 && E[n - de - 1] < t) {
                if (E[n - de - 2] > med && de == 0) SetDiscard(fitParams, m, 1, 1);
                else partial = partial || E[n - de - 2] <= lim;
            }
        }
        if (partial) {
            if (autoAdjust) {
                // AdaptPartialFit reads the stored extensions, so the raw ones must be in place
                // before the call.
                fitExtensions[m] = extensions[m];
                AdaptPartialFit(fitParams, m, t);
                if (!partialNoticeShown) {
                    FrontFitWarning("Fitting modified automatically for partial extension");
                    partialNoticeShown = true;
                }
            } else if (!(entry.isPartialFit && entry.fitType == Opts::MOVING_POLY && entry.partialExtensionTol == t)) {
                // Skipped when the entry already carries this very threshold, compared exactly, so
                // repeating an unchanged step leaves the settings alone.
                ForcePartialFit(fitParams, m, t);
            }
        } else if (entry.isPartialFit) {
            // Removes a flag left in the settings by an earlier call; the fit type stays as it is.
            ClearPartialFit(fitParams, m);
        }

        const bool closed = m < closedFronts.Count() && closedFronts[m];
        bool gapFill = true;
        // Read only after the partial step, which has put any partial front on MOVING_POLY. As a
        // copy it also keeps the branch fixed when a fallback changes the entry.
        const int type = entry.fitType;
        if (closed) {
            gapFill = false;
            if (type == Opts::CUBIC_SPLINE) {
                FrontFits::FitCubicSpline(*this, m, fitParams, R, Q, S, true);
            } else if (type == Opts::MOVING_POLY) {
                FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, true);
            } else if (type == Opts::KINK_EXTEN_POLY || type == Opts::FIXED_ORDER_POLY || type == Opts::MULTIPLE_POLY ||
                       type == Opts::HERMITIAN) {
                FitClosedFront(m, R, Q, S);
                // A negative check value means a poor fit. It leads to the moving polynomial only
                // under autoAdjust; otherwise the front is reported as failed with the poor result
                // still in the output.
                if (CheckClosedFit(m) < 0.0) {
                    if (autoAdjust) {
                        FrontFitWarning("Poor fit for default Hermitian; switch to moving poly");
                        R.Clear();
                        Q.Clear();
                        SwitchToMovingPoly(fitParams, m, 0, 2, 5);
                        if (!FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, true)) failed = true;
                    } else {
                        failed = true;
                        FrontFitWarning("Front fitting failed");
                    }
                }
            } else {
                R = newPoints[m];
                Q = oldPoints[m];
                S = extensions[m];
            }
        } else if (type == Opts::KINK_EXTEN_POLY) {
            FitKinkExtensionPoly(m, fitParams, R, Q, S);
        } else if (type == Opts::FIXED_ORDER_POLY) {
            bool ok = FitFixedOrderPoly(m, fitParams, R, Q, S);
            // A cubic entry gets no second try; other orders are retried once as a cubic with one
            // point discarded at each end.
            if (!ok && autoAdjust && fitParams[m].polyOrder != 3) {
                FrontFitWarning("Poor fit for single poly; retrying");
                ResetFixedOrderFit(fitParams, m);
                ok = FitFixedOrderPoly(m, fitParams, R, Q, S);
            }
            if (ok) {
                const FitFrontParams::FitData& e = fitParams[m];
                // A fit that completes can still be judged poor. The points are kept either way,
                // but only autoAdjust turns this into a failure.
                if (CheckFixedOrderFit(m, e.polyOrder, e.discardStart, e.discardEnd) < 0.0) {
                    FrontFitWarning("Poor fit for fixed order poly");
                    if (autoAdjust) failed = true;
                }
            } else if (autoAdjust) {
                FrontFitWarning("Poor fit for single poly; switch to moving poly");
                if (!partial) {
                    SwitchToMovingPoly(fitParams, m, 1, 2, 5);
                    if (!FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, false)) {
                        // The last attempt treats the front as partial, with five times the
                        // threshold.
                        AdaptPartialFit(fitParams, m, 5.0 * t);
                        if (!FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, false)) failed = true;
                    }
                }
            } else {
                failed = true;
                FrontFitWarning("Front fitting failed");
            }
        } else if (type == Opts::MULTIPLE_POLY) {
            bool ok = false;
            // Integer division estimates the points per polynomial, and order + 1 points are
            // needed. For ratio 2 and order 3, 20 points give 5 and pass, while 15 give 3 and
            // switch. This switch happens without autoAdjust too.
            if (n / (entry.multPolyRatio + 2) < entry.polyOrder + 1) {
                FrontFitWarning("Insufficient points for multiple poly; switch to moving poly");
                SwitchToMovingPoly(fitParams, m, 1, 2, 5);
                ok = FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, false);
            } else {
                ok = FrontFits::FitMultiplePoly(*this, m, fitParams, R, Q, S);
            }
            if (!ok) {
                failed = true;
                FrontFitWarning("Front fitting failed");
            }
        } else if (type == Opts::CUBIC_SPLINE) {
            FrontFits::FitCubicSpline(*this, m, fitParams, R, Q, S, false);
        } else if (type == Opts::MOVING_POLY) {
            // Up to three attempts: the settings as they stand, then a range chosen from the runs
            // if the front is partial, then a different range under autoAdjust.
            bool ok = FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, false);
            if (!ok && partial) {
                R.Clear();
                Q.Clear();
                AdaptPartialFit(fitParams, m, t);
                ok = FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, false);
            }
            if (!ok && autoAdjust) {
                const int range = fitParams[m].mvPolyRange;
                // Ranges up to 5 go to 25, ranges from 6 to 15 go to 45, and wider ones return to
                // 5. Passing 5 asks for the base range, which is also 5 under autoAdjust.
                const int newRange = range <= 5 ? 25 : (range <= 15 ? 45 : 5);
                SwitchToMovingPoly(fitParams, m, 1, fitParams[m].polyOrder, newRange);
                ok = FrontFits::FitMovingPoly(*this, m, fitParams, R, Q, S, false);
            }
            if (!ok) {
                failed = true;
                FrontFitWarning("Front fitting failed");
            }
        } else {
            FitNoSmoothing(m, fitParams, R, Q, S);
        }
        // Filling works on points and extensions together, so their counts must agree. Q takes no
        // part, so where points are inserted the old points cannot be paired with the new ones by
        // index.
        if (gapFill && R.Count() > 5 && R.Count() == S.Count()) FillFitGaps(R, S);
        outNewPoints.Append(R);
        outOldPoints.Append(Q);
        outExtensions.Append(S);
    }
    return failed;
}
