#pragma once
// The parameter tables of the fretting commands, of ComputeCOD and of Include: the fretting
// model and its results, the nucleation life model and its data, the crack opening
// displacement's distance, and the record file a record includes. The parser's descriptors
// and bindings, the echo and the session recorder read the rows; a parameter not given takes
// the value its field has in a newly made argument record.
#include "core/params/param_table.hpp"

namespace KParams {

/// The nucleation life models (FRET_SEQ 0 ... FRET_MSWT 4).
extern const WordTable kFretModelWords;
/// How the stresses of a nucleation life are averaged (FRET_AVRG_NONE 0, FRET_ELEM_CENT 1,
/// FRET_USER_DEFN 2).
extern const WordTable kFretAveragingWords;
/// The option words of an inclusion (INTERACTIVE 0, NATIVE 1, ABAQUS 2, ANSYS 3, ZIDODI 4).
extern const WordTable kIncludeFlagWords;

/// The crack opening displacement of ComputeCOD.
struct ComputeCodArgs {
    double distance = 0.0;
    bool atNodes = true;
};

using ComputeCodParam = CommandParam<ComputeCodArgs>;

enum ComputeCodRow : int {
    kCcDistance, kCcAtNodes, kComputeCodRowCount
};

const ComputeCodParam* ComputeCodTable();
inline const char* ComputeCodKeyword(ComputeCodRow row) { return ComputeCodTable()[row].keyword; }

/// The fretting model and results of FretModelImport.
struct FretModelArgs {
    KTools::String modelType;
    KTools::String fileName;
    KTools::List<KTools::String> resultsFiles;
    KTools::List<KTools::List<int>> resultsLcs;
    KTools::List<KTools::String> contactPair;
    int resultsOption = 0;
};

using FretModelParam = CommandParam<FretModelArgs>;

enum FretModelRow : int {
    kFoModelType, kFoFileName, kFoResultsFiles, kFoResultsLcs, kFoContactPair, kFoResultsOption,
    kFretModelRowCount
};

const FretModelParam* FretModelTable();
inline const char* FretModelKeyword(FretModelRow row) { return FretModelTable()[row].keyword; }

/// The nucleation life model of FretNucleationCycles and its data.
struct FretCyclesArgs {
    KTools::String modelType;
    KTools::List<KTools::String> paramNames;
    KTools::List<double> paramValues;
    KTools::String averaging;
    bool addResidual = false;
    KTools::List<KTools::List<double>> residualRows;
    KTools::String residualFile;
    KTools::String saveFile;
    KTools::List<int> maxLoadStep;
    KTools::List<int> minLoadStep;
};

using FretCyclesParam = CommandParam<FretCyclesArgs>;

enum FretCyclesRow : int {
    kFcFrettingModelType, kFcFrettingParamNames, kFcFrettingParamVals, kFcDoAveraging, kFcDoAddResidual,
    kFcRdata, kFcRfileName, kFcSaveFile, kFcMaxLoadStep, kFcMinLoadStep, kFretCyclesRowCount
};

const FretCyclesParam* FretCyclesTable();
inline const char* FretCyclesKeyword(FretCyclesRow row) { return FretCyclesTable()[row].keyword; }

/// The raw data of FretNucleationDataImport.
struct FretDataArgs {
    KTools::String rawDataFile;
    int functionType = 0;
    int functionId = 0;
};

using FretDataParam = CommandParam<FretDataArgs>;

enum FretDataRow : int {
    kFdFrettingRawDataFile, kFdFrettingFunctionType, kFdFrettingFunctionId, kFretDataRowCount
};

const FretDataParam* FretDataTable();
inline const char* FretDataKeyword(FretDataRow row) { return FretDataTable()[row].keyword; }

/// The record file Include plays.
struct IncludeArgs {
    KTools::List<KTools::String> flags;
    KTools::String fileName;
};

using IncludeParam = CommandParam<IncludeArgs>;

enum IncludeRow : int {
    kInFlags, kInFileName, kIncludeRowCount
};

const IncludeParam* IncludeTable();
inline const char* IncludeKeyword(IncludeRow row) { return IncludeTable()[row].keyword; }

}  // namespace KParams
