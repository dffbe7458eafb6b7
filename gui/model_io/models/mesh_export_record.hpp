#pragma once
// What the model export wizard and the export command exchange (the record) and what the wizard
// holds while its page is shown (the export data), with the command's rules around them: the
// proposed file name and the flags the core's save is given. Free of any toolkit.
#include <array>

#include "core/app/state/core_flags.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// The record of one export: the command fills it before the wizard runs and reads it back after
/// Finish.
struct MeshExportRecord {
    int fileType = 4;  ///< 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA, 32 OXBOLT
    KTools::String fileName;
    bool hasGlobal = false;          ///< the current model has a global model
    bool mergeGlobalLocal = false;   ///< "Merge global and local portions"
};

/// The export wizard's members, in the order the wizard holds them. Its page keeps a plain
/// pointer to this and owns nothing of it.
struct MeshExportData {
    ObsInt fileType{4};
    KTools::String fileName;
    std::array<KTools::String, 7> filePatterns;
    ObsBool hasGlobal{false};
    ObsBool mergeGlobalLocal{false};
};

namespace MeshExport {

/// The record's four values into the data, through the observed values so that the page follows.
void SetStartValues(MeshExportData& data, const MeshExportRecord& record);
/// The file type, the file name and the merge choice of the data into the record; has global is
/// the command's own and stays as it is.
void GetResult(const MeshExportData& data, MeshExportRecord& record);

/// The record the command starts the wizard with: the model's analysis code, the base name of
/// the current model file followed by "_EXPORT", and has global and merge both set exactly when
/// the model has a global model file.
MeshExportRecord StartRecord(int analysisCode, const KTools::String& modelName, const KTools::String& globalFile);

/// The flags of the core's mesh save: "NO_MERGE" when the portions are not to be merged, none
/// otherwise.
KTools::List<KCore::AnalysisFlags> SaveFlags(const MeshExportRecord& record);

}  // namespace MeshExport
