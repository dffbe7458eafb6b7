// The template insertion state: construction, destruction and the small registry helpers the
// placement and the tracers share.
#include "msh3d/intersect/template_insert.hpp"

#include <algorithm>

namespace Msh3D {

using KTools::Vec3D;

// Only stores the pointers, with no check or copy; VertexPos and VertexTol dereference the
// registry, so it must be non-null and still alive when they run.
TemplateInsert::TemplateInsert(SolidModel* solidModel, PointRegistry* pointRegistry, bool halfTemplateFlag,
                               KTools::List<std::unique_ptr<Template3D>>* templateList)
    : solid(solidModel), registry(pointRegistry), halfTemplates(halfTemplateFlag), templates(templateList)
{
}

TemplateInsert::~TemplateInsert()
{
    // The model, the registry and the template list belong to the driver.
    placedEntity.Clear();
    placedKind.Clear();
    placedPos.Clear();
    edgePointIds.Clear();
    edgeNodeIds.Clear();
    edgeFaceIds.Clear();
    edgeCoords.Clear();
    edgeModelEdges.Clear();
    squeezes.Clear();
    pathPoints.Clear();
    pointNodes.Clear();
    nodePairs.Clear();
}

Vec3D TemplateInsert::VertexPos(int id) const
{
    return registry->GetPoint(id).position;
}

double TemplateInsert::VertexTol(int id) const
{
    return registry->GetPoint(id).tolerance;
}

bool TemplatePointPosition(const Template3D& templ, int registryId, Vec3D& position)
{
    // Two lookups in a row: registry id to a pair whose first member is the template's node id,
    // then that id to the node record. A miss in either gives false and leaves position unwritten.
    const KTools::UPair<int>* link = templ.nodeOfGlobal.Lookup(registryId);
    const Template3D::NodeRecord* node = link != nullptr ? templ.nodes.Lookup(link->first) : nullptr;
    if (node == nullptr) return false;
    position = node->point;
    return true;
}

int LargestFaceId(const SolidModel& model)
{
    // Starting from 0 covers a model without faces and means a negative id is never returned: keys
    // 4, 9, 7 give 9, a lone -2 gives 0.
    int largest = 0;
    for (auto it = model.faces.Begin(); it.Valid(); it.Next()) largest = std::max(largest, it.Key());
    return largest;
}

std::unique_ptr<SolidModel> CopyWithTriangles(SolidModel& model)
{
    const int saved = model.maxFaceId;
    std::unique_ptr<SolidModel> copy = model.TriangulatedCopy();
    // Only the source model's counter is put back; the copy is returned as TriangulatedCopy left
    // it.
    model.maxFaceId = saved;
    return copy;
}

}  // namespace Msh3D
