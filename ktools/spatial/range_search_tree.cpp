#include "ktools/spatial/range_search_tree.hpp"

#include <cstddef>
#include <memory>

namespace KTools {

namespace {

using Box3 = SpatialDetail::BoxItem<3>;
using Box2 = SpatialDetail::BoxItem<2>;

// The centre, the split key, is (minimum + maximum) * 0.5 in that order.
Box3 MakeItem(const RangeSearchTree::AABB& box)
{
    Box3 item;
    const double lo[3] = {box.minX, box.minY, box.minZ};
    const double hi[3] = {box.maxX, box.maxY, box.maxZ};
    for (int a = 0; a < 3; ++a) {
        item.itemMin[a] = lo[a];
        item.itemMax[a] = hi[a];
        item.centre[a] = (lo[a] + hi[a]) * 0.5;
    }
    item.id = box.id;
    return item;
}

Box2 MakeItem(const RangeSearchTree2D::AABB& box)
{
    Box2 item;
    const double lo[2] = {box.minX, box.minY};
    const double hi[2] = {box.maxX, box.maxY};
    for (int a = 0; a < 2; ++a) {
        item.itemMin[a] = lo[a];
        item.itemMax[a] = hi[a];
        item.centre[a] = (lo[a] + hi[a]) * 0.5;
    }
    item.id = box.id;
    return item;
}

template <class Item, class Tree, class BoxAt>
void BuildFromEach(Tree& tree, int count, const BoxAt& boxAt)
{
    KEL_ASSERT(count >= 0);
    if (count == 0) {
        tree.Clear();
        return;
    }
    std::unique_ptr<Item[]> items(new Item[static_cast<std::size_t>(count)]);
    for (int k = 0; k < count; ++k) items[k] = MakeItem(boxAt(k));
    tree.Build(items.get(), count);
}

template <class Item, class Box, class Tree>
void BuildFrom(Tree& tree, int count, const Box* boxes)
{
    KEL_ASSERT(count >= 0 && (count == 0 || boxes != nullptr));
    BuildFromEach<Item>(tree, count, [boxes](int k) -> const Box& { return boxes[k]; });
}

template <int D>
List<int> FindBoxes(const SpatialDetail::BoxNode<D>* root, const double* queryMin, const double* queryMax)
{
    List<int> found;
    SpatialDetail::WalkOverlappingBoxes<D>(
        root, queryMin, queryMax,
        [&found](int id) {
            found.Append(id);
            return false;
        },
        [](const SpatialDetail::BoxNode<D>&) { return true; });
    return found;
}

}  // namespace

// ---- RangeSearchTree ----------------------------------------------------------------------

void RangeSearchTree::Build(int count, const AABB* boxes) { BuildFrom<Box3>(tree_, count, boxes); }

void RangeSearchTree::Build(int count, const std::function<AABB(int)>& box) { BuildFromEach<Box3>(tree_, count, box); }

void RangeSearchTree::Insert(const AABB& box) { tree_.Insert(MakeItem(box)); }

void RangeSearchTree::Remove(int id) { tree_.Remove(id); }

List<int> RangeSearchTree::FindContaining(const Vec3D& point) const
{
    const double at[3] = {point.x, point.y, point.z};
    return FindBoxes<3>(tree_.Root(), at, at);
}

List<int> RangeSearchTree::FindOverlapping(const AABB& query) const
{
    const double lo[3] = {query.minX, query.minY, query.minZ};
    const double hi[3] = {query.maxX, query.maxY, query.maxZ};
    return FindBoxes<3>(tree_.Root(), lo, hi);
}

// ---- RangeSearchTree2D --------------------------------------------------------------------

void RangeSearchTree2D::Build(int count, const AABB* boxes) { BuildFrom<Box2>(tree_, count, boxes); }

void RangeSearchTree2D::Insert(const AABB& box) { tree_.Insert(MakeItem(box)); }

void RangeSearchTree2D::Remove(int id) { tree_.Remove(id); }

List<int> RangeSearchTree2D::FindOverlapping(const AABB& query) const
{
    const double lo[2] = {query.minX, query.minY};
    const double hi[2] = {query.maxX, query.maxY};
    return FindBoxes<2>(tree_.Root(), lo, hi);
}

bool RangeSearchTree2D::AnyOverlapping(const AABB& query, const std::function<bool(int)>& test,
                                       const std::function<bool(const AABB&)>& mayHold) const
{
    if (!mayHold) return AnyOverlappingWith(query, test, [](const AABB&) { return true; });
    return AnyOverlappingWith(query, test, mayHold);
}

}  // namespace KTools
