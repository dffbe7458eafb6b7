/*
 * Checks the near-tip stress and displacement fields of the four crack-tip classes against
 * independent solutions, and against conditions an elastic field must meet whatever its formulas.
 * The material builders at the top feed both the classes under test and the reference formulas, so
 * each comparison starts from the same compliance. Two checkers work through the base-class
 * interface: CheckElasticity differentiates displacements and compares them with the strains of
 * the stresses, and ClosureG integrates stress times crack opening to get an energy release rate.
 * The remaining tests cover the numerical helpers, the classification and rotation of compliances,
 * and the line-force field. The random draws use fixed seeds, and tolerances are scaled to the
 * size of the quantity compared.
 */
#include "fracture/params/iterators/crack_tip_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace FractureParams {
namespace {

// sin(kPi) is about 1.2e-16 in double precision, not zero, so the stress checks at the face angles
// +-kPi need a tolerance.
constexpr double kPi = 3.14159265358979323846;

// Index order is xx, yy, zz, xy, yz, xz, the order of Stress6. The shear entries are 1/G, not
// 1/(2G), so S times stress gives engineering shear strains; CheckElasticity and the Hooke check
// of the line-force test rely on that.
KTools::MatCompliance Isotropic(double E, double nu) {
    KTools::MatCompliance S;
    const double G = E / (2.0 * (1.0 + nu));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) S(i, j) = (i == j ? 1.0 : -nu) / E;
    for (int i = 3; i < 6; ++i) S(i, i) = 1.0 / G;
    return S;
}

// Orthotropic compliance with Ex : Ey : Ez = 3 : 1 : 2 in the crack-front axes.
KTools::MatCompliance Orthotropic() {
    const double Ex = 3.0e5, Ey = 1.0e5, Ez = 2.0e5, nxy = 0.25, nxz = 0.3, nyz = 0.2;
    const double Gxy = 0.6e5, Gyz = 0.5e5, Gxz = 0.8e5;
    KTools::MatCompliance S;
    S(0, 0) = 1.0 / Ex;
    S(1, 1) = 1.0 / Ey;
    S(2, 2) = 1.0 / Ez;
    // Each Poisson term is written to both triangles, which keeps S symmetric. The ratio belongs
    // to the modulus it is divided by: nxy / Ex = 0.25 / 3e5 implies nyx = nxy Ey / Ex = 0.083.
    S(0, 1) = S(1, 0) = -nxy / Ex;
    S(0, 2) = S(2, 0) = -nxz / Ex;
    S(1, 2) = S(2, 1) = -nyz / Ey;
    S(3, 3) = 1.0 / Gxy;
    S(4, 4) = 1.0 / Gyz;
    S(5, 5) = 1.0 / Gxz;
    return S;
}

// The rows are the new axes in the old frame, as RotateCompliance expects. The new y axis is (0,
// c, s), so a positive angle turns y towards z and tilts the symmetry planes of an orthotropic
// material against the crack front.
Mat3 RotationAboutX(double angle) {
    Mat3 R;
    const double c = std::cos(angle), s = std::sin(angle);
    R[0][0] = 1.0;
    R[1][1] = c;
    R[1][2] = s;
    R[2][1] = -s;
    R[2][2] = c;
    return R;
}

// The angles come close to the faces but never reach +-pi, where the square roots of the reference
// formulas sit on their branch cut and the classes differ in how they tell the two faces apart.
std::vector<std::pair<double, double>> SamplePoints() {
    std::vector<std::pair<double, double>> pts;
    const double rs[4] = {1e-3, 0.05, 0.7, 2.5};
    const double ts[5] = {-2.9, -1.1, 0.0, 0.8, 3.1};
    for (double r : rs)
        for (double t : ts) pts.emplace_back(r, t);
    return pts;  // 20 (r, theta)
}

// The caller supplies the scale because many components are zero by symmetry, and dividing by the
// component itself would fail there.
double Rel(double a, double b, double scale) { return std::fabs(a - b) / scale; }

// Textbook Williams near-tip fields in the kappa form (plane strain, kappa = 3 - 4 nu).
struct Williams {
    // Aggregate initialization is positional: the shear modulus comes first, then Poisson's ratio.
    double mu, nu;
    Mat3 U(double r, double t) const {
        const double k = 3.0 - 4.0 * nu, h = std::sqrt(r / (2.0 * kPi)) / (2.0 * mu);
        const double c = std::cos(t / 2), s = std::sin(t / 2);
        Mat3 u;
        u[0][0] = h * c * (k - 1.0 + 2.0 * s * s);
        u[1][0] = h * s * (k + 1.0 - 2.0 * c * c);
        u[0][1] = h * s * (k + 1.0 + 2.0 * c * c);
        u[1][1] = -h * c * (k - 1.0 - 2.0 * s * s);
        u[2][2] = 4.0 * h * s;
        return u;
    }
    // Polar stresses of the textbook turned into Cartesian ones: an independent route.
    Mat53 S(double r, double t) const {
        // The angular factors reduce to one ahead of the tip: at t = 0, Itt = F (3 + 1) / 4 = F
        // and IIrt = F (1 + 3) / 4 = F. At t = pi, c and c3 vanish while s = 1 and s3 = -1, so the
        // hoop and shear stresses of both modes cancel on the face.
        const double F = 1.0 / std::sqrt(2.0 * kPi * r);
        const double c = std::cos(t / 2), s = std::sin(t / 2), c3 = std::cos(1.5 * t), s3 = std::sin(1.5 * t);
        // Mode I polar: srr, stt, srt
        const double Irr = F * (5.0 * c - std::cos(1.5 * t)) / 4.0;
        const double Itt = F * (3.0 * c + c3) / 4.0;
        const double Irt = F * (s + s3) / 4.0;
        const double IIrr = F * (-5.0 * s + 3.0 * s3) / 4.0;
        const double IItt = F * (-3.0 * s - 3.0 * s3) / 4.0;
        const double IIrt = F * (c + 3.0 * c3) / 4.0;
        const double C = std::cos(t), Sn = std::sin(t);
        // Turns a polar stress state back by the angle t. The 2 rt Sn C term enters xx and yy with
        // opposite signs, so the trace rr + tt is preserved.
        auto cart = [&](double rr, double tt, double rt, double* out) {
            out[0] = rr * C * C + tt * Sn * Sn - 2.0 * rt * Sn * C;
            out[1] = rr * Sn * Sn + tt * C * C + 2.0 * rt * Sn * C;
            out[2] = (rr - tt) * Sn * C + rt * (C * C - Sn * Sn);
        };
        double a[3], b[3];
        cart(Irr, Itt, Irt, a);
        cart(IIrr, IItt, IIrt, b);
        Mat53 m;
        for (int i = 0; i < 3; ++i) {
            m[i][0] = a[i];
            m[i][1] = b[i];
        }
        // Mode III: srz = F sin(t/2)... in polar: szr = 0? use s_tz = F cos(t/2), s_rz = F sin(t/2)
        const double rz = F * s, tz = F * c;
        // The antiplane pair transforms as a vector, not as a tensor: the z index is unaffected by
        // the turn about z.
        m[3][2] = rz * Sn + tz * C;   // syz
        m[4][2] = rz * C - tz * Sn;   // sxz
        return m;
    }
};

TEST(CrackTipFieldsTest, IsotropicMatchesWilliamsAndBimaterialOfEqualMaterialsMatchesIsotropic) {
    const double E = 2.1e5, nu = 0.3;
    IsotropicCTFields iso(E, nu);
    IsoBiMatCTFields bi(E, E, nu, nu);
    // Exact equality is intended: with equal materials the oscillation index must be a true zero,
    // or a spurious r^(i eps) factor would enter every in-plane field.
    EXPECT_EQ(bi.eps, 0.0);
    const Williams w{E / (2.0 * (1.0 + nu)), nu};
    for (auto [r, t] : SamplePoints()) {
        const Mat3 U = iso.UnitDisplacementsAt(r, t), Uw = w.U(r, t), Ub = bi.UnitDisplacementsAt(r, t);
        // Displacements grow as sqrt(r) / mu and stresses as 1 / sqrt(r). Scaling by these keeps
        // one tolerance meaningful from r = 1e-3 to r = 2.5.
        const double us = std::sqrt(r) / w.mu;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_LT(Rel(U[i][j], Uw[i][j], us), 1e-12) << r << " " << t << " " << i << j;
                EXPECT_LT(Rel(Ub[i][j], U[i][j], us), 1e-12) << r << " " << t << " " << i << j;
            }
        const Mat53 S = iso.UnitStressesAt(r, t), Sw = w.S(r, t), Sb = bi.UnitStressesAt(r, t);
        const double ss = 1.0 / std::sqrt(r);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_LT(Rel(S[i][j], Sw[i][j], ss), 1e-12) << r << " " << t << " " << i << j;
                EXPECT_LT(Rel(Sb[i][j], S[i][j], ss), 1e-12) << r << " " << t << " " << i << j;
            }
    }
    const Mat3 Y = iso.EnergyReleaseFactors(), Yb = bi.EnergyReleaseFactors();
    const double Yexp[3] = {(1 - nu * nu) / E, (1 - nu * nu) / E, (1 + nu) / E};
    const Mat3 M = iso.InteractionToK(), Mb = bi.InteractionToK();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(Y[i][j], i == j ? Yexp[i] : 0.0, 1e-12 * Yexp[0]);
            EXPECT_NEAR(Yb[i][j], Y[i][j], 1e-12 * Yexp[0]);
            EXPECT_NEAR(M[i][j], i == j ? 0.5 / Yexp[i] : 0.0, 1e-12 * E);
            EXPECT_NEAR(Mb[i][j], M[i][j], 1e-12 * E);
        }
    EXPECT_DOUBLE_EQ(bi.PoissonRatio(), nu);
}

TEST(CrackTipFieldsTest, PolynomialRootsOfKnownFactors) {
    // (x - 1)(x + 3)(x - 2)(x^2 + 4)(x - 0.5): real and complex roots.
    std::vector<Complex> p = {1.0};
    // Multiplies p in place by a0 + a1 x + a2 x^2, with coefficients in ascending order as
    // PolynomialRoots takes them. The product is sized for a quadratic factor; a linear one leaves
    // an exact zero on top, which has to be dropped or the degree would be overstated.
    auto mul = [&](Complex a0, Complex a1, Complex a2) {
        std::vector<Complex> q(p.size() + 2, 0.0);
        for (size_t i = 0; i < p.size(); ++i) {
            q[i] += p[i] * a0;
            q[i + 1] += p[i] * a1;
            q[i + 2] += p[i] * a2;
        }
        while (q.back() == Complex(0.0)) q.pop_back();
        p = q;
    };
    mul(-1.0, 1.0, 0.0);
    mul(3.0, 1.0, 0.0);
    mul(-2.0, 1.0, 0.0);
    mul(4.0, 0.0, 1.0);
    mul(-0.5, 1.0, 0.0);
    // Four linear factors and one quadratic give degree 6, hence seven coefficients. The assertion
    // guards the call below, which reads p[0] to p[6].
    ASSERT_EQ(p.size(), 7u);
    Complex roots[6];
    PolynomialRoots(p.data(), 6, roots);
    const Complex expect[6] = {{-3, 0}, {0, -2}, {0, 2}, {0.5, 0}, {1, 0}, {2, 0}};
    // The two imaginary roots share real part 0 and may come in either order.
    // Unpolished deflation: about 1e-9 relative.
    EXPECT_NEAR(roots[0].real(), -3.0, 1e-8);
    // The pair is tested without fixing its order: the first root has magnitude 2 in the imaginary
    // part, and the sum of the two imaginary parts is zero.
    EXPECT_NEAR(std::fabs(roots[1].imag()), 2.0, 1e-8);
    EXPECT_NEAR(roots[1].imag() + roots[2].imag(), 0.0, 1e-8);
    for (int i = 3; i < 6; ++i) {
        EXPECT_NEAR(roots[i].real(), expect[i].real(), 1e-8);
        // Real roots must come back with an imaginary part of exactly zero, not just a small one.
        EXPECT_EQ(roots[i].imag(), 0.0);
    }
    // std::sqrt would follow the sign of the negative zero and give -2i. The helper must return
    // +2i, so that rounding to -0.0 cannot flip the branch.
    EXPECT_EQ(ComplexSqrt(Complex(-4.0, -0.0)), Complex(0.0, 2.0));
    EXPECT_EQ(ComplexSqrt(Complex(0.0, 0.0)), Complex(0.0, 0.0));
    // The principal root is 1 - 2i, since (1 - 2i)^2 = 1 - 4 - 4i = -3 - 4i; the test on the real
    // part rejects the other root, -1 + 2i.
    const Complex z(-3.0, -4.0), w = ComplexSqrt(z);
    EXPECT_NEAR(std::abs(w * w - z), 0.0, 1e-14);
    EXPECT_GE(w.real(), 0.0);
    // Squaring 1e300 overflows a double, so a magnitude computed as sqrt(re^2 + im^2) without
    // scaling would be infinite here.
    const Complex big = ComplexSqrt(Complex(1e300, 1e300));
    EXPECT_TRUE(std::isfinite(big.real()) && std::isfinite(big.imag()));
}

TEST(CrackTipFieldsTest, ZSymOrthotropicAgainstBiquadraticRoots) {
    const KTools::MatCompliance S = Orthotropic();
    ZSymCTFields z(S);
    const KTools::MatCompliance b = CrackTipFields::ReducedCompliance(S);
    // b11 mu^4 + (2 b12 + b66) mu^2 + b22 = 0, roots purely imaginary: mu^2 = -beta^2.
    const double A = b(0, 0), B = 2.0 * b(0, 1) + b(3, 3), C = b(1, 1);
    // For this material the discriminant is positive and the roots are distinct: beta1 is about
    // 1.94 and beta2 about 0.885. The formulas below need both, since they divide by m1 - m2,
    // which would be zero for an isotropic compliance.
    const double disc = std::sqrt(B * B - 4.0 * A * C);
    const double beta1 = std::sqrt((B + disc) / (2.0 * A)), beta2 = std::sqrt((B - disc) / (2.0 * A));
    const Complex m1(0.0, beta1), m2(0.0, beta2);
    // The class may hold its two in-plane roots in either order, so each is paired with the nearer
    // closed-form value before comparing.
    const bool swapped = std::fabs(z.mu1.imag() - beta2) < std::fabs(z.mu1.imag() - beta1);
    const Complex zm1 = swapped ? z.mu2 : z.mu1, zm2 = swapped ? z.mu1 : z.mu2;
    EXPECT_LT(std::abs(zm1 - m1) / beta1, 1e-8);
    EXPECT_LT(std::abs(zm2 - m2) / beta2, 1e-8);
    // Index 4 is yz and 5 is xz, so the antiplane root is i sqrt(2e-5 / 1.25e-5), about 1.265i.
    EXPECT_LT(std::abs(z.mu3 - Complex(0.0, std::sqrt(b(4, 4) / b(5, 5)))), 1e-8);

    // Sih-Paris-Irwin fields from the closed-form roots.
    auto p = [&](Complex m) { return b(0, 0) * m * m + b(0, 1); };
    auto q = [&](Complex m) { return b(0, 1) * m + b(1, 1) / m; };
    for (auto [r, t] : SamplePoints()) {
        const double R2 = std::sqrt(2.0 * r / kPi), F = 1.0 / std::sqrt(2.0 * kPi * r);
        // With beta positive, cos t + i beta sin t meets the negative real axis only at t = +-pi,
        // so std::sqrt stays on one continuous branch at the sample points.
        const Complex c1 = std::sqrt(Complex(std::cos(t), 0.0) + m1 * std::sin(t));
        const Complex c2 = std::sqrt(Complex(std::cos(t), 0.0) + m2 * std::sin(t));
        const Complex dm = m1 - m2;
        const double Ux1 = R2 * ((m1 * p(m2) * c2 - m2 * p(m1) * c1) / dm).real();
        const double Uy2 = R2 * ((q(m2) * c2 - q(m1) * c1) / dm).real();
        // Ahead of the tip c1 = c2 = 1 and the bracket becomes (m1 - m2) / dm = 1, so a unit
        // factor gives exactly F; the shear of mode II behaves alike.
        const double Syy1 = F * ((m1 / c2 - m2 / c1) / dm).real();
        const double Sxy2 = F * ((m1 / c1 - m2 / c2) / dm).real();
        const Mat3 U = z.UnitDisplacementsAt(r, t);
        const Mat53 Sg = z.UnitStressesAt(r, t);
        // The tolerance is 1e-8, not 1e-12, because the class gets its roots numerically while the
        // reference uses closed forms.
        EXPECT_LT(std::fabs(U[0][0] - Ux1), 1e-8 * R2 * b(1, 1)) << r << " " << t;
        EXPECT_LT(std::fabs(U[1][1] - Uy2), 1e-8 * R2 * b(1, 1)) << r << " " << t;
        EXPECT_LT(std::fabs(Sg[1][0] - Syy1), 1e-8 * F) << r << " " << t;
        EXPECT_LT(std::fabs(Sg[2][1] - Sxy2), 1e-8 * F) << r << " " << t;
        // Mode III of an orthotropic set: R2 sqrt(b44 b55) Im zeta3.
        const double u3 = R2 * std::sqrt(b(4, 4) * b(5, 5)) * EvalZeta(t, z.mu3).imag();
        EXPECT_NEAR(U[2][2], u3, 1e-10 * R2 * b(4, 4));
    }
    EXPECT_NEAR(z.EnergyReleaseFactors()[2][2], 0.5 * std::sqrt(b(4, 4) * b(5, 5)), 1e-14 * b(4, 4));
    // theta = +-pi give the same displacements (sin theta set to 0 on the faces).
    const Mat3 up = z.UnitDisplacementsAt(0.3, kPi), um = z.UnitDisplacementsAt(0.3, -kPi);
    // The equality is exact. The anisotropic classes therefore give no opening as the difference
    // of the two faces, which is why ClosureG treats them separately.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(up[i][j], um[i][j]);
}

// Strains by central differences of the displacements against S times the stresses, and
// traction-free faces: an elastic solution must satisfy both whatever its formulas.
void CheckElasticity(const CrackTipFields& f, const KTools::MatCompliance& S, double thetaLo, double thetaHi,
                     const char* what) {
    std::mt19937 gen(7);
    // Keeping r at 0.2 or more makes the difference step of 1e-5 small against the distance from
    // the singular tip.
    std::uniform_real_distribution<double> ur(0.2, 1.5), ut(thetaLo, thetaHi);
    for (int n = 0; n < 10; ++n) {
        const double r = ur(gen), t = ut(gen);
        const double x = r * std::cos(t), y = r * std::sin(t), h = 1e-5;
        auto U = [&](double px, double py) { return f.UnitDisplacementsAt(std::hypot(px, py), std::atan2(py, px)); };
        const Mat3 Uxp = U(x + h, y), Uxm = U(x - h, y), Uyp = U(x, y + h), Uym = U(x, y - h);
        for (int m = 0; m < 3; ++m) {
            auto d = [&](const Mat3& a, const Mat3& b, int c) { return (a[c][m] - b[c][m]) / (2.0 * h); };
            // Engineering strains in the order of S. Nothing varies along z, so the zz strain is
            // zero, and yz and xz reduce to the two slopes of u_z. The zero entry is tested too:
            // it confirms that StressAt returns the zz stress of plane strain.
            const double strain[6] = {d(Uxp, Uxm, 0), d(Uyp, Uym, 1), 0.0, d(Uxp, Uxm, 1) + d(Uyp, Uym, 0),
                                      d(Uyp, Uym, 2), d(Uxp, Uxm, 2)};
            Vec3K K;
            K[m] = 1.0;
            const Stress6 st = f.StressAt(r, t, K);
            double smax = 0.0, emax = 0.0;
            for (double v : st.v) smax = std::max(smax, std::fabs(v));
            // The scale is the largest stress times the largest diagonal compliance, so components
            // whose true strain is zero are judged against the strain level of the point.
            for (int i = 0; i < 6; ++i) emax = std::max(emax, std::fabs(S(i, i)) * smax);
            for (int i = 0; i < 6; ++i) {
                double e = 0.0;
                for (int j = 0; j < 6; ++j) e += S(i, j) * st[j];
                EXPECT_LT(std::fabs(e - strain[i]), 1e-6 * emax) << what << " mode " << m << " comp " << i;
            }
        }
    }
    for (double t : {kPi, -kPi}) {
        // A field may be valid in one half-plane only, in which case the face outside its range is
        // skipped. The slack of 1e-12 keeps a limit of exactly +-kPi inside.
        if (t < thetaLo - 1e-12 || t > thetaHi + 1e-12) continue;
        const Mat53 Sg = f.UnitStressesAt(0.4, t);
        const double F = 1.0 / std::sqrt(2.0 * kPi * 0.4);
        for (int m = 0; m < 3; ++m) {
            // Rows 1, 2 and 3 are yy, xy and yz, the traction on a plane with normal y. The xx and
            // xz stresses act along the face and need not vanish.
            EXPECT_LT(std::fabs(Sg[1][m]), 1e-9 * F) << what << " syy face " << t << " mode " << m;
            EXPECT_LT(std::fabs(Sg[2][m]), 1e-9 * F) << what << " sxy face " << t << " mode " << m;
            EXPECT_LT(std::fabs(Sg[3][m]), 1e-9 * F) << what << " syz face " << t << " mode " << m;
        }
    }
}

TEST(CrackTipFieldsTest, EveryClassIsAnElasticSolutionWithTractionFreeFaces) {
    const KTools::MatCompliance iso = Isotropic(2.1e5, 0.3);
    CheckElasticity(IsotropicCTFields(2.1e5, 0.3), iso, -kPi, kPi, "isotropic");
    CheckElasticity(ZSymCTFields(Orthotropic()), Orthotropic(), -kPi, kPi, "zsym");
    const KTools::MatCompliance turned = CrackTipFields::RotateCompliance(Orthotropic(), RotationAboutX(kPi / 6.0));
    // Turning the material by 30 degrees about x puts its symmetry planes askew to the front,
    // which couples the in-plane and antiplane modes. Without this the general class would be
    // tested only on a decoupled case.
    EXPECT_EQ(CrackTipFields::ClassifyCompliance(turned), kAniso);
    CheckElasticity(AnisoCTFields(turned), turned, -kPi, kPi, "aniso");
    IsoBiMatCTFields bi(2.1e5, 0.7e5, 0.3, 0.22);
    // A mismatch large enough to give a real oscillation index; with eps near zero the two runs
    // below would not exercise the r^(i eps) terms.
    EXPECT_GT(std::fabs(bi.eps), 1e-3);
    // Each half-plane is checked with its own compliance. Staying 0.05 rad off the interface
    // leaves y at least 0.2 sin(0.05) = 0.01, far more than the step of 1e-5, so the differences
    // never mix the two materials.
    CheckElasticity(bi, Isotropic(2.1e5, 0.3), 0.05, kPi, "bimaterial upper");
    CheckElasticity(bi, Isotropic(0.7e5, 0.22), -kPi, -0.05, "bimaterial lower");
}

// Feeds the fully coupled class a material without coupling, where it has to reproduce the simpler
// class, including zero cross terms between mode III and the in-plane modes.
TEST(CrackTipFieldsTest, AnisotropicUnturnedEqualsUncoupled) {
    const KTools::MatCompliance S = Orthotropic();
    AnisoCTFields a(S);
    ZSymCTFields z(S);
    for (auto [r, t] : SamplePoints()) {
        const Mat3 Ua = a.UnitDisplacementsAt(r, t), Uz = z.UnitDisplacementsAt(r, t);
        const Mat53 Sa = a.UnitStressesAt(r, t), Sz = z.UnitStressesAt(r, t);
        const double us = std::sqrt(r) * S(1, 1), ss = 1.0 / std::sqrt(r);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_LT(Rel(Ua[i][j], Uz[i][j], us), 1e-8) << r << " " << t << i << j;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_LT(Rel(Sa[i][j], Sz[i][j], ss), 1e-8) << r << " " << t << i << j;
    }
    const Mat3 Ya = a.EnergyReleaseFactors(), Yz = z.EnergyReleaseFactors();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_LT(Rel(Ya[i][j], Yz[i][j], S(1, 1)), 1e-8) << i << j;
}

// G by the crack-closure integral of the class's own fields: (1/2D) int_0^D s_iy(x, 0) du_i(D - x) dx,
// du the opening between the faces. x = D sin^2(phi) removes both end singularities and
// phi = (pi/2) w^4 smooths the r^(i eps) oscillation of the interface crack at the tip.
double ClosureG(const CrackTipFields& f, const Vec3K& K, double D) {
    // Simpson's rule in w over 0 to 1, so n must be even for the alternating weights 4 and 2 to
    // fit. Leaving out i = 0 also avoids evaluating the stress at r = 0, where it is singular.
    const int n = 4000;
    double sum = 0.0;
    for (int i = 1; i < n; ++i) {  // the integrand vanishes at both ends
        // The fourth power crowds the nodes towards the tip: at i = 2000, w = 0.5 gives phi =
        // 0.098 and x = 0.0096 D, so half of the nodes lie within the first one percent of the
        // interval.
        const double w = double(i) / n, phi = 0.5 * kPi * w * w * w * w;
        const double x = D * std::sin(phi) * std::sin(phi), weight = i % 2 ? 4.0 : 2.0;
        const Stress6 st = f.StressAt(x, 0.0, K);
        // The anisotropic classes give one face displacement for both theta = +-pi (sin set to 0);
        // their lower face is its negative. The isotropic ones tell the faces apart.
        const bool twoFaces = f.kind == kIsotropic || f.kind == kIsoBiMat;
        const Mat3 Up = f.UnitDisplacementsAt(D - x, kPi);
        const Mat3 Um = twoFaces ? f.UnitDisplacementsAt(D - x, -kPi) : Up;
        double du[3];
        for (int c = 0; c < 3; ++c) {
            du[c] = 0.0;
            // With separate faces this is upper minus lower. For the anisotropic classes Um equals
            // Up and the lower face is its negative, so the sum yields twice the upper
            // displacement.
            for (int m = 0; m < 3; ++m) du[c] += (Up[c][m] - (twoFaces ? Um[c][m] : -Um[c][m])) * K[m];
        }
        // Work of the traction on the crack plane: xy acts on the x opening, yy on the y opening
        // and yz on the z opening.
        const double integrand = st[3] * du[0] + st[1] * du[1] + st[4] * du[2];
        // The product of dx/dphi = 2 D sin(phi) cos(phi) and dphi/dw = 2 pi w^3.
        const double jac = 2.0 * D * std::sin(phi) * std::cos(phi) * 2.0 * kPi * w * w * w;
        sum += weight * integrand * jac;
    }
    // 1 / (3 n) is Simpson's step over three; 1 / (2 D) is the prefactor of the closure integral.
    return sum / (3.0 * n) / (2.0 * D);
}

TEST(CrackTipFieldsTest, CrackClosureIntegralEqualsEnergyReleaseFactors) {
    const KTools::MatCompliance turned = CrackTipFields::RotateCompliance(Orthotropic(), RotationAboutX(kPi / 6.0));
    std::vector<std::unique_ptr<CrackTipFields>> classes;
    classes.emplace_back(new IsotropicCTFields(2.1e5, 0.3));
    classes.emplace_back(new ZSymCTFields(Orthotropic()));
    classes.emplace_back(new AnisoCTFields(turned));
    classes.emplace_back(new IsoBiMatCTFields(2.1e5, 2.1e5, 0.3, 0.3));
    classes.emplace_back(new IsoBiMatCTFields(2.1e5, 0.7e5, 0.3, 0.22));
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> uk(-1.0, 1.0);
    for (const auto& f : classes) {
        for (int n = 0; n < 3; ++n) {
            Vec3K K;
            // Drawing all three factors with mixed signs makes the off-diagonal terms of Y count,
            // which single-mode loading would miss.
            for (double& k : K.k) k = uk(gen);
            const Mat3 Y = f->EnergyReleaseFactors();
            double G = 0.0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) G += K[i] * Y[i][j] * K[j];
            const double Gc = ClosureG(*f, K, 0.01);
            EXPECT_NEAR(Gc, G, 1e-6 * std::fabs(G)) << "kind " << f->kind;
        }
        const Mat3 Y = f->EnergyReleaseFactors(), M = f->InteractionToK();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double v = 0.0;
                for (int k = 0; k < 3; ++k) v += M[i][k] * (Y[k][j] + Y[j][k]);
                // Multiplies by the symmetric sum Y + Y^T, the matrix that InteractionToK is
                // defined to invert.
                EXPECT_NEAR(v, i == j ? 1.0 : 0.0, 1e-10) << "kind " << f->kind;
            }
        // Straight ahead every homogeneous class resolves K to itself.
        if (f->kind != kIsoBiMat) {
            // At theta = 0 the polar axes coincide with x and y, so the resolved factors must
            // equal KI, KII and KIII. An interface crack is excluded because its stress ahead of
            // the tip also turns with eps ln r, as the next test shows.
            Vec3K K;
            K[0] = 1.0;
            K[1] = 0.6;
            K[2] = 0.4;
            const Vec3K Kr = f->ResolvedKAt(0.0, K);
            for (int m = 0; m < 3; ++m) EXPECT_NEAR(Kr[m], K[m], 1e-12) << "kind " << f->kind;
        }
    }
}

TEST(CrackTipFieldsTest, BimaterialOscillatesAheadOfTheTip) {
    IsoBiMatCTFields bi(2.1e5, 0.7e5, 0.3, 0.22);
    for (double r : {1e-3, 0.3, 4.0}) {
        const Mat53 S = bi.UnitStressesAt(r, 0.0);
        // Ahead of the tip, syy + i sxy = F (KI + i KII) (cos L + i sin L). That gives the signs
        // below: KI adds sin L to the shear and KII takes sin L from the opening stress. The radii
        // lie on both sides of 1, so L changes sign. Mode III does not oscillate.
        const double F = 1.0 / std::sqrt(2.0 * kPi * r), L = bi.eps * std::log(r);
        EXPECT_NEAR(S[1][0], F * std::cos(L), 1e-12 * F);
        EXPECT_NEAR(S[2][1], F * std::cos(L), 1e-12 * F);
        EXPECT_NEAR(S[2][0], F * std::sin(L), 1e-12 * F);
        EXPECT_NEAR(S[1][1], -F * std::sin(L), 1e-12 * F);
        EXPECT_NEAR(S[3][2], F, 1e-12 * F);
    }
    // ln r is minus infinity at the tip, and its cosine and sine would be NaN, so r = 0 must give
    // exact zeros.
    const Mat3 Z = bi.UnitDisplacementsAt(0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(Z[i][j], 0.0);
}

TEST(CrackTipFieldsTest, ClassifyAndRotateCompliance) {
    KTools::MatCompliance iso = Isotropic(2.1e5, 0.3);
    EXPECT_EQ(CrackTipFields::ClassifyCompliance(iso), kIsotropic);
    KTools::MatCompliance shear = iso;
    // Breaks the isotropic relation G = E / (2 (1 + nu)) in one shear entry without coupling the
    // modes.
    shear(3, 3) *= 1.5;
    EXPECT_EQ(CrackTipFields::ClassifyCompliance(shear), kZSym);
    KTools::MatCompliance coupled = iso;
    // An xx-yz entry ties in-plane to antiplane behaviour. The pair of checks brackets the limit:
    // 1.0001e-5 of S(0, 0) counts as coupled, while exactly 1e-5 is still taken as uncoupled,
    // though no longer as isotropic.
    coupled(0, 4) = coupled(4, 0) = 1.0001e-5 * iso(0, 0);
    EXPECT_EQ(CrackTipFields::ClassifyCompliance(coupled), kAniso);
    coupled(0, 4) = coupled(4, 0) = 1e-5 * iso(0, 0);
    EXPECT_EQ(CrackTipFields::ClassifyCompliance(coupled), kZSym);
    EXPECT_EQ(CrackTipFields::ClassifyCompliance(Orthotropic()), kZSym);

    // Isotropy survives any turn; a turn and its transpose give the compliance back.
    Mat3 R = RotationAboutX(0.7), Rt;
    // Invariance holds only if shear stresses and engineering shear strains are transformed
    // consistently; a misplaced factor of 2 would show up here.
    const KTools::MatCompliance isoTurned = CrackTipFields::RotateCompliance(iso, R);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(isoTurned.m[i], iso.m[i], 1e-15 * iso(3, 3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Rt[i][j] = R[j][i];
    const KTools::MatCompliance back =
        CrackTipFields::RotateCompliance(CrackTipFields::RotateCompliance(Orthotropic(), R), Rt);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(back.m[i], Orthotropic().m[i], 1e-15 * Orthotropic()(3, 3));
    // A quarter turn about z swaps the x and y axes.
    Mat3 Rz;
    // The new x axis is the old y and the new y is minus the old x. Thus new xx is old yy, and new
    // yz is old xz with a sign that cancels on the diagonal.
    Rz[0][1] = 1.0;
    Rz[1][0] = -1.0;
    Rz[2][2] = 1.0;
    const KTools::MatCompliance sw = CrackTipFields::RotateCompliance(Orthotropic(), Rz);
    EXPECT_NEAR(sw(0, 0), Orthotropic()(1, 1), 1e-18);
    EXPECT_NEAR(sw(4, 4), Orthotropic()(5, 5), 1e-18);
    // A frame whose third axis is zero leaves no zz row (nor yz, xz rows); never coupled.
    Mat3 Rdeg;
    // The third row stays zero, so stress components with a z index have no counterpart in the new
    // frame.
    Rdeg[0][0] = 1.0;
    Rdeg[1][1] = 1.0;
    const KTools::MatCompliance flat = CrackTipFields::RotateCompliance(iso, Rdeg);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(flat(2, c), 0.0);
    EXPECT_NE(CrackTipFields::ClassifyCompliance(flat), kAniso);
}

TEST(CrackTipFieldsTest, PointForceFieldAndPlaceholders) {
    const double E = 2.1e5, nu = 0.3, f = 2.0, r = 0.5, t = 0.9;
    IsotropicCTFields iso(E, nu);
    // The line-force stress falls off as 1/r, not 1 / sqrt(r), and scales with f instead of a
    // stress intensity factor.
    const Stress6 st = iso.PointForceStressAt(r, t, f);
    // Flamant: radial stress -f cos(t)/(pi r) only.
    const double srr = -f * std::cos(t) / (kPi * r);
    EXPECT_NEAR(st[0], srr * std::cos(t) * std::cos(t), 1e-14);
    EXPECT_NEAR(st[1], srr * std::sin(t) * std::sin(t), 1e-14);
    EXPECT_NEAR(st[3], srr * std::sin(t) * std::cos(t), 1e-14);
    // Plane strain sets the zz stress: zero zz strain requires nu (sxx + syy).
    EXPECT_NEAR(st[2], nu * (st[0] + st[1]), 1e-14);
    const Mat3 G = iso.PointForceGradientAt(r, t, f);
    // Plane-strain Hooke: exx = ((1 - nu^2) sxx - nu (1 + nu) syy) / E.
    EXPECT_NEAR(G[0][0], ((1 - nu * nu) * st[0] - nu * (1 + nu) * st[1]) / E, 1e-18);
    EXPECT_NEAR(G[1][1], ((1 - nu * nu) * st[1] - nu * (1 + nu) * st[0]) / E, 1e-18);
    // The gradient is not symmetric by itself; the sum of the two off-diagonal terms is the
    // engineering shear strain, sxy / G.
    EXPECT_NEAR(G[0][1] + G[1][0], 2.0 * (1 + nu) * st[3] / E, 1e-18);
    const KTools::MatCompliance turned = CrackTipFields::RotateCompliance(Orthotropic(), RotationAboutX(0.5));
    ZSymCTFields z(Orthotropic());
    AnisoCTFields a(turned);
    IsoBiMatCTFields b(E, 1e5, nu, 0.2);
    for (const CrackTipFields* c : {static_cast<const CrackTipFields*>(&z), static_cast<const CrackTipFields*>(&a),
                                    static_cast<const CrackTipFields*>(&b)}) {
        // Only the isotropic class evaluates the line-force field. The other three return all ones
        // and an identity gradient, values that do not describe a stress state and must not be
        // used as one.
        const Stress6 p = c->PointForceStressAt(r, t, f);
        for (double v : p.v) EXPECT_EQ(v, 1.0);
        const Mat3 g = c->PointForceGradientAt(r, t, f);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(g[i][j], i == j ? 1.0 : 0.0);
    }
}

}  // namespace
}  // namespace FractureParams
