#pragma once
// The toolkit-free side of the view panel's point tools: the camera of a zoom box, the rubber-band
// figures of the screen overlay as lists of pixel lines, the results and texts of a measurement
// between picked surface points, and the rotation-centre decisions. Pixels are canvas pixels;
// world quantities are model units; angles of the figures are radians.
#include <optional>
#include <vector>

#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/views/camera.hpp"

namespace ViewPicking {

// ---- screen overlay figures ----

/// One line of the screen overlay, in the overlay's own pixels: y counted upwards from the
/// bottom of the canvas (a canvas pixel (x, y) is drawn at (x, height - y)).
struct ScreenLine {
    KTools::Vec2D from;
    KTools::Vec2D to;
};

/// The canvas pixel (x, y downwards) as an overlay position in a canvas `height` pixels tall.
KTools::Vec2D OverlayPoint(double x, double y, int height);

/// The four sides of the box with corners (x0, y0) and (x1, y1), canvas pixels: (x0, y0)-(x1, y0),
/// (x1, y0)-(x1, y1), (x1, y1)-(x0, y1), (x0, y1)-(x0, y0).
std::vector<ScreenLine> RectangleLines(int x0, int y0, int x1, int y1, int height);

/// Number of segments of a drawn circle of radius r pixels: int(10 sqrt(r)); 0 for r <= 0.
int CircleSegmentCount(double r);

/// The closed polyline of a circle about the canvas pixel (cx, cy): CircleSegmentCount(r)
/// segments starting at (cx + r, cy), turning by 2 pi / n per segment (counter-clockwise in
/// overlay pixels). Empty for n = 0.
std::vector<ScreenLine> CircleLines(int cx, int cy, double r, int height);

/// The arrow from canvas pixel (x0, y0) to (x1, y1): the shaft, then two head strokes at the
/// start and two at the end, each reaching 10 pixels along the shaft and 4 pixels to one side.
std::vector<ScreenLine> ArrowLines(int x0, int y0, int x1, int y1, int height);

// ---- zoom box ----

/// True when the box has no extent at all (released on the press pixel). Such a box leaves the
/// view as it is: fitting it would put the eye on the target.
bool ZoomBoxIsEmpty(int x0, int y0, int x1, int y1);

/// The pixel whose pick ray passes through the box's centre (integer halves).
void ZoomBoxCentrePixel(int x0, int y0, int x1, int y1, int& x, int& y);

/// True when the box is fitted by its horizontal half-width (wider than tall), false when by
/// its vertical half-height.
bool ZoomBoxIsWide(int x0, int y0, int x1, int y1);

/// The camera that zooms `camera` onto a box: the target moves onto the centre ray (near point
/// centreNear, far point centreFar) at the target's depth, and the eye moves along the view line
/// until the box corner's ray (cornerNear, cornerFar) meets the target plane at the edge of the
/// field of view; `wide` as ZoomBoxIsWide. Up, field of view and projection stay. No camera
/// (leave the view unchanged) when the fit is degenerate: eye on the target, a corner ray
/// parallel to the target plane, or a box of no extent along the fitted side.
std::optional<KELView::Camera> ZoomBoxCamera(const KELView::Camera& camera, bool wide,
                                             const KTools::Vec3D& centreNear, const KTools::Vec3D& centreFar,
                                             const KTools::Vec3D& cornerNear, const KTools::Vec3D& cornerFar);

// ---- measuring ----

/// A surface point picked under the mouse and the id of its node (negative when none).
struct PickedPoint {
    KTools::Vec3D point;
    int nodeId = -1;
};

/// The distance between two picked points and the unit direction from the first to the second
/// (the zero vector when they coincide).
struct Measurement {
    double length = 0.0;
    KTools::Vec3D direction;
};

Measurement Measure(const KTools::Vec3D& first, const KTools::Vec3D& second);

/// The text shown for a measurement whose pointer never moved: "Node ID: %d\n" (only with a
/// node id) and "Selected Point: (%g, %g, %g)\n". Each line passes through the catalogue.
KTools::String SelectedPointText(const PickedPoint& first);

/// The text of a measurement between two points: length, first node id (when there is one),
/// first point, second node id (when there is one), second point, direction. Each line passes
/// through the catalogue.
KTools::String MeasurementText(const PickedPoint& first, const PickedPoint& second);

// ---- rotation centre ----

/// `camera` moved without turning so that its target is `centre`: e + (centre - t), t = centre.
KELView::Camera CameraTargeting(const KELView::Camera& camera, const KTools::Vec3D& centre);

/// World size of one pixel at the depth of `point` along the pick ray from nearPoint to
/// farPoint, interpolated between the pixel's sizes nearSize and farSize at the two planes.
double PixelSizeAtDepth(const KTools::Vec3D& nearPoint, const KTools::Vec3D& farPoint, double nearSize,
                        double farSize, const KTools::Vec3D& point);

/// What a Ctrl + left click on the view does to the rotation centre.
enum class CentreAction {
    Clear,   ///< nothing picked: clear the centre and restore the saved camera
    Set,     ///< first centre: save the camera, mark the point, move the target there
    Move,    ///< another point while a centre is set: move the centre, camera not saved again
    Remove,  ///< the marked centre itself: remove the marker and restore the saved camera
};

/// The action for a click whose pick ray is (nearPoint, farPoint) with one pixel's world sizes
/// nearSize and farSize; `picked` is empty when no surface was hit; `centre` is the centre set,
/// empty when none. The marked centre is hit when the picked point lies within one pixel's
/// world size at the centre's depth.
CentreAction DecideCentrePick(const std::optional<KTools::Vec3D>& picked, const std::optional<KTools::Vec3D>& centre,
                              const KTools::Vec3D& nearPoint, const KTools::Vec3D& farPoint, double nearSize,
                              double farSize);

}  // namespace ViewPicking
