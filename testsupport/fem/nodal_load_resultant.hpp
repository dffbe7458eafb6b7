#pragma once
// The resultant of a model's nodal forces and moments, summed node by node from the model's own
// nodes and values (conditions on node sets, by their value tables or their one value, and on
// single nodes): the force and its moment about the origin, moments given as such added in.
// Header-only.
#include <string>

#include "ktools/base/vec.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace KelTest {

struct NodalLoadResultant {
    KTools::Vec3D force;
    KTools::Vec3D moment;
    std::string missing;   ///< the first loaded node id the model lacks, empty when none
};

inline NodalLoadResultant NodalLoadResultantOf(const KTools::FemModel& model)
{
    using BC = KTools::FemModel::BoundCond;
    NodalLoadResultant r;
    const auto axis = [](unsigned components) {
        if (components == BC::kX || components == BC::kRX) return KTools::Vec3D(1, 0, 0);
        if (components == BC::kY || components == BC::kRY) return KTools::Vec3D(0, 1, 0);
        if (components == BC::kZ || components == BC::kRZ) return KTools::Vec3D(0, 0, 1);
        return KTools::Vec3D();
    };
    const auto add = [&](const BC& bc, int node, double value) {
        const KTools::FemModel::Node* n = model.nodes.Lookup(node);
        if (n == nullptr) {
            if (r.missing.empty()) r.missing = std::to_string(node);
            return;
        }
        const KTools::Vec3D v = axis(bc.components) * value;
        if (bc.type == BC::kMoment || bc.type == BC::kMomentTable) {
            r.moment += v;
        } else {
            r.force += v;
            r.moment += n->position.Cross(v);
        }
    };
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BC& bc = it.Value();
        if (bc.type < BC::kForceTable || bc.type > BC::kMoment || bc.type == BC::kForceFunc) continue;
        if (bc.targetKind == BC::kTargetNode) {
            add(bc, bc.targetId, bc.value[0]);
            continue;
        }
        if (bc.targetKind != BC::kTargetNodeSet) continue;
        const KTools::FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
        if (set == nullptr) continue;
        KTools::List<int> ids;
        set->GetIds(ids, true);
        for (const int id : ids) {
            double value = bc.value[0];
            if (bc.hasTable != 0) {
                const int c = bc.tableIndex < 0 ? bc.tableIndex + set->valueTables.Count() : bc.tableIndex;
                const double* v = c >= 0 && c < set->valueTables.Count() ? set->valueTables[c].Lookup(id) : nullptr;
                value = v != nullptr ? *v : 0.0;
            }
            add(bc, id, value);
        }
    }
    return r;
}

}  // namespace KelTest
