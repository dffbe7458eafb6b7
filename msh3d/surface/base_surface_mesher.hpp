#pragma once
// Msh3D::BaseSurfaceMesher: fills one curved face with triangles by an advancing front. The face
// is given as closed loops of existing nodes (anticlockwise about the surface normal round the
// region to mesh) with one in-surface direction per loop position pointing into the region; the
// front grows triangles inward until it closes, then needless interior nodes are removed and the
// new ones smoothed. The surface itself is known only through SizeAt and ProjectToSurface, which
// a derived class supplies. The mesher owns its front, queues and search trees; one instance
// meshes one face (each MeshSurface call is one attempt from a clean state). Model units.
//
// The step counter and the message streams it writes are process-wide: one mesher at a time.
#include <cstdio>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/heap.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "ktools/spatial/range_search_tree.hpp"

namespace Msh3D {

class BaseSurfaceMesher {
public:
    using Vec3D = KTools::Vec3D;
    using QueueHandle = KTools::Heap<int>::Handle*;

    /// A node of the face: given nodes are `fixed` (never moved or removed), new ones are not.
    struct MeshNode {
        Vec3D position;
        bool fixed = false;
    };

    /// One appearance of a node on the front; a node reached from several sides has several.
    struct NodeUse {
        int nodeId = -1;
        int prevUse = -1;   ///< front neighbour before, -1 for none
        int nextUse = -1;   ///< front neighbour after
        int prevEdge = -1;  ///< front edge ending at this use
        int nextEdge = -1;  ///< front edge starting at it
        Vec3D normal;       ///< unit surface normal at the node
    };

    /// A triangle: start and end of the consumed edge, then the apex (right-hand rule gives the
    /// surface normal). All three ids -1 marks a removed triangle.
    struct Element {
        int ids[3] = {-1, -1, -1};
    };

    /// A live edge of the front, running from `useA` to `useB`.
    struct FrontEdge {
        int id = -1;
        int useA = -1;
        int useB = -1;
        int prevEdge = -1;  ///< the front edge ending at useA
        int nextEdge = -1;  ///< the front edge starting at useB
        int retries = 0;    ///< times put back without a triangle
        int generation = 0; ///< 0 for boundary edges, else the consumed edge's plus one
        int patch = -1;     ///< surface patch of the midpoint, -1 when none
        double length = 0.0;
        Vec3D midpoint;     ///< projected midpoint (the straight one when projection failed)
        Vec3D advance;      ///< unit in-surface direction into the unmeshed region
        Vec3D posA;
        Vec3D posB;
        double angleA = 0.0;  ///< interior front angle at the start node, [0, 2 pi)
        double angleB = 0.0;  ///< interior front angle at the end node
        QueueHandle handle = nullptr;
    };

    /// The queue of live edge ids; its order reads the edges dictionary.
    class EdgeHeapClass : public KTools::Heap<int> {
    public:
        EdgeHeapClass(int n, const KTools::Dict<int, FrontEdge>* edges) : KTools::Heap<int>(n), edges_(edges) {}
        int Compare(const int& p, const int& q) override;

    private:
        const KTools::Dict<int, FrontEdge>* edges_;
    };

    /// The queue of candidate apex uses for one edge: the larger angle A-X-B first.
    class NodeHeapClass : public KTools::Heap<int> {
    public:
        NodeHeapClass(int n, const KTools::Dict<int, MeshNode>* nodes, const KTools::List<NodeUse>* uses)
            : KTools::Heap<int>(n), nodes_(nodes), uses_(uses)
        {
        }
        /// Sets the current edge (start, end, midpoint, neighbour uses), clears the key cache
        /// and empties the queue.
        void Prepare(const Vec3D& start, const Vec3D& end, const Vec3D& midpoint, int prevNeighbour,
                     int nextNeighbour);
        int Compare(const int& p, const int& q) override;

    private:
        double Key(int use);
        const Vec3D& UsePosition(int use) const;

        const KTools::Dict<int, MeshNode>* nodes_;
        const KTools::List<NodeUse>* uses_;
        Vec3D start_;
        Vec3D end_;
        Vec3D midpoint_;
        int prevNeighbour_ = -1;
        int nextNeighbour_ = -1;
        KTools::Dict<int, double> keyCache_;
    };

    /// A front edge was consumed twice by the same two node uses.
    class ReUsedEdgeError : public KTools::TextError {
    public:
        ReUsedEdgeError() : TextError(KTools::String("a front edge was consumed twice")) {}
    };
    /// The input or the front cannot be meshed at all (zero-length edge, bad loops); `place` is
    /// a node of the offending loop or edge when one is known (`placed`).
    class UnknownMeshError : public KTools::TextError {
    public:
        UnknownMeshError() : UnknownMeshError(Vec3D(), false) {}
        UnknownMeshError(const Vec3D& where, bool known)
            : TextError(KTools::String("the face's loops cannot be meshed (a loop under three nodes, "
                                       "a node not given or an edge of no length)")),
              place(where), placed(known)
        {
        }
        Vec3D place;
        bool placed;
    };
    /// No attempt of the surface mesher succeeded (thrown by the driver only): where the last
    /// attempt's front stayed open (the mean of its open edges' midpoints, the mesher's
    /// coordinates) and how many edges it still held; `placed` is false when the front was empty.
    class MaxElementsExceeded : public KTools::TextError {
    public:
        MaxElementsExceeded() : MaxElementsExceeded(0, 0, Vec3D(), false) {}
        MaxElementsExceeded(int attemptCount, int openEdgeCount, const Vec3D& where, bool known);
        int attempts;
        int openEdges;
        Vec3D place;
        bool placed;
    };

    /// Numbers the steps of the front loop in debug output; 0 at the start of every loop.
    static int stepCounter;

    BaseSurfaceMesher();
    virtual ~BaseSurfaceMesher();
    BaseSurfaceMesher(const BaseSurfaceMesher&) = delete;
    BaseSurfaceMesher& operator=(const BaseSurfaceMesher&) = delete;

    /// The wanted edge length of the mesh at a point.
    virtual double SizeAt(const Vec3D& point) = 0;
    /// Foot point and (not necessarily unit) surface normal of a point; radius <= 0 asks for a
    /// pure point query, a positive radius may widen the search. Answers the patch id, or -1
    /// when no patch was found (the outputs may then keep their values).
    virtual int ProjectToSurface(const Vec3D& point, Vec3D& foot, Vec3D& normal, unsigned char& nearEdge,
                                 double radius) = 0;

    /// One attempt (0 to 4): true when the front closed, false when some edge can be consumed
    /// in no way. Throws ReUsedEdgeError, passes on UnknownMeshError (also for loops under three
    /// nodes, loop nodes not given and directions not shaped like the loops).
    bool MeshSurface(const KTools::Dict<int, MeshNode>& givenNodes, const KTools::List<KTools::List<int>>& loops,
                     const KTools::List<KTools::List<Vec3D>>& directions, int attempt, int firstNodeId);
    /// Resets everything but the switches and builds the initial front.
    void InitFront(const KTools::Dict<int, MeshNode>& givenNodes, const KTools::List<KTools::List<int>>& loops,
                   const KTools::List<KTools::List<Vec3D>>& directions, int attempt, int firstNodeId);

    /// All nodes, given and new, after MeshSurface.
    const KTools::Dict<int, MeshNode>& Nodes() const { return nodes_; }
    /// All triangles; removed ones hold three ids of -1.
    const KTools::List<Element>& Elements() const { return elements_; }

    // --- Switches (set between construction and the first call) ----------------------------
    bool smoothing = true;
    bool curvatureCheck = true;
    bool traceSteps = false;
    bool dumpGeometry = false;
    bool logFront = false;
    int dumpAfterStep = -1;

    // --- Steps of the front loop (queries and updates on the current front) -----------------

    /// Ideal apex position in front of an edge, the unit surface normal there and the wanted size.
    struct IdealResult {
        Vec3D point;
        Vec3D normal;
        double size = 0.0;
    };
    IdealResult IdealPoint(int edgeId);
    /// The use of an existing front node that can be the apex of a triangle on the edge, or -1.
    int FindExistingNode(int edgeId, const Vec3D& ideal, const Vec3D& normal, double radius);
    /// Closing against the neighbour before (atStart) or after the edge; the use, or -1.
    int CloseSmallAngle(bool atStart, int edgeId, const Vec3D& ideal);
    /// The edges that will share a new node; may move the ideal point and replace the normal.
    KTools::List<int> GatherEdgesForNewNode(int edgeId, Vec3D& ideal, double size, Vec3D& normal);

    bool IsValidTriangle(int edgeId, const Vec3D& apex);
    bool SeesPoint(int use, const Vec3D& position, const Vec3D& point) const;
    bool BaseAnglesOk(int edgeId, const Vec3D& apex) const;
    bool FollowsSurface(int edgeId, const Vec3D& apex, bool current, bool neighbour);
    bool WithinReach(int edgeId, int use, const Vec3D& position) const;
    bool AnyPointInTriangle(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2, const KTools::List<Vec3D>& points,
                            const Vec3D& normal, bool edgeTest) const;
    static double FrontAngle(const Vec3D& x, const Vec3D& normal, const Vec3D& next, const Vec3D& prev);
    static double TriangleQuality(const Vec3D& a, const Vec3D& b, const Vec3D& c);
    static bool NearSegmentMiddle(const Vec3D& p, const Vec3D& s, const Vec3D& t, double radius);
    static bool SegmentsCross(const Vec3D& x0, const Vec3D& y, const Vec3D& u, const Vec3D& v, const Vec3D& w1,
                              const Vec3D& w2);

    int AddFrontEdge(int useA, int useB, int prevEdge, int nextEdge, int generation);
    void AddElement(const FrontEdge& edge, int apexUse);
    int AddNode(const Vec3D& position, const Vec3D& normal);
    void UpdateFront(int edgeId, KTools::List<int>& uses);
    int ChooseNodeUse(int edgeId, const KTools::List<int>& uses) const;
    int CloseTriangleLoop(int edgeId);
    struct QuadClosing {
        bool closed = false;
        FrontEdge prev;
        FrontEdge next;
        int apexForPrev = -1;
        int apexForNext = -1;
    };
    QuadClosing CloseQuadLoop(int edgeId);
    void RemoveFrontEdge(int edgeId);
    void RequeueEdge(int edgeId);
    void UpdateFrontAngle(int edgeId1, int edgeId2);

    void RemoveValence3Nodes();
    void Smooth();
    /// Replaces the nodes and triangles by the given ones (the clean-up passes then work on
    /// them); the front is left as it is.
    void AdoptMesh(const KTools::Dict<int, MeshNode>& nodes, const KTools::List<Element>& elements);

    // --- Read access for the driver and for tests -------------------------------------------
    const KTools::Dict<int, FrontEdge>& Edges() const { return edges_; }
    const KTools::List<NodeUse>& NodeUses() const { return nodeUses_; }
    const FrontEdge& Edge(int id) const { return *edges_.Find(id); }
    /// The live edge at the top of the edge queue, or -1 when the queue is empty.
    int TopEdge() const;
    double Tolerance() const { return tolerance_; }
    double SizeFactor() const { return sizeFactor_; }
    double ReachFactor() const { return reachFactor_; }
    bool IsUsedEdge(int useA, int useB) const { return usedEdges_.Contains(KTools::UPair<int>{useA, useB}); }
    int NextNodeId() const { return nextNodeId_; }

private:
    /// Signals that one attempt cannot go on (an ideal point that no projection reaches).
    struct AttemptFailed : KTools::TextError {};

    const Vec3D& NodePosition(int nodeId) const { return nodes_.Find(nodeId)->position; }
    const Vec3D& UsePosition(int use) const { return NodePosition(nodeUses_[use].nodeId); }
    FrontEdge& EdgeRef(int id) { return *edges_.Find(id); }
    void ClearState();
    bool RunFrontLoop(const KTools::Dict<int, MeshNode>& givenNodes, const KTools::List<KTools::List<int>>& loops,
                      const KTools::List<KTools::List<Vec3D>>& directions, int attempt, int firstNodeId,
                      std::FILE* log);
    static void CheckInput(const KTools::Dict<int, MeshNode>& givenNodes, const KTools::List<KTools::List<int>>& loops,
                           const KTools::List<KTools::List<Vec3D>>& directions);

    // Debug output (off unless a switch is set).
    bool DumpDue() const { return dumpGeometry && dumpAfterStep < stepCounter; }
    void DumpFront(bool trailer) const;
    void DumpElements(bool trailer) const;
    void DumpIdeal(int edgeId, const Vec3D& ideal) const;

    KTools::Dict<int, FrontEdge> edges_;
    EdgeHeapClass edgeQueue_;
    KTools::RangeSearchTree* edgeTree_ = nullptr;
    KTools::List<Element> elements_;
    KTools::List<Vec3D> elementNormals_;
    KTools::RangeSearchTree* elementTree_ = nullptr;
    int nextEdgeId_ = 0;
    int nextNodeId_ = 0;
    NodeHeapClass nodeQueue_;
    KTools::Dict<int, MeshNode> nodes_;
    KTools::List<NodeUse> nodeUses_;
    KTools::PointSearchTree* useTree_ = nullptr;
    double tolerance_ = 0.0;
    double sizeFactor_ = 1.0;
    double reachFactor_ = 2.0;
    KTools::Dict<KTools::UPair<int>, int> usedEdges_;
};

}  // namespace Msh3D
