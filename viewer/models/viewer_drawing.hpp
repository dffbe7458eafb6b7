#pragma once
// Putting the viewer's boundary surface and cracks into a display: wireframe and faces of the
// boundary model by its options, and the lines and faces of one crack.
#include "display/display_manager.hpp"
#include "ktools/base/string.hpp"
#include "viewer/models/boundary_surface.hpp"
#include "viewer/models/crack_post.hpp"
#include "viewer/models/viewer_options.hpp"

namespace Viewer {

/// Clears `group` and fills it with one polygon per face, corners in order.
void DrawBoundaryFaces(const BoundarySurface& surface, const KTools::String& group, KELView::DisplayManager& display);
/// Clears `group` and fills it with one line per edge.
void DrawBoundaryWireframe(const BoundarySurface& surface, const KTools::String& group,
                           KELView::DisplayManager& display);
/// Redraws "bwframe" and "bsolid" by the options: faces in the boundary colour, with the
/// opacity when translucent. Both groups are emptied first.
void DrawBoundary(const BoundarySurface& surface, const BoundaryDisplayOptions& options,
                  KELView::DisplayManager& display);

/// The crack's initial faces as polygons in `colour`.
void DrawCrackSurface(const CrackPost& crack, const Rgba& colour, const KTools::String& group,
                      KELView::DisplayManager& display);
/// The colour of the fronts the crack grew through, lighter than the current front's.
inline const KELView::Color kEarlierFrontColour{0.6f, 0.6f, 0.6f, 1.0f};
/// Every front of steps `firstStep` .. the last as segments between consecutive points of one
/// front: the earlier steps' in kEarlierFrontColour, the last step's (the current front) in
/// the display's vector colour.
void DrawCrackFronts(const CrackPost& crack, int firstStep, const KTools::String& group,
                     KELView::DisplayManager& display);
/// Step 0's front in red.
void DrawInitialFront(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display);
/// Every mouth edge whose two nodes are known.
void DrawCrackMouths(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display);
/// Every initial front node line as segments between consecutive known nodes.
void DrawFrontNodeLines(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display);
/// The edges of the initial faces, each shared edge once, from its smaller node id to its larger
/// one; an edge with an unknown node is left out.
void DrawCrackMesh(const CrackPost& crack, const KTools::String& group, KELView::DisplayManager& display);
/// The summary assessment: the initial faces in the display's current polygon colour and, with
/// `withFronts`, every front of the history as DrawCrackFronts draws them.
void DrawAssessment(const CrackPost& crack, bool withFronts, const KTools::String& group,
                    KELView::DisplayManager& display);

}  // namespace Viewer
