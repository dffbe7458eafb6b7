#pragma once
// The camera motions of the 3-D and flat views, without a window: how a drag turns, rolls, pans,
// dollies and clips a camera, the standard views and the cameras fitted to a sphere, a box or a
// flat extent. The view controllers run these on their current camera and then hand the camera
// to their display; nothing here draws.
//
// Conventions: e eye, t target (the camera's centre), u up, d = |t - e| and f = (t - e) / d (the
// zero vector when d = 0). Steps are per event: a rotation turns by a fixed angle whatever the
// length of the drag; pans and dollies scale with d, so the view moves the same fraction of what
// it shows at any distance.
#include "records/views/camera.hpp"
#include "records/views/view_camera_set.hpp"
#include "ktools/base/vec.hpp"

namespace KELView {

/// A 3 x 3 matrix as three rows; M * p takes the dot product of each row with p.
struct Matrix3 {
    KTools::Vec3D row[3];
    KTools::Vec3D operator*(const KTools::Vec3D& p) const { return {row[0].Dot(p), row[1].Dot(p), row[2].Dot(p)}; }
};

/// The rotation used by the camera motions: with c = cos(angle), s = sin(angle), k = 1 - c the rows
/// (k x x + c, k x y + s z, k x z - s y), (k x y - s z, k y y + c, k y z + s x),
/// (k x z + s y, k y z - s x, k z z + c). The axis is used as given (not normalised).
Matrix3 RotationMatrix(double angle, const KTools::Vec3D& axis);
/// centre + RotationMatrix(angle, axis) (p - centre).
KTools::Vec3D RotatePoint(double angle, const KTools::Vec3D& axis, const KTools::Vec3D& centre,
                          const KTools::Vec3D& p);

}  // namespace KELView

namespace KelCameraMotion {

/// Turn of one rotation event before its gain, in radians.
inline constexpr double kRotationStep = 0.08377;
/// Pan and dolly step of the side panel: this over the canvas height...
inline constexpr double kPanelStepPixels = 4.0;
/// ... and before the canvas reported its first size.
inline constexpr double kPanelStepUnsized = 0.1;
/// Pan, dolly and clip step of the flat views, whatever their size.
inline constexpr double kFlatStep = 0.005;
/// Half the fitted cameras' field of view, 17.5 degrees, in radians.
inline constexpr double kFitHalfAngle = 0.30543261909900765;
/// The fitted sphere camera keeps this many radii of depth on either side of the target.
inline constexpr double kFitDepthRadii = 1.75;

/// How much faster than the default a gain g moves: 2g + 1 for g > 0, else 0.9g + 1. The speed
/// sliders give g from -1 (factor 0.1) to 1 (factor 3).
double GainFactor(double gain);

/// A gain as the motions use it: one outside -1 to 1 (or not a number), as a hand-edited or
/// damaged view record may hold, falls back to the default gain 0 rather than reversing or
/// racing the view.
double CheckedGain(double gain);

/// The four gains of a view, checked.
struct MotionGains {
    double rotate = 0.0;
    double pan = 0.0;
    double zoom = 0.0;
    double spin = 0.0;
};
/// The gains of a view record (its four carried values: rotate, pan, zoom, spin), checked.
MotionGains GainsOf(const ViewCameraSet& record);

/// The side panel's pan and dolly step for a canvas of that height (kPanelStepUnsized while the
/// height is not positive).
double PanelStep(int canvasHeight);

/// One dolly event: the distance moved towards the target and the least near and far distance
/// (0.5 % of d).
struct Dolly {
    double step = 0.0;
    double minimum = 0.0;
};
/// s = d x amount x step, limited to a tenth of d with its sign; 0 when every coordinate of
/// t - e is below 1e-6 in magnitude. minimum = 0.005 d.
Dolly DollyStep(const KELView::Camera& camera, double amount, double step);

/// Turns the eye and the up vector about the target, about the drag direction laid in the
/// screen plane, by GainFactor(gain) x kRotationStep. False (camera unchanged) for a zero drag.
bool Rotate(KELView::Camera& camera, double dx, double dy, double gain);
/// Rolls the camera about its viewing direction by GainFactor(gain) x dx x kRotationStep / 2.
void Spin(KELView::Camera& camera, double dx, double gain);
/// Moves eye and target together so that the scene follows the pointer, by
/// GainFactor(gain) x d x step. False (camera unchanged) for a zero drag.
bool Pan(KELView::Camera& camera, double dx, double dy, double gain, double step);
/// Moves the eye along the viewing direction (amount > 0: towards the target) and the near and
/// far planes with it; they never fall below 0.5 % of the eye-target distance.
void Zoom(KELView::Camera& camera, double amount, double gain, double step);
/// Moves the near plane (amount > 0: away from the eye); it never falls below 0.5 % of the
/// eye-target distance.
void FrontClip(KELView::Camera& camera, double amount, double gain, double step);
/// Moves the far plane (amount > 0: away from the eye).
void BackClip(KELView::Camera& camera, double amount, double gain, double step);

/// Looks at the target from the present distance along a standard direction: 0 from -x,
/// 1 from +x, 2 from +y (up -z), 3 from -y (up -z), 4 from +z, 5 from -z, 6 from (1, 1, 1),
/// 7 from -(1, 1, 1). False (camera unchanged) for any other type.
bool SetStandardView(KELView::Camera& camera, int type);

/// A camera on the +z side of a sphere that keeps all of it in view: distance
/// D = 1.75 r / tan(17.5 degrees) + r, field of view 35, near D - 1.75 r, far D + 1.75 r.
KELView::Camera SphereCamera(const KTools::Vec3D& centre, double radius, bool perspective);

/// The SphereCamera of the sphere seen along `view`'s direction, with `view`'s up (made square
/// to the direction) and projection. A view without a direction, or whose up lies along it,
/// gives the SphereCamera itself.
KELView::Camera SphereCameraAlong(const KTools::Vec3D& centre, double radius, const KELView::Camera& view);

/// A camera framing a box of half-sizes (w, h, depth) seen along unit(side x up) from its
/// centre, with the given up vector and field of view.
KELView::Camera BoxCamera(const KTools::Vec3D& centre, const KTools::Vec3D& halfSizes, const KTools::Vec3D& side,
                          const KTools::Vec3D& up, double fieldOfView, bool perspective);

/// The parallel camera of a flat view showing the x-y extent [xmin, xmax] x [ymin, ymax] from +z.
KELView::Camera FlatCamera(double xmin, double xmax, double ymin, double ymax);

}  // namespace KelCameraMotion
