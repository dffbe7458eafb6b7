// Drawing of the box tree into a coverage map: glyph boxes copy their cached glyph images, rule
// boxes rasterise an anti-aliased bar, containers pass their offsets down. Every write replaces
// the byte that was there; a pixel outside the map is never written. Positions are 1/64 pixel,
// worked in 64 bits so that no sum of offsets overflows.
#include <algorithm>
#include <cstdint>

#include "display/math/math_font_context.hpp"
#include "display/math/math_tree.hpp"

namespace {

using Len = std::int64_t;

void Put(CoverageMap& map, Len row, Len col, int value)
{
    if (row < 0 || col < 0 || row >= map.height || col >= map.width) return;
    map.At(static_cast<int>(row), static_cast<int>(col)) = static_cast<std::uint8_t>(value);
}

// Integer part of (a / 64) x 255 and of (a / 64) x (b / 64) x 255, a and b in 0 to 64: exact in
// integers, as the fractions are.
int Part(Len a) { return static_cast<int>(a * 255 / 64); }
int Part(Len a, Len b) { return static_cast<int>(a * b * 255 / 4096); }

// The four sides of a frame over rows [top, bottom) and columns [first, last) with one value.
void Frame(CoverageMap& map, Len top, Len bottom, Len first, Len last, int value)
{
    if (top >= bottom || first >= last) return;
    const Len c0 = std::max<Len>(first, 0), c1 = std::min<Len>(last, map.width);
    for (Len c = c0; c < c1; ++c) {
        Put(map, top, c, value);
        Put(map, bottom - 1, c, value);
    }
    const Len r0 = std::max<Len>(top, 0), r1 = std::min<Len>(bottom, map.height);
    for (Len r = r0; r < r1; ++r) {
        Put(map, r, first, value);
        Put(map, r, last - 1, value);
    }
}

}  // namespace

void Box::DrawOutline(int px, int py, CoverageMap& map) const
{
    const Len bx = (Len{px} + x) >> 6;
    const Len by = (Len{py} + y) >> 6;
    const Len inkStart = bx + (left >> 6);
    const Len inkEnd = inkStart + (width >> 6);
    const Len advanceEnd = inkEnd + (right >> 6);
    const Len top = by - (height >> 6);
    const Len bottom = by + (depth >> 6);
    Frame(map, top, bottom, bx, inkStart, 0);
    Frame(map, top, bottom, inkStart, inkEnd, 100);
    Frame(map, top, bottom, inkEnd, advanceEnd, 0);
    for (Len c = std::max<Len>(inkStart, 0); c < std::min<Len>(inkEnd, map.width); ++c) Put(map, by, c, 255);
}

void Box::Draw(int px, int py, MathFontContext&, CoverageMap& map, bool outline)
{
    if (outline) DrawOutline(px, py, map);
}

void SymbolBox::Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline)
{
    const MathGlyph& glyph = fonts.GetGlyph(font, code, sizeIndex);
    const Len col0 = (Len{px} + x + left + shift) >> 6;
    const Len row0 = (Len{py} + y - height) >> 6;
    // Only the rows and columns of the bitmap that land inside the map are read and written.
    // A bitmap shorter than its stated size is read only as far as it goes.
    const Len w = std::max(glyph.bitmapWidth, 0);
    const Len rowsHeld = w == 0 ? 0 : static_cast<Len>(glyph.bitmap.size()) / w;
    const Len h = std::min<Len>(std::max(glyph.bitmapRows, 0), rowsHeld);
    const Len r0 = std::max<Len>(0, -row0), r1 = std::min<Len>(h, map.height - row0);
    const Len c0 = std::max<Len>(0, -col0), c1 = std::min<Len>(w, map.width - col0);
    for (Len r = r0; r < r1; ++r) {
        const std::uint8_t* source = glyph.bitmap.data() + r * w;
        for (Len c = c0; c < c1; ++c) map.At(static_cast<int>(row0 + r), static_cast<int>(col0 + c)) = source[c];
    }
    if (!outline) return;
    const Len bx = (Len{px} + x) >> 6;
    const Len by = (Len{py} + y) >> 6;
    const Len column = bx + (glyph.italic >> 6) + (right >> 6) + (width >> 6) + (left >> 6);
    const Len markEnd = std::min<Len>(by + (depth >> 6), map.height);
    for (Len r = std::max<Len>(by - (height >> 6), 0); r < markEnd; ++r) Put(map, r, column, 100);
    DrawOutline(px, py, map);
}

void RuleBox::Draw(int px, int py, MathFontContext&, CoverageMap& map, bool)
{
    const Len L = Len{px} + x + left;
    const Len R = L + width;
    const Len T = Len{py} + y - height;
    const Len B = Len{py} + y;
    const Len cL = L >> 6, cR = R >> 6, rT = T >> 6, rB = B >> 6;
    // Edge coverage in 1/64: left and top are what remains of their pixel, right and bottom
    // what the bar reaches into theirs.
    const Len fL = 64 - (L & 63), fR = R & 63, fT = 64 - (T & 63), fB = B & 63;

    Put(map, rT, cL, Part(fT, fL));
    Put(map, rT, cR, Part(fT, fR));
    Put(map, rB, cL, Part(fB, fL));
    Put(map, rB, cR, Part(fB, fR));
    const Len colFirst = std::max<Len>(cL + 1, 0), colEnd = std::min<Len>(cR, map.width);
    const Len rowFirst = std::max<Len>(rT + 1, 0), rowEnd = std::min<Len>(rB, map.height);
    for (Len c = colFirst; c < colEnd; ++c) {
        Put(map, rT, c, Part(fT));
        Put(map, rB, c, Part(fB));
    }
    for (Len r = rowFirst; r < rowEnd; ++r) {
        Put(map, r, cL, Part(fL));
        Put(map, r, cR, Part(fR));
    }
    for (Len r = rowFirst; r < rowEnd; ++r)
        for (Len c = colFirst; c < colEnd; ++c) Put(map, r, c, 255);
}

void ContainerBox::Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline)
{
    for (const std::unique_ptr<Box>& child : children)
        if (child) child->Draw(px + x, py + y, fonts, map, outline);
}

void MtxBox::Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline)
{
    if (outline) DrawOutline(px, py, map);
    const long long n = std::min<long long>(static_cast<long long>(rows) * cols, cells.Count());
    for (int i = 0; i < n; ++i)
        if (cells[i]) cells[i]->Draw(px + x, py + y, fonts, map, outline);
}
