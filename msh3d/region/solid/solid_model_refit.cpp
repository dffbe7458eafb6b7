// The face geometry refit: every face's Bezier triangle replaced by a patch fitted so that the
// faces of one topological face join smoothly along the topological edges' splines.
#include "ktools/base/except.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

void SolidModel::RefitFaceGeometry()
{
    ReconstructTopology();
    KTools::Dict<int, KTools::BSpline3D> splines;
    FitTopoEdgeSplines(splines);
    KTools::Dict<int, KTools::CubicBezSurf> patches;
    FitFacePatches(splines, patches);
    // Every fitted face has its trimmed face (the patches are fitted to faces of this model);
    // checked before the first surface changes, so that a failure leaves all of them as they
    // were.
    for (auto it = patches.Begin(); it.Valid(); it.Next()) KEL_ASSERT(faceGeometry.Contains(it.Key()));
    for (auto it = patches.Begin(); it.Valid(); it.Next()) faceGeometry.Lookup(it.Key())->surface = it.Value();
}

}  // namespace Msh3D
