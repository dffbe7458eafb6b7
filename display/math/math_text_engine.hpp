#pragma once
// MathTextEngine turns a TeX-like label text into an 8-bit coverage map or a 32-bit image: it
// owns a macro table, one parser and one font context (fonts, glyph cache, point size and
// resolution), parses, lays out and draws. Lengths of the laid-out box are 1/64 pixel and are
// rounded to pixels as (v + 32) >> 6.
#include <cstdint>
#include <memory>

#include "display/math/coverage_map.hpp"
#include "display/math/math_parser.hpp"
#include "ktools/base/string.hpp"

class MathFontContext;

/// A rendered label: `pixels` row after row from the top, each 0xFF in bits 24-31 and the three
/// colour bytes of `colour` darkened by the coverage. Moving hands over the pixel array and
/// leaves the source with zero fields and no pixels.
struct MathImage {
    int width = 0;
    int height = 0;
    int baseline = 0;
    std::uint32_t colour = 0;
    std::unique_ptr<std::uint32_t[]> pixels;

    MathImage() = default;
    MathImage(MathImage&& other) noexcept { TakeFrom(other); }
    MathImage& operator=(MathImage&& other) noexcept
    {
        if (this != &other) TakeFrom(other);
        return *this;
    }
    MathImage(const MathImage&) = delete;
    MathImage& operator=(const MathImage&) = delete;

    /// The pixel of column col and row row (from the top).
    std::uint32_t At(int row, int col) const { return pixels[static_cast<std::size_t>(row) * width + col]; }

private:
    void TakeFrom(MathImage& other) noexcept
    {
        pixels = std::move(other.pixels);
        width = other.width;
        height = other.height;
        baseline = other.baseline;
        colour = other.colour;
        other.width = other.height = other.baseline = 0;
        other.colour = 0;
    }
};

class MathTextEngine {
public:
    // Declared in this order so that destruction releases the font context, the parser and the
    // macro table, in that order.
    MathMacroTable macros;
    std::unique_ptr<MathParser> parser;
    std::unique_ptr<MathFontContext> fonts;
    /// The point size last applied to the font context; -1 before the first rendering.
    int lastSize = -1;

    /// Defines \max, \min, \ln, \log, \sin, \cos, \tan, then creates the parser and the fonts.
    MathTextEngine();
    ~MathTextEngine();
    MathTextEngine(const MathTextEngine&) = delete;
    MathTextEngine& operator=(const MathTextEngine&) = delete;

    /// Inserts or replaces a macro; `name` includes the backslash.
    void DefineMacro(const KTools::String& name, const KTools::String& expansion);
    /// Sets the font context's resolution (dots per inch) and rescales its sizes.
    void SetResolution(int dotsPerInch);
    /// Opens a font file as the second face (CJK ideographs); defined with the font context.
    void LoadFont(const KTools::String& path);

    /// The coverage of `text` at `size` points with `margin` blank pixels on every side.
    void RenderCoverage(const KTools::String& text, int size, int margin, CoverageMap& out);
    /// The same mixed into an image of background `colour` (0x00RRGGBB byte order as given):
    /// full coverage gives black; with `gammaCorrect` the mixing is done in gamma space.
    void RenderImage(const KTools::String& text, int size, std::uint32_t colour, int margin, bool gammaCorrect,
                     MathImage& out);

private:
    void Render(const KTools::String& text, int size, int margin, CoverageMap& map);
};
