#pragma once
// The parameter table of the commands that need the crack growth parameters of an analysis: the
// growth type and units, the equivalent stress intensity, closure and retardation, the kink-angle
// rule, the load schedule, the load-step map and the growth-rate models as text lines in the form
// of the record's own sections, or a growth-rate model built from a few keywords and constants.
// Per parameter a row gives its keyword, the field a statement writes (its type follows from the
// field), the echo label, whether it names a file (single-quoted, taken as written) and whether
// the session record writes it. The parser's descriptors and bindings read the rows in row order;
// the echo and the recorder take their labels and keywords from them. A parameter not given in a
// statement takes the value its field has in a newly made argument record.
#include "core/params/growth_plan_params.hpp"
#include "core/params/param_table.hpp"
#include "records/growth/growth_params.hpp"

namespace KParams {

/// The values one statement gives; `record` is what the core receives.
struct GrowthParamArgs {
    GrowthParams record;  ///< what the core receives

    KTools::String growthType;
    KTools::String femUnits;
    KTools::String equivType;
    KTools::String serrEquivSign;
    KTools::String loadSequenceAlg;
    KTools::String kinkStrategy;
    KTools::String kinkParameter;
    KTools::String extensionType{"MEDIAN_EXT"};
    KTools::String loadScheduleFile;
    KTools::String pairingAlgorithm;
    KTools::String pairingMetric;
    KTools::String loadModel;
    KTools::String units;
    KTools::String growthModelUnits;
    KTools::String growthModelTitle;
    KTools::List<KTools::String> loadScheduleData;
    KTools::List<KTools::String> growthModel;
    KTools::List<KTools::String> quasiStaticLoads;
    KTools::List<KTools::String> loadStepMap;
    KTools::List<KTools::String> growthModelKeywords;
    KTools::List<double> frontExtensionMult;  ///< kept, not used by this group
    KTools::List<double> growthModelConstants;
    bool serrEquiv = false;
    bool serrEff = false;
    double constMedianStep = -1.0;  ///< kept, not used by this group
    double constCyclesStep = -1.0;  ///< kept, not used by this group
    double constantAmpR = 0.0;
};

struct GrowthParamParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<GrowthParamArgs> field;
    const char* echoLabel;  ///< the echo line's label with its padding and ": "; null: no line
    TextForm text;          ///< how a text is written: a word or a file name
    bool recorded;          ///< the session record writes it (from the record, as far as it calls for it)
    const WordTable* words;  ///< the words a word parameter takes; null: any text
};

enum GrowthParamRow : int {
    kGpGrowthType, kGpFemUnits, kGpEquivType, kGpSERREquivSign, kGpGammaII, kGpGammaIII, kGpClosureFlag,
    kGpAccelerate, kGpConstantTimeK, kGpExtensionType, kGpLoadScheduleData, kGpLoadScheduleLabel,
    kGpGrowthModel, kGpGrowthModelLabel, kGpEtaII, kGpEtaIII, kGpLoadSequenceAlg, kGpWillenborgShutoff,
    kGpWillenborgPhi0, kGpKinkAngleStrategy, kGpKinkAngleParameter, kGpMaxKinkAngle, kGpQuasiStaticN,
    kGpQuasiStaticLoads, kGpUserPyFile, kGpAnisoToughParams, kGpHcfThresholdOff, kGpSavedFileName,
    kGpLoadSchedule, kGpLoadStepMap, kGpDynPairingHcfLcf, kGpDynPairingMetric, kGpCrystallographicKs,
    kGpSERREquiv, kGpSERREff, kGpLoadModel, kGpConstMedianStep, kGpConstCyclesStep, kGpUnits,
    kGpFrontExtensionMult, kGpFcgModelFlags, kGpFcgModelUnits, kGpFcgModelTitle, kGpFcgModelProps,
    kGpConstantAmpR, kGrowthParamRowCount
};

/// The words of the growth parameters: the record's own tables, with its codes. A word outside a
/// table is taken as the code its table names (UnknownTakes), with a warning: the statement runs.
inline constexpr const WordTable& kGrowthTypeWords = GrowthParams::kGrowthTypeWords;
inline constexpr const WordTable& kExtensionTypeWords = GrowthParams::kExtensionTypeWords;
inline constexpr const WordTable& kEquivTypeWords = GrowthParams::kEquivTypeWords;
inline constexpr const WordTable& kSerrEquivSignWords = GrowthParams::kSerrEquivSignWords;
inline constexpr const WordTable& kLoadSequenceAlgWords = GrowthParams::kLoadSequenceAlgWords;
inline constexpr const WordTable& kKinkAngleStrategyWords = GrowthParams::kKinkAngleStrategyWords;
inline constexpr const WordTable& kKinkAngleParameterWords = GrowthParams::kKinkAngleParameterWords;
inline constexpr const WordTable& kPairingHcfLcfWords = GrowthParams::kPairingHcfLcfWords;
inline constexpr const WordTable& kPairingMetricWords = GrowthParams::kPairingMetricWords;

/// The load models a growth type not given may be built from, and their codes.
enum GrowthLoadModel : int { kQsExponentialLoad = 1, kConstGivenRLoad = 2 };
extern const WordTable kLoadModelWords;
/// The words of a growth-rate model built from keywords, each a flag.
enum GrowthModelFlag : int {
    kParisFlag = 1, kBilinearParisFlag = 2, kSigmoidalFlag = 4, kSinhFlag = 8, kNasgro3Flag = 16, kNasgro4Flag = 32,
    kWalkerFlag = 64, kClosureFlag = 128
};
extern const WordTable kGrowthModelFlagWords;
/// The stress-intensity unit words of `units` and `fcg_model_units`, each with its packed Units
/// code (length, stress and temperature); a word outside them takes the model's own units.
extern const WordTable kSifUnitsWords;

/// The 45 rows, in the order of the descriptors. The two constant step rows take the growth step
/// table's keywords: a command with the step variables too binds them there.
const GrowthParamParam* GrowthParamTable();
inline const char* GrowthParamKeyword(GrowthParamRow row) { return GrowthParamTable()[row].keyword; }

}  // namespace KParams
