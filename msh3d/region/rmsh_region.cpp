#include "msh3d/region/rmsh_region.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "ktools/fem/fem_model.hpp"

namespace Msh3D {

namespace {
std::function<bool(int)>& StepFailure()
{
    static std::function<bool(int)> failure;
    return failure;
}
}  // namespace

void RmshRegion3D::SetStepFailure(std::function<bool(int)> failure) { StepFailure() = std::move(failure); }

RmshRegion3D::RmshRegion3D(SolidModel* solid, int firstNode) : model(solid), firstNodeId(firstNode) {}

void RmshRegion3D::Step(int step, const char* name)
{
    if (StepFailure() && StepFailure()(step)) return;
    throw std::logic_error(std::string("remesh region: ") + name + " not built yet");
}

void RmshRegion3D::InsertTemplates(Flaw&, int&, int) { Step(INSERT_TEMPLATES, "template insertion"); }
void RmshRegion3D::MeshSurfaces(int) { Step(MESH_SURFACES, "surface meshing"); }
void RmshRegion3D::MeshVolume() { Step(MESH_VOLUME, "volume meshing"); }
void RmshRegion3D::PrepareExternalMeshes(std::vector<std::unique_ptr<KTools::FemModel>>&, KTools::List<int>&, bool)
{
    Step(PREPARE_EXTERNAL, "surface meshes for an outside volume mesher");
}
void RmshRegion3D::MergeVolumeMeshes(const std::vector<std::unique_ptr<KTools::FemModel>>&, const KTools::List<int>&)
{
    Step(MERGE_VOLUMES, "merging outside volume meshes");
}

}  // namespace Msh3D
