/*
 * Checks how damaging pairs are chosen, named, stored in a crack and coloured, first with
 * hand-built events and then with a grown penny-crack database read from the test data. The
 * helpers build events, front points and records, which go through SelectDamagingPairs or straight
 * into CrackPost::SetDamagingPairs. Storing maps the records onto the non-inserted points of each
 * front, fills the inserted ones by blending, and stops at the first step with an empty list. The
 * last three tests run the file path: the search of a good database, the report of a bad one, and
 * a history without temperatures.
 */
#include "viewer/models/contours/damaging_pairs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "testsupport/mutate.hpp"
#include "viewer/models/boundary_surface.hpp"
#include "viewer/models/contours/contour_drawing.hpp"
#include "viewer/models/crack_database.hpp"

using Viewer::CrackPost;
using Event = FatigueGrowthData::FatigueEventData;

namespace {

// Marks a ratio that does not exist. It is different from 0, which is a real result when the
// threshold is zero, so the tests compare against it exactly.
constexpr double kNo = CrackPost::kNoValue;

// Builds one fatigue event. The order inside ids matters, because the names are made from it: the
// two load steps come first, minimum then maximum, followed by the two sub-numbers in the same
// order. A sub-number of 0 leaves the brackets out of the name.
Event Ev(int minType, int maxType, int minLs, int maxLs, double da, double kmin, double kmax, double threshold,
         int minSub = 0, int maxSub = 0)
{
    Event e;
    e.minType = minType;
    e.maxType = maxType;
    e.ids[0] = minLs;
    e.ids[1] = maxLs;
    e.ids[2] = minSub;
    e.ids[3] = maxSub;
    e.da = da;
    e.kmin = kmin;
    e.kmax = kmax;
    e.threshold = threshold;
    return e;
}

// Makes a front point from its events in the given order. That order decides between equal
// extensions, so the tests rely on it being kept.
FatigueGrowthData Point(std::initializer_list<Event> events)
{
    FatigueGrowthData d;
    for (const Event& e : events) d.events.Append(e);
    return d;
}

// Places a point on the x axis, so the spacing along the front is simply the difference of the x
// values. An inserted point gets front -1, a regular one front 0.
CrackPost::FrontPt Pt(double x, bool inserted)
{
    CrackPost::FrontPt p;
    p.pos = KTools::Vec3D(x, 0.0, 0.0);
    p.inserted = inserted;
    p.front = inserted ? -1 : 0;
    return p;
}

// Makes a record with fixed names and free ratios. Because the names are the same in each record,
// an empty name found after storing must come from a filled-in point.
CrackPost::DamagingPairs Ratios(double lcf, double hcf)
{
    CrackPost::DamagingPairs d;
    d.lcfName = "1 - 2";
    d.hcfName = "3";
    d.lcfRatio = lcf;
    d.hcfRatio = hcf;
    return d;
}

}  // namespace

// The sub-number is handled for each side by itself, and only a positive one is shown: 2 on the
// minimum side gives "3(2)", while -1 is dropped just as 0 is.
TEST(DamagingPairs, PairNamesOfBothSides)
{
    EXPECT_STREQ(Viewer::FormatPairName(Ev(1, 1, 3, 7, 0, 0, 0, 0)).CStr(), "3 - 7");
    EXPECT_STREQ(Viewer::FormatPairName(Ev(1, 1, 3, 7, 0, 0, 0, 0, 2, 0)).CStr(), "3(2) - 7");
    EXPECT_STREQ(Viewer::FormatPairName(Ev(1, 1, 3, 7, 0, 0, 0, 0, -1, 4)).CStr(), "3 - 7(4)");
}

// A high-cycle pair is named by one side alone. Here only the minimum side has the sub-number 3,
// so "5(3)" shows that this side supplies the name. The ratio is (30 - 10) / 4 = 5.
TEST(DamagingPairs, OnlyHighCycleEventsLeaveNoLowCyclePair)
{
    const auto out = Viewer::SelectDamagingPairs({Point({Ev(2, 2, 5, 5, 1e-6, 10, 30, 4, 3, 0)})});
    ASSERT_EQ(out.Count(), 1);
    EXPECT_STREQ(out[0].lcfName.CStr(), "");
    EXPECT_EQ(out[0].lcfRatio, kNo);
    EXPECT_STREQ(out[0].hcfName.CStr(), "5(3)");
    EXPECT_DOUBLE_EQ(out[0].hcfRatio, (30.0 - 10.0) / 4.0);
}

// The two low-cycle events tie at 0.5 and differ in ratio, 10 / 5 = 2 against 20 / 5 = 4, so the
// result 2 proves that the first one stayed. On the high-cycle side the best extension goes from
// 0.1 to 0.2, and the later 0.15 does not replace it.
TEST(DamagingPairs, TheLargerExtensionWinsAndTheFirstOfEqualOnes)
{
    const auto out = Viewer::SelectDamagingPairs({Point({
        Ev(1, 2, 1, 2, 0.5, 0, 10, 5),   // LCF (minimum side) first of the two equal ones
        Ev(2, 1, 3, 4, 0.5, 0, 20, 5),   // LCF (maximum side), equal da: not chosen
        Ev(2, 2, 8, 8, 0.1, 0, 6, 3),    // HCF
        Ev(3, 3, 9, 9, 0.2, 1, 7, 0),    // RBI counts as HCF; larger da; zero threshold
        Ev(2, 2, 10, 10, 0.15, 0, 9, 3)  // smaller than the chosen one
    })});
    ASSERT_EQ(out.Count(), 1);
    EXPECT_STREQ(out[0].lcfName.CStr(), "1 - 2");
    EXPECT_DOUBLE_EQ(out[0].lcfRatio, 2.0);
    EXPECT_STREQ(out[0].hcfName.CStr(), "9");
    EXPECT_EQ(out[0].hcfRatio, 0.0);
}

// The second point's only event has da = 0, so selection must accept a first candidate without
// asking for a positive extension. Its ratio is (3 - 2) / 1 = 1. The first point still gets a
// record, which keeps records and points in step.
TEST(DamagingPairs, APointWithoutEventsHasNoValues)
{
    const auto out = Viewer::SelectDamagingPairs({Point({}), Point({Ev(1, 1, 1, 1, 0, 2, 3, 1)})});
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out[0].lcfRatio, kNo);
    EXPECT_EQ(out[0].hcfRatio, kNo);
    // An LCF event with no extension at all is still the point's LCF pair.
    EXPECT_STREQ(out[1].lcfName.CStr(), "1 - 1");
    EXPECT_DOUBLE_EQ(out[1].lcfRatio, 1.0);
}

// Points 1 to 3 of six are inserted, so the three records belong to points 0, 4 and 5. The
// low-cycle ratio runs from 1 at x = 0 to 2 at x = 4, which gives 1 + 1/4 = 1.25 at x = 1. The
// high-cycle ratio falls from 4 to 0 and gives 3 at the same place. A blended point has no load
// pair of its own, so its name is empty.
TEST(DamagingPairs, BridgingPointsBlendTheirNeighbours)
{
    CrackPost crack;
    crack.frontPts.AppendDefault();
    for (int k = 0; k < 6; ++k) crack.frontPts[0].Append(Pt(k, k >= 1 && k <= 3));
    KTools::List<KTools::List<CrackPost::DamagingPairs>> lists;
    lists.AppendDefault();
    lists[0].Append(Ratios(1.0, 4.0));
    lists[0].Append(Ratios(2.0, 0.0));
    lists[0].Append(Ratios(9.0, 9.0));
    crack.SetDamagingPairs(lists);
    ASSERT_EQ(crack.pairs.Count(), 1);
    const auto& p = crack.pairs[0];
    ASSERT_EQ(p.Count(), 6);
    EXPECT_DOUBLE_EQ(p[1].lcfRatio, 1.25);
    EXPECT_DOUBLE_EQ(p[2].lcfRatio, 1.5);
    EXPECT_DOUBLE_EQ(p[3].lcfRatio, 1.75);
    EXPECT_DOUBLE_EQ(p[1].hcfRatio, 3.0);
    EXPECT_DOUBLE_EQ(p[3].hcfRatio, 1.0);
    EXPECT_STREQ(p[2].lcfName.CStr(), "");
    EXPECT_EQ(p[4].lcfRatio, 2.0);
    EXPECT_EQ(p[5].lcfRatio, 9.0);
}

// The two ratios are handled separately: the missing low-cycle value at point 0 does not stop the
// high-cycle blend from 2 to 5, which gives 3 and 4.
TEST(DamagingPairs, BridgingNextToAPointWithoutValueHasNone)
{
    // Blending with the no-value marker would give about 4e307: such a bridge has no value.
    CrackPost crack;
    crack.frontPts.AppendDefault();
    for (int k = 0; k < 4; ++k) crack.frontPts[0].Append(Pt(k, k == 1 || k == 2));
    KTools::List<KTools::List<CrackPost::DamagingPairs>> lists;
    lists.AppendDefault();
    lists[0].Append(Ratios(kNo, 2.0));
    lists[0].Append(Ratios(1.0, 5.0));
    crack.SetDamagingPairs(lists);
    const auto& p = crack.pairs[0];
    EXPECT_EQ(p[1].lcfRatio, kNo);
    EXPECT_EQ(p[2].lcfRatio, kNo);
    EXPECT_DOUBLE_EQ(p[1].hcfRatio, 3.0);
    EXPECT_DOUBLE_EQ(p[2].hcfRatio, 4.0);
    // So the ratio range holds only real ratios.
    EXPECT_EQ(crack.ValueRange(11), std::make_pair(1.0, 1.0));
}

// In step 0 the inserted point is the last of its front and has no right-hand neighbour to blend
// with, so its ratios stay 0 instead of taking the 3 of point 0. Step 2 has a full list, yet
// nothing of it is stored, because the lists are taken in order and step 1 ends the storing.
TEST(DamagingPairs, ARunAtTheEndKeepsZeroAndAnEmptyListEndsTheStoring)
{
    CrackPost crack;
    for (int s = 0; s < 3; ++s) {
        crack.frontPts.AppendDefault();
        crack.frontPts[s].Append(Pt(0, false));
        crack.frontPts[s].Append(Pt(1, s == 0));
    }
    KTools::List<KTools::List<CrackPost::DamagingPairs>> lists;
    lists.AppendDefault();
    lists[0].Append(Ratios(3.0, 3.0));
    lists.AppendDefault();  // step 1 has no pairs: steps 1 and 2 keep none
    lists.AppendDefault();
    lists[2].Append(Ratios(1.0, 1.0));
    lists[2].Append(Ratios(1.0, 1.0));
    crack.SetDamagingPairs(lists);
    ASSERT_EQ(crack.pairs.Count(), 1);
    EXPECT_EQ(crack.pairs[0][1].lcfRatio, 0.0);
    // The inserted point contributes the empty name, which counts as a distinct name beside "1 -
    // 2".
    EXPECT_EQ(crack.PairNames(13).Count(), 2);
    EXPECT_STREQ(crack.PairNames(13)[0].CStr(), "1 - 2");
    EXPECT_STREQ(crack.PairNames(14)[0].CStr(), "3");
    EXPECT_STREQ(crack.PairNames(14)[1].CStr(), "");
    crack.Clear();
    EXPECT_EQ(crack.pairs.Count(), 0);
}

// The number of names selects the rule: up to seven the colours asked for here come from a fixed
// table, with eight they are computed from a hue. The index alone therefore does not fix a colour,
// and adding a name can change those already shown.
TEST(DamagingPairs, SevenNamesUseTheTableEightTheHueRule)
{
    const Viewer::Rgba first = Viewer::PairColour(0, 7);
    EXPECT_FLOAT_EQ(first[0], 0.0f);
    EXPECT_FLOAT_EQ(first[1], 0.447f);
    EXPECT_FLOAT_EQ(first[2], 0.741f);
    const Viewer::Rgba last = Viewer::PairColour(6, 7);
    EXPECT_FLOAT_EQ(last[0], 0.635f);
    EXPECT_FLOAT_EQ(last[2], 0.184f);
    // Eight names: N = 9, hue of k = ((4 k) mod 9) x 40 + 240, less 360 above 360.
    auto value = [](double h) {
        // V, the brightness, as a polynomial of the hue in degrees. The expected channels below
        // are V itself, V times a fraction of the 60 degree sector, or 0.
        return 0.95 - 4.54688e-05 * std::pow(h, 2) + 3.55496e-07 * std::pow(h, 3) - 9.22309e-10 * std::pow(h, 4) +
               7.93708e-13 * std::pow(h, 5);
    };
    // k = 0: h = 240, s = 4 -> (0, 0, V) taking the (s - 4) V branch: (0, 0, V).
    const Viewer::Rgba c0 = Viewer::PairColour(0, 8);
    EXPECT_NEAR(c0[0], 0.0, 1e-6);
    EXPECT_NEAR(c0[1], 0.0, 1e-6);
    EXPECT_NEAR(c0[2], value(240.0), 1e-6);
    // k = 1: (4 mod 9) x 40 + 240 = 400 -> 40; s = 2/3: (V, V s, 0).
    const Viewer::Rgba c1 = Viewer::PairColour(1, 8);
    EXPECT_NEAR(c1[0], value(40.0), 1e-6);
    EXPECT_NEAR(c1[1], value(40.0) * 40.0 / 60.0, 1e-6);
    EXPECT_NEAR(c1[2], 0.0, 1e-6);
    // k = 2: (8 mod 9) x 40 + 240 = 560 -> 200; s = 10/3: (0, (4 - s) V, V).
    const Viewer::Rgba c2 = Viewer::PairColour(2, 8);
    EXPECT_NEAR(c2[1], (4.0 - 200.0 / 60.0) * value(200.0), 1e-6);
    EXPECT_NEAR(c2[2], value(200.0), 1e-6);
    // All eight hues differ.
    std::set<std::string> seen;
    // std::to_string keeps six decimals, so two colours count as different here only if a channel
    // differs at that precision.
    for (int k = 0; k < 8; ++k) {
        const Viewer::Rgba c = Viewer::PairColour(k, 8);
        seen.insert(std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]));
        EXPECT_EQ(c[3], 1.0f);
    }
    EXPECT_EQ(seen.size(), 8u);
}

// The cracks share "1 - 2" and the empty name and each adds one of its own, so the union has 4
// entries. With the second crack switched off, "5 - 6" goes and 3 remain. The empty name needs an
// entry too, since inserted points and points without a pair carry it.
TEST(DamagingPairs, ColourDictionaryHoldsEveryDistinctNameOfShownCracks)
{
    KTools::List<CrackPost> cracks;
    for (int c = 0; c < 2; ++c) {
        cracks.AppendDefault();
        cracks[c].pairs.AppendDefault();
        for (const char* name : {"1 - 2", "", "1 - 2", c == 0 ? "3 - 4" : "5 - 6"}) {
            CrackPost::DamagingPairs d;
            d.lcfName = name;
            cracks[c].pairs[0].Append(d);
        }
    }
    EXPECT_EQ(Viewer::PairColours(cracks, 13).Count(), 4);
    cracks[1].on = false;
    const auto colours = Viewer::PairColours(cracks, 13);
    EXPECT_EQ(colours.Count(), 3);
    EXPECT_NE(colours.Lookup(KTools::String("")), nullptr);
    EXPECT_EQ(colours.Lookup(KTools::String("5 - 6")), nullptr);
}

namespace {

std::string PennyDatabase() { return KelTest::TestData("fdb/grown_penny/job_STEP_001.inp.fdb"); }

}  // namespace

// The model is read first because the integration takes its material table from it. The crack
// comes from the same database that is then searched, so its front points match the records to be
// stored.
TEST(DamagingPairs, SearchOfTheCoresPennyDatabase)
{
    // The database's schedule holds one simple cyclic event of load step 1 and its Paris law a
    // threshold range DKth of 0: every point's HCF pair is "1" with ratio 0, and no point has an
    // LCF pair. Both steps' first points carry Ks and Temp.
    KTools::FemModel model;
    ASSERT_EQ(Viewer::ReadBoundaryModelFile(4, KelTest::TestData("fdb/grown_penny/job_STEP_001.inp").c_str(), model)
                  .status,
              Viewer::BoundaryReadResult::kRead);
    const Viewer::CrackLoad load = Viewer::LoadCrackDatabase(PennyDatabase().c_str());
    ASSERT_EQ(load.status, Viewer::CrackLoad::kLoaded);
    KTools::List<CrackPost> cracks;
    cracks.Append(load.crack);
    KTools::List<KTools::String> files;
    files.Append(PennyDatabase().c_str());
    KTools::List<KTools::String> errors;
    // A false result does not by itself promise a message, so the list is checked before its first
    // entry is printed.
    ASSERT_TRUE(Viewer::FindMostDamagingPairs(files, cracks, model, errors)) << (errors.Count() ? errors[0].CStr() : "");
    const CrackPost& crack = cracks[0];
    ASSERT_GE(crack.pairs.Count(), 1);
    ASSERT_EQ(crack.pairs[0].Count(), 38);  // "FrtPts: 38"
    for (const CrackPost::DamagingPairs& p : crack.pairs[0]) {
        EXPECT_STREQ(p.hcfName.CStr(), "1");
        EXPECT_EQ(p.hcfRatio, 0.0);
        EXPECT_STREQ(p.lcfName.CStr(), "");
        EXPECT_EQ(p.lcfRatio, kNo);
    }
}

// Two failures are tried, a file that does not exist and one that breaks off inside its growth
// section. The single default record placed in the crack beforehand must outlive both. The error
// list is made anew for each path, so exactly one message per failing database can be checked.
TEST(DamagingPairs, AFailingDatabaseIsReportedAndKeepsEarlierPairs)
{
    KTools::FemModel model;
    KTools::List<CrackPost> cracks;
    cracks.AppendDefault();
    cracks[0].pairs.AppendDefault();
    cracks[0].pairs[0].Append(CrackPost::DamagingPairs());
    const std::string dir = KelTest::TempDir("contour_pairs");
    const std::string cut = dir + "/cut.fdb";
    const std::string text = KelTest::ReadFile(PennyDatabase());
    KelTest::WriteFile(cut, text.substr(0, text.find("CRACK_GROWTH_DATA") + 40));  // cut inside the history
    for (const std::string& path : {dir + "/missing.fdb", cut}) {
        KTools::List<KTools::String> files;
        files.Append(path.c_str());
        KTools::List<KTools::String> errors;
        EXPECT_FALSE(Viewer::FindMostDamagingPairs(files, cracks, model, errors)) << path;
        ASSERT_EQ(errors.Count(), 1);
        EXPECT_NE(std::string(errors[0].CStr()).find("Error reading file ("), std::string::npos);
        EXPECT_EQ(cracks[0].pairs.Count(), 1);
    }
}

// Missing temperatures are not an error: the read succeeds and still returns one list for each of
// the two steps. The default model is enough, because a step without temperatures is not
// integrated.
TEST(DamagingPairs, StepsWithoutTemperaturesStoreNoPairs)
{
    // The penny history with every Temp line removed: the first step lacks temperatures, so the
    // first list is empty and nothing is stored.
    std::string text = KelTest::ReadFile(PennyDatabase());
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        // rfind with start position 0 can match only at the beginning, so this tests the line's
        // prefix and leaves a "Temp: " further along the line alone.
        if (line.rfind("Temp: ", 0) != 0) out += line + "\n";
        at = end + 1;
    }
    const std::string dir = KelTest::TempDir("contour_pairs_temp");
    KelTest::WriteFile(dir + "/notemp.fdb", out);
    KTools::FemModel model;
    KTools::List<KTools::List<CrackPost::DamagingPairs>> lists;
    KTools::String message;
    ASSERT_TRUE(Viewer::ReadDamagingPairs((dir + "/notemp.fdb").c_str(), model, lists, message)) << message.CStr();
    ASSERT_EQ(lists.Count(), 2);
    EXPECT_EQ(lists[0].Count(), 0);
    CrackPost crack;
    crack.frontPts.AppendDefault();
    // The step gets a front point, so the missing pairs are due to the empty list and not to an
    // empty front.
    crack.frontPts[0].AppendDefault();
    crack.SetDamagingPairs(lists);
    EXPECT_EQ(crack.pairs.Count(), 0);
}
