#pragma once
// The parameter tables of the commands that write result and data files: the options of the
// result tables (file, crack step, front, load step and substep, option words, display units,
// number format), and the keywords of the commands that write one file each in their own form.
// The parser's descriptors and bindings, the echo and the session recorder read the rows; a
// parameter not given takes the value its field has in a newly made argument record.
#include "core/params/param_table.hpp"

namespace KParams {

/// The option words of the SIF tables (SPACE 0x1 ... A 0x8000000, one bit each); the codes are
/// the bits of the core's write-SIF flags.
extern const WordTable kWriteSifFlagWords;
/// The option words of the growth data tables (SPACE 0x1 ... UNITS 0x8000, one bit each).
extern const WordTable kWriteGrowthFlagWords;
/// The option words of the resolved SIF tables (SPACE 0x1 ... UNITS 0x800000, one bit each).
extern const WordTable kWriteResolvedFlagWords;
/// The option words of the fatigue data table (SPACE 0x1 ... UNITS 0x8000, one bit each).
extern const WordTable kWriteFatigueFlagWords;
/// The option words of the SIF history (SPACE 0 ... ONE_DOF 16, a code each).
extern const WordTable kWriteSifHistFlagWords;

/// The word of the session record for the final load substep (-2), which a result table takes
/// among its option words.
extern const WordTable kFinalSubstepWords;
/// The option words a result table's "flags" take: those of its table and FINAL_SUB. The row
/// itself has none, as each command writes a table of its own (WriteFileMixin sets them).
extern const WordTable kSifTableFlagWords;
extern const WordTable kGrowthTableFlagWords;
extern const WordTable kResolvedTableFlagWords;

/// The options of the commands that write a result table.
struct WriteFileArgs {
    KTools::String fileName;
    int crackStep = -1;
    int frontId = 0;
    int loadStep = 1;
    int loadSubstep = -1;
    int frontMatId = 1;               ///< kept, not used further
    KTools::List<KTools::String> flags;
    KTools::String femUnits;          ///< kept, not used further
    KTools::String displayUnits;
    KTools::String formatString;
};

using WriteFileParam = CommandParam<WriteFileArgs>;

enum WriteFileRow : int {
    kWfFileName, kWfCrackStep, kWfFrontId, kWfLoadStep, kWfLoadSubstep, kWfFrontMatId, kWfFlags, kWfFemUnits,
    kWfDisplayUnits, kWfFormatString, kWriteFileRowCount
};

const WriteFileParam* WriteFileTable();
inline const char* WriteFileKeyword(WriteFileRow row) { return WriteFileTable()[row].keyword; }

/// The file of a command that writes one file in its own form.
struct WriteOneFileArgs {
    KTools::String fileName;
};

using WriteOneFileParam = CommandParam<WriteOneFileArgs>;

enum WriteOneFileRow : int {
    kWoFileName, kWriteOneFileRowCount
};

const WriteOneFileParam* WriteOneFileTable();
inline const char* WriteOneFileKeyword(WriteOneFileRow row) { return WriteOneFileTable()[row].keyword; }

/// The request of WriteInternal and the file it writes.
struct WriteInternalArgs {
    KTools::String request;
    KTools::String fileName;
};

using WriteInternalParam = CommandParam<WriteInternalArgs>;

enum WriteInternalRow : int {
    kWiRequest, kWiFileName, kWriteInternalRowCount
};

const WriteInternalParam* WriteInternalTable();
inline const char* WriteInternalKeyword(WriteInternalRow row) { return WriteInternalTable()[row].keyword; }

/// The options of WriteSERR, the energy release rate table.
struct WriteSerrArgs {
    KTools::String fileName;
    int crackStep = -1;
    int frontId = 0;
    int loadStep = 1;
    int loadSubstep = -1;
    KTools::List<KTools::String> flags;
    KTools::String femUnits;  ///< kept, not used further
    KTools::String displayUnits;
    KTools::String formatString;
};

using WriteSerrParam = CommandParam<WriteSerrArgs>;

enum WriteSerrRow : int {
    kWsFileName, kWsCrackStep, kWsFrontId, kWsLoadStep, kWsLoadSubstep, kWsFlags, kWsFemUnits,
    kWsDisplayUnits, kWsFormatString, kWriteSerrRowCount
};

const WriteSerrParam* WriteSerrTable();
inline const char* WriteSerrKeyword(WriteSerrRow row) { return WriteSerrTable()[row].keyword; }

/// The options of WriteSifHistory.
struct WriteSifHistoryArgs {
    KTools::String fileName;
    int frontId = 0;
    KTools::List<KTools::String> flags;
    KTools::String geometryName;
};

using WriteSifHistoryParam = CommandParam<WriteSifHistoryArgs>;

enum WriteSifHistoryRow : int {
    kWhFileName, kWhFrontId, kWhFlags, kWhGeometryName, kWriteSifHistoryRowCount
};

const WriteSifHistoryParam* WriteSifHistoryTable();
inline const char* WriteSifHistoryKeyword(WriteSifHistoryRow row) { return WriteSifHistoryTable()[row].keyword; }

/// The options of WriteFatigueData; its units word is the growth parameters' own, which
/// that group binds last.
struct WriteFatigueDataArgs {
    KTools::String fileName;
    int step = -1;
    int front = 0;
    int point = 0;
    KTools::List<KTools::String> flags;
    KTools::String femUnits;  ///< the growth parameters' field takes the value
    KTools::String displayUnits;
    KTools::String formatString;
};

using WriteFatigueDataParam = CommandParam<WriteFatigueDataArgs>;

enum WriteFatigueDataRow : int {
    kWdFileName, kWdStep, kWdFront, kWdPoint, kWdFlags, kWdFemUnits, kWdDisplayUnits, kWdFormatString,
    kWriteFatigueDataRowCount
};

const WriteFatigueDataParam* WriteFatigueDataTable();
inline const char* WriteFatigueDataKeyword(WriteFatigueDataRow row) { return WriteFatigueDataTable()[row].keyword; }

/// The growth event of the growth data tables.
struct GrowthEventArgs {
    int event = 1;
};

using GrowthEventParam = CommandParam<GrowthEventArgs>;

enum GrowthEventRow : int {
    kGeEvent, kGrowthEventRowCount
};

const GrowthEventParam* GrowthEventTable();
inline const char* GrowthEventKeyword(GrowthEventRow row) { return GrowthEventTable()[row].keyword; }

/// The options of WriteGrowthParams.
struct WriteGrowthParamsArgs {
    KTools::String fileName;
    int step = -1;
    int frontId = 0;
    KTools::List<KTools::String> flags;
};

using WriteGrowthParamsParam = CommandParam<WriteGrowthParamsArgs>;

enum WriteGrowthParamsRow : int {
    kWgFileName, kWgStep, kWgFrontId, kWgFlags, kWriteGrowthParamsRowCount
};

const WriteGrowthParamsParam* WriteGrowthParamsTable();
inline const char* WriteGrowthParamsKeyword(WriteGrowthParamsRow row) { return WriteGrowthParamsTable()[row].keyword; }

/// The options of WriteGrowthRateFile.
struct WriteGrowthRateFileArgs {
    KTools::String fileName;
    int step = -1;
};

using WriteGrowthRateFileParam = CommandParam<WriteGrowthRateFileArgs>;

enum WriteGrowthRateFileRow : int {
    kWrFileName, kWrStep, kWriteGrowthRateFileRowCount
};

const WriteGrowthRateFileParam* WriteGrowthRateFileTable();
inline const char* WriteGrowthRateFileKeyword(WriteGrowthRateFileRow row)
{
    return WriteGrowthRateFileTable()[row].keyword;
}

}  // namespace KParams
