#pragma once
// Msh3D::TrimmedFace: the geometry of one solid-model face, a cubic Bezier triangle of which the
// region inside a closed loop of solid-model vertices is kept; Msh3D::CartEdge: a curve in space
// (a cubic Bezier curve or a spline). Held by value in the solid model under the face's id.
// Loop positions: loop edge i runs from position i to (i + 1) mod n; a triangle holds three
// positions (n + j for inner-loop vertex j while the face has a hole).
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/triangulate/triangulator.hpp"

namespace Msh3D {

/// A curve in three dimensions: the cubic Bezier curve of `control` when `isBezier`, else
/// `spline`.
struct CartEdge {
    bool isBezier = false;
    KTools::Vec3D control[4];
    KTools::BSpline3D spline;

    CartEdge() = default;
    /// A Bezier edge with the four control points.
    explicit CartEdge(const KTools::Vec3D points[4]);

    KTools::Vec3D Evaluate(double t) const;
};

struct TrimmedFace {
    /// The mesh of a trimmed face is not watertight.
    class WatertightMeshError : public KTools::TextError {
    public:
        explicit WatertightMeshError(int face = 0) : faceId(face) {}
        int faceId = 0;
    };

    int id = 0;
    KTools::CubicBezSurf surface;  ///< parameter domain u >= 0, v >= 0, u + v <= 1
    int cornerIds[3] = {0, 0, 0};  ///< the first three loop vertices at construction
    KTools::List<int> vertexIds;   ///< the outer loop; side i runs from i to (i + 1) mod n
    KTools::List<KTools::BSpline3D> paramCurves;  ///< per side, points (u, v, 0)
    KTools::List<CartEdge> edgeCurves;            ///< per side in space; may be empty
    KTools::List<KTools::Vec2D> params;           ///< (u, v) of each loop vertex
    KTools::List<KTools::UTriple<int>> triangles; ///< triangulation by loop positions
    KTools::List<int> edgeTags;                   ///< per side, -1 when unset
    int frontRegion = -1;  ///< sees the loop in its stored order
    int backRegion = -1;   ///< the other side
    int twoSided = 0;
    KTools::List<int> innerVertexIds;  ///< a closed inner loop (a hole); empty when none
    KTools::List<KTools::Vec2D> innerParams;
    /// The inner loop's curves, held apart: few faces have a hole, and a list would keep six
    /// curves inside every face record.
    std::vector<KTools::BSpline3D> innerParamCurves;
    bool slit = false;  ///< the inner loop has been joined to the outer one

    /// An edge of the loop by its two end positions, the smaller first.
    using EdgeKey = Triangulator::EdgeKey;
    /// The points at one and two thirds along each triangle side, from the smaller position.
    using ThirdsTable = KTools::Dict<EdgeKey, KTools::UPair<KTools::Vec3D>>;
    /// The direction in which a loop edge leaves one of its ends, and its parameter curve's
    /// mode (1: straight).
    struct EdgeEndTangentResult {
        KTools::Vec3D direction;
        int mode = 0;
    };
    /// The nearest point of the loop's space curves: edge -1 when none lies within reach.
    struct NearestEdgeResult {
        int edge = -1;
        KTools::Vec3D point;
        double u = 0.0;
        double v = 0.0;
    };
    /// The vertices (id and position) and vertex-id triangles of an exported face.
    struct ExportedTriangles {
        KTools::List<KTools::Pair<int, KTools::Vec3D>> vertices;
        KTools::List<KTools::UTriple<int>> triangles;
    };

    TrimmedFace() = default;
    /// A face from its parts; the first three entries of `corners` become cornerIds. A loop of
    /// fewer than four vertices gets the triangle (0, 1, 2), a longer one is triangulated.
    TrimmedFace(int faceId, const KTools::CubicBezSurf& bezier, const KTools::List<int>& corners,
                const KTools::List<int>& loop, const KTools::List<KTools::BSpline3D>& sideCurves,
                const KTools::List<KTools::Vec2D>& loopParams, const KTools::List<int>& tags,
                int regionFront, int regionBack, const KTools::List<CartEdge>& sideEdges);
    /// A face over the whole triangle: corners = the first three vertex ids; params (0,1),
    /// (0,0), (1,0); the one triangle (0, 1, 2); three edge tags -1; no space curves.
    TrimmedFace(int faceId, const KTools::CubicBezSurf& bezier, const KTools::List<int>& loop,
                const KTools::List<KTools::BSpline3D>& sideCurves, int regionA, int regionB);
    /// The same with the space curves of the sides.
    TrimmedFace(int faceId, const KTools::CubicBezSurf& bezier, const KTools::List<int>& loop,
                const KTools::List<KTools::BSpline3D>& sideCurves, int regionA, int regionB,
                const KTools::List<CartEdge>& sideEdges);

    /// Fills edgeCurves from paramCurves mapped through the surface (nothing when edgeCurves is
    /// already filled or there are no parameter curves). A positive tolerance refines the
    /// sampling of one- and two-segment curves until the curve stays within half of it of the
    /// surface.
    void BuildEdgeCurves(double tolerance);
    /// The triangle's boundary curve under loop side (a, b), found forward or backward from
    /// the first position of a.
    KTools::CubicBezCurve TriangleEdgeCurve(int a, int b) const;
    /// Unit tangent (first) and unit in-surface direction to the left of travel (second) at
    /// parameter t of the side a -> b; the last side when there is no such side.
    KTools::UPair<KTools::Vec3D> EdgeDirections(int a, int b, double t) const;
    KTools::UPair<KTools::Vec3D> EdgeMidDirections(int a, int b) const
    {
        return EdgeDirections(a, b, 0.5);
    }
    /// The parameter curve of the loop edge a -> b, or null.
    const KTools::BSpline3D* FindParamCurve(int a, int b) const;
    /// The unnormalised surface normal at the first loop vertex (zero for an empty loop).
    KTools::Vec3D FirstVertexNormal() const;
    /// Whether (u, v) lies inside the trimmed region (even-odd over both loops).
    bool ContainsParam(double u, double v) const;
    /// Where the segment a-b meets loop edge `edge`: the point on the curve, its (u, v) and
    /// the distance between the nearest pair (-1 when not found or not a number).
    bool IntersectEdgeSegment(int edge, const KTools::Vec3D& a, const KTools::Vec3D& b,
                              KTools::Vec3D& point, KTools::Vec2D& uv, double& distance);
    /// The closest point of the loop's space curves within the tolerance.
    NearestEdgeResult NearestEdgePoint(const KTools::Vec3D& point, double tolerance);
    /// The face's triangles by vertex id, reversed unless seen from the front region.
    ExportedTriangles ExportTriangles(int region) const;

    // Loop queries.
    /// The loop position of the edge a -> b, or -1.
    int EdgePosition(int a, int b) const;
    /// The loop position of the edge between a and b in either direction, or -1.
    int UndirectedEdgePosition(int a, int b) const;
    /// The unit direction from the chosen end of loop edge a -> b into the edge.
    EdgeEndTangentResult EdgeEndTangent(int a, int b, const KTools::Vec3D& pointA,
                                        const KTools::Vec3D& pointB, bool atStart) const;
    /// The unit normal of the plane through the surface's three corner control points.
    KTools::Vec3D CornerPlaneNormal() const;

    // Triangulation.
    /// Triangulates the loop with curved edges for the rebuild of the solid model: fills
    /// `thirds` with the points at one and two thirds of every triangle side; updates params,
    /// paramCurves, edgeCurves and triangles. `positions` holds the loop vertices in space.
    void BezierTriangulate(ThirdsTable& thirds, const KTools::List<KTools::Vec3D>& positions,
                           bool check, bool debug);
    /// BezierTriangulate for a working copy that is subdivided and dropped: the same params,
    /// edgeCurves, triangles and thirds, but paramCurves are left as they were, since evening
    /// them out is most of the cost and nothing reads them afterwards.
    void TriangulateForSubdivision(ThirdsTable& thirds, const KTools::List<KTools::Vec3D>& positions, bool check,
                                   bool debug);
    /// Refreshes `triangles` from the loop (and the hole, if any). Throws WatertightMeshError
    /// when no triangulation is found.
    void Retriangulate(bool debug);

    // Editing.
    /// Splits every loop edge between a and b at the new vertex.
    void InsertEdgeVertex(int vertex, const KTools::Vec3D& position, int a, int b);
    /// Renames and moves the first loop occurrence of oldId, trimming its two edges.
    void ReplaceVertex(int oldId, int newId, const KTools::Vec3D& position);
    /// Re-projects every loop occurrence of the vertex; drops the space curves.
    void MoveVertexParam(int vertex, const KTools::Vec3D& position);
    /// Joins the inner loop to the outer loop by a slit.
    void MergeInnerLoop();
    /// Removes loop positions k - 1 and k (the loop ran A, B, A there).
    void RemoveSpike(int k);
    /// Reverses the face's orientation.
    void Reverse();

    /// The (u, v) of the patch point nearest to x.
    KTools::Vec2D Project(const KTools::Vec3D& x) const;

private:
    /// The parameter curves from params and the thirds of edgeCurves.
    void RebuildParamCurves();
    void TriangulateCurved(ThirdsTable& thirds, const KTools::List<KTools::Vec3D>& positions, bool check, bool debug,
                           bool refreshParamCurves);
};

}  // namespace Msh3D
