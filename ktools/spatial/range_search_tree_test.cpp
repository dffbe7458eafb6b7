#include "ktools/spatial/range_search_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using KTools::RangeSearchTree;
using KTools::RangeSearchTree2D;
using KTools::Vec3D;
using Box = RangeSearchTree::AABB;

std::vector<int> Sorted(const KTools::List<int>& ids)
{
    std::vector<int> out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}

// A unit box along x whose centre is exactly cx (cx - 0.5 and cx + 0.5 are exact for these
// values); y and z span [0, 1].
Box AlongX(double cx, int id) { return Box{cx - 0.5, 0.0, 0.0, cx + 0.5, 1.0, 1.0, id}; }

template <class Node>
int NodeCount(const Node* node)
{
    if (node == nullptr) return 0;
    return 1 + NodeCount(node->left) + NodeCount(node->right);
}

template <class Node>
void ExpectEvenSplits(const Node* node)
{
    if (node == nullptr) return;
    EXPECT_LE(std::abs(NodeCount(node->left) - NodeCount(node->right)), 1) << "at id " << node->id;
    ExpectEvenSplits(node->left);
    ExpectEvenSplits(node->right);
}

TEST(RangeSearchTree, EmptyTreeAnswersNothing)
{
    RangeSearchTree tree;
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_EQ(tree.FindContaining(Vec3D(0, 0, 0)).Count(), 0);
    EXPECT_EQ(tree.FindOverlapping(Box{-1e300, -1e300, -1e300, 1e300, 1e300, 1e300, 0}).Count(), 0);
    tree.Build(0, nullptr);
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_EQ(tree.LiveCount(), 0);
    EXPECT_EQ(tree.FindContaining(Vec3D(0, 0, 0)).Count(), 0);

    RangeSearchTree2D plane;
    EXPECT_EQ(plane.FindOverlapping({-1, -1, 1, 1, 0}).Count(), 0);
}

TEST(RangeSearchTree, ClosedContainmentAndOverlap)
{
    const double above1 = std::nextafter(1.0, 2.0);
    const double below0 = std::nextafter(0.0, -1.0);
    const Box boxes[] = {{0, 0, 0, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 3, 2}, {0, 0, 5, 1, 1, 5, 3}};
    RangeSearchTree tree;
    tree.Build(3, boxes);

    struct PointCase {
        Vec3D point;
        std::vector<int> ids;
    };
    const PointCase points[] = {
        {{0, 0, 0}, {1}},                 // corner
        {{1, 1, 1}, {1}},                 // opposite corner
        {{1, 0.5, 0.5}, {1}},             // face
        {{0.5, 1, 0}, {1}},               // edge
        {{above1, 0.5, 0.5}, {}},         // just past a face
        {{0.5, below0, 0.5}, {}},
        {{3, 3, 3}, {2}},                 // the degenerate box holds its own point
        {{3, 3, std::nextafter(3.0, 4.0)}, {}},
        {{0.25, 0.75, 5}, {3}},           // the flat box
        {{0.25, 0.75, std::nextafter(5.0, 6.0)}, {}},
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(::testing::Message() << "point " << c.point);
        EXPECT_EQ(Sorted(tree.FindContaining(c.point)), c.ids);
    }

    struct BoxCase {
        Box query;
        std::vector<int> ids;
    };
    const BoxCase queries[] = {
        {{1, 0, 0, 2, 1, 1, 0}, {1}},              // shares a face
        {{1, 1, -1, 2, 2, 2, 0}, {1}},             // shares an edge
        {{1, 1, 1, 2, 2, 2, 0}, {1}},              // shares a corner
        {{above1, 0, 0, 2, 1, 1, 0}, {}},          // a hair away
        {{2, 2, 2, 3, 3, 3, 0}, {2}},              // corner on the degenerate box
        {{3, 3, 3, 3, 3, 3, 0}, {2}},              // degenerate query on degenerate box
        {{0.5, 0.5, 0.5, 0.5, 0.5, 5, 0}, {1, 3}}, // a segment through two boxes
        {{-10, -10, -10, 10, 10, 10, 99}, {1, 2, 3}},
        {{2, 2, 2, 1, 1, 1, 0}, {}},               // inverted query: empty on x
    };
    for (const BoxCase& c : queries) {
        SCOPED_TRACE(::testing::Message() << "query from " << c.query.minX << " " << c.query.minY << " " << c.query.minZ);
        EXPECT_EQ(Sorted(tree.FindOverlapping(c.query)), c.ids);
    }
}

TEST(RangeSearchTree, BuildPutsTheMedianCentreAtTheRoot)
{
    struct Case {
        std::vector<double> centres;
        double root;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 3}, {{5, 4, 3, 2, 1}, 3}, {{5, 1, 4, 2, 3}, 3}, {{1, 2, 3, 4}, 3}, {{4, 2, 3, 1}, 3},
        {{7}, 7}, {{1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first centre " << c.centres.front() << ", " << c.centres.size() << " boxes");
        std::vector<Box> boxes;
        for (double x : c.centres) boxes.push_back(AlongX(x, static_cast<int>(x)));
        RangeSearchTree tree;
        tree.Build(static_cast<int>(boxes.size()), boxes.data());
        ASSERT_NE(tree.Root(), nullptr);
        EXPECT_EQ(tree.Root()->centre[0], c.root);
        EXPECT_EQ(tree.LiveCount(), static_cast<int>(boxes.size()));
        EXPECT_EQ(tree.ChangeCount(), 0);
    }
}

TEST(RangeSearchTree, SplitAxisCyclesWithDepth)
{
    // 2-D centres; the root splits on x (median 4), its children on y.
    const double centres[7][2] = {{1, 3}, {2, 1}, {3, 2}, {4, 0}, {5, 6}, {6, 4}, {7, 5}};
    std::vector<RangeSearchTree2D::AABB> boxes;
    for (int k = 0; k < 7; ++k)
        boxes.push_back({centres[k][0] - 0.5, centres[k][1] - 0.5, centres[k][0] + 0.5, centres[k][1] + 0.5, k});
    RangeSearchTree2D tree;
    tree.Build(7, boxes.data());
    const RangeSearchTree2D::TreeNode* root = tree.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->id, 3);        // x = 4
    EXPECT_EQ(root->left->id, 2);  // y-median of (1,3), (2,1), (3,2)
    EXPECT_EQ(root->right->id, 6); // y-median of (5,6), (6,4), (7,5)
    EXPECT_EQ(root->left->left->id, 1);
    EXPECT_EQ(root->left->right->id, 0);
    // Exact subtree bounds after a build.
    EXPECT_EQ(root->left->boundsMin[0], 0.5);
    EXPECT_EQ(root->left->boundsMax[0], 3.5);
    EXPECT_EQ(root->left->boundsMin[1], 0.5);
    EXPECT_EQ(root->left->boundsMax[1], 3.5);
    EXPECT_EQ(Sorted(tree.FindOverlapping({3.4, 0, 3.6, 10, 99})), (std::vector<int>{2, 3}));
}

TEST(RangeSearchTree, InsertionRearrangesLocally)
{
    // Each case inserts along x into a root of 5 (and a left child of 3 where listed) and
    // names the centres that end up at the root and its children (0 for none).
    struct Case {
        const char* what;
        std::vector<double> inserts;
        double root, left, right;
    };
    const Case cases[] = {
        {"smaller goes to a new left leaf", {5, 3}, 5, 3, 0},
        {"larger takes the node, old item moves left", {5, 7}, 7, 5, 0},
        {"at least the node goes to a new right leaf", {5, 3, 6}, 5, 3, 6},
        {"between left and node takes the node", {5, 3, 4}, 4, 3, 5},
        {"below the left child takes the left child", {5, 3, 2}, 3, 2, 5},
        {"equal to the left child takes the left child", {5, 3, 3}, 3, 3, 5},
    };
    auto centreOf = [](const RangeSearchTree::TreeNode* node) { return node == nullptr ? 0.0 : node->centre[0]; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RangeSearchTree tree;
        int id = 0;
        for (double x : c.inserts) tree.Insert(AlongX(x, ++id));
        EXPECT_EQ(centreOf(tree.Root()), c.root);
        EXPECT_EQ(centreOf(tree.Root()->left), c.left);
        EXPECT_EQ(centreOf(tree.Root()->right), c.right);
        // Every item is still found, and removing each id hides exactly its own box: the id
        // map followed the moves.
        std::vector<int> all;
        for (int k = 1; k <= id; ++k) all.push_back(k);
        EXPECT_EQ(Sorted(tree.FindOverlapping({-10, -10, -10, 10, 10, 10, 0})), all);
        for (int k = 1; k <= id; ++k) {
            tree.Remove(k);
            for (int other = 1; other <= id; ++other) {
                const double x = c.inserts[static_cast<std::size_t>(other - 1)];
                const KTools::List<int> found = tree.FindContaining(Vec3D(x, 0.5, 0.5));
                const bool present = std::find(found.begin(), found.end(), other) != found.end();
                EXPECT_EQ(present, other > k) << "id " << other << " after removing up to " << k;
            }
        }
        EXPECT_EQ(tree.LiveCount(), 0);
    }
}

TEST(RangeSearchTree, RefilledLeftChildBoundsHoldItsSubtree)
{
    RangeSearchTree tree;
    tree.Insert(AlongX(5, 5));
    tree.Insert(AlongX(3, 3));
    tree.Insert(AlongX(2, 2));  // 3 moves up, 2 takes the left child, 5 goes right
    const RangeSearchTree::TreeNode* root = tree.Root();
    // The left child keeps the parent's former bounds [2.5, 5.5] widened by [1.5, 2.5].
    EXPECT_EQ(root->left->boundsMin[0], 1.5);
    EXPECT_EQ(root->left->boundsMax[0], 5.5);
    EXPECT_EQ(root->boundsMin[0], 1.5);
    EXPECT_EQ(root->boundsMax[0], 5.5);
}

TEST(RangeSearchTree, EqualCentresGoRightAtAFullNode)
{
    RangeSearchTree tree;
    for (double x : {5.0, 3.0, 6.0}) tree.Insert(AlongX(x, static_cast<int>(x)));
    tree.Insert(AlongX(5, 55));
    ASSERT_NE(tree.Root()->right, nullptr);
    EXPECT_EQ(tree.Root()->right->id, 55);
    EXPECT_EQ(Sorted(tree.FindContaining(Vec3D(5, 0.5, 0.5))), (std::vector<int>{5, 55}));
}

TEST(RangeSearchTree, RemovedBoxIsHiddenButStaysUntilRebuild)
{
    RangeSearchTree tree;
    std::vector<Box> boxes;
    for (int k = 0; k < 10; ++k) boxes.push_back(AlongX(k, k));
    tree.Build(10, boxes.data());
    tree.Remove(4);
    EXPECT_EQ(tree.FindContaining(Vec3D(4, 0.5, 0.5)).Count(), 0);
    EXPECT_EQ(Sorted(tree.FindContaining(Vec3D(4.5, 0.5, 0.5))), (std::vector<int>{5}));
    EXPECT_EQ(NodeCount(tree.Root()), 10);
    EXPECT_EQ(tree.LiveCount(), 9);
    EXPECT_EQ(tree.ChangeCount(), 1);
    tree.Remove(4);  // a second time: nothing
    tree.Remove(77); // never there: nothing
    EXPECT_EQ(tree.LiveCount(), 9);
    EXPECT_EQ(tree.ChangeCount(), 1);
    // A dead item moving on insertion stays dead.
    tree.Clear();
    tree.Insert(AlongX(5, 5));
    tree.Insert(AlongX(3, 3));
    tree.Remove(5);
    tree.Insert(AlongX(4, 4));  // the dead 5 moves right, 4 takes the root
    EXPECT_EQ(Sorted(tree.FindOverlapping({0, 0, 0, 10, 1, 1, 0})), (std::vector<int>{3, 4}));
    EXPECT_EQ(tree.LiveCount(), 2);
    EXPECT_EQ(NodeCount(tree.Root()), 3);
}

TEST(RangeSearchTree, TwoThousandChangesRebuild)
{
    RangeSearchTree tree;
    for (int k = 0; k < 1999; ++k) tree.Insert(AlongX(k % 97, k));
    EXPECT_EQ(tree.ChangeCount(), 1999);
    EXPECT_EQ(NodeCount(tree.Root()), 1999);
    tree.Insert(AlongX(3, 1999));
    EXPECT_EQ(tree.ChangeCount(), 0);
    EXPECT_EQ(tree.LiveCount(), 2000);
    ExpectEvenSplits(tree.Root());

    // After a build, insertions and removals count alike; the rebuild drops the dead nodes.
    std::vector<Box> boxes;
    for (int k = 0; k < 10; ++k) boxes.push_back(AlongX(k, k));
    tree.Build(10, boxes.data());
    EXPECT_EQ(tree.ChangeCount(), 0);
    for (int k = 0; k < 1000; ++k) tree.Insert(AlongX(k % 13, 100 + k));
    for (int k = 0; k < 999; ++k) tree.Remove(100 + k);
    EXPECT_EQ(tree.ChangeCount(), 1999);
    EXPECT_EQ(NodeCount(tree.Root()), 1010);
    tree.Remove(1099);
    EXPECT_EQ(tree.ChangeCount(), 0);
    EXPECT_EQ(tree.LiveCount(), 10);
    EXPECT_EQ(NodeCount(tree.Root()), 10);
    EXPECT_EQ(Sorted(tree.FindOverlapping({-1, 0, 0, 100, 1, 1, 0})), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(RangeSearchTree, RemovalsDoNotRebuildBelowTwoLiveBoxes)
{
    for (int kept : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << kept << " box kept");
        RangeSearchTree tree;
        const Box keep = AlongX(1, 1);
        tree.Build(kept, &keep);
        for (int k = 0; k < 1000; ++k) {
            tree.Insert(AlongX(2, 2));
            tree.Remove(2);
        }
        EXPECT_EQ(tree.ChangeCount(), 2000);
        EXPECT_EQ(tree.LiveCount(), kept);
        EXPECT_EQ(NodeCount(tree.Root()), 1000 + kept);
        tree.Insert(AlongX(3, 3));  // the next insertion rebuilds
        EXPECT_EQ(tree.ChangeCount(), 0);
        EXPECT_EQ(NodeCount(tree.Root()), kept + 1);
    }
}

TEST(RangeSearchTree, DuplicateIdsAreBothReportedAndRemovedOneAtATime)
{
    RangeSearchTree tree;
    tree.Insert({0, 0, 0, 1, 1, 1, 7});
    tree.Insert({5, 5, 5, 6, 6, 6, 7});  // entered last: the id map points at it
    EXPECT_EQ(Sorted(tree.FindOverlapping({0, 0, 0, 6, 6, 6, 0})), (std::vector<int>{7, 7}));
    tree.Remove(7);
    EXPECT_EQ(tree.FindContaining(Vec3D(5.5, 5.5, 5.5)).Count(), 0);
    EXPECT_EQ(Sorted(tree.FindContaining(Vec3D(0.5, 0.5, 0.5))), (std::vector<int>{7}));
    tree.Remove(7);  // the id has left the map: the first box stays
    EXPECT_EQ(Sorted(tree.FindContaining(Vec3D(0.5, 0.5, 0.5))), (std::vector<int>{7}));
    EXPECT_EQ(tree.LiveCount(), 1);
    EXPECT_EQ(tree.ChangeCount(), 3);

    // In a build the later of two boxes with one id is the one the map holds.
    const Box boxes[] = {{0, 0, 0, 1, 1, 1, 8}, {5, 5, 5, 6, 6, 6, 8}, {2, 2, 2, 3, 3, 3, 9}};
    tree.Build(3, boxes);
    EXPECT_EQ(Sorted(tree.FindOverlapping({0, 0, 0, 6, 6, 6, 0})), (std::vector<int>{8, 8, 9}));
    tree.Remove(8);
    EXPECT_EQ(Sorted(tree.FindOverlapping({0, 0, 0, 6, 6, 6, 0})), (std::vector<int>{8, 9}));
}

TEST(RangeSearchTree, IdenticalCentresAreAllStoredAndSplitEvenly)
{
    std::vector<Box> boxes;
    for (int k = 0; k < 101; ++k) {
        const double h = 0.5 + 0.25 * (k % 4);
        boxes.push_back({2 - h, 2 - h, 2 - h, 2 + h, 2 + h, 2 + h, k});
    }
    RangeSearchTree tree;
    tree.Build(101, boxes.data());
    EXPECT_EQ(tree.FindContaining(Vec3D(2, 2, 2)).Count(), 101);
    ExpectEvenSplits(tree.Root());
    // Only the widest quarter (half-width 1.25) reaches x = 3.1.
    EXPECT_EQ(tree.FindContaining(Vec3D(3.1, 2, 2)).Count(), 25);
}

TEST(RangeSearchTree, ClearEmptiesAndInsertStartsANewRoot)
{
    RangeSearchTree tree;
    for (int k = 0; k < 1500; ++k) tree.Insert(AlongX(k, k));
    tree.Remove(3);
    tree.Clear();
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_EQ(tree.LiveCount(), 0);
    EXPECT_EQ(tree.ChangeCount(), 0);
    EXPECT_EQ(tree.FindContaining(Vec3D(4, 0.5, 0.5)).Count(), 0);
    tree.Remove(4);  // the id map was emptied too
    EXPECT_EQ(tree.ChangeCount(), 0);
    tree.Insert(AlongX(8, 8));
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(tree.Root()->id, 8);
    EXPECT_EQ(tree.ChangeCount(), 1);

    // Build replaces whatever was there.
    const Box fresh[] = {AlongX(100, 100), AlongX(101, 101)};
    tree.Build(2, fresh);
    EXPECT_EQ(Sorted(tree.FindOverlapping({-1e9, -1e9, -1e9, 1e9, 1e9, 1e9, 0})), (std::vector<int>{100, 101}));
}

}  // namespace

TEST(RangeSearchTree, RebuildsGrowingWithSizeWaitForHalfTheLiveCount)
{
    // Default: the 2000th change rebuilds whatever the size. Growing: insertions into a tree
    // built with 10000 boxes rebuild once the changes reach half the live count, 10000 + c
    // after c insertions, rounded down: at c = 9999. A small tree still rebuilds at 2000. With
    // a share of a quarter: once c reaches (10000 + c) / 4 rounded down, at c = 3333.
    struct Case {
        bool grow;
        int preload;
        int changesBeforeRebuild;
        double share = 0.5;
    };
    for (const Case c : {Case{false, 10000, 2000}, Case{true, 10000, 9999}, Case{true, 100, 2000}, Case{true, 10000, 3333, 0.25}}) {
        SCOPED_TRACE(::testing::Message() << (c.grow ? "growing, " : "fixed, ") << c.preload << ", share " << c.share);
        RangeSearchTree2D tree;
        tree.SetRebuildGrowsWithSize(c.grow, c.share);
        std::vector<RangeSearchTree2D::AABB> boxes;
        for (int k = 0; k < c.preload; ++k) boxes.push_back({double(k), 0.0, k + 1.0, 1.0, k});
        tree.Build(static_cast<int>(boxes.size()), boxes.data());
        for (int k = 1; k < c.changesBeforeRebuild; ++k) {
            const double x = (k * 7919) % 10007;  // spread out, so the tree stays shallow
            tree.Insert({x, 0.5, x + 0.1, 0.6, 100000 + k});
        }
        EXPECT_EQ(tree.ChangeCount(), c.changesBeforeRebuild - 1);
        tree.Insert({0.5, 0.5, 0.6, 0.6, 99999});
        EXPECT_EQ(tree.ChangeCount(), 0);
        EXPECT_EQ(tree.LiveCount(), c.preload + c.changesBeforeRebuild);
    }
}

TEST(RangeSearchTree, BoxAnyOverlappingTriesTheListedIdsInOrderAndStopsAtTheFirst)
{
    // Random boxes in space after inserts and removes (some removals rebuild the tree); the
    // predicate holds for ids divisible by 11. The answer is whether the full list holds such an
    // id, the ids tried are the list's leading ones, and the last one tried is the first such id.
    RangeSearchTree tree;
    std::uint64_t state = 987654321;
    const auto draw = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < 5000; ++k) {
        const double x = draw() * 50, y = draw() * 50, z = draw() * 50, w = draw() * 2;
        tree.Insert({x - w, y - w, z - w, x + w, y + w, z + w, k});
        if (k % 3 == 0) tree.Remove(k / 2);
    }
    int answeredTrue = 0;
    for (int q = 0; q < 300; ++q) {
        const double x = draw() * 50, y = draw() * 50, z = draw() * 50, w = draw() * 8;
        const Box query{x - w, y - w, z - w, x + w, y + w, z + w, -1};
        const KTools::List<int> all = tree.FindOverlapping(query);
        int expectedFirst = -1;
        for (const int id : all)
            if (id % 11 == 0) {
                expectedFirst = id;
                break;
            }
        std::vector<int> tested;
        const bool any = tree.AnyOverlappingWith(query, [&](int id) {
            tested.push_back(id);
            return id % 11 == 0;
        });
        EXPECT_EQ(any, expectedFirst != -1);
        const std::vector<int> listed(all.begin(), all.end());
        ASSERT_LE(tested.size(), listed.size());
        EXPECT_TRUE(std::equal(tested.begin(), tested.end(), listed.begin())) << "tried in list order";
        if (any) {
            ++answeredTrue;
            EXPECT_EQ(tested.back(), expectedFirst) << "stops at the first";
        } else {
            EXPECT_EQ(tested.size(), listed.size()) << "a false answer tries every listed id";
        }
    }
    // Both answers occur, so both ways through the walk are exercised.
    EXPECT_GT(answeredTrue, 0);
    EXPECT_LT(answeredTrue, 300);
}

TEST(RangeSearchTree, AnyOverlappingAgreesWithTheFullListAndStopsAtTheFirst)
{
    // Random boxes after inserts and removes. Plain: the predicate holds for ids divisible by 7.
    // Filtered: it holds for those whose box also meets a region R, and the subtree filter
    // passes only bounds meeting R; pruning must not change the answer.
    RangeSearchTree2D tree;
    std::uint64_t state = 12345;
    const auto draw = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < 3000; ++k) {
        const double x = draw() * 100, y = draw() * 100, w = draw() * 3;
        tree.Insert({x - w, y - w, x + w, y + w, k});
        if (k % 5 == 0) tree.Remove(k / 2);
    }
    const RangeSearchTree2D::AABB region{40, 40, 45, 70, -1};
    std::set<int> inRegion;
    for (const int id : tree.FindOverlapping(region)) inRegion.insert(id);
    const auto meets = [&region](const RangeSearchTree2D::AABB& b) {
        return region.minX <= b.maxX && b.minX <= region.maxX && region.minY <= b.maxY && b.minY <= region.maxY;
    };
    for (int q = 0; q < 200; ++q) {
        const double x = draw() * 100, y = draw() * 100, w = draw() * 30;
        const RangeSearchTree2D::AABB query{x - w, y - w, x + w, y + w, -1};
        const KTools::List<int> all = tree.FindOverlapping(query);

        int expectedFirst = -1;
        for (const int id : all)
            if (id % 7 == 0) {
                expectedFirst = id;
                break;
            }
        std::vector<int> tested;
        const bool any = tree.AnyOverlapping(query, [&](int id) {
            tested.push_back(id);
            return id % 7 == 0;
        });
        EXPECT_EQ(any, expectedFirst != -1);
        const std::vector<int> listed(all.begin(), all.end());
        ASSERT_LE(tested.size(), listed.size());
        EXPECT_TRUE(std::equal(tested.begin(), tested.end(), listed.begin())) << "tried in list order";
        if (any) {
            EXPECT_EQ(tested.back(), expectedFirst) << "stops at the first";
        }

        bool expectedFiltered = false;
        for (const int id : all) expectedFiltered = expectedFiltered || (id % 7 == 0 && inRegion.count(id) != 0);
        const bool anyFiltered = tree.AnyOverlapping(
            query, [&](int id) { return id % 7 == 0 && inRegion.count(id) != 0; }, meets);
        EXPECT_EQ(anyFiltered, expectedFiltered);
    }
}
