#pragma once
// What the crack geometry editor draws of the surface it edits, and its two checks: boundary
// gaps (boundary vertices off the fronts that are not outside the model) and face kinks (edges
// between faces whose normals differ by more than 180 - angle degrees). Every feature is a
// named group of the editor's display, rebuilt on each update; the model's exterior faces are
// the group "mesh_bdry", drawn once.
#include "display/display_object.hpp"
#include "flaws/surface/crack_surface_mesh.hpp"
#include "ktools/io/settings.hpp"

namespace KTools {
class FemModel;
}

/// The feature switches, in the editor's order, and the kink angle in degrees.
struct CrackFeatureFlags {
    bool edges = true;
    bool faces = false;
    bool vertexIds = false;
    bool faceIds = false;
    bool fronts = true;
    bool normals = false;
    bool boundary = false;
    bool gaps = false;
    bool kinks = false;
    double kinkAngle = 165.0;
};

/// The editor's three highlight colours.
struct CrackHighlights {
    KELView::Color colour[3];
    /// From section "kel_3d_color": "1st Highlight" (#cc0000), "2nd Highlight" (#00cccc),
    /// "3rd Highlight" (#cccc00); alpha 1.
    static CrackHighlights FromSettings(const KTools::Settings& settings);
};

namespace CrackEditDisplay {

/// What an update found nothing of (the editor shows a box for each).
enum Notice { kNoGaps = 1, kNoKinks = 2 };

/// Rebuilds "edges", "fronts", "bdry", "faces", "vids", "fids", "norms", "gaps" and "kinks" from
/// the mesh and renders; answers the notices (bits of Notice).
int Draw(DisplayObject& display, CrackSurfaceMesh& mesh, const CrackFeatureFlags& flags,
         const CrackHighlights& highlights);
/// Empties the display and draws the model's exterior faces in "mesh_bdry" (opacity 0.5): each
/// face's outline and one polygon.
void DrawModelBoundary(DisplayObject& display, const KTools::FemModel& model);

}  // namespace CrackEditDisplay
