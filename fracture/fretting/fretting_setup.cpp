// The run set-up of a life model: the contact tables from the contact data's closed nodes, and
// the residual-stress profile with the treated surface it is measured from.
#include <algorithm>

#include "fracture/fretting/fretting_life.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"

namespace Fretting {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// Adds to the tables without clearing them. Contact nodes key the points, normals and projections,
// while partners key opposite_nodes and result_node_map. When nodes 1 and 2 both face 50, there
// are two opposite points but one partner, and the map keeps node 2, the later one.
void FrettingNucleationLife::SetContactNodes(const List<int>& ids, const List<Vec3D>& points,
                                             const KTools::Dict<int, Vec3D>& normals, const List<int>& partners,
                                             const List<Vec3D>& projections)
{
    // The four lists are parallel; a shorter one (a caller's bug) bounds the entries.
    const int n = std::min(std::min(ids.Count(), points.Count()), std::min(partners.Count(), projections.Count()));
    for (int i = 0; i < n; ++i) {
        const int node = ids[i];
        const int partner = partners[i];
        contact_nodes.Insert(node, points[i]);
        if (const Vec3D* normal = normals.Lookup(node)) contact_normals.Insert(node, *normal);
        opposite_points.Insert(node, OppositePoint{partner, projections[i]});
        opposite_nodes.Insert(partner, 0);
        result_node_map.Insert(partner, node);
    }
}

// Appends to the faces already held, so a caller that wants a fresh surface clears them first.
// Corner nodes come first in each list; mid-side nodes are ignored and need no coordinates. One
// unknown corner drops the whole face.
void FretResidSurf::SetFaces(const List<List<int>>& faceNodeLists, const KTools::Dict<int, Vec3D>& nodeCoords)
{
    for (const List<int>& nodes : faceNodeLists) {
        const int n = nodes.Count();
        if (n != 3 && n != 4 && n != 6 && n != 8) continue;
        const int corners = n == 3 || n == 6 ? 3 : 4;
        Vec3D p[4];
        bool complete = true;
        for (int j = 0; j < corners && complete; ++j) {
            const Vec3D* at = nodeCoords.Lookup(nodes[j]);
            complete = at != nullptr;
            if (complete) p[j] = *at;
        }
        if (!complete) continue;
        faces.Append(Face(p[0], p[1], p[2]));
        // A quadrilateral is split along the diagonal from corner 0 to corner 2, and both halves
        // keep its winding, so their normals agree on a flat face.
        if (corners == 4) faces.Append(Face(p[0], p[2], p[3]));
    }
}

// Replaces any earlier profile and surface. Without a model the surface stays empty, though
// add_residual is already set. Face ids that cannot be resolved are skipped.
void FrettingNucleationLife::SetResidualStress(const KTools::InterpFunc& profile, const List<int>& face_ids)
{
    add_residual = true;
    resid_profile = profile;
    resid_surf.faces.Clear();
    if (fem_model == nullptr) return;
    List<List<int>> faceNodes;
    KTools::Dict<int, Vec3D> coords;
    for (const int encoded : face_ids) {
        List<int> nodes;
        if (!FaceNodeIds(*fem_model, encoded, nodes)) continue;
        for (const int id : nodes)
            if (const FemModel::Node* node = fem_model->FindNode(id)) coords.Insert(id, node->position);
        faceNodes.Append(nodes);
    }
    resid_surf.SetFaces(faceNodes, coords);
}

// An id is the element id times 10 plus the face index: 123 means face 3 of element 12. nodeIds is
// meaningful only when the result is true, since a late failure can leave it partly filled.
bool FrettingNucleationLife::FaceNodeIds(const FemModel& model, int encodedFace, List<int>& nodeIds)
{
    if (encodedFace < 0) return false;
    const FemModel::Elem* elem = model.FindElem(encodedFace / 10);
    if (elem == nullptr) return false;
    const KTools::ElemClass* elemClass = nullptr;
    // Solids only: a planar element's faces are its sides, lines that bound no surface.
    if (elem->type >= FemModel::kTriangle3) return false;
    if (FemModel::GetSolidElemClass(elem->type, elemClass) == nullptr) return false;
    const int face = encodedFace % 10;
    if (face >= elemClass->NumFaces()) return false;
    const int count = FemModel::NumFaceNodesOfType(elem->type, face);
    const int* positions = FemModel::GetFaceNodesOfType(elem->type, face);
    nodeIds.Clear();
    for (int j = 0; j < count; ++j) {
        // A negative position counts back from the end of the element's node list: with 8 nodes,
        // -1 becomes index 7.
        const int at = positions[j] >= 0 ? positions[j] : elem->nodes.Count() + positions[j];
        if (at < 0 || at >= elem->nodes.Count()) return false;
        nodeIds.Append(elem->nodes[at]);
    }
    return true;
}

}  // namespace Fretting
