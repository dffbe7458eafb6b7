#pragma once
// The rules of the import wizard's global and local pages, free of any toolkit: the names the
// "globloc" page proposes for a model file, the folder it starts in, the paths it writes, the
// file patterns of the "getglobloc" choosers and the checks on the names chosen there.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace GlobLocRules {

/// The three file names proposed for a model file: base name (no folder, no extension) with
/// "_GLOBAL." or "_LOCAL." and the extension, and base name with "_RETAINED_ELEMS.txt". A name
/// without an extension keeps the dot: "bracket_GLOBAL.".
struct ProposedNames {
    KTools::String globalFile;
    KTools::String localFile;
    KTools::String retainedFile;
};
ProposedNames ProposeNames(const KTools::String& modelFileName);

/// The working directory when one has been set, else the folder of the model file.
KTools::String StartFolder(bool workingDirSet, const KTools::String& workingDirectory,
                           const KTools::String& modelFileName);

/// Folder, the path separator and the file name.
KTools::String JoinPath(const KTools::String& folder, const KTools::String& file);

/// The index into the import data's seven file patterns for the choosers of "getglobloc": 6 (".cdb"
/// only) for ANSYS (2), 1 for ABAQUS (4), 2 for NASTRAN (8), 3 for SIERRA (16), 4 for OXBOLT (32);
/// -1 (no patterns) for any other file type.
int PatternIndex(int fileType);

/// The outcome of a file chosen with one of the two Browse buttons of "getglobloc".
struct ChoiceCheck {
    bool identical = false;  ///< equal to the other field's name: not taken
    bool notCdb = false;     ///< ANSYS and the extension, in lower case, is not "cdb" (taken anyway)
};
ChoiceCheck CheckChoice(int fileType, const KTools::String& chosen, const KTools::String& otherName);

/// Those of `paths` that name an existing file or directory, in the order given.
KTools::List<KTools::String> ExistingPaths(const KTools::List<KTools::String>& paths);

}  // namespace GlobLocRules
