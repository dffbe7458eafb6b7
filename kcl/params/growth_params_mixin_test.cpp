// The crack growth parameter group played through the parser and the binding: the keyword
// tables, the load models, the growth-rate model made from keywords against the closed forms of
// its equation, the parameter errors that stop the run, and records off their defaults that go
// through the core's session record and back unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "kcl/params/growth_params_mixin.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "testsupport/kcl/group_playback.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using GP = GrowthParams;
using KelTest::GroupCommand;

// The statement the core's session record writes for `args` under `name`, by a fresh core.
template <class... A>
std::string RecordedStatement(const char* name, const A&... args)
{
    // The core is local to the call, so the statement comes from the given arguments alone and
    // nothing recorded for an earlier record can enter it.
    KCore::KELCore core;
    return KelTest::RecordedStatement(core, name, args...);
}
using KTools::List;
using KTools::String;
using Command = GroupCommand<GrowthParamMixin>;

// Compares the stored bytes, which is stricter than == for numbers: 0.0 and -0.0 differ here,
// while a NaN equals a NaN with the same bits. It serves where a value must survive text or a unit
// conversion without losing its last bit.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A command that applies the group to the playing core, as the growth commands do.
std::unique_ptr<Command> ApplyingCommand()
{
    // The group's error boxes go to the command's own log, which is how the playback can hand them
    // back to a test. Apply's answer is dropped because it is true whenever the call returns;
    // failures leave by exit status or exception.
    return std::make_unique<Command>("GrowthCmd", [](GrowthParamMixin& g, KCore::KELCore& core, KclCommand& c) {
        g.Apply(core, c.log, c);
    });
}

// The group after `text` has been played on a fresh command; the playback must succeed.
std::unique_ptr<Command> Played(const std::string& text)
{
    // The text may hold several statements. They are played on this one command, so a later
    // statement meets the record and the text lists that the earlier ones left.
    std::unique_ptr<Command> command = ApplyingCommand();
    std::string box;
    const int status = KelTest::PlayGroupCommand(command, text, &box);
    // This is an EXPECT and not an ASSERT because the function returns a value. After a failed
    // playback the caller still receives the command, and the message shows the statement with its
    // error box.
    EXPECT_EQ(status, 0) << text << "\n" << box;
    return command;
}

void ExpectSameLines(const List<String>& a, const List<String>& b, const char* what)
{
    // The counts must agree before the loop indexes both lists. A failed ASSERT leaves this helper
    // alone, so the calling test goes on with its next check.
    ASSERT_EQ(a.Count(), b.Count()) << what;
    for (int i = 0; i < a.Count(); ++i) EXPECT_STREQ(a[i].CStr(), b[i].CStr()) << what << " line " << i;
}

TEST(GrowthParamMixin, NoParametersGiveTheTablesDefaults)
{
    const std::unique_ptr<Command> c = Played("GrowthCmd()\n");
    const GrowthParams& r = c->group.record;
    EXPECT_EQ(r.growth_type, 0);
    EXPECT_EQ(r.extension_type, 0);
    EXPECT_EQ(r.equiv_type, 0);
    EXPECT_EQ(r.SERR_equiv_sign, 0);
    EXPECT_EQ(r.load_sequence_alg, 0);
    EXPECT_EQ(r.kink_angle_strategy, 1);  // the empty strategy is MTS
    // An angle that was not given is stored as -1 with its flag false. The two belong together,
    // and a negative angle in a statement ends in the same pair.
    EXPECT_EQ(r.max_kink_angle, -1.0);
    EXPECT_FALSE(r.max_kink_angle_set);
    EXPECT_FALSE(r.aniso_tough_set);
    EXPECT_EQ(r.load_schedule_data, nullptr);
    EXPECT_EQ(r.current_growth_model, nullptr);
    EXPECT_EQ(r.fem_units, 0);
}

TEST(GrowthParamMixin, KeywordTextsGiveTheirCodesAndUnknownOnesTheDefault)
{
    // A case names its field by a pointer to member, so one loop can check codes that land in
    // different fields of the record. This needs the fields to be plain ints, not enumerations.
    struct Case {
        const char* statement;
        int GrowthParams::*field;
        int code;
    };
    const Case cases[] = {
        {"growth_type=UNSET", &GP::growth_type, 0},
        {"growth_type=SUBCRITICAL", &GP::growth_type, 1},
        {"growth_type=QUASI_STATIC", &GP::growth_type, 2},
        {"growth_type=USER_POINTS", &GP::growth_type, 3},
        {"growth_type=subcritical", &GP::growth_type, 0},
        {"extension_type=DIST", &GP::extension_type, 0},
        {"extension_type=CYCLES", &GP::extension_type, 1},
        {"extension_type=TIME", &GP::extension_type, 2},
        {"extension_type=PASSES", &GP::extension_type, 3},
        {"extension_type=USER", &GP::extension_type, 4},
        {"extension_type=MEDIAN_EXT", &GP::extension_type, 0},
        {"equiv_type=EQUIV_KI", &GP::equiv_type, 0},
        {"equiv_type=EQUIV_SRR", &GP::equiv_type, 1},
        {"equiv_type=EQUIV_KRSS", &GP::equiv_type, 2},
        {"equiv_type=EQUIV_KRSS, SERR_eff=true", &GP::equiv_type, 2},  // the text wins
        {"SERR_eff=true", &GP::equiv_type, 1},
        {"SERR_equiv=true", &GP::equiv_type, 1},
        {"equiv_type=OTHER", &GP::equiv_type, 0},
        {"SERR_equiv_sign=FROM_KII", &GP::SERR_equiv_sign, 1},
        {"SERR_equiv_sign=FROM_KIII", &GP::SERR_equiv_sign, 2},
        {"SERR_equiv_sign=ALWAYS_POS", &GP::SERR_equiv_sign, 3},
        {"SERR_equiv_sign=ALWAYS_NEG", &GP::SERR_equiv_sign, 4},
        {"SERR_equiv_sign=FROM_KI", &GP::SERR_equiv_sign, 0},
        {"load_sequence_alg=GEN_WILLENBORG", &GP::load_sequence_alg, 1},
        {"load_sequence_alg=MOD_GEN_WILLENBORG", &GP::load_sequence_alg, 2},
        {"load_sequence_alg=NONE", &GP::load_sequence_alg, 0},
        {"kink_angle_strategy=UNSET", &GP::kink_angle_strategy, 0},
        {"kink_angle_strategy=MTS", &GP::kink_angle_strategy, 1},
        {"kink_angle_strategy=MSS", &GP::kink_angle_strategy, 2},
        {"kink_angle_strategy=GEN", &GP::kink_angle_strategy, 3},
        {"kink_angle_strategy=SERR", &GP::kink_angle_strategy, 4},
        {"kink_angle_strategy=PLANAR", &GP::kink_angle_strategy, 5},
        {"kink_angle_strategy=USER", &GP::kink_angle_strategy, 6},
        {"kink_angle_strategy=planar", &GP::kink_angle_strategy, 1},
        {"kink_angle_parameter=KMAX", &GP::kink_angle_parameter, 1},
        {"kink_angle_parameter=DELTA_K", &GP::kink_angle_parameter, 0},
        {"kink_angle_parameter=kmax", &GP::kink_angle_parameter, 0},
        {"dyn_pairing_hcf_lcf=SIMPLIFIED", &GP::dyn_pairing_hcf_lcf, 1},
        {"dyn_pairing_hcf_lcf=TOTAL", &GP::dyn_pairing_hcf_lcf, 0},
        {"dyn_pairing_metric=DADN", &GP::dyn_pairing_metric, 1},
        {"dyn_pairing_metric=DELTA_K", &GP::dyn_pairing_metric, 0},
        {"dyn_pairing_metric=dadn", &GP::dyn_pairing_metric, 0},
    };
    // A new command for each case keeps the cases independent. On a shared one, a code set by an
    // earlier case could still be in the record when a later case expects the default.
    for (const Case& k : cases) {
        const std::unique_ptr<Command> c = Played(std::string("GrowthCmd(") + k.statement + ")\n");
        // The member operators bind before .*, so this reads the field k.field of the record
        // c->group.record.
        EXPECT_EQ(c->group.record.*k.field, k.code) << k.statement;
    }
}

TEST(GrowthParamMixin, UnitsFromTheFeUnitsOrElseTheSifUnitsText)
{
    // FEM_UNITS from the units keywords when given; the SIF unit keyword only when it is not.
    Units mmMpa;
    // The expected code is worked out by the same Units reader from the same text, so the test
    // does not depend on how the units are packed into the number.
    mmMpa.FromString("MM|MPA|C|SEC|PASSES");
    // Zero is what an unknown unit word leaves in the record. If the text gave zero here, the
    // first two cases below could not tell units that were read from units that were ignored.
    EXPECT_NE(mmMpa.code, 0u);
    struct Case {
        const char* statement;
        int fem;
    };
    // METRIC and MPA_MM lead to the same code, so the two words are interchangeable. A word that
    // is not known gives 0 and the playback still succeeds.
    const Case cases[] = {
        {"fem_units=\"MM|MPA|C|SEC|PASSES\"", static_cast<int>(mmMpa.code)},
        {"fem_units=\"MM|MPA|C|SEC|PASSES\", units=US_KSI", static_cast<int>(mmMpa.code)},
        {"units=MPA_MM", 0x233},
        {"units=METRIC", 0x233},
        {"units=US_KSI", 0x121},
        {"units=NO_SUCH", 0},
    };
    for (const Case& k : cases) {
        const std::unique_ptr<Command> c = Played(std::string("GrowthCmd(") + k.statement + ")\n");
        EXPECT_EQ(c->group.record.fem_units, k.fem) << k.statement;
    }
}

TEST(GrowthParamMixin, MaximumKinkAngleIsStoredInRadiansToTheLastBit)
{
    std::string echoed;
    // The shared ApplyingCommand does not fit here, because the echo has to be taken before Apply
    // runs. The lambda writes to `echoed` by reference, so that string is declared first and
    // outlives the command.
    std::unique_ptr<Command> command = std::make_unique<Command>(
        "GrowthCmd", [&echoed](GrowthParamMixin& g, KCore::KELCore& core, KclCommand& c) {
            std::ostringstream echo;
            g.Echo(echo);  // the echo shows the value as supplied
            echoed = echo.str();
            g.Apply(core, c.log, c);
        });
    // The statement gives the angle in degrees: 45 times pi / 180 is pi / 4, about 0.785, which is
    // what the record must hold after Apply.
    ASSERT_EQ(KelTest::PlayGroupCommand(command, "GrowthCmd(max_kink_angle=45)\n"), 0);
    EXPECT_NE(echoed.find("    max_kink_angle        : 45\n"), std::string::npos) << echoed;
    const GrowthParams& r = command->group.record;
    // A tolerance would hide a conversion that rounds differently in the last place. The session
    // record test also compares this angle bit by bit, so the exact result matters there too.
    EXPECT_TRUE(SameBits(r.max_kink_angle, std::numbers::pi / 4)) << r.max_kink_angle;
    EXPECT_TRUE(r.max_kink_angle_set);

    // The same command is played again, so the record starts with the 45 degrees of the first
    // statement. The negative angle must take both the value and its flag back to the unset state,
    // and `echoed` is overwritten with an echo that has no line for it.
    ASSERT_EQ(KelTest::PlayGroupCommand(command, "GrowthCmd(max_kink_angle=-5)\n"), 0);
    EXPECT_EQ(command->group.record.max_kink_angle, -1.0);
    EXPECT_FALSE(command->group.record.max_kink_angle_set);
    EXPECT_EQ(echoed.find("max_kink_angle"), std::string::npos) << echoed;
}

// Kmax, Kmin and the range that the schedule's first event gives a point whose load step 1 has
// the SIFs k.
LoadEvent::PointLoading FirstEventAt(const GrowthParams& gp, const KTools::Vec3D& k)
{
    // The map has one sub-step, step 1 sub-step 1, matching the single entry of the SIF list. An
    // event that asks for another load step would find nothing of its own in this view.
    LoadStepMap map;
    map.AddSubStep(1, 1);
    // The view is given the addresses of this list and of the map, so both have to stay in scope
    // until Evaluate has returned.
    List<KTools::Vec3D> sifs;
    sifs.Append(k);
    FrontPointViewPair view;
    view.first = FrontPointView(&sifs, &map);
    EventTemperatures temperatures;
    LoadEvent::PointLoading out;
    // The schedule pointer and its first child are used unchecked. A caller has to make sure
    // beforehand that the record has a schedule with at least one event. The result comes back
    // through `out`.
    gp.load_schedule_data->root->children[0]->Evaluate(out, 0.0, view, temperatures, 0, gp);
    return out;
}

TEST(GrowthParamMixin, ConstantAmplitudeLoadModelMakesOneSimpleCyclicEvent)
{
    // No growth type is given, and that is the condition for the load model to act: it sets the
    // type to SUBCRITICAL and builds the schedule. With a type in the statement, as further down,
    // no schedule is made.
    const std::unique_ptr<Command> c = Played("GrowthCmd(load_model=CONST_GIVEN_R, constant_amp_R=0.1)\n");
    const GrowthParams& r = c->group.record;
    EXPECT_EQ(r.growth_type, GP::GrowthType::SUBCRITICAL);
    ASSERT_NE(r.load_schedule_data, nullptr);
    ASSERT_EQ(r.load_schedule_data->root->children.Count(), 1);
    // The cast checks the kind of event as well as giving access to its members; another kind
    // gives null and the next line stops the test before r is read.
    const auto* event = dynamic_cast<const SimpleCyclic*>(r.load_schedule_data->root->children[0].get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->r, 0.1);
    EXPECT_EQ(event->repeatCount, -1);
    ASSERT_EQ(event->kmaxCases.items.Count(), 1);
    // The event takes its Kmax from load step 1, which is why FirstEventAt puts its SIFs under
    // that step.
    EXPECT_EQ(event->kmaxCases.items[0].load_step, 1);
    // K 10 at R 0.1: Kmax 10, Kmin 1, range 9.
    const LoadEvent::PointLoading at = FirstEventAt(r, KTools::Vec3D(10.0, 0.0, 0.0));
    EXPECT_NEAR(at.kmax.x, 10.0, 1e-12);
    // Kmin is R times Kmax, 0.1 * 10. Since 0.1 has no exact binary form, the results are compared
    // within a small tolerance.
    EXPECT_NEAR(at.kmin.x, 1.0, 1e-12);
    EXPECT_NEAR(at.deltaK.x, 9.0, 1e-12);

    // A growth type given leaves the load model alone.
    const std::unique_ptr<Command> given =
        Played("GrowthCmd(growth_type=SUBCRITICAL, load_model=CONST_GIVEN_R, constant_amp_R=0.1)\n");
    EXPECT_EQ(given->group.record.load_schedule_data, nullptr);

    // The quasi-static load model fills the list of quasi-static loads instead of a schedule: one
    // item for load step 1, with load and temperature multipliers of 1 and an offset of 0, so that
    // the loads are taken as they are.
    const std::unique_ptr<Command> qs = Played("GrowthCmd(load_model=QS_EXPONENTIAL)\n");
    EXPECT_EQ(qs->group.record.growth_type, GP::GrowthType::QUASI_STATIC);
    ASSERT_EQ(qs->group.record.quasi_static_loads.items.Count(), 1);
    const LoadStepList::LoadStepItem& item = qs->group.record.quasi_static_loads.items[0];
    EXPECT_EQ(item.load_step, 1);
    EXPECT_EQ(item.sub_step, -2);
    EXPECT_EQ(item.load_mult, 1.0);
    EXPECT_EQ(item.temp_mult, 1.0);
    EXPECT_EQ(item.temp_offset, 0.0);
}

// The rate per cycle of the record's current growth model at (dK, R) in the model's units.
double CycleRate(const GrowthParams& r, double dK, double R)
{
    // Status 0 means that a rate was found; a range below the threshold answers 2 instead. The
    // current model is used unchecked, so the record must have one.
    const GrowthRateResult result = r.current_growth_model->CycleRate(dK, R, 0, nullptr);
    EXPECT_EQ(result.status, 0);
    return result.rate;
}

TEST(GrowthParamMixin, GrowthModelFromKeywordsFollowsItsEquation)
{
    // Paris: da/dN = C dK^n between the threshold 5 and the toughness 50.
    const std::unique_ptr<Command> paris =
        Played("GrowthCmd(fcg_model_flags=[PARIS], fcg_model_props=[1e-10, 3, 5, 50], fcg_model_title=\"steel\")\n");
    const GrowthParams& r = paris->group.record;
    ASSERT_NE(r.current_growth_model, nullptr);
    // The statement gave neither a growth type nor a load model. The growth-rate keywords alone
    // make the growth subcritical.
    EXPECT_EQ(r.growth_type, GP::GrowthType::SUBCRITICAL);
    // The comparison is of addresses: the current model is a pointer to a model held in the
    // record's own list, not a second copy of it.
    EXPECT_EQ(r.current_growth_model, r.FindGrowthModel(0, 0));
    // 1e-10 * 10^3 is 1e-7. The tolerance is scaled by the expected value, because an absolute
    // 1e-12 would be far too loose for rates this small.
    EXPECT_NEAR(CycleRate(r, 10.0, 0.0), 1e-7, 1e-12 * 1e-7);
    // Doubling the range multiplies the rate by 2^3 = 8, which checks the exponent apart from the
    // coefficient.
    EXPECT_NEAR(CycleRate(r, 20.0, 0.0), 8e-7, 1e-12 * 8e-7);
    EXPECT_EQ(r.current_growth_model->CycleRate(4.0, 0.0, 0, nullptr).status, 2);  // below the threshold
    const auto* data = dynamic_cast<const GrowthModelData*>(r.current_growth_model->cycleModel.get());
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->title.CStr(), "steel");

    // Walker at R = 0 has the factor 1: the same rate.
    const std::unique_ptr<Command> walker =
        Played("GrowthCmd(fcg_model_flags=[PARIS, WALKER], fcg_model_props=[1e-10, 3, 5, 50, 0.5, 0.5])\n");
    // With R = 0 the base 1 - R is 1, so the exponent has no influence and this check covers the
    // Paris constants alone.
    EXPECT_NEAR(CycleRate(walker->group.record, 10.0, 0.0), 1e-7, 1e-12 * 1e-7);
    // At R = 0.5 with the exponent m = 0.5 the Walker range dK (1 - R)^(m - 1) is dK sqrt(2):
    // the constants after the equation's four went to the ratio model.
    const double walkerRate = 1e-10 * std::pow(10.0 * std::sqrt(2.0), 3);
    EXPECT_NEAR(CycleRate(walker->group.record, 10.0, 0.5), walkerRate, 1e-12 * walkerRate);

    // PARIS before NASGROV4 in the order of the table: four constants are enough.
    const std::unique_ptr<Command> first =
        Played("GrowthCmd(fcg_model_flags=[NASGROV4, PARIS], fcg_model_props=[1e-10, 3, 5, 50])\n");
    // The order of the words in the statement does not decide which equation is taken. NASGROV4
    // stands first here, yet the rate is that of Paris.
    EXPECT_NEAR(CycleRate(first->group.record, 10.0, 0.0), 1e-7, 1e-12 * 1e-7);
}

TEST(GrowthParamMixin, TooFewGrowthModelConstantsStopTheRunWithStatusThree)
{
    // The constants needed are those of the equation plus those of the stress-ratio model. PARIS
    // with WALKER takes 4 + 2 = 6 and gets 5; in the second statement PARIS is the equation
    // chosen, which takes 4 and gets 3.
    const char* statements[] = {
        "GrowthCmd(fcg_model_flags=[PARIS, WALKER], fcg_model_props=[1e-10, 3, 5, 50, 0.5])\n",
        "GrowthCmd(fcg_model_flags=[NASGROV4, PARIS], fcg_model_props=[1e-10, 3, 5])\n",
        "GrowthCmd(fcg_model_flags=[SINH, CLOSURE], fcg_model_props=[1, 2, 3, 4, 5, 6, 7])\n",
        "GrowthCmd(fcg_model_flags=[NASGROV3], fcg_model_props=[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16])\n",
    };
    for (const char* statement : statements) {
        // The command stays owned by the test through the playback, so its record can still be
        // inspected after the run was stopped.
        std::unique_ptr<Command> command = ApplyingCommand();
        std::string box;
        EXPECT_EQ(KelTest::PlayGroupCommand(command, statement, &box), 3) << statement;
        EXPECT_NE(box.find("Parameter Error: \n    Growth model and parameters missmatch\n"), std::string::npos)
            << box;
        // The count is settled before a model becomes current, so a stopped statement leaves no
        // partly filled model behind.
        EXPECT_EQ(command->group.record.current_growth_model, nullptr) << statement;
    }
}

// A word outside its keyword's words that leaves the growth without what the word was to give
// (the loads of a load model, the equation of a growth-rate model) or with rates in other units
// than meant (a unit word) is kept in the record in the statement's words, for the growth to stop
// at its start; a misspelling that takes nothing the growth needs, or whose part came another
// way, is not.
TEST(GrowthParamMixin, AMisspeltWordThatLeavesTheGrowthWithoutItsLoadsOrEquationIsKept)
{
    // The word list is part of the message and is compared as a whole, so a word added to the
    // keyword table, or a change in its order, has to be repeated here.
    const std::string unitWords = "(METRIC, US_PSI, PSI_IN, psi*sqrt(inch), US_KSI, KSI_IN, ksi*sqrt(inch), MPA_M, "
                                  "MPa*sqrt(m), MPA_MM, MPa*sqrt(mm), PA_M, Pa*sqrt(m), PA_MM, Pa*sqrt(mm))";
    const std::string rateUnits = "fcg_model_units MPA_MET is not one of its words " + unitWords +
                                  ": the growth-rate constants would be taken in the model's units";
    // This message and the one for the rate units name different consequences: a wrong `units`
    // word affects the model's units, a wrong `fcg_model_units` word the constants of the
    // growth-rate equation.
    const std::string modelUnits =
        "units MPA_MMM is not one of its words " + unitWords + ": the model's units would be taken from SetUnits instead";
    const std::string loadWords = "(QS_EXPONENTIAL, CONST_GIVEN_R)";
    const std::string rateWords = "(PARIS, BILINEAR_PARIS, SIGMOIDAL, SINH, NASGROV3, NASGROV4, WALKER, CLOSURE)";
    const std::string noLoads = "load_model CONST_GIVN_R is not one of its words " + loadWords +
                                ": the growth has no load model";
    const std::string noEquation = "fcg_model_flags PARRIS is not one of its words " + rateWords +
                                   ": the growth has no growth-rate equation";
    // The expected needs are in the order in which the record keeps them, not the order of the
    // statement: in the case with three, `units` stands last in the statement but its message
    // comes before the one for fcg_model_units. A misspelt unit word does not prevent the model,
    // so the count is still 1 there.
    const struct {
        std::string statements;
        std::vector<std::string> needs;
        int models;  // growth-rate models in the record
    } cases[] = {
        {"GrowthCmd(load_model=CONST_GIVN_R, constant_amp_R=0)\n", {noLoads}, 0},
        {"GrowthCmd(load_model=CONST_GIVEN_R, constant_amp_R=0)\n", {}, 0},
        // The loads given another way; a growth type given, which a load model never changes.
        {"GrowthCmd(load_model=QS_EXPONENTAL, quasi_static_loads=[\"ONE_STEP: 2 FINAL 1 1 0\"])\n", {}, 0},
        {"GrowthCmd(growth_type=SUBCRITICAL, load_model=CONST_GIVN_R)\n", {}, 0},
        {"GrowthCmd(load_model=CONST_GIVEN_R, fcg_model_flags=[PARRIS], fcg_model_props=[1e-12, 3, 0, 100000])\n",
         {noEquation}, 0},
        {"GrowthCmd(fcg_model_flags=[PARRIS, WALKER], fcg_model_props=[1e-12, 3, 0, 100000, 0.5, 0.5])\n",
         {noEquation}, 0},
        // The equation named, a stress-ratio word misspelt: the model is Paris's alone.
        {"GrowthCmd(fcg_model_flags=[PARIS, WALKR], fcg_model_props=[1e-12, 3, 0, 100000])\n", {}, 1},
        {"GrowthCmd(load_model=CONST_GIVN_R, fcg_model_flags=[PARRIS])\n", {noLoads, noEquation}, 0},
        // The next statement's own words are what count.
        {"GrowthCmd(load_model=CONST_GIVN_R)\nGrowthCmd(load_model=CONST_GIVEN_R)\n", {}, 0},
        {"GrowthCmd(fcg_model_flags=[PARIS], fcg_model_props=[1e-11, 3, 0, 1e6], fcg_model_units=MPA_MET)\n",
         {rateUnits}, 1},
        {"GrowthCmd(units=MPA_MMM)\n", {modelUnits}, 0},
        {"GrowthCmd(load_model=CONST_GIVN_R, fcg_model_flags=[PARIS], fcg_model_props=[1e-11, 3, 0, 1e6], "
         "fcg_model_units=MPA_MET, units=MPA_MMM)\n",
         {noLoads, modelUnits, rateUnits}, 1},
        // Each unit spelling the table has.
        {"GrowthCmd(fcg_model_flags=[PARIS], fcg_model_props=[1e-11, 3, 0, 1e6], fcg_model_units=\"MPa*sqrt(m)\", "
         "units=MPA_MM)\n",
         {}, 1},
    };
    // Where a case plays two statements, the record is looked at after the second. An empty list
    // then shows that the needs of the first statement were dropped and not added to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        const std::unique_ptr<Command> command = Played(c.statements);
        const GrowthParams& r = command->group.record;
        std::vector<std::string> needs;
        // The texts are copied to standard strings so that the two vectors can be compared whole,
        // order and count included, and printed when they differ.
        for (const String& need : r.misspelt_needs) needs.push_back(need.CStr());
        EXPECT_EQ(needs, c.needs);
        EXPECT_EQ(r.growth_models.Count(), c.models);
    }
}

TEST(GrowthParamMixin, ModelFromKeywordsStaysForLaterStatements)
{
    // The second statement's keywords are not looked at while the record has a current model.
    const std::unique_ptr<Command> c = Played(
        "GrowthCmd(fcg_model_flags=[PARIS], fcg_model_props=[1e-10, 3, 5, 50])\n"
        "GrowthCmd(fcg_model_flags=[PARIS], fcg_model_props=[1e-9, 2, 5, 50])\n");
    EXPECT_NEAR(CycleRate(c->group.record, 10.0, 0.0), 1e-7, 1e-12 * 1e-7);
    // A model added beside the first would make the count two.
    EXPECT_EQ(c->group.record.growth_models.Count(), 1);
}

TEST(GrowthParamMixin, OmittedTextListsKeepThePreviousStatementsLines)
{
    // The schedule is built in code and written out by its own writer, so the statement below
    // carries lines in the form that the reader expects. Load step 2, multiplier 1.5 and R 0.25
    // differ from what a load model would make, which shows where the event came from.
    FatigueLoadSchedule schedule;
    auto event = std::make_unique<SimpleCyclic>();
    event->kmaxCases.items.Append(LoadStepList::LoadStepItem(2, 1, 1.5, 1.0, 0.0));
    event->r = 0.25;
    schedule.AddEvent(std::move(event));
    const List<String> lines = schedule.WriteLines();
    std::string list = "[";
    // Puts the lines into one list value of the command language, for example ["a", "b"]. Nothing
    // is escaped, so a line must not itself contain a double quote.
    for (int i = 0; i < lines.Count(); ++i) list += std::string(i > 0 ? ", \"" : "\"") + lines[i].CStr() + "\"";
    list += "]";

    const std::unique_ptr<Command> c =
        Played("GrowthCmd(load_schedule_data=" + list + ")\nGrowthCmd(growth_type=SUBCRITICAL)\n");
    // The second statement does not name the schedule, so the group's text list must still hold
    // the first statement's lines, and the record's schedule must still match them.
    ASSERT_EQ(c->group.loadScheduleData.Count(), lines.Count());
    ASSERT_NE(c->group.record.load_schedule_data, nullptr);
    const List<String> back = c->group.record.load_schedule_data->WriteLines();
    ASSERT_EQ(back.Count(), lines.Count());
    for (int i = 0; i < lines.Count(); ++i) EXPECT_STREQ(back[i].CStr(), lines[i].CStr());
    // The cast is unchecked. It relies on the lines having been written from a single SimpleCyclic
    // event, as set up above.
    const auto& read = static_cast<const SimpleCyclic&>(*c->group.record.load_schedule_data->root->children[0]);
    EXPECT_EQ(read.r, 0.25);
    EXPECT_EQ(read.kmaxCases.items[0].load_step, 2);
    EXPECT_EQ(read.kmaxCases.items[0].load_mult, 1.5);
}

TEST(GrowthParamMixin, LoadScheduleFileIsReadAsAMissionOrStopsTheRun)
{
    // The files are written and named in the statements by relative paths, so this object has to
    // live until the end of the test.
    const KelTest::InTempDir here("kel_gparm");
    {
        // The stream is a temporary, destroyed at the end of the statement; that flushes and
        // closes the file before the playback opens it. The three load-step lines carry two
        // different first words, a and b, and the schedule made from them has two events.
        std::ofstream("mission.txt") << "*MISSION\n*LOADSTEPS\na 1 1 1\na 0.5 1 2\nb 2 1 3\n*END LOADSTEPS\n*END MISSION\n";
        // This mission opens and closes without a load-step block, so the file can be opened but
        // gives no schedule. That separates status 1 from the status 2 of a file that cannot be
        // opened.
        std::ofstream("bad.txt") << "*mission\n*END MISSION\n";
    }
    const std::unique_ptr<Command> c = Played("GrowthCmd(load_schedule='mission.txt')\n");
    ASSERT_NE(c->group.record.load_schedule_data, nullptr);
    EXPECT_EQ(c->group.record.load_schedule_data->root->children.Count(), 2);
    // The mission file supplies the load-step map together with the schedule, although the
    // statement names no map.
    EXPECT_NE(c->group.record.load_step_map, nullptr);

    struct Case {
        const char* statement;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {"GrowthCmd(load_schedule='missing.txt')\n", 2, "    Cannot open load schedule file (missing.txt)\n"},
        {"GrowthCmd(load_schedule='bad.txt')\n", 1, "    File format error in load sequence file (bad.txt)\n"},
    };
    for (const Case& k : cases) {
        std::unique_ptr<Command> command = ApplyingCommand();
        std::string box;
        EXPECT_EQ(KelTest::PlayGroupCommand(command, k.statement, &box), k.status) << k.statement;
        EXPECT_NE(box.find(std::string("Parameter Error: \n") + k.line), std::string::npos) << box;
        // A file that fails leaves no empty schedule in the record, so a null pointer still means
        // that there are no loads from a schedule.
        EXPECT_EQ(command->group.record.load_schedule_data, nullptr);
    }
}


TEST(GrowthParamMixin, MalformedTextListsAreParameterErrorsAndLeaveTheRecord)
{
    // A good first statement, then a malformed list: the playback stops with status 3 and the
    // record keeps what the first statement made of that part.
    struct Case {
        const char* list;
    };
    // The lists break in different ways: a block that is never closed, a count of 2 followed by
    // one row, a count that is not a number, and a heading that is not known. All three text-list
    // parameters are covered.
    const Case cases[] = {
        {"load_schedule_data=[\"VERSION: 9\", \"SCHEDULE (\", \")\"]"},
        {"load_schedule_data=[\"VERSION: 2\", \"SIMPLE_CYCLIC (\"]"},
        {"load_step_map=[\"VERSION: 1\", \"SUB_RANGE: 2\", \"1 1 8\"]"},
        {"load_step_map=[\"LOAD_STEP_MAP\", \"(\", \"    VERSION: 1\", \"    SUB_RANGE: x\", \")\"]"},
        {"quasi_static_loads=[\"NUM_STEPS: 2\", \"1 FINAL 1 1 0\"]"},
        {"quasi_static_loads=[\"SOME_STEPS: 1\"]"},
    };
    // The first statement fills all three parts, the schedule by way of the load model, so
    // whichever list is malformed later there is an earlier value that could be lost.
    const std::string first =
        "GrowthCmd(load_step_map=[\"VERSION: 1\", \"SUB_RANGE: 1\", \"1 1 8\"], "
        "quasi_static_loads=[\"ONE_STEP: 2 FINAL 1 1 0\"], load_model=CONST_GIVEN_R)\n";
    for (const Case& k : cases) {
        std::unique_ptr<Command> command = ApplyingCommand();
        std::string box;
        // Here the 3 does not come from the check on the growth-model constants. The reader's
        // exception leaves Apply, and the playback reports it as a parameter error with this
        // status.
        EXPECT_EQ(KelTest::PlayGroupCommand(command, first + "GrowthCmd(" + k.list + ")\n", &box), 3) << k.list;
        EXPECT_NE(box.find("Parameter Error: "), std::string::npos) << box;
        const GrowthParams& r = command->group.record;
        ASSERT_NE(r.load_step_map, nullptr) << k.list;
        EXPECT_EQ(r.load_step_map->NumLoadSteps(), 1) << k.list;
        ASSERT_EQ(r.quasi_static_loads.items.Count(), 1) << k.list;
        // Load step 2 comes from the first statement. The malformed lists name step 1 or none, so
        // a partly read list would show here.
        EXPECT_EQ(r.quasi_static_loads.items[0].load_step, 2) << k.list;
        ASSERT_NE(r.load_schedule_data, nullptr) << k.list;
        EXPECT_EQ(r.load_schedule_data->root->children.Count(), 1) << k.list;
    }
}

// Compares two records field by field, the real numbers by their bits. The parts held by pointer
// are compared through the lines they write, since their addresses differ between records. A field
// added to GrowthParams goes unchecked until it is listed here.
void ExpectSame(const GrowthParams& a, const GrowthParams& b)
{
// The macros rely on the parameter names a and b and turn the field name into the failure message,
// so a mismatch names its field. They are undefined again at the end of the function.
#define SAME(f) EXPECT_EQ(a.f, b.f) << #f
#define SAME_BITS(f) EXPECT_TRUE(SameBits(a.f, b.f)) << #f << ": " << a.f << " against " << b.f
#define SAME_TEXT(f) EXPECT_STREQ(a.f.CStr(), b.f.CStr()) << #f
    SAME(growth_type);
    SAME(fem_units);
    SAME(equiv_type);
    SAME(SERR_equiv_sign);
    SAME_BITS(gamma_II);
    SAME_BITS(gamma_III);
    SAME(closure_flag);
    SAME(accelerate);
    SAME(constant_time_k);
    SAME(extension_type);
    SAME_TEXT(load_schedule_label);
    SAME_TEXT(growth_model_label);
    SAME_BITS(eta_II);
    SAME_BITS(eta_III);
    SAME(load_sequence_alg);
    SAME_BITS(willenborg_shutoff);
    SAME_BITS(willenborg_phi0);
    SAME(kink_angle_strategy);
    SAME(kink_angle_parameter);
    SAME(max_kink_angle_set);
    SAME_BITS(max_kink_angle);
    SAME_BITS(quasi_static_n);
    EXPECT_TRUE(a.quasi_static_loads == b.quasi_static_loads);
    // The equality above tells whether the lists differ; the lines tell where.
    ExpectSameLines(a.quasi_static_loads.ToLines(), b.quasi_static_loads.ToLines(), "quasi-static loads");
    SAME_TEXT(user_py_file);
    SAME(aniso_tough_set);
    // The macro below indexes both lists with the same i, so the counts have to be equal first.
    ASSERT_EQ(a.aniso_tough_params.Count(), b.aniso_tough_params.Count());
    for (int i = 0; i < a.aniso_tough_params.Count(); ++i) SAME_BITS(aniso_tough_params[i]);
    SAME(hcf_threshold_off);
    SAME(dyn_pairing_hcf_lcf);
    SAME(dyn_pairing_metric);
    SAME(crystallographic_ks);
    SAME_TEXT(saved_file_name);
    // Both records must have a schedule or both must lack one. After this assertion the check of
    // `a` alone is enough to use both pointers.
    ASSERT_EQ(a.load_schedule_data == nullptr, b.load_schedule_data == nullptr);
    if (a.load_schedule_data != nullptr)
        ExpectSameLines(a.load_schedule_data->WriteLines(), b.load_schedule_data->WriteLines(), "load schedule");
    ASSERT_EQ(a.load_step_map == nullptr, b.load_step_map == nullptr);
    if (a.load_step_map != nullptr)
        ExpectSameLines(a.load_step_map->ToStrings(), b.load_step_map->ToStrings(), "load-step map");
    ASSERT_EQ(a.growth_models.Count(), b.growth_models.Count());
    // The models are compared in sorted order, so a different order of reading is not taken for a
    // difference.
    ExpectSameLines(CrackGrowthRate::WriteLines(a.SortedGrowthModels()),
                    CrackGrowthRate::WriteLines(b.SortedGrowthModels()), "growth models");
    // Only presence is compared, because each pointer leads into the list of its own record.
    ASSERT_EQ(a.current_growth_model == nullptr, b.current_growth_model == nullptr);
#undef SAME
#undef SAME_BITS
#undef SAME_TEXT
}

// A record off its defaults wherever the recorder writes it for a subcritical growth (the
// recorder's table leaves out the HCF threshold switch, so it stays at its default here).
GrowthParams SubcriticalRecord()
{
    // This has to come before a model is made or read below, and it also serves the later playback
    // of the recorded statement.
    RegisterGrowthModels();  // the growth-rate models are read as the program reads them
    GrowthParams p;
    p.growth_type = GP::GrowthType::SUBCRITICAL;
    Units units;
    units.FromString("MM|MPA|C|SEC|PASSES");
    p.fem_units = static_cast<int>(units.code);
    p.equiv_type = GP::EquivType::EQUIV_SRR;
    p.SERR_equiv_sign = GP::SerrEquivSign::ALWAYS_NEG;
    p.gamma_II = 0.7;
    // This is the double next to 0.3 and needs 17 significant digits in text. Written with 15 or
    // 16 it would read back as 0.3 and fail the bit comparison.
    p.gamma_III = 0.30000000000000004;
    p.closure_flag = true;
    p.accelerate = false;
    p.constant_time_k = true;
    p.extension_type = GP::ExtensionType::CYCLES;
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    auto event = std::make_unique<SimpleCyclic>();
    event->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, 2, 1.25, 1.0, 0.0));
    event->r = 0.1;
    p.load_schedule_data->AddEvent(std::move(event));
    p.load_schedule_label = "blocks";
    // A Paris model read from its own list form, made current.
    auto model = MakeGrowthModel(0, 0, 0, 0, false, false);
    // The constants follow the order that the keywords use for Paris: coefficient, exponent,
    // threshold and toughness.
    model->SetParams(0, 0, {1.5e-11, 3.2, 4.0, 60.0});
    model->title = "weld";
    CrackGrowthRate::ModelList models;
    models.Append(std::make_unique<CrackGrowthRate>());
    models[0]->cycleModel = std::move(model);
    // The record builds its own models from the lines, so the local list can go out of scope
    // without leaving the record with pointers into it.
    p.SetGrowthModelsFromText(CrackGrowthRate::WriteLines(models));
    p.growth_model_label = "weld_rate";
    p.load_step_map = std::make_unique<LoadStepMap>();
    // Step 1 gets two sub-steps and step 2 one, and just step 2 has a label, so the written map
    // has to carry uneven steps and a missing label.
    p.load_step_map->AddSubStep(1, 1);
    p.load_step_map->AddSubStep(1, 2);
    p.load_step_map->AddSubStep(2, 1);
    p.load_step_map->SetLabel(2, "hot");
    p.eta_II = 0.8;
    p.eta_III = 0.6;
    p.load_sequence_alg = GP::LoadSequenceAlg::MOD_GEN_WILLENBORG;
    p.willenborg_phi0 = 0.35;
    p.kink_angle_strategy = GP::KinkAngleStrategy::MSS;
    p.kink_angle_parameter = GP::KinkAngleParameter::KMAX;
    p.max_kink_angle_set = true;
    // The record holds radians while the keyword takes degrees, so this value has to pass through
    // 45 and come back with the same bits.
    p.max_kink_angle = std::numbers::pi / 4;
    // The blank in the path checks that the recorded text is quoted, so that it returns as one
    // value.
    p.user_py_file = "/tmp/rates dir/user.py";
    p.aniso_tough_set = true;
    p.aniso_tough_params = {1.0, 0.8, 0.6};
    p.dyn_pairing_hcf_lcf = GP::PairingHcfLcf::SIMPLIFIED;
    p.dyn_pairing_metric = GP::PairingMetric::DADN;
    p.crystallographic_ks = true;
    p.saved_file_name = "saved.gp";
    return p;
}

GrowthParams QuasiStaticRecord()
{
    GrowthParams p;
    p.growth_type = GP::GrowthType::QUASI_STATIC;
    p.quasi_static_n = 12.5;
    // The reader sets every temperature multiplier and offset to 1 and 0, so the items hold those.
    p.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(1, -2, 1.0, 1.0, 0.0));
    p.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(3, 2, 0.5, 1.0, 0.0));
    p.load_sequence_alg = GP::LoadSequenceAlg::GEN_WILLENBORG;
    // The two records share out the Willenborg constants: the shut-off ratio is set here with
    // GEN_WILLENBORG, phi0 in the subcritical record with MOD_GEN_WILLENBORG.
    p.willenborg_shutoff = 3.5;
    p.kink_angle_strategy = GP::KinkAngleStrategy::PLANAR;
    return p;
}

TEST(GrowthParamMixin, RecordsGoThroughTheSessionRecordUnchanged)
{
    const GrowthParams records[] = {SubcriticalRecord(), QuasiStaticRecord()};
    for (const GrowthParams& p : records) {
        // One core writes the statement and a fresh command reads it, so what arrives in the
        // second record can have come through the text alone.
        const std::string statement = RecordedStatement("GrowthCmd", p);
        SCOPED_TRACE(statement);
        std::unique_ptr<Command> c;
        // A statement that the readers refuse would leave as an exception. Stopping here keeps the
        // next line from using a null command.
        ASSERT_NO_THROW(c = Played(statement));
        ExpectSame(c->group.record, p);
    }
}

TEST(GrowthParamMixin, ClearEmptiesTheTextsListsAndRecord)
{
    // The statement sets at least one value of each kind that Clear treats: texts, a list of
    // words, a list of reals, a flag and a real, as well as a model in the record.
    const std::unique_ptr<Command> c = Played(
        "GrowthCmd(growth_type=SUBCRITICAL, dyn_pairing_metric=DADN, fcg_model_flags=[PARIS], "
        "fcg_model_props=[1e-10, 3, 5, 50], constant_amp_R=0.5, SERR_eff=true, units=US_KSI)\n");
    GrowthParamMixin& g = c->group;
    g.Clear();
    EXPECT_TRUE(g.growthType.IsEmpty());
    EXPECT_TRUE(g.units.IsEmpty());
    EXPECT_STREQ(g.pairingMetric.CStr(), "DADN");  // kept
    // The statement gave no extension type, so this is the text a binding leaves when the keyword
    // is absent. Clear does not touch it.
    EXPECT_STREQ(g.extensionType.CStr(), "MEDIAN_EXT");
    EXPECT_EQ(g.growthModelKeywords.Count(), 0);
    EXPECT_EQ(g.growthModelConstants.Count(), 0);
    EXPECT_FALSE(g.serrEff);
    EXPECT_EQ(g.constantAmpR, 0.0);
    // The current model points into the record's list, so it has to become null when the list is
    // emptied; otherwise it would point to a destroyed model.
    EXPECT_EQ(g.record.current_growth_model, nullptr);
    EXPECT_EQ(g.record.growth_models.Count(), 0);
    EXPECT_EQ(g.record.growth_type, 0);
}

}  // namespace
