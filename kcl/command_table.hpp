#pragma once
// The tables of script commands, both made from the command rows: the command language's, every
// command name mapped to the one object that carries it out, and the Python scripting module's.
// The playback engine looks each statement's name up here (exactly, case and all); a name not in
// the table is an invalid command.
#include <memory>
#include <ostream>

#include "kcl/language/kcl_command.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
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

/// Creates the module's commands (the command rows with a module object), each on `core` and
/// `log` (may be null: the module's commands have no log stream), and inserts each under its
/// row's name; a name already in `table` is replaced and its old object destroyed. Submodeler
/// gets no program arguments.
void BuildModuleCommandTable(KCore::KELCore* core, std::ostream* log, KclCommandTable& table);

/// The names the module's command table registers, in the rows' order; no core is needed.
KTools::List<KTools::String> ModuleCommandNames();
/// True when the module's command table registers `name` (exactly, case and all): a script can
/// run a command of that name.
bool IsModuleCommand(const KTools::String& name);
