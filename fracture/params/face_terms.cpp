// Crack-face surface integrals of the domain methods: the traction terms that a loaded crack
// face adds to J, to the interaction integrals and to the T-stress integral.

#include <cmath>

#include "fracture/params/flaw_integral.hpp"
#include "ktools/fem/elements/sec_quadrilateral.hpp"
#include "ktools/fem/elements/sec_triangle.hpp"

namespace FractureParams {

namespace {

// Square root of 3/5, the outer abscissa of the three-point Gauss rule on [-1, 1].
constexpr double kG3 = 0.774596669241483;
// Stops 1e-5 radians short of -pi, so a field evaluated there takes the value of the lower face
// and cannot land on the upper one.
constexpr double kBelowFace = -3.141582653589793;  // just inside the lower crack face

// Holds either rule in one fixed size: only the first count entries are valid, so loops must run
// to count and not to 12. The quadrilateral rule leaves the last three entries zero.
struct FaceRule {
    int count;
    double p[12][2];
    double w[12];
};

// Tensor product of the three-point Gauss rule; the weights sum to 4, the area of the natural
// square. Point 3 * i + j sits at (x[i], x[j]), so index 4 is the centre with weight 64/81.
FaceRule MakeQuadRule() {
    FaceRule r{9, {}, {}};
    const double x[3] = {-kG3, 0.0, kG3}, w[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r.p[3 * i + j][0] = x[i];
            r.p[3 * i + j][1] = x[j];
            r.w[3 * i + j] = w[i] * w[j];  // 25/81, 40/81, 64/81
        }
    return r;
}

// The 12-point rule of degree six on the unit triangle; weights sum to 1/2.
FaceRule MakeTriangleRule() {
    FaceRule r{12, {}, {}};
    // Running index shared by the lambda and the last loop: 3 + 3 + 6 points fill the 12 places.
    int k = 0;
    // Adds the three permutations of the barycentric triple (a, a, b), where b = 1 - 2a. The
    // tabulated weights sum to 1 over the triangle, and the factor 0.5 scales them to its natural
    // area.
    auto three = [&](double a, double b, double w) {
        const double pts[3][2] = {{a, a}, {b, a}, {a, b}};
        for (const auto& p : pts) {
            r.p[k][0] = p[0];
            r.p[k][1] = p[1];
            r.w[k++] = 0.5 * w;
        }
    };
    three(0.063089014491502, 0.873821971016996, 0.050844906370207);
    three(0.249286745170910, 0.501426509658179, 0.116786275726379);
    const double c = 0.053145049844817, d = 0.310352451033784, e = 0.636502499121399;
    // c + d + e = 1, so the ordered pairs of two of them are the six permutations of one
    // barycentric triple.
    const double six[6][2] = {{c, d}, {d, c}, {c, e}, {e, c}, {d, e}, {e, d}};
    for (const auto& p : six) {
        r.p[k][0] = p[0];
        r.p[k][1] = p[1];
        r.w[k++] = 0.5 * 0.082851075618374;
    }
    return r;
}

const FaceRule kQuadRule = MakeQuadRule();
const FaceRule kTriangleRule = MakeTriangleRule();

}  // namespace

// Sums the tangents t1 and t2 over the nodes; their cross product n is left unnormalised because
// its length detJs is the area scale. A flat face 2 long in x and 3 in z can give t1 = (1, 0, 0),
// t2 = (0, 0, 1.5), n = (0, -1.5, 0) and detJs = 1.5, which times the weight sum 4 is the area 6.
// Reversing the node order flips n but not detJs.
void FlawIntegral::FaceJacobian(int m, const double (*dN)[3], const KTools::Vec3D* x, KTools::Vec3D& t1,
                                KTools::Vec3D& t2, KTools::Vec3D& n, double& detJs, Mat3& inverse) {
    t1 = t2 = KTools::Vec3D{};
    for (int a = 0; a < m; ++a) {
        t1 = t1 + KTools::Vec3D{dN[a][0] * x[a].x, dN[a][0] * x[a].y, dN[a][0] * x[a].z};
        t2 = t2 + KTools::Vec3D{dN[a][1] * x[a].x, dN[a][1] * x[a].y, dN[a][1] * x[a].z};
    }
    n = KTools::Cross(t1, t2);  // t1 x t2
    detJs = n.Length();
    // With n as third row the matrix becomes square and invertible; its determinant is detJs
    // squared, so the face must have a nonzero area.
    Mat3 A;
    const KTools::Vec3D rows[3] = {t1, t2, n};
    for (int i = 0; i < 3; ++i) {
        A[i][0] = rows[i].x;
        A[i][1] = rows[i].y;
        A[i][2] = rows[i].z;
    }
    inverse = Matrix3Inverse(A);
}

// Gives only the gradient within the face. The inverse's third column would multiply a derivative
// along n, which nodes on a surface cannot supply, so it is left out as zero.
void FlawIntegral::FaceShapeGradients(int m, const double (*dN)[3], const Mat3& inverse, double (*grad)[3]) {
    for (int a = 0; a < m; ++a)
        for (int i = 0; i < 3; ++i) grad[a][i] = inverse[i][0] * dN[a][0] + inverse[i][1] * dN[a][1];
}

// G[i][j] is the derivative of component j along direction i, so row 0 holds the whole vector's x
// derivative, the row the integrals below use. The sums rely on a new Mat3 starting at zero.
Mat3 FlawIntegral::FieldGradient(int m, const KTools::Vec3D* v, const double (*grad)[3]) {
    Mat3 G;
    for (int i = 0; i < 3; ++i)
        for (int a = 0; a < m; ++a) {
            G[i][0] += grad[a][i] * v[a].x;
            G[i][1] += grad[a][i] * v[a].y;
            G[i][2] += grad[a][i] * v[a].z;
        }
    return G;
}

// Integrates q * t . du/dx over the face for two weight functions in one pass. A traction of 2
// with du_y/dx = 0.01 over area 6 and q = 1 gives 0.12. Node counts other than 8 and 6 leave both
// results at zero.
void FlawIntegral::FaceJTerm(int m, const KTools::Vec3D* x, const KTools::Vec3D* u, const KTools::Vec3D* t,
                             const double* q1, const double* q2, double& J1, double& J2) {
    static const KTools::SECQuadrilateral8 quad;
    static const KTools::SECTriangle6 tri;
    J1 = J2 = 0.0;
    if (m != 8 && m != 6) return;
    // The cast gives both branches of the conditional a common base type, without which it would
    // not compile.
    const KTools::SurfElemClass& shape = m == 8 ? static_cast<const KTools::SurfElemClass&>(quad) : tri;
    const FaceRule& rule = m == 8 ? kQuadRule : kTriangleRule;
    double N[8], dN[8][3] = {}, grad[8][3];
    for (int g = 0; g < rule.count; ++g) {
        const KTools::Vec3D nat{rule.p[g][0], rule.p[g][1], 0.0};
        shape.ShapeFunctions(nat, N);
        shape.ShapeDerivatives(nat, dN);
        KTools::Vec3D t1, t2, n;
        double detJs = 0.0;
        Mat3 inverse;
        FaceJacobian(m, dN, x, t1, t2, n, detJs, inverse);
        FaceShapeGradients(m, dN, inverse, grad);
        KTools::Vec3D tg{};
        double qa = 0.0, qb = 0.0;
        for (int a = 0; a < m; ++a) {
            tg = tg + KTools::Vec3D{N[a] * t[a].x, N[a] * t[a].y, N[a] * t[a].z};
            qa += N[a] * q1[a];
            qb += N[a] * q2[a];
        }
        const Mat3 G = FieldGradient(m, u, grad);
        const double tdu = tg.x * G[0][0] + tg.y * G[0][1] + tg.z * G[0][2];
        // detJs is a length and so not negative, which keeps the sign independent of the face's
        // node order.
        J1 += detJs * rule.w[g] * qa * tdu;
        J2 += detJs * rule.w[g] * qb * tdu;
    }
}

// Needs SetLayer first for the front points and then one of the Make methods for the fields, which
// are dereferenced unchecked. The face must have eight nodes, with coordinates in the same frame
// as the front points.
FlawIntegral::MJTContrib FlawIntegral::FaceMTerms(const KTools::Vec3D* x, const KTools::Vec3D* u,
                                                  const KTools::Vec3D* t, const double* q) const {
    static const KTools::SECQuadrilateral8 quad;
    // The radius is measured within a node's own section: nodes 1, 2 and 5 pair with front point
    // 0, nodes 0, 3 and 7 with point 1, nodes 4 and 6 with the middle point.
    static constexpr int kFrontOf[8] = {1, 0, 0, 1, 2, 0, 2, 1};  // 0 section 0, 1 section 2, 2 mid
    MJTContrib c;
    KTools::Vec3D aux[3][8];
    for (int a = 0; a < 8; ++a) {
        const double r = (x[a] - layerFrontPoints[kFrontOf[a]]).Length();
        const Mat3 U = fields_->UnitDisplacementsAt(r, kBelowFace);
        // Column mode of U is the displacement for a unit factor of that mode. Keeping it as nodal
        // values lets FieldGradient differentiate it just like the real displacement.
        for (int mode = 0; mode < 3; ++mode) aux[mode][a] = KTools::Vec3D{U[0][mode], U[1][mode], U[2][mode]};
    }
    double N[8], dN[8][3] = {}, grad[8][3];
    for (int g = 0; g < kQuadRule.count; ++g) {
        const KTools::Vec3D nat{kQuadRule.p[g][0], kQuadRule.p[g][1], 0.0};
        quad.ShapeFunctions(nat, N);
        quad.ShapeDerivatives(nat, dN);
        KTools::Vec3D t1, t2, n;
        double detJs = 0.0;
        Mat3 inverse;
        FaceJacobian(8, dN, x, t1, t2, n, detJs, inverse);
        // A point without area gets ny = 0 and so counts as not reversed.
        const double ny = detJs > 0.0 ? n.y / detJs : 0.0;
        FaceShapeGradients(8, dN, inverse, grad);
        KTools::Vec3D tg{};
        double xg = 0.0, qg = 0.0;
        for (int a = 0; a < 8; ++a) {
            tg = tg + KTools::Vec3D{N[a] * t[a].x, N[a] * t[a].y, N[a] * t[a].z};
            xg += N[a] * x[a].x;
            qg += N[a] * q[a];
        }
        // The J term works with the face's own displacements, so its traction keeps its sign;
        // the auxiliary terms, whose fields are taken on the lower face, see a face whose
        // normal points to -y with the traction reversed.
        const KTools::Vec3D own = tg;
        if (-ny > 0.0) tg = KTools::Vec3D{-tg.x, -tg.y, -tg.z};
        const double h = detJs * kQuadRule.w[g] * qg;
        for (int mode = 0; mode < 3; ++mode) {
            const Mat3 GA = FieldGradient(8, aux[mode], grad);
            c.M[mode] += h * (tg.x * GA[0][0] + tg.y * GA[0][1] + tg.z * GA[0][2]);
        }
        const Mat3 G = FieldGradient(8, u, grad);
        c.J += h * (own.x * G[0][0] + own.y * G[0][1] + own.z * G[0][2]);
        // Behind the front x is negative, so -xg is the point's distance from the front, on the
        // face at angle pi.
        const Mat3 gF = fields_->PointForceGradientAt(-xg, 3.14159265358979323846, 1.0);
        c.MT += h * (tg.x * gF[0][0] + tg.y * gF[0][1] + tg.z * gF[0][2]);
        // These two sums leave out q, so they are plain integrals over the face. They use the
        // possibly reversed traction: a y traction of 1 on area 6 with its normal to -y gives -6.
        c.tractionY += detJs * kQuadRule.w[g] * tg.y;
        c.area += detJs * kQuadRule.w[g];
    }
    return c;
}

}  // namespace FractureParams
