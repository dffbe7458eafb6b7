/*
 * Checks how table cells become fatigue load schedules, and the rules for which codes and schedule
 * types are offered. The hold tests follow one path: Row makes the cells, MapOf a load step map,
 * and BuildHoldSchedule adds events to the schedule and external steps to the map. Since a build
 * writes to both, a test reads both afterwards and starts from a schedule and map of its own. The
 * constant amplitude tests need no map. One hold test compares the whole written text, so a change
 * to the writer's layout fails here too.
 */
#include "gui/load_schedule/models/simple_schedule_builders.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KelLoad::CellKind;
using KTools::List;
using KTools::String;

std::string Written(const FatigueLoadSchedule& schedule)
{
    std::ostringstream out;
    schedule.Write(out, "");
    return out.str();
}

// One row of twelve cells, title to uniform temperature.
List<String> Row(std::vector<const char*> cells)
{
    // Cell k here is quantity k + 1 of HoldTableQuantities, whose entry 0 is "ignore". The length
    // is not checked, so Row({}) gives a row with no cells.
    List<String> row;
    for (const char* c : cells) row.Append(String(c));
    return row;
}

LoadStepMap MapOf(int loadSteps)
{
    // Numbers the steps from 1 without gaps and gives each the one sub-step 1. MapOf(3) holds
    // steps 1 to 3, so the first hold row added to it gets step 4.
    LoadStepMap map;
    for (int n = 1; n <= loadSteps; ++n) map.AddSubStep(n, 1);
    return map;
}

TEST(HoldTableQuantities, AreIgnoreThenTheTwelveCellNamesEachRequired)
{
    const std::vector<std::string> names = {"ignore",        "title",     "time",        "mod file",
                                            "disp file",     "step #",    "inc #",       "scale factor",
                                            "temp mod file", "temp file", "temp step #", "temp inc #",
                                            "uniform temp"};
    const KelLoad::QuantityList quantities = KelLoad::HoldTableQuantities();
    ASSERT_EQ(quantities.Count(), static_cast<int>(names.size()));
    for (int i = 0; i < quantities.Count(); ++i) {
        EXPECT_EQ(std::string(quantities[i].first.CStr()), names[i]) << i;
        EXPECT_EQ(quantities[i].second, i != 0) << i;
    }
}

TEST(HoldSchedule, TwoRowsGiveTwoHoldEventsOnNewExternalSteps)
{
    const int n = 3;
    LoadStepMap map = MapOf(n);
    // The first row has a uniform temperature and no temperature files, the second the reverse, so
    // one table covers both temperature sources. Scale, time and increment are each filled in one
    // row and empty in the other.
    const KelLoad::CellRows rows = {
        Row({"first", "3600", "a.cdb", "a.rst", "2", "", "1.5", "", "", "", "", "20"}),
        Row({"", "", "b.cdb", "b.rst", "1", "3", "", "t.cdb", "t.rth", "2", "1", ""}),
    };
    FatigueLoadSchedule schedule;
    ASSERT_TRUE(KelLoad::BuildHoldSchedule(rows, 2, map, schedule));

    ASSERT_EQ(schedule.root->children.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const LoadEvent& event = *schedule.root->children[i];
        EXPECT_NE(dynamic_cast<const HoldEvent*>(&event), nullptr);
        EXPECT_EQ(event.typeBit, 16);
        EXPECT_TRUE(event.hasHold);
        EXPECT_EQ(event.parent, schedule.root.get());
        ASSERT_EQ(event.holdCases.items.Count(), 1);
        EXPECT_EQ(event.holdCases.items[0].load_step, n + 1 + i);
        EXPECT_EQ(event.holdCases.items[0].sub_step, -1);
    }
    EXPECT_EQ(schedule.root->repeatCount, 1);
    EXPECT_EQ(map.NumLoadSteps(), n + 2);
    EXPECT_TRUE(map.IsTractionStep(n + 1));
    EXPECT_TRUE(map.IsTractionStep(n + 2));

    // The external tractions carry the rows' files, steps and increments (an empty increment -2).
    const List<LoadStepCFTInfo> extra = map.GetExtraSteps();
    ASSERT_EQ(extra.Count(), 2);
    LoadStepCFTInfo first;
    first.loadStep = n + 1;
    first.externalStep = 2;
    first.externalSubStep = -2;
    first.modelType = 2;
    first.meshFile = "a.cdb";
    first.stressFile = "a.rst";
    LoadStepCFTInfo second = first;
    second.loadStep = n + 2;
    second.externalStep = 1;
    second.externalSubStep = 3;
    second.meshFile = "b.cdb";
    second.stressFile = "b.rst";
    EXPECT_EQ(extra[0], first);
    EXPECT_EQ(extra[1], second);

    // The block form written out by hand: a hold event writes its repeat count, hold time and
    // hold cases (the list at the event's own indent), then its temperature lines.
    const std::string expected =
        "FATIGUE_LOAD_SCHEDULE\n"
        "(\n"
        "    VERSION: 2\n"
        "    SCHEDULE (\n"
        "    REPEAT_COUNT: 1\n"
        "        NUM_CHILDREN: 2\n"
        "        HOLD (\n"
        "            REPEAT_COUNT: 1\n"
        "            HOLD_TIME: 3600\n"
        "            HOLD_CASES: \n"
        "        ONE_STEP: 4 NONE 1.5 1 0\n"
        "            TEMP_SOURCE: CONSTANT\n"
        "            CONST_TEMP: 20\n"
        "        )\n"
        "        HOLD (\n"
        "            REPEAT_COUNT: 1\n"
        "            HOLD_TIME: 0\n"
        "            HOLD_CASES: \n"
        "        ONE_STEP: 5 NONE 1 1 0\n"
        "            TEMP_SOURCE: FILE\n"
        "            TEMP_FILES: t.cdb t.rth ANSYS 2 1\n"
        "        )\n"
        "    )\n"
        ")\n";
    // The empty cells of the second row show up as numbers: no time gives HOLD_TIME 0 and no scale
    // factor gives 1 after NONE, where the first row has 3600 and 1.5.
    EXPECT_EQ(Written(schedule), expected);
}

TEST(HoldSchedule, EmptyCellsTakeTheirDefaults)
{
    LoadStepMap map = MapOf(1);
    const KelLoad::CellRows rows = {Row({"", "", "m.cdb", "r.rst", "4", "", "", "", "", "", "", ""})};
    FatigueLoadSchedule schedule;
    ASSERT_TRUE(KelLoad::BuildHoldSchedule(rows, 8, map, schedule));
    ASSERT_EQ(schedule.root->children.Count(), 1);
    const LoadEvent& event = *schedule.root->children[0];
    // With neither files nor a uniform temperature the event still has a temperature: a constant
    // 0.
    EXPECT_TRUE(event.hasTemperature);
    EXPECT_EQ(event.tempSource, LoadEvent::CONSTANT);
    EXPECT_EQ(event.constTemp, 0.0) << "an empty uniform temperature";
    EXPECT_EQ(event.holdTime, 0.0);
    EXPECT_EQ(event.holdCases.items[0].load_mult, 1.0);
    const List<LoadStepCFTInfo> extra = map.GetExtraSteps();
    ASSERT_EQ(extra.Count(), 1);
    EXPECT_EQ(extra[0].externalSubStep, -2);
    EXPECT_EQ(extra[0].modelType, 8);
}

TEST(HoldSchedule, RowsNamingTheSameStepEachGetTheirOwnAndAReservedLastStepIsTakenOver)
{
    LoadStepMap map = MapOf(3);
    // Step 3 is the map's last and marked empty, so the first row takes it over and only the
    // second row adds a step. The map ends with 4 steps; appending for both rows would give 5.
    map.MarkEmpty(3);
    const List<String> row = Row({"", "10", "m.cdb", "r.rst", "1", "1", "2", "", "", "", "", "5"});
    FatigueLoadSchedule schedule;
    ASSERT_TRUE(KelLoad::BuildHoldSchedule({row, row}, 2, map, schedule));
    ASSERT_EQ(schedule.root->children.Count(), 2);
    EXPECT_EQ(schedule.root->children[0]->holdCases.items[0].load_step, 3);
    EXPECT_EQ(schedule.root->children[1]->holdCases.items[0].load_step, 4);
    EXPECT_EQ(map.NumLoadSteps(), 4);
}

TEST(HoldSchedule, ATableWithoutRowsGivesAnEmptyScheduleAndLeavesTheMap)
{
    LoadStepMap map = MapOf(2);
    FatigueLoadSchedule schedule;
    ASSERT_TRUE(KelLoad::BuildHoldSchedule({}, 2, map, schedule));
    EXPECT_EQ(schedule.root->children.Count(), 0);
    EXPECT_EQ(map.NumLoadSteps(), 2);
    EXPECT_EQ(map.GetExtraSteps().Count(), 0);
}

TEST(HoldSchedule, RowsWithoutAnyValueAddNoEventAndNoStep)
{
    // Between the markers "-" a closing line "-" is a data line whose one field is missing: a
    // row of empty cells. A row holding only its (unused) title is no held load either.
    LoadStepMap map = MapOf(1);
    // The one row with a load stands at index 1, with skipped rows on both sides. The last row has
    // no cells at all, so the build must cope with rows shorter than twelve cells.
    const KelLoad::CellRows rows = {
        Row({"", "", "", "", "", "", "", "", "", "", "", ""}),
        Row({"", "5", "m.cdb", "r.rst", "2", "", "", "", "", "", "", ""}),
        Row({"only a title", "", "", "", "", "", "", "", "", "", "", ""}),
        Row({}),
    };
    FatigueLoadSchedule schedule;
    ASSERT_TRUE(KelLoad::BuildHoldSchedule(rows, 2, map, schedule));
    ASSERT_EQ(schedule.root->children.Count(), 1);
    EXPECT_EQ(schedule.root->children[0]->holdTime, 5.0);
    // Steps are counted over the rows that are kept: the load is in the second row but gets step
    // 2, the first free one after MapOf(1), not 3.
    EXPECT_EQ(schedule.root->children[0]->holdCases.items[0].load_step, 2);
    EXPECT_EQ(map.NumLoadSteps(), 2);
    EXPECT_TRUE(KelLoad::HoldRowIsBlank(rows[0]));
    EXPECT_FALSE(KelLoad::HoldRowIsBlank(rows[1]));
    EXPECT_TRUE(KelLoad::HoldRowIsBlank(rows[2]));
}

TEST(HoldSchedule, CellsThatAreNotNumbersAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        int column;
        const char* text;
    };
    // Each text breaks the rule of its column: 2.5 is refused for a step though it would do as a
    // scale factor, and digits followed by a unit, as in 3600s, do not count as 3600.
    const Case cases[] = {
        {"a word as scale factor", KelLoad::kScale, "abc"},
        {"a letter O in the step", KelLoad::kStep, "1O"},
        {"a fraction as step", KelLoad::kStep, "2.5"},
        {"a word as increment", KelLoad::kIncrement, "last"},
        {"a unit after the hold time", KelLoad::kTime, "3600s"},
        {"an exponent without digits", KelLoad::kUniformTemp, "1e"},
        {"a lone sign", KelLoad::kTempStep, "-"},
        {"a lone point", KelLoad::kScale, "."},
        {"a decimal comma", KelLoad::kScale, "1,5"},
        {"infinity", KelLoad::kTime, "inf"},
        {"a step beyond the int range", KelLoad::kTempIncrement, "99999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the number cells start out valid, so the text put in next is the table's only fault
        // and the count of 1 holds for every column tried.
        List<String> bad = Row({"", "1", "m.cdb", "r.rst", "1", "1", "1", "", "", "1", "1", "1"});
        bad[c.column] = c.text;
        // The faulty row comes second, after a good one. A build that kept what it had added
        // before meeting the fault would leave the good row's event and step behind; 0 children
        // and 2 steps below show that a refusal leaves no trace of it.
        const KelLoad::CellRows rows = {Row({"", "1", "m.cdb", "r.rst", "1", "1", "1", "", "", "", "", ""}), bad};
        const List<KelLoad::CellFault> faults = KelLoad::HoldTableFaults(rows);
        ASSERT_EQ(faults.Count(), 1);
        EXPECT_EQ(faults[0].row, 1);
        EXPECT_EQ(faults[0].column, c.column);
        EXPECT_EQ(std::string(faults[0].text.CStr()), c.text);

        LoadStepMap map = MapOf(2);
        FatigueLoadSchedule schedule;
        EXPECT_FALSE(KelLoad::BuildHoldSchedule(rows, 2, map, schedule));
        EXPECT_EQ(schedule.root->children.Count(), 0);
        EXPECT_EQ(map.NumLoadSteps(), 2);
    }
}

TEST(HoldSchedule, NumbersInTheirUsualFormsPass)
{
    struct Case {
        const char* text;
        CellKind kind;
        bool holds;
    };
    // An integer cell takes a sign and outer blanks, but 1e3 passes only as a real. Empty text
    // holds no number, yet tables with empty cells build without a fault, so the empty case has to
    // be dealt with apart from this check.
    const Case cases[] = {
        {"12", CellKind::kInteger, true},      {" -3\t", CellKind::kInteger, true},
        {"+7", CellKind::kInteger, true},      {"1e3", CellKind::kInteger, false},
        {"-1", CellKind::kReal, true},         {"1e", CellKind::kReal, false},
        {"1e3", CellKind::kReal, true},        {"2.5E-2", CellKind::kReal, true},
        {".5", CellKind::kReal, true},         {"5.", CellKind::kReal, true},
        {"1 2", CellKind::kReal, false},       {"", CellKind::kReal, false},
        {"any text", CellKind::kText, true},   {"1.0e+", CellKind::kReal, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KelLoad::CellHoldsKind(c.text, c.kind), c.holds) << '"' << c.text << '"';
}

TEST(HoldSchedule, FaultMessagesNameRowColumnAndText)
{
    // CellFault counts rows from 0 and the message from 1, so row 1 reads as "Row 2". The column
    // gives the quoted name and decides between "a number" and "a whole number".
    EXPECT_EQ(std::string(KelLoad::FaultMessage({1, KelLoad::kScale, "abc"}).CStr()),
              "Row 2, \"scale factor\": \"abc\" is not a number");
    EXPECT_EQ(std::string(KelLoad::FaultMessage({0, KelLoad::kStep, "2.5"}).CStr()),
              "Row 1, \"step #\": \"2.5\" is not a whole number");
}

TEST(ConstAmpBlocks, ThreeRowsGiveThreeSimpleCyclicEventsWithTruncatedCounts)
{
    LoadStepList kmax;
    kmax.items.Append(LoadStepList::LoadStepItem(2, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    FatigueLoadSchedule schedule;
    // The two lists run in parallel: entry i of each makes event i, so 0.5 goes with 2500.9
    // cycles, stored as 2500.
    KelLoad::BuildConstAmpBlocks(kmax, {0.1, 0.5, 0.0}, {1000.0, 2500.9, 10.0}, schedule);
    ASSERT_EQ(schedule.root->children.Count(), 3);
    const double ratios[] = {0.1, 0.5, 0.0};
    const int counts[] = {1000, 2500, 10};
    for (int i = 0; i < 3; ++i) {
        const auto* event = dynamic_cast<const SimpleCyclic*>(schedule.root->children[i].get());
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->typeBit, 1);
        EXPECT_EQ(event->r, ratios[i]);
        EXPECT_EQ(event->repeatCount, counts[i]);
        EXPECT_TRUE(event->kmaxCases == kmax);
    }
    EXPECT_EQ(schedule.root->repeatCount, 1);
}

TEST(ConstAmpBlocks, CyclesBecomeRepeatCountsTowardZero)
{
    struct Case {
        double cycles;
        int count;
    };
    // Truncation differs from rounding down below zero: -2.7 gives -2, not -3. NaN and values
    // outside the int range need cases of their own, because converting them straight to int is
    // undefined in C++; here they give 0 and the nearest int limit.
    const Case cases[] = {
        {2500.9, 2500},
        {-2.7, -2},
        {0.99, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e12, INT_MAX},
        {-1e12, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(KelLoad::CyclesToRepeatCount(c.cycles), c.count) << c.cycles;
}

TEST(TypePageRules, OfferedCodesFollowTheMaskInTheirOrder)
{
    const List<KelLoad::CodeChoice> offered = KelLoad::OfferedCodes(2 | 8 | 32 | 1 | 64);
    ASSERT_EQ(offered.Count(), 3);
    EXPECT_EQ(offered[0].code, 2);
    EXPECT_EQ(std::string(offered[0].label.CStr()), "ANSYS");
    EXPECT_EQ(offered[1].code, 8);
    EXPECT_EQ(std::string(offered[1].label.CStr()), "NASTRAN");
    EXPECT_EQ(offered[2].code, 32);
    EXPECT_EQ(std::string(offered[2].label.CStr()), "OxBOLT");
    EXPECT_EQ(KelLoad::OfferedCodes(0).Count(), 0);
}

TEST(TypePageRules, TypesNeedingTwoStepsAreNotOfferedOnSmallMaps)
{
    LoadStepMap single;  // one load step with one results step
    single.AddSubStep(1, 1);
    LoadStepMap twoSubSteps;  // one load step with sub-steps 1 and 2: two results steps
    twoSubSteps.AddSubStep(1, 1);
    twoSubSteps.AddSubStep(1, 2);
    const LoadStepMap two = MapOf(2);
    // kNonProportional needs two load steps, while kCyclicTransient is content with two results
    // steps. The map with one load step and sub-steps 1 and 2 therefore admits the second type but
    // not the first, and `single` refuses both.
    for (int type = 0; type <= 5; ++type) {
        const bool needsSteps = type == KelLoad::kNonProportional || type == KelLoad::kCyclicTransient;
        EXPECT_EQ(KelLoad::TypeOffered(type, single), !needsSteps) << type;
        EXPECT_TRUE(KelLoad::TypeOffered(type, two)) << type;
    }
    EXPECT_FALSE(KelLoad::TypeOffered(KelLoad::kNonProportional, twoSubSteps));
    EXPECT_TRUE(KelLoad::TypeOffered(KelLoad::kCyclicTransient, twoSubSteps));
}

TEST(SimpleScheduleRecord, StartsAsTheTableSaysAndNewScheduleReplacesTheHeldOne)
{
    KelLoad::SimpleScheduleData data(4);
    EXPECT_EQ(data.analysisCode, 4);
    EXPECT_EQ(data.blockChoice.Get(), 0);
    EXPECT_EQ(data.stressRatio.Get(), 0.0);
    EXPECT_EQ(data.repeatMode.Get(), 0);
    EXPECT_EQ(data.repeatCount.Get(), 1);
    EXPECT_EQ(data.holdTime.Get(), 0.0);
    EXPECT_FALSE(data.tempDependent.Get());
    EXPECT_EQ(data.tempStep, -1);
    EXPECT_EQ(data.tempSubstep, -1);
    EXPECT_EQ(data.primarySteps.items.Count(), 0);
    EXPECT_EQ(data.spectrum.ranges.Count(), 0);
    EXPECT_EQ(data.schedule, nullptr);

    // The event added to the first schedule lets the count of 0 below show that the second is a
    // new one. Do not use `first` after the second call, as data.schedule no longer refers to it.
    FatigueLoadSchedule& first = data.NewSchedule();
    first.AddEvent(std::make_unique<HoldEvent>());
    FatigueLoadSchedule& second = data.NewSchedule();
    EXPECT_EQ(data.schedule.get(), &second);
    EXPECT_EQ(second.root->children.Count(), 0);
    EXPECT_EQ(second.root->repeatCount, 1);
}

}  // namespace
