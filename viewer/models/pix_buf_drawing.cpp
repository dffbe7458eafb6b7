/*
 * Draws points, straight lines and rectangles into an image, all ending in Point, which converts
 * toolkit coordinates and drops whatever falls outside. Line and FillRectangle also trim their
 * loops beforehand, purely to save work. Shapes use the foreground colour, so it has to be set
 * before they are drawn.
 */
#include "viewer/models/pix_buf_drawing.hpp"

#include <algorithm>

namespace Viewer {

// For example 0xff102030 becomes 0xff302010; applying it twice restores the colour.
unsigned ToolkitColourToPixel(unsigned c)
{
    return (c & 0xff00ff00u) | ((c & 0xffu) << 16) | ((c >> 16) & 0xffu);
}

PixBufCanvas::PixBufCanvas(int xOff, int yOff, Array2D<unsigned>* target)
    : height(target != nullptr ? target->height : 0), xOffset(xOff), yOffset(yOff), image(target)
{
}

void PixBufCanvas::Point(int x, int y, unsigned pixel)
{
    if (image == nullptr) return;
    const long long column = static_cast<long long>(x) + xOffset;
    // Computed in 64 bits so that large offsets cannot overflow. With height 100 and yOffset 10, y
    // = 5 lands in row 84.
    const long long row = static_cast<long long>(height) - 1 - (static_cast<long long>(y) + yOffset);
    if (column < 0 || column >= image->width || row < 0 || row >= image->height) return;
    (*image)(static_cast<int>(row), static_cast<int>(column)) = pixel;
}

void PixBufCanvas::Line(int x1, int y1, int x2, int y2)
{
    if (image == nullptr) return;
    if (y1 == y2) {
        // Only the part that can land in the image is walked: a huge line costs no more.
        const long long from = std::max<long long>(x1, -static_cast<long long>(xOffset) - 1);
        // The limits reach one pixel past the image on either side; Point discards those.
        const long long to = std::min<long long>(x2, static_cast<long long>(image->width) - xOffset);
        for (long long x = from; x <= to; ++x) Point(static_cast<int>(x), y1, foreground);
        return;
    }
    const long long from = std::max<long long>(y1, static_cast<long long>(height) - image->height - yOffset - 1);
    const long long to = std::min<long long>(y2, static_cast<long long>(height) - yOffset);
    for (long long y = from; y <= to; ++y) Point(x1, static_cast<int>(y), foreground);
}

void PixBufCanvas::Rectangle(int x, int y, int w, int h)
{
    // Each side leaves one corner to the next, so no corner is drawn twice.
    Line(x, y, x + w - 1, y);
    Line(x, y + 1, x, y + h);
    Line(x + w, y, x + w, y + h - 1);
    Line(x + 1, y + h, x + w, y + h);
}

void PixBufCanvas::FillRectangle(int x, int y, int w, int h)
{
    if (image == nullptr) return;
    const long long from = std::max<long long>(y, static_cast<long long>(height) - image->height - yOffset - 1);
    const long long to = std::min<long long>(static_cast<long long>(y) + h - 1, static_cast<long long>(height) - yOffset);
    for (long long row = from; row <= to; ++row) Line(x, static_cast<int>(row), x + w - 1, static_cast<int>(row));
}

}  // namespace Viewer
