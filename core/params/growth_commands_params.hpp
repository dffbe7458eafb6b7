#pragma once
// The parameter tables of the crack growth commands' own keywords: the model and step of
// AutoGrowth, the growth status check, the growth data dump, the grown front files, and the
// fronts a merging growth fits. The growth parameters, plan, variables, template and front fit
// are their own tables'. The parser's descriptors and bindings, the echo and the session
// recorder read the rows; a parameter not given takes the value its field has in a newly made
// argument record.
#include "core/params/param_table.hpp"

namespace KParams {

/// The model and step AutoGrowth goes on from.
struct AutoGrowthArgs {
    KTools::String modelType;
    int curStep = 0;
    KTools::String fileName;
    bool checkFit = true;
};

using AutoGrowthParam = CommandParam<AutoGrowthArgs>;

enum AutoGrowthRow : int {
    kAgModelType, kAgCurStep, kAgFileName, kAgCheckFit, kAutoGrowthRowCount
};

const AutoGrowthParam* AutoGrowthTable();
inline const char* AutoGrowthKeyword(AutoGrowthRow row) { return AutoGrowthTable()[row].keyword; }

/// The check of CheckGrowthStatus.
struct GrowthStatusArgs {
    KTools::String fileName;
    int step = -1;
    bool print = false;
    bool sxTransition = false;
    double tranLambda = 1.0;
    bool debugPairsPlot = false;
};

using GrowthStatusParam = CommandParam<GrowthStatusArgs>;

enum GrowthStatusRow : int {
    kGsFileName, kGsStep, kGsPrint, kGsSxTransition, kGsTranLambda, kGsDebugPairsPlot, kGrowthStatusRowCount
};

const GrowthStatusParam* GrowthStatusTable();
inline const char* GrowthStatusKeyword(GrowthStatusRow row) { return GrowthStatusTable()[row].keyword; }

/// The dump of DebugDumpGrowthData.
struct GrowthDumpArgs {
    KTools::String fileName;
    int step = -1;
    int front = 0;
    int point = 0;
};

using GrowthDumpParam = CommandParam<GrowthDumpArgs>;

enum GrowthDumpRow : int {
    kGdFileName, kGdStep, kGdFront, kGdPoint, kGrowthDumpRowCount
};

const GrowthDumpParam* GrowthDumpTable();
inline const char* GrowthDumpKeyword(GrowthDumpRow row) { return GrowthDumpTable()[row].keyword; }

/// The file and fit check of GrowCrack.
struct GrowCrackArgs {
    KTools::String fileName;
    bool checkFit = true;
};

using GrowCrackParam = CommandParam<GrowCrackArgs>;

enum GrowCrackRow : int {
    kGcFileName, kGcCheckFit, kGrowCrackRowCount
};

const GrowCrackParam* GrowCrackTable();
inline const char* GrowCrackKeyword(GrowCrackRow row) { return GrowCrackTable()[row].keyword; }

/// The front files of GrowCrackFromFile.
struct GrowFromFileArgs {
    KTools::List<KTools::String> readFiles;
    KTools::List<int> frontIndices;
    KTools::String saveFile;
};

using GrowFromFileParam = CommandParam<GrowFromFileArgs>;

enum GrowFromFileRow : int {
    kGfReadFiles, kGfFrontIndices, kGfSaveFile, kGrowFromFileRowCount
};

const GrowFromFileParam* GrowFromFileTable();
inline const char* GrowFromFileKeyword(GrowFromFileRow row) { return GrowFromFileTable()[row].keyword; }

/// The fronts GrowMergeCrack fits and merges. Each list parameter writes the one field of
/// its kind.
struct GrowMergeArgs {
    KTools::String fileName;
    KTools::List<KTools::Vec3D> mergePoints;  ///< every point-list parameter
    KTools::List<int> mergeIndices;           ///< every index-list parameter
    KTools::List<bool> mergeOrders;           ///< every order parameter
};

using GrowMergeParam = CommandParam<GrowMergeArgs>;

enum GrowMergeRow : int {
    kGmFileName, kGmMergeFitPoints, kGmFrontMergeIndex, kGmFrontMergeOrder, kGmFrontNotMerged,
    kGmNotMergedFitPoints, kGmFrontSkipped, kGmFitPoints, kGmOldPoints, kGmNorms, kGmFrtIdx, kGmFrtOrd,
    kGmFrtSkip, kGrowMergeRowCount
};

const GrowMergeParam* GrowMergeTable();
inline const char* GrowMergeKeyword(GrowMergeRow row) { return GrowMergeTable()[row].keyword; }

/// The SIF path file of FatigueLife.
struct FatigueLifeArgs {
    KTools::String pathFileName;
};

using FatigueLifeParam = CommandParam<FatigueLifeArgs>;

enum FatigueLifeRow : int {
    kFlPathFileName, kFatigueLifeRowCount
};

const FatigueLifeParam* FatigueLifeTable();
inline const char* FatigueLifeKeyword(FatigueLifeRow row) { return FatigueLifeTable()[row].keyword; }

}  // namespace KParams
