#pragma once
// The viewer's start-up: the command line, the settings file "lumara.ini", the toolkit with the
// stored colours and font, the OpenGL back end, the seeded defaults, the working directory, the
// main object and the event loop, whose value it returns.
#include <fx.h>

class Lumara;

namespace Viewer {

/// Every step before the windows exist, on the toolkit application `app` (made with empty
/// application and vendor names, not yet initialised): reads the settings file, gives the
/// toolkit the stored SETTINGS, chooses the OpenGL back end, initialises the toolkit, seeds the
/// defaults, chooses and enters the working directory and builds the main object (the caller
/// deletes it before the application).
Lumara* StartLumara(FX::FXApp& app, int argc, char** argv);

/// The program: StartLumara, then the windows and the event loop; answers the loop's value.
int RunLumara(int argc, char** argv);

}  // namespace Viewer
