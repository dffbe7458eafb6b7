#include "gui/base/window_placement.hpp"

#include <algorithm>

namespace KelPlace {

Rect BesidePanel(const Rect& panel, const int width, const int height, const Rect& screen)
{
    Rect placed;
    placed.width = width;
    placed.height = height;
    // Level with the panel's top, but on the screen: the foot first, then the top (a pop-up taller
    // than the screen shows its top).
    placed.y = std::max(std::min(panel.y, screen.Bottom() - height), screen.y);
    const int leftX = panel.x - kBesideGap - width;
    const int rightX = panel.Right() + kBesideGap;
    const int roomLeft = panel.x - kBesideGap - screen.x;
    const int roomRight = screen.Right() - rightX;
    if (roomLeft >= width) {
        placed.x = leftX;
    } else if (roomRight >= width) {
        placed.x = rightX;
    } else if (roomLeft >= roomRight) {
        placed.x = screen.x;
    } else {
        placed.x = std::max(screen.Right() - width, screen.x);
    }
    return placed;
}

}  // namespace KelPlace
