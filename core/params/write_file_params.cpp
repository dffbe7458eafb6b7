#include "core/params/write_file_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

constexpr WordCode kWriteSifFlags[] = {
    {0x1, "SPACE"},          {0x2, "TAB"},            {0x4, "COMMA"},         {0x8, "NCRD"},
    {0x10, "KI"},            {0x20, "KII"},           {0x40, "KIII"},         {0x80, "J"},
    {0x100, "T"},            {0x200, "TEMP"},         {0x400, "CRD"},         {0x800, "AXES"},
    {0x1000, "REVERSE"},     {0x2000, "ALL_STEPS"},   {0x4000, "GI"},         {0x8000, "GII"},
    {0x10000, "GIII"},       {0x20000, "COD"},        {0x40000, "CSD"},       {0x80000, "CTD"},
    {0x100000, "CODCRD"},    {0x200000, "ALL_SUBS"},  {0x400000, "SUM_STEPS"}, {0x800000, "NO_LABELS"},
    {0x1000000, "UNITS"},    {0x2000000, "ALL_RINGS"}, {0x4000000, "ZIDODI"}, {0x8000000, "A"}};
constexpr WordCode kWriteGrowthFlags[] = {
    {0x1, "SPACE"},   {0x2, "TAB"},    {0x4, "COMMA"},   {0x8, "KMAX"},      {0x10, "KMIN"},    {0x20, "DK"},
    {0x40, "KEQ"},    {0x80, "KSTAT"}, {0x100, "KHOLD"}, {0x200, "KTH"},     {0x400, "R"},      {0x800, "TEMP"},
    {0x1000, "CRD"},  {0x2000, "AXES"}, {0x4000, "REVERSE"}, {0x8000, "UNITS"}};
constexpr WordCode kWriteResolvedFlags[] = {
    {0x1, "SPACE"},      {0x2, "TAB"},        {0x4, "COMMA"},       {0x8, "KRSS"},       {0x10, "KRNS"},
    {0x20, "RRAT"},      {0x40, "SPPP"},      {0x80, "SPNN"},       {0x100, "SNPN"},     {0x200, "SNNP"},
    {0x400, "SSMAX"},    {0x800, "ALPHA"},    {0x1000, "SPATH"},    {0x2000, "MAX"},     {0x4000, "FWD"},
    {0x8000, "REV"},     {0x10000, "G_DIR"},  {0x20000, "C_DIR"},   {0x40000, "M_DIR"},  {0x80000, "M_ALPHA_SP"},
    {0x100000, "CRD"},   {0x200000, "AXES"},  {0x400000, "REVERSE"}, {0x800000, "UNITS"}};
constexpr WordCode kWriteFatigueFlags[] = {
    {0x1, "SPACE"},   {0x2, "TAB"},       {0x4, "COMMA"},   {0x8, "CYCLES"},  {0x10, "TIME"},    {0x20, "PASSES"},
    {0x40, "SIFS"},   {0x80, "SEQUENCE"}, {0x100, "STEPS"}, {0x200, "SURFACE"}, {0x400, "PATH"}, {0x800, "KMAX"},
    {0x1000, "KMIN"}, {0x2000, "DK"},     {0x4000, "AREA"}, {0x8000, "UNITS"}};
constexpr WordCode kWriteSifHistFlags[] = {
    {0, "SPACE"},  {1, "TAB"},   {2, "COMMA"}, {3, "NO_A"},         {4, "NO_KI"},   {5, "KII"},
    {6, "KIII"},   {7, "KIb"},   {8, "KIIb"},  {9, "KIIIb"},        {10, "DKEFF"},  {11, "NORM_COORD"},
    {12, "COORD"}, {13, "AXES"}, {14, "ZIDODI"}, {15, "ALL_NODES"}, {16, "ONE_DOF"}};

// The session record names the final load substep among a table's option words.
constexpr WordCode kFinalSubstep[] = {{-2, "FINAL_SUB"}};

constexpr const WordTable* kWithFinalSubstep[] = {&kFinalSubstepWords, nullptr};

}  // namespace

const WordTable kFinalSubstepWords{kFinalSubstep};
const WordTable kSifTableFlagWords{kWriteSifFlags, nullptr, kWithFinalSubstep};
const WordTable kGrowthTableFlagWords{kWriteGrowthFlags, nullptr, kWithFinalSubstep};
const WordTable kResolvedTableFlagWords{kWriteResolvedFlags, nullptr, kWithFinalSubstep};
const WordTable kWriteSifFlagWords{kWriteSifFlags};
const WordTable kWriteGrowthFlagWords{kWriteGrowthFlags};
const WordTable kWriteResolvedFlagWords{kWriteResolvedFlags};
const WordTable kWriteFatigueFlagWords{kWriteFatigueFlags};
const WordTable kWriteSifHistFlagWords{kWriteSifHistFlags};

const WriteFileParam* WriteFileTable()
{
    using A = WriteFileArgs;
    static const WriteFileParam kRows[kWriteFileRowCount] = {
        {"file_name", "the file the table is written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"crack_step", "the crack step whose results are written", U::None,
         KEL_PARAM_FIELD(A, crackStep), T::Word, false, nullptr},
        {"front_id", "the crack front written", U::None, KEL_PARAM_FIELD(A, frontId), T::Word, false, nullptr},
        {"load_step", "the load step whose results are written", U::None,
         KEL_PARAM_FIELD(A, loadStep), T::Word, false, nullptr},
        {"load_substep", "the load substep whose results are written", U::None,
         KEL_PARAM_FIELD(A, loadSubstep), T::Word, false, nullptr},
        {"front_mat_id", "kept for older records; not used", U::None,
         KEL_PARAM_FIELD(A, frontMatId), T::Word, false, nullptr},
        {"flags", "the option words of the table", U::None, KEL_PARAM_FIELD(A, flags), T::BareFile, false, nullptr},
        {"fem_units", "kept for older records; not used", U::None,
         KEL_PARAM_FIELD(A, femUnits), T::Word, false, nullptr},
        {"display_units", "the units the values are written in", U::None,
         KEL_PARAM_FIELD(A, displayUnits), T::Word, false, nullptr},
        {"format_string", "the number format of the values", U::None,
         KEL_PARAM_FIELD(A, formatString), T::Word, false, nullptr},
    };
    return kRows;
}

const WriteOneFileParam* WriteOneFileTable()
{
    using A = WriteOneFileArgs;
    static const WriteOneFileParam kRows[kWriteOneFileRowCount] = {
        {"file_name", "the file written", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
    };
    return kRows;
}

const WriteInternalParam* WriteInternalTable()
{
    using A = WriteInternalArgs;
    static const WriteInternalParam kRows[kWriteInternalRowCount] = {
        {"request", "the internal data asked for", U::None, KEL_PARAM_FIELD(A, request), T::Word, true, nullptr},
        {"file_name", "the file written", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
    };
    return kRows;
}

const WriteSerrParam* WriteSerrTable()
{
    using A = WriteSerrArgs;
    static const WriteSerrParam kRows[kWriteSerrRowCount] = {
        {"file_name", "the file the table is written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"crack_step", "the crack step whose results are written", U::None,
         KEL_PARAM_FIELD(A, crackStep), T::Word, false, nullptr},
        {"front_id", "the crack front written", U::None, KEL_PARAM_FIELD(A, frontId), T::Word, false, nullptr},
        {"load_step", "the load step whose results are written", U::None,
         KEL_PARAM_FIELD(A, loadStep), T::Word, false, nullptr},
        {"load_substep", "the load substep whose results are written", U::None,
         KEL_PARAM_FIELD(A, loadSubstep), T::Word, false, nullptr},
        {"flags", "the option words of the table", U::None, KEL_PARAM_FIELD(A, flags), T::Word, false,
         &kSifTableFlagWords},
        {"fem_units", "kept for older records; not used", U::None,
         KEL_PARAM_FIELD(A, femUnits), T::Word, false, nullptr},
        {"display_units", "the units the values are written in", U::None,
         KEL_PARAM_FIELD(A, displayUnits), T::Word, false, nullptr},
        {"format_string", "the number format of the values", U::None,
         KEL_PARAM_FIELD(A, formatString), T::Word, false, nullptr},
    };
    return kRows;
}

const WriteSifHistoryParam* WriteSifHistoryTable()
{
    using A = WriteSifHistoryArgs;
    static const WriteSifHistoryParam kRows[kWriteSifHistoryRowCount] = {
        {"file_name", "the file the history is written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"front_id", "the crack front written", U::None, KEL_PARAM_FIELD(A, frontId), T::Word, false, nullptr},
        {"flags", "the option words of the history", U::None, KEL_PARAM_FIELD(A, flags), T::Word, false,
         &kWriteSifHistFlagWords},
        {"geometry_name", "the crack geometry file written beside it", U::None,
         KEL_PARAM_FIELD(A, geometryName), T::QuotedFile, false, nullptr},
    };
    return kRows;
}

const WriteFatigueDataParam* WriteFatigueDataTable()
{
    using A = WriteFatigueDataArgs;
    static const WriteFatigueDataParam kRows[kWriteFatigueDataRowCount] = {
        {"file_name", "the file the table is written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"step", "the growth step written", U::None, KEL_PARAM_FIELD(A, step), T::Word, false, nullptr},
        {"front", "the crack front written", U::None, KEL_PARAM_FIELD(A, front), T::Word, false, nullptr},
        {"point", "the front point written", U::None, KEL_PARAM_FIELD(A, point), T::Word, false, nullptr},
        {"flags", "the option words of the table", U::None, KEL_PARAM_FIELD(A, flags), T::Word, false,
         &kWriteFatigueFlagWords},
        {"fem_units", "the units of the FE model", U::None, KEL_PARAM_FIELD(A, femUnits), T::Word, false, nullptr},
        {"display_units", "the units the values are written in", U::None,
         KEL_PARAM_FIELD(A, displayUnits), T::Word, false, nullptr},
        {"format_string", "the number format of the values", U::None,
         KEL_PARAM_FIELD(A, formatString), T::Word, false, nullptr},
    };
    return kRows;
}

const GrowthEventParam* GrowthEventTable()
{
    using A = GrowthEventArgs;
    static const GrowthEventParam kRows[kGrowthEventRowCount] = {
        {"event", "the growth event whose data are written", U::None,
         KEL_PARAM_FIELD(A, event), T::Word, false, nullptr},
    };
    return kRows;
}

const WriteGrowthParamsParam* WriteGrowthParamsTable()
{
    using A = WriteGrowthParamsArgs;
    static const WriteGrowthParamsParam kRows[kWriteGrowthParamsRowCount] = {
        {"file_name", "the file the growth parameters are written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"step", "the growth step written", U::None, KEL_PARAM_FIELD(A, step), T::Word, false, nullptr},
        {"front_id", "the crack front written", U::None, KEL_PARAM_FIELD(A, frontId), T::Word, false, nullptr},
        {"flags", "the separator words of the file, in order", U::None,
         KEL_PARAM_FIELD(A, flags), T::Word, false, &kWriteSifFlagWords},
    };
    return kRows;
}

const WriteGrowthRateFileParam* WriteGrowthRateFileTable()
{
    using A = WriteGrowthRateFileArgs;
    static const WriteGrowthRateFileParam kRows[kWriteGrowthRateFileRowCount] = {
        {"file_name", "the file the growth rates are written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"step", "the growth step written", U::None, KEL_PARAM_FIELD(A, step), T::Word, false, nullptr},
    };
    return kRows;
}

}  // namespace KParams
