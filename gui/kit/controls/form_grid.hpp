#pragma once
// The arithmetic of the grid form, without the toolkit: cells given by column, row and spans,
// columns as wide as their widest child, one height for every row, and the spacing as the gap
// between columns, between rows and around the grid. Sizes in pixels.
#include <cstdint>

#include "ktools/base/list.hpp"

/// Where a child sits: column, row, column span, row span, horizontal and vertical alignment
/// (0 left or top, 1 right or bottom, 2 centre), six 32-bit ints in this order.
struct KELFormCell {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t colSpan = 1;
    std::int32_t rowSpan = 1;
    std::int32_t hAlign = 0;
    std::int32_t vAlign = 0;
};

/// A child's rectangle inside the form, its top left corner relative to the form's.
struct KELFormRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

/// The measured grid: one width per column, the shared row height, the numbers of columns and
/// rows. Children are added one by one in child order after Reset; the grid then gives the
/// form's default size and each child's rectangle.
class KELFormGrid {
public:
    /// Empties the grid: no columns, no rows, row height 0.
    void Reset();

    /// The extent a child is measured with: its default extent, or its current one when the
    /// default is exactly 1 (a widget that leaves its size to whoever made it).
    static int MeasuredExtent(int defaultExtent, int currentExtent)
    {
        return defaultExtent == 1 ? currentExtent : defaultExtent;
    }

    /// Takes one child of the given measured size into the grid: the grid grows to hold its
    /// cell, each spanned column is raised to its share of the width and the row height to its
    /// share of the height (integer division by the spans). Spans are at least 1, column and
    /// row at least 0.
    void Add(const KELFormCell& cell, int width, int height);

    /// Sum of the column widths plus (columns + 1) gaps.
    int DefaultWidth(int hSpacing) const;
    /// Rows times the row height plus (rows + 1) gaps.
    int DefaultHeight(int vSpacing) const;

    /// The rectangle of a child of default size w x h in `cell`: filled across its cell where
    /// `fillX` (`fillY`) holds, else placed by the cell's alignment. Columns beyond the measured
    /// grid count as 0 wide.
    KELFormRect Place(const KELFormCell& cell, int w, int h, bool fillX, bool fillY, int hSpacing,
                      int vSpacing) const;

    int ColumnCount() const { return columns; }
    int RowCount() const { return rows; }
    int RowHeight() const { return rowHeight; }
    int ColumnWidth(int column) const { return widths[column]; }

private:
    KTools::List<int> widths;
    int rowHeight = 0;
    int columns = 0;
    int rows = 0;
};
