#pragma once
// KTools::PlanarMesh: fills a planar region with triangles. The caller adds vertices (int ids,
// 2-D positions) and directed boundary edges forming one counter-clockwise outer loop and any
// number of clockwise hole loops; Triangulate answers counter-clockwise id triples. With `refine`
// on (the default) it first scatters graded interior points over the region and smooths them
// afterwards; the front advance picks, for the shortest front edge, the vertex that sees it under
// the largest angle. Vertices added without edges are used as interior points. The object owns
// everything it holds and serves one triangulation. Coordinates in the caller's planar units.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <unordered_set>

#include "ktools/base/dict.hpp"
#include "ktools/base/heap.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/planar/planar_point_index.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "ktools/spatial/range_search_tree.hpp"

namespace KTools {

class PlanarEdgeIndex;

class PlanarMesh {
public:
    /// One entry of the vertex table.
    struct Vertex {
        int id = -1;
        bool boundary = false;  ///< on a boundary loop; such vertices never move
        Vec2D position;
    };

    /// Three vertex ids, counter-clockwise.
    struct Triangle {
        int ids[3] = {-1, -1, -1};

        bool operator==(const Triangle&) const = default;
    };

    /// One appearance of a vertex on the advancing front; links are -1 until the front reaches
    /// it. A use id is the use's index in the use list.
    struct VertexUse {
        int vertexId = -1;
        int previousUse = -1;
        int nextUse = -1;
        int incomingEdge = -1;
        int outgoingEdge = -1;
    };

    /// Front edges by length, shortest on top.
    class EdgePriorityQueue : public Heap<Pair<int, double>> {
    public:
        explicit EdgePriorityQueue(int n) : Heap(n) {}
        int Compare(const Pair<int, double>& a, const Pair<int, double>& b) override;
    };

    /// Candidate apex uses by angle, largest on top.
    class VtxUsePriorityQueue : public Heap<Pair<int, double>> {
    public:
        explicit VtxUsePriorityQueue(int n) : Heap(n) {}
        int Compare(const Pair<int, double>& a, const Pair<int, double>& b) override;
    };

    /// One directed edge of the front, the unmeshed region on its left.
    struct FrontEdge {
        int id = -1;
        int startUse = -1;
        int endUse = -1;
        int previousEdge = -1;
        int nextEdge = -1;
        int attempts = 0;  ///< failed advances on this edge, 0 to kMaxAttempts
        Vec2D startPoint;  ///< positions of the two uses' vertices when the edge was made
        Vec2D endPoint;
        double length = 0.0;
        Vec2D midpoint;
        double boxHalfWidth = 0.0;  ///< of its square around the midpoint in the edge tree
        EdgePriorityQueue::Handle* queueHandle = nullptr;
    };

    /// Failed advances after which an edge fails the triangulation.
    static constexpr int kMaxAttempts = 100;

    PlanarMesh();
    PlanarMesh(const PlanarMesh&) = delete;
    PlanarMesh& operator=(const PlanarMesh&) = delete;
    ~PlanarMesh();

    /// Enters or replaces the vertex under its id (boundary false).
    void AddVertex(int id, const Vec2D& position);

    /// Appends the directed boundary edge first -> second.
    void AddEdge(int first, int second);

    /// The triangles of the region; empty for an invalid boundary or a vertex position that is
    /// not finite (nothing reported) and after a failed advance (a warning is logged). Runs
    /// once: a later call answers the same result.
    List<Triangle> Triangulate();

    /// Every vertex id of the vertex table in its iteration order, generated vertices included;
    /// generated ids start one above the largest id given.
    List<int> VertexIds() const;

    /// The vertex table, for the positions of given and generated vertices.
    const Dict<int, Vertex>& Vertices() const { return vertices_; }

    /// The boundary loops as vertex-id lists; empty when the boundary is invalid (fewer than three
    /// edges or vertices, an edge from a vertex to itself or to a vertex never added, an open
    /// chain, a vertex on two loops, not exactly one counter-clockwise loop).
    List<List<int>> BoundaryLoops() const;

    /// Debug drawing commands: the front half ("e", "v", "t" lines per front edge, then a "v"
    /// line per vertex) and the triangle half ("e", "p 3", "t" lines per triangle). With
    /// `closing` the lines "a <step count>" and "f" follow.
    void WriteFrontDebug(std::ostream& out, bool closing) const;
    void WriteTrianglesDebug(std::ostream& out, bool closing) const;

    // ---- geometric helpers of the advance and the refinement ----

    /// The counter-clockwise angle at p from the direction of a to that of b, in [0, 2 pi);
    /// 0 when a or b coincides with p.
    static double Angle(const Vec2D& p, const Vec2D& a, const Vec2D& b);

    /// True when segment ab properly crosses segment cd; segments that share an end point or
    /// merely touch never cross.
    static bool SegmentsCross(const Vec2D& a, const Vec2D& b, const Vec2D& c, const Vec2D& d);

    /// Shape quality of a counter-clockwise triangle: 1 when equilateral, 0 when degenerate,
    /// negative when inverted.
    static double TriangleQuality(const Vec2D& p0, const Vec2D& p1, const Vec2D& p2);

    /// Distance from c to the segment fs (to its line when the foot falls strictly inside).
    static double DistanceToSegment(const Vec2D& c, const Vec2D& f, const Vec2D& s);

    /// Whether the ray from c towards smaller x counts as crossing the edge fs (the parity test
    /// of the interior points).
    static bool RayCrossesEdge(const Vec2D& c, const Vec2D& f, const Vec2D& s);

    static constexpr std::int32_t kJitterSeed = 287;
    /// The jitter generator of the interior points: a linear congruential sequence of values
    /// between -65535 and 65535. Each triangulation draws from a generator of its own started at
    /// 287, so that a mesh depends on its input alone, not on what was meshed before it.
    class Jitter {
    public:
        explicit Jitter(std::int32_t state = kJitterSeed) : state_(state) {}
        int Next();

    private:
        std::int32_t state_;
    };

    // ---- settings, set by the caller before Triangulate ----

    /// Every active use is a candidate apex for every edge; Triangulate sets it when `refine` is
    /// off.
    bool searchAllVertices = false;
    /// Add graded interior points before meshing and smooth them afterwards.
    bool refine = true;
    /// Grading of the interior points: a point closer to a boundary edge than this times the
    /// edge's length is dropped.
    double boundaryGapFactor = 0.2;
    /// Grading of the interior points: cells near a boundary edge are refined down to this
    /// times the edge's length.
    double cellSizeFactor = 1.1;

    /// Write the front and the triangles to standard output after each triangle past
    /// `debugFromStep`.
    bool debugDump = false;
    int debugFromStep = -1;

private:
    // Boundary loops, front and advance.
    bool Advance(const List<List<int>>& loops);
    void InitFront(const List<List<int>>& loops);
    int NewEdge(int startUse, int endUse, int previousEdge, int nextEdge);
    /// Enters the edge's box and segment in the edge index.
    void IndexEdge(const FrontEdge& edge);
    void RemoveEdge(int edgeId);
    void RemoveUse(int useId);
    void RequeueEdge(int edgeId);
    void AddTriangle(int edgeId, int apexUse);
    void UpdateFront(int edgeId, int apexUse);
    bool NewSidesClear(int edgeId, const Vec2D& apex);
    void CountStep();
    /// With `positions`, the candidates' positions are written over it in the same order.
    void GatherCandidates(const FrontEdge& edge, List<int>& candidates, bool inTreeOrder,
                          List<Vec2D>* positions = nullptr);
    /// The active uses inside the closed box, written over `found`: in the use tree's order
    /// when `inTreeOrder`, else in any order (through the point index when there is one); with
    /// `positions`, their positions in the same order.
    void FindUsesInBox(const Vec2D& minimum, const Vec2D& maximum, List<int>& found, bool inTreeOrder,
                       List<Vec2D>* positions = nullptr);
    /// Grows the use tree and the active-use table from the first uses when first asked, and
    /// hands both the changes logged since.
    void ReplayUseLog();
    /// The use tree, brought up to date.
    PointSearchTree2D& UseTree();
    /// The active-use table, brought up to date.
    const Dict<int, int>& ActiveUses();
    int ActiveUseCount() const;
    bool SearchesAllActive(const FrontEdge& edge) const;
    /// Whether the use is a candidate apex for the edge, and if so the angle it sees it under:
    /// OnCandidateSide and SeesFromInsideFront both hold.
    bool CandidateAngle(const FrontEdge& edge, int useId, double& angle) const;
    /// Not an end of the edge, not at either end point, strictly left of it.
    bool OnCandidateSide(const FrontEdge& edge, int useId) const;
    /// The same for a use whose position the caller has at hand.
    bool OnCandidateSide(const FrontEdge& edge, int useId, const Vec2D& position) const;
    /// A use on the front sees the edge's midpoint from inside the front's angle at it.
    bool SeesFromInsideFront(const FrontEdge& edge, int useId) const;
    bool ApexAllowed(int edgeId, int useId);
    /// The apex the candidate queue gives among `candidates`; those in `refused` are known to
    /// fail the apex tests and are passed over. -1 when none passes.
    int ApexAmong(int edgeId, const List<int>& candidates, const std::unordered_set<int>* refused = nullptr);
    /// The apex ApexAmong would give among `candidates` in any order: the candidate of the
    /// largest angle that passes the apex tests, when no other one of that angle passes too.
    /// Otherwise (or for an angle that does not compare) `undecided` is set and -1 answered:
    /// the queue's order among equal angles decides, and that needs the tree's order.
    /// `positions` holds the candidates' positions in their order.
    int ApexAmongUnordered(int edgeId, const List<int>& candidates, const List<Vec2D>& positions, bool& undecided);
    int ApexAmongAllActive(int edgeId);
    /// The apex of a first attempt from the uses near the edge, when they settle it (`decided`);
    /// `found` is scratch room.
    int ApexInNearBox(int edgeId, List<int>& found, bool& decided);

    // Interior points and smoothing.
    void AddInteriorPoints();
    void Smooth();

    FrontEdge& Edge(int edgeId);
    const Vec2D& UsePosition(int useId) const;
    int UseVertex(int useId) const { return uses_[useId].vertexId; }

    int nextVertexId_ = -1;  // one more than the largest vertex id so far
    bool vertexIdsExhausted_ = false;  // a vertex has the largest int id: none is left to generate
    int nextUseId_ = 0;
    int nextEdgeId_ = 0;
    List<UPair<int>> boundaryEdges_;
    Dict<int, FrontEdge> frontEdges_;
    Dict<int, int> activeUses_;  // use id -> 0: on the front, or interior and not yet reached (see ActiveUses)
    Dict<int, Vertex> vertices_;
    List<VertexUse> uses_;
    // The position of each use's vertex, by use id: the advance reads them for every candidate,
    // and vertices do not move until it is done.
    List<Vec2D> usePositions_;
    // Vertex slots: a vertex's slot is the id of its first use (the front gives one to every
    // vertex, in the vertex table's order). The smoothing reads vertices by slot instead of
    // looking their ids up: the vertex of each slot, the slot of each use, and each triangle's
    // corners as slots, in the order of its ids.
    List<Vertex*> slotVertices_;
    List<int> useSlots_;
    List<Triangle> triangleSlots_;
    List<Triangle> triangles_;
    int stepCount_ = 0;
    EdgePriorityQueue edgeQueue_;
    VtxUsePriorityQueue candidateQueue_;
    // The front edges by their boxes: the edge index when every position is moderate (finite
    // and below 1e150), else the edge tree; null before the front is made.
    std::unique_ptr<PlanarEdgeIndex> edgeIndex_;
    std::unique_ptr<RangeSearchTree2D> edgeTree_;
    // The active uses by position. The point index answers which uses a box holds; the use tree
    // in which order. The order decides ties among equal angles: the candidates go into the candidate
    // queue in the tree's order, and the walk over every active use follows the active-use
    // table. Both are asked rarely, so both are grown when first asked, from the first uses and
    // the changes logged since: the very state that keeping them current all along would give.
    //
    // Why the point index beside the tree and the table, and a replayed order: with the tree
    // answering every box query, the triangulation of 10^5 graded boundary points
    // (bench/base/planar_bench.cpp) took 14.1 s and 15.2 s against 6.4 s and 7.0 s, 2.2 times as
    // long, the tree's box walk 39 % of it. And no explicit tie rule keeps the meshes: among
    // equal angles the smallest or largest use id, the smallest vertex id, the first position
    // by x or by y either way, or the one nearest the edge's midpoint change 8 to 11 of the 33
    // recorded meshes of testdata/planar/golden_triangles.txt; walking the active uses by use
    // id either way or in the tree's order instead of the table's changes 8 or 9 of them.
    std::unique_ptr<PlanarPointIndex> pointIndex_;
    std::unique_ptr<PointSearchTree2D> useTree_;
    struct UseChange {
        Vec2D point;
        int id = -1;
        bool insert = false;
    };
    List<Pair<Vec2D, int>> useStart_;  // the first uses, until both are grown
    List<UseChange> useLog_;           // since both were last brought up to date
    List<Pair<int, double>> ranked_;
    List<Vec2D> candidatePositions_;
    bool nearBoxSearch_ = false;  // every position is moderate
    bool triangulated_ = false;
};

}  // namespace KTools
