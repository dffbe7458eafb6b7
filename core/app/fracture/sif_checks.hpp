#pragma once
// What a computed set of stress intensity factors must hold before anyone may read it: a K at
// every point of every front for every results step the results give displacements for, and,
// in a step that carries a load, a K that is not zero to round-off along a whole front. A zero
// K from a loaded model is no answer: the loads never reached the crack (a coupling or tie the
// solve ignored, a load on a part the crack is not in), and a table of zeros would read as a
// crack that does not grow.
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

/// Code of "A front point was left without K (%s)".
inline constexpr int kFrontPointWithoutK = 219;
/// Code of "The loads of a loaded step did not reach the crack (%s)".
inline constexpr int kLoadsMissTheCrack = 220;

/// A K below this part of the largest K of the computation (every front, every step) is zero
/// to round-off.
inline constexpr double kZeroKFraction = 1e-9;

/// Whether load step `loadStep` of `model` (1 for the first analysis step) carries a load: a
/// condition of the step with a nonzero scale that is a force, moment, pressure, traction, body
/// load, rotation, crack-face load or submodel drive with a nonzero value (a value given by a
/// table function counts as a load), a displacement prescribed nonzero, or a temperature that
/// differs from `referenceTemperature` (when `referenceKnown`; without a reference no
/// temperature counts, since a uniform temperature may be the stress-free one). A crack-face
/// traction step of `map` carries its tractions. The conditions are the step's own: loads a
/// deck lets stand from an earlier step are not seen, so such a step counts as unloaded.
bool StepCarriesLoad(const KTools::FemModel& model, const LoadStepMap& map, int loadStep, bool referenceKnown,
                     double referenceTemperature);

/// Checks the factors of the first `frontCount` fronts of `step` (the crack step just computed,
/// its lists indexed by `map`): every point of each front has a finite K for every results step
/// whose displacements `results` holds, else ExceptionBase(kFrontPointWithoutK) naming the
/// front, the point and the step; and no front has |KI|, |KII| and |KIII| all within kZeroKFraction of the largest K at
/// every point in a step that carries a load (StepCarriesLoad), else
/// ExceptionBase(kLoadsMissTheCrack) naming the step and the front. Fronts are named by their
/// place in the step from 0, points from 0 along the front with their node.
void CheckFrontSifs(const KTools::FemModel& model, const KTools::FemResults& results, const CrackStep& step,
                    const LoadStepMap& map, int frontCount, bool referenceKnown, double referenceTemperature);

}  // namespace KCore
