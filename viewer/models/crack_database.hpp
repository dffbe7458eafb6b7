#pragma once
// Reading one crack from an analysis database file for the viewer: the few sections it needs
// (growth parameters, growth variables, crack-face nodes, the flaw surface, the growth history),
// found by a forward keyword search, and the uncracked model the database names. A malformed
// or cut-short file never ends the program and never leaves a half-read crack: the caller gets
// the complete crack or a report.
#include <array>
#include <functional>

#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/file_iterator.hpp"
#include "viewer/models/crack_post.hpp"

class CrackFaceNodes;

namespace Viewer {

/// From the current line on, stops at the first line whose first token is `keyword` (exact):
/// that line is current and is also pushed back, so a section reader that starts with the next
/// line sees it first. False at the end of the input.
bool FindKeywordLine(KTools::FileIterator& it, const KTools::String& keyword);

/// The uncracked model named by a database's header.
struct DatabaseModel {
    KTools::String path;      ///< ORIG_MODEL_NAME:'s second token
    KTools::String typeName;  ///< ORIG_MODEL_TYPE:'s second token
};
/// False (nothing set) when the file cannot be read or either line is missing or short.
bool ReadDatabaseModel(const KTools::String& fdbPath, DatabaseModel& model);
/// "ANSYS" 2 / "cdb", "ABAQUS" 4 / "inp", "NASTRAN" 8 / "bdf" (exact case); false for any
/// other name, which leaves type and extension as they were.
bool ModelTypeOfName(const KTools::String& typeName, int& type, KTools::String& extension);

/// An empty path gives false. A path that opens gives true. Else the path's file name (split at
/// "/" and "\", so a path written on either platform works) is tried in `directory`: found,
/// the path becomes that file and `directory` its directory. Else `directory` is emptied.
bool LocateModelFile(KTools::String& modelPath, KTools::String& directory);

/// The first pass of a load: the uncracked model the chosen databases name. For each database in
/// order its header names a model path and type; a known type name sets `type` and `extension`
/// (an unknown one leaves the previous database's), and the first model file found (as stored,
/// else beside its database) ends the search with true and its path. A database whose header
/// cannot be read is passed over here. False when no database led to a model file.
struct BoundaryModelChoice {
    int type = 0;
    KTools::String path;
    KTools::String extension;
};
bool FindBoundaryModel(const KTools::List<KTools::String>& fdbPaths, BoundaryModelChoice& choice);

/// True when one of the files opens and begins with a database's version word: only then is
/// there a crack to draw on a boundary mesh, so the user is asked for one only then.
bool AnyBeginsAsDatabase(const KTools::List<KTools::String>& fdbPaths);

/// The crack name of a database: its file name without directory and last extension.
KTools::String CrackNameOf(const KTools::String& fdbPath);

struct CrackLoad {
    enum Status { kLoaded, kNoGrowthParams, kReadError };
    Status status = kReadError;
    CrackPost crack;       ///< complete only with kLoaded
    int femUnits = 0;      ///< GROWTH_PARAMS's FEM_UNITS
    KTools::String caption;  ///< "File Read Error" with kReadError
    /// "Error reading file (<path>)", a newline and the reason: the file, the line where the
    /// reader knows it, and what broke ("<path>, line 3: not a KELVANE database ...").
    KTools::String message;
};

/// The crack faces of a cracked mesh as the viewer draws them: the main side of every face of
/// the model's crack-face table (the mate side lies on it), each by its corner node ids (a
/// triangle's fourth -1) in the face's order, the positions of those nodes, and the crack's
/// front node lines. Model units.
struct MeshCrackFaces {
    KTools::Dict<int, KTools::Vec3D> nodes;
    KTools::List<std::array<int, 4>> faces;
    KTools::List<KTools::List<int>> fronts;
};
/// The main-side faces of the crack-face table of `model` (built by the caller); a face with a
/// corner the model lacks is passed over. `fronts` stays empty.
MeshCrackFaces CrackFacesOfModel(const KTools::FemModel& model);
/// The crack of a database as the cracked mesh it was saved with holds it, the way the main
/// program draws its crack: the mesh file its STATICMETA section names (as stored, else beside
/// the database), read by the reader of its extension, given the crack sets of `faceNodes` (the
/// database's CRACKFACENODES section; its fronts become `fronts`). False, `out` untouched, when
/// the section, the mesh file or a crack face is missing, the mesh cannot be read, or the
/// database records the mesh it was saved with (MESH_FINGERPRINT) and the file is not that mesh.
bool ReadMeshCrackFaces(const KTools::String& fdbPath, CrackFaceNodes& faceNodes, MeshCrackFaces& out);

/// Reads one database into a new crack. A database without GROWTH_PARAMS (also a file that
/// cannot be opened) gives kNoGrowthParams; an empty file, one that does not begin with a
/// database's version word, and a section that fails to read or never comes give kReadError.
/// The crack's faces are those of its cracked mesh (ReadMeshCrackFaces): the crack as it is,
/// inside the body. Only without that mesh are they the stored flaw surface (FLAWSURF), which
/// may reach out of the body (a surface crack's surface past its mouth), logged as a warning.
CrackLoad LoadCrackDatabase(const KTools::String& fdbPath, const PlotDisplayOptions* plotOptions = nullptr,
                            const ContourThresholds* thresholds = nullptr);

/// The outcome of loading one of several databases.
struct CrackLoadReport {
    KTools::String path;
    CrackLoad::Status status = CrackLoad::kReadError;
    KTools::String caption;
    KTools::String message;
};
/// What the caller does with each outcome as it comes: a loaded crack is already the last of
/// `cracks` (and its path the last of `files`) when it is called.
using CrackLoadStep = std::function<void(const CrackLoadReport&)>;
/// The viewer's one loader of crack databases: loads every database in order, one at a time,
/// and appends each complete crack to `cracks` and its path to `files` (a database chosen twice
/// gives two cracks). A database without GROWTH_PARAMS is passed over; one that fails to read is
/// reported and passed over, the others still load. With exactly one database chosen and no
/// GROWTH_PARAMS in it the report says so and nothing is added. `femUnits` receives the units
/// of the first database when it has GROWTH_PARAMS. `step`, when given, sees each outcome right
/// after its database was handled; the list returned holds them all, in order.
KTools::List<CrackLoadReport> LoadCrackDatabases(const KTools::List<KTools::String>& paths,
                                                 KTools::List<CrackPost>& cracks, KTools::List<KTools::String>& files,
                                                 int& femUnits, const PlotDisplayOptions* plotOptions = nullptr,
                                                 const ContourThresholds* thresholds = nullptr,
                                                 const CrackLoadStep& step = nullptr);

}  // namespace Viewer
