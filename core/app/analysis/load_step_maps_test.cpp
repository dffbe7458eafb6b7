/*
 * Checks the two ways in which the core lists load steps: the map of steps with their substeps,
 * and the metadata list merged from a submodel and its global model. ModelWithSteps builds the
 * input models, and small value types with their own comparison and printing hold what came out,
 * so that a whole result is compared in one expectation. Load step 0 is the base state and must
 * not appear in either result.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/load_step_map.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

using KCore::KELCore;
using KTools::FemModel;

// A model with `count` load steps (0 the base state), named as given ("" unnamed).
std::unique_ptr<FemModel> ModelWithSteps(const std::vector<std::string>& names)
{
    // A new model already counts its base state, so steps are added until the count is one above
    // the number of names. No names leave only step 0.
    auto model = std::make_unique<FemModel>();
    while (model->loadSteps.Count() < int(names.size()) + 1) model->AddLoadStep();
    // Names are shifted by one: names[0] belongs to load step 1.
    for (std::size_t i = 0; i < names.size(); ++i) model->loadSteps[int(i) + 1].name = names[i].c_str();
    return model;
}

// One load step as the map shows it, flattened so that vectors of them can be compared and
// printed.
struct MapStep {
    std::string label;
    std::vector<int> subSteps;   // in the order of the consecutive results steps
};

// Reads the map through its public queries in two passes: labels by load step number from 1, then
// substeps by walking the consecutive results steps from 0. Substeps 2 to 5 of step 1 come out as
// {2, 3, 4, 5}.
std::vector<MapStep> Steps(const LoadStepMap& map)
{
    std::vector<MapStep> steps(std::size_t(map.NumLoadSteps()));
    for (int n = 1; n <= map.NumLoadSteps(); ++n) steps[std::size_t(n - 1)].label = map.GetLabel(n).CStr();
    for (int index = 0; index < map.NumSteps(); ++index) {
        int n = 0, sub = 0;
        map.GetLoadSubStep(index, n, sub);
        // A load step without substeps still takes one results step; it lists none.
        if (map.HasSubSteps(n)) steps[std::size_t(n - 1)].subSteps.push_back(sub);
    }
    return steps;
}

// EXPECT_EQ on the vectors needs this comparison for their elements.
bool operator==(const MapStep& a, const MapStep& b) { return a.label == b.label && a.subSteps == b.subSteps; }

// GoogleTest finds this by its name and argument type and uses it in failure messages, which would
// otherwise show raw bytes.
void PrintTo(const MapStep& step, std::ostream* out)
{
    *out << step.label << " {";
    for (const int sub : step.subSteps) *out << ' ' << sub;
    *out << " }";
}

// Substeps run from the first to the last registered one, both included, and a negative last
// substep adds none. Steps come from the model, not from the results: results for step 4 of a
// one-step model are dropped, while step 2 without results still gets its label.
TEST(LoadStepMaps, ModelStepsWithTheSubstepsOfTheResults)
{
    struct Case {
        const char* what;
        int steps;                                       // load steps after the base state
        std::vector<std::pair<int, std::pair<int, int>>> ranges;   // load step -> first, last substep
        bool results;
        std::vector<MapStep> expected;
    };
    const std::vector<Case> cases = {
        {"only the base state", 0, {}, true, {}},
        {"no results", 2, {}, false, {{"Load Step 1", {}}, {"Load Step 2", {}}}},
        {"substeps 2 to 5", 1, {{1, {2, 5}}}, true, {{"Load Step 1", {2, 3, 4, 5}}}},
        {"a step without results and one of a single substep", 3, {{1, {1, 3}}, {3, {4, 4}}}, true,
         {{"Load Step 1", {1, 2, 3}}, {"Load Step 2", {}}, {"Load Step 3", {4}}}},
        {"a largest substep below 0", 1, {{1, {-1, -1}}}, true, {{"Load Step 1", {}}}},
        {"results of a step the model lacks are not mapped", 1, {{1, {0, 1}}, {4, {1, 2}}}, true,
         {{"Load Step 1", {0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each step is named "named" while the expected labels read "Load Step n", so the case
        // also shows that the map ignores the model's names.
        const auto model = ModelWithSteps(std::vector<std::string>(std::size_t(c.steps), "named"));
        KTools::FemResults results;
        for (const auto& [step, range] : c.ranges) {
            // The last substep is registered before the first, so the range must widen downward as
            // well; the order of registration may not matter.
            results.RegisterStep(KTools::ResultsId{step, range.second});
            results.RegisterStep(KTools::ResultsId{step, range.first});
        }
        KELCore core;
        const std::unique_ptr<LoadStepMap> map = core.BuildLoadStepMap(*model, c.results ? &results : nullptr);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->NumLoadSteps(), c.steps);
        EXPECT_EQ(Steps(*map), c.expected);
    }
}

struct ListEntry {
    std::string name;
    int source;
    bool operator==(const ListEntry&) const = default;
};

void PrintTo(const ListEntry& entry, std::ostream* out) { *out << entry.name << " (" << entry.source << ")"; }

// Where both models have a step number, the global model's name and source win; the submodel
// supplies the rest. Three unnamed submodel steps and global steps "Pressure" and "" give
// "Pressure" and "step_2" from the global model and "step_3" from the submodel. An empty name is
// replaced before the merge, so a global "step_1" even displaces the submodel's "Local".
TEST(LoadStepMaps, LoadStepListMergesTheGlobalAndTheCurrentModel)
{
    constexpr int kGlobal = AnalysisMeta::kSourceGlobal;
    constexpr int kSub = AnalysisMeta::kSourceSubmodel;
    struct Case {
        const char* what;
        std::vector<std::string> current;
        bool hasGlobal;
        std::vector<std::string> global;
        std::vector<ListEntry> expected;
    };
    const std::vector<Case> cases = {
        {"no global model", {"", "Thermal"}, false, {}, {{"step_1", kSub}, {"Thermal", kSub}}},
        {"a global model with fewer steps", {"", "", ""}, true, {"Pressure", ""},
         {{"Pressure", kGlobal}, {"step_2", kGlobal}, {"step_3", kSub}}},
        {"a global model with more steps", {"Local"}, true, {"", "", "Spin"},
         {{"step_1", kGlobal}, {"step_2", kGlobal}, {"Spin", kGlobal}}},
        {"only base states", {}, true, {}, {}},
        {"a global model with only its base state", {"A", "B"}, true, {}, {{"A", kSub}, {"B", kSub}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto current = ModelWithSteps(c.current);
        const auto global = ModelWithSteps(c.global);
        KELCore core;
        // The global model is built in each case but handed over only if the case has one. A null
        // pointer and a model with only its base state are different inputs with the same kind of
        // result.
        core.BuildLoadStepList(*current, c.hasGlobal ? global.get() : nullptr);
        ASSERT_NE(core.StaticMeta(), nullptr);
        std::vector<ListEntry> entries;
        for (const AnalysisMeta::LoadStepInfo& info : core.StaticMeta()->loadSteps)
            entries.push_back({info.name.CStr(), info.source});
        EXPECT_EQ(entries, c.expected);
    }
}

// BuildLoadStepList creates the metadata only if there is none and never clears its list. Calling
// it twice on one core would therefore list the steps twice.
TEST(LoadStepMaps, TheListIsAppendedToTheMetadataTheCoreHolds)
{
    KELCore core;
    KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
    KelTest::AnalysisOf(core).analysisMeta->loadSteps.Append({KTools::String("earlier"), AnalysisMeta::kSourceKel});
    const auto current = ModelWithSteps({"x"});
    core.BuildLoadStepList(*current, nullptr);
    ASSERT_EQ(core.StaticMeta()->loadSteps.Count(), 2);
    EXPECT_EQ(std::string(core.StaticMeta()->loadSteps[0].name.CStr()), "earlier");
    EXPECT_EQ(std::string(core.StaticMeta()->loadSteps[1].name.CStr()), "x");
}

}  // namespace
