#pragma once
// The sets of a model that an import offers to retain: the node sets and surface sets behind the
// boundary conditions, and those behind the surfaces that contact pairs and ties join. Both
// only read the model's public tables; they enter ids (value 0) into the caller's set without
// emptying it, and an id already present keeps its value.
#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// The node set or surface set a condition acts on, and the set ids of a surface it acts on.
/// Temperatures (16, 17, 18) and rotational velocity (24) are left out; a target the model lacks
/// adds nothing.
void CollectBcSets(const FemModel& model, Dict<int, int>& set);
/// The set ids of every surface that a contact pair or a tie names on either side; names
/// beginning with "crack_" in any case are left out, and a name that names no surface adds
/// nothing.
void CollectContactTieSets(const FemModel& model, Dict<int, int>& set);

}  // namespace KTools
