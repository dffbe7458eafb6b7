#pragma once
// KTools::PointSearchTree and KTools::PointSearchTree2D: dynamic indexes of points tagged with
// caller ids that answer which live points lie inside an axis-aligned box. Points can be added
// and removed by id after the tree was built. The tree owns its nodes and copies the points; it
// is not copyable. Model units; the box test is closed and applies no tolerance: callers widen
// the query box by theirs.
//
// Layout: a k-d tree keyed on the points themselves (split axis x, y, z in turn by depth) whose
// nodes carry the bounds of their subtree. Removal only marks a point dead; after 2000 changes
// the tree rebuilds itself balanced from its live points. Ids need not be unique: points with
// one id are all stored and reported, and Remove hides the one the id map points at.
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/spatial/spatial_core.hpp"

namespace KTools {

class PointSearchTree {
public:
    /// The point, subtree bounds, children, id and alive flag.
    using TreeNode = SpatialDetail::PointNode<3>;

    /// A balanced tree of the given points and ids (an empty list gives an empty tree); the
    /// change count starts from 0.
    explicit PointSearchTree(const List<Pair<Vec3D, int>>& points = {});
    PointSearchTree(const PointSearchTree&) = delete;
    PointSearchTree& operator=(const PointSearchTree&) = delete;

    /// Adds the point under its id; may rebuild the tree.
    void Insert(const Vec3D& point, int id);

    /// Removes the point with this id; an id not in the tree changes nothing. May rebuild.
    void Remove(int id);

    /// Ids of the live points p with minimum <= p <= maximum on every axis, in traversal order
    /// (callers treat them as a set).
    List<int> FindInBox(const Vec3D& minimum, const Vec3D& maximum) const;

    /// Releases every node and empties the id map.
    void Clear() { tree_.Clear(); }

    /// Points inserted and not removed.
    int LiveCount() const { return tree_.LiveCount(); }
    /// Insertions and removals since the tree was last emptied, built or rebuilt.
    int ChangeCount() const { return tree_.ChangeCount(); }
    /// Rebuilds wait for at least half the live count of changes as well (see DynamicTree): a
    /// tree filled one point at a time then costs n log n in all, not n^2 / 2000.
    void SetRebuildGrowsWithSize(bool grow) { tree_.SetRebuildGrowsWithSize(grow); }
    /// The top node, null for an empty tree (read-only view for diagnostics).
    const TreeNode* Root() const { return tree_.Root(); }

private:
    SpatialDetail::DynamicTree<TreeNode, SpatialDetail::PointItem<3>> tree_;
};

/// The two-dimensional twin of PointSearchTree: points in the plane, split axis x, y in turn.
class PointSearchTree2D {
public:
    using TreeNode = SpatialDetail::PointNode<2>;

    explicit PointSearchTree2D(const List<Pair<Vec2D, int>>& points = {});
    PointSearchTree2D(const PointSearchTree2D&) = delete;
    PointSearchTree2D& operator=(const PointSearchTree2D&) = delete;

    void Insert(const Vec2D& point, int id);
    void Remove(int id);

    /// Ids of the live points inside the closed box.
    List<int> FindInBox(const Vec2D& minimum, const Vec2D& maximum) const;
    /// The same ids in the same order, written over `found`: a caller in a hot loop keeps one
    /// list and its storage from query to query.
    void FindInBox(const Vec2D& minimum, const Vec2D& maximum, List<int>& found) const;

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
    SpatialDetail::DynamicTree<TreeNode, SpatialDetail::PointItem<2>> tree_;
};

}  // namespace KTools
