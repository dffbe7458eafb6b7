#include "ktools/fem/elements/sec_triangle.hpp"

#include "ktools/fem/elements/ec_triangle.hpp"

namespace KTools {

namespace {

constinit const ECTriangle3 kTwin3;
constinit const ECTriangle6 kTwin6;

constexpr double kNodeNat6[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};

// The four-point rule of degree three on the unit triangle; the decimals are the rule's
// fixed fifteen-digit constants (the weights sum to the area 1/2).
constexpr double kCentroid15 = 0.333333333333333;
constexpr double kEdgeWeight15 = 0.260416666666667;

void TriangleGaussPoints(Vec2D pts[4], double w[4])
{
    pts[0] = {kCentroid15, kCentroid15};
    pts[1] = {0.6, 0.2};
    pts[2] = {0.2, 0.6};
    pts[3] = {0.2, 0.2};
    w[0] = -0.28125;
    w[1] = kEdgeWeight15;
    w[2] = kEdgeWeight15;
    w[3] = kEdgeWeight15;
}

Vec2D NodeNat(int node, int count)
{
    if (node < 0 || node >= count) return {0.0, 0.0};
    return {kNodeNat6[node][0], kNodeNat6[node][1]};
}

}  // namespace

// ----- SECTriangle3 -----

int SECTriangle3::ShapeFunctions(const Vec3D& nat, double* N) const { return kTwin3.ShapeFunctions(nat, N); }
int SECTriangle3::CornerShapeFunctions(const Vec3D& nat, double* N) const { return kTwin3.ShapeFunctions(nat, N); }
int SECTriangle3::ShapeDerivatives(const Vec3D& nat, double dN[][3]) const { return kTwin3.ShapeDerivatives(nat, dN); }

int SECTriangle3::SecondDerivatives(const Vec3D&, double d2N[][3]) const
{
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) d2N[i][k] = 0.0;
    return 3;
}

bool SECTriangle3::IsInside(const Vec3D& nat, double tol) const { return kTwin3.IsInside(nat, tol); }
Vec3D SECTriangle3::ClampToElem(const Vec3D& nat) const { return kTwin3.ClampToElem(nat); }
Vec2D SECTriangle3::NodeNatCoords(int node) const { return NodeNat(node, 3); }
Vec2D SECTriangle3::CenterPoint() const { return {1.0 / 3.0, 1.0 / 3.0}; }
void SECTriangle3::GaussPoints(Vec2D pts[4], double w[4]) const { TriangleGaussPoints(pts, w); }
const int* SECTriangle3::EdgeNodes(int edge) const { return kTwin3.EdgeNodes(edge); }
void SECTriangle3::MidsideEnds(int node, int& end1, int& end2) const { kTwin3.MidsideEnds(node, end1, end2); }

// ----- SECTriangle6 -----

int SECTriangle6::ShapeFunctions(const Vec3D& nat, double* N) const { return kTwin6.ShapeFunctions(nat, N); }
int SECTriangle6::CornerShapeFunctions(const Vec3D& nat, double* N) const { return kTwin3.ShapeFunctions(nat, N); }
int SECTriangle6::ShapeDerivatives(const Vec3D& nat, double dN[][3]) const { return kTwin6.ShapeDerivatives(nat, dN); }

// The quadratic functions have constant second derivatives (d2/dxi2, d2/deta2, d2/dxi deta).
int SECTriangle6::SecondDerivatives(const Vec3D&, double d2N[][3]) const
{
    static constexpr double kSecond[6][3] = {{4, 4, 4}, {4, 0, 0}, {0, 4, 0}, {-8, 0, -4}, {0, 0, 4}, {0, -8, -4}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) d2N[i][k] = kSecond[i][k];
    return 6;
}

bool SECTriangle6::IsInside(const Vec3D& nat, double tol) const { return kTwin6.IsInside(nat, tol); }
Vec3D SECTriangle6::ClampToElem(const Vec3D& nat) const { return kTwin6.ClampToElem(nat); }
Vec2D SECTriangle6::NodeNatCoords(int node) const { return NodeNat(node, 6); }
Vec2D SECTriangle6::CenterPoint() const { return {1.0 / 3.0, 1.0 / 3.0}; }
void SECTriangle6::GaussPoints(Vec2D pts[4], double w[4]) const { TriangleGaussPoints(pts, w); }
const int* SECTriangle6::EdgeNodes(int edge) const { return kTwin6.EdgeNodes(edge); }
void SECTriangle6::MidsideEnds(int node, int& end1, int& end2) const { kTwin6.MidsideEnds(node, end1, end2); }

}  // namespace KTools
