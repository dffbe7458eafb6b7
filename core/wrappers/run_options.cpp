/*
 * Picks a settings section by model type and reads its keys over the fields of the caller's
 * record. The field's current value goes into each read as the default, so the caller must set its
 * own defaults before the call, not after.
 */
#include "core/wrappers/run_options.hpp"

#include "core/app/code_wrapper.hpp"

namespace KCore {

void ReadSharedRunSettings(const KTools::Settings& settings, int model_type, AnalysisOptions& options)
{
    const char* section = nullptr;
    switch (model_type) {
    case kModelAnsys: section = "kel_ansys"; break;
    case kModelAbaqus: section = "kel_abaqus"; break;
    case kModelNastran: section = "kel_nastran"; break;
    case kModelSierra: section = "kel_sierra"; break;
    case kModelOxbolt: section = "kel_oxbolt"; break;
    // An unknown model type leaves the record untouched.
    default: return;
    }
    options.executable = settings.ReadString(section, "executable", options.executable);
    if (model_type == kModelAnsys || model_type == kModelAbaqus || model_type == kModelNastran) {
        options.include_path = settings.ReadBool(section, "include_path", options.include_path);
        options.del_anal_files = settings.ReadBool(section, "delete_files", options.del_anal_files);
        options.del_file_list = settings.ReadStringOver(section, "delete_file_list", options.del_file_list);
    }
    // Decided by the record's class, not by model_type: a plain AnalysisOptions passed for SIERRA
    // skips num_procs.
    if (auto* sierra = dynamic_cast<SierraOutOptions*>(&options))
        sierra->num_procs = settings.ReadInt(section, "num_procs", sierra->num_procs);
}

}  // namespace KCore
