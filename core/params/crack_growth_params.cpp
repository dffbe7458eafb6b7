#include "core/params/crack_growth_params.hpp"

namespace KParams {

namespace {
using T = TextForm;
using A = GrowthParamArgs;
}  // namespace

const GrowthParamParam* GrowthParamTable()
{
    // The record's plain values are bound straight to the record; "max_kink_angle" holds degrees
    // until the group's apply step.
    static const GrowthParamParam kRows[kGrowthParamRowCount] = {
        {"growth_type", KEL_PARAM_FIELD(A, growthType), "    growth_type           : ", T::Word, true},
        {"fem_units", KEL_PARAM_FIELD(A, femUnits), "    fem_units             : ", T::Word, true},
        {"equiv_type", KEL_PARAM_FIELD(A, equivType), nullptr, T::Word, true},
        {"SERR_equiv_sign", KEL_PARAM_FIELD(A, serrEquivSign), "    SERR_equiv_sign       : ", T::Word, true},
        {"gamma_II", KEL_PARAM_FIELD(A, record.gamma_II), "    gamma_II              : ", T::Word, true},
        {"gamma_III", KEL_PARAM_FIELD(A, record.gamma_III), "    gamma_III             : ", T::Word, true},
        {"closure_flag", KEL_PARAM_FIELD(A, record.closure_flag), "    closure_flag          : ", T::Word, true},
        {"accelerate", KEL_PARAM_FIELD(A, record.accelerate), "    accelerate            : ", T::Word, true},
        {"constant_time_k", KEL_PARAM_FIELD(A, record.constant_time_k), "    constant_time_k       : ", T::Word, true},
        {"extension_type", KEL_PARAM_FIELD(A, extensionType), "    extension_type        : ", T::Word, true},
        {"load_schedule_data", KEL_PARAM_FIELD(A, loadScheduleData), "    load_schedule_data    : ", T::Word, true},
        {"load_schedule_label", KEL_PARAM_FIELD(A, record.load_schedule_label), nullptr, T::Word, true},
        {"growth_model", KEL_PARAM_FIELD(A, growthModel), "    growth_model          : ", T::Word, true},
        {"growth_model_label", KEL_PARAM_FIELD(A, record.growth_model_label), nullptr, T::Word, true},
        {"eta_II", KEL_PARAM_FIELD(A, record.eta_II), "    eta_II                : ", T::Word, true},
        {"eta_III", KEL_PARAM_FIELD(A, record.eta_III), "    eta_III               : ", T::Word, true},
        {"load_sequence_alg", KEL_PARAM_FIELD(A, loadSequenceAlg), "    load_sequence_alg     : ", T::Word, true},
        {"willenborg_shutoff", KEL_PARAM_FIELD(A, record.willenborg_shutoff), nullptr, T::Word, true},
        {"willenborg_phi0", KEL_PARAM_FIELD(A, record.willenborg_phi0), nullptr, T::Word, true},
        {"kink_angle_strategy", KEL_PARAM_FIELD(A, kinkStrategy), "    kink_angle_strategy   : ", T::Word, true},
        {"kink_angle_parameter", KEL_PARAM_FIELD(A, kinkParameter), "    kink_angle_parameter  : ", T::Word, true},
        {"max_kink_angle", KEL_PARAM_FIELD(A, record.max_kink_angle), "    max_kink_angle        : ", T::Word, true},
        {"quasi_static_n", KEL_PARAM_FIELD(A, record.quasi_static_n), "    quasi_static_n        : ", T::Word, true},
        {"quasi_static_loads", KEL_PARAM_FIELD(A, quasiStaticLoads), "    quasi_static_loads    : ", T::Word, true},
        {"user_py_file", KEL_PARAM_FIELD(A, record.user_py_file), "    user_py_file          : ", T::QuotedFile, true},
        {"aniso_tough_params", KEL_PARAM_FIELD(A, record.aniso_tough_params),
         "    aniso_tough_params    : ", T::Word, true},
        {"hcf_threshold_off", KEL_PARAM_FIELD(A, record.hcf_threshold_off), nullptr, T::Word, true},
        {"saved_file_name", KEL_PARAM_FIELD(A, record.saved_file_name), "    saved_file_name       : ", T::QuotedFile, true},
        {"load_schedule", KEL_PARAM_FIELD(A, loadScheduleFile), nullptr, T::QuotedFile, false},
        {"load_step_map", KEL_PARAM_FIELD(A, loadStepMap), "    load_step_map         : ", T::Word, true},
        {"dyn_pairing_hcf_lcf", KEL_PARAM_FIELD(A, pairingAlgorithm), nullptr, T::Word, true},
        {"dyn_pairing_metric", KEL_PARAM_FIELD(A, pairingMetric), nullptr, T::Word, true},
        {"crystallographic_ks", KEL_PARAM_FIELD(A, record.crystallographic_ks), nullptr, T::Word, true},
        {"SERR_equiv", KEL_PARAM_FIELD(A, serrEquiv), nullptr, T::Word, false},
        {"SERR_eff", KEL_PARAM_FIELD(A, serrEff), nullptr, T::Word, false},
        {"load_model", KEL_PARAM_FIELD(A, loadModel), nullptr, T::Word, false},
        {GrowthStepTable()[kConstMedianStep].keyword, KEL_PARAM_FIELD(A, constMedianStep), nullptr, T::Word, false},
        {GrowthStepTable()[kConstCyclesStep].keyword, KEL_PARAM_FIELD(A, constCyclesStep), nullptr, T::Word, false},
        {"units", KEL_PARAM_FIELD(A, units), nullptr, T::Word, false},
        {"front_extension_mult", KEL_PARAM_FIELD(A, frontExtensionMult), nullptr, T::Word, false},
        {"fcg_model_flags", KEL_PARAM_FIELD(A, growthModelKeywords), nullptr, T::Word, false},
        {"fcg_model_units", KEL_PARAM_FIELD(A, growthModelUnits), nullptr, T::Word, false},
        {"fcg_model_title", KEL_PARAM_FIELD(A, growthModelTitle), nullptr, T::Word, false},
        {"fcg_model_props", KEL_PARAM_FIELD(A, growthModelConstants), nullptr, T::Word, false},
        {"constant_amp_R", KEL_PARAM_FIELD(A, constantAmpR), nullptr, T::Word, false},
    };
    return kRows;
}

}  // namespace KParams
