#pragma once
// Msh3D::SurfacePatch: one cubic Bezier triangle of a face taking part in the intersection of a
// flaw surface with a model boundary, with the hulls and edge curves that the start-point
// searches need. A patch is made once per face and reused for every pair of faces it meets: its
// hulls and edge curves are built on first need and kept. Owns its hulls. Model units.
//
// Start points are where the intersection of two patches meets the boundary of at least one of
// them; the intersection curves are traced between them. Position bits of a start point: 0x01,
// 0x02, 0x04 on edge 0, 1, 2; 0x10, 0x20, 0x40 found as a crossing of edge 0, 1, 2 (a corner
// sets the low bits of its two edges only).
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/intersect/bezier/bez_hull.hpp"
#include "msh3d/intersect/bezier/bezier_curve.hpp"
#include "msh3d/intersect/bezier/bezier_surface.hpp"

namespace Msh3D {

class SurfacePatch {
public:
    /// A point on both patches and on the boundary of at least one. PatchA is always the patch
    /// on which the search was called.
    struct StartPoint {
        int PatchA = 0;
        int PatchB = 0;
        KTools::Vec3D Point;
        SurfParCrd ParamA;
        SurfParCrd ParamB;
        int FlagsA = 0;
        int FlagsB = 0;
        double Tolerance = 0.0;  ///< distance within which another point coincides with this one
        bool SharedEdge = false;  ///< ends the common stretch of two straight edges on one line
        bool Coplanar = false;    ///< the hull test found the patches planar, parallel and coincident
    };
    using StartPoints = KTools::List<StartPoint>;

    /// The patch of face `id`; hulls and edge curves are left unbuilt.
    SurfacePatch(const KTools::CubicBezSurf& surf, int id);
    SurfacePatch(const SurfacePatch&) = delete;
    SurfacePatch& operator=(const SurfacePatch&) = delete;

    /// The hull of the ten control points (identifier Id), built on first call.
    BezHull* Hull();
    /// Edge curves and their hulls (identifier 10 Id + k); raises the surface hull's tolerance to
    /// the largest edge hull tolerance. Nothing when already built. Builds the surface hull first
    /// when it is missing.
    void BuildEdgeHulls();
    /// Edge curve k (0 to 2), built with the other two on first need.
    const BezierCurve& EdgeCurve(int k);
    /// The tolerance of the surface hull (built on first need).
    double Tolerance() { return Hull()->tol; }

    /// Start points of two patches that cut through each other: every edge of each patch against
    /// the surface of the other. Empty when the hulls do not overlap.
    StartPoints CrossingStartPoints(SurfacePatch& other);
    /// Start points of two patches lying on top of each other: corners of one inside the other
    /// and crossings of their boundary curves. Empty when the patches are not near parallel.
    StartPoints OverlapStartPoints(SurfacePatch& other);
    /// OverlapStartPoints of a on b, under the name the flaw insertion's projection mode uses.
    static StartPoints StartPointsProjected(SurfacePatch& a, SurfacePatch& b) { return a.OverlapStartPoints(b); }

    /// Crossings of this patch's edges with the surface of s, appended to out. side is 0 when
    /// this patch is the one the search was called on, 1 otherwise. tol may be widened by the
    /// hull tests; a widening holds for the later edges.
    void EdgeCrossings(int side, SurfacePatch& s, StartPoints& out, double tol);
    /// The start point at x on this patch's edge (the one of edgeHull) at curve parameter t and
    /// at p on s.
    StartPoint MakeStartPoint(int side, const SurfacePatch& s, const BezHull& edgeHull, const KTools::Vec3D& x,
                              const SurfParCrd& p, double t, double tol, bool sharedEdge) const;

    // --- The four edge-against-surface cases, by the kinds of the two hulls -------------------
    /// Curved edge (hull planar or solid) against a curved patch (solid hull).
    void CurvedEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c, double tol,
                             StartPoints& out);
    /// Straight edge (linear hull) against a curved patch.
    void StraightEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c, double tol,
                               StartPoints& out);
    /// Curved edge against a flat patch (planar or linear hull).
    void CurvedEdgeFlatCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c, double tol,
                                 StartPoints& out);
    /// Straight edge against a flat patch.
    void StraightEdgeFlatCrossing(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c, double tol,
                                  StartPoints& out);
    /// Curved edge lying in the plane of the flat patch s: its ends inside s and its crossings
    /// with the edges of s.
    void CoplanarEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c, double tol,
                               StartPoints& out);
    /// Straight edge lying in the plane of the flat patch s: the corners of s on it, its
    /// crossings with the edges of s, and its ends inside s.
    void InPlaneStraightEdgeCrossings(int side, SurfacePatch& s, const BezHull& edgeHull, const BezierCurve& c,
                                      double tol, StartPoints& out);
    /// A straight edge of this patch and the straight edge j of s (hull sHull) on one line: the
    /// two ends of their common stretch, marked as shared-edge points; excludeFirst and
    /// excludeSecond leave out an end of s's edge already reported as a corner.
    void CollinearEdgeOverlap(int side, SurfacePatch& s, const BezHull& edgeHull, const BezHull& sHull, int j,
                              bool excludeFirst, bool excludeSecond, double tol, StartPoints& out);
    /// The closest point of s to x, moved onto an edge of s when that edge passes within tol.
    static BezierSurface::Projection ProjectToPatch(SurfacePatch& s, const KTools::Vec3D& x, double tol);

    /// The coordinate of curve parameter t on edge k: (0, 1 - t, t), (t, 0, 1 - t), (1 - t, t, 0).
    static SurfParCrd EdgeCoordinate(int k, double t);
    /// The coordinate of corner k: (0, 1, 0), (0, 0, 1), (1, 0, 0).
    static SurfParCrd CornerCoordinate(int k);
    /// The closest point of the patch to x: planar first guess refined by Newton iteration with
    /// the patch tolerance.
    BezierSurface::Projection ClosestPoint(const KTools::Vec3D& x);

    int Id = 0;
    KTools::CubicBezSurf Surface;
    bool EdgeCurvesBuilt = false;
    std::unique_ptr<BezHull> SurfaceHull;
    std::unique_ptr<BezHull> EdgeHulls[3];
    BezierCurve EdgeCurves[3];
    double ZeroTol = 0.0;  ///< 2.2e-14 times the sum over the axes of the largest |control coordinate|
};

}  // namespace Msh3D
