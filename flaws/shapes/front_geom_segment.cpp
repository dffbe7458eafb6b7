/*
 * Turns samples or coefficients into one stored form, four Bezier coefficients per quantity, which
 * DraftAt evaluates and the two curve getters hand on. Samples pass through ThroughToControl, once
 * per axis for vectors. Coefficients are stored as they come, so the caller must pick the flag
 * that matches its data.
 */
#include "flaws/shapes/front_geom_segment.hpp"

namespace {

// Bezier coefficients of the cubic through p0..p3 at t = 0, 1/3, 2/3, 1 (per component):
//   c0 = p0, c3 = p3, a = p1 - (8 p0 + p3) / 27, b = p2 - (p0 + 8 p3) / 27,
//   c1 = 3a - 1.5b, c2 = 3b - 1.5a.
void ThroughToControl(const double* p, double* c)
{
    // Take the samples 0, 1/3, 2/3, 1 of a straight line: a = 8/27 and b = 10/27, so c1 = 9/27 and
    // c2 = 18/27, the evenly spaced coefficients of that line.
    const double a = p[1] - (8.0 * p[0] + p[3]) / 27.0;
    const double b = p[2] - (p[0] + 8.0 * p[3]) / 27.0;
    c[0] = p[0];
    c[1] = 3.0 * a - 1.5 * b;
    c[2] = 3.0 * b - 1.5 * a;
    c[3] = p[3];
}

void ThroughToControl(const KTools::Vec3D* p, KTools::Vec3D* c)
{
    // All of p is read before c is written, so both may name the same array.
    double in[3][4];
    double out[3][4];
    for (int k = 0; k < 4; ++k) {
        in[0][k] = p[k].x;
        in[1][k] = p[k].y;
        in[2][k] = p[k].z;
    }
    for (int axis = 0; axis < 3; ++axis) ThroughToControl(in[axis], out[axis]);
    for (int k = 0; k < 4; ++k) c[k] = KTools::Vec3D(out[0][k], out[1][k], out[2][k]);
}

}  // namespace

FrontGeomSegment::FrontGeomSegment(const KTools::Vec3D* points, const KTools::Vec3D* localX, const double* drafts,
                                   bool onCurve)
{
    if (onCurve) {
        ThroughToControl(points, curve);
        ThroughToControl(localX, local_x);
        has_draft = !(drafts[0] == 0.0 && drafts[1] == 0.0 && drafts[2] == 0.0 && drafts[3] == 0.0);
        // When skipped, draft keeps the zeros of its member initialiser.
        if (has_draft) ThroughToControl(drafts, draft);
    } else {
        for (int k = 0; k < 4; ++k) {
            curve[k] = points[k];
            local_x[k] = localX[k];
            draft[k] = drafts[k];
        }
    }
}

FrontGeomSegment::FrontGeomSegment(const KTools::CubicBezCurve& positionCurve,
                                   const KTools::CubicBezCurve& directionCurve)
{
    for (int k = 0; k < 4; ++k) {
        curve[k] = positionCurve.P[k];
        local_x[k] = directionCurve.P[k];
    }
}

double FrontGeomSegment::DraftAt(double t) const
{
    if (!has_draft) return 0.0;
    const double s = 1.0 - t;
    return s * s * s * draft[0] + 3.0 * s * s * t * draft[1] + 3.0 * s * t * t * draft[2] + t * t * t * draft[3];
}

KTools::CubicBezCurve FrontGeomSegment::frontCurve() const { return KTools::CubicBezCurve(curve, 0); }

KTools::CubicBezCurve FrontGeomSegment::dirCurve() const { return KTools::CubicBezCurve(local_x, 0); }
