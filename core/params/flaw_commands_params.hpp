#pragma once
// The parameter tables of the flaw insertion commands' own keywords: the flaw files, the
// parametric flaws one or many at a time, the flaws given by their boundary points or by a
// mesh, and the integration step. The crack-front template and the placement are the flaw
// insertion tables'. The parser's descriptors and bindings, the echo and the session recorder
// read the rows; a parameter not given takes the value its field has in a newly made argument
// record.
#include "core/params/param_table.hpp"

namespace KParams {

/// The flaw file of InsertFileFlaw and InsertMergedFlaw.
struct FlawFileArgs {
    KTools::String fileName;
};

using FlawFileParam = CommandParam<FlawFileArgs>;

enum FlawFileRow : int {
    kFfFileName, kFlawFileRowCount
};

const FlawFileParam* FlawFileTable();
inline const char* FlawFileKeyword(FlawFileRow row) { return FlawFileTable()[row].keyword; }

/// The flaw files of InsertMultFileFlaw.
struct FlawFilesArgs {
    KTools::List<KTools::String> fileNames;
};

using FlawFilesParam = CommandParam<FlawFilesArgs>;

enum FlawFilesRow : int {
    kFmFileNames, kFlawFilesRowCount
};

const FlawFilesParam* FlawFilesTable();
inline const char* FlawFilesKeyword(FlawFilesRow row) { return FlawFilesTable()[row].keyword; }

/// The flaws of InsertMultParamFlaw, one list entry per flaw.
struct MultParamFlawArgs {
    KTools::List<KTools::String> flawType;
    KTools::List<KTools::String> crackType;
    KTools::List<KTools::String> notchType;
    KTools::List<KTools::String> voidType;
    KTools::List<KTools::List<double>> flawParams;
    KTools::List<KTools::List<int>> rotationAxes;
    KTools::List<KTools::List<double>> rotationMag;
    KTools::List<KTools::Vec3D> translation;
    KTools::List<KTools::Vec3D> localXAxis;
    KTools::List<KTools::Vec3D> localYAxis;
    KTools::List<int> refinementLevel;
    KTools::String meshFile;
    bool symmetry = false;
    KTools::String symmetrySurfName;
    KTools::String symmetrySurfType{"NODE_SET"};
    bool biMaterial = false;
    double biMaterialAngle = 0.0;
};

using MultParamFlawParam = CommandParam<MultParamFlawArgs>;

enum MultParamFlawRow : int {
    kMpFlawType, kMpCrackType, kMpNotchType, kMpVoidType, kMpFlawParams, kMpRotationAxes, kMpRotationMag,
    kMpTranslation, kMpLocalXAxis, kMpLocalYAxis, kMpRefinementLevel, kMpMeshFile, kMpSymmetryFlag,
    kMpSymmetrySurfName, kMpSymmetrySurfType, kMpBiMaterialFlag, kMpBiMaterialAngle, kMultParamFlawRowCount
};

const MultParamFlawParam* MultParamFlawTable();
inline const char* MultParamFlawKeyword(MultParamFlawRow row) { return MultParamFlawTable()[row].keyword; }

/// The flaw of InsertParamFlaw.
struct ParamFlawArgs {
    KTools::String flawType{"CRACK"};
    KTools::String crackType;
    KTools::String notchType;
    KTools::String voidType;
    KTools::List<double> flawParams;
};

using ParamFlawParam = CommandParam<ParamFlawArgs>;

enum ParamFlawRow : int {
    kPfFlawType, kPfCrackType, kPfNotchType, kPfVoidType, kPfFlawParams, kParamFlawRowCount
};

const ParamFlawParam* ParamFlawTable();
inline const char* ParamFlawKeyword(ParamFlawRow row) { return ParamFlawTable()[row].keyword; }

/// The flaw kinds (CRACK 0, NOTCH 1, VOID 2) and the shapes of each kind, with the codes of the
/// flaw catalogue. The notch and void shapes also take the old notch names ("TELLIPSE" ...),
/// which name a notch: kLegacyNotchWords gives each the code of its notch.
extern const WordTable kFlawKindWords;
extern const WordTable kCrackTypeWords;
extern const WordTable kNotchTypeWords;
extern const WordTable kVoidTypeWords;
extern const WordTable kLegacyNotchWords;

/// The flaw of InsertUserBdryFlaw, given by the points of its boundary.
struct BoundaryFlawArgs {
    KTools::List<KTools::Vec3D> points;
    KTools::List<int> frontFlags;
    KTools::String fileName;
    int numSmooth = 0;
};

using BoundaryFlawParam = CommandParam<BoundaryFlawArgs>;

enum BoundaryFlawRow : int {
    kBfPoints, kBfFrontFlags, kBfFileName, kBfNumSmooth, kBoundaryFlawRowCount
};

const BoundaryFlawParam* BoundaryFlawTable();
inline const char* BoundaryFlawKeyword(BoundaryFlawRow row) { return BoundaryFlawTable()[row].keyword; }

/// The flaw of InsertUserMeshFlaw, given by a surface mesh.
struct MeshFlawArgs {
    KTools::String flawType{"CRACK"};
    KTools::String meshFile;
    KTools::List<KTools::String> frontGroups;
    KTools::List<KTools::Vec3D> frontPoints;
    double scaling = 1.0;
    bool doReverse = false;
};

using MeshFlawParam = CommandParam<MeshFlawArgs>;

enum MeshFlawRow : int {
    kMfFlawType, kMfMeshFile, kMfFrontGroups, kMfFrontPoints, kMfScaling, kMfDoReverse, kMeshFlawRowCount
};

const MeshFlawParam* MeshFlawTable();
inline const char* MeshFlawKeyword(MeshFlawRow row) { return MeshFlawTable()[row].keyword; }

/// The growth step IntegrateStep integrates.
struct IntegrateStepArgs {
    int step = -1;
};

using IntegrateStepParam = CommandParam<IntegrateStepArgs>;

enum IntegrateStepRow : int {
    kIsStep, kIntegrateStepRowCount
};

const IntegrateStepParam* IntegrateStepTable();
inline const char* IntegrateStepKeyword(IntegrateStepRow row) { return IntegrateStepTable()[row].keyword; }

}  // namespace KParams
