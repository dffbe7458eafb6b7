#pragma once
// Captured display images for tests: the pixel at a window position, a colour comparison in
// 8-bit steps, and PNG files of a capture kept beside the test for review.
#include <string>

#include "display/array2d.hpp"
#include "display/display_manager.hpp"

namespace KelTest {

/// The 0x00RRGGBB pixel of `image` at column x, row y counted from the bottom (as captured);
/// 0xffffffff when (x, y) lies outside the image.
unsigned PixelAt(const Array2D<unsigned>& image, int x, int y);

/// Whether each channel of `pixel` is within `tolerance` steps of 255 times the colour's channel
/// (alpha ignored).
bool PixelNear(unsigned pixel, const KELView::Color& color, int tolerance = 2);

/// "#rrggbb" of a pixel, for failure messages.
std::string PixelText(unsigned pixel);

/// Writes `image` as an 8-bit RGB PNG with the window's top row first (as a viewer shows it);
/// false when the file cannot be written.
bool WritePng(const Array2D<unsigned>& image, const std::string& path);

}  // namespace KelTest
