// The edge-against-surface cases of the crossing search. These bodies cover the plain crossings
// only (straight edges by the segment intersection, curved edges against a flat patch by the
// plane intersection); the corner, end, in-plane and curved-against-curved cases come with the
// surface-curve intersection.
#include <cmath>

#include "msh3d/intersect/surface_patch.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Pair;
using KTools::Vec3D;

namespace {
constexpr double kEps = 2.22044604925e-15;
}  // namespace

void SurfacePatch::CurvedEdgeCrossings(int, SurfacePatch&, const BezHull&, const BezierCurve&, double, StartPoints&)
{
}

void SurfacePatch::StraightEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve&,
                                         double tol, StartPoints& out)
{
    for (const SurfHit& hit : BezierSurface::IntersectWithSegment(s.Surface, edgeHull, tol, kEps))
        out.Append(MakeStartPoint(side, s, edgeHull, hit.first, hit.second, hit.third, tol, false));
}

void SurfacePatch::CurvedEdgeFlatCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c,
                                           double tol, StartPoints& out)
{
    const BezHull::Plane& plane = s.Hull()->facePlanes[0];
    for (const Pair<Vec3D, double>& hit : c.IntersectWithPlane(plane.normal, plane.offset, tol, kEps)) {
        const BezierSurface::Projection y = s.ClosestPoint(hit.first);
        if (y.par.u >= -kEps && y.par.v >= -kEps && y.par.w >= -kEps)
            out.Append(MakeStartPoint(side, s, edgeHull, y.point, y.par, hit.second, tol, false));
    }
}

void SurfacePatch::StraightEdgeFlatCrossing(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c,
                                            double tol, StartPoints& out)
{
    StraightEdgeCrossings(side, s, edgeHull, c, tol, out);
}

}  // namespace Msh3D
