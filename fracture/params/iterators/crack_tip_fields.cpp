/*
 * Evaluates the stresses and displacements near a crack tip per unit stress intensity factor, for
 * an isotropic body, an interface between two isotropic bodies, and anisotropic bodies with or
 * without coupling of the in-plane and anti-plane modes. The anisotropic constructors reduce the
 * compliance to plane strain, solve a characteristic polynomial and keep the roots in the upper
 * half plane with constants derived from them. The evaluators then only combine these with the
 * angle and radius. A root that fails its check becomes NaN and carries through to the results.
 * The base class classifies and rotates compliances and turns unit fields into stresses.
 */
#include "fracture/params/iterators/crack_tip_fields.hpp"

#include <cmath>
#include <limits>

#include "fracture/params/iterators/tensor_transform6.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace FractureParams {

namespace {

constexpr double kPi = 3.14159265358979323846;
// sqrt(2 pi), the factor between a stress at r = 1 and its stress intensity factor.
constexpr double kSqrt2Pi = 2.5066282746310002;

// Component indices of a compliance: xx, yy, zz, xy, yz, xz.
constexpr int XX = 0, YY = 1, ZZ = 2, XY = 3, YZ = 4, XZ = 5;

double Modulus(const Complex& z) { return std::hypot(z.real(), z.imag()); }

// 1/z of a zeta value (modulus near 1, never near overflow) without the library's general
// complex division: the field evaluations run at every Gauss point.
Complex Reciprocal(const Complex& z) {
    const double n = z.real() * z.real() + z.imag() * z.imag();
    return Complex(z.real() / n, -z.imag() / n);
}

// One root of the polynomial a_0..a_m from the start x.
Complex LaguerreRoot(const Complex* a, int m, Complex x, double eps, bool polish) {
    // First bound for the step size; later steps are compared with the one before.
    double dxOld = Modulus(x);
    for (int iter = 1; iter <= 100; ++iter) {
        Complex b = a[m];
        double err = Modulus(b);
        Complex d(0.0, 0.0), f(0.0, 0.0);
        const double ax = Modulus(x);
        // One Horner pass gives b = P(x), d = P'(x) and f = P''(x)/2. Each line uses the previous
        // value of the next quantity, so the order f, d, b must stay.
        for (int j = m - 1; j >= 0; --j) {
            f = x * f + d;
            d = x * d + b;
            b = x * b + a[j];
            err = Modulus(b) + ax * err;
        }
        // err now estimates the rounding error of P(x). Once |P(x)| is below it, further steps
        // would only follow noise.
        err *= 6e-8;
        if (Modulus(b) <= err) return x;
        // Laguerre step: g = P'/P, h = g^2 - P''/P and dx = m / (g ± sqrt((m-1)(m h - g^2))). For
        // x^2 + 1 from x = 0: g = 0, h = -2, the square root is 2i, dx = 2/(2i) = -i, and x
        // becomes the root i in one step. A complex root is thus reached from a real start.
        const Complex g = d / b;
        const Complex g2 = g * g;
        const Complex h = g2 - 2.0 * f / b;
        const Complex sq = ComplexSqrt(double(m - 1) * (double(m) * h - g2));
        const Complex gp = g + sq, gm = g - sq;
        // The larger denominator gives the smaller step and avoids cancellation between g and the
        // square root.
        const Complex gq = Modulus(gp) < Modulus(gm) ? gm : gp;
        const Complex dx = double(m) / gq;
        const Complex x1 = x - dx;
        if (x1 == x) return x;
        x = x1;
        // After six steps, a step that no longer shrinks means the limit of precision has been
        // reached.
        if (iter > 6 && Modulus(dx) >= dxOld) return x;
        dxOld = Modulus(dx);
        // With polish set, this relative test is left out and the iteration runs on to the
        // rounding limit.
        if (!polish && Modulus(dx) <= eps * Modulus(x)) return x;
    }
    // After 100 steps the last estimate is returned with no sign of failure; PolynomialRoots does
    // the checking.
    return x;
}

Complex EvalPoly(const Complex* a, int m, const Complex& x) {
    Complex v = a[m];
    for (int j = m - 1; j >= 0; --j) v = v * x + a[j];
    return v;
}

// Picks, in sorted order, the roots with positive imaginary part; missing ones stay 0.
int UpperRoots(const Complex* roots, int m, Complex* out, int wanted) {
    // Counts every match, even past wanted, while out takes only the first wanted ones. Real
    // coefficients give conjugate pairs, so four complex roots yield two and six yield three.
    int found = 0;
    for (int i = 0; i < m; ++i) {
        if (roots[i].imag() > 0.0) {
            if (found < wanted) out[found] = roots[i];
            ++found;
        } else if (std::isnan(roots[i].real())) {
            // A failed root poisons the fields rather than vanishing silently.
            if (found < wanted) out[found] = roots[i];
            ++found;
        }
    }
    return found;
}

// Mean of the six ratios -S(i,j)/S(i,i) over the normal directions, each of which is a Poisson's
// ratio. For an isotropic compliance all six are equal and the mean is nu itself.
double AverageNu(const KTools::MatCompliance& s) {
    return -(s(XX, YY) / s(XX, XX) + s(XX, ZZ) / s(XX, XX) + s(YY, XX) / s(YY, YY) + s(YY, ZZ) / s(YY, YY) +
             s(ZZ, XX) / s(ZZ, ZZ) + s(ZZ, YY) / s(ZZ, ZZ)) /
           6.0;
}

// Solves zero strain in zz for the zz stress, so the value in st[2] is not read. For an isotropic
// row (-nu, -nu, 1, 0, 0, 0)/E it gives nu (sxx + syy), as in IsotropicCTFields::StressAt. Needs a
// non-zero zz entry in the row.
double SigmaZZ(const double* szzRow, const Stress6& st) {
    return -(szzRow[XX] * st[0] + szzRow[YY] * st[1] + szzRow[XY] * st[3] + szzRow[YZ] * st[4] +
             szzRow[XZ] * st[5]) /
           szzRow[ZZ];
}


// Inverse of the complex N by cofactors (no pivoting).
void InvertComplex3x3(const Complex (&A)[3][3], Complex (&inv)[3][3]) {
    const Complex c00 = A[1][1] * A[2][2] - A[1][2] * A[2][1];
    const Complex c01 = A[1][2] * A[2][0] - A[1][0] * A[2][2];
    const Complex c02 = A[1][0] * A[2][1] - A[1][1] * A[2][0];
    // Must not be zero. The cofactors of the first row, used here for the determinant, also form
    // the first column of the inverse.
    const Complex det = A[0][0] * c00 + A[0][1] * c01 + A[0][2] * c02;
    inv[0][0] = c00 / det;
    inv[1][0] = c01 / det;
    inv[2][0] = c02 / det;
    inv[0][1] = (A[0][2] * A[2][1] - A[0][1] * A[2][2]) / det;
    inv[1][1] = (A[0][0] * A[2][2] - A[0][2] * A[2][0]) / det;
    inv[2][1] = (A[0][1] * A[2][0] - A[0][0] * A[2][1]) / det;
    inv[0][2] = (A[0][1] * A[1][2] - A[0][2] * A[1][1]) / det;
    inv[1][2] = (A[0][2] * A[1][0] - A[0][0] * A[1][2]) / det;
    inv[2][2] = (A[0][0] * A[1][1] - A[0][1] * A[1][0]) / det;
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

Complex ComplexSqrt(const Complex& z) {
    // Principal root, with a real part that is never negative. For -3 + 4i: t = 3/4, w = 2
    // sqrt(0.5 (0.75 + 1.25)) = 2, and since x < 0 the result is 4/(2*2) + 2i = 1 + 2i.
    const double x = z.real(), y = z.imag();
    if (x == 0.0 && y == 0.0) return Complex(0.0, 0.0);
    // A negative real number gives a root on the positive imaginary axis, whatever the sign of a
    // zero y.
    if (y == 0.0) {
        if (x > 0.0) return Complex(std::sqrt(x), 0.0);
        return Complex(0.0, std::sqrt(-x));
    }
    // Scaled to avoid overflow: w = sqrt(|z|) sqrt((1 + sqrt(1 + t^2))/2) style.
    const double ax = std::fabs(x), ay = std::fabs(y);
    double w;
    if (ax >= ay) {
        const double t = ay / ax;
        w = std::sqrt(ax) * std::sqrt(0.5 * (1.0 + std::sqrt(1.0 + t * t)));
    } else {
        const double t = ax / ay;
        w = std::sqrt(ay) * std::sqrt(0.5 * (t + std::sqrt(1.0 + t * t)));
    }
    // w is the larger part of the root. The other part comes from dividing by it, which avoids
    // subtracting nearly equal numbers.
    if (x >= 0.0) return Complex(w, y / (2.0 * w));
    const double re = ay / (2.0 * w);
    return Complex(re, y >= 0.0 ? w : -w);
}

void PolynomialRoots(const Complex* a, int m, Complex* roots) {
    // Room for degree 6, the highest m allowed. The roots are taken out of this copy, since a
    // itself is needed again for the residual check.
    Complex ad[7];
    for (int j = 0; j <= m; ++j) ad[j] = a[j];
    for (int j = m; j >= 1; --j) {
        // Starting at 0 favours the smallest remaining root, the order in which deflation loses
        // least accuracy.
        Complex x = LaguerreRoot(ad, j, Complex(0.0, 0.0), 2e-6, false);
        // Rounding can leave a tiny imaginary part on a real root. Without this step UpperRoots
        // could take such a root for one in the upper half plane.
        if (std::fabs(x.imag()) <= 4e-6 * std::fabs(x.real())) x = Complex(x.real(), 0.0);
        roots[j - 1] = x;
        // Divides the root out by synthetic division; the last b is the remainder and is dropped.
        // For x^2 - 3x + 2 and the root 1, the coefficients 2, -3, 1 turn into -2, 1, which is x -
        // 2.
        Complex b = ad[j];
        for (int jj = j - 1; jj >= 0; --jj) {
            const Complex c = ad[jj];
            ad[jj] = b;
            b = x * b + c;
        }
    }
    // The iteration never reports failure: a root that does not satisfy the undeflated polynomial
    // is warned about and made NaN, so no finite but wrong field is built on it.
    for (int i = 0; i < m; ++i) {
        const Complex x = roots[i];
        double scale = 0.0, pw = 1.0;
        // Sum of the magnitudes of all terms at x, so the residual is judged relative to the size
        // of the polynomial and not in absolute terms.
        for (int j = 0; j <= m; ++j, pw *= Modulus(x)) scale += Modulus(a[j]) * pw;
        const double residual = Modulus(EvalPoly(a, m, x));
        // Written as a negated comparison so that a NaN residual counts as a failure too.
        if (!(residual <= 1e-3 * scale)) {
            KTools::Logger::Instance().Warning(
                "%s", KTools::Translate("Crack-tip field: polynomial root did not converge"));
            const double nan = std::numeric_limits<double>::quiet_NaN();
            roots[i] = Complex(nan, nan);
        }
    }
    // Insertion sort by real part, so the roots come out in a reproducible order. Comparisons with
    // NaN are false, so a NaN root keeps its place and later roots do not move past it.
    for (int i = 1; i < m; ++i) {
        const Complex x = roots[i];
        int k = i - 1;
        for (; k >= 0 && roots[k].real() > x.real(); --k) roots[k + 1] = roots[k];
        roots[k + 1] = x;
    }
}

// Inverse by cofactors; A must have a non-zero determinant. InteractionToK of both anisotropic
// classes ends here.
Mat3 Invert3x3(const Mat3& A) {
    Mat3 inv;
    const double c00 = A[1][1] * A[2][2] - A[1][2] * A[2][1];
    const double c01 = A[1][2] * A[2][0] - A[1][0] * A[2][2];
    const double c02 = A[1][0] * A[2][1] - A[1][1] * A[2][0];
    const double det = A[0][0] * c00 + A[0][1] * c01 + A[0][2] * c02;
    inv[0][0] = c00 / det;
    inv[1][0] = c01 / det;
    inv[2][0] = c02 / det;
    inv[0][1] = (A[0][2] * A[2][1] - A[0][1] * A[2][2]) / det;
    inv[1][1] = (A[0][0] * A[2][2] - A[0][2] * A[2][0]) / det;
    inv[2][1] = (A[0][1] * A[2][0] - A[0][0] * A[2][1]) / det;
    inv[0][2] = (A[0][1] * A[1][2] - A[0][2] * A[1][1]) / det;
    inv[1][2] = (A[0][2] * A[1][0] - A[0][0] * A[1][2]) / det;
    inv[2][2] = (A[0][0] * A[1][1] - A[0][1] * A[1][0]) / det;
    return inv;
}

// zeta = sqrt(cos(theta) + mu sin(theta)), the angular part of the square root of the complex
// coordinate. With Im(mu) > 0 the argument cannot vanish, because sine and cosine are never both
// zero, so the stress evaluators can divide by zeta.
Complex EvalZeta(double theta, const Complex& mu) {
    double s = std::sin(theta), c = std::cos(theta);
    if (std::fabs(s) < 1e-10) s = 0.0;
    // Rounding leaves cos(pi/2) near 6e-17; as an exact zero it makes zeta there exactly sqrt(mu).
    if (std::fabs(c) < 1e-10) c = 0.0;
    return ComplexSqrt(c + mu * s);
}

// ---- base ---------------------------------------------------------------------------------------

Vec3K CrackTipFields::ResolvedKAt(double theta, const Vec3K& K) const {
    // At r = 1 the term log(r) of the interface field is zero, so its oscillating part drops out.
    const Stress6 st = Combine(UnitStressesAt(1.0, theta), K);
    const double c = std::cos(theta), s = std::sin(theta);
    const double sxx = st[0], syy = st[1], sxy = st[3], syz = st[4], sxz = st[5];
    Vec3K out;
    // Turns the stresses onto the plane at angle theta: hoop stress, in-plane shear and anti-plane
    // shear, each scaled to a stress intensity factor. At theta = 0 this is simply syy, sxy and
    // syz, which gives back K.
    out[0] = kSqrt2Pi * (syy * c * c + sxx * s * s - 2.0 * sxy * s * c);
    out[1] = kSqrt2Pi * (sxy * (c * c - s * s) + (syy - sxx) * s * c);
    out[2] = kSqrt2Pi * (syz * c - sxz * s);
    return out;
}

Stress6 CrackTipFields::Combine(const Mat53& unit, const Vec3K& K) {
    // The five rows of a unit field are xx, yy, xy, yz and xz, so row 2 goes to st[3]. The zz
    // entry st[2] is not set here; each StressAt fills it in afterwards.
    static constexpr int kRow[5] = {0, 1, 3, 4, 5};
    Stress6 st;
    for (int c = 0; c < 5; ++c) st[kRow[c]] = unit[c][0] * K[0] + unit[c][1] * K[1] + unit[c][2] * K[2];
    return st;
}

Stress6 CrackTipFields::PlaceholderStress() {
    Stress6 st;
    for (double& v : st.v) v = 1.0;
    return st;
}

Mat3 CrackTipFields::IdentityGradient() {
    Mat3 g;
    g[0][0] = g[1][1] = g[2][2] = 1.0;
    return g;
}

// Plane-strain compliance: eliminating the zz stress through zero zz strain gives S(a,c) - S(a,zz)
// S(c,zz) / S(zz,zz). S must be symmetric with a non-zero zz entry. For E = 1 and nu = 0.3,
// b(xx,xx) = 1 - 0.09 = 0.91 and b(xx,yy) = -0.3 - 0.09 = -0.39.
KTools::MatCompliance CrackTipFields::ReducedCompliance(const KTools::MatCompliance& S) {
    KTools::MatCompliance b;
    for (int a = 0; a < 6; ++a)
        for (int c = 0; c < 6; ++c)
            b(a, c) = (a == ZZ || c == ZZ) ? 0.0 : S(a, c) - S(a, ZZ) * S(c, ZZ) / S(ZZ, ZZ);
    return b;
}

int CrackTipFields::ClassifyCompliance(const KTools::MatCompliance& S) {
    // All tests are relative to the xx compliance, so the choice of units does not change the
    // class.
    const double tau = 1e-5 * S(XX, XX);
    const double couplings[6] = {S(XX, YZ), S(XX, XZ), S(YY, YZ), S(YY, XZ), S(ZZ, YZ), S(ZZ, XZ)};
    for (double v : couplings)
        if (std::fabs(v) > tau) return kAniso;
    // Strictly below tau, while the loop above asks for strictly above. A coupling of exactly tau
    // therefore passes that loop and ends as kZSym in the next one.
    auto small = [tau](double v) { return std::fabs(v) < tau; };
    for (double v : couplings)
        if (!small(v)) return kZSym;
    if (!small(S(YZ, XZ)) || !small(S(XX, XY)) || !small(S(YY, XY)) || !small(S(ZZ, XY))) return kZSym;
    // Shear compliance an isotropic material would have, 2 (S(xx,xx) - S(xx,yy)) = 2 (1 + nu) / E.
    // For E = 1 and nu = 0.3 it is 2.6.
    const double invG = 2.0 * (1.0 - S(XX, YY) / S(XX, XX)) * S(XX, XX);
    bool iso;
    // A compliance already reduced to plane strain has no zz entries, so these cannot be compared
    // with xx and yy. The shear test still holds for it: 2 (0.91 + 0.39) = 2.6, as for the full
    // compliance.
    if (small(S(ZZ, ZZ)) && small(S(XX, ZZ)) && small(S(YY, ZZ))) {
        iso = small(S(XX, XX) - S(YY, YY)) && small(S(XY, XY) - S(YZ, YZ)) && small(S(YZ, YZ) - S(XZ, XZ)) &&
              small(S(XY, XY) - invG);
    } else {
        iso = small(S(XX, XX) - S(YY, YY)) && small(S(YY, YY) - S(ZZ, ZZ)) && small(S(XX, YY) - S(XX, ZZ)) &&
              small(S(XX, ZZ) - S(YY, ZZ)) && small(S(XY, XY) - S(YZ, YZ)) && small(S(YZ, YZ) - S(XZ, XZ)) &&
              small(S(XY, XY) - invG);
    }
    return iso ? kIsotropic : kZSym;
}

// Computes T S T^T in two passes, where T is the 6x6 matrix TensorTransform6 builds from R. The
// intermediate TS is needed because each entry of the result draws on a whole row of it.
KTools::MatCompliance CrackTipFields::RotateCompliance(const KTools::MatCompliance& S, const Mat3& R) {
    double T[6][6];
    TensorTransform6(R.m, T);
    double TS[6][6];
    for (int a = 0; a < 6; ++a)
        for (int c = 0; c < 6; ++c) {
            double v = 0.0;
            for (int k = 0; k < 6; ++k) v += T[a][k] * S(k, c);
            TS[a][c] = v;
        }
    KTools::MatCompliance out;
    for (int a = 0; a < 6; ++a)
        for (int c = 0; c < 6; ++c) {
            double v = 0.0;
            for (int k = 0; k < 6; ++k) v += TS[a][k] * T[c][k];
            out(a, c) = v;
        }
    return out;
}

// ---- isotropic ----------------------------------------------------------------------------------

IsotropicCTFields::IsotropicCTFields(double youngs, double poisson)
    : CrackTipFields(kIsotropic), E(youngs), nu(poisson), mu(youngs / (2.0 * (1.0 + poisson))) {}

// Reads E and nu from the xx row alone, so it suits only a full compliance that is isotropic, not
// a reduced one.
IsotropicCTFields::IsotropicCTFields(const KTools::MatCompliance& S)
    : IsotropicCTFields(1.0 / S(XX, XX), -S(XX, YY) / S(XX, XX)) {}

Mat3 IsotropicCTFields::UnitDisplacementsAt(double r, double theta) const {
    const double s = std::sin(0.5 * theta), c = std::cos(0.5 * theta);
    const double H = std::sqrt(r / (2.0 * kPi));
    Mat3 U;
    U[0][0] = (1.0 - 2.0 * nu + s * s) * c * H / mu;
    U[0][1] = (2.0 - 2.0 * nu + c * c) * s * H / mu;
    U[1][0] = (2.0 - 2.0 * nu - c * c) * s * H / mu;
    U[1][1] = (2.0 * nu - 1.0 + s * s) * c * H / mu;
    U[2][2] = std::sqrt(2.0 * r / kPi) * s / mu;
    return U;
}

// Needs r > 0, as F grows without bound towards the tip. At theta = 0 the entries for syy in mode
// I, sxy in mode II and syz in mode III are all exactly F, which fixes the scale of K.
Mat53 IsotropicCTFields::UnitStressesAt(double r, double theta) const {
    const double s = std::sin(0.5 * theta), c = std::cos(0.5 * theta);
    const double s3 = std::sin(1.5 * theta), c3 = std::cos(1.5 * theta);
    const double F = 1.0 / std::sqrt(2.0 * kPi * r);
    Mat53 Sg;
    Sg[0][0] = F * c * (1.0 - s * s3);
    Sg[0][1] = -F * s * (2.0 + c * c3);
    Sg[1][0] = F * c * (1.0 + s * s3);
    Sg[1][1] = F * s * c * c3;
    Sg[2][0] = F * s * c * c3;
    Sg[2][1] = F * c * (1.0 - s * s3);
    Sg[3][2] = F * c;
    Sg[4][2] = -F * s;
    return Sg;
}

Stress6 IsotropicCTFields::StressAt(double r, double theta, const Vec3K& K) const {
    Stress6 st = Combine(UnitStressesAt(r, theta), K);
    // Plane strain: the zz stress follows from the in-plane ones.
    st[2] = nu * (st[0] + st[1]);
    return st;
}

// A purely radial stress a cos(theta), split into Cartesian components, for a force f along the
// crack line at the tip. Its sum over a circle from -pi to pi balances f, because cos^2 integrates
// to pi there. The zz term is nu times sxx + syy = a cos(theta).
Stress6 IsotropicCTFields::PointForceStressAt(double r, double theta, double f) const {
    const double c = std::cos(theta), s = std::sin(theta);
    const double a = -f / (kPi * r);
    Stress6 st;
    st[0] = a * c * c * c;
    st[1] = a * s * s * c;
    st[2] = a * nu * c;
    st[3] = a * c * c * s;
    return st;
}

// Goes with PointForceStressAt: the diagonal terms are the plane-strain strains of that stress,
// and half the sum of G[0][1] and G[1][0] is its shear strain -g s c^2. A change in one of the two
// methods must be made in the other.
Mat3 IsotropicCTFields::PointForceGradientAt(double r, double theta, double f) const {
    const double c = std::cos(theta), s = std::sin(theta);
    const double g = (1.0 + nu) * f / (kPi * r * E);
    Mat3 G;
    G[0][0] = g * c * (nu - c * c);
    G[0][1] = -g * s * (nu - s * s);
    G[1][0] = g * s * (nu - 1.0 - c * c);
    G[1][1] = g * c * (nu - s * s);
    return G;
}

Mat3 IsotropicCTFields::EnergyReleaseFactors() const {
    Mat3 Y;
    Y[0][0] = Y[1][1] = (1.0 - nu * nu) / E;
    Y[2][2] = (1.0 + nu) / E;
    return Y;
}

// Inverse of twice EnergyReleaseFactors: an interaction energy holds each product of two fields
// twice. For mode III, E / (2 (1 + nu)) is just mu.
Mat3 IsotropicCTFields::InteractionToK() const {
    Mat3 M;
    M[0][0] = M[1][1] = E / (2.0 * (1.0 - nu * nu));
    M[2][2] = mu;
    return M;
}

// ---- interface crack ----------------------------------------------------------------------------

IsoBiMatCTFields::IsoBiMatCTFields(double youngs1, double youngs2, double poisson1, double poisson2)
    : CrackTipFields(kIsoBiMat), E1(youngs1), E2(youngs2), nu1(poisson1), nu2(poisson2) {
    mu1 = E1 / (2.0 * (1.0 + nu1));
    mu2 = E2 / (2.0 * (1.0 + nu2));
    // Oscillation index of the interface. With equal materials the logarithm is of 1, so eps is 0
    // and the fields below go over into the isotropic ones.
    eps = std::log(((3.0 - 4.0 * nu1) / mu1 + 1.0 / mu2) / ((3.0 - 4.0 * nu2) / mu2 + 1.0 / mu1)) / (2.0 * kPi);
}

Mat3 IsoBiMatCTFields::UnitDisplacementsAt(double r, double theta) const {
    Mat3 U;
    // log(0) below would give NaN, while the displacement at the tip is zero. This counts on Mat3
    // starting as zeros.
    if (r == 0.0) return U;
    // Material 1 fills the side theta >= 0, including the interface ahead of the tip, and material
    // 2 the side below.
    const bool upper = theta >= 0.0;
    const double muj = upper ? mu1 : mu2;
    const double kappa = 3.0 - 4.0 * (upper ? nu1 : nu2);
    const double L = eps * std::log(r), C = std::cos(L), S = std::sin(L);
    const double T = upper ? std::exp(-(kPi - theta) * eps) : std::exp((kPi + theta) * eps);
    const double den = eps * eps + 0.25;
    const double A = (0.5 * S - eps * C) / den;
    const double B = (eps * S + 0.5 * C) / den;
    const double P = kappa * T + 1.0 / T, Q = kappa * T - 1.0 / T;
    const double sh = std::sin(0.5 * theta), ch = std::cos(0.5 * theta);
    // For eps = 0: A = 0, B = 2, P = kappa + 1 and Q = kappa - 1, so W = 2 (kappa - 1) ch and V =
    // -2 (kappa + 1) sh. That leads to the isotropic expressions and is a handy check after any
    // change.
    const double W = P * A * sh + Q * B * ch;
    const double V = Q * A * ch - P * B * sh;
    const double H = std::sqrt(r / (2.0 * kPi)) / (4.0 * muj * std::cosh(kPi * eps));
    const double st = std::sin(theta);
    U[0][0] = H * (2.0 * T * st * std::sin(L + 0.5 * theta) + W);
    U[0][1] = H * (2.0 * T * st * std::cos(L + 0.5 * theta) - V);
    U[1][0] = -H * (V + 2.0 * T * st * std::cos(L + 0.5 * theta));
    U[1][1] = H * (2.0 * T * st * std::sin(L + 0.5 * theta) - W);
    U[2][2] = std::sqrt(2.0 * r / kPi) * sh / muj;
    return U;
}

Mat53 IsoBiMatCTFields::UnitStressesAt(double r, double theta) const {
    const double F = 1.0 / std::sqrt(2.0 * kPi * r);
    const double L = eps * std::log(r), C = std::cos(L), S = std::sin(L);
    // Angle of the crack face on the side of theta. It makes v the same factor as T in
    // UnitDisplacementsAt on both sides, which keeps stresses and displacements consistent.
    const double cc = theta >= 0.0 ? kPi : -kPi;
    const double delta = (cc - theta) * eps;
    const double v = std::exp(-delta);
    const double s3 = std::sin(1.5 * theta), c3 = std::cos(1.5 * theta);
    const double a = -c3 - 2.0 * eps * s3;
    const double o = s3 - 2.0 * eps * c3;
    const double k = std::cosh(kPi * eps);
    const double sh = std::sin(0.5 * theta), ch = std::cos(0.5 * theta), st = std::sin(theta);
    const double chd = std::cosh(delta), shd = std::sinh(delta);
    const double Bp = (-(chd + v) * sh + 0.5 * v * a * st) / k;
    const double Cp = ((chd - v) * sh - 0.5 * v * a * st) / k;
    const double Tp = (chd * ch - 0.5 * v * o * st) / k;
    const double Dp = ((v + shd) * ch + 0.5 * v * o * st) / k;
    const double Ap = (-shd * sh - 0.5 * v * a * st) / k;
    const double Up = (-(shd - v) * ch - 0.5 * v * o * st) / k;
    Mat53 Sg;
    // The primed factors depend on the angle alone, while S and C bring in the radius. Mode II
    // uses the same pairs with S and C exchanged and one sign turned.
    Sg[0][0] = F * (S * Bp + C * Up);
    Sg[0][1] = F * (C * Bp - S * Up);
    Sg[1][0] = F * (S * Cp + C * Dp);
    Sg[1][1] = F * (C * Cp - S * Dp);
    Sg[2][0] = F * (S * Tp + C * Ap);
    Sg[2][1] = F * (C * Tp - S * Ap);
    Sg[3][2] = F * ch;
    Sg[4][2] = -F * sh;
    return Sg;
}

Stress6 IsoBiMatCTFields::StressAt(double r, double theta, const Vec3K& K) const {
    Stress6 st = Combine(UnitStressesAt(r, theta), K);
    // Uses the Poisson's ratio of the side that theta is on, so the zz stress may jump across the
    // interface.
    st[2] = (theta >= 0.0 ? nu1 : nu2) * (st[0] + st[1]);
    return st;
}

Stress6 IsoBiMatCTFields::PointForceStressAt(double, double, double) const { return PlaceholderStress(); }
Mat3 IsoBiMatCTFields::PointForceGradientAt(double, double, double) const { return IdentityGradient(); }

Mat3 IsoBiMatCTFields::EnergyReleaseFactors() const {
    const double ch = std::cosh(kPi * eps);
    Mat3 Y;
    // For equal materials cosh is 1 and this becomes (1 - nu) / (2 mu) = (1 - nu^2) / E, the
    // isotropic factor.
    Y[0][0] = Y[1][1] = ((1.0 - nu1) / mu1 + (1.0 - nu2) / mu2) / (4.0 * ch * ch);
    Y[2][2] = (1.0 / mu1 + 1.0 / mu2) / 4.0;
    return Y;
}

Mat3 IsoBiMatCTFields::InteractionToK() const {
    const double ch = std::cosh(kPi * eps);
    Mat3 M;
    // Reciprocal of twice the matching entry of EnergyReleaseFactors; keep the two in step.
    M[0][0] = M[1][1] = 2.0 * ch * ch / ((1.0 - nu1) / mu1 + (1.0 - nu2) / mu2);
    M[2][2] = 2.0 / (1.0 / mu1 + 1.0 / mu2);
    return M;
}

// ---- uncoupled anisotropic ----------------------------------------------------------------------

ZSymCTFields::ZSymCTFields(const KTools::MatCompliance& S) : CrackTipFields(kZSym), s(S), b(ReducedCompliance(S)) {
    // Ascending coefficients of the in-plane characteristic polynomial of degree 4. Its two roots
    // in the upper half plane become mu1 and mu2, in order of real part.
    const Complex l4[5] = {b(YY, YY), -2.0 * b(YY, XY), 2.0 * b(XX, YY) + b(XY, XY), -2.0 * b(XX, XY), b(XX, XX)};
    Complex roots[4];
    PolynomialRoots(l4, 4, roots);
    Complex upper[2];
    UpperRoots(roots, 4, upper, 2);
    mu1 = upper[0];
    mu2 = upper[1];

    D_ = b(YZ, YZ) * b(XZ, XZ) - b(YZ, XZ) * b(YZ, XZ);
    // Dividing by D_ scales the polynomial for the anti-plane mode without moving its roots.
    const Complex l2[3] = {b(YZ, YZ) / D_, -2.0 * b(YZ, XZ) / D_, b(XZ, XZ) / D_};
    Complex r2[2];
    PolynomialRoots(l2, 2, r2);
    mu3 = Complex(0.0, 0.0);
    for (const Complex& x : r2)
        if (x.imag() > 0.0 || std::isnan(x.real())) mu3 = x;

    p1_ = b(XX, XX) * mu1 * mu1 - b(XX, XY) * mu1 + b(XX, YY);
    p2_ = b(XX, XX) * mu2 * mu2 - b(XX, XY) * mu2 + b(XX, YY);
    q1_ = b(XX, YY) * mu1 - b(YY, XY) + b(YY, YY) / mu1;
    q2_ = b(XX, YY) * mu2 - b(YY, XY) + b(YY, YY) / mu2;
    nuBar = AverageNu(s);
    // Needs mu1 and mu2 to differ. An isotropic material has the double root i, which is why it is
    // given its own class by ClassifyCompliance.
    invDm_ = 1.0 / (mu1 - mu2);
    // Worked out once here, as it does not depend on r or theta. On the root mu3 the denominator
    // is i sqrt(D_), so the constant is -i sqrt(D_).
    antiPlane_ = D_ / (b(XZ, XZ) * mu3 - b(YZ, XZ));
}

Mat3 ZSymCTFields::UnitDisplacementsAt(double r, double theta) const {
    const double R2 = std::sqrt(2.0 * r / kPi);
    const Complex z1 = EvalZeta(theta, mu1), z2 = EvalZeta(theta, mu2), z3 = EvalZeta(theta, mu3);
    const Complex invDm = invDm_;
    Mat3 U;
    U[0][0] = R2 * ((mu1 * p2_ * z2 - mu2 * p1_ * z1) * invDm).real();
    U[0][1] = R2 * ((p2_ * z2 - p1_ * z1) * invDm).real();
    U[1][0] = R2 * ((mu1 * q2_ * z2 - mu2 * q1_ * z1) * invDm).real();
    U[1][1] = R2 * ((q2_ * z2 - q1_ * z1) * invDm).real();
    U[2][2] = R2 * (z3 * antiPlane_).real();
    return U;
}

Mat53 ZSymCTFields::UnitStressesAt(double r, double theta) const {
    const double F = 1.0 / std::sqrt(2.0 * kPi * r);
    const Complex z1 = EvalZeta(theta, mu1), z2 = EvalZeta(theta, mu2), z3 = EvalZeta(theta, mu3);
    const Complex invDm = invDm_;
    const Complex i1 = Reciprocal(z1), i2 = Reciprocal(z2);
    Mat53 Sg;
    Sg[0][0] = F * (mu1 * mu2 * (mu2 * i2 - mu1 * i1) * invDm).real();
    Sg[0][1] = F * ((mu2 * mu2 * i2 - mu1 * mu1 * i1) * invDm).real();
    Sg[1][0] = F * ((mu1 * i2 - mu2 * i1) * invDm).real();
    Sg[1][1] = F * ((i2 - i1) * invDm).real();
    Sg[2][0] = F * (mu1 * mu2 * (i1 - i2) * invDm).real();
    Sg[2][1] = F * ((mu1 * i1 - mu2 * i2) * invDm).real();
    const Complex i3 = Reciprocal(z3);
    Sg[3][2] = F * i3.real();
    Sg[4][2] = -F * (mu3 * i3).real();
    return Sg;
}

Stress6 ZSymCTFields::StressAt(double r, double theta, const Vec3K& K) const {
    Stress6 st = Combine(UnitStressesAt(r, theta), K);
    // Taken from the full compliance s, since the zz row of the reduced one is zero.
    const double row[6] = {s(ZZ, XX), s(ZZ, YY), s(ZZ, ZZ), s(ZZ, XY), s(ZZ, YZ), s(ZZ, XZ)};
    st[2] = SigmaZZ(row, st);
    return st;
}

Stress6 ZSymCTFields::PointForceStressAt(double, double, double) const { return PlaceholderStress(); }
Mat3 ZSymCTFields::PointForceGradientAt(double, double, double) const { return IdentityGradient(); }

Mat3 ZSymCTFields::EnergyReleaseFactors() const {
    Mat3 Y;
    // The in-plane part need not be symmetric: Y[0][1] and Y[1][0] are different expressions. K^T
    // Y K depends only on their sum.
    Y[0][0] = -0.5 * b(YY, YY) * ((mu1 + mu2) / (mu1 * mu2)).imag();
    Y[0][1] = -0.5 * b(YY, YY) * (1.0 / (mu1 * mu2)).imag();
    Y[1][0] = 0.5 * b(XX, XX) * (mu1 * mu2).imag();
    Y[1][1] = 0.5 * b(XX, XX) * (mu1 + mu2).imag();
    Y[2][2] = 0.5 * std::sqrt(D_);
    return Y;
}

Mat3 ZSymCTFields::InteractionToK() const {
    const Mat3 Y = EnergyReleaseFactors();
    // Y plus its transpose. The mode III entry is 2 * 0.5 sqrt(D_) = sqrt(D_).
    Mat3 A;
    A[0][0] = 2.0 * Y[0][0];
    A[1][1] = 2.0 * Y[1][1];
    A[2][2] = std::sqrt(D_);
    A[0][1] = A[1][0] = Y[0][1] + Y[1][0];
    return Invert3x3(A);
}

// ---- coupled anisotropic ------------------------------------------------------------------------

AnisoCTFields::AnisoCTFields(const KTools::MatCompliance& S) : CrackTipFields(kAniso) {
    const KTools::MatCompliance b = ReducedCompliance(S);
    // Ascending coefficients of l2, l3, l4.
    const double l2[3] = {b(YZ, YZ), -2.0 * b(YZ, XZ), b(XZ, XZ)};
    const double l3[4] = {-b(YY, YZ), b(YY, XZ) + b(YZ, XY), -(b(XX, YZ) + b(XZ, XY)), b(XX, XZ)};
    const double l4[5] = {b(YY, YY), -2.0 * b(YY, XY), 2.0 * b(XX, YY) + b(XY, XY), -2.0 * b(XX, XY), b(XX, XX)};
    // Coefficients of l4 l2 - l3^2, the polynomial of degree 6 for coupled modes. If l3 is zero it
    // splits into the two polynomials that ZSymCTFields solves.
    double sextic[7] = {};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) sextic[i + j] += l4[i] * l2[j];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) sextic[i + j] -= l3[i] * l3[j];
    Complex a[7], roots[6];
    for (int i = 0; i < 7; ++i) a[i] = sextic[i];
    PolynomialRoots(a, 6, roots);
    // UpperRoots writes only the roots it finds, so the rest must have a defined value.
    for (Complex& m : mu) m = Complex(0.0, 0.0);
    UpperRoots(roots, 6, mu, 3);

    // Each root k weights the stress function F by a_k and psi by c_k: (1, lambda_k) with
    // lambda_k = -l3/l2, or (eta_k, 1) with eta_k = -l3/l4 on a root of l2 (there lambda_k is 0/0,
    // which happens whenever the anti-plane mode decouples). Both describe the same field; the
    // column scaling cancels against N^-1.
    Complex N[3][3];
    for (int k = 0; k < 3; ++k) {
        const Complex m = mu[k];
        const Complex L2 = b(XZ, XZ) * m * m - 2.0 * b(YZ, XZ) * m + b(YZ, YZ);
        const Complex L3 = b(XX, XZ) * m * m * m - (b(XX, YZ) + b(XZ, XY)) * m * m + (b(YY, XZ) + b(YZ, XY)) * m -
                           b(YY, YZ);
        const Complex L4 = b(XX, XX) * m * m * m * m - 2.0 * b(XX, XY) * m * m * m +
                           (2.0 * b(XX, YY) + b(XY, XY)) * m * m - 2.0 * b(YY, XY) * m + b(YY, YY);
        Complex a(1.0, 0.0), c;
        // Dividing by the larger of the two keeps the ratio well defined. With no coupling L3 is
        // 0, so a root of l4 gives (1, 0), purely in-plane, and a root of l2 gives (0, 1), purely
        // anti-plane.
        if (Modulus(L2) >= Modulus(L4)) {
            c = -L3 / L2;
        } else {
            a = -L3 / L4;
            c = Complex(1.0, 0.0);
        }
        weight[k] = a;
        lambda[k] = c;
        // The rows of N are syy, sxy and syz ahead of the tip, where zeta is 1. Column M of the
        // inverse therefore holds the root weights that produce a unit K in mode M and none in the
        // others. The signs must match those in UnitStressesAt.
        N[0][k] = a;
        N[1][k] = -m * a;
        N[2][k] = -c;
        p[k] = a * (b(XX, XX) * m * m - b(XX, XY) * m + b(XX, YY)) + c * (b(XX, XZ) * m - b(XX, YZ));
        q[k] = a * (b(XX, YY) * m - b(YY, XY) + b(YY, YY) / m) + c * (b(YY, XZ) - b(YY, YZ) / m);
        t[k] = a * (b(XX, YZ) * m - b(YZ, XY) + b(YY, YZ) / m) + c * (b(YZ, XZ) - b(YZ, YZ) / m);
    }
    InvertComplex3x3(N, Ninv);
    // The zz row of the full compliance is kept for StressAt, because the reduced one no longer
    // has it.
    for (int c = 0; c < 6; ++c) szz[c] = S(ZZ, c);
    nuBar = AverageNu(S);
}

Mat3 AnisoCTFields::UnitDisplacementsAt(double r, double theta) const {
    const double R2 = std::sqrt(2.0 * r / kPi);
    Complex z[3];
    for (int k = 0; k < 3; ++k) z[k] = EvalZeta(theta, mu[k]);
    Mat3 U;
    for (int M = 0; M < 3; ++M) {
        Complex ux, uy, uz;
        for (int k = 0; k < 3; ++k) {
            // Share of root k in mode M; p, q and t turn it into the x, y and z displacement.
            const Complex w = Ninv[k][M] * z[k];
            ux += p[k] * w;
            uy += q[k] * w;
            uz += t[k] * w;
        }
        U[0][M] = R2 * ux.real();
        U[1][M] = R2 * uy.real();
        U[2][M] = R2 * uz.real();
    }
    return U;
}

Mat53 AnisoCTFields::UnitStressesAt(double r, double theta) const {
    const double F = 1.0 / std::sqrt(2.0 * kPi * r);
    Complex iz[3];
    for (int k = 0; k < 3; ++k) iz[k] = Reciprocal(EvalZeta(theta, mu[k]));
    Mat53 Sg;
    for (int M = 0; M < 3; ++M) {
        Complex sxx, syy, sxy, syz, sxz;
        for (int k = 0; k < 3; ++k) {
            const Complex w = Ninv[k][M] * iz[k];
            const Complex aw = weight[k] * w;
            sxx += mu[k] * mu[k] * aw;
            syy += aw;
            sxy += mu[k] * aw;
            syz += lambda[k] * w;
            sxz += lambda[k] * mu[k] * w;
        }
        // Rows follow the order Combine expects: xx, yy, xy, yz, xz. At theta = 0 the yy, xy and
        // yz rows are N times its inverse, that is F for the matching mode and 0 for the others.
        Sg[0][M] = F * sxx.real();
        Sg[1][M] = F * syy.real();
        Sg[2][M] = -F * sxy.real();
        Sg[3][M] = -F * syz.real();
        Sg[4][M] = F * sxz.real();
    }
    return Sg;
}

Stress6 AnisoCTFields::StressAt(double r, double theta, const Vec3K& K) const {
    Stress6 st = Combine(UnitStressesAt(r, theta), K);
    st[2] = SigmaZZ(szz, st);
    return st;
}

Stress6 AnisoCTFields::PointForceStressAt(double, double, double) const { return PlaceholderStress(); }
Mat3 AnisoCTFields::PointForceGradientAt(double, double, double) const { return IdentityGradient(); }

Mat3 AnisoCTFields::EnergyReleaseFactors() const {
    const Complex* rows[3] = {q, p, t};
    Mat3 Y;
    for (int M = 0; M < 3; ++M)
        for (int N = 0; N < 3; ++N) {
            Complex sum;
            for (int k = 0; k < 3; ++k) sum += rows[M][k] * Ninv[k][N];
            Y[M][N] = -0.5 * sum.imag();
        }
    return Y;
}

Mat3 AnisoCTFields::InteractionToK() const {
    const Mat3 Y = EnergyReleaseFactors();
    Mat3 A;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) A[i][j] = Y[i][j] + Y[j][i];
    return Invert3x3(A);
}

}  // namespace FractureParams
