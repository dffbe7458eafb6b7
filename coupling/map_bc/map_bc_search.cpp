// Where the mapper looks: old point uses grouped by position, box trees over the old faces and
// edges that targets cover, the faces and the edge nearest to a new node, the nearest exterior
// nodes of the new model, and the second, proximity chance of the point uses nothing matched.
#include <algorithm>
#include <cfloat>
#include <vector>

#include "coupling/map_bc/map_bc.hpp"
#include "coupling/map_bc/model_bodies.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"

namespace KTools {

namespace {

constexpr double kGrowth = 0.25;

struct Box {
    Vec3D lo{DBL_MAX, DBL_MAX, DBL_MAX};
    Vec3D hi{-DBL_MAX, -DBL_MAX, -DBL_MAX};
    void Add(const Vec3D& p)
    {
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // Grown on every side by a quarter of the diagonal.
    RangeSearchTree::AABB Grown(int id) const
    {
        const double m = kGrowth * (hi - lo).Length();
        return RangeSearchTree::AABB{lo.x - m, lo.y - m, lo.z - m, hi.x + m, hi.y + m, hi.z + m, id};
    }
};

RangeSearchTree::AABB CubeAround(const Vec3D& x, double h)
{
    return RangeSearchTree::AABB{x.x - h, x.y - h, x.z - h, x.x + h, x.y + h, x.z + h, 0};
}

std::unique_ptr<RangeSearchTree> TreeOf(const List<RangeSearchTree::AABB>& boxes)
{
    // The tree's default rebuild threshold (2000 changes) is the one wanted here.
    auto tree = std::make_unique<RangeSearchTree>();
    tree->Build(boxes.Count(), boxes.begin());
    return tree;
}

}  // namespace

// ----- Point groups -----

int MapBc::PointGroups::FindNearest(const Vec3D& point, double r) const
{
    if (!tree) return -1;
    const List<int> ids = tree->FindInBox(point - Vec3D(r, r, r), point + Vec3D(r, r, r));
    int best = -1;
    double bestDistance = 0.0;
    for (const int id : ids) {
        const double d = (positions_[static_cast<std::size_t>(id)] - point).Length();
        if (best < 0 || d < bestDistance) {
            best = id;
            bestDistance = d;
        }
    }
    return best >= 0 && bestDistance < r ? best : -1;
}

std::unique_ptr<MapBc::PointGroups> MapBc::GroupPointUses(const UseMap& uses, double radius)
{
    auto groups = std::make_unique<PointGroups>(radius);
    // A group's position is that of its first use; groups never stay empty. The uses of one
    // node come one after the other and find the group the first of them found or opened: no
    // other group lies within the radius of a group's own position, and none is opened between.
    int lastGroup = -1;
    Vec3D lastPoint;
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        const NodeUse& use = it.Key();
        const bool samePoint = lastGroup >= 0 && radius > 0.0 && use.point.x == lastPoint.x &&
                               use.point.y == lastPoint.y && use.point.z == lastPoint.z;
        int g = samePoint ? lastGroup : groups->FindNearest(use.point, radius);
        lastPoint = use.point;
        if (g < 0) {
            g = groups->AddGroup(use.point);
            groups->Append(g, use);
            lastGroup = g;
            continue;
        }
        lastGroup = g;
        bool held = false;
        for (const NodeUse& other : (*groups)[g])
            if (other == use) held = true;
        if (!held) groups->Append(g, use);
    }
    return groups;
}

// ----- Face and edge trees -----

std::unique_ptr<RangeSearchTree> MapBc::BuildFaceTree(const FaceUses& faceUses)
{
    // Only the points of the faces: their full records are cached as the searches reach them
    // (FindNearFaces), most faces of a set of every node never are. One pass reads each face's
    // points once and keeps the box of every face the model holds all nodes of.
    std::vector<RangeSearchTree::AABB> boxes;
    boxes.reserve(static_cast<std::size_t>(faceUses.Count()));
    for (auto it = faceUses.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::FaceInfo face = oldTools.GetFacePoints(it.Key());
        if (face.numNodes <= 0 || face.coords.Count() < face.numNodes) continue;
        Box box;
        for (const Vec3D& p : face.coords) box.Add(p);
        boxes.push_back(box.Grown(it.Key()));
    }
    if (boxes.empty()) return nullptr;
    auto tree = std::make_unique<RangeSearchTree>();
    tree->Build(static_cast<int>(boxes.size()), [&boxes](int k) { return boxes[static_cast<std::size_t>(k)]; });
    return tree;
}

std::unique_ptr<RangeSearchTree> MapBc::BuildEdgeTree(const EdgeUses& edgeUses)
{
    List<RangeSearchTree::AABB> boxes(edgeUses.Count());
    edgeIndex.Clear();
    int k = 0;
    for (auto it = edgeUses.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::EdgeInfo info = oldTools.GetEdgeInfo(it.Key());
        Box box;
        box.Add(info.p1);
        box.Add(info.p2);
        if (info.midNode >= 0) box.Add(info.pMid);
        boxes.Append(box.Grown(k));
        edgeIndex.Insert(k, it.Key());
        ++k;
    }
    return TreeOf(boxes);
}

// ----- Queries -----

List<MapBc::SurfRef> MapBc::FindNearFaces(const Vec3D& x, const RangeSearchTree& tree, double h,
                                          FemModelTools& tools, Dict<int, FemModelTools::FaceInfo>& cache)
{
    List<SurfRef> result;
    const List<int> codes = tree.FindOverlapping(CubeAround(x, h));
    for (const int code : codes) {
        const FemModelTools::FaceInfo* info = cache.Lookup(code);
        if (info == nullptr) {
            cache.Insert(code, tools.GetFaceInfo(code));
            info = cache.Lookup(code);
        }
        if (info->surfClass == nullptr || info->coords.Count() < info->numNodes ||
            info->normals.Count() < info->numNodes)
            continue;
        Vec3D foot;
        Vec2D uv;
        if (!FemModelTools::ProjectToFace(*info, x, foot, uv)) continue;
        if (!info->surfClass->IsInside2D(uv, 0.05)) continue;
        double N[SurfElemClass::kMaxNodes] = {};
        info->surfClass->ShapeFunctions2D(uv, N);
        Vec3D normal;
        for (int i = 0; i < info->numNodes; ++i) normal += info->normals[i] * N[i];
        normal = normal.Normalized();
        int csys = info->csys.Count() > 0 ? info->csys[0] : 0;
        bool same = true;
        for (int i = 1; i < info->csys.Count(); ++i) same = same && info->csys[i] == info->csys[0];
        if (!same) {
            int nearest = 0;
            double best = (info->coords[0] - x).Length();
            for (int i = 1; i < info->numCorners; ++i) {
                const double d = (info->coords[i] - x).Length();
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            csys = info->csys[nearest];
        }
        result.Append(SurfRef{code, csys, normal, uv});
    }
    return result;
}

MapBc::EdgeHit MapBc::FindNearestEdge(const Vec3D& x, const RangeSearchTree& tree, double h, double dmax, int newNode)
{
    EdgeHit hit;
    double held = 0.0;
    const List<int> ids = tree.FindOverlapping(CubeAround(x, h));
    for (const int k : ids) {
        const FemModelTools::EdgeId* edge = edgeIndex.Lookup(k);
        if (edge == nullptr || (newNode >= 0 && !Bodies().NodeMay(edge->low, newNode))) continue;
        const FemModelTools::EdgeInfo info = oldTools.GetEdgeInfo(*edge);
        Vec3D q;
        double t = 0.0;
        if (!FemModelTools::ProjectToEdge(info, x, q, t) || !(t > -0.05 && t < 1.05)) continue;
        const double d = (q - x).Length();
        if (d < dmax && (hit.edge < 0 || d < held)) {
            hit = EdgeHit{k, t <= 0.5 ? info.csys1 : info.csys2, t, q};
            held = d;
        }
    }
    return hit;
}

void MapBc::EnsureBoundarySpacing()
{
    if (boundarySpacingKnown_) return;
    newTools.GetBoundarySpacing(nodeSpacing, faceSpacing, edgeSpacing);
    boundarySpacingKnown_ = true;
}

const PointSearchTree& MapBc::ExteriorNodeTree()
{
    if (!exteriorNodeTree) {
        List<Pair<Vec3D, int>> nodes;
        exteriorSpacingMax_ = 0.0;
        for (auto it = nodeSpacing.Begin(); it.Valid(); it.Next())
            if (const FemModel::Node* node = newModel->nodes.Lookup(it.Key())) {
                nodes.Append(Pair<Vec3D, int>{node->position, it.Key()});
                exteriorSpacingMax_ = std::max(exteriorSpacingMax_, it.Value());
            }
        exteriorNodeTree = std::make_unique<PointSearchTree>(nodes);
    }
    return *exteriorNodeTree;
}

bool MapBc::NearNewExterior(const Vec3D& lo, const Vec3D& hi, double reach)
{
    EnsureBoundarySpacing();
    const Vec3D grow(reach, reach, reach);
    return ExteriorNodeTree().FindInBox(lo - grow, hi + grow).Count() > 0;
}

int MapBc::NearestExteriorNodeInBox(const Vec3D& p, double half)
{
    const List<int> ids = ExteriorNodeTree().FindInBox(p - Vec3D(half, half, half), p + Vec3D(half, half, half));
    if (ids.Count() == 0) return -1;
    int best = ids[0];
    double bestDistance = (newModel->nodes.Lookup(best)->position - p).Length();
    for (int i = 1; i < ids.Count(); ++i) {
        const double d = (newModel->nodes.Lookup(ids[i])->position - p).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = ids[i];
        }
    }
    return best;
}

List<int> MapBc::FindNearestNodes(const List<Vec3D>& points, double h)
{
    List<int> result;
    double half = h;
    for (const Vec3D& p : points) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int best = NearestExteriorNodeInBox(p, half);
            if (best < 0) {
                half *= 2.0;
                continue;
            }
            result.Append(best);
            break;
        }
    }
    return result;
}

// ----- Proximity transfer of leftover point uses -----

void MapBc::TransferLeftoverPointUses(PendingTable& pending, double rf, const UseMap& uses, ResultTable& result)
{
    List<RangeSearchTree::AABB> boxes;
    for (auto it = faceSpacing.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::FaceInfo info = newTools.GetFacePoints(it.Key());
        if (info.coords.Count() == 0) continue;
        Box box;
        for (const Vec3D& p : info.coords) box.Add(p);
        boxes.Append(box.Grown(it.Key()));
    }
    const std::unique_ptr<RangeSearchTree> tree = TreeOf(boxes);
    List<NodeUse> done;
    for (auto it = pending.Begin(); it.Valid(); it.Next()) {
        const NodeUse& use = it.Key();
        const FemModel::Node* oldNode = oldModel->nodes.Lookup(use.node);
        if (oldNode == nullptr) oldNode = oldModel->refNodes.Lookup(use.node);
        const Vec3D P = oldNode != nullptr ? oldNode->position : use.point;
        // A node no solid element uses (a beam's own node, a reference node) is carried into the
        // new model under its id at its place: what holds or loads it stays on it.
        if (oldNode != nullptr && !oldModel->nodeElemMap.Contains(use.node)) {
            const FemModel::Node* kept = newModel->nodes.Lookup(use.node);
            if (kept == nullptr) kept = newModel->refNodes.Lookup(use.node);
            if (kept != nullptr && (kept->position - P).Length() <= 1e-9 * (1.0 + P.Length())) {
                if (const SetRefList* refs = uses.Lookup(use)) {
                    const NodeUse itself(use.node, kept->position, Vec3D(), NodeUse::Unset(), NodeUse::kPoint, use.csys);
                    for (const SetRef& ref : *refs) RecordPointMatch(result, itself, ref, use.node);
                }
                done.Append(use);
                continue;
            }
        }
        // The new faces of the old node's own body: a face of the body touching it there is
        // none of its.
        List<SurfRef> faces;
        for (const SurfRef& f : FindNearFaces(P, *tree, rf, newTools, newFaceCache)) {
            bool own = true;
            if (const FemModel::Elem* elem = newModel->FindElem(FemModel::FaceKeyElemId(f.face)))
                own = elem->nodes.Count() == 0 || Bodies().NodeMay(use.node, elem->nodes[0]);
            if (own) faces.Append(f);
        }
        if (faces.Count() == 0) continue;
        const FemModelTools::FaceInfo& info = *newFaceCache.Lookup(faces[0].face);
        const double h = FemModelTools::FaceSpacing(info);
        for (int k = 0; k < info.nodes.Count() && k < info.coords.Count(); ++k) {
            if (!((info.coords[k] - P).Length() < 0.25 * h)) continue;
            if (const SetRefList* refs = uses.Lookup(use)) {
                const NodeUse captured(info.nodes[k], info.coords[k], Vec3D(), NodeUse::Unset(), NodeUse::kPoint,
                                       use.csys);
                for (const SetRef& ref : *refs) RecordPointMatch(result, captured, ref, use.node);
            }
            done.Append(use);
            break;
        }
        it.Value().faceCode = faces[0].face;
    }
    for (const NodeUse& use : done) RemovePendingPointUse(pending, use);
    tree->Clear();
}

}  // namespace KTools
