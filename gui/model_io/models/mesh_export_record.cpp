/*
 * Carries the export settings between the command and the wizard's data. StartRecord proposes
 * them, SetStartValues loads them, GetResult reads the choices back and SaveFlags turns the merge
 * choice into save flags.
 */
#include "gui/model_io/models/mesh_export_record.hpp"

namespace MeshExport {

void SetStartValues(MeshExportData& data, const MeshExportRecord& record)
{
    data.fileType.Set(record.fileType);
    // A plain string, so this assignment tells no observer, unlike the Set calls around it.
    data.fileName = record.fileName;
    data.hasGlobal.Set(record.hasGlobal);
    data.mergeGlobalLocal.Set(record.mergeGlobalLocal);
}

void GetResult(const MeshExportData& data, MeshExportRecord& record)
{
    record.fileType = data.fileType.Get();
    record.fileName = data.fileName;
    record.mergeGlobalLocal = data.mergeGlobalLocal.Get();
}

MeshExportRecord StartRecord(int analysisCode, const KTools::String& modelName, const KTools::String& globalFile)
{
    MeshExportRecord record;
    record.fileType = analysisCode;
    // A model "/runs/wing.fdb" gives "wing_EXPORT": folder and extension are both dropped.
    record.fileName = modelName.BaseName() + "_EXPORT";
    record.hasGlobal = !globalFile.IsEmpty();
    record.mergeGlobalLocal = record.hasGlobal;
    return record;
}

KTools::List<KCore::AnalysisFlags> SaveFlags(const MeshExportRecord& record)
{
    KTools::List<KCore::AnalysisFlags> flags;
    if (!record.mergeGlobalLocal) flags.Append(KCore::kNoMerge);
    return flags;
}

}  // namespace MeshExport
