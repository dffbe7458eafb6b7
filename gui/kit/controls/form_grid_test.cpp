// The grid arithmetic without a display: column widths, the shared row height and the default
// size from children of known sizes, and where a child lands in its cell for every alignment,
// fill and span. Expected values are worked out by hand from the sizes and the spacing.
#include "gui/kit/controls/form_grid.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

KELFormCell At(int column, int row, int colSpan = 1, int rowSpan = 1, int hAlign = 0, int vAlign = 2)
{
    return KELFormCell{column, row, colSpan, rowSpan, hAlign, vAlign};
}

TEST(FormGrid, EmptyGridIsJustTheSpacing)
{
    KELFormGrid grid;
    grid.Reset();
    EXPECT_EQ(grid.ColumnCount(), 0);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.DefaultWidth(4), 4);
    EXPECT_EQ(grid.DefaultHeight(7), 7);
}

TEST(FormGrid, OneChildWithSpacingFour)
{
    KELFormGrid grid;
    grid.Add(At(0, 0, 1, 1, 0, 0), 100, 20);
    EXPECT_EQ(grid.DefaultWidth(4), 108);
    EXPECT_EQ(grid.DefaultHeight(4), 28);
    const KELFormRect r = grid.Place(At(0, 0, 1, 1, 0, 0), 100, 20, false, false, 4, 4);
    EXPECT_EQ(r.x, 4);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.w, 100);
    EXPECT_EQ(r.h, 20);
}

TEST(FormGrid, ColumnsTakeTheirWidestChildAndRowsTheTallest)
{
    struct Child {
        KELFormCell cell;
        int w, h;
    };
    const std::vector<Child> children = {
        {At(0, 0), 40, 20}, {At(1, 0), 75, 30}, {At(0, 1), 55, 10},
        {At(2, 0), 12, 18}, {At(1, 2), 60, 25}, {At(2, 3), 90, 22},
    };
    KELFormGrid grid;
    for (const Child& c : children) grid.Add(c.cell, c.w, c.h);

    ASSERT_EQ(grid.ColumnCount(), 3);
    ASSERT_EQ(grid.RowCount(), 4);
    int sumWidths = 0, tallest = 0;
    for (int col = 0; col < 3; ++col) {
        int widest = 0;
        for (const Child& c : children)
            if (c.cell.column == col) widest = std::max(widest, c.w);
        EXPECT_EQ(grid.ColumnWidth(col), widest) << "column " << col;
        sumWidths += widest;
    }
    for (const Child& c : children) tallest = std::max(tallest, c.h);
    EXPECT_EQ(grid.RowHeight(), tallest);
    EXPECT_EQ(grid.DefaultWidth(5), sumWidths + 4 * 5);
    EXPECT_EQ(grid.DefaultHeight(3), 4 * tallest + 5 * 3);
}

TEST(FormGrid, SpansShareTheSizeByIntegerDivision)
{
    KELFormGrid grid;
    grid.Add(At(0, 0, 2, 1), 101, 20);  // 50 to each column
    EXPECT_EQ(grid.ColumnWidth(0), 50);
    EXPECT_EQ(grid.ColumnWidth(1), 50);
    grid.Add(At(1, 1), 70, 10);  // a wider child raises only its own column
    EXPECT_EQ(grid.ColumnWidth(0), 50);
    EXPECT_EQ(grid.ColumnWidth(1), 70);
    grid.Add(At(2, 0, 1, 3), 5, 65);  // 65 over three rows: 21 each
    EXPECT_EQ(grid.RowHeight(), 21);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColumnCount(), 3);
}

TEST(FormGrid, RowsShareTheHeightOfTheTallestChild)
{
    KELFormGrid grid;
    grid.Add(At(0, 0), 10, 20);
    grid.Add(At(1, 0), 10, 30);
    grid.Add(At(0, 1), 10, 10);
    EXPECT_EQ(grid.RowHeight(), 30);
    const KELFormRect second = grid.Place(At(0, 1, 1, 1, 0, 0), 10, 10, false, false, 4, 4);
    EXPECT_EQ(second.y, 30 + 2 * 4);  // below one full row and two gaps
}

TEST(FormGrid, ExtentOfOneMeansTheCurrentSize)
{
    EXPECT_EQ(KELFormGrid::MeasuredExtent(1, 83), 83);
    EXPECT_EQ(KELFormGrid::MeasuredExtent(0, 83), 0);
    EXPECT_EQ(KELFormGrid::MeasuredExtent(2, 83), 2);
}

// A grid of columns 30, 50, 20 and rows 24 high, spacing 4 across and 6 down, and a child of
// 20 x 10 placed every way.
TEST(FormGrid, PlacementByAlignmentFillAndSpan)
{
    KELFormGrid grid;
    grid.Add(At(0, 0), 30, 24);
    grid.Add(At(1, 0), 50, 24);
    grid.Add(At(2, 2), 20, 24);
    const int hs = 4, vs = 6, rh = 24;
    struct Case {
        const char* what;
        KELFormCell cell;
        bool fillX, fillY;
        KELFormRect expected;
    };
    const int x1 = 30 + 2 * hs;       // left edge of column 1
    const int y2 = 2 * rh + 3 * vs;   // top edge of row 2
    const std::vector<Case> cases = {
        {"left top", At(1, 0, 1, 1, 0, 0), false, false, {x1, vs, 20, 10}},
        {"right bottom", At(1, 0, 1, 1, 1, 1), false, false, {x1 + 30, vs + 14, 20, 10}},
        {"centre centre", At(1, 0, 1, 1, 2, 2), false, false, {x1 + 15, vs + 7, 20, 10}},
        {"unknown alignment stays", At(1, 0, 1, 1, 7, -3), false, false, {x1, vs, 20, 10}},
        {"fill across", At(1, 0, 1, 1, 1, 0), true, false, {x1, vs, 50, 10}},
        {"fill down", At(1, 0, 1, 1, 0, 1), false, true, {x1, vs, 20, rh}},
        {"two columns wide", At(0, 2, 2, 1, 1, 0), false, false, {hs + 30 + hs + 50 - 20, y2, 20, 10}},
        {"two columns filled", At(0, 2, 2, 1, 0, 0), true, false, {hs, y2, 30 + hs + 50, 10}},
        {"three rows filled", At(2, 0, 1, 3, 0, 0), false, true, {30 + 50 + 3 * hs, vs, 20, 3 * rh + 2 * vs}},
        {"three rows bottom", At(2, 0, 1, 3, 0, 1), false, false, {30 + 50 + 3 * hs, vs + 3 * rh + 2 * vs - 10, 20, 10}},
    };
    for (const Case& c : cases) {
        const KELFormRect r = grid.Place(c.cell, 20, 10, c.fillX, c.fillY, hs, vs);
        EXPECT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_EQ(r.w, c.expected.w) << c.what;
        EXPECT_EQ(r.h, c.expected.h) << c.what;
    }
}

TEST(FormGrid, CentringRoundsTowardZero)
{
    KELFormGrid grid;
    grid.Add(At(0, 0), 23, 10);
    // A cell 3 pixels wider than the child: one pixel to the right.
    EXPECT_EQ(grid.Place(At(0, 0, 1, 1, 2, 0), 20, 10, false, false, 4, 4).x, 4 + 1);
    // A child 3 pixels wider than its cell: one pixel to the left, not two.
    EXPECT_EQ(grid.Place(At(0, 0, 1, 1, 2, 0), 26, 10, false, false, 4, 4).x, 4 - 1);
}

TEST(FormGrid, ColumnBeyondTheMeasuredGridHasNoWidth)
{
    KELFormGrid grid;
    grid.Add(At(0, 0), 30, 10);
    const KELFormRect r = grid.Place(At(3, 0, 2, 1, 0, 0), 20, 10, true, false, 4, 4);
    EXPECT_EQ(r.x, 30 + 4 * 4);  // the widths of columns 1 and 2 are 0
    EXPECT_EQ(r.w, 4);           // two empty columns and the gap between them
}

TEST(FormGrid, ResetForgetsTheGrid)
{
    KELFormGrid grid;
    grid.Add(At(2, 1), 30, 10);
    grid.Reset();
    grid.Add(At(0, 0), 7, 9);
    EXPECT_EQ(grid.ColumnCount(), 1);
    EXPECT_EQ(grid.ColumnWidth(0), 7);
    EXPECT_EQ(grid.RowHeight(), 9);
}

}  // namespace
