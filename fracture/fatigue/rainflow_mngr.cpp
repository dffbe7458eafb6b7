/*
 * Turns a sequence of low-cycle and high-cycle load events into a list of fatigue cycles by
 * rainflow counting. DynamicPair stores the call's settings and argument pointers in members,
 * which the other methods read, and then takes one of two routes. The full route expands each
 * retained vibration into its upper and lower points in Augment, counts the closed sequence in
 * PairTotal, and sorts the resulting cycles by range or by source. The simplified route gives each
 * vibration its own cycle and lets at most one vibration take part in counting with the low-cycle
 * points. Both routes build cycles through PairsToEvents, which keeps the cycles, their parent
 * pairs, ranges and sources in parallel lists. The evaluation of vibrations has to come before
 * cycle building, because it records the sign and substep that the builders look up.
 */
#include "fracture/fatigue/rainflow_mngr.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <string>
#include <utility>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/growth_params.hpp"

namespace {

// ACode tables, indexed by 4 x (code to previous) + (code to next).
constexpr int kT0[16] = {2, 0, 4, 2, 1, 3, 3, 5, 5, 3, 7, 5, 2, 4, 4, 6};
// Used when the representative is the first member of its group. Its next neighbour is then a
// nested member, so next codes 2 and 3 give the same entries as 0 and 1, while the code to the
// previous neighbour keeps its full meaning.
constexpr int kT1[16] = {2, 0, 2, 0, 1, 3, 1, 3, 5, 3, 5, 3, 2, 4, 2, 4};
// The mirror case, with the representative last in its group: here the rows for previous codes 2
// and 3 repeat rows 0 and 1.
constexpr int kT2[16] = {2, 0, 4, 2, 1, 3, 3, 5, 2, 0, 4, 2, 1, 3, 3, 5};
// Used when the representative has members on both sides, so both codes collapse to 0 or 1. The
// entries then stay within 0 to 3.
constexpr int kT3[16] = {2, 0, 2, 0, 1, 3, 1, 3, 2, 0, 2, 0, 1, 3, 1, 3};

// The points of each ACode: U upper, L lower; '+' links to the next point, '-' to the previous.
const char* const kPatterns[8] = {"U+L-", "L+U-", "U+L-U", "L+U-L", "UL+U-L", "LU+L-U", "UL+U-LU", "LU+L-UL"};

void WarnUnhandled() { KTools::Logger::Instance().Warning("%s", KTools::Translate("Unhandled Rainflow type")); }

/// ACode of table `t` at codes (p, q), or -1 when a code lies outside the tables' 4 x 4 layout.
int TableCode(const int* t, int p, int q)
{
    // Codes 4, 5 and 7 do occur as block codes, so this check keeps them from indexing past the 16
    // entries. For codes in range, (1, 2) reads entry 6, which in kT0 is 3, the pattern L+U-L.
    if (p < 0 || p > 3 || q < 0 || q > 3) return -1;
    return t[4 * p + q];
}

bool IsHighCycle(const LoadEvent* e) { return dynamic_cast<const HighCycleEvent*>(e) != nullptr; }

// The second modulo is needed because % keeps the sign of a negative operand: Wrap(-1, 5) goes
// from -1 to 4, the last position. n must not be zero.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

// The range is signed: it is positive when event i lies above event j. PairsToEvents uses its
// magnitude for pairs of a vibration with a low-cycle point.
Rainflow::RangeValue RainflowMngr::Range(int i, int j) const
{
    const double r = events[i].value - events[j].value;
    return {r, r};
}

bool RainflowMngr::IsReversal(int prev, int cur, int next) const
{
    // Both comparisons are strict, so a point level with a neighbour is no reversal: 3, 5, 2 turns
    // at 5, but 3, 5, 5 does not.
    const double a = events[prev].value, b = events[cur].value, c = events[next].value;
    return (b > a && b > c) || (b < a && b < c);
}

// Works only after DynamicPair has set the view, temperature and parameter pointers, since they
// are dereferenced without a check. The same helper evaluates input children and finished cycles.
LoadEvent::PointLoading RainflowMngr::EvaluateChild(LoadEvent& child) const
{
    LoadEvent::PointLoading out;
    child.Evaluate(out, blend, *view, *temps, 1, *params);
    return out;
}

double RainflowMngr::Rate(double dK, double r, const GrowthPointState& state) const
{
    // Without a growth model each rate is zero. ScaleToRates then finds only zeros among the
    // non-negative values and may fall back to the K values.
    if (growthRate == nullptr) return 0.0;
    return growthRate->CycleRate(dK, r, femUnits, &state).rate;
}

// The caller must already know that the child is a high-cycle event, because the cast is not
// checked. Both records are keyed by the vibration load step, and SignedVibration and
// RecordedSubstep read them back when cycles are built.
void RainflowMngr::RecordVibration(LoadEvent& child, const LoadEvent::PointLoading& loading)
{
    const auto& hc = static_cast<const HighCycleEvent&>(child);
    if (loading.vibReversed) negativeSteps.Insert(hc.kvibCase.load_step);
    stepSubsteps.Insert(hc.kvibCase.load_step, loading.vibSubstep);
}

// Returns the new cycles and appends one parent pair per cycle to `pairs` without clearing it, so
// earlier entries stay in front. With fewer than two children it warns, returns an empty list and
// leaves `pairs` untouched.
LoadEventList RainflowMngr::DynamicPair(LoadEventList& children, int fileIndexIn, double t, const FrontPointViewPair& viewIn,
                                        const EventTemperatures& tempsIn, const GrowthParams& gp, EventPairList& pairs,
                                        bool debugIn)
{
    if (children.Count() < 2) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Two or more load events are required for dynamic pairing"));
        return {};
    }
    metric = gp.dyn_pairing_metric == GrowthParams::PairingMetric::DADN ? 2 : 0;
    order = gp.pairing_order == GrowthParams::PairingOrder::MORE_DAMAGE_FIRST ? 2 : 1;
    femUnits = gp.fem_units;
    growthRate = gp.current_growth_model;
    simplified = gp.dyn_pairing_hcf_lcf == GrowthParams::PairingHcfLcf::SIMPLIFIED;
    debug = debugIn;
    fileIndex = fileIndexIn;
    // The members from here on point at the caller's arguments rather than owning copies, so those
    // objects must stay alive while the pairing runs.
    blend = t;
    view = &viewIn;
    temps = &tempsIn;
    params = &gp;
    children_ = &children;
    if (simplified) {
        materialStates.clear();
        return PairSimplified(children, pairs);
    }
    // Each child starts with a fresh state. EvaluateChildren fills in the temperature, and
    // ScaleToRates later looks the state up by child index.
    materialStates.assign(static_cast<std::size_t>(children.Count()), GrowthPointState());
    Augment(children);
    return PairTotal(pairs);
}

// Fills two vectors indexed like the children. A vibration gets its maximum and minimum K, while
// any other event gets its maximum twice, and later steps take equal values as the sign of a
// single level.
void RainflowMngr::EvaluateChildren(LoadEventList& children, std::vector<double>& upper, std::vector<double>& lower)
{
    upper.clear();
    lower.clear();
    materialStates.resize(static_cast<std::size_t>(children.Count()));
    for (int i = 0; i < children.Count(); ++i) {
        LoadEvent& child = *children[i];
        const LoadEvent::PointLoading out = EvaluateChild(child);
        if (IsHighCycle(&child)) {
            upper.push_back(out.keqMax);
            lower.push_back(out.keqMin);
            RecordVibration(child, out);
        } else {
            upper.push_back(out.keqMax);
            lower.push_back(out.keqMax);
        }
        GrowthPointState& state = materialStates[static_cast<std::size_t>(i)];
        state.temperature = out.temperature;
        state.flags |= GrowthPointState::kTemperatureKnown;
    }
}

// Replaces K values by growth rates, each taken for a cycle that rises from the common floor p to
// that value. With p = 2 and a value of 10, the range is 8 and the stress ratio 0.2. The material
// states must already be filled, and p must be the K floor taken before scaling.
void RainflowMngr::ScaleToRates(std::vector<double>& upper, std::vector<double>& lower, double p) const
{
    // The rates overwrite the vectors in place, so the K values are kept both as input for each
    // rate and for the two fallbacks below.
    const std::vector<double> keptU = upper, keptL = lower;
    double maxRate = 0.0;
    int equal = 0;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const double u = keptU[i], l = keptL[i];
        const GrowthPointState& state = materialStates[i];
        if (u >= 0.0) {
            // The test for a positive value also avoids dividing by zero in p / u. A negative
            // upper value skips this block and keeps its K value until the scaling by `factor`.
            upper[i] = u > 0.0 ? Rate(u - p, u == 0.0 ? 0.0 : p / u, state) : 0.0;
            maxRate = std::max(maxRate, upper[i]);
        }
        // Equal K values mean one level, so the rate is reused rather than computed twice, which
        // also keeps the two entries exactly equal for later comparisons.
        if (u == l) {
            lower[i] = upper[i];
            ++equal;
        } else {
            lower[i] = l > 0.0 ? Rate(l - p, l == 0.0 ? 0.0 : p / l, state) : 0.0;
            maxRate = std::max(maxRate, lower[i]);
        }
    }
    // When exactly one child has a single level, the rates are discarded and the sequence goes on
    // with K values.
    if (equal == 1) {
        upper = keptU;
        lower = keptL;
        return;
    }
    if (p < 0.0) {
        // Maps negative K values linearly so that the floor p lands at minus the largest rate.
        // With a largest rate of 1e-5 and p = -2 the factor is 5e-6, so -2 becomes -1e-5 and -1
        // becomes -5e-6. Order among the negative values is kept, and their size becomes
        // comparable with the rates.
        const double factor = -maxRate / p;
        for (std::size_t i = 0; i < upper.size(); ++i) {
            if (upper[i] < 0.0) upper[i] *= factor;
            if (lower[i] < 0.0) lower[i] *= factor;
            // A vibration that reaches no positive rate at either end is set to exactly zero,
            // which is the mark CleanSequence uses to drop it. Single levels are exempt because
            // their two entries are equal.
            if (upper[i] != lower[i] && upper[i] <= 0.0 && lower[i] <= 0.0) upper[i] = lower[i] = 0.0;
        }
    }
    bool allZero = true;
    for (std::size_t i = 0; i < upper.size(); ++i) allZero = allZero && upper[i] == 0.0 && lower[i] == 0.0;
    // A sequence of nothing but zeros would have no reversals left to count, so the K values come
    // back.
    if (allZero) {
        upper = keptU;
        lower = keptL;
    }
}

// Walks once round the cyclic sequence from s0 and returns the indices of the children worth
// keeping. Vibrations stay unless both values are zero, and low-cycle points stay where they turn
// the sequence. For levels 1, 5, 8, 3 started at the 1, the result is the 1 and the 8, since 5 and
// 3 only lie on the way up and down.
std::vector<int> RainflowMngr::CleanSequence(int s0, const std::vector<double>& upper, const std::vector<double>& lower) const
{
    const int n = static_cast<int>(upper.size());
    auto high = [this](int i) { return IsHighCycle((*children_)[i].get()); };
    std::vector<int> kept;
    // A starting vibration whose upper value is not positive is dropped, so `kept` can still be
    // empty when the loop begins. The first alternative in the low-cycle test covers that case.
    if (!high(s0) || upper[s0] > 0.0) kept.push_back(s0);
    // The last kept child, not simply the previous one. On a plateau such as 1, 5, 5, 2 the first
    // 5 is dropped because its successor is no lower, and the second is still compared with the 1
    // and is kept.
    int b = s0;
    for (int step = 1; step < n; ++step) {
        const int i = (s0 + step) % n;
        const int j = (i + 1) % n;
        bool keep = false;
        if (high(i)) {
            keep = lower[i] != 0.0 || upper[i] != 0.0;
        } else {
            const double x = upper[i];
            // The alternatives are, in order: a low point when nothing is kept yet, a peak above
            // the last kept range, a valley below it, and a point within that range. The last one
            // stays if it is strictly inside, or if the next child's range straddles it. The
            // successor j is the raw neighbour, which may itself be dropped later.
            keep = (kept.empty() && lower[b] >= x && lower[j] >= x) || (x > upper[b] && x > lower[j]) ||
                   (x < lower[b] && upper[j] > x) ||
                   (lower[b] <= x && x <= upper[b] && ((x < upper[b] && x > lower[b]) || (upper[j] > x && x > lower[j])));
        }
        if (keep) {
            kept.push_back(i);
            b = i;
        }
    }
    return kept;
}

// Appends one point per letter and links the pair marked by '+' and '-' in both directions. For
// "UL+U-L" four points are added, and only the middle L and U become partners; the outer two
// merely connect to the neighbours. Partners are indices into `events`, so reordering that list
// means remapping them, as Rotate does.
void RainflowMngr::EmitPattern(int child, const char* pattern)
{
    int linkFrom = -1;  // the point a '+' asked to link to the next one
    for (const char* c = pattern; *c != '\0'; ++c) {
        if (*c != 'U' && *c != 'L') continue;
        PrivEvent p;
        p.source = child;
        p.event = (*children_)[child].get();
        p.highCycle = true;
        p.upper = *c == 'U';
        // Reads the member vectors, which Augment has already scaled when rates are in use, so the
        // points carry rates rather than K values in that case.
        p.value = p.upper ? upper_[static_cast<std::size_t>(child)] : lower_[static_cast<std::size_t>(child)];
        const int index = events.Count();
        if (c[1] == '-' && linkFrom >= 0) {
            p.partner = linkFrom;
            events[linkFrom].partner = index;
            linkFrom = -1;
        }
        if (c[1] == '+') linkFrom = index;
        events.Append(p);
    }
}

void RainflowMngr::EmitBlock(int child, ACode code)
{
    // TableCode's -1 ends here too, so a block with unsupported neighbour codes adds no points and
    // leaves only a warning.
    if (code < 0 || code > 7) {
        WarnUnhandled();
        return;
    }
    EmitPattern(child, kPatterns[code]);
}

// Expands a run of nested vibrations. The representative, whose range encloses the others, gets
// its pattern first, and the members are then fitted outward on both sides so that rises and falls
// alternate from one block to the next.
void RainflowMngr::EmitGroup(const IGroup& g, const std::vector<int>& cleaned, const std::vector<double>&,
                             const std::vector<double>&)
{
    const int p = g.codePrev, q = g.codeNext;
    // With only two blocks, each is the other's neighbour on both sides, so the tables do not
    // apply. The enclosing one is emitted first: ranges [1, 9] and [3, 6] give 1, 9, 3, 6, 3.
    // Previous code 4 means that the first block is the enclosing one.
    if (cleaned.size() == 2) {
        if (p == 4) {
            EmitPattern(cleaned[0], "L+U-");
            EmitPattern(cleaned[1], "L+U-L");
        } else {
            EmitPattern(cleaned[1], "L+U-");
            EmitPattern(cleaned[0], "L+U-L");
        }
        return;
    }
    const int a = g.first, b = g.last, r = g.representative;
    const int d = TableCode(r == a ? kT1 : r == b ? kT2 : kT3, p, q);
    // Passing this check also proves that p and q lie within 0 to 3, which the direct reads of kT0
    // further down rely on.
    if (d < 0) {
        WarnUnhandled();
        return;
    }
    // e is 1 when the representative's pattern starts with U, and f is 1 when it ends with U. For
    // pattern 0, U+L-, that gives e = 1 and f = 0. The three tables used here hold no 6 or 7, so
    // the default branch stands for pattern 3.
    int e = 0, f = 0;
    switch (d) {
    case 0:
    case 4: e = 1; f = 0; break;
    case 1:
    case 5: e = 0; f = 1; break;
    case 2: e = 1; f = 1; break;
    default: e = 0; f = 0; break;
    }
    // Filled from the representative backwards, so entry 0 belongs to r and entry r - k to member
    // k.
    std::vector<int> before{d};
    for (int k = r - 1; k >= a + 1; --k) {
        // If the following block starts at U, this member must end at L, so it takes L+U-L and
        // itself starts at L, which flips e. Otherwise it takes U+L-U.
        if (e == 1) {
            before.push_back(3);
            e = 0;
        } else {
            before.push_back(2);
            e = 1;
        }
    }
    // The first member borders the outside, so it needs the real previous code p. On its other
    // side, e serves as the next code: 1 for a higher neighbour, 0 for a lower one.
    if (r != a) before.push_back(kT0[4 * p + e]);
    // With p = q = 0 and the representative in the middle of three, the patterns are U+L-, U+L-U
    // and L+U-, which reads U L, U L U, L U and never has two rises or two falls in a row.
    for (int k = a; k <= r; ++k) EmitBlock(cleaned[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(r - k)]);
    if (r != b) {
        std::vector<int> after;
        for (int k = r + 1; k <= b - 1; ++k) {
            if (f == 1) {
                after.push_back(3);
                f = 0;
            } else {
                after.push_back(2);
                f = 1;
            }
        }
        // The last member mirrors the first: f acts as its previous code, and q is the real code
        // towards what follows the group.
        after.push_back(kT0[4 * f + q]);
        for (int k = r + 1; k <= b; ++k) EmitBlock(cleaned[static_cast<std::size_t>(k)], after[static_cast<std::size_t>(k - r - 1)]);
    }
}

// Builds the closed point sequence that PairTotal counts. The steps depend on each other:
// evaluate, scale, drop idle children, rotate to the lowest point, classify the neighbours, merge
// nested vibrations, and only then emit points.
void RainflowMngr::Augment(LoadEventList& children)
{
    events.Clear();
    sameSource = false;
    maxIndex = -1;
    // These are references to the members, not copies, so scaling them also changes what
    // EmitPattern reads.
    std::vector<double>& U = upper_;
    std::vector<double>& L = lower_;
    EvaluateChildren(children, U, L);
    if (debug && fileIndex >= 0) WriteInputPlot(children);
    if (U.empty()) return;
    // Finds the child with the smallest lower value, the first one on a tie. Its value has to be
    // read before scaling, since it is the floor for the rates.
    int s0 = 0;
    for (std::size_t i = 1; i < L.size(); ++i)
        if (L[i] < L[static_cast<std::size_t>(s0)]) s0 = static_cast<int>(i);
    if (metric == 2) {
        ScaleToRates(U, L, L[static_cast<std::size_t>(s0)]);
        if (debug && fileIndex >= 0) WriteScaledPlot(children, U, L);
    }

    std::vector<int> C = CleanSequence(s0, U, L);
    if (C.empty()) return;
    int smallest = 0;
    for (std::size_t k = 1; k < C.size(); ++k)
        if (L[static_cast<std::size_t>(C[k])] < L[static_cast<std::size_t>(C[static_cast<std::size_t>(smallest)])])
            smallest = static_cast<int>(k);
    // Scaling and cleaning can change which child is lowest, so the minimum is searched again
    // among the kept ones and moved to the front.
    std::rotate(C.begin(), C.begin() + smallest, C.end());
    if (debug && fileIndex >= 0) WriteCleanedPlot(children, C, U, L);

    const int n = static_cast<int>(C.size());
    std::vector<double> UC(C.size()), LC(C.size());
    for (int k = 0; k < n; ++k) {
        UC[static_cast<std::size_t>(k)] = U[static_cast<std::size_t>(C[static_cast<std::size_t>(k)])];
        LC[static_cast<std::size_t>(k)] = L[static_cast<std::size_t>(C[static_cast<std::size_t>(k)])];
    }
    auto high = [&](int pos) { return IsHighCycle(children[C[static_cast<std::size_t>(Wrap(pos, n))]].get()); };
    auto uc = [&](int pos) { return UC[static_cast<std::size_t>(Wrap(pos, n))]; };
    auto lc = [&](int pos) { return LC[static_cast<std::size_t>(Wrap(pos, n))]; };
    // Code of the interval [lo, hi] against the neighbour at position pos; `next` tells on which
    // side it lies. The neighbour's bounds and values come from the given accessors.
    auto code = [&](double lo, double hi, int pos, bool next, auto&& isHigh, auto&& nLo, auto&& nHi, auto&& value) {
        // Against a vibration, 0 means the neighbour lies lower, 1 higher, 4 that this interval
        // encloses it and 5 that it is enclosed. For [2, 6], the neighbour [1, 5] gives 0, [3, 8]
        // gives 1, [3, 6] gives 4 and [1, 9] gives 5. Identical ranges count as 5, so the
        // neighbour is taken as the outer one.
        if (isHigh(pos)) {
            const double a = nLo(pos), b = nHi(pos);
            if (lo > a) return (lo >= b || hi > b) ? 0 : 5;
            if (lo < a) return (a >= hi || hi < b) ? 1 : 4;
            return hi < b ? 5 : (hi > b ? 4 : 5);
        }
        // Against a single level, 0 and 1 again mean lower and higher. A level inside the interval
        // gives 2 if it is above the point beyond it, so a peak, and 3 otherwise. The tables need
        // this because a block next to an inner peak must face it with L, and one next to an inner
        // valley with U.
        const double x = value(pos);
        if (x <= lo) return 0;
        if (next ? x > hi : x >= hi) return 1;
        return x > value(next ? pos + 1 : pos - 1) ? 2 : 3;
    };
    auto blockCode = [&](double lo, double hi, int pos, bool next) { return code(lo, hi, pos, next, high, lc, uc, uc); };
    // Tells whether block j nests in the range [v, D]. A block with exactly that range does not
    // count as nested.
    auto within = [&](int j, double v, double D) {
        return (lc(j) > v && lc(j) < D && uc(j) <= D) || (lc(j) == v && uc(j) < D);
    };

    std::vector<IGroup> blocks(C.size());
    for (int k = 0; k < n; ++k) {
        IGroup& g = blocks[static_cast<std::size_t>(k)];
        g.first = g.last = g.representative = k;
        if (!high(k)) {
            // 7 lies outside the tables, and low-cycle blocks skip them anyway because they are
            // emitted as one point.
            g.codePrev = g.codeNext = 7;
            g.lowCycle = true;
        } else {
            g.codePrev = blockCode(lc(k), uc(k), k - 1, false);
            g.codeNext = blockCode(lc(k), uc(k), k + 1, true);
        }
    }

    std::vector<IGroup> G2;
    if (n == 1) {
        G2.push_back(blocks[0]);
    } else {
        for (int i = 0; i < n;) {
            const IGroup& b = blocks[static_cast<std::size_t>(i)];
            if (!b.lowCycle && (b.codeNext == 4 || b.codeNext == 5) && i < n - 1) {
                int t = i + 1;
                // u is the outermost block so far, and v and D are its bounds. Next code 4 makes
                // block i the outer one, 5 its successor.
                int u = b.codeNext == 4 ? i : t;
                double v = lc(u), D = uc(u);
                if (n > 2 && t < n - 1) {
                    for (int j = i + 2; j < n && high(j); ++j) {
                        const double F = lc(j), E = uc(j);
                        bool extend = false;
                        // A block reaching below v joins only if it also covers D, and then it
                        // becomes the new representative. From [3, 6], a following [1, 9] takes
                        // over, while [1, 5] merely overlaps and ends the run.
                        if (F < v) {
                            if (!(E > v && E >= D)) break;
                            extend = true;
                        } else if (F == v) {
                            extend = E >= D;
                        } else if (!(F < D && E <= D)) {
                            break;
                        }
                        if (extend) {
                            u = j;
                            v = F;
                            D = E;
                        }
                        t = j;
                    }
                }
                int first = i;
                for (int j = i - 1; j >= 0 && high(j) && within(j, v, D); --j) first = j;
                G2.push_back({first, t, u, blocks[static_cast<std::size_t>(first)].codePrev, blockCode(v, D, t + 1, true), false});
                i = t + 1;
            } else if (i == 0 && !b.lowCycle && (b.codePrev == 4 || b.codePrev == 5)) {
                // Block 0 nests with the last block across the seam. Its codes are taken from
                // whichever of the two is the outer one, and the search backwards passes over
                // trailing blocks nested in that range to find the previous code.
                const int rep = b.codePrev == 5 ? n - 1 : 0;
                int h = n - 1;
                if (n > 2)
                    for (int j = n - 2; j >= 0 && high(j) && within(j, lc(rep), uc(rep)); --j) h = j;
                G2.push_back({0, 0, rep, blocks[static_cast<std::size_t>(h)].codePrev, blockCode(lc(rep), uc(rep), 1, true), false});
                ++i;
            } else {
                // The last block is not merged across the seam with the first: its codes are
                // recomputed against the groups below.
                G2.push_back(b);
                ++i;
            }
        }
    }

    const int m = static_cast<int>(G2.size());
    // Codes above 3 have no table entry, so groups still carrying one are classified again, this
    // time against the representatives of the neighbouring groups. A single group has no other
    // group to compare with.
    if (m > 1) {
        auto rep = [&](int g) { return G2[static_cast<std::size_t>(Wrap(g, m))].representative; };
        auto gHigh = [&](int g) { return high(rep(g)); };
        auto gLo = [&](int g) { return uc(rep(g)); };  // the representative's upper value as lower bound
        auto gHi = [&](int g) { return lc(rep(g)); };  // and its lower value as upper bound
        auto gValue = [&](int g) { return uc(rep(g)); };
        for (int g = 0; g < m; ++g) {
            IGroup& group = G2[static_cast<std::size_t>(g)];
            if (group.lowCycle) continue;
            if (group.codePrev > 3) group.codePrev = code(gLo(g), gHi(g), g - 1, false, gHigh, gLo, gHi, gValue);
            if (group.codeNext > 3) group.codeNext = code(gLo(g), gHi(g), g + 1, true, gHigh, gLo, gHi, gValue);
        }
    }

    for (const IGroup& g : G2) {
        if (g.first == g.last) {
            const int c = C[static_cast<std::size_t>(g.first)];
            if (g.lowCycle) {
                PrivEvent p;
                p.source = c;
                p.value = U[static_cast<std::size_t>(c)];
                p.event = children[c].get();
                // A low-cycle child contributes one point and gets no partner link.
                events.Append(p);
            } else if (n == 1) {
                EmitPattern(c, "L+U-");
                break;
            } else {
                EmitBlock(c, TableCode(kT0, g.codePrev, g.codeNext));
            }
        } else {
            EmitGroup(g, C, U, L);
        }
    }

    // Counting treats the sequence as a repeating block, so it must end at the level where it
    // began. The appended copy keeps the partner index of the original, while that partner still
    // points back at the original.
    if (events.Count() > 0 && events[0].value != events[-1].value) {
        const PrivEvent first = events[0];
        events.Append(first);
    }
    if (debug && fileIndex >= 0) WriteAugmentedPlot();

    int hi = -1, lo = -1;
    for (int k = 0; k < events.Count(); ++k) {
        const PrivEvent& e = events[k];
        // On equal values a linked point wins over an earlier one, so that PairTotal can follow
        // its partner index.
        if (hi < 0 || e.value > events[hi].value || (e.value == events[hi].value && e.partner >= 0)) hi = k;
        if (lo < 0 || e.value < events[lo].value || (e.value == events[lo].value && e.partner >= 0)) lo = k;
    }
    // One vibration spans the whole range of the sequence. PairTotal uses this mark to look for a
    // second pairing of the top point.
    if (hi >= 0 && events[hi].source == events[lo].source && events[lo].highCycle) {
        sameSource = true;
        maxIndex = hi;
    }
}

LoadEventList RainflowMngr::PairTotal(EventPairList& pairs)
{
    LoadEventList out;
    if (events.Count() == 0) return out;
    KTools::List<CyclePair> counted = Count();
    if (sameSource && maxIndex >= 0) {
        const int partner = events[maxIndex].partner;
        if (partner >= 0) {
            const double pv = events[partner].value;
            for (int k = 0; k < counted.Count(); ++k) {
                const CyclePair& c = counted[k];
                const int other = c.first == maxIndex ? c.second : c.second == maxIndex ? c.first : -1;
                // The top point may be paired both with its partner and with another point at the
                // same level, for example the closing copy. The pair with the other point is
                // dropped so the full range is not counted twice; at most one is removed.
                if (other >= 0 && other != partner && events[other].value == pv) {
                    counted.Remove(k);
                    break;
                }
            }
        }
    }
    // Marks where this call's entries begin in `pairs`, since the sort must swap only those along
    // with the cycles.
    const int base = pairs.Count();
    KTools::List<double> ranges;
    KTools::List<int> sources;
    PairsToEvents(counted, out, pairs, ranges, sources);
    if (order == 2)
        OrderByRange(out, pairs, base, ranges, sources);
    else
        OrderBySource(out, pairs, base, ranges, sources);
    if (debug) PlotOutput(out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Cycle events

int RainflowMngr::RecordedSubstep(const LoadEvent& child) const
{
    const auto& hc = static_cast<const HighCycleEvent&>(child);
    const int* sub = stepSubsteps.Lookup(hc.kvibCase.load_step);
    return sub != nullptr ? *sub : hc.kvibCase.sub_step;
}

// The lower end of a vibration is the same load case with its multiplier negated. A step recorded
// as reversed flips the sign once more: multiplier 0.5 gives -0.5 at the lower end normally, but
// +0.5 when reversed.
LoadStepList::LoadStepItem RainflowMngr::SignedVibration(const LoadEvent& child, bool upper) const
{
    const auto& hc = static_cast<const HighCycleEvent&>(child);
    double sign = upper ? 1.0 : -1.0;
    if (negativeSteps.Contains(hc.kvibCase.load_step)) sign = -sign;
    LoadStepList::LoadStepItem item(hc.kvibCase.load_step, RecordedSubstep(child), hc.kvibCase.load_mult * sign,
                                    hc.kvibCase.temp_mult, hc.kvibCase.temp_offset);
    return item;
}

// One end of a vibration is its static case plus the signed vibration case, so the list holds
// both.
LoadStepList RainflowMngr::HighCycleEnd(const LoadEvent& child, bool upper) const
{
    LoadStepList list;
    list.items.Append(static_cast<const HighCycleEvent&>(child).kstatCase);
    list.items.Append(SignedVibration(child, upper));
    return list;
}

namespace {

// An event that is not a low-cycle one yields an empty list rather than an error.
LoadStepList LowCycleCase(const LoadEvent& child)
{
    LoadStepList list;
    if (const auto* lc = dynamic_cast<const LowCycleRevEvent*>(&child)) list.items.Append(lc->kCase);
    return list;
}

void Common(LoadEvent& e, const LoadEvent& maxChild)
{
    e.tempSource = LoadEvent::T_AT_KMAX;
    e.leafIndex = maxChild.leafIndex;
}

}  // namespace

// Each pair of slots holds the minimum end first and the maximum end second: 0 and 1 for the
// vibration step, 2 and 3 for the static step, 4 and 5 for the substep. A cycle with vibrations at
// both ends calls this twice without overwriting slots.
void RainflowMngr::MarkProvenance(NonPropCyclic& e, const LoadEvent& child, bool maxEnd) const
{
    const auto& hc = static_cast<const HighCycleEvent&>(child);
    const int k = maxEnd ? 1 : 0;  // (Kmin, Kmax) interleaved
    e.pairSources[k] = hc.kvibCase.load_step;
    e.pairSources[2 + k] = hc.kstatCase.load_step;
    e.pairSources[4 + k] = RecordedSubstep(child);
    (maxEnd ? e.maxFromPair : e.minFromPair) = true;
}

std::unique_ptr<LoadEvent> RainflowMngr::MakeLcfCycle(LoadEvent& max, LoadEvent& min) const
{
    auto e = std::make_unique<NonPropCyclic>(true);
    e->kmaxCases = LowCycleCase(max);
    e->kminCases = LowCycleCase(min);
    e->repeatCount = 1;
    Common(*e, max);
    return e;
}

// Runs from the low-cycle level up to the vibration's upper end. Only the maximum slots get
// provenance, and the leaf index comes from the vibration because it supplies the maximum.
std::unique_ptr<LoadEvent> RainflowMngr::MakeUpperCycle(LoadEvent& lowCycle, LoadEvent& highCycle) const
{
    auto e = std::make_unique<NonPropCyclic>(true);
    e->kmaxCases = HighCycleEnd(highCycle, true);
    e->kminCases = LowCycleCase(lowCycle);
    e->repeatCount = 1;
    MarkProvenance(*e, highCycle, true);
    Common(*e, highCycle);
    return e;
}

// The counterpart of MakeUpperCycle: the vibration's lower end is the minimum and the low-cycle
// event supplies the maximum and the leaf index.
std::unique_ptr<LoadEvent> RainflowMngr::MakeLowerCycle(LoadEvent& lowCycle, LoadEvent& highCycle) const
{
    auto e = std::make_unique<NonPropCyclic>(true);
    e->kmaxCases = LowCycleCase(lowCycle);
    e->kminCases = HighCycleEnd(highCycle, false);
    e->repeatCount = 1;
    MarkProvenance(*e, highCycle, false);
    Common(*e, lowCycle);
    return e;
}

std::unique_ptr<LoadEvent> RainflowMngr::MakeHcfHcfCycle(LoadEvent& max, LoadEvent& min) const
{
    auto e = std::make_unique<NonPropCyclic>(true);
    e->kmaxCases = HighCycleEnd(max, true);
    e->kminCases = HighCycleEnd(min, false);
    e->repeatCount = 1;
    MarkProvenance(*e, max, true);
    MarkProvenance(*e, min, false);
    Common(*e, max);
    return e;
}

// The vibration is stored as one amplitude with ratio -1, so it swings equally to both sides of
// the separate static case. Unlike the paired cycles, which repeat once, it keeps the child's
// repeat count.
std::unique_ptr<LoadEvent> RainflowMngr::MakeHcfCycle(LoadEvent& child) const
{
    const auto& hc = static_cast<const HighCycleEvent&>(child);
    auto e = std::make_unique<HCFSimpleCyclic>(true);
    e->kmaxCases.items.Append(SignedVibration(child, true));
    e->r = -1.0;
    e->staticCases.items.Append(hc.kstatCase);
    e->hasStaticCases = true;
    e->reverseSense = true;
    e->pairSource = RecordedSubstep(child);
    e->repeatCount = child.repeatCount;
    Common(*e, child);
    return e;
}

// Like MakeHcfCycle, but carries the frequency, and for an RCHighCycleEvent also the acceleration,
// engine order and damping data.
std::unique_ptr<LoadEvent> RainflowMngr::MakeBlossom(LoadEvent& child) const
{
    auto e = std::make_unique<HCFResonanceBlossom>(true);
    const auto& hc = static_cast<const HighCycleEvent&>(child);
    e->kstatCase = hc.kstatCase;
    e->kvibCase = SignedVibration(child, true);
    e->frequency = hc.frequency;
    if (const auto* rc = dynamic_cast<const RCHighCycleEvent*>(&child)) {
        e->radialAcc = rc->radialAcc;
        e->engineOrder = rc->engineOrder;
        e->critDampRat = rc->critDampRat;
    }
    e->pairSource = RecordedSubstep(child);
    e->hasStaticCases = true;
    e->reverseSense = true;
    e->repeatCount = child.repeatCount;
    Common(*e, child);
    return e;
}

void RainflowMngr::PairsToEvents(const KTools::List<CyclePair>& counted, LoadEventList& out, EventPairList& pairs,
                                 KTools::List<double>& ranges, KTools::List<int>& sources)
{
    // The one place where results are added, which keeps the four lists index for index in step;
    // the sort depends on that. Ranges are stored as magnitudes.
    auto add = [&](std::unique_ptr<LoadEvent> e, LoadEvent* min, LoadEvent* max, double range, int source) {
        out.Append(std::move(e));
        pairs.Append({min, max});
        ranges.Append(std::fabs(range));
        sources.Append(source);
    };
    auto ownCycle = [&](LoadEvent& child) {
        std::unique_ptr<LoadEvent> e = dynamic_cast<RCHighCycleEvent*>(&child) != nullptr ? MakeBlossom(child) : MakeHcfCycle(child);
        e->groupTag = "HCF";
        return e;
    };
    for (const CyclePair& c : counted) {
        const PrivEvent& a = events[c.first];
        const PrivEvent& b = events[c.second];
        const double range = c.range;
        LoadEvent& ea = *a.event;
        LoadEvent& eb = *b.event;
        if (a.highCycle && b.highCycle && a.source == b.source) {
            // Points without a partner only connect neighbours. In "UL+U-L" the outer U and L span
            // the same range as the linked pair, so counting them too would repeat the vibration's
            // own cycle. This also skips a pair of the single vibration point and its closing copy
            // in simplified mode.
            if (a.partner < 0 && b.partner < 0) continue;
            add(ownCycle(ea), &ea, &ea, range, a.source);
        } else if (a.highCycle && b.highCycle) {
            // The sign of the range tells which point is the maximum. At zero range the values
            // decide, and a full tie goes to the first point.
            const bool aMax = range > 0.0 || (range == 0.0 && !(b.value > a.value));
            LoadEvent& mx = aMax ? ea : eb;
            LoadEvent& mn = aMax ? eb : ea;
            add(MakeHcfHcfCycle(mx, mn), &mn, &mx, range, aMax ? a.source : b.source);
        } else if (a.highCycle || b.highCycle) {
            const PrivEvent& h = a.highCycle ? a : b;
            const PrivEvent& l = a.highCycle ? b : a;
            const double r = std::fabs(Range(c.first, c.second).primary);
            // Which end of the vibration was paired decides its role: an upper point supplies the
            // maximum, a lower point the minimum.
            if (h.upper)
                add(MakeUpperCycle(*l.event, *h.event), l.event, h.event, r, h.source);
            else
                add(MakeLowerCycle(*l.event, *h.event), h.event, l.event, r, l.source);
        } else {
            const LoadEvent::PointLoading la = EvaluateChild(ea);
            const LoadEvent::PointLoading lb = EvaluateChild(eb);
            // The maximum is chosen by freshly evaluated K, not by the stored value, which may be
            // a rate. On a tie the first event counts as the maximum.
            const bool aMax = la.keqMax >= lb.keqMax;
            LoadEvent& mx = aMax ? ea : eb;
            LoadEvent& mn = aMax ? eb : ea;
            add(MakeLcfCycle(mx, mn), &mn, &mx, range, aMax ? a.source : b.source);
        }
    }
}

namespace {

template <class Before>
void ExchangeSort(LoadEventList& out, EventPairList& pairs, int base, KTools::List<double>& ranges,
                  KTools::List<int>& sources, Before before)
{
    const int n = out.Count();
    // Exchanges entries in place, so equal keys may change order: sources 2a, 2b, 1 end as 1, 2b,
    // 2a. The comparison receives positions and reads the lists being swapped, so the keys must
    // move together with the cycles. The cost grows with the square of the cycle count.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (!before(j, i)) continue;
            std::swap(out[i], out[j]);
            std::swap(ranges[i], ranges[j]);
            std::swap(sources[i], sources[j]);
            if (base + j < pairs.Count()) std::swap(pairs[base + i], pairs[base + j]);
        }
    }
}

}  // namespace

void RainflowMngr::OrderBySource(LoadEventList& out, EventPairList& pairs, int base, KTools::List<double>& ranges,
                                 KTools::List<int>& sources)
{
    ExchangeSort(out, pairs, base, ranges, sources, [&](int j, int i) { return sources[j] < sources[i]; });
}

void RainflowMngr::OrderByRange(LoadEventList& out, EventPairList& pairs, int base, KTools::List<double>& ranges,
                                KTools::List<int>& sources)
{
    ExchangeSort(out, pairs, base, ranges, sources, [&](int j, int i) { return ranges[j] > ranges[i]; });
}

// ---------------------------------------------------------------------------------------------
// Simplified pairing

KTools::List<RainflowMngr::PrivEvent> RainflowMngr::Rotate(int g) const
{
    KTools::List<PrivEvent> out;
    const int count = events.Count();
    auto moved = [&](PrivEvent p) {
        // Moves a partner index to its new place. With five entries and g = 2, old index 3 becomes
        // 1, and old index 0 becomes 0 - 2 + 5 - 1 = 2.
        if (p.partner >= 0) p.partner = p.partner < g ? p.partner - g + count - 1 : p.partner - g;
        return p;
    };
    for (int k = g; k <= count - 2; ++k) out.Append(moved(events[k]));
    for (int k = 0; k < g; ++k) out.Append(moved(events[k]));
    out.Append(moved(events[g]));
    return out;
}

// Returns the vibrations' own cycles first, followed by those counted from the low-cycle sequence.
// The pairing order setting has no effect here, since neither sort is called.
LoadEventList RainflowMngr::PairSimplified(LoadEventList& children, EventPairList& pairs)
{
    LoadEventList out;
    events.Clear();
    if (debug && fileIndex >= 0) WriteInputPlot(children);
    const int n = children.Count();
    std::vector<LoadEvent::PointLoading> loads(static_cast<std::size_t>(n));
    upper_.assign(static_cast<std::size_t>(n), 0.0);
    lower_.assign(static_cast<std::size_t>(n), 0.0);
    double x = 0.0;
    bool haveLow = false;
    for (int i = 0; i < n; ++i) {
        if (IsHighCycle(children[i].get())) continue;
        loads[static_cast<std::size_t>(i)] = EvaluateChild(*children[i]);
        const double k = loads[static_cast<std::size_t>(i)].keqMax;
        if (!haveLow || k < x) x = k;
        haveLow = true;
    }
    if (metric != 2 || x > 0.0) x = 0.0;  // only a negative smallest Kmax shifts the rates

    // High-cycle events: each its own cycle; the most damaging one is remembered.
    int best = -1;
    double bestMeasure = 0.0;
    for (int i = 0; i < n; ++i) {
        LoadEvent& child = *children[i];
        if (!IsHighCycle(&child)) continue;
        const LoadEvent::PointLoading load = EvaluateChild(child);
        // Must precede building the cycle, because the builders look up the sign and substep
        // recorded here.
        RecordVibration(child, load);
        std::unique_ptr<LoadEvent> e = dynamic_cast<RCHighCycleEvent*>(&child) != nullptr ? MakeBlossom(child) : MakeHcfCycle(child);
        e->groupTag = "HCF";
        out.Append(std::move(e));
        pairs.Append({&child, &child});
        const double k = load.keqMax;
        double measure = k;
        if (metric == 2 && k > 0.0 && x < k) {
            GrowthPointState state;
            state.temperature = load.temperature;
            state.flags = GrowthPointState::kTemperatureKnown;
            measure = Rate(k - x, x / k, state);
        }
        // The strict comparison keeps the first of equally damaging vibrations, and best < 0 lets
        // the first one in whatever its measure.
        if (best < 0 || measure > bestMeasure) {
            best = i;
            bestMeasure = measure;
        }
    }

    // The low-cycle sequence.
    int largest = -1;
    double c = 0.0;
    bool anyRate = false;
    for (int i = 0; i < n; ++i) {
        LoadEvent& child = *children[i];
        if (IsHighCycle(&child)) continue;
        const double kmax = loads[static_cast<std::size_t>(i)].keqMax;
        PrivEvent p;
        p.source = i;
        p.event = &child;
        if (metric == 2) {
            if (kmax > 0.0) {
                GrowthPointState state;
                state.temperature = loads[static_cast<std::size_t>(i)].temperature;
                state.flags = GrowthPointState::kTemperatureKnown;
                p.value = Rate(kmax - x, x / kmax, state);
                if (!anyRate || p.value > c) {
                    // The count before appending is the index this point is about to get.
                    largest = events.Count();
                    c = p.value;
                }
                anyRate = true;
            } else {
                p.value = -1.0;
            }
        } else {
            p.value = kmax;
            if (kmax > 0.0 && (largest < 0 || kmax > c)) {
                largest = events.Count();
                c = kmax;
            }
        }
        events.Append(p);
    }
    if (metric == 2 && !anyRate) {
        c = 0.0;
        largest = -1;
        double smallest = 0.0;
        for (int k = 0; k < events.Count(); ++k) {
            const double kmax = loads[static_cast<std::size_t>(events[k].source)].keqMax;
            if (largest < 0 || kmax < smallest) {
                largest = k;
                smallest = kmax;
            }
        }
    }
    if (metric == 2 && x < 0.0) {
        for (PrivEvent& p : events) p.value = -c / x * loads[static_cast<std::size_t>(p.source)].keqMax;
    }
    if (best >= 0) {
        PrivEvent h;
        h.source = best;
        h.value = bestMeasure;
        h.event = children[best].get();
        h.highCycle = true;
        h.upper = true;
        // A single low-cycle point could form no cycle alone, so the vibration is added as its
        // counterpart. Otherwise it replaces the largest point, and only when its measure is
        // greater. With no low-cycle points nothing is added, and the result is just the
        // vibrations' own cycles.
        if (events.Count() == 1)
            events.Append(h);
        else if (largest >= 0 && bestMeasure > c)
            events[largest] = h;
    }
    if (events.Count() > 0 && events[0].value != events[-1].value) {
        const PrivEvent first = events[0];
        events.Append(first);
    }
    if (events.Count() >= 3) {
        int g = -1;
        // Searches the interior only, because the last entry has the level of the first. The
        // comparison is strict, so g stays -1 when the first point is already among the lowest and
        // no rotation is needed.
        for (int k = 1; k <= events.Count() - 2; ++k)
            if (events[k].value < (g < 0 ? events[0].value : events[g].value)) g = k;
        if (g > 0) events = Rotate(g);
    }
    if (debug) WriteLcfPlot();
    if (events.Count() > 1) {
        // These lists are filled because PairsToEvents needs them, and are then discarded.
        KTools::List<double> ranges;
        KTools::List<int> sources;
        PairsToEvents(Count(), out, pairs, ranges, sources);
    }
    if (debug) PlotOutput(out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Pairing plot files

namespace {

/// One plot file: labels, curve points (in groups of three with their colour lines for the
/// output plot), then the blocks.
class Plot {
public:
    // The stage and index form the file name, so stage "input" with index 3 writes
    // pairs_input_3.xyp in the working directory. Stages sharing an index do not overwrite each
    // other.
    Plot(const char* stage, int index, const char* xLabel, const char* yLabel)
        : out_(std::string(KTools::String::Format("pairs_%s_%d.xyp", stage, index).CStr()))
    {
        if (!out_) return;  // a file that cannot be created is skipped
        // Fixes the number format, so a decimal point is written whatever global locale the
        // program has set.
        out_.imbue(std::locale::classic());
        out_ << xLabel << '\n' << yLabel << '\n';
    }
    void Point(double x, double y)
    {
        if (out_) out_ << x << ' ' << y << '\n';
    }
    void Line(const char* text)
    {
        if (out_) out_ << text << '\n';
    }
    void Block(double x1, double x2, double y1, double y2, bool resonance)
    {
        // Blocks are only collected here, because they have to follow the points in the file.
        blocks_.push_back({x1, x2, y1, y2, resonance ? 1.0 : 0.0});
    }
    // The collected blocks are written on destruction, so the file is complete only once the Plot
    // goes out of scope. Resonance blocks get the extra mark.
    ~Plot()
    {
        if (!out_) return;
        for (const auto& b : blocks_) {
            out_ << "block_icon: " << b[0] << ' ' << b[1] << ' ' << b[2] << ' ' << b[3];
            if (b[4] != 0.0) out_ << " d";
            out_ << '\n';
        }
    }
    Plot(const Plot&) = delete;
    Plot& operator=(const Plot&) = delete;

private:
    std::ofstream out_;
    std::vector<std::vector<double>> blocks_;
};

bool IsResonance(const LoadEvent* e) { return dynamic_cast<const RCHighCycleEvent*>(e) != nullptr; }

/// A high-cycle child as a block with its mean level at both edges; x advances by 2.
void DrawHighCycle(Plot& plot, double& x, double lo, double hi, bool resonance)
{
    plot.Block(x, x + 1, lo, hi, resonance);
    const double mean = 0.5 * (lo + hi);
    plot.Point(x, mean);
    plot.Point(x + 1, mean);
    x += 2;
}

}  // namespace

// Evaluates the children itself, so it does not depend on the stored vectors and also serves the
// simplified route. Low-cycle points take one x step, vibrations two, and other kinds of event are
// left out.
void RainflowMngr::WriteInputPlot(LoadEventList& children) const
{
    Plot plot("input", fileIndex, "xlabel: load sequence", "ylabel: $K_{eq}");
    double x = 0;
    for (const std::unique_ptr<LoadEvent>& child : children) {
        const LoadEvent::PointLoading load = EvaluateChild(*child);
        if (dynamic_cast<const LowCycleRevEvent*>(child.get()) != nullptr) {
            plot.Point(x, load.keqMax);
            x += 1;
        } else if (IsHighCycle(child.get())) {
            DrawHighCycle(plot, x, load.keqMin, load.keqMax, IsResonance(child.get()));
        }
    }
}

// Walks the same children with the same x steps as the input plot, so an event has the same x
// position in both files.
void RainflowMngr::WriteScaledPlot(LoadEventList& children, const std::vector<double>& upper,
                                   const std::vector<double>& lower) const
{
    Plot plot("scaled", fileIndex, "xlabel: load sequence", "ylabel: damage metric");
    double x = 0;
    for (int i = 0; i < children.Count(); ++i) {
        const LoadEvent* child = children[i].get();
        if (dynamic_cast<const LowCycleRevEvent*>(child) != nullptr) {
            plot.Point(x, upper[static_cast<std::size_t>(i)]);
            x += 1;
        } else if (IsHighCycle(child)) {
            DrawHighCycle(plot, x, lower[static_cast<std::size_t>(i)], upper[static_cast<std::size_t>(i)], IsResonance(child));
        }
    }
}

void RainflowMngr::WriteCleanedPlot(LoadEventList& children, const std::vector<int>& cleaned,
                                    const std::vector<double>& upper, const std::vector<double>& lower) const
{
    Plot plot("cleaned", fileIndex, "xlabel: load sequence", "ylabel: damage metric");
    double x = 0;
    // The entries are child indices in their rotated order, so the plot starts at the lowest kept
    // event.
    for (int i : cleaned) {
        const LoadEvent* child = children[i].get();
        if (dynamic_cast<const LowCycleRevEvent*>(child) != nullptr) {
            plot.Point(x, upper[static_cast<std::size_t>(i)]);
            x += 1;
        } else if (IsHighCycle(child)) {
            DrawHighCycle(plot, x, lower[static_cast<std::size_t>(i)], upper[static_cast<std::size_t>(i)], IsResonance(child));
        }
    }
}

void RainflowMngr::WriteAugmentedPlot() const
{
    Plot plot("augmented", fileIndex, "xlabel: augmented load sequence", "ylabel: $K_{eq}");
    for (int i = 0; i < events.Count(); ++i) plot.Point(i, events[i].value);
}

void RainflowMngr::WriteLcfPlot() const
{
    Plot plot("LCF", fileIndex, "xlabel: LCF load sequence", "ylabel: damage");
    for (int i = 0; i < events.Count(); ++i) plot.Point(i, events[i].value);
}

void RainflowMngr::PlotOutput(LoadEventList& cycles) const
{
    Plot plot("output", fileIndex, "xlabel: cycle pairs", "ylabel: $K_{eq}");
    double x = 0;
    for (const std::unique_ptr<LoadEvent>& cycle : cycles) {
        const LoadEvent::PointLoading load = EvaluateChild(*cycle);
        const bool simple = cycle->typeBit == LoadEvent::kSimpleCyclic;
        const bool blossom = dynamic_cast<const HCFResonanceBlossom*>(cycle.get()) != nullptr;
        // Cycles applied once and paired cycles are drawn as a minimum, maximum, minimum curve.
        // The remaining simple cycles and the resonance cycles become a block with a flat mean
        // line, still with three points.
        const bool points = (simple && load.repeatCount == 1) || dynamic_cast<const NonPropCyclic*>(cycle.get()) != nullptr;
        if (!points && !simple && !blossom) {
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Unhandled event in PlotOutput"));
            continue;
        }
        plot.Line("color: 0x0000AA");
        if (points) {
            plot.Point(x, load.keqMin);
            plot.Point(x + 1, load.keqMax);
            plot.Point(x + 2, load.keqMin);
        } else {
            plot.Block(x, x + 2, load.keqMin, load.keqMax, blossom);
            const double mean = 0.5 * (load.keqMin + load.keqMax);
            plot.Point(x, mean);
            plot.Point(x + 1, mean);
            plot.Point(x + 2, mean);
        }
        plot.Line("end:");
        // A cycle is two units wide, so a step of three leaves a gap of one. Skipped cycles use no
        // space.
        x += 3;
    }
}
