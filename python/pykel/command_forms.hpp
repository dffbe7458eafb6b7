#pragma once
// What a script gives the script commands from Python, without Python itself, so that the
// keyword binding and the generator of the module's type stub read the same rules: the
// method names of KELApp and the Python form each command-language value type takes.
#include <array>
#include <string_view>

#include "kcl/language/kcl_command.hpp"

namespace KELMod {

/// The 74 methods of KELApp in their fixed order: the command methods under their commands'
/// names, the extras among them (kExtraNames).
inline constexpr std::array<const char*, 74> kMethodNames = {
    "GetBuildInfo", "AutoGrowth", "ComputeCOD", "ComputeGrowthParams", "ComputeJRings", "ComputeSif",
    "CheckGrowthStatus", "CloseModel", "CrackTractConst", "CrackTractDelete", "CrackTractExternalDist",
    "CrackTractSurface", "CrackTract1DPoly", "CrackTract1DRad", "CrackTract2DRad", "Exit", "FatigueLife",
    "FretModelImport", "FretNucleationCycles", "FretNucleationDataImport", "GrowCrack", "GrowCrackFromFile",
    "InsertFileFlaw", "InsertMultFileFlaw", "InsertMultParamFlaw", "InsertParamFlaw", "InsertUserBdryFlaw",
    "InsertUserMeshFlaw", "IntegrateStep", "OpenFdbModel", "OpenMeshModel", "ReadResponse", "ReadFullGrowthHist",
    "ReadGrowthParams", "RunAnalysis", "SaveFdbModel", "SaveMeshModel", "SetDisplayUnits", "SetEdgeParameters",
    "SetFemUnits", "SetGrowthParams", "SetMaterial", "SetMeshingParameters", "SetTrimRegions", "SetWorkingDirectory",
    "SetUnits", "SetUserExtensionsFile", "SifHistory", "Submodeler", "WriteCOD", "WriteQuillon", "WriteCrackGeometry",
    "WriteFatigueData", "WriteGrowthData", "WriteGrowthParams", "WriteGrowthRateFile", "WriteJInt",
    "WriteResolvedSif", "WriteResolvedMaxDir", "WriteSERR", "WriteSif", "WriteSifPath", "WriteSifHistory",
    "WriteStdTempData", "TestDumpFemModel", "TestDumpReconGroups", "SetPreference", "GetQuillon",
    "GetIntegrationResults", "GetGrowthStatus", "OpenMeshMemModel", "ReadMemResponse", "StartRecording", "Cycles",
};

/// The seven methods that run no script command.
inline constexpr std::array<std::string_view, 7> kExtraNames = {
    "GetBuildInfo", "SetPreference", "GetQuillon", "GetIntegrationResults", "GetGrowthStatus", "StartRecording",
    "Cycles",
};

enum class Element { kText, kNumber, kBool };

// The Python form a value type accepts: the element kind, the nesting depth (0 scalar, 1 list,
// 2 list of lists) and the refusal text. False for the types a script cannot give.
struct Form {
    Element element;
    int depth;
    const char* refusal;
};

inline bool FormOf(int valueType, Form& form)
{
    switch (valueType) {
    case kKclString:
    case kKclQuotedString:
    case kKclSingleQuotedString: form = {Element::kText, 0, "%s keyword expects a string type"}; return true;
    case kKclNumber: form = {Element::kNumber, 0, "%s keyword expects a number type"}; return true;
    case kKclBool: form = {Element::kBool, 0, "%s keyword expects a bool type"}; return true;
    case kKclStringList:
    case kKclQuotedStringList:
    case kKclSingleQuotedStringList: form = {Element::kText, 1, "%s keyword expects a list of strings"}; return true;
    case kKclNumberList: form = {Element::kNumber, 1, "%s keyword expects a list of numbers"}; return true;
    case kKclBoolList: form = {Element::kBool, 1, "%s keyword expects a list of bools"}; return true;
    case kKclStringListList:
    case kKclQuotedStringListList:
        form = {Element::kText, 2, "%s keyword expects a list of lists of strings"};
        return true;
    case kKclNumberListList: form = {Element::kNumber, 2, "%s keyword expects a list of lists of numbers"}; return true;
    case kKclBoolListList: form = {Element::kBool, 2, "%s keyword expects a list of lists of booleans"}; return true;
    default: return false;
    }
}

}  // namespace KELMod
