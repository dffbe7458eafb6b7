#pragma once
// What the two surface viewers draw, free of any toolkit: the crack-face traction viewer's scene
// (outline, mesh, node labels, then the traction bands and legend) and the response viewer's
// (reconstructed solid and outline, then plain faces, region colours and mesh lines by its three
// switches, then node labels), both into the viewer's own display through its MeshDisplayer.
// Every redraw clears the display first, so a repaint never adds primitives; nothing here
// renders. Also the camera move of "Center on node" and where a response-viewer node is drawn.
#include "display/display_manager.hpp"
#include "gui/results/models/views/cft_contour.hpp"
#include "gui/results/models/views/mesh_displayer.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/views/camera.hpp"

/// The camera moved rigidly so that it looks at `point`: the centre becomes the point, the eye
/// keeps its offset from the centre; up, field of view, near and far and projection are kept.
KELView::Camera CameraCentredOn(const KELView::Camera& camera, const KTools::Vec3D& point);

/// The traction viewer's switches and its contour input.
struct CftViewOptions {
    bool meshOverlay = true;
    bool nodeLabels = false;
    bool outline = false;
    int meshColour = 0;  ///< 0 black, 1 white
    CftContourInput contours;
};

/// Clears the display, then the outline (when on), the exterior mesh lines (when the overlay is
/// on), the node labels (by their own switch only) and last the bands and the legend. With the
/// custom thresholds off, the outer levels are written back into `options.contours`.
void DrawCftView(MeshDisplayer& shown, CftViewOptions& options);

/// The response viewer's switches (the option record its observed values start from).
struct RespViewOptions {
    bool meshOverlay = true;
    bool nodeLabels = false;
    bool deformed = false;
    int regionMode = 0;  ///< 0 all regions, 1 one material
    bool solid = true;
    bool outline = false;
    bool regionColours = false;
    double magnification = 0.0;
    int loadCase = 1;  ///< 1 .. n, n + 1 the sum of all load cases
    int materialId = -1;
    int meshColour = 0;
};

/// The three drawings of the response viewer's switch table, in their order.
enum class RespDrawStep { MeshLines, Faces, RegionColours };

class RespViewDrawing {
public:
    /// Patches above this count are drawn as one flat triangle each.
    static constexpr int kFlatPatchLimit = 15000;

    /// What the switches draw, in order: plain faces only on the deformed geometry and only
    /// without region colours; on the deformed geometry region colours come before mesh lines.
    static KTools::List<RespDrawStep> Steps(bool deformed, bool meshOverlay, bool regionColours);

    /// The face filter of the redraw: the material id in region mode 1, else -1 (exterior).
    static int Filter(const RespViewOptions& options);

    /// Clears the display and draws the scene of `options` (region mode 0 resets the material
    /// id to -1 first, written back).
    static void Draw(MeshDisplayer& shown, RespViewOptions& options, int flatPatchLimit = kFlatPatchLimit);

    /// One polygon per passing face through its corners' display positions, in the current
    /// polygon colour.
    static void DrawFaces(MeshDisplayer& shown, int filter);
    /// As DrawFaces, each face in the colour of the region it is shown by.
    static void DrawRegionColours(MeshDisplayer& shown, int filter);
    /// The reconstructed surface patches, undeformed: nine triangles per patch from its points
    /// at the ten thirds nodes, or one flat triangle through its corners above the limit.
    static void DrawSolid(MeshDisplayer& shown, int flatPatchLimit = kFlatPatchLimit);

    /// Where the response viewer draws a node: its model position, plus on the deformed geometry
    /// the magnified displacement of the load case (or of all load cases for k > n).
    static KTools::Vec3D NodePosition(const KTools::FemModel* model, const KTools::FemResults* results, int nodeId,
                                      bool deformed, double magnification, int loadCase, int loadCases);
    /// The model's load cases: its load steps but the initial one (never below 0).
    static int LoadCases(const KTools::FemModel* model);
};
