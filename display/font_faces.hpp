#pragma once
// Plain texts of the 3-D views rasterised with FreeType: one face of a font file at one point size
// with the glyphs it has rendered so far, held in a process-wide list addressed by index. The
// results are 8-bit coverage images (one byte per pixel) that the back ends colour and blend.
// Lengths marked 26.6 are FreeType fixed point (1/64 pixel); everything else is in pixels.
// Texts are byte strings, one byte per character code of the face's default map (bytes 0x80 and
// above as Latin-1 code points). Single-threaded: the GUI thread only.
#include <cstdint>
#include <vector>

#include "display/math/coverage_map.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

struct FT_FaceRec_;

namespace KTools {

/// A 26.6 length rounded to whole pixels: (v + 32) >> 6, arithmetic shift (95 gives 1, 96 gives 2).
constexpr int RoundToPixels(int v) noexcept { return (v + 32) >> 6; }

class FontFaceData {
public:
    /// One rendered glyph: the metrics FreeType gave it (26.6) and a copy of its coverage bitmap.
    struct GlyphData {
        int width = 0;
        int height = 0;
        int bearingX = 0;
        int bearingY = 0;
        int advance = 0;
        int pitch = 0;    ///< bytes per row of `bitmap` (top row first)
        int columns = 0;  ///< pixels per row of `bitmap` (at most `pitch`)
        int rows = 0;     ///< rows of `bitmap`
        std::vector<std::uint8_t> bitmap;  ///< rows * pitch bytes of 8-bit coverage
    };

    FT_FaceRec_* face = nullptr;  ///< never released while the process runs
    String fileName;              ///< as given to LoadFontFace
    int pointSize = 0;
    bool hasKerning = false;      ///< the face's kerning flag
    /// Glyph index to its rendered glyph, filled on first use. A stored value keeps its address,
    /// so layouts hand out pointers into it.
    Dict<int, GlyphData> glyphCache;

    FontFaceData() = default;
    FontFaceData(const FontFaceData&) = delete;
    FontFaceData& operator=(const FontFaceData&) = delete;
    ~FontFaceData();

    /// Lays out `text` (NUL-terminated; may be null or empty): per byte its glyph (rendered and
    /// cached on first use) in `glyphs` and the left edge of its box in `xOffsets`, both emptied
    /// first; `width`, `ascent` and `descent` of the whole run. All results 26.6.
    void Layout(const char* text, List<int>& xOffsets, List<const GlyphData*>& glyphs, int& width,
                int& ascent, int& descent);

    /// Writes the laid-out glyphs into `pixels`, an image of `imageWidth` x `imageHeight` bytes
    /// (rows from the top, or from the bottom with `bottomUp`) whose baseline lies `ascent` (26.6)
    /// below its top. A later glyph overwrites the earlier ones inside its box, zeros included.
    /// Only pixels inside the image are written and only bytes inside each glyph's bitmap read.
    static void DrawGlyphs(const List<int>& xOffsets, const List<const GlyphData*>& glyphs, int ascent,
                           int imageWidth, int imageHeight, std::uint8_t* pixels, bool bottomUp);

private:
    const GlyphData& Glyph(unsigned glyphIndex);
};

/// The list of faces: entries owned by whoever made the list (see FontFaces).
using FontFaceList = List<FontFaceData*>;

/// The process-wide face list, made on first use; its faces live until the process ends.
FontFaceList& FontFaces();

/// The index of the face of `fileName` (exact text) at `pointSize` in `list`, loaded at `dpi` and
/// appended when the list has none (the dpi of an existing entry is not compared). -1 when
/// FreeType cannot start or cannot open the file; the reason goes to standard error and the list
/// is left as it was.
int LoadFontFace(FontFaceList& list, const String& fileName, int pointSize, int dpi);

/// Size of `text` in the face: width, ascent and depth rounded to pixels one by one, byteCount =
/// (ascent + depth) * width. An index outside the list measures as an empty text.
void MeasureText(FontFaceList& list, int faceIndex, const char* text, int& width, int& ascent, int& depth,
                 int& byteCount);

/// Draws `text` into `pixels`: a zero-filled buffer of at least the byteCount MeasureText gives,
/// width bytes per row and ascent + depth rows as MeasureText gives them, top row first or, with
/// `bottomUp`, bottom row first. Returns that byte count (0 for an index outside the list).
int RenderText(FontFaceList& list, int faceIndex, const char* text, std::uint8_t* pixels, bool bottomUp);

/// `text` as a new coverage image: width the rounded width, height the rounded ascent + descent,
/// baseline the rounded ascent (empty for an index outside the list). With `bottomUp` the rows
/// of `pixels` run from the bottom, as the OpenGL back ends upload them.
CoverageMap RenderTextImage(FontFaceList& list, int faceIndex, const char* text, bool bottomUp);

}  // namespace KTools
