#pragma once
// Where a pop-up opened from a panel goes on the screen: beside the panel, never over it, so
// that the panel's buttons stay in reach while the pop-up is up. Pixels of the screen, y down.
namespace KelPlace {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

/// The gap kept between the panel and the pop-up, room for the window manager's border.
constexpr int kBesideGap = 8;

/// The top-left corner for a pop-up of `width` x `height` opened from `panel`: to the left of the
/// panel when it fits there on `screen`, else to its right, top edges level (moved up as far as
/// the screen's foot needs). When it fits on neither side it goes to the side with more room,
/// held on the screen: it then covers as little of the panel as the screen allows.
Rect BesidePanel(const Rect& panel, int width, int height, const Rect& screen);

}  // namespace KelPlace
