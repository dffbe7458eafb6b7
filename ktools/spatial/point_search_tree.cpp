#include "ktools/spatial/point_search_tree.hpp"

#include <cstddef>
#include <memory>

namespace KTools {

namespace {

using Point3 = SpatialDetail::PointItem<3>;
using Point2 = SpatialDetail::PointItem<2>;

Point3 MakeItem(const Vec3D& point, int id)
{
    Point3 item;
    item.point[0] = point.x;
    item.point[1] = point.y;
    item.point[2] = point.z;
    item.id = id;
    return item;
}

Point2 MakeItem(const Vec2D& point, int id)
{
    Point2 item;
    item.point[0] = point.x;
    item.point[1] = point.y;
    item.id = id;
    return item;
}

template <class Item, class Vec, class Tree>
void BuildFrom(Tree& tree, const List<Pair<Vec, int>>& points)
{
    const int count = points.Count();
    if (count == 0) return;
    std::unique_ptr<Item[]> items(new Item[static_cast<std::size_t>(count)]);
    for (int k = 0; k < count; ++k) items[k] = MakeItem(points[k].first, points[k].second);
    tree.Build(items.get(), count);
}

// Walk on an explicit stack of nodes. The left child is pushed first, so a node's right subtree
// comes out before its left one. The children are visited only when the box meets the node's
// subtree bounds on every axis from both sides (a subtree wholly below or above the box on any
// axis holds no match; a one-sided test per child, or the split axis alone, walks far more
// nodes for the same ids in the same order).
template <int D>
void FindPoints(const SpatialDetail::PointNode<D>* root, const double* boxMin, const double* boxMax, List<int>& found)
{
    found.Clear();
    // A subtree is tested before it goes on the stack (its bounds hold its points), so that
    // only nodes to be read are pushed; the ids and their order are those of testing it after.
    const auto meets = [&](const SpatialDetail::PointNode<D>* node) {
        for (int a = 0; a < D; ++a)
            if (!(node->boundsMax[a] >= boxMin[a] && boxMax[a] >= node->boundsMin[a])) return false;
        return true;
    };
    if (root == nullptr || !meets(root)) return;
    SpatialDetail::WalkStack<const SpatialDetail::PointNode<D>*> nodes;
    nodes.Push(root);
    while (!nodes.Empty()) {
        const SpatialDetail::PointNode<D>& node = *nodes.Pop();
        if (node.alive) {
            bool inside = true;
            for (int a = 0; a < D && inside; ++a) inside = boxMin[a] <= node.point[a] && node.point[a] <= boxMax[a];
            if (inside) found.Append(node.id);
        }
        if (node.left != nullptr && meets(node.left)) nodes.Push(node.left);
        if (node.right != nullptr && meets(node.right)) nodes.Push(node.right);
    }
}

template <int D>
List<int> FindPoints(const SpatialDetail::PointNode<D>* root, const double* boxMin, const double* boxMax)
{
    List<int> found;
    FindPoints<D>(root, boxMin, boxMax, found);
    return found;
}

}  // namespace

// ---- PointSearchTree ----------------------------------------------------------------------

PointSearchTree::PointSearchTree(const List<Pair<Vec3D, int>>& points) { BuildFrom<Point3>(tree_, points); }

void PointSearchTree::Insert(const Vec3D& point, int id) { tree_.Insert(MakeItem(point, id)); }

void PointSearchTree::Remove(int id) { tree_.Remove(id); }

List<int> PointSearchTree::FindInBox(const Vec3D& minimum, const Vec3D& maximum) const
{
    const double lo[3] = {minimum.x, minimum.y, minimum.z};
    const double hi[3] = {maximum.x, maximum.y, maximum.z};
    return FindPoints<3>(tree_.Root(), lo, hi);
}

// ---- PointSearchTree2D --------------------------------------------------------------------

PointSearchTree2D::PointSearchTree2D(const List<Pair<Vec2D, int>>& points) { BuildFrom<Point2>(tree_, points); }

void PointSearchTree2D::Insert(const Vec2D& point, int id) { tree_.Insert(MakeItem(point, id)); }

void PointSearchTree2D::Remove(int id) { tree_.Remove(id); }

List<int> PointSearchTree2D::FindInBox(const Vec2D& minimum, const Vec2D& maximum) const
{
    const double lo[2] = {minimum.x, minimum.y};
    const double hi[2] = {maximum.x, maximum.y};
    return FindPoints<2>(tree_.Root(), lo, hi);
}

void PointSearchTree2D::FindInBox(const Vec2D& minimum, const Vec2D& maximum, List<int>& found) const
{
    const double lo[2] = {minimum.x, minimum.y};
    const double hi[2] = {maximum.x, maximum.y};
    FindPoints<2>(tree_.Root(), lo, hi, found);
}

}  // namespace KTools
