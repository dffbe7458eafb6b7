#pragma once
// Decoder (and, for pictures drawn in code, encoder) of the program's run-length picture data and the 2 x 2 pixel doubling used when the
// GUI is drawn at twice the size. Toolkit-free: pixels are packed as the toolkit's colours
// (red in the low byte, then green, blue and alpha).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KelGui {

/// A decoded picture: width x height pixels, row by row from the top.
struct RlePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

/// Packs one colour the way the toolkit stores it.
constexpr std::uint32_t PackColour(unsigned red, unsigned green, unsigned blue, unsigned alpha)
{
    return std::uint32_t(red) | (std::uint32_t(green) << 8) | (std::uint32_t(blue) << 16) |
           (std::uint32_t(alpha) << 24);
}

/// Decodes `length` bytes of run-length data: byte 0 unused, width at byte 1, height at byte 2,
/// then runs of (count, red, green, blue, alpha). Runs fill the pixels row by row; a run that
/// reaches beyond the last pixel is cut there and surplus runs are ignored. Nothing beyond
/// `length` is read: a cut array (or a trailing partial run) leaves the pixels it does not
/// reach transparent black (0). Fewer than 3 bytes give an empty picture. With `doubled` each
/// pixel becomes a 2 x 2 block of a picture twice as wide and high.
RlePicture DecodeRle(const unsigned char* data, std::size_t length, bool doubled);

/// The 2 x 2 doubling of a width x height buffer: a buffer of 2 width x 2 height.
std::vector<std::uint32_t> DoublePixels(const std::uint32_t* pixels, int width, int height);

/// The run-length data of a 16 x 16 picture drawn in code: `paint(x, y)` gives each pixel's
/// red, green, blue and alpha, row by row from the top; equal neighbours join in runs of at most
/// 255, which DecodeRle reads back pixel for pixel.
template <class Paint>
std::vector<unsigned char> RleIconData(Paint paint)
{
    std::vector<unsigned char> data = {0, 16, 16};
    std::array<unsigned char, 4> run{};
    int count = 0;
    auto flush = [&] {
        if (count == 0) return;
        data.push_back(static_cast<unsigned char>(count));
        data.insert(data.end(), run.begin(), run.end());
        count = 0;
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::array<unsigned char, 4> pixel = paint(x, y);
            if (count > 0 && (pixel != run || count == 255)) flush();
            run = pixel;
            ++count;
        }
    flush();
    return data;
}

}  // namespace KelGui
