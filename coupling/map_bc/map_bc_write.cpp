// Writing what the matching found into the new model: node sets with their per-node values,
// node sets along whole edges, surface sets by face overlap (those constraints name by the new
// faces lying wholly on their old faces), single-node conditions on their matched node, and the
// values of old point uses that found no node spread over the nearest new face.
#include <algorithm>
#include <cmath>

#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;
using BoundCond = FemModel::BoundCond;

void SetValue(Dict<int, double>& table, int id, double value) { table.Insert(id, value); }

void AddValue(Dict<int, double>& table, int id, double value)
{
    if (double* held = table.Lookup(id))
        *held += value;
    else
        table.Insert(id, value);
}

// The new model's copy of an old condition: the copy keeps the old name.
BoundCond* CopyOf(const FemModel& oldModel, FemModel& newModel, int oldId)
{
    const BoundCond* old = oldModel.boundConds.Lookup(oldId);
    if (old == nullptr) return nullptr;
    const int* id = newModel.boundCondNames.Lookup(old->name);
    return id != nullptr ? newModel.boundConds.Lookup(*id) : nullptr;
}

bool IsForceType(int type) { return type >= BoundCond::kForceTable && type <= BoundCond::kMomentFunc; }

int ResolveColumn(int column, int count) { return column < 0 ? column + count : column; }

// A new face covered by less of the old surface than this is a sliver along its border (the
// clipping's own rounding), not a part of it.
constexpr double kCoveredAtAll = 1e-9;

}  // namespace

// ----- Writing -----

MapBc::RebuiltColumns& MapBc::WriteMappedTargets(RebuiltColumns& out, const ResultTable& result, double re,
                                                 const RangeSearchTree* faceTree)
{
    out.Clear();
    bool anySurface = false;
    for (auto it = result.Begin(); it.Valid(); it.Next()) anySurface = anySurface || it.Key().second == kRefSurfSet;
    Dict<int, List<int>> nodeFaces;
    if (anySurface) nodeFaces = BuildNodeFaceIndex();

    for (auto it = result.Begin(); it.Valid(); it.Next()) {
        const int target = it.Key().first;
        const MatchedUses& uses = it.Value();
        switch (it.Key().second) {
        case kRefNodeSet:
            if (IdSet* set = newModel->FindNodeSetById(target)) {
                const List<int> rebuilt = FillNodeSet(*set, uses, re);
                if (rebuilt.Count() > 0) out.Insert(set->name, rebuilt);
            }
            break;
        case kRefSurfSet:
            if (IdSet* set = newModel->surfSets.Lookup(target)) FillSurfaceSet(*set, uses, nodeFaces, faceTree);
            break;
        case kRefEdgeNodeSet:
            if (IdSet* set = newModel->FindNodeSetById(target)) FillEdgeSet(*set, uses);
            break;
        case kRefSingleNode: {
            // The matched new node, not the old id: the new model names the same place with
            // the old id only where it kept that node.
            const Set<int>* bcIds = singleNodeRegistry.Lookup(target);
            auto first = uses.Begin();
            if (bcIds == nullptr || !first.Valid()) break;
            const int newNode = first.Key().use.node;
            for (auto b = bcIds->Begin(); b.Valid(); b.Next()) {
                if (BoundCond* copy = CopyOf(*oldModel, *newModel, b.Key())) {
                    copy->targetKind = BoundCond::kTargetNode;
                    copy->targetId = newNode;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

List<int> MapBc::FillNodeSet(IdSet& set, const MatchedUses& uses, double t)
{
    List<int> rebuilt;
    for (auto it = uses.Begin(); it.Valid(); it.Next()) set.AddId(it.Key().use.node);
    const int columns = set.valueTables.Count();
    for (int l = 0; l < columns; ++l) {
        Dict<int, double>& table = set.valueTables[l];
        const UPair<int> key{set.id, l};
        if (!convertedTables.Contains(key)) {
            for (auto it = uses.Begin(); it.Valid(); it.Next()) {
                const List<double>& values = it.Key().values;
                SetValue(table, it.Key().use.node, l < values.Count() ? values[l] : 0.0);
            }
            continue;
        }
        const ConvertedTotal* total = convertedTotals.Lookup(key);
        Dict<int, double> forces;
        PressuresToForces(forces, set, uses, l, total != nullptr ? *total : ConvertedTotal{});
        bool complete = true;
        for (auto it = uses.Begin(); it.Valid() && complete; it.Next())
            complete = forces.Contains(it.Key().use.node);
        const IdSet* oldSet = oldModel->FindNodeSet(set.name);
        const Dict<int, double>* oldTable = oldSet != nullptr && l < oldSet->valueTables.Count()
                                                ? &oldSet->valueTables[l]
                                                : nullptr;
        if (complete) {
            // A node the new model kept (matched at its own place under its own id) keeps its
            // old force. The id alone does not say so: the new mesh may give an old id to
            // another place, and a node taking the place of an old node of another id has its
            // own share of the faces around it.
            for (auto it = uses.Begin(); it.Valid(); it.Next()) {
                const int n = it.Key().use.node;
                const bool keptNode = it.Key().oldNode == n;
                const double* old = oldTable != nullptr && keptNode ? oldTable->Lookup(n) : nullptr;
                SetValue(table, n, old != nullptr ? *old : *forces.Lookup(n));
            }
            continue;
        }
        // Some mapped node got no force: the set is rebuilt from the old nodes that carry a
        // value in this column, each on its nearest exterior node.
        rebuilt.Append(l);
        List<int> oldIds;
        List<Vec3D> points;
        if (oldSet != nullptr) {
            IdSet::Iterator walk;
            oldSet->NewNodeIterator(walk);
            for (walk.First(); walk.More(); walk.Next()) {
                const FemModel::Node* node = oldModel->nodes.Lookup(walk.Current());
                if (node == nullptr) continue;
                oldIds.Append(walk.Current());
                points.Append(node->position);
            }
        }
        const List<int> nearest = FindNearestNodes(points, 4.0 * t);
        // Only the members and this column are emptied: the columns written before keep
        // their values.
        List<Dict<int, double>> kept = set.valueTables;
        set.Clear();
        for (int c = 0; c < set.valueTables.Count() && c < kept.Count(); ++c)
            if (c != l) set.valueTables[c] = kept[c];
        Dict<int, double>& fresh = set.valueTables[l];
        // FindNearestNodes skips the points it found nothing for, so the lists align only when
        // every point found a node; otherwise each point is asked alone.
        for (int i = 0; i < oldIds.Count(); ++i) {
            int b = -1;
            if (nearest.Count() == oldIds.Count()) {
                b = nearest[i];
            } else {
                List<Vec3D> one;
                one.Append(points[i]);
                const List<int> found = FindNearestNodes(one, 4.0 * t);
                if (found.Count() > 0) b = found[0];
            }
            const double* v = oldTable != nullptr ? oldTable->Lookup(oldIds[i]) : nullptr;
            if (b < 0 || v == nullptr) continue;
            set.AddId(b);
            AddValue(fresh, b, *v);
        }
    }
    return rebuilt;
}

void MapBc::FillEdgeSet(IdSet& set, const MatchedUses& uses)
{
    Set<int> matched;
    Dict<int, List<double>> nodeValues;
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        matched.Insert(it.Key().use.node);
        nodeValues.Insert(it.Key().use.node, it.Key().values);
    }
    Set<FemModelTools::EdgeId> complete;
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        for (const FemModelTools::EdgeId& edge : newTools.GetNodeEdges(it.Key().use.node)) {
            if (complete.Contains(edge)) continue;
            const FemModelTools::EdgeInfo info = newTools.GetEdgeInfo(edge);
            if (matched.Contains(info.node1) && matched.Contains(info.node2) &&
                (info.midNode == -1 || matched.Contains(info.midNode)))
                complete.Insert(edge);
        }
    }
    const auto add = [&](int node) {
        set.AddId(node);
        const List<double>* values = nodeValues.Lookup(node);
        if (values == nullptr) return;
        for (int f = 0; f < values->Count() && f < set.valueTables.Count(); ++f)
            SetValue(set.valueTables[f], node, (*values)[f]);
    };
    for (auto it = complete.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::EdgeInfo info = newTools.GetEdgeInfo(it.Key());
        add(info.node1);
        add(info.node2);
        if (info.midNode >= 0) add(info.midNode);
    }
}

// ----- Surface sets -----

Dict<int, List<int>> MapBc::BuildNodeFaceIndex()
{
    Dict<int, List<int>> index;
    for (auto it = faceSpacing.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::FaceNodes fn = newTools.GetFaceNodes(it.Key());
        for (const int m : fn.nodes) {
            List<int>* list = index.Lookup(m);
            if (list == nullptr) {
                index.Insert(m, List<int>());
                list = index.Lookup(m);
            }
            list->AppendUnique(it.Key());
        }
    }
    return index;
}

void MapBc::FillSurfaceSet(IdSet& set, const MatchedUses& uses, const Dict<int, List<int>>& nodeFaces,
                           const RangeSearchTree* faceTree)
{
    Dict<int, List<double>> nodeValues;
    Set<int> oldFaces;
    bool valued = false;
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        nodeValues.Insert(it.Key().use.node, it.Key().values);
        for (const int code : it.Value()) oldFaces.Insert(code);
        valued = valued || it.Key().values.Count() > 0;
    }
    // The faces at the matched nodes alone miss the old faces that lie wholly inside a coarser
    // new face; with them the covered fraction of such a face would be too small.
    if (const Set<int>* recorded = surfTargetFaces.Lookup(set.id))
        for (auto it = recorded->Begin(); it.Valid(); it.Next()) oldFaces.Insert(it.Key());
    // The old faces' own values, where the collection recorded them: a face then takes the
    // values of the old faces over it weighted by the parts of its area they cover, so that a
    // pressure stepping from face to face keeps its force on any new mesh of the surface. The
    // mean of node values smears a step over the faces on both sides of it.
    const Dict<int, List<double>>* oldValues = faceTree != nullptr ? surfTargetFaceValues.Lookup(set.id) : nullptr;
    Set<int> visited;
    for (auto it = nodeValues.Begin(); it.Valid(); it.Next()) {
        const List<int>* faces = nodeFaces.Lookup(it.Key());
        if (faces == nullptr) continue;
        for (const int f : *faces) {
            if (!visited.Insert(f)) continue;
            // A crack face lies inside the old body, never on its surface: one at a front node
            // that matched the surface (the front keeps its uses) would otherwise be taken when
            // it lies over the old faces, as under a loaded face a crack just below it does.
            if (newModel->crackFaces.Contains(f)) continue;
            if (valued && oldValues != nullptr) {
                List<double> weighted;
                for (int l = 0; l < set.valueTables.Count(); ++l) weighted.Append(0.0);
                double covered = 0.0;
                for (const auto& [k, fraction] : OverlappingOldFaces(f, oldFaces, *faceTree)) {
                    const List<double>* v = oldValues->Lookup(k);
                    covered += fraction;
                    for (int l = 0; l < weighted.Count(); ++l)
                        weighted[l] += fraction * (v != nullptr && l < v->Count() ? (*v)[l] : 0.0);
                }
                if (covered <= kCoveredAtAll) continue;
                set.AddId(f);
                for (int l = 0; l < weighted.Count(); ++l) SetValue(set.valueTables[l], f, weighted[l]);
                continue;
            }
            if (valued) {
                const FemModelTools::FaceNodes fn = newTools.GetFaceNodes(f);
                bool all = fn.nodes.Count() > 0;
                for (const int m : fn.nodes) all = all && nodeValues.Contains(m);
                if (!all) continue;
                set.AddId(f);
                for (int l = 0; l < set.valueTables.Count(); ++l) {
                    double sum = 0.0;
                    for (const int m : fn.nodes) {
                        const List<double>& v = *nodeValues.Lookup(m);
                        sum += l < v.Count() ? v[l] : 0.0;
                    }
                    SetValue(set.valueTables[l], f, sum / fn.nodes.Count());
                }
                continue;
            }
            if (faceTree == nullptr) continue;
            // A face of a surface a constraint names is one that lies wholly on its old faces:
            // one taken for the most of it lying there would move the surface's border out by
            // the part past it (what it ties), and one left out for the most of it lying off
            // would move it in. A loaded surface takes the faces mostly on it, which the load
            // check judges as re-faceted or not.
            if (ConstraintSurfSet(set.name)) {
                if (FaceOnOldFaces(f, oldFaces, *faceTree)) set.AddId(f);
                continue;
            }
            double sum = 0.0;
            for (const auto& covered : OverlappingOldFaces(f, oldFaces, *faceTree)) sum += covered.second;
            if (sum > 0.495) set.AddId(f);
        }
    }
}

bool MapBc::ConstraintSurfSet(const String& name)
{
    if (!constraintSurfSetsKnown) {
        constraintSurfSetsKnown = true;
        for (const String& surfaceName : ConstraintSurfaceNames(*oldModel)) {
            const int* id = oldModel->surfaceNames.Lookup(surfaceName);
            const FemModel::Surface* surface = id != nullptr ? oldModel->surfaces.Lookup(*id) : nullptr;
            if (surface == nullptr || surface->type != FemModel::Surface::kElementBased) continue;
            for (const int setId : surface->setIds)
                if (const IdSet* set = oldModel->surfSets.Lookup(setId)) constraintSurfSets.Insert(set->name);
        }
    }
    return constraintSurfSets.Contains(name);
}

bool MapBc::FaceOnOldFaces(int newFace, const Set<int>& oldFaces, const RangeSearchTree& faceTree)
{
    const FemModelTools::FaceInfo A = newTools.GetFaceInfo(newFace);
    if (A.surfClass == nullptr || A.numCorners < 3 || A.coords.Count() < A.numNodes ||
        A.normals.Count() < A.numNodes)
        return false;
    // The points held to the old faces, each with the new face's own normal there: its nodes
    // and its centre.
    List<Vec3D> points;
    List<Vec3D> normals;
    Vec3D mean;
    for (int i = 0; i < A.numNodes; ++i) {
        points.Append(A.coords[i]);
        normals.Append(A.normals[i]);
        mean += A.normals[i];
    }
    points.Append(A.surfClass->InterpolatePoint(A.surfClass->CenterPoint(), A.coords.begin()));
    normals.Append(mean.Normalized());
    Vec3D lo = A.coords[0];
    Vec3D hi = A.coords[0];
    for (const Vec3D& p : points) {
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const double e = 0.25 * (hi - lo).Length();
    const RangeSearchTree::AABB query{lo.x - e, lo.y - e, lo.z - e, hi.x + e, hi.y + e, hi.z + e, 0};
    // The old faces of the surface near the new one, with their mean edge: all in the cache
    // before any is held by address (an insertion may move the others).
    List<int> keys;
    Set<int> seen;
    for (const int k : faceTree.FindOverlapping(query)) {
        if (!oldFaces.Contains(k) || !seen.Insert(k)) continue;
        if (!oldFaceCache.Contains(k)) oldFaceCache.Insert(k, oldTools.GetFaceInfo(k));
        keys.Append(k);
    }
    List<const FemModelTools::FaceInfo*> near;
    List<double> edges;
    for (const int k : keys) {
        const FemModelTools::FaceInfo* B = oldFaceCache.Lookup(k);
        if (B->surfClass == nullptr || B->numCorners < 3 || B->coords.Count() < B->numNodes ||
            B->normals.Count() < B->numNodes)
            continue;
        double edgeSum = 0.0;
        for (int i = 0; i < B->numCorners; ++i) edgeSum += (B->coords[(i + 1) % B->numCorners] - B->coords[i]).Length();
        near.Append(B);
        edges.Append(edgeSum / B->numCorners);
    }
    if (near.Count() == 0) return false;
    // A node the remesh put on an old edge lies on the rim of the faces there to round-off. Off
    // the shape a point may lie by more: a new node on a curved surface read in flat faces goes
    // onto the curve, a chord's sag above its old face, and the centre of a new face lies on the
    // new face's own shape, which its nodes on the old faces only approach. The faces must share
    // their surface to a tenth of the old face's mean edge, as the overlap of valued faces asks.
    // They face the same way where the point lies, each by its own normal there: on a curved
    // surface divided coarsely a new face's mean normal is far from that of an old face under
    // its corner, while across an edge of the body the normals at one point differ by the
    // edge's angle.
    constexpr double kRim = 1e-3;
    constexpr double kOffShape = 0.1;
    for (int i = 0; i < points.Count(); ++i) {
        const Vec3D& p = points[i];
        bool on = false;
        for (int j = 0; j < near.Count() && !on; ++j) {
            const FemModelTools::FaceInfo& B = *near[j];
            Vec3D foot;
            Vec2D uv;
            if (!FemModelTools::ProjectToFace(B, p, foot, uv) || (foot - p).Length() > kOffShape * edges[j] ||
                !B.surfClass->IsInside2D(uv, kRim))
                continue;
            const Vec3D nB = B.surfClass->InterpolatePoint(uv, B.normals.begin()).Normalized();
            on = std::abs(normals[i].Dot(nB)) >= NodeUse::kFaceCos;
        }
        if (!on) return false;
    }
    return true;
}

List<Pair<int, double>> MapBc::OverlappingOldFaces(int newFace, const Set<int>& oldFaces, const RangeSearchTree& faceTree)
{
    List<Pair<int, double>> out;
    const FemModelTools::FaceInfo info = newTools.GetFaceInfo(newFace);
    if (info.coords.Count() == 0) return out;
    Vec3D lo = info.coords[0];
    Vec3D hi = info.coords[0];
    for (const Vec3D& p : info.coords) {
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const double e = 0.25 * (hi - lo).Length();
    const RangeSearchTree::AABB query{lo.x - e, lo.y - e, lo.z - e, hi.x + e, hi.y + e, hi.z + e, 0};
    Set<int> candidates;
    for (const int k : faceTree.FindOverlapping(query)) {
        if (!oldFaces.Contains(k) || !candidates.Insert(k)) continue;
        const double fraction = FaceOverlapFraction(newFace, k);
        if (fraction != 0.0) out.Append(Pair<int, double>{k, fraction});
    }
    return out;
}

double MapBc::FaceOverlapFraction(int newFace, int oldFace)
{
    const FemModelTools::FaceInfo A = newTools.GetFaceInfo(newFace);
    const FemModelTools::FaceInfo B = oldTools.GetFaceInfo(oldFace);
    if (A.numCorners < 3 || B.numCorners < 3 || A.coords.Count() < A.numCorners || B.coords.Count() < B.numCorners ||
        A.normals.Count() < A.numCorners || B.normals.Count() < B.numCorners)
        return 0.0;
    const auto meanNormal = [](const FemModelTools::FaceInfo& face) {
        Vec3D sum;
        for (int i = 0; i < face.numCorners; ++i) sum += face.normals[i];
        return sum.Normalized();
    };
    const Vec3D nA = meanNormal(A);
    const Vec3D nB = meanNormal(B);
    if (std::abs(nA.Dot(nB)) < NodeUse::kFaceCos) return 0.0;
    const Vec3D n = ((nA + nB) * 0.5).Normalized();
    // Parallel is not enough: a face in a plane of its own (a crack face below a loaded face)
    // projects onto the old face all the same. The faces must share their surface, to a tenth
    // of the old face's mean edge: the centre of one (its corners' centroid put on its own
    // shape) lies that close to the other's shape, taken beyond its edges where the two overlap
    // in part. The corners' centroids alone will not do on a curved surface: the corner facet of
    // a new face coarser than the old ones lies deeper below the surface its nodes are on than
    // the old faces' facets do.
    const auto centroid = [](const FemModelTools::FaceInfo& face) {
        Vec3D sum;
        for (int i = 0; i < face.numCorners; ++i) sum += face.coords[i];
        return sum * (1.0 / face.numCorners);
    };
    // The foot of p on the face's shape; the corners' centroid where the projection does not
    // settle, as the faces were compared before they were curved.
    const auto onShape = [&centroid](const FemModelTools::FaceInfo& face, const Vec3D& p) {
        Vec3D foot;
        Vec2D uv;
        if (face.surfClass == nullptr || face.coords.Count() < face.numNodes ||
            !FemModelTools::ProjectToFace(face, p, foot, uv))
            return centroid(face);
        return foot;
    };
    const auto apart = [&](const FemModelTools::FaceInfo& from, const FemModelTools::FaceInfo& to) {
        const Vec3D c = onShape(from, centroid(from));
        return std::abs((c - onShape(to, c)).Dot(n));
    };
    double edgeSum = 0.0;
    for (int i = 0; i < B.numCorners; ++i) edgeSum += (B.coords[(i + 1) % B.numCorners] - B.coords[i]).Length();
    if (std::min(apart(A, B), apart(B, A)) > 0.1 * edgeSum / B.numCorners) return 0.0;
    Vec3D u;
    if (std::abs(n.x) > std::abs(n.y) && std::abs(n.x) > std::abs(n.z))
        u = Vec3D(-n.y / n.x, 1.0, 0.0);
    else if (std::abs(n.y) > std::abs(n.z))
        u = Vec3D(0.0, -n.z / n.y, 1.0);
    else
        u = Vec3D(1.0, 0.0, -n.x / n.z);
    u = u.Normalized();
    const Vec3D v = n.Cross(u).Normalized();
    List<Vec2D> PA;
    List<Vec2D> PB;
    for (int i = 0; i < A.numCorners; ++i) PA.Append(Vec2D(A.coords[i].Dot(u), A.coords[i].Dot(v)));
    for (int i = 0; i < B.numCorners; ++i) PB.Append(Vec2D(B.coords[i].Dot(u), B.coords[i].Dot(v)));
    const int m = PB.Count();
    double perimeter = 0.0;
    for (int j = 0; j < m; ++j) perimeter += (PB[(j + 1) % m] - PB[j]).Length();
    const double tol = perimeter * 1e-10 / m;

    // Intersection of the line E0-E1 with the line c-d, both in normal form, by Cramer's rule.
    const auto cross = [](const Vec2D& e0, const Vec2D& e1, const Vec2D& c, const Vec2D& d) {
        const auto normalForm = [](const Vec2D& p, const Vec2D& q, double& a, double& b, double& off) {
            Vec2D dir = q - p;
            const double len = dir.Length();
            if (len > 0.0) dir = dir * (1.0 / len);
            a = -dir.y;
            b = dir.x;
            off = a * p.x + b * p.y;
        };
        double a1 = 0.0, b1 = 0.0, c1 = 0.0, a2 = 0.0, b2 = 0.0, c2 = 0.0;
        normalForm(e0, e1, a1, b1, c1);
        normalForm(c, d, a2, b2, c2);
        const double det = a1 * b2 - a2 * b1;
        if (det == 0.0) return Vec2D(0.0, 0.0);
        return Vec2D((c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det);
    };

    List<Vec2D> C = PA;
    for (int j = 0; j < m && C.Count() > 0; ++j) {
        const Vec2D E0 = PB[j];
        const Vec2D E1 = PB[(j + 1) % m];
        const auto side = [&](const Vec2D& p) {
            const double s = (p.y - E0.y) * (E1.x - E0.x) - (p.x - E0.x) * (E1.y - E0.y);
            return std::abs(s) < tol ? 0.0 : s;
        };
        List<Vec2D> next;
        for (int i = 0; i < C.Count(); ++i) {
            const Vec2D& c = C[i];
            const Vec2D& d = C[(i + 1) % C.Count()];
            const double sc = side(c);
            const double sd = side(d);
            if (sc > 0.0) {
                if (sd > 0.0)
                    next.Append(d);
                else
                    next.Append(cross(E0, E1, c, d));
            } else if (sc == 0.0) {
                if (sd >= 0.0) next.Append(d);
            } else {
                if (sd >= 0.0) next.Append(cross(E0, E1, c, d));
                if (sd > 0.0) next.Append(d);
            }
        }
        C = next;
    }
    if (C.Count() < 3) return 0.0;
    const auto polygonArea = [](const List<Vec2D>& polygon) {
        double sum = 0.0;
        for (int i = 0; i < polygon.Count(); ++i) sum += polygon[i].Cross(polygon[(i + 1) % polygon.Count()]);
        return 0.5 * sum;
    };
    // The whole new face is the measure: its first triangle alone is half a four-cornered face,
    // which would take a quadrilateral covered a quarter and give it the whole load.
    const double whole = polygonArea(PA);
    return whole != 0.0 ? polygonArea(C) / whole : 0.0;
}

// ----- Leftover point values -----

void MapBc::DistributePendingValues(const PendingTable& pending, const RebuiltColumns& rebuilt)
{
    static constexpr double kWeights3[] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    static constexpr double kWeights4[] = {0.25, 0.25, 0.25, 0.25};
    static constexpr double kWeights6[] = {0, 0, 0, 1.0 / 3, 1.0 / 3, 1.0 / 3};
    static constexpr double kWeights8[] = {-1.0 / 12, -1.0 / 12, -1.0 / 12, -1.0 / 12, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3};

    // Every value is fixed before any condition changes: a condition that a first share
    // switches to per-node values still gives its later shares the uniform value.
    List<List<List<double>>> fixed;
    for (auto it = pending.Begin(); it.Valid(); it.Next()) {
        const PendingPointUse& row = it.Value();
        List<List<double>> rowValues;
        for (int j = 0; j < row.bcIdLists.Count(); ++j) {
            List<double> values;
            for (const int b : row.bcIdLists[j]) {
                const BoundCond* bc = b >= 1 ? CopyOf(*oldModel, *newModel, b) : nullptr;
                double o = 0.0;
                if (bc != nullptr && bc->hasTable != 0) {
                    const List<double>& list = row.valueLists[j];
                    const int c = ResolveColumn(bc->tableIndex, list.Count());
                    o = c >= 0 && c < list.Count() ? list[c] : 0.0;
                } else if (bc != nullptr) {
                    o = bc->value[0];
                }
                values.Append(o);
            }
            rowValues.Append(values);
        }
        fixed.Append(rowValues);
    }

    int r = 0;
    for (auto it = pending.Begin(); it.Valid(); it.Next(), ++r) {
        const PendingPointUse& row = it.Value();
        if (row.faceCode < 0) continue;
        const FemModelTools::FaceNodes fn = newTools.GetFaceNodes(row.faceCode);
        const double* weights = fn.numNodes == 3   ? kWeights3
                                : fn.numNodes == 4 ? kWeights4
                                : fn.numNodes == 6 ? kWeights6
                                : fn.numNodes == 8 ? kWeights8
                                                   : nullptr;
        for (int j = 0; j < row.bcIdLists.Count() && j < row.targets.Count(); ++j) {
            bool any = false;
            for (const int b : row.bcIdLists[j]) any = any || b >= 1;
            if (!any) continue;
            IdSet* set = newModel->FindNodeSetById(row.targets[j]);
            if (set == nullptr || rebuilt.Contains(set->name)) continue;
            for (int k = 0; k < row.bcIdLists[j].Count(); ++k) {
                const int b = row.bcIdLists[j][k];
                if (b < 1) continue;
                BoundCond* bc = CopyOf(*oldModel, *newModel, b);
                if (bc == nullptr) continue;
                const double o = fixed[r][j][k];
                if (IsForceType(bc->type)) {
                    if (weights == nullptr) continue;
                    int c = 0;
                    if (bc->hasTable == 0) {
                        set->valueTables.AppendDefault();
                        c = set->valueTables.Count() - 1;
                        IdSet::Iterator walk;
                        set->NewNodeIterator(walk);
                        for (walk.First(); walk.More(); walk.Next()) SetValue(set->valueTables[c], walk.Current(), o);
                        bc->tableIndex = c;
                        bc->hasTable = 1;
                    } else {
                        c = ResolveColumn(bc->tableIndex, set->valueTables.Count());
                        while (c >= set->valueTables.Count()) set->valueTables.AppendDefault();
                        if (c < 0) continue;
                    }
                    for (int n = 0; n < fn.numNodes && n < fn.nodes.Count(); ++n) {
                        const double w = weights[n] * o;
                        if (w == 0.0) continue;
                        set->AddId(fn.nodes[n]);
                        AddValue(set->valueTables[c], fn.nodes[n], w);
                    }
                } else {
                    if (bc->hasTable != 0) {
                        const int c = ResolveColumn(bc->tableIndex, set->valueTables.Count());
                        while (c >= set->valueTables.Count()) set->valueTables.AppendDefault();
                        if (c >= 0)
                            for (const int node : fn.nodes) SetValue(set->valueTables[c], node, o);
                    }
                    for (const int node : fn.nodes) set->AddId(node);
                }
            }
        }
    }
}

}  // namespace KTools
