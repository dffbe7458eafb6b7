#pragma once
// Loads that the integrals apply on a crack face: the face normal and the contact pressures of
// the results. A face is the eight model node ids of one crack-face quadrilateral in 8-node
// order (corners 0 to 3, then the mid-sides 4 (0-1), 5 (1-2), 6 (2-3), 7 (3-0)); nodes 0 and 1
// lie on the front.

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

namespace FractureParams {

/// Result type of nodal contact pressures.
inline constexpr int kContactPressure = KTools::FemResults::kContactPressure;

/// Unit (P2 - P1) x (P0 - P1) of the face's first three nodes; zero when that is exactly zero.
KTools::Vec3D FaceNormal(const KTools::List<int>& face, const KTools::FemModel& model);

/// Boundary-condition type codes of the crack-face loads.
inline constexpr int kCftPress = KTools::FemModel::BoundCond::kCftPress;
inline constexpr int kCftTract = KTools::FemModel::BoundCond::kCftTract;

/// Adds to the eight tractions (model axes) the crack-face loads of FE load step loadStep
/// (negative: from the end) on the model face made of the face's nodes, as minus the traction
/// they put on the material (the form the face terms of the integrals take): a CFT_PRESS
/// pressure p (stored in the model as -p) as p times FaceNormal (the outward normal of a face
/// as the iterators deliver it) at every node, a CFT_TRACT condition (passed over when its "cft_timestep" names another
/// substep) as minus its vector per element-face node, each contribution times scale. False, with the tractions unchanged, when there is no such face,
/// no condition loads it, or a traction condition lies on an element of another type than the
/// quadratic solids.
bool CrackFaceTractions(const KTools::List<int>& face, int loadStep, int substep, KTools::FemModel& model,
                        double scale, KTools::Vec3D (&tractions)[8]);

/// A model-axes vector in the front frame whose rows are axes: (axes row k) . v.
inline KTools::Vec3D ToFrontFrame(const FractureParams::Mat3& axes, const KTools::Vec3D& v) {
    return KTools::Vec3D{axes[0][0] * v.x + axes[0][1] * v.y + axes[0][2] * v.z,
                         axes[1][0] * v.x + axes[1][1] * v.y + axes[1][2] * v.z,
                         axes[2][0] * v.x + axes[2][1] * v.y + axes[2][2] * v.z};
}

/// Adds the contact pressures at (loadStep, substep) to the y (crack-plane normal) components
/// of the eight local tractions; a corner without the result counts 0. Mid-sides 5 and 7 lie a
/// quarter of their edge from the front when quarterPoint is set. False, with the tractions
/// unchanged, when no corner has the result.
bool ContactPressureTractions(const KTools::List<int>& face, int loadStep, int substep,
                              const KTools::FemResults& results, bool quarterPoint, KTools::Vec3D (&tractions)[8]);

}  // namespace FractureParams
