#include "core/params/traction_params.hpp"

#include "core/params/sif_comp_params.hpp"
#include "ktools/numeric/interp_func.hpp"

namespace KParams {

namespace {

using U = UnitKind;
using T = TextForm;

}  // namespace

const TractPolyParam* TractPolyTable()
{
    using A = TractPolyArgs;
    static const TractPolyParam kRows[kTractPolyRowCount] = {
        {"index", "the number of the traction", U::None, KEL_PARAM_FIELD(A, index), T::Word, true, nullptr},
        {"force_dir", "the direction the traction acts in", U::None,
         KEL_PARAM_FIELD(A, forceDir), T::Word, true, nullptr},
        {"variation_dir", "the direction the traction varies along", U::None,
         KEL_PARAM_FIELD(A, variationDir), T::Word, true, nullptr},
        {"origin", "the point the variation is measured from", U::Length,
         KEL_PARAM_FIELD(A, origin), T::Word, true, nullptr},
        {"coefficients", "the polynomial's coefficients, the constant first", U::None,
         KEL_PARAM_FIELD(A, coefficients), T::Word, true, nullptr},
        {"load_case", "the load case the traction belongs to", U::None,
         KEL_PARAM_FIELD(A, loadCase), T::Word, true, nullptr},
        {"amplitude", "the name of the amplitude the traction follows", U::None,
         KEL_PARAM_FIELD(A, amplitude), T::Word, false, nullptr},
    };
    return kRows;
}

const TractRad1Param* TractRad1Table()
{
    using A = TractRad1Args;
    static const TractRad1Param kRows[kTractRad1RowCount] = {
        {"index", "the number of the traction", U::None, KEL_PARAM_FIELD(A, index), T::Word, true, nullptr},
        {"axis", "the coordinate axis the distance is measured from", U::None,
         KEL_PARAM_FIELD(A, axis), T::Word, true, nullptr},
        {"offset", "where the axis passes", U::Length, KEL_PARAM_FIELD(A, offset), T::Word, true, nullptr},
        {"dist", "the table of distance and traction pairs", U::None,
         KEL_PARAM_FIELD(A, dist), T::Word, true, nullptr},
        {"scale", "the interpolation of distance and traction: LINEAR or LOGARITHMIC each", U::None,
         KEL_PARAM_FIELD(A, scale), T::Word, false, &KTools::kInterpScaleWords},
        {"load_case", "the load case the traction belongs to", U::None,
         KEL_PARAM_FIELD(A, loadCase), T::Word, true, nullptr},
        {"amplitude", "the name of the amplitude the traction follows", U::None,
         KEL_PARAM_FIELD(A, amplitude), T::Word, false, nullptr},
    };
    return kRows;
}

const TractRad2Param* TractRad2Table()
{
    using A = TractRad2Args;
    static const TractRad2Param kRows[kTractRad2RowCount] = {
        {"index", "the number of the traction", U::None, KEL_PARAM_FIELD(A, index), T::Word, true, nullptr},
        {"axis", "the coordinate axis of the table", U::None, KEL_PARAM_FIELD(A, axis), T::Word, true, nullptr},
        {"axial", "the axial places of the table", U::Length, KEL_PARAM_FIELD(A, axial), T::Word, true, nullptr},
        {"radial", "the radial places of the table", U::Length, KEL_PARAM_FIELD(A, radial), T::Word, true, nullptr},
        {"dist", "the tractions, one row per axial place", U::Stress,
         KEL_PARAM_FIELD(A, dist), T::Word, true, nullptr},
        {"load_case", "the load case the traction belongs to", U::None,
         KEL_PARAM_FIELD(A, loadCase), T::Word, true, nullptr},
        {"amplitude", "the name of the amplitude the traction follows", U::None,
         KEL_PARAM_FIELD(A, amplitude), T::Word, false, nullptr},
    };
    return kRows;
}

const TractConstParam* TractConstTable()
{
    using A = TractConstArgs;
    static const TractConstParam kRows[kTractConstRowCount] = {
        {"index", "the number of the traction", U::None, KEL_PARAM_FIELD(A, index), T::Word, true, nullptr},
        {"pressure", "the pressure on the crack faces", U::Stress,
         KEL_PARAM_FIELD(A, pressure), T::Word, true, nullptr},
        {"load_case", "the load case the traction belongs to", U::None,
         KEL_PARAM_FIELD(A, loadCase), T::Word, true, nullptr},
        {"amplitude", "the name of the amplitude the traction follows", U::None,
         KEL_PARAM_FIELD(A, amplitude), T::Word, false, nullptr},
    };
    return kRows;
}

const TractDeleteParam* TractDeleteTable()
{
    using A = TractDeleteArgs;
    static const TractDeleteParam kRows[kTractDeleteRowCount] = {
        {"index", "the number of the traction removed", U::None, KEL_PARAM_FIELD(A, index), T::Word, true, nullptr},
    };
    return kRows;
}

const TractExternalParam* TractExternalTable()
{
    using A = TractExternalArgs;
    static const TractExternalParam kRows[kTractExternalRowCount] = {
        {"model_type", "the file type of the other analysis; empty: from the mesh file's extension", U::None,
         KEL_PARAM_FIELD(A, modelType), T::Word, false, &kModelTypeWords},
        {"index", "the number of the traction", U::None, KEL_PARAM_FIELD(A, index), T::Word, true, nullptr},
        {"mesh_file", "the mesh file of the other analysis", U::None,
         KEL_PARAM_FIELD(A, meshFile), T::QuotedFile, true, nullptr},
        {"stress_file", "the results file of the other analysis", U::None,
         KEL_PARAM_FIELD(A, stressFile), T::QuotedFile, true, nullptr},
        {"external_case", "the load step of the other analysis (older spelling)", U::None,
         KEL_PARAM_FIELD(A, externalStep), T::Word, false, nullptr},
        {"external_step", "the load step of the other analysis", U::None,
         KEL_PARAM_FIELD(A, externalStep), T::Word, false, nullptr},
        {"external_substep", "the load substep of the other analysis", U::None,
         KEL_PARAM_FIELD(A, externalSubstep), T::Word, false, nullptr},
        {"stress_scale", "the factor the stresses are scaled by", U::None,
         KEL_PARAM_FIELD(A, stressScale), T::Word, false, nullptr},
        {"load_case", "the load case the traction belongs to", U::None,
         KEL_PARAM_FIELD(A, loadCase), T::Word, true, nullptr},
        {"amplitude", "the name of the amplitude the traction follows", U::None,
         KEL_PARAM_FIELD(A, amplitude), T::Word, false, nullptr},
        {"modal_analysis", "the other analysis is a modal one", U::None,
         KEL_PARAM_FIELD(A, modalAnalysis), T::Word, false, nullptr},
        {"second_substep", "the second substep of a modal analysis", U::None,
         KEL_PARAM_FIELD(A, secondSubstep), T::Word, false, nullptr},
    };
    return kRows;
}

const TractSurfaceParam* TractSurfaceTable()
{
    using A = TractSurfaceArgs;
    static const TractSurfaceParam kRows[kTractSurfaceRowCount] = {
        {"index", "the number of the traction", U::None, KEL_PARAM_FIELD(A, index), T::Word, true, nullptr},
        {"dist", "the table of distance and traction pairs", U::None,
         KEL_PARAM_FIELD(A, dist), T::Word, true, nullptr},
        {"scale", "the interpolation of distance and traction: LINEAR or LOGARITHMIC each", U::None,
         KEL_PARAM_FIELD(A, scale), T::Word, false, &KTools::kInterpScaleWords},
        {"load_case", "the load case the traction belongs to", U::None,
         KEL_PARAM_FIELD(A, loadCase), T::Word, true, nullptr},
        {"file_name", "the file of the surface the distance is measured from", U::None,
         KEL_PARAM_FIELD(A, fileName), T::QuotedFile, false, nullptr},
        {"amplitude", "the name of the amplitude the traction follows", U::None,
         KEL_PARAM_FIELD(A, amplitude), T::Word, false, nullptr},
    };
    return kRows;
}

}  // namespace KParams
