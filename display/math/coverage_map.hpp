#pragma once
// An 8-bit coverage image (0 empty to 255 full) in which the font faces and the math-text engine
// hand rasterised text to the back ends: rows from the top, `baseline` the row of the baseline
// counted from the top.
#include <cstdint>
#include <vector>

struct CoverageMap {
    int width = 0;
    int height = 0;
    int baseline = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height bytes, row after row from the top

    CoverageMap() = default;
    CoverageMap(int w, int h, int base)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0), baseline(base),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}
    /// The byte of column col and row row (from the top): pixels[col + row * width].
    std::uint8_t& At(int row, int col) { return pixels[static_cast<std::size_t>(row) * width + col]; }
    std::uint8_t At(int row, int col) const { return pixels[static_cast<std::size_t>(row) * width + col]; }
    bool Empty() const { return width == 0 || height == 0; }
    /// Sets the three fields and replaces the pixels by a zero-filled array of the new size.
    void Reset(int w, int h, int base)
    {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        baseline = base;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
};
