#pragma once
// The file types of the dialog that asks where a missing file went, shared by the commands that
// look for the files a database names.
#include "gui/kit/dialogs/ask_file.hpp"
#include "ktools/base/string.hpp"

/// One pattern named `patternName` with the lower-cased extension of `name` when it has one;
/// else the model file types of `availableCodes` (KelvaneObject::FileTypeExtensions and names).
void LocatePatterns(const KTools::String& name, const KTools::String& patternName, int availableCodes,
                    KelStrings& extensions, KelStrings& names);
