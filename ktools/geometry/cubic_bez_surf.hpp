#pragma once
// The cubic Bezier triangle: the curved surface patch of flaw, boundary and crack surfaces.
// Ten control points over u >= 0, v >= 0, u + v <= 1 (w = 1 - u - v), stored row by row from
// corner 0 in the order of the weights v^3, 3v^2w, 3uv^2, 3vw^2, 6uvw, 3u^2v, w^3, 3uw^2, 3u^2w, u^3.
// Corners: 0 = P0 at (u, v) = (0, 1), 1 = P6 at (0, 0), 2 = P9 at (1, 0). Edges (as curves):
// 0 = P0 P1 P3 P6 (u = 0, v = 1 - t), 1 = P6 P7 P8 P9 (v = 0, u = t), 2 = P9 P5 P2 P0 (v = t).
// The patch owns a cache of its points at the ten nodes, built by the first projection and
// freed whenever the control points are replaced. Because the cache is filled inside const
// queries, one patch must not be projected on from two threads without a lock. Model units.
#include <memory>
#include <ostream>

#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/numeric/dd_value.hpp"

namespace KTools {

struct CubicBezBoundary;

class CubicBezSurf {
public:
    /// Edge-rule bits of the flag word, set by the triangle builder and read by Normal and Flip.
    enum FlagBits : int {
        kShortEdge0 = 0x1,   ///< edge 0 is the shortest edge; the normal rule works on edges 1 and 2
        kShortEdge1 = 0x2,   ///< edge 1 is the shortest; rule on edges 0 and 2
        kShortEdge2 = 0x4,   ///< edge 2 is the shortest; rule on edges 0 and 1
        kObtuseEdge0 = 0x8,  ///< edge 0 is the longest edge of an obtuse triangle
        kObtuseEdge1 = 0x10,
        kObtuseEdge2 = 0x20,
        kBuilderBits = 0x40,  ///< this bit and above: kept by the builder, not read here
    };

    /// First derivatives: Su, Sv and Sd = -(Su + Sv) / sqrt(2), the derivative along (-1, -1)/sqrt(2).
    struct Derivs {
        Vec3D su;
        Vec3D sv;
        Vec3D sd;
    };
    /// Second derivatives Suu, Suv, Svv.
    struct SecondDerivs {
        Vec3D suu;
        Vec3D suv;
        Vec3D svv;
    };
    /// The double-double copy of the control points used by the extended-precision projection.
    struct DDPatch {
        DDVec3D P[10];
    };
    struct DDDerivs {
        DDVec3D su;
        DDVec3D sv;
    };
    struct DDSecondDerivs {
        DDVec3D suu;
        DDVec3D suv;
        DDVec3D svv;
    };

    // --- Construction, copy and assignment ------------------------------------------------

    /// Ten zero points, no cache, flags 0.
    CubicBezSurf() = default;
    /// Copies the control points and the flags; the cache is not copied.
    CubicBezSurf(const CubicBezSurf& other);
    CubicBezSurf(CubicBezSurf&& other) noexcept;
    /// Copies the control points and the flags and drops this patch's cache.
    CubicBezSurf& operator=(const CubicBezSurf& other);
    CubicBezSurf& operator=(CubicBezSurf&& other) noexcept;
    ~CubicBezSurf() = default;

    /// From three corners and a normal at each (any length, either side): every edge by the
    /// equal-leg rule in the corners' tangent planes, the interior point by the centre rule.
    CubicBezSurf(const Vec3D* corners, const Vec3D* normals);
    /// As above, except that an edge i whose flag is set passes through edges[2i] and
    /// edges[2i + 1], its points at t = 1/3 and 2/3 from corner i (thirds rule).
    CubicBezSurf(const Vec3D* corners, const Vec3D* normals, const Vec3D* edges, const bool* flags);
    /// From ten points; only the low byte of each flag counts. firstFlag 0: nine boundary points
    /// (corners 0, 1, 2, then the thirds of edges 0, 1, 2; the tenth entry is not read).
    /// firstFlag and secondFlag non-zero: the patch points at the ten nodes. firstFlag non-zero,
    /// secondFlag 0: the ten control points.
    CubicBezSurf(int firstFlag, const Vec3D* points, int secondFlag);

    /// Builders from mesh corners with normals and boundary records; defined with
    /// KTools::CubicBezBoundary.
    static CubicBezSurf FromCornerNormals(const Vec3D* corners, const Vec3D* normals, const Vec3D* edgeThirds,
                                          const bool* followFlags);
    static CubicBezSurf FromEdgeThirds(const CubicBezBoundary& thirds);
    /// Sets all ten control points and the flags from the thirds form and the control form.
    void FillInterior(const CubicBezBoundary& thirds, const CubicBezBoundary& control);

    // --- Access ---------------------------------------------------------------------------

    const Vec3D& ControlPoint(int index) const { return m_points[index]; }
    /// Replaces one control point; the node cache is dropped.
    void SetControlPoint(int index, const Vec3D& point);
    int Flags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    /// True when the node cache has been built (by the first-guess search) and not dropped.
    bool HasCache() const { return m_cache != nullptr; }

    // --- Evaluation -----------------------------------------------------------------------

    /// S(u, v) written into point, which is returned.
    Vec3D& Evaluate(double u, double v, Vec3D& point) const;
    Vec3D Evaluate(double u, double v) const;
    Derivs Derivatives(double u, double v) const;
    SecondDerivs SecondDerivatives(double u, double v) const;

    /// The normal at (u, v), not normalised: Su x Sv, or on flagged triangles near the
    /// flagged edges a unit-length-bounded edge-rule normal. Written into normal and returned.
    Vec3D& Normal(double u, double v, Vec3D& normal) const;
    Vec3D Normal(double u, double v) const;
    /// Normal on a degenerate edge e at curve parameter t (edge tangent x direction to the
    /// nearest point of the next edge, or of the edge after it).
    Vec3D EdgeNormal(int edge, double t) const;
    /// Normal on edge a at curve parameter t taken towards edge b.
    Vec3D CrossEdgeNormal(int edgeA, int edgeB, double t) const;

    /// The larger (first) and smaller (second) principal curvature; the sign follows Su x Sv.
    UPair<double> Curvatures(double u, double v) const;

    /// Boundary edge 0 or 1 as a curve; any other number gives edge 2.
    CubicBezCurve EdgeCurve(int edge) const;

    /// Swaps the roles of u and v in place (the plain normal changes sign); drops the cache.
    void Flip();

    /// Minimum (first) and maximum (second) corner of the control points' box, enlarged on
    /// every side by 1 % of its diagonal.
    UPair<Vec3D> BoundingBox() const;

    // --- Debug drawing ("e " and "p 3 " lines) ----------------------------------------------

    void WriteEdges(std::ostream& out, int segmentCount) const;
    static void WriteTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c, std::ostream& out, const Vec3D& extra,
                              bool withExtra);
    void WriteMesh(std::ostream& out, int gridSize, const Vec3D& extra, bool withExtra) const;

    // --- Projection -----------------------------------------------------------------------

    /// Closest point by Newton iteration with second derivatives, from the first guess when
    /// useFirstGuess is set, else from uv; double-double fallback where double precision does
    /// not converge. uv is not clamped to the parameter triangle.
    bool ClosestPoint(const Vec3D& x, Vec2D& uv, Vec3D& point, bool useFirstGuess) const;
    /// Projection onto the nine flat sub-triangles of the node grid; builds the cache.
    Vec2D FirstGuess(const Vec3D& x) const;
    /// Recursive flat projection inside the parameter triangle c0 c1 c2.
    Vec2D CoarseProject(const Vec3D& x, const Vec2D& c0, const Vec2D& c1, const Vec2D& c2, int depth) const;
    /// Parameters of a point on or near the patch with caller tolerances (factor of the metric,
    /// or absolute when absoluteTol > 0), clamped to the triangle unless noClamp is set.
    bool LocatePoint(const Vec3D& x, Vec3D& point, double& u, double& v, double& distance, bool noClamp,
                     double toleranceFactor, double absoluteTol) const;
    /// Inverts x on the triangle by Gauss-Newton steps on the squared distance from (1/3, 1/3)
    /// (at most 30, each capped at 0.3 in parameter length), clamped to the triangle unless
    /// `option` is 1. Distance tolerance per coordinate: absoluteTol when > 0 (step tolerance
    /// 1e-11), else toleranceFactor times the smaller metric eigenvalue at the centre (step
    /// tolerance toleranceFactor), or 1e-5 (x + y + z) for a negative factor (1e-4). The outputs
    /// hold the last iterate whatever the answer; false after 30 steps or on a singular system.
    bool InvertPoint(const Vec3D& x, Vec3D& point, Vec2D& uv, double& distance, int option, double toleranceFactor,
                     double absoluteTol) const;
    /// The same operation under the name other subsystems use.
    bool IntersectLine(const Vec3D& x, Vec3D& point, double& u, double& v, double& distance, bool noClamp,
                       double toleranceFactor, double absoluteTol) const
    {
        return LocatePoint(x, point, u, v, distance, noClamp, toleranceFactor, absoluteTol);
    }
    /// Closest point of edge 0, 1 or 2 (other numbers do nothing), t clamped unless noClamp.
    void EdgeClosestPoint(const Vec3D& x, int edge, Vec3D& point, double& t, double& distance, bool noClamp) const;
    /// Bit mask of the edges within tolerance of x (1 = edge 0, 2 = edge 1, 4 = edge 2); the
    /// edge parameters go to edgeParams[0..2].
    int EdgeProximity(const Vec3D& x, double tolerance, double* edgeParams, bool resolve, bool twoNearest) const;

    DDPatch ToDD() const;
    static DDVec3D DDEvaluate(const DDPatch& patch, const DDValue& u, const DDValue& v);
    static DDDerivs DDDerivatives(const DDPatch& patch, const DDValue& u, const DDValue& v);
    static DDSecondDerivs DDSecondDerivatives(const DDPatch& patch, const DDValue& u, const DDValue& v);
    /// Newton in double-double from a depth-5 coarse search; writes the rounded point and
    /// parameters in any case.
    bool RefineClosestPoint(const Vec3D& x, Vec2D& uv, Vec3D& point) const;
    /// How often RefineClosestPoint has run in this process (all patches): a diagnostic for
    /// benchmarks, which expect the double-double fallback to be rare.
    static long long RefineRunCount();

private:
    const Vec3D* NodePoints() const;

    Vec3D m_points[10];
    mutable std::unique_ptr<Vec3D[]> m_cache;  ///< patch points at the ten nodes, or null
    int m_flags = 0;
};

}  // namespace KTools
