/*
 * Every step method ends in one shared function, which calls the observer first and then the
 * failure function, and throws std::logic_error unless the latter throws its own error or returns
 * true. Both hooks are static, so they act on every region in the process until replaced or
 * cleared with an empty function.
 */
#include "msh3d/region/rmsh_region.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "ktools/fem/fem_model.hpp"

namespace Msh3D {

namespace {
// The function-local static is built on first use, so a hook can be set even during another file's
// static initialisation.
std::function<bool(int)>& StepFailure()
{
    static std::function<bool(int)> failure;
    return failure;
}
std::function<void(int, const RmshRegion3D&)>& StepObserver()
{
    static std::function<void(int, const RmshRegion3D&)> observer;
    return observer;
}
}  // namespace

void RmshRegion3D::SetStepObserver(std::function<void(int, const RmshRegion3D&)> observer)
{
    StepObserver() = std::move(observer);
}

void RmshRegion3D::SetStepFailure(std::function<bool(int)> failure) { StepFailure() = std::move(failure); }

RmshRegion3D::RmshRegion3D(SolidModel* solid, int firstNode) : model(solid), firstNodeId(firstNode) {}

void RmshRegion3D::Step(int step, const char* name) const
{
    if (StepObserver()) StepObserver()(step, *this);
    if (StepFailure() && StepFailure()(step)) return;
    throw std::logic_error(std::string("remesh region: ") + name + " not built yet");
}

void RmshRegion3D::InsertTemplates(Flaw&, int&, int)
{
    // The callback may throw to cancel, in which case neither hook sees this step.
    if (status != nullptr) status(1, 0, statusData);  // intersection starts
    Step(INSERT_TEMPLATES, "template insertion");
}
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
