/*
 * Runs KELCore's two temperature mappings on small models built in memory and compares what
 * arrives with a known linear field. A source of ten-node tetrahedra, and for results files a set
 * of nodal or uniform temperatures, is moved into the core's caches under a made-up file name; the
 * mapping is then called with that name and a brick target the test keeps. Whatever a test needs
 * from the source has to be added or read before the move, because the local pointer is empty
 * afterwards. The target's step lists, conditions and value tables are then counted and measured
 * against the field. Log captures are opened before the call, so that the warnings it gives can be
 * counted too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemResults;
using KTools::String;
using KTools::Vec3D;
using BoundCond = FemModel::BoundCond;

// The linear field every case maps: quadratic and linear elements both hold it exactly, so the
// mapped value at any point inside the source mesh is the field itself.
double Field(const Vec3D& p) { return 20.0 + 3.0 * p.x - 1.5 * p.y + 0.25 * p.z; }

// The outside model: [0, 2]^3 in 2 x 2 x 2 cells of ten-node tetrahedra, load steps 0 to 2.
std::unique_ptr<FemModel> Tet10Source()
{
    auto m = std::make_unique<FemModel>();
    // Cells of edge 1 put corner nodes at 0, 1 and 2 and mid-side nodes halfway between, so most
    // target nodes fall between source nodes and have to be interpolated.
    KelTest::BlockMesher(*m).AddBlock({0, 0, 0}, {2, 2, 2}, 2, 2, 2, FemModel::kTet10);
    while (m->loadSteps.Count() < 3) m->AddLoadStep();
    return m;
}

// A TEMP condition with the field as a value table of "all_nodes", in load step `step`.
void AddFieldCondition(FemModel& m, int step, double scale = 1.0)
{
    FemModel::IdSet& all = *m.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    Dict<int, double> table;
    // The scale goes into the table values, not into the step's condition scale, which stays 1.0.
    // At (2, 2, 0) the field is 20 + 6 - 3 = 23, so a scale of 2 stores 46.
    for (auto it = m.nodes.Begin(); it.Valid(); it.Next()) table.Insert(it.Key(), scale * Field(it.Value().position));
    all.valueTables.Append(table);
    BoundCond* bc = m.AddBoundCond(BoundCond::kTempTable, BoundCond::kTargetNodeSet, all.id);
    bc->hasTable = 1;
    // Read after the append, so the index is that of the table just added, even when the set
    // already held others, as it does when one source gets a condition in two steps.
    bc->tableIndex = all.valueTables.Count() - 1;
    m.loadSteps[step].conditionIds.Append(bc->id);
    m.loadSteps[step].conditionScales.Append(1.0);
}

// Adds a condition over all nodes that holds a single number in value[0] and refers to no table.
// With kTempTable it is a uniform TEMP condition, with kTemp a constant temperature. The id is
// returned so that a test can later tell whether the same condition is still in use.
int AddUniformCondition(FemModel& m, int step, int type, double value)
{
    BoundCond* bc = m.AddBoundCond(type, BoundCond::kTargetNodeSet, m.GetOrAddNodeSet(FemModel::kAllNodesSetName)->id);
    bc->value[0] = value;
    m.loadSteps[step].conditionIds.Append(bc->id);
    m.loadSteps[step].conditionScales.Append(1.0);
    return bc->id;
}

// The cracked model stand-in: twenty-node bricks inside the source, corners on its faces.
std::unique_ptr<FemModel> Brick20Target()
{
    auto m = std::make_unique<FemModel>();
    // Three cells along x against the source's two give corners at 2/3 and 4/3, which are no
    // source nodes. The ends at x = 0 and x = 2 lie exactly on the source's outer faces, where a
    // search for the containing element is most easily missed by rounding.
    KelTest::BlockMesher(*m).AddBlock({0, 0.3, 0}, {2, 1.4, 1.7}, 3, 2, 3, FemModel::kBrick20);
    while (m->loadSteps.Count() < 3) m->AddLoadStep();
    return m;
}

// Counts instead of stopping at the first match, so that a condition added twice shows up as 2.
int CountOfType(const FemModel& m, int step, int type)
{
    int n = 0;
    for (int i = 0; i < m.loadSteps[step].conditionIds.Count(); ++i) {
        const BoundCond* bc = m.loadSteps[step].GetBoundCond(i);
        if (bc != nullptr && bc->type == type) ++n;
    }
    return n;
}

// Null when the step has no such condition, so callers assert a count of 1 or a non-null pointer
// before they use the result.
const BoundCond* FirstTemp(const FemModel& m, int step, int type = BoundCond::kTempTable)
{
    for (int i = 0; i < m.loadSteps[step].conditionIds.Count(); ++i) {
        const BoundCond* bc = m.loadSteps[step].GetBoundCond(i);
        if (bc != nullptr && bc->type == type) return bc;
    }
    return nullptr;
}

// The largest difference between the condition's values and scale * Field over every node.
double FieldError(const FemModel& m, const BoundCond& bc, double scale = 1.0)
{
    // The table is looked up in the set the condition itself names, so an index that belongs to
    // another set is noticed.
    const FemModel::IdSet* set = m.FindNodeSetById(bc.targetId);
    EXPECT_NE(set, nullptr);
    EXPECT_EQ(bc.hasTable, 1);
    // The expectations above do not end the function, so the broken cases need their own exit.
    // 1e300 exceeds any tolerance used here and makes the caller's check fail instead of reading
    // outside the list.
    if (set == nullptr || bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return 1e300;
    const Dict<int, double>& table = set->valueTables[bc.tableIndex];
    double worst = 0.0;
    for (auto it = m.nodes.Begin(); it.Valid(); it.Next()) {
        const double* v = table.Lookup(it.Key());
        // A node missing from the table fails the check as well; the comparison therefore covers
        // completeness and not just the values present.
        if (v == nullptr) return 1e300;
        worst = std::max(worst, std::fabs(*v - scale * Field(it.Value().position)));
    }
    return worst;
}

// The plain case: source step 1 goes to target step 2. The two numbers differ, so swapped step
// arguments would not pass.
TEST(FileTemperatures, LinearFieldFromTet10SourceHoldsAtEveryTargetNode)
{
    KCore::KELCore core;
    auto source = Tet10Source();
    AddFieldCondition(*source, 1);
    KelTest::AnalysisOf(core).externalMeshes.Insert(String("outside.inp"), std::move(source));
    auto target = Brick20Target();
    core.MapFileTemperatures(2, target.get(), 1, "outside.inp");
    ASSERT_EQ(CountOfType(*target, 2, BoundCond::kTempTable), 1);
    const BoundCond& bc = *FirstTemp(*target, 2);
    EXPECT_EQ(bc.targetId, target->FindNodeSet(FemModel::kAllNodesSetName)->id);
    EXPECT_LE(FieldError(*target, bc), 1e-10);
    // Entry 0 is the scale appended with the new condition; a missing or different one would
    // change the temperatures even with a correct table.
    EXPECT_EQ(target->loadSteps[2].conditionScales[0], 1.0);
    EXPECT_EQ(target->loadSteps[1].conditionIds.Count(), 0);  // other steps untouched
}

// Each row makes one choice of steps and one starting state of the receiving step, then maps
// twice. The first call checks which step is read and written and whether condition and table are
// reused; the second checks that a repeat adds nothing.
TEST(FileTemperatures, StepSelectionAndConditionReuse)
{
    struct Case {
        const char* name;
        int sourceStep;      // as passed
        int targetStep;      // as passed
        int targetIndex;     // the step that must receive it
        int existing;        // 0 none, 1 TEMP without table, 2 TEMP with a table
        double scale;        // of the field the receiving step must hold
    };
    const Case cases[] = {
        {"step 1 as given", 1, 1, 1, 0, 1.0},
        {"step 0 reads step 1", 0, 1, 1, 0, 1.0},
        {"negative source step reads step 1", -4, 1, 1, 0, 1.0},
        {"step 2 of the source", 2, 1, 1, 0, 2.0},
        {"target counted from the end", 1, -1, 2, 0, 1.0},
        {"TEMP without table gets a new table", 1, 1, 1, 1, 1.0},
        {"TEMP with a table is refilled", 1, 1, 1, 2, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        auto source = Tet10Source();
        AddFieldCondition(*source, 1);
        // Step 2 holds twice the field, so reading the wrong source step gives errors of the
        // field's own size, about 20, and not a near miss.
        AddFieldCondition(*source, 2, 2.0);
        KelTest::AnalysisOf(core).externalMeshes.Insert(String("s.inp"), std::move(source));
        auto target = Brick20Target();
        // A TEMP condition with only the number 7.0: the mapping has to keep the condition and
        // give it a table.
        if (c.existing == 1) AddUniformCondition(*target, c.targetIndex, BoundCond::kTempTable, 7.0);
        // The old table holds -5 times the field, so any value left over from it is far outside
        // the tolerance.
        if (c.existing == 2) AddFieldCondition(*target, c.targetIndex, -5.0);
        // The set may not exist yet in a target without conditions, hence the call that adds it;
        // the count is then taken from an existing set in every row.
        const int tablesBefore = target->GetOrAddNodeSet(FemModel::kAllNodesSetName)->valueTables.Count();
        const int condsBefore = target->boundConds.Count();
        core.MapFileTemperatures(c.targetStep, target.get(), c.sourceStep, "s.inp");
        ASSERT_EQ(CountOfType(*target, c.targetIndex, BoundCond::kTempTable), 1);
        EXPECT_LE(FieldError(*target, *FirstTemp(*target, c.targetIndex), c.scale), 1e-10);
        const int tablesAfter = target->FindNodeSet(FemModel::kAllNodesSetName)->valueTables.Count();
        // Only a condition that already had a table saves a new one. A condition without a table
        // is reused but still adds a table, so the two counts below differ in that row.
        EXPECT_EQ(tablesAfter, tablesBefore + (c.existing == 2 ? 0 : 1));
        EXPECT_EQ(target->boundConds.Count(), condsBefore + (c.existing == 0 ? 1 : 0));
        // A second call refills the same condition and table.
        core.MapFileTemperatures(c.targetStep, target.get(), c.sourceStep, "s.inp");
        EXPECT_EQ(CountOfType(*target, c.targetIndex, BoundCond::kTempTable), 1);
        EXPECT_EQ(target->FindNodeSet(FemModel::kAllNodesSetName)->valueTables.Count(), tablesAfter);
        EXPECT_LE(FieldError(*target, *FirstTemp(*target, c.targetIndex), c.scale), 1e-10);
    }
}

// A source condition without a table carries its number over directly. No interpolation takes
// part, so the comparison is exact, and hasTable has to stay 0 on the new condition.
TEST(FileTemperatures, UniformValueIsCopied)
{
    KCore::KELCore core;
    auto source = Tet10Source();
    AddUniformCondition(*source, 1, BoundCond::kTempTable, 321.5);
    KelTest::AnalysisOf(core).externalMeshes.Insert(String("s.inp"), std::move(source));
    auto target = Brick20Target();
    core.MapFileTemperatures(1, target.get(), 1, "s.inp");
    const BoundCond* bc = FirstTemp(*target, 1);
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->value[0], 321.5);
    EXPECT_EQ(bc->hasTable, 0);
}

// Each row breaks one link of the chain: the file name, the type of the source condition, the
// source step or the target step. In all of them the target has to end without any condition.
TEST(FileTemperatures, NothingChangesWithoutASourceConditionOrCachedFile)
{
    struct Case {
        const char* name;
        const char* file;
        int sourceStep;
        int targetStep;
    };
    const Case cases[] = {
        {"name not cached", "other.inp", 1, 1},
        {"source step holds only a constant temperature", "s.inp", 1, 1},
        {"source step beyond the model", "s.inp", 9, 1},
        {"target step beyond the model", "s.inp", 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        auto source = Tet10Source();
        // Step 1 has a temperature, but of type kTemp, and the file mapping looks for kTempTable
        // only. Step 2 has a proper field, so in the row with target step 7 nothing but the target
        // step is at fault.
        AddUniformCondition(*source, 1, BoundCond::kTemp, 50.0);
        AddFieldCondition(*source, 2);
        KelTest::AnalysisOf(core).externalMeshes.Insert(String("s.inp"), std::move(source));
        auto target = Brick20Target();
        KelTest::LogCapture log;
        core.MapFileTemperatures(c.targetStep, target.get(), c.sourceStep, c.file);
        EXPECT_EQ(target->boundConds.Count(), 0);
        // The lists are checked in every step, since an id appended to the wrong step would not
        // show in a check of the requested one alone.
        for (int s = 0; s < target->loadSteps.Count(); ++s) EXPECT_EQ(target->loadSteps[s].conditionIds.Count(), 0);
        if (String(c.file) == "other.inp") {
            EXPECT_EQ(log.Warnings("other.inp was not read; nothing mapped"), 1);
        }
    }
}

// Outside results on the tet10 source: the field as nodal temperatures in (1, 1) and twice the
// field in (1, 3); `skipMidside` leaves the mid-side nodes without a value.
std::unique_ptr<FemResults> FieldResults(const FemModel& mesh, bool skipMidside)
{
    Dict<int, int> midside;
    mesh.CollectMidsideNodes(midside);
    auto r = std::make_unique<FemResults>();
    r->AddResultType(FemResults::kTemperature, FemResults::kNodalGroup);
    for (auto it = mesh.nodes.Begin(); it.Valid(); it.Next()) {
        // Only corner nodes keep their temperatures then, which is what makes the mapping turn the
        // mesh linear.
        if (skipMidside && midside.Contains(it.Key())) continue;
        const double t = Field(it.Value().position);
        r->AddScalar(it.Key(), FemResults::kNodalGroup, FemResults::kTemperature, t, {1, 1});
        r->AddScalar(it.Key(), FemResults::kNodalGroup, FemResults::kTemperature, 2.0 * t, {1, 3});
    }
    // Substep 2 is registered last and has no temperatures. A -1 that picked the latest registered
    // substep instead of the highest one would therefore map zeros and not twice the field.
    r->RegisterStep({1, 2});
    return r;
}

// Rows differ in the substep asked for and in whether mid-side temperatures exist. The scale tells
// which substep was read: 1.0 for (1, 1), 2.0 for (1, 3).
TEST(ResultTemperatures, NodalTemperaturesMapOntoEveryTargetNode)
{
    struct Case {
        const char* name;
        bool skipMidside;
        int subStep;
        double scale;
    };
    const Case cases[] = {
        {"quadratic source", false, 1, 1.0},
        {"last substep by -1", false, -1, 2.0},
        {"substep 3", false, 3, 2.0},
        {"mid-side temperatures missing: made linear", true, 1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        auto mesh = Tet10Source();
        // Built while the mesh is still held here; two lines on it belongs to the core.
        auto results = FieldResults(*mesh, c.skipMidside);
        KelTest::AnalysisOf(core).externalMeshes.Insert(String("m.cdb"), std::move(mesh));
        KelTest::AnalysisOf(core).externalResults.Insert(String("r.dtp"), std::move(results));
        auto target = Brick20Target();
        KelTest::LogCapture log;
        core.MapResultTemperatures("m.cdb", "r.dtp", 1, c.subStep, 2, target.get());
        ASSERT_EQ(CountOfType(*target, 2, BoundCond::kTempTable), 1);
        EXPECT_LE(FieldError(*target, *FirstTemp(*target, 2), c.scale), 1e-10);
        const FemModel& cached = *core.ExternalMesh(String("m.cdb"));
        // Many mid-side nodes lack a value, yet exactly one warning is expected, because the
        // search stops at the first of them.
        EXPECT_EQ(log.Warnings("No midside node temperature; collapsing to linear elements"), c.skipMidside ? 1 : 0);
        // The mesh in the cache itself has to be linear afterwards, and has to stay quadratic when
        // all the values were there.
        EXPECT_EQ(cached.HasQuadraticElems(), !c.skipMidside);
        EXPECT_FALSE(target->loadSteps[2].GetBoundCond(0)->values);  // no NASTRAN set id
    }
}

// The step exists but holds no temperature at all. Each source node then counts as 0.0, and the
// target still gets a condition with a full table, not an empty one.
TEST(ResultTemperatures, NodesWithoutTemperatureCountAsZero)
{
    KCore::KELCore core;
    auto mesh = Tet10Source();
    auto results = std::make_unique<FemResults>();
    results->RegisterStep({1, 1});
    KelTest::AnalysisOf(core).externalMeshes.Insert(String("m.cdb"), std::move(mesh));
    KelTest::AnalysisOf(core).externalResults.Insert(String("r.dtp"), std::move(results));
    auto target = Brick20Target();
    core.MapResultTemperatures("m.cdb", "r.dtp", 1, 1, 1, target.get());
    const BoundCond* bc = FirstTemp(*target, 1);
    ASSERT_NE(bc, nullptr);
    const Dict<int, double>& table = target->FindNodeSetById(bc->targetId)->valueTables[bc->tableIndex];
    // Checked before the values, since the loop below would pass on an empty table.
    EXPECT_EQ(table.Count(), target->nodes.Count());
    for (auto it = table.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value(), 0.0);
}

// Two separate cores: in the first the step already has a TEMP condition with a table, which must
// be refilled; in the second it has none, and the condition added must take the step's set id.
TEST(ResultTemperatures, ExistingTempConditionIsRefilledAndNastranSetIdGiven)
{
    {
        KCore::KELCore core;
        auto mesh = Tet10Source();
        auto results = FieldResults(*mesh, false);
        KelTest::AnalysisOf(core).externalMeshes.Insert(String("m.cdb"), std::move(mesh));
        KelTest::AnalysisOf(core).externalResults.Insert(String("r.dtp"), std::move(results));
        auto target = Brick20Target();
        // Values of -3 times the field stand in the table beforehand, so the error check passes
        // only if they were all replaced.
        AddFieldCondition(*target, 1, -3.0);
        const int tables = target->FindNodeSet(FemModel::kAllNodesSetName)->valueTables.Count();
        core.MapResultTemperatures("m.cdb", "r.dtp", 1, 1, 1, target.get());
        EXPECT_EQ(CountOfType(*target, 1, BoundCond::kTempTable), 1);
        EXPECT_EQ(target->boundConds.Count(), 1);
        EXPECT_EQ(target->FindNodeSet(FemModel::kAllNodesSetName)->valueTables.Count(), tables);
        EXPECT_LE(FieldError(*target, *FirstTemp(*target, 1)), 1e-10);
    }
    {
        KCore::KELCore core;
        auto mesh = Tet10Source();
        auto results = FieldResults(*mesh, false);
        KelTest::AnalysisOf(core).externalMeshes.Insert(String("m.cdb"), std::move(mesh));
        KelTest::AnalysisOf(core).externalResults.Insert(String("r.dtp"), std::move(results));
        auto target = Brick20Target();
        // Both settings are needed: the id is written only for a step with case control and a set
        // id above 0.
        target->loadSteps[1].caseControl = true;
        target->loadSteps[1].initTempSetId = 44;
        core.MapResultTemperatures("m.cdb", "r.dtp", 1, 1, 1, target.get());
        const BoundCond* bc = FirstTemp(*target, 1);
        ASSERT_NE(bc, nullptr);
        ASSERT_TRUE(bc->values);
        EXPECT_EQ(FemModel::GetIntValue(*bc->values, "nas_sid"), 44);
    }
}

// With a uniform temperature in the results, the value belongs in a kTemp condition whatever else
// the step holds. The rows combine a TEMP condition and a constant one, present or absent, to
// cover reuse, adding and the warning.
TEST(ResultTemperatures, UniformTemperatureGoesIntoTheConstantCondition)
{
    struct Case {
        const char* name;
        bool tempTableFirst;   // a TEMP condition before the constant one
        bool constantThere;    // a constant-temperature condition already in the step
    };
    const Case cases[] = {
        {"none: one added", false, false},
        {"constant there: only its value changes", false, true},
        {"TEMP before constant: warned, both stay", true, true},
        {"TEMP only: warned, constant added", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        // The mesh has to be cached although a uniform temperature needs no mapping, because its
        // lookup comes first and ends the call when it fails.
        KelTest::AnalysisOf(core).externalMeshes.Insert(String("m.cdb"), Tet10Source());
        auto results = std::make_unique<FemResults>();
        results->uniformTemps.Insert({4, 2}, 612.0);
        results->RegisterStep({4, 2});
        KelTest::AnalysisOf(core).externalResults.Insert(String("r.dtp"), std::move(results));
        auto target = Brick20Target();
        if (c.tempTableFirst) AddFieldCondition(*target, 1);
        int constantId = -1;
        if (c.constantThere) constantId = AddUniformCondition(*target, 1, BoundCond::kTemp, 1.0);
        // A copy, not a reference: the call may append to the step's own list, and the old length
        // is needed for comparison.
        const KTools::List<int> before = target->loadSteps[1].conditionIds;
        KelTest::LogCapture log;
        core.MapResultTemperatures("m.cdb", "r.dtp", 4, 2, 1, target.get());
        EXPECT_EQ(log.Warnings("Load step has temperature bc, but constant temperature required"),
                  c.tempTableFirst ? 1 : 0);
        ASSERT_EQ(CountOfType(*target, 1, BoundCond::kTemp), 1);
        const BoundCond* bc = FirstTemp(*target, 1, BoundCond::kTemp);
        EXPECT_EQ(bc->value[0], 612.0);
        EXPECT_EQ(CountOfType(*target, 1, BoundCond::kTempTable), c.tempTableFirst ? 1 : 0);
        if (c.constantThere) {
            // The same id shows that the value was written into the existing condition and not
            // into a replacement.
            EXPECT_EQ(bc->id, constantId);
            EXPECT_EQ(target->loadSteps[1].conditionIds.Count(), before.Count());
        } else {
            EXPECT_EQ(target->loadSteps[1].conditionIds.Count(), before.Count() + 1);
            EXPECT_EQ(bc->targetId, target->FindNodeSet(FemModel::kAllNodesSetName)->id);
        }
    }
}

// The mesh is looked up before the results. With neither cached the warning names the mesh, and
// with the mesh cached it names the results file.
TEST(ResultTemperatures, UncachedFilesMapNothing)
{
    for (const bool meshCached : {false, true}) {
        KCore::KELCore core;
        if (meshCached) KelTest::AnalysisOf(core).externalMeshes.Insert(String("m.cdb"), Tet10Source());
        auto target = Brick20Target();
        KelTest::LogCapture log;
        core.MapResultTemperatures("m.cdb", "r.dtp", 1, 1, 1, target.get());
        EXPECT_EQ(target->boundConds.Count(), 0);
        EXPECT_EQ(log.Warnings(meshCached ? "r.dtp was not read; nothing mapped" : "m.cdb was not read; nothing mapped"),
                  1);
    }
}

}  // namespace
