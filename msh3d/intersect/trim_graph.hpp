#pragma once
// Msh3D::TrimGraph: the planar graph of half-edges with which one face of the solid model is cut
// along the intersection curves that cross it. The face's boundary edges go in loop by loop, the
// curves after them; every face cycle of the finished graph is one trimmed face. Planar in the
// first two coordinates of every point given (the face's parameter plane); the third is ignored.
// Owns its edge records and half-edges (not copyable: the half-edges link into its own tables).
#include <utility>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"

namespace Msh3D {

class TrimGraph {
public:
    /// One edge of the graph: a stretch of the face boundary or an intersection curve.
    struct Edge {
        int EdgeId = 0;
        int Vertex1 = 0;
        int Vertex2 = 0;
        double Param1 = 0.0;  ///< curve parameter at Vertex1
        double Param2 = 0.0;  ///< curve parameter at Vertex2
        KTools::BSpline3D Curve;
    };

    /// One side of an edge. The origin is Twin->Target; the face lies to the left.
    struct HalfEdge {
        int Id = 0;
        int Target = 0;
        int Face = -1;  ///< -1 is the outer face
        int EdgeId = 0;
        HalfEdge* Next = nullptr;
        HalfEdge* Prev = nullptr;
        HalfEdge* Twin = nullptr;
    };

    /// The half-edge structure. Around a vertex the outgoing half-edges h, h->Prev->Twin, ...
    /// run counterclockwise. The half-edges live in HalfEdges (stable addresses) and link there.
    class HalfEdgeTopology {
    public:
        int NextHalfEdge = 1;
        KTools::Dict<int, HalfEdge> HalfEdges;
        KTools::Dict<int, int> VertexOut;  ///< one outgoing half-edge per vertex; -1 for none yet
        KTools::Dict<int, int> EdgeHalf;   ///< one half-edge per edge id
        KTools::Dict<int, int> FaceHalf;   ///< one half-edge of each face cycle (-1 included)

        HalfEdgeTopology() = default;
        HalfEdgeTopology(const HalfEdgeTopology&) = delete;
        HalfEdgeTopology& operator=(const HalfEdgeTopology&) = delete;

        /// Links edge e from vertex a (in the graph) to vertex v (without an edge yet), just
        /// before cwEdge (-1 for none) in a's rotation.
        void AttachEdge(int a, int v, int e, int cwEdge);
        /// Links edge e between a and b, both with edges, before cwEdgeA at a and cwEdgeB at b
        /// (-1: their first outgoing half-edge); the cycle of the half-edge from a to b becomes
        /// face newFace. False, with nothing changed, when the half-edge chosen at a already runs
        /// to b, either vertex has no edge, or a and b are one vertex.
        bool SplitFace(int a, int b, int e, int cwEdgeA, int cwEdgeB, int newFace);
        /// Edge ids of the vertex's outgoing half-edges, counterclockwise from VertexOut.
        KTools::List<int> EdgesAround(int v) const;
        /// True when an outgoing half-edge of a runs to b.
        bool Adjacent(int a, int b) const;
        /// (origin vertex, edge id) around the face's cycle from FaceHalf; empty for an unknown face.
        KTools::List<KTools::UPair<int>> LoopOf(int face) const;

    private:
        HalfEdge* Half(int id);
        const HalfEdge* Half(int id) const;
        /// The half-edge of edge e that leaves vertex v.
        HalfEdge* Leaving(int e, int v);
        /// The vertex's first outgoing half-edge, or null.
        HalfEdge* Outgoing(int v);
        /// Two new twin half-edges (ids NextHalfEdge and NextHalfEdge + 1).
        std::pair<HalfEdge*, HalfEdge*> NewPair(int targetFirst, int faceFirst, int targetSecond, int faceSecond, int e);
    };

    int NextFace = 1;
    KTools::Dict<int, int> Vertices;
    KTools::Dict<int, Edge> Edges;
    KTools::Dict<KTools::UPair<int>, int> VertexPairs;  ///< (smaller, larger vertex) -> boundary edge
    bool DuplicatePair = false;
    HalfEdgeTopology Topology;

    TrimGraph() = default;
    TrimGraph(const TrimGraph&) = delete;
    TrimGraph& operator=(const TrimGraph&) = delete;

    void AddVertex(int v);
    /// A boundary edge from a to b, the curve's parameters at a and b given. Loops are to be
    /// given one by one, in order, each starting at a vertex new to the graph.
    void AddBoundaryEdge(int e, int a, int b, double paramA, double paramB, const KTools::BSpline3D& curve);
    /// An intersection curve from a to b, whose ends lie at positionA and positionB. False, with
    /// nothing changed, when neither vertex is in the graph yet (offer it again later).
    bool AddCurveEdge(int e, int a, int b, const KTools::BSpline3D& curve, const KTools::Vec3D& positionA,
                      const KTools::Vec3D& positionB);
    /// Among the edges at v (at position), the first met turning clockwise from the direction
    /// towards directionPoint; -1 when v has no edge. With trace set, the scoring goes to stderr.
    int FindCWEdge(int v, const KTools::Vec3D& position, const KTools::Vec3D& directionPoint, bool trace) const;
    /// Ids of the faces (not the outer face), in the table order of the face cycles.
    KTools::List<int> FaceIds() const;
    /// (origin vertex, edge id) around the face. After a doubled boundary pair every face gives
    /// the outer cycle reversed.
    KTools::List<KTools::UPair<int>> FaceLoop(int face) const;

    /// The score of direction d seen from direction c (unit vectors): grows with the clockwise
    /// angle from c to d, from -1 just clockwise of c through 0 opposite to +1 along c.
    static double CWScore(const KTools::Vec2D& c, const KTools::Vec2D& d);
};

}  // namespace Msh3D
