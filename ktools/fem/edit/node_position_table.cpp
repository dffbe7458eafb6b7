#include "ktools/fem/edit/node_position_table.hpp"

namespace KTools {

Dict<int, Vec3D> GetNodePositionTable(const FemModel& model)
{
    Dict<int, Vec3D> table;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) table.Insert(it.Key(), it.Value().position);
    return table;
}

void ApplyNodePositionTable(const Dict<int, Vec3D>& table, FemModel& model)
{
    // The same placing as putting separated crack-face nodes back.
    model.RestoreNodeCoords(table);
}

}  // namespace KTools
