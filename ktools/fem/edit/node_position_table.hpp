#pragma once
// The positions of a model's nodes by id, taken from one model and put back on another: a
// surface mesh that an outside mesher fills keeps its node ids, but its coordinates pass through
// the mesher's files with the digits those files hold, so the volume mesh read back gets the
// surface nodes' own positions again. Model units.
#include "ktools/base/dict.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// Node id -> position of every node of the model (reference nodes are not nodes of the mesh).
Dict<int, Vec3D> GetNodePositionTable(const FemModel& model);

/// Every node of the model whose id the table holds gets the stored position; the model's other
/// nodes, and table ids that are no node of the model, are left alone. Nothing else changes.
void ApplyNodePositionTable(const Dict<int, Vec3D>& table, FemModel& model);

}  // namespace KTools
