#pragma once
// KTools::PlanarEdgeIndex: the triangulator's front edges by their boxes, for the one question
// the advance asks of them: does some edge whose box overlaps a query box pass a test. A
// quadtree over the box centres, its cells dividing a square fixed when the index is made; the
// entries of a leaf lie side by side, each with the segment data the test reads, so a query
// reads a few contiguous blocks and no table beside them. Every node keeps the bounds of the
// live boxes below it: ground whose edges are gone is skipped, and nothing is ever rebuilt.
// Boxes must be finite; ids are the caller's, non-negative, unique among the live entries and
// small enough to index a table. Owns all it holds; not copyable. Planar units.
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "ktools/base/vec.hpp"

namespace KTools {

class PlanarEdgeIndex {
public:
    /// A closed axis-aligned box.
    struct Box {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
    };

    /// What the test of an entry reads: the edge and the vertex ids at its two ends.
    struct Segment {
        Vec2D start;
        Vec2D end;
        int startVertex = -1;
        int endVertex = -1;
    };

    /// Entries a leaf holds before it splits into four.
    static constexpr int kLeafCapacity = 32;
    /// Leaves this many levels below the root no longer split; they take any number of entries.
    static constexpr int kMaxDepth = 60;

    /// An empty index whose cells divide the smallest square around `domain` (centred on it).
    /// Centres outside it are taken too, only less evenly split.
    explicit PlanarEdgeIndex(const Box& domain);
    PlanarEdgeIndex(const PlanarEdgeIndex&) = delete;
    PlanarEdgeIndex& operator=(const PlanarEdgeIndex&) = delete;

    /// Adds an entry under an id that no live entry has.
    void Insert(int id, const Box& box, const Segment& segment);

    /// Removes the entry of this id; an id with no live entry changes nothing.
    void Remove(int id);

    /// Entries added and not removed.
    int LiveCount() const { return liveCount_; }

    /// Whether `test(const Segment&)` answers true for some live entry whose box overlaps the
    /// query (boxes that only touch overlap). Entries are tried in no particular order, each at
    /// most once; the walk stops at the first true.
    template <class Test>
    bool AnyOverlapping(const Box& query, Test&& test) const;

private:
    struct Node {
        Box bounds;           // of the live boxes below; empty (+inf, -inf) when there are none
        int firstChild = -1;  // the four children are consecutive nodes; -1 for a leaf
        int parent = -1;
        int firstBucket = -1;  // a leaf's first bucket of entries, -1 while it holds none
        int count = 0;         // a leaf's entries
    };
    // A node's square cell: its centre splits it into the children's cells. Cells are not
    // stored: an insert works out the cells on its way down from the root's.
    struct Cell {
        Vec2D centre;
        double half = 0.0;  // half the side
        int depth = 0;
    };
    struct Stored {
        Segment segment;
        int id = -1;
    };

    static constexpr double kInf = std::numeric_limits<double>::infinity();
    static constexpr Box kEmpty{kInf, kInf, -kInf, -kInf};
    // Pending nodes of a walk: at most three siblings wait on each level above the current one.
    static constexpr int kWalkStack = 4 * (kMaxDepth + 1);

    static bool Overlap(const Box& a, const Box& b)
    {
        return (a.minX <= b.maxX) & (b.minX <= a.maxX) & (a.minY <= b.maxY) & (b.minY <= a.maxY);
    }
    static int Quadrant(const Cell& cell, const Box& box);
    static Cell ChildCell(const Cell& cell, int quadrant);
    int NewBucket(int leaf);
    void FreeBucket(int bucket);
    // The bucket that holds a leaf's entry of this index (the chain grows past one bucket only
    // at the deepest level).
    int BucketAt(const Node& leaf, int index) const;
    void Append(int leaf, int id, const Box& box, const Segment& segment);
    void Split(int leaf, const Cell& cell);
    Box LeafBounds(const Node& leaf) const;

    std::vector<Node> nodes_;
    Cell rootCell_;
    // Buckets of kLeafCapacity entries: the boxes of entry slots, and beside them what else a
    // slot holds; slot s lies in bucket s / kLeafCapacity.
    std::vector<Box> boxes_;
    std::vector<Stored> stored_;
    std::vector<int> nextBucket_;  // the next bucket of the same leaf, -1 at the end
    std::vector<int> bucketLeaf_;  // the leaf a bucket belongs to
    std::vector<int> freeBuckets_;
    std::vector<int> slotOf_;  // id -> slot, -1 when the id has no live entry
    int liveCount_ = 0;
};

template <class Test>
bool PlanarEdgeIndex::AnyOverlapping(const Box& query, Test&& test) const
{
    if (!Overlap(nodes_[0].bounds, query)) return false;
    int stack[kWalkStack];
    int pending = 0;
    stack[pending++] = 0;
    while (pending > 0) {
        const Node& node = nodes_[static_cast<std::size_t>(stack[--pending])];
        if (node.firstChild >= 0) {
            for (int c = node.firstChild; c < node.firstChild + 4; ++c)
                if (Overlap(nodes_[static_cast<std::size_t>(c)].bounds, query)) stack[pending++] = c;
            continue;
        }
        int left = node.count;
        for (int bucket = node.firstBucket; left > 0; bucket = nextBucket_[static_cast<std::size_t>(bucket)]) {
            const int first = bucket * kLeafCapacity;
            const int end = first + std::min(left, kLeafCapacity);
            for (int s = first; s < end; ++s) {
                if (Overlap(boxes_[static_cast<std::size_t>(s)], query) &&
                    test(std::as_const(stored_[static_cast<std::size_t>(s)].segment)))
                    return true;
            }
            left -= kLeafCapacity;
        }
    }
    return false;
}

}  // namespace KTools
