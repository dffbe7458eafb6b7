// Sampling a growth history along a path: entries and display points of CONST_N, CLOSEST and
// PLANE paths, entry interpolation, segments and plane crossings.
#include "records/sif_paths/sif_hist_calc.hpp"

#include <limits>
#include <utility>

#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_sampling.hpp"

using KTools::List;
using KTools::Vec3D;

namespace SifSampling {

// Negative indices count from the end: with 5 steps, -1 becomes 4 and -5 becomes 0, while -6
// becomes -1 and gives null. A null history, a step out of range and a front out of range all end
// in the same null, so callers have one result to test. The pointer leads into the history's own
// list.
const CrackFront* FrontAt(const CrackGrowth* history, int step, int front)
{
    if (history == nullptr) return nullptr;
    const int s = step < 0 ? history->steps.Count() + step : step;
    if (s < 0 || s >= history->steps.Count()) return nullptr;
    const List<CrackFront>& fronts = history->steps[s].fronts;
    const int f = front < 0 ? fronts.Count() + front : front;
    if (f < 0 || f >= fronts.Count()) return nullptr;
    return &fronts[f];
}

// Counts negative points from the end as FrontAt does, so -1 is the last point and not an error. A
// null front gives null, which lets the two lookups be chained without a test in between.
const FrontPoint* PointAt(const CrackFront* front, int point)
{
    if (front == nullptr) return nullptr;
    const int count = front->points.Count();
    const int p = point < 0 ? count + point : point;
    if (p < 0 || p >= count) return nullptr;
    return &front->points[p];
}

int PointCount(const CrackFront* front) { return front == nullptr ? 0 : front->points.Count(); }

// Relies on positions that ascend along the front. With positions 0, 0.4 and 1, x = 0.4 belongs to
// both segments and gives 0, the earlier one, and x = 1.2 gives 1, the last one. On a front of one
// point, an x above that point gives -1.
int SegmentAt(double x, const CrackFront& front)
{
    const List<FrontPoint>& points = front.points;
    const int n = points.Count();
    if (n == 0) return 0;
    if (x < points[0].NPos) return 0;
    if (x > points[n - 1].NPos) return n - 2;
    for (int i = 0; i + 1 < n; ++i)
        if (points[i].NPos <= x && x <= points[i + 1].NPos) return i;
    // Reached when the front's one point lies exactly at x, or when no segment encloses x, as with
    // NaN.
    return 0;
}

// The result is not clamped, so an x beyond the front extrapolates along its end segment: points
// at 0.2 and 0.6 with x = 0.1 give -0.1 / 0.4 = -0.25.
double SegmentParameter(double x, const CrackFront& front, int i)
{
    const FrontPoint* a = PointAt(&front, i);
    const FrontPoint* b = PointAt(&front, i + 1);
    // On a front of one point both indices SegmentAt can give lead to 0: index 0 has no second
    // point, and index -1 names the same point twice, which leaves no extent.
    if (a == nullptr || b == nullptr) return 0.0;
    const double extent = b->NPos - a->NPos;
    // A segment without extent in position has no parameter: its first point is taken.
    if (extent == 0.0) return 0.0;
    return (x - a->NPos) / extent;
}

// A missing point enters as a default vector. At t = 0, the parameter SegmentParameter gives for a
// front of one point, its weight is 0 and the existing point comes back.
Vec3D CoordAt(const CrackFront& front, int i, double t)
{
    const FrontPoint* a = PointAt(&front, i);
    const FrontPoint* b = PointAt(&front, i + 1);
    const Vec3D pa = a != nullptr ? a->Coord : Vec3D();
    const Vec3D pb = b != nullptr ? b->Coord : Vec3D();
    return (1.0 - t) * pa + t * pb;
}

// Zero counts for either side, so a segment that only touches the plane with one end is a crossing
// too. Two neighbouring segments that share a point on the plane therefore both answer true.
bool Straddles(double va, double vb) { return (va <= 0.0 && vb >= 0.0) || (va >= 0.0 && vb <= 0.0); }

// Expects values that Straddles accepts, whose signs keep the result within 0 .. 1: va = -1 and vb
// = 3 give -1 / -4 = 0.25, a quarter of the way from the first point. The length of the normal
// cancels out, so it need not be a unit vector.
double PlaneParameter(double va, double vb)
{
    // Both values are 0 when they are equal on a crossing segment: it lies in the plane.
    return va == vb ? 0.0 : va / (va - vb);
}

// Projects x onto every segment and clamps the foot to the segment's ends. For a segment from (0,
// 0, 0) to (4, 0, 0) and x = (5, 1, 0), u = 20 / 16 = 1.25 becomes 1, the end point. With fewer
// than two points the loop does not run and the result stays as constructed, so callers treat such
// fronts separately.
ClosestOnFront ClosestPointOnFront(const Vec3D& x, const CrackFront& front)
{
    ClosestOnFront best;
    double bestDistance = std::numeric_limits<double>::max();
    const List<FrontPoint>& points = front.points;
    for (int k = 0; k + 1 < points.Count(); ++k) {
        const Vec3D a = points[k].Coord;
        const Vec3D ab = points[k + 1].Coord - a;
        const double length2 = ab.Dot(ab);
        // Two coincident points give no direction to project onto; u = 0 avoids dividing by zero
        // and measures to the point itself.
        double u = length2 > 0.0 ? (x - a).Dot(ab) / length2 : 0.0;
        if (u < 0.0) u = 0.0;
        if (u > 1.0) u = 1.0;
        const double distance = (x - (a + u * ab)).Length();
        // The strict comparison keeps the earlier segment when two are equally near.
        if (distance < bestDistance) {
            bestDistance = distance;
            best.segment = k;
            best.u = u;
        }
    }
    return best;
}

}  // namespace SifSampling

using namespace SifSampling;

namespace {

// c a + t b, or the no-value marker when either is one.
double Blend(double c, double a, double t, double b)
{
    // Tested before the arithmetic, because a marker that has been scaled and added could no
    // longer be recognised by comparison. A marker counts even where its weight is 0.
    if (a == kNoValue || b == kNoValue) return kNoValue;
    return c * a + t * b;
}

// The same over the results steps of the first point; a results step the second point lacks
// has no value.
void BlendLists(double c, const List<double>& a, double t, const List<double>& b, List<double>& out)
{
    // The output is cleared before the inputs are read, so it must not be one of them. Its length
    // follows the first list: 3 values against 2 give a third that is kNoValue, and 2 against 3
    // drop the last one.
    out.Clear();
    for (int r = 0; r < a.Count(); ++r) out.Append(r < b.Count() ? Blend(c, a[r], t, b[r]) : kNoValue);
}

}  // namespace

// --- Construction -----------------------------------------------------------------------------

SifHistCalc::SifHistCalc(CrackGrowth* history)
    : growth(history), maxNDist(0.9), minNDist(0.1), maxSmoothNDist(0.85), minSmoothNDist(0.15)
{
}

// While growth is null every front lookup gives null, so the samplers return empty paths and
// lists.
SifHistCalc::SifHistCalc() = default;

// The delegated constructor stores the raw pointer before the body moves the ownership. Moving a
// unique_ptr leaves the object itself in place, so growth stays valid.
SifHistCalc::SifHistCalc(std::unique_ptr<CrackGrowth> ownedHistory) : SifHistCalc(ownedHistory.get())
{
    ownedGrowth_ = std::move(ownedHistory);
}

// Defined here because deleting through unique_ptr needs the complete CrackGrowth, which the
// header only declares.
SifHistCalc::~SifHistCalc() = default;

// --- Queries ----------------------------------------------------------------------------------

int SifHistCalc::ValueFlags() const
{
    if (growth == nullptr) return 0;
    // The contents of this list are never read here; the flags depend on what the queries return,
    // so one list serves them all.
    List<int> steps;
    int flags = 0;
    if (growth->FindStepsMissingFlags(FrontPoint::kNPos, steps, true)) flags |= SifPath::kNPosFlag;
    if (growth->FindStepsMissingFlags(FrontPoint::kCoord, steps, true)) flags |= SifPath::kCoordFlag;
    if (growth->FindStepsMissingFlags(FrontPoint::kAxes, steps, true)) flags |= SifPath::kAxesFlag;
    // K needs a complete step (the last one counts: it may be the only analysed one) and, before
    // the last step, a step whose every point holds a value.
    if (growth->FindStepsMissingFlags(FrontPoint::kKs, steps, false) && growth->FindStepsWithFewSifs(0, steps, true))
        flags |= SifPath::kKFlags;
    if (growth->FindStepsMissingFlags(FrontPoint::kJs, steps, false)) flags |= SifPath::kJFlag;
    if (growth->FindStepsMissingFlags(FrontPoint::kTs, steps, false)) flags |= SifPath::kTFlag;
    if (growth->FindStepsMissingFlags(FrontPoint::kTemp, steps, false)) flags |= SifPath::kTempFlag;
    return flags;
}

const LoadStepMap* SifHistCalc::MapOfStep(int step) const
{
    if (growth == nullptr || growth->loadStepMaps.Count() == 0) return nullptr;
    return &growth->GetLoadStepMap(step);
}

// Only the first point's mask is examined. A later point may still lack Ks, and InterpolateEntry
// then leaves the K values of the entry unfilled.
bool SifHistCalc::IsUsable(int step, int front) const
{
    const CrackFront* f = FrontAt(growth, step, front);
    return f != nullptr && f->points.Count() > 0 && (f->points[0].mask & FrontPoint::kKs) != 0;
}

int SifHistCalc::SegmentAt(double x, int step, int front) const
{
    const CrackFront* f = FrontAt(growth, step, front);
    return f == nullptr ? 0 : SifSampling::SegmentAt(x, *f);
}

double SifHistCalc::SegmentParameter(double x, int step, int front, int i) const
{
    const CrackFront* f = FrontAt(growth, step, front);
    return f == nullptr ? 0.0 : SifSampling::SegmentParameter(x, *f, i);
}

// Candidates are compared by the midpoints of their segments, not by the crossing points
// themselves. That also decides between the two segments meeting at a point on the plane; at equal
// distances the earlier one stays.
int SifHistCalc::PlaneCrossing(const Vec3D& normal, double d, int step, int front, const Vec3D& reference) const
{
    const CrackFront* f = FrontAt(growth, step, front);
    if (f == nullptr) return -1;
    const List<FrontPoint>& points = f->points;
    int best = -1;
    double bestDistance = 0.0;
    for (int k = 0; k + 1 < points.Count(); ++k) {
        const double va = normal.Dot(points[k].Coord) + d;
        const double vb = normal.Dot(points[k + 1].Coord) + d;
        if (!Straddles(va, vb)) continue;
        const Vec3D middle = 0.5 * (points[k].Coord + points[k + 1].Coord);
        const double distance = (middle - reference).Length();
        // The first crossing is accepted whatever its distance, as bestDistance starts at 0 and
        // could not be undercut.
        if (best < 0 || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

int SifHistCalc::FirstPlaneCrossing(const Vec3D& normal, double d, int step, int front) const
{
    const CrackFront* f = FrontAt(growth, step, front);
    if (f == nullptr) return -1;
    const List<FrontPoint>& points = f->points;
    for (int k = 0; k + 1 < points.Count(); ++k)
        if (Straddles(normal.Dot(points[k].Coord) + d, normal.Dot(points[k + 1].Coord) + d)) return k;
    return -1;
}

// --- Entry interpolation ----------------------------------------------------------------------

void SifHistCalc::InterpolateEntry(double t, int step, int front, int i, int j, SifPath::SifEntry& entry) const
{
    const CrackFront* f = FrontAt(growth, step, front);
    const FrontPoint* a = PointAt(f, i);
    const FrontPoint* b = PointAt(f, j);
    entry.front = front;
    if (a == nullptr || b == nullptr) return;
    const auto both = [a, b](int bit) { return (a->mask & bit) != 0 && (b->mask & bit) != 0; };
    const double c = 1.0 - t;

    // A kind that only one point carries is not touched, so the entry keeps what it held before
    // the call. This matters where SampleClosest fills the same entry a second time.
    if (both(FrontPoint::kNPos)) entry.nPos = c * a->NPos + t * b->NPos;
    if (both(FrontPoint::kCoord)) entry.coord = c * a->Coord + t * b->Coord;
    if (both(FrontPoint::kAxes)) {
        // X and Y are blended and scaled to unit length each, not made orthogonal to each other.
        const Vec3D x = (c * a->Axes[0] + t * b->Axes[0]).Normalized();
        const Vec3D y = (c * a->Axes[1] + t * b->Axes[1]).Normalized();
        // The third axis is a plain cross product: its length is 1 only when the blended X and Y
        // are perpendicular, and about 0.87 when they stand at 60 degrees.
        entry.axes[0] = x;
        entry.axes[1] = y;
        entry.axes[2] = x.Cross(y);
    }
    // Position, coordinates and axes need no map, so it is looked up only when the points share at
    // least one kind of result.
    const LoadStepMap* map = (a->mask & b->mask & (FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTs |
                                                   FrontPoint::kTemp)) != 0
                                 ? MapOfStep(step)
                                 : nullptr;
    if (both(FrontPoint::kKs)) {
        // The entry gets as many results steps as the first point has. For ka.x = 8 at t = 0.25 a
        // missing partner gives 0.75 * 8 = 6, whereas the J, T and temperature lists below get
        // kNoValue in that case.
        entry.ks.Clear();
        for (int r = 0; r < a->Ks.Count(); ++r) {
            // A results step the second point lacks counts as the zero vector.
            const Vec3D ka = a->Ks[r];
            const Vec3D kb = r < b->Ks.Count() ? b->Ks[r] : Vec3D();
            entry.ks.Append(Vec3D(Blend(c, ka.x, t, kb.x), Blend(c, ka.y, t, kb.y), Blend(c, ka.z, t, kb.z)));
        }
        // The view receives the address of the entry's own list, so that list has to exist for as
        // long as the view is read.
        entry.kView = FrontPointView(&entry.ks, map);
    }
    if (both(FrontPoint::kJs)) {
        BlendLists(c, a->Js, t, b->Js, entry.js);
        entry.jView = SifPath::ListView{&entry.js, map};
    }
    if (both(FrontPoint::kTs)) {
        BlendLists(c, a->Ts, t, b->Ts, entry.ts);
        entry.tView = SifPath::ListView{&entry.ts, map};
    }
    if (both(FrontPoint::kTemp)) {
        BlendLists(c, a->Temp, t, b->Temp, entry.temps);
        entry.tempView = SifPath::ListView{&entry.temps, map};
    }
}

// --- Paths of entries -------------------------------------------------------------------------

std::unique_ptr<SifPath> SifHistCalc::ConstNPath(double x, const FrontPath& frontPath) const
{
    return SampleConstN(x, frontPath, nullptr);
}

std::unique_ptr<SifPath> SifHistCalc::ClosestPath(double x, const FrontPath& frontPath) const
{
    return SampleClosest(x, frontPath, nullptr);
}

std::unique_ptr<SifPath> SifHistCalc::PlanePath(const Vec3D& normal, const Vec3D& point,
                                                const FrontPath& frontPath) const
{
    // The offset puts `point` on the plane: normal (0, 0, 2) through z = 3 gives d = -6. The point
    // also serves as the first reference when a front is crossed more than once.
    return SamplePlane(normal, -normal.Dot(point), point, frontPath, nullptr);
}

// Exactly one entry is appended in every case; if a point is missing it holds little more than the
// front number. The callers rely on this when they add one element to `sampled` per call.
void SifHistCalc::AppendEntryAt(double x, int step, int front, SifPath& path) const
{
    const int i = SegmentAt(x, step, front);
    SifPath::SifEntry entry;
    InterpolateEntry(SegmentParameter(x, step, front, i), step, front, i, i + 1, entry);
    path.entries.Append(std::move(entry));
}

std::unique_ptr<SifPath> SifHistCalc::SampleConstN(double x, const FrontPath& frontPath, FrontPath* sampled) const
{
    auto path = std::make_unique<SifPath>(ValueFlags());
    for (const KTools::UPair<int>& element : frontPath) {
        if (!IsUsable(element.first, element.second)) continue;
        AppendEntryAt(x, element.first, element.second, *path);
        if (sampled != nullptr) sampled->Append(element);
    }
    return path;
}

std::unique_ptr<SifPath> SifHistCalc::SampleClosest(double x, const FrontPath& frontPath, FrontPath* sampled) const
{
    SifPath built(ValueFlags());
    // The first front is taken at x as it is, without limits; a front without points gives
    // nothing to start from.
    if (frontPath.Count() == 0 || PointCount(FrontAt(growth, frontPath[0].first, frontPath[0].second)) == 0)
        return std::make_unique<SifPath>(std::move(built));
    AppendEntryAt(x, frontPath[0].first, frontPath[0].second, built);
    if (sampled != nullptr) sampled->Append(frontPath[0]);
    // Index -1 is the entry just appended, whose coordinate starts the search on the next front.
    Vec3D previous = built.entries[-1].coord;

    for (int e = 1; e < frontPath.Count(); ++e) {
        const int step = frontPath[e].first;
        const int front = frontPath[e].second;
        if (!IsUsable(step, front)) continue;
        const CrackFront& f = *FrontAt(growth, step, front);
        SifPath::SifEntry entry;
        if (f.points.Count() == 1) {
            InterpolateEntry(0.0, step, front, 0, 0, entry);  // the front is its one point
        } else {
            const ClosestOnFront nearest = ClosestPointOnFront(previous, f);
            InterpolateEntry(nearest.u, step, front, nearest.segment, nearest.segment + 1, entry);
        }
        // A position beyond the limits is replaced by a whole new sample at the limit: with 0.1 ..
        // 0.9, an entry at 0.97 is taken again at 0.9, values included. A front of one point keeps
        // that point, since there is no other to interpolate with.
        if (entry.nPos > maxNDist || entry.nPos < minNDist) {
            const double limit = entry.nPos > maxNDist ? maxNDist : minNDist;
            const int i = SegmentAt(limit, step, front);
            InterpolateEntry(SegmentParameter(limit, step, front, i), step, front, i, i + 1, entry);
        }
        // Read before the entry is moved away. The limited coordinate is carried on, so the next
        // search starts from the entry actually stored.
        previous = entry.coord;
        built.entries.Append(std::move(entry));
        if (sampled != nullptr) sampled->Append(frontPath[e]);
    }
    return std::make_unique<SifPath>(std::move(built));
}

std::unique_ptr<SifPath> SifHistCalc::SamplePlane(const Vec3D& normal, double d, const Vec3D& start,
                                                  const FrontPath& frontPath, FrontPath* sampled) const
{
    SifPath built(ValueFlags());
    // The reference follows the path from entry to entry, so where a plane cuts each front twice
    // the path tends to stay on the side it began on. A front that is skipped leaves it unchanged.
    Vec3D reference = start;
    for (const KTools::UPair<int>& element : frontPath) {
        const int step = element.first;
        const int front = element.second;
        if (!IsUsable(step, front)) continue;
        const int k = PlaneCrossing(normal, d, step, front, reference);
        if (k < 0) continue;
        const CrackFront& f = *FrontAt(growth, step, front);
        // A valid k comes from a segment that straddles the plane, so point k + 1 exists and both
        // values suit PlaneParameter.
        const double va = normal.Dot(f.points[k].Coord) + d;
        const double vb = normal.Dot(f.points[k + 1].Coord) + d;
        SifPath::SifEntry entry;
        InterpolateEntry(PlaneParameter(va, vb), step, front, k, k + 1, entry);
        reference = entry.coord;
        built.entries.Append(std::move(entry));
        if (sampled != nullptr) sampled->Append(element);
    }
    return std::make_unique<SifPath>(std::move(built));
}

// --- Display points ---------------------------------------------------------------------------

List<Vec3D> SifHistCalc::ConstNPoints(double x, const FrontPath& frontPath) const
{
    return PointsConstN(x, frontPath, nullptr);
}

List<Vec3D> SifHistCalc::ClosestPoints(double x, double minLimit, double maxLimit, const FrontPath& frontPath) const
{
    return PointsClosest(x, minLimit, maxLimit, frontPath, nullptr);
}

List<Vec3D> SifHistCalc::PlanePoints(const Vec3D& normal, double d, const FrontPath& frontPath) const
{
    List<Vec3D> points;
    for (const KTools::UPair<int>& element : frontPath) {
        const CrackFront* f = FrontAt(growth, element.first, element.second);
        if (PointCount(f) == 0) continue;
        // Takes the first crossing along the front, without a reference point, so on a front
        // crossed several times it can differ from the one PlanePath samples.
        const int k = FirstPlaneCrossing(normal, d, element.first, element.second);
        if (k < 0) continue;
        const double va = normal.Dot(f->points[k].Coord) + d;
        const double vb = normal.Dot(f->points[k + 1].Coord) + d;
        points.Append(CoordAt(*f, k, PlaneParameter(va, vb)));
    }
    return points;
}

List<Vec3D> SifHistCalc::PointsConstN(double x, const FrontPath& frontPath, FrontPath* sampled) const
{
    List<Vec3D> points;
    for (const KTools::UPair<int>& element : frontPath) {
        const CrackFront* f = FrontAt(growth, element.first, element.second);
        // A count of 0 covers a missing front as well, which makes the dereferences below valid.
        // Ks are not asked for, so there can be more points here than entries in the matching
        // path.
        if (PointCount(f) == 0) continue;
        const int i = SifSampling::SegmentAt(x, *f);
        points.Append(CoordAt(*f, i, SifSampling::SegmentParameter(x, *f, i)));
        if (sampled != nullptr) sampled->Append(element);
    }
    return points;
}

List<Vec3D> SifHistCalc::PointsClosest(double x, double minLimit, double maxLimit, const FrontPath& frontPath,
                                       FrontPath* sampled) const
{
    List<Vec3D> points;
    if (frontPath.Count() == 0) return points;
    const CrackFront* first = FrontAt(growth, frontPath[0].first, frontPath[0].second);
    if (PointCount(first) == 0) return points;
    const int i0 = SifSampling::SegmentAt(x, *first);
    // The first point is taken at x without applying minLimit or maxLimit, as SampleClosest does
    // with its first entry.
    Vec3D previous = CoordAt(*first, i0, SifSampling::SegmentParameter(x, *first, i0));
    points.Append(previous);
    if (sampled != nullptr) sampled->Append(frontPath[0]);

    for (int e = 1; e < frontPath.Count(); ++e) {
        const CrackFront* f = FrontAt(growth, frontPath[e].first, frontPath[e].second);
        if (PointCount(f) == 0) continue;
        // These values stand for a front of one point, which has no segment for
        // ClosestPointOnFront to search.
        Vec3D point = f->points[0].Coord;
        double position = f->points[0].NPos;
        if (f->points.Count() > 1) {
            const ClosestOnFront nearest = ClosestPointOnFront(previous, *f);
            const int k = nearest.segment;
            point = CoordAt(*f, k, nearest.u);
            // The position is blended with the same u as the coordinate so that it can be held
            // against the limits: 0.8 and 1.0 at u = 0.75 give 0.95, which a maxLimit of 0.9 pulls
            // back to 0.9.
            position = (1.0 - nearest.u) * f->points[k].NPos + nearest.u * f->points[k + 1].NPos;
        }
        if (position >= maxLimit || position <= minLimit) {
            const double limit = position >= maxLimit ? maxLimit : minLimit;
            const int i = SifSampling::SegmentAt(limit, *f);
            point = CoordAt(*f, i, SifSampling::SegmentParameter(limit, *f, i));
        }
        points.Append(point);
        previous = point;
        if (sampled != nullptr) sampled->Append(frontPath[e]);
    }
    return points;
}

Vec3D PointAtNormalizedPosition(double x, int step, int front, const CrackGrowth& history)
{
    // Any negative step means the last one here, unlike in FrontAt, where -2 is the last but one.
    // Without steps this leaves -1, which FrontAt turns into null and the next test into a default
    // vector.
    if (step < 0) step = history.steps.Count() - 1;
    const CrackFront* f = FrontAt(&history, step, front);
    if (PointCount(f) == 0) return Vec3D();
    const int i = SifSampling::SegmentAt(x, *f);
    if (i < 0) return Vec3D();
    return CoordAt(*f, i, SifSampling::SegmentParameter(x, *f, i));
}
