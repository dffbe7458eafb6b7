// The correspondence of a local and a global model (skin faces, edges, candidate tree and the
// three matching rules) and the completion of a local model from its global model.
#include "coupling/model_merger.hpp"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/kd_tree.hpp"

namespace KTools {

namespace {

// Faces (corner positions; -1 closes a triangle) and edges (end, end, mid-side position) of the
// solid element types, one row per linear/quadratic pair.
struct Topology {
    int faceCount;
    int faces[6][4];
    int edgeCount;
    int edges[12][3];
};

const Topology kTet = {4, {{0, 1, 2, -1}, {1, 3, 2, -1}, {3, 0, 2, -1}, {1, 0, 3, -1}},
                       6, {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {1, 3, 8}, {3, 2, 7}, {3, 0, 9}}};
const Topology kPyramid = {5, {{0, 1, 2, 3}, {0, 4, 1, -1}, {1, 4, 2, -1}, {2, 4, 3, -1}, {3, 4, 0, -1}},
                           8, {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}, {3, 0, 8}, {0, 4, 9}, {1, 4, 10}, {2, 4, 11},
                               {3, 4, 12}}};
const Topology kWedge = {5, {{0, 3, 4, 1}, {2, 5, 3, 0}, {1, 4, 5, 2}, {0, 1, 2, -1}, {3, 5, 4, -1}},
                         9, {{0, 1, 6}, {1, 2, 7}, {2, 0, 8}, {3, 4, 9}, {4, 5, 10}, {5, 3, 11}, {0, 3, 12},
                             {1, 4, 13}, {2, 5, 14}}};
const Topology kBrick = {6, {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}},
                         12, {{0, 1, 8}, {1, 3, 13}, {3, 2, 9}, {2, 0, 12}, {4, 5, 10}, {5, 7, 15}, {7, 6, 11},
                              {6, 4, 14}, {1, 5, 17}, {3, 7, 19}, {0, 4, 16}, {2, 6, 18}}};

// The topology row of a type, whether it is the quadratic one and its node count; null for any
// other type.
const Topology* TopologyOf(int type, bool& quadratic, int& nodeCount)
{
    static constexpr int kCounts[8] = {4, 10, 5, 13, 6, 15, 8, 20};
    if (type < FemModel::kTet4 || type > FemModel::kBrick20) return nullptr;
    quadratic = (type % 2) == 1;
    nodeCount = kCounts[type];
    static const Topology* const kRows[4] = {&kTet, &kPyramid, &kWedge, &kBrick};
    return kRows[type / 2];
}

double Distance(const Vec3D& a, const Vec3D& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const FemModel::Value* StepValue(const FemModel::LoadStep& step, const char* name)
{
    if (!step.values) return nullptr;
    const auto* v = step.values->Lookup(name);
    return v ? v->get() : nullptr;
}

String TextOf(const FemModel::Value* value)
{
    if (value && value->TypeCode() == FemModel::kValueString)
        return static_cast<const FemModel::ValueString*>(value)->value;
    return String();
}

}  // namespace

ModelMerger::ModelMerger() = default;
ModelMerger::~ModelMerger() = default;

void ModelMerger::AddElemTopology(const FemModel::Elem& elem, FaceDict& faces, EdgeDict& edges)
{
    bool quadratic = false;
    int nodeCount = 0;
    const Topology* topo = TopologyOf(elem.type, quadratic, nodeCount);
    // an element with fewer nodes than its type has is left out rather than read past its end
    if (!topo || elem.nodes.Count() < nodeCount) return;
    for (int f = 0; f < topo->faceCount; ++f) {
        FaceRecord face;
        int sorted[4];
        const int corners = topo->faces[f][3] < 0 ? 3 : 4;
        for (int k = 0; k < corners; ++k) sorted[k] = face.corners[k] = elem.nodes[topo->faces[f][k]];
        // three or four ids: an insertion sort (std::sort on so short an array draws false
        // out-of-bounds warnings from the optimiser)
        for (int i = 1; i < corners; ++i)
            for (int j = i; j > 0 && sorted[j] < sorted[j - 1]; --j) std::swap(sorted[j], sorted[j - 1]);
        const UTriple<int> key{sorted[0], sorted[1], sorted[2]};
        if (faces.Contains(key)) {
            faces.Remove(key);
        } else {
            face.elemId = elem.id;
            face.faceIndex = f;
            faces.Insert(key, face);
        }
    }
    for (int e = 0; e < topo->edgeCount; ++e) {
        const int a = elem.nodes[topo->edges[e][0]], b = elem.nodes[topo->edges[e][1]];
        edges.Insert(UPair<int>{std::min(a, b), std::max(a, b)}, quadratic ? elem.nodes[topo->edges[e][2]] : -1);
    }
}

void ModelMerger::SetTolerance()
{
    tolerance = 1e-6 * std::min(localModel->MinEdgeLength(), globalModel->MinEdgeLength());
}

void ModelMerger::CollectLocalBoundary()
{
    for (auto it = localModel->elems.Begin(); it.Valid(); it.Next()) AddElemTopology(it.Value(), localFaces, localEdges);
    for (auto it = localFaces.Begin(); it.Valid(); it.Next()) {
        const FaceRecord& face = it.Value();
        for (int k = 0; k < 4 && face.corners[k] >= 0; ++k) localBoundaryNodes.Insert(face.corners[k], 0);
    }
    smallestLocalEdge = -1.0;
    bool started = false;
    for (auto it = localEdges.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* a = localModel->FindNode(it.Key().first);
        const FemModel::Node* b = localModel->FindNode(it.Key().second);
        // an edge whose end is not a node of the model has no place: it widens nothing
        if (!a || !b) continue;
        if (!started) {
            box[0] = box[3] = a->position.x;
            box[1] = box[4] = a->position.y;
            box[2] = box[5] = a->position.z;
            started = true;
        }
        for (const Vec3D* p : {&a->position, &b->position}) {
            box[0] = std::min(box[0], p->x);
            box[1] = std::min(box[1], p->y);
            box[2] = std::min(box[2], p->z);
            box[3] = std::max(box[3], p->x);
            box[4] = std::max(box[4], p->y);
            box[5] = std::max(box[5], p->z);
        }
        // an edge collapsed onto one node (a degenerate element) has no length to give: taken
        // as 0 it would shrink the search box of the coordinate rule to nothing
        const double length = Distance(a->position, b->position);
        if (length > 0.0 && (smallestLocalEdge < 0.0 || length < smallestLocalEdge)) smallestLocalEdge = length;
    }
}

void ModelMerger::BuildCandidateTree(const List<int>& ids)
{
    std::vector<Vec3D> points;
    std::vector<int> kept;
    points.reserve(static_cast<size_t>(ids.Count()));
    kept.reserve(static_cast<size_t>(ids.Count()));
    for (int i = 0; i < ids.Count(); ++i) {
        const FemModel::Node* node = globalModel->FindNode(ids[i]);
        if (!node) {
            Logger::Instance().Warning(Translate("Global model is missing node: %d"), ids[i]);
            if (localModel->HasNode(ids[i])) Logger::Instance().Warning(Translate("Local model has node: %d"), ids[i]);
            continue;
        }
        points.push_back(node->position);
        kept.push_back(ids[i]);
    }
    candidateTree = std::make_unique<KdTree>(static_cast<int>(points.size()), points.data(), kept.data());
}

void ModelMerger::CollectGlobalCandidates()
{
    // no local edge: no box, nothing touches it
    if (localEdges.Count() == 0) return;
    const auto inBox = [this](const Vec3D& p) {
        return p.x >= box[0] && p.y >= box[1] && p.z >= box[2] && p.x <= box[3] && p.y <= box[4] && p.z <= box[5];
    };
    globalElemsWalked = 0;
    // The global nodes in the box, found in one walk of the node table: a small table that the
    // walk of the elements asks instead of the whole node table (for a small cut out of a big
    // model, every element's corners would be looked up there). Up to an id the box's ids fill
    // well, a flag per id answers in place of the table.
    IdDict boxNodes;
    int highest = 0;
    bool negative = false;
    for (auto it = globalModel->nodes.Begin(); it.Valid(); it.Next())
        if (inBox(it.Value().position)) {
            boxNodes.Insert(it.Key(), 0);
            highest = std::max(highest, it.Key());
            negative = negative || it.Key() < 0;
        }
    const long long nodeCount = globalModel->nodes.Count();
    const bool flagged = !negative && highest <= 4 * nodeCount + 1024;
    std::vector<bool> boxFlags(flagged ? static_cast<size_t>(highest) + 1 : 0, false);
    if (flagged)
        for (auto it = boxNodes.Begin(); it.Valid(); it.Next()) boxFlags[static_cast<size_t>(it.Key())] = true;
    const auto inBoxNodes = [&](int id) {
        if (!flagged) return boxNodes.Contains(id);
        return id >= 0 && static_cast<size_t>(id) < boxFlags.size() && boxFlags[static_cast<size_t>(id)];
    };
    for (auto it = globalModel->elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const int n = elem.nodes.Count();
        const int m = n <= 8 ? n : n / 2;
        for (int k = 0; k < m; ++k) {
            if (inBoxNodes(elem.nodes[k])) {
                AddElemTopology(elem, globalFaces, globalEdges);
                ++globalElemsWalked;
                break;
            }
        }
    }
    for (auto it = globalFaces.Begin(); it.Valid(); it.Next()) {
        const FaceRecord& face = it.Value();
        for (int k = 0; k < 4 && face.corners[k] >= 0; ++k) globalCandidates.Insert(face.corners[k], 0);
    }
    if (globalCandidates.Count() == 0) return;
    List<int> ids;
    for (auto it = globalCandidates.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    BuildCandidateTree(ids);
}

void ModelMerger::MatchByCoordinates()
{
    if (!candidateTree) return;
    const double h = mergeTolerance >= 0.0 ? mergeTolerance : 0.05 * smallestLocalEdge;

    List<int> toMatch;
    if (const FemModel::IdSet* cut = localModel->FindNodeSet("AUTO_CUT_SURF")) {
        cut->GetIds(toMatch, true);
        for (int i = 0; i < toMatch.Count(); ++i) {
            if (!localModel->HasNode(toMatch[i])) {
                toMatch.Clear();
                break;
            }
        }
    }
    if (toMatch.Count() == 0)
        for (auto it = localBoundaryNodes.Begin(); it.Valid(); it.Next()) toMatch.Append(it.Key());

    if (const FemModel::IdSet* connect = globalModel->FindNodeSet("GLOBAL_CONNECT_SURF")) {
        List<int> ids;
        connect->GetIds(ids, true);
        // a listed id that is not a global node is warned about and left out of the tree
        if (ids.Count() > 0) BuildCandidateTree(ids);
    }

    for (int i = 0; i < toMatch.Count(); ++i) {
        const FemModel::Node* node = localModel->FindNode(toMatch[i]);
        if (!node) continue;
        const Vec3D& p = node->position;
        const List<int> found = candidateTree->FindInBox(Vec3D{p.x - h, p.y - h, p.z - h}, Vec3D{p.x + h, p.y + h, p.z + h});
        int best = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int k = 0; k < found.Count(); ++k) {
            const double d = Distance(p, globalModel->FindNode(found[k])->position);
            if (d < bestDistance) {
                bestDistance = d;
                best = found[k];
            }
        }
        if (best < 0) continue;
        localToGlobal.Insert(toMatch[i], best);
        globalToLocal.Insert(best, toMatch[i]);
    }
}

void ModelMerger::MatchByIds(const IdDict& retained)
{
    if (!candidateTree) return;
    IdDict excluded;
    for (auto it = localModel->ties.Begin(); it.Valid(); it.Next()) {
        for (const List<String>* names : {&it.Value().mainSurfaces, &it.Value().mateSurfaces}) {
            for (int k = 0; k < names->Count(); ++k) {
                const FemModel::IdSet* set = localModel->FindNodeSet((*names)[k]);
                if (!set) continue;
                List<int> ids;
                set->GetIds(ids, true);
                for (int j = 0; j < ids.Count(); ++j)
                    if (!retained.Contains(ids[j])) excluded.Insert(ids[j], 0);
            }
        }
    }
    bool reported = false;
    for (auto it = localBoundaryNodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (excluded.Contains(id)) continue;
        const FemModel::Node* g = globalModel->FindNode(id);
        const FemModel::Node* l = localModel->FindNode(id);
        if (!g || !l) continue;
        if (Distance(g->position, l->position) > tolerance) {
            if (!reported) {
                std::printf("Matching local and global nodes ids, but coordinates differ; "
                            "node not retained for cut surface: %d\n", id);
                reported = true;
            }
            continue;
        }
        localToGlobal.Insert(id, id);
        globalToLocal.Insert(id, id);
    }
}

void ModelMerger::MatchMidsideNodes(bool quiet)
{
    if (globalEdges.Count() == 0) return;
    bool reported = false;
    for (auto it = localEdges.Begin(); it.Valid(); it.Next()) {
        const int* A = localToGlobal.Lookup(it.Key().first);
        const int* B = localToGlobal.Lookup(it.Key().second);
        if (!A || !B) continue;
        const int c = it.Value();
        const int* stored = globalEdges.Lookup(UPair<int>{std::min(*A, *B), std::max(*A, *B)});
        const int f = (stored && *stored != 0) ? *stored : -1;
        if (c < 0 || f < 0) continue;
        if (c == f) {
            localToGlobal.Insert(c, f);
            globalToLocal.Insert(f, c);
            continue;
        }
        if (reported) continue;
        reported = true;
        std::printf("Local and global midside node ids differ");
        const FemModel::Node* lc = localModel->FindNode(c);
        const FemModel::Node* gf = globalModel->FindNode(f);
        if (!quiet && lc && gf && Distance(lc->position, gf->position) <= tolerance)
            std::printf(", but have the same coordinates; node not retained for cut surface.");
        std::printf("\n");
    }
}

void ModelMerger::MatchNodes(const FemModel& local, const FemModel& global, const IdDict& retained, List<int>& result)
{
    localModel = &local;
    globalModel = &global;
    SetTolerance();
    CollectLocalBoundary();
    CollectGlobalCandidates();
    MatchByIds(retained);
    if (globalEdges.Count() > 0) MatchMidsideNodes(false);
    result.Clear();
    for (auto it = localToGlobal.Begin(); it.Valid(); it.Next()) result.Append(it.Key());
}

void ModelMerger::TransferLoadSteps(const FemModel& global, FemModel& local)
{
    // nodes the local elements name but the local model lacks; one missing from both models
    // stays missing (there is nothing to copy)
    List<int> missing;
    for (auto it = local.elems.Begin(); it.Valid(); it.Next())
        for (int k = 0; k < it.Value().nodes.Count(); ++k) {
            const int id = it.Value().nodes[k];
            if (id != 0 && !local.HasNode(id)) missing.Append(id);
        }
    for (int i = 0; i < missing.Count(); ++i)
        if (!local.HasNode(missing[i]))
            if (const FemModel::Node* node = global.FindNode(missing[i])) local.AddNodeRecord(missing[i], *node);

    IdDict sectionIds;
    for (auto it = local.elems.Begin(); it.Valid(); it.Next()) sectionIds.Insert(it.Value().section, 0);
    for (auto it = sectionIds.Begin(); it.Valid(); it.Next())
        if (!local.HasSection(it.Key()))
            if (const FemModel::Section* section = global.FindSectionById(it.Key()))
                local.AddSectionRecord(it.Key(), *section);

    const int globalCount = global.loadSteps.Count();
    if (local.loadSteps.Count() > globalCount)
        Logger::Instance().Warning("%s", Translate("Local model has more load steps than global"));
    while (local.loadSteps.Count() < globalCount) local.AddLoadStep();

    for (int i = 1; i < globalCount; ++i) {
        const FemModel::LoadStep& g = global.loadSteps[i];
        FemModel::LoadStep& l = local.loadSteps[i];
        if (g.values) {
            auto& dict = l.values.Ensure();
            if (StepValue(g, "modal_step"))
                dict.Insert("modal_step", std::make_unique<FemModel::ValueString>("yes"));
            else if (StepValue(g, "modal_dynamic"))
                dict.Insert("modal_dynamic", std::make_unique<FemModel::ValueString>("yes"));
            if (const auto* v = StepValue(g, "CFT_new_load_step"))
                dict.Insert("CFT_new_load_step", std::make_unique<FemModel::ValueString>(TextOf(v)));
            else if (const auto* w = StepValue(g, "CFT_added_to_load_step"))
                dict.Insert("CFT_added_to_load_step", std::make_unique<FemModel::ValueString>(TextOf(w)));
        }
        if (g.conditionIds.Count() > 0 || g.caseControl)
            l.values.Ensure().Insert("global_has_bcs", std::make_unique<FemModel::ValueInt>(1));
    }
}

}  // namespace KTools
