#pragma once
// Msh3D::IntersectionCurve: a curve along which a face of one solid model cuts a face of the
// other, as the curve tracer of surface intersection builds it and the intersection edge
// topology classifies and joins it. Copied by value (a copy copies its three splines).
//
// The builders make the curves of one pair of surface patches from their start points; the
// tracing kernel behind them works in the four parameters (uA, vA, uB, vB) of the two
// triangles, the third barycentric coordinate of each being w = 1 - u - v.
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/numeric/minimize.hpp"
#include "msh3d/intersect/bezier/bezier_surface.hpp"
#include "msh3d/intersect/bezier/surface_patch.hpp"

namespace Msh3D {

struct IntersectionCurve {
    int kind = 1;   ///< 1 live, 0 discarded (every user skips it)
    int faceA = 0;  ///< face of the first model
    int faceB = 0;  ///< face of the second model
    KTools::BSpline3D xyz;  ///< the curve in space
    KTools::BSpline3D uvA;  ///< in faceA's parameter plane, points (u, v, 0)
    KTools::BSpline3D uvB;  ///< in faceB's parameter plane
    KTools::Vec3D endPoints[2];
    KTools::Vec3D endUvA[2];
    KTools::Vec3D endUvB[2];
    int endVertices[2] = {-1, -1};  ///< registered vertex ids of start and end; -1 while unset
    int endFlags[2][2] = {{0, 0}, {0, 0}};  ///< [end][side 0 faceA / 1 faceB]: position flags
    bool boundaryCurve = false;  ///< built by the tracer along a patch boundary

    IntersectionCurve() = default;
    /// A live curve with the faces, splines and six points in the order given; no end vertices,
    /// no flags.
    IntersectionCurve(int faceA, int faceB, const KTools::BSpline3D& xyz, const KTools::BSpline3D& uvA,
                      const KTools::BSpline3D& uvB, const KTools::Vec3D& start, const KTools::Vec3D& end,
                      const KTools::Vec3D& startOnA, const KTools::Vec3D& endOnA,
                      const KTools::Vec3D& startOnB, const KTools::Vec3D& endOnB)
        : faceA(faceA), faceB(faceB), xyz(xyz), uvA(uvA), uvB(uvB), endPoints{start, end},
          endUvA{startOnA, endOnA}, endUvB{startOnB, endOnB}
    {
    }

    bool IsActive() const { return kind != 0; }

    // --- Builders: the curves of two patches from their start points -------------------------
    using Curves = KTools::List<IntersectionCurve>;
    using StartPoints = SurfacePatch::StartPoints;

    /// One curve along each patch edge that holds two or more start points (overlapping patches).
    static Curves PatchEdgeCurves(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts);
    /// Two start points on a common edge: the curve along that edge (of A when they share one).
    static Curves SharedEdgeCurve(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts);
    /// Two start points: the straight curve between them.
    static Curves StraightCurve(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts);
    /// Two start points: the curve between them, refined onto both patches by halving.
    static Curves RefinedCurve(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts);
    /// Any number of start points: curves traced from each, consuming the start points a curve
    /// starts or ends at. Throws TracingToleranceError for a first tolerance <= 0.
    static Curves TracedCurves(SurfacePatch& a, SurfacePatch& b, StartPoints& starts);
    /// The edge curve from start point i to start point j (negative: from the end of the list)
    /// along an edge of A (alongA) or of B, appended to curves.
    static void EdgeCurve(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts, int i, int j, bool alongA,
                          Curves& curves);

    /// The builders under the names the flaw insertion's intersection pass picks them by:
    /// projected facets, a straight pair, a pair on a common edge, any other pair, more points.
    static Curves BuildProjected(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts)
    {
        return PatchEdgeCurves(a, b, starts);
    }
    static Curves BuildStraight(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts)
    {
        return StraightCurve(a, b, starts);
    }
    static Curves BuildAlongEdge(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts)
    {
        return SharedEdgeCurve(a, b, starts);
    }
    static Curves BuildTraced(SurfacePatch& a, SurfacePatch& b, const StartPoints& starts)
    {
        return RefinedCurve(a, b, starts);
    }
    static Curves BuildFromMany(SurfacePatch& a, SurfacePatch& b, StartPoints& starts)
    {
        return TracedCurves(a, b, starts);
    }

    /// A curve tracing asked with a tolerance that is not positive (it could never tell two
    /// points apart, and would never finish).
    class TracingToleranceError : public KTools::ExceptBase {
    public:
        static constexpr int kCode = 144;
        explicit TracingToleranceError(double tolerance);
        double Tolerance() const { return tolerance_; }

    private:
        double tolerance_;
    };

    // --- Tracing kernel -----------------------------------------------------------------------
    /// Coordinates on A (first) and on B (second).
    using ParamPair = KTools::UPair<SurfParCrd>;
    using TracePairs = KTools::List<ParamPair>;

    /// A pair corrected onto the intersection; the failure value is the origin, (0, 0, 1) twice,
    /// not converged.
    struct Crossing {
        KTools::Vec3D point;
        SurfParCrd onA;
        SurfParCrd onB;
        bool converged = false;
    };

    /// Unit direction (duA, dvA, duB, dvB) of the intersection in parameter space; zero where
    /// the patches touch tangentially.
    struct ParamDirection {
        double d[4] = {0.0, 0.0, 0.0, 0.0};
        bool IsZero() const { return d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0 && d[3] == 0.0; }
    };

    /// Coordinate k (uA, vA, wA, uB, vB, wB for 0 to 5) of the crossing reached by a predictor
    /// step of length x from the base pair; -1 for k outside 0 to 5. Borrows the patches and the
    /// base pair.
    class CrossingRoot : public KTools::FindRoot {
    public:
        CrossingRoot(const KTools::CubicBezSurf& a, const KTools::CubicBezSurf& b, int k, const ParamPair& base,
                     double tol)
            : patchA(&a), patchB(&b), index(k), basePair(&base), tolerance(tol)
        {
        }
        double Evaluate(double x) override;

        const KTools::CubicBezSurf* patchA;
        const KTools::CubicBezSurf* patchB;
        int index;
        const ParamPair* basePair;
        double tolerance;
    };

    /// Newton correction of pair onto the intersection (at most 20 iterations): least-norm
    /// steps, each turned across the curve so that the point on A does not slide along it.
    static Crossing CrossingPoint(const KTools::CubicBezSurf& a, const KTools::CubicBezSurf& b, const ParamPair& pair,
                                  double tol);
    /// First-order step of signed length step along the tangent (tol is not read).
    static ParamPair Predict(const KTools::CubicBezSurf& a, const KTools::CubicBezSurf& b, const ParamPair& pair,
                             double step, double tol);
    /// The unit null vector of [Au Av -Bu -Bv]; zero when it vanishes.
    static ParamDirection ParamTangent(const KTools::Vec3D& au, const KTools::Vec3D& av, const KTools::Vec3D& bu,
                                       const KTools::Vec3D& bv);
    static ParamDirection ParamTangentAt(const KTools::CubicBezSurf& a, const KTools::CubicBezSurf& b,
                                         const ParamPair& pair);
    /// +1 or -1: the direction of travel from a start point into both triangles.
    static int TraceDirection(int flagsA, int flagsB, const ParamPair& pair, const ParamDirection& t, double step);
    /// The parameter pairs of the curve from the first start point to where it leaves a triangle
    /// or reaches another start point; the first pair is the start point's own. incomplete (when
    /// given) is set when the trace had to stop early: a tangential contact, or no boundary
    /// crossing found at the end.
    static TracePairs Trace(const KTools::CubicBezSurf& a, const KTools::CubicBezSurf& b, const StartPoints& starts,
                        double tol, bool* incomplete = nullptr);
};

}  // namespace Msh3D
