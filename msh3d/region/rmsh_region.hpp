#pragma once
// Msh3D::RmshRegion3D: the remesh region that inserts the crack-front templates, intersects the
// flaw with the solid model and meshes the surfaces and the volume of the remeshed region. Only
// its interface exists yet: each step throws std::logic_error("... not built yet"). Tests can
// make a step throw a chosen error instead (SetStepFailure) or pass, so that the crack region's handling
// of each failure is exercised now. Also the error classes of the template-insertion stages the
// crack region translates.
#include <functional>

#include "msh3d/base/mesh_params.hpp"
#include "msh3d/region/trimmed_face.hpp"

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

/// Errors of the template insertion stage.
class AddTemplate {
public:
    class TemplateSurfaceError {};
    class WatertightLeakError {};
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
    enum Step : int { INSERT_TEMPLATES = 0, MESH_SURFACES = 1, MESH_VOLUME = 2 };
    /// Test-only: when set, each step calls it with the step first: it throws the error the
    /// test chooses, or answers true for a step that is to pass as done; false leaves the
    /// "not built yet" error. Cleared with an empty function.
    static void SetStepFailure(std::function<bool(int)> failure);

    RmshRegion3D(SolidModel* model, int firstNodeId);

    /// Copies every member of the meshing parameters, the strings included.
    void SetMeshParams(const MeshParams& params) { meshParams = params; }
    void InsertTemplates(Flaw& flaw, int& nextFaceId, int isCrack);
    void MeshSurfaces(int notch);
    void MeshVolume();

    SolidModel* model = nullptr;
    int firstNodeId = 0;
    MeshParams meshParams;

private:
    static void Step(int step, const char* name);
};

}  // namespace Msh3D
