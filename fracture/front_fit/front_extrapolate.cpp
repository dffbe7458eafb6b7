// Front end extrapolation to the model surface and the checks that a new front does not cross
// the old front (or the flaw's front) near its ends.
#include <algorithm>
#include <cmath>

#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/numeric/space_poly_fit.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

// This caps both the outward march and the walk back in ExtrapolateToSurface, so neither loop can
// run on when its end condition is never met.
constexpr int kMarchPasses = 25;
constexpr double kWalkBackLimit = 3.55;

// The comparison is exact, so ends that differ in the last bit make an open front, and a single
// point is never a loop.
bool IsClosedLoop(const List<Vec3D>& points)
{
    return points.Count() > 1 && points[0] == points[-1];
}

List<Vec3D> FirstPoints(const List<Vec3D>& points, int count)
{
    List<Vec3D> out;
    for (int i = 0; i < std::min(count, points.Count()); ++i) out.Append(points[i]);
    return out;
}

List<Vec3D> LastPoints(const List<Vec3D>& points, int count)
{
    List<Vec3D> out;
    for (int i = std::max(points.Count() - count, 0); i < points.Count(); ++i) out.Append(points[i]);
    return out;
}

}  // namespace

// Moves the start along a line fitted to the first three points. On that line t is 0 at the first
// point and 1 at the last, so outward means negative t: an entry of 4 starts at t = -4 with step
// -1, an entry of 1 at t = -1 with step -0.5. The point found is put before the list when the
// march asks for it and allowInsert holds; otherwise it replaces the first point.
bool FlawFront::ExtrapolateFrontStart(Points& points, const FitFrontParams::FitData& entry, double& reached,
                                      bool adjust, bool allowInsert)
{
    if (points.Count() == 0) {
        reached = entry.extrapolateStart;
        return false;
    }
    const Points line = FirstPoints(points, 3);
    const double x = entry.extrapolateStart;
    double t = -x;
    const double step = std::max(-1.0, -0.5 * x);
    Vec3D p;
    const bool inserted = ExtrapolateToSurface(line, t, step, p, adjust) && allowInsert;
    // With a single point ExtrapolateToSurface returns before it sets p, so the list must stay as
    // it is.
    if (line.Count() >= 2) {
        if (inserted) points.Insert(0, p);
        else points[0] = p;
    }
    reached = -t;
    return inserted;
}

// Mirror of ExtrapolateFrontStart with t growing outwards: an entry of 1.5 first tries half a line
// length past the last point and then moves in steps of 0.75.
bool FlawFront::ExtrapolateFrontEnd(Points& points, const FitFrontParams::FitData& entry, double& reached,
                                    bool adjust, bool allowInsert)
{
    if (points.Count() == 0) {
        reached = entry.extrapolateEnd;
        return false;
    }
    const Points line = LastPoints(points, 3);
    const double x = entry.extrapolateEnd;
    double t = x;
    double step = std::min(1.0, 0.5 * x);
    if (x == 0.0) {
        // From the last point (t = 1 on the three-point line) outwards, never back along the front.
        t = 1.0;
        step = 1.0;
    }
    Vec3D p;
    const bool inserted = ExtrapolateToSurface(line, t, step, p, adjust) && allowInsert;
    if (line.Count() >= 2) {
        if (inserted) points.Append(p);
        else points[-1] = p;
    }
    reached = t;
    return inserted;
}

bool FlawFront::ExtrapolateToSurface(const Points& L, double& t, double step, Vec3D& out, bool adjust)
{
    if (L.Count() < 2) return false;
    // A zero step comes from a start entry of 0; without a direction the march would test the same
    // point on every pass.
    if (step == 0.0) {
        if (t <= 0.0) step = -1.0;
        else if (t >= 1.0) step = 1.0;
    }
    const KTools::XYZPolyFit line(1, L, 0, 0, false);
    if (line.Coefficients().Count() == 0) {
        // No line through the points (they coincide): the end stays where it is.
        out = t <= 0.0 ? L[0] : L[-1];
        return false;
    }
    if (!adjust) {
        out = line.Evaluate(t);
        return false;
    }
    const double firstChord = (L[1] - L[0]).Length();
    // pointSpacing is a member and the tolerance of the Classify calls below, so a longer chord
    // raises it for later calls too. Calls without adjust return before this.
    if (firstChord > pointSpacing) pointSpacing = firstChord;

    bool result = false;
    bool inside = false;
    int n = 0;
    for (;;) {
        out = line.Evaluate(t);
        bool decided = false;
        // Class 3 is handled as outside; the other classes count as inside or near a surface and
        // keep the march going.
        if (Classify(out, pointSpacing) != 3) {
            inside = true;
            if (autoAdjust) t += step;
            else inside = Classify(out, 0.1 * pointSpacing) != 3;
        } else {
            inside = false;
            // Half a step further on is probed as well: if the line is back in class 1 there, the
            // point just found is not the final exit and the march continues.
            const Vec3D mid = line.Evaluate(t + 0.5 * step);
            if (Classify(mid, pointSpacing) == 1) {
                t += step;
            } else {
                if (autoAdjust) out = mid;
                // n is the number of steps already taken. A surface found at the starting value or
                // after one step moves the existing end point; only from the second step on does
                // the caller get true and may add a point.
                result = n > 1;
                decided = true;
            }
        }
        if (decided) break;
        if (!autoAdjust) {
            if (inside) {
                FrontFitWarning("Extrapolated end point still inside or near a surface,");
                FrontFitWarning("but automatic adjustment is off.");
                result = false;
            } else {
                result = true;
            }
            break;
        }
        ++n;
        if (n >= kMarchPasses) {
            result = !inside;
            break;
        }
    }
    // An end that lies far out is pulled back while it stays outside by the wider tolerance. From
    // t = 5 with step 1 it tries 4, 3 and 2, keeps the last one still in class 3 and stops at 2 at
    // the latest.
    if (autoAdjust && Classify(out, pointSpacing) == 3 && std::abs(t) > kWalkBackLimit) {
        for (int k = 0; k < kMarchPasses; ++k) {
            t -= step;
            const Vec3D p = line.Evaluate(t);
            if (Classify(p, 1.5 * pointSpacing) != 3) break;
            out = p;
            if (std::abs(t) <= 2.0) break;
        }
    }
    return result;
}

// Returns 0 when the new front crosses near its start, 1 near its end and -1 otherwise; the start
// is tested first, so it wins if both cross. An index m out of range falls back to the geometry
// front if there is just one.
int FlawFront::FindEndCrossing(int m, const Points& newPts, const Points& oldPts, double tol) const
{
    Points G;
    if (m >= 0 && m < geomFrontPoints.Count()) G = geomFrontPoints[m];
    else if (geomFrontPoints.Count() == 1) G = geomFrontPoints[0];
    else return -1;
    if (G.Count() == 0 || oldPts.Count() == 0 || newPts.Count() == 0) return -1;
    // The geometry front may run the other way; it is turned so that its first points lie beside
    // the first points of the old front.
    if ((G[0] - oldPts[0]).Length() > (G[-1] - oldPts[0]).Length()) {
        Points reversed;
        for (int i = G.Count() - 1; i >= 0; --i) reversed.Append(G[i]);
        G = reversed;
    }
    if (IsClosedLoop(newPts) || IsClosedLoop(oldPts) || IsClosedLoop(G)) return -1;
    // Only the end parts are compared: 40 points or more give 10, 20 points give 5. Below 16
    // points a quarter is less than the 4 points SegmentsCross needs, so no crossing is reported.
    const int a = newPts.Count() >= 40 ? 10 : newPts.Count() / 4;
    const int b = oldPts.Count() >= 40 ? 10 : oldPts.Count() / 4;
    const int c = G.Count() >= 20 ? 5 : G.Count() / 4;
    // Ends within tol of the old front's end skip the test.
    if ((newPts[0] - oldPts[0]).Length() > tol &&
        SegmentsCross(FirstPoints(newPts, a), FirstPoints(oldPts, b), FirstPoints(G, c)))
        return 0;
    if ((newPts[-1] - oldPts[-1]).Length() > tol &&
        SegmentsCross(LastPoints(newPts, a), LastPoints(oldPts, b), LastPoints(G, c)))
        return 1;
    return -1;
}

// Works in the plane fitted to the new and old points together; the geometry points H are mapped
// into that same plane but do not influence it.
bool FlawFront::SegmentsCross(const Points& N, const Points& O, const Points& H)
{
    if (N.Count() < 4 || O.Count() < 4 || H.Count() < 4) return false;
    KTools::PointLoop3D loop;
    for (const Vec3D& p : N) loop.Append(p);
    for (const Vec3D& p : O) loop.Append(p);
    Vec3D normal;
    double offset = 0.0;
    loop.GetPlane(normal, offset);
    const auto map = [&](const Points& pts) {
        Points out;
        for (const Vec3D& p : pts) {
            const KTools::Vec2D uv = loop.To2D(p);
            out.Append(Vec3D(uv.x, uv.y, 0.0));
        }
        return out;
    };
    const Points n2 = map(N);
    const Points o2 = map(O);
    for (int i = 0; i + 1 < n2.Count(); ++i)
        for (int j = 0; j + 1 < o2.Count(); ++j)
            if (SegmentsIntersect(n2[i], n2[i + 1], o2[j], o2[j + 1])) return true;
    const Points h2 = map(H);
    for (int i = 0; i + 1 < n2.Count(); ++i)
        for (int j = 0; j + 1 < h2.Count(); ++j)
            if (SegmentsIntersect(n2[i], n2[i + 1], h2[j], h2[j + 1])) return true;
    return false;
}

bool FlawFront::SegmentsIntersect(const Vec3D& p1, const Vec3D& p2, const Vec3D& q1, const Vec3D& q2)
{
    const double xmin = std::min(p1.x, p2.x);
    const double xmax = std::max(p1.x, p2.x);
    const double ymin = std::min(p1.y, p2.y);
    const double ymax = std::max(p1.y, p2.y);
    if ((q1.x < xmin && q2.x < xmin) || (q1.x > xmax && q2.x > xmax)) return false;
    if ((q1.y < ymin && q2.y < ymin) || (q1.y > ymax && q2.y > ymax)) return false;
    const Vec3D dp = p2 - p1;
    const Vec3D dq = q2 - q1;
    const Vec3D n = dp.Cross(dq);
    const Vec3D w = q1 - p1;
    // Points with z = 0, as SegmentsCross passes them, give n along z and w in the plane, so this
    // product is exactly 0 for them.
    if (n.Dot(w) != 0.0) return false;
    const double nn = n.Length();
    const double num = w.Cross(dq).Dot(n);
    if (nn < 1e-15 || num < 1e-15) return false;
    // Position along p1 to p2 where the line through q1 and q2 meets it: for (0,0)-(2,0) and
    // (1,-1)-(1,1), num is 8 and nn is 4, so s = 0.5.
    const double s = num / (nn * nn);
    return s >= 0.0 && s <= 1.0;
}
