// The mesh checks against their plain form: every exterior node tested against every exterior
// triangle, the point search tree for every neighbourhood, the model's face collection and
// exterior face table for every face question, in the tables' own orders. Random blocks of
// every solid type with planted faults (doubled elements and meshes, flat tetrahedra, slivers,
// thin slots, dangling and disconnected elements, missing nodes, mixed sections, sparse ids, a
// coordinate that is not a number) must give the same verdicts, the same lists in the same
// order and the same log, for every check bit alone and all together.
#include "mesh_common/check_mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// The checks as first written: same interface, plain searches.
class PlainCheckMesh {
public:
    struct Triangle {
        int nodes[3] = {0, 0, 0};
    };
    explicit PlainCheckMesh(const FemModel& model);
    int Run(int flags, List<int>& elems, List<int>& nodes);
    bool CheckDoubledMesh();
    bool CheckDoubledElements();
    bool CheckAspectRatio(List<int>& elems);
    bool CheckNodesNearFaces(List<int>& nodes);
    bool CheckDanglingElements(List<int>& elems);
    bool CheckSliverVoids(List<int>& nodes);
    // Has to stay equal to the default in CheckMesh: neither test sets it, so a different value
    // would show up as differing aspect-ratio findings.
    double aspectTolerance = 0.01;

private:
    KTools::ExteriorFaceTable faces_;
    const FemModel& model_;
    bool hasSolids_ = false;
    // Set only by Run. When a check is called on its own it is still 0, and CheckNodesNearFaces
    // then finds nothing.
    double minEdgeLength_ = 0.0;
    double closeTolerance_ = 0.0;
};


// The translated text goes in as an argument of "%s", so a percent sign in it is printed and not
// read as a format.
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

// Keeps the order of first appearance, which a set alone would lose. `seen` knows only the ids
// that went through it, so ids already in `list` are not recognised as repeats.
void AppendOnce(List<int>& list, std::set<int>& seen, int id)
{
    if (seen.insert(id).second) list.Append(id);
}

// A range test on the enumerators: it holds only while the solid types are numbered without a gap
// from kTet4 to kBrick20.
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
        // Avoids a division by zero. A triangle with two corners in one place is still caught by
        // its other edges, whose height is 0; one with all three corners in one place has every
        // edge skipped and is not flat here.
        if (length <= 0.0) continue;
        // The cross product's length is twice the area, which is edge times height. For corners
        // (0,0,0), (1,0,0), (0,0.005,0) the first edge gives height 0.005 and ratio 0.005, below a
        // tolerance of 0.01.
        const double height = (q - p).Cross(r - p).Length() / length;
        // With a coordinate that is not a number the comparison is false, so such a triangle is
        // not reported.
        if (height / length < tolerance) return true;
    }
    return false;
}

// Closest point of triangle (a, b, c) to p over its vertex, edge and face regions.
Vec3D ClosestOnTriangle(const Vec3D& p, const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    // The dot products say how far p lies along the edges from a. When neither is positive, p is
    // behind a for both edges and a itself is closest.
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const Vec3D bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    // Unscaled weight of corner c in p's projection onto the plane; zero or negative means the
    // projection lies on or beyond edge ab. vb and va below play the same part for edges ac and
    // bc.
    const double vc = d1 * d4 - d3 * d2;
    // Here d1 - d3 is the squared length of ab, so the quotient is the fraction of the way from a
    // to b. With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-1,0), d1 is 4 and d3 is -12, which
    // gives 4/16 and the point (1,0,0).
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + (d1 / (d1 - d3)) * ab;
    const Vec3D cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + (d2 / (d2 - d6)) * ac;
    const double va = d3 * d6 - d5 * d4;
    // The fraction runs from b towards c, measured from the two projections on that edge.
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    const double sum = va + vb + vc;
    if (sum == 0.0) return a;  // a degenerate triangle: fall back to a corner
    // Only the weights of b and c are needed, since a is the origin. With the same triangle and p
    // (1,1,5), va, vb and vc are 128, 64 and 64, so each edge counts a quarter and the result is
    // (1,1,0).
    return a + (vb / sum) * ab + (vc / sum) * ac;
}

KTools::PointSearchTree NodeTree(const FemModel& model)
{
    List<KTools::Pair<Vec3D, int>> points;
    // Nodes that no element uses go in as well, so they can be found as neighbours of others. The
    // id travels with the point, which is why the searches return ids.
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) points.Append({it.Value().position, it.Key()});
    return KTools::PointSearchTree(points);
}


PlainCheckMesh::PlainCheckMesh(const FemModel& model) : model_(model)
{
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next())
        if (IsSolid(it.Value().type)) {
            hasSolids_ = true;
            break;
        }
}

int PlainCheckMesh::Run(int flags, List<int>& elems, List<int>& nodes)
{
    // Leaves before the lists are touched, so the caller's contents survive in this case.
    if (!hasSolids_) return 1;
    elems.Clear();
    // Both tolerances must be set before the checks that read them. A shortest edge of 1 gives
    // 0.001 for the doubled mesh and, in CheckNodesNearFaces, a limit of 0.5.
    minEdgeLength_ = model_.MinEdgeLength();
    closeTolerance_ = minEdgeLength_ / 1000.0;

    // The result is held back and not returned at once, so that the doubled elements are looked
    // for and logged even when the mesh is doubled.
    const bool doubledMesh = (flags & CheckMesh::kDoubledMesh) != 0 && CheckDoubledMesh();
    if ((flags & CheckMesh::kDoubledElems) != 0 && CheckDoubledElements()) return 1;
    if (doubledMesh) return 1;

    // The caller's own list is passed on, so ids it already held are logged ahead of the cluster.
    if ((flags & CheckMesh::kCloseNodes) != 0 && CheckSliverVoids(nodes)) {
        Warn("Nodes closer than tolerance: ");
        WarnIds(nodes);
        return 2;
    }
    int verdict = 0;
    if ((flags & CheckMesh::kAspectRatio) != 0) {
        // A list of its own is needed because CheckAspectRatio logs its first entry and its count;
        // entries from elsewhere would change both.
        List<int> bad;
        if (CheckAspectRatio(bad)) {
            for (int id : bad) elems.Append(id);
            Warn("Elements with bad aspect ratios: ");
            WarnIds(bad);
            verdict = 2;
        }
        List<int> near;
        // Has to follow CheckAspectRatio, which fills the face table read here; that is why one
        // bit covers both.
        if (CheckNodesNearFaces(near)) {
            Warn("Nodes close to faces: ");
            WarnIds(near);
            for (int id : near) nodes.Append(id);
            verdict = 2;
        }
    }
    if ((flags & CheckMesh::kExteriorFaces) != 0) {
        List<int> dangling;
        if (CheckDanglingElements(dangling)) {
            // Appended without a look at what is there, so an element with a bad aspect ratio that
            // also dangles is in `elems` twice.
            for (int id : dangling) elems.Append(id);
            Warn("Elements with > 3 exterior faces: ");
            WarnIds(dangling);
            verdict = 2;
        }
    }
    return verdict;
}

bool PlainCheckMesh::CheckDoubledMesh()
{
    const KTools::PointSearchTree tree = NodeTree(model_);
    // Integer division, and the count must exceed it: 5 nodes give 2, so three close nodes are
    // needed.
    const int half = model_.nodes.Count() / 2;
    const Vec3D box(closeTolerance_, closeTolerance_, closeTolerance_);
    int count = 0;
    for (auto it = model_.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        // The box is centred on the node, so the node finds itself; only a second hit means a
        // neighbour.
        if (tree.FindInBox(p - box, p + box).Count() > 1) ++count;
        // Tested inside the loop to stop as soon as the answer is certain.
        if (count > half) {
            Warn("FE nodes are too close to another node; possible doubled mesh?");
            Warn("Crack insertion will not work with a doubled mesh!");
            return true;
        }
    }
    return false;
}

bool PlainCheckMesh::CheckDoubledElements()
{
    // Same ids in any order make one key; repeated ids within an element stay part of it.
    std::map<std::vector<int>, int> seen;
    int count = 0;
    int lastDoubled = 0, lastPartner = 0;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        std::vector<int> key(elem.nodes.begin(), elem.nodes.end());
        // Sorting makes the key independent of node order. The element type is not part of it, so
        // elements of different types with the same ids count as doubled too.
        std::sort(key.begin(), key.end());
        auto [place, inserted] = seen.emplace(std::move(key), elem.id);
        if (!inserted) {
            ++count;
            lastDoubled = elem.id;
            lastPartner = place->second;
            // The newest element takes over the key, so a third copy is paired with the second and
            // not the first. If 10, 11 and 12 share their nodes and are met in that order, the
            // count is 2 and the logged pair is 12 and 11.
            place->second = elem.id;
        }
    }
    if (count == 0) return false;
    KTools::Logger::Instance().Warning(KTools::Translate("Elements %d and %d have same node IDs"), lastDoubled,
                                       lastPartner);
    if (count > 1) KTools::Logger::Instance().Warning(KTools::Translate("%d doubled elements"), count);
    return true;
}

bool PlainCheckMesh::CheckAspectRatio(List<int>& elems)
{
    std::set<int> listed;
    bool found = false;
    for (auto it = model_.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!IsSolid(elem.type)) continue;
        try {
            switch (elem.type) {
            case FemModel::kTet4:
            // Linear and quadratic elements of a shape share one call. A face added a second time
            // by the neighbour cancels out, so what remains after the loop is the exterior.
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
        // Starting from 0 makes a tetrahedron with fewer than four nodes, or with a corner missing
        // from the model, count as flat.
        double volume = 0.0;
        if (elem.nodes.Count() >= 4) {
            const FemModel::Node* n[4] = {model_.FindNode(elem.nodes[0]), model_.FindNode(elem.nodes[1]),
                                          model_.FindNode(elem.nodes[2]), model_.FindNode(elem.nodes[3])};
            if (n[0] && n[1] && n[2] && n[3]) {
                const Vec3D a = n[1]->position - n[0]->position;
                const Vec3D b = n[2]->position - n[0]->position;
                const Vec3D c = n[3]->position - n[0]->position;
                // One sixth of the triple product; the absolute value makes the corner order
                // irrelevant.
                volume = std::abs(a.Dot(b.Cross(c))) / 6.0;
            }
        }
        // The limit is a volume and not a ratio, so size matters as well as shape: a well-shaped
        // corner tetrahedron with legs of 0.001 has about 1.7e-10 and is listed.
        if (volume <= 5e-8) {
            AppendOnce(elems, listed, elem.id);
            found = true;  // a flat tetrahedron is a finding even when its faces pass
        }
    }

    List<int> missing;
    std::set<int> missingSeen;
    // The table's own order decides the order of the listed elements, and so which one is named in
    // the log.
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
                // Only the first missing corner of a face is noted, since the loop stops there. A
                // missing node is logged but does not by itself make the check report a finding.
                AppendOnce(missing, missingSeen, corners.ids[k]);
                complete = false;
                break;
            }
            p[k] = node->position;
        }
        if (!complete) continue;
        // A quadrilateral is tested as two triangles split along the diagonal from corner 0 to
        // corner 2, the split CheckNodesNearFaces uses too.
        const bool bad = count == 3 ? FlatTriangle(p[0], p[1], p[2], aspectTolerance)
                                    : FlatTriangle(p[0], p[1], p[2], aspectTolerance) ||
                                          FlatTriangle(p[0], p[2], p[3], aspectTolerance);
        if (bad) {
            // The code holds the element id above its last decimal digit, so 1234 belongs to
            // element 123. `listed` is shared with the volume test, so a flat tetrahedron with bad
            // faces appears once.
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

bool PlainCheckMesh::CheckNodesNearFaces(List<int>& nodes)
{
    std::vector<Triangle> triangles;
    std::unordered_map<int, std::set<int>> trianglesOfNode;
    List<int> exteriorNodes;
    auto add = [&](int a, int b, int c) {
        const int index = static_cast<int>(triangles.size());
        triangles.push_back(Triangle{{a, b, c}});
        for (int id : {a, b, c}) {
            auto [place, inserted] = trianglesOfNode.try_emplace(id);
            // Nodes are queued when first met, which fixes the order of the findings; the set
            // collects every triangle the node is a corner of.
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
    // Compared strictly below, so with the 0 left when Run has not set the edge length no distance
    // can pass.
    const double limit = 0.5 * minEdgeLength_;
    bool found = false;
    for (int id : exteriorNodes) {
        const FemModel::Node* node = model_.FindNode(id);
        if (node == nullptr) continue;
        const std::set<int>& own = trianglesOfNode[id];
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            // A node is at distance 0 from its own triangles, so they must be skipped. The other
            // half of its own quadrilateral may still be tested: in a unit square, corner 1 is
            // 0.707 from triangle 0, 2, 3, which is beyond the limit of 0.5.
            if (!usable[t] || own.count(static_cast<int>(t)) != 0) continue;
            const Vec3D q = ClosestOnTriangle(node->position, corners[t][0], corners[t][1], corners[t][2]);
            if ((q - node->position).Length() < limit) {
                nodes.Append(id);
                found = true;
                // One near triangle is enough, so a node is listed once.
                break;
            }
        }
    }
    return found;
}

bool PlainCheckMesh::CheckDanglingElements(List<int>& elems)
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
        // Indexing faces by corner lets the pair search below look only at faces that share a
        // node, instead of at every pair of faces.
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
                // Two faces of one element may share corners legitimately, so they are not
                // compared.
                if (other.elemId == face.elemId || other.cornerCount != 4) continue;
                int shared = 0;
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                        if (face.corners[a] == other.corners[b]) ++shared;
                // Four shared corners would be the same face, two just a common edge. Corners 1,
                // 2, 3, 4 against 1, 2, 3, 9 share three and make a pair.
                if (shared != 3) continue;
                // The same two faces meet at each of their three shared corners and from either
                // side, six times in all. The ordered key drops the repeats, while the pair keeps
                // the order in which it was first found.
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
        // A hexahedron at the corner of a thick block has exactly three exterior faces and passes;
        // one in the middle of a row one cell wide and high has four and is listed.
        if (exterior <= 3) continue;
        // Listing alone does not set `found`. If nothing else does, the function returns false
        // with ids in `elems`, and Run then ignores them.
        AppendOnce(elems, listed, elem.id);
        const KTools::ElemClass* cls = nullptr;
        // Goes on only when every face of the element is exterior, meaning that it shares no face
        // with another element.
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
        // Added without a check for repeats: an element in several pairs, or already listed above,
        // appears again.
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

bool PlainCheckMesh::CheckSliverVoids(List<int>& nodes)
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
            // An element with fewer nodes than its type calls for gives only the edges whose two
            // ends it has.
            if (row[0] >= elem.nodes.Count() || row[1] >= elem.nodes.Count()) continue;
            const int a = elem.nodes[row[0]], b = elem.nodes[row[1]];
            const FemModel::Node* na = model_.FindNode(a);
            const FemModel::Node* nb = model_.FindNode(b);
            if (na == nullptr || nb == nullptr) continue;
            const double length = (na->position - nb->position).Length();
            if (length <= 0.0) continue;
            for (int id : {a, b}) {
                auto [place, inserted] = shortest.try_emplace(id, length);
                // The order of the arguments matters when a length is not a number: std::min
                // returns its first argument if the comparison fails, so the stored value stays,
                // whichever of the two is not a number.
                if (!inserted) place->second = std::min(place->second, length);
            }
        }
    }
    const KTools::PointSearchTree tree = NodeTree(model_);
    for (auto it = model_.nodes.Begin(); it.Valid(); it.Next()) {
        const auto place = shortest.find(it.Key());
        // A node without a usable element edge has no scale of its own and is not a centre, though
        // another node's box can still find it.
        if (place == shortest.end()) continue;
        // The box follows the local mesh size: a node whose shortest edge is 1 looks 0.01 to each
        // side, one with 0.01 only 0.0001. Of two close nodes, one may therefore see the other but
        // not be seen by it.
        const double h = place->second / 100.0;
        const Vec3D box(h, h, h);
        const Vec3D& p = it.Value().position;
        const List<int> cluster = tree.FindInBox(p - box, p + box);
        if (cluster.Count() <= 1) continue;
        // The centre node is part of its own cluster, so at least two ids are added.
        for (int id : cluster) nodes.Append(id);
        Warn("FE nodes are too close to another node; possible sliver void?");
        Warn("Crack insertion will not work if there is a sliver void!");
        return true;
    }
    return false;
}

// ----- Planted faults -----

// Copies `from` into `into` with node ids a * id + b and element ids id + elemOffset.
void Append(FemModel& into, const FemModel& from, int stride, int nodeOffset, int elemOffset, int section = -1)
{
    // Ids must not collide with those already in `into`; the callers choose offsets that keep the
    // ranges apart.
    for (auto it = from.nodes.Begin(); it.Valid(); it.Next())
        into.AddNode(stride * it.Key() + nodeOffset, it.Value().position, 0);
    for (auto it = from.elems.Begin(); it.Valid(); it.Next()) {
        List<int> ids;
        for (int id : it.Value().nodes) ids.Append(stride * id + nodeOffset);
        into.AddElem(it.Key() + elemOffset, section < 0 ? it.Value().section : section, it.Value().type, ids);
    }
}

FemModel::ElemType AnySolid(std::mt19937& random)
{
    static const FemModel::ElemType types[] = {FemModel::kBrick8, FemModel::kBrick20, FemModel::kTet4, FemModel::kTet10};
    return types[random() % 4];
}

// A block of one to four cells a side with some of the faults, decided by the seed.
FemModel PlantedModel(unsigned seed)
{
    // Each draw shifts all later ones, so adding or moving a chance() call changes the models of
    // the existing seeds. Shuffling and the real distribution depend on the standard library, so a
    // seed may build another model elsewhere.
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto cells = [&] { return 1 + static_cast<int>(random() % 4); };
    FemModel base;
    KelTest::BlockMesher mesher(base);
    // At an edge of 0.001 even sound tetrahedra fall below the absolute volume limit, which gives
    // long finding lists.
    const double edge = chance(20) ? 1e-3 : 1.0;
    const int nx = cells(), ny = cells(), nz = cells();
    mesher.AddBlock(Vec3D(), Vec3D(nx * edge, ny * edge, nz * edge), nx, ny, nz, AnySolid(random));
    if (chance(40)) {
        // A second block: touching, just off (a sliver), a thin slot away (nodes near faces) or
        // far; of finer cells now and then, so that the boxes differ much in size.
        const double gaps[] = {0.0, 1e-6 * edge, 0.2 * edge, 3.0 * edge};
        // With a shortest edge of 1, a gap of 1e-6 lies inside the sliver box of 0.01 and 0.2 lies
        // below the near-face limit of 0.5. Cells scaled by 0.01 shrink both limits, so the same
        // 0.2 is then no longer near.
        const double gap = gaps[random() % 4];
        const double scale = chance(25) ? 0.01 : 1.0;
        const int m = cells();
        FemModel second;
        const double size = m * edge * scale;
        KelTest::BlockMesher(second).AddBlock(Vec3D(nx * edge + gap, 0, 0), Vec3D(size, size, size), m, m, m,
                                              AnySolid(random));
        // The id offset keeps the nodes of the two blocks separate even where they coincide, so
        // touching blocks are not joined by their ids.
        Append(base, second, 1, 5000, 5000, chance(30) ? 2 : 1);
    }
    if (chance(20)) {
        // A hexahedron hanging by one edge.
        FemModel hanging;
        KelTest::BlockMesher(hanging).AddBlock(Vec3D(nx * edge, ny * edge, 0), Vec3D(edge, edge, edge), 1, 1, 1,
                                               chance(50) ? FemModel::kBrick8 : FemModel::kBrick20);
        // Its nodes get ids of their own, so the edge is shared by position only and, by ids, all
        // six faces are exterior.
        Append(base, hanging, 1, 7000, 7000);
    }
    if (chance(15)) {
        // A flat tetrahedron and a lone one.
        const Vec3D at(-3 * edge, 0, 0);
        base.AddNode(9001, at, 0);
        base.AddNode(9002, at + Vec3D(edge, 0, 0), 0);
        base.AddNode(9003, at + Vec3D(0, edge, 0), 0);
        // With an edge of 1 the two heights give volumes of about 1.7e-10 and 0.083, one on each
        // side of the flatness limit.
        base.AddNode(9004, at + Vec3D(0.3 * edge, 0.3 * edge, chance(50) ? 1e-9 : 0.5 * edge), 0);
        base.AddElem(9001, 1, FemModel::kTet4, List<int>{9001, 9002, 9003, 9004});
    }
    if (chance(15)) {
        // Two elements of one face that differ in a node at the same place.
        const FemModel::Elem& first = base.elems.Begin().Value();
        List<int> ids = first.nodes;
        const int twin = 9500;
        base.AddNode(twin, base.FindNode(ids[0])->position + Vec3D(0, 0, chance(50) ? 0.0 : 0.3 * edge), 0);
        // Only one corner id changes, so a quadrilateral face of a neighbour that held it still
        // shares the three others, which is the disconnected case.
        ids[0] = twin;
        FemModel::Elem* elem = base.FindElem(first.id);
        elem->nodes = ids;
    }
    if (chance(20) && base.elems.Count() > 1) {
        // Elements again, once or twice, their nodes in another order, under ids above and
        // below the others (negative ones too, which the face table refuses).
        std::vector<const FemModel::Elem*> all;
        for (auto it = base.elems.Begin(); it.Valid(); it.Next()) all.push_back(&it.Value());
        std::vector<std::pair<FemModel::ElemType, List<int>>> copies;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
            const FemModel::Elem& some = *all[random() % all.size()];
            for (int again = 1 + static_cast<int>(random() % 2); again > 0; --again) {
                List<int> ids = some.nodes;
                std::shuffle(ids.begin(), ids.end(), random);
                // Copies are gathered first and added afterwards, so no element is inserted while
                // the pointers in `all` are in use.
                copies.emplace_back(some.type, ids);
            }
        }
        // At most six copies are made, so the ids run up to 9605 or from -20 to -15 and stay clear
        // of the others.
        int next = chance(50) ? 9600 : -20;
        for (const auto& [type, ids] : copies) base.AddElem(next++, 1, type, ids);
    }
    if (chance(10)) {
        // A corner the model lacks.
        base.AddNode(9700, Vec3D(-5 * edge, -5 * edge, 0), 0);
        base.AddNode(9701, Vec3D(-4 * edge, -5 * edge, 0), 0);
        base.AddNode(9702, Vec3D(-5 * edge, -4 * edge, 0), 0);
        // Node 9703 is never added, so the volume test sees 0 and the faces name an id that cannot
        // be looked up.
        base.AddElem(9700, 1, FemModel::kTet4, List<int>{9700, 9701, 9702, 9703});
    }
    if (chance(15)) {
        // Sections 0 and 2 here and there.
        for (auto it = base.elems.Begin(); it.Valid(); it.Next())
            if (chance(30)) it.Value().section = chance(50) ? 0 : 2;
    }
    if (chance(10)) {
        // A shell and a planar element beside the solids.
        base.AddElem(9800, 1, FemModel::kSurfQuad4, base.elems.Begin().Value().nodes);
        base.AddNode(9801, Vec3D(0, 0, -2 * edge), 0);
        base.AddNode(9802, Vec3D(edge * 1e-3, 0, -2 * edge), 0);
        base.AddNode(9803, Vec3D(0, edge, -2 * edge), 0);
        base.AddElem(9801, 1, FemModel::kTriangle3, List<int>{9801, 9802, 9803});
    }
    if (chance(10)) {
        // Nodes no element uses, on nodes of the mesh and beside them, or all of them doubled
        // so that the doubled-mesh count turns on them.
        std::vector<Vec3D> at;
        for (auto it = base.nodes.Begin(); it.Valid(); it.Next()) at.push_back(it.Value().position);
        // The nodes are picked with repetition, so even with as many copies as nodes only some 63
        // percent of the originals get a partner.
        const int count = chance(30) ? static_cast<int>(at.size()) : 1 + static_cast<int>(random() % 4);
        for (int n = 0; n < count; ++n)
            base.AddNode(30000 + n, at[random() % at.size()] + Vec3D(chance(50) ? 0.0 : 1e-7 * edge, 0, 0), 0);
    }
    if (chance(20)) {
        // Shaken nodes.
        std::uniform_real_distribution<double> shake(-0.05 * edge, 0.05 * edge);
        // Each node moves on its own, so nodes planted on top of each other generally come apart
        // here.
        for (auto it = base.nodes.Begin(); it.Valid(); it.Next())
            it.Value().position = it.Value().position + Vec3D(shake(random), shake(random), shake(random));
    }
    // Comparisons with this value are false, so both checkers must write their conditions the same
    // way round to agree on it.
    if (chance(4)) base.nodes.Begin().Value().position.y = std::numeric_limits<double>::quiet_NaN();

    FemModel model;
    // Sparse ids now and then, and the whole mesh twice.
    const int stride = chance(20) ? 7919 : 1;
    Append(model, base, stride, 0, 0);
    // The ids of the copy cannot meet those of the first mesh: 20000000 is not a multiple of 7919,
    // and with stride 1 the ids stay far below it. The elements only need 20000, as their ids are
    // not multiplied.
    if (chance(8)) Append(model, base, stride, 20000000, 20000);
    return model;
}

// The log without its clock.
std::string Untimed(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        const std::size_t first = line.find(" : ");
        const std::size_t second = first == std::string::npos ? first : line.find(" : ", first + 3);
        // Cuts from the first separator up to the second, so "A : 10:15 : text" becomes "A :
        // text". A line with fewer than two separators stays whole.
        if (second != std::string::npos) line = line.substr(0, first) + line.substr(second);
        out += line + "\n";
        at = end + 1;
    }
    return out;
}

struct Outcome {
    int verdict = 0;
    std::vector<int> elems;
    std::vector<int> nodes;
    std::string log;
    bool operator==(const Outcome&) const = default;
};

template <class Checker>
Outcome RunChecks(const FemModel& model, int flags, bool byTree)
{
    Outcome outcome;
    KelTest::LogCapture log;
    Checker check(model);
    // Must be decided at compile time, because PlainCheckMesh has no such member.
    if constexpr (std::is_same_v<Checker, CheckMesh>) check.nearFacesByTree = byTree;
    // The marks show how Run treats what the lists held before: -1 must vanish when there are
    // solids, and -2 must remain.
    List<int> elems{-1}, nodes{-2};
    outcome.verdict = check.Run(flags, elems, nodes);
    outcome.elems.assign(elems.begin(), elems.end());
    outcome.nodes.assign(nodes.begin(), nodes.end());
    outcome.log = Untimed(log.Text());
    return outcome;
}

TEST(CheckMeshOracle, PlantedFaultsAsThePlainChecks)
{
    int findings = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const FemModel model = PlantedModel(seed);
        // All five checks, each one alone, and the two that both write to `elems` together.
        for (const int flags : {0x1F, 1, 2, 4, 8, 16, 4 | 8}) {
            const Outcome plain = RunChecks<PlainCheckMesh>(model, flags, false);
            for (const bool byTree : {false, true}) {
                const Outcome fast = RunChecks<CheckMesh>(model, flags, byTree);
                ASSERT_EQ(fast, plain) << "seed " << seed << " flags " << flags << " tree " << byTree << "\n"
                                       << fast.log << "\n---\n" << plain.log;
            }
            // Counted from the plain checks, once for each of the 2800 combinations of seed and
            // flags, so the bound below does not rest on the checker under test.
            findings += plain.verdict != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(findings, 400);  // the faults were found often enough to mean something
}

TEST(CheckMeshOracle, ChecksCalledAloneAndAgain)
{
    // Without Run the tolerances stay 0; a second aspect-ratio check toggles every face of the
    // table once more. The same calls on the plain checks give the same answers.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const FemModel model = PlantedModel(seed);
        // Order 0 calls the checks in their usual sequence. Order 1 first asks for near nodes
        // while the face table is still empty, and order 2 repeats the aspect-ratio check on a
        // filled one.
        for (const int order : {0, 1, 2}) {
            std::vector<std::pair<bool, std::vector<int>>> answers[2];
            std::string logs[2];
            for (int form = 0; form < 2; ++form) {
                KelTest::LogCapture log;
                CheckMesh fast(model);
                fast.nearFacesByTree = true;
                PlainCheckMesh plain(model);
                // Generic because the two checkers have no common base class.
                const auto call = [&](auto& check) {
                    const auto note = [&](bool found, const List<int>& ids) {
                        answers[form].emplace_back(found, std::vector<int>(ids.begin(), ids.end()));
                    };
                    // A new list for each call keeps an answer from depending on the ids of an
                    // earlier one.
                    List<int> a, b, c, d, e;
                    if (order == 1) note(check.CheckNodesNearFaces(a), a);
                    note(check.CheckAspectRatio(b), b);
                    if (order == 2) note(check.CheckAspectRatio(c), c);
                    note(check.CheckNodesNearFaces(d), d);
                    note(check.CheckDanglingElements(e), e);
                    List<int> f;
                    // This check derives its boxes from the element edges and not from Run's
                    // tolerances, so it can still find clusters here.
                    note(check.CheckSliverVoids(f), f);
                    note(check.CheckDoubledMesh(), {});
                    note(check.CheckDoubledElements(), {});
                };
                if (form == 0) call(fast);
                else call(plain);
                // Read while this round's capture is alive, so each log holds the messages of one
                // checker only.
                logs[form] = Untimed(log.Text());
            }
            ASSERT_EQ(answers[0], answers[1]) << "seed " << seed << " order " << order;
            ASSERT_EQ(logs[0], logs[1]) << "seed " << seed << " order " << order;
        }
    }
}

}  // namespace
