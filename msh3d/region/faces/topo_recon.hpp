#pragma once
// Msh3D::TopoRecon: rebuilds the topology of a closed boundary mesh. It receives faces (an id, a
// loop of vertex ids, the two regions they separate), groups them into topological faces (face
// groups), finds the chains of mesh edges bounding those groups (edge chains) and the end
// vertices of each chain (edge ends). The grouping follows regions, connectivity, partnered
// faces, FE element faces that stay whole (preset groups) and feature angles measured through
// four geometric queries a derived class answers. One object serves one run: fill, Reconstruct
// once, read, destroy.
#include <cstddef>
#include <utility>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "msh3d/region/faces/topo_recon_options.hpp"
#include "msh3d/region/faces/vertex_classes.hpp"

namespace Msh3D {

/// For a KTools::Dict with int keys filled with `keys` (distinct) in that order, the rank in its
/// walk of each (place in keys, key) of `placed`: lower ranks come first.
std::vector<long long> DictWalkRanks(const std::vector<int>& keys, const std::vector<std::pair<int, int>>& placed);

class TopoRecon {
public:
    /// One topological entity: a set of ids with a small tag each (in face groups the face's
    /// side relative to its group, 0 or 1; in chains and edge ends 1).
    struct IdSet {
        KTools::Dict<int, int> members;
        int id = 0;
        bool flag = false;
        int prev = -1;  ///< id of the previous set of its list, -1 at the head
        int next = -1;  ///< id of the next set, -1 at the tail

        bool HasMembers() const { return members.Count() != 0; }
        /// The first id in iteration order; the set must have members.
        int First() const { return members.Begin().Key(); }
        bool Has(int x) const { return members.Contains(x); }
    };

    /// Id-indexed sets kept in creation order. Iteration runs from the head along `next`, so
    /// sets appended meanwhile are visited too.
    class IdSetList {
    public:
        /// An empty set with the next id, linked at the tail.
        IdSet& Append();
        /// Drops every set; the next id becomes 1.
        void Clear();
        /// Unlinks and drops one set; answers its successor (null at the tail).
        IdSet* Remove(IdSet& set);
        IdSet* Get(int id) { return index.Lookup(id); }
        const IdSet* Get(int id) const { return index.Lookup(id); }
        IdSet* Head() { return Get(head); }
        const IdSet* Head() const { return Get(head); }
        IdSet* Next(const IdSet& set) { return Get(set.next); }
        const IdSet* Next(const IdSet& set) const { return Get(set.next); }
        IdSet* Tail() { return Get(tail); }
        int Count() const { return index.Count(); }
        bool Empty() const { return index.Count() == 0; }

        KTools::Dict<int, IdSet> index;
        int head = -1;
        int tail = -1;
        int nextId = 0;
    };

    struct SideFrameResult {
        KTools::Vec3D tangent;  ///< along the side
        KTools::Vec3D inward;   ///< in the face, perpendicular to the side, into the face
    };
    struct SideTangentResult {
        KTools::Vec3D direction;
        int order = 0;  ///< 1 for a straight side's chord, higher for a curved side's tangent
    };
    struct PresetGroup {
        KTools::List<int> faces;
        KTools::List<int> corners;
    };

    TopoRecon(double featureAngle, int firstEdgeId);
    virtual ~TopoRecon() = default;
    TopoRecon(const TopoRecon&) = delete;
    TopoRecon& operator=(const TopoRecon&) = delete;

    /// Tangent and inward perpendicular of the face's side from -> to (at its middle).
    virtual SideFrameResult SideFrame(int fromVertex, int toVertex, int face) = 0;
    /// Unit direction in which the side first -> second leaves its first vertex (atFirst) or
    /// its second vertex, with the order of the answer.
    virtual SideTangentResult SideTangent(int firstVertex, int secondVertex, bool atFirst, int face) = 0;
    /// The vertex's position, zero when unknown.
    virtual KTools::Vec3D VertexPosition(int vertex) = 0;
    /// The face's unit normal.
    virtual KTools::Vec3D FaceNormal(int fromVertex, int toVertex, int face) = 0;

    // --- Input ---------------------------------------------------------------------------
    void AddFace(int face, const KTools::List<int>& loop, int region0, int region1);
    void MarkVertex(int vertex, bool flag);
    void MarkVertexSpecial(int vertex);
    int GetEdgeId(int vertexA, int vertexB);

    // --- Run -----------------------------------------------------------------------------
    void Reconstruct(bool recordForcedEdges);

    // Driver steps.
    static void SetRegionSide(KTools::List<KTools::Dict<int, int>>& table, int region, int group, int side);
    void OrientGroupFaces();
    void FindUnmatchedSides();
    void BuildGroupPartners();
    void SplitGroupsByPartnering();

    // Group splitting and edge chains.
    void BuildEdgeFaces();
    void SplitGroupsByConnectivity();
    void RemoveDuplicateGroups();
    void BuildGroupBoundaries();
    void SplitChainsAtJunctions();
    void RemoveDuplicateChains();
    void BuildEdgeEnds();
    void RemoveDuplicateEdgeEnds();
    void SplitOffUnvisited(IdSetList& list, IdSet& set, const KTools::Dict<int, bool>& visited);
    void SplitOffMarked(IdSetList& list, IdSet& set, const KTools::Dict<int, bool>& marks);
    void SplitOffUnmarkedMembers(IdSetList& list, IdSet& set, const KTools::Dict<int, bool>& marks);

    // Grouping steps.
    void SplitFaceGroupsByRegions();
    void IsolatePresetGroups();
    void SplitSmoothPatches();
    void SplitPlanarClusters();
    void SplitEdgeChainsByOwners();
    void SplitEdgeEndsByOwners();
    void SplitEdgeChainsAtCorners();
    bool PropagateEndsToTwins();

    // Helpers and queries.
    void CollectFaceNeighbours();
    KTools::Vec3D EdgeTangentAt(int edge, int vertex);
    bool TouchesPresetGroup(int vertex) const;
    bool IsInsidePresetGroup(int vertex) const;
    void FloodFaces(int startFace, const KTools::Dict<int, KTools::List<int>>& edgeFaceLists,
                    const KTools::Dict<int, int>& crossable, KTools::Dict<int, bool>& reached);
    KTools::List<int>* FindFaceLoop(int face) { return faceLoops.Lookup(face); }
    bool IsEdgeEnd(int vertex) const;
    void ReplaceEdgeEnd(int oldVertex, int newVertex);
    /// (set id, member ids in the set's order) for every face group / edge chain in list order.
    KTools::List<KTools::Pair<int, KTools::List<int>>> ListFaceGroups() const;
    KTools::List<KTools::Pair<int, KTools::List<int>>> ListEdgeChains() const;

    // --- Members -------------------------------------------------------------------------
    KTools::List<KTools::Dict<int, int>> regionTable;
    IdSetList faceGroups;
    IdSetList edgeChains;
    IdSetList edgeEnds;
    KTools::List<KTools::Dict<int, int>> regionGroups;  ///< region -> (group -> side)
    KTools::Dict<int, KTools::List<int>> faceLoops;
    KTools::Dict<int, KTools::UPair<int>> faceRegions;
    KTools::Dict<int, KTools::List<int>> vertexFaces;
    KTools::Dict<int, KTools::List<int>> edgeFaces;
    KTools::Dict<KTools::UPair<int>, int> edgeIds;
    KTools::Dict<int, KTools::UPair<int>> edgeVertices;
    int nextEdgeId = 1;
    KTools::Dict<int, int> vertexMarks;
    KTools::Dict<int, int> facePartner;
    KTools::Dict<int, int> groupPartner;
    VertexClasses vertexClasses;
    KTools::Dict<int, int> keptEdges;
    KTools::Dict<int, int> flaggedFaces;
    KTools::Dict<int, int> forcedEdges;
    TopoReconOptions options;
    KTools::Dict<int, PresetGroup> presetGroups;
    KTools::Dict<int, int> presetGroupOfFace;
    KTools::Dict<int, KTools::List<int>> faceNeighbours;
    KTools::List<int> flippedFaces;
    KTools::Dict<KTools::UPair<int>, int> edgeEndPairs;
    KTools::List<KTools::UPair<int>> unmatchedSides;  ///< (preset group, corner index)

private:
    // Dense slots for edge ids, which run from one start: an id inside the run given at
    // construction is its own offset, any other id gets the next slot past the run (ids made
    // meanwhile, or ids entered by hand).
    class EdgeSlots {
    public:
        EdgeSlots(int first, int count) : first_(first), count_(count), size_(count) {}
        int Slot(int edge)
        {
            const long long at = static_cast<long long>(edge) - first_;
            if (at >= 0 && at < count_) return static_cast<int>(at);
            int& slot = others_.FindOrInsert(edge);  // slot + 1, 0 while new
            if (slot == 0) slot = ++size_;
            return slot - 1;
        }
        /// Slots handed out so far are below this.
        int Size() const { return size_; }

    private:
        long long first_;
        int count_;
        int size_;
        KTools::Dict<int, int> others_;
    };
    // Slots for the edges known now, numbered from the first id.
    EdgeSlots MakeEdgeSlots() const { return EdgeSlots(nextEdgeId - edgeVertices.Count(), edgeVertices.Count()); }

    // A face's side edges as handed out by FaceEdges: valid until the next FaceEdges call.
    struct SideSpan {
        const int* first = nullptr;
        int count = 0;
        bool known = false;
        const int* begin() const { return first; }
        const int* end() const { return first + count; }
        int Count() const { return count; }
        int operator[](int i) const { return first[i]; }
    };
    // The side edges of each face, cached until the face's loop changes: by face id in flat
    // arrays where ids are dense (4 per face given, plus a margin), in a table for the others.
    class SideCache {
    public:
        // The cached sides of the face, not `known` when none are.
        SideSpan Find(int face) const;
        // Caches the sides of a face that has none cached; ids from 0 to denseLimit go to the
        // flat arrays.
        SideSpan Store(int face, const int* sides, int count, std::size_t denseLimit);
        void Forget(int face);
        // By face id: (start in Items(), count), count -1 while unknown; ids past it are unknown
        // or held by the table.
        const std::vector<std::pair<int, int>>& Slots() const { return at_; }
        const std::vector<int>& Items() const { return items_; }
        // Whether every known face lies in the flat arrays.
        bool AllDense() const { return others_.Count() == 0; }
        bool Empty() const { return known_ == 0; }

    private:
        std::vector<std::pair<int, int>> at_;
        std::vector<int> items_;
        KTools::Dict<int, KTools::List<int>> others_;
        int known_ = 0;
    };
    // The mesh edge ids of a face's sides, in loop order: side i joins loop[i] and loop[i + 1]
    // (ids made on first use, then cached until the face's loop changes).
    SideSpan FaceEdges(int face);
    // Face ids below this are held by id in flat per-face arrays.
    std::size_t DenseFaceLimit() const { return 4 * static_cast<std::size_t>(faceLoops.Count()) + 4096; }
    // BuildEdgeFaces for the common case: no sides cached, edgeFaces empty, every member with
    // its loop. Gives the tables the general walk gives; false (nothing changed) otherwise.
    // Kept beside the general walk because it is worth its second road: without it the
    // reconstruction of the 500k-face box (bench/mesher/topo_recon_bench.cpp) takes 1.17 times as long,
    // on top of the 1.40 times the passes' move to the live tables already cost, 1.6 times the
    // reconstruction before either, beyond the 1.5 times a fold may cost.
    bool BuildEdgeFacesInBulk();
    // Moves members (distinct, with their tags) from one set to another, entering them in the
    // given order.
    static void MoveMembers(IdSet& from, IdSet& to, const KTools::List<KTools::UPair<int>>& moving);
    // Cuts every set of the list so that its members have identical owner lists.
    void SplitByOwners(IdSetList& list);
    void BuildEdges();
    // Enters edges newly found to be creases into forcedEdges in the order a table of the
    // group's edges (filled in metOrder) would walk them.
    void RecordForcedEdges(const std::vector<int>& edges, const std::vector<int>& metOrder);

    SideCache sideCache_;
    std::vector<int> sideScratch_;  // FaceEdges: the ids of one face's sides before caching
};

}  // namespace Msh3D
