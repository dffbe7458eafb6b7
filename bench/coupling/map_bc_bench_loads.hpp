#pragma once
// Bench-only: the loads and supports the boundary-condition mapping benchmarks put on a unit box
// of solid elements: where a node lies on the box, and one condition added to the first step.
#include <cmath>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KelBench {

constexpr double kBoxTol = 1e-9;

inline bool AtBottom(const KTools::Vec3D& p) { return std::abs(p.z) < kBoxTol; }
inline bool AtTop(const KTools::Vec3D& p) { return std::abs(p.z - 1.0) < kBoxTol; }
inline bool OnAxis(const KTools::Vec3D& p) { return std::abs(p.x) < kBoxTol && std::abs(p.y) < kBoxTol; }
inline bool OnSide(const KTools::Vec3D& p) { return std::abs(p.x - 1.0) < kBoxTol; }
inline bool OnBack(const KTools::Vec3D& p) { return std::abs(p.y - 1.0) < kBoxTol; }

/// A condition of the type on the target, named `name`, value 1 (a force table takes its values
/// from the target set's first table), applied in the first load step with scale 1.
inline void Condition(KTools::FemModel& model, int type, int kind, int target, const char* name)
{
    using BC = KTools::FemModel::BoundCond;
    BC* bc = model.AddBoundCond(type, kind, target, 1);
    model.boundCondNames.Remove(bc->name);
    bc->name = name;
    model.boundCondNames.Insert(bc->name, bc->id);
    bc->value[0] = 1.0;
    if (type == BC::kForceTable) {
        bc->hasTable = 1;
        bc->tableIndex = 0;
    }
    model.loadSteps[0].conditionIds.Append(bc->id);
    model.loadSteps[0].conditionScales.Append(1.0);
}

}  // namespace KelBench
