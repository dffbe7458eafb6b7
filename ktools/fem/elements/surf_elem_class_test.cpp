/*
 * Checks the surface element classes against values known independently of them: hand-typed node
 * coordinates, closed-form integrals, finite differences and the planar element classes. A shared
 * table of cases drives the tests that apply to all the classes, and a failing class is named
 * through the trace message. Three-, four-, six- and eight-node faces go through the same steps,
 * while the three-node line often has its own expectations because it has no second tangent and so
 * no area. The element objects are constant and each random test seeds its own generator, so the
 * tests do not depend on the order in which they run.
 */
#include "ktools/fem/elements/surf_elem_class.hpp"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/elements/ec_quadrilateral.hpp"
#include "ktools/fem/elements/ec_triangle.hpp"
#include "ktools/fem/elements/sec_line3.hpp"
#include "ktools/fem/elements/sec_quadrilateral.hpp"
#include "ktools/fem/elements/sec_triangle.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::SurfElemClass;
using KTools::Vec2D;
using KTools::Vec3D;
using KelTest::Near;

// The case table holds references to these objects, and several tests recognise a class by
// comparing addresses with them. A case must therefore name these very objects; a second instance
// of the same class would miss those branches.
const KTools::SECTriangle3 kSTri3;
const KTools::SECTriangle6 kSTri6;
const KTools::SECQuadrilateral4 kSQuad4;
const KTools::SECQuadrilateral8 kSQuad8;
const KTools::SECLine3 kLine3;

// Filled by position, so the order of the members must match the rows in Cases(). The class is
// held by reference and must outlive the table.
struct SurfCase {
    const char* name;
    const SurfElemClass& cls;
    int nodes;
    int corners;
    // Zero for the line, although its edge table still answers for indices 0 and 1; see
    // CountsAndRows.
    int edges;
    // Natural node coordinates, typed here from the element library's definition.
    std::vector<Vec2D> nat;
    // Selects the area of the natural domain in the flat-face tests, 1/2 or 4. The line also
    // carries false, but those tests skip it before the flag is read.
    bool triangle;
};

const std::vector<SurfCase>& Cases()
{
    static const std::vector<SurfCase> cases = {
        {"SECTriangle3", kSTri3, 3, 3, 3, {{0, 0}, {1, 0}, {0, 1}}, true},
        {"SECTriangle6", kSTri6, 6, 3, 3, {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}, true},
        {"SECQuadrilateral4", kSQuad4, 4, 4, 4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, false},
        {"SECQuadrilateral8", kSQuad8, 8, 4, 4,
         {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}, false},
        {"SECLine3", kLine3, 3, 2, 0, {{-1, 0}, {1, 0}, {0, 0}}, false},
    };
    return cases;
}

// Sizes the stack buffers for the largest class, so one buffer serves whichever case is running.
constexpr int kMax = SurfElemClass::kMaxNodes;

// The range reaches past [-1, 1] on purpose of coverage: the shape functions are polynomials, so
// their identities must hold outside the element too. The generator is passed by reference so that
// successive calls give new points, and the braced return draws x before y.
Vec2D RandomPoint(std::mt19937& rng)
{
    std::uniform_real_distribution<double> coord(-1.2, 1.2);
    return {coord(rng), coord(rng)};
}

Vec3D Lift(Vec2D p) { return {p.x, p.y, 0.0}; }

// Places each class's nodes on a flat face in space: natural (xi, eta) -> o + xi u + eta v.
std::vector<Vec3D> FlatNodes(const SurfCase& c, const Vec3D& o, const Vec3D& u, const Vec3D& v)
{
    // For example, with o = (3, -1, 2), u = (1.5, 0.5, -0.25) and v = (-0.2, 2, 0.8), the
    // quadrilateral corner (-1, -1) lands at o - u - v = (1.7, -3.5, 1.45). The map is affine, so
    // the tangents are the same at each natural point, which the area and load tests rely on.
    std::vector<Vec3D> x;
    for (const Vec2D& p : c.nat) x.push_back(o + p.x * u + p.y * v);
    return x;
}


// ----- Shape functions and their derivatives -----

TEST(SurfElemClassShapes, SumToOneAndInterpolateTheirNodes)
{
    std::mt19937 rng(11);
    for (const SurfCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 1000; ++trial) {
            double N[kMax];
            // The returned count is asserted rather than expected: the sum below reads that many
            // entries, and going on with a wrong count could read unset values.
            ASSERT_EQ(c.cls.ShapeFunctions2D(RandomPoint(rng), N), c.nodes);
            double sum = 0.0;
            for (int i = 0; i < c.nodes; ++i) sum += N[i];
            ASSERT_TRUE(Near(sum, 1.0, 0.0, 1e-12));
        }
        for (int j = 0; j < c.nodes; ++j) {
            // The coordinates are compared exactly and by index, so this pins the local node order
            // as well as the positions. The interpolation check below then requires function i to
            // be 1 at its own node and 0 at the others.
            EXPECT_EQ(c.cls.NodeNatCoords(j), c.nat[j]) << "node " << j;
            double N[kMax];
            c.cls.ShapeFunctions(Lift(c.nat[j]), N);
            for (int i = 0; i < c.nodes; ++i) EXPECT_TRUE(Near(N[i], i == j ? 1.0 : 0.0, 0.0, 1e-15)) << i << " at " << j;
        }
    }
}

// The surface and planar classes must agree to the last bit, not just within a tolerance.
// Rearranging the arithmetic in only one of a pair can fail this test even when the formulas stay
// mathematically equal. The line has no partner in the list.
TEST(SurfElemClassShapes, PlanarTwinsGiveTheSameValues)
{
    const KTools::ECTriangle3 tri3;
    const KTools::ECTriangle6 tri6;
    const KTools::ECQuadrilateral4 quad4;
    const KTools::ECQuadrilateral8 quad8;
    const std::pair<const SurfElemClass*, const KTools::ElemClass*> kTwins[] = {
        {&kSTri3, &tri3}, {&kSTri6, &tri6}, {&kSQuad4, &quad4}, {&kSQuad8, &quad8}};
    std::mt19937 rng(12);
    for (const auto& [surf, planar] : kTwins) {
        SCOPED_TRACE(::testing::Message() << "nodes " << surf->NumNodes());
        for (int trial = 0; trial < 50; ++trial) {
            const Vec3D p = Lift(RandomPoint(rng));
            double a[kMax];
            double b[kMax];
            double da[kMax][3];
            double db[kMax][3];
            surf->ShapeFunctions(p, a);
            planar->ShapeFunctions(p, b);
            surf->ShapeDerivatives(p, da);
            planar->ShapeDerivatives(p, db);
            // Only the first two derivative columns are compared. The buffers start uninitialised
            // and the third column is not written by every class, so reading it here would compare
            // garbage.
            for (int i = 0; i < surf->NumNodes(); ++i) {
                EXPECT_EQ(a[i], b[i]);
                EXPECT_EQ(da[i][0], db[i][0]);
                EXPECT_EQ(da[i][1], db[i][1]);
            }
            EXPECT_EQ(surf->IsInside(p, 0.0), planar->IsInside(p, 0.0));
            EXPECT_EQ(surf->ClampToElem(p), planar->ClampToElem(p));
        }
        for (int e = 0; e < surf->NumEdges(); ++e)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(surf->EdgeNodes(e)[k], planar->EdgeNodes(e)[k]);
        // Runs past both ends of the node range, so the answers for corners and for indices that
        // name no node must agree as well.
        for (int node = -1; node < 10; ++node) {
            int s1, s2, p1, p2;
            surf->MidsideEnds(node, s1, s2);
            planar->MidsideEnds(node, p1, p2);
            EXPECT_EQ(s1, p1);
            EXPECT_EQ(s2, p2);
        }
    }
}

TEST(SurfElemClassShapes, DerivativesEqualCentralDifferences)
{
    std::mt19937 rng(13);
    // Along either natural axis these functions are at most quadratic, so a central difference has
    // no truncation error and only rounding remains, roughly 1e-16 / 1e-5 = 1e-11. That is well
    // inside the 1e-7 allowed below; a much smaller step would let rounding grow towards it.
    const double h = 1e-5;
    for (const SurfCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 200; ++trial) {
            const Vec2D p = RandomPoint(rng);
            double dN[kMax][2];
            double d2N[kMax][3];
            ASSERT_EQ(c.cls.ShapeDerivatives2D(p, dN), c.nodes);
            ASSERT_EQ(c.cls.SecondDerivatives2D(p, d2N), c.nodes);
            double Nxp[kMax], Nxm[kMax], Nyp[kMax], Nym[kMax];
            c.cls.ShapeFunctions2D({p.x + h, p.y}, Nxp);
            c.cls.ShapeFunctions2D({p.x - h, p.y}, Nxm);
            c.cls.ShapeFunctions2D({p.x, p.y + h}, Nyp);
            c.cls.ShapeFunctions2D({p.x, p.y - h}, Nym);
            double dxp[kMax][2], dxm[kMax][2], dyp[kMax][2], dym[kMax][2];
            c.cls.ShapeDerivatives2D({p.x + h, p.y}, dxp);
            c.cls.ShapeDerivatives2D({p.x - h, p.y}, dxm);
            c.cls.ShapeDerivatives2D({p.x, p.y + h}, dyp);
            c.cls.ShapeDerivatives2D({p.x, p.y - h}, dym);
            for (int i = 0; i < c.nodes; ++i) {
                ASSERT_TRUE(Near(dN[i][0], (Nxp[i] - Nxm[i]) / (2 * h), 0.0, 1e-7)) << i;
                ASSERT_TRUE(Near(dN[i][1], (Nyp[i] - Nym[i]) / (2 * h), 0.0, 1e-7)) << i;
                ASSERT_TRUE(Near(d2N[i][0], (dxp[i][0] - dxm[i][0]) / (2 * h), 0.0, 1e-7)) << i;
                ASSERT_TRUE(Near(d2N[i][1], (dyp[i][1] - dym[i][1]) / (2 * h), 0.0, 1e-7)) << i;
                // Column order is xi-xi, eta-eta, then mixed. The mixed entry is checked by
                // differencing the xi derivative along eta.
                ASSERT_TRUE(Near(d2N[i][2], (dyp[i][0] - dym[i][0]) / (2 * h), 0.0, 1e-7)) << i;
            }
        }
    }
}

TEST(SurfElemClassShapes, SecondDerivativeValuesNamedForTheClasses)
{
    double d2[kMax][3];
    kSTri6.SecondDerivatives(Vec3D(0.3, 0.1, 0), d2);
    // Rows are nodes. Node 3 has N = 4 xi (1 - xi - eta), which gives -8, 0 and -4. Each column
    // adds up to zero, as it must when the functions sum to one; the first is 4 + 4 - 8. The
    // values are constant, so the chosen point does not matter.
    const double tri6[6][3] = {{4, 4, 4}, {4, 0, 0}, {0, 4, 0}, {-8, 0, -4}, {0, 0, 4}, {0, -8, -4}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(d2[i][k], tri6[i][k]) << i << "," << k;
    kSQuad4.SecondDerivatives(Vec3D(0.3, 0.1, 0), d2);
    const double mixed[4] = {0.25, -0.25, 0.25, -0.25};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d2[i][0], 0.0);
        EXPECT_EQ(d2[i][1], 0.0);
        EXPECT_EQ(d2[i][2], mixed[i]);
    }
    // The end functions are xi (xi - 1) / 2 and xi (xi + 1) / 2 and the middle one is 1 - xi^2,
    // hence 1, 1 and -2.
    kLine3.SecondDerivatives(Vec3D(0.7, 0.4, 0), d2);
    EXPECT_EQ(d2[0][0], 1.0);
    EXPECT_EQ(d2[1][0], 1.0);
    EXPECT_EQ(d2[2][0], -2.0);
    kSTri3.SecondDerivatives(Vec3D(0.7, 0.4, 0), d2);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(d2[i][k], 0.0);
}

TEST(SurfElemClassShapes, LineWritesEveryDerivativeColumn)
{
    double dN[3][3];
    // The 99 marks make an unwritten column visible: the zeros expected below can only come from
    // the call.
    for (auto& row : dN) row[0] = row[1] = row[2] = 99.0;
    kLine3.ShapeDerivatives(Vec3D(0.25, 0.5, 0.5), dN);
    // At xi = 0.25 the derivatives are xi - 1/2 = -0.25, xi + 1/2 = 0.75 and -2 xi = -0.5. The eta
    // and zeta passed in must have no effect.
    const double dxi[3] = {0.25 - 0.5, 0.25 + 0.5, -0.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(dN[i][0], dxi[i]);
        EXPECT_EQ(dN[i][1], 0.0);
        EXPECT_EQ(dN[i][2], 0.0);
    }
    // The quadrilateral leaves the third column as it was.
    double dq[4][3];
    for (auto& row : dq) row[2] = 99.0;
    kSQuad4.ShapeDerivatives(Vec3D(0.25, 0.5, 0), dq);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dq[i][2], 99.0);
}

TEST(SurfElemClassShapes, CornerFunctionsAreTheLinearOnes)
{
    std::mt19937 rng(14);
    for (int trial = 0; trial < 20; ++trial) {
        const Vec2D p = RandomPoint(rng);
        double N[kMax];
        // The casts give the braced list one element type; pointers to two different classes would
        // leave the loop nothing to deduce. The six-node triangle must return the three linear
        // corner functions here, not its quadratic ones.
        for (const SurfElemClass* tri : {static_cast<const SurfElemClass*>(&kSTri3), static_cast<const SurfElemClass*>(&kSTri6)}) {
            ASSERT_EQ(tri->CornerShapeFunctions(Lift(p), N), 3);
            EXPECT_DOUBLE_EQ(N[0], 1.0 - p.x - p.y);
            EXPECT_DOUBLE_EQ(N[1], p.x);
            EXPECT_DOUBLE_EQ(N[2], p.y);
        }
        for (const SurfElemClass* quad : {static_cast<const SurfElemClass*>(&kSQuad4), static_cast<const SurfElemClass*>(&kSQuad8)}) {
            ASSERT_EQ(quad->CornerShapeFunctions(Lift(p), N), 4);
            EXPECT_DOUBLE_EQ(N[0], (1 - p.x) * (1 - p.y) / 4);
            EXPECT_DOUBLE_EQ(N[2], (1 + p.x) * (1 + p.y) / 4);
        }
        ASSERT_EQ(kLine3.CornerShapeFunctions(Lift(p), N), 2);
        EXPECT_DOUBLE_EQ(N[0], (1 - p.x) / 2);
        EXPECT_DOUBLE_EQ(N[1], (1 + p.x) / 2);
    }
}

// ----- Nodes, domain and tables -----

TEST(SurfElemClassNodes, ExactNodeTest)
{
    struct AtNodeCase {
        const SurfElemClass& cls;
        Vec2D nat;
        bool atNode;
    };
    // The match has no tolerance: 1 - 1e-16 rounds to the largest double below 1 and is already
    // off the node, and so is 1e-300 in place of 0. The line compares xi alone, so (-1, -4) counts
    // as its first node. The point (0, -1) is a node only where the class has mid-side nodes.
    const AtNodeCase kCases[] = {
        {kSQuad4, {0, -1}, false}, {kSQuad8, {0, -1}, true},   {kSQuad8, {-1, 0}, true},
        {kSQuad4, {1, 1}, true},   {kSQuad4, {1, 1 - 1e-16}, false},
        {kSTri3, {0.5, 0.5}, false}, {kSTri6, {0.5, 0.5}, true}, {kSTri6, {0, 1}, true},
        {kSTri3, {0, 1e-300}, false},
        {kLine3, {0, 0.75}, true},  {kLine3, {-1, -4}, true},  {kLine3, {0.5, 0}, false},
    };
    for (const AtNodeCase& k : kCases) {
        SCOPED_TRACE(::testing::Message() << "nodes " << k.cls.NumNodes() << " at " << k.nat.x << "," << k.nat.y);
        EXPECT_EQ(k.cls.IsAtNode(k.nat), k.atNode);
    }
}

TEST(SurfElemClassNodes, AnyOtherIndexGivesTheOrigin)
{
    for (const SurfCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The origin is also a real node position, node 0 of the triangles and node 2 of the line,
        // so a caller cannot recognise a bad index from the result and must check the range
        // itself.
        EXPECT_EQ(c.cls.NodeNatCoords(9), Vec2D(0, 0));
        EXPECT_EQ(c.cls.NodeNatCoords(-1), Vec2D(0, 0));
        EXPECT_EQ(c.cls.NodeNatCoords(c.nodes), Vec2D(0, 0));
    }
}

TEST(SurfElemClassNodes, CountsAndRows)
{
    for (const SurfCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cls.NumNodes(), c.nodes);
        EXPECT_EQ(c.cls.NumCorners(), c.corners);
        EXPECT_EQ(c.cls.NumEdges(), c.edges);
        EXPECT_EQ(c.cls.NumFaces(), 1);
        for (int i = 0; i < c.nodes; ++i) EXPECT_EQ(c.cls.FaceNodes(0)[i], i);
        for (int i = 0; i < c.corners; ++i) EXPECT_EQ(c.cls.FaceCorners(0)[i], i);
    }
    // The line's corner row is its node row: (0, 1, 2), of which two entries count.
    EXPECT_EQ(kLine3.FaceCorners(0)[2], 2);
    // The line's two edge rows hold one end node each, closed by -1, even though NumEdges()
    // reports zero. Code that walks edges by the count never reaches them.
    EXPECT_EQ(kLine3.EdgeNodes(0)[0], 0);
    EXPECT_EQ(kLine3.EdgeNodes(0)[1], -1);
    EXPECT_EQ(kLine3.EdgeNodes(1)[0], 1);
    EXPECT_EQ(kLine3.EdgeNodes(1)[1], -1);
    EXPECT_EQ(kSTri6.EdgeNodes(1)[2], 4);

    // Starting from -5 shows that both outputs are written on each kind of answer. A corner of the
    // six-node triangle gives 0 and 0, the line gives its ends 0 and 1 even when asked about an
    // end node, and a true mid-side node gives its neighbours: node 5 at (0, 0.5) lies between
    // nodes 2 and 0.
    int e1 = -5, e2 = -5;
    kLine3.MidsideEnds(0, e1, e2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 1);
    kLine3.MidsideEnds(2, e1, e2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 1);
    kSTri6.MidsideEnds(0, e1, e2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    kSTri6.MidsideEnds(5, e1, e2);
    EXPECT_EQ(e1, 2);
    EXPECT_EQ(e2, 0);
    kSQuad8.MidsideEnds(6, e1, e2);
    EXPECT_EQ(e1, 2);
    EXPECT_EQ(e2, 3);
}

TEST(SurfElemClassDomain, InsideClampAndCentre)
{
    EXPECT_EQ(kSTri3.CenterPoint(), Vec2D(1.0 / 3.0, 1.0 / 3.0));
    EXPECT_EQ(kSTri6.CenterPoint(), Vec2D(1.0 / 3.0, 1.0 / 3.0));
    EXPECT_EQ(kSQuad8.CenterPoint(), Vec2D(0, 0));
    EXPECT_EQ(kLine3.CenterPoint(), Vec2D(0, 0));

    // Line: xi in [-1 - tol, 1 + tol], eta not looked at; the clamp zeroes eta and zeta.
    EXPECT_TRUE(kLine3.IsInside2D({1.0, 55.0}, 0.0));
    EXPECT_TRUE(kLine3.IsInside2D({1.0 + 0.99e-3, 0.0}, 1e-3));
    EXPECT_FALSE(kLine3.IsInside2D({1.0 + 1.01e-3, 0.0}, 1e-3));
    // A negative tolerance shrinks the interval, here to [-0.999, 0.999], so the end point itself
    // falls outside.
    EXPECT_FALSE(kLine3.IsInside2D({-1.0, 0.0}, -1e-3));
    EXPECT_EQ(kLine3.ClampToElem(Vec3D(-3, 2, 1)), Vec3D(-1, 0, 0));
    EXPECT_EQ(kLine3.ClampToElem2D({0.5, 2}), Vec2D(0.5, 0));

    EXPECT_EQ(kSQuad8.ClampToElem2D({1.5, -0.5}), Vec2D(1.0, -0.5));
    // The sum 0.9 + 0.5 exceeds 1 by 0.4, and half of that comes off each coordinate, giving (0.7,
    // 0.3): the nearest point on the slanted edge.
    const Vec2D tri = kSTri6.ClampToElem2D({0.9, 0.5});
    EXPECT_TRUE(Near(tri.x, 0.7, 1e-14));
    EXPECT_TRUE(Near(tri.y, 0.3, 1e-14));
    EXPECT_TRUE(kSTri3.IsInside2D({0.5, 0.5}, 0.0));
    EXPECT_FALSE(kSTri3.IsInside2D({0.5, 0.5}, -1e-9));
}

// ----- Integration rule, tangents and integrals -----

TEST(SurfElemClassIntegrals, GaussRulesIntegrateTheirDegreeExactly)
{
    Vec2D pts[4];
    double w[4];
    // Triangle, degree 3: integral of xi^a eta^b over the unit triangle is a! b! / (a + b + 2)!.
    kSTri6.GaussPoints(pts, w);
    // By the formula above, xi^2 eta gives 2! 1! / 5! = 2/120 and eta^3 gives 3! / 5! = 6/120; the
    // plain weights must add up to the area 1/2.
    double area = 0.0, xi2eta = 0.0, eta3 = 0.0;
    for (int g = 0; g < 4; ++g) {
        area += w[g];
        xi2eta += w[g] * pts[g].x * pts[g].x * pts[g].y;
        eta3 += w[g] * pts[g].y * pts[g].y * pts[g].y;
    }
    EXPECT_TRUE(Near(area, 0.5, 1e-14));
    EXPECT_TRUE(Near(xi2eta, 2.0 / 120.0, 1e-13));
    EXPECT_TRUE(Near(eta3, 6.0 / 120.0, 1e-13));
    // Quadrilateral 2 x 2: integral of xi^2 eta^2 over the square is (2/3)^2; of xi^3 eta, 0.
    kSQuad4.GaussPoints(pts, w);
    double x2y2 = 0.0, x3y = 0.0;
    for (int g = 0; g < 4; ++g) {
        x2y2 += w[g] * pts[g].x * pts[g].x * pts[g].y * pts[g].y;
        x3y += w[g] * pts[g].x * pts[g].x * pts[g].x * pts[g].y;
    }
    EXPECT_TRUE(Near(x2y2, 4.0 / 9.0, 1e-14));
    EXPECT_TRUE(Near(x3y, 0.0, 0.0, 1e-15));
    // Line: two Gauss points padded with zero weights; integral of xi^2 over [-1, 1] is 2/3.
    kLine3.GaussPoints(pts, w);
    // The zero weights let a loop over four points serve the line too, since the padding entries
    // add nothing.
    EXPECT_EQ(w[2], 0.0);
    EXPECT_EQ(w[3], 0.0);
    EXPECT_TRUE(Near(w[0] * pts[0].x * pts[0].x + w[1] * pts[1].x * pts[1].x, 2.0 / 3.0, 1e-15));
}

TEST(SurfElemClassIntegrals, AreasOfFlatFaces)
{
    // The unit right triangle and the square (+-1, +-1).
    const Vec3D tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_TRUE(Near(kSTri3.Area(tri), 0.5, 1e-14));
    const Vec3D square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    EXPECT_TRUE(Near(kSQuad4.Area(square), 4.0, 1e-14));

    // Every class on a flat face in general position: the area is |u x v| times the natural
    // domain's area (1/2 for triangles, 4 for quadrilaterals).
    const Vec3D o(3, -1, 2), u(1.5, 0.5, -0.25), v(-0.2, 2.0, 0.8);
    // Here u x v = (0.9, -1.15, 3.1) with length about 3.427, so triangles should measure about
    // 1.713 and quadrilaterals about 13.71.
    const double unit = Cross(u, v).Length();
    for (const SurfCase& c : Cases()) {
        if (&c.cls == &kLine3) continue;
        SCOPED_TRACE(c.name);
        const std::vector<Vec3D> x = FlatNodes(c, o, u, v);
        EXPECT_TRUE(Near(c.cls.Area(x.data()), (c.triangle ? 0.5 : 4.0) * unit, 1e-13));
        // The tangents are u and v and the normal their cross product at any natural point.
        double t[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
        // The nine numbers are the xi tangent, the eta tangent and their cross product, three
        // each. The normal is not scaled to unit length; its length is the Jacobian determinant
        // checked below.
        c.cls.Tangents(x.data(), {0.2, 0.1}, t);
        const Vec3D n = Cross(u, v);
        const double expected[9] = {u.x, u.y, u.z, v.x, v.y, v.z, n.x, n.y, n.z};
        for (int k = 0; k < 9; ++k) EXPECT_TRUE(Near(t[k], expected[k], 1e-13, 1e-14)) << k;
        EXPECT_TRUE(Near(c.cls.JacobianDet(x.data(), {-0.3, 0.6}), unit, 1e-13));
    }
}

TEST(SurfElemClassIntegrals, ConsistentLoadsOfAUnitPressure)
{
    // Textbook consistent loads of a constant pressure on an affine face of area A:
    // 3-node triangle A/3 per node; 6-node triangle 0 at corners, A/3 at midsides;
    // 4-node quadrilateral A/4; 8-node quadrilateral -A/12 at corners, A/3 at midsides.
    const Vec3D o(1, 2, 3), u(2.0, 0.0, 1.0), v(0.5, 1.5, 0.0);
    const double unit = Cross(u, v).Length();
    for (const SurfCase& c : Cases()) {
        if (&c.cls == &kLine3) continue;
        SCOPED_TRACE(c.name);
        const std::vector<Vec3D> x = FlatNodes(c, o, u, v);
        const double A = (c.triangle ? 0.5 : 4.0) * unit;
        std::vector<double> expected;
        // Each set of loads sums to A; for eight nodes, 4 (-A/12) + 4 (A/3) = A. A class added to
        // the table needs its own branch here, or the vector stays empty and is indexed past its
        // end.
        if (&c.cls == &kSTri3) expected = {A / 3, A / 3, A / 3};
        if (&c.cls == &kSTri6) expected = {0, 0, 0, A / 3, A / 3, A / 3};
        if (&c.cls == &kSQuad4) expected = {A / 4, A / 4, A / 4, A / 4};
        if (&c.cls == &kSQuad8) expected = {-A / 12, -A / 12, -A / 12, -A / 12, A / 3, A / 3, A / 3, A / 3};
        const std::vector<double> ones(c.nodes, 1.0);
        // The old contents must be overwritten: if the call added to them, 123 would show up in
        // each result.
        std::vector<double> nodal(c.nodes, 123.0);
        c.cls.IntegrateScalarLoad(x.data(), ones.data(), nodal.data());
        for (int j = 0; j < c.nodes; ++j) EXPECT_TRUE(Near(nodal[j], expected[j], 1e-13, 1e-14)) << j;
        EXPECT_TRUE(Near(c.cls.IntegrateScalar(x.data(), ones.data()), A, 1e-13));

        // A constant vector load gives the same weights times the vector.
        const Vec3D t(1.0, -2.0, 0.5);
        const std::vector<Vec3D> vecs(c.nodes, t);
        std::vector<Vec3D> nodalVecs(c.nodes, Vec3D(9, 9, 9));
        c.cls.IntegrateVectorLoad(x.data(), vecs.data(), nodalVecs.data());
        for (int j = 0; j < c.nodes; ++j)
            EXPECT_TRUE(Near((nodalVecs[j] - expected[j] * t).Length(), 0.0, 0.0, 1e-13)) << j;
    }
    // The square (+-1, +-1) of area 4: one per node.
    const Vec3D square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const double ones[4] = {1, 1, 1, 1};
    double nodal[4];
    kSQuad4.IntegrateScalarLoad(square, ones, nodal);
    for (double f : nodal) EXPECT_TRUE(Near(f, 1.0, 1e-14));
}

TEST(SurfElemClassIntegrals, LinearPressureOnATriangle)
{
    // For a linear pressure on a 3-node triangle of area A the consistent load is
    // F_i = A / 12 (p_i + p0 + p1 + p2), and the integral A (p0 + p1 + p2) / 3.
    const Vec3D x[3] = {{0, 0, 1}, {2, 0, 1}, {0.5, 3, 2}};
    const double A = 0.5 * Cross(x[1] - x[0], x[2] - x[0]).Length();
    // The sum is 3, so the nodal loads are 4A/12, 7A/12 and A/12. They add up to A, the same as
    // the integral A * 3 / 3. The negative value checks that no sign is lost.
    const double p[3] = {1.0, 4.0, -2.0};
    const double sum = p[0] + p[1] + p[2];
    double nodal[3];
    kSTri3.IntegrateScalarLoad(x, p, nodal);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(nodal[i], A / 12 * (p[i] + sum), 1e-13)) << i;
    EXPECT_TRUE(Near(kSTri3.IntegrateScalar(x, p), A * sum / 3, 1e-13));

    // The pressure rides in x and a constant 1 in z, so one call shows that the components are
    // integrated independently; the constant gives A/12 (1 + 3) = A/3.
    const Vec3D vecs[3] = {{p[0], 0, 1}, {p[1], 0, 1}, {p[2], 0, 1}};
    Vec3D nodalVecs[3];
    kSTri3.IntegrateVectorLoad(x, vecs, nodalVecs);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(nodalVecs[i].x, A / 12 * (p[i] + sum), 1e-13)) << i;
        EXPECT_TRUE(Near(nodalVecs[i].z, A / 3, 1e-13)) << i;
    }
}

TEST(SurfElemClassIntegrals, LineHasNoSecondTangent)
{
    // Ends first, then the middle, so position equals xi and the first tangent is exactly (1, 0,
    // 0). With the second tangent zero, the normal, the determinant and thus each integral vanish
    // whatever the nodal values are.
    const Vec3D x[3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    double t[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    kLine3.Tangents(x, {0.3, 0.0}, t);
    const double expected[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(t[k], expected[k]) << k;
    EXPECT_EQ(kLine3.JacobianDet(x, {0.3, 0.0}), 0.0);
    EXPECT_EQ(kLine3.Area(x), 0.0);
    const double vals[3] = {1, 2, 3};
    // The eights show that zeros are really written and the output is not merely left alone.
    double nodal[3] = {8, 8, 8};
    kLine3.IntegrateScalarLoad(x, vals, nodal);
    for (double f : nodal) EXPECT_EQ(f, 0.0);
    EXPECT_EQ(kLine3.IntegrateScalar(x, vals), 0.0);
    // Interpolation itself works: the midpoint of a straight line.
    EXPECT_EQ(kLine3.InterpolatePoint({0.5, 0.0}, x), Vec3D(0.5, 0, 0));
    EXPECT_DOUBLE_EQ(kLine3.InterpolateScalar({0.0, 0.0}, vals), 3.0);
}

TEST(SurfElemClassIntegrals, InterpolationReproducesQuadraticFields)
{
    // The quadratic classes reproduce f = 1 + 2 xi - eta + 3 xi eta + xi^2 from its nodal values.
    auto f = [](Vec2D p) { return 1 + 2 * p.x - p.y + 3 * p.x * p.y + p.x * p.x; };
    std::mt19937 rng(15);
    // The linear classes are left out because xi^2 is not among their functions. On the three-node
    // triangle, f is 1 at (0, 0) and 4 at (1, 0), so halfway it would interpolate 2.5 where f is
    // 2.25.
    for (const SurfElemClass* cls : {static_cast<const SurfElemClass*>(&kSTri6), static_cast<const SurfElemClass*>(&kSQuad8)}) {
        double vals[kMax];
        for (int i = 0; i < cls->NumNodes(); ++i) vals[i] = f(cls->NodeNatCoords(i));
        for (int trial = 0; trial < 20; ++trial) {
            const Vec2D p = RandomPoint(rng);
            EXPECT_TRUE(Near(cls->InterpolateScalar(p, vals), f(p), 1e-12, 1e-12));
        }
    }
}

}  // namespace
