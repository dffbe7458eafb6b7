// The mapper's construction, its location-mapping driver entry and the result table of matched
// uses.
#include "coupling/map_bc/map_bc.hpp"

#include "coupling/map_bc/model_bodies.hpp"

#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

namespace KTools {

MapBc::MapBc(FemModel* oldModelIn, FemModel* newModelIn)
    : oldModel(oldModelIn), newModel(newModelIn), oldTools(oldModelIn), newTools(newModelIn)
{
}

MapBc::~MapBc() = default;

const BodyMatch& MapBc::Bodies()
{
    if (!bodies_) bodies_ = std::make_unique<BodyMatch>(*oldModel, *newModel);
    return *bodies_;
}

// The exterior nodes of the new model are matched against the uses of the old nodes: first by
// the position of old point uses, else on the old faces and along the old edges that targets
// cover. Point uses nothing matched get a second, proximity chance and, failing that, spread
// their values over the nearest new face.
void MapBc::MapBoundarySets(const Dict<int, int>& crackFaceNodes, const Vec3D& crackNormal)
{
    UseMap uses;
    FaceUses faceUses;
    EdgeUses edgeUses;
    double size1 = DBL_MAX;
    double size2 = DBL_MAX;
    const bool spacingKnown = boundarySpacingKnown_;
    CollectBcUses(uses, faceUses, edgeUses, size1, size2);
    if (uses.Count() == 0 && faceUses.Count() == 0 && edgeUses.Count() == 0 && farFaceCount_ == 0) {
        // Nothing to match: the new model's spacings, if the collection took them, are dropped
        // again, as the value tables' search tolerance reads them only after a matching.
        if (!spacingKnown && boundarySpacingKnown_) {
            nodeSpacing.Clear();
            faceSpacing.Clear();
            edgeSpacing.Clear();
            exteriorNodeTree.reset();
            boundarySpacingKnown_ = false;
        }
        return;
    }
    if (size2 == DBL_MAX && size1 < DBL_MAX) size2 = size1;
    const double tp = 0.1 * size1;
    const double rf = 0.25 * size2;
    const double re = 0.1 * size2;
    surfTargetFaces.Clear();
    surfTargetFaceValues.Clear();
    for (auto it = faceUses.Begin(); it.Valid(); it.Next()) {
        for (const SetRef& ref : it.Value()) {
            if (ref.targetKind != kRefSurfSet) continue;
            if (!surfTargetFaces.Contains(ref.target)) surfTargetFaces.Insert(ref.target, Set<int>());
            surfTargetFaces.Lookup(ref.target)->Insert(it.Key());
            if (ref.Values().empty()) continue;
            if (!surfTargetFaceValues.Contains(ref.target))
                surfTargetFaceValues.Insert(ref.target, Dict<int, List<double>>());
            List<double> values;
            for (const double v : ref.Values()) values.Append(v);
            surfTargetFaceValues.Lookup(ref.target)->Insert(it.Key(), values);
        }
    }

    PendingTable pending;
    BuildPendingPointUses(pending, uses);
    // The trees before the groups: the scratch of a tree's build is gone before the groups come.
    const std::unique_ptr<RangeSearchTree> faceTree = faceUses.Count() > 0 ? BuildFaceTree(faceUses) : nullptr;
    const std::unique_ptr<RangeSearchTree> edgeTree = edgeUses.Count() > 0 ? BuildEdgeTree(edgeUses) : nullptr;
    const std::unique_ptr<PointGroups> groups = GroupPointUses(uses, tp);
    EnsureBoundarySpacing();

    ResultTable result;
    List<NodeUse> candidates;
    const auto matches = [&candidates](const NodeUse& c) {
        for (const NodeUse& u : candidates)
            if (c == u) return true;
        return false;
    };
    // A group whose place the new model kept a node at (a retained node) goes to that node
    // alone: its neighbours, though within half their spacing of it, would make a point a patch.
    Dict<int, int> keptAt;   // group -> a new exterior node at its place
    const double keptTol = 1e-5 * size1;
    for (int g = 0; g < groups->Count() && size1 < DBL_MAX; ++g) {
        // Most groups (those of inner nodes) have no exterior node near: a box twice as wide is
        // as far as a node within keptTol can lie from the first box's rounded bounds.
        int near = NearestExteriorNodeInBox(groups->Position(g), keptTol);
        if (near < 0) near = NearestExteriorNodeInBox(groups->Position(g), 2.0 * keptTol);
        if (near < 0) continue;
        const FemModel::Node* node = newModel->nodes.Lookup(near);
        if (node != nullptr && (node->position - groups->Position(g)).Length() <= keptTol) keptAt.Insert(g, near);
    }
    for (auto it = nodeSpacing.Begin(); it.Valid(); it.Next()) {
        const int n = it.Key();
        FemModel::Node* node = newModel->nodes.Lookup(n);
        if (node == nullptr) continue;
        const Vec3D x = node->position;
        const double s = it.Value();
        int g = groups->FindNearest(x, 0.5 * s);
        if (g >= 0 && keptAt.Contains(g) && (x - groups->Position(g)).Length() > keptTol) g = -1;
        // Where two bodies touch, the group at the place holds the uses of both bodies' nodes:
        // the node takes its own body's, and a group of the other body's alone is none of its.
        bool ownBody = false;
        if (g >= 0)
            for (const NodeUse& o : (*groups)[g]) ownBody = ownBody || Bodies().NodeMay(o.node, n);
        if (!ownBody) g = -1;
        if (g >= 0) {
            CandidateUses(candidates, n, crackFaceNodes, crackNormal, false);
            for (const NodeUse& o : (*groups)[g]) {
                if (!Bodies().NodeMay(o.node, n)) continue;
                NodeUse c = o;
                c.node = n;
                c.point = x;
                if (!matches(c)) continue;
                node->coordSys = o.csys;
                if (const SetRefList* refs = uses.Lookup(o)) {
                    for (const SetRef& r : *refs) RecordPointMatch(result, c, r, o.node);
                    RemovePendingPointUse(pending, o);
                }
            }
            continue;
        }
        if (faceTree) {
            const List<SurfRef> faces = FindNearFaces(x, *faceTree, rf, oldTools, oldFaceCache);
            if (faces.Count() > 0) {
                CandidateUses(candidates, n, crackFaceNodes, crackNormal, true);
                for (const SurfRef& f : faces) {
                    if (!Bodies().ElemMay(FemModel::FaceKeyElemId(f.face), n)) continue;
                    const NodeUse c(n, x, f.normal, NodeUse::Unset(), NodeUse::kFace, f.csys);
                    if (!matches(c)) continue;
                    node->coordSys = f.csys;
                    if (const SetRefList* refs = faceUses.Lookup(f.face))
                        for (const SetRef& r : *refs) RecordFaceMatch(result, c, r, f.face);
                }
            }
        }
        if (edgeTree) {
            const EdgeHit h = FindNearestEdge(x, *edgeTree, re, 1.25 * s, n);
            if (h.edge >= 0) {
                CandidateUses(candidates, n, crackFaceNodes, crackNormal, false);
                const FemModelTools::EdgeId edge = *edgeIndex.Lookup(h.edge);
                const Vec3D t = oldTools.GetEdgeInfo(edge).dir;
                const NodeUse c(n, h.point, t, t * -1.0, NodeUse::kEdge, h.csys);
                if (matches(c)) {
                    node->coordSys = h.csys;
                    const NodeUse recorded(n, x, Vec3D(), NodeUse::Unset(), NodeUse::kEdge, node->coordSys);
                    if (const SetRefList* refs = edgeUses.Lookup(edge))
                        for (const SetRef& r : *refs) RecordEdgeMatch(result, recorded, r);
                }
            }
        }
    }

    // A reference node among the mesh nodes of a set (the pilot of a pin held in the same list
    // as the face it pins, as a NASTRAN SPC1 lists them) is carried by its id, as a set of
    // reference nodes alone is: the new model keeps it where it was, and no new node lies there.
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        const NodeUse& use = it.Key();
        if (use.kind != NodeUse::kRefNode) continue;
        const FemModel::Node* kept = newModel->refNodes.Lookup(use.node);
        if (kept == nullptr) continue;
        const NodeUse itself(use.node, kept->position, Vec3D(), NodeUse::Unset(), NodeUse::kPoint, use.csys);
        for (const SetRef& r : it.Value()) RecordPointMatch(result, itself, r, use.node);
    }
    if (pending.Count() > 0) TransferLeftoverPointUses(pending, rf, uses, result);
    RebuiltColumns rebuilt;
    WriteMappedTargets(rebuilt, result, re, faceTree.get());
    if (pending.Count() > 0) DistributePendingValues(pending, rebuilt);
    surfTargetFaces.Clear();
    surfTargetFaceValues.Clear();
    splitNodes = &crackFaceNodes;
    CarryConcentratedLoads();
    CheckPointSupports();
    splitNodes = nullptr;
}

// ----- Point groups -----

int MapBc::PointGroups::AddGroup(const Vec3D& point)
{
    const int g = Count();
    if (tree) {
        tree->Insert(point, g);
    } else {
        List<Pair<Vec3D, int>> first;
        first.Append(Pair<Vec3D, int>{point, 0});
        tree = std::make_unique<PointSearchTree>(first);
        // Every use of the old model may open a group, one insertion at a time: a rebuild every
        // 2000 insertions would cost the square of the group count.
        tree->SetRebuildGrowsWithSize(true);
    }
    positions_.push_back(point);
    first_.push_back(-1);
    last_.push_back(-1);
    return g;
}

void MapBc::PointGroups::Append(int g, const NodeUse& use)
{
    const int at = static_cast<int>(members_.size());
    members_.push_back(&use);
    next_.push_back(-1);
    const auto k = static_cast<std::size_t>(g);
    if (last_[k] < 0)
        first_[k] = at;
    else
        next_[static_cast<std::size_t>(last_[k])] = at;
    last_[k] = at;
}

int MapBc::PointGroups::Members::Count() const
{
    int n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
}

const NodeUse& MapBc::PointGroups::Members::operator[](int i) const
{
    auto it = begin();
    for (int k = 0; k < i; ++k) ++it;
    return *it;
}

// ----- Set references -----

namespace {

const MapBc::SetRef::Payload& NoPayload()
{
    static const MapBc::SetRef::Payload kNone;
    return kNone;
}

}  // namespace

MapBc::SetRef MapBc::SetRef::Make(int target, int targetKind, const std::shared_ptr<const Payload>& base,
                                  std::vector<double> values, std::vector<int> faces)
{
    SetRef ref;
    ref.target = target;
    ref.targetKind = targetKind;
    if (values.empty() && faces.empty()) {
        ref.payload = base;
    } else {
        auto own = std::make_shared<Payload>();
        if (base) own->bcIds = base->bcIds;
        own->values = std::move(values);
        own->faces = std::move(faces);
        ref.payload = std::move(own);
    }
    return ref;
}

const List<int>& MapBc::SetRef::BcIds() const { return (payload ? *payload : NoPayload()).bcIds; }
const std::vector<double>& MapBc::SetRef::Values() const { return (payload ? *payload : NoPayload()).values; }
const std::vector<int>& MapBc::SetRef::Faces() const { return (payload ? *payload : NoPayload()).faces; }

// ----- Result table -----

namespace {

MapBc::MatchedUses& TargetUses(MapBc::ResultTable& table, const MapBc::SetRef& ref)
{
    const UPair<int> key{ref.target, ref.targetKind};
    if (MapBc::MatchedUses* held = table.Lookup(key)) return *held;
    table.Insert(key, MapBc::MatchedUses());
    return *table.Lookup(key);
}

List<double> ValuesOf(const MapBc::SetRef& ref)
{
    List<double> values;
    for (const double v : ref.Values()) values.Append(v);
    return values;
}

List<int> FacesOf(const MapBc::SetRef& ref)
{
    List<int> faces;
    for (const int f : ref.Faces()) faces.Append(f);
    return faces;
}

}  // namespace

void MapBc::RecordPointMatch(ResultTable& table, const NodeUse& use, const SetRef& ref, int oldNode)
{
    MatchedUses& uses = TargetUses(table, ref);
    const UseEntry entry{use, ValuesOf(ref), oldNode};
    if (List<int>* faces = uses.Lookup(entry)) {
        for (const int f : ref.Faces()) faces->Append(f);
        return;
    }
    uses.Insert(entry, FacesOf(ref));
}

void MapBc::RecordFaceMatch(ResultTable& table, const NodeUse& use, const SetRef& ref, int faceKey)
{
    MatchedUses& uses = TargetUses(table, ref);
    const UseEntry entry{use, ValuesOf(ref)};
    List<int>* faces = uses.Lookup(entry);
    if (faces == nullptr) {
        uses.Insert(entry, List<int>());
        faces = uses.Lookup(entry);
    }
    faces->Append(faceKey);
}

void MapBc::RecordEdgeMatch(ResultTable& table, const NodeUse& use, const SetRef& ref)
{
    MatchedUses& uses = TargetUses(table, ref);
    uses.Insert(UseEntry{use, ValuesOf(ref)}, List<int>());
}

}  // namespace KTools
