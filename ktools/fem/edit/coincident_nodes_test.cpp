#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "ktools/fem/fem_model.hpp"
#include "ktools/spatial/kd_tree.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

List<int> Ids(std::initializer_list<int> ids) { return List<int>(ids); }

// Points of a unit square scaled by 0.7 and moved off the origin, so that the coordinates are no
// short binary fractions and a restore that is not exact would show.
constexpr double kScale = 0.7;
const Vec3D kOffset(1.0 / 3.0, 0.2, 0.1);
Vec3D SquarePoint(double u, double v) { return Vec3D(kOffset.x + kScale * u, kOffset.y + kScale * v, kOffset.z); }

// Two coincident sheets of two triangles each on the square: the main side on nodes 1-4 whose
// triangles (1, 2, 3), (1, 3, 4) have the normal (p0 - p1) x (p2 - p1) = -z, and the mate side on
// nodes 11-14 at the same points with the triangles (11, 13, 12), (11, 14, 13) of normal +z.
void CrackSheets(FemModel& model)
{
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        model.AddNode(1 + i, SquarePoint(uv[i][0], uv[i][1]), 0);
        model.AddNode(11 + i, SquarePoint(uv[i][0], uv[i][1]), 0);
    }
    model.AddElem(1, 1, FemModel::kSurfTriangle3, Ids({1, 2, 3}));
    model.AddElem(2, 1, FemModel::kSurfTriangle3, Ids({1, 3, 4}));
    model.AddElem(3, 1, FemModel::kSurfTriangle3, Ids({11, 13, 12}));
    model.AddElem(4, 1, FemModel::kSurfTriangle3, Ids({11, 14, 13}));
}

TEST(FemEditCoincident, CrackSheetsMoveApartAlongOppositeNormals)
{
    FemModel model;
    CrackSheets(model);
    // The shortest edge is a side of the square: L = 0.7; each node moves 0.05 L = 0.035.
    ASSERT_TRUE(KelTest::Near(model.MinSurfEdgeLength(), kScale, 1e-14));

    Dict<int, Vec3D> saved;
    model.SeparateCoincidentNodes(saved);
    EXPECT_EQ(saved.Count(), 8);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec3D& main = model.FindNode(1 + i)->position;
        const Vec3D& mate = model.FindNode(11 + i)->position;
        EXPECT_TRUE(KelTest::Near(main.z, kOffset.z - 0.05 * kScale, 0.0, 1e-15));
        EXPECT_TRUE(KelTest::Near(mate.z, kOffset.z + 0.05 * kScale, 0.0, 1e-15));
        EXPECT_TRUE(KelTest::Near(mate.z - main.z, 0.1 * kScale, 0.0, 1e-15));
        EXPECT_EQ(main.x, mate.x);   // the move is along z only
        EXPECT_EQ(saved.Lookup(1 + i)->z, kOffset.z);
    }
}

TEST(FemEditCoincident, RestoreReturnsEveryCoordinateBitForBit)
{
    FemModel surface;
    CrackSheets(surface);
    Dict<int, Vec3D> original;
    for (auto it = surface.nodes.Begin(); it.Valid(); it.Next()) original.Insert(it.Key(), it.Value().position);
    Dict<int, Vec3D> saved;
    surface.SeparateCoincidentNodes(saved);

    // The volume mesh read back keeps the surface node ids and adds its own.
    FemModel volume;
    for (auto it = surface.nodes.Begin(); it.Valid(); it.Next()) volume.AddNode(it.Key(), it.Value().position, 0);
    volume.AddNode(99, Vec3D(0.3, 0.3, 0.3), 0);
    saved.Insert(500, Vec3D(9, 9, 9));   // not a node of the volume model: skipped

    volume.RestoreNodeCoords(saved);
    for (auto it = original.Begin(); it.Valid(); it.Next()) {
        SCOPED_TRACE(it.Key());
        const Vec3D& back = volume.FindNode(it.Key())->position;
        EXPECT_EQ(std::memcmp(&back, &it.Value(), sizeof(Vec3D)), 0);
    }
    EXPECT_EQ(volume.FindNode(99)->position, Vec3D(0.3, 0.3, 0.3));
    EXPECT_FALSE(volume.HasNode(500));
}

TEST(FemEditCoincident, TriangleWithAnUnpairedFrontCornerStays)
{
    FemModel model;
    // Main side 1, 2, 4 and mate side 11, 12, 14 coincide; the front node 5 is shared.
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(1, 0, 0), 0);
    model.AddNode(4, Vec3D(0, -1, 0), 0);
    model.AddNode(11, Vec3D(0, 0, 0), 0);
    model.AddNode(12, Vec3D(1, 0, 0), 0);
    model.AddNode(14, Vec3D(0, -1, 0), 0);
    model.AddNode(5, Vec3D(0.5, 1, 0), 0);
    model.AddElem(1, 1, FemModel::kSurfTriangle3, Ids({1, 2, 5}));
    model.AddElem(2, 1, FemModel::kSurfTriangle3, Ids({1, 4, 2}));
    model.AddElem(3, 1, FemModel::kSurfTriangle3, Ids({11, 5, 12}));
    model.AddElem(4, 1, FemModel::kSurfTriangle3, Ids({11, 12, 14}));

    Dict<int, int> coincident;
    model.FindCoincidentNodes(0.1, coincident);
    EXPECT_FALSE(coincident.Contains(5));
    List<int> elems;
    model.CollectCoincidentElems(coincident, elems);
    ASSERT_EQ(elems.Count(), 2);
    EXPECT_TRUE((elems[0] == 2 && elems[1] == 4) || (elems[0] == 4 && elems[1] == 2));

    Dict<int, Vec3D> saved;
    model.SeparateCoincidentNodes(saved);
    EXPECT_FALSE(saved.Contains(5));
    EXPECT_EQ(model.FindNode(5)->position, Vec3D(0.5, 1, 0));
    // Triangle 2 (1, 4, 2) has the normal -z and triangle 4 (11, 12, 14) +z; L = 1, so its
    // corners, nodes 1 and 2 among them, move 0.05 down and the mates 0.05 up.
    EXPECT_EQ(saved.Count(), 6);
    for (const int id : {1, 2, 4}) {
        EXPECT_TRUE(KelTest::Near(model.FindNode(id)->position.z, -0.05, 0.0, 1e-15)) << id;
        EXPECT_TRUE(KelTest::Near(model.FindNode(10 + id)->position.z, 0.05, 0.0, 1e-15)) << id;
    }
}

TEST(FemEditCoincident, NothingCoincidentOrNoSurfaceMovesNothing)
{
    {
        SCOPED_TRACE("one sheet");
        FemModel model;
        CrackSheets(model);
        model.elems.Remove(3);
        model.elems.Remove(4);
        for (int id = 11; id <= 14; ++id) model.nodes.Remove(id);
        Dict<int, Vec3D> saved;
        model.SeparateCoincidentNodes(saved);
        EXPECT_EQ(saved.Count(), 0);
        EXPECT_EQ(model.FindNode(3)->position, SquarePoint(1, 1));
    }
    {
        SCOPED_TRACE("no triangle or quadrilateral");
        FemModel model;
        for (int id = 1; id <= 4; ++id) model.AddNode(id, Vec3D(id, 0, 0), 0);
        model.AddNode(5, Vec3D(1, 0, 0), 0);   // coincident with node 1
        model.AddElem(1, 1, FemModel::kTet4, Ids({1, 2, 3, 4}));
        EXPECT_EQ(model.MinSurfEdgeLength(), -1.0);
        Dict<int, Vec3D> saved;
        model.SeparateCoincidentNodes(saved);
        EXPECT_EQ(saved.Count(), 0);
        EXPECT_EQ(model.FindNode(1)->position, Vec3D(1, 0, 0));
    }
}

TEST(FemEditCoincident, MinSurfEdgeLength)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(3, 0, 0), 0);
    model.AddNode(3, Vec3D(3, 4, 0), 0);
    model.AddNode(4, Vec3D(0, 4, 0), 0);
    model.AddNode(5, Vec3D(0.5, 0, 0), 0);   // mid-side of a 6-node triangle: not measured
    model.AddElem(1, 1, FemModel::kTriangle6, Ids({1, 2, 3, 5, 5, 5}));
    EXPECT_EQ(model.MinSurfEdgeLength(), 3.0);   // edges 3, 4 and 5
    model.AddElem(2, 1, FemModel::kSurfQuad4, Ids({1, 2, 3, 4}));
    model.AddElem(3, 1, FemModel::kTet4, Ids({1, 5, 3, 4}));   // solids are not measured
    EXPECT_EQ(model.MinSurfEdgeLength(), 3.0);
    model.AddNode(6, Vec3D(3, 4, 0), 0);
    model.AddElem(4, 1, FemModel::kQuad4, Ids({1, 2, 3, 6}));   // a zero edge counts
    EXPECT_EQ(model.MinSurfEdgeLength(), 0.0);
}

TEST(FemEditCoincident, PartnerIsTheSecondOfTwoOthers)
{
    FemModel model;
    // Three nodes at one point, one a little away, one far.
    model.AddNode(1, Vec3D(1, 1, 1), 0);
    model.AddNode(2, Vec3D(1, 1, 1), 0);
    model.AddNode(3, Vec3D(1, 1, 1), 0);
    model.AddNode(4, Vec3D(1.05, 1, 1), 0);
    model.AddNode(5, Vec3D(5, 1, 1), 0);
    Dict<int, int> coincident;
    model.FindCoincidentNodes(0.01, coincident);
    EXPECT_EQ(coincident.Count(), 3);
    EXPECT_FALSE(coincident.Contains(4));
    EXPECT_FALSE(coincident.Contains(5));

    // The tree's own order decides: the same tree built over the node table gives the first two.
    List<Vec3D> points;
    List<int> ids;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        points.Append(it.Value().position);
        ids.Append(it.Key());
    }
    const KTools::KdTree tree(points.Count(), points.begin(), ids.begin());
    for (const int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        const List<int> inBox = tree.FindInBox(Vec3D(0.99, 0.99, 0.99), Vec3D(1.01, 1.01, 1.01));
        ASSERT_EQ(inBox.Count(), 3);
        const int expected = inBox[1] != id ? inBox[1] : inBox[0];
        EXPECT_EQ(*coincident.Lookup(id), expected);
        EXPECT_NE(*coincident.Lookup(id), id);
    }
}

TEST(FemEditCoincident, CollectCoincidentElemsTestsCornersOnly)
{
    FemModel model;
    Dict<int, int> coincident;
    for (const int id : {1, 2, 3, 4, 5}) coincident.Insert(id, 100 + id);
    model.AddElem(1, 1, FemModel::kSurfQuad4, Ids({1, 2, 3, 4}));                  // all paired
    model.AddElem(2, 1, FemModel::kSurfQuad4, Ids({1, 2, 3, 9}));                  // corner 9 not
    model.AddElem(3, 1, FemModel::kTriangle6, Ids({1, 2, 5, 7, 8, 9}));            // mid-sides not tested
    model.AddElem(4, 1, FemModel::kTet4, Ids({6, 7, 8, 9}));                       // other types always
    model.AddElem(5, 1, FemModel::kSurfQuad8, Ids({1, 2, 3, 9, 4, 4, 4, 4}));      // corner 9 not
    List<int> elems;
    elems.Append(77);   // appended to, not emptied
    model.CollectCoincidentElems(coincident, elems);
    Dict<int, int> got;
    for (const int id : elems) got.Insert(id);
    EXPECT_EQ(elems.Count(), 4);
    for (const int id : {77, 1, 3, 4}) EXPECT_TRUE(got.Contains(id)) << id;
}

TEST(FemEditCoincident, AverageNodeNormals)
{
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(2, 0, 0), 0);
    model.AddNode(3, Vec3D(0, 2, 0), 0);
    model.AddNode(4, Vec3D(1, 0, 0), 0);
    // (p0 - p1) x (p2 - p1): element 1 (2, 1, 3) gives (2,0,0) x (0,2,0) = +z, element 2
    // (3, 1, 2) gives -z, element 3 (1, 4, 2) is degenerate, element 4 has two nodes.
    model.AddElem(1, 1, FemModel::kSurfTriangle3, Ids({2, 1, 3}));
    model.AddElem(2, 1, FemModel::kSurfTriangle3, Ids({3, 1, 2}));
    model.AddElem(3, 1, FemModel::kSurfTriangle3, Ids({1, 4, 2}));
    model.AddElem(4, 1, FemModel::kSurfLine3, Ids({1, 2}));
    const List<int> elems = Ids({1, 2, 3, 4});

    FemModel::IdListMap around;
    auto list = [&](int node, std::initializer_list<int> elemIds) {
        around.Insert(node, elemIds);
    };
    list(1, {1, 2});      // normals cancel
    list(2, {1, 3});      // +z and a zero normal: mean (0, 0, 0.5), made a unit vector
    list(3, {1, 3, 4});   // mean (0, 0, 1/3)
    list(4, {3});         // zero

    Dict<int, Vec3D> directions;
    model.AverageNodeNormals(elems, around, directions);
    EXPECT_EQ(directions.Count(), 4);
    EXPECT_EQ(*directions.Lookup(1), Vec3D(0, 0, 0));
    EXPECT_EQ(*directions.Lookup(2), Vec3D(0, 0, 1));
    EXPECT_EQ(*directions.Lookup(3), Vec3D(0, 0, 1));
    EXPECT_EQ(*directions.Lookup(4), Vec3D(0, 0, 0));
}

}  // namespace
