/*
 * Finds the points from which the intersection of two cubic Bezier triangles is traced, for
 * patches that cut through each other and for patches that lie on top of each other. The crossing
 * search rejects pairs by their hulls, then runs the edges of each patch against the surface of
 * the other; the edge's and the surface's hull kinds pick the handler. The overlap search compares
 * corner normals, classifies corners against bands along the other patch's edges, then intersects
 * the boundary curves. Hulls and edge curves are built on demand and kept, and building the edge
 * hulls can raise the patch tolerance that later steps read.
 */
#include "msh3d/intersect/bezier/surface_patch.hpp"

#include <algorithm>
#include <cmath>

#include "msh3d/intersect/bezier/bez_hull_gen.hpp"
#include "msh3d/intersect/bezier/bezier_boundary.hpp"
#include "msh3d/intersect/bezier/end_flags.hpp"

namespace Msh3D {

using KTools::CubicBezSurf;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

constexpr double kEps = 2.22044604925e-15;
// Corners of a triangle: control points 0 (v = 1), 6 (w = 1), 9 (u = 1).
constexpr int kCornerPoint[3] = {0, 6, 9};
// Crossings of two boundary curves this close (in curve parameter) to a corner lying on the
// other patch's boundary are placed on the corner itself.
constexpr double kCornerSnap = 5e-6;
// Patches whose corner normals are all further from parallel than this cosine cannot overlap.
constexpr double kParallelCosine = 0.8;

// A degenerate normal of length zero comes back as the zero vector instead of being divided by
// zero. Its dot product with any normal is 0, so such a corner never counts as parallel in the
// overlap search.
Vec3D UnitNormal(const CubicBezSurf& s, const SurfParCrd& p)
{
    const Vec3D n = s.Normal(p.u, p.v);
    const double len = n.Length();
    return len > 0.0 ? n * (1.0 / len) : Vec3D();
}

BezierCurve EdgeCurveOf(const CubicBezSurf& s, int k)
{
    return FromCubicBezCurve(s.EdgeCurve(k));
}

double Coordinate(const SurfParCrd& p, int m) { return m == 0 ? p.u : (m == 1 ? p.v : p.w); }

}  // namespace

SurfacePatch::SurfacePatch(const CubicBezSurf& surf, int id) : Id(id), Surface(surf)
{
    double largest[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 10; ++i) {
        const Vec3D& p = surf.ControlPoint(i);
        largest[0] = std::max(largest[0], std::fabs(p.x));
        largest[1] = std::max(largest[1], std::fabs(p.y));
        largest[2] = std::max(largest[2], std::fabs(p.z));
    }
    // Scales with the distance from the origin, not with the patch size, because round-off follows
    // the magnitude of the coordinates. Largest values of 100, 50 and 10 give 160 * 2.22e-14,
    // about 3.6e-12.
    ZeroTol = 2.22044604925e-14 * (largest[0] + largest[1] + largest[2]);
}

// Coordinate k is zero along edge k, and the edge runs from corner k at t = 0 to corner (k + 1) %
// 3 at t = 1. Edge 2, for example, starts at (1, 0, 0), corner 2, and ends at (0, 1, 0), corner 0.
// The corner flags and the snapping in the overlap search rely on this numbering.
SurfParCrd SurfacePatch::EdgeCoordinate(int k, double t)
{
    if (k == 0) return SurfParCrd{0.0, 1.0 - t, t};
    if (k == 1) return SurfParCrd{t, 0.0, 1.0 - t};
    return SurfParCrd{1.0 - t, t, 0.0};
}

SurfParCrd SurfacePatch::CornerCoordinate(int k)
{
    if (k == 0) return SurfParCrd{0.0, 1.0, 0.0};
    if (k == 1) return SurfParCrd{0.0, 0.0, 1.0};
    return SurfParCrd{1.0, 0.0, 0.0};
}

// The patch keeps ownership; the returned pointer stays valid as long as the patch lives.
BezHull* SurfacePatch::Hull()
{
    if (!SurfaceHull) {
        Vec3D pts[10];
        for (int i = 0; i < 10; ++i) pts[i] = Surface.ControlPoint(i);
        BezHullGen gen;
        gen.BuildTriangle(pts);
        SurfaceHull = std::make_unique<BezHull>(gen, Id);
    }
    return SurfaceHull.get();
}

void SurfacePatch::BuildEdgeHulls()
{
    // The first edge hull stands for all three, so repeated calls from the searches cost nothing.
    if (EdgeHulls[0]) return;
    BezHull* hull = Hull();
    BezHullGen gen;
    for (int k = 0; k < 3; ++k) {
        EdgeCurves[k] = EdgeCurveOf(Surface, k);
        gen.BuildCurve(EdgeCurves[k].ctrl);
        EdgeHulls[k] = std::make_unique<BezHull>(gen, 10 * Id + k);
        // Tolerance() reads this value, so it may return more after this call than before; a
        // tolerance fetched earlier has to be fetched again.
        hull->tol = std::max(hull->tol, EdgeHulls[k]->tol);
    }
}

const BezierCurve& SurfacePatch::EdgeCurve(int k)
{
    if (!EdgeCurvesBuilt) {
        for (int i = 0; i < 3; ++i) EdgeCurves[i] = EdgeCurveOf(Surface, i);
        EdgeCurvesBuilt = true;
    }
    return EdgeCurves[k];
}

BezierSurface::Projection SurfacePatch::ClosestPoint(const Vec3D& x)
{
    return BezierSurface::ProjectPoint(Surface, x, BezierSurface::PlanarParams(Surface, x), Tolerance(), kEps);
}

// --- Crossing search ----------------------------------------------------------------------------

SurfacePatch::StartPoints SurfacePatch::CrossingStartPoints(SurfacePatch& other)
{
    StartPoints out;
    // The hull test starts from the smaller of the two tolerances. Once the edge hulls exist, the
    // working tolerance becomes the largest of this value and both patch tolerances, which may
    // have grown meanwhile.
    double tol = std::min(Tolerance(), other.Tolerance());
    bool coplanar = false;
    if (!Hull()->MayIntersect(*other.Hull(), tol, coplanar)) return out;
    BuildEdgeHulls();
    other.BuildEdgeHulls();
    tol = std::max({tol, Tolerance(), other.Tolerance()});
    EdgeCrossings(0, other, out, tol);
    other.EdgeCrossings(1, *this, out, tol);
    // The surface hulls were found coincident as a whole, so the mark goes on every point,
    // whichever edge gave it. EdgeCrossings marks only the points of the single edge whose own
    // test raised the flag.
    if (coplanar)
        for (StartPoint& s : out) s.Coplanar = true;
    return out;
}

void SurfacePatch::EdgeCrossings(int side, SurfacePatch& s, StartPoints& out, double tol)
{
    BuildEdgeHulls();
    const BezHull& h = *s.Hull();
    for (int k = 0; k < 3; ++k) {
        bool flag = false;
        const BezHull& edgeHull = *EdgeHulls[k];
        if (!h.MayIntersect(edgeHull, tol, flag)) continue;
        // Remembers where this edge's points begin, so that the coplanar mark below leaves points
        // of earlier edges alone.
        const int n = out.Count();
        const BezierCurve& c = EdgeCurves[k];
        const bool straight = edgeHull.kind == 0;
        if (h.kind == 2) {
            if (straight)
                StraightEdgeCrossings(side, s, edgeHull, c, tol, out);
            else
                CurvedEdgeCrossings(side, s, edgeHull, c, tol, out);
        } else {
            if (straight)
                StraightEdgeFlatCrossing(side, s, edgeHull, c, tol, out);
            else
                CurvedEdgeFlatCrossings(side, s, edgeHull, c, tol, out);
        }
        if (flag)
            for (int i = n; i < out.Count(); ++i) out[i].Coplanar = true;
    }
}

SurfacePatch::StartPoint SurfacePatch::MakeStartPoint(int side, const SurfacePatch& s, const BezHull& edgeHull,
                                                      const Vec3D& x, const SurfParCrd& p, double t, double tol,
                                                      bool sharedEdge) const
{
    // Undoes the identifier 10 * Id + k given in BuildEdgeHulls: 122 is edge 2 of patch 12. This
    // needs a non-negative Id and an edge number below 10.
    const int k = edgeHull.id % 10;
    const int edgePatch = edgeHull.id / 10;
    const BezierCurve& c = EdgeCurves[k];
    int edgeBits = 0;
    SetOnEdgeFlags(edgeBits, k);
    // At the start of edge k the neighbour is edge (k + 2) % 3, at its end edge (k + 1) % 3; the
    // point then carries both edges of the corner. The test is a distance in model units, not a
    // difference in t.
    if ((x - c.ctrl[0]).Length() < tol)
        SetOnEdgeFlags(edgeBits, (k + 2) % 3);
    else if ((x - c.ctrl[3]).Length() < tol)
        SetOnEdgeFlags(edgeBits, (k + 1) % 3);

    int surfaceBits = 0;
    const CubicBezSurf& surf = s.Surface;
    // Each test slides p onto one edge of s and asks whether the surface point there is still
    // within tol of x. For edge 2 the third coordinate is shared equally between u and v: (0.5,
    // 0.3, 0.2) moves to (0.6, 0.4, 0). Near a corner two tests can succeed.
    if ((surf.Evaluate(0.0, p.v) - x).Length() < tol) SetOnEdgeFlags(surfaceBits, 0);
    if ((surf.Evaluate(p.u, 0.0) - x).Length() < tol) SetOnEdgeFlags(surfaceBits, 1);
    if ((surf.Evaluate(0.5 * (p.u + 1.0 - p.v), 0.5 * (1.0 - p.u + p.v)) - x).Length() < tol)
        SetOnEdgeFlags(surfaceBits, 2);

    const SurfParCrd onEdge = EdgeCoordinate(k, t);
    StartPoint sp;
    // PatchA must stay the patch the search was called on, so the edge data goes into the A fields
    // for side 0 and into the B fields for side 1.
    if (side == 0) {
        sp.PatchA = edgePatch;
        sp.PatchB = s.Id;
        sp.ParamA = onEdge;
        sp.ParamB = p;
        sp.FlagsA = edgeBits;
        sp.FlagsB = surfaceBits;
    } else {
        sp.PatchA = s.Id;
        sp.PatchB = edgePatch;
        sp.ParamA = p;
        sp.ParamB = onEdge;
        sp.FlagsA = surfaceBits;
        sp.FlagsB = edgeBits;
    }
    sp.Point = x;
    sp.Tolerance = tol;
    sp.SharedEdge = sharedEdge;
    sp.Coplanar = false;
    return sp;
}

// --- Overlap search -----------------------------------------------------------------------------

SurfacePatch::StartPoints SurfacePatch::OverlapStartPoints(SurfacePatch& other)
{
    StartPoints out;
    SurfacePatch& a = *this;
    SurfacePatch& b = other;
    const double g = std::max(a.Tolerance(), b.Tolerance());

    Vec3D normalA[3];
    Vec3D normalB[3];
    for (int i = 0; i < 3; ++i) {
        normalA[i] = UnitNormal(a.Surface, CornerCoordinate(i));
        normalB[i] = UnitNormal(b.Surface, CornerCoordinate(i));
    }
    // The absolute value lets patches with opposite orientation pass. One pair of corner normals
    // within about 37 degrees (cosine 0.8) is enough to go on.
    double aligned = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) aligned = std::max(aligned, std::fabs(normalA[i].Dot(normalB[j])));
    if (aligned < kParallelCosine) return out;

    // Corners of `inner` classified against the bands along the edges of `outer`; onEdge[i] is
    // set for a corner lying on a band. Returns how many corners gave start points.
    auto cornersInside = [&](SurfacePatch& outer, SurfacePatch& inner, bool innerIsB, bool onEdge[3]) {
        auto band = [&outer](int k) {
            return EdgeFrame(outer.EdgeCurve(k), UnitNormal(outer.Surface, EdgeCoordinate(k, 0.0)),
                             UnitNormal(outer.Surface, EdgeCoordinate(k, 1.0 / 3.0)),
                             UnitNormal(outer.Surface, EdgeCoordinate(k, 2.0 / 3.0)),
                             UnitNormal(outer.Surface, EdgeCoordinate(k, 1.0)));
        };
        const EdgeFrame bands[3] = {band(0), band(1), band(2)};
        int found = 0;
        for (int i = 0; i < 3; ++i) {
            const Vec3D corner = inner.Surface.ControlPoint(kCornerPoint[i]);
            int bandBits = 0;
            bool outside = false;
            for (int k = 0; k < 3 && !outside; ++k) {
                const int answer = bands[k].Classify(corner, g);
                if (answer == 1) {
                    outside = true;
                    // Clears a mark set by an earlier band: a corner may lie on the extension of
                    // one edge and still be outside another. A mark that survives therefore
                    // belongs to a corner that was also appended as a start point.
                    onEdge[i] = false;
                } else if (answer == 2) {
                    SetOnEdgeFlags(bandBits, k);
                    onEdge[i] = true;
                }
            }
            if (outside) continue;
            int cornerBits = 0;
            SetCornerFlags(cornerBits, i);
            StartPoint sp;
            sp.PatchA = a.Id;
            sp.PatchB = b.Id;
            sp.Point = corner;
            sp.Tolerance = g;
            const SurfParCrd onOuter = outer.ClosestPoint(corner).par;
            if (innerIsB) {
                sp.ParamA = onOuter;
                sp.ParamB = CornerCoordinate(i);
                sp.FlagsA = bandBits;
                sp.FlagsB = cornerBits;
            } else {
                sp.ParamA = CornerCoordinate(i);
                sp.ParamB = onOuter;
                sp.FlagsA = cornerBits;
                sp.FlagsB = bandBits;
            }
            out.Append(sp);
            ++found;
        }
        return found;
    };

    bool onEdgeA[3] = {false, false, false};
    bool onEdgeB[3] = {false, false, false};
    // When all three corners of b lie within a, they are the whole result and the boundary curves
    // are not intersected. The same holds for a within b, except that corners of b found by the
    // first pass stay in the list.
    if (cornersInside(a, b, true, onEdgeB) == 3) return out;
    if (cornersInside(b, a, false, onEdgeA) == 3) return out;

    for (int k = 0; k < 3; ++k) {
        const BezierCurve& ca = a.EdgeCurve(k);
        const Vec3D m = ca.Evaluate(0.5);
        const double speed = ca.Derivative(0.5).Length();
        const Vec3D n = UnitNormal(a.Surface, BezierSurface::PlanarParams(a.Surface, m));
        // Turns the length tolerance into a curve parameter tolerance using the speed at mid-edge:
        // g = 1e-6 at speed 2 gives 5e-7.
        const double tau = g / speed;
        for (int l = 0; l < 3; ++l) {
            const BezierCurve& cb = b.EdgeCurve(l);
            const List<UPair<double>> pairs = ca.IntersectWithCoplanarCurve(cb, n, g, g, tau);
            for (const UPair<double>& ab : pairs) {
                const double pa = ab.first;
                const double pb = ab.second;
                // Crossings up to tau beyond the curve ends are kept, so one at a corner is not
                // lost to round-off. Written as a negated test, it also drops NaN parameters.
                if (!(-tau < pa && pa < 1.0 + tau && -tau < pb && pb < 1.0 + tau)) continue;
                Vec3D x;
                // Edge k starts at corner k and ends at corner (k + 1) % 3, hence the two indices.
                // Placing the crossing on the corner makes it coincide with the start point
                // already appended for that corner; a corner of a is preferred to one of b.
                // Repeated points are not removed here.
                if (onEdgeA[k] && std::fabs(pa) < kCornerSnap)
                    x = ca.ctrl[0];
                else if (onEdgeA[(k + 1) % 3] && std::fabs(1.0 - pa) < kCornerSnap)
                    x = ca.a0 + ca.a1 + ca.a2 + ca.a3;
                else if (onEdgeB[l] && std::fabs(pb) < kCornerSnap)
                    x = cb.ctrl[0];
                else if (onEdgeB[(l + 1) % 3] && std::fabs(1.0 - pb) < kCornerSnap)
                    x = cb.a0 + cb.a1 + cb.a2 + cb.a3;
                else
                    x = ca.Evaluate(pa);
                StartPoint sp;
                sp.PatchA = a.Id;
                sp.PatchB = b.Id;
                sp.Point = x;
                // Both parameters are projected from x instead of taken from pa and pb, so that
                // they match the point after it was moved to a corner.
                sp.ParamA = a.ClosestPoint(x).par;
                sp.ParamB = b.ClosestPoint(x).par;
                SetOnEdgeFlags(sp.FlagsA, k);
                SetOnEdgeFlags(sp.FlagsB, l);
                // A coordinate near zero puts the point on that edge too. A crossing on edge 0
                // that lands at (0, 1, 0) also gets edge 2, since its third coordinate is zero.
                for (int e = 0; e < 3; ++e) {
                    if (tau > std::fabs(Coordinate(sp.ParamA, e))) SetOnEdgeFlags(sp.FlagsA, e);
                    if (tau > std::fabs(Coordinate(sp.ParamB, e))) SetOnEdgeFlags(sp.FlagsB, e);
                }
                sp.Tolerance = g;
                out.Append(sp);
            }
        }
    }
    return out;
}

}  // namespace Msh3D
