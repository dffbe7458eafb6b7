// The engineer's node and element sets made whole on the new mesh by place. The boundary
// matching fills a set from the new exterior alone, which is enough for what a condition acts
// through but leaves a set of the volume with its skin, and an element set nothing fills at all
// (a set of every node the transfer carries whole, as every new node). Here an element keeps its sets when it stayed as it was; a new element takes the sets of the
// old element its centroid lies in; a node keeps its sets at its place, and a new node joins a
// set where it lies at a member's place, on an old face wholly in the set, or inside an old
// element wholly in it.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "coupling/map_bc/map_bc.hpp"
#include "coupling/map_bc/model_bodies.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;

constexpr double kInsideTolerance = 0.001;
// A place counts as the same to this part of the element's size: the remesh keeps the nodes
// it does not move bit for bit, and puts new nodes on old faces to round-off.
constexpr double kPlaceTolerance = 1e-6;
// A face's natural coordinates may stray this far past its edges for a node on its rim.
constexpr double kFaceRimTolerance = 1e-6;

const ElemClass* ClassOf(const FemModel::Elem& elem)
{
    const ElemClass* cls = nullptr;
    const SurfElemClass* unused = nullptr;
    FemModel::GetElemClass(elem.type, cls, unused);
    return cls;
}

// Whether the element of this id stayed as it was: same type, same nodes, each at its place.
bool ElemStayed(const FemModel& oldModel, const FemModel& newModel, int id)
{
    const FemModel::Elem* before = oldModel.FindElem(id);
    const FemModel::Elem* after = newModel.FindElem(id);
    if (before == nullptr || after == nullptr || before->type != after->type ||
        before->nodes.Count() != after->nodes.Count())
        return false;
    for (int k = 0; k < before->nodes.Count(); ++k) {
        if (before->nodes[k] != after->nodes[k]) return false;
        const FemModel::Node* a = oldModel.FindNode(before->nodes[k]);
        const FemModel::Node* b = newModel.FindNode(after->nodes[k]);
        if (a == nullptr || b == nullptr || !(a->position == b->position)) return false;
    }
    return true;
}

Vec3D NodeMean(const FemModel& model, const FemModel::Elem& elem)
{
    Vec3D sum;
    int count = 0;
    for (const int id : elem.nodes) {
        if (const FemModel::Node* node = model.FindNode(id)) {
            sum += node->position;
            ++count;
        }
    }
    return count > 0 ? sum * (1.0 / count) : sum;
}

// Whether the node of this id is at the same place in both models (nodes or reference nodes).
bool NodeStayed(const FemModel& oldModel, const FemModel& newModel, int id)
{
    const FemModel::Node* a = oldModel.FindNode(id);
    if (a == nullptr) a = oldModel.FindRefNode(id);
    const FemModel::Node* b = newModel.FindNode(id);
    if (b == nullptr) b = newModel.FindRefNode(id);
    return a != nullptr && b != nullptr && a->position == b->position;
}

// The sets the mesher writes for a crack and its templates: the new mesh has its own, and an
// old crack's left at their places would stand for a front that is no more.
bool CrackOwnSet(const String& name)
{
    const String lower = name.ToLower();
    for (const char* prefix : {FemModel::kFrontNodesPrefix, FemModel::kFrontTempNodesPrefix, FemModel::kMainSurfacePrefix,
                               FemModel::kMateSurfacePrefix, "template_", "crack_main_side_", "crack_mate_side_", "fes_", "ct_"})
        if (lower.Substring(0, static_cast<int>(std::strlen(prefix))) == prefix) return true;
    for (const char* own : {FemModel::kAllCrackNodePairsName, FemModel::kAllMainSideNodesName,
                            FemModel::kAllMateSideNodesName, FemModel::kAllFrontNodesName, FemModel::kAllCrackFacesName,
                            FemModel::kAllCrackFacePairsName, FemModel::kAllVoidFacesName, "all_void_nodes",
                            "all_template_nodes", FemModel::kAllNodesSetName, "auto_cut_surf", "cut_surface", "cutout"})
        if (lower == own) return true;
    return false;
}

}  // namespace

void MapBc::MapSetsByPlace(const Dict<int, int>& crackFaceNodes)
{
    // The search of the old elements the remesh took away and the owner of each new element are
    // made on first need: a model whose sets all follow their conditions or its sections needs
    // neither, and a remesh that numbered every element anew has every old element to walk.
    // The old elements the remesh took away: only there can a new element or node lie.
    std::vector<RangeSearchTree::AABB> boxes;
    RangeSearchTree tree;
    bool searchMade = false;
    const auto makeSearch = [&] {
        if (searchMade) return;
        searchMade = true;
        List<int> removed;
        for (auto it = oldModel->elems.Begin(); it.Valid(); it.Next())
            if (!ElemStayed(*oldModel, *newModel, it.Key())) removed.Append(it.Key());
        for (const int id : removed) {
            const FemModelTools::ElemInfo info = oldTools.GetElemInfo(id);
            if (info.numNodes == 0) continue;
            const double grow = 0.1 * (info.boxMax - info.boxMin).Length();
            RangeSearchTree::AABB box;
            box.minX = info.boxMin.x - grow;
            box.minY = info.boxMin.y - grow;
            box.minZ = info.boxMin.z - grow;
            box.maxX = info.boxMax.x + grow;
            box.maxY = info.boxMax.y + grow;
            box.maxZ = info.boxMax.z + grow;
            box.id = id;
            boxes.push_back(box);
        }
        if (!boxes.empty()) tree.Build(static_cast<int>(boxes.size()), boxes.data());
    };
    const auto candidates = [&](const Vec3D& p) {
        makeSearch();
        RangeSearchTree::AABB query;
        query.minX = query.maxX = p.x;
        query.minY = query.maxY = p.y;
        query.minZ = query.maxZ = p.z;
        return boxes.empty() ? List<int>() : tree.FindOverlapping(query);
    };
    const auto info = [&](int id) -> const FemModelTools::ElemInfo& {
        if (const FemModelTools::ElemInfo* held = elemCache.Lookup(id)) return *held;
        elemCache.Insert(id, oldTools.GetElemInfo(id));
        return *elemCache.Lookup(id);
    };

    // Each new element to the removed element its centroid lies in, else to the one it lies
    // nearest outside of (in natural coordinates: a curved side, or a crack face's round-off).
    Dict<int, int> ownerOf;
    bool ownersMade = false;
    const auto makeOwners = [&] {
        if (ownersMade) return;
        ownersMade = true;
        for (auto it = newModel->elems.Begin(); it.Valid(); it.Next()) {
            if (ElemStayed(*oldModel, *newModel, it.Key())) continue;
            const Vec3D c = NodeMean(*newModel, it.Value());
            int best = -1;
            double bestOutside = DBL_MAX;
            for (const int id : candidates(c)) {
                const FemModelTools::ElemInfo& e = info(id);
                Vec3D nat;
                if (e.elemClass == nullptr || !FemModelTools::GetNaturalCoords(e, c, nat)) continue;
                const double outside = (e.elemClass->ClampToElem(nat) - nat).Length();
                if (outside < bestOutside) {
                    bestOutside = outside;
                    best = id;
                }
                if (outside == 0.0) break;
            }
            if (best >= 0) ownerOf.Insert(it.Key(), best);
        }
    };

    // Element sets: the user's, as the mapping carried them or as they were.
    for (auto it = oldModel->elemSets.Begin(); it.Valid(); it.Next()) {
        const IdSet& oldSet = it.Value();
        if ((oldSet.flags & IdSet::kWholeModel) != 0 || oldSet.name == FemModel::kAllElemsSetName ||
            CrackOwnSet(oldSet.name))
            continue;
        IdSet* target = nullptr;
        if (const SetEntry* entry = elemSetRegistry.Lookup(oldSet.name)) {
            target = newModel->elemSets.Lookup(entry->id);
        } else if (!newModel->HasElemSet(oldSet.name)) {
            int id = newModel->elemSets.Count();
            while (newModel->elemSets.Contains(id)) ++id;
            target = newModel->AddElemSetRecord(id, oldSet.name, oldSet);
            target->Clear();
            target->flags &= ~static_cast<std::uint32_t>(IdSet::kWholeModel | IdSet::kUnion | IdSet::kRanges);
        }
        if (target == nullptr) continue;   // a set the new model makes itself (a section's)
        List<int> members;
        oldSet.GetElemIds(members, true);
        Set<int> gone;
        List<int> kept;
        for (const int id : members) {
            if (ElemStayed(*oldModel, *newModel, id) || (newModel->otherElems.Contains(id) && !oldModel->elems.Contains(id)))
                kept.Append(id);
            else
                gone.Insert(id);
        }
        makeOwners();
        for (auto e = ownerOf.Begin(); e.Valid(); e.Next())
            if (gone.Contains(e.Value())) kept.Append(e.Key());
        target->AddIds(kept, false);
    }

    // Node sets no condition acts through (those follow their conditions' mapping).
    List<int> fresh;   // the new model's nodes that are not old nodes at their place
    bool freshMade = false;
    const auto fillByPlace = [&](const IdSet* oldSet, IdSet* target) {
        if (!freshMade) {
            for (auto node = newModel->nodes.Begin(); node.Valid(); node.Next())
                if (!NodeStayed(*oldModel, *newModel, node.Key())) fresh.Append(node.Key());
            freshMade = true;
        }
        Dict<int, int> members;
        oldSet->FillNodeIdMap(members, true);
        List<int> joined;
        for (auto m = members.Begin(); m.Valid(); m.Next())
            if (NodeStayed(*oldModel, *newModel, m.Key()) && Bodies().NodeMay(m.Key(), m.Key())) joined.Append(m.Key());
        for (const int n : fresh) {
            const Vec3D p = newModel->FindNode(n)->position;
            const bool crackFace = crackFaceNodes.Contains(n);
            bool in = false;
            for (const int id : candidates(p)) {
                if (in) break;
                // Another body touching the node's own at its place holds none of its sets.
                if (!Bodies().ElemMay(id, n)) continue;
                const FemModel::Elem* elem = oldModel->FindElem(id);
                const FemModelTools::ElemInfo& e = info(id);
                Vec3D nat;
                if (elem == nullptr || e.elemClass == nullptr || !FemModelTools::GetNaturalCoords(e, p, nat) ||
                    !e.elemClass->IsInside(nat, kInsideTolerance))
                    continue;
                const double near = kPlaceTolerance * (e.boxMax - e.boxMin).Length();
                bool whole = true;
                for (int k = 0; k < e.nodes.Count(); ++k) {
                    if (!members.Contains(e.nodes[k])) {
                        whole = false;
                        continue;
                    }
                    if ((e.coords[k] - p).Length() <= near) in = true;   // at a member's place
                }
                // A crack face is no part of the old faces round it: the surface it lies on
                // is new, so only a set of the volume takes its nodes.
                if (whole || in) {
                    in = true;
                    break;
                }
                if (crackFace) continue;
                const ElemClass* cls = ClassOf(*elem);
                for (int f = 0; cls != nullptr && f < cls->NumFaces() && !in; ++f) {
                    const int* row = cls->FaceNodes(f);
                    bool onSet = true;
                    for (int k = 0; k < cls->NumFaceNodes(f) && onSet; ++k)
                        onSet = members.Contains(FemModelTools::ResolveNode(*elem, row[k]));
                    if (!onSet) continue;
                    const FemModelTools::FaceInfo face = oldTools.GetFacePoints(FemModel::FaceKey(id, f));
                    if (face.surfClass == nullptr) continue;
                    Vec3D foot;
                    Vec2D uv;
                    if (FemModelTools::ProjectToFace(face, p, foot, uv) && (foot - p).Length() <= near &&
                        face.surfClass->IsInside2D(uv, kFaceRimTolerance))
                        in = true;
                }
            }
            if (in) joined.Append(n);
        }
        target->AddIds(joined, false);
    };
    for (auto it = nodeSetRegistry.Begin(); it.Valid(); it.Next()) {
        bool acted = false;
        for (const int bc : it.Value().bcIds) acted = acted || bc >= 0;
        if (acted || CrackOwnSet(it.Key())) continue;
        const IdSet* oldSet = oldModel->FindNodeSet(it.Key());
        IdSet* target = newModel->nodeSets.Lookup(it.Value().id);
        if (oldSet == nullptr || target == nullptr) continue;
        fillByPlace(oldSet, target);
    }
    // Element surfaces: a face of an element that stayed as it was stays on its surface. The
    // matching reaches the faces on the body's exterior alone; a cut through the body (the
    // surface of a pre-tension section) has no exterior node, and keeps what the remesh left.
    for (auto it = surfaceRegistry.Begin(); it.Valid(); it.Next()) {
        const int* oldId = oldModel->surfaceNames.Lookup(it.Key());
        const FemModel::Surface* oldSurface = oldId != nullptr ? oldModel->surfaces.Lookup(*oldId) : nullptr;
        const FemModel::Surface* newSurface = newModel->surfaces.Lookup(it.Value().id);
        if (oldSurface == nullptr || newSurface == nullptr || oldSurface->type != FemModel::Surface::kElementBased ||
            newSurface->setIds.Count() == 0)
            continue;
        IdSet* target = newModel->surfSets.Lookup(newSurface->setIds[0]);
        if (target == nullptr) continue;
        List<int> kept;
        for (const int setId : oldSurface->setIds) {
            const IdSet* oldSet = oldModel->surfSets.Lookup(setId);
            // A surface with values per face takes them from the matching, face by face.
            if (oldSet == nullptr || oldSet->valueTables.Count() > 0) continue;
            List<int> keys;
            oldSet->GetIds(keys, true);
            for (const int key : keys)
                if (!target->Contains(key) && ElemStayed(*oldModel, *newModel, FemModel::FaceKeyElemId(key)))
                    kept.Append(key);
        }
        if (kept.Count() > 0) target->AddIds(kept, false);
    }
    for (auto it = temperatureSets.Begin(); it.Valid(); it.Next()) {
        const IdSet* oldSet = oldModel->FindNodeSet(it.Key());
        IdSet* target = newModel->FindNodeSet(it.Key());
        if (oldSet == nullptr || target == nullptr || CrackOwnSet(it.Key())) continue;
        bool named = false;
        for (auto b = newModel->boundConds.Begin(); b.Valid() && !named; b.Next())
            named = b.Value().targetKind == FemModel::BoundCond::kTargetNodeSet && b.Value().targetId == target->id;
        if (named) continue;
        target->Clear();
        target->flags &= ~static_cast<std::uint32_t>(IdSet::kWholeModel | IdSet::kUnion | IdSet::kRanges);
        target->valueTables.Clear();
        fillByPlace(oldSet, target);
    }
}

}  // namespace KTools
