#pragma once
// Msh3D::BezHull: the plane form of a finished hull generator. The surface-patch code keeps one
// per boundary curve and one per cubic triangle; its planes prove that two Bezier pieces cannot
// meet, and clip segments and parameter ranges to the hull. Built once, then only read.
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "msh3d/intersect/bezier/bez_hull_gen.hpp"

namespace Msh3D {

class BezierCurve;

class BezHull {
public:
    struct Plane {
        KTools::Vec3D normal;  ///< unit, pointing out of the hull
        KTools::Vec3D point;   ///< face centroid for a face plane, zero for a side plane
        double offset = 0.0;   ///< signed distance of x: normal . x + offset (positive outside)

        double Distance(const KTools::Vec3D& x) const { return normal.Dot(x) + offset; }
    };

    /// The part of a segment inside the hull; valid is always set, a > b along the segment
    /// (lo > hi) means the segment misses the hull.
    struct ClippedSegment {
        bool valid = false;
        KTools::Vec3D a;
        KTools::Vec3D b;
    };

    BezHull(const BezHullGen& gen, int id);
    BezHull(BezHull&& other) noexcept;
    BezHull(const BezHull&) = delete;
    BezHull& operator=(const BezHull&) = delete;

    ClippedSegment ClipSegment(const KTools::Vec3D seg[2], double tol) const;

    /// For a polygon hull (its points, edges and the side planes of its only face) and a
    /// segment p-q in the polygon's plane: whether the segment meets the polygon.
    bool SegmentTouchesPolygon(const KTools::List<KTools::Vec3D>& pts, const KTools::List<KTools::UPair<int>>& edgeList,
                               const KTools::List<Plane>& sides, const KTools::Vec3D& p, const KTools::Vec3D& q,
                               double tolerance) const;

    /// Whether some edge of another hull (its edges and points) meets the face.
    static bool EdgesCrossFace(const Plane& face, const KTools::List<Plane>& sides,
                               const KTools::List<KTools::UPair<int>>& edgeList,
                               const KTools::List<KTools::Vec3D>& pts, double tolerance);

    /// False for an empty list; true without face planes; else whether some point lies no more
    /// than the tolerance outside every face plane.
    bool PointsInside(const KTools::List<KTools::Vec3D>& pts, double tolerance) const;

    /// True when the list is empty or the point lies no more than tol outside every plane.
    static bool InsidePlanes(const KTools::Vec3D& p, const KTools::List<Plane>& planes, double tolerance);
    /// Inside the side planes of face i (negative i counts from the end).
    bool InsideFace(const KTools::Vec3D& p, int i, double tolerance) const;
    /// Inside every face plane.
    bool Contains(const KTools::Vec3D& p, double tolerance) const;
    /// False for an empty list; true once some point is above -tol and some below tol.
    static bool Straddles(const Plane& pl, const KTools::List<KTools::Vec3D>& pts, double tolerance);
    /// For a polygon hull: a segment p-q nearly parallel to its plane (within 0.001745) whose
    /// line passes within tol of a polygon edge where it crosses that edge's side plane.
    bool ParallelSegmentMeetsEdge(const Plane& pl, const KTools::List<Plane>& edgePlanes, const KTools::Vec3D& p,
                                  const KTools::Vec3D& q, double tolerance) const;
    /// Whether this hull and other can touch within tol. For two nearly coplanar polygons that
    /// overlap, tol is widened to cover their distance and coplanar is set; callers keep using
    /// the widened tol. A segment hull as this hull never overlaps.
    bool MayIntersect(const BezHull& other, double& tolerance, bool& coplanar) const;

    /// The sub-range of a curve piece's parameters that can lie inside the hull; low > high
    /// means no overlap.
    static KTools::UPair<double> ClipCurveRange(const BezierCurve& piece, const BezHull& hull, double sideTol,
                                                double tolerance);

    int kind = 0;  ///< 0 segment, 1 polygon, 2 solid
    int id = 0;
    KTools::Vec3D centroid;
    double tol = 0.0;
    KTools::List<KTools::Vec3D> points;
    KTools::List<KTools::UPair<int>> edges;
    KTools::List<Plane> facePlanes;
    KTools::List<KTools::List<Plane>> sidePlanes;
};

}  // namespace Msh3D
