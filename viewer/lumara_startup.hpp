#pragma once
// The viewer's start-up: the command line, the settings file "lumara.ini", the toolkit with the
// stored colours and font, the OpenGL back end, the seeded defaults, the working directory, the
// main object and the event loop, whose value it returns.

namespace Viewer {

int RunLumara(int argc, char** argv);

}  // namespace Viewer
