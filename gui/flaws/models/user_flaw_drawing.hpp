#pragma once
// The preview drawings of the user flaw pages over the abstract display, free of any toolkit:
// the user points crack (its patch edges, the numbered points and the green fronts), the mesh
// crack and the mesh void. Each makes the groups it names; the pages clear and render.
#include "display/display_manager.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace UserFlawDrawing {

/// Every front segment of `flaw` as 5 segments through its front curve at t = k/5, green and of
/// width 2, into the current group.
void DrawFronts(const FlawGeometry& flaw, KELView::DisplayManager& display);

/// Group "crack": the patch edges, then a marker (type 14) and the number i + 1 at each point i;
/// group "front": the fronts.
void DrawPointsCrack(const FlawGeometry& crack, const KTools::List<KTools::Vec3D>& points,
                     KELView::DisplayManager& display);

/// Group "crack": the patch edges and, with `withFronts`, the fronts.
void DrawMeshCrack(const FlawGeometry& crack, bool withFronts, KELView::DisplayManager& display);

/// The box of a void's patches: spanned by the first control point of the first patch and the
/// second and third control points of every patch.
struct Extent {
    KTools::Vec3D centre;
    double smallest = 0.0;  ///< the box's smallest side
    double largest = 0.0;   ///< its largest side
};
/// Group "crack": each patch as its three corner segments and a triangle through its corners,
/// in the void colour at opacity 0.75. Answers the patches' extent (all zero without patches).
Extent DrawMeshVoid(const FlawGeometry& cavity, KELView::DisplayManager& display);

}  // namespace UserFlawDrawing
