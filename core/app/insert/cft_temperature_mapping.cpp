// Temperatures of outside models and results files carried onto the load steps that crack-face
// tractions created. The files were read by the application of the tractions and are looked up
// in the core's caches by the name the traction gives; a name not cached maps nothing, since any
// other model or results would put a wrong field on the crack faces.
#include <algorithm>

#include "coupling/map_bc/map_bc.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KCore {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemResults;
using KTools::String;

namespace {

using BoundCond = FemModel::BoundCond;

// Load step i of the model, a negative i counting from the end; null outside the list.
FemModel::LoadStep* StepAt(FemModel& model, int i)
{
    // With three steps, -1 becomes 2, the last one, while -4 becomes -1 and 3 stays 3, so both of
    // these give null.
    const int n = model.loadSteps.Count();
    if (i < 0) i += n;
    return i >= 0 && i < n ? &model.loadSteps[i] : nullptr;
}

// The step's first condition of the type, in list order; null when it has none.
BoundCond* FirstOfType(const FemModel::LoadStep& step, int type)
{
    for (int i = 0; i < step.conditionIds.Count(); ++i) {
        BoundCond* bc = step.GetBoundCond(i);
        if (bc != nullptr && bc->type == type) return bc;
    }
    return nullptr;
}

// The two lists run in parallel: entry i of the scales belongs to entry i of the ids, so both have
// to grow together.
void AppendToStep(FemModel::LoadStep& step, const BoundCond& bc)
{
    step.conditionIds.Append(bc.id);
    step.conditionScales.Append(1.0);
}

// The value table a condition refers to in its node set; null when the reference is broken.
Dict<int, double>* ConditionTable(const BoundCond& bc)
{
    // Null is also the answer for a condition that has no table at all; a caller that must tell
    // this from a broken reference has to read hasTable itself.
    if (bc.hasTable == 0) return nullptr;
    FemModel::IdSet* set = bc.GetNodeSet();
    if (set == nullptr || bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return nullptr;
    return &set->valueTables[bc.tableIndex];
}

// Puts mapped values into the condition: into the table it already refers to, else into a new
// table of the target's "all_nodes" set.
void StoreTable(BoundCond& bc, FemModel::IdSet& allNodes, const Dict<int, double>& values)
{
    // An existing table is overwritten in place, so mapping onto the same step again does not pile
    // up tables in the set.
    if (Dict<int, double>* table = ConditionTable(bc)) {
        *table = values;
        return;
    }
    allNodes.valueTables.Append(values);
    bc.hasTable = 1;
    bc.tableIndex = allNodes.valueTables.Count() - 1;
}

void WarnNotCached(const char* what, const String& name)
{
    KTools::Logger::Instance().Warning(KTools::Translate("Temperature mapping: %s %s was not read; nothing mapped"),
                                       KTools::Translate(what), name.CStr());
}

}  // namespace

// Takes the first kTempTable condition of the source step: a value table is interpolated at the
// target's nodes through MapBc, a single value is carried over unchanged. Every early return comes
// before a condition is added, so a call that maps nothing leaves the target's conditions as they
// were.
void KELCore::MapFileTemperatures(int targetStep, FemModel* target, int sourceStep, const String& meshFile)
{
    if (target == nullptr) return;
    std::unique_ptr<FemModel>* cached = externalMeshes.Lookup(meshFile);
    if (cached == nullptr || !*cached) {
        WarnNotCached("mesh file", meshFile);
        return;
    }
    FemModel& source = **cached;
    // Source steps below 1 are raised to 1, so -4 reads step 1. Counting from the end therefore
    // works for the target step only.
    const FemModel::LoadStep* from = StepAt(source, std::max(sourceStep, 1));
    FemModel::LoadStep* to = StepAt(*target, targetStep);
    if (from == nullptr || to == nullptr) return;
    const BoundCond* sourceBc = FirstOfType(*from, BoundCond::kTempTable);
    if (sourceBc == nullptr) return;
    FemModel::IdSet& targetAll = *target->GetOrAddNodeSet(FemModel::kAllNodesSetName);
    const Dict<int, double>* sourceTable = ConditionTable(*sourceBc);
    const bool fromTable = sourceBc->hasTable != 0;
    const double uniform = sourceBc->value[0];
    // hasTable is set but the lookup gave null, so the reference is broken. Going on would hand a
    // null table to the mapper below.
    if (fromTable && sourceTable == nullptr) {
        KTools::Logger::Instance().Warning(
            KTools::Translate("Temperature mapping: condition %s of %s refers to no value table; nothing mapped"),
            sourceBc->name.CStr(), meshFile.CStr());
        return;
    }
    Dict<int, double> mapped;
    if (fromTable) {
        KTools::MapBc mapper(&source, target);
        mapper.MapNodalValues(mapped, targetAll, *sourceTable);
    }

    BoundCond* bc = FirstOfType(*to, BoundCond::kTempTable);
    if (bc == nullptr) {
        // The new condition refers to the same set that StoreTable appends to; otherwise the
        // stored table index would count in the wrong set.
        bc = target->AddBoundCond(BoundCond::kTempTable, BoundCond::kTargetNodeSet, targetAll.id);
        AppendToStep(*to, *bc);
    }
    if (fromTable) StoreTable(*bc, targetAll, mapped);
    else bc->value[0] = uniform;
}

// Looks for a constant temperature first and writes it to a kTemp condition; failing that, it maps
// nodal temperatures into the table of a kTempTable condition. Both files must be cached even for
// a constant, which does not use the mesh.
void KELCore::MapResultTemperatures(const String& meshFile, const String& resultsFile, int loadStep, int subStep,
                                    int targetStep, FemModel* target)
{
    if (target == nullptr) return;
    std::unique_ptr<FemModel>* cachedMesh = externalMeshes.Lookup(meshFile);
    if (cachedMesh == nullptr || !*cachedMesh) {
        WarnNotCached("mesh file", meshFile);
        return;
    }
    std::unique_ptr<FemResults>* cachedResults = externalResults.Lookup(resultsFile);
    if (cachedResults == nullptr || !*cachedResults) {
        WarnNotCached("results file", resultsFile);
        return;
    }
    FemModel& mesh = **cachedMesh;
    const FemResults& results = **cachedResults;
    FemModel::LoadStep* to = StepAt(*target, targetStep);
    if (to == nullptr) return;
    KTools::ResultsId key{loadStep, subStep};
    // Turns a relative step into the stored one, such as substep -1 into the last substep. A step
    // the results do not have keeps the key as passed.
    if (results.HasStep(key)) key = results.StepKey(key);
    KTools::Logger& log = KTools::Logger::Instance();

    if (results.HasConstantTemperature(key)) {
        const double T = results.ConstantTemperature(key);
        // The search ends at the first kTemp condition, so a kTempTable condition is warned about
        // only when it comes earlier in the list or when there is no kTemp at all. It stays in the
        // step either way.
        for (int i = 0; i < to->conditionIds.Count(); ++i) {
            BoundCond* bc = to->GetBoundCond(i);
            if (bc == nullptr) continue;
            if (bc->type == BoundCond::kTemp) {
                bc->value[0] = T;
                return;
            }
            if (bc->type == BoundCond::kTempTable)
                log.Warning("%s", KTools::Translate("Load step has temperature bc, but constant temperature required"));
        }
        const int allNodes = target->GetOrAddNodeSet(FemModel::kAllNodesSetName)->id;
        BoundCond* bc = target->AddBoundCond(BoundCond::kTemp, BoundCond::kTargetNodeSet, allNodes);
        bc->value[0] = T;
        AppendToStep(*to, *bc);
        return;
    }

    if (mesh.HasQuadraticSolids()) {
        Dict<int, int> midside;
        mesh.CollectMidsideNodes(midside);
        for (auto it = midside.Begin(); it.Valid(); it.Next()) {
            // One mid-side node without a value is enough to make the mesh linear. Left quadratic,
            // that node would enter as 0.0, and an edge with 100 at both ends would read 0 in its
            // middle.
            if (results.HasResult(it.Key(), FemResults::kNodalGroup, FemResults::kTemperature, key)) continue;
            log.Warning("%s", KTools::Translate("No midside node temperature; collapsing to linear elements"));
            // This changes the cached mesh itself, so later calls with the same mesh file see
            // linear elements. The loop stops right after, since nothing is left to check.
            mesh.MakeLinear(midside);
            break;
        }
    }
    Dict<int, double> table;
    FemModel::IdSet::Iterator nodes;
    mesh.GetOrAddNodeSet(FemModel::kAllNodesSetName)->NewNodeIterator(nodes);
    for (nodes.First(); nodes.More(); nodes.Next()) {
        const int id = nodes.Current();
        const bool has = results.HasResult(id, FemResults::kNodalGroup, FemResults::kTemperature, key);
        // Every node of the set gets an entry; a node without a temperature counts as 0.0.
        table.Insert(id, has ? results.GetScalar(id, FemResults::kNodalGroup, FemResults::kTemperature, key) : 0.0);
    }
    FemModel::IdSet& targetAll = *target->GetOrAddNodeSet(FemModel::kAllNodesSetName);
    Dict<int, double> mapped;
    {
        KTools::MapBc mapper(&mesh, target);
        mapper.MapNodalValues(mapped, targetAll, table);
    }
    if (BoundCond* bc = FirstOfType(*to, BoundCond::kTempTable)) {
        StoreTable(*bc, targetAll, mapped);
        return;
    }
    BoundCond* bc = target->AddBoundCond(BoundCond::kTempTable, BoundCond::kTargetNodeSet, targetAll.id);
    AppendToStep(*to, *bc);
    StoreTable(*bc, targetAll, mapped);
    // Reached only for a condition added here: a reused one has returned above and keeps its own
    // values.
    if (to->caseControl && to->initTempSetId > 0) FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", to->initTempSetId);
}

}  // namespace KCore
