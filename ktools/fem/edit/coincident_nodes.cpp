// Separating the coincident node sheets of a triangulated surface model (the two faces of a
// crack) before an outside mesher fills it with a volume mesh, and putting the moved nodes back
// in the volume mesh it returns. Lengths are model units.
#include <memory>

#include "ktools/fem/fem_model.hpp"
#include "ktools/spatial/kd_tree.hpp"

namespace KTools {

namespace {

// Corner count of a triangle (types 8, 9, 12, 13) or quadrilateral (10, 11, 14, 15); 0 for
// every other type.
int SurfCornerCount(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kTriangle3:
    case FemModel::kTriangle6:
    case FemModel::kSurfTriangle3:
    case FemModel::kSurfTriangle6:
        return 3;
    case FemModel::kQuad4:
    case FemModel::kQuad8:
    case FemModel::kSurfQuad4:
    case FemModel::kSurfQuad8:
        return 4;
    default:
        return 0;
    }
}

// The tolerance box is this fraction of the shortest edge; nodes move half of it.
constexpr double kToleranceFraction = 0.1;
constexpr double kMoveFraction = 0.5;
// A mean normal shorter than this is no direction: it is kept as it is, not blown up.
constexpr double kShortestDirection = 1e-8;

}  // namespace

void FemModel::SeparateCoincidentNodes(Dict<int, Vec3D>& saved)
{
    const double length = MinSurfEdgeLength();
    // Without a triangle or quadrilateral there is no length and nothing to separate; a
    // negative tolerance would move nodes against their normals.
    if (length < 0.0) return;
    const double tolerance = kToleranceFraction * length;

    Dict<int, int> coincident;
    FindCoincidentNodes(tolerance, coincident);
    List<int> elemIds;
    CollectCoincidentElems(coincident, elemIds);

    IdListMap nodeElems;
    for (const int elemId : elemIds) {
        const Elem* elem = FindElem(elemId);
        if (elem == nullptr) continue;
        for (const int nodeId : elem->nodes) {
            if (List<int>* list = nodeElems.Lookup(nodeId)) {
                list->AppendUnique(elemId);
            } else {
                List<int> fresh;
                fresh.Append(elemId);
                nodeElems.Insert(nodeId, std::move(fresh));
            }
        }
    }

    Dict<int, Vec3D> directions;
    AverageNodeNormals(elemIds, nodeElems, directions);
    for (auto it = directions.Begin(); it.Valid(); it.Next()) {
        Node* node = FindNode(it.Key());
        if (node == nullptr) continue;   // a mid-side marker or a missing node: nothing to move
        saved.Insert(it.Key(), node->position);
        node->position += (kMoveFraction * tolerance) * it.Value();
    }
}

void FemModel::RestoreNodeCoords(const Dict<int, Vec3D>& saved)
{
    for (auto it = saved.Begin(); it.Valid(); it.Next())
        if (Node* node = FindNode(it.Key())) node->position = it.Value();
}

double FemModel::MinSurfEdgeLength() const
{
    double shortest = -1.0;
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const Elem& elem = it.Value();
        const int corners = SurfCornerCount(elem.type);
        if (corners == 0 || elem.nodes.Count() < corners) continue;
        for (int i = 0; i < corners; ++i) {
            const Node* a = FindNode(elem.nodes[i]);
            const Node* b = FindNode(elem.nodes[(i + 1) % corners]);
            if (a == nullptr || b == nullptr) continue;
            const double edge = (b->position - a->position).Length();
            if (shortest < 0.0 || shortest > edge) shortest = edge;
        }
    }
    return shortest;
}

void FemModel::FindCoincidentNodes(double tolerance, Dict<int, int>& coincident) const
{
    List<Vec3D> points;
    List<int> ids;
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) {
        points.Append(it.Value().position);
        ids.Append(it.Key());
    }
    const KdTree tree(points.Count(), points.begin(), ids.begin());
    const Vec3D half(tolerance, tolerance, tolerance);
    for (int k = 0; k < points.Count(); ++k) {
        const List<int> inBox = tree.FindInBox(points[k] - half, points[k] + half);
        if (inBox.Count() <= 1) continue;
        for (int j = 0; j < 2; ++j)
            if (inBox[j] != ids[k]) coincident.Insert(ids[k], inBox[j]);
    }
}

void FemModel::CollectCoincidentElems(const Dict<int, int>& coincident, List<int>& elemIds) const
{
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const Elem& elem = it.Value();
        const int corners = SurfCornerCount(elem.type);
        bool paired = true;
        for (int i = 0; i < corners && paired; ++i)
            paired = i < elem.nodes.Count() && coincident.Contains(elem.nodes[i]);
        if (paired) elemIds.Append(it.Key());
    }
}

void FemModel::AverageNodeNormals(const List<int>& elemIds, const IdListMap& nodeElems,
                                  Dict<int, Vec3D>& directions) const
{
    Dict<int, Vec3D> elemNormals;
    for (const int elemId : elemIds) {
        const Elem* elem = FindElem(elemId);
        Vec3D normal;
        // An element without three nodes of the model spans no plane: it adds a zero normal.
        if (elem != nullptr && elem->nodes.Count() >= 3) {
            const Node* p0 = FindNode(elem->nodes[0]);
            const Node* p1 = FindNode(elem->nodes[1]);
            const Node* p2 = FindNode(elem->nodes[2]);
            if (p0 != nullptr && p1 != nullptr && p2 != nullptr)
                normal = (p0->position - p1->position).Cross(p2->position - p1->position).Normalized();
        }
        elemNormals.Insert(elemId, normal);
    }
    for (auto it = nodeElems.Begin(); it.Valid(); it.Next()) {
        const List<int>& around = it.Value();
        if (around.Count() == 0) continue;
        Vec3D mean;
        for (const int elemId : around)
            if (const Vec3D* normal = elemNormals.Lookup(elemId)) mean += *normal;
        const double count = around.Count();
        mean = Vec3D(mean.x / count, mean.y / count, mean.z / count);
        directions.Insert(it.Key(), mean.Length() < kShortestDirection ? mean : mean.Normalized());
    }
}

}  // namespace KTools
