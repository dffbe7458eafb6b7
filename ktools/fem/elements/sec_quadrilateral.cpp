#include "ktools/fem/elements/sec_quadrilateral.hpp"

#include "ktools/fem/elements/ec_quadrilateral.hpp"

namespace KTools {

namespace {

constinit const ECQuadrilateral4 kTwin4;
constinit const ECQuadrilateral8 kTwin8;

constexpr double kNodeNat8[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// The 2 x 2 Gauss rule with its abscissa 1/sqrt(3) as the fixed fifteen-digit constant.
constexpr double kGauss15 = 0.577350269189626;

void QuadGaussPoints(Vec2D pts[4], double w[4])
{
    pts[0] = {-kGauss15, -kGauss15};
    pts[1] = {kGauss15, -kGauss15};
    pts[2] = {-kGauss15, kGauss15};
    pts[3] = {kGauss15, kGauss15};
    for (int g = 0; g < 4; ++g) w[g] = 1.0;
}

Vec2D NodeNat(int node, int count)
{
    if (node < 0 || node >= count) return {0.0, 0.0};
    return {kNodeNat8[node][0], kNodeNat8[node][1]};
}

}  // namespace

// ----- SECQuadrilateral4 -----

int SECQuadrilateral4::ShapeFunctions(const Vec3D& nat, double* N) const { return kTwin4.ShapeFunctions(nat, N); }
int SECQuadrilateral4::CornerShapeFunctions(const Vec3D& nat, double* N) const { return kTwin4.ShapeFunctions(nat, N); }

int SECQuadrilateral4::ShapeDerivatives(const Vec3D& nat, double dN[][3]) const
{
    return kTwin4.ShapeDerivatives(nat, dN);
}

// Bilinear: only the mixed derivative xi_i eta_i / 4 is non-zero.
int SECQuadrilateral4::SecondDerivatives(const Vec3D&, double d2N[][3]) const
{
    for (int i = 0; i < 4; ++i) {
        d2N[i][0] = 0.0;
        d2N[i][1] = 0.0;
        d2N[i][2] = kNodeNat8[i][0] * kNodeNat8[i][1] / 4.0;
    }
    return 4;
}

bool SECQuadrilateral4::IsInside(const Vec3D& nat, double tol) const { return kTwin4.IsInside(nat, tol); }
Vec3D SECQuadrilateral4::ClampToElem(const Vec3D& nat) const { return kTwin4.ClampToElem(nat); }
Vec2D SECQuadrilateral4::NodeNatCoords(int node) const { return NodeNat(node, 4); }
Vec2D SECQuadrilateral4::CenterPoint() const { return {0.0, 0.0}; }
void SECQuadrilateral4::GaussPoints(Vec2D pts[4], double w[4]) const { QuadGaussPoints(pts, w); }
const int* SECQuadrilateral4::EdgeNodes(int edge) const { return kTwin4.EdgeNodes(edge); }
void SECQuadrilateral4::MidsideEnds(int node, int& end1, int& end2) const { kTwin4.MidsideEnds(node, end1, end2); }

// ----- SECQuadrilateral8 -----

int SECQuadrilateral8::ShapeFunctions(const Vec3D& nat, double* N) const { return kTwin8.ShapeFunctions(nat, N); }
int SECQuadrilateral8::CornerShapeFunctions(const Vec3D& nat, double* N) const { return kTwin4.ShapeFunctions(nat, N); }

int SECQuadrilateral8::ShapeDerivatives(const Vec3D& nat, double dN[][3]) const
{
    return kTwin8.ShapeDerivatives(nat, dN);
}

// Second derivatives of the serendipity functions. Corner (xi_i, eta_i), with a = xi xi_i and
// b = eta eta_i: ((1 + b) / 2, (1 + a) / 2, xi_i eta_i (2a + 2b + 1) / 4).
int SECQuadrilateral8::SecondDerivatives(const Vec3D& nat, double d2N[][3]) const
{
    const double xi = nat.x;
    const double eta = nat.y;
    for (int i = 0; i < 4; ++i) {
        const double xi_i = kNodeNat8[i][0];
        const double eta_i = kNodeNat8[i][1];
        const double a = xi * xi_i;
        const double b = eta * eta_i;
        d2N[i][0] = (1.0 + b) / 2.0;
        d2N[i][1] = (1.0 + a) / 2.0;
        d2N[i][2] = xi_i * eta_i * (2.0 * a + 2.0 * b + 1.0) / 4.0;
    }
    d2N[4][0] = eta - 1.0;    d2N[4][1] = 0.0;          d2N[4][2] = xi;
    d2N[5][0] = 0.0;          d2N[5][1] = -(1.0 + xi);  d2N[5][2] = -eta;
    d2N[6][0] = -(1.0 + eta); d2N[6][1] = 0.0;          d2N[6][2] = -xi;
    d2N[7][0] = 0.0;          d2N[7][1] = xi - 1.0;     d2N[7][2] = eta;
    return 8;
}

bool SECQuadrilateral8::IsInside(const Vec3D& nat, double tol) const { return kTwin8.IsInside(nat, tol); }
Vec3D SECQuadrilateral8::ClampToElem(const Vec3D& nat) const { return kTwin8.ClampToElem(nat); }
Vec2D SECQuadrilateral8::NodeNatCoords(int node) const { return NodeNat(node, 8); }
Vec2D SECQuadrilateral8::CenterPoint() const { return {0.0, 0.0}; }
void SECQuadrilateral8::GaussPoints(Vec2D pts[4], double w[4]) const { QuadGaussPoints(pts, w); }
const int* SECQuadrilateral8::EdgeNodes(int edge) const { return kTwin8.EdgeNodes(edge); }
void SECQuadrilateral8::MidsideEnds(int node, int& end1, int& end2) const { kTwin8.MidsideEnds(node, end1, end2); }

}  // namespace KTools
