#pragma once
// The GUI start-up: initialises the toolkit application with the program's arguments, makes the
// application object (which builds the main window with its menus), creates the toolkit's
// windows and shows the main window. The caller runs the event loop afterwards and at exit
// deletes the application object, then the toolkit application, then the core.
#include <fx.h>

#include "gui/app/kelvane_object.hpp"

namespace KCore {
class KELCore;
}

/// Returns 0; `appObject` receives the new application object (the caller owns it). `app` must
/// not have been initialised yet: this calls app->init(argc, argv).
int StartGui(int argc, char** argv, KCore::KELCore* core, FX::FXApp* app, KelvaneObject*& appObject);
