// Nodal forces carried across a remesh as a surface field. On the old faces of a force set the
// consistent face-mass system M p = f gives the nodal pressures p whose consistent loads are the
// given forces; on the new faces the mapped pressures are integrated back into nodal forces and
// scaled to the old net force.
#include <cmath>

#include "coupling/map_bc/map_bc.hpp"
#include "coupling/map_bc/sparse_system.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

// Integral of N_i N_j over the reference face: the triangle (0,0), (1,0), (0,1) of area 1/2 or
// the square [-1, 1]^2 of area 4. Corners first, then mid-side node k between corners k and
// k + 1.
double FaceMassTable(int count, int i, int j)
{
    const int corners = (count == 3 || count == 6) ? 3 : 4;
    const bool ci = i < corners;
    const bool cj = j < corners;
    if (!ci && cj) return FaceMassTable(count, j, i);
    switch (count) {
    case 3:
        return i == j ? 1.0 / 12.0 : 1.0 / 24.0;
    case 4:
        if (i == j) return 4.0 / 9.0;
        return ((i - j + 4) % 4 == 2) ? 1.0 / 9.0 : 2.0 / 9.0;
    case 6:
        if (ci && cj) return i == j ? 1.0 / 60.0 : -1.0 / 360.0;
        if (ci) {
            const int k = j - 3;   // mid-side k lies on the edge of corners k and k + 1
            return (i == k || i == (k + 1) % 3) ? 0.0 : -1.0 / 90.0;
        }
        return i == j ? 4.0 / 45.0 : 2.0 / 45.0;
    case 8:
        if (ci && cj) {
            if (i == j) return 2.0 / 15.0;
            return ((i - j + 4) % 4 == 2) ? 1.0 / 15.0 : 2.0 / 45.0;
        }
        if (ci) {
            const int k = j - 4;
            return (i == k || i == (k + 1) % 4) ? -2.0 / 15.0 : -8.0 / 45.0;
        }
        if (i == j) return 32.0 / 45.0;
        return ((i - j + 4) % 4 == 2) ? 16.0 / 45.0 : 4.0 / 9.0;
    default:
        return 0.0;
    }
}

int ResolveColumn(int column, int count) { return column < 0 ? column + count : column; }

}  // namespace

void MapBc::ForcesToPressures(const FemModel::IdSet& oldSet, int setId, int column)
{
    const int c = ResolveColumn(column, oldSet.valueTables.Count());
    const Dict<int, double>* forces = (c >= 0 && c < oldSet.valueTables.Count()) ? &oldSet.valueTables[c] : nullptr;
    const bool cornersOnly = oldModel->quarterPointNodesPlaced;
    const Dict<int, int> faces = oldModel->FindFacesOfNodeSet(oldSet);

    // The faces with all their points (a face with a node the model lacks takes no part).
    List<FemModelTools::FaceInfo> used;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        FemModelTools::FaceInfo face = oldTools.GetFaceInfo(it.Key());
        if (face.numNodes >= 3 && face.coords.Count() == face.numNodes) used.Append(std::move(face));
    }

    // Equation numbers in order of first appearance; the totals of the converted forces.
    Dict<int, int> index;
    List<int> numbered;
    List<double> force;
    ConvertedTotal total;
    for (const FemModelTools::FaceInfo& face : used) {
        const int count = cornersOnly ? face.numCorners : face.numNodes;
        for (int k = 0; k < count; ++k) {
            const int node = face.nodes[k];
            if (index.Contains(node)) continue;
            index.Insert(node, numbered.Count());
            numbered.Append(node);
            const double* f = forces != nullptr ? forces->Lookup(node) : nullptr;
            const double value = f != nullptr ? *f : 0.0;
            force.Append(value);
            total.net += value;
            total.absolute += std::abs(value);
        }
    }

    SparseSystem system(numbered.Count());
    for (const FemModelTools::FaceInfo& face : used) {
        const List<Vec3D>& P = face.coords;
        const bool triangle = face.numCorners == 3;
        double area = 0.5 * (P[1] - P[0]).Cross(P[2] - P[0]).Length();
        if (!triangle && P.Count() >= 4) area += 0.5 * (P[2] - P[0]).Cross(P[3] - P[0]).Length();
        const int count = cornersOnly ? face.numCorners : face.numNodes;
        // The tables integrate over the reference face; the face's own area replaces the
        // reference area, so that the solved field is the pressure itself.
        const double scale = area / (triangle ? 0.5 : 4.0);
        for (int i = 0; i < count; ++i) {
            const int row = *index.Lookup(face.nodes[i]);
            for (int j = 0; j < count; ++j) {
                const double t = FaceMassTable(count, i, j);
                if (t == 0.0) continue;
                system.Add(row, *index.Lookup(face.nodes[j]), scale * t);
            }
        }
    }
    // Nodes of degenerate (zero-area) faces alone have no diagonal: they get no pressure.
    for (int k = 0; k < numbered.Count(); ++k) {
        if (system.diag[static_cast<std::size_t>(k)] > 0.0) {
            system.AddRhs(k, force[k]);
        } else {
            system.Add(k, k, 1.0);
        }
    }
    const List<double> pressure = system.Solve();

    const UPair<int> key{setId, column};
    convertedTables.Insert(key, Dict<int, double>());
    convertedTotals.Insert(key, total);
    Dict<int, double>& table = *convertedTables.Lookup(key);
    for (int k = 0; k < numbered.Count(); ++k) table.Insert(numbered[k], pressure[k]);

    if (cornersOnly) {
        for (const FemModelTools::FaceInfo& face : used) {
            if (face.numNodes <= face.numCorners) continue;
            for (int k = 0; k < face.numCorners && face.numCorners + k < face.numNodes; ++k) {
                const double* a = table.Lookup(face.nodes[k]);
                const double* b = table.Lookup(face.nodes[(k + 1) % face.numCorners]);
                table.Insert(face.nodes[face.numCorners + k], 0.5 * ((a ? *a : 0.0) + (b ? *b : 0.0)));
            }
        }
    }
}

void MapBc::PressuresToForces(Dict<int, double>& out, const FemModel::IdSet& newSet, const MatchedUses& uses,
                              int column, const ConvertedTotal& total)
{
    out.Clear();
    const Dict<int, int> faces = newModel->FindFacesOfNodeSet(newSet);
    Dict<int, double> pressures;
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        const List<double>& values = it.Key().values;
        const int c = ResolveColumn(column, values.Count());
        pressures.Insert(it.Key().use.node, (c >= 0 && c < values.Count()) ? values[c] : 0.0);
    }

    double net = 0.0;
    double absolute = 0.0;
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::FaceInfo face = newTools.GetFaceInfo(it.Key());
        if (face.surfClass == nullptr || face.coords.Count() < face.numNodes) continue;
        double p[SurfElemClass::kMaxNodes] = {};
        double nodal[SurfElemClass::kMaxNodes] = {};
        for (int k = 0; k < face.numCorners; ++k) {
            const double* held = pressures.Lookup(face.nodes[k]);
            p[k] = held != nullptr ? *held : 0.0;
        }
        for (int k = 0; face.numCorners + k < face.numNodes; ++k)
            p[face.numCorners + k] = 0.5 * (p[k] + p[(k + 1) % face.numCorners]);
        face.surfClass->IntegrateScalarLoad(face.coords.begin(), p, nodal);
        for (int k = 0; k < face.numNodes; ++k) {
            net += nodal[k];
            absolute += std::abs(nodal[k]);
            if (double* held = out.Lookup(face.nodes[k])) {
                *held += nodal[k];
            } else {
                out.Insert(face.nodes[k], nodal[k]);
            }
        }
    }

    // The net force is what the load does to the part: it is kept. Only where there is no net
    // force to keep (self-balanced loads, or a mapped field that reverses or cancels it) are
    // the magnitudes kept instead.
    constexpr double kRelative = 1e-9;
    double scale = 0.0;
    if (std::abs(net) > kRelative * absolute && std::abs(total.net) > kRelative * total.absolute &&
        (net > 0.0) == (total.net > 0.0)) {
        scale = total.net / net;
    } else if (absolute > 0.0) {
        scale = total.absolute / absolute;
    } else {
        Logger::Instance().Warning("%s", Translate("MapBc::PressuresToForces new forces sum to zero; not scaled"));
        return;
    }
    for (auto it = out.Begin(); it.Valid(); it.Next()) it.Value() *= scale;
}

}  // namespace KTools
