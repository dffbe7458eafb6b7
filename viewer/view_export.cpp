#include "viewer/view_export.hpp"

#include <chrono>
#include <thread>

#include "gui/base/obs_values.hpp"
#include "gui/command_logic/image_writers.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/except.hpp"
#include "viewer/models/view_export_rules.hpp"

namespace Viewer {

using KTools::String;

namespace {

const KelStrings kImageExtensions{String("png"), String("jpg")};
const KelStrings kImageDescriptions{String("png file"), String("jpeg file")};

// The status text pushed for the length of one export, popped however it ends.
class StatusText {
public:
    StatusText(const ViewExportHost& host, const String& text) : host_(host)
    {
        if (host_.pushStatus) host_.pushStatus(text);
    }
    ~StatusText()
    {
        if (host_.popStatus) host_.popStatus();
    }
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;

private:
    const ViewExportHost& host_;
};

// Lets the view repaint and settle: the toolkit's pending events, then a pause that keeps
// answering them, so that the plot is fully on screen before it is read back.
void LetTheViewSettle(FX::FXApp* app, int milliseconds)
{
    if (app != nullptr) app->runWhileEvents();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (app != nullptr) app->runWhileEvents();
    }
}

}  // namespace

bool ExportOneView(const ViewExportHost& host, const String& path)
{
    if (host.display == nullptr) return false;
    Array2D<unsigned> image = host.display->CaptureImage();
    if (host.crackCount > 0 && host.drawOverlays) host.drawOverlays(image);
    return IsJpegExportName(path) ? KelImage::WriteJpegImage(path, image) : KelImage::WritePngImage(path, image);
}

void ExportImage(const ViewExportHost& host)
{
    if (host.display == nullptr) return;  // nothing loaded and no view: nothing to capture
    // The name only: the file is made by the writer, so a failed write leaves no empty file.
    String path;
    if (!AskSaveFileName(host.owner, kImageExtensions, kImageDescriptions, path)) return;
    if (!ExportOneView(host, path)) ShowWriteError(host.owner, path);
}

void ExportAll(const ViewExportHost& host)
{
    if (host.display == nullptr) return;
    // The chosen name is only the pattern of the nine names: it is never created.
    String chosen;
    if (!AskSaveFileName(host.owner, kImageExtensions, kImageDescriptions, chosen)) return;
    StatusText status(host, "Exporting all plot files...");

    if (host.pairsFound && host.findPairs && !host.pairsFound()) {
        try {
            host.findPairs();
        } catch (const KTools::ExceptBase& e) {
            UiPrompter::Current().Message(MessageKind::Error, host.owner, "Error", FX::FXString(e.Message().CStr()),
                                          FX::MBOX_OK);
            return;
        }
    }

    const int remembered = host.currentPlot ? host.currentPlot() : 0;
    FX::FXApp* app = host.owner != nullptr ? host.owner->getApp() : FX::FXApp::instance();
    String firstFailed;
    const int count = host.exportCodes.Count() < host.exportNames.Count() ? host.exportCodes.Count()
                                                                           : host.exportNames.Count();
    for (int i = 0; i < count; ++i) {
        if (host.plot) host.plot(host.exportCodes[i]);
        LetTheViewSettle(app, host.settleMilliseconds);
        const String file = ExportFileName(chosen, host.exportNames[i]);
        if (!ExportOneView(host, file) && firstFailed.IsEmpty()) firstFailed = file;
    }
    if (host.plot) host.plot(remembered);
    if (!firstFailed.IsEmpty()) ShowWriteError(host.owner, firstFailed);
}

bool ChooseVisibleCracks(FX::FXWindow* owner, KTools::List<CrackPost>& cracks, KELView::DisplayManager& display,
                         const std::function<void(int crack, bool on)>& showLabel)
{
    ObsList<bool> flags;
    KTools::List<String> names;
    for (const CrackPost& crack : cracks) {
        const bool on = crack.on;
        flags.Append(&on);
        names.Append(crack.name);
    }
    {
        KELPopupFrame popup(owner, "Crack List");
        auto* frame = new FX::FXVerticalFrame(popup.contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        new KELScrollToggleList(&flags, names, 30, frame);
        UiPrompter::Current().RunModal(popup);
    }
    ApplyCrackVisibility(cracks, flags, display, showLabel);
    return true;
}

}  // namespace Viewer
