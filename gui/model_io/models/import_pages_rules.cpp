/*
 * Decides which page of the import wizard follows which, and carries values between the pages'
 * data and the record of an import. PageTable lists the possible successors of each page, the Next
 * functions return a position in that list, and SuccessorOf joins the two, so a reordered list
 * needs its function changed with it. StartRecord and SetStartValues supply the values on the way
 * in; TakeResult stores them on the way out.
 */
#include "gui/model_io/models/import_pages_rules.hpp"

#include <cstring>

#include "core/app/code_wrapper.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "ktools/io/settings.hpp"

namespace ImportPages {

namespace {

bool HasCandidates(const MeshImportData& data) { return data.candidateBcSets.Count() > 0; }

KTools::List<KTools::String> Names(std::initializer_list<const char*> names)
{
    KTools::List<KTools::String> out;
    for (const char* name : names) out.Append(KTools::String(name));
    return out;
}

}  // namespace

// Built on the first call and kept until the program ends, so pointers from FindPage stay valid.
// The start page lists the mesh file page twice so that import types 0, 1 and 2 can serve directly
// as positions.
const std::array<PageEntry, 8>& PageTable()
{
    static const std::array<PageEntry, 8> table = {{
        {kStart, "Select Type of Import", Names({kMeshFile, kMeshFile, kGetGlobLoc})},
        {kMeshFile, "Select Input Mesh File", Names({kSurf, kSubdiv, kExtra, kUnits, ""})},
        {kExtra, "Select Extra Load Files", Names({kSurf, kSubdiv, kUnits})},
        {kSurf, "Select Retained BC Surfaces", Names({kUnits})},
        {kUnits, "Specify the units used in FEM model", Names({""})},
        {kSubdiv, "Define a Local Submodel", Names({kGlobLoc})},
        {kGlobLoc, "Save the Files", Names({kSurf, kUnits})},
        {kGetGlobLoc, "Specify the Files", Names({kSurf, kExtra, kUnits})},
    }};
    return table;
}

const PageEntry* FindPage(const char* name)
{
    // strcmp must not be given a null pointer, so null is treated as an unknown page.
    if (name == nullptr) return nullptr;
    for (const PageEntry& entry : PageTable())
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

int StartNext(const MeshImportData& data)
{
    // 0 and 1 both lead to the mesh file page; an out-of-range type would index past the list.
    const int type = data.importType.Get();
    return type >= 0 && type <= 2 ? type : 0;
}

int MeshFileNext(const MeshImportData& data)
{
    // A read error comes before all other rules and picks the last entry, which names no page.
    if (data.readError) return 4;
    // Tested before the import type: with type 1 and extra load files the extra page comes first,
    // and ExtraNext then leads on to the submodel page.
    if (data.fileType.Get() == 2 && data.extraLoadFiles.Get()) return 2;
    if (data.importType.Get() == 1) return 1;
    return HasCandidates(data) ? 0 : 3;
}

int ExtraNext(const MeshImportData& data)
{
    // The position of the units page is 2 here and 3 in MeshFileNext, because this page's list has
    // no entry for itself.
    if (data.importType.Get() == 1) return 1;
    return HasCandidates(data) ? 0 : 2;
}

int GlobLocNext(const MeshImportData& data) { return HasCandidates(data) ? 0 : 1; }

int GetGlobLocNext(const MeshImportData& data)
{
    // The switch is honoured whatever the file type now is: it was set on the mesh file page.
    if (data.extraLoadFiles.Get()) return 1;
    return HasCandidates(data) ? 0 : 2;
}

KTools::String SuccessorOf(const char* page, const MeshImportData& data)
{
    const PageEntry* entry = FindPage(page);
    if (entry == nullptr) return KTools::String();
    int index = 0;
    // Pages with a single successor need no rule and keep position 0.
    if (entry->successors.Count() > 1) {
        const KTools::String name(page);
        if (name == kStart)
            index = StartNext(data);
        else if (name == kMeshFile)
            index = MeshFileNext(data);
        else if (name == kExtra)
            index = ExtraNext(data);
        else if (name == kGlobLoc)
            index = GlobLocNext(data);
        else if (name == kGetGlobLoc)
            index = GetGlobLocNext(data);
    }
    return entry->successors[index];
}

MeshImportRecord StartRecord(const KTools::Settings& settings)
{
    static const struct {
        const char* name;
        int code;
    } kCodes[] = {{"ANSYS", KCore::kModelAnsys},
                  {"ABAQUS", KCore::kModelAbaqus},
                  {"NASTRAN", KCore::kModelNastran},
                  {"SIERRA", KCore::kModelSierra},
                  {"OXBOLT", KCore::kModelOxbolt}};
    MeshImportRecord record;
    const KTools::String name = settings.ReadString("prog_defs", "fe_input");
    // A name that matches no row leaves the record's default file type in place.
    for (const auto& row : kCodes)
        if (name == row.name) record.fileType = row.code;
    record.unitsCode = UnitsCodes::StoredCode(settings, UnitsCodes::kFemUnitsKey);
    return record;
}

MeshImportRecord StartRecord(const KTools::Settings& settings, const int earlierUnitsCode)
{
    MeshImportRecord record = StartRecord(settings);
    // Zero stands for no earlier code, so the one from the settings is kept.
    if (earlierUnitsCode != 0) record.unitsCode = earlierUnitsCode;
    return record;
}

void SetStartValues(MeshImportData& data, const MeshImportRecord& record)
{
    data.fileType.Set(record.fileType);
    data.unitsCode = record.unitsCode;
}

// Moves the models out of data, so they must not be used there afterwards; the remaining values
// are assigned and stay readable.
void TakeResult(MeshImportData& data, MeshImportRecord& record)
{
    const int importType = data.importType.Get();
    record.importType = importType;
    record.fileType = data.fileType.Get();
    record.fileName = data.modelFileName;
    // For import type 0 a global name still left in data is not recorded, and the global model
    // held by the record is dropped below, so nothing of an earlier divided import survives.
    record.globalName = importType != 0 ? data.globalFileName : KTools::String();
    record.extraFiles = data.extraFiles;
    record.model = std::move(data.model);
    if (importType != 0)
        record.globalModel = std::move(data.globalModel);
    else
        record.globalModel.reset();
    record.retainedNodeIds = data.retainedNodeIds;
    record.retainCutSurf = data.retainCutSurf;
    record.unitsCode = data.unitsCode;
}

}  // namespace ImportPages
