// Read-only services on a fitted front: the planar check, the projection of the fitted old
// front onto the fitted new one, and the data of the extension and kink-angle profile plots.
#include <algorithm>
#include <cmath>

#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/base/line.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

// Segment k runs from point k to point k + 1, and the callers read line parameter 0 as its start
// and 1 as its end. Fewer than two points give an empty list, which the callers test for before
// indexing.
List<KTools::Line> SegmentLines(const List<Vec3D>& points)
{
    List<KTools::Line> lines;
    for (int k = 0; k + 1 < points.Count(); ++k) lines.Append(KTools::Line{points[k + 1] - points[k], points[k]});
    return lines;
}

double PolylineLength(const List<Vec3D>& points)
{
    double s = 0.0;
    for (int k = 0; k + 1 < points.Count(); ++k) s += (points[k + 1] - points[k]).Length();
    return s;
}

}  // namespace

// Compares, at each new point that grew, the direction from its foot on the old front with e1 of
// the local axes there. The first point over the limit logs a warning and ends the check with
// false; fronts without growth, segments or axes are passed over and count as planar.
bool FlawFront::CheckPlanarFit()
{
    for (int i = 0; i < fitExtensions.Count() && i < fitNewPoints.Count() && i < fitOldPoints.Count(); ++i) {
        const List<double>& ext = fitExtensions[i];
        double sum = 0.0;
        for (double e : ext) sum += e;
        if (!(sum > 0.0)) continue;
        const List<KTools::Line> lines = SegmentLines(fitOldPoints[i]);
        if (lines.Count() == 0) continue;
        const Points& fresh = fitNewPoints[i];
        // The last matched segment carries over to the next point, so the search only moves
        // forward and relies on both fronts running in the same order.
        int a = 0;
        for (int j = 0; j < fresh.Count() && j < ext.Count(); ++j) {
            if (!(ext[j] > 0.0)) continue;
            const Vec3D& Q = fresh[j];
            Vec3D foot;
            bool found = false;
            double g = 0.0;
            for (int k = a; k < lines.Count(); ++k) {
                g = lines[k].Project(Q);
                if (g >= 0.0 && g <= 1.0) {
                    foot = lines[k].At(g);
                    a = k;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // After a search without a hit, g is still the parameter on the last segment, so
                // this accepts a point up to 1% of that segment past its end.
                if (a < lines.Count() && g >= -0.01 && g <= 1.01) {
                    foot = lines[-1].At(g);
                } else if (j == 0) {
                    // The first and last points may lie well beyond the old front and are measured
                    // against the extended end segments; an inner point without a foot is skipped
                    // instead.
                    a = 0;
                    foot = lines[0].At(lines[0].Project(Q));
                } else if (j == fresh.Count() - 1) {
                    foot = lines[-1].At(lines[-1].Project(Q));
                } else {
                    continue;
                }
            }
            if (i >= oldAxes.Count() || oldAxes[i].Count() == 0) continue;
            const Basis& b = oldAxes[i][std::min(a, oldAxes[i].Count() - 1)];
            Vec3D v = (Q - foot).Normalized();
            const double ee = b.e3.Dot(b.e3);
            // Sliding along the front is not a kink, so the e3 part is taken out. Dividing by ee
            // makes this right for an e3 that is not of unit length.
            if (ee > 0.0) v = v - (v.Dot(b.e3) / ee) * b.e3;
            v = v.Normalized();
            const double x = std::abs(v.Dot(b.e1));
            // Both tests must hold, so the cosine sets the real limit at about 2.6 degrees: 2
            // degrees gives 0.99939 and passes, 3 degrees gives 0.99863 and is reported. The min
            // keeps rounding above 1 out of acos.
            if (!(x > 0.999) && std::acos(std::min(x, 1.0)) > 0.0175) {
                KTools::Logger::Instance().Warning(KTools::Translate("Kink angle at point %d is %f"), j,
                                                   std::acos(std::min(x, 1.0)) * 180.0 / 3.14);
                return false;
            }
        }
    }
    return true;
}

// Appends one point to out for each old point and does not clear out first. A false return from
// inside the loop leaves the points found so far in it.
bool FlawFront::ProjectOldOntoNewFit(int f, Points& out) const
{
    if (f < 0 || f >= fitNewPoints.Count() || f >= fitOldPoints.Count()) return false;
    const List<KTools::Line> lines = SegmentLines(fitNewPoints[f]);
    const Points& old = fitOldPoints[f];
    if (PolylineLength(fitNewPoints[f]) < PolylineLength(old)) return false;
    if (lines.Count() == 0) return old.Count() == 0;
    int c = 0;
    for (int k = 0; k < old.Count(); ++k) {
        bool found = false;
        for (int s = c; s < lines.Count(); ++s) {
            const double g = lines[s].Project(old[k]);
            // The 1% overlap catches points that fall between two segments at a bend; the foot is
            // not clamped to the segment.
            if (g >= -0.01 && g <= 1.01) {
                out.Append(lines[s].At(g));
                // Stepping back one segment lets the next old point, if it sits near the same
                // joint, still match the earlier segment.
                c = std::max(s - 1, 0);
                found = true;
                break;
            }
        }
        if (found) continue;
        // An old end beyond the new front lands on the extended end segment: y = -0.3 against a
        // first segment from 0 to 0.5 gives parameter -0.6 and the foot at y = -0.3.
        if (k == 0) out.Append(lines[0].At(lines[0].Project(old[k])));
        else if (k == old.Count() - 1) out.Append(lines[-1].At(lines[-1].Project(old[k])));
        else return false;
    }
    return true;
}

void FlawFront::ProfilePlot(int f, bool kink, List<KTools::UPair<double>>& data, List<KTools::UPair<double>>& curve,
                            int& order, double& correlation, int optionA, int optionB, int maxOrder)
{
    // Both kinds of profile are refitted together when an option changes, so plotting the other
    // kind with the same options reuses the stored fits.
    if (optionA != profileOptionA || optionB != profileOptionB || maxOrder != profileMaxOrder) {
        profileOptionA = optionA;
        profileOptionB = optionB;
        profileMaxOrder = maxOrder;
        kinkAngleFits.Clear();
        extensionFits.Clear();
        FitKinkAngleProfiles();
        FitExtensionProfiles();
    }
    if (f < 0 || f >= normPositions.Count()) return;
    const List<double>& x = normPositions[f];
    const List<List<double>>& values = kink ? kinkAngles : extensions;
    if (f >= values.Count()) return;
    const List<double>& y = values[f];
    for (int i = 0; i < x.Count() && i < y.Count(); ++i) data.Append(KTools::UPair<double>{x[i], y[i]});
    // With fitting off the data pairs are already appended, the curve is emptied, and order and
    // correlation keep the caller's values.
    if (profileMaxOrder == -1) {
        curve.Clear();
        return;
    }
    const List<KTools::XYPolyFit>& fits = kink ? kinkAngleFits : extensionFits;
    if (f >= fits.Count()) return;
    const KTools::XYPolyFit& fit = fits[f];
    const int e = x.Count();
    if (e > 0) {
        // The curve reaches 5% past each end of the 0 to 1 range: 11 positions give a step of 0.1
        // and 12 points from -0.05 to 1.05.
        const double step = 1.1 / e;
        for (int k = 0;; ++k) {
            const double at = -0.05 + k * step;
            if (at > 1.05) break;
            curve.Append(KTools::UPair<double>{at, fit.Evaluate(at)});
        }
    }
    order = fit.Order();
    correlation = fit.Correlation();
}

void FlawFront::ExtensionProfilePlot(int f, List<KTools::UPair<double>>& data, List<KTools::UPair<double>>& curve,
                                     int& order, double& correlation, int optionA, int optionB, int maxOrder)
{
    ProfilePlot(f, false, data, curve, order, correlation, optionA, optionB, maxOrder);
}

void FlawFront::KinkAngleProfilePlot(int f, List<KTools::UPair<double>>& data, List<KTools::UPair<double>>& curve,
                                     int& order, double& correlation, int optionA, int optionB, int maxOrder)
{
    ProfilePlot(f, true, data, curve, order, correlation, optionA, optionB, maxOrder);
}

FlawFront::ProfileData FlawFront::ProfileSamples(int f, bool kink, int ignoreFirst, int ignoreLast, int maxOrder)
{
    ProfileData out;
    // Stays as the reported order when ProfilePlot returns before it reaches a fit, so a request
    // with -1 reports -1.
    out.order = maxOrder;
    ProfilePlot(f, kink, out.raw, out.fit, out.order, out.correlation, ignoreFirst, ignoreLast, maxOrder);
    // The samples again, by repeated addition rather than by multiples of the step: the files
    // and plots follow the accumulated rounding (20 raw pairs: 20 samples, the last at 0.995,
    // where multiples of the step reach 1.05 itself and give a 21st).
    const List<KTools::XYPolyFit>& fits = kink ? kinkAngleFits : extensionFits;
    // ProfilePlot has brought the fits up to date by now. Requiring raw pairs also keeps the step
    // from dividing by zero.
    if (maxOrder != -1 && f >= 0 && f < fits.Count() && out.raw.Count() > 0) {
        out.fit.Clear();
        const double step = 1.1 / out.raw.Count();
        for (double x = -0.05; x <= 1.05; x += step) out.fit.Append(KTools::UPair<double>{x, fits[f].Evaluate(x)});
    }
    return out;
}

FlawFront::ProfileData FlawFront::ExtensionData(int f, int ignoreFirst, int ignoreLast, int maxOrder)
{
    return ProfileSamples(f, false, ignoreFirst, ignoreLast, maxOrder);
}

FlawFront::ProfileData FlawFront::KinkAngleData(int f, int ignoreFirst, int ignoreLast, int maxOrder)
{
    return ProfileSamples(f, true, ignoreFirst, ignoreLast, maxOrder);
}
