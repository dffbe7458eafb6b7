#pragma once
// Drawing into a captured view image with toolkit coordinates, so that the floating legends and
// callouts, which are windows of their own over the 3-D view, show in an exported picture. A
// toolkit point (x, y), y growing downwards, is the pixel at column x + xOffset and row
// height - 1 - (y + yOffset) (row 0 is the bottom row of the view). Only horizontal and vertical
// lines are drawn. Pixels that fall outside the image are dropped: a label partly off the view
// keeps its visible part and nothing is written outside the image.
#include "display/array2d.hpp"

namespace Viewer {

/// A toolkit colour (red in bits 0 to 7, blue 16 to 23, alpha on top) in the image's layout
/// (red 16 to 23, blue 0 to 7): red and blue bytes exchanged, green and the top byte kept.
unsigned ToolkitColourToPixel(unsigned toolkitColour);

class PixBufCanvas {
public:
    /// `image` is not owned and must outlive the canvas; the height is the image's.
    PixBufCanvas(int xOffset, int yOffset, Array2D<unsigned>* image);

    void SetForeground(unsigned toolkitColour) { foreground = ToolkitColourToPixel(toolkitColour); }
    void SetBackground(unsigned toolkitColour) { background = ToolkitColourToPixel(toolkitColour); }

    /// The point in the foreground colour.
    void Point(int x, int y, unsigned pixel);
    /// y1 == y2: pixels x1..x2 of that row (none when x2 < x1); otherwise pixels y1..y2 of
    /// column x1, x2 ignored (none when y2 < y1).
    void Line(int x1, int y1, int x2, int y2);
    /// The outline of columns x..x+w and rows y..y+h.
    void Rectangle(int x, int y, int w, int h);
    /// Rows y..y+h-1, columns x..x+w-1.
    void FillRectangle(int x, int y, int w, int h);

    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    unsigned foreground = 0;
    unsigned background = 0;  ///< kept, used by no operation
    Array2D<unsigned>* image = nullptr;
};

}  // namespace Viewer
