#pragma once
// The machinery shared by the spatial indexes: the node and build-item records, the median
// split, the balanced build and the dynamic k-d tree with its node pool, local re-arrangement
// on insertion, dead marking on removal (optionally shrinking the subtree bounds to the live
// items) and the balanced rebuild after 2000 changes, or after a share of the live count. A
// rebuild is the same tree as a build of the live items node by node; a large one makes its
// lower subtrees on a few threads, and the items' handles spare it a lookup of every id (a large
// index that changes all the time and rebuilds every 2000 changes spends most of its time
// rebuilding: such owners wait for a share of the live count instead).
// The public trees (range_search_tree.hpp, point_search_tree.hpp, kd_tree.hpp) wrap these
// templates; callers use those, not this header. Coordinates are model units; ids are the
// caller's and are never interpreted.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"

namespace KTools::SpatialDetail {

/// One box of a range tree as the build and the insertion handle it: the box, its centre (the
/// split key) and its id. `handle` is the dynamic tree's own name for the item (see
/// DynamicTree); callers leave it alone.
template <int D>
struct BoxItem {
    double itemMin[D] = {};
    double itemMax[D] = {};
    double centre[D] = {};
    int id = 0;
    int handle = 0;
};

/// One point of a point tree or a k-d tree as the build handles it.
template <int D>
struct PointItem {
    double point[D] = {};
    int id = 0;
    int handle = 0;
};

/// Node of a range tree: the stored box with its centre and id, the bounds of the whole subtree
/// (dead boxes included, unless the tree keeps live bounds), the children, the parent (null at
/// the root) and the alive flag.
template <int D>
struct BoxNode {
    static constexpr int kDims = D;
    double itemMin[D] = {};
    double itemMax[D] = {};
    double centre[D] = {};
    int id = 0;
    int handle = 0;
    double boundsMin[D] = {};
    double boundsMax[D] = {};
    BoxNode* left = nullptr;
    BoxNode* right = nullptr;
    BoxNode* parent = nullptr;
    bool alive = false;
};

/// Node of a point tree or a k-d tree.
template <int D>
struct PointNode {
    static constexpr int kDims = D;
    double point[D] = {};
    double boundsMin[D] = {};
    double boundsMax[D] = {};
    PointNode* left = nullptr;
    PointNode* right = nullptr;
    PointNode* parent = nullptr;
    int id = 0;
    int handle = 0;
    bool alive = false;
};

/// One entry of a range tree's query stack.
template <int D>
struct BoxStackItem {
    const BoxNode<D>* node = nullptr;
    int depth = 0;
};

/// The stack of a query walk: the first kInline entries live in the walk's own frame and only
/// a deeper walk spills into a List, so a query allocates nothing in the common case.
template <class T>
class WalkStack {
public:
    void Push(const T& value)
    {
        if (count_ < kInline) inline_[count_] = value;
        else spill_.Append(value);
        ++count_;
    }

    /// The newest entry, taken off; the stack must not be empty.
    T Pop()
    {
        --count_;
        if (count_ < kInline) return inline_[count_];
        const T value = spill_[-1];
        spill_.Remove(spill_.Count() - 1);
        return value;
    }

    bool Empty() const { return count_ == 0; }

private:
    static constexpr int kInline = 64;
    T inline_[kInline];
    int count_ = 0;
    List<T> spill_;
};

/// Pre-order walk (node, left subtree, right subtree) over the live boxes that overlap the
/// closed query box; `visit(id)` answers true to stop the walk. A subtree is entered only when
/// the query meets its bounds on every axis from both sides, and then only when
/// `descend(node)` agrees (a caller's own, finer pruning on the subtree bounds). A node's own
/// box lies within its subtree bounds, so testing those first drops nothing a visit would see.
/// (Testing one side per child alone lets a query sink through every subtree it passes on the
/// other side; testing the split axis alone lets it sink through subtrees that inserted items
/// have stretched along the other axis. The ids and their order are the same either way.)
template <int D, class Visit, class Descend>
void WalkOverlappingBoxes(const BoxNode<D>* root, const double* queryMin, const double* queryMax, Visit&& visit,
                          Descend&& descend)
{
    // A subtree is tested before it goes on the stack, so that only nodes to be read are pushed.
    const auto enter = [&](const BoxNode<D>* node) {
        for (int a = 0; a < D; ++a)
            if (!(queryMax[a] >= node->boundsMin[a] && node->boundsMax[a] >= queryMin[a])) return false;
        return static_cast<bool>(descend(*node));
    };
    if (root == nullptr || !enter(root)) return;
    WalkStack<const BoxNode<D>*> stack;
    stack.Push(root);
    while (!stack.Empty()) {
        const BoxNode<D>& node = *stack.Pop();
        if (node.alive) {
            bool overlaps = true;
            for (int a = 0; a < D && overlaps; ++a)
                overlaps = node.itemMin[a] <= queryMax[a] && queryMin[a] <= node.itemMax[a];
            if (overlaps && visit(node.id)) return;
        }
        if (node.right != nullptr && enter(node.right)) stack.Push(node.right);
        if (node.left != nullptr && enter(node.left)) stack.Push(node.left);
    }
}

// ---- Per-record operations, overloaded for boxes and points -------------------------------

template <int D>
double Key(const BoxItem<D>& item, int axis) { return item.centre[axis]; }
template <int D>
double Key(const BoxNode<D>& node, int axis) { return node.centre[axis]; }
template <int D>
double Key(const PointItem<D>& item, int axis) { return item.point[axis]; }
template <int D>
double Key(const PointNode<D>& node, int axis) { return node.point[axis]; }

/// Stores the item in the node; bounds, children and alive flag are left alone.
template <int D>
void PutItem(BoxNode<D>& node, const BoxItem<D>& item)
{
    for (int a = 0; a < D; ++a) {
        node.itemMin[a] = item.itemMin[a];
        node.itemMax[a] = item.itemMax[a];
        node.centre[a] = item.centre[a];
    }
    node.id = item.id;
    node.handle = item.handle;
}

template <int D>
void PutItem(PointNode<D>& node, const PointItem<D>& item)
{
    for (int a = 0; a < D; ++a) node.point[a] = item.point[a];
    node.id = item.id;
    node.handle = item.handle;
}

template <int D>
BoxItem<D> ItemOf(const BoxNode<D>& node)
{
    BoxItem<D> item;
    for (int a = 0; a < D; ++a) {
        item.itemMin[a] = node.itemMin[a];
        item.itemMax[a] = node.itemMax[a];
        item.centre[a] = node.centre[a];
    }
    item.id = node.id;
    item.handle = node.handle;
    return item;
}

template <int D>
PointItem<D> ItemOf(const PointNode<D>& node)
{
    PointItem<D> item;
    for (int a = 0; a < D; ++a) item.point[a] = node.point[a];
    item.id = node.id;
    item.handle = node.handle;
    return item;
}

template <int D>
const double* OwnMin(const BoxNode<D>& node) { return node.itemMin; }
template <int D>
const double* OwnMax(const BoxNode<D>& node) { return node.itemMax; }
template <int D>
const double* OwnMin(const PointNode<D>& node) { return node.point; }
template <int D>
const double* OwnMax(const PointNode<D>& node) { return node.point; }

/// The node's subtree bounds become its own box.
template <class Node>
void ResetBounds(Node& node)
{
    const double* lo = OwnMin(node);
    const double* hi = OwnMax(node);
    for (int a = 0; a < Node::kDims; ++a) {
        node.boundsMin[a] = lo[a];
        node.boundsMax[a] = hi[a];
    }
}

/// Widens the node's subtree bounds to hold the given box. A NaN coordinate never widens them
/// (no closed test can accept it anyway).
template <class Node>
void WidenBounds(Node& node, const double* lo, const double* hi)
{
    for (int a = 0; a < Node::kDims; ++a) {
        if (lo[a] < node.boundsMin[a]) node.boundsMin[a] = lo[a];
        if (hi[a] > node.boundsMax[a]) node.boundsMax[a] = hi[a];
    }
}

/// Subtree bounds from scratch: the node's own box widened by its children's bounds. Starting
/// from the empty box keeps a NaN item from spoiling the bounds of the valid items beside it.
/// With `liveOnly` a dead item adds nothing, so a subtree of dead items gets the empty box
/// (minimum +inf, maximum -inf), which no closed query meets.
template <class Node>
void RecomputeBounds(Node& node, bool liveOnly = false)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (int a = 0; a < Node::kDims; ++a) {
        node.boundsMin[a] = kInf;
        node.boundsMax[a] = -kInf;
    }
    if (node.alive || !liveOnly) WidenBounds(node, OwnMin(node), OwnMax(node));
    if (node.left != nullptr) WidenBounds(node, node.left->boundsMin, node.left->boundsMax);
    if (node.right != nullptr) WidenBounds(node, node.right->boundsMin, node.right->boundsMax);
}

/// Bounds of a left child that has just taken a new item while its old item moved up into
/// its parent. A range tree takes the parent's bounds from before the move, a point tree keeps
/// the child's own; both are then widened by the new item, so both hold the child's subtree.
template <int D>
void BoundsOfRefilledLeft(BoxNode<D>& left, const double* parentMin, const double* parentMax)
{
    for (int a = 0; a < D; ++a) {
        left.boundsMin[a] = parentMin[a];
        left.boundsMax[a] = parentMax[a];
    }
    WidenBounds(left, left.itemMin, left.itemMax);
}

template <int D>
void BoundsOfRefilledLeft(PointNode<D>& left, const double*, const double*)
{
    WidenBounds(left, left.point, left.point);
}

// ---- Median split -------------------------------------------------------------------------

/// Rearranges items[0..n-1] around the item of rank n / 2 (counted from 0) of the key order on
/// `axis` and answers its position p: keys before p are at most the key at p, keys after it at
/// least that key. Runs of keys equal to the split key are moved across the split so that the
/// two sides differ by at most one item where the ties allow it; with distinct keys p = n / 2.
/// `candidates` is scratch room for n indices and `candidateKeys` for n keys. Keys that do not
/// compare (NaN) end up on either side; nothing reads outside the range whatever the keys are.
template <class Item>
int MedianSplit(Item* items, int n, int axis, int* candidates, double* candidateKeys)
{
    if (n <= 1) return 0;
    const int rank = n / 2;
    auto key = [&](int i) { return Key(items[i], axis); };

    // Selection of the item of the wanted rank by repeated three-way counting around the mean
    // of three keys. `below` counts the items known to come before every candidate. Each
    // candidate's key travels beside its index (ck[j] is the key of candidates[j]), so that
    // the rounds read one packed array instead of reaching into the items.
    double* const ck = candidateKeys;
    for (int i = 0; i < n; ++i) {
        candidates[i] = i;
        ck[i] = key(i);
    }
    int count = n;
    int below = 0;
    int selected = -1;
    while (count > 2) {
        const double a = ck[count / 2];
        const double b = ck[0];
        const double c = ck[count - 1];
        double pivot = (a + b + c) / 3.0;
        // Keys near the top of the double range overflow the plain sum; the scaled mean keeps
        // the pivot among the keys, so sorted input of huge coordinates still splits evenly.
        if (!std::isfinite(pivot) && std::isfinite(a) && std::isfinite(b) && std::isfinite(c))
            pivot = a / 3.0 + b / 3.0 + c / 3.0;
        // Counted and kept without branches: the classes of keys in no particular order defeat
        // branch prediction.
        int less = 0;
        int equal = 0;
        for (int i = 0; i < count; ++i) {
            const double k = ck[i];
            less += static_cast<int>(k < pivot);
            equal += static_cast<int>(k == pivot);
        }
        if (less + equal == 0 || less == count || equal == count) {
            selected = candidates[0];
            break;
        }
        // Keep the class that holds the wanted rank: below the pivot, at it, or the rest
        // (above it, and keys that do not compare, so that no candidate is ever lost).
        int keep = 1;
        if (below + less > rank) {
            keep = -1;
        } else if (below + less + equal > rank) {
            below += less;
            keep = 0;
        } else {
            below += less + equal;
        }
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const int candidate = candidates[i];
            const double k = ck[i];
            const bool lt = k < pivot;
            const bool eq = k == pivot;
            const int side = static_cast<int>(!lt && !eq) - static_cast<int>(lt);
            candidates[kept] = candidate;  // kept <= i: overwrites only candidates already read
            ck[kept] = k;
            kept += static_cast<int>(side == keep);
        }
        count = kept;
    }
    if (selected < 0) {
        if (count == 1) {
            selected = candidates[0];
        } else {
            int first = candidates[0];
            int second = candidates[1];
            if (ck[0] > ck[1]) std::swap(first, second);
            selected = below + 2 > rank + 1 ? first : second;
        }
    }

    // Partition around the selected item, held at position 0 meanwhile.
    std::swap(items[0], items[selected]);
    const double split = key(0);
    int i = 0;
    int j = n;
    for (;;) {
        ++i;
        --j;
        while (i < j && key(i) < split) ++i;
        bool crossed = false;
        while (key(j) > split) {  // key(0) is the split key itself, so j stays >= 0
            if (i > j) {
                crossed = true;
                break;
            }
            --j;
        }
        if (crossed || i >= j) break;
        std::swap(items[i], items[j]);
    }
    std::swap(items[0], items[j]);
    int p = j;

    // Balancing of ties: move the split across keys equal to the split key while one side
    // holds two or more items more than the other.
    int surplus = (n - 1 - p) - p;  // right side minus left side
    if (surplus >= 2) {
        int far = n;  // positions from `far` on hold no key equal to the split key
        while (surplus >= 2) {
            while (surplus >= 2 && p + 1 < far && key(p + 1) == split) {
                ++p;
                surplus -= 2;
            }
            if (surplus < 2) break;
            int q = far - 1;
            while (q > p + 1 && !(key(q) == split)) --q;
            if (q <= p + 1) break;
            std::swap(items[q], items[p + 1]);
            ++p;
            surplus -= 2;
            far = q;
        }
    } else if (surplus <= -2) {
        int near = -1;  // positions up to `near` hold no key equal to the split key
        while (surplus <= -2) {
            while (surplus <= -2 && p - 1 > near && key(p - 1) == split) {
                --p;
                surplus += 2;
            }
            if (surplus > -2) break;
            int q = near + 1;
            while (q < p - 1 && !(key(q) == split)) ++q;
            if (q >= p - 1) break;
            std::swap(items[q], items[p - 1]);
            --p;
            surplus += 2;
            near = q;
        }
    }
    return p;
}

/// MedianSplit with room of its own for the keys.
template <class Item>
int MedianSplit(Item* items, int n, int axis, int* candidates)
{
    std::unique_ptr<double[]> keys(new double[static_cast<std::size_t>(n > 0 ? n : 1)]);
    return MedianSplit(items, n, axis, candidates, keys.get());
}

// ---- Balanced build -----------------------------------------------------------------------

/// Scratch arrays of one balanced build of n items, allocated before the tree is touched so
/// that running out of memory leaves it as it was.
template <class Node>
struct BuildScratch {
    struct Task {
        int first = 0;
        int end = 0;
        int depth = 0;
        Node** slot = nullptr;
        Node* parent = nullptr;
        int node = 0;  // the pre-order position of the subrange's top node (BuildBalancedInto)
    };

    explicit BuildScratch(int n)
        : candidates(new int[static_cast<std::size_t>(n)]),
          candidateKeys(new double[static_cast<std::size_t>(n)]),
          order(new Node*[static_cast<std::size_t>(n)]),
          tasks(new Task[static_cast<std::size_t>(n)])
    {
    }

    std::unique_ptr<int[]> candidates;
    std::unique_ptr<double[]> candidateKeys;
    std::unique_ptr<Node*[]> order;  // nodes in the order they were taken (parents first)
    std::unique_ptr<Task[]> tasks;   // pending subranges; at most one per item
};

/// Builds a balanced tree over items[0..n-1] (n >= 1, rearranged in place) and answers its root.
/// `take()` hands out a node with null children; `enter(node)` is called once the node holds
/// its item. The split axis at depth d is d mod D, keyed by the item's key on that axis. The
/// work runs on explicit stacks: degenerate keys cannot exhaust the call stack.
template <class Node, class Item, class TakeFn, class EnterFn>
Node* BuildBalanced(Item* items, int n, BuildScratch<Node>& scratch, TakeFn take, EnterFn enter)
{
    using Task = typename BuildScratch<Node>::Task;
    Node* root = nullptr;
    int pending = 0;
    int made = 0;
    scratch.tasks[pending++] = Task{0, n, 0, &root, nullptr};
    while (pending > 0) {
        const Task task = scratch.tasks[--pending];
        const int count = task.end - task.first;
        const int p = MedianSplit(items + task.first, count, task.depth % Node::kDims,
                                  scratch.candidates.get(), scratch.candidateKeys.get());
        Node* node = take();
        PutItem(*node, items[task.first + p]);
        ResetBounds(*node);
        *task.slot = node;
        node->parent = task.parent;
        enter(node);
        scratch.order[made++] = node;
        // The left part is taken up first, so nodes are made in pre-order.
        if (p + 1 < count) scratch.tasks[pending++] = Task{task.first + p + 1, task.end, task.depth + 1, &node->right, node};
        if (p > 0) scratch.tasks[pending++] = Task{task.first, task.first + p, task.depth + 1, &node->left, node};
    }
    // Children were made after their parents: the reverse order settles every subtree first.
    for (int k = made - 1; k >= 0; --k) RecomputeBounds(*scratch.order[k]);
    return root;
}

/// One step of BuildBalancedInto: the task's top node from its pre-order slot, and the tasks of
/// its two parts in `tasks[pending...]` (the left one last, so it is taken up first).
template <class Node, class Item>
Node* BuildStepInto(Item* items, BuildScratch<Node>& scratch, Node* const* slots,
                    const typename BuildScratch<Node>::Task& task, typename BuildScratch<Node>::Task* tasks,
                    int& pending)
{
    using Task = typename BuildScratch<Node>::Task;
    const int count = task.end - task.first;
    const int p = MedianSplit(items + task.first, count, task.depth % Node::kDims,
                              scratch.candidates.get() + task.first, scratch.candidateKeys.get() + task.first);
    Node* node = slots[task.node];
    PutItem(*node, items[task.first + p]);
    ResetBounds(*node);
    *task.slot = node;
    node->parent = task.parent;
    if (p + 1 < count)
        tasks[pending++] = Task{task.first + p + 1, task.end, task.depth + 1, &node->right, node, task.node + 1 + p};
    if (p > 0) tasks[pending++] = Task{task.first, task.first + p, task.depth + 1, &node->left, node, task.node + 1};
    return node;
}

/// The whole subtree of one task, and the bounds of its nodes. A subtree of m items uses the
/// items, candidates and tasks of its own range and the slots task.node .. task.node + m - 1
/// only, so subtrees side by side can be built at the same time.
template <class Node, class Item>
void BuildRangeInto(Item* items, BuildScratch<Node>& scratch, Node* const* slots,
                    const typename BuildScratch<Node>::Task& top)
{
    using Task = typename BuildScratch<Node>::Task;
    Task* tasks = scratch.tasks.get() + top.first;  // pending tasks are disjoint item ranges
    int pending = 0;
    tasks[pending++] = top;
    while (pending > 0) {
        const Task task = tasks[--pending];
        BuildStepInto(items, scratch, slots, task, tasks, pending);
    }
    // A node's children come after it in pre-order: backwards, every subtree is settled first.
    for (int k = top.node + (top.end - top.first) - 1; k >= top.node; --k) RecomputeBounds(*slots[k]);
}

/// Builds the tree BuildBalanced builds over items[0..n-1] (n >= 1), node for node, in nodes
/// handed over beforehand: slots[k] becomes the k-th node in pre-order, the order in which
/// BuildBalanced takes its nodes. Each subrange's split depends on its own items alone, so
/// below the top two levels of a large build the (up to four) subtrees are made on threads of
/// their own; the tree is the same however the work was shared. A thread that cannot be started
/// leaves its subtree to this one. The nodes must come with null children.
template <class Node, class Item>
Node* BuildBalancedInto(Item* items, int n, BuildScratch<Node>& scratch, Node* const* slots)
{
    using Task = typename BuildScratch<Node>::Task;
    // Below this many items the threads cost more than they save.
    constexpr int kThreadedBuild = 8192;
    Node* root = nullptr;
    const Task whole{0, n, 0, &root, nullptr, 0};
    if (n < kThreadedBuild || std::thread::hardware_concurrency() < 2) {
        BuildRangeInto(items, scratch, slots, whole);
        return root;
    }
    // The top two levels here, one level at a time (at most three nodes, four subtrees).
    std::vector<Task> level{whole};
    std::vector<Node*> top;
    for (int depth = 0; depth < 2; ++depth) {
        std::vector<Task> next;
        for (const Task& task : level) {
            Task parts[2];
            int made = 0;
            top.push_back(BuildStepInto(items, scratch, slots, task, parts, made));
            for (int k = made - 1; k >= 0; --k) next.push_back(parts[k]);  // left part first
        }
        level = std::move(next);
    }
    std::vector<std::future<void>> running;
    std::vector<const Task*> here;
    for (std::size_t k = 1; k < level.size(); ++k) {
        try {
            running.push_back(std::async(std::launch::async, [&, k] { BuildRangeInto(items, scratch, slots, level[k]); }));
        } catch (const std::system_error&) {
            here.push_back(&level[k]);
        }
    }
    if (!level.empty()) BuildRangeInto(items, scratch, slots, level[0]);
    for (const Task* task : here) BuildRangeInto(items, scratch, slots, *task);
    for (std::future<void>& f : running) f.get();
    // The top nodes last, children first (they were made parents first).
    for (auto it = top.rbegin(); it != top.rend(); ++it) RecomputeBounds(**it);
    return root;
}

// ---- The dynamic tree ---------------------------------------------------------------------

/// A k-d tree of boxes or points with one item per node, insertion by local re-arrangement,
/// removal by dead marking and a balanced rebuild after kRebuildThreshold changes. Nodes come
/// from blocks of kBlockNodes; a block's first node only links the chain of blocks through its
/// left slot. Not copyable.
template <class Node, class Item>
class DynamicTree {
public:
    static constexpr int kDims = Node::kDims;
    static constexpr int kRebuildThreshold = 2000;
    static constexpr int kBlockNodes = 1001;  // one chain link and 1000 usable nodes

    DynamicTree() = default;
    DynamicTree(const DynamicTree&) = delete;
    DynamicTree& operator=(const DynamicTree&) = delete;
    ~DynamicTree() { Clear(); }

    /// Replaces the whole content by a balanced tree of items[0..count-1], which it rearranges.
    /// The change count starts again from 0. On failure the tree is as it was.
    void Build(Item* items, int count)
    {
        KEL_ASSERT(count >= 0);
        if (count == 0) {
            Clear();
            return;
        }
        BuildScratch<Node> scratch(count);
        DynamicTree staged;
        staged.handles_.reserve(static_cast<std::size_t>(count));
        staged.freeHandles_.reserve(static_cast<std::size_t>(count));
        staged.root_ = BuildBalanced(
            items, count, scratch, [&staged] { return staged.TakeNode(); },
            [&staged](Node* node) {
                node->handle = static_cast<int>(staged.handles_.size());
                staged.handles_.push_back(node);
                if (!staged.idMap_.Insert(node->id, node->handle)) staged.duplicates_ = true;
            });
        Clear();
        Swap(staged);
    }

    /// Adds the item under its id; the 2000th change since the last build or rebuild rebuilds.
    void Insert(const Item& item)
    {
        // Everything that can fail comes first: a free node and the id's map entry. From there
        // on nothing allocates, so a failure leaves the tree as it was.
        if (freeList_ == nullptr) AddBlock();
        Item own = item;
        own.handle = TakeHandle();
        try {
            if (!idMap_.Insert(own.id, own.handle)) duplicates_ = true;
        } catch (...) {  // whatever the map's insert threw goes on: only the handle is given back
            freeHandles_.push_back(own.handle);  // room reserved: cannot fail
            throw;
        }
        if (root_ == nullptr) {
            root_ = TakeNode();
            PutItem(*root_, own);
            ResetBounds(*root_);
            Enter(root_);
        } else {
            InsertBelowRoot(own);
        }
        ++changeCount_;
        if (changeCount_ >= RebuildLimit()) Rebuild();
    }

    /// Marks the item the id map holds for this id dead. An absent id changes nothing.
    void Remove(int id)
    {
        const int* entry = idMap_.Lookup(id);
        if (entry == nullptr) return;
        const int handle = *entry;
        Node* node = handles_[static_cast<std::size_t>(handle)];
        KEL_ASSERT(node != nullptr && node->alive && node->id == id && node->handle == handle);
        node->alive = false;
        idMap_.Remove(id);
        handles_[static_cast<std::size_t>(handle)] = nullptr;
        freeHandles_.push_back(handle);  // room reserved when the handle was made
        ++changeCount_;
        --liveCount_;
        if (changeCount_ >= RebuildLimit() && liveCount_ > 1) {
            Rebuild();
        } else if (liveBounds_) {
            ShrinkBoundsUpwards(node);
        }
    }

    /// Releases all node blocks and empties the id map; the threshold stays.
    void Clear() noexcept
    {
        while (blocks_ != nullptr) {
            Node* older = blocks_->left;
            delete[] blocks_;
            blocks_ = older;
        }
        idMap_.Clear();
        handles_.clear();
        freeHandles_.clear();
        duplicates_ = false;
        liveCount_ = 0;
        changeCount_ = 0;
        root_ = nullptr;
        freeList_ = nullptr;
    }

    int LiveCount() const noexcept { return liveCount_; }
    int ChangeCount() const noexcept { return changeCount_; }
    int RebuildThreshold() const noexcept { return rebuildThreshold_; }

    /// With `live` on, subtree bounds hold the live items only: they shrink as items are
    /// removed, and a subtree of dead items has the empty box, so that queries skip ground whose
    /// items are all gone. Queries answer the same ids in the same order either way; removal
    /// then costs a walk up from the node as far as the bounds change. Off by default (bounds
    /// then hold the dead items too). Switching recomputes every node's bounds.
    void SetLiveBounds(bool live)
    {
        if (live == liveBounds_) return;
        liveBounds_ = live;
        RecomputeAllBounds();
    }
    bool LiveBounds() const noexcept { return liveBounds_; }

    /// With `grow` on, a rebuild also waits for at least half the live count of changes, so a
    /// large tree that changes all the time is rebuilt in proportion to its size, not every
    /// 2000 changes (whose total work grows with the square of the size). Off by default.
    /// `share` sets the changes waited for as a share of the live count (0.5 unless given): an
    /// owner whose queries do not depend on the tree's shape, and whose tree keeps live bounds,
    /// can wait longer and rebuild less.
    void SetRebuildGrowsWithSize(bool grow, double share = 0.5) noexcept
    {
        rebuildGrows_ = grow;
        rebuildShare_ = share;
    }
    bool RebuildGrowsWithSize() const noexcept { return rebuildGrows_; }
    const Node* Root() const noexcept { return root_; }

private:
    // Hands out the free-list head with null children, alive, and counts it live. The caller
    // has made sure a free node exists.
    Node* TakeNode()
    {
        if (freeList_ == nullptr) AddBlock();
        Node* node = freeList_;
        freeList_ = node->left;
        node->left = nullptr;
        node->right = nullptr;
        node->parent = nullptr;
        node->alive = true;
        ++liveCount_;
        return node;
    }

    void AddBlock()
    {
        Node* block = new Node[kBlockNodes]();
        block[0].left = blocks_;
        blocks_ = block;
        ThreadFreeList(block);
    }

    void ThreadFreeList(Node* block) noexcept
    {
        for (int k = 1; k < kBlockNodes; ++k) block[k].left = k + 1 < kBlockNodes ? &block[k + 1] : freeList_;
        freeList_ = &block[1];
    }

    // A free handle, made when none is left; the room for handing every handle back is
    // reserved at the same time, so that giving one back never fails.
    int TakeHandle()
    {
        if (freeHandles_.empty()) {
            freeHandles_.reserve(handles_.size() + 1);
            handles_.push_back(nullptr);
            return static_cast<int>(handles_.size()) - 1;
        }
        const int handle = freeHandles_.back();
        freeHandles_.pop_back();
        return handle;
    }

    // The node now holding a live item: its handle leads there. While two items have shared an
    // id the map entry follows the item placed last, as it always has.
    void Enter(Node* node)
    {
        handles_[static_cast<std::size_t>(node->handle)] = node;
        if (duplicates_)
            if (int* entry = idMap_.Lookup(node->id)) *entry = node->handle;
    }

    // Re-points a moved live item to its new node.
    void Repoint(Node* node)
    {
        if (node->alive) Enter(node);
    }

    // Descends to a node with at most one child, re-arranges there so that it and its new
    // child hold the new item and the items it had, and recomputes the bounds back up. A free
    // node and the map entry of the item's id exist already.
    void InsertBelowRoot(const Item& item)
    {
        Node* node = root_;
        int depth = 0;
        while (node->left != nullptr && node->right != nullptr) {
            const int a = depth % kDims;
            node = Key(*node, a) > Key(item, a) ? node->left : node->right;  // equal keys go right
            ++depth;
        }
        const int a = depth % kDims;
        const double key = Key(item, a);
        Node* holder = nullptr;  // the node that ends up with the new item
        if (node->left == nullptr) {
            Node* child = TakeNode();
            node->left = child;
            child->parent = node;
            if (key < Key(*node, a)) {
                holder = child;
            } else {
                MoveItem(*node, *child);
                holder = node;
            }
        } else if (key >= Key(*node, a)) {
            holder = TakeNode();
            node->right = holder;
            holder->parent = node;
        } else {
            Node* right = TakeNode();
            node->right = right;
            right->parent = node;
            MoveItem(*node, *right);
            Node* left = node->left;
            if (key > Key(*left, a)) {
                holder = node;
            } else {
                double parentMin[kDims];
                double parentMax[kDims];
                for (int k = 0; k < kDims; ++k) {
                    parentMin[k] = node->boundsMin[k];
                    parentMax[k] = node->boundsMax[k];
                }
                MoveItem(*left, *node);
                PutItem(*left, item);
                left->alive = true;
                BoundsOfRefilledLeft(*left, parentMin, parentMax);
                Enter(left);
                RecomputeUpwards(node);
                return;
            }
        }
        PutItem(*holder, item);
        holder->alive = true;
        if (holder != node) ResetBounds(*holder);
        Enter(holder);
        RecomputeUpwards(node);
    }

    // Moves an item with its alive flag into another node; a new node gets its own box as bounds.
    void MoveItem(const Node& from, Node& to)
    {
        PutItem(to, ItemOf(from));
        to.alive = from.alive;
        if (to.left == nullptr && to.right == nullptr) ResetBounds(to);
        Repoint(&to);
    }

    // Bounds of the re-arranged node and its children, then of the nodes above it as far up as
    // they change: a node whose bounds come out as they were leaves those above it as they are.
    // With live bounds the children are recomputed as well: an item moved into one may be dead.
    // (Walking on to the root instead would only tighten bounds that hold their subtree already,
    // which changes no query's answer or order.)
    void RecomputeUpwards(Node* stop)
    {
        if (liveBounds_) {
            if (stop->left != nullptr) RecomputeBounds(*stop->left, true);
            if (stop->right != nullptr) RecomputeBounds(*stop->right, true);
        }
        RecomputeBounds(*stop, liveBounds_);
        for (Node* node = stop->parent; node != nullptr; node = node->parent) {
            double oldMin[kDims];
            double oldMax[kDims];
            for (int a = 0; a < kDims; ++a) {
                oldMin[a] = node->boundsMin[a];
                oldMax[a] = node->boundsMax[a];
            }
            RecomputeBounds(*node, liveBounds_);
            bool same = true;
            for (int a = 0; a < kDims && same; ++a)
                same = node->boundsMin[a] == oldMin[a] && node->boundsMax[a] == oldMax[a];
            if (same) return;
        }
    }

    // After the node's item died: its bounds and those above it, as far up as they change.
    void ShrinkBoundsUpwards(Node* node)
    {
        for (; node != nullptr; node = node->parent) {
            bool same = true;
            double oldMin[kDims];
            double oldMax[kDims];
            for (int a = 0; a < kDims; ++a) {
                oldMin[a] = node->boundsMin[a];
                oldMax[a] = node->boundsMax[a];
            }
            RecomputeBounds(*node, true);
            for (int a = 0; a < kDims && same; ++a)
                same = node->boundsMin[a] == oldMin[a] && node->boundsMax[a] == oldMax[a];
            if (same) return;
        }
    }

    // Every node's bounds from its children's, children first (a walk that lists parents
    // before children, read backwards).
    void RecomputeAllBounds()
    {
        if (root_ == nullptr) return;
        KTools::List<Node*> order;
        order.Append(root_);
        for (int k = 0; k < order.Count(); ++k) {
            if (order[k]->left != nullptr) order.Append(order[k]->left);
            if (order[k]->right != nullptr) order.Append(order[k]->right);
        }
        for (int k = order.Count() - 1; k >= 0; --k) RecomputeBounds(*order[k], liveBounds_);
    }

    // Rebuilds the tree balanced from its live items, reusing as many of its node blocks as it
    // needs and releasing the rest. The temporaries and the map entries are secured first.
    void Rebuild()
    {
        if (root_ == nullptr) return;
        const int count = liveCount_;
        std::unique_ptr<Item[]> items(new Item[static_cast<std::size_t>(count)]);
        std::unique_ptr<Node*[]> holders(new Node*[static_cast<std::size_t>(count)]);
        int gathered = 0;
        {
            KTools::List<Node*> stack;
            stack.Append(root_);
            while (stack.Count() > 0) {
                Node* node = stack[-1];
                stack.Remove(stack.Count() - 1);
                if (node->alive) {
                    KEL_ASSERT(gathered < count);
                    items[gathered] = ItemOf(*node);
                    holders[gathered] = node;
                    ++gathered;
                }
                if (node->right != nullptr) stack.Append(node->right);
                if (node->left != nullptr) stack.Append(node->left);
            }
        }
        KEL_ASSERT(gathered == count);
        if (count == 0) {  // only dead items left (no change ever rebuilds this; kept for safety)
            Clear();
            return;
        }
        BuildScratch<Node> scratch(count);
        // Every live id gets a map entry now (a removed duplicate may have left one without),
        // so that the build below only re-points entries and cannot fail half way. Without
        // shared ids every live item has its entry already.
        if (duplicates_)
            for (int k = 0; k < count; ++k)
                if (!idMap_.Contains(items[k].id)) idMap_.Insert(items[k].id, items[k].handle);

        RecycleBlocks((count + kBlockNodes - 2) / (kBlockNodes - 1));
        root_ = nullptr;
        liveCount_ = 0;
        // The nodes in the order a node-by-node build takes them (the holders' room reused),
        // then the build into them, and each item's handle led to its new node in pre-order,
        // the order that build enters them in. The handles spare the id map a lookup per item.
        Node** const slots = holders.get();
        for (int k = 0; k < count; ++k) slots[k] = TakeNode();
        root_ = BuildBalancedInto(items.get(), count, scratch, slots);
        for (int k = 0; k < count; ++k) Enter(slots[k]);
        changeCount_ = 0;
    }

    // Keeps the newest `keep` blocks as free nodes, releases the older ones.
    void RecycleBlocks(int keep) noexcept
    {
        freeList_ = nullptr;
        Node* block = blocks_;
        Node* last = nullptr;
        for (int k = 0; k < keep && block != nullptr; ++k) {
            Node* older = block[0].left;
            ThreadFreeList(block);
            last = block;
            block = older;
        }
        if (last != nullptr) last[0].left = nullptr;
        else blocks_ = nullptr;
        while (block != nullptr) {
            Node* older = block[0].left;
            delete[] block;
            block = older;
        }
    }

    void Swap(DynamicTree& other) noexcept
    {
        std::swap(liveCount_, other.liveCount_);
        std::swap(changeCount_, other.changeCount_);
        std::swap(root_, other.root_);
        std::swap(blocks_, other.blocks_);
        std::swap(freeList_, other.freeList_);
        std::swap(idMap_, other.idMap_);
        std::swap(handles_, other.handles_);
        std::swap(freeHandles_, other.freeHandles_);
        std::swap(duplicates_, other.duplicates_);
    }

    int liveCount_ = 0;     // items not removed
    int changeCount_ = 0;   // insertions and removals since the last clear, build or rebuild
    int rebuildThreshold_ = kRebuildThreshold;
    bool rebuildGrows_ = false;
    double rebuildShare_ = 0.5;
    bool liveBounds_ = false;

    int RebuildLimit() const noexcept
    {
        if (!rebuildGrows_) return rebuildThreshold_;
        if (rebuildShare_ == 0.5) return std::max(rebuildThreshold_, liveCount_ / 2);
        const double wanted = rebuildShare_ * liveCount_;
        return wanted >= rebuildThreshold_ ? static_cast<int>(std::min(wanted, 2e9)) : rebuildThreshold_;
    }
    Node* root_ = nullptr;
    Node* blocks_ = nullptr;    // first node of the newest block
    Node* freeList_ = nullptr;  // linked through the left slots
    // Each live item has a handle, an index into handles_ kept by the item through every move
    // and rebuild: the node that holds it is found without hashing its id. A removed item's
    // handle is reused.
    KTools::Dict<int, int> idMap_;  // live id -> the handle of its item
    std::vector<Node*> handles_;    // handle -> the node holding that item (null when free)
    std::vector<int> freeHandles_;  // capacity never below handles_.size()
    bool duplicates_ = false;       // some id has been entered twice since the tree was emptied
};

}  // namespace KTools::SpatialDetail
