#include "gui/bcs/models/surf_faces.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/topology/exterior_faces.hpp"

namespace {

using KTools::Vec3D;

// Faces in a leaf of the pick tree.
constexpr int kLeafFaces = 4;

// Relative slack of the smooth-edge test. Normals of faces built to meet at exactly the limit
// angle come out a rounding error either side of the limit's cosine; the test is strict at the
// limit, so the slack keeps such faces apart whichever way the rounding went.
constexpr double kSmoothSlack = 1e-12;

// How an edge of the faces being split into smooth surfaces is used.
enum class EdgeUse { Single, Shared };

struct EdgeFaces {
    int first = -1;
    int second = -1;
    EdgeUse use = EdgeUse::Single;
    bool smooth = false;
};

KTools::UPair<int> EdgeOf(int a, int b) { return a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a}; }

double Component(const Vec3D& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The segment start + t direction (t in [0, 1]) meets the box grown by `slack` on every side.
bool SegmentMeetsBox(const Vec3D& start, const Vec3D& direction, const Vec3D& lo, const Vec3D& hi, double slack)
{
    double tMin = 0.0;
    double tMax = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double p = Component(start, axis);
        const double d = Component(direction, axis);
        const double low = Component(lo, axis) - slack;
        const double high = Component(hi, axis) + slack;
        if (d == 0.0) {
            if (p < low || p > high) return false;
            continue;
        }
        double t1 = (low - p) / d;
        double t2 = (high - p) / d;
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    return true;
}

bool BoxesOverlap(const Vec3D& loA, const Vec3D& hiA, const Vec3D& loB, const Vec3D& hiB)
{
    return loA.x <= hiB.x && loB.x <= hiA.x && loA.y <= hiB.y && loB.y <= hiA.y && loA.z <= hiB.z &&
           loB.z <= hiA.z;
}

Vec3D Min(const Vec3D& a, const Vec3D& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3D Max(const Vec3D& a, const Vec3D& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

}  // namespace

SurfFaces::SurfFaces() = default;
SurfFaces::~SurfFaces() = default;

void SurfFaces::Build(const KTools::FemModel& model)
{
    KTools::ExteriorFaceTable table;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& elem = it.Value();
        try {
            switch (elem.type) {
            case KTools::FemModel::kTet4:
            case KTools::FemModel::kTet10: table.AddTetFaces(it.Key(), elem.nodes); break;
            case KTools::FemModel::kPyramid5:
            case KTools::FemModel::kPyramid13: table.AddPyramidFaces(it.Key(), elem.nodes); break;
            case KTools::FemModel::kWedge6:
            case KTools::FemModel::kWedge15: table.AddWedgeFaces(it.Key(), elem.nodes); break;
            case KTools::FemModel::kBrick8:
            case KTools::FemModel::kBrick20: table.AddHexFaces(it.Key(), elem.nodes); break;
            default: break;
            }
        } catch (const KTools::ExteriorFaceTable::ElementInputError&) {
            // An element with fewer nodes than corners, or an id that gives no face code, has no
            // faces to offer; the table takes such an element whole or not at all.
        }
    }

    faces.Clear();
    nodeCoords.Clear();
    DropPickCaches();
    // The groups and counts index faces of the old list: they go with it.
    groupFaces.Clear();
    groupNodes.Clear();
    groupSelected.Clear();
    nodeSelections.Clear();

    const auto& corners = table.CornerTable();
    const auto& codes = table.CodeTable();
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const int index = it.Value();
        const KTools::ExteriorFaceTable::FaceCorners* c = corners.Lookup(index);
        const int* code = codes.Lookup(index);
        KEL_ASSERT(c != nullptr && code != nullptr);
        Face face;
        face.code = *code;
        const int n = c->Count();
        for (int k = 0; k < n; ++k) {
            face.nodes.Append(c->ids[k]);
            // A corner the model lacks gets no coordinates: its face is never hit by a pick.
            if (const KTools::FemModel::Node* node = model.FindNode(c->ids[k]))
                nodeCoords.Insert(c->ids[k], node->position);
        }
        faces.Append(std::move(face));
    }
}

void SurfFaces::FindFaces(const KTools::Dict<int, int>& nodes, KTools::List<int>& out, bool allNodes) const
{
    out.Clear();
    for (int i = 0; i < faces.Count(); ++i) {
        const KTools::List<int>& corners = faces[i].nodes;
        bool found = allNodes;
        for (int k = 0; k < corners.Count(); ++k) {
            const bool in = nodes.Contains(corners[k]);
            if (allNodes && !in) {
                found = false;
                break;
            }
            if (!allNodes && in) {
                found = true;
                break;
            }
        }
        if (found && corners.Count() > 0) out.Append(i);
    }
}

int SurfFaces::AddGroup(const KTools::Dict<int, int>& nodes, bool allNodes, bool makeSelectable)
{
    KTools::List<int> found;
    FindFaces(nodes, found, allNodes);
    groupFaces.AppendDefault();
    groupNodes.AppendDefault();
    groupSelected.Append(false);
    KTools::Dict<int, int>& faceSet = groupFaces[-1];
    KTools::Dict<int, int>& nodeSet = groupNodes[-1];
    for (int i = 0; i < found.Count(); ++i) {
        faceSet.Insert(found[i]);
        if (makeSelectable) faces[found[i]].selectable = true;
    }
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (nodeCoords.Contains(id)) {
            nodeSet.Insert(id);
            continue;
        }
        const KTools::FemModel::Node* node = model != nullptr ? model->FindNode(id) : nullptr;
        if (node == nullptr) continue;  // neither on the boundary nor in the model: dropped
        nodeSet.Insert(id);
        nodeCoords.Insert(id, node->position);
    }
    return GroupCount() - 1;
}

bool SurfFaces::FaceNormal(int face, Vec3D& normal) const
{
    const KTools::List<int>& corners = faces[face].nodes;
    if (corners.Count() < 3) return false;
    const Vec3D* p0 = nodeCoords.Lookup(corners[0]);
    const Vec3D* p1 = nodeCoords.Lookup(corners[1]);
    const Vec3D* p2 = nodeCoords.Lookup(corners[2]);
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr) return false;
    normal = Cross(*p0 - *p1, *p2 - *p1).Normalized();
    return !(normal.x == 0.0 && normal.y == 0.0 && normal.z == 0.0);
}

void SurfFaces::AddSmoothGroups(const KTools::Dict<int, int>& nodes, bool allNodes, int range[2])
{
    KTools::List<int> found;
    FindFaces(nodes, found, allNodes);
    KTools::Dict<int, int> remaining;
    for (int i = 0; i < found.Count(); ++i) remaining.Insert(found[i]);

    KTools::Dict<KTools::UPair<int>, EdgeFaces> edges;
    for (int i = 0; i < found.Count(); ++i) {
        const int f = found[i];
        const KTools::List<int>& corners = faces[f].nodes;
        const int n = corners.Count();
        for (int k = 0; k < n; ++k) {
            EdgeFaces& edge = edges.FindOrInsert(EdgeOf(corners[k], corners[(k + 1) % n]));
            if (edge.first < 0) {
                edge.first = f;
            } else if (edge.first != f) {
                edge.second = f;
                edge.use = EdgeUse::Shared;
            }
        }
    }

    // A face without a normal (degenerate, or corners without coordinates) joins no neighbour.
    KTools::Dict<int, Vec3D> normals;
    for (int i = 0; i < found.Count(); ++i) {
        Vec3D normal;
        if (FaceNormal(found[i], normal)) normals.Insert(found[i], normal);
    }
    const double threshold = std::cos((180.0 - featureAngle) * std::numbers::pi / 180.0);
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        EdgeFaces& edge = it.Value();
        if (edge.use != EdgeUse::Shared) continue;
        const Vec3D* a = normals.Lookup(edge.first);
        const Vec3D* b = normals.Lookup(edge.second);
        if (a == nullptr || b == nullptr) continue;
        const double dot = a->Dot(*b);
        edge.smooth = threshold + kSmoothSlack * std::fabs(threshold) < dot;
    }

    // Regions start in the set's iteration order; removing entries leaves the order of the rest
    // as it was, so one walk taken now gives every later start.
    KTools::List<int> startOrder;
    for (auto it = remaining.Begin(); it.Valid(); it.Next()) startOrder.Append(it.Key());

    KTools::List<KTools::List<int>> regions;
    for (int s = 0; s < startOrder.Count(); ++s) {
        if (!remaining.Remove(startOrder[s])) continue;
        KTools::List<int> region;
        region.Append(startOrder[s]);
        for (int r = 0; r < region.Count(); ++r) {
            const int f = region[r];
            const KTools::List<int>& corners = faces[f].nodes;
            const int n = corners.Count();
            for (int k = 0; k < n; ++k) {
                const EdgeFaces* edge = edges.Lookup(EdgeOf(corners[k], corners[(k + 1) % n]));
                if (edge == nullptr || !edge->smooth) continue;
                // On an edge of more than two faces only the pair recorded was compared.
                const int other = edge->first == f ? edge->second : edge->second == f ? edge->first : -1;
                if (other >= 0 && remaining.Remove(other)) region.Append(other);
            }
        }
        regions.Append(std::move(region));
    }

    range[0] = GroupCount();
    for (int g = 0; g < regions.Count(); ++g) {
        groupFaces.AppendDefault();
        groupNodes.AppendDefault();
        groupSelected.Append(false);
        KTools::Dict<int, int>& faceSet = groupFaces[-1];
        for (int i = 0; i < regions[g].Count(); ++i) {
            faceSet.Insert(regions[g][i]);
            faces[regions[g][i]].selectable = true;
        }
    }
    range[1] = GroupCount();
}

void SurfFaces::AddSelectedFaceGroup(const KTools::List<int>& codes)
{
    KTools::Dict<int, int> indexByCode;
    for (int i = 0; i < faces.Count(); ++i) indexByCode.Insert(faces[i].code, i);
    KTools::List<int> chosen;
    for (int c = 0; c < codes.Count(); ++c) {
        const int* index = indexByCode.Lookup(codes[c]);
        if (index == nullptr) continue;
        ++faces[*index].selections;
        chosen.Append(*index);
    }
    groupFaces.AppendDefault();
    groupNodes.AppendDefault();
    groupSelected.Append(true);
    KTools::Dict<int, int>& faceSet = groupFaces[-1];
    for (int i = 0; i < chosen.Count(); ++i) {
        faceSet.Insert(chosen[i]);
        faces[chosen[i]].selectable = true;
    }
}

void SurfFaces::SetGroupSelected(int group, bool on)
{
    const int index = group >= 0 ? group : GroupCount() + group;
    if (index < 0 || index >= GroupCount()) return;  // no such group: nothing to change
    for (auto it = groupFaces[index].Begin(); it.Valid(); it.Next()) {
        Face& face = faces[it.Key()];
        if (!face.selectable) continue;
        if (on) ++face.selections;
        else if (face.selections > 0) --face.selections;
    }
    for (auto it = groupNodes[index].Begin(); it.Valid(); it.Next()) {
        int& count = nodeSelections.FindOrInsert(it.Key());
        if (on) ++count;
        else if (count > 0) --count;
    }
    groupSelected[index] = on;
}

void SurfFaces::ClearSelection()
{
    for (int i = 0; i < faces.Count(); ++i)
        if (faces[i].selectable) faces[i].selections = 0;
    for (auto it = nodeSelections.Begin(); it.Valid(); it.Next()) it.Value() = 0;
    for (int g = 0; g < groupSelected.Count(); ++g) groupSelected[g] = false;
}

void SurfFaces::DropPickCaches()
{
    faceBoxMax.reset();
    faceBoxMin.reset();
    pickTree_.clear();
    pickOrder_.clear();
    boxLo_.clear();
    boxHi_.clear();
    pickTolerance_ = 0.0;
}

void SurfFaces::PreparePicking()
{
    faceBoxMax = std::make_unique<KTools::Dict<int, Vec3D>>();
    faceBoxMin = std::make_unique<KTools::Dict<int, Vec3D>>();
    const int n = faces.Count();
    boxLo_.assign(static_cast<std::size_t>(n), Vec3D());
    boxHi_.assign(static_cast<std::size_t>(n), Vec3D());
    pickOrder_.clear();
    pickOrder_.reserve(static_cast<std::size_t>(n));
    Vec3D allLo;
    Vec3D allHi;
    for (int i = 0; i < n; ++i) {
        const KTools::List<int>& corners = faces[i].nodes;
        bool known = corners.Count() >= 3;
        Vec3D lo;
        Vec3D hi;
        for (int k = 0; k < corners.Count() && known; ++k) {
            const Vec3D* p = nodeCoords.Lookup(corners[k]);
            if (p == nullptr) {
                known = false;
                break;
            }
            lo = k == 0 ? *p : Min(lo, *p);
            hi = k == 0 ? *p : Max(hi, *p);
        }
        if (!known) continue;  // no box: never hit
        faceBoxMin->Insert(i, lo);
        faceBoxMax->Insert(i, hi);
        boxLo_[static_cast<std::size_t>(i)] = lo;
        boxHi_[static_cast<std::size_t>(i)] = hi;
        allLo = pickOrder_.empty() ? lo : Min(allLo, lo);
        allHi = pickOrder_.empty() ? hi : Max(allHi, hi);
        pickOrder_.push_back(i);
    }
    pickTree_.clear();
    if (pickOrder_.empty()) return;
    const Vec3D extent = allHi - allLo;
    pickTolerance_ = 1e-9 * (extent.Length() + std::fabs(allLo.x) + std::fabs(allLo.y) + std::fabs(allLo.z) +
                             std::fabs(allHi.x) + std::fabs(allHi.y) + std::fabs(allHi.z));
    pickTree_.reserve(2 * pickOrder_.size() / kLeafFaces + 2);
    pickTree_.emplace_back();
    BuildPickTree(0, 0, static_cast<int>(pickOrder_.size()));
}

void SurfFaces::BuildPickTree(int node, int first, int count)
{
    // Node `node` covers pickOrder_[first, first + count); an inner node's children are appended
    // side by side before either is filled.
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    Vec3D lo = boxLo_[at(pickOrder_[at(first)])];
    Vec3D hi = boxHi_[at(pickOrder_[at(first)])];
    for (int i = first + 1; i < first + count; ++i) {
        const auto f = at(pickOrder_[at(i)]);
        lo = Min(lo, boxLo_[f]);
        hi = Max(hi, boxHi_[f]);
    }
    pickTree_[at(node)].lo = lo;
    pickTree_[at(node)].hi = hi;
    if (count <= kLeafFaces) {
        pickTree_[at(node)].first = first;
        pickTree_[at(node)].count = count;
        return;
    }
    // Split at the median of the box centres along the widest axis.
    const Vec3D size = hi - lo;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    auto centre = [&](int f) { return Component(boxLo_[at(f)], axis) + Component(boxHi_[at(f)], axis); };
    const int half = count / 2;
    auto begin = pickOrder_.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [&](int a, int b) {
        const double ca = centre(a);
        const double cb = centre(b);
        return ca < cb || (ca == cb && a < b);
    });
    const int left = static_cast<int>(pickTree_.size());
    pickTree_[at(node)].first = left;
    pickTree_[at(node)].count = 0;
    pickTree_.emplace_back();
    pickTree_.emplace_back();
    BuildPickTree(left, first, half);
    BuildPickTree(left + 1, first + half, count - half);
}

bool SurfFaces::HitFace(int face, const Vec3D& start, const Vec3D& direction, double& s) const
{
    Vec3D normal;
    if (!FaceNormal(face, normal)) return false;
    const double along = normal.Dot(direction);
    if (along == 0.0) return false;  // parallel to the face's plane
    const KTools::List<int>& corners = faces[face].nodes;
    const Vec3D& p0 = *nodeCoords.Lookup(corners[0]);
    s = normal.Dot(p0 - start) / along;
    if (!(s >= 0.0 && s <= 1.0)) return false;
    const Vec3D hit = start + direction * s;
    // Drop the normal's dominant component and test in the plane of the other two.
    const double ax = std::fabs(normal.x);
    const double ay = std::fabs(normal.y);
    const double az = std::fabs(normal.z);
    const int drop = ax >= ay && ax > az ? 0 : ay > az ? 1 : 2;
    auto flat = [drop](const Vec3D& p) {
        return drop == 0 ? KTools::Vec2D(p.y, p.z) : drop == 1 ? KTools::Vec2D(p.x, p.z) : KTools::Vec2D(p.x, p.y);
    };
    KTools::Vec2D polygon[4];
    const int n = std::min(corners.Count(), 4);
    for (int k = 0; k < n; ++k) {
        const Vec3D* p = nodeCoords.Lookup(corners[k]);
        if (p == nullptr) return false;
        polygon[k] = flat(*p);
    }
    return KTools::PointInPolygon2D(flat(hit), n, polygon, 0.0);
}

int SurfFaces::PickGroup(const PickRay& ray)
{
    const int bestFace = PickFace(ray);
    if (bestFace < 0) return -1;
    for (int g = 0; g < groupFaces.Count(); ++g)
        if (groupFaces[g].Contains(bestFace)) return g;
    return -1;
}

int SurfFaces::PickFace(const PickRay& ray)
{
    if (faces.Count() == 0) return -1;
    const Vec3D& nearPoint = ray.nearPoint;
    const Vec3D& farPoint = ray.farPoint;
    const double rn = std::fabs(ray.nearRadius);
    const double rf = std::fabs(ray.farRadius);
    const Vec3D pickLo = Min(nearPoint - Vec3D(rn, rn, rn), farPoint - Vec3D(rf, rf, rf));
    const Vec3D pickHi = Max(nearPoint + Vec3D(rn, rn, rn), farPoint + Vec3D(rf, rf, rf));

    // Faces appended to the list by hand since the last preparation have no box yet.
    if (faceBoxMax == nullptr || faceBoxMin == nullptr || boxLo_.size() != static_cast<std::size_t>(faces.Count()))
        PreparePicking();

    // The tree only narrows the faces down: a face is taken exactly when its box overlaps the
    // pick box and the segment hits it, nearest first and the lower index among equals, as a
    // walk over all faces in index order would take it. The segment test of a node allows for
    // the rounding of a hit point on a face lying in one of the node box's planes.
    const Vec3D direction = farPoint - nearPoint;
    // A hit point's rounding grows with the segment's coordinates as well as the model's.
    const double slack = pickTolerance_ + 1e-9 * (std::fabs(nearPoint.x) + std::fabs(nearPoint.y) +
                                                  std::fabs(nearPoint.z) + std::fabs(farPoint.x) +
                                                  std::fabs(farPoint.y) + std::fabs(farPoint.z));
    double best = 2.0;
    int bestFace = -1;
    if (!pickTree_.empty()) {
        int stack[128];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const PickNode& node = pickTree_[static_cast<std::size_t>(stack[--top])];
            if (!BoxesOverlap(node.lo, node.hi, pickLo, pickHi)) continue;
            if (!SegmentMeetsBox(nearPoint, direction, node.lo, node.hi, slack)) continue;
            if (node.count == 0) {
                KEL_ASSERT(top + 2 <= 128);
                stack[top++] = node.first + 1;
                stack[top++] = node.first;
                continue;
            }
            for (int i = node.first; i < node.first + node.count; ++i) {
                const int f = pickOrder_[static_cast<std::size_t>(i)];
                const auto u = static_cast<std::size_t>(f);
                if (!BoxesOverlap(boxLo_[u], boxHi_[u], pickLo, pickHi)) continue;
                double s = 0.0;
                if (!HitFace(f, nearPoint, direction, s)) continue;
                if (s < best || (s == best && f < bestFace)) {
                    best = s;
                    bestFace = f;
                }
            }
        }
    }
    return bestFace;
}

void SurfFaces::GetSelectedNodes(KTools::List<int>& out) const
{
    out.Clear();
    KTools::Dict<int, int> seen;
    for (int i = 0; i < faces.Count(); ++i) {
        if (faces[i].selections <= 0) continue;
        const KTools::List<int>& corners = faces[i].nodes;
        for (int k = 0; k < corners.Count(); ++k)
            if (seen.Insert(corners[k])) out.Append(corners[k]);
    }
    for (auto it = nodeSelections.Begin(); it.Valid(); it.Next())
        if (it.Value() > 0 && seen.Insert(it.Key())) out.Append(it.Key());
}

void SurfFaces::GetSelectedFaces(KTools::List<int>& out) const
{
    out.Clear();
    for (int i = 0; i < faces.Count(); ++i)
        if (faces[i].selections > 0) out.Append(faces[i].code);
}

void SurfFaces::CollectEdges(EdgeTable& edges) const
{
    for (int i = 0; i < faces.Count(); ++i) {
        const KTools::List<int>& corners = faces[i].nodes;
        const int n = corners.Count();
        for (int k = 0; k < n; ++k) edges.Insert(EdgeOf(corners[k], corners[(k + 1) % n]), 0);
    }
}
