#include "gui/prefs/models/view_geometry.hpp"

#include <cmath>

namespace KelViewGeometry {

using KTools::Vec3D;

CanvasSize DiagramCanvasSize(double aspect)
{
    CanvasSize size;
    if (aspect > 1.0) {
        size.width = 400;
        size.height = static_cast<int>(400.0 / aspect);
        if (size.height < 350) {
            size.height = 350;
            size.width = static_cast<int>(350.0 * aspect);
        }
    } else {
        size.height = 400;
        size.width = static_cast<int>(400.0 * aspect);
    }
    return size;
}

double EnclosingRadius(double radius) { return std::sqrt(3.0 * radius * radius); }

double DepthOf(const KELView::Camera& camera, const Vec3D& point)
{
    const Vec3D dir = (camera.centre - camera.eye).Normalized();
    return (point - camera.eye).Dot(dir);
}

double DepthRange(const KELView::Camera& camera, const Vec3D& modelCentre, double enclosingRadius)
{
    double range = DepthOf(camera, modelCentre) + 1.1 * enclosingRadius;
    if (camera.farDist * kFarPush > range) range = camera.farDist * kFarPush;
    return range;
}

KELView::Camera SideCamera(const KELView::Camera& camera, double D, double W, double H)
{
    const Vec3D dir = (camera.centre - camera.eye).Normalized();
    const Vec3D middle = camera.eye + (D / 2.0) * dir;
    const double distance = (D / 2.0) / (W / H) / kParallelHalfHeight;
    KELView::Camera side;
    side.centre = middle;
    side.eye = middle + distance * dir.Cross(camera.up).Normalized();
    side.up = camera.up;
    side.nearDist = 0.0;
    side.farDist = 2.0 * distance;
    side.perspective = false;
    side.fieldOfView = 35.0;
    return side;
}

Outline FrustumOutline(const KELView::Camera& camera, const KELView::Camera& side, double W, double H)
{
    Outline outline;
    if (camera.perspective) {
        outline.c = 0.0;
        outline.d = W * std::tan(camera.fieldOfView * 0.0087266);
    } else {
        const double sideDistance = (side.eye - side.centre).Length();
        const double value = sideDistance > 0.0 ? (H / 2.0) * (camera.centre - camera.eye).Length() / sideDistance : 0.0;
        outline.c = outline.d = value;
    }
    return outline;
}

double ColumnDepth(int x, double D, double W) { return x * D / W; }

int DepthColumn(double depth, double D, double W) { return static_cast<int>(depth / D * W); }

double SmallestNear(double D, double W) { return ColumnDepth(kHandleMargin, D, W); }

Vec3D CentreAtDepth(const Vec3D& eye, const Vec3D& dir, const Vec3D& nearPoint, int m, double D, double W,
                    const Vec3D& current)
{
    const double nearDepth = (nearPoint - eye).Dot(dir);
    if (!(nearDepth != 0.0) || !std::isfinite(nearDepth)) return current;
    const double s = (m * D / W) / nearDepth;
    if (!std::isfinite(s)) return current;
    return eye + s * (nearPoint - eye);
}

KELView::Camera LookingAt(const KELView::Camera& camera, const Vec3D& target)
{
    KELView::Camera moved = camera;
    moved.eye = camera.eye + (target - camera.centre);
    moved.centre = target;
    return moved;
}

}  // namespace KelViewGeometry
