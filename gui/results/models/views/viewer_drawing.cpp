/*
 * Rebuilds the scenes of the traction and the response viewer by clearing the display and then
 * drawing in a fixed order through a MeshDisplayer. DrawCftView is one straight sequence, while
 * RespViewDrawing::Draw settles the face filter, draws solid and outline, plays back the list that
 * Steps derives from three switches, and ends with the node labels. Both can change the options
 * record they are given. Faces take their corners from the displayer's NodePosition, so they can
 * follow a deformation; the solid comes from the reconstructed patches and does not. Faces or
 * geometry that are null are skipped.
 */
#include "gui/results/models/views/viewer_drawing.hpp"

#include "gui/results/models/views/resp_view_model.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

using KTools::Vec3D;

KELView::Camera CameraCentredOn(const KELView::Camera& camera, const Vec3D& point)
{
    // Starting from a copy carries over every field not set below. Eye (1,2,13) and centre (1,2,3)
    // centred on (4,-1,0) give the eye (4,-1,10).
    KELView::Camera moved = camera;
    moved.eye = Vec3D(point.x + (camera.eye.x - camera.centre.x), point.y + (camera.eye.y - camera.centre.y),
                      point.z + (camera.eye.z - camera.centre.z));
    moved.centre = point;
    return moved;
}

void DrawCftView(MeshDisplayer& shown, CftViewOptions& options)
{
    DisplayObject& display = shown.Display();
    display.ClearAll();
    shown.meshColour = options.meshColour;
    if (options.outline) shown.DrawOutline();
    if (options.meshOverlay) shown.DrawMesh(-1);
    // The labels follow their own switch: a ticked box keeps them while the overlay is off.
    if (options.nodeLabels) shown.DrawNodeLabels(-1);
    // Passed as the caller's own record, not a copy, because the outer levels are written back
    // into it.
    CftContours::DrawContours(display, options.contours);
}

// Undeformed with neither of the other switches on, the list is empty: plain faces are never drawn
// there.
KTools::List<RespDrawStep> RespViewDrawing::Steps(bool deformed, bool meshOverlay, bool regionColours)
{
    KTools::List<RespDrawStep> steps;
    if (!deformed) {
        if (meshOverlay) steps.Append(RespDrawStep::MeshLines);
        if (regionColours) steps.Append(RespDrawStep::RegionColours);
        return steps;
    }
    // Region colours replace the plain faces, since both would fill the same polygons.
    if (regionColours) {
        steps.Append(RespDrawStep::RegionColours);
        if (meshOverlay) steps.Append(RespDrawStep::MeshLines);
        return steps;
    }
    steps.Append(RespDrawStep::Faces);
    if (meshOverlay) steps.Append(RespDrawStep::MeshLines);
    return steps;
}

int RespViewDrawing::Filter(const RespViewOptions& options)
{
    // Any mode other than 1 gives -1, whatever material id is stored.
    return options.regionMode == 1 ? options.materialId : -1;
}

void RespViewDrawing::Draw(MeshDisplayer& shown, RespViewOptions& options, int flatPatchLimit)
{
    shown.Display().ClearAll();
    shown.meshColour = options.meshColour;
    // Filter gives -1 in mode 0 anyway; this line changes the caller's record. A stored id 4 is
    // lost here and does not return when the mode later becomes 1.
    if (options.regionMode == 0 && options.materialId != -1) options.materialId = -1;
    const int filter = Filter(options);
    // The solid brings its outline along even with the outline switch off; the else keeps the
    // outline from being drawn twice.
    if (options.solid) {
        DrawSolid(shown, flatPatchLimit);
        shown.DrawOutline();
    } else if (options.outline) {
        shown.DrawOutline();
    }
    const KTools::List<RespDrawStep> steps = Steps(options.deformed, options.meshOverlay, options.regionColours);
    for (int i = 0; i < steps.Count(); ++i) {
        switch (steps[i]) {
        case RespDrawStep::MeshLines: shown.DrawMesh(filter); break;
        case RespDrawStep::Faces: DrawFaces(shown, filter); break;
        case RespDrawStep::RegionColours: DrawRegionColours(shown, filter); break;
        }
    }
    if (options.nodeLabels) shown.DrawNodeLabels(filter);
}

namespace {

// Corners keep the order of the face, and their positions come from the displayer, which decides
// whether they are deformed.
KTools::List<Vec3D> Corners(const MeshDisplayer& shown, const SurfaceFaces::Face& face)
{
    KTools::List<Vec3D> points;
    for (int i = 0; i < face.CornerCount(); ++i) points.Append(shown.NodePosition(face.corners[i]));
    return points;
}

}  // namespace

void RespViewDrawing::DrawFaces(MeshDisplayer& shown, int filter)
{
    if (shown.Faces() == nullptr) return;
    for (SurfaceFaceIterator it(*shown.Faces(), filter); it.Valid(); it.Next())
        shown.Display().AddPolygon(Corners(shown, it.Current()));
}

void RespViewDrawing::DrawRegionColours(MeshDisplayer& shown, int filter)
{
    if (shown.Faces() == nullptr) return;
    DisplayObject& display = shown.Display();
    for (SurfaceFaceIterator it(*shown.Faces(), filter); it.Valid(); it.Next()) {
        // Pushed and popped per face, so the colour stack ends as it was found.
        display.PushPolyColor(RespViewModel::RegionColour(it.ShownRegion()));
        display.AddPolygon(Corners(shown, it.Current()));
        display.PopPolyColor();
    }
}

void RespViewDrawing::DrawSolid(MeshDisplayer& shown, int flatPatchLimit)
{
    const GeomRecon* geometry = shown.Geometry();
    if (geometry == nullptr) return;
    DisplayObject& display = shown.Display();
    // The limit itself still gets full detail: 15000 patches may give 135000 triangles, 15001 at
    // most 15001. Null entries count towards the limit although they draw nothing.
    if (geometry->patches.Count() > flatPatchLimit) {
        for (auto it = geometry->patches.Begin(); it.Valid(); it.Next()) {
            if (!it.Value()) continue;
            const KTools::CubicBezSurf& patch = *it.Value();
            // Control points 0, 6 and 9 are the patch corners, matching rows 0, 6 and 9 of kUv
            // below.
            display.AddTriangle(patch.ControlPoint(0), patch.ControlPoint(6), patch.ControlPoint(9));
        }
        return;
    }
    // The ten points at the thirds of the patch, in the order of its control points.
    static const double kUv[10][2] = {{0.0, 1.0},       {0.0, 0.6667},    {0.3333, 0.6667}, {0.0, 0.3333},
                                      {0.3333, 0.3333}, {0.6667, 0.3333}, {0.0, 0.0},       {0.3333, 0.0},
                                      {0.6667, 0.0},    {1.0, 0.0}};
    // The points form rows of 1, 2, 3 and 4, with 1, 3 and 5 triangles between them. All nine wind
    // the same way in (u, v), as does the flat triangle 0, 6, 9; a reordered triple would flip its
    // side.
    static const int kTriangles[9][3] = {{0, 1, 2}, {1, 3, 4}, {4, 2, 1}, {2, 4, 5}, {3, 6, 7},
                                         {7, 4, 3}, {4, 7, 8}, {8, 5, 4}, {5, 8, 9}};
    for (auto it = geometry->patches.Begin(); it.Valid(); it.Next()) {
        if (!it.Value()) continue;
        const KTools::CubicBezSurf& patch = *it.Value();
        Vec3D p[10];
        for (int i = 0; i < 10; ++i) p[i] = patch.Evaluate(kUv[i][0], kUv[i][1]);
        for (const auto& t : kTriangles) display.AddTriangle(p[t[0]], p[t[1]], p[t[2]]);
    }
}

Vec3D RespViewDrawing::NodePosition(const KTools::FemModel* model, const KTools::FemResults* results, int nodeId,
                                    bool deformed, double magnification, int loadCase, int loadCases)
{
    const Vec3D p = MeshDisplayer::CoordLookup(nodeId, model);
    if (!deformed) return p;
    // The displacement is handed over as a function of the load case k, so a single case and the
    // sum use the same lookup.
    return RespViewModel::DeformedPosition(p, magnification, loadCase, loadCases, [&](int k) {
        return RespViewModel::NodalDisplacement(results, nodeId, k);
    });
}

int RespViewDrawing::LoadCases(const KTools::FemModel* model)
{
    if (model == nullptr) return 0;
    // A model without load steps would give -1, hence the clamp to 0.
    const int n = model->loadSteps.Count() - 1;
    return n > 0 ? n : 0;
}
