#pragma once
// The reference page docs/reference.md, written from what the program itself holds: the
// commands of "kelvane -b" and their keywords from the batch command table's descriptors (with
// the parameter tables' meanings and words), the methods of PyKEL from the module's table, the
// settings keys from the settings table, the exit statuses of the programs and the core's error
// codes from its message table.
#include <string>

#include "ktools/io/settings.hpp"

namespace KelReference {

/// The page's text. Builds a core and both command tables.
std::string ReferencePage();

/// The keys the settings readers that need no model ask for (the meshing and template values,
/// the growth parameters, the analysis programs' run options, the lock), each with the default
/// the reader gives. The process's settings registry must be empty (nothing read from a file),
/// so that each reader's default is what it takes.
KTools::List<KTools::Settings::KeyRead> ModelFreeSettingsReads();

}  // namespace KelReference
