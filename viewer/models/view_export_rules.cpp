/*
 * Works out export file names and the JPEG choice from the path, and adds or removes cracks' front
 * lines as their visibility changes.
 */
#include "viewer/models/view_export_rules.hpp"

#include "gui/command_logic/image_writers.hpp"
#include "viewer/models/viewer_drawing.hpp"

namespace Viewer {

KTools::String ExportFileName(const KTools::String& chosenPath, const KTools::String& itemName)
{
    return chosenPath.StripExtension() + "_" + itemName + "." + chosenPath.Extension();
}

bool IsJpegExportName(const KTools::String& path)
{
    return KelImage::IsJpegFileName(path);
}

KTools::String FrontLinesGroup(int crackIndex)
{
    return KTools::String::Format("cont_%d", crackIndex);
}

void ApplyCrackVisibility(KTools::List<CrackPost>& cracks, const KTools::List<bool>& flags,
                          KELView::DisplayManager& display, const std::function<void(int crack, bool on)>& showLabel)
{
    for (int i = 0; i < cracks.Count() && i < flags.Count(); ++i) {
        CrackPost& crack = cracks[i];
        const bool on = flags[i];
        // The old flag is tested first: a crack already shown loses its lines even when it stays
        // on. crack.on must therefore be updated only after this choice.
        if (crack.on) {
            display.ClearGroup(FrontLinesGroup(i));
        } else if (on) {
            DrawFrontNodeLines(crack, FrontLinesGroup(i), display);
        }
        crack.on = on;
        if (showLabel) showLabel(i, on);
    }
}

}  // namespace Viewer
