// Moving-polynomial, multiple-polynomial and cubic-spline front fits and their shared
// point-list operations.
#include "fracture/front_fit/front_poly_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/numeric/space_poly_fit.hpp"

using KTools::Basis;
using KTools::List;
using KTools::Vec3D;

namespace FrontFits {

namespace {

constexpr double kStallFactor = 0.1;
constexpr double kDirectionLimit = 0.05;
constexpr double kAdvanceLimit = 0.1;
constexpr double kReversalLimit = -0.05;
constexpr double kFlatKink = 0.00873;
constexpr double kLargeKink = 0.5236;
constexpr double kModerateKink = 0.2618;
constexpr int kSeamSize = 10;
constexpr int kTransitionMargin = 25;

template <typename T>
void ReverseList(List<T>& values)
{
    std::reverse(values.begin(), values.end());
}

template <typename T>
List<T> Slice(const List<T>& values, int first, int endExclusive)
{
    List<T> out;
    for (int i = std::max(first, 0); i < std::min(endExclusive, values.Count()); ++i) out.Append(values[i]);
    return out;
}

// Point i rebuilt from its old point, extension and kink angle in its axes.
void Rebuild(Points& fresh, const Points& old, const Values& ext, const Values& theta, const List<Basis>& axes, int i)
{
    if (i >= fresh.Count() || i >= old.Count() || i >= ext.Count() || i >= theta.Count() || i >= axes.Count()) return;
    fresh[i] = old[i] + ext[i] * (std::cos(theta[i]) * axes[i].e1 + std::sin(theta[i]) * axes[i].e2);
}

// Consecutive exact duplicates removed: a spline cannot pass twice through one point.
Points WithoutDuplicates(const Points& points)
{
    Points out;
    for (const Vec3D& p : points)
        if (out.Count() == 0 || !(out[-1] == p)) out.Append(p);
    return out;
}

bool BothEndsOutside(const FlawFront& fitter, const Points& points)
{
    if (points.Count() == 0) return false;
    const double tol = fitter.pointSpacing * 0.1;
    return fitter.Classify(points[0], tol) == 3 && fitter.Classify(points[-1], tol) == 3;
}

}  // namespace

Quantiles ExtensionQuantiles(const Values& extensions)
{
    Quantiles q;
    if (extensions.Count() < 2) return q;
    Values sorted = extensions;
    std::sort(sorted.begin(), sorted.end());
    q.secondSmallest = sorted[1];
    q.secondLargest = sorted[sorted.Count() - 2];
    q.median = sorted[sorted.Count() / 2];
    return q;
}

bool TrimFrontPoints(Points& points, int startCount, int endCount)
{
    if (startCount < 1 && endCount < 1) return false;
    points = Slice(points, std::max(startCount, 0), points.Count() - std::max(endCount, 0));
    return true;
}

int RemoveFrontLoops(Points& points)
{
    const int n = points.Count();
    if (n == 0) return 0;
    if (n < 4) return 0;
    KTools::PointLoop3D loop;
    loop.Append(points[0]);
    loop.Append(points[n - 1]);
    for (int i = 1; i < n - 1; ++i) loop.Append(points[i]);
    Vec3D normal;
    double offset = 0.0;
    loop.GetPlane(normal, offset);
    List<Vec3D> flat;
    for (const Vec3D& p : points) {
        const KTools::Vec2D uv = loop.To2D(p);
        flat.Append(Vec3D(uv.x, uv.y, 0.0));
    }
    List<KTools::Pair<int, int>> pairs;
    for (int a = 0; a <= n - 3; ++a) {
        for (int i = a + 2; i + 1 <= n - 1; ++i) {
            if (FlawFront::SegmentsIntersect(flat[a], flat[a + 1], flat[i], flat[i + 1])) {
                pairs.Append(KTools::Pair<int, int>{a, i});
                break;
            }
        }
    }
    if (pairs.Count() == 0) return 0;
    List<bool> marked;
    for (int i = 0; i < n; ++i) marked.Append(false);
    int k = 0;
    while (k < pairs.Count()) {
        const int a0 = pairs[k].first;
        int bound = pairs[k].second;
        int end = k + 1;
        while (end < pairs.Count() && pairs[end].first > a0 && pairs[end].first <= bound) {
            bound = std::max(bound, pairs[end].second);
            ++end;
        }
        for (int g = k; g < end; ++g)
            for (int idx = pairs[g].first; idx <= pairs[g].second - 1; ++idx) marked[idx] = true;
        k = end;
    }
    Points kept;
    int removed = 0;
    for (int i = 0; i < n; ++i) {
        if (marked[i]) ++removed;
        else kept.Append(points[i]);
    }
    points = kept;
    return removed;
}

int RemoveFrontReversals(Points& points, Values& values, bool reversalsOnly)
{
    if (!reversalsOnly) {
        const int loops = RemoveFrontLoops(points);
        if (loops > 0) return loops;
    }
    int total = 0;
    for (;;) {
        const int n = points.Count();
        if (n < 3) break;
        Vec3D d = (points[1] - points[0]).Normalized();
        List<int> marks;
        for (int i = 2; i < n; ++i) {
            const Vec3D s = (points[i] - points[i - 1]).Normalized();
            if (s.Dot(d) < kReversalLimit) {
                if (i == 2) {
                    marks.Append(1);
                } else {
                    marks.Append(i);
                    for (int k = i; k + 1 < n - 1; ++k) {
                        if ((points[k + 1] - points[k]).Normalized().Dot(d) < 0.0) marks.Append(k + 1);
                        else break;
                    }
                }
                break;
            }
            d = (d + s) * 0.5;
        }
        if (marks.Count() == 0) break;
        std::sort(marks.begin(), marks.end());
        for (int j = marks.Count() - 1; j >= 0; --j) {
            points.Remove(marks[j]);
            if (marks[j] < values.Count()) values.Remove(marks[j]);
        }
        total += marks.Count();
    }
    return total;
}

void MovingPolyPass(Points& points, Values& values, int order, int range, bool cleanUp)
{
    const int d = std::max(order, 1);
    range = std::max(range, d + 2);
    if (cleanUp) {
        const int removed = RemoveFrontReversals(points, values, false);
        if (removed > 1) {
            std::printf("front point reversals removed");
            if (order > 1) std::printf("; try lower order polynomial if fit is bad");
            std::printf("\n");
        }
    }
    const int n = points.Count();
    int j = 0;
    int e = n >= range ? d + range : d + n - 1;
    while (j < n - d) {
        const int last = std::min(e, n);
        if (last - j <= d + 1) break;
        Points window = Slice(points, j, last);
        const int m = window.Count();
        const KTools::XYZPolyFit fit(d, window, 0, 0, false);
        if (fit.Coefficients().Count() > 0)
            for (int k = 0; k < m; ++k) points[j + k] = fit.Evaluate(static_cast<double>(k) / (m - 1));
        ++j;
        ++e;
    }
    if (cleanUp) {
        if (RemoveFrontReversals(points, values, false) > 1)
            FrontFitWarning("Moving poly fit point reversals removed");
    }
}

bool SplineRespace(Points& points)
{
    const Points distinct = WithoutDuplicates(points);
    if (distinct.Count() < 2) return false;
    try {
        const KTools::BSpline3D spline(distinct, true);
        const int s = distinct.Count() - 1;
        Points out;
        for (int i = 0; i <= s; ++i) out.Append(spline.Evaluate(static_cast<double>(i) / s));
        points = out;
        return true;
    } catch (const KTools::BSpline3D::InvalidPointsError&) {
        // Points the spline cannot carry (coincident or non-finite): the caller keeps its own.
        return false;
    }
}

void SmoothIsolatedStalls(Points& fresh, const Points& old, Values& ext, double p)
{
    const int n = std::min({fresh.Count(), old.Count(), ext.Count()});
    for (int k = 1; k < n - 1; ++k) {
        if (ext[k] < p && ext[k - 1] >= p && ext[k + 1] >= p) {
            const Vec3D mean = ((fresh[k - 1] - old[k - 1]) + (fresh[k + 1] - old[k + 1])) * 0.5;
            fresh[k] = old[k] + mean;
            ext[k] = mean.Length();
        }
    }
    const int c = ext.Count();
    if (c >= 4) {
        if ((ext[0] < p && ext[1] >= p && ext[2] >= p) || (ext[0] >= p && ext[1] < p && ext[2] < p))
            ext[0] = ext[1] / 2.0;
        if ((ext[c - 1] < p && ext[c - 2] >= p && ext[c - 3] >= p) ||
            (ext[c - 1] >= p && ext[c - 2] < p && ext[c - 3] < p))
            ext[c - 1] = ext[c - 2] / 2.0;
    }
}

void DropIsolatedAdvances(Points& fresh, const Points& old, Values& ext, double p)
{
    const int n = std::min({fresh.Count(), old.Count(), ext.Count()});
    for (int i = 2; i + 2 < n; ++i) {
        if (ext[i] >= p && ext[i - 2] < p && ext[i - 1] < p && ext[i + 1] < p && ext[i + 2] < p) {
            fresh[i] = old[i];
            ext[i] = (ext[i - 1] + ext[i + 1]) / 2.0;
        }
    }
}

void CleanKinkAngles(const FlawFront& fitter, Values& theta, const List<Basis>& axes, Points& fresh, const Points& old,
                     const Values& ext, double p, bool partial)
{
    const int n = theta.Count();
    if (n >= 3) {
        if (std::abs(theta[0]) > kFlatKink && std::abs(theta[1]) < kFlatKink && std::abs(theta[2]) < kFlatKink) {
            theta[0] = theta[1];
            Rebuild(fresh, old, ext, theta, axes, 0);
        }
        if (std::abs(theta[n - 1]) > kFlatKink && std::abs(theta[n - 2]) < kFlatKink &&
            std::abs(theta[n - 3]) < kFlatKink) {
            theta[n - 1] = theta[n - 2];
            Rebuild(fresh, old, ext, theta, axes, n - 1);
        }
    }
    if (!partial) return;
    for (int i = 1; i <= ext.Count() - 2 && i + 1 < n; ++i) {
        if (std::abs(theta[i]) > kFlatKink && std::abs(theta[i - 1]) < kFlatKink && std::abs(theta[i + 1]) < kFlatKink) {
            theta[i] = (theta[i - 1] + theta[i + 1]) / 2.0;
            Rebuild(fresh, old, ext, theta, axes, i);
        } else if ((theta[i] > kLargeKink && theta[i + 1] < -kLargeKink) ||
                   (theta[i] < -kLargeKink && theta[i + 1] > kLargeKink)) {
            theta[i] /= 2.0;
            theta[i + 1] /= 2.0;
            Rebuild(fresh, old, ext, theta, axes, i);
            Rebuild(fresh, old, ext, theta, axes, i + 1);
        }
    }
    const double r = fitter.templateRadius;
    if (r > 0.0) {
        for (int i = 0; i < n && i < ext.Count(); ++i) {
            const double before = theta[i];
            if (ext[i] <= p) theta[i] = 0.0;
            else if (ext[i] <= r / 2.0 && std::abs(theta[i]) > kFlatKink) theta[i] = std::copysign(kFlatKink, theta[i]);
            else if (ext[i] <= r && std::abs(theta[i]) > kModerateKink) theta[i] /= 2.0;
            if (theta[i] != before) Rebuild(fresh, old, ext, theta, axes, i);
        }
    }
}

EndRun ClassifyEndRun(const Points& fresh, const Points& old, const List<Basis>& axes, double scale, double p,
                      const Values& ext)
{
    EndRun run;
    const int n = std::min({fresh.Count(), old.Count(), axes.Count(), ext.Count()});
    bool secondPhase = false;
    for (int i = 0; i < n; ++i) {
        const Vec3D growth = fresh[i] - old[i];
        const bool advancing = growth.Length() > p &&
                               growth.Normalized().Dot((scale * axes[i].e1).Normalized()) >= kAdvanceLimit &&
                               ext[i] > p;
        if (!secondPhase) {
            if (!advancing) {
                ++run.nonAdvancing;
                run.indices.Append(i);
                continue;
            }
            secondPhase = true;
        }
        if (!advancing) break;
        ++run.advancing;
    }
    return run;
}

void SmoothGrowthTransitions(Points& fresh, const Points& old, Values& ext, double p)
{
    const int n = std::min({fresh.Count(), old.Count(), ext.Count()});
    Values collected;
    for (int k = 1; k <= n - 2; ++k) {
        if (ext[k - 1] == 0.0 && ext[k + 1] == 0.0 && ext[k] <= p) ext[k] = 0.0;
        if (ext[k] > p) collected.Append(ext[k]);
    }
    if (collected.Count() == 0) return;
    std::sort(collected.begin(), collected.end());
    const double m = collected[collected.Count() / 2];
    if (m <= 0.0) return;
    List<int> marked;
    for (int k = 1; k <= n - 2; ++k) {
        if ((ext[k - 1] <= p && ext[k] <= p && ext[k + 1] > m) || (ext[k + 1] <= p && ext[k] <= p && ext[k - 1] > m) ||
            (ext[k - 1] <= 0.0 && ext[k] > 0.0 && ext[k + 1] >= p) ||
            (ext[k + 1] <= 0.0 && ext[k] > 0.0 && ext[k - 1] >= p))
            marked.Append(k);
    }
    int previous = -10;
    for (int k : marked) {
        if (k == previous + 1) {
            previous = k;
            continue;
        }
        previous = k;
        if (k > kTransitionMargin && k < n - kTransitionMargin) {
            const KTools::XYZPolyFit fit(2, Slice(fresh, k - 5, k + 6), 0, 0, false);
            if (fit.Coefficients().Count() == 0) continue;
            for (int j = -3; j <= 3; ++j) {
                fresh[k + j] = fit.Evaluate((j + 5) / 10.0);
                ext[k + j] = (fresh[k + j] - old[k + j]).Length();
            }
        } else {
            const KTools::XYZPolyFit fit(2, Slice(fresh, k - 1, k + 2), 0, 0, false);
            if (fit.Coefficients().Count() == 0) continue;
            fresh[k] = fit.Evaluate(0.5);
            ext[k] = (fresh[k] - old[k]).Length();
        }
    }
}

namespace {

// A closed front given with its first point repeated at the end loses the repeat: the engines
// close the loop themselves, and the two touching end segments would count as a loop to remove.
template <typename... Lists>
void DropClosingRepeat(Points& fresh, Lists&... lists)
{
    if (fresh.Count() < 2 || !(fresh[0] == fresh[-1])) return;
    const int last = fresh.Count() - 1;
    fresh.Remove(last);
    ((lists.Count() > last ? lists.Remove(last) : void()), ...);
}

bool MovingPolyBody(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& fresh, Points& old, Values& ext,
                    bool closed)
{
    FitFrontParams::FitData& entry = fitData[f];
    fresh = fitter.newPoints[f];
    old = fitter.oldPoints[f];
    ext = fitter.extensions[f];
    Values theta = f < fitter.kinkAngles.Count() ? fitter.kinkAngles[f] : Values();
    List<Basis> axes = f < fitter.oldAxes.Count() ? fitter.oldAxes[f] : List<Basis>();
    if (closed) DropClosingRepeat(fresh, old, ext, theta, axes);
    const Quantiles q = ExtensionQuantiles(ext);
    double p = kStallFactor * q.secondSmallest;
    if (entry.isPartialFit) {
        p = fitter.templateRadius > 0.0 ? std::min(fitter.templateRadius / 2.0, entry.partialExtensionTol)
                                        : entry.partialExtensionTol;
    }
    SmoothIsolatedStalls(fresh, old, ext, p);
    DropIsolatedAdvances(fresh, old, ext, p);
    CleanKinkAngles(fitter, theta, axes, fresh, old, ext, p, entry.isPartialFit);

    const int ds = entry.discardStart;
    const int de = entry.discardEnd;
    TrimFrontPoints(fresh, ds, de);
    if (fresh.Count() == 0) return false;
    if (ds > 0 || de > 0) {
        ext = Slice(ext, ds, ext.Count() - de);
        old = Slice(old, ds, old.Count() - de);
        theta = Slice(theta, ds, theta.Count() - de);
    }
    MovingPolyPass(fresh, ext, entry.polyOrder, entry.mvPolyRange, true);
    if (!closed) {
        ReverseList(fresh);
        ReverseList(ext);
        MovingPolyPass(fresh, ext, entry.polyOrder, entry.mvPolyRange, true);
        ReverseList(fresh);
        ReverseList(ext);
    }
    fitter.ProjectToOldFront(f, fresh, old, p);
    fresh = fitter.fitNewPoints[f];
    old = fitter.fitOldPoints[f];
    ext = fitter.fitExtensions[f];
    axes = fitter.fitAxes[f];
    const double s2 = q.secondLargest;

    if (entry.isPartialFit) {
        for (int j = 0; j < fresh.Count() && j < old.Count() && j < ext.Count(); ++j) {
            const Basis b = fitter.LocalAxesAt(fresh[j]);
            const Vec3D growth = fresh[j] - old[j];
            if (growth.Length() > p && growth.Normalized().Dot((s2 * b.e1).Normalized()) < kDirectionLimit) {
                ext[j] = 0.0;
                if (j == 0 || j == fresh.Count() - 1) fresh[j] = old[j];
                else fresh[j] = (fresh[j - 1] + fresh[j + 1]) * 0.5;
            }
        }
    }

    if (closed) {
        const int n = fresh.Count();
        if (n > kSeamSize) {
            Points seam;
            for (int k : {n - 4, n - 3, n - 2, n - 1, 0, 1, 2, 3}) seam.Append(fresh[k]);
            Values none;
            MovingPolyPass(seam, none, 2, 5, false);
            fresh[0] = seam[4];
        }
        if (fresh.Count() > 0) fresh.Append(Vec3D(fresh[0]));
        if (old.Count() > 0) old.Append(Vec3D(old[0]));
        if (ext.Count() > 0) ext.Append(double(ext[0]));
        fitter.StoreFitResult(f, fresh, old, ext);
    } else {
        double startAmount = entry.extrapolateStart;
        double endAmount = entry.extrapolateEnd;
        const int m = ext.Count();
        bool normalStart = true;
        if (entry.isPartialFit && m > 1 && ext[0] <= p) {
            const int last = std::min(m / 2, entry.mvPolyRange);
            const EndRun run = ClassifyEndRun(Slice(fresh, 0, last + 1), Slice(old, 0, last + 1),
                                              Slice(axes, 0, last + 1), s2, p, Slice(ext, 0, last + 1));
            if (run.nonAdvancing == 1 && run.indices[0] == 0) {
                if (theta.Count() > 1 && axes.Count() > 0)
                    fresh[0] = old[0] + ext[1] * (std::cos(theta[1]) * axes[0].e1 + std::sin(theta[1]) * axes[0].e2);
            } else if (run.nonAdvancing >= 2) {
                fitter.ExtrapolateFrontStart(old, entry, startAmount, true, true);
                fresh[0] = old[0];
                FlawFront::EvenEndSpacing(fresh, false);
                normalStart = false;
            }
        }
        if (normalStart) {
            const bool inserted = fitter.ExtrapolateFrontStart(fresh, entry, startAmount, true, true);
            if (inserted) {
                if (ext.Count() > 0) ext.Insert(0, ext[0]);
                if (axes.Count() > 0) axes.Insert(0, axes[0]);
            }
            FlawFront::EvenEndSpacing(fresh, false);
            double oldAmount = 0.0;
            const bool oldInserted = fitter.ExtrapolateFrontStart(old, entry, oldAmount, true, false);
            if (inserted && !oldInserted && old.Count() > 0) old.Insert(0, old[0]);
        }
        const int mm = ext.Count();
        bool normalEnd = true;
        if (entry.isPartialFit && mm > 1 && ext[-1] <= p) {
            const int first = mm - std::min(mm / 2, entry.mvPolyRange);
            Points rf = Slice(fresh, first, fresh.Count());
            Points ro = Slice(old, first, old.Count());
            List<Basis> ra = Slice(axes, first, axes.Count());
            Values re = Slice(ext, first, ext.Count());
            ReverseList(rf);
            ReverseList(ro);
            ReverseList(ra);
            ReverseList(re);
            const EndRun run = ClassifyEndRun(rf, ro, ra, s2, p, re);
            if (run.nonAdvancing == 1 && run.indices[0] == 0) {
                if (theta.Count() > 1 && axes.Count() > 0 && old.Count() > 0)
                    fresh[-1] = old[-1] + ext[-2] * (std::cos(theta[-2]) * axes[-1].e1 + std::sin(theta[-2]) * axes[-1].e2);
            } else if (run.nonAdvancing >= 2) {
                fitter.ExtrapolateFrontEnd(old, entry, endAmount, true, true);
                fresh[-1] = old[-1];
                FlawFront::EvenEndSpacing(fresh, true);
                normalEnd = false;
            }
        }
        if (normalEnd) {
            const bool appended = fitter.ExtrapolateFrontEnd(fresh, entry, endAmount, true, true);
            if (appended) {
                if (ext.Count() > 0) ext.Append(double(ext[-1]));
                if (axes.Count() > 0) axes.Append(Basis(axes[-1]));
            }
            FlawFront::EvenEndSpacing(fresh, true);
            double oldAmount = 0.0;
            const bool oldAppended = fitter.ExtrapolateFrontEnd(old, entry, oldAmount, true, false);
            if (appended && !oldAppended && old.Count() > 0) old.Append(Vec3D(old[-1]));
        }
        entry.extrapolateStart = startAmount;
        entry.extrapolateEnd = endAmount;
        fitter.ProjectToOldFront(f, fresh, old, p);
    }
    fresh = fitter.fitNewPoints[f];
    old = fitter.fitOldPoints[f];
    ext = fitter.fitExtensions[f];
    SmoothGrowthTransitions(fresh, old, ext, p);
    if (closed || entry.isPartialFit) return true;
    return fitter.FindEndCrossing(f, fresh, old, p) < 0 && BothEndsOutside(fitter, fresh);
}

bool MultiplePolyBody(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& fresh, Points& old, Values& ext)
{
    FitFrontParams::FitData& entry = fitData[f];
    fresh = fitter.newPoints[f];
    old = fitter.oldPoints[f];
    ext = fitter.fitExtensions[f];
    const Points kept = Slice(fresh, std::max(entry.discardStart, 0), fresh.Count() - std::max(entry.discardEnd, 0));
    const int K = kept.Count();
    const int L = K / (entry.multPolyRatio + 2);
    if (L < 1 || K - L - 1 <= L) return false;
    Points G;
    const int ranges[3][2] = {{0, L}, {L, K - L - 1}, {K - L - 1, K - 1}};
    for (const auto& r : ranges) {
        const KTools::XYZPolyFit fit(entry.polyOrder, Slice(kept, r[0], r[1] + 1), 0, 0, false);
        if (fit.Coefficients().Count() == 0) return false;
        G.AppendList(fit.ResampleEvenly(0.01, 0.99, 1.0));
    }
    const int D = G.Count();
    const int h = L / 2;
    const int q = L / 4;
    const auto blend = [&](int first, int copyFirst, int copyEnd) {
        if (first < 0 || first + 2 * h > D || 2 * h < 2) return;
        const Points W0 = Slice(G, first, first + 2 * h);
        const KTools::XYZPolyFit fit(entry.polyOrder, W0, 0, 0, false);
        if (fit.Coefficients().Count() == 0) return;
        const int w = W0.Count();
        for (int k = 0; copyFirst + k < copyEnd && q + k < w; ++k)
            G[copyFirst + k] = fit.Evaluate(static_cast<double>(q + k) / (w - 1));
    };
    blend(L - h, L - h + q, L + h - q);
    blend(D - L - h, D - L - h + q, D - L + q);
    fresh = G;
    double startAmount = 0.0;
    double endAmount = 0.0;
    fitter.ExtrapolateFrontStart(fresh, entry, startAmount, true, true);
    FlawFront::EvenEndSpacing(fresh, false);
    fitter.ExtrapolateFrontEnd(fresh, entry, endAmount, true, true);
    FlawFront::EvenEndSpacing(fresh, true);
    entry.extrapolateStart = startAmount;
    entry.extrapolateEnd = endAmount;
    Values scratch;
    RemoveFrontReversals(fresh, scratch, false);
    fitter.ProjectToOldFront(f, fresh, old, 0.0);
    fresh = fitter.fitNewPoints[f];
    old = fitter.fitOldPoints[f];
    ext = fitter.fitExtensions[f];
    return true;
}

// Extends one end of a spline-fitted front along the line of its two end points.
double SplineEnd(FlawFront& fitter, Points& fresh, double amount, bool atEnd)
{
    Points two;
    if (atEnd) {
        two.Append(fresh[-2]);
        two.Append(fresh[-1]);
    } else {
        two.Append(fresh[0]);
        two.Append(fresh[1]);
    }
    double t = atEnd ? amount : -amount;
    double step = atEnd ? std::min(1.0, amount / 2.0) : std::max(-1.0, -amount / 2.0);
    if (atEnd && amount == 0.0) {
        t = 1.0;
        step = 1.0;
    }
    Vec3D out;
    const bool inserted = fitter.ExtrapolateToSurface(two, t, step, out, true);
    if (atEnd) {
        if (inserted) fresh.Append(out);
        else fresh[-1] = out;
    } else {
        if (inserted) fresh.Insert(0, out);
        else fresh[0] = out;
    }
    FlawFront::EvenEndSpacing(fresh, atEnd);
    return atEnd ? t : -t;
}

bool CubicSplineBody(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& fresh, Points& old, Values& ext,
                     bool closed)
{
    FitFrontParams::FitData& entry = fitData[f];
    fresh = fitter.newPoints[f];
    old = fitter.oldPoints[f];
    ext = fitter.fitExtensions[f];
    if (closed) DropClosingRepeat(fresh, old, ext);
    TrimFrontPoints(fresh, entry.discardStart, entry.discardEnd);
    if (fresh.Count() == 0) return false;
    Values scratch;
    RemoveFrontReversals(fresh, scratch, false);
    fresh = WithoutDuplicates(fresh);
    if (fresh.Count() < 3) return false;
    if (!SplineRespace(fresh)) return false;
    if (closed) {
        const int n = fresh.Count();
        if (n > kSeamSize) {
            Points seam;
            for (int k : {n - 4, n - 3, n - 2, n - 1, 0, 1, 2, 3}) seam.Append(fresh[k]);
            if (SplineRespace(seam)) {
                fresh[n - 2] = seam[2];
                fresh[n - 1] = seam[3];
                fresh[0] = seam[4];
                fresh[1] = seam[5];
            }
        }
        fresh.Append(Vec3D(fresh[0]));
        if (old.Count() > 0) old.Append(Vec3D(old[0]));
        if (ext.Count() > 0) ext.Append(double(ext[0]));
        fitter.StoreFitResult(f, fresh, old, ext);
    } else {
        entry.extrapolateStart = SplineEnd(fitter, fresh, entry.extrapolateStart, false);
        entry.extrapolateEnd = SplineEnd(fitter, fresh, entry.extrapolateEnd, true);
        fitter.ProjectToOldFront(f, fresh, old, 0.0);
    }
    fresh = fitter.fitNewPoints[f];
    old = fitter.fitOldPoints[f];
    ext = fitter.fitExtensions[f];
    return true;
}

}  // namespace

bool FitMovingPoly(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& outNew, Points& outOld,
                   Values& outExtensions, bool closed)
{
    try {
        return MovingPolyBody(fitter, f, fitData, outNew, outOld, outExtensions, closed);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no failure of the fit
    } catch (...) {  // any failure of this fit, foreign ones too: the fit failed
        return false;
    }
}

bool FitMultiplePoly(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& outNew, Points& outOld,
                     Values& outExtensions)
{
    try {
        return MultiplePolyBody(fitter, f, fitData, outNew, outOld, outExtensions);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no failure of the fit
    } catch (...) {  // any failure of this fit, foreign ones too: the fit failed
        return false;
    }
}

bool FitCubicSpline(FlawFront& fitter, int f, FlawFront::FitList& fitData, Points& outNew, Points& outOld,
                    Values& outExtensions, bool closed)
{
    try {
        return CubicSplineBody(fitter, f, fitData, outNew, outOld, outExtensions, closed);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no failure of the fit
    } catch (...) {  // any failure of this fit, foreign ones too: the fit failed
        return false;
    }
}

}  // namespace FrontFits
