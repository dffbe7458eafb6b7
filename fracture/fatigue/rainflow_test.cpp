#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "fracture/fatigue/rainflow.hpp"
#include "records/growth/growth_params.hpp"
#include "records/base/load_step_map.hpp"

namespace {

using KTools::Vec3D;

// The ASTM E1049 example history (its Fig. 6).
const std::vector<double> kAstm{-2, 1, -3, 5, -1, 3, -4, 4, -2};

/// Peaks and valleys by removing repeated values first, then points that do not change
/// direction; the first and last value stay.
std::vector<double> Extrema(const std::vector<double>& v)
{
    std::vector<double> d;
    for (double x : v)
        if (d.empty() || d.back() != x) d.push_back(x);
    std::vector<double> out;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i == 0 || i + 1 == d.size() || (d[i] - d[i - 1]) * (d[i + 1] - d[i]) < 0) out.push_back(d[i]);
    }
    return out;
}

/// ASTM E1049 three-point counting with the starting-point rule on a vector that is erased in
/// place; (range, count) per cycle.
std::vector<std::pair<double, double>> NaiveOpen(const std::vector<double>& history)
{
    std::vector<double> w = Extrema(history);
    std::vector<std::pair<double, double>> out;
    size_t read = 0;
    while (read < w.size()) {
        ++read;
        while (read >= 3) {
            const double x = std::fabs(w[read - 1] - w[read - 2]);
            const double y = std::fabs(w[read - 2] - w[read - 3]);
            if (x < y) break;
            if (read == 3) {
                out.push_back({y, 0.5});
                w.erase(w.begin());
                read -= 1;
            } else {
                out.push_back({y, 1.0});
                w.erase(w.begin() + static_cast<long>(read) - 3, w.begin() + static_cast<long>(read) - 1);
                read -= 2;
            }
        }
    }
    for (size_t i = 0; i + 1 < w.size(); ++i) out.push_back({std::fabs(w[i + 1] - w[i]), 0.5});
    return out;
}

/// Repeating-history counting of a closed sequence (last value repeats the first): start at the
/// largest point, then remove the first inner range that is not above the range after it
/// until none is left; (range, mean) per full cycle.
std::vector<std::pair<double, double>> BruteRepeating(const std::vector<double>& closed)
{
    const size_t m = closed.size() - 1;
    size_t top = 0;
    for (size_t i = 1; i < m; ++i)
        if (closed[i] > closed[top]) top = i;
    std::vector<double> h;
    for (size_t p = 0; p <= m; ++p) h.push_back(closed[(top + p) % m]);
    std::vector<double> w = Extrema(h);
    std::vector<std::pair<double, double>> out;
    bool found = true;
    while (found) {
        found = false;
        for (size_t i = 0; i + 2 < w.size(); ++i) {
            const double y = std::fabs(w[i + 1] - w[i]);
            if (y <= std::fabs(w[i + 2] - w[i + 1])) {
                out.push_back({y, 0.5 * (w[i] + w[i + 1])});
                w.erase(w.begin() + static_cast<long>(i), w.begin() + static_cast<long>(i) + 2);
                found = true;
                break;
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// A closed sequence handed to the spectrum counters' pairing as it is.
class Sequence : public RainflowSpectrumBase {
public:
    explicit Sequence(const std::vector<double>& values)
    {
        Allocate(static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) points[i].value = values[i];
    }
    KTools::List<LoadStepList> LoadCases() const override { return {}; }
};

std::map<double, double> Histogram(const KTools::List<Rainflow::OpenCycle>& cycles)
{
    std::map<double, double> h;
    for (const Rainflow::OpenCycle& c : cycles) h[c.range] += c.count;
    return h;
}

TEST(RainflowOpen, AstmExampleCounts)
{
    const auto cycles = Rainflow::CountOpen(kAstm.data(), static_cast<int>(kAstm.size()));
    const std::map<double, double> expected{{3, 0.5}, {4, 1.5}, {6, 0.5}, {8, 1.0}, {9, 0.5}};
    EXPECT_EQ(Histogram(cycles), expected);
    // Cycle ends are indices of the history: the full cycle of range 4 runs from -1 to 3.
    for (const Rainflow::OpenCycle& c : cycles) {
        EXPECT_EQ(c.range, std::fabs(kAstm[c.second] - kAstm[c.first]));
        if (c.count == 1.0) {
            EXPECT_EQ(c.first, 4);
            EXPECT_EQ(c.second, 5);
            EXPECT_EQ(c.mean, 1.0);
        }
    }
}

TEST(RainflowOpen, RandomHistoriesMatchThreePointCounter)
{
    std::mt19937 rng(71);
    std::uniform_int_distribution<int> len(0, 30), step(-4, 4);
    for (int trial = 0; trial < 10000; ++trial) {
        std::vector<double> h(static_cast<size_t>(len(rng)));
        double x = 0;
        for (double& v : h) v = x += step(rng);  // integer walk: plateaus and equal ranges
        auto got = Rainflow::CountOpen(h.data(), static_cast<int>(h.size()));
        std::vector<std::pair<double, double>> mine;
        for (const auto& c : got) mine.push_back({c.range, c.count});
        auto truth = NaiveOpen(h);
        if (h.size() < 2) truth.clear();
        std::sort(mine.begin(), mine.end());
        std::sort(truth.begin(), truth.end());
        ASSERT_EQ(mine, truth) << "trial " << trial;
    }
}

TEST(RainflowCount, AstmSeriesAsSpectrumKeepsLargestCycle)
{
    Sequence seq(kAstm);  // closed: the last point repeats the first
    seq.pairOrder = 1;
    const auto pairs = seq.OrientedPairs();
    ASSERT_EQ(pairs.Count(), 4);
    std::vector<double> ranges;
    for (const auto& p : pairs) ranges.push_back(p.range);
    // In peak order: peaks 1 (at 1), 5 (at 3), 3 (at 5), 4 (at 7).
    EXPECT_EQ(ranges, (std::vector<double>{3, 9, 4, 7}));
    EXPECT_EQ(pairs[1].first, 3);
    EXPECT_EQ(pairs[1].second, 6);
    for (const auto& p : pairs) EXPECT_GT(kAstm[p.first], kAstm[p.second]);
}

TEST(RainflowCount, RandomClosedSequencesMatchRepeatingHistory)
{
    std::mt19937 rng(1049);
    std::uniform_int_distribution<int> len(1, 25);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int trial = 0; trial < 10000; ++trial) {
        std::vector<double> v(static_cast<size_t>(len(rng)));
        for (double& x : v) x = noise(rng);
        v.push_back(v[0]);
        Sequence seq(v);
        std::vector<std::pair<double, double>> mine;
        for (const auto& p : seq.OrientedPairs()) mine.push_back({p.range, 0.5 * (v[p.first] + v[p.second])});
        std::sort(mine.begin(), mine.end());
        ASSERT_EQ(mine, BruteRepeating(v)) << "trial " << trial;
    }
}

TEST(RainflowCount, EdgeCasesOfTheCore)
{
    struct Case {
        std::vector<double> v;
        std::vector<std::pair<int, int>> pairs;  // extraction order
    };
    const std::vector<Case> cases{
        {{0, 10, 5}, {{0, 1}}},                       // the end closes the last pair
        {{0, 10}, {}},                                // two points: nothing
        {{0, 1, 2, 3, 4, 5}, {}},                     // a monotonic run collapses to its ends
        {{0, 5, 5, 5, 1, 8}, {{3, 4}}},               // a plateau keeps its last point
        {{2, 10, 2, 10, 2, 10, 2}, {{0, 1}, {2, 3}, {4, 5}}},
        {{0, 4, 1, 3, 0}, {{2, 3}, {0, 1}}},          // inner range first
    };
    for (const Case& c : cases) {
        const auto got = Rainflow::CountValues(c.v.data(), static_cast<int>(c.v.size()));
        std::vector<std::pair<int, int>> pairs;
        for (const auto& p : got) {
            pairs.push_back({p.first, p.second});
            EXPECT_EQ(p.range, std::fabs(c.v[p.second] - c.v[p.first]));
        }
        EXPECT_EQ(pairs, c.pairs);
    }
}

/// The values behind the virtual interface: Count through the general core.
class Values : public Rainflow {
public:
    std::vector<double> v;
    int NumPoints() const override { return static_cast<int>(v.size()); }
    RangeValue Range(int i, int j) const override
    {
        const double r = std::fabs(v[j] - v[i]);
        return {r, r};
    }
    bool IsReversal(int a, int b, int c) const override
    {
        return (v[b] > v[a] && v[b] > v[c]) || (v[b] < v[a] && v[b] < v[c]);
    }
};

TEST(RainflowCount, ValuePathEqualsTheGeneralCore)
{
    // Plateaus, repeated values, infinities and NaN: CountValues gives the pairs of the general
    // counting core exactly, in the same order. Every fifth history is long enough to cross
    // 64-point boundaries (the value path marks survivors in 64-point words): continuous values
    // with a rare repeat, infinity or NaN.
    std::mt19937 rng(71);
    const double specials[] = {0.0, 1.0, -1.0, HUGE_VAL, -HUGE_VAL, std::nan("")};
    for (int trial = 0; trial < 2000; ++trial) {
        Values counter;
        const bool longHistory = trial % 5 == 4;
        const int n = longHistory ? 60 + static_cast<int>(rng() % 200) : 1 + static_cast<int>(rng() % 40);
        const int mode = trial % 4;  // continuous, small integers, with infinities, with NaN
        for (int i = 0; i < n; ++i) {
            double x = static_cast<double>(static_cast<int>(rng() % 2001) - 1000) / 7.0;
            if (longHistory) {
                if (mode == 1 && i > 0 && rng() % 50 == 0) x = counter.v.back();
                if (mode == 1 && trial % 3 == 0 && i <= 64) x = 1.0;  // no direction before point 64
                if (mode >= 2 && rng() % 150 == 0) x = specials[3 + rng() % (mode == 3 ? 3 : 2)];
            } else {
                if (mode >= 1) x = static_cast<double>(rng() % 4);
                if (mode >= 2 && rng() % 6 == 0) x = specials[2 + rng() % (mode == 3 ? 4 : 3)];
            }
            counter.v.push_back(x);
        }
        const auto expected = counter.Count();
        const auto got = Rainflow::CountValues(counter.v.data(), n);
        ASSERT_EQ(got.Count(), expected.Count()) << trial;
        for (int i = 0; i < got.Count(); ++i) {
            EXPECT_EQ(got[i].first, expected[i].first) << trial;
            EXPECT_EQ(got[i].second, expected[i].second) << trial;
            const bool bothNaN = std::isnan(got[i].range) && std::isnan(expected[i].range);
            EXPECT_TRUE(bothNaN || got[i].range == expected[i].range) << trial;
        }
    }
}

TEST(RainflowCount, ContractingOscillationClosesOnlyAtTheEnd)
{
    // n, -(n-1), n-2, ...: every range is smaller than the one before, so nothing closes until
    // the last point and the stack holds the whole history (far deeper than a typical one). The
    // end then emits (n-3, n-2), (n-5, n-4), ..., (0, 1): the pair (a, a + 1) has range
    // (n - a) + (n - a - 1).
    constexpr int n = 301;
    Values counter;
    for (int i = 0; i < n; ++i) counter.v.push_back(i % 2 == 0 ? n - i : -(n - i));
    const auto virtualPairs = counter.Count();
    const auto valuePairs = Rainflow::CountValues(counter.v.data(), n);
    for (const auto* pairs : {&virtualPairs, &valuePairs}) {
        ASSERT_EQ(pairs->Count(), (n - 1) / 2);
        for (int j = 0; j < pairs->Count(); ++j) {
            const int a = n - 3 - 2 * j;
            EXPECT_EQ((*pairs)[j].first, a);
            EXPECT_EQ((*pairs)[j].second, a + 1);
            EXPECT_EQ((*pairs)[j].range, 2.0 * (n - a) - 1.0);
        }
    }
}

/// A counter over signed values whose virtual ranges are signed: Count reports them as given
/// and compares magnitudes, falling back to the secondary value when both are zero.
class Signed : public Rainflow {
public:
    std::vector<double> v, tie;
    int NumPoints() const override { return static_cast<int>(v.size()); }
    RangeValue Range(int i, int j) const override { return {v[j] - v[i], tie[j] - tie[i]}; }
    bool IsReversal(int a, int b, int c) const override
    {
        return (tie[b] > tie[a] && tie[b] > tie[c]) || (tie[b] < tie[a] && tie[b] < tie[c]);
    }
};

TEST(RainflowCount, VirtualRangesSignedWithTieBreak)
{
    Signed s;
    s.v = {0, 0, 0, 0, 0};
    s.tie = {0, 9, 1, 3, 0};  // primaries all zero: the secondaries decide (8 > 2: move on)
    const auto pairs = s.Count();
    ASSERT_EQ(pairs.Count(), 2);
    EXPECT_EQ(pairs[0].first, 2);
    EXPECT_EQ(pairs[0].second, 3);
    Signed d;
    d.v = {5, 1, 4};
    d.tie = d.v;
    const auto one = d.Count();
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one[0].range, -4.0);
}

/// A counter over values with a tie-break value per point that keeps every IsReversal question
/// it is asked. `signedRanges` gives signed ranges (as dynamic pairing does) instead of their
/// magnitudes; `reversalOnTies` decides reversals on the tie-break values instead.
class Recording : public Rainflow {
public:
    std::vector<double> v, tie;
    bool signedRanges = false;
    bool reversalOnTies = false;
    mutable std::vector<std::array<int, 3>> questions;
    int NumPoints() const override { return static_cast<int>(v.size()); }
    RangeValue Range(int i, int j) const override
    {
        if (signedRanges) return {v[j] - v[i], tie[j] - tie[i]};
        return {std::fabs(v[j] - v[i]), std::fabs(tie[j] - tie[i])};
    }
    bool IsReversal(int a, int b, int c) const override
    {
        questions.push_back({a, b, c});
        const std::vector<double>& w = reversalOnTies ? tie : v;
        return (w[b] > w[a] && w[b] > w[c]) || (w[b] < w[a] && w[b] < w[c]);
    }
};

/// Count as a linked list of the points, step by step through the counter's own operations:
/// unlink every point that is not a reversal, then walk the list pairing a range that is not
/// larger than the next one (or has no fourth point after it), stepping back two points after
/// each pair.
std::vector<Rainflow::CyclePair> LinkedListCount(const Rainflow& counter)
{
    const int n = counter.NumPoints();
    std::vector<Rainflow::CyclePair> out;
    if (n < 3) return out;
    std::vector<int> next(static_cast<size_t>(n)), prev(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[i] = i - 1;
        next[i] = i + 1 < n ? i + 1 : -1;
    }
    int head = 0, size = n;
    auto unlink = [&](int i) {
        if (prev[i] >= 0) next[prev[i]] = next[i];
        else head = next[i];
        if (next[i] >= 0) prev[next[i]] = prev[i];
        --size;
    };
    for (int a = 0, b = 1, c = 2; c >= 0;) {
        const int oldC = c;
        if (counter.IsReversal(a, b, c)) {
            a = b;
        } else {
            unlink(b);
        }
        b = oldC;
        c = next[oldC];
    }
    int cur = head;
    while (size >= 3) {
        const int b = next[cur], c = next[b];
        const Rainflow::RangeValue x = counter.Range(cur, b), y = counter.Range(b, c);
        const double xp = std::fabs(x.primary), yp = std::fabs(y.primary);
        const bool larger = (xp == 0.0 && yp == 0.0) ? std::fabs(x.secondary) > std::fabs(y.secondary) : xp > yp;
        if (larger && next[c] >= 0) {
            cur = b;
            continue;
        }
        out.push_back({cur, b, x.primary});
        unlink(cur);
        unlink(b);
        cur = c == head ? c : prev[c] == head ? head : prev[prev[c]];
    }
    return out;
}

TEST(RainflowCount, StackCoreEqualsTheLinkedListProcedure)
{
    // Count asks the same reversal questions in the same order as the linked-list procedure and
    // gives its pairs in its order with the ranges bit for bit, for plateaus, repeated values,
    // infinities and NaN, ranges that are all zero (the tie-break decides), signed ranges, long
    // histories and deep stacks.
    std::mt19937 rng(1049);
    const double specials[] = {HUGE_VAL, -HUGE_VAL, std::nan("")};
    for (int trial = 0; trial < 3000; ++trial) {
        Recording counter;
        counter.signedRanges = trial % 2 == 1;
        const int mode = trial % 7;  // continuous, small integers, infinities, NaN, zero primaries, deep, long
        counter.reversalOnTies = mode == 4;
        const int n = mode == 6 ? 200 + static_cast<int>(rng() % 3000) : static_cast<int>(rng() % 90);
        for (int i = 0; i < n; ++i) {
            double x = static_cast<double>(static_cast<int>(rng() % 2001) - 1000) / 7.0;
            double t = static_cast<double>(rng() % 5);
            if (mode == 1 || mode == 4) x = static_cast<double>(rng() % 4);
            if (mode == 2 && rng() % 8 == 0) x = specials[rng() % 2];
            if (mode == 3 && rng() % 8 == 0) x = specials[rng() % 3];
            if (mode == 3 && rng() % 10 == 0) t = specials[2];
            if (mode == 4) x = 0.0;
            if (mode == 5) x = (i % 2 == 0 ? 1.0 : -1.0) * (n - i + static_cast<double>(rng() % 3));
            if (mode == 6 && rng() % 40 == 0) x = i > 0 ? counter.v.back() : x;
            if (mode == 6 && rng() % 200 == 0) x = specials[rng() % 3];
            counter.v.push_back(x);
            counter.tie.push_back(t);
        }
        const std::vector<Rainflow::CyclePair> expected = LinkedListCount(counter);
        const std::vector<std::array<int, 3>> expectedQuestions = std::move(counter.questions);
        counter.questions.clear();
        const KTools::List<Rainflow::CyclePair> got = counter.Count();
        EXPECT_EQ(counter.questions, expectedQuestions) << trial;
        ASSERT_EQ(got.Count(), static_cast<int>(expected.size())) << trial;
        for (int i = 0; i < got.Count(); ++i) {
            EXPECT_EQ(got[i].first, expected[i].first) << trial << " pair " << i;
            EXPECT_EQ(got[i].second, expected[i].second) << trial << " pair " << i;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i].range), std::bit_cast<std::uint64_t>(expected[i].range))
                << trial << " pair " << i;
        }
    }
}

// One load step with one substep whose KI is `k`.
struct Point {
    LoadStepMap map;
    KTools::List<Vec3D> sifs;
    FrontPointViewPair view;
    GrowthParams gp;
    explicit Point(std::vector<double> ks)
    {
        for (size_t i = 0; i < ks.size(); ++i) {
            map.AddSubStep(static_cast<int>(i) + 1, 1);
            sifs.Append(Vec3D(ks[i], 0, 0));
        }
        view.first = FrontPointView(&sifs, &map);
    }
};

LoadStepList Cases(int step)
{
    LoadStepList list;
    list.items.Append(LoadStepList::LoadStepItem(step, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    return list;
}

TEST(RainflowSpectrum, RepeatedRangeGivesThreeCycles)
{
    Point p({1.0});
    SpectrumEvent e;
    e.leafIndex = 4;
    e.spectrumCases[0] = Cases(1);
    LoadSpectrum s;
    s.hasRepeats = true;
    s.numCycles = 3;
    s.ranges.Append({10, 2, 3, 7, 1, -1, -1});
    e.spectra[0] = s;
    RainflowSpectrum counter(e, p.view, p.gp);
    counter.pairOrder = 1;
    ASSERT_EQ(counter.NumPoints(), 7);
    EventPairList pairs;
    PairRows input, paired;
    auto out = counter.ToSpectrumEvent(pairs, true, input, paired);
    auto* spectrum = dynamic_cast<SpectrumEvent*>(out.get());
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->numCycles, 3);
    EXPECT_EQ(spectrum->leafIndex, 4);
    ASSERT_EQ(spectrum->spectra.Count(), 1);
    ASSERT_EQ(spectrum->spectra[0].ranges.Count(), 3);
    for (const auto& r : spectrum->spectra[0].ranges) {
        EXPECT_EQ(r.smax, 10);
        EXPECT_EQ(r.smin, 2);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.kmaxStep, 7);
        EXPECT_EQ(r.kmaxSubstep, 1);
        EXPECT_EQ(r.kminStep, -1);
    }
    ASSERT_EQ(spectrum->spectrumCases.Count(), 1);
    EXPECT_EQ(spectrum->spectrumCases[0].items[0].load_step, 1);
    ASSERT_EQ(pairs.Count(), 1);
    EXPECT_EQ(pairs[0].first, out.get());
    ASSERT_EQ(input.Count(), 1);
    EXPECT_EQ(input[0].Count(), 7);
    ASSERT_EQ(paired.Count(), 1);
    EXPECT_EQ(paired[0].Count(), 6);
    EXPECT_EQ(paired[0][0], 10);
    EXPECT_EQ(paired[0][1], 2);
}

TEST(RainflowSpectrum, AstmSeriesAsOnePassSpectrum)
{
    Point p({1.0});
    SpectrumEvent e;
    e.spectrumCases[0] = Cases(1);
    for (auto [lo, hi] : std::vector<std::pair<double, double>>{{-2, 1}, {-3, 5}, {-1, 3}, {-4, 4}})
        e.spectra[0].ranges.Append({hi, lo, 1, -1, -1, -1, -1});
    RainflowSpectrum counter(e, p.view, p.gp);
    counter.pairOrder = 1;
    EventPairList pairs;
    PairRows input, paired;
    auto out = counter.ToSpectrumEvent(pairs, false, input, paired);
    std::vector<double> ranges;
    for (const auto& r : dynamic_cast<SpectrumEvent&>(*out).spectra[0].ranges) ranges.push_back(r.smax - r.smin);
    EXPECT_EQ(ranges, (std::vector<double>{3, 9, 4, 7}));  // peaks 1, 5, 3, 4 in sequence order
}

TEST(RainflowSpectrum, TwoSpectraSuperpose)
{
    Point p({1.0, 2.0});
    SpectrumEvent e;
    e.spectrumCases[0] = Cases(1);
    e.spectrumCases.Append(Cases(2));
    LoadSpectrum a, b;
    a.ranges.Append({3, 0, 1, -1, -1, -1, -1});
    a.ranges.Append({1, -1, 1, -1, -1, -1, -1});
    b.ranges.Append({4, 0, 1, -1, -1, -1, -1});
    b.ranges.Append({2, 0.5, 1, -1, -1, -1, -1});
    e.spectra[0] = a;
    e.spectra.Append(b);
    RainflowSpectrum counter(e, p.view, p.gp);
    ASSERT_EQ(counter.NumPoints(), 5);
    EXPECT_EQ(counter.points[1].value, 3 + 8);
    EXPECT_EQ(counter.points[1].contributions[0], 3);
    EXPECT_EQ(counter.points[1].contributions[1], 4);
    EXPECT_EQ(counter.points[2].value, -1 + 1);
    EXPECT_EQ(counter.points[4].value, 0);
    counter.pairOrder = 1;
    EventPairList pairs;
    PairRows input, paired;
    auto out = counter.ToSpectrumEvent(pairs, false, input, paired);
    auto& spectrum = dynamic_cast<SpectrumEvent&>(*out);
    ASSERT_EQ(spectrum.spectra.Count(), 2);
    // Sequence 0, 11, 0, 5, 0: cycles (11, 0) and (5, 0) in peak order, valleys points 0 and 2.
    ASSERT_EQ(spectrum.spectra[0].ranges.Count(), 2);
    EXPECT_EQ(spectrum.spectra[0].ranges[0].smax, 3);
    EXPECT_EQ(spectrum.spectra[1].ranges[0].smax, 4);
    EXPECT_EQ(spectrum.spectra[1].ranges[1].smax, 2);
    EXPECT_EQ(spectrum.spectra[1].ranges[1].smin, 0.5);  // the valley of the second cycle is point 2
    EXPECT_EQ(spectrum.spectra[0].ranges[1].smin, -1);
    EXPECT_EQ(spectrum.spectrumCases.Count(), 2);
    EXPECT_TRUE(input.Count() == 0 && paired.Count() == 0);
}

TEST(RainflowSpectrum, MultiSpectraFactorsPerTimePoint)
{
    Point p({2.0, 10.0});
    MultiSpectraEvent e;
    e.StepCases().Append(Cases(1));
    e.StepCases().Append(Cases(2));
    e.factorRows.Append({1.0, 0.0});
    e.factorRows.Append({3.0, 1.0});
    e.factorRows.Append({0.0, 0.5});
    RainflowMultiSpectra counter(e, p.view, p.gp);
    ASSERT_EQ(counter.NumPoints(), 4);
    EXPECT_EQ(counter.points[0].value, 2.0);
    EXPECT_EQ(counter.points[1].value, 16.0);
    EXPECT_EQ(counter.points[2].value, 5.0);
    EXPECT_EQ(counter.points[3].value, 2.0);
    EXPECT_EQ(counter.points[1].stepIds[1].first, 2);
    EventPairList pairs;
    PairRows input, paired;
    auto out = counter.ToSpectrumEvent(pairs, false, input, paired);
    auto& spectrum = dynamic_cast<SpectrumEvent&>(*out);
    // Closed 2, 16, 5, 2 started at its smallest point: one cycle 16 -> 2.
    ASSERT_EQ(spectrum.spectra.Count(), 2);
    ASSERT_EQ(spectrum.spectra[0].ranges.Count(), 1);
    EXPECT_EQ(spectrum.spectra[0].ranges[0].smax, 3.0);
    EXPECT_EQ(spectrum.spectra[0].ranges[0].smin, 1.0);
    EXPECT_EQ(spectrum.spectra[1].ranges[0].smax, 1.0);
    EXPECT_EQ(spectrum.spectra[1].ranges[0].kmaxStep, 2);
}

TEST(RainflowSpectrum, EventWithoutCycles)
{
    Point p({1.0});
    SpectrumEvent e;
    e.spectrumCases[0] = Cases(1);
    RainflowSpectrum counter(e, p.view, p.gp);
    EXPECT_EQ(counter.NumPoints(), 1);
    EventPairList pairs;
    PairRows input, paired;
    auto out = counter.ToSpectrumEvent(pairs, false, input, paired);
    auto& spectrum = dynamic_cast<SpectrumEvent&>(*out);
    EXPECT_EQ(spectrum.spectra.Count(), 0);
    EXPECT_EQ(pairs.Count(), 1);
}

}  // namespace
