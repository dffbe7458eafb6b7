// The engine's renderings: parse with the display style, lay out, size the image from the box
// (rounded to whole pixels plus the margin on every side) and draw the box into it.
#include "display/math/math_text_engine.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "display/math/math_font_context.hpp"

namespace {

// Pixels of a 26.6 length, to the nearest, halves upward.
int Round64(int v) { return static_cast<int>((static_cast<long long>(v) + 32) >> 6); }

// A side longer than this is not drawn: such a label is no label, and its map would not fit in
// memory.
constexpr int kMaxSide = 1 << 15;

}  // namespace

MathTextEngine::MathTextEngine()
{
    DefineMacro("\\max", "{\\rm max}");
    DefineMacro("\\min", "{\\rm min}");
    DefineMacro("\\ln", "{\\rm ln}");
    DefineMacro("\\log", "{\\rm log}");
    DefineMacro("\\sin", "{\\rm sin}");
    DefineMacro("\\cos", "{\\rm cos}");
    DefineMacro("\\tan", "{\\rm tan}");
    parser = std::make_unique<MathParser>(*this);
    fonts = std::make_unique<MathFontContext>();
}

MathTextEngine::~MathTextEngine() = default;

void MathTextEngine::DefineMacro(const KTools::String& name, const KTools::String& expansion)
{
    macros.Insert(name, expansion);
}

void MathTextEngine::SetResolution(int dotsPerInch) { fonts->SetResolution(dotsPerInch); }

void MathTextEngine::LoadFont(const KTools::String& path) { fonts->LoadSecondFace(path.CStr()); }

void MathTextEngine::Render(const KTools::String& text, int size, int margin, CoverageMap& map)
{
    if (size != lastSize) {
        fonts->SetBaseSize(size * 64);
        lastSize = size;
    }
    int style = 7;
    std::unique_ptr<ListField> root = parser->Parse(text, style);
    std::unique_ptr<Box> box = root->ToBox(style, *fonts);
    // A box whose ink width is negative (a lone combining mark reaches back over the glyph it
    // would sit on) or whose extents are negative gives no pixels, never fewer than the margins.
    const int boxWidth = box ? std::max(Round64(box->width), 0) : 0;
    const int boxHeight = box ? std::max(Round64(box->height), 0) : 0;
    const int boxDepth = box ? std::max(Round64(box->depth), 0) : 0;
    const long long width = static_cast<long long>(boxWidth) + 2LL * margin;
    const long long height = static_cast<long long>(boxHeight) + boxDepth + 2LL * margin;
    if (width > kMaxSide || height > kMaxSide) {
        std::cerr << "math text too large to draw: " << width << " x " << height << " pixels\n";
        map.Reset(2 * margin, 2 * margin, margin);
        return;
    }
    const int baseline = margin + boxHeight;
    map.Reset(static_cast<int>(width), static_cast<int>(height), baseline);
    if (box) box->Draw(margin * 64, baseline * 64, *fonts, map, false);
}

void MathTextEngine::RenderCoverage(const KTools::String& text, int size, int margin, CoverageMap& out)
{
    Render(text, size, margin, out);
}

void MathTextEngine::RenderImage(const KTools::String& text, int size, std::uint32_t colour, int margin,
                                 bool gammaCorrect, MathImage& out)
{
    CoverageMap map;
    Render(text, size, margin, map);
    out.width = map.width;
    out.height = map.height;
    out.baseline = map.baseline;
    out.colour = colour;
    const std::size_t count = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    out.pixels = std::make_unique<std::uint32_t[]>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double f = 1.0 - map.pixels[i] / 255.0;
        std::uint32_t pixel = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const double b = static_cast<double>((colour >> shift) & 0xFFu);
            const double mixed = gammaCorrect ? std::pow(std::pow(b / 255.0, 0.4545) * f, 2.2) * 255.0 : b * f;
            pixel |= (static_cast<std::uint32_t>(static_cast<int>(mixed)) & 0xFFu) << shift;
        }
        out.pixels[i] = pixel;
    }
}
