/*
 * Checks the element kernel against results known in closed form: Gauss rules against exact
 * monomial integrals, the Jacobian and gradient routines on a hexahedron with a constant Jacobian,
 * and stress and strain rotation against Hooke's law and tensor rotation. The last test builds a
 * small finite-element model, wraps it in a material table and drives one FlawIntegral through
 * isotropic, interface, orthotropic and singular materials in turn. That order matters, because
 * each Make call changes the fields that the following checks read. The other tests share no state
 * and call only free or static functions.
 */
#include "fracture/params/flaw_integral.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace FractureParams {
namespace {

// The loop starts at 2, so 0 and 1 both give 1. The largest argument used here is 8 (total degree
// 5 plus 3), and 40320 is exact in a double.
double Factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// Exact integral of xi^a eta^b zeta^c over each reference element.
double Exact(GaussElement e, int a, int b, int c) {
    // Integral of t^n over [-1, 1]: odd powers cancel, even ones give 2 / (n + 1), so n = 2 gives
    // 2/3.
    auto line = [](int n) { return n % 2 ? 0.0 : 2.0 / (n + 1); };
    switch (e) {
        case GaussElement::kHexahedron: return line(a) * line(b) * line(c);
        // With a = b = c = 0 this is 1/3! = 1/6, the volume of the unit tetrahedron.
        case GaussElement::kTetrahedron: return Factorial(a) * Factorial(b) * Factorial(c) / Factorial(a + b + c + 3);
        // Triangle integral times line integral; the constant monomial gives 1/2 * 2 = 1, the
        // wedge's volume.
        case GaussElement::kWedge: return Factorial(a) * Factorial(b) / Factorial(a + b + 2) * line(c);
    }
    return 0.0;
}

TEST(FlawIntegralTest, GaussRulesIntegrateMonomialsUpToTheirDegree) {
    struct Case {
        GaussElement e;
        int points;
        int inPlane;  // total degree in (xi, eta) (per axis for the hexahedron)
        int across;   // degree in zeta (hexahedron: per axis; tetrahedron: total with the others)
    };
    // The wedge rules have separate degrees in the triangle and along zeta: the 28-point rule is
    // held to total degree 5 in (xi, eta) but degree 7 in zeta.
    const Case cases[] = {{GaussElement::kHexahedron, 8, 3, 3},  {GaussElement::kHexahedron, 27, 5, 5},
                          {GaussElement::kTetrahedron, 4, 2, 2}, {GaussElement::kTetrahedron, 15, 5, 5},
                          {GaussElement::kWedge, 6, 2, 3},       {GaussElement::kWedge, 8, 3, 3},
                          {GaussElement::kWedge, 28, 5, 7}};
    for (const Case& cs : cases) {
        const GaussRule rule = FindGaussRule(cs.e, cs.points);
        // Stops the test here when a rule is missing, since its point and weight pointers would
        // then be null.
        ASSERT_EQ(rule.count, cs.points);
        // Powers run to 7, the highest degree in the table; the filter below drops those beyond
        // the current rule's degree.
        for (int a = 0; a <= 7; ++a)
            for (int b = 0; b <= 7; ++b)
                for (int c = 0; c <= 7; ++c) {
                    bool inside;
                    if (cs.e == GaussElement::kHexahedron) {
                        inside = a <= cs.inPlane && b <= cs.inPlane && c <= cs.across;
                    } else if (cs.e == GaussElement::kTetrahedron) {
                        inside = a + b + c <= cs.inPlane;
                    } else {
                        inside = a + b <= cs.inPlane && c <= cs.across;
                    }
                    if (!inside) continue;
                    double sum = 0.0;
                    for (int k = 0; k < rule.count; ++k)
                        sum += rule.weights[k] * std::pow(rule.points[k][0], a) * std::pow(rule.points[k][1], b) *
                               std::pow(rule.points[k][2], c);
                    const double exact = Exact(cs.e, a, b, c);
                    // Odd monomials of the hexahedron integrate to 0: measure against the even scale.
                    const double scale = exact != 0.0 ? std::fabs(exact) : Exact(cs.e, a + a % 2, b + b % 2, c + c % 2);
                    // The comparison is strict, so a scale of zero would fail even a perfect sum.
                    // For xi on the hexahedron the exact value is 0 and the scale becomes the
                    // integral of xi^2, 2/3 * 2 * 2 = 8/3. Wedge monomials with an odd zeta power
                    // take the same route.
                    EXPECT_LT(std::fabs(sum - exact), 1e-13 * scale)
                        << int(cs.e) << " " << cs.points << " : " << a << b << c;
                }
    }
    // Six points is a wedge count, and eight fits the other two shapes but not the tetrahedron, so
    // the lookup has to match shape and count together.
    EXPECT_EQ(FindGaussRule(GaussElement::kHexahedron, 6).count, 0);
    EXPECT_EQ(FindGaussRule(GaussElement::kTetrahedron, 8).count, 0);
    EXPECT_EQ(FindGaussRule(GaussElement::kWedge, 4).count, 0);
}

// Trilinear hexahedron, derivatives in natural coordinates.
void HexDerivatives(const double* xi, double (*dN)[3]) {
    // The bits of the node number give the corner signs: a = 5 is the corner (1, -1, 1). The test
    // below places its nodes by the same bits; changing one order without the other would scramble
    // the map.
    for (int a = 0; a < 8; ++a) {
        const double s[3] = {(a & 1) ? 1.0 : -1.0, (a & 2) ? 1.0 : -1.0, (a & 4) ? 1.0 : -1.0};
        const double f[3] = {1 + s[0] * xi[0], 1 + s[1] * xi[1], 1 + s[2] * xi[2]};
        dN[a][0] = s[0] * f[1] * f[2] / 8.0;
        dN[a][1] = f[0] * s[1] * f[2] / 8.0;
        dN[a][2] = f[0] * f[1] * s[2] / 8.0;
    }
}

TEST(FlawIntegralTest, ElementMathematicsOnAnAffineHexahedron) {
    // x = A xi + b: J[i][k] = A[k][i], det J = det A, linear fields have exact gradients.
    const double A[3][3] = {{2.0, 0.3, 0.1}, {-0.2, 1.5, 0.4}, {0.1, -0.3, 0.8}};
    KTools::Vec3D x[8], v[8];
    double phi[8];
    const double B[3][3] = {{0.5, -1.0, 2.0}, {0.25, 3.0, -0.5}, {1.5, 0.0, 0.75}};  // v = B x
    for (int a = 0; a < 8; ++a) {
        const double s[3] = {(a & 1) ? 1.0 : -1.0, (a & 2) ? 1.0 : -1.0, (a & 4) ? 1.0 : -1.0};
        double p[3];
        // The shift (1, 2, 3) must drop out of every derivative, because the shape-function
        // derivatives sum to zero over the nodes.
        for (int k = 0; k < 3; ++k) p[k] = A[k][0] * s[0] + A[k][1] * s[1] + A[k][2] * s[2] + (k + 1.0);
        x[a] = KTools::Vec3D{p[0], p[1], p[2]};
        v[a] = KTools::Vec3D{B[0][0] * p[0] + B[0][1] * p[1] + B[0][2] * p[2],
                             B[1][0] * p[0] + B[1][1] * p[1] + B[1][2] * p[2],
                             B[2][0] * p[0] + B[2][1] * p[1] + B[2][2] * p[2]};
        phi[a] = 2.0 * p[0] - p[1] + 0.5 * p[2];
    }
    // Expansion along the first row: 2.64 + 0.06 - 0.009 = 2.691.
    const double detA = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                        A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                        A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    const GaussRule rule = FindGaussRule(GaussElement::kHexahedron, 8);
    double volume = 0.0;
    for (int g = 0; g < rule.count; ++g) {
        double dN[8][3], dNdx[8][3];
        HexDerivatives(rule.points[g], dN);
        Mat3 J, Jinv;
        double detJ;
        ElementJacobian(8, dN, x, J, detJ, Jinv);
        EXPECT_NEAR(detJ, detA, 1e-14);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                // Rows of J run over natural coordinates and columns over x, y, z, hence the
                // transpose: J[0][1] is A[1][0] = -0.2.
                EXPECT_NEAR(J[i][k], A[k][i], 1e-14);
                double id = 0.0;
                for (int c = 0; c < 3; ++c) id += J[i][c] * Jinv[c][k];
                EXPECT_NEAR(id, i == k ? 1.0 : 0.0, 1e-14);
            }
        ShapeGradients(8, dN, Jinv, dNdx);
        // Relies on a default-constructed Mat3 being all zeros. The single off-diagonal entry in C
        // exposes a transposed subtraction: only Gc[1][2] may change, from 0 to -0.5.
        Mat3 zero, C;
        C[1][2] = 0.5;
        const Mat3 G = FlawIntegral::ElementFieldGradient(8, v, dNdx, zero);
        const Mat3 Gc = FlawIntegral::ElementFieldGradient(8, v, dNdx, C);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(G[i][k], B[k][i], 1e-13);  // dv_k/dx_i
                EXPECT_NEAR(Gc[i][k], B[k][i] - C[i][k], 1e-13);
            }
        const KTools::Vec3D gp = FlawIntegral::ScalarGradient(8, phi, dNdx);
        EXPECT_NEAR(gp.x, 2.0, 1e-13);
        EXPECT_NEAR(gp.y, -1.0, 1e-13);
        EXPECT_NEAR(gp.z, 0.5, 1e-13);
        volume += rule.weights[g] * detJ;
    }
    // The weights sum to the reference volume 8, so the expected volume is 8 * 2.691 = 21.528.
    EXPECT_NEAR(volume, 8.0 * detA, 1e-12);
}

// These constants give lambda = mu = 80. The trace is -5e-4, so the first stress is 80 * -5e-4 +
// 160 * 1e-3 = 0.12, and the first shear stress is 80 * 4e-4 = 0.032. The shear diagonal holds mu,
// not 2 mu, because the strains are engineering shears. Entries not set must start at zero.
TEST(FlawIntegralTest, StressFromStrainIsHookesLaw) {
    // Isotropic stiffness: sigma = lambda tr(eps) I + 2 mu eps (engineering shears: tau = mu gamma).
    const double E = 200.0, nu = 0.25, lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    KTools::MatCompliance D;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) D(i, j) = lam + (i == j ? 2 * mu : 0.0);
    for (int i = 3; i < 6; ++i) D(i, i) = mu;
    const double eps[6] = {1e-3, -2e-3, 5e-4, 4e-4, -6e-4, 2e-4};
    double sig[6];
    StressFromStrain(D, eps, sig);
    const double tr = eps[0] + eps[1] + eps[2];
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sig[i], lam * tr + 2 * mu * eps[i], 1e-12);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(sig[i], mu * eps[i], 1e-12);
}

TEST(FlawIntegralTest, RotatedEngineeringStrainFollowsMohrsCircle) {
    // Frames as rows: the model axes, a quarter turn about z (x' = y, y' = -x) and an eighth
    // turn about z; expected values from the tensor rotation rule worked by hand.
    const double c = std::sqrt(0.5);
    struct Case {
        const char* what;
        double E[9];
        double R[3][3];
        double expected[6];
    };
    const Case cases[] = {
        {"model axes: shears doubled",
         {1, 2, 3, 2, 4, 5, 3, 5, 6},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {1, 4, 6, 4, 10, 6}},
        {"quarter turn: xx strain becomes yy",
         {1, 0, 0, 0, 0, 0, 0, 0, 0},
         {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
         {0, 1, 0, 0, 0, 0}},
        {"quarter turn: xz shear becomes -yz",
         {0, 0, 0.5, 0, 0, 0, 0.5, 0, 0},
         {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
         {0, 0, 0, 0, -1, 0}},
        {"eighth turn: pure shear gamma = 1 gives principal strains +-1/2",
         {0, 0.5, 0, 0.5, 0, 0, 0, 0, 0},
         {{c, c, 0}, {-c, c, 0}, {0, 0, 1}},
         {0.5, -0.5, 0, 0, 0, 0}},
        {"eighth turn: uniaxial xx strain gives half to each and gamma = -1",
         {1, 0, 0, 0, 0, 0, 0, 0, 0},
         {{c, c, 0}, {-c, c, 0}, {0, 0, 1}},
         {0.5, 0.5, 0, -1, 0, 0}},
    };
    // In the xz case the tensor term y'z' is (-1) * 0.5 * 1 = -0.5, and adding its mirror term
    // gives the expected -1 at index 4 (yz).
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        KTools::FullTensor E;
        for (int i = 0; i < 9; ++i) E[i] = k.E[i];
        Mat3 R;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) R[i][j] = k.R[i][j];
        double strain[6];
        RotatedEngineeringStrain(E, R, strain);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(strain[i], k.expected[i], 1e-14) << "component " << i;
    }
}

}  // namespace
}  // namespace FractureParams

namespace FractureParams {
namespace {

using MatProps = KTools::FemModel::MatProps;

// Holds the model that the material table is built on. Add gives a material and its section the
// same id and links them, so the test can use one number for both.
struct MaterialModel {
    KTools::FemModel model;
    MatProps& Add(int sectionId) {
        MatProps* mat = model.AddMatProps(sectionId);
        KTools::FemModel::Section* section = model.AddSection(sectionId);
        section->material = sectionId;
        section->coordSys = -1;
        return *mat;
    }
    // Both constants are entered at 20.0 only, the temperature that the test passes in each later
    // call.
    void Isotropic(int id, double E, double nu) {
        MatProps& m = Add(id);
        m.Set(MatProps::kYoungsModulus, 0, E, 20.0);
        m.Set(MatProps::kMajorPoisson, 0, nu, 20.0);
    }
};

TEST(FlawIntegralTest, MaterialSetUpBuildsTheMatchingFields) {
    MaterialModel mm;
    mm.Isotropic(1, 210000.0, 0.3);
    mm.Isotropic(2, 70000.0, 0.33);
    // With nu = 0.5 the factor 1 - 2 nu in lambda is zero.
    mm.Isotropic(4, 1000.0, 0.5);  // no stiffness exists
    MatProps& ortho = mm.Add(3);
    // Rows follow kinds (Young's moduli, Poisson's ratios, shear moduli); columns are the three
    // components.
    const double values[3][3] = {{150e3, 50e3, 100e3}, {0.3, 0.25, 0.2}, {5e3, 3.5e3, 4.5e3}};
    const int kinds[3] = {MatProps::kYoungsModulus, MatProps::kMajorPoisson, MatProps::kShearModulus};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) ortho.Set(kinds[k], c, values[k][c], 20.0);
    // Built after the materials are added, and declared before fi, which borrows it, so that it is
    // destroyed later.
    KTools::MaterialTable table(mm.model);
    FlawIntegral fi(table, 20.0);
    const KTools::Vec3D front[3] = {{0, 0, 0}, {0, 0, 1.5}, {0, 0, 0.75}};
    const KTools::Vec3D ahead[8] = {};
    // The length comes from the section 0 and section 2 points, at z = 0 and z = 1.5; the third
    // point is the mid section at 0.75.
    EXPECT_DOUBLE_EQ(fi.SetLayer(front, ahead), 1.5);

    // Copied rather than bound to the returned reference, so that later calls cannot change the
    // values under comparison; DA below is still needed after the call that yields DB.
    const KTools::MatCompliance D = fi.MakeIsotropicFields(1, 20.0);
    const double E = 210000.0, nu = 0.3, lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    EXPECT_NEAR(D(0, 0), lam + 2 * mu, 1e-9 * E);
    EXPECT_NEAR(D(0, 1), lam, 1e-9 * E);
    EXPECT_NEAR(D(3, 3), mu, 1e-9 * E);
    const auto* iso = dynamic_cast<const IsotropicCTFields*>(fi.Fields());
    ASSERT_NE(iso, nullptr);
    EXPECT_NEAR(iso->E, E, 1e-9 * E);
    EXPECT_NEAR(iso->nu, nu, 1e-12);

    // Interface: B above the crack plane (material 1 of the fields), A below.
    const KTools::MatCompliance DA = fi.MakeBiMaterialFields(1, 2, 20.0);
    EXPECT_NEAR(DA(0, 0), lam + 2 * mu, 1e-9 * E);
    const auto* bi = dynamic_cast<const IsoBiMatCTFields*>(fi.Fields());
    ASSERT_NE(bi, nullptr);
    // The argument order is (A, B) but the fields number B first, so E1 is the modulus of material
    // 2, while the returned stiffness DA is that of material 1.
    EXPECT_NEAR(bi->E1, 70000.0, 1e-6);
    EXPECT_NEAR(bi->E2, 210000.0, 1e-6);
    EXPECT_NEAR(bi->nu1, 0.33, 1e-12);
    const KTools::MatCompliance DB = fi.OtherSideStiffness(1, 2, 20.0);
    // B's first entry is about 103700 against 282700 for A, well under half. The pointer check
    // after it shows that asking for B's stiffness did not replace the fields.
    EXPECT_LT(DB(0, 0), 0.5 * DA(0, 0));
    EXPECT_EQ(fi.Fields(), bi);

    // Orthotropic in its own axes: uncoupled; turned 30 degrees about x: coupled.
    Mat3 axes;
    axes[0][0] = axes[1][1] = axes[2][2] = 1.0;
    fi.MakeFields(3, 20.0, axes);
    EXPECT_EQ(fi.kind, kZSym);
    EXPECT_NE(dynamic_cast<const ZSymCTFields*>(fi.Fields()), nullptr);
    const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
    // Only the y and z rows turn. The front's z axis then no longer lies along a material axis, so
    // in-plane and out-of-plane behaviour couple and the general anisotropic fields are chosen.
    axes[1][1] = c;
    axes[1][2] = s;
    axes[2][1] = -s;
    axes[2][2] = c;
    fi.MakeFields(3, 20.0, axes);
    EXPECT_EQ(fi.kind, kAniso);
    EXPECT_NE(dynamic_cast<const AnisoCTFields*>(fi.Fields()), nullptr);

    // A material without an invertible stiffness gives no usable numbers.
    const KTools::MatCompliance bad = fi.MakeIsotropicFields(4, 20.0);
    // The failure shows up as NaN in the returned stiffness, not as an exception, so callers have
    // to test the numbers. NaN compares unequal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(bad(0, 0)));
}

}  // namespace
}  // namespace FractureParams
