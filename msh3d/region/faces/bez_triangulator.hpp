#pragma once
// Msh3D::BezTriangulator3D: the face triangulator for a loop on a curved face. Every edge is a
// curve on the surface (a boundary edge the face's own space curve, an inner edge the cubic
// through the surface points at one and two thirds of its parameter-plane chord), tested as a
// polyline of seven points. After a run it also answers whether the curved edges of a
// triangulation overlap or its corners fold. Borrows the surface and the parameter list, which
// must outlive every call on the object.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/region/faces/trimmed_face.hpp"
#include "msh3d/triangulate/triangulator.hpp"

namespace Msh3D {

class BezTriangulator3D : public Triangulator3D {
public:
    using Polyline = KTools::List<KTools::Vec3D>;

    KTools::List<KTools::UTriple<int>> Triangulate(const KTools::List<KTools::Vec3D>& points,
                                                   const KTools::List<KTools::Vec2D>& parameters,
                                                   const KTools::List<CartEdge>& edges,
                                                   const KTools::CubicBezSurf& surface);

    /// The seven-point polyline of an edge, made and kept when missing.
    const Polyline& EdgePolyline(const EdgeKey& key);
    /// Seven unit surface normals along an edge, made and kept when missing.
    const Polyline& EdgeNormals(const EdgeKey& key);
    /// Pairs the boundary edges that lie on top of each other (slits).
    void FindCoincidentEdges(double tolerance);
    /// Lists the edges whose curves overlap or fold, two entries per finding (empty: none).
    void CheckOverlaps(KTools::List<KTools::UPair<int>>& pairs,
                       const KTools::List<KTools::Vec3D>& points,
                       const KTools::List<KTools::Vec2D>& parameters,
                       const KTools::List<CartEdge>& edges,
                       const KTools::List<KTools::UTriple<int>>& triangles,
                       const KTools::Dict<KTools::UPair<int>, int>& edgeTable,
                       const KTools::CubicBezSurf& surface);

    bool RejectTriangle(int a, int b, int c) override;
    bool RejectClosingTriangle(int a, int b, int c) override;
    bool RejectSwappedTriangle(int a, int b, int c) override;
    void DebugDump(const KTools::String& label) override;

    const KTools::Dict<EdgeKey, EdgeKey>& CoincidentEdges() const { return coincident_; }

private:
    /// Whether any segment of one polyline crosses any segment of the other, end segments
    /// tested with the open bounds.
    bool PolylinesCross(const Polyline& first, const Polyline& second, const KTools::Vec3D& normal);
    /// The same for two edges by key, along the face normal, after the cheap span test.
    bool EdgesCross(const EdgeKey& first, const EdgeKey& second);
    /// The face-frame span of an edge's polyline, kept per edge for the run.
    const SpanBox& PolylineSpan(const EdgeKey& key);
    /// The boundary polyline of loop edge i, from vertex i to the next.
    void StoreBoundaryPolyline(int i, const KTools::List<CartEdge>& edges);
    /// The neighbour point of vertex k along the polyline of (k, other).
    KTools::Vec3D NeighbourAlong(int k, int other);
    bool IsBoundaryEdge(int a, int b) const;

    const KTools::CubicBezSurf* surface_ = nullptr;
    const KTools::List<KTools::Vec2D>* parameters_ = nullptr;
    KTools::Dict<EdgeKey, Polyline> polylines_;
    KTools::Dict<EdgeKey, Polyline> normals_;
    KTools::Dict<EdgeKey, EdgeKey> coincident_;
    KTools::Dict<EdgeKey, SpanBox> spans_;
    KTools::List<SpanBox> edgeSpans_;  ///< spans by edge index of the run (valid when set)
    KTools::List<char> edgeSpanSet_;
};

}  // namespace Msh3D
