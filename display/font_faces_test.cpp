#include "display/font_faces.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/font_lookup.hpp"
#include "testsupport/run_program.hpp"

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr int kDpi = 96;

// The display font of this system, found once; every test here draws with it.
const KTools::String& FontFile()
{
    static const KTools::String file = KELView::FindDisplayFontFile();
    return file;
}

int FaceAt(int pointSize)
{
    return KTools::LoadFontFace(KTools::FontFaces(), FontFile(), pointSize, kDpi);
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long InkOf(const std::uint8_t* pixels, std::size_t count)
{
    long sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += pixels[i];
    return sum;
}

// What fontTools reads from the font file's own tables: per text the width of the run in pixels
// at `pixelsPerEm`, from the hmtx advances, the kern pairs and the glyf box of the last glyph.
std::vector<double> WidthsFromFontTools(const std::vector<std::string>& texts, int pixelsPerEm)
{
    static const char* const script =
        "import os, sys\n"
        "from fontTools.ttLib import TTFont\n"
        "font = TTFont(sys.argv[1])\n"
        "scale = float(sys.argv[2]) / font['head'].unitsPerEm\n"
        "cmap = font.getBestCmap()\n"
        "order = font.getGlyphOrder()\n"
        "kern = {}\n"
        "if 'kern' in font:\n"
        "    for table in font['kern'].kernTables:\n"
        "        if table.format == 0:\n"
        "            for pair, value in table.kernTable.items():\n"
        "                kern.setdefault(pair, value)\n"
        "glyf = font['glyf']\n"
        "hmtx = font['hmtx']\n"
        "for arg in sys.argv[3:]:\n"
        "    text = os.fsencode(arg).decode('latin-1')\n"
        "    names = [cmap.get(ord(c), order[0]) for c in text]\n"
        "    pen = 0\n"
        "    width = 0\n"
        "    for i, name in enumerate(names):\n"
        "        advance, lsb = hmtx[name]\n"
        "        if i > 0:\n"
        "            pen += kern.get((names[i - 1], name), 0)\n"
        "        if i == 0 and lsb < 0:\n"
        "            pen = -lsb\n"
        "        g = glyf[name]\n"
        "        box = (g.xMax - g.xMin) if hasattr(g, 'xMax') and g.numberOfContours != 0 else 0\n"
        "        width = pen + lsb + box\n"
        "        pen += advance\n"
        "    print(repr(width * scale))\n";
    const std::string out = (std::filesystem::temp_directory_path() / ("kel_font_widths_" + std::to_string(::getpid()) + ".txt")).string();
    std::vector<std::string> args{kPython, "-c", script, FontFile().CStr(), std::to_string(pixelsPerEm)};
    args.insert(args.end(), texts.begin(), texts.end());
    std::vector<double> widths;
    if (KelTest::RunProgram(args, std::string(), out) != 0) {
        ADD_FAILURE() << "fontTools did not run: " << ReadWhole(out);
        return widths;
    }
    std::istringstream lines(ReadWhole(out));
    double w = 0;
    while (lines >> w) widths.push_back(w);
    std::filesystem::remove(out);
    return widths;
}

// A FreeType face of the test's own, beside the list's: the glyphs as FreeType alone renders them.
struct OwnFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit OwnFace(int pointSize)
    {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, FontFile().CStr(), 0, &face), 0);
        EXPECT_EQ(FT_Set_Char_Size(face, pointSize * 64, 0, kDpi, 0), 0);
    }
    ~OwnFace()
    {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
    long InkOfChar(unsigned char c) const
    {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return -1;
        const FT_Bitmap& b = face->glyph->bitmap;
        long sum = 0;
        for (unsigned j = 0; j < b.rows; ++j)
            for (unsigned k = 0; k < b.width; ++k) sum += b.buffer[j * b.pitch + static_cast<int>(k)];
        return sum;
    }
};

}  // namespace

TEST(FontLookup, ArialIsWhatFontconfigMatchesAndALiberationSansFace)
{
    const std::string log = (std::filesystem::temp_directory_path() / ("kel_fc_match_" + std::to_string(::getpid()) + ".txt")).string();
    ASSERT_EQ(KelTest::RunProgram({"fc-match", "-f", "%{file}", "Arial"}, std::string(), log), 0);
    const std::string expected = ReadWhole(log);
    std::filesystem::remove(log);
    EXPECT_EQ(std::string(FontFile().CStr()), expected);
    // The packages of the build install Liberation Sans, fontconfig's metric twin of Arial.
    EXPECT_NE(expected.find("LiberationSans-Regular"), std::string::npos) << expected;
    EXPECT_FALSE(KELView::MatchFontFile("DejaVu Sans").IsEmpty());
}

TEST(FontFaces, RoundingOf26Dot6ToPixels)
{
    struct Case {
        int value;
        int pixels;
    };
    for (const Case c : {Case{95, 1}, Case{96, 2}, Case{0, 0}, Case{31, 0}, Case{32, 1}, Case{-32, 0},
                         Case{-33, -1}, Case{-96, -1}, Case{-97, -2}, Case{640, 10}}) {
        EXPECT_EQ(KTools::RoundToPixels(c.value), c.pixels) << c.value;
    }
}

TEST(FontFaces, SameFileAndSizeGiveOneEntryAnotherSizeANewOne)
{
    ASSERT_FALSE(FontFile().IsEmpty());
    KTools::FontFaceList& list = KTools::FontFaces();
    const int a = FaceAt(12);
    ASSERT_GE(a, 0);
    const int count = list.Count();
    EXPECT_EQ(KTools::LoadFontFace(list, FontFile(), 12, 300), a);  // the dpi is not compared
    EXPECT_EQ(list.Count(), count);
    const int b = FaceAt(13);
    ASSERT_GE(b, 0);
    EXPECT_NE(b, a);
    EXPECT_EQ(FaceAt(13), b);
    EXPECT_EQ(list[b]->pointSize, 13);
    EXPECT_EQ(list[b]->fileName, FontFile());
    EXPECT_TRUE(list[b]->hasKerning);  // Liberation Sans carries a kern table
}

TEST(FontFaces, MissingFileIsReportedAndLeavesTheListAlone)
{
    KTools::FontFaceList& list = KTools::FontFaces();
    const int count = list.Count();
    testing::internal::CaptureStderr();
    const int index = KTools::LoadFontFace(list, "/nonexistent/kel_no_font.ttf", 12, kDpi);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.Count(), count);
    EXPECT_EQ(err.rfind("FreeType error: ", 0), 0u) << err;
    EXPECT_NE(err.find(" while creating face /nonexistent/kel_no_font.ttf\n"), std::string::npos) << err;
    // Measuring through a face that did not load is an empty text, not a crash.
    int w = -1, a = -1, d = -1, bytes = -1;
    KTools::MeasureText(list, index, "Hello", w, a, d, bytes);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(bytes, 0);
    EXPECT_TRUE(KTools::RenderTextImage(list, index, "Hello", true).Empty());
}

// The width of a run against the font's own tables read by fontTools: within a pixel per glyph
// (FreeType's hinting moves each glyph's advance and box by less than one). At 48 pt the kern
// pairs of "To", "AV" and "Tea" are several pixels, more than that allowance.
TEST(FontFaces, MeasuredWidthIsTheAdvancesPlusKernPairsOfTheFontFile)
{
    ASSERT_FALSE(FontFile().IsEmpty());
    const std::vector<std::string> texts{"Hello", "To", "AVAWAY", "Tea", "jump", "Kelvane 1.25e-3", "caf\xe9",
                                         "K_I = 12.5 MPa"};
    for (const int points : {12, 48}) {
        const int face = FaceAt(points);
        ASSERT_GE(face, 0);
        const std::vector<double> expected = WidthsFromFontTools(texts, points * kDpi / 72);
        ASSERT_EQ(expected.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            int w = 0, a = 0, d = 0, bytes = 0;
            KTools::MeasureText(KTools::FontFaces(), face, texts[i].c_str(), w, a, d, bytes);
            EXPECT_NEAR(w, expected[i], static_cast<double>(texts[i].size())) << texts[i] << " at " << points;
            EXPECT_EQ(bytes, (a + d) * w);
        }
    }
}

TEST(FontFaces, EmptyTextMeasuresZeroAndDrawsNothing)
{
    const int face = FaceAt(12);
    ASSERT_GE(face, 0);
    for (const char* text : {"", static_cast<const char*>(nullptr)}) {
        int w = -1, a = -1, d = -1, bytes = -1;
        KTools::MeasureText(KTools::FontFaces(), face, text, w, a, d, bytes);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(d, 0);
        EXPECT_EQ(bytes, 0);
        std::uint8_t guard = 7;
        EXPECT_EQ(KTools::RenderText(KTools::FontFaces(), face, text, &guard, true), 0);
        EXPECT_EQ(guard, 7);
        EXPECT_TRUE(KTools::RenderTextImage(KTools::FontFaces(), face, text, true).Empty());
    }
}

// Every pixel FreeType renders for a glyph lands in the image: for runs whose glyph boxes do not
// overlap (so no glyph overwrites another), the image holds the ink of all glyphs, each rendered
// alone by a face of the test's own. The image is never empty, and its sizes are MeasureText's.
TEST(FontFaces, NoCoverageFallsOutsideTheBox)
{
    for (const int points : {9, 12, 20}) {
        const int face = FaceAt(points);
        ASSERT_GE(face, 0);
        const OwnFace own(points);
        for (const char* text : {"Hello", "gjpqy", "jump", "Kelvane", "|[]|", "W", "1.25e-3"}) {
            const CoverageMap image = KTools::RenderTextImage(KTools::FontFaces(), face, text, false);
            int w = 0, a = 0, d = 0, bytes = 0;
            KTools::MeasureText(KTools::FontFaces(), face, text, w, a, d, bytes);
            EXPECT_EQ(image.width, w) << text;
            EXPECT_EQ(image.baseline, a) << text;
            ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
            const long ink = InkOf(image.pixels.data(), image.pixels.size());
            EXPECT_GT(ink, 0) << text;

            KTools::List<int> xOffsets;
            KTools::List<const KTools::FontFaceData::GlyphData*> glyphs;
            int width = 0, ascent = 0, descent = 0;
            KTools::FontFaces()[face]->Layout(text, xOffsets, glyphs, width, ascent, descent);
            bool overlap = false;
            for (int i = 1; i < glyphs.Count(); ++i)
                overlap = overlap || xOffsets[i] < xOffsets[i - 1] + glyphs[i - 1]->width;
            if (overlap) continue;
            long alone = 0;
            for (const char* c = text; *c != '\0'; ++c) alone += own.InkOfChar(static_cast<unsigned char>(*c));
            EXPECT_EQ(ink, alone) << text << " at " << points;
        }
    }
}

// Bottom-up rows: the first row of the buffer is the lowest row of the descenders, or the
// baseline row without them; the buffer is the top-down image upside down.
TEST(FontFaces, BottomUpStartsAtTheLowestRow)
{
    const int face = FaceAt(12);
    ASSERT_GE(face, 0);
    for (const char* text : {"x", "g", "Hello", "gjpqy"}) {
        int w = 0, a = 0, d = 0, bytes = 0;
        KTools::MeasureText(KTools::FontFaces(), face, text, w, a, d, bytes);
        ASSERT_GT(bytes, 0) << text;
        std::vector<std::uint8_t> down(static_cast<std::size_t>(bytes), 0);
        std::vector<std::uint8_t> up(static_cast<std::size_t>(bytes), 0);
        EXPECT_EQ(KTools::RenderText(KTools::FontFaces(), face, text, down.data(), false), bytes);
        EXPECT_EQ(KTools::RenderText(KTools::FontFaces(), face, text, up.data(), true), bytes);
        const int rows = a + d;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c)
                ASSERT_EQ(up[static_cast<std::size_t>(r) * w + c], down[static_cast<std::size_t>(rows - 1 - r) * w + c])
                    << text << " row " << r;
        EXPECT_GT(InkOf(up.data(), static_cast<std::size_t>(w)), 0) << text;  // the lowest row has ink
        const bool descends = std::string(text).find_first_of("gjpqy") != std::string::npos;
        EXPECT_EQ(d > 0, descends) << text;
        // Top down the lowest row is the last one.
        EXPECT_GT(InkOf(down.data() + static_cast<std::size_t>(rows - 1) * w, static_cast<std::size_t>(w)), 0);
    }
}

// A first glyph with a negative left bearing starts at column 0 and moves the rest right by it.
TEST(FontFaces, NegativeFirstBearingStartsAtColumnZero)
{
    const int face = FaceAt(40);
    ASSERT_GE(face, 0);
    const OwnFace own(40);
    ASSERT_EQ(FT_Load_Char(own.face, 'j', FT_LOAD_RENDER), 0);
    const FT_Glyph_Metrics j = own.face->glyph->metrics;
    ASSERT_LT(j.horiBearingX, 0) << "the font's j should reach left of its origin";
    ASSERT_EQ(FT_Load_Char(own.face, 'H', FT_LOAD_RENDER), 0);
    const FT_Glyph_Metrics h = own.face->glyph->metrics;
    FT_Vector kern{0, 0};
    FT_Get_Kerning(own.face, FT_Get_Char_Index(own.face, 'j'), FT_Get_Char_Index(own.face, 'H'),
                   FT_KERNING_DEFAULT, &kern);

    KTools::List<int> xOffsets;
    KTools::List<const KTools::FontFaceData::GlyphData*> glyphs;
    int width = 0, ascent = 0, descent = 0;
    KTools::FontFaces()[face]->Layout("jH", xOffsets, glyphs, width, ascent, descent);
    ASSERT_EQ(xOffsets.Count(), 2);
    EXPECT_EQ(xOffsets[0], 0);
    EXPECT_EQ(xOffsets[1], -j.horiBearingX + j.horiAdvance + kern.x + h.horiBearingX);
    const CoverageMap image = KTools::RenderTextImage(KTools::FontFaces(), face, "j", false);
    long column0 = 0;
    for (int r = 0; r < image.height; ++r) column0 += image.At(r, 0);
    EXPECT_GT(column0, 0);
}

// Glyph boxes that round past the image's edges, and metrics larger than the bitmap: only
// pixels inside the image are written and only bitmap bytes read (the sanitizer watches both
// buffers, allocated to their exact sizes).
TEST(FontFaces, DrawingKeepsInsideTheImageAndTheBitmap)
{
    KTools::FontFaceData::GlyphData glyph;
    glyph.width = 4 * 64;   // wider and taller than its bitmap
    glyph.height = 4 * 64;
    glyph.bearingY = 3 * 64;
    glyph.columns = 3;
    glyph.rows = 3;
    glyph.pitch = 3;
    glyph.bitmap = {11, 12, 13, 21, 22, 23, 31, 32, 33};
    KTools::List<const KTools::FontFaceData::GlyphData*> glyphs;
    KTools::List<int> xOffsets;
    glyphs.Append(&glyph);
    xOffsets.Append(-64 - 20);  // rounds to column -1
    glyphs.Append(&glyph);
    xOffsets.Append(2 * 64 + 40);  // rounds to column 3: two of its columns fall off the right
    const int width = 4;
    const int height = 2;
    // ascent 2 px: the glyph's top row rounds to row -1, its third row to row 1.
    auto image = std::make_unique<std::uint8_t[]>(width * height);
    KTools::FontFaceData::DrawGlyphs(xOffsets, glyphs, 2 * 64, width, height, image.get(), false);
    const std::uint8_t expected[2][4] = {{22, 23, 0, 21}, {32, 33, 0, 31}};
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) EXPECT_EQ(image[r * width + c], expected[r][c]) << r << "," << c;
    auto flipped = std::make_unique<std::uint8_t[]>(width * height);
    KTools::FontFaceData::DrawGlyphs(xOffsets, glyphs, 2 * 64, width, height, flipped.get(), true);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) EXPECT_EQ(flipped[r * width + c], expected[height - 1 - r][c]);
}

TEST(FontFaces, GlyphsAreRenderedOncePerFace)
{
    const int face = FaceAt(17);
    ASSERT_GE(face, 0);
    KTools::FontFaceData& data = *KTools::FontFaces()[face];
    KTools::List<int> xOffsets;
    KTools::List<const KTools::FontFaceData::GlyphData*> first;
    KTools::List<const KTools::FontFaceData::GlyphData*> again;
    int width = 0, ascent = 0, descent = 0;
    data.Layout("abcabc", xOffsets, first, width, ascent, descent);
    EXPECT_EQ(data.glyphCache.Count(), 3);
    data.Layout("cab", xOffsets, again, width, ascent, descent);
    EXPECT_EQ(data.glyphCache.Count(), 3);
    EXPECT_EQ(first[0], first[3]);
    EXPECT_EQ(again[1], first[0]);
}
