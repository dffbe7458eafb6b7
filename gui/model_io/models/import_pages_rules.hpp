#pragma once
// The import wizard's page table and the rules by which each page names its successor, over the
// import data alone (no toolkit): the pages' NextPage answers with these, and the tests walk every
// road of the wizard through them. Also the two exchanges with the import command's record.
#include <array>

#include "gui/model_io/models/mesh_import_data.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class Settings;
}

namespace ImportPages {

// Page names, as the pages register and name each other.
inline constexpr const char* kStart = "start";
inline constexpr const char* kMeshFile = "mesh_file";
inline constexpr const char* kExtra = "extra";
inline constexpr const char* kSurf = "surf";
inline constexpr const char* kUnits = "units";
inline constexpr const char* kSubdiv = "subdiv";
inline constexpr const char* kGlobLoc = "globloc";
inline constexpr const char* kGetGlobLoc = "getglobloc";

/// One row of the page table: the page's name, its step title (untranslated) and its successors
/// in index order; an empty successor finishes the wizard.
struct PageEntry {
    const char* name;
    const char* title;
    KTools::List<KTools::String> successors;
};

/// The eight pages in the order the wizard adds them ("start" first, shown first).
const std::array<PageEntry, 8>& PageTable();
/// The row of `name`; null for a name that is no page.
const PageEntry* FindPage(const char* name);

/// Successor indices, one rule per page with several successors.
int StartNext(const MeshImportData& data);
int MeshFileNext(const MeshImportData& data);
int ExtraNext(const MeshImportData& data);
int GlobLocNext(const MeshImportData& data);
int GetGlobLocNext(const MeshImportData& data);

/// The successor's name that `page` chooses from `data` (through the rules above; a page with one
/// successor goes there). Empty when the wizard ends; empty also for an unknown page.
KTools::String SuccessorOf(const char* page, const MeshImportData& data);

/// The start values the import command takes from the settings: the file type that
/// `prog_defs`/`fe_input` names ("ANSYS" 2, "ABAQUS" 4, "NASTRAN" 8, "SIERRA" 16, "OXBOLT" 32,
/// exact words; a missing key counts as "ABAQUS", any other text leaves the record's 4) and the
/// units code of `prog_defs`/`default_fem_units` (UnitsCodes::StoredCode: 0 when missing or
/// naming no unit). The rest of the record keeps its defaults.
MeshImportRecord StartRecord(const KTools::Settings& settings);
/// As above, for an import that follows another one in the session: the units code the earlier
/// import took (`earlierUnitsCode`, 0 for none) stands in for the setting's, so that the page
/// starts on the user's last choice.
MeshImportRecord StartRecord(const KTools::Settings& settings, int earlierUnitsCode);
/// The command's start values: the file type (through the observed value) and the units code.
void SetStartValues(MeshImportData& data, const MeshImportRecord& record);
/// Fills `record` after Finish: the model, and the global model when the import type is not 0,
/// move out (the data's pointers become null); the rest is copied. The global name is empty for
/// import type 0.
void TakeResult(MeshImportData& data, MeshImportRecord& record);

}  // namespace ImportPages
