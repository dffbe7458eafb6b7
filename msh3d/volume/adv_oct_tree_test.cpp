#include "msh3d/volume/adv_oct_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "msh3d/volume/volume_mesh.hpp"
#include "testsupport/msh3d/volume_test_surfaces.hpp"

namespace {

using KTools::Vec3D;

// Leaves that share a face patch of positive area, by brute force over all pairs.
int WorstFaceNeighbourLevelJump(const AdvOctTree& tree)
{
    const std::vector<const AdvOctTree::Cell*> leaves = tree.Leaves();
    struct Box {
        double lo[3], hi[3];
        int level;
    };
    std::vector<Box> boxes;
    for (const auto* leaf : leaves) {
        Vec3D c;
        double h = 0.0;
        tree.CellGeometry(leaf, &c, &h);
        boxes.push_back({{c.x - h, c.y - h, c.z - h}, {c.x + h, c.y + h, c.z + h}, leaf->level});
    }
    const double eps = 1e-9 * tree.rootEdge;
    int worst = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            int touching = 0, overlapping = 0;
            for (int k = 0; k < 3; ++k) {
                if (std::fabs(a.hi[k] - b.lo[k]) < eps || std::fabs(b.hi[k] - a.lo[k]) < eps)
                    ++touching;
                else if (std::min(a.hi[k], b.hi[k]) - std::max(a.lo[k], b.lo[k]) > eps)
                    ++overlapping;
            }
            if (touching == 1 && overlapping == 2) worst = std::max(worst, std::abs(a.level - b.level));
        }
    return worst;
}

TEST(AdvOctTree, SizeFieldIsBalancedAndGraded)
{
    const VolumeTest::Surface surfaces[] = {VolumeTest::UnitCube(8), VolumeTest::LBlock(), VolumeTest::Sphere(2)};
    for (const auto& s : surfaces) {
        Msh3D::VolumeMesh vm;
        VolumeTest::LoadSurface(vm, s, 1);
        ASSERT_TRUE(vm.octree);
        EXPECT_GT(vm.octree->maxLevel, 0);
        EXPECT_LE(WorstFaceNeighbourLevelJump(*vm.octree), 1);
        // Sizes along every link grow by at most the gradation allows (ratio 3).
        for (auto it = vm.octree->nodes.Begin(); it.Valid(); it.Next()) {
            const AdvOctTree::Node* q = it.Value();
            ASSERT_GT(q->size, 0.0);
            for (int d = 0; d < 6; ++d) {
                const AdvOctTree::Node* u = q->link[d];
                if (u == nullptr) continue;
                const double c = vm.octree->rootEdge / std::ldexp(1.0, q->linkLevel[d]);
                const double h = q->size;
                const double allowed = h < c ? (h + 2.0 * c) / 3.0 : h + 2.0 * c / 3.0;
                EXPECT_LE(u->size, std::max(h, allowed) * (1 + 1e-12));
                EXPECT_EQ(u->link[d ^ 1], q);
            }
        }
    }
}

// Every link: the far node's size grows from the near one's by at most ratio 3 allows.
void ExpectGraded(const AdvOctTree& tree)
{
    for (auto it = tree.nodes.Begin(); it.Valid(); it.Next()) {
        const AdvOctTree::Node* q = it.Value();
        ASSERT_GT(q->size, 0.0) << q->id;
        for (int d = 0; d < 6; ++d) {
            const AdvOctTree::Node* u = q->link[d];
            if (u == nullptr) continue;
            const double c = tree.rootEdge / std::ldexp(1.0, q->linkLevel[d]);
            const double h = q->size;
            const double allowed = h < c ? (h + 2.0 * c) / 3.0 : h + 2.0 * c / 3.0;
            ASSERT_LE(u->size, std::max(h, allowed) * (1 + 1e-12)) << q->id << " -> " << u->id;
        }
    }
}

// A unit box squeezed along z: its side faces ask for sizes of 2.6 sqrt(t / 8) while the top
// and bottom ask for about the whole box, so the tree runs about log2(1/t) levels deep. Lowering
// the sizes seed by seed took 47 s at t = 1e-10, and below t = 1e-13 the cell codes ran out of
// bits.
TEST(AdvOctTree, VeryFlatBoxesStayShallowEnoughAndGradeQuickly)
{
    for (const double t : {1e-3, 1e-8, 1e-10, 1e-12, 1e-14, 1e-20}) {
        SCOPED_TRACE(t);
        VolumeTest::Surface s = VolumeTest::UnitCube(2);
        for (auto& p : s.points) p.z *= t;
        Msh3D::VolumeMesh vm;
        VolumeTest::LoadSurface(vm, s, 1);
        ASSERT_TRUE(vm.octree);
        EXPECT_LE(vm.octree->maxLevel, AdvOctTree::kDeepestLevel);
        ExpectGraded(*vm.octree);
        // Every face's size lies between nothing and what the largest face (a top triangle of
        // area 1/8) asks for; the thin side faces pull it well below that.
        const double largest = 2.6 * std::sqrt(0.125);
        double smallest = largest;
        for (auto it = vm.faces.Begin(); it.Valid(); it.Next()) {
            EXPECT_GT(it.Value().targetSize, 0.0);
            EXPECT_LE(it.Value().targetSize, largest * (1 + 1e-12));
            smallest = std::min(smallest, it.Value().targetSize);
        }
        EXPECT_LT(smallest, 0.1 * largest);
    }
}

TEST(AdvOctTree, CubeSizesFollowTheFaces)
{
    // 8 x 8 squares a face: every face asks for 2.6 sqrt(area) = 2.6 / (8 sqrt 2).
    Msh3D::VolumeMesh vm;
    VolumeTest::LoadSurface(vm, VolumeTest::UnitCube(8), 1);
    const double faceSize = 2.6 * std::sqrt(0.5 / 64.0);
    EXPECT_NEAR(vm.octree->SizeAt(Vec3D(0.5, 0.5, 0.0)), faceSize, 1e-12);
    // Inside, the size may only grow away from the faces, and never past the largest request.
    const double mid = vm.octree->SizeAt(Vec3D(0.5, 0.5, 0.5));
    EXPECT_GE(mid, faceSize * (1 - 1e-12));
    EXPECT_LE(mid, faceSize * (1 + 1e-12));
}

TEST(AdvOctTree, RootLeafWhenEveryFaceAsksForMoreThanTheRoot)
{
    AdvOctTree tree(Vec3D(0, 0, 0), 1.0);
    EXPECT_NE(tree.Insert(Vec3D(0.1, 0.2, 0.3), 5.0), nullptr);
    EXPECT_EQ(tree.Insert(Vec3D(3.0, 0, 0), 5.0), nullptr);  // outside the root cube
    tree.UpdateMinCellSize();
    for (auto it = tree.nodes.Begin(); it.Valid(); it.Next()) it.Value()->size = 2.0 + it.Key();
    tree.Finalize();
    EXPECT_TRUE(tree.root->leaf);
    // Trilinear: at the centre the mean of the eight corners, at a corner that corner's size.
    EXPECT_NEAR(tree.SizeAt(Vec3D(0, 0, 0)), 2.0 + 3.5, 1e-12);
    EXPECT_NEAR(tree.SizeAt(Vec3D(0.5, 0.5, 0.5)), 2.0 + 7, 1e-12);
    EXPECT_NEAR(tree.SizeAt(Vec3D(-0.5, -0.5, -0.5)), 2.0, 1e-12);
}

TEST(AdvOctTree, SplittingNextToACoarseLeafSplitsItToo)
{
    AdvOctTree tree(Vec3D(0, 0, 0), 8.0);
    tree.Subdivide(tree.root);
    AdvOctTree::Cell* c = tree.root->child[0];
    tree.Subdivide(c);
    tree.Subdivide(c->child[7]);  // touches the root's other children, two levels coarser
    EXPECT_LE(WorstFaceNeighbourLevelJump(tree), 1);
    EXPECT_FALSE(tree.root->child[1]->leaf);
    // The grid stays consistent: links are symmetric.
    for (auto it = tree.nodes.Begin(); it.Valid(); it.Next())
        for (int d = 0; d < 6; ++d)
            if (const AdvOctTree::Node* u = it.Value()->link[d]) {
                EXPECT_EQ(u->link[d ^ 1], it.Value());
            }
}

}  // namespace
