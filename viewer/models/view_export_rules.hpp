#pragma once
// What the viewer's image export decides without a window: the file name of each plot quantity
// "Export All" writes, the image format a name asks for, and which cracks' front lines a new
// choice of visible cracks draws or removes. Names are built from the
// file-name part of the chosen path, so a dot in a folder name is never taken for the extension.
#include <functional>

#include "display/display_manager.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "viewer/models/crack_post.hpp"

namespace Viewer {

/// The file of one quantity: the chosen path without its extension, "_", the key, ".", the
/// extension ("D/p.png" and "maxK" give "D/p_maxK.png"; a name without an extension gives one
/// that ends in the dot).
KTools::String ExportFileName(const KTools::String& chosenPath, const KTools::String& itemName);

/// True when the name's extension is "jpg" or "jpeg" in any letter case: the file is written as
/// JPEG, every other as PNG.
bool IsJpegExportName(const KTools::String& path);

/// The display group of crack i's front node lines: "cont_<i>", i from 0.
KTools::String FrontLinesGroup(int crackIndex);

/// Applies a new choice of visible cracks (one flag per crack, in list order; cracks past the
/// end of `flags` keep theirs): a crack that was shown loses its "cont_<i>" group, a hidden one
/// turned on gets its front node lines drawn into it, `on` takes the flag, and `showLabel`
/// (when given) shows or hides the crack's name label. The caller replots.
void ApplyCrackVisibility(KTools::List<CrackPost>& cracks, const KTools::List<bool>& flags,
                          KELView::DisplayManager& display, const std::function<void(int crack, bool on)>& showLabel);

}  // namespace Viewer
