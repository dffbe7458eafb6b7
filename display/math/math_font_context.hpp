#pragma once
// The font side of the math-text engine: the FreeType library, the embedded math font (opened from
// memory) and an optional second face for CJK ideographs, the built-in MATH constants, the scale
// of each of the five glyph sizes, the mapping of letters and digits of a font word onto the
// mathematical alphanumeric characters, and a cache of rendered glyphs. One per engine; the layout
// and the box drawing read every glyph through it. Lengths in 1/64 pixel unless said to be in font
// units (1000 to the em).
#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "display/math/math_font_tables.hpp"
#include "ktools/base/dict.hpp"

/// One rendered glyph: metrics of the glyph slot and its 8-bit coverage bitmap.
struct MathGlyph {
    int width = 0;         ///< ink width
    int ascent = 0;        ///< ink above the baseline (horiBearingY)
    int depth = 0;         ///< ink below the baseline, never negative
    int leftBearing = 0;   ///< horiBearingX
    int rightBearing = 0;  ///< advance - width - leftBearing
    int italic = 0;        ///< italic correction at this size, 0 when the glyph has none
    int bitmapWidth = 0;   ///< pixels
    int bitmapRows = 0;
    std::vector<std::uint8_t> bitmap;  ///< bitmapRows rows of bitmapWidth bytes, back to back

    int Advance() const { return leftBearing + width + rightBearing; }
};

/// Key of the glyph cache: (font word, symbol code, size index, base size).
struct MathGlyphKey {
    int font = 0;
    int code = 0;
    int sizeIndex = 0;
    int baseSize = 0;

    bool operator==(const MathGlyphKey&) const = default;
    std::int32_t HashCode() const
    {
        std::uint32_t h = static_cast<std::uint32_t>(code);
        h = h * 31u + static_cast<std::uint32_t>(font);
        h = h * 31u + static_cast<std::uint32_t>(sizeIndex);
        h = h * 31u + static_cast<std::uint32_t>(baseSize);
        return static_cast<std::int32_t>(h & 0x7FFFFFFFu);
    }
};

class MathFontContext {
public:
    static constexpr int kSizeCount = 5;  ///< text, script, scriptscript, large operator, integral

    /// Starts FreeType, opens the embedded font, sets 12 pt at 144 dpi, computes the scales and
    /// fills the italic corrections. A failing FreeType call is reported and construction goes on.
    MathFontContext();
    ~MathFontContext();
    MathFontContext(const MathFontContext&) = delete;
    MathFontContext& operator=(const MathFontContext&) = delete;

    /// For every size index: sets the math face to baseSize x sizeFactor at `resolution` and keeps
    /// its horizontal scale (26.6 units per font unit). Leaves the face at size index 4.
    void UpdateScales();
    /// unitScale of size index 1 to 4; that of index 0 for any other value.
    double Scale(int sizeIndex) const;
    /// The constant `c` in font units times the scale of the size index, plus 0.5, truncated.
    int Scaled(MathConstant c, int sizeIndex) const;
    /// The em of a size index: 1000 font units at its scale, plus 0.5, truncated.
    int Em(int sizeIndex) const;

    /// The cached glyph of (font word, code, size index), rendered on first request. The reference
    /// stays valid for the life of this context. Codes from kMathGlyphCode + 1 up name glyph
    /// indices of the math face; CJK ideographs come from the second face.
    const MathGlyph& GetGlyph(int font, int code, int sizeIndex);
    /// A CJK ideograph from the second face, always at text size; an empty glyph without one.
    const MathGlyph& GetSecondFaceGlyph(int code);
    /// Opens a font file as the second face (face index 0). On failure writes "FreeType error: "
    /// with the code and "loading font: " with the path, and answers false (no second face).
    bool LoadSecondFace(const char* path);
    bool HasSecondFace() const { return secondFace != nullptr; }

    /// Sets the dots per inch and recomputes the scales.
    void SetResolution(int dpi);
    /// Sets the nominal size in 1/64 point and recomputes the scales.
    void SetBaseSize(int size64);

    /// The character to draw for (font word, code): letters, Greek letters and digits of a family
    /// and shape become mathematical alphanumeric characters; other codes stay.
    static int MapCode(int font, int code);
    /// The letterlike character that stands in for a reserved mathematical alphanumeric position,
    /// or 0 when the family has none for the code.
    static int FallbackCode(int font, int code);

    int baseSize = 768;    ///< nominal size in 1/64 point
    int resolution = 144;  ///< dots per inch
    double unitScale[kSizeCount] = {0, 0, 0, 0, 0};
    double sizeFactor[kSizeCount] = {0, 0, 0, 0, 0};
    FT_Library library = nullptr;
    FT_Face mathFace = nullptr;
    FT_Face secondFace = nullptr;
    int constants[kMathConstantCount] = {};

private:
    /// Sets the math face to the size of a size index; false (reported) on a FreeType error.
    bool SetFaceSize(int sizeIndex);
    /// Fills `glyph` from the face's glyph slot after loading `glyphIndex` (reported on failure).
    void LoadInto(FT_Face face, unsigned glyphIndex, double scale, MathGlyph& glyph);

    KTools::Dict<MathGlyphKey, MathGlyph> glyphCache;
    KTools::Dict<int, int> italicCorrections;  ///< 16-bit glyph index to correction in font units
};
