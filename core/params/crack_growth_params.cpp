/*
 * Holds the keyword, field, label and word list of each crack growth parameter as constant data.
 * GrowthParamTable is the way in: its rows point to fields of GrowthParamArgs, some inside the
 * nested record and others beside it as text, lists or numbers still to be turned into record
 * values. Rows that take fixed words point to a WordTable, either one of the record's own or one
 * of the three defined here for the load model, the model keywords and the stress-intensity units.
 * Two rows borrow their keywords from GrowthStepTable, so building this table calls that one
 * first.
 */
#include "core/params/crack_growth_params.hpp"

namespace KParams {

namespace {
using U = UnitKind;
using T = TextForm;
using A = GrowthParamArgs;
// Both codes are nonzero, so 0 stays free to mean that no load model was chosen. These are
// alternatives and not flags: loadModel is a single text, unlike growthModelKeywords, which is a
// list. A third model would need its enum value in the header as well as its word here.
constexpr WordCode kLoadModels[] = {{kQsExponentialLoad, "QS_EXPONENTIAL"}, {kConstGivenRLoad, "CONST_GIVEN_R"}};
// Each word owns one bit, so a list of keywords can be combined in one integer without loss: PARIS
// with CLOSURE is 1 + 128 = 129, and the two can still be told apart. BILINEAR_PARIS has its own
// bit, 2, and does not include the PARIS bit, so a test for PARIS alone does not match it. A new
// model must take an unused power of two, the next being 256; a value such as 3 would read as
// PARIS and BILINEAR_PARIS together.
constexpr WordCode kGrowthModelFlags[] = {{kParisFlag, "PARIS"},          {kBilinearParisFlag, "BILINEAR_PARIS"},
                                          {kSigmoidalFlag, "SIGMOIDAL"},  {kSinhFlag, "SINH"},
                                          {kNasgro3Flag, "NASGROV3"},     {kNasgro4Flag, "NASGROV4"},
                                          {kWalkerFlag, "WALKER"},        {kClosureFlag, "CLOSURE"}};
// The packed units codes (records/base/units.hpp: length in bits 0-3, stress in 4-7, temperature
// in 8-11): inch 1, m 2, mm 3; psi 1, ksi 2, MPa 3, Pa 4; F 1, C 2.
constexpr int kInchPsi = 0x111, kInchKsi = 0x121, kMetreMpa = 0x232, kMmMpa = 0x233, kMetrePa = 0x242,
              kMmPa = 0x243;
// Several spellings share one code, so the mapping runs one way: US_PSI, PSI_IN and psi*sqrt(inch)
// all give 0x111, and the code cannot tell which was typed. For MPA_M the code is 0x232: the low
// digit 2 is metre, the middle 3 is MPa and the high 2 is Celsius. The words name no temperature,
// yet the code carries one: Fahrenheit with inches, Celsius with metres and millimetres. METRIC
// means millimetres and MPa, not metres; mixing up those two changes a stress intensity by a
// factor of about 31.6, the square root of 1000.
constexpr WordCode kSifUnits[] = {
    {kMmMpa, "METRIC"},           {kInchPsi, "US_PSI"},       {kInchPsi, "PSI_IN"},   {kInchPsi, "psi*sqrt(inch)"},
    {kInchKsi, "US_KSI"},         {kInchKsi, "KSI_IN"},       {kInchKsi, "ksi*sqrt(inch)"},
    {kMetreMpa, "MPA_M"},         {kMetreMpa, "MPa*sqrt(m)"}, {kMmMpa, "MPA_MM"},     {kMmMpa, "MPa*sqrt(mm)"},
    {kMetrePa, "PA_M"},           {kMetrePa, "Pa*sqrt(m)"},   {kMmPa, "PA_MM"},       {kMmPa, "Pa*sqrt(mm)"},
};
}  // namespace

// Any other load model builds nothing; any other model keyword is passed over.
const WordTable kLoadModelWords{kLoadModels, "no load model"};
// The const tables are visible to other source files because the header declares them extern;
// without that declaration a const at namespace scope would be private to this file. The second
// argument says in words what an unlisted keyword comes to, so it should change together with the
// behaviour it describes.
const WordTable kGrowthModelFlagWords{kGrowthModelFlags, "no model keyword"};
// A misspelt unit word must not pass for "no units" unseen: the statement runs with the model's
// own units in its place (the FE side from SetUnits, a rate model's constants taken as given in
// them) and says so.
const WordTable kSifUnitsWords{kSifUnits, "the unit system of the model"};

// Position is the contract: GrowthParamRow values index this array, so kGpMaxKinkAngle, 21, must
// find "max_kink_angle" there. Insert or move a row and its enum value together; the compiler
// rejects an extra row but fills a missing one with zeros. Echo label and recorded flag are
// separate choices: equiv_type has no label but is recorded, while load_schedule has neither. The
// local static is filled once, by the first call at the latest, which lets it read GrowthStepTable
// without depending on start-up order between source files. GrowthStepTable must therefore not
// call back into this function while it is being filled.
const GrowthParamParam* GrowthParamTable()
{
    // The record's plain values are bound straight to the record; "max_kink_angle" holds degrees
    // until the group's apply step.
    static const GrowthParamParam kRows[kGrowthParamRowCount] = {
        {"growth_type", "what drives the growth: fatigue cycles, time or a quasi-static load", U::None,
         KEL_PARAM_FIELD(A, growthType), "    growth_type           : ", T::Word, true, &kGrowthTypeWords},
        {"fem_units", "the units of the FE model", U::None,
         KEL_PARAM_FIELD(A, femUnits), "    fem_units             : ", T::Word, true, nullptr},
        {"equiv_type", "the rule that combines the modes into an equivalent stress intensity", U::None,
         KEL_PARAM_FIELD(A, equivType), nullptr, T::Word, true, &kEquivTypeWords},
        {"SERR_equiv_sign", "the sign given to the equivalent energy release rate", U::None,
         KEL_PARAM_FIELD(A, serrEquivSign), "    SERR_equiv_sign       : ", T::Word, true, &kSerrEquivSignWords},
        {"gamma_II", "the mode II weight of the equivalent stress intensity", U::None,
         KEL_PARAM_FIELD(A, record.gamma_II), "    gamma_II              : ", T::Word, true, nullptr},
        {"gamma_III", "the mode III weight of the equivalent stress intensity", U::None,
         KEL_PARAM_FIELD(A, record.gamma_III), "    gamma_III             : ", T::Word, true, nullptr},
        {"closure_flag", "account for crack closure", U::None,
         KEL_PARAM_FIELD(A, record.closure_flag), "    closure_flag          : ", T::Word, true, nullptr},
        {"accelerate", "integrate repeated load blocks in bulk instead of cycle by cycle", U::None,
         KEL_PARAM_FIELD(A, record.accelerate), "    accelerate            : ", T::Word, true, nullptr},
        {"constant_time_k", "hold the stress intensity constant over a hold of time-dependent growth", U::None,
         KEL_PARAM_FIELD(A, record.constant_time_k), "    constant_time_k       : ", T::Word, true, nullptr},
        {"extension_type", "how the extension of each step is chosen along the front", U::None,
         KEL_PARAM_FIELD(A, extensionType), "    extension_type        : ", T::Word, true, &kExtensionTypeWords},
        {"load_schedule_data", "the load schedule as lines of its own section", U::None,
         KEL_PARAM_FIELD(A, loadScheduleData), "    load_schedule_data    : ", T::Word, true, nullptr},
        {"load_schedule_label", "the name of the load schedule", U::None,
         KEL_PARAM_FIELD(A, record.load_schedule_label), nullptr, T::Word, true, nullptr},
        {"growth_model", "the growth-rate models as lines of their own section", U::None,
         KEL_PARAM_FIELD(A, growthModel), "    growth_model          : ", T::Word, true, nullptr},
        {"growth_model_label", "the name of the growth-rate model", U::None,
         KEL_PARAM_FIELD(A, record.growth_model_label), nullptr, T::Word, true, nullptr},
        {"eta_II", "the mode II weight of the kink-angle rule", U::None,
         KEL_PARAM_FIELD(A, record.eta_II), "    eta_II                : ", T::Word, true, nullptr},
        {"eta_III", "the mode III weight of the kink-angle rule", U::None,
         KEL_PARAM_FIELD(A, record.eta_III), "    eta_III               : ", T::Word, true, nullptr},
        {"load_sequence_alg", "how the load sequence is counted into cycles", U::None,
         KEL_PARAM_FIELD(A, loadSequenceAlg), "    load_sequence_alg     : ", T::Word, true, &kLoadSequenceAlgWords},
        {"willenborg_shutoff", "the shut-off ratio of the Willenborg retardation", U::None,
         KEL_PARAM_FIELD(A, record.willenborg_shutoff), nullptr, T::Word, true, nullptr},
        {"willenborg_phi0", "the phi0 constant of the Willenborg retardation", U::None,
         KEL_PARAM_FIELD(A, record.willenborg_phi0), nullptr, T::Word, true, nullptr},
        {"kink_angle_strategy", "the rule that gives the kink angle of growth", U::None,
         KEL_PARAM_FIELD(A, kinkStrategy), "    kink_angle_strategy   : ", T::Word, true, &kKinkAngleStrategyWords},
        {"kink_angle_parameter", "the quantity the kink-angle rule uses", U::None,
         KEL_PARAM_FIELD(A, kinkParameter), "    kink_angle_parameter  : ", T::Word, true, &kKinkAngleParameterWords},
        {"max_kink_angle", "the largest kink angle allowed, in degrees", U::None,
         KEL_PARAM_FIELD(A, record.max_kink_angle), "    max_kink_angle        : ", T::Word, true, nullptr},
        {"quasi_static_n", "the exponent of quasi-static growth", U::None,
         KEL_PARAM_FIELD(A, record.quasi_static_n), "    quasi_static_n        : ", T::Word, true, nullptr},
        {"quasi_static_loads", "the loads of quasi-static growth", U::None,
         KEL_PARAM_FIELD(A, quasiStaticLoads), "    quasi_static_loads    : ", T::Word, true, nullptr},
        {"user_py_file", "the Python file of the user extensions", U::None,
         KEL_PARAM_FIELD(A, record.user_py_file), "    user_py_file          : ", T::QuotedFile, true, nullptr},
        {"aniso_tough_params", "the anisotropic toughness constants", U::None,
         KEL_PARAM_FIELD(A, record.aniso_tough_params),
         "    aniso_tough_params    : ", T::Word, true, nullptr},
        {"hcf_threshold_off", "switch off the high-cycle fatigue threshold check", U::None,
         KEL_PARAM_FIELD(A, record.hcf_threshold_off), nullptr, T::Word, true, nullptr},
        {"saved_file_name", "the growth parameters file written with the model", U::None,
         KEL_PARAM_FIELD(A, record.saved_file_name), "    saved_file_name       : ", T::QuotedFile, true, nullptr},
        {"load_schedule", "the load schedule file", U::None,
         KEL_PARAM_FIELD(A, loadScheduleFile), nullptr, T::QuotedFile, false, nullptr},
        {"load_step_map", "the map from load steps to the load schedule", U::None,
         KEL_PARAM_FIELD(A, loadStepMap), "    load_step_map         : ", T::Word, true, nullptr},
        {"dyn_pairing_hcf_lcf", "how high- and low-cycle loads are paired", U::None,
         KEL_PARAM_FIELD(A, pairingAlgorithm), nullptr, T::Word, true, &kPairingHcfLcfWords},
        {"dyn_pairing_metric", "the measure the load pairing compares", U::None,
         KEL_PARAM_FIELD(A, pairingMetric), nullptr, T::Word, true, &kPairingMetricWords},
        {"crystallographic_ks", "use the crystallographic stress intensities", U::None,
         KEL_PARAM_FIELD(A, record.crystallographic_ks), nullptr, T::Word, true, nullptr},
        {"SERR_equiv", "use the equivalent energy release rate", U::None,
         KEL_PARAM_FIELD(A, serrEquiv), nullptr, T::Word, false, nullptr},
        {"SERR_eff", "use the effective energy release rate", U::None,
         KEL_PARAM_FIELD(A, serrEff), nullptr, T::Word, false, nullptr},
        {"load_model", "the load model of the growth", U::None, KEL_PARAM_FIELD(A, loadModel), nullptr, T::Word, false,
         &kLoadModelWords},
        {GrowthStepTable()[kConstMedianStep].keyword, "kept for the growth step; not used here", U::Length,
         KEL_PARAM_FIELD(A, constMedianStep), nullptr, T::Word, false, nullptr},
        {GrowthStepTable()[kConstCyclesStep].keyword, "kept for the growth step; not used here", U::None,
         KEL_PARAM_FIELD(A, constCyclesStep), nullptr, T::Word, false, nullptr},
        {"units", "the stress-intensity units of the FE model, when fem_units is not given", U::None,
         KEL_PARAM_FIELD(A, units), nullptr, T::Word, false, &kSifUnitsWords},
        {"front_extension_mult", "kept for the growth step; not used here", U::None,
         KEL_PARAM_FIELD(A, frontExtensionMult), nullptr, T::Word, false, nullptr},
        {"fcg_model_flags", "the keywords of a growth-rate model built here", U::None,
         KEL_PARAM_FIELD(A, growthModelKeywords), nullptr, T::Word, false, &kGrowthModelFlagWords},
        {"fcg_model_units", "the units of the growth-rate model built here", U::None,
         KEL_PARAM_FIELD(A, growthModelUnits), nullptr, T::Word, false, &kSifUnitsWords},
        {"fcg_model_title", "the title of the growth-rate model built here", U::None,
         KEL_PARAM_FIELD(A, growthModelTitle), nullptr, T::Word, false, nullptr},
        {"fcg_model_props", "the constants of the growth-rate model built here", U::None,
         KEL_PARAM_FIELD(A, growthModelConstants), nullptr, T::Word, false, nullptr},
        {"constant_amp_R", "the load ratio R of constant-amplitude loading", U::None,
         KEL_PARAM_FIELD(A, constantAmpR), nullptr, T::Word, false, nullptr},
    };
    // The caller gets a pointer to the first row, with no length attached, so loops must stop at
    // kGrowthParamRowCount: valid indexes run from 0 to 44. The rows last until the program ends
    // and are shared by all callers, so nobody frees them, and pointers to a row or its keyword
    // can be kept.
    return kRows;
}

}  // namespace KParams
