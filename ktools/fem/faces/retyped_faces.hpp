#pragma once
// Face keys of elements whose type changed between a linear and a quadratic order. The classes
// of one shape need not number their faces alike (the 5- and 13-node pyramids do not), so a
// face key kept across the change could name another face of the same element.
#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// The face of newType whose corners are the corners of face oldFace of oldType (corners keep
/// their local positions across an order change), or -1 when there is none or a type has no
/// solid class.
int MatchingFaceIndex(FemModel::ElemType oldType, int oldFace, FemModel::ElemType newType);

/// For every element id of oldTypes (id -> the type before the change; the element holds its
/// new type and node list): rewrites its face keys in every surface set (keys, list entries,
/// paired face keys of paired sets, the keys of value tables) and re-keys its records in the
/// crack-face table, their node lists and the node-to-crack-face map taken from the new type.
void RemapFacesOfRetypedElems(FemModel& model, const Dict<int, int>& oldTypes);

}  // namespace KTools
