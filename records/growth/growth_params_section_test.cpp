#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "records/growth/growth_params.hpp"
#include "records/base/units.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::String;
using GP = GrowthParams;

std::string Str(const String& s) { return s.CStr(); }

std::string WriteText(const GrowthParams& p, const char* prefix = "", int precision = 6)
{
    std::ostringstream out;
    out.precision(precision);
    p.Write(out, prefix);
    return out.str();
}

GrowthParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    GrowthParams p;
    p.Read(it);
    return p;
}

std::string Fixture(const char* name) { return KelTest::ReadFile(KelTest::TestData(std::string("records/") + name)); }

std::string Section(const std::string& body, const char* version = "4")
{
    return std::string("GROWTH_PARAMS\n(\n    VERSION: ") + version + "\n" + body + ")\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

int CountLines(const std::string& text)
{
    int n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

using KelTest::LogCapture;

class SettingScope {
public:
    SettingScope(const char* key, const char* value) : key_(key)
    {
        KTools::Settings::Instance().WriteString("prog_defs", key, value);
    }
    ~SettingScope() { KTools::Settings::Instance().RemoveEntry("prog_defs", key_); }

private:
    const char* key_;
};

// --- Writing and round trips -----------------------------------------------------------------

TEST(GrowthParamsSection, DefaultRecordWritesSixLines)
{
    const GrowthParams p;
    const std::string text = WriteText(p);
    EXPECT_EQ(text,
              "GROWTH_PARAMS\n(\n    VERSION: 4\n    GROWTH_TYPE:     UNSET\n"
              "    FEM_UNITS: LEN: UNKNOWN STR: UNKNOWN TEMP: UNKNOWN TIME: UNKNOWN PASSES: PASSES\n)\n");
    EXPECT_EQ(CountLines(text), 6);
    EXPECT_EQ(WriteText(ReadText(text)), text);

    // The prefix of the debug dump stands before every line.
    const std::string dumped = WriteText(p, "        ");
    EXPECT_EQ(dumped.rfind("        GROWTH_PARAMS\n        (\n            VERSION: 4\n", 0), 0u);
    EXPECT_EQ(dumped.substr(dumped.size() - 10), "        )\n");
}

TEST(GrowthParamsSection, FullSubcriticalSectionRoundTripsExactly)
{
    const std::string text = Fixture("growth_params_v4.txt");
    const GrowthParams p = ReadText(text);
    EXPECT_EQ(WriteText(p), text);
    EXPECT_EQ(WriteText(ReadText(WriteText(p))), text);

    EXPECT_EQ(p.growth_type, GP::GrowthType::SUBCRITICAL);
    using U = Units;
    EXPECT_EQ(static_cast<std::uint32_t>(p.fem_units),
              U(U::Length::MM, U::Stress::MPA, U::Temperature::C, U::Time::SEC, U::Passes::FLIGHTS).code);
    EXPECT_EQ(p.equiv_type, GP::EquivType::EQUIV_SRR);
    EXPECT_EQ(p.SERR_equiv_sign, GP::SerrEquivSign::ALWAYS_NEG);
    EXPECT_EQ(p.gamma_II, 0.8);
    EXPECT_EQ(p.gamma_III, 0.65);
    EXPECT_TRUE(p.closure_flag);
    EXPECT_FALSE(p.accelerate);
    EXPECT_TRUE(p.constant_time_k);
    ASSERT_NE(p.load_schedule_data, nullptr);
    ASSERT_NE(p.load_step_map, nullptr);
    EXPECT_EQ(p.load_step_map->NumLoadSteps(), 2);
    EXPECT_EQ(Str(p.load_step_map->GetLabel(1)), "Cruise");
    EXPECT_EQ(p.growth_models.Count(), 3);
    EXPECT_EQ(p.current_growth_model, p.FindGrowthModel(0, 0));
    EXPECT_TRUE(p.FindGrowthModel(0, 1)->UsesSlipPlanes());
    EXPECT_EQ(Str(p.load_schedule_label), "flight mission A");
    EXPECT_EQ(Str(p.growth_model_label), "Ti-6Al-4V");
    EXPECT_EQ(p.eta_II, 0.9);
    EXPECT_EQ(p.eta_III, 0.75);
    EXPECT_EQ(p.load_sequence_alg, GP::LoadSequenceAlg::GEN_WILLENBORG);
    EXPECT_EQ(p.willenborg_shutoff, 2.5);
    EXPECT_EQ(p.kink_angle_strategy, GP::KinkAngleStrategy::MSS);
    EXPECT_EQ(p.kink_angle_parameter, GP::KinkAngleParameter::KMAX);
    EXPECT_TRUE(p.max_kink_angle_set);
    EXPECT_EQ(p.max_kink_angle, 0.785398);
    EXPECT_EQ(Str(p.user_py_file), "/home/analyst/kink hooks.py");
    ASSERT_NE(p.e_vs_temp, nullptr);
    ASSERT_EQ(p.e_vs_temp->points.Count(), 3);
    EXPECT_EQ(p.e_vs_temp->points[0].first, 20.0);
    EXPECT_EQ(p.e_vs_temp->points[1].second, 190000.0);
    EXPECT_EQ(p.e_vs_temp->points[2].first, 600.0);
    EXPECT_EQ(p.ElasticModulusAt(160.0), 195000.0);
    ASSERT_NE(p.ys_vs_temp, nullptr);
    EXPECT_EQ(p.YieldStressAt(1000.0), 700.0);
    EXPECT_TRUE(p.hcf_threshold_off);
    EXPECT_EQ(p.dyn_pairing_hcf_lcf, GP::PairingHcfLcf::SIMPLIFIED);
    EXPECT_EQ(p.dyn_pairing_metric, GP::PairingMetric::DADN);
    EXPECT_EQ(p.pairing_order, GP::PairingOrder::MORE_DAMAGE_FIRST);
    EXPECT_TRUE(p.aniso_tough_set);
    EXPECT_EQ(std::vector<double>(p.aniso_tough_params.begin(), p.aniso_tough_params.end()),
              (std::vector<double>{1.2, 0.8, 1.0, 0.9}));
    EXPECT_TRUE(p.track_fractional);
    EXPECT_EQ(Str(p.fractional_label), "HCF");
    EXPECT_TRUE(p.mnpl_mserr);
    EXPECT_EQ(p.mnpl_kIc_kIIc, 1.5);
    EXPECT_EQ(p.mnpl_kIc_kIIIc, 1.25);
    EXPECT_EQ(p.mnpl_sratio, 0.5);
    EXPECT_EQ(p.mnpl_alpha, 2.0);
    EXPECT_EQ(p.mnpl_closure_f2, 0.9);
    EXPECT_EQ(p.mnpl_cof, 0.2);
    EXPECT_TRUE(p.crystallographic_ks);
    EXPECT_EQ(Str(p.saved_file_name), "/tmp/run 1.cgp");
}

TEST(GrowthParamsSection, PrefixMovesTheWholeSection)
{
    const GrowthParams p = ReadText(Fixture("growth_params_v4.txt"));
    const std::string dumped = WriteText(p, "        ");
    std::istringstream lines(dumped);
    for (std::string line; std::getline(lines, line);) {
        // Free-text lines of nested sections are written without indent on purpose.
        if (line == "Coupon data of 2019" || line == "...") continue;
        if (line.rfind("LABEL: gusts", 0) == 0 || line.rfind(")", 0) == 0 || line.rfind("CYCLES_RATE_TYPE:", 0) == 0)
            continue;
        EXPECT_EQ(line.rfind("        ", 0), 0u) << line;
    }
    EXPECT_EQ(WriteText(ReadText(dumped)), Fixture("growth_params_v4.txt"));
}

TEST(GrowthParamsSection, QuasiStaticSectionWritesItsLoadsAndNothingOfFatigue)
{
    const std::string text = Fixture("growth_params_quasi_static.txt");
    GrowthParams p = ReadText(text);
    EXPECT_EQ(WriteText(p), text);
    EXPECT_EQ(p.growth_type, GP::GrowthType::QUASI_STATIC);
    EXPECT_EQ(p.quasi_static_n, 2.5);
    ASSERT_EQ(p.quasi_static_loads.items.Count(), 2);
    EXPECT_EQ(p.quasi_static_loads.items[1].sub_step, 3);
    EXPECT_EQ(p.quasi_static_loads.items[1].load_mult, -0.5);
    EXPECT_EQ(Str(p.quasi_static_loads.items[1].ext_mesh_file), "thermal.cdb");
    EXPECT_EQ(Str(p.quasi_static_loads.items[1].ext_temp_file), "");

    // A schedule, a map and growth models belong to fatigue growth: none of them is written.
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    p.load_step_map = std::make_unique<LoadStepMap>();
    p.growth_models.Insert({0, 0, 0}, std::make_unique<CrackGrowthRate>());
    p.current_growth_model = p.FindGrowthModel(0, 0);
    p.load_schedule_label = "not written";
    p.closure_flag = true;
    EXPECT_EQ(WriteText(p), text);
    const GrowthParams back = ReadText(WriteText(p));
    EXPECT_EQ(back.load_schedule_data, nullptr);
    EXPECT_EQ(back.load_step_map, nullptr);
    EXPECT_EQ(back.growth_models.Count(), 0);
    EXPECT_EQ(back.current_growth_model, nullptr);

    // A user-points record keeps its load-step map.
    GrowthParams userPoints;
    userPoints.growth_type = GP::GrowthType::USER_POINTS;
    userPoints.load_step_map = std::make_unique<LoadStepMap>();
    userPoints.load_step_map->AddSubStep(1, 2);
    const GrowthParams readPoints = ReadText(WriteText(userPoints));
    ASSERT_NE(readPoints.load_step_map, nullptr);
    EXPECT_EQ(readPoints.load_step_map->NumSteps(), 1);
}

TEST(GrowthParamsSection, RealsUseThePrecisionInForce)
{
    GrowthParams p;
    p.gamma_II = 1234567.0;
    EXPECT_NE(WriteText(p).find("    GAMMA_II: 1.23457e+06\n"), std::string::npos);
    EXPECT_EQ(ReadText(WriteText(p)).gamma_II, 1234570.0);
    p.gamma_II = 1.0 / 3.0;
    EXPECT_NE(WriteText(p, "", 15).find("    GAMMA_II: 0.333333333333333\n"), std::string::npos);
}

TEST(GrowthParamsSection, FreeTextValues)
{
    struct Case {
        const char* line;
        const char* label;
    };
    const Case cases[] = {
        {"    LOAD_SCHED_LABEL: two   words\tand  more\n", "two words and more"},
        {"    LOAD_SCHED_LABEL:\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Str(ReadText(Section(c.line)).load_schedule_label), c.label);
    }
    EXPECT_EQ(Str(ReadText(Section("    USER_PY_FILE: my  hooks.py\n")).user_py_file), "my hooks.py");
    EXPECT_THROW(ReadText(Section("    USER_PY_FILE:\n")), GP::FormatException);
    EXPECT_THROW(ReadText(Section("    SAVED_FILE_NAME:\n")), GP::FormatException);

    // A line break inside a text would split its line; it is written as a blank. A name of
    // blanks only has no token to write and is left out.
    GrowthParams p;
    p.growth_type = GP::GrowthType::SUBCRITICAL;
    p.growth_model_label = "alloy\nbatch 7";
    p.user_py_file = "   ";
    p.saved_file_name = "run\r\n2.cgp";
    const GrowthParams back = ReadText(WriteText(p));
    EXPECT_EQ(Str(back.growth_model_label), "alloy batch 7");
    EXPECT_EQ(Str(back.user_py_file), "");
    EXPECT_EQ(Str(back.saved_file_name), "run 2.cgp");
}

// --- Faults mended ---------------------------------------------------------------------------

// An absent MNPL key keeps the value SetDefaults took from the reading machine's settings; the
// writer leaves out values equal to the built-in ones, so those read back as the settings say.
TEST(GrowthParamsSection, AbsentKinkAngleKeysKeepTheSettingsValues)
{
    GrowthParams builtIn;  // written on a machine without settings: every MNPL value built in
    const std::string text = WriteText(builtIn);
    EXPECT_EQ(text.find("MNPL_"), std::string::npos);
    {
        const SettingScope sratio("mnpl_sratio", "0.5");
        const SettingScope mserr("mnpl_mserr", "true");
        const SettingScope alpha("mnpl_alpha", "4");
        const GrowthParams elsewhere = ReadText(text);
        EXPECT_EQ(elsewhere.mnpl_sratio, 0.5);
        EXPECT_TRUE(elsewhere.mnpl_mserr);
        EXPECT_EQ(elsewhere.mnpl_alpha, 4.0);
        EXPECT_EQ(elsewhere.mnpl_cof, 0.0);  // not in the settings: the built-in value

        // A record made on this machine carries its settings into the file.
        const GrowthParams local;
        EXPECT_EQ(local.mnpl_sratio, 0.5);
        const std::string localText = WriteText(local);
        EXPECT_NE(localText.find("    MNPL_SRATIO: 0.5\n"), std::string::npos);
        EXPECT_NE(localText.find("    MNPL_MSERR: \n"), std::string::npos);
        EXPECT_NE(localText.find("    MNPL_ALPHA: 4\n"), std::string::npos);
        EXPECT_EQ(ReadText(localText).mnpl_sratio, 0.5);
    }
    // Without the settings the built-in values come back.
    EXPECT_EQ(ReadText(text).mnpl_sratio, 0.3);
    EXPECT_FALSE(ReadText(text).mnpl_mserr);
}

TEST(GrowthParamsSection, EverythingWrittenReadsBack)
{
    // Tracking without a label writes the key alone.
    GrowthParams p;
    p.track_fractional = true;
    const GrowthParams tracked = ReadText(WriteText(p));
    EXPECT_TRUE(tracked.track_fractional);
    EXPECT_EQ(Str(tracked.fractional_label), "");

    // Codes outside the tables are written as their defaults or left out.
    GrowthParams odd;
    odd.growth_type = 9;
    odd.equiv_type = 7;
    odd.SERR_equiv_sign = 8;
    odd.kink_angle_strategy = 12;
    odd.kink_angle_parameter = 5;
    odd.load_sequence_alg = 4;
    odd.dyn_pairing_metric = 3;
    odd.pairing_order = -2;
    const std::string text = WriteText(odd);
    const GrowthParams back = ReadText(text);
    EXPECT_EQ(back.growth_type, GP::GrowthType::UNSET);
    EXPECT_EQ(back.equiv_type, GP::EquivType::EQUIV_KI);
    EXPECT_EQ(back.SERR_equiv_sign, GP::SerrEquivSign::FROM_KI);
    EXPECT_EQ(back.kink_angle_strategy, GP::KinkAngleStrategy::UNSET);
    EXPECT_EQ(text.find("KINK_ANGLE:"), std::string::npos);
    EXPECT_NE(text.find("    EQUIV_TYPE: EQUIV_KI\n"), std::string::npos);
}

// A subcritical record keeps how it extends the crack, so that a growth resumed from a database
// extends it as the run that wrote it; distance, the default, is not written, and a section
// without the key (every earlier file) reads as distance.
TEST(GrowthParamsSection, TheExtensionTypeOfSubcriticalGrowthReadsBack)
{
    struct Case {
        int type;
        const char* line;  // "" for none
    };
    const Case cases[] = {{GP::ExtensionType::DIST, ""},
                          {GP::ExtensionType::CYCLES, "    EXTEND_TYPE: CYCLES\n"},
                          {GP::ExtensionType::TIME, "    EXTEND_TYPE: TIME\n"},
                          {GP::ExtensionType::PASSES, "    EXTEND_TYPE: PASSES\n"},
                          {GP::ExtensionType::USER, "    EXTEND_TYPE: USER\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GrowthParams p;
        p.growth_type = GP::GrowthType::SUBCRITICAL;
        p.extension_type = c.type;
        const std::string text = WriteText(p);
        if (*c.line != '\0') {
            EXPECT_NE(text.find(std::string("    GROWTH_TYPE:     SUBCRITICAL\n") + c.line), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("EXTEND_TYPE:"), std::string::npos) << text;
        }
        EXPECT_EQ(ReadText(text).extension_type, c.type);
        EXPECT_EQ(WriteText(ReadText(text)), text);
    }
    GrowthParams quasi;
    quasi.growth_type = GP::GrowthType::QUASI_STATIC;
    quasi.extension_type = GP::ExtensionType::CYCLES;
    EXPECT_EQ(WriteText(quasi).find("EXTEND_TYPE:"), std::string::npos);
    EXPECT_EQ(ReadText(Section("    GROWTH_TYPE:     SUBCRITICAL\n")).extension_type, GP::ExtensionType::DIST);
}

// --- Reading ---------------------------------------------------------------------------------

TEST(GrowthParamsSection, ReaderOnlyKeysAndWordRules)
{
    struct Case {
        const char* what;
        const char* body;
        int equiv, kink, sequence;
        double shutoff, phi0;
    };
    const Case cases[] = {
        {"SERR_EFF alone", "    SERR_EFF:\n", 1, 0, 0, 2.0, 1.0},
        {"SERR_EQUIV alone", "    SERR_EQUIV:\n", 1, 0, 0, 2.0, 1.0},
        {"kink word outside the table", "    KINK_ANGLE: mts\n", 0, 1, 0, 2.0, 1.0},
        {"kink word UNSET", "    KINK_ANGLE: UNSET\n", 0, 0, 0, 2.0, 1.0},
        {"retardation off", "    SEQUENCE_ALGORITHM: RET_NONE\n", 0, 0, 0, 2.0, 1.0},
        {"modified Willenborg", "    SEQUENCE_ALGORITHM: MOD_GEN_WILLENBORG 0.4 extra\n", 0, 0, 2, 2.0, 0.4},
        {"equivalent word outside the table", "    EQUIV_TYPE: SRR\n", 0, 0, 0, 2.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GrowthParams p = ReadText(Section(c.body));
        EXPECT_EQ(p.equiv_type, c.equiv);
        EXPECT_EQ(p.kink_angle_strategy, c.kink);
        EXPECT_EQ(p.load_sequence_alg, c.sequence);
        EXPECT_EQ(p.willenborg_shutoff, c.shutoff);
        EXPECT_EQ(p.willenborg_phi0, c.phi0);
    }
}

TEST(GrowthParamsSection, NestedGrowthRatesAreStoredByIndex)
{
    std::string body = Fixture("crack_growth_rate.txt");
    const GrowthParams p = ReadText(Section("    GROWTH_TYPE:     SUBCRITICAL\n" + body));
    ASSERT_EQ(p.growth_models.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.growth_models.Contains(GrowthModelKey{0, 0, i}));
    EXPECT_EQ(p.current_growth_model, p.FindGrowthModel(0, 0));
    EXPECT_EQ(p.growth_model_stack.Count(), 0);
    // Written again, the models come out in index order: the block as it was read.
    EXPECT_NE(WriteText(p).find(body), std::string::npos);
}

TEST(GrowthParamsSection, VersionsOfTheSection)
{
    // 5 is refused; 0, below 0 and a word are read with the keys of version 4.
    EXPECT_THROW(ReadText(Section("", "5")), GP::VersionException);
    EXPECT_EQ(ReadText(Section("    ETA_II: 0.5\n", "0")).eta_II, 0.5);
    EXPECT_EQ(ReadText(Section("    ETA_II: 0.5\n", "-2")).eta_II, 0.5);
    EXPECT_EQ(ReadText(Section("    ETA_II: 0.5\n", "four")).eta_II, 0.5);
    EXPECT_THROW(ReadText(Section("", "")), KTools::FileIterator::NumValuesExc);

    // Versions 1 and 2: any content up to the closing line, and the defaults.
    const GrowthParams v2 = ReadText(Fixture("growth_params_v2.txt"));
    EXPECT_EQ(WriteText(v2), WriteText(GrowthParams()));
    EXPECT_EQ(ReadText(Replaced(Fixture("growth_params_v2.txt"), "VERSION: 2", "VERSION: 1")).gamma_II, 0.0);
}

TEST(GrowthParamsSection, VersionThreeTakesOverItsFewFields)
{
    std::istringstream in(Fixture("growth_params_v3.txt") + "GROWTH_VARIABLES\n");
    KTools::FileIterator it(in, 0);
    GrowthParams p;
    p.Read(it);
    EXPECT_EQ(Str(it[0]), ")");
    EXPECT_EQ(p.growth_type, GP::GrowthType::UNSET);
    EXPECT_EQ(p.extension_type, GP::ExtensionType::CYCLES);
    using U = Units;
    EXPECT_EQ(static_cast<std::uint32_t>(p.fem_units), U(U::Length::MM, U::Stress::MPA, U::Temperature::C, U::Time::SEC).code);
    EXPECT_TRUE(p.closure_flag);
    EXPECT_EQ(p.load_sequence_alg, GP::LoadSequenceAlg::GEN_WILLENBORG);
    EXPECT_EQ(p.willenborg_shutoff, 2.0);  // the file's parameters are not taken over
    EXPECT_EQ(p.equiv_type, GP::EquivType::EQUIV_SRR);
    EXPECT_EQ(p.gamma_II, 0.9);
    EXPECT_EQ(p.gamma_III, 0.7);
    EXPECT_EQ(p.kink_angle_strategy, GP::KinkAngleStrategy::MSS);
    EXPECT_EQ(p.eta_II, 1.1);
    EXPECT_EQ(p.eta_III, 1.2);
    EXPECT_FALSE(p.aniso_tough_set);
}

TEST(GrowthParamsSection, VersionThreePaths)
{
    struct Case {
        const char* what;
        const char* body;
        int extension;
        std::uint32_t units;
        bool closure;
        int equiv;
        int kink;
    };
    const Case cases[] = {
        {"exponential quasi-static growth",
         "    LOAD_MODEL: QS_EXPONENTIAL\n    FRONT_N: 3\n    EFFECTIVE_TYPE: SERR\n    GAMMA_II: 1\n"
         "    GAMMA_III: 1\n    ANGLE_STRAT: PLANAR\n    ETA_II: 1\n    ETA_III: 1\n    TOUGHNESS_TYPE: ISOTROPIC\n"
         "    CONST_MEDIAN_STEP: 0.1\n    CONST_CYCLES_STEP: 0\n",
         0, 0, false, 1, 5},
        {"maximum-G quasi-static growth",
         "    LOAD_MODEL: QS_MAXG\n    EFFECTIVE_TYPE: KI\n    GAMMA_II: 0\n    GAMMA_III: 0\n    ANGLE_STRAT: gen\n"
         "    ETA_II: 1\n    ETA_III: 1\n    TOUGHNESS_TYPE: ISOTROPIC\n    CONST_MEDIAN_STEP: 0.1\n"
         "    CONST_CYCLES_STEP: 0\n    FRONT_EXT_MULT: 1 1 1\n",
         0, 0, false, 0, 1},
        {"spectrum loading",
         "    LOAD_MODEL: VAR_SPECTRUM\n    EXTEND_TYPE: PASSES\n    FEM_UNITS: KSI_IN\n    GLOBAL_CLOSURE: FALSE\n"
         "    SKIPPED\n    TEMPERATURE_SOURCE: T_AT_KMAX\n    SPECTRUM_SKIPPED\n    SPECTRUM_FILE_TYPE: CSV\n"
         "    SPECTRUM_FILE_DELIM: COMMA\n    X1\n    X2\n    S1\n    S2\n    S3\n    S4\n    S5\n    S6\n    S7\n"
         "    EFFECTIVE_TYPE: SERR\n    GAMMA_II: 0\n    GAMMA_III: 0\n    ANGLE_STRAT: USER\n    ETA_II: 1\n"
         "    ETA_III: 1\n    TOUGHNESS_TYPE: ISOTROPIC\n    CONST_MEDIAN_STEP: 0.1\n    CONST_CYCLES_STEP: 0\n",
         3, 0x1121, false, 1, 6},
        {"raw spectrum file",
         "    LOAD_MODEL: VAR_SPECTRUM\n    EXTEND_TYPE: TIME\n    FEM_UNITS: PSI_IN\n    GLOBAL_CLOSURE: TRUE\n"
         "    SKIPPED\n    TEMPERATURE_SOURCE: NO_TEMP\n    TEMPERATURE_STRATEGY: MEAN\n    SPECTRUM_SKIPPED\n"
         "    SPECTRUM_FILE_TYPE: RAW\n    SPECTRUM_FILE_DELIM: BLANK\n    S1\n    S2\n    S3\n    S4\n    S5\n    S6\n"
         "    S7\n    RETARD_MODEL: NONE\n    EFFECTIVE_TYPE: SERR\n    GAMMA_II: 0\n    GAMMA_III: 0\n"
         "    ANGLE_STRAT: MTS\n    ETA_II: 1\n    ETA_III: 1\n    TOUGHNESS_TYPE: ISOTROPIC\n"
         "    CONST_MEDIAN_STEP: 0.1\n    CONST_CYCLES_STEP: 0\n",
         2, 0x1111, true, 1, 1},
        {"section ending before its temperature lines",
         "    LOAD_MODEL: CONST_IMPLICIT_R\n    EXTEND_TYPE: DIST\n    FEM_UNITS: MPA_M\n    GLOBAL_CLOSURE: TRUE\n"
         "    SKIPPED\n    MORE\n",
         0, 0x1232, true, 0, 0},
        {"unit word outside the table", "    LOAD_MODEL: USER_MODEL\n    EXTEND_TYPE: USER\n    FEM_UNITS: FEET\n"
                                       "    GLOBAL_CLOSURE: YES\n    SKIPPED\n",
         4, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GrowthParams p = ReadText(Section(c.body, "3"));
        EXPECT_EQ(p.extension_type, c.extension);
        EXPECT_EQ(static_cast<std::uint32_t>(p.fem_units), c.units);
        EXPECT_EQ(p.closure_flag, c.closure);
        EXPECT_EQ(p.equiv_type, c.equiv);
        EXPECT_EQ(p.kink_angle_strategy, c.kink);
        EXPECT_EQ(p.growth_type, GP::GrowthType::UNSET);
    }
}

TEST(GrowthParamsSection, VersionThreeFailures)
{
    const std::string good = Fixture("growth_params_v3.txt");
    const std::string cases[] = {
        Replaced(good, "    LOAD_MODEL: CONST_GIVEN_R\n", ""),
        Replaced(good, "    CONST_AMP_R: 0.1\n", ""),
        Replaced(good, "RETARD_MODEL: WILLENBORG 2.2 0.3", "RETARD_MODEL: WILLENBORG 2.2"),
        Replaced(good, "ANISO_TOUGH_PARAMS: 1 2 3 4 5 6 7 8", "ANISO_TOUGH_PARAMS: 1 2 3"),
        Replaced(good, "    GAMMA_III: 0.7\n", ""),
        Replaced(good, "    PY_KINK_FILE: kink.py\n", "    PY_EXT_FILE: ext.py\n    a\n    b\n) tail\n"),
        good.substr(0, good.rfind(")")),                       // no closing line
        good.substr(0, good.find("    TEMPERATURE_SOURCE")),   // ends while skipping
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadText(text), GP::FormatException);
    }
}

TEST(GrowthParamsSection, MalformedSectionsFail)
{
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 GrowthParams::FormatException, 2 NumValuesExc, 3 Units::FormatException
    };
    const Case cases[] = {
        {"other keyword", "GROWTH_VARIABLES\n(\n    VERSION: 4\n)\n", 0},
        {"no version line", "GROWTH_PARAMS\n(\n    GROWTH_TYPE: UNSET\n)\n", 0},
        {"unknown key", Section("    GROWTH_KIND: UNSET\n"), 0},
        {"lower-case key", Section("    eta_ii: 2\n"), 0},
        {"key without value", Section("    ETA_II:\n"), 0},
        {"type without word", Section("    GROWTH_TYPE:\n"), 0},
        {"Willenborg without parameter", Section("    SEQUENCE_ALGORITHM: GEN_WILLENBORG\n"), 0},
        {"retardation word outside the three", Section("    SEQUENCE_ALGORITHM: WHEELER 2\n"), 0},
        {"table line too short", Section("    E_VS_TEMP: 3\n 20 1 300 2\n"), 0},
        {"table at the end", Section("    YS_VS_TEMP: 1\n"), 0},
        {"bad unit word", Section("    FEM_UNITS: LEN: FEET\n"), 3},
        {"unit key without value", Section("    FEM_UNITS: LEN: MM STR:\n"), 3},
        {"no closing line", "GROWTH_PARAMS\n(\n    VERSION: 4\n    ETA_II: 2\n", 0},
        {"version 1 without closing line", "GROWTH_PARAMS\n(\n    VERSION: 1\n    ANYTHING\n", 0},
        {"empty input", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const GP::FormatException&) {
            kind = 0;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        } catch (const Units::FormatException&) {
            kind = 3;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(GrowthParamsSection, NestedFailuresAreLoggedAndReportedAsFormatErrors)
{
    const std::string full = Fixture("growth_params_v4.txt");
    struct Case {
        const char* message;
        std::string text;
    };
    const Case cases[] = {
        {"Error reading FATIGUE_LOAD_SCHEDULE", Replaced(full, "        VERSION: 2\n        SCHEDULE", "        VERSION: 9\n        SCHEDULE")},
        {"Error reading LOAD_STEP_MAP", Replaced(full, "        SUB_RANGE: 2", "        SUB_RANGE:")},
        {"Error reading CRACK_GROWTH_RATE", Replaced(full, "NUM_MODELS: 3", "NUM_MODELS: 5")},
        {"Error reading QUASI_STATIC_LOADS",
         Replaced(Fixture("growth_params_quasi_static.txt"), "NUM_STEPS: 2", "NUM_STEPS: 3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LogCapture log;
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        GrowthParams p;
        EXPECT_THROW(p.Read(it), GP::FormatException);
        EXPECT_EQ(log.Count(c.message), 1);
        // What was read before the failing key has taken effect.
        EXPECT_NE(p.growth_type, GP::GrowthType::UNSET);
    }
}

TEST(GrowthParamsSection, ReadReplacesEarlierContents)
{
    GrowthParams p = ReadText(Fixture("growth_params_v4.txt"));
    std::istringstream in(Section("    ETA_III: 3\n") + "GROWTH_VARIABLES\n");
    KTools::FileIterator it(in, 0);
    p.Read(it);
    EXPECT_EQ(Str(it[0]), ")");
    EXPECT_EQ(p.eta_III, 3.0);
    EXPECT_EQ(p.growth_type, GP::GrowthType::UNSET);
    EXPECT_EQ(p.growth_models.Count(), 0);
    EXPECT_EQ(p.load_schedule_data, nullptr);
    EXPECT_FALSE(p.mnpl_mserr);
}

TEST(GrowthParamsSection, MutatedSectionsFailCleanlyOrReadBackExactly)
{
    const std::string text = Fixture("growth_params_v4.txt");
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 500, 4108)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        GrowthParams p;
        try {
            p.Read(it);
            ++read;
            const std::string again = WriteText(p);
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const GP::FormatException&) {
            ++failed;
        } catch (const GP::VersionException&) {
            ++failed;
        } catch (const Units::FormatException&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
