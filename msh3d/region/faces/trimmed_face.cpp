/*
 * Builds a face over a whole Bezier triangle and derives geometry along its sides. A side can be
 * held twice: as a parameter curve in (u, v) and as a curve in space, got by sending the parameter
 * curve through the surface. BuildEdgeCurves makes the space curves in one go and only when none
 * are stored, so code that changes the parameter curves has to update or clear them itself. The
 * direction query works from the parameter curve and the surface derivatives instead, and needs no
 * space curves.
 */
#include "msh3d/region/faces/trimmed_face.hpp"

#include <cmath>

namespace Msh3D {

using KTools::BSpline3D;
using KTools::List;
using KTools::Vec2D;
using KTools::Vec3D;

CartEdge::CartEdge(const Vec3D points[4]) : isBezier(true)
{
    for (int i = 0; i < 4; ++i) control[i] = points[i];
}

Vec3D CartEdge::Evaluate(double t) const
{
    if (isBezier) return KTools::CubicBezCurve(control, 0).Evaluate(t);
    return spline.Evaluate(t);
}

TrimmedFace::TrimmedFace(int faceId, const KTools::CubicBezSurf& bezier, const List<int>& loop,
                         const List<BSpline3D>& sideCurves, int regionA, int regionB)
    : id(faceId), surface(bezier), vertexIds(loop), paramCurves(sideCurves), frontRegion(regionA),
      backRegion(regionB)
{
    for (int i = 0; i < 3 && i < loop.Count(); ++i) cornerIds[i] = loop[i];
    // Loop vertex 0 sits at (0, 1), vertex 1 at (0, 0) and vertex 2 at (1, 0), so side 0 runs
    // along u = 0, side 1 along v = 0 and side 2 back along u + v = 1.
    params = {Vec2D(0.0, 1.0), Vec2D(0.0, 0.0), Vec2D(1.0, 0.0)};
    triangles.Append(KTools::UTriple<int>{0, 1, 2});
    edgeTags = {-1, -1, -1};
}

TrimmedFace::TrimmedFace(int faceId, const KTools::CubicBezSurf& bezier, const List<int>& loop,
                         const List<BSpline3D>& sideCurves, int regionA, int regionB,
                         const List<CartEdge>& sideEdges)
    : TrimmedFace(faceId, bezier, loop, sideCurves, regionA, regionB)
{
    edgeCurves = sideEdges;
}

namespace {

Vec3D SurfaceAt(const KTools::CubicBezSurf& surface, const BSpline3D& curve, double t)
{
    const Vec3D uv = curve.Evaluate(t);
    return surface.Evaluate(uv.x, uv.y);
}

BSpline3D SampledCurve(const KTools::CubicBezSurf& surface, const BSpline3D& curve, int segments)
{
    List<Vec3D> points(segments + 1);
    for (int k = 0; k <= segments; ++k)
        points.Append(SurfaceAt(surface, curve, static_cast<double>(k) / segments));
    return BSpline3D(points, false);
}

}  // namespace

void TrimmedFace::BuildEdgeCurves(double tolerance)
{
    if (edgeCurves.Count() != 0 || paramCurves.Count() == 0) return;
    List<CartEdge> built;
    for (const BSpline3D& curve : paramCurves) {
        CartEdge edge;
        const int m = curve.SpanCount();
        // Curves of three or more spans are sampled once, at their own span count; the tolerance
        // plays no part for them.
        if (m > 2) {
            edge.spline = SampledCurve(surface, curve, m);
        } else {
            BSpline3D working = SampledCurve(surface, curve, 10);
            if (tolerance > 0.0) {
                for (int level = 1; level <= 10; ++level) {
                    const int n = 10 << level;
                    bool close = true;
                    // Odd j suffice, since even ones fall on the samples the spline was made from.
                    // At level 1, n is 20 and j / n = 0.05 lies midway between the samples at 0
                    // and 0.1. A miss resamples with n segments, up to 10240 at level 10.
                    for (int j = 1; j < n && close; j += 2) {
                        const Vec3D x = working.Evaluate(static_cast<double>(j) / n);
                        Vec3D nearest;
                        double u = 0.0;
                        double v = 0.0;
                        double distance = 0.0;
                        surface.LocatePoint(x, nearest, u, v, distance, false, 1e-10, 0.0);
                        if ((nearest - x).Length() > 0.5 * tolerance) close = false;
                    }
                    if (close) break;
                    working = SampledCurve(surface, curve, n);
                }
            }
            edge.spline = working;
        }
        built.Append(edge);
    }
    edgeCurves = built;
}

KTools::CubicBezCurve TrimmedFace::TriangleEdgeCurve(int a, int b) const
{
    const int n = vertexIds.Count();
    int index = -1;
    for (int i = 0; i < n; ++i) {
        // An occurrence of a without b beside it is passed over, so a vertex that repeats in the
        // loop is tried at its later positions too.
        if (vertexIds[i] != a) continue;
        if (vertexIds[(i + 1) % n] == b) index = i;
        else if (vertexIds[(i + n - 1) % n] == b) index = (i + n - 1) % n;
        if (index >= 0) break;
    }
    // The triangle treats an index outside 0..2 as its third edge.
    if (index < 0 || index > 2) index = 2;
    return surface.EdgeCurve(index);
}

KTools::UPair<Vec3D> TrimmedFace::EdgeDirections(int a, int b, double t) const
{
    const int n = vertexIds.Count();
    if (paramCurves.Count() == 0) return {};
    // The search below matches a -> b only; the same side asked for as b -> a ends up with this
    // last side.
    int side = paramCurves.Count() - 1;
    for (int i = 0; i < n && i < paramCurves.Count(); ++i) {
        if (vertexIds[i] == a && vertexIds[(i + 1) % n] == b) {
            side = i;
            break;
        }
    }
    const BSpline3D& curve = paramCurves[side];
    const Vec3D uv = curve.Evaluate(t);
    const Vec3D duv = curve.Tangent(t);
    const KTools::CubicBezSurf::Derivs d = surface.Derivatives(uv.x, uv.y);
    // Chain rule: the (u, v) velocity of the curve weights the two surface derivatives, giving the
    // direction of travel in space.
    const Vec3D tangent = (d.su * duv.x + d.sv * duv.y).Normalized();
    auto normalAt = [this](double u, double v) {
        if ((surface.Flags() & 0x40) != 0) return surface.Normal(u, v).Normalized();
        const KTools::CubicBezSurf::Derivs at = surface.Derivatives(u, v);
        return at.su.Cross(at.sv).Normalized();
    };
    Vec3D normal = normalAt(uv.x, uv.y);
    // A patch folded along the side (a sliver whose side curves bulge past its third corner)
    // turns its normal over there, and the direction into the face with it: the face's sides
    // are those of its inside, so the normal at the middle of its loop decides then.
    if (params.Count() > 0) {
        KTools::Vec2D middle(0.0, 0.0);
        for (const KTools::Vec2D& p : params) middle = middle + p;
        middle = middle * (1.0 / params.Count());
        const Vec3D inside = normalAt(middle.x, middle.y);
        if (normal.Dot(inside) < 0.0) normal = inside;
    }
    // With the normal along z and travel along x, this cross product gives y, which is to the left
    // of travel.
    return {tangent, normal.Cross(tangent).Normalized()};
}

}  // namespace Msh3D
