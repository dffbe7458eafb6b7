/*
 * Expands run-length bytes into a zero-filled pixel buffer and, on request, passes that buffer
 * through the doubling step before handing it out.
 */
#include "gui/base/rle_decoder.hpp"

#include <algorithm>

namespace KelGui {

RlePicture DecodeRle(const unsigned char* data, std::size_t length, bool doubled)
{
    RlePicture picture;
    // Has to come before the header bytes 1 and 2 are read.
    if (data == nullptr || length < 3) return picture;
    const int width = data[1];
    const int height = data[2];
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0u);
    std::size_t filled = 0;
    // Only whole runs inside the array are read, and never more pixels than the picture holds.
    for (std::size_t at = 3; at + 5 <= length && filled < pixels.size(); at += 5) {
        // A run of 200 with 56 pixels left is cut to 56. A count of 0 fills nothing, but the loop
        // still moves on by five bytes.
        const std::size_t count = std::min<std::size_t>(data[at], pixels.size() - filled);
        const std::uint32_t colour = PackColour(data[at + 1], data[at + 2], data[at + 3], data[at + 4]);
        std::fill_n(pixels.begin() + std::ptrdiff_t(filled), count, colour);
        filled += count;
    }
    if (doubled) {
        picture.pixels = DoublePixels(pixels.data(), width, height);
        picture.width = 2 * width;
        picture.height = 2 * height;
    } else {
        picture.pixels = std::move(pixels);
        picture.width = width;
        picture.height = height;
    }
    return picture;
}

std::vector<std::uint32_t> DoublePixels(const std::uint32_t* pixels, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    const std::size_t outWidth = 2 * std::size_t(width);
    std::vector<std::uint32_t> out(outWidth * 2 * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // Index of the block's upper left pixel. For width 2, pixel (1, 1) gives outWidth 4
            // and top 2 * 4 + 2 = 10, so 10, 11, 14 and 15 are filled.
            const std::size_t top = 2 * std::size_t(y) * outWidth + 2 * std::size_t(x);
            out[top] = out[top + 1] = c;
            out[top + outWidth] = out[top + outWidth + 1] = c;
        }
    }
    return out;
}

}  // namespace KelGui
