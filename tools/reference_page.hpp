#pragma once
// The reference page docs/reference.md, written from what the program itself holds: the
// commands of "kelvane -b" and their keywords from the batch command table's descriptors (with
// the parameter tables' meanings and words), the methods of PyKEL from the module's table, the
// settings keys from the readers of the settings as they ask for them and from the source's own
// reads, the exit statuses of the programs and the core's error codes from its message table.
#include <filesystem>
#include <string>

namespace KelReference {

/// The page's text. `sourceRoot` is the source tree whose files are searched for the settings
/// keys read with a literal section and key. Builds a core and both command tables; the
/// settings registry of the process must be empty (nothing read from a file).
std::string ReferencePage(const std::filesystem::path& sourceRoot);

}  // namespace KelReference
