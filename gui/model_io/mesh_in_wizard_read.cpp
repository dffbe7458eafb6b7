// The import wizard's two reads. The reading and checking are the toolkit-free input checks;
// here their messages become modal boxes owned by the page that asked for the read, and a read
// that fails marks the wizard and keeps the page that asked. A read runs under a status pop-up
// with Cancel: the wizard and the main window repaint meanwhile, and Cancel stops the read.
#include <optional>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "gui/model_io/models/input_checks.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

MessageKind KindOf(CheckMessage::Kind kind)
{
    switch (kind) {
    case CheckMessage::Kind::Error: return MessageKind::Error;
    case CheckMessage::Kind::Warning: return MessageKind::Warning;
    case CheckMessage::Kind::Question: return MessageKind::Question;
    case CheckMessage::Kind::Information: break;
    }
    return MessageKind::Information;
}

// Shows the message, translated, over `page`; true for Yes or OK.
bool Show(KELWizardPanel* page, const CheckMessage& message)
{
    KTools::String text = ExpandMessage(KTools::Translate(message.text.CStr()), message.argument);
    if (!message.detail.IsEmpty()) text = text + "\n\n" + message.detail;
    const FX::FXuint answer = UiPrompter::Current().Message(KindOf(message.kind), page,
                                                            KTools::Translate(message.title.CStr()), text.CStr());
    if (message.kind == CheckMessage::Kind::Question) return answer == KELMessageBox::ID_CLICKED_YES;
    return true;
}

// The status pop-up of one read, until the first message of the read or its checks.
class ReadStatus {
public:
    ReadStatus(KELWizardPanel* page, const KTools::String& fileName)
    {
        const KTools::String line =
            KTools::String::Format(KTools::Translate("Reading %s ..."), fileName.FileName().CStr());
        status_.emplace(page, KTools::Translate("Import Status"), line.CStr());
    }
    /// Shows `message` over `page` once the pop-up is gone.
    bool Ask(KELWizardPanel* page, const CheckMessage& message)
    {
        status_.reset();
        return Show(page, message);
    }

private:
    std::optional<KELWorkStatus> status_;
};

}  // namespace

bool MeshInWizard::ReadModelChecked(KELWizardPanel* page, bool collect)
{
    const auto* word = static_cast<const int*>(DataOfKind("check_mesh_opts", KELDataMixin::kInt));
    const int checkWord = word != nullptr ? *word : 0;
    ReadStatus status(page, data.modelFileName);
    return ReadImportModel(data, checkWord, collect,
                           [page, &status](const CheckMessage& message) { return status.Ask(page, message); });
}

bool MeshInWizard::ReadGlobalModel(KELWizardPanel* page)
{
    // A global file that cannot be read is reported at once, and the page that asked stays: a
    // null global model handed on would only fail later, far from the file's name.
    ReadStatus status(page, data.globalFileName);
    return ReadImportGlobalModel(data,
                                 [page, &status](const CheckMessage& message) { return status.Ask(page, message); });
}
