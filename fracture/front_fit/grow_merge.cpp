// Growing and merging crack fronts (GrowMergeFronts and its helpers).
#include "fracture/front_fit/grow_merge.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <set>
#include <utility>

#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/numeric/space_poly_fit.hpp"

using KTools::Basis;
using KTools::List;
using KTools::Vec3D;

namespace GrowMerge {

namespace {

using Key = std::pair<int, int>;  // (front, segment)

// Keys are the position in the ordered front list and the start index of a segment. Between two
// fronts the partner value names a later front and the start index of its crossed segment. For a
// single front that crosses itself, the value holds the higher index k of the segment from k - 1
// to k. Both maps share the same keys.
struct Crossings {
    std::map<Key, Key> partners;
    std::map<Key, Vec3D> points;
    std::set<int> fronts;  // positions of the fronts that take part
};

template <typename T>
void ReverseList(List<T>& values)
{
    std::reverse(values.begin(), values.end());
}

// Works on a copy, so the caller's list keeps its order.
Points Reversed(const Points& points)
{
    Points out = points;
    ReverseList(out);
    return out;
}

double PolylineLength(const Points& points)
{
    double s = 0.0;
    for (int i = 1; i < points.Count(); ++i) s += (points[i] - points[i - 1]).Length();
    return s;
}

// The point at parameter t of the straight line fitted to three points (0 at the first,
// 1 at the third); the nearer end point when no line can be fitted.
Vec3D LinePoint(const Points& three, double t)
{
    const KTools::XYZPolyFit line(1, three, 0, 0, false);
    // Without coefficients there is no line to evaluate, so an extension collapses onto an
    // existing end point: -0.5 gives the first point and 1.5 the last. Index -1 addresses the last
    // element.
    if (line.Coefficients().Count() == 0) return t < 0.5 ? three[0] : three[-1];
    return line.Evaluate(t);
}

Points FirstThree(const Points& p)
{
    Points out;
    for (int i = 0; i < std::min(3, p.Count()); ++i) out.Append(p[i]);
    return out;
}

Points LastThree(const Points& p)
{
    Points out;
    for (int i = std::max(p.Count() - 3, 0); i < p.Count(); ++i) out.Append(p[i]);
    return out;
}

// A missing axis becomes a zero vector instead of being skipped, which keeps the axis list as long
// as the point lists built beside it.
Vec3D AxisE2(const List<List<Basis>>& bases, int f, int i)
{
    if (f < bases.Count() && i < bases[f].Count()) return bases[f][i].e2;
    return Vec3D();
}

// Where the old front has no matching point, the new point stands in for it, so that place shows
// no growth.
Vec3D OldPoint(const List<Points>& old, const List<Points>& fresh, int f, int i)
{
    if (f < old.Count() && i < old[f].Count()) return old[f][i];
    return fresh[f][i];
}

void FindFrontCrossings(const List<Points>& fresh, const List<Points>& projected, Crossings& out,
                        Points& crossingPoints)
{
    const int n = projected.Count();
    // The fraction s comes from the flattened points but is applied to the 3D segment. This works
    // only while projected has the same fronts, order and point indices as fresh.
    const auto record = [&](int b, int a, int i, int j, double s) {
        out.partners[Key(b, a)] = Key(i, j);
        const Vec3D point = fresh[b][a] + s * (fresh[b][a + 1] - fresh[b][a]);
        out.points[Key(b, a)] = point;
        crossingPoints.Append(point);
        out.fronts.insert(b);
        out.fronts.insert(i);
    };
    if (n > 1) {
        // Each front stores at most its first crossing with a later front, and the last front is
        // never a key. So n fronts give at most n - 1 crossings, the number GrowMergeBody compares
        // against to tell a full merge from a partial one.
        for (int b = 0; b + 1 < n; ++b) {
            bool found = false;
            for (int a = 0; a + 1 < projected[b].Count() && !found; ++a) {
                for (int i = b + 1; i < n && !found; ++i) {
                    for (int j = 0; j + 1 < projected[i].Count() && !found; ++j) {
                        double s = 0.0;
                        if (SegmentCrossing(projected[b][a], projected[b][a + 1], projected[i][j], projected[i][j + 1], s)) {
                            record(b, a, i, j, s);
                            found = true;
                        }
                    }
                }
            }
        }
    } else if (n == 1) {
        const Points& P = projected[0];
        const int m = P.Count();
        if (m / 2 < 2) return;
        // The search for a self-crossing starts beside the middle and moves a towards the start,
        // trying every k for each a. With 20 points, a runs from 8 down to 0 and k from 12 up to
        // 19, so the first pair tested is segment 8-9 against 12-11. The first hit ends the
        // search.
        for (int a = m / 2 - 2; a >= 0; --a) {
            for (int k = m / 2 + 2; k <= m - 1; ++k) {
                double s = 0.0;
                if (SegmentCrossing(P[a], P[a + 1], P[k], P[k - 1], s)) {
                    record(0, a, 0, k, s);
                    return;
                }
            }
        }
    }
}

// The walk from front 0, point 0 of the chain through the crossings.
void Walk(const List<Points>& N, const List<Points>& O, const List<List<Basis>>& B, const Crossings& c, Points& R,
          Points& L, Points& A)
{
    int f = 0;
    int i = 0;
    // Partners found between fronts lie on a later front, so f rises with every jump and the walk
    // must end. R, L and A gain one entry per step and stay equally long.
    while (f < N.Count() && i < N[f].Count()) {
        const auto it = c.partners.find(Key(f, i));
        if (it != c.partners.end()) {
            // The crossing point takes the place of point i, and the walk resumes 3 points after
            // the partner index. With partner (1, 4) stored for (0, 12), the result holds points 0
            // to 11 of front 0, the crossing point, then front 1 from point 7. If the partner
            // front has no such point, the walk ends there.
            R.Append(c.points.at(Key(f, i)));
            L.Append(OldPoint(O, N, f, i));
            A.Append(AxisE2(B, f, i));
            f = it->second.first;
            i = it->second.second + 3;
        } else {
            R.Append(N[f][i]);
            L.Append(OldPoint(O, N, f, i));
            A.Append(AxisE2(B, f, i));
            ++i;
        }
    }
}

Points SmoothMergedFront(const GrowMergeData& data, Points R)
{
    const int d = data.discardCount;
    // Cutting applies only above d + 10 points. With d = 2 and 30 points, indices 2 to 27 remain,
    // which is 26 points.
    if (d > 0 && R.Count() > d + 10) {
        Points trimmed;
        for (int i = d; i < R.Count() - d; ++i) trimmed.Append(R[i]);
        R = trimmed;
    }
    const auto smooth = [&](const Points& p) {
        return data.smoothType == FitFrontParams::CUBIC_SPLINE ? SplineResample(p) : MovingPolySmooth(p, data.polyOrder);
    };
    // The moving window works in one direction on points it has already changed, so one pass
    // treats the two ends differently. The passes therefore alternate in direction, and the two
    // reversals bring back the original point order.
    Points M = smooth(R);
    M = smooth(Reversed(M));
    M = smooth(Reversed(M));
    if (M.Count() < 3) return M;
    const double s = PolylineLength(M);
    const double a12 = (M[1] - M[0]).Length() + (M[2] - M[1]).Length();
    // Converts a percentage of the front length into the line parameter, where 1 spans three
    // points. With length 100, 5 percent and first two segments totalling 2, t is 0.05 * 100 / 2 =
    // 2.5, which places the new start about 5 length units out. A zero a12 gives t = 0 and avoids
    // a division by zero.
    const double t = a12 > 0.0 ? data.extrapolatePercent / 100.0 * s / a12 : 0.0;
    M.Insert(0, LinePoint(FirstThree(M), -t));
    // M had at least 3 points before the new start was inserted, so the last three here never
    // include it. The same t is used, measured along these three points.
    M.Append(LinePoint(LastThree(M), 1.0 + t));
    return M;
}

Points SmoothClosedFront(const GrowMergeData& data, const Points& R)
{
    Points M = MovingPolySmooth(R, data.polyOrder);
    M = MovingPolySmooth(Reversed(M), data.polyOrder);
    M = MovingPolySmooth(Reversed(M), data.polyOrder);
    const int n = M.Count();
    if (n > 10) {
        Points W;
        for (int k : {n - 4, n - 3, n - 2, n - 1, 0, 1, 2, 3}) W.Append(M[k]);
        const Points S = MovingPolySmooth(W, data.polyOrder);
        M[n - 1] = S[3];
        M[0] = S[4];
        M[1] = S[5];
    }
    return M;
}

void PadEnds(const Points& M, Points& L, Points& A)
{
    // Smoothing without a cut adds one point at each end: 30 walked points become 32, and
    // repeating the end entries brings L and A to 32 as well. If M is not longer than L, both
    // lists stay as they are.
    if (M.Count() > L.Count() && L.Count() > 0) {
        L.Insert(0, L[0]);
        L.Append(Vec3D(L[-1]));
        if (A.Count() > 0) {
            A.Insert(0, A[0]);
            A.Append(Vec3D(A[-1]));
        }
    }
}

// Trims, smooths and extends one front that stays separate in a partial merge.
void ExtendUnmerged(GrowMergeData& data, const Points& fresh, const Points& old, const List<Basis>& bases)
{
    const int d = data.discardCount;
    Points U = fresh;
    if (d > 0 && U.Count() > d + 10) {
        Points trimmed;
        for (int i = d; i < U.Count() - d; ++i) trimmed.Append(U[i]);
        U = trimmed;
    }
    Points axes;
    for (const Basis& b : bases) axes.Append(b.e2);
    // Too few points for a line fit, so the front is stored without extension. All three unmerged
    // lists still gain an entry and keep matching positions.
    if (U.Count() < 3) {
        data.unmergedNewFronts.Append(U);
        data.unmergedOldFronts.Append(old);
        data.unmergedAxes.Append(axes);
        return;
    }
    const double s = PolylineLength(U);
    const double a12 = (U[1] - U[0]).Length() + (U[2] - U[1]).Length();
    const double e = data.extrapolatePercent;
    Points V = MovingPolySmooth(U, data.polyOrder);
    double t = 0.0;
    // When points are discarded, the extension also grows by 2 percent of the length for each one.
    // With d = 2, e = 5, length 100 and a12 = 2, t is 14 / 100 * 100 / 2 = 7.
    if (a12 > 0.0) t = (d > 0 ? (2.0 * d + 2.0 * e) : 2.0 * e) / 100.0 * s / a12;
    const FlawFront& fitter = *data.fitter;
    // Taken before any insertion, so all the added start points lie on one line fitted to the
    // smoothed front.
    const Points first = FirstThree(V);
    // Adds d points between the front and its new end, which replace the discarded ones. With d =
    // 2 and t = 3 they sit at -1 and -2, and the end itself at -3. After a cut, 30 points become
    // 26 and then 32, matching an old front of 30 points extended by one at each end.
    for (int k = 1; k <= d; ++k) V.Insert(0, LinePoint(first, -t * k / (d + 1)));
    const Vec3D start = LinePoint(first, -t);
    // A result other than 3 only raises the warning; the end point is still added and the front is
    // still stored.
    if (fitter.Classify(start, 1e-6) != 3) FrontFitWarning("Need to extrapolate more");
    V.Insert(0, start);
    const Points last = LastThree(V);
    for (int k = 1; k <= d; ++k) V.Append(LinePoint(last, 1.0 + t * k / (d + 1)));
    const Vec3D end = LinePoint(last, 1.0 + t);
    if (fitter.Classify(end, 1e-6) != 3) FrontFitWarning("Need to extrapolate more");
    V.Append(end);
    data.unmergedNewFronts.Append(V);

    // The old front is smoothed but not cut, and gets a single extra point per end at the same t
    // as the new front.
    Points W = old.Count() >= 3 ? MovingPolySmooth(old, data.polyOrder) : old;
    if (W.Count() >= 3) {
        const Points wFirst = FirstThree(W);
        const Points wLast = LastThree(W);
        W.Insert(0, LinePoint(wFirst, -t));
        W.Append(LinePoint(wLast, 1.0 + t));
    }
    data.unmergedOldFronts.Append(W);
    if (axes.Count() > 0) {
        axes.Insert(0, axes[0]);
        axes.Append(Vec3D(axes[-1]));
    }
    data.unmergedAxes.Append(axes);
}

void StoreMerged(GrowMergeData& data, const Points& M, const Points& L, const Points& A)
{
    data.mergedNewFront = M;
    data.mergedOldFront = L;
    data.mergedAxes = A;
}

// Returns false whenever no merge is built. Entries stored before that point, such as heldFronts,
// remain in data, so the merged results are meaningful only after true.
bool GrowMergeBody(GrowMergeData& data, const List<double>& frontMult)
{
    data.Reset();
    data.frontMult = frontMult;
    if (data.fitter == nullptr || data.fitter->surfaceTree == nullptr) {
        FrontFitWarning("No front fitter or model surface for grow and merge");
        return false;
    }
    const FlawFront& fitter = *data.fitter;
    const List<Points>& N = fitter.newPoints;
    const List<Points>& O = fitter.oldPoints;
    const List<List<Basis>>& B = fitter.oldAxes;
    const int F = N.Count();
    // A multiplier is read for every front below, so a shorter list is refused.
    if (frontMult.Count() < F) return false;

    List<Points> gN;
    List<Points> gO;
    List<List<Basis>> gB;
    for (int i = 0; i < F; ++i) {
        // A multiplier of exactly zero holds a front out of the merge. Missing old points or axes
        // become empty lists, so gN, gO and gB share the same positions. They are copies because
        // OrderGrowFronts reorders them.
        if (frontMult[i] != 0.0) {
            gN.Append(N[i]);
            gO.Append(i < O.Count() ? O[i] : Points());
            gB.Append(i < B.Count() ? B[i] : List<Basis>());
            data.mergedFronts.Append(i);
        } else {
            data.heldFronts.Append(i);
        }
    }
    if (gN.Count() == 0) return false;
    // Carries the front numbers through the reordering; afterwards ids[pos] is the number of the
    // front at chain position pos.
    List<int> ids = data.mergedFronts;
    List<bool> orient;
    List<Points> P;
    if (!OrderGrowFronts(gN, gO, gB, P, ids, orient)) {
        FrontFitWarning("Unknown case of grow/merge");
        return false;
    }
    Crossings cross;
    FindFrontCrossings(gN, P, cross, data.crossingPoints);
    if (data.crossingPoints.Count() == 0) return false;
    const int n = gN.Count();
    const int c = data.crossingPoints.Count();

    // Every front except the last has a crossing with a later one, so a single walk builds the
    // merged front.
    if (n >= 2 && c >= n - 1) {
        Points R;
        Points L;
        Points A;
        Walk(gN, gO, gB, cross, R, L, A);
        if (R.Count() == 0) return false;
        const Points M = SmoothMergedFront(data, R);
        PadEnds(M, L, A);
        data.mergedFronts = ids;
        data.mergedForward = orient;
        StoreMerged(data, M, L, A);
        return true;
    }
    // Only some fronts cross. With 4 grown fronts and one crossing, c = 1 is below 3: the two
    // crossing fronts are merged and the other two are extended separately.
    if (c > 0 && c < n - 1) {
        // The fronts that take part, by their front numbers.
        std::set<int> taking;
        // Crossings store chain positions, whereas the loops below run over front numbers, so ids
        // has to translate them.
        for (int pos : cross.fronts) taking.insert(ids[pos]);
        const List<int> grown = data.mergedFronts;
        data.mergedFronts.Clear();
        // The subset is ordered and projected again, so its crossings are found afresh. Without
        // clearing, the points from the first search would be listed twice.
        data.crossingPoints.Clear();
        List<Points> sN;
        List<Points> sO;
        List<List<Basis>> sB;
        List<int> sIds;
        for (int k = 0; k < F; ++k) {
            if (!taking.count(k)) continue;
            sN.Append(N[k]);
            sO.Append(k < O.Count() ? O[k] : Points());
            sB.Append(k < B.Count() ? B[k] : List<Basis>());
            sIds.Append(k);
        }
        List<bool> sOrient;
        List<Points> sP;
        if (!OrderGrowFronts(sN, sO, sB, sP, sIds, sOrient)) {
            FrontFitWarning("Unknown case of grow/merge");
            return false;
        }
        Crossings subCross;
        FindFrontCrossings(sN, sP, subCross, data.crossingPoints);
        Points R;
        Points L;
        Points A;
        Walk(sN, sO, sB, subCross, R, L, A);
        if (R.Count() == 0) return false;
        const Points M = SmoothMergedFront(data, R);
        PadEnds(M, L, A);
        data.mergedFronts = sIds;
        data.mergedForward = sOrient;
        // Held fronts stay held: only grown fronts outside the merge are extended on their own.
        for (int k : grown) {
            if (taking.count(k)) continue;
            data.unmergedFronts.Append(k);
            ExtendUnmerged(data, N[k], k < O.Count() ? O[k] : Points(), k < B.Count() ? B[k] : List<Basis>());
        }
        StoreMerged(data, M, L, A);
        return true;
    }
    // A single front that crosses itself is turned into a closed loop, dropping the tails outside
    // the crossing.
    if (n == 1) {
        data.mergedForward = orient;
        int a = -1;
        int b = -1;
        for (const auto& [key, value] : cross.partners) {
            if (key.first == 0 && (a < 0 || key.second < a)) {
                a = key.second;
                b = value.second;
            }
        }
        Points R;
        Points L;
        Points A;
        // Keeps points a + 1 to b - 2. With a = 5 and b = 20 these are points 6 to 18, 13 in all.
        for (int i = a + 1; a >= 0 && i <= b - 2; ++i) {
            R.Append(gN[0][i]);
            L.Append(OldPoint(gO, gN, 0, i));
            A.Append(AxisE2(gB, 0, i));
        }
        // Too short a loop cannot be closed into a front.
        if (R.Count() <= 5) return false;
        Points M = SmoothClosedFront(data, R);
        // The start moves midway between its two neighbours on the loop, and its copy at the end
        // closes the front. L and A repeat their first entry so that all three lists keep equal
        // length.
        M[0] = (M[-1] + M[1]) * 0.5;
        M.Append(Vec3D(M[0]));
        L.Append(Vec3D(L[0]));
        A.Append(Vec3D(A[0]));
        data.mergedFronts = ids;
        StoreMerged(data, M, L, A);
        return true;
    }
    FrontFitWarning("Unknown case of grow/merge");
    return false;
}

}  // namespace

bool SegmentCrossing(const Vec3D& p1, const Vec3D& p2, const Vec3D& q1, const Vec3D& q2, double& s)
{
    // Cheap rejection when both q points lie beyond the same side of the p segment's box. Only x
    // and y are compared, as the callers pass flattened points with z = 0.
    if ((q1.x < std::min(p1.x, p2.x) && q2.x < std::min(p1.x, p2.x)) ||
        (q1.x > std::max(p1.x, p2.x) && q2.x > std::max(p1.x, p2.x)))
        return false;
    if ((q1.y < std::min(p1.y, p2.y) && q2.y < std::min(p1.y, p2.y)) ||
        (q1.y > std::max(p1.y, p2.y) && q2.y > std::max(p1.y, p2.y)))
        return false;
    const Vec3D d1 = p2 - p1;
    const Vec3D d2 = q2 - q1;
    const Vec3D w = q1 - p1;
    const Vec3D nrm = d1.Cross(d2);
    // The segments must be coplanar. The exact comparison suits flattened points, for which this
    // product is exactly zero; points with rounding errors in z could fail it.
    if (w.Dot(nrm) != 0.0) return false;
    const double len = nrm.Length();
    // Parallel or zero-length segments give no usable normal and count as not crossing.
    if (len < 1e-15) return false;
    // Fraction along p1 to p2. For p from (0,0) to (2,0) and q from (1,-1) to (1,1), the normal
    // has length 4 and s = 2 * 4 / 16 = 0.5.
    s = w.Cross(d2).Dot(nrm) / (len * len);
    return s >= 0.0 && s <= 1.0;
}

// Slides a window along the front one point at a time, fits a polynomial to it and overwrites the
// whole window with fitted points, so later windows see smoothed input. The point count never
// changes, which callers rely on when pairing points with old points and axes.
Points MovingPolySmooth(const Points& P, int polyOrder)
{
    Points Q = P;
    const int q = std::max(polyOrder, 1);
    const int n = Q.Count();
    const int base = n <= 150 ? 10 : 25;
    int i = 0;
    // With 40 points and order 3 the first window holds points 0 to 12. Below 10 points the window
    // has at most q + 1 points, so the loop stops at once and the points come back unchanged.
    int j = q + (n < base ? n / 5 : base);
    while (i < n - q) {
        const int end = std::min(j, n);
        // Near the end the window shrinks because it is capped at n. A fit needs more than q + 1
        // points to smooth, since a polynomial of order q can pass through q + 1 points exactly.
        if (end - i <= q + 1) break;
        Points window;
        for (int k = i; k < end; ++k) window.Append(Q[k]);
        const int m = window.Count();
        const KTools::XYZPolyFit fit(q, window, 0, 0, false);
        if (fit.Coefficients().Count() > 0)
            for (int k = 0; k < m; ++k) Q[i + k] = fit.Evaluate(static_cast<double>(k) / (m - 1));
        ++i;
        ++j;
    }
    return Q;
}

Points SplineResample(const Points& P)
{
    Points distinct;
    // Drops only exact repeats that follow each other; the same point may still occur again
    // further along.
    for (const Vec3D& p : P)
        if (distinct.Count() == 0 || !(distinct[-1] == p)) distinct.Append(p);
    if (distinct.Count() < 2) return distinct;
    const KTools::BSpline3D spline(distinct, true);
    const int k = spline.SpanCount();
    Points Q;
    // Gives one point more than the spline has spans, at even parameter steps, so the count can
    // differ from that of the input.
    for (int i = 0; i <= k; ++i) Q.Append(spline.Evaluate(static_cast<double>(i) / k));
    return Q;
}

// Arranges the fronts as a chain from the leftmost end in the common plane, reversing those that
// run the other way. ids must hold one entry per front and comes back in chain order. On false,
// newPoints, oldPoints, bases and ids are unchanged.
bool OrderGrowFronts(List<Points>& newPoints, List<Points>& oldPoints, List<List<Basis>>& bases,
                     List<Points>& projected, List<int>& ids, List<bool>& orientations)
{
    const int F = newPoints.Count();
    projected.Clear();
    orientations.Clear();
    if (F == 0) return false;
    for (const Points& front : newPoints)
        if (front.Count() < 2) return false;
    KTools::PlanarPolygon plane;
    plane.Append(newPoints[0][0]);
    // If the two outer ends coincide, the second point of the first front is used instead, so the
    // same point is not passed twice at the start.
    if (!(newPoints[F - 1][-1] == newPoints[0][0])) plane.Append(newPoints[F - 1][-1]);
    else if (newPoints[0].Count() > 1) plane.Append(newPoints[0][1]);
    for (const Points& front : newPoints)
        for (const Vec3D& p : front) plane.Append(p);
    for (const Points& front : newPoints) {
        Points flat;
        for (const Vec3D& p : front) {
            const KTools::Vec2D uv = plane.To2D(p);
            flat.Append(Vec3D(uv.x, uv.y, 0.0));
        }
        projected.Append(flat);
    }
    // Only end points compete for leftmost (h) and rightmost (g); the two flags tell whether that
    // end is the first point of its front. On a tie the earlier candidate stays.
    int h = 0;
    bool ehFirst = true;
    double left = projected[0][0].x;
    int g = 0;
    bool egFirst = true;
    double right = projected[0][0].x;
    for (int f = 0; f < F; ++f) {
        const Points& p = projected[f];
        if (p.Count() == 0) continue;
        if (p[0].x < left) {
            left = p[0].x;
            h = f;
            ehFirst = true;
        }
        if (p[-1].x < left) {
            left = p[-1].x;
            h = f;
            ehFirst = false;
        }
        if (p[0].x > right) {
            right = p[0].x;
            g = f;
            egFirst = true;
        }
        if (p[-1].x > right) {
            right = p[-1].x;
            g = f;
            egFirst = false;
        }
    }
    const List<int> oldIds = ids;
    List<int> chainIds;
    chainIds.Append(oldIds[h]);
    orientations.Append(ehFirst);
    if (F == 1) {
        ids = chainIds;
        return true;
    }
    // One front reaches further than the other on both sides, so the two cannot be put in a
    // left-to-right chain.
    if (F == 2 && h == g) return false;
    // Already in chain order, with both fronts running left to right, so the lists need no
    // rebuilding.
    if (F == 2 && h <= g && ehFirst && !egFirst) {
        chainIds.Append(oldIds[g]);
        orientations.Append(true);
        ids = chainIds;
        return true;
    }
    List<int> order;
    List<bool> reversed;
    order.Append(h);
    reversed.Append(!ehFirst);
    List<bool> placed;
    for (int f = 0; f < F; ++f) placed.Append(f == h);
    if (F == 2) {
        order.Append(g);
        reversed.Append(egFirst);
        chainIds.Append(oldIds[g]);
        orientations.Append(!egFirst);
        placed[g] = true;
    }
    // Appends the unplaced front whose nearer end is closest to the tail of the chain. With the
    // tail at x = 10 and a front running from 30 to 12, the last point is nearer (2 against 20),
    // so the front is reversed and runs from 12 to 30.
    while (order.Count() < F) {
        const Points& last = projected[order[-1]];
        const Vec3D tail = reversed[-1] ? last[0] : last[-1];
        double best = 1e32;
        int pick = -1;
        bool pickLast = false;
        for (int f = 0; f < F; ++f) {
            if (placed[f] || projected[f].Count() == 0) continue;
            const double dFirst = (projected[f][0] - tail).Length();
            const double dLast = (projected[f][-1] - tail).Length();
            if (dLast < best && dLast < dFirst) {
                best = dLast;
                pick = f;
                pickLast = true;
            } else if (dFirst < best) {
                best = dFirst;
                pick = f;
                pickLast = false;
            }
        }
        if (pick < 0) break;
        placed[pick] = true;
        order.Append(pick);
        reversed.Append(pickLast);
        chainIds.Append(oldIds[pick]);
        orientations.Append(!pickLast);
    }
    List<Points> nN, nO, nP;
    List<List<Basis>> nB;
    for (int k = 0; k < order.Count(); ++k) {
        const int f = order[k];
        Points a = newPoints[f];
        Points b = f < oldPoints.Count() ? oldPoints[f] : Points();
        List<Basis> c = f < bases.Count() ? bases[f] : List<Basis>();
        Points d = projected[f];
        // Points, axes and projection must be reversed together or their indices no longer match.
        // Only the order of the bases changes; each basis keeps its directions.
        if (reversed[k]) {
            ReverseList(a);
            ReverseList(b);
            ReverseList(c);
            ReverseList(d);
        }
        nN.Append(a);
        nO.Append(b);
        nB.Append(c);
        nP.Append(d);
    }
    newPoints = nN;
    oldPoints = nO;
    bases = nB;
    projected = nP;
    ids = chainIds;
    return true;
}

bool GrowMergeFronts(GrowMergeData& data, const List<double>& frontMult)
{
    // An exception does not undo what GrowMergeBody has already written to data.
    try {
        return GrowMergeBody(data, frontMult);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no failure of the fit
    } catch (...) {  // any failure of the fit, foreign ones too: reported as a failed fit
        FrontFitWarning("Front fitting failed");
        return false;
    }
}

}  // namespace GrowMerge
