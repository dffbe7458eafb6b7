#pragma once
// The viewer's "Export Image...", "Export All..." and "Turn Cracks On/Off..." at work, over what
// the viewer gives them (ViewExportHost), so that its commands only hand their main object's
// members on. Images are PNG, or JPEG for a name ending in ".jpg" or ".jpeg" in any case. The
// chosen name is never created empty: "Export Image" writes it, "Export All" writes only the
// nine names built from it. A picture that cannot be written is shown in an error box (one box
// for a whole "Export All") and leaves no file behind.
#include <functional>

#include <fx.h>

#include "display/array2d.hpp"
#include "display/display_manager.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "viewer/models/crack_post.hpp"

namespace Viewer {

/// What the export commands use of the viewer. The functions may be empty where the viewer has
/// nothing of that kind (no legend, no status line).
struct ViewExportHost {
    FX::FXWindow* owner = nullptr;              ///< the main window: the dialogs' owner
    KELView::DisplayManager* display = nullptr; ///< the 3-D view captured; none: nothing to export
    /// Draws the first crack's legend and the shown crack-name callouts into a capture (through
    /// KELPixBufDC); not called without a crack.
    std::function<void(Array2D<unsigned>& image)> drawOverlays;
    int crackCount = 0;
    // Export All only.
    KTools::List<int> exportCodes;              ///< the export list's plot codes, in order
    KTools::List<KTools::String> exportNames;   ///< and their keys, parallel
    std::function<int()> currentPlot;
    std::function<void(int plotCode)> plot;
    std::function<bool()> pairsFound;
    std::function<void()> findPairs;            ///< may throw KTools::ExceptBase
    std::function<void(const KTools::String&)> pushStatus;
    std::function<void()> popStatus;
    /// The pause before each capture of Export All, so that the plot is fully on screen.
    int settleMilliseconds = 2000;
};

/// Captures the view, draws the overlays when a crack is loaded, and writes `path` (JPEG or PNG
/// by its name). False when the picture could not be written; no box is shown here.
bool ExportOneView(const ViewExportHost& host, const KTools::String& path);

/// "Export Image...": asks for a PNG or JPEG name and writes the view there; a failed write is
/// shown in a box. Nothing without a display.
void ExportImage(const ViewExportHost& host);

/// "Export All...": asks for a name, finds the most damaging pairs when not found yet, then for
/// each export entry plots it, lets the view repaint, waits and writes ExportFileName(name, key);
/// ends on the plot that was current. Writes that fail are shown in one box naming the first.
/// A pair search that fails is shown ("Error" with its message) and nothing is exported.
void ExportAll(const ViewExportHost& host);

/// "Turn Cracks On/Off...": the "Crack List" pop-up with one toggle per crack; after it is
/// dismissed the new choice is applied (ApplyCrackVisibility) and true is answered, for the
/// caller to replot. `showLabel` shows or hides a crack's name label (may be empty).
bool ChooseVisibleCracks(FX::FXWindow* owner, KTools::List<CrackPost>& cracks, KELView::DisplayManager& display,
                         const std::function<void(int crack, bool on)>& showLabel);

}  // namespace Viewer
