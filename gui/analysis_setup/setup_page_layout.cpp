/*
 * Builds the widgets that the set-up pages stack, and puts file questions, error boxes and the
 * command dialog to the engineer for them. The error boxes and the command dialog run through
 * UiPrompter::Current(), so a scripted prompter can answer them. Nothing is kept here between
 * calls: results leave as return values or through reference parameters, and the one lasting state
 * touched is the settings' "directory". Widgets are created under a parent, which owns them as FOX
 * does, so callers must not delete them.
 */
#include "gui/analysis_setup/setup_page_layout.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
using KTools::String;

namespace SetupPage {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

FXGroupBox* Group(FXComposite* parent, const FXString& title) { return new FXGroupBox(parent, title, kGroupOpts); }

FXHorizontalFrame* Row(FXComposite* parent, FXuint opts)
{
    return new FXHorizontalFrame(parent, opts, 0, 0, 0, 0, 2, 2, 2, 2);
}

bool Readable(const String& path)
{
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing: a path that does not exist
    // answers false here and is then turned down by the open below.
    if (path.IsEmpty() || std::filesystem::is_directory(path.CStr(), ec)) return false;
    std::ifstream in(path.CStr());
    return in.is_open();
}

String TranslatedPatterns(const KelStrings& extensions, const KelStrings& descriptions)
{
    // Translated one for one and in order, so that the positions still match those of
    // `extensions`.
    KelStrings translated;
    for (const String& d : descriptions) translated.Append(KTools::Translate(d.CStr()));
    return BuildFilePatterns(extensions, translated);
}

bool AskFile(FXWindow* owner, const String& patterns, const String& title, bool keepDirectory, String& path)
{
    KTools::Settings& settings = KTools::Settings::Instance();
    // Read before the chooser runs, since the chooser can replace the setting and the old folder
    // would then be lost.
    const String directory = settings.ReadString("SETTINGS", "directory");
    std::ifstream in;
    const bool chosen = AskOpenFile(owner, patterns, in, path, title);
    in.close();
    if (keepDirectory) {
        // Written back after Cancel too; only a chosen file calls for the Save.
        settings.WriteString("SETTINGS", "directory", directory);
        if (chosen) settings.Save();
    }
    return chosen;
}

void ShowGlobalFileMissing(FXWindow* owner)
{
    UiPrompter::Current().Message(MessageKind::Error, owner, KTools::Translate("File Error"),
                                  Tr("Global file missing or not found!\nInclude full path in "
                                     "Preferences\nor copy file to working directory!"),
                                  MBOX_OK);
}

void ShowConnectGlobalError(FXWindow* owner, bool missing, const String& readError)
{
    // With `missing` the reason is ignored; otherwise it stands on a second line, which stays
    // blank when `readError` is empty.
    const FXString text =
        missing ? Tr("Global file missing or not found.")
                : FXString(String::Format("%s\n%s", KTools::Translate("Global file could not be read."), readError.CStr())
                               .CStr());
    UiPrompter::Current().Message(MessageKind::Error, owner, KTools::Translate("File Error"), text, MBOX_OK);
}

ExtraConnectionsBox AddExtraConnectionsBox(FXComposite* boxes, ObsInt& selected, FXObject* target, FXSelector addId,
                                           FXSelector deleteId)
{
    constexpr int kConnectionRows = 3;
    auto* box = new FXGroupBox(boxes, Tr("Additional local/global connections:"), kGroupOpts);
    auto* listFrame = new FXVerticalFrame(box, FXuint(LAYOUT_FILL_X) | FRAME_SUNKEN, 0, 0, 0, 0, 0, 0, 0, 0);
    ExtraConnectionsBox built;
    // The list is bound to the address of `selected`, which therefore has to outlive it.
    built.list = new KELIntListObs(&selected, listFrame, nullptr, 0, LAYOUT_FILL_X);
    built.list->setNumVisible(kConnectionRows);
    FXHorizontalFrame* row = Row(box);
    built.add = new FXButton(row, Tr("Add Connection"), nullptr, target, addId);
    built.remove = new FXButton(row, Tr("Delete Connection"), nullptr, target, deleteId);
    return built;
}

void FillConnectionList(FXList* list, const KelStrings& labels)
{
    list->clearItems();
    if (labels.Count() == 0) {
        // This row makes the list one item long when no connection is defined, so the number of
        // items is not the number of connections and row 0 may stand for none.
        list->appendItem(Tr("<none defined>"));
    } else {
        for (const String& label : labels) list->appendItem(FXString(label.CStr()));
    }
}

void EditConnectCommand(FXWindow* owner, const FXString& caption, const KELWizard* wizard, String& command,
                        const CommandBuilder& build)
{
    AnalCommandDialog dialog(owner, caption);
    // A copy, so that a built text reaches `command` only when accepted: Cancel on an empty
    // command leaves it empty, whatever the dialog showed.
    String text = command;
    if (text.IsEmpty()) {
        // GetInt answers 0 for an entry that holds no integer.
        const String base = wizard != nullptr ? wizard->GetText("base_name") : String();
        const int step = wizard != nullptr ? wizard->GetInt("current_step") : 0;
        // `build` is called only for an empty command, and must hold a function by then; without a
        // wizard it gets an empty name and step 0.
        text = build(base, step);
    }
    dialog.command.Set(text);
    // Any nonzero answer accepts. An emptied text is taken as well, which makes the next call
    // build one again.
    if (UiPrompter::Current().RunModal(dialog) != 0) command = dialog.command.Get();
}

}  // namespace SetupPage
