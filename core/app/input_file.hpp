#pragma once
// The opening of a file a command reads, for the core and for the callers that read a file the
// core would (a flaw file of a script command).
#include <iosfwd>

#include "ktools/base/string.hpp"

namespace KCore {

/// Opens `fileName` on `in` for reading; a file that does not open raises BadFilename with the
/// name. Only a regular file opens: a folder would open and read nothing, a pipe wait for a
/// writer; the error carries the system's reason (no such file, a folder, no permission).
void OpenInputFile(std::ifstream& in, const KTools::String& fileName);

/// Opens `fileName` as OpenInputFile does and closes it again, for a reader that opens by name:
/// the same refusals, before the reader starts.
void CheckOpens(const KTools::String& fileName);

}  // namespace KCore
