// The embedded math font and its glyph cache, judged by the font file itself: fontTools reads the
// MATH table, glyph order, character map and outlines of the very bytes the program carries, and
// every compiled-in constant, italic correction and glyph index must agree with it.
#include "display/math/math_font_context.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/math/math_font_data.hpp"
#include "display/math/math_font_tables.hpp"
#include "testsupport/math_font_table.hpp"

namespace {

/// fontTools' reading of the embedded bytes, written out to the test's folder once.
const KelTest::MathFontTable& FontTable()
{
    // The static is filled on the first call and shared by the later tests. A failed reading is
    // kept as well, which is why the tests using the table assert that `error` is empty before
    // relying on it.
    static const KelTest::MathFontTable table = KelTest::ReadMathFontTableOfBytes(kMathFontData, kMathFontSize);
    return table;
}

/// Two glyphs are the same drawing when their metrics and bitmaps agree byte for byte.
void ExpectSameGlyph(const MathGlyph& a, const MathGlyph& b, const std::string& what)
{
    // The italic correction is left out of this comparison; GlyphMetricsMatchTheOutlines checks it
    // against the font.
    EXPECT_EQ(a.width, b.width) << what;
    EXPECT_EQ(a.ascent, b.ascent) << what;
    EXPECT_EQ(a.depth, b.depth) << what;
    EXPECT_EQ(a.leftBearing, b.leftBearing) << what;
    EXPECT_EQ(a.rightBearing, b.rightBearing) << what;
    EXPECT_EQ(a.bitmapWidth, b.bitmapWidth) << what;
    EXPECT_EQ(a.bitmapRows, b.bitmapRows) << what;
    EXPECT_TRUE(a.bitmap == b.bitmap) << what;
}

// Pins the exact font. The compiled-in tables hold bare glyph indices, which would point at other
// drawings if the font bytes changed.
TEST(MathFontData, IsLatinModernMath1959)
{
    ASSERT_EQ(kMathFontSize, 733736u);
    // "OTTO" is the signature of an OpenType file with CFF outlines.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kMathFontData), 4), "OTTO");
    const KelTest::MathFontTable& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    // MathFontContext::Em and the scale checks below count on 1000 units to the em.
    EXPECT_EQ(font.unitsPerEm, 1000);
    EXPECT_EQ(font.glyphNames.size(), 4802u);
}

// Names are compared along with values, in order, because code picks a constant by its position.
// Two swapped entries would fail on their names even if their values were equal.
TEST(MathFontTables, ConstantsAreTheFontsMathConstants)
{
    const KelTest::MathFontTable& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    // Asserted rather than expected, since the loop below indexes the font's list up to this
    // count.
    ASSERT_EQ(font.constants.size(), static_cast<std::size_t>(kMathConstantCount));
    for (int i = 0; i < kMathConstantCount; ++i) {
        EXPECT_EQ(font.constants[i].first, kMathConstantNames[i]) << "constant " << i;
        EXPECT_EQ(font.constants[i].second, kMathConstantValues[i]) << font.constants[i].first;
    }
    // The context works from its own copy of the table, so that copy is checked too.
    MathFontContext fonts;
    for (int i = 0; i < kMathConstantCount; ++i) EXPECT_EQ(fonts.constants[i], font.constants[i].second);
}

// Shows that the table and the font hold the same set. Strictly rising glyph indices rule out
// duplicates, each entry is looked up in the font, and both sides count 1002, so neither has an
// entry the other lacks.
TEST(MathFontTables, ItalicCorrectionsAreTheFonts)
{
    const KelTest::MathFontTable& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    int n = 0;
    int previous = 0;
    // Glyph 0 ends the table, and `n` counts the entries before it.
    for (const MathItalicCorrection* p = kMathItalicCorrections; p->glyph != 0; ++p, ++n) {
        EXPECT_GT(p->glyph, previous) << "glyph-index order";
        previous = p->glyph;
        const auto it = font.italics.find(p->glyph);
        ASSERT_NE(it, font.italics.end()) << "glyph " << p->glyph << " has no italic correction in the font";
        EXPECT_EQ(p->correction, it->second) << "glyph " << p->glyph;
    }
    EXPECT_EQ(n, 1002);
    EXPECT_EQ(font.italics.size(), 1002u);
    // The first and last entries are pinned by value, so a table cut short or shifted at either
    // end shows up directly.
    EXPECT_EQ(kMathItalicCorrections[0].glyph, 24);
    EXPECT_EQ(kMathItalicCorrections[0].correction, 13);
    EXPECT_EQ(kMathItalicCorrections[n - 1].glyph, 4793);
    EXPECT_EQ(kMathItalicCorrections[n - 1].correction, 5);
}

TEST(MathFontTables, AssemblyPartsAreTheFontsParts)
{
    const KelTest::MathFontTable& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    // Assembly parts are stored either as a direct glyph code or as a character. Both are brought
    // to a glyph index so they can be compared with the font's parts.
    auto glyphOf = [&](int code) { return code > kMathGlyphCode ? code - kMathGlyphCode : font.Glyph(code); };
    // Parentheses and brackets: the font's parts are bottom, extension, top.
    const int hooked[][2] = {{0, 0x28}, {1, 0x29}, {2, 0x28}, {3, 0x29}, {6, 0x5B}, {7, 0x5D}};
    // Kinds 0 and 2 share the left parenthesis and kinds 1 and 3 the right one, so two table rows
    // are held against the same font assembly.
    for (const auto& [kind, code] : hooked) {
        const std::vector<int>& parts = font.assemblies.at(font.Glyph(code));
        ASSERT_EQ(parts.size(), 3u);
        const MathDelimiterAssembly& a = kMathDelimiterAssemblies[kind];
        EXPECT_EQ(glyphOf(a.bottom), parts[0]) << "kind " << kind;
        EXPECT_EQ(glyphOf(a.extension), parts[1]) << "kind " << kind;
        EXPECT_EQ(glyphOf(a.top), parts[2]) << "kind " << kind;
        // A middle of 0 makes DelimField::ToBox take the branch with one run of extensions between
        // top and bottom.
        EXPECT_EQ(a.middle, 0);
    }
    // Braces: bottom, extension, middle, extension, top. The extension part is the brace
    // extender character U+23AA, drawn like the font's own extension part.
    for (const auto& [kind, code] : {std::pair{4, 0x7B}, std::pair{5, 0x7D}}) {
        // The font lists the extension twice, as parts 1 and 3, on either side of the middle.
        // Neither is compared, as the table uses a different glyph there; it need only exist.
        const std::vector<int>& parts = font.assemblies.at(font.Glyph(code));
        ASSERT_EQ(parts.size(), 5u);
        const MathDelimiterAssembly& a = kMathDelimiterAssemblies[kind];
        EXPECT_EQ(glyphOf(a.bottom), parts[0]) << "kind " << kind;
        EXPECT_EQ(glyphOf(a.middle), parts[2]) << "kind " << kind;
        EXPECT_EQ(glyphOf(a.top), parts[4]) << "kind " << kind;
        EXPECT_NE(glyphOf(a.extension), 0) << "kind " << kind;
    }
    // Bars are built of copies of their largest variant.
    EXPECT_EQ(glyphOf(kMathDelimiterAssemblies[18].extension), font.variants.at(font.Glyph(0x7C)).back());
    EXPECT_EQ(glyphOf(kMathDelimiterAssemblies[19].extension), font.variants.at(font.Glyph(0x2016)).back());
    // A top of 0 marks a delimiter without an assembly, for which DelimField::ToBox returns an
    // empty box.
    for (int kind = 8; kind <= 17; ++kind) EXPECT_EQ(kMathDelimiterAssemblies[kind].top, 0) << "kind " << kind;

    const int radical = font.Glyph(kRadicalSignCode);
    const std::vector<int>& variants = font.variants.at(radical);
    ASSERT_EQ(variants.size(), 5u);
    // The font lists five variants; the first is skipped and the four compiled-in ones must match
    // entries 1 to 4.
    for (int v = 0; v < 4; ++v) EXPECT_EQ(kRadicalVariantGlyphs[v], variants[v + 1]);
    const std::vector<int>& parts = font.assemblies.at(radical);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(kRadicalBottomGlyph, parts[0]);
    EXPECT_EQ(kRadicalExtenderGlyph, parts[1]);
    EXPECT_EQ(kRadicalTopGlyph, parts[2]);
}

// 26.6 units per font unit: the size in pixels (points x dpi / 72, which FreeType rounds to 1/64
// pixel) x 64 / 1000.
TEST(MathFontContext, ScalesFollowSizeAndResolution)
{
    MathFontContext fonts;
    EXPECT_EQ(fonts.baseSize, 768);
    EXPECT_EQ(fonts.resolution, 144);
    const double factors[5] = {1.0, 0.7, 0.5, std::sqrt(2.0), 2.0};
    for (const int dpi : {144, 100, 96}) {
        fonts.SetResolution(dpi);
        for (int i = 0; i < 5; ++i) {
            // Follows the two roundings in turn. Size 1 at 144 dpi: 537.6 is cut to 537, times 2
            // is 1074, scale 1.074. Size 0 at 100 dpi: 1066.67 is rounded to 1067, scale 1.067.
            const double pixels64 = std::round(std::floor(768 * factors[i]) * dpi / 72.0);
            // FreeType keeps the scale in steps of 1/65536, about 1.5e-5, so the tolerance allows
            // for its rounding and little else.
            EXPECT_NEAR(fonts.unitScale[i], pixels64 / 1000.0, 2e-5) << "dpi " << dpi << " size " << i;
        }
        // Size indices outside 0 to 4 fall back to the text scale, below the range as well as
        // above it.
        EXPECT_EQ(fonts.Scale(-1), fonts.unitScale[0]);
        EXPECT_EQ(fonts.Scale(5), fonts.unitScale[0]);
        EXPECT_EQ(fonts.Em(0), static_cast<int>(1000 * fonts.unitScale[0] + 0.5));
        // The axis height is 250 font units; at 96 dpi and size 1 the scale is about 0.716, which
        // gives 179.
        EXPECT_EQ(fonts.Scaled(kAxisHeight, 1), static_cast<int>(250 * fonts.unitScale[1] + 0.5));
    }
}

// Glyph metrics against the outlines fontTools reads, scaled to 26.6: advances within a pixel
// (hinting rounds them), ink boxes within two, bitmaps covering the ink.
TEST(MathFontContext, GlyphMetricsMatchTheOutlines)
{
    const KelTest::MathFontTable& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    MathFontContext fonts;
    struct Case {
        // `glyph` is the index the font should yield for the request, found without going through
        // MapCode.
        int font, code, sizeIndex, glyph;
    };
    // Between them the cases take the routes through GetGlyph: plain characters, a letter mapped
    // to italic, symbols, and direct glyph codes, at four of the five sizes.
    const Case cases[] = {
        {0, 'H', 0, font.Glyph('H')},
        {32, 'x', 0, font.Glyph(0x1D465)},
        {0, '2', 1, font.Glyph('2')},
        {6, kRadicalSignCode, 2, font.Glyph(kRadicalSignCode)},
        {6, kMathGlyphCode + 2367, 0, 2367},
        {6, kMathGlyphCode + 2499, 4, 2499},
        {6, 0x222B, 4, font.Glyph(0x222B)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.glyph, 0);
        const MathGlyph& g = fonts.GetGlyph(c.font, c.code, c.sizeIndex);
        const KelTest::MathFontTable::Metrics& m = font.metrics.at(c.glyph);
        // Turns the outline's font units into 1/64 pixel, the unit of the glyph metrics, so a
        // tolerance of 64 is one pixel.
        const double s = fonts.Scale(c.sizeIndex);
        const std::string what = font.glyphNames[c.glyph] + " size " + std::to_string(c.sizeIndex);
        EXPECT_NEAR(g.Advance(), m.advance * s, 64) << what;
        EXPECT_NEAR(g.width, (m.xMax - m.xMin) * s, 128) << what;
        EXPECT_NEAR(g.ascent, m.yMax * s, 128) << what;
        // yMin is negative below the baseline, hence the sign change. An outline wholly above it
        // is expected to have depth 0.
        EXPECT_NEAR(g.depth, std::max(0.0, -m.yMin * s), 128) << what;
        EXPECT_NEAR(g.leftBearing, m.xMin * s, 128) << what;
        ASSERT_EQ(g.bitmap.size(), static_cast<std::size_t>(g.bitmapWidth) * static_cast<std::size_t>(g.bitmapRows));
        // Bitmap sizes are whole pixels and are multiplied by 64 to compare with the ink box.
        EXPECT_NEAR(g.bitmapWidth * 64, g.width, 128) << what;
        EXPECT_NEAR(g.bitmapRows * 64, g.ascent + g.depth, 128) << what;
        int ink = 0;
        // A bitmap of the right size could still be blank, so the pixels with coverage are
        // counted.
        for (const std::uint8_t b : g.bitmap) ink += b != 0;
        EXPECT_GT(ink, 0) << what;
        const auto italic = font.italics.find(c.glyph);
        // Compared exactly, because the expected value is truncated in the same way as in
        // LoadInto.
        EXPECT_EQ(g.italic, italic == font.italics.end() ? 0 : static_cast<int>(italic->second * s)) << what;
    }
}

// The character drawn for a font word, as the glyph fontTools finds for the expected code point.
TEST(MathFontContext, FontWordsSelectMathAlphanumerics)
{
    const KelTest::MathFontTable& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    MathFontContext fonts;
    struct Case {
        int font, code, expected;  // expected code point (0: the missing glyph)
    };
    const Case cases[] = {
        {32, 'h', 0x210E},     // italic h: U+1D455 is reserved
        {48, 'h', 0x1D489},    // bold italic h
        {1, 'b', 0x212C},      // calligraphic small letters are script capitals
        {1, 'B', 0x212C},
        {1, 'a', 0x1D49C},
        {2, 'Z', 0},           // fraktur Z is reserved and has no stand-in
        {2, 'C', 0x212D},
        {3, 'R', 0x211D},
        {3, 'A', 0x1D538},
        {16, 'A', 0x1D400},
        {38, 'x', 0x1D465},    // symbol family with italic: as roman italic
        {23, 'x', 0x1D431},    // bold under the text start word
        {7, 'x', 'x'},
        {4 | 48, 0x03B1, 0x1D7AA},
        {4 | 32, 0x0391, 0x1D6E2},
        {16, 0x03C9, 0x1D6C2 + (0x03C9 - 0x03B1)},
        {32, 0x03D1, 0x03D1},  // outside the Greek blocks: unchanged
        {3, '7', 0x1D7DF},
        {4 | 16, '3', 0x1D7EF},
        {0, '+', '+'},
    };
    for (const Case& c : cases) {
        const int glyph = c.expected == 0 ? 0 : font.Glyph(c.expected);
        // Guards the expectation itself: if the font lacked the character, the comparison could
        // pass on two missing-glyph drawings.
        ASSERT_TRUE(c.expected == 0 || glyph != 0) << "U+" << std::hex << c.expected << " is not in the font";
        ExpectSameGlyph(fonts.GetGlyph(c.font, c.code, 0), fonts.GetGlyph(6, kMathGlyphCode + glyph, 0),
                        "word " + std::to_string(c.font) + " code " + std::to_string(c.code));
    }
    // Monospace digits start at 0x1D7F6, so '7' must be drawn as 0x1D7FD. They are rendered at
    // script size to exercise mapping away from text size.
    for (int d = 0; d < 10; ++d) {
        ASSERT_NE(font.Glyph(0x1D7F6 + d), 0);
        ExpectSameGlyph(fonts.GetGlyph(5, '0' + d, 1), fonts.GetGlyph(6, kMathGlyphCode + font.Glyph(0x1D7F6 + d), 1),
                        "monospace digit " + std::to_string(d));
    }
    // FallbackCode is consulted when the mapped character has no glyph; a font that filled this
    // position would leave the italic h case above untested.
    EXPECT_EQ(font.Glyph(0x1D455), 0) << "the reserved italic h position must stay empty in the font";
}

// Callers hold references to cached glyphs, so entries must keep both address and content while
// others are added and the base size changes.
TEST(MathFontContext, CacheEntriesStayPutAcrossSizes)
{
    MathFontContext fonts;
    const MathGlyph& a = fonts.GetGlyph(0, 'H', 0);
    const MathGlyph& b = fonts.GetGlyph(0, 'H', 0);
    EXPECT_EQ(&a, &b);
    const int width12 = a.width;
    const MathGlyph* held[50];
    // Makes 50 different keys: letters a to z at size index 0, then a to x at size index 1. That
    // gives the cache reason to grow while `a` is held.
    for (int i = 0; i < 50; ++i) held[i] = &fonts.GetGlyph(0, 'a' + (i % 26), i / 26);
    fonts.SetBaseSize(24 * 64);
    const MathGlyph& c = fonts.GetGlyph(0, 'H', 0);
    // The base size is part of the key, so the 24 pt glyph is a new entry instead of an
    // overwritten one.
    EXPECT_NE(&a, &c);
    // Twice the size gives about twice the width; two pixels are allowed for hinting.
    EXPECT_NEAR(c.width, 2 * width12, 128);
    // Another 50 entries at the new size, added before the old ones are looked at again.
    for (int i = 0; i < 50; ++i) fonts.GetGlyph(0, 'a' + (i % 26), i / 26);
    EXPECT_EQ(a.width, width12) << "the 12 pt entry stays as it was";
    fonts.SetBaseSize(768);
    // Back at 768 the original key matches again, and the same object must be returned rather than
    // a fresh rendering.
    EXPECT_EQ(&a, &fonts.GetGlyph(0, 'H', 0));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(held[i], &fonts.GetGlyph(0, 'a' + (i % 26), i / 26)) << i;
}

TEST(MathFontContext, InkAboveTheBaselineHasNoDepth)
{
    const KelTest::MathFontTable& font = FontTable();
    ASSERT_TRUE(font.error.empty()) << font.error;
    MathFontContext fonts;
    const int prime = font.Glyph(0x2032);
    // Confirms from the outline that the prime lies wholly above the baseline. Height less ascent
    // is then negative, the case LoadInto has to store as 0.
    ASSERT_GT(font.metrics.at(prime).yMin, 0.0);
    const MathGlyph& g = fonts.GetGlyph(6, 0x2032, 0);
    EXPECT_EQ(g.depth, 0);
    EXPECT_GT(g.ascent, 0);
}

TEST(MathFontContext, FailuresAreReportedAndGiveEmptyGlyphs)
{
    MathFontContext fonts;
    // Capturing starts after construction, so the text compared below comes from the glyph request
    // alone.
    testing::internal::CaptureStderr();
    const MathGlyph& ideograph = fonts.GetGlyph(0, 0x4E2D, 0);
    // 35 is FreeType's code for an invalid face handle, reported because no second face has been
    // loaded.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FreeType error: 35\n");
    EXPECT_EQ(ideograph.width, 0);
    EXPECT_TRUE(ideograph.bitmap.empty());
    // The second request finds the empty entry left by the first, under a key that holds neither
    // the font word nor the size index asked for.
    EXPECT_EQ(&ideograph, &fonts.GetGlyph(32, 0x4E2D, 2)) << "family and size are ignored for ideographs";

    testing::internal::CaptureStderr();
    EXPECT_FALSE(fonts.LoadSecondFace("/nonexistent/font.ttf"));
    const std::string loadMessage = testing::internal::GetCapturedStderr();
    // The prefix is checked without the number, which is FreeType's own code for the failed open.
    // The path must follow on a line of its own.
    EXPECT_EQ(loadMessage.rfind("FreeType error: ", 0), 0u) << loadMessage;
    EXPECT_NE(loadMessage.find("\nloading font: /nonexistent/font.ttf\n"), std::string::npos) << loadMessage;
    EXPECT_FALSE(fonts.HasSecondFace());

    testing::internal::CaptureStderr();
    // Code 9 lies below 32 and gets the warning. The exact match also shows that loading a glyph
    // for it raised no FreeType error.
    fonts.GetGlyph(0, 9, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unrecognized code (9)\n");

    testing::internal::CaptureStderr();
    // Index 60000 lies far beyond the font's 4802 glyphs, so FT_Load_Glyph fails and the new entry
    // keeps its empty bitmap.
    const MathGlyph& beyond = fonts.GetGlyph(6, kMathGlyphCode + 60000, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("FreeType error: ", 0), 0u);
    EXPECT_TRUE(beyond.bitmap.empty());
}

TEST(MathFontContext, SecondFaceDrawsIdeographsAtTextSize)
{
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // A missing system font stops the test here with a message naming the package, ahead of a less
    // telling load failure.
    ASSERT_TRUE(std::filesystem::exists(path)) << "fonts-dejavu-core is a build dependency";
    MathFontContext fonts;
    ASSERT_TRUE(fonts.LoadSecondFace(path));
    EXPECT_TRUE(fonts.HasSecondFace());
    // DejaVu Sans has no ideographs: the face's missing-glyph box, drawn from the second face at
    // text size whatever size index is asked for.
    const MathGlyph& g = fonts.GetGlyph(0, 0x4E2D, 2);
    // Ink here proves that the second face was sized and rendered; without that face the same
    // request gives an empty glyph.
    EXPECT_GT(g.width, 0);
    EXPECT_FALSE(g.bitmap.empty());
    // Size indices 2 and 0 must lead to the same cache entry, not just to equal drawings.
    EXPECT_EQ(&g, &fonts.GetGlyph(0, 0x4E2D, 0));
}

}  // namespace
