#pragma once
// Loads that the integrals apply on a crack face: the face normal and the contact pressures of
// the results. A face is the eight model node ids of one crack-face quadrilateral in 8-node
// order (corners 0 to 3, then the mid-sides 4 (0-1), 5 (1-2), 6 (2-3), 7 (3-0)); nodes 0 and 1
// lie on the front.

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

namespace FractureParams {

/// Result type of nodal contact pressures.
inline constexpr int kContactPressure = 8;

/// Unit (P2 - P1) x (P0 - P1) of the face's first three nodes; zero when that is exactly zero.
KTools::Vec3D FaceNormal(const KTools::List<int>& face, const KTools::FemModel& model);

/// Boundary-condition type codes of the crack-face loads.
inline constexpr int kCftPress = 28;
inline constexpr int kCftTract = 29;

/// Adds to the eight tractions (model axes) the crack-face loads of FE load step loadStep
/// (negative: from the end) on the model face made of the face's nodes: a CFT_PRESS pressure p
/// as -p times the face normal at every node, a CFT_TRACT condition (passed over when its
/// "cft_timestep" names another substep) as minus its vector per element-face node, each
/// contribution times scale. False, with the tractions unchanged, when there is no such face,
/// no condition loads it, or a traction condition lies on an element of another type than the
/// quadratic solids.
bool CrackFaceTractions(const KTools::List<int>& face, int loadStep, int substep, KTools::FemModel& model,
                        double scale, KTools::Vec3D (&tractions)[8]);

/// Adds the contact pressures at (loadStep, substep) to the y (crack-plane normal) components
/// of the eight local tractions; a corner without the result counts 0. Mid-sides 5 and 7 lie a
/// quarter of their edge from the front when quarterPoint is set. False, with the tractions
/// unchanged, when no corner has the result.
bool ContactPressureTractions(const KTools::List<int>& face, int loadStep, int substep,
                              const KTools::FemResults& results, bool quarterPoint, KTools::Vec3D (&tractions)[8]);

}  // namespace FractureParams
