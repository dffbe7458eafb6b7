#pragma once
// Msh3D::RmshRegion3D: the remesh region that inserts the crack-front templates, intersects the
// flaw with the solid model and meshes the surfaces and the volume of the remeshed region. Only
// its interface exists yet: each step throws std::logic_error("... not built yet"). Tests can
// make a step throw a chosen error instead (SetStepFailure) or pass, so that the crack region's handling
// of each failure is exercised now. Also the error classes of the template-insertion stages the
// crack region translates (the template insertion's own are in add_template.hpp).
#include <functional>
#include <memory>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "msh3d/base/mesh_params.hpp"
#include "msh3d/intersect/add_template.hpp"
#include "msh3d/region/trimmed_face.hpp"

namespace KTools {
class FemModel;
}

namespace Msh3D {

class Flaw;
class SolidModel;

/// Errors of the model intersection stage.
class IntersectModels {
public:
    class InsertInRetained {};
    class FlawNotInside {};
    class WatertightLeak {};
};


class RmshRegion3D {
public:
    class InsertInRetained {};
    class WatertightMeshError {
    public:
        explicit WatertightMeshError(int face = 0) : faceId(face) {}
        int faceId;  ///< the face whose mesh is not watertight
    };
    class WatertightLeakError {};
    class TemplateSurfaceError {};
    class FlawNotInsideError {};

    /// The steps a test can make fail.
    enum Step : int {
        INSERT_TEMPLATES = 0,
        MESH_SURFACES = 1,
        MESH_VOLUME = 2,
        PREPARE_EXTERNAL = 3,
        MERGE_VOLUMES = 4,
    };
    /// The status callback: (stage, count, user data). May throw to cancel.
    using StatusCallback = void (*)(int stage, int count, void* userData);
    /// Test-only: when set, each step calls it with the step first: it throws the error the
    /// test chooses, or answers true for a step that is to pass as done; false leaves the
    /// "not built yet" error. Cleared with an empty function.
    static void SetStepFailure(std::function<bool(int)> failure);
    /// Test-only: called with the step and the region before each step (before the failure
    /// function), so that a test can see how the crack region configured it.
    static void SetStepObserver(std::function<void(int, const RmshRegion3D&)> observer);

    RmshRegion3D(SolidModel* model, int firstNodeId);

    /// Copies every member of the meshing parameters, the strings included.
    void SetMeshParams(const MeshParams& params) { meshParams = params; }
    /// Uncracked parts of the model keep their mesh.
    void KeepUncrackedCoarse() { keepUncrackedCoarse = true; }
    void SetSymmetry(const KTools::Dict<int, int>& faces)
    {
        symmetric = true;
        symmetryFaces = faces;
    }
    void SetStatusCallback(StatusCallback callback, int interval, void* userData)
    {
        status = callback;
        statusInterval = interval;
        statusData = userData;
    }
    void InsertTemplates(Flaw& flaw, int& nextFaceId, int isCrack);
    void MeshSurfaces(int notch);
    void MeshVolume();
    /// Per volume sub-region, the surface mesh an outside mesher fills (appended to `meshes`)
    /// and its region id (appended to `regionIds`); ABAQUS or ANSYS conventions by the flag.
    void PrepareExternalMeshes(std::vector<std::unique_ptr<KTools::FemModel>>& meshes, KTools::List<int>& regionIds,
                               bool abaqus);
    /// Merges the outside volume meshes, one per prepared surface mesh, into the output mesh.
    void MergeVolumeMeshes(const std::vector<std::unique_ptr<KTools::FemModel>>& meshes,
                           const KTools::List<int>& regionIds);

    SolidModel* model = nullptr;
    int firstNodeId = 0;
    MeshParams meshParams;
    bool keepUncrackedCoarse = false;
    bool symmetric = false;
    KTools::Dict<int, int> symmetryFaces;  ///< set of solid-model face ids
    StatusCallback status = nullptr;
    int statusInterval = -1;
    void* statusData = nullptr;

private:
    void Step(int step, const char* name) const;
};

}  // namespace Msh3D
