// Concentrated loads carried whole. A nodal force or moment given node by node (not as values
// per node over whole faces, which travel as a pressure field) goes to the new node at its old
// node's place; where the new mesh has no node there, it is shared among the corners of the new
// exterior face that holds the point (inside the body, among the nodes of the new element that
// holds it), with weights that sum to one and give back the point: the load's resultant force
// and its moment about any point stay what they were, whatever the new node ids are.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;
using BoundCond = FemModel::BoundCond;

constexpr int kMaxElemNodes = 20;

bool IsTableForce(int type) { return type == BoundCond::kForceTable || type == BoundCond::kMomentTable; }
bool IsUniformForce(int type) { return type == BoundCond::kForce || type == BoundCond::kMoment; }

int ResolveColumn(int column, int count) { return column < 0 ? column + count : column; }

// Weights of the corners of a flat face for the point nearest to P on it, and that point's
// distance from P: barycentric on a triangle, bilinear (by Gauss-Newton) on a quadrilateral.
// False when the foot lies outside the face by more than a small tolerance.
bool CornerWeights(const List<Vec3D>& c, int corners, const Vec3D& P, double w[4], double& distance)
{
    constexpr double kOutside = 1e-6;
    if (corners == 3) {
        const Vec3D e1 = c[1] - c[0];
        const Vec3D e2 = c[2] - c[0];
        const Vec3D d = P - c[0];
        const double a11 = e1.Dot(e1), a12 = e1.Dot(e2), a22 = e2.Dot(e2);
        const double det = a11 * a22 - a12 * a12;
        if (!(det > 0.0)) return false;
        const double s = (a22 * d.Dot(e1) - a12 * d.Dot(e2)) / det;
        const double t = (a11 * d.Dot(e2) - a12 * d.Dot(e1)) / det;
        w[0] = 1.0 - s - t;
        w[1] = s;
        w[2] = t;
        for (int k = 0; k < 3; ++k)
            if (w[k] < -kOutside) return false;
        distance = (c[0] + e1 * s + e2 * t - P).Length();
        return true;
    }
    if (corners != 4) return false;
    double xi = 0.0, eta = 0.0;
    Vec3D x;
    for (int iteration = 0; iteration < 30; ++iteration) {
        const double n[4] = {0.25 * (1 - xi) * (1 - eta), 0.25 * (1 + xi) * (1 - eta), 0.25 * (1 + xi) * (1 + eta),
                             0.25 * (1 - xi) * (1 + eta)};
        x = c[0] * n[0] + c[1] * n[1] + c[2] * n[2] + c[3] * n[3];
        const Vec3D dxi = (c[1] - c[0]) * (0.25 * (1 - eta)) + (c[2] - c[3]) * (0.25 * (1 + eta));
        const Vec3D deta = (c[3] - c[0]) * (0.25 * (1 - xi)) + (c[2] - c[1]) * (0.25 * (1 + xi));
        const Vec3D r = P - x;
        const double a11 = dxi.Dot(dxi), a12 = dxi.Dot(deta), a22 = deta.Dot(deta);
        const double det = a11 * a22 - a12 * a12;
        if (!(det > 0.0)) return false;
        const double dx = (a22 * r.Dot(dxi) - a12 * r.Dot(deta)) / det;
        const double de = (a11 * r.Dot(deta) - a12 * r.Dot(dxi)) / det;
        xi += dx;
        eta += de;
        if (std::abs(dx) + std::abs(de) < 1e-14) break;
    }
    if (std::abs(xi) > 1.0 + kOutside || std::abs(eta) > 1.0 + kOutside) return false;
    w[0] = 0.25 * (1 - xi) * (1 - eta);
    w[1] = 0.25 * (1 + xi) * (1 - eta);
    w[2] = 0.25 * (1 + xi) * (1 + eta);
    w[3] = 0.25 * (1 - xi) * (1 + eta);
    x = c[0] * w[0] + c[1] * w[1] + c[2] * w[2] + c[3] * w[3];
    distance = (x - P).Length();
    return true;
}

// The consistent shares of a uniform traction over a face of `count` nodes (corners first):
// their sum is one and they give back the centre of the corners.
const double* CentreShares(int count)
{
    static constexpr double kShares3[] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    static constexpr double kShares4[] = {0.25, 0.25, 0.25, 0.25};
    static constexpr double kShares6[] = {0, 0, 0, 1.0 / 3, 1.0 / 3, 1.0 / 3};
    static constexpr double kShares8[] = {-1.0 / 12, -1.0 / 12, -1.0 / 12, -1.0 / 12,
                                          1.0 / 3,   1.0 / 3,   1.0 / 3,   1.0 / 3};
    return count == 3 ? kShares3 : count == 4 ? kShares4 : count == 6 ? kShares6 : count == 8 ? kShares8 : nullptr;
}

}  // namespace

// A load at a point inside the body: the nodes of the new element holding it, with the
// element's shape functions there as shares (they sum to one and give back the point).
List<Pair<int, double>> MapBc::InteriorLoadCarriers(const Vec3D& P, double insideTol)
{
    List<Pair<int, double>> carriers;
    if (!newElemTree) {
        std::vector<RangeSearchTree::AABB> boxes;
        for (auto it = newModel->elems.Begin(); it.Valid(); it.Next()) {
            const FemModelTools::ElemInfo info = newTools.GetElemInfo(it.Key());
            if (info.elemClass == nullptr) continue;
            const double e = 1e-3 * (info.boxMax - info.boxMin).Length();
            boxes.push_back(RangeSearchTree::AABB{info.boxMin.x - e, info.boxMin.y - e, info.boxMin.z - e,
                                                  info.boxMax.x + e, info.boxMax.y + e, info.boxMax.z + e, it.Key()});
        }
        newElemTree = std::make_unique<RangeSearchTree>();
        newElemTree->Build(static_cast<int>(boxes.size()), boxes.data());
    }
    const RangeSearchTree::AABB query{P.x, P.y, P.z, P.x, P.y, P.z, 0};
    for (const int id : newElemTree->FindOverlapping(query)) {
        const FemModelTools::ElemInfo info = newTools.GetElemInfo(id);
        Vec3D nat;
        if (info.elemClass == nullptr || !FemModelTools::GetNaturalCoords(info, P, nat) ||
            !info.elemClass->IsInside(nat, insideTol))
            continue;
        double N[kMaxElemNodes] = {};
        const int n = std::min(info.elemClass->ShapeFunctions(nat, N), std::min(info.nodes.Count(), kMaxElemNodes));
        for (int k = 0; k < n; ++k)
            if (std::abs(N[k]) > 1e-12) carriers.Append(Pair<int, double>{info.nodes[k], N[k]});
        return carriers;
    }
    return carriers;
}

const PointSearchTree& MapBc::NewNodeTree()
{
    if (!newNodeTree) {
        List<Pair<Vec3D, int>> nodes;
        Vec3D lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
        for (auto it = newModel->nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().position;
            nodes.Append(Pair<Vec3D, int>{p, it.Key()});
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        newNodeTree = std::make_unique<PointSearchTree>(nodes);
        newNodeSpan = nodes.Count() > 0 ? (hi - lo).Length() : 0.0;
    }
    return *newNodeTree;
}

List<int> MapBc::NewNodesAt(const Vec3D& P, double tol)
{
    List<int> at;
    for (const int id : NewNodeTree().FindInBox(P - Vec3D(tol, tol, tol), P + Vec3D(tol, tol, tol))) {
        const FemModel::Node* node = newModel->nodes.Lookup(id);
        if (node != nullptr && (node->position - P).Length() <= tol) at.Append(id);
    }
    std::sort(at.begin(), at.end());
    return at;
}

double MapBc::NearestNewNodeDistance(const Vec3D& P)
{
    if (newModel->nodes.Count() == 0) return -1.0;
    const PointSearchTree& tree = NewNodeTree();
    const auto nearestOf = [&](const List<int>& ids, double best) {
        for (const int id : ids) {
            const double d = (newModel->nodes.Lookup(id)->position - P).Length();
            if (d < best) best = d;
        }
        return best;
    };
    // Boxes doubling from a millionth of the model's size until one holds a node; then every
    // node nearer than the nearest in it lies within that distance of P on every axis, in a box
    // grown a little past the rounding of its bounds.
    double half = std::max(1e-6 * newNodeSpan, 1e-300);
    for (int attempt = 0; attempt < 2200; ++attempt, half *= 2.0) {
        const List<int> ids = tree.FindInBox(P - Vec3D(half, half, half), P + Vec3D(half, half, half));
        if (ids.Count() == 0) continue;
        const double best = nearestOf(ids, DBL_MAX);
        if (!(best > 0.0)) return best;
        const double reach = best * (1.0 + 1e-9);
        return nearestOf(tree.FindInBox(P - Vec3D(reach, reach, reach), P + Vec3D(reach, reach, reach)), best);
    }
    // No box held a node: a place that is not finite. Every node is measured.
    double best = -1.0;
    for (auto it = newModel->nodes.Begin(); it.Valid(); it.Next()) {
        const double d = (it.Value().position - P).Length();
        if (best < 0.0 || d < best) best = d;
    }
    return best;
}

bool MapBc::InFlawBox(const Vec3D& P) const
{
    return hasFlawBox && P.x >= flawBoxLo.x && P.x <= flawBoxHi.x && P.y >= flawBoxLo.y && P.y <= flawBoxHi.y &&
           P.z >= flawBoxLo.z && P.z <= flawBoxHi.z;
}

String MapBc::PointRefusal::Describe(bool goingOn) const
{
    String text = String::Format("%s %s", support ? "point support" : "point load", condition.CStr());
    if (set.Length() > 0) text = text + String::Format(" on set %s", set.CStr());
    text = text + String::Format(": node %d at (%.6g, %.6g, %.6g) ", node, where.x, where.y, where.z);
    if (nearest < 0.0) return text + "has no node of the cracked model; the cracked model is empty";
    text = text + String::Format("has no node of the cracked model at its place (the nearest is %.3g away)", nearest);
    text = text + (inFlawBox    ? String(", because the flaw's region round it is meshed anew")
                   : keptPlace ? String(", though the remesh was to keep the node there")
                               : String(", and no node near it took it"));
    text = text + String("; ways on: keep the node (a retained-nodes file), move the flaw or its box away from it");
    // Told to go on, the line says so rather than offering the setting already given.
    return text + String(goingOn ? "; going on with it moved, as load_balance_warn_only=1 in section kel_meshing asks"
                                 : ", or set load_balance_warn_only=1 in section kel_meshing to go on with it moved");
}

// The new nodes that carry a load given at P, with their shares. Where the crack has split the
// body at P (new nodes at P, one of them a crack-face node; or new faces at P on two sides that
// share no node, one holding a crack-face node: a crack's mouth, a lip, a crack face), the load
// is divided evenly between the sides, so that neither takes what both had.
List<Pair<int, double>> MapBc::PointLoadCarriers(const Vec3D& P, const RangeSearchTree& faceTree, double nodeTol,
                                                 CarriedHow* how)
{
    List<Pair<int, double>> carriers;
    const auto done = [&](CarriedHow h) {
        if (how != nullptr) *how = carriers.Count() == 0 ? CarriedHow::kNone : h;
        return carriers;
    };
    const auto isSplitNode = [this](int id) { return splitNodes != nullptr && splitNodes->Contains(id); };
    const List<int> at = NewNodesAt(P, nodeTol);
    bool split = false;
    for (const int id : at) split = split || isSplitNode(id);
    if (at.Count() == 1 || (at.Count() > 1 && split)) {
        for (const int id : at) carriers.Append(Pair<int, double>{id, 1.0 / at.Count()});
        return done(at.Count() > 1 ? CarriedHow::kSplit : CarriedHow::kAtNode);
    }
    const List<int> nearest = FindNearestNodes(List<Vec3D>{P}, nodeTol);
    if (nearest.Count() > 0) {
        const FemModel::Node* node = newModel->nodes.Lookup(nearest[0]);
        if (node != nullptr && (node->position - P).Length() <= nodeTol) {
            carriers.Append(Pair<int, double>{nearest[0], 1.0});
            return done(CarriedHow::kAtNode);
        }
    }
    RangeSearchTree::AABB query{P.x, P.y, P.z, P.x, P.y, P.z, 0};
    double best = DBL_MAX;
    double bestSize = 0.0;
    // The shares of every face P lies on (within rounding), for the sides of a split.
    List<List<Pair<int, double>>> onFaces;
    for (const int code : faceTree.FindOverlapping(query)) {
        const FemModelTools::FaceInfo info = newTools.GetFacePoints(code);
        if (info.numCorners < 3 || info.coords.Count() < info.numCorners) continue;
        double w[4] = {};
        double distance = 0.0;
        if (!CornerWeights(info.coords, info.numCorners, P, w, distance)) continue;
        // The new face must lie on the old surface at P: within a twentieth of its size (a
        // curved face stands off its corners' plane).
        const double size = (info.coords[0] - info.coords[2 % info.numCorners]).Length();
        if (distance > 0.05 * size) continue;
        List<Pair<int, double>> shares;
        // At the face's centre the face's own load shares (those of a uniform traction) keep the
        // moment as well; elsewhere they would move the load to the centre, the corners' do not.
        const double* centreShares = CentreShares(info.numNodes);
        Vec3D centre;
        for (int k = 0; k < info.numCorners; ++k) centre += info.coords[k] * (1.0 / info.numCorners);
        if (centreShares != nullptr && info.coords.Count() >= info.numNodes && (centre - P).Length() <= 1e-9 * size) {
            for (int k = 0; k < info.numNodes; ++k)
                if (centreShares[k] != 0.0) shares.Append(Pair<int, double>{info.nodes[k], centreShares[k]});
        } else {
            // A point on the face's edge gives the corners off that edge rounding noise, not a
            // share: those are dropped and the rest summed to one again.
            double kept = 0.0;
            for (int k = 0; k < info.numCorners; ++k)
                if (std::abs(w[k]) > 1e-12) kept += w[k];
            for (int k = 0; k < info.numCorners; ++k)
                if (std::abs(w[k]) > 1e-12) shares.Append(Pair<int, double>{info.nodes[k], w[k] / kept});
        }
        if (distance <= 1e-9 * size) onFaces.Append(shares);
        if (distance >= best) continue;
        best = distance;
        bestSize = size;
        carriers = shares;
    }
    // The faces at P in sides: faces sharing a node are one side. Two sides or more, one of them
    // holding a crack-face node, are the two sides of a split.
    if (onFaces.Count() > 1) {
        std::vector<int> side(static_cast<std::size_t>(onFaces.Count()), -1);
        int sides = 0;
        for (int i = 0; i < onFaces.Count(); ++i) {
            if (side[static_cast<std::size_t>(i)] >= 0) continue;
            side[static_cast<std::size_t>(i)] = sides;
            // Grown until no other face shares a node with the side.
            for (bool grew = true; grew;) {
                grew = false;
                for (int j = 0; j < onFaces.Count(); ++j) {
                    if (side[static_cast<std::size_t>(j)] >= 0) continue;
                    bool shared = false;
                    for (int k = 0; k < onFaces.Count() && !shared; ++k) {
                        if (side[static_cast<std::size_t>(k)] != sides) continue;
                        for (const Pair<int, double>& a : onFaces[j])
                            for (const Pair<int, double>& b : onFaces[k]) shared = shared || a.first == b.first;
                    }
                    if (shared) side[static_cast<std::size_t>(j)] = sides, grew = true;
                }
            }
            ++sides;
        }
        bool crack = false;
        for (const List<Pair<int, double>>& shares : onFaces)
            for (const Pair<int, double>& s : shares) crack = crack || isSplitNode(s.first);
        if (sides > 1 && crack) {
            carriers.Clear();
            for (int g = 0; g < sides; ++g) {
                int first = 0;
                while (side[static_cast<std::size_t>(first)] != g) ++first;
                for (const Pair<int, double>& s : onFaces[first])
                    carriers.Append(Pair<int, double>{s.first, s.second / sides});
            }
            return done(CarriedHow::kSplit);
        }
    }
    // Off the corners' plane (a curved face) the corners' shares would move the load to its
    // foot there; the shape functions of the element under the face give back P itself, and
    // they vanish at the nodes off the face.
    if (carriers.Count() > 0 && best > 1e-9 * bestSize) {
        List<Pair<int, double>> exact = InteriorLoadCarriers(P, 1e-3);
        if (exact.Count() > 0) {
            carriers = exact;
            return done(CarriedHow::kShared);
        }
    }
    if (carriers.Count() == 0) carriers = InteriorLoadCarriers(P, 1e-6);
    return done(CarriedHow::kShared);
}

// The new nodal values of a face load made to give the old load's resultant force and moment:
// the smallest change proportional to each node's own value that is linear over the face (a
// uniform part for the force, a part growing across the face for the moment).
void MapBc::BalanceFaceLoad(const BoundCond& old)
{
    const IdSet* oldSet = oldModel->FindNodeSetById(old.targetId);
    const int* copyId = newModel->boundCondNames.Lookup(old.name);
    BoundCond* copy = copyId != nullptr ? newModel->boundConds.Lookup(*copyId) : nullptr;
    IdSet* newSet = copy != nullptr && copy->targetKind == BoundCond::kTargetNodeSet
                        ? newModel->FindNodeSetById(copy->targetId)
                        : nullptr;
    if (oldSet == nullptr || newSet == nullptr || copy->hasTable == 0) return;
    const int oldColumn = ResolveColumn(old.tableIndex, oldSet->valueTables.Count());
    const int newColumn = ResolveColumn(copy->tableIndex, newSet->valueTables.Count());
    if (oldColumn < 0 || oldColumn >= oldSet->valueTables.Count() || newColumn < 0 ||
        newColumn >= newSet->valueTables.Count())
        return;
    // The force's direction: a single translation component gives the two coordinates across it
    // whose first moments are the load's moment; a moment or any other load keeps its sum only.
    int across[2] = {-1, -1};
    if (old.type == BoundCond::kForceTable) {
        if (old.components == BoundCond::kX) across[0] = 1, across[1] = 2;
        if (old.components == BoundCond::kY) across[0] = 2, across[1] = 0;
        if (old.components == BoundCond::kZ) across[0] = 0, across[1] = 1;
    }
    const auto coordinate = [](const Vec3D& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
    double oldSum = 0.0, oldU = 0.0, oldV = 0.0;
    for (auto it = oldSet->valueTables[oldColumn].Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* node = oldModel->nodes.Lookup(it.Key());
        if (node == nullptr) continue;
        oldSum += it.Value();
        if (across[0] >= 0) {
            oldU += it.Value() * coordinate(node->position, across[0]);
            oldV += it.Value() * coordinate(node->position, across[1]);
        }
    }
    Dict<int, double>& table = newSet->valueTables[newColumn];
    struct Row {
        double* value;
        double w, u, v;
    };
    std::vector<Row> rows;
    double W = 0.0, sum = 0.0, U = 0.0, V = 0.0, absolute = 0.0;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* node = newModel->nodes.Lookup(it.Key());
        if (node == nullptr) continue;
        const double u = across[0] >= 0 ? coordinate(node->position, across[0]) : 0.0;
        const double v = across[0] >= 0 ? coordinate(node->position, across[1]) : 0.0;
        rows.push_back(Row{&it.Value(), std::abs(it.Value()), u, v});
        absolute += std::abs(it.Value());
        sum += it.Value();
        U += it.Value() * u;
        V += it.Value() * v;
    }
    if (rows.empty()) return;
    if (!(absolute > 0.0))
        for (Row& r : rows) r.w = 1.0;
    double uMean = 0.0, vMean = 0.0;
    for (const Row& r : rows) {
        W += r.w;
        uMean += r.w * r.u;
        vMean += r.w * r.v;
    }
    uMean /= W;
    vMean /= W;
    double suu = 0.0, suv = 0.0, svv = 0.0;
    for (const Row& r : rows) {
        suu += r.w * (r.u - uMean) * (r.u - uMean);
        suv += r.w * (r.u - uMean) * (r.v - vMean);
        svv += r.w * (r.v - vMean) * (r.v - vMean);
    }
    const double alpha = (oldSum - sum) / W;
    // The uniform part moves the first moments by alpha W times the mean coordinates.
    const double ru = oldU - U - alpha * W * uMean;
    const double rv = oldV - V - alpha * W * vMean;
    double beta = 0.0, gamma = 0.0;
    const double det = suu * svv - suv * suv;
    const double scale = std::max(suu, svv);
    if (scale > 0.0 && det > 1e-10 * scale * scale) {
        beta = (svv * ru - suv * rv) / det;
        gamma = (suu * rv - suv * ru) / det;
    } else if (suu > 0.0 && suu >= svv) {
        beta = ru / suu;   // the face is a line across the force: one moment to set
    } else if (svv > 0.0) {
        gamma = rv / svv;
    }
    for (Row& r : rows) *r.value += r.w * (alpha + beta * (r.u - uMean) + gamma * (r.v - vMean));
}

void MapBc::CarryConcentratedLoads()
{
    // The conditions given node by node, grouped by their old node set; single-node ones apart.
    Dict<String, List<int>> bySet;
    List<int> singles;
    List<int> faceLoads;
    for (auto it = oldModel->boundConds.Begin(); it.Valid(); it.Next()) {
        const BoundCond& bc = it.Value();
        if (bc.id < 1 || !(IsTableForce(bc.type) || IsUniformForce(bc.type))) continue;
        if (bc.targetKind == BoundCond::kTargetNode) {
            singles.Append(bc.id);
            continue;
        }
        if (bc.targetKind != BoundCond::kTargetNodeSet) continue;
        const IdSet* set = oldModel->FindNodeSetById(bc.targetId);
        if (set == nullptr || set->name == FemModel::kAllNodesSetName) continue;
        if (IsTableForce(bc.type) && bc.hasTable == 0) continue;
        // Values per node on whole faces travel as a pressure field, which keeps their net
        // force; their moment is set right here.
        if (IsTableForce(bc.type) && oldModel->FindFacesOfNodeSet(*set).Count() > 0) {
            faceLoads.Append(bc.id);
            continue;
        }
        if (!bySet.Contains(set->name)) bySet.Insert(set->name, List<int>());
        bySet.Lookup(set->name)->Append(bc.id);
    }
    for (const int b : faceLoads) BalanceFaceLoad(*oldModel->boundConds.Lookup(b));
    if (bySet.Count() == 0 && singles.Count() == 0) return;

    if (faceSpacing.Count() == 0) newTools.GetBoundarySpacing(nodeSpacing, faceSpacing, edgeSpacing);
    std::vector<RangeSearchTree::AABB> boxes;
    Vec3D lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (auto it = faceSpacing.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::FaceInfo info = newTools.GetFacePoints(it.Key());
        if (info.coords.Count() == 0) continue;
        Vec3D a = info.coords[0], b = info.coords[0];
        for (const Vec3D& p : info.coords) {
            a = Vec3D(std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z));
            b = Vec3D(std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z));
        }
        lo = Vec3D(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
        hi = Vec3D(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
        // Grown as far as a point off the face may lie and still be taken (PointLoadCarriers).
        const double e = 0.05 * (b - a).Length();
        boxes.push_back(RangeSearchTree::AABB{a.x - e, a.y - e, a.z - e, b.x + e, b.y + e, b.z + e, it.Key()});
    }
    if (boxes.empty()) return;
    RangeSearchTree faceTree;
    faceTree.Build(static_cast<int>(boxes.size()), boxes.data());
    const double nodeTol = 1e-7 * (hi - lo).Length();

    Dict<int, List<Pair<int, double>>> carriersOf;   // old node -> new nodes and shares
    Dict<int, int> howOf;                            // old node -> CarriedHow
    if (!oldModel->derivedTablesCurrent) oldModel->BuildNodeElemMap();
    const auto carriers = [&](int oldNode) -> const List<Pair<int, double>>* {
        if (const List<Pair<int, double>>* held = carriersOf.Lookup(oldNode)) return held;
        const FemModel::Node* node = oldModel->nodes.Lookup(oldNode);
        if (node == nullptr) node = oldModel->refNodes.Lookup(oldNode);
        if (node == nullptr) return nullptr;
        // A node no element of the body uses (a reference node, a beam's own node) is carried
        // into the new model under its id and at its place: it keeps its load whole.
        if (!oldModel->nodeElemMap.Contains(oldNode)) {
            const FemModel::Node* kept = newModel->nodes.Lookup(oldNode);
            if (kept == nullptr) kept = newModel->refNodes.Lookup(oldNode);
            if (kept != nullptr && (kept->position - node->position).Length() <= nodeTol) {
                carriersOf.Insert(oldNode, List<Pair<int, double>>{Pair<int, double>{oldNode, 1.0}});
                howOf.Insert(oldNode, static_cast<int>(CarriedHow::kAtNode));
                return carriersOf.Lookup(oldNode);
            }
        }
        CarriedHow how = CarriedHow::kNone;
        carriersOf.Insert(oldNode, PointLoadCarriers(node->position, faceTree, nodeTol, &how));
        howOf.Insert(oldNode, static_cast<int>(how));
        return carriersOf.Lookup(oldNode);
    };
    const auto copyOf = [&](int oldId) -> BoundCond* {
        const BoundCond* old = oldModel->boundConds.Lookup(oldId);
        const int* id = old != nullptr ? newModel->boundCondNames.Lookup(old->name) : nullptr;
        return id != nullptr ? newModel->boundConds.Lookup(*id) : nullptr;
    };
    const auto warnLost = [](const BoundCond& bc, int oldNode) {
        Logger::Instance().Warning(Translate("MapBc load %s: no place for node %d in the new model"), bc.name.CStr(),
                                   oldNode);
    };
    // A load inside the flaw's box must land on new nodes at its place, or it is refused (once
    // per node and condition); one outside it that nothing takes is left to the balance check,
    // which names it. A load divided over the two sides of a split is said in the log.
    Set<UPair<int>> judged;
    const auto judge = [&](const BoundCond& bc, const String& setName, int oldNode,
                           const List<Pair<int, double>>* shares, bool point) {
        if (judged.Contains(UPair<int>{bc.id, oldNode})) return;
        judged.Insert(UPair<int>{bc.id, oldNode});
        const FemModel::Node* node = oldModel->nodes.Lookup(oldNode);
        if (node == nullptr) return;
        const Vec3D& P = node->position;
        const int* how = howOf.Lookup(oldNode);
        const CarriedHow carried = how != nullptr ? static_cast<CarriedHow>(*how) : CarriedHow::kNone;
        const bool atPlace = carried == CarriedHow::kAtNode || carried == CarriedHow::kSplit;
        if (carried == CarriedHow::kSplit) {
            String ids;
            for (const Pair<int, double>& s : *shares) ids = ids + String::Format(" %d (%.3g)", s.first, s.second);
            Logger::Instance().Info(Translate("MapBc load %s: node %d at (%.6g, %.6g, %.6g) lies where the crack splits "
                                              "the body; its load is divided evenly between the sides, onto the new "
                                              "nodes (share):%s"),
                                    bc.name.CStr(), oldNode, P.x, P.y, P.z, ids.CStr());
        }
        // A point the remesh was to keep must be at its node; a node of a face or edge the set
        // covers travels with that face or edge.
        const bool kept = point && keptPoints.Contains(oldNode);
        if (atPlace || (!InFlawBox(P) && !kept)) return;
        PointRefusal r;
        r.condition = bc.name;
        r.set = setName;
        r.node = oldNode;
        r.where = P;
        r.nearest = NearestNewNodeDistance(P);
        r.inFlawBox = InFlawBox(P);
        r.keptPlace = kept && !r.inFlawBox;
        pointRefusals.Append(r);
    };

    for (auto it = bySet.Begin(); it.Valid(); it.Next()) {
        const IdSet* oldSet = oldModel->FindNodeSet(it.Key());
        List<int> oldIds;
        oldSet->GetNodeIds(oldIds, true);
        Set<int> pointsOfSet;
        if (keptPoints.Count() > 0)
            for (const int n : LoadBalance::PointNodes(*oldModel, oldIds)) pointsOfSet.Insert(n);
        // The set is rebuilt for its loads; a set that other conditions act through too keeps
        // what the location mapping gave it, and the loads get a set of their own.
        bool sharedWithOthers = false;
        for (auto b = oldModel->boundConds.Begin(); b.Valid(); b.Next()) {
            const BoundCond& bc = b.Value();
            if (bc.targetKind != BoundCond::kTargetNodeSet || bc.targetId != oldSet->id) continue;
            bool ours = false;
            for (const int b2 : it.Value()) ours = ours || b2 == bc.id;
            sharedWithOthers = sharedWithOthers || !ours;
        }
        IdSet* newSet = nullptr;
        if (sharedWithOthers) {
            String name = it.Key() + "_LOADS";
            while (newModel->nodeSetNames.Contains(name)) name = name + "_";
            newSet = newModel->GetOrAddNodeSet(name);
            // The loads are still the ones the engineer put on the set: the balance and its
            // messages know them by its name.
            FemModel::SetStringValue(newSet->values.Ensure(), ModelValueNames::kLoadsOfSet, it.Key());
        } else {
            newSet = newModel->FindNodeSet(it.Key());
        }
        if (newSet == nullptr) continue;
        newSet->Clear();
        newSet->flags &= ~static_cast<std::uint32_t>(IdSet::kWholeModel | IdSet::kUnion | IdSet::kRanges);
        newSet->valueTables.Clear();
        for (int c = 0; c < oldSet->valueTables.Count(); ++c) newSet->valueTables.AppendDefault();
        for (const int b : it.Value()) {
            const BoundCond& old = *oldModel->boundConds.Lookup(b);
            BoundCond* copy = copyOf(b);
            if (copy == nullptr) continue;
            int column = -1;
            if (old.hasTable != 0) {
                column = ResolveColumn(old.tableIndex, oldSet->valueTables.Count());
                if (column < 0 || column >= oldSet->valueTables.Count()) continue;
            } else {
                newSet->valueTables.AppendDefault();
                copy->type = old.type == BoundCond::kForce ? BoundCond::kForceTable : BoundCond::kMomentTable;
                copy->hasTable = 1;
                copy->tableIndex = newSet->valueTables.Count() - 1;
            }
            const int newColumn = old.hasTable != 0 ? column : copy->tableIndex;
            copy->targetKind = BoundCond::kTargetNodeSet;
            copy->targetId = newSet->id;
            Dict<int, double>& table = newSet->valueTables[newColumn];
            for (const int n : oldIds) {
                double value = old.value[0];
                if (column >= 0) {
                    const double* v = oldSet->valueTables[column].Lookup(n);
                    value = v != nullptr ? *v : 0.0;
                }
                const List<Pair<int, double>>* shares = carriers(n);
                if (value != 0.0) judge(old, it.Key(), n, shares, pointsOfSet.Contains(n));
                if (shares == nullptr || shares->Count() == 0) {
                    if (value != 0.0) warnLost(old, n);
                    continue;
                }
                for (const Pair<int, double>& s : *shares) {
                    newSet->AddId(s.first);
                    if (double* held = table.Lookup(s.first))
                        *held += s.second * value;
                    else
                        table.Insert(s.first, s.second * value);
                }
            }
        }
        // Every member has a value in every column: a node of one component's load gets 0 in
        // the others.
        List<int> members;
        newSet->GetNodeIds(members, true);
        for (int c = 0; c < newSet->valueTables.Count(); ++c)
            for (const int n : members)
                if (!newSet->valueTables[c].Contains(n)) newSet->valueTables[c].Insert(n, 0.0);
    }

    for (const int b : singles) {
        const BoundCond& old = *oldModel->boundConds.Lookup(b);
        BoundCond* copy = copyOf(b);
        if (copy == nullptr) continue;
        const List<Pair<int, double>>* shares = carriers(old.targetId);
        if (old.value[0] != 0.0) judge(old, String(), old.targetId, shares, true);
        if (shares == nullptr || shares->Count() == 0) {
            warnLost(old, old.targetId);
            continue;
        }
        if (shares->Count() == 1) {
            copy->targetKind = BoundCond::kTargetNode;
            copy->targetId = (*shares)[0].first;
            continue;
        }
        // Shared among several nodes: a set of its own with the shares as values.
        String name = String::Format("%s_NODES", old.name.CStr());
        while (newModel->nodeSetNames.Contains(name)) name = name + "_";
        IdSet* set = newModel->GetOrAddNodeSet(name);
        set->valueTables.AppendDefault();
        const double value = old.value[0];
        for (const Pair<int, double>& s : *shares) {
            set->AddId(s.first);
            set->valueTables[0].Insert(s.first, s.second * value);
        }
        const bool moment = old.type == BoundCond::kMoment || old.type == BoundCond::kMomentTable;
        copy->type = moment ? BoundCond::kMomentTable : BoundCond::kForceTable;
        copy->targetKind = BoundCond::kTargetNodeSet;
        copy->targetId = set->id;
        copy->hasTable = 1;
        copy->tableIndex = 0;
    }
}

void MapBc::CheckPointSupports()
{
    const auto isSupport = [](int type) { return type >= BoundCond::kDispTable && type <= BoundCond::kDispFunc; };
    double nodeTol = 0.0;
    for (auto it = oldModel->boundConds.Begin(); it.Valid(); it.Next()) {
        const BoundCond& bc = it.Value();
        if (bc.id < 1 || !isSupport(bc.type)) continue;
        // The old nodes the support holds one by one.
        List<int> points;
        String setName;
        if (bc.targetKind == BoundCond::kTargetNode) {
            points.Append(bc.targetId);
        } else if (bc.targetKind == BoundCond::kTargetNodeSet) {
            const IdSet* set = oldModel->FindNodeSetById(bc.targetId);
            if (set == nullptr || set->name == FemModel::kAllNodesSetName) continue;
            setName = set->name;
            // Those on whole faces or edges of the set are held as such, not as points.
            List<int> ids;
            set->GetNodeIds(ids, true);
            points = LoadBalance::PointNodes(*oldModel, ids);
        }
        if (points.Count() == 0) continue;
        // What the support holds in the new model.
        const int* copyId = newModel->boundCondNames.Lookup(bc.name);
        const BoundCond* copy = copyId != nullptr ? newModel->boundConds.Lookup(*copyId) : nullptr;
        List<int> held;
        if (copy != nullptr && copy->targetKind == BoundCond::kTargetNode) held.Append(copy->targetId);
        if (copy != nullptr && copy->targetKind == BoundCond::kTargetNodeSet)
            if (const IdSet* set = newModel->FindNodeSetById(copy->targetId)) set->GetNodeIds(held, true);
        if (nodeTol == 0.0) {
            Vec3D lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
            for (auto m = newModel->nodes.Begin(); m.Valid(); m.Next()) {
                const Vec3D& p = m.Value().position;
                lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            nodeTol = newModel->nodes.Count() > 0 ? 1e-7 * (hi - lo).Length() : 0.0;
        }
        for (const int n : points) {
            const FemModel::Node* node = oldModel->nodes.Lookup(n);
            if (node == nullptr) continue;
            const Vec3D& P = node->position;
            const double nearest = NearestNewNodeDistance(P);
            // At its place or, outside the flaw's box where the remesh was free to move it, on a
            // node about as near as any (the location mapping's choice there stands; only a
            // support it lost is refused). A node the remesh kept must be there.
            bool kept = false;
            for (const int h : held) {
                const FemModel::Node* m = newModel->nodes.Lookup(h);
                if (m == nullptr) continue;
                const double d = (m->position - P).Length();
                kept = kept || d <= nodeTol || (!InFlawBox(P) && !keptPoints.Contains(n) && d <= 2.0 * nearest + nodeTol);
            }
            if (kept) continue;
            PointRefusal r;
            r.condition = bc.name;
            r.set = setName;
            r.support = true;
            r.node = n;
            r.where = P;
            r.nearest = nearest;
            r.inFlawBox = InFlawBox(P);
            r.keptPlace = keptPoints.Contains(n) && !r.inFlawBox;
            pointRefusals.Append(r);
        }
    }
}

void MapBc::CarryAxisGrid(BoundCond& copy)
{
    const int grid = FemModel::GetIntValue(*copy.values, "grid_id");
    if (grid == 0) return;
    const FemModel::Node* old = oldModel->FindNode(grid);
    if (old == nullptr) old = oldModel->FindRefNode(grid);
    if (old == nullptr) return;
    const Vec3D P = old->position;
    NewNodeTree();
    // The ids of the two models may name different places: only the place counts.
    const double tol = 1e-7 * std::max(newNodeSpan, LoadBalance::ModelSize(*oldModel));
    const auto at = [&](const FemModel::Node* node) { return node != nullptr && (node->position - P).Length() <= tol; };
    int carried = 0;
    if (at(newModel->FindNode(grid)) || at(newModel->FindRefNode(grid))) {
        carried = grid;
    } else if (const List<int> nodes = NewNodesAt(P, tol); nodes.Count() > 0) {
        carried = nodes[0];
    } else {
        for (auto it = newModel->refNodes.Begin(); it.Valid() && carried == 0; it.Next())
            if (at(&it.Value())) carried = it.Key();
    }
    if (carried == 0) {
        // The remesh took the grid away: a grid of its own at the axis's place.
        newModel->UpdateIdRanges();
        int id = std::max(newModel->highestIds.node, newModel->idRanges.highestNodeId);
        for (auto it = newModel->refNodes.Begin(); it.Valid(); it.Next()) id = std::max(id, it.Key());
        carried = id + 1;
        newModel->AddRefNode(carried, P);
    }
    if (carried != grid) {
        FemModel::SetIntValue(copy.values.Ensure(), "grid_id", carried);
        Logger::Instance().Info("MapBc: condition %s turns about grid %d at the place of old grid %d", copy.name.CStr(),
                                carried, grid);
    }
}

}  // namespace KTools
