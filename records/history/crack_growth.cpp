/*
 * Builds and queries a crack-growth record: a tree of crack steps, fronts and points, beside a
 * list of load-step maps that say how the points' result lists are indexed. Front setters grow the
 * tree through EnsureFront and then store a value together with its presence bit; SetStopReason
 * and MergePoints work only on what is already there. Queries never grow the tree: for an index
 * outside it they return a neutral value or assert. A position in a result list has meaning only
 * through the map chosen for its crack step, so ConvertModalSteps has to rewrite maps and SIF
 * lists together.
 */
#include "records/history/crack_growth.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#include "ktools/base/except.hpp"
#include "records/history/crack_growth_wrappers.hpp"

namespace {

// The codes must stay equal to the CrackStep::ExtensionType values, because ExtType stores the
// bare number.
constexpr KTools::WordCode kExtTypes[] = {{0, "DIST"}, {1, "CYCLES"}, {2, "TIME"},
                                          {3, "PASS"}, {4, "USER"},   {5, "QUASI_STATIC"}};

}  // namespace

// The array is a compile-time constant, so it is ready before this table's constructor runs during
// static initialization.
const KTools::WordTable CrackStep::kExtTypeWords{kExtTypes};

namespace {

using KTools::List;
using KTools::Vec3D;

// The position of `index` in a list of `count` (a negative index counts from the end), or -1
// when it lies outside.
int Position(int index, int count)
{
    // With a count of 3, index -1 becomes 2, while -4 becomes -1 and is rejected by the range test
    // below.
    const int at = index < 0 ? count + index : index;
    return at >= 0 && at < count ? at : -1;
}

// Appends default elements until `index` exists (index >= 0: count > index; negative: count >=
// -index).
template <class T>
void Grow(List<T>& list, int index)
{
    // Widened before the +1 and the negation, since INT_MAX + 1 and -INT_MIN do not fit an int.
    // Index 2 needs 3 elements, index -2 needs 2.
    const long long needed = index >= 0 ? static_cast<long long>(index) + 1 : -static_cast<long long>(index);
    while (list.Count() < needed) list.AppendDefault();
}

// A modal sweep of 72 samples per load step: its first and last results index.
struct ModalRun {
    // Both ends are inclusive and count positions in the result lists under the map as it was
    // before conversion.
    int first = 0;
    int last = 0;
};

// The sweep of one modal load step as (amplitude, phase) per component, reduced to the vector
// in phase with KI and its negation.
void AppendModalPair(const Vec3D& a, const Vec3D& b, List<Vec3D>& out)
{
    // For a sinusoid A cos(t - phase), the first sample is A cos(phase) and the one a quarter
    // period later is A sin(phase). The root of the squares therefore gives A, and atan2(b, a)
    // gives the phase: samples 3 and 4 give amplitude 5.
    const double ampI = std::sqrt(a.x * a.x + b.x * b.x);
    const double ampII = std::sqrt(a.y * a.y + b.y * b.y);
    const double ampIII = std::sqrt(a.z * a.z + b.z * b.z);
    const double phaseI = std::atan2(b.x, a.x);
    const double phaseII = std::atan2(b.y, a.y);
    const double phaseIII = std::atan2(b.z, a.z);
    // Moves the time origin to the peak of KI, so sin(phaseII + shift) equals cos(phaseII -
    // phaseI). With KI samples 3 and 4, KII samples 6 and 8 are in phase and give 10, while 4 and
    // -3 are a quarter period off and give 0 up to rounding.
    const double shift = std::numbers::pi / 2.0 - phaseI;
    const Vec3D inPhase(ampI, ampII * std::sin(phaseII + shift), ampIII * std::sin(phaseIII + shift));
    out.Append(inPhase);
    // The opposite extreme of the cycle, half a period later, where each component has changed
    // sign.
    out.Append(-inPhase);
}

// Samples per modal sweep, and the offset of the sample a quarter period after the first.
constexpr int kModalSamples = 72;
// Must remain a quarter of kModalSamples (72 / 4), because AppendModalPair relies on its two
// samples being 90 degrees apart.
constexpr int kQuarterPeriod = 18;

}  // namespace

// --- FrontPoint -------------------------------------------------------------------------------

void FrontPoint::ClearResults()
{
    // KAng and Ext are plain numbers with no list to empty: they lose their presence bits here but
    // keep their old values.
    mask &= ~kResultBits;
    Ks.Clear();
    Gs.Clear();
    Js.Clear();
    Ts.Clear();
    Temp.Clear();
    CODs.Clear();
    EPJs.Clear();
    FExt.Clear();
    FAng.Clear();
}

// --- Load-step maps ---------------------------------------------------------------------------

namespace {

// The map of a record read without maps: its results steps are taken as load steps 1 .. k, one
// results step each, k being the SIF count of the first point of the first step that has one.
LoadStepMap DefaultLoadStepMap(const KTools::List<CrackStep>& steps)
{
    LoadStepMap map;
    for (const CrackStep& crackStep : steps) {
        // Only the first front's first point is looked at, so a step whose first front is empty is
        // passed over even if a later front has points.
        if (crackStep.fronts.Count() == 0 || crackStep.fronts[0].points.Count() == 0) continue;
        const int sifCount = crackStep.fronts[0].points[0].Ks.Count();
        for (int n = 1; n <= sifCount; ++n) map.EnsureLoadSteps(n);
        // The first step that has such a point settles the count, even when its SIF list is empty;
        // the map then gets no load steps.
        break;
    }
    return map;
}

// The index of the pair whose map indexes crack step `step` (-1: the last pair's); the record
// has at least one pair.
int LoadStepMapIndex(const KTools::List<LoadStepMapPair>& maps, int step, int stepCount)
{
    // -1 means the last pair itself and is not turned into a step number, so it works whatever
    // step that pair starts at.
    if (step == -1) return maps.Count() - 1;
    if (step < -1) step += stepCount;
    // Scans from the back and takes the first pair that starts at or before the step, so pairs
    // have to stand in ascending order of first step. With pairs starting at 0 and 5, step 4 gives
    // the first and step 7 the second; in a record of 10 steps, -3 becomes 7 and also gives the
    // second.
    for (int i = maps.Count() - 1; i >= 0; --i)
        if (maps[i].first <= step) return i;
    return 0;
}

}  // namespace

// The returned reference is an element of loadStepMaps, so changes made through it are stored in
// the record. Once the default map has been stored it is no longer derived from the SIF counts,
// even if points are added later.
LoadStepMap& CrackGrowth::GetLoadStepMap(int step)
{
    if (loadStepMaps.Count() == 0) {
        loadStepMaps.Append(LoadStepMapPair{0, DefaultLoadStepMap(steps)});
        return loadStepMaps[0].second;
    }
    return loadStepMaps[LoadStepMapIndex(loadStepMaps, step, steps.Count())].second;
}

// Returns a copy, so changes to the result do not reach the record. Without stored maps the
// default is worked out anew on each call and follows the current SIF counts.
LoadStepMap CrackGrowth::FindLoadStepMap(int step) const
{
    if (loadStepMaps.Count() == 0) return DefaultLoadStepMap(steps);
    return loadStepMaps[LoadStepMapIndex(loadStepMaps, step, steps.Count())].second;
}

void CrackGrowth::SetLoadStepMap(int step, const LoadStepMap& map)
{
    // Pairs store a non-negative first step, so -1 in a record of 4 steps is looked up and stored
    // as 3. The steps therefore have to exist before a negative index is used.
    if (step < 0) step += steps.Count();
    for (LoadStepMapPair& pair : loadStepMaps) {
        if (pair.first == step) {
            pair.second = map;
            return;
        }
    }
    // A new pair goes to the end without sorting, while the lookup relies on ascending order, so
    // new starting steps should be added in rising order.
    loadStepMaps.Append(LoadStepMapPair{step, map});
}

// --- Whole-record queries ---------------------------------------------------------------------

double CrackGrowth::TotalCycles() const
{
    double total = 0.0;
    // Cycles counts only while its presence bit is set; a step without the bit adds nothing.
    for (const CrackStep& crackStep : steps)
        if ((crackStep.mask & CrackStep::kCycles) != 0) total += static_cast<double>(crackStep.Cycles);
    return total;
}

int CrackGrowth::GetUserIndex(int step) const
{
    const int at = Position(step, steps.Count());
    if (at < 0 || steps[at].mask == 0) return 0;
    return steps[at].UserIndex;
}

// One point stands for the whole last step: the first point of its first front. Other points may
// carry different bits.
bool CrackGrowth::LastStepFirstPointHas(int bit) const
{
    if (steps.Count() == 0) return false;
    const CrackStep& last = steps[-1];
    if (last.fronts.Count() == 0 || last.fronts[0].points.Count() == 0) return false;
    return (last.fronts[0].points[0].mask & bit) != 0;
}

namespace {

// Lists the examined steps that have a point for which `offends` holds; true when some
// examined step has none.
template <class Test>
bool FindSteps(const List<CrackStep>& steps, bool skipLast, List<int>& listed, Test offends)
{
    // The caller's list is emptied first, so it holds only this search's steps, in ascending
    // order.
    listed.Clear();
    bool someClean = false;
    // For an empty record with skipLast this is -1; the loop then does not run and the result is
    // false with an empty list.
    const int examined = skipLast ? steps.Count() - 1 : steps.Count();
    for (int i = 0; i < examined; ++i) {
        bool offending = false;
        for (const CrackFront& front : steps[i].fronts) {
            for (const FrontPoint& point : front.points) {
                if (offends(point)) {
                    offending = true;
                    break;
                }
            }
            // The inner break leaves only the loop over points; this one leaves the fronts, so a
            // step is listed once however many of its points offend.
            if (offending) break;
        }
        if (offending) listed.Append(i);
        else someClean = true;
    }
    return someClean;
}

}  // namespace

bool CrackGrowth::FindStepsMissingFlags(int flags, List<int>& listed, bool skipLast) const
{
    // A point offends only when it has none of the bits. With flags kKs | kJs (0x6), a mask of 0x4
    // passes and a mask of 0x20 offends.
    return FindSteps(steps, skipLast, listed, [flags](const FrontPoint& p) { return (p.mask & flags) == 0; });
}

bool CrackGrowth::FindStepsWithFewSifs(int n, List<int>& listed, bool skipLast) const
{
    // Goes by the length of the list, not by the kKs bit. With n = 0 it finds the steps that have
    // a point without SIF entries.
    return FindSteps(steps, skipLast, listed, [n](const FrontPoint& p) { return p.Ks.Count() <= n; });
}

// --- Fronts -----------------------------------------------------------------------------------

void CrackGrowth::EnsureFront(int step, int front)
{
    // The step has to exist before its fronts can be reached. A negative index is resolved after
    // growing: -3 on a record of one step appends two more and then names index 0, the step that
    // was already there.
    Grow(steps, step);
    Grow(steps[step].fronts, front);
}

void CrackGrowth::ResetFront(int step, int front)
{
    // Has to be found out before EnsureFront, after which the front exists in either case. The
    // step test comes first, so that steps[step] is not read for a step that is absent.
    const bool existed = Position(step, steps.Count()) >= 0 &&
                         Position(front, steps[step].fronts.Count()) >= 0;
    EnsureFront(step, front);
    // A fresh list, so that the storage of the old points goes with them.
    if (existed) steps[step].fronts[front].points = List<FrontPoint>();
}

void CrackGrowth::SetFrontStart(int step, int front, const Vec3D& point)
{
    EnsureFront(step, front);
    // Taken after EnsureFront, since appending steps or fronts may move the elements. The other
    // front setters keep this order too.
    CrackFront& f = steps[step].fronts[front];
    f.Start = point;
    f.mask |= CrackFront::kStart;
}

void CrackGrowth::SetFrontStop(int step, int front, const Vec3D& point)
{
    EnsureFront(step, front);
    CrackFront& f = steps[step].fronts[front];
    f.Stop = point;
    f.mask |= CrackFront::kStop;
}

void CrackGrowth::SetSymmetry(int step, int front, bool symmetric)
{
    EnsureFront(step, front);
    CrackFront& f = steps[step].fronts[front];
    f.Symmetry = symmetric;
    // The bit says that the value was set, not that it is true: a front marked as not symmetric
    // carries it as well.
    f.mask |= CrackFront::kSymmetry;
}

void CrackGrowth::SetExtMult(int step, int front, double multiplier)
{
    EnsureFront(step, front);
    CrackFront& f = steps[step].fronts[front];
    f.ExtMult = multiplier;
    f.mask |= CrackFront::kExtMult;
}

void CrackGrowth::SetStopReason(int step, int reason)
{
    const int n = steps.Count();
    const int i = step < 0 ? n + step : step;
    // Unlike the front setters, this does not grow the record; an index outside it changes
    // nothing, and -1 names the last step.
    if (i < 0 || i >= n) return;
    steps[i].StopReason = reason;
    steps[i].mask |= CrackStep::kStopReason;
}

void CrackGrowth::SetFitFront(int step, int front, const List<Vec3D>& points)
{
    EnsureFront(step, front);
    CrackFront& f = steps[step].fronts[front];
    f.FitFrt = points;
    // Set for an empty list too, so the bit alone does not promise fitting points.
    f.mask |= CrackFront::kFitFrt;
}

void CrackGrowth::SetFitOldFront(int step, int front, const List<Vec3D>& points)
{
    EnsureFront(step, front);
    CrackFront& f = steps[step].fronts[front];
    f.FitOld = points;
    f.mask |= CrackFront::kFitOld;
}

void CrackGrowth::SetFitExtensions(int step, int front, const List<double>& extensions)
{
    EnsureFront(step, front);
    CrackFront& f = steps[step].fronts[front];
    f.FitExt = extensions;
    f.mask |= CrackFront::kFitExt;
}

void CrackGrowth::SetFitData(int step, int front, const FitFrontParams::FitData& data)
{
    EnsureFront(step, front);
    CrackFront& f = steps[step].fronts[front];
    f.FitParams = data;
    f.mask |= CrackFront::kFitParams;
}

void CrackGrowth::MergePoints(int step, int front, const List<FrontPoint>& points)
{
    CrackFront& f = steps[step].fronts[front];
    // Points are paired by position, not by node id or coordinate. The front is not grown here,
    // and points beyond the given list stay untouched.
    KEL_ASSERT(f.points.Count() >= points.Count());
    const FrontPointWrapper wrapper;
    for (int i = 0; i < points.Count(); ++i) wrapper.MergePoint(f.points[i], points[i]);
}

// --- Points -----------------------------------------------------------------------------------

const FrontPoint& CrackGrowth::Point(int step, int front, int point) const
{
    // Each index is resolved against the list it belongs to, so a negative front or point index
    // counts from the end of that particular step or front.
    const int s = Position(step, steps.Count());
    KEL_ASSERT(s >= 0);
    const int f = Position(front, steps[s].fronts.Count());
    KEL_ASSERT(f >= 0);
    const int p = Position(point, steps[s].fronts[f].points.Count());
    KEL_ASSERT(p >= 0);
    return steps[s].fronts[f].points[p];
}

FrontPoint& CrackGrowth::Point(int step, int front, int point)
{
    // as_const selects the const overload; without it this function would call itself endlessly.
    // Casting const away is allowed because the record itself is not const here.
    return const_cast<FrontPoint&>(std::as_const(*this).Point(step, front, point));
}

int CrackGrowth::FrontPointCount(int step, int front) const
{
    const int s = Position(step, steps.Count());
    if (s < 0) return 0;
    const int f = Position(front, steps[s].fronts.Count());
    return f < 0 ? 0 : steps[s].fronts[f].points.Count();
}

bool CrackGrowth::PointHasFlag(int step, int front, int point, int flags) const
{
    const int s = Position(step, steps.Count());
    if (s < 0) return false;
    const int f = Position(front, steps[s].fronts.Count());
    if (f < 0) return false;
    const int p = Position(point, steps[s].fronts[f].points.Count());
    if (p < 0) return false;
    // One matching bit is enough when several flags are passed.
    return (steps[s].fronts[f].points[p].mask & flags) != 0;
}

Vec3D CrackGrowth::GetPointCoord(int step, int front, int point) const
{
    const int s = Position(step, steps.Count());
    if (s < 0) return Vec3D();
    const int f = Position(front, steps[s].fronts.Count());
    if (f < 0) return Vec3D();
    const int p = Position(point, steps[s].fronts[f].points.Count());
    // The origin is also a possible real coordinate, and kCoord is not consulted here;
    // PointHasFlag with kCoord tells the cases apart.
    if (p < 0) return Vec3D();
    return steps[s].fronts[f].points[p].Coord;
}

double CrackGrowth::GetPointNPos(int step, int front, int point) const
{
    return Point(step, front, point).NPos;
}

// Returns a reference to the array inside the record, not a copy, so it is valid only as long as
// the point stays where it is.
const Vec3D (&CrackGrowth::GetPointAxes(int step, int front, int point) const)[3]
{
    return Point(step, front, point).Axes;
}

void CrackGrowth::SetFractionalValue(int step, int front, int point, const KTools::String& name, double value)
{
    FrontPoint& p = Point(step, front, point);
    // Set before the search, so that both the replacing and the appending path leave the bit on.
    p.mask |= FrontPoint::kFExt;
    for (int i = 0; i < p.FExt.Count(); ++i) {
        if (p.FExt[i].name == name) {
            p.FExt[i].fraction = value;
            return;
        }
    }
    FractionalPart part;
    part.name = name;
    part.fraction = value;
    p.FExt.Append(part);
}

int CrackGrowth::GetPointMaterialId(int step, int front, int point) const
{
    const FrontPoint& p = Point(step, front, point);
    return (p.mask & FrontPoint::kSectId) != 0 ? p.SectId[0] : -1;
}

FrontPointView CrackGrowth::GetPointView(int step, int front, int point)
{
    const LoadStepMap& map = GetLoadStepMap(step);
    // The view is given the addresses of the point's SIF list and of the stored map, so it must
    // not outlive them or be kept across changes that move points or maps.
    return FrontPointView(&Point(step, front, point).Ks, &map);
}

Vec3D CrackGrowth::GetExtendedPoint(int step, int front, int point) const
{
    return GrowthPoint(step, front, point);
}

Vec3D CrackGrowth::GrowthPoint(int step, int front, int point) const
{
    const FrontPoint& p = Point(step, front, point);
    // The point moves by its extension along the kink direction in its X-Y plane.
    const Vec3D direction = p.Axes[0] * std::cos(p.KAng) + p.Axes[1] * std::sin(p.KAng);
    // With the default axes, a coordinate of (1, 0, 0), an extension of 2 and a kink angle of pi/2
    // the result is (1, 2, 0); with angle 0 it is (3, 0, 0).
    return p.Coord + direction * p.Ext;
}

// --- Modal load steps -------------------------------------------------------------------------

void ConvertModalSteps(CrackGrowth& history)
{
    for (LoadStepMapPair& pair : history.loadStepMaps) {
        // Refers to the map being replaced, so it may be read only until the converted map is
        // moved into the pair below.
        const LoadStepMap& old = pair.second;
        LoadStepMap converted;
        List<ModalRun> runs;
        for (int n = 1; n <= old.NumLoadSteps(); ++n) {
            converted.EnsureLoadSteps(n);
            const KTools::String label = old.GetLabel(n);
            if (!label.IsEmpty()) converted.SetLabel(n, label);
            int first = 0;
            int last = 0;
            old.GetSubRange(n, first, last);
            // Both ends are inclusive, so 72 substeps differ by 71. This count is the only sign of
            // a modal load step; a converted one has 2 substeps, so a second call leaves it alone.
            if (static_cast<long long>(last) - first == kModalSamples - 1) {
                // Taken from the old map, because the SIF lists below are still in the old order.
                runs.Append(ModalRun{old.GetStepIndex(n, first), old.GetStepIndex(n, last)});
                converted.AddSubStep(n, 1);
                converted.AddSubStep(n, 2);
            } else {
                for (int sub = first; sub <= last; ++sub) converted.AddSubStep(n, sub);
            }
        }
        pair.second = std::move(converted);

        const int stepIndex = pair.first;
        // A pair whose first step is not in the record still gets its converted map; there are
        // just no SIFs to rewrite.
        if (stepIndex < 0 || stepIndex >= history.steps.Count()) continue;
        for (CrackFront& front : history.steps[stepIndex].fronts) {
            for (FrontPoint& point : front.points) {
                const List<Vec3D>& sifs = point.Ks;
                List<Vec3D> rebuilt;
                int run = 0;
                int j = 0;
                // Copies values in order and replaces each sweep by two. With load steps of 1, 72
                // and 1 substeps, the 74 values become 1 + 2 + 1 = 4: index 0 is copied, 1 and 19
                // give the pair, and 73 is copied, which matches the positions in the converted
                // map.
                while (j < sifs.Count()) {
                    // A sweep is converted only when its quarter-period sample is there; a point
                    // holding fewer values keeps them as they are.
                    if (run < runs.Count() && j == runs[run].first && j + kQuarterPeriod < sifs.Count()) {
                        AppendModalPair(sifs[j], sifs[j + kQuarterPeriod], rebuilt);
                        ++run;
                        // May go past the end when the point holds only part of the sweep; the
                        // loop then ends.
                        j += kModalSamples;
                        continue;
                    }
                    // Leaves behind a sweep whose start was copied unconverted, so that run again
                    // names a sweep that is still ahead.
                    if (run < runs.Count() && j > runs[run].first) ++run;
                    rebuilt.Append(sifs[j]);
                    ++j;
                }
                // Stored only after the loop, since sifs refers to this same list and is read
                // until then.
                point.Ks = std::move(rebuilt);
            }
        }
    }
}
