/*
 * Builds the parameter rows of the model commands and hands them out as pointers to static arrays.
 * A row ties a keyword to one field of the command's argument record through an accessor, so a
 * reader finds the row, takes the value's type from the accessor and writes the value into a
 * record it holds itself. Rows that take fixed words point at a word table, either one defined
 * here or kModelTypeWords, which several tables share. The accessors return no length, so callers
 * pair a table with its row count constant from the header. Rows must stand in the order of the
 * matching enum, because the keyword helpers index by it.
 */
#include "core/params/model_io_params.hpp"

#include "core/params/sif_comp_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

// The entries are not in code order: CONTOUR_INTEGRAL (17) stands at index 14 and DEFORM_STATE
// (14) at index 16. WordOf compares codes, so WordOf(14) still gives DEFORM_STATE; indexing this
// array by code would give CONTOUR_INTEGRAL.
constexpr WordCode kAnalysisFlags[] = {
    {0, "LINEAR"},        {1, "QUADRATIC"},       {2, "CFACE_CONTACT"},      {3, "NO_CFACE_CONTACT"},
    {4, "CFACE_TRACT"},   {5, "NO_CFACE_TRACT"},  {6, "QTR_POINT"},          {7, "MID_SIDE"},
    {8, "WEDGE"},         {9, "BRICK"},           {10, "TET"},               {11, "UNCONSTRAINED"},
    {12, "FILE_ONLY"},    {13, "DATA_CHECK_ONLY"}, {17, "CONTOUR_INTEGRAL"}, {15, "WRITE_RESTART"},
    {14, "DEFORM_STATE"}, {16, "EQUILIBRATE"},    {18, "NO_MERGE"}};
// Position and code differ here too: index 4 holds ZIDODI with code 6, and index 5 holds
// GLOBAL_ONLY with code 4. Look words up by code or by text, not by place.
constexpr WordCode kSubmodelerFlags[] = {{0, "INTERACTIVE"}, {1, "NATIVE"}, {2, "ABAQUS"},       {3, "ANSYS"},
                                         {6, "ZIDODI"},      {4, "GLOBAL_ONLY"}, {5, "SUBMODEL_ONLY"}};
// INTERACTIVE is 1 here but 0 among the submodeler flags, so a code has a meaning only together
// with the table it came from.
constexpr WordCode kSifHistoryFlags[] = {{0, "PLANE"}, {1, "INTERACTIVE"}};
// The codes are powers of two, so several words can be joined in one int without clashing: NODES
// and BCS give 1 + 8 = 9, and all eleven give 2047. A joined value is no entry's code, so
// WordOf(9) gives an empty string; test the bits one by one instead. A new word needs the next
// free bit, 2048.
constexpr WordCode kModelDump[] = {{1, "NODES"},    {2, "ELEMS"},    {4, "MATS"},     {8, "BCS"},
                                   {16, "GROUPS"},  {32, "SURFS"},   {64, "SECTIONS"}, {128, "TIES"},
                                   {256, "CRDSYS"}, {512, "CPDOF"},  {1024, "CONEQN"}};

// What retaining does and when it is wanted, for the rows that name retained nodes.
constexpr const char* kRetainedNodesMeaning =
    "the nodes kept unchanged by a flaw insertion: the remesh keeps these nodes and the faces between them "
    "with their ids and places. Rarely needed, as loads and supports on part of a face are carried over by the "
    "remesh; retain where a node must keep its exact id and place, such as a node an outside file names";

}  // namespace

// The extern declarations in the header give these const objects external linkage; without them a
// const at namespace scope would be private to this file and other users would fail to link. The
// rows below keep the addresses of these tables, not copies.
const WordTable kAnalysisFlagWords{kAnalysisFlags};
const WordTable kSubmodelerFlagWords{kSubmodelerFlags};
const WordTable kSifHistoryFlagWords{kSifHistoryFlags};
const WordTable kModelDumpWords{kModelDump};

// One row that serves the commands whose one parameter is a file name. The row is marked required,
// but the command itself decides whether the file must be given.
const FileNameParam* FileNameTable()
{
    using A = FileNameArgs;
    // The array is built once, on the first call, and lasts for the whole run, so callers may keep
    // the pointer. Its size comes from the row enum: a row too many does not compile, but a row
    // too few does, and leaves a last row whose keyword is null. Add the enum entry and the row
    // together, at the same position.
    static const FileNameParam kRows[kFileNameRowCount] = {
        {"file_name", "the file read or written", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
    };
    // The array decays to a pointer to its first row, so the length is lost here and must come
    // from kFileNameRowCount.
    return kRows;
}

// A statement must give the database and the mesh of the cracked model; the other four files are
// optional. extra_files is a list of quoted texts, which is split at every comma: 'a.inp,b.inp'
// gives two entries, so a file name in it cannot hold a comma itself.
const OpenFdbModelParam* OpenFdbModelTable()
{
    using A = OpenFdbModelArgs;
    // OpenFdbModelKeyword(kOfMeshFile) reads index 3, which is mesh_file. Were a row put in above
    // it without its enum entry, the same call would give the keyword of another file.
    static const OpenFdbModelParam kRows[kOpenFdbModelRowCount] = {
        {"file_name", "the database file opened", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"orig_mesh_file", "the mesh file of the uncracked model", U::None,
         KEL_PARAM_FIELD(A, origMeshFile), T::QuotedFile, false, nullptr},
        {"extra_files", "further files of the model", U::None,
         KEL_PARAM_FIELD(A, extraFiles), T::QuotedFile, false, nullptr},
        {"mesh_file", "the mesh file of the cracked model", U::None,
         KEL_PARAM_FIELD(A, meshFile), T::QuotedFile, true, nullptr},
        {"resp_file", "the results file of the cracked model", U::None,
         KEL_PARAM_FIELD(A, respFile), T::QuotedFile, false, nullptr},
        {"global_file", "the global model of a submodel", U::None,
         KEL_PARAM_FIELD(A, globalFile), T::QuotedFile, false, nullptr},
    };
    return kRows;
}

// Only model_type and file_name are required. What an absent parameter means is set by the
// defaults in OpenMeshModelArgs and not by the rows: the cut surface is kept (true), old fronts
// are not (false), and the input mesh goes unchecked (0). The text form matters for text fields;
// on the bool, int and int list rows it is just filled in.
const OpenMeshModelParam* OpenMeshModelTable()
{
    using A = OpenMeshModelArgs;
    // retained_nodes shares its description with the row of the same name in MemModelTable, so an
    // edit of the constant changes both. The retained_nodes_file row carries its own text, with
    // the file format in it, and repeats part of that advice; keep the two in step.
    static const OpenMeshModelParam kRows[kOpenMeshModelRowCount] = {
        {"model_type", "the file type of the model", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kModelTypeWords},
        {"file_name", "the model file opened", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"global_name", "the global model of a submodel", U::None,
         KEL_PARAM_FIELD(A, globalName), T::QuotedFile, false, nullptr},
        {"extra_files", "further files of the model", U::None,
         KEL_PARAM_FIELD(A, extraFiles), T::QuotedFile, false, nullptr},
        {"retained_nodes", kRetainedNodesMeaning, U::None, KEL_PARAM_FIELD(A, retainedNodes), T::Word, false, nullptr},
        {"retained_nodes_file",
         "a file of the nodes kept unchanged: node ids one a line or separated by commas or blanks, # starting a "
         "comment, or the RETAINED_NODES section the import writes; a bad line or an id the model lacks is refused "
         "naming its line. The remesh keeps these nodes and the faces between them with their ids and places. "
         "Rarely needed, as loads and supports on part of a face are carried over by the remesh; retain where a "
         "node must keep its exact id and place, such as a node an outside file names", U::None,
         KEL_PARAM_FIELD(A, retainedNodesFile), T::QuotedFile, false, nullptr},
        {"retain_old_fronts", "keep the crack fronts the model already has", U::None,
         KEL_PARAM_FIELD(A, retainOldFronts), T::Word, false, nullptr},
        {"ansys_exe", "accepted for older records; not used", U::None,
         KEL_PARAM_FIELD(A, ansysExe), T::QuotedFile, false, nullptr},
        {"ansys_lic", "accepted for older records; not used", U::None,
         KEL_PARAM_FIELD(A, ansysLic), T::Word, false, nullptr},
        {"retain_auto_cut_surf", "keep the cut surface found between a submodel and its global model", U::None,
         KEL_PARAM_FIELD(A, retainAutoCutSurf), T::Word, false, nullptr},
        {"check_input_mesh", "check the mesh read when not 0", U::None,
         KEL_PARAM_FIELD(A, checkInputMesh), T::Word, false, nullptr},
    };
    return kRows;
}

// The model type stands at index 0 and the file at index 1, as in OpenMeshModelTable, but each
// table has its own enum and the indices are not meant to be exchanged.
const RunAnalysisParam* RunAnalysisTable()
{
    using A = RunAnalysisArgs;
    static const RunAnalysisParam kRows[kRunAnalysisRowCount] = {
        {"model_type", "the analysis code the model is written for", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kModelTypeWords},
        {"file_name", "the model file analysed", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
    };
    return kRows;
}

// Four rows are required: the database, the mesh, the results and the analysis code. The results
// file must be named here, though OpenFdbModelTable leaves it optional when the database is
// opened. analysis_code takes the same words as the model_type rows of the other tables, so a word
// added to kModelTypeWords is accepted by all of them.
const SaveFdbModelParam* SaveFdbModelTable()
{
    using A = SaveFdbModelArgs;
    static const SaveFdbModelParam kRows[kSaveFdbModelRowCount] = {
        {"file_name", "the database file written", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"mesh_file_name", "the mesh file the database names", U::None,
         KEL_PARAM_FIELD(A, meshFileName), T::QuotedFile, true, nullptr},
        {"rslt_file_name", "the results file the database names", U::None,
         KEL_PARAM_FIELD(A, rsltFileName), T::QuotedFile, true, nullptr},
        {"global_file_name", "the global model of a submodel", U::None,
         KEL_PARAM_FIELD(A, globalFileName), T::QuotedFile, false, nullptr},
        {"analysis_code", "the analysis code of the files", U::None,
         KEL_PARAM_FIELD(A, analysisCode), T::Word, true, &kModelTypeWords},
        {"flags", "the option words of the save", U::None,
         KEL_PARAM_FIELD(A, flags), T::Word, false, &kAnalysisFlagWords},
    };
    return kRows;
}

// Here the file comes before the type, the reverse of OpenMeshModelTable: file_name is index 0 in
// this table and index 1 in that one. An enum value of one command used on the other's table would
// therefore pick the wrong row without a compile error.
const SaveMeshModelParam* SaveMeshModelTable()
{
    using A = SaveMeshModelArgs;
    static const SaveMeshModelParam kRows[kSaveMeshModelRowCount] = {
        {"file_name", "the model file written", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
        {"model_type", "the file type written", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kModelTypeWords},
        {"flags", "the option words of the save", U::None,
         KEL_PARAM_FIELD(A, flags), T::Word, false, &kAnalysisFlagWords},
        {"step_info", "accepted for older records; not used", U::None,
         KEL_PARAM_FIELD(A, stepInfo), T::Word, false, nullptr},
    };
    return kRows;
}

// Only the model type and the model to cut from are required. The three range rows are the ones in
// this file that carry a length unit, so their numbers are in the model's length unit. Their
// fields are plain lists of reals: the row says what the two numbers mean, but its type does not
// fix how many there are or their order.
const SubmodelerParam* SubmodelerTable()
{
    using A = SubmodelerArgs;
    static const SubmodelerParam kRows[kSubmodelerRowCount] = {
        {"flags", "the option words of the cut", U::None,
         KEL_PARAM_FIELD(A, flags), T::Word, false, &kSubmodelerFlagWords},
        {"model_type", "the file type of the models", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kModelTypeWords},
        {"orig_file_name", "the model the submodel is cut from", U::None,
         KEL_PARAM_FIELD(A, origFileName), T::QuotedFile, true, nullptr},
        {"elem_file_name", "a file of the elements the submodel keeps", U::None,
         KEL_PARAM_FIELD(A, elemFileName), T::QuotedFile, false, nullptr},
        {"submodel_file_name", "the submodel file written", U::None,
         KEL_PARAM_FIELD(A, submodelFileName), T::QuotedFile, false, nullptr},
        {"global_file_name", "the global model file written", U::None,
         KEL_PARAM_FIELD(A, globalFileName), T::QuotedFile, false, nullptr},
        {"extra_files", "further files of the model", U::None,
         KEL_PARAM_FIELD(A, extraFiles), T::QuotedFile, false, nullptr},
        {"elem_groups", "the element groups the submodel keeps", U::None,
         KEL_PARAM_FIELD(A, elemGroups), T::Word, false, nullptr},
        {"x_range", "the smallest and largest x of the submodel", U::Length,
         KEL_PARAM_FIELD(A, xRange), T::Word, false, nullptr},
        {"y_range", "the smallest and largest y of the submodel", U::Length,
         KEL_PARAM_FIELD(A, yRange), T::Word, false, nullptr},
        {"z_range", "the smallest and largest z of the submodel", U::Length,
         KEL_PARAM_FIELD(A, zRange), T::Word, false, nullptr},
    };
    return kRows;
}

// No row is required, as the history can come from either the growth data file or the list of SIF
// files. The required marks therefore do not tell whether a source was given at all.
const SifHistoryParam* SifHistoryTable()
{
    using A = SifHistoryArgs;
    static const SifHistoryParam kRows[kSifHistoryRowCount] = {
        {"flags", "the option words of the history", U::None,
         KEL_PARAM_FIELD(A, flags), T::Word, false, &kSifHistoryFlagWords},
        {"growth_data_file", "the growth data file the history is read from", U::None,
         KEL_PARAM_FIELD(A, growthDataFile), T::QuotedFile, false, nullptr},
        {"sif_files", "the SIF files the history is read from", U::None,
         KEL_PARAM_FIELD(A, sifFiles), T::QuotedFile, false, nullptr},
    };
    return kRows;
}

// The flags are required, as they choose what is dumped. The field is a list of words, and the
// bits in kModelDumpWords let the words of the list be joined in one value.
const TestDumpParam* TestDumpTable()
{
    using A = TestDumpArgs;
    static const TestDumpParam kRows[kTestDumpRowCount] = {
        {"flags", "what of the model is dumped", U::None, KEL_PARAM_FIELD(A, flags), T::Word, true, &kModelDumpWords},
    };
    return kRows;
}

// model_name is a plain word and not a quoted file, since the model is in memory and no path is
// read. The type and the retained nodes are described as for a model opened from a file.
const MemModelParam* MemModelTable()
{
    using A = MemModelArgs;
    static const MemModelParam kRows[kMemModelRowCount] = {
        {"model_name", "the name the model is known by", U::None,
         KEL_PARAM_FIELD(A, modelName), T::Word, true, nullptr},
        {"model_type", "the analysis code of the model", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, true, &kModelTypeWords},
        {"retained_nodes", kRetainedNodesMeaning, U::None, KEL_PARAM_FIELD(A, retainedNodes), T::Word, false, nullptr},
    };
    return kRows;
}

}  // namespace KParams
