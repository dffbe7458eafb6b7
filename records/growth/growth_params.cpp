/*
 * Resets, copies and queries the record that steers crack growth. SetDefaults gives the baseline
 * the default constructor starts from, and the assignment operator does the copying, for the copy
 * constructor too. Growth-rate models are owned by one table, while the current model and the
 * stack hold bare pointers into it, so code that replaces, copies or clears models must keep those
 * pointers in step. SetGrowthModelsFromText turns text into stored models and picks the current
 * one; push and pop then switch between stored models. The word tables at the end translate
 * enumeration codes to and from text.
 */
#include "records/growth/growth_params.hpp"

#include <cmath>
#include <new>
#include <utility>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

namespace {

using KTools::String;

using GP = GrowthParams;

// These spellings are matched exactly and are what the stored section and the command language
// use, so changing one makes text that holds the old word fall back to the table's default code.
constexpr KTools::WordCode kGrowthTypes[] = {{GP::GrowthType::UNSET, "UNSET"},
                                             {GP::GrowthType::SUBCRITICAL, "SUBCRITICAL"},
                                             {GP::GrowthType::QUASI_STATIC, "QUASI_STATIC"},
                                             {GP::GrowthType::USER_POINTS, "USER_POINTS"}};
constexpr KTools::WordCode kEquivTypes[] = {{GP::EquivType::EQUIV_KI, "EQUIV_KI"},
                                            {GP::EquivType::EQUIV_SRR, "EQUIV_SRR"},
                                            {GP::EquivType::EQUIV_KRSS, "EQUIV_KRSS"}};
constexpr KTools::WordCode kSerrEquivSigns[] = {
    {GP::SerrEquivSign::FROM_KI, "FROM_KI"},       {GP::SerrEquivSign::FROM_KII, "FROM_KII"},
    {GP::SerrEquivSign::FROM_KIII, "FROM_KIII"},   {GP::SerrEquivSign::ALWAYS_POS, "ALWAYS_POS"},
    {GP::SerrEquivSign::ALWAYS_NEG, "ALWAYS_NEG"}};
// Two words share the code DIST. MEDIAN_EXT is accepted on reading, but the code alone no longer
// tells which of the two words was given.
constexpr KTools::WordCode kExtensionTypes[] = {
    {GP::ExtensionType::DIST, "DIST"},     {GP::ExtensionType::CYCLES, "CYCLES"}, {GP::ExtensionType::TIME, "TIME"},
    {GP::ExtensionType::PASSES, "PASSES"}, {GP::ExtensionType::USER, "USER"},
    {GP::ExtensionType::DIST, "MEDIAN_EXT"}};
constexpr KTools::WordCode kLoadSequenceAlgs[] = {{GP::LoadSequenceAlg::RET_NONE, "RET_NONE"},
                                                  {GP::LoadSequenceAlg::GEN_WILLENBORG, "GEN_WILLENBORG"},
                                                  {GP::LoadSequenceAlg::MOD_GEN_WILLENBORG, "MOD_GEN_WILLENBORG"}};
constexpr KTools::WordCode kKinkAngleStrategies[] = {
    {GP::KinkAngleStrategy::UNSET, "UNSET"}, {GP::KinkAngleStrategy::MTS, "MTS"},
    {GP::KinkAngleStrategy::MSS, "MSS"},     {GP::KinkAngleStrategy::GEN, "GEN"},
    {GP::KinkAngleStrategy::SERR, "SERR"},   {GP::KinkAngleStrategy::PLANAR, "PLANAR"},
    {GP::KinkAngleStrategy::USER, "USER"}};
constexpr KTools::WordCode kKinkAngleParameters[] = {{GP::KinkAngleParameter::DELTA_K, "DELTA_K"},
                                                     {GP::KinkAngleParameter::KMAX, "KMAX"}};
constexpr KTools::WordCode kPairingHcfLcfs[] = {{GP::PairingHcfLcf::TOTAL, "TOTAL"},
                                                {GP::PairingHcfLcf::SIMPLIFIED, "SIMPLIFIED"}};
constexpr KTools::WordCode kPairingMetrics[] = {{GP::PairingMetric::DELTA_K, "DELTA_K"},
                                                {GP::PairingMetric::DADN, "DADN"}};
constexpr KTools::WordCode kPairingOrders[] = {{GP::PairingOrder::ORDER_NONE, "ORDER_NONE"},
                                               {GP::PairingOrder::KMAX_ORDER, "KMAX_ORDER"},
                                               {GP::PairingOrder::MORE_DAMAGE_FIRST, "MORE_DAMAGE_FIRST"}};

// A missing table is copied as a missing table, so the copy's look-ups throw just as the source's
// do.
std::unique_ptr<KTools::InterpFunc> CopyTable(const std::unique_ptr<KTools::InterpFunc>& table)
{
    return table ? std::make_unique<KTools::InterpFunc>(*table) : nullptr;
}

// A table look-up with no cursor hint, clamped to the end values. An empty table has no value
// to give: it counts as missing, as no table does.
template <class Missing>
double EvaluateTable(KTools::InterpFunc* table, double x)
{
    // The null test has to come first, because the second test reads through the pointer. The
    // exception type is the template argument, which lets one look-up serve several tables and
    // still tell the caller which one is lacking.
    if (table == nullptr || table->points.Count() == 0) throw Missing();
    return table->Evaluate(x, -1);
}

}  // namespace

// --- Life cycle ------------------------------------------------------------------------------

GrowthParams::GrowthParams() { SetDefaults(); }

// Members first take their in-class initial values and the assignment then fills them. SetDefaults
// does not run here, so the MNPL parameters come from the source, not from the settings, and the
// new record starts with an empty material_table.
GrowthParams::GrowthParams(const GrowthParams& source) { *this = source; }

// Only the bare pointers are dropped by hand. The schedule, maps, tables and models are released
// by their own members once this body ends.
GrowthParams::~GrowthParams()
{
    // Pointers into the model table go first, then what the record owns.
    current_growth_model = nullptr;
    growth_model_stack.Clear();
}

// A field added to the class needs a line here as well as in the assignment operator, because this
// method also resets records already in use, where the in-class initial values no longer help.
void GrowthParams::SetDefaults()
{
    growth_type = GrowthType::UNSET;
    fem_units = 0;
    equiv_type = EquivType::EQUIV_KI;
    SERR_equiv_sign = SerrEquivSign::FROM_KI;
    gamma_II = 0.0;
    gamma_III = 0.0;
    closure_flag = false;
    accelerate = true;
    constant_time_k = false;
    extension_type = ExtensionType::DIST;

    load_schedule_data.reset();
    load_step_map.reset();
    // The current model and the stack point at objects that growth_models owns, so they are
    // emptied before the table deletes those objects.
    current_growth_model = nullptr;
    growth_model_stack.Clear();
    growth_models.Clear();
    material_table.Clear();

    load_schedule_label = String();
    growth_model_label = String();
    eta_II = 1.0;
    eta_III = 1.0;
    load_sequence_alg = LoadSequenceAlg::RET_NONE;
    willenborg_shutoff = 2.0;
    willenborg_phi0 = 1.0;
    kink_angle_strategy = KinkAngleStrategy::UNSET;
    kink_angle_parameter = KinkAngleParameter::DELTA_K;
    max_kink_angle_set = false;
    max_kink_angle = -1.0;
    quasi_static_n = -1.0;
    quasi_static_loads.items.Clear();
    quasi_static_loads.step_index.Clear();

    user_py_file = String();
    aniso_tough_set = false;
    aniso_tough_params.Clear();
    e_vs_temp.reset();
    ys_vs_temp.reset();
    hcf_threshold_off = false;
    dyn_pairing_hcf_lcf = PairingHcfLcf::TOTAL;
    dyn_pairing_metric = PairingMetric::DELTA_K;
    pairing_order = PairingOrder::ORDER_NONE;
    track_fractional = false;
    fractional_label = String();

    // The settings are read anew on each call, so a changed setting reaches records made or reset
    // afterwards, while existing records keep their values. The in-class initial values are only
    // the built-in defaults, which these lines overwrite.
    const KTools::Settings& settings = KTools::Settings::Instance();
    mnpl_mserr = settings.ReadBool(kMnplSection, "mnpl_mserr");
    mnpl_kIc_kIIc = settings.ReadReal(kMnplSection, "mnpl_kIc_kIIc");
    mnpl_kIc_kIIIc = settings.ReadReal(kMnplSection, "mnpl_kIc_kIIIc");
    mnpl_sratio = settings.ReadReal(kMnplSection, "mnpl_sratio");
    mnpl_alpha = settings.ReadReal(kMnplSection, "mnpl_alpha");
    mnpl_closure_f2 = settings.ReadReal(kMnplSection, "mnpl_closure_f2");
    mnpl_cof = settings.ReadReal(kMnplSection, "mnpl_cof");

    crystallographic_ks = false;
    saved_file_name = String();
    compliance_set = false;  // the matrix keeps its values
    misspelt_needs.Clear();
}

// Written out by hand because the owned parts sit in unique_ptr members, which cannot be copied
// member by member. A field without a line here silently keeps the target's old value.
GrowthParams& GrowthParams::operator=(const GrowthParams& source)
{
    // Assigning a record to itself would empty its model table before copying from it.
    if (this == &source) return *this;

    growth_type = source.growth_type;
    fem_units = source.fem_units;
    equiv_type = source.equiv_type;
    SERR_equiv_sign = source.SERR_equiv_sign;
    gamma_II = source.gamma_II;
    gamma_III = source.gamma_III;
    closure_flag = source.closure_flag;
    accelerate = source.accelerate;
    constant_time_k = source.constant_time_k;
    extension_type = source.extension_type;

    // The new schedule is complete before the old one is released, so an exception while copying
    // it leaves the old schedule in place.
    std::unique_ptr<FatigueLoadSchedule> schedule;
    if (source.load_schedule_data) {
        schedule = std::make_unique<FatigueLoadSchedule>();
        *schedule = *source.load_schedule_data;
    }
    load_schedule_data = std::move(schedule);
    load_step_map = source.load_step_map ? std::make_unique<LoadStepMap>(*source.load_step_map) : nullptr;

    // Models: the copies take the places of the source's models in the current model and the
    // stack, so that both point into this record's own table.
    current_growth_model = nullptr;
    growth_models.Clear();
    const int stackCount = source.growth_model_stack.Count();
    growth_model_stack = KTools::List<CrackGrowthRate*>(stackCount);
    // The stack is filled with nulls to its full depth first, because the loop below walks the
    // table in its own order and sets slots by index. A slot that is null in the source, pushed
    // when no model was current, matches no model and so stays null.
    for (int i = 0; i < stackCount; ++i) growth_model_stack.Append(nullptr);
    for (auto entry = source.growth_models.Begin(); entry.Valid(); entry.Next()) {
        const CrackGrowthRate* original = entry.Value().get();
        auto copy = std::make_unique<CrackGrowthRate>(*original);
        // The address is taken before the move, which leaves copy empty. Moving the unique_ptr
        // into the table does not move the model itself, so the address stays valid.
        CrackGrowthRate* placed = copy.get();
        growth_models.Insert(entry.Key(), std::move(copy));
        // Models are matched by address, not by key. If the source has current model B and the
        // stack {null, A, A}, this record ends with its own copy of B as current and {null, A',
        // A'}, both A' being the same copy. One model can fill several slots, so the inner loop
        // runs through the whole stack.
        if (original == source.current_growth_model) current_growth_model = placed;
        for (int i = 0; i < stackCount; ++i)
            if (source.growth_model_stack[i] == original) growth_model_stack[i] = placed;
    }

    load_schedule_label = source.load_schedule_label;
    growth_model_label = source.growth_model_label;
    eta_II = source.eta_II;
    eta_III = source.eta_III;
    load_sequence_alg = source.load_sequence_alg;
    willenborg_shutoff = source.willenborg_shutoff;
    willenborg_phi0 = source.willenborg_phi0;
    kink_angle_strategy = source.kink_angle_strategy;
    kink_angle_parameter = source.kink_angle_parameter;
    max_kink_angle_set = source.max_kink_angle_set;
    max_kink_angle = source.max_kink_angle;
    quasi_static_n = source.quasi_static_n;
    quasi_static_loads = source.quasi_static_loads;

    user_py_file = source.user_py_file;
    e_vs_temp = CopyTable(source.e_vs_temp);
    ys_vs_temp = CopyTable(source.ys_vs_temp);
    aniso_tough_set = source.aniso_tough_set;
    aniso_tough_params = source.aniso_tough_params;
    hcf_threshold_off = source.hcf_threshold_off;
    dyn_pairing_hcf_lcf = source.dyn_pairing_hcf_lcf;
    dyn_pairing_metric = source.dyn_pairing_metric;
    pairing_order = source.pairing_order;
    track_fractional = source.track_fractional;
    fractional_label = source.fractional_label;
    mnpl_mserr = source.mnpl_mserr;
    mnpl_kIc_kIIc = source.mnpl_kIc_kIIc;
    mnpl_kIc_kIIIc = source.mnpl_kIc_kIIIc;
    mnpl_sratio = source.mnpl_sratio;
    mnpl_alpha = source.mnpl_alpha;
    mnpl_closure_f2 = source.mnpl_closure_f2;
    mnpl_cof = source.mnpl_cof;
    crystallographic_ks = source.crystallographic_ks;
    saved_file_name = source.saved_file_name;
    compliance_set = source.compliance_set;
    compliance = source.compliance;
    misspelt_needs = source.misspelt_needs;
    return *this;
}

// --- Equivalent K and temperature tables ----------------------------------------------------

double GrowthParams::EquivalentK(const KTools::Vec3D& k) const
{
    const double kI = k.x, kII = k.y, kIII = k.z;
    // With no load in any mode the answer is zero whatever the rule. Returning here also keeps the
    // EQUIV_KRSS branch from logging its warning for such points.
    if (kI == 0.0 && kII == 0.0 && kIII == 0.0) return 0.0;

    if (equiv_type == EquivType::EQUIV_SRR) {
        // K_eq = sqrt(KI^2 + (gamma_II KII)^2 + (gamma_III KIII)^2), signed by the chosen rule.
        const double gII = gamma_II * kII, gIII = gamma_III * kIII;
        // With both gammas at 1 and K = (-3, 4, 0), d is sqrt(9 + 16) = 5; FROM_KI then returns -5
        // and FROM_KII returns 5. With both gammas at their default 0, d is the absolute value of
        // KI, and FROM_KI gives back KI itself.
        const double d = std::sqrt(kI * kI + gII * gII + gIII * gIII);
        switch (SERR_equiv_sign) {
        // A deciding factor of exactly zero counts as positive, so K = (0, 4, 0) gives a positive
        // result under FROM_KI.
        case SerrEquivSign::FROM_KI: return kI < 0.0 ? -d : d;
        case SerrEquivSign::FROM_KII: return kII < 0.0 ? -d : d;
        case SerrEquivSign::FROM_KIII: return kIII < 0.0 ? -d : d;
        case SerrEquivSign::ALWAYS_NEG: return -d;
        // ALWAYS_POS ends here, as does a sign code outside the enumeration.
        default: return d;
        }
    }
    if (equiv_type == EquivType::EQUIV_KRSS) {
        // The resolved-shear K needs the SIFs resolved through the material's compliance, which
        // the fracture-parameter computation provides; without it KI stands in.
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Parameters not set for K_eq=K_rss; using KI"));
        return kI;
    }
    // Reached for EQUIV_KI and for a code outside the enumeration.
    return kI;
}

// Throws its own exception type, distinct from that of YieldStressAt, so a caller that needs both
// properties can tell which table is missing.
double GrowthParams::ElasticModulusAt(double temperature) const
{
    return EvaluateTable<MissingEData>(e_vs_temp.get(), temperature);
}

double GrowthParams::YieldStressAt(double temperature) const
{
    return EvaluateTable<MissingYSData>(ys_vs_temp.get(), temperature);
}

// --- Growth-rate models ---------------------------------------------------------------------

CrackGrowthRate* GrowthParams::FindGrowthModel(int key1, int index) const
{
    for (auto entry = growth_models.Begin(); entry.Valid(); entry.Next()) {
        const GrowthModelKey& key = entry.Key();
        if ((key1 == -1 || key.key1 == key1) && (index == -1 || key.index == index)) return entry.Value().get();
    }
    return nullptr;
}

// A direct look-up in which -1 is an ordinary value, not a wildcard as in FindGrowthModel.
CrackGrowthRate* GrowthParams::ModelAt(const GrowthModelKey& key) const
{
    const std::unique_ptr<CrackGrowthRate>* model = growth_models.Lookup(key);
    return model != nullptr ? model->get() : nullptr;
}

void GrowthParams::PushGrowthModel(int key1, int index)
{
    CrackGrowthRate* found = FindGrowthModel(key1, index);
    // A push that finds nothing leaves no stack entry. A pop paired with it would undo an earlier
    // push instead, so callers that are unsure should ask HasGrowthModel first.
    if (found == nullptr) return;
    // The previous model is saved even when it is null, so the matching pop returns to having no
    // current model.
    growth_model_stack.Append(current_growth_model);
    current_growth_model = found;
}

void GrowthParams::PopGrowthModel()
{
    if (growth_model_stack.Count() == 0) return;
    // Index -1 reads the newest entry, which must happen before the next line removes it.
    current_growth_model = growth_model_stack[-1];
    growth_model_stack.Remove(growth_model_stack.Count() - 1);
}

void GrowthParams::StoreGrowthModel(const GrowthModelKey& key, std::unique_ptr<CrackGrowthRate> model)
{
    // A replaced model must not stay behind in the current model or the stack.
    CrackGrowthRate* const old = ModelAt(key);
    // Taken before the move into the table below, after which model is empty.
    CrackGrowthRate* const placed = model.get();
    // The pointers are redirected while the old model still exists, because Insert deletes it. If
    // it was current and also on the stack, both places now lead to the replacement.
    if (old != nullptr) {
        if (current_growth_model == old) current_growth_model = placed;
        for (CrackGrowthRate*& entry : growth_model_stack)
            if (entry == old) entry = placed;
    }
    growth_models.Insert(key, std::move(model));
}

CrackGrowthRate::ModelList GrowthParams::SortedGrowthModels() const
{
    // Keys and copies are kept in two parallel lists. Every swap below has to be made in both, or
    // a model would end up under another model's place. The caller owns the copies, so changing
    // them does not touch the record.
    KTools::List<GrowthModelKey> keys;
    CrackGrowthRate::ModelList models;
    for (auto entry = growth_models.Begin(); entry.Valid(); entry.Next()) {
        keys.Append(entry.Key());
        models.Append(std::make_unique<CrackGrowthRate>(*entry.Value()));
    }
    // Exchange sort: each position takes every later element that orders before it.
    for (int i = 0; i < keys.Count(); ++i) {
        // Indexes 2, 0, 1 under equal key1 and key2 become 0, 2, 1 in the first pass, then 0, 1, 2
        // in the second. Keys in the table are unique, so ties do not arise. The work grows with
        // the square of the number of models.
        for (int j = i + 1; j < keys.Count(); ++j) {
            if (keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(models[i], models[j]);
            }
        }
    }
    return models;
}

void GrowthParams::SetGrowthModelsFromText(const KTools::List<String>& lines)
{
    CrackGrowthRate::ModelList models;
    try {
        // The whole text is parsed into a local list before anything is stored, so text that
        // cannot be read leaves the record's models and current model as they were.
        models = CrackGrowthRate::ReadLines(lines);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the text, so it passes through unchanged. This
        // handler must stand before the next one, since bad_alloc is itself a std::exception.
        throw;
    } catch (const std::exception&) {
        // The rate-model readers throw their own kinds; every one means the text is unusable.
        KTools::Logger::Instance().Error("%s", KTools::Translate("Error reading CRACK_GROWTH_RATE"));
        throw FormatException();
    }
    // Three models go under (0, 0, 0), (0, 0, 1) and (0, 0, 2). A model already stored under one
    // of these keys is replaced, with stack entries following.
    for (int i = 0; i < models.Count(); ++i) StoreGrowthModel({0, 0, i}, std::move(models[i]));
    // Moving the models out emptied the list's elements but not the list, so the count still tells
    // how many were read. Text without models leaves no current model.
    current_growth_model = models.Count() == 0 ? nullptr : ModelAt({0, 0, 0});
}

// The flag is only ever raised here: when no model uses slip planes it keeps its earlier value,
// and SetDefaults or an assignment is what can lower it. One such model is enough, so the search
// stops there.
void GrowthParams::CheckCrystallographicModels()
{
    for (auto entry = growth_models.Begin(); entry.Valid(); entry.Next()) {
        if (entry.Value() && entry.Value()->UsesSlipPlanes()) {
            crystallographic_ks = true;
            return;
        }
    }
}

void GrowthParams::PrepareGrowthRates()
{
    for (auto entry = growth_models.Begin(); entry.Valid(); entry.Next())
        if (entry.Value()) entry.Value()->SetThresholdsOn(true);
    CheckCrystallographicModels();
}

// --- Enumeration words ----------------------------------------------------------------------

// Each table names the code a word outside it stands for, once: the record's section reads such a
// word as that code and the command language warns of it.
using KTools::Fallback;
const KTools::WordTable GrowthParams::kGrowthTypeWords{kGrowthTypes, Fallback{GrowthType::UNSET}};
const KTools::WordTable GrowthParams::kEquivTypeWords{kEquivTypes, Fallback{EquivType::EQUIV_KI}};
const KTools::WordTable GrowthParams::kSerrEquivSignWords{kSerrEquivSigns, Fallback{SerrEquivSign::FROM_KI}};
const KTools::WordTable GrowthParams::kExtensionTypeWords{kExtensionTypes, Fallback{ExtensionType::DIST}};
const KTools::WordTable GrowthParams::kLoadSequenceAlgWords{kLoadSequenceAlgs, Fallback{LoadSequenceAlg::RET_NONE}};
// The one table whose fallback differs from the field's default: an unknown word gives MTS, while
// a record that was never given a strategy holds UNSET.
const KTools::WordTable GrowthParams::kKinkAngleStrategyWords{kKinkAngleStrategies, Fallback{KinkAngleStrategy::MTS}};
const KTools::WordTable GrowthParams::kKinkAngleParameterWords{kKinkAngleParameters,
                                                                Fallback{KinkAngleParameter::DELTA_K}};
const KTools::WordTable GrowthParams::kPairingHcfLcfWords{kPairingHcfLcfs, Fallback{PairingHcfLcf::TOTAL}};
const KTools::WordTable GrowthParams::kPairingMetricWords{kPairingMetrics, Fallback{PairingMetric::DELTA_K}};
const KTools::WordTable GrowthParams::kPairingOrderWords{kPairingOrders, Fallback{PairingOrder::ORDER_NONE}};

// Code to word takes two forms below. WordOrFallback gives a code outside the table the word of
// the fallback, such as UNSET for a growth type; the enumerations that use WordOf give empty text
// instead. Word to code always goes through CodeOf and the table's fallback.
String GrowthParams::GrowthTypeWord(int code) { return kGrowthTypeWords.WordOrFallback(code); }
int GrowthParams::GrowthTypeFromWord(const String& word) { return kGrowthTypeWords.CodeOf(word); }
String GrowthParams::EquivTypeWord(int code) { return kEquivTypeWords.WordOrFallback(code); }
int GrowthParams::EquivTypeFromWord(const String& word) { return kEquivTypeWords.CodeOf(word); }
String GrowthParams::SerrEquivSignWord(int code) { return kSerrEquivSignWords.WordOrFallback(code); }
int GrowthParams::SerrEquivSignFromWord(const String& word) { return kSerrEquivSignWords.CodeOf(word); }
String GrowthParams::ExtensionTypeWord(int code) { return kExtensionTypeWords.WordOf(code); }
int GrowthParams::ExtensionTypeFromWord(const String& word) { return kExtensionTypeWords.CodeOf(word); }
String GrowthParams::LoadSequenceAlgWord(int code) { return kLoadSequenceAlgWords.WordOf(code); }
int GrowthParams::LoadSequenceAlgFromWord(const String& word) { return kLoadSequenceAlgWords.CodeOf(word); }
String GrowthParams::KinkAngleStrategyWord(int code) { return kKinkAngleStrategyWords.WordOf(code); }
int GrowthParams::KinkAngleStrategyFromWord(const String& word) { return kKinkAngleStrategyWords.CodeOf(word); }
String GrowthParams::KinkAngleParameterWord(int code) { return kKinkAngleParameterWords.WordOf(code); }
int GrowthParams::KinkAngleParameterFromWord(const String& word) { return kKinkAngleParameterWords.CodeOf(word); }
String GrowthParams::PairingHcfLcfWord(int code) { return kPairingHcfLcfWords.WordOf(code); }
int GrowthParams::PairingHcfLcfFromWord(const String& word) { return kPairingHcfLcfWords.CodeOf(word); }
String GrowthParams::PairingMetricWord(int code) { return kPairingMetricWords.WordOf(code); }
int GrowthParams::PairingMetricFromWord(const String& word) { return kPairingMetricWords.CodeOf(word); }
String GrowthParams::PairingOrderWord(int code) { return kPairingOrderWords.WordOf(code); }
int GrowthParams::PairingOrderFromWord(const String& word) { return kPairingOrderWords.CodeOf(word); }
