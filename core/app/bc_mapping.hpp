#pragma once
// What the boundary-condition mapping after a flaw insertion takes from the cracked model.
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// The unit normal of the first face of the model's crack-face table whose first three nodes
/// span a triangle (n = (P3 - P2) x (P1 - P2)); (0, 0, 0) when none does. A face counts as
/// degenerate by its shape alone (|n| against its two edge lengths), wherever it lies.
KTools::Vec3D CrackPlaneNormal(const KTools::FemModel& model);

}  // namespace KCore
