#pragma once
// KTools::RangeSearchTree and KTools::RangeSearchTree2D: dynamic indexes of axis-aligned boxes
// tagged with caller ids. They answer which live boxes contain a point or overlap a box; boxes
// come in one at a time (Insert) or all at once (Build) and are dropped by id (Remove). The tree
// owns its nodes and copies the boxes; it is not copyable. Model units; the box tests are closed
// and apply no tolerance: callers widen boxes or queries by theirs.
//
// Layout: a k-d tree keyed on box centres (split axis x, y, z in turn by depth) whose nodes also
// carry the bounds of their whole subtree; queries prune on those bounds alone. Removal only
// marks a box dead; after 2000 changes the tree rebuilds itself balanced from its live boxes.
// Ids need not be unique: two boxes with one id are both stored and both reported, and Remove
// hides the one the id map points at (the one entered or moved last).
#include <functional>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/spatial/spatial_core.hpp"

namespace KTools {

class RangeSearchTree {
public:
    /// One box and its id. Minimum equal to maximum on an axis is valid (a flat box or a point).
    struct AABB {
        double minX = 0.0;
        double minY = 0.0;
        double minZ = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        double maxZ = 0.0;
        int id = 0;
    };

    /// The stored box (minimum, maximum, centre, id), the subtree bounds, children, alive flag.
    using TreeNode = SpatialDetail::BoxNode<3>;
    /// One entry of the query stack: a node and its depth.
    using StackItem = SpatialDetail::BoxStackItem<3>;

    /// An empty tree.
    RangeSearchTree() = default;
    RangeSearchTree(const RangeSearchTree&) = delete;
    RangeSearchTree& operator=(const RangeSearchTree&) = delete;

    /// Discards the whole tree and builds a balanced one of boxes[0..count-1]; the change count
    /// starts again from 0. A count of 0 leaves the tree empty.
    void Build(int count, const AABB* boxes);
    /// The same tree of the boxes box(0), ..., box(count - 1), each made once while the tree
    /// takes it: no array of all the boxes beside the tree's own.
    void Build(int count, const std::function<AABB(int)>& box);

    /// Adds the box under its id; may rebuild the tree.
    void Insert(const AABB& box);

    /// Removes the box with this id; an id not in the tree changes nothing. May rebuild.
    void Remove(int id);

    /// Ids of the live boxes with minimum <= point <= maximum on every axis, in traversal order
    /// (callers treat them as a set).
    List<int> FindContaining(const Vec3D& point) const;

    /// Ids of the live boxes that overlap the query box (boxes that only touch overlap); the
    /// query's id is not used.
    List<int> FindOverlapping(const AABB& query) const;

    /// Whether `test(int id)` answers true for the id of some live box that overlaps the query
    /// box: the ids are tried in the order FindOverlapping lists them and the walk stops at the
    /// first true, with no list made.
    template <class Test>
    bool AnyOverlappingWith(const AABB& query, Test&& test) const
    {
        const double lo[3] = {query.minX, query.minY, query.minZ};
        const double hi[3] = {query.maxX, query.maxY, query.maxZ};
        bool any = false;
        SpatialDetail::WalkOverlappingBoxes<3>(
            tree_.Root(), lo, hi, [&](int id) { return any = test(id); }, [](const TreeNode&) { return true; });
        return any;
    }

    /// Releases every node and empties the id map.
    void Clear() { tree_.Clear(); }

    /// Boxes inserted and not removed.
    int LiveCount() const { return tree_.LiveCount(); }
    /// Insertions and removals since the tree was last emptied, built or rebuilt.
    int ChangeCount() const { return tree_.ChangeCount(); }
    /// Rebuilds wait for at least half the live count of changes as well (see DynamicTree), or
    /// the given share of it.
    void SetRebuildGrowsWithSize(bool grow, double share = 0.5) { tree_.SetRebuildGrowsWithSize(grow, share); }
    /// Subtree bounds hold the live items only, so queries skip subtrees whose items are all
    /// removed; the same ids in the same order (see DynamicTree).
    void SetLiveBounds(bool live) { tree_.SetLiveBounds(live); }
    /// The top node, null for an empty tree (read-only view for diagnostics).
    const TreeNode* Root() const { return tree_.Root(); }

private:
    SpatialDetail::DynamicTree<TreeNode, SpatialDetail::BoxItem<3>> tree_;
};

/// The two-dimensional twin of RangeSearchTree: boxes in the plane, split axis x, y in turn,
/// and only the overlap query.
class RangeSearchTree2D {
public:
    struct AABB {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        int id = 0;
    };

    using TreeNode = SpatialDetail::BoxNode<2>;
    using StackItem = SpatialDetail::BoxStackItem<2>;

    RangeSearchTree2D() = default;
    RangeSearchTree2D(const RangeSearchTree2D&) = delete;
    RangeSearchTree2D& operator=(const RangeSearchTree2D&) = delete;

    void Build(int count, const AABB* boxes);
    void Insert(const AABB& box);
    void Remove(int id);

    /// Ids of the live boxes that overlap the query box (closed test).
    List<int> FindOverlapping(const AABB& query) const;

    /// Whether `test` answers true for the id of some live box that overlaps the query box. The
    /// walk stops at the first such id; ids are tried in the order FindOverlapping lists them.
    /// `mayHold`, when given, is asked with the bounds of a subtree (all its boxes lie inside
    /// them) and answers false only when `test` is false for every box there: the subtree is
    /// then skipped.
    bool AnyOverlapping(const AABB& query, const std::function<bool(int)>& test,
                        const std::function<bool(const AABB&)>& mayHold = {}) const;

    /// AnyOverlapping with the test and the subtree check inlined into the walk: the same answer,
    /// for callers in a hot loop. `test(int id)` and `mayHold(const AABB& bounds)` answer bool.
    template <class Test, class MayHold>
    bool AnyOverlappingWith(const AABB& query, Test&& test, MayHold&& mayHold) const
    {
        const double lo[2] = {query.minX, query.minY};
        const double hi[2] = {query.maxX, query.maxY};
        bool any = false;
        SpatialDetail::WalkOverlappingBoxes<2>(
            tree_.Root(), lo, hi, [&](int id) { return any = test(id); },
            [&](const TreeNode& node) {
                AABB bounds;
                bounds.minX = node.boundsMin[0];
                bounds.minY = node.boundsMin[1];
                bounds.maxX = node.boundsMax[0];
                bounds.maxY = node.boundsMax[1];
                bounds.id = -1;
                return mayHold(static_cast<const AABB&>(bounds));
            });
        return any;
    }

    void Clear() { tree_.Clear(); }

    int LiveCount() const { return tree_.LiveCount(); }
    int ChangeCount() const { return tree_.ChangeCount(); }
    /// Rebuilds wait for at least half the live count of changes as well (see DynamicTree), or
    /// the given share of it.
    void SetRebuildGrowsWithSize(bool grow, double share = 0.5) { tree_.SetRebuildGrowsWithSize(grow, share); }
    /// Subtree bounds hold the live items only, so queries skip subtrees whose items are all
    /// removed; the same ids in the same order (see DynamicTree).
    void SetLiveBounds(bool live) { tree_.SetLiveBounds(live); }
    const TreeNode* Root() const { return tree_.Root(); }

private:
    SpatialDetail::DynamicTree<TreeNode, SpatialDetail::BoxItem<2>> tree_;
};

}  // namespace KTools
