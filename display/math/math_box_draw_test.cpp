// Box drawing: anti-aliased bars against the closed form of their edge coverage, glyph images
// against the glyph cache's own bitmaps (clipped at the map's edges, later writes replacing
// earlier ones), offsets passed down through containers.
#include <gtest/gtest.h>

#include <cmath>

#include "display/math/math_font_context.hpp"
#include "display/math/math_tree.hpp"

namespace {

MathFontContext& Fonts()
{
    static MathFontContext fonts;
    return fonts;
}

// The map after drawing one bar whose edges are L, R, T, B in 1/64 pixel.
CoverageMap Bar(int L, int R, int T, int B, int mapWidth, int mapHeight)
{
    CoverageMap map(mapWidth, mapHeight, 0);
    RuleBox bar;
    bar.width = R - L;
    bar.height = B - T;
    bar.depth = 500;  // never drawn
    bar.Draw(L, B, Fonts(), map, false);
    return map;
}

// Integer part of the product of the fractions, times 255, in floating point.
int Coverage(double f) { return static_cast<int>(f * 255.0); }

TEST(MathBoxDraw, WholePixelBar)
{
    const CoverageMap map = Bar(64, 192, 0, 128, 5, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const bool inside = r <= 1 && (c == 1 || c == 2);
            EXPECT_EQ(map.At(r, c), inside ? 255 : 0) << "row " << r << " col " << c;
        }
}

TEST(MathBoxDraw, HalfPixelEdges)
{
    const CoverageMap map = Bar(96, 224, 32, 160, 5, 4);
    const int expected[3][3] = {{63, 127, 63}, {127, 255, 127}, {63, 127, 63}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const int want = r <= 2 && c >= 1 && c <= 3 ? expected[r][c - 1] : 0;
            EXPECT_EQ(map.At(r, c), want) << "row " << r << " col " << c;
        }
}

TEST(MathBoxDraw, EdgeFractionsByClosedForm)
{
    struct Case {
        int L, R, T, B;
    } cases[] = {{70, 100, 0, 160}, {5, 300, 17, 250}, {130, 131, 3, 60}, {-40, 100, -100, 40}, {64, 128, 64, 128}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.L << " " << k.R << " " << k.T << " " << k.B);
        const CoverageMap map = Bar(k.L, k.R, k.T, k.B, 8, 6);
        // Each pixel of the bar: the product of its row's and its column's coverage, an edge
        // pixel covering what the bar reaches into it, an inner one covered whole.
        const int cL = static_cast<int>(std::floor(k.L / 64.0)), cR = static_cast<int>(std::floor(k.R / 64.0));
        const int rT = static_cast<int>(std::floor(k.T / 64.0)), rB = static_cast<int>(std::floor(k.B / 64.0));
        const double fL = 1 - (k.L - 64.0 * cL) / 64, fR = (k.R - 64.0 * cR) / 64;
        const double fT = 1 - (k.T - 64.0 * rT) / 64, fB = (k.B - 64.0 * rB) / 64;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 8; ++c) {
                int want = 0;
                if (r >= rT && r <= rB && c >= cL && c <= cR) {
                    // The last write in the order corners, top and bottom rows, left and right
                    // columns, inside stands; for a bar one pixel wide or high the right or
                    // bottom edge is written last.
                    const double col = c == cR ? fR : c == cL ? fL : 1.0;
                    const double row = r == rB ? fB : r == rT ? fT : 1.0;
                    const bool corner = (c == cL || c == cR) && (r == rT || r == rB);
                    want = corner ? Coverage(row * col) : (c == cL || c == cR) ? Coverage(col) : Coverage(row);
                    if (!corner && c != cL && c != cR && r != rT && r != rB) want = 255;
                }
                EXPECT_EQ(map.At(r, c), want) << "row " << r << " col " << c;
            }
    }
}

struct PlacedGlyph {
    const MathGlyph* glyph;
    SymbolBox box;
};

PlacedGlyph Glyph(int code)
{
    const MathGlyph& g = Fonts().GetGlyph(0, code, 0);
    return {&g, SymbolBox(g.leftBearing, g.width, g.rightBearing, g.ascent, g.depth, 0, code, 0, 0, "")};
}

TEST(MathBoxDraw, GlyphClippedAtEveryEdge)
{
    PlacedGlyph h = Glyph('H');
    const MathGlyph& g = *h.glyph;
    ASSERT_GT(g.bitmapWidth, 6);
    ASSERT_GT(g.bitmapRows, 6);
    // Top-left corner of the bitmap at (col0, row0), in pixels, for several placements.
    const int placements[][2] = {{-3, -2}, {4, 5}, {-g.bitmapWidth + 1, 0}, {0, -g.bitmapRows + 1}, {-100, 3}};
    for (const auto& at : placements) {
        SCOPED_TRACE(testing::Message() << "at " << at[0] << ", " << at[1]);
        CoverageMap map(9, 11, 0);
        // The bitmap's left column is (x + left) >> 6 and its top row (y - height) >> 6.
        h.box.Draw(at[0] * 64 - g.leftBearing + 5, at[1] * 64 + g.ascent + 63, Fonts(), map, false);
        for (int r = 0; r < map.height; ++r)
            for (int c = 0; c < map.width; ++c) {
                const int br = r - at[1], bc = c - at[0];
                const bool inBitmap = br >= 0 && br < g.bitmapRows && bc >= 0 && bc < g.bitmapWidth;
                EXPECT_EQ(map.At(r, c), inBitmap ? g.bitmap[br * g.bitmapWidth + bc] : 0) << r << " " << c;
            }
    }
}

TEST(MathBoxDraw, LaterWritesReplaceEarlierOnes)
{
    PlacedGlyph o = Glyph('O');
    const MathGlyph& g = *o.glyph;
    CoverageMap map(g.bitmapWidth + 4, g.bitmapRows + 4, 0);
    RuleBox under;  // a full bar under the whole map
    under.width = map.width * 64;
    under.height = map.height * 64;
    under.Draw(0, map.height * 64, Fonts(), map, false);
    o.box.Draw(2 * 64 - g.leftBearing, 2 * 64 + g.ascent, Fonts(), map, false);
    int zerosInside = 0;
    for (int r = 0; r < map.height; ++r)
        for (int c = 0; c < map.width; ++c) {
            const int br = r - 2, bc = c - 2;
            const bool inBitmap = br >= 0 && br < g.bitmapRows && bc >= 0 && bc < g.bitmapWidth;
            const int want = inBitmap ? g.bitmap[br * g.bitmapWidth + bc] : 255;
            zerosInside += inBitmap && want == 0;
            EXPECT_EQ(map.At(r, c), want) << r << " " << c;
        }
    EXPECT_GT(zerosInside, 0);  // the counter of the O clears the bar beneath
}

TEST(MathBoxDraw, ContainersPassTheirOffsetsDown)
{
    // A bar inside a VertBox inside a HorizBox: its pixel edges are the sum of all offsets.
    auto bar = std::make_unique<RuleBox>();
    bar->width = 128;
    bar->height = 64;
    auto column = std::make_unique<VertBox>();
    column->Place(std::move(bar), 64, -64);
    HorizBox row;
    row.Append(std::make_unique<KernBox>());
    row.Append(std::move(column), 128, 64);
    auto grid = std::make_unique<MtxBox>();
    grid->rows = 1;
    grid->cols = 1;
    auto cellBar = std::make_unique<RuleBox>();
    cellBar->width = 64;
    cellBar->height = 64;
    cellBar->x = 64;
    grid->cells.Append(std::move(cellBar));
    grid->cells.Append(std::make_unique<RuleBox>());  // beyond rows x cols: not drawn
    grid->cells[1]->width = 640;
    grid->cells[1]->height = 640;
    CoverageMap map(8, 6, 0);
    row.Draw(64, 3 * 64, Fonts(), map, false);  // the bar covers columns 4-5 of row 2
    grid->Draw(0, 64, Fonts(), map, false);     // the cell bar covers column 1 of row 0
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            const bool ink = (r == 2 && (c == 4 || c == 5)) || (r == 0 && c == 1);
            EXPECT_EQ(map.At(r, c), ink ? 255 : 0) << r << " " << c;
        }
}

TEST(MathBoxDraw, OutlineFramesTheInk)
{
    KernBox blank;
    blank.left = 64;
    blank.width = 192;
    blank.right = 64;
    blank.height = 128;
    blank.depth = 64;
    CoverageMap map(6, 5, 0);
    for (auto& p : map.pixels) p = 7;
    blank.Draw(0, 2 * 64, Fonts(), map, true);
    // Ink frame: columns 1-3, rows 0-2 (top 0, bottom row 2), value 100; baseline row 2 across
    // the ink 255; bearing frames 0 in columns 0 and 4.
    EXPECT_EQ(map.At(0, 1), 100);
    EXPECT_EQ(map.At(0, 3), 100);
    EXPECT_EQ(map.At(1, 1), 100);
    EXPECT_EQ(map.At(1, 2), 7);  // inside the frame nothing is written
    EXPECT_EQ(map.At(2, 2), 255);
    EXPECT_EQ(map.At(0, 0), 0);
    EXPECT_EQ(map.At(1, 4), 0);
    EXPECT_EQ(map.At(0, 5), 7);
    EXPECT_EQ(map.At(3, 2), 7);
    CoverageMap plain(6, 5, 0);
    blank.Draw(0, 2 * 64, Fonts(), plain, false);
    for (auto p : plain.pixels) EXPECT_EQ(p, 0);
}

TEST(MathBoxDraw, ResetGivesZeroPixels)
{
    CoverageMap map(2, 2, 0);
    map.pixels[3] = 9;
    map.Reset(3, 2, 1);
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.baseline, 1);
    ASSERT_EQ(map.pixels.size(), 6u);
    for (auto p : map.pixels) EXPECT_EQ(p, 0);
}

}  // namespace
