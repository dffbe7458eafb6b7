#pragma once
// The one rule of how the program's windows close: every dialog and window offers the window
// manager's close button (its title-bar X), and that close and Escape end it as its own
// Cancel, Dismiss or close button does. The window bases of the kit and the few dialogs built
// straight on the toolkit's dialog take their decorations through here.
#include <fx.h>

namespace KelKit {

/// The decorations `opts` with the window manager's close button.
constexpr FX::FXuint WithCloseButton(FX::FXuint opts) { return opts | FX::DECOR_CLOSE; }

}  // namespace KelKit
