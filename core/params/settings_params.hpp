#pragma once
// The parameter tables of the settings commands: SetTrimRegions, whose one parameter is the list
// of region ids whose elements a flaw insertion keeps unchanged, the edge extraction and meshing
// parameters, the user extension file, the working directory and the growth parameters file.
// The parser's descriptors and bindings, the echo and the session recorder read the rows (and
// through the commands' descriptors, the scripting module and its type stub). The trim regions
// are recorded when not empty: the language reads "[]" as a list of no type, which a number list
// refuses, and a statement without the list empties the regions, as the recorded call did.
#include "core/params/param_table.hpp"
#include "mesh_common/mesh_params.hpp"

namespace KParams {

/// The volume meshers (KELVANE 0, ANSYS 1, ABAQUS 2: the mesher's own codes).
extern const WordTable kVolumeMesherWords;
/// The hooks of a user extensions file (USER_INITIALIZE 1 ... USER_END_STEP 128, one bit each).
extern const WordTable kUserExtensionWords;

/// The region ids one statement gives, in order; also the record the recorder reads. A
/// statement without the list gives an empty one.
struct TrimRegionsArgs {
    KTools::List<int> regions;
};

using TrimRegionsParam = TableParam<TrimRegionsArgs, TrimRegionsArgs>;

enum TrimRegionsRow : int { kTrimRegions, kTrimRegionsRowCount };

/// The one row, as the descriptors and the record hold it.
const TrimRegionsParam* TrimRegionsTable();

/// The edge extraction values of SetEdgeParameters: the kink angle that makes an edge, the planar
/// seeding, and lines to keep as edges (each with its infinite-extent flag and tolerance).
struct EdgeParamsArgs {
    double kinkAngle = 150.0;
    bool doPlanarSeed = false;
    double planarAngle = 179.0;
    int planarFacets = 5;
    KTools::List<KTools::Vec3D> retainLines;
    KTools::List<bool> retainInfiniteExtent;
    KTools::List<double> retainTolerance;
};

using EdgeParamsParam = CommandParam<EdgeParamsArgs>;

enum EdgeParamsRow : int {
    kEdgeKinkAngle, kEdgeDoPlanarSeed, kEdgePlanarAngle, kEdgePlanarFacets, kEdgeRetainLines,
    kEdgeRetainInfiniteExtent, kEdgeRetainTolerance, kEdgeParamsRowCount
};

/// The seven rows, in the order of the descriptors.
const EdgeParamsParam* EdgeParamsTable();
inline const char* EdgeParamsKeyword(EdgeParamsRow row) { return EdgeParamsTable()[row].keyword; }

/// The meshing values of SetMeshingParameters: the record the core receives and the word of the
/// volume mesher, which the command turns into the record's code.
struct MeshingParamsArgs {
    Msh3D::MeshParams record;
    KTools::String volumeMeshingMethod;
};

using MeshingParamsParam = CommandParam<MeshingParamsArgs>;

enum MeshingParamsRow : int {
    kMeshMaxVolRestarts, kMeshMaxGenElems, kMeshAllPlanarSurfMeshing, kMeshDoSurfaceSmoothing,
    kMeshDoCoarsenCrackMouth, kMeshDoSurfaceRefinement, kMeshDoNotCoarsenUncracked,
    kMeshDoCrackProximityRefinement, kMeshSurfRefineBdryFactor, kMeshSurfNearBdryFactor,
    kMeshSurfMaxInternalCelRatio, kMeshSurfMeshDensityDecayRatio, kMeshSurfCurvatureRefinementFactor,
    kMeshSurfCurvatureRefinementLimit, kMeshSurfCrackFrontDecayRatio, kMeshOptimalSphereFactor,
    kMeshOptimalSizeFactor, kMeshVolumeRefineFactor, kMeshStartNodeNum, kMeshStartElemNum,
    kMeshVolumeMeshingMethod, kMeshDoPromptForFile, kMeshAnsysExecutable, kMeshAnsysLicense,
    kMeshAbaqusExecutable, kMeshUseNewInsertLib, kMeshInclusionMaterial, kMeshingParamsRowCount
};

/// The 27 rows, in the order of the descriptors.
const MeshingParamsParam* MeshingParamsTable();
inline const char* MeshingParamsKeyword(MeshingParamsRow row) { return MeshingParamsTable()[row].keyword; }

/// The user extension file of SetUserExtensionsFile and the hook words it serves.
struct UserExtensionsArgs {
    KTools::String fileName;
    KTools::List<KTools::String> flags;
};

using UserExtensionsParam = CommandParam<UserExtensionsArgs>;

enum UserExtensionsRow : int { kUserExtFileName, kUserExtFlags, kUserExtensionsRowCount };

const UserExtensionsParam* UserExtensionsTable();
inline const char* UserExtensionsKeyword(UserExtensionsRow row) { return UserExtensionsTable()[row].keyword; }

/// The folder of SetWorkingDirectory.
struct WorkingDirectoryArgs {
    KTools::String directory;
};

using WorkingDirectoryParam = CommandParam<WorkingDirectoryArgs>;

enum WorkingDirectoryRow : int { kWorkingDirectory, kWorkingDirectoryRowCount };

const WorkingDirectoryParam* WorkingDirectoryTable();
inline const char* WorkingDirectoryKeyword(WorkingDirectoryRow row) { return WorkingDirectoryTable()[row].keyword; }

/// The growth parameters file SetGrowthParams may read instead of its keywords.
struct GrowthParamsFileArgs {
    KTools::String fileName;
};

using GrowthParamsFileParam = CommandParam<GrowthParamsFileArgs>;

enum GrowthParamsFileRow : int { kGrowthParamsFileName, kGrowthParamsFileRowCount };

const GrowthParamsFileParam* GrowthParamsFileTable();
inline const char* GrowthParamsFileKeyword(GrowthParamsFileRow row) { return GrowthParamsFileTable()[row].keyword; }

}  // namespace KParams
