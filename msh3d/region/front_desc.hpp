#pragma once
// Msh3D::FrontDesc: one crack front as the front template reads it: segments in front order,
// each with the cubic Bezier curve of the front, the curve of the crack-extension direction, its
// stretch of the front parameter (0 at the start, 1 at the end, by arc length), the template
// radius, and the crack and model surfaces that meet at it with the regions on their sides.
// It is made either from given segments (lines, arcs, chosen sectors) or, by template insertion,
// from chains of solid-model vertices, one segment per model edge. The queries take a front
// parameter t and a
// lookup mode: 0 the segment holding t, 1 (and 3) the previous one when t is within 0.001 of a
// segment start, 2 the next one when t is within 0.001 of a segment end; mode 3 treats t as the
// junction of two segments in the frame queries.
#include "flaws/shapes/front_geom_segment.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"

namespace Msh3D {

class SolidModel;

/// The point at u of the cubic Bezier curve with control points p[0], ..., p[3].
inline KTools::Vec3D BezierPoint(const KTools::Vec3D* p, double u)
{
    const double w = 1.0 - u;
    return p[0] * (w * w * w) + p[1] * (3.0 * w * w * u) + p[2] * (3.0 * w * u * u) + p[3] * (u * u * u);
}

class FrontDesc {
public:
    /// One surface at a segment: its face, kind, the unit in-surface direction perpendicular
    /// to the front as a cubic Bezier of vectors, and the regions on its two sides.
    struct SurfData {
        int face = 0;
        int kind = 0;
        KTools::Vec3D dirCurve[4];
        int region0 = 0;
        int region1 = 0;
    };
    struct SegData {
        FrontGeomSegment geom;
        double start = 0.0;
        double end = 0.0;
        double radiusStart = 0.0;
        double radiusEnd = 0.0;
        int vertex0 = 0;
        int vertex1 = 0;
        KTools::List<SurfData> surfs;
    };

    FrontDesc(double radius, bool closedFront) : closed(closedFront), radius_(radius) {}
    /// The description of one front from the solid model: `chains` lists the front's vertex
    /// ids, and `geometry` (null when none is given) has the same shape, entry [i][j-1] for the
    /// step from chains[i][j-1] to chains[i][j]. Every vertex pair joined by a model edge gives
    /// one segment; a pair without one is passed over. A closed front's list is rotated to start
    /// in the middle of a run of segments on the model's outside (see `startOffset`). A front
    /// without segments or of zero length is left with no segments and `length` 0.
    FrontDesc(double radius, bool closedFront, const KTools::List<KTools::List<int>>& chains,
              const KTools::List<KTools::List<FrontGeomSegment>>* geometry, SolidModel& model,
              bool halfTemplateFlag);
    FrontDesc(const FrontDesc&) = delete;
    FrontDesc& operator=(const FrontDesc&) = delete;
    virtual ~FrontDesc() = default;

    /// Appends a segment; `Finish` gives the parameters once all are in.
    void AddSegment(const SegData& segment) { segments.Append(segment); }
    /// Lengths (100 samples per segment), parameters (the last end exactly 1) and radii. A
    /// front of zero length (none beyond the rounding of its coordinates), or of no finite
    /// length, keeps no segments and `length` 0.
    virtual void Finish();

    // --- Construction from the solid model.
    /// Appends the segment of the model edge vA-vB with its surfaces; `geom` null builds the
    /// front and direction curves from the faces at the edge.
    void AddSegment(int vA, int vB, const FrontGeomSegment* geom, SolidModel& model);
    /// Fills the last segment's surfaces: `firstFace` with the regions chosen for it, then the
    /// other faces met walking round the edge (at most 50 steps).
    void AddSurfaces(int vA, int vB, int firstFace, int faceCount, int otherRegion, int region, int signedEdge,
                     bool forward, bool flagged, SolidModel& model);
    /// The unit in-face direction perpendicular to the edge vA-vB, pointing into the face, along
    /// the edge from vA to vB as a cubic Bezier of vectors; zero for a face the model lacks.
    static KTools::CubicBezCurve FaceDirCurve(int face, int vA, int vB, bool forward, const SolidModel& model);
    /// Extension directions of segment `seg` at t = 0, 1/3, 2/3, 1: the reversed bisector of its
    /// first and last surfaces' directions.
    void BisectorDirections(int seg, KTools::Vec3D out[4]) const;
    /// Evens out the surface directions along straight segments; `kinkList` holds, ascending,
    /// the segments after which the front kinks (left unaveraged). Called once by the front
    /// template before any query.
    void SmoothStraightSegments(const KTools::List<int>& kinkList, const SolidModel& model);

    // --- Given segments. A straight segment from a to b whose crack extends along `dir`, with
    // one crack surface (the crack face behind the front) in `region`. A circular arc about
    // `centre` in the plane normal to `axis`, from angle a0 to a1 (radians, right-handed about
    // the axis, from `ref`), the crack extending radially outwards (or inwards).
    static SegData Line(const KTools::Vec3D& a, const KTools::Vec3D& b, const KTools::Vec3D& dir, int region);
    static SegData Arc(const KTools::Vec3D& centre, const KTools::Vec3D& axis, const KTools::Vec3D& ref,
                       double radius, double a0, double a1, bool outwards, int region);

    // --- Queries.
    int FindSegment(double t, int mode);
    int FindSegment(double t);
    double LocalParam(int seg, double t) const;
    KTools::Vec3D PointAt(double t);
    KTools::Vec3D PointAt(double t, int mode);
    double RadiusAt(double t);
    int SurfaceCountAt(double t, int mode);
    int RegionAt(double t, int mode);
    int SurfaceRegionAt(double t, int mode, int j);
    KTools::Vec3D SurfaceDirAt(double t, int mode, int j);
    /// Whether the single crack surface leaves the whole circle around the front at t.
    bool FullCircleAt(double t);
    KTools::Vec3D TangentAt(double t, int mode = 0);
    KTools::Vec3D NormalAt(double t, int mode = 0);
    KTools::Vec3D ExtensionDirAt(double t, int mode = 0);
    /// Rows D (extension direction), N (normal), T (tangent): SegmentFrame of the segment at t,
    /// so that in mode 0 a frame within 0.01 of a junction is averaged with the neighbour's.
    void FrameAt(double t, int mode, KTools::Vec3D& d, KTools::Vec3D& n, KTools::Vec3D& tangent);
    /// Unit tangent at the start or the end of segment `seg`.
    KTools::Vec3D SegmentTangent(int seg, bool atEnd) const;
    double SegmentLength(int seg) const;
    double LengthBetween(double t0, double t1);
    /// The point around the front at t on the template circle at `angle` (from D towards N),
    /// in the plane through the front point normal to `normal`.
    KTools::Vec3D RingPointAt(double t, int mode, const KTools::Vec3D& normal, double angle);
    /// The crack-plane normal at t on the side the mode selects.
    KTools::Vec3D CrackNormalAt(double t, int mode) { return NormalAt(t, mode); }
    /// The point behind the kink at t (a junction of two segments; at either end of a closed
    /// front, the junction of the last and the first) that, with the front point, fixes the
    /// section plane there: one template radius from the front point along the crease where the
    /// two segments' crack planes meet, on the crack's side (against the mean extension
    /// direction). Where the planes are parallel the crease is undefined and the point lies
    /// against the mean extension direction; the front point itself only where that is zero too.
    KTools::Vec3D KinkPointAt(double t);
    /// The segment's region (its first surface's second region; -1 outside the model).
    int SegmentRegion(int seg) const;
    /// The segment's profile (the notch draft angle, degrees) at t: 0 without a profile.
    double ProfileAt(double t);
    /// Whether the first surface of the segment at t has kind 0.
    bool IsPlainSurfaceAt(double t);
    /// Sum of the lengths of segments first .. last (100 samples each).
    double SegmentsLength(int first, int last) const;
    /// The front parameter of the front point nearest p; -1 when p lies near no segment.
    double ParamOfPoint(const KTools::Vec3D& p) const;
    /// The frame of segment `seg` at local parameter u: D (extension direction), N (normal),
    /// T (tangent). Mode 0 averages with the neighbour within 0.01 of a junction when both
    /// first surfaces have the same kind; mode 3 gives the junction frame after `seg`.
    void SegmentFrame(int seg, double u, int mode, KTools::Vec3D& d, KTools::Vec3D& n, KTools::Vec3D& tangent) const;
    /// The frame at the junction of segment `seg` and the next.
    void JunctionFrame(int seg, KTools::Vec3D& d, KTools::Vec3D& n, KTools::Vec3D& tangent) const;
    /// The point of the template ring of segment `seg` at local parameter u and `angle` (from D
    /// towards T x D).
    KTools::Vec3D RingPoint(int seg, double u, double angle) const;
    /// Where the ring line at `angle` crosses the plane through the front point at t with normal
    /// `normal`. False (point untouched) when no segment brackets the plane or the Newton
    /// iteration does not settle: the template's attempt then fails.
    bool PlaneCrossing(double t, int mode, const KTools::Vec3D& normal, double angle, KTools::Vec3D& point);
    /// PlaneCrossing with the plane normal to the front at t.
    bool NormalPlaneCrossing(double t, int mode, double angle, KTools::Vec3D& point);
    /// The last resort of PlaneCrossing: the segment from which to solve for the crossing of the
    /// plane n . x + h = 0, walking from segment k; -1 when it gives up.
    int FindCrossingSegment(int k, double angle, const KTools::Vec3D& normal, double h) const;
    /// The point at the template radius from the front at t along the model edge between the
    /// faces of the two segments meeting there. False (point untouched) when the faces share no
    /// edge by either rule.
    bool ModelEdgePointAt(double t, const SolidModel& model, KTools::Vec3D& point);

    bool isNotch = false;
    bool closed = false;
    bool halfTemplates = false;
    bool hasGeometry = true;
    KTools::List<SegData> segments;
    double length = 0.0;
    double startOffset = 0.0;
    int lastSegment = 0;
    KTools::List<int> kinks;  ///< front segments after which a kink lies (from the template)

private:
    int Wrap(int seg) const;
    void SegmentDT(int seg, double u, KTools::Vec3D& d, KTools::Vec3D& t) const;
    /// The frame of the one segment at t (modes 0 to 2, no averaging with a neighbour) or of
    /// the junction (mode 3): what TangentAt, NormalAt and ExtensionDirAt answer.
    void PlainFrame(double t, int mode, KTools::Vec3D& d, KTools::Vec3D& n, KTools::Vec3D& tangent);

    double radius_ = 0.0;
};

/// A notch front: a front description with the notch root radius of every segment.
class NotchDesc : public FrontDesc {
public:
    struct NotchSegData {
        double radiusStart = 0.0;
        double radiusEnd = 0.0;
    };
    NotchDesc(double notchRadius, double radius, bool closedFront)
        : FrontDesc(radius, closedFront), notchRadius_(notchRadius)
    {
        isNotch = true;
    }
    /// The notch description from the solid model (no half templates); every segment gets the
    /// notch radius at both ends.
    NotchDesc(double notchRadius, double radius, bool closedFront, const KTools::List<KTools::List<int>>& chains,
              const KTools::List<KTools::List<FrontGeomSegment>>* geometry, SolidModel& model);
    void Finish() override;
    double NotchRadiusAt(double t);
    /// The draft angle (degrees) at t: the segment's profile.
    double DraftAngleAt(double t) { return ProfileAt(t); }

    KTools::List<NotchSegData> notchSegs;

private:
    double notchRadius_ = 0.0;
};

}  // namespace Msh3D
