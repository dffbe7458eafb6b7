#include "ktools/planar/planar_point_index.hpp"

#include <algorithm>
#include <limits>

#include "ktools/base/except.hpp"

namespace KTools {

namespace {

// Points per leaf at most: a leaf is scanned whole, so a few points cost less than the levels
// of nodes that would separate them.
constexpr int kLeafPoints = 8;

// Rebuilds: when the added points outnumber an eighth of the built ones (their chains are
// scanned whole), and when three quarters of the built points are gone (the front has left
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
    extras_.clear();
    Rebuild();
}

void PlanarPointIndex::Rebuild()
{
    // The live points, built ones first; the dead ones are dropped.
    std::vector<Entry> live;
    live.reserve(static_cast<std::size_t>(LiveCount()));
    for (const Entry& e : entries_)
        if (e.alive) live.push_back(e);
    for (const Extra& e : extras_)
        if (e.entry.alive) live.push_back(e.entry);
    entries_.swap(live);
    extras_.clear();
    extraLiveCount_ = 0;

    entryCount_ = static_cast<int>(entries_.size());
    liveCount_ = entryCount_;
    leafCount_ = 1;
    while (static_cast<long long>(leafCount_) * kLeafPoints < entryCount_) leafCount_ *= 2;
    pairs_.assign(static_cast<std::size_t>(leafCount_), BoxPair{});
    leafExtras_.assign(static_cast<std::size_t>(leafCount_), -1);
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

namespace {

// Growth of the box's area if it took the point; an empty box grows by nothing.
template <class Box>
double Enlargement(const Box& b, const Vec2D& p)
{
    if (!(b.minX <= b.maxX)) return 0.0;
    const double w = std::max(b.maxX, p.x) - std::min(b.minX, p.x);
    const double h = std::max(b.maxY, p.y) - std::min(b.minY, p.y);
    return w * h - (b.maxX - b.minX) * (b.maxY - b.minY);
}

template <class Box>
bool Holds(const Box& b, const Vec2D& p)
{
    return b.minX <= p.x && p.x <= b.maxX && b.minY <= p.y && p.y <= b.maxY;
}

}  // namespace

// The point joins the chain of a leaf whose bounds hold it (a second point at a live point's
// place goes where that point is), else of the leaf whose bounds grow least; the bounds on the
// way up widen to hold it.
void PlanarPointIndex::Insert(const Vec2D& point, int id)
{
    KEL_ASSERT(id >= 0);
    if (static_cast<std::size_t>(id) >= slotOf_.size()) slotOf_.resize(static_cast<std::size_t>(id) + 1, -1);
    int k = 1;
    while (k < leafCount_) {
        const BoxPair& children = pairs_[static_cast<std::size_t>(k)];
        int side = 0;
        if (Holds(children.half[0], point)) side = 0;
        else if (Holds(children.half[1], point)) side = 1;
        else side = Enlargement(children.half[1], point) < Enlargement(children.half[0], point) ? 1 : 0;
        k = 2 * k + side;
    }
    const int leaf = k - leafCount_;
    slotOf_[static_cast<std::size_t>(id)] = -2 - static_cast<int>(extras_.size());
    extras_.push_back(Extra{Entry{point, id, 1}, leaf, leafExtras_[static_cast<std::size_t>(leaf)]});
    leafExtras_[static_cast<std::size_t>(leaf)] = static_cast<int>(extras_.size()) - 1;
    ++extraLiveCount_;
    for (; k >= 1; k /= 2) {
        Box& b = NodeBox(k);
        if (Holds(b, point)) break;
        b.minX = std::min(b.minX, point.x);
        b.minY = std::min(b.minY, point.y);
        b.maxX = std::max(b.maxX, point.x);
        b.maxY = std::max(b.maxY, point.y);
    }
    if (extraLiveCount_ > std::max(kExtraMinimum, liveCount_ / 8)) Rebuild();
}

void PlanarPointIndex::Remove(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= slotOf_.size()) return;
    const int slot = slotOf_[static_cast<std::size_t>(id)];
    if (slot == -1) return;
    slotOf_[static_cast<std::size_t>(id)] = -1;
    if (slot <= -2) {
        Extra& e = extras_[static_cast<std::size_t>(-2 - slot)];
        if (!e.entry.alive) return;
        e.entry.alive = 0;
        --extraLiveCount_;
        RefreshLeafUp(e.leaf);
        return;
    }
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    if (!e.alive) return;
    e.alive = 0;
    --liveCount_;
    if (entryCount_ >= kCompactMinimum && 4 * static_cast<long long>(LiveCount()) < entryCount_) {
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
    const auto take = [&box](const Entry& e) {
        if (!e.alive) return;
        box.minX = std::min(box.minX, e.point.x);
        box.minY = std::min(box.minY, e.point.y);
        box.maxX = std::max(box.maxX, e.point.x);
        box.maxY = std::max(box.maxY, e.point.y);
    };
    for (int i = LeafBegin(leaf), end = LeafBegin(leaf + 1); i < end; ++i) take(entries_[static_cast<std::size_t>(i)]);
    for (int x = leafExtras_[static_cast<std::size_t>(leaf)]; x != -1; x = extras_[static_cast<std::size_t>(x)].next)
        take(extras_[static_cast<std::size_t>(x)].entry);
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

void PlanarPointIndex::ScanLeaf(int leaf, const Vec2D& minimum, const Vec2D& maximum, List<int>& found,
                                List<Vec2D>* positions) const
{
    const auto take = [&](const Entry& e) {
        if (e.alive && minimum.x <= e.point.x && e.point.x <= maximum.x && minimum.y <= e.point.y &&
            e.point.y <= maximum.y) {
            found.Append(e.id);
            if (positions != nullptr) positions->Append(e.point);
        }
    };
    for (int i = LeafBegin(leaf), end = LeafBegin(leaf + 1); i < end; ++i) take(entries_[static_cast<std::size_t>(i)]);
    for (int x = leafExtras_[static_cast<std::size_t>(leaf)]; x != -1; x = extras_[static_cast<std::size_t>(x)].next)
        take(extras_[static_cast<std::size_t>(x)].entry);
}

void PlanarPointIndex::FindInBox(const Vec2D& minimum, const Vec2D& maximum, List<int>& found,
                                 List<Vec2D>* positions) const
{
    found.Clear();
    if (positions != nullptr) positions->Clear();
    const auto meets = [&](const Box& b) {
        return maximum.x >= b.minX && b.maxX >= minimum.x && maximum.y >= b.minY && b.maxY >= minimum.y;
    };
    if (!meets(root_)) return;
    int stack[64];  // a walk holds at most one pending sibling per level
    int depth = 0;
    stack[depth++] = 1;
    while (depth > 0) {
        const int k = stack[--depth];
        if (k >= leafCount_) {
            ScanLeaf(k - leafCount_, minimum, maximum, found, positions);
            continue;
        }
        const BoxPair& children = pairs_[static_cast<std::size_t>(k)];
        if (meets(children.half[1])) stack[depth++] = 2 * k + 1;
        if (meets(children.half[0])) stack[depth++] = 2 * k;
    }
}

}  // namespace KTools
