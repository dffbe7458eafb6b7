// The uses of the old nodes: every node set, surface set and single node that conditions act
// through becomes node uses (as a point, along edges, on faces, as a reference node) with the
// references of its targets; multi-node targets also record their old faces and edges. And the
// uses one exterior node of the new model can take, against which the old uses are matched.
#include <algorithm>
#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;
using EdgeId = FemModelTools::EdgeId;

constexpr double kLargest = DBL_MAX;

// Adds the use unless an equal one is present.
void AddUse(MapBc::UseSet& uses, const NodeUse& use)
{
    if (!uses.Contains(use)) uses.Insert(use, 0);
}

MapBc::SetRefList& FindOrInsert(MapBc::UseMap& map, const NodeUse& use)
{
    if (MapBc::SetRefList* held = map.Lookup(use)) return *held;
    map.Insert(use, MapBc::SetRefList());
    return *map.Lookup(use);
}

// The payload every reference of a target shares unless it carries values or faces.
std::shared_ptr<const MapBc::SetRef::Payload> TargetPayload(const List<int>& bcIds)
{
    if (bcIds.Count() == 0) return nullptr;
    auto payload = std::make_shared<MapBc::SetRef::Payload>();
    payload->bcIds = bcIds;
    return payload;
}

// The elements using the node, by id (the node-to-element map of the model).
std::span<const int> NodeElemIds(FemModel& model, int nodeId)
{
    // BuildNodeElemMap also walks every id of the model: only when the map is stale.
    if (!model.derivedTablesCurrent) model.BuildNodeElemMap();
    return model.nodeElemMap.Lookup(nodeId);
}

const ElemClass* ClassOf(const FemModel::Elem& elem)
{
    const ElemClass* cls = nullptr;
    const SurfElemClass* unused = nullptr;
    FemModel::GetElemClass(elem.type, cls, unused);
    return cls;
}

}  // namespace

// ----- Face and edge recording -----

void MapBc::RecordFaceUses(FaceUses& faceUses, const Dict<int, int>& faces, int setId, int startFlag,
                           const std::shared_ptr<const SetRef::Payload>& base, const IdSet& set, double& size2,
                           double facesSpacing)
{
    if (facesSpacing >= 0.0) size2 = std::min(size2, facesSpacing);
    const int columns = set.valueTables.Count();
    List<Dict<int, double>> faceValues;
    const bool nodeSetValues = startFlag == 0 && columns > 0;
    if (nodeSetValues) {
        for (int l = 0; l < columns; ++l) faceValues.AppendDefault();
        for (auto it = faces.Begin(); it.Valid(); it.Next()) {
            const FemModelTools::FaceNodes fn = oldTools.GetFaceNodes(it.Key());
            for (int l = 0; l < columns; ++l) {
                const Dict<int, double>* converted = convertedTables.Lookup(UPair<int>{setId, l});
                const Dict<int, double>& nodeValues = converted != nullptr ? *converted : set.valueTables[l];
                double sum = 0.0;
                for (const int node : fn.nodes)
                    if (const double* v = nodeValues.Lookup(node)) sum += *v;
                faceValues[l].Insert(it.Key(), fn.numNodes > 0 ? sum / fn.numNodes : 0.0);
            }
        }
    }
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const int face = it.Key();
        SetRefList* refs = faceUses.Lookup(face);
        if (refs == nullptr) {
            faceUses.Insert(face, SetRefList());
            refs = faceUses.Lookup(face);
        }
        std::vector<double> values;
        if (startFlag == 1) {
            for (int l = 0; l < columns; ++l) {
                const double* v = set.valueTables[l].Lookup(face);
                values.push_back(v != nullptr ? *v : 0.0);
            }
        } else if (nodeSetValues) {
            for (int l = 0; l < columns; ++l) {
                const double* v = faceValues[l].Lookup(face);
                values.push_back(v != nullptr ? *v : 0.0);
            }
        }
        refs->Append(SetRef::Make(setId, startFlag, base, std::move(values)));
        // Normals are taken where a surface set's uses average them (SurfaceUses), not here:
        // the faces of a set of every node would cost more than the uses themselves.
        if (facesSpacing < 0.0 && measuredFaces.Insert(face))
            size2 = std::min(size2, FemModelTools::FaceSpacing(oldTools.GetFacePoints(face)));
    }
}

void MapBc::RecordEdgeUses(EdgeUses& edgeUses, const Set<EdgeId>& edges, int setId, int kind,
                           const std::shared_ptr<const SetRef::Payload>& base, double& size2)
{
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const EdgeId& edge = it.Key();
        SetRefList* refs = edgeUses.Lookup(edge);
        if (refs == nullptr) {
            edgeUses.Insert(edge, SetRefList());
            refs = edgeUses.Lookup(edge);
        }
        refs->Append(SetRef::Make(setId, kind, base));
        if (measuredEdges.Insert(edge)) size2 = std::min(size2, FemModelTools::EdgeSpacing(oldTools.GetEdgeInfo(edge)));
    }
}

// ----- Collection -----

void MapBc::CollectBcUses(UseMap& uses, FaceUses& faceUses, EdgeUses& edgeUses, double& size1, double& size2)
{
    size1 = kLargest;
    size2 = kLargest;
    farFaceCount_ = 0;

    for (auto it = nodeSetRegistry.Begin(); it.Valid(); it.Next()) {
        const SetEntry& entry = it.Value();
        const IdSet* set = oldModel->FindNodeSet(it.Key());
        if (set == nullptr) continue;
        UseSet setUses;
        Dict<int, int> faces;
        Set<EdgeId> edges;
        double facesSpacing = kLargest;
        int farFaces = 0;
        NodeSetUses(setUses, *set, faces, edges, size1, &facesSpacing, &farFaces);
        // A face left out as far from the new exterior stands for the uses of its nodes (three
        // or more): a set of such faces still records its faces' spacing.
        farFaceCount_ += farFaces;
        const int heldUses = setUses.Count() + farFaces;
        if (heldUses == 0) continue;
        if (setUses.Count() > 0 && setUses.Begin().Key().kind == NodeUse::kRefNode) {
            refNodeSetRegistry.Insert(it.Key(), entry);
            continue;
        }
        const std::shared_ptr<const SetRef::Payload> base = TargetPayload(entry.bcIds);
        for (auto u = setUses.Begin(); u.Valid(); u.Next()) {
            const NodeUse& use = u.Key();
            std::vector<double> values;
            for (int l = 0; l < set->valueTables.Count(); ++l) {
                const Dict<int, double>* converted = convertedTables.Lookup(UPair<int>{entry.id, l});
                const double* v = converted != nullptr ? converted->Lookup(use.node) : nullptr;
                if (v == nullptr) v = set->valueTables[l].Lookup(use.node);
                values.push_back(v != nullptr ? *v : 0.0);
            }
            FindOrInsert(uses, use).Append(SetRef::Make(
                entry.id, use.kind == NodeUse::kEdge ? kRefEdgeNodeSet : kRefNodeSet, base, std::move(values)));
        }
        if (heldUses > 1) {
            if (faces.Count() > 0 || farFaces > 0)
                RecordFaceUses(faceUses, faces, entry.id, 0, base, *set, size2, facesSpacing);
            else if (edges.Count() > 0)
                RecordEdgeUses(edgeUses, edges, entry.id, kRefEdgeNodeSet, base, size2);
        }
    }

    for (auto it = surfSetRegistry.Begin(); it.Valid(); it.Next()) {
        const SetEntry& entry = it.Value();
        const std::shared_ptr<const SetRef::Payload> base = TargetPayload(entry.bcIds);
        List<String> names;
        if (const List<String>* aliases = surfaceAliases.Lookup(it.Key()))
            names = *aliases;
        else
            names.Append(it.Key());
        for (const String& name : names) {
            const int* oldId = oldModel->surfSetNames.Lookup(name);
            const IdSet* set = oldId != nullptr ? oldModel->surfSets.Lookup(*oldId) : nullptr;
            if (set == nullptr) continue;
            Dict<int, int> faceKeys;
            set->MergeIdMap(faceKeys, true);
            RecordFaceUses(faceUses, faceKeys, entry.id, 1, base, *set, size2);
            UseSet setUses;
            List<Dict<int, double>> tables;
            Dict<int, List<int>> nodeFaces;
            SurfaceUses(*set, setUses, tables, size1, nodeFaces);
            for (auto u = setUses.Begin(); u.Valid(); u.Next()) {
                const NodeUse& use = u.Key();
                std::vector<int> faces;
                if (const List<int>* held = nodeFaces.Lookup(use.node)) faces.assign(held->begin(), held->end());
                std::vector<double> values;
                for (int c = 0; c < tables.Count(); ++c) {
                    const double* v = tables[c].Lookup(use.node);
                    values.push_back(v != nullptr ? *v : 0.0);
                }
                FindOrInsert(uses, use).Append(SetRef::Make(entry.id, kRefSurfSet, base, std::move(values), std::move(faces)));
            }
        }
    }

    for (auto it = singleNodeRegistry.Begin(); it.Valid(); it.Next()) {
        const int nodeId = it.Key();
        const FemModel::Node* node = oldModel->nodes.Lookup(nodeId);
        if (node == nullptr) node = oldModel->refNodes.Lookup(nodeId);
        if (node == nullptr) continue;
        const NodeUse use(nodeId, node->position, Vec3D(), NodeUse::Unset(), NodeUse::kPoint, node->coordSys);
        FindOrInsert(uses, use).Append(SetRef::Make(nodeId, kRefSingleNode, nullptr));
    }
}

void MapBc::NodeSetUses(UseSet& uses, const IdSet& set, Dict<int, int>& faces, Set<EdgeId>& edges, double& size1,
                        double* facesSpacing, int* farFaces)
{
    double smallestFace = kLargest;
    Dict<int, int> remaining;
    set.MergeNodeIdMap(remaining, true);
    faces = oldModel->FindFacesOfNodeSet(set);
    if (farFaces != nullptr) *farFaces = 0;
    // Only the faces near the new model's exterior can meet its nodes. A new node looks for
    // groups of old uses within half its spacing, and for old faces whose boxes, grown by a
    // quarter of their diagonal, come within rf (at most a quarter of the face's own spacing) of
    // it; the groups form among uses closer than a tenth of the smallest spacing. A face with no
    // exterior node within half its diagonal of its box, nor within half the largest exterior
    // spacing and its own spacing (ten grouping radii), is measured and left: neither it nor a
    // node on it can take part. Every face of a node that can is near, so a node that has a far
    // face too keeps uses from its near faces alone, which nothing can match either. Every face
    // is still measured, as the spacing counts them all; the near ones keep their order.
    std::vector<int> nearFaces;
    const bool hadFaces = faces.Count() > 0;
    if (hadFaces) {
        EnsureBoundarySpacing();
        ExteriorNodeTree();
        const double reachOfNodes = 0.5 * exteriorSpacingMax_;
        // Judged element by element, its faces of the set at once: the element's box holds each
        // face's, and its diagonal and largest face spacing bound theirs, so a far element has
        // only far faces. An element whose nodes the model does not all hold is taken as near.
        Dict<int, int> elemNear;
        int farCount = 0;
        FemModelTools::FaceInfo face;       // one face's points, for its spacing
        std::vector<Vec3D> points;          // the element's node points
        std::vector<int> setFaces;          // the element's faces of the set
        for (auto it = faces.Begin(); it.Valid(); it.Next()) {
            const int elemId = FemModel::FaceKeyElemId(it.Key());
            if (const int* near = elemNear.Lookup(elemId)) {
                if (*near != 0) nearFaces.push_back(it.Key());
                continue;
            }
            const FemModel::Elem* elem = oldModel->FindElem(elemId);
            const ElemClass* cls = elem != nullptr ? ClassOf(*elem) : nullptr;
            points.clear();
            for (int k = 0; cls != nullptr && k < elem->nodes.Count(); ++k) {
                const FemModel::Node* node = oldModel->FindNode(elem->nodes[k]);
                if (node == nullptr) break;
                points.push_back(node->position);
            }
            if (cls == nullptr || static_cast<int>(points.size()) < elem->nodes.Count()) {
                elemNear.Insert(elemId, 1);
                nearFaces.push_back(it.Key());
                for (int j = 0; j <= FemModel::kMaxFaceIndex; ++j) {
                    const int key = FemModel::FaceKey(elemId, j);
                    if (!faces.Contains(key)) continue;
                    const double spacing = FemModelTools::FaceSpacing(oldTools.GetFacePoints(key));
                    smallestFace = std::min(smallestFace, spacing);
                }
                continue;
            }
            const int count = elem->nodes.Count();
            const auto at = [count](int index) { return index >= 0 ? index : index + count; };
            Vec3D lo = points[0], hi = points[0];
            for (const Vec3D& p : points) {
                lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            double largestSpacing = 0.0;
            setFaces.clear();
            for (int j = 0; j < cls->NumFaces(); ++j) {
                const int key = FemModel::FaceKey(elemId, j);
                if (!faces.Contains(key)) continue;
                face.numNodes = cls->NumFaceNodes(j);
                face.surfClass = FemModel::GetFaceClassOfType(elem->type, j);
                face.coords.Clear();
                const int* row = cls->FaceNodes(j);
                for (int i = 0; i < face.numNodes; ++i) face.coords.Append(points[static_cast<std::size_t>(at(row[i]))]);
                const double spacing = FemModelTools::FaceSpacing(face);
                smallestFace = std::min(smallestFace, spacing);
                largestSpacing = std::max(largestSpacing, spacing);
                setFaces.push_back(j);
            }
            const double reach = 1.01 * std::max(0.5 * (hi - lo).Length(), reachOfNodes + largestSpacing);
            const bool near = NearNewExterior(lo, hi, reach);
            elemNear.Insert(elemId, near ? 1 : 0);
            if (near) {
                nearFaces.push_back(it.Key());
                continue;
            }
            farCount += static_cast<int>(setFaces.size());
            for (const int j : setFaces) {
                const int* row = cls->FaceNodes(j);
                for (int i = 0; i < cls->NumFaceNodes(j); ++i) remaining.Remove(elem->nodes[at(row[i])]);
            }
        }
        if (farFaces != nullptr) *farFaces = farCount;
        if (farCount > 0) {
            faces.Clear();
            for (const int key : nearFaces) faces.Insert(key);
        }
    }
    if (hadFaces) {
        // Normal groups per node. A set of every node has several groups per node and each
        // node meets a face many times: the face incidences are gathered in one pass, sorted by
        // node (face order kept within a node), and each node's groups are then clustered in
        // one contiguous run, instead of chasing groups scattered over the whole set. A node's
        // incidences are met in the same order as face by face, so the groups and their
        // averages come out the same.
        struct Incidence {
            int node;
            int order;   ///< running index in face order
            Vec3D normal;
        };
        std::vector<Incidence> incidences;
        for (const int face : nearFaces) {
            const FemModelTools::FaceInfo info = oldTools.GetFaceInfo(face);
            if (incidences.capacity() == 0)
                incidences.reserve(nearFaces.size() * static_cast<std::size_t>(info.nodes.Count()));
            for (int j = 0; j < info.nodes.Count() && j < info.normals.Count(); ++j)
                incidences.push_back(Incidence{info.nodes[j], static_cast<int>(incidences.size()), info.normals[j]});
        }
        std::vector<int>().swap(nearFaces);
        size1 = std::min(size1, smallestFace);
        if (facesSpacing != nullptr) *facesSpacing = smallestFace;
        // Sorted in place: a second array of the incidences would raise the mapping's peak.
        std::sort(incidences.begin(), incidences.end(), [](const Incidence& a, const Incidence& b) {
            return a.node != b.node ? a.node < b.node : a.order < b.order;
        });
        struct NodeGroups {
            int firstOrder;   ///< the node's first incidence in face order
            int node;
            int start;        ///< its first group in `groups`
            int count;
        };
        std::vector<AvgData> groups;
        std::vector<NodeGroups> nodeGroups;
        for (std::size_t k = 0; k < incidences.size();) {
            const int node = incidences[k].node;
            const int start = static_cast<int>(groups.size());
            nodeGroups.push_back(NodeGroups{incidences[k].order, node, start, 0});
            for (; k < incidences.size() && incidences[k].node == node; ++k) {
                const Vec3D& n = incidences[k].normal;
                bool joined = false;
                for (std::size_t g = static_cast<std::size_t>(start); g < groups.size(); ++g) {
                    AvgData& group = groups[g];
                    if (n.Dot(group.average) > NodeUse::kFaceCos) {
                        group.sum += n;
                        group.count += 1;
                        group.average = group.sum * (1.0 / group.count);
                        joined = true;
                        break;
                    }
                }
                if (!joined) groups.push_back(AvgData{n, n, 1});
            }
            nodeGroups.back().count = static_cast<int>(groups.size()) - start;
        }
        std::vector<Incidence>().swap(incidences);
        // The table of nodes filled in order of first appearance, as face by face, so that
        // walking it gives the uses in the same order.
        std::sort(nodeGroups.begin(), nodeGroups.end(),
                  [](const NodeGroups& a, const NodeGroups& b) { return a.firstOrder < b.firstOrder; });
        // Each node once: the table is filled in one pass as the inserts in that order would.
        std::vector<int> groupNodes(nodeGroups.size());
        std::vector<int> groupIndex(nodeGroups.size());
        for (std::size_t k = 0; k < nodeGroups.size(); ++k) {
            groupNodes[k] = nodeGroups[k].node;
            groupIndex[k] = static_cast<int>(k);
        }
        Dict<int, int> firstGroup;
        firstGroup.InsertAllNew(groupNodes.data(), groupIndex.data(), static_cast<int>(nodeGroups.size()));
        for (auto it = firstGroup.Begin(); it.Valid(); it.Next()) {
            const FemModel::Node* node = oldModel->nodes.Lookup(it.Key());
            if (node == nullptr) continue;
            const NodeGroups& held = nodeGroups[static_cast<std::size_t>(it.Value())];
            for (int g = held.start; g < held.start + held.count; ++g)
                AddUse(uses, NodeUse(it.Key(), node->position, groups[static_cast<std::size_t>(g)].average,
                                     NodeUse::Unset(), NodeUse::kFace, node->coordSys));
            remaining.Remove(it.Key());
        }
        if (convertedForceSets.Contains(set.name)) {
            for (auto it = remaining.Begin(); it.Valid(); it.Next()) {
                const FemModel::Node* node = oldModel->nodes.Lookup(it.Key());
                if (node == nullptr) continue;
                AddUse(uses, NodeUse(it.Key(), node->position, Vec3D(), NodeUse::Unset(), NodeUse::kPoint,
                                     node->coordSys));
            }
            return;
        }
        // Nodes of the set off its faces that lie on the exterior are the same support's lone
        // points and edges (an ANSYS D run of one label on a face and on a corner): they are
        // taken as such below, or the new set would hold the faces alone. Inner nodes (of a
        // set of every node) have no place on the new exterior and stay out.
        if (remaining.Count() == 0) return;
        if (!oldExteriorKnown) {
            Dict<int, List<FemModel::Face>> nodeFaces;
            oldModel->MapNodesToExteriorFaces(nodeFaces);
            for (auto it = nodeFaces.Begin(); it.Valid(); it.Next()) oldExteriorNodes.Insert(it.Key());
            oldExteriorKnown = true;
        }
        List<int> inner;
        for (auto it = remaining.Begin(); it.Valid(); it.Next())
            if (!oldExteriorNodes.Contains(it.Key()) && oldModel->refNodes.Lookup(it.Key()) == nullptr) inner.Append(it.Key());
        for (const int id : inner) remaining.Remove(id);
    }
    if (remaining.Count() == 0) return;

    EdgesWithinNodeSet(edges, remaining);
    if (edges.Count() > 0) {
        struct Dirs {
            Vec3D first;
            Vec3D second;
        };
        Dict<int, Dirs> dirs;
        const auto give = [&dirs](int node, const Vec3D& dir) {
            if (Dirs* held = dirs.Lookup(node))
                held->second = dir;
            else
                dirs.Insert(node, Dirs{dir, NodeUse::Unset()});
        };
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            const FemModelTools::EdgeInfo info = oldTools.GetEdgeInfo(it.Key());
            give(info.node1, info.dir);
            give(info.node2, info.dir * -1.0);
            if (info.midNode >= 0) dirs.Insert(info.midNode, Dirs{info.dir, info.dir * -1.0});
            size1 = std::min(size1, FemModelTools::EdgeSpacing(info));
        }
        for (auto it = dirs.Begin(); it.Valid(); it.Next()) {
            const FemModel::Node* node = oldModel->nodes.Lookup(it.Key());
            if (node != nullptr)
                AddUse(uses, NodeUse(it.Key(), node->position, it.Value().first, it.Value().second, NodeUse::kEdge,
                                     node->coordSys));
            remaining.Remove(it.Key());
        }
    }

    for (auto it = remaining.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (const FemModel::Node* ref = oldModel->refNodes.Lookup(id)) {
            AddUse(uses, NodeUse(id, ref->position, Vec3D(), NodeUse::Unset(), NodeUse::kRefNode, ref->coordSys));
        } else if (const FemModel::Node* node = oldModel->nodes.Lookup(id)) {
            AddUse(uses, NodeUse(id, node->position, Vec3D(), NodeUse::Unset(), NodeUse::kPoint, node->coordSys));
            for (const int elemId : NodeElemIds(*oldModel, id))
                    size1 = std::min(size1, FemModelTools::ElemSpacing(oldTools.GetElemInfo(elemId)));
        } else if (id >= 1) {
            Logger::Instance().Warning(Translate("MapBc node %d not in model"), id);
        }
    }
}

void MapBc::SurfaceUses(const IdSet& set, UseSet& uses, List<Dict<int, double>>& tables, double& size1,
                        Dict<int, List<int>>& nodeFaces)
{
    const int columns = set.valueTables.Count();
    for (int c = 0; c < columns; ++c) tables.AppendDefault();
    Dict<int, int> faceKeys;
    set.MergeIdMap(faceKeys, true);
    struct Accumulator {
        Vec3D sum;
        int count = 0;
    };
    Dict<int, Accumulator> accumulators;
    for (auto it = faceKeys.Begin(); it.Valid(); it.Next()) {
        const int face = it.Key();
        if (!faceNormalCache.Contains(face)) {
            const FemModelTools::FaceInfo info = oldTools.GetFaceInfo(face);
            faceNormalCache.Insert(face, info.normals);
            // A face the recording measured already (it always runs first) is not measured again.
            if (measuredFaces.Insert(face)) size1 = std::min(size1, FemModelTools::FaceSpacing(info));
        }
        const List<Vec3D>& normals = *faceNormalCache.Lookup(face);
        const FemModel::Elem* elem = oldModel->FindElem(FemModel::FaceKeyElemId(face));
        const ElemClass* cls = elem != nullptr ? ClassOf(*elem) : nullptr;
        const int local = FemModel::FaceKeyFaceIndex(face);
        if (cls == nullptr || local >= cls->NumFaces()) continue;
        const int* row = cls->FaceNodes(local);
        for (int k = 0; k < cls->NumFaceNodes(local); ++k) {
            const int m = FemModelTools::ResolveNode(*elem, row[k]);
            Accumulator* acc = accumulators.Lookup(m);
            if (acc == nullptr) {
                accumulators.Insert(m, Accumulator{});
                acc = accumulators.Lookup(m);
            }
            if (k < normals.Count()) acc->sum += normals[k];
            acc->count += 1;
            List<int>* list = nodeFaces.Lookup(m);
            if (list == nullptr) {
                nodeFaces.Insert(m, List<int>());
                list = nodeFaces.Lookup(m);
            }
            list->Append(face);
            for (int c = 0; c < columns; ++c) {
                const double* v = set.valueTables[c].Lookup(face);
                if (v == nullptr) continue;
                if (double* held = tables[c].Lookup(m))
                    *held += *v;
                else
                    tables[c].Insert(m, *v);
            }
        }
    }
    for (auto it = accumulators.Begin(); it.Valid(); it.Next()) {
        const int m = it.Key();
        const Accumulator& acc = it.Value();
        const FemModel::Node* node = oldModel->nodes.Lookup(m);
        if (node != nullptr) {
            const Vec3D normal = (acc.sum * (1.0 / acc.count)).Normalized();
            AddUse(uses, NodeUse(m, node->position, normal, NodeUse::Unset(), NodeUse::kFace, node->coordSys));
        }
        for (int c = 0; c < columns; ++c)
            if (double* held = tables[c].Lookup(m)) *held /= acc.count;
    }
}

void MapBc::EdgesWithinNodeSet(Set<EdgeId>& out, const Dict<int, int>& nodeIds)
{
    Set<int> seen;
    for (auto it = nodeIds.Begin(); it.Valid(); it.Next()) {
        for (const int elemId : NodeElemIds(*oldModel, it.Key())) {
            if (!seen.Insert(elemId)) continue;
            const FemModel::Elem* elem = oldModel->FindElem(elemId);
            const ElemClass* cls = elem != nullptr ? ClassOf(*elem) : nullptr;
            if (cls == nullptr) continue;
            for (int e = 0; e < cls->NumEdges(); ++e) {
                const int* row = cls->EdgeNodes(e);
                const int a = FemModelTools::ResolveNode(*elem, row[0]);
                const int b = FemModelTools::ResolveNode(*elem, row[1]);
                // A quadratic edge is the set's only with its mid-side node: two corners alone
                // are two points (supports on two corners of one element edge stay points).
                const int mid = row[2] >= 0 ? FemModelTools::ResolveNode(*elem, row[2]) : -1;
                if (nodeIds.Contains(a) && nodeIds.Contains(b) && (mid < 0 || nodeIds.Contains(mid)))
                    out.Insert(EdgeId{std::min(a, b), std::max(a, b)});
            }
        }
    }
}

// ----- Candidate uses of a new exterior node -----

void MapBc::CandidateUses(List<NodeUse>& out, int nodeId, const Dict<int, int>& crackFaceNodes,
                          const Vec3D& crackNormal, bool facesOnly)
{
    out.Clear();
    const FemModel::Node* self = newModel->nodes.Lookup(nodeId);
    if (self == nullptr) return;
    const Vec3D x = self->position;
    const int csys = self->coordSys;
    const bool onCrack = crackFaceNodes.Contains(nodeId);
    const Vec3D notSet(kLargest, 0.0, 0.0);
    struct Neighbour {
        Vec3D first;
        Vec3D second;
    };
    Dict<int, Neighbour> neighbours;
    List<Vec3D> midNormals;
    List<Vec3D> midDirs;

    {
        for (const int elemId : NodeElemIds(*newModel, nodeId)) {
            const FemModel::Elem* elem = newModel->FindElem(elemId);
            const ElemClass* cls = elem != nullptr ? ClassOf(*elem) : nullptr;
            if (cls == nullptr) continue;
            for (int f = 0; f < cls->NumFaces(); ++f) {
                const int code = elemId * FemModel::kFaceKeyFactor + f;
                if (!faceSpacing.Contains(code)) continue;
                const FemModelTools::FaceInfo info = newTools.GetFaceInfo(code);
                int i = -1;
                for (int k = 0; k < info.nodes.Count() && i < 0; ++k)
                    if (info.nodes[k] == nodeId) i = k;
                if (i < 0 || info.normals.Count() < info.numNodes) continue;
                if (i < info.numCorners) {
                    const int p = i == 0 ? info.numCorners - 1 : i - 1;
                    const int q = i + 1 == info.numCorners ? 0 : i + 1;
                    if (Neighbour* held = neighbours.Lookup(info.nodes[p]))
                        held->first = info.normals[p];
                    else
                        neighbours.Insert(info.nodes[p], Neighbour{info.normals[p], notSet});
                    if (Neighbour* held = neighbours.Lookup(info.nodes[q]))
                        held->second = info.normals[q];
                    else
                        neighbours.Insert(info.nodes[q], Neighbour{notSet, info.normals[q]});
                } else {
                    midNormals.Append(info.normals[i]);
                    midDirs.Append((info.coords[i - info.numCorners] - info.coords[i]).Normalized());
                }
            }
        }
    }

    const auto isSet = [](const Vec3D& v) { return v.x < kLargest; };
    const auto use = [&](const Vec3D& d1, const Vec3D& d2, int kind) { return NodeUse(nodeId, x, d1, d2, kind, csys); };
    const auto facingCrack = [&](const Vec3D& n) { return onCrack && std::abs(n.Dot(crackNormal)) >= 0.99; };

    if (!facesOnly && midNormals.Count() == 0) out.Append(use(Vec3D(), NodeUse::Unset(), NodeUse::kPoint));
    if (midNormals.Count() == 0) {
        List<AvgData> clusters;
        for (auto it = neighbours.Begin(); it.Valid(); it.Next()) {
            const Neighbour& nb = it.Value();
            if (!facesOnly && isSet(nb.first) && isSet(nb.second)) {
                const FemModel::Node* other = newModel->nodes.Lookup(it.Key());
                const Vec3D dir = other != nullptr ? (other->position - x).Normalized() : Vec3D();
                out.Append(use(dir, NodeUse::Unset(), NodeUse::kEdge));
            }
            if (isSet(nb.first)) {
                bool joined = false;
                for (AvgData& cluster : clusters) {
                    if (nb.first.Dot(cluster.average) > NodeUse::kFaceCos) {
                        cluster.sum += nb.first;
                        cluster.count += 1;
                        cluster.average = cluster.sum * (1.0 / cluster.count);
                        joined = true;
                        break;
                    }
                }
                if (!joined) clusters.Append(AvgData{nb.first, nb.first, 1});
            }
        }
        for (const AvgData& cluster : clusters)
            if (!facingCrack(cluster.average)) out.Append(use(cluster.average, NodeUse::Unset(), NodeUse::kFace));
        const int n = out.Count();
        for (int k = 0; k < n; ++k) {
            if (out[k].kind != NodeUse::kEdge) continue;
            for (int l = k + 1; l < n; ++l) {
                if (out[l].kind != NodeUse::kEdge) continue;
                const NodeUse pair(out[k].node, out[k].point, out[k].dir1, out[l].dir1, NodeUse::kEdge, out[k].csys);
                out.Append(pair);
            }
        }
        return;
    }
    if (!facingCrack(midNormals[0])) out.Append(use(midNormals[0], NodeUse::Unset(), NodeUse::kFace));
    if (midNormals.Count() > 1 && midNormals[1].Dot(midNormals[0]) < NodeUse::kFaceCos && !facingCrack(midNormals[1]))
        out.Append(use(midNormals[1], NodeUse::Unset(), NodeUse::kFace));
    if (!facesOnly) out.Append(use(midDirs[0], midDirs[0] * -1.0, NodeUse::kEdge));
}

void MapBc::BuildPendingPointUses(PendingTable& pending, const UseMap& uses)
{
    pending.Clear();
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        if (it.Key().kind != NodeUse::kPoint) continue;
        pending.Insert(it.Key(), PendingPointUse{});
        PendingPointUse& row = *pending.Lookup(it.Key());
        for (const SetRef& ref : it.Value()) {
            row.targets.Append(ref.target);
            row.bcIdLists.Append(ref.BcIds());
            List<double> values;
            for (const double v : ref.Values()) values.Append(v);
            row.valueLists.Append(std::move(values));
        }
    }
}

void MapBc::RemovePendingPointUse(PendingTable& pending, const NodeUse& use) { pending.Remove(use); }

}  // namespace KTools
