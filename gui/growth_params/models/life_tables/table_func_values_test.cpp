// The table-function page's rules by hand: rows for a few point lists, the plot series read
// back from the cells, cell completeness and the table function conversion.
#include "gui/growth_params/models/life_tables/table_func_values.hpp"

#include <gtest/gtest.h>

namespace {

using TableFuncValues::Points;

// The numbers need no more than six significant digits, so they pass through the "%12.6g" cell
// text without loss and the points read back can be compared exactly.
TEST(TableFuncValues, ThreePointsPlotExactlyInRowOrder)
{
    const Points points{{0.0, 400.0}, {100.0, 380.0}, {300.0, 350.0}};
    PropertiesTableData table;
    TableFuncValues::Fill(table, points);
    // Asserted rather than expected, because the checks below index rows 1 and 2.
    ASSERT_EQ(table.numRows, 3);
    EXPECT_EQ(table.numCols, 2);
    EXPECT_EQ(table.cells[1][0], "         100");  // "%12.6g": twelve characters, right-aligned
    EXPECT_EQ(table.cells[2][1], "         350");
    const Points plotted = TableFuncValues::Read(table);
    ASSERT_EQ(plotted.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plotted[i], points[i]) << i;
}

// With no point or a single one, Fill still makes five rows and leaves the spare cells empty.
// Those empty cells are what makes the table incomplete, although the one given point is whole.
TEST(TableFuncValues, FewPointsGiveFiveRows)
{
    PropertiesTableData table;
    TableFuncValues::Fill(table, Points{});
    EXPECT_EQ(table.numRows, 5);
    EXPECT_EQ(table.cells[0][0], "");
    TableFuncValues::Fill(table, Points{{20.0, 450.0}});
    ASSERT_EQ(table.numRows, 5);
    EXPECT_EQ(TableFuncValues::CellValue(table.cells[0][0]), 20.0);
    EXPECT_EQ(TableFuncValues::CellValue(table.cells[0][1]), 450.0);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(table.cells[i][0], "") << i;
    EXPECT_FALSE(TableFuncValues::IsComplete(table));
}

// A missing number never drops its row. The unset cell [0][1] and the text "abc" in [1][1] both
// read as 0, so two rows give two points.
TEST(TableFuncValues, EmptyCellPlotsAtZero)
{
    PropertiesTableData table;
    table.Reset(2, 2);
    table.cells[0][0] = "10";
    table.cells[1][0] = "20";
    table.cells[1][1] = "abc";
    const Points plotted = TableFuncValues::Read(table);
    ASSERT_EQ(plotted.Count(), 2);
    EXPECT_EQ(plotted[0], (KTools::UPair<double>{10.0, 0.0}));
    EXPECT_EQ(plotted[1], (KTools::UPair<double>{20.0, 0.0}));
}

// A cell is read by its leading number and the rest is ignored: "12abc" gives 12 and "1e" gives 1.
// Text without a number also gives 0, so the value alone cannot tell whether a cell is filled;
// IsCompleteCell answers that.
TEST(TableFuncValues, CellValueAndCompleteness)
{
    struct Case {
        const char* text;
        double value;
        bool complete;
    };
    const Case cases[] = {{"", 0.0, false},      {"-", 0.0, false},    {"e", 0.0, false},  {"E", 0.0, false},
                          {".", 0.0, false},     {"  ", 0.0, false},   {"-1", -1.0, true}, {"1e", 1.0, true},
                          {" 2.5e2", 250.0, true}, {"12abc", 12.0, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(TableFuncValues::CellValue(c.text), c.value) << c.text;
        EXPECT_EQ(TableFuncValues::IsCompleteCell(c.text), c.complete) << c.text;
    }
}

TEST(TableFuncValues, RowCountsKeepRowsAndNeverGoNegative)
{
    PropertiesTableData table;
    TableFuncValues::Fill(table, Points{{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}});
    // Growing from 3 to 6 rows keeps the third row's 6 and adds empty rows, so the table turns
    // incomplete. Shrinking to 2 cuts the empty rows off again, and what remains is complete.
    table.SetRowCount(6);
    EXPECT_EQ(table.numRows, 6);
    EXPECT_EQ(TableFuncValues::CellValue(table.cells[2][1]), 6.0);
    EXPECT_FALSE(TableFuncValues::IsComplete(table));
    table.SetRowCount(2);
    EXPECT_TRUE(TableFuncValues::IsComplete(table));
    EXPECT_EQ(TableFuncValues::Read(table).Count(), 2);
    EXPECT_EQ(TableFuncValues::ClampCount(-3), 0);
    EXPECT_EQ(TableFuncValues::ClampCount(4), 4);
}

TEST(TableFuncValues, TableFunctionBothWays)
{
    const Points points{{300.0, 350.0}, {0.0, 400.0}};  // row order kept, never sorted
    const KTools::TableFunc func = TableFuncValues::ToTableFunc(points);
    // A converted function starts with cursor -1 and flagByte set, whatever the points are.
    EXPECT_EQ(func.cursor, -1);
    EXPECT_TRUE(func.flagByte);
    ASSERT_EQ(func.points.Count(), 2);
    EXPECT_EQ(func.points[0].first, 300.0);
    EXPECT_EQ(TableFuncValues::PointsOf(func)[1], points[1]);
}

}  // namespace
