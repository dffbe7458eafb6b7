#pragma once
// What each command of the command language does, in a line of plain English: the line under the
// command's heading on the reference page.
#include <string_view>

namespace KelReference {

/// The line of `command` (a name of the batch command table or of the scripting module's own
/// commands); null for a name that has none.
const char* CommandSummary(std::string_view command);

}  // namespace KelReference
