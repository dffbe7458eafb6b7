#pragma once
// The rules of the first pages of the analysis options wizard, free of any toolkit: which run
// options page the code page leads to, and when the growth code page, the static code page and
// the database file page let the user go on. The pages ask these functions on every update.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KelSetup {

/// The index among the code page's successors "Ansys", "Abaqus", "Nastran", "Sierra", "Oxbolt":
/// 0 for 2, 1 for 4, 2 for 8, 3 for 16, 4 for 32, and 0 for any other value.
int CodePageIndex(int code);

/// Why the growth code page holds the user back.
enum class GrowthRefusal { kNone, kEmptyName, kNegativeStep, kBlankInName, kUnsafeName };

/// Growth code page: the base name must not be empty, the step not negative, and the file-name
/// part of the base name free of blanks and made only of letters, digits, ".", "_" and "-" (the
/// name goes into job and file names of the run); blanks in the folder part are allowed.
GrowthRefusal GrowthCodePageRefusal(const KTools::String& baseName, int step);
inline bool GrowthCodePageValid(const KTools::String& baseName, int step)
{
    return GrowthCodePageRefusal(baseName, step) == GrowthRefusal::kNone;
}

/// Static code page: a code between 2 and 32 inclusive.
bool StaticCodePageValid(int code);

/// Why the file page holds the user back.
enum class FileRefusal { kNone, kEmpty, kUncrackedName, kBlankInName, kUnsafeName, kOpenDatabase, kGlobalModel };

/// True when `a` and `b` name the same file once both are made absolute (a relative name
/// against the process's working folder, which is the core's) and resolved through symbolic
/// links, "." and ".." as far as they exist (the files need not exist). Empty names match nothing.
bool SameFile(const KTools::String& a, const KTools::String& b);

/// File page: `chosen` the chooser's full path. Refused when empty; when its base name equals
/// `uncrackedName` exactly; when its file-name part holds a blank or another character than
/// letters, digits, ".", "_" and "-"; when it is the same file as `openDatabase` or
/// `globalModel` (either may be empty: then not checked).
FileRefusal FilePageRefusal(const KTools::String& chosen, const KTools::String& uncrackedName,
                            const KTools::String& openDatabase, const KTools::String& globalModel);

/// The message a page shows for a refusal that the page's fixed texts do not explain (the
/// unsafe names and the protected files), translated; empty for the others.
KTools::String GrowthRefusalText(GrowthRefusal refusal);
KTools::String FileRefusalText(FileRefusal refusal);

}  // namespace KelSetup
