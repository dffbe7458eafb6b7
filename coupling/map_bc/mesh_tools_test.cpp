/*
 * Builds small models whose answers are known beforehand and checks point location, boundary
 * extraction, closest-point queries and interpolation against them. Shape functions and nodal
 * positions written out here map natural coordinates to space, so the search under test has to
 * undo a mapping it did not supply. Each test fills its model and any results first and makes the
 * query object afterwards, because that object normally copies the model. Random points come from
 * fixed seeds, so a failure repeats. The last test takes its nodal stresses from a CalculiX run in
 * a scratch folder instead of a formula.
 */
#include "coupling/map_bc/mesh_tools.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include <unistd.h>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::MeshTools;
using KTools::Vec3D;

// ---- The test's own shape functions (standard forms over the classes' node numbering) -------

// Natural positions of the 20-node brick's nodes: corners by the bit rule (xi the highest bit),
// then the midpoints of the edges (0,1) (2,3) (4,5) (6,7) (0,2) (1,3) (4,6) (5,7) (0,4) (1,5)
// (2,6) (3,7).
const double kBrick20[20][3] = {
    {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},
    {-1, -1, 0},  {-1, 1, 0},  {1, -1, 0},  {1, 1, 0},  {-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1},
    {0, -1, -1},  {0, -1, 1},  {0, 1, -1},  {0, 1, 1},
};

// Writes twenty values to N in the order of kBrick20, which the callers rely on when they pair
// N[i] with node i.
void Brick20N(const Vec3D& s, double* N)
{
    const double x[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 20; ++i) {
        const double* p = kBrick20[i];
        if (i < 8) {
            // The last factor makes a corner function vanish at the mid-side nodes. For corner 0
            // at its own position the product is 0.125 * 8 = 1 and the factor 3 - 2 = 1. At node
            // 8, (-1, -1, 0), the product is 0.5 but the factor is 1 + 1 + 0 - 2 = 0.
            double prod = 0.125;
            for (int k = 0; k < 3; ++k) prod *= 1.0 + x[k] * p[k];
            N[i] = prod * (x[0] * p[0] + x[1] * p[1] + x[2] * p[2] - 2.0);
        } else {
            // A mid-side node has exactly one zero coordinate, the direction of its edge. That
            // direction gets the parabola 1 - x^2, which is 0 at both edge ends, and the other two
            // get linear factors. At the node itself this gives 0.25 * 1 * 2 * 2 = 1.
            double prod = 0.25;
            for (int k = 0; k < 3; ++k) prod *= p[k] == 0.0 ? 1.0 - x[k] * x[k] : 1.0 + x[k] * p[k];
            N[i] = prod;
        }
    }
}

// Volume coordinates (xi, eta, zeta, 1 - xi - eta - zeta); midsides on (0,1) (1,2) (0,2) (2,3)
// (1,3) (0,3).
void Tet10N(const Vec3D& s, double* N)
{
    const double L[4] = {s.x, s.y, s.z, 1.0 - s.x - s.y - s.z};
    const int mid[6][2] = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {0, 3}};
    // The factor 2L - 1 makes a corner function 0 halfway along an edge, where L = 0.5, while the
    // mid-side function there is 4 * 0.5 * 0.5 = 1.
    for (int i = 0; i < 4; ++i) N[i] = L[i] * (2 * L[i] - 1);
    for (int m = 0; m < 6; ++m) N[4 + m] = 4 * L[mid[m][0]] * L[mid[m][1]];
}

// Triangle coordinates (1 - xi - eta, eta, xi), zeta from -1 (corners 0-2) to 1 (corners 3-5);
// in-plane midsides on (0,1) (1,2) (2,0) below (6-8) and above (9-11); vertical midsides 12-14.
void Wedge15N(const Vec3D& s, double* N)
{
    // The order (1 - xi - eta, eta, xi) puts xi at corner 2, not corner 1. Wedge15Nodes uses the
    // same order, and swapping two entries in only one of them would pair functions with the wrong
    // nodes.
    const double L[3] = {1.0 - s.x - s.y, s.y, s.x};
    const double z = s.z;
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int i = 0; i < 3; ++i) {
        // The second term takes off half of the vertical mid-side function, so that the corner
        // function vanishes halfway up. With L = 1 it is 0.5 * 2 - 0 = 1 at z = -1, and 0.5 - 0.5
        // = 0 at z = 0.
        N[i] = 0.5 * L[i] * (2 * L[i] - 1) * (1 - z) - 0.5 * L[i] * (1 - z * z);
        N[i + 3] = 0.5 * L[i] * (2 * L[i] - 1) * (1 + z) - 0.5 * L[i] * (1 - z * z);
        N[6 + i] = 2 * L[pairs[i][0]] * L[pairs[i][1]] * (1 - z);
        N[9 + i] = 2 * L[pairs[i][0]] * L[pairs[i][1]] * (1 + z);
        N[12 + i] = L[i] * (1 - z * z);
    }
}

// Natural positions of the nodes, found as the points where a node's function is 1.
List<Vec3D> Tet10Nodes()
{
    // The entries follow the index order of Tet10N. The fourth corner is the origin, where the
    // dependent coordinate 1 - xi - eta - zeta is 1, and entry 4 is the midpoint of corners 0 and
    // 1.
    return {Vec3D(1, 0, 0),     Vec3D(0, 1, 0),   Vec3D(0, 0, 1),     Vec3D(0, 0, 0),   Vec3D(0.5, 0.5, 0),
            Vec3D(0, 0.5, 0.5), Vec3D(0.5, 0, 0.5), Vec3D(0, 0, 0.5), Vec3D(0, 0.5, 0), Vec3D(0.5, 0, 0)};
}

List<Vec3D> Wedge15Nodes()
{
    // (xi, eta) of triangle corners 0, 1, 2: L0 = 1 -> (0, 0); L1 = eta -> (0, 1); L2 = xi -> (1, 0).
    const Vec3D c[3] = {Vec3D(0, 0, 0), Vec3D(0, 1, 0), Vec3D(1, 0, 0)};
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    List<Vec3D> out;
    for (double z : {-1.0, 1.0})
        for (const Vec3D& p : c) out.Append(Vec3D(p.x, p.y, z));
    // This needs a second pass over z because the six corners come before the in-plane mid-sides
    // in the numbering. A single pass over both would interleave them and no longer match
    // Wedge15N.
    for (double z : {-1.0, 1.0})
        for (const auto& pr : pairs)
            out.Append(Vec3D(0.5 * (c[pr[0]].x + c[pr[1]].x), 0.5 * (c[pr[0]].y + c[pr[1]].y), z));
    for (const Vec3D& p : c) out.Append(Vec3D(p.x, p.y, 0.0));
    return out;
}

// Bends the element while keeping the mapping invertible. On [-1, 1] the diagonal derivative
// outweighs the others in each row: 2 against at most 0.5, 1.5 against 0.25 and 1 against 0.16, so
// two natural points never share a position. The terms are at most quadratic, which the three sets
// of shape functions reproduce exactly, so mapping through the nodes equals this function. Larger
// coefficients could fold the element and make the inverse ambiguous.
Vec3D Distort(const Vec3D& n)
{
    return Vec3D(2.0 * n.x + 0.15 * n.y * n.z + 0.1 * n.y * n.y, 1.5 * n.y + 0.1 * n.x * n.x - 0.05 * n.z,
                 n.z + 0.08 * n.x * n.y + 0.3);
}

// A model of one distorted element together with the forward mapping that belongs to it. The node
// positions are also kept in list order, so Map can work without asking the model.
struct Single {
    FemModel model;
    List<Vec3D> nodes;
    std::function<void(const Vec3D&, double*)> shape;
    int count = 0;

    // The order of naturalNodes must be the order in which fn writes its values, and also the
    // order the model expects for the element type. Node ids are the index plus one, and the
    // element id is 7, which the test expects back.
    Single(FemModel::ElemType type, const List<Vec3D>& naturalNodes, std::function<void(const Vec3D&, double*)> fn)
        : shape(std::move(fn)), count(naturalNodes.Count())
    {
        List<int> ids;
        for (int i = 0; i < count; ++i) {
            nodes.Append(Distort(naturalNodes[i]));
            model.AddNode(i + 1, nodes[i], 0);
            ids.Append(i + 1);
        }
        model.AddElem(7, 1, type, ids);
    }
    Vec3D Map(const Vec3D& s) const
    {
        // Sized for the largest element used here. The tetrahedron fills only 10 entries and the
        // wedge 15, and the loop stops at count, so the unset rest is not read.
        double N[20];
        shape(s, N);
        Vec3D x;
        for (int i = 0; i < count; ++i) {
            x.x += N[i] * nodes[i].x;
            x.y += N[i] * nodes[i].y;
            x.z += N[i] * nodes[i].z;
        }
        return x;
    }
};

List<Vec3D> Brick20Nodes()
{
    List<Vec3D> out;
    for (const auto& p : kBrick20) out.Append(Vec3D(p[0], p[1], p[2]));
    return out;
}

// Maps a random natural point to space with the functions above and expects the search to return
// the same natural coordinates. This ties together the node numbering, the axis directions and the
// convergence of the inversion, since a mismatch in one of them shifts the answer.
TEST(MeshToolsFindElement, RandomNaturalPointsAreFoundBack)
{
    std::mt19937 rng(70);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    struct Case {
        const char* name;
        FemModel::ElemType type;
        List<Vec3D> nodes;
        void (*fn)(const Vec3D&, double*);
        std::function<Vec3D()> sample;
    };
    // The range [-0.98, 0.98] keeps samples off the faces, where rounding could place a point just
    // outside and turn the exact distance 0 into a nearest-element answer.
    auto brick = [&] { return Vec3D(-0.98 + 1.96 * u(rng), -0.98 + 1.96 * u(rng), -0.98 + 1.96 * u(rng)); };
    auto tet = [&] {
        for (;;) {
            const Vec3D s(0.01 + 0.98 * u(rng), 0.01 + 0.98 * u(rng), 0.01 + 0.98 * u(rng));
            // Draws again until the fourth volume coordinate is above 0.01 too. Scaling a rejected
            // point instead would be possible, but redrawing keeps the samples uniform over the
            // tetrahedron.
            if (s.x + s.y + s.z < 0.99) return s;
        }
    };
    auto wedge = [&] {
        for (;;) {
            const Vec3D s(0.01 + 0.98 * u(rng), 0.01 + 0.98 * u(rng), -0.98 + 1.96 * u(rng));
            if (s.x + s.y < 0.99) return s;
        }
    };
    Case cases[] = {{"brick20", FemModel::kBrick20, Brick20Nodes(), Brick20N, brick},
                    {"tet10", FemModel::kTet10, Tet10Nodes(), Tet10N, tet},
                    {"wedge15", FemModel::kWedge15, Wedge15Nodes(), Wedge15N, wedge}};
    for (Case& c : cases) {
        Single one(c.type, c.nodes, c.fn);
        MeshTools tools(one.model);
        int failures = 0;
        for (int i = 0; i < 1000; ++i) {
            const Vec3D s = c.sample();
            const Vec3D p = one.Map(s);
            int id = -1;
            const KTools::ElemClass* ec = nullptr;
            Vec3D xi;
            double dist = -1.0;
            ASSERT_TRUE(tools.FindElement(p, id, ec, xi, dist, -1, true)) << c.name;
            EXPECT_EQ(id, 7);
            // Exact comparison is intended: a containing element reports 0 itself, not a small
            // computed distance.
            EXPECT_EQ(dist, 0.0);
            const double err = std::fmax(std::fabs(xi.x - s.x), std::fmax(std::fabs(xi.y - s.y), std::fabs(xi.z - s.z)));
            // The counter rises only for a point that misses the limit, and only the first four
            // are reported. One wrong shape function would otherwise print up to a thousand
            // messages for each element type.
            if (err > 1e-10 && ++failures < 5) ADD_FAILURE() << c.name << " point " << i << " natural error " << err;
        }
    }
}

// A straight brick20 on [0, 2] x [0, 1] x [0, 1]: the face xi = -1 is the plane x = 0.
TEST(MeshToolsFindElement, PointsOffAFlatFaceGetClampedCoordinatesAndDistance)
{
    FemModel model;
    List<int> ids;
    for (int i = 0; i < 20; ++i) {
        const double* p = kBrick20[i];
        // Natural coordinates map linearly here, x = 1 + xi and y = 0.5 + 0.5 eta, so the expected
        // answers can be written down: y = 0.3 belongs to eta = 2 * 0.3 - 1 = -0.4.
        model.AddNode(i + 1, Vec3D(1.0 + p[0], 0.5 + 0.5 * p[1], 0.5 + 0.5 * p[2]), 0);
        ids.Append(i + 1);
    }
    model.AddElem(3, 1, FemModel::kBrick20, ids);
    MeshTools tools(model);
    std::mt19937 rng(7);
    // Staying 0.05 away from the face's edges makes the closest point lie inside the face, so that
    // only xi is clamped.
    std::uniform_real_distribution<double> u(0.05, 0.95);
    for (int i = 0; i < 50; ++i) {
        const double y = u(rng), z = u(rng);
        int id = -1;
        const KTools::ElemClass* ec = nullptr;
        Vec3D xi;
        double dist = 0.0;
        // At x = -0.001 the unclamped xi would be -1.001. Clamped to -1 it gives the plane x = 0,
        // which is 0.001 away.
        ASSERT_TRUE(tools.FindElement(Vec3D(-1e-3, y, z), id, ec, xi, dist, -1, true));
        EXPECT_EQ(id, 3);
        EXPECT_NEAR(dist, 1e-3, 1e-8);
        EXPECT_NEAR(xi.x, -1.0, 1e-8);
        EXPECT_NEAR(xi.y, 2 * y - 1, 1e-8);
        EXPECT_NEAR(xi.z, 2 * z - 1, 1e-8);
        // A nearest-element answer must not be remembered as the last element hit. Only a point
        // really inside an element may set that shortcut.
        EXPECT_EQ(tools.lastElemId, -1);
    }
    int id = -1;
    const KTools::ElemClass* ec = nullptr;
    Vec3D xi;
    double dist = 0.0;
    // Far from the model there is no candidate at all, which is a plain false and not a very
    // distant nearest element.
    EXPECT_FALSE(tools.FindElement(Vec3D(50, 50, 50), id, ec, xi, dist, -1, true));
}

using KelTest::UnitBrickBlock;

// The block with every node id times `stride` (1: as made, dense; 1000: spread far apart).
FemModel SpreadIds(const FemModel& block, int stride)
{
    FemModel spread;
    for (auto it = block.nodes.Begin(); it.Valid(); it.Next())
        spread.AddNode(it.Key() * stride, it.Value().position, 0);
    for (auto it = block.elems.Begin(); it.Valid(); it.Next()) {
        List<int> nodes;
        // The connectivity has to be scaled by the same stride as the nodes, or the elements would
        // name ids that do not exist. Element ids, sections and types stay as they were.
        for (const int id : it.Value().nodes) nodes.Append(id * stride);
        spread.AddElem(it.Key(), it.Value().section, it.Value().type, nodes);
    }
    return spread;
}

// Copied or borrowed, over dense or spread node ids, the queries find each unit cell of a
// 3 x 2 x 4 block at its centre (distance 0, inside its corners) and its 52 outer faces.
TEST(MeshToolsElementIndex, FindsEveryCellCopiedOrBorrowedOverDenseOrSpreadIds)
{
    struct Case {
        int stride;
        bool borrow;
    };
    for (const Case c : {Case{1, false}, Case{1, true}, Case{1000, false}, Case{1000, true}}) {
        SCOPED_TRACE("stride " + std::to_string(c.stride) + (c.borrow ? ", borrowed" : ", copied"));
        // Declared before the query object, so it is destroyed after it. The borrowing cases hold
        // a reference to this model and need that order.
        const FemModel model = SpreadIds(UnitBrickBlock(3, 2, 4), c.stride);
        std::unique_ptr<MeshTools> tools = c.borrow ? std::make_unique<MeshTools>(MeshTools::Borrow{}, model)
                                                    : std::make_unique<MeshTools>(model);
        // Comparing addresses tells the two modes apart: a borrowed model is the caller's own
        // object, a copied one is not.
        EXPECT_EQ(&tools->model == &model, c.borrow);
        EXPECT_EQ(tools->BoundaryModel().elems.Count(), 2 * (3 * 2 + 2 * 4 + 3 * 4));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 4; ++k) {
                    const Vec3D centre(i + 0.5, j + 0.5, k + 0.5);
                    int id = -1;
                    const KTools::ElemClass* ec = nullptr;
                    Vec3D xi;
                    double dist = -1.0;
                    ASSERT_TRUE(tools->FindElement(centre, id, ec, xi, dist, -1, true));
                    EXPECT_EQ(dist, 0.0);
                    const FemModel::Elem* elem = model.FindElem(id);
                    ASSERT_NE(elem, nullptr);
                    // A unit cell's own nodes lie exactly 0.5 from its centre along each axis,
                    // while a neighbouring cell has nodes 1.5 away. This identifies the right cell
                    // without assuming how the block numbers its elements.
                    for (const int n : elem->nodes) {
                        const Vec3D p = model.FindNode(n)->position;
                        EXPECT_LE(std::abs(p.x - centre.x), 0.5);
                        EXPECT_LE(std::abs(p.y - centre.y), 0.5);
                        EXPECT_LE(std::abs(p.z - centre.z), 0.5);
                    }
                }
    }
}

TEST(MeshToolsBoundaryModel, BlockHasItsOuterFacesOnly)
{
    const int dims[][3] = {{1, 1, 1}, {2, 1, 1}, {3, 2, 4}};
    for (const auto& d : dims) {
        // The block is a temporary that dies at the end of this statement, which is fine only
        // because this constructor copies the model. The borrowing one would be left with a
        // dangling reference.
        MeshTools tools(UnitBrickBlock(d[0], d[1], d[2]));
        // Two opposite sides for each pair of dimensions: the 2 x 1 x 1 block gives 2 * (2 + 1 +
        // 2) = 10, since the face shared by the two cells is not on the boundary.
        const int expected = 2 * (d[0] * d[1] + d[1] * d[2] + d[0] * d[2]);
        EXPECT_EQ(tools.BoundaryModel().elems.Count(), expected);
        // The diagonal is measured per element, not over the whole block, so unit cells give the
        // square root of 3 for each of the three sizes.
        EXPECT_EQ(tools.MaxBoxDiag(), std::sqrt(3.0));
    }
    MeshTools single(UnitBrickBlock(1, 1, 1));
    for (int f = 0; f < 6; ++f) {
        // Face ids are ten times the element id plus the face number, so element 1 owns ids 10 to
        // 15.
        const FemModel::Elem* face = single.BoundaryModel().FindElem(10 + f);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->type, FemModel::kSurfQuad4);
    }
    EXPECT_EQ(single.BoundaryModel().nodes.Count(), 8);

    FemModel empty;
    MeshTools none(empty);
    // Without elements the statistics keep their starting values, which have the minimum above the
    // maximum. Code that uses them as search distances has to expect that.
    EXPECT_EQ(none.MaxBoxDiag(), 0.01);
    EXPECT_EQ(none.MinBoxDiag(), 1e32);
    int id = -1;
    const KTools::ElemClass* ec = nullptr;
    Vec3D xi;
    double dist = 0.0;
    EXPECT_FALSE(none.FindElement(Vec3D(0, 0, 0), id, ec, xi, dist, -1, true));
}

TEST(MeshToolsBoundaryModel, InterfacesBetweenSectionsStayOnBothSides)
{
    FemModel model = UnitBrickBlock(2, 1, 1);
    // The section is changed before the query object copies the model. The pair of cells has 10
    // outer faces, and the shared face now counts once for each side, which gives 12.
    model.FindElem(2)->section = 2;
    MeshTools tools(model);
    EXPECT_EQ(tools.BoundaryModel().elems.Count(), 12);
}

// Two straight brick20 cells side by side along x, T = a + b x at the nodes.
TEST(MeshToolsFields, LinearTemperatureIsExactInsideQuadraticElements)
{
    FemModel model;
    KTools::FemResults results;
    const double a = 20.0, b = 3.5;
    const KTools::ResultsId step{1, -1};
    int nodeId = 1;
    for (int cell = 0; cell < 2; ++cell) {
        List<int> ids;
        for (int i = 0; i < 20; ++i) {
            const double* p = kBrick20[i];
            // The product term warps the faces across x by the same amount in both cells, so they
            // still fit together at the interface. The temperature is set from the resulting x,
            // and because the shape functions sum to 1, interpolating a + b x at the nodes gives a
            // + b x at any point inside, whatever the distortion.
            const Vec3D x(cell * 1.0 + 0.5 * (1 + p[0]) + 0.05 * p[1] * p[2], 0.5 * (1 + p[1]), 0.5 * (1 + p[2]));
            model.AddNode(nodeId, x, 0);
            results.AddScalar(nodeId, 0, KTools::FemResults::kTemperature, a + b * x.x, step);
            ids.Append(nodeId++);
        }
        model.AddElem(cell + 1, 1, FemModel::kBrick20, ids);
    }
    MeshTools tools(model, &results);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-0.95, 0.95);
    const int st[2] = {1, -1};
    for (int i = 0; i < 200; ++i) {
        // Alternating between the cells means the element remembered from the previous query is
        // the wrong one each time, so the test also covers leaving that shortcut.
        const int cell = i % 2;
        const Vec3D s(u(rng), u(rng), u(rng));
        double N[20];
        Brick20N(s, N);
        Vec3D p;
        for (int n = 0; n < 20; ++n) {
            // The cells share no nodes: ids 1 to 20 belong to the first and 21 to 40 to the
            // second.
            const FemModel::Node* node = tools.model.FindNode(1 + 20 * cell + n);
            p.x += N[n] * node->position.x;
            p.y += N[n] * node->position.y;
            p.z += N[n] * node->position.z;
        }
        double temp = -1.0;
        ASSERT_TRUE(tools.GetTempAtPoint(p, temp, st, -1));
        EXPECT_NEAR(temp, a + b * p.x, 1e-12) << "cell " << cell << " last " << tools.lastElemId;
    }
    double untouched = 123.0;
    EXPECT_FALSE(tools.GetTempAtPoint(Vec3D(100, 0, 0), untouched, st, -1));
    EXPECT_EQ(untouched, 123.0);
}

TEST(MeshToolsFields, NodalValuesMidsideRuleAndMissingData)
{
    FemModel model;
    List<int> ids;
    for (int i = 0; i < 10; ++i) {
        // Nodes sit at their own natural positions, so natural coordinates and space coordinates
        // are the same in this element.
        model.AddNode(i + 1, Tet10Nodes()[i], 0);
        ids.Append(i + 1);
    }
    model.AddElem(1, 1, FemModel::kTet10, ids);
    KTools::FemResults results;
    const KTools::ResultsId step{1, -1};
    KTools::ColTensor s0, s1;
    s0[0] = 2.0;
    s1[0] = 4.0;
    s1[3] = 1.0;
    results.AddTensor(1, 0, KTools::FemResults::kStress, s0, step);
    results.AddTensor(2, 0, KTools::FemResults::kStress, s1, step);
    results.AddScalar(3, 0, KTools::FemResults::kTemperature, 50.0, step);
    MeshTools tools(model, &results);
    const int st[2] = {1, -1};
    List<KTools::ColTensor> values;
    // The result 0 reports a gap, yet the list is still filled with one entry per node. Nodes
    // without a value hold zeros, so a caller must look at the return value to tell a missing
    // stress from a true zero.
    EXPECT_EQ(tools.GetNodalStresses(1, values, st, false), 0);  // corners 3 and 4 have none
    ASSERT_EQ(values.Count(), 10);
    EXPECT_DOUBLE_EQ(values[4][0], 3.0);  // midside of (0, 1): the mean of its ends
    // Only s1 has component 3, so the mean is (0 + 1) / 2.
    EXPECT_DOUBLE_EQ(values[4][3], 0.5);
    EXPECT_DOUBLE_EQ(values[2][0], 0.0);
    EXPECT_EQ(tools.GetNodalStresses(99, values, st, false), -1);

    List<double> temps;
    EXPECT_TRUE(tools.GetNodalTemps(1, temps, st, false));
    EXPECT_DOUBLE_EQ(temps[2], 50.0);
    EXPECT_DOUBLE_EQ(temps[0], 0.0);

    // At node 2's position the stress is node 2's.
    double stress[6] = {};
    // At a node its own shape function is 1 and the others are 0, so the zeros standing in for the
    // missing corners do not disturb the result.
    ASSERT_TRUE(tools.GetStressAtPoint(Vec3D(0, 1, 0), stress, st, -1, true));
    EXPECT_NEAR(stress[0], 4.0, 1e-9);
}

TEST(MeshToolsFindElement, CollapsedBricksAreSearchedAsTetAndWedge)
{
    // Nodes 2 = 3 and 4 = 5 = 6 = 7: the tetrahedron on nodes 0, 1, 2, 4.
    FemModel model;
    model.AddNode(1, Vec3D(0, 0, 0), 0);
    model.AddNode(2, Vec3D(0, 0, 1), 0);
    model.AddNode(3, Vec3D(0, 1, 0), 0);
    model.AddNode(5, Vec3D(1, 0, 0), 0);
    // The repeated ids are what marks the collapse. Id 4 is never used, so positions in this list
    // and node ids must not be confused: position 4 holds node 5.
    model.AddElem(1, 1, FemModel::kBrick8, List<int>{1, 2, 3, 3, 5, 5, 5, 5});
    KTools::FemResults results;
    const KTools::ResultsId step{1, -1};
    for (int n : {1, 2, 3, 5}) results.AddScalar(n, 0, KTools::FemResults::kTemperature, 10.0 * n, step);
    MeshTools tools(model, &results);
    const int st[2] = {1, -1};
    double temp = 0.0;
    // Four brick nodes coincide here, so a whole face of the brick maps to this one point and its
    // own mapping cannot be inverted. The tetrahedron has a unique answer.
    ASSERT_TRUE(tools.GetTempAtPoint(Vec3D(1, 0, 0), temp, st, -1));
    EXPECT_NEAR(temp, 50.0, 1e-9);
    ASSERT_TRUE(tools.GetTempAtPoint(Vec3D(0.2, 0.2, 0.2), temp, st, -1));
    // From 10 at the origin the temperature rises by 10 along z, 20 along y and 40 along x, so the
    // expected value is 10 + 2 + 4 + 8 = 24.
    EXPECT_NEAR(temp, 10.0 + 0.2 * 10 + 0.2 * 20 + 0.2 * 40, 1e-9);  // linear in the tetrahedron
}

}  // namespace

namespace {

TEST(MeshToolsBoundaryQueries, ClosestPointNearestNodeAndFaceSets)
{
    MeshTools cube(UnitBrickBlock(1, 1, 1));
    Vec3D closest(-7, -7, -7);
    // The point is 0.05 above the top face, well within the smallest element diagonal of about
    // 1.73 that limits this query. The point (9, 9, 9) below is about 13.9 away and finds nothing.
    ASSERT_TRUE(cube.ClosestBoundaryPoint(Vec3D(0.3, 0.4, 1.05), closest));
    EXPECT_NEAR(closest.x, 0.3, 1e-6);
    EXPECT_NEAR(closest.y, 0.4, 1e-6);
    EXPECT_NEAR(closest.z, 1.0, 1e-9);
    Vec3D untouched(-7, -7, -7);
    EXPECT_FALSE(cube.ClosestBoundaryPoint(Vec3D(9, 9, 9), untouched));
    EXPECT_EQ(untouched.x, -7.0);

    // A point at a face node: that node's natural coordinates, which map back onto it.
    const FemModel::Elem* top = nullptr;
    // Finds the top face by its coordinates, not by an assumed face number. The pointer kept
    // refers to an element inside the boundary model, so it is usable only while cube lives.
    for (auto it = cube.BoundaryModel().elems.Begin(); it.Valid(); it.Next()) {
        bool allTop = true;
        for (int id : it.Value().nodes) allTop = allTop && cube.BoundaryModel().FindNode(id)->position.z == 1.0;
        if (allTop) top = &it.Value();
    }
    ASSERT_NE(top, nullptr);
    const KTools::ElemClass* ec = nullptr;
    const KTools::SurfElemClass* sc = nullptr;
    ASSERT_EQ(FemModel::GetElemClass(top->type, ec, sc), 2);
    List<Vec3D> points;
    for (int id : top->nodes) points.Append(cube.BoundaryModel().FindNode(id)->position);
    const Vec3D nat = cube.ProjectOnFace(sc, top->type, points, points[2]);
    const Vec3D back = MeshTools::FacePosition(sc, nat, points, false);
    EXPECT_NEAR(back.x, points[2].x, 1e-12);
    EXPECT_NEAR(back.y, points[2].y, 1e-12);

    // Face sets: three corners of the top face do not take it, all four do; the set is emptied.
    KTools::Set<int> set;
    for (int i = 0; i < 3; ++i) set.Insert(top->nodes[i]);
    List<FemModel::Elem> faces;
    KTools::Dict<int, FemModel::Node> nodes;
    cube.GetFacesOnNodeSet(set, faces, nodes);
    EXPECT_EQ(faces.Count(), 0);
    // The nodes of the set are copied out even when no face is complete, so a node result does not
    // imply a face result.
    EXPECT_EQ(nodes.Count(), 3);
    EXPECT_EQ(set.Count(), 0);
    // The first call emptied the set, so the three earlier corners have to be inserted again along
    // with the fourth.
    for (int i = 0; i < 4; ++i) set.Insert(top->nodes[i]);
    cube.GetFacesOnNodeSet(set, faces, nodes);
    ASSERT_EQ(faces.Count(), 1);
    EXPECT_EQ(faces[0].id, top->id);

    List<int> ids;
    ASSERT_TRUE(cube.GetNodeFaces(top->nodes[0], ids));
    EXPECT_EQ(ids.Count(), 3);  // a cube corner touches three faces
    EXPECT_FALSE(cube.GetNodeFaces(999, ids));
    ASSERT_TRUE(cube.GetFaceNodes(top->id, ids));
    // The same list served the earlier calls, and four entries mean their ids were not kept in
    // front of these.
    EXPECT_EQ(ids.Count(), 4);
    // Id 1 is the solid element. It is not a face id, since faces of element 1 start at 10.
    EXPECT_FALSE(cube.GetFaceNodes(1, ids));

    // A surface node's coordinates; a node off the boundary model leaves the point alone.
    Vec3D at(-7, -7, -7);
    ASSERT_TRUE(cube.GetSurfaceNode(top->nodes[0], at));
    EXPECT_EQ(at.z, 1.0);
    EXPECT_EQ(at.x, cube.model.FindNode(top->nodes[0])->position.x);
    Vec3D off(-7, -7, -7);
    EXPECT_FALSE(cube.GetSurfaceNode(999, off));
    EXPECT_EQ(off.x, -7.0);
}

TEST(MeshToolsBoundaryQueries, NearestNodeSkipsMidsideNodes)
{
    FemModel model;
    List<int> ids;
    for (int i = 0; i < 10; ++i) {
        model.AddNode(i + 1, Tet10Nodes()[i], 0);
        ids.Append(i + 1);
    }
    model.AddElem(1, 1, FemModel::kTet10, ids);
    MeshTools tools(model);
    EXPECT_EQ(tools.BoundaryModel().elems.Count(), 4);
    const Vec3D mid = Tet10Nodes()[4];  // node 5, between corners 1 and 2
    EXPECT_EQ(tools.NearestBoundaryNode(mid, false), 5);
    const int corner = tools.NearestBoundaryNode(mid, true);
    EXPECT_TRUE(corner == 1 || corner == 2) << corner;
    FemModel empty;
    MeshTools none(empty);
    EXPECT_EQ(none.NearestBoundaryNode(mid, false), -1);
}

}  // namespace

namespace {

// A bar of two 20-node bricks, [0, 2] x [0, 1] x [0, 1], symmetry supports on x = 0, y = 0 and
// z = 0 and an axial force P = p A (A = 1) on x = 2, solved by CalculiX: a uniaxial stress that
// quadratic bricks hold exactly, sigma_xx = P / A = p everywhere, every other component 0.
// The reduced-integration form C3D20R is analysed: its nodal stresses come out uniform (to the
// program's six printed digits), while the full-integration C3D20 extrapolates to corner and
// mid-side values 1e-4 apart, which the quadratic interpolation would carry into the check.
TEST(MeshToolsFields, StressOfAnAnalysedBarIsUniaxial)
{
    // FAIL leaves the test at once, so a machine without the solver reports a failure instead of
    // silently skipping the check.
    if (KTools::FindProgram("ccx").empty()) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's folder. A
    // folder left behind under the same id is removed before use.
    const fs::path dir = fs::temp_directory_path() / ("kel_meshtools_ccx_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // CalculiX's C3D20 node order by natural position.
    const int ccxPos[20][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
                               {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1},  {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
                               {0, 1, 1},    {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},   {-1, 1, 0}};
    const double p = 100.0;
    std::map<std::tuple<int, int, int>, int> ids;  // half-unit grid point -> node id
    FemModel model;
    std::ostringstream elems;
    auto node = [&](double x, double y, double z) {
        // Corners and mid-side nodes fall on multiples of 0.5, so doubling gives whole numbers,
        // and rounding makes a safe map key from floating-point coordinates. The eight nodes
        // between the bricks get the same key from both cells and are therefore shared, which
        // joins the bar.
        const auto key = std::make_tuple(int(std::lround(2 * x)), int(std::lround(2 * y)), int(std::lround(2 * z)));
        auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        const int id = int(ids.size()) + 1;
        ids[key] = id;
        model.AddNode(id, Vec3D(x, y, z), 0);
        return id;
    };
    for (int cell = 0; cell < 2; ++cell) {
        auto at = [&](double a, double b, double c) { return node(cell + 0.5 * (1 + a), 0.5 * (1 + b), 0.5 * (1 + c)); };
        elems << cell + 1;
        // The element id and the first 15 nodes make sixteen entries, so the break comes before k
        // = 15.
        for (int k = 0; k < 20; ++k)  // a data line holds at most sixteen entries
            elems << (k == 15 ? ",\n" : ", ") << at(ccxPos[k][0], ccxPos[k][1], ccxPos[k][2]);
        elems << "\n";
        List<int> ours;
        // Asks for the same positions in the other node order. The lookup returns the existing
        // ids, so the solver's results can be stored under the ids this model uses.
        for (const auto& q : kBrick20) ours.Append(at(q[0], q[1], q[2]));
        model.AddElem(cell + 1, 1, FemModel::kBrick20, ours);
    }
    {
        // The enclosing block closes the stream, and so writes out its buffer, before the solver
        // opens the file.
        std::ofstream inp(dir / "bar.inp");
        inp.precision(17);
        inp << "*NODE\n";
        for (const auto& [key, id] : ids)
            inp << id << ", " << std::get<0>(key) / 2.0 << ", " << std::get<1>(key) / 2.0 << ", " << std::get<2>(key) / 2.0 << "\n";
        inp << "*ELEMENT, TYPE=C3D20R, ELSET=EALL\n" << elems.str() << "*BOUNDARY\n";
        for (const auto& [key, id] : ids) {
            if (std::get<0>(key) == 0) inp << id << ", 1, 1\n";
            if (std::get<1>(key) == 0) inp << id << ", 2, 2\n";
            if (std::get<2>(key) == 0) inp << id << ", 3, 3\n";
        }
        inp << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
            << "*STEP\n*STATIC\n*CLOAD\n";
        // The consistent nodal forces of a uniform traction on an eight-node face: -1/12 of the
        // force at each corner, 1/3 at each mid-side node.
        for (const auto& [key, id] : ids) {
            if (std::get<0>(key) != 4) continue;
            // On this face a corner has both doubled coordinates even, and a mid-side node has one
            // odd. The forces add up to 4 * (-100 / 12) + 4 * (100 / 3) = 100, the whole of P.
            const bool corner = std::get<1>(key) % 2 == 0 && std::get<2>(key) % 2 == 0;
            inp << id << ", 1, " << (corner ? -p / 12.0 : p / 3.0) << "\n";
        }
        inp << "*EL FILE\nS\n*END STEP\n";
    }
    // The program writes beside its working directory: run it inside the scratch folder.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    const KTools::ChildOutcome run = KTools::RunChild({"ccx", "-i", "bar"}, (dir / "ccx.log").string());
    // Restored before the assertions, because a failing one leaves the test and would strand later
    // tests in the scratch folder. Such a failure also skips the removal further down, so the
    // solver's log stays for inspection.
    fs::current_path(previous);
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_EQ(run.exitStatus, 0) << "signal " << run.signal;

    // Nodal stresses: the " -1" records of the STRESS block, node id in columns 4-13, then six
    // values of twelve columns each.
    KTools::FemResults results;
    const KTools::ResultsId step{1, -1};
    std::ifstream frd(dir / "bar.frd");
    std::string line;
    bool inStress = false;
    int read = 0;
    while (std::getline(frd, line)) {
        // Other blocks of the file use the same record marks, so values are read only after the
        // stress heading and reading stops at that block's end mark.
        if (line.rfind(" -4  STRESS", 0) == 0) inStress = true;
        else if (inStress && line.rfind(" -3", 0) == 0) break;
        else if (inStress && line.rfind(" -1", 0) == 0 && line.size() >= 13 + 72) {
            KTools::ColTensor t;
            // Cuts by column and not by blanks, since a negative number can fill its field and
            // touch the one before it. Component c starts at offset 13 + 12c, so the last ends at
            // 85, the length required above.
            for (int c = 0; c < 6; ++c) t[c] = std::strtod(line.substr(13 + 12 * c, 12).c_str(), nullptr);
            results.AddTensor(std::atoi(line.substr(3, 10).c_str()), 0, KTools::FemResults::kStress, t, step);
            ++read;
        }
    }
    // Guards against a changed file layout: records that were not recognised would otherwise
    // surface only as wrong stresses later.
    ASSERT_EQ(read, int(ids.size()));
    fs::remove_all(dir);

    MeshTools tools(model, &results);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int st[2] = {1, -1};
    for (int i = 0; i < 50; ++i) {
        double stress[6] = {};
        ASSERT_TRUE(tools.GetStressAtPoint(Vec3D(2 * u(rng), u(rng), u(rng)), stress, st, -1, true));
        // The allowance of 0.01 on a stress of 100 leaves room for the rounding of the printed
        // values, which interpolation carries along.
        EXPECT_NEAR(stress[0], p, 1e-4 * p);
        for (int c = 1; c < 6; ++c) EXPECT_NEAR(stress[c], 0.0, 1e-4 * p);
    }
}

}  // namespace
