/*
 * Shows the boxes of the analysis file check through the current prompter and wraps that in a
 * callback the check can call.
 */
#include "gui/commands/base/analysis_file_notice.hpp"

#include <cstring>

#include <fx.h>

#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KelCmd {

void ShowAnalysisFileBox(FX::FXWindow* owner, const KelLogic::AnalysisFileBox& box)
{
    // Compares the untranslated title, so the choice doesn't depend on the language; a title other
    // than the warning one becomes an error.
    const MessageKind kind =
        std::strcmp(box.title, KelLogic::kAnalysisWarningTitle) == 0 ? MessageKind::Warning : MessageKind::Error;
    const KTools::String text = KTools::String::Format(KTools::Translate(box.format), box.name.CStr());
    UiPrompter::Current().Message(kind, owner, KTools::Translate(box.title), FX::FXString(text.CStr()), FX::MBOX_OK);
}

KelLogic::AnalysisFileNotice AnalysisFilePrompterNotice(FX::FXWindow* owner)
{
    // Captures the bare pointer, so the owner window must outlive the callback.
    return [owner](const KelLogic::AnalysisFileBox& box) { ShowAnalysisFileBox(owner, box); };
}

}  // namespace KelCmd
