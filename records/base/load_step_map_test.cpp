/*
 * Exercises LoadStepMap through its public interface: maps are built by the mutators or parsed
 * from text, then checked through index queries, the section text and the compact text. Small
 * converters turn library strings and lists into standard types, and two builder helpers supply
 * starting maps that many cases share. Expected values are written as literals or worked out by
 * hand, so the tests pin the numbering, flag values and text layout. Round trips compare a
 * rewritten text with the first one, and two mutation tests feed damaged input to the readers,
 * where either a working map or one of the declared error types is accepted.
 */
#include "records/base/load_step_map.hpp"

#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/logger.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::String;
using KTools::UPair;

// Gives gtest a type that it compares by value and prints on failure; comparing the CStr()
// pointers directly would compare addresses.
std::string Str(const String& s) { return std::string(s.CStr()); }

// Converts to standard pairs so that whole step lists can be compared in one EXPECT_EQ, including
// their length and order.
std::vector<std::pair<int, int>> Pairs(const List<UPair<int>>& list)
{
    std::vector<std::pair<int, int>> out;
    for (const UPair<int>& p : list) out.emplace_back(p.first, p.second);
    return out;
}

std::vector<std::string> Lines(const List<String>& lines)
{
    std::vector<std::string> out;
    for (const String& s : lines) out.push_back(Str(s));
    return out;
}

List<String> StringList(const std::vector<std::string>& lines)
{
    List<String> out;
    for (const std::string& s : lines) out.Append(String(s.c_str()));
    return out;
}

// The map writes to a stream; this collects the whole section as one string, so that blanks and
// line ends take part in each comparison.
std::string WriteText(const LoadStepMap& map, const char* indent = "")
{
    std::ostringstream out;
    map.Write(out, indent);
    return out.str();
}

// Parses a section held in memory. Errors thrown by Read pass through to the caller, which the
// error tests depend on. The stream and iterator end with this call, which is fine because the
// returned map owns its tables.
LoadStepMap ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    LoadStepMap map;
    map.Read(it);
    return map;
}

// Warnings logged while it lives.
using WarningCapture = KelTest::LogCapture;

// Two maps are equal when every observable part agrees: ranges, flags (through the traction
// and empty queries and the compact form), labels, external tractions and the index tables.
void ExpectSameMap(const LoadStepMap& a, const LoadStepMap& b)
{
    // The counts must agree before the loop below asks both maps about the same load steps. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(a.NumLoadSteps(), b.NumLoadSteps());
    for (int n = 1; n <= a.NumLoadSteps(); ++n) {
        SCOPED_TRACE(::testing::Message() << "load step " << n);
        int af = 0, al = 0, bf = 0, bl = 0;
        a.GetSubRange(n, af, al);
        b.GetSubRange(n, bf, bl);
        EXPECT_EQ(af, bf);
        EXPECT_EQ(al, bl);
        EXPECT_EQ(a.IsTractionStep(n), b.IsTractionStep(n));
        EXPECT_EQ(a.IsEmptyStep(n), b.IsEmptyStep(n));
    }
    // Labels are keyed by number and can sit outside the existing load steps, so the comparison
    // runs past both ends of the numbering.
    for (int n = -2; n <= a.NumLoadSteps() + 3; ++n) EXPECT_EQ(Str(a.GetLabel(n)), Str(b.GetLabel(n))) << n;
    const List<LoadStepCFTInfo> ae = a.GetExtraSteps();
    const List<LoadStepCFTInfo> be = b.GetExtraSteps();
    // Stops here on unequal counts, since the loop below indexes both lists with the bound of the
    // first one.
    ASSERT_EQ(ae.Count(), be.Count());
    for (int i = 0; i < ae.Count(); ++i) EXPECT_TRUE(ae[i] == be[i]) << i;
    EXPECT_EQ(a.NumSteps(), b.NumSteps());
    EXPECT_EQ(Pairs(a.GetStepList()), Pairs(b.GetStepList()));
    EXPECT_EQ(Lines(a.ToStrings()), Lines(b.ToStrings()));
}

// Load step 1 with substeps 2 to 4, load step 2 without results substeps.
LoadStepMap TwoStepMap()
{
    // Results in ranges (2, 4) and (-1, -1), both with flag 0x8 because EnsureLoadSteps creates
    // them. Load step 1 owns indices 0 to 2 and load step 2 owns index 3, so there are four
    // results steps in all.
    LoadStepMap map;
    map.AddSubStep(1, 2);
    map.AddSubStep(1, 4);
    map.EnsureLoadSteps(2);
    return map;
}

// A map with every kind of content: ranges, a traction step, labels (one of several words)
// and an external traction whose mesh file name holds a blank.
LoadStepMap RichMap()
{
    // Yields flags 8, 1 and 3 for load steps 1 to 3. The labels are set in the order 2, 1, so a
    // writer that kept insertion order would show up in the expected texts. The checks are EXPECT
    // rather than ASSERT because a fatal gtest assertion cannot be used in a function that returns
    // a value.
    LoadStepMap map;
    map.AddSubStep(1, 2);
    map.AddSubStep(1, 4);
    EXPECT_EQ(map.AddTractionStep(), 2);
    map.SetLabel(2, "Constant CFT");
    map.SetLabel(1, "Load Step 1");
    EXPECT_EQ(map.AddExtraStep(2, "mesh a.cdb", "b.rst", 1, 0, false, -1), 3);
    return map;
}

// --- Building and the index tables ----------------------------------------------------------

TEST(LoadStepMap, NewMapIsEmptyAndWarnsOnAnyLoadStep)
{
    LoadStepMap map;
    EXPECT_EQ(map.NumLoadSteps(), 0);
    EXPECT_EQ(map.NumSteps(), 0);
    WarningCapture log;
    // The fallback for an empty map is 0 although no results step 0 exists, so a returned 0 alone
    // does not prove that the load step was found. The warning is what tells the two apart.
    EXPECT_EQ(map.GetStepIndex(1), 0);
    EXPECT_NE(log.Text().find("Load step ID 1 exceeds number of load steps 0"), std::string::npos);
    int n = 0, sub = 0;
    map.GetLoadSubStep(0, n, sub);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(sub, -1);
}

TEST(LoadStepMap, ConsecutiveIndicesOfRangesAndStepsWithoutSubsteps)
{
    const LoadStepMap map = TwoStepMap();
    EXPECT_EQ(map.NumLoadSteps(), 2);
    EXPECT_EQ(map.NumSteps(), 4);

    // (load step, substep) -> index by hand: substeps 2, 3, 4 of load step 1 are 0, 1, 2;
    // load step 2 owns one index under substep 0.
    struct Case {
        int n, sub, index;
    };
    const Case kCases[] = {
        {1, 2, 0}, {1, 3, 1}, {1, 4, 2}, {2, 0, 3},
        {1, 7, 2},   // a substep the results lack falls back to the last one
        {1, -1, 2},  // -1 is the last substep
        {2, 5, 0},   // load step 2 has no substep 5 and no last substep to fall back to
        {1, 1, 2},   // below the range: the last substep too
        {0, 0, 0},   // no index is stored for load step numbers of 0 or less
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.n << ", " << c.sub << ")");
        EXPECT_EQ(map.GetStepIndex(c.n, c.sub), c.index);
    }
    // Without a substep the query gives the last index of the load step: 2 for substeps 2 to 4,
    // and 3 for load step 2, whose single index is stored under substep 0.
    EXPECT_EQ(map.GetStepIndex(1), 2);
    EXPECT_EQ(map.GetStepIndex(2), 3);
    // Zero and negative numbers do not count from the end here, unlike in NumSubSteps(0) below; if
    // they did, GetStepIndex(0) would be 3.
    EXPECT_EQ(map.GetStepIndex(0), 0);
    EXPECT_EQ(map.GetStepIndex(-5), 0);
    EXPECT_EQ(map.NumSubSteps(1), 3);
    EXPECT_EQ(map.NumSubSteps(2), 1);
    EXPECT_EQ(map.NumSubSteps(0), 1);  // 0 counts from the end: load step 2
    EXPECT_TRUE(map.HasSubSteps(1));
    EXPECT_FALSE(map.HasSubSteps(2));
    EXPECT_FALSE(map.HasSubSteps(3));

    EXPECT_EQ(Pairs(map.GetStepList()), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {1, 4}, {2, 0}}));

    int first = 0, last = 0;
    map.GetIndexRange(1, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    map.GetIndexRange(2, first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    // An existing load step without substeps reports (-1, -1), while one beyond the map reports
    // (0, 0). The step list nevertheless names the former as (2, 0), so the stored range and the
    // listed substep differ for such a load step.
    map.GetSubRange(2, first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    map.GetSubRange(3, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);

    int n = 0, sub = 0;
    map.GetLoadSubStep(1, n, sub);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(sub, 3);
    // Negative indices count back from the four results steps: -1 is index 3, thus (2, 0). Index 4
    // is one past the end and -5 is one before the start, so both give (-1, -1).
    map.GetLoadSubStep(-1, n, sub);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(sub, 0);
    map.GetLoadSubStep(4, n, sub);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(sub, -1);
    map.GetLoadSubStep(-5, n, sub);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(sub, -1);
}

TEST(LoadStepMap, LoadStepBeyondTheMapWarnsAndFallsBackToLoadStepOne)
{
    const LoadStepMap map = TwoStepMap();
    WarningCapture log;
    // Both overloads take the same way out: load step 3 is beyond the map, so the answer is the
    // last substep of load step 1, index 2, whatever substep was asked for.
    EXPECT_EQ(map.GetStepIndex(3), 2);
    EXPECT_EQ(map.GetStepIndex(3, 0), 2);
    const std::string text = log.Text();
    EXPECT_NE(text.find("WARNING"), std::string::npos);
    EXPECT_NE(text.find("Load step ID 3 exceeds number of load steps 2"), std::string::npos);
}

// A named load step is checked against the map: 1 to the count, and with the sum allowed the
// one after (with one load step, that step's own sum); anything else is the error naming the
// keyword, the value and the count.
TEST(LoadStepMap, CheckLoadStepAcceptsTheMapsStepsAndWithTheSumTheOneAfter)
{
    // The three maps cover the plural, singular and zero wording of the message. With the sum
    // allowed the upper limit is the count plus one, so the map without load steps accepts 1, and
    // the one with three accepts 4 but not 5.
    LoadStepMap three;
    for (int n = 1; n <= 3; ++n) three.AddSubStep(n, 1);
    LoadStepMap one;
    one.AddSubStep(1, 1);
    const LoadStepMap none;
    struct Case {
        const LoadStepMap* map;
        int loadStep;
        bool sumAllowed;
        const char* detail;  // nullptr: accepted
    } cases[] = {
        {&three, 1, false, nullptr},
        {&three, 3, false, nullptr},
        {&three, 4, false, "step = 4; the model has 3 load steps"},
        {&three, 4, true, nullptr},
        {&three, 5, true, "step = 5; the model has 3 load steps"},
        {&three, 0, true, "step = 0; the model has 3 load steps"},
        {&three, -2, false, "step = -2; the model has 3 load steps"},
        {&none, 1, false, "step = 1; the model has 0 load steps"},
        {&none, 1, true, nullptr},
        {&one, 1, true, nullptr},
        {&one, 2, true, nullptr},
        {&one, 2, false, "step = 2; the model has one load step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadStep);
        if (c.detail == nullptr) {
            EXPECT_NO_THROW(c.map->CheckLoadStep("step", c.loadStep, c.sumAllowed));
            continue;
        }
        try {
            c.map->CheckLoadStep("step", c.loadStep, c.sumAllowed);
            ADD_FAILURE() << "accepted";
        } catch (const KCore::LoadStepOutOfRange& e) {
            EXPECT_EQ(e.code, KCore::LoadStepOutOfRange::kCode);
            EXPECT_EQ(std::string(e.message.CStr()), c.detail);
            // The exception also carries the value and the count as fields, so a caller need not
            // take them out of the message text.
            EXPECT_EQ(e.loadStep, c.loadStep);
            EXPECT_EQ(e.loadStepCount, c.map->NumLoadSteps());
        }
    }
}

TEST(LoadStepMap, AddSubStepWidensUpwardOnly)
{
    LoadStepMap map;
    // The first substep fixes the lower end of the range: after 5, a later 3 is below it and
    // leaves (5, 5) unchanged. Substeps therefore have to be added in ascending order to be
    // covered.
    map.AddSubStep(1, 5);
    map.AddSubStep(1, 3);
    int first = 0, last = 0;
    map.GetSubRange(1, first, last);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 5);
    // This query builds the index tables, which makes the next AddSubStep a test of the dirty
    // flag. After 9 the range is (5, 9), five results steps, and substep 9 has index 9 - 5 = 4;
    // stale tables would still report one step.
    EXPECT_EQ(map.NumSteps(), 1);
    map.AddSubStep(1, 9);  // after a query: the tables must be rebuilt
    map.GetSubRange(1, first, last);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(map.NumSteps(), 5);
    EXPECT_EQ(map.GetStepIndex(1, 9), 4);
}

TEST(LoadStepMap, AddSubStepFillsTheNumberingWithFillerSteps)
{
    LoadStepMap map;
    map.AddSubStep(3, 0);
    EXPECT_EQ(map.NumLoadSteps(), 3);
    // Flags 0x8 on all three; load steps 1 and 2 without substeps, load step 3 with (0, 0).
    EXPECT_EQ(Lines(map.ToStrings()),
              (std::vector<std::string>{"VERSION: 1", "SUB_RANGE: 3", "-1 -1 8", "-1 -1 8", "0 0 8"}));
    // The two filler load steps own one index each, 0 and 1, which puts (3, 0) at index 2.
    EXPECT_EQ(map.NumSteps(), 3);
    EXPECT_EQ(map.GetStepIndex(3, 0), 2);
    map.EnsureLoadSteps(2);  // already there: nothing changes
    EXPECT_EQ(map.NumLoadSteps(), 3);
}

TEST(LoadStepMap, EmptyLastStepIsTakenOverByTheNextTractionStep)
{
    LoadStepMap map = TwoStepMap();
    // Gives load step 2 the range (1, 1), so that the reset to (-1, -1) on takeover can be seen.
    map.AddSubStep(2, 1);
    map.MarkEmpty(2);
    map.MarkEmpty(0);  // out of range: nothing
    map.MarkEmpty(7);
    EXPECT_TRUE(map.IsEmptyStep(2));
    EXPECT_FALSE(map.IsEmptyStep(1));
    EXPECT_FALSE(map.IsEmptyStep(9));

    // The takeover replaces the flags instead of adding to them: 0x8 from its creation and 0x4
    // from MarkEmpty are both gone afterwards. In the compact text load step n stands at list
    // position n + 1, after the version and count lines, so position 3 below is load step 2.
    EXPECT_EQ(map.AddExtraStep(4, "m.inp", "s.fil", 3, 1, true, -1), 2);
    EXPECT_EQ(map.NumLoadSteps(), 2);
    // Range (-1, -1), flags exactly 0x1 | 0x2 | 0x10 = 19.
    EXPECT_EQ(Lines(map.ToStrings())[3], "-1 -1 19");
    EXPECT_TRUE(map.IsTractionStep(2));
    EXPECT_FALSE(map.IsEmptyStep(2));

    const List<LoadStepCFTInfo> extras = map.GetExtraSteps();
    ASSERT_EQ(extras.Count(), 1);
    // The fields follow the order of the struct, with the external step and substep before the
    // model type, whereas AddExtraStep takes the model type first.
    const LoadStepCFTInfo expected{2, 3, 1, 4, "m.inp", "s.fil", true, -1};
    EXPECT_TRUE(extras[0] == expected);

    // Without an empty last step a new one is appended.
    EXPECT_EQ(map.AddTractionStep(), 3);
    EXPECT_EQ(Lines(map.ToStrings())[4], "-1 -1 1");
    // Marking the plain traction step empty makes it available again, so the number stays 3 and
    // the flags return to exactly 1 with the empty bit cleared.
    map.MarkEmpty(3);
    EXPECT_EQ(map.AddTractionStep(), 3);
    EXPECT_EQ(Lines(map.ToStrings())[4], "-1 -1 1");
}

TEST(LoadStepMap, SetExtraStepAndMarkTractionFlagExistingSteps)
{
    LoadStepMap map = TwoStepMap();
    // Marking an existing load step adds bits to its flags, so 0x8 survives, in contrast to a
    // takeover of an empty step, which sets them anew.
    map.MarkTraction(1);
    map.SetExtraStep(2, 2, "g.cdb", "g.rst", 1, -1, false, 4);
    EXPECT_TRUE(map.IsTractionStep(1));
    EXPECT_TRUE(map.IsTractionStep(2));
    EXPECT_EQ(Lines(map.ToStrings())[2], "2 4 9");  // 0x8 filler | 0x1
    EXPECT_EQ(Lines(map.ToStrings())[3], "-1 -1 11");  // 0x8 filler | 0x1 | 0x2
    const List<LoadStepCFTInfo> extras = map.GetExtraSteps();
    ASSERT_EQ(extras.Count(), 1);
    const LoadStepCFTInfo expected{2, 1, -1, 2, "g.cdb", "g.rst", false, 4};
    EXPECT_TRUE(extras[0] == expected);
    // Replaces the entry already stored under load step 2, so the list still has one element. The
    // modal bit joins the earlier ones: 8 + 1 + 2 + 16 = 27.
    map.SetExtraStep(0, 8, "n.bdf", "n.op2", 2, 0, true, -1);  // 0 is the last load step
    ASSERT_EQ(map.GetExtraSteps().Count(), 1);
    EXPECT_EQ(map.GetExtraSteps()[0].modelType, 8);
    EXPECT_EQ(Lines(map.ToStrings())[3], "-1 -1 27");
}

TEST(LoadStepMap, RemoveLoadStepShiftsRangesButNotKeyedEntries)
{
    // The ranges before the removal are (0, 0), (1, 3), (7, 7) and (-1, -1). Taking out the second
    // moves (7, 7) with its traction flag to number 2 and the external step to number 3, while the
    // tables keyed by number are not renumbered. Code that removes a load step and still needs the
    // later labels or tractions has to store them again under the new numbers.
    LoadStepMap map;
    map.AddSubStep(1, 0);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 3);
    map.AddSubStep(3, 7);
    map.MarkTraction(3);
    map.SetLabel(2, "two");
    map.SetLabel(3, "three");
    map.AddExtraStep(2, "a", "b", 1, 1, false, -1);  // load step 4
    map.RemoveLoadStep(2);
    ASSERT_EQ(map.NumLoadSteps(), 3);
    int first = 0, last = 0;
    map.GetSubRange(2, first, last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 7);
    EXPECT_TRUE(map.IsTractionStep(2));
    EXPECT_EQ(Str(map.GetLabel(2)), "");
    EXPECT_EQ(Str(map.GetLabel(3)), "three");  // keeps its key
    // The external traction stays under key 4, now beyond the load steps: no longer listed.
    EXPECT_EQ(map.GetExtraSteps().Count(), 0);
    EXPECT_EQ(map.NumSteps(), 3);  // (1,0), (2,7), (3,0)
    EXPECT_EQ(map.GetStepIndex(2, 7), 1);
}

TEST(LoadStepMap, GetExtraStepsListsOnlyTractionStepsWithAnEntry)
{
    // Entry under 1 without the traction flag, entry under 2 with it, entry under 5 beyond.
    const LoadStepMap map = ReadText(
        "LOAD_STEP_MAP\n(\n VERSION: 1\n SUB_RANGE: 2\n -1 -1 0 -1 -1 1\n EXT_CFT: 3\n"
        " 1 2 a b 1 0\n 2 4 c d 2 0 1 5\n 5 8 e f 3 0\n)\n");
    // Two conditions must hold for an entry to be listed: its key is an existing load step, and
    // that load step has flag 0x1. The text row gives key, model type, mesh file, stress file,
    // external step, external substep, modal and second substep, so "2 4 c d 2 0 1 5" has model
    // type 4.
    const List<LoadStepCFTInfo> extras = map.GetExtraSteps();
    ASSERT_EQ(extras.Count(), 1);
    const LoadStepCFTInfo expected{2, 2, 0, 4, "c", "d", true, 5};
    EXPECT_TRUE(extras[0] == expected);
}

TEST(LoadStepMap, CopiesAreDeepAndMovesLeaveANewMap)
{
    LoadStepMap source = RichMap();
    for (int n = 4; n <= 12; ++n) source.AddSubStep(n, n);  // heap-sized lists and tables
    // RichMap has 3 + 1 + 1 results steps and the loop adds nine single ones, 14 in all. Asking
    // for the count also builds the source's index tables, so the copy is taken from a map with
    // filled tables.
    const int steps = source.NumSteps();
    LoadStepMap copy(source);
    ExpectSameMap(copy, source);
    copy.SetLabel(1, "changed");
    // Widens load step 1 of the copy from (2, 4) to (2, 6), two more results steps. The source
    // must keep both its label and its count, which would fail if any table were shared.
    copy.AddSubStep(1, 6);
    EXPECT_EQ(Str(source.GetLabel(1)), "Load Step 1");
    EXPECT_EQ(source.NumSteps(), steps);
    EXPECT_EQ(copy.NumSteps(), steps + 2);

    LoadStepMap assigned;
    assigned = source;
    ExpectSameMap(assigned, source);

    LoadStepMap moved(std::move(copy));
    EXPECT_EQ(moved.NumSteps(), steps + 2);
    EXPECT_EQ(copy.NumLoadSteps(), 0);  // NOLINT: a moved-from map is a new map
    EXPECT_EQ(copy.NumSteps(), 0);
    EXPECT_EQ(Str(copy.GetLabel(1)), "");

    // The target already has content, so the assignment has to drop its old tables as well as take
    // over the new ones.
    LoadStepMap target = TwoStepMap();
    target = std::move(moved);
    EXPECT_EQ(target.NumSteps(), steps + 2);
    EXPECT_EQ(Str(target.GetLabel(1)), "changed");
    EXPECT_EQ(moved.NumLoadSteps(), 0);  // NOLINT
    EXPECT_EQ(moved.NumSteps(), 0);
    // A moved-from map must be dirty again; otherwise the count after this call would still come
    // from its former, emptied tables.
    moved.AddSubStep(1, 1);  // usable again
    EXPECT_EQ(moved.NumSteps(), 1);
}

TEST(LoadStepMap, IndexKeyFallsInTheBucketsOfTheStoredTables)
{
    // The in-place readers find (n, sub) in bucket ((n x 1381466576 + sub x 1103515245) >> shift)
    // & mask, in 32-bit wrapping arithmetic with an arithmetic shift.
    const auto expectedBucket = [](int n, int sub, int shift, int mask) {
        // 1381466576 is 10000 x 1103515245 reduced modulo 2^32, so multiplying the key's hash code
        // by 1103515245 gives the same value as this sum. The unsigned arithmetic matters because
        // signed overflow is undefined in C++.
        const auto code = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 1381466576u +
                                                    static_cast<std::uint32_t>(sub) * 1103515245u);
        return (code >> shift) & mask;
    };
    using Table = KTools::Dict<LoadStepMap::StepKey, int>;
    // The pairs include negative parts and a load step of 300000, whose product with 10000 is
    // 3000000000 and no longer fits a signed 32-bit integer, so wrapping is tested too.
    const int keys[][2] = {{1, 0}, {1, 4}, {2, 0}, {7, 13}, {250, 9999}, {1, -1}, {-3, 2}, {300000, 77}};
    for (const auto& k : keys) {
        for (int level = 0; level < 6; ++level) {
            // Each level has four times as many buckets as the one before: 4 with shift 28, 16
            // with shift 26, up to 4096 with shift 18. The shift drops by two as the mask gains
            // two bits, so the bucket is always taken from the bits ending at bit 29.
            const int shift = 28 - 2 * level;
            const int mask = (4 << (2 * level)) - 1;
            SCOPED_TRACE(::testing::Message() << "(" << k[0] << ", " << k[1] << ") shift " << shift);
            const LoadStepMap::StepKey key{k[0], k[1]};
            EXPECT_EQ(Table::BucketOf(KTools::DictKeyTraits<LoadStepMap::StepKey>::Code(key), shift, mask),
                      expectedBucket(k[0], k[1], shift, mask));
        }
    }
}

// --- The section ----------------------------------------------------------------------------

TEST(LoadStepMapSection, WritesTheDocumentedLayout)
{
    // By hand: eight blanks then the indent before the range line; labels and external
    // tractions after it; a file name with a blank in double quotes.
    const std::string expected =
        "  LOAD_STEP_MAP\n"
        "  (\n"
        "      VERSION: 1\n"
        "      SUB_RANGE: 3\n"
        "           2 4 8 -1 -1 1 -1 -1 3\n"
        "      LABELS: 2\n"
        "          1 Load Step 1\n"
        "          2 Constant CFT\n"
        "      EXT_CFT: 1\n"
        "          3 2 \"mesh a.cdb\" b.rst 1 0 0 -1\n"
        "  )\n";
    EXPECT_EQ(WriteText(RichMap(), "  "), expected);
}

// Load steps named as the map builder names them: the names are the labels the section writes.
TEST(LoadStepMapSection, StepNamesAreWrittenAsLabels)
{
    LoadStepMap map;
    for (int s = 1; s <= 2; ++s) {
        map.EnsureLoadSteps(s);
        map.SetStepName(s, String::Format("Load Step %d", s));
    }
    map.SetStepName(2, "Proof load");  // a later name replaces the earlier one
    const std::string expected =
        "LOAD_STEP_MAP\n"
        "(\n"
        "    VERSION: 1\n"
        "    SUB_RANGE: 2\n"
        "         -1 -1 8 -1 -1 8\n"
        "    LABELS: 2\n"
        "        1 Load Step 1\n"
        "        2 Proof load\n"
        ")\n";
    EXPECT_EQ(WriteText(map), expected);
    const LoadStepMap back = ReadText(expected);
    EXPECT_EQ(Str(back.GetLabel(1)), "Load Step 1");
    EXPECT_EQ(Str(back.GetLabel(2)), "Proof load");
}

TEST(LoadStepMapSection, EmptyMapHasNoValuesLine)
{
    // With no load steps the line of values is left out altogether, and so are the LABELS and
    // EXT_CFT blocks, which are written when there is something to list.
    EXPECT_EQ(WriteText(LoadStepMap()), "LOAD_STEP_MAP\n(\n    VERSION: 1\n    SUB_RANGE: 0\n)\n");
    LoadStepMap map = RichMap();
    map = ReadText("LOAD_STEP_MAP\n(\n    VERSION: 1\n    SUB_RANGE: 0\n)\n");
    EXPECT_EQ(map.NumLoadSteps(), 0);
    EXPECT_EQ(map.NumSteps(), 0);
    EXPECT_EQ(Str(map.GetLabel(1)), "");
}

TEST(LoadStepMapSection, WrittenSectionReadsBackAndRewritesIdentically)
{
    LoadStepMap map = RichMap();
    // Labels up to 30 go far beyond the load steps that exist. They are still written and read
    // back, so the text must come out in the same order after the table has been filled anew by
    // the reader.
    for (int n = 4; n <= 30; ++n) map.SetLabel(n, String::Format("Load step %d", n));  // shares buckets
    map.AddExtraStep(16, "", "x.e", 2, 3, true, 7);  // an empty name must not shift the fields
    // A label row without a word after its number is a format error for the reader, so writing
    // these two would make the section unreadable.
    map.SetLabel(5, "");                              // labels without a word are left out
    map.SetLabel(6, "  \t ");
    for (const char* indent : {"", "  ", "        "}) {
        SCOPED_TRACE(indent);
        const std::string text = WriteText(map, indent);
        const LoadStepMap back = ReadText(text);
        // Comparing the rewritten text with the first one covers order, quoting and blanks at
        // once; the queries below then show that the contents were not lost equally on both sides.
        EXPECT_EQ(WriteText(back, indent), text);
        EXPECT_EQ(Str(back.GetLabel(7)), "Load step 7");
        EXPECT_EQ(Str(back.GetLabel(5)), "");
        EXPECT_EQ(Str(back.GetLabel(6)), "");
        EXPECT_EQ(Str(back.GetLabel(2)), "Constant CFT");
        const List<LoadStepCFTInfo> extras = back.GetExtraSteps();
        ASSERT_EQ(extras.Count(), 2);
        const LoadStepCFTInfo first{3, 1, 0, 2, "mesh a.cdb", "b.rst", false, -1};
        const LoadStepCFTInfo second{4, 2, 3, 16, "", "x.e", true, 7};
        EXPECT_TRUE(extras[0] == first);
        EXPECT_TRUE(extras[1] == second);
        EXPECT_EQ(back.NumSteps(), map.NumSteps());
        EXPECT_EQ(Pairs(back.GetStepList()), Pairs(map.GetStepList()));
    }
}

TEST(LoadStepMapSection, ReadsTheFixtureAndStopsOnItsClosingLine)
{
    std::istringstream in(KelTest::ReadFile(KelTest::TestData("records/load_step_map.txt")));
    KTools::FileIterator it(in, 0);
    LoadStepMap map;
    map.Read(it);
    // Read must leave the closing bracket as the current line, because the caller moves on from
    // there. One line too far would swallow the keyword that NextLine is expected to deliver next.
    EXPECT_EQ(Str(it.Line()), "  )");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "NEXT_SECTION");

    ASSERT_EQ(map.NumLoadSteps(), 4);
    // Ranges (1,3), (-1,-1), (0,0), (-1,-1): indices 0-2, 3, 4, 5.
    EXPECT_EQ(map.NumSteps(), 6);
    EXPECT_EQ(map.GetStepIndex(3, 0), 4);
    EXPECT_EQ(map.GetStepIndex(4), 5);
    EXPECT_TRUE(map.IsTractionStep(3));
    EXPECT_FALSE(map.IsTractionStep(2));
    EXPECT_EQ(Str(map.GetLabel(3)), "Constant CFT");
    const List<LoadStepCFTInfo> extras = map.GetExtraSteps();
    ASSERT_EQ(extras.Count(), 1);
    const LoadStepCFTInfo expected{4, 2, -1, 4, "bracket global.inp", "bracket.fil", true, -1};
    EXPECT_TRUE(extras[0] == expected);
}

TEST(LoadStepMapSection, ReadsOlderAndLooserForms)
{
    // MAX_SUB gives ranges (0, m); version 0 reads alike; CR line ends; a six-token external
    // traction is not modal and has no second substep.
    const LoadStepMap map = ReadText(
        "LOAD_STEP_MAP\r(\r VERSION: 0\r MAX_SUB: 2\r 3 0 0 1\r EXT_CFT: 1\r 2 16 m.g s.e 4 2\r)\r");
    // With MAX_SUB each load step has two values, the highest substep and the flags, so "3 0 0 1"
    // gives (0, 3) with flags 0 and (0, 0) with flags 1. That last flag is what makes the external
    // traction of load step 2 appear in the list.
    ASSERT_EQ(map.NumLoadSteps(), 2);
    int first = 0, last = 0;
    map.GetSubRange(1, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    map.GetSubRange(2, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    EXPECT_TRUE(map.IsTractionStep(2));
    const List<LoadStepCFTInfo> extras = map.GetExtraSteps();
    ASSERT_EQ(extras.Count(), 1);
    const LoadStepCFTInfo expected{2, 4, 2, 16, "m.g", "s.e", false, -1};
    EXPECT_TRUE(extras[0] == expected);
}

TEST(LoadStepMapSection, ErrorsByKind)
{
    const std::string head = "LOAD_STEP_MAP\n(\n VERSION: 1\n";
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 FormatError, 1 VersionError, 2 NumValuesExc
    };
    // Each text breaks one rule, with the rest of the section kept valid. In the last range case,
    // 0 to 2147483647 is 2147483648 substeps, one more than a 32-bit int can count, so the reader
    // has to reject it before any table is sized from it.
    const Case kCases[] = {
        {"version 2", "LOAD_STEP_MAP\n(\n VERSION: 2\n SUB_RANGE: 0\n)\n", 1},
        {"wrong keyword", "LOAD_STEPS\n(\n VERSION: 1\n SUB_RANGE: 0\n)\n", 0},
        {"no version", "LOAD_STEP_MAP\n(\n SUB_RANGE: 0\n)\n", 0},
        {"version without value", "LOAD_STEP_MAP\n(\n VERSION:\n SUB_RANGE: 0\n)\n", 0},
        {"unknown range key", head + " RANGES: 0\n)\n", 0},
        {"range count missing", head + " SUB_RANGE:\n)\n", 0},
        {"too few values", head + " SUB_RANGE: 2\n 1 2 0 3 4\n)\n", 0},
        {"LABEL without S", head + " SUB_RANGE: 1\n 0 0 0\n LABEL: 1\n 1 x\n)\n", 0},
        {"label line without text", head + " SUB_RANGE: 1\n 0 0 0\n LABELS: 1\n 1\n)\n", 0},
        {"seven-token external traction", head + " SUB_RANGE: 0\n EXT_CFT: 1\n 1 2 a b 1 0 1\n)\n", 0},
        {"end of input before the bracket", head + " SUB_RANGE: 0\n", 0},
        {"empty input", "", 0},
        // More rows announced than present: the next line must not be taken as a row.
        {"values line is a key", head + " SUB_RANGE: 1\n LABELS: 1\n 1 x\n)\n", 0},
        {"labels run into the bracket", head + " SUB_RANGE: 1\n 0 0 0\n LABELS: 3\n 1 a\n 2 b\n)\n", 0},
        {"labels run into the next key",
         head + " SUB_RANGE: 1\n 0 0 0\n LABELS: 2\n 1 a\n EXT_CFT: 1\n 1 2 a b 1 0\n)\n", 0},
        {"external tractions run into the bracket",
         head + " SUB_RANGE: 1\n 0 0 1\n EXT_CFT: 2\n 1 2 a b 1 0\n)\n", 0},
        {"range that runs downward", head + " SUB_RANGE: 1\n 5 2 0\n)\n", 0},
        {"range of billions of substeps", head + " SUB_RANGE: 1\n 0 2147483647 0\n)\n", 0},
        {"word among the values", head + " SUB_RANGE: 1\n 0 x 0\n)\n", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Stays -1 when the text is accepted, which matches no row and so fails the comparison. No
        // row expects 2; that type is caught so that a number error is reported as a mismatch of
        // kinds.
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const LoadStepMap::FormatError&) {
            kind = 0;
        } catch (const LoadStepMap::VersionError&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(LoadStepMapSection, WriterLeavesTheStreamStateAsItFoundIt)
{
    // A stream left in hexadecimal with a sign, low precision and a grouping locale by some
    // earlier writer must neither change what this section writes nor be changed by it.
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    LoadStepMap map;
    // The numbers are large enough for grouping to insert separators, yet the range holds three
    // substeps, so nothing big is built. The label's key has seven digits for the same reason.
    map.AddSubStep(1, 1000000);
    map.AddSubStep(1, 1000002);
    map.SetLabel(1234567, "far");
    std::ostringstream plain;
    map.Write(plain, "");

    std::ostringstream out;
    // The locale takes ownership of the facet created here and deletes it with its last copy.
    out.imbue(std::locale(std::locale::classic(), new Grouping));
    out << std::hex << std::showpos << std::setprecision(3);
    // Taken after the manipulators, so the comparison below is with the altered state and not with
    // the defaults. Precision is not part of flags() and is checked separately.
    const auto flags = out.flags();
    map.Write(out, "");
    EXPECT_EQ(out.str(), plain.str());
    EXPECT_NE(plain.str().find(" 1000000 1000002 8"), std::string::npos);
    EXPECT_NE(plain.str().find("1234567 far"), std::string::npos);
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 3);
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(out.getloc()).thousands_sep(), ',');
}

TEST(LoadStepMapSection, MutatedSectionsFailCleanly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/load_step_map.txt"));
    int read = 0;
    int failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4101)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        LoadStepMap map;
        try {
            map.Read(it);
            ++read;
            // Whatever was accepted is a map that works and re-writes to a readable section.
            const int steps = map.NumSteps();
            // Holds for any accepted map, since a load step without substeps still owns one index
            // and a range never runs downward.
            EXPECT_GE(steps, map.NumLoadSteps());
            const std::string again = WriteText(map);
            const LoadStepMap back = ReadText(again);
            // The second text is compared with the first rewritten one and not with the mutated
            // input, which may use a looser layout that the writer does not reproduce.
            EXPECT_EQ(WriteText(back), again);
        } catch (const LoadStepMap::FormatError&) {
            ++failed;
        } catch (const LoadStepMap::VersionError&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        }
    }
    // Both outcomes must occur at least once; a test in which every mutation was rejected, or
    // every one accepted, would say little about the reader.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

// --- The compact text form ------------------------------------------------------------------

TEST(LoadStepMapCompact, WritesTheDocumentedLines)
{
    EXPECT_EQ(Lines(RichMap().ToStrings()),
              (std::vector<std::string>{"VERSION: 1", "SUB_RANGE: 3", "2 4 8", "-1 -1 1", "-1 -1 3",
                                        "LABELS: 2", "1 Load Step 1", "2 Constant CFT", "EXT_CFT: 1",
                                        "3 2 \"mesh a.cdb\" b.rst 1 0 0 -1"}));
}

TEST(LoadStepMapCompact, ParsedFormRewritesIdentically)
{
    LoadStepMap map = RichMap();
    // Becomes load step 4. A quote inside one name and an empty other name are the two hardest
    // cases for the quoting, as either could shift the fields after it when read back.
    map.AddExtraStep(4, "with \"quote", "", 5, 6, true, 2);
    // The section and the compact form describe the same map.
    ExpectSameMap(ReadText(WriteText(map)), map);

    // Unlike the section, the compact form keeps every blank of a label.
    map.SetLabel(3, "two  blanks and a trailing one ");
    const List<String> lines = map.ToStrings();
    LoadStepMap back;
    back.FromStrings(lines);
    ExpectSameMap(back, map);
    EXPECT_EQ(Str(back.GetLabel(3)), "two  blanks and a trailing one ");
    // Position 1 is load step 4, as the list follows the load-step order and load step 3 has the
    // first entry.
    EXPECT_EQ(Str(back.GetExtraSteps()[1].meshFile), "with \"quote");
    EXPECT_EQ(Lines(back.ToStrings()), Lines(lines));
}

TEST(LoadStepMapCompact, ReadsOlderFormsAndRejectsBrokenOnes)
{
    LoadStepMap map;
    map.FromStrings(StringList({"VERSION: 1", "MAX_SUB: 1", "2 4", "EXT_CFT: 1", "1 2 a b 3 0"}));
    int first = 0, last = 0;
    map.GetSubRange(1, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    // The old row "2 4" means highest substep 2 and flags 4. It is written back in the present
    // form with the lower end spelled out, so old text is converted by reading and writing it
    // once.
    EXPECT_EQ(Lines(map.ToStrings())[2], "0 2 4");

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool version;
    };
    // Rows of the compact form are stricter than those of the section: a doubled blank counts as
    // an error here. The range from -5 to 2147483647 again has more substeps than an int can
    // count.
    const Case kCases[] = {
        {"version 2", {"VERSION: 2", "SUB_RANGE: 0"}, true},
        {"no lines", {}, false},
        {"version alone", {"VERSION:"}, false},
        {"no range key", {"VERSION: 1"}, false},
        {"wrong range key", {"VERSION: 1", "RANGE: 0"}, false},
        {"too few range lines", {"VERSION: 1", "SUB_RANGE: 2", "0 0 0"}, false},
        {"short range line", {"VERSION: 1", "SUB_RANGE: 1", "0 0"}, false},
        {"double blank in a range line", {"VERSION: 1", "SUB_RANGE: 1", "0  0 0"}, false},
        {"label line without text", {"VERSION: 1", "SUB_RANGE: 0", "LABELS: 1", "1"}, false},
        {"labels run out", {"VERSION: 1", "SUB_RANGE: 0", "LABELS: 2", "1 a"}, false},
        {"seven fields", {"VERSION: 1", "SUB_RANGE: 0", "EXT_CFT: 1", "1 2 a b 3 0 1"}, false},
        {"unknown key", {"VERSION: 1", "SUB_RANGE: 0", "LABEL: 1", "1 a"}, false},
        {"range of billions", {"VERSION: 1", "SUB_RANGE: 1", "-5 2147483647 0"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new map for each row, so that no result depends on what a failed parse before it left
        // behind.
        LoadStepMap m;
        if (c.version) {
            // The two error types are siblings under one base class, so expecting one of them does
            // not let the other pass.
            EXPECT_THROW(m.FromStrings(StringList(c.lines)), LoadStepMap::VersionError);
        } else {
            EXPECT_THROW(m.FromStrings(StringList(c.lines)), LoadStepMap::FormatError);
        }
    }
}

TEST(LoadStepMapCompact, MutatedFormsFailCleanly)
{
    std::string text;
    // The lines are joined before mutation, so that a change can also hit the line breaks and
    // split or merge rows.
    for (const String& line : RichMap().ToStrings()) text += std::string(line.CStr()) + "\n";
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4102)) {
        SCOPED_TRACE(m.what);
        List<String> lines;
        std::istringstream in(m.text);
        for (std::string line; std::getline(in, line);) lines.Append(String(line.c_str()));
        LoadStepMap map;
        try {
            // This reader is declared to throw FormatError or VersionError, and the two empty
            // handlers accept a rejection by either. Any other exception escapes and fails the
            // test, a number error from the file iterator included.
            map.FromStrings(lines);
            ++read;
            EXPECT_GE(map.NumSteps(), map.NumLoadSteps());
            const List<String> again = map.ToStrings();
            LoadStepMap back;
            back.FromStrings(again);
            EXPECT_EQ(Lines(back.ToStrings()), Lines(again));
        } catch (const LoadStepMap::FormatError&) {
        } catch (const LoadStepMap::VersionError&) {
        }
    }
    // Guards against a run in which nothing was accepted and the checks inside the loop were never
    // reached.
    EXPECT_GT(read, 0);
}

}  // namespace
