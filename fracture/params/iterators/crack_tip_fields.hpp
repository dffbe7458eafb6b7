#pragma once
// Singular near-tip fields of linear elastic fracture mechanics at one crack-front point, per unit
// stress intensity factor, in the local front frame (x ahead of the crack, y the crack-plane
// normal, z = x cross y the front tangent; theta = 0 ahead, +-pi on the faces). Immutable after
// construction; owns nothing. Model length units; stresses in the units of the compliance.

#include <complex>

#include "ktools/base/vec.hpp"

namespace FractureParams {

using Complex = std::complex<double>;

/// Six stresses xx, yy, zz, xy, yz, xz.
struct Stress6 {
    double v[6] = {};
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
};

/// A 3 x 3 matrix of doubles, row-major.
struct Mat3 {
    double m[3][3] = {};
    double* operator[](int i) { return m[i]; }
    const double* operator[](int i) const { return m[i]; }
};

/// 5 x 3 unit stresses: rows xx, yy, xy, yz, xz; columns modes I, II, III.
struct Mat53 {
    double m[5][3] = {};
    double* operator[](int i) { return m[i]; }
    const double* operator[](int i) const { return m[i]; }
};

/// The three factors KI, KII, KIII (or any three mode-indexed values).
struct Vec3K {
    double k[3] = {};
    double& operator[](int i) { return k[i]; }
    double operator[](int i) const { return k[i]; }
};

/// Kind codes of the four material situations.
enum CrackTipKind : int { kIsotropic = 0, kZSym = 1, kAniso = 2, kIsoBiMat = 3 };

class CrackTipFields {
public:
    explicit CrackTipFields(int kindCode) : kind(kindCode) {}
    virtual ~CrackTipFields() = default;

    /// Six stresses of the factors K at (r, theta).
    virtual Stress6 StressAt(double r, double theta, const Vec3K& K) const = 0;
    /// Stresses of a line force f at the tip in x (T-stress auxiliary field).
    virtual Stress6 PointForceStressAt(double r, double theta, double f) const = 0;
    /// U[c][m]: displacement component c for unit factor of mode m.
    virtual Mat3 UnitDisplacementsAt(double r, double theta) const = 0;
    /// G[i][j] = du_j/dx_i of the line-force field.
    virtual Mat3 PointForceGradientAt(double r, double theta, double f) const = 0;
    virtual Mat53 UnitStressesAt(double r, double theta) const = 0;
    /// (Y + Y^T)^-1: K = InteractionToK() . M.
    virtual Mat3 InteractionToK() const = 0;
    /// Y with G = sum K_M Y_MN K_N.
    virtual Mat3 EnergyReleaseFactors() const = 0;
    virtual double PoissonRatio() const = 0;

    /// K_thetatheta, K_rtheta, K_thetaz on the ray at theta.
    Vec3K ResolvedKAt(double theta, const Vec3K& K) const;

    /// Kind 0, 1 or 2 of a homogeneous compliance given in the crack-front frame.
    static int ClassifyCompliance(const KTools::MatCompliance& S);
    /// S' = T S T^T; the rows of R are the new axes in the old frame.
    static KTools::MatCompliance RotateCompliance(const KTools::MatCompliance& S, const Mat3& R);
    /// The plane-strain reduced compliance (zz row and column zero).
    static KTools::MatCompliance ReducedCompliance(const KTools::MatCompliance& S);

    int kind;

protected:
    /// Combines unit stresses with K into the five in-plane/shear components (zz left 0).
    static Stress6 Combine(const Mat53& unit, const Vec3K& K);
    static Stress6 PlaceholderStress();
    static Mat3 IdentityGradient();
};

class IsotropicCTFields : public CrackTipFields {
public:
    IsotropicCTFields(double youngs, double poisson);
    explicit IsotropicCTFields(const KTools::MatCompliance& S);

    Stress6 StressAt(double r, double theta, const Vec3K& K) const override;
    Stress6 PointForceStressAt(double r, double theta, double f) const override;
    Mat3 UnitDisplacementsAt(double r, double theta) const override;
    Mat3 PointForceGradientAt(double r, double theta, double f) const override;
    Mat53 UnitStressesAt(double r, double theta) const override;
    Mat3 InteractionToK() const override;
    Mat3 EnergyReleaseFactors() const override;
    double PoissonRatio() const override { return nu; }

    double E;
    double nu;
    double mu;
};

/// Crack on the interface of two isotropic materials; material 1 above (theta >= 0).
class IsoBiMatCTFields : public CrackTipFields {
public:
    IsoBiMatCTFields(double E1, double E2, double nu1, double nu2);

    Stress6 StressAt(double r, double theta, const Vec3K& K) const override;
    Stress6 PointForceStressAt(double r, double theta, double f) const override;
    Mat3 UnitDisplacementsAt(double r, double theta) const override;
    Mat3 PointForceGradientAt(double r, double theta, double f) const override;
    Mat53 UnitStressesAt(double r, double theta) const override;
    Mat3 InteractionToK() const override;
    Mat3 EnergyReleaseFactors() const override;
    double PoissonRatio() const override { return 0.5 * (nu1 + nu2); }

    double E1, E2;
    double nu1, nu2;
    double mu1, mu2;
    double eps;  // oscillation index
};

/// Anisotropic with the front-normal plane a plane of symmetry: modes I/II and III uncoupled.
class ZSymCTFields : public CrackTipFields {
public:
    explicit ZSymCTFields(const KTools::MatCompliance& S);

    Stress6 StressAt(double r, double theta, const Vec3K& K) const override;
    Stress6 PointForceStressAt(double r, double theta, double f) const override;
    Mat3 UnitDisplacementsAt(double r, double theta) const override;
    Mat3 PointForceGradientAt(double r, double theta, double f) const override;
    Mat53 UnitStressesAt(double r, double theta) const override;
    Mat3 InteractionToK() const override;
    Mat3 EnergyReleaseFactors() const override;
    double PoissonRatio() const override { return nuBar; }

    KTools::MatCompliance s;
    KTools::MatCompliance b;
    Complex mu1, mu2, mu3;
    double nuBar = 0.0;

private:
    Complex p1_, p2_, q1_, q2_;
    Complex invDm_;      // 1 / (mu1 - mu2)
    Complex antiPlane_;  // D / (b_xz,xz mu3 - b_yz,xz)
    double D_ = 0.0;
};

/// General anisotropic: all three modes coupled (generalized plane strain).
class AnisoCTFields : public CrackTipFields {
public:
    explicit AnisoCTFields(const KTools::MatCompliance& S);

    Stress6 StressAt(double r, double theta, const Vec3K& K) const override;
    Stress6 PointForceStressAt(double r, double theta, double f) const override;
    Mat3 UnitDisplacementsAt(double r, double theta) const override;
    Mat3 PointForceGradientAt(double r, double theta, double f) const override;
    Mat53 UnitStressesAt(double r, double theta) const override;
    Mat3 InteractionToK() const override;
    Mat3 EnergyReleaseFactors() const override;
    double PoissonRatio() const override { return nuBar; }

    Complex mu[3];
    Complex lambda[3];  // psi weight of root k (lambda_k, or 1 where the F weight is eta_k)
    Complex weight[3];  // F weight of root k (1, or eta_k = -l3/l4 on a root of l2)
    Complex p[3], q[3], t[3];
    Complex Ninv[3][3];
    double szz[6] = {};  // zz row of the full compliance
    double nuBar = 0.0;
};

// Numerical helpers, exposed for their tests.

/// Principal square root; on the negative real axis +i sqrt|z| whatever the sign of the zero.
Complex ComplexSqrt(const Complex& z);
/// Roots of a_0 + a_1 x + ... + a_m x^m (m <= 6) by Laguerre's method with deflation, sorted by
/// increasing real part. A root whose residual does not vanish is logged and returned as NaN, so
/// that the fields built on it are not finite.
void PolynomialRoots(const Complex* a, int m, Complex* roots);
/// Real 3 x 3 inverse by cofactors; no singularity test.
Mat3 Invert3x3(const Mat3& A);
/// sin(theta) + cos(theta) mapped to zeta_k = sqrt(cos + mu_k sin).
Complex EvalZeta(double theta, const Complex& mu);

}  // namespace FractureParams
