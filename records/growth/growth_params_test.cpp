/*
 * Unit tests that pin down how a GrowthParams record gets its defaults, copies itself, computes an
 * equivalent K, looks up temperature tables and manages its growth-rate models. The helpers at the
 * top turn strings, whole records and single models into plain text, so most checks compare words
 * or titles instead of internals. Model tests build their entries by parsing a small text section,
 * store them in the record under three-part keys and then follow the borrowed pointers that the
 * record keeps into that table. Process-wide settings and captured log lines are the state shared
 * outside a record, and scoped objects hold both.
 */
#include "records/growth/growth_params.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::String;
using KTools::Vec3D;
using GP = GrowthParams;

// Gives gtest a type it can compare and print by content, where a KTools::String would otherwise
// need its own support.
std::string Str(const String& s) { return s.CStr(); }

// Serves as a fingerprint of a record: two records with equal text agree in what the section
// holds. Fields that are not written, such as misspelt_needs, do not show up here and need checks
// of their own.
std::string WriteText(const GrowthParams& p)
{
    std::ostringstream out;
    p.Write(out, "");
    return out.str();
}

using KelTest::LogCapture;

// A value in the process settings for as long as it lives.
class SettingScope {
public:
    // The pointer is kept, not the characters, so the key must outlive the scope. The string
    // literals used in these tests do.
    SettingScope(const char* key, const char* value) : key_(key)
    {
        KTools::Settings::Instance().WriteString("prog_defs", key, value);
    }
    // Removes the entry instead of putting back an earlier value, so nested scopes on the same key
    // would leave it unset once the inner one ends.
    ~SettingScope() { KTools::Settings::Instance().RemoveEntry("prog_defs", key_); }

private:
    const char* key_;
};

// Three growth-rate entries told apart by their titles "first", "second", "third".
CrackGrowthRate::ModelList ThreeModels()
{
    std::string text = "CRACK_GROWTH_RATE\n(\n    VERSION: 2\n    NUM_MODELS: 3\n";
    for (const char* title : {"first", "second", "third"}) {
        // "third" alone gets a different rate type from the other two; the crystallographic test
        // depends on that entry being the one that sets the mark.
        text += std::string("    CYCLES_RATE_TYPE: ") + (std::string(title) == "third" ? "SX_ACC_PARIS" : "PARIS") +
                "\n    CYCLES_TITLE: " + title + "\n    TIME_RATE_TYPE: NONE\n";
    }
    text += ")\n";
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    return CrackGrowthRate::Read(it);
}

// The title of an entry, from its written lines.
std::string Title(const CrackGrowthRate* model)
{
    // Turns a failed lookup into a readable mismatch instead of a null dereference.
    if (model == nullptr) return "(none)";
    CrackGrowthRate::ModelList one;
    // Write takes a list of owned models, so the entry is copied into a list of one; the caller's
    // model stays where it is.
    one.Append(std::make_unique<CrackGrowthRate>(*model));
    std::ostringstream out;
    CrackGrowthRate::Write(one, out, "");
    const std::string text = out.str();
    const std::size_t at = text.find("CYCLES_TITLE: ");
    if (at == std::string::npos) return "(untitled)";
    // 14 is the length of "CYCLES_TITLE: " with its trailing space, so begin lands on the first
    // character of the title.
    const std::size_t begin = at + 14;
    // The title runs up to the line end. If no newline followed, the huge count would be cut by
    // substr to the rest of the text.
    return text.substr(begin, text.find('\n', begin) - begin);
}

// Stores entry i of ThreeModels() under (0, 0, index[i]).
void StoreModels(GrowthParams& p, const int (&index)[3])
{
    CrackGrowthRate::ModelList models = ThreeModels();
    // Ownership moves into the record, leaving the local list with emptied entries. The indices
    // should differ, since each one completes a key.
    for (int i = 0; i < 3; ++i) p.growth_models.Insert({0, 0, index[i]}, std::move(models[i]));
}

// --- Defaults --------------------------------------------------------------------------------

TEST(GrowthParamsRecord, DefaultsAreThoseOfTheTable)
{
    // The constructor takes some mnpl values from the process settings, so the numbers below hold
    // while no such entry is set there.
    const GrowthParams p;
    EXPECT_EQ(p.growth_type, GP::GrowthType::UNSET);
    EXPECT_EQ(p.fem_units, 0);
    EXPECT_EQ(p.equiv_type, GP::EquivType::EQUIV_KI);
    EXPECT_EQ(p.SERR_equiv_sign, GP::SerrEquivSign::FROM_KI);
    EXPECT_EQ(p.gamma_II, 0.0);
    EXPECT_EQ(p.gamma_III, 0.0);
    EXPECT_FALSE(p.closure_flag);
    EXPECT_TRUE(p.accelerate);
    EXPECT_FALSE(p.constant_time_k);
    EXPECT_EQ(p.extension_type, GP::ExtensionType::DIST);
    EXPECT_EQ(p.load_schedule_data, nullptr);
    EXPECT_EQ(p.load_step_map, nullptr);
    EXPECT_EQ(p.eta_II, 1.0);
    EXPECT_EQ(p.eta_III, 1.0);
    EXPECT_EQ(p.load_sequence_alg, GP::LoadSequenceAlg::RET_NONE);
    EXPECT_EQ(p.willenborg_shutoff, 2.0);
    EXPECT_EQ(p.willenborg_phi0, 1.0);
    EXPECT_EQ(p.kink_angle_strategy, GP::KinkAngleStrategy::UNSET);
    EXPECT_EQ(p.kink_angle_parameter, GP::KinkAngleParameter::DELTA_K);
    // Whether a limit was given is kept in a flag beside the value, so both halves of the default
    // are checked.
    EXPECT_FALSE(p.max_kink_angle_set);
    EXPECT_EQ(p.max_kink_angle, -1.0);
    EXPECT_EQ(p.quasi_static_n, -1.0);
    EXPECT_EQ(p.quasi_static_loads.items.Count(), 0);
    EXPECT_TRUE(p.user_py_file.IsEmpty());
    EXPECT_FALSE(p.aniso_tough_set);
    EXPECT_EQ(p.e_vs_temp, nullptr);
    EXPECT_EQ(p.ys_vs_temp, nullptr);
    EXPECT_FALSE(p.hcf_threshold_off);
    EXPECT_EQ(p.pairing_order, GP::PairingOrder::ORDER_NONE);
    EXPECT_FALSE(p.track_fractional);
    EXPECT_FALSE(p.mnpl_mserr);
    EXPECT_EQ(p.mnpl_kIc_kIIc, 1.0);
    EXPECT_EQ(p.mnpl_kIc_kIIIc, 1.0);
    EXPECT_EQ(p.mnpl_sratio, 0.3);
    EXPECT_EQ(p.mnpl_alpha, 3.0);
    EXPECT_EQ(p.mnpl_closure_f2, 1.0);
    EXPECT_EQ(p.mnpl_cof, 0.0);
    EXPECT_FALSE(p.crystallographic_ks);
    // The flag tells whether the matrix counts; its numbers are not checked, because a reset
    // leaves them as they were.
    EXPECT_FALSE(p.compliance_set);
    EXPECT_EQ(p.current_growth_model, nullptr);
    EXPECT_EQ(p.growth_models.Count(), 0);
    EXPECT_EQ(p.growth_model_stack.Count(), 0);
}

TEST(GrowthParamsRecord, SetDefaultsEmptiesWhatTheRecordOwns)
{
    GrowthParams p;
    p.growth_type = GP::GrowthType::SUBCRITICAL;
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    p.load_step_map = std::make_unique<LoadStepMap>();
    p.e_vs_temp = std::make_unique<KTools::InterpFunc>();
    StoreModels(p, {0, 1, 2});
    // After the push the current model points into growth_models. A reset that emptied the table
    // without clearing this pointer would leave it dangling.
    p.PushGrowthModel(0, 1);
    p.material_table.entries.Insert(7, std::make_unique<GP::MaterialData>());
    p.compliance(0, 0) = 2.5;
    p.compliance_set = true;
    p.SetDefaults();
    // The text after the first reset is the reference for the second, which shows that resetting
    // twice gives the same record as resetting once.
    const std::string once = WriteText(p);
    p.SetDefaults();
    EXPECT_EQ(WriteText(p), once);
    EXPECT_EQ(p.growth_type, GP::GrowthType::UNSET);
    EXPECT_EQ(p.load_schedule_data, nullptr);
    EXPECT_EQ(p.growth_models.Count(), 0);
    EXPECT_EQ(p.growth_model_stack.Count(), 0);
    EXPECT_EQ(p.current_growth_model, nullptr);
    EXPECT_EQ(p.material_table.entries.Count(), 0);
    EXPECT_FALSE(p.compliance_set);
    EXPECT_EQ(p.compliance(0, 0), 2.5);  // the matrix keeps its values
}

// The misspelt words a statement left the growth without travel with the record's copies, go
// with its defaults and never into its section: a record read back from the file has none.
TEST(GrowthParamsRecord, MisspeltNeedsAreCopiedClearedAndNeverWritten)
{
    GrowthParams p;
    // Taken before the words are added, so that any trace of them in the section would make the
    // two texts differ.
    const std::string plain = WriteText(p);
    p.misspelt_needs.Append("load_model CONST_GIVN_R is not one of its words (QS_EXPONENTIAL, CONST_GIVEN_R)");
    p.misspelt_needs.Append("fcg_model_flags PARRIS is not one of its words (PARIS)");
    EXPECT_EQ(WriteText(p), plain);

    // Construction and assignment are separate code paths, and a new field can be forgotten in
    // either one, so both are exercised.
    const GrowthParams copy(p);
    GrowthParams assigned;
    assigned = p;
    // The cast gives both list elements the same pointer type; without it the braced list could
    // not be deduced from a const and a non-const pointer.
    for (const GrowthParams* q : {&copy, static_cast<const GrowthParams*>(&assigned)}) {
        ASSERT_EQ(q->misspelt_needs.Count(), 2);
        EXPECT_EQ(Str(q->misspelt_needs[0]),
                  "load_model CONST_GIVN_R is not one of its words (QS_EXPONENTIAL, CONST_GIVEN_R)");
        EXPECT_EQ(Str(q->misspelt_needs[1]), "fcg_model_flags PARRIS is not one of its words (PARIS)");
    }

    std::istringstream in(WriteText(p));
    KTools::FileIterator it(in, 0);
    GrowthParams read;
    // Seeded on purpose: the count of zero below then proves that Read clears the list, not merely
    // that it adds nothing.
    read.misspelt_needs.Append("left from before");
    read.Read(it);
    EXPECT_EQ(read.misspelt_needs.Count(), 0);

    p.SetDefaults();
    EXPECT_EQ(p.misspelt_needs.Count(), 0);
}

TEST(GrowthParamsRecord, MnplDefaultsComeFromTheSettings)
{
    // The scopes must come before the record, because settings are read while it is being
    // constructed. Values are stored as text and converted then: "0.5" becomes 0.5 and "yes"
    // becomes true.
    const SettingScope sratio("mnpl_sratio", "0.5");
    const SettingScope mserr("mnpl_mserr", "yes");
    const SettingScope cof("mnpl_cof", "0.15");
    const GrowthParams p;
    EXPECT_EQ(p.mnpl_sratio, 0.5);
    EXPECT_TRUE(p.mnpl_mserr);
    EXPECT_EQ(p.mnpl_cof, 0.15);
    // This one has no entry in the settings, so it keeps its built-in value while its neighbours
    // change.
    EXPECT_EQ(p.mnpl_alpha, 3.0);
}

// --- Equivalent K ----------------------------------------------------------------------------

TEST(GrowthParamsEquivalentK, ZeroSifsGiveZeroUnderEveryRule)
{
    LogCapture log;
    // Codes 0 to 2 are the three known rules; 7 and -1 lie outside the table.
    for (int type : {0, 1, 2, 7, -1}) {
        SCOPED_TRACE(type);
        GrowthParams p;
        p.equiv_type = type;
        p.gamma_II = 0.7;
        // A negated zero still compares equal to 0.0, so the forced negative sign does not upset
        // the check.
        p.SERR_equiv_sign = GP::SerrEquivSign::ALWAYS_NEG;
        EXPECT_EQ(p.EquivalentK(Vec3D(0.0, 0.0, 0.0)), 0.0);
    }
    // Zero input is answered before the resolved-shear rule is reached; otherwise type 2 would
    // have logged its fallback warning here.
    EXPECT_EQ(log.Count("K_eq=K_rss"), 0);
}

TEST(GrowthParamsEquivalentK, StressIntensityRulesAgainstHandCalculations)
{
    // gII and gIII weight KII and KIII before the squares are summed; sign chooses which
    // component, or which fixed sign, the root takes.
    struct Case {
        const char* what;
        int type;
        int sign;
        double gII, gIII;
        Vec3D k;
        double expected;
    };
    // With both gammas zero the root is |KI|, and the sign of KI restores it: (-7, 3, 2) gives
    // sqrt(49) = 7, then -7. A chosen component that is exactly zero counts as positive: in "KIII
    // zero", sqrt(3^2 + (0.5 x 8)^2) = 5 stays +5 although KI is -3. An unlisted sign code, 12
    // here, also gives the positive root.
    const Case cases[] = {
        {"KI rule", GP::EquivType::EQUIV_KI, 0, 0.5, 2.0, Vec3D(5, 3, 2), 5.0},
        {"code outside the table acts as KI", 9, 0, 0.5, 2.0, Vec3D(-5, 3, 2), -5.0},
        // Energy release rule with the defaults gives KI, negative KI included.
        {"defaults, positive KI", GP::EquivType::EQUIV_SRR, 0, 0.0, 0.0, Vec3D(7, 3, 2), 7.0},
        {"defaults, negative KI", GP::EquivType::EQUIV_SRR, 0, 0.0, 0.0, Vec3D(-7, 3, 2), -7.0},
        // sqrt(3^2 + (0.5 x 8)^2 + (2 x 1)^2) = sqrt(29).
        {"sign of KI", 1, GP::SerrEquivSign::FROM_KI, 0.5, 2.0, Vec3D(3, -8, 1), std::sqrt(29.0)},
        {"sign of KII", 1, GP::SerrEquivSign::FROM_KII, 0.5, 2.0, Vec3D(3, -8, 1), -std::sqrt(29.0)},
        {"sign of KIII", 1, GP::SerrEquivSign::FROM_KIII, 0.5, 2.0, Vec3D(3, 8, -1), -std::sqrt(29.0)},
        {"always negative", 1, GP::SerrEquivSign::ALWAYS_NEG, 0.5, 2.0, Vec3D(3, 8, 1), -std::sqrt(29.0)},
        {"always positive", 1, GP::SerrEquivSign::ALWAYS_POS, 0.5, 2.0, Vec3D(-3, -8, -1), std::sqrt(29.0)},
        {"sign code outside the table", 1, 12, 0.5, 2.0, Vec3D(-3, -8, -1), std::sqrt(29.0)},
        // KII exactly zero under FROM_KII: + sqrt(KI^2 + (gIII KIII)^2) = sqrt(9 + 16) = 5.
        {"KII zero", 1, GP::SerrEquivSign::FROM_KII, 0.5, 2.0, Vec3D(-3, 0, 2), 5.0},
        {"KIII zero", 1, GP::SerrEquivSign::FROM_KIII, 0.5, 2.0, Vec3D(-3, 8, 0), 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrowthParams p;
        p.equiv_type = c.type;
        p.SERR_equiv_sign = c.sign;
        p.gamma_II = c.gII;
        p.gamma_III = c.gIII;
        // Compares within a few units in the last place, as the square root may be rounded
        // differently depending on the order of the sum.
        EXPECT_DOUBLE_EQ(p.EquivalentK(c.k), c.expected);
    }
}

TEST(GrowthParamsEquivalentK, ResolvedShearFallsBackToKIWithAWarningPerCall)
{
    LogCapture log;
    GrowthParams p;
    p.equiv_type = GP::EquivType::EQUIV_KRSS;
    EXPECT_EQ(p.EquivalentK(Vec3D(12.0, 5.0, -3.0)), 12.0);
    EXPECT_EQ(p.EquivalentK(Vec3D(-4.0, 5.0, -3.0)), -4.0);
    // Two calls on one record give two lines, so the warning is tied to the call and is not held
    // back after the first.
    EXPECT_EQ(log.Count("Parameters not set for K_eq=K_rss; using KI"), 2);
}

// --- Temperature tables ----------------------------------------------------------------------

TEST(GrowthParamsTables, LookUpsClampAndInterpolate)
{
    GrowthParams p;
    // A missing table is reported by exception, with a separate type for modulus and yield stress,
    // so a caller can tell which data it lacks.
    EXPECT_THROW(p.ElasticModulusAt(20.0), GP::MissingEData);
    EXPECT_THROW(p.YieldStressAt(20.0), GP::MissingYSData);
    p.e_vs_temp = std::make_unique<KTools::InterpFunc>();
    p.ys_vs_temp = std::make_unique<KTools::InterpFunc>();
    EXPECT_THROW(p.ElasticModulusAt(20.0), GP::MissingEData);  // a table without points
    EXPECT_THROW(p.YieldStressAt(20.0), GP::MissingYSData);

    // Points go in by rising temperature, the order in which neighbours form the intervals for
    // interpolation.
    p.e_vs_temp->points.Append({20.0, 200000.0});
    p.e_vs_temp->points.Append({300.0, 190000.0});
    p.e_vs_temp->points.Append({600.0, 170000.0});
    p.ys_vs_temp->points.Append({20.0, 900.0});
    p.ys_vs_temp->points.Append({600.0, 700.0});
    // At 160 the modulus is 200000 - 0.5 x 10000 = 195000. The yield table has no point at 300, so
    // its single interval spans 580 degrees: 900 - 140 x 200 / 580 is about 851.7. Below 20 and
    // above 600 the end values hold, with no extrapolation.
    struct Case {
        double t, e, ys;
    };
    // Linear between points: at 160, halfway from 20 to 300; at 450, halfway from 300 to 600.
    const Case cases[] = {{-50.0, 200000.0, 900.0}, {20.0, 200000.0, 900.0}, {160.0, 195000.0, 900.0 - 140.0 * 200.0 / 580.0},
                          {450.0, 180000.0, 900.0 - 430.0 * 200.0 / 580.0}, {600.0, 170000.0, 700.0}, {900.0, 170000.0, 700.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_DOUBLE_EQ(p.ElasticModulusAt(c.t), c.e);
        EXPECT_DOUBLE_EQ(p.YieldStressAt(c.t), c.ys);
    }
}

// --- Growth-rate models ----------------------------------------------------------------------

TEST(GrowthParamsModels, FindPushAndPop)
{
    GrowthParams p;
    // Entry i sits under (0, 0, i). The second lookup argument is matched against that last part,
    // and -1 in either position matches anything.
    StoreModels(p, {0, 1, 2});
    EXPECT_EQ(Title(p.FindGrowthModel(0, 1)), "second");
    EXPECT_EQ(Title(p.FindGrowthModel(-1, 2)), "third");
    EXPECT_EQ(p.FindGrowthModel(1, 0), nullptr);
    EXPECT_EQ(p.FindGrowthModel(0, 5), nullptr);
    // With both arguments open several entries qualify, so the test asks for some model and does
    // not fix which one.
    EXPECT_NE(p.FindGrowthModel(-1, -1), nullptr);
    EXPECT_TRUE(p.HasGrowthModel(0, 2));
    EXPECT_FALSE(p.HasGrowthModel(3, -1));

    // FindGrowthModel hands out a pointer to a model the record still owns, so it is valid just as
    // long as that entry stays in the table.
    p.current_growth_model = p.FindGrowthModel(0, 0);
    p.PushGrowthModel(-1, 7);  // matches nothing: nothing changes
    EXPECT_EQ(Title(p.current_growth_model), "first");
    EXPECT_EQ(p.growth_model_stack.Count(), 0);
    // A matching push saves the current model and makes the found one current. Here the stack
    // becomes (first), then (first, second), with "third" current; the pops below walk back the
    // same way.
    p.PushGrowthModel(-1, 1);
    p.PushGrowthModel(0, 2);
    EXPECT_EQ(Title(p.current_growth_model), "third");
    p.PopGrowthModel();
    EXPECT_EQ(Title(p.current_growth_model), "second");
    p.PopGrowthModel();
    EXPECT_EQ(Title(p.current_growth_model), "first");
    // Since a push without a match saves nothing, pushes and pops balance only when the pushes
    // matched; a surplus pop on an empty stack is harmless.
    p.PopGrowthModel();  // empty stack: nothing changes
    EXPECT_EQ(Title(p.current_growth_model), "first");
}

TEST(GrowthParamsModels, SortedCopiesComeInKeyOrder)
{
    GrowthParams p;
    StoreModels(p, {2, 0, 1});  // "first" under index 2, "second" under 0, "third" under 1
    // The list holds copies owned by the caller, ordered by key and not by the order of insertion.
    const CrackGrowthRate::ModelList sorted = p.SortedGrowthModels();
    ASSERT_EQ(sorted.Count(), 3);
    EXPECT_EQ(Title(sorted[0].get()), "second");
    EXPECT_EQ(Title(sorted[1].get()), "third");
    EXPECT_EQ(Title(sorted[2].get()), "first");
    // No copy may be the stored object itself, or two owners would delete the same model.
    for (const auto& copy : sorted) EXPECT_NE(copy.get(), p.FindGrowthModel(-1, 0));

    // Keys are compared part by part from the left, so a large last part does not matter while an
    // earlier one differs: (0, 0, 9) comes before (0, 5, 0).
    GrowthParams keyed;
    CrackGrowthRate::ModelList models = ThreeModels();
    keyed.growth_models.Insert({1, 0, 0}, std::move(models[0]));
    keyed.growth_models.Insert({0, 5, 0}, std::move(models[1]));
    keyed.growth_models.Insert({0, 0, 9}, std::move(models[2]));
    const CrackGrowthRate::ModelList byKey = keyed.SortedGrowthModels();
    EXPECT_EQ(Title(byKey[0].get()), "third");   // (0, 0, 9)
    EXPECT_EQ(Title(byKey[1].get()), "second");  // (0, 5, 0)
    EXPECT_EQ(Title(byKey[2].get()), "first");   // (1, 0, 0)
}

TEST(GrowthParamsModels, CopyPointsIntoItsOwnModels)
{
    // Held on the heap so that it can be destroyed halfway through the test, which turns a pointer
    // left into the source's table into a visible failure.
    auto source = std::make_unique<GrowthParams>();
    StoreModels(*source, {0, 1, 2});
    source->current_growth_model = source->FindGrowthModel(0, 0);
    source->PushGrowthModel(0, 1);
    source->PushGrowthModel(0, 2);  // stack: first, second; current: third
    source->material_table.entries.Insert(3, std::make_unique<GP::MaterialData>());

    GrowthParams copy;
    // Two entries in the target against one in the source make it possible to tell "kept its own"
    // (2) from "copied" (1) and "emptied" (0).
    copy.material_table.entries.Insert(5, std::make_unique<GP::MaterialData>());
    copy.material_table.entries.Insert(6, std::make_unique<GP::MaterialData>());
    copy = *source;
    const GrowthParams constructed(*source);
    source.reset();  // the copies must not depend on the source

    for (const GrowthParams* p : std::initializer_list<const GrowthParams*>{&copy, &constructed}) {
        EXPECT_EQ(p->growth_models.Count(), 3);
        // Compares addresses, not titles. A copy has to translate the current pointer and the
        // stack to the matching entries of its own table; copying the pointers as they are would
        // pass a title check while the source lived.
        EXPECT_EQ(p->current_growth_model, p->FindGrowthModel(0, 2));
        ASSERT_EQ(p->growth_model_stack.Count(), 2);
        EXPECT_EQ(p->growth_model_stack[0], p->FindGrowthModel(0, 0));
        EXPECT_EQ(p->growth_model_stack[1], p->FindGrowthModel(0, 1));
    }
    copy.PopGrowthModel();
    EXPECT_EQ(Title(copy.current_growth_model), "second");
    // Each record keeps its own working table.
    EXPECT_EQ(copy.material_table.entries.Count(), 2);
    // The working table is not copied, so a copy-constructed record starts with an empty one
    // although the source had an entry.
    EXPECT_EQ(constructed.material_table.entries.Count(), 0);

    // Assignment that cleared the target first would destroy the models it is about to copy and
    // leave the current pointer without its entry.
    copy = copy;  // assigning a record to itself keeps everything
    EXPECT_EQ(copy.growth_models.Count(), 3);
    EXPECT_EQ(Title(copy.current_growth_model), "second");
}

TEST(GrowthParamsModels, CopyIsDeep)
{
    GrowthParams source;
    source.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    // A value changed from its initial state, so the check below shows that the contents came
    // along and not just a fresh object.
    source.load_schedule_data->rootDuplicable = true;
    source.load_step_map = std::make_unique<LoadStepMap>();
    source.load_step_map->AddSubStep(1, 3);
    source.e_vs_temp = std::make_unique<KTools::InterpFunc>();
    source.e_vs_temp->points.Append({20.0, 1.0});
    source.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(2, LoadStepList::FINAL, 1.0, 1.0, 0.0));
    // Filled so that the copy can be seen to drop it: the items are copied while step_index starts
    // empty in the new record.
    source.quasi_static_loads.step_index.Append({4, 0});
    source.compliance(5, 5) = 3.0;
    source.compliance_set = true;
    source.aniso_tough_params.Append(1.5);

    const GrowthParams copy(source);
    ASSERT_NE(copy.load_schedule_data, nullptr);
    EXPECT_NE(copy.load_schedule_data.get(), source.load_schedule_data.get());
    EXPECT_TRUE(copy.load_schedule_data->rootDuplicable);
    ASSERT_NE(copy.load_step_map, nullptr);
    EXPECT_NE(copy.load_step_map.get(), source.load_step_map.get());
    EXPECT_EQ(copy.load_step_map->NumSteps(), 1);
    ASSERT_NE(copy.e_vs_temp, nullptr);
    EXPECT_NE(copy.e_vs_temp.get(), source.e_vs_temp.get());
    EXPECT_EQ(copy.quasi_static_loads.items.Count(), 1);
    EXPECT_EQ(copy.quasi_static_loads.step_index.Count(), 0);
    EXPECT_TRUE(copy.compliance_set);
    EXPECT_EQ(copy.compliance(5, 5), 3.0);
    EXPECT_EQ(copy.aniso_tough_params.Count(), 1);
    // Catches written fields that are not checked one by one above.
    EXPECT_EQ(WriteText(copy), WriteText(source));

    GrowthParams target;
    // An absent schedule in the source must also remove the one the target held; copying just the
    // parts that exist would leave the old one behind.
    target.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    target = GrowthParams();
    EXPECT_EQ(target.load_schedule_data, nullptr);
}

TEST(GrowthParamsModels, CrystallographicModelsSetTheMarkButNeverClearIt)
{
    GrowthParams p;
    CrackGrowthRate::ModelList models = ThreeModels();
    p.growth_models.Insert({0, 0, 0}, std::move(models[0]));
    p.CheckCrystallographicModels();
    EXPECT_FALSE(p.crystallographic_ks);
    // models[2] is "third", the entry with the SX_ACC_PARIS rate type. The first check, with a
    // PARIS entry alone, left the mark off.
    p.growth_models.Insert({0, 0, 1}, std::move(models[2]));
    p.CheckCrystallographicModels();
    EXPECT_TRUE(p.crystallographic_ks);
    // The check only ever raises the mark, so removing the entry that caused it and checking again
    // leaves it on.
    p.growth_models.Remove({0, 0, 1});
    p.CheckCrystallographicModels();
    EXPECT_TRUE(p.crystallographic_ks);
}

TEST(GrowthParamsModels, ModelsFromTextFailWithALoggedErrorAndKeepTheTable)
{
    GrowthParams p;
    StoreModels(p, {0, 1, 2});
    p.current_growth_model = p.FindGrowthModel(0, 1);
    KTools::List<String> lines;
    // A lone version line is not a complete set of models, so reading it fails.
    lines.Append("VERSION: 2");
    LogCapture log;
    EXPECT_THROW(p.SetGrowthModelsFromText(lines), GP::FormatException);
    EXPECT_EQ(log.Count("Error reading CRACK_GROWTH_RATE"), 1);
    // The new models have to be read in full before the old table is replaced. If the table were
    // emptied first, a failed read would lose the models and leave current_growth_model pointing
    // at a deleted one.
    EXPECT_EQ(p.growth_models.Count(), 3);
    EXPECT_EQ(Title(p.current_growth_model), "second");
}

// --- Enumeration words -----------------------------------------------------------------------

TEST(GrowthParamsWords, EveryTableBothWays)
{
    // One row per enumeration: the two conversion functions, the words in code order, and what
    // each direction returns for input it does not know.
    struct Table {
        const char* name;
        String (*word)(int);
        int (*code)(const String&);
        std::vector<const char*> words;
        // The code for an unknown word is 0 except for the kink angle, where it is 1: an
        // unrecognised strategy reads as "MTS", not as "UNSET".
        int unknownWordCode;
        const char* unknownCodeWord;
    };
    const Table tables[] = {
        {"growth type", GP::GrowthTypeWord, GP::GrowthTypeFromWord, {"UNSET", "SUBCRITICAL", "QUASI_STATIC", "USER_POINTS"}, 0, "UNSET"},
        {"equivalent K", GP::EquivTypeWord, GP::EquivTypeFromWord, {"EQUIV_KI", "EQUIV_SRR", "EQUIV_KRSS"}, 0, "EQUIV_KI"},
        {"sign", GP::SerrEquivSignWord, GP::SerrEquivSignFromWord,
         {"FROM_KI", "FROM_KII", "FROM_KIII", "ALWAYS_POS", "ALWAYS_NEG"}, 0, "FROM_KI"},
        {"extension", GP::ExtensionTypeWord, GP::ExtensionTypeFromWord, {"DIST", "CYCLES", "TIME", "PASSES", "USER"}, 0, ""},
        {"sequence", GP::LoadSequenceAlgWord, GP::LoadSequenceAlgFromWord,
         {"RET_NONE", "GEN_WILLENBORG", "MOD_GEN_WILLENBORG"}, 0, ""},
        {"kink angle", GP::KinkAngleStrategyWord, GP::KinkAngleStrategyFromWord,
         {"UNSET", "MTS", "MSS", "GEN", "SERR", "PLANAR", "USER"}, 1, ""},
        {"kink parameter", GP::KinkAngleParameterWord, GP::KinkAngleParameterFromWord, {"DELTA_K", "KMAX"}, 0, ""},
        {"pairing", GP::PairingHcfLcfWord, GP::PairingHcfLcfFromWord, {"TOTAL", "SIMPLIFIED"}, 0, ""},
        {"pairing metric", GP::PairingMetricWord, GP::PairingMetricFromWord, {"DELTA_K", "DADN"}, 0, ""},
        {"pairing order", GP::PairingOrderWord, GP::PairingOrderFromWord,
         {"ORDER_NONE", "KMAX_ORDER", "MORE_DAMAGE_FIRST"}, 0, ""},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        // A word's position in the list is its code, so inserting or reordering values in an
        // enumeration shows up here as a mismatch.
        for (int i = 0; i < static_cast<int>(t.words.size()); ++i) {
            EXPECT_EQ(Str(t.word(i)), t.words[i]);
            EXPECT_EQ(t.code(t.words[i]), i);
            EXPECT_EQ(t.code(String(t.words[i]).ToLower()), t.unknownWordCode);  // case matters
        }
        EXPECT_EQ(t.code("NOT_A_WORD"), t.unknownWordCode);
        // The size is the first code past the end: growth type has four words, so both 4 and -1
        // must give "UNSET".
        EXPECT_EQ(Str(t.word(static_cast<int>(t.words.size()))), t.unknownCodeWord);
        EXPECT_EQ(Str(t.word(-1)), t.unknownCodeWord);
    }
}

}  // namespace
