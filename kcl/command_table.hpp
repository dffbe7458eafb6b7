#pragma once
// The table of script commands: every command name of the command language mapped to the one
// object that carries it out. The playback engine looks each statement's name up here (exactly,
// case and all); a name not in the table is an invalid command.
#include <memory>
#include <ostream>

#include "kcl/language/kcl_command.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}

/// Enters every script command of the program into `table`, each on `core`, writing its echo
/// and messages to `log` (may be null until a playback sets it) and, for Include and
/// Submodeler, keeping the program's `argc` and `argv`. A name already in the table is
/// replaced and its old object destroyed, so building twice into one table leaves each name
/// with the object made last. The caller owns the table for the playback's duration.
void BuildCommandTable(KCore::KELCore* core, std::ostream* log, KclCommandTable& table, int argc, char** argv);
