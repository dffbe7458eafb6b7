/*
 * Holds the constant tables that bind the growth commands' own keywords to their argument records,
 * one table and one record per command. Each function hands out a static array whose size is the
 * last enumerator of the matching row enum, and the inline keyword helpers look rows up by
 * enumerator. A row that is added, removed or moved therefore needs the same change in the enum.
 */
#include "core/params/growth_commands_params.hpp"

#include "core/params/sif_comp_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

}  // namespace

// The model type is stored as a string but limited by the same word table that the fretting model
// import uses, so a change to those words reaches both commands.
const AutoGrowthParam* AutoGrowthTable()
{
    using A = AutoGrowthArgs;
    // Here file_name is a model that is read, while in most tables below the same keyword names a
    // file that is written.
    static const AutoGrowthParam kRows[kAutoGrowthRowCount] = {
        {"model_type", "the analysis code of the model", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kModelTypeWords},
        {"cur_step", "the growth step the run starts at", U::None,
         KEL_PARAM_FIELD(A, curStep), T::Word, true, nullptr},
        {"file_name", "the model file analysed at each step", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"check_fit", "stop when the new front cannot be fitted well", U::None,
         KEL_PARAM_FIELD(A, checkFit), T::Word, false, nullptr},
    };
    return kRows;
}

// Without any parameter the record holds step -1, a transition factor of 1.0 and false for its
// three switches, so printing, the transition check and the plot output each have to be asked for.
const GrowthStatusParam* GrowthStatusTable()
{
    using A = GrowthStatusArgs;
    static const GrowthStatusParam kRows[kGrowthStatusRowCount] = {
        {"file_name", "the file the status is written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, false, nullptr},
        {"step", "the growth step checked", U::None, KEL_PARAM_FIELD(A, step), T::Word, false, nullptr},
        {"print", "print the status", U::None, KEL_PARAM_FIELD(A, print), T::Word, false, nullptr},
        {"sx_transition", "check the transition of the growth mode", U::None,
         KEL_PARAM_FIELD(A, sxTransition), T::Word, false, nullptr},
        {"tran_lambda", "the factor of that transition", U::None,
         KEL_PARAM_FIELD(A, tranLambda), T::Word, false, nullptr},
        {"debug_pairs_plot", "write the load pairs for plotting", U::None,
         KEL_PARAM_FIELD(A, debugPairsPlot), T::Word, false, nullptr},
    };
    return kRows;
}

// Front and point both default to 0, while step defaults to -1, a value outside any zero-based
// index.
const GrowthDumpParam* GrowthDumpTable()
{
    using A = GrowthDumpArgs;
    static const GrowthDumpParam kRows[kGrowthDumpRowCount] = {
        {"file_name", "the file the growth data are dumped to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"step", "the growth step dumped", U::None, KEL_PARAM_FIELD(A, step), T::Word, false, nullptr},
        {"front", "the crack front dumped", U::None, KEL_PARAM_FIELD(A, front), T::Word, false, nullptr},
        {"point", "the front point dumped", U::None, KEL_PARAM_FIELD(A, point), T::Word, false, nullptr},
    };
    return kRows;
}

// The check_fit row repeats AutoGrowth's but writes a separate record; both fields default to
// true, so stopping on a poor fit has to be switched off for each command by itself.
const GrowCrackParam* GrowCrackTable()
{
    using A = GrowCrackArgs;
    static const GrowCrackParam kRows[kGrowCrackRowCount] = {
        {"file_name", "the file the grown model is written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, false, nullptr},
        {"check_fit", "stop when the new front cannot be fitted well", U::None,
         KEL_PARAM_FIELD(A, checkFit), T::Word, false, nullptr},
    };
    return kRows;
}

// Files and fronts pair up by position: with two files and front_indices {2, 0}, the first file
// grows front 2 and the second grows front 0. The two lists therefore need equal lengths.
const GrowFromFileParam* GrowFromFileTable()
{
    using A = GrowFromFileArgs;
    static const GrowFromFileParam kRows[kGrowFromFileRowCount] = {
        {"read_files", "the files of the grown fronts", U::None,
         KEL_PARAM_FIELD(A, readFiles), T::QuotedFile, true, nullptr},
        {"front_indices", "per file, the crack front it grows", U::None,
         KEL_PARAM_FIELD(A, frontIndices), T::Word, true, nullptr},
        {"save_file", "the file the grown model is written to", U::None,
         KEL_PARAM_FIELD(A, saveFile), T::QuotedFile, false, nullptr},
    };
    return kRows;
}

// Thirteen keywords share four fields: five write mergePoints, five write mergeIndices, two write
// mergeOrders and one writes fileName. After a statement is read, the field alone does not tell
// which keyword filled it; frt_idx and front_skipped, for instance, both end in mergeIndices.
const GrowMergeParam* GrowMergeTable()
{
    using A = GrowMergeArgs;
    // The unit belongs to the row and not to the field: norms writes mergePoints like the point
    // lists do, but is marked U::None because a normal is a direction, and scaling it as a length
    // would change its size.
    static const GrowMergeParam kRows[kGrowMergeRowCount] = {
        {"file_name", "the file the merged model is written to", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, false, nullptr},
        {"merge_fit_points", "the points the merged front is fitted through", U::Length,
         KEL_PARAM_FIELD(A, mergePoints), T::Word, false, nullptr},
        {"front_merge_index", "the fronts merged", U::None,
         KEL_PARAM_FIELD(A, mergeIndices), T::Word, false, nullptr},
        {"front_merge_order", "per merged front, whether it runs reversed", U::None,
         KEL_PARAM_FIELD(A, mergeOrders), T::Word, false, nullptr},
        {"front_not_merged", "the fronts left as they are", U::None,
         KEL_PARAM_FIELD(A, mergeIndices), T::Word, false, nullptr},
        {"not_merged_fit_points", "the points of the fronts left as they are", U::Length,
         KEL_PARAM_FIELD(A, mergePoints), T::Word, false, nullptr},
        {"front_skipped", "the fronts skipped", U::None, KEL_PARAM_FIELD(A, mergeIndices), T::Word, false, nullptr},
        {"fit_points", "the fit points (older spelling)", U::Length,
         KEL_PARAM_FIELD(A, mergePoints), T::Word, false, nullptr},
        {"old_points", "the points of the old fronts", U::Length,
         KEL_PARAM_FIELD(A, mergePoints), T::Word, false, nullptr},
        {"norms", "the normals at the fit points", U::None, KEL_PARAM_FIELD(A, mergePoints), T::Word, false, nullptr},
        {"frt_idx", "the fronts merged (older spelling)", U::None,
         KEL_PARAM_FIELD(A, mergeIndices), T::Word, false, nullptr},
        {"frt_ord", "per merged front, whether it runs reversed (older spelling)", U::None,
         KEL_PARAM_FIELD(A, mergeOrders), T::Word, false, nullptr},
        {"frt_skip", "the fronts skipped (older spelling)", U::None,
         KEL_PARAM_FIELD(A, mergeIndices), T::Word, false, nullptr},
    };
    return kRows;
}

// The single row still goes through an array and an enum, so its readers can treat it like the
// larger tables.
const FatigueLifeParam* FatigueLifeTable()
{
    using A = FatigueLifeArgs;
    // A path file that is not given leaves the string as a new record has it.
    static const FatigueLifeParam kRows[kFatigueLifeRowCount] = {
        {"path_file_name", "the SIF path file the life is integrated along", U::None,
         KEL_PARAM_FIELD(A, pathFileName), T::QuotedFile, false, nullptr},
    };
    return kRows;
}

}  // namespace KParams
