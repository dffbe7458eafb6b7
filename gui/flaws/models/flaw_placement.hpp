#pragma once
// The placement maths of the orientation pages as plain functions of the wizard's record: the
// first placement above the model, the reset, the check of open front ends against the model
// surface and the rule that keeps the anchor translation on a symmetry plane. The rotation order
// itself is FlawOrient's (global rotations after the local frame, local ones before it). Model
// units, angles in degrees.
#include <array>
#include <functional>

#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "ktools/base/vec.hpp"

namespace FlawPlacement {

/// The answer of a point classification against the model surface: 1 inside, 2 on or near the
/// surface (or undecided), 3 outside.
using PointClassifier = std::function<int(const KTools::Vec3D&)>;

/// Above the middle of the model by the sphere radius: (c.x, c.y, c.z + r).
KTools::Vec3D PlaceAboveModel(const KTools::Vec3D& centre, double radius);

/// Whether the flaw already sits where it belongs, so that the first showing of the orientation
/// page keeps its translation: a user crack mesh (`crack_type` 9) with a front point at the
/// parameters 0, 0.2, ..., 1.0 of a segment classified inside; user crack points (8) with as many
/// flags as points, at least one, and a front-flagged point inside; else a flaw read from a file;
/// else a user void mesh (`void_type` 16). `classify` may be empty (nothing is inside).
bool FlawSitsInPlace(const FlawWizardData& data, bool fromFile, const PointClassifier& classify);

/// The reset of the orientation page: rotations X, Y, Z "Global" by 0, `default_translation`,
/// no local translation, local origin and axes of the global frame, the local system definition
/// of a new record, no node numbers or labels, no anchor. With `keepRotationsAndAnchor` (the
/// symmetric page) the three rotations take `savedAxis`, `savedFrame`, `savedAngle` and the
/// anchor stays. Observed values are set through Set (observers told).
void ResetPlacement(FlawWizardData& data, bool keepRotationsAndAnchor = false,
                    const std::array<int, 3>& savedAxis = {0, 1, 2}, const std::array<int, 3>& savedFrame = {0, 0, 0},
                    const std::array<double, 3>& savedAngle = {0.0, 0.0, 0.0});

/// An accepted local coordinate system: the global translation becomes 0 (the flaw's origin moves
/// to the new local origin, which the caller has set), `coord_sys` takes `definition`, the anchor
/// its first node and its normal-to-surface flag, and the local axes `xAxis` and `yAxis` each
/// divided by its length (a zero vector stays zero).
void TakeLocalSystem(FlawWizardData& data, const CoordSysDef& definition, const KTools::Vec3D& xAxis,
                     const KTools::Vec3D& yAxis);

/// Whether the open fronts' end points of `flaw` (a front whose first and last vertex ids differ:
/// its first segment at t = 0 and last at t = 1) all classify outside (3). A flaw without open
/// fronts, or without a classifier, passes.
bool OpenFrontEndsOutside(const FlawGeometry& flaw, const PointClassifier& classify);
/// Whether the Apply of the orientation page checks the front ends of `crack_type`: through (1),
/// center (2), pseudo-ellipse (5), user points (8), user mesh (9).
bool ChecksFrontEnds(int crackType);

/// The state of the rule that keeps the translation on the plane A x + B y + C z + D = 0.
struct SymPlaneKeeper {
    std::array<double, 4> plane = {0.0, 0.0, 0.0, 0.0};  ///< A, B, C, D
    std::array<bool, 3> flagged = {false, false, false};  ///< |coefficient| < 0.001
    int mode = 0;                                        ///< the number of flagged coordinates
    int axis = 0;                                        ///< the axis choice k
    KTools::Vec3D last;                                  ///< the translation seen last
    bool running = false;

    /// Sets the plane, the flags and the mode from `plane`, and the axis choice.
    void SetPlane(const std::array<double, 4>& plane, int axisChoice);
};

/// Solves one coordinate of `translation` from the other two by the keeper's rules (each set
/// through Set, observers told) and sets `placement_changed`. Does nothing while already running.
void KeepOnSymPlane(SymPlaneKeeper& keeper, FlawWizardData& data);

}  // namespace FlawPlacement
