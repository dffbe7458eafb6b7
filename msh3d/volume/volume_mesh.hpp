#pragma once
// Msh3D::VolumeMesh: fills a closed cavity with tetrahedra (and pyramids on quadrilaterals) by an
// advancing front. The front is the set of faces that bound the part of the cavity not yet
// filled; every front normal points into that part. The object owns its records, keyed tables,
// search trees, queue and sizing octree; vertex records never move once created. Model units.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/base/heap.hpp"
#include "ktools/base/list.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "ktools/spatial/range_search_tree.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "msh3d/volume/adv_oct_tree.hpp"

namespace Msh3D {

class VolumeMesh {
public:
    /// The stage could not close the front; the driver restarts with a lower quality factor.
    /// Where it gave up (the mesher's coordinates: the centre of the face whose backtracks ran
    /// out, or of the faces left open) and how many faces the front still held; `placed` false
    /// when it names no place.
    class MeshingFailure : public KTools::TextError {
    public:
        MeshingFailure() : TextError(KTools::String("the front could not be closed")) {}
        MeshingFailure(const KTools::Vec3D& where, int openFaceCount)
            : TextError(KTools::String("the front could not be closed")), place(where), openFaces(openFaceCount),
              placed(true)
        {
        }
        KTools::Vec3D place;
        int openFaces = 0;
        bool placed = false;
    };
    /// Every attempt failed: their number and the last one's failure.
    class MaxRestartError : public KTools::TextError {
    public:
        MaxRestartError() : TextError(KTools::String("no attempt closed the front")) {}
        MaxRestartError(int attemptCount, const MeshingFailure& last)
            : TextError(KTools::String("no attempt closed the front")), attempts(attemptCount), lastFailure(last)
        {
        }
        int attempts = 0;
        MeshingFailure lastFailure;
    };
    class GeneratePyramidError : public KTools::TextError {};
    /// The pyramids and tetrahedra held passed the limit (`elements` of at most `limit`), or the
    /// tetrahedra filled half as much again as the cavity holds (`overran`; the front then left
    /// the cavity at `place`, the mesher's coordinates).
    class MaxGeneratedElementsError : public KTools::TextError {
    public:
        MaxGeneratedElementsError() : TextError(KTools::String("the element limit was reached")) {}
        MaxGeneratedElementsError(long long count, int most)
            : TextError(KTools::String("the element limit was reached")), elements(count), limit(most)
        {
        }
        MaxGeneratedElementsError(long long count, const KTools::Vec3D& where)
            : TextError(KTools::String("the tetrahedra filled more than the region holds")), elements(count),
              overran(true), place(where)
        {
        }
        long long elements = 0;
        int limit = 0;
        bool overran = false;
        KTools::Vec3D place;
    };
    /// The front's faces enclose no volume: the surface is wound outwards (the region is inside
    /// out) or flat (all its points in one plane). A restart could not mend it.
    class InsideOutError : public KTools::TextError {
    public:
        InsideOutError() : TextError(KTools::String("region surface wound outwards: it encloses no volume")) {}
    };
    /// A region element names a node the region model lacks (or has too few nodes: node id 0),
    /// or is wound against its neighbours (it runs an edge the way another face runs it, more
    /// often than any face runs it back): node id then the edge's start. Thrown before any
    /// attempt; a restart could not mend it.
    class RegionInputError : public KTools::TextError {
    public:
        enum class Reason { MissingNode, UnmatchedEdge };
        RegionInputError(int elementId, int nodeId, Reason reason = Reason::MissingNode)
            : elementId_(elementId), nodeId_(nodeId), reason_(reason)
        {
        }
        int ElementId() const { return elementId_; }
        int NodeId() const { return nodeId_; }
        Reason Why() const { return reason_; }

    private:
        int elementId_ = 0;
        int nodeId_ = 0;
        Reason reason_ = Reason::MissingNode;
    };

    struct Vertex {
        std::int32_t id = 0;
        std::int32_t edgeCount = 0;     ///< live edges ending here
        KTools::Vec3D position;
        KTools::Vec3D normal;           ///< set only for region vertices with coincident partners
    };

    /// One use of an edge by a front face: the signed face id (+ when the face runs start->end).
    struct FaceUse {
        std::int32_t face = 0;
        FaceUse* next = nullptr;
    };

    struct Edge {
        std::int32_t id = 0;
        Vertex* start = nullptr;
        Vertex* end = nullptr;
        FaceUse* faces = nullptr;       ///< radial list, in angular order about the edge
    };


    struct Face {
        // What the crossing tests read of every face near a new element comes first, so that
        // it shares the record's first cache lines.
        std::int32_t id = 0;
        Vertex* v[4] = {};
        KTools::Vec3D normal;
        double area = 0.0;
        /// Unit(v[i + 1] - v[i]) round the first three corners (a quadrilateral's first half).
        KTools::Vec3D edgeUnit[3];
        std::int32_t edge[4] = {};
        std::int32_t neighbour[4] = {};
        std::uint8_t neighbourEdge[4] = {15, 15, 15, 15};
        std::uint8_t minAngleEdge = 15;
        double angle[4] = {1000.0, 1000.0, 1000.0, 1000.0};
        KTools::Vec3D centroid;
        double planeOffset = 0.0;
        KTools::Vec3D edgePlaneNormal[3];
        double edgePlaneOffset[3] = {};
        std::int32_t level = 0;
        std::int32_t attempts = 0;
        double targetSize = 0.0;
        KTools::Heap<const Face*>::Handle* queueHandle = nullptr;

        bool IsQuad() const { return v[3] != nullptr; }
        int EdgeCount() const { return v[3] != nullptr ? 4 : 3; }
    };

    /// Front faces by priority: fewer failures, region faces, sharp valleys, level, angle, area, id.
    class FacePriorityQueue : public KTools::Heap<const Face*> {
    public:
        explicit FacePriorityQueue(int capacity) : KTools::Heap<const Face*>(capacity) {}
        int Compare(const Face* const& a, const Face* const& b) override;
    };

    /// Candidate apex vertices of one face, the largest solid angle first (angles cached).
    class VertexPriorityQueue : public KTools::Heap<int> {
    public:
        VertexPriorityQueue(const Face& face, const KTools::Dict<int, Vertex>& vertices, int capacity);
        int Compare(const int& a, const int& b) override;
        double SolidAngle(const KTools::Vec3D& position) const;

    private:
        double CachedAngle(int id);
        KTools::Vec3D p0_, p1_, p2_, n_;
        const KTools::Dict<int, Vertex>& vertices_;
        KTools::Dict<int, double> cache_;
    };

    /// Where a new vertex goes and the faces it is to serve (empty: no placement).
    struct NewApexResult {
        KTools::Vec3D position;
        KTools::List<const Face*> faces;
    };

    using TriKey = KTools::UTriple<int>;
    using EdgeKey = KTools::UPair<int>;

    VolumeMesh();
    VolumeMesh(const VolumeMesh&) = delete;
    VolumeMesh& operator=(const VolumeMesh&) = delete;
    ~VolumeMesh();

    // --- members, in the order of the data model -------------------------------------------
    std::int32_t mode = 0;
    KTools::Dict<int, std::array<int, 5>> pyramids;
    KTools::Dict<int, std::array<int, 4>> tetrahedra;
    KTools::Dict<int, Face> faces;
    KTools::Dict<int, Edge> edges;
    KTools::Dict<int, Vertex> vertices;
    KTools::Dict<TriKey, int> faceKeys;
    KTools::Dict<EdgeKey, int> edgeKeys;
    KTools::Dict<TriKey, KTools::Pair<int, int>> triangleSides;
    KTools::Set<int> boundaryVertices;
    /// The front faces' boxes by face id, kept up to date by AddFace and CloseFace.
    KTools::RangeSearchTree faceBoxes;
    /// The face index rebalances after this many changes per live face. Its queries answer the
    /// same faces whatever its shape, so the share trades rebalances against deeper queries: at
    /// one change per live face the rebalances cost a third less on a million tetrahedra and the
    /// queries a few per cent more.
    static constexpr double kFaceIndexRebuildShare = 1.0;
    std::unique_ptr<KTools::PointSearchTree> vertexTree;
    KTools::Dict<int, KTools::List<Vertex*>> coincidentVertices;
    std::unique_ptr<AdvOctTree> octree;
    std::int32_t nextElemId = 1;
    std::int32_t nextFaceId = 1;
    std::int32_t nextEdgeId = 1;
    std::int32_t nextVertexId = 1;
    KTools::Dict<int, int> backtrackCounts;
    FacePriorityQueue faceQueue{111};
    double pyramidQuality = 1.0;
    double tetQuality = 1.0;
    std::int32_t maxGeneratedElems = 1000000;
    /// Volume enclosed by the front when the tetrahedron stage began, and the volume of the
    /// tetrahedra it holds: a front that has filled more than its cavity is growing outwards.
    /// Unbounded until the stage has measured its cavity.
    double cavityVolume = std::numeric_limits<double>::infinity();
    double meshedVolume = 0.0;
    std::int32_t maxRestarts = 5;
    /// Added to a position where a log line names it (the smoothing's): the model's frame when
    /// the caller meshes a shifted copy.
    KTools::Vec3D reportOffset;
    KTools::Set<EdgeKey> boundaryEdges;

    /// The caller's next vertex id: every attempt starts its numbering here (default 1), so no
    /// created vertex takes an id below it.
    void SetNextVertexId(int id);
    int NextVertexIdFloor() const { return vertexIdFloor_; }
    /// Resets the members between attempts as the data model says (counters to their start).
    void Reset();

    // --- front (data model and front operations) --------------------------------------------
    void AddBoundaryTriangle(int a, int b, int c);
    void AddBoundaryQuad(int a, int b, int c, int d);
    void AddBoundaryFace(int count, Vertex* const* v);
    int AddFace(Vertex* a, Vertex* b, Vertex* c, int level, int elementId);
    void CloseFace(int faceId, int elementId);
    Vertex* AddVertex(const KTools::Vec3D& position);
    Face& NewFaceRecord(int id);
    void InsertFaceAtEdge(Edge& edge, int signedFaceId, Face& face);
    int UnlinkFaceFromEdge(Edge& edge, int faceId);
    void LinkFaces(Face& f, Face& g, const Edge& edge);
    static double DihedralAngle(const KTools::Vec3D& nF, const KTools::Vec3D& nG, const KTools::Vec3D& d);
    /// cos(phi/2) of the direction u from r about the z axis, signed by the side of r it lies on
    /// (0 straight back). Inline: the radial order and the corner tests call it in their loops.
    static double HalfAngleCode(const KTools::Vec3D& r, const KTools::Vec3D& u)
    {
        const double c = r.Dot(u);
        const double s = r.x * u.y - r.y * u.x;
        if (c <= -1.0) return 0.0;
        const double code = std::sqrt((c + 1.0) / 2.0);
        return s >= 0.0 ? code : -code;
    }
    void ComputeEdgePlanes(Face& face) const;
    KTools::List<int> FaceVertexIds(int faceId) const;
    KTools::List<int> EdgeFaceIds(const Edge& edge) const;
    Vertex* NeighbourApex(const Face& face, int localEdge) const;
    /// The ideal fourth vertex of a tetrahedron on the face, and its height.
    KTools::Pair<KTools::Vec3D, double> IdealApex(const Face& face) const;
    KTools::List<KTools::Vec3D> VertexPositions(const KTools::Dict<int, KTools::Vec3D>& table) const;
    static TriKey KeyOf(int a, int b, int c);
    static TriKey KeyOfFace(const Face& face);

    // --- entries (driver) ------------------------------------------------------------------------
    /// Meshes the cavity bounded by the region's triangles and quadrilaterals (right-hand normals
    /// out of the cavity): pyramids, tetrahedra with up to maxRestarts attempts at falling
    /// quality factors, then three improvement passes. The caller owns the result.
    std::unique_ptr<KTools::FemModel> Generate(int maxGeneratedElems, int maxRestarts, const KTools::FemModel& region);
    /// Only the pyramid stage: the pyramids, and the remaining front as triangles (type 12) in
    /// the region model's vertex order. Each replaces the model the slot held.
    void GeneratePyramids(const KTools::FemModel& region, std::unique_ptr<KTools::FemModel>& pyramidModel,
                          std::unique_ptr<KTools::FemModel>& frontModel);

    /// Throws MaxGeneratedElementsError once the pyramids and tetrahedra held exceed
    /// maxGeneratedElems.
    void CheckElementLimit() const;

    // --- region input -----------------------------------------------------------------------------
    /// Throws RegionInputError for the first region face naming a node the model lacks; then,
    /// when faces run an edge more often one way than back (at least twice in all), for the face
    /// with the most such edges (the first in table order among equals).
    static void CheckRegion(const KTools::FemModel& region);
    void ReadRegion(const KTools::FemModel& region);
    void FindCoincidentVertices();
    void PrepareFront();

    // --- sizing -------------------------------------------------------------------------------
    void BuildSizeField();

    // --- pyramids -----------------------------------------------------------------------------
    bool AddPyramid(Vertex* const* v, int elementId);
    void FindPyramidFaces(Vertex* const* v, int entries[5], Vertex* descriptors[5][3]);
    static std::array<int, 3> LowestThreeIds(int a, int b, int c, int d);

    // --- pyramid stage ------------------------------------------------------------------------
    struct ConcaveQuadEdge {
        std::int32_t edge = 0;
        std::int32_t first = 0;
        std::int32_t second = 0;
        double angle = 0.0;
    };
    using QuadGroup = KTools::List<KTools::Pair<int, double>>;
    /// A virtual hexahedron over a group of quadrilaterals: corners 0-3 round one face, 4-7 round
    /// the opposite one (4 over 0, ...); corners 6 and 7 may be estimates without a vertex.
    struct HexFrame {
        Vertex* corner[8] = {};
        KTools::Vec3D position[8];
        bool known[8] = {};
        std::int32_t face[6] = {-1, -1, -1, -1, -1, -1};
        std::int32_t edgeSlot[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    };

    void BuildPyramids();
    void FindConcaveQuadEdges(KTools::Dict<int, ConcaveQuadEdge>& concave) const;
    KTools::List<QuadGroup> GroupConcaveQuadEdges(const KTools::Dict<int, ConcaveQuadEdge>& concave) const;
    void FillQuadGroup(QuadGroup group);
    bool SeedHexFromEdge(int edgeId, HexFrame& hex, int* firstQuad, int* secondQuad) const;
    void FillQuadWedge(HexFrame& hex);
    int FindQuadCorner(int faceId, int a, int b, int c) const;
    int FindQuadWithCorners(int faceId, int a, int b, int c, int d) const;
    bool CloseQuadWithNeighbour(const Face& face);
    KTools::Vec3D PyramidApex(int faceId) const;
    bool CloseQuadFallback(const Face& face);

    // --- predicates ---------------------------------------------------------------------------
    /// Whether a pyramid (vertices 0..3 the base in its stored order, 4 the apex) may be added:
    /// its new sides hit no front face and, with the facing test, no face looking at the base
    /// lies closer than twice the apex height. The element id is not used by the test.
    bool PyramidFits(int elementId, const Face* base, Vertex* const v[5], bool facingTest, bool lastTry);
    void BuildFaceBoxTree();
    bool TriangleHitsFaces(int skipFaceId, const Vertex* const tri[3], const KTools::List<int>& candidates) const;
    /// Whether any of the `count` (at most 3) triangles hits a candidate face other than the
    /// skipped one: TriangleHitsFaces for each, with each candidate face read once.
    bool TrianglesHitFaces(int skipFaceId, const Vertex* const tris[][3], int count,
                           const KTools::List<int>& candidates) const;
    /// The new triangles of one such check (at most 3), with their planes and their corners'
    /// coincident vertices made once for all the faces they are held against.
    struct NewTriangles {
        struct Plane {
            KTools::Vec3D n;
            double offset = 0.0;
            double area = 0.0;
            double d = 0.0;
            double tolerance = 0.0;  ///< the side tolerance's share of this triangle
            const KTools::List<Vertex*>* coincident[3] = {};
        };
        const Vertex* tri[3][3] = {};
        Plane plane[3];
        /// Unit(tri[k][j + 1] - tri[k][j]) of each new triangle's edge j.
        KTools::Vec3D edgeUnit[3][3];
        int count = 0;
        bool anyCoincident = false;
    };
    void PrepareNewTriangles(const Vertex* const tris[][3], int count, NewTriangles& t) const;
    /// Whether a new triangle hits the front face of this id (none when the id is not a face).
    bool NewTrianglesHitFace(const NewTriangles& t, int faceId) const;
    /// Whether a new triangle hits this front face.
    bool NewTrianglesHitFace(const NewTriangles& t, const Face& face) const;
    bool CoplanarTrianglesOverlap(const Vertex* const cand[3], const Vertex* const tri[3],
                                  const int candMatch[3], const int triMatch[3], int shared,
                                  const KTools::Vec3D& n) const;
    /// `candUnits` and `triUnits` the edges' directions of cand and tri, as Face::edgeUnit.
    bool TrianglesIntersect(const Vertex* const cand[3], const Vertex* const tri[3],
                            const int candMatch[3], const int triMatch[3], int shared,
                            const KTools::Vec3D& m, const KTools::Vec3D& n, double tau,
                            const KTools::Vec3D candUnits[3], const KTools::Vec3D triUnits[3]) const;
    /// The sign of each corner of tri against the plane (normal, point): 0 for a matched corner.
    /// A corner next to a matched one is judged by its direction from it, whose dot product with
    /// the normal goes to `dots` (read only there). `units` tri's edges' directions, as
    /// Face::edgeUnit: the direction back along an edge is the one forward negated, which is
    /// exact (a - b is -(b - a), and both have one length).
    static int SideSigns(const Vertex* const tri[3], const int match[3], const KTools::Vec3D& normal,
                         const KTools::Vec3D& point, double tol, const KTools::Vec3D units[3], int signs[3],
                         double dots[3]);
    static bool InsideVertexAngle(const KTools::Vec3D tri[3], int i, const KTools::Vec3D& n,
                                  const KTools::Vec3D& p);
    /// The angles at a triangle's corners seen along a normal, tested as InsideVertexAngle tests
    /// them: a corner's frame is worked out the first time a point is tried against it and then
    /// held, so that the several tests of one pair of triangles at a corner make it once.
    class CornerAngles {
    public:
        /// `units` the edges' directions, as Face::edgeUnit.
        CornerAngles(const Vertex* const v[3], const KTools::Vec3D& n, const KTools::Vec3D units[3])
            : v_(v), n_(n), units_(units)
        {
        }
        /// InsideVertexAngle(the corners' positions, i, n, p).
        bool Holds(int i, const KTools::Vec3D& p);
        /// Holds(i, p) given u = Unit(p - corner i), known already.
        bool HoldsDirection(int i, const KTools::Vec3D& u);

    private:
        const Vertex* const* v_;
        const KTools::Vec3D& n_;
        const KTools::Vec3D* units_;
        // Each corner's frame (e1, w and the limit code), written when its bit in known_ is set
        // and read only then: left uninitialised so that a pair of triangles that never tests a
        // point costs nothing here.
        double frame_[3][7];
        std::uint8_t known_ = 0;
    };
    /// `anglesA` the angles of a's corners seen along a's normal nA; `signsB` and `dotsB` b's as
    /// SideSigns of b against nA left them, `unitsB` b's edges' directions.
    bool SharedVertexTouch(const Vertex* const a[3], const int matchA[3], const int signsB[3], const double dotsB[3],
                           const Vertex* const b[3], const KTools::Vec3D unitsB[3], CornerAngles& anglesA,
                           bool* verdict) const;
    /// `anglesB` the angles of b's corners seen along nB.
    static bool OppositeEdgeCrossing(const int match[3], const Vertex* const a[3], const Vertex* const b[3],
                                     const KTools::Vec3D& nB, CornerAngles& anglesB);
    static KTools::Pair<bool, double> SegmentFaceIntersection(const KTools::Vec3D& p0, const KTools::Vec3D& p1,
                                                              const Face& face);
    static void PlaneTriangleSection(const int codes[3], const KTools::Vec3D tri[3], const KTools::Vec3D& nT,
                                     const KTools::Vec3D& nC, const KTools::Vec3D& pointC, KTools::Vec3D out[2]);

    // --- tetrahedron stage ----------------------------------------------------------------------
    /// The front faces whose index boxes meet one box (`reach`), each with its box as the face
    /// index holds it: gathered once for several tetrahedron checks that lie inside the reach,
    /// so that each check reads the list instead of walking the index again.
    struct NearFaces {
        KTools::RangeSearchTree::AABB reach;
        std::vector<std::pair<const Face*, KTools::RangeSearchTree::AABB>> faces;
    };
    /// The box of the tetrahedron on a face's three corners and an apex.
    static KTools::RangeSearchTree::AABB TetBox(const Face& face, const KTools::Vec3D& apex);
    void GatherNearFaces(const KTools::RangeSearchTree::AABB& reach, NearFaces& near) const;

    void MeshTetrahedra();
    int AddTet(Vertex* const a[4], int elementId);
    /// `neighbourApex` NeighbourApex(face, i) for its three edges, found once by the caller.
    Vertex* FindExistingApex(Face& face, const KTools::Vec3D& ideal, Vertex* const neighbourApex[3]);
    /// `neighbourApex` as for FindExistingApex.
    NewApexResult PlaceNewApex(const Face& face, const KTools::Vec3D& ideal, Vertex* const neighbourApex[3]);
    /// Whether the tetrahedron on the face and the apex may be added. With `near` (gathered for a
    /// reach that holds the tetrahedron's box) the front faces are read from it, else from the
    /// face index: the same faces either way, so the same answer.
    bool CheckTetrahedron(const Face& face, const int sideFaceIds[3], const Vertex& apex,
                          const KTools::List<const Vertex*>& avoid, const NearFaces* near = nullptr) const;
    bool AnyVertexInside(const Face& face, const KTools::Vec3D& apex, const KTools::List<const Vertex*>& list) const;
    bool IsApexValidForFace(const Face& face, const KTools::Vec3D& position, const NearFaces* near = nullptr) const;
    KTools::Vec3D OptimalApexPoint(const KTools::List<const Face*>& faceList) const;
    void FindSideFaces(const int ids[3], int apexId, int sideFaceIds[3]) const;
    int FindTetFaces(Vertex* const a[4], int faceIds[4], Vertex* faceVertices[4][3]);

    // --- backtracking -----------------------------------------------------------------------------
    KTools::List<int> FrontComponent(const Face& face) const;
    Face* Backtrack(Face& face, int tries);
    int ChooseRemovalFace(const KTools::List<int>& component, const KTools::Vec3D& point,
                          const KTools::Dict<int, int>& excluded) const;
    KTools::Pair<int, double> ChooseRemovalFaceByAngle(const KTools::List<int>& component,
                                                      KTools::Dict<int, int>& tried) const;
    int RemoveTetrahedronBehind(int faceId);
    KTools::Pair<bool, KTools::Vec3D> FindCavityKernelPoint(const KTools::List<int>& component) const;

protected:
    /// Starts a backtrack from a face that failed for the third time: counts the involvement of
    /// its front component (MeshingFailure past 21), backtracks, and queues the face again when
    /// it is still open and unqueued.
    void StartBacktrack(Face& face);

private:
    /// The edge between two vertices, made when missing; signed id as a face side.
    int EdgeFor(Vertex* a, Vertex* b);
    void FaceGeometry(Face& face, bool meshed) const;
    FaceUse* TakeFaceUse();
    void ReleaseFaceUse(FaceUse* use);
    void ClearFaceUsePool();
    bool IsCoincident(const Vertex* u, const Vertex* w) const;
    void FaceBox(const Face& face, KTools::RangeSearchTree::AABB* box) const;

    std::int32_t vertexIdFloor_ = 1;
    KTools::List<FaceUse*> faceUseBlocks_;
    FaceUse* freeFaceUses_ = nullptr;
};

/// Copies three ints sorted ascending: the key form of a triangle.
void SortIdTriple(const int source[3], int target[3]);

}  // namespace Msh3D
