// The growth-model tables by hand: stored rows kept across a lowered count, the shapes new
// outer rows get, K_crit growth, the cell-validity rule and the Return/Tab movement.
#include "gui/growth_params/models/life_tables/growth_table_data.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace {

using GrowthTables::Cell;

TEST(GrowthTableData, ResetAndGrowRows)
{
    PropertiesTableData t;
    EXPECT_EQ(t.numRows, 0);
    EXPECT_EQ(t.numCols, 0);
    t.Reset(2, 3);
    ASSERT_EQ(t.cells.Count(), 2);
    EXPECT_EQ(t.cells[1].Count(), 3);
    t.cells[1][2] = "7";
    t.GrowRows(4);
    EXPECT_EQ(t.numRows, 4);
    ASSERT_EQ(t.cells.Count(), 4);
    EXPECT_EQ(t.cells[1][2], "7");  // growing never clears a stored row
    EXPECT_EQ(t.cells[3].Count(), 3);
    t.numRows = 1;
    t.GrowRows(3);  // three rows stored already: not even numRows changes
    EXPECT_EQ(t.numRows, 1);
    t.SetRowCount(3);
    EXPECT_EQ(t.numRows, 3);
    EXPECT_EQ(t.cells.Count(), 4);
}

TEST(GrowthTableData, CellValidity)
{
    PropertiesTableData t;
    t.Reset(1, 1);
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"", false},    {"***", false}, {"*5", false}, {"   ", false}, {" \t ", false},
                          {" 5", true},   {"5", true},    {"abc", true}, {"-", true}};
    for (const Case& c : cases) {
        t.cells[0][0] = c.text;
        EXPECT_EQ(t.IsValidCell(0, 0), c.valid) << "'" << c.text << "'";
    }
    EXPECT_FALSE(t.IsValidCell(1, 0));
    EXPECT_FALSE(t.IsValidCell(0, 1));
}

TEST(GrowthTableData, IncompleteRowsAscending)
{
    PropertiesTableData t;
    t.Reset(4, 2);
    t.cells[0][0] = "1";
    t.cells[0][1] = "2";
    t.cells[2][0] = "1";
    t.cells[2][1] = "2";
    t.cells[3][0] = "1";
    const KTools::List<int> rows = t.IncompleteRows();
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 3);
}

TEST(GrowthTableData, TwoTableRowsComeBack)
{
    TwoTableData d;
    d.table.Reset(5, 1);
    for (int i = 0; i < 5; ++i) {
        d.AppendTable(2, 2);
        d.table.cells[i][0] = KTools::String::Format("%d", 100 * (i + 1));
        d.tables[i].cells[1][1] = KTools::String::Format("k%d", i);
    }
    d.SetRowCount(3);
    EXPECT_EQ(d.table.numRows, 3);
    EXPECT_EQ(d.tables.Count(), 5);
    d.SetRowCount(5);
    EXPECT_EQ(d.table.numRows, 5);
    EXPECT_EQ(d.table.cells[3][0], "400");
    EXPECT_EQ(d.table.cells[4][0], "500");
    ASSERT_EQ(d.tables.Count(), 5);
    EXPECT_EQ(d.tables[3].cells[1][1], "k3");
    EXPECT_EQ(d.tables[4].cells[1][1], "k4");

    // A sixth row is new: an inner table of defaultRows rows with the first table's columns.
    d.SetRowCount(6);
    ASSERT_EQ(d.tables.Count(), 6);
    EXPECT_EQ(d.tables[5].numRows, 5);
    EXPECT_EQ(d.tables[5].numCols, 2);
    EXPECT_EQ(d.tables[5].cells.Count(), 5);

    d.SetTableRowCount(0, 1);
    EXPECT_EQ(d.tables[0].numRows, 1);
    d.SetTableRowCount(0, 2);
    EXPECT_EQ(d.tables[0].cells[1][1], "k0");
}

TEST(GrowthTableData, ThreeTableNewOuterRows)
{
    ThreeTableData d;
    d.table.Reset(2, 1);
    for (int i = 0; i < 2; ++i) {
        d.AppendTable(3, 1);
        for (int j = 0; j < 3; ++j) d.AppendSubTable(i, 4, 2);
    }
    d.SetRowCount(4);
    ASSERT_EQ(d.tables.Count(), 4);
    ASSERT_EQ(d.subTables.Count(), 4);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(d.tables[i].numRows, 5);
        EXPECT_EQ(d.tables[i].numCols, 1);
        ASSERT_EQ(d.subTables[i].Count(), 5);
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(d.subTables[i][j].numRows, 5);
            EXPECT_EQ(d.subTables[i][j].numCols, 2);
        }
    }
    // Middle rows raised from 3 to 5: two more inner tables for that outer row.
    d.SetTableRowCount(0, 5);
    EXPECT_EQ(d.tables[0].numRows, 5);
    ASSERT_EQ(d.subTables[0].Count(), 5);
    EXPECT_EQ(d.subTables[0][4].numRows, 5);
    d.SetSubTableRowCount(0, 1, 2);
    EXPECT_EQ(d.subTables[0][1].numRows, 2);
    EXPECT_EQ(d.subTables[0][1].cells.Count(), 4);
}

TEST(GrowthTableData, GrowKcrit)
{
    TwoTableData d;
    d.GrowKcrit(3);
    ASSERT_EQ(d.kcrit.Count(), 3);
    for (double v : d.kcrit) EXPECT_EQ(v, 0.0);
    d.kcrit.Append(5.0);
    d.GrowKcrit(3);
    EXPECT_EQ(d.kcrit.Count(), 4);
    EXPECT_EQ(d.kcrit[3], 5.0);
}

TEST(GrowthTableData, ReturnAndTabWrap)
{
    struct Case {
        const char* name;
        bool tab;
        Cell from;
        Cell want;
    };
    // A table of 3 rows by 2 columns.
    const Case cases[] = {
        {"Return mid column", false, {0, 0}, {1, 0}},
        {"Return last row of column 0", false, {2, 0}, {0, 1}},
        {"Return last cell", false, {2, 1}, {0, 0}},
        {"Tab mid row", true, {1, 0}, {1, 1}},
        {"Tab last column", true, {0, 1}, {1, 0}},
        {"Tab last cell", true, {2, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Cell got = c.tab ? GrowthTables::NextRight(c.from, 3, 2) : GrowthTables::NextDown(c.from, 3, 2);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Fills every cell of `t` with a number.
void FillAll(PropertiesTableData& t)
{
    for (int i = 0; i < t.numRows; ++i)
        for (int j = 0; j < t.numCols; ++j) t.cells[i][j] = "1";
}

std::vector<int> Plain(const KTools::List<int>& rows) { return std::vector<int>(rows.begin(), rows.end()); }

TEST(GrowthTableData, TwoLevelIncompleteRows)
{
    // Three temperatures (first column filled), each with a two-by-two (K, rate) table.
    TwoTableData d;
    d.table.Reset(3, 2);
    for (int i = 0; i < 3; ++i) {
        d.table.cells[i][0] = "20";
        d.AppendTable(2, 2);
        FillAll(d.tables[i]);
    }
    d.tables[1].cells[1][1] = "***";  // row 1's inner table lacks a value
    GrowthTables::TwoIncomplete got = GrowthTables::IncompleteRows(d, true, 1);
    EXPECT_EQ(Plain(got.outer), (std::vector<int>{1}));
    EXPECT_EQ(Plain(got.inner), (std::vector<int>{1}));
    // K_crit kept per row: a zero marks the row.
    d.kcrit = {1500.0, 1500.0, 0.0};
    got = GrowthTables::IncompleteRows(d, true, 0);
    EXPECT_EQ(Plain(got.outer), (std::vector<int>{1, 2}));
    EXPECT_TRUE(got.inner.Count() == 0);
    // One inner table for all rows: every outer cell counts, K_crit does not.
    got = GrowthTables::IncompleteRows(d, false, 2);
    EXPECT_EQ(Plain(got.outer), (std::vector<int>{0, 1, 2}));  // the second column is empty
    EXPECT_TRUE(got.inner.Count() == 0);  // the first inner table is complete
}

TEST(GrowthTableData, ThreeLevelIncompleteRows)
{
    // Two temperatures, each with two stress ratios, each ratio with a (K, rate) table.
    ThreeTableData d;
    d.table.Reset(2, 1);
    for (int i = 0; i < 2; ++i) {
        d.table.cells[i][0] = "20";
        d.AppendTable(2, 1);
        FillAll(d.tables[i]);
        for (int j = 0; j < 2; ++j) {
            d.AppendSubTable(i, 3, 2);
            FillAll(d.subTables[i][j]);
        }
    }
    d.subTables[1][1].cells[2][0] = " \t";
    GrowthTables::ThreeIncomplete got = GrowthTables::IncompleteRows(d, true, 1, 1);
    EXPECT_EQ(Plain(got.outer), (std::vector<int>{1}));
    EXPECT_EQ(Plain(got.middle), (std::vector<int>{1}));
    EXPECT_EQ(Plain(got.inner), (std::vector<int>{2}));
    // Without per-ratio tables only the first inner table of a temperature counts.
    got = GrowthTables::IncompleteRows(d, false, 1, 1);
    EXPECT_TRUE(got.outer.Count() == 0);
    EXPECT_TRUE(got.middle.Count() == 0);
    EXPECT_TRUE(got.inner.Count() == 0);
    d.tables[0].cells[0][0] = "";
    got = GrowthTables::IncompleteRows(d, false, 0, 0);
    EXPECT_EQ(Plain(got.outer), (std::vector<int>{0}));
    EXPECT_EQ(Plain(got.middle), (std::vector<int>{0}));
}

}  // namespace
