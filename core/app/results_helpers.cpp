// Tidying of read results shared by the wrappers: crack-pair contact pressures, the crack-face
// tests, and the renumbering of results and node lists from a joined model back to the local one.
#include <map>
#include <utility>

#include "core/app/kel_core.hpp"
#include "core/app/code_wrapper.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KCore {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::String;

namespace {

constexpr int kTemperature = 4;
constexpr int kContactPressure = 8;
constexpr int kPressure = 16;

using Key = std::pair<int, std::pair<int, int>>;  // node, (load step, substep)

void AveragePass(const Dict<int, int>& partner, FemResults& results)
{
    std::map<Key, double> updates;  // written after the pass: it reads the values as they were
    for (auto it = results.nodalResults.Begin(); it.Valid(); it.Next()) {
        const auto& key = it.Key();
        if (key.type != kContactPressure) continue;
        const int* c = partner.Lookup(key.id);
        if (!c || *c < 0) continue;
        const ResultsId step{key.loadStep, key.subStep};
        const double f = results.GetScalar(key.id, 0, kContactPressure, step);
        const auto at = [&](int node) { return Key{node, {key.loadStep, key.subStep}}; };
        if (results.HasResult(*c, 0, kContactPressure, step)) {
            const double g = results.GetScalar(*c, 0, kContactPressure, step);
            if (f > 0.0 && g > 0.0) {
                updates[at(key.id)] = (f + g) / 2.0;
                updates[at(*c)] = (f + g) / 2.0;
            } else if (g > 0.0) {
                updates[at(key.id)] = g;
            } else if (f > 0.0) {
                updates[at(*c)] = f;
            }
        } else {
            updates[at(*c)] = f;
        }
    }
    for (const auto& [k, v] : updates)
        results.AddScalar(k.first, 0, kContactPressure, v, ResultsId{k.second.first, k.second.second});
}

// The crack nodes: the nodes of "all_crack_node_pairs" and of the "front_temp_nodes_" sets, in
// set order.
List<int> CrackNodes(const FemModel& model)
{
    List<int> nodes;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const auto& set = it.Value();
        const String lower = set.name.ToLower();
        const bool pairs = lower == "all_crack_node_pairs";
        const bool front = FemModel::HasSetNamePrefix(set.name, FemModel::kFrontTempNodesPrefix);
        if (pairs || front) set.GetNodeIds(nodes, false);
    }
    return nodes;
}

bool CrackNodesCarry(FemModel* model, FemResults* results, int step, int type)
{
    if (!model || !results) return false;
    const List<int> nodes = CrackNodes(*model);
    const int count = model->loadSteps.Count();
    for (int i = 0; i < nodes.Count(); ++i) {
        if (!model->FindNode(nodes[i])) continue;
        for (int ls = (step == -1 ? 1 : step); ls <= (step == -1 ? count - 1 : step); ++ls)
            if (results->HasResult(nodes[i], 0, type, ResultsId{ls, -1})) return true;  // the step's last substep
    }
    return false;
}

Dict<int, int> Inverted(const Dict<int, int>& map)
{
    Dict<int, int> out;
    for (auto it = map.Begin(); it.Valid(); it.Next()) out.Insert(it.Value(), it.Key());
    return out;
}

}  // namespace

void CodeWrapper::AverageCrackPairContactPressure(FemModel* model, FemResults* results)
{
    if (!model || !results) return;
    const FemModel::IdSet* set = model->FindNodeSet("all_crack_node_pairs");
    if (!set) return;
    Dict<int, int> partner;
    set->FillIdMap(partner, true);
    AveragePass(partner, *results);
    Dict<int, int> reverse;
    for (auto it = partner.Begin(); it.Valid(); it.Next())
        if (it.Value() >= 0) reverse.Insert(it.Value(), it.Key());
    AveragePass(reverse, *results);
}

void CodeWrapper::DistributeFacePressures(FemModel* model, FemResults* results)
{
    if (!model || !results || !results->HasResultType(kPressure, 1)) return;
    struct FaceValue {
        int face;
        ResultsId step;
        double value;
    };
    List<FaceValue> faces;
    for (auto it = results->elemResults.Begin(); it.Valid(); it.Next()) {
        const auto& key = it.Key();
        if (key.type != kPressure) continue;
        const ResultsId step{key.loadStep, key.subStep};
        faces.Append(FaceValue{key.id, step, results->GetScalar(key.id, 1, kPressure, step)});
    }
    for (int f = 0; f < faces.Count(); ++f) {
        const FaceValue& fv = faces[f];
        const FemModel::Elem* elem = model->elems.Lookup(FemModel::FaceKeyElemId(fv.face));
        if (!elem) continue;
        const int index = FemModel::FaceKeyFaceIndex(fv.face);
        const int count = FemModel::NumFaceNodesOfType(elem->type, index);
        const int* local = FemModel::GetFaceNodesOfType(elem->type, index);
        for (int k = 0; local && k < count; ++k) {
            if (local[k] < 0 || local[k] >= elem->nodes.Count()) continue;
            const int node = elem->nodes[local[k]];
            if (node <= 0) continue;
            double value = fv.value;
            if (results->HasResult(node, 0, kPressure, fv.step))
                value = (results->GetScalar(node, 0, kPressure, fv.step) + fv.value) / 2.0;
            results->AddScalar(node, 0, kPressure, value, fv.step);
        }
    }
    // the nodal pressures are results of their own: readers look for their type
    if (faces.Count() > 0) results->AddResultType(kPressure, 0);
}

bool CodeWrapper::HasCrackFacePressure(FemModel* model, FemResults* results, int step)
{
    if (model && model->modelValues.Contains("crack_face_traction")) return true;
    return CrackNodesCarry(model, results, step, kPressure);
}

bool CodeWrapper::HasCrackNodeTemperature(FemModel* model, FemResults* results, int step)
{
    if (!results || !results->HasResultType(kTemperature, 0)) return false;
    return CrackNodesCarry(model, results, step, kTemperature);
}

void CodeWrapper::MapNodeIdsToSubmodel(List<int>& node_ids, KELCore* core)
{
    if (!core || !core->SubmodelNodeMap()) return;
    const Dict<int, int> back = Inverted(*core->SubmodelNodeMap());
    List<int> mapped;
    for (int i = 0; i < node_ids.Count(); ++i) {
        const int* local = back.Lookup(node_ids[i]);
        if (!local) {
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Error mapping full node IDs back to submodel"));
            return;
        }
        mapped.Append(*local);
    }
    node_ids = mapped;
}

void CodeWrapper::MapResultsToSubmodel(FemResultsPtr& results, KELCore* core)
{
    if (!results || !core || !core->SubmodelNodeMap()) return;
    const Dict<int, int> nodes = Inverted(*core->SubmodelNodeMap());
    const Dict<int, int> elements =
        core->SubmodelElementMap() ? Inverted(*core->SubmodelElementMap()) : Dict<int, int>();
    if (nodes.Count() == 0 && elements.Count() == 0) return;
    results = std::make_unique<FemResults>(results->Extract(nodes, elements, true));
}

void CodeWrapper::NodeCoordinates(const List<int>& node_ids, List<KTools::Vec3D>& points, FemModel* model)
{
    for (int i = 0; i < node_ids.Count(); ++i) {
        const FemModel::Node* node = model ? model->FindNode(node_ids[i]) : nullptr;
        if (!node) {
            points.Clear();
            return;
        }
        points.Append(node->position);
    }
}

}  // namespace KCore
