#pragma once
// GrowthParams: the record that steers crack growth for one analysis: growth type, the rule that
// turns (KI, KII, KIII) into one equivalent K, the fatigue load schedule, the table of growth-rate
// models, the load-step map, retardation, kink-angle and pairing choices, temperature tables of
// elastic modulus and yield stress, and the parameters of the MNPL kink-angle criterion. Stored as
// the GROWTH_PARAMS section (analysis database, growth-parameter and growth-history files).
//
// The record owns its load schedule, load-step map, temperature tables, growth-rate models and
// per-material working data; the current model and the model stack point into its own table.
// Copies are deep, except the per-material working data, which each record keeps for itself.
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/base/word_table.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/settings_table.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/section_text.hpp"

namespace KTools {
class FemModel;
}

/// Key of a growth-rate model in the growth parameters: the system makes key1 = key2 = 0 and
/// index = the model's position in the list it came from. Ordered by key1, key2, index.
struct GrowthModelKey {
    int key1 = 0;
    int key2 = 0;
    int index = 0;

    bool operator==(const GrowthModelKey&) const = default;
    bool operator<(const GrowthModelKey& other) const
    {
        if (key1 != other.key1) return key1 < other.key1;
        if (key2 != other.key2) return key2 < other.key2;
        return index < other.index;
    }
    std::int32_t HashCode() const noexcept
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(key1) * 7919u +
                                         static_cast<std::uint32_t>(key2) * 104729u +
                                         static_cast<std::uint32_t>(index));
    }
};

class GrowthParams {
public:
    // Enumerations of the int fields; each is a scope for its codes.
    struct GrowthType {
        enum Code : int { UNSET = 0, SUBCRITICAL = 1, QUASI_STATIC = 2, USER_POINTS = 3 };
    };
    struct EquivType {
        enum Code : int { EQUIV_KI = 0, EQUIV_SRR = 1, EQUIV_KRSS = 2 };
    };
    struct SerrEquivSign {
        enum Code : int { FROM_KI = 0, FROM_KII = 1, FROM_KIII = 2, ALWAYS_POS = 3, ALWAYS_NEG = 4 };
    };
    struct ExtensionType {
        enum Code : int { DIST = 0, CYCLES = 1, TIME = 2, PASSES = 3, USER = 4 };
    };
    struct LoadSequenceAlg {
        enum Code : int { RET_NONE = 0, GEN_WILLENBORG = 1, MOD_GEN_WILLENBORG = 2 };
    };
    struct KinkAngleStrategy {
        enum Code : int { UNSET = 0, MTS = 1, MSS = 2, GEN = 3, SERR = 4, PLANAR = 5, USER = 6 };
    };
    struct KinkAngleParameter {
        enum Code : int { DELTA_K = 0, KMAX = 1 };
    };
    struct PairingHcfLcf {
        enum Code : int { TOTAL = 0, SIMPLIFIED = 1 };
    };
    struct PairingMetric {
        enum Code : int { DELTA_K = 0, DADN = 1 };
    };
    struct PairingOrder {
        enum Code : int { ORDER_NONE = 0, KMAX_ORDER = 1, MORE_DAMAGE_FIRST = 2 };
    };

    /// The section of the settings whose keys mnpl_mserr, mnpl_kIc_kIIc, mnpl_kIc_kIIIc,
    /// mnpl_sratio, mnpl_alpha, mnpl_closure_f2 and mnpl_cof give the MNPL kink-angle parameters'
    /// defaults. Their built-in values are the settings table's defaults of those keys; the
    /// section omits a value equal to its built-in one.
    static constexpr const char* kMnplSection = "prog_defs";

    /// Section version written, and the newest one read.
    static constexpr int kVersion = 4;

    /// A malformed section or a growth model that cannot be built (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of a version above 4 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };
    /// ElasticModulusAt without an elastic-modulus table (or with an empty one).
    class MissingEData : public KTools::TextError {};
    /// YieldStressAt without a yield-stress table (or with an empty one).
    class MissingYSData : public KTools::TextError {};

    /// Working data of the growth computation for one material; the computation derives its own
    /// kinds. The record only owns, empties and deletes them.
    class MaterialData {
    public:
        virtual ~MaterialData() = default;
    };
    /// Per-material working data by material id, for the FE model it was built for.
    struct MaterialWorkTable {
        KTools::Dict<int, std::unique_ptr<MaterialData>> entries;
        const KTools::FemModel* model = nullptr;  ///< not owned

        void Clear()
        {
            entries.Clear();
            model = nullptr;
        }
    };

    GrowthParams();
    GrowthParams(const GrowthParams& source);
    GrowthParams& operator=(const GrowthParams& source);
    ~GrowthParams();

    /// Every field to its default; the MNPL parameters from the settings.
    void SetDefaults();

    /// Writes the GROWTH_PARAMS section, every line starting with `prefix`. Reals use the
    /// stream's precision in force.
    void Write(std::ostream& out, const KTools::String& prefix) const;
    /// Replaces the contents by a GROWTH_PARAMS section whose keyword line is the iterator's
    /// next line; returns with its ")" line current. Throws FormatException, VersionException,
    /// Units::FormatException or KTools::FileIterator::NumValuesExc; the record then holds the
    /// defaults and what was read before the failing line.
    void Read(KTools::FileIterator& it);

    /// The equivalent K of (KI, KII, KIII) by `equiv_type`.
    double EquivalentK(const KTools::Vec3D& k) const;
    /// The elastic modulus at a temperature, clamped to the table's ends.
    double ElasticModulusAt(double temperature) const;
    /// The yield stress at a temperature, clamped to the table's ends.
    double YieldStressAt(double temperature) const;

    // Growth-rate models.

    /// The first model in table order whose key1 and index match (-1 matches any); null if none.
    CrackGrowthRate* FindGrowthModel(int key1, int index) const;
    bool HasGrowthModel(int key1, int index) const { return FindGrowthModel(key1, index) != nullptr; }
    /// Makes a matching model current, remembering the one before; nothing when none matches.
    void PushGrowthModel(int key1, int index);
    /// Back to the model current before the latest successful push; nothing on an empty stack.
    void PopGrowthModel();
    /// Copies of all models in key order.
    CrackGrowthRate::ModelList SortedGrowthModels() const;
    /// Builds the models from the text of the script parameter `growth_model` and stores model
    /// i under (0, 0, i); the first becomes current. Throws FormatException (logged) when a
    /// model cannot be built; the models stored before stay then.
    void SetGrowthModelsFromText(const KTools::List<KTools::String>& lines);
    /// Sets crystallographic_ks when any model needs SIFs on crystallographic planes.
    void CheckCrystallographicModels();
    /// Readies the growth-rate models for a growth step: thresholds of every model apply again
    /// (an earlier step may have been integrated without them) and crystallographic_ks is set
    /// when a model needs slip-plane SIFs.
    void PrepareGrowthRates();

    // Words of the enumerations, as the record's section, the command language's rows and the
    // recorder use them. From word to code the comparison is exact; a word outside the table
    // gives the code the table names (UnknownTakes: the default, MTS for the kink angle). From
    // code to word a code outside the table gives the word or empty text of the default.

    static const KTools::WordTable kGrowthTypeWords;
    static const KTools::WordTable kEquivTypeWords;
    static const KTools::WordTable kSerrEquivSignWords;
    /// "MEDIAN_EXT", the command's default, stands for the distance extension too.
    static const KTools::WordTable kExtensionTypeWords;
    static const KTools::WordTable kLoadSequenceAlgWords;
    static const KTools::WordTable kKinkAngleStrategyWords;
    static const KTools::WordTable kKinkAngleParameterWords;
    static const KTools::WordTable kPairingHcfLcfWords;
    static const KTools::WordTable kPairingMetricWords;
    static const KTools::WordTable kPairingOrderWords;

    static KTools::String GrowthTypeWord(int code);
    static int GrowthTypeFromWord(const KTools::String& word);
    static KTools::String EquivTypeWord(int code);
    static int EquivTypeFromWord(const KTools::String& word);
    static KTools::String SerrEquivSignWord(int code);
    static int SerrEquivSignFromWord(const KTools::String& word);
    static KTools::String ExtensionTypeWord(int code);
    static int ExtensionTypeFromWord(const KTools::String& word);
    static KTools::String LoadSequenceAlgWord(int code);
    static int LoadSequenceAlgFromWord(const KTools::String& word);
    static KTools::String KinkAngleStrategyWord(int code);
    static int KinkAngleStrategyFromWord(const KTools::String& word);
    static KTools::String KinkAngleParameterWord(int code);
    static int KinkAngleParameterFromWord(const KTools::String& word);
    static KTools::String PairingHcfLcfWord(int code);
    static int PairingHcfLcfFromWord(const KTools::String& word);
    static KTools::String PairingMetricWord(int code);
    static int PairingMetricFromWord(const KTools::String& word);
    static KTools::String PairingOrderWord(int code);
    static int PairingOrderFromWord(const KTools::String& word);

    int growth_type = GrowthType::UNSET;
    int fem_units = 0;  ///< packed Units code of the FE results
    int equiv_type = EquivType::EQUIV_KI;
    int SERR_equiv_sign = SerrEquivSign::FROM_KI;
    double gamma_II = 0.0;
    double gamma_III = 0.0;
    bool closure_flag = false;
    bool accelerate = true;
    bool constant_time_k = false;
    int extension_type = ExtensionType::DIST;
    std::unique_ptr<FatigueLoadSchedule> load_schedule_data;
    std::unique_ptr<LoadStepMap> load_step_map;
    MaterialWorkTable material_table;  ///< never copied, never stored
    KTools::String load_schedule_label;
    KTools::String growth_model_label;
    double eta_II = 1.0;
    double eta_III = 1.0;
    int load_sequence_alg = LoadSequenceAlg::RET_NONE;
    double willenborg_shutoff = 2.0;
    double willenborg_phi0 = 1.0;
    int kink_angle_strategy = KinkAngleStrategy::UNSET;
    int kink_angle_parameter = KinkAngleParameter::DELTA_K;
    bool max_kink_angle_set = false;
    double max_kink_angle = -1.0;  ///< radians
    double quasi_static_n = -1.0;
    LoadStepList quasi_static_loads;
    KTools::String user_py_file;
    bool aniso_tough_set = false;
    KTools::List<double> aniso_tough_params;
    std::unique_ptr<KTools::InterpFunc> e_vs_temp;
    std::unique_ptr<KTools::InterpFunc> ys_vs_temp;
    bool hcf_threshold_off = false;
    int dyn_pairing_hcf_lcf = PairingHcfLcf::TOTAL;
    int dyn_pairing_metric = PairingMetric::DELTA_K;
    int pairing_order = PairingOrder::ORDER_NONE;
    bool track_fractional = false;
    KTools::String fractional_label;
    bool mnpl_mserr = KTools::SettingDefaultFlag(kMnplSection, "mnpl_mserr");
    double mnpl_kIc_kIIc = KTools::SettingDefaultNumber(kMnplSection, "mnpl_kIc_kIIc");
    double mnpl_kIc_kIIIc = KTools::SettingDefaultNumber(kMnplSection, "mnpl_kIc_kIIIc");
    double mnpl_sratio = KTools::SettingDefaultNumber(kMnplSection, "mnpl_sratio");
    double mnpl_alpha = KTools::SettingDefaultNumber(kMnplSection, "mnpl_alpha");
    double mnpl_closure_f2 = KTools::SettingDefaultNumber(kMnplSection, "mnpl_closure_f2");
    double mnpl_cof = KTools::SettingDefaultNumber(kMnplSection, "mnpl_cof");
    bool crystallographic_ks = false;
    KTools::String saved_file_name;
    bool compliance_set = false;
    KTools::MatCompliance compliance;
    CrackGrowthRate* current_growth_model = nullptr;  ///< into growth_models, not owned
    KTools::Dict<GrowthModelKey, std::unique_ptr<CrackGrowthRate>> growth_models;
    KTools::List<CrackGrowthRate*> growth_model_stack;  ///< into growth_models, newest last
    /// Why a growth cannot run with the record, in the words of the statement that made it: a
    /// word it gave that the keyword's words lack, where the growth then lacks what the word was
    /// to give (a load model, a growth-rate model). One line each; never written to a file, so
    /// a record read from one has none.
    KTools::List<KTools::String> misspelt_needs;

private:
    /// Stores a model under a key, deleting one stored there before; stack entries that pointed
    /// at the deleted model point at its replacement.
    void StoreGrowthModel(const GrowthModelKey& key, std::unique_ptr<CrackGrowthRate> model);
    /// The model stored under exactly this key, or null.
    CrackGrowthRate* ModelAt(const GrowthModelKey& key) const;

    /// The section body of versions 1 and 2: skipped up to the closing line.
    void SkipLegacySection(KTools::FileIterator& it);
    /// The section body of version 3, of which a few fields are taken over.
    void ReadLoadModelSection(KTools::FileIterator& it);
    /// The keyword layout of version 4 (and 0 or below).
    void ReadKeys(KTools::FileIterator& it);
};
