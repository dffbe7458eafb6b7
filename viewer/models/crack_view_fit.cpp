#include "viewer/models/crack_view_fit.hpp"

#include <algorithm>
#include <cmath>

namespace Viewer {

namespace {

// Half the vertical field of view's tangent per degree, with the display's own factor.
constexpr double kHalfDegree = 0.008726646;
// A parallel view shows this many times the eye's distance to its target from the middle to
// the top edge, as the display draws it.
constexpr double kParallelHalfHeight = 0.32;

bool Finite(const KTools::Vec3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool Overlap(const ViewRect& a, const ViewRect& b)
{
    if (a.Empty() || b.Empty()) return false;
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool ProjectToView(const KELView::Camera& camera, int width, int height, const KTools::Vec3D& point, double& x,
                   double& y)
{
    if (width <= 0 || height <= 0) return false;
    const KTools::Vec3D forward = (camera.centre - camera.eye).Normalized();
    const KTools::Vec3D side = forward.Cross(camera.up).Normalized();
    const KTools::Vec3D up = side.Cross(forward);
    const KTools::Vec3D d = point - camera.eye;
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    double nx = 0.0, ny = 0.0;
    if (camera.perspective) {
        const double depth = forward.Dot(d);
        if (!(depth > 0.0)) return false;
        const double t = std::tan(camera.fieldOfView * kHalfDegree);
        nx = side.Dot(d) / (depth * t * ratio);
        ny = up.Dot(d) / (depth * t);
    } else {
        const double h = kParallelHalfHeight * (camera.eye - camera.centre).Length();
        nx = side.Dot(d) / (h * ratio);
        ny = up.Dot(d) / h;
    }
    x = (nx + 1.0) * 0.5 * width;
    y = height - (ny + 1.0) * 0.5 * height;
    return std::isfinite(x) && std::isfinite(y);
}

ViewRect ProjectedBox(const KELView::Camera& camera, int width, int height, const CrackPost::SweptFrame& frame)
{
    ViewRect box;
    bool first = true;
    for (int corner = 0; corner < 8; ++corner) {
        const double sizes[3] = {frame.extents.x, frame.extents.y, frame.extents.z};
        KTools::Vec3D p = frame.centre;
        for (int a = 0; a < 3; ++a) p += (((corner >> a) & 1) ? 0.5 : -0.5) * sizes[a] * frame.axes[a];
        double x = 0.0, y = 0.0;
        if (!ProjectToView(camera, width, height, p, x, y)) continue;
        box.left = first ? x : std::min(box.left, x);
        box.right = first ? x : std::max(box.right, x);
        box.top = first ? y : std::min(box.top, y);
        box.bottom = first ? y : std::max(box.bottom, y);
        first = false;
    }
    return box;
}

bool CameraInRegion(const CrackPost::SweptFrame& frame, int width, int height, const ViewRect& region,
                    double fieldOfView, bool perspective, KELView::Camera& camera)
{
    if (width <= 0 || height <= 0 || region.Empty()) return false;
    if (!Finite(frame.centre) || !Finite(frame.extents)) return false;
    const KTools::Vec3D side = frame.axes[0].Normalized();
    const KTools::Vec3D up = frame.axes[1].Normalized();
    const KTools::Vec3D normal = side.Cross(up).Normalized();
    const double h1 = 0.5 * std::fabs(frame.extents.x);
    const double h2 = 0.5 * std::fabs(frame.extents.y);
    const double h3 = 0.5 * std::fabs(frame.extents.z);

    // The region less its margin, as offsets from the middle of the view (x right, y up).
    const double halfW = 0.5 * region.Width() * (1.0 - 2.0 * kCrackViewMargin);
    const double halfH = 0.5 * region.Height() * (1.0 - 2.0 * kCrackViewMargin);
    const double ax = 0.5 * (region.left + region.right) - 0.5 * width;
    const double ay = 0.5 * height - 0.5 * (region.top + region.bottom);
    const double farX = std::fabs(ax) + halfW;  // the farther edge's distance from the middle
    const double farY = std::fabs(ay) + halfH;

    // D: the eye's distance to the plane through the box's middle. In perspective a corner at
    // lateral offset o and depth D -/+ h3 lands at o S / (D -/+ h3) pixels from the middle, so
    // the near face bounds D; a parallel view scales every depth alike.
    double distance = 0.0;
    double scale = 0.0;  // pixels per model unit at distance D
    if (perspective) {
        const double s = 0.5 * height / std::tan(fieldOfView * kHalfDegree);
        distance = std::max((h1 * s + farX * h3) / halfW, (h2 * s + farY * h3) / halfH);
        distance = std::max(distance, 1.01 * h3);
        scale = s / distance;
    } else {
        distance = std::max(h1 / halfW, h2 / halfH) * height / (2.0 * kParallelHalfHeight);
        scale = height / (2.0 * kParallelHalfHeight * distance);
    }
    if (!(distance > 0.0) || !std::isfinite(distance)) return false;

    // The target moves off the box's middle so that the middle lands at the region's middle.
    const KTools::Vec3D target = frame.centre - (ax / scale) * side - (ay / scale) * up;
    const double pad = 0.75 * std::max(h3, std::max(h1, h2) / 5.0);
    camera.eye = target + distance * normal;
    camera.centre = target;
    camera.up = up;
    camera.fieldOfView = fieldOfView;
    camera.nearDist = std::max(distance - h3 - pad, 1e-3 * distance);
    camera.farDist = distance + h3 + pad;
    camera.perspective = perspective;
    return true;
}

bool CrackViewCamera(const CrackPost& crack, int width, int height, const ViewRect& legend, KELView::Camera& camera)
{
    if (width <= 0 || height <= 0) return false;
    CrackPost::SweptFrame frame;
    if (!crack.FitFrame(frame)) return false;
    const ViewRect whole{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    KTools::List<ViewRect> regions;
    if (Overlap(legend, whole)) {
        // The strips beside the legend; a legend the user dragged elsewhere leaves others.
        regions.Append(ViewRect{legend.right + kLegendGap, 0.0, whole.right, whole.bottom});
        regions.Append(ViewRect{0.0, legend.bottom + kLegendGap, whole.right, whole.bottom});
        regions.Append(ViewRect{0.0, 0.0, legend.left - kLegendGap, whole.bottom});
        regions.Append(ViewRect{0.0, 0.0, whole.right, legend.top - kLegendGap});
    }
    bool found = false;
    double nearest = 0.0;
    for (const ViewRect& r : regions) {
        KELView::Camera fitted;
        if (!CameraInRegion(frame, width, height, r, 35.0, true, fitted)) continue;
        const double d = (fitted.eye - fitted.centre).Length();
        if (found && d >= nearest) continue;
        found = true;
        nearest = d;
        camera = fitted;
    }
    return found || CameraInRegion(frame, width, height, whole, 35.0, true, camera);
}

}  // namespace Viewer
