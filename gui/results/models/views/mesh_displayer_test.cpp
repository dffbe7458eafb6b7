/*
 * Checks the drawing code on small blocks of unit bricks whose edges and nodes can be counted by
 * hand. Each drawing test builds a model, wraps it in ModelDisplayer, runs BuildSurface before
 * drawing, and then reads the primitives back from the display. Vectors and Texts flatten the
 * display's groups, so the expected counts do not depend on how primitives are grouped.
 */
#include "gui/results/models/views/mesh_displayer.hpp"

#include <gtest/gtest.h>

#include <cmath>

using KTools::FemModel;
using KTools::Vec3D;

namespace {

// Supplies the one pure virtual method with the undeformed coordinates, so positions read from the
// display can be compared directly with the grid.
class ModelDisplayer : public MeshDisplayer {
public:
    using MeshDisplayer::MeshDisplayer;
    Vec3D NodePosition(int nodeId) const override { return CoordLookup(nodeId, model_); }
};

// Builds a block of nx by ny by nz unit cells with corner nodes at integer coordinates. Node ids
// start at 1 and run fastest along x, then y, then z; element ids also start at 1. The tests
// compute expected ids from this numbering.
FemModel Bricks(int nx, int ny, int nz, FemModel::ElemType type = FemModel::kBrick8)
{
    FemModel model;
    auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                FemModel::Node node;
                node.id = id(i, j, k);
                node.position = Vec3D(i, j, k);
                model.nodes.Insert(node.id, node);
            }
    int next = 1;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                FemModel::Elem elem;
                elem.id = next++;
                elem.type = type;
                elem.section = 1;
                // The bricks' local order: corner (a, b, c) of the cell is local node a + 2b + 4c.
                for (int c = 0; c < 8; ++c) elem.nodes.Append(id(i + (c & 1), j + ((c >> 1) & 1), k + (c >> 2)));
                // Mid-side ids start at 100000 + 20 * element id, so element 1 owns 100020 to
                // 100031. They get no entry in model.nodes and are not shared between neighbours,
                // so a line or label that used one would land at the origin and upset the counts.
                if (type == FemModel::kBrick20)
                    for (int m = 0; m < 12; ++m) elem.nodes.Append(100000 + elem.id * 20 + m);
                model.elems.Insert(elem.id, elem);
            }
    return model;
}

KTools::List<DisplayObject::Vector> Vectors(const DisplayObject& display)
{
    KTools::List<DisplayObject::Vector> out;
    // A group may hold no vectors at all, hence the null check before appending.
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().vectors) out.AppendList(*it.Value().vectors);
    return out;
}

KTools::List<DisplayObject::Text> Texts(const DisplayObject& display)
{
    KTools::List<DisplayObject::Text> out;
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().texts) out.AppendList(*it.Value().texts);
    return out;
}

bool SameColour(const KELView::Color& a, const KELView::Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(MeshDisplayer, MeshLinesDrawEachSurfaceEdgeOnceBetweenItsNodes)
{
    // A 2 x 2 x 1 block: 33 grid edges, one of them (the vertical centre line) inside.
    const FemModel model = Bricks(2, 2, 1, FemModel::kBrick20);
    ModelDisplayer shown(&model);
    shown.BuildSurface();
    shown.DrawMesh(-1);
    const auto vectors = Vectors(shown.Display());
    // The 33 grid edges are 12 along x, 12 along y and 9 along z. Leaving out the inner vertical
    // line gives 32.
    ASSERT_EQ(vectors.Count(), 32);
    for (int i = 0; i < vectors.Count(); ++i) {
        const Vec3D d(vectors[i].head.x - vectors[i].tail.x, vectors[i].head.y - vectors[i].tail.y,
                      vectors[i].head.z - vectors[i].tail.z);
        EXPECT_DOUBLE_EQ(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0);  // unit cell edges only
        const bool centre = vectors[i].tail.x == 1 && vectors[i].tail.y == 1 && vectors[i].head.x == 1 &&
                            vectors[i].head.y == 1;
        EXPECT_FALSE(centre);
    }
    // Corner nodes only: all 18 grid nodes lie on the surface, no mid-side id is labelled.
    shown.DrawNodeLabels(-1);
    const auto texts = Texts(shown.Display());
    ASSERT_EQ(texts.Count(), 18);
    Vec3D where;
    // From the numbering in Bricks: 1 + 1 + 3 * (1 + 3 * 0) = 5.
    ASSERT_TRUE(shown.FindNodeLabel(5, where));  // node 5 = (1, 1, 0)
    EXPECT_EQ(where.x, 1.0);
    EXPECT_EQ(where.y, 1.0);
    EXPECT_EQ(where.z, 0.0);
    // This is the second mid-side id of element 1, 100000 + 20 + 1, so finding it would mean that
    // more than corners are labelled.
    EXPECT_FALSE(shown.FindNodeLabel(100021, where));
}

// Draws one marker line before the white mesh and one after it. The later marker shows that the
// pushed colour was popped again, and the earlier one that the push does not recolour existing
// lines.
TEST(MeshDisplayer, WhiteMeshLeavesTheLineColourAsItWas)
{
    const FemModel model = Bricks(1, 1, 1);
    ModelDisplayer shown(&model);
    shown.BuildSurface();
    shown.Display().AddVector(Vec3D(0, 0, 0), Vec3D(5, 5, 5));
    shown.meshColour = 1;
    shown.DrawMesh(-1);
    shown.Display().AddVector(Vec3D(0, 0, 0), Vec3D(6, 6, 6));
    const auto vectors = Vectors(shown.Display());
    // One cube has 12 edges, and the two markers bring the total to 14.
    ASSERT_EQ(vectors.Count(), 14);
    const KELView::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    int whites = 0;
    for (int i = 0; i < vectors.Count(); ++i) {
        // Mesh coordinates stay within 0 to 1 while the marker heads lie at 5 and 6, so the head's
        // x tells the two kinds apart.
        if (vectors[i].head.x < 5 && SameColour(vectors[i].color, white)) ++whites;
    }
    EXPECT_EQ(whites, 12);
    // The two lines outside the mesh keep the default colour, which is not white.
    int defaults = 0;
    for (int i = 0; i < vectors.Count(); ++i)
        if (vectors[i].head.x >= 5) {
            EXPECT_FALSE(SameColour(vectors[i].color, white));
            ++defaults;
        }
    EXPECT_EQ(defaults, 2);
}

TEST(MeshDisplayer, RepaintsReplaceRatherThanAdd)
{
    const FemModel model = Bricks(2, 1, 1);
    ModelDisplayer shown(&model);
    shown.BuildSurface();
    shown.BuildGeometry();
    int first = -1;
    for (int round = 0; round < 3; ++round) {
        // The drawing calls only add, so the caller has to clear first; without this line the
        // count would grow with every round.
        shown.Display().ClearAll();
        shown.DrawOutline();
        shown.DrawMesh(-1);
        shown.DrawNodeLabels(-1);
        const int count = Vectors(shown.Display()).Count() + Texts(shown.Display()).Count();
        if (first < 0) first = count;
        EXPECT_EQ(count, first);
    }
    // The 2 x 1 x 1 block has 8 + 6 + 6 = 20 mesh edges and 12 nodes. The outline chords come on
    // top, hence a lower bound.
    EXPECT_GE(first, 20 + 12);
}

TEST(MeshDisplayer, OutlineChordsStayOnTheBlockEdges)
{
    const FemModel model = Bricks(2, 1, 1);
    ModelDisplayer shown(&model);
    shown.BuildSurface();
    EXPECT_EQ(shown.BuildGeometry(), "");
    shown.DrawOutline();
    const auto vectors = Vectors(shown.Display());
    ASSERT_GT(vectors.Count(), 0);
    // DrawOutline emits 2n chords for a curve of n segments, so the total is even however the
    // edges are split.
    EXPECT_EQ(vectors.Count() % 2, 0);
    // Every chord end lies on an edge of the 2 x 1 x 1 box: two of its coordinates at a bound.
    for (int i = 0; i < vectors.Count(); ++i)
        for (const Vec3D& p : {vectors[i].tail, vectors[i].head}) {
            auto at = [](double v, double hi) { return std::fabs(v) < 1e-9 || std::fabs(v - hi) < 1e-9; };
            // The three bools add up as integers. A point in the middle of a mesh line across a
            // face, such as (1, 0.5, 0), reaches just one bound and would fail.
            const int bounds = at(p.x, 2.0) + at(p.y, 1.0) + at(p.z, 1.0);
            EXPECT_GE(bounds, 2) << p.x << " " << p.y << " " << p.z;
        }
}

// A lone triangle shell is expected to yield no boundary faces, so BuildGeometry stops before
// reconstruction and all three drawing calls leave the display empty.
TEST(MeshDisplayer, ShellModelDrawsNothing)
{
    FemModel model;
    for (int id = 1; id <= 3; ++id) {
        FemModel::Node node;
        node.id = id;
        // Raising node 3 to z = 1 keeps the three points from lying on one line.
        node.position = Vec3D(id, 0, id == 3);
        model.nodes.Insert(id, node);
    }
    FemModel::Elem shell;
    shell.id = 1;
    shell.type = FemModel::kSurfTriangle3;
    shell.nodes = KTools::List<int>{1, 2, 3};
    model.elems.Insert(1, shell);
    ModelDisplayer shown(&model);
    shown.BuildSurface();
    shown.BuildGeometry();
    shown.DrawMesh(-2);
    shown.DrawNodeLabels(-2);
    shown.DrawOutline();
    EXPECT_EQ(Vectors(shown.Display()).Count(), 0);
    EXPECT_EQ(Texts(shown.Display()).Count(), 0);
    // Node 99 does not exist, and the real nodes have x from 1 to 3, so 0 can only be the origin
    // fallback.
    EXPECT_EQ(MeshDisplayer::CoordLookup(99, &model).x, 0.0);
}

}  // namespace
