// The availability rules on cores set up as the scenarios an engineer meets: no model, a model
// just opened, and a model with everything (results, flaw, growth record, fretting data) from
// which one thing at a time is taken away. The expected sets are typed from the command table's
// rules, not computed.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/command_logic/command_availability.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"

namespace {

using KelCmd::IsAvailable;
using KelCmd::Rule;
using KCore::KELCore;

// Pairs a rule with a readable name, so that a failed comparison of sets prints words and not
// enumerator numbers.
struct NamedRule {
    Rule rule;
    const char* name;
};

// This table is kept in step with the Rule enum by hand. Available and AllExcept both loop over
// it, so a rule left out here would go untested without any failure. The static vector is built on
// the first call and the returned reference stays valid afterwards.
const std::vector<NamedRule>& AllRules()
{
    static const std::vector<NamedRule> rules = {
        {Rule::kAlways, "always"},
        {Rule::kModelNotGrowthRun, "model-not-growth-run"},
        {Rule::kNoModel, "no-model"},
        {Rule::kSavedLoaded, "saved-loaded"},
        {Rule::kLoadedNotGrowthRun, "loaded-not-growth-run"},
        {Rule::kSifCompute, "sif-compute"},
        {Rule::kGrowCrack, "grow-crack"},
        {Rule::kReadCrackGrowth, "read-crack-growth"},
        {Rule::kMergeCrack, "merge-crack"},
        {Rule::kLoadedCracked, "loaded-cracked"},
        {Rule::kHistoryTwoSteps, "history-two-steps"},
        {Rule::kSavedLoadedCrackedResults, "saved-loaded-cracked-results"},
        {Rule::kLoadedCrackedNotGrowthRun, "loaded-cracked-not-growth-run"},
        {Rule::kLoaded, "loaded"},
        {Rule::kCodData, "cod-data"},
        {Rule::kLoadedCrackedResults, "loaded-cracked-results"},
        {Rule::kLifePrediction, "life-prediction"},
        {Rule::kSubcriticalData, "subcritical-data"},
        {Rule::kLoadedResults, "loaded-results"},
        {Rule::kGrowthHistory, "growth-history"},
        {Rule::kCrackDataExport, "crack-data-export"},
        {Rule::kModel, "model"},
        {Rule::kSavedModel, "saved-model"},
        {Rule::kFrettingResults, "fretting-results"},
        {Rule::kFrettingLoaded, "fretting-loaded"},
        {Rule::kElectrostaticRates, "electrostatic-rates"},
    };
    return rules;
}

// Asks the rules in table order against one core. A rule that creates default parameters leaves
// them there for the rules asked after it, so tests about creation look at the core after this
// returns.
std::set<std::string> Available(KELCore& core)
{
    std::set<std::string> names;
    for (const NamedRule& r : AllRules()) {
        if (IsAvailable(r.rule, core)) names.insert(r.name);
    }
    return names;
}

// Takes names away from the full table without asking any rule, which keeps the expectation
// independent of the code under test. A misspelt name in `left` removes nothing, so the rule it
// was meant for stays expected and the comparison fails.
std::set<std::string> AllExcept(const std::set<std::string>& left)
{
    std::set<std::string> names;
    for (const NamedRule& r : AllRules()) {
        if (left.count(r.name) == 0) names.insert(r.name);
    }
    return names;
}

// A crack step record of `steps` steps, each with one front of `points` points whose every
// point carries SIF values.
std::unique_ptr<CrackGrowth> Growth(int steps, int points)
{
    auto growth = std::make_unique<CrackGrowth>();
    for (int s = 0; s < steps; ++s) {
        // Has to run before the indexing below, as it provides step s and its front 0. Growth(2,
        // 1) therefore yields two steps with one front of one point each, and Growth(0, n) an
        // empty record.
        growth->EnsureFront(s, 0);
        for (int p = 0; p < points; ++p) {
            FrontPoint point;
            point.mask = FrontPoint::kCoord | FrontPoint::kKs;
            growth->steps[s].fronts[0].points.Append(point);
        }
    }
    return growth;
}

// Everything a command may ask for: a saved, cracked model with results and electrostatic
// results, a front node set, the uncracked model, a crack, usable templates, a two-step growth
// record, subcritical growth with a load schedule and a fretting model.
void SetUpEverything(KelTest::FakeCore& core)
{
    // With the bits the header gives, this is 0x2 | 0x4 | 0x10 | 0x80 = 0x96. The changed and
    // growth-run bits are left clear, so the model counts as saved and no run as failed.
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateDisplacements |
                  KELCore::kStateVoltages);
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // This name is what satisfies kFrontSets, which only kMergeCrack asks for.
    KelTest::ModelsOf(core).model->AddNodeSet(3, "front_nodes_1");
    KelTest::ModelsOf(core).origModel = std::make_unique<KTools::FemModel>();
    KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>();
    KelTest::FlawsOf(core).flawGeometry->kind = FlawGeometry::kCrack;
    KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
    // Wedge elements satisfy kTemplateOk by themselves, so constrained_front need not be set.
    KelTest::FlawsOf(core).templateParams->front_elem_type = TemplateParams::WEDGE;
    // Two steps are the fewest that kTwoSteps accepts, and exactly two send the life rule into its
    // check of the second front, which needs at least two points.
    KelTest::GrowthOf(core).crackGrowth = Growth(2, 3);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    // kSubcritical needs both this schedule and the growth type above; two of the cases below take
    // away one each.
    KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    KelTest::AnalysisOf(core).frettingState = std::make_shared<Fretting::FretModelData>();
    // The rules test only that the name is not empty, so no such file has to exist.
    KelTest::AnalysisOf(core).frettingState->model_file = "contact.cdb";
}

TEST(CommandAvailability, WithoutAModelOnlyTheAlwaysAndNoModelRulesHold)
{
    KelTest::FakeCore core;
    // Life prediction and growth history are in the set because both return true on a missing
    // model before they look at results or history.
    EXPECT_EQ(Available(core),
              (std::set<std::string>{"always", "no-model", "life-prediction", "growth-history"}));
    // Nothing was created by asking.
    EXPECT_EQ(core.CrackHistory(), nullptr);
}

TEST(CommandAvailability, AModelJustOpenedEnablesTheModelRulesAndCreatesNoRecord)
{
    KelTest::FakeCore core;
    core.SetState(KELCore::kStateMeshLoaded);
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // The changed bit is clear, so the saved rules hold as well. Rules that need flaws, results or
    // a growth record drop out.
    EXPECT_EQ(Available(core), (std::set<std::string>{"always", "model-not-growth-run", "saved-loaded",
                                                      "loaded-not-growth-run", "loaded", "model", "saved-model"}));
    // Every rule stopped before the template or growth parameters: neither was fetched.
    EXPECT_EQ(core.StoredTemplates(), nullptr);
    // kSubcriticalData passes its model term and stops at results, so the growth parameters are
    // not reached. The SIF and growth rules stop at cracked and the merge rule at the front sets,
    // all ahead of kTemplateOk.
    EXPECT_EQ(core.StoredGrowthParams(), nullptr);
    EXPECT_EQ(core.CrackHistory(), nullptr);
    EXPECT_TRUE(core.calls.empty());
}

TEST(CommandAvailability, EachMissingConditionDisablesExactlyTheRulesThatNeedIt)
{
    struct Case {
        const char* what;
        // Applied to a core already filled by SetUpEverything, so it may dereference the records
        // held there.
        std::function<void(KelTest::FakeCore&)> change;
        std::set<std::string> disabled;
    };
    // The first case is the control: with nothing changed, every rule but no-model must hold. The
    // state cases add or clear one bit and keep the rest; "unsaved" turns 0x96 into 0x97 and so
    // disables the rules that list Not(kUnsaved).
    const std::vector<Case> cases = {
        {"nothing taken away", [](KelTest::FakeCore&) {}, {}},
        {"unsaved", [](KelTest::FakeCore& c) { KelTest::SetModelState(c, c.ModelState() | KELCore::kStateChanged); },
         {"saved-loaded", "sif-compute", "grow-crack", "read-crack-growth", "merge-crack",
          "saved-loaded-cracked-results", "saved-model"}},
        {"a failed growth run",
         [](KelTest::FakeCore& c) { KelTest::SetModelState(c, c.ModelState() | KELCore::kStateGrowthAnalysis); },
         {"model-not-growth-run", "loaded-not-growth-run", "loaded-cracked-not-growth-run"}},
        {"a void flaw", [](KelTest::FakeCore& c) { KelTest::FlawsOf(c).flawGeometry->kind = FlawGeometry::kVoid; },
         {"grow-crack", "read-crack-growth", "merge-crack", "cod-data"}},
        {"collapsed bricks without the constrained front",
         [](KelTest::FakeCore& c) {
             // Both fields are set because kTemplateOk is an "or": with the element type alone,
             // the outcome would hang on whatever constrained_front already holds.
             KelTest::FlawsOf(c).templateParams->front_elem_type = TemplateParams::COLLAPSED_BRICK;
             KelTest::FlawsOf(c).templateParams->constrained_front = false;
         },
         {"sif-compute", "grow-crack", "read-crack-growth", "merge-crack"}},
        {"two steps, the second's front of one point", [](KelTest::FakeCore& c) { KelTest::GrowthOf(c).crackGrowth = Growth(2, 1); },
         {"life-prediction"}},
        {"one crack step", [](KelTest::FakeCore& c) { KelTest::GrowthOf(c).crackGrowth = Growth(1, 3); },
         {"history-two-steps", "life-prediction", "growth-history"}},
        {"no results",
         [](KelTest::FakeCore& c) { KelTest::SetModelState(c, c.ModelState() & ~KELCore::kStateDisplacements); },
         {"sif-compute", "grow-crack", "merge-crack", "saved-loaded-cracked-results", "cod-data",
          "loaded-cracked-results", "life-prediction", "subcritical-data", "loaded-results", "crack-data-export",
          "fretting-results", "electrostatic-rates"}},
        {"no electrostatic results",
         [](KelTest::FakeCore& c) { KelTest::SetModelState(c, c.ModelState() & ~KELCore::kStateVoltages); },
         {"electrostatic-rates"}},
        {"no growth record", [](KelTest::FakeCore& c) { KelTest::GrowthOf(c).crackGrowth.reset(); },
         {"history-two-steps", "life-prediction", "subcritical-data", "growth-history", "crack-data-export"}},
        {"no uncracked model", [](KelTest::FakeCore& c) { KelTest::ModelsOf(c).origModel.reset(); },
         {"grow-crack", "read-crack-growth", "merge-crack"}},
        {"front node set in capitals",
         [](KelTest::FakeCore& c) {
             // Replaces the whole model, since adding the capitals to the old one would leave its
             // lower-case set to match. A model is still held, so only the merge rule drops out.
             KelTest::ModelsOf(c).model = std::make_unique<KTools::FemModel>();
             KelTest::ModelsOf(c).model->AddNodeSet(3, "FRONT_NODES_1");
         },
         {"merge-crack"}},
        {"fretting record without a model file", [](KelTest::FakeCore& c) { KelTest::AnalysisOf(c).frettingState->model_file = ""; },
         {"fretting-results", "fretting-loaded"}},
        {"quasi-static growth",
         [](KelTest::FakeCore& c) { KelTest::GrowthOf(c).growthParams->growth_type = GrowthParams::GrowthType::QUASI_STATIC; },
         {"subcritical-data"}},
        {"no load schedule", [](KelTest::FakeCore& c) { KelTest::GrowthOf(c).growthParams->load_schedule_data.reset(); },
         {"subcritical-data"}},
        {"not cracked",
         [](KelTest::FakeCore& c) { KelTest::SetModelState(c, c.ModelState() & ~KELCore::kStateFlawPatches); },
         {"sif-compute", "grow-crack", "read-crack-growth", "merge-crack", "loaded-cracked",
          "saved-loaded-cracked-results", "loaded-cracked-not-growth-run", "cod-data", "loaded-cracked-results",
          "crack-data-export", "electrostatic-rates"}},
    };
    for (const Case& c : cases) {
        // A new core for each case keeps one change from carrying over into the next.
        KelTest::FakeCore core;
        SetUpEverything(core);
        c.change(core);
        std::set<std::string> expected = AllExcept(c.disabled);
        expected.erase("no-model");  // there is a model in every case
        // Comparing whole sets catches both kinds of error: a rule that stays available though it
        // should not, and one that is lost though its conditions still hold.
        EXPECT_EQ(Available(core), expected) << c.what;
    }
}

TEST(CommandAvailability, TheLifeRuleLooksIntoATwoStepRecordOnly)
{
    struct Case {
        const char* what;
        // A function that builds the record, not the record itself: the vector copies its cases
        // from an initializer list, and a unique_ptr member could not be copied.
        std::function<std::unique_ptr<CrackGrowth>()> growth;
        bool available;
    };
    const std::vector<Case> cases = {
        {"two steps, three points each", [] { return Growth(2, 3); }, true},
        {"two steps, two points each", [] { return Growth(2, 2); }, true},
        {"two steps, the second without a front",
         [] {
             auto g = Growth(1, 3);
             // The count becomes two while the new step has no front, so the rule must return
             // false before it indexes fronts[0].
             g->steps.Append(CrackStep());
             return g;
         },
         false},
        {"two steps, second point without SIF values",
         [] {
             auto g = Growth(2, 3);
             // Index 1 is the second point, the one whose SIF bit the rule reads; the coordinate
             // bit alone is not enough.
             g->steps[1].fronts[0].points[1].mask = FrontPoint::kCoord;
             return g;
         },
         false},
        {"two steps, only the first point without SIF values",
         [] {
             auto g = Growth(2, 3);
             // The first point's mask is not consulted, so losing its SIF bit changes nothing.
             g->steps[1].fronts[0].points[0].mask = FrontPoint::kCoord;
             return g;
         },
         true},
        {"three steps, the second's front of one point",
         [] {
             auto g = Growth(3, 3);
             // In a two-step record a front cut down to one point would fail. With three steps
             // that check is skipped and the count alone decides.
             g->steps[1].fronts[0].points.Clear();
             g->steps[1].fronts[0].points.Append(FrontPoint());
             return g;
         },
         true},
        {"one step", [] { return Growth(1, 3); }, false},
        {"no steps", [] { return std::make_unique<CrackGrowth>(); }, false},
    };
    for (const Case& c : cases) {
        KelTest::FakeCore core;
        SetUpEverything(core);
        // Only the record is swapped, so the model and results terms hold throughout and the
        // outcome depends on the record alone.
        KelTest::GrowthOf(core).crackGrowth = c.growth();
        EXPECT_EQ(KelCmd::LifePredictionAvailable(core), c.available) << c.what;
        // Asked through the rule as well, to pin that kLifePrediction gives the same answer as the
        // function.
        EXPECT_EQ(IsAvailable(Rule::kLifePrediction, core), c.available) << c.what;
    }
    // Without a model the record is not looked at.
    KelTest::FakeCore bare;
    // With a model and results this record would be refused, as its second front has one point.
    // The true result shows that the model test comes first.
    KelTest::GrowthOf(bare).crackGrowth = Growth(2, 1);
    EXPECT_TRUE(KelCmd::LifePredictionAvailable(bare));
}

TEST(CommandAvailability, TemplateAndGrowthParametersAreCreatedOnlyWhenEveryEarlierConditionHolds)
{
    // Saved, loaded, cracked, with results: the SIF rule reaches template ok and fetches the
    // template parameters, which the core then holds with their defaults.
    KelTest::FakeCore core;
    // One core is built up through the whole test, so the order counts: a check that a record is
    // absent must come before the call that creates it.
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateDisplacements);
    ASSERT_EQ(core.StoredTemplates(), nullptr);
    // No flaw was set up, so kVoidFlaw is false and its negated term passes; the missing uncracked
    // model is what stops the rule.
    EXPECT_FALSE(IsAvailable(Rule::kGrowCrack, core));  // stops at uncracked, before template ok
    EXPECT_EQ(core.StoredTemplates(), nullptr);
    TemplateParams defaults;
    defaults.SetDefaults();
    // Repeats the kTemplateOk formula on fresh defaults, so the test does not depend on which
    // element type the defaults choose.
    const bool defaultsOk = defaults.front_elem_type != TemplateParams::COLLAPSED_BRICK || defaults.constrained_front;
    EXPECT_EQ(IsAvailable(Rule::kSifCompute, core), defaultsOk);
    // Fetching is what creates the record, so it must be there whether the rule came out true or
    // false.
    ASSERT_NE(core.StoredTemplates(), nullptr);
    EXPECT_EQ(core.StoredTemplates()->front_elem_type, defaults.front_elem_type);
    EXPECT_EQ(core.StoredTemplates()->constrained_front, defaults.constrained_front);

    // The growth parameters: only once model, results and history hold.
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // Model and results hold by now, which leaves the missing history as the term that stops the
    // rule.
    EXPECT_FALSE(IsAvailable(Rule::kSubcriticalData, core));
    EXPECT_EQ(core.StoredGrowthParams(), nullptr);
    EXPECT_EQ(core.CrackHistory(), nullptr);
    // An empty record is enough for kHistory, and this rule does not ask for two steps, so
    // evaluation now reaches kSubcritical.
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    EXPECT_FALSE(IsAvailable(Rule::kSubcriticalData, core));  // a new record is not subcritical
    // The rule was false just before, yet the parameters now exist: the refusal came from its last
    // term, after the fetch.
    EXPECT_NE(core.StoredGrowthParams(), nullptr);
}

TEST(CommandAvailability, FrontNodeSetNamesNeedTheExactTwelveCharacterPrefix)
{
    // The edge lies between "front_nodes", 11 characters and too short, and "front_nodes_",
    // exactly 12 and accepted.
    const struct {
        const char* name;
        bool front;
    } cases[] = {
        {"front_nodes_1", true}, {"front_nodes_", true},  {"front_nodes_outer", true},
        {"front_nodes", false},  {"FRONT_NODES_1", false}, {"my_front_nodes_1", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(KelCmd::IsFrontNodeSetName(c.name), c.front) << c.name;

    KelTest::FakeCore core;
    SetUpEverything(core);
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // A near miss of 12 characters: it passes the length test and differs from the prefix at the
    // eleventh, "_" against "s". The next name has 11 characters and fails on length.
    KelTest::ModelsOf(core).model->AddNodeSet(1, "front_node_1");
    KelTest::ModelsOf(core).model->AddNodeSet(2, "crack_front");
    EXPECT_FALSE(IsAvailable(Rule::kMergeCrack, core));
    // One matching set is enough, even beside others that do not match. The remaining terms of the
    // merge rule already hold from SetUpEverything, so this name alone turns the answer.
    KelTest::ModelsOf(core).model->AddNodeSet(3, "front_nodes_2");
    EXPECT_TRUE(IsAvailable(Rule::kMergeCrack, core));
}

}  // namespace
