#include "msh3d/base/check_mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ktools/fem/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/point_search_tree.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

namespace {

void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The ids of a list, "%d, " each but the last, the last "%d"; not translated.
void WarnIds(const List<int>& ids)
{
    std::string line;
    for (int i = 0; i < ids.Count(); ++i) {
        line += std::to_string(ids[i]);
        if (i + 1 < ids.Count()) line += ", ";
    }
    KTools::Logger::Instance().Warning("%s", line.c_str());
}

void AppendOnce(List<int>& list, std::set<int>& seen, int id)
{
    if (seen.insert(id).second) list.Append(id);
}

bool IsSolid(FemModel::ElemType type) { return type >= FemModel::kTet4 && type <= FemModel::kBrick20; }

// True when some height of the triangle over one of its edges is below tolerance times that edge.
bool FlatTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c, double tolerance)
{
    const Vec3D corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const Vec3D& p = corners[k];
        const Vec3D& q = corners[(k + 1) % 3];
        const Vec3D& r = corners[(k + 2) % 3];
        const double length = (q - p).Length();
        if (length <= 0.0) continue;
        const double height = (q - p).Cross(r - p).Length() / length;
        if (height / length < tolerance) return true;
    }
    return false;
}

// Closest point of triangle (a, b, c) to p over its vertex, edge and face regions.
Vec3D ClosestOnTriangle(const Vec3D& p, const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const Vec3D bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + (d1 / (d1 - d3)) * ab;
    const Vec3D cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + (d2 / (d2 - d6)) * ac;
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    const double sum = va + vb + vc;
    if (sum == 0.0) return a;  // a degenerate triangle: fall back to a corner
    return a + (vb / sum) * ab + (vc / sum) * ac;
}

KTools::PointSearchTree NodeTree(const FemModel& model)
{
    List<KTools::Pair<Vec3D, int>> points;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) points.Append({it.Value().position, it.Key()});
    return KTools::PointSearchTree(points);
}

}  // namespace

CheckMesh::CheckMesh(const FemModel& model) : model_(model)
{
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next())
        if (IsSolid(it.Value().type)) {
            hasSolids_ = true;
            break;
        }
}

int CheckMesh::Run(int flags, List<int>& elems, List<int>& nodes)
{
    if (!hasSolids_) return 1;
    elems.Clear();
    minEdgeLength_ = model_.MinEdgeLength();
    closeTolerance_ = minEdgeLength_ / 1000.0;

    const bool doubledMesh = (flags & kDoubledMesh) != 0 && CheckDoubledMesh();
    if ((flags & kDoubledElems) != 0 && CheckDoubledElements()) return 1;
    if (doubledMesh) return 1;

    if ((flags & kCloseNodes) != 0 && CheckSliverVoids(nodes)) {
        Warn("Nodes closer than tolerance: ");
        WarnIds(nodes);
        return 2;
    }
    int verdict = 0;
    if ((flags & kAspectRatio) != 0) {
        List<int> bad;
        if (CheckAspectRatio(bad)) {
            for (int id : bad) elems.Append(id);
            Warn("Elements with bad aspect ratios: ");
            WarnIds(bad);
            verdict = 2;
        }
        List<int> near;
        if (CheckNodesNearFaces(near)) {
            Warn("Nodes close to faces: ");
            WarnIds(near);
            for (int id : near) nodes.Append(id);
            verdict = 2;
        }
    }
    if ((flags & kExteriorFaces) != 0) {
        List<int> dangling;
        if (CheckDanglingElements(dangling)) {
            for (int id : dangling) elems.Append(id);
            Warn("Elements with > 3 exterior faces: ");
            WarnIds(dangling);
            verdict = 2;
        }
    }
    return verdict;
}

bool CheckMesh::CheckDoubledMesh()
{
    const KTools::PointSearchTree tree = NodeTree(model_);
    const int half = model_.nodes.Count() / 2;
    const Vec3D box(closeTolerance_, closeTolerance_, closeTolerance_);
    int count = 0;
    for (auto it = model_.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (tree.FindInBox(p - box, p + box).Count() > 1) ++count;
        if (count > half) {
            Warn("FE nodes are too close to another node; possible doubled mesh?");
            Warn("Crack insertion will not work with a doubled mesh!");
            return true;
        }
    }
    return false;
}

bool CheckMesh::CheckDoubledElements()
{
    // Same ids in any order make one key; repeated ids within an element stay part of it.
    std::map<std::vector<int>, int> seen;
    int count = 0;
    int lastDoubled = 0, lastPartner = 0;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        std::vector<int> key(elem.nodes.begin(), elem.nodes.end());
        std::sort(key.begin(), key.end());
        auto [place, inserted] = seen.emplace(std::move(key), elem.id);
        if (!inserted) {
            ++count;
            lastDoubled = elem.id;
            lastPartner = place->second;
            place->second = elem.id;
        }
    }
    if (count == 0) return false;
    KTools::Logger::Instance().Warning(KTools::Translate("Elements %d and %d have same node IDs"), lastDoubled,
                                       lastPartner);
    if (count > 1) KTools::Logger::Instance().Warning(KTools::Translate("%d doubled elements"), count);
    return true;
}

bool CheckMesh::CheckAspectRatio(List<int>& elems)
{
    std::set<int> listed;
    bool found = false;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!IsSolid(elem.type)) continue;
        try {
            switch (elem.type) {
            case FemModel::kTet4:
            case FemModel::kTet10: faces_.AddTetFaces(elem.id, elem.nodes); break;
            case FemModel::kPyramid5:
            case FemModel::kPyramid13: faces_.AddPyramidFaces(elem.id, elem.nodes); break;
            case FemModel::kWedge6:
            case FemModel::kWedge15: faces_.AddWedgeFaces(elem.id, elem.nodes); break;
            default: faces_.AddHexFaces(elem.id, elem.nodes); break;
            }
        } catch (const KTools::ExteriorFaceTable::ElementInputError&) {
            // An element too short for its shape or beyond the face-code range enters no face;
            // its volume test below still lists a tetrahedron.
        }
        if (elem.type != FemModel::kTet4 && elem.type != FemModel::kTet10) continue;
        double volume = 0.0;
        if (elem.nodes.Count() >= 4) {
            const FemModel::Node* n[4] = {model_.FindNode(elem.nodes[0]), model_.FindNode(elem.nodes[1]),
                                          model_.FindNode(elem.nodes[2]), model_.FindNode(elem.nodes[3])};
            if (n[0] && n[1] && n[2] && n[3]) {
                const Vec3D a = n[1]->position - n[0]->position;
                const Vec3D b = n[2]->position - n[0]->position;
                const Vec3D c = n[3]->position - n[0]->position;
                volume = std::abs(a.Dot(b.Cross(c))) / 6.0;
            }
        }
        if (volume <= 5e-8) {
            AppendOnce(elems, listed, elem.id);
            found = true;  // a flat tetrahedron is a finding even when its faces pass
        }
    }

    List<int> missing;
    std::set<int> missingSeen;
    for (auto it = faces_.Begin(); it.Valid(); it.Next()) {
        const int index = it.Value();
        const KTools::ExteriorFaceTable::FaceCorners& corners = *faces_.CornerTable().Lookup(index);
        const int code = *faces_.CodeTable().Lookup(index);
        const int count = corners.Count();
        Vec3D p[4];
        bool complete = true;
        for (int k = 0; k < count; ++k) {
            const FemModel::Node* node = model_.FindNode(corners.ids[k]);
            if (node == nullptr) {
                AppendOnce(missing, missingSeen, corners.ids[k]);
                complete = false;
                break;
            }
            p[k] = node->position;
        }
        if (!complete) continue;
        const bool bad = count == 3 ? FlatTriangle(p[0], p[1], p[2], aspectTolerance)
                                    : FlatTriangle(p[0], p[1], p[2], aspectTolerance) ||
                                          FlatTriangle(p[0], p[2], p[3], aspectTolerance);
        if (bad) {
            AppendOnce(elems, listed, code / 10);
            found = true;
        }
    }
    if (elems.Count() > 0) {
        KTools::Logger::Instance().Warning(KTools::Translate("Bad aspect ratio for element: %d"), elems[0]);
        if (elems.Count() > 1)
            KTools::Logger::Instance().Warning(KTools::Translate("%d elements with bad aspect ratio"), elems.Count());
    }
    if (missing.Count() > 0) {
        KTools::Logger::Instance().Warning(KTools::Translate("Missing node ID: %d"), missing[0]);
        if (missing.Count() > 1)
            KTools::Logger::Instance().Warning(KTools::Translate("%d missing node IDs"), missing.Count());
    }
    return found;
}

bool CheckMesh::CheckNodesNearFaces(List<int>& nodes)
{
    std::vector<Triangle> triangles;
    std::unordered_map<int, std::set<int>> trianglesOfNode;
    List<int> exteriorNodes;
    auto add = [&](int a, int b, int c) {
        const int index = static_cast<int>(triangles.size());
        triangles.push_back(Triangle{{a, b, c}});
        for (int id : {a, b, c}) {
            auto [place, inserted] = trianglesOfNode.try_emplace(id);
            if (inserted) exteriorNodes.Append(id);
            place->second.insert(index);
        }
    };
    for (auto it = faces_.Begin(); it.Valid(); it.Next()) {
        const KTools::ExteriorFaceTable::FaceCorners& c = *faces_.CornerTable().Lookup(it.Value());
        add(c.ids[0], c.ids[1], c.ids[2]);
        if (c.Count() == 4) add(c.ids[0], c.ids[2], c.ids[3]);
    }
    // Positions once; a triangle with a corner the model lacks is left out.
    std::vector<bool> usable(triangles.size(), true);
    std::vector<std::array<Vec3D, 3>> corners(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const FemModel::Node* node = model_.FindNode(triangles[t].nodes[k]);
            if (node == nullptr)
                usable[t] = false;
            else
                corners[t][k] = node->position;
        }
    const double limit = 0.5 * minEdgeLength_;
    bool found = false;
    if (nearFacesByTree) {
        // Per triangle, only the nodes inside its box widened by the limit can be nearer.
        List<KTools::Pair<Vec3D, int>> points;
        for (int id : exteriorNodes)
            if (const FemModel::Node* node = model_.FindNode(id)) points.Append({node->position, id});
        const KTools::PointSearchTree tree(points);
        std::unordered_map<int, bool> near;
        const Vec3D widen(limit, limit, limit);
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            if (!usable[t]) continue;
            Vec3D lo = corners[t][0], hi = corners[t][0];
            for (int k = 1; k < 3; ++k) {
                lo = Vec3D(std::min(lo.x, corners[t][k].x), std::min(lo.y, corners[t][k].y), std::min(lo.z, corners[t][k].z));
                hi = Vec3D(std::max(hi.x, corners[t][k].x), std::max(hi.y, corners[t][k].y), std::max(hi.z, corners[t][k].z));
            }
            for (int id : tree.FindInBox(lo - widen, hi + widen)) {
                if (near.count(id) != 0 || trianglesOfNode[id].count(static_cast<int>(t)) != 0) continue;
                const Vec3D p = model_.FindNode(id)->position;
                if ((ClosestOnTriangle(p, corners[t][0], corners[t][1], corners[t][2]) - p).Length() < limit)
                    near[id] = true;
            }
        }
        for (int id : exteriorNodes)
            if (near.count(id) != 0) {
                nodes.Append(id);
                found = true;
            }
        return found;
    }
    for (int id : exteriorNodes) {
        const FemModel::Node* node = model_.FindNode(id);
        if (node == nullptr) continue;
        const std::set<int>& own = trianglesOfNode[id];
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            if (!usable[t] || own.count(static_cast<int>(t)) != 0) continue;
            const Vec3D q = ClosestOnTriangle(node->position, corners[t][0], corners[t][1], corners[t][2]);
            if ((q - node->position).Length() < limit) {
                nodes.Append(id);
                found = true;
                break;
            }
        }
    }
    return found;
}

bool CheckMesh::CheckDanglingElements(List<int>& elems)
{
    KTools::Dict<FemModel::Face, FemModel::Face> collected;
    model_.CollectElemFaces(collected);
    std::map<int, std::vector<FemModel::Face>> byElem;
    std::unordered_map<int, std::vector<FemModel::Face>> byNode;
    std::vector<int> elemOrder;
    for (auto it = collected.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& face = it.Value();
        auto [place, inserted] = byElem.try_emplace(face.elemId);
        if (inserted) elemOrder.push_back(face.elemId);
        place->second.push_back(face);
        for (int k = 0; k < face.cornerCount; ++k) byNode[face.corners[k]].push_back(face);
    }

    // Pairs of quadrilaterals that share three corners: faces that should coincide but differ
    // in one node.
    std::vector<std::pair<int, int>> pairs;
    std::set<std::pair<int, int>> pairSeen;
    for (auto it = collected.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& face = it.Value();
        if (face.cornerCount != 4) continue;
        for (int k = 0; k < 4; ++k) {
            for (const FemModel::Face& other : byNode[face.corners[k]]) {
                if (other.elemId == face.elemId || other.cornerCount != 4) continue;
                int shared = 0;
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                        if (face.corners[a] == other.corners[b]) ++shared;
                if (shared != 3) continue;
                const std::pair<int, int> key(std::min(face.elemId, other.elemId), std::max(face.elemId, other.elemId));
                if (pairSeen.insert(key).second) pairs.emplace_back(face.elemId, other.elemId);
            }
        }
    }

    std::set<int> listed;
    List<int> single;
    bool found = !pairs.empty();
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const auto place = byElem.find(elem.id);
        if (place == byElem.end()) continue;
        const int exterior = static_cast<int>(place->second.size());
        if (exterior <= 3) continue;
        AppendOnce(elems, listed, elem.id);
        const KTools::ElemClass* cls = nullptr;
        if (FemModel::GetSolidElemClass(elem.type, cls) == nullptr || exterior != cls->NumFaces()) continue;
        single.Append(elem.id);
        if (elem.type >= FemModel::kWedge6) found = true;  // a tetrahedron or pyramid is only logged
    }
    if (!pairs.empty()) {
        KTools::Logger::Instance().Warning(KTools::Translate("Disconnected elements: %d and %d"), pairs[0].first,
                                           pairs[0].second);
        if (pairs.size() > 1)
            KTools::Logger::Instance().Warning(KTools::Translate("%d disconnected element pairs"),
                                               static_cast<int>(pairs.size()));
        for (const auto& [a, b] : pairs) {
            elems.Append(a);
            elems.Append(b);
        }
    }
    if (single.Count() > 0) {
        KTools::Logger::Instance().Warning(KTools::Translate("Dangling or single element: %d"), single[0]);
        if (single.Count() > 1)
            KTools::Logger::Instance().Warning(KTools::Translate("%d dangling or single elements"), single.Count());
    }
    return found;
}

bool CheckMesh::CheckSliverVoids(List<int>& nodes)
{
    // Shortest non-zero edge at each node, over the solid and planar elements.
    std::unordered_map<int, double> shortest;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const KTools::ElemClass* cls = nullptr;
        const KTools::SurfElemClass* surf = nullptr;
        const int kind = FemModel::GetElemClass(elem.type, cls, surf);
        if ((kind != 1 && kind != 3) || cls == nullptr) continue;
        for (int e = 0; e < cls->NumEdges(); ++e) {
            const int* row = cls->EdgeNodes(e);
            if (row[0] >= elem.nodes.Count() || row[1] >= elem.nodes.Count()) continue;
            const int a = elem.nodes[row[0]], b = elem.nodes[row[1]];
            const FemModel::Node* na = model_.FindNode(a);
            const FemModel::Node* nb = model_.FindNode(b);
            if (na == nullptr || nb == nullptr) continue;
            const double length = (na->position - nb->position).Length();
            if (length <= 0.0) continue;
            for (int id : {a, b}) {
                auto [place, inserted] = shortest.try_emplace(id, length);
                if (!inserted) place->second = std::min(place->second, length);
            }
        }
    }
    const KTools::PointSearchTree tree = NodeTree(model_);
    for (auto it = model_.nodes.Begin(); it.Valid(); it.Next()) {
        const auto place = shortest.find(it.Key());
        if (place == shortest.end()) continue;
        const double h = place->second / 100.0;
        const Vec3D box(h, h, h);
        const Vec3D& p = it.Value().position;
        const List<int> cluster = tree.FindInBox(p - box, p + box);
        if (cluster.Count() <= 1) continue;
        for (int id : cluster) nodes.Append(id);
        Warn("FE nodes are too close to another node; possible sliver void?");
        Warn("Crack insertion will not work if there is a sliver void!");
        return true;
    }
    return false;
}
