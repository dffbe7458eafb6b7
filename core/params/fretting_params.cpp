/*
 * Builds the constant parameter tables that tie the keywords of the fretting commands, ComputeCOD
 * and Include to the fields of their argument records. A row joins a keyword to its meaning, unit,
 * field and text form and, where the value is one of a fixed set of words, to the table of those
 * words. Each table function returns the first row of its array, and the keyword helpers in the
 * header index that array by enumerator, so rows and enumerators have to stay in the same order.
 */
#include "core/params/fretting_params.hpp"

#include "core/params/sif_comp_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

// The codes are written out beside the words, so moving an entry does not renumber it: FRET_RUIZ
// is 3 because its pair says so.
constexpr WordCode kFretModels[] = {{0, "FRET_SEQ"}, {1, "FRET_GCRIT"}, {2, "FRET_SWT"}, {3, "FRET_RUIZ"},
                                    {4, "FRET_MSWT"}};
constexpr WordCode kFretAveragings[] = {{0, "FRET_AVRG_NONE"}, {1, "FRET_ELEM_CENT"}, {2, "FRET_USER_DEFN"}};
constexpr WordCode kIncludeFlags[] = {{0, "INTERACTIVE"}, {1, "NATIVE"}, {2, "ABAQUS"}, {3, "ANSYS"}, {4, "ZIDODI"}};

}  // namespace

// A const object at namespace scope has internal linkage by default; the extern declarations in
// the included header are what let other sources link to these three tables.
const WordTable kFretModelWords{kFretModels};
const WordTable kFretAveragingWords{kFretAveragings};
const WordTable kIncludeFlagWords{kIncludeFlags};

// A statement that gives only distance leaves atNodes at its default of true, so measuring at the
// distance also takes at_nodes false.
const ComputeCodParam* ComputeCodTable()
{
    using A = ComputeCodArgs;
    // The enum count fixes the array size: one row too many does not compile, but one too few
    // does, and leaves a last row whose keyword is null.
    static const ComputeCodParam kRows[kComputeCodRowCount] = {
        {"distance", "the distance behind the front the opening is measured at", U::Length,
         KEL_PARAM_FIELD(A, distance), T::Word, true, nullptr},
        {"at_nodes", "measure at the nodes rather than at that distance between them", U::None,
         KEL_PARAM_FIELD(A, atNodes), T::Word, false, nullptr},
    };
    // The array has static storage, so the pointer stays valid between calls and the caller must
    // not free it.
    return kRows;
}

// The entries of results_files and results_lcs belong together by position: with two files, load
// steps {{1, 2}, {3}} mean steps 1 and 2 of the first file and step 3 of the second.
const FretModelParam* FretModelTable()
{
    using A = FretModelArgs;
    static const FretModelParam kRows[kFretModelRowCount] = {
        {"model_type", "the file type of the model", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kModelTypeWords},
        {"file_name", "the model file", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"results_files", "the results files of the model", U::None,
         KEL_PARAM_FIELD(A, resultsFiles), T::QuotedFile, true, nullptr},
        {"results_lcs", "per results file, its load steps", U::None,
         KEL_PARAM_FIELD(A, resultsLcs), T::Word, true, nullptr},
        {"contact_pair", "the contact pair whose surfaces fret", U::None,
         KEL_PARAM_FIELD(A, contactPair), T::Word, false, nullptr},
        {"results_option", "how the results are read", U::None,
         KEL_PARAM_FIELD(A, resultsOption), T::Word, false, nullptr},
    };
    return kRows;
}

// Constants are matched to values by position, so the second entry of fretting_param_vals belongs
// to the second name. The residual stress has two sources, rows in the statement or a file, each
// with its own field.
const FretCyclesParam* FretCyclesTable()
{
    using A = FretCyclesArgs;
    static const FretCyclesParam kRows[kFretCyclesRowCount] = {
        {"fretting_model_type", "the nucleation life model", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kFretModelWords},
        {"fretting_param_names", "the names of the model's constants", U::None,
         KEL_PARAM_FIELD(A, paramNames), T::Word, true, nullptr},
        {"fretting_param_vals", "the values of those constants, in that order", U::None,
         KEL_PARAM_FIELD(A, paramValues), T::Word, true, nullptr},
        {"do_averaging", "how the stresses are averaged", U::None,
         KEL_PARAM_FIELD(A, averaging), T::Word, true, &kFretAveragingWords},
        {"do_add_residual", "add a residual stress", U::None,
         KEL_PARAM_FIELD(A, addResidual), T::Word, true, nullptr},
        {"rdata", "the residual stress against depth, in rows", U::None,
         KEL_PARAM_FIELD(A, residualRows), T::Word, false, nullptr},
        {"rfile_name", "a file of the residual stress instead", U::None,
         KEL_PARAM_FIELD(A, residualFile), T::QuotedFile, false, nullptr},
        {"save_file", "the file the nucleation lives are written to", U::None,
         KEL_PARAM_FIELD(A, saveFile), T::QuotedFile, false, nullptr},
        {"max_load_step", "the results file and load step of the largest load", U::None,
         KEL_PARAM_FIELD(A, maxLoadStep), T::Word, true, nullptr},
        {"min_load_step", "the results file and load step of the smallest load", U::None,
         KEL_PARAM_FIELD(A, minLoadStep), T::Word, true, nullptr},
    };
    return kRows;
}

// The function type is a plain int with no word table, so a statement gives its number; both
// numbers default to 0.
const FretDataParam* FretDataTable()
{
    using A = FretDataArgs;
    static const FretDataParam kRows[kFretDataRowCount] = {
        {"fretting_raw_data_file", "the file of the raw data", U::None,
         KEL_PARAM_FIELD(A, rawDataFile), T::QuotedFile, true, nullptr},
        {"fretting_function_type", "the kind of function the data give", U::None,
         KEL_PARAM_FIELD(A, functionType), T::Word, true, nullptr},
        {"fretting_function_id", "the number of that function", U::None,
         KEL_PARAM_FIELD(A, functionId), T::Word, true, nullptr},
    };
    return kRows;
}

// The word table applies to the entries of the flags list, which is empty when no flag is given.
const IncludeParam* IncludeTable()
{
    using A = IncludeArgs;
    static const IncludeParam kRows[kIncludeRowCount] = {
        {"flags", "the option words of the inclusion", U::None,
         KEL_PARAM_FIELD(A, flags), T::Word, false, &kIncludeFlagWords},
        {"file_name", "the record file played", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
    };
    return kRows;
}

}  // namespace KParams
