// The nodal temperature field of a load step and its value inside an element.
#include "coupling/map_bc/temperature_field.hpp"

#include <cmath>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace KTools {

namespace {

using BoundCond = FemModel::BoundCond;

// Whether the model holds the node: a mesh node or a reference node (the pilot of a coupling or
// rigid body), which a deck gives temperatures as any other.
bool HasNode(const FemModel& model, int node) { return model.nodes.Contains(node) || model.refNodes.Contains(node); }

// Calls f with every node of the model, each once: its mesh nodes, then the reference nodes that
// are no mesh node as well.
template <class F>
void ForEachNode(const FemModel& model, F&& f)
{
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) f(it.Key());
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next())
        if (!model.nodes.Contains(it.Key())) f(it.Key());
}

// Sets the values one condition gives, scaled, on the nodes it names.
void Apply(const FemModel& model, const BoundCond& bc, double scale, TemperatureField::Values& out)
{
    auto put = [&](int node, double value) {
        if (!HasNode(model, node)) return;
        TemperatureField::NodeValue v;
        v.value = value * scale;
        v.conditionId = bc.id;
        out.Insert(node, v);
    };
    if (bc.targetKind == BoundCond::kTargetNode) {
        if (bc.hasTable == 0) put(bc.targetId, bc.value[0]);
        return;
    }
    const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
    if (set == nullptr) return;
    if (bc.hasTable != 0) {
        if (bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return;
        const Dict<int, double>& table = set->valueTables[bc.tableIndex];
        for (auto it = table.Begin(); it.Valid(); it.Next()) put(it.Key(), it.Value());
        return;
    }
    if (set->id == 0 || set->name == FemModel::kAllNodesSetName) {
        ForEachNode(model, [&](int node) { put(node, bc.value[0]); });
        return;
    }
    List<int> ids;
    set->GetNodeIds(ids, true);
    for (const int id : ids) put(id, bc.value[0]);
}

}  // namespace

bool TemperatureField::IsNodeTemperature(const BoundCond& bc)
{
    if (bc.type != BoundCond::kTempTable && bc.type != BoundCond::kTemp) return false;
    return bc.targetKind == BoundCond::kTargetNodeSet || bc.targetKind == BoundCond::kTargetNode;
}

bool TemperatureField::IsWholeModel(const FemModel& model, const BoundCond& bc)
{
    if (bc.type != BoundCond::kTemp || bc.hasTable != 0 || bc.targetKind != BoundCond::kTargetNodeSet) return false;
    const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
    return set != nullptr && (set->id == 0 || set->name == FemModel::kAllNodesSetName);
}

bool TemperatureField::HasPartialField(const FemModel& model, int step)
{
    if (step < 0 || step >= model.loadSteps.Count()) return false;
    const FemModel::LoadStep& s = model.loadSteps[step];
    for (int i = 0; i < s.conditionIds.Count(); ++i) {
        const BoundCond* bc = model.boundConds.Lookup(s.conditionIds[i]);
        if (bc != nullptr && IsNodeTemperature(*bc) && !IsWholeModel(model, *bc)) return true;
    }
    return false;
}

TemperatureField::Values TemperatureField::StepValues(const FemModel& model, int step)
{
    Values out;
    if (step < 0 || step >= model.loadSteps.Count()) return out;
    const FemModel::LoadStep& s = model.loadSteps[step];
    // The whole-model temperatures are the default the others override, whatever their order;
    // and a uniform temperature that is only the default of the nodes given none (BFUNIF, TUNIF)
    // lies under a value given to every node (BF on ALL), which it does not change.
    auto rank = [&](const BoundCond& bc) {
        if (!IsWholeModel(model, bc)) return 2;
        return bc.values && bc.values->Contains(ModelValueNames::kUniformTemp) ? 0 : 1;
    };
    for (const int order : {0, 1, 2})
        for (int i = 0; i < s.conditionIds.Count(); ++i) {
            const BoundCond* bc = model.boundConds.Lookup(s.conditionIds[i]);
            if (bc == nullptr || !IsNodeTemperature(*bc) || rank(*bc) != order) continue;
            Apply(model, *bc, i < s.conditionScales.Count() ? s.conditionScales[i] : 1.0, out);
        }
    int nodeCount = 0;
    ForEachNode(model, [&](int) { ++nodeCount; });
    if (out.Count() == nodeCount) return out;
    if (step > 0) {
        const Values base = StepValues(model, 0);
        for (auto it = base.Begin(); it.Valid(); it.Next())
            if (!out.Contains(it.Key())) out.Insert(it.Key(), it.Value());
    } else if (s.values && s.values->Contains(ModelValueNames::kUniformTemp)) {
        NodeValue v;
        v.value = FemModel::GetFloatValue(*s.values, ModelValueNames::kUniformTemp);
        ForEachNode(model, [&](int node) {
            if (!out.Contains(node)) out.Insert(node, v);
        });
    }
    // A field the deck gives on part of the nodes leaves the others at the analysis codes' own
    // default, 0: an ABAQUS node without an initial temperature, a NASTRAN grid of a set without
    // TEMPD, an ANSYS node without TUNIF or TREF. They are as much the field as the nodes named.
    if (out.Count() > 0 && out.Count() < nodeCount)
        ForEachNode(model, [&](int node) {
            if (!out.Contains(node)) out.Insert(node, NodeValue());
        });
    return out;
}

bool TemperatureField::Interpolate(const Values& values, const List<int>& nodes, const double* N, int count,
                                   double& value, int& source)
{
    bool any = false;
    double sum = 0.0;
    double heaviest = -1.0;
    for (int k = 0; k < count && k < nodes.Count(); ++k) {
        const NodeValue* v = values.Lookup(nodes[k]);
        if (v == nullptr) continue;
        any = true;
        sum += N[k] * v->value;
        if (std::abs(N[k]) > heaviest) {
            heaviest = std::abs(N[k]);
            source = v->conditionId;
        }
    }
    if (any) value = sum;
    return any;
}

}  // namespace KTools
