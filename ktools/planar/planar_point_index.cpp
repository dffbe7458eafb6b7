#include "ktools/planar/planar_point_index.hpp"

#include <algorithm>
#include <limits>

#include "ktools/base/except.hpp"

namespace KTools {

namespace {

// Points per leaf at most: a leaf is scanned whole, so a few points cost less than the levels
// of nodes that would separate them.
constexpr int kLeafPoints = 8;

// Rebuilds: when the added points outnumber an eighth of the built ones (their own tree is
// the slower one), and when three quarters of the built points are gone (the front has left
// them behind; a smaller tree keeps the live ones closer together). Both keep the total
// rebuild work proportional to n log n.
constexpr int kExtraMinimum = 64;
constexpr int kCompactMinimum = 1024;

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

void PlanarPointIndex::Build(const List<Pair<Vec2D, int>>& points)
{
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(points.Count()));
    for (const Pair<Vec2D, int>& p : points) {
        KEL_ASSERT(p.second >= 0);
        entries.push_back(Entry{p.first, p.second, 1});
    }
    entries_.swap(entries);
    extraEntries_.clear();
    extra_.reset();
    Rebuild();
}

void PlanarPointIndex::Rebuild()
{
    // The live points, built ones first; the dead ones are dropped.
    std::vector<Entry> live;
    live.reserve(static_cast<std::size_t>(LiveCount()));
    for (const Entry& e : entries_)
        if (e.alive) live.push_back(e);
    for (const Entry& e : extraEntries_)
        if (e.alive) live.push_back(e);
    entries_.swap(live);
    extraEntries_.clear();
    extra_.reset();

    entryCount_ = static_cast<int>(entries_.size());
    liveCount_ = entryCount_;
    leafCount_ = 1;
    while (static_cast<long long>(leafCount_) * kLeafPoints < entryCount_) leafCount_ *= 2;
    pairs_.assign(static_cast<std::size_t>(leafCount_), BoxPair{});
    BuildRange(1, 0, leafCount_);

    int largestId = -1;
    for (const Entry& e : entries_) largestId = std::max(largestId, e.id);
    slotOf_.assign(static_cast<std::size_t>(largestId + 1), -1);
    for (int k = 0; k < entryCount_; ++k) slotOf_[static_cast<std::size_t>(entries_[k].id)] = k;
}

// Node k covers leaves [leafFirst, leafEnd); its entries are split at the median of the axis
// along which they spread the most (a row of points on one line is split along it).
void PlanarPointIndex::BuildRange(int k, int leafFirst, int leafEnd)
{
    const int begin = LeafBegin(leafFirst);
    const int end = LeafBegin(leafEnd);
    Box box{kInf, kInf, -kInf, -kInf};
    for (int i = begin; i < end; ++i) {
        const Vec2D& p = entries_[static_cast<std::size_t>(i)].point;
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    NodeBox(k) = box;
    if (leafEnd - leafFirst == 1) return;
    const int leafMiddle = (leafFirst + leafEnd) / 2;
    const int middle = LeafBegin(leafMiddle);
    if (middle > begin && middle < end) {
        auto first = entries_.begin() + begin;
        if (box.maxX - box.minX >= box.maxY - box.minY)
            std::nth_element(first, entries_.begin() + middle, entries_.begin() + end,
                             [](const Entry& a, const Entry& b) { return a.point.x < b.point.x; });
        else
            std::nth_element(first, entries_.begin() + middle, entries_.begin() + end,
                             [](const Entry& a, const Entry& b) { return a.point.y < b.point.y; });
    }
    BuildRange(2 * k, leafFirst, leafMiddle);
    BuildRange(2 * k + 1, leafMiddle, leafEnd);
}

void PlanarPointIndex::Insert(const Vec2D& point, int id)
{
    KEL_ASSERT(id >= 0);
    if (!extra_) {
        extra_ = std::make_unique<PointSearchTree2D>();
        extra_->SetRebuildGrowsWithSize(true);
        extra_->SetLiveBounds(true);
    }
    if (static_cast<std::size_t>(id) >= slotOf_.size()) slotOf_.resize(static_cast<std::size_t>(id) + 1, -1);
    extra_->Insert(point, id);
    slotOf_[static_cast<std::size_t>(id)] = -2 - static_cast<int>(extraEntries_.size());
    extraEntries_.push_back(Entry{point, id, 1});
    if (extra_->LiveCount() > std::max(kExtraMinimum, liveCount_ / 8)) Rebuild();
}

void PlanarPointIndex::Remove(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= slotOf_.size()) return;
    const int slot = slotOf_[static_cast<std::size_t>(id)];
    if (slot == -1) return;
    slotOf_[static_cast<std::size_t>(id)] = -1;
    if (slot <= -2) {
        Entry& e = extraEntries_[static_cast<std::size_t>(-2 - slot)];
        if (!e.alive) return;
        e.alive = 0;
        extra_->Remove(id);
        return;
    }
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    if (!e.alive) return;
    e.alive = 0;
    --liveCount_;
    if (entryCount_ >= kCompactMinimum && 4 * static_cast<long long>(liveCount_) < entryCount_) {
        Rebuild();
        return;
    }
    int leaf = static_cast<int>(static_cast<long long>(slot) * leafCount_ / entryCount_);
    while (leaf + 1 < leafCount_ && LeafBegin(leaf + 1) <= slot) ++leaf;
    while (leaf > 0 && LeafBegin(leaf) > slot) --leaf;
    RefreshLeafUp(leaf);
}

// The leaf's bounds from its live points, then its ancestors' as far up as they change.
void PlanarPointIndex::RefreshLeafUp(int leaf)
{
    Box box{kInf, kInf, -kInf, -kInf};
    for (int i = LeafBegin(leaf), end = LeafBegin(leaf + 1); i < end; ++i) {
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        if (!e.alive) continue;
        box.minX = std::min(box.minX, e.point.x);
        box.minY = std::min(box.minY, e.point.y);
        box.maxX = std::max(box.maxX, e.point.x);
        box.maxY = std::max(box.maxY, e.point.y);
    }
    int k = leafCount_ + leaf;
    for (;;) {
        Box& stored = NodeBox(k);
        if (stored.minX == box.minX && stored.minY == box.minY && stored.maxX == box.maxX && stored.maxY == box.maxY)
            return;
        stored = box;
        if (k == 1) return;
        k /= 2;
        const BoxPair& children = pairs_[static_cast<std::size_t>(k)];
        box.minX = std::min(children.half[0].minX, children.half[1].minX);
        box.minY = std::min(children.half[0].minY, children.half[1].minY);
        box.maxX = std::max(children.half[0].maxX, children.half[1].maxX);
        box.maxY = std::max(children.half[0].maxY, children.half[1].maxY);
    }
}

void PlanarPointIndex::FindInBox(const Vec2D& minimum, const Vec2D& maximum, List<int>& found) const
{
    found.Clear();
    const auto meets = [&](const Box& b) {
        return maximum.x >= b.minX && b.maxX >= minimum.x && maximum.y >= b.minY && b.maxY >= minimum.y;
    };
    if (entryCount_ > 0 && meets(root_)) {
        int stack[64];  // a walk holds at most one pending sibling per level
        int depth = 0;
        stack[depth++] = 1;
        while (depth > 0) {
            const int k = stack[--depth];
            if (k >= leafCount_) {
                const int leaf = k - leafCount_;
                for (int i = LeafBegin(leaf), end = LeafBegin(leaf + 1); i < end; ++i) {
                    const Entry& e = entries_[static_cast<std::size_t>(i)];
                    if (e.alive && minimum.x <= e.point.x && e.point.x <= maximum.x && minimum.y <= e.point.y &&
                        e.point.y <= maximum.y)
                        found.Append(e.id);
                }
                continue;
            }
            const BoxPair& children = pairs_[static_cast<std::size_t>(k)];
            if (meets(children.half[1])) stack[depth++] = 2 * k + 1;
            if (meets(children.half[0])) stack[depth++] = 2 * k;
        }
    }
    if (extra_ && extra_->LiveCount() > 0) {
        extra_->FindInBox(minimum, maximum, extraHits_);
        for (const int id : extraHits_) found.Append(id);
    }
}

}  // namespace KTools
