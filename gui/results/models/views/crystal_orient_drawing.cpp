/*
 * Draws a crystal's unit cube with its axes and its four slip planes, and keeps the size to draw
 * them at. The nine numbers of m are a 3 x 3 matrix stored row by row: CrystalTimes maps crystal
 * vectors through it, and its columns are the drawn axes a1, a2 and a3. DrawCrystalCube and
 * DrawCrystalPlanes each clear and refill a display group of their own, so one can be redrawn
 * without the other. CrystalSize is separate state: a size between two limits that move together.
 */
#include "gui/results/models/views/crystal_orient_drawing.hpp"

#include <cmath>
#include <string>

using KTools::Vec3D;

namespace {

// Each direction is perpendicular to its plane's normal, for example (1, 1, 1) . (0, 1, -1) = 0.
// New entries must keep this, or the arrows leave the disc.
const CrystalSlipPlane kPlanes[4] = {
    {"$\\left( 111 \\right)$", Vec3D(1, 1, 1), {Vec3D(0, 1, -1), Vec3D(-1, 0, 1), Vec3D(1, -1, 0)}, {255, 184, 77, 255}},
    {"$\\left( 1 \\overline1 \\overline1 \\right)$", Vec3D(1, -1, -1), {Vec3D(0, -1, 1), Vec3D(-1, 0, -1), Vec3D(1, 1, 0)},
     {77, 193, 255, 255}},
    {"$\\left( \\overline1 1 \\overline1 \\right)$", Vec3D(-1, 1, -1), {Vec3D(0, 1, 1), Vec3D(1, 0, -1), Vec3D(-1, -1, 0)},
     {200, 77, 247, 255}},
    {"$\\left( \\overline1 \\overline1 1 \\right)$", Vec3D(-1, -1, 1), {Vec3D(0, -1, -1), Vec3D(1, 0, 1), Vec3D(-1, 1, 0)},
     {255, 80, 77, 255}},
};

// The disc's step angle as the drawing has always used it: nine decimals, not pi/18 in full.
constexpr double kDiscStep = 0.174532925;
// Tied to the step angle: 36 x 0.174532925 = 6.2831853, one full turn. Changing only one of the
// two leaves a gap or an overlap in the disc.
constexpr int kDiscSegments = 36;

Vec3D Unit(const Vec3D& v)
{
    // A zero vector stays zero instead of being divided by its length.
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : Vec3D(0, 0, 0);
}

}  // namespace

// An index outside 0 to 3 is clamped, so -1 gives the first plane and 7 the last.
const CrystalSlipPlane& CrystalPlane(int k) { return kPlanes[k < 0 ? 0 : (k > 3 ? 3 : k)]; }

KTools::String CrystalDirectionLabel(const Vec3D& d)
{
    std::string text = "$";
    // Only the sign of a component reaches the label, so it suits directions made of -1, 0 and 1;
    // a 2 would be shown as 1.
    for (double c : {d.x, d.y, d.z}) {
        if (c < 0.0)
            text += " \\overline 1";
        else if (c == 0.0)
            text += " 0";
        else
            text += " 1";
    }
    text += " $";
    return KTools::String(text.c_str());
}

Vec3D CrystalTimes(const double m[9], const Vec3D& v)
{
    return Vec3D(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                 m[6] * v.x + m[7] * v.y + m[8] * v.z);
}

Vec3D CrystalPickAxis(const Vec3D& n)
{
    if (n.x <= n.y) return n.z < n.x ? Vec3D(0, 0, 1) : Vec3D(1, 0, 0);
    return n.z <= n.y ? Vec3D(0, 0, 1) : Vec3D(0, 1, 0);
}

void AddCrystalCubeFrame(KELView::DisplayManager& display, const double m[9], const Vec3D& anchor, double s)
{
    const Vec3D a1(m[0], m[3], m[6]), a2(m[1], m[4], m[7]), a3(m[2], m[5], m[8]);
    // Maps cube coordinates to space: P(1, 1, 1) is the corner opposite the anchor, at s times the
    // sum of the three columns.
    const auto P = [&](double u, double v, double w) { return anchor + s * (u * a1 + v * a2 + w * a3); };
    // The twelve lines are the cube's edges. The three that start at the anchor run on to 1.4 edge
    // lengths, the same points where AddCrystalAxes puts its labels.
    display.AddVector(anchor, P(0, 0, 1.4));
    display.AddVector(P(0, 0, 1), P(1, 0, 1));
    display.AddVector(P(1, 0, 1), P(1, 0, 0));
    display.AddVector(P(1.4, 0, 0), anchor);
    display.AddVector(P(0, 1, 0), P(0, 1, 1));
    display.AddVector(P(0, 1, 1), P(1, 1, 1));
    display.AddVector(P(1, 1, 1), P(1, 1, 0));
    display.AddVector(P(1, 1, 0), P(0, 1, 0));
    display.AddVector(anchor, P(0, 1.4, 0));
    display.AddVector(P(0, 0, 1), P(0, 1, 1));
    display.AddVector(P(1, 0, 1), P(1, 1, 1));
    display.AddVector(P(1, 0, 0), P(1, 1, 0));

    display.PushPolyColor(KELView::Color(0.9f, 0.9f, 0.9f, 1.0f));
    display.AddQuad(P(0, 0, 0), P(0, 0, 1), P(0, 1, 1), P(0, 1, 0));
    display.AddQuad(P(0, 0, 1), P(1, 0, 1), P(1, 1, 1), P(0, 1, 1));
    display.AddQuad(P(1, 0, 1), P(1, 0, 0), P(1, 1, 0), P(1, 1, 1));
    display.AddQuad(P(1, 0, 0), P(0, 0, 0), P(0, 1, 0), P(1, 1, 0));
    display.AddQuad(P(0, 1, 0), P(0, 1, 1), P(1, 1, 1), P(1, 1, 0));
    display.AddQuad(P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1));
    display.PopPolyColor();
}

void AddCrystalAxes(KELView::DisplayManager& display, const double m[9], const Vec3D& anchor, double s)
{
    const Vec3D tips[3] = {anchor + 1.4 * s * Vec3D(m[0], m[3], m[6]), anchor + 1.4 * s * Vec3D(m[1], m[4], m[7]),
                           anchor + 1.4 * s * Vec3D(m[2], m[5], m[8])};
    const char* names[3] = {"a1", "a2", "a3"};
    for (const Vec3D& tip : tips) display.AddVector(anchor, tip);
    for (int i = 0; i < 3; ++i) display.AddText(tips[i], names[i]);
}

void DrawCrystalCube(KELView::DisplayManager& display, const double m[9], const Vec3D& anchor, double s)
{
    // Clearing first makes a repeated call replace the old cube instead of adding a second one.
    display.ClearGroup("cube");
    display.BeginGroup("cube");
    AddCrystalCubeFrame(display, m, anchor, s);
    AddCrystalAxes(display, m, anchor, s);
    display.EndGroup();
}

void DrawCrystalPlane(KELView::DisplayManager& display, const double m[9], int k, const Vec3D& n,
                      const Vec3D& anchor, double r)
{
    const CrystalSlipPlane& plane = CrystalPlane(k);
    // Both vectors are cross products with n, so they lie in the plane, and Unit makes the disc's
    // radius independent of the length of n. For n = (1, 1, 1) the picked axis is x and e points
    // along (0, 1, -1).
    const Vec3D e = Unit(n.Cross(CrystalPickAxis(n)));
    const Vec3D f = Unit(n.Cross(e));
    display.PushPolyColor(KELView::Color::FromBytes(plane.rgba[0], plane.rgba[1], plane.rgba[2], plane.rgba[3]));
    // The rim starts at angle 0; each step then adds one rim line and one triangle to the centre.
    Vec3D previous = anchor + r * e;
    for (int i = 1; i <= kDiscSegments; ++i) {
        const double theta = i * kDiscStep;
        const Vec3D q = anchor + r * (e * std::cos(theta) + f * std::sin(theta));
        display.AddVector(previous, q);
        display.AddTriangle(previous, q, anchor);
        previous = q;
    }
    for (const Vec3D& d : plane.directions) {
        // The directions have length 1.414, so when m is a rotation the arrows end outside the rim
        // and their labels stay clear of the disc.
        const Vec3D tip = anchor + r * CrystalTimes(m, d);
        display.AddVector(anchor, tip);
        display.AddText(tip, CrystalDirectionLabel(d));
    }
    display.PopPolyColor();
}

void DrawCrystalPlanes(KELView::DisplayManager& display, const double m[9], const bool shown[4], const Vec3D& anchor,
                       double radius)
{
    display.ClearGroup("plane");
    display.BeginGroup("plane");
    // The normal goes through the same matrix as the directions, which keeps both in one plane
    // when m is a rotation. Hidden planes disappear because the group was cleared above.
    for (int k = 0; k < 4; ++k)
        if (shown[k]) DrawCrystalPlane(display, m, k, CrystalTimes(m, CrystalPlane(k).normal), anchor, radius);
    display.EndGroup();
}

CrystalSize CrystalSize::FromRadius(double radius)
{
    // A radius that is zero, negative or NaN fails the comparison and counts as 1. A radius of 20
    // gives limits 2 and 20 and size 10.
    const double R = radius > 0.0 ? radius : 1.0;
    CrystalSize s;
    s.minimum = 0.1 * R;
    s.maximum = R;
    s.size = 0.5 * R;
    return s;
}

void CrystalSize::Scale(double factor, bool divide)
{
    const double range = maximum - minimum;
    // The relative position is taken before the limits change and restored afterwards: 10 between
    // 2 and 20 is 0.444 of the way, and ten times larger it becomes 100 between 20 and 200. Equal
    // limits count as half way.
    const double t = range != 0.0 ? (size - minimum) / range : 0.5;
    minimum = divide ? minimum / factor : minimum * factor;
    maximum = divide ? maximum / factor : maximum * factor;
    size = (1.0 - t) * minimum + t * maximum;
}

void CrystalSize::Larger() { Scale(10.0, false); }

void CrystalSize::Smaller() { Scale(10.0, true); }

void CrystalSize::FineAdjust(int position)
{
    // Position is a percentage of the way between the limits: 25 between 2 and 20 gives 6.5. It is
    // not clamped, so callers must stay within 0 to 100 to keep the size inside them.
    const double a = position / 100.0;
    size = (1.0 - a) * minimum + a * maximum;
}
