#pragma once
// The drawing helpers of the flaw wizard's shape previews and refinement dialogs, over the
// abstract display and free of any toolkit: outlines, crack axes, the free and the patch edges of
// a flaw surface, a notch with its tip flanks. Each adds primitives to the display's current
// group with its current attributes, unless it says it makes a group of its own.
#include "display/display_manager.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/flaws/models/bdry_gen.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

/// One segment between consecutive points and one from the last back to the first; nothing for
/// an empty outline, and one point gives one segment of zero length.
void DrawClosedPolyline(const KTools::List<KTools::Vec3D>& outline, KELView::DisplayManager& display);
/// Group "crackaxis" afresh: with s = 1.25 size, segments from the origin to s along x, y and z
/// with the texts "X", "Y" and "Z" at their ends.
void DrawCrackAxes(double size, KELView::DisplayManager& display);
/// The free edges of the flaw's patch set (an edge used by exactly one patch, or by an odd
/// number), each as three segments through four surface points.
void DrawBoundaryEdges(const FlawGeometry& flaw, KELView::DisplayManager& display);
/// The three edges of every patch, each as five segments.
void DrawPatchEdges(const FlawGeometry& flaw, KELView::DisplayManager& display);
/// Every front segment of the notch: the front curve and the two flank curves of the tip of
/// radius `tipRadius` (three segments per sample step, four samples), then every patch as nine
/// flat triangles.
void DrawNotch(const FlawGeometry& notch, double tipRadius, KELView::DisplayManager& display);

/// The refinement dialogs' drawings.
namespace RefineDrawing {
/// Group "bdry_refine" afresh with marker type 5: each polyline of n points as n markers and n
/// segments, the last from its last point back to its first.
void DrawOutlines(const BdryPolylines& lines, KELView::DisplayManager& display);
/// Each patch's three edges as three segments each through nine surface points (nothing
/// without patches).
void DrawPatchEdgeLoops(const FlawGeometry& flaw, KELView::DisplayManager& display);
}  // namespace RefineDrawing
