// Every spatial index against a linear scan of its live entries: long random runs of
// insertions and removals that cross the rebuild after 2000 changes many times, with entries on
// a coarse grid so that centres coincide and boxes touch, and with ids used more than once.
#include "ktools/spatial/kd_tree.hpp"
#include "ktools/spatial/point_search_tree.hpp"
#include "ktools/spatial/range_search_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using KTools::List;
using KTools::Pair;
using KTools::Vec2D;
using KTools::Vec3D;

// An axis-aligned box as the linear scan sees it; a point is a box whose lo equals hi. Slot s
// shifts x by 1000 * s, while unshifted coordinates stay within 0 to 22, so boxes in different
// slots cannot touch.
template <int D>
struct Entry {
    std::array<double, D> lo{};
    std::array<double, D> hi{};
    int id = 0;
    int slot = 0;  // entries sharing an id lie in different slots (far apart in x) or coincide

    bool operator==(const Entry&) const = default;
};

// The closed overlap test, written out independently of the trees.
template <int D>
bool Overlaps(const Entry<D>& e, const double* lo, const double* hi)
{
    const double* eLo = e.lo.data();
    const double* eHi = e.hi.data();
    // The test is closed, so touching counts: [0, 1] and [1, 2] overlap because 1 <= 1. For a
    // point entry it becomes containment in the query box, borders included.
    for (int a = 0; a < D; ++a)
        if (!(eLo[a] <= hi[a] && lo[a] <= eHi[a])) return false;
    return true;
}

// Puts a result into an order that can be compared with the scan. Repeats are kept, so an id with
// two live entries inside the query must be reported twice.
std::vector<int> Sorted(const List<int>& ids)
{
    std::vector<int> out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- Adapters: one interface over the four dynamic trees ----------------------------------

struct Range3 {
    static constexpr int kDims = 3;
    // Tells the generators whether hi must equal lo, because the point trees are given lo alone.
    static constexpr bool kPoints = false;
    using Tree = KTools::RangeSearchTree;
    std::unique_ptr<Tree> tree = std::make_unique<Tree>();

    static Tree::AABB Box(const Entry<3>& e) { return {e.lo[0], e.lo[1], e.lo[2], e.hi[0], e.hi[1], e.hi[2], e.id}; }
    void Build(const std::vector<Entry<3>>& entries)
    {
        std::vector<Tree::AABB> boxes;
        for (const Entry<3>& e : entries) boxes.push_back(Box(e));
        tree->Build(static_cast<int>(boxes.size()), boxes.data());
    }
    void Insert(const Entry<3>& e) { tree->Insert(Box(e)); }
    List<int> Query(const std::array<double, 3>& lo, const std::array<double, 3>& hi) const
    {
        // A query of zero size goes through the other lookup, so the same scan checks both
        // FindContaining and FindOverlapping.
        if (lo == hi) return tree->FindContaining(Vec3D(lo[0], lo[1], lo[2]));
        // The closing -1 only fills the id field of the query box; entry ids in these tests are 0
        // or more.
        return tree->FindOverlapping({lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], -1});
    }
};

// The 2D counterpart has no separate path for a query of zero size: it too goes to
// FindOverlapping.
struct Range2 {
    static constexpr int kDims = 2;
    static constexpr bool kPoints = false;
    using Tree = KTools::RangeSearchTree2D;
    std::unique_ptr<Tree> tree = std::make_unique<Tree>();

    static Tree::AABB Box(const Entry<2>& e) { return {e.lo[0], e.lo[1], e.hi[0], e.hi[1], e.id}; }
    void Build(const std::vector<Entry<2>>& entries)
    {
        std::vector<Tree::AABB> boxes;
        for (const Entry<2>& e : entries) boxes.push_back(Box(e));
        tree->Build(static_cast<int>(boxes.size()), boxes.data());
    }
    void Insert(const Entry<2>& e) { tree->Insert(Box(e)); }
    List<int> Query(const std::array<double, 2>& lo, const std::array<double, 2>& hi) const
    {
        return tree->FindOverlapping({lo[0], lo[1], hi[0], hi[1], -1});
    }
};

struct Point3 {
    static constexpr int kDims = 3;
    static constexpr bool kPoints = true;
    using Tree = KTools::PointSearchTree;
    std::unique_ptr<Tree> tree = std::make_unique<Tree>();

    static Vec3D At(const std::array<double, 3>& p) { return Vec3D(p[0], p[1], p[2]); }
    void Build(const std::vector<Entry<3>>& entries)
    {
        List<Pair<Vec3D, int>> points;
        for (const Entry<3>& e : entries) points.Append({At(e.lo), e.id});
        // Unlike the range adapters, the point adapters build by making a new tree. Whatever was
        // set on the earlier tree is lost, so options such as SetLiveBounds must be applied after
        // Build.
        tree = std::make_unique<Tree>(points);
    }
    void Insert(const Entry<3>& e) { tree->Insert(At(e.lo), e.id); }
    List<int> Query(const std::array<double, 3>& lo, const std::array<double, 3>& hi) const
    {
        return tree->FindInBox(At(lo), At(hi));
    }
};

struct Point2 {
    static constexpr int kDims = 2;
    static constexpr bool kPoints = true;
    using Tree = KTools::PointSearchTree2D;
    std::unique_ptr<Tree> tree = std::make_unique<Tree>();

    static Vec2D At(const std::array<double, 2>& p) { return Vec2D(p[0], p[1]); }
    void Build(const std::vector<Entry<2>>& entries)
    {
        List<Pair<Vec2D, int>> points;
        for (const Entry<2>& e : entries) points.Append({At(e.lo), e.id});
        tree = std::make_unique<Tree>(points);
    }
    // Only lo reaches the tree. The scan tests both corners, so an entry whose hi differed from lo
    // would make the two disagree.
    void Insert(const Entry<2>& e) { tree->Insert(At(e.lo), e.id); }
    List<int> Query(const std::array<double, 2>& lo, const std::array<double, 2>& hi) const
    {
        return tree->FindInBox(At(lo), At(hi));
    }
};

// Own boxes of the nodes, for the structural check.
template <int D>
const double* NodeMin(const KTools::SpatialDetail::BoxNode<D>& n) { return n.itemMin; }
template <int D>
const double* NodeMax(const KTools::SpatialDetail::BoxNode<D>& n) { return n.itemMax; }
// Both overloads for a point node return the same array, which lets the structural checks treat a
// point as a box of zero size.
template <int D>
const double* NodeMin(const KTools::SpatialDetail::PointNode<D>& n) { return n.point; }
template <int D>
const double* NodeMax(const KTools::SpatialDetail::PointNode<D>& n) { return n.point; }

// ---- The oracle run -----------------------------------------------------------------------

template <class Adapter>
class OracleRun {
public:
    static constexpr int D = Adapter::kDims;
    using Box = std::array<double, D>;
    // Has to agree with the change count at which the trees rebuild: the model resets its own
    // count here, and ExpectCounts compares the two after every operation.
    static constexpr int kThreshold = 2000;

    explicit OracleRun(unsigned seed) : random_(seed) {}

    // Runs the tree and the model in step: build both, then apply one random change at a time to
    // each and compare counts, with queries and structure checked at intervals. The model predicts
    // when the tree rebuilds instead of asking it.
    void Run(int initialCount, int operations)
    {
        // A first build, with a few ids given twice.
        std::vector<Entry<D>> initial;
        for (int k = 0; k < initialCount; ++k) {
            if (k > 0 && k % 97 == 0) {
                // The twin takes the id of the entry before it, which lies in slot 0, and goes to
                // slot 1. With 1500 entries this happens at k = 97, 194, up to 1455, so 15 ids
                // start with two entries.
                Entry<D> twin = RandomEntry(initial.back().id, 1);
                initial.push_back(twin);
            } else {
                initial.push_back(RandomEntry(nextId_++, 0));
            }
        }
        adapter_.Build(initial);
        for (const Entry<D>& e : initial) AddLive(e);
        changeCount_ = 0;
        ResetMap();
        ExpectCounts();
        ExpectStructure();

        for (int op = 0; op < operations; ++op) {
            // Below 300 entries it inserts without drawing a number, so the removal code can pick
            // from live_ without an empty check. Above that, 52 operations in 100 are insertions.
            const bool grow = live_.size() < 300 || Uniform(100) < 52;
            if (grow) InsertSomething();
            else RemoveSomething();
            // An ASSERT in a helper returns from that helper only. Without this check the loop
            // would go on with a model and a tree that no longer agree, and bury the first failure
            // under later ones.
            if (::testing::Test::HasFatalFailure()) return;
            if (op % 12 == 0) {
                CheckQuery(RandomQuery());
                CheckQuery(RandomQuery());
            }
            if (op % 1500 == 0) ExpectStructure();
        }
        // Five rebuilds take 10000 changes. A run of 12000 operations makes about 6240 insertions
        // and at most about 5180 removals that take effect, some 11400 changes, so a much shorter
        // run would fail here.
        EXPECT_GE(rebuilds_, 5) << "the run should cross the rebuild several times";
        ExpectStructure();
    }

private:
    // The engine's output is fixed by the standard, so a seed gives the same draws with any
    // standard library. n must not be 0; callers check that a container has entries before drawing
    // an index from its size.
    unsigned Uniform(unsigned n) { return static_cast<unsigned>(random_()) % n; }
    double GridCoord() { return 0.5 * Uniform(41); }  // 0 to 20 in halves: coincidences abound

    Entry<D> RandomEntry(int id, int slot)
    {
        Entry<D> e;
        e.id = id;
        e.slot = slot;
        if (!live_.empty() && Uniform(10) == 0) {  // an existing geometry again: equal centres
            const Entry<D>& other = live_[Uniform(static_cast<unsigned>(live_.size()))];
            e.lo = other.lo;
            e.hi = other.hi;
            // Moves the copied box from the other entry's slot to the requested one: from slot 2
            // to slot 0 is a shift of -2000. Coordinates are multiples of 0.5, which doubles hold
            // exactly, so copied centres are truly equal.
            e.lo[0] += 1000.0 * (slot - other.slot);
            e.hi[0] += 1000.0 * (slot - other.slot);
            return e;
        }
        for (int a = 0; a < D; ++a) {
            e.lo[a] = GridCoord();
            // The extent is 0 to 2 in halves, so boxes that are flat along an axis occur as well.
            e.hi[a] = Adapter::kPoints ? e.lo[a] : e.lo[a] + 0.5 * Uniform(5);
        }
        e.lo[0] += 1000.0 * slot;
        e.hi[0] += 1000.0 * slot;
        return e;
    }

    // Of 100 insertions about 7 reuse a live id, 5 revive a retired one and the rest take a new
    // id. When the needed list is empty, the draw falls through to a later branch.
    void InsertSomething()
    {
        const unsigned kind = Uniform(100);
        Entry<D> e;
        if (kind < 7 && !live_.empty()) {
            // Another entry under a live id: a copy of one of its entries, or one in a free slot.
            const Entry<D>& same = live_[Uniform(static_cast<unsigned>(live_.size()))];
            std::unordered_set<int> used;
            for (const Entry<D>& x : live_)
                if (x.id == same.id) used.insert(x.slot);
            int slot = -1;
            // Looks for the lowest of slots 0 to 5 that the id does not use: with slots 0 and 2
            // taken it gives 1. If all six are taken, slot stays -1 and the new entry is an exact
            // copy.
            for (int s = 0; s < 6 && slot < 0; ++s)
                if (used.count(s) == 0) slot = s;
            // Either way, live entries with the same id and slot are identical. RemoveSomething
            // depends on this when it works out which entry has gone.
            if (Uniform(2) == 0 || slot < 0) e = same;
            else e = RandomEntry(same.id, slot);
        } else if (kind < 12 && !retired_.empty()) {
            // An id that was used before and has no live entry any more.
            const std::size_t pick = Uniform(static_cast<unsigned>(retired_.size()));
            const int id = retired_[pick];
            // The id must leave retired_ before it becomes live again, since that list may hold
            // only ids without a live entry.
            retired_.erase(retired_.begin() + static_cast<std::ptrdiff_t>(pick));
            e = RandomEntry(id, 0);
        } else {
            e = RandomEntry(nextId_++, 0);
        }
        adapter_.Insert(e);
        AddLive(e);
        inMap_.insert(e.id);
        // The entry is already in live_ and inMap_ here, as it must be: Rebuilt compares the node
        // count with live_ and refills the id set from it.
        if (++changeCount_ >= kThreshold) Rebuilt();
        ExpectCounts();
    }

    void RemoveSomething()
    {
        int id = 0;
        // About one removal in ten names an id without a live entry, either -5 to -54, which no
        // entry ever has, or a retired one. The tree must ignore such a call and leave its change
        // count alone.
        if (Uniform(10) == 0) id = Uniform(2) == 0 || retired_.empty() ? -5 - static_cast<int>(Uniform(50)) : retired_[Uniform(static_cast<unsigned>(retired_.size()))];
        else id = live_[Uniform(static_cast<unsigned>(live_.size()))].id;

        std::vector<std::size_t> mine;
        const Entry<D>* entries = live_.data();
        for (std::size_t k = 0, n = live_.size(); k < n; ++k)
            if (entries[k].id == id) mine.push_back(k);
        adapter_.tree->Remove(id);
        // An id can be live and still absent from the map. After one of its two entries is
        // removed, the other still answers queries but cannot be removed by id until a rebuild or
        // a new insertion under that id.
        if (inMap_.count(id) == 0) {  // the map does not hold the id: nothing changes
            ExpectCounts();
            return;
        }
        ASSERT_FALSE(mine.empty()) << "the map holds id " << id << " without a live entry";
        std::size_t gone = mine.front();
        if (mine.size() > 1) {
            // Which entry the map pointed at is the tree's business; find it by probing each
            // slot: exactly one slot must have lost exactly one entry.
            std::map<int, std::vector<std::size_t>> bySlot;
            for (std::size_t k : mine) bySlot[live_[k].slot].push_back(k);
            int lost = 0;
            for (const auto& [slot, members] : bySlot) {
                const Entry<D>& probe = live_[members.front()];
                // Querying an entry's own box finds all its copies in that slot and none from
                // other slots. With two copies in slot 0 and one in slot 3, counts of 1 and 1 show
                // that slot 0 lost an entry. The copies are identical, so dropping the first from
                // the model is correct.
                const List<int> found = adapter_.Query(probe.lo, probe.hi);
                const auto seen = static_cast<std::size_t>(std::count(found.begin(), found.end(), id));
                if (seen + 1 == members.size()) {
                    ++lost;
                    gone = members.front();
                } else {
                    EXPECT_EQ(seen, members.size()) << "slot " << slot << " of id " << id;
                }
            }
            ASSERT_EQ(lost, 1) << "removing id " << id << " hid entries in " << lost << " slots";
        }
        live_[gone] = live_.back();  // order does not matter: swap the last one in
        live_.pop_back();
        // mine was collected before the removal, so a size of 1 means that the last live entry of
        // this id has just gone.
        if (mine.size() == 1) retired_.push_back(id);
        // The id leaves the set even when other entries of it are still live, which gives rise to
        // the live ids that Remove ignores.
        inMap_.erase(id);
        ++changeCount_;
        if (changeCount_ >= kThreshold && live_.size() > 1) Rebuilt();
        ExpectCounts();
    }

    void AddLive(const Entry<D>& e) { live_.push_back(e); }

    void ResetMap()
    {
        inMap_.clear();
        for (const Entry<D>& e : live_) inMap_.insert(e.id);
    }

    // A rebuild leaves no dead node, a change count of 0 and every live id in the map.
    void Rebuilt()
    {
        ++rebuilds_;
        changeCount_ = 0;
        ResetMap();
        EXPECT_EQ(CountNodes(), static_cast<int>(live_.size())) << "dead nodes survived the rebuild";
    }

    void ExpectCounts()
    {
        ASSERT_EQ(adapter_.tree->ChangeCount(), changeCount_);
        ASSERT_EQ(adapter_.tree->LiveCount(), static_cast<int>(live_.size()));
    }

    std::pair<Box, Box> RandomQuery()
    {
        Box lo{};
        Box hi{};
        // A quarter of the queries are single points. The others reach up to 6.5 from a corner
        // between -1 and 19, so some start outside the occupied grid.
        const bool degenerate = Uniform(4) == 0;
        for (int a = 0; a < D; ++a) {
            lo[a] = GridCoord() - 1.0;
            hi[a] = degenerate ? lo[a] : lo[a] + 0.5 * Uniform(14);
        }
        // One query in five looks at slots 1 to 3, where only further entries of a repeated id
        // lie. No query spans two slots.
        const int slot = Uniform(5) == 0 ? 1 + static_cast<int>(Uniform(3)) : 0;
        lo[0] += 1000.0 * slot;
        hi[0] += 1000.0 * slot;
        return {lo, hi};
    }

    void CheckQuery(const std::pair<Box, Box>& query)
    {
        std::vector<int> expected;
        const Entry<D>* entries = live_.data();
        for (std::size_t k = 0, n = live_.size(); k < n; ++k)
            if (Overlaps<D>(entries[k], query.first.data(), query.second.data())) expected.push_back(entries[k].id);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Sorted(adapter_.Query(query.first, query.second)), expected)
            << "query from " << query.first[0] << " " << query.first[1];
    }

    template <class Node>
    static void Walk(const Node* node, int& count, int& alive, bool& boundsHold)
    {
        if (node == nullptr) return;
        ++count;
        if (node->alive) ++alive;
        const double* own[2] = {NodeMin(*node), NodeMax(*node)};
        for (int a = 0; a < D; ++a) {
            // This holds for dead nodes too, as the trees in this run never switch to live bounds.
            // With live bounds on, a dead node's own box may lie outside its bounds and this check
            // would fail.
            if (!(node->boundsMin[a] <= own[0][a] && own[1][a] <= node->boundsMax[a])) boundsHold = false;
            for (const Node* child : {node->left, node->right})
                if (child != nullptr && !(node->boundsMin[a] <= child->boundsMin[a] && child->boundsMax[a] <= node->boundsMax[a]))
                    boundsHold = false;
        }
        Walk(node->left, count, alive, boundsHold);
        Walk(node->right, count, alive, boundsHold);
    }

    int CountNodes() const
    {
        int count = 0;
        int alive = 0;
        bool boundsHold = true;
        Walk(adapter_.tree->Root(), count, alive, boundsHold);
        return count;
    }

    // Every node's bounds hold its own entry and its children's bounds; the alive nodes are
    // exactly the live entries.
    void ExpectStructure() const
    {
        int count = 0;
        int alive = 0;
        bool boundsHold = true;
        Walk(adapter_.tree->Root(), count, alive, boundsHold);
        EXPECT_TRUE(boundsHold);
        EXPECT_EQ(alive, static_cast<int>(live_.size()));
        // Each removal leaves at most one dead node behind and a rebuild clears them, so the dead
        // nodes cannot outnumber the changes that trigger a rebuild.
        EXPECT_LE(count, static_cast<int>(live_.size()) + kThreshold);
    }

    std::mt19937 random_;
    Adapter adapter_;
    // The reference that the tree is compared with. Its order carries no meaning, and an index
    // into it is valid only until the next removal.
    std::vector<Entry<D>> live_;
    std::vector<int> retired_;      // ids without a live entry, for reuse
    std::unordered_set<int> inMap_; // ids the tree's id map must hold, by the documented rules
    int changeCount_ = 0;
    int nextId_ = 1;
    int rebuilds_ = 0;
};

TEST(SpatialOracle, RangeSearchTreeMatchesALinearScan)
{
    OracleRun<Range3> run(20240601);
    run.Run(1500, 20000);
}

TEST(SpatialOracle, RangeSearchTree2DMatchesALinearScan)
{
    OracleRun<Range2> run(977);
    run.Run(1500, 20000);
}

TEST(SpatialOracle, PointSearchTreeMatchesALinearScan)
{
    OracleRun<Point3> run(31337);
    run.Run(1500, 20000);
}

TEST(SpatialOracle, PointSearchTree2DMatchesALinearScan)
{
    OracleRun<Point2> run(4242);
    run.Run(1500, 20000);
}

// Trees large enough for their rebuilds to make subtrees on threads, ids given twice included.
TEST(SpatialOracle, LargeTreesRebuiltOnThreadsMatchALinearScan)
{
    OracleRun<Range3> boxes(20270102);
    // Since insertions outweigh removals, the count tends to grow from 9000, which keeps the later
    // rebuilds large as well.
    boxes.Run(9000, 12000);
    OracleRun<Point3> points(7331);
    points.Run(9000, 12000);
}

TEST(SpatialOracle, KdTreeMatchesALinearScan)
{
    std::mt19937 random(99);
    auto grid = [&random] { return 0.5 * static_cast<double>(random() % 41); };
    std::vector<Vec3D> points;
    std::vector<int> ids;
    for (int k = 0; k < 6000; ++k) {
        // The test k > 0 comes first so that the remainder is never taken by a size of 0.
        if (k > 0 && random() % 10 == 0) points.push_back(points[random() % points.size()]);  // coincident
        else points.push_back(Vec3D(grid(), grid(), grid()));
        // Entry 5000 gets id 0 again, as entry 0 has. The two usually lie apart, so a query may
        // report an id once or twice, and the scan expects the same number.
        ids.push_back(k % 5000);  // the last thousand ids repeat earlier ones
    }
    KTools::KdTree tree(6000, points.data(), ids.data());
    for (int q = 0; q < 1500; ++q) {
        Vec3D lo(grid() - 1.0, grid() - 1.0, grid() - 1.0);
        Vec3D hi = lo;
        if (q % 4 != 0) hi = Vec3D(lo.x + 0.5 * (random() % 12), lo.y + 0.5 * (random() % 12), lo.z + 0.5 * (random() % 12));
        std::vector<int> expected;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Vec3D& p = points[k];
            if (lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z)
                expected.push_back(ids[k]);
        }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(Sorted(tree.FindInBox(lo, hi)), expected) << "query " << q;
    }
}

// ---- Live bounds ----------------------------------------------------------------------------

// The exact bounds of the live entries below a node (the empty box when there are none), and
// whether every node of the subtree carries exactly those.
template <class Node>
bool LiveBoundsExact(const Node* node, double* lo, double* hi)
{
    constexpr int D = Node::kDims;
    // An inverted box changes nothing under min and max, so children without live entries add
    // nothing. A subtree with no live entry must store exactly these infinities.
    for (int a = 0; a < D; ++a) {
        lo[a] = std::numeric_limits<double>::infinity();
        hi[a] = -std::numeric_limits<double>::infinity();
    }
    if (node == nullptr) return true;
    bool exact = true;
    for (const Node* child : {node->left, node->right}) {
        if (child == nullptr) continue;
        if (child->parent != node) exact = false;
        double childLo[D];
        double childHi[D];
        // The recursive call must stand left of the &&. Were exact first and already false, the
        // call would be skipped and childLo and childHi read below without having been set.
        exact = LiveBoundsExact(child, childLo, childHi) && exact;
        for (int a = 0; a < D; ++a) {
            lo[a] = std::min(lo[a], childLo[a]);
            hi[a] = std::max(hi[a], childHi[a]);
        }
    }
    // A dead node adds no box of its own, but what its children hold still counts, since live
    // entries may lie below it.
    if (node->alive) {
        for (int a = 0; a < D; ++a) {
            lo[a] = std::min(lo[a], NodeMin(*node)[a]);
            hi[a] = std::max(hi[a], NodeMax(*node)[a]);
        }
    }
    for (int a = 0; a < D; ++a)
        if (node->boundsMin[a] != lo[a] || node->boundsMax[a] != hi[a]) exact = false;
    return exact;
}

// Two trees given the same random insertions and removals, one keeping live bounds from the
// start and one switched to them half way: both answer every query with the ids and the order
// of a tree that keeps the dead entries in its bounds, and their bounds are exactly those of
// their live entries. Entries on a coarse grid, some ids given twice, rebuilds crossed.
template <class Adapter>
void ExpectLiveBoundsChangeNoAnswer(unsigned seed)
{
    constexpr int D = Adapter::kDims;
    std::mt19937 random(seed);
    const auto uniform = [&random](unsigned n) { return static_cast<unsigned>(random()) % n; };
    // No slots are needed here: the trees are compared with one another, so it does not matter
    // which entry of a repeated id a removal takes, as long as all three take the same one.
    const auto entry = [&](int id) {
        Entry<D> e;
        e.id = id;
        for (int a = 0; a < D; ++a) {
            e.lo[a] = 0.5 * uniform(41);
            e.hi[a] = Adapter::kPoints ? e.lo[a] : e.lo[a] + 0.5 * uniform(5);
        }
        return e;
    };
    std::vector<Entry<D>> initial;
    // Ids 0 to 99 are given twice, as entries 1100 to 1199 wrap round. New ids therefore start at
    // 1100.
    for (int id = 0; id < 1200; ++id) initial.push_back(entry(id % 1100));
    Adapter plain;
    Adapter live;
    Adapter switched;
    plain.Build(initial);
    live.Build(initial);
    switched.Build(initial);
    live.tree->SetLiveBounds(true);
    // A pool to draw ids from, not a model of the trees. Removing a repeated id twice shortens
    // this list twice, though the trees may ignore the second call.
    std::vector<int> ids;
    for (const Entry<D>& e : initial) ids.push_back(e.id);
    int nextId = 1100;
    for (int op = 0; op < 12000; ++op) {
        if (op == 6000) switched.tree->SetLiveBounds(true);
        // With 55 removals in 100 the pool shrinks towards 200, so dead entries pile up between
        // rebuilds and live bounds differ clearly from the plain ones.
        if (ids.size() < 200 || uniform(100) < 45) {
            const Entry<D> e = entry(uniform(20) == 0 && !ids.empty() ? ids[uniform(static_cast<unsigned>(ids.size()))] : nextId++);
            for (Adapter* a : {&plain, &live, &switched}) a->Insert(e);
            ids.push_back(e.id);
        } else {
            const std::size_t k = uniform(static_cast<unsigned>(ids.size()));
            for (Adapter* a : {&plain, &live, &switched}) a->tree->Remove(ids[k]);
            ids[k] = ids.back();
            ids.pop_back();
        }
        if (op % 7 == 0) {
            std::array<double, D> lo{};
            std::array<double, D> hi{};
            for (int a = 0; a < D; ++a) {
                lo[a] = 0.5 * uniform(41) - 1.0;
                hi[a] = lo[a] + 0.5 * uniform(10);
            }
            const List<int> found = plain.Query(lo, hi);
            // Left unsorted on purpose of the comparison: the order in which ids are reported must
            // match too.
            const std::vector<int> expected(found.begin(), found.end());
            const List<int> fromLive = live.Query(lo, hi);
            const List<int> fromSwitched = switched.Query(lo, hi);
            ASSERT_EQ(std::vector<int>(fromLive.begin(), fromLive.end()), expected) << "operation " << op;
            ASSERT_EQ(std::vector<int>(fromSwitched.begin(), fromSwitched.end()), expected) << "operation " << op;
        }
        if (op % 500 == 0) {
            double lo[D];
            double hi[D];
            // The plain tree is left out, because dead entries may widen its bounds. The switched
            // tree is first checked at operation 6500, after 500 further changes.
            ASSERT_TRUE(LiveBoundsExact(live.tree->Root(), lo, hi)) << "operation " << op;
            if (op > 6000) {
                ASSERT_TRUE(LiveBoundsExact(switched.tree->Root(), lo, hi)) << "operation " << op;
            }
        }
    }
}

TEST(SpatialOracle, LiveBoundsChangeNoAnswer)
{
    // A fatal failure inside one of these calls ends that call only; the calls after it still run.
    ExpectLiveBoundsChangeNoAnswer<Range2>(5150);
    ExpectLiveBoundsChangeNoAnswer<Range3>(7170);
    ExpectLiveBoundsChangeNoAnswer<Point2>(6160);
}

}  // namespace
