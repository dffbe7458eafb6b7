// libFuzzer target of the math-text labels: any bytes are parsed into a tree (there always is
// one), dumped, laid out, dumped again and drawn, and rendered through the engine as the
// display does; reads stay inside the text and the glyph bitmaps, writes inside the map.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <streambuf>

#include "display/math/math_font_context.hpp"
#include "display/math/math_text_engine.hpp"

namespace {

// Swallows the parser's messages and the dumps.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer nullBuffer;
std::ostream nullStream(&nullBuffer);

MathTextEngine& Engine()
{
    static MathTextEngine engine;
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cerr.rdbuf(&nullBuffer);
    Engine().SetResolution(100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The text is cut at its first NUL, as a label text is.
    const KTools::String text(reinterpret_cast<const char*>(data), size);
    MathTextEngine& engine = Engine();

    int style = 7;
    std::unique_ptr<ListField> root = engine.parser->Parse(text, style);
    if (!root || !root->list || (style != 7 && style != 5)) std::abort();
    root->Print(nullStream, 0);
    if (root->list->cursor != root->list->Count()) std::abort();
    if (std::unique_ptr<Box> box = root->ToBox(style, *engine.fonts)) {
        box->Print(nullStream, 0, 0, 0);
        CoverageMap map(64, 32, 20);
        box->Draw(64, 20 * 64, *engine.fonts, map, true);
    }

    CoverageMap coverage;
    engine.RenderCoverage(text, 12, 1, coverage);
    if (coverage.pixels.size() != static_cast<std::size_t>(coverage.width) * coverage.height) std::abort();
    if (coverage.width < 2 || coverage.height < 2 || coverage.baseline < 1 || coverage.baseline >= coverage.height)
        std::abort();
    return 0;
}
