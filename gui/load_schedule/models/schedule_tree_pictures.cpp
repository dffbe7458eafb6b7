/*
 * Draws 16 x 16 icons into an array that starts out fully transparent and packs them as runs of
 * equal pixels. IncompletePicture and ArrowPicture fill the array and pass it to Encode;
 * PictureAlpha walks the runs to find one pixel again. Both ends depend on the same layout: three
 * header bytes, then five bytes a run with alpha last, row by row from the top.
 */
#include "gui/load_schedule/models/schedule_tree_pictures.hpp"

#include <array>
#include <cstdlib>

namespace KelLoad {

namespace {

constexpr int kSize = 16;

struct Rgba {
    unsigned char r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

using Pixels = std::array<Rgba, kSize * kSize>;

std::vector<unsigned char> Encode(const Pixels& px)
{
    std::vector<unsigned char> out{0, kSize, kSize};
    int i = 0;
    while (i < kSize * kSize) {
        int run = 1;
        while (i + run < kSize * kSize && run < 255 && px[i + run] == px[i]) ++run;
        out.insert(out.end(), {static_cast<unsigned char>(run), px[i].r, px[i].g, px[i].b, px[i].a});
        i += run;
    }
    return out;
}

}  // namespace

std::vector<unsigned char> IncompletePicture()
{
    Pixels px{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Centre (7.5, 7.5), radius 7.
            const double dx = x - 7.5, dy = y - 7.5;
            if (dx * dx + dy * dy <= 49.0) px[y * kSize + x] = Rgba{220, 0, 0, 255};
            // Has to follow the red fill, which would otherwise paint over the bar.
            if (dx * dx + dy * dy <= 49.0 && y >= 7 && y <= 8 && x >= 3 && x <= 12) px[y * kSize + x] = Rgba{255, 255, 255, 255};
        }
    }
    return Encode(px);
}

std::vector<unsigned char> ArrowPicture(TreeArrow arrow)
{
    // Drawn pointing right (a shaft and a head), then turned.
    Pixels right{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool shaft = x >= 2 && x <= 8 && y >= 6 && y <= 9;
            // Doubling keeps the centre line y = 7.5 in whole numbers. At x = 8 the limit is 13,
            // giving rows 1 to 14; at the tip, x = 14, it is 1, giving rows 7 and 8.
            const bool head = x >= 8 && x <= 14 && std::abs(2 * y - 15) <= 2 * (14 - x) + 1;
            if (shaft || head) right[y * kSize + x] = Rgba{40, 40, 40, 255};
        }
    }
    Pixels px{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The source pixel in the right-pointing drawing for target (x, y). For kDown, target
            // (7, 14) reads source (14, 7), so the tip ends up at the bottom.
            int sx = x, sy = y;
            switch (arrow) {
            case TreeArrow::kIn: break;
            case TreeArrow::kOut: sx = kSize - 1 - x; break;
            case TreeArrow::kDown: sx = y; sy = x; break;
            case TreeArrow::kUp: sx = kSize - 1 - y; sy = x; break;
            }
            px[y * kSize + x] = right[sy * kSize + sx];
        }
    }
    return Encode(px);
}

int PictureAlpha(const std::vector<unsigned char>& picture, int x, int y)
{
    if (picture.size() < 3 || x < 0 || y < 0 || x >= picture[1] || y >= picture[2]) return -1;
    const int target = y * picture[1] + x;
    int at = 0;
    for (std::size_t i = 3; i + 4 < picture.size(); i += 5) {
        // Here `at` counts the pixels before this run, so the first run that ends beyond the
        // target contains it.
        if (target < at + picture[i]) return picture[i + 4];
        at += picture[i];
    }
    return -1;
}

}  // namespace KelLoad
