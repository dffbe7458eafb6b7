// The File menu's "Playback..." and the Advanced menu's "Read User Extensions...": a record of
// the command language played through the script commands inside the running program, and a
// user hook file loaded into the user-hook interface with the hooks the user chooses recorded
// in the core.
//
// A record may come from anywhere, and its statements may start programs (an analysis code, a
// Python pre-processor) or import Python files. Before a played record starts anything outside
// the program the user is shown what it names and asked; a No plays nothing. A statement that
// fails stops the playback with an error box; the program and its model live on.
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include <fx.h>

#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "fracture/rates/user_api.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/file_display/model_io_dialogs.hpp"
#include "gui/growth_plan/options/user_extension_opts.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/language/outside_runs.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

namespace {

using KTools::String;
using KTools::Translate;

// Whether `path` names the record the session is writing (the same text, or the same file
// reached another way).
bool IsSessionRecord(const String& path, const String& sessionLog)
{
    if (sessionLog.IsEmpty()) return false;
    if (path == sessionLog) return true;
    std::error_code ec;
    return std::filesystem::equivalent(path.CStr(), sessionLog.CStr(), ec) && !ec;
}

// The question before a record that starts programs or imports scripts: true to play it.
bool OutsideRunsAllowed(KelvaneObject* app, const String& path)
{
    const KTools::List<KclOutsideRun> runs = KclListOutsideRuns(path);
    if (runs.Count() == 0) return true;
    String list;
    for (const KclOutsideRun& run : runs)
        list += String::Format("    %s %s: %s  (%s, %s %d)\n", run.command.CStr(), run.parameter.CStr(),
                               run.value.CStr(), run.file.FileName().CStr(), Translate("line"), run.line);
    FX::FXString text;
    text.format(Translate("This file will start or load these programs and scripts:\n\n%s\nPlay it back?"),
                list.CStr());
    return UiPrompter::Current().Message(MessageKind::Question, app->mainWindow, Translate("Playback"), text,
                                         FX::MBOX_YES_NO) == KELMessageBox::ID_CLICKED_YES;
}

// The status text of a playback, taken off however the playback ends.
class PlaybackStatus {
public:
    explicit PlaybackStatus(KELMainWindow* window) : window_(window)
    {
        if (window_ != nullptr) window_->SetStatusText(Translate("Playing back session commands ..."));
    }
    ~PlaybackStatus()
    {
        if (window_ != nullptr) window_->ClearStatusText();
    }
    PlaybackStatus(const PlaybackStatus&) = delete;
    PlaybackStatus& operator=(const PlaybackStatus&) = delete;

private:
    KELMainWindow* window_;
};

// Plays `input` on `engine`. A failing statement stops the playback (never the program): its
// report comes back as the error box.
void PlayStopping(KelvaneObject* app, KclPlayback& engine, std::istream& input, const String& path)
{
    const PlaybackStatus status(app->mainWindow);
    const KclFatalHandlerScope stopHere(&KclStopPlayback);
    try {
        engine.Run(input, path);
    } catch (const KclPlaybackStopped& stopped) {
        String message;
        for (const String& line : stopped.lines) {
            if (!message.IsEmpty()) message += "\n";
            message += line;
        }
        if (message.IsEmpty()) message = String::Format(Translate("Playback stopped with status %d"), stopped.status);
        app->ShowError(message);
    }
}

// Takes the engine out of the holder again however the playback ends.
class InstalledEngine {
public:
    explicit InstalledEngine(std::unique_ptr<KclPlayback> engine) { GetPlaybackHolder() = std::move(engine); }
    ~InstalledEngine() { GetPlaybackHolder().reset(); }
    InstalledEngine(const InstalledEngine&) = delete;
    InstalledEngine& operator=(const InstalledEngine&) = delete;
    KclPlayback& Engine() { return *GetPlaybackHolder(); }
};

// The user-extension flag of the core for each hook, in the order the core records them; the
// hook of each is the user-hook interface's own reading of the flag.
constexpr KCore::UserExtFlags kExtensionFlags[] = {
    KCore::USER_INITIALIZE, KCore::USER_NEW_POINT,  KCore::USER_KINK_ANG, KCore::USER_CYCLES_RATE,
    KCore::USER_TIME_RATE,  KCore::USER_START_STEP, KCore::USER_END_STEP,
};

}  // namespace

Kui::KuiStateToken* CmdPlayback::Execute()
{
    KelvaneObject* app = App();
    KCore::KELCore* core = app->core;
    KTools::List<String> extensions;
    extensions.Append("log");
    extensions.Append("kel");
    KTools::List<String> names;
    names.Append(Translate("Session"));
    names.Append(Translate("KEL Command"));
    std::ifstream input;
    String path;
    if (!AskOpenFile(app->mainWindow, extensions, names, input, path, Translate("playback session file")))
        return nullptr;

    const String dir = path.DirName();
    if (!(app->workingDirSet && KCore::SettingsFrontOf(*core).WorkingDirectory() == dir)) app->SetWorkingDirectory(dir);

    if (IsSessionRecord(path, KCore::SettingsFrontOf(*core).SessionLogName())) {
        UiPrompter::Current().Message(MessageKind::Error, app->mainWindow, Translate("Error with session playback"),
                                      Translate("Cannot playback current open session file!"), FX::MBOX_OK);
        return nullptr;
    }
    if (!OutsideRunsAllowed(app, path)) return nullptr;

    if (GetPlaybackHolder() != nullptr) {
        // A playback is running (this command was played): the file joins it.
        PlayStopping(app, *GetPlaybackHolder(), input, path);
    } else {
        app->StartSessionLog(path);
        // The program's arguments reach Include and Submodeler, which only keep them.
        int argc = 0;
        char** argv = nullptr;
        if (app->mainWindow != nullptr) {
            argc = app->mainWindow->getApp()->getArgc();
            argv = const_cast<char**>(app->mainWindow->getApp()->getArgv());
        }
        // The log is attached to no file: echoes and error listings written to it are dropped.
        auto log = std::make_unique<std::ofstream>();
        auto table = std::make_unique<KclCommandTable>();
        BuildCommandTable(core, log.get(), *table, argc, argv);
        {
            InstalledEngine installed(std::make_unique<KclPlayback>(table.get(), log.get(), core));
            PlayStopping(app, installed.Engine(), input, path);
        }
    }
    input.close();

    if (KCore::ModelFrontOf(*core).CurrentModel()) {
        app->RebuildDisplayAndResetView();
        // The crack views take the user's projection: parallel when ortho_view is set.
        const bool ortho = KTools::Settings::Instance().ReadBool("kel_3d_view_func", "ortho_view");
        app->MakeCrackNamedViews(!ortho);
        app->UpdateWindowTitle();
    }
    return nullptr;
}

Kui::KuiStateToken* CmdUserExtension::Execute()
{
    KelvaneObject* app = App();
    String path;
    {
        std::ifstream input;
        if (!AskOpenFile(app->mainWindow, "py", "Python", input, path)) return nullptr;
    }

    UserAPI& hooks = UserAPI::Instance();
    if (!hooks.LoadFile(path)) {
        KELPopupFrame popup(OwnerOrRoot(app->mainWindow), Translate("Python File Error"));
        new UserExtensionError(popup.contentFrame, Translate("Python import error"), hooks.ErrorText());
        UiPrompter::Current().RunModal(popup);
        return nullptr;
    }

    KELDialogBox dialog(OwnerOrRoot(app->mainWindow), Translate("Python File Options"));
    auto* panel = new UserExtensionOpts(dialog.container);
    panel->LoadOptions();
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;
    panel->StoreOptions();

    const int chosen = hooks.HooksEnabled();
    KTools::List<KCore::UserExtFlags> flags;
    int flagBits = 0;
    for (const KCore::UserExtFlags flag : kExtensionFlags) {
        if ((UserAPI::HooksFromExtensionFlags(flag) & chosen) == 0) continue;
        flags.Append(flag);
        flagBits |= flag;
    }
    hooks.SetExtensionFlags(flagBits);
    try {
        KCore::SettingsFrontOf(*app->core).SetUserExtensionsFile(hooks.FileName(), flags, false);
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
    }
    return nullptr;
}
