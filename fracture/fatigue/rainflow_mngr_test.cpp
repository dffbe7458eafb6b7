/*
 * Exercises dynamic pairing at one crack-front point, from load events to counted cycles and plot
 * files. A point is built from a plain list of KI values, one load step each, and the event
 * builders refer to those steps by number, so every expected K can be worked out by hand. Most
 * tests run the whole pairing and then read both the returned cycles and the counted sequence left
 * in the manager; a few call single steps directly. The plot tests also switch the working
 * directory, because the plot files are written there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

#include "fracture/fatigue/rainflow_mngr.hpp"
#include "records/growth/growth_params.hpp"
#include "records/base/load_step_map.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KTools::Vec3D;

// Load step s (1, 2, ...) with one substep whose KI is ks[s - 1].
struct Point {
    LoadStepMap map;
    KTools::List<Vec3D> sifs;
    FrontPointViewPair view;
    EventTemperatures temps;
    GrowthParams gp;
    explicit Point(std::vector<double> ks)
    {
        // The n-th value must belong to the n-th substep added, so both lists grow together. Step
        // numbers start at 1: ks {2, 10, 3} gives step 1 KI 2, step 2 KI 10 and step 3 KI 3.
        for (std::size_t i = 0; i < ks.size(); ++i) {
            map.AddSubStep(static_cast<int>(i) + 1, 1);
            sifs.Append(Vec3D(ks[i], 0, 0));
        }
        // The view is built on the addresses of this object's own members, so the Point has to
        // stay in place and outlive each call that uses the view.
        view.first = FrontPointView(&sifs, &map);
    }
};

LoadStepList::LoadStepItem Case(int step) { return LoadStepList::LoadStepItem(step, LoadStepList::NONE, 1.0, 1.0, 0.0); }

std::unique_ptr<LoadEvent> Reversal(int step)
{
    auto e = std::make_unique<LowCycleRevEvent>();
    e->kCase = Case(step);
    return e;
}

// Both step arguments are load step numbers, not K values. With KI 10 at statStep and 3 at vibStep
// the event swings between 10 + 3 = 13 and 10 - 3 = 7.
std::unique_ptr<LoadEvent> HighCycle(int statStep, int vibStep, int repeat)
{
    auto e = std::make_unique<CAHighCycleEvent>();
    e->kstatCase = Case(statStep);
    e->kvibCase = Case(vibStep);
    e->repeatCount = repeat;
    return e;
}

TEST(DynamicPairing, TwoReversalsGiveOneCycle)
{
    Point p({10.0, 2.0});
    LoadEventList children;
    children.Append(Reversal(1));
    children.Append(Reversal(2));
    RainflowMngr mngr;
    EventPairList pairs;
    LoadEventList out = mngr.DynamicPair(children, 0, 0.0, p.view, p.temps, p.gp, pairs, false);
    // The sequence starts at the smallest value and repeats it at the end, although the children
    // were given as 10, then 2. The K values are small whole numbers, so exact comparison of
    // doubles holds.
    ASSERT_EQ(mngr.events.Count(), 3);  // 2, 10, 2 after closure
    EXPECT_EQ(mngr.events[0].value, 2.0);
    EXPECT_EQ(mngr.events[1].value, 10.0);
    EXPECT_EQ(mngr.events[2].value, 2.0);
    ASSERT_EQ(out.Count(), 1);
    auto* cycle = dynamic_cast<NonPropCyclic*>(out[0].get());
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->kmaxCases.items[0].load_step, 1);
    EXPECT_EQ(cycle->kminCases.items[0].load_step, 2);
    EXPECT_EQ(cycle->tempSource, LoadEvent::T_AT_KMAX);
    ASSERT_EQ(pairs.Count(), 1);
    // The pointers refer to the input children and not to the new cycle, so children must outlive
    // any use of pairs.
    EXPECT_EQ(pairs[0].first, children[1].get());   // the event at Kmin
    EXPECT_EQ(pairs[0].second, children[0].get());  // the event at Kmax
}

TEST(DynamicPairing, HighCycleBetweenLowerNeighboursHasItsOwnCycle)
{
    // Reversal 2, high-cycle 10 +- 3 (13 and 7): both neighbours lie lower, ACode 2 gives
    // U+ L- U, the linked pair is the event's own cycle and the reversal meets the second peak.
    Point p({2.0, 10.0, 3.0});
    LoadEventList children;
    children.Append(Reversal(1));
    children.Append(HighCycle(2, 3, 5000));
    RainflowMngr mngr;
    EventPairList pairs;
    LoadEventList out = mngr.DynamicPair(children, 0, 0.0, p.view, p.temps, p.gp, pairs, false);
    const std::vector<double> values{2, 13, 7, 13, 2};
    ASSERT_EQ(mngr.events.Count(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(mngr.events[k].value, values[static_cast<std::size_t>(k)]);
    // Partners point at each other: 13 at index 1 and 7 at index 2 form the event's own cycle. The
    // repeated 13 at index 3 has no partner, which leaves it free to pair with the reversal.
    EXPECT_EQ(mngr.events[1].partner, 2);
    EXPECT_EQ(mngr.events[2].partner, 1);
    EXPECT_EQ(mngr.events[3].partner, -1);
    EXPECT_TRUE(mngr.events[3].upper);

    // The ranges along the sequence are 11, 6, 6, 11. The inner 6 is not larger than the range
    // after it, so 13 to 7 closes first; what remains is 2, 13, 2, which gives the second cycle.
    ASSERT_EQ(out.Count(), 2);
    auto* own = dynamic_cast<HCFSimpleCyclic*>(out[0].get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::string(own->groupTag.CStr()), "HCF");
    // The static case is held apart in staticCases, so the maximum carries the vibration alone
    // with factor 1. A vibration that swings equally to both sides has the ratio -3 / 3 = -1.
    EXPECT_EQ(own->r, -1.0);
    EXPECT_EQ(own->repeatCount, 5000);
    EXPECT_TRUE(own->reverseSense && own->hasStaticCases);
    EXPECT_EQ(own->staticCases.items[0].load_step, 2);
    EXPECT_EQ(own->kmaxCases.items[0].load_step, 3);
    EXPECT_EQ(own->kmaxCases.items[0].load_mult, 1.0);
    auto* upper = dynamic_cast<NonPropCyclic*>(out[1].get());
    ASSERT_NE(upper, nullptr);
    ASSERT_EQ(upper->kmaxCases.items.Count(), 2);  // static case, then the signed vibration
    EXPECT_EQ(upper->kmaxCases.items[1].load_step, 3);
    EXPECT_TRUE(upper->maxFromPair);
    EXPECT_EQ(upper->pairSources[1], 3);
    EXPECT_EQ(upper->pairSources[3], 2);
    EXPECT_EQ(upper->kminCases.items[0].load_step, 1);
    // Entry k of pairs belongs to out[k], because the list was empty before the call.
    EXPECT_EQ(pairs[1].first, children[0].get());
    EXPECT_EQ(pairs[1].second, children[1].get());
}

TEST(DynamicPairing, RatesWithOneReversalFallBackToK)
{
    // With growth rates as the metric and a single low-cycle child the scaling is undone: the
    // sequence is that of the K values.
    Point p({2.0, 10.0, 3.0});
    p.gp.dyn_pairing_metric = GrowthParams::PairingMetric::DADN;
    LoadEventList children;
    children.Append(Reversal(1));
    children.Append(HighCycle(2, 3, 1));
    RainflowMngr mngr;
    EventPairList pairs;
    mngr.DynamicPair(children, 0, 0.0, p.view, p.temps, p.gp, pairs, false);
    // The metric still reads as growth rates after the fallback, so only the values below show
    // that K was counted.
    EXPECT_EQ(mngr.metric, 2);
    const std::vector<double> values{2, 13, 7, 13, 2};
    ASSERT_EQ(mngr.events.Count(), 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(mngr.events[k].value, values[static_cast<std::size_t>(k)]);
}

TEST(DynamicPairing, ReversedVibrationFlipsTheSigns)
{
    // A negative vibratory K: the evaluation reports it reversed, so the upper end carries the
    // vibratory case with factor -1.
    Point p({2.0, 10.0, -3.0});
    LoadEventList children;
    children.Append(Reversal(1));
    children.Append(HighCycle(2, 3, 1));
    RainflowMngr mngr;
    EventPairList pairs;
    LoadEventList out = mngr.DynamicPair(children, 0, 0.0, p.view, p.temps, p.gp, pairs, false);
    ASSERT_GE(out.Count(), 1);
    // The set is keyed by the vibratory load step, here 3, not by the child's index.
    ASSERT_TRUE(mngr.negativeSteps.Contains(3));
    {
        auto* own = dynamic_cast<HCFSimpleCyclic*>(out[0].get());
        ASSERT_NE(own, nullptr);
        // The maximum is 10 + (-1)(-3) = 13, so the factor has to be negative for the upper end to
        // be the larger one.
        EXPECT_EQ(own->kmaxCases.items[0].load_mult, -1.0);
    }
}

TEST(DynamicPairing, OrderingsAndFailures)
{
    // MORE_DAMAGE_FIRST: ranges 3, 8, 5 come out 8, 5, 3, events and pointer pairs with them.
    LoadEventList events;
    EventPairList pairs;
    LoadEvent marker;
    pairs.Append({&marker, &marker});  // an earlier group's entry stays in place
    KTools::List<double> ranges{3.0, 8.0, 5.0};
    KTools::List<int> sources{0, 1, 2};
    // Sorting moves the owning pointers between slots while the event objects stay where they are,
    // so raw addresses identify each event afterwards.
    LoadEvent* raw[3];
    for (int i = 0; i < 3; ++i) {
        events.Append(std::make_unique<NonPropCyclic>(true));
        raw[i] = events[i].get();
        pairs.Append({raw[i], raw[i]});
    }
    // The base of 1 skips the earlier group's entry: events[k] goes with pairs[k + 1], while
    // ranges and sources are indexed like events.
    RainflowMngr::OrderByRange(events, pairs, 1, ranges, sources);
    EXPECT_EQ(ranges[0], 8.0);
    EXPECT_EQ(ranges[1], 5.0);
    EXPECT_EQ(ranges[2], 3.0);
    EXPECT_EQ(events[0].get(), raw[1]);
    EXPECT_EQ(events[2].get(), raw[0]);
    EXPECT_EQ(pairs[0].first, &marker);
    EXPECT_EQ(pairs[1].first, raw[1]);
    EXPECT_EQ(pairs[3].first, raw[0]);
    // This restores the first order only if the previous sort carried sources along as 1, 2, 0;
    // with sources left at 0, 1, 2 it would move nothing.
    RainflowMngr::OrderBySource(events, pairs, 1, ranges, sources);
    EXPECT_EQ(sources[0], 0);
    EXPECT_EQ(events[0].get(), raw[0]);

    // The capture must exist before the calls whose messages are searched for below.
    KelTest::LogCapture log;
    Point p({1.0});
    LoadEventList one;
    one.Append(Reversal(1));
    RainflowMngr mngr;
    EXPECT_EQ(mngr.DynamicPair(one, 0, 0.0, p.view, p.temps, p.gp, pairs, false).Count(), 0);
    // An ACode outside 0 to 7 adds no points.
    mngr.EmitBlock(0, 8);
    EXPECT_EQ(mngr.events.Count(), 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Two or more load events are required for dynamic pairing"), std::string::npos);
    EXPECT_NE(text.find("Unhandled Rainflow type"), std::string::npos);
}

TEST(DynamicPairing, SimplifiedKeepsHighCycleEventsApart)
{
    Point p({2.0, 10.0, 3.0});
    p.gp.dyn_pairing_hcf_lcf = GrowthParams::PairingHcfLcf::SIMPLIFIED;
    LoadEventList children;
    children.Append(Reversal(1));
    children.Append(HighCycle(2, 3, 7));
    RainflowMngr mngr;
    EventPairList pairs;
    LoadEventList out = mngr.DynamicPair(children, 0, 0.0, p.view, p.temps, p.gp, pairs, false);
    // One event is the high-cycle child kept whole, the other comes from counting 2, 13, 2.
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(std::string(out[0]->groupTag.CStr()), "HCF");
    EXPECT_NE(dynamic_cast<HCFSimpleCyclic*>(out[0].get()), nullptr);
    // The reversal (2) and the high-cycle point (13) closed: one cycle between them.
    auto* cycle = dynamic_cast<NonPropCyclic*>(out[1].get());
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->kminCases.items[0].load_step, 1);
    EXPECT_EQ(cycle->kmaxCases.items[0].load_step, 2);
    EXPECT_EQ(pairs.Count(), 2);
}

TEST(DynamicPairing, RotateKeepsPartners)
{
    RainflowMngr mngr;
    const double v[] = {5, 1, 9, 3, 5};
    for (double x : v) {
        RainflowMngr::PrivEvent e;
        e.value = x;
        mngr.events.Append(e);
    }
    // The two links are set by hand to join the points 9 and 5. Rotation has to renumber them,
    // since a partner is an index into the list.
    mngr.events[2].partner = 0;
    mngr.events[0].partner = 2;
    // The old closing 5 is dropped and a new closing point added, so the length stays 5. Over the
    // four distinct points an old index i moves to (i - 1) modulo 4: 2 goes to 1 and 0 goes to 3.
    const auto rotated = mngr.Rotate(1);  // 1, 9, 3, 5, then 1 again
    ASSERT_EQ(rotated.Count(), 5);
    EXPECT_EQ(rotated[0].value, 1);
    EXPECT_EQ(rotated[3].value, 5);
    EXPECT_EQ(rotated[4].value, 1);
    EXPECT_EQ(rotated[1].partner, 3);  // the old 0 now sits at 3
    EXPECT_EQ(rotated[3].partner, 1);
}

}  // namespace

namespace {

/// Runs the test body in a fresh scratch directory as the working directory.
class ScratchDir {
public:
    // The old directory is read before the body changes it. The working directory is shared by the
    // whole process, so tests using this class must not overlap in threads.
    ScratchDir() : old_(std::filesystem::current_path())
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array. Its
        // result points into the array, and assigning it to dir_ makes a copy that outlives the
        // constructor.
        char pattern[] = "/tmp/kel_pairs_XXXXXX";
        dir_ = mkdtemp(pattern);
        std::filesystem::current_path(dir_);
    }
    ~ScratchDir()
    {
        // Leave the directory first, so that the process is not left standing in a removed one.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // A copy would delete the same directory a second time.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool Has(const char* name) const { return std::filesystem::exists(dir_ / name); }
    // A file that cannot be opened reads as an empty string, so comparisons with expected text
    // fail instead of throwing.
    std::string Read(const char* name) const
    {
        std::ifstream in(dir_ / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

TEST(PairingPlotFiles, InputPlotAndWhichFilesAreWritten)
{
    ScratchDir scratch;
    Point p({12.5, 6.0, 2.0});
    LoadEventList children;
    children.Append(Reversal(1));
    children.Append(HighCycle(2, 3, 1));  // 6 +- 2: Kmax 8, Kmin 4
    {
        RainflowMngr mngr;
        EventPairList pairs;
        mngr.DynamicPair(children, 3, 0.0, p.view, p.temps, p.gp, pairs, true);
    }
    // The reversal takes position 0 at its K. The high-cycle child spans positions 1 to 2 at its
    // static K of 6, and its icon line gives that span followed by Kmin 4 and Kmax 8.
    EXPECT_EQ(scratch.Read("pairs_input_3.xyp"),
              "xlabel: load sequence\nylabel: $K_{eq}\n0 12.5\n1 6\n2 6\nblock_icon: 1 2 4 8\n");
    EXPECT_TRUE(scratch.Has("pairs_cleaned_3.xyp"));
    EXPECT_TRUE(scratch.Has("pairs_augmented_3.xyp"));
    EXPECT_FALSE(scratch.Has("pairs_scaled_3.xyp"));  // K values, not rates
    const std::string output = scratch.Read("pairs_output_3.xyp");
    // Searching backwards from position 0 can match only at the start, so this checks the file's
    // opening lines.
    EXPECT_EQ(output.rfind("xlabel: cycle pairs\nylabel: $K_{eq}\ncolor: 0x0000AA\n", 0), 0u);
    EXPECT_NE(output.find("end:\n"), std::string::npos);

    // File index -1: only the output plot (and the low-cycle plot when simplified).
    p.gp.dyn_pairing_hcf_lcf = GrowthParams::PairingHcfLcf::SIMPLIFIED;
    // A manager serves a single pairing call, so the second run gets a new one.
    RainflowMngr mngr;
    EventPairList pairs;
    mngr.DynamicPair(children, -1, 0.0, p.view, p.temps, p.gp, pairs, true);
    EXPECT_TRUE(scratch.Has("pairs_output_-1.xyp"));
    EXPECT_TRUE(scratch.Has("pairs_LCF_-1.xyp"));
    EXPECT_FALSE(scratch.Has("pairs_input_-1.xyp"));
}

TEST(PairingPlotFiles, ResonanceBlockIsMarked)
{
    ScratchDir scratch;
    Point p({12.5, 6.0, 2.0});
    LoadEventList children;
    children.Append(Reversal(1));
    // The pointer keeps the derived type until both cases are set; after the move into the list it
    // is empty.
    auto rc = std::make_unique<RCHighCycleEvent>();
    rc->kstatCase = Case(2);
    rc->kvibCase = Case(3);
    children.Append(std::move(rc));
    RainflowMngr mngr;
    EventPairList pairs;
    mngr.DynamicPair(children, 0, 0.0, p.view, p.temps, p.gp, pairs, true);
    // The K values equal those of the input plot test, so the icon has the same corners and only
    // the trailing d marks the resonance event.
    EXPECT_NE(scratch.Read("pairs_input_0.xyp").find("block_icon: 1 2 4 8 d\n"), std::string::npos);
}

}  // namespace
