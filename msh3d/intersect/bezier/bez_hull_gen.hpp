#pragma once
// Msh3D::BezHullGen: the convex hull of the control net of one cubic Bezier patch or curve (the 10
// control points of a cubic Bezier triangle, or the 4 of a cubic Bezier curve). A Bezier patch
// lies inside the hull of its control points, so the surface-intersection code discards patches and curves
// whose hulls cannot meet. Incremental hull with outside sets in a half-edge structure: a solid
// hull when the net has volume, a convex polygon in the net's plane when it is flat, a segment
// when a curve's net is straight. Faces whose common edge is not convex by more than `tol` are
// merged, so the face planes describe a convex solid within `tol`.
//
// A generator is built (BuildCurve or BuildTriangle), read, and then destroyed or built again:
// building again starts from the state of a fresh generator but keeps the storage of its pools,
// lists and dictionaries, so a reused generator builds small hulls without heap allocation and
// gives exactly the hull (ids, records and dictionary order) a fresh one would. Records live in
// the generator's pools and stay readable (with their marks) until it is destroyed or built
// again; the dictionaries hold the live ones.
#include <memory>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace Msh3D {

class BezHullGen {
public:
    struct Face;
    struct Edge;
    struct HalfEdge;

    struct Vertex {
        int id = 0;  ///< index of the control point
        KTools::Vec3D pos;
        Vertex* prev = nullptr;  ///< neighbours in the outside list or the orphan list
        Vertex* next = nullptr;
        Face* face = nullptr;  ///< solid mode: the face whose outside set holds the vertex
        Edge* edge = nullptr;  ///< polygon mode: the side whose outside set holds the vertex
    };

    struct HalfEdge {
        int id = 0;
        Vertex* vertex = nullptr;  ///< head
        Face* face = nullptr;      ///< none for the outer half-edges of a polygon
        Edge* edge = nullptr;      ///< polygon sides only
        HalfEdge* next = nullptr;
        HalfEdge* prev = nullptr;
        HalfEdge* twin = nullptr;

        Vertex* Tail() const { return prev != nullptr ? prev->vertex : twin->vertex; }
    };

    /// A side of the polygon (polygon mode).
    struct Edge {
        int id = 0;
        KTools::Vec3D normal;  ///< unit outward normal in the polygon's plane
        KTools::Vec3D midpoint;
        double offset = 0.0;   ///< distance of x outside the side: normal . x + offset
        Vertex* outside = nullptr;
        HalfEdge* halfEdge = nullptr;  ///< the side's half-edge on the polygon face

        double Distance(const KTools::Vec3D& x) const { return normal.Dot(x) + offset; }
    };

    struct Face {
        int id = 0;
        KTools::Vec3D normal;  ///< unit outward normal
        KTools::Vec3D centroid;
        double offset = 0.0;
        double area2 = 0.0;  ///< twice the face area
        Vertex* outside = nullptr;
        int mark = 0;  ///< 0 live, 1 deleted or absorbed, 2 to be merged again in the second pass
        HalfEdge* halfEdge = nullptr;

        double Distance(const KTools::Vec3D& x) const { return normal.Dot(x) + offset; }
        /// Centroid, area2, normal and offset from the current loop.
        void ComputePlane();
        int VertexCount() const;
    };

    BezHullGen() = default;
    ~BezHullGen();
    BezHullGen(const BezHullGen&) = delete;
    BezHullGen& operator=(const BezHullGen&) = delete;

    /// Back to the state of a fresh generator, keeping the storage (Build* does this itself).
    void Reset();

    /// Hull of a cubic curve's control points; kind 0, 1 or 2.
    void BuildCurve(const KTools::Vec3D pts[4]);
    /// Hull of a cubic Bezier triangle's control points (corners 0, 6 and 9); kind 1 or 2.
    void BuildTriangle(const KTools::Vec3D pts[10]);

    // --- Steps (public for the hull planes and the tests) ---------------------------------------
    void ComputeTolerance();
    bool InitSimplex();
    void InitPolygon(int i, int j, int k);
    /// The four faces in creation order.
    KTools::List<Face*> MakeTetrahedron(Vertex* a, Vertex* b, Vertex* c, Vertex* d,
                                        const KTools::Vec3D& normal, double offset);
    Vertex* FarthestOfFace(Face* face) const;
    Vertex* FarthestOfEdge(Edge* edge) const;
    void AddPoint2D(Vertex* v);
    void AddPoint3D(Vertex* v);
    void FindHorizon(const KTools::Vec3D& p, HalfEdge* entry, Face* f, KTools::List<HalfEdge*>& horizon);
    KTools::List<Face*> MakeCone(Vertex* apex, const KTools::List<HalfEdge*>& horizon);
    /// The same into `cone` (emptied first).
    void MakeCone(Vertex* apex, const KTools::List<HalfEdge*>& horizon, KTools::List<Face*>& cone);
    bool MergeCoplanar(Face* f, bool firstPass);
    KTools::List<Face*> MergeAcross(Face* f, HalfEdge* h);
    Face* JoinHalfEdges(Face* f, HalfEdge* a, HalfEdge* b);
    void DeleteFace(Face* f, Face* absorber);
    void AssignToFace(Vertex* v, Face* f);
    void AssignToEdge(Vertex* v, Edge* e);
    void ReassignToFaces(const KTools::List<Face*>& cone);
    void ReassignToEdges(Edge* first, Edge* second);
    /// Triangle (a, b, c): heads a, b, c in `next` order, the first half-edge ending at a. Given
    /// half-edges are reused for the sides ending at a and at b.
    Face* NewFace(Vertex* a, Vertex* b, Vertex* c, HalfEdge* atA = nullptr, HalfEdge* atB = nullptr);
    /// A polygon side for the inner half-edge, with a new outer twin.
    Edge* NewEdge(Vertex* tail, Vertex* head, HalfEdge* inner);

    /// Number of vertices still in the outside list (0 once built).
    int OutsideCount() const;

    // --- Members -------------------------------------------------------------------------
    int kind = 0;  ///< 0 segment, 1 polygon, 2 solid hull
    KTools::Vec3D planeNormal;
    double tol = 0.0;
    Vertex* outsideFirst = nullptr;
    Vertex* outsideLast = nullptr;
    Vertex* orphanFirst = nullptr;
    Vertex* orphanLast = nullptr;
    int faceCounter = 0;
    int edgeCounter = 0;
    int halfEdgeCounter = 0;
    KTools::List<Vertex> vertices;
    KTools::Dict<int, Face*> faces;  ///< live faces by id
    KTools::Dict<int, Edge*> edges;  ///< live polygon sides by id
    KTools::Dict<int, HalfEdge*> halfEdges;

private:
    HalfEdge* NewHalfEdge(Vertex* head);
    void UnlinkOutside(Vertex* v);
    void AppendOrphan(Vertex* v);
    void LinkOutsideBefore(Vertex* v, Vertex* before);

    // Records in chunks that never move; Reset reuses the chunks.
    template <class T>
    class Pool {
    public:
        T& Make()
        {
            const std::size_t chunk = used_ / kChunk;
            if (chunk == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(kChunk));
            T& record = chunks_[chunk][used_ % kChunk];
            record = T{};
            ++used_;
            return record;
        }
        void Reset() noexcept { used_ = 0; }

    private:
        static constexpr std::size_t kChunk = 32;
        std::vector<std::unique_ptr<T[]>> chunks_;
        std::size_t used_ = 0;
    };

    Pool<Face> facePool_;
    Pool<Edge> edgePool_;
    Pool<HalfEdge> halfEdgePool_;
    KTools::List<HalfEdge*> horizon_;  ///< scratch lists of one insertion
    KTools::List<Face*> cone_;
    bool used_ = false;
};

}  // namespace Msh3D
