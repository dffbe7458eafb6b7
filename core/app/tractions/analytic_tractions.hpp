#pragma once
// The element faces of an analytic crack-face traction sampled on the crack faces of a cracked
// model (its crack-face table and the node sets all_main_side_nodes, all_mate_side_nodes and
// all_front_nodes), in the crack-face table's order, ready for KELCore::AddElemFaceTractions.
// A missing node set is skipped with a warning (its nodes then carry no load), and so is a
// polynomial without coefficients (every face gets the zero vector).
#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/resid_elem_tract.hpp"

namespace KCore {

class KELCore;

/// Every crack face with the value -v at all of its nodes (pressures for the constant v).
KTools::List<ResidElemTract> ConstantTractionFaces(const KTools::FemModel& model, const ConstantCrackTraction& traction);

/// Every crack face with a traction vector at each node: f * value on the main side, its
/// negation on the mate side, a front node the sign of its face (side codes 3 main, others
/// mate), the zero vector for a node of no set. With `debugFile` the main-side nodes' vectors
/// are written to "debug_poly_tract.txt" in the current directory (a regular file only, no link
/// followed; a file that cannot be opened is passed over).
KTools::List<ResidElemTract> PolynomialTractionFaces(const KTools::FemModel& model,
                                                     const Polynomial1DCrackTraction& traction, bool debugFile);

/// Every crack face with the negated values of the radial table at its corner nodes (0 for a
/// node of no set); the front nodes are sampled too, both sides with the same sign.
KTools::List<ResidElemTract> RadialTractionFaces(const KTools::FemModel& model, const CrackTraction& traction);

/// Every crack face with the negated values of the surface-treatment profile at its corner
/// nodes, each face first rescaled to the profile's integral over it; nodes of the front alone
/// get 0 (the front is not sampled). The traction's treated surface must be built.
KTools::List<ResidElemTract> SurfaceTreatmentFaces(const KTools::FemModel& model,
                                                   const SurfTreatCrackTraction& traction);

/// The load set that receives a traction in its load step (its load case): a step of its own is
/// marked for `kind` ("constant", "surface", "external_dist") with the traction's temperature;
/// a step it is added to records `CFT_added_to_load_step` = kind and gives its unit load set.
int TractionLoadSet(KELCore& core, const CrackTraction& traction, const char* kind);

}  // namespace KCore
