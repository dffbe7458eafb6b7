#pragma once
// The file names the GUI hands the core: a file in the working directory by its name alone, as
// the session record names it, so that the database written from the GUI names its companion
// files as the same record played back names them, and moves with its folder.
#include "ktools/base/string.hpp"

namespace KelLogic {

/// `path`'s file name when its folder is `folder` (a final separator on either aside), else
/// `path` unchanged; an empty `folder` leaves every path unchanged.
KTools::String NameInFolder(const KTools::String& path, const KTools::String& folder);

}  // namespace KelLogic
