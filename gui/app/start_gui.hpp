#pragma once
// The GUI start-up: hands the stored colours and font to the toolkit, initialises it with the
// program's arguments, seeds the settings defaults, gives the core its display units and
// template defaults, chooses the working directory and the language (on a first run with a
// Chinese catalogue beside the program the user is asked; the catalogue and, for Chinese, the
// fonts and the toolkit's translator), makes the application object (which builds the main
// window with its menus and its 3-D view), restarts the warning and error log in the working
// directory, creates the toolkit's windows and shows the main window. The caller runs the event
// loop afterwards and at exit deletes the application object, then the toolkit application,
// then the core.
#include <fx.h>

#include "gui/app/kelvane_object.hpp"

namespace KCore {
class KELCore;
}

/// Fills every missing row of the built-in settings defaults into the process-wide settings,
/// mends an unusable SETTINGS / normalfont, and sets the math-text renderer's base size (from
/// normalfont and eqn_scale_fact) and gamma switch. `app` is not used.
void SeedSettingsDefaults(FX::FXApp* app);

/// Returns 0; `appObject` receives the new application object (the caller owns it; one it held
/// before is deleted). `app` must
/// not have been initialised yet: this calls app->init(argc, argv).
int StartGui(int argc, char** argv, KCore::KELCore* core, FX::FXApp* app, KelvaneObject*& appObject);
