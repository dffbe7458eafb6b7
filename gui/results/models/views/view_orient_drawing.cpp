/*
 * Fills the display groups "crack", "cube" and "plane" with lines, quads and labels placed around
 * the view's origin. Each draw function clears its group and opens it again before adding
 * anything, so a repeated call replaces the drawing. The history overload checks its three indices
 * and hands the point's axes to the overload that does the drawing. Crack geometry goes through
 * OrientLocalPoint, while slip planes, their normals and their directions go through CrystalTimes
 * with the orientation matrix. Pushed colours are popped again before later shapes are added.
 */
#include "gui/results/models/views/view_orient_drawing.hpp"

#include "fracture/growth/resolved_sifs.hpp"
#include "gui/results/models/views/crystal_orient_drawing.hpp"
#include "gui/results/models/views/resolved_slip_labels.hpp"
#include "records/history/crack_growth.hpp"

using KTools::Vec3D;

// The axes are used as given, so axes that are not unit vectors scale the drawing. With axes
// (0,1,0), (0,0,1), (1,0,0) the point (-0.75, 0.05, -1.25) lands at (-1.25, -0.75, 0.05).
Vec3D OrientLocalPoint(const Vec3D axes[3], double x, double y, double z)
{
    return x * axes[0] + y * axes[1] + z * axes[2];
}

void DrawOrientCrack(KELView::DisplayManager& display, const Vec3D axes[3], const ViewOrientSwitches& on)
{
    const auto L = [&](double x, double y, double z) { return OrientLocalPoint(axes, x, y, z); };
    display.ClearGroup("crack");
    display.BeginGroup("crack");
    // A and B lie on the front, C and D on the upper face, E and F on the lower one: the wedge
    // opens to 0.1 at a distance of 0.75 behind the front.
    const Vec3D A = L(0, 0, 1.25), B = L(0, 0, -1.25), C = L(-0.75, 0.05, -1.25), D = L(-0.75, 0.05, 1.25),
                E = L(-0.75, -0.05, -1.25), F = L(-0.75, -0.05, 1.25);
    // Two loops share the edge A-B, which is drawn once: seven lines, not eight.
    display.AddVector(A, B);
    display.AddVector(B, C);
    display.AddVector(C, D);
    display.AddVector(D, A);
    display.AddVector(B, E);
    display.AddVector(E, F);
    display.AddVector(F, A);
    display.AddQuad(A, B, C, D);
    display.AddQuad(A, F, E, B);
    if (on.crackAxis) {
        const Vec3D origin(0, 0, 0);
        const Vec3D tips[3] = {L(1.5, 0, 0), L(0, 1.5, 0), L(0, 0, 1.5)};
        const char* names[3] = {"Xc", "Yc", "Zc"};
        for (int i = 0; i < 3; ++i) {
            display.AddVector(origin, tips[i]);
            display.AddText(tips[i], names[i]);
        }
    }
    if (on.normalPlane) {
        const Vec3D r[4] = {L(0, 1.25, 0), L(1.25, 1.25, 0), L(1.25, -1.25, 0), L(0, -1.25, 0)};
        // The modulo closes the outline: i = 3 joins r[3] back to r[0].
        for (int i = 0; i < 4; ++i) display.AddVector(r[i], r[(i + 1) % 4]);
        display.PushPolyColor(KELView::Color(0.85f, 0.85f, 0.85f, 1.0f));
        display.AddQuad(r[0], r[1], r[2], r[3]);
        display.PopPolyColor();
    }
    display.EndGroup();
}

void DrawOrientCrack(KELView::DisplayManager& display, const CrackGrowth& history, int step, int front,
                     int location, const ViewOrientSwitches& on)
{
    // The order matters: each index is checked before the next test uses it to reach into the
    // history. With 31 points, location 30 passes and 31 fails.
    const bool exists = step >= 0 && step < history.steps.Count() && front >= 0 &&
                        front < history.steps[step].fronts.Count() && location >= 0 &&
                        location < history.steps[step].fronts[front].points.Count();
    if (!exists) {
        // No point to read the axes from: the wedge is left out rather than drawn in a made-up frame.
        display.ClearGroup("crack");
        // Opening and closing the group without content keeps it findable by name, but empty.
        display.BeginGroup("crack");
        display.EndGroup();
        return;
    }
    DrawOrientCrack(display, history.steps[step].fronts[front].points[location].Axes, on);
}

void DrawOrientCube(KELView::DisplayManager& display, const double m[9], const ViewOrientSwitches& on)
{
    const Vec3D origin(0, 0, 0);
    display.ClearGroup("cube");
    display.BeginGroup("cube");
    // The two switches are independent and share one group, so the axes can appear without the
    // cube.
    if (on.materialCube) AddCrystalCubeFrame(display, m, origin, 1.0);
    if (on.materialAxis) AddCrystalAxes(display, m, origin, 1.0);
    display.EndGroup();
}

void OrientPlaneCorners(const double m[9], int plane, Vec3D corners[4])
{
    // No range check here: plane must be 0 to 3.
    const Vec3D n = CrystalTimes(m, ResolvedSifs::kPlaneNormals[plane]).Normalized();
    // u is perpendicular to n, since n.y n.z - n.z n.y = 0. For n along x it becomes zero and all
    // four corners fall on the origin.
    const Vec3D u = Vec3D(0.0, n.z, -n.y).Normalized();
    // u and n are perpendicular unit vectors, so w has length 1.25 and the rectangle measures 2.5
    // by 1.25.
    const Vec3D w = 1.25 * u.Cross(n);
    corners[0] = 1.25 * u;
    corners[1] = -1.25 * u;
    corners[2] = corners[1] + w;
    corners[3] = corners[0] + w;
}

void DrawOrientPlanes(KELView::DisplayManager& display, const double m[9], const ViewOrientSwitches& on)
{
    const Vec3D origin(0, 0, 0);
    display.ClearGroup("plane");
    display.BeginGroup("plane");
    for (int i = 0; i < 4; ++i) {
        if (!on.slipPlanes[i]) continue;
        Vec3D r[4];
        OrientPlaneCorners(m, i, r);
        display.PushVectorColor(KELView::Color(1.0f, 0.0f, 0.0f, 1.0f));
        for (int k = 0; k < 4; ++k) display.AddVector(r[k], r[(k + 1) % 4]);
        display.PopVectorColor();
        const int* rgba = CrystalPlane(i).rgba;
        display.PushPolyColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        display.AddQuad(r[0], r[1], r[2], r[3]);
        display.PopPolyColor();
        // Not normalised, unlike in OrientPlaneCorners: under a rotation the normal's line is
        // sqrt3 long and the slip directions are sqrt2.
        const Vec3D normal = CrystalTimes(m, ResolvedSifs::kPlaneNormals[i]);
        display.AddVector(origin, normal);
        // The label comes from the untransformed indices, so it stays the same however the crystal
        // is turned.
        display.AddText(normal, ResolvedSlip::IndexText(ResolvedSifs::kPlaneNormals[i]));
        for (const Vec3D& d : ResolvedSifs::kSlipDirections[i]) {
            const Vec3D tip = CrystalTimes(m, d);
            display.AddVector(origin, tip);
            display.AddText(tip, ResolvedSlip::IndexText(d));
        }
    }
    display.EndGroup();
}
