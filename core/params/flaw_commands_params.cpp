/*
 * Builds one constant table per flaw insertion command, in which each row ties a keyword to a
 * field of that command's argument record, with its unit, its text form and, where the choice of
 * words is closed, a word table. A consumer calls the table function, picks a row by the matching
 * enum and reaches the field through that row. The word tables turn the names of kinds and shapes
 * into codes, and since a row holds only a pointer to one, several commands share them. Nothing
 * here parses or checks a value.
 */
#include "core/params/flaw_commands_params.hpp"

#include "core/params/flaw_insert_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

// The codes are those of the flaw catalogue's factories.
constexpr WordCode kFlawKinds[] = {{0, "CRACK"}, {1, "NOTCH"}, {2, "VOID"}};
// "EMESH" is the old name of the ellipse crack.
constexpr WordCode kCrackTypes[] = {{0, "GENERIC"}, {3, "ELLIPSE"}, {1, "THRU"},   {2, "CENTER"}, {4, "LONG"},
                                    {5, "RING"},    {6, "ELONG"},   {7, "CELLIPSE"}, {8, "PCIRCLE"}, {9, "USER"},
                                    {10, "UMESH"},  {11, "NONE"},   {3, "EMESH"}};
// The codes have gaps: 5 is not used here and NONE is 6, so a code cannot serve as a position in
// the array.
constexpr WordCode kNotchTypes[] = {{0, "ELLIPSE"}, {1, "THRU"},     {2, "CENTER"},
                                    {3, "LONG"},    {4, "CELLIPSE"}, {6, "NONE"}};
// NONE has another code for each kind: 3 here, 6 for a notch, 11 for a crack. A shape code
// therefore means nothing without its kind; 3 is also ELLIPSE for a crack and LONG for a notch.
constexpr WordCode kVoidTypes[] = {{0, "ELLIPSOID"}, {1, "UMESH"}, {3, "NONE"}};
// The old notch names, each with the code of the notch it names.
constexpr WordCode kLegacyNotchNames[] = {{0, "TELLIPSE"}, {1, "TTHRU"}, {2, "TCENTER"}, {3, "TLONG"},
                                          {4, "TCELLIPSE"}};

// Ends with a null pointer in place of a count. Only the address of kLegacyNotchWords is taken, so
// the header's extern declaration is enough and the table may be defined further down.
constexpr const WordTable* kWithLegacyNotchNames[] = {&kLegacyNotchWords, nullptr};

}  // namespace

const WordTable kFlawKindWords{kFlawKinds};
// Code 3 stands in two entries, so EMESH and ELLIPSE give the same crack. The entries are not in
// code order either: CENTER, code 2, is the fourth.
const WordTable kCrackTypeWords{kCrackTypes};
const WordTable kLegacyNotchWords{kLegacyNotchNames};
const WordTable kNotchTypeWords{kNotchTypes, nullptr, kWithLegacyNotchNames};
// A void shape given by an old notch name yields a notch's code: TELLIPSE gives 0 for the notch
// ELLIPSE, while the void word ELLIPSOID is 0 too. The code alone does not tell the two apart; the
// word does, through kLegacyNotchWords.
const WordTable kVoidTypeWords{kVoidTypes, nullptr, kWithLegacyNotchNames};

const FlawFileParam* FlawFileTable()
{
    using A = FlawFileArgs;
    // The rows must stand in the order of FlawFileRow, because the keyword accessor indexes by it.
    // A row too many does not compile, but swapped rows would compile and give wrong keywords. The
    // same holds for the tables below.
    static const FlawFileParam kRows[kFlawFileRowCount] = {
        {"file_name", "the flaw file inserted", U::None, KEL_PARAM_FIELD(A, fileName), T::QuotedFile, true, nullptr},
    };
    // The array is static, so the pointer and the keywords read through it stay valid for callers
    // that keep them. The length is lost here; loops need the enum's row count.
    return kRows;
}

const FlawFilesParam* FlawFilesTable()
{
    using A = FlawFilesArgs;
    static const FlawFilesParam kRows[kFlawFilesRowCount] = {
        {"file_names", "the flaw files inserted together", U::None,
         KEL_PARAM_FIELD(A, fileNames), T::QuotedFile, true, nullptr},
    };
    return kRows;
}

// The list fields run in parallel: entry i of each describes flaw i. A crack followed by a notch
// could be flaw_type CRACK, NOTCH with crack_type ELLIPSE, NONE and notch_type NONE, THRU; the
// NONE entries keep the later flaws at their positions. The mesh file, symmetry and bi-material
// rows write single fields, so they hold for the whole statement.
const MultParamFlawParam* MultParamFlawTable()
{
    using A = MultParamFlawArgs;
    static const MultParamFlawParam kRows[kMultParamFlawRowCount] = {
        {"flaw_type", "the kind of each flaw: CRACK, NOTCH or VOID", U::None,
         KEL_PARAM_FIELD(A, flawType), T::Word, true, &kFlawKindWords},
        {"crack_type", "the shape of each crack, NONE for a flaw of another kind", U::None,
         KEL_PARAM_FIELD(A, crackType), T::Word, false, &kCrackTypeWords},
        {"notch_type", "the shape of each notch, NONE for a flaw of another kind", U::None,
         KEL_PARAM_FIELD(A, notchType), T::Word, false, &kNotchTypeWords},
        {"void_type", "the shape of each void, NONE for a flaw of another kind", U::None,
         KEL_PARAM_FIELD(A, voidType), T::Word, false, &kVoidTypeWords},
        {"flaw_params", "the dimensions of each flaw, as its shape takes them", U::None,
         KEL_PARAM_FIELD(A, flawParams), T::Word, true, nullptr},
        {"rotation_axes", "per flaw, the axes it is rotated about, in order", U::None,
         KEL_PARAM_FIELD(A, rotationAxes), T::Word, false, nullptr},
        {"rotation_mag", "per flaw, the rotation angles about those axes, in degrees", U::None,
         KEL_PARAM_FIELD(A, rotationMag), T::Word, false, nullptr},
        {"translation", "per flaw, where it is moved to", U::Length,
         KEL_PARAM_FIELD(A, translation), T::Word, false, nullptr},
        {"local_x_axis", "per flaw, its local x axis", U::None,
         KEL_PARAM_FIELD(A, localXAxis), T::Word, false, nullptr},
        {"local_y_axis", "per flaw, its local y axis", U::None,
         KEL_PARAM_FIELD(A, localYAxis), T::Word, false, nullptr},
        {"refinement_level", "per flaw, how often the mesh around it is refined", U::None,
         KEL_PARAM_FIELD(A, refinementLevel), T::Word, false, nullptr},
        {"mesh_file", "the mesh file of a flaw given by a mesh", U::None,
         KEL_PARAM_FIELD(A, meshFile), T::QuotedFile, false, nullptr},
        {"symmetry_flag", "the flaws lie on a symmetry plane of the model", U::None,
         KEL_PARAM_FIELD(A, symmetry), T::Word, false, nullptr},
        {"symmetry_surf_name", "the node or surface set of the symmetry plane", U::None,
         KEL_PARAM_FIELD(A, symmetrySurfName), T::Word, false, nullptr},
        {"symmetry_surf_type", "whether that set is a node set or a surface set", U::None,
         KEL_PARAM_FIELD(A, symmetrySurfType), T::Word, false, &kSymmetrySurfTypeWords},
        {"bi_material_flag", "the flaws lie on the interface of two materials", U::None,
         KEL_PARAM_FIELD(A, biMaterial), T::Word, false, nullptr},
        {"bi_material_angle", "the angle of the interface, in degrees", U::None,
         KEL_PARAM_FIELD(A, biMaterialAngle), T::Word, false, nullptr},
    };
    return kRows;
}

// Takes the same words as the many-flaw table, but one value each. Without flaw_type the kind is
// CRACK, while the three shape fields start out empty.
const ParamFlawParam* ParamFlawTable()
{
    using A = ParamFlawArgs;
    static const ParamFlawParam kRows[kParamFlawRowCount] = {
        {"flaw_type", "the kind of flaw: CRACK, NOTCH or VOID", U::None,
         KEL_PARAM_FIELD(A, flawType), T::Word, false, &kFlawKindWords},
        {"crack_type", "the shape of a crack", U::None, KEL_PARAM_FIELD(A, crackType), T::Word, false,
         &kCrackTypeWords},
        {"notch_type", "the shape of a notch", U::None, KEL_PARAM_FIELD(A, notchType), T::Word, false,
         &kNotchTypeWords},
        {"void_type", "the shape of a void", U::None, KEL_PARAM_FIELD(A, voidType), T::Word, false, &kVoidTypeWords},
        {"flaw_params", "the dimensions of the flaw, as its shape takes them", U::None,
         KEL_PARAM_FIELD(A, flawParams), T::Word, true, nullptr},
    };
    return kRows;
}

// Points and flags pair up by position: with four points, the flags 1, 0, 0, 0 mark only the
// stretch from the first point to the second as front. Without num_smooth the count is 0.
const BoundaryFlawParam* BoundaryFlawTable()
{
    using A = BoundaryFlawArgs;
    static const BoundaryFlawParam kRows[kBoundaryFlawRowCount] = {
        {"points", "the points of the flaw's boundary, in order", U::Length,
         KEL_PARAM_FIELD(A, points), T::Word, false, nullptr},
        {"front_flags", "per point, whether the boundary from it on is crack front", U::None,
         KEL_PARAM_FIELD(A, frontFlags), T::Word, false, nullptr},
        {"file_name", "a file of the points and flags instead", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, false, nullptr},
        {"num_smooth", "how often the boundary is smoothed", U::None,
         KEL_PARAM_FIELD(A, numSmooth), T::Word, false, nullptr},
    };
    return kRows;
}

// The defaults leave the mesh as it is: a scaling of 1.0 and no reversal. The front can be marked
// by group names or by points, and both lists start out empty.
const MeshFlawParam* MeshFlawTable()
{
    using A = MeshFlawArgs;
    static const MeshFlawParam kRows[kMeshFlawRowCount] = {
        {"flaw_type", "the kind of flaw: CRACK or VOID", U::None,
         KEL_PARAM_FIELD(A, flawType), T::Word, false, &kFlawKindWords},
        {"mesh_file", "the surface mesh of the flaw", U::None,
         KEL_PARAM_FIELD(A, meshFile), T::QuotedFile, true, nullptr},
        {"front_groups", "the groups of the mesh that are crack front", U::None,
         KEL_PARAM_FIELD(A, frontGroups), T::Word, false, nullptr},
        {"front_points", "points that mark the crack front", U::Length,
         KEL_PARAM_FIELD(A, frontPoints), T::Word, false, nullptr},
        {"scaling", "the factor the mesh is scaled by", U::None,
         KEL_PARAM_FIELD(A, scaling), T::Word, false, nullptr},
        {"do_reverse", "turn the mesh's faces over", U::None, KEL_PARAM_FIELD(A, doReverse), T::Word, false, nullptr},
    };
    return kRows;
}

// A statement without a step hands the command -1, the field's initial value.
const IntegrateStepParam* IntegrateStepTable()
{
    using A = IntegrateStepArgs;
    static const IntegrateStepParam kRows[kIntegrateStepRowCount] = {
        {"step", "the growth step integrated", U::None, KEL_PARAM_FIELD(A, step), T::Word, false, nullptr},
    };
    return kRows;
}

}  // namespace KParams
