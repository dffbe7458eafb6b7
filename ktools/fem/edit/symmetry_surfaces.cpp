// Symmetry surfaces: node and surface sets that lie on a plane and are held by a zero
// displacement normal to it, where a symmetry crack (half a crack on the plane) can be placed.
#include <algorithm>
#include <cmath>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/numeric/math_helpers.hpp"

namespace KTools {

namespace {

using BoundCond = FemModel::BoundCond;
using IdSet = FemModel::IdSet;

// Cosine of about 0.992 degrees: how close the plane's normal must be to the held direction.
constexpr double kMinDirectionCosine = 0.99985;
// Tolerances are this fraction of the diagonal of the set's bounding box.
constexpr double kRelativeTolerance = 0.001;

// Target kinds and set kinds as the candidate lists report them.
constexpr int kNodeSetKind = 0;
constexpr int kSurfSetKind = 2;

// Whether a condition can hold a symmetry plane: a zero displacement of one global or local
// component on a node or surface set.
bool IsZeroSingleDisplacement(const BoundCond& cond)
{
    if (cond.type != BoundCond::kDispTable && cond.type != BoundCond::kDisp) return false;
    if (cond.value[0] != 0.0) return false;
    if (cond.components != BoundCond::kX && cond.components != BoundCond::kY && cond.components != BoundCond::kZ)
        return false;
    return cond.targetKind == BoundCond::kTargetNodeSet || cond.targetKind == BoundCond::kTargetSurfSet;
}

// Whether n is within the angle threshold of the axis (either sign).
bool Aligned(const Vec3D& n, const Vec3D& axis) { return std::abs(n.Dot(axis)) >= kMinDirectionCosine; }

// The direction test in the coordinate system of the plane's third node. Answers whether the
// candidate stands and sets the direction code and the recorded normal.
bool CheckDirection(const FemModel& model, const BoundCond& cond, const Vec3D& n, const FemModel::Node& third,
                    int& direction, Vec3D& normal)
{
    const int component = cond.components == BoundCond::kX ? 0 : cond.components == BoundCond::kY ? 1 : 2;
    if (third.coordSys == 0) {
        const double along[3] = {n.x, n.y, n.z};
        if (std::abs(along[component]) < kMinDirectionCosine) return false;
        direction = component;
        normal = Vec3D(component == 0 ? 1.0 : 0.0, component == 1 ? 1.0 : 0.0, component == 2 ? 1.0 : 0.0);
        return true;
    }
    const FemModel::CoordSys* found = model.FindCoordSys(third.coordSys);
    if (found == nullptr) return false;   // a node naming a missing system: no direction to test
    const FemModel::CoordSys system = *found;
    const Vec3D& A = system.firstVector;
    const Vec3D& B = system.secondVector;
    bool aligned = false;
    if ((system.type & FemModel::CoordSys::kCylindrical) != 0) {
        const Vec3D a = A - B;
        if (component == 0) return false;   // a radial constraint holds no plane
        if (component == 2) {
            aligned = Aligned(n, a.Normalized());
        } else {
            const double axisSquared = a.Dot(a);
            const double s = axisSquared > 0.0 ? (third.position - A).Dot(a) / axisSquared : 0.0;
            const Vec3D foot = A + s * a;
            const Vec3D r = (third.position - foot).Normalized();
            const Vec3D t = r.Cross(a.Normalized());
            aligned = Aligned(n, t);
        }
    } else if ((system.type & FemModel::CoordSys::kSpherical) != 0) {
        return false;
    } else {
        const Vec3D axis = component == 0 ? A.Normalized() : component == 1 ? B.Normalized() : A.Cross(B).Normalized();
        aligned = Aligned(n, axis);
    }
    if (!aligned) return false;
    direction = 3;
    normal = n;
    return true;
}

}  // namespace

void FemModel::FindSymmetrySurfaces(List<Dict<int, int>>& sets, List<int>& directions, List<Vec3D>& normals,
                                    List<String>& names, List<int>& setKinds) const
{
    sets.Clear();
    directions.Clear();
    normals.Clear();
    names.Clear();
    setKinds.Clear();

    for (auto it = boundConds.BeginPositive(); it.Valid(); it.Next()) {
        const BoundCond& cond = it.Value();
        if (!IsZeroSingleDisplacement(cond)) continue;

        const bool onNodeSet = cond.targetKind == BoundCond::kTargetNodeSet;
        const IdSet* target = onNodeSet ? cond.GetNodeSet() : cond.GetSurfSet();
        if (target == nullptr) continue;
        Dict<int, int> candidate;
        if (onNodeSet) {
            target->MergeNodeIdMap(candidate, true);
        } else {
            candidate = target->GetSurfSetNodeIds();
        }

        // The positions in the set's order. An id without a node (a set may go on listing a
        // removed node) has no position to test and is left out of the candidate.
        List<int> removed;
        List<const Node*> members;
        for (auto node = candidate.Begin(); node.Valid(); node.Next()) {
            const Node* found = FindNode(node.Key());
            if (found != nullptr) {
                members.Append(found);
            } else {
                removed.Append(node.Key());
            }
        }
        for (const int id : removed) candidate.Remove(id);
        if (members.Count() <= 2) continue;

        Vec3D low = members[0]->position;
        Vec3D high = low;
        for (const Node* node : members) {
            const Vec3D& p = node->position;
            low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        const double tol = kRelativeTolerance * (high - low).Length();

        // The plane through the first two nodes and the first following one that spans a
        // triangle of some size.
        const Vec3D& p0 = members[0]->position;
        const Vec3D& p1 = members[1]->position;
        const Node* third = nullptr;
        for (int k = 2; k < members.Count() && third == nullptr; ++k)
            if (TriangleArea(p0, p1, members[k]->position) >= tol * tol) third = members[k];
        if (third == nullptr) continue;
        const Vec3D n = (p1 - p0).Cross(third->position - p0).Normalized();
        const double d = n.Dot(p0);

        int direction = 0;
        Vec3D normal;
        if (!CheckDirection(*this, cond, n, *third, direction, normal)) continue;

        bool planar = true;
        for (int k = 0; k < members.Count() && planar; ++k) planar = std::abs(n.Dot(members[k]->position) - d) <= tol;
        if (!planar) continue;

        sets.Append(candidate);
        directions.Append(direction);
        normals.Append(normal);
        names.Append(target->name);
        setKinds.Append(onNodeSet ? kNodeSetKind : kSurfSetKind);
    }
}

}  // namespace KTools
