#include "core/params/crack_growth_params.hpp"

namespace KParams {

namespace {
using A = GrowthParamArgs;
}  // namespace

const GrowthParamParam* GrowthParamTable()
{
    // The record's plain values are bound straight to the record; "max_kink_angle" holds degrees
    // until the group's apply step.
    static const GrowthParamParam kRows[kGrowthParamRowCount] = {
        {"growth_type", KEL_PARAM_FIELD(A, growthType), "    growth_type           : ", false, true},
        {"fem_units", KEL_PARAM_FIELD(A, femUnits), "    fem_units             : ", false, true},
        {"equiv_type", KEL_PARAM_FIELD(A, equivType), nullptr, false, true},
        {"SERR_equiv_sign", KEL_PARAM_FIELD(A, serrEquivSign), "    SERR_equiv_sign       : ", false, true},
        {"gamma_II", KEL_PARAM_FIELD(A, record.gamma_II), "    gamma_II              : ", false, true},
        {"gamma_III", KEL_PARAM_FIELD(A, record.gamma_III), "    gamma_III             : ", false, true},
        {"closure_flag", KEL_PARAM_FIELD(A, record.closure_flag), "    closure_flag          : ", false, true},
        {"accelerate", KEL_PARAM_FIELD(A, record.accelerate), "    accelerate            : ", false, true},
        {"constant_time_k", KEL_PARAM_FIELD(A, record.constant_time_k), "    constant_time_k       : ", false, true},
        {"extension_type", KEL_PARAM_FIELD(A, extensionType), "    extension_type        : ", false, true},
        {"load_schedule_data", KEL_PARAM_FIELD(A, loadScheduleData), "    load_schedule_data    : ", false, true},
        {"load_schedule_label", KEL_PARAM_FIELD(A, record.load_schedule_label), nullptr, false, true},
        {"growth_model", KEL_PARAM_FIELD(A, growthModel), "    growth_model          : ", false, true},
        {"growth_model_label", KEL_PARAM_FIELD(A, record.growth_model_label), nullptr, false, true},
        {"eta_II", KEL_PARAM_FIELD(A, record.eta_II), "    eta_II                : ", false, true},
        {"eta_III", KEL_PARAM_FIELD(A, record.eta_III), "    eta_III               : ", false, true},
        {"load_sequence_alg", KEL_PARAM_FIELD(A, loadSequenceAlg), "    load_sequence_alg     : ", false, true},
        {"willenborg_shutoff", KEL_PARAM_FIELD(A, record.willenborg_shutoff), nullptr, false, true},
        {"willenborg_phi0", KEL_PARAM_FIELD(A, record.willenborg_phi0), nullptr, false, true},
        {"kink_angle_strategy", KEL_PARAM_FIELD(A, kinkStrategy), "    kink_angle_strategy   : ", false, true},
        {"kink_angle_parameter", KEL_PARAM_FIELD(A, kinkParameter), "    kink_angle_parameter  : ", false, true},
        {"max_kink_angle", KEL_PARAM_FIELD(A, record.max_kink_angle), "    max_kink_angle        : ", false, true},
        {"quasi_static_n", KEL_PARAM_FIELD(A, record.quasi_static_n), "    quasi_static_n        : ", false, true},
        {"quasi_static_loads", KEL_PARAM_FIELD(A, quasiStaticLoads), "    quasi_static_loads    : ", false, true},
        {"user_py_file", KEL_PARAM_FIELD(A, record.user_py_file), "    user_py_file          : ", true, true},
        {"aniso_tough_params", KEL_PARAM_FIELD(A, record.aniso_tough_params),
         "    aniso_tough_params    : ", false, true},
        {"hcf_threshold_off", KEL_PARAM_FIELD(A, record.hcf_threshold_off), nullptr, false, false},
        {"saved_file_name", KEL_PARAM_FIELD(A, record.saved_file_name), "    saved_file_name       : ", true, true},
        {"load_schedule", KEL_PARAM_FIELD(A, loadScheduleFile), nullptr, true, false},
        {"load_step_map", KEL_PARAM_FIELD(A, loadStepMap), "    load_step_map         : ", false, true},
        {"dyn_pairing_hcf_lcf", KEL_PARAM_FIELD(A, pairingAlgorithm), nullptr, false, true},
        {"dyn_pairing_metric", KEL_PARAM_FIELD(A, pairingMetric), nullptr, false, true},
        {"crystallographic_ks", KEL_PARAM_FIELD(A, record.crystallographic_ks), nullptr, false, true},
        {"SERR_equiv", KEL_PARAM_FIELD(A, serrEquiv), nullptr, false, false},
        {"SERR_eff", KEL_PARAM_FIELD(A, serrEff), nullptr, false, false},
        {"load_model", KEL_PARAM_FIELD(A, loadModel), nullptr, false, false},
        {GrowthStepTable()[kConstMedianStep].keyword, KEL_PARAM_FIELD(A, constMedianStep), nullptr, false, false},
        {GrowthStepTable()[kConstCyclesStep].keyword, KEL_PARAM_FIELD(A, constCyclesStep), nullptr, false, false},
        {"units", KEL_PARAM_FIELD(A, units), nullptr, false, false},
        {"front_extension_mult", KEL_PARAM_FIELD(A, frontExtensionMult), nullptr, false, false},
        {"fcg_model_flags", KEL_PARAM_FIELD(A, growthModelKeywords), nullptr, false, false},
        {"fcg_model_units", KEL_PARAM_FIELD(A, growthModelUnits), nullptr, false, false},
        {"fcg_model_title", KEL_PARAM_FIELD(A, growthModelTitle), nullptr, false, false},
        {"fcg_model_props", KEL_PARAM_FIELD(A, growthModelConstants), nullptr, false, false},
        {"constant_amp_R", KEL_PARAM_FIELD(A, constantAmpR), nullptr, false, false},
    };
    return kRows;
}

}  // namespace KParams
