#pragma once
// Msh3D::IntsctEdgeTopo: reconciles the intersection curves traced between the faces of two
// solid models with the edge topology of one of them (the own model): on which edge or corner
// of each face every curve end lies, which vertices of the two models coincide, which curves
// run along model edges, where curve ends fall on each model edge, and which faces' boundaries
// the intersection cuts. Model intersection makes two of them per intersection (A against B,
// B against A) on its own stack; the curve dictionary, the face-to-curve map, the point registry
// and the two vertex tables are model intersection's and are only pointed to.
//
// Face triangle convention: GetFaceVertices(face) = [c0, c1, c2]; edge k runs from ck to
// c(k+1) mod 3; c0 sits at (u, v) = (0, 1), c1 at (0, 0), c2 at (1, 0).
#include <cstdint>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "flaws/shapes/front_geom_segment.hpp"
#include "mesh_common/point_registry.hpp"
#include "msh3d/intersect/bezier/intersection_curve.hpp"
#include "msh3d/intersect/trim_edge.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

class IntsctEdgeTopo {
public:
    /// A model edge as its vertex pair, low < high.
    struct EdgeKey {
        int low = 0;
        int high = 0;

        EdgeKey() = default;
        EdgeKey(int a, int b) : low(a < b ? a : b), high(a < b ? b : a) {}
        std::int32_t HashCode() const
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + static_cast<std::uint32_t>(high));
        }
        bool operator==(const EdgeKey& other) const { return low == other.low && high == other.high; }
    };

    /// One curve end found on one own-model edge.
    struct PointInfo {
        bool valid = true;     ///< not yet absorbed into a merged point
        bool sameDir = false;  ///< the face's edge k -> k+1 runs from the low to the high vertex
        std::int32_t flags = 0;       ///< end flags on this face
        std::int32_t otherFlags = 0;  ///< end flags on the curve's other face
        int face = -1;
        int otherFace = -1;
        int curve = -1;
        int edgeIndex = -1;  ///< 0, 1, 2 of the face's triangle
        int end = -1;        ///< 0 start, 1 end of the curve
        int vertex = -1;
        double param = 0.0;  ///< on the model edge in [0, 1] from the low vertex
        KTools::Vec3D uv;
        KTools::Vec3D point;
        int alongVertex = -1;  ///< the other end's vertex when both ends lie on this edge
    };

    /// One merged intersection point on a model edge.
    struct CommonInfo {
        double param = 0.0;
        int vertex = -1;
        KTools::Vec3D point;
        int alongVertex0 = -1;
        int alongVertex1 = -1;
        KTools::List<PointInfo> points;
    };

    /// One face beside a model edge and its curve that runs along the edge.
    struct IntCurveNearEdge {
        int face = -1;
        int index = -1;
        int curveId = -1;
        bool forward = true;
        IntersectionCurve* curve = nullptr;
    };

    /// One curve-end vertex on a model edge.
    struct VertexOnEdge {
        int vertex = -1;
        double param = -1.0;
        KTools::Vec3D point;
        std::int32_t flags = 0;
    };

    using CurveDict = KTools::Dict<int, IntersectionCurve>;
    using IdListDict = KTools::Dict<int, KTools::List<int>>;
    using ExclusionDict = KTools::Dict<int, KTools::List<KTools::UPair<int>>>;

    IntsctEdgeTopo(SolidModel* model, SolidModel* otherModel, CurveDict* curves, IdListDict* faceCurves,
                   PointRegistry* points, IdListDict* vertexCurves, ExclusionDict* vertexEdgeExclusions);
    IntsctEdgeTopo(const IntsctEdgeTopo&) = delete;
    IntsctEdgeTopo& operator=(const IntsctEdgeTopo&) = delete;

    /// The face's Bezier triangle: own model first, then the other; null when neither has it.
    const KTools::CubicBezSurf* FaceSurface(int face) const;
    /// Records that the vertex must not be placed as an edge point on edge (a, b).
    void ExcludeVertexFromEdge(int vertex, int a, int b);
    bool IsVertexExcluded(int vertex, int a, int b) const;
    /// A new live curve under the id = the current number of curves, listed on both faces;
    /// flagsA / flagsB are the flags of the two ends on faceA / faceB. Returns the id.
    int AddCurve(int faceA, int faceB, int vertex0, int vertex1, const KTools::BSpline3D& xyz,
                 const KTools::BSpline3D& uvA, const KTools::BSpline3D& uvB, const KTools::Vec3D& point0,
                 const KTools::Vec3D& point1, const KTools::Vec3D& uvA0, const KTools::Vec3D& uvA1,
                 const KTools::Vec3D& uvB0, const KTools::Vec3D& uvB1, const int flagsA[2], const int flagsB[2]);

    // --- End flags of a point against a face triangle ----------------------------------------
    /// The end flags of p against the three edges of face: on-bits within tol, near-bits within
    /// the larger of factor times the edge chord and 2 tol. Written into flags and returned.
    static int& ClassifyPoint(int& flags, const KTools::Vec3D& p, const KTools::CubicBezSurf& face, double tol,
                              double factor);
    /// Drops every bit of the edge farthest from p.
    static int ReduceNearFlags(const KTools::Vec3D& p, const KTools::CubicBezSurf& face, int flags);
    /// For a curve whose ends sit at one corner: each end on the nearer of the corner's two edges
    /// (the second on equal distances). Returns (start flags, end flags).
    static KTools::UPair<int> SplitCornerFlags(int flagsA, int flagsB, const KTools::Vec3D& start,
                                               const KTools::Vec3D& end, const KTools::CubicBezSurf& face);

    // --- Corner snapping -------------------------------------------------------------------
    /// For an end classified at a corner of the face (triangle: the face's vertex ids): the
    /// model's corner vertex itself is identified with the end in `vertexMap`; a different point
    /// close to the corner gets a tenth of its tolerance (live curves) and is reclassified.
    /// side: 0 when the face is the curve's faceA. Returns the end's registry record.
    PointRegistry::Point SnapEndToCorner(int end, const PointRegistry::Point& rec, int side,
                                         const KTools::CubicBezSurf& surface, const KTools::List<int>& triangle,
                                         const KTools::Vec3D& endPoint, IntersectionCurve& curve, int& flags);
    /// After the vertex's tolerance shrank to tol: the curve ends at it that it no longer
    /// captures move to a point of their own (or another captured one).
    void ReRegisterVertexEnds(int vertex, double tol, int side, const KTools::CubicBezSurf& surface);

    // --- Curve-end classification ----------------------------------------------------------
    /// For each face of the other model that carries curves: ClassifyFaceCurveEnds.
    void ClassifyCurveEnds();
    /// End flags, vertices, corner snapping, degenerate curves, exclusions and the vertex-curve
    /// lists of the curves on one face of the other model; shortest curve first (equal chords in
    /// ascending curve id).
    void ClassifyFaceCurveEnds(int face, const KTools::List<int>& curveIds);
    /// Whether a short curve with both ends near edge k runs along it; if not, the end farther
    /// from the edge loses its near-bit and its vertex is excluded from the edge.
    void CheckCurveAcrossEdge(IntersectionCurve& curve, int side, const KTools::CubicBezSurf& surface, int edge,
                              const KTools::List<int>& triangle);
    /// Carries an end's edge exclusions over to the curve's other end where it is only near.
    void PropagateExclusions(const KTools::List<KTools::Pair<int, double>>& collected, int face,
                             const KTools::List<int>& triangle);
    /// After both objects classified: exchanges corner identifications with the partner.
    void MergeCornerVertices(KTools::Dict<int, int>& partnerVertexMap);

    // --- Curves along coincident edges ------------------------------------------------------
    /// For an own edge (ea, eb) that also lies along an edge of the other model: the entries to
    /// fit (near plus the agreeing curves of the other model's faces around that edge), or an
    /// empty list after rebuilding the curves stretch by stretch along edgeSpline. A chain of
    /// one vertex has no stretch: near is returned unchanged.
    KTools::List<IntCurveNearEdge> RebuildCoincidentEdgeCurves(int ea, int eb, const KTools::List<IntCurveNearEdge>& near,
                                                               const KTools::List<VertexOnEdge>& chain,
                                                               const KTools::BSpline3D& edgeSpline);
    /// One curve from a to b between own face K and other face U along edgeSpline over [t0, t1];
    /// nothing when an end is not near the edge on every face around it.
    void AddCoincidentEdgeCurve(int a, int b, int side, int ownFace, int otherFace,
                                const KTools::Dict<int, int>& ownFaceEdge, const KTools::Dict<int, int>& otherFaceEdge,
                                double t0, double t1, const KTools::BSpline3D& edgeSpline);

    // --- Edge chains -------------------------------------------------------------------------
    /// The end vertices of the curves in near ordered along edge (one entry per run of a vertex);
    /// sets each entry's `forward`. otherSide: the side index of the other model's face.
    KTools::List<VertexOnEdge> VerticesOnEdge(const KTools::CubicBezCurve& edge, int otherSide,
                                              KTools::List<IntCurveNearEdge>& near);
    /// Completes the chain with the curves of edgeFaces through its interior vertices; false when
    /// an interior vertex contradicts the flags shared by the chain's ends.
    bool CollectEdgeChain(const KTools::CubicBezCurve& edge, int otherSide, const KTools::List<int>& edgeFaces,
                          KTools::List<IntCurveNearEdge>& near, KTools::List<VertexOnEdge>& chain);
    /// Refits every curve of near onto edgeSpline from the chain's first to its last vertex.
    void FitCurvesToEdge(KTools::List<IntCurveNearEdge>& near, const KTools::List<VertexOnEdge>& chain,
                         const KTools::BSpline3D& edgeSpline);

    // --- Curves along face edges --------------------------------------------------------------
    /// For each own face with curves: every live curve whose ends share an edge of the face.
    void ResolveEdgeCurves();
    /// Makes the faces beside the edge that the curve's ends share (edgeFlags) agree on it.
    void ResolveCurveOnEdge(int face, IntersectionCurve& curve, int& edgeFlags);
    /// The faces around own edge (ea, eb) with their curves along it that meet other face c.
    KTools::List<IntCurveNearEdge> CurvesNearEdge(int ea, int eb, int otherFace, const KTools::List<int>& edgeFaces,
                                                  bool& boundaryFound);
    /// Copies the curve along an edge of own face a (flags: its end flags there), which joins a
    /// to the other model's face c, onto own face b across that edge.
    void AddEdgeCurve(int a, int b, int c, const int& flags, const IntersectionCurve& curve);

    // --- Edge points ---------------------------------------------------------------------------
    /// The last pass: the merged points where curves meet the own model's edges (`edgeCommon`),
    /// the touched faces, further vertex identifications, and curve ends moved onto their vertices.
    void BuildEdgePoints();
    /// The ends of the curves of own face `face` that lie on its edges, into `edgePoints`.
    void CollectEdgePoints(int face, const KTools::List<int>& curveIds);
    /// Merges one edge's points into edgeCommon[edge].
    void ClusterEdgePoints(EdgeKey edge, KTools::List<PointInfo>& pts);
    /// One merged point from a group of curve ends; nothing when it is an end of the edge.
    void AddCommonPoint(EdgeKey edge, const int mappedEnds[2], KTools::List<PointInfo>& group,
                        KTools::List<CommonInfo>& common);

    // --- Face boundary sides -------------------------------------------------------------------
    /// Parameter point and position of each boundary vertex of a face.
    using VertexTable = KTools::Dict<int, KTools::Pair<KTools::Vec3D, KTools::Vec3D>>;
    /// The face's boundary cut into sides at the merged points of its edges, from corner 0 round.
    void SplitFaceBoundary(int face, const KTools::CubicBezSurf& surface, SolidModel* faceModel, VertexTable& vertexTable,
                           KTools::List<TrimEdge>& sides, int cornerIds[3]);
    /// The side from merged point P to Q: the piece of a curve joining them, else a new side.
    TrimEdge MakeBoundarySide(const CommonInfo& P, const CommonInfo& Q, int face, const KTools::CubicBezSurf& surface,
                              SolidModel* faceModel, int low, int high);
    /// Whether the side's geometry crosses a curve that ends at M near but not on this face's edge.
    bool SideCrossesCurves(const CommonInfo& M, const KTools::CubicBezSurf& surface, KTools::Vec2D uvM,
                           const TrimEdge& side, int face);
    static bool SegmentsCross(KTools::Vec3D p1, KTools::Vec3D p2, KTools::Vec3D q1, KTools::Vec3D q2,
                              KTools::Vec3D normal);

    // --- Front segment splitting -----------------------------------------------------------
    /// The vertex ids met walking the own edge from a to b: a, the merged points, b.
    KTools::List<int> EdgeVertexChain(int a, int b) const;
    /// For an own edge with merged points: the chain from a to b (ends replaced through
    /// `vertexMap` with mapEnds) and, with a segment, its pieces between consecutive points.
    /// An edge without merged points leaves chain empty and pieces untouched.
    void SplitFrontSegment(int a, int b, KTools::List<int>& chain, const FrontGeomSegment* segment,
                           KTools::List<FrontGeomSegment>& pieces, bool mapEnds) const;

    /// The face's vertex ids from the own model, else from the other model.
    KTools::List<int> FaceVertices(int face) const;

    // --- Members -------------------------------------------------------------------------
    double pointTol = 0.0;  ///< the registry's default tolerance at construction
    SolidModel* model = nullptr;
    SolidModel* otherModel = nullptr;
    CurveDict* curves = nullptr;
    IdListDict* faceCurves = nullptr;
    PointRegistry* points = nullptr;
    KTools::Dict<EdgeKey, KTools::List<PointInfo>> edgePoints;
    KTools::Dict<EdgeKey, KTools::CubicBezCurve> edgeBezier;  ///< from the low to the high vertex
    KTools::Dict<int, int> vertexMap;  ///< vertex id -> the id that replaces it
    KTools::Dict<EdgeKey, KTools::List<CommonInfo>> edgeCommon;  ///< in parameter order
    KTools::Dict<int, int> touchedFaces;  ///< set: own-model faces whose boundary changes
    IdListDict* vertexCurves = nullptr;
    ExclusionDict* vertexEdgeExclusions = nullptr;
};

}  // namespace Msh3D
