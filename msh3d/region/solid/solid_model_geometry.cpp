// Moving a vertex of the solid model and bringing one face's geometry along.
#include <cstdlib>

#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::BSpline3D;
using KTools::CubicBezSurf;
using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

namespace {

// Barycentric weights (v, w, u) of the ten control points with respect to corners 0, 1, 2,
// times 3, in the patch's control-point order.
constexpr int kBernstein[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                                   {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};
// These are the rows of kBernstein holding a single 3, so the patch passes through these control
// points at its corners.
constexpr int kCornerPoint[3] = {0, 6, 9};
const Vec2D kCornerParams[3] = {Vec2D(0.0, 1.0), Vec2D(0.0, 0.0), Vec2D(1.0, 0.0)};

// Weight of corner c at (u, v): v, 1 - u - v, u.
double CornerWeight(int c, double u, double v)
{
    return c == 0 ? v : (c == 1 ? 1.0 - u - v : u);
}

Vec2D ClosestParams(const CubicBezSurf& surface, const Vec3D& x)
{
    Vec2D uv;
    Vec3D point;
    surface.ClosestPoint(x, uv, point, true);
    return uv;
}

}  // namespace

// A side vertex slides its parameters over an unchanged surface. A corner deforms the surface, so
// the parameters and parameter curves are then projected onto the new shape.
void SolidModel::MoveFaceVertex(int faceId, int vertexId, const Vec3D& point)
{
    TrimmedFace* g = faceGeometry.Lookup(std::abs(faceId));
    if (g == nullptr) return;
    // The point is stored before the boundary checks, so it changes even when the vertex is not on
    // this face. The corner case reads it back through vertices.
    if (Vertex* vertex = vertices.Lookup(vertexId)) vertex->point = point;
    const int n = g->vertexIds.Count();
    int i = -1;
    for (int k = 0; k < n && i < 0; ++k)
        if (g->vertexIds[k] == vertexId) i = k;
    if (i < 0 || g->paramCurves.Count() < n || g->params.Count() < n) return;
    int c = -1;
    for (int k = 0; k < 3 && c < 0; ++k)
        if (g->cornerIds[k] == vertexId) c = k;
    // Side k runs from vertex k to vertex k + 1, so the vertex ends side before and begins side i.
    // With n = 4 and i = 0, before is 3.
    const int before = (i + n - 1) % n;

    if (c < 0) {
        // A side vertex: the surface stays; the vertex's parameters and its two sides move.
        const Vec2D old = g->params[i];
        double u = 1.0 / 3.0;
        double v = 1.0 / 3.0;
        Vec3D onSurface;
        double distance = 0.0;
        g->surface.IntersectLine(point, onSurface, u, v, distance, true, 1e-12, 0.0);
        g->params[i] = Vec2D(u, v);
        const Vec3D delta(u - old.x, v - old.y, 0.0);
        {
            const BSpline3D& side = g->paramCurves[i];
            const int m = side.SpanCount();
            List<Vec3D> pts;
            // The shift fades linearly: with m = 4 the samples move by 1, 0.75, 0.5, 0.25 and 0
            // times delta, so the far end stays put.
            for (int k = 0; k <= m; ++k) pts.Append(side.Evaluate(double(k) / m) + delta * (1.0 - double(k) / m));
            g->paramCurves[i] = BSpline3D(pts, false);
        }
        {
            const BSpline3D& side = g->paramCurves[before];
            const int m = side.SpanCount();
            List<Vec3D> pts;
            // The ramp is reversed because this side ends at the vertex.
            for (int k = 0; k <= m; ++k) pts.Append(side.Evaluate(double(k) / m) + delta * (double(k) / m));
            g->paramCurves[before] = BSpline3D(pts, false);
        }
    } else {
        // A corner: the triangle deforms by d times the corner's barycentric weight, so the
        // corner moves by d and the opposite side stays.
        const CubicBezSurf old = g->surface;
        // Measured from the surface's own corner, not the vertex's former point, so the new corner
        // lands on point even if the two differed.
        const Vec3D d = point - old.ControlPoint(kCornerPoint[c]);
        CubicBezSurf moved = old;
        // For c = 0, control point 1 moves by 2/3 of d and points 6 to 9 stay.
        for (int k = 0; k < 10; ++k)
            moved.SetControlPoint(k, old.ControlPoint(k) + d * (kBernstein[k][c] / 3.0));
        g->surface = moved;
        for (int j = 0; j < n; ++j) {
            const Vertex* boundary = vertices.Lookup(g->vertexIds[j]);
            if (boundary != nullptr) g->params[j] = ClosestParams(g->surface, boundary->point);
        }
        // Read before the loop replaces side i; this one count sets the sampling of every side.
        const int segments = g->paramCurves[i].SpanCount();
        for (int j = 0; j < g->paramCurves.Count(); ++j) {
            List<Vec3D> pts;
            for (int k = 0; k <= segments; ++k) {
                const Vec3D q = g->paramCurves[j].Evaluate(double(k) / segments);
                // The curve's parameters belong to the old surface, so each sample is evaluated
                // there before being projected onto the new one.
                const Vec2D uv = ClosestParams(g->surface, old.Evaluate(q.x, q.y));
                pts.Append(Vec3D(uv.x, uv.y, 0.0));
            }
            g->paramCurves[j] = BSpline3D(pts, false);
        }
        const Vec2D onOld = ClosestParams(old, point);
        const double shiftU = onOld.x - kCornerParams[c].x;
        const double shiftV = onOld.y - kCornerParams[c].y;
        if (g->edgeCurves.Count() == n) {
            // Slides x along the old surface by the corner's parameter shift, faded by its weight.
            // For c = 0 and a shift of (0, -0.2), a point at (0, 0.5) has weight 0.5 and goes to
            // (0, 0.4).
            auto shifted = [&](const Vec3D& x) {
                const Vec2D mn = ClosestParams(old, x);
                const double w = CornerWeight(c, mn.x, mn.y);
                return old.Evaluate(mn.x + shiftU * w, mn.y + shiftV * w);
            };
            for (const int side : {before, i}) {
                CartEdge& edge = g->edgeCurves[side];
                const Vertex* from = vertices.Lookup(g->vertexIds[side]);
                const Vertex* to = vertices.Lookup(g->vertexIds[(side + 1) % n]);
                if (from == nullptr || to == nullptr) continue;
                if (edge.isBezier) {
                    // The ends come straight from the vertices, so the curve is not left ending at
                    // the corner's former position.
                    const Vec3D through[4] = {from->point, shifted(edge.Evaluate(1.0 / 3.0)),
                                              shifted(edge.Evaluate(2.0 / 3.0)), to->point};
                    const KTools::CubicBezCurve curve(through, 1);
                    edge = CartEdge(curve.P);
                } else {
                    const int m = edge.spline.SpanCount();
                    List<Vec3D> pts;
                    pts.Append(from->point);
                    for (int k = 1; k < m; ++k) pts.Append(shifted(edge.spline.Evaluate(double(k) / m)));
                    pts.Append(to->point);
                    CartEdge fresh;
                    fresh.spline = BSpline3D(pts, false);
                    edge = fresh;
                }
            }
        }
    }
    // Applies to both cases, and comes last so that the curves are built from the updated face.
    if (g->edgeCurves.Count() == 0) g->BuildEdgeCurves(-1.0);
}

}  // namespace Msh3D
