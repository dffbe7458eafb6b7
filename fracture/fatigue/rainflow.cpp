#include "fracture/fatigue/rainflow.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "records/growth/growth_params.hpp"
#include "records/base/load_step_map.hpp"

namespace {

/// The reversal filter shared by every count (n >= 2): point 0 survives, and b = 1 .. n - 2
/// survives when `rev(a, b, b + 1)` holds for the last survivor a, asked in that order. Each
/// survivor goes to `visit(p)` in sequence order; the last point always survives too but is
/// left for the caller to close with.
template <class RevFn, class VisitFn>
void ForEachReversal(int n, RevFn rev, VisitFn visit)
{
    visit(0);
    int a = 0;
    for (int b = 1; b + 1 < n; ++b) {
        if (rev(a, b, b + 1)) {
            visit(b);
            a = b;
        }
    }
}

/// True when range x is larger than range y: by magnitude, by the tie-break when both are zero.
inline bool Larger(const Rainflow::RangeValue& x, const Rainflow::RangeValue& y)
{
    const double xp = std::fabs(x.primary), yp = std::fabs(y.primary);
    return (xp == 0.0 && yp == 0.0) ? std::fabs(x.secondary) > std::fabs(y.secondary) : xp > yp;
}

/// Count's pairing on a stack of survivors, each kept with the range from the entry below it
/// (so each range is asked for once). A new point p meets the range from the top entry to p:
/// while the range under the top is not larger, the top two entries are a cycle and p comes
/// down onto the entry below them. The last point closes whatever the ranges are. The pairs
/// go straight into the result, sized for the most a sequence of n points can give.
template <class RangeFn, class RevFn>
KTools::List<Rainflow::CyclePair> PairCore(int n, RangeFn range, RevFn rev)
{
    if (n < 3) return {};
    return KTools::List<Rainflow::CyclePair>::Written(n / 2 + 1, [&](Rainflow::CyclePair* out) {
        // Entry j of the stack: its point s[j] and the range (rp[j], rs[j]) from entry j - 1 to
        // it. Sized for the deepest stack and never cleared: only the stack's depth is touched.
        const std::size_t size = static_cast<std::size_t>(n);
        std::unique_ptr<int[]> points(new int[size]);
        std::unique_ptr<double[]> primaries(new double[size]);
        std::unique_ptr<double[]> secondaries(new double[size]);
        int* s = points.get();
        double* rp = primaries.get();
        double* rs = secondaries.get();
        int k = 0;
        int count = 0;
        ForEachReversal(n, rev, [&](const int p) {
            Rainflow::RangeValue y{};
            while (k > 0) {
                y = range(s[k - 1], p);
                if (k < 2 || Larger({rp[k - 1], rs[k - 1]}, y)) break;
                out[count++] = Rainflow::CyclePair{s[k - 2], s[k - 1], rp[k - 1]};
                k -= 2;
                y = {};
            }
            s[k] = p;
            rp[k] = y.primary;
            rs[k] = y.secondary;
            ++k;
        });
        // With the last point on top, each emission takes the two entries under it off.
        for (; k >= 2; k -= 2) out[count++] = Rainflow::CyclePair{s[k - 2], s[k - 1], rp[k - 1]};
        return count;
    });
}

struct ValueRange {
    const double* v;
    Rainflow::RangeValue operator()(int i, int j) const
    {
        const double r = std::fabs(v[j] - v[i]);
        return {r, r};
    }
};

struct ValueReversal {
    const double* v;
    bool operator()(int a, int b, int c) const
    {
        return (v[b] > v[a] && v[b] > v[c]) || (v[b] < v[a] && v[b] < v[c]);
    }
};

}  // namespace

KTools::List<Rainflow::CyclePair> Rainflow::Count() const
{
    return PairCore(
        NumPoints(), [this](int i, int j) { return Range(i, j); }, [this](int a, int b, int c) { return IsReversal(a, b, c); });
}

namespace {

/// CountValues without NaN: the same pairs in the same order as PairCore over the values, with
/// the work laid out for long histories. For values without NaN, "b is a strict peak or valley
/// between the last survivor a and c" is "the sign of v[c] - v[b] is opposite to the last
/// nonzero sign of the differences before b" (the differences between a and b keep one sign or
/// are zero), so the reversal filter needs no comparison with the last survivor and no branch.
/// The first pass only marks the survivors, one bit per point: the marks stay in cache where a
/// list of survivor indices would be a fresh array as long as the history, and they give the
/// number of survivors, which sizes the result exactly before any pair is written. The second
/// pass pairs the marked points on a stack of indices with the stack's values beside it (only
/// the stack's depth of those arrays is touched) and writes each pair once, straight into the
/// result. Sets `nan` and answers nothing when a NaN is met: the caller counts with the general
/// core then.
KTools::List<Rainflow::CyclePair> PairValuesNoNaN(const double* v, int n, bool& nan)
{
    const int last = n - 1;
    const std::size_t words = static_cast<std::size_t>(last) / 64 + 1;
    std::unique_ptr<std::uint64_t[]> marks(new std::uint64_t[words]);
    nan = std::isnan(v[0]) || std::isnan(v[1]);
    int trend = (v[1] > v[0]) - (v[1] < v[0]);
    int m = 0;
    for (std::size_t q = 0; q < words; ++q) {
        const int p0 = static_cast<int>(64 * q);
        std::uint64_t word = 0;
        int b = std::max(p0, 1);
        const int end = std::min(p0 + 64, last);
        double vb = v[b];
        for (; b < end; ++b) {
            const double vc = v[b + 1];
            nan |= vc != vc;
            const int d = (vc > vb) - (vc < vb);
            word |= static_cast<std::uint64_t>(trend * d < 0) << (b & 63);
            trend = d != 0 ? d : trend;
            vb = vc;
        }
        if (q == 0) word |= 1;  // point 0 always survives
        m += std::popcount(word);
        marks[q] = word;
    }
    if (nan) return {};
    // The last point survives too; it is paired apart below, so it stays unmarked.
    ++m;

    return KTools::List<Rainflow::CyclePair>::Written(m / 2 + 1, [&](Rainflow::CyclePair* out) {
        std::unique_ptr<int[]> indexBuffer(new int[static_cast<std::size_t>(m)]);
        std::unique_ptr<double[]> valueBuffer(new double[static_cast<std::size_t>(m)]);
        int* s = indexBuffer.get();
        double* w = valueBuffer.get();
        int count = 0;
        // The stack: entries 0..k-1 of s (indices) and w (values). The newest point and its
        // range to the entry below stay in registers while closed ranges are taken off under it.
        int k = 0;
        for (std::size_t q = 0; q < words; ++q) {
            for (std::uint64_t bits = marks[q]; bits != 0; bits &= bits - 1) {
                const int index = static_cast<int>(64 * q) + std::countr_zero(bits);
                const double value = v[index];
                s[k] = index;
                w[k] = value;
                ++k;
                if (k < 3) continue;
                double y = std::fabs(value - w[k - 2]);
                for (;;) {
                    const double x = std::fabs(w[k - 2] - w[k - 3]);
                    if (x > y) break;
                    out[count++] = Rainflow::CyclePair{s[k - 3], s[k - 2], x};
                    s[k - 3] = index;
                    w[k - 3] = value;
                    k -= 2;
                    if (k < 3) break;
                    y = std::fabs(value - w[k - 2]);
                }
            }
        }
        // The last point closes whatever the ranges are.
        s[k] = last;
        w[k] = v[last];
        ++k;
        while (k >= 3) {
            out[count++] = Rainflow::CyclePair{s[k - 3], s[k - 2], std::fabs(w[k - 2] - w[k - 3])};
            s[k - 3] = s[k - 1];
            w[k - 3] = w[k - 1];
            k -= 2;
        }
        return count;
    });
}

}  // namespace

KTools::List<Rainflow::CyclePair> Rainflow::CountValues(const double* values, int n)
{
    if (n < 3) return {};
    bool nan = false;
    KTools::List<CyclePair> out = PairValuesNoNaN(values, n, nan);
    if (!nan) return out;
    return PairCore(n, ValueRange{values}, ValueReversal{values});
}

KTools::List<Rainflow::OpenCycle> Rainflow::CountOpen(const double* values, int n)
{
    KTools::List<OpenCycle> out;
    if (n < 2) return out;
    const double* v = values;
    std::unique_ptr<int[]> stack(new int[static_cast<std::size_t>(n)]);
    int* s = stack.get();
    int k = 0;
    auto cycle = [v](int a, int b, double count) {
        return OpenCycle{a, b, std::fabs(v[b] - v[a]), 0.5 * (v[a] + v[b]), count};
    };
    auto push = [&](int p) {
        s[k++] = p;
        while (k >= 3) {
            const double x = std::fabs(v[s[k - 1]] - v[s[k - 2]]);
            const double y = std::fabs(v[s[k - 2]] - v[s[k - 3]]);
            if (x < y) break;
            if (k == 3) {
                // Y holds the starting point: a half cycle, and the start moves on.
                out.Append(cycle(s[0], s[1], 0.5));
                s[0] = s[1];
                s[1] = s[2];
                k = 2;
            } else {
                out.Append(cycle(s[k - 3], s[k - 2], 1.0));
                s[k - 3] = s[k - 1];
                k -= 2;
            }
        }
    };
    ForEachReversal(n, ValueReversal{v}, push);
    push(n - 1);
    // The residue as half cycles; a history of one repeated value has none.
    for (int i = 0; i + 1 < k; ++i)
        if (v[s[i]] != v[s[i + 1]]) out.Append(cycle(s[i], s[i + 1], 0.5));
    return out;
}

// ---------------------------------------------------------------------------------------------
// RainflowSpectrumBase

Rainflow::RangeValue RainflowSpectrumBase::Range(int i, int j) const
{
    const double r = std::fabs(points[j].value - points[i].value);
    return {r, r};
}

bool RainflowSpectrumBase::IsReversal(int prev, int cur, int next) const
{
    const double a = points[prev].value, b = points[cur].value, c = points[next].value;
    return (b > a && b > c) || (b < a && b < c);
}

void RainflowSpectrumBase::Allocate(int count)
{
    pointCount = std::max(count, 0);
    points = std::make_unique<SeqPoint[]>(static_cast<std::size_t>(pointCount));
}

double RainflowSpectrumBase::CaseK(LoadStepList& cases, const FrontPointViewPair& view, const GrowthParams& gp) const
{
    if (view.first.sifs == nullptr || view.first.loadStepMap == nullptr) return 0.0;
    return gp.EquivalentK(cases.SumSifsAt(blendFraction, view));
}

KTools::List<Rainflow::CyclePair> RainflowSpectrumBase::OrientedPairs() const
{
    KTools::List<CyclePair> pairs;
    const int n = pointCount;
    if (n >= 3) {
        // Start the closed sequence at its first smallest point (the seam point n-1 repeats
        // point 0); the closing copy is never paired, so it maps back to that point.
        int m = 0;
        for (int i = 1; i < n - 1; ++i)
            if (points[i].value < points[m].value) m = i;
        std::vector<double> values(static_cast<std::size_t>(n));
        std::vector<int> original(static_cast<std::size_t>(n));
        for (int p = 0; p < n - 1; ++p) original[p] = (m + p) % (n - 1);
        original[n - 1] = m;
        for (int p = 0; p < n; ++p) values[p] = points[original[p]].value;
        const KTools::List<CyclePair> counted = CountValues(values.data(), n);
        for (const CyclePair& c : counted) {
            int a = original[c.first], b = original[c.second];
            if (points[a].value < points[b].value) std::swap(a, b);
            pairs.Append(CyclePair{a, b, c.range});
        }
    }
    if (pairOrder == 1)
        std::sort(pairs.begin(), pairs.end(), [](const CyclePair& x, const CyclePair& y) { return x.first < y.first; });
    return pairs;
}

std::unique_ptr<LoadEvent> RainflowSpectrumBase::ToSpectrumEvent(EventPairList& pairs, bool record, PairRows& inputRows,
                                                                 PairRows& pairRows)
{
    if (record) {
        inputRows.AppendDefault();
        for (int i = 0; i < pointCount; ++i) inputRows[-1].Append(points[i].value);
    }
    const KTools::List<CyclePair> ordered = OrientedPairs();
    if (record) {
        pairRows.AppendDefault();
        for (const CyclePair& c : ordered) {
            pairRows[-1].Append(points[c.first].value);
            pairRows[-1].Append(points[c.second].value);
        }
    }

    auto event = std::make_unique<SpectrumEvent>(true);
    event->spectra.Clear();  // a new spectrum event starts with one empty spectrum and case list
    const int nSpectra = pointCount > 0 ? points[0].contributions.Count() : 0;
    for (int k = 0; k < nSpectra; ++k) event->spectra.AppendDefault();
    for (const CyclePair& c : ordered) {
        const SeqPoint& peak = points[c.first];
        const SeqPoint& valley = points[c.second];
        for (int k = 0; k < nSpectra; ++k) {
            LoadSpectrum::SpectrumItem item;
            item.smax = k < peak.contributions.Count() ? peak.contributions[k] : 0.0;
            item.smin = k < valley.contributions.Count() ? valley.contributions[k] : 0.0;
            item.count = 1;
            const KTools::UPair<int> none{-1, -1};
            const KTools::UPair<int> hi = k < peak.stepIds.Count() ? peak.stepIds[k] : none;
            const KTools::UPair<int> lo = k < valley.stepIds.Count() ? valley.stepIds[k] : none;
            item.kmaxStep = hi.first;
            item.kmaxSubstep = hi.second;
            item.kminStep = lo.first;
            item.kminSubstep = lo.second;
            LoadSpectrum& spectrum = event->spectra[k];
            spectrum.ranges.Append(item);
            spectrum.numCycles = spectrum.numCycles < 0 ? 1 : spectrum.numCycles + 1;
        }
    }
    event->spectrumCases = LoadCases();  // copies: their step indices start empty
    event->numCycles = nSpectra > 0 ? event->spectra[0].NumCycles() : 0;
    if (source != nullptr) event->leafIndex = source->leafIndex;
    LoadEvent* raw = event.get();
    pairs.Append({raw, raw});
    return event;
}

// ---------------------------------------------------------------------------------------------
// RainflowSpectrum

namespace {

/// Looks a spectrum's named load step up in the view's maps for the warning a step beyond the
/// map gives; the value does not depend on it.
void CheckStep(int step, const FrontPointViewPair& view)
{
    if (step < 0) return;
    if (view.first.loadStepMap != nullptr) view.first.loadStepMap->GetStepIndex(step);
    if (view.interpolate && view.second.loadStepMap != nullptr) view.second.loadStepMap->GetStepIndex(step);
}

KTools::UPair<int> StepId(int step, int substep)
{
    if (step < 0) return {-1, -1};
    return {step, substep};
}

}  // namespace

RainflowSpectrum::RainflowSpectrum(SpectrumEvent& event, const FrontPointViewPair& view, const GrowthParams& gp)
{
    source = &event;
    Allocate(2 * std::max(event.CyclesPerPass(), 0) + 1);
    for (int i = 0; i < event.spectra.Count(); ++i) {
        LoadSpectrum& spectrum = event.spectra[i];
        const double k = i < event.spectrumCases.Count() ? CaseK(event.spectrumCases[i], view, gp) : 0.0;
        spectrum.curRange = 0;
        spectrum.curCount = 0;
        int j = 0;
        for (const LoadSpectrum::SpectrumItem& item : spectrum.ranges) {
            const int visits = spectrum.hasRepeats ? item.count : 1;
            for (int v = 0; v < visits && j + 1 < pointCount; ++v) {
                CheckStep(item.kminStep, view);
                CheckStep(item.kmaxStep, view);
                SeqPoint& valley = points[j];
                valley.value += item.smin * k;
                valley.contributions.Append(item.smin);
                valley.stepIds.Append(StepId(item.kminStep, item.kminSubstep));
                SeqPoint& peak = points[j + 1];
                peak.value += item.smax * k;
                peak.contributions.Append(item.smax);
                peak.stepIds.Append(StepId(item.kmaxStep, item.kmaxSubstep));
                spectrum.NextCycle();
                j += 2;
            }
        }
    }
    if (pointCount > 1) points[pointCount - 1] = points[0];
}

KTools::List<LoadStepList> RainflowSpectrum::LoadCases() const
{
    KTools::List<LoadStepList> out;
    const auto* event = static_cast<const SpectrumEvent*>(source);
    for (const LoadStepList& cases : event->spectrumCases) out.Append(cases);
    return out;
}

// ---------------------------------------------------------------------------------------------
// RainflowMultiSpectra

RainflowMultiSpectra::RainflowMultiSpectra(MultiSpectraEvent& event, const FrontPointViewPair& view,
                                           const GrowthParams& gp)
{
    source = &event;
    const int rows = event.factorRows.Count();
    Allocate(rows + 1);
    KTools::List<LoadStepList>& columns = event.StepCases();
    KTools::List<double> ks;
    for (LoadStepList& cases : columns) ks.Append(CaseK(cases, view, gp));
    for (int i = 0; i < rows; ++i) {
        const KTools::List<double>& row = event.factorRows[i];
        SeqPoint& point = points[i];
        for (int j = 0; j < columns.Count(); ++j) {
            const double factor = j < row.Count() ? row[j] : 0.0;
            point.value += factor * ks[j];
            point.contributions.Append(factor);
            if (columns[j].items.Count() > 0) {
                const LoadStepList::LoadStepItem& first = columns[j].items[0];
                point.stepIds.Append({first.load_step, first.sub_step});
            } else {
                point.stepIds.Append({-1, -1});
            }
        }
    }
    if (pointCount > 1) points[pointCount - 1] = points[0];
}

KTools::List<LoadStepList> RainflowMultiSpectra::LoadCases() const
{
    KTools::List<LoadStepList> out;
    const auto* event = static_cast<const MultiSpectraEvent*>(source);
    for (const LoadStepList& cases : event->StepCases()) {
        out.AppendDefault();
        if (cases.items.Count() > 0) out[-1].items.Append(cases.items[0]);
    }
    return out;
}
