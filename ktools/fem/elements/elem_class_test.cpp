#include "ktools/fem/elements/elem_class.hpp"

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_pyramid.hpp"
#include "ktools/fem/elements/ec_quadrilateral.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_triangle.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::ElemClass;
using KTools::Vec3D;
using KelTest::Near;

// Natural domains of the classes, each with its own reference Gauss rule below.
enum class Domain { Tet, Cube11, Cube01, Wedge01, Wedge11, Triangle, Square };

struct ClassCase {
    const char* name;
    const ElemClass& cls;
    Domain domain;
    bool planar;
    // Natural coordinates of the nodes as the element library defines them, typed here
    // independently of the code. A collapsed apex is given by one point of its collapsed face.
    std::vector<Vec3D> nodes;
    int apex;   // index of the collapsed node, or -1
};

const KTools::ECTetrahedral4 kTet4;
const KTools::ECTetrahedral10 kTet10;
const KTools::ECPyramid5 kPyr5;
const KTools::ECPyramid13 kPyr13;
const KTools::ECWedge6 kWedge6;
const KTools::ECWedge15 kWedge15;
const KTools::ECBrick8 kBrick8;
const KTools::ECBrick20 kBrick20;
const KTools::ECTriangle3 kTri3;
const KTools::ECTriangle6 kTri6;
const KTools::ECQuadrilateral4 kQuad4;
const KTools::ECQuadrilateral8 kQuad8;

const std::vector<ClassCase>& Cases()
{
    static const std::vector<ClassCase> cases = {
        {"ECTetrahedral4", kTet4, Domain::Tet, false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, -1},
        {"ECTetrahedral10", kTet10, Domain::Tet, false,
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0, 0, 0.5},
          {0, 0.5, 0}, {0.5, 0, 0}},
         -1},
        {"ECPyramid5", kPyr5, Domain::Cube11, false,
         {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {-1, 0, 0}}, 4},
        {"ECPyramid13", kPyr13, Domain::Cube11, false,
         {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0, 1, 0}, {0, -1, -1}, {1, -1, 0}, {0, -1, 1},
          {-1, -1, 0}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
         4},
        {"ECWedge6", kWedge6, Domain::Wedge01, false,
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}}, -1},
        {"ECWedge15", kWedge15, Domain::Wedge11, false,
         {{0, 0, -1}, {0, 1, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0.5, -1}, {0.5, 0.5, -1},
          {0.5, 0, -1}, {0, 0.5, 1}, {0.5, 0.5, 1}, {0.5, 0, 1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
         -1},
        {"ECBrick8", kBrick8, Domain::Cube01, false,
         {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}, -1},
        {"ECBrick20", kBrick20, Domain::Cube11, false,
         {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},
          {-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1},
          {0, -1, -1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 1}},
         -1},
        {"ECTriangle3", kTri3, Domain::Triangle, true, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1},
        {"ECTriangle6", kTri6, Domain::Triangle, true,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}}, -1},
        {"ECQuadrilateral4", kQuad4, Domain::Square, true, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, -1},
        {"ECQuadrilateral8", kQuad8, Domain::Square, true,
         {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, -1},
    };
    return cases;
}

constexpr int kMaxNodes = 20;

// ----- Reference quadrature, written here from the textbook -----

// Three-point Gauss-Legendre on [0, 1]: exact for polynomials of degree 5.
constexpr double kGl3Abscissa[3] = {0.5 - 0.3872983346207417, 0.5, 0.5 + 0.3872983346207417};
constexpr double kGl3Weight[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};

struct QuadPoint {
    Vec3D nat;
    double weight;
};

// Points and weights over a natural domain. The simplices use the collapsed (Duffy) product
// rule: xi = u, eta = v (1 - u), zeta = w (1 - u)(1 - v) with Jacobian (1 - u)^2 (1 - v).
std::vector<QuadPoint> DomainRule(Domain domain)
{
    std::vector<QuadPoint> rule;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                const double u = kGl3Abscissa[i];
                const double v = kGl3Abscissa[j];
                const double w = kGl3Abscissa[k];
                const double weight = kGl3Weight[i] * kGl3Weight[j] * kGl3Weight[k];
                switch (domain) {
                case Domain::Cube01: rule.push_back({{u, v, w}, weight}); break;
                case Domain::Cube11: rule.push_back({{2 * u - 1, 2 * v - 1, 2 * w - 1}, 8 * weight}); break;
                case Domain::Tet:
                    rule.push_back({{u, v * (1 - u), w * (1 - u) * (1 - v)}, weight * (1 - u) * (1 - u) * (1 - v)});
                    break;
                case Domain::Wedge01: rule.push_back({{u, v * (1 - u), w}, weight * (1 - u)}); break;
                case Domain::Wedge11: rule.push_back({{u, v * (1 - u), 2 * w - 1}, 2 * weight * (1 - u)}); break;
                case Domain::Triangle:
                    if (k == 0) rule.push_back({{u, v * (1 - u), 0}, kGl3Weight[i] * kGl3Weight[j] * (1 - u)});
                    break;
                case Domain::Square:
                    if (k == 0) rule.push_back({{2 * u - 1, 2 * v - 1, 0}, 4 * kGl3Weight[i] * kGl3Weight[j]});
                    break;
                }
            }
    return rule;
}

// ----- Physical reference elements -----

// Maps a natural point of a class onto a straight-sided reference element in space: the unit
// cube, the unit tetrahedron, the unit wedge (triangle (1,0), (0,1), (0,0) times [0, 1]), the
// unit triangle and the unit square; the pyramids onto the pyramid over the square
// [-1, 1]^2 with height 2 (volume 8/3), built by the collapse of their cube.
Vec3D ReferenceMap(const ClassCase& c, const Vec3D& p)
{
    if (&c.cls == &kPyr5) return {p.x, p.y * (1 + p.x) / 2, p.z * (1 + p.x) / 2};   // apex xi = -1
    if (&c.cls == &kPyr13) return {p.x * (1 - p.y) / 2, p.y, p.z * (1 - p.y) / 2};  // apex eta = +1
    switch (c.domain) {
    case Domain::Cube11: return {(p.x + 1) / 2, (p.y + 1) / 2, (p.z + 1) / 2};
    case Domain::Wedge11: return {p.x, p.y, (p.z + 1) / 2};
    case Domain::Square: return {(p.x + 1) / 2, (p.y + 1) / 2, 0};
    default: return p;
    }
}

double ReferenceMeasure(const ClassCase& c)
{
    if (&c.cls == &kPyr5 || &c.cls == &kPyr13) return 4.0 * 2.0 / 3.0;   // base 2 x 2, height 2
    switch (c.domain) {
    case Domain::Tet: return 1.0 / 6.0;
    case Domain::Wedge01:
    case Domain::Wedge11:
    case Domain::Triangle: return 0.5;
    default: return 1.0;
    }
}

std::vector<Vec3D> PhysicalNodes(const ClassCase& c)
{
    std::vector<Vec3D> x;
    for (const Vec3D& p : c.nodes) x.push_back(ReferenceMap(c, p));
    return x;
}

// det of J[i][k] = sum_a dN_a/dnat_i x_a,k (2 x 2 for the planar classes).
double DetJ(const ElemClass& cls, bool planar, const std::vector<Vec3D>& x, const Vec3D& nat)
{
    double dN[kMaxNodes][3] = {};
    const int n = cls.ShapeDerivatives(nat, dN);
    double J[3][3] = {};
    for (int a = 0; a < n; ++a)
        for (int i = 0; i < 3; ++i) {
            J[i][0] += dN[a][i] * x[a].x;
            J[i][1] += dN[a][i] * x[a].y;
            J[i][2] += dN[a][i] * x[a].z;
        }
    if (planar) return J[0][0] * J[1][1] - J[0][1] * J[1][0];
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

Vec3D MapPoint(const ElemClass& cls, const std::vector<Vec3D>& x, const Vec3D& nat)
{
    double N[kMaxNodes];
    const int n = cls.ShapeFunctions(nat, N);
    Vec3D p;
    for (int a = 0; a < n; ++a) p += N[a] * x[a];
    return p;
}


// The flat normal of a face from its first three corners, (p1 - p0) x (p2 - p0).
Vec3D FaceNormal(const ElemClass& cls, const std::vector<Vec3D>& x, int face)
{
    const int* corners = cls.FaceCorners(face);
    return Cross(x[corners[1]] - x[corners[0]], x[corners[2]] - x[corners[0]]);
}

// A random natural point in the bounding box of the class's domain, widened by 0.25: the
// identities checked with it hold everywhere, not only inside.
Vec3D RandomPoint(std::mt19937& rng, const ClassCase& c)
{
    const bool minusOne = c.domain == Domain::Cube11 || c.domain == Domain::Square;
    std::uniform_real_distribution<double> coord(minusOne ? -1.25 : -0.25, 1.25);
    std::uniform_real_distribution<double> thick(c.domain == Domain::Wedge11 ? -1.25 : -0.25, 1.25);
    Vec3D p(coord(rng), coord(rng), thick(rng));
    if (c.domain == Domain::Tet || c.domain == Domain::Cube01 || c.domain == Domain::Cube11) p.z = coord(rng);
    return p;
}

// ----- Calculus of the shape functions -----

TEST(ElemClassShapes, SumToOneEverywhere)
{
    std::mt19937 rng(1234);
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 1000; ++trial) {
            const Vec3D p = RandomPoint(rng, c);
            double N[kMaxNodes];
            ASSERT_EQ(c.cls.ShapeFunctions(p, N), c.cls.NumNodes());
            double sum = 0.0;
            for (int i = 0; i < c.cls.NumNodes(); ++i) sum += N[i];
            ASSERT_TRUE(Near(sum, 1.0, 0.0, 1e-12)) << "at " << p;
        }
    }
}

TEST(ElemClassShapes, EachIsOneAtItsOwnNodeAndZeroAtTheOthers)
{
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(static_cast<int>(c.nodes.size()), c.cls.NumNodes());
        for (int j = 0; j < c.cls.NumNodes(); ++j) {
            double N[kMaxNodes];
            c.cls.ShapeFunctions(c.nodes[j], N);
            for (int i = 0; i < c.cls.NumNodes(); ++i)
                EXPECT_TRUE(Near(N[i], i == j ? 1.0 : 0.0, 0.0, 1e-14)) << "N" << i << " at node " << j;
        }
    }
}

TEST(ElemClassShapes, PyramidApexFunctionIsOneOnTheWholeCollapsedFace)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> s(-1.0, 1.0);
    for (const ClassCase& c : Cases()) {
        if (c.apex < 0) continue;
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 50; ++trial) {
            // The 5-node class collapses xi = -1, the 13-node class eta = +1.
            const Vec3D p = &c.cls == &kPyr5 ? Vec3D(-1.0, s(rng), s(rng)) : Vec3D(s(rng), 1.0, s(rng));
            double N[kMaxNodes];
            c.cls.ShapeFunctions(p, N);
            for (int i = 0; i < c.cls.NumNodes(); ++i)
                EXPECT_TRUE(Near(N[i], i == c.apex ? 1.0 : 0.0, 0.0, 1e-14)) << "N" << i << " at " << p;
        }
    }
}

TEST(ElemClassShapes, DerivativesEqualCentralDifferences)
{
    std::mt19937 rng(99);
    const double h = 1e-5;
    const double sentinel = 12345.5;
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const int n = c.cls.NumNodes();
        for (int trial = 0; trial < 200; ++trial) {
            const Vec3D p = RandomPoint(rng, c);
            double dN[kMaxNodes][3];
            for (auto& row : dN) row[0] = row[1] = row[2] = sentinel;
            ASSERT_EQ(c.cls.ShapeDerivatives(p, dN), n);
            const int axes = c.planar ? 2 : 3;
            for (int k = 0; k < axes; ++k) {
                Vec3D step;
                (k == 0 ? step.x : k == 1 ? step.y : step.z) = h;
                double plus[kMaxNodes];
                double minus[kMaxNodes];
                c.cls.ShapeFunctions(p + step, plus);
                c.cls.ShapeFunctions(p - step, minus);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(Near(dN[i][k], (plus[i] - minus[i]) / (2 * h), 0.0, 1e-7))
                        << "dN" << i << "/d" << k << " at " << p;
            }
            // The planar classes leave the caller's third column as it was.
            if (c.planar) {
                for (int i = 0; i < n; ++i) ASSERT_EQ(dN[i][2], sentinel);
            }
        }
    }
}

TEST(ElemClassShapes, PyramidFiveApexDerivativeIsConstant)
{
    std::mt19937 rng(5);
    for (int trial = 0; trial < 20; ++trial) {
        const Vec3D p = RandomPoint(rng, Cases()[2]);
        double dN[5][3];
        kPyr5.ShapeDerivatives(p, dN);
        EXPECT_EQ(dN[4][0], -0.5);
        EXPECT_EQ(dN[4][1], 0.0);
        EXPECT_EQ(dN[4][2], 0.0);
    }
}

TEST(ElemClassShapes, BrickCentreValues)
{
    // The 8-node brick's centre is (0.5, 0.5, 0.5): every product (1/2)^3.
    double N8[8];
    kBrick8.ShapeFunctions(Vec3D(0.5, 0.5, 0.5), N8);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(N8[i], 0.125) << i;
    // The 20-node brick's centre is the origin: corners (1)(1)(1)(-2)/8, midsides 1/4.
    double N20[20];
    kBrick20.ShapeFunctions(Vec3D(0, 0, 0), N20);
    for (int i = 0; i < 20; ++i) EXPECT_DOUBLE_EQ(N20[i], i < 8 ? -0.25 : 0.25) << i;
}

// ----- Geometry: volumes and face orientation -----

TEST(ElemClassGeometry, IntegratedJacobianGivesTheReferenceVolume)
{
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec3D> x = PhysicalNodes(c);
        double volume = 0.0;
        for (const QuadPoint& q : DomainRule(c.domain)) volume += q.weight * DetJ(c.cls, c.planar, x, q.nat);
        EXPECT_TRUE(Near(volume, ReferenceMeasure(c), 1e-12));
    }
}

TEST(ElemClassGeometry, AffinelyMovedElementScalesVolumeByTheMapDeterminant)
{
    // x -> A x + b with det A = 2 * 3 * 0.5 = 3 (upper triangular), applied to every reference node.
    const double A[3][3] = {{2.0, 0.7, -0.4}, {0.0, 3.0, 1.1}, {0.0, 0.0, 0.5}};
    const Vec3D b(5.0, -2.0, 7.0);
    for (const ClassCase& c : Cases()) {
        if (c.planar) continue;
        SCOPED_TRACE(c.name);
        std::vector<Vec3D> x = PhysicalNodes(c);
        for (Vec3D& p : x)
            p = Vec3D(A[0][0] * p.x + A[0][1] * p.y + A[0][2] * p.z, A[1][1] * p.y + A[1][2] * p.z, A[2][2] * p.z) + b;
        double volume = 0.0;
        for (const QuadPoint& q : DomainRule(c.domain)) volume += q.weight * DetJ(c.cls, false, x, q.nat);
        EXPECT_TRUE(Near(volume, 3.0 * ReferenceMeasure(c), 1e-12));
    }
}

TEST(ElemClassGeometry, FaceNormalsPointAwayFromTheCentre)
{
    for (const ClassCase& c : Cases()) {
        if (c.planar) continue;
        SCOPED_TRACE(c.name);
        std::vector<Vec3D> x = PhysicalNodes(c);
        // The 6-node wedge's natural frame is mirrored against its face tables (see the next
        // test): an element numbered so that its faces point out is the unit wedge reflected
        // in the plane x = y.
        if (&c.cls == &kWedge6)
            for (Vec3D& p : x) std::swap(p.x, p.y);
        const Vec3D centre = MapPoint(c.cls, x, c.cls.CenterPoint());
        for (int f = 0; f < c.cls.NumFaces(); ++f) {
            const int* corners = c.cls.FaceCorners(f);
            Vec3D faceCentre;
            for (int k = 0; k < c.cls.NumFaceCorners(f); ++k) faceCentre += x[corners[k]];
            faceCentre *= 1.0 / c.cls.NumFaceCorners(f);
            EXPECT_GT(FaceNormal(c.cls, x, f).Dot(faceCentre - centre), 0.0) << "face " << f;
        }
    }
}

TEST(ElemClassGeometry, WedgeSixNaturalFrameIsMirroredAgainstItsFaces)
{
    // On the unit wedge placed at its own natural coordinates the Jacobian is +1 and every face
    // normal points inwards; reflected so that the faces point out, the Jacobian is -1.
    const ClassCase& c = Cases()[4];
    ASSERT_EQ(&c.cls, &kWedge6);
    std::vector<Vec3D> x = PhysicalNodes(c);
    const Vec3D centre = MapPoint(c.cls, x, c.cls.CenterPoint());
    EXPECT_TRUE(Near(DetJ(c.cls, false, x, c.cls.CenterPoint()), 1.0, 1e-14));
    for (int f = 0; f < 5; ++f) EXPECT_LT(FaceNormal(c.cls, x, f).Dot(x[c.cls.FaceCorners(f)[0]] - centre), 0.0);
    for (Vec3D& p : x) std::swap(p.x, p.y);
    EXPECT_TRUE(Near(DetJ(c.cls, false, x, c.cls.CenterPoint()), -1.0, 1e-14));
}

TEST(ElemClassGeometry, PlanarSidesRunCounterClockwise)
{
    // The outward normal of side a -> b of a counter-clockwise polygon is (dy, -dx).
    for (const ClassCase& c : Cases()) {
        if (!c.planar) continue;
        SCOPED_TRACE(c.name);
        const std::vector<Vec3D> x = PhysicalNodes(c);
        const Vec3D centre = MapPoint(c.cls, x, c.cls.CenterPoint());
        for (int f = 0; f < c.cls.NumFaces(); ++f) {
            const int* side = c.cls.FaceCorners(f);
            const Vec3D d = x[side[1]] - x[side[0]];
            const Vec3D outward(d.y, -d.x, 0.0);
            EXPECT_GT(outward.Dot(x[side[0]] - centre), 0.0) << "side " << f;
        }
    }
}

TEST(ElemClassGeometry, MidsideNodesSitAtTheMiddleOfTheirEdges)
{
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec3D> x = PhysicalNodes(c);
        for (int e = 0; e < c.cls.NumEdges(); ++e) {
            const int* row = c.cls.EdgeNodes(e);
            if (row[2] < 0) continue;
            const Vec3D middle = 0.5 * (x[row[0]] + x[row[1]]);
            EXPECT_TRUE(Near((x[row[2]] - middle).Length(), 0.0, 0.0, 1e-15)) << "edge " << e;
            int end1 = -1;
            int end2 = -1;
            c.cls.MidsideEnds(row[2], end1, end2);
            EXPECT_EQ(std::minmax(end1, end2), std::minmax(row[0], row[1])) << "edge " << e;
        }
    }
}

// ----- Topology tables -----

TEST(ElemClassTopology, CountsPerClass)
{
    struct Counts {
        const ElemClass& cls;
        int nodes, edges, faces;
        std::vector<std::array<int, 2>> faceNodesAndCorners;   // per face index 0..faces-1
    };
    const Counts kCounts[] = {
        {kTet4, 4, 6, 4, {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
        {kTet10, 10, 6, 4, {{6, 3}, {6, 3}, {6, 3}, {6, 3}}},
        {kPyr5, 5, 8, 5, {{4, 4}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}},
        {kPyr13, 13, 8, 5, {{8, 4}, {6, 3}, {6, 3}, {6, 3}, {6, 3}}},
        {kWedge6, 6, 9, 5, {{4, 4}, {4, 4}, {4, 4}, {3, 3}, {3, 3}}},
        {kWedge15, 15, 9, 5, {{8, 4}, {8, 4}, {8, 4}, {6, 3}, {6, 3}}},
        {kBrick8, 8, 12, 6, {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}},
        {kBrick20, 20, 12, 6, {{8, 4}, {8, 4}, {8, 4}, {8, 4}, {8, 4}, {8, 4}}},
        {kTri3, 3, 3, 3, {{2, 2}, {2, 2}, {2, 2}}},
        {kTri6, 6, 3, 3, {{3, 2}, {3, 2}, {3, 2}}},
        {kQuad4, 4, 4, 4, {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {kQuad8, 8, 4, 4, {{3, 2}, {3, 2}, {3, 2}, {3, 2}}},
    };
    for (const Counts& k : kCounts) {
        SCOPED_TRACE(::testing::Message() << "nodes " << k.nodes);
        EXPECT_EQ(k.cls.NumNodes(), k.nodes);
        EXPECT_EQ(k.cls.NumEdges(), k.edges);
        EXPECT_EQ(k.cls.NumFaces(), k.faces);
        for (int f = 0; f < k.faces; ++f) {
            EXPECT_EQ(k.cls.NumFaceNodes(f), k.faceNodesAndCorners[f][0]) << "face " << f;
            EXPECT_EQ(k.cls.NumFaceCorners(f), k.faceNodesAndCorners[f][1]) << "face " << f;
        }
    }
    // Pyramids and wedges class every index other than their quadrilateral faces as a triangle.
    EXPECT_EQ(kPyr5.NumFaceNodes(-1), 4);
    EXPECT_EQ(kPyr13.NumFaceNodes(9), 6);
    EXPECT_EQ(kPyr13.NumFaceCorners(9), 3);
    EXPECT_EQ(kWedge15.NumFaceNodes(7), 6);
    EXPECT_EQ(kWedge6.NumFaceCorners(-2), 4);
}

TEST(ElemClassTopology, FacesCloseTheSolidAndTheirEdgesAreTheEdgeTable)
{
    for (const ClassCase& c : Cases()) {
        if (c.planar) continue;
        SCOPED_TRACE(c.name);
        // Every directed corner edge of the face cycles appears once, and so does its reverse.
        std::map<std::pair<int, int>, int> directed;
        for (int f = 0; f < c.cls.NumFaces(); ++f) {
            const int* corners = c.cls.FaceCorners(f);
            const int nc = c.cls.NumFaceCorners(f);
            for (int k = 0; k < nc; ++k) ++directed[{corners[k], corners[(k + 1) % nc]}];
        }
        std::set<std::pair<int, int>> faceEdges;
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << edge.first << "->" << edge.second;
            EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "->" << edge.second;
            faceEdges.insert(std::minmax(edge.first, edge.second));
        }
        std::set<std::pair<int, int>> tableEdges;
        for (int e = 0; e < c.cls.NumEdges(); ++e)
            tableEdges.insert(std::minmax(c.cls.EdgeNodes(e)[0], c.cls.EdgeNodes(e)[1]));
        EXPECT_EQ(faceEdges, tableEdges);
    }
}

TEST(ElemClassTopology, FaceRowsListCornersThenTheMidsidesBetweenThem)
{
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec3D> x = PhysicalNodes(c);
        for (int f = 0; f < c.cls.NumFaces(); ++f) {
            const int* row = c.cls.FaceNodes(f);
            const int* corners = c.cls.FaceCorners(f);
            const int nc = c.cls.NumFaceCorners(f);
            const int nn = c.cls.NumFaceNodes(f);
            for (int k = 0; k < nc; ++k) EXPECT_EQ(row[k], corners[k]) << "face " << f;
            if (nn == nc) continue;
            // Solids: one midside per corner pair; planar sides: one midside between the two ends.
            const int pairs = c.planar ? 1 : nc;
            ASSERT_EQ(nn, nc + pairs);
            for (int k = 0; k < pairs; ++k) {
                const Vec3D middle = 0.5 * (x[corners[k]] + x[corners[(k + 1) % nc]]);
                EXPECT_TRUE(Near((x[row[nc + k]] - middle).Length(), 0.0, 0.0, 1e-15)) << "face " << f << " k " << k;
            }
        }
    }
}

TEST(ElemClassTopology, RowsNamedInTheTables)
{
    auto row = [](const int* p, int n) { return std::vector<int>(p, p + n); };
    // The two pyramids list their triangles in different orders.
    EXPECT_EQ(row(kPyr5.FaceNodes(2), 3), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(row(kPyr13.FaceNodes(2), 6), (std::vector<int>{1, 4, 2, 10, 11, 6}));
    EXPECT_EQ(row(kPyr13.FaceCorners(4), 3), (std::vector<int>{3, 4, 0}));
    EXPECT_EQ(row(kTet10.FaceNodes(1), 6), (std::vector<int>{1, 3, 2, 8, 7, 5}));
    EXPECT_EQ(row(kWedge15.FaceNodes(1), 8), (std::vector<int>{2, 5, 3, 0, 14, 11, 12, 8}));
    EXPECT_EQ(row(kBrick20.FaceNodes(3), 8), (std::vector<int>{2, 3, 7, 6, 9, 19, 11, 18}));
    EXPECT_EQ(row(kBrick8.FaceNodes(5), 4), (std::vector<int>{1, 5, 7, 3}));
    EXPECT_EQ(row(kBrick20.EdgeNodes(1), 3), (std::vector<int>{1, 3, 13}));
    EXPECT_EQ(row(kTet4.EdgeNodes(4), 3), (std::vector<int>{3, 2, -1}));
    EXPECT_EQ(row(kQuad8.FaceNodes(3), 3), (std::vector<int>{3, 0, 7}));
    EXPECT_EQ(row(kTri3.FaceNodes(2), 2), (std::vector<int>{2, 0}));
}

TEST(ElemClassTopology, MidsideEndsAnswerEveryIndex)
{
    struct EndsCase {
        const ElemClass& cls;
        int node, end1, end2;
    };
    const EndsCase kEnds[] = {
        {kBrick20, 3, 3, 3},   {kBrick20, 19, 3, 7}, {kBrick20, 8, 0, 1},  {kBrick20, 25, 25, 25},
        {kTet10, 7, 2, 3},     {kTet10, 9, 0, 3},    {kTet4, 2, 2, 2},     {kWedge15, 11, 3, 5},
        {kWedge15, 8, 2, 0},   {kPyr13, 12, 3, 4},   {kPyr13, 4, 4, 4},    {kPyr5, 4, 4, 4},
        {kTri6, 5, 2, 0},      {kQuad8, 7, 3, 0},    {kQuad4, 1, 1, 1},    {kBrick8, 6, 6, 6},
    };
    for (const EndsCase& k : kEnds) {
        SCOPED_TRACE(::testing::Message() << "nodes " << k.cls.NumNodes() << " node " << k.node);
        int end1 = -7;
        int end2 = -7;
        k.cls.MidsideEnds(k.node, end1, end2);
        EXPECT_EQ(end1, k.end1);
        EXPECT_EQ(end2, k.end2);
    }
}

TEST(ElemClassTopology, OppositeNodeOnlyForTetrahedra)
{
    const int expected[4] = {3, 0, 1, 2};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(kTet4.OppositeNode(f), expected[f]);
        EXPECT_EQ(kTet10.OppositeNode(f), expected[f]);
        // The opposite node is indeed not on the face.
        for (int k = 0; k < 3; ++k) EXPECT_NE(kTet4.FaceCorners(f)[k], expected[f]);
    }
    EXPECT_EQ(kTet4.OppositeNode(4), -1);
    EXPECT_EQ(kTet10.OppositeNode(-1), -1);
    for (const ClassCase& c : Cases()) {
        if (&c.cls == &kTet4 || &c.cls == &kTet10) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cls.OppositeNode(1), -1);
    }
}

// ----- Natural domain: inside test, clamp, centre -----

TEST(ElemClassDomain, InsideTestHasClosedBoundsWidenedByTheTolerance)
{
    const double tol = 1e-3;
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Every node lies on the boundary (and so does the apex face point).
        for (const Vec3D& node : c.nodes) {
            EXPECT_TRUE(c.cls.IsInside(node, 0.0)) << node;
            EXPECT_FALSE(c.cls.IsInside(node, -tol)) << node;
        }
        EXPECT_TRUE(c.cls.IsInside(c.cls.CenterPoint(), 0.0));
        EXPECT_TRUE(c.cls.IsInside(c.cls.CenterPoint(), -0.05));
    }
}

TEST(ElemClassDomain, InsideTestProbesBothSidesOfEachBound)
{
    // A boundary point of each class and the outward direction of that boundary.
    struct Probe {
        const ElemClass& cls;
        Vec3D onBoundary;
        Vec3D outward;   // unit length
    };
    const double r = 1.0 / std::sqrt(3.0);
    const double q = 1.0 / std::sqrt(2.0);
    const Probe kProbes[] = {
        {kTet4, {0.2, 0.3, 0.5}, {r, r, r}},          // slanted face: L = 0
        {kTet10, {0.2, 0.0, 0.3}, {0, -1, 0}},
        {kPyr5, {-1.0, 0.3, 0.3}, {-1, 0, 0}},
        {kPyr13, {0.1, 1.0, -0.4}, {0, 1, 0}},
        {kWedge6, {0.3, 0.3, 1.0}, {0, 0, 1}},        // zeta = 1
        {kWedge6, {0.5, 0.5, 0.5}, {q, q, 0}},        // L = 0
        {kWedge15, {0.2, 0.2, -1.0}, {0, 0, -1}},     // zeta = -1
        {kBrick8, {0.0, 0.5, 0.5}, {-1, 0, 0}},
        {kBrick8, {0.5, 0.5, 1.0}, {0, 0, 1}},
        {kBrick20, {0.5, -1.0, 0.5}, {0, -1, 0}},
        {kTri3, {0.5, 0.5, 0.0}, {q, q, 0}},
        {kTri6, {0.0, 0.5, 0.0}, {-1, 0, 0}},
        {kQuad4, {1.0, 0.2, 0.0}, {1, 0, 0}},
        {kQuad8, {0.2, -1.0, 0.0}, {0, -1, 0}},
    };
    const double tol = 1e-4;
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(::testing::Message() << "nodes " << p.cls.NumNodes() << " at " << p.onBoundary);
        // The slanted faces' test is on L, whose change along the unit normal is sqrt(3) or
        // sqrt(2) times the step; scale the step so that the probe moves L by 0.99 or 1.01 tol.
        const double scale = p.outward.x * p.outward.y != 0.0 ? 1.0 / (p.outward.x + p.outward.y + p.outward.z) : 1.0;
        EXPECT_TRUE(p.cls.IsInside(p.onBoundary, 0.0));
        EXPECT_TRUE(p.cls.IsInside(p.onBoundary + 0.99 * tol * scale * p.outward, tol));
        EXPECT_FALSE(p.cls.IsInside(p.onBoundary + 1.01 * tol * scale * p.outward, tol));
        EXPECT_FALSE(p.cls.IsInside(p.onBoundary + 1e-9 * p.outward, 0.0));
        EXPECT_FALSE(p.cls.IsInside(p.onBoundary - 0.99 * tol * scale * p.outward, -tol));
        EXPECT_TRUE(p.cls.IsInside(p.onBoundary - 1.01 * tol * scale * p.outward, -tol));
    }
    // The planar classes do not look at zeta.
    EXPECT_TRUE(kTri3.IsInside(Vec3D(0.2, 0.2, 50.0), 0.0));
    EXPECT_TRUE(kQuad8.IsInside(Vec3D(0.2, 0.2, -50.0), 0.0));
    // A NaN coordinate is never inside.
    EXPECT_FALSE(kBrick20.IsInside(Vec3D(std::nan(""), 0.0, 0.0), 1.0));
    EXPECT_FALSE(kTet4.IsInside(Vec3D(0.1, std::nan(""), 0.1), 1.0));
}

TEST(ElemClassDomain, ClampLeavesInsidePointsAndPullsOthersIn)
{
    std::mt19937 rng(4321);
    for (const ClassCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        int inside = 0;
        for (int trial = 0; trial < 500; ++trial) {
            Vec3D p = RandomPoint(rng, c);
            if (c.planar) p.z = 0.0;
            const Vec3D clamped = c.cls.ClampToElem(p);
            ASSERT_TRUE(c.cls.IsInside(clamped, 0.0)) << p << " -> " << clamped;
            EXPECT_EQ(c.cls.ClampToElem(clamped), clamped) << p;
            if (c.cls.IsInside(p, 0.0)) {
                ++inside;
                EXPECT_EQ(clamped, p);
            }
        }
        EXPECT_GT(inside, 10);   // the sample did reach the inside branch
    }
}

TEST(ElemClassDomain, ClampTableCases)
{
    const Vec3D tet = kTet4.ClampToElem(Vec3D(0.8, 0.8, 0.8));
    for (double v : {tet.x, tet.y, tet.z}) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
    EXPECT_LE(tet.x + tet.y + tet.z, 1.0);
    // By symmetry the nearest point of the slanted face is its centroid.
    EXPECT_TRUE(Near(tet.x, 1.0 / 3.0, 1e-14));
    EXPECT_TRUE(Near(tet.z, 1.0 / 3.0, 1e-14));

    // (1, 0, 0.2) clamps per coordinate to itself and then needs the constrained projection:
    // the nearest point of the face x + y + z = 1 with y >= 0 is (0.9, 0, 0.1).
    const Vec3D edge = kTet10.ClampToElem(Vec3D(1.0, -0.5, 0.2));
    EXPECT_TRUE(Near(edge.x, 0.9, 1e-14));
    EXPECT_EQ(edge.y, 0.0);
    EXPECT_TRUE(Near(edge.z, 0.1, 1e-14));

    EXPECT_EQ(kBrick20.ClampToElem(Vec3D(2, -3, 0.5)), Vec3D(1, -1, 0.5));
    EXPECT_EQ(kBrick8.ClampToElem(Vec3D(2, -3, 0.5)), Vec3D(1, 0, 0.5));
    EXPECT_EQ(kPyr13.ClampToElem(Vec3D(-4, 0.25, 9)), Vec3D(-1, 0.25, 1));
    EXPECT_EQ(kQuad4.ClampToElem(Vec3D(0.5, 3, 7)), Vec3D(0.5, 1, 0));
    EXPECT_EQ(kTri6.ClampToElem(Vec3D(0.1, 0.2, 7)), Vec3D(0.1, 0.2, 0));
    // Triangle side: (0.9, 0.5) moves back along the normal of xi + eta = 1 to (0.7, 0.3).
    const Vec3D tri = kTri3.ClampToElem(Vec3D(0.9, 0.5, 0));
    EXPECT_TRUE(Near(tri.x, 0.7, 1e-14));
    EXPECT_TRUE(Near(tri.y, 0.3, 1e-14));
    const Vec3D w6 = kWedge6.ClampToElem(Vec3D(0.9, 0.5, -2));
    EXPECT_TRUE(Near(w6.x, 0.7, 1e-14));
    EXPECT_EQ(w6.z, 0.0);
    EXPECT_EQ(kWedge15.ClampToElem(Vec3D(0.1, 0.1, -2)).z, -1.0);
}

TEST(ElemClassDomain, CenterPoints)
{
    const double t12 = 0.333333333333;   // the wedges' fixed twelve-digit third
    struct CentreCase {
        const ElemClass& cls;
        Vec3D centre;
    };
    const CentreCase kCentres[] = {
        {kTet4, {0.25, 0.25, 0.25}}, {kTet10, {0.25, 0.25, 0.25}}, {kPyr5, {0.5, 0.5, 0.5}},
        {kPyr13, {0.5, 0.5, 0.5}},   {kWedge6, {t12, t12, 0.5}},   {kWedge15, {t12, t12, 0.0}},
        {kBrick8, {0.5, 0.5, 0.5}},  {kBrick20, {0, 0, 0}},        {kTri3, {1.0 / 3.0, 1.0 / 3.0, 0}},
        {kTri6, {1.0 / 3.0, 1.0 / 3.0, 0}}, {kQuad4, {0, 0, 0}},   {kQuad8, {0, 0, 0}},
    };
    for (const CentreCase& k : kCentres) {
        SCOPED_TRACE(::testing::Message() << "nodes " << k.cls.NumNodes());
        EXPECT_EQ(k.cls.CenterPoint(), k.centre);
    }
}

}  // namespace
