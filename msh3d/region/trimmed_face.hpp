#pragma once
// Msh3D::TrimmedFace: the geometry of one solid-model face, a cubic Bezier triangle of which the
// region inside a closed loop of solid-model vertices is kept; Msh3D::CartEdge: a curve in space
// (a cubic Bezier curve or a spline). Held by value in the solid model under the face's id.
// What lives here so far: the record, its constructors, the space curves of its sides and the
// side frame; the triangulators and the editing operations come with surface meshing.
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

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
    class WatertightMeshError {
    public:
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
    KTools::List<KTools::BSpline3D> innerParamCurves;
    bool slit = false;  ///< the inner loop has been joined to the outer one

    TrimmedFace() = default;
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
};

}  // namespace Msh3D
