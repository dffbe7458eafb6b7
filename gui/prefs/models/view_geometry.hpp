#pragma once
// The arithmetic of the clipping and rotation-centre dialogs, free of any window. Both draw a
// depth diagram: the viewing axis of a camera seen from the side, the eye at the left edge and
// depth growing to the right, W pixels standing for the depth range D (pixel x is depth x D / W).
// Diagram coordinates have their origin at the lower left corner, y upward; the axis runs along
// y = H / 2. The handles under the diagram are 9 pixels wide, so their centres stay at least
// 4 pixels from either edge.
#include "ktools/base/vec.hpp"
#include "records/views/camera.hpp"

namespace KelViewGeometry {

/// The least distance of a handle's centre from a canvas edge, in pixels.
inline constexpr int kHandleMargin = 4;
/// The far distance is pushed out by this factor when it would reach the end of the range.
inline constexpr double kFarPush = 1.02;
/// An orthographic camera shows a half-height of this many eye-target distances.
inline constexpr double kParallelHalfHeight = 0.32;

/// The size of both canvases of the dialogs for a view of width / height `aspect`, truncated:
/// wide views 400 wide (at least 350 high, then 350 aspect wide), others 400 high.
struct CanvasSize {
    int width = 0;
    int height = 0;
};
CanvasSize DiagramCanvasSize(double aspect);

/// The radius of the sphere round the bounding cube of a sphere of radius r: sqrt(3 r^2).
double EnclosingRadius(double radius);

/// Depth of `point` along the camera's unit viewing direction, measured from the eye.
double DepthOf(const KELView::Camera& camera, const KTools::Vec3D& point);

/// The depth range spread across the diagram: the model centre's depth plus 1.1 enclosing
/// radii, raised to far x 1.02 when that is larger.
double DepthRange(const KELView::Camera& camera, const KTools::Vec3D& modelCentre, double enclosingRadius);

/// The orthographic camera of the diagram for `camera`: looking at the middle of the depth
/// range from the side (along unit(dir x up)) at the distance (D / 2) / (W / H) / 0.32, so that
/// the diagram spans exactly D across its width; up is the camera's up, near 0, far twice the
/// distance, field of view 35.
KELView::Camera SideCamera(const KELView::Camera& camera, double D, double W, double H);

/// The half-heights in pixels of the frustum outline at the eye (c) and at the right edge (d):
/// perspective c = 0, d = W tan(fov / 2); parallel c = d = (H / 2) |centre - eye| / |side eye -
/// side centre|.
struct Outline {
    double c = 0.0;
    double d = 0.0;
};
Outline FrustumOutline(const KELView::Camera& camera, const KELView::Camera& side, double W, double H);

/// The depth a handle centred on column x stands for, and the column of a depth (truncated).
double ColumnDepth(int x, double D, double W);
int DepthColumn(double depth, double D, double W);
/// The smallest near distance the left handle can give: 4 D / W.
double SmallestNear(double D, double W);

/// The point at depth m D / W on the line from the eye `eye` through `nearPoint` (a point of the
/// pick ray), `dir` the unit viewing direction. When the near point has no depth (the camera's
/// near distance is 0, or the ray is not a number) there is no such line to scale along, and
/// `current` is answered unchanged.
KTools::Vec3D CentreAtDepth(const KTools::Vec3D& eye, const KTools::Vec3D& dir, const KTools::Vec3D& nearPoint,
                            int m, double D, double W, const KTools::Vec3D& current);

/// The camera moved so that it looks at `target`: eye and centre shift by target - centre;
/// everything else stays.
KELView::Camera LookingAt(const KELView::Camera& camera, const KTools::Vec3D& target);

}  // namespace KelViewGeometry
