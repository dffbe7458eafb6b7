#include "core/params/sif_comp_params.hpp"

namespace KParams {

namespace {

using U = UnitKind;

constexpr WordCode kSifMethods[] = {{SifCompParams::M_INTEGRAL, "M_INTEGRAL"},
                                    {SifCompParams::DISP_CORR, "DISP_CORR"},
                                    {SifCompParams::VCCT, "VCCT"},
                                    {SifCompParams::VCE, "VCE"},
                                    {SifCompParams::EDI_J, "EDI-J"}};
constexpr WordCode kModelTypes[] = {{0, "UNKNOWN"}, {1, "FDB"},     {2, "ANSYS"}, {4, "ABAQUS"},
                                    {8, "NASTRAN"}, {32, "OXBOLT"}, {16, "SIERRA"}};

using A = SifCompArgs;
using SP = SifCompParams;
using R = Recording;
using KTools::String;

// The initial-stress values are written only for a record that has initial stresses.
bool InitialStress(const SP& p) { return p.init_stress; }

}  // namespace

const WordTable kSifMethodWords{kSifMethods};
const WordTable kModelTypeWords{kModelTypes};

const SifCompParam* SifCompTable()
{
    static const SifCompParam kRows[kSifCompRowCount] = {
        {"sif_method", "how the stress intensity factors are computed", U::None,
         KEL_PARAM_FIELD(A, sifMethod), &kSifMethodWords, "    sif_method              : ",
         KEL_PARAM_VALUE(SP, int, sif_method), R::Changed},
        {"correct_mid_side", "correct the mid-side node positions at the front", U::None,
         KEL_PARAM_FIELD(A, record.correct_mid_side), nullptr, "    correct_mid_side        : ",
         KEL_PARAM_VALUE(SP, bool, correct_mid_side), R::Changed},
        {"do_therm_terms", "include the thermal terms", U::None,
         KEL_PARAM_FIELD(A, record.do_therm_terms), nullptr, "    do_therm_terms          : ",
         KEL_PARAM_VALUE(SP, bool, do_therm_terms), R::Changed},
        {"ref_temp", "the reference temperature of the thermal terms", U::Temperature,
         KEL_PARAM_FIELD(A, record.ref_temp), nullptr, "    ref_temp                : ",
         KEL_PARAM_VALUE(SP, double, ref_temp), R::Changed},
        {"do_press_terms", "include the crack-face pressure terms; left out: on when the crack faces carry tractions",
         U::None,
         KEL_PARAM_FIELD(A, record.do_press_terms), nullptr, "    do_press_terms          : ",
         KEL_PARAM_VALUE(SP, bool, do_press_terms), R::Changed},
        {"crack_face_press_type", "the form the crack-face pressure is given in", U::None,
         KEL_PARAM_FIELD(A, crackFacePressType), nullptr, nullptr, {}, R::Never},
        {"crack_face_press", "the crack-face pressure", U::Stress,
         KEL_PARAM_FIELD(A, crackFacePress), nullptr, nullptr, {}, R::Never},
        {"do_crack_face_contact", "include the crack-face contact terms", U::None,
         KEL_PARAM_FIELD(A, record.do_crack_face_contact), nullptr,
         "    do_crack_face_contact   : ", KEL_PARAM_VALUE(SP, bool, do_crack_face_contact), R::Changed},
        {"large_rotations", "account for large rotations", U::None,
         KEL_PARAM_FIELD(A, record.large_rotations), nullptr, "    large_rotations         : ",
         KEL_PARAM_VALUE(SP, bool, large_rotations), R::Changed},
        {"initial_model_type", "the file type of the initial-stress model", U::None,
         KEL_PARAM_FIELD(A, initialModelType), &kModelTypeWords,
         "    initial_model_type         : ", KEL_PARAM_VALUE(SP, int, initial_model_type), R::Always,
         &InitialStress},
        {"initial_mesh_file", "the mesh file of the initial stresses", U::None,
         KEL_PARAM_FIELD(A, initialMeshFile), nullptr, "    initial_mesh_file          : ",
         KEL_PARAM_VALUE(SP, String, initial_mesh_file), R::Always, &InitialStress},
        {"initial_stress_file", "the results file of the initial stresses", U::None,
         KEL_PARAM_FIELD(A, initialStressFile), nullptr, "    initial_stress_file        : ",
         KEL_PARAM_VALUE(SP, String, initial_stress_file), R::Always, &InitialStress},
        {"initial_stress_step", "the load step of the initial stresses", U::None,
         KEL_PARAM_FIELD(A, record.initial_stress_step), nullptr,
         "    initial_stress_step        : ", KEL_PARAM_VALUE(SP, int, initial_stress_step), R::Always,
         +[](const SP& p) { return p.init_stress && p.initial_stress_step >= 1; }},
        {"initial_stress_substep", "the sub-step of the initial stresses", U::None,
         KEL_PARAM_FIELD(A, record.initial_stress_substep), nullptr,
         "    initial_stress_substep     : ", KEL_PARAM_VALUE(SP, int, initial_stress_substep), R::Always,
         +[](const SP& p) { return p.init_stress && p.initial_stress_substep >= 0; }},
        {"initial_stress_scale", "the factor the initial stresses are scaled by", U::None,
         KEL_PARAM_FIELD(A, record.initial_stress_scale), nullptr,
         "    initial_stress_scale       : ", KEL_PARAM_VALUE(SP, double, initial_stress_scale), R::Changed,
         &InitialStress},
        {"do_epj", "compute the elastic-plastic J integral", U::None,
         KEL_PARAM_FIELD(A, record.do_epj), nullptr, "    do_epj   : ", KEL_PARAM_VALUE(SP, bool, do_epj),
         R::Changed},
        {"finite_strains", "use finite strains", U::None,
         KEL_PARAM_FIELD(A, record.finite_strains), nullptr, "    finite_strains : ",
         KEL_PARAM_VALUE(SP, bool, finite_strains), R::Changed},
        {"do_initial_strain", "include the initial strains", U::None,
         KEL_PARAM_FIELD(A, record.do_initial_strain), nullptr, "    do_initial_strain : ",
         KEL_PARAM_VALUE(SP, bool, do_initial_strain), R::Changed},
    };
    return kRows;
}

}  // namespace KParams
