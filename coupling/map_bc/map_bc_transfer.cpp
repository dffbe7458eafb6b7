// Copying the definitions of the old model into the new one: numbered sets keep their numbers,
// conditions are retargeted to the carried sets, constraints and load steps follow, and every
// set that is refilled by location is recreated empty and registered by name.
#include <algorithm>
#include <cstring>
#include <vector>

#include "coupling/map_bc/map_bc.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;
using BoundCond = FemModel::BoundCond;

constexpr const char* kNodeListPrefix = "nodelist_";
constexpr const char* kNodeSetPrefix = "nodeset_";
constexpr const char* kSurfacePrefix = "surface_";

// The number after prefix when name starts with it and has at least minLength characters.
bool NumberedName(const String& name, const char* prefix, int minLength, int& number)
{
    const int prefixLength = static_cast<int>(std::strlen(prefix));
    if (name.Length() < minLength || std::strncmp(name.CStr(), prefix, static_cast<std::size_t>(prefixLength)) != 0)
        return false;
    number = AtoiC(name.CStr() + prefixLength);
    return true;
}

bool NumberedNodeSetName(const String& name, int& number)
{
    return NumberedName(name, kNodeListPrefix, 10, number) || NumberedName(name, kNodeSetPrefix, 9, number);
}

bool SameIds(const List<int>& a, const List<int>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool IsTempType(int type) { return type >= BoundCond::kTempTable && type <= BoundCond::kTempFunc; }
bool IsForceType(int type) { return type >= BoundCond::kForceTable && type <= BoundCond::kMomentFunc; }

// Whether a condition of the model acts through the node set.
bool ConditionActsThrough(const FemModel& model, const IdSet& set)
{
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next())
        if (it.Value().targetKind == BoundCond::kTargetNodeSet && it.Value().targetId == set.id) return true;
    return false;
}

// A named string value when present and of the string kind.
bool StringValue(const FemModel::ValueDictPtr& values, const char* name, String& out)
{
    if (!values) return false;
    const std::unique_ptr<FemModel::Value>* held = values->Lookup(name);
    if (held == nullptr || !*held || (*held)->TypeCode() != FemModel::kValueString) return false;
    FemModel::GetStringValue(*values, out, name);
    return true;
}

}  // namespace

List<String> ConstraintSurfaceNames(const FemModel& model)
{
    List<String> names;
    const auto byText = [](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; };
    std::vector<String> ties, pairs;
    for (auto it = model.ties.Begin(); it.Valid(); it.Next()) ties.push_back(it.Key());
    for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) pairs.push_back(it.Key());
    std::sort(ties.begin(), ties.end(), byText);
    std::sort(pairs.begin(), pairs.end(), byText);
    for (const String& name : ties) {
        const FemModel::Tie& tie = *model.ties.Lookup(name);
        for (const String& s : tie.mainSurfaces) names.AppendUnique(s);
        for (const String& s : tie.mateSurfaces) names.AppendUnique(s);
    }
    for (const String& name : pairs) {
        const FemModel::ContactPair& pair = *model.contactPairs.Lookup(name);
        for (const String& s : pair.mainSurfaces) names.AppendUnique(s);
        for (const String& s : pair.mateSurfaces) names.AppendUnique(s);
    }
    std::vector<int> couplings;
    for (auto it = model.couplings.Begin(); it.Valid(); it.Next()) couplings.push_back(it.Key());
    std::sort(couplings.begin(), couplings.end());
    for (const int id : couplings)
        if (!model.couplings.Lookup(id)->surface.IsEmpty()) names.AppendUnique(model.couplings.Lookup(id)->surface);
    return names;
}

bool HoldsEveryNode(const FemModel& model, const IdSet& set)
{
    if ((set.flags & IdSet::kUnion) != 0) return false;
    if ((set.flags & IdSet::kWholeModel) != 0) return true;
    const int count = model.nodes.Count();
    if (count == 0 || set.Count() != count) return false;
    List<int> ids;
    set.GetNodeIds(ids, true);
    long long low = ids[0], high = ids[0];
    for (const int id : ids) {
        if (!model.nodes.Contains(id)) return false;
        low = std::min<long long>(low, id);
        high = std::max<long long>(high, id);
    }
    // Every member a node and as many members as nodes: only a repeated id leaves one out.
    std::vector<unsigned char> seen(static_cast<std::size_t>(high - low + 1), 0);
    for (const int id : ids) {
        unsigned char& held = seen[static_cast<std::size_t>(id - low)];
        if (held != 0) return false;
        held = 1;
    }
    return true;
}

// ----- Carrying named items -----

int MapBc::CarryNodeSet(const String& name, int bcId, int wantedId)
{
    int id = -1;
    if (SetEntry* entry = nodeSetRegistry.Lookup(name)) {
        entry->bcIds.Append(bcId);
        id = entry->id;
    } else if (const SetEntry* refEntry = refNodeSetRegistry.Lookup(name)) {
        id = refEntry->id;
    } else if (const int* every = everyNodeSets.Lookup(name)) {
        id = *every;
    } else {
        const IdSet* oldSet = oldModel->FindNodeSet(name);
        if (oldSet == nullptr) return -1;
        // Set 0 is the whole-model set of every model: a number 0 cannot displace it.
        id = wantedId >= 1 ? wantedId : newModel->highestIds.nodeSet + 1;
        if (id < 1) id = 1;
        IdSet* made = newModel->ReplaceNodeSet(id, name, *oldSet);
        id = made->id;
        List<int> ids;
        oldSet->GetNodeIds(ids, true);
        if (ids.Count() > 0 && oldModel->refNodes.Contains(ids[0])) {
            refNodeSetRegistry.Insert(name, SetEntry{id, {}});
        } else if (bcId < 0 && !ConditionActsThrough(*oldModel, *oldSet) && HoldsEveryNode(*oldModel, *oldSet)) {
            // No place to match: the set of every old node is every new node. Matched by place
            // it would walk each element round each of its nodes for the same nodes.
            made->Clear();
            made->flags &= ~static_cast<std::uint32_t>(IdSet::kWholeModel | IdSet::kUnion | IdSet::kRanges);
            FillWithEveryNewNode(*made);
            everyNodeSets.Insert(name, id);
        } else {
            made->Clear();
            made->flags &= ~static_cast<std::uint32_t>(IdSet::kWholeModel | IdSet::kUnion | IdSet::kRanges);
            SetEntry entry{id, {}};
            entry.bcIds.Append(bcId);
            nodeSetRegistry.Insert(name, entry);
        }
    }
    if (bcId >= 0) {
        const BoundCond* bc = oldModel->boundConds.Lookup(bcId);
        const IdSet* oldSet = oldModel->FindNodeSet(name);
        // Forces on whole faces travel as pressures; forces on nodes that span no face are
        // concentrated loads, carried node by node after the location mapping.
        if (bc != nullptr && oldSet != nullptr && bc->hasTable != 0 && IsForceType(bc->type) &&
            oldModel->FindFacesOfNodeSet(*oldSet).Count() > 0) {
            ForcesToPressures(*oldSet, id, bc->tableIndex);
            convertedForceSets.Insert(name, id);
        }
    }
    return id;
}

int MapBc::CarryElemSet(const String& name, int bcId)
{
    if (SetEntry* entry = elemSetRegistry.Lookup(name)) {
        entry->bcIds.Append(bcId);
        return entry->id;
    }
    const IdSet* oldSet = oldModel->FindElemSet(name);
    if (oldSet == nullptr) return -1;
    // A section's set the new model made already is the one a condition acts through: a
    // second, empty set of the same name would take the condition away from its elements.
    if (const IdSet* made = newModel->FindElemSet(name); made != nullptr && made->id != 0) {
        SetEntry entry{made->id, {}};
        entry.bcIds.Append(bcId);
        elemSetRegistry.Insert(name, entry);
        return made->id;
    }
    // The whole-model set counts: element sets are numbered from 0.
    int id = newModel->elemSets.Count();
    while (newModel->elemSets.Contains(id)) ++id;
    IdSet* made = newModel->AddElemSetRecord(id, name, *oldSet);
    made->Clear();
    made->flags &= ~static_cast<std::uint32_t>(IdSet::kWholeModel | IdSet::kUnion | IdSet::kRanges);
    SetEntry entry{made->id, {}};
    entry.bcIds.Append(bcId);
    elemSetRegistry.Insert(name, entry);
    return made->id;
}

int MapBc::CarrySurfSet(const String& name, int bcId, int wantedId)
{
    if (SetEntry* entry = surfSetRegistry.Lookup(name)) {
        entry->bcIds.Append(bcId);
        return entry->id;
    }
    const int* oldId = oldModel->surfSetNames.Lookup(name);
    const IdSet* oldSet = oldId != nullptr ? oldModel->surfSets.Lookup(*oldId) : nullptr;
    if (oldSet == nullptr) return -1;
    const int id = wantedId >= 0 ? wantedId : newModel->highestIds.surfSet + 1;
    IdSet* made = newModel->ReplaceSurfSet(id, name, *oldSet);
    made->Clear();
    made->flags &= ~static_cast<std::uint32_t>(IdSet::kUnion | IdSet::kRanges);
    SetEntry entry{made->id, {}};
    entry.bcIds.Append(bcId);
    surfSetRegistry.Insert(name, entry);
    return made->id;
}

int MapBc::CarrySurface(const String& name, int bcId)
{
    if (SetEntry* entry = surfaceRegistry.Lookup(name)) {
        entry->bcIds.Append(bcId);
        return entry->id;
    }
    const int* oldId = oldModel->surfaceNames.Lookup(name);
    const FemModel::Surface* oldSurface = oldId != nullptr ? oldModel->surfaces.Lookup(*oldId) : nullptr;
    if (oldSurface == nullptr) return -1;
    FemModel::Surface copy = *oldSurface;
    if (copy.type == FemModel::Surface::kNodeBased) {
        for (int& setId : copy.setIds) {
            const IdSet* set = oldModel->FindNodeSetById(setId);
            if (set != nullptr) setId = CarryNodeSet(set->name, bcId, -1);
        }
    } else if (copy.type == FemModel::Surface::kElementBased && copy.setIds.Count() > 0) {
        const IdSet* first = oldModel->surfSets.Lookup(copy.setIds[0]);
        if (first != nullptr) {
            const String firstName = first->name;
            const int id1 = CarrySurfSet(firstName, bcId, -1);
            List<String> aliases;
            carriedSurfSets.Insert(firstName, firstName);
            for (const int setId : copy.setIds) {
                const IdSet* set = oldModel->surfSets.Lookup(setId);
                if (set == nullptr) continue;
                aliases.Append(set->name);
                carriedSurfSets.Insert(set->name, firstName);
            }
            surfaceAliases.Insert(firstName, aliases);
            copy.setIds.Clear();
            copy.setIds.Append(id1);
        }
    }
    FemModel::Surface* made = newModel->AddSurfaceRecord(copy.id, copy);
    SetEntry entry{made->id, {}};
    entry.bcIds.Append(bcId);
    surfaceRegistry.Insert(name, entry);
    return made->id;
}

void MapBc::FillWithEveryNewNode(IdSet& set) const
{
    for (auto node = newModel->nodes.Begin(); node.Valid(); node.Next()) set.AddId(node.Key());
}

// ----- The transfer -----

bool MapBc::TransferDefinitions()
{
    // 1, 2: numbered node and surface sets keep their numbers.
    for (auto it = oldModel->nodeSets.Begin(); it.Valid(); it.Next()) {
        const String name = it.Value().name;
        int number = 0;
        if (NumberedNodeSetName(name, number)) CarryNodeSet(name, -1, number);
    }
    for (auto it = oldModel->surfSets.Begin(); it.Valid(); it.Next()) {
        const String name = it.Value().name;
        int number = 0;
        if (NumberedName(name, kSurfacePrefix, 9, number)) CarrySurfSet(name, -1, number);
    }

    // 3: conditions, retargeted. Old id -> new id, for the load steps.
    Dict<int, int> newBcIds;
    for (auto it = oldModel->boundConds.Begin(); it.Valid(); it.Next()) {
        const BoundCond& bc = it.Value();
        if (bc.id < 1) continue;
        int target = -1;
        bool keep = true;
        switch (bc.targetKind) {
        case BoundCond::kTargetNodeSet: {
            const IdSet* set = oldModel->FindNodeSetById(bc.targetId);
            if (set == nullptr) break;
            const bool wholeModel = set->name == FemModel::kAllNodesSetName;
            if (wholeModel) {
                target = 0;
                newModel->GetOrAddNodeSet(FemModel::kAllNodesSetName);
            } else if (!IsTempType(bc.type)) {
                target = CarryNodeSet(set->name, bc.id, -1);
            } else {
                int number = 0;
                int id = NumberedNodeSetName(set->name, number) && number >= 1 ? number
                                                                             : newModel->highestIds.nodeSet + 1;
                if (id < 1) id = 1;
                // A set already carried under this name takes the content in place, so that no
                // second set of the same name is left behind.
                IdSet* made = newModel->FindNodeSet(set->name);
                if (made != nullptr && made->id != 0) {
                    const int keptId = made->id;
                    *made = *set;
                    made->id = keptId;
                    made->model = newModel;
                } else {
                    made = newModel->ReplaceNodeSet(id, set->name, *set);
                }
                if (HoldsEveryNode(*oldModel, *set)) {
                    made->Clear();
                    made->flags &= ~static_cast<std::uint32_t>(IdSet::kUnion | IdSet::kRanges);
                    FillWithEveryNewNode(*made);
                } else if (!nodeSetRegistry.Contains(set->name)) {
                    temperatureSets.Insert(set->name);
                }
                target = made->id;
            }
            if ((wholeModel || IsTempType(bc.type)) && bc.hasTable != 0) valueTableSets.Append(set->name);
            break;
        }
        case BoundCond::kTargetElemSet: {
            const IdSet* set = oldModel->elemSets.Lookup(bc.targetId);
            if (set == nullptr) break;
            target = set->name == FemModel::kAllElemsSetName ? 0 : CarryElemSet(set->name, bc.id);
            break;
        }
        case BoundCond::kTargetSurfSet: {
            const IdSet* set = oldModel->surfSets.Lookup(bc.targetId);
            if (set != nullptr) target = CarrySurfSet(set->name, bc.id, -1);
            break;
        }
        case BoundCond::kTargetSurface: {
            const FemModel::Surface* surface = oldModel->surfaces.Lookup(bc.targetId);
            if (surface != nullptr) target = CarrySurface(surface->name, bc.id);
            break;
        }
        case BoundCond::kTargetNode: {
            Set<int>* ids = singleNodeRegistry.Lookup(bc.targetId);
            if (ids == nullptr) {
                singleNodeRegistry.Insert(bc.targetId, Set<int>());
                ids = singleNodeRegistry.Lookup(bc.targetId);
            }
            ids->Insert(bc.id);
            break;
        }
        case BoundCond::kTargetElem:
        case BoundCond::kTargetFace: {
            // The old id names an element of the old mesh; the new mesh may have no element of
            // that id, or another one. Only the very same element may keep the condition.
            const int elemId = bc.targetKind == BoundCond::kTargetElem ? bc.targetId
                                                                       : FemModel::FaceKeyElemId(bc.targetId);
            const FemModel::Elem* oldElem = oldModel->FindElem(elemId);
            const FemModel::Elem* newElem = newModel->FindElem(elemId);
            keep = oldElem != nullptr && newElem != nullptr && oldElem->type == newElem->type &&
                   SameIds(oldElem->nodes, newElem->nodes);
            if (!keep)
                Logger::Instance().Warning(Translate("MapBc dropped condition %s: its element %d is not in the new model"),
                                           bc.name.CStr(), elemId);
            break;
        }
        default:
            break;
        }
        if (!keep) continue;
        BoundCond copy(bc);
        if (target >= 0) copy.targetId = target;
        if (copy.values && copy.values->Contains("grid_id")) CarryAxisGrid(copy);
        const BoundCond* made = newModel->AddBoundCond(copy);
        newBcIds.Insert(bc.id, made->id);
    }

    // 4: surfaces.
    for (auto it = oldModel->surfaces.Begin(); it.Valid(); it.Next()) CarrySurface(it.Value().name, -1);

    // 5: remaining node sets.
    for (auto it = oldModel->nodeSets.Begin(); it.Valid(); it.Next()) {
        const String name = it.Value().name;
        if (name == "CUT_SURFACE" || name == "CUTOUT" || newModel->nodeSetNames.Contains(name)) continue;
        CarryNodeSet(name, -1, -1);
    }

    // 6: remaining surface sets.
    for (auto it = oldModel->surfSets.Begin(); it.Valid(); it.Next()) {
        const String name = it.Value().name;
        if (carriedSurfSets.Contains(name) || newModel->surfSetNames.Contains(name)) continue;
        CarrySurfSet(name, -1, -1);
    }

    // 7, 8: contact pairs and ties (their surfaces came with step 4).
    for (auto it = oldModel->contactPairs.Begin(); it.Valid(); it.Next()) newModel->SetContactPair(it.Value());
    for (auto it = oldModel->ties.Begin(); it.Valid(); it.Next()) newModel->SetTie(it.Value());

    // 9-12: the constraints keep their own ids: the new model may hold them already (the
    // insertion carries them with the model's data), and an id taken from a count would put one
    // record over another of that id, leaving it twice and the other lost.
    // 9: rigid bodies.
    for (auto it = oldModel->rigidBodies.Begin(); it.Valid(); it.Next()) {
        const FemModel::RigidBody& body = it.Value();
        newModel->AddRigidBodyRecord(body.id, body);
        if (body.refNode.Length() > 0) CarryNodeSet(body.refNode, -1, -1);
        if (body.pinNodeSet.Length() > 0) CarryNodeSet(body.pinNodeSet, -1, -1);
        if (body.tieNodeSet.Length() > 0) CarryNodeSet(body.tieNodeSet, -1, -1);
        if (body.elemSet.Length() > 0) CarryElemSet(body.elemSet, -1);
    }

    // 10: multi-point constraints.
    for (auto it = oldModel->constraints.Begin(); it.Valid(); it.Next()) {
        const FemModel::Constraint& constraint = it.Value();
        const FemModel::Constraint* made = newModel->AddConstraintRecord(constraint.id, constraint);
        String name;
        if (StringValue(made->values, "RefNode", name)) CarryNodeSet(name, -1, -1);
        if (StringValue(made->values, "CouplingSurface", name)) CarryNodeSet(name, -1, -1);
    }

    // 11: couplings.
    for (auto it = oldModel->couplings.Begin(); it.Valid(); it.Next()) {
        const FemModel::Coupling& coupling = it.Value();
        newModel->AddCouplingRecord(coupling.id, coupling);
        if (coupling.surface.Length() > 0) CarrySurface(coupling.surface, -1);
        if (coupling.refNode.Length() > 0) CarryNodeSet(coupling.refNode, -1, -1);
    }

    // 12: pre-tension sections.
    for (auto it = oldModel->preTensionSections.Begin(); it.Valid(); it.Next()) {
        const FemModel::PreTensionSection& section = it.Value();
        newModel->AddPreTensionSectionRecord(it.Key(), section);
        if (section.surface.Length() > 0) CarrySurface(section.surface, -1);
        if (section.node.Length() > 0) CarryNodeSet(section.node, -1, -1);
    }

    // 13: load steps, their conditions by the new ids of the same conditions, in order.
    for (int i = 0; i < oldModel->loadSteps.Count(); ++i) {
        const FemModel::LoadStep& oldStep = oldModel->loadSteps[i];
        FemModel::LoadStep* step = i == 0 && newModel->loadSteps.Count() > 0 ? &newModel->loadSteps[0]
                                                                              : newModel->AddLoadStep();
        *step = oldStep;
        step->model = newModel;
        step->conditionIds.Clear();
        step->conditionScales.Clear();
        for (int k = 0; k < oldStep.conditionIds.Count(); ++k) {
            const int oldId = oldStep.conditionIds[k];
            const int* newId = newBcIds.Lookup(oldId);
            if (newId == nullptr) {
                // Not carried (an id below 1, an unknown id or a dropped element condition):
                // the step must not name a condition the new model lacks, nor another one.
                Logger::Instance().Warning(Translate("MapBc load step %d: condition %d not carried"), i, oldId);
                continue;
            }
            step->conditionIds.Append(*newId);
            step->conditionScales.Append(k < oldStep.conditionScales.Count() ? oldStep.conditionScales[k] : 1.0);
        }
    }
    return true;
}

}  // namespace KTools
