// The template insertion driver: templates into a copy of the intersected model, the template
// model's boundary faces merged in, regions assigned, the crack opened and the template
// elements written out.
#include <ostream>
#include <utility>

#include "mesh_common/message_streams.hpp"
#include "msh3d/intersect/template_insert.hpp"
#include "msh3d/intersect/add_template.hpp"
#include "msh3d/region/region_mesh_output.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;

std::unique_ptr<SolidModel> AddTemplate::AddTemplates(SolidModel& solid, int& nextFaceId, Dict<int, int>& regionMap,
                                                      const TemplateParams& params,
                                                      const Dict<int, KTools::CubicBezSurf>& modelSurfaces,
                                                      PointRegistry& registry,
                                                      List<std::unique_ptr<Template3D>>& templates, FrontCutInfo& cut,
                                                      RegionMeshOutput& output, TemplateInsert::EdgeTables& edgeTables,
                                                      Dict<int, std::unique_ptr<Template3D>>& templateTable) const
{
    // Every local below is released by its owner on the way out, on success and on failure.
    std::unique_ptr<SolidModel> working = CopyWithTriangles(solid);
    std::unique_ptr<KTools::SearchTreeSpline> faceTree = working->MakeFaceSearchTree();
    if (faceTree == nullptr) {
        ErrorStream() << "Internal solid modeling error, watertight leak" << std::endl;
        throw WatertightLeakError();
    }
    std::unique_ptr<KTools::SearchTreeBezCurve> curveTree = working->MakeEdgeSearchTree();
    // The caller replaces its model by the result: each copy below holds every face of the
    // region's surface, so the model handed in goes now (its settings stay) instead of beside them.
    solid = std::move(*solid.CloneSettings(false));
    nextFaceId = LargestFaceId(*working) + 1;

    TemplateInsert insert(working.get(), &registry, cut.project, &templates);
    try {
        // The fitting is handed the model surfaces through the opaque context.
        nextFaceId = insert.InsertTemplates(cut.frontChains, cut.frontGeometry, params, faceTree.get(),
                                            curveTree.get(), &modelSurfaces, nextFaceId);
    } catch (const TemplateInsert::TemplateSurfaceError&) {
        throw TemplateSurfaceError();
    }
    curveTree.reset();

    std::unique_ptr<SolidModel> result = CopyWithTriangles(*working);
    std::unique_ptr<SolidModel> templateModel = working->CloneSettings(false);
    nextFaceId = insert.AddBoundaryFaces(LargestFaceId(*result) + 1, *templateModel, edgeTables, faceTree.get());
    // The working model has served the boundary faces; the steps below read the insertion's
    // templates and points alone, so it goes before the merge makes one more copy.
    faceTree.reset();
    insert.solid = nullptr;
    working.reset();
    result = MergeSolids(*result, *templateModel, nextFaceId);

    AssignRegions(*result, cut.newRegionValue, regionMap, cut.twinFaces);
    if (cut.project) {
        for (const int f : result->GetFaceIds())
            if ((result->faces.Lookup(f)->flags & 4) != 0) cut.twinFaces.Insert(f, -1);
    } else {
        List<UPair<int>> facePairs;
        SplitCrackFaces(nextFaceId, *result, facePairs, cut.twinFaces);
        List<UPair<int>> edgePairs;  // the front edges; the templates give the fronts here
        OpenCrack(*result, &insert, registry, facePairs, cut.vertexCopies, edgePairs);
    }
    AddTemplateElements(insert, params, output, regionMap);
    for (const std::unique_ptr<Template3D>& t : templates) templateTable.Insert(t->frontIndex, t->Clone());
    return result;
}

}  // namespace Msh3D
