#pragma once
// The core's debugging files (the mesher's input trace of an insertion, the values of a
// polynomial crack-face traction): written only when the settings ask for them, into the folder
// of the session's log, so that an ordinary run leaves nothing of the kind in the user's folder.
#include "ktools/base/string.hpp"

namespace KCore {

/// True when prog_defs / debug_poly_tract is on (read as a flag; off when missing): the one
/// switch of the core's debugging files.
bool DebugFilesAsked();

/// Where the debugging file `name` goes when DebugFilesAsked(): in the log's folder
/// (KTools::Logger::FileFolder), or `name` alone (the working directory) while the log has no
/// file. Empty when the settings do not ask for debugging files.
KTools::String DebugFilePath(const char* name);

}  // namespace KCore
