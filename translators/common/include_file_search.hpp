#pragma once
// How the readers of multi-file inputs (ANSYS, ABAQUS and NASTRAN decks, DTP results) find the
// file an include line names: the name as written; beside the including file or the file opened
// last; with '\' read as '/'; and a name that differs only in letter case, with a warning.
#include <fstream>
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace IncludeFiles {

/// What a directory of the search is joined with: the (relative) name as written, then its file
/// name; or the file name alone (an ANSYS /INPUT name, which its deck's folder holds by name).
enum class Beside { kNameThenFileName, kFileNameOnly };

/// Opens `path` for reading when some form of it names a regular file, trying in turn: the
/// name as given; each of `directories` (the including file's folder, then the folder of the
/// file opened last; empty entries are passed over) joined as `beside` says; the name with each
/// '\' turned into '/'; a file in the name's own directory or in one of `directories` whose
/// name matches ignoring letter case (logged as a warning). The stream reads through a buffer
/// large enough to take in decks of hundreds of megabytes with few system calls. Answers the
/// name that was opened, with `stream` set, or an empty name with `stream` null.
KTools::String FindAndOpen(const KTools::String& path, const KTools::List<KTools::String>& directories, Beside beside,
                           std::unique_ptr<std::ifstream>& stream);

}  // namespace IncludeFiles
