#pragma once
// The main program's process-wide objects that no other library holds: each is reached through
// a function that makes it on first use, and all live until the process exits normally. The
// services of the lower libraries (logger, settings, translation catalogue, timers, exception
// messages, playback holder, the mesher's message streams, the shared element classes) keep
// their own holders; nothing here reads a setting, a file or the environment when it is made.
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

namespace KelProcess {

/// The OpenGL back end the display makes first: 1 (OpenGL 1.1) or 2 (OpenGL 4.5), set once by
/// the entry in GUI mode; 0 until then (batch mode never sets it).
int& RequestedGlVersion();

/// Growth-model parameter symbol -> the math text that shows it (32 entries).
const KTools::Dict<KTools::String, KTools::String>& SymbolLabels();

/// The integer every page with its own 3-D view copies when it is made; 0, never changed.
int SharedViewPageInteger();

/// The font name of the plots: empty until the first plot reads prog_defs / "plot font" (default
/// "times"); unchanged for the rest of the process after that.
KTools::String& PlotFontName();

}  // namespace KelProcess
