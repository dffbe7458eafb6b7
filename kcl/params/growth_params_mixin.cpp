#include "kcl/params/growth_params_mixin.hpp"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "core/app/state/analysis_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"

using KTools::List;
using KTools::String;

namespace P = KParams;

namespace {

using GP = GrowthParams;

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The one load-step item the load models "QS_EXPONENTIAL" and "CONST_GIVEN_R" build on: the
// first load step, its last sub-step, at full load with the temperatures as they are.
LoadStepList::LoadStepItem FirstStepItem() { return LoadStepList::LoadStepItem(1, -2, 1, 1.0, 0); }

// The lines of a load-step map: the section as the session record carries it ("LOAD_STEP_MAP",
// "(", the indented body, ")"), or the compact form that starts with "VERSION:".
std::unique_ptr<LoadStepMap> ReadLoadStepMap(const List<String>& lines)
{
    auto map = std::make_unique<LoadStepMap>();
    const String first = KTools::TrimBlanks(lines[0]);
    if (first == "LOAD_STEP_MAP") {
        std::string text;
        for (const String& line : lines) {
            text += line.CStr();
            text += '\n';
        }
        std::istringstream in(text);
        KTools::FileIterator it(in, 0);
        map->Read(it);
    } else {
        map->FromStrings(lines);
    }
    return map;
}

[[noreturn]] void ParameterError(KCore::KELCore& core, std::ostream* log, int status, const String& line)
{
    const List<String> lines{String("Parameter Error: "), line};
    KclCommand::PrintErrorBox(lines, log);
    ExitWithStatus(core, status, lines);
}

// True when `code` names a stress-intensity unit system (a length and a stress unit).
bool HasSifSystem(int code) { return Units(static_cast<std::uint32_t>(code)).SystemIndex() != Units::kNoSystem; }

// True when a rate model of `rate` states the units of its constants.
bool HasUnitsOfItsOwn(const CrackGrowthRate& rate)
{
    for (const GrowthRateModel* model : {rate.cycleModel.get(), rate.timeModel.get()}) {
        const auto* data = dynamic_cast<const GrowthModelData*>(model);
        if (data != nullptr && HasSifSystem(data->units)) return true;
    }
    return false;
}

void WriteEchoList(std::ostream& out, const char* label, const List<String>& list)
{
    out << label;
    WriteListValue(out, list) << std::endl;
}

}  // namespace

void GrowthParamMixin::AddParams(KclDirective& c)
{
    P::GrowthParamArgs& args = *this;
    for (int i = 0; i < P::kGrowthParamRowCount; ++i) {
        const P::GrowthParamParam& row = P::GrowthParamTable()[i];
        c.AddParameter(KclRowDescriptor(row, args));
    }
}

void GrowthParamMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::GrowthParamTable(), P::kGrowthParamRowCount, static_cast<P::GrowthParamArgs&>(*this));
}

void GrowthParamMixin::Clear()
{
    record.SetDefaults();
    for (String* text : {&growthType, &femUnits, &equivType, &serrEquivSign, &loadSequenceAlg, &kinkStrategy,
                         &kinkParameter, &loadScheduleFile, &loadModel, &units, &growthModelUnits, &growthModelTitle})
        *text = String();
    for (List<String>* list : {&loadScheduleData, &growthModel, &quasiStaticLoads, &loadStepMap, &growthModelKeywords})
        list->Clear();
    frontExtensionMult.Clear();
    growthModelConstants.Clear();
    serrEquiv = false;
    serrEff = false;
    constMedianStep = 0.0;
    constCyclesStep = 0.0;
    constantAmpR = 0.0;
}

bool GrowthParamMixin::Apply(KCore::KELCore& core, std::ostream* log, KclCommand& /*command*/)
{
    GrowthParams& r = record;
    r.misspelt_needs.Clear();
    r.growth_type = P::kGrowthTypeWords.CodeOf(growthType);
    if (!femUnits.IsEmpty()) {
        Units code;
        code.FromString(femUnits);
        r.fem_units = static_cast<int>(code.code);
    }
    r.extension_type = P::kExtensionTypeWords.CodeOf(extensionType);

    // Each text-line part is read into a fresh object that replaces the record's only when the
    // whole of it was read: a malformed list leaves the record as the previous statement left it.
    if (loadScheduleData.Count() > 0) {
        auto schedule = std::make_unique<FatigueLoadSchedule>();
        schedule->ReadLines(loadScheduleData);
        r.load_schedule_data = std::move(schedule);
    }
    if (growthModel.Count() > 0) r.SetGrowthModelsFromText(growthModel);
    if (loadStepMap.Count() > 0) r.load_step_map = ReadLoadStepMap(loadStepMap);

    if (!equivType.IsEmpty())
        r.equiv_type = P::kEquivTypeWords.CodeOf(equivType);
    else
        r.equiv_type = serrEff || serrEquiv ? GP::EquivType::EQUIV_SRR : GP::EquivType::EQUIV_KI;
    r.SERR_equiv_sign = P::kSerrEquivSignWords.CodeOf(serrEquivSign);
    r.load_sequence_alg = P::kLoadSequenceAlgWords.CodeOf(loadSequenceAlg);
    // The empty text too takes MTS.
    r.kink_angle_strategy = P::kKinkAngleStrategyWords.CodeOf(kinkStrategy);
    if (!kinkParameter.IsEmpty())
        r.kink_angle_parameter = P::kKinkAngleParameterWords.CodeOf(kinkParameter);

    if (r.max_kink_angle < 0.0) {
        r.max_kink_angle = -1.0;
        r.max_kink_angle_set = false;
    } else {
        r.max_kink_angle *= kRadiansPerDegree;
        r.max_kink_angle_set = true;
    }

    if (quasiStaticLoads.Count() > 0) {
        LoadStepList loads;
        int position = 0;
        loads.FromLines(position, quasiStaticLoads);
        r.quasi_static_loads = loads;
    }
    r.aniso_tough_set = r.aniso_tough_params.Count() > 0;
    if (!pairingAlgorithm.IsEmpty())
        r.dyn_pairing_hcf_lcf = P::kPairingHcfLcfWords.CodeOf(pairingAlgorithm);
    if (!pairingMetric.IsEmpty())
        r.dyn_pairing_metric = P::kPairingMetricWords.CodeOf(pairingMetric);

    const int loadModelCode = P::kLoadModelWords.CodeOr(loadModel, 0);
    // The load model makes the loads only of a growth whose type is not given.
    const bool loadModelMisspelt =
        r.growth_type == GP::GrowthType::UNSET && !loadModel.IsEmpty() && !P::kLoadModelWords.Accepts(loadModel);
    if (r.growth_type == GP::GrowthType::UNSET && loadModelCode != 0) {
        if (loadModelCode == P::kQsExponentialLoad) {
            r.growth_type = GP::GrowthType::QUASI_STATIC;
            LoadStepList loads;
            loads.items.Append(FirstStepItem());
            r.quasi_static_loads = loads;
        } else if (loadModelCode == P::kConstGivenRLoad) {
            r.growth_type = GP::GrowthType::SUBCRITICAL;
            auto event = std::make_unique<SimpleCyclic>();
            event->kmaxCases.items.Append(FirstStepItem());
            event->r = constantAmpR;
            event->repeatCount = LoadEvent::kForever;
            auto schedule = std::make_unique<FatigueLoadSchedule>();
            schedule->AddEvent(std::move(event));
            r.load_schedule_data = std::move(schedule);
        }
    }

    // The units the growth rates are converted to: fem_units, else the stress-intensity words of
    // units, else the model's own (SetUnits). A word outside the table was warned at binding.
    const int sifUnits = units.IsEmpty() ? 0 : static_cast<int>(ParseSifUnits(units));
    if (femUnits.IsEmpty()) {
        r.fem_units = sifUnits != 0 ? sifUnits : static_cast<int>(KCore::SettingsFrontOf(core).FemUnits().code);
    }
    if (!loadScheduleFile.IsEmpty()) ReadLoadScheduleFile(core, log);
    builtModel_ = nullptr;
    misspeltEquation_ = String();
    if (r.current_growth_model == nullptr && growthModelKeywords.Count() > 0) BuildModelFromKeywords(core, log);
    WarnUnconvertedRates();
    // A load model asked for by a word the keyword lacks (warned at binding as taking none):
    // unless loads came another way, a growth with the record would have none and fail far
    // from the statement, so the growth stops at its start, naming the keyword and the word.
    if (loadModelMisspelt && !r.load_schedule_data && r.quasi_static_loads.items.Count() == 0)
        r.misspelt_needs.Append(String::Format("%s %s is not one of its words (%s): the growth has no load model",
                                               P::GrowthParamKeyword(P::kGpLoadModel), loadModel.CStr(),
                                               KclAllowedWords(&P::kLoadModelWords).CStr()));
    // A unit word outside the table (warned at binding as taking the model's units) would grow
    // with rates in other units than the constants were given in, without an error: the growth
    // stops at its start, naming the keyword and the word.
    const struct {
        P::GrowthParamRow row;
        const String& word;
        const char* consequence;
    } unitWords[] = {
        {P::kGpUnits, units, "the model's units would be taken from SetUnits instead"},
        {P::kGpFcgModelUnits, growthModelUnits, "the growth-rate constants would be taken in the model's units"},
    };
    for (const auto& u : unitWords)
        if (!u.word.IsEmpty() && !P::kSifUnitsWords.Accepts(u.word))
            r.misspelt_needs.Append(String::Format("%s %s is not one of its words (%s): %s",
                                                   P::GrowthParamKeyword(u.row), u.word.CStr(),
                                                   KclAllowedWords(&P::kSifUnitsWords).CStr(), u.consequence));
    if (!misspeltEquation_.IsEmpty())
        r.misspelt_needs.Append(
            String::Format("%s %s is not one of its words (%s): the growth has no growth-rate equation",
                           P::GrowthParamKeyword(P::kGpFcgModelFlags), misspeltEquation_.CStr(),
                           KclAllowedWords(&P::kGrowthModelFlagWords).CStr()));
    return true;
}

void GrowthParamMixin::WarnUnconvertedRates() const
{
    const GrowthParams& r = record;
    if (HasSifSystem(r.fem_units)) return;
    // Once for the statement, at the parameter that gave units the rates cannot be converted from.
    bool listed = false;
    for (auto entry = r.growth_models.Begin(); entry.Valid() && !listed; entry.Next())
        listed = entry.Value() != nullptr && entry.Value().get() != builtModel_ && HasUnitsOfItsOwn(*entry.Value());
    const bool built = builtModel_ != nullptr && HasUnitsOfItsOwn(*builtModel_);
    if (!built && !listed) return;
    KTools::Logger::Instance().Warning(
        "%s: the growth rates cannot be converted to the units of the model, which are neither set (SetUnits) nor "
        "given (%s, %s); they are taken as they are",
        P::GrowthParamKeyword(built ? P::kGpFcgModelUnits : P::kGpGrowthModel), P::GrowthParamKeyword(P::kGpFemUnits),
        P::GrowthParamKeyword(P::kGpUnits));
}

void GrowthParamMixin::ReadLoadScheduleFile(KCore::KELCore& core, std::ostream* log)
{
    std::ifstream in(loadScheduleFile.CStr());
    if (!in)
        ParameterError(core, log, 2, String::Format("    Cannot open load schedule file (%s)", loadScheduleFile.CStr()));
    KCore::AnalysisFrontOf(core).KeepLoadStepMap();
    LoadStepMap map(KCore::AnalysisFrontOf(core).GetLoadStepMap());
    std::unique_ptr<FatigueLoadSchedule> schedule;
    try {
        KTools::FileIterator it(in, 0);
        it.SetFileName(loadScheduleFile);
        schedule = ReadMissionFile(it, map);
    } catch (const std::exception&) {
        schedule.reset();
    }
    if (schedule == nullptr)
        ParameterError(core, log, 1,
                       String::Format("    File format error in load sequence file (%s)", loadScheduleFile.CStr()));
    record.load_schedule_data = std::move(schedule);
    record.load_step_map = std::make_unique<LoadStepMap>(map);
}

void GrowthParamMixin::BuildModelFromKeywords(KCore::KELCore& core, std::ostream* log)
{
    int given = 0;
    for (const String& word : growthModelKeywords) given |= P::kGrowthModelFlagWords.CodeOr(word, 0);
    const auto has = [given](P::GrowthModelFlag flag) { return (given & flag) != 0; };
    const bool paris = has(P::kParisFlag), biLinear = has(P::kBilinearParisFlag), sigmoidal = has(P::kSigmoidalFlag);
    const bool sinh = has(P::kSinhFlag), nasgro3 = has(P::kNasgro3Flag), nasgro4 = has(P::kNasgro4Flag);
    const bool walker = has(P::kWalkerFlag), closure = has(P::kClosureFlag);
    int modelId = 0, needed = 0;
    bool takesRatio = true;  // the four equations that take a stress-ratio correction
    if (paris) {
        modelId = 0, needed = 4;
    } else if (biLinear) {
        modelId = 1, needed = 6;
    } else if (sigmoidal) {
        modelId = 2, needed = 6;
    } else if (sinh) {
        modelId = 3, needed = 6;
    } else if (nasgro3) {
        modelId = 5, needed = 17, takesRatio = false;
    } else if (nasgro4) {
        modelId = 6, needed = 19, takesRatio = false;
    } else {
        // No equation named: when a word outside the keyword's words was meant as one, the
        // growth stops at its start naming it, instead of growing with a model without data.
        for (const String& word : growthModelKeywords)
            if (!word.IsEmpty() && !P::kGrowthModelFlagWords.Accepts(word)) {
                misspeltEquation_ = word;
                return;
            }
        takesRatio = false;
    }
    const int equationConstants = needed;
    int ratioType = 0;
    if (takesRatio && walker) {
        ratioType = 1;
        needed += 2;
    } else if (takesRatio && closure) {
        ratioType = 2;
        needed += 2;
    }
    if (growthModelConstants.Count() < needed)
        ParameterError(core, log, 3, "    Growth model and parameters missmatch");

    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, modelId, ratioType, 0, false, false);
    if (!growthModelTitle.IsEmpty()) model->title = growthModelTitle;
    // A word outside the table (warned at binding) leaves the constants in the model's units.
    model->SetUnits(growthModelUnits.IsEmpty() ? 0 : static_cast<int>(ParseSifUnits(growthModelUnits)));
    // The constants in the model's own order: the equation's, then the stress-ratio model's.
    List<double> equation, ratio;
    for (int i = 0; i < needed; ++i) (i < equationConstants ? equation : ratio).Append(growthModelConstants[i]);
    model->SetParams(0, 0, equation);
    if (ratioType != 0) model->tempParams[0].ratioParams = ratio;

    auto rate = std::make_unique<CrackGrowthRate>();
    rate->cycleModel = std::move(model);
    CrackGrowthRate* const made = rate.get();
    std::unique_ptr<CrackGrowthRate>& slot = record.growth_models.FindOrInsert(GrowthModelKey{0, 0, 0});
    // The stack must not keep pointing at a model this one replaces.
    for (CrackGrowthRate*& entry : record.growth_model_stack)
        if (entry == slot.get()) entry = made;
    slot = std::move(rate);
    record.current_growth_model = made;
    builtModel_ = made;
    record.growth_type = GP::GrowthType::SUBCRITICAL;
}

void GrowthParamMixin::Echo(std::ostream& out) const
{
    const GrowthParams& r = record;
    const auto L = [](P::GrowthParamRow row) { return P::GrowthParamTable()[row].echoLabel; };
    out << L(P::kGpGrowthType) << growthType.CStr() << std::endl;
    out << L(P::kGpFemUnits) << femUnits.CStr() << std::endl;
    out << L(P::kGpSERREquivSign) << serrEquivSign.CStr() << std::endl;
    out << L(P::kGpGammaII) << r.gamma_II << std::endl;
    out << L(P::kGpGammaIII) << r.gamma_III << std::endl;
    out << L(P::kGpClosureFlag) << (r.closure_flag ? 1 : 0) << std::endl;
    out << L(P::kGpAccelerate) << (r.accelerate ? 1 : 0) << std::endl;
    out << L(P::kGpConstantTimeK) << (r.constant_time_k ? 1 : 0) << std::endl;
    out << L(P::kGpExtensionType) << extensionType.CStr() << std::endl;
    out << L(P::kGpEtaII) << r.eta_II << std::endl;
    out << L(P::kGpEtaIII) << r.eta_III << std::endl;
    WriteEchoList(out, L(P::kGpLoadScheduleData), loadScheduleData);
    WriteEchoList(out, L(P::kGpGrowthModel), growthModel);
    WriteEchoList(out, L(P::kGpLoadStepMap), loadStepMap);
    out << L(P::kGpLoadSequenceAlg) << loadSequenceAlg.CStr() << std::endl;
    out << L(P::kGpKinkAngleStrategy) << kinkStrategy.CStr() << std::endl;
    out << L(P::kGpKinkAngleParameter) << kinkParameter.CStr() << std::endl;
    if (r.max_kink_angle > -1.0) out << L(P::kGpMaxKinkAngle) << r.max_kink_angle << std::endl;
    out << L(P::kGpQuasiStaticN) << r.quasi_static_n << std::endl;
    WriteEchoList(out, L(P::kGpQuasiStaticLoads), quasiStaticLoads);
    out << L(P::kGpUserPyFile) << r.user_py_file.CStr() << std::endl;
    out << L(P::kGpAnisoToughParams);
    WriteListValue(out, r.aniso_tough_params) << std::endl;
    out << L(P::kGpSavedFileName) << r.saved_file_name.CStr() << std::endl;
}
