#include "gui/app/kelvane_entry.hpp"

#include <fx.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "core/app/state/core_owner.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "display/gl_choice.hpp"
#include "kel_build_stamp.hpp"
#include "gui/app/entry_options.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/framework/process_objects.hpp"
#include "gui/app/start_gui.hpp"
#include "gui/app/framework/entry_settings.hpp"
#include "gui/app/framework/timing_reports.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_batch.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"

namespace {

// The installation directory for this process and the programs it starts, unless the user set
// one (a set but empty value counts as set).
void PrepareInstallPath(const char* argv0, KTools::Logger& log, bool alreadySet)
{
    if (alreadySet) return;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const KTools::String dir =
        KelvaneInstallDirectory(argv0 != nullptr ? argv0 : "", ec ? KTools::String() : self.string().c_str());
    if (::setenv("KELVANE_PATH", dir.CStr(), 1) != 0) log.Warning("%s", KTools::Translate("Failed to get/set KELVANE_PATH env"));
}

// The warning for a file that does not open, with the system's reason when `error` (an errno) has one.
void CannotOpen(KTools::Logger& log, const KTools::String& name, int error = 0)
{
    const KTools::String text = KTools::String::Format(KTools::Translate("File Error: cannot open %s"), name.CStr());
    if (error == 0)
        log.Warning("%s", text.CStr());
    else
        log.Warning("%s (%s)", text.CStr(), KTools::SystemErrorText(error).CStr());
}

// A record file is read as a regular file and nothing else: a folder under that name cannot be
// read, and opening a FIFO would wait for a writer.
bool CanReadRecord(const KTools::String& name)
{
    if (!KTools::FileExists(name.CStr())) return false;
    std::ifstream record(name.CStr(), std::ios::in | std::ios::binary);
    return record.is_open();
}

int RunBatch(KCore::KELCore& core, const KTools::String& recordFile, int argc, char** argv, KTools::Logger& log)
{
    KclCommandTable commands;
    {
        // The batch road opens (and empties) the log again; this only finds out whether it can.
        errno = 0;
        std::ofstream probe(kKclBatchLogName, std::ios::out | std::ios::trunc);
        if (!probe.is_open()) {
            CannotOpen(log, kKclBatchLogName, errno);
            return 1;
        }
    }
    BuildCommandTable(&core, nullptr, commands, argc, argv);
    if (!CanReadRecord(recordFile)) {
        CannotOpen(log, recordFile);
        return 1;
    }
    // A failing statement does not come back: the batch road writes its box and the status,
    // flushes playback.log and ends the process with the statement's code.
    const int code = KclPlayBatch(core, commands, recordFile);
    WriteBatchTimingReport();
    return code;
}

int RunGui(KCore::KELCore* core, int glOption, int argc, char** argv)
{
    KelProcess::RequestedGlVersion() = RequestedGlVersion(glOption, KTools::Settings::Instance());
    // The display chooses its back end from this at its first render.
    KELView::SetGlRequest(KelProcess::RequestedGlVersion() == 1 ? KELView::kGlV1 : KELView::kGlV45);
    auto* app = new FX::FXApp("", "");
    KelvaneObject* appObject = nullptr;
    StartGui(argc, argv, core, app, appObject);
    const int code = app->run();
    WriteTimingReports(appObject);
    // The main window goes with the toolkit application; the GUI never outlives the core.
    delete appObject;
    delete app;
    return code;
}

}  // namespace

KTools::String KelvaneInstallDirectory(const KTools::String& argv0, const KTools::String& selfExe)
{
    const KTools::String dir = argv0.DirName();
    if (!dir.IsEmpty()) return dir;
    return selfExe.DirName();
}

int KelvaneMain(int argc, char** argv)
{
    const bool installPathSet = std::getenv("KELVANE_PATH") != nullptr;
    KTools::Logger& log = KTools::Logger::Instance();
    log.AddStdErrHandler(KTools::kLogWarning);
    PrepareInstallPath(argc > 0 ? argv[0] : nullptr, log, installPathSet);

    KelEntryOptions options;
    KelOptionError error;
    if (!ReadEntryOptions(argc, argv, options, error)) {
        log.Log(error.level, error.message);
        std::fputs(EntryUsageText().CStr(), stderr);
        return 1;
    }
    if (options.help) {
        std::fputs(EntryHelpText().CStr(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Without the wrappers every analysis code is unsupported: no model would open, no analysis run.
    KCore::InstallCodeWrappers();
    const KCore::CoreHandle core = KCore::MakeCore();
    KCore::SettingsFrontOf(*core).SetBuildInfo(KelBuild::kBuildNumber, KelBuild::kBuildDate);
    StartSettings(KTools::Settings::Instance(), options.language, log);

    if (!options.guiMode) return RunBatch(*core, options.batchFile, argc, argv, log);
    return RunGui(core.get(), options.glOption, argc, argv);
}
