#pragma once
// KTools::PlanarPointIndex: the live points of a planar set that lie in a closed box, as a set
// (in no particular order). Built once over many points that are then removed one by one, with
// now and then a point added, as the triangulator's front sweeps over them: a balanced tree laid
// out in one array, the bounds of a node's two children side by side in one cache line, and
// the points of each leaf stored together, so a query reads a few contiguous blocks instead of
// chasing one node per point through a large pointer tree. Bounds hold the live points only:
// ground the front has passed is skipped. Positions must be finite; ids are the caller's,
// non-negative and unique among the live points, and are never interpreted.
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {

class PlanarPointIndex {
public:
    PlanarPointIndex() { Rebuild(); }
    PlanarPointIndex(const PlanarPointIndex&) = delete;
    PlanarPointIndex& operator=(const PlanarPointIndex&) = delete;

    /// Replaces the content by the given points and ids.
    void Build(const List<Pair<Vec2D, int>>& points);

    /// Adds a live point under an id that no live point has.
    void Insert(const Vec2D& point, int id);

    /// Removes the live point of this id; an id with no live point changes nothing.
    void Remove(int id);

    /// The ids of the live points p with minimum <= p <= maximum on both axes, written over
    /// `found` in no particular order; with `positions`, their points written over it in the
    /// same order.
    void FindInBox(const Vec2D& minimum, const Vec2D& maximum, List<int>& found, List<Vec2D>* positions = nullptr) const;

    /// Points added and not removed.
    int LiveCount() const { return liveCount_ + extraLiveCount_; }

private:
    struct Box {
        double minX;
        double minY;
        double maxX;
        double maxY;
    };
    // The two children of one node: node k > 1 is half k % 2 of pair k / 2.
    struct alignas(64) BoxPair {
        Box half[2];
    };
    struct Entry {
        Vec2D point;
        int id;
        int alive;
    };
    // A point added after the build, chained to the leaf it went to.
    struct Extra {
        Entry entry;
        int leaf;
        int next;  // the leaf's next added point, -1 at the end
    };

    Box& NodeBox(int k) { return k == 1 ? root_ : pairs_[static_cast<std::size_t>(k / 2)].half[k % 2]; }
    // First entry of leaf j (0 <= j <= leafCount_): the leaves share the entries evenly.
    int LeafBegin(int j) const { return static_cast<int>(static_cast<long long>(j) * entryCount_ / leafCount_); }
    void BuildRange(int k, int leafFirst, int leafEnd);
    void RefreshLeafUp(int leaf);
    void ScanLeaf(int leaf, const Vec2D& minimum, const Vec2D& maximum, List<int>& found, List<Vec2D>* positions) const;
    void Rebuild();

    int entryCount_ = 0;
    int leafCount_ = 1;  // a power of two; leaves are nodes leafCount_ .. 2 leafCount_ - 1
    int liveCount_ = 0;  // live entries
    int extraLiveCount_ = 0;  // live added points
    Box root_{};  // set by every rebuild
    std::vector<BoxPair> pairs_;
    std::vector<Entry> entries_;
    // id -> entry index; -2 - k for extras_[k]; -1 when the id has no entry.
    std::vector<int> slotOf_;
    // Points added after the build, until there are enough of them to rebuild; each leaf's
    // chain starts at leafExtras_[leaf] (-1: none).
    std::vector<Extra> extras_;
    std::vector<int> leafExtras_;
};

}  // namespace KTools
