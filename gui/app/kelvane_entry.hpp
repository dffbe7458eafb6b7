#pragma once
// The entry of the main program: the process prepared (KELVANE_PATH, the logger, the settings),
// the one core made, then a command-language record played in batch mode or the GUI run; what
// it made is deleted in a fixed order at the end.
#include "ktools/base/string.hpp"

/// The whole program; answers the process exit code: 0 a record played to its end, 1 a bad
/// command line or a playback.log or record file that cannot be opened, 3 to 5 (from inside the
/// playback) a failing statement, else the GUI event loop's code.
int KelvaneMain(int argc, char** argv);

/// The value KELVANE_PATH gets when the environment has none: the directory part of the
/// program's path `argv0`; when that has none (the program was found on the search path), the
/// directory part of `selfExe`, the running executable's own path.
KTools::String KelvaneInstallDirectory(const KTools::String& argv0, const KTools::String& selfExe);
