/*
 * Checks the label, picker and table functions against texts and codes written out by hand, often
 * as an array of cases run in one loop. Words such as FINAL are expected in English, so the tests
 * need Translate to return its key unchanged. Many tests start from ThreeStepMap, where step 1 has
 * sub-steps 1 to 5, step 2 a single one and step 3 sub-steps 0 to 2; the expected positions follow
 * from those ranges. External steps are added with AddExtraStep, whose return value is the new
 * step's number.
 */
#include "gui/load_schedule/models/load_step_labels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/records/load_step_testing.hpp"

namespace {

using KTools::List;
using KTools::String;
using Item = LoadStepList::LoadStepItem;
using KelTest::MakeItem;
using KelTest::ThreeStepMap;
using namespace KelLoad;

std::string Str(const String& s) { return s.CStr(); }

// Standard strings let one EXPECT_EQ compare a whole list and print both sides on a mismatch.
std::vector<std::string> Strs(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.push_back(s.CStr());
    return out;
}

TEST(LoadStepLabels, ListTextJoinsTheItemForms)
{
    LoadStepList steps;
    steps.items.Append(MakeItem(2, -2));
    steps.items.Append(MakeItem(5, -1));
    steps.items.Append(MakeItem(7, 4));
    EXPECT_EQ(Str(ListText(steps)), "2:FINAL, 5, 7:4");
    // With no items the loop body never runs, so no separator is left behind.
    EXPECT_EQ(Str(ListText(LoadStepList())), "");
}

TEST(LoadStepLabels, ItemFormsBySubStepCode)
{
    // Each code goes through both functions because they differ: -1 is "3" in a list but "----"
    // alone. Code 0 is included since it is a real sub-step number and must not be taken for a
    // missing one.
    const struct {
        int step, sub;
        const char* listForm;
        const char* subLabel;
    } cases[] = {
        {3, -1, "3", "----"},   {3, -2, "3:FINAL", "FINAL"}, {3, -3, "3:ALL", "ALL"},
        {3, -4, "3:MAX", "MAX"}, {3, 0, "3:0", "0"},          {12, 25, "12:25", "25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(ListForm(MakeItem(c.step, c.sub))), c.listForm) << c.sub;
        EXPECT_EQ(Str(SubStepLabel(c.sub)), c.subLabel) << c.sub;
    }
}

TEST(LoadStepLabels, ExternalStepsCarryTheirMarkerOnlyAlone)
{
    LoadStepMap map;
    map.EnsureLoadSteps(5);
    // No step has been marked empty here, so the external step gets the next free number, 6,
    // instead of taking over an existing one.
    EXPECT_EQ(map.AddExtraStep(4, "m.inp", "r.dtp", 1, 0, false, -1), 6);
    EXPECT_EQ(Str(StepLabel(map, 6)), "(CFT) 6");
    EXPECT_EQ(Str(StepLabel(map, 5)), "5");
    EXPECT_EQ(Str(StepLabel(map, 9)), "9");  // beyond the map: a plain step
    // In a list of several no marker appears.
    LoadStepList two;
    two.items.Append(MakeItem(6, -1));
    two.items.Append(MakeItem(2, 1));
    // ListForm is given no map, so it cannot tell that step 6 is external.
    EXPECT_EQ(Str(ListText(two)), "6, 2:1");
}

TEST(LoadStepLabels, MultipliersShowFourSignificantDigits)
{
    // Worked by hand from printf's %10.4g: four significant digits, right-aligned in ten.
    const struct {
        double value;
        const char* text;
        double back;
    } cases[] = {
        {1.23456, "     1.235", 1.235},     {1.0, "         1", 1.0},
        {123456.0, " 1.235e+05", 123500.0}, {0.000123456, " 0.0001235", 0.0001235},
        {-2.5, "      -2.5", -2.5},         {2.71828, "     2.718", 2.718},
        {0.0, "         0", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(NumberText(c.value)), c.text) << c.value;
        EXPECT_DOUBLE_EQ(RoundThroughText(c.value), c.back) << c.value;
    }
}

TEST(LoadStepLabels, StepListDropsTheSpareStepAndOffersAddCft)
{
    LoadStepMap map;
    map.EnsureLoadSteps(4);
    map.MarkEmpty(4);
    // Step 4 is both last and empty, so the picker stops at 3.
    EXPECT_EQ(PickableSteps(map), 3);
    EXPECT_EQ(Strs(StepEntries(map, true)), (std::vector<std::string>{"1", "2", "3", "Add CFT"}));
    EXPECT_EQ(Strs(StepEntries(map, false)), (std::vector<std::string>{"1", "2", "3"}));

    // The spare step is taken over by the next external step, which is then listed.
    EXPECT_EQ(map.AddExtraStep(2, "a.cdb", "a.rst", 1, 1, false, -1), 4);
    EXPECT_EQ(Strs(StepEntries(map, true)), (std::vector<std::string>{"1", "2", "3", "(CFT) 4", "Add CFT"}));
    // An empty map has no numbers to offer, and without allowCft the list stays wholly empty.
    EXPECT_TRUE(StepEntries(LoadStepMap(), false).Count() == 0);
}

TEST(LoadStepLabels, StepEntriesReadBackAsStepNumbers)
{
    EXPECT_EQ(StepFromEntry("3"), 3);
    // The same marked text reads differently in the two functions: a picker entry gives 0, which
    // leads to no sub-step choice, while a table cell gives its number, so the row keeps its step.
    EXPECT_EQ(StepFromEntry("(CFT) 4"), 0);
    EXPECT_EQ(StepFromEntry("Add CFT"), 0);
    EXPECT_EQ(StepFromCell("(CFT) 6"), 6);
    EXPECT_EQ(StepFromCell("12"), 12);
    EXPECT_EQ(StepFromCell(""), 0);
}

TEST(LoadStepLabels, SubStepEntriesByMode)
{
    const LoadStepMap map = ThreeStepMap();
    const std::vector<std::string> numbers{"1", "2", "3", "4", "5"};
    // Each expected list for step 1 starts with the same five numbers, which puts "FINAL" at
    // position 5 and "ALL" or "MAX" at 6.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = numbers;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const struct {
        int wanted;
        bool multi, useMax;
        std::vector<std::string> entries;
        int preselected;
    } cases[] = {
        {-1, false, false, with({"FINAL"}), 5},        // FINAL preselected
        {-1, true, false, with({"FINAL", "ALL"}), 6},  // ALL follows and is preselected
        {-1, false, true, with({"FINAL", "MAX"}), 6},  // MAX follows and is preselected
        {-1, true, true, with({"FINAL", "ALL"}), 6},   // multi-step mode offers ALL, never MAX
        {3, false, false, with({"FINAL"}), 2},         // the entry numbered 3
        {-2, true, false, with({"FINAL", "ALL"}), 6},  // FINAL wanted in multi-step mode: ALL
        {9, false, false, with({"FINAL"}), 5},         // a number the step lacks
    };
    for (const auto& c : cases) {
        const SubStepChoice choice = SubStepEntries(map, 1, c.wanted, c.multi, c.useMax);
        EXPECT_EQ(Strs(choice.entries), c.entries) << c.wanted << c.multi << c.useMax;
        EXPECT_EQ(choice.preselected, c.preselected) << c.wanted << c.multi << c.useMax;
        EXPECT_TRUE(choice.enabled);
    }
    // Step 3 counts from sub-step 0.
    const SubStepChoice zero = SubStepEntries(map, 3, 0, false, false);
    EXPECT_EQ(Strs(zero.entries), (std::vector<std::string>{"0", "1", "2", "FINAL"}));
    // A match at position 0 must count as found. If SubStepEntries tested for a match above 0,
    // "FINAL" at position 3 would be preselected instead.
    EXPECT_EQ(zero.preselected, 0);
}

TEST(LoadStepLabels, StepsWithoutSubStepsOfferTheDisabledDash)
{
    LoadStepMap map = ThreeStepMap();
    const int external = map.AddExtraStep(4, "m.inp", "r.dtp", 1, 0, false, -1);
    // These are the different ways to the lone dash: a step with a single sub-step, an external
    // step, 0 and -1, which are turned away before the map is asked, and 99, which lies beyond the
    // map. The wanted number and both flags are set to show that they change nothing.
    for (int step : {2, external, 0, -1, 99}) {
        const SubStepChoice choice = SubStepEntries(map, step, 3, true, true);
        EXPECT_EQ(Strs(choice.entries), (std::vector<std::string>{"--"})) << step;
        EXPECT_EQ(choice.preselected, 0);
        EXPECT_FALSE(choice.enabled);
        // Position 0 is the dash itself here, so it must give -1 and not a first sub-step number.
        EXPECT_EQ(SubStepFromPosition(map, step, 0, false), -1) << step;
    }
}

TEST(LoadStepLabels, PositionsGiveSubStepCodes)
{
    const LoadStepMap map = ThreeStepMap();
    // Step 1 has five numbered entries: positions 0 to 4 give sub-steps 1 to 5, 5 is FINAL, 6 is
    // ALL or MAX, and 7 and -1 fall outside. Step 3 has three and counts from 0, so position 0
    // gives code 0, position 3 FINAL and position 4 MAX.
    const struct {
        int step, position;
        bool useMax;
        int code;
    } cases[] = {
        {1, 0, false, 1},  {1, 4, false, 5},  {1, 5, false, -2}, {1, 6, false, -3}, {1, 6, true, -4},
        {1, 7, false, -1}, {1, -1, false, -1}, {3, 0, false, 0}, {3, 3, false, -2}, {3, 4, true, -4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubStepFromPosition(map, c.step, c.position, c.useMax), c.code) << c.step << " " << c.position;
}

TEST(LoadStepLabels, TableCellsReadBack)
{
    // "-7" gives -1 because of its leading dash, not -7. "x" has no digits and gives 0, the same
    // result as the real sub-step "0".
    const struct {
        const char* cell;
        int code;
    } cases[] = {{"", -1},     {"----", -1}, {"-7", -1}, {"FINAL", -2}, {"ALL", -3},
                 {"MAX", -4},  {"7", 7},     {"0", 0},   {"x", 0}};
    for (const auto& c : cases) EXPECT_EQ(SubStepFromCell(c.cell), c.code) << c.cell;
}

TEST(LoadStepLabels, DefaultRowsFollowTheSubStepCount)
{
    // Step 2 has a single sub-step: no choice; the others FINAL, or ALL in multi-step mode.
    const LoadStepMap map = ThreeStepMap();
    for (bool multi : {false, true}) {
        const LoadStepList rows = DefaultRows(map, multi);
        ASSERT_EQ(rows.items.Count(), 3);
        // The value expected for steps with several sub-steps: ALL (-3) in multi-step mode, else
        // FINAL (-2).
        const int many = multi ? -3 : -2;
        const int expected[] = {many, -1, many};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows.items[i].load_step, i + 1);
            EXPECT_EQ(rows.items[i].sub_step, expected[i]) << i << multi;
            EXPECT_EQ(rows.items[i].load_mult, 1.0);
            EXPECT_EQ(rows.items[i].temp_mult, 1.0);
            EXPECT_EQ(rows.items[i].temp_offset, 0.0);
            EXPECT_EQ(rows.items[i].use_max, 0);
        }
    }
    EXPECT_EQ(DefaultRows(LoadStepMap(), false).items.Count(), 0);

    // A trailing spare step is reserved for the next external step: no row of its own.
    LoadStepMap spare = ThreeStepMap();
    spare.EnsureLoadSteps(4);
    spare.MarkEmpty(4);
    EXPECT_EQ(DefaultRows(spare, false).items.Count(), 3);
    // An external step is a step of its own, without sub-steps.
    const int external = spare.AddExtraStep(4, "m.inp", "r.dtp", 1, 0, false, -1);
    const LoadStepList withExternal = DefaultRows(spare, true);
    ASSERT_EQ(withExternal.items.Count(), 4);
    EXPECT_EQ(withExternal.items[3].load_step, external);
    EXPECT_EQ(withExternal.items[3].sub_step, -1);
}

TEST(LoadStepSumRows, StartingRowsByItemCount)
{
    const LoadStepMap map = ThreeStepMap();
    // The flags state the row count and the set rows together: a single item still gives two rows,
    // the second waiting to be filled.
    const struct {
        int items;
        std::vector<bool> flags;
    } cases[] = {{0, {false, false, false}}, {1, {true, false}}, {2, {true, true}}, {4, {true, true, true, true}}};
    for (const auto& c : cases) {
        LoadStepList list;
        // The items share step 1 and differ only in sub-step, so this also shows that a step may
        // appear in several rows.
        for (int i = 0; i < c.items; ++i) list.items.Append(MakeItem(1, i + 1));
        SumRows rows;
        rows.Init(list, map);
        ASSERT_EQ(rows.Count(), static_cast<int>(c.flags.size())) << c.items;
        for (int r = 0; r < rows.Count(); ++r) EXPECT_EQ(rows.IsSet(r), c.flags[r]) << c.items << " " << r;
        // With no item or one, the added unset rows keep AllSet false; from two items on there are
        // none.
        EXPECT_EQ(rows.AllSet(), c.items >= 2) << c.items;
    }
}

TEST(LoadStepSumRows, RowTextsAndWhatTheyReadBack)
{
    LoadStepMap map = ThreeStepMap();
    const int external = map.AddExtraStep(4, "m.inp", "r.dtp", 1, 0, false, -1);
    // Holds more than a row's texts can carry: extra digits, a use_max setting and a mesh file
    // name. The read-back below shows which of these are dropped.
    Item held = MakeItem(1, -4, 1.23456);
    held.temp_mult = 0.5;
    held.temp_offset = -20.0;
    held.use_max = 1;
    held.ext_mesh_file = "kept.inp";  // a row has no room for external files

    SumRows rows;
    LoadStepList start;
    start.items.Append(held);
    // Gives a row whose step cell carries the marker, so reading it back depends on StepFromCell
    // skipping "(CFT)".
    start.items.Append(MakeItem(external, -1, 2.0));
    rows.Init(start, map);
    EXPECT_EQ(Str(rows.Cell(0, 0)), "1");
    EXPECT_EQ(Str(rows.Cell(0, 1)), "MAX");
    EXPECT_EQ(Str(rows.Cell(0, 2)), "     1.235");
    EXPECT_EQ(Str(rows.Cell(0, 3)), "       0.5");
    EXPECT_EQ(Str(rows.Cell(0, 4)), "       -20");
    EXPECT_EQ(Str(rows.Cell(1, 0)), "(CFT) 4");
    EXPECT_EQ(Str(rows.Cell(1, 1)), "----");

    const LoadStepList back = rows.Selection();
    ASSERT_EQ(back.items.Count(), 2);
    // The MAX choice stays, its picker setting does not; the multiplier keeps four digits.
    EXPECT_EQ(back.items[0].load_step, 1);
    EXPECT_EQ(back.items[0].sub_step, -4);
    EXPECT_EQ(back.items[0].use_max, 0);
    EXPECT_DOUBLE_EQ(back.items[0].load_mult, 1.235);
    EXPECT_DOUBLE_EQ(back.items[0].temp_mult, 0.5);
    EXPECT_DOUBLE_EQ(back.items[0].temp_offset, -20.0);
    // ReadRow starts from a default item and fills five fields, so the file name does not come
    // back.
    EXPECT_TRUE(back.items[0].ext_mesh_file.IsEmpty());
    EXPECT_EQ(back.items[1].load_step, external);
    EXPECT_EQ(back.items[1].sub_step, -1);
    EXPECT_DOUBLE_EQ(back.items[1].load_mult, 2.0);
}

TEST(LoadStepSumRows, ResizeKeepsTheFirstRows)
{
    const LoadStepMap map = ThreeStepMap();
    LoadStepList five;
    // Sub-steps 1 to 5 and multipliers 1.5 to 5.5 make each row recognisable. Had Resize(3)
    // dropped rows from the front, row 0 would read back as sub-step 3 with 3.5.
    for (int i = 0; i < 5; ++i) five.items.Append(MakeItem(1, i + 1, 1.5 + i));
    SumRows rows;
    rows.Init(five, map);
    ASSERT_TRUE(rows.AllSet());

    rows.Resize(3);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_TRUE(rows.AllSet());
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.ReadRow(r).sub_step, r + 1);
        EXPECT_DOUBLE_EQ(rows.ReadRow(r).load_mult, 1.5 + r);
    }

    // Growing again does not restore the two removed rows: their texts are gone, and blank unset
    // rows take their place.
    rows.Resize(5);
    ASSERT_EQ(rows.Count(), 5);
    EXPECT_FALSE(rows.AllSet());
    EXPECT_TRUE(rows.IsSet(2));
    for (int r = 3; r < 5; ++r) {
        EXPECT_FALSE(rows.IsSet(r));
        for (int c = 0; c < SumRows::kColumns; ++c) EXPECT_TRUE(rows.Cell(r, c).IsEmpty());
    }
    // Filling the two added rows shows that they have all their cells and are the only ones still
    // holding AllSet back.
    rows.SetRow(3, MakeItem(2, -1), map);
    rows.SetRow(4, MakeItem(3, 2), map);
    EXPECT_TRUE(rows.AllSet());
}

}  // namespace
