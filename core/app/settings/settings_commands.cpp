// The settings commands: the parameters the core keeps between commands (units, the transfer
// data, trim regions, the user extension file and the working directory). Each logs its title, writes
// itself to the session record when the core records, then acts.
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/settings_params.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"

namespace KCore {

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

}  // namespace

void KELCore::SetDisplayUnits(int code)
{
    KTools::Logger::Instance().Info("%s", "Set Display Units");
    if (recordingOn) {
        RecordArgs(static_cast<std::uint32_t>(code), "SetDisplayUnits");
        recorder.EndCommand();
    }
    displayUnits = Units(static_cast<std::uint32_t>(code));
}

void KELCore::SetFemUnits(int code)
{
    KTools::Logger::Instance().Info("%s", "Set Fem Units");
    if (recordingOn) {
        RecordArgs(static_cast<std::uint32_t>(code), "SetUnits");
        recorder.EndCommand();
    }
    femUnits = Units(static_cast<std::uint32_t>(code));
}

void KELCore::SetUnits(int code) { SetFemUnits(code); }

void KELCore::SetTransferModel(const KTools::FemModel& femModel, const KTools::FemResults& femResults)
{
    // The results are read while building only: the new data lets go of them before they go.
    KTools::FemResults copy(femResults);
    auto queries = std::make_unique<KTools::MeshTools>(femModel, &copy);
    queries->results = nullptr;
    transferModelQueries = std::move(queries);
}

int KELCore::SetTrimRegions(const List<int>& regions)
{
    KTools::Logger::Instance().Info("%s", "Set Trim Regions");
    if (recordingOn) {
        recorder.BeginCommand("SetTrimRegions");
        RecordArgs(KParams::TrimRegionsArgs{regions});
        recorder.EndCommand();
    }
    noCrackRegions.Clear();
    for (int i = 0; i < regions.Count(); ++i) noCrackRegions.Append(regions[i]);
    return noCrackRegions.Count();
}

void KELCore::SetUserExtensionsFile(const String& file, const List<UserExtFlags>& flags, bool load)
{
    KTools::Logger::Instance().Info("%s", "Set User Extension File");
    if (recordingOn) {
        List<String> names;
        for (int i = 0; i < flags.Count(); ++i) {
            const String word = KParams::kUserExtensionWords.WordOf(flags[i]);
            if (!word.IsEmpty()) names.Append(word);
        }
        recorder.BeginCommand("SetUserExtensionsFile");
        recorder.AddFileArg(KParams::UserExtensionsKeyword(KParams::kUserExtFileName), file);
        recorder.AddWordArg(KParams::UserExtensionsKeyword(KParams::kUserExtFlags), names);
        recorder.EndCommand();
    }
    if (!load) return;
    UserAPI& host = UserAPI::Instance();
    if (!host.LoadFile(file)) {
        // Python's own account of the failure goes with the error, the user's one report of it.
        KTools::Logger::Instance().Error(KTools::Translate("Python Import Error: %s"), file.CStr());
        throw UserExtensionFailed("Python Import Error", host.ErrorText(), host.ExitStatus());
    }
    int mask = 0;
    for (int i = 0; i < flags.Count(); ++i) mask |= static_cast<int>(flags[i]);
    host.SetExtensionFlags(mask);
    // A hook asked for that the file does not define would never run, without a word.
    const int missing = host.HooksEnabled() & ~host.HooksPresent();
    if (missing != 0) {
        const String hook = UserAPI::HookName(missing & -missing);
        const String why = String::Format(KTools::Translate("%s is not defined in %s"), hook.CStr(), file.CStr());
        KTools::Logger::Instance().Error("%s", why.CStr());
        throw UserExtensionFailed(hook, why);
    }
    if ((host.HooksEnabled() & UserAPI::kOnInitialize) && crackGrowth) {
        if (!host.Initialize(crackGrowth.get())) {
            KTools::Logger::Instance().Error("%s%s", KTools::Translate("Python on_initialize Error: "), file.CStr());
            throw UserExtensionFailed("Python on_initialize Error", host.ErrorText(), host.ExitStatus());
        }
    }
}

bool KELCore::SetWorkingDirectory(const String& directory)
{
    KTools::Logger::Instance().Info("%s", "Set Working Directory");
    if (recordingOn) {
        recorder.BeginCommand("SetWorkingDirectory");
        recorder.AddPathArg(KParams::WorkingDirectoryKeyword(KParams::kWorkingDirectory), directory);
        recorder.EndCommand();
    }
    const String previous = workingDirectory;
    workingDirectory = directory;
    recorder.SetDirectory(directory);
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(directory.CStr()), error);
    if (error || directory.IsEmpty()) {
        workingDirectory = previous;
        recorder.SetDirectory(previous);
        KTools::Logger::Instance().Warning(KTools::Translate("Error accessing directory: %s"), directory.CStr());
        return false;
    }
    if (directory != previous)
        KTools::Logger::Instance().Warning(KTools::Translate("Work directory set to: %s"), directory.CStr());
    return true;
}

// The reads of the settings front: what the core holds, as it holds it.
const KTools::String& KELCore::BuildDate() const { return buildDate; }

const KTools::String& KELCore::BuildNumber() const { return buildNumber; }

const Recorder& KELCore::CommandRecorder() const { return recorder; }

const Units& KELCore::DisplayUnits() const { return displayUnits; }

const Units& KELCore::FemUnits() const { return femUnits; }

const KTools::String& KELCore::SessionLogName() const { return sessionLogName; }

const KTools::String& KELCore::WorkingDirectory() const { return workingDirectory; }

}  // namespace KCore
