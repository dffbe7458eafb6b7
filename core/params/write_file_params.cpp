#include "core/params/write_file_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

}  // namespace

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
        {"flags", "the option words of the table", U::None, KEL_PARAM_FIELD(A, flags), T::Word, false, nullptr},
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
        {"flags", "the option words of the history", U::None, KEL_PARAM_FIELD(A, flags), T::Word, false, nullptr},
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
        {"flags", "the option words of the table", U::None, KEL_PARAM_FIELD(A, flags), T::Word, false, nullptr},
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
         KEL_PARAM_FIELD(A, flags), T::Word, false, nullptr},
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
