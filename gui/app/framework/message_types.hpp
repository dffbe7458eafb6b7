#pragma once
// The program's own toolkit message type, one past the toolkit's last: a point picked in a 3-D
// view, sent by a view's side panel to the pick target set on it with the point (three doubles
// x, y, z) as data.
#include <fxdefs.h>

inline constexpr FX::FXuint SEL_PICKED_POINT = FX::SEL_LAST + 1;
static_assert(SEL_PICKED_POINT == 82, "stored maps and peers use type 82 for a picked point");
