// Node temperature fields carried to the new mesh whole: each new node of the solid mesh takes
// the old field at its place, the nodes the old deck left at its default included, so that a
// field given on part of the model stays where it was and its default stays everywhere else. A
// node off the solid mesh (a pilot, a reference or mass node, the end of a beam or spring) keeps
// its own value: no element of the solid holds it, and the one nearest it is no field of its.
#include <algorithm>
#include <cfloat>

#include "coupling/map_bc/map_bc.hpp"
#include "coupling/map_bc/model_bodies.hpp"
#include "coupling/map_bc/temperature_field.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace KTools {

namespace {

constexpr int kMaxElemNodes = 27;

}  // namespace

const FemModelTools::ElemInfo* MapBc::LocateWithin(const Vec3D& point, const RangeSearchTree& tree, double tol,
                                                    double* N, int newNode)
{
    // The old element the point lies deepest in: a field with a kink along element faces (given
    // on part of the model) is not carried across the kink by the element on its other side.
    RangeSearchTree::AABB query;
    query.minX = point.x - tol;
    query.minY = point.y - tol;
    query.minZ = point.z - tol;
    query.maxX = point.x + tol;
    query.maxY = point.y + tol;
    query.maxZ = point.z + tol;
    const FemModelTools::ElemInfo* best = nullptr;
    Vec3D bestNat;
    double bestOutside = DBL_MAX;
    for (const int id : tree.FindOverlapping(query)) {
        if (newNode >= 0 && !Bodies().ElemMay(id, newNode)) continue;
        const FemModelTools::ElemInfo* info = elemCache.Lookup(id);
        if (info == nullptr) {
            elemCache.Insert(id, oldTools.GetElemInfo(id));
            info = elemCache.Lookup(id);
        }
        Vec3D local;
        if (info->elemClass == nullptr || !FemModelTools::GetNaturalCoords(*info, point, local)) continue;
        const double outside = (info->elemClass->ClampToElem(local) - local).Length();
        if (outside < bestOutside) {
            bestOutside = outside;
            best = info;
            bestNat = local;
        }
    }
    if (best == nullptr || !best->elemClass->IsInside(bestNat, 0.001)) return Locate(point, tree, tol, N, newNode);
    best->elemClass->ShapeFunctions(bestNat, N);
    return best;
}

void MapBc::MapTemperatureFields()
{
    using BoundCond = FemModel::BoundCond;
    const int steps = std::min(oldModel->loadSteps.Count(), newModel->loadSteps.Count());
    RangeSearchTree tree;
    bool treeBuilt = false;
    double tol = 0.0;
    Set<int> replaced;
    Set<int> oldSolid, newSolid;
    for (int s = 0; s < steps; ++s) {
        if (!TemperatureField::HasPartialField(*oldModel, s)) continue;
        if (!treeBuilt) {
            double smallest = DBL_MAX;
            BuildElemTree(tree, smallest);
            tol = SearchTolerance(smallest);
            treeBuilt = true;
            oldSolid = SolidElementNodes(*oldModel);
            newSolid = SolidElementNodes(*newModel);
        }
        const TemperatureField::Values old = TemperatureField::StepValues(*oldModel, s);
        FemModel::LoadStep& step = newModel->loadSteps[s];
        List<int> keptIds;
        List<double> keptScales;
        const BoundCond* first = nullptr;
        for (int k = 0; k < step.conditionIds.Count(); ++k) {
            const BoundCond* bc = newModel->boundConds.Lookup(step.conditionIds[k]);
            if (bc != nullptr && TemperatureField::IsNodeTemperature(*bc) &&
                !TemperatureField::IsWholeModel(*newModel, *bc)) {
                if (first == nullptr) first = bc;
                replaced.Insert(bc->id);
                continue;
            }
            keptIds.Append(step.conditionIds[k]);
            keptScales.Append(k < step.conditionScales.Count() ? step.conditionScales[k] : 1.0);
        }
        if (first == nullptr) continue;   // the step's conditions did not come across

        Dict<int, double> table;
        // The insertion carries a node off the solid under its id to its place; the old node of
        // that id gives its value, or none (the deck's default stays at it).
        auto keepOwn = [&](int id, const FemModel::Node& node) {
            const TemperatureField::NodeValue* own = old.Lookup(id);
            if (own != nullptr && KeptOffSolid(id, node.position, oldSolid, newSolid, tol))
                table.Insert(id, own->value);
        };
        for (auto it = newModel->refNodes.Begin(); it.Valid(); it.Next())
            if (!newModel->nodes.Contains(it.Key())) keepOwn(it.Key(), it.Value());
        for (auto it = newModel->nodes.Begin(); it.Valid(); it.Next()) {
            if (!newSolid.Contains(it.Key())) {
                keepOwn(it.Key(), it.Value());
                continue;
            }
            double N[kMaxElemNodes] = {};
            const FemModelTools::ElemInfo* elem = LocateWithin(it.Value().position, tree, tol, N, it.Key());
            if (elem == nullptr) continue;
            double value = 0.0;
            int source = -1;
            if (TemperatureField::Interpolate(old, elem->nodes, N, std::min(elem->numNodes, kMaxElemNodes), value,
                                              source))
                table.Insert(it.Key(), value);
        }
        FemModel::IdSet* all = newModel->FindNodeSetById(0);
        if (all == nullptr) all = newModel->GetOrAddNodeSet(FemModel::kAllNodesSetName);
        all->valueTables.Append(table);
        BoundCond field(*first);
        // The step's whole field, its own: not a temperature that stands from an earlier step.
        if (field.values) field.values->Remove(String(ModelValueNames::kStandingTemp));
        field.type = BoundCond::kTempTable;
        field.targetKind = BoundCond::kTargetNodeSet;
        field.targetId = all->id;
        field.hasTable = 1;
        field.tableIndex = all->valueTables.Count() - 1;
        field.value[0] = 1.0;
        const BoundCond* made = newModel->AddBoundCond(field);
        keptIds.Append(made->id);
        keptScales.Append(1.0);
        step.conditionIds = keptIds;
        step.conditionScales = keptScales;
    }
    // A condition no step names any more goes, so that no writer finds it.
    for (auto it = replaced.Begin(); it.Valid(); it.Next()) {
        bool named = false;
        for (int s = 0; s < newModel->loadSteps.Count() && !named; ++s)
            for (const int id : newModel->loadSteps[s].conditionIds) named = named || id == it.Key();
        if (!named) newModel->RemoveBoundCond(it.Key());
    }
}

}  // namespace KTools
