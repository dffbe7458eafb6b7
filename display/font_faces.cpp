#include "display/font_faces.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace KTools {
namespace {

// The one FreeType library of the process, started on first use; released after the faces.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    ~FreeTypeLibrary()
    {
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

FreeTypeLibrary& Library()
{
    static FreeTypeLibrary held;
    return held;
}

// The process-wide faces. Made after the library on first use, so destroyed before it.
struct OwnedFaces {
    FontFaceList list;
    ~OwnedFaces()
    {
        for (int i = 0; i < list.Count(); ++i) delete list[i];
        list.Clear();
    }
};

// The rendered bitmap of the glyph slot as top-first 8-bit coverage, `pitch` bytes a row.
// FreeType may hand a bitmap bottom-up (negative pitch) or one bit per pixel (embedded
// monochrome strikes); other pixel modes carry no coverage we can use and give no bitmap.
void CopyBitmap(const FT_Bitmap& source, FontFaceData::GlyphData& glyph)
{
    const int columns = static_cast<int>(source.width);
    const int rows = static_cast<int>(source.rows);
    if (columns <= 0 || rows <= 0 || source.buffer == nullptr) return;
    const int stride = std::abs(source.pitch);
    const bool gray = source.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = source.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!gray && !mono) return;
    if ((gray && stride < columns) || (mono && stride < (columns + 7) / 8)) return;
    glyph.columns = columns;
    glyph.rows = rows;
    glyph.pitch = columns;
    glyph.bitmap.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (int j = 0; j < rows; ++j) {
        // Row j from the top: with a negative pitch the buffer starts at the bottom row.
        const int sourceRow = source.pitch >= 0 ? j : rows - 1 - j;
        const unsigned char* in = source.buffer + static_cast<std::size_t>(sourceRow) * stride;
        std::uint8_t* out = glyph.bitmap.data() + static_cast<std::size_t>(j) * columns;
        if (gray) {
            std::memcpy(out, in, static_cast<std::size_t>(columns));
        } else {
            for (int k = 0; k < columns; ++k) out[k] = (in[k >> 3] & (0x80 >> (k & 7))) != 0 ? 255 : 0;
        }
    }
}

bool ValidIndex(const FontFaceList& list, int faceIndex)
{
    return faceIndex >= 0 && faceIndex < list.Count() && list[faceIndex] != nullptr &&
           list[faceIndex]->face != nullptr;
}

// The layout of a text in its face, shared by measuring and the two renderers.
struct TextRun {
    List<int> xOffsets;
    List<const FontFaceData::GlyphData*> glyphs;
    int width = 0;
    int ascent = 0;
    int descent = 0;
};

}  // namespace

FontFaceData::~FontFaceData()
{
    if (face != nullptr) FT_Done_Face(face);
}

const FontFaceData::GlyphData& FontFaceData::Glyph(unsigned glyphIndex)
{
    const int key = static_cast<int>(glyphIndex);  // glyph indices are below 65536
    if (const GlyphData* known = glyphCache.Lookup(key)) return *known;
    GlyphData glyph;
    // A glyph FreeType cannot load or render takes no room and draws nothing.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        glyph.width = static_cast<int>(slot->metrics.width);
        glyph.height = static_cast<int>(slot->metrics.height);
        glyph.bearingX = static_cast<int>(slot->metrics.horiBearingX);
        glyph.bearingY = static_cast<int>(slot->metrics.horiBearingY);
        glyph.advance = static_cast<int>(slot->metrics.horiAdvance);
        CopyBitmap(slot->bitmap, glyph);
    }
    glyphCache.Insert(key, std::move(glyph));
    return *glyphCache.Lookup(key);
}

void FontFaceData::Layout(const char* text, List<int>& xOffsets, List<const GlyphData*>& glyphs, int& width,
                          int& ascent, int& descent)
{
    xOffsets.Clear();
    glyphs.Clear();
    width = 0;
    ascent = 0;
    descent = 0;
    if (text == nullptr || face == nullptr) return;
    int pen = 0;
    FT_UInt previous = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(*c));
        if (hasKerning && previous != 0 && index != 0) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) {
                pen += static_cast<int>(delta.x);
            }
        }
        const GlyphData& glyph = Glyph(index);
        glyphs.Append(&glyph);
        if (pen == 0 && glyph.bearingX < 0) pen = -glyph.bearingX;  // never start left of the image
        xOffsets.Append(pen + glyph.bearingX);
        width = pen + glyph.bearingX + glyph.width;
        ascent = std::max(ascent, std::max(glyph.bearingY, 0));
        if (glyph.height - glyph.bearingY > 0) descent = std::max(descent, glyph.height - glyph.bearingY);
        previous = index;
        pen += glyph.advance;
    }
}

void FontFaceData::DrawGlyphs(const List<int>& xOffsets, const List<const GlyphData*>& glyphs, int ascent,
                              int imageWidth, int imageHeight, std::uint8_t* pixels, bool bottomUp)
{
    if (pixels == nullptr || imageWidth <= 0 || imageHeight <= 0) return;
    const int count = std::min(xOffsets.Count(), glyphs.Count());
    for (int i = 0; i < count; ++i) {
        const GlyphData* glyph = glyphs[i];
        if (glyph == nullptr) continue;
        // The box from the metrics, cut to the bitmap FreeType actually gave.
        const int w = std::min(glyph->width >> 6, glyph->columns);
        const int h = std::min(glyph->height >> 6, glyph->rows);
        const int left = RoundToPixels(xOffsets[i]);
        const int top = RoundToPixels(ascent - glyph->bearingY);
        for (int j = 0; j < h; ++j) {
            const int rowFromTop = top + j;
            if (rowFromTop < 0 || rowFromTop >= imageHeight) continue;  // rounded outside: not written
            const int row = bottomUp ? imageHeight - 1 - rowFromTop : rowFromTop;
            const std::uint8_t* in = glyph->bitmap.data() + static_cast<std::size_t>(j) * glyph->pitch;
            std::uint8_t* out = pixels + static_cast<std::size_t>(row) * imageWidth;
            for (int k = 0; k < w; ++k) {
                const int column = left + k;
                if (column < 0 || column >= imageWidth) continue;
                out[column] = in[k];
            }
        }
    }
}

FontFaceList& FontFaces()
{
    Library();  // the library outlives the faces: made first, destroyed last
    static OwnedFaces faces;
    return faces.list;
}

int LoadFontFace(FontFaceList& list, const String& fileName, int pointSize, int dpi)
{
    for (int i = 0; i < list.Count(); ++i) {
        const FontFaceData* known = list[i];
        if (known != nullptr && known->fileName == fileName && known->pointSize == pointSize) return i;
    }
    FreeTypeLibrary& library = Library();
    if (library.library == nullptr) {
        const FT_Error error = FT_Init_FreeType(&library.library);
        if (error != 0) {
            library.library = nullptr;
            std::fprintf(stderr, "FreeType error: %d during initialization\n", error);
            return -1;
        }
    }
    auto entry = std::make_unique<FontFaceData>();
    FT_Face face = nullptr;
    const FT_Error opened = FT_New_Face(library.library, fileName.CStr(), 0, &face);
    if (opened != 0) {
        std::fprintf(stderr, "FreeType error: %d while creating face %s\n", opened, fileName.CStr());
        return -1;
    }
    entry->face = face;
    entry->fileName = fileName;
    entry->pointSize = pointSize;
    const FT_Error sized = FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(pointSize) * 64, 0,
                                            static_cast<FT_UInt>(dpi > 0 ? dpi : 0), 0);
    if (sized != 0) {
        // A size the face cannot take (a bitmap-only font, a size out of range): no usable face.
        std::fprintf(stderr, "FreeType error: %d while creating face %s\n", sized, fileName.CStr());
        return -1;
    }
    entry->hasKerning = FT_HAS_KERNING(face);
    list.Append(entry.release());
    return list.Count() - 1;
}

namespace {

bool LayOut(FontFaceList& list, int faceIndex, const char* text, TextRun& run)
{
    if (!ValidIndex(list, faceIndex)) return false;
    list[faceIndex]->Layout(text, run.xOffsets, run.glyphs, run.width, run.ascent, run.descent);
    return true;
}

}  // namespace

void MeasureText(FontFaceList& list, int faceIndex, const char* text, int& width, int& ascent, int& depth,
                 int& byteCount)
{
    TextRun run;
    LayOut(list, faceIndex, text, run);
    width = std::max(RoundToPixels(run.width), 0);
    ascent = std::max(RoundToPixels(run.ascent), 0);
    depth = std::max(RoundToPixels(run.descent), 0);
    byteCount = (ascent + depth) * width;
}

int RenderText(FontFaceList& list, int faceIndex, const char* text, std::uint8_t* pixels, bool bottomUp)
{
    TextRun run;
    if (!LayOut(list, faceIndex, text, run)) return 0;
    // The buffer is as MeasureText sized it: ascent and depth rounded one by one, which can be a
    // row fewer than the rounded sum; drawing keeps to that buffer.
    const int width = std::max(RoundToPixels(run.width), 0);
    const int height = std::max(RoundToPixels(run.ascent), 0) + std::max(RoundToPixels(run.descent), 0);
    FontFaceData::DrawGlyphs(run.xOffsets, run.glyphs, run.ascent, width, height, pixels, bottomUp);
    return width * height;
}

CoverageMap RenderTextImage(FontFaceList& list, int faceIndex, const char* text, bool bottomUp)
{
    TextRun run;
    if (!LayOut(list, faceIndex, text, run)) return CoverageMap();
    CoverageMap image(RoundToPixels(run.width), RoundToPixels(run.ascent + run.descent), RoundToPixels(run.ascent));
    FontFaceData::DrawGlyphs(run.xOffsets, run.glyphs, run.ascent, image.width, image.height, image.pixels.data(),
                             bottomUp);
    return image;
}

}  // namespace KTools
