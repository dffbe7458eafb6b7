// The engine and the process-wide renderer end to end: the size stack, image geometry against
// the em and the glyph boxes fontTools reads from the font, colour mixing by its closed form,
// the result-name macros, repeatable renderings, and every label of the program drawn inside its
// box and not empty (kept as PNG in the test's folder for review).
#include "display/math/eqn_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/math/math_font_context.hpp"
#include "display/math/math_font_data.hpp"
#include "testsupport/math_font_table.hpp"
#include "testsupport/run_program.hpp"

namespace {

const KelTest::MathFontTable& FontTable()
{
    static const KelTest::MathFontTable table = KelTest::ReadMathFontTableOfBytes(kMathFontData, kMathFontSize);
    return table;
}

// Renders through the process-wide renderer at a size (pushed and popped as clients do).
CoverageMap Coverage(const char* text, int points = 12)
{
    EqnRenderer& r = EqnRenderer::Instance();
    r.PushSize(points);
    CoverageMap map;
    r.RenderCoverage(text, map);
    r.PopSize();
    return map;
}

void KeepPng(const CoverageMap& map, const std::string& name)
{
    const std::string pgm = name + ".pgm";
    {
        std::ofstream out(pgm, std::ios::binary);
        out << "P5\n" << map.width << ' ' << map.height << "\n255\n";
        for (const std::uint8_t b : map.pixels) out.put(static_cast<char>(255 - b));
    }
    EXPECT_EQ(KelTest::RunProgram({"convert", pgm, name + ".png"}), 0) << "imagemagick convert " << pgm;
    std::filesystem::remove(pgm);
}

TEST(EqnRenderer, SizeStack)
{
    EqnRenderer& r = EqnRenderer::Instance();
    EXPECT_EQ(&r, &EqnRenderer::Instance());
    ASSERT_EQ(r.sizes.Count(), 1);
    EXPECT_EQ(r.CurrentSize(), 12);
    EXPECT_EQ(r.margin, 1);
    EXPECT_FALSE(r.gammaCorrect);
    EXPECT_EQ(r.engine.fonts->resolution, 100);
    r.PopSize();
    EXPECT_EQ(r.sizes.Count(), 1);
    r.PushSize(20);
    r.PushSize(10);
    r.PopSize();
    EXPECT_EQ(r.CurrentSize(), 20);
    CoverageMap map;
    r.RenderCoverage("x", map);
    EXPECT_EQ(r.engine.lastSize, 20);
    EXPECT_EQ(r.engine.fonts->baseSize, 20 * 64);
    r.PopSize();
    EXPECT_EQ(r.CurrentSize(), 12);
}

// At 12 points and 100 dpi the em is 12 x 100 / 72 = 16.67 pixels (1067 in 1/64 pixel).
TEST(EqnRenderer, GeometryFromTheBox)
{
    const double em64 = std::round(12 * 64 * 100 / 72.0);
    struct Case {
        const char* text;
        double width64;
    } spaces[] = {{"\\quad", em64}, {"\\qquad", 2 * em64}, {"\\quad\\quad\\quad", 3 * em64}};
    for (const Case& c : spaces) {
        SCOPED_TRACE(c.text);
        const CoverageMap map = Coverage(c.text);
        // A blank has no height or depth: only the margins remain around the baseline.
        EXPECT_EQ(map.width, static_cast<int>(std::floor((c.width64 + 32) / 64)) + 2);
        EXPECT_EQ(map.height, 2);
        EXPECT_EQ(map.baseline, 1);
        for (auto p : map.pixels) EXPECT_EQ(p, 0);
    }
    // An upright H: its height is the glyph's ink above the baseline, no depth (hinting moves
    // an extent by up to a pixel).
    const auto& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    const auto& h = font.metrics.at(font.Glyph('H'));
    const double scale = em64 / font.unitsPerEm / 64;  // pixels per font unit
    const CoverageMap H = Coverage("{\\rm H}");
    EXPECT_NEAR(H.baseline - 1, h.yMax * scale, 1.0);
    EXPECT_EQ(H.height, H.baseline + 1);
    EXPECT_NEAR(H.width - 2, (h.xMax - h.xMin) * scale, 1.0);
    // A lone combining mark has a negative ink width: the map keeps its margins.
    const CoverageMap mark = Coverage("\xCC\xAC");
    EXPECT_EQ(mark.width, 2);
    EXPECT_EQ(mark.baseline, 1);
    // A label far too large to draw gives the margins alone, with a message.
    std::string wide;
    for (int i = 0; i < 1100; ++i) wide += "\\qquad";
    testing::internal::CaptureStderr();
    const CoverageMap huge = Coverage(wide.c_str());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("math text too large to draw"), std::string::npos);
    EXPECT_EQ(huge.width, 2);
    EXPECT_EQ(huge.height, 2);
}

TEST(EqnRenderer, ImageMixesTheColourByCoverage)
{
    EqnRenderer& r = EqnRenderer::Instance();
    const std::uint32_t colour = 0x00C08040;
    for (const bool gamma : {false, true}) {
        SCOPED_TRACE(gamma ? "gamma" : "linear");
        r.gammaCorrect = gamma;
        r.PushSize(40);
        CoverageMap map;
        r.RenderCoverage("{\\rm I} x", map);
        MathImage image;
        r.RenderImage("{\\rm I} x", colour, image);
        r.PopSize();
        ASSERT_EQ(image.width, map.width);
        ASSERT_EQ(image.height, map.height);
        EXPECT_EQ(image.baseline, map.baseline);
        EXPECT_EQ(image.colour, colour);
        int full = 0, partial = 0;
        for (int row = 0; row < map.height; ++row)
            for (int col = 0; col < map.width; ++col) {
                const int c = map.At(row, col);
                full += c == 255;
                partial += c > 0 && c < 255;
                const double f = 1 - c / 255.0;
                std::uint32_t want = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const double b = (colour >> shift) & 0xFF;
                    const double v = gamma ? std::pow(std::pow(b / 255, 0.4545) * f, 2.2) * 255 : b * f;
                    want |= (static_cast<std::uint32_t>(v) & 0xFF) << shift;
                }
                ASSERT_EQ(image.At(row, col), want) << row << " " << col << " coverage " << c;
                if (c == 255) {
                    ASSERT_EQ(image.At(row, col), 0xFF000000u);
                }
                if (c == 0 && !gamma) {
                    ASSERT_EQ(image.At(row, col), colour | 0xFF000000u);
                }
            }
        EXPECT_GT(full, 0);
        EXPECT_GT(partial, 0);
    }
    r.gammaCorrect = false;
    // A move hands the pixels over and empties the source.
    MathImage a;
    r.RenderImage("x", colour, a);
    const std::uint32_t* pixels = a.pixels.get();
    const int w = a.width;
    MathImage b(std::move(a));
    EXPECT_EQ(b.pixels.get(), pixels);
    EXPECT_EQ(b.width, w);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 0);
    EXPECT_EQ(a.colour, 0u);
    EXPECT_EQ(a.pixels, nullptr);
}

TEST(EqnRenderer, ResultMacrosDrawTheirExpansions)
{
    struct Case {
        const char* macro;
        const char* expansion;
    } cases[] = {
        {"\\KI", "K_{\\rm I}"},
        {"\\Kmax", "K_{{\\rm max}}"},
        {"\\DK", "\\Delta K"},
        {"\\MpaM", "\\left( {\\rm MPa \\sqrt{m}} \\right)"},
        {"\\Jint", "J {\\rm \\hyphen integral}"},
        {"x \\sin y", "x {\\rm sin} y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const CoverageMap a = Coverage(c.macro);
        const CoverageMap b = Coverage(c.expansion);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.baseline, b.baseline);
        EXPECT_EQ(a.pixels, b.pixels);
    }
}

TEST(EqnRenderer, SameTextSameImageAtEverySizeChange)
{
    const CoverageMap first = Coverage("\\frac{1}{2} \\KI", 12);
    const CoverageMap bigger = Coverage("\\frac{1}{2} \\KI", 20);
    const CoverageMap again = Coverage("\\frac{1}{2} \\KI", 12);
    EXPECT_GT(bigger.width, first.width);
    EXPECT_EQ(first.width, again.width);
    EXPECT_EQ(first.height, again.height);
    EXPECT_EQ(first.pixels, again.pixels);
    // A fresh engine draws the same.
    MathTextEngine fresh;
    fresh.SetResolution(100);
    fresh.DefineMacro("\\KI", "K_{\\rm I}");
    CoverageMap other;
    fresh.RenderCoverage("\\frac{1}{2} \\KI", 12, 1, other);
    EXPECT_EQ(first.pixels, other.pixels);
}

// Every label the program draws, and the forms of the label language: the ink lies inside the
// box (rendered with a margin of 3, no ink is farther out than one pixel beyond the box, where
// a glyph's pixel-aligned bitmap may reach) and is not empty.
TEST(EqnRenderer, LabelsDrawInsideTheirBox)
{
    const char* labels[] = {
        "\\KI", "\\KII", "\\KIII", "\\GI", "\\GII", "\\GIII", "\\Kmax", "\\Kmin", "\\Keff", "\\Khold", "\\DK",
        "\\Jint", "\\Tstr", "\\KsiIn", "\\PsiIn", "\\MpaM", "\\MpaMm", "\\PaM", "\\PaMm",
        "\\frac{1}{2}", "x^2", "K_{\\rm I}", "\\left( \\sqrt{m} \\right)", "$\\Delta K_{\\rm eff}$",
        "\\sum_{i=1}^{n} a_i", "\\int_a^b f(x)\\,dx", "\\hat a + \\overline{xy} - \\underline{z}",
        "\\matrix{a & b \\cr c & d \\cr}", "\\left[ \\frac{da}{dN} \\right]", "\\sigma_{\\rm max} \\le 2\\pi",
        "{\\cal L} {\\bb R} {\\frak g} {\\tt 42} {\\sans S} {\\bf\\it v}", "\\left\\{ x \\over y \\right\\}",
    };
    EqnRenderer& r = EqnRenderer::Instance();
    r.margin = 3;
    int index = 0;
    for (const char* text : labels) {
        SCOPED_TRACE(text);
        CoverageMap map;
        testing::internal::CaptureStderr();
        r.RenderCoverage(text, map);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        int ink = 0;
        int minRow = map.height, maxRow = -1, minCol = map.width, maxCol = -1;
        for (int row = 0; row < map.height; ++row)
            for (int col = 0; col < map.width; ++col)
                if (map.At(row, col) != 0) {
                    ++ink;
                    minRow = std::min(minRow, row);
                    maxRow = std::max(maxRow, row);
                    minCol = std::min(minCol, col);
                    maxCol = std::max(maxCol, col);
                }
        EXPECT_GT(ink, 0);
        EXPECT_GE(minRow, 2);
        EXPECT_GE(minCol, 2);
        EXPECT_LE(maxRow, map.height - 3);
        EXPECT_LE(maxCol, map.width - 3);
        KeepPng(map, "label_" + std::to_string(index++));
    }
    r.margin = 1;
}

}  // namespace
