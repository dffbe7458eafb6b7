// The planar edge index: inserts descend by the box centre, widening the bounds on the way; a
// full leaf splits into four; removals move the leaf's last entry into the gap and shrink the
// bounds back up as far as they change.
#include "ktools/planar/planar_edge_index.hpp"

#include <cstddef>

#include "ktools/base/except.hpp"

namespace KTools {

namespace {

void Widen(PlanarEdgeIndex::Box& bounds, const PlanarEdgeIndex::Box& box)
{
    bounds.minX = std::min(bounds.minX, box.minX);
    bounds.minY = std::min(bounds.minY, box.minY);
    bounds.maxX = std::max(bounds.maxX, box.maxX);
    bounds.maxY = std::max(bounds.maxY, box.maxY);
}

bool SameBox(const PlanarEdgeIndex::Box& a, const PlanarEdgeIndex::Box& b)
{
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

std::size_t At(int index) { return static_cast<std::size_t>(index); }

}  // namespace

PlanarEdgeIndex::PlanarEdgeIndex(const Box& domain)
{
    rootCell_.centre = Vec2D(0.5 * domain.minX + 0.5 * domain.maxX, 0.5 * domain.minY + 0.5 * domain.maxY);
    rootCell_.half = 0.5 * std::max(domain.maxX - domain.minX, domain.maxY - domain.minY);
    Node node;
    node.bounds = kEmpty;
    nodes_.push_back(node);
}

int PlanarEdgeIndex::Quadrant(const Cell& cell, const Box& box)
{
    // Centres on a dividing line go right or up. The halves are added separately so that no
    // sum of two large coordinates overflows.
    const double x = 0.5 * box.minX + 0.5 * box.maxX;
    const double y = 0.5 * box.minY + 0.5 * box.maxY;
    return static_cast<int>(x >= cell.centre.x) + 2 * static_cast<int>(y >= cell.centre.y);
}

PlanarEdgeIndex::Cell PlanarEdgeIndex::ChildCell(const Cell& cell, int quadrant)
{
    Cell child;
    const double quarter = 0.5 * cell.half;
    child.centre = Vec2D(cell.centre.x + ((quadrant & 1) != 0 ? quarter : -quarter),
                         cell.centre.y + ((quadrant & 2) != 0 ? quarter : -quarter));
    child.half = quarter;
    child.depth = cell.depth + 1;
    return child;
}

int PlanarEdgeIndex::NewBucket(int leaf)
{
    int bucket = 0;
    if (!freeBuckets_.empty()) {
        bucket = freeBuckets_.back();
        freeBuckets_.pop_back();
    } else {
        bucket = static_cast<int>(nextBucket_.size());
        boxes_.resize(boxes_.size() + kLeafCapacity);
        stored_.resize(stored_.size() + kLeafCapacity);
        nextBucket_.push_back(-1);
        bucketLeaf_.push_back(-1);
    }
    nextBucket_[At(bucket)] = -1;
    bucketLeaf_[At(bucket)] = leaf;
    return bucket;
}

void PlanarEdgeIndex::FreeBucket(int bucket)
{
    bucketLeaf_[At(bucket)] = -1;
    freeBuckets_.push_back(bucket);
}

int PlanarEdgeIndex::BucketAt(const Node& leaf, int index) const
{
    int bucket = leaf.firstBucket;
    for (int k = index / kLeafCapacity; k > 0; --k) bucket = nextBucket_[At(bucket)];
    return bucket;
}

void PlanarEdgeIndex::Append(int leaf, int id, const Box& box, const Segment& segment)
{
    const int index = nodes_[At(leaf)].count;
    int bucket = nodes_[At(leaf)].firstBucket;
    if (bucket < 0) {
        bucket = NewBucket(leaf);
        nodes_[At(leaf)].firstBucket = bucket;
    }
    for (int k = index / kLeafCapacity; k > 0; --k) {
        if (nextBucket_[At(bucket)] < 0) {
            const int added = NewBucket(leaf);
            nextBucket_[At(bucket)] = added;
        }
        bucket = nextBucket_[At(bucket)];
    }
    const int slot = bucket * kLeafCapacity + index % kLeafCapacity;
    boxes_[At(slot)] = box;
    stored_[At(slot)] = Stored{segment, id};
    slotOf_[At(id)] = slot;
    ++nodes_[At(leaf)].count;
}

PlanarEdgeIndex::Box PlanarEdgeIndex::LeafBounds(const Node& leaf) const
{
    Box bounds = kEmpty;
    int left = leaf.count;
    for (int bucket = leaf.firstBucket; left > 0; bucket = nextBucket_[At(bucket)]) {
        const int first = bucket * kLeafCapacity;
        const int end = first + std::min(left, kLeafCapacity);
        for (int s = first; s < end; ++s) Widen(bounds, boxes_[At(s)]);
        left -= kLeafCapacity;
    }
    return bounds;
}

// Only a leaf of exactly kLeafCapacity entries, above the deepest level, splits: its entries
// fit one bucket.
void PlanarEdgeIndex::Split(int leaf, const Cell& cell)
{
    KEL_ASSERT(nodes_[At(leaf)].count == kLeafCapacity && cell.depth < kMaxDepth);
    const int firstChild = static_cast<int>(nodes_.size());
    for (int q = 0; q < 4; ++q) {
        Node child;
        child.bounds = kEmpty;
        child.parent = leaf;
        nodes_.push_back(child);
    }
    const int bucket = nodes_[At(leaf)].firstBucket;
    nodes_[At(leaf)].firstChild = firstChild;
    nodes_[At(leaf)].firstBucket = -1;
    nodes_[At(leaf)].count = 0;
    // The children take buckets of their own first: the old one is read until all have moved.
    for (int k = 0; k < kLeafCapacity; ++k) {
        const std::size_t s = At(bucket * kLeafCapacity + k);
        const Box box = boxes_[s];
        const Stored stored = stored_[s];
        const int child = firstChild + Quadrant(cell, box);
        Widen(nodes_[At(child)].bounds, box);
        Append(child, stored.id, box, stored.segment);
    }
    FreeBucket(bucket);
}

void PlanarEdgeIndex::Insert(int id, const Box& box, const Segment& segment)
{
    KEL_ASSERT(id >= 0);
    if (At(id) >= slotOf_.size()) {
        // Ids mostly come in rising order: room ahead in doubling steps, but only the table up
        // to the id is filled.
        if (At(id) >= slotOf_.capacity()) slotOf_.reserve(std::max(At(id) + 1, 2 * slotOf_.capacity()));
        slotOf_.resize(At(id) + 1, -1);
    }
    KEL_ASSERT(slotOf_[At(id)] < 0);
    int node = 0;
    Cell cell = rootCell_;
    for (;;) {
        Widen(nodes_[At(node)].bounds, box);
        const int firstChild = nodes_[At(node)].firstChild;
        if (firstChild >= 0) {
            const int quadrant = Quadrant(cell, box);
            node = firstChild + quadrant;
            cell = ChildCell(cell, quadrant);
            continue;
        }
        if (nodes_[At(node)].count < kLeafCapacity || cell.depth >= kMaxDepth) break;
        Split(node, cell);  // then on into the child the box falls in
    }
    Append(node, id, box, segment);
    ++liveCount_;
}

void PlanarEdgeIndex::Remove(int id)
{
    if (id < 0 || At(id) >= slotOf_.size() || slotOf_[At(id)] < 0) return;
    const int slot = slotOf_[At(id)];
    const int leaf = bucketLeaf_[At(slot / kLeafCapacity)];
    Node& node = nodes_[At(leaf)];
    const Box removed = boxes_[At(slot)];

    // The leaf's last entry fills the gap.
    const int last = node.count - 1;
    const int lastBucket = BucketAt(node, last);
    const int lastSlot = lastBucket * kLeafCapacity + last % kLeafCapacity;
    if (lastSlot != slot) {
        boxes_[At(slot)] = boxes_[At(lastSlot)];
        stored_[At(slot)] = stored_[At(lastSlot)];
        slotOf_[At(stored_[At(slot)].id)] = slot;
    }
    slotOf_[At(id)] = -1;
    node.count = last;
    if (last % kLeafCapacity == 0) {  // the last bucket is empty now
        if (lastBucket == node.firstBucket) {
            node.firstBucket = -1;
        } else {
            const int before = BucketAt(node, last - 1);
            nextBucket_[At(before)] = -1;
        }
        FreeBucket(lastBucket);
    }
    --liveCount_;

    // Bounds that the removed box does not reach on any side are held by the others already.
    const Box& bounds = node.bounds;
    if (removed.minX > bounds.minX && removed.minY > bounds.minY && removed.maxX < bounds.maxX &&
        removed.maxY < bounds.maxY)
        return;
    node.bounds = LeafBounds(node);
    for (int up = node.parent; up >= 0; up = nodes_[At(up)].parent) {
        Box united = kEmpty;
        const int firstChild = nodes_[At(up)].firstChild;
        for (int c = firstChild; c < firstChild + 4; ++c) Widen(united, nodes_[At(c)].bounds);
        if (SameBox(united, nodes_[At(up)].bounds)) return;
        nodes_[At(up)].bounds = united;
    }
}

}  // namespace KTools
