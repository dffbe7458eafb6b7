/*
 * Turns pixels, pick rays and camera values into new values, without keeping state between calls.
 * The figure builders pass canvas coordinates through OverlayPoint first, so their later geometry
 * works with y upwards. For a zoom box, the pixel helpers supply the centre and the fitted side,
 * and ZoomBoxCamera needs the rays picked through the centre and a corner. Measurement texts are
 * assembled from lines that may be empty. DecideCentrePick compares two world points using a
 * tolerance from PixelSizeAtDepth.
 */
#include "gui/command_logic/view_picking.hpp"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "ktools/io/message_catalog.hpp"

namespace ViewPicking {

using KTools::String;
using KTools::Vec2D;
using KTools::Vec3D;

// ---- screen overlay figures ----

Vec2D OverlayPoint(double x, double y, int height) { return Vec2D(x, height - y); }

std::vector<ScreenLine> RectangleLines(int x0, int y0, int x1, int y1, int height)
{
    const Vec2D a = OverlayPoint(x0, y0, height);
    const Vec2D b = OverlayPoint(x1, y0, height);
    const Vec2D c = OverlayPoint(x1, y1, height);
    const Vec2D d = OverlayPoint(x0, y1, height);
    return {{a, b}, {b, c}, {c, d}, {d, a}};
}

int CircleSegmentCount(double r)
{
    // The negated test also turns away NaN. A positive radius can still give 0 by truncation: r =
    // 0.009 gives 0.94, hence 0.
    if (!(r > 0.0)) return 0;
    return static_cast<int>(10.0 * std::sqrt(r));
}

std::vector<ScreenLine> CircleLines(int cx, int cy, double r, int height)
{
    const int n = CircleSegmentCount(r);
    std::vector<ScreenLine> lines;
    // Must come before the step is computed, which divides by n.
    if (n == 0) return lines;
    lines.reserve(static_cast<std::size_t>(n));
    const Vec2D centre = OverlayPoint(cx, cy, height);
    const double step = 2.0 * std::numbers::pi / n;
    Vec2D previous = centre + Vec2D(r, 0.0);
    for (int i = 1; i <= n; ++i) {
        // The last vertex is the first one again, so that the polyline closes exactly.
        const Vec2D next = i == n ? centre + Vec2D(r, 0.0)
                                  : centre + Vec2D(r * std::cos(i * step), r * std::sin(i * step));
        lines.push_back({previous, next});
        previous = next;
    }
    return lines;
}

std::vector<ScreenLine> ArrowLines(int x0, int y0, int x1, int y1, int height)
{
    const Vec2D start = OverlayPoint(x0, y0, height);
    const Vec2D end = OverlayPoint(x1, y1, height);
    const double a = std::atan2(end.y - start.y, end.x - start.x);
    const double c = std::cos(a);
    const double s = std::sin(a);
    // The offset (10, 4) turned by the shaft's angle; right is (10, -4) turned likewise. Both
    // point from start towards end, so they are added at the start and subtracted at the end. An
    // arrow of no length has angle 0 and still gets its strokes.
    const Vec2D left(10.0 * c - 4.0 * s, 10.0 * s + 4.0 * c);
    const Vec2D right(10.0 * c + 4.0 * s, 10.0 * s - 4.0 * c);
    return {{start, end}, {start, start + left}, {start, start + right}, {end, end - right}, {end, end - left}};
}

// ---- zoom box ----

bool ZoomBoxIsEmpty(int x0, int y0, int x1, int y1) { return x0 == x1 && y0 == y1; }

void ZoomBoxCentrePixel(int x0, int y0, int x1, int y1, int& x, int& y)
{
    x = (x0 + x1) / 2;
    y = (y0 + y1) / 2;
}

// The comparison is strict, so a square box is fitted by its height.
bool ZoomBoxIsWide(int x0, int y0, int x1, int y1) { return std::abs(x1 - x0) > std::abs(y1 - y0); }

std::optional<KELView::Camera> ZoomBoxCamera(const KELView::Camera& camera, bool wide, const Vec3D& centreNear,
                                             const Vec3D& centreFar, const Vec3D& cornerNear, const Vec3D& cornerFar)
{
    // 1. The target onto the centre ray, at the point of the ray nearest to it; the eye follows.
    const Vec3D ray1 = centreFar - centreNear;
    // k is the ray parameter of the perpendicular's foot and is not clamped to the near and far
    // points. For near (1, 0, 5), far (3, 0, -5) and target (0, 0, 0), k = 48 / 104 = 0.46, which
    // gives p = (1.92, 0, 0.38).
    const double ray1Square = ray1.Dot(ray1);
    if (!(ray1Square > 0.0)) return std::nullopt;
    const double k = (camera.centre - centreNear).Dot(ray1) / ray1Square;
    const Vec3D p = centreNear + k * ray1;
    const Vec3D shiftedEye = camera.eye + (p - camera.centre);

    // 2. Where the corner's ray meets the plane through the new target across the view line.
    const Vec3D f = (p - shiftedEye).Normalized();
    // No view direction exists when the eye sits on the target, and the plane below needs f as its
    // normal.
    if (f == Vec3D()) return std::nullopt;
    const Vec3D ray2 = cornerFar - cornerNear;
    const double across = ray2.Dot(f);
    if (across == 0.0) return std::nullopt;
    // Example: p = (0, 0, 0), f = (0, 0, -1) and a corner ray from (3, 0, 9) to (3, 0, -9) give 9
    // / 18 = 0.5, so q = (3, 0, 0).
    const Vec3D q = cornerNear + ((p - cornerNear).Dot(f) / across) * ray2;

    // 3. The half-extent of the box on the target plane, along the fitted side.
    const double halfExtent = wide ? (p - q).Dot(f.Cross(camera.up).Normalized()) : (p - q).Dot(camera.up);

    // 4. The distance at which that half-extent fills half the field of view.
    const double distance = std::abs(halfExtent) / std::tan(camera.fieldOfView * 0.5 * 0.017453293);
    // Catches a box flat along the fitted side, whose distance is 0, and a field of view for which
    // the division gives infinity or NaN.
    if (!std::isfinite(distance) || !(distance > 0.0)) return std::nullopt;

    KELView::Camera zoomed = camera;
    zoomed.eye = p - distance * f;
    zoomed.centre = p;

    // 5. The near plane moves with the eye; a plane that would lie behind it sits at 0.5 % of
    // the viewing distance.
    const double floorDistance = 0.005 * (p - zoomed.eye).Length();
    // Measured from shiftedEye, since the sideways shift changes no depth. Going from distance 10
    // to 3 turns a near distance of 8 into 8 - 7 = 1.
    zoomed.nearDist = camera.nearDist - (shiftedEye - zoomed.eye).Length();
    if (zoomed.nearDist <= 0.0) zoomed.nearDist = floorDistance;
    // Unlike the near distance, the far distance is not shifted; it is replaced only when it is
    // not positive.
    if (zoomed.farDist <= 0.0) zoomed.farDist = floorDistance;
    return zoomed;
}

// ---- measuring ----

Measurement Measure(const Vec3D& first, const Vec3D& second)
{
    Measurement result;
    const Vec3D difference = second - first;
    result.length = difference.Length();
    // Coinciding points skip the division and keep the zero direction.
    if (result.length > 0.0) result.direction = difference * (1.0 / result.length);
    return result;
}

namespace {

String PointLine(const char* format, const Vec3D& point)
{
    // The translated text is itself the format, so a catalogue entry must keep three
    // floating-point conversions in the same order.
    return String::Format(KTools::Translate(format), point.x, point.y, point.z);
}

String NodeLine(const char* format, int nodeId)
{
    // Returning an empty string lets callers join the lines without testing for an id. Id 0 is a
    // real node and is printed.
    if (nodeId < 0) return String();
    return String::Format(KTools::Translate(format), nodeId);
}

}  // namespace

String SelectedPointText(const PickedPoint& first)
{
    return NodeLine("Node ID: %d\n", first.nodeId) + PointLine("Selected Point: (%g, %g, %g)\n", first.point);
}

String MeasurementText(const PickedPoint& first, const PickedPoint& second)
{
    const Measurement measured = Measure(first.point, second.point);
    return String::Format(KTools::Translate("Length: %g\n"), measured.length) +
           NodeLine("First Node ID: %d\n", first.nodeId) + PointLine("First Point: (%g, %g, %g)\n", first.point) +
           NodeLine("Second Node ID: %d\n", second.nodeId) +
           PointLine("Second Point: (%g, %g, %g)\n", second.point) +
           PointLine("Direction: (%g, %g, %g)", measured.direction);
}

// ---- rotation centre ----

KELView::Camera CameraTargeting(const KELView::Camera& camera, const Vec3D& centre)
{
    KELView::Camera moved = camera;
    // Eye and target shift by the same vector, which keeps the viewing direction and distance.
    moved.eye = camera.eye + (centre - camera.centre);
    moved.centre = centre;
    return moved;
}

double PixelSizeAtDepth(const Vec3D& nearPoint, const Vec3D& farPoint, double nearSize, double farSize,
                        const Vec3D& point)
{
    const Vec3D ray = farPoint - nearPoint;
    const double rayLength = ray.Length();
    if (!(rayLength > 0.0)) return nearSize;
    const Vec3D direction = ray * (1.0 / rayLength);
    // Linear in depth along the ray and not clamped, so a point outside the two planes is
    // extrapolated. Sizes 0.01 and 0.05 give 0.03 halfway.
    return nearSize + (farSize - nearSize) * (point - nearPoint).Dot(direction) / rayLength;
}

CentreAction DecideCentrePick(const std::optional<Vec3D>& picked, const std::optional<Vec3D>& centre,
                              const Vec3D& nearPoint, const Vec3D& farPoint, double nearSize, double farSize)
{
    // Tested first, so a click on empty space clears even when no centre is set.
    if (!picked) return CentreAction::Clear;
    if (!centre) return CentreAction::Set;
    const double tolerance = PixelSizeAtDepth(nearPoint, farPoint, nearSize, farSize, *centre);
    // The limit itself counts as a hit. With a tolerance of 0.03, a pick 0.028 away removes the
    // centre and one 0.031 away moves it.
    return (*picked - *centre).Length() <= tolerance ? CentreAction::Remove : CentreAction::Move;
}

}  // namespace ViewPicking
