/*
 * Measures a form's grid and places children in it. After Reset, Add is called for each child and
 * only ever raises column widths and the shared row height; the default sizes and Place then read
 * those totals, so they are right only once the children have been added.
 */
#include "gui/kit/controls/form_grid.hpp"

#include <algorithm>

#include "ktools/base/except.hpp"

void KELFormGrid::Reset()
{
    widths.Clear();
    rowHeight = 0;
    columns = 0;
    rows = 0;
}

void KELFormGrid::Add(const KELFormCell& cell, int width, int height)
{
    // A span of 0 would divide by zero below.
    KEL_ASSERT(cell.column >= 0 && cell.row >= 0 && cell.colSpan >= 1 && cell.rowSpan >= 1);
    columns = std::max(columns, cell.column + cell.colSpan);
    rows = std::max(rows, cell.row + cell.rowSpan);
    while (widths.Count() < columns) widths.Append(0);

    // Gaps inside the span are not deducted: width 101 over 2 columns gives 50 each, and with
    // spacing 4 the cell becomes 104 wide.
    const int share = width / cell.colSpan;
    for (int c = cell.column; c < cell.column + cell.colSpan; ++c) widths[c] = std::max(widths[c], share);
    rowHeight = std::max(rowHeight, height / cell.rowSpan);
}

int KELFormGrid::DefaultWidth(int hSpacing) const
{
    int sum = 0;
    for (int c = 0; c < columns; ++c) sum += widths[c];
    return sum + (columns + 1) * hSpacing;
}

int KELFormGrid::DefaultHeight(int vSpacing) const
{
    return rows * rowHeight + (rows + 1) * vSpacing;
}

KELFormRect KELFormGrid::Place(const KELFormCell& cell, int w, int h, bool fillX, bool fillY, int hSpacing,
                               int vSpacing) const
{
    KEL_ASSERT(cell.column >= 0 && cell.row >= 0 && cell.colSpan >= 1 && cell.rowSpan >= 1);
    // A column beyond the measured grid (a cell recorded after the measuring) has no width.
    auto widthOf = [this](int c) { return c < columns ? widths[c] : 0; };
    KELFormRect r;
    // With widths 50 and 30 and spacing 4, column 1 starts at 2 * 4 + 50 = 58 and ends at 88; the
    // last gap brings it to DefaultWidth's 92.
    r.x = (cell.column + 1) * hSpacing;
    for (int c = 0; c < cell.column; ++c) r.x += widthOf(c);
    r.y = cell.row * rowHeight + (cell.row + 1) * vSpacing;

    int cellWidth = (cell.colSpan - 1) * hSpacing;
    for (int c = cell.column; c < cell.column + cell.colSpan; ++c) cellWidth += widthOf(c);
    const int cellHeight = cell.rowSpan * rowHeight + (cell.rowSpan - 1) * vSpacing;

    // Integer division of a negative surplus (a child wider than its cell) rounds toward zero.
    if (fillX)
        w = cellWidth;
    else if (cell.hAlign == 1)
        r.x += cellWidth - w;
    else if (cell.hAlign == 2)
        r.x += (cellWidth - w) / 2;
    if (fillY)
        h = cellHeight;
    else if (cell.vAlign == 1)
        r.y += cellHeight - h;
    else if (cell.vAlign == 2)
        r.y += (cellHeight - h) / 2;
    r.w = w;
    r.h = h;
    return r;
}
