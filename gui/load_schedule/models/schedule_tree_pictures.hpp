#pragma once
// The schedule tree's pictures, drawn here as run-length picture data (byte 0 unused, width,
// height, then runs of count, red, green, blue, alpha) for the kit's run-length icons: the
// mark of an event that lacks data and the four arrows of the move buttons. 16 x 16 each.
#include <vector>

namespace KelLoad {

enum class TreeArrow { kIn, kOut, kDown, kUp };

/// A red disc with a white bar: the event lacks data.
std::vector<unsigned char> IncompletePicture();
/// A dark arrow: in points right, out left, down and up as named.
std::vector<unsigned char> ArrowPicture(TreeArrow arrow);
/// The alpha value of pixel (x, y) of a picture, for tests; -1 outside it.
int PictureAlpha(const std::vector<unsigned char>& picture, int x, int y);

}  // namespace KelLoad
