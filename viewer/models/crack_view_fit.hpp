#pragma once
// The camera of the viewer's saved crack view: the box of the whole grown crack (every front of
// its history) seen along the crack normal and fitted, with a margin, into the part of the 3-D
// view that the legend in its top-left corner leaves free, so that the legend never covers the
// crack. Free of any toolkit. Pixels are the view's, origin top left, y downwards; lengths are
// model units.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/views/camera.hpp"
#include "viewer/models/crack_post.hpp"

namespace Viewer {

/// A rectangle of the view in pixels; empty when it has no width or no height.
struct ViewRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool Empty() const { return !(Width() > 0.0) || !(Height() > 0.0); }
};
/// Whether the insides of two rectangles meet (rectangles that only touch do not).
bool Overlap(const ViewRect& a, const ViewRect& b);

/// The pixels a point takes in a width x height view through `camera`, as the display projects
/// it; false for a point on or behind the eye of a perspective camera.
bool ProjectToView(const KELView::Camera& camera, int width, int height, const KTools::Vec3D& point, double& x,
                   double& y);
/// The smallest rectangle holding the projections of the eight corners of `frame`'s box.
ViewRect ProjectedBox(const KELView::Camera& camera, int width, int height, const CrackPost::SweptFrame& frame);

/// The share of the free part kept empty on each side of the fitted crack.
inline constexpr double kCrackViewMargin = 0.05;
/// The pixels between the legend and the free part.
inline constexpr double kLegendGap = 4.0;

/// The camera looking along frame.axes[2] (axes[0] to the right, axes[1] up) that shows the
/// whole box of `frame` inside `region` of a width x height view, kCrackViewMargin of the
/// region's size to spare on each side, the box's middle at the region's middle. False (camera
/// untouched) when the region or the view is empty or the box is not finite.
bool CameraInRegion(const CrackPost::SweptFrame& frame, int width, int height, const ViewRect& region,
                    double fieldOfView, bool perspective, KELView::Camera& camera);

/// The crack view's camera for a width x height view that shows `legend` (empty: no legend;
/// the viewer puts it in the top-left corner, the user may drag it): the box fitted into the
/// strip of the view right of, below, left of or above the legend, whichever shows it largest;
/// the whole view without a legend, or when the legend leaves no strip. Field of view 35 degrees, in perspective. False (camera untouched) when the
/// crack has no swept surface or the view is empty.
bool CrackViewCamera(const CrackPost& crack, int width, int height, const ViewRect& legend, KELView::Camera& camera);

}  // namespace Viewer
