// The front fitter record: construction, the geometry-front queries, and the matching of old
// and new fronts with their extensions, axes and profiles.
#include "fracture/front_fit/flaw_front.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/front_basis.hpp"

using KTools::List;
using KTools::Vec3D;

void FrontFitWarning(const char* text)
{
    // The text goes through "%s" so that a percent sign in a translation is not read as a format
    // directive.
    KTools::Logger::Instance().Warning("%s", KTools::Translate(text));
}

namespace {

// Takes the list by value because sorting must not reorder the caller's data. An even count yields
// the upper middle value: 1, 2, 3, 10 gives 3. The list must not be empty, which the callers check
// first.
double MedianOf(List<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.Count() / 2];
}

}  // namespace

FlawFront::FlawFront() = default;

FlawFront::FlawFront(const List<Points>& geomPoints, const List<Points>& geomNormals,
                     const List<List<FrontGeomSegment>>& frontSegments, const CrackGrowth& growth)
    : geomFrontPoints(geomPoints), geomFrontNormals(geomNormals), geomFrontSegments(frontSegments)
{
    // Goes first because the nearest-point queries made by LoadStepFronts read the closed flags
    // filled here.
    PrepareGeomFronts();
    LoadStepFronts(growth);
}

int FlawFront::Classify(const Vec3D& point, double tolerance) const
{
    if (surfaceTree == nullptr) return 3;
    return static_cast<int>(surfaceTree->ClassifyPoint(point, tolerance));
}

// Rebuilds four lists that run parallel to geomFrontSegments, so a front and segment index from
// ClosestGeomPoint can be used directly on them. Clearing first allows repeated calls; call it
// again whenever the geometry lists change.
void FlawFront::PrepareGeomFronts()
{
    geomSegmentNormals.Clear();
    geomSegmentLengths.Clear();
    geomFrontLength.Clear();
    geomFrontClosed.Clear();
    for (int i = 0; i < geomFrontSegments.Count(); ++i) {
        const List<FrontGeomSegment>& segments = geomFrontSegments[i];
        Points normals;
        List<double> lengths;
        double total = 0.0;
        for (int j = 0; j < segments.Count(); ++j) {
            Vec3D n;
            // Segment j joins points j and j + 1, so its normal is the normalised mean of the
            // normals at those two points. Without both normals a default vector is appended,
            // which keeps the indices aligned.
            if (i < geomFrontNormals.Count() && j + 1 < geomFrontNormals[i].Count())
                n = ((geomFrontNormals[i][j] + geomFrontNormals[i][j + 1]) * 0.5).Normalized();
            normals.Append(n);
            const double length = segments[j].frontCurve().Length(10);
            lengths.Append(length);
            total += length;
        }
        geomSegmentNormals.Append(normals);
        geomSegmentLengths.Append(lengths);
        geomFrontLength.Append(total);
        const Points* pts = i < geomFrontPoints.Count() ? &geomFrontPoints[i] : nullptr;
        // A front counts as closed when its last point repeats its first; index -1 reads the last
        // element. A front without a point list counts as open.
        geomFrontClosed.Append(pts != nullptr && pts->Count() > 1 && (*pts)[0] == (*pts)[-1]);
    }
}

// Works in two stages: find the nearest stored point over the requested fronts, then refine on one
// of the segments meeting there. With no points at all, distance and closest keep the caller's
// values, so callers set them beforehand. An index past the last front also ends as -1.
void FlawFront::ClosestGeomPoint(const Vec3D& point, int& frontIndex, int& segmentIndex, double& distance,
                                 Vec3D& closest) const
{
    int bestFront = -1;
    int b = -1;
    double best = 0.0;
    const int first = frontIndex < 0 ? 0 : frontIndex;
    const int last = frontIndex < 0 ? geomFrontPoints.Count() - 1 : std::min(frontIndex, geomFrontPoints.Count() - 1);
    for (int f = first; f <= last; ++f) {
        const Points& pts = geomFrontPoints[f];
        for (int k = 0; k < pts.Count(); ++k) {
            const double d = (pts[k] - point).Length();
            // The strict comparison keeps the first of equal distances, so on a closed front the
            // shared start and end point is found as index 0, not as the last index.
            if (bestFront < 0 || d < best) {
                best = d;
                bestFront = f;
                b = k;
            }
        }
    }
    frontIndex = bestFront;
    segmentIndex = -1;
    if (bestFront < 0 || bestFront >= geomFrontSegments.Count() || geomFrontSegments[bestFront].Count() == 0) {
        // Without segments the nearest stored point itself is the answer, and segmentIndex stays
        // -1 to tell callers that no curve is available.
        if (bestFront >= 0) {
            closest = geomFrontPoints[bestFront][b];
            distance = best;
        }
        return;
    }
    const List<FrontGeomSegment>& segments = geomFrontSegments[bestFront];
    const int s = segments.Count();
    const bool closed = bestFront < geomFrontClosed.Count() && geomFrontClosed[bestFront];
    const Points& pts = geomFrontPoints[bestFront];
    int chosen = 0;
    // The end points of an open front touch just one segment, so there is nothing to choose
    // between.
    if (!closed && b >= s) {
        chosen = s - 1;
    } else if (!closed && b == 0) {
        chosen = 0;
    } else {
        // Point b starts segment b and ends segment b - 1. On a closed front of 4 segments, b = 2
        // compares segments 2 and 1, while b = 0 wraps round to compare 0 and 3.
        const int following = std::min(b, s - 1);
        const int preceding = b == 0 ? s - 1 : b - 1;
        double tf = 0.0;
        double tp = 0.0;
        Vec3D cf;
        Vec3D cp;
        segments[following].frontCurve().ClosestPoint(point, tf, cf);
        segments[preceding].frontCurve().ClosestPoint(point, tp, cp);
        // A foot within the following segment wins without comparing distances. If neither segment
        // has its foot in range, the nearer neighbouring point decides, and a tie goes to the
        // following segment.
        if (tf >= 0.0 && tf <= 1.0) {
            chosen = following;
        } else if (tp >= 0.0 && tp <= 1.0) {
            chosen = preceding;
        } else {
            const int next = std::min(b + 1, pts.Count() - 1);
            // The last point of a closed front duplicates point 0, so the true predecessor of
            // point 0 is the second to last.
            const int prev = b == 0 ? std::max(pts.Count() - 2, 0) : b - 1;
            chosen = (pts[next] - point).Length() <= (pts[prev] - point).Length() ? following : preceding;
        }
    }
    const KTools::CubicBezCurve curve = segments[chosen].frontCurve();
    double t = 0.0;
    Vec3D c;
    curve.ClosestPoint(point, t, c);
    // Limits the foot to the segment, as the solver's parameter may lie beyond its ends. The
    // negated test also sends a NaN parameter to the start of the curve.
    if (!(t >= 0.0)) c = curve.Evaluate(0.0);
    else if (t > 1.0) c = curve.Evaluate(1.0);
    segmentIndex = chosen;
    closest = c;
    distance = (c - point).Length();
}

KTools::Basis FlawFront::LocalAxesAt(const Vec3D& point) const
{
    int g = -1;
    int j = -1;
    double distance = 0.0;
    Vec3D closest;
    ClosestGeomPoint(point, g, j, distance, closest);
    Basis axes;
    // Without a segment there is no tangent, so the caller gets a default basis.
    if (g < 0 || j < 0) return axes;
    const KTools::CubicBezCurve curve = geomFrontSegments[g][j].frontCurve();
    double t = 0.0;
    Vec3D c;
    curve.ClosestPoint(point, t, c);
    const Vec3D tangent = curve.Derivative(t).Normalized();
    const Vec3D n = geomSegmentNormals[g][j];
    // The sign depends on the direction in which the front runs: tangent (0,0,1) with normal
    // (0,1,0) gives (-1,0,0), and reversing the front flips it. ComputeFitExtensions uses this
    // axis as the forward growth direction.
    axes.e1 = tangent.Cross(n).Normalized();
    axes.e2 = n;
    axes.e3 = tangent;
    return axes;
}

// --- Matching -----------------------------------------------------------------------------

bool FlawFront::SetOldAndNewFronts(const KTools::Dict<int, Points>& oldDict, const KTools::Dict<int, Points>& newDict)
{
    oldPoints.Clear();
    newPoints.Clear();
    // The keys are dropped and fronts pair up by iteration order, so both dictionaries must list
    // matching fronts in the same sequence.
    for (auto it = oldDict.Begin(); it.Valid(); it.Next()) oldPoints.Append(it.Value());
    for (auto it = newDict.Begin(); it.Valid(); it.Next()) newPoints.Append(it.Value());
    return MatchNewFronts();
}

bool FlawFront::SetNewFrontsFromDict(const KTools::Dict<int, Points>& newDict)
{
    oldPoints.Clear();
    newPoints.Clear();
    for (auto it = newDict.Begin(); it.Valid(); it.Next()) {
        newPoints.Append(it.Value());
        // The empty placeholder differs in count from the new front, which makes MatchNewFronts
        // project the new points themselves.
        oldPoints.AppendDefault();
    }
    return MatchNewFronts();
}

bool FlawFront::SetFronts(const List<Points>& oldLists, const List<Points>& newLists)
{
    oldPoints = oldLists;
    newPoints = newLists;
    return MatchNewFronts();
}

bool FlawFront::SetNewFronts(const List<Points>& newLists)
{
    oldPoints.Clear();
    for (int i = 0; i < newLists.Count(); ++i) oldPoints.AppendDefault();
    newPoints = newLists;
    return MatchNewFronts();
}

bool FlawFront::MatchNewFronts()
{
    oldAxes.Clear();
    geomFrontIndex.Clear();
    kinkAngles.Clear();
    extensions.Clear();
    normPositions.Clear();
    while (oldPoints.Count() < newPoints.Count()) oldPoints.AppendDefault();
    for (int i = 0; i < newPoints.Count(); ++i) {
        const Points& fresh = newPoints[i];
        const int n = fresh.Count();
        List<double> chords;
        double frontLength = 0.0;
        for (int k = 0; k + 1 < n; ++k) {
            chords.Append((fresh[k + 1] - fresh[k]).Length());
            frontLength += chords[-1];
        }
        // Given old points are used for the search only if they pair one to one with the new ones.
        // Either way they are replaced by their projections on the geometry front below.
        const bool useOld = oldPoints[i].Count() == n;
        Points matched;
        List<Basis> axes;
        List<double> kinks;
        List<double> exts;
        List<double> positions;
        int frontOfFirst = -1;
        double running = 0.0;
        for (int k = 0; k < n; ++k) {
            const Vec3D query = useOld ? oldPoints[i][k] : fresh[k];
            int g = -1;
            int j = -1;
            double distance = 0.0;
            // Starting from the query point means that, without geometry, the point stays where it
            // is instead of becoming undefined.
            Vec3D c = query;
            ClosestGeomPoint(query, g, j, distance, c);
            matched.Append(c);
            // The first point decides the geometry front recorded for the whole front. A later
            // mismatch is printed but does not stop the matching, and that point's axes still come
            // from the front it found.
            if (k == 0) frontOfFirst = g;
            else if (g != frontOfFirst) std::printf("error finding unique front\n");
            exts.Append((c - fresh[k]).Length());
            Basis b;
            Vec3D refined = c;
            if (g >= 0 && j >= 0) {
                const KTools::CubicBezCurve curve = geomFrontSegments[g][j].frontCurve();
                double t = 0.0;
                curve.ClosestPoint(c, t, refined);
                b.e3 = curve.Derivative(t);
                b.e2 = geomSegmentNormals[g][j];
                b.e1 = b.e3.Cross(b.e2).Normalized();
            }
            axes.Append(b);
            // Rounding can push the product of two unit vectors slightly past 1, where acos would
            // return NaN. The angle lies between 0 and pi: a product of 0.5 gives about 1.047.
            const double dot = std::clamp((fresh[k] - refined).Normalized().Dot(b.e1), -1.0, 1.0);
            kinks.Append(std::acos(dot));
            if (k < n - 1) {
                running += chords[k];
                positions.Append(running);
            } else {
                positions.Append(frontLength);
            }
        }
        oldPoints[i] = matched;
        oldAxes.Append(axes);
        geomFrontIndex.Append(frontOfFirst);
        kinkAngles.Append(kinks);
        extensions.Append(exts);
        normPositions.Append(positions);
    }
    // The fitted lists start as copies of the raw data, so later fitting can move points without
    // losing the matched input.
    fitAxes = oldAxes;
    fitExtensions = extensions;
    fitOldPoints = oldPoints;
    fitNewPoints = newPoints;
    // FitProfiles appends, so old fits must go first or the indices would no longer match the
    // fronts.
    kinkAngleFits.Clear();
    extensionFits.Clear();
    profileOptionA = 0;
    profileOptionB = 0;
    profileMaxOrder = 3;
    FitKinkAngleProfiles();
    FitExtensionProfiles();
    return true;
}

void FlawFront::LoadStepFronts(const CrackGrowth& growth)
{
    oldPoints.Clear();
    oldAxes.Clear();
    extensions.Clear();
    newPoints.Clear();
    normPositions.Clear();
    kinkAngles.Clear();
    if (growth.steps.Count() > 0) {
        const int step = growth.steps.Count() - 1;
        const CrackStep& last = growth.steps[step];
        for (int f = 0; f < last.fronts.Count(); ++f) {
            const CrackFront& front = last.fronts[f];
            Points olds;
            Points news;
            List<double> kinks;
            List<double> exts;
            List<Basis> axes;
            List<double> positions;
            // Each field is taken only where its mask bit is set, and gaps are not padded. Five
            // points with coordinates, of which four have both angle and extension, give 5 old but
            // 4 new points; ComputeFitExtensions rejects such a front.
            for (int p = 0; p < front.points.Count(); ++p) {
                const FrontPoint& point = front.points[p];
                if (point.mask & FrontPoint::kCoord) olds.Append(point.Coord);
                if ((point.mask & FrontPoint::kKAng) && (point.mask & FrontPoint::kExt)) {
                    news.Append(growth.GetExtendedPoint(step, f, p));
                    kinks.Append(point.KAng);
                    exts.Append(point.Ext);
                }
                if (point.mask & FrontPoint::kAxes) axes.Append(BasisFromAxes(point.Axes));
                if (point.mask & FrontPoint::kNPos) positions.Append(point.NPos);
            }
            // Appended even when empty, so the list index remains the front's position in the
            // step.
            oldPoints.Append(olds);
            newPoints.Append(news);
            kinkAngles.Append(kinks);
            extensions.Append(exts);
            oldAxes.Append(axes);
            normPositions.Append(positions);
        }
    }
    geomFrontIndex.Clear();
    for (int f = 0; f < oldPoints.Count(); ++f) {
        int g = -1;
        if (oldPoints[f].Count() > 0) {
            int j = -1;
            double distance = 0.0;
            Vec3D c;
            // The middle point picks the geometry front, for example index 2 of 5 points, whereas
            // MatchNewFronts goes by the first point.
            ClosestGeomPoint(oldPoints[f][oldPoints[f].Count() / 2], g, j, distance, c);
        }
        geomFrontIndex.Append(g);
    }
    fitAxes = oldAxes;
    fitExtensions = extensions;
    fitOldPoints = oldPoints;
    fitNewPoints = newPoints;

    List<double> oldChords;
    for (const Points& pts : oldPoints)
        for (int k = 1; k < pts.Count(); ++k) oldChords.Append((pts[k] - pts[k - 1]).Length());
    // Leaves out the first and last chord of each front: 6 points contribute chords 1-2, 2-3 and
    // 3-4, and 3 points contribute none. The spacing is then the larger of the two medians, or 0
    // if there are no chords.
    List<double> geomChords;
    for (const Points& pts : geomFrontPoints)
        for (int l = 2; l <= pts.Count() - 2; ++l) geomChords.Append((pts[l] - pts[l - 1]).Length());
    pointSpacing = 0.0;
    if (oldChords.Count() > 0) pointSpacing = MedianOf(oldChords);
    if (geomChords.Count() > 0) pointSpacing = std::max(pointSpacing, MedianOf(geomChords));

    kinkAngleFits.Clear();
    extensionFits.Clear();
    profileOptionA = 0;
    profileOptionB = 0;
    profileMaxOrder = 3;
    // Front 0 decides for all fronts here; if it has no values the fit list stays empty, so
    // readers cannot assume one fit per front.
    if (kinkAngles.Count() > 0 && kinkAngles[0].Count() > 0) FitKinkAngleProfiles();
    if (extensions.Count() > 0 && extensions[0].Count() > 0) FitExtensionProfiles();
}

void FlawFront::EnsureFitFront(int m)
{
    while (fitNewPoints.Count() <= m) fitNewPoints.AppendDefault();
    while (fitOldPoints.Count() <= m) fitOldPoints.AppendDefault();
    while (fitExtensions.Count() <= m) fitExtensions.AppendDefault();
    while (fitAxes.Count() <= m) fitAxes.AppendDefault();
}

// Gives each point an extension above threshold x or borrows one from a neighbour. With x = 1,
// forward distances 4, 0.5, 0.2, 0.1 become 4, 2, 1, 1: two halvings, then a plain copy because 1
// no longer exceeds x. Borrowing changes the stored extension, not the point.
void FlawFront::ComputeFitExtensions(int f, double x)
{
    // Must come before the references are taken, since growing the lists could move their
    // elements.
    EnsureFitFront(f);
    Points& fresh = fitNewPoints[f];
    const Points& old = fitOldPoints[f];
    if (fresh.Count() != old.Count()) {
        FrontFitWarning("Inconsistent points on old and new fronts");
        return;
    }
    // A copy of the previous result, needed because the extension of the following point has not
    // been computed yet when point i looks ahead.
    const List<double> prev = fitExtensions[f];
    const int n = fresh.Count();
    List<double> ext;
    List<Basis> axes;
    for (int i = 0; i < n; ++i) {
        const double d = (fresh[i] - old[i]).Length();
        double e = 0.0;
        if (d > x) {
            e = d;
        } else if (i > 0 && ext[i - 1] > x) {
            e = ext[i - 1] / 2.0;
        } else if (i < n - 2 && i + 1 < prev.Count() && prev[i + 1] > x) {
            e = prev[i + 1] / 2.0;
        } else if (i == 0 || ext[i - 1] <= 0.0) {
            // With no positive extension to borrow, the point is put back on the old front, so
            // that its position agrees with the zero extension.
            fresh[i] = old[i];
            e = 0.0;
        } else {
            e = ext[i - 1];
        }
        const Basis b = LocalAxesAt(old[i]);
        // A point that moved against e1 is put back on the old front. This happens before the
        // append, so the next point sees the zero and cannot borrow from it. Coincident points are
        // skipped because they have no direction.
        if (x > 0.0 && e > 0.0 && !(fresh[i] == old[i])) {
            if ((fresh[i] - old[i]).Normalized().Dot(b.e1) < 0.0) {
                fresh[i] = old[i];
                e = 0.0;
            }
        }
        ext.Append(e);
        axes.Append(b);
    }
    fitAxes[f] = axes;
    fitExtensions[f] = ext;
}

void FlawFront::RecomputeFitExtensions()
{
    if (fitNewPoints.Count() != fitOldPoints.Count()) return;
    fitAxes.Clear();
    fitExtensions.Clear();
    for (int i = 0; i < fitNewPoints.Count(); ++i) {
        fitAxes.AppendDefault();
        fitExtensions.AppendDefault();
        // With threshold 0 the backward check is off, and the freshly emptied list disables
        // looking ahead. A front with unequal counts keeps its empty entries, so the others stay
        // aligned.
        ComputeFitExtensions(i, 0.0);
    }
}

// Appends one fit per entry of kinkAngles, also when fitting extensions, so that list must be
// filled first. An order limit of -1 appends nothing.
void FlawFront::FitProfiles(const List<List<double>>& values, List<KTools::XYPolyFit>& fits) const
{
    if (profileMaxOrder == -1) return;
    for (int i = 0; i < kinkAngles.Count(); ++i) {
        const List<double> empty;
        const List<double>& x = i < normPositions.Count() ? normPositions[i] : empty;
        const List<double>& y = i < values.Count() ? values[i] : empty;
        if (y.Count() < x.Count()) {
            fits.AppendDefault();  // values missing for some positions: no profile
            continue;
        }
        int kept = 1;
        double best = 0.0;
        // A polynomial of order j needs j + 1 points, so 3 positions allow orders 1 and 2. A
        // higher order must correlate strictly better: 0.90, 0.97, 0.97 keeps order 2.
        for (int j = 1; j <= profileMaxOrder && j < x.Count(); ++j) {
            const double c = KTools::XYPolyFit(x, y, j, profileOptionA, profileOptionB).Correlation();
            if (j == 1 || c > best) {
                kept = j;
                best = c;
            }
        }
        fits.Append(KTools::XYPolyFit(x, y, kept, profileOptionA, profileOptionB));
    }
}

// Does not clear earlier fits; whoever refits must empty extensionFits beforehand.
void FlawFront::FitExtensionProfiles()
{
    FitProfiles(extensions, extensionFits);
}

void FlawFront::FitKinkAngleProfiles()
{
    FitProfiles(kinkAngles, kinkAngleFits);
}
