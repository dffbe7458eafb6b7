/*
 * Each motion changes a caller's Camera in place, and no state is kept between calls. Drag amounts
 * are scaled by GainFactor; pans and dollies also scale with the eye-target distance, measured
 * afresh for each event. Rotate and Spin pick an axis and share Turn, while Zoom and the two clip
 * motions take their signed, limited step from DollyStep. The fitted cameras are built from
 * geometry alone, and SphereCameraAlong starts from SphereCamera so that distance and planes
 * agree.
 */
#include "gui/command_logic/camera_motions.hpp"

#include <algorithm>
#include <cmath>

using KELView::Camera;
using KTools::Vec3D;

namespace KELView {

Matrix3 RotationMatrix(double angle, const Vec3D& axis)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    Matrix3 m;
    // These rows turn clockwise for a positive angle when the axis points at the viewer: about +z,
    // (1, 0, 0) goes to (c, -s, 0). Swapping rows and columns would reverse every rotation and
    // roll.
    m.row[0] = Vec3D(k * x * x + c, k * x * y + s * z, k * x * z - s * y);
    m.row[1] = Vec3D(k * x * y - s * z, k * y * y + c, k * y * z + s * x);
    m.row[2] = Vec3D(k * x * z + s * y, k * y * z - s * x, k * z * z + c);
    return m;
}

Vec3D RotatePoint(double angle, const Vec3D& axis, const Vec3D& centre, const Vec3D& p)
{
    return centre + RotationMatrix(angle, axis) * (p - centre);
}

}  // namespace KELView

namespace KelCameraMotion {

namespace {

double Distance(const Camera& camera) { return (camera.centre - camera.eye).Length(); }

// The viewing direction, zero when eye and target coincide.
Vec3D Forward(const Camera& camera) { return (camera.centre - camera.eye).Normalized(); }

// Eye and up turned about the target.
void Turn(Camera& camera, double angle, const Vec3D& axis)
{
    const KELView::Matrix3 m = KELView::RotationMatrix(angle, axis);
    camera.eye = camera.centre + m * (camera.eye - camera.centre);
    camera.up = m * camera.up;
}

}  // namespace

// Both branches give 1 at gain 0, and the factor stays positive down to gain -1, so a gain changes
// the speed but not the direction: 0.5 gives 2, -0.5 gives 0.55.
double GainFactor(double gain) { return gain > 0.0 ? 2.0 * gain + 1.0 : 0.9 * gain + 1.0; }

double CheckedGain(double gain) { return gain >= -1.0 && gain <= 1.0 ? gain : 0.0; }

MotionGains GainsOf(const ViewCameraSet& record)
{
    MotionGains g;
    g.rotate = CheckedGain(record.extra[0]);
    g.pan = CheckedGain(record.extra[1]);
    g.zoom = CheckedGain(record.extra[2]);
    g.spin = CheckedGain(record.extra[3]);
    return g;
}

double PanelStep(int canvasHeight)
{
    return canvasHeight > 0 ? kPanelStepPixels / static_cast<double>(canvasHeight) : kPanelStepUnsized;
}

Dolly DollyStep(const Camera& camera, double amount, double step)
{
    const double d = Distance(camera);
    Dolly out;
    out.step = d * amount * step;
    // The limit keeps one event from reaching or passing the target: at d = 10, amount 1000 and
    // step 0.01 ask for 100 but move 1. copysign keeps the direction.
    if (std::fabs(out.step) > 0.1 * d) out.step = std::copysign(0.1 * d, out.step);
    const Vec3D gap = camera.centre - camera.eye;
    if (std::fabs(gap.x) < 1e-6 && std::fabs(gap.y) < 1e-6 && std::fabs(gap.z) < 1e-6) out.step = 0.0;
    out.minimum = 0.005 * d;
    return out;
}

bool Rotate(Camera& camera, double dx, double dy, double gain)
{
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) return false;
    const Vec3D f = Forward(camera);
    // Dividing by the drag length leaves only its direction, so (3, 4) and (30, 40) give the same
    // axis. It has unit length when up is a unit vector square to f, which RotationMatrix needs
    // for a pure rotation.
    const Vec3D axis = (dx / len) * camera.up + (dy / len) * camera.up.Cross(f);
    Turn(camera, GainFactor(gain) * kRotationStep, axis);
    return true;
}

void Spin(Camera& camera, double dx, double gain)
{
    // Unlike Rotate, the angle grows with dx and takes its sign. The eye lies on the axis through
    // the target, so only up changes.
    Turn(camera, GainFactor(gain) * dx * kRotationStep * 0.5, Forward(camera));
}

bool Pan(Camera& camera, double dx, double dy, double gain, double step)
{
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) return false;
    const double s = GainFactor(gain) * Distance(camera) * step;
    const Vec3D f = Forward(camera);
    // up x f points to the left of the screen, so v follows the pointer and subtracting it moves
    // the camera the opposite way.
    const Vec3D v = (dy / len) * camera.up - (dx / len) * camera.up.Cross(f);
    camera.eye -= s * v;
    camera.centre -= s * v;
    return true;
}

// Near and far are kept at the least distance or more: a plane that would come closer to the
// eye (or behind it) is put at the least distance instead, so no drag can collapse the depth
// range however small its steps.
void Zoom(Camera& camera, double amount, double gain, double step)
{
    const Dolly dolly = DollyStep(camera, amount * GainFactor(gain), step);
    const double s = dolly.step;
    const double m = dolly.minimum;
    camera.eye += s * Forward(camera);
    // Subtracting s keeps the planes in place in the scene while the eye moves. On the way in,
    // once near is down to m both planes stop, so far is not drawn towards a near plane that can
    // no longer move.
    if (s < 0.0 || camera.nearDist > m) {
        camera.nearDist -= s;
        if (camera.nearDist < m) camera.nearDist = m;
        camera.farDist -= s;
        if (camera.farDist < m) camera.farDist = m;
    }
}

void FrontClip(Camera& camera, double amount, double gain, double step)
{
    // The amount is negated because the planes are moved by subtracting s: a positive amount gives
    // a negative s and a larger distance.
    const Dolly dolly = DollyStep(camera, -amount * GainFactor(gain), step);
    const double s = dolly.step;
    const double m = dolly.minimum;
    if ((s < 0.0 && camera.nearDist < camera.farDist + m) || (s > 0.0 && camera.nearDist > m)) {
        camera.nearDist -= s;
        if (camera.nearDist < m) camera.nearDist = m;
    }
}

void BackClip(Camera& camera, double amount, double gain, double step)
{
    const Dolly dolly = DollyStep(camera, -amount * GainFactor(gain), step);
    const double s = dolly.step;
    if (s < 0.0 || camera.farDist > camera.nearDist + dolly.minimum) camera.farDist -= s;
}

bool SetStandardView(Camera& camera, int type)
{
    const double r = (camera.eye - camera.centre).Length();
    const Vec3D& t = camera.centre;
    const double third = 1.0 / std::sqrt(3.0);
    switch (type) {
    case 0: camera.eye = t - r * Vec3D(1, 0, 0); camera.up = Vec3D(0, 1, 0); break;
    case 1: camera.eye = t + r * Vec3D(1, 0, 0); camera.up = Vec3D(0, 1, 0); break;
    // Looking along y, the y axis cannot serve as up, so -z takes its place.
    case 2: camera.eye = t + r * Vec3D(0, 1, 0); camera.up = Vec3D(0, 0, -1); break;
    case 3: camera.eye = t - r * Vec3D(0, 1, 0); camera.up = Vec3D(0, 0, -1); break;
    case 4: camera.eye = t + r * Vec3D(0, 0, 1); camera.up = Vec3D(0, 1, 0); break;
    case 5: camera.eye = t - r * Vec3D(0, 0, 1); camera.up = Vec3D(0, 1, 0); break;
    case 6: camera.eye = t + (r * third) * Vec3D(1, 1, 1); camera.up = third * Vec3D(-1, 1, -1); break;
    case 7: camera.eye = t - (r * third) * Vec3D(1, 1, 1); camera.up = third * Vec3D(1, -1, 1); break;
    // Nothing has been written to the camera yet on this path.
    default: return false;
    }
    return true;
}

Camera SphereCamera(const Vec3D& centre, double radius, bool perspective)
{
    // For radius 1 this is about 5.55 + 1 = 6.55, with near about 4.80 and far about 8.30. The
    // radius must be positive: at 0 the eye falls on the target and both planes are 0.
    const double d = kFitDepthRadii * radius / std::tan(kFitHalfAngle) + radius;
    Camera camera;
    camera.eye = centre + Vec3D(0.0, 0.0, d);
    camera.centre = centre;
    camera.up = Vec3D(0.0, 1.0, 0.0);
    camera.fieldOfView = 35.0;
    camera.nearDist = d - kFitDepthRadii * radius;
    camera.farDist = d + kFitDepthRadii * radius;
    camera.perspective = perspective;
    return camera;
}

Camera SphereCameraAlong(const Vec3D& centre, double radius, const Camera& view)
{
    Camera camera = SphereCamera(centre, radius, view.perspective);
    const Vec3D back = view.eye - view.centre;
    const double length = back.Length();
    // The negated comparison also catches a NaN length, which a plain length <= 0 would let
    // through.
    if (!(length > 0.0) || !std::isfinite(length)) return camera;
    const Vec3D dir = back * (1.0 / length);
    // Removes the part of up along the direction: up (1, 1, 0) with dir (0, 1, 0) leaves (1, 0,
    // 0).
    const Vec3D up = view.up - dir * view.up.Dot(dir);
    const double upLength = up.Length();
    if (!(upLength > 1e-9 * std::max(1.0, view.up.Length()))) return camera;
    const double d = (camera.eye - camera.centre).Length();
    camera.eye = centre + dir * d;
    camera.up = up * (1.0 / upLength);
    return camera;
}

Camera BoxCamera(const Vec3D& centre, const Vec3D& halfSizes, const Vec3D& side, const Vec3D& up,
                 double fieldOfView, bool perspective)
{
    const Vec3D view = side.Cross(up).Normalized();
    const double m = std::max(halfSizes.x, halfSizes.y);
    const double depth = halfSizes.z;
    // Dividing by 360 rather than 180 halves the angle. A parallel camera uses the fixed angle, so
    // its field of view may be 0 without a division by zero below.
    const double t = perspective ? std::tan(fieldOfView * M_PI / 360.0) : std::tan(kFitHalfAngle);
    const double d = 1.1 * m / t;
    // The floor of m / 5 keeps near and far apart for a box without depth. Half-sizes (2, 0.5,
    // 0.25) at 30 degrees give d about 8.21, c = 0.4, near about 7.91 and far about 9.31.
    const double c = std::max(depth, m / 5.0);
    Camera camera;
    camera.eye = centre + (d + depth) * view;
    camera.centre = centre;
    camera.up = up;
    camera.fieldOfView = fieldOfView;
    camera.nearDist = d + c - kFitDepthRadii * c;
    camera.farDist = d + c + kFitDepthRadii * c;
    camera.perspective = perspective;
    return camera;
}

Camera FlatCamera(double xmin, double xmax, double ymin, double ymax)
{
    const double cx = 0.5 * (xmin + xmax);
    const double cy = 0.5 * (ymin + ymax);
    // Only the larger extent counts: 10 by 4 gives 11 / 0.64 = 17.1875, and the planes one unit
    // either side enclose z = 0.
    const double a = 1.1 * std::max(xmax - xmin, ymax - ymin) / 0.64;
    Camera camera;
    camera.eye = Vec3D(cx, cy, a);
    camera.centre = Vec3D(cx, cy, 0.0);
    camera.up = Vec3D(0.0, 1.0, 0.0);
    camera.fieldOfView = 0.0;
    camera.nearDist = a - 1.0;
    camera.farDist = a + 1.0;
    camera.perspective = false;
    return camera;
}

}  // namespace KelCameraMotion
